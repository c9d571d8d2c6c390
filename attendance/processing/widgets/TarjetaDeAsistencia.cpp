/*
 * Shows and corrects one employee's attendance card for one day, with a yearly history and a list
 * of incidences on further tabs. The header asks for an employee, TraeEmpleado loads it, and
 * LeeDia records the wanted day in pedido_ and has it read on trabajo_; MuestraDia then fills
 * dias_, checadas_ and dia_, the working copy that the controls edit. ActTiempos recomputes
 * minutes and status after an edit. Writes go through Escribe, which shares trabajo_ with the
 * reads, so one job runs at a time and a day asked for meanwhile is read afterwards.
 */
#include "TarjetaDeAsistencia.h"

#include "CabeceraEmpleado.h"
#include "CambiarHorario.h"
#include "HorarioDia.h"
#include "ListaConsulta.h"
#include "attendance/context/Avisos.h"
#include "attendance/catalogues/Empleado.h"
#include "attendance/catalogues/widgets/FrameCatalogo.h"
#include "attendance/catalogues/widgets/Seleccionar.h"
#include "attendance/context/LoginAparte.h"
#include "attendance/processing/AplicacionIncidencias.h"
#include "attendance/processing/ImpresionTarjeta.h"
#include "attendance/reports/screens/widgets/AccionesPlantilla.h"
#include "attendance/reports/screens/widgets/GraficaPeriodos.h"
#include "attendance/shell/DerechoModificar.h"
#include "attendance/shell/Main.h"
#include "shared/widgets/Controles.h"
#include "shared/widgets/GridKit.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QSplitter>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tornix::db25 {

namespace {

QString Dia(const QDateTime& d) { return QLocale().toString(d, QStringLiteral("dddd hh:mm")); }

// Position i is row i of the day panel and of the button arrays in the constructor, so the three
// orders have to stay the same.
const FilaTarjeta kFilas[] = {FilaTarjeta::Entrada, FilaTarjeta::InicioComida, FilaTarjeta::FinComida,
                              FilaTarjeta::Salida};

const QString kMenuTarjeta = QStringLiteral("mnuTarjetaDeAsistencia");

}  // namespace

// Runs enContexto on trabajo_ with a login of its own and hands its value to alTerminar. T is
// whatever enContexto returns; the Resultado around it fails when the login could not be used, and
// that error is shown here without calling alTerminar. An error of the write itself travels inside
// T and is the caller's to show.
template <class F, class G>
void TfrmTarjetaDeAsistencia::Escribe(F enContexto, G alTerminar) {
  using T = std::decay_t<std::invoke_result_t<F&, Contexto&>>;
  // A call made while another job runs is dropped without a message. Callers that change dia_ or
  // the screen before writing therefore test Trabajando() themselves first.
  if (Trabajando()) return;
  Ocupado(true);
  trabajo_.Tarea([login = LoginAparte::De(main_.ctx()),
                  enContexto = std::move(enContexto)](PasoTerminal&) mutable { return login.Con(enContexto); },
                 this,
                 [this, alTerminar = std::move(alTerminar)](const Resultado<T>& r) mutable {
                   Ocupado(false);
                   // This runs after alTerminar, or after the error message. A day asked for
                   // during the write is still in pedido_ and is launched now, unless alTerminar
                   // has already started a read. If a read is running, the signal waits for it
                   // through avisaAlLeer_, so GuardadoMostrado comes once the card shows the
                   // stored day.
                   const auto fin = qScopeGuard([this] {
                     if (pedido_ && !Trabajando()) LanzaLectura();
                     if (Trabajando())
                       avisaAlLeer_ = true;
                     else
                       emit GuardadoMostrado();
                   });
                   if (!r) {
                     avisos::Error(TextoSinConexion(r.error()));
                     return;
                   }
                   alTerminar(*r);
                 });
}

void TfrmTarjetaDeAsistencia::Ocupado(bool ocupado, bool empleado) {
  // Nothing that changes the day shown, or writes, while a write runs; nothing
  // that writes while the day is read (another employee may be asked for).
  for (QWidget* w : std::initializer_list<QWidget*>{btnGuardar, tsTarjeta, btnCalculaIncidenciasHistorial})
    w->setEnabled(!ocupado);
  // With empleado false a busy card leaves the header as it is, so another employee can be asked
  // for during a read. Becoming free enables the header whatever empleado says.
  if (empleado || !ocupado) cabecera->setEnabled(!ocupado);
}

