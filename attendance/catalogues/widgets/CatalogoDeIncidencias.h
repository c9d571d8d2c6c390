#pragma once
#include "FrameCatalogo.h"

class QCheckBox;
class QListWidget;
class QPlainTextEdit;
class QSpinBox;
class QTabWidget;

namespace tornix::db25 {

// The incidence-type catalogue: descriptions, how the type acts on the day,
// its limits, the weekdays it may be applied on and five rule queries.
class TfrmCatalogoDeIncidencias : public FrameCatalogo {
  Q_OBJECT
 public:
  explicit TfrmCatalogoDeIncidencias(TMainForm& main, QWidget* parent = nullptr);

  QTabWidget* sPageControl;
  QCheckBox *cbAfectarDia, *cbConGoceDeSueldo, *cbSancion, *cbEntrarTarde, *cbSalirTemprano, *cbEsFalta;
  QSpinBox *seMaxAnual, *seMaxMensual, *seMaxQuincenal, *seMaxSemanal, *seMaxConsecutivos;
  QListWidget* cbDiasPermitidos;
  QPlainTextEdit* mmSQL[5];

  EstadoCatalogo Estado() const override;

 public slots:
  void Nuevo() override;
  void TraeClave(int clave) override { TraeIncidencia(clave); }
  void TraeIncidencia(int clave);
  void cbAfectarDiaClick();
  void cbSancionClick();
  void cbEsFaltaClick();
};

}  // namespace tornix::db25
