/*
 * Applies the skin and tab position kept under a registry key, and fills a menu bar with the menus
 * that change them, close the window or open the help. The same claveRegistro must go to
 * CargaApariencia and MenuApariencia, since it ties the load and the menu handlers to one set of
 * values. The handlers run long after these functions return, so they hold copies of what they
 * need.
 */
#include "Apariencia.h"

#include "shared/Instalacion.h"
#include "Ayuda.h"
#include "Pestanas.h"
#include "SelectSkins.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>

namespace tornix {

void CargaApariencia(GestorSkins& skins, QTabWidget* tabs, const QString& skinPorOmision,
                     const QString& claveRegistro) {
  CargaSkin(skins, claveRegistro, skinPorOmision);
  if (tabs) PosicionTabs(tabs, LeeTabPosition(claveRegistro));
}

QMenu* MenuApariencia(QMenuBar* barra, QWidget* ventana, GestorSkins* skins, QTabWidget* tabs, bool skinModal,
                      const QString& claveRegistro) {
  QMenu* menu = barra->addMenu(QStringLiteral("Apariencia"));
  menu->setObjectName(QStringLiteral("mnuApariencia"));
  QAction* skin = menu->addAction(QStringLiteral("Skin"));
  skin->setObjectName(QStringLiteral("mnuSkin"));
  // The copy capture also copies the key's text, though it arrives by reference. With ventana as
  // context the connection ends with the window; skins is a bare pointer and must live as long.
  QObject::connect(skin, &QAction::triggered, ventana, [=] {
    auto* d = new TfrmSelectSkins(skins, claveRegistro, ventana);  // frees itself when closed
    if (skinModal)
      d->exec();
    else
      d->show();
  });
  if (!tabs) return menu;
  MenuPestanas(menu, tabs, claveRegistro);
  return menu;
}

QMenu* MenuArchivo(QMenuBar* barra, QWidget* ventana, const std::function<void()>& estaciones) {
  QMenu* menu = barra->addMenu(QStringLiteral("Archivo"));
  menu->setObjectName(QStringLiteral("mnuArchivo"));
  QAction* a = menu->addAction(QStringLiteral("Estaciones"));
  a->setObjectName(QStringLiteral("mnuEstaciones"));
  // The connection stores its own copy of the function. It must hold a callable, since an empty
  // std::function throws when called.
  QObject::connect(a, &QAction::triggered, ventana, estaciones);
  QAction* salir = menu->addAction(QStringLiteral("Salir"));
  salir->setObjectName(QStringLiteral("mnuSalir"));
  QObject::connect(salir, &QAction::triggered, ventana, &QWidget::close);
  return menu;
}

QMenu* MenuAyuda(QMenuBar* barra, QWidget* ventana, const QString& programa) {
  QMenu* menu = barra->addMenu(QStringLiteral("Ayuda"));
  menu->setObjectName(QStringLiteral("mnuAyuda"));
  QAction* contenido = menu->addAction(QStringLiteral("Contenido"));
  contenido->setObjectName(QStringLiteral("mnuContenido"));
  // The empty topic leads to the contents page.
  QObject::connect(contenido, &QAction::triggered, ventana, [ventana, programa] { ayuda::Abre(ventana, programa, {}); });
  menu->addAction(QStringLiteral("Acerda de..."))->setObjectName(QStringLiteral("mnuAcercaDe"));
  return menu;
}

}  // namespace tornix