TfrmTarjetaDeAsistencia::TfrmTarjetaDeAsistencia(TMainForm& main, QWidget* parent) : QWidget(parent), main_(main) {
  setObjectName(QStringLiteral("frmTarjetaDeAsistencia"));
  auto* v = new QVBoxLayout(this);
  btnImprimir = BotonIcono(this, "btnImprimir", QStringLiteral("Imprimir Tarjeta de Asistencia"),
                           QStyle::SP_FileDialogDetailedView);
  lblFechaTop = new QLabel;
  lblFechaTop->setObjectName(QStringLiteral("lblFechaTop"));
  PonBarra(this, CreaBarraFrame(this, {btnImprimir}));
  // The cast is unchecked: the bar's layout has to be a QHBoxLayout, and the date goes in at its
  // position 4.
  static_cast<QHBoxLayout*>(spnlTop->layout())->insertWidget(4, lblFechaTop, 1, Qt::AlignCenter);
  btnNuevo->hide();
  btnSuprimir->hide();
  v->addWidget(spnlTop);

  // The header receives a pointer to the same trabajo_ that the card reads and writes with, not a
  // worker of its own.
  cabecera = new CabeceraEmpleado(main_.ctx(), QStringLiteral("Seleccionar Empleados (Ctrl+B)"),
                                  CabeceraEmpleado::Busqueda{{"tbRFC", "tbCURP", "tbReferencia"}, true, &trabajo_}, this);
  edClaveEmpleado = cabecera->edClaveEmpleado;
  sbSeleccionaEmpleado = cabecera->sbSeleccionaEmpleado;
  lblClaveEmpleado = cabecera->lblClaveEmpleado;
  lblNombre = cabecera->lblNombre;
  connect(cabecera, &CabeceraEmpleado::pedido, this, &TfrmTarjetaDeAsistencia::TraeEmpleado);
  v->addWidget(cabecera);

  sPageControl = new QTabWidget(this);
  sPageControl->setObjectName(QStringLiteral("sPageControl"));
  tsTarjeta = new QWidget;
  tsTarjeta->setObjectName(QStringLiteral("tsTarjeta"));
  auto* vt = new QVBoxLayout(tsTarjeta);
  auto* arriba = new QHBoxLayout;
  imgFoto = new QLabel(tsTarjeta);
  imgFoto->setObjectName(QStringLiteral("imgFoto"));
  imgFoto->setFixedSize(130, 150);
  imgFoto->setFrameShape(QFrame::Box);
  imgFoto->setAlignment(Qt::AlignCenter);
  MonthCalendar = new QCalendarWidget(tsTarjeta);
  MonthCalendar->setObjectName(QStringLiteral("MonthCalendar"));
  MonthCalendar->setMaximumHeight(190);
  arriba->addWidget(imgFoto);
  arriba->addWidget(MonthCalendar, 1);
  vt->addLayout(arriba);
  auto* hi = new QHBoxLayout;
  edClaveIncidencia = new QSpinBox(tsTarjeta);
  edClaveIncidencia->setObjectName(QStringLiteral("edClaveIncidencia"));
  edClaveIncidencia->setRange(0, 32767);
  sbSeleccionaIncidencias = BotonIcono(tsTarjeta, "sbSeleccionaIncidencias",
                                       QStringLiteral("Seleccionar incidencias F4"), QStyle::SP_FileDialogContentsView);
  lblClaveIncidencia = Etiqueta(tsTarjeta, "lblClaveIncidencia", 40);
  lblDescripcionIncidencia = Etiqueta(tsTarjeta, "lblDescripcionIncidencia", 160);
  cbDescontarComidaIncompleta =
      new QCheckBox(QStringLiteral("Descontar la hora de comida cuando no tenga registro"), tsTarjeta);
  cbDescontarComidaIncompleta->setObjectName(QStringLiteral("cbDescontarComidaIncompleta"));
  cbDescontarComida = new QCheckBox(QStringLiteral("Descontar comida"), tsTarjeta);
  cbDescontarComida->setObjectName(QStringLiteral("cbDescontarComida"));
  hi->addWidget(new QLabel(QStringLiteral("Incidencia"), tsTarjeta));
  hi->addWidget(edClaveIncidencia);
  hi->addWidget(sbSeleccionaIncidencias);
  hi->addWidget(lblClaveIncidencia);
  hi->addWidget(lblDescripcionIncidencia, 1);
  hi->addWidget(cbDescontarComidaIncompleta);
  hi->addWidget(cbDescontarComida);
  vt->addLayout(hi);

  auto* divisor = new QSplitter(Qt::Horizontal, tsTarjeta);
  pcDia = new QTabWidget(divisor);
  pcDia->setObjectName(QStringLiteral("pcDia"));
  auto* horario = new QWidget;
  horario->setObjectName(QStringLiteral("tsHorario"));
  auto* gd = new QGridLayout(horario);
  cbTipoDia = new QComboBox(horario);
  cbTipoDia->setObjectName(QStringLiteral("cbTipoDia"));
  // The index is the stored day type: the handler below copies it into dia_.TipoDia and
  // ActAsistencia sets it back from there. Reordering these five texts would change the meaning of
  // saved days.
  cbTipoDia->addItems({QStringLiteral("No definido"), QStringLiteral("Labor"), QStringLiteral("Descanso"),
                       QStringLiteral("Vacaciones"), QStringLiteral("Festivo")});
  cbStatusAsistencia = new QComboBox(horario);
  cbStatusAsistencia->setObjectName(QStringLiteral("cbStatusAsistencia"));
  cbStatusAsistencia->addItems({QStringLiteral("Normal"), QStringLiteral("Falta")});
  btnCambiarHorario = Boton(horario, "btnCambiarHorario", "Horario");
  btnCambiarHorario->setToolTip(QStringLiteral("Cambiar Horario"));
  btnNext =
      BotonIcono(horario, "btnNext", QStringLiteral("Ver el siguiente registro del día"), QStyle::SP_ArrowForward);
  lblMasDeUno = new QLabel(QStringLiteral("+ de uno"), horario);
  lblMasDeUno->setObjectName(QStringLiteral("lblMasDeUno"));
  gd->addWidget(cbTipoDia, 0, 1);
  gd->addWidget(new QLabel(QStringLiteral("Checadas"), horario), 0, 2);
  gd->addWidget(cbStatusAsistencia, 0, 3);
  gd->addWidget(btnCambiarHorario, 1, 1);
  gd->addWidget(lblMasDeUno, 1, 3);
  gd->addWidget(btnNext, 1, 4);
  // The one-grid form is needed here because the buttons below are placed in rejilla, which stays
  // null with groups. The meal shows from 2 minutes on, so a day with 1 minute hides it. The exit
  // is blank when its year is before 1900 and d.salida() is false; an invalid date has year 0 and
  // so meets the first condition.
  horarioDia = new TfraHorarioDia({{"Entrada", "Inicio comida", "Fin comida", "Salida"},
                                   130,
                                   false,
                                   "dddd hh:mm",
                                   2,
                                   [](const DiaTarjeta& d) { return d.Salida.date().year() < 1900 && !d.salida(); }},
                                  horario);
  btnPoneEntrada = Boton(horarioDia, "btnPoneEntrada", "Seleccionar uno");
  btnPoneEntradaComida = Boton(horarioDia, "btnPoneEntradaComida", "Seleccionar uno");
  btnPoneSalidaComida = Boton(horarioDia, "btnPoneSalidaComida", "Seleccionar uno");
  btnPoneSalida = Boton(horarioDia, "btnPoneSalida", "Seleccionar uno");
  btnQuitaEntrada = Boton(horarioDia, "btnQuitaEntrada", "Quitar uno");
  btnQuitaEntradaComida = Boton(horarioDia, "btnQuitaEntradaComida", "Quitar uno");
  btnQuitaSalidaComida = Boton(horarioDia, "btnQuitaSalidaComida", "Quitar uno");
  btnQuitaSalida = Boton(horarioDia, "btnQuitaSalida", "Quitar uno");
  QPushButton* pone[] = {btnPoneEntrada, btnPoneEntradaComida, btnPoneSalidaComida, btnPoneSalida};
  QPushButton* quita[] = {btnQuitaEntrada, btnQuitaEntradaComida, btnQuitaSalidaComida, btnQuitaSalida};
  for (int i = 0; i < 4; ++i) {
    // The schedule takes column 1 and the punch columns 2 and 3, which leaves 4 and 5 for the
    // buttons of the same row.
    horarioDia->rejilla->addWidget(pone[i], i, 4);
    horarioDia->rejilla->addWidget(quita[i], i, 5);
    // The row index is captured by value; by reference it would be gone when the button is
    // clicked.
    connect(pone[i], &QPushButton::clicked, this, [this, i] { PoneChecada(kFilas[i]); });
    connect(quita[i], &QPushButton::clicked, this, [this, i] { QuitaChecada(kFilas[i]); });
  }
  // Starts at row 2 and spans 4 rows, which is why the times below begin at row 6.
  gd->addWidget(horarioDia, 2, 0, 4, 6);
  lblTiempoLaborado = Etiqueta(horario, "lblTiempoLaborado");
  lblTiempoExtra = Etiqueta(horario, "lblTiempoExtra");
  seHorasExtra = new QSpinBox(horario);
  seHorasExtra->setObjectName(QStringLiteral("seHorasExtra"));
  seHorasExtra->setRange(0, 24);
  seMinutosExtra = new QSpinBox(horario);
  seMinutosExtra->setObjectName(QStringLiteral("seMinutosExtra"));
  seMinutosExtra->setRange(0, 59);
  gd->addWidget(new QLabel(QStringLiteral("Tiempo laborado"), horario), 6, 0);
  gd->addWidget(lblTiempoLaborado, 6, 2);
  gd->addWidget(new QLabel(QStringLiteral("Tiempo Extra"), horario), 7, 0);
  gd->addWidget(lblTiempoExtra, 7, 2);
  gd->addWidget(new QLabel(QStringLiteral("Tiempo extra autorizado"), horario), 8, 0);
  auto* he = new QHBoxLayout;
  he->addWidget(seHorasExtra);
  he->addWidget(seMinutosExtra);
  gd->addLayout(he, 8, 2, 1, 2);
  gd->setRowStretch(9, 1);
  pcDia->addTab(horario, QStringLiteral("Horario"));
  auto* comentarios = new QWidget;
  comentarios->setObjectName(QStringLiteral("tsComentarios"));
  auto* vc = new QVBoxLayout(comentarios);
  auto* hc = new QHBoxLayout;
  btnLimpiarComentarios = Boton(comentarios, "btnLimpiarComentarios", "Limpiar");
  btnGuardarComentarios = Boton(comentarios, "btnGuardarComentarios", "Guardar comentario");
  lblComentario = Etiqueta(comentarios, "lblComentario", 160);
  hc->addWidget(btnLimpiarComentarios);
  hc->addWidget(btnGuardarComentarios);
  hc->addWidget(lblComentario, 1);
  vc->addLayout(hc);
  mmComentarios = new QPlainTextEdit(comentarios);
  mmComentarios->setObjectName(QStringLiteral("mmComentarios"));
  vc->addWidget(mmComentarios, 1);
  pcDia->addTab(comentarios, QStringLiteral("Comentarios"));
  pgChecadas = new QTableWidget(0, 4, divisor);
  pgChecadas->setObjectName(QStringLiteral("pgChecadas"));
  pgChecadas->setHorizontalHeaderLabels(
      {QString(), QStringLiteral("Checadas"), QStringLiteral("Origen"), QStringLiteral("Núm. Checada")});
  pgChecadas->verticalHeader()->hide();
  pgChecadas->setEditTriggers(QAbstractItemView::NoEditTriggers);
  pgChecadas->setSelectionBehavior(QAbstractItemView::SelectRows);
  pgChecadas->setSelectionMode(QAbstractItemView::SingleSelection);
  // The four columns in sight at the default size: the punch number's caption on two lines.
  pgChecadas->horizontalHeaderItem(3)->setText(QStringLiteral("Núm.\nChecada"));
  // Column 0 has no caption and is skipped. The line break is turned back into a space, so the
  // last column's hint reads "Núm. Checada" on one line.
  for (int c = 1; c < 4; ++c) {
    QTableWidgetItem* h = pgChecadas->horizontalHeaderItem(c);
    h->setToolTip(h->text().replace(QLatin1Char('\n'), QLatin1Char(' ')));
  }
  const int anchoChecada = pgChecadas->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000 00:00:00")) + 12;
  const int anchoNumero = pgChecadas->fontMetrics().horizontalAdvance(QStringLiteral("Checada")) + 16;
  pgChecadas->setColumnWidth(0, 29);
  pgChecadas->setColumnWidth(1, anchoChecada);
  pgChecadas->setColumnWidth(2, 70);
  pgChecadas->setColumnWidth(3, anchoNumero);
  // The minimum is the sum of the four column widths plus both frame edges and 20 more pixels. A
  // change to a column width above has to be repeated here, or the columns no longer fit at the
  // smallest size.
  pgChecadas->setMinimumWidth(29 + anchoChecada + 70 + anchoNumero + 2 * pgChecadas->frameWidth() + 20);
  pgChecadas->setContextMenuPolicy(Qt::CustomContextMenu);
  PopupMenuChecadas = new QMenu(pgChecadas);
  PopupMenuChecadas->addAction(QStringLiteral("Invalidar Checada"), this,
                               &TfrmTarjetaDeAsistencia::InvalidarChecada1Click);
  // For a scroll area the requested position is in viewport coordinates, so it is mapped through
  // viewport() and not through the table, whose origin also takes in the headers.
  connect(pgChecadas, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopupMenuChecadas->popup(pgChecadas->viewport()->mapToGlobal(p)); });
  divisor->addWidget(pcDia);
  divisor->addWidget(pgChecadas);
  divisor->setStretchFactor(0, 3);
  divisor->setStretchFactor(1, 2);
  vt->addWidget(divisor, 1);
  sPageControl->addTab(tsTarjeta, QStringLiteral("Tarjeta"));
  tsHistorial = new QWidget;
  tsHistorial->setObjectName(QStringLiteral("tsHistorial"));
  auto* vh = new QVBoxLayout(tsHistorial);
  auto* hd = new QHBoxLayout;
  lblVacacionesDisfrutadas = Etiqueta(tsHistorial, "lblVacacionesDisfrutadas", 40);
  lblDiasFestivosDisfrutados = Etiqueta(tsHistorial, "lblDiasFestivosDisfrutados", 40);
  hd->addWidget(new QLabel(QStringLiteral("Vacaciones disfrutadas:"), tsHistorial));
  hd->addWidget(lblVacacionesDisfrutadas);
  hd->addSpacing(16);
  hd->addWidget(new QLabel(QStringLiteral("Días festivos disfrutados:"), tsHistorial));
  hd->addWidget(lblDiasFestivosDisfrutados);
  hd->addStretch();
  vh->addLayout(hd);
  auto* hm = new QHBoxLayout;
  seAnio = new QSpinBox(tsHistorial);
  seAnio->setObjectName(QStringLiteral("seAnio"));
  seAnio->setRange(1958, 2200);
  seAnio->setValue(QDate::currentDate().year());
  cbTipoIncidencia = new QComboBox(tsHistorial);
  cbTipoIncidencia->setObjectName(QStringLiteral("cbTipoIncidencia"));
  // btnCalculaIncidenciasHistorialClick casts the index straight to Medida, and that of cbPeriodo
  // to Periodo, so the texts have to keep the order of those enumerations.
  cbTipoIncidencia->addItems({QStringLiteral("Faltas o Ausentismo"), QStringLiteral("Número de Retardos"),
                              QStringLiteral("Horas de labor"), QStringLiteral("Tiempo acumulado en Retados"),
                              QStringLiteral("Tiempo Extra")});
  cbPeriodo = new QComboBox(tsHistorial);
  cbPeriodo->setObjectName(QStringLiteral("cbPeriodo"));
  cbPeriodo->addItems({QStringLiteral("Mensual"), QStringLiteral("Quincenal"), QStringLiteral("Semanal")});
  cbQuitarIncidencias = new QCheckBox(QStringLiteral("Quitar incidencias con goce de sueldo"), tsHistorial);
  cbQuitarIncidencias->setObjectName(QStringLiteral("cbQuitarIncidencias"));
  cbQuitarIncidencias->setToolTip(
      QStringLiteral("Activado, se descontarán de las faltas o retardos las incidencias con goce de sueldo"));
  btnCalculaIncidenciasHistorial =
      BotonIcono(tsHistorial, "btnCalculaIncidenciasHistorial", QStringLiteral("Calcular"), QStyle::SP_MediaPlay);
  hm->addWidget(new QLabel(QStringLiteral("Año"), tsHistorial));
  hm->addWidget(seAnio);
  hm->addWidget(cbTipoIncidencia);
  hm->addWidget(cbPeriodo);
  hm->addWidget(btnCalculaIncidenciasHistorial);
  hm->addWidget(cbQuitarIncidencias);
  hm->addStretch();
  vh->addLayout(hm);
  historial = new TfraGraficaPeriodos(tsHistorial);
  pgIncidencias = historial->pgIncidencias;
  ChartIncidencias = historial->ChartIncidencias;
  vh->addWidget(historial, 1);
  sPageControl->addTab(tsHistorial, QStringLiteral("Historial"));
  tsIncidencias = new QWidget;
  tsIncidencias->setObjectName(QStringLiteral("tsIncidencias"));
  auto* vi = new QVBoxLayout(tsIncidencias);
  auto* hb = new QHBoxLayout;
  seAnioIncidencias = new QSpinBox(tsIncidencias);
  seAnioIncidencias->setObjectName(QStringLiteral("seAnioIncidencias"));
  seAnioIncidencias->setRange(1958, 2200);
  seAnioIncidencias->setValue(QDate::currentDate().year());
  bbBuscar = BotonIcono(tsIncidencias, "bbBuscar", QStringLiteral("Ejecutar Consulta"), QStyle::SP_BrowserReload);
  hb->addWidget(new QLabel(QStringLiteral("Año"), tsIncidencias));
  hb->addWidget(seAnioIncidencias);
  hb->addWidget(bbBuscar);
  hb->addStretch();
  vi->addLayout(hb);
  // The title is a function, so a print or an export names the employee loaded at that moment and
  // not the one at construction.
  listaIncidencias = new TfraListaConsulta(
      main_, QString(), [this] { return QStringLiteral("Incidencias: ") + lblClaveEmpleado->text(); }, false,
      tsIncidencias);
  listaIncidencias->cxView->setObjectName(QStringLiteral("cxViewIncidencias"));
  // The list keeps the chosen order in its own orden; running the search again reads it from
  // there.
  listaIncidencias->alOrdenar = [this] { bbBuscarClick(); };
  vi->addWidget(listaIncidencias, 1);
  sPageControl->addTab(tsIncidencias, QStringLiteral("Incidencias"));

  PopupMenuImprimir = new QMenu(btnImprimir);
  const char* const submenus[] = {"Tarjeta de asistencia con foto", "Tarjeta de asistencia sin foto"};
  const int reportes[] = {kTarjetaConFoto, kTarjetaSinFoto};
  for (int i = 0; i < 2; ++i) {
    QMenu* m = PopupMenuImprimir->addMenu(QString::fromUtf8(submenus[i]));
    // A copy for each turn of the loop, so that the three actions of a submenu keep their own
    // report number.
    const int n = reportes[i];
    m->addAction(QStringLiteral("Imprimir"), this, [this, n] { Imprime(n); });
    mnuDisenar[i] = m->addAction(QStringLiteral("Diseñar"), this, [this, n] { Disena(n); });
    mnuOriginal[i] = m->addAction(QStringLiteral("Original"), this, [this, n] { Original(n); });
    // Designing and restoring are enabled at level 1 only, and the level is read once, while the
    // menu is built.
    mnuDisenar[i]->setEnabled(main_.ctx().gNivel == 1);
    mnuOriginal[i]->setEnabled(main_.ctx().gNivel == 1);
  }
  btnImprimir->setMenu(PopupMenuImprimir);
  // The whole button opens the menu, so it needs no clicked handler of its own.
  btnImprimir->setPopupMode(QToolButton::InstantPopup);
  // The list's print button prints the list; its drop-down part, the card.
  listaIncidencias->btnImprimir->setMenu(PopupMenuImprimir);
  listaIncidencias->btnImprimir->setPopupMode(QToolButton::MenuButtonPopup);
  v->addWidget(sPageControl, 1);

  connect(btnGuardar, &QToolButton::clicked, this, &TfrmTarjetaDeAsistencia::btnGuardarClick);
  connect(bbBuscar, &QToolButton::clicked, this, &TfrmTarjetaDeAsistencia::bbBuscarClick);
  connect(btnCalculaIncidenciasHistorial, &QToolButton::clicked, this,
          &TfrmTarjetaDeAsistencia::btnCalculaIncidenciasHistorialClick);
  connect(btnAyuda, &QToolButton::clicked, this, &TfrmTarjetaDeAsistencia::btnAyudaClick);
  connect(btnNext, &QToolButton::clicked, this, &TfrmTarjetaDeAsistencia::btnNextClick);
  connect(btnCambiarHorario, &QPushButton::clicked, this, &TfrmTarjetaDeAsistencia::btnCambiarHorarioClick);
  connect(btnGuardarComentarios, &QPushButton::clicked, this, &TfrmTarjetaDeAsistencia::btnGuardarComentariosClick);
  connect(btnLimpiarComentarios, &QPushButton::clicked, mmComentarios, &QPlainTextEdit::clear);
  connect(sbSeleccionaEmpleado, &QToolButton::clicked, this, &TfrmTarjetaDeAsistencia::sbSeleccionaEmpleadoClick);
  connect(sbSeleccionaIncidencias, &QToolButton::clicked, this, &TfrmTarjetaDeAsistencia::sbSeleccionaIncidenciasClick);
  // The highlighted date is the date shown: a click (or a key) that moves the
  // highlight loads its day; a double click loads the date again.
  connect(MonthCalendar, &QCalendarWidget::selectionChanged, this, [this] {
    const QDate d = MonthCalendar->selectedDate();
    lblFechaTop->setText(QLocale().toString(d, QLocale::LongFormat));
    // With no employee loaded only the date in the bar changes. A date equal to fechaCargada_ was
    // already asked for and is not read twice; the activated handler below has no such test, which
    // is how a double click reloads the day.
    if (ClaveEmpleado() != 0 && d != fechaCargada_) TraeAsistencia(ClaveEmpleado(), d);
  });
  connect(MonthCalendar, &QCalendarWidget::activated, this, [this](const QDate& d) {
    lblFechaTop->setText(QLocale().toString(d, QLocale::LongFormat));
    if (ClaveEmpleado() != 0) TraeAsistencia(ClaveEmpleado(), d);
  });
  connect(edClaveIncidencia, &QSpinBox::editingFinished, this, [this] {
    // editingFinished also comes when the box loses the focus. The lookup runs only while the box
    // still has it, as after the Enter key.
    if (edClaveIncidencia->hasFocus()) TraeIncidencia(edClaveIncidencia->value());
  });
  // The day type chosen is the one the minutes and the status are computed for.
  connect(cbTipoDia, &QComboBox::activated, this, [this](int i) {
    dia_.TipoDia = i;
    ActTiempos();
  });
  connect(cbStatusAsistencia, &QComboBox::activated, this, [this](int i) {
    // Only "Falta" acts: an absence cannot keep punches, so the four are taken from dia_ and from
    // the panel before the times are computed. Choosing "Normal" leaves the day as it is.
    if (i != 1) return;
    QuitaChecadas(dia_);
    for (FilaTarjeta f : kFilas) EtiquetaRegistro(f)->clear();
    ActTiempos();
  });
  // clicked is not emitted by setChecked, so TraeEmpleado can set the box from the employee's data
  // without computing anything. The choice lives in flags_ and lasts until another employee is
  // loaded, since LeeDia keeps the flags.
  connect(cbDescontarComida, &QCheckBox::clicked, this, [this](bool marcado) {
    flags_.DescontarComida = marcado ? 1 : 0;
    ActTiempos();
  });
  for (QSpinBox* s : {seHorasExtra, seMinutosExtra})
    connect(s, &QSpinBox::valueChanged, this, [this, s] {
      // Values set from code arrive without the focus and are ignored. Otherwise ActAsistencia
      // would compute once with the new hours and the old minutes before both boxes are filled.
      if (s->hasFocus()) ActTiempos();
    });
  AtajoDeFrame(this, QKeySequence(Qt::CTRL | Qt::Key_B), sbSeleccionaEmpleado);
  sPageControl->setCurrentWidget(tsTarjeta);
  // Comes last because it uses the widgets built above and sets off some of their handlers.
  Nuevo();
}

