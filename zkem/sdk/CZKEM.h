#pragma once
// Client of one fingerprint terminal over its network protocol (TCP port 4370,
// UDP when the terminal offers only UDP). Methods keep the names, arguments and
// results the programs call: true on success, outputs through references, the
// reason of the last failure through GetLastError. Machine number is always 1.
//
// One object per terminal and thread. Real-time events are emitted as the
// signals below on the object's thread, from its event loop (never from inside
// another call); every event is acknowledged at once.
//
// Templates and faces are exchanged as text: standard base64 of the raw bytes
// the terminal holds. What a terminal sends is bounded: a table may not be
// larger than the unit's own counters and record size allow (and never above
// a ceiling), no answer may run past the size it declared, and every transfer
// has a deadline besides the wait for each frame; such failures read as
// ErrFormato or ErrComunicacion. Traffic is logged in the tornix.zk categories.

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVector>
#include <initializer_list>
#include <optional>

#include "Checada.h"
#include "zkem/protocol/Acceso.h"
#include "zkem/protocol/Registros.h"

namespace tornix {

namespace zk {
class TransporteCliente;
}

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

  // Time-outs in milliseconds: connecting, one command, one bulk frame; and the
  // least deadline of a whole transfer (it grows with the bytes declared, at
  // 32 KiB a second). -1 keeps the value.
  void EstableceTiempos(int conexionMs, int comandoMs, int bloqueMs, int transferenciaMs = -1);
  // The time-outs every object made afterwards starts with.
  static void TiemposPorOmision(int conexionMs, int comandoMs, int bloqueMs, int transferenciaMs);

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
  // The log ReadGeneralLogData loaded, whole and typed, in the unit's order (the
  // Get... calls keep their place). A record whose time is no real date is left
  // out; its time as the unit stored it goes to `fechasNoValidas` when given.
  QVector<Checada> Checadas(QVector<zk::HoraZk>* fechasNoValidas = nullptr) const;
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
  bool SetUserGroup(int maquina, int enrollNumber, int grupo);
  // The user's own zones as "z1:z2:z3"; 0:0:0 gives the user the group's zones.
  bool SetUserTZStr(int maquina, int enrollNumber, const QString& zonas);

  // --- fingerprint templates: fingers 0-9; the unit's algorithm (9 or 10) decides the transfer
  bool GetUserTmpExStr(int maquina, const QString& enrollNumber, int dedo, int& flag, QString& tmpData, int& tmpLength);
  bool SSR_GetUserTmpStr(int maquina, const QString& enrollNumber, int dedo, QString& tmpData, int& tmpLength);
  bool GetUserTmpStr(int maquina, int enrollNumber, int dedo, QString& tmpData, int& tmpLength);
  bool SetUserTmpExStr(int maquina, const QString& enrollNumber, int dedo, int flag, const QString& tmpData);
  bool SSR_SetUserTmpStr(int maquina, const QString& enrollNumber, int dedo, const QString& tmpData);
  bool SetUserTmpStr(int maquina, int enrollNumber, int dedo, const QString& tmpData);
  bool SSR_DelUserTmpExt(int maquina, const QString& enrollNumber, int dedo);
  bool DelUserTmp(int maquina, int enrollNumber, int dedo);

  // --- faces (index 50: the user's whole set; the length is that of the text)
  bool GetUserFaceStr(int maquina, const QString& enrollNumber, int faceIndex, QString& tmpData, int& tmpLength);
  bool SetUserFaceStr(int maquina, const QString& enrollNumber, int faceIndex, const QString& tmpData, int tmpLength);
  bool DelUserFace(int maquina, const QString& enrollNumber, int faceIndex);

  // --- time zones ("ZH": 56 digits, seven HHMMHHMM blocks, Sunday first) and groups
  bool GetTZInfo(int maquina, int indice, QString& zh);
  bool SetTZInfo(int maquina, int indice, const QString& zh);
  bool SSR_GetGroupTZ(int maquina, int grupo, int& tz1, int& tz2, int& tz3, int& festivos, int& verifyStyle);
  bool SSR_SetGroupTZ(int maquina, int grupo, int tz1, int tz2, int tz3, int festivos, int verifyStyle);
  bool GetGroupTZStr(int maquina, int grupo, QString& zonas);
  bool SetGroupTZStr(int maquina, int grupo, const QString& zonas);

  // --- short messages: tag 253 public, 254 personal; start "yyyy-MM-dd HH:mm:ss"
  bool SetSMS(int maquina, int id, int tag, int validMinutes, const QString& inicio, const QString& contenido);
  bool DeleteSMS(int maquina, int id);
  bool SSR_SetUserSMS(int maquina, const QString& enrollNumber, int id);
  bool SSR_DeleteUserSMS(int maquina, const QString& enrollNumber, int id);
  bool SetUserSMS(int maquina, int enrollNumber, int id);
  bool DeleteUserSMS(int maquina, int enrollNumber, int id);

  // --- live events
  bool RegEvent(int maquina, int mascara);
  bool StartIdentify();
  bool CancelOperation();
  // Enrolment of one finger at the unit; its samples and result arrive as
  // OnFingerFeature and OnEnrollFingerEx (TFT) or OnEnrollFinger (BW).
  bool StartEnroll(int enrollNumber, int dedo);
  bool StartEnrollEx(const QString& enrollNumber, int dedo, int flag);

