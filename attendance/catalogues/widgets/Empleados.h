#pragma once
#include "attendance/catalogues/CalendarioVacaciones.h"
#include "attendance/catalogues/Empleado.h"
#include "shared/imagenes/ImagenAcotada.h"
#include "terminales/TrabajoTerminales.h"

#include <QPixmap>
#include <QWidget>

#include <functional>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTimeEdit;
class QToolButton;
class QVBoxLayout;

namespace tornix::db25 {

class TMainForm;
struct DefCatalogo;

// The employee screen: one Empleados row at a time with its catalogue keys,
// calendars, address, telephones, schedule options, photo and printed card.
// The save runs on the window's worker, on a context of its own of the
// window's login; its outcome comes back queued.
class TfrmEmpleados : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmEmpleados(TMainForm& main, QWidget* parent = nullptr);

  // A save is on the worker (until its outcome is shown).
  bool Guardando() const { return trabajo_.Corriendo(); }

  bool EsNuevo = false;
  bool FotoBorrada = false;
  // The clock of the seniority and age displays (the server's by default).
  std::function<QDateTime()> Reloj;

  // ---- top
  QWidget* spnlTop;
  QToolButton *btnNuevo, *btnGuardar, *btnSuprimir, *btnImprimir, *btnAyuda;
  QMenu* PopupMenuImprimir;
  QAction *mnuImprimir, *mnuDisenarReporte, *mnuReporteOriginal;
  QLineEdit* edClaveEmpleado;
  QLabel* lblClaveEmpleado;
  QToolButton* sbSeleccionaEmpleado;
  QComboBox* cbClaves;
  QToolButton *tbBusquedaPorRFC, *tbBusquedaPorCURP, *tbBusquedaPorReferencia;
  QLineEdit *edNombre, *edApellidoPaterno, *edApellidoMaterno;
  QTabWidget* sPageControl;
  // ---- Generales
  QLineEdit *edReferencia, *edRFC, *edCURP, *edSeguroSocial, *edNombreTerminal;
  QDateEdit *dtFechaDeContratacion, *dtFechaDeNacimiento;
  QLabel *lblAntiguedad, *lblEdad;
  QDoubleSpinBox* edSalario;
  QComboBox *cbSexo, *cbTipoContrato, *cbTipoRelacion;
  QCheckBox* cbSupervisor;
  QLineEdit *edClaveDepartamento, *edClavePuesto, *edClaveSucursal, *edClaveCentroDeCosto, *edClaveProyecto,
      *edClaveSupervisor;
  QLabel *lblClaveDepartamento, *lblDescripcionDepartamento, *lblClavePuesto, *lblDescripcionPuesto, *lblClaveSucursal,
      *lblDescripcionSucursal, *lblClaveCentroDeCosto, *lblDescripcionCentroDeCosto, *lblClaveProyecto,
      *lblDescripcionProyecto, *lblClaveSupervisor, *lblNombreSupervisor;
  QToolButton *sbSeleccionaDepartamentos, *sbSeleccionaPuestos, *sbSeleccionaSucursales, *sbSeleccionaCentrosDeCosto,
      *sbSeleccionaProyectos, *sbSeleccionaEmpleadoSupervisor;
  // ---- Foto
  QWidget* pnlFoto;
  QLabel *imgFoto, *lblArchivoFotoEmpleado;
  QComboBox* SourceList;
  QToolButton *sbActivarCamara, *sbAcquire;
  QMenu* PopupMenuFoto;
  QAction *mnuEstirar, *mnuCentrar, *mnuProporcional, *mnuTamanoAutomatico, *mnuCopiar, *mnuAbrirFoto, *mnuGuardarFoto,
      *mnuBorrarFoto;
  // ---- Asistencia
  QLineEdit* edClaveCalendario;
  QLabel *lblClaveCalendario, *lblDescripcionCalendario;
  QToolButton* btnSeleccionarCalendarioDeAsistencia;
  QSpinBox* seNumDia;
  QTableWidget* sgCalendario;
  // ---- Vacaciones
  QLineEdit* edClaveVacaciones;
  QLabel *lblClaveVacaciones, *lbDescripcionVacaciones;
  QToolButton* btnSeleccionarCalendarioDeVacaciones;
  QTableWidget* sgVacaciones;
  // ---- Dirección, Teléfonos
  QLineEdit *edCalle, *edNumeroExterior, *edNumeroInterior, *edColonia, *edCP, *edLocalidad, *edMunicipio, *edEntidad,
      *edCiudad;
  QLabel* lblEstado;
  QToolButton* sbBuscaEstado;
  QLineEdit *edTelefonoCasa, *edTelefonoTrabajo, *edTelefonoCelular, *edTelefonoOtro, *edEMail;
  // ---- Configuración
  QGroupBox* rgTipoHorario;
  QButtonGroup* tiposHorario;
  QCheckBox *cbHorarioAbierto, *cbControlDeAsistencia;
  QGroupBox *gbNormal, *gbTiempoExtra, *gbHorarioAbierto;
  QCheckBox *cbDescontarComida, *cbSalidaAutomaticaNormal, *cbHorarioEntradaAbierto, *cbHorarioGeneralComida,
      *cbPrimeraUltima, *cbSalidaAutomatica;
  QWidget *lnLimiteParaChecar, *lnHorarioGeneralComida;
  QLineEdit* edLimiteParaChecar;
  QSpinBox *seHorasHorarioGeneralDeComida, *seMinutosHorarioGeneralDeComida, *seHorasSalidaAutomatica,
      *seMinutosSalidaAutomatica;
  QCheckBox *cbTiempoExtraAntes, *cbTiempoExtraDespues, *cbTiempoExtraEnCualquierDia, *cbTiempoExtraAutomatico,
      *cbTiempoExtraDiscontinuo;
  QComboBox *cbStatus, *cbTipoNomina;
  QDateEdit* dtFechaDeFinDeLabores;
  QSpinBox* seDiasPorGenerar;
  // ---- Opciones
  QCheckBox *cbEmiteTickets, *cbAutorizaTickets, *cbReceso;
  QLineEdit *edTallaPantalon, *edTallaCamisa, *edTallaZapatos;
  QSpinBox *seQuinquenios, *seRecesoDuracion;
  QDoubleSpinBox* edValorQuinquenio;
  QTimeEdit* dtRecesoHora;

