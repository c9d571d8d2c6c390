#pragma once
#include "shared/stations/TerminalesLote.h"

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

  int EscribeTerminal(const QString& ip, int estacion);
  bool UpdatePassword(int estacion, const QString& clave);

  QLineEdit* edPassword = nullptr;
  QCheckBox* cbMostrarPassword = nullptr;

 public slots:
  void btnActualizarTerminalesClick() { Ejecuta(); }
  void cbMostrarPasswordClick();

 protected:
  bool AntesDeEjecutar() override;
  int ProcesaTerminal(const QString& ip, int estacion, int& leidos, int& nuevos) override;

 private:
  int clave_ = 0;
};

}  // namespace tornix
