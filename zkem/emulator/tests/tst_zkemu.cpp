// The terminal emulator over real loopback sockets (the process's own block),
// driven with the protocol library; and its JSON state.

#include "testsupport/TestSupport.h"
#include "ClientePrueba.h"
#include "zkem/emulator/Emulador.h"

#include <QJsonArray>
#include <QProcess>
#include <QTcpServer>
#include <QUdpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

using namespace tornix::zk;
using prueba::Cliente;

namespace {

// Address n of the process's loopback block. Tests run one after another and their emulators are
// gone when they return, so two of them can share number 9.
QHostAddress dir(int n) { return QHostAddress(tornix::test::IpLoopback(n)); }

// A unit with `usuarios` generated users, whose uids count from 1 and whose IDs are the same
// numbers as text.
EstadoTerminal terminal(Generacion g, int usuarios = 0, bool extendido = false) {
  EstadoTerminal e = EstadoTerminal::nuevo(g, extendido);
  e.generaUsuarios(usuarios);
  return e;
}

// Starts `emu` on address n and opens a session of `c` (no key) on it.
bool enSesion(Emulador& emu, Cliente& c, int n) {
  // The order matters: the emulator must be listening before the client connects. sesionNueva()
  // leaves the session id in `c`, where later requests take it from.
  return emu.inicia(dir(n)) && c.abre(dir(n)) && c.sesionNueva() == ack::OK;
}

// Pads an ID with NULs to the 24-byte field that SSRDELETE_USER is sent; a longer text would not
// be cut.
QByteArray idTexto(const char* id) { return QByteArray(id).leftJustified(24, '\0'); }

}  // namespace

// Qt Test runs these slots one after another and feeds each row of an X_data slot to X. The
// client's calls block the test thread while the emulator answers from its own, so values read
// from the emulator after a network action are often polled with the QTRY macros instead of
// compared once.
class TstZkEmu : public QObject {
  Q_OBJECT

 private slots:
  void bloqueLoopback();
  void conexion_data();
  void conexion();
  void soloLoopback();
  void reglasDeIds();
  void comandoRechazado();
  void lecturaTabla_data();
  void lecturaTabla();
  void lecturaTramoLimite();
  void tablasTrasCambios();
  void cienMilChecadas();
  void transferenciaCortada();
  void usuarios_data();
  void usuarios();
  void opcionesRelojContadores();
  void limpieza();
  void subida();
  void deshabilitar();
  void retardo();
  void tramas_data();
  void tramas();
  void eventos_data();
  void eventos();
  void colaDeEventos();
  void estadoJson();
  void estadoJsonInvalido_data();
  void estadoJsonInvalido();
  void programa();
};

// ---- session ---------------------------------------------------------------------

void TstZkEmu::bloqueLoopback() {
  // The test process's block is taken only free of sockets; one bound in it by
  // any process (a TCP listener, a UDP socket) shows, and is gone once closed.
  const QString ip = tornix::test::IpLoopback(250);
  // The block number is the third part of the dotted address (section counts from 0).
  const int b = ip.section(QLatin1Char('.'), 2, 2).toInt();
  QVERIFY(!tornix::test::BloqueLoopbackEnUso(b));
  {
    // Port 0 lets the system choose, so the check must notice a socket on a port other than the
    // terminal's. Leaving the scope closes it before the next check.
    QUdpSocket u;
    QVERIFY(u.bind(QHostAddress(ip), 0));
    QVERIFY(tornix::test::BloqueLoopbackEnUso(b));
  }
  QVERIFY(!tornix::test::BloqueLoopbackEnUso(b));
  {
    // The same for a TCP listener, this time on another address of the block and on the terminal
    // port.
    QTcpServer s;
    QVERIFY(s.listen(dir(251), kPuerto));
    QVERIFY(tornix::test::BloqueLoopbackEnUso(b));
  }
  QVERIFY(!tornix::test::BloqueLoopbackEnUso(b));
}

// `alConectar` is the code expected for CONNECT, and `final` the code expected for AUTH, where one
// is sent, and for the command after it. Five cases over two transports make ten rows.
void TstZkEmu::conexion_data() {
  QTest::addColumn<bool>("udp");
  QTest::addColumn<uint>("claveTerminal");
  QTest::addColumn<uint>("claveCliente");
  QTest::addColumn<bool>("falla");
  QTest::addColumn<bool>("noAutorizadoSinClave");
  QTest::addColumn<int>("alConectar");
  QTest::addColumn<int>("final");
  for (bool udp : {false, true}) {
    const char* t = udp ? "udp " : "tcp ";
    QTest::newRow(qPrintable(QString(t) + "no key"))
        << udp << 0u << 0u << false << false << int(ack::OK) << int(ack::OK);
    QTest::newRow(qPrintable(QString(t) + "key accepted"))
        << udp << 123456u << 123456u << false << false << int(ack::UNAUTH) << int(ack::OK);
    QTest::newRow(qPrintable(QString(t) + "key refused"))
        << udp << 123456u << 654321u << false << false << int(ack::UNAUTH) << int(ack::UNAUTH);
    // Both sides hold key 77, so the refusal can come from nothing but the switched fault.
    QTest::newRow(qPrintable(QString(t) + "wrong-key fault"))
        << udp << 77u << 77u << true << false << int(ack::UNAUTH) << int(ack::UNAUTH);
    // The terminal has no key but still answers UNAUTH first; authenticating with key 0 then
    // succeeds.
    QTest::newRow(qPrintable(QString(t) + "unauth without key"))
        << udp << 0u << 0u << false << true << int(ack::UNAUTH) << int(ack::OK);
  }
}

void TstZkEmu::conexion() {
  QFETCH(bool, udp);
  QFETCH(uint, claveTerminal);
  QFETCH(uint, claveCliente);
  QFETCH(bool, falla);
  QFETCH(bool, noAutorizadoSinClave);
  QFETCH(int, alConectar);
  QFETCH(int, final);
  EstadoTerminal e = terminal(Generacion::TFT, 3);
  e.ponClave(claveTerminal);
  Emulador emu(e);
  emu.fallaClave(falla);
  emu.ponNoAutorizadoSinClave(noAutorizadoSinClave);
  QVERIFY(emu.inicia(dir(2)));
  Cliente c(udp);
  QVERIFY(c.abre(dir(2)));
  // Sent by hand instead of through sesionNueva(), which would go straight on to AUTH and hide the
  // first reply code.
  c.envia(cmd::CONNECT, 0, 0);
  Paquete p;
  QVERIFY(c.respuesta(0, p));
  QCOMPARE(int(p.comando), alConectar);
  // The id must be kept before AUTH: the answer to the key is computed from it, and later requests
  // carry it.
  c.sesion = p.sesion;
  QVERIFY(c.sesion != 0);
  // Polled, because the emulator's thread may publish the count after the client has read the
  // reply.
  QTRY_COMPARE(emu.sesiones(), 1);
  if (alConectar == ack::UNAUTH) QCOMPARE(int(c.pide(cmd::AUTH, claveAuth(claveCliente, c.sesion))), final);
  // An unauthenticated session is refused every command; an authenticated one is served.
  Paquete r;
  QVERIFY(c.pide(cmd::GET_FREE_SIZES, {}, r));
  QCOMPARE(int(r.comando), final);
  // 80 bytes are 20 counters of 32 bits. The refused case checks instead that a command turned
  // away still counts as received.
  if (final == ack::OK)
    QCOMPARE(r.datos.size(), 80);
  else
    QCOMPARE(emu.cuenta(cmd::GET_FREE_SIZES), 1);
  // EXIT is answered with OK even on a session that was refused, and it ends that session too.
  QCOMPARE(int(c.pide(cmd::EXIT)), int(ack::OK));
  QTRY_COMPARE(emu.sesiones(), 0);
}

void TstZkEmu::soloLoopback() {
  Emulador emu;
  QString error;
  // An address outside loopback must be refused with a message that says so, and the emulator must
  // stay inactive.
  QVERIFY(!emu.inicia(QHostAddress("192.168.1.10"), kPuerto, true, &error));
  QVERIFY(error.contains("loopback"));
  QVERIFY(!emu.activo());
}

