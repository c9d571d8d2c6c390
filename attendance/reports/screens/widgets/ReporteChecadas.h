#pragma once
#include "FrameReporte.h"

class QComboBox;
class QTimeEdit;

namespace tornix::db25 {

// The punches report (-9): punches between two instants by type, and their
// export to a punch file another installation imports, written on the frame's
// worker (after a search running there) with the outcome queued.
class TfrmReporteChecadas : public TfrmReporte {
  Q_OBJECT
 public:
  explicit TfrmReporteChecadas(TMainForm& main, QWidget* parent = nullptr);

  QTimeEdit* dtHoraINI;
  QTimeEdit* dtHoraFIN;
  QComboBox* cbTipoChecada;
  QAction* mnuExportaChecadas;
  // The file the last punch export wrote.
  QString ultimoArchivo() const { return archivo_; }
  // A punch file is being written.
  bool Corriendo() const { return escribe_; }

 public slots:
  void mnuExportaChecadasClick();

 protected:
  Resultado<Sentencia> Construye() override;
  void DespuesDeBuscar() override;

 private:
  void TraeTipos();
  QString archivo_;
  bool escribe_ = false;
};

}  // namespace tornix::db25
