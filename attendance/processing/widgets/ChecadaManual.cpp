/*
 * Records attendance by hand for one employee, for a queried list of employees or from a punch
 * file, and also shifts a day's schedule and saves comments. Database work on days, punches and
 * comments runs as one task at a time on trabajo_, over a connection of its own, and its outcome
 * is handled back in the window. Day readings go through pedido_, which holds just the newest
 * request; one made while a task runs starts after it. enCurso_ tells the destructor when a task
 * has ended, and progreso_ carries a run's figures to the bar.
 */
#include "ChecadaManual.h"

#include "Avance.h"
#include "CabeceraEmpleado.h"
#include "HorarioDia.h"
#include "ListaConsulta.h"
#include "attendance/context/Avisos.h"
#include "attendance/catalogues/Empleado.h"
#include "attendance/catalogues/widgets/FrameCatalogo.h"
#include "attendance/catalogues/widgets/Seleccionar.h"
#include "attendance/processing/AsistenciaDelDia.h"
#include "attendance/shell/DerechoModificar.h"
#include "attendance/shell/Main.h"
#include "shared/widgets/Controles.h"
#include "shared/widgets/MenuResumen.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace tornix::db25 {

namespace {

// Menu entry whose modify right is checked before shifting a schedule, saving comments or
// importing a file.
const QString kMenuRegistroManual = QStringLiteral("mnuRegistroManualDeAsistencia");

// How long the window waits, as it closes, for the line or employee in
// progress before interrupting its statement.
constexpr std::chrono::milliseconds kEsperaAlCerrar{200};

}  // namespace

