#include "Kerdo.h"

#include <QPushButton>

namespace tornix {

TfraKerdo* TfraKerdo::Instancia = nullptr;
std::function<void(QWidget*)> TfraKerdo::AbreManual;

TfraKerdo::TfraKerdo(QWidget* owner)
    : TfraProgramas(owner, Config{100, QStringLiteral("Kerdo"), QStringLiteral("Kerdo"), QStringLiteral("Programar la lectura del archivo para el día:"), false}) {
  Instancia = this;
  setObjectName(QStringLiteral("fraKerdo"));
  btnKerdoManual = BotonManual(QStringLiteral("btnKerdoManual"), QStringLiteral("Leer archivo"), [this] { btnKerdoManualClick(); });
  lblIDPrograma->clear();
  InitDatos();
}

TfraKerdo::~TfraKerdo() {
  if (Instancia == this) Instancia = nullptr;
}

void TfraKerdo::btnKerdoManualClick() {
  if (AbreManual) AbreManual(window());
}

}  // namespace tornix
