/*
 * Moves a tab widget's tabs to one of its four sides and remembers the choice under the caller's
 * key. The menu's actions apply and store a position in one click; to restore it, pass the result
 * of LeeTabPosition to PosicionTabs.
 */
#include "Pestanas.h"

#include "shared/Instalacion.h"

#include <QMenu>
#include <QSettings>
#include <QTabWidget>

namespace tornix {

void PosicionTabs(QTabWidget* tabs, const QString& posicion) {
  // The words are matched exactly, capitals included; other text leaves the tabs where they are.
  if (posicion == QLatin1String("Top"))
    tabs->setTabPosition(QTabWidget::North);
  else if (posicion == QLatin1String("Bottom"))
    tabs->setTabPosition(QTabWidget::South);
  else if (posicion == QLatin1String("Left"))
    tabs->setTabPosition(QTabWidget::West);
  else if (posicion == QLatin1String("Right"))
    tabs->setTabPosition(QTabWidget::East);
}

void RegTabPosition(const QString& claveRegistro, const QString& posicion) {
  auto reg = registro(claveRegistro);
  reg->setValue(QStringLiteral("Tab"), posicion);
  reg->sync();
}

QString LeeTabPosition(const QString& claveRegistro) {
  const QString tab = registro(claveRegistro)->value(QStringLiteral("Tab")).toString().trimmed();
  return tab.isEmpty() ? QStringLiteral("Top") : tab;
}

QMenu* MenuPestanas(QMenu* padre, QTabWidget* tabs, const QString& claveRegistro) {
  QMenu* m = padre->addMenu(QStringLiteral("Pestañas"));
  m->setObjectName(QStringLiteral("mnuPestanas"));
  const std::pair<const char*, const char*> posiciones[] = {
      {"Arriba", "Top"}, {"Abajo", "Bottom"}, {"Derecha", "Right"}, {"Izquierda", "Left"}};
  for (const auto& [caption, posicion] : posiciones) {
    const QString p = QString::fromLatin1(posicion);
    QAction* a = m->addAction(QString::fromUtf8(caption));
    a->setObjectName(QStringLiteral("mnuTab") + QString::fromUtf8(caption));
    // With tabs as the context, Qt drops the connection when the tab widget is destroyed, so the
    // captured pointer is not used after that. The English word is what gets stored: "Abajo"
    // writes "Bottom".
    QObject::connect(a, &QAction::triggered, tabs, [tabs, p, claveRegistro] {
      PosicionTabs(tabs, p);
      RegTabPosition(claveRegistro, p);
    });
  }
  return m;
}

}  // namespace tornix