// The label is the one place where the loaded employee is kept. An empty label converts to 0,
// which the rest of the card takes as no employee.
int TfrmTarjetaDeAsistencia::ClaveEmpleado() const { return lblClaveEmpleado->text().toInt(); }

QLabel* TfrmTarjetaDeAsistencia::EtiquetaRegistro(FilaTarjeta f) const { return horarioDia->Registro(f); }

void TfrmTarjetaDeAsistencia::Nuevo() {
  pedido_.reset();  // a day on its way is not shown
  dia_ = DiaTarjeta{};
  // An invalid date differs from whatever date is picked next, so the selection handler will not
  // take that day for one already asked for.
  fechaCargada_ = QDate();
  flags_ = FlagsTarjeta{};
  dias_.clear();
  checadas_.clear();
  cabecera->Limpia();
  horarioDia->Limpia();
  for (QLabel* l : {lblClaveIncidencia, lblDescripcionIncidencia, lblTiempoLaborado, lblTiempoExtra,
                    lblVacacionesDisfrutadas, lblDiasFestivosDisfrutados})
    l->clear();
  cbTipoIncidencia->setCurrentIndex(0);
  cbPeriodo->setCurrentIndex(0);
  // If this moves the highlight, the selectionChanged handler runs at once, and it starts a read
  // when ClaveEmpleado() is not 0. The header is emptied before this line for that reason.
  MonthCalendar->setSelectedDate(QDate::currentDate());
  lblFechaTop->setText(QLocale().toString(QDate::currentDate(), QLocale::LongFormat));
  edClaveEmpleado->setValue(0);
  pgChecadas->setRowCount(0);
  seHorasExtra->setValue(0);
  seMinutosExtra->setValue(0);
  mmComentarios->clear();
}

