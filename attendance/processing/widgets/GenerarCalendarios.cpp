/*
 * Lets the user list employees, choose a reprocess with its period, and run it on a worker while
 * the window stays responsive. Saving goes through two worker tasks: the first calls Inicia, then
 * a question may be asked on the window's thread, and the second steps through the employees. Each
 * task opens a context from a copy of the login, and the result of the first is carried into the
 * second. Progress crosses threads through shared atomic counters, and the save button stays off
 * from the first task until the outcome is shown.
 */
#include "GenerarCalendarios.h"

#include "Avance.h"
#include "ListaConsulta.h"
#include "attendance/catalogues/widgets/FrameCatalogo.h"
#include "attendance/context/Avisos.h"
#include "attendance/context/LoginAparte.h"
#include "attendance/processing/Reprocesos.h"
#include "attendance/shell/Main.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace tornix::db25 {

TfrmGenerarCalendarios::TfrmGenerarCalendarios(TMainForm& main, QWidget* parent) : QWidget(parent), main_(main) {
  setObjectName(QStringLiteral("frmGenerarCalendarios"));
  auto* v = new QVBoxLayout(this);
  // btnNuevo, btnSuprimir and spnlTop get no other value in this constructor, so the bar has to be
  // set before the lines below use them.
  PonBarra(this, CreaBarraFrame(this));
  btnNuevo->hide();
  btnSuprimir->hide();
  v->addWidget(spnlTop);

  auto* filtro = new QHBoxLayout;
  filtro->addWidget(new QLabel(QStringLiteral("Nombre"), this));
  edNombre = new QLineEdit(this);
  edNombre->setObjectName(QStringLiteral("edNombre"));
  edNombre->setMaxLength(72);
  filtro->addWidget(edNombre, 1);
  filtro->addWidget(new QLabel(QStringLiteral("Clave de"), this));
  edClaveEmpleadoINI = new QSpinBox(this);
  edClaveEmpleadoINI->setObjectName(QStringLiteral("edClaveEmpleadoINI"));
  edClaveEmpleadoINI->setRange(0, 999999999);
  filtro->addWidget(edClaveEmpleadoINI);
  filtro->addWidget(new QLabel(QStringLiteral("a"), this));
  edClaveEmpleadoFIN = new QSpinBox(this);
  edClaveEmpleadoFIN->setObjectName(QStringLiteral("edClaveEmpleadoFIN"));
  edClaveEmpleadoFIN->setRange(0, 999999999);
  filtro->addWidget(edClaveEmpleadoFIN);
  cbDesplazados = new QCheckBox(QStringLiteral("Empleados con Horarios Desplazados"), this);
  cbDesplazados->setObjectName(QStringLiteral("cbDesplazados"));
  filtro->addWidget(cbDesplazados);
  bbBuscar = new QToolButton(this);
  bbBuscar->setObjectName(QStringLiteral("bbBuscar"));
  bbBuscar->setToolTip(QStringLiteral("Ejecutar Consulta"));
  bbBuscar->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
  filtro->addWidget(bbBuscar);
  v->addLayout(filtro);

  lista = new TfraListaConsulta(
      main_, QString(), [] { return QStringLiteral("Empleados (Reprocesos)"); }, true, this);
  // Sorting runs the search again instead of reordering the rows, because the order is part of the
  // query that bbBuscarClick builds.
  lista->alOrdenar = [this] { bbBuscarClick(); };
  v->addWidget(lista, 1);

  auto* abajo = new QHBoxLayout;
  rgReprocesos = new QGroupBox(QStringLiteral("Reprocesos"), this);
  rgReprocesos->setObjectName(QStringLiteral("rgReprocesos"));
  auto* vr = new QVBoxLayout(rgReprocesos);
  opciones = new QButtonGroup(this);
  const bool completas = Reprocesos(main_.ctx()).opcionesCompletas();
  // The button id is the Reproceso value itself, which lets Opcion() be cast straight back. The
  // loop relies on the values running without gaps from 0 to Incidencias. Without the full options
  // only ChecadasRecalculando gets a button.
  for (int i = 0; i <= int(Reproceso::Incidencias); ++i) {
    if (!completas && i != int(Reproceso::ChecadasRecalculando)) continue;
    auto* r = new QRadioButton(TituloReproceso(Reproceso(i)), rgReprocesos);
    r->setObjectName(QStringLiteral("rbReproceso%1").arg(i));
    opciones->addButton(r, i);
    vr->addWidget(r);
  }
  // The button checked here must be one the loop created: id 0 exists only with the full set.
  // Starting with one checked also means Opcion() has a valid id from the outset.
  opciones->button(completas ? 0 : int(Reproceso::ChecadasRecalculando))->setChecked(true);
  cbDesplazados->setVisible(completas);
  abajo->addWidget(rgReprocesos);

  auto* derecha = new QVBoxLayout;
  gbPeriodo = new QGroupBox(QStringLiteral("Periodo"), this);
  gbPeriodo->setObjectName(QStringLiteral("gbPeriodo"));
  auto* hp = new QHBoxLayout(gbPeriodo);
  const QDate hoy = QDate::currentDate();
  dtFechaINI = new QDateEdit(hoy, gbPeriodo);
  dtFechaINI->setObjectName(QStringLiteral("dtFechaINI"));
  dtFechaFIN = new QDateEdit(hoy, gbPeriodo);
  dtFechaFIN->setObjectName(QStringLiteral("dtFechaFIN"));
  for (QDateEdit* d : {dtFechaINI, dtFechaFIN}) {
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  }
  hp->addWidget(new QLabel(QStringLiteral("Del"), gbPeriodo));
  hp->addWidget(dtFechaINI);
  hp->addWidget(new QLabel(QStringLiteral("al"), gbPeriodo));
  hp->addWidget(dtFechaFIN);
  derecha->addWidget(gbPeriodo);
  gbInicioCalendario = new QGroupBox(QStringLiteral("Inicio del calendario"), this);
  gbInicioCalendario->setObjectName(QStringLiteral("gbInicioCalendario"));
  gbInicioCalendario->setToolTip(QStringLiteral("No aplica a empleados de horario abierto"));
  auto* hi = new QHBoxLayout(gbInicioCalendario);
  edNumDia = new QSpinBox(gbInicioCalendario);
  edNumDia->setObjectName(QStringLiteral("edNumDia"));
  edNumDia->setRange(1, 7);
  edSemana = new QSpinBox(gbInicioCalendario);
  edSemana->setObjectName(QStringLiteral("edSemana"));
  edSemana->setRange(1, 999);
  hi->addWidget(new QLabel(QStringLiteral("La fecha inicial corresponde al día "), gbInicioCalendario));
  hi->addWidget(edNumDia);
  hi->addWidget(new QLabel(QStringLiteral("y a la semana"), gbInicioCalendario));
  hi->addWidget(edSemana);
  hi->addWidget(new QLabel(QStringLiteral("del calendario"), gbInicioCalendario));
  derecha->addWidget(gbInicioCalendario);
  derecha->addStretch();
  abajo->addLayout(derecha, 1);
  v->addLayout(abajo);

  avance = new TfraAvance("ProgressBarEmpleados", this);
  ProgressBarEmpleados = avance->ProgressBar;
  v->addWidget(avance);
  connect(avance->btnCancelar, &QPushButton::clicked, this, [this] { trabajo_.Cancela(); });
  // The signal only says that something moved; the figures are read from the shared counters. A
  // notice that arrives when no run is on is dropped, so it does not touch the bar.
  connect(&trabajo_, &TrabajoTerminales::Avance, this, [this] {
    if (Corriendo()) avance->Muestra(progreso_->hechos, progreso_->total);
  });

  // The calendar day follows the initial date's weekday, with Qt counting Monday as 1 and Sunday
  // as 7, which fits the spin's range. A Wednesday sets 3. The user may change it afterwards,
  // until the date changes again.
  connect(dtFechaINI, &QDateEdit::dateChanged, this, [this](const QDate& d) { edNumDia->setValue(d.dayOfWeek()); });
  // The date was set before the connection above existed, so the first weekday has to be filled in
  // by hand.
  edNumDia->setValue(hoy.dayOfWeek());
  edSemana->setValue(1);
  connect(opciones, &QButtonGroup::idClicked, this, [this] { ActualizaOpcion(); });
  connect(bbBuscar, &QToolButton::clicked, this, &TfrmGenerarCalendarios::bbBuscarClick);
  connect(edNombre, &QLineEdit::returnPressed, this, &TfrmGenerarCalendarios::bbBuscarClick);
  connect(btnGuardar, &QToolButton::clicked, this, &TfrmGenerarCalendarios::btnGuardarClick);
  connect(btnAyuda, &QToolButton::clicked, this, &TfrmGenerarCalendarios::btnAyudaClick);
  // idClicked comes from user clicks and not from setChecked, so the groups' initial visibility is
  // set explicitly.
  ActualizaOpcion();
  Nuevo();
}

