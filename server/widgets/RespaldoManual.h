#pragma once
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
// until the user types another.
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

 public slots:
  void btnGuardarConfiguracionClick();
  void btnRespaldosManualClick();
  void cbMostrarPasswordClick();
  // Closing waits while a backup runs.
  void reject() override;

 private:
  void FormCreate();
  void Info(const QString& texto);
  void MuestraPasswordGuardado();
  // The password of the next backup or save: the typed one, else the stored one.
  QString Password() const;

  QString passwordGuardado_;
  bool hayPasswordGuardado_ = false;
  bool passwordIlegible_ = false;
  bool passwordEditado_ = false;
  bool respaldando_ = false;
};

}  // namespace tornix