void TfrmTarjetaDeAsistencia::TraeEmpleado(int clave, const QString& texto, int tipo) {
  // The card is emptied before the search, so a failed one cannot leave the previous employee's
  // day under a new key. Emptying also puts the calendar back on today, and the day read at the
  // end is therefore today's.
  Nuevo();
  // The clamp keeps the cast inside the four search kinds: 7 becomes 3 and -1 becomes 0.
  const auto fila = LeeEmpleado(main_.ctx(), clave, texto, BusquedaEmpleado(std::clamp(tipo, 0, 3)));
  MuestraAviso(fila.aviso);
  if (!fila) {
    Nuevo();
    return;
  }
  const auto entero = [&](const char* c) { return fila->value(QString::fromLatin1(c)).toInt(); };
  const int c = entero("ClaveEmpleado");
  cabecera->Muestra(*fila);
  // The flags have to be set before TraeAsistencia, because the day's times are computed with
  // them. A null field converts to 0, which leaves that option off.
  flags_.TiempoExtraAntes = entero("TiempoExtraAntes");
  flags_.TiempoExtraDespues = entero("TiempoExtraDespues");
  flags_.TiempoExtraEnCualquierDia = entero("TiempoExtraEnCualquierDia");
  flags_.DescontarComida = entero("DescontarComida");
  cbDescontarComida->setChecked(flags_.DescontarComida == 1);
  imagenes::MuestraEscalada(foto_, imgFoto, fila->value(QStringLiteral("FotoEmpleado")).toByteArray());
  TraeAsistencia(c, MonthCalendar->selectedDate());
}