// Builds the three pages, connects them and finishes with Nuevo, which touches controls of every
// page and so must stay after all of them exist.
TfrmChecadaManual::TfrmChecadaManual(TMainForm& main, QWidget* parent)
    : QWidget(parent), main_(main) {
  setObjectName(QStringLiteral("frmChecadaManual"));
  auto* v = new QVBoxLayout(this);
  // The bar has to be in place first: spnlTop and btnSuprimir are used right below, and the
  // connections further down need btnNuevo, btnGuardar and btnAyuda.
  PonBarra(this, CreaBarraFrame(this));
  btnSuprimir->hide();
  v->addWidget(spnlTop);

  auto* cab = new QGridLayout;
  dtFecha = new QDateEdit(QDate::currentDate(), this);
  dtFecha->setObjectName(QStringLiteral("dtFecha"));
  dtFecha->setCalendarPopup(true);
  dtFecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  dtHora = new QTimeEdit(QTime::currentTime(), this);
  dtHora->setObjectName(QStringLiteral("dtHora"));
  dtHora->setDisplayFormat(QStringLiteral("HH:mm"));
  lblHora = new QLabel(QStringLiteral("Hora"), this);
  lblFecha = Etiqueta(this, "lblFecha", 160);
  cbGenerarAsistenciaDelDia = new QCheckBox(QStringLiteral("Generar la asistencia del día"), this);
  cbGenerarAsistenciaDelDia->setObjectName(QStringLiteral("cbGenerarAsistenciaDelDia"));
  lblTituloFecha = new QLabel(QStringLiteral("Fecha"), this);
  cab->addWidget(lblTituloFecha, 0, 0);
  cab->addWidget(dtFecha, 0, 1);
  cab->addWidget(lblHora, 0, 2);
  cab->addWidget(dtHora, 0, 3);
  cab->addWidget(lblFecha, 1, 0, 1, 4);
  cab->addWidget(cbGenerarAsistenciaDelDia, 2, 0, 1, 4);
  mmComentarios = new QPlainTextEdit(this);
  mmComentarios->setObjectName(QStringLiteral("mmComentarios"));
  mmComentarios->setMaximumHeight(70);
  btnLimpiarComentarios = new QPushButton(QStringLiteral("Limpiar"), this);
  btnLimpiarComentarios->setObjectName(QStringLiteral("btnLimpiarComentarios"));
  btnGuardarComentarios = new QPushButton(QStringLiteral("Guardar comentario"), this);
  btnGuardarComentarios->setObjectName(QStringLiteral("btnGuardarComentarios"));
  lblComentario = Etiqueta(this, "lblComentario", 160);
  cab->addWidget(new QLabel(QStringLiteral("Comentarios"), this), 0, 4);
  cab->addWidget(mmComentarios, 1, 4, 2, 1);
  auto* bc = new QVBoxLayout;
  bc->addWidget(btnLimpiarComentarios);
  bc->addWidget(btnGuardarComentarios);
  bc->addWidget(lblComentario);
  cab->addLayout(bc, 0, 5, 3, 1);
  cab->setColumnStretch(4, 1);
  v->addLayout(cab);

  sPageControl = new QTabWidget(this);
  sPageControl->setObjectName(QStringLiteral("sPageControl"));
  // Por Empleado
  tsEmpleado = new QWidget;
  tsEmpleado->setObjectName(QStringLiteral("tsEmpleado"));
  auto* ge = new QGridLayout(tsEmpleado);
  cabecera = new CabeceraEmpleado(main_.ctx(), QStringLiteral("Seleccionar Empleados F4"), std::nullopt, tsEmpleado);
  // These four members point at the header's own controls, so the rest of the window can use them
  // directly; cabecera remains the owner of their layout.
  edClaveEmpleado = cabecera->edClaveEmpleado;
  sbSeleccionaEmpleado = cabecera->sbSeleccionaEmpleado;
  lblClaveEmpleado = cabecera->lblClaveEmpleado;
  lblNombre = cabecera->lblNombre;
  // Enter in the key: the employee with the shown date's day.
  connect(cabecera, &CabeceraEmpleado::pedido, this, [this](int clave) { TraeEmpleado(clave); });
  lblTipoDia = Etiqueta(tsEmpleado, "lblTipoDia", 160);
  ge->addWidget(cabecera, 0, 0, 2, 4);
  ge->addWidget(lblTipoDia, 2, 0, 1, 4);
  horarioDia = new TfraHorarioDia({{"Entrada:", "Entrada a Comer:", "Salida de Comer:", "Salida:"},
                                   160,
                                   true,
                                   "ddd dd 'de' MMM  hh:mm",
                                   1,
                                   [](const DiaTarjeta& d) { return d.Salida.date().year() <= 1909; }},
                                  tsEmpleado);
  ge->addWidget(horarioDia, 3, 0, 1, 4);
  imgFoto = new QLabel(tsEmpleado);
  imgFoto->setObjectName(QStringLiteral("imgFoto"));
  imgFoto->setFixedSize(120, 140);
  imgFoto->setFrameShape(QFrame::Box);
  imgFoto->setAlignment(Qt::AlignCenter);
  ge->addWidget(imgFoto, 0, 4, 4, 1);
  auto* gbRecorrer = new QGroupBox(QStringLiteral("Recorrer horario"), tsEmpleado);
  auto* hr = new QHBoxLayout(gbRecorrer);
  seHoras = new QSpinBox(gbRecorrer);
  seHoras->setObjectName(QStringLiteral("seHoras"));
  seHoras->setRange(-8, 8);
  seMinutos = new QSpinBox(gbRecorrer);
  seMinutos->setObjectName(QStringLiteral("seMinutos"));
  seMinutos->setRange(-60, 60);
  btnAplicar = new QPushButton(QStringLiteral("Aplicar"), gbRecorrer);
  btnAplicar->setObjectName(QStringLiteral("btnAplicar"));
  hr->addWidget(new QLabel(QStringLiteral("Horas"), gbRecorrer));
  hr->addWidget(seHoras);
  hr->addWidget(new QLabel(QStringLiteral("Minutos"), gbRecorrer));
  hr->addWidget(seMinutos);
  hr->addWidget(btnAplicar);
  ge->addWidget(gbRecorrer, 4, 0, 1, 4);
  pnlIncidencia = Etiqueta(tsEmpleado, "pnlIncidencia", 160);
  pnlStatus = Etiqueta(tsEmpleado, "pnlStatus", 160);
  for (QLabel* p : {pnlIncidencia, pnlStatus}) {
    p->setFrameShape(QFrame::Panel);
    p->setFrameShadow(QFrame::Sunken);
  }
  ge->addWidget(pnlIncidencia, 5, 0, 1, 5);
  ge->addWidget(pnlStatus, 6, 0, 1, 5);
  ge->setRowStretch(7, 1);
  sPageControl->addTab(tsEmpleado, QStringLiteral("Por Empleado"));
  // Por Bloque
  tsBloque = new QWidget;
  tsBloque->setObjectName(QStringLiteral("tsBloque"));
  auto* vb = new QVBoxLayout(tsBloque);
  auto* hf = new QHBoxLayout;
  edNombre = new QLineEdit(tsBloque);
  edNombre->setObjectName(QStringLiteral("edNombre"));
  edNombre->setMaxLength(72);
  edClaveEmpleadoINI = new QSpinBox(tsBloque);
  edClaveEmpleadoINI->setObjectName(QStringLiteral("edClaveEmpleadoINI"));
  edClaveEmpleadoFIN = new QSpinBox(tsBloque);
  edClaveEmpleadoFIN->setObjectName(QStringLiteral("edClaveEmpleadoFIN"));
  for (QSpinBox* s : {edClaveEmpleadoINI, edClaveEmpleadoFIN}) s->setRange(0, 999999999);
  bbBuscar = BotonIcono(tsBloque, "bbBuscar", QStringLiteral("Ejecutar Consulta"), QStyle::SP_BrowserReload);
  hf->addWidget(new QLabel(QStringLiteral("Nombre"), tsBloque));
  hf->addWidget(edNombre, 1);
  hf->addWidget(new QLabel(QStringLiteral("Clave de"), tsBloque));
  hf->addWidget(edClaveEmpleadoINI);
  hf->addWidget(new QLabel(QStringLiteral("a"), tsBloque));
  hf->addWidget(edClaveEmpleadoFIN);
  hf->addWidget(bbBuscar);
  vb->addLayout(hf);
  lista = new TfraListaConsulta(
      main_, QString(), [] { return QStringLiteral("Empleados (Registro Manual)"); }, true, tsBloque);
  // Sorting is done by the query: a new order in the list runs the search again, and bbBuscarClick
  // puts lista->orden into the filter.
  lista->alOrdenar = [this] { bbBuscarClick(); };
  PopupMenu = new MenuResumen(lista->cxView);
  vb->addWidget(lista, 1);
  sPageControl->addTab(tsBloque, QStringLiteral("Por Bloque"));
  // Por Archivo
  tsPorArchivo = new QWidget;
  tsPorArchivo->setObjectName(QStringLiteral("tsPorArchivo"));
  auto* ga = new QGridLayout(tsPorArchivo);
  sbSeleccionaChecadas = BotonIcono(tsPorArchivo, "sbSeleccionaChecadas",
                                    QStringLiteral("Abre el archivo Checadas.dat"), QStyle::SP_DialogOpenButton);
  sbImportaChecadas = BotonIcono(tsPorArchivo, "sbImportaChecadas",
                                 QStringLiteral("Importa checadas de un archivo (Checadas.dat)"), QStyle::SP_MediaPlay);
  lblArchivoChecadas = Etiqueta(tsPorArchivo, "lblArchivoChecadas", 160);
  lblStatusChecadas = Etiqueta(tsPorArchivo, "lblStatusChecadas", 160);
  ga->addWidget(sbSeleccionaChecadas, 0, 0);
  ga->addWidget(lblArchivoChecadas, 0, 1);
  ga->addWidget(sbImportaChecadas, 1, 0);
  ga->addWidget(lblStatusChecadas, 1, 1);
  ga->setColumnStretch(1, 1);
  ga->setRowStretch(2, 1);
  sPageControl->addTab(tsPorArchivo, QStringLiteral("Por Archivo"));
  v->addWidget(sPageControl, 1);

  avance = new TfraAvance("ProgressBar", this);
  v->addWidget(avance);

  connect(btnNuevo, &QToolButton::clicked, this, &TfrmChecadaManual::Nuevo);
  connect(btnGuardar, &QToolButton::clicked, this, &TfrmChecadaManual::btnGuardarClick);
  connect(btnAyuda, &QToolButton::clicked, this, &TfrmChecadaManual::btnAyudaClick);
  connect(btnAplicar, &QPushButton::clicked, this, &TfrmChecadaManual::btnAplicarClick);
  connect(btnGuardarComentarios, &QPushButton::clicked, this, &TfrmChecadaManual::btnGuardarComentariosClick);
  connect(btnLimpiarComentarios, &QPushButton::clicked, mmComentarios, &QPlainTextEdit::clear);
  connect(bbBuscar, &QToolButton::clicked, this, &TfrmChecadaManual::bbBuscarClick);
  connect(sbSeleccionaEmpleado, &QToolButton::clicked, this, &TfrmChecadaManual::sbSeleccionaEmpleadoClick);
  connect(sbSeleccionaChecadas, &QToolButton::clicked, this, &TfrmChecadaManual::sbSeleccionaChecadasClick);
  connect(sbImportaChecadas, &QToolButton::clicked, this, &TfrmChecadaManual::sbImportaChecadasClick);
  // Cancelling only leaves a request. The task sees it the next time its progress callback asks
  // paso.Cancelado(), so the employee or line in progress is not cut short by this button.
  connect(avance->btnCancelar, &QPushButton::clicked, this, [this] {
    if (Corriendo()) trabajo_.Cancela();
  });
  // The worker's progress, merged: the bar (and the import's "k de n") at the latest figures.
  connect(&trabajo_, &TrabajoTerminales::Avance, this, [this] {
    // A notice delivered when nothing runs any more is dropped, so it cannot redraw the bar after
    // the run was closed.
    if (!Corriendo()) return;
    const qint64 hechas = progreso_->hechas, total = progreso_->total;
    // The figures are 64-bit and the bar takes int, so larger ones are capped: 3,000,000,000 is
    // drawn as 2,147,483,647. The import's label shows the uncapped numbers.
    const auto barra = [](qint64 n) { return int(std::min<qint64>(n, std::numeric_limits<int>::max())); };
    avance->Muestra(barra(hechas), barra(total));
    if (importando_) lblStatusChecadas->setText(QStringLiteral("%1 de %2").arg(hechas).arg(total));
  });
  connect(dtFecha, &QDateEdit::dateChanged, this, &TfrmChecadaManual::AcceptDate);
  connect(cbGenerarAsistenciaDelDia, &QCheckBox::toggled, this, [this] { PaginaCambiada(); });
  connect(sPageControl, &QTabWidget::currentChanged, this, [this] { PaginaCambiada(); });
  for (QSpinBox* s : {edClaveEmpleadoINI, edClaveEmpleadoFIN})
    connect(s, &QSpinBox::editingFinished, this, [this, s] {
      // editingFinished also fires when the box loses focus. By then hasFocus() is false, so only
      // Enter reloads the employee of the first page.
      if (s->hasFocus()) TraeEmpleado(edClaveEmpleado->value());
    });
  AtajoDeFrame(this, QKeySequence(Qt::CTRL | Qt::Key_B), sbSeleccionaEmpleado);
  Nuevo();
}

