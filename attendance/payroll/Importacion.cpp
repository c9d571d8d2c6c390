/*
 * Reads an outside table fully into memory and writes single catalogue or employee rows by key
 * into the attendance tables. An import takes its rows from LeeTabla, looks cells up by column
 * name through TablaOrigen, and passes one Registro at a time to Escribe. Escribe asks Existe
 * whether the key is present, picks Update or Insert from the answer, cuts texts with AnchoColumna
 * and commits one transaction per row. Database failures come back as an Error in the Resultado.
 */
#include "Importacion.h"

#include "shared/Transaccion.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace tornix::nomina {

const Destino kEmpleados{QStringLiteral("Empleados"), QStringLiteral("ClaveEmpleado")};
// The third value marks a 16-bit key, which makes Existe check the range. The targets without it
// accept the full int. These constants are visible to other sources because the header declares
// them extern first; a namespace-level const would otherwise stay local.
const Destino kDepartamentos{QStringLiteral("Departamentos"), QStringLiteral("ClaveDepartamento"), true};
const Destino kPuestos{QStringLiteral("Puestos"), QStringLiteral("ClavePuesto"), true};
const Destino kIncidencias{QStringLiteral("CatalogoIncidencias"), QStringLiteral("ClaveIncidencia"), true};
const Destino kProyectos{QStringLiteral("Proyectos"), QStringLiteral("ClaveProyecto")};
const Destino kSupervisores{QStringLiteral("Supervisores"), QStringLiteral("ClaveSupervisor")};