  // The photo now shown: the employee's stored or chosen JPEG, empty for the
  // background picture or an employee without photo.
  const QByteArray& Foto() const { return foto_; }
  // The calendar days now shown, in position order.
  const QVector<DiaCalendarioEmpleado>& Dias() const { return dias_; }
  // What a save of the frame as it stands hands over.
  GuardadoEmpleado Guardado() const;

 signals:
  // The outcome of a save was shown.
  void GuardadoMostrado();

 public slots:
  void Nuevo();
  int UltimaClave();
  void TraeEmpleado(int clave, const QString& texto, int tipo);
  void TraeDepartamento(int clave);
  void TraePuesto(int clave);
  void TraeSucursal(int clave);
  void TraeCentroDeCosto(int clave);
  void TraeProyecto(int clave);
  void TraeSupervisor(int clave);
  void TraeCalendarioDeAsistencia(int clave);
  void TraeCalendarioDeVacaciones(int clave);
  void CalculaAntiguedad();
  void CalculaEdad();
  void ActTipoHorario();
  void ActualizaHoras();
  void actNuevoExecute();
  void actGuardarExecute();
  void actSuprimirExecute();
  void btnAyudaClick();
  void mnuImprimirClick();
  void mnuDisenarReporteClick();
  void mnuReporteOriginalClick();
  void mnuAbrirFotoClick();
  void mnuGuardarFotoClick();
  void mnuBorrarFotoClick();
  void mnuCopiarClick();
  void sbActivarCamaraClick();
  void sbAcquireClick();
  // The photo of a file: shown, named in the file label for the next save.
  bool CargaFoto(const QString& archivo);
  void tbBusquedaClick(QToolButton* boton);
  void cbClavesSeleccion();
  void edClaveCalendarioEnter();

 private:
  // The frame, one builder per area: the top bar, the header above the tabs,
  // each tab, then the handlers and the shortcuts.
  void construye();
  QWidget* pagina(const char* nombre, const char* titulo);
  void construyeBarra(QVBoxLayout* v);
  void construyeCabeza(QVBoxLayout* v);
  void construyeGenerales(QWidget* g);
  void construyeFoto(QWidget* f);
  void construyeAsistencia(QWidget* a);
  void construyeVacaciones(QWidget* vc);
  void construyeDireccion(QWidget* d);
  void construyeTelefonos(QWidget* t);
  void construyeConfiguracion(QWidget* c);
  void construyeOpciones(QWidget* o);
  void conecta();
  void atajos();
  // The text edits and the Empleados columns they show.
  QVector<std::pair<QLineEdit*, const char*>> textosDeFila() const;
  void muestraFoto();
  void muestraFoto(QPixmap p);
  // The schedule, break, overtime and ticket options from a row's columns.
  void muestraOpciones(const std::function<QVariant(const char*)>& valor);
  void opcionesPorOmision();
  void reglaHorarioAbierto();
  void reglaEntradaAbierto();
  void reglaSalidaAutomatica();
  void limpiaCalendario();
  void pintaPosicion();
  // The card's row of the loaded employee; nothing (after telling why) when there is none.
  std::optional<FichaEmpleado> consultaTarjeta();
  void traeCatalogo(const DefCatalogo& def, int clave, const QString& noRegistrada, bool simple, QLineEdit* edicion,
                    QLabel* etiqueta, QLabel* descripcion, const char* columna);

  TMainForm& main_;
  QByteArray foto_;
  // The loaded employee's row and terminal name, which a save holds to.
  FilaLeida leida_;
  QString nombreTerminalLeido_;
  imagenes::FotoAparte fotoAparte_{this};  // foto_ decoded off the window's thread
  QVector<DiaCalendarioEmpleado> dias_;
  // The outcome of a save on the worker, shown on the window.
  void muestraGuardado(const Desenlace& d, const GuardadoEmpleado& g);
  TrabajoTerminales trabajo_{QStringLiteral("Empleados")};
};

}  // namespace tornix::db25