int TfrmGenerarCalendarios::Opcion() const { return opciones->checkedId(); }

// Hiding a group does not clear it: btnGuardarClick still copies the dates, day and week into the
// request whichever option is chosen.
void TfrmGenerarCalendarios::ActualizaOpcion() {
  gbInicioCalendario->setVisible(Opcion() == int(Reproceso::ChecadasRecalculando));
  gbPeriodo->setVisible(Opcion() != int(Reproceso::Incidencias));
}

void TfrmGenerarCalendarios::Nuevo() { lista->Cierra(); }

void TfrmGenerarCalendarios::bbBuscarClick() {
  FiltroEmpleados f;
  f.nombre = edNombre->text();
  f.claveIni = edClaveEmpleadoINI->value();
  f.claveFin = edClaveEmpleadoFIN->value();
  // The tick counts only while the box is visible, and the constructor hides it when the full
  // options are not offered.
  f.desplazados = cbDesplazados->isVisible() && cbDesplazados->isChecked();
  f.ordenarPor = lista->orden ? TextoOrden(*lista->orden) : QStringLiteral("1");
  lista->Carga(ConsultaEmpleadosReproceso(f, main_.ctx()));
}

void TfrmGenerarCalendarios::btnGuardarClick() {
  // This slot can also be called directly or by the repeat handed to the list below, so a disabled
  // button alone would not prevent a second run.
  if (Corriendo()) return;
  // The list receives a repeat of this click, and a true answer ends the present one. Claves() is
  // therefore read only after EsperaFilas has answered false.
  if (lista->EsperaFilas([this] { btnGuardarClick(); })) return;
  CorridaReproceso c;
  c.opcion = Reproceso(Opcion());
  c.desde = dtFechaINI->date();
  c.hasta = dtFechaFIN->date();
  c.numDia = edNumDia->value();
  c.semana = edSemana->value();
  c.empleados = lista->Claves();
  // An empty text means the request is accepted. A refusal still emits Terminado, so a listener
  // gets an end for it as well.
  if (const QString e = Reprocesos::Verifica(c); !e.isEmpty()) {
    avisos::Informacion(e);
    emit Terminado();
    return;
  }
  Ocupado(true);
  // The login is copied on the window's thread and the context opened inside the task, since a Qt
  // SQL connection may be used only from the thread that created it. The request is captured by
  // value, so later edits in the controls do not alter the run.
  trabajo_.Tarea(
      [login = LoginAparte::De(main_.ctx()), c](PasoTerminal&) -> Resultado<ResumenReproceso> {
        const auto ctx = login.Abre();
        if (!ctx) return Error{ctx.error(), ctx.codigo()};
        return Reprocesos(**ctx).Inicia(c);
      },
      this, [this, c](Resultado<ResumenReproceso> r) {
        if (!r) {
          Ocupado(false);
          avisos::Error(TextoSinConexion(r.error()));
          emit Terminado();
          return;
        }
        // A message from the audit row is shown, but it does not stop the run.
        if (!r->bitacora.isEmpty()) avisos::Error(r->bitacora);
        // The question comes after the audit row and before any employee.
        const QString pregunta = Reprocesos(main_.ctx()).Pregunta(c);
        if (pregunta.isEmpty() || avisos::Pregunta(pregunta, Reprocesos::kTituloPregunta)) {
          CorreEmpleados(c, std::move(*r));
        } else {
          // Answering "No" is recorded as a cancellation, which keeps Muestra from announcing
          // "Fin" for a run that processed no employee.
          r->cancelado = true;
          Muestra(*r);
        }
      });
}

