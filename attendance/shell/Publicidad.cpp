/*
 * Shows a local HTML page in a white dialog and lets the user turn it off for good. The
 * constructor builds the page view above a thin strip with the check box, then loads the page
 * through the same slot that F5 triggers. The choice passes through one registry value: closing
 * with the box ticked writes "No", and Deseada reads it back for whoever decides whether to open
 * the window.
 */
#include "Publicidad.h"

#include "shared/Instalacion.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace tornix::db25 {

namespace {
const QString kClave = QStringLiteral("Tornix");
const QString kValor = QStringLiteral("Publicidad");
}  // namespace

TfrmPublicidad::TfrmPublicidad(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmPublicidad"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Publicidad"));
  resize(608, 536);
  setAutoFillBackground(true);
  QPalette blanco = palette();
  blanco.setColor(QPalette::Window, Qt::white);
  setPalette(blanco);

  WebBrowser = new QTextBrowser;
  WebBrowser->setObjectName(QStringLiteral("WebBrowser"));
  WebBrowser->setOpenExternalLinks(true);
  WebBrowser->setFrameShape(QFrame::NoFrame);
  auto* abajo = new QWidget;
  abajo->setObjectName(QStringLiteral("pnlInferior"));
  abajo->setFixedHeight(24);
  auto* la = new QHBoxLayout(abajo);
  la->setContentsMargins(6, 0, 6, 0);
  cbNoMostrar = new QCheckBox(QStringLiteral("No volver a mostrar esta ventana"));
  cbNoMostrar->setObjectName(QStringLiteral("cbNoMostrar"));
  la->addWidget(cbNoMostrar);
  la->addStretch();
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  l->addWidget(WebBrowser, 1);
  l->addWidget(abajo);

  auto* Action = new QAction(this);
  Action->setObjectName(QStringLiteral("Action"));
  Action->setShortcut(Qt::Key_F5);
  connect(Action, &QAction::triggered, this, &TfrmPublicidad::ActionExecute);
  addAction(Action);

  ActionExecute();
  // Centres on the area left free by taskbars. With a free area of 1920x1040 at the origin, (959,
  // 519) minus (303, 267) puts the corner at (656, 252).
  if (const QScreen* pantalla = screen()) move(pantalla->availableGeometry().center() - rect().center());
}

// A value never written reads as an empty text, so the window is wanted by default. The comparison
// is case-sensitive: "no" would still show it.
bool TfrmPublicidad::Deseada() { return registro(kClave)->value(kValor).toString() != QLatin1String("No"); }

void TfrmPublicidad::ActionExecute() {
  const QString pagina = rutaInstalacion(QStringLiteral("Tornix.html"));
  if (!QFileInfo::exists(pagina)) {
    WebBrowser->setHtml(
        QStringLiteral("<h3>No se puede mostrar la página</h3><p>No se encontró %1</p>").arg(pagina.toHtmlEscaped()));
    return;
  }
  const QUrl url = QUrl::fromLocalFile(pagina);
  // Setting the source already shown would not read the file again, so F5 on the same page goes
  // through reload().
  if (WebBrowser->source() == url) {
    WebBrowser->reload();
  } else {
    WebBrowser->setSource(url);
  }
}

void TfrmPublicidad::closeEvent(QCloseEvent* e) {
  // An unticked box writes nothing, so a "No" stored earlier stays.
  if (cbNoMostrar->isChecked()) {
    auto reg = registro(kClave);
    reg->setValue(kValor, QStringLiteral("No"));
    reg->sync();
  }
  QDialog::closeEvent(e);
}

}  // namespace tornix::db25
