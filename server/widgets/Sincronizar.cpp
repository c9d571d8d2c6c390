/*
 * Sets up the schedule frame for clock synchronisation: a Config of kind 0 configures the base
 * class, and an added button opens the manual dialog through the AbreManual hook.
 */
#include "Sincronizar.h"

#include <QLabel>
#include <QPushButton>

namespace tornix {

TfraSincronizar* TfraSincronizar::Instancia = nullptr;
std::function<void(QWidget*)> TfraSincronizar::AbreManual;

TfraSincronizar::TfraSincronizar(QWidget* owner)
    : TfraProgramas(owner, Config{0, QStringLiteral("Sincronizar"), QStringLiteral("TornixServer"),
                                  QStringLiteral("Programar la sincronización para el día"), true}) {
  Instancia = this;
  setObjectName(QStringLiteral("fraSincronizar"));
  btnSincronizarManual = BotonManual(QStringLiteral("btnSincronizarManual"), QStringLiteral("Sincronización Manual"),
                                     [this] { btnSincronizarManualClick(); });
  lblIDPrograma->clear();
  InitDatos();
}

TfraSincronizar::~TfraSincronizar() {
  if (Instancia == this) Instancia = nullptr;
}

void TfraSincronizar::btnSincronizarManualClick() {
  // Without a hook the click does nothing; the top-level window, not this frame, is passed as the
  // parent.
  if (AbreManual) AbreManual(window());
}

}  // namespace tornix
