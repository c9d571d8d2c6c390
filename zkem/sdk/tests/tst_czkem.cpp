// CZKEM and SesionTerminal against emulated terminals over loopback, one
// address per test from the process's own loopback block.

#include <QSignalSpy>
#include <QtTest>

#include <stdexcept>

#include "zkem/sdk/CZKEM.h"
#include "zkem/emulator/Emulador.h"
#include "zkem/sdk/SesionTerminal.h"
#include "shared/testsupport/TestSupport.h"

using namespace tornix;
using namespace tornix::zk;

Q_DECLARE_METATYPE(tornix::zk::Generacion)
Q_DECLARE_METATYPE(tornix::zk::FormatoChecada)

namespace {

QString ip(int n) { return tornix::test::IpLoopback(n); }

// An emulated terminal listening on ip(n):4370 for the length of a test.
struct Terminal {
  Emulador emu;
  QString ip;
  Terminal(int n, EstadoTerminal e) : emu(std::move(e)), ip(::ip(n)) {
    QString error;
    if (!emu.inicia(QHostAddress(ip), kPuerto, true, &error))
      qFatal("emulator on %s: %s", qPrintable(ip), qPrintable(error));
  }
  ~Terminal() { emu.detiene(); }
};

// Connects or fails the test.
void conecta(CZKEM& zk, const Terminal& t, int clave = 0) {
  zk.SetCommPassword(clave);
  if (!zk.Connect_Net(t.ip, 4370)) {
    int codigo = 0;
    zk.GetLastError(codigo);
    QFAIL(qPrintable(QStringLiteral("Connect_Net %1: %2").arg(t.ip).arg(codigo)));
  }
}

int error(const CZKEM& zk) {
  int codigo = 99;
  zk.GetLastError(codigo);
  return codigo;
}

}  // namespace

class TstCzkem : public QObject {
  Q_OBJECT
 private slots:
  void clave_data();
  void clave();
  void sinConexion();
  void respuestaLenta();
  void hechos_data();
  void hechos();
  void reloj();
  void cambioDeClave();
  void asistencia_data();
  void asistencia();
  void lecturaMasiva_data();
  void lecturaMasiva();
  void asistenciaVacia();
  void transferenciaCortada();
  void operacionesYBorrado();
  void usuarios_data();
  void usuarios();
  void eventos_data();
  void eventos();
  void sesionReactivaTrasError();
  void soloUdp();
};

void TstCzkem::clave_data() {
  QTest::addColumn<int>("n");
  QTest::addColumn<uint>("claveTerminal");
  QTest::addColumn<int>("claveEnviada");
  QTest::addColumn<bool>("pideAuth");  // unit asks for CMD_AUTH even without a key
  QTest::addColumn<int>("codigo");
  QTest::newRow("sin clave") << 1 << 0u << 0 << false << 1;
  QTest::newRow("pide auth sin clave") << 2 << 0u << 0 << true << 1;
  QTest::newRow("clave correcta") << 3 << 123456u << 123456 << false << 1;
  QTest::newRow("clave errónea") << 4 << 1234u << 999 << false << -6;
  QTest::newRow("falta la clave") << 5 << 1234u << 0 << false << -6;
}

void TstCzkem::clave() {
  QFETCH(int, n);
  QFETCH(uint, claveTerminal);
  QFETCH(int, claveEnviada);
  QFETCH(bool, pideAuth);
  QFETCH(int, codigo);
  EstadoTerminal e = EstadoTerminal::nuevo(Generacion::TFT);
  e.ponClave(claveTerminal);
  Terminal t(n, e);
  t.emu.ponNoAutorizadoSinClave(pideAuth);
  {
    SesionTerminal s;
    const auto r = s.Conecta(t.ip, claveEnviada);
    QCOMPARE(s.CodigoError(), codigo);
    QCOMPARE(r, codigo == 1 ? SesionTerminal::Resultado::Conectada : SesionTerminal::Resultado::ClaveRechazada);
    if (codigo == 1) {
      // Authenticated: commands are served.
      QString serial;
      QVERIFY(s->GetSerialNumber(1, serial));
      QCOMPARE(serial, QStringLiteral("EMU0000001"));
    }
  }
  QTRY_COMPARE(t.emu.sesiones(), 0);
}

