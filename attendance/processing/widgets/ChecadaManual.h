#pragma once
#include "attendance/db/CancelaSentencia.h"
#include "attendance/processing/CorridaManual.h"
#include "attendance/processing/RegistroManual.h"
#include "terminales/TrabajoTerminales.h"
#include "shared/widgets/FotoEscalada.h"

#include <QDateTime>
#include <QWidget>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTimeEdit;
class QToolButton;

namespace tornix {
class MenuResumen;
}

namespace tornix::db25 {

class CabeceraEmpleado;
class TMainForm;
class TfraAvance;
class TfraHorarioDia;
class TfraListaConsulta;

// "Registro Manual": typed punches for one employee or a listed group, whole
// scheduled days, the schedule shift of one day, the day's comment and the
// import of a punch file. The punches of "Guardar" and the import run on the
// window's worker with a connection of their own: progress and outcome come
// back queued, "Cancelar" (or closing the window) stops before the next
// employee or line, and "Guardar" and the import stay off while one runs.
class TfrmChecadaManual : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmChecadaManual(TMainForm& main, QWidget* parent = nullptr);
  // Stops the run in progress: the line or employee in progress may end, a
  // statement still waiting after that (on another workstation's lock) is
  // interrupted.
  ~TfrmChecadaManual() override;

  QWidget* spnlTop;
  QToolButton* btnNuevo;
  QToolButton* btnGuardar;
  QToolButton* btnSuprimir;
  QToolButton* btnAyuda;
  QDateEdit* dtFecha;
  QTimeEdit* dtHora;
  QLabel* lblHora;
  QLabel* lblTituloFecha;  // the date's caption
  QLabel* lblFecha;
  QCheckBox* cbGenerarAsistenciaDelDia;
  QPlainTextEdit* mmComentarios;
  QPushButton* btnLimpiarComentarios;
  QPushButton* btnGuardarComentarios;
  QLabel* lblComentario;
  QTabWidget* sPageControl;
  QWidget* tsEmpleado;
  QWidget* tsBloque;
  QWidget* tsPorArchivo;
  // Por Empleado
  CabeceraEmpleado* cabecera;  // the employee's key, lookup and labels below
  QSpinBox* edClaveEmpleado;
  QToolButton* sbSeleccionaEmpleado;
  QLabel* lblClaveEmpleado;
  QLabel* lblNombre;
  QLabel* lblTipoDia;
  TfraHorarioDia* horarioDia;  // the day's schedule and punches below
  QLabel* imgFoto;
  QSpinBox* seHoras;
  QSpinBox* seMinutos;
  QPushButton* btnAplicar;
  QLabel* pnlIncidencia;
  QLabel* pnlStatus;
  // Por Bloque
  QLineEdit* edNombre;
  QSpinBox* edClaveEmpleadoINI;
  QSpinBox* edClaveEmpleadoFIN;
  QToolButton* bbBuscar;
  TfraListaConsulta* lista;
  MenuResumen* PopupMenu;  // the block list's summary menu
  // Por Archivo
  QLabel* lblArchivoChecadas;
  QLabel* lblStatusChecadas;
  QToolButton* sbSeleccionaChecadas;
  QToolButton* sbImportaChecadas;
  TfraAvance* avance;

  int ClaveActual() const;
  // A save, an import or a shift is running on the worker (until its end is shown).
  bool Corriendo() const { return trabajo_.Corriendo(); }

 signals:
  // The day asked last was shown (or why it could not be read).
  void DiaMostrado();

 public slots:
  void Nuevo();
  // The employee and the shown date's day (generated when missing, read on
  // the worker): the lookup's choice and Enter in the key edit alike.
  void TraeEmpleado(int clave);
  // The shown date's day of `clave`, read on the worker.
  void TraeDia(int clave);
  void AcceptDate();
  void btnGuardarClick();
  void btnAplicarClick();
  void btnGuardarComentariosClick();
  void bbBuscarClick();
  void sbSeleccionaEmpleadoClick();
  void sbSeleccionaChecadasClick();
  void sbImportaChecadasClick();
  void btnAyudaClick();

 signals:
  // The outcome of "Aplicar" (the schedule's shift on the worker) was shown.
  void HorarioRecorrido();

 private:
  // The employee's name and photo; false (key and name emptied) when refused.
  bool CargaEmpleado(int clave);
  // The punches on the worker, then the audit row `referencia` there; the
  // outcome to `alTerminar` on the window's thread.
  void CorreChecadas(const PedidoChecadas& p, const QString& referencia,
                     std::function<void(const ResultadoChecadas&, const Resultado<>& bitacora)> alTerminar);
  // `enContexto(RegistroManual&)` on the worker, on a context of its own
  // (EnContextoPropio), then `alTerminar` with its value on the window; the
  // writes' buttons off meanwhile; nothing while another run is on the worker.
  template <class F, class G>
  void Escribe(F enContexto, G alTerminar);
  void Ocupado(bool ocupado);
  // The day of `clave` and the shown date on the worker, its days generated
  // first when it has none and `genera`; a read asked while the worker is busy
  // follows, the one before it not shown.
  void LeeDia(int clave, bool genera);
  void LanzaLectura();
  struct PedidoDia {
    int clave = 0;
    QDate fecha;
    bool genera = false;
    bool operator==(const PedidoDia&) const = default;
  };
  std::optional<PedidoDia> pedido_;  // the day asked and not shown yet
  // The progress and the buttons of a run on the worker.
  void IniciaCorrida(int total, bool importacion);
  void TerminaCorrida();
  void LimpiaDia();
  void PaginaCambiada();
  TMainForm& main_;
  QDate fechaMostrada_;
  // The latest progress of the run, written by the worker.
  struct Progreso {
    std::atomic<qint64> hechas{0}, total{0};
  };
  std::shared_ptr<Progreso> progreso_ = std::make_shared<Progreso>();
  // The worker's run while its connection is open, for the destructor.
  struct EnCurso {
    db::CancelaSentencia sentencia;
    std::mutex m;
    std::condition_variable fin;
    bool activa = false;
    void Termina() {
      std::lock_guard g(m);
      activa = false;
      fin.notify_all();
    }
  };
  std::shared_ptr<EnCurso> enCurso_ = std::make_shared<EnCurso>();
  // On the worker: a context of its own of the window's login, its running
  // statement tied to the window's interruption while `f` runs with a
  // RegistroManual on it; the connection's error when the context did not open.
  static QString EnContextoPropio(const LoginAparte& login, EnCurso& enCurso,
                                  const std::function<void(RegistroManual&, Contexto&)>& f);
  bool importando_ = false;
  TrabajoTerminales trabajo_{QStringLiteral("RegistroManual")};
  imagenes::FotoAparte foto_{this};  // the employee's photo, decoded off the window's thread
};

}  // namespace tornix::db25
