#pragma once
// The station writes of the terminal discovery, on a connection of the calling
// thread (the window's worker): a found terminal registered by its serial
// number, a station deleted. Each write's wait for another workstation's locks
// is bounded (db::LimiteEspera); failures write one log line under the
// detector's context, as the station statements of the server family do.
#include "Sonda.h"
#include "terminales/EstacionesDB.h"

#include <QSqlDatabase>

namespace tornix::detector {

inline const QString kContexto = QStringLiteral("TornixDetector");

// A terminal the probe found: every station of its serial gets its address,
// model and key; a serial not stored yet becomes the next station, described
// "Estación n". False (logged) when the write failed.
bool RegistraPorSerial(const QSqlDatabase& db, const ResultadoSonda& r);
// False (logged) when the delete failed.
bool SuprimeEstacion(const QSqlDatabase& db, int estacion);
// Every station by number; nothing (logged) when the read failed.
std::optional<QVector<DatosEstacion>> ListaEstaciones(const QSqlDatabase& db);

}  // namespace tornix::detector
