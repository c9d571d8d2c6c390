/*
 * Points TZ at the system's zone file and has the C library load it at once.
 */
#include "ZonaHoraria.h"

#include <QFileInfo>
#include <QtGlobal>

#include <ctime>

namespace tornix {

void FijaZonaHoraria() {
  static constexpr char kZonaSistema[] = "/etc/localtime";
  if (qEnvironmentVariableIsSet("TZ") || !QFileInfo::exists(QLatin1String(kZonaSistema))) return;
  qputenv("TZ", QByteArray(":") + kZonaSistema);
  tzset();
}

}  // namespace tornix
