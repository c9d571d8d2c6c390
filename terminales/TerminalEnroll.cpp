/*
 * Keeps the default enrollment station in the ini file and finds a station's data in the database.
 * The two ini functions use the same section and key names, so what one writes the other reads
 * back. Both look-ups go through estacionesdb::Trae and hand on its error text and code.
 */
#include "TerminalEnroll.h"

#include "EstacionesDB.h"
#include "shared/Instalacion.h"

#include <QFileInfo>
#include <QSettings>

namespace tornix::enrol {

namespace {
const QString kSeccion = QStringLiteral("Enrol");
}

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
  // Tested first because QSettings would otherwise create a missing file when it writes.
  if (!QFileInfo::exists(archivo)) return false;
  QSettings ini(archivo, QSettings::IniFormat);
  ini.beginGroup(kSeccion);
  ini.setValue(QStringLiteral("Estacion"), QString::number(t.estacion));
  ini.setValue(QStringLiteral("IP"), t.ip);
  ini.setValue(QStringLiteral("Modelo"), t.modelo);
  ini.setValue(QStringLiteral("Serial"), t.serial);
  ini.endGroup();
  // setValue only changes memory; sync writes at once, so that status can report a failed write.
  ini.sync();
  return ini.status() == QSettings::NoError;
}

Resultado<std::optional<TerminalEnroll>> TraeEstacion(const QSqlDatabase& db, int estacion) {
  const Resultado<std::optional<DatosEstacion>> r = estacionesdb::Trae(db, estacion);
  if (!r) return Error{r.error(), r.codigo()};
  // The Result is good here, so an empty optional means no such row, not a failure.
  if (!*r) return std::optional<TerminalEnroll>();
  const DatosEstacion& e = **r;
  return std::optional<TerminalEnroll>(TerminalEnroll{estacion, e.ip, e.modelo, e.serial});
}

Resultado<int> TraePassword(const QSqlDatabase& db, int estacion) {
  const Resultado<std::optional<DatosEstacion>> r = estacionesdb::Trae(db, estacion);
  if (!r) return Error{r.error(), r.codigo()};
  if (!*r) return 0;
  bool ok = false;
  const int clave = (*r)->password.trimmed().toInt(&ok);
  // " 123 " gives 123, while "" and "12a" both give 0.
  return ok ? clave : 0;
}

}  // namespace tornix::enrol
