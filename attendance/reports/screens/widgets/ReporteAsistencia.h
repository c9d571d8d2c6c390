#pragma once
#include "attendance/reports/screens/ConsultaAsistencia.h"
#include "attendance/reports/screens/ExportaKerdo.h"
#include "FrameReporte.h"
#include "attendance/reports/screens/ModeloAsistencia.h"

#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QDialog;
class QLabel;
class QRadioButton;
class QSpinBox;
class QTimeEdit;
class QToolButton;

namespace tornix::db25 {

// The general attendance report: the day rows of a period in a grid that the
// user groups, filters and lays out, four templates over those rows (the general
// report, time cards with and without photo, overtime by day), the time card of
// a row, and the payroll exports over the rows of the last search.
class TfrmReporteAsistencia : public TfrmReporte {
  Q_OBJECT
 public:
  explicit TfrmReporteAsistencia(TMainForm& main, QWidget* parent = nullptr);

  // The filter panel as a search reads it.
  FiltroAsistencia Filtro() const;
  const QVector<FilaAsistencia>& Filas() const { return mdAsistencia->filas(); }
  // The rows that pass the grid's filters, in the search's order: what the
  // exports read.
  QVector<FilaAsistencia> FilasFiltradas() const;
  // The report templates' user dataset for this frame.
  QVariant Variable(const QString& nombre) const override;
  QStringList Variables() const override;
  std::unique_ptr<reportes::FuenteDatos> FuenteDe(const ProtocoloPlantilla& p) const override;
  ProtocoloPlantilla& plantillaTarjetaFoto() { return tarjetaFoto_; }
  ProtocoloPlantilla& plantillaTarjeta() { return tarjeta_; }
  ProtocoloPlantilla& plantillaTiempoExtra() { return tiempoExtra_; }

  // Chooses a file to write (proposed name, filter); empty: none chosen.
  std::function<QString(const QString& propuesto, const QString& filtro)> PideArchivo;
  // Opens a written file with the desktop (not under the offscreen platform).
  static void AbreArchivo(const QString& archivo);

  bool MostrarTodas = false;

  QTimeEdit *dtHoraINI, *dtHoraFIN;
  QComboBox* cbStatus;
  QCheckBox *cbIncluirDiasVarios, *cbDescontarRetardos;
  QAction *mnuKERDOReporte, *mnuKERDOIncidencias, *mnuVUNOR_Ostrale, *mnuExportacionVUNOR_Brimsel;
  QAction* mnuArchivo;
  ModeloAsistencia* mdAsistencia;
  QAction *mnuGuardarConfiguracion, *mnuMostrarTodas, *mnuSeleccionarColumnas, *mnuHorarios;
  // The HR system's incidence panel.
  QDialog* pnlKERDO;
  QRadioButton* rgTipoNomina[4];
  QSpinBox *edClaveFaltaInjustificadaKERDO, *edClaveDescansoTrabajadoKERDO, *edClaveFestivoTrabajadoKERDO,
      *edClaveVacacionesTrabajadasKERDO, *edClavePrimaDominicalKERDO;
  QToolButton* btnExportarKERDO;
  // "Horario y Checada": the focused row's schedule and punches, floating.
  QDialog* pnlHorarios;
  QLabel *lblHClaveEmpleado, *lblHNombre, *lblHEntrada, *lblHEntradaComida, *lblHSalidaComida, *lblHSalida,
      *lblHRegistroEntrada, *lblHRegistroEntradaComida, *lblHRegistroSalidaComida, *lblHRegistroSalida,
      *lblHHorasTrabajadas, *lblHTiempoExtra, *lblHRetardo, *lblHTolerancia;

 public slots:
  void mnuGuardarConfiguracionClick();
  void mnuMostrarTodasClick();
  void mnuSeleccionarColumnasClick();
  void mnuHorariosClick();
  void cxViewDblClick();
  void btnExportarKERDOClick();
  void mnuKERDOReporteClick();
  void mnuVUNOR_OstraleClick();
  void mnuExportacionVUNOR_BrimselClick();

 protected:
  // The floating panel goes and comes back with the frame's tab.
  void hideEvent(QHideEvent* e) override;
  void showEvent(QShowEvent* e) override;
  Resultado<Sentencia> Construye() override;
  Resultado<Lectura> Busca() override;
  void SinFilas() override;
  void DespuesDeBuscar() override;
  void Imprime(ProtocoloPlantilla& p) override;

 private:
  void ActualizaHorarios();
  QString ArchivoDiseno() const;
  QString SucursalCorta(bool corta) const;
  ClavesKerdo Claves() const;
  AlcanceUsuario Alcance() const;
  Resultado<> Escribe(const QString& archivo, const QByteArray& contenido) const;

  ProtocoloPlantilla tarjetaFoto_, tarjeta_, tiempoExtra_;
  bool horarios_ = false;  // the panel was open when the frame was hidden
};

}  // namespace tornix::db25
