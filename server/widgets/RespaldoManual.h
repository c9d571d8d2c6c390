#pragma once
#include "terminales/TrabajoTerminales.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace tornix {

// "Respaldo Manual": the backup of the database on request, with the backup
// folder and password kept in Tornix.ini. The stored password is never read back
// into the window: its edit stays empty, and the stored one is used and kept
// until the user types another. The backup runs on the window's worker, its
// packing's progress and its outcome queued back.
class TfrmRespaldoManual : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmRespaldoManual(QWidget* parent = nullptr);
  ~TfrmRespaldoManual() override;
  static TfrmRespaldoManual* Instancia;

  QLineEdit* feArchivoFuente;
  QToolButton* btnArchivoFuente;
  QLineEdit* deCarpetaRespaldo;
  QToolButton* btnCarpetaRespaldo;
  QLineEdit* edPassword;
  QCheckBox* cbMostrarPassword;
  QPushButton* btnGuardarConfiguracion;
  QPushButton* btnRespaldosManual;
  QProgressBar* AbProgressBar;
  QPlainTextEdit* mmInfo;

  // Whether a password is stored and the edit still stands for it.
  bool usaPasswordGuardado() const { return !passwordEditado_ && hayPasswordGuardado_; }
  // A backup is running (until its outcome is shown).
  bool Respaldando() const { return trabajo_.Corriendo(); }

 public slots:
  void btnGuardarConfiguracionClick();
  void btnRespaldosManualClick();
  void cbMostrarPasswordClick();
  // Closing waits while a backup runs.
  void reject() override;

 private:
  void FormCreate();
  void Info(const QString& texto);
  // The controls while a backup runs, or after it.
  void Corre(bool corre);
  // The packing's progress; its first one names the source file.
  void Empaca(int porciento);
  void MuestraPasswordGuardado();
  // The password of the next backup or save: the typed one, else the stored one.
  QString Password() const;

  QString passwordGuardado_;
  bool hayPasswordGuardado_ = false;
  bool passwordIlegible_ = false;
  bool passwordEditado_ = false;
  bool empacando_ = false;
  TrabajoTerminales trabajo_{QStringLiteral("RespaldoManual")};
};

}  // namespace tornix