void TstCzkem::sinConexion() {
  CZKEM zk;
  zk.EstableceTiempos(500, 500, 500);
  QString texto;
  QVERIFY(!zk.GetSerialNumber(1, texto));
  QCOMPARE(error(zk), int(CZKEM::ErrNoConectado));
  // Nothing listens on this address, over TCP or UDP.
  QVERIFY(!zk.Connect_Net(ip(6), 4370));
  QCOMPARE(error(zk), int(CZKEM::ErrSinConexion));
  QVERIFY(!zk.Connect_Net(QStringLiteral("no es una ip"), 4370));
  QCOMPARE(error(zk), int(CZKEM::ErrSinConexion));
  QVERIFY(!zk.Connect_USB(1));
  QCOMPARE(error(zk), int(CZKEM::ErrSinUSB));
  QVERIFY(!CZKEM::TextoError(CZKEM::ErrSinUSB).isEmpty());

  SesionTerminal s;
  QCOMPARE(s.Conecta(ip(6), 0), SesionTerminal::Resultado::SinConexion);
  QVERIFY(s.CodigoError() != CZKEM::ErrClave);
}

void TstCzkem::respuestaLenta() {
  Terminal t(7, EstadoTerminal::nuevo(Generacion::TFT));
  CZKEM zk;
  zk.EstableceTiempos(1000, 600, 600);
  conecta(zk, t);
  t.emu.ponRetardo(200);
  QString serial;
  QVERIFY(zk.GetSerialNumber(1, serial));
  t.emu.ponRetardo(1500);
  QVERIFY(!zk.GetSerialNumber(1, serial));
  QCOMPARE(error(zk), int(CZKEM::ErrComunicacion));
  QVERIFY(!zk.Conectado());
  t.emu.ponRetardo(0);
  // The object reconnects after the failure.
  conecta(zk, t);
  QVERIFY(zk.GetSerialNumber(1, serial));
}

void TstCzkem::hechos_data() {
  QTest::addColumn<int>("n");
  QTest::addColumn<Generacion>("generacion");
  QTest::addColumn<bool>("rostros");
  QTest::newRow("TFT") << 8 << Generacion::TFT << false;
  QTest::newRow("TFT con rostros") << 9 << Generacion::TFT << true;
  QTest::newRow("BW") << 10 << Generacion::BW << false;
}

void TstCzkem::hechos() {
  QFETCH(int, n);
  QFETCH(Generacion, generacion);
  QFETCH(bool, rostros);
  EstadoTerminal e = EstadoTerminal::nuevo(generacion);
  e.rostros = rostros;
  if (rostros) e.capRostros = 3000;
  e.generaUsuarios(12);
  e.generaChecadas(2, 3);
  e.operaciones.push_back(Operacion{0, 4, empacaHora(QDateTime::currentDateTime()), 0, 0, 0, 0});
  e.usuarios[0].privilegio = privilegioByte(3, true);
  e.usuarios[1].password = "77";
  e.opciones["DeviceID"] = "7";
  e.opciones["RS232BaudRate"] = "115200";
  e.opciones["IdleMinute"] = "30";
  e.opciones["AS1"] = "-1";
  e.opciones["AutoAlarm2"] = "65535";
  e.opciones["~RFCardOn"] = "1";
  e.opciones["~IsOnlyRFMachine"] = "1";
  e.opciones["~LockFunOn"] = "0";
  Terminal t(n, e);
  const EstadoTerminal estado = t.emu.estado();
  const Contadores c = estado.contadores();

  CZKEM zk;
  conecta(zk, t);
  QString texto;
  QVERIFY(zk.GetProductCode(1, texto));
  QCOMPARE(texto, QString::fromLatin1(estado.opciones.value("~DeviceName")));
  QVERIFY(zk.GetSerialNumber(1, texto));
  QCOMPARE(texto, QString::fromLatin1(estado.opciones.value("~SerialNumber")));
  QVERIFY(zk.GetFirmwareVersion(1, texto));
  QCOMPARE(texto, QString::fromLatin1(estado.firmware));
  QVERIFY(zk.GetSDKVersion(texto) && !texto.isEmpty());
  QVERIFY(zk.GetSysOption(1, QStringLiteral("~ZKFPVersion"), texto));
  QCOMPARE(texto, QStringLiteral("10"));
  // Unknown options: refused on colour units, empty on black-and-white ones.
  texto = QStringLiteral("x");
  QVERIFY(!zk.GetSysOption(1, QStringLiteral("NoExiste"), texto) || texto.isEmpty());
  QCOMPARE(zk.IsTFTMachine(1), generacion == Generacion::TFT);

  // Every counter the programs show, straight from the unit's block.
  for (int item : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}) {
    int valor = -1;
    uint32_t esperado = 0;
    QVERIFY(c.item(item, esperado));
    QVERIFY2(zk.GetDeviceStatus(1, item, valor), qPrintable(QString::number(item)));
    QCOMPARE(valor, int(esperado));
  }
  int valor = -1;
  QVERIFY(zk.GetDeviceStatus(1, 2, valor));
  QCOMPARE(valor, 12);
  QVERIFY(zk.GetDeviceStatus(1, 6, valor));
  QCOMPARE(valor, 6 * 12);
  QVERIFY(zk.GetDeviceStatus(1, 1, valor));
  QCOMPARE(valor, 1);
  for (int item : {21, 22}) {
    valor = -1;
    // Without face support the block has no such values: no value, not a made-up one.
    QCOMPARE(zk.GetDeviceStatus(1, item, valor), rostros);
    if (rostros)
      QCOMPARE(valor, item == 22 ? 3000 : 0);
    else
      QCOMPARE(valor, -1);
  }

  // Settings read by item number; the baud rate as its index.
  const QList<std::pair<int, int>> info{{2, 7}, {4, 30}, {9, 7}, {36, 65535}, {41, -1}};
  for (const auto& [item, esperado] : info) {
    valor = -99;
    QVERIFY2(zk.GetDeviceInfo(1, item, valor), qPrintable(QString::number(item)));
    QCOMPARE(valor, esperado);
  }
  for (int item : {1,  3,  5,  6,  7,  8,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
                   25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 57, 58, 59, 60, 61, 62, 63, 64, 66})
    QVERIFY2(zk.GetDeviceInfo(1, item, valor), qPrintable(QString::number(item)));
  QVERIFY(!zk.GetDeviceInfo(1, 999, valor));
  QCOMPARE(error(zk), int(CZKEM::ErrParametro));

  QVERIFY(zk.GetCardFun(1, valor));
  QCOMPARE(valor, 1);  // card only
  valor = -1;
  QVERIFY(zk.GetACFun(valor));
  QCOMPARE(valor, 0);
  zk.Disconnect();

  // Card and fingerprint, access control on.
  t.emu.modifica([](EstadoTerminal& s) {
    s.opciones["~IsOnlyRFMachine"] = "0";
    s.opciones["~LockFunOn"] = "15";
  });
  conecta(zk, t);
  QVERIFY(zk.GetCardFun(1, valor));
  QCOMPARE(valor, 2);
  QVERIFY(zk.GetACFun(valor));
  QCOMPARE(valor, 15);
}