void TstZkEmu::reglasDeIds() {
  Emulador emu(terminal(Generacion::TFT, 2));
  Cliente c;
  QVERIFY(enSesion(emu, c, 3));
  Paquete p1, p2;
  // A repeated reply id gets the cached answer without executing again.
  QVERIFY(c.pide(cmd::CLEAR_ATTLOG, {}, p1));
  // pide() has already stored the id it used in c.rid, so this is an exact repeat. The command
  // count below tells a cached answer from a second run, which the reply alone could not.
  c.envia(cmd::CLEAR_ATTLOG, c.sesion, c.rid);
  QVERIFY(c.respuesta(c.rid, p2));
  QCOMPARE(p2.comando, p1.comando);
  QCOMPARE(emu.cuenta(cmd::CLEAR_ATTLOG), 1);
  // A lower reply id, a bad checksum and a foreign session id are dropped silently.
  c.envia(cmd::GET_TIME, c.sesion, uint16_t(c.rid - 1));
  // Uses the next valid reply id and the right session, so the damaged byte is the one reason left
  // for dropping the frame.
  QByteArray malo = armaTrama(cmd::GET_TIME, c.sesion, uint16_t(c.rid + 1));
  malo[10] = char(malo[10] ^ 0x40);
  c.enviaBytes(malo);
  c.envia(cmd::GET_TIME, uint16_t(c.sesion + 1), uint16_t(c.rid + 1));
  Paquete nada;
  // One silent wait covers the three requests above.
  QVERIFY(!c.recibe(nada, 300));
  // The dropped requests must not use up a reply id either: the next pide() sends the same c.rid +
  // 1 and expects an answer.
  QCOMPARE(emu.cuenta(cmd::GET_TIME), 0);
  // Replies sent back as requests and unknown commands are answered, not ignored.
  QCOMPARE(c.pide(ack::ERROR), ack::UNKNOWN);
  QCOMPARE(c.pide(4321), ack::UNKNOWN);
  // A second CMD_CONNECT on the same socket keeps the session id.
  const uint16_t sesion = c.sesion;
  ++c.rid;
  // Sent by hand, because sesionNueva() would set the reply id back to 0.
  c.envia(cmd::CONNECT, 0, c.rid);
  Paquete r;
  QVERIFY(c.respuesta(c.rid, r));
  QCOMPARE(r.sesion, sesion);
  QCOMPARE(emu.sesiones(), 1);
}

void TstZkEmu::comandoRechazado() {
  EstadoTerminal e = terminal(Generacion::TFT, 1);
  // Generated punches are users times the two arguments: 1 * 2 * 1 = 2 records.
  e.generaChecadas(2, 1);
  Emulador emu(e);
  // Without a second argument the command is answered with ERROR; with -1 it gets no answer at
  // all.
  emu.rechazaComando(cmd::CLEAR_ATTLOG);
  emu.rechazaComando(cmd::GET_TIME, -1);
  Cliente c;
  QVERIFY(enSesion(emu, c, 4));
  QCOMPARE(c.pide(cmd::CLEAR_ATTLOG), ack::ERROR);
  // The refused clear must not have run: both punches are still there.
  QCOMPARE(emu.estado().asistencia.size(), size_t(2));
  Paquete p;
  QVERIFY(!c.pide(cmd::GET_TIME, {}, p, 300));  // left unanswered
  emu.aceptaComando(cmd::CLEAR_ATTLOG);
  // The id of the unanswered request is left behind; this one is higher and is accepted normally.
  QCOMPARE(c.pide(cmd::CLEAR_ATTLOG), ack::OK);
  QCOMPARE(emu.estado().asistencia.size(), size_t(0));
}

// ---- table reads --------------------------------------------------------------------

void TstZkEmu::lecturaTabla_data() {
  QTest::addColumn<int>("generacion");
  QTest::addColumn<bool>("extendido");
  QTest::addColumn<int>("checadas");
  QTest::addColumn<bool>("udp");
  QTest::addColumn<QString>("perfil");
  // Sizes: empty, one inline frame, just above 1 KiB, several chunks.
  struct Caso {
    const char* nombre;
    Generacion g;
    bool ext;
    int n;
    bool udp;
    const char* perfil;
  };
  // A TFT record takes 40 bytes after a 4-byte prefix, so 25 records make 1004 bytes and fit in 1
  // KiB, while 26 make 1044 and do not. `perfil` picks the way of reading: "directa" without the
  // buffer, "sin en linea" with small tables forced through it, "dato suelto" with chunks allowed
  // as lone DATA frames.
  const Caso casos[] = {
      {"tft empty", Generacion::TFT, false, 0, false, ""},
      {"tft 25 records", Generacion::TFT, false, 25, false, ""},
      {"tft 26 records", Generacion::TFT, false, 26, false, ""},
      {"tft 5000 tcp", Generacion::TFT, false, 5000, false, ""},
      {"tft 5000 udp", Generacion::TFT, false, 5000, true, ""},
      {"bw8 3000", Generacion::BW, false, 3000, false, ""},
      {"bw16 3000 udp", Generacion::BW, true, 3000, true, ""},
      {"tft small, buffered", Generacion::TFT, false, 10, false, "sin en linea"},
      {"tft lone data frames", Generacion::TFT, false, 20, true, "dato suelto"},
      {"tft direct read", Generacion::TFT, false, 3000, false, "directa"},
      {"bw8 direct read udp", Generacion::BW, false, 300, true, "directa"},
      {"direct read empty", Generacion::BW, false, 0, false, "directa"},
  };
  for (const Caso& c : casos) QTest::newRow(c.nombre) << int(c.g) << c.ext << c.n << c.udp << QString(c.perfil);
}

// Reads the punch table in the row's way and compares it record by record with the state it came
// from, then checks the counters and the user table.
void TstZkEmu::lecturaTabla() {
  QFETCH(int, generacion);
  QFETCH(bool, extendido);
  QFETCH(int, checadas);
  QFETCH(bool, udp);
  QFETCH(QString, perfil);
  const auto g = Generacion(generacion);
  EstadoTerminal e = terminal(g, 50, extendido);
  // The different moduli make neighbouring records differ in their fields. Record 52, for example,
  // belongs to user 3, has 1 and 4 as its two small values and 3 as its work code, and lies 52 *
  // 61 seconds after the start.
  for (int i = 0; i < checadas; ++i)
    e.asistencia.push_back(e.checada(QString::number(1 + i % 50), uint8_t(i % 3), uint8_t(i % 6),
                                     QDateTime(QDate(2026, 1, 1), QTime(7, 0)).addSecs(i * 61), uint32_t(i % 7)));
  e.operaciones.push_back({1, 30, empacaHora(HoraZk{2026, 1, 2, 8, 0, 0}), 5, 0, 0, 0});
  Emulador emu(e);
  // An empty profile leaves the buffer and inline tables on and the chunks in bulk form; each
  // named profile changes one of the three switches.
  emu.ponSinBuffer(perfil == "directa");
  emu.ponTablaPequenaEnLinea(perfil != "sin en linea");
  emu.ponSiempreBulk(perfil != "dato suelto");
  Cliente c(udp);
  QVERIFY(enSesion(emu, c, 5));

  QByteArray t;
  if (perfil == "directa") {
    // A unit without the buffer does not know the prepare request, so the client has to ask for
    // the table with its own command.
    QCOMPARE(c.pide(cmd::PREPARE_BUFFER, peticionAsistencia().codifica()), ack::UNKNOWN);
    Paquete p;
    QVERIFY(c.pide(cmd::ATTLOG_RRQ, {}, p));
    // An empty log is answered with ERROR, not with a table of zero records, so there is nothing
    // further to compare.
    if (checadas == 0) {
      QCOMPARE(p.comando, ack::ERROR);
      return;
    }
    QVERIFY(c.datos(p, t));
  } else {
    // leeTabla() returns ACK_OK only after the hash of the received bytes matches the announced
    // one.
    const uint16_t r = c.leeTabla(peticionAsistencia(), t);
    if (checadas == 0) {
      QCOMPARE(r, ack::ERROR);
      return;
    }
    // A table of at most 1 KiB comes inline to the prepare request, as units send it.
    const bool enLinea = perfil != "sin en linea" && 4 + checadas * tamanoChecada(e.formato()) <= kMaxDatosInline;
    // Ten records are 404 bytes and would come inline; the row that switches inline tables off
    // expects ACK_OK for them instead of DATA.
    QCOMPARE(r, enLinea ? cmd::DATA : ack::OK);
  }
  const FormatoChecada f = e.formato();
  qsizetype n = 0;
  QVERIFY(tablaValida(t, tamanoChecada(f), n));
  QCOMPARE(int(n), checadas);
  for (qsizetype i = 0; i < n; ++i) {
    Checada leida;
    decodificaChecada(f, t.constData() + 4 + i * tamanoChecada(f), leida);
    // The expected record is cut down to what the layout carries: TFT40 keeps the text ID, BW8 the
    // uid, and the extended BW layout the number. The reserved field is copied from the record
    // read, so it is not compared.
    Checada esperada = e.asistencia[size_t(i)];
    if (f == FormatoChecada::BW8) esperada.workCode = 0;
    if (f == FormatoChecada::TFT40) {
      esperada.numero = 0;  // not in the 40-byte layout
    } else {
      esperada.id = {};
      esperada.reservado = leida.reservado;
      if (f == FormatoChecada::BW8)
        esperada.numero = 0;
      else
        esperada.uid = 0;
    }
    QCOMPARE(leida, esperada);
  }
  // The counters agree with the tables, and the other tables read the same way.
  Paquete cont;
  QVERIFY(c.pide(cmd::GET_FREE_SIZES, {}, cont));
  Contadores k;
  QVERIFY(Contadores::decodifica(cont.datos, k));
  QCOMPARE(k.v[contador::ASISTENCIA], uint32_t(checadas));
  QCOMPARE(k.v[contador::USUARIOS], 50u);
  QByteArray us;
  if (perfil == "directa") {
    Paquete p;
    // The direct read of users names its table in a one-byte argument.
    QVERIFY(c.pide(cmd::USERTEMP_RRQ, QByteArray(1, char(tabla::USUARIOS)), p));
    QVERIFY(c.datos(p, us));
  } else {
    QVERIFY(c.leeTabla(peticionUsuarios(), us) != 0);
  }
  QVERIFY(tablaValida(us, tamanoUsuario(g), n));
  QCOMPARE(int(n), 50);
  Usuario u;
  // The last of 50 users starts after the 4-byte prefix and 49 whole records; a wrong record size
  // would show up here.
  decodificaUsuario(g, us.constData() + 4 + 49 * tamanoUsuario(g), u);
  QCOMPARE(u, e.usuarios.back());
}

