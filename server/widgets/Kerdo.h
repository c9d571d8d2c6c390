#pragma once
#include "Programas.h"
#include "server/ImportacionKerdo.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace tornix {

// The hires-and-terminations frame: the schedule entries of kind 100, the
// exchange folder ([KERDO] CARPETAKERDO) and the import of a chosen file by
// hand, whose rows it shows in its result grid. The manual import runs on this
// thread, takes no lock and writes no run rows.
class TfraKerdo : public TfraProgramas {
  Q_OBJECT
 public:
  explicit TfraKerdo(QWidget* owner);
  ~TfraKerdo() override;

  static TfraKerdo* Instancia;

  // The file and folder choices (tests answer them); an empty answer is a cancel.
  std::function<QString(const QString& carpeta)> eligeArchivo;
  std::function<QString(const QString& carpeta)> eligeCarpeta;

  QLineEdit* deCarpetaKerdo = nullptr;
  QPushButton* btnLecturaManual = nullptr;
  QLabel* lblArchivo = nullptr;
  QTableView* cxAltasBajas = nullptr;

  server::ImportacionKerdo& importacion() { return importacion_; }
  const ModeloLista<server::FilaKerdo>& filas() const { return *modelo_; }

 public slots:
  void btnLecturaManualClick();
  // Opens the folder picker, then stores the field's folder.
  void sbCarpetaKerdoClick();
  void deCarpetaKerdoAfterDialog();

 protected:
  void resizeEvent(QResizeEvent* e) override;  // FrameResize

 private:
  server::ImportacionKerdo importacion_;
  ModeloLista<server::FilaKerdo>* modelo_;
};

}  // namespace tornix
