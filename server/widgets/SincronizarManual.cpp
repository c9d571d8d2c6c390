/*
 * Writes the PC's time, plus an optional offset in minutes, to the clocks of the ticked terminals.
 * The base class drives the batch: AlIniciar fixes the offset, ProcesaTerminal handles each
 * terminal and AlConcluir resets the cancel flag. A one-second timer shows the same clock the run
 * uses, without the offset.
 */
#include "SincronizarManual.h"

#include "shared/widgets/GridKit.h"
#include "zkem/sdk/SesionTerminal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>

#include <limits>

namespace tornix {

namespace {
TfrmTerminalesLote::Config config() {
  TfrmTerminalesLote::Config c;
  c.caption = QStringLiteral("Sincronización Manual");
  c.accion = QStringLiteral("btnActualizarTerminales");
  c.textoAccion = QStringLiteral("Sincronizar");
  c.contexto = QStringLiteral("Sincronización Manual");
  c.textoInicio = QStringLiteral("Actualizando fecha y hora ...");
  c.textoProgreso = QStringLiteral("Actualizando...");
  c.cancelaTrasProgreso = true;
  c.textoCancelado = QStringLiteral("Proceso concluido");
  return c;
}
}  // namespace

TfrmSincronizarManual* TfrmSincronizarManual::Instancia = nullptr;

TfrmSincronizarManual::TfrmSincronizarManual(QWidget* parent) : TfrmTerminalesLote(parent, config()) {
  Instancia = this;
  setObjectName(QStringLiteral("frmSincronizarManual"));
  pnlFechaHora = new QLabel;
  pnlFechaHora->setObjectName(QStringLiteral("pnlFechaHora"));
  QFont f = pnlFechaHora->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() * 2);
  pnlFechaHora->setFont(f);
  pnlFechaHora->setAlignment(Qt::AlignCenter);
  pnlFechaHora->setMinimumHeight(48);
  pnlArriba->addWidget(pnlFechaHora);
  auto* fila = new QHBoxLayout;
  auto* sLabel1 = new QLabel(QStringLiteral("Diferencia de horario en minutos:"));
  sLabel1->setObjectName(QStringLiteral("sLabel1"));
  fila->addWidget(sLabel1);
  seMinutos = new QSpinBox;
  seMinutos->setObjectName(QStringLiteral("seMinutos"));
  // A clock can only be moved forward: a negative offset cannot be typed.
  seMinutos->setRange(0, std::numeric_limits<int>::max());
  seMinutos->setValue(0);
  fila->addWidget(seMinutos);
  fila->addStretch();
  pnlArriba->addLayout(fila);

  Timer = new QTimer(this);
  Timer->setObjectName(QStringLiteral("Timer"));
  Timer->setInterval(1000);
  connect(Timer, &QTimer::timeout, this, &TfrmSincronizarManual::TimerTimer);
  Timer->start();
  InitDatos();
}

TfrmSincronizarManual::~TfrmSincronizarManual() {
  // Ends the run while this object is still whole: the worker uses its ProcesaTerminal, Reloj and
  // minutos_, which are gone once the base destructor starts.
  TerminaCorrida();
  if (Instancia == this) Instancia = nullptr;
}

QDateTime TfrmSincronizarManual::ahora() const { return Reloj ? Reloj() : QDateTime::currentDateTime(); }

void TfrmSincronizarManual::TimerTimer() {
  pnlFechaHora->setText(ahora().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
}

void TfrmSincronizarManual::resizeEvent(QResizeEvent* e) {
  TfrmTerminalesLote::resizeEvent(e);
  gcTerminales->tabla()->resizeColumnsToContents();
}

// Copied once, so the worker does not touch the spin box and a change during the run does not give
// terminals different offsets.
void TfrmSincronizarManual::AlIniciar() { minutos_ = seMinutos->value(); }

int TfrmSincronizarManual::ProcesaTerminal(PasoLote& p) { return EscribeTerminal(p); }

int TfrmSincronizarManual::EscribeTerminal(PasoLote& p) {
  SesionTerminal sesion;
  const int conexion = p.ConectaTerminal(sesion);
  if (conexion != lote::Ok) return conexion;
  // The time of each terminal is taken when it is connected.
  QDateTime t = ahora();
  // Widened before multiplying, since 40,000,000 minutes are 2,400,000,000 seconds, more than an
  // int holds. Date and time are split afterwards so the day rolls over: 23:00 plus 90 minutes is
  // 00:30 of the next day.
  if (minutos_ > 0) t = t.addSecs(qint64(minutos_) * 60);
  const QDate d = t.date();
  const QTime h = t.time();
  sesion.Deshabilita();
  return sesion->SetDeviceTime2(1, d.year(), d.month(), d.day(), h.hour(), h.minute(), h.second()) ? lote::Ok
                                                                                                   : lote::Falla;
}

// Clears a cancellation so that it does not carry over into the next run.
void TfrmSincronizarManual::AlConcluir(bool, int) { bCancelar = false; }

}  // namespace tornix
