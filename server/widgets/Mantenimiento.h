#pragma once
#include "terminales/widgets/TerminalesLote.h"

namespace tornix {

// Deletes the attendance log, the operation log or both on every ticked terminal.
class TfrmMantenimiento : public TfrmTerminalesLote {
  Q_OBJECT
 public:
  explicit TfrmMantenimiento(QWidget* parent = nullptr);
  ~TfrmMantenimiento() override;

  static TfrmMantenimiento* Instancia;

  int EscribeTerminal(PasoLote& p);

  QCheckBox* cbSuprimirChecadas = nullptr;
  QCheckBox* cbSuprimirLogs = nullptr;

 public slots:
  void btnActualizarTerminalesClick() { Ejecuta(); }

 protected:
  bool AntesDeEjecutar() override;
  int ProcesaTerminal(PasoLote& p) override;

 private:
  // The boxes as they were when the run started.
  bool checadas_ = false, logs_ = false;
};

}  // namespace tornix
