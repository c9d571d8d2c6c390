// CZKEM and SesionTerminal against emulated terminals over loopback, one
// address per test from the process's own loopback block.

#include <QSignalSpy>
#include <QtTest>

#include <stdexcept>

#include "zkem/protocol/Biometria.h"
#include "zkem/protocol/Traza.h"
#include "zkem/sdk/CZKEM.h"
#include "testsupport/TerminalEmulada.h"
#include "zkem/sdk/SesionTerminal.h"
#include "testsupport/TestSupport.h"

using namespace tornix;
using namespace tornix::zk;

// QtTest carries a data column as a QVariant, so addColumn and QFETCH need these enums known to
// the meta-type system. The macro has to stand at global scope with the full name, before the
// first use of the type in a column.
Q_DECLARE_METATYPE(tornix::zk::Generacion)
Q_DECLARE_METATYPE(tornix::zk::FormatoChecada)

namespace {

// A test is told apart by the number it passes here. Two emulated terminals alive together need
// different numbers, so a new test or data row takes one that is still free: 1 to 25, 30 to 59 and
// 100 to 124 are in use below.
QString ip(int n) { return tornix::test::IpLoopback(n); }

using test::TerminalEmulada;

// Connects or fails the test.
void conecta(CZKEM& zk, const TerminalEmulada& t, int clave = 0) {
  // The key is set on each call, 0 included, so a key left from an earlier connection of the same
  // object does not carry over into this one.
  zk.SetCommPassword(clave);
  if (!zk.Connect_Net(t.ip, 4370)) {
    // QFAIL records the failure and returns from this helper, not from the test that called it.
    // The message carries the address and the error code, which tell which data row was being
    // connected.
    int codigo = 0;
    zk.GetLastError(codigo);
    QFAIL(qPrintable(QStringLiteral("Connect_Net %1: %2").arg(t.ip).arg(codigo)));
  }
}

// Starts from 99, which no test here expects, so that a GetLastError that wrote nothing would show
// up as a mismatch instead of passing for code 0.
int error(const CZKEM& zk) {
  int codigo = 99;
  zk.GetLastError(codigo);
  return codigo;
}

}  // namespace

// QtTest runs the private slots in the order declared. A slot named like another plus `_data` is
// no test of its own: it fills the table first, and the test then runs once for each row. Each
// test builds its own terminal state, so none depends on what an earlier one left behind, and a
// new slot must be declared here to run at all.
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
  void asistenciaFechaImposible();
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
  void plantillas_data();
  void plantillas();
  void plantillaCortada();
  void rostros();
  void enrolamiento_data();
  void enrolamiento();
  void zonasYGrupos_data();
  void zonasYGrupos();
  void mensajes_data();
  void mensajes();
  void terminalHostil_data();
  void terminalHostil();
  void trazaDeLaRed();
};

// Success is code 1 and a refused key is -6. The last two rows separate a wrong key from a key not
// given to a unit that has one; both must end in the same code, so the caller need not tell them
// apart.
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

