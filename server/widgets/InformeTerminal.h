#pragma once
#include <QDateTime>
#include <QStringList>

#include <optional>

namespace tornix {

class CZKEM;

// The long plain-text report of a connected terminal: identity, clock, features,
// counts, capacities and device settings, one label with dot leaders and its
// value per line. An item the terminal does not answer gets its label with a
// blank value. `ahora` is the computer's time shown beside the terminal's.
QStringList InformeTerminal(CZKEM& zk, const QString& ip, const QDateTime& ahora);

// A GetDeviceStatus item as the terminal information shows it. The face items
// (21, 22) are 0 above 10000 and on a unit whose counters carry no faces; any
// other item the terminal does not answer gives nothing.
std::optional<int> ContadorTerminal(CZKEM& zk, int item);

}  // namespace tornix