// Expects the save button to be off already and leaves it so; the task's closing callback turns it
// on again. The counters are reset before the task starts, so the bar does not pick up the
// previous run's figures.
void TfrmGenerarCalendarios::CorreEmpleados(const CorridaReproceso& c, ResumenReproceso r) {
  progreso_->hechos = 0;
  progreso_->total = int(c.empleados.size());
  avance->Inicia(int(c.empleados.size()));
  // The lambda is mutable because Corre updates its copy of the summary. It also holds its own
  // shared pointer to the counters, so they stay alive for as long as the task does.
  trabajo_.Tarea(
      [login = LoginAparte::De(main_.ctx()), c, r = std::move(r),
       progreso = progreso_](PasoTerminal& paso) mutable -> Resultado<ResumenReproceso> {
        const auto ctx = login.Abre();
        if (!ctx) return Error{ctx.error(), ctx.codigo()};
        // The counters are stored before the notice is sent, so the window finds current figures
        // when it reads them. Returning false asks Corre to stop, and the summary is still
        // returned as a result, not as an error.
        Reprocesos(**ctx).Corre(c, r, [&](int hechos, int total) {
          progreso->hechos = hechos;
          progreso->total = total;
          paso.Avance(QString());
          return !paso.Cancelado();
        });
        return r;
      },
      this, [this](const Resultado<ResumenReproceso>& r) {
        if (!r) {
          Ocupado(false);
          avisos::Error(TextoSinConexion(r.error()));
          emit Terminado();
          return;
        }
        // The final figures come from the summary itself, so the bar does not depend on the last
        // progress notice having been handled.
        avance->Muestra(r->hechos, r->total);
        Muestra(*r);
      });
}

// Common end of a run that finished, was stopped or was answered "No". A failure text takes
// precedence even when the run was cancelled; a cancelled run without one ends silently. Terminado
// goes out last, after the button is back and the message call has returned.
void TfrmGenerarCalendarios::Muestra(const ResumenReproceso& r) {
  Ocupado(false);
  // One message for the whole run: what failed, else the end.
  if (const QString m = r.Mensaje(); !m.isEmpty())
    avisos::Error(m);
  else if (!r.cancelado)
    avisos::Simple(QStringLiteral("Fin"));
  emit Terminado();
}

// Going busy does not start the bar: CorreEmpleados does that once the question is settled. Going
// idle ends it in every case, including runs that stopped before the bar was started.
void TfrmGenerarCalendarios::Ocupado(bool ocupado) {
  btnGuardar->setEnabled(!ocupado);
  if (!ocupado) avance->Termina();
}

void TfrmGenerarCalendarios::btnAyudaClick() { main_.AyudaTema(QStringLiteral("Generar Calendarios")); }

}  // namespace tornix::db25
