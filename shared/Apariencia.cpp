/*
 * Builds the menus "Archivo", "Apariencia" and "Ayuda" and keeps the chosen tab side between runs.
 * A click on a tab entry moves the tabs at once and stores the side under "Tab"; CargaApariencia
 * reads that value back and applies it through the same PosicionTabs. Both ends must therefore use
 * the same registry key and the same four English words.
 */
#include "Apariencia.h"

#include "Instalacion.h"
#include "SelectSkins.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>

namespace tornix {

void PosicionTabs(QTabWidget* tabs, const QString& posicion) {
  if (!tabs) return;
  // A word other than these four, compared with case, leaves the tabs where they are.
  if (posicion == QLatin1String("Top"))
    tabs->setTabPosition(QTabWidget::North);
  else if (posicion == QLatin1String("Bottom"))
    tabs->setTabPosition(QTabWidget::South);
  else if (posicion == QLatin1String("Left"))
    tabs->setTabPosition(QTabWidget::West);
  else if (posicion == QLatin1String("Right"))
    tabs->setTabPosition(QTabWidget::East);
}

void RegTabPosition(const QString& posicion, const QString& claveRegistro) {
  auto reg = registro(claveRegistro);
  reg->setValue(QStringLiteral("Tab"), posicion);
  reg->sync();
}

void CargaApariencia(GestorSkins& skins, QTabWidget* tabs, const QString& skinPorOmision,
                     const QString& claveRegistro) {
  // When the skin is not loaded, the stored tab side is not applied either.
  if (!CargaSkin(skins, claveRegistro, skinPorOmision)) return;
  const QString tab = registro(claveRegistro)->value(QStringLiteral("Tab")).toString().trimmed();
  // A missing or blank value counts as "Top".
  PosicionTabs(tabs, tab.isEmpty() ? QStringLiteral("Top") : tab);
}

QMenu* MenuApariencia(QMenuBar* barra, QWidget* ventana, GestorSkins* skins, QTabWidget* tabs, bool skinModal,
                      const QString& claveRegistro) {
  QMenu* menu = barra->addMenu(QStringLiteral("Apariencia"));
  menu->setObjectName(QStringLiteral("mnuApariencia"));
  QAction* skin = menu->addAction(QStringLiteral("Skin"));
  skin->setObjectName(QStringLiteral("mnuSkin"));
  // Captures by value: the handler runs long after this function has returned, so it needs its own
  // copy of the key.
  QObject::connect(skin, &QAction::triggered, ventana, [=] {
    auto* d = new TfrmSelectSkins(skins, claveRegistro, ventana);  // frees itself when closed
    if (skinModal)
      d->exec();
    else
      d->show();
  });
  // A window without tabs gets the menu with "Skin" alone.
  if (!tabs) return menu;
  QMenu* pestanas = menu->addMenu(QStringLiteral("Pestañas"));
  pestanas->setObjectName(QStringLiteral("mnuPestanas"));
  const std::pair<const char*, const char*> posiciones[] = {
      {"Arriba", "Top"}, {"Abajo", "Bottom"}, {"Derecha", "Right"}, {"Izquierda", "Left"}};
  for (const auto& [caption, posicion] : posiciones) {
    const QString p = QString::fromLatin1(posicion);
    QAction* a = pestanas->addAction(QString::fromUtf8(caption));
    // Uses the Spanish caption, giving "mnuTabArriba", while the stored word is the English "Top".
    a->setObjectName(QStringLiteral("mnuTab") + QString::fromUtf8(caption));
    QObject::connect(a, &QAction::triggered, ventana, [=] {
      PosicionTabs(tabs, p);
      RegTabPosition(p, claveRegistro);
    });
  }
  return menu;
}

QMenu* MenuArchivo(QMenuBar* barra, QWidget* ventana, const std::function<void()>& estaciones) {
  QMenu* menu = barra->addMenu(QStringLiteral("Archivo"));
  menu->setObjectName(QStringLiteral("mnuArchivo"));
  QAction* a = menu->addAction(QStringLiteral("Estaciones"));
  a->setObjectName(QStringLiteral("mnuEstaciones"));
  QObject::connect(a, &QAction::triggered, ventana, estaciones);
  QAction* salir = menu->addAction(QStringLiteral("Salir"));
  salir->setObjectName(QStringLiteral("mnuSalir"));
  QObject::connect(salir, &QAction::triggered, ventana, &QWidget::close);
  return menu;
}

QMenu* MenuAyuda(QMenuBar* barra) {
  QMenu* menu = barra->addMenu(QStringLiteral("Ayuda"));
  menu->setObjectName(QStringLiteral("mnuAyuda"));
  // Neither entry is connected to anything here; the object names let other code find them.
  menu->addAction(QStringLiteral("Contenido"))->setObjectName(QStringLiteral("mnuContenido"));
  menu->addAction(QStringLiteral("Acerda de..."))->setObjectName(QStringLiteral("mnuAcercaDe"));
  return menu;
}

}  // namespace tornix