void TstZkEmu::lecturaTramoLimite() {
  // CMD_READ_BUFFER: every chunk in the bulk sequence, a small one too (a last
  // chunk of 1 KiB or less included); as a lone DATA frame only when switched so.
  // A read past the end of the buffer or without a buffer is refused.
  EstadoTerminal e = terminal(Generacion::TFT, 1);
  e.generaChecadas(100, 1);
  Emulador emu(e);
  Cliente c;
  QVERIFY(enSesion(emu, c, 6));
  // Asked before anything was prepared, so there is no buffer to read from.
  QCOMPARE(c.pide(cmd::READ_BUFFER, PeticionLectura{0, 10}.codifica()), ack::ERROR);
  Paquete p;
  QVERIFY(c.pide(cmd::PREPARE_BUFFER, peticionAsistencia().codifica(), p));
  InfoBuffer info;
  QVERIFY(InfoBuffer::decodifica(p.datos, info));
  // 100 records of 40 bytes and the prefix: 4004 bytes.
  QCOMPARE(info.tamano, 4u + 100 * 40);
  QByteArray b;
  // The lengths sit around the 1 KiB limit. They all start at offset 0, so the buffer must survive
  // repeated reads.
  for (uint32_t largo : {1u, 724u, 1024u, 1025u}) {
    QVERIFY(c.pide(cmd::READ_BUFFER, PeticionLectura{0, largo}.codifica(), p));
    QCOMPARE(p.comando, cmd::PREPARE_DATA);
    QVERIFY(c.bulk(p, b));
    QCOMPARE(b.size(), qsizetype(largo));
  }
  emu.ponSiempreBulk(false);
  // From 2900 the chunk ends at 3924, still inside the 4004 bytes. At exactly 1024 bytes it may
  // travel as one DATA frame.
  QVERIFY(c.pide(cmd::READ_BUFFER, PeticionLectura{2900, 1024}.codifica(), p));
  QCOMPARE(p.comando, cmd::DATA);
  QCOMPARE(p.datos.size(), 1024);
  // One byte over the limit takes the bulk form even with the switch off.
  QVERIFY(c.pide(cmd::READ_BUFFER, PeticionLectura{1024, 1025}.codifica(), p));
  QCOMPARE(p.comando, cmd::PREPARE_DATA);
  QVERIFY(c.bulk(p, b));
  QCOMPARE(b.size(), 1025);
  // Starts at 3994 and asks for 11 bytes, which ends at 4005, one past the buffer.
  QCOMPARE(c.pide(cmd::READ_BUFFER, PeticionLectura{info.tamano - 10, 11}.codifica()), ack::ERROR);
  // An offset and a length of 32 bits each need 8 bytes; a request of 7 is refused.
  QCOMPARE(c.pide(cmd::READ_BUFFER, QByteArray(7, '\0')), ack::ERROR);
  QCOMPARE(c.pide(cmd::FREE_DATA), ack::OK);
  // Freeing with nothing held is still answered with OK.
  QCOMPARE(c.pide(cmd::FREE_DATA), ack::OK);
  QCOMPARE(c.pide(cmd::READ_BUFFER, PeticionLectura{0, 10}.codifica()), ack::ERROR);
}

void TstZkEmu::tablasTrasCambios() {
  // Tables are encoded once per change of the state: a read with nothing changed
  // in between gets the same bytes, and every way the state changes (the
  // emulator's calls, a punch, a client's writes, an enrolment, an option that
  // changes the layout) shows in the next read, under a hash that matches it.
  EstadoTerminal e = terminal(Generacion::BW, 50);
  // 50 users * 3 * 2 gives 300 punches, and the next line adds one template per user.
  e.generaChecadas(3, 2);
  e.generaHuellas(1);
  Emulador emu(e);
  Cliente c;
  QVERIFY(enSesion(emu, c, 9));
  // Records of a table read through the buffer (all above 1 KiB, so each read checks the hash).
  auto registros = [&c](const PeticionBuffer& pb, int tamano) -> int {
    QByteArray t;
    const uint16_t r = c.leeTabla(pb, t);
    qsizetype n = 0;
    // An empty table arrives as ERROR and counts as 0 records. Other failures give -1, and so
    // would an inline DATA reply, which carries no hash to check.
    if (r == ack::ERROR) return 0;
    return r == ack::OK && tablaValida(t, tamano, n) ? int(n) : -1;
  };
  auto huellas = [&c]() -> int {
    QByteArray t;
    // mid(4) skips the length prefix, as the decoder takes the records alone.
    QVector<Huella> h;
    return c.leeTabla(peticionHuellas(), t) == ack::OK && decodificaHuellas(t.mid(4), h) ? int(h.size()) : -1;
  };
  QCOMPARE(registros(peticionAsistencia(), 8), 300);
  QByteArray antes, despues;
  QCOMPARE(c.leeTabla(peticionUsuarios(), antes), ack::OK);
  // Read twice with no change in between: the second read must give identical bytes.
  QCOMPARE(c.leeTabla(peticionUsuarios(), despues), ack::OK);
  QCOMPARE(despues, antes);

  emu.modifica([](EstadoTerminal& s) { s.asistencia.push_back(s.checada("7", 1, 0, QDateTime::currentDateTime())); });
  QCOMPARE(registros(peticionAsistencia(), 8), 301);
  // No events are registered on this session, yet the punch must be stored and show in the table.
  emu.emiteChecada("8");
  QCOMPARE(registros(peticionAsistencia(), 8), 302);
  // No record changes here, only their layout, from 8 to 16 bytes each. A table encoded before the
  // option was written must not be served again.
  QCOMPARE(c.pide(cmd::OPTIONS_WRQ, codificaOpcion("~ExtendFmt", "1")), ack::OK);
  QCOMPARE(registros(peticionAsistencia(), 16), 302);
  QCOMPARE(c.pide(cmd::CLEAR_ATTLOG), ack::OK);
  QCOMPARE(registros(peticionAsistencia(), 16), 0);

  Usuario u;
  // uid 60 lies outside the generated 1 to 50, so this write adds a user instead of changing one.
  u.uid = 60;
  u.pin2 = 60;
  QCOMPARE(c.pide(cmd::USER_WRQ, codificaUsuario(Generacion::BW, u)), ack::OK);
  QCOMPARE(registros(peticionUsuarios(), kUsuarioBW), 51);
  // Deletes by uid, sent as 16 bits.
  QCOMPARE(c.pide(cmd::DELETE_USER, u16(3)), ack::OK);
  QCOMPARE(registros(peticionUsuarios(), kUsuarioBW), 50);

  QCOMPARE(huellas(), 49);  // user 3 went with its template
  // The client starts the enrolment for user 60 and the emulator then supplies three samples,
  // which completes one template: 49 + 1 = 50.
  QCOMPARE(c.pide(cmd::STARTENROLL, inicioEnrol(Generacion::BW, {}, 60, 0, 0)), ack::OK);
  QVERIFY(emu.enrola({80, 80, 80}));
  QCOMPARE(huellas(), 50);

  // Replaces the whole state under an open session; the same client must see the new users.
  emu.ponEstado(terminal(Generacion::BW, 70));
  QCOMPARE(registros(peticionUsuarios(), kUsuarioBW), 70);
}

