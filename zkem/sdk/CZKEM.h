#pragma once
// Client of one fingerprint terminal over its network protocol (TCP port 4370,
// UDP when the terminal offers only UDP). Methods keep the names, arguments and
// results the programs call: true on success, outputs through references, the
// reason of the last failure through GetLastError. Machine number is always 1.
//
// One object per terminal and thread. Real-time events are emitted as the
// signals OnVerify / OnAttTransactionEx on the object's thread, from its event
// loop (never from inside another call); every event is acknowledged at once.

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVector>
#include <deque>
#include <optional>

#include "zkem/protocolo/Registros.h"

class QTcpSocket;
class QUdpSocket;

namespace tornix {

class CZKEM : public QObject {
  Q_OBJECT
 public:
  // Values of GetLastError.
  enum Codigo : int {
    ErrOk = 1,             // the last operation succeeded
    ErrSinDatos = 0,       // nothing to read / no such record
    ErrNoConectado = -1,   // no open session
    ErrComunicacion = -2,  // time-out, connection lost or malformed answer
    ErrRechazado = -3,     // the terminal refused the command
    ErrParametro = -4,     // invalid argument
    ErrFormato = -5,       // data the terminal sent cannot be read (e.g. compressed)
    ErrClave = -6,         // the terminal refused the communication key
    ErrSinConexion = -7,   // the terminal could not be reached
    ErrSinUSB = -8,        // USB terminals are not available on this platform
  };
  static QString TextoError(int codigo);

  explicit CZKEM(QObject* parent = nullptr);
  ~CZKEM() override;

  // Time-outs in milliseconds: connecting, one command, one bulk chunk.
  void EstableceTiempos(int conexionMs, int comandoMs, int bloqueMs);

  // --- session
  bool SetCommPassword(int clave);
  bool Connect_Net(const QString& ip, int puerto);
  bool Connect_USB(int maquina);
  void Disconnect();
  bool GetLastError(int& codigo) const;
  bool Conectado() const;
  bool EnableDevice(int maquina, bool habilitar);
  bool RefreshData(int maquina);

  // --- device facts
  bool IsTFTMachine(int maquina);
  bool GetProductCode(int maquina, QString& codigo);
  bool GetSerialNumber(int maquina, QString& serial);
  bool GetFirmwareVersion(int maquina, QString& version);
  bool GetSDKVersion(QString& version);
  bool GetSysOption(int maquina, const QString& opcion, QString& valor);
  bool GetDeviceStatus(int maquina, int item, int& valor);
  bool GetDeviceInfo(int maquina, int item, int& valor);
  bool GetCardFun(int maquina, int& valor);
  bool GetACFun(int& valor);
  bool GetDeviceTime(int maquina, int& anio, int& mes, int& dia, int& hora, int& minuto, int& segundo);
  bool SetDeviceTime2(int maquina, int anio, int mes, int dia, int hora, int minuto, int segundo);
  bool SetDeviceCommPwd(int maquina, int clave);

  // --- attendance and operation logs (read into the object, then iterated)
  bool ReadGeneralLogData(int maquina);
  bool SSR_GetGeneralLogData(int maquina, QString& enrollNumber, int& verifyMode, int& inOutMode, int& anio, int& mes,
                             int& dia, int& hora, int& minuto, int& segundo, int& workCode);
  bool GetGeneralLogData(int maquina, int& tMachineNumber, int& enrollNumber, int& eMachineNumber, int& verifyMode,
                         int& inOutMode, int& anio, int& mes, int& dia, int& hora, int& minuto);
  bool ReadSuperLogData(int maquina);
  bool GetSuperLogData2(int maquina, int& tMachineNumber, int& seEnrollNumber, int& params4, int& params1, int& params2,
                        int& manipulation, int& params3, int& anio, int& mes, int& dia, int& hora, int& minuto,
                        int& segundo);
  bool ClearGLog(int maquina);
  bool ClearSLog(int maquina);

  // --- users and cards
  bool ReadAllUserID(int maquina);
  bool SSR_GetAllUserInfo(int maquina, QString& enrollNumber, QString& nombre, QString& password, int& privilegio,
                          bool& habilitado);
  bool GetAllUserInfo(int maquina, int& enrollNumber, QString& nombre, QString& password, int& privilegio,
                      bool& habilitado);
  bool SSR_GetUserInfo(int maquina, const QString& enrollNumber, QString& nombre, QString& password, int& privilegio,
                       bool& habilitado);
  bool GetUserInfo(int maquina, int enrollNumber, QString& nombre, QString& password, int& privilegio,
                   bool& habilitado);
  bool SSR_SetUserInfo(int maquina, const QString& enrollNumber, const QString& nombre, const QString& password,
                       int privilegio, bool habilitado);
  bool SetUserInfo(int maquina, int enrollNumber, const QString& nombre, const QString& password, int privilegio,
                   bool habilitado);
  bool SSR_DeleteEnrollData(int maquina, const QString& enrollNumber, int backupNumber);
  bool DeleteEnrollData(int maquina, int enrollNumber, int eMachineNumber, int backupNumber);
  // The card of the user last read; the card the next user write stores.
  bool GetStrCardNumber(QString& tarjeta) const;
  bool SetStrCardNumber(const QString& tarjeta);

