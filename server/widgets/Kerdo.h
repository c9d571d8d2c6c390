#pragma once
#include "Programas.h"
#include "server/ImportacionKerdo.h"
#include "terminales/TrabajoTerminales.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace tornix {

// The hires-and-terminations frame: the schedule entries of kind 100, the
// exchange folder ([KERDO] CARPETAKERDO) and the import of a chosen file by
// hand, whose rows it shows in its result grid (the first kFilasEnRejilla of the
// file). The manual import runs on the frame's worker with its own connection,
// with progress and "Cancelar"; it takes no lock and writes no run rows.
class TfraKerdo : public TfraProgramas {
  Q_OBJECT
 public:
  explicit TfraKerdo(QWidget* owner);
  ~TfraKerdo() override;

  static TfraKerdo* Instancia;

  // The file and folder choices (tests answer them); an empty answer is a cancel.
  std::function<QString(const QString& carpeta)> eligeArchivo;
  std::function<QString(const QString& carpeta)> eligeCarpeta;

  static constexpr qsizetype kFilasEnRejilla = 5000;

  QLineEdit* deCarpetaKerdo = nullptr;
  QPushButton* btnLecturaManual = nullptr;
  QPushButton* btnCancelar = nullptr;
  QLabel* lblArchivo = nullptr;
  QLabel* lblAvance = nullptr;
  QTableView* cxAltasBajas = nullptr;

  const ModeloLista<server::FilaKerdo>& filas() const { return *modelo_; }
  // An import is running (until its end is shown).
  bool Corriendo() const { return trabajo_.Corriendo(); }

 public slots:
  void btnLecturaManualClick();
  void btnCancelarClick();
  // Opens the folder picker, then stores the field's folder.
  void sbCarpetaKerdoClick();
  void deCarpetaKerdoAfterDialog();

 protected:
  void resizeEvent(QResizeEvent* e) override;  // FrameResize

 private:
  ModeloLista<server::FilaKerdo>* modelo_;
  TrabajoTerminales trabajo_{QStringLiteral("Kerdo")};
};

}  // namespace tornix
