/*
 * Composes a report or a plain table into a document and shows it in a modal window that pages,
 * zooms, prints and saves it. Page and zoom changes first bring the new value into range, then go
 * through pinta, which redraws the page and brings the controls into line. Screen, printer and PDF
 * all work from the same composed document, which the window shares ownership of, so nothing is
 * laid out again.
 */
#include "VistaPrevia.h"

#include "attendance/reports/engine/EscritorPdf.h"
#include "attendance/reports/engine/Maquetador.h"
#include "attendance/reports/engine/PlantillasIncluidas.h"
#include "shared/widgets/Mensajes.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tornix::reportes {

namespace {
// Entry 2 is 1.0, the initial zoom_; the constructor selects it by that index, so the two must
// change together.
const qreal kZooms[] = {0.5, 0.75, 1.0, 1.5, 2.0};
}

// The document must not be null: dibujante_ is built from *doc_. This relies on doc_ being
// declared before dibujante_, and the parameter is empty after the move, so the body uses doc_.
TfrmVistaPrevia::TfrmVistaPrevia(std::shared_ptr<const Documento> documento, QWidget* parent)
    : QDialog(parent), doc_(std::move(documento)), dibujante_(*doc_) {
  setObjectName(QStringLiteral("frmVistaPrevia"));
  setWindowTitle(QStringLiteral("Vista previa"));
  setModal(true);
  resize(900, 760);
  auto boton = [this](const char* nombre, const QString& texto, const QString& ayuda) {
    auto* b = new QPushButton(texto, this);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setToolTip(ayuda);
    // In a dialog, push buttons are auto-default; without this, Enter in the page box could press
    // one of them.
    b->setAutoDefault(false);
    return b;
  };
  btnImprimir_ = boton("btnImprimir", QStringLiteral("Imprimir"), QStringLiteral("Imprimir"));
  btnGuardarPDF_ = boton("btnGuardarPDF", QStringLiteral("Guardar PDF"), QStringLiteral("Guardar como PDF"));
  btnPrimera_ = boton("btnPrimera", QStringLiteral("|<"), QStringLiteral("Primera página"));
  btnAnterior_ = boton("btnAnterior", QStringLiteral("<"), QStringLiteral("Página anterior"));
  btnSiguiente_ = boton("btnSiguiente", QStringLiteral(">"), QStringLiteral("Página siguiente"));
  btnUltima_ = boton("btnUltima", QStringLiteral(">|"), QStringLiteral("Última página"));
  auto* btnAlejar = boton("btnAlejar", QStringLiteral("-"), QStringLiteral("Alejar"));
  auto* btnAcercar = boton("btnAcercar", QStringLiteral("+"), QStringLiteral("Acercar"));
  auto* btnCerrar = boton("btnCerrar", QStringLiteral("Cerrar"), QStringLiteral("Cerrar"));
  edPagina_ = new QSpinBox(this);
  edPagina_->setObjectName(QStringLiteral("edPagina"));
  // The lower bound of 1 keeps the range valid for a document without pages, whose label then
  // reads "de 0".
  edPagina_->setRange(1, qMax(1, int(doc_->paginas.size())));
  lblPaginas_ = new QLabel(QStringLiteral("de %1").arg(doc_->paginas.size()), this);
  lblPaginas_->setObjectName(QStringLiteral("lblPaginas"));
  cbZoom_ = new QComboBox(this);
  cbZoom_->setObjectName(QStringLiteral("cbZoom"));
  // The factor travels as item data and the text is only for show: 0.75 is listed as "75 %".
  for (qreal z : kZooms) cbZoom_->addItem(QStringLiteral("%1 %").arg(qRound(z * 100)), z);
  cbZoom_->setCurrentIndex(2);

  auto* barra = new QHBoxLayout;
  barra->addWidget(btnImprimir_);
  barra->addWidget(btnGuardarPDF_);
  barra->addSpacing(16);
  barra->addWidget(btnPrimera_);
  barra->addWidget(btnAnterior_);
  barra->addWidget(new QLabel(QStringLiteral("Página"), this));
  barra->addWidget(edPagina_);
  barra->addWidget(lblPaginas_);
  barra->addWidget(btnSiguiente_);
  barra->addWidget(btnUltima_);
  barra->addSpacing(16);
  barra->addWidget(btnAlejar);
  barra->addWidget(cbZoom_);
  barra->addWidget(btnAcercar);
  barra->addStretch();
  barra->addWidget(btnCerrar);

  lblPagina_ = new QLabel(this);
  lblPagina_->setObjectName(QStringLiteral("lblPagina"));
  lblPagina_->setAlignment(Qt::AlignCenter);
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("scrPagina"));
  scroll_->setWidget(lblPagina_);
  scroll_->setWidgetResizable(true);
  scroll_->setBackgroundRole(QPalette::Dark);

  auto* v = new QVBoxLayout(this);
  v->addLayout(barra);
  v->addWidget(scroll_, 1);

  // Signals are connected only once the controls have their initial values, so setting the range
  // and the zoom entry above does not trigger a redraw.
  connect(btnPrimera_, &QPushButton::clicked, this, &TfrmVistaPrevia::btnPrimeraClick);
  connect(btnAnterior_, &QPushButton::clicked, this, &TfrmVistaPrevia::btnAnteriorClick);
  connect(btnSiguiente_, &QPushButton::clicked, this, &TfrmVistaPrevia::btnSiguienteClick);
  connect(btnUltima_, &QPushButton::clicked, this, &TfrmVistaPrevia::btnUltimaClick);
  connect(btnAcercar, &QPushButton::clicked, this, &TfrmVistaPrevia::btnAcercarClick);
  connect(btnAlejar, &QPushButton::clicked, this, &TfrmVistaPrevia::btnAlejarClick);
  connect(cbZoom_, &QComboBox::currentIndexChanged, this, &TfrmVistaPrevia::cbZoomChange);
  connect(edPagina_, &QSpinBox::valueChanged, this, &TfrmVistaPrevia::edPaginaChange);
  connect(btnImprimir_, &QPushButton::clicked, this, &TfrmVistaPrevia::btnImprimirClick);
  connect(btnGuardarPDF_, &QPushButton::clicked, this, &TfrmVistaPrevia::btnGuardarPDFClick);
  connect(btnCerrar, &QPushButton::clicked, this, &QDialog::accept);
  // The first drawing needs the label, the page box and the navigation buttons to exist.
  pinta();
}