void TstCzkem::reloj() {
  Terminal t(11, EstadoTerminal::nuevo(Generacion::BW));
  CZKEM zk;
  conecta(zk, t);
  QVERIFY(zk.SetDeviceTime2(1, 2031, 2, 28, 23, 59, 50));
  int a, m, d, h, mi, s;
  QVERIFY(zk.GetDeviceTime(1, a, m, d, h, mi, s));
  const QDateTime leida(QDate(a, m, d), QTime(h, mi, s));
  const QDateTime puesta(QDate(2031, 2, 28), QTime(23, 59, 50));
  QVERIFY2(qAbs(puesta.secsTo(leida)) <= 2, qPrintable(leida.toString(Qt::ISODate)));
  // Impossible dates never reach the unit.
  const int antes = t.emu.cuenta(cmd::SET_TIME);
  QVERIFY(!zk.SetDeviceTime2(1, 2031, 2, 30, 10, 0, 0));
  QCOMPARE(error(zk), int(CZKEM::ErrParametro));
  QVERIFY(!zk.SetDeviceTime2(1, 1999, 12, 31, 10, 0, 0));
  QVERIFY(!zk.SetDeviceTime2(1, 2031, 1, 1, 24, 0, 0));
  QCOMPARE(t.emu.cuenta(cmd::SET_TIME), antes);
}

void TstCzkem::cambioDeClave() {
  Terminal t(12, EstadoTerminal::nuevo(Generacion::TFT));
  CZKEM zk;
  conecta(zk, t);
  QVERIFY(zk.SetDeviceCommPwd(1, 4321));
  zk.Disconnect();
  QCOMPARE(t.emu.estado().clave(), 4321u);
  zk.SetCommPassword(0);
  QVERIFY(!zk.Connect_Net(t.ip, 4370));
  QCOMPARE(error(zk), int(CZKEM::ErrClave));
  conecta(zk, t, 4321);
  QVERIFY(zk.SetDeviceCommPwd(1, 0));  // removes the key
  zk.Disconnect();
  conecta(zk, t, 0);
}

void TstCzkem::asistencia_data() {
  QTest::addColumn<int>("n");
  QTest::addColumn<Generacion>("generacion");
  QTest::addColumn<bool>("extendido");
  QTest::addColumn<FormatoChecada>("formato");
  QTest::newRow("TFT 40") << 13 << Generacion::TFT << false << FormatoChecada::TFT40;
  QTest::newRow("BW 8") << 14 << Generacion::BW << false << FormatoChecada::BW8;
  QTest::newRow("BW 16") << 15 << Generacion::BW << true << FormatoChecada::BW16;
}

