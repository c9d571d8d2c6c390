/*
 * Composes a report on a worker, shows its pages as they arrive, and prints or saves it once
 * complete. The constructor starts the layout; each page returns as a worker value, llegaPagina
 * appends it to doc_, and pinta draws the current one from there. Tasks get copies of the
 * template, the source pointer and ahora_, so they read no member of the dialog. Salida starts an
 * output only after a complete layout and while the worker is idle. MuestraReporte and
 * MuestraTabla open the dialog after fixing the source's variables, which must precede the
 * constructor because the worker reads the source from then on.
 */
#include "VistaPrevia.h"

#include "reports/Maquetador.h"
#include "reports/PlantillasIncluidas.h"
#include "terminales/TrabajoTerminales.h"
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
// The factors offered in the combo. The constructor selects index 2, which is 1.0 and matches the
// initial zoom_, so reordering the entries means changing that index too.
const qreal kZooms[] = {0.5, 0.75, 1.0, 1.5, 2.0};
// The worker's values: a page of the layout.
constexpr int kPagina = 1;
}  // namespace

// dibujante_ is built from *doc_ and fotos_, so both must stay declared before it in the class:
// members are initialised in declaration order, whatever the order written here.
TfrmVistaPrevia::TfrmVistaPrevia(Hechura plantilla, std::shared_ptr<const FuenteDatos> fuente, QWidget* parent)
    : QDialog(parent),
      fuente_(std::move(fuente)),
      ahora_(QDateTime::currentDateTime()),
      doc_(std::make_shared<Documento>()),
      fotos_(new imagenes::FotosPorClave(this, nullptr, qint64(128) << 20)),
      dibujante_(*doc_, fotos_),
      trabajo_(std::make_unique<TrabajoTerminales>(QStringLiteral("Vista previa"))) {
  setObjectName(QStringLiteral("frmVistaPrevia"));
  setWindowTitle(QStringLiteral("Vista previa"));
  setModal(true);
  resize(900, 760);
  auto boton = [this](const char* nombre, const QString& texto, const QString& ayuda) {
    auto* b = new QPushButton(texto, this);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setToolTip(ayuda);
    // Push buttons inside a QDialog are auto-default unless told otherwise, and Enter in the page
    // box would then click one of them.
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
  // No page exists yet, so the box can hold only 1; llegaPagina and pinta widen the range as pages
  // are added.
  edPagina_->setRange(1, 1);
  lblPaginas_ = new QLabel(this);
  lblPaginas_->setObjectName(QStringLiteral("lblPaginas"));
  lblEstado_ = new QLabel(QStringLiteral("Componiendo el reporte..."), this);
  lblEstado_->setObjectName(QStringLiteral("lblEstado"));
  cbZoom_ = new QComboBox(this);
  cbZoom_->setObjectName(QStringLiteral("cbZoom"));
  for (qreal z : kZooms) cbZoom_->addItem(QStringLiteral("%1 %").arg(qRound(z * 100)), z);
  // Selected before the signal is connected below: cbZoomChange would otherwise reach pinta while
  // lblPagina_ does not exist yet.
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
  barra->addSpacing(16);
  barra->addWidget(lblEstado_);
  barra->addStretch();
  barra->addWidget(btnCerrar);

  lblPagina_ = new QLabel(this);
  lblPagina_->setObjectName(QStringLiteral("lblPagina"));
  lblPagina_->setAlignment(Qt::AlignCenter);
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("scrPagina"));
  scroll_->setWidget(lblPagina_);
  // The label fills the view when the page is smaller, which lets its centred alignment work; a
  // larger page brings scroll bars.
  scroll_->setWidgetResizable(true);
  scroll_->setBackgroundRole(QPalette::Dark);

  auto* v = new QVBoxLayout(this);
  v->addLayout(barra);
  v->addWidget(scroll_, 1);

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
  // A picture of the page arrived: the page is drawn again with it.
  connect(fotos_, &imagenes::FotosPorClave::Lista, this, [this] {
    // While the current page is not made, pinta would only repeat the waiting text, so the redraw
    // is skipped.
    if (pagina_ <= doc_->paginas.size()) pinta();
  });
  // Connected before the task starts, so that the first page already finds its receiver.
  connect(trabajo_.get(), &TrabajoTerminales::Dato, this, [this](int, int clave, const QVariant& v) {
    if (clave == kPagina) llegaPagina(v.value<PaginaCompuesta>());
  });
  // With doc_ still empty this shows the waiting text and leaves the navigation and output buttons
  // disabled.
  pinta();

  // The layout, page by page on the worker; each page comes back queued.
  trabajo_->Tarea(
      [plantilla = std::move(plantilla), fuente = fuente_, ahora = ahora_](PasoTerminal& p) {
        // Runs on the worker. A null template ends the task with false and no pages, so output
        // stays disabled.
        const std::shared_ptr<const Plantilla> hecha = plantilla(*fuente);
        return hecha && ComponePorPaginas(
                            hecha, *fuente,
                            [&p](PaginaCompuesta pagina) { p.Dato(kPagina, QVariant::fromValue(std::move(pagina))); },
                            [&p] { return p.Cancelado(); }, ahora);
      },
      this,
      [this](bool completo) {
        // Set before actualizaBotones, which reads it. After an incomplete layout the pages
        // already in doc_ can still be browsed, but not printed or saved.
        compuesto_ = completo;
        lblEstado_->clear();
        actualizaBotones();
      });
}

