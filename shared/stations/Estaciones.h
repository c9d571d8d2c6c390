#pragma once
#include "shared/Conexion.h"
#include "shared/EstacionesDB.h"
#include "SeleccionarEstaciones.h"

#include <QDialog>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>

class QLineEdit;
class QLabel;
class QCheckBox;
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

// Where the station windows take their connection and write their audit lines.
// Unset, each window opens its own connection from Tornix.ini and audits nothing
// (the server programs); a program with one connection of its own hands it here,
// with its audit writer ("Estaciones. Añadió: 3", "Estaciones. Modificó: 3",
// "Estaciones. Suprimió: 3", written before the change is tried) and the caption
// of its message boxes.
struct EntornoEstaciones {
  std::function<QSqlDatabase()> conexion;
  std::function<void(const QString& referencia)> auditoria;
  QString titulo = QStringLiteral("Tornix Server");
};
void EstableceEntornoEstaciones(EntornoEstaciones e);
const EntornoEstaciones& EntornoDeEstaciones();

// ConnectDB of the station windows: a missing or incomplete Tornix.ini is logged
// under the program's context, a failed connection under the window's, with the
// error box.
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

// Station editor: one TSTerminales row at a time, model and serial read from the
// terminal before every save.
class TfrmEstaciones : public QDialog, public DestinoEstacion {
  Q_OBJECT
 public:
  explicit TfrmEstaciones(QWidget* parent = nullptr);
  ~TfrmEstaciones() override;

  // True only after model and serial were read since the last save or "Nuevo".
  bool bLeyoDatos = false;
  // "Leer datos de la Terminal" is waiting for the terminal (on its worker).
  bool Corriendo() const;

  void Nuevo();
  int MaxEstacion();
  bool ExisteEstacion(int estacion);
  bool InsertEstacion(int estacion);
  bool UpdateEstacion(int estacion);
  bool DeleteEstacion(int estacion);
  bool ConnectDB();

  // Picker hand-over (mode "Estaciones").
  void RecibeEstacion(const QString& opcion, const DatosEstacion& e) override;

  // Opens the picker modally and returns after it closed (tests reach it through
  // the application's active modal widget).
 public slots:
  // A reading in progress keeps the window open.
  void reject() override;
  void btnNuevoClick();
  void btnGuardarClick();
  void btnSuprimirClick();
  void btnLeerDatosTerminalClick();
  void btnSeleccionaEstacionesClick();
  void cbMostrarPasswordClick();

 private:
  int NumeroEstacion() const;
  DatosEstacion DeLosEdits(int estacion) const;
  QSqlDatabase base() const;
  void Audita(const QString& referencia) const;
  // A change that was made is announced (AvisoEstaciones); returns `hecho`.
  bool Avisa(bool hecho);
  void Status(const QString& texto);

  Conexion conexion_;
  bool conectado_ = false;
  // The station as it was picked or last saved, which a save holds the row to.
  std::optional<DatosEstacion> leida_;
  bool cambiada_ = false;  // the last UpdateEstacion found the row changed and said so
  QSpinBox* edEstacion;
  QLabel* lblEstacion;
  QPushButton* btnSeleccionaEstaciones;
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
  QLabel* pnlStatus;
  std::unique_ptr<TrabajoTerminales> lectura_;  // made at the first reading
};

}  // namespace tornix
