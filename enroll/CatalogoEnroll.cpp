#include "CatalogoEnroll.h"

#include "ZH.h"
#include "shared/Tools.h"
#include "shared/Transaccion.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace tornix::enroll {

namespace {
const QString kError = QStringLiteral("|Error: ");
}

CatalogoDB::CatalogoDB(const QSqlDatabase& db, const DefCatalogo& def) : conexion_(db.connectionName()), def_(def) {}

Resultado<QVector<FilaCatalogo>> CatalogoDB::Lista(const QVariantList& valores) {
  QSqlQuery q(QSqlDatabase::database(conexion_, false));
  q.setForwardOnly(true);
  bool ok = q.prepare(def_.lista);
  for (const QVariant& v : valores) q.addBindValue(v);
  if (!ok || !q.exec()) {
    Bitacora(def_.contexto, def_.errLista + kError, q.lastError().text());
    return Error{q.lastError().text()};
  }
  QVector<FilaCatalogo> filas;
  while (q.next()) {
    FilaCatalogo f;
    for (int c = 0; c < q.record().count(); ++c) {
      const QVariant v = q.value(c);
      // Null values read as empty text or 0.
      f << (v.isNull() ? (v.metaType().id() == QMetaType::QString ? QVariant(QString()) : QVariant(0)) : v);
    }
    filas.push_back(std::move(f));
  }
  return filas;
}

int CatalogoDB::Max() {
  QSqlQuery q(QSqlDatabase::database(conexion_, false));
  if (!q.exec(QStringLiteral("SELECT COALESCE(MAX(%1), 0) FROM %2").arg(def_.clave, def_.tabla))) {
    Bitacora(def_.contexto, def_.errMax + kError, q.lastError().text());
    return -1;
  }
  return q.next() ? q.value(0).toInt() + 1 : -1;
}

bool CatalogoDB::Existe(int clave) {
  QSqlQuery q(QSqlDatabase::database(conexion_, false));
  q.prepare(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(def_.tabla, def_.clave));
  q.addBindValue(clave);
  if (!q.exec()) {
    Bitacora(def_.contexto, def_.errLeer + kError, q.lastError().text());
    return false;
  }
  return q.next() && q.value(0).toInt() > 0;
}

bool CatalogoDB::escribe(const QString& sql, const QVariantList& valores, const QString& error) {
  const Resultado<> r = ejecutaEnTransaccion(QSqlDatabase::database(conexion_, false), sql, valores);
  if (!r) Bitacora(def_.contexto, error + kError, r.error());
  return r.ok();
}