// The worker is ended here in the body, while every member still exists, instead of during member
// destruction. Closing therefore takes as long as the task needs to stop.
TfrmVistaPrevia::~TfrmVistaPrevia() {
  trabajo_.reset();  // stops the layout or the output in progress and waits for it
}

bool TfrmVistaPrevia::Trabajando() const { return trabajo_->Corriendo(); }

// Repaints only when the new page is the one shown. With pagina_ at 1, the first page gives hechas
// = 1 and is drawn; the second and third only widen the range and enable the forward buttons,
// without rendering page 1 again.
void TfrmVistaPrevia::llegaPagina(PaginaCompuesta p) {
  doc_->agrega(std::move(p));
  const int hechas = int(doc_->paginas.size());
  lblPaginas_->setText(QStringLiteral("de %1").arg(doc_->totalPaginas));
  lblEstado_->setText(QStringLiteral("Componiendo: %1 de %2 páginas").arg(hechas).arg(doc_->totalPaginas));
  if (hechas == pagina_) {
    pinta();  // the page shown was waited for
  } else {
    const QSignalBlocker b(edPagina_);
    edPagina_->setRange(1, hechas);
    actualizaBotones();
  }
}

// Clamps to the pages made so far: with 3 made, 0 becomes 1 and 9 becomes 3. The inner qMax keeps
// the upper bound at 1 when there are none, since qBound needs a minimum no greater than its
// maximum.
void TfrmVistaPrevia::muestraPagina(int pagina) {
  pagina_ = qBound(1, pagina, qMax(1, int(doc_->paginas.size())));
  pinta();
}

// Keeps the factor between 0.25 and 4.0. From 1.0, six clicks on the zoom-in button give about
// 3.81; the seventh would give 4.77 and is held at 4.0.
void TfrmVistaPrevia::estableceZoom(qreal zoom) {
  zoom_ = qBound<qreal>(0.25, zoom, 4.0);
  pinta();
}

void TfrmVistaPrevia::pinta() {
  // setRange and setValue can emit valueChanged, and edPaginaChange would then come back into
  // pinta through muestraPagina.
  const QSignalBlocker b(edPagina_);
  edPagina_->setRange(1, qMax(1, int(doc_->paginas.size())));
  edPagina_->setValue(pagina_);
  actualizaBotones();
  // pagina_ counts from 1 and the drawer's index from 0. As muestraPagina clamps, the waiting text
  // belongs to the time before the first page.
  if (pagina_ > doc_->paginas.size())
    lblPagina_->setText(QStringLiteral("Componiendo el reporte..."));
  else
    lblPagina_->setPixmap(QPixmap::fromImage(dibujante_.imagen(pagina_ - 1, zoom_)));
}

// The forward buttons follow the pages made, not the expected total: on page 3, with 3 of 10 made,
// they stay off until the fourth arrives.
void TfrmVistaPrevia::actualizaBotones() {
  const int hechas = int(doc_->paginas.size());
  btnPrimera_->setEnabled(pagina_ > 1);
  btnAnterior_->setEnabled(pagina_ > 1);
  btnSiguiente_->setEnabled(pagina_ < hechas);
  btnUltima_->setEnabled(pagina_ < hechas);
  // Nothing here watches the worker, so this method has to be called again whenever a task starts
  // or ends, as the constructor's end callback and Salida do.
  const bool salida = compuesto_ && !trabajo_->Corriendo();
  btnImprimir_->setEnabled(salida);
  btnGuardarPDF_->setEnabled(salida);
}

void TfrmVistaPrevia::btnPrimeraClick() { muestraPagina(1); }
void TfrmVistaPrevia::btnAnteriorClick() { muestraPagina(pagina_ - 1); }
void TfrmVistaPrevia::btnSiguienteClick() { muestraPagina(pagina_ + 1); }
// While the layout runs this is the last page made so far; with none, the 0 passed is clamped to
// 1.
void TfrmVistaPrevia::btnUltimaClick() { muestraPagina(int(doc_->paginas.size())); }
void TfrmVistaPrevia::btnAcercarClick() { estableceZoom(zoom_ * 1.25); }
void TfrmVistaPrevia::btnAlejarClick() { estableceZoom(zoom_ / 1.25); }
void TfrmVistaPrevia::cbZoomChange(int indice) {
  // The combo reports -1 when nothing is selected, and there is no factor to read then.
  if (indice >= 0) estableceZoom(cbZoom_->itemData(indice).toReal());
}
void TfrmVistaPrevia::edPaginaChange(int pagina) { muestraPagina(pagina); }