void TstZkEmu::cienMilChecadas() {
  EstadoTerminal e = terminal(Generacion::TFT, 1000);
  // 1000 users * 4 * 25 = 100000 punches, a table of 4,000,004 bytes.
  e.generaChecadas(4, 25);
  QCOMPARE(e.asistencia.size(), size_t(100000));
  Emulador emu(e);
  Cliente c;
  QVERIFY(enSesion(emu, c, 7));
  QByteArray t;
  // The hash checked inside leeTabla() covers the content, so decoding the last record is enough
  // to show that count and offsets agree.
  QCOMPARE(c.leeTabla(peticionAsistencia(), t), ack::OK);
  qsizetype n = 0;
  QVERIFY(tablaValida(t, 40, n));
  QCOMPARE(n, qsizetype(100000));
  Checada ultima;
  decodificaChecada(FormatoChecada::TFT40, t.constData() + 4 + (n - 1) * 40, ultima);
  QCOMPARE(ultima.id, e.asistencia.back().id);
  QCOMPARE(ultima.hora, e.asistencia.back().hora);
  QCOMPARE(c.pide(cmd::EXIT), ack::OK);
}

void TstZkEmu::transferenciaCortada() {
  EstadoTerminal e = terminal(Generacion::TFT, 100);
  e.generaChecadas(30, 1);  // 3000 records, 120 KB
  Emulador emu(e);
  // Falls inside the table of 120,004 bytes, so the transfer stops partway through the bulk
  // answers.
  emu.cortaTransferencia(70000);
  QVERIFY(emu.inicia(dir(8)));
  {
    Cliente c;
    QVERIFY(c.abre(dir(8)));
    QCOMPARE(c.sesionNueva(), ack::OK);
    QByteArray t;
    // 0 means that a chunk never completed: the client sees the connection close before the final
    // ACK_OK.
    QCOMPARE(c.leeTabla(peticionAsistencia(), t), uint16_t(0));
    // Polling runs the event loop, which lets the client's socket notice the close; the emulator's
    // session count follows separately.
    QTRY_VERIFY(!c.conectado());
    QTRY_COMPARE(emu.sesiones(), 0);
  }
  // The fault fires once; the next session reads the whole log, which is intact.
  Cliente c;
  QVERIFY(c.abre(dir(8)));
  QCOMPARE(c.sesionNueva(), ack::OK);
  QByteArray t;
  QCOMPARE(c.leeTabla(peticionAsistencia(), t), ack::OK);
  QCOMPARE(t.size(), 4 + 3000 * 40);
}

// ---- users ---------------------------------------------------------------------------------

void TstZkEmu::usuarios_data() {
  QTest::addColumn<int>("generacion");
  QTest::newRow("bw") << int(Generacion::BW);
  QTest::newRow("tft") << int(Generacion::TFT);
}

void TstZkEmu::usuarios() {
  QFETCH(int, generacion);
  const auto g = Generacion(generacion);
  const bool tft = g == Generacion::TFT;
  EstadoTerminal e = terminal(g, 2);  // uids 1, 2 with IDs "1", "2"
  // Two users exist already, so there is room for exactly one more.
  e.capUsuarios = 3;
  Emulador emu(e);
  Cliente c;
  QVERIFY(enSesion(emu, c, 9));

  Usuario u;
  u.uid = 3;
  u.privilegio = privilegioByte(3, true);
  // Written as two literals because a hexadecimal escape takes in every hex digit after it, and
  // the final "a" is one. The byte is an accented letter in Latin-1, outside ASCII.
  u.nombre =
      "Mar\xed"
      "a";
  u.password = "4321";
  u.tarjeta = 998877;
  u.grupo = 2;
  u.zonas = 1;
  // A TFT unit identifies users by text and accepts letters; a BW unit uses the number in pin2.
  if (tft) {
    u.id = "A-300";
    u.tz1 = 4;
  } else {
    u.pin2 = 300;
  }
  QCOMPARE(c.pide(cmd::USER_WRQ, codificaUsuario(g, u)), ack::OK);
  Paquete p;
  QVERIFY(c.pide(cmd::USER_RRQ, u16(3), p));
  QCOMPARE(p.comando, ack::OK);
  Usuario leido;
  decodificaUsuario(g, p.datos.constData(), leido);
  // The whole record must come back as written, not just the fields named above.
  QCOMPARE(leido, u);
  QCOMPARE(emu.estado().usuarioPorId(tft ? "A-300" : "300")->nombre, QByteArray("Mar\xed"
                                                                                "a"));

  // Changing the same user on its uid is allowed; its ID on another uid is refused.
  u.nombre = "Otra";
  QCOMPARE(c.pide(cmd::USER_WRQ, codificaUsuario(g, u)), ack::OK);
  // Same ID as user 3 on a different uid: two users may not share an ID.
  Usuario otro = u;
  otro.uid = 4;
  QVERIFY(c.pide(cmd::USER_WRQ, codificaUsuario(g, otro), p));
  QCOMPARE(p.comando, ack::ERROR);
  // The reason for the refusal travels in the session field of the reply: 1 here for the ID
  // already taken.
  QCOMPARE(p.sesion, uint16_t(1));
  // Capacity reached (3 users): a new user is refused with sub-code 2.
  otro.id = "B-400";
  // With a new ID the conflict is gone, which leaves the full table as the reason for the refusal.
  otro.pin2 = 400;
  QVERIFY(c.pide(cmd::USER_WRQ, codificaUsuario(g, otro), p));
  QCOMPARE(p.comando, ack::ERROR);
  QCOMPARE(p.sesion, uint16_t(2));
  // Short records and (TFT) empty or "0" IDs are refused.
  QCOMPARE(c.pide(cmd::USER_WRQ, codificaUsuario(g, u).left(tamanoUsuario(g) - 1)), ack::ERROR);
  if (tft) {
    Usuario vacio = u;
    vacio.id = "0";
    QCOMPARE(c.pide(cmd::USER_WRQ, codificaUsuario(g, vacio)), ack::ERROR);
  }
  // None of the refused writes may have left a user behind.
  QCOMPARE(emu.estado().usuarios.size(), size_t(3));

  // Read all, delete one by uid (TFT also by ID), read a missing one.
  QByteArray t;
  QCOMPARE(c.leeTabla(peticionUsuarios(), t), cmd::DATA);  // 3 users: inline
  qsizetype n = 0;
  QVERIFY(tablaValida(t, tamanoUsuario(g), n));
  QCOMPARE(n, qsizetype(3));
  QCOMPARE(c.pide(cmd::DELETE_USER, u16(1)), ack::OK);
  // The user is already gone, so deleting it again is an error and not a silent success.
  QCOMPARE(c.pide(cmd::DELETE_USER, u16(1)), ack::ERROR);
  if (tft) {
    QCOMPARE(c.pide(cmd::SSRDELETE_USER, idTexto("A-300")), ack::OK);
    QCOMPARE(c.pide(cmd::SSRDELETE_USER, idTexto("A-300")), ack::ERROR);
  }
  QCOMPARE(c.pide(cmd::USER_RRQ, u16(1)), ack::ERROR);
  Paquete libre;
  QVERIFY(c.pide(cmd::FREEID_RRQ, {}, libre));
  // The free uid comes back in the session field: 1, released by the deletion above.
  QCOMPARE(libre.sesion, uint16_t(1));
  // A TFT unit has lost two of its three users, by uid and by ID; a BW unit has lost one.
  QCOMPARE(emu.estado().usuarios.size(), size_t(tft ? 1 : 2));
}

// ---- device facts ---------------------------------------------------------------------------

