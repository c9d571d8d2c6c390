// The push request reader alone: the limits, the body offset, and a
// generated run of requests fed in random pieces.
#include "server/PeticionPush.h"

#include <QRandomGenerator>
#include <QTest>

using namespace tornix::server::push;

namespace {
// The milliseconds are deliberately not zero: an instant read from a photo name has whole seconds,
// so 589 ms tells this fallback apart from a parsed time.
const QDateTime kAhora(QDate(2026, 3, 14), QTime(9, 26, 53, 589));

// Feeds the bytes in one call and never calls Termina, so a reader that comes back as Completa got
// there by meeting the empty line, not by being told the input had ended.
LectorPeticion lee(const QByteArray& datos, const Limites& l = {}) {
  LectorPeticion r(l, kAhora);
  r.Alimenta(datos);
  return r;
}
}  // namespace

// The class has no fields: each case builds its own readers and passes them the fixed kAhora, so
// no result depends on the clock or on the order of the slots. Qt Test pairs each slot with the
// "_data" slot of the same name and runs it once per row.
class TstPeticionPush : public QObject {
  Q_OBJECT
 private slots:
  // Content-Length and the limits of lines, line count and header size.
  void limites_data() {
    QTest::addColumn<QByteArray>("datos");
    QTest::addColumn<int>("estado");
    QTest::addColumn<qint64>("longitud");
    const int completa = int(LectorPeticion::Estado::Completa), excedida = int(LectorPeticion::Estado::Excedida);
    // The spaces around the number are not part of it.
    QTest::newRow("longitud") << QByteArray("POST /x\r\nContent-Length:  123 \r\n\r\n") << completa << qint64(123);
    // A length that is no number counts as 0 and does not reject the request.
    QTest::newRow("no numero") << QByteArray("POST /x\r\nContent-Length: abc\r\n\r\n") << completa << qint64(0);
    // Twenty nines do not fit in a qint64. This must end as Excedida, neither wrapped to a small
    // number nor taken as 0 like the text above.
    QTest::newRow("veinte digitos") << QByteArray("POST /x\r\nContent-Length: 99999999999999999999\r\n\r\n") << excedida
                                    << qint64(0);
    // One byte over maxCuerpo rejects the request, and the length stays at 0 instead of showing
    // the refused value. The next row shows that the limit itself is allowed.
    QTest::newRow("sobre el limite") << QByteArray("POST /x\r\nContent-Length: 1025\r\n\r\n") << excedida << qint64(0);
    QTest::newRow("en el limite") << QByteArray("POST /x\r\nContent-Length: 1024\r\n\r\n") << completa << qint64(1024);
    // "GET /" is 5 bytes, so 60 more make 65, one over maxLinea. The next row has exactly 64 and
    // passes, so the CR LF does not count towards the line.
    QTest::newRow("linea larga") << QByteArray("GET /") + QByteArray(60, 'a') + "\r\n\r\n" << excedida << qint64(0);
    QTest::newRow("linea justa") << QByteArray("GET /") + QByteArray(59, 'a') + "\r\n\r\n" << completa << qint64(0);
    // The reader must give up on a line that never ends without waiting for its LF. 200 bytes are
    // still under maxCabecera, so it is the line limit that acts.
    QTest::newRow("sin fin de linea") << QByteArray(200, 'x') << excedida << qint64(0);
    // Nine lines against a limit of 8; at 54 bytes in all, no other limit can be the cause.
    QTest::newRow("muchas lineas") << QByteArray("h: 1\r\n").repeated(9) + "\r\n" << excedida << qint64(0);
    // Seven lines of 40 bytes keep within the line and count limits, but their 280 bytes pass the
    // 256 of maxCabecera.
    QTest::newRow("cabecera grande") << QByteArray(40, 'y').append("\n").repeated(7) + "\n" << excedida << qint64(0);
    QTest::newRow("solo LF") << QByteArray("GET /a\nHost: b\n\n") << completa << qint64(0);
  }
  void limites() {
    QFETCH(QByteArray, datos);
    QFETCH(int, estado);
    QFETCH(qint64, longitud);
    // Small limits, so that each row can cross one of them with a short input.
    Limites l;
    l.maxLinea = 64;
    l.maxLineas = 8;
    l.maxCabecera = 256;
    l.maxCuerpo = 1024;
    const LectorPeticion r = lee(datos, l);
    QCOMPARE(int(r.estado()), estado);
    QCOMPARE(r.peticion().longitud, longitud);
    // Memory bound: the accepted header plus one unfinished line, 256 + 64 = 320 bytes here, also
    // after a rejection.
    QVERIFY(r.retenidos() <= l.maxCabecera + l.maxLinea);
  }