// Takes a 1-based page and clamps it, so callers may pass one too many or too few. An empty
// document stays at page 1.
void TfrmVistaPrevia::muestraPagina(int pagina) {
  pagina_ = qBound(1, pagina, qMax(1, int(doc_->paginas.size())));
  pinta();
}

// Keeps the zoom between 0.25 and 4. Six steps in from 1.0 reach about 3.81; the seventh would
// give 4.77 and stops at 4.
void TfrmVistaPrevia::estableceZoom(qreal zoom) {
  zoom_ = qBound<qreal>(0.25, zoom, 4.0);
  pinta();
}

// Brings the controls and the image into line with pagina_ and zoom_; whatever changes either must
// call it.
void TfrmVistaPrevia::pinta() {
  // Without the blocker, setValue would come back through edPaginaChange and draw the page a
  // second time.
  const QSignalBlocker b(edPagina_);
  edPagina_->setValue(pagina_);
  const int total = int(doc_->paginas.size());
  // With no pages, pagina_ is 1 and total 0, so all four navigation buttons end up disabled.
  btnPrimera_->setEnabled(pagina_ > 1);
  btnAnterior_->setEnabled(pagina_ > 1);
  btnSiguiente_->setEnabled(pagina_ < total);
  btnUltima_->setEnabled(pagina_ < total);
  // pagina_ counts from 1 and the drawing class from 0.
  lblPagina_->setPixmap(QPixmap::fromImage(dibujante_.imagen(pagina_ - 1, zoom_)));
}