// The session is opened through SesionTerminal so that the numeric code and the Resultado are
// checked as a pair: 1 goes with Conectada, -6 with ClaveRechazada.
void TstCzkem::clave() {
  QFETCH(int, n);
  QFETCH(uint, claveTerminal);
  QFETCH(int, claveEnviada);
  QFETCH(bool, pideAuth);
  QFETCH(int, codigo);
  EstadoTerminal e = EstadoTerminal::nuevo(Generacion::TFT);
  e.ponClave(claveTerminal);
  TerminalEmulada t(n, e);
  QVERIFY2(t.ok(), qPrintable(t.error()));
  // Set before the first connection, because it changes how the unit answers the opening request.
  // With no key stored, the client still has to complete the authentication step.
  t.emu.ponNoAutorizadoSinClave(pideAuth);
  {
    // The inner block ends the session's life before the emulator is asked how many sessions
    // remain, so the destructor is what closes the link, also in the rows where the key was
    // refused.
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
  // The close reaches the emulator through the socket and may be seen a little later, hence the
  // retrying comparison and not a plain one.
  QTRY_COMPARE(t.emu.sesiones(), 0);
}

// Each way of having no link must give its own code: a call before any connection, an address
// where nothing answers, text that is no address, and USB. Callers choose their message by these
// codes.
void TstCzkem::sinConexion() {
  CZKEM zk;
  // Short limits keep the test quick, since the failed attempt at the silent address may have to
  // wait until its time runs out.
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
  // An unreachable unit must not look like a refused key, or the user would be asked for a
  // password when the cable or the address is at fault.
  QVERIFY(s.CodigoError() != CZKEM::ErrClave);
}

// Checks both sides of the answer limit. With 600 ms allowed, a delay of 200 ms is waited out and
// one of 1500 ms is a communication failure that also drops the connection, so a late answer
// cannot be taken for the reply to a later request.
void TstCzkem::respuestaLenta() {
  TerminalEmulada t(7, EstadoTerminal::nuevo(Generacion::TFT));
  QVERIFY2(t.ok(), qPrintable(t.error()));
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
  // The delay has to go before reconnecting, as the connection's own requests are answered with it
  // too.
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

// The expected values come from the emulator's state and not from constants wherever possible, so
// the test follows the state's defaults. A few fixed numbers are checked besides, to catch an
// error shared by both sides.
void TstCzkem::hechos() {
  QFETCH(int, n);
  QFETCH(Generacion, generacion);
  QFETCH(bool, rostros);
  EstadoTerminal e = EstadoTerminal::nuevo(generacion);
  e.rostros = rostros;
  // The capacity is given a value unlike the other counters, so that item 22 below cannot pass by
  // reading a neighbouring field.
  if (rostros) e.capRostros = 3000;
  e.generaUsuarios(12);
  // Two days of three records for each of the 12 users, which is 72 and is what status item 6 must
  // report further down.
  e.generaChecadas(2, 3);
  e.operaciones.push_back(Operacion{0, 4, empacaHora(QDateTime::currentDateTime()), 0, 0, 0, 0});
  // One user out of twelve is made an administrator, which is what makes status item 1 equal to 1.
  // A single password and a single operation record likewise give their counters a value other
  // than 0.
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
  TerminalEmulada t(n, e);
  QVERIFY2(t.ok(), qPrintable(t.error()));
  // A copy taken before connecting. Nothing in the first session writes to the unit, so the copy
  // stays valid as the reference for the reads that follow.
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
  // Either outcome is accepted, but not an old value: `texto` holds "x" before the call, so a call
  // that reports success without writing the output fails here.
  QVERIFY(!zk.GetSysOption(1, QStringLiteral("NoExiste"), texto) || texto.isEmpty());
  QCOMPARE(zk.IsTFTMachine(1), generacion == Generacion::TFT);

  // Every counter the programs show, straight from the unit's block.
  for (int item : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}) {
    // Reset for each item, so an output left over from the previous item cannot satisfy the
    // comparison.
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
    // The return value itself must equal `rostros`: true with a value on a unit with faces, false
    // with `valor` still -1 on the others. With faces, item 21 is 0 as none is stored, and item 22
    // is the capacity of 3000.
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
    // The starting value is -99 because -1 is a legitimate answer here, the one expected for item
    // 41.
    valor = -99;
    QVERIFY2(zk.GetDeviceInfo(1, item, valor), qPrintable(QString::number(item)));
    QCOMPARE(valor, esperado);
  }
  // For these items just the success of the call is checked, not the value. An item that programs
  // ask for must not be refused, even when the unit's state has nothing particular set for it.
  for (int item : {1,  3,  5,  6,  7,  8,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
                   25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 57, 58, 59, 60, 61, 62, 63, 64, 66})
    QVERIFY2(zk.GetDeviceInfo(1, item, valor), qPrintable(QString::number(item)));
  // An item number outside the known ones is the caller's mistake and gives ErrParametro, which
  // differs from a refusal by the unit.
  QVERIFY(!zk.GetDeviceInfo(1, 999, valor));
  QCOMPARE(error(zk), int(CZKEM::ErrParametro));

  QVERIFY(zk.GetCardFun(1, valor));
  QCOMPARE(valor, 1);  // card only
  valor = -1;
  QVERIFY(zk.GetACFun(valor));
  QCOMPARE(valor, 0);
  // The options are changed between two sessions, so the second half of the test reads them on a
  // fresh connection.
  zk.Disconnect();

  // Card and fingerprint, access control on.
  t.emu.modifica([](EstadoTerminal& s) {
    s.opciones["~IsOnlyRFMachine"] = "0";
    s.opciones["~LockFunOn"] = "15";
  });
  conecta(zk, t);
  // With ~RFCardOn still "1" and ~IsOnlyRFMachine now "0" the answer goes from 1 to 2. The access
  // control value is passed through as stored, 15 and not merely a yes or no.
  QVERIFY(zk.GetCardFun(1, valor));
  QCOMPARE(valor, 2);
  QVERIFY(zk.GetACFun(valor));
  QCOMPARE(valor, 15);
}

// Sets the clock, reads it back, then tries dates that have to be stopped in the client.
void TstCzkem::reloj() {
  TerminalEmulada t(11, EstadoTerminal::nuevo(Generacion::BW));
  QVERIFY2(t.ok(), qPrintable(t.error()));
  CZKEM zk;
  conecta(zk, t);
  QVERIFY(zk.SetDeviceTime2(1, 2031, 2, 28, 23, 59, 50));
  int a, m, d, h, mi, s;
  QVERIFY(zk.GetDeviceTime(1, a, m, d, h, mi, s));
  const QDateTime leida(QDate(a, m, d), QTime(h, mi, s));
  const QDateTime puesta(QDate(2031, 2, 28), QTime(23, 59, 50));
  // The unit's clock runs on between the two calls, so up to two seconds of difference are
  // allowed. Whole date-times are compared rather than fields, which stays right even if a second
  // or a minute turns over in between.
  QVERIFY2(qAbs(puesta.secsTo(leida)) <= 2, qPrintable(leida.toString(Qt::ISODate)));
  // Impossible dates never reach the unit.
  const int antes = t.emu.cuenta(cmd::SET_TIME);
  QVERIFY(!zk.SetDeviceTime2(1, 2031, 2, 30, 10, 0, 0));
  QCOMPARE(error(zk), int(CZKEM::ErrParametro));
  QVERIFY(!zk.SetDeviceTime2(1, 1999, 12, 31, 10, 0, 0));
  QVERIFY(!zk.SetDeviceTime2(1, 2031, 1, 1, 24, 0, 0));
  QCOMPARE(t.emu.cuenta(cmd::SET_TIME), antes);
}

// Follows a key through its life: set on an open session, required by the next one, then removed
// by writing 0. Each step is checked on a new connection, because that is when the unit asks for
// the key.
void TstCzkem::cambioDeClave() {
  TerminalEmulada t(12, EstadoTerminal::nuevo(Generacion::TFT));
  QVERIFY2(t.ok(), qPrintable(t.error()));
  CZKEM zk;
  conecta(zk, t);
  QVERIFY(zk.SetDeviceCommPwd(1, 4321));
  zk.Disconnect();
  // Read straight from the emulator, so an error in how the client encodes the key is found here
  // and not hidden by the same error when connecting.
  QCOMPARE(t.emu.estado().clave(), 4321u);
  zk.SetCommPassword(0);
  QVERIFY(!zk.Connect_Net(t.ip, 4370));
  QCOMPARE(error(zk), int(CZKEM::ErrClave));
  conecta(zk, t, 4321);
  QVERIFY(zk.SetDeviceCommPwd(1, 0));  // removes the key
  zk.Disconnect();
  conecta(zk, t, 0);
}

// One row for each record layout. The flag `extendido` is what moves a black-and-white unit from
// the 8-byte to the 16-byte form, and the test first checks that the state really picked the
// expected one.
void TstCzkem::asistencia_data() {
  QTest::addColumn<int>("n");
  QTest::addColumn<Generacion>("generacion");
  QTest::addColumn<bool>("extendido");
  QTest::addColumn<FormatoChecada>("formato");
  QTest::newRow("TFT 40") << 13 << Generacion::TFT << false << FormatoChecada::TFT40;
  QTest::newRow("BW 8") << 14 << Generacion::BW << false << FormatoChecada::BW8;
  QTest::newRow("BW 16") << 15 << Generacion::BW << true << FormatoChecada::BW16;
}

// Writes a log whose fields can all be computed from the record's index, then reads it in three
// ways: field by field, as typed records and in the integer form. A lost, repeated or shifted
// record shows at the first index where the formula fails.
void TstCzkem::asistencia() {
  QFETCH(int, n);
  QFETCH(Generacion, generacion);
  QFETCH(bool, extendido);
  QFETCH(FormatoChecada, formato);
  // Large enough for the log to travel in many pieces. In the 40-byte form it is about 4 MB.
  constexpr int kRegistros = 100000;
  EstadoTerminal e = EstadoTerminal::nuevo(generacion, extendido);
  QCOMPARE(e.formato(), formato);
  const bool tft = generacion == Generacion::TFT;
  // User IDs that differ from the slot numbers, so that a lost uid mapping shows.
  for (int i = 1; i <= 40; ++i) {
    // On colour units odd slots get a text ID such as "A5001" and even ones a plain number such as
    // "5002", so both kinds are read. Black-and-white units hold a numeric ID, kept in `pin2`.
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
  // Steps of 97 seconds make seconds, minutes and hours all vary. Record 41, for example, lies
  // 3977 seconds after the start, at 01:06:17, with verify 2, state 5 and, where the layout has
  // one, work code 41.
  auto hora = [&](int i) { return base.addSecs(qint64(i) * 97); };
  QStringList idsUsuario;
  // The IDs are taken before the state is moved into the emulator below; after that move `e` must
  // not be read any more.
  for (const Usuario& u : e.usuarios) idsUsuario << u.idUsuario(generacion);
  auto idDe = [&](int i) { return idsUsuario.at(i % 40); };
  // The 8-byte layout has no room for a work code, so 0 is stored and 0 is expected back. The same
  // condition is repeated in each comparison below and has to be changed together with this one.
  for (int i = 0; i < kRegistros; ++i)
    e.asistencia.push_back(
        e.checada(idDe(i), uint8_t(i % 3), uint8_t(i % 6), hora(i), tft || extendido ? uint32_t(i % 1000) : 0));
  TerminalEmulada t(n, std::move(e));
  QVERIFY2(t.ok(), qPrintable(t.error()));

  SesionTerminal s;
  QCOMPARE(s.Conecta(t.ip, 0), SesionTerminal::Resultado::Conectada);
  // The unit is disabled for the length of the read. Closing the session at the end of the test
  // must enable it again, which the last check confirms.
  QVERIFY(s.Deshabilita());
  QVERIFY(s->ReadGeneralLogData(1));
  QString id;
  int verifica, estado, a, m, d, h, mi, seg, workCode;
  int leidos = 0;
  // The ID is written into the caller's string in place: one the caller kept keeps its value.
  QStringList guardados;
  while (s->SSR_GetGeneralLogData(1, id, verifica, estado, a, m, d, h, mi, seg, workCode)) {
    const int i = leidos++;
    if (i < 100) guardados << id;
    const QDateTime esperada = hora(i);
    // Compared by hand and reported once, since running several QtTest comparisons for each of
    // 100000 records would be slow and a failure would not show the record as a whole.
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
  // The first hundred IDs span more than two rounds of the 40 users. Had the in-place writes
  // touched the kept copies, they would all show a later ID.
  for (int i = 0; i < guardados.size(); ++i) QCOMPARE(guardados[i], idDe(i));
  // Reaching the end of the log is no failure: the loop stops with false and the code is 0, which
  // is how a caller tells the end from a broken read.
  QCOMPARE(error(s.zk()), 0);

  // The same log typed, whole: the ID as a number (a text ID that is no number gives 0).
  const QVector<tornix::Checada> tipadas = s->Checadas();
  QCOMPARE(tipadas.size(), kRegistros);
  for (int i = 0; i < kRegistros; ++i) {
    // The typed record puts the state before the verify method, the opposite of the order in
    // SSR_GetGeneralLogData. With i % 6 and i % 3 differing in half of the records, a swap would
    // be noticed.
    const tornix::Checada esperada{idDe(i).toInt(), hora(i), i % 6, i % 3, (tft || extendido) ? i % 1000 : 0};
    if (!(tipadas[i] == esperada))
      QFAIL(qPrintable(QStringLiteral("record %1: %2 %3 %4 %5 %6")
                           .arg(i)
                           .arg(tipadas[i].ID)
                           .arg(tipadas[i].Fecha.toString(Qt::ISODate))
                           .arg(tipadas[i].TipoChecada)
                           .arg(tipadas[i].Verificacion)
                           .arg(tipadas[i].WorkCode)));
  }

  // The integer form of the same records (seconds and work code are not part of it).
  QVERIFY(s->ReadGeneralLogData(1));
  int tm, numero, em;
  QVERIFY(s->GetGeneralLogData(1, tm, numero, em, verifica, estado, a, m, d, h, mi));
  QCOMPARE(numero, idDe(0).toInt());  // a text ID that is no number gives 0
  // Works without the seconds because record 0 falls exactly on midnight. On a colour unit its ID
  // is "A5001" and the number is 0; on the others it is 5001.
  QCOMPARE(QDateTime(QDate(a, m, d), QTime(h, mi)), base);
  s.Cierra();
  QVERIFY(!t.emu.deshabilitado());
}

// A record whose time is no real date is left out of the typed log, its time
// told as the unit stored it; a text ID with blanks around its number keeps it.
void TstCzkem::asistenciaFechaImposible() {
  EstadoTerminal e = EstadoTerminal::nuevo(Generacion::TFT);
  const QDateTime t0(QDate(2024, 3, 1), QTime(8, 0));
  e.asistencia.push_back(e.checada(QStringLiteral(" 42 "), 1, 0, t0, 0));
  zk::Checada imposible = e.checada(QStringLiteral("43"), 1, 1, t0, 0);
  const HoraZk treinta{2024, 2, 30, 8, 15, 0};
  // The packed form can hold 30 February, which QDateTime cannot. The test depends on this: the
  // odd time must come back field by field exactly as it was packed.
  imposible.hora = empacaHora(treinta);
  e.asistencia.push_back(imposible);
  e.asistencia.push_back(e.checada(QStringLiteral("44"), 2, 1, t0.addSecs(60), 7));
  TerminalEmulada t(25, std::move(e));
  QVERIFY2(t.ok(), qPrintable(t.error()));
  SesionTerminal s;
  QCOMPARE(s.Conecta(t.ip, 0), SesionTerminal::Resultado::Conectada);
  QVERIFY(s->ReadGeneralLogData(1));
  QVector<HoraZk> noValidas;
  const QVector<tornix::Checada> c = s->Checadas(&noValidas);
  // Two of three records remain, in their order. The first shows " 42 " turned into 42; the other,
  // made with verify 2, state 1 and work code 7, appears as state 1, verify 2 and 7.
  QCOMPARE(c, (QVector<tornix::Checada>{{42, t0, 0, 1, 0}, {44, t0.addSecs(60), 1, 2, 7}}));
  QCOMPARE(noValidas, QVector<HoraZk>{treinta});
}

// Every way a unit may deliver a table, at sizes around the inline limit and across chunks.
void TstCzkem::lecturaMasiva_data() {
  QTest::addColumn<int>("n");
  QTest::addColumn<int>("registros");
  QTest::addColumn<QString>("perfil");
  // The unit's own answers, then the other forms units use.
  const QStringList perfiles{"unidad",         "sin buffer",      "tablas por buffer",
                             "tramos sueltos", "tramas partidas", "tramas juntas"};
  // Six profiles by five sizes take the addresses 30 to 59, one for each row.
  int n = 30;
  for (const QString& perfil : perfiles)
    for (int registros : {1, 25, 26, 49, 3000}) {  // 44, 1004, 1044 and 1964 bytes, then chunks
      // A size is 4 bytes plus 40 for each record: 25 records give 1004 and 26 give 1044, one on
      // each side of the inline limit, while 3000 give 120004 bytes.
      QTest::addRow("%s, %d", qPrintable(perfil), registros) << n++ << registros << perfil;
    }
}

// Users and log are both read, because the two tables have different record sizes and so break
// into frames at different places for the same number of records.
void TstCzkem::lecturaMasiva() {
  QFETCH(int, n);
  QFETCH(int, registros);
  QFETCH(QString, perfil);
  EstadoTerminal e = EstadoTerminal::nuevo(Generacion::TFT);
  // As many users as records, with IDs starting at 1, so record i belongs to user i + 1 and both
  // loops below must count to the same number.
  e.generaUsuarios(registros);
  const QDateTime base(QDate(2025, 1, 2), QTime(3, 4, 5));
  for (int i = 0; i < registros; ++i)
    e.asistencia.push_back(e.checada(QString::number(1 + i), 1, 0, base.addSecs(i), uint32_t(i)));
  TerminalEmulada t(n, e);
  QVERIFY2(t.ok(), qPrintable(t.error()));
  if (perfil == "sin buffer") t.emu.ponSinBuffer(true);
  if (perfil == "tablas por buffer") t.emu.ponTablaPequenaEnLinea(false);
  if (perfil == "tramos sueltos") t.emu.ponSiempreBulk(false);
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
    // ID, work code and time all grow with the index, so a piece delivered twice, left out or put
    // in the wrong order is caught at its first record.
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

// An empty table and a failed read both return false; what separates them is the code, 0 for
// empty, and the connection, which must stay open. Programs rely on this to say "no records"
// instead of "error".
void TstCzkem::asistenciaVacia() {
  TerminalEmulada t(16, EstadoTerminal::nuevo(Generacion::TFT));
  QVERIFY2(t.ok(), qPrintable(t.error()));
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

// A link lost in the middle of a table must not leave part of it readable, or a program could save
// a short log and then clear the unit.
void TstCzkem::transferenciaCortada() {
  EstadoTerminal e = EstadoTerminal::nuevo(Generacion::TFT);
  e.generaUsuarios(100);
  // 100 users, 4 days and 30 records a day. At 40 bytes each this is some 480 KB, so the cut after
  // 100000 bytes falls well inside the transfer.
  e.generaChecadas(4, 30);  // 12 000 records, several chunks
  TerminalEmulada t(17, e);
  QVERIFY2(t.ok(), qPrintable(t.error()));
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
  // The records that did arrive before the cut are not handed out: the very first call already
  // returns false.
  QVERIFY(!zk.SSR_GetGeneralLogData(1, id, v, s, a, m, d, h, mi, sg, w));
  // The next session reads the whole log.
  conecta(zk, t);
  QVERIFY(zk.ReadGeneralLogData(1));
  int leidos = 0;
  while (zk.SSR_GetGeneralLogData(1, id, v, s, a, m, d, h, mi, sg, w)) ++leidos;
  QCOMPARE(leidos, 12000);
}

// Covers the operation log, whose records name the administrator by slot, and then the clearing of
// both logs, first refused and then accepted.
void TstCzkem::operacionesYBorrado() {
  EstadoTerminal e = EstadoTerminal::nuevo(Generacion::TFT);
  Usuario admin;
  // Slot 3 and ID 777 are chosen apart so that a missing translation from one to the other would
  // show as 3. The second operation has slot 0, meaning no administrator, and must stay 0.
  admin.uid = 3;
  admin.id = "777";
  admin.privilegio = privilegioByte(3, true);
  e.ponUsuario(admin);
  const QDateTime cuando(QDate(2025, 5, 6), QTime(7, 8, 9));
  e.operaciones.push_back(Operacion{3, 21, empacaHora(cuando), 11, 22, 33, 44});
  e.operaciones.push_back(Operacion{0, 0, empacaHora(cuando.addSecs(60)), 0, 0, 0, 0});
  e.generaUsuarios(2, 10);
  e.generaChecadas(1, 2);
  TerminalEmulada t(18, e);
  QVERIFY2(t.ok(), qPrintable(t.error()));

  CZKEM zk;
  conecta(zk, t);
  QVERIFY(zk.ReadSuperLogData(1));
  int tm, adminId, p4, p1, p2, op, p3, a, m, d, h, mi, s;
  // The call returns its parameters out of order, with the fourth before the first three and the
  // operation before the third. The values 11, 22, 33 and 44 are all different so that a mix-up
  // shows.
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
  // Guards the checks that follow: with an empty log, "unchanged after the refusal" would hold
  // without proving anything.
  QVERIFY(registros > 0);
  t.emu.rechazaComando(cmd::CLEAR_ATTLOG);
  QVERIFY(!zk.ClearGLog(1));
  QCOMPARE(error(zk), int(CZKEM::ErrRechazado));
  QCOMPARE(t.emu.estado().asistencia.size(), registros);
  t.emu.aceptaComando(cmd::CLEAR_ATTLOG);

  QVERIFY(zk.ClearGLog(1));
  QVERIFY(zk.ClearSLog(1));
  QVERIFY(t.emu.estado().asistencia.empty());
  // After the clear the reads give false with code 0, as on a unit that never held records, and
  // the counter in the status block falls to 0 too.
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

// Writes users in one session and checks them twice, in the emulator's state and by reading back
// in a second session. The lambdas hide that colour units take a text ID and the others a number,
// so the steps are the same for both.
void TstCzkem::usuarios() {
  QFETCH(int, n);
  QFETCH(Generacion, generacion);
  const bool tft = generacion == Generacion::TFT;
  EstadoTerminal e = EstadoTerminal::nuevo(generacion);
  // These users are there before the test connects. The first has a group and a card that the
  // write calls do not mention, so they show whether a change preserves what it was not given.
  e.generaUsuarios(3, 100);  // 100, 101, 102
  e.usuarios[0].grupo = 4;
  e.usuarios[0].tarjeta = 5555;
  TerminalEmulada t(n, e);
  QVERIFY2(t.ok(), qPrintable(t.error()));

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
  // The card number set before this call goes with this one write. The next user, Ana, must end up
  // with card 0, and user 100 must keep 5555.
  QVERIFY(escribe(7, QStringLiteral("José Núñez"), QStringLiteral("1234"), 3, true));
  QVERIFY(escribe(8, QStringLiteral("Ana"), QString(), 0, false));
  // Changing an existing user keeps its card and group.
  QVERIFY(escribe(100, QStringLiteral("Cambiado"), QStringLiteral("9"), 1, true));
  // Invalid IDs never reach the unit.
  QVERIFY(tft ? !zk.SSR_SetUserInfo(1, QString(), QStringLiteral("x"), QString(), 0, true)
              : !zk.SetUserInfo(1, 0, QStringLiteral("x"), QString(), 0, true));
  // The code checked is that of the refused user write. The card call after it has text that is no
  // number and must also return false.
  QCOMPARE(error(zk), int(CZKEM::ErrParametro));
  QVERIFY(!zk.SetStrCardNumber(QStringLiteral("12ab")));
  zk.Disconnect();

  const EstadoTerminal estado = t.emu.estado();
  const Usuario* jose = estado.usuarioPorId(QStringLiteral("7"));
  QVERIFY(jose);
  QCOMPARE(jose->tarjeta, uint64_t(12345678));
  // Level 3 on the caller's side is kept by the unit as the byte 14, and comes back as 3 when read
  // further down.
  QCOMPARE(jose->privilegio, uint8_t(14));
  // The name is stored in Latin-1, one byte per letter, so accents take no extra room. Its 10
  // letters fit in the 23 of a colour unit, while a black-and-white one keeps 8: "José Núñ".
  QCOMPARE(jose->nombre, QString(tft ? "José Núñez" : "José Núñez").toLatin1().left(tft ? 23 : 8));
  const Usuario* ana = estado.usuarioPorId(QStringLiteral("8"));
  // A new user must get a slot of its own; sharing one would overwrite the other user's record.
  QVERIFY(ana && ana->tarjeta == 0 && ana->uid != jose->uid);
  const Usuario* cambiado = estado.usuarioPorId(QStringLiteral("100"));
  QVERIFY(cambiado);
  QCOMPARE(cambiado->nombre, QByteArray("Cambiado"));
  QCOMPARE(cambiado->grupo, uint8_t(4));
  QCOMPARE(cambiado->tarjeta, uint64_t(5555));
  // Changing a user must not move it to another slot, since templates and links on the unit refer
  // to the slot and not to the ID.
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
  // The card is not an output of the user call: it is asked for separately and belongs to the user
  // read last. After reading Ana, it must be empty instead of still showing the earlier number.
  QVERIFY(zk.GetStrCardNumber(tarjeta));
  QCOMPARE(tarjeta, QStringLiteral("12345678"));
  QVERIFY(lee(8, nombre, pwd, priv, hab));
  QCOMPARE(priv, 0);
  QVERIFY(!hab);
  QVERIFY(zk.GetStrCardNumber(tarjeta));
  QVERIFY(tarjeta.isEmpty());
  QVERIFY(!lee(9, nombre, pwd, priv, hab));
  // A user that does not exist gives false with code 0, not a communication error, and the session
  // goes on.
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
  // Sorted as text, which puts "100" before "7"; the expected list follows that order. Sorting
  // also keeps the test free of the order in which the unit lists its users.
  ids.sort();
  QCOMPARE(ids, QStringList({"100", "101", "102", "7", "8"}));

  // Deleting.
  QVERIFY(borra(7));
  // The second deletion finds nothing, so it returns false with code 0. Five users less one leaves
  // the four counted at the end.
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

// Events arrive without being asked for and share the socket with the answers. The test mixes both
// and checks that neither is lost or taken for the other.
void TstCzkem::eventos() {
  QFETCH(int, n);
  QFETCH(Generacion, generacion);
  EstadoTerminal e = EstadoTerminal::nuevo(generacion);
  e.generaUsuarios(3, 40);
  TerminalEmulada t(n, e);
  QVERIFY2(t.ok(), qPrintable(t.error()));
  CZKEM zk;
  conecta(zk, t);
  // The spies are attached before the events are registered, so a signal raised as soon as
  // registration succeeds is also counted.
  QSignalSpy verifica(&zk, &CZKEM::OnVerify);
  QSignalSpy checada(&zk, &CZKEM::OnAttTransactionEx);
  QVERIFY(zk.RegEvent(1, 65535));
  const QDateTime cuando(QDate(2026, 3, 4), QTime(5, 6, 7));
  t.emu.emiteChecada(QStringLiteral("41"), 1, 2, cuando, 9);
  t.emu.emiteChecada(QStringLiteral("42"), 2, 1, cuando.addSecs(1), 0);
  // A command answered while events arrive.
  QString serial;
  // This request has to pick its own answer out of the stream while the two check-ins are
  // arriving, and the events met on the way must still be delivered afterwards.
  QVERIFY(zk.GetSerialNumber(1, serial));
  t.emu.emiteNoIdentificado();
  // Three verifications against two check-ins: the unidentified attempt raises OnVerify with -1
  // and adds no attendance record. The retrying form runs the event loop, which the socket needs
  // to be read between calls.
  QTRY_COMPARE(verifica.size(), 3);
  QTRY_COMPARE(checada.size(), 2);
  QCOMPARE(verifica.at(0).at(0).toInt(), 41);
  QCOMPARE(verifica.at(1).at(0).toInt(), 42);
  QCOMPARE(verifica.at(2).at(0).toInt(), -1);
  const QList<QVariant> a = checada.at(0);
  QCOMPARE(a.at(0).toString(), QStringLiteral("41"));
  QCOMPARE(a.at(1).toInt(), 0);
  // The numbers 1 and 2 given to emiteChecada come back in the other order, 2 in argument 2 and 1
  // in argument 3. Being different, they reveal a swap.
  QCOMPARE(a.at(2).toInt(), 2);
  QCOMPARE(a.at(3).toInt(), 1);
  QCOMPARE(QDateTime(QDate(a.at(4).toInt(), a.at(5).toInt(), a.at(6).toInt()),
                     QTime(a.at(7).toInt(), a.at(8).toInt(), a.at(9).toInt())),
           cuando);
  QCOMPARE(checada.at(1).at(0).toString(), QStringLiteral("42"));
  // Every event acknowledged: nothing is left waiting on the unit.
  QTRY_COMPARE(t.emu.eventosPendientes(), 0);
  // Five is three verifications plus two check-ins, each acknowledged on its own. The comparison
  // is "at least" because an event sent again is acknowledged again.
  QTRY_VERIFY(t.emu.acusesEventos() >= 5);

  QVERIFY(zk.StartIdentify());
  QVERIFY(zk.CancelOperation());
  QCOMPARE(t.emu.cuenta(cmd::STARTVERIFY), 1);
  QCOMPARE(t.emu.cuenta(cmd::CANCELCAPTURE), 1);
}

// Checks what SesionTerminal's destructor puts right when the caller leaves through an exception,
// and which closing steps can be chosen. The counts of commands seen by the emulator add up over
// the sessions of the test.
void TstCzkem::sesionReactivaTrasError() {
  EstadoTerminal e = EstadoTerminal::nuevo(Generacion::TFT);
  e.ponClave(55);
  e.generaUsuarios(2);
  e.generaChecadas(1, 1);
  TerminalEmulada t(23, e);
  QVERIFY2(t.ok(), qPrintable(t.error()));
  CZKEM propio;
  try {
    // The session works on a CZKEM that belongs to the caller. That object outlives it, which
    // allows the check after the catch that the borrowed connection was closed as well.
    SesionTerminal s(&propio);
    QCOMPARE(s.Conecta(t.ip, SesionTerminal::ClaveDeTexto(QStringLiteral(" 55 "))),
             SesionTerminal::Resultado::Conectada);
    QVERIFY(s.Deshabilita());
    QVERIFY(t.emu.deshabilitado());
    t.emu.rechazaComando(cmd::PREPARE_BUFFER);
    QVERIFY(!s->ReadGeneralLogData(1));
    // The unit holds records: a refused read is a failure, not an empty log.
    QCOMPARE(error(s.zk()), int(CZKEM::ErrRechazado));
    // Thrown while the unit is disabled, so the cleanup runs from stack unwinding with no call to
    // Cierra. A unit left disabled would refuse its users until someone noticed.
    throw std::runtime_error("fallo del llamador");
  } catch (const std::runtime_error&) {
  }
  QVERIFY(!t.emu.deshabilitado());
  QCOMPARE(t.emu.cuenta(cmd::REFRESHDATA), 1);
  QCOMPARE(t.emu.cuenta(cmd::EXIT), 1);
  QTRY_COMPARE(t.emu.sesiones(), 0);
  QVERIFY(!propio.Conectado());

  // Text that is no whole number gives 0, the value for no key. Blanks around the number are
  // accepted, as with " 55 " above, and a sign is kept.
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
  // Still 1, from the first session, because refreshing was turned off for the second.
  // ENABLEDEVICE reaches 2, one for each closed session, though this one never disabled the unit.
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
  TerminalEmulada t(24, e);
  QVERIFY2(t.ok(), qPrintable(t.error()));
  // Done before connecting, so the attempt over TCP finds nobody and the client has to turn to UDP
  // by itself; Connect_Net is called just as for any other unit.
  t.emu.cierraTcp();
  CZKEM zk;
  zk.EstableceTiempos(1500, 3000, 5000);
  zk.SetCommPassword(1);
  QVERIFY(!zk.Connect_Net(t.ip, 4370));
  // ErrClave also proves that UDP was reached: a unit not found on either protocol would give
  // ErrSinConexion. The failed attempt must leave the object ready to connect again with the right
  // key.
  QCOMPARE(error(zk), int(CZKEM::ErrClave));
  conecta(zk, t, 8080);
  QVERIFY(zk.ReadGeneralLogData(1));
  QString id;
  int v, s, a, m, d, h, mi, sg, w;
  int leidos = 0;
  while (zk.SSR_GetGeneralLogData(1, id, v, s, a, m, d, h, mi, sg, w)) ++leidos;
  // 50 users by 2 days by 10 records. Datagrams have no stream order to lean on, so the exact
  // count shows that no piece was lost or taken twice.
  QCOMPARE(leidos, 1000);
  QVERIFY(zk.SSR_SetUserInfo(1, QStringLiteral("900"), QStringLiteral("Por UDP"), QString(), 0, true));
  QSignalSpy verifica(&zk, &CZKEM::OnVerify);
  QVERIFY(zk.RegEvent(1, 65535));
  // User 900 was created a moment ago in this same session. The event has to come in over the one
  // UDP socket that also carried the requests.
  t.emu.emiteChecada(QStringLiteral("900"));
  QTRY_COMPARE(verifica.size(), 1);
  QCOMPARE(verifica.at(0).at(0).toInt(), 900);
  zk.Disconnect();
  QVERIFY(t.emu.estado().usuarioPorId(QStringLiteral("900")));
  QTRY_COMPARE(t.emu.sesiones(), 0);
}

// ---- templates, faces, enrolment -----------------------------------------------------------

namespace {

// Turns raw template bytes into the text form the calls take and give, so the tests can compare
// strings.
QString texto(const QByteArray& raw) { return textoBiometrico(raw); }

// A terminal with a chosen fingerprint algorithm and `usuarios` consecutive users starting at
// `primerId`. The algorithm option decides which templates the emulator takes, so it has to match
// the ones a test writes.
EstadoTerminal unidad(Generacion g, int algoritmo, int usuarios, int primerId) {
  EstadoTerminal e = EstadoTerminal::nuevo(g);
  e.opciones["~ZKFPVersion"] = QByteArray::number(algoritmo);
  e.generaUsuarios(usuarios, primerId);
  return e;
}

}  // namespace

void TstCzkem::plantillas_data() {
  QTest::addColumn<int>("n");
  QTest::addColumn<Generacion>("generacion");
  QTest::addColumn<int>("algoritmo");
  QTest::addColumn<bool>("udp");
  // The numbers go up by two because each row starts a second unit at n + 1, the one the template
  // is copied to.
  QTest::newRow("TFT, 10") << 100 << Generacion::TFT << 10 << false;
  QTest::newRow("TFT, 9") << 102 << Generacion::TFT << 9 << false;
  QTest::newRow("BW, 10") << 104 << Generacion::BW << 10 << false;
  QTest::newRow("BW, 9") << 106 << Generacion::BW << 9 << false;
  QTest::newRow("TFT, 10, UDP") << 108 << Generacion::TFT << 10 << true;
}

// Each machine kind and algorithm with the calls the enrollment programs use for it.
void TstCzkem::plantillas() {
  QFETCH(int, n);
  QFETCH(Generacion, generacion);
  QFETCH(int, algoritmo);
  QFETCH(bool, udp);
  const bool tft = generacion == Generacion::TFT;
  TerminalEmulada t(n, unidad(generacion, algoritmo, 3, 70));  // users 70, 71, 72
  QVERIFY2(t.ok(), qPrintable(t.error()));
  if (udp) t->cierraTcp();
  CZKEM zk;
  zk.EstableceTiempos(1500, 3000, 3000);
  // The lambdas take the CZKEM as an argument so that the same code serves the source and the
  // destination unit. A black-and-white unit with algorithm 9 goes through the older calls with a
  // numeric ID; colour units and algorithm 10 have calls with a text ID.
  auto escribe = [&](CZKEM& z, int id, int dedo, const QString& tmp) {
    if (tft || algoritmo == 10) return z.SetUserTmpExStr(1, QString::number(id), dedo, 1, tmp);
    return z.SetUserTmpStr(1, id, dedo, tmp);
  };
  auto lee = [&](CZKEM& z, int id, int dedo, QString& tmp, int& largo) {
    int flag = 0;
    if (algoritmo == 10) return z.GetUserTmpExStr(1, QString::number(id), dedo, flag, tmp, largo);
    return tft ? z.SSR_GetUserTmpStr(1, QString::number(id), dedo, tmp, largo)
               : z.GetUserTmpStr(1, id, dedo, tmp, largo);
  };
  auto borra = [&](int id, int dedo) {
    return tft ? zk.SSR_DelUserTmpExt(1, QString::number(id), dedo) : zk.DelUserTmp(1, id, dedo);
  };
  const QByteArray a = plantillaSintetica(algoritmo, 1), b = plantillaSintetica(algoritmo, 2),
                   c = plantillaSintetica(algoritmo, 3);
  conecta(zk, t);
  QVERIFY(escribe(zk, 70, 0, texto(a)));
  QVERIFY(escribe(zk, 70, 9, texto(b)));
  // Colour units below firmware 6.6 take them by user ID.
  QVERIFY(tft ? zk.SSR_SetUserTmpStr(1, QStringLiteral("71"), 3, texto(c)) : escribe(zk, 71, 3, texto(c)));
  const EstadoTerminal e = t.emu.estado();
  QCOMPARE(e.plantilla(e.usuarioPorId("70")->uid, 0)->datos, a);
  QCOMPARE(e.plantilla(e.usuarioPorId("71")->uid, 3)->datos, c);
  // Three templates so far: fingers 0 and 9 of user 70 and finger 3 of user 71.
  QCOMPARE(e.contadores().v[contador::HUELLAS], 3u);

  // Read back on a new session: the same text and the raw length.
  zk.Disconnect();
  conecta(zk, t);
  QString tmp;
  int largo = 0;
  QVERIFY(lee(zk, 70, 9, tmp, largo));
  QCOMPARE(tmp, texto(b));
  // `largo` counts the raw bytes of the template, not the characters of the text, which is longer.
  QCOMPARE(largo, int(b.size()));
  QVERIFY(lee(zk, 71, 3, tmp, largo));
  QCOMPARE(tmp, texto(c));
  if (algoritmo == 10) {
    // A duress flag goes and comes back with the template.
    int flag = 0;
    // Stored on user 72, which no later step deletes, so this template is the single one left at
    // the end when the algorithm is 10.
    QVERIFY(zk.SetUserTmpExStr(1, QStringLiteral("72"), 5, kHuellaCoaccion, texto(a)));
    QVERIFY(zk.GetUserTmpExStr(1, QStringLiteral("72"), 5, flag, tmp, largo));
    QCOMPARE(flag, int(kHuellaCoaccion));
  }

  // Copied to a second unit of the same kind and read from it: byte for byte the same.
  TerminalEmulada otra(n + 1, unidad(generacion, algoritmo, 1, 70));
  QVERIFY2(otra.ok(), qPrintable(otra.error()));
  CZKEM destino;
  conecta(destino, otra);
  QVERIFY(lee(zk, 70, 0, tmp, largo));
  QVERIFY(escribe(destino, 70, 0, tmp));
  QString copia;
  QVERIFY(lee(destino, 70, 0, copia, largo));
  QCOMPARE(copia, texto(a));
  // The second unit has just one user, in slot 1, so user 70 may sit in another place there than
  // on the first unit. The copy must go by ID and land in the destination's own slot.
  QCOMPARE(otra.emu.estado().plantilla(1, 0)->datos, a);

  // Refused by the unit: a finger not deleted first, a template of the other algorithm.
  QVERIFY(!escribe(zk, 70, 0, texto(a)));
  QCOMPARE(error(zk), int(CZKEM::ErrRechazado));
  QVERIFY(!escribe(zk, 70, 1, texto(plantillaSintetica(algoritmo == 10 ? 9 : 10, 4))));
  QCOMPARE(error(zk), int(CZKEM::ErrRechazado));
  // Refused before the unit: malformed text, a finger out of range, an unknown user.
  const int escrituras = t.emu.cuenta(cmd::PREPARE_DATA) + t.emu.cuenta(cmd::USERTEMP_EX_WRQ) +
                         t.emu.cuenta(cmd::USERTEMP_WRQ) + t.emu.cuenta(cmd::SSRUSERTEMP_WRQ);
  QVERIFY(!escribe(zk, 70, 1, QStringLiteral("no es base64$")));
  QCOMPARE(error(zk), int(CZKEM::ErrParametro));
  QVERIFY(!escribe(zk, 70, 10, texto(a)));
  QCOMPARE(error(zk), int(CZKEM::ErrParametro));
  QVERIFY(!escribe(zk, 999, 1, texto(a)));
  QCOMPARE(error(zk), int(CZKEM::ErrSinDatos));
  QCOMPARE(t.emu.cuenta(cmd::PREPARE_DATA) + t.emu.cuenta(cmd::USERTEMP_EX_WRQ) + t.emu.cuenta(cmd::USERTEMP_WRQ) +
               t.emu.cuenta(cmd::SSRUSERTEMP_WRQ),
           escrituras);

  // Deleting a finger, then again: nothing left; reading it: no data, outputs untouched.
  QVERIFY(borra(70, 9));
  QVERIFY(!borra(70, 9));
  QCOMPARE(error(zk), int(CZKEM::ErrSinDatos));
  // The outputs are filled with a known value first, to show that a failed read leaves the
  // caller's string as it was.
  tmp = QStringLiteral("previo");
  QVERIFY(!lee(zk, 70, 9, tmp, largo));
  QCOMPARE(error(zk), int(CZKEM::ErrSinDatos));
  QCOMPARE(tmp, QStringLiteral("previo"));
  // Backup numbers: 0-9 one finger, 11 every finger, 12 the user.
  auto borraDatos = [&](int id, int backup) {
    return tft ? zk.SSR_DeleteEnrollData(1, QString::number(id), backup) : zk.DeleteEnrollData(1, id, 1, backup);
  };
  QVERIFY(borraDatos(70, 0));
  // User 71 has fingers 3 and 4 here. Backup 11 removes both in one call, so repeating it finds
  // nothing; a finger is then written again so that deleting the user with 12 also has a template
  // to take along.
  QVERIFY(escribe(zk, 71, 4, texto(b)));
  QVERIFY(borraDatos(71, 11));
  QVERIFY(!borraDatos(71, 11));
  QCOMPARE(error(zk), int(CZKEM::ErrSinDatos));
  QVERIFY(escribe(zk, 71, 4, texto(b)));
  QVERIFY(borraDatos(71, 12));
  const EstadoTerminal fin = t.emu.estado();
  QVERIFY(!fin.usuarioPorId("71"));
  // With algorithm 10 the duress template of user 72 remains. With algorithm 9 that step was
  // skipped, so the total is 0.
  QCOMPARE(fin.contadores().v[contador::HUELLAS], algoritmo == 10 ? 1u : 0u);  // user 72's
  QVERIFY(zk.Conectado());
}

// A connection lost while a template moves: a failure, and nothing half-done on either side.
void TstCzkem::plantillaCortada() {
  EstadoTerminal e = unidad(Generacion::TFT, 10, 2, 1);
  // Placed directly in the state, in slot 1 and finger 0, so that the first step is a read and
  // does not depend on a write having worked.
  e.ponPlantilla(1, 0, {kHuellaNormal, plantillaSintetica(10, 9)});
  TerminalEmulada t(110, e);
  QVERIFY2(t.ok(), qPrintable(t.error()));
  CZKEM zk;
  zk.EstableceTiempos(1500, 2000, 2000);
  conecta(zk, t);
  // 200 bytes are enough for the transfer to begin and too few for the template to arrive whole.
  // The cut does not affect the next session, so it is armed anew before the write.
  t.emu.cortaTransferencia(200);
  QString tmp = QStringLiteral("previo");
  int flag = -1, largo = -1;
  QVERIFY(!zk.GetUserTmpExStr(1, QStringLiteral("1"), 0, flag, tmp, largo));
  QCOMPARE(error(zk), int(CZKEM::ErrComunicacion));
  // Text and length must both keep their earlier values; a partial template given to the caller
  // could be saved as if it were good.
  QCOMPARE(tmp, QStringLiteral("previo"));
  QCOMPARE(largo, -1);
  QVERIFY(!zk.Conectado());

  conecta(zk, t);
  t.emu.cortaTransferencia(300);
  QVERIFY(!zk.SetUserTmpExStr(1, QStringLiteral("2"), 1, 1, texto(plantillaSintetica(10, 5))));
  QCOMPARE(error(zk), int(CZKEM::ErrComunicacion));
  // The emulator must not hold the piece it received before the break. This is also what lets the
  // same finger be written again below, as a stored one would be refused.
  QVERIFY(!t.emu.estado().plantilla(2, 1));
  conecta(zk, t);
  QVERIFY(zk.SetUserTmpExStr(1, QStringLiteral("2"), 1, 1, texto(plantillaSintetica(10, 5))));
  QVERIFY(zk.GetUserTmpExStr(1, QStringLiteral("1"), 0, flag, tmp, largo));
  QCOMPARE(tmp, texto(plantillaSintetica(10, 9)));
}

// A face is a set of records written as one text. The test builds two, stores them, copies the set
// to a second user and then tries the ways it can be missing or refused.
void TstCzkem::rostros() {
  EstadoTerminal e = unidad(Generacion::TFT, 10, 2, 80);
  e.rostros = true;
  e.capRostros = 100;
  TerminalEmulada t(111, e);
  QVERIFY2(t.ok(), qPrintable(t.error()));
  CZKEM zk;
  conecta(zk, t);
  int valor = -1;
  QVERIFY(zk.GetDeviceStatus(1, 22, valor));
  QCOMPARE(valor, 100);
  QByteArray juego;
  // Both records carry slot 0, since the caller does not know the real one. Filling them with 'a'
  // and 'b' shows on reading whether their order and contents were kept.
  anexaRostro(juego, Rostro{0, 0, 1, 0, 0, QByteArray(kDatosRostro, 'a')});
  anexaRostro(juego, Rostro{0, 1, 1, 0, 0, QByteArray(kDatosRostro, 'b')});
  const QString escrito = textoBiometrico(juego);
  QVERIFY(zk.SetUserFaceStr(1, QStringLiteral("80"), 50, escrito, int(escrito.size())));
  QString leido;
  int largo = 0;
  QVERIFY(zk.GetUserFaceStr(1, QStringLiteral("80"), 50, leido, largo));
  // For faces the length is that of the text, unlike the fingerprint calls, where it is the length
  // of the raw template.
  QCOMPARE(largo, int(leido.size()));
  QByteArray raw;
  QVERIFY(biometricoDeTexto(leido, raw));
  QVector<Rostro> rs;
  QVERIFY(decodificaRostros(raw, rs));
  QCOMPARE(rs.size(), 2);
  QCOMPARE(rs[1].indice, uint8_t(1));
  QCOMPARE(rs[1].datos, QByteArray(kDatosRostro, 'b'));
  // The 0 written has been replaced by the user's slot. For that reason the test compares decoded
  // records: the text read is not the text written.
  QCOMPARE(rs[0].uid, t.emu.estado().usuarioPorId("80")->uid);  // the unit's own slot
  // The face read from one user written to another and read back.
  QVERIFY(zk.SetUserFaceStr(1, QStringLiteral("81"), 50, leido, largo));
  QString otro;
  QVERIFY(zk.GetUserFaceStr(1, QStringLiteral("81"), 50, otro, largo));
  QVERIFY(biometricoDeTexto(otro, raw));
  QVERIFY(decodificaRostros(raw, rs));
  QCOMPARE(rs[0].datos, QByteArray(kDatosRostro, 'a'));
  // Two users with two records each count as 2 and not 4: the counter is of enrolled faces, not of
  // records.
  QCOMPARE(t.emu.estado().contadores().v[contador::ROSTROS], 2u);

  QVERIFY(zk.DelUserFace(1, QStringLiteral("80"), 50));
  QVERIFY(!zk.DelUserFace(1, QStringLiteral("80"), 50));
  QCOMPARE(error(zk), int(CZKEM::ErrSinDatos));
  QVERIFY(!zk.GetUserFaceStr(1, QStringLiteral("80"), 50, leido, largo));
  QCOMPARE(error(zk), int(CZKEM::ErrSinDatos));
  // Text that is no set of face records never reaches the unit.
  QVERIFY(!zk.SetUserFaceStr(1, QStringLiteral("80"), 50, textoBiometrico(juego.left(3000)), 10));
  QCOMPARE(error(zk), int(CZKEM::ErrParametro));
  // A unit without faces refuses them.
  TerminalEmulada sin(112, unidad(Generacion::TFT, 10, 1, 80));
  QVERIFY2(sin.ok(), qPrintable(sin.error()));
  CZKEM otroZk;
  conecta(otroZk, sin);
  // The same text was accepted by the first unit, so the refusal here can come only from the
  // unit's lack of face support.
  QVERIFY(!otroZk.SetUserFaceStr(1, QStringLiteral("80"), 50, escrito, int(escrito.size())));
  QCOMPARE(error(otroZk), int(CZKEM::ErrRechazado));
}

void TstCzkem::enrolamiento_data() {
  QTest::addColumn<int>("n");
  QTest::addColumn<Generacion>("generacion");
  QTest::newRow("TFT") << 113 << Generacion::TFT;
  QTest::newRow("BW") << 114 << Generacion::BW;
}

// Drives an enrolment from both ends: the client starts it, the emulator plays the finger on the
// sensor, and the signals report its progress.
void TstCzkem::enrolamiento() {
  QFETCH(int, n);
  QFETCH(Generacion, generacion);
  const bool tft = generacion == Generacion::TFT;
  TerminalEmulada t(n, unidad(generacion, 10, 1, 90));
  QVERIFY2(t.ok(), qPrintable(t.error()));
  CZKEM zk;
  conecta(zk, t);
  // Both kinds of signal write into one list, so the order between samples and result is checked
  // as well as their number.
  QStringList orden;
  QList<int> largos;
  connect(&zk, &CZKEM::OnFingerFeature, this, [&](int p) { orden << QStringLiteral("muestra %1").arg(p); });
  auto fin = [&](const QString& id, int dedo, int resultado, int largo) {
    orden << QStringLiteral("fin %1 %2 %3").arg(id).arg(dedo).arg(resultado);
    largos << largo;
  };
  // Colour units report the result with a text ID and the others with a number. Both signals lead
  // to the same lambda, and the count of 4 below shows that one result raises just one of them.
  connect(&zk, &CZKEM::OnEnrollFingerEx, this, fin);
  connect(&zk, &CZKEM::OnEnrollFinger, this,
          [&](int id, int dedo, int resultado, int largo) { fin(QString::number(id), dedo, resultado, largo); });
  QVERIFY(zk.RegEvent(1, 65535));
  auto inicia = [&](const QString& id, int dedo) {
    return tft ? zk.StartEnrollEx(id, dedo, 0) : zk.StartEnroll(id.toInt(), dedo);
  };

  // Three placements with their scores, then the result; events in that order.
  QVERIFY(inicia(QStringLiteral("90"), 4));
  QVERIFY(t.emu.enrolando());
  QVERIFY(t.emu.enrola({100, 50, 100}));
  QTRY_COMPARE(orden.size(), 4);
  QCOMPARE(orden, (QStringList{"muestra 100", "muestra 50", "muestra 100", "fin 90 4 0"}));
  QString tmp;
  int flag = 0, largo = 0;
  QVERIFY(zk.GetUserTmpExStr(1, QStringLiteral("90"), 4, flag, tmp, largo));
  // The length announced by the event must be that of the template then read from the unit.
  QCOMPARE(largo, largos.last());
  QVERIFY(largo > 0);

  // An enrolled finger is refused at the start; a failed enrolment reports its code.
  QVERIFY(!inicia(QStringLiteral("90"), 4));
  QCOMPARE(error(zk), int(CZKEM::ErrRechazado));
  orden.clear();
  QVERIFY(inicia(QStringLiteral("90"), 5));
  // One sample and then a failure code, which arrives as the 4 in "fin 90 5 4". The result signal
  // is raised for failures too, so a listener has to look at the code before reading the template.
  QVERIFY(t.emu.enrola({100}, enrol::MUESTRAS_MALAS));
  QTRY_COMPARE(orden.size(), 2);
  QCOMPARE(orden.last(), QStringLiteral("fin 90 5 4"));
  QVERIFY(!zk.GetUserTmpExStr(1, QStringLiteral("90"), 5, flag, tmp, largo));

  // A cancelled enrolment ends without a result.
  QVERIFY(inicia(QStringLiteral("90"), 6));
  QVERIFY(zk.CancelOperation());
  // The emulator returns false as no enrolment is under way any more, which shows that the cancel
  // reached the unit.
  QVERIFY(!t.emu.enrola({100}));

  if (tft) {
    // A colour unit enrols an unknown user, creating it.
    orden.clear();
    // User 95 is not among those the unit started with. The three samples and the result make four
    // signals, and afterwards both the user and its template can be read.
    QVERIFY(inicia(QStringLiteral("95"), 0));
    QVERIFY(t.emu.enrola({100, 100, 100}));
    QTRY_COMPARE(orden.size(), 4);
    QCOMPARE(orden.last(), QStringLiteral("fin 95 0 0"));
    QString nombre, pwd;
    int priv = 0;
    bool hab = false;
    QVERIFY(zk.SSR_GetUserInfo(1, QStringLiteral("95"), nombre, pwd, priv, hab));
    QVERIFY(zk.GetUserTmpExStr(1, QStringLiteral("95"), 0, flag, tmp, largo));
  } else {
    // A black-and-white unit needs the user first.
    QVERIFY(!inicia(QStringLiteral("95"), 0));
    QCOMPARE(error(zk), int(CZKEM::ErrSinDatos));
  }

  // A card held to the reader: the whole 32-bit number.
  QSignalSpy tarjetas(&zk, &CZKEM::OnHIDNum);
  // The number is above 2147483647, the largest signed 32-bit value. Passed through an int it
  // would turn into -1294967295.
  t.emu.emiteTarjeta(3000000001u);
  QTRY_COMPARE(tarjetas.size(), 1);
  QCOMPARE(tarjetas.at(0).at(0).value<quint32>(), 3000000001u);
}

// ---- access control and messages -------------------------------------------------------------

void TstCzkem::zonasYGrupos_data() {
  QTest::addColumn<int>("n");
  QTest::addColumn<Generacion>("generacion");
  QTest::newRow("TFT") << 115 << Generacion::TFT;
  QTest::newRow("BW") << 116 << Generacion::BW;
}

// Goes from the zones to the groups that use them and then to the users, in that order, because
// the unit refuses a group that names a zone it does not have.
void TstCzkem::zonasYGrupos() {
  QFETCH(int, n);
  QFETCH(Generacion, generacion);
  const bool tft = generacion == Generacion::TFT;
  TerminalEmulada t(n, unidad(generacion, 10, 2, 60));
  QVERIFY2(t.ok(), qPrintable(t.error()));
  CZKEM zk;
  conecta(zk, t);
  // A zone is seven blocks of eight digits, one for each day, with the start and end as hours and
  // minutes: 00:00 to 23:59. The second text has 08:00 to 17:00 on the five middle days, and on
  // the outer two a start, 23:57, later than the end, 23:56.
  const QString abierta = QString("00002359").repeated(7);
  const QString laboral = "23572356" + QString("08001700").repeated(5) + "23572356";
  QString zh;
  QVERIFY(zk.GetTZInfo(1, 1, zh));
  // A successful call sets the code to 1, so an earlier error does not linger.
  QCOMPARE(error(zk), 1);
  QCOMPARE(zh, abierta);
  QVERIFY(zk.SetTZInfo(1, 2, laboral));
  QVERIFY(zk.GetTZInfo(1, 2, zh));
  QCOMPARE(zh, laboral);
  QVERIFY(!zk.GetTZInfo(1, 3, zh));  // not defined
  QCOMPARE(error(zk), int(CZKEM::ErrSinDatos));
  const int zonas = t.emu.cuenta(cmd::TZ_WRQ);
  QVERIFY(!zk.SetTZInfo(1, 4, QStringLiteral("0800")));
  QCOMPARE(error(zk), int(CZKEM::ErrParametro));
  // Text of the wrong length is stopped in the client, so the count stays. Zone 51 is well formed
  // and is left for the unit to refuse, which gives a different code.
  QCOMPARE(t.emu.cuenta(cmd::TZ_WRQ), zonas);
  QVERIFY(!zk.SetTZInfo(1, 51, laboral));  // the unit holds 50
  QCOMPARE(error(zk), int(CZKEM::ErrRechazado));

  // Groups: the colour units' call with holiday flag and verify style, the text call on both.
  const int grupo = tft ? 7 : 3;
  if (tft) {
    QVERIFY(zk.SSR_SetGroupTZ(1, grupo, 2, 1, 0, 1, 9));
    int z1, z2, z3, festivos, estilo;
    QVERIFY(zk.SSR_GetGroupTZ(1, grupo, z1, z2, z3, festivos, estilo));
    QCOMPARE(QList<int>({z1, z2, z3, festivos, estilo}), QList<int>({2, 1, 0, 1, 9}));
  } else {
    QVERIFY(zk.SetGroupTZStr(1, grupo, QStringLiteral("2:1:0")));
  }
  QString lista;
  QVERIFY(zk.GetGroupTZStr(1, grupo, lista));
  QCOMPARE(lista, QStringLiteral("2:1:0"));
  QVERIFY(zk.GetGroupTZStr(1, 2, lista));
  // Group 2 was never written: it reads as 0:0:0 with success, unlike an undefined zone, which is
  // reported as having no data.
  QCOMPARE(lista, QStringLiteral("0:0:0"));
  QVERIFY(!zk.SetGroupTZStr(1, grupo, QStringLiteral("2:1")));
  QCOMPARE(error(zk), int(CZKEM::ErrParametro));
  QVERIFY(!zk.SetGroupTZStr(1, grupo, QStringLiteral("9:0:0")));  // no zone 9 on the unit
  QCOMPARE(error(zk), int(CZKEM::ErrRechazado));
  QVERIFY(!zk.SetGroupTZStr(1, tft ? 100 : 6, QStringLiteral("1:0:0")));  // beyond the unit's groups
  QCOMPARE(error(zk), int(CZKEM::ErrRechazado));

  // A user's group and own zones; a later write of the user record keeps both.
  QVERIFY(zk.SetUserGroup(1, 60, grupo));
  QVERIFY(zk.SetUserTZStr(1, 61, QStringLiteral("2:0:1")));
  for (int id : {60, 61})
    QVERIFY(tft ? zk.SSR_SetUserInfo(1, QString::number(id), QStringLiteral("Otro"), QString(), 0, true)
                : zk.SetUserInfo(1, id, QStringLiteral("Otro"), QString(), 0, true));
  EstadoTerminal e = t.emu.estado();
  QCOMPARE(int(e.usuarioPorId("60")->grupo), grupo);
  const Usuario* u = e.usuarioPorId("61");
  // A BW unit keeps the list of zones, without their places.
  QCOMPARE(QList<int>({u->tz1, u->tz2, u->tz3}), tft ? QList<int>({2, 0, 1}) : QList<int>({2, 1, 0}));
  QCOMPARE(u->nombre, QByteArray("Otro"));
  // The field `zonas` is 1 while the user has zones of its own and goes back to 0 after 0:0:0 is
  // written; the zone numbers alone would not say which set applies.
  if (tft) QCOMPARE(u->zonas, uint16_t(1));
  // 0:0:0 hands the user back to the group's zones.
  QVERIFY(zk.SetUserTZStr(1, 61, QStringLiteral("0:0:0")));
  if (tft) QCOMPARE(t.emu.estado().usuarioPorId("61")->zonas, uint16_t(0));
  QVERIFY(!zk.SetUserTZStr(1, 999, QStringLiteral("1:0:0")));
  QCOMPARE(error(zk), int(CZKEM::ErrSinDatos));

  // Without access control the unit refuses the writes.
  t.emu.modifica([](EstadoTerminal& s) { s.opciones["~LockFunOn"] = "0"; });
  int ac = -1;
  QVERIFY(zk.GetACFun(ac));
  QCOMPARE(ac, 0);
  // The same kind of write succeeded earlier, so the refusal is due to the option. It shows that
  // the client passes the unit's answer on as it is.
  QVERIFY(!zk.SetTZInfo(1, 2, abierta));
  QCOMPARE(error(zk), int(CZKEM::ErrRechazado));
}

void TstCzkem::mensajes_data() {
  QTest::addColumn<int>("n");
  QTest::addColumn<Generacion>("generacion");
  QTest::addColumn<int>("tamano");  // the record size the unit takes
  QTest::newRow("TFT") << 117 << Generacion::TFT << kSmsTFT;
  QTest::newRow("BW") << 118 << Generacion::BW << kSmsBW;
  // A colour unit that takes the shorter record. The client cannot choose the size from the kind
  // of unit alone; the message must still be stored, with its text cut to the smaller room.
  QTest::newRow("TFT taking short records") << 119 << Generacion::TFT << kSmsBW;
}

void TstCzkem::mensajes() {
  QFETCH(int, n);
  QFETCH(Generacion, generacion);
  QFETCH(int, tamano);
  const bool tft = generacion == Generacion::TFT;
  EstadoTerminal e = unidad(generacion, 10, 2, 50);
  e.tamanoSms = tamano;
  TerminalEmulada t(n, e);
  QVERIFY2(t.ok(), qPrintable(t.error()));
  CZKEM zk;
  conecta(zk, t);
  // 73 characters with an accent among them, so the test sees both the Latin-1 conversion and,
  // where the record is too short, the cut.
  const QString texto = QStringLiteral("Junta de seguridad en el almacén ") + QString(40, QLatin1Char('x'));
  // The unit starts without messages. The call may say that there was nothing to delete, but not
  // fail for another reason; programs delete first and write afterwards.
  QVERIFY(zk.DeleteSMS(1, 12) || error(zk) == CZKEM::ErrSinDatos);
  QVERIFY(zk.SetSMS(1, 12, kSmsPersonal, 90, QStringLiteral("2026-05-01 08:30:00"), texto));
  QVERIFY(zk.SetSMS(1, 13, kSmsPublico, 0, QStringLiteral("2026-05-01 08:30:00"), QStringLiteral("Aviso")));
  QVERIFY(tft ? zk.SSR_SetUserSMS(1, QStringLiteral("50"), 12) : zk.SetUserSMS(1, 50, 12));
  QVERIFY(tft ? zk.SSR_SetUserSMS(1, QStringLiteral("51"), 12) : zk.SetUserSMS(1, 51, 12));
  EstadoTerminal s = t.emu.estado();
  QCOMPARE(s.mensajes.size(), size_t(2));
  const Sms& m = s.mensajes.at(12);
  QCOMPARE(m.etiqueta, kSmsPersonal);
  QCOMPARE(m.minutos, uint16_t(90));
  QCOMPARE(desempacaHora(m.inicio), (HoraZk{2026, 5, 1, 8, 30, 0}));
  // A record spends 12 bytes before the text, so the room for the text is the record size less 12.
  // What does not fit is dropped and the write still succeeds.
  QCOMPARE(m.texto, texto.toLatin1().left(tamano - 12));  // the unit's room
  const uint16_t uid50 = s.usuarioPorId("50")->uid, uid51 = s.usuarioPorId("51")->uid;
  // Links pair a slot with a message number. Two users share message 12, so that removing one link
  // below can be shown to leave the other.
  QVERIFY(s.enlacesSms.count({uid50, 12}) && s.enlacesSms.count({uid51, 12}));

  // A message replaced: deleted, then written again.
  QVERIFY(zk.DeleteSMS(1, 13));
  QVERIFY(!zk.DeleteSMS(1, 13));
  QCOMPARE(error(zk), int(CZKEM::ErrSinDatos));
  QVERIFY(zk.SetSMS(1, 13, kSmsPublico, 30, QStringLiteral("2026-05-02 09:00:00"), QStringLiteral("Otro")));
  QCOMPARE(t.emu.estado().mensajes.at(13).texto, QByteArray("Otro"));
  // Links removed; a user the unit lacks.
  QVERIFY(tft ? zk.SSR_DeleteUserSMS(1, QStringLiteral("50"), 12) : zk.DeleteUserSMS(1, 50, 12));
  QVERIFY(!t.emu.estado().enlacesSms.count({uid50, 12}));
  QVERIFY(t.emu.estado().enlacesSms.count({uid51, 12}));
  QVERIFY(!zk.SSR_SetUserSMS(1, QStringLiteral("999"), 12));
  QCOMPARE(error(zk), int(CZKEM::ErrSinDatos));
  // Bad input never reaches the unit.
  const int escritos = t.emu.cuenta(cmd::SMS_WRQ);
  QVERIFY(!zk.SetSMS(1, 14, kSmsPublico, 0, QStringLiteral("2026-13-01 08:00:00"), texto));
  QVERIFY(!zk.SetSMS(1, 14, kSmsPublico, 70000, QStringLiteral("2026-05-01 08:00:00"), texto));
  QVERIFY(!zk.SetSMS(1, 14, 5, 0, QStringLiteral("2026-05-01 08:00:00"), texto));
  QVERIFY(!zk.SetSMS(1, 0, kSmsPublico, 0, QStringLiteral("2026-05-01 08:00:00"), texto));
  QCOMPARE(error(zk), int(CZKEM::ErrParametro));
  QCOMPARE(t.emu.cuenta(cmd::SMS_WRQ), escritos);
}

// ---- units that send too much, too slowly, or garbage ---------------------------------------------

void TstCzkem::terminalHostil_data() {
  QTest::addColumn<int>("n");
  QTest::addColumn<QString>("modo");
  QTest::addColumn<int>("codigo");
  // Two kinds of end are expected: ErrFormato when what the unit sends or announces goes beyond
  // what a table may be, and ErrComunicacion when it is merely too slow.
  QTest::newRow("declared table of 2 GiB") << 120 << "declarada" << int(CZKEM::ErrFormato);
  QTest::newRow("declared 2 GiB, direct read") << 121 << "declarada directa" << int(CZKEM::ErrFormato);
  QTest::newRow("endless data frames") << 122 << "sin fin" << int(CZKEM::ErrFormato);
  QTest::newRow("a byte at a time") << 123 << "goteo" << int(CZKEM::ErrComunicacion);
}

// The client must give up by its own limits whatever the unit does, report why, hand out no
// records, and be able to read the same unit once it behaves.
void TstCzkem::terminalHostil() {
  QFETCH(int, n);
  QFETCH(QString, modo);
  QFETCH(int, codigo);
  EstadoTerminal e = EstadoTerminal::nuevo(Generacion::TFT);
  e.generaUsuarios(20);
  e.generaChecadas(5, 1);  // 100 records, 4004 bytes
  TerminalEmulada t(n, e);
  QVERIFY2(t.ok(), qPrintable(t.error()));
  // The cast is needed: 2 << 30 is 2147483648, one more than an int can hold. As a size it is far
  // beyond the 4004 bytes the log really takes.
  if (modo.startsWith(QLatin1String("declarada"))) t.emu.ponTablaDeclarada(qint64(2) << 30);
  if (modo == "declarada directa") t.emu.ponSinBuffer(true);
  if (modo == "sin fin") t.emu.ponDatosSinFin(true);
  // One byte each 50 ms keeps the line from ever being silent for the 1000 ms allowed, so a limit
  // on silence alone would not end the read. It takes a deadline for the transfer as a whole.
  if (modo == "goteo") t.emu.ponGoteo(50);
  CZKEM zk;
  zk.EstableceTiempos(1000, 1000, 1000, 1500);
  conecta(zk, t);
  QElapsedTimer reloj;
  reloj.start();
  QVERIFY(!zk.ReadGeneralLogData(1));
  QCOMPARE(error(zk), codigo);
  // Ended by the bounds, not by the unit: a drip of 4004 bytes would take 200 s.
  QVERIFY2(reloj.elapsed() < 10000, qPrintable(QString::number(reloj.elapsed())));
  QString id;
  int v, s, a, m, d, h, mi, sg, w;
  QVERIFY(!zk.SSR_GetGeneralLogData(1, id, v, s, a, m, d, h, mi, sg, w));
  // The same unit, behaving again, is read whole.
  t.emu.ponTablaDeclarada(-1);
  t.emu.ponDatosSinFin(false);
  t.emu.ponGoteo(0);
  // The slow unit has lost its connection, while after a format error the link may still be open;
  // the test accepts either and reconnects just when needed.
  if (!zk.Conectado()) conecta(zk, t);
  QVERIFY(zk.ReadGeneralLogData(1));
  int leidos = 0;
  while (zk.SSR_GetGeneralLogData(1, id, v, s, a, m, d, h, mi, sg, w)) ++leidos;
  QCOMPARE(leidos, 100);
}

namespace {

// Guards the pointer below and the list it points to, since Qt may call a message handler from
// whichever thread is logging.
QMutex lineasTraza;
// Where the handler puts its lines; null means that nothing is being captured. The list belongs to
// the test that sets the pointer.
QStringList* destinoTraza = nullptr;

// Keeps only messages whose category starts with "tornix.zk", so other output from Qt or the tests
// cannot satisfy or spoil the searches. It takes the lock before looking at the pointer, because
// the test may be clearing it at that moment.
void capturaTraza(QtMsgType, const QMessageLogContext& contexto, const QString& mensaje) {
  QMutexLocker l(&lineasTraza);
  if (destinoTraza && QByteArray(contexto.category).startsWith("tornix.zk")) *destinoTraza << mensaje;
}

}  // namespace

// The wire log: off by default; on, both sides' packets, never a key, a password or a template.
void TstCzkem::trazaDeLaRed() {
  // Checked before the filter rules are touched, as they would hide the default.
  QVERIFY(!lcZkTrama().isDebugEnabled());
  QVERIFY(!lcZk().isInfoEnabled());
  EstadoTerminal e = unidad(Generacion::TFT, 10, 1, 1);
  e.ponClave(424242);
  TerminalEmulada t(124, e);
  QVERIFY2(t.ok(), qPrintable(t.error()));
  const QByteArray plantilla = plantillaSintetica(10, 77);
  QStringList lineas;
  {
    QMutexLocker l(&lineasTraza);
    // Set before the handler is installed and the categories are turned on, so the first packets
    // of the connection, the ones with the key, are already captured.
    destinoTraza = &lineas;
  }
  QLoggingCategory::setFilterRules(QStringLiteral("tornix.zk*=true"));
  const QtMessageHandler previo = qInstallMessageHandler(capturaTraza);
  CZKEM zk;
  zk.EstableceTiempos(1000, 1000, 1000, 1000);
  conecta(zk, t, 424242);
  QString texto;
  int largo = 0, flag = 0;
  // The calls from here on are those that carry something private in one direction or the other:
  // the key as an option, a password in a user record, a template written and then read. The bulk
  // read of users returns the password once more, inside a table.
  QVERIFY(zk.GetSysOption(1, QStringLiteral("COMKey"), texto));
  QVERIFY(zk.SSR_SetUserInfo(1, QStringLiteral("1"), QStringLiteral("Ana"), QStringLiteral("7788"), 0, true));
  QVERIFY(zk.SetUserTmpExStr(1, QStringLiteral("1"), 0, 1, textoBiometrico(plantilla)));
  QVERIFY(zk.GetUserTmpExStr(1, QStringLiteral("1"), 0, flag, texto, largo));
  QVERIFY(zk.ReadAllUserID(1));
  // A unit that answers malformed frames is told from one that does not answer.
  t.emu.ponChecksumErroneo(true);
  QVERIFY(!zk.GetSerialNumber(1, texto));
  QCOMPARE(error(zk), int(CZKEM::ErrComunicacion));
  // Handler and filter rules hold for the whole process, so both are put back before the result is
  // examined.
  qInstallMessageHandler(previo);
  QLoggingCategory::setFilterRules(QString());
  {
    QMutexLocker l(&lineasTraza);
    // Detached under the lock before the lines are joined, so a message still on its way in
    // another thread cannot append to the list while it is read.
    destinoTraza = nullptr;
  }
  const QString todo = lineas.join('\n');
  // These positive checks come first on purpose in meaning: without them an empty log would pass
  // the search for secrets. They ask for the client's side, the emulator's side with its address,
  // an answer and the checksum notice.
  QVERIFY2(todo.contains(QLatin1String("zk -> 1102")),
           qPrintable(todo.left(2000)));  // the key request, without its data
  QVERIFY(todo.contains(QLatin1String("emu ") + t.ip + QLatin1String(" <- 1102")));
  QVERIFY(todo.contains(QLatin1String("zk <- 2000")));
  QVERIFY(todo.contains(QLatin1String("checksum")));
  // Each secret is sought in the forms a dump could show it. As bytes in hexadecimal, "7788" reads
  // "37 37 38 38"; the key is also sought as plain digits and the template as the start of its
  // text. The template's bytes are taken from position 10 on, away from its beginning.
  for (const QByteArray& secreto :
       {QByteArray("424242"), QByteArray("424242").toHex(' '), QByteArray("7788").toHex(' '),
        plantilla.mid(10, 12).toHex(' '), textoBiometrico(plantilla).left(40).toLatin1()})
    QVERIFY2(!todo.contains(QString::fromLatin1(secreto)), secreto.constData());
}

// Gives the program an event loop without any window system, which the sockets and the retrying
// checks need. The moc include after it is required because the class with Q_OBJECT is declared in
// a source file and not in a header.
QTEST_GUILESS_MAIN(TstCzkem)
#include "tst_czkem.moc"