void TstZkEmu::opcionesRelojContadores() {
  EstadoTerminal e = terminal(Generacion::BW, 4);
  // The setup gives the counters below known values: four users, one of them privileged, one
  // password and one operation.
  e.usuarios[0].privilegio = privilegioByte(3, true);
  e.usuarios[1].password = "12";
  e.operaciones.push_back({0, 0, empacaHora(HoraZk{2026, 3, 1, 9, 0, 0}), 0, 0, 0, 0});
  Emulador emu(e);
  Cliente c;
  QVERIFY(enSesion(emu, c, 10));
  Paquete p;
  QByteArray nombre, valor;
  // Option read with and without the trailing NUL; a BW unit answers an unknown name empty.
  QVERIFY(c.pide(cmd::OPTIONS_RRQ, pideOpcion("~SerialNumber"), p));
  QVERIFY(decodificaOpcion(p.datos, nombre, valor));
  QCOMPARE(valor, QByteArray("EMB0000001"));
  // This request has no trailing NUL, while the one before goes through pideOpcion().
  QVERIFY(c.pide(cmd::OPTIONS_RRQ, "~Platform", p));
  QVERIFY(decodificaOpcion(p.datos, nombre, valor));
  QVERIFY(!valor.endsWith("_TFT"));
  QVERIFY(c.pide(cmd::OPTIONS_RRQ, pideOpcion("NoSuchOption"), p));
  QCOMPARE(p.comando, ack::OK);
  // The length is given because the text holds a NUL: 12 letters, the equals sign and the NUL make
  // 14 bytes. A plain literal would stop before the last one.
  QCOMPARE(p.datos, QByteArray("NoSuchOption=\0", 14));
  QCOMPARE(c.pide(cmd::OPTIONS_WRQ, codificaOpcion("SDKBuild", "1")), ack::OK);
  // An option without an equals sign cannot be split into name and value and is refused.
  QCOMPARE(c.pide(cmd::OPTIONS_WRQ, "sin igual"), ack::ERROR);
  QCOMPARE(c.pide(cmd::REFRESHOPTION), ack::OK);
  QCOMPARE(emu.estado().opciones.value("SDKBuild"), QByteArray("1"));
  QVERIFY(c.pide(cmd::GET_VERSION, {}, p));
  QVERIFY(p.datos.startsWith("Ver "));
  QVERIFY(p.datos.endsWith('\0'));

  // Clock: set, then read back within a few seconds; an impossible date is refused.
  const QDateTime hora(QDate(2030, 5, 6), QTime(7, 8, 9));
  QCOMPARE(c.pide(cmd::SET_TIME, u32(empacaHora(hora))), ack::OK);
  QVERIFY(c.pide(cmd::GET_TIME, {}, p));
  // The clock keeps running after it is set, so two seconds of difference are allowed.
  QVERIFY(qAbs(desempacaHora(le32(p.datos.constData())).aDateTime().secsTo(hora)) <= 2);
  // Built from HoraZk because a QDateTime could not hold 31 February; the packed value reaches the
  // terminal, which must refuse it.
  QCOMPARE(c.pide(cmd::SET_TIME, u32(empacaHora(HoraZk{2030, 2, 31, 0, 0, 0}))), ack::ERROR);

  // Counters block and one counter by index.
  QVERIFY(c.pide(cmd::GET_FREE_SIZES, {}, p));
  Contadores k;
  QVERIFY(Contadores::decodifica(p.datos, k));
  uint32_t v = 0;
  // Item 2 gives the 4 users and item 11 the room left, capUsuarios - 4. Items 1, 4 and 5 are 1
  // each, from the single entries set up above. Index 21 lies past the last counter.
  QVERIFY(k.item(2, v) && v == 4);
  QVERIFY(k.item(1, v) && v == 1);
  QVERIFY(k.item(4, v) && v == 1);
  QVERIFY(k.item(5, v) && v == 1);
  QVERIFY(k.item(11, v) && v == e.capUsuarios - 4);
  QVERIFY(!k.item(21, v));
  // With an index byte in the request, the reply is that counter alone, in 4 bytes.
  QVERIFY(c.pide(cmd::GET_FREE_SIZES, QByteArray(1, char(contador::USUARIOS)), p));
  QCOMPARE(p.datos, u32(4));
  QVERIFY(c.pide(cmd::GET_PINWIDTH, "\x20\x50", p));
  QCOMPARE(p.datos, QByteArray(1, char(9)));

  // A new key written by option holds for the next session.
  QCOMPARE(c.pide(cmd::OPTIONS_WRQ, codificaOpcion("COMKey", "4242")), ack::OK);
  QCOMPARE(c.pide(cmd::EXIT), ack::OK);
  Cliente d;
  QVERIFY(d.abre(dir(10)));
  // Key 1 is wrong, so the code returned is the refusal of AUTH; the right key is then tried on a
  // fresh connection.
  QCOMPARE(d.sesionNueva(1), ack::UNAUTH);
  Cliente f;
  QVERIFY(f.abre(dir(10)));
  QCOMPARE(f.sesionNueva(4242), ack::OK);
}

void TstZkEmu::limpieza() {
  EstadoTerminal e = terminal(Generacion::TFT, 3);
  e.generaChecadas(2, 2);
  e.operaciones.push_back({0, 4, 0, 0, 0, 0, 0});
  e.usuarios[0].privilegio = privilegioByte(3, false);
  // Two templates for each of three users, which the counter further down reports as 6.
  e.generaHuellas(2);
  e.mensajes[5] = Sms{kSmsPublico, 5, 0, kSmsSinLimite, "hola"};
  // Links user 1 to message 5, so that clearing the links can be told from clearing the messages.
  e.enlacesSms.insert({1, 5});
  Emulador emu(e);
  Cliente c;
  QVERIFY(enSesion(emu, c, 11));
  QCOMPARE(c.pide(cmd::CLEAR_ADMIN), ack::OK);
  // The privilege level is removed while the low bit, which marks the user as disabled, stays.
  QCOMPARE(int(emu.estado().usuarios[0].privilegio), 1);  // common user, still disabled
  QCOMPARE(c.pide(cmd::CLEAR_OPLOG), ack::OK);
  QVERIFY(emu.estado().operaciones.empty());
  QVERIFY(!emu.estado().asistencia.empty());
  QCOMPARE(emu.estado().contadores().v[contador::HUELLAS], 6u);
  // A table byte limits the clear to that table: the links go and the message stays.
  QCOMPARE(c.pide(cmd::CLEAR_DATA, QByteArray(1, char(tabla::USUARIO_SMS))), ack::OK);
  QVERIFY(emu.estado().enlacesSms.empty());
  QCOMPARE(emu.estado().mensajes.size(), size_t(1));
  QCOMPARE(c.pide(cmd::CLEAR_DATA, QByteArray(1, char(tabla::HUELLAS))), ack::OK);
  QVERIFY(emu.estado().huellas.empty());
  QCOMPARE(emu.estado().usuarios.size(), size_t(3));
  // Without a table byte everything goes, so this has to come after the partial clears.
  QCOMPARE(c.pide(cmd::CLEAR_DATA), ack::OK);
  QVERIFY(emu.estado().asistencia.empty());
  QVERIFY(emu.estado().usuarios.empty());
  QVERIFY(emu.estado().mensajes.empty());
}

void TstZkEmu::subida() {
  Emulador emu;
  Cliente c;
  QVERIFY(enSesion(emu, c, 12));
  QCOMPARE(c.pide(cmd::DATA, "x"), ack::ERROR);  // nothing prepared
  // Announces 6 bytes; the pieces that follow are measured against this total.
  QCOMPARE(c.pide(cmd::PREPARE_DATA, u32(6)), ack::OK);
  QCOMPARE(c.pide(cmd::DATA, "abcd"), ack::OK);
  // A piece out of sequence is refused; too many bytes as well.
  c.rid += 2;
  // The id skips one, and during an upload pieces must have consecutive ids.
  c.envia(cmd::DATA, c.sesion, c.rid, "ef");
  Paquete p;
  QVERIFY(c.respuesta(c.rid, p));
  QCOMPARE(p.comando, ack::ERROR);
  // 4 bytes held and 3 more would make 7, over the 6 announced.
  QCOMPARE(c.pide(cmd::DATA, "efg"), ack::ERROR);
  // 4 + 2 reaches the total exactly, which also shows that the two refused pieces added nothing.
  QCOMPARE(c.pide(cmd::DATA, "ef"), ack::OK);
  QVERIFY(c.pide(cmd::CHECKSUM_BUFFER, {}, p));
  // Hashing the whole text proves both the content and the order of the stored pieces.
  QCOMPARE(p.datos, u32(hashBuffer("abcdef", 6)));
  QCOMPARE(c.pide(cmd::FREE_DATA), ack::OK);
  // The upload was freed, so there is nothing left to hash.
  QCOMPARE(c.pide(cmd::CHECKSUM_BUFFER), ack::ERROR);
}

