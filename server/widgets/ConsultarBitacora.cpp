/*
 * Shows the text log in a read-only box, one page at a time. Both buttons end in Lee, which hands
 * the file read to the worker and returns at once; AlLeer later receives the page and puts it in
 * the box. The offset desde_ links one read to the next: each page shown stores where it begins,
 * and the next older page is asked to end there. A failed read changes neither the text nor that
 * offset.
 */
#include "ConsultarBitacora.h"

#include "shared/Instalacion.h"
#include "shared/widgets/Mensajes.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tornix {

TfraConsultarBitacora* TfraConsultarBitacora::Instancia = nullptr;

TfraConsultarBitacora::TfraConsultarBitacora(QWidget* owner) : QFrame(owner) {
  Instancia = this;
  setObjectName(QStringLiteral("fraConsultarBitacora"));
  auto* raiz = new QVBoxLayout(this);
  auto* barra = new QHBoxLayout;
  btnRefresh = new QPushButton(QStringLiteral("Actualizar"), this);
  btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
  btnAnteriores = new QPushButton(QStringLiteral("Anteriores"), this);
  btnAnteriores->setObjectName(QStringLiteral("btnAnteriores"));
  btnAnteriores->setToolTip(QStringLiteral("Muestra las líneas anteriores de la bitácora"));
  btnAnteriores->setEnabled(false);
  barra->addWidget(btnRefresh);
  barra->addWidget(btnAnteriores);
  barra->addStretch();
  raiz->addLayout(barra);
  mmBitacora = new QPlainTextEdit(this);
  mmBitacora->setObjectName(QStringLiteral("mmBitacora"));
  mmBitacora->setReadOnly(true);
  mmBitacora->setLineWrapMode(QPlainTextEdit::NoWrap);
  mmBitacora->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  mmBitacora->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  raiz->addWidget(mmBitacora, 1);
  connect(btnRefresh, &QPushButton::clicked, this, &TfraConsultarBitacora::btnRefreshClick);
  connect(btnAnteriores, &QPushButton::clicked, this, &TfraConsultarBitacora::btnAnterioresClick);
  LeeBitacora();
}

TfraConsultarBitacora::~TfraConsultarBitacora() {
  // A frame created later has taken over Instancia, so an older one must not clear it.
  if (Instancia == this) Instancia = nullptr;
}

QString TfraConsultarBitacora::Archivo() const {
  const QString carpeta = aseguraCarpeta(QStringLiteral("Bitacora"));
  // An empty carpeta means the folder could not be had; the path is then built under the
  // installation folder, so there is still a full name to test and to report.
  return QDir(carpeta.isEmpty() ? rutaInstalacion(QStringLiteral("Bitacora")) : carpeta)
      .absoluteFilePath(QStringLiteral("Bitacora.txt"));
}

void TfraConsultarBitacora::LeeBitacora() { Lee(-1, false); }

void TfraConsultarBitacora::LeeAnteriores() {
  // Offset 0 means the top of the file is already shown, or that nothing has been read yet; either
  // way there is no older page.
  if (desde_ > 0) Lee(desde_, true);
}

void TfraConsultarBitacora::Lee(qint64 hasta, bool anterior) {
  // A request made during a read is dropped, not queued.
  if (Corriendo()) return;
  const QString archivo = Archivo();
  if (!QFile::exists(archivo)) {
    mensajes::Error(this, QStringLiteral("Tornix Server"), QStringLiteral("No se pudeo leer la bitacora: ") + archivo);
    return;
  }
  // The worker's function holds copies of the path and the offset and does not touch the frame;
  // widgets are changed only in AlLeer.
  const bool empezo = trabajo_.Tarea(
      [archivo, hasta](PasoTerminal&) { return server::LeePaginaBitacora(archivo, hasta); }, this,
      [this, anterior](const Resultado<server::PaginaBitacora>& r) { AlLeer(r, anterior); });
  // The buttons are turned off only for a read that did start, because AlLeer is what turns them
  // on again.
  if (!empezo) return;
  btnRefresh->setEnabled(false);
  btnAnteriores->setEnabled(false);
}

void TfraConsultarBitacora::AlLeer(const Resultado<server::PaginaBitacora>& r, bool anterior) {
  btnRefresh->setEnabled(true);
  if (!r) {
    // The text and desde_ are still those of the last good page, so the same older page can be
    // asked for again.
    btnAnteriores->setEnabled(desde_ > 0);
    mensajes::Error(this, QStringLiteral("Tornix Server"),
                    QStringLiteral("Error al leer la bitácora \r\r") + r.error());
    return;
  }
  QScrollBar* barra = mmBitacora->verticalScrollBar();
  if (anterior) {
    // The older lines go above; the lines in view stay in view.
    const int desdeAbajo = barra->maximum() - barra->value();
    mmBitacora->setPlainText(r->texto + mmBitacora->toPlainText());
    // The distance is kept from the bottom because text added above moves everything down. With a
    // maximum of 100 and a value of 30 the distance is 70; if the maximum grows to 250, the bar
    // goes to 180, on the same lines.
    barra->setValue(barra->maximum() - desdeAbajo);
  } else {
    mmBitacora->setPlainText(r->texto);
    barra->setValue(barra->maximum());
  }
  desde_ = r->desde;
  btnAnteriores->setEnabled(desde_ > 0);
}

void TfraConsultarBitacora::btnRefreshClick() { LeeBitacora(); }
void TfraConsultarBitacora::btnAnterioresClick() { LeeAnteriores(); }

}  // namespace tornix
