/*
 * Creates a company database for the report tests and fills it row by row. The constructor opens
 * the one connection that db() and every insert use, so ok() must be true before any of them is
 * called. The row helpers bind their arguments to a single INSERT and pass it to ejecuta, which
 * runs it through ejecutaEnTransaccion and turns the outcome into an error text.
 */
#include "FixtureInformes.h"

#include "shared/Transaccion.h"
#include "testsupport/TestSupport.h"

namespace tornix::db25::test {

FixtureInformes::FixtureInformes() {
  // Without a database there is nothing to connect to: ok_ stays false, conexion_ stays null and
  // the reason is kept for error().
  if (!base_.ok()) {
    error_ = base_.error();
    return;
  }
  conexion_ = tornix::test::conecta(base_.parametros(), &error_);
  ok_ = conexion_ != nullptr;
}

QSqlDatabase FixtureInformes::db() const { return conexion_->db(); }

QString FixtureInformes::ejecuta(const QString& sql, const QVariantList& valores) const {
  const auto r = ejecutaEnTransaccion(db(), sql, valores);
  return r ? QString() : r.error();
}

// The second surname is stored empty for every employee.
QString FixtureInformes::empleado(int clave, const QString& nombre, const QString& paterno, int departamento,
                                  int status, const QString& referencia, int sucursal, int limiteParaChecar,
                                  int proyecto) const {
  return ejecuta(
      QStringLiteral("INSERT INTO Empleados (ClaveEmpleado, Nombre, ApellidoPaterno, ApellidoMaterno, "
                     "ClaveDepartamento, Status, Referencia, ClaveSucursal, LimiteParaChecar, ClaveProyecto) "
                     "VALUES (?, ?, ?, '', ?, ?, ?, ?, ?, ?)"),
      {clave, nombre, paterno, departamento, status, referencia, sucursal, limiteParaChecar, proyecto});
}

// The short description is the first 20 characters of the full one.
QString FixtureInformes::departamento(int clave, const QString& descripcion) const {
  return ejecuta(QStringLiteral("INSERT INTO Departamentos (ClaveDepartamento, DescripcionDepartamento, "
                                "DescripcionDepartamentoCorta) VALUES (?, ?, ?)"),
                 {clave, descripcion, descripcion.left(20)});
}

QString FixtureInformes::sucursal(int clave, const QString& corta, const QString& descripcion) const {
  return ejecuta(QStringLiteral("INSERT INTO Sucursales (ClaveSucursal, DescripcionSucursalCorta, "
                                "DescripcionSucursal) VALUES (?, ?, ?)"),
                 {clave, corta, descripcion});
}

QString FixtureInformes::incidencia(int clave, const QString& descripcion, const QString& corta, int conGoce,
                                    int sancion, int afectarDia, int entrarTarde, int salirTemprano) const {
  return ejecuta(QStringLiteral("INSERT INTO CatalogoIncidencias (ClaveIncidencia, DescripcionIncidencia, "
                                "DescripcionCorta, ConGoceDeSueldo, Sancion, AfectarDia, EntrarTarde, SalirTemprano) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                 {clave, descripcion, corta, conGoce, sancion, afectarDia, entrarTarde, salirTemprano});
}

QString FixtureInformes::dia(const DiaPrueba& d) const {
  // Shared by all fixtures of the process: row numbers go on from the last one used and do not
  // restart at 1 with a new fixture.
  static int numero = 0;
  // Stored as the moment of a punch that was not registered, in place of a null.
  const QDateTime cero(QDate(1899, 12, 30), QTime(0, 0));
  // The exit is counted from the entry, so a shift may end on the next day: 22:00 plus 540 minutes
  // is 07:00. Widening to qint64 comes before the product.
  const QDateTime salida = d.entrada.addSecs(qint64(d.minutosSalida) * 60);
  // The scheduled meal starts five hours after the entry and lasts one: 13:00 to 14:00 for an
  // entry at 8:00. Its two punches are stored as not registered.
  const QDateTime comida = d.entrada.addSecs(5 * 3600);
  // The validity of each punch decides both its moment and its status, so "N" goes with the
  // placeholder and "S" with a real time.
  return ejecuta(
      QStringLiteral("INSERT INTO Asistencia (NumAsistencia, ClaveEmpleado, TipoDia, ClaveIncidencia, Entrada, Salida, "
                     "EntradaComida, SalidaComida, RegistroEntrada, RegistroSalida, RegistroEntradaComida, "
                     "RegistroSalidaComida, StatusEntrada, StatusSalida, MinutosTrabajados, MinutosPorTrabajar, "
                     "RetardoEntrada, EntradaTolerancia, TiempoExtraAutorizado, MinutosDeComida) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
      {++numero,
       d.empleado,
       d.tipoDia,
       d.incidencia,
       d.entrada,
       salida,
       comida,
       comida.addSecs(3600),
       d.registroEntrada.isValid() ? d.registroEntrada : cero,
       d.registroSalida.isValid() ? d.registroSalida : cero,
       cero,
       cero,
       d.registroEntrada.isValid() ? "S" : "N",
       d.registroSalida.isValid() ? "S" : "N",
       d.minutosTrabajados,
       d.minutosPorTrabajar,
       d.retardo,
       d.tolerancia,
       d.extraAutorizado,
       d.minutosDeComida});
}

// Every ticket is of type 1.
QString FixtureInformes::ticket(int numero, int empleado, const QDateTime& emision, int status) const {
  return ejecuta(QStringLiteral("INSERT INTO Tickets (NumTicket, Status, ClaveTipoTicket, ClaveEmpleado, "
                                "FechaEmisionTicket) VALUES (?, ?, 1, ?, ?)"),
                 {numero, status, empleado, emision});
}

}  // namespace tornix::db25::test
