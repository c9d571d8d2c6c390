/*
 * Builds the SQL that brings the Empleados table up to date: one function turns a column kind into
 * an Alter Table statement, and a fixed list names the columns with their kind, number and
 * companion inserts. The two local helpers produce most of those inserts as finished text while
 * the list is being built. Nothing is executed here; a caller walks the list, adds a column that
 * is missing and then runs its rows.
 */
#include "ColumnasActualizacion.h"

namespace tornix::db25 {

// The number changes meaning with the kind. ("Empleados", "RecesoDuracion", 15, Entero) gives
// "Alter Table Empleados Add RecesoDuracion INTEGER Default 15 NOT NULL", while 20 with Texto
// gives VARCHAR(20).
QString SentenciaAgregaCampo(const QString& tabla, const QString& campo, int numero, TipoColumna tipo) {
  QString clausula;
  switch (tipo) {
    case TipoColumna::Smallint: clausula = QStringLiteral("SMALLINT Default %1 NOT NULL").arg(numero); break;
    case TipoColumna::Entero: clausula = QStringLiteral("INTEGER Default %1 NOT NULL").arg(numero); break;
    case TipoColumna::Decimal: clausula = QStringLiteral("DECIMAL(12,4) Default 0 NOT NULL"); break;
    case TipoColumna::Fecha: clausula = QStringLiteral("DATE Default 'Now' NOT NULL"); break;
    case TipoColumna::Hora: clausula = QStringLiteral("TIME Default 'Now' NOT NULL"); break;
    case TipoColumna::FechaHora: clausula = QStringLiteral("TIMESTAMP Default 'Now' NOT NULL"); break;
    // A blob gets neither default nor NOT NULL, so employees already stored hold null in it.
    case TipoColumna::Blob: clausula = QStringLiteral("BLOB"); break;
    case TipoColumna::Texto:
    default: clausula = QStringLiteral("VARCHAR(%1) Default '' NOT NULL").arg(numero); break;
  }
  return QStringLiteral("Alter Table %1 Add %2 %3").arg(tabla, campo, clausula);
}

namespace {
// The texts go between the quotes unchanged, so an apostrophe in a title or description must be
// passed already doubled.
QString diccionario(const QString& campo, const QString& titulo, const QString& descripcion) {
  return QStringLiteral(
             "Insert Into Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) "
             "Values ('Empleados', '%1', '%2', '%3', 'C')")
      .arg(campo, titulo, descripcion);
}
QString tipoChecada(int n, const QString& d) {
  return QStringLiteral("Insert Into TipoChecada (TipoChecada, DescripcionTipoChecada) Values (%1, '%2')")
      .arg(n)
      .arg(d);
}
}  // namespace

const QVector<CampoEmpleados>& CamposEmpleados() {
  using T = TipoColumna;
  // Built on the first call and shared by reference afterwards. In a new entry the third value
  // must suit the kind: a length for Texto, a default for Smallint and Entero, and 0 where it is
  // ignored, as with Decimal and FechaHora. Rows that depend on the column belong in its own
  // entry, since they go in only together with it.
  static const QVector<CampoEmpleados> campos = {
      {"TipoNomina", T::Smallint, 0, {}},
      {"SalidaAutomaticaNormal", T::Entero, 0, {}},
      {"SalidaAutomatica", T::Entero, 0, {}},
      {"MinutosSalidaAutomatica", T::Entero, 0, {}},
      {"Receso", T::Entero, 0, {diccionario("Receso", "Receso", "Receso")}},
      {"RecesoHora",
       T::FechaHora,
       0,
       {diccionario("RecesoHora", "Receso Hora", "Receso Hora"), tipoChecada(100, "Inicio Receso"),
        tipoChecada(101, "Fin Receso")}},
      {"RecesoDuracion", T::Entero, 15, {diccionario("RecesoDuracion", "Receso Duración", "Receso Duración")}},
      {"DescontarComida", T::Entero, 1, {}},
      {"ControlDeAsistencia", T::Entero, 0, {}},
      {"TipoContrato", T::Entero, 0, {}},
      {"TipoRelacion", T::Entero, 0, {}},
      {"FechaDeNacimiento", T::FechaHora, 0, {}},
      {"Salario", T::Decimal, 0, {}},
      {"TipoSalario", T::Entero, 0, {}},
      {"AutorizaTickets", T::Entero, 0, {}},
      {"EmiteTickets", T::Entero, 0, {}},
      {"Quinquenios", T::Entero, 0, {}},
      {"ValorQuinquenio", T::Decimal, 0, {}},
      {"ClaveProyecto", T::Entero, 0, {diccionario("ClaveProyecto", "Clave Proyecto", "Clave Proyecto")}},
      {"ClaveEmpleadoSupervisor",
       T::Entero,
       0,
       {diccionario("ClaveEmpleadoSupervisor", "Clave Supervisor", "Clave Supervisor")}},
      {"Supervisor", T::Smallint, 0, {diccionario("Supervisor", "Supervisor", "Supervisor")}},
      {"TallaPantalon", T::Texto, 20, {diccionario("TallaPantalon", "Talla Pantalón", "Talla Pantalón")}},
      {"TallaCamisa", T::Texto, 20, {diccionario("TallaCamisa", "Talla Camisa", "Talla Camisa")}},
      {"TallaZapatos", T::Texto, 20, {diccionario("TallaZapatos", "Talla Zapatos", "Talla Zapatos")}},
      {"TiempoExtraDiscontinuo",
       T::Entero,
       0,
       {diccionario("TiempoExtraDiscontinuo", "Tiempo extra discontinuo", "Tiempo extra fuera del horario"),
        "Insert Into TipoDia (TipoDia, DescripcionTipoDia) Values (100, 'Tiempo extra discontinuo')",
        tipoChecada(200, "Entrada Tiempo Extra"), tipoChecada(201, "Salida Tiempo Extra")}},
      {"PrimeraUltima", T::Smallint, 0, {}},
  };
  return campos;
}

}  // namespace tornix::db25