  // Header names in any letter case; a chunked body is marked, whatever the
  // length says.
  void nombresDeCabecera_data() {
    QTest::addColumn<QByteArray>("linea");
    QTest::addColumn<qint64>("longitud");
    QTest::addColumn<bool>("porPartes");
    QTest::newRow("minusculas") << QByteArray("content-length: 12") << qint64(12) << false;
    QTest::newRow("mayusculas") << QByteArray("CONTENT-LENGTH:7") << qint64(7) << false;
    // The value is matched in any letter case too, not just the name.
    QTest::newRow("por partes") << QByteArray("transfer-encoding: Chunked") << qint64(0) << true;
    QTest::newRow("otra codificacion") << QByteArray("Transfer-Encoding: identity") << qint64(0) << false;
    // A name inside another header's value is no header of its own.
    QTest::newRow("longitud en otro valor")
        << QByteArray("X-Nota: 900                 Content-Length: 5") << qint64(0) << false;
    QTest::newRow("por partes en otro valor") << QByteArray("X-Nota: Transfer-Encoding: chunked") << qint64(0) << false;
  }
  void nombresDeCabecera() {
    QFETCH(QByteArray, linea);
    QFETCH(qint64, longitud);
    QFETCH(bool, porPartes);
    const LectorPeticion r = lee("POST /iclock/fdata?SN=A1&x HTTP/1.1\r\n" + linea + "\r\n\r\n");
    QCOMPARE(r.estado(), LectorPeticion::Estado::Completa);
    QCOMPARE(r.peticion().longitud, longitud);
    QCOMPARE(r.peticion().porPartes, porPartes);
  }

  // The photo name of a body that starts with the terminal's text header.
  void fotoDelCuerpo_data() {
    QTest::addColumn<QByteArray>("cuerpo");
    QTest::addColumn<bool>("hay");
    QTest::addColumn<int>("pin");
    QTest::addColumn<QDateTime>("instante");
    const QDateTime enero(QDate(2024, 1, 31), QTime(8, 15, 0));
    // The digits before the dash give the instant, 2024-01-31 08:15:00, and those after it the
    // person, 25. The NUL is added as an array of its own because a literal turned into a
    // QByteArray would end there.
    QTest::newRow("cabecera de texto") << QByteArray("PIN=20240131081500-25.jpg\nSN=A1\nsize=3\nCMD=uploadphoto") +
                                              QByteArray(1, '\0') + "\xFF\xD8\xFF"
                                       << true << 25 << enero;
    QTest::newRow("CR LF") << QByteArray("PIN=20240131081500-26.jpg\r\nSN=A1") << true << 26 << enero;
    // Without a dash and number the body is still a photo, with person 0.
    QTest::newRow("persona sin identificar")
        << QByteArray("PIN=20240131081500.jpg\nCMD=realupload") << true << 0 << enero;
    QTest::newRow("solo el nombre") << QByteArray("PIN=20240131081500-27.jpg") << true << 27 << enero;
    QTest::newRow("registros de asistencia")
        << QByteArray("25\t2024-01-31 08:15:00\t0\t1\t0\n") << false << -1 << kAhora;
    // "PIN=" is present here but not at the start of the body, so it names no photo.
    QTest::newRow("usuario de la terminal") << QByteArray("USER PIN=25\tName=A-B.C\n") << false << -1 << kAhora;
    QTest::newRow("la foto sola") << QByteArray("\xFF\xD8\xFF\xE0") << false << -1 << kAhora;
  }
  void fotoDelCuerpo() {
    QFETCH(QByteArray, cuerpo);
    QFETCH(bool, hay);
    QFETCH(int, pin);
    QFETCH(QDateTime, instante);
    // -1 is a value no row with a photo expects, so rows without one show that the person was left
    // unset.
    int p = -1;
    QDateTime t = kAhora;
    QCOMPARE(FotoDeCuerpo(cuerpo, kAhora, p, t), hay);
    QCOMPARE(p, pin);
    QCOMPARE(t, instante);
  }

