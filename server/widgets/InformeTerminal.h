#pragma once
#include <QDateTime>
#include <QStringList>

namespace tornix {

class CZKEM;

// The long plain-text report of a connected terminal: identity, clock, features,
// counts, capacities and device settings, one label with dot leaders and its
// value per line. An item the terminal does not answer gets its label with a
// blank value. `ahora` is the computer's time shown beside the terminal's.
QStringList InformeTerminal(CZKEM& zk, const QString& ip, const QDateTime& ahora);

}  // namespace tornix
