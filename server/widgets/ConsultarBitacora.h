#pragma once
#include <QFrame>
#include <QFutureWatcher>

#include "server/PaginasBitacora.h"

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
  bool Corriendo() const { return leyendo_; }

 public slots:
  void btnRefreshClick();
  void btnAnterioresClick();

 private:
  QString Archivo() const;
  void Lee(qint64 hasta, bool anterior);
  void AlLeer();

  QFutureWatcher<Resultado<server::PaginaBitacora>> lectura_;
  bool leyendo_ = false;
  bool anterior_ = false;  // the page being read goes above the text shown
  qint64 desde_ = 0;       // offset of the first line shown
};

}  // namespace tornix
