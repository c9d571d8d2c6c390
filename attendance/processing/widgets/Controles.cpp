/*
 * Builds the small named controls that the attendance windows share, shows a long run's progress
 * with a cancel flag, and looks employees up by key values. The factory functions parent each
 * control to the widget given, so Qt's ownership deletes it with that widget. The progress frame
 * works cooperatively: a click sets a flag, and the running loop learns of it from the value of
 * its next progress call. The search object fills a combo box when a toggle is pressed and emits
 * the chosen text together with the number of the toggle that is down.
 */
#include "Controles.h"

#include "attendance/catalogues/Empleado.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlRecord>
#include <QToolButton>

namespace tornix::db25 {

QLabel* Etiqueta(QWidget* padre, const char* nombre, int ancho) {
  auto* l = new QLabel(padre);
  l->setObjectName(QString::fromLatin1(nombre));
  l->setMinimumWidth(ancho);
  return l;
}

QToolButton* BotonIcono(QWidget* padre, const char* nombre, const QString& hint, QStyle::StandardPixmap icono) {
  auto* b = new QToolButton(padre);
  b->setObjectName(QString::fromLatin1(nombre));
  b->setToolTip(hint);
  b->setIcon(padre->style()->standardIcon(icono));
  return b;
}

// The visible text is read as UTF-8 so accents survive, while the object name is taken as Latin-1.
QPushButton* Boton(QWidget* padre, const char* nombre, const char* texto) {
  auto* b = new QPushButton(QString::fromUtf8(texto), padre);
  b->setObjectName(QString::fromLatin1(nombre));
  return b;
}

QSpinBox* Spin(QWidget* padre, const char* nombre, int minimo, int maximo, int valor) {
  auto* s = new QSpinBox(padre);
  s->setObjectName(QString::fromLatin1(nombre));
  s->setRange(minimo, maximo);
  s->setValue(valor);
  return s;
}

QCheckBox* Caja(QWidget* padre, const char* nombre, const char* texto) {
  auto* c = new QCheckBox(QString::fromUtf8(texto), padre);
  c->setObjectName(QString::fromLatin1(nombre));
  return c;
}

// Each part is trimmed but its separator stays, so "Ana", "Ruiz" and an empty second surname give
// "Ana Ruiz " with a trailing space.
QString NombreCompleto(const QSqlRecord& e) {
  return e.value(QStringLiteral("Nombre")).toString().trimmed() + QLatin1Char(' ') +
         e.value(QStringLiteral("ApellidoPaterno")).toString().trimmed() + QLatin1Char(' ') +
         e.value(QStringLiteral("ApellidoMaterno")).toString().trimmed();
}

TfraAvance::TfraAvance(const char* nombreBarra, QWidget* padre) : QWidget(padre) {
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(0, 0, 0, 0);
  ProgressBar = new QProgressBar(this);
  ProgressBar->setObjectName(QString::fromLatin1(nombreBarra));
  ProgressBar->setValue(0);
  btnCancelar = Boton(this, "btnCancelar", "Cancelar");
  btnCancelar->setEnabled(false);
  h->addWidget(ProgressBar, 1);
  h->addWidget(btnCancelar);
  connect(btnCancelar, &QPushButton::clicked, this, [this] { cancelado_ = true; });
}

// The flag is cleared here so that a cancel from an earlier run does not stop this one. The
// maximum is at least 1 because QProgressBar turns a 0 to 0 range into a busy indicator.
void TfraAvance::Inicia(int total) {
  cancelado_ = false;
  ProgressBar->setRange(0, std::max(total, 1));
  ProgressBar->setValue(0);
  btnCancelar->setEnabled(true);
}

bool TfraAvance::Avanza(int hechas, int total) {
  ProgressBar->setRange(0, std::max(total, 1));
  ProgressBar->setValue(hechas);
  // A click on "Cancelar" can reach its handler only when events are dispatched, so this must come
  // before the flag is read. Other slots may run inside this call too, and the caller has to
  // tolerate that.
  QApplication::processEvents();
  return !cancelado_;
}

void TfraAvance::Termina() { btnCancelar->setEnabled(false); }

BusquedaPorClave::BusquedaPorClave(Contexto& ctx, QWidget* padre, QGridLayout* g, int fila,
                                   const char* const nombres[3], bool conservaSinValores)
    : QObject(padre), ctx_(ctx), conserva_(conservaSinValores) {
  const char* const textos[] = {"RFC", "CURP", "Ref"};
  const char* const hints[] = {"Busqueda por RFC", "Busqueda por CURP", "Busqueda por Referencia"};
  for (int i = 0; i < 3; ++i) {
    botones[i] = BotonIcono(padre, nombres[i], QString::fromLatin1(hints[i]), QStyle::SP_ArrowRight);
    botones[i]->setText(QString::fromLatin1(textos[i]));
    botones[i]->setToolButtonStyle(Qt::ToolButtonTextOnly);
    botones[i]->setCheckable(true);
    g->addWidget(botones[i], fila, i);
    connect(botones[i], &QToolButton::clicked, this, [this, i] { Pulsado(i); });
  }
  cbClaves = new QComboBox(padre);
  cbClaves->setObjectName(QStringLiteral("cbClaves"));
  cbClaves->setEditable(true);
  cbClaves->setMinimumWidth(160);
  g->addWidget(cbClaves, fila, 3);
  // activated follows a user's choice and not the filling done in Pulsado, so loading values emits
  // nothing. At most one toggle is down, and with none down the choice is ignored. The index plus
  // one is the type: the third toggle, index 2, emits 3.
  connect(cbClaves, &QComboBox::activated, this, [this] {
    for (int i = 0; i < 3; ++i)
      if (botones[i]->isChecked()) emit elegido(cbClaves->currentText().trimmed(), i + 1);
  });
}

void BusquedaPorClave::Pulsado(int i) {
  // Pressing the toggle that is already down releases it; the list then stays as it is and no
  // search type is active.
  if (!botones[i]->isChecked()) return;
  // The toggles exclude each other by hand. setChecked does not emit clicked, so this does not
  // call Pulsado again.
  for (int k = 0; k < 3; ++k)
    if (k != i) botones[k]->setChecked(false);
  const QStringList valores = ValoresBusqueda(ctx_, BusquedaEmpleado(i + 1));
  if (valores.isEmpty() && conserva_) return;
  cbClaves->clear();
  cbClaves->addItems(valores);
  // Adding items to an empty combo box selects the first one; clearing the index leaves the choice
  // to the user.
  cbClaves->setCurrentIndex(-1);
}

}  // namespace tornix::db25
