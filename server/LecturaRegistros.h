#pragma once
// The reading of a terminal's attendance log, shared by the scheduled reading
// threads and the manual reading dialog; its punches are written by
// EscritorChecadas.
#include "zkem/sdk/Checada.h"

#include <QDateTime>
#include <QString>
#include <QVector>

#include <functional>

namespace tornix {
class CZKEM;
}

namespace tornix::server {

// The log that ReadGeneralLogData loaded into the control, typed
// (CZKEM::Checadas). Every record counts in `leidos`; those for which `dentro`
// holds, with an employee number of at least 1, are appended to `lista`.
// `progreso` runs after each record with the count so far; a record with an
// impossible date goes to `errorRegistro` and is skipped.
void LeeChecadas(CZKEM& zk, const std::function<bool(const QDateTime&)>& dentro, QVector<Checada>& lista, int& leidos,
                 const std::function<void(int leidos)>& progreso,
                 const std::function<void(const QString& error)>& errorRegistro);

// The reason of the terminal call `paso` that just failed, for a log line: the
// call, the client's error code and its text.
QString TextoFalla(const CZKEM& zk, const QString& paso);

}  // namespace tornix::server