// Shared by guardaPdf and imprimeEn. The return value says only whether the task started; the
// result of the output arrives later in the end callback, which shows the error if there is one.
bool TfrmVistaPrevia::Salida(const QString& texto, Destino f) {
  if (!compuesto_ || trabajo_->Corriendo()) return false;
  lblEstado_->setText(texto);
  // The template comes from doc_, where the composed pages left it, and ahora_ is the layout's own
  // moment, so the output repeats what the preview shows.
  const bool iniciada = trabajo_->Tarea(
      [plantilla = doc_->plantilla, fuente = fuente_, ahora = ahora_, f = std::move(f)](PasoTerminal& p) {
        return f(
            plantilla, *fuente, [&p] { return p.Cancelado(); }, ahora);
      },
      this,
      [this](const Resultado<>& r) {
        lblEstado_->clear();
        actualizaBotones();
        if (!r) mensajes::Error(this, {}, r.error());
      });
  // Called after Tarea, so that Corriendo already reports the new task and the output buttons go
  // off.
  actualizaBotones();
  return iniciada;
}

bool TfrmVistaPrevia::guardaPdf(const QString& archivo) {
  return Salida(
      QStringLiteral("Guardando PDF..."),
      [archivo](std::shared_ptr<const Plantilla> p, const FuenteDatos& f, const std::function<bool()>& cancelado,
                const QDateTime& ahora) { return GeneraPdf(std::move(p), f, archivo, cancelado, ahora); });
}

bool TfrmVistaPrevia::imprimeEn(std::shared_ptr<QPrinter> impresora) {
  // Both ends are read before the printer is moved into the lambda. A chosen range of 2 to 4 gives
  // desde = 2 and hasta = 4; with no range they are 1 and 0, where 0 sets no last page.
  const int desde = impresora->printRange() == QPrinter::PageRange ? impresora->fromPage() : 1;
  const int hasta = impresora->printRange() == QPrinter::PageRange ? impresora->toPage() : 0;
  return Salida(QStringLiteral("Imprimiendo..."), [impresora = std::move(impresora), desde, hasta](
                                                      std::shared_ptr<const Plantilla> p, const FuenteDatos& f,
                                                      const std::function<bool()>& cancelado, const QDateTime& ahora) {
    return Imprime(std::move(p), f, *impresora, desde, hasta, cancelado, ahora);
  });
}

void TfrmVistaPrevia::btnImprimirClick() {
  // Shared because the printing goes on after this method returns: the task's copy keeps the
  // printer alive, while the dialog needs it only until exec ends.
  auto impresora = std::make_shared<QPrinter>(QPrinter::HighResolution);
  QPrintDialog dlg(impresora.get(), this);
  dlg.setWindowTitle(QStringLiteral("Imprimir"));
  dlg.setMinMax(1, qMax(1, int(doc_->paginas.size())));
  if (dlg.exec() != QDialog::Accepted) return;
  imprimeEn(std::move(impresora));
}

void TfrmVistaPrevia::btnGuardarPDFClick() {
  QString archivo = QFileDialog::getSaveFileName(this, QStringLiteral("Guardar como PDF"), QString(),
                                                 QStringLiteral("Documento PDF (*.pdf)"));
  if (archivo.isEmpty()) return;
  // The comparison ignores case: "informe.PDF" stays as it is, and "informe.txt" becomes
  // "informe.txt.pdf".
  if (!archivo.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) archivo += QStringLiteral(".pdf");
  guardaPdf(archivo);
}

void MuestraReporte(QWidget* padre, const QByteArray& guardada, const QString& incluida,
                    std::shared_ptr<FuenteDatos> fuente) {
  const Eleccion e = EligePlantilla(guardada, incluida);
  // The notice does not depend on a template having been found, so it is shown even when the next
  // line gives up.
  if (!e.aviso.isEmpty()) mensajes::Informacion(padre, {}, e.aviso);
  if (!e.plantilla || !fuente) return;
  fuente->fijaVariables();
  // The template is already chosen, so the function ignores the rows and returns it.
  TfrmVistaPrevia v([p = e.plantilla](const FuenteDatos&) { return p; }, std::move(fuente), padre);
  v.exec();
}

void MuestraTabla(QWidget* padre, std::shared_ptr<FuenteDatos> fuente, const OpcionesTabla& opciones) {
  if (!fuente) return;
  fuente->fijaVariables();
  // The template depends on the source, so it is built on the worker; opciones is captured by copy
  // for that.
  TfrmVistaPrevia v([opciones](const FuenteDatos& f) { return PlantillaTabla(f, opciones); }, std::move(fuente), padre);
  v.exec();
}

}  // namespace tornix::reportes
