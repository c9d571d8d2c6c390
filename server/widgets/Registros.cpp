/*
 * Sets up the shared schedule editor for reading attendance logs and adds a spin box for how many
 * past days to read, plus a button that opens the manual reading dialog. The day count lives in
 * the ini file, not in the schedule tables: LeeNumDias loads it when the frame is built and
 * seNumDiasChange writes each change straight back.
 */
#include "Registros.h"

#include "shared/Instalacion.h"
#include "RegistrosManual.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tornix {

TfraRegistros* TfraRegistros::Instancia = nullptr;

int LeeNumDias() {
  if (!QFile::exists(rutaTornixIni())) return 7;
  QSettings ini(rutaTornixIni(), QSettings::IniFormat);
  bool ok = false;
  const int n = ini.value(QStringLiteral("Registros/NumDias")).toString().trimmed().toInt(&ok);
  // A number outside 1 to 60 is returned as it stands; the spin box then clamps it, so 90 shows as
  // 60.
  return ok ? n : 7;
}

TfraRegistros::TfraRegistros(QWidget* owner)
    : TfraProgramas(owner, Config{2, QStringLiteral("Registros"), QStringLiteral("Registros"),
                                  QStringLiteral("Programar la lectura de registros para el día:"), true,
                                  QStringLiteral("Error al conextares con la DB ")}) {
  Instancia = this;
  setObjectName(QStringLiteral("fraRegistros"));
  auto* fila = new QHBoxLayout;
  fila->addWidget(new QLabel(QStringLiteral("Leer registros de los últimos ")));
  seNumDias = new QSpinBox(this);
  seNumDias->setObjectName(QStringLiteral("seNumDias"));
  seNumDias->setRange(1, 60);
  seNumDias->setValue(LeeNumDias());
  fila->addWidget(seNumDias);
  fila->addWidget(new QLabel(QStringLiteral("días")));
  fila->addStretch();
  pnlExtras->addLayout(fila);
  btnRegistrosrManual = BotonManual(QStringLiteral("btnRegistrosrManual"), QStringLiteral("Lectura Manual"),
                                    [this] { btnRegistrosrManualClick(); });
  // Connected after setValue, so loading the stored number does not write it back to the file.
  connect(seNumDias, &QSpinBox::valueChanged, this, &TfraRegistros::seNumDiasChange);
  lblIDPrograma->clear();
  InitDatos();
}

TfraRegistros::~TfraRegistros() {
  // A frame created later may have taken Instancia over; its pointer must survive this destructor.
  if (Instancia == this) Instancia = nullptr;
}

void TfraRegistros::seNumDiasChange() {
  // QSettings would create a missing file on sync; the change is dropped instead.
  if (!QFile::exists(rutaTornixIni())) return;
  QSettings ini(rutaTornixIni(), QSettings::IniFormat);
  ini.setValue(QStringLiteral("Registros/NumDias"), QString::number(seNumDias->value()));
  ini.sync();
}

void TfraRegistros::btnRegistrosrManualClick() {
  TfrmRregistrosManual dlg(window());
  dlg.exec();
}

}  // namespace tornix