void TstZkEmu::deshabilitar() {
  Emulador emu;
  Cliente c;
  QVERIFY(enSesion(emu, c, 13));
  QCOMPARE(c.pide(cmd::DISABLEDEVICE, u32(0)), ack::OK);
  QVERIFY(emu.deshabilitado());
  QCOMPARE(c.pide(cmd::ENABLEDEVICE), ack::OK);
  QVERIFY(!emu.deshabilitado());
  // A timed disable ends by itself after that long without traffic.
  QCOMPARE(c.pide(cmd::DISABLEDEVICE, u32(1)), ack::OK);
  QVERIFY(emu.deshabilitado());
  // deshabilitado() asks the emulator object directly and sends nothing, so polling does not
  // extend the one-second period.
  QTRY_VERIFY_WITH_TIMEOUT(!emu.deshabilitado(), 3000);
  // The last session's CMD_EXIT re-enables the unit; a vanished client does not.
  QCOMPARE(c.pide(cmd::DISABLEDEVICE), ack::OK);
  Cliente otro;
  QVERIFY(otro.abre(dir(13)));
  QCOMPARE(otro.sesionNueva(), ack::OK);
  // Cuts the connection without an EXIT, as a crashed client would.
  otro.tcp()->abort();
  // Waits until the emulator has noticed the loss; before that, finding the unit disabled would
  // prove nothing.
  QTRY_COMPARE(emu.sesiones(), 1);
  QVERIFY(emu.deshabilitado());
  // This is now the last session, so its orderly exit enables the unit.
  QCOMPARE(c.pide(cmd::EXIT), ack::OK);
  QTRY_VERIFY(!emu.deshabilitado());
  // A restart ends the session and the unit comes back enabled.
  Cliente r;
  QVERIFY(r.abre(dir(13)));
  QCOMPARE(r.sesionNueva(), ack::OK);
  QCOMPARE(r.pide(cmd::DISABLEDEVICE), ack::OK);
  QCOMPARE(r.pide(cmd::RESTART), ack::OK);
  // The restart is answered first, and the connection is closed after that.
  QTRY_VERIFY(!r.conectado());
  QVERIFY(!emu.deshabilitado());
}

void TstZkEmu::retardo() {
  Emulador emu;
  // The delay also applies to opening the session below, which stays within the client's time
  // limit of 3 seconds.
  emu.ponRetardo(300);
  Cliente c;
  QVERIFY(enSesion(emu, c, 14));
  Paquete p;
  // Giving up after 100 ms does not cancel the request: the next line waits for the same reply id
  // and receives the late answer.
  QVERIFY(!c.pide(cmd::GET_TIME, {}, p, 100));  // not yet
  QVERIFY(c.respuesta(c.rid, p, 2000));
  QCOMPARE(p.comando, ack::OK);
  // Requests sent together are answered in order.
  c.envia(cmd::GET_TIME, c.sesion, ++c.rid);
  c.envia(cmd::STATE_RRQ, c.sesion, ++c.rid);
  // Read with recibe(), which takes packets as they come, so the order is really tested. The
  // delays add up, and the second reply arrives about 600 ms after sending.
  QVERIFY(c.recibe(p, 2000));
  QCOMPARE(p.respuesta, uint16_t(c.rid - 1));
  QVERIFY(c.recibe(p, 2000));
  QCOMPARE(p.respuesta, c.rid);
}

void TstZkEmu::tramas_data() {
  QTest::addColumn<int>("modo");
  QTest::newRow("split") << int(Emulador::Tramas::Partidas);
  QTest::newRow("coalesced") << int(Emulador::Tramas::Juntas);
}

// Reads a table while the emulator splits or joins its TCP frames; the client must rebuild the
// same packets either way.
void TstZkEmu::tramas() {
  QFETCH(int, modo);
  EstadoTerminal e = terminal(Generacion::TFT, 10);
  e.generaChecadas(10, 1);
  Emulador emu(e);
  emu.ponTramas(Emulador::Tramas(modo));
  emu.ponSiempreBulk(true);
  Cliente c;
  QVERIFY(enSesion(emu, c, 15));
  QByteArray t;
  // Chunks of 1000 bytes turn the 4004 bytes into five reads, the last of 4 bytes. Each is
  // answered with several frames, which gives the fault something to join or split.
  QCOMPARE(c.leeTabla(peticionAsistencia(), t, 1000), ack::OK);
  QCOMPARE(t.size(), 4 + 100 * 40);
}

// ---- events ----------------------------------------------------------------------------------

void TstZkEmu::eventos_data() {
  QTest::addColumn<int>("generacion");
  QTest::addColumn<bool>("extendido");
  QTest::addColumn<bool>("udp");
  QTest::addColumn<int>("largo");
  QTest::newRow("tft") << int(Generacion::TFT) << false << false << 32;
  QTest::newRow("tft udp") << int(Generacion::TFT) << false << true << 32;
  QTest::newRow("bw") << int(Generacion::BW) << false << false << 10;
  QTest::newRow("bw extended") << int(Generacion::BW) << true << false << 12;
}

void TstZkEmu::eventos() {
  QFETCH(int, generacion);
  QFETCH(bool, extendido);
  QFETCH(bool, udp);
  QFETCH(int, largo);
  const auto g = Generacion(generacion);
  EstadoTerminal e = terminal(g, 5, extendido);
  Emulador emu(e);
  Cliente c(udp);
  QVERIFY(enSesion(emu, c, 16));
  // Not registered: nothing is pushed, but the punch is stored.
  emu.emiteChecada("3");
  Paquete p;
  // Silence is the expected result, so this waits out the full 200 ms.
  QVERIFY(!c.recibe(p, 200));
  QCOMPARE(c.pide(cmd::REG_EVENT, u32(evento::kTodos)), ack::OK);
  const QDateTime hora(QDate(2026, 12, 1), QTime(8, 1, 2));
  emu.emiteChecada("4", 1, 1, hora);
  QVERIFY(c.recibe(p));
  QCOMPARE(p.comando, cmd::REG_EVENT);
  // An event carries its flag in the session field. A punch gives two events, first the
  // verification and then the punch record.
  QCOMPARE(p.sesion, uint16_t(evento::VERIFY));
  uint32_t numero = 0;
  QVERIFY(decodificaEventoVerifica(p.datos, numero));
  QCOMPARE(numero, 4u);
  QVERIFY(c.recibe(p));
  QCOMPARE(p.sesion, uint16_t(evento::ATTLOG));
  QCOMPARE(p.datos.size(), largo);
  EventoChecada ev;
  // The decoder gets the bytes without the format, so it has to tell the layout from the data.
  QVERIFY(decodificaEventoChecada(p.datos, ev));
  QCOMPARE(ev.hora, HoraZk::de(hora));
  QCOMPARE(int(ev.estado), 1);
  // The three layouts name the user differently: by text ID, by number or by uid.
  if (g == Generacion::TFT)
    QCOMPARE(ev.id.texto(), QString("4"));
  else if (extendido)
    QCOMPARE(ev.numero, 4u);
  else
    QCOMPARE(ev.uid, uint16_t(4));
  // Both punches are stored, including the first, which was not pushed to anyone.
  QCOMPARE(emu.estado().asistencia.size(), size_t(2));
  // Only the registered flags are pushed; an unidentified finger gives 0xFFFFFFFF.
  QCOMPARE(c.pide(cmd::REG_EVENT, u32(evento::VERIFY)), ack::OK);
  // The new registration replaces the old one, so this punch gives a verification and no punch
  // record; the silence checked at the end confirms it.
  emu.emiteChecada("5");
  emu.emiteNoIdentificado();
  QVERIFY(c.recibe(p));
  QVERIFY(decodificaEventoVerifica(p.datos, numero));
  QCOMPARE(numero, 5u);
  QVERIFY(c.recibe(p));
  QVERIFY(decodificaEventoVerifica(p.datos, numero));
  QCOMPARE(numero, kNoIdentificado);
  QVERIFY(!c.recibe(p, 200));
}