void TfrmVistaPrevia::btnPrimeraClick() { muestraPagina(1); }
void TfrmVistaPrevia::btnAnteriorClick() { muestraPagina(pagina_ - 1); }
void TfrmVistaPrevia::btnSiguienteClick() { muestraPagina(pagina_ + 1); }
// An empty document passes 0 here, which muestraPagina raises to 1.
void TfrmVistaPrevia::btnUltimaClick() { muestraPagina(int(doc_->paginas.size())); }
void TfrmVistaPrevia::btnAcercarClick() { estableceZoom(zoom_ * 1.25); }
void TfrmVistaPrevia::btnAlejarClick() { estableceZoom(zoom_ / 1.25); }
void TfrmVistaPrevia::cbZoomChange(int indice) {
  // The combo box reports -1 when no entry is selected.
  if (indice >= 0) estableceZoom(cbZoom_->itemData(indice).toReal());
}
void TfrmVistaPrevia::edPaginaChange(int pagina) { muestraPagina(pagina); }

// A failure is shown to the user here, so the caller needs only the result.
bool TfrmVistaPrevia::guardaPdf(const QString& archivo) {
  if (const Resultado<> r = EscritorPdf::Escribe(*doc_, archivo); !r) {
    mensajes::Error(this, {}, r.error());
    return false;
  }
  return true;
}

// Only an explicit page range limits the job: 2 to 3 prints those two pages. Any other choice
// gives 1 and 0, where 0 means up to the last page.
bool TfrmVistaPrevia::imprimeEn(QPrinter& impresora) {
  const int desde = impresora.printRange() == QPrinter::PageRange ? impresora.fromPage() : 1;
  const int hasta = impresora.printRange() == QPrinter::PageRange ? impresora.toPage() : 0;
  if (const Resultado<> r = dibujante_.imprime(impresora, desde, hasta); !r) {
    mensajes::Error(this, {}, r.error());
    return false;
  }
  return true;
}

void TfrmVistaPrevia::btnImprimirClick() {
  QPrinter impresora(QPrinter::HighResolution);
  QPrintDialog dlg(&impresora, this);
  dlg.setWindowTitle(QStringLiteral("Imprimir"));
  // Limits the range the user can enter to the pages there are, with at least 1 so that it stays
  // valid.
  dlg.setMinMax(1, qMax(1, int(doc_->paginas.size())));
  if (dlg.exec() != QDialog::Accepted) return;
  // The dialog has written its choices into this same printer object, from which imprimeEn reads
  // the range.
  imprimeEn(impresora);
}

void TfrmVistaPrevia::btnGuardarPDFClick() {
  QString archivo = QFileDialog::getSaveFileName(this, QStringLiteral("Guardar como PDF"), QString(),
                                                 QStringLiteral("Documento PDF (*.pdf)"));
  if (archivo.isEmpty()) return;
  // "informe" becomes "informe.pdf", while "informe.PDF" is left alone.
  if (!archivo.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) archivo += QStringLiteral(".pdf");
  guardaPdf(archivo);
}

// Blocks until the preview is closed. The notice about the template choice comes before the
// window, and without a usable template nothing is opened.
void MuestraReporte(QWidget* padre, const QByteArray& guardada, const QString& incluida, const FuenteDatos& fuente) {
  const Eleccion e = EligePlantilla(guardada, incluida);
  if (!e.aviso.isEmpty()) mensajes::Informacion(padre, {}, e.aviso);
  if (!e.plantilla) return;
  auto doc = std::make_shared<Documento>(Maquetador(e.plantilla, fuente).compone());
  TfrmVistaPrevia v(doc, padre);
  v.exec();
}

// The template is derived from the source itself and the options, so there is no stored template
// to choose and no notice.
void MuestraTabla(QWidget* padre, const FuenteDatos& fuente, const OpcionesTabla& opciones) {
  auto doc = std::make_shared<Documento>(Maquetador(PlantillaTabla(fuente, opciones), fuente).compone());
  TfrmVistaPrevia v(doc, padre);
  v.exec();
}

}  // namespace tornix::reportes