void TstCzkem::asistencia() {
  QFETCH(int, n);
  QFETCH(Generacion, generacion);
  QFETCH(bool, extendido);
  QFETCH(FormatoChecada, formato);
  constexpr int kRegistros = 100000;
  EstadoTerminal e = EstadoTerminal::nuevo(generacion, extendido);
  QCOMPARE(e.formato(), formato);
  const bool tft = generacion == Generacion::TFT;
  // User IDs that differ from the slot numbers, so that a lost uid mapping shows.
  for (int i = 1; i <= 40; ++i) {
    Usuario u;
    u.uid = uint16_t(i);
    u.nombre = "U" + QByteArray::number(i);
    if (tft)
      u.id = (i % 2 ? "A" : "") + QByteArray::number(5000 + i);
    else
      u.pin2 = uint32_t(5000 + i);
    e.ponUsuario(u);
  }
  e.asistencia.reserve(kRegistros);
  const QDateTime base(QDate(2024, 1, 1), QTime(0, 0, 0));
  auto hora = [&](int i) { return base.addSecs(qint64(i) * 97); };
  QStringList idsUsuario;
  for (const Usuario& u : e.usuarios) idsUsuario << u.idUsuario(generacion);
  auto idDe = [&](int i) { return idsUsuario.at(i % 40); };
  for (int i = 0; i < kRegistros; ++i)
    e.asistencia.push_back(
        e.checada(idDe(i), uint8_t(i % 3), uint8_t(i % 6), hora(i), tft || extendido ? uint32_t(i % 1000) : 0));
  Terminal t(n, std::move(e));

  SesionTerminal s;
  QCOMPARE(s.Conecta(t.ip, 0), SesionTerminal::Resultado::Conectada);
  QVERIFY(s.Deshabilita());
  QVERIFY(s->ReadGeneralLogData(1));
  QString id;
  int verifica, estado, a, m, d, h, mi, seg, workCode;
  int leidos = 0;
  while (s->SSR_GetGeneralLogData(1, id, verifica, estado, a, m, d, h, mi, seg, workCode)) {
    const int i = leidos++;
    const QDateTime esperada = hora(i);
    if (id != idDe(i) || verifica != i % 3 || estado != i % 6 ||
        QDateTime(QDate(a, m, d), QTime(h, mi, seg)) != esperada || workCode != ((tft || extendido) ? i % 1000 : 0))
      QFAIL(qPrintable(QStringLiteral("record %1: %2 %3 %4 %5-%6-%7 %8:%9:%10 %11")
                           .arg(i)
                           .arg(id)
                           .arg(verifica)
                           .arg(estado)
                           .arg(a)
                           .arg(m)
                           .arg(d)
                           .arg(h)
                           .arg(mi)
                           .arg(seg)
                           .arg(workCode)));
  }
  QCOMPARE(leidos, kRegistros);
  QCOMPARE(error(s.zk()), 0);

  // The integer form of the same records (seconds and work code are not part of it).
  QVERIFY(s->ReadGeneralLogData(1));
  int tm, numero, em;
  QVERIFY(s->GetGeneralLogData(1, tm, numero, em, verifica, estado, a, m, d, h, mi));
  QCOMPARE(numero, idDe(0).toInt());  // a text ID that is no number gives 0
  QCOMPARE(QDateTime(QDate(a, m, d), QTime(h, mi)), base);
  s.Cierra();
  QVERIFY(!t.emu.deshabilitado());
}

// Every way a unit may deliver a table, at sizes around the inline limit and across chunks.
void TstCzkem::lecturaMasiva_data() {
  QTest::addColumn<int>("n");
  QTest::addColumn<int>("registros");
  QTest::addColumn<QString>("perfil");
  const QStringList perfiles{"normal", "sin buffer", "en linea", "siempre bulk", "tramas partidas", "tramas juntas"};
  int n = 30;
  for (const QString& perfil : perfiles)
    for (int registros : {1, 25, 26, 3000}) {  // 25 records + prefix = 1004 bytes, 26 = 1044
      QTest::addRow("%s, %d", qPrintable(perfil), registros) << n++ << registros << perfil;
    }
}

