/*
 * Keeps the default enrolment terminal in the program's ini file, and looks up a station's
 * connection data and numeric password in TSTerminales. The ini functions work only on a file that
 * already exists. The database functions each open a transaction just to read; they never confirm
 * it, so it is rolled back on return.
 */
#include "TerminalEnroll.h"

#include "Instalacion.h"
#include "Transaccion.h"

#include <QFileInfo>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>

namespace tornix::enrol {

namespace {
const QString kSeccion = QStringLiteral("Enrol");
}

// nullopt means only that there is no file. A file without the section gives a terminal with
// station 0 and empty texts, and a station that is not a number also reads as 0.
std::optional<TerminalEnroll> LeeDefaultDeviceEnroll() {
  const QString archivo = rutaTornixIni();
  if (!QFileInfo::exists(archivo)) return std::nullopt;
  QSettings ini(archivo, QSettings::IniFormat);
  ini.beginGroup(kSeccion);
  TerminalEnroll t;
  t.estacion = ini.value(QStringLiteral("Estacion"), QStringLiteral("0")).toString().trimmed().toInt();
  t.ip = ini.value(QStringLiteral("IP")).toString();
  t.modelo = ini.value(QStringLiteral("Modelo")).toString();
  t.serial = ini.value(QStringLiteral("Serial")).toString();
  return t;
}

bool RegistraDefaultDeviceEnroll(const TerminalEnroll& t) {
  const QString archivo = rutaTornixIni();
  // QSettings would create the missing file on writing, so this is checked first.
  if (!QFileInfo::exists(archivo)) return false;
  QSettings ini(archivo, QSettings::IniFormat);
  ini.beginGroup(kSeccion);
  ini.setValue(QStringLiteral("Estacion"), QString::number(t.estacion));
  ini.setValue(QStringLiteral("IP"), t.ip);
  ini.setValue(QStringLiteral("Modelo"), t.modelo);
  ini.setValue(QStringLiteral("Serial"), t.serial);
  ini.endGroup();
  // Writes to disk now, so that the status below tells whether the file was really written.
  ini.sync();
  return ini.status() == QSettings::NoError;
}

Resultado<std::optional<TerminalEnroll>> TraeEstacion(const QSqlDatabase& db, int estacion) {
  Transaccion t(db);
  if (!t.iniciada()) return Error{t.error()};
  QSqlQuery q(t.db());
  q.prepare(QStringLiteral("SELECT FIRST 1 IP, Modelo, Serial FROM TSTerminales WHERE Estacion = :Estacion"));
  q.bindValue(QStringLiteral(":Estacion"), estacion);
  if (!q.exec()) return Error{q.lastError().text()};
  // An unknown station is an empty optional, apart from the errors of the query.
  if (!q.next()) return std::optional<TerminalEnroll>();
  return std::optional<TerminalEnroll>(
      TerminalEnroll{estacion, q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
}

Resultado<int> TraePassword(const QSqlDatabase& db, int estacion) {
  Transaccion t(db);
  if (!t.iniciada()) return Error{t.error()};
  QSqlQuery q(t.db());
  q.prepare(QStringLiteral("SELECT FIRST 1 PasswordFB AS Password FROM TSTerminales WHERE Estacion = :Estacion"));
  q.bindValue(QStringLiteral(":Estacion"), estacion);
  if (!q.exec()) return Error{q.lastError().text()};
  // 0 stands for no password: the result is the same for a station without a row, an empty column
  // and a text that is not a whole number.
  if (!q.next()) return 0;
  bool ok = false;
  const int clave = q.value(0).toString().trimmed().toInt(&ok);
  return ok ? clave : 0;
}

}  // namespace tornix::enrol