// Waits until the current task has marked itself as ended. It first asks for a cancel and gives
// the task 200 ms to stop by itself, then interrupts the running statement every 200 ms, since one
// interrupt reaches only the statement of that moment and the task may start another. A task that
// sets activa must therefore call Termina on every path, or closing the window would never finish.
TfrmChecadaManual::~TfrmChecadaManual() {
  trabajo_.Cancela();
  std::unique_lock g(enCurso_->m);
  if (!enCurso_->fin.wait_for(g, kEsperaAlCerrar, [this] { return !enCurso_->activa; }))
    while (enCurso_->activa) {
      enCurso_->sentencia.Cancela();
      enCurso_->fin.wait_for(g, kEsperaAlCerrar);
    }
}

// The employee in use is the one loaded in the label, not the key being typed. Empty or
// non-numeric text gives 0, which the callers treat as no employee selected.
int TfrmChecadaManual::ClaveActual() const { return lblClaveEmpleado->text().toInt(); }

// Also empties pnlStatus, so a status text has to be set after this call and not before. The
// comment box is left alone; TraeEmpleado and LeeDia clear it themselves.
void TfrmChecadaManual::LimpiaDia() {
  horarioDia->Limpia();
  for (QLabel* l : {lblTipoDia, pnlStatus, pnlIncidencia}) l->clear();
}