int TablaOrigen::indice(const QString& columna) const {
  // The first match wins, so with two columns whose names differ just in case the later one cannot
  // be reached by name.
  for (int i = 0; i < columnas.size(); ++i)
    if (columnas[i].compare(columna, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QVariant TablaOrigen::valor(int fila, const QString& columna) const {
  const int c = indice(columna);
  // A row shorter than the column list gives a null value too, so callers need not check row
  // lengths.
  if (c < 0 || fila < 0 || fila >= filas.size() || c >= filas[fila].size()) return {};
  return filas[fila][c];
}

Resultado<TablaOrigen> LeeTabla(const QSqlDatabase& db, const QString& sql) {
  QSqlQuery q(db);
  // Set before exec, since the mode applies to the result that exec creates; it spares the driver
  // from caching rows that are read once.
  q.setForwardOnly(true);
  if (!q.exec(sql)) return Error{q.lastError().text()};
  TablaOrigen t;
  const QSqlRecord r = q.record();
  for (int i = 0; i < r.count(); ++i) t.columnas << r.fieldName(i);
  while (q.next()) {
    QVector<QVariant> fila(r.count());
    for (int i = 0; i < r.count(); ++i) fila[i] = q.value(i);
    t.filas << fila;
  }
  // next() returns false both at the end and on a failed fetch. Without this check a read cut off
  // halfway would pass for a complete table.
  if (q.lastError().isValid()) return Error{q.lastError().text()};
  return t;
}

int AnchoColumna(const QString& tabla, const QString& columna) {
  static const QHash<QString, int> anchos = {
      {QStringLiteral("EMPLEADOS.REFERENCIA"), 20},
      {QStringLiteral("EMPLEADOS.RFC"), 20},
      {QStringLiteral("EMPLEADOS.CURP"), 20},
      {QStringLiteral("EMPLEADOS.SEGUROSOCIAL"), 20},
      {QStringLiteral("EMPLEADOS.NOMBRE"), 30},
      {QStringLiteral("EMPLEADOS.APELLIDOPATERNO"), 20},
      {QStringLiteral("EMPLEADOS.APELLIDOMATERNO"), 20},
      {QStringLiteral("EMPLEADOS.SEXO"), 1},
      {QStringLiteral("EMPLEADOS.CALLE"), 100},
      {QStringLiteral("EMPLEADOS.COLONIA"), 100},
      {QStringLiteral("EMPLEADOS.MUNICIPIO"), 100},
      {QStringLiteral("EMPLEADOS.LOCALIDAD"), 100},
      {QStringLiteral("EMPLEADOS.CP"), 10},
      {QStringLiteral("EMPLEADOS.EMAIL"), 50},
      {QStringLiteral("EMPLEADOS.TELEFONOCASA"), 30},
      {QStringLiteral("EMPLEADOS.TELEFONOTRABAJO"), 20},
      {QStringLiteral("DEPARTAMENTOS.DESCRIPCIONDEPARTAMENTO"), 100},
      {QStringLiteral("DEPARTAMENTOS.DESCRIPCIONDEPARTAMENTOCORTA"), 20},
      {QStringLiteral("DEPARTAMENTOS.CUENTACONTABLE"), 40},
      {QStringLiteral("PUESTOS.DESCRIPCIONPUESTO"), 100},
      {QStringLiteral("PUESTOS.DESCRIPCIONPUESTOCORTA"), 20},
      {QStringLiteral("PROYECTOS.DESCRIPCIONPROYECTO"), 100},
      {QStringLiteral("PROYECTOS.DESCRIPCIONPROYECTOCORTA"), 20},
      {QStringLiteral("SUPERVISORES.NOMBRE"), 100},
      {QStringLiteral("SUPERVISORES.NOMBRECORTO"), 20},
      {QStringLiteral("CATALOGOINCIDENCIAS.DESCRIPCIONINCIDENCIA"), 80},
      {QStringLiteral("CATALOGOINCIDENCIAS.DESCRIPCIONCORTA"), 20},
      {QStringLiteral("CATALOGOINCIDENCIAS.DIA7"), 1},
      {QStringLiteral("CATALOGOINCIDENCIAS.PTU"), 1},
      {QStringLiteral("CATALOGOINCIDENCIAS.INFONAVIT"), 1},
      {QStringLiteral("CATALOGOINCIDENCIAS.IMSS"), 1},
  };
  // The keys above are upper case because the lookup raises both names; an entry added in mixed
  // case would never match. A result of 0 tells Escribe not to cut.
  return anchos.value(tabla.toUpper() + QLatin1Char('.') + columna.toUpper(), 0);
}

Resultado<bool> Existe(const QSqlDatabase& db, const Destino& d, int clave) {
  // The range is checked before any SQL runs. Escribe calls Existe first, so a key such as 40000
  // for Puestos is refused there before it can be written.
  if (d.claveCorta && (clave < -32768 || clave > 32767))
    return Error{QStringLiteral("La clave %1 está fuera del rango de %2").arg(clave).arg(d.columnaClave)};
  QSqlQuery q(db);
  // Table and column names are the imports' own constants.
  q.prepare(QStringLiteral("Select Count(*) as Existe From %1 Where %2=:Clave").arg(d.tabla, d.columnaClave));
  q.bindValue(QStringLiteral(":Clave"), clave);
  if (!q.exec()) return Error{q.lastError().text()};
  return q.next() && q.value(0).toInt() > 0;
}

Resultado<bool> Escribe(const QSqlDatabase& db, const Destino& d, const Registro& r,
                        const QVector<QPair<QString, QVariant>>& soloInsert) {
  const auto existe = Existe(db, d, r.clave);
  if (!existe.ok()) return Error{existe.error(), existe.codigo()};
  QVector<QPair<QString, QVariant>> columnas = r.columnas;
  // An Insert gets the key in front and the soloInsert columns behind. An Update keeps the
  // record's columns alone, so values in soloInsert do not overwrite those of an existing row.
  if (!*existe) columnas = QVector<QPair<QString, QVariant>>{{d.columnaClave, r.clave}} + columnas + soloInsert;
  QStringList nombres, marcas, asignaciones;
  // The column name doubles as its placeholder, so CP yields CP, :CP and CP=:CP, and a column may
  // appear only once in the list.
  for (const auto& [c, v] : columnas) {
    nombres << c;
    marcas << QLatin1Char(':') + c;
    asignaciones << c + QStringLiteral("=:") + c;
  }
  QString sql;
  if (*existe)
    sql = QStringLiteral("Update %1 Set %2 Where %3=:%3 ")
              .arg(d.tabla, asignaciones.join(QStringLiteral(", ")), d.columnaClave);
  else
    sql = QStringLiteral("Insert Into %1 ( %2 ) Values ( %3 ) ")
              .arg(d.tabla, nombres.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", ")));
  Transaccion t(db);
  if (!t.iniciada()) return Error{t.error()};
  {
    // The inner block destroys the query before the commit, so its statement is no longer open on
    // the connection when the transaction ends.
    QSqlQuery q(db);
    if (!q.prepare(sql)) return Error{q.lastError().text()};
    for (const auto& [c, v] : columnas) {
      QVariant valor = v;
      const int ancho = AnchoColumna(d.tabla, c);
      // Only strings are cut: a SEXO of "Masculino" is written as "M", while numbers and dates
      // pass through unchanged.
      if (ancho > 0 && valor.typeId() == QMetaType::QString) valor = valor.toString().left(ancho);
      q.bindValue(QLatin1Char(':') + c, valor);
    }
    // An Update does not have the key among its columns, so the placeholder of its Where is bound
    // here; an Insert already bound it in the loop.
    if (*existe) q.bindValue(QLatin1Char(':') + d.columnaClave, r.clave);
    if (!q.exec()) return Error{q.lastError().text(), q.lastError().nativeErrorCode()};
  }
  if (const auto c = t.confirma(); !c.ok()) return Error{c.error()};
  return !*existe;
}

QString MensajeErrorActualizar(const QString& error) {
  return QStringLiteral("Error al actualizar los datos.\r\r") + error;
}

}  // namespace tornix::nomina
