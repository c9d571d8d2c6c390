/*
 * Lets the user edit a report template as text, with clickable field and variable names beside it
 * and a live preview of the result. An edit restarts a short timer; when it fires, the text is
 * parsed on the window's thread and, if valid, composed into pages on a worker. The finished
 * document comes back to the window, which keeps it and draws the chosen page from it. A version
 * counter and a pending flag make sure that only the layout of the latest text is shown. The
 * source is read from the worker, so it must outlive the dialog.
 */
#include "DisenadorReporte.h"

#include "reports/Dibujante.h"
#include "reports/Maquetador.h"
#include "reports/PlantillasIncluidas.h"
#include "terminales/TrabajoTerminales.h"
#include "shared/widgets/Mensajes.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

namespace tornix::reportes {

namespace {

// The preview composes only the first rows of a long source.
constexpr int kFilasVistaPrevia = 300;

// The first rows of a source, its variables answered at once.
class FuenteLimitada : public FuenteDatos {
 public:
  // A source of 20000 rows is cut to 300, while one of 4 keeps its 4. Variables are fixed here, in
  // the thread that builds the object, so the layout does not have to ask the caller's source for
  // them later.
  FuenteLimitada(const FuenteDatos& f, int maximo) : f_(f), n_(qMin(f.filas(), maximo)) {
    estableceVariables(f.variables(), [&f](const QString& n) { return f.variable(n); });
    fijaVariables();
  }
  QStringList campos() const override { return f_.campos(); }
  int filas() const override { return n_; }
  QVariant valor(int fila, int campo) const override { return f_.valor(fila, campo); }