void TfrmChecadaManual::Nuevo() {
  pedido_.reset();  // a day on its way is not shown
  lblArchivoChecadas->clear();
  lblStatusChecadas->clear();
  cabecera->Limpia();
  LimpiaDia();
  // The clock is read once, so the date and the hour shown belong to the same instant even when
  // midnight passes during the reset.
  const QDateTime ahora = QDateTime::currentDateTime();
  fechaMostrada_ = ahora.date();
  // The date is set silently because this method already updates fechaMostrada_ and the long date
  // text that AcceptDate would handle.
  dtFecha->blockSignals(true);
  dtFecha->setDate(ahora.date());
  dtFecha->blockSignals(false);
  dtHora->setTime(ahora.time());
  lblFecha->setText(QLocale().toString(ahora.date(), QLocale::LongFormat));
  lista->Cierra();
  PaginaCambiada();
}

// Shows the date on the two employee pages, and the hour there only while a single punch is to be
// registered. With the check box on, the hour disappears and the date stays; on the file page both
// disappear. Hidden controls keep their values.
void TfrmChecadaManual::PaginaCambiada() {
  const bool archivo = sPageControl->currentWidget() == tsPorArchivo;
  for (QWidget* w :
       {static_cast<QWidget*>(dtFecha), static_cast<QWidget*>(lblFecha), static_cast<QWidget*>(lblTituloFecha)})
    w->setVisible(!archivo);
  const bool hora = !archivo && !cbGenerarAsistenciaDelDia->isChecked();
  dtHora->setVisible(hora);
  lblHora->setVisible(hora);
}

// Reads the employee on the window's own context and thread, unlike the day, which the worker
// reads. The notice that came with the reading is passed on in both cases; false means that no
// employee was loaded and the header was emptied.
bool TfrmChecadaManual::CargaEmpleado(int clave) {
  pnlIncidencia->clear();
  pnlStatus->clear();
  const auto fila = LeeEmpleado(main_.ctx(), clave, QString(), BusquedaEmpleado::Clave);
  MuestraAviso(fila.aviso);
  if (!fila) {
    cabecera->Limpia();
    return false;
  }
  cabecera->Muestra(*fila);
  imagenes::MuestraEscalada(foto_, imgFoto, fila->value(QStringLiteral("FotoEmpleado")).toByteArray());
  return true;
}

// Loads the header first and the day second. The day is requested with generation on, so an
// accepted employee without a day on the shown date gets one created by the reading task.
void TfrmChecadaManual::TraeEmpleado(int clave) {
  // Never the previous employee's day under this one's name: a refused key
  // empties it (a day on its way is not shown), an accepted one loads its own.
  pedido_.reset();
  LimpiaDia();
  mmComentarios->clear();
  if (!CargaEmpleado(clave)) return;
  fechaMostrada_ = dtFecha->date();
  lblFecha->setText(QLocale().toString(fechaMostrada_, QLocale::LongFormat));
  LeeDia(clave, true);
}

// fechaMostrada_ filters out signals for a date already on display. With an employee loaded, the
// change goes through TraeEmpleado, so moving the date can also generate a missing day.
void TfrmChecadaManual::AcceptDate() {
  if (dtFecha->date() == fechaMostrada_) return;
  fechaMostrada_ = dtFecha->date();
  LimpiaDia();
  lblFecha->setText(QLocale().toString(fechaMostrada_, QLocale::LongFormat));
  if (ClaveActual() > 0) TraeEmpleado(ClaveActual());
}

// Reads the day again without generating it; used to refresh the screen after a write.
void TfrmChecadaManual::TraeDia(int clave) { LeeDia(clave, false); }

// Replaces whatever request was waiting. If a task is running nothing starts here: the end of that
// task finds pedido_ set and launches the reading.
void TfrmChecadaManual::LeeDia(int clave, bool genera) {
  LimpiaDia();
  mmComentarios->clear();
  pedido_ = PedidoDia{clave, dtFecha->date(), genera};
  if (!Corriendo()) LanzaLectura();
}

