#pragma once
// Where the main windows put their tabs, and the "Pestañas" menu that changes it
// and keeps it in the registry value Tab.

#include <QString>

class QMenu;
class QTabWidget;

namespace tornix {

// "Top", "Bottom", "Left" or "Right" (exact, case-sensitive); any other text
// leaves the tabs where they are.
void PosicionTabs(QTabWidget* tabs, const QString& posicion);
// Writes the string value Tab of a registry key, creating the key when missing.
void RegTabPosition(const QString& claveRegistro, const QString& posicion);
// The registry value Tab, "Top" when it is empty after trimming.
QString LeeTabPosition(const QString& claveRegistro);
// Adds the submenu "Pestañas" (items "Arriba", "Abajo", "Derecha", "Izquierda",
// named mnuTabArriba ...) that places the tabs and writes Tab.
QMenu* MenuPestanas(QMenu* padre, QTabWidget* tabs, const QString& claveRegistro);

}  // namespace tornix