void TfrmTarjetaDeAsistencia::LimpiaDia() { horarioDia->Limpia(); }

void TfrmTarjetaDeAsistencia::TraeAsistencia(int empleado, const QDate& fecha) { LeeDia(empleado, fecha, 0); }

// Empties what belongs to the day, notes the request in pedido_ and starts the read if the worker
// is free; if not, the running job's callback starts it. numAsistencia picks the row to show on a
// day with more than one; TraeAsistencia passes 0, which asks for none in particular.
void TfrmTarjetaDeAsistencia::LeeDia(int empleado, const QDate& fecha, int numAsistencia) {
  // The flags belong to the employee, not to the day, and are put back after the clearing.
  const FlagsTarjeta flags = flags_;
  dia_ = DiaTarjeta{};
  // Set when the day is asked for, not when it arrives, so a repeated selection of the same date
  // during the read asks for nothing more.
  fechaCargada_ = fecha;
  dias_.clear();
  indice_ = 0;
  LimpiaDia();
  for (QLabel* l : {lblClaveIncidencia, lblDescripcionIncidencia, lblTiempoLaborado, lblTiempoExtra}) l->clear();
  edClaveIncidencia->setValue(0);  // a day without rows shows no incidence either
  cbTipoDia->setCurrentIndex(0);
  cbStatusAsistencia->setCurrentIndex(0);
  mmComentarios->clear();
  seHorasExtra->setValue(0);
  seMinutosExtra->setValue(0);
  pgChecadas->setRowCount(0);
  checadas_.clear();
  flags_ = flags;
  // There is one slot, and a newer request replaces an older one. If the 3rd is being read while
  // the 4th and then the 5th are picked, the 4th is never read: when the 3rd comes back, pedido_
  // holds the 5th and that is launched.
  pedido_ = PedidoDia{empleado, fecha, numAsistencia};
  if (!Trabajando()) LanzaLectura();
}