// Needs pedido_ set and no task running; the callers check both. The task captures copies of the
// login, the request and the shared state, and touches no member of the window.
void TfrmChecadaManual::LanzaLectura() {
  struct Lectura {
    QString conexion;  // why the worker's connection did not open
    Resultado<> generado;
    // Placeholder until the first reading. If the connection fails it stays in place, but the
    // outcome reports conexion and returns before looking at it.
    Resultado<DiaRegistro> dia = Error{QString()};
    QString comentario;
  };
  // A copy, because pedido_ can change while the worker reads; the outcome compares the two to
  // know whether this day is still wanted.
  const PedidoDia p = *pedido_;
  {
    std::lock_guard g(enCurso_->m);
    // Set before the task is queued, so a window closed right afterwards already knows it has
    // something to wait for.
    enCurso_->activa = true;
  }
  Ocupado(true);
  trabajo_.Tarea(
      [login = LoginAparte::De(main_.ctx()), p, enCurso = enCurso_](PasoTerminal&) {
        // Marked as ended once its connection is closed.
        const auto fin = qScopeGuard([&enCurso] { enCurso->Termina(); });
        Lectura l;
        l.conexion = EnContextoPropio(login, *enCurso, [&](RegistroManual& rm, Contexto& ctx) {
          TarjetaDB t(ctx);
          l.dia = t.TraeDiaRegistro(p.clave, p.fecha);
          // Generation happens only on request and only when the day could not be read or has no
          // rows. The second reading decides what is shown, even if the generation failed.
          if (p.genera && (!l.dia || l.dia->filas == 0)) {
            l.generado = rm.InitDia(p.clave);
            l.dia = t.TraeDiaRegistro(p.clave, p.fecha);
          }
          if (l.dia && l.dia->filas > 0) l.comentario = rm.TraeComentario(p.clave, p.fecha);
        });
        return l;
      },
      this,
      [this, p](const Lectura& l) {
        // Released before any further reading is launched, because LanzaLectura disables the
        // buttons again; in the opposite order they would be enabled during the new task.
        Ocupado(false);
        // A later day was asked meanwhile: that one is read, this one not shown.
        if (pedido_ != p) {
          // If day A was being read when day B was asked, A is discarded here and B starts. If
          // Nuevo or a refused key emptied pedido_, nothing more is read. DiaMostrado is not
          // emitted in either case.
          if (pedido_) LanzaLectura();
          return;
        }
        pedido_.reset();
        // Emitted on every exit from here on, including errors and a missing calendar, so it means
        // the reading is over and not that a day is visible.
        const auto fin = qScopeGuard([this] { emit DiaMostrado(); });
        if (!l.conexion.isEmpty()) {
          avisos::Error(kMsgConexionDB + QStringLiteral("\r\r") + l.conexion);
          return;
        }
        // A failed generation is reported but does not stop the outcome: the day as read
        // afterwards is still handled below.
        if (!l.generado && !l.generado.error().isEmpty())
          avisos::Simple(QStringLiteral("Error al actualizar los datos.\r\r") + l.generado.error());
        if (!l.dia) {
          avisos::Error(l.dia.error());
          return;
        }
        if (l.dia->filas == 0) {
          pnlIncidencia->setText(QStringLiteral("Sin calendario."));
          return;
        }
        if (l.dia->filas > 1)
          pnlIncidencia->setText(pnlIncidencia->text() + QStringLiteral(" Este día tiene mas de una asistencia."));
        horarioDia->Muestra(l.dia->dia);
        lblTipoDia->setText(l.dia->tipoDia);
        mmComentarios->setPlainText(l.comentario);
      });
}

// Opens a punch run or an import. An import starts with a total of 0, since its figures arrive
// with the progress callbacks. btnAplicar and btnGuardarComentarios stay enabled, but Escribe
// returns at once while a run is in progress.
void TfrmChecadaManual::IniciaCorrida(int total, bool importacion) {
  progreso_->hechas = 0;
  progreso_->total = total;
  importando_ = importacion;
  {
    std::lock_guard g(enCurso_->m);
    enCurso_->activa = true;
  }
  avance->Inicia(total);
  btnGuardar->setEnabled(false);
  sbImportaChecadas->setEnabled(false);
}

// Called first by the outcomes, so the bar and buttons are released whichever way they return.
void TfrmChecadaManual::TerminaCorrida() {
  avance->Termina();
  btnGuardar->setEnabled(true);
  sbImportaChecadas->setEnabled(true);
  // A day asked during the run is read once the run's outcome is shown.
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Corriendo is checked again because the outcome may already have started the reading
        // through TraeDia.
        if (pedido_ && !Corriendo()) LanzaLectura();
      },
      Qt::QueuedConnection);
}

// Opens a connection for the login, runs f on it and closes it before returning. The result is
// empty on success or the reason the connection did not open, in which case f is not called.
// Errors inside f are not returned here; f leaves them in what it captured.
QString TfrmChecadaManual::EnContextoPropio(const LoginAparte& login, EnCurso& enCurso,
                                            const std::function<void(RegistroManual&, Contexto&)>& f) {
  const auto ctx = login.Abre();
  if (!ctx) return ctx.error();
  // Declared after ctx and thus destroyed before it, so the link for interrupting statements is
  // gone before the connection closes.
  const db::VinculoCancelacion vinculo(enCurso.sentencia, (*ctx)->db());
  RegistroManual rm(**ctx);
  f(rm, **ctx);
  return {};
}