void TstCzkem::lecturaMasiva() {
  QFETCH(int, n);
  QFETCH(int, registros);
  QFETCH(QString, perfil);
  EstadoTerminal e = EstadoTerminal::nuevo(Generacion::TFT);
  e.generaUsuarios(registros);
  const QDateTime base(QDate(2025, 1, 2), QTime(3, 4, 5));
  for (int i = 0; i < registros; ++i)
    e.asistencia.push_back(e.checada(QString::number(1 + i), 1, 0, base.addSecs(i), uint32_t(i)));
  Terminal t(n, e);
  if (perfil == "sin buffer") t.emu.ponSinBuffer(true);
  if (perfil == "en linea") t.emu.ponTablaPequenaEnLinea(true);
  if (perfil == "siempre bulk") t.emu.ponSiempreBulk(true);
  if (perfil == "tramas partidas") t.emu.ponTramas(Emulador::Tramas::Partidas);
  if (perfil == "tramas juntas") t.emu.ponTramas(Emulador::Tramas::Juntas);

  CZKEM zk;
  zk.EstableceTiempos(2000, 2000, 4000);
  conecta(zk, t);
  QVERIFY(zk.ReadGeneralLogData(1));
  QString id;
  int v, s, a, m, d, h, mi, sg, w;
  int leidos = 0;
  while (zk.SSR_GetGeneralLogData(1, id, v, s, a, m, d, h, mi, sg, w)) {
    QCOMPARE(id, QString::number(leidos + 1));
    QCOMPARE(w, leidos);
    QCOMPARE(QDateTime(QDate(a, m, d), QTime(h, mi, sg)), base.addSecs(leidos));
    ++leidos;
  }
  QCOMPARE(leidos, registros);
  QVERIFY(zk.ReadAllUserID(1));
  int usuarios = 0;
  QString nombre, pwd;
  int priv;
  bool hab;
  while (zk.SSR_GetAllUserInfo(1, id, nombre, pwd, priv, hab)) ++usuarios;
  QCOMPARE(usuarios, registros);
  // The unit's session buffer is released after each buffered read.
  if (perfil != "sin buffer") QCOMPARE(t.emu.cuenta(cmd::FREE_DATA), t.emu.cuenta(cmd::PREPARE_BUFFER));
  zk.Disconnect();
}

void TstCzkem::asistenciaVacia() {
  Terminal t(16, EstadoTerminal::nuevo(Generacion::TFT));
  CZKEM zk;
  conecta(zk, t);
  QVERIFY(!zk.ReadGeneralLogData(1));
  QCOMPARE(error(zk), 0);
  QVERIFY(!zk.ReadSuperLogData(1));
  QCOMPARE(error(zk), 0);
  QString id;
  int v, e, a, m, d, h, mi, s, w;
  QVERIFY(!zk.SSR_GetGeneralLogData(1, id, v, e, a, m, d, h, mi, s, w));
  QVERIFY(zk.Conectado());
}

void TstCzkem::transferenciaCortada() {
  EstadoTerminal e = EstadoTerminal::nuevo(Generacion::TFT);
  e.generaUsuarios(100);
  e.generaChecadas(4, 30);  // 12 000 records, several chunks
  Terminal t(17, e);
  t.emu.cortaTransferencia(100000);
  CZKEM zk;
  zk.EstableceTiempos(2000, 2000, 2000);
  conecta(zk, t);
  QVERIFY(!zk.ReadGeneralLogData(1));
  // A failure, never an empty log.
  QCOMPARE(error(zk), int(CZKEM::ErrComunicacion));
  QVERIFY(!zk.Conectado());
  QString id;
  int v, s, a, m, d, h, mi, sg, w;
  QVERIFY(!zk.SSR_GetGeneralLogData(1, id, v, s, a, m, d, h, mi, sg, w));
  // The next session reads the whole log.
  conecta(zk, t);
  QVERIFY(zk.ReadGeneralLogData(1));
  int leidos = 0;
  while (zk.SSR_GetGeneralLogData(1, id, v, s, a, m, d, h, mi, sg, w)) ++leidos;
  QCOMPARE(leidos, 12000);
}

