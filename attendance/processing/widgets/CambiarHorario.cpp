/*
 * Edits one day's schedule in a modal dialog: entry and work length, meal start and meal length.
 * Pon loads a day with signals held back, so the stored exits appear as they came. From then on a
 * change in an entry or a length runs Recalcula, which asks CalculaHorario for the new exits and
 * keeps them in salida_ and salidaComida_. Horario joins the controls' values with those two
 * members, so Pon has to run first for the exits to belong to a day.
 */
#include "CambiarHorario.h"

#include <QDateTimeEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tornix::db25 {

namespace {
// The format has no AM/PM mark, so hh runs from 00 to 23; day and month names follow the default
// locale.
QString Corto(const QDateTime& d) { return QLocale().toString(d, QStringLiteral("ddd dd MMM hh:mm")); }
}  // namespace

TfrmCambiarHorario::TfrmCambiarHorario(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmCambiarHorario"));
  setWindowTitle(QStringLiteral("Cambiar Horario"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(true);
  auto* v = new QVBoxLayout(this);
  pnlFecha = new QLabel(this);
  pnlFecha->setObjectName(QStringLiteral("pnlFecha"));
  pnlFecha->setAlignment(Qt::AlignCenter);
  QFont f = pnlFecha->font();
  f.setBold(true);
  pnlFecha->setFont(f);
  v->addWidget(pnlFecha);
  auto* g = new QGridLayout;
  g->addWidget(new QLabel(QStringLiteral("Hrs."), this), 0, 2);
  g->addWidget(new QLabel(QStringLiteral("Min."), this), 0, 3);
  g->addWidget(new QLabel(QStringLiteral("Salida"), this), 0, 4);
  // Only the time is displayed, but the control still holds a full date and time. The date set by
  // Pon travels back out through Horario.
  const auto hora = [this](const char* nombre) {
    auto* e = new QDateTimeEdit(this);
    e->setObjectName(QString::fromLatin1(nombre));
    e->setDisplayFormat(QStringLiteral("HH:mm"));
    return e;
  };
  const auto spin = [this](const char* nombre, int maximo) {
    auto* s = new QSpinBox(this);
    s->setObjectName(QString::fromLatin1(nombre));
    s->setRange(0, maximo);
    return s;
  };
  dtEntrada = hora("dtEntrada");
  seHorasLabor = spin("seHorasLabor", 9999);
  seMinutosLabor = spin("seMinutosLabor", 59);
  lblSalida = new QLabel(this);
  lblSalida->setObjectName(QStringLiteral("lblSalida"));
  dtEntradaComida = hora("dtEntradaComida");
  seHorasComida = spin("seHorasComida", 9999);
  seMinutosComida = spin("seMinutosComida", 59);
  lblSalidaComida = new QLabel(this);
  lblSalidaComida->setObjectName(QStringLiteral("lblSalidaComida"));
  g->addWidget(new QLabel(QStringLiteral("Entrada"), this), 1, 0);
  g->addWidget(dtEntrada, 1, 1);
  g->addWidget(seHorasLabor, 1, 2);
  g->addWidget(seMinutosLabor, 1, 3);
  g->addWidget(lblSalida, 1, 4);
  g->addWidget(new QLabel(QStringLiteral("Comida"), this), 2, 0);
  g->addWidget(dtEntradaComida, 2, 1);
  g->addWidget(seHorasComida, 2, 2);
  g->addWidget(seMinutosComida, 2, 3);
  g->addWidget(lblSalidaComida, 2, 4);
  g->setColumnMinimumWidth(4, 130);
  v->addLayout(g);
  btnProcesar = new QPushButton(QStringLiteral("Aceptar"), this);
  btnProcesar->setObjectName(QStringLiteral("btnProcesar"));
  btnProcesar->setToolTip(QStringLiteral("Aceptar"));
  v->addWidget(btnProcesar, 0, Qt::AlignRight);
  for (QDateTimeEdit* e : {dtEntrada, dtEntradaComida})
    connect(e, &QDateTimeEdit::dateTimeChanged, this, &TfrmCambiarHorario::Recalcula);
  for (QSpinBox* s : {seHorasLabor, seMinutosLabor, seHorasComida, seMinutosComida})
    connect(s, &QSpinBox::valueChanged, this, &TfrmCambiarHorario::Recalcula);
  connect(btnProcesar, &QPushButton::clicked, this, &QDialog::accept);
}

// Signals of the six inputs are blocked while they are filled. On a visible dialog each setter
// would otherwise run Recalcula with half of the day loaded and replace the stored exits with
// computed ones.
void TfrmCambiarHorario::Pon(const DiaTarjeta& d) {
  blockSignals(true);
  pnlFecha->setText(QLocale().toString(d.Entrada.date(), QStringLiteral("dddd d 'de' MMMM 'de' yyyy")));
  for (QObject* o : std::initializer_list<QObject*>{dtEntrada, dtEntradaComida, seHorasLabor, seMinutosLabor,
                                                    seHorasComida, seMinutosComida})
    o->blockSignals(true);
  dtEntrada->setDateTime(d.Entrada);
  dtEntradaComida->setDateTime(d.EntradaComida);
  lblSalida->setText(Corto(d.Salida));
  salida_ = d.Salida;
  salidaComida_ = d.SalidaComida;
  // Lengths are kept in minutes and split for the two spin boxes: 510 becomes 8 hours and 30
  // minutes, and Horario rebuilds 8 * 60 + 30 = 510.
  seHorasLabor->setValue(d.MinutosPorTrabajar / 60);
  seMinutosLabor->setValue(d.MinutosPorTrabajar % 60);
  seHorasComida->setValue(d.MinutosParaComida / 60);
  seMinutosComida->setValue(d.MinutosParaComida % 60);
  // A day with no meal time shows no meal end, although salidaComida_ still holds the day's value.
  lblSalidaComida->setText(d.MinutosParaComida != 0 ? Corto(d.SalidaComida) : QString());
  for (QObject* o : std::initializer_list<QObject*>{dtEntrada, dtEntradaComida, seHorasLabor, seMinutosLabor,
                                                    seHorasComida, seMinutosComida})
    o->blockSignals(false);
  blockSignals(false);
}

// The previous meal end goes in as the last argument of CalculaHorario.
void TfrmCambiarHorario::Recalcula() {
  if (!isVisible()) return;
  const HorarioTarjeta h = CalculaHorario(dtEntrada->dateTime(), seHorasLabor->value() * 60 + seMinutosLabor->value(),
                                          dtEntradaComida->dateTime(),
                                          seHorasComida->value() * 60 + seMinutosComida->value(), salidaComida_);
  salida_ = h.Salida;
  lblSalida->setText(Corto(salida_));
  // With a meal length of zero only the label is emptied. salidaComida_ keeps its last value,
  // which the next recalculation receives and Horario returns.
  if (h.MinutosParaComida >= 1) {
    salidaComida_ = h.SalidaComida;
    lblSalidaComida->setText(Corto(salidaComida_));
  } else {
    lblSalidaComida->clear();
  }
}

// The exits come from the members because the labels hold only formatted text without a year.
HorarioTarjeta TfrmCambiarHorario::Horario() const {
  HorarioTarjeta h;
  h.Entrada = dtEntrada->dateTime();
  h.Salida = salida_;
  h.MinutosPorTrabajar = seHorasLabor->value() * 60 + seMinutosLabor->value();
  h.MinutosParaComida = seHorasComida->value() * 60 + seMinutosComida->value();
  h.EntradaComida = dtEntradaComida->dateTime();
  h.SalidaComida = salidaComida_;
  return h;
}

}  // namespace tornix::db25
