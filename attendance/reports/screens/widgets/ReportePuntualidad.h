#pragma once
#include "FrameReporte.h"

class QListWidget;

namespace tornix::db25 {

// The punctuality report (-7): days by lateness range and punch kind.
class TfrmReportePuntualidad : public TfrmReporte {
  Q_OBJECT
 public:
  explicit TfrmReportePuntualidad(TMainForm& main, QWidget* parent = nullptr);

  QListWidget* clbRango;
  QListWidget* cblTipoAsistencia;
  FiltroPuntualidad Filtros() const;

 protected:
  Resultado<Sentencia> Construye() override;
};

// A check list of texts, the first `marcados` ticked.
QListWidget* ListaMarcas(QWidget* padre, const char* nombre, const QStringList& textos, int marcados);
QVector<bool> Marcas(const QListWidget* lista);

}  // namespace tornix::db25
