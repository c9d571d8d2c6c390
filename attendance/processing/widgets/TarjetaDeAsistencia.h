#pragma once
#include "attendance/processing/CorreccionTarjeta.h"
#include "attendance/reports/screens/ProtocoloPlantilla.h"
#include "terminales/TrabajoTerminales.h"
#include "shared/widgets/FotoEscalada.h"

#include <QDate>
#include <QVector>
#include <QWidget>

#include <memory>
#include <optional>

class QAction;
class QCalendarWidget;
class QChartView;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QToolButton;

namespace tornix::db25 {

class CabeceraEmpleado;
class TMainForm;
class TfraHorarioDia;
class TfraListaConsulta;
class TfraGraficaPeriodos;

// The employee's time card: one day's schedule, registered punches, minutes,
// incidence and comment, with its corrections and their save. The day's read
// and its writes (the save, a punch's type, the comment) run on the window's
// worker, on a context of its own of the window's login, the card's day page
// and its buttons disabled meanwhile; their outcome comes back queued.
class TfrmTarjetaDeAsistencia : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmTarjetaDeAsistencia(TMainForm& main, QWidget* parent = nullptr);

  const DiaTarjeta& dia() const { return dia_; }
  int ClaveEmpleado() const;
  // A read (the day, the history) or a write is on the worker (until its
  // outcome is shown).
  bool Trabajando() const { return trabajo_.Corriendo(); }

  QWidget* spnlTop;
  QToolButton* btnNuevo;
  QToolButton* btnGuardar;
  QToolButton* btnSuprimir;
  QToolButton* btnImprimir;
  QToolButton* btnAyuda;
  QLabel* lblFechaTop;
  CabeceraEmpleado* cabecera;  // the employee's key, lookup and labels below
  QSpinBox* edClaveEmpleado;
  QToolButton* sbSeleccionaEmpleado;
  QLabel* lblClaveEmpleado;
  QLabel* lblNombre;
  QTabWidget* sPageControl;
  QWidget* tsTarjeta;
  QWidget* tsHistorial;
  QWidget* tsIncidencias;
  QLabel* imgFoto;
  QCalendarWidget* MonthCalendar;
  QSpinBox* edClaveIncidencia;
  QToolButton* sbSeleccionaIncidencias;
  QLabel* lblClaveIncidencia;
  QLabel* lblDescripcionIncidencia;
  QCheckBox* cbDescontarComidaIncompleta;
  QCheckBox* cbDescontarComida;
  QTabWidget* pcDia;
  QComboBox* cbTipoDia;
  QComboBox* cbStatusAsistencia;
  QPushButton* btnCambiarHorario;
  QToolButton* btnNext;
  QLabel* lblMasDeUno;
  TfraHorarioDia* horarioDia;  // the day's schedule and punches
  QPushButton* btnPoneEntrada;
  QPushButton* btnPoneEntradaComida;
  QPushButton* btnPoneSalidaComida;
  QPushButton* btnPoneSalida;
  QPushButton* btnQuitaEntrada;
  QPushButton* btnQuitaEntradaComida;
  QPushButton* btnQuitaSalidaComida;
  QPushButton* btnQuitaSalida;
  QLabel* lblTiempoLaborado;
  QLabel* lblTiempoExtra;
  QSpinBox* seHorasExtra;
  QSpinBox* seMinutosExtra;
  QPlainTextEdit* mmComentarios;
  QPushButton* btnLimpiarComentarios;
  QPushButton* btnGuardarComentarios;
  QLabel* lblComentario;
  QTableWidget* pgChecadas;
  QMenu* PopupMenuChecadas;
  QMenu* PopupMenuImprimir;
  QAction* mnuDisenar[2];
  QAction* mnuOriginal[2];
  QLabel* lblVacacionesDisfrutadas;
  QLabel* lblDiasFestivosDisfrutados;
  QSpinBox* seAnio;
  QComboBox* cbTipoIncidencia;
  QComboBox* cbPeriodo;
  QCheckBox* cbQuitarIncidencias;
  QToolButton* btnCalculaIncidenciasHistorial;
  TfraGraficaPeriodos* historial;  // the history's grid and chart
  QTableWidget* pgIncidencias;
  QChartView* ChartIncidencias;
  QSpinBox* seAnioIncidencias;
  QToolButton* bbBuscar;
  TfraListaConsulta* listaIncidencias;

