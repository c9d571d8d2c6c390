#pragma once
#include "shared/Conexion.h"

#include <QDialog>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace tornix {

// Import of a ZK attendance-log file chosen under ArchivosZK: each record of the
// range (or all of them) goes through the attendance engine as a terminal punch,
// with one process row for the import.
class TfrmLecturaArchivoZK : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmLecturaArchivoZK(QWidget* parent = nullptr);
  ~TfrmLecturaArchivoZK() override;

  static TfrmLecturaArchivoZK* Instancia;

  QDateEdit* dtFechaINI;
  QDateEdit* dtFechaFIN;
  QCheckBox* cbLeerTodos;
  QLineEdit* FilenameEdit;
  QToolButton* btnArchivo;
  QPushButton* btnIniciarProceso;
  QPushButton* btnCancelar;
  QLabel* lblTiempo;
  QLabel* pnlStatus;
  QPlainTextEdit* mmProcedimientos;
  bool bCancelar = false;

  bool ConnectDB();
  // The database's stored procedures into mmProcedimientos; false when the list cannot be read.
  bool LeeProcedimientos();
  bool conectado() const { return conectado_; }

 public slots:
  void btnIniciarProcesoClick();
  void btnCancelarClick() { bCancelar = true; }
  void btnArchivoClick();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  Conexion conexion_;
  QString carpeta_;
  bool conectado_ = false;
};

}  // namespace tornix
