#pragma once
#include <QFrame>

#include "server/PaginasBitacora.h"
#include "terminales/TrabajoTerminales.h"

class QPlainTextEdit;
class QPushButton;

namespace tornix {

// "Bitácora del Sistema": the text log of the installation, read-only. The log
// is read on a worker by pages from its end: the newest lines show first, older
// pages come with "Anteriores".
class TfraConsultarBitacora : public QFrame {
  Q_OBJECT
 public:
  explicit TfraConsultarBitacora(QWidget* owner = nullptr);
  ~TfraConsultarBitacora() override;
  static TfraConsultarBitacora* Instancia;

  QPushButton* btnRefresh;
  QPushButton* btnAnteriores;
  QPlainTextEdit* mmBitacora;

  // Reads the newest page of Bitacora/Bitacora.txt, in view at its end; a
  // missing file is reported and leaves the text as it was.
  void LeeBitacora();
  // The page before the first one shown, put above it.
  void LeeAnteriores();
  // A page is being read (until it is shown).
  bool Corriendo() const { return trabajo_.Corriendo(); }

 public slots:
  void btnRefreshClick();
  void btnAnterioresClick();

 private:
  QString Archivo() const;
  void Lee(qint64 hasta, bool anterior);
  void AlLeer(const Resultado<server::PaginaBitacora>& r, bool anterior);

  qint64 desde_ = 0;  // offset of the first line shown
  TrabajoTerminales trabajo_{QStringLiteral("Bitacora")};
};

}  // namespace tornix
