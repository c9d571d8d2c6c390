#pragma once
// The terminal connection convention of the enrollment family: the facts read
// right after connecting (which decide the SDK calls), the failure texts of a
// connection, the outcome texts of the batch writers, and the template and face
// calls chosen by machine kind, firmware number and algorithm.

#include "terminales/CeldaBiometrica.h"
#include "shared/Resultado.h"
#include "terminales/TrabajoTerminales.h"
#include "zkem/sdk/SesionTerminal.h"

#include <QSqlDatabase>
#include <QString>
#include <QVector>

namespace tornix::enroll {

// Firmware number of a firmware text ("Ver 6.60 Apr 28 2015" is 6.6): the digits
// just before the first "." with the dot and the one character after it, read
// as a decimal number, so that "Ver 10.2" is 10.2; a text without a dot gives
// its first three characters as a number; anything that is no number gives 0.
double NumeroFirmware(const QString& texto);
// The algorithm of option "~ZKFPVersion": its integer, 0 when empty or not a number.
int AlgoritmoDeTexto(const QString& texto);
// The firmware number as written in status texts and log lines ("6.6", "10.2", "0").
QString TextoFirmware(double firmware);

// What a connection reads of its terminal.
struct HechosTerminal {
  QString Modelo;          // product code
  QString Serial;          // serial number
  QString ProductVersion;  // firmware text
  QString EngineVersion;   // SDK version
  QString AlgoritmoTexto;  // option "~ZKFPVersion" as the terminal gave it
  double FirmwareVersion = 0;
  int ZKAlgoritmo = 0;
  bool isTFTMachine = false;
  bool isIFace = false;
  int CardFun = 0;
  bool cardFunLeida = false;  // GetCardFun answered

  bool LeeTarjetas() const { return CardFun == 1 || CardFun == 2; }
  int Algoritmo() const { return celda::Generacion(ZKAlgoritmo); }
  celda::Encabezado Encabezado() const { return {Modelo, ProductVersion, Serial, EngineVersion}; }
};

// Facts to read; each window reads the ones it uses.
enum Hecho : unsigned {
  hModelo = 1,
  hSerial = 2,
  hFirmware = 4,
  hSDK = 8,
  hAlgoritmo = 16,
  hRostro = 32,
  hTFT = 64,
  hTarjeta = 128,
  hTodos = 255,
};
// Reads the facts asked for into `h` (the firmware number with the firmware text).
void LeeHechos(CZKEM& zk, HechosTerminal& h, unsigned que);

// Status text of a failed connection: -6 "Terminal protegida por password de
// seguridad", otherwise "No se pudo establecer la conexión con la terminal" (with
// the IP after it when given), the cause in words and the code.
QString TextoFallaConexion(int codigo, const QString& ipEnTexto = {});
// The log line of a failed connection: the status text, the station and the IP.
void RegistraFallaConexion(const QString& contexto, const QString& texto, int estacion, const QString& ip);

// How a window opens its terminal.
struct Apertura {
  int estacion = 0;
  QString ip;
  bool usb = false;
  QString claveUSB;           // the key typed for a USB terminal
  QString contexto;           // log context of the window
  bool registraFalla = true;  // log line of a refused connection
};
// Opens `sesion`: the key of the station (TSTerminales.PasswordFB, a failed
// read logged and taken as 0) or the typed key for a USB terminal, then the
// connection. A refused connection leaves its status text in `falla`.
SesionTerminal::Resultado AbreTerminal(SesionTerminal& sesion, const QSqlDatabase& db, const Apertura& a,
                                       QString& falla);

// A session a window opened on its worker: the facts asked for, or the status
// text of why it did not open.
struct SesionAbierta {
  bool conectada = false;
  QString falla;
  HechosTerminal hechos;
};
// AbreTerminal, then the facts `que` (LeeHechos) when it connected.
SesionAbierta AbreConHechos(SesionTerminal& sesion, const QSqlDatabase& db, const Apertura& a, unsigned que);

// Outcome of one terminal of a batch writer, and the text of its "Status" cell.
enum class ResultadoTerminal {
  Actualizada = 0,
  Inconclusa = 1,
  ClaveRechazada = 3,
  Error = 4,
  SinControlAcceso = 5,
  ConErrores = 6,
};
QString TextoResultado(ResultadoTerminal r);

// While it lives the terminal is disabled; at its end the terminal is refreshed
// (when `refrescar`) and enabled again, whatever happened in between.
class Deshabilitado {
 public:
  Deshabilitado(CZKEM& zk, bool refrescar = true);
  ~Deshabilitado();
  Deshabilitado(const Deshabilitado&) = delete;
  Deshabilitado& operator=(const Deshabilitado&) = delete;

 private:
  CZKEM& zk_;
  bool refrescar_;
};

// How a template or face read ended. A read that fails because the link broke
// is Fallida: the stored cell must stay as it is.
enum class Lectura { Leida, Ausente, Fallida };

// One finger by the reading table (machine kind and algorithm; the flag of the
// extended call preset to 0).
Lectura LeePlantilla(CZKEM& zk, bool tft, int algoritmo, int id, int dedo, QString& plantilla);
// One finger by the writing table (kind, firmware number, algorithm).
bool EscribePlantilla(CZKEM& zk, bool tft, double firmware, int algoritmo, int id, int dedo, const QString& plantilla);
// One finger deleted: SSR_DelUserTmpExt on TFT, DelUserTmp on black-and-white.
bool BorraPlantilla(CZKEM& zk, bool tft, int id, int dedo);
// The face set (index 50).
Lectura LeeRostro(CZKEM& zk, int id, QString& rostro);

// The user record: SSR_SetUserInfo with the ID as text on TFT, SetUserInfo on black-and-white.
bool EscribeUsuario(CZKEM& zk, bool tft, int id, const QString& nombre, const QString& password, int privilegio,
                    bool habilitado);
// The whole user deleted (backup number 12).
bool BorraUsuario(CZKEM& zk, bool tft, int id);
// GetLastError after a refused call.
int UltimoError(CZKEM& zk);

// A user of a terminal's list.
struct UsuarioLeido {
  int id = 0;  // a TFT user number that is no number reads 0
  QString nombre, password;
  int privilegio = 0;
  bool habilitado = true;
  QString tarjeta;
};
// ReadAllUserID, then SSR_GetAllUserInfo (TFT) or GetAllUserInfo until the list
// ends; the card of each user when `conTarjeta`. The device is the caller's to disable.
Resultado<QVector<UsuarioLeido>> LeeUsuarios(CZKEM& zk, bool tft, bool conTarjeta);

}  // namespace tornix::enroll
