#pragma once
#include "FrameReporte.h"

class QComboBox;

namespace tornix::db25 {

// The employee report: the general list (-2) and the list by project (-20),
// with a saved column layout ("ReporteEmpleados.ini") and the column chooser.
class TfrmReporteEmpleados : public TfrmReporte {
  Q_OBJECT
 public:
  explicit TfrmReporteEmpleados(TMainForm& main, QWidget* parent = nullptr);

  QComboBox* cbStatus;
  QComboBox* cbSexo;
  QMenu* mnuNormal;
  QMenu* mnuReporteporPorProyecto;
  QAction* mnuImprimirProyecto;
  QAction* mnuDisenarProyecto;
  QAction* mnuOriginalProyecto;
  QAction* mnuGuardarConfiguracionDeColumnas;
  QAction* mnuMostrarTodasLasComlumna;
  QAction* mnuSeleccionarColumnas;
  ProtocoloPlantilla& plantillaProyectos() { return proyectos_; }
  // Whether the saved layout is skipped after a search.
  bool todasLasColumnas() const { return todas_; }
  QString archivoDiseno() const;

 public slots:
  void mnuImprimirProyectoClick();
  void mnuDisenarProyectoClick();
  void mnuOriginalProyectoClick();
  void mnuGuardarConfiguracionDeColumnasClick();
  void mnuMostrarTodasLasComlumnaClick();
  void mnuSeleccionarColumnasClick();

 protected:
  Resultado<Sentencia> Construye() override;
  void DespuesDeBuscar() override;

 private:
  ProtocoloPlantilla proyectos_;
  bool todas_ = false;
};

}  // namespace tornix::db25
