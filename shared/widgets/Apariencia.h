#pragma once
// Skin and tab position of the main windows, read from a registry key (the skin
// only when the folder Skins exists beside the program), the "Apariencia" menu
// that changes them, and the "Archivo" and "Ayuda" menus the windows share.
#include <QString>

#include <functional>

class QMenu;
class QMenuBar;
class QTabWidget;
class QWidget;

namespace tornix {

class GestorSkins;

// The skin of the key when the folder Skins exists, and its Tab ("Top" when empty)
// whether or not it does.
void CargaApariencia(GestorSkins& skins, QTabWidget* tabs, const QString& skinPorOmision,
                     const QString& claveRegistro = QStringLiteral("TornixServer"));

// Adds "Apariencia" ("Skin", and "Pestañas" with "Arriba", "Abajo", "Derecha",
// "Izquierda" when there are tabs). The skin chooser opens modally or not.
QMenu* MenuApariencia(QMenuBar* barra, QWidget* ventana, GestorSkins* skins, QTabWidget* tabs, bool skinModal,
                      const QString& claveRegistro = QStringLiteral("TornixServer"));

// "Archivo" with "Estaciones" (runs `estaciones`) and "Salir" (closes the window).
QMenu* MenuArchivo(QMenuBar* barra, QWidget* ventana, const std::function<void()>& estaciones);
// "Ayuda" with "Contenido" (the program's help pages) and "Acerda de..." (no action).
QMenu* MenuAyuda(QMenuBar* barra, QWidget* ventana, const QString& programa);

}  // namespace tornix