 private:
  // Only a reference: sharing this object with the worker keeps the wrapper alive, not the
  // caller's source behind it.
  const FuenteDatos& f_;
  int n_;
};

}  // namespace

TfrmDisenadorReporte::TfrmDisenadorReporte(const QByteArray& texto, const FuenteDatos& fuente, QWidget* parent)
    : QDialog(parent),
      muestraFuente_(std::make_shared<FuenteLimitada>(fuente, kFilasVistaPrevia)),
      fotos_(new imagenes::FotosPorClave(this, nullptr, qint64(128) << 20)),
      trabajo_(std::make_unique<TrabajoTerminales>(QStringLiteral("Diseñador"))) {
  // A picture that finishes decoding causes the current page to be drawn again, now with it in
  // place.
  connect(fotos_, &imagenes::FotosPorClave::Lista, this, &TfrmDisenadorReporte::dibujaVistaPrevia);
  setObjectName(QStringLiteral("frmDisenadorReporte"));
  setWindowTitle(QStringLiteral("Diseñador de reportes"));
  setModal(true);
  resize(1200, 780);

  mmPlantilla_ = new QPlainTextEdit(this);
  mmPlantilla_->setObjectName(QStringLiteral("mmPlantilla"));
  mmPlantilla_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  mmPlantilla_->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Filled before textChanged is connected, so loading the text does not start the timer; the
  // constructor's last line makes the first preview.
  mmPlantilla_->setPlainText(QString::fromUtf8(texto));

  lbCampos_ = new QListWidget(this);
  lbCampos_->setObjectName(QStringLiteral("lbCampos"));
  lbCampos_->addItems(fuente.campos());
  lbVariables_ = new QListWidget(this);
  lbVariables_->setObjectName(QStringLiteral("lbVariables"));
  lbVariables_->addItems(fuente.variables());
  lbVariables_->addItems(
      {QStringLiteral("Page"), QStringLiteral("TotalPages"), QStringLiteral("Date"), QStringLiteral("Time")});

  auto* listas = new QWidget(this);
  auto* vl = new QVBoxLayout(listas);
  vl->setContentsMargins(0, 0, 0, 0);
  vl->addWidget(new QLabel(QStringLiteral("Campos"), listas));
  vl->addWidget(lbCampos_, 2);
  vl->addWidget(new QLabel(QStringLiteral("Variables"), listas));
  vl->addWidget(lbVariables_, 1);

  lblVistaPrevia_ = new QLabel(this);
  lblVistaPrevia_->setObjectName(QStringLiteral("lblVistaPrevia"));
  lblVistaPrevia_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  auto* scroll = new QScrollArea(this);
  scroll->setWidget(lblVistaPrevia_);
  scroll->setWidgetResizable(true);
  scroll->setBackgroundRole(QPalette::Dark);
  edPaginaPrevia_ = new QSpinBox(this);
  edPaginaPrevia_->setObjectName(QStringLiteral("edPaginaPrevia"));
  // Stays at the single page 1 until a composed document gives the real count.
  edPaginaPrevia_->setRange(1, 1);
  auto* previa = new QWidget(this);
  auto* vp = new QVBoxLayout(previa);
  vp->setContentsMargins(0, 0, 0, 0);
  auto* hp = new QHBoxLayout;
  hp->addWidget(new QLabel(QStringLiteral("Vista previa, página"), previa));
  hp->addWidget(edPaginaPrevia_);
  hp->addStretch();
  vp->addLayout(hp);
  vp->addWidget(scroll, 1);

  auto* split = new QSplitter(this);
  split->addWidget(listas);
  split->addWidget(mmPlantilla_);
  split->addWidget(previa);
  split->setStretchFactor(0, 0);
  split->setStretchFactor(1, 3);
  split->setStretchFactor(2, 2);

  lblEstado_ = new QLabel(this);
  lblEstado_->setObjectName(QStringLiteral("lblEstado"));
  auto* btnAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
  btnAceptar->setObjectName(QStringLiteral("btnAceptar"));
  // With auto-default off on both buttons, pressing Enter in the page box does not accept or
  // cancel the dialog.
  btnAceptar->setAutoDefault(false);
  auto* btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
  btnCancelar->setAutoDefault(false);
  auto* abajo = new QHBoxLayout;
  abajo->addWidget(lblEstado_, 1);
  abajo->addWidget(btnAceptar);
  abajo->addWidget(btnCancelar);

  auto* v = new QVBoxLayout(this);
  v->addWidget(split, 1);
  v->addLayout(abajo);

  tmrVistaPrevia_ = new QTimer(this);
  tmrVistaPrevia_->setObjectName(QStringLiteral("tmrVistaPrevia"));
  tmrVistaPrevia_->setSingleShot(true);
  // Each change restarts the single shot, so the preview is rebuilt 400 ms after the last
  // keystroke rather than on each one.
  tmrVistaPrevia_->setInterval(400);
  connect(tmrVistaPrevia_, &QTimer::timeout, this, &TfrmDisenadorReporte::actualizaVistaPrevia);
  connect(mmPlantilla_, &QPlainTextEdit::textChanged, tmrVistaPrevia_, qOverload<>(&QTimer::start));
  // Changing the page only redraws from the document already composed; nothing is parsed or laid
  // out again.
  connect(edPaginaPrevia_, &QSpinBox::valueChanged, this, &TfrmDisenadorReporte::dibujaVistaPrevia);
  connect(lbCampos_, &QListWidget::itemDoubleClicked, this, &TfrmDisenadorReporte::lbCamposDblClick);
  connect(lbVariables_, &QListWidget::itemDoubleClicked, this, &TfrmDisenadorReporte::lbCamposDblClick);
  connect(btnAceptar, &QPushButton::clicked, this, &TfrmDisenadorReporte::btnAceptarClick);
  connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
  // Comes last because it uses the editor, the status label and the worker, all of which must
  // exist by now.
  actualizaVistaPrevia();
}

TfrmDisenadorReporte::~TfrmDisenadorReporte() {
  trabajo_.reset();  // stops the layout in progress and waits for it: the rows are the caller's
}

bool TfrmDisenadorReporte::Componiendo() const { return trabajo_->Corriendo(); }

QByteArray TfrmDisenadorReporte::texto() const { return mmPlantilla_->toPlainText().toUtf8(); }

QString TfrmDisenadorReporte::estado() const { return lblEstado_->text(); }

bool TfrmDisenadorReporte::valida(ErrorPlantilla* error) {
  ErrorPlantilla e;
  const bool ok = Plantilla::lee(texto(), &e) != nullptr;
  if (!ok && e.linea > 0) {
    QTextCursor c(mmPlantilla_->document()->findBlockByNumber(e.linea - 1));
    c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, qMax(0, e.columna - 1));
    mmPlantilla_->setTextCursor(c);
  }
  if (error) *error = e;
  return ok;
}

void TfrmDisenadorReporte::actualizaVistaPrevia() {
  // Raised even when the text turns out to be faulty, so a layout begun for an earlier text no
  // longer matches when it arrives.
  const int version = ++version_;
  ErrorPlantilla e;
  auto p = Plantilla::lee(texto(), &e);
  if (!p) {
    // Only the count is reset: muestra_ is kept, so the last good page stays on screen beside the
    // error.
    paginas_ = 0;
    lblEstado_->setText(e.texto());
    if (trabajo_->Corriendo()) trabajo_->Cancela();  // its pages would not be shown
    return;
  }
  if (trabajo_->Corriendo()) {
    // The layout in progress is of an older text: stopped, then this one.
    pendiente_ = true;
    // Cancelling does not start the new layout. The stopped job still has to report to
    // llegaVistaPrevia, which sees pendiente_ and begins again with the text as it is then, so
    // several edits made meanwhile cost one restart.
    trabajo_->Cancela();
    return;
  }
  // The job owns its parsed template and shares the limited source, and it touches no widget.
  // Pages gather in a document of its own; the cancel check is passed to the layout, and an
  // incomplete run yields null instead of a partial document.
  trabajo_->Tarea(
      [p = std::move(p), fuente = muestraFuente_](PasoTerminal& paso) {
        auto d = std::make_shared<Documento>();
        const bool completo = ComponePorPaginas(
            p, *fuente, [&d](PaginaCompuesta pagina) { d->agrega(std::move(pagina)); },
            [&paso] { return paso.Cancelado(); });
        return completo ? d : nullptr;
      },
      this, [this, version](std::shared_ptr<Documento> d) { llegaVistaPrevia(version, std::move(d)); });
}

