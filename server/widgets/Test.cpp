/*
 * Fills the shared schedule frame with the connectivity-test settings and adds a button that
 * passes control to the opener installed in AbreManual, or does nothing while none is set.
 */
#include "Test.h"

#include <QLabel>
#include <QPushButton>

namespace tornix {

TfraTest* TfraTest::Instancia = nullptr;
std::function<void(QWidget*)> TfraTest::AbreManual;

TfraTest::TfraTest(QWidget* owner)
    : TfraProgramas(owner, Config{1, QStringLiteral("Test"), QStringLiteral("TornixServer"),
                                  QStringLiteral("Programar el Test de conectividad para el día:"), true}) {
  Instancia = this;
  setObjectName(QStringLiteral("fraTest"));
  btnTestManual =
      BotonManual(QStringLiteral("btnTestManual"), QStringLiteral("Test Manual"), [this] { btnTestManualClick(); });
  lblIDPrograma->clear();
  InitDatos();
}

TfraTest::~TfraTest() {
  // Another frame may have registered itself since, so only its own registration is cleared.
  if (Instancia == this) Instancia = nullptr;
}

void TfraTest::btnTestManualClick() {
  if (AbreManual) AbreManual(window());
}

}  // namespace tornix
