/*
 * Turns a probe result into a station row, deletes a station, and reads the whole list, all
 * through the statements of estacionesdb. Registration looks the serial up first, then either
 * updates by serial or inserts under the number Siguiente gives. The update, the insert and the
 * delete run inside db::AcotaEspera; the reads run outside it. Errors end here as a log line, so a
 * caller gets only a bool or an empty optional.
 */
#include "RegistroDetector.h"

#include "attendance/db/LimiteEspera.h"
#include "shared/Tools.h"

namespace tornix::detector {

bool RegistraPorSerial(const QSqlDatabase& db, const ResultadoSonda& r) {
  const QString serial = r.serial.trimmed();
  // Without a serial there is no key to find or store the station by: nothing is written or
  // logged, and the result still counts as success.
  if (serial.isEmpty()) return true;
  const QString clave = QString::number(r.clave);
  const Resultado<std::optional<DatosEstacion>> existe = estacionesdb::TraePorSerial(db, serial);
  if (!existe) {
    Bitacora(kContexto, QStringLiteral("Error al leer la tabla TSTerminales|Error: "), existe.error());
    return false;
  }
  if (existe->has_value()) {
    const Resultado<bool> u =
        db::AcotaEspera<bool>(db, [&] { return estacionesdb::ActualizaPorSerial(db, serial, r.ip, r.modelo, clave); });
    // The update can miss in two ways: the statement fails, or it succeeds with false because the
    // station went away after the lookup.
    if (u && *u) return true;
    Bitacora(kContexto, QStringLiteral("Error al modificar la Estación en la DB|Error: "),
             u ? QStringLiteral("La estación ya no existe") : u.error());
    return false;
  }
  const Resultado<int> siguiente = estacionesdb::Siguiente(db);
  if (!siguiente) {
    Bitacora(kContexto, QStringLiteral("Error al leer la tabla TSTerminales|Error: "), siguiente.error());
    return false;
  }
  DatosEstacion e;
  e.estacion = *siguiente;
  e.descripcion = QStringLiteral("Estación %1").arg(e.estacion);
  e.ip = r.ip;
  e.modelo = r.modelo;
  e.serial = serial;
  e.password = clave;
  const Resultado<> i = db::AcotaEspera<void>(db, [&] { return estacionesdb::Inserta(db, e); });
  if (i) return true;
  Bitacora(kContexto, QStringLiteral("Error al actualizar la Estación en la DB|Error: "), i.error());
  return false;
}

bool SuprimeEstacion(const QSqlDatabase& db, int estacion) {
  const Resultado<bool> r = db::AcotaEspera<bool>(db, [&] { return estacionesdb::Suprime(db, estacion); });
  // Only the statement's success is tested; a false inside the result also returns true.
  if (r) return true;
  Bitacora(kContexto, QStringLiteral("Error al suprimir la Estación en la DB|Error: "), r.error());
  return false;
}

std::optional<QVector<DatosEstacion>> ListaEstaciones(const QSqlDatabase& db) {
  Resultado<QVector<DatosEstacion>> lista = estacionesdb::Lista(db);
  if (lista) return std::move(*lista);
  Bitacora(kContexto, QStringLiteral("Error al leer la tabla|Error: "), lista.error());
  return std::nullopt;
}

}  // namespace tornix::detector