void TstCzkem::operacionesYBorrado() {
  EstadoTerminal e = EstadoTerminal::nuevo(Generacion::TFT);
  Usuario admin;
  admin.uid = 3;
  admin.id = "777";
  admin.privilegio = privilegioByte(3, true);
  e.ponUsuario(admin);
  const QDateTime cuando(QDate(2025, 5, 6), QTime(7, 8, 9));
  e.operaciones.push_back(Operacion{3, 21, empacaHora(cuando), 11, 22, 33, 44});
  e.operaciones.push_back(Operacion{0, 0, empacaHora(cuando.addSecs(60)), 0, 0, 0, 0});
  e.generaUsuarios(2, 10);
  e.generaChecadas(1, 2);
  Terminal t(18, e);

  CZKEM zk;
  conecta(zk, t);
  QVERIFY(zk.ReadSuperLogData(1));
  int tm, adminId, p4, p1, p2, op, p3, a, m, d, h, mi, s;
  QVERIFY(zk.GetSuperLogData2(1, tm, adminId, p4, p1, p2, op, p3, a, m, d, h, mi, s));
  QCOMPARE(tm, 1);
  QCOMPARE(adminId, 777);  // the administrator's user number, not the slot
  QCOMPARE(op, 21);
  QCOMPARE(QList<int>({p1, p2, p3, p4}), QList<int>({11, 22, 33, 44}));
  QCOMPARE(QDateTime(QDate(a, m, d), QTime(h, mi, s)), cuando);
  QVERIFY(zk.GetSuperLogData2(1, tm, adminId, p4, p1, p2, op, p3, a, m, d, h, mi, s));
  QCOMPARE(adminId, 0);
  QVERIFY(!zk.GetSuperLogData2(1, tm, adminId, p4, p1, p2, op, p3, a, m, d, h, mi, s));

  // A refused clear is reported and leaves the log.
  const size_t registros = t.emu.estado().asistencia.size();
  QVERIFY(registros > 0);
  t.emu.rechazaComando(cmd::CLEAR_ATTLOG);
  QVERIFY(!zk.ClearGLog(1));
  QCOMPARE(error(zk), int(CZKEM::ErrRechazado));
  QCOMPARE(t.emu.estado().asistencia.size(), registros);
  t.emu.aceptaComando(cmd::CLEAR_ATTLOG);

  QVERIFY(zk.ClearGLog(1));
  QVERIFY(zk.ClearSLog(1));
  QVERIFY(t.emu.estado().asistencia.empty());
  QVERIFY(!zk.ReadGeneralLogData(1));
  QCOMPARE(error(zk), 0);
  QVERIFY(!zk.ReadSuperLogData(1));
  QCOMPARE(error(zk), 0);
  int cuenta = -1;
  QVERIFY(zk.GetDeviceStatus(1, 6, cuenta));
  QCOMPARE(cuenta, 0);
}

void TstCzkem::usuarios_data() {
  QTest::addColumn<int>("n");
  QTest::addColumn<Generacion>("generacion");
  QTest::newRow("TFT") << 19 << Generacion::TFT;
  QTest::newRow("BW") << 20 << Generacion::BW;
}

void TstCzkem::usuarios() {
  QFETCH(int, n);
  QFETCH(Generacion, generacion);
  const bool tft = generacion == Generacion::TFT;
  EstadoTerminal e = EstadoTerminal::nuevo(generacion);
  e.generaUsuarios(3, 100);  // 100, 101, 102
  e.usuarios[0].grupo = 4;
  e.usuarios[0].tarjeta = 5555;
  Terminal t(n, e);

  CZKEM zk;
  conecta(zk, t);
  auto escribe = [&](int id, const QString& nombre, const QString& pwd, int priv, bool hab) {
    return tft ? zk.SSR_SetUserInfo(1, QString::number(id), nombre, pwd, priv, hab)
               : zk.SetUserInfo(1, id, nombre, pwd, priv, hab);
  };
  auto lee = [&](int id, QString& nombre, QString& pwd, int& priv, bool& hab) {
    return tft ? zk.SSR_GetUserInfo(1, QString::number(id), nombre, pwd, priv, hab)
               : zk.GetUserInfo(1, id, nombre, pwd, priv, hab);
  };
  auto borra = [&](int id) {
    return tft ? zk.SSR_DeleteEnrollData(1, QString::number(id), 12) : zk.DeleteEnrollData(1, id, 1, 12);
  };

  // New users, with and without a card.
  QVERIFY(zk.SetStrCardNumber(QStringLiteral("12345678")));
  QVERIFY(escribe(7, QStringLiteral("José Núñez"), QStringLiteral("1234"), 3, true));
  QVERIFY(escribe(8, QStringLiteral("Ana"), QString(), 0, false));
  // Changing an existing user keeps its card and group.
  QVERIFY(escribe(100, QStringLiteral("Cambiado"), QStringLiteral("9"), 1, true));
  // Invalid IDs never reach the unit.
  QVERIFY(tft ? !zk.SSR_SetUserInfo(1, QString(), QStringLiteral("x"), QString(), 0, true)
              : !zk.SetUserInfo(1, 0, QStringLiteral("x"), QString(), 0, true));
  QCOMPARE(error(zk), int(CZKEM::ErrParametro));
  QVERIFY(!zk.SetStrCardNumber(QStringLiteral("12ab")));
  zk.Disconnect();

  const EstadoTerminal estado = t.emu.estado();
  const Usuario* jose = estado.usuarioPorId(QStringLiteral("7"));
  QVERIFY(jose);
  QCOMPARE(jose->tarjeta, uint64_t(12345678));
  QCOMPARE(jose->privilegio, uint8_t(14));
  QCOMPARE(jose->nombre, QString(tft ? "José Núñez" : "José Núñez").toLatin1().left(tft ? 23 : 8));
  const Usuario* ana = estado.usuarioPorId(QStringLiteral("8"));
  QVERIFY(ana && ana->tarjeta == 0 && ana->uid != jose->uid);
  const Usuario* cambiado = estado.usuarioPorId(QStringLiteral("100"));
  QVERIFY(cambiado);
  QCOMPARE(cambiado->nombre, QByteArray("Cambiado"));
  QCOMPARE(cambiado->grupo, uint8_t(4));
  QCOMPARE(cambiado->tarjeta, uint64_t(5555));
  QCOMPARE(cambiado->uid, e.usuarios[0].uid);

  // Read back on a new session.
  conecta(zk, t);
  QString nombre, pwd, tarjeta;
  int priv = -1;
  bool hab = false;
  QVERIFY(lee(7, nombre, pwd, priv, hab));
  QCOMPARE(nombre, QStringLiteral("José Núñez").left(tft ? 23 : 8));
  QCOMPARE(pwd, QStringLiteral("1234"));
  QCOMPARE(priv, 3);
  QVERIFY(hab);
  QVERIFY(zk.GetStrCardNumber(tarjeta));
  QCOMPARE(tarjeta, QStringLiteral("12345678"));
  QVERIFY(lee(8, nombre, pwd, priv, hab));
  QCOMPARE(priv, 0);
  QVERIFY(!hab);
  QVERIFY(zk.GetStrCardNumber(tarjeta));
  QVERIFY(tarjeta.isEmpty());
  QVERIFY(!lee(9, nombre, pwd, priv, hab));
  QCOMPARE(error(zk), 0);

  // Iterating every user.
  QVERIFY(zk.ReadAllUserID(1));
  QStringList ids;
  if (tft) {
    QString id;
    while (zk.SSR_GetAllUserInfo(1, id, nombre, pwd, priv, hab)) ids << id;
  } else {
    int id = 0;
    while (zk.GetAllUserInfo(1, id, nombre, pwd, priv, hab)) ids << QString::number(id);
  }
  ids.sort();
  QCOMPARE(ids, QStringList({"100", "101", "102", "7", "8"}));

  // Deleting.
  QVERIFY(borra(7));
  QVERIFY(!borra(7));
  QCOMPARE(error(zk), 0);
  zk.Disconnect();
  QVERIFY(!t.emu.estado().usuarioPorId(QStringLiteral("7")));
  QCOMPARE(t.emu.estado().usuarios.size(), size_t(4));
}

