#pragma once
#include "terminales/widgets/TerminalesLote.h"

class QLineEdit;

namespace tornix {

// Gives every ticked terminal the same communication key; a station's stored key
// changes only after its terminal accepted the new one.
class TfrmClavesTerminales : public TfrmTerminalesLote {
  Q_OBJECT
 public:
  explicit TfrmClavesTerminales(QWidget* parent = nullptr);
  ~TfrmClavesTerminales() override;

  static TfrmClavesTerminales* Instancia;

  // On the run's worker: the key to the terminal, then to the station's row.
  int EscribeTerminal(PasoLote& p);

  QLineEdit* edPassword = nullptr;
  QCheckBox* cbMostrarPassword = nullptr;

 public slots:
  void btnActualizarTerminalesClick() { Ejecuta(); }
  void cbMostrarPasswordClick();

 protected:
  bool AntesDeEjecutar() override;
  int ProcesaTerminal(PasoLote& p) override;

 private:
  // The key of the run, as typed and as sent.
  QString texto_;
  int clave_ = 0;
};

}  // namespace tornix