void TfrmDisenadorReporte::llegaVistaPrevia(int version, std::shared_ptr<Documento> d) {
  // The flag is cleared before the call, so that a further edit can set it again. The result in
  // hand belongs to an older text and is dropped.
  if (std::exchange(pendiente_, false)) {
    actualizaVistaPrevia();
    return;
  }
  if (!d || version != version_) return;  // stopped, or a text with a fault came after it
  // Other pictures, or the same ones under other numbers: those decoded go.
  if (!muestra_ || muestra_->imagenes != d->imagenes) fotos_->Limpia();
  // Replaced only after the picture lists were compared. The move empties d, so the page count
  // below is read from muestra_.
  muestra_ = std::make_unique<Documento>(std::move(*d));
  paginas_ = int(muestra_->paginas.size());
  // Shrinking the range can change the value, as when page 4 was shown and only 2 remain, and that
  // would draw the page an extra time. The range keeps at least page 1 even for an empty document.
  edPaginaPrevia_->blockSignals(true);
  edPaginaPrevia_->setRange(1, qMax(1, paginas_));
  edPaginaPrevia_->blockSignals(false);
  lblEstado_->setText(QStringLiteral("Plantilla válida; vista previa de %1 página(s)").arg(paginas_));
  dibujaVistaPrevia();
}

// Runs for a new document, a page change or a decoded picture, and does nothing until a first
// document exists. The box counts pages from 1, the document from 0.
void TfrmDisenadorReporte::dibujaVistaPrevia() {
  if (!muestra_) return;
  Dibujante dib(*muestra_, fotos_);
  lblVistaPrevia_->setPixmap(QPixmap::fromImage(dib.imagen(edPaginaPrevia_->value() - 1, 0.75)));
}

void TfrmDisenadorReporte::lbCamposDblClick(QListWidgetItem* item) {
  if (!item) return;
  const QString n = item->text();
  // A name that starts with a letter and holds only letters, digits and underscores goes in as
  // [Clave]. Any other, such as one with a space, is wrapped in quotes, each preceded by a
  // backslash that is part of the inserted text.
  const bool simple = !n.isEmpty() && n.front().isLetter() && std::all_of(n.begin(), n.end(), [](QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
  });
  mmPlantilla_->insertPlainText(simple ? QStringLiteral("[%1]").arg(n) : QStringLiteral("[\\\"%1\\\"]").arg(n));
  mmPlantilla_->setFocus();
}

void TfrmDisenadorReporte::btnAceptarClick() {
  ErrorPlantilla e;
  // Parsed afresh, since the status label may lag behind the last keystrokes. On a fault the
  // dialog stays open with the cursor at the error.
  if (!valida(&e)) {
    mensajes::Error(this, {}, QStringLiteral("La plantilla tiene un error. %1").arg(e.texto()));
    return;
  }
  accept();
}

// Opens the designer on the stored or the built-in template, as EligePlantilla decides, after
// showing its notice if there is one. Returns true only when the dialog is accepted and the
// question is answered yes; in every other case nueva is left untouched. On success it is written
// without a check, so it must not be null.
bool DisenaReporte(QWidget* padre, const QByteArray& guardada, const QString& incluida, const FuenteDatos& fuente,
                   QByteArray* nueva) {
  const Eleccion e = EligePlantilla(guardada, incluida);
  if (!e.aviso.isEmpty()) mensajes::Informacion(padre, {}, e.aviso);
  const QByteArray inicial = e.incluida ? TextoIncluido(incluida) : guardada;
  TfrmDisenadorReporte d(inicial, fuente, padre);
  if (d.exec() != QDialog::Accepted) return false;
  if (mensajes::Pregunta(padre, {}, QStringLiteral("¿Desea guardar los cambios?")) != mensajes::Si) return false;
  *nueva = d.texto();
  return true;
}

}  // namespace tornix::reportes