void TstZkEmu::colaDeEventos() {
  Emulador emu(terminal(Generacion::TFT, 5));
  // A short resend period keeps the test quick; the 1500 ms waits below leave room for several
  // resends.
  emu.ponReenvioEventos(300);
  Cliente c;
  QVERIFY(enSesion(emu, c, 17));
  QCOMPARE(c.pide(cmd::REG_EVENT, u32(evento::ATTLOG)), ack::OK);
  // Before the first acknowledgement every event is sent once and not kept.
  emu.emiteChecada("1");
  emu.emiteChecada("2");
  Paquete a, b;
  QVERIFY(c.recibe(a));
  QVERIFY(c.recibe(b));
  QVERIFY(b.respuesta != a.respuesta);
  QCOMPARE(emu.eventosPendientes(), 0);
  // Acknowledging one event with its own id switches the session to queued mode.
  c.envia(ack::OK, c.sesion, b.respuesta);
  QTRY_COMPARE(emu.acusesEventos(), 1);
  // Queued mode: one event at a time, the head re-sent until acknowledged with its id.
  emu.emiteChecada("3");
  emu.emiteChecada("4");
  Paquete e3, otra;
  QVERIFY(c.recibe(e3));
  EventoChecada ev;
  QVERIFY(decodificaEventoChecada(e3.datos, ev));
  QCOMPARE(ev.id.texto(), QString("3"));
  // Both count as pending: punch 3 has been sent but not acknowledged, and 4 waits behind it.
  QTRY_COMPARE(emu.eventosPendientes(), 2);
  QVERIFY(c.recibe(otra, 1500));  // re-sent head
  // A resend repeats the id and the data, so a client can recognise the duplicate.
  QCOMPARE(otra.respuesta, e3.respuesta);
  QCOMPARE(otra.datos, e3.datos);
  c.envia(ack::OK, c.sesion, 0);  // the wrong id leaves the queue stalled
  // A fixed wait, because no change is expected: a polled comparison would pass at once, before
  // the wrong acknowledgement had been handled.
  QTest::qWait(100);
  QCOMPARE(emu.eventosPendientes(), 2);
  c.envia(ack::OK, c.sesion, e3.respuesta);
  Paquete e4;
  // Skips copies of punch 3 that were sent again before its acknowledgement arrived.
  do QVERIFY(c.recibe(e4, 1500));
  while (e4.respuesta == e3.respuesta);
  QVERIFY(decodificaEventoChecada(e4.datos, ev));
  QCOMPARE(ev.id.texto(), QString("4"));
  c.envia(ack::OK, c.sesion, e4.respuesta);
  QTRY_COMPARE(emu.eventosPendientes(), 0);
  // Acknowledgements take no reply id: the next request goes on normally.
  QCOMPARE(c.pide(cmd::GET_TIME), ack::OK);
}

// ---- state file ----------------------------------------------------------------------------------

void TstZkEmu::estadoJson() {
  QTemporaryDir tmp;
  // Saves and loads a filled state for both generations, since they differ in how users are
  // identified and in the size of card numbers.
  for (Generacion g : {Generacion::BW, Generacion::TFT}) {
    EstadoTerminal e = EstadoTerminal::nuevo(g, g == Generacion::BW);
    e.invertido16 = true;
    e.rostros = true;
    e.firmware = "Ver 1.2";
    e.desfaseReloj = -3600;
    e.ponClave(98765);
    e.capRostros = 300;
    Usuario u;
    u.uid = 9;
    u.privilegio = 7;
    u.password = "99";
    // A single Latin-1 byte that is not valid UTF-8 by itself; the JSON file must give back the
    // same byte.
    u.nombre = "Jos\xe9";
    // The BW card number needs more than 32 bits. The TFT one fits in 32 bits unsigned but would
    // turn negative as a signed value.
    u.tarjeta = g == Generacion::BW ? 0x0102030405ull : 4000000000ull;
    u.grupo = 4;
    u.zonas = 3;
    // BW units hold a user's own zones apart from the record.
    u.tz1 = 1;
    u.tz2 = 2;
    u.tz3 = 3;
    if (g == Generacion::TFT)
      u.id = "X-9";
    else
      u.pin2 = 90009;
    e.ponUsuario(u);
    // The key is uid, finger and algorithm. The two templates use algorithms 9 and 10, and both
    // must keep their own in the file.
    e.huellas[{9, 0, 9}] = {kHuellaNormal, plantillaSintetica(9, 1)};
    e.huellas[{9, 6, 10}] = {kHuellaCoaccion, plantillaSintetica(10, 2)};
    e.caras[{9, 3}] = Rostro{9, 3, 1, 12, 34, QByteArray(kDatosRostro, 'c')};
    // Seven days of 8 digits, a start and an end time each: 56 characters, with the first and last
    // day different from the five between them.
    zonaDeTexto("23572356" + QString("08001800").repeated(5) + "23572356", e.zonasHorarias[7]);
    e.grupos[2] = GrupoZonas{2, {7, 1, 0}, 5, true};
    e.mensajes[40] = Sms{kSmsPersonal, 40, 90, empacaHora(HoraZk{2026, 5, 1, 8, 0, 0}), "Junta"};
    e.mensajes[41] = Sms{kSmsPublico, 41, 0, kSmsSinLimite, "Aviso"};
    e.enlacesSms = {{9, 40}};
    e.tamanoSms = kSmsBW;
    e.asistencia.push_back(e.checada(u.idUsuario(g), 2, 5, QDateTime(QDate(2026, 2, 3), QTime(4, 5, 6)), 77));
    // 30 February is no real date; the packed time must come back unchanged instead of being
    // corrected or rejected.
    e.operaciones.push_back({9, 30, empacaHora(HoraZk{2026, 2, 30, 1, 2, 3}), 1, 2, 3, 4});
    // A key the state does not know is kept in `otros` and written back, so loading and saving a
    // file does not lose it.
    e.otros["ajeno"] = QJsonArray{QJsonObject{{"indice", 1}, {"zh", "00002359"}}};
    const QString ruta = tmp.filePath(g == Generacion::BW ? "bw.json" : "tft.json");
    QString error;
    QVERIFY2(e.guarda(ruta, &error), qPrintable(error));
    EstadoTerminal l;
    QVERIFY2(EstadoTerminal::carga(ruta, l, &error), qPrintable(error));
    QCOMPARE(l.generacion, g);
    QCOMPARE(l.extendido, e.extendido);
    QCOMPARE(l.invertido16, true);
    QCOMPARE(l.rostros, true);
    QCOMPARE(l.firmware, e.firmware);
    QCOMPARE(l.desfaseReloj, e.desfaseReloj);
    QCOMPARE(l.opciones, e.opciones);
    QCOMPARE(l.clave(), 98765u);
    QCOMPARE(l.capRostros, 300u);
    QCOMPARE(l.usuarios.size(), size_t(1));
    QCOMPARE(l.usuarios[0], u);
    QCOMPARE(l.asistencia.size(), size_t(1));
    QCOMPARE(l.asistencia[0], e.asistencia[0]);
    QCOMPARE(l.operaciones.size(), size_t(1));
    // Holds only if the impossible date above survived.
    QCOMPARE(l.operaciones[0], e.operaciones[0]);
    QCOMPARE(l.otros.value("ajeno"), e.otros.value("ajeno"));
    QVERIFY(l.huellas == e.huellas);
    QVERIFY(l.caras == e.caras);
    QVERIFY(l.zonasHorarias == e.zonasHorarias);
    QVERIFY(l.grupos == e.grupos);
    QVERIFY(l.mensajes == e.mensajes);
    QVERIFY(l.enlacesSms == e.enlacesSms);
    QCOMPARE(l.tamanoSms, kSmsBW);
  }
  // A fresh unit: zone 1 open all week and group 1 on it, the generation's message size.
  const EstadoTerminal f = EstadoTerminal::nuevo(Generacion::BW);
  QCOMPARE(textoZona(f.zonasHorarias.at(1)), QString("00002359").repeated(7));
  QCOMPARE(f.grupo(1).zonas, (TresZonas{1, 0, 0}));
  // A group that was never defined reads as having no zones, without an error.
  QCOMPARE(f.grupo(5).zonas, (TresZonas{0, 0, 0}));
  QCOMPARE(f.tamanoSms, kSmsBW);
}

// `mensaje` is a fragment expected in the error text. It shows that the intended check refused the
// file and not another one.
void TstZkEmu::estadoJsonInvalido_data() {
  QTest::addColumn<QByteArray>("contenido");
  QTest::addColumn<QString>("mensaje");
  QTest::newRow("not json") << QByteArray("{ no") << "no es un estado válido";
  QTest::newRow("generation") << QByteArray(R"({"generacion":"XYZ"})") << "generación";
  QTest::newRow("uid") << QByteArray(R"({"usuarios":[{"uid":0,"id":"1"}]})") << "uid";
  QTest::newRow("repeated uid") << QByteArray(R"({"usuarios":[{"uid":1,"id":"1"},{"uid":1,"id":"2"}]})") << "repetido";
  QTest::newRow("bw id") << QByteArray(R"({"generacion":"BW","usuarios":[{"uid":1,"id":"A1"}]})") << "numérico";
  // Month 13 makes the time unreadable.
  QTest::newRow("punch time") << QByteArray(R"({"asistencia":[[1,"1",1,0,"2026-13-01 00:00:00",0]]})") << "checada";
  QTest::newRow("template text") << QByteArray(R"({"huellas":[{"uid":1,"dedo":0,"plantilla":"no$b64"}]})") << "huella";
  // The template is made for algorithm 10 while the entry declares 9, so the content contradicts
  // its label.
  QTest::newRow("template of another algorithm")
      << ("{\"huellas\":[{\"uid\":1,\"dedo\":0,\"algoritmo\":9,\"plantilla\":\"" +
          plantillaSintetica(10, 1).toBase64() + "\"}]}")
      << "huella";
  // Fingers are numbered from 0, so 10 is one past the last.
  QTest::newRow("finger") << QByteArray(R"({"huellas":[{"uid":1,"dedo":10,"plantilla":"QUJD"}]})") << "huella";
  QTest::newRow("face size") << QByteArray(R"({"caras":[{"uid":1,"indice":0,"datos":"QUJD"}]})") << "rostro";
  // Four digits where a zone needs the 56 of a full week.
  QTest::newRow("zone") << QByteArray(R"({"zonasHorarias":[{"indice":1,"zh":"0000"}]})") << "zona";
  // The zone text is complete here, which leaves the index 51 as the one thing wrong.
  QTest::newRow("zone index") << QByteArray(R"({"zonasHorarias":[{"indice":51,"zh":")" +
                                            QString("00002359").repeated(7).toLatin1() + "\"}]}")
                              << "zona";
  QTest::newRow("bw group") << QByteArray(R"({"generacion":"BW","grupos":[{"grupo":6}]})") << "grupo";
  QTest::newRow("message size") << QByteArray(R"({"tamanoSms":100})") << "mensaje";
}