  // What follows the empty line is body and is left to the caller.
  void cuerpoTrasCabeceras() {
    LectorPeticion r(Limites{}, kAhora);
    const QByteArray datos("POST /iclock/fdata?SN=A1&PIN=1.jpg\r\nContent-Length: 4\r\n\r\nBODY");
    // Alimenta returns how many bytes it took; the caller finds the body at that offset, here the
    // last 4 bytes.
    QCOMPARE(r.Alimenta(datos), datos.size() - 4);
    QCOMPARE(r.estado(), LectorPeticion::Estado::Completa);
    QVERIFY(r.peticion().esPost());
    // A last line cut by the peer's close still counts.
    LectorPeticion c(Limites{}, kAhora);
    c.Alimenta("GET /iclock/cdata?SN=ZZ9&x=1");
    // No line end has arrived, so the request line is still pending until Termina closes it.
    QCOMPARE(c.estado(), LectorPeticion::Estado::Cabeceras);
    c.Termina();
    QCOMPARE(c.estado(), LectorPeticion::Estado::Completa);
    QCOMPARE(c.peticion().serial, QStringLiteral("ZZ9"));
  }

  void inicioJpeg() {
    QCOMPARE(InicioJpeg(QByteArray("\xFF\xD8\xFF\xE0", 4)), 0);
    // The length is given because of the NUL inside: 5 + 1 + 15 + 1 bytes come before the first
    // 0xFF, hence 22.
    QCOMPARE(InicioJpeg(QByteArray("PIN=1\nCMD=uploadphoto\0\xFF\xD8\xFF", 25)), 22);
    // A lone 0xFF does not start a JPEG.
    QCOMPARE(InicioJpeg(QByteArray("text \xFF only", 11)), -1);
    QCOMPARE(InicioJpeg(QByteArray()), -1);
  }

