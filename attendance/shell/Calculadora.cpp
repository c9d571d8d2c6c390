/*
 * Runs a four-operation calculator in which each button ends up in Tecla. Digits build texto_ and
 * its value pantalla_; an operator applies the pending operacion_ to acumulado_ and then becomes
 * the pending one. nuevo_ marks that the next digit starts a new number. There is no precedence:
 * 2+3*4= gives 20.
 */
#include "Calculadora.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

namespace tornix::db25 {

TfrmCalculadora::TfrmCalculadora(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("JvCalculator"));
  setWindowTitle(QStringLiteral("Calculadora"));
  auto* g = new QGridLayout(this);
  edPantalla = new QLineEdit(this);
  edPantalla->setObjectName(QStringLiteral("edPantalla"));
  edPantalla->setReadOnly(true);
  edPantalla->setAlignment(Qt::AlignRight);
  g->addWidget(edPantalla, 0, 0, 1, 4);
  const char* const filas[] = {"789/", "456*", "123-", "0.=+"};
  for (int f = 0; f < 4; ++f) {
    for (int c = 0; c < 4; ++c) {
      const QChar k = QLatin1Char(filas[f][c]);
      auto* b = new QPushButton(QString(k), this);
      b->setObjectName(QStringLiteral("btnTecla%1").arg(f * 4 + c));
      // Otherwise Enter in the dialog could press one of these buttons.
      b->setAutoDefault(false);
      connect(b, &QPushButton::clicked, this, [this, k] { Tecla(k); });
      g->addWidget(b, f + 1, c);
    }
  }
  auto* borra = new QPushButton(QStringLiteral("C"), this);
  borra->setObjectName(QStringLiteral("btnBorra"));
  borra->setAutoDefault(false);
  connect(borra, &QPushButton::clicked, this, [this] { Tecla(QLatin1Char('C')); });
  g->addWidget(borra, 5, 0, 1, 4);
  muestra();
}

void TfrmCalculadora::Tecla(QChar c) {
  if (c.isDigit() || c == QLatin1Char('.')) {
    if (nuevo_) texto_.clear();
    nuevo_ = false;
    // A second point in the same number is ignored.
    if (c == QLatin1Char('.') && texto_.contains(c)) return;
    texto_ += c;
    pantalla_ = QLocale::c().toDouble(texto_);
    // Shows the text as keyed, so "1." or "1.50" is not reformatted while typing.
    edPantalla->setText(texto_);
    return;
  }
  if (c == QLatin1Char('C')) {
    acumulado_ = pantalla_ = 0;
    operacion_ = QChar();
    nuevo_ = true;
    muestra();
    return;
  }
  // An operation (or "=") completes the pending one.
  if (!nuevo_ || c == QLatin1Char('=')) {
    // Right after an operator, another one skips this and only replaces the pending operation. "="
    // still computes, with the shown value as second operand: 5 + = gives 10.
    switch (operacion_.unicode()) {
      case '+': acumulado_ += pantalla_; break;
      case '-': acumulado_ -= pantalla_; break;
      case '*': acumulado_ *= pantalla_; break;
      // Division by zero yields 0 instead of infinity.
      case '/': acumulado_ = pantalla_ == 0 ? 0 : acumulado_ / pantalla_; break;
      default: acumulado_ = pantalla_;
    }
    pantalla_ = acumulado_;
  }
  operacion_ = c == QLatin1Char('=') ? QChar() : c;
  nuevo_ = true;
  muestra();
}

// Fifteen significant digits hide binary rounding: 0.1+0.2 shows 0.3.
void TfrmCalculadora::muestra() { edPantalla->setText(QLocale::c().toString(pantalla_, 'g', 15)); }

}  // namespace tornix::db25