  // --- live events
  bool RegEvent(int maquina, int mascara);
  bool StartIdentify();
  bool CancelOperation();

 signals:
  void OnVerify(int userID);
  void OnAttTransactionEx(const QString& enrollNumber, int isInValid, int attState, int verifyMethod, int anio, int mes,
                          int dia, int hora, int minuto, int segundo, int workCode);

 private:
  using Paquete = zk::Paquete;
  struct Usuario {
    zk::Usuario r;  // the record as the unit stores it
    QString id;     // user ID as text (PIN2 in decimal on black-and-white units)
  };

  // transport
  bool abreTcp(const QString& ip, int puerto);
  bool abreUdp(const QString& ip, int puerto);
  void cierraSocket();
  bool envia(quint16 comando, const QByteArray& datos, quint16 respuesta);
  void leeEntrada();
  void procesaPaquete(Paquete p);
  void despachaEventos();
  quint32 numeroDeUid(quint16 uid);
  // One request and its first answer (events in between are handled). false: no
  // answer in time or the link broke; the session is then closed (ErrComunicacion).
  bool solicita(quint16 comando, const QByteArray& datos, Paquete& respuesta, int ms = -1);
  // A request whose answer must be ACK_OK; sets the last error.
  bool ordena(quint16 comando, const QByteArray& datos = {});
  // Next packet answering reply id `id`; false on time-out or lost connection.
  bool recibe(quint16 id, Paquete& p, int ms);
  void perdida();
  bool falla(int codigo);
  bool exito();
  bool requiereConexion();

  // Bulk reads. `tabla` receives the record bytes (without the length prefix).
  bool leeTabla(const zk::PeticionBuffer& peticion, QByteArray& tabla);
  bool leeMasivo(const Paquete& primero, quint16 id, QByteArray& datos, int ms);
  bool opcion(const QString& nombre, QString& valor);
  bool escribeOpcion(const QString& nombre, const QString& valor);
  bool contadores(zk::Contadores& c);
  bool esTFT();
  zk::Generacion generacion();

  bool siguienteChecada(zk::Checada& c, zk::HoraZk& h);
  QString idChecada(const zk::Checada& c) const;

  bool cargaUsuarios();
  int buscaUsuario(const QString& id);
  bool escribeUsuario(const QString& id, const QString& nombre, const QString& password, int privilegio,
                      bool habilitado);
  bool borraUsuario(const QString& id, int backup);
  void entregaUsuario(const Usuario& u, QString& nombre, QString& password, int& privilegio, bool& habilitado);

  QTcpSocket* tcp_ = nullptr;
  QUdpSocket* udp_ = nullptr;
  zk::LectorTramas lector_;
  bool tramaInvalida_ = false;
  QByteArray reenvio_;  // UDP: the last request, re-sent unchanged when unanswered
  std::deque<Paquete> recibidos_;
  std::deque<Paquete> eventos_;
  std::optional<Paquete> ultimoEvento_;
  bool despachoPendiente_ = false;
  bool conectado_ = false;
  quint16 sesion_ = 0;
  quint16 ultimoId_ = 0;
  int clave_ = 0;
  int ultimoError_ = ErrNoConectado;
  int tConexion_ = 4000, tComando_ = 5000, tBloque_ = 20000;

  std::optional<bool> tft_;  // read once per session

  // buffers of the last reads, iterated by the Get... calls
  QByteArray asistencia_;
  zk::FormatoChecada formatoAsist_ = zk::FormatoChecada::TFT40;
  int tamAsist_ = 0;
  qsizetype posAsist_ = 0;
  QHash<quint16, quint32> pin2PorUid_;
  QByteArray operaciones_;
  qsizetype posOper_ = 0;
  QVector<Usuario> usuarios_;
  bool usuariosLeidos_ = false;
  qsizetype posUsuario_ = 0;

  QString tarjetaLeida_;
  std::optional<quint32> tarjetaPendiente_;
};

}  // namespace tornix