void TstCzkem::eventos_data() {
  QTest::addColumn<int>("n");
  QTest::addColumn<Generacion>("generacion");
  QTest::newRow("TFT") << 21 << Generacion::TFT;
  QTest::newRow("BW") << 22 << Generacion::BW;
}

void TstCzkem::eventos() {
  QFETCH(int, n);
  QFETCH(Generacion, generacion);
  EstadoTerminal e = EstadoTerminal::nuevo(generacion);
  e.generaUsuarios(3, 40);
  Terminal t(n, e);
  CZKEM zk;
  conecta(zk, t);
  QSignalSpy verifica(&zk, &CZKEM::OnVerify);
  QSignalSpy checada(&zk, &CZKEM::OnAttTransactionEx);
  QVERIFY(zk.RegEvent(1, 65535));
  const QDateTime cuando(QDate(2026, 3, 4), QTime(5, 6, 7));
  t.emu.emiteChecada(QStringLiteral("41"), 1, 2, cuando, 9);
  t.emu.emiteChecada(QStringLiteral("42"), 2, 1, cuando.addSecs(1), 0);
  // A command answered while events arrive.
  QString serial;
  QVERIFY(zk.GetSerialNumber(1, serial));
  t.emu.emiteNoIdentificado();
  QTRY_COMPARE(verifica.size(), 3);
  QTRY_COMPARE(checada.size(), 2);
  QCOMPARE(verifica.at(0).at(0).toInt(), 41);
  QCOMPARE(verifica.at(1).at(0).toInt(), 42);
  QCOMPARE(verifica.at(2).at(0).toInt(), -1);
  const QList<QVariant> a = checada.at(0);
  QCOMPARE(a.at(0).toString(), QStringLiteral("41"));
  QCOMPARE(a.at(1).toInt(), 0);
  QCOMPARE(a.at(2).toInt(), 2);
  QCOMPARE(a.at(3).toInt(), 1);
  QCOMPARE(QDateTime(QDate(a.at(4).toInt(), a.at(5).toInt(), a.at(6).toInt()),
                     QTime(a.at(7).toInt(), a.at(8).toInt(), a.at(9).toInt())),
           cuando);
  QCOMPARE(checada.at(1).at(0).toString(), QStringLiteral("42"));
  // Every event acknowledged: nothing is left waiting on the unit.
  QTRY_COMPARE(t.emu.eventosPendientes(), 0);
  QTRY_VERIFY(t.emu.acusesEventos() >= 5);

  QVERIFY(zk.StartIdentify());
  QVERIFY(zk.CancelOperation());
  QCOMPARE(t.emu.cuenta(cmd::STARTVERIFY), 1);
  QCOMPARE(t.emu.cuenta(cmd::CANCELCAPTURE), 1);
}