  // Requests built from the pieces terminals send, mixed with noise, each fed
  // once whole and once in random pieces: the reader never holds more than its
  // limits allow, and how the bytes are cut never changes what it reads.
  void generadas() {
    // A fixed seed repeats the same requests on each run, so a failure can be reproduced.
    QRandomGenerator g(20240131);
    Limites l;
    l.maxLinea = 300;
    l.maxLineas = 12;
    l.maxCabecera = 2000;
    l.maxCuerpo = 5000;
    const QList<QByteArray> piezas{
        "GET /iclock/cdata?SN=%S&options=all&pushver=2.4.1 HTTP/1.1",
        "GET /iclock/getrequest?SN=%S HTTP/1.1",
        "GET /iclock/getrequest?SN=%S&INFO=Ver 6.60,2,3,0,192.168.1.20 HTTP/1.1",
        "POST /iclock/fdata?SN=%S&table=ATTPHOTO&PIN=%P.jpg HTTP/1.1",
        "POST /iclock/cdata?SN=%S&table=ATTLOG&Stamp=9999 HTTP/1.1",
        "Host: 10.0.0.5:8181",
        "User-Agent: iClock Proxy/1.09",
        "Content-Length: %N",
        "Content-Length: 99999999999999999999",
        "Content-Length:",
        "PIN=%P.jpg",
        "SN=%S",
        "Accept: */*",
    };
    // Up to 13 characters; '&' and the space put separators inside the value itself.
    auto serial = [&] {
      QByteArray s;
      const int n = g.bounded(0, 14);
      for (int i = 0; i < n; ++i) s += "ABCXYZ0123456789& -"[g.bounded(19)];
      return s;
    };
    // The ranges run past the calendar on purpose: months 0 to 13, days 0 to 32, seconds up to 60.
    // One name in four also gets a letter among its digits, and the person may be negative.
    auto foto = [&] {
      QByteArray p = QByteArray::number(g.bounded(2000, 2030)) +
                     QByteArray::number(g.bounded(0, 14)).rightJustified(2, '0') +
                     QByteArray::number(g.bounded(0, 33)).rightJustified(2, '0') + "0815" +
                     QByteArray::number(g.bounded(0, 61)).rightJustified(2, '0');
      if (g.bounded(4) == 0) p[g.bounded(p.size())] = 'x';
      return p + "-" + QByteArray::number(g.bounded(-5, 100000));
    };
    const int kPeticiones = 4000;
    int completas = 0, excedidas = 0;
    for (int n = 0; n < kPeticiones; ++n) {
      QByteArray datos;
      const int lineas = g.bounded(0, 16);
      for (int i = 0; i < lineas; ++i) {
        QByteArray linea;
        // One line in six is random bytes, up to 399 of them against a maxLinea of 300, and may
        // hold line ends of its own.
        if (g.bounded(6) == 0) {
          linea.resize(g.bounded(0, 400));
          for (char& c : linea) c = char(g.bounded(256));
        } else {
          linea = piezas[g.bounded(piezas.size())];
          linea.replace("%S", serial()).replace("%P", foto()).replace("%N", QByteArray::number(g.bounded(-10, 6000)));
        }
        datos += linea + (g.bounded(3) ? "\r\n" : "\n");
      }
      // One request in five lacks the empty line, so the body bytes that follow run into the
      // header and only Termina can end it.
      if (g.bounded(5)) datos += "\r\n";
      datos += QByteArray(g.bounded(0, 50), 'B');

      LectorPeticion entero(l, kAhora);
      const qsizetype usadoEntero = entero.Alimenta(datos);
      LectorPeticion partes(l, kAhora);
      qsizetype usado = 0, desde = 0;
      // Feeding stops once the reader leaves Cabeceras, as the rest is body. desde moves on by the
      // whole piece, so the reader must itself keep a line cut between two pieces.
      while (desde < datos.size() && partes.estado() == LectorPeticion::Estado::Cabeceras) {
        const qsizetype trozo = qMin<qsizetype>(g.bounded(1, 64), datos.size() - desde);
        const qsizetype u = partes.Alimenta(QByteArrayView(datos).sliced(desde, trozo));
        QVERIFY(u <= trozo);
        QVERIFY(partes.retenidos() <= l.maxCabecera + l.maxLinea);
        usado += u;
        desde += trozo;
      }
      entero.Termina();
      partes.Termina();
      QCOMPARE(partes.estado(), entero.estado());
      // For a rejected request only the state has to agree; the bytes used and the fields are not
      // compared.
      if (entero.estado() == LectorPeticion::Estado::Excedida) {
        ++excedidas;
        continue;
      }
      ++completas;
      QCOMPARE(usado, usadoEntero);
      const Peticion& a = entero.peticion();
      const Peticion& b = partes.peticion();
      QCOMPARE(b.texto, a.texto);
      QCOMPARE(b.serial, a.serial);
      QCOMPARE(b.pin, a.pin);
      QCOMPARE(b.instante, a.instante);
      QCOMPARE(b.longitud, a.longitud);
      QVERIFY(a.texto.size() <= l.maxCabecera);
      QVERIFY(a.longitud <= l.maxCuerpo);
      QVERIFY(a.lineas <= l.maxLineas);
      QVERIFY(a.serial.size() <= 100);
      // Holds even for the impossible dates generated above.
      QVERIFY(a.instante.isValid());
      if (a.hayFoto) QCOMPARE(a.instante.time().msec(), 0);
    }
    // Both outcomes were exercised.
    QVERIFY(completas > kPeticiones / 10);
    // Each outcome needs more than 400 of the 4000 requests; otherwise a change to the pieces or
    // limits could leave the checks above almost unused while the test still passed.
    QVERIFY(excedidas > kPeticiones / 10);
  }
};

QTEST_GUILESS_MAIN(TstPeticionPush)
#include "tst_peticionpush.moc"