// Runs one short write on the worker: enContexto works there with a RegistroManual, and alTerminar
// receives its result in the window. enContexto must capture values and not controls, since it
// runs outside the window's thread. When another task is running the call does nothing, and when
// the connection fails alTerminar is not called.
template <class F, class G>
void TfrmChecadaManual::Escribe(F enContexto, G alTerminar) {
  using T = std::decay_t<std::invoke_result_t<F&, RegistroManual&>>;
  struct Salida {
    QString conexion;  // why the worker's connection did not open
    T valor;
  };
  if (Corriendo()) return;
  {
    std::lock_guard g(enCurso_->m);
    enCurso_->activa = true;
  }
  Ocupado(true);
  trabajo_.Tarea(
      [login = LoginAparte::De(main_.ctx()), enCurso = enCurso_,
       enContexto = std::move(enContexto)](PasoTerminal&) mutable {
        // Marked as ended once its connection is closed.
        const auto fin = qScopeGuard([&enCurso] { enCurso->Termina(); });
        Salida s;
        s.conexion =
            EnContextoPropio(login, *enCurso, [&](RegistroManual& rm, Contexto&) { s.valor = enContexto(rm); });
        return s;
      },
      this,
      [this, alTerminar = std::move(alTerminar)](const Salida& s) mutable {
        Ocupado(false);
        // Runs after alTerminar and covers the early return too. If alTerminar called TraeDia, the
        // reading is already running and this does nothing; otherwise a day asked during the write
        // starts now.
        const auto pendiente = qScopeGuard([this] {
          if (pedido_ && !Corriendo()) LanzaLectura();
        });
        if (!s.conexion.isEmpty()) {
          avisos::Error(kMsgConexionDB + QStringLiteral("\r\r") + s.conexion);
          return;
        }
        alTerminar(s.valor);
      });
}

// Used around day readings and short writes; runs with a progress bar use IniciaCorrida and
// TerminaCorrida.
void TfrmChecadaManual::Ocupado(bool ocupado) {
  for (QWidget* w : std::initializer_list<QWidget*>{btnGuardar, sbImportaChecadas, btnAplicar, btnGuardarComentarios})
    w->setEnabled(!ocupado);
}

// Registers punches for the employees of p and then writes one log entry, referencia, over the
// same connection. The entry is written after a cancelled run as well. Does nothing if a task is
// already running.
void TfrmChecadaManual::CorreChecadas(
    const PedidoChecadas& p, const QString& referencia,
    std::function<void(const ResultadoChecadas&, const Resultado<>& bitacora)> alTerminar) {
  struct Corrida {
    QString conexion;  // why the worker's connection did not open
    ResultadoChecadas r;
    Resultado<> bitacora;
  };
  if (Corriendo()) return;
  IniciaCorrida(int(p.empleados.size()), false);
  trabajo_.Tarea(
      [login = LoginAparte::De(main_.ctx()), p, referencia, progreso = progreso_,
       enCurso = enCurso_](PasoTerminal& paso) {
        // Marked as ended once its connection is closed.
        const auto fin = qScopeGuard([&enCurso] { enCurso->Termina(); });
        Corrida c;
        c.conexion = EnContextoPropio(login, *enCurso, [&](RegistroManual& rm, Contexto& ctx) {
          // The figures are stored before the notice is sent, because the notice carries no text
          // and the window reads the numbers from progreso_. Returning false is how a cancel
          // reaches the registration loop.
          c.r = RegistraChecadas(rm, p, [&](int hechos, int total) {
            progreso->hechas = hechos;
            progreso->total = total;
            paso.Avance(QString());
            return !paso.Cancelado();
          });
          c.bitacora = ctx.RegistraBitacora(referencia);
        });
        return c;
      },
      this,
      [this, alTerminar = std::move(alTerminar)](const Corrida& c) {
        TerminaCorrida();
        if (!c.conexion.isEmpty()) {
          avisos::Error(kMsgConexionDB + QStringLiteral("\r\r") + c.conexion);
          return;
        }
        alTerminar(c.r, c.bitacora);
      });
}