 signals:
  // The outcome of a write was shown (with the day read again after it).
  void GuardadoMostrado();
  // The day asked last was shown (or why it could not be read).
  void DiaMostrado();

 public slots:
  void Nuevo();
  void TraeEmpleado(int clave, const QString& texto, int tipo);
  void TraeAsistencia(int empleado, const QDate& fecha);
  void TraeIncidencia(int clave);
  void btnNextClick();
  void btnGuardarClick();
  void btnCambiarHorarioClick();
  void InvalidarChecada1Click();
  void btnGuardarComentariosClick();
  void sbSeleccionaEmpleadoClick();
  void sbSeleccionaIncidenciasClick();
  void btnAyudaClick();
  // Print, design and restore of the time card with (-5) or without (-6) photo.
  void Imprime(int reporte);
  void Disena(int reporte);
  void Original(int reporte);
  void btnCalculaIncidenciasHistorialClick();
  void bbBuscarClick();
  // "Seleccionar uno" / "Quitar uno" of a row of the day table.
  void PoneChecada(FilaTarjeta f);
  void QuitaChecada(FilaTarjeta f);

 private:
  void ActAsistencia();
  void ActTiempos();
  void MuestraHorario();
  // The day of `empleado` and `fecha` read on the worker, its row
  // `numAsistencia` shown when there is one; a read asked while another runs
  // follows it, the one before not shown.
  void LeeDia(int empleado, const QDate& fecha, int numAsistencia);
  void LanzaLectura();
  void MuestraDia(const DiaLeido& d, int numAsistencia);
  // The year's vacation and holiday days taken (TarjetaDB::CalculaVacacionesYFestivos).
  void MuestraDisfrutados(const Resultado<DiasDisfrutados>& d);
  void LimpiaDia();
  // What a save of the card as it stands hands over.
  GuardadoTarjeta Guardado() const;
  QLabel* EtiquetaRegistro(FilaTarjeta f) const;
  // `enContexto(Contexto&)` on the worker, on a context of its own of the
  // window's login, then `alTerminar` with its value on the window; nothing
  // while another write runs.
  template <class F, class G>
  void Escribe(F enContexto, G alTerminar);
  // The card's writes and day page (with `empleado`, its header too) off while busy.
  void Ocupado(bool ocupado, bool empleado = true);
  // A punch's engine type written on the worker; the punch list shows it once stored.
  void EscribeTipoChecada(int numChecada, int tipo);
  // The day as stored now, showing the row `numAsistencia` when it is still there.
  void RecargaDia(int numAsistencia);
  ProtocoloPlantilla& Plantilla(int reporte);
  TMainForm& main_;
  // The card with photo (-5) and without (-6).
  std::unique_ptr<ProtocoloPlantilla> plantillas_[2];
  DiaTarjeta dia_;
  FlagsTarjeta flags_;
  QVector<DiaTarjeta> dias_;
  int indice_ = 0;
  QDate fechaCargada_;  // the date whose day rows are shown
  QVector<ChecadaTarjeta> checadas_;
  struct PedidoDia {
    int empleado = 0;
    QDate fecha;
    int numAsistencia = 0;
    bool operator==(const PedidoDia&) const = default;
  };
  std::optional<PedidoDia> pedido_;  // the day asked and not shown yet
  bool avisaAlLeer_ = false;         // GuardadoMostrado once the day read after a write is shown
  imagenes::FotoAparte foto_{this};  // the employee's photo, decoded off the window's thread
  TrabajoTerminales trabajo_{QStringLiteral("TarjetaDeAsistencia")};
};

}  // namespace tornix::db25