bool CatalogoDB::Inserta(int clave, const QVariantList& valores) {
  QStringList marcas;
  for (int i = 0; i <= def_.campos.size(); ++i) marcas << QStringLiteral("?");
  return escribe(
      QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (%4)")
          .arg(def_.tabla, def_.clave, def_.campos.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
      QVariantList{clave} + valores, def_.errInsert);
}

bool CatalogoDB::Actualiza(int clave, const QVariantList& valores) {
  QStringList sets;
  for (const QString& c : def_.campos) sets << c + QStringLiteral(" = ?");
  return escribe(
      QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(def_.tabla, sets.join(QStringLiteral(", ")), def_.clave),
      valores + QVariantList{clave}, def_.errUpdate);
}

bool CatalogoDB::Suprime(int clave) {
  return escribe(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(def_.tabla, def_.clave), {clave}, def_.errDelete);
}

int CatalogoDB::ClaveEditor(const QString& etiqueta, double caja) {
  bool ok = false;
  const int n = etiqueta.trimmed().toInt(&ok);
  return ok && n > 0 ? n : int(caja);
}

CatalogoDB::Guardado CatalogoDB::Guarda(int clave, const QString& descripcion, const QVariantList& valores,
                                        const std::function<bool()>& valida) {
  return Guarda(
      clave, descripcion, [&valores] { return valores; }, valida);
}

CatalogoDB::Guardado CatalogoDB::Guarda(int clave, const QString& descripcion,
                                        const std::function<QVariantList()>& valores,
                                        const std::function<bool()>& valida) {
  if (clave == 0) return Guardado::PideNuevo;
  if (descripcion.trimmed().isEmpty()) return Guardado::FaltaDescripcion;
  if (valida && !valida()) return Guardado::Invalido;
  if (Existe(clave)) return Actualiza(clave, valores()) ? Guardado::Actualizado : Guardado::FallaActualizar;
  return Inserta(clave, valores()) ? Guardado::Insertado : Guardado::FallaInsertar;
}

CatalogoDB::Supresion CatalogoDB::Suprime(int clave, const std::function<bool()>& confirma) {
  if (clave == 0) return Supresion::PideClave;
  if (!Existe(clave)) return Supresion::NoExiste;
  if (!confirma()) return Supresion::Cancelada;
  return Suprime(clave) ? Supresion::Suprimido : Supresion::Falla;
}

DefCatalogo DefZonasHorarias(int clave) {
  DefCatalogo d;
  d.tabla = QStringLiteral("TSZonasHorarias");
  d.clave = QStringLiteral("ClaveZH");
  d.campos = QStringList{QStringLiteral("DescripcionZH"), QStringLiteral("ZH")};
  d.lista = QStringLiteral("SELECT ClaveZH, DescripcionZH, %1, ZH FROM TSZonasHorarias%2 ORDER BY ClaveZH")
                .arg(zh::ColumnasDiasSQL(), clave != 0 ? QStringLiteral(" WHERE ClaveZH = %1").arg(clave) : QString());
  d.titulos = QStringList{QStringLiteral("ClaveZH"), QStringLiteral("DescripcionZH")} + zh::NombresDias() +
              QStringList{QStringLiteral("ZH")};
  d.contexto = QStringLiteral("Zonas Horarias");
  d.errLista = QStringLiteral("Error al leer la tabla de Zonas Horarias");
  d.errLeer = d.errMax = QStringLiteral("Error al leer la tabla TSZonasHorarias");
  d.errInsert = QStringLiteral("Error al actualizar la Zonas Horaria en la DB");
  d.errUpdate = QStringLiteral("Error al modificar la Zonas Horaria en la DB");
  d.errDelete = QStringLiteral("Error al suprimir la Zonas Horaria");
  return d;
}

DefCatalogo DefGrupos(int clave) {
  DefCatalogo d;
  d.tabla = QStringLiteral("TSGrupos");
  d.clave = QStringLiteral("ClaveGrupo");
  d.campos = QStringList{QStringLiteral("DescripcionGrupo"), QStringLiteral("ClaveZH1"), QStringLiteral("ClaveZH2"),
                         QStringLiteral("ClaveZH3")};
  d.lista = QStringLiteral(
                "SELECT ClaveGrupo, DescripcionGrupo, ClaveZH1, ClaveZH2, ClaveZH3 FROM TSGrupos%1 ORDER BY ClaveGrupo")
                .arg(clave != 0 ? QStringLiteral(" WHERE ClaveGrupo = %1").arg(clave) : QString());
  d.titulos = QStringList{d.clave} + d.campos;
  d.contexto = QStringLiteral("Grupos");
  d.errLista = QStringLiteral("Error al leer la tabla de TSGrupos");
  d.errLeer = d.errMax = QStringLiteral("Error al leer la tabla TSGrupos");
  d.errInsert = QStringLiteral("Error al actualizar el Grupo en la DB");
  d.errUpdate = QStringLiteral("Error al modificar el grupo en la DB");
  d.errDelete = QStringLiteral("Error al suprimir el Grupo");
  return d;
}

DefCatalogo DefDepartamentos() {
  DefCatalogo d;
  d.tabla = QStringLiteral("Departamentos");
  d.clave = QStringLiteral("ClaveDepartamento");
  d.campos = QStringList{QStringLiteral("DescripcionDepartamento")};
  d.lista =
      QStringLiteral("SELECT ClaveDepartamento, DescripcionDepartamento FROM Departamentos ORDER BY ClaveDepartamento");
  d.titulos = QStringList{QStringLiteral("Clave Departamento"), QStringLiteral("Descripción")};
  d.contexto = QStringLiteral("Departamentos");
  d.errLista = QStringLiteral("Error al leer la tabla de Departamentos");
  d.errLeer = d.errMax = QStringLiteral("Error al leer la tabla Departamentos");
  d.errInsert = QStringLiteral("Error al actualizar el Departamento en la DB");
  d.errUpdate = QStringLiteral("Error al modificar el departamento en la DB");
  d.errDelete = QStringLiteral("Error al suprimir el departamento");
  return d;
}

DefCatalogo DefMensajes() {
  DefCatalogo d;
  d.tabla = QStringLiteral("TSSMS");
  d.clave = QStringLiteral("ClaveSMS");
  d.campos = QStringList{QStringLiteral("Mensaje"), QStringLiteral("FechaINI"), QStringLiteral("FechaFIN")};
  d.lista = QStringLiteral("SELECT ClaveSMS, Mensaje, FechaINI, FechaFIN FROM TSSMS ORDER BY ClaveSMS");
  d.titulos = QStringList{d.clave} + d.campos;
  d.contexto = QStringLiteral("Mensajes (SMS)");
  d.errLista = QStringLiteral("Error al leer la tabla de TSSMS");
  d.errLeer = QStringLiteral("Error al leer la tabla TSSMS");
  d.errMax = QStringLiteral("Error al leer la tabla Mensaje");
  d.errInsert = QStringLiteral("Error al actualizar el Mensaje en la DB");
  d.errUpdate = QStringLiteral("Error al modificar el Mensaje en la DB");
  d.errDelete = QStringLiteral("Error al suprimir el Mensaje");
  return d;
}

}  // namespace tornix::enroll
