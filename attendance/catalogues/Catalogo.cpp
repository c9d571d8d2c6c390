#include "Catalogo.h"

#include "attendance/context/Avisos.h"
#include "attendance/context/Contexto.h"
#include "shared/Transaccion.h"

#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>

namespace tornix::db25 {

QString TextoErrorActualizar(const QString& error) {
  return QStringLiteral("Error al actualizar los datos \n\n") + error;
}

int ClaveDeTexto(const QString& texto) {
  bool ok = false;
  const double v = texto.trimmed().toDouble(&ok);
  return ok ? int(v) : 0;
}

QString FechaLarga(const QDate& fecha) {
  return QLocale(QLocale::Spanish, QLocale::Mexico).toString(fecha, QStringLiteral("dddd, d 'de' MMMM 'de' yyyy"));
}

Catalogo::Catalogo(Contexto& ctx, DefCatalogo def, Ganchos ganchos)
    : ctx_(ctx), def_(std::move(def)), g_(std::move(ganchos)) {}

int Catalogo::UltimaClave() const {
  QSqlQuery q(ctx_.db());
  q.setForwardOnly(true);
  if (!q.exec(QStringLiteral("Select Max(%1) AS UltimaClave From %2 ").arg(def_.clave, def_.tabla)) || !q.next()) {
    avisos::Error(q.lastError().text());
    return 1;
  }
  return q.value(0).toInt() + 1;
}

bool Catalogo::Existe(int clave) const {
  QSqlQuery q(ctx_.db());
  q.setForwardOnly(true);
  q.prepare(QStringLiteral("Select Count(*) AS Existe From %1 Where %2=:%2 ").arg(def_.tabla, def_.clave));
  q.bindValue(QLatin1Char(':') + def_.clave, clave);
  if (!q.exec() || !q.next()) {
    avisos::Error(q.lastError().text());
    return false;
  }
  return q.value(0).toInt() > 0;
}

std::optional<QSqlRecord> Catalogo::Lee(int clave) const {
  QSqlQuery q(ctx_.db());
  q.setForwardOnly(true);
  q.prepare(QStringLiteral("Select * From %1 Where %2=:%2 ").arg(def_.tabla, def_.clave));
  q.bindValue(QLatin1Char(':') + def_.clave, clave);
  if (!q.exec()) {
    avisos::Error(q.lastError().text());
    return std::nullopt;
  }
  if (!q.next()) return std::nullopt;
  return q.record();
}

bool Catalogo::PuedeAnadir() const {
  if (def_.menu.isEmpty() || ctx_.TraeAcceso(def_.menu).Anadir) return true;
  avisos::Informacion(kSinDerechos);
  return false;
}

bool Catalogo::PuedeModificar() const {
  if (def_.menu.isEmpty() || ctx_.TraeAcceso(def_.menu).Modificar) return true;
  avisos::Informacion(kSinDerechos);
  return false;
}

bool Catalogo::PuedeSuprimir() const {
  if (def_.menu.isEmpty() || ctx_.TraeAcceso(def_.menu).Suprimir) return true;
  avisos::Informacion(kSinDerechos);
  return false;
}

Resultado<> Catalogo::escribe(const QString& sql, int clave, const QVariantMap* valores,
                              const ExtraCatalogo& extra) const {
  Transaccion t(ctx_.db());
  if (!t.iniciada()) return Error{t.error()};
  {
    QSqlQuery q(t.db());
    q.prepare(sql);
    q.bindValue(QLatin1Char(':') + def_.clave, clave);
    if (valores)
      for (const QString& c : def_.columnas) q.bindValue(QLatin1Char(':') + c, valores->value(c));
    if (!q.exec()) return Error{q.lastError().text()};
  }
  if (extra) {
    if (const auto r = extra(t.db(), clave); !r) return r;
  }
  return t.confirma();
}

std::optional<int> Catalogo::Guarda(const EstadoCatalogo& e) const {
  if (!PuedeModificar() || (e.nuevo && !PuedeAnadir())) return std::nullopt;
  if (g_.antes && !g_.antes(e)) return std::nullopt;
  const bool conEtiqueta = g_.claveCeroEsNueva ? ClaveDeTexto(e.etiqueta) != 0 : !e.etiqueta.trimmed().isEmpty();
  if (!e.nuevo && !conEtiqueta) {
    avisos::Informacion(QStringLiteral("Seleccione el Registro que desea Modificar"));
    return std::nullopt;
  }
  if (e.valores.value(def_.columnas.first()).toString().isEmpty()) {
    avisos::Advertencia(def_.faltaDescripcion);
    return std::nullopt;
  }
  if (g_.trasDescripcion && !g_.trasDescripcion(e)) return std::nullopt;
  if (e.nuevo && Existe(e.claveEdit)) {
    avisos::Informacion(QStringLiteral("La clave %1%2").arg(e.claveEdit).arg(def_.choque));
    return std::nullopt;
  }
  if (!e.nuevo && !Existe(ClaveDeTexto(e.etiqueta))) {
    avisos::Informacion(def_.suprimido);
    return std::nullopt;
  }
  int clave = e.nuevo ? e.claveEdit : ClaveDeTexto(e.etiqueta);
  if (e.nuevo && clave == 0 && g_.claveCeroEsNueva) clave = UltimaClave();

  QString sql;
  if (e.nuevo) {
    QStringList cols{def_.clave}, vals{QLatin1Char(':') + def_.clave};
    for (const QString& c : def_.columnas) {
      cols << c;
      vals << QLatin1Char(':') + c;
    }
    for (const QString& a : def_.asignaciones) {
      cols << a.section(QLatin1Char('='), 0, 0);
      vals << a.section(QLatin1Char('='), 1);
    }
    sql = QStringLiteral("Insert Into %1 (%2) Values (%3) ")
              .arg(def_.tabla, cols.join(QLatin1Char(',')), vals.join(QLatin1Char(',')));
  } else {
    QStringList sets;
    for (const QString& c : def_.columnas) sets << QStringLiteral("%1=:%1").arg(c);
    sets << def_.asignaciones;
    sql = QStringLiteral("Update %1 Set %2 Where %3=:%3 ").arg(def_.tabla, sets.join(QStringLiteral(", ")), def_.clave);
  }

  const Resultado<> r = escribe(sql, clave, &e.valores, g_.alGuardar);
  if (!r) {
    avisos::Error(TextoErrorActualizar(r.error()));
    return std::nullopt;
  }
  avisos::Informacion(e.nuevo ? QStringLiteral("El registro ha sido Añadido")
                              : QStringLiteral("El registro ha sido Modificado"));
  avisos::MuestraError(ctx_.RegistraBitacora(
      def_.palabra + (e.nuevo ? QStringLiteral("Añadió: ") : QStringLiteral("Modificó: ")) + QString::number(clave)));
  return clave;
}

bool Catalogo::Suprime(const EstadoCatalogo& e) const {
  if (!PuedeSuprimir()) return false;
  const bool conEtiqueta = g_.claveCeroEsNueva ? ClaveDeTexto(e.etiqueta) != 0 : !e.etiqueta.trimmed().isEmpty();
  if (!conEtiqueta) {
    avisos::Informacion(QStringLiteral("Seleccione el Registro que desea Suprimir"));
    return false;
  }
  const int clave = ClaveDeTexto(e.etiqueta);
  if (!Existe(clave)) {
    avisos::Informacion(def_.suprimido);
    return false;
  }
  if (g_.antesDeSuprimir && !g_.antesDeSuprimir(e)) return false;
  if (!avisos::Pregunta(QStringLiteral("¿Esta seguro de suprimir este registro?"))) return false;
  const Resultado<> r = escribe(QStringLiteral("Delete From %1 Where %2=:%2 ").arg(def_.tabla, def_.clave), clave,
                                nullptr, g_.alSuprimir);
  if (!r) {
    avisos::Error(TextoErrorActualizar(r.error()));
    return false;
  }
  avisos::Informacion(QStringLiteral("El registro ha sido Suprimido"));
  avisos::MuestraError(ctx_.RegistraBitacora((def_.palabraSuprime.isEmpty() ? def_.palabra : def_.palabraSuprime) +
                                             QStringLiteral("Suprimió: ") + QString::number(clave)));
  return true;
}

namespace {

DefCatalogo def(const char* tabla, const char* clave, QStringList columnas, const char* menu, const char* palabra,
                const char* falta, const char* choque, const char* suprimido) {
  DefCatalogo d;
  d.tabla = QString::fromUtf8(tabla);
  d.clave = QString::fromUtf8(clave);
  d.columnas = std::move(columnas);
  d.menu = QString::fromUtf8(menu);
  d.palabra = QString::fromUtf8(palabra);
  d.faltaDescripcion = QString::fromUtf8(falta);
  d.choque = QString::fromUtf8(choque);
  d.suprimido = QString::fromUtf8(suprimido);
  return d;
}

}  // namespace

const DefCatalogo& DefPuestos() {
  static const DefCatalogo d = def(
      "Puestos", "ClavePuesto",
      {QStringLiteral("DescripcionPuesto"), QStringLiteral("DescripcionPuestoCorta"), QStringLiteral("SalarioDiario")},
      "mnuCatalogoDePuestos", "Puestos. ", "Falta la descripción del Puesto", " ya esta asignada a otro puesto",
      "El Puesto ha sido suprimido por otro medio");
  return d;
}

const DefCatalogo& DefDepartamentos() {
  static const DefCatalogo d =
      def("Departamentos", "ClaveDepartamento",
          {QStringLiteral("DescripcionDepartamento"), QStringLiteral("DescripcionDepartamentoCorta"),
           QStringLiteral("CuentaContable"), QStringLiteral("ClavePadre")},
          "mnuCatalogoDeDepartamentos", "Departamentos. ", "Falta la descripción del Departamento",
          " ya esta asignada a otro departamento", "El Departamento ha sido suprimido por otro medio");
  return d;
}

const DefCatalogo& DefSucursales() {
  static const DefCatalogo d = def("Sucursales", "ClaveSucursal",
                                   {QStringLiteral("DescripcionSucursal"), QStringLiteral("DescripcionSucursalCorta")},
                                   "mnuCatalogoDeSucursales", "Sucursales. ", "Falta la descripción de la Sucursal",
                                   " ya esta asignada a otra Sucursal", "La Sucursal ha sido suprimida por otro medio");
  return d;
}

const DefCatalogo& DefCentrosDeCosto() {
  static const DefCatalogo d =
      def("CentrosDeCosto", "ClaveCentroDeCosto",
          {QStringLiteral("DescripcionCentroDeCosto"), QStringLiteral("DescripcionCorta"),
           QStringLiteral("CuentaContable")},
          "mnuCatalogoCentrosDeCostos", "Centro de Costo. ", "Falta la descripción del Centro de Costo",
          " ya esta asignada a otro Centro de Costo", "El Centro de Costo ha sido suprimido por otro medio");
  return d;
}

const DefCatalogo& DefSupervisores() {
  static const DefCatalogo d =
      def("Supervisores", "ClaveSupervisor", {QStringLiteral("Nombre"), QStringLiteral("NombreCorto")},
          "mnuCatalogoDeSupervisores", "Supervisores. ", "Falta el Nombre", " ya esta asignada a otro Supervisor",
          "El Supervisor ha sido suprimido por otro medio");
  return d;
}

const DefCatalogo& DefProyectos() {
  static const DefCatalogo d = [] {
    DefCatalogo p = def("Proyectos", "ClaveProyecto",
                        {QStringLiteral("DescripcionProyecto"), QStringLiteral("DescripcionProyectoCorta")},
                        "mnuCatalogoDeProyectos", "Proyecto. ", "Falta la descripción del Proyecto",
                        " ya esta asignada a otro Proyecto", "El Proyecto ha sido suprimido por otro medio");
    p.palabraSuprime = QStringLiteral("Proyectos. ");
    return p;
  }();
  return d;
}

const DefCatalogo& DefTipoTicket() {
  static const DefCatalogo d =
      // Hosted without rights: its menu item guards no button.
      def("TipoTicket", "ClaveTipoTicket", {QStringLiteral("DescripcionTipoTicket")}, "", "Catálogo Tickets. ",
          "Falta la descripción del Tipo de Ticket", " ya esta asignada a otro Tipo de Ticket",
          "El Tipo de Ticket ha sido suprimido por otro medio");
  return d;
}

Resultado<> EscribeSupervisoresProyecto(const QSqlDatabase& db, int proyecto,
                                        const QVector<SupervisorDeProyecto>& filas) {
  QSqlQuery q(db);
  q.prepare(QStringLiteral("Delete From SupervisorProyecto Where ClaveProyecto=:ClaveProyecto "));
  q.bindValue(QStringLiteral(":ClaveProyecto"), proyecto);
  if (!q.exec()) return Error{q.lastError().text()};
  q.finish();
  q.prepare(QStringLiteral(
      "Insert Into SupervisorProyecto (ClaveProyecto,ClaveSupervisor) Values (:ClaveProyecto,:ClaveSupervisor) "));
  for (const SupervisorDeProyecto& f : filas) {
    if (f.clave <= 0 || f.nombre.trimmed().isEmpty()) continue;
    q.bindValue(QStringLiteral(":ClaveProyecto"), proyecto);
    q.bindValue(QStringLiteral(":ClaveSupervisor"), f.clave);
    if (!q.exec()) return Error{q.lastError().text()};
  }
  return {};
}

Resultado<QVector<SupervisorDeProyecto>> LeeSupervisoresProyecto(const QSqlDatabase& db, int proyecto) {
  QSqlQuery q(db);
  q.setForwardOnly(true);
  q.prepare(QStringLiteral(
      "Select SP.ClaveSupervisor,S.Nombre From SupervisorProyecto SP Left Outer Join Supervisores S ON "
      "(SP.ClaveSupervisor=S.ClaveSupervisor) Where ClaveProyecto=:ClaveProyecto Order By SP.ClaveSupervisor "));
  q.bindValue(QStringLiteral(":ClaveProyecto"), proyecto);
  if (!q.exec()) return Error{q.lastError().text()};
  QVector<SupervisorDeProyecto> v;
  while (q.next()) v.push_back({q.value(0).toInt(), q.value(1).toString()});
  return v;
}

}  // namespace tornix::db25
