/*
 * Builds the schedule frame for runs of kind 100 on top of TfraProgramas, adding a folder field
 * filled from Tornix.ini and a button for a manual read. The button goes through the AbreManual
 * hook, so the frame does not depend on the dialog behind it.
 */
#include "Kerdo.h"

#include "shared/Instalacion.h"
#include "shared/Tools.h"

#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QVBoxLayout>

#include <QLabel>
#include <QPushButton>

namespace tornix {

TfraKerdo* TfraKerdo::Instancia = nullptr;
std::function<void(QWidget*)> TfraKerdo::AbreManual;

TfraKerdo::TfraKerdo(QWidget* owner)
    : TfraProgramas(owner, Config{100, QStringLiteral("Kerdo"), QStringLiteral("Kerdo"),
                                  QStringLiteral("Programar la lectura del archivo para el día:"), false}) {
  Instancia = this;
  setObjectName(QStringLiteral("fraKerdo"));
  edCarpeta = new QLineEdit(this);
  edCarpeta->setObjectName(QStringLiteral("edCarpeta"));
  pnlExtras->addWidget(edCarpeta);
  if (QFile::exists(rutaTornixIni()))
    edCarpeta->setText(
        QSettings(rutaTornixIni(), QSettings::IniFormat).value(QStringLiteral("KERDO/CARPETAKERDO")).toString());
  else
    Bitacora(QStringLiteral("Kerdo"), QStringLiteral("Error al abrir el archivo Tornix.ini"));
  btnKerdoManual =
      BotonManual(QStringLiteral("btnKerdoManual"), QStringLiteral("Leer archivo"), [this] { btnKerdoManualClick(); });
  lblIDPrograma->clear();
  InitDatos();
}

TfraKerdo::~TfraKerdo() {
  // A later frame may have replaced Instancia, so it is cleared only if it still points here.
  if (Instancia == this) Instancia = nullptr;
}

void TfraKerdo::btnKerdoManualClick() {
  // Without a hook the click does nothing; calling an empty std::function would throw.
  if (AbreManual) AbreManual(window());
}

}  // namespace tornix