void TstCzkem::sesionReactivaTrasError() {
  EstadoTerminal e = EstadoTerminal::nuevo(Generacion::TFT);
  e.ponClave(55);
  e.generaUsuarios(2);
  e.generaChecadas(1, 1);
  Terminal t(23, e);
  CZKEM propio;
  try {
    SesionTerminal s(&propio);
    QCOMPARE(s.Conecta(t.ip, SesionTerminal::ClaveDeTexto(QStringLiteral(" 55 "))),
             SesionTerminal::Resultado::Conectada);
    QVERIFY(s.Deshabilita());
    QVERIFY(t.emu.deshabilitado());
    t.emu.rechazaComando(cmd::PREPARE_BUFFER);
    QVERIFY(!s->ReadGeneralLogData(1));
    // The unit holds records: a refused read is a failure, not an empty log.
    QCOMPARE(error(s.zk()), int(CZKEM::ErrRechazado));
    throw std::runtime_error("fallo del llamador");
  } catch (const std::runtime_error&) {
  }
  QVERIFY(!t.emu.deshabilitado());
  QCOMPARE(t.emu.cuenta(cmd::REFRESHDATA), 1);
  QCOMPARE(t.emu.cuenta(cmd::EXIT), 1);
  QTRY_COMPARE(t.emu.sesiones(), 0);
  QVERIFY(!propio.Conectado());

  QCOMPARE(SesionTerminal::ClaveDeTexto(QStringLiteral("12a")), 0);
  QCOMPARE(SesionTerminal::ClaveDeTexto(QString()), 0);
  QCOMPARE(SesionTerminal::ClaveDeTexto(QStringLiteral("-5")), -5);

  // A watching session: back to identification, no refresh.
  {
    SesionTerminal s;
    QCOMPARE(s.Conecta(t.ip, 55), SesionTerminal::Resultado::Conectada);
    s.RefrescarAlCerrar(false);
    s.IdentificarAlCerrar(true);
  }
  QCOMPARE(t.emu.cuenta(cmd::REFRESHDATA), 1);
  QCOMPARE(t.emu.cuenta(cmd::STARTVERIFY), 1);
  QCOMPARE(t.emu.cuenta(cmd::ENABLEDEVICE), 2);

  // A refused key is told apart from an unreachable terminal.
  SesionTerminal s;
  QCOMPARE(s.Conecta(t.ip, 54), SesionTerminal::Resultado::ClaveRechazada);
  QCOMPARE(s.CodigoError(), int(CZKEM::ErrClave));
  QVERIFY(!s.Conectada());
}

// A unit that offers only UDP is reached over UDP on the same port.
void TstCzkem::soloUdp() {
  EstadoTerminal e = EstadoTerminal::nuevo(Generacion::TFT);
  e.ponClave(8080);
  e.generaUsuarios(50);
  e.generaChecadas(2, 10);  // 1000 records: several chunks over UDP
  Terminal t(24, e);
  t.emu.cierraTcp();
  CZKEM zk;
  zk.EstableceTiempos(1500, 3000, 5000);
  zk.SetCommPassword(1);
  QVERIFY(!zk.Connect_Net(t.ip, 4370));
  QCOMPARE(error(zk), int(CZKEM::ErrClave));
  conecta(zk, t, 8080);
  QVERIFY(zk.ReadGeneralLogData(1));
  QString id;
  int v, s, a, m, d, h, mi, sg, w;
  int leidos = 0;
  while (zk.SSR_GetGeneralLogData(1, id, v, s, a, m, d, h, mi, sg, w)) ++leidos;
  QCOMPARE(leidos, 1000);
  QVERIFY(zk.SSR_SetUserInfo(1, QStringLiteral("900"), QStringLiteral("Por UDP"), QString(), 0, true));
  QSignalSpy verifica(&zk, &CZKEM::OnVerify);
  QVERIFY(zk.RegEvent(1, 65535));
  t.emu.emiteChecada(QStringLiteral("900"));
  QTRY_COMPARE(verifica.size(), 1);
  QCOMPARE(verifica.at(0).at(0).toInt(), 900);
  zk.Disconnect();
  QVERIFY(t.emu.estado().usuarioPorId(QStringLiteral("900")));
  QTRY_COMPARE(t.emu.sesiones(), 0);
}

QTEST_GUILESS_MAIN(TstCzkem)
#include "tst_czkem.moc"
