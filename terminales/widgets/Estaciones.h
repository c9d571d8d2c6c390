#pragma once
#include "shared/Conexion.h"
#include "terminales/EstacionesDB.h"
#include "shared/widgets/Mensajes.h"
#include "SeleccionarEstaciones.h"

#include <QDialog>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace tornix {

class TrabajoTerminales;

// Communication key as typed or stored: empty (no key) or a whole number from 0
// to 999999 written in decimal digits only.
bool ClaveComunicacionValida(const QString& texto);
// The message of a key that ClaveComunicacionValida refuses.
inline const QString kMsgClaveInvalida = QStringLiteral("La clave de comunicación debe ser un número entero");
// What a list shows in place of a key: a fixed mask, empty for no key.
QString MascaraClave(const QString& clave);

// ConnectDB of the server family's station windows: a missing or incomplete
// Tornix.ini is logged under the program's context, a failed connection under
// the window's, with the error box.
bool ConectaVentanaEstaciones(Conexion& c, const QString& contexto, QWidget* padre);

// Model and serial as the terminal reports them.
struct DatosTerminal {
  bool conectado = false;
  int error = 0;  // GetLastError after a failed connection
  QString modelo, serial;
  bool leyoModelo = false, leyoSerial = false;
};
// Connects (key sent only when the text is not empty), reads serial and product
// code, and releases the terminal. Blocking: windows run it on a worker.
DatosTerminal LeeDatosTerminal(const QString& ip, const QString& clave);

// Tells the program's windows that the station window added, changed or
// deleted a station, so that lists of stations show it at once.
class AvisoEstaciones : public QObject {
  Q_OBJECT
 public:
  static AvisoEstaciones& Instancia();
 signals:
  void Cambiaron();
};

// What a program gives the station window. Left as it is, the window is the
// server family's: a connection of its own from Tornix.ini for its reads and,
// on its worker, one more for each write; no audit; message boxes captioned
// "Tornix Server"; the picker TfrmSeleccionarEstaciones.
struct PerfilEstaciones {
  // TornixDB25's window: its captions, "Nuevo" starting a new station (bNuevo)
  // and Enter in the number loading one, its checks and messages, the write's
  // reason in its error box.
  bool administracion = false;
  // The connection of the window's reads, on the window's thread.
  std::function<QSqlDatabase()> conexion;
  // The program's audit line of a change, on the connection it is given,
  // written before the change is tried.
  using Auditoria = std::function<Resultado<>(const QString& referencia)>;
  using Unidad = std::function<void(const QSqlDatabase& db, const Auditoria& audita)>;
  // Runs a write's unit on the calling thread (the window's worker) with a
  // connection made there and the audit writer on it; why none opened, else.
  std::function<Resultado<>(const Unidad& unidad)> enTrabajador;
  // A message box; true for "Si" to a question.
  std::function<bool(mensajes::Tipo, const QString&)> aviso;
  // Opens the program's picker below `boton` (mode "Estaciones"); whether one
  // is there (the button is enabled only then).
  std::function<void(QWidget* ventana, QAbstractButton* boton)> selecciona;
  bool haySelector = true;
};

// Station editor: one TSTerminales row at a time, model and serial read from the
// terminal before every save. The terminal read and the writes run on the
// window's worker; the window stays open while one runs.
class TfrmEstaciones : public QDialog, public DestinoEstacion {
  Q_OBJECT
 public:
  explicit TfrmEstaciones(QWidget* parent = nullptr);
  explicit TfrmEstaciones(PerfilEstaciones perfil, QWidget* parent = nullptr);
  ~TfrmEstaciones() override;

  // True only after model and serial were read since the last save, load or "Nuevo".
  bool bLeyoDatos = false;
  bool& bDatosLeidos = bLeyoDatos;  // TornixDB25's name
  // TornixDB25: true after "Nuevo" until a save succeeds or a station is picked.
  bool bNuevo = false;
  // A terminal read or a write is running on the worker.
  bool Corriendo() const;
  bool Leyendo() const { return Corriendo(); }

  void Nuevo();
  int MaxEstacion();
  int UltimaClave() { return MaxEstacion(); }  // TornixDB25's name
  bool ExisteEstacion(int estacion);
  // The writes of a save and of a delete, started on the worker from the edits;
  // their outcome shows when they end.
  void InsertEstacion(int estacion) { Graba(estacion, true); }
  void UpdateEstacion(int estacion) { Graba(estacion, false); }
  void DeleteEstacion(int estacion);
  bool ConnectDB();

  // Picker hand-over (mode "Estaciones").
  void RecibeEstacion(const QString& opcion, const DatosEstacion& e) override;

  QSpinBox* edEstacion;
  QLabel* lblEstacion;
  QPushButton* btnSeleccionaEstaciones;  // "sbSeleccionaEstaciones" in TornixDB25
  QPushButton* btnNuevo;
  QPushButton* btnGuardar;
  QPushButton* btnSuprimir;
  QLineEdit* edDescripcion;
  QLineEdit* edIP;
  QLineEdit* edModelo;
  QLineEdit* edSerial;
  QLineEdit* edPassword;
  QCheckBox* cbMostrarPassword;
  QPushButton* btnLeerDatosTerminal;
  QLabel* pnlStatus = nullptr;  // the server family's

 signals:
  // A terminal read or a write ended (its outcome is already in the window).
  void trabajoTerminado();

 public slots:
  // A read or write in progress keeps the window open.
  void reject() override;
  // Loads a station (TornixDB25's picker and Enter in the number call it).
  void TraeEstacion(int estacion);
  void btnNuevoClick();
  void btnGuardarClick();
  void btnSuprimirClick();
  void btnLeerDatosTerminalClick();
  void btnSeleccionaEstacionesClick();
  void cbMostrarPasswordClick();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  struct Escrito;
  using Escritura = std::function<Resultado<Vigencia>(const QSqlDatabase& db)>;
  void Construye();
  int Cargada() const;  // the number in lblEstacion, 0 when none
  int NumeroEstacion() const;
  DatosEstacion DeLosEdits(int estacion) const;
  QSqlDatabase base() const;
  bool Aviso(mensajes::Tipo tipo, const QString& texto);
  void Status(const QString& texto);
  void Muestra(const DatosEstacion& e);
  TrabajoTerminales& Trabajo();
  // Runs `escritura` on the worker after the audit line `referencia`; `listo` on
  // the window with its outcome.
  void Escribe(int estacion, const QString& referencia, Escritura escritura, std::function<void(const Escrito&)> listo);
  void GuardaServidor();
  void GuardaAdministracion();
  void Graba(int estacion, bool nueva);

  PerfilEstaciones perfil_;
  Conexion conexion_;
  bool conectado_ = false;
  // The station as it was loaded or last saved, which a save holds the row to.
  std::optional<DatosEstacion> leida_;
  bool escribiendo_ = false;                    // a write runs on the worker: loads and "Nuevo" wait for its outcome
  int lectura_ = 0;                             // a read's result applies only while no load or "Nuevo" came after it
  std::unique_ptr<TrabajoTerminales> trabajo_;  // made at the first read or write
};

}  // namespace tornix
