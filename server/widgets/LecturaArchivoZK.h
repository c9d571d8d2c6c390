#pragma once
#include "shared/Conexion.h"
#include "terminales/TrabajoTerminales.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QTime>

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
// with one process row for the import. The import runs on the dialog's worker
// with its own connection: the line count, progress and "Cancelar" come back
// queued.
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

  bool ConnectDB();
  // Reads the database's stored procedures on the worker; once back they fill
  // mmProcedimientos ("Iniciar proceso" waits for them), and a database without
  // the attendance engine's is told. An unreadable list is logged.
  void LeeProcedimientos();
  bool conectado() const { return conectado_; }
  // The procedure list is being read, or an import is running (until its end is shown).
  bool Corriendo() const { return trabajo_.Corriendo(); }

 public slots:
  void btnIniciarProcesoClick();
  // Stops the import in progress before its next line.
  void btnCancelarClick();
  void btnArchivoClick();
  // Closing stops the import in progress.
  void reject() override;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  QString TextoTiempo(bool fin) const;

  Conexion conexion_;
  QString carpeta_;
  bool conectado_ = false;
  TrabajoTerminales trabajo_{QStringLiteral("ArchivoZK")};
  QTime inicio_;
  QElapsedTimer reloj_;
};

}  // namespace tornix