// Saves from the employee page or the list page; the file page has its own button. The values are
// copied into p before the run starts, so later changes on screen do not alter what is registered.
void TfrmChecadaManual::btnGuardarClick() {
  if (sPageControl->currentWidget() == tsPorArchivo) {
    avisos::Informacion(QStringLiteral("Seleccione un archivo y oprima el botón de procesar"));
    return;
  }
  if (Corriendo()) return;
  // The list receives this same slot to call later, and a true answer ends this attempt. Repeating
  // the whole slot means that the page, the date and the running task are checked again.
  if (sPageControl->currentWidget() != tsEmpleado && lista->EsperaFilas([this] { btnGuardarClick(); })) return;
  PedidoChecadas p;
  p.diaCompleto = cbGenerarAsistenciaDelDia->isChecked();
  p.hora = HoraChecadaTecleada(dtFecha->date(), dtHora->time());
  p.fecha = dtFecha->date();
  fechaMostrada_ = p.fecha;
  pnlStatus->clear();
  if (sPageControl->currentWidget() == tsEmpleado) {
    const int clave = ClaveActual();
    if (clave == 0) {
      avisos::Informacion(QStringLiteral("Seleccione un Empleado del cátalogo"));
      return;
    }
    p.empleados = {clave};
    // Only this path fills the comment, as the text on screen belongs to this one employee.
    p.comentario = mmComentarios->toPlainText();
    CorreChecadas(p, QStringLiteral("Registro Manual de Asistencia. Empleado: %1").arg(clave),
                  [this, clave, fecha = p.fecha](const ResultadoChecadas& r, const Resultado<>& bitacora) {
                    for (const QString& a : r.avisos) avisos::Simple(a);
                    // The day is shown again only while it is still the one on the screen.
                    if (ClaveActual() == clave && dtFecha->date() == fecha) {
                      TraeDia(clave);
                      // Set after TraeDia, which empties pnlStatus on its way through LimpiaDia.
                      // The reading's outcome does not touch this label, so the text stays.
                      pnlStatus->setText(r.estado);
                    }
                    avisos::MuestraError(bitacora);
                  });
    return;
  }
  if (lista->Filas() == 0) {
    avisos::Informacion(QStringLiteral("No se ha seleccionado a quien se va a aplicar la incidencia"));
    return;
  }
  // A block run never writes the comment of the employee shown on the first page.
  p.empleados = lista->Claves();
  CorreChecadas(p, QStringLiteral("Registro Manual de Asistencia. Empleado:Varios"),
                [this](const ResultadoChecadas& r, const Resultado<>& bitacora) {
                  for (const QString& a : r.avisos) avisos::Simple(a);
                  avisos::MuestraError(bitacora);
                  avisos::Informacion(QStringLiteral("Fin del proceso"));
                  // Comes before the error text below, because it clears pnlStatus.
                  LimpiaDia();
                  // Punches the engine refused are not reported as done.
                  if (r.fallidas > 0) pnlStatus->setText(r.ultimoError);
                  main_.ctx().CalculaPeriodos(QDateTime::currentDateTime());
                });
}

// Shifts the schedule of the loaded employee's day. The worker reads the stored schedule and moves
// that one, so the times on screen are not used as the base.
void TfrmChecadaManual::btnAplicarClick() {
  const int clave = ClaveActual();
  if (clave == 0) {
    avisos::Informacion(QStringLiteral("Seleccione un Empleado del cátalogo"));
    return;
  }
  if (!PuedeModificar(main_, kMenuRegistroManual)) return;
  struct Recorrido {
    bool sinHorario = false;
    Resultado<> r;
  };
  const QDate fecha = dtFecha->date();
  // Hours and minutes are added with their own signs: 1 and 15 give 75 minutes, -1 and 30 give
  // -30. Both boxes at their limits give 540 minutes either way.
  Escribe(
      [clave, fecha, minutos = seHoras->value() * 60 + seMinutos->value(),
       comentario = ComentarioDia{clave, fechaMostrada_, mmComentarios->toPlainText()}](RegistroManual& rm) {
        Recorrido x;
        const auto h = rm.TraeHorarioDelDia(clave, fecha);
        if (!h)
          x.sinHorario = true;
        else
          x.r = rm.RecorreHorario(*h, minutos, comentario);
        return x;
      },
      [this, clave, fecha](const Recorrido& x) {
        // Emitted on every exit of this outcome, also when there was no schedule or the update
        // failed. A failed connection does not get here, so it emits nothing.
        const auto hecho = qScopeGuard([this] { emit HorarioRecorrido(); });
        if (x.sinHorario) {
          avisos::Simple(QStringLiteral("No se ha generado el calendario del empleado %1 del día %2")
                             .arg(clave)
                             .arg(fecha.toString(QStringLiteral("dd/MM/yyyy"))));
          avisos::Simple(QStringLiteral("No hay un horario definido para este empleado"));
          return;
        }
        if (!x.r) {
          avisos::Error(QStringLiteral("Error al actualizar los datos \r\r") + x.r.error());
          return;
        }
        // The day is shown again only while it is still the one on the screen.
        if (ClaveActual() != clave || dtFecha->date() != fecha) return;
        TraeDia(clave);
        // Has to follow TraeDia, whose LimpiaDia would erase it.
        pnlStatus->setText(QStringLiteral("Horario Modificado"));
      });
}

// Saves the same text for the loaded employee or, after a confirmation, for every employee in the
// list, always under the date on screen.
void TfrmChecadaManual::btnGuardarComentariosClick() {
  if (sPageControl->currentWidget() == tsPorArchivo) {
    avisos::Informacion(QStringLiteral("No se pueden aplicar comentarios, seleccione: Por empleado o Por Bloque"));
    return;
  }
  if (!PuedeModificar(main_, kMenuRegistroManual)) return;
  if (sPageControl->currentWidget() != tsEmpleado && lista->EsperaFilas([this] { btnGuardarComentariosClick(); }))
    return;
  // Spaces and line breaks alone count as empty and need a confirmation. The trimming serves only
  // this test; the text is saved as typed.
  if (mmComentarios->toPlainText().trimmed().isEmpty() &&
      !avisos::Pregunta(QStringLiteral("No hay comentarios, ¿desea dejar en blanco el comentario?")))
    return;
  QVector<int> empleados;
  if (sPageControl->currentWidget() == tsEmpleado) {
    if (ClaveActual() == 0) {
      avisos::Informacion(QStringLiteral("Seleccione un Empleado"));
      return;
    }
    empleados << ClaveActual();
  } else {
    if (lista->Filas() == 0) {
      avisos::Informacion(QStringLiteral("No hay empleados seleccionados"));
      return;
    }
    if (!avisos::Pregunta(QStringLiteral("¿Desea aplicar este comentario a todos los empleados seleccionados?")))
      return;
    empleados = lista->Claves();
  }
  // Employees, date and text are captured by value, so the worker saves what was confirmed even if
  // the screen changes meanwhile.
  Escribe(
      [empleados, fecha = dtFecha->date(), texto = mmComentarios->toPlainText()](RegistroManual& rm) -> Resultado<> {
        // The first failure ends the loop and is the one reported; the employees after it are not
        // attempted.
        for (int e : empleados)
          if (auto r = rm.GuardaComentario({e, fecha, texto}); !r) return r;
        return {};
      },
      [this](const Resultado<>& r) {
        if (!r) {
          avisos::Simple(QStringLiteral("Error al actualizar los datos.\r\r") + r.error());
          return;
        }
        lblComentario->setText(QStringLiteral("Guardando Comentario..."));
        // The label is the timer's receiver, so the call is dropped if the label is destroyed
        // within those 200 ms.
        QTimer::singleShot(200, lblComentario, &QLabel::clear);
      });
}

