#pragma once
#include "attendance/setup/CreacionEmpresa.h"

#include <QDialog>
#include <QVector>

#include <memory>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTableWidget;
class QToolButton;

namespace tornix {
class TrabajoTerminales;
}

namespace tornix::db25 {

class VentanillaCreacion;

// The company and database set-up wizard: it proposes the default catalogues,
// calendars and holidays, asks for the payroll system, the company and the
// database, creates the database in one run (CreacionEmpresa, on the wizard's
// worker: its boxes and questions shown here while the run waits for them, its
// progress queued) and shows the first login on its last page. Frees itself
// when closed.
class TfrmNuevaEmpresa : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmNuevaEmpresa(QWidget* parent = nullptr);
  // A run in progress goes on to its end, its boxes unanswered ("No").
  ~TfrmNuevaEmpresa() override;

  // The answers as the pages hold them.
  RespuestasCreacion Respuestas() const;
  // Whether the route map and the buttons lead to a page.
  bool Alcanzable(QWidget* pagina) const;
  QWidget* PaginaActual() const;
  void IrA(QWidget* pagina);
  bool Corriendo() const { return corriendo_; }

  // Route map and pages, in order.
  QListWidget* wrOpciones;
  QStackedWidget* JvWizard;
  QWidget* wzDepartamentos;
  QWidget* wzPuestos;
  QWidget* wzSucursales;
  QWidget* wzCentrosDeCosto;
  QWidget* wzCalendarios;
  QWidget* wzDiasFestivos;
  QWidget* wzInterfases;
  QWidget* wzArchivoDeDatos;
  QWidget* wzFin;

  QCheckBox* cbDefinirDepartamentos;
  QTableWidget* sgDepartamentos;
  QCheckBox* cbDefinirPuestos;
  QTableWidget* sgPuestos;
  QCheckBox* cbControlDeSucursales;
  QTableWidget* sgSucursales;
  QCheckBox* cbControlDeCentrosDeCosto;
  QTableWidget* sgCentrosDeCosto;
  QCheckBox* cbDefinirCalendarios;
  QTableWidget* sgCalendarios;
  QPlainTextEdit* mmCalendario;
  QSpinBox* seAnioOficial;
  QTableWidget* pgOficiales;
  QSpinBox* seAnioNoOficial;
  QTableWidget* pgNoOficiales;
  QGroupBox* rgSistemaNomina;
  QButtonGroup* grupoSistemaNomina;
  QLineEdit* edRazonSocial;
  QLineEdit* edRFC;
  QLineEdit* edDataBase;
  QToolButton* bbDataBase;
  QLineEdit* edServidor;
  QSpinBox* sePuerto;
  QLineEdit* edAdministrador;
  QLineEdit* edPasswordAdministrador;
  QPushButton* bbCreaDataBase;
  QLabel* lblFase;
  QProgressBar* pbCreacion;
  QLineEdit* edNombreDeUsuario;
  QLineEdit* edClaveDeAcceso;

  QPushButton* btnPrimera;
  QPushButton* btnUltima;
  QPushButton* btnAtras;
  QPushButton* btnSiguiente;
  QPushButton* btnFin;
  QPushButton* btnCancelar;
  QPushButton* btnAyuda;

 public slots:
  void sgDepartamentosDblClick();
  void pgOficialesDblClick();
  void sgCalendariosSelectCell(int fila, int columna);
  void seAnioOficialChange();
  void seAnioNoOficialChange();
  void bbDataBaseClick();
  void bbCreaDataBaseClick();
  void JvWizardHelpButtonClick();
  void JvWizardFinishButtonClick();
  void JvWizardCancelButtonClick();
  void btnPrimeraClick();
  void btnUltimaClick();
  void btnAtrasClick();
  void btnSiguienteClick();
  // Escape does not interrupt a run.
  void reject() override;

 protected:
  // Closing does not interrupt a run.
  void closeEvent(QCloseEvent* e) override;

 private:
  void FormCreate();
  void DataBase();
  QWidget* pagina(const QString& nombre, const QString& titulo, const QString& subtitulo, QWidget* contenido);
  QTableWidget* gridCatalogo(const char* nombre, const QString& encabezado, const QStringList& filas,
                             bool incluirEditable);
  void llenaFestivos(QTableWidget* grid, const QVector<Festivo>& festivos);
  void actualizaNavegacion();
  QVector<QWidget*> paginas() const;
  void muestraAvance(const QString& fase, int hechos, int total);
  // The run's end on the window's thread.
  void creacionTerminada(bool completa, bool passwordAsignado);

  bool corriendo_ = false;
  bool creada_ = false;
  QString password_;
  std::shared_ptr<VentanillaCreacion> ventanilla_;
  std::unique_ptr<TrabajoTerminales> trabajo_;
  friend class VentanillaCreacion;
};

// The wizard as TornixDB25's set-up window.
void registraAsistente();

}  // namespace tornix::db25
