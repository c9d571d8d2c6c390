/*
 * Builds a throwaway company database and drives the engine's procedures against it as a terminal
 * or a manual punch would. The constructor prepares database, connection, company row and calendar
 * in that order, and ok() turns true only when the last step succeeds. Writes go through ejecuta,
 * one transaction per statement, so rows stored before a failing step stay. valor and registra
 * hold their own transaction, while veredictoTerminal and dia query the shared connection
 * directly.
 */
#include "FixtureEmpresa.h"

#include "shared/Transaccion.h"
#include "testsupport/ServidorFirebird.h"

#include <QSqlError>
#include <QSqlQuery>

namespace tornix::motor::test {

namespace {
// Binds by position: the list must follow the order of the "?" marks in the statement.
void enlaza(QSqlQuery& q, const QVariantList& valores) {
  for (const QVariant& v : valores) q.addBindValue(v);
}
}  // namespace

// Stops at the first step that fails, leaving ok_ false. With a server, the same database file is
// opened through that server's parameters instead of the embedded ones.
FixtureEmpresa::FixtureEmpresa(const tornix::test::ServidorFirebird* servidor) {
  if (!base_.ok()) {
    error_ = base_.error();
    return;
  }
  parametros_ = servidor ? servidor->parametros(base_.archivo()) : base_.parametros();
  conexion_ = tornix::test::conecta(parametros_, &error_);
  if (!conexion_) return;
  error_ =
      ejecuta(QStringLiteral("INSERT INTO Empresa (ClaveEmpresa, RazonSocial, ToleranciaEntrada, ToleranciaSalida, "
                             "ToleranciaEntradaComida, ToleranciaSalidaComida, ControlDeRetardos, Version) "
                             "VALUES (1, 'Empresa de prueba', 10, 10, 10, 10, 0, '2.5.53')"));
  if (!error_.isEmpty()) return;
  // 08:00 plus 540 minutes ends the shift at 17:00; the meal runs from 13:00 to 14:00.
  ok_ = agregaCalendario(kCalendario, QTime(8, 0), 540, QTime(13, 0), 60);
}

QSqlDatabase FixtureEmpresa::db() const { return conexion_ ? conexion_->db() : QSqlDatabase(); }

QString FixtureEmpresa::ejecuta(const QString& sql, const QVariantList& valores) const {
  return ejecutaEnTransaccion(db(), sql, valores).error();
}

QVariant FixtureEmpresa::valor(const QString& sql, const QVariantList& valores) const {
  // Committed: a selectable procedure may write.
  Transaccion t(db());
  QVariant v;
  {
    // The query lives in its own block so that it is destroyed before the transaction is
    // confirmed. Only the first row is fetched, so a selectable procedure advances no further than
    // its first SUSPEND; one that must run to the end needs its rows read through.
    QSqlQuery q(t.db());
    if (q.prepare(sql)) {
      enlaza(q, valores);
      if (q.exec() && q.next()) v = q.value(0);
    }
  }
  (void)t.confirma();
  return v;
}

// Writes days 1 to 5 as working days (Tipo 0) and, with descanso, 6 and 7 as rest days (Tipo 1)
// carrying the same times. QTime::addSecs wraps at midnight: an entry at 22:00 with 540 minutes
// stores an exit at 07:00. A meal of 0 minutes stores equal start and end times, not NULL.
bool FixtureEmpresa::agregaCalendario(int clave, QTime entrada, int minutos, QTime inicioComida, int comidaMinutos,
                                      int tolerancia, bool descanso) {
  if (!ejecuta(QStringLiteral("INSERT INTO CalendarioMaestro (ClaveCalendario, DescripcionCalendario) VALUES (?, ?)"),
               {clave, QStringLiteral("Calendario %1").arg(clave)})
           .isEmpty())
    return false;
  const QTime finComida = inicioComida.addSecs(comidaMinutos * 60);
  for (int dia = 1; dia <= 7; ++dia) {
    const bool laboral = dia <= 5;
    if (!laboral && !descanso) continue;
    const QString error = ejecuta(
        QStringLiteral("INSERT INTO CalendarioDetalle (ClaveCalendario, NumDia, DifDias, Tipo, Semana, Entrada, "
                       "Salida, EntradaComida, SalidaComida, EntradaTolerancia, SalidaTolerancia, "
                       "EntradaComidaTolerancia, SalidaComidaTolerancia, MinutosPorTrabajar, MinutosParaComida) "
                       "VALUES (?, ?, 1, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {clave, dia, laboral ? 0 : 1, entrada, entrada.addSecs(minutos * 60), inicioComida, finComida, tolerancia,
         tolerancia, tolerancia, tolerancia, minutos, comidaMinutos});
    if (!error.isEmpty()) {
      error_ = error;
      return false;
    }
  }
  return true;
}

// NumDia takes Qt's weekday, 1 for Monday to 7 for Sunday, the numbering agregaCalendario uses:
// 2026-03-02, a Monday, gives 1. error_ is overwritten here, so a success clears an earlier
// message.
bool FixtureEmpresa::agregaEmpleado(int clave, const QDate& desde, int calendario) {
  error_ = ejecuta(QStringLiteral("INSERT INTO Empleados (ClaveEmpleado, Nombre, ApellidoPaterno, ApellidoMaterno, "
                                  "ClaveDepartamento, ClaveCalendario, FechaCalendario, NumDia, Semana, "
                                  "LimiteParaChecar) VALUES (?, 'Ana', 'Lopez', 'Diaz', 1, ?, ?, ?, 1, 0)"),
                   {clave, calendario, QDateTime(desde, QTime(0, 0)), desde.dayOfWeek()});
  return error_.isEmpty();
}

QString FixtureEmpresa::checa(int clave, const QDateTime& instante, const QString& serial,
                              const QString& modelo) const {
  return ejecuta(QStringLiteral("EXECUTE PROCEDURE P_R_ASISTENCIA(?, ?, 0, 1, 0, ?, ?, '127.0.0.2', 1, 0, 0, 0)"),
                 {clave, instante, serial, modelo});
}

// The same instant is bound to three consecutive arguments. Only the first row is read, and the
// transaction is confirmed only when a row came back; on an error mensaje keeps its initial -1.
FixtureEmpresa::Veredicto FixtureEmpresa::registra(int clave, const QDateTime& instante, int origen, int estacion,
                                                   int numChecada) const {
  Veredicto v;
  Transaccion t(db());
  {
    QSqlQuery q(t.db());
    q.prepare(
        QStringLiteral("SELECT NOMBRE, MENSAJE, MINUTOS, RETARDOS, AVISO "
                       "FROM P_REGISTRA_ASISTENCIA(?, ?, ?, ?, ?, ?, ?)"));
    enlaza(q, {clave, instante, instante, instante, origen, estacion, numChecada});
    if (!q.exec()) {
      v.error = q.lastError().text();
    } else if (q.next()) {
      v.nombre = q.value(0).toString();
      v.mensaje = q.value(1).toInt();
      v.minutos = q.value(2).toInt();
      v.retardos = q.value(3).toInt();
      v.aviso = q.value(4).toString();
    } else {
      // No row counts as an error, so the caller can tell it from a verdict and the punch isn't
      // confirmed.
      v.error = QStringLiteral("sin renglón");
    }
  }
  if (v.error.isEmpty()) (void)t.confirma();
  return v;
}

// Matches the exact timestamp, so pass the same instant given to checa.
FixtureEmpresa::Veredicto FixtureEmpresa::veredictoTerminal(int clave, const QDateTime& instante) const {
  Veredicto v;
  QSqlQuery q(db());
  q.prepare(QStringLiteral("SELECT Mensaje, Minutos, Retardos FROM TSChecadas WHERE ID = ? AND Fecha = ?"));
  enlaza(q, {clave, instante});
  if (q.exec() && q.next()) {
    v.mensaje = q.value(0).toInt();
    v.minutos = q.value(1).toInt();
    v.retardos = q.value(2).toInt();
  }
  return v;
}

int FixtureEmpresa::tipoChecada(int clave, const QDateTime& instante) const {
  const QVariant t = valor(QStringLiteral("SELECT TipoChecada FROM Checadas WHERE ClaveEmpleado = ? AND Fecha = ?"),
                           {clave, instante});
  // An invalid value covers a failed query as well as a missing punch; both give -1.
  return t.isValid() ? t.toInt() : -1;
}

QSqlRecord FixtureEmpresa::dia(int clave, const QDate& fecha) const {
  QSqlQuery q(db());
  // The range is half-open: an entry at 00:00 of the next day belongs to that day, and an
  // overnight shift is found under the date it starts.
  q.prepare(
      QStringLiteral("SELECT FIRST 1 * FROM Asistencia WHERE ClaveEmpleado = ? AND Entrada >= ? AND Entrada < ? "
                     "ORDER BY Entrada"));
  enlaza(q, {clave, QDateTime(fecha, QTime(0, 0)), QDateTime(fecha.addDays(1), QTime(0, 0))});
  if (q.exec() && q.next()) return q.record();
  return {};
}

// The table name is joined into the text because a placeholder can't stand for an identifier. A
// failed query gives 0, like an empty table.
int FixtureEmpresa::cuenta(const QString& tabla) const {
  return valor(QStringLiteral("SELECT COUNT(*) FROM ") + tabla).toInt();
}

QDateTime FixtureEmpresa::en(const QDate& fecha, const QString& hora) {
  QTime t = QTime::fromString(hora, QStringLiteral("HH:mm:ss"));
  // "07:55" fails the format with seconds and is read here as 07:55:00. Text matching neither
  // format leaves an invalid time, which QDateTime turns into midnight on a valid date.
  if (!t.isValid()) t = QTime::fromString(hora, QStringLiteral("HH:mm"));
  return QDateTime(fecha, t);
}

}  // namespace tornix::motor::test