// Builds the filter from the page's fields and hands the query to the list. It serves both the
// search button and a change of order, so a re-sort also picks up edits made to the filter since
// the last search.
void TfrmChecadaManual::bbBuscarClick() {
  FiltroEmpleados f;
  f.nombre = edNombre->text();
  f.claveIni = edClaveEmpleadoINI->value();
  f.claveFin = edClaveEmpleadoFIN->value();
  // The list starts ordered by name.
  f.ordenarPor = lista->orden ? TextoOrden(*lista->orden) : QStringLiteral("2");
  lista->Carga(ConsultaGrupoEmpleados(f, main_.ctx(),
                                      QStringLiteral("E.HorarioAbierto, E.SalidaAutomaticaNormal, E.ClaveProyecto")));
}

void TfrmChecadaManual::sbSeleccionaEmpleadoClick() {
  TfrmSeleccionar::Abre(main_, QStringLiteral("TfrmSeleccionarEmpleados"), QStringLiteral("ChecadaManual"), this,
                        sbSeleccionaEmpleado);
}

void TfrmChecadaManual::sbSeleccionaChecadasClick() {
  // Cleared before asking, so cancelling the dialog leaves no file chosen and the import refuses
  // to start.
  lblArchivoChecadas->clear();
  const QString archivo = QFileDialog::getOpenFileName(this, QString(), QStringLiteral("Checadas.dat"),
                                                       QStringLiteral("Checadas.dat (*.dat)"));
  if (!archivo.isEmpty()) lblArchivoChecadas->setText(archivo);
}

// Imports the chosen file on the worker as a run with progress. The modify right is asked before
// IniciaCorrida, so a refusal leaves the bar and the buttons untouched.
void TfrmChecadaManual::sbImportaChecadasClick() {
  const QString ruta = lblArchivoChecadas->text().trimmed();
  if (ruta.isEmpty()) {
    avisos::Informacion(QStringLiteral("Seleccione un archivo válido"));
    return;
  }
  if (Corriendo()) return;
  if (!PuedeModificar(main_, kMenuRegistroManual)) return;
  struct Importacion {
    bool existe = true;
    QString conexion;  // why the worker's connection did not open
    ResultadoImportacion r;
  };
  IniciaCorrida(0, true);
  trabajo_.Tarea(
      [login = LoginAparte::De(main_.ctx()), ruta, progreso = progreso_, enCurso = enCurso_](PasoTerminal& paso) {
        // Marked as ended once its connection is closed.
        const auto fin = qScopeGuard([&enCurso] { enCurso->Termina(); });
        Importacion i;
        // Tested before connecting, so a missing file opens no connection. The guard above still
        // marks the task as ended on this early return.
        if (!QFileInfo::exists(ruta)) {
          i.existe = false;
          return i;
        }
        i.conexion = EnContextoPropio(login, *enCurso, [&](RegistroManual& rm, Contexto&) {
          // Both figures come with each call, so the total can change during the run. Returning
          // false passes on a cancel.
          i.r = rm.ImportaArchivo(ruta, [&](qint64 procesadas, qint64 leidas) {
            progreso->hechas = procesadas;
            progreso->total = leidas;
            paso.Avance(QString());
            return !paso.Cancelado();
          });
        });
        return i;
      },
      this,
      [this, ruta](const Importacion& i) {
        TerminaCorrida();
        if (!i.existe) {
          avisos::Informacion(QStringLiteral("¡El archivo %1 no existe!").arg(ruta));
          return;
        }
        if (!i.conexion.isEmpty()) {
          avisos::Error(kMsgConexionDB + QStringLiteral("\r\r") + i.conexion);
          return;
        }
        // Only the last error fits in the panel. The empty check is required, because constLast()
        // needs at least one element.
        if (!i.r.errores.isEmpty()) pnlStatus->setText(i.r.errores.constLast());
        avisos::Informacion(i.r.mensaje());
        lblStatusChecadas->setText(i.r.resumen());
      });
}

void TfrmChecadaManual::btnAyudaClick() { main_.AyudaTema(QStringLiteral("Registro Manual de Asistencia")); }

}  // namespace tornix::db25