void TfrmTarjetaDeAsistencia::LanzaLectura() {
  // pedido_ must hold a request here; it is read without a test, so callers check or set it first.
  // The copy p stays with the job and lets the callback see whether the request is still the
  // current one.
  const PedidoDia p = *pedido_;
  Ocupado(true, false);
  trabajo_.Tarea(
      [login = LoginAparte::De(main_.ctx()), p](PasoTerminal&) {
        // The query takes the employee and the date and brings the whole day; the wanted row is
        // looked for later, in MuestraDia.
        return login.Con([&p](Contexto& ctx) { return TarjetaDB(ctx).TraeDiaTarjeta(p.empleado, p.fecha); });
      },
      this,
      [this, p](const Resultado<Resultado<DiaLeido>>& r) {
        Ocupado(false);
        // A later day was asked meanwhile (that one is read), or the card was
        // emptied: this one is not shown.
        if (pedido_ != p) {
          if (pedido_) {
            // Leaves before the signals below, so avisaAlLeer_ stays set and listeners hear once,
            // when the latest day has been dealt with.
            LanzaLectura();
            return;
          }
        } else {
          // The request is finished whether it succeeded or failed. Left in place, it would be
          // launched again when the next write or history job ends.
          pedido_.reset();
          // Two errors are possible: the outer result fails when there was no connection, the
          // inner one when the day could not be read.
          if (!r)
            avisos::Error(TextoSinConexion(r.error()));
          else if (!*r)
            avisos::Error(r->error());
          else
            MuestraDia(**r, p.numAsistencia);
        }
        // exchange reads the mark and clears it in one step, so one save gives one signal. Both
        // signals also come after a failed read or a card emptied meanwhile; they say that the
        // wait is over, not that a day is on screen.
        if (std::exchange(avisaAlLeer_, false)) emit GuardadoMostrado();
        emit DiaMostrado();
      });
}

void TfrmTarjetaDeAsistencia::MuestraDia(const DiaLeido& d, int numAsistencia) {
  // A day without rows leaves the card as LeeDia emptied it.
  if (d.dias.isEmpty()) return;
  dias_ = d.dias;
  btnNext->setVisible(dias_.size() > 1);
  lblMasDeUno->setVisible(dias_.size() > 1);
  dia_ = dias_.first();
  ActAsistencia();
  mmComentarios->setPlainText(d.comentario);
  checadas_ = d.checadas;
  // Table row r is checadas_[r], and the punch actions use the current row as an index into that
  // list. Sorting the table on its own would make them act on another punch.
  pgChecadas->setRowCount(int(checadas_.size()));
  for (int r = 0; r < checadas_.size(); ++r) {
    const ChecadaTarjeta& x = checadas_[r];
    const QString v[] = {CodigoTipoChecada(x.TipoChecada), Dia(x.Fecha), TextoOrigen(x.Origen),
                         QString::number(x.NumChecada)};
    for (int k = 0; k < 4; ++k) {
      auto* it = new QTableWidgetItem(v[k]);
      it->setTextAlignment(k == 3 ? (Qt::AlignRight | Qt::AlignVCenter) : Qt::AlignCenter);
      pgChecadas->setItem(r, k, it);
    }
  }
  if (!d.falloChecadas.isEmpty()) avisos::Error(d.falloChecadas);
  // The first row is already shown, so the search starts at 1. After saving row 57 of a day with
  // rows 41 and 57, i = 1 matches and the card returns to 57; without a match the first row stays.
  for (int i = 1; i < dias_.size(); ++i) {
    if (dias_[i].NumAsistencia != numAsistencia) continue;
    indice_ = i;
    dia_ = dias_[i];
    ActAsistencia();
  }
}

void TfrmTarjetaDeAsistencia::MuestraHorario() { horarioDia->MuestraHorario(dia_); }

void TfrmTarjetaDeAsistencia::ActAsistencia() {
  LimpiaDia();
  // A type outside 0 to 4 selects nothing: a stored 7 gives index -1, not a wrong text.
  cbTipoDia->setCurrentIndex(dia_.TipoDia >= 0 && dia_.TipoDia <= 4 ? dia_.TipoDia : -1);
  // The incidence comes from the row as read. If indice_ lies outside dias_, value() falls back to
  // dia_; it returns a copy, which the const reference keeps alive to the end of the method.
  const DiaTarjeta& fila = dias_.value(indice_, dia_);
  if (fila.ClaveIncidencia != 0) {
    edClaveIncidencia->setValue(fila.ClaveIncidencia);
    lblClaveIncidencia->setText(QString::number(fila.ClaveIncidencia));
    lblDescripcionIncidencia->setText(fila.DescripcionIncidencia);
  } else {
    edClaveIncidencia->setValue(0);
    lblClaveIncidencia->clear();
    lblDescripcionIncidencia->clear();
  }
  MuestraHorario();
  horarioDia->MuestraRegistros(dia_);
  // 135 authorised minutes show as 2 hours and 15 minutes. Both boxes must be filled before
  // ActTiempos, which reads the authorised time back from them.
  seHorasExtra->setValue(dia_.TiempoExtraAutorizado / 60);
  seMinutosExtra->setValue(dia_.TiempoExtraAutorizado % 60);
  ActTiempos();
  // Taken last, once ActTiempos has settled the status, so dia_.mostrado records the type, status
  // and authorised time as the controls first showed them. It travels inside dia_ to the save,
  // which can then tell them from later edits.
  const GuardadoTarjeta g = Guardado();
  dia_.mostrado = ValoresMostrados(dia_, g.tipoDia, g.statusAsistencia, g.autorizado);
}

// Takes the options and the authorised time from the controls, lets the function of the same name
// in the namespace compute on dia_, and shows the outcome. The call is fully qualified because
// this method hides that function. 2 hours and 15 minutes go in as 135.
void TfrmTarjetaDeAsistencia::ActTiempos() {
  flags_.descontarComidaIncompleta = cbDescontarComidaIncompleta->isChecked();
  ::tornix::db25::ActTiempos(dia_, flags_, seHorasExtra->value() * 60 + seMinutosExtra->value());
  // On a day that is not a working day the entry and the exit are written again from dia_ after
  // the calculation, when it has them; the labels may still be blank or show an earlier value.
  if (!dia_.labor()) {
    if (dia_.entrada()) horarioDia->lblEntrada->setText(horarioDia->Texto(dia_.Entrada));
    if (dia_.salida()) horarioDia->lblSalida->setText(horarioDia->Texto(dia_.Salida));
  }
  // This sets the index from code, which does not emit activated, so the handler that calls this
  // method is not entered again.
  cbStatusAsistencia->setCurrentIndex(dia_.StatusAsistencia);
  lblTiempoLaborado->setText(TextoTiempo(dia_.tiempoLaborado));
  lblTiempoExtra->setText(TextoTiempo(dia_.TiempoExtra));
}

