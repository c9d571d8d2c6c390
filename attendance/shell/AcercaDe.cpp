/*
 * Builds the about dialog entirely in code and handles its few inputs. The constructor lays out
 * the picture, the texts and the button, and creates two credit lines that stay hidden until F10
 * fires Action1. A QLabel has no clicked signal, so the web label's clicks arrive through the
 * dialog's event filter, which passes them to Label3Click. Closing the dialog also deletes it, so
 * it has to be created with new and its pointer dropped after the close.
 */
#include "AcercaDe.h"

#include "attendance/context/Contexto.h"

#include <QAction>
#include <QDesktopServices>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

namespace tornix::db25 {

// Held without a scheme: the label shows it as it stands and Label3Click puts the scheme in front.
const QString TfrmAcercaDe::kWeb = QStringLiteral("www.tornix.com.mx");

namespace {
// The program's picture: a clock face.
QPixmap dibujo() {
  QPixmap p(96, 96);
  // A new pixmap's contents are undefined, so this fill must come before any painting. Transparent
  // corners let the dialog's white show around the circle.
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(QPen(QColor(0x1f, 0x4e, 0x79), 6));
  g.setBrush(QColor(0xe8, 0xf1, 0xfa));
  // The 6-wide pen straddles the edge, so the outline spans 3 to 93 and fits the 96-pixel picture.
  g.drawEllipse(QRectF(6, 6, 84, 84));
  g.drawLine(QPointF(48, 48), QPointF(48, 22));
  g.drawLine(QPointF(48, 48), QPointF(68, 58));
  return p;
}
}  // namespace

TfrmAcercaDe::TfrmAcercaDe(const QString& razonSocial, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowContextHelpButtonHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("frmAcercaDe"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Acerca de Tornix"));
  setAutoFillBackground(true);
  QPalette blanco = palette();
  blanco.setColor(QPalette::Window, Qt::white);
  setPalette(blanco);

  auto* panel = new QWidget;
  panel->setObjectName(QStringLiteral("Panel1"));
  auto* lp = new QHBoxLayout(panel);
  imgProducto = new QLabel;
  imgProducto->setObjectName(QStringLiteral("imgProducto"));
  imgProducto->setPixmap(dibujo());
  imgProducto->setAlignment(Qt::AlignTop);
  lp->addWidget(imgProducto);
  auto* textos = new QVBoxLayout;
  auto* producto = new QHBoxLayout;
  producto->addWidget(new QLabel(QStringLiteral("Nombre del Producto:")));
  auto* nombre = new QLabel(QStringLiteral("Tornix"));
  // Taken from the label's own font so that only the weight changes; the company field below
  // reuses it.
  QFont negrita = nombre->font();
  negrita.setBold(true);
  nombre->setFont(negrita);
  producto->addWidget(nombre);
  producto->addStretch();
  textos->addLayout(producto);
  lblVersion = new QLabel(QStringLiteral("Versión ") + kVersionPrograma);
  lblVersion->setObjectName(QStringLiteral("lblVersion"));
  textos->addWidget(lblVersion);
  textos->addSpacing(8);
  textos->addWidget(new QLabel(QStringLiteral("Se autoriza el uso de éste producto a:")));
  edEmpresa = new QLineEdit(razonSocial);
  edEmpresa->setObjectName(QStringLiteral("edEmpresa"));
  // Read-only rather than disabled, so the name can still be selected and copied.
  edEmpresa->setReadOnly(true);
  edEmpresa->setFrame(false);
  edEmpresa->setFont(negrita);
  textos->addWidget(edEmpresa);
  textos->addSpacing(8);
  Label3 = new QLabel(kWeb);
  Label3->setStyleSheet(QStringLiteral("color: #1f4e79; text-decoration: underline;"));
  Label3->setObjectName(QStringLiteral("Label3"));
  Label3->setCursor(Qt::PointingHandCursor);
  Label3->installEventFilter(this);
  textos->addWidget(Label3);
  lblCredito1 = new QLabel(QStringLiteral("Diseño y desarrollo: equipo de Tornix"));
  lblCredito1->setObjectName(QStringLiteral("lblCredito1"));
  // An explicit hide survives the showing of the parent, so the line stays out of sight until
  // Action1Execute.
  lblCredito1->hide();
  lblCredito2 = new QLabel(QStringLiteral("Pruebas y documentación: equipo de Tornix"));
  lblCredito2->setObjectName(QStringLiteral("lblCredito2"));
  lblCredito2->hide();
  textos->addWidget(lblCredito1);
  textos->addWidget(lblCredito2);
  textos->addStretch();
  lp->addLayout(textos, 1);

  bbAceptar = new QPushButton(QStringLiteral("Aceptar"));
  bbAceptar->setObjectName(QStringLiteral("bbAceptar"));
  connect(bbAceptar, &QPushButton::clicked, this, &TfrmAcercaDe::bbAceptarClick);
  auto* abajo = new QHBoxLayout;
  abajo->addStretch();
  abajo->addWidget(bbAceptar);

  auto* l = new QVBoxLayout(this);
  l->addWidget(panel, 1);
  l->addLayout(abajo);

  auto* Action1 = new QAction(this);
  Action1->setObjectName(QStringLiteral("Action1"));
  Action1->setShortcut(Qt::Key_F10);
  connect(Action1, &QAction::triggered, this, &TfrmAcercaDe::Action1Execute);
  // The shortcut works only once the action belongs to a widget; being a child of the dialog is
  // not enough.
  addAction(Action1);

  setFixedSize(420, 250);
  // Needs the fixed size set just above, since rect() supplies the half-size. On a free area of
  // 1920 x 1040 at the origin, (959, 519) less (209, 124) puts the corner at (750, 395).
  if (const QScreen* pantalla = screen()) move(pantalla->availableGeometry().center() - rect().center());
}

bool TfrmAcercaDe::eventFilter(QObject* o, QEvent* e) {
  if (o == Label3 && e->type() == QEvent::MouseButtonRelease) {
    Label3Click();
    return true;
  }
  return QDialog::eventFilter(o, e);
}

void TfrmAcercaDe::Label3Click() {
  // The offscreen platform has no desktop on which to open a browser, so the click does nothing
  // there.
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) return;
  QDesktopServices::openUrl(QUrl(QStringLiteral("http://") + kWeb));
}

void TfrmAcercaDe::Action1Execute() {
  lblCredito1->show();
  lblCredito2->show();
}

// With WA_DeleteOnClose the deletion is deferred to the event loop, so this slot still returns
// into a live object.
void TfrmAcercaDe::bbAceptarClick() { close(); }

}  // namespace tornix::db25
