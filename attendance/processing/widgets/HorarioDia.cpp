/*
 * Lays out four rows of day times, each with a scheduled moment and the punch registered for it,
 * and fills them from a DiaTarjeta. A FormaHorarioDia copied at construction decides the layout,
 * the captions, the date format and when the meal or the exit is left out. Muestra empties the
 * panel before it fills both halves. The two filling methods can skip labels without clearing
 * them, so a caller that uses one alone has to call Limpia first if old text may be there.
 */
#include "HorarioDia.h"

#include "shared/widgets/Controles.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>

namespace tornix::db25 {

TfraHorarioDia::TfraHorarioDia(const FormaHorarioDia& forma, QWidget* padre) : QWidget(padre), forma_(forma) {
  setObjectName(QStringLiteral("fraHorarioDia"));
  // Index 0 is the schedule half and index 1 the punch half. With groups each half gets its own
  // box and grid; without them both entries name this widget and the one grid, so the loop over
  // the rows serves both layouts.
  QWidget* dueno[2] = {this, this};
  QGridLayout* g[2] = {};
  if (forma.grupos) {
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    const char* const titulos[] = {"Horario", "Registro"};
    for (int k = 0; k < 2; ++k) {
      auto* grupo = new QGroupBox(QString::fromLatin1(titulos[k]), this);
      g[k] = new QGridLayout(grupo);
      dueno[k] = grupo;
      h->addWidget(grupo);
    }
  } else {
    rejilla = new QGridLayout(this);
    rejilla->setContentsMargins(0, 0, 0, 0);
    g[0] = g[1] = rejilla;
  }
  const char* const nombres[] = {"Entrada", "EntradaComida", "SalidaComida", "Salida"};
  for (int i = 0; i < 4; ++i) {
    horario_[i] = Etiqueta(dueno[0], QStringLiteral("lbl") + QLatin1String(nombres[i]), forma.ancho);
    registro_[i] = Etiqueta(dueno[1], QStringLiteral("lblRegistro") + QLatin1String(nombres[i]), forma.ancho);
    const QString titulo = QString::fromUtf8(forma.titulos[i]);
    g[0]->addWidget(new QLabel(titulo, dueno[0]), i, 0);
    g[0]->addWidget(horario_[i], i, 1);
    if (forma.grupos) {
      g[1]->addWidget(new QLabel(titulo, dueno[1]), i, 0);
      g[1]->addWidget(registro_[i], i, 1);
    } else {
      g[1]->addWidget(registro_[i], i, 2, 1, 2);
    }
  }
  lblEntrada = horario_[0];
  lblEntradaComida = horario_[1];
  lblSalidaComida = horario_[2];
  lblSalida = horario_[3];
  lblRegistroEntrada = registro_[0];
  lblRegistroEntradaComida = registro_[1];
  lblRegistroSalidaComida = registro_[2];
  lblRegistroSalida = registro_[3];
}

QString TfraHorarioDia::Texto(const QDateTime& d) const {
  return QLocale().toString(d, QString::fromLatin1(forma_.formato));
}

void TfraHorarioDia::Limpia() {
  for (int i = 0; i < 4; ++i) {
    horario_[i]->clear();
    registro_[i]->clear();
  }
}

void TfraHorarioDia::MuestraHorario(const DiaTarjeta& d) {
  lblEntrada->setText(Texto(d.Entrada));
  // With comidaDesde at 2, a day with 1 minute of meal skips both meal labels and leaves the text
  // they had.
  if (d.MinutosParaComida >= forma_.comidaDesde) {
    lblEntradaComida->setText(Texto(d.EntradaComida));
    lblSalidaComida->setText(Texto(d.SalidaComida));
  }
  lblSalida->setText(forma_.salidaVacia(d) ? QString() : Texto(d.Salida));
}

void TfraHorarioDia::MuestraRegistros(const DiaTarjeta& d) {
  const struct {
    const QDateTime& registro;
    QChar status;
  } registros[] = {{d.RegistroEntrada, d.StatusEntrada},
                   {d.RegistroEntradaComida, d.StatusEntradaComida},
                   {d.RegistroSalidaComida, d.StatusSalidaComida},
                   {d.RegistroSalida, d.StatusSalida}};
  for (int i = 0; i < 4; ++i)
    if (registros[i].status == QLatin1Char('S')) registro_[i]->setText(Texto(registros[i].registro));
}

void TfraHorarioDia::Muestra(const DiaTarjeta& d) {
  Limpia();
  MuestraHorario(d);
  MuestraRegistros(d);
}

}  // namespace tornix::db25