// Looks up the typed key and copies it to lblClaveIncidencia, the label that Guardado saves. After
// an error or an unknown key the label keeps the former incidence, so a number that was not found
// does not reach the save; 0 clears it.
void TfrmTarjetaDeAsistencia::TraeIncidencia(int clave) {
  if (clave == 0) {
    lblClaveIncidencia->clear();
    lblDescripcionIncidencia->clear();
    return;
  }
  const auto i = LeeIncidencia(main_.ctx().db(), clave);
  if (!i) {
    avisos::Error(i.error());
    return;
  }
  if (!*i) {
    avisos::Informacion(TextoIncidenciaNoRegistrada(clave));
    return;
  }
  lblClaveIncidencia->setText(QString::number(clave));
  lblDescripcionIncidencia->setText((*i)->descripcion);
}

void TfrmTarjetaDeAsistencia::btnNextClick() {
  if (dias_.size() < 2) return;
  // Wraps round: with 3 rows, index 2 goes to (2 + 1) % 3 = 0. The row is copied afresh from
  // dias_, so edits to the row on screen that were not saved are dropped.
  indice_ = (indice_ + 1) % int(dias_.size());
  dia_ = dias_[indice_];
  ActAsistencia();
}

void TfrmTarjetaDeAsistencia::PoneChecada(FilaTarjeta f) {
  const int r = pgChecadas->currentRow();
  // Tested here because Escribe would drop the write without a word after dia_ had already been
  // changed.
  if (r < 0 || r >= checadas_.size() || Trabajando()) return;
  // The punch's type is written at once.
  if (!PuedeModificar(main_, kMenuTarjeta)) return;
  const ChecadaTarjeta& c = checadas_[r];
  // The proposal is checked against the day as edited so far, and a refusal leaves dia_, the panel
  // and the stored type untouched.
  if (const QString rechazo = RechazoAsignacion(dia_, f, c.Fecha); !rechazo.isEmpty()) {
    avisos::Informacion(rechazo);
    return;
  }
  // The moment goes into the working copy and waits there for the save button; the punch's type,
  // at the end, is the part written now.
  AsignaChecada(dia_, f, c.Fecha);
  MuestraHorario();
  EtiquetaRegistro(f)->setText(horarioDia->Texto(c.Fecha));
  ActTiempos();
  EscribeTipoChecada(c.NumChecada, TipoChecadaDeFila(f));
}

void TfrmTarjetaDeAsistencia::EscribeTipoChecada(int numChecada, int tipo) {
  Escribe([numChecada, tipo](Contexto& ctx) { return CorreccionTarjeta(ctx).UpdateChecada(numChecada, tipo); },
          [this, numChecada, tipo](const Resultado<>& r) {
            if (!r) {
              avisos::Error(r.error());
              return;
            }
            // The punch is looked up by its number and not by the row that was current at the
            // click. The list and the cell change together, and only after the write succeeded;
            // with no match nothing changes.
            for (int i = 0; i < checadas_.size(); ++i) {
              if (checadas_[i].NumChecada != numChecada) continue;
              checadas_[i].TipoChecada = tipo;
              pgChecadas->item(i, 0)->setText(CodigoTipoChecada(tipo));
            }
          });
}

// Works on the panel and on dia_ alone. Nothing is written, and the punch keeps the type shown in
// the punches table.
void TfrmTarjetaDeAsistencia::QuitaChecada(FilaTarjeta f) {
  EtiquetaRegistro(f)->clear();
  ::tornix::db25::QuitaChecada(dia_, f);
  ActTiempos();
}

void TfrmTarjetaDeAsistencia::InvalidarChecada1Click() {
  const int r = pgChecadas->currentRow();
  if (r < 0 || r >= checadas_.size() || Trabajando()) return;
  if (!PuedeModificar(main_, kMenuTarjeta)) return;
  // Type 0 marks the punch as invalid. The moments already assigned in dia_ are not touched.
  EscribeTipoChecada(checadas_[r].NumChecada, 0);
}

void TfrmTarjetaDeAsistencia::btnCambiarHorarioClick() {
  TfrmCambiarHorario dlg(this);
  dlg.Pon(dia_);
  // A cancelled dialog leaves dia_ alone. The panel is redrawn with Muestra, which empties it
  // first: a new schedule with too short a meal would otherwise keep the old meal times on screen.
  if (dlg.exec() == QDialog::Accepted) AplicaHorario(dia_, dlg.Horario());
  horarioDia->Muestra(dia_);
  ActTiempos();
}

// Collects what a save needs from the controls into plain values, so that the job on the worker
// does not have to touch a widget. ActAsistencia uses the same collection to note what was first
// shown, which keeps the two comparable.
GuardadoTarjeta TfrmTarjetaDeAsistencia::Guardado() const {
  GuardadoTarjeta g;
  g.empleado = ClaveEmpleado();
  g.tipoDia = cbTipoDia->currentIndex();
  // No selection, -1, counts as 0, the normal status. The day type above is passed on as it is, -1
  // included.
  g.statusAsistencia = std::max(0, cbStatusAsistencia->currentIndex());
  g.autorizado = seHorasExtra->value() * 60 + seMinutosExtra->value();
  g.comentario = mmComentarios->toPlainText();
  // Taken from the label and not from the spin box, so it is a key that was looked up or loaded
  // with the day; an empty label gives 0, no incidence.
  g.incidencia = lblClaveIncidencia->text().toInt();
  g.login = main_.ctx().gUserName;
  return g;
}

void TfrmTarjetaDeAsistencia::btnGuardarClick() {
  struct Salida {
    ResultadoGuardado r;
    DiaTarjeta d;  // the copy saved, as stored when it was written
  };
  Escribe(
      [d = dia_, g = Guardado()](Contexto& ctx) mutable {
        ResultadoGuardado r = CorreccionTarjeta(ctx).Guarda(d, g);
        return Salida{std::move(r), std::move(d)};
      },
      [this](const Salida& s) {
        avisos::Muestra(s.r.avisos);
        // Written, or changed by another workstation: the card shows the day as
        // stored now. Else nothing was written and the clerk's copy stays.
        if (s.r.escrito || s.r.cambiado) RecargaDia(s.d.NumAsistencia);
      });
}

// Asks for the day again through the normal read and passes the row's number, so a day with
// several rows comes back on the one that was saved.
void TfrmTarjetaDeAsistencia::RecargaDia(int numAsistencia) {
  LeeDia(ClaveEmpleado(), MonthCalendar->selectedDate(), numAsistencia);
}

void TfrmTarjetaDeAsistencia::btnGuardarComentariosClick() {
  if (Trabajando() || !PuedeModificar(main_, kMenuTarjeta)) return;
  if (ClaveEmpleado() == 0) {
    avisos::Simple(QStringLiteral("Seleccione un empleado"));
    return;
  }
  lblComentario->setText(QStringLiteral("Guardando Comentario..."));
  // The comment is written for the employee and the date, not for one row of the day. The three
  // values are copied now, so the job does not read the controls.
  Escribe([empleado = ClaveEmpleado(), fecha = MonthCalendar->selectedDate(), texto = mmComentarios->toPlainText()](
              Contexto& ctx) { return CorreccionTarjeta(ctx).GuardaComentario(empleado, fecha, texto); },
          [this](const Resultado<>& r) {
            lblComentario->clear();
            if (!r) avisos::Simple(r.error());
          });
}