void TstZkEmu::estadoJsonInvalido() {
  QFETCH(QByteArray, contenido);
  QFETCH(QString, mensaje);
  QTemporaryDir tmp;
  const QString ruta = tmp.filePath("e.json");
  QFile f(ruta);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(contenido);
  // Closed before loading, so that the content has left the write buffer.
  f.close();
  Emulador emu(terminal(Generacion::TFT, 2));
  QString error;
  QVERIFY(!emu.carga(ruta, &error));
  QVERIFY2(error.contains(mensaje), qPrintable(error));
  QCOMPARE(emu.estado().usuarios.size(), size_t(2));  // what was held is kept
  // A missing file fails as well, and its name must appear in the message.
  QVERIFY(!emu.carga(tmp.filePath("missing.json"), &error));
  QVERIFY(error.contains("missing.json"));
}

// ---- the program ------------------------------------------------------------------------------------

void TstZkEmu::programa() {
  // The build directory comes from the environment or, failing that, from the parent of the test's
  // own directory.
  const QString build = qEnvironmentVariable("TORNIX_BUILD_DIR", QCoreApplication::applicationDirPath() + "/..");
  const QString exe = build + "/bin/zkemu";
  QVERIFY2(QFile::exists(exe), qPrintable(exe));
  QTemporaryDir tmp;
  const QString a = tmp.filePath("a.json"), b = tmp.filePath("b.json");
  QProcess zk;
  // Starts three terminals in one process. An --ip opens a new terminal and the options after it
  // belong to that one: key 123 and 20 users to the first, 5 BW users to the second, and so on.
  zk.start(exe, {"--ip",
                 dir(18).toString(),
                 "--state",
                 a,
                 "--tft",
                 "--key",
                 "123",
                 "--gen-users",
                 "20",
                 "--gen-punches-per-day",
                 "2",
                 "--days",
                 "3",
                 "--ip",
                 dir(19).toString(),
                 "--state",
                 b,
                 "--bw",
                 "--gen-users",
                 "5",
                 "--ip",
                 dir(21).toString(),
                 "--no-tcp",
                 "--bw",
                 "--algorithm",
                 "9",
                 "--buffered-small-tables",
                 "--gen-users",
                 "3",
                 "--gen-templates",
                 "1",
                 "--enroll-auto",
                 "100,100,100"});
  QVERIFY(zk.waitForStarted());
  QByteArray salida;
  // Output may arrive in pieces, so it is collected until the address of the third terminal
  // appears.
  QTRY_VERIFY_WITH_TIMEOUT((salida += zk.readAllStandardOutput()).contains(dir(21).toString().toLatin1()), 5000);

  // The UDP-only unit: no TCP, its own address as IPAddress, small tables through
  // the buffer, templates of algorithm 9 and an enrolment that runs by itself.
  Cliente sinTcp;
  QVERIFY(!sinTcp.abre(dir(21)));
  Cliente u(true);
  QVERIFY(u.abre(dir(21)));
  QCOMPARE(u.sesionNueva(), ack::OK);
  Paquete p;
  QVERIFY(u.pide(cmd::OPTIONS_RRQ, pideOpcion("IPAddress"), p));
  QCOMPARE(p.datos, codificaOpcion("IPAddress", dir(21).toString().toLatin1()));
  QByteArray huellas;
  // Three templates would normally not need the buffer for their size; ACK_OK instead of DATA
  // shows that the option for small tables took effect.
  QCOMPARE(u.leeTabla(peticionHuellas(), huellas), ack::OK);
  QVector<Huella> hs;
  QVERIFY(decodificaHuellas(huellas.mid(4), hs));
  QCOMPARE(hs.size(), 3);
  QVERIFY(plantillaAceptable(9, hs[0].plantilla));
  QCOMPARE(u.pide(cmd::REG_EVENT, u32(evento::kTodos)), ack::OK);
  // Asks for user 2 and finger 5; nobody feeds samples here, as the program was told to enrol by
  // itself.
  QCOMPARE(u.pide(cmd::STARTENROLL, pidePlantilla(2, 5)), ack::OK);
  QList<uint16_t> banderas;
  // Events may arrive before the reply to STARTENROLL. pide() has put those aside in `eventos`, so
  // they are counted first and the rest are read from the socket.
  for (const Paquete& e : u.eventos) banderas << e.sesion;
  while (banderas.size() < 7 && u.recibe(p, 3000))
    if (p.comando == cmd::REG_EVENT) banderas << p.sesion;
  QCOMPARE(banderas.size(), 7);  // three samples of finger and score, then the result
  QCOMPARE(banderas.last(), uint16_t(evento::ENROLLFINGER));
  QCOMPARE(u.pide(cmd::EXIT), ack::OK);
  Cliente c;
  QVERIFY(c.abre(dir(18)));
  QCOMPARE(c.sesionNueva(123), ack::OK);
  QByteArray t;
  QCOMPARE(c.leeTabla(peticionAsistencia(), t), ack::OK);
  // 20 users * 2 punches * 3 days * 40 bytes, plus the prefix: 4804 bytes.
  QCOMPARE(t.size(), 4 + 20 * 2 * 3 * 40);
  QCOMPARE(c.pide(cmd::CLEAR_ATTLOG), ack::OK);
  QCOMPARE(c.pide(cmd::EXIT), ack::OK);
  Cliente d;
  QVERIFY(d.abre(dir(19)));
  // This session is left open, so the signal below reaches the program with a client still
  // connected.
  QCOMPARE(d.sesionNueva(), ack::OK);
  ::kill(pid_t(zk.processId()), SIGTERM);
  // The files are read after the process has ended, and exit code 0 shows that it handled the
  // signal instead of being killed by it.
  QVERIFY(zk.waitForFinished(5000));
  QCOMPARE(zk.exitCode(), 0);
  EstadoTerminal ea, eb;
  QString error;
  QVERIFY2(EstadoTerminal::carga(a, ea, &error), qPrintable(error));
  QVERIFY2(EstadoTerminal::carga(b, eb, &error), qPrintable(error));
  QCOMPARE(ea.usuarios.size(), size_t(20));
  QVERIFY(ea.asistencia.empty());  // the clear done over the wire was saved
  QCOMPARE(ea.clave(), 123u);
  QCOMPARE(eb.generacion, Generacion::BW);
  QCOMPARE(eb.usuarios.size(), size_t(5));

  // Bad arguments get a clear message and a failure exit code.
  QProcess malo;
  malo.start(exe, {"--ip", dir(20).toString(), "--gen-users", "muchos"});
  // The program must end by itself with code 2 and name the offending option, without starting the
  // terminal.
  QVERIFY(malo.waitForFinished(5000));
  QCOMPARE(malo.exitCode(), 2);
  QVERIFY(malo.readAllStandardError().contains("--gen-users"));
  QProcess ayuda;
  ayuda.start(exe, {"--help"});
  QVERIFY(ayuda.waitForFinished(5000));
  QVERIFY(ayuda.readAllStandardOutput().contains("--gen-punches-per-day"));
}

// Runs with a QCoreApplication: sockets and timers get their event loop and no display is needed.
// The moc file is included below because the Q_OBJECT class is declared in this source and not in
// a header.
QTEST_GUILESS_MAIN(TstZkEmu)
#include "tst_zkemu.moc"
