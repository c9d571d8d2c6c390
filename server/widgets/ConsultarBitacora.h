#pragma once
#include <QFrame>

class QPlainTextEdit;
class QPushButton;

namespace tornix {

// "Bitácora del Sistema": the text log of the installation, read-only.
class TfraConsultarBitacora : public QFrame {
  Q_OBJECT
 public:
  explicit TfraConsultarBitacora(QWidget* owner = nullptr);
  ~TfraConsultarBitacora() override;
  static TfraConsultarBitacora* Instancia;

  QPushButton* btnRefresh;
  QPlainTextEdit* mmBitacora;

  // Loads Bitacora/Bitacora.txt whole, the newest lines in view; a missing file is
  // reported and leaves the text as it was.
  void LeeBitacora();

 public slots:
  void btnRefreshClick();
};

}  // namespace tornix
