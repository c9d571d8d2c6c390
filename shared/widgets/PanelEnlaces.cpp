/*
 * Fills a plain widget with a pin and a column of link buttons, and folds it. There is no panel
 * class: the open state lives in a dynamic property of the widget, which the pin's click reads,
 * reverses and hands to PliegaPanelEnlaces.
 */
#include "PanelEnlaces.h"

#include <QApplication>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace tornix {

namespace {
const char* const kAbierto = "tornixPanelAbierto";
}

void CreaPanelEnlaces(QWidget* panel, std::span<const EnlacePanel> enlaces,
                      const std::function<bool(const EnlacePanel&)>& disponible,
                      const std::function<void(const EnlacePanel&)>& abre, int ancho) {
  auto* v = new QVBoxLayout(panel);
  v->setContentsMargins(4, 4, 4, 4);
  panel->setProperty(kAbierto, true);
  auto* pin = new QToolButton(panel);
  pin->setObjectName(QStringLiteral("imgPin"));
  pin->setIcon(QApplication::style()->standardIcon(QStyle::SP_ArrowLeft));
  pin->setAutoRaise(true);
  QObject::connect(pin, &QToolButton::clicked, panel,
                   [panel, ancho] { PliegaPanelEnlaces(panel, !PanelEnlacesAbierto(panel), ancho); });
  v->addWidget(pin, 0, Qt::AlignRight);
  for (const EnlacePanel& e : enlaces) {
    auto* b = new QPushButton(QString::fromUtf8(e.caption), panel);
    b->setObjectName(QString::fromUtf8(e.nombre));
    b->setFlat(true);
    b->setStyleSheet(
        QStringLiteral("QPushButton { text-align: left; color: palette(link); } "
                       "QPushButton:disabled { color: palette(mid); }"));
    b->setCursor(Qt::PointingHandCursor);
    // Asked once, while the panel is built; a later change in the answer does not reach the
    // button.
    b->setEnabled(disponible(e));
    // The callback and the entry are copied, but the entry's texts are bare pointers, so they must
    // live as long as the button can be clicked.
    QObject::connect(b, &QPushButton::clicked, panel, [abre, e] { abre(e); });
    v->addWidget(b);
  }
  v->addStretch(1);
}

bool PanelEnlacesAbierto(const QWidget* panel) { return panel->property(kAbierto).toBool(); }

void PliegaPanelEnlaces(QWidget* panel, bool abierto, int ancho) {
  panel->setProperty(kAbierto, abierto);
  panel->setFixedWidth(abierto ? ancho : 30);
  if (auto* pin = panel->findChild<QToolButton*>(QStringLiteral("imgPin")))
    pin->setIcon(QApplication::style()->standardIcon(abierto ? QStyle::SP_ArrowLeft : QStyle::SP_ArrowRight));
  // The pin is a QToolButton and so not in this list: it stays visible to unfold the panel.
  for (QPushButton* b : panel->findChildren<QPushButton*>()) b->setVisible(abierto);
}

}  // namespace tornix