 signals:
  void OnVerify(int userID);
  void OnAttTransactionEx(const QString& enrollNumber, int isInValid, int attState, int verifyMethod, int anio, int mes,
                          int dia, int hora, int minuto, int segundo, int workCode);
  void OnFingerFeature(int score);
  void OnEnrollFinger(int enrollNumber, int fingerIndex, int actionResult, int templateLength);
  void OnEnrollFingerEx(const QString& enrollNumber, int fingerIndex, int actionResult, int templateLength);
  // Card numbers fill 32 bits: unsigned, so that large cards keep their value.
  void OnHIDNum(quint32 cardNumber);

 private:
  // The transport is TransporteCliente; the calls are spread by area:
  // CZKEM.cpp session, device facts and events; CZKEMRegistros.cpp bulk reads
  // and logs; CZKEMUsuarios.cpp users, cards, templates, faces and enrolment;
  // CZKEMAcceso.cpp time zones, groups and short messages.
  using Paquete = zk::Paquete;
  struct Usuario {
    zk::Usuario r;  // the record as the unit stores it
    QString id;     // user ID as text (PIN2 in decimal on black-and-white units)
  };

  // The session's requests through the transport. false: no answer in time or
  // the link broke; the session is then closed (ErrComunicacion).
  bool solicita(quint16 comando, const QByteArray& datos, Paquete& respuesta, int ms = -1);
  // A request whose answer must be ACK_OK; sets the last error.
  bool ordena(quint16 comando, const QByteArray& datos = {});
  // Next packet answering reply id `id`; false on time-out (of the wait or of the
  // transfer's deadline) or lost connection.
  bool recibe(quint16 id, Paquete& p, int ms);
  void perdida();
  void cierraSocket();
  void despachaEventos();
  quint32 numeroDeUid(quint16 uid);
  bool falla(int codigo);
  bool exito();
  bool requiereConexion();

  // Bulk reads of at most `maximo` bytes (the table with its length prefix).
  // `tabla` receives the record bytes (without the prefix).
  bool leeTabla(const zk::PeticionBuffer& peticion, QByteArray& tabla, qsizetype maximo);
  // An answer that is one DATA frame or PREPARE_DATA, DATA..., ACK_OK, appended to `datos`.
  bool leeMasivo(const Paquete& primero, quint16 id, QByteArray& datos, qsizetype maximo);
  // The data of an answer to a read: inline in ACK_OK, or either bulk form; ACK_ERROR: no data.
  bool leeRespuesta(const Paquete& r, QByteArray& datos, qsizetype maximo);
  // The most a table of `cuenta` records of `tamano` bytes may take, and the deadline of `bytes`.
  static qsizetype maximoTabla(uint32_t cuenta, int tamano);
  // Record size of a table: the byte count divided by the unit's counter when that
  // gives a known layout, else the generation's size.
  static int tamanoPorContador(qsizetype bytes, uint32_t cuenta, std::initializer_list<int> validos, int defecto);
  qint64 plazoDe(qsizetype bytes) const;
  struct Plazo;
  // Uploads `datos` into the session buffer (CMD_PREPARE_DATA, CMD_DATA...).
  bool subeBuffer(const QByteArray& datos);
  // CMD_FREE_DATA, keeping the last error.
  void liberaBuffer();
  bool opcion(const QString& nombre, QString& valor);
  bool escribeOpcion(const QString& nombre, const QString& valor);
  bool contadores(zk::Contadores& c);
  bool esTFT();
  zk::Generacion generacion();
  int algoritmo();  // 9 or 10, read once per session

  // The next attendance record of the last read; nothing (ErrSinDatos) after the last.
  const char* siguienteChecada();
  // The record's user ID, written into `id` in place.
  void idChecada(const zk::Checada& c, QString& id) const;

  bool cargaUsuarios();
  int buscaUsuario(const QString& id);
  bool escribeUsuario(const QString& id, const QString& nombre, const QString& password, int privilegio,
                      bool habilitado);
  bool borraUsuario(const QString& id, int backup);
  void entregaUsuario(const Usuario& u, QString& nombre, QString& password, int& privilegio, bool& habilitado);
  // The slot of a user ID; ErrSinDatos when the unit holds no such user.
  bool uidDe(const QString& id, quint16& uid);
  bool leePlantilla(const QString& id, int dedo, bool conBandera, int& flag, QString& tmpData, int& tmpLength);
  bool escribePlantilla(const QString& id, int dedo, int flag, const QString& tmpData, quint16 comando);
  bool borraPlantilla(const QString& id, int dedo);
  // A request whose ACK_ERROR means "no such record" (ErrSinDatos).
  bool borra(quint16 comando, const QByteArray& datos);
  bool enlazaSms(const QString& id, int sms, bool quitar);
  bool leeGrupo(int grupo, zk::GrupoZonas& g);
  bool escribeGrupo(const zk::GrupoZonas& g);
  void eventoEnrol(const Paquete& p);

  zk::TransporteCliente* t_;
  bool despachoPendiente_ = false;
  bool conectado_ = false;
  int clave_ = 0;
  int ultimoError_ = ErrNoConectado;
  int tConexion_, tComando_, tBloque_, tTransferencia_;

  std::optional<bool> tft_;  // read once per session
  std::optional<int> algoritmo_;
  int tamanoSms_ = 0;  // record size the unit took (0: not known yet)
  QString enrolId_;    // the enrolment started last
  int enrolDedo_ = 0;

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