void TfrmTarjetaDeAsistencia::sbSeleccionaEmpleadoClick() {
  TfrmSeleccionar::Abre(main_, QStringLiteral("TfrmSeleccionarEmpleados"), QStringLiteral("TarjetaDeAsistencia"), this,
                        sbSeleccionaEmpleado);
}

void TfrmTarjetaDeAsistencia::sbSeleccionaIncidenciasClick() {
  TfrmSeleccionar::Abre(main_, QStringLiteral("TfrmSeleccionarIncidencias"), QStringLiteral("TarjetaDeAsistencia"),
                        this, sbSeleccionaIncidencias);
}

namespace {
// The print rows of the card's day; none after the refusal was shown.
std::unique_ptr<reportes::FuenteTabla> TraeData(Contexto& ctx, int empleado, int numAsistencia, const QDate& fecha) {
  // Refuses only when there is neither an employee nor a row; an employee whose day is empty can
  // still be printed. The row number serves this test alone, as the data is fetched by employee
  // and date.
  if (empleado == 0 && numAsistencia == 0) {
    avisos::Informacion(QStringLiteral("Seleccione un Empleado"));
    return nullptr;
  }
  auto f = FuenteTarjeta(ctx, empleado, fecha);
  if (!f) {
    avisos::Error(f.error());
    return nullptr;
  }
  std::unique_ptr<reportes::FuenteTabla> fuente = std::move(f.valor());
  return fuente;
}
}  // namespace

// Creates the template of a report at its first use and keeps it. Slot 0 is the card with photo,
// and any other number falls into slot 1. Callers get a reference into plantillas_, which holds as
// long as the slot is not replaced.
ProtocoloPlantilla& TfrmTarjetaDeAsistencia::Plantilla(int reporte) {
  auto& p = plantillas_[reporte == kTarjetaConFoto ? 0 : 1];
  if (!p) p = std::make_unique<ProtocoloPlantilla>(main_.ctx(), reporte, PlantillaTarjeta(reporte));
  return *p;
}

void TfrmTarjetaDeAsistencia::Imprime(int reporte) {
  auto f = TraeData(main_.ctx(), ClaveEmpleado(), dia_.NumAsistencia, MonthCalendar->selectedDate());
  // The refusal or the error was already shown by TraeData, so the template is not even created.
  if (!f) return;
  ImprimePlantilla(this, Plantilla(reporte), std::move(f));
}

void TfrmTarjetaDeAsistencia::Disena(int reporte) {
  // The designer gets a function instead of rows: it fetches them when it runs, for the employee
  // and date on the card at that moment. It captures this window, which therefore has to outlive
  // it.
  DisenaPlantilla(main_, this, Plantilla(reporte), [this] {
    return TraeData(main_.ctx(), ClaveEmpleado(), dia_.NumAsistencia, MonthCalendar->selectedDate());
  });
}

void TfrmTarjetaDeAsistencia::Original(int reporte) { OriginalPlantilla(main_, Plantilla(reporte)); }

void TfrmTarjetaDeAsistencia::MuestraDisfrutados(const Resultado<DiasDisfrutados>& d) {
  // On an error both labels stay empty, and since an empty label is what asks for the count, the
  // next calculation tries again.
  if (!d) {
    avisos::Error(d.error());
    return;
  }
  lblVacacionesDisfrutadas->setText(QString::number(d->vacaciones));
  lblDiasFestivosDisfrutados->setText(QString::number(d->festivos));
}

void TfrmTarjetaDeAsistencia::btnCalculaIncidenciasHistorialClick() {
  // Cleared before the checks, so a refused calculation does not leave an old chart beside new
  // choices.
  historial->Limpia();
  ConsultaEstadistica c;
  c.alcance = AlcanceEstadistica::Empleado;
  c.clave = ClaveEmpleado();
  if (const auto aviso = ValidaAlcance(c.alcance, c.clave)) {
    avisos::Advertencia(*aviso);
    return;
  }
  if (Trabajando()) return;
  c.medida = Medida(cbTipoIncidencia->currentIndex());
  c.periodo = Periodo(cbPeriodo->currentIndex());
  c.anio = seAnio->value();
  c.quitarIncidencias = cbQuitarIncidencias->isChecked();
  // disfrutados stays empty when the count was not asked for, which is different from a count that
  // failed. tabla starts as an error until the calculation replaces it.
  struct Historial {
    std::optional<Resultado<DiasDisfrutados>> disfrutados;
    Resultado<TablaEstadistica> tabla = Error{QString()};
  };
  // The header stays usable, so another employee may be asked for during the calculation; that
  // request waits in pedido_.
  Ocupado(true, false);
  trabajo_.Tarea(
      [login = LoginAparte::De(main_.ctx()), c,
       // Taken once per loaded employee, for the year shown at this first run.
       disfrutados = lblVacacionesDisfrutadas->text().trimmed().isEmpty()](PasoTerminal&) {
        return login.Con([&](Contexto& ctx) {
          Historial h;
          if (disfrutados) h.disfrutados = TarjetaDB(ctx).CalculaVacacionesYFestivos(c.clave, c.anio);
          h.tabla = CalculaEstadistica(ctx.db(), c);
          return h;
        });
      },
      this,
      [this](const Resultado<Historial>& r) {
        Ocupado(false);
        // A day asked for meanwhile is launched before the result is looked at, so a failed
        // calculation cannot hold it back.
        if (pedido_) LanzaLectura();
        if (!r) {
          avisos::Error(TextoSinConexion(r.error()));
          return;
        }
        if (r->disfrutados) MuestraDisfrutados(*r->disfrutados);
        if (!r->tabla)
          avisos::Error(r->tabla.error());
        else
          historial->Muestra(*r->tabla);  // the card leaves the chart's title empty
      });
}

void TfrmTarjetaDeAsistencia::bbBuscarClick() {
  if (ClaveEmpleado() == 0) {
    avisos::Informacion(QStringLiteral("Seleccione un empleado"));
    return;
  }
  // The order chosen in the list's sort dialog stays in use for later years and employees; "4"
  // serves until one is chosen.
  const QString orden = listaIncidencias->orden ? TextoOrden(*listaIncidencias->orden) : QStringLiteral("4");
  // The list reads on a worker of its own, so this search does not test Trabajando() and can run
  // beside a read or a write of the card.
  listaIncidencias->Carga(ConsultaIncidenciasTarjeta(ClaveEmpleado(), seAnioIncidencias->value(), orden));
}

void TfrmTarjetaDeAsistencia::btnAyudaClick() { main_.AyudaTema(QStringLiteral("Tarjeta de Asistencia")); }

}  // namespace tornix::db25
