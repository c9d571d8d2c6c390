/*
 * Sets up the schedule frame for backups: a Config of kind 3 configures the base class, and an
 * added button opens the manual dialog through the AbreManual hook.
 */
#include "Respaldos.h"

#include <QLabel>
#include <QPushButton>

namespace tornix {

TfraRespaldos* TfraRespaldos::Instancia = nullptr;
std::function<void(QWidget*)> TfraRespaldos::AbreManual;

TfraRespaldos::TfraRespaldos(QWidget* owner)
    : TfraProgramas(owner, Config{3, QStringLiteral("Respaldos"), QStringLiteral("Respaldos"),
                                  QStringLiteral("Programar el respaldo de la DB para el día:"), false}) {
  Instancia = this;
  setObjectName(QStringLiteral("fraRespaldos"));
  btnRespaldosManual = BotonManual(QStringLiteral("btnRespaldosManual"), QStringLiteral("Respaldo Manual"),
                                   [this] { btnRespaldosManualClick(); });
  lblIDPrograma->clear();
  InitDatos();
}

TfraRespaldos::~TfraRespaldos() {
  if (Instancia == this) Instancia = nullptr;
}

void TfraRespaldos::btnRespaldosManualClick() {
  // Without a hook the click does nothing; the top-level window, not this frame, becomes the
  // parent.
  if (AbreManual) AbreManual(window());
}

}  // namespace tornix
