// The push listener over loopback with raw requests, on a fresh test database:
// the replies byte for byte, what an upload stores, who may store, and hostile
// peers that must neither crash it nor make it hold more than its limits.
#include "server/ServidorPush.h"
#include "attendance/db/LimiteEspera.h"
#include "server/PeticionPush.h"
#include "server/widgets/tests/Entorno.h"
#include "testsupport/JpegBarridos.h"
#include "testsupport/Memoria.h"
#include "TerminalPush.h"
#include "AyudaBD.h"
#include "ReservaTablas.h"
#include "testsupport/ServidorFirebird.h"

#include <QElapsedTimer>
#include <QImageReader>
#include <QImageWriter>
#include <QSemaphore>

#include <thread>

using namespace tornix;
using namespace tornix::server::push;
using tornix::test::CuerpoFoto;
using tornix::test::Subida;
using Terminal = tornix::test::TerminalPush;

namespace {

const QDateTime kAhora(QDate(2026, 3, 14), QTime(9, 26, 53, 589));

QString ip(int n) { return test::IpLoopback(n); }

struct Servidor {
  test::Entorno e;
  ServidorPush s;
  QDateTime reloj = kAhora;
  QStringList activas;
  QList<QPair<int, QDateTime>> pines;
  int fotos = 0;  // pictures admitted, as signalled
  QObject receptor;

  explicit Servidor(Limites l = {}, Agrupacion a = {}) {
    s.setReloj([this] { return reloj; });
    s.setLimites(l);
    s.setAgrupacion(a);
    QObject::connect(&s, &ServidorPush::Foto, &receptor, [this] { ++fotos; });
    QObject::connect(&s, &ServidorPush::Activa, &receptor,
                     [this](const QString& ip, const QString& serial) { activas << ip + QLatin1Char('|') + serial; });
    QObject::connect(&s, &ServidorPush::Pin, &receptor, [this](const QString&, int pin, const QDateTime& t) {
      pines.append({pin, t});
    });
  }
  bool abre() {
    return e.ok() && s.ConnectDB().ok() && s.Abre(QHostAddress(ip(1)), 8181, QStringLiteral("1234567890123"));
  }
  // One whole request from an address; the server's answer.
  QByteArray pide(const QString& origen, const QByteArray& datos) {
    Terminal t;
    if (!t.conecta(origen, ip(1))) return "NO CONECTA";
    const qint64 antes = s.contadores().atendidas;
    t.envia(datos);
    const QByteArray r = t.respuesta();
    // The server is done with the request once it counted the connection.
    if (!QTest::qWaitFor([&] { return s.contadores().atendidas > antes; }, 5000)) return "SIN FIN";
    QCoreApplication::processEvents();
    return r;
  }
  void estacion(int n, const QByteArray& serial, const QString& ipEstacion) {
    QVERIFY(e.ejecuta(
        QStringLiteral("INSERT INTO TSTerminales (Estacion, Descripcion, IP, Serial) VALUES (%1, 'T', '%2', '%3')")
            .arg(n)
            .arg(ipEstacion, QString::fromLatin1(serial))));
  }
  // The bytes of a blob, read in a fresh snapshot.
  QByteArray bytes(const QString& sql) {
    QSqlDatabase d = e.c->db();
    d.transaction();
    QByteArray r;
    {
      QSqlQuery q(d);
      if (q.exec(sql) && q.next()) r = q.value(0).toByteArray();
    }
    d.commit();
    return r;
  }
  // Every punch and photo row is recorded with the transaction that wrote it.
  bool anotaTransacciones() {
    return e.ejecuta(QStringLiteral("CREATE TABLE Escritas (Tabla VARCHAR(16), ID INTEGER, Tx BIGINT)")) &&
           e.ejecuta(QStringLiteral("CREATE TRIGGER EscritaChecada FOR TSChecadas AFTER INSERT AS BEGIN INSERT INTO "
                                    "Escritas VALUES ('TSChecadas', NEW.ID, CURRENT_TRANSACTION); END")) &&
           e.ejecuta(QStringLiteral("CREATE TRIGGER EscritaFoto FOR RegFotoHuella AFTER INSERT AS BEGIN INSERT INTO "
                                    "Escritas VALUES ('RegFotoHuella', NEW.ID, CURRENT_TRANSACTION); END"));
  }
  QStringList lineas(const QString& parte) const {
    QStringList r;
    for (const QString& l : e.home.bitacora())
      if (l.contains(parte)) r << l;
    return r;
  }
};

// Groups written once they hold `n` uploads.
Agrupacion GrupoDe(int n) {
  Agrupacion a;
  a.ventanaMs = a.pausaMs = 60000;
  a.maxSubidas = n;
  return a;
}

// A progressive JPEG of a few hundred bytes whose header declares the given size.
QByteArray JpegQueDeclara(quint16 ancho, quint16 alto) {
  QImage i(16, 16, QImage::Format_RGB32);
  i.fill(0xff808080);
  QByteArray b;
  QBuffer buf(&b);
  buf.open(QIODevice::WriteOnly);
  QImageWriter w(&buf, "jpeg");
  w.setProgressiveScanWrite(true);
  if (!w.write(i)) return {};
  const qsizetype sof = b.indexOf(QByteArrayView("\xFF\xC2", 2));  // start of a progressive frame
  if (sof < 0) return {};
  // After the marker: length (2 bytes), precision (1), height (2), width (2).
  b[sof + 5] = char(alto >> 8);
  b[sof + 6] = char(alto & 0xff);
  b[sof + 7] = char(ancho >> 8);
  b[sof + 8] = char(ancho & 0xff);
  return b;
}

const QByteArray kOpciones =
    "HTTP/1.0 200 OK\r\n"
    "\r\n"
    "ContentType=\"text/plain\"\r\n"
    "GET OPTION FROM: 1234567890123\r\n"
    "Stamp=0\r\n"
    "OpStamp=0\r\n"
    "ErrorDelay=60\r\n"
    "Delay=30\r\n"
    "ResLogDay=18250\r\n"
    "ResLogDelCount=10000\r\n"
    "ResLogCount=50000\r\n"
    "TransTimes=00:00;23:59\r\n"
    "TransInterval=1\r\n"
    "TransFlag=0\r\n"
    "Realtime=1\r\n"
    "Encrypt=0\r\n";

}  // namespace

class TstServidorPush : public QObject {
  Q_OBJECT
 private slots:
  // Serials and photo names as the header lines give them, each request over loopback.
  void serialYPin_data() {
    QTest::addColumn<QByteArray>("lineas");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<int>("pin");
    QTest::addColumn<QDateTime>("instante");
    const QDateTime sinFoto;
    const QDateTime enero(QDate(2024, 1, 31), QTime(8, 15, 0));
    QTest::newRow("cdata") << QByteArray("GET /iclock/cdata?SN=ABC123&options=all HTTP/1.1") << "ABC123" << -1
                           << sinFoto;
    QTest::newRow("getrequest") << QByteArray("GET /iclock/getrequest?SN=ABC123 HTTP/1.1") << "ABC123" << -1 << sinFoto;
    QTest::newRow("getrequest INFO") << QByteArray("GET /iclock/getrequest?SN=ABC123&INFO=Ver 6.60,5 HTTP/1.1")
                                     << "ABC123" << -1 << sinFoto;
    QTest::newRow("cdata sin &") << QByteArray("GET /iclock/cdata?SN=ABC123 HTTP/1.1") << "" << -1 << sinFoto;
    QTest::newRow("getrequest sin blanco") << QByteArray("GET /iclock/getrequest?SN=ABC123") << "" << -1 << sinFoto;
    QTest::newRow("sin SN") << QByteArray("GET /iclock/ping HTTP/1.1") << "xxxxxx" << -1 << sinFoto;
    // The request line names the terminal: a header line naming another does not
    // change it; one names it when the request line does not.
    QTest::newRow("la peticion gana") << QByteArray("GET /iclock/cdata?SN=UNO&a=1\r\nX: fdata SN= DOS &") << "UNO" << -1
                                      << sinFoto;
    QTest::newRow("cabecera sin peticion")
        << QByteArray("GET /iclock/ping HTTP/1.1\r\nX: fdata SN= DOS &") << "DOS" << -1 << sinFoto;
    QTest::newRow("foto") << QByteArray("GET /iclock/fdata?SN=ABC123&PIN=20240131081500-25.jpg HTTP/1.1") << "ABC123"
                          << 25 << enero;
    QTest::newRow("mes con letras") << QByteArray("GET /iclock/fdata?SN=A1&PIN=2024x131081500-25.jpg HTTP/1.1") << "A1"
                                    << 25 << QDateTime(QDate(2024, 3, 31), QTime(8, 15, 0));
    QTest::newRow("todo letras") << QByteArray("GET /iclock/fdata?SN=A1&PIN=abcdefghijklmn-7.jpg HTTP/1.1") << "A1" << 7
                                 << QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53));
    QTest::newRow("fecha imposible") << QByteArray("GET /iclock/fdata?SN=A1&PIN=20240231081500-7.jpg HTTP/1.1") << "A1"
                                     << 7 << QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53));
    QTest::newRow("empleado 0") << QByteArray("GET /iclock/fdata?SN=A1&PIN=20240131081500-0.jpg HTTP/1.1") << "A1" << 0
                                << enero;
    QTest::newRow("empleado no numero") << QByteArray("GET /iclock/fdata?SN=A1&PIN=20240131081500-2x.jpg HTTP/1.1")
                                        << "A1" << 0 << enero;
    QTest::newRow("sin guion") << QByteArray("GET /iclock/fdata?SN=A1&PIN=20240131081500.jpg HTTP/1.1") << "A1" << 0
                               << enero;
  }
  void serialYPin() {
    QFETCH(QByteArray, lineas);
    QFETCH(QString, serial);
    QFETCH(int, pin);
    QFETCH(QDateTime, instante);
    Servidor s;
    QVERIFY(s.abre());
    // Every request without "POST" gets the same option block, byte for byte.
    QCOMPARE(s.pide(ip(2), lineas + "\r\nHost: x\r\n\r\n"), kOpciones);
    QTRY_COMPARE(s.activas, QStringList{ip(2) + QLatin1Char('|') + serial});
    if (pin < 0) {
      QVERIFY(s.pines.isEmpty());
    } else {
      QCOMPARE(s.pines.size(), 1);
      QCOMPARE(s.pines[0].first, pin);
      QCOMPARE(s.pines[0].second, instante);
    }
  }

  // A registered terminal's upload: "OK" alone, the punch through the engine with
  // the station and the server's texts, the picture stored byte for byte, also
  // when it starts the body; employee 0 stores only the photo; attendance lines
  // in a body store nothing.
  void subidas() {
    Servidor s;
    QVERIFY(s.abre());
    s.estacion(7, "ABC123", ip(2));
    const QByteArray a = test::JpegDePrueba(32, 0xff2060a0), b = test::JpegDePrueba(40, 0xffa06020);
    QCOMPARE(s.pide(ip(2), Subida("ABC123", "20240131081500-25", CuerpoFoto("20240131081500-25", a))),
             QByteArray("OK\r\n"));
    QCOMPARE(s.e.valor(
                 QStringLiteral("SELECT ID || '|' || Fecha || '|' || Estacion || '|' || Serial || '|' || Modelo || '|' "
                                "|| IP || '|' || TipoChecada || Verificacion || WorkCode || ID_Programa || "
                                "ID_ProgramaDia || ID_Proceso FROM TSChecadas")),
             QStringLiteral("25|2024-01-31 08:15:00.0000|7|Web Server|Web Server|Web Server|000000"));
    QCOMPARE(s.e.valor(QStringLiteral("SELECT ID || '|' || Fecha FROM RegFotoHuella")),
             QStringLiteral("25|2024-01-31 08:15:00.0000"));
    QCOMPARE(s.bytes(QStringLiteral("SELECT Foto FROM RegFotoHuella")), a);

    // The picture at the very start of the body.
    QCOMPARE(s.pide(ip(2), Subida("ABC123", "20240131090000-0", b)), QByteArray("OK\r\n"));
    QCOMPARE(s.e.entero(QStringLiteral("SELECT COUNT(*) FROM TSChecadas")), 1);
    QCOMPARE(s.bytes(QStringLiteral("SELECT Foto FROM RegFotoHuella WHERE ID = 0")), b);

    // Attendance records in a body, and a body that is not a picture.
    QCOMPARE(s.pide(ip(2),
                    "POST /iclock/cdata?SN=ABC123&table=ATTLOG HTTP/1.1\r\nContent-Length: 30\r\n\r\n"
                    "25\t2024-01-31 08:15:00\t0\t1\t0\r\n"),
             QByteArray("OK\r\n"));
    QCOMPARE(s.pide(ip(2), Subida("ABC123", "20240131100000-0", QByteArray("x\xFF\xD8 not a picture"))),
             QByteArray("OK\r\n"));
    QCOMPARE(s.e.entero(QStringLiteral("SELECT COUNT(*) FROM TSChecadas")), 1);
    QCOMPARE(s.e.entero(QStringLiteral("SELECT COUNT(*) FROM RegFotoHuella")), 2);
    QCOMPARE(s.s.contadores().fotos.load(), 2);
  }

  // Only the station its serial names, from that station's address, stores
  // anything; refusals are logged once per peer and minute, and answered with
  // no "OK", so that a terminal not registered yet keeps its punches.
  void quienPuedeGuardar() {
    Servidor s;
    QVERIFY(s.abre());
    s.estacion(3, "ABC123", ip(2));
    const QByteArray foto = CuerpoFoto("20240131081500-25", test::JpegDePrueba(16, 0xff000000));
    for (int i = 0; i < 3; ++i) {
      QCOMPARE(s.pide(ip(2), Subida("NOPE", "20240131081500-25", foto)), RespuestaOcupado());
      QCOMPARE(s.pide(ip(4), Subida("ABC123", "20240131081500-25", foto)), RespuestaOcupado());
    }
    QCOMPARE(s.e.entero(QStringLiteral("SELECT COUNT(*) FROM TSChecadas")), 0);
    QCOMPARE(s.e.entero(QStringLiteral("SELECT COUNT(*) FROM RegFotoHuella")), 0);
    QCOMPARE(s.lineas(QStringLiteral("|Web Server|El serial NOPE no existe")).size(), 1);
    QCOMPARE(
        s.lineas(QStringLiteral("|Web Server|El serial ABC123 es de la estación 3 con IP %1, la petición llegó de %2")
                     .arg(ip(2), ip(4)))
            .size(),
        1);
    s.reloj = kAhora.addSecs(60);
    s.pide(ip(2), Subida("NOPE", "20240131081500-25", foto));
    QCOMPARE(s.lineas(QStringLiteral("El serial NOPE no existe")).size(), 2);
    // The registered terminal itself is served.
    QCOMPARE(s.pide(ip(2), Subida("ABC123", "20240131081500-25", foto)), QByteArray("OK\r\n"));
    QCOMPARE(s.e.entero(QStringLiteral("SELECT COUNT(*) FROM TSChecadas WHERE Estacion = 3")), 1);
  }

  // Two uploads whose bytes arrive interleaved are both stored whole.
  void dosALaVez() {
    Servidor s;
    QVERIFY(s.abre());
    s.estacion(1, "T1", ip(2));
    s.estacion(2, "T2", ip(3));
    const QByteArray fa = test::JpegDePrueba(24, 0xff112233), fb = test::JpegDePrueba(48, 0xff332211);
    const QByteArray pa = Subida("T1", "20240131081500-11", CuerpoFoto("20240131081500-11", fa));
    const QByteArray pb = Subida("T2", "20240131081501-12", CuerpoFoto("20240131081501-12", fb));
    Terminal a, b;
    QVERIFY(a.conecta(ip(2), ip(1)) && b.conecta(ip(3), ip(1)));
    a.envia(pa.left(40));
    b.envia(pb.left(pb.size() / 2));
    a.envia(pa.mid(40, pa.size() / 2));
    b.envia(pb.mid(pb.size() / 2));
    a.envia(pa.mid(40 + pa.size() / 2));
    QCOMPARE(a.respuesta(), QByteArray("OK\r\n"));
    QCOMPARE(b.respuesta(), QByteArray("OK\r\n"));
    QTRY_COMPARE(s.s.contadores().fotos.load(), 2);
    QCOMPARE(s.e.valor(
                 QStringLiteral("SELECT LIST(ID || '@' || Estacion, ' ') FROM (SELECT * FROM TSChecadas ORDER BY ID)")),
             QStringLiteral("11@1 12@2"));
    QCOMPARE(s.bytes(QStringLiteral("SELECT Foto FROM RegFotoHuella WHERE ID = 11")), fa);
    QCOMPARE(s.bytes(QStringLiteral("SELECT Foto FROM RegFotoHuella WHERE ID = 12")), fb);
  }

  // Hostile peers: each is answered or cut without a crash, nothing they send is
  // stored beyond what the protocol allows, and the listener never holds more
  // than its limits; it keeps serving afterwards.
  void hostiles() {
    Limites l;
    l.maxLinea = 1024;
    l.maxLineas = 50;
    l.maxCabecera = 8 * 1024;
    l.maxCuerpo = 64 * 1024;
    l.maxConexiones = 4;
    l.esperaMs = 400;
    Servidor s(l);
    QVERIFY(s.abre());
    s.estacion(1, "ABC123", ip(2));
    const QByteArray foto = CuerpoFoto("20240131081500-25", test::JpegDePrueba(16, 0xff00ff00));

    // A length of 20 digits: cut before any reply.
    QCOMPARE(s.pide(ip(2),
                    "POST /iclock/fdata?SN=ABC123&PIN=20240131081500-25.jpg HTTP/1.1\r\n"
                    "Content-Length: 99999999999999999999\r\n\r\n"),
             QByteArray());
    // Header lines without end, and one endless line.
    QCOMPARE(s.pide(ip(2), "GET /iclock/cdata?SN=ABC123&x HTTP/1.1\r\n" + QByteArray("X-Relleno: 1\r\n").repeated(200)),
             QByteArray());
    QCOMPARE(s.pide(ip(2), "GET /" + QByteArray(1 << 20, 'a')), QByteArray());
    // Garbage bytes.
    QByteArray basura(1 << 20, '\0');
    for (int i = 0; i < basura.size(); ++i) basura[i] = char((i * 7919) >> 3);
    s.pide(ip(2), basura);
    QCOMPARE(s.e.entero(QStringLiteral("SELECT COUNT(*) FROM TSChecadas")), 0);

    // A body shorter than announced: the punch stands, no photo.
    {
      Terminal t;
      QVERIFY(t.conecta(ip(2), ip(1)));
      const QByteArray p = Subida("ABC123", "20240131081500-25", foto);
      t.envia(p.left(p.size() - 10));
      QCOMPARE(t.respuesta(), QByteArray("OK\r\n"));  // the server's read times out
    }
    QTRY_COMPARE(s.e.entero(QStringLiteral("SELECT COUNT(*) FROM TSChecadas")), 1);
    QCOMPARE(s.e.entero(QStringLiteral("SELECT COUNT(*) FROM RegFotoHuella")), 0);

    // Silent peers are cut after the read time-out.
    {
      Terminal a, b;
      QVERIFY(a.conecta(ip(2), ip(1)) && b.conecta(ip(3), ip(1)));
      QVERIFY(a.cerrada() && b.cerrada());
    }
    QTRY_COMPARE(s.s.contadores().abiertas.load(), 0);

    const qint64 tope = qint64(l.maxConexiones) * (l.maxCabecera + l.maxLinea + 2 * l.maxCuerpo);
    QVERIFY2(s.s.contadores().maxRetenidos <= tope, qPrintable(QString::number(s.s.contadores().maxRetenidos)));
    QCOMPARE(s.s.contadores().retenidos.load(), 0);
    // Still serving.
    QCOMPARE(s.pide(ip(2), Subida("ABC123", "20240131081501-25", foto)), QByteArray("OK\r\n"));
    QTRY_COMPARE(s.s.contadores().fotos.load(), 1);
  }

  // Beyond the connection limit a peer is cut at once; the others stay.
  void limiteDeConexiones() {
    Limites l;
    l.maxConexiones = 3;
    l.esperaMs = 60000;
    Servidor s(l);
    QVERIFY(s.abre());
    std::vector<std::unique_ptr<Terminal>> abiertas;
    for (int i = 0; i < l.maxConexiones; ++i) {
      abiertas.push_back(std::make_unique<Terminal>());
      QVERIFY(abiertas.back()->conecta(ip(2), ip(1)));
    }
    QTRY_COMPARE(s.s.contadores().abiertas.load(), l.maxConexiones);
    Terminal extra;
    QVERIFY(extra.conecta(ip(3), ip(1)));
    QVERIFY(extra.cerrada());
    QCOMPARE(s.s.contadores().rechazadas.load(), 1);
    QCOMPARE(s.s.contadores().abiertas.load(), l.maxConexiones);
    // A place freed is taken again.
    abiertas.front()->s.abort();
    QTRY_COMPARE(s.s.contadores().abiertas.load(), l.maxConexiones - 1);
    QCOMPARE(s.pide(ip(3), "GET /iclock/cdata?SN=X&a HTTP/1.1\r\n\r\n"), kOpciones);
  }

  // One address holding idle connections far beyond its bound, and others
  // filling the room of addresses of no station: a registered station's upload
  // is still served and stored.
  void conexionesPorDireccion() {
    Limites l;  // the listener's own bounds; only the idle connections wait longer
    l.esperaMs = l.plazoMs = 120000;
    Servidor s(l);
    QVERIFY(s.abre());
    s.estacion(7, "ABC123", ip(2));
    std::vector<std::unique_ptr<Terminal>> ociosas;
    auto abre = [&](const QString& desde, int n) {
      for (int i = 0; i < n; ++i) {
        ociosas.push_back(std::make_unique<Terminal>());
        QVERIFY(ociosas.back()->conecta(desde, ip(1)));
      }
    };
    abre(ip(3), 40);
    const int otras = (l.maxConexiones - l.maxPorDireccion) / l.maxPorDireccion;
    for (int n = 0; n < otras; ++n) abre(ip(4 + n), l.maxPorDireccion);
    QTRY_COMPARE(s.s.contadores().rechazadas.load(), 40 - l.maxPorDireccion);
    QTRY_COMPARE(s.s.contadores().abiertas.load(), l.maxConexiones);
    Terminal sinLugar;
    QVERIFY(sinLugar.conecta(ip(30), ip(1)));
    QVERIFY(sinLugar.cerrada());

    const QByteArray foto = test::JpegDePrueba(24, 0xff203040);
    QCOMPARE(s.pide(ip(2), Subida("ABC123", "20240131081500-25", CuerpoFoto("20240131081500-25", foto))),
             QByteArray("OK\r\n"));
    QCOMPARE(s.e.entero(QStringLiteral("SELECT COUNT(*) FROM TSChecadas WHERE ID = 25 AND Estacion = 7")), 1);
    QCOMPARE(s.bytes(QStringLiteral("SELECT Foto FROM RegFotoHuella WHERE ID = 25")), foto);
    QCOMPARE(s.s.contadores().abiertas.load(), l.maxConexiones);
    QCOMPARE(s.lineas(QStringLiteral("|Web Server|Conexiones desde %1 por encima del límite de %2 por dirección")
                          .arg(ip(3))
                          .arg(l.maxPorDireccion))
                 .size(),
             1);
  }

  // A picture of a few hundred bytes that declares 45 000 x 45 000 pixels is
  // refused from its header, within a memory bound; the upload's punch stands
  // and pictures within the bounds are still stored.
  void fotoBomba() {
    Servidor s;
    QVERIFY(s.abre());
    s.estacion(7, "ABC123", ip(2));
    const QByteArray bomba = JpegQueDeclara(45000, 45000);
    QVERIFY(bomba.size() > 0 && bomba.size() < 1024);
    {
      QBuffer b;
      b.setData(bomba);
      QCOMPARE(QImageReader(&b, "jpeg").size(), QSize(45000, 45000));
    }
    constexpr qint64 kMaxMemoria = 64 << 20;
    const qint64 antes = test::MemoriaResidente();
    QVERIFY(test::ReiniciaPicoMemoria());
    QCOMPARE(s.pide(ip(2), Subida("ABC123", "20240131081500-25", CuerpoFoto("20240131081500-25", bomba))),
             QByteArray("OK\r\n"));
    const qint64 pico = test::PicoMemoria();
    QVERIFY2(pico - antes < kMaxMemoria, qPrintable(QStringLiteral("%1 MiB more").arg((pico - antes) >> 20)));
    QCOMPARE(s.e.entero(QStringLiteral("SELECT COUNT(*) FROM TSChecadas WHERE ID = 25 AND Estacion = 7")), 1);
    QCOMPARE(s.e.entero(QStringLiteral("SELECT COUNT(*) FROM RegFotoHuella")), 0);
    QCOMPARE(s.lineas(QStringLiteral("|Web Server|Foto de 45000 x 45000 píxeles y %1 bytes de %2 (serial ABC123) "
                                     "rechazada: el máximo es %3 píxeles y %4 bytes")
                          .arg(bomba.size())
                          .arg(ip(2))
                          .arg(kMaxPixelesFoto)
                          .arg(kMaxBytesFoto))
                 .size(),
             1);
    QCOMPARE(s.pide(ip(2), Subida("ABC123", "20240131081600-26", test::JpegDePrueba(32, 0xff102030))),
             QByteArray("OK\r\n"));
    QCOMPARE(s.e.entero(QStringLiteral("SELECT COUNT(*) FROM RegFotoHuella WHERE ID = 26")), 1);
  }

  // A picture of a megabyte made of tens of thousands of progressive scans (each
  // makes the decoder go over every block again: a minute of work) is refused
  // from its scans, off the listener's thread, while another station's upload is
  // answered beside it; the bomb's punch stands.
  void fotoDeBarridos() {
    Servidor s;
    QVERIFY(s.abre());
    s.estacion(7, "ABC123", ip(2));
    s.estacion(8, "XYZ789", ip(3));
    const QByteArray bomba = test::JpegDeBarridos(2040, 2040, 60000);
    QVERIFY(bomba.size() < kMaxBytesFoto);
    Terminal a;
    QVERIFY(a.conecta(ip(2), ip(1)));
    a.envia(Subida("ABC123", "20240131081500-25", CuerpoFoto("20240131081500-25", bomba)));
    // The whole bomb is in the listener's hands before the other upload goes.
    QTRY_VERIFY_WITH_TIMEOUT(s.s.contadores().maxRetenidos.load() >= bomba.size(), 10000);
    const QByteArray otra = test::JpegDePrueba(32, 0xff405060);
    QElapsedTimer reloj;
    reloj.start();
    QCOMPARE(s.pide(ip(3), Subida("XYZ789", "20240131081501-26", CuerpoFoto("20240131081501-26", otra))),
             QByteArray("OK\r\n"));
    const qint64 ms = reloj.elapsed();
    QVERIFY2(ms < 5000, qPrintable(QStringLiteral("%1 ms").arg(ms)));
    QCOMPARE(a.respuesta(), QByteArray("OK\r\n"));
    QTRY_COMPARE(s.e.entero(QStringLiteral("SELECT COUNT(*) FROM TSChecadas WHERE ID IN (25, 26)")), 2);
    QCOMPARE(s.e.entero(QStringLiteral("SELECT COUNT(*) FROM RegFotoHuella WHERE ID = 25")), 0);
    QCOMPARE(s.bytes(QStringLiteral("SELECT Foto FROM RegFotoHuella WHERE ID = 26")), otra);
    QCOMPARE(s.lineas(QStringLiteral("|Web Server|Foto de %1 (serial ABC123) rechazada: la imagen tiene más de %2 "
                                     "barridos progresivos")
                          .arg(ip(2))
                          .arg(kMaxBarridosFoto))
                 .size(),
             1);
    QCOMPARE(s.fotos, 1);
  }

  // What terminals send as well: the photo name only in the body's text header
  // (stored with its person, time and punch), a header name in small letters,
  // and a chunked body, refused with a log line and nothing stored.
  void lecturaTolerante() {
    Servidor s;
    QVERIFY(s.abre());
    s.estacion(7, "ABC123", ip(2));
    const QByteArray foto = test::JpegDePrueba(32, 0xff405060);
    const QByteArray cuerpo = CuerpoFoto("20240131081500-25", foto);
    QCOMPARE(s.pide(ip(2), "POST /iclock/cdata?SN=ABC123&table=ATTPHOTO&Stamp=9 HTTP/1.1\r\ncontent-length: " +
                               QByteArray::number(cuerpo.size()) + "\r\n\r\n" + cuerpo),
             QByteArray("OK\r\n"));
    const QDateTime enero(QDate(2024, 1, 31), QTime(8, 15, 0));
    QCOMPARE(s.e.valor(QStringLiteral("SELECT ID || '|' || Fecha || '|' || Estacion FROM TSChecadas")),
             QStringLiteral("25|2024-01-31 08:15:00.0000|7"));
    QCOMPARE(s.e.valor(QStringLiteral("SELECT ID || '|' || Fecha FROM RegFotoHuella")),
             QStringLiteral("25|2024-01-31 08:15:00.0000"));
    QCOMPARE(s.bytes(QStringLiteral("SELECT Foto FROM RegFotoHuella")), foto);
    QTRY_COMPARE(s.pines.size(), 1);
    QCOMPARE(s.pines[0], qMakePair(25, enero));

    const QByteArray otro = CuerpoFoto("20240131090000-26", foto);
    QCOMPARE(s.pide(ip(2),
                    "POST /iclock/cdata?SN=ABC123&table=ATTPHOTO&Stamp=10 HTTP/1.1\r\n"
                    "Transfer-Encoding: chunked\r\n\r\n" +
                        QByteArray::number(otro.size(), 16) + "\r\n" + otro + "\r\n0\r\n\r\n"),
             QByteArray("HTTP/1.0 411 Length Required\r\n\r\n"));
    QCOMPARE(s.e.entero(QStringLiteral("SELECT COUNT(*) FROM TSChecadas")), 1);
    QCOMPARE(s.e.entero(QStringLiteral("SELECT COUNT(*) FROM RegFotoHuella")), 1);
    QCOMPARE(s.lineas(QStringLiteral("|Web Server|Subida de %1 (serial ABC123) con el cuerpo por partes "
                                     "(Transfer-Encoding: chunked), no se admite")
                          .arg(ip(2)))
                 .size(),
             1);
  }

  // Uploads that arrive together are written in one transaction, and no terminal
  // is answered before it committed: a punch the engine refuses is logged and
  // leaves its photo, a photo it refuses is logged and leaves its punch.
  void grupo() {
    constexpr int kSubidas = 5;
    Servidor s({}, GrupoDe(kSubidas));
    QVERIFY(s.abre());
    QVERIFY(s.anotaTransacciones());
    QVERIFY(s.e.ejecuta(QStringLiteral("ALTER TABLE TSChecadas ADD CONSTRAINT SinChecada98 CHECK (ID <> 98)")));
    QVERIFY(s.e.ejecuta(QStringLiteral("ALTER TABLE RegFotoHuella ADD CONSTRAINT SinFoto99 CHECK (ID <> 99)")));
    const int pin[kSubidas] = {11, 98, 12, 99, 13};
    QByteArray fotos[kSubidas];
    Terminal t[kSubidas];
    for (int i = 0; i < kSubidas; ++i) {
      s.estacion(i + 1, "T" + QByteArray::number(i + 1), ip(2 + i));
      fotos[i] = test::JpegDePrueba(16 + 8 * i, 0xff102030 + i);
      QVERIFY(t[i].conecta(ip(2 + i), ip(1)));
    }
    auto envia = [&](int i) {
      const QByteArray nombre = "2024013108150" + QByteArray::number(i) + "-" + QByteArray::number(pin[i]);
      t[i].envia(Subida("T" + QByteArray::number(i + 1), nombre, CuerpoFoto(nombre, fotos[i])));
    };
    for (int i = 0; i + 1 < kSubidas; ++i) envia(i);
    QTRY_COMPARE(s.fotos, kSubidas - 1);
    QCOMPARE(s.e.entero(QStringLiteral("SELECT COUNT(*) FROM Escritas")), 0);
    for (int i = 0; i + 1 < kSubidas; ++i) {
      t[i].s.waitForReadyRead(0);
      QCOMPARE(t[i].s.bytesAvailable(), 0);
    }
    envia(kSubidas - 1);
    for (int i = 0; i < kSubidas; ++i) QCOMPARE(t[i].respuesta(), QByteArray("OK\r\n"));

    QCOMPARE(s.e.valor(QStringLiteral("SELECT LIST(ID || '@' || Estacion, ' ') FROM (SELECT * FROM TSChecadas ORDER "
                                      "BY ID)")),
             QStringLiteral("11@1 12@3 13@5 99@4"));
    QCOMPARE(s.e.valor(QStringLiteral("SELECT LIST(ID, ' ') FROM (SELECT ID FROM RegFotoHuella ORDER BY ID)")),
             QStringLiteral("11 12 13 98"));
    for (int i = 0; i < kSubidas; ++i)
      if (pin[i] != 99)
        QCOMPARE(s.bytes(QStringLiteral("SELECT Foto FROM RegFotoHuella WHERE ID = %1").arg(pin[i])), fotos[i]);
    QCOMPARE(s.e.valor(QStringLiteral("SELECT COUNT(*) || '|' || COUNT(DISTINCT Tx) FROM Escritas")),
             QStringLiteral("8|1"));
    QCOMPARE(s.s.contadores().checadas.load(), 4);
    QCOMPARE(s.s.contadores().fotos.load(), 4);
    const QStringList checada = s.lineas(QStringLiteral("|Web Server|Error al actualizar el Programa|Error: "));
    const QStringList foto = s.lineas(QStringLiteral("|Web Server|Error al actualizar la foto del usuario|Error: "));
    QCOMPARE(checada.size(), 1);
    QVERIFY2(checada[0].contains(QLatin1String("SINCHECADA98")), qPrintable(checada[0]));
    QCOMPARE(foto.size(), 1);
    QVERIFY2(foto[0].contains(QLatin1String("SINFOTO99")), qPrintable(foto[0]));
  }

  // Terminals send their next upload once answered: when those of the last group
  // have all sent again, their group is written without waiting for the pause.
  void grupoComoElAnterior() {
    Agrupacion a;
    a.ventanaMs = a.pausaMs = 3000;
    Servidor s({}, a);
    QVERIFY(s.abre());
    for (int i = 0; i < 2; ++i) s.estacion(i + 1, "T" + QByteArray::number(i + 1), ip(2 + i));
    qint64 ms[2] = {};
    for (int ronda = 0; ronda < 2; ++ronda) {
      Terminal t[2];
      for (int i = 0; i < 2; ++i) QVERIFY(t[i].conecta(ip(2 + i), ip(1)));
      QElapsedTimer reloj;
      reloj.start();
      for (int i = 0; i < 2; ++i) {
        const QByteArray nombre = "202401310" + QByteArray::number(8 + ronda) + "1500-" + QByteArray::number(41 + i);
        t[i].envia(Subida("T" + QByteArray::number(i + 1), nombre, CuerpoFoto(nombre, test::JpegDePrueba(16, 0xff203040))));
      }
      for (int i = 0; i < 2; ++i) QCOMPARE(t[i].respuesta(), QByteArray("OK\r\n"));
      ms[ronda] = reloj.elapsed();
    }
    // The first pair waited for its pause (a timer of that length may fire a little
    // early); the second did not.
    QVERIFY2(ms[0] >= a.pausaMs / 2 && ms[1] < a.pausaMs / 2,
             qPrintable(QStringLiteral("%1 ms, %2 ms").arg(ms[0]).arg(ms[1])));
    QCOMPARE(s.e.valor(QStringLiteral("SELECT LIST(ID || '@' || EXTRACT(HOUR FROM Fecha), ' ') FROM (SELECT * FROM "
                                      "TSChecadas ORDER BY Fecha, ID)")),
             QStringLiteral("41@8 42@8 41@9 42@9"));
  }

  // A group whose commit the server refuses is written one upload at a time: the
  // upload that makes the commit fail loses only its own punch, the others are
  // stored whole, and every terminal gets its "OK".
  void grupoRechazado() {
    constexpr int kSubidas = 3;
    Servidor s({}, GrupoDe(kSubidas));
    QVERIFY(s.e.ok());
    QVERIFY(s.anotaTransacciones());
    // Read by a connection when it attaches: made before the listener's.
    QVERIFY(s.e.ejecuta(QStringLiteral("CREATE EXCEPTION SinConfirmar 'Checada 97 sin confirmar'")));
    QVERIFY(s.e.ejecuta(QStringLiteral("CREATE TRIGGER SinConfirmar ON TRANSACTION COMMIT AS BEGIN IF (EXISTS(SELECT "
                                       "1 FROM TSChecadas WHERE ID = 97)) THEN EXCEPTION SinConfirmar; END")));
    QVERIFY(s.abre());
    const int pin[kSubidas] = {21, 97, 22};
    Terminal t[kSubidas];
    for (int i = 0; i < kSubidas; ++i) {
      s.estacion(i + 1, "T" + QByteArray::number(i + 1), ip(2 + i));
      QVERIFY(t[i].conecta(ip(2 + i), ip(1)));
      const QByteArray nombre = "2024013108150" + QByteArray::number(i) + "-" + QByteArray::number(pin[i]);
      t[i].envia(Subida("T" + QByteArray::number(i + 1), nombre, CuerpoFoto(nombre, test::JpegDePrueba(16, 0xff0000ff))));
    }
    for (int i = 0; i < kSubidas; ++i) QCOMPARE(t[i].respuesta(), QByteArray("OK\r\n"));

    QCOMPARE(s.e.valor(QStringLiteral("SELECT LIST(ID, ' ') FROM (SELECT ID FROM TSChecadas ORDER BY ID)")),
             QStringLiteral("21 22"));
    QCOMPARE(s.e.valor(QStringLiteral("SELECT LIST(ID, ' ') FROM (SELECT ID FROM RegFotoHuella ORDER BY ID)")),
             QStringLiteral("21 22 97"));
    QCOMPARE(s.e.valor(QStringLiteral("SELECT COUNT(*) || '|' || COUNT(DISTINCT Tx) FROM Escritas")),
             QStringLiteral("5|5"));
    QCOMPARE(s.s.contadores().checadas.load(), 2);
    QCOMPARE(s.s.contadores().fotos.load(), 3);
    const QStringList fallas = s.lineas(QStringLiteral("|Web Server|Error al actualizar"));
    QCOMPARE(fallas.size(), 1);
    QVERIFY2(fallas[0].contains(QLatin1String("Error al actualizar el Programa|Error: ")) &&
                 fallas[0].contains(QLatin1String("Checada 97 sin confirmar")),
             qPrintable(fallas[0]));
  }

  // A punch another workstation holds (its call for the same instant not yet
  // committed) is not answered "OK" once the bound on lock waits passed: the
  // terminal keeps the upload and sends it again, and that upload is stored whole.
  void ocupadaPorOtraEstacion() {
    Servidor s;
    QVERIFY(s.abre());
    s.estacion(1, "T1", ip(2));
    db::FijaLimiteEsperaMs(1000);
    auto otra = test::conecta(s.e.db.parametros());
    QVERIFY(otra && otra->db().transaction());
    {
      QSqlQuery q(otra->db());
      QVERIFY(q.prepare(QStringLiteral("EXECUTE PROCEDURE P_R_ASISTENCIA(?, ?, 0, 1, 0, 'X', 'M', '', 1, 0, 0, 0)")));
      q.addBindValue(31);
      q.addBindValue(QDateTime(QDate(2024, 1, 31), QTime(8, 15)));
      QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
    const QByteArray nombre = "20240131081500-31";
    const QByteArray subida = Subida("T1", nombre, CuerpoFoto(nombre, test::JpegDePrueba(16, 0xff00ff00)));
    const QByteArray primera = s.pide(ip(2), subida);
    otra->db().rollback();
    db::FijaLimiteEsperaMs(0);
    QCOMPARE(primera, RespuestaOcupado());
    QCOMPARE(s.e.entero(QStringLiteral("SELECT COUNT(*) FROM TSChecadas WHERE ID = 31")), 0);
    QCOMPARE(s.e.entero(QStringLiteral("SELECT COUNT(*) FROM RegFotoHuella WHERE ID = 31")), 0);
    QCOMPARE(s.lineas(QStringLiteral("Otra estación de trabajo tiene ocupados los registros")).size(), 1);

    QCOMPARE(s.pide(ip(2), subida), QByteArray("OK\r\n"));
    QCOMPARE(s.e.valor(QStringLiteral("SELECT COUNT(*) || '|' || MIN(Fecha) FROM TSChecadas WHERE ID = 31")),
             QStringLiteral("1|2024-01-31 08:15:00.0000"));
    QCOMPARE(s.e.entero(QStringLiteral("SELECT COUNT(*) FROM RegFotoHuella WHERE ID = 31")), 1);
  }

  // Another workstation reserves the punch tables for its own writes (a cancel
  // of the statement is not acted on while the engine waits for such a table):
  // the group's transaction carries the bound as its lock time-out, so the
  // upload gets the busy status within it and the log says how long it waited;
  // sent again once the tables are free, it is stored whole.
  void tablasReservadas() {
    Servidor s;
    QVERIFY(s.abre());
    s.estacion(1, "T1", ip(2));
    db::FijaLimiteEsperaMs(1000);
    auto otra = test::conecta(s.e.db.parametros());
    QVERIFY(otra);
    server::pruebas::ReservaTablas reserva(otra->db(), "Checadas, TSChecadas");
    QVERIFY(reserva.ok());
    // Bounded: without the time-out the listener would wait for as long as the tables stay reserved.
    QSemaphore respondida;
    std::thread suelta([&] {
      (void)respondida.tryAcquire(1, 15000);
      reserva.libera();
    });
    const QByteArray nombre = "20240131081500-31";
    const QByteArray subida = Subida("T1", nombre, CuerpoFoto(nombre, test::JpegDePrueba(16, 0xff00ff00)));
    QElapsedTimer reloj;
    reloj.start();
    const QByteArray primera = s.pide(ip(2), subida);
    const qint64 tardo = reloj.elapsed();
    respondida.release();
    suelta.join();
    db::FijaLimiteEsperaMs(0);
    QCOMPARE(primera, RespuestaOcupado());
    QVERIFY2(tardo < 5000, qPrintable(QString::number(tardo)));
    QCOMPARE(s.e.entero(QStringLiteral("SELECT COUNT(*) FROM TSChecadas WHERE ID = 31")), 0);
    QCOMPARE(s.e.entero(QStringLiteral("SELECT COUNT(*) FROM RegFotoHuella WHERE ID = 31")), 0);
    QCOMPARE(s.s.contadores().vencidas.load(), 1);
    const qint64 espera = s.s.contadores().esperaMs.load();
    QVERIFY2(espera >= 950 && espera < 2050, qPrintable(QString::number(espera)));
    // The log line tells how long it waited.
    QCOMPARE(s.lineas(db::TextoEsperaMedida(espera)).size(), 1);

    QCOMPARE(s.pide(ip(2), subida), QByteArray("OK\r\n"));
    QCOMPARE(s.e.entero(QStringLiteral("SELECT COUNT(*) FROM TSChecadas WHERE ID = 31")), 1);
    QCOMPARE(s.e.entero(QStringLiteral("SELECT COUNT(*) FROM RegFotoHuella WHERE ID = 31")), 1);
  }

  // The bound on lock waits passes on an upload of a group: the transaction that
  // waited is not committed (a statement cancelled by the bound may have made the
  // engine undo its earlier writes); the uploads before that one are written again
  // in a new transaction and answered "OK", and that upload and the later ones
  // are kept by their terminals, which send them again.
  void vencidaEnElGrupo() {
    constexpr int kSubidas = 3;
    Servidor s({}, GrupoDe(kSubidas));
    QVERIFY(s.abre());
    QVERIFY(s.anotaTransacciones());
    // Every attempt at a punch, in a transaction of its own that stays.
    QVERIFY(s.e.ejecuta(QStringLiteral("CREATE TABLE Intentos (ID INTEGER, Tx BIGINT)")));
    QVERIFY(s.e.ejecuta(QStringLiteral(
        "CREATE TRIGGER IntentoChecada FOR TSChecadas AFTER INSERT AS DECLARE T BIGINT; BEGIN T = "
        "CURRENT_TRANSACTION; IN AUTONOMOUS TRANSACTION DO INSERT INTO Intentos VALUES (NEW.ID, :T); END")));
    const int pin[kSubidas] = {41, 31, 42};
    for (int i = 0; i < kSubidas; ++i) s.estacion(i + 1, "T" + QByteArray::number(i + 1), ip(2 + i));
    auto otra = test::conecta(s.e.db.parametros());
    QVERIFY(otra && otra->db().transaction());
    {
      QSqlQuery q(otra->db());
      QVERIFY(q.prepare(QStringLiteral("EXECUTE PROCEDURE P_R_ASISTENCIA(?, ?, 0, 1, 0, 'X', 'M', '', 1, 0, 0, 0)")));
      q.addBindValue(31);
      q.addBindValue(QDateTime(QDate(2024, 1, 31), QTime(8, 15, 1)));
      QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
    db::FijaLimiteEsperaMs(1000);
    const auto subida = [&](int i) {
      const QByteArray nombre = "2024013108150" + QByteArray::number(i) + "-" + QByteArray::number(pin[i]);
      return Subida("T" + QByteArray::number(i + 1), nombre, CuerpoFoto(nombre, test::JpegDePrueba(16, 0xff00ff00)));
    };
    Terminal t[kSubidas];
    for (int i = 0; i < kSubidas; ++i) {
      QVERIFY(t[i].conecta(ip(2 + i), ip(1)));
      t[i].envia(subida(i));
      QTRY_COMPARE(s.fotos, i + 1);  // admitted in this order
    }
    QByteArray respuestas[kSubidas];
    for (int i = 0; i < kSubidas; ++i) respuestas[i] = t[i].respuesta();
    otra->db().rollback();
    db::FijaLimiteEsperaMs(0);
    QCOMPARE(respuestas[0], QByteArray("OK\r\n"));
    QCOMPARE(respuestas[1], RespuestaOcupado());
    QCOMPARE(respuestas[2], RespuestaOcupado());
    QCOMPARE(s.e.valor(QStringLiteral("SELECT LIST(ID, ' ') FROM TSChecadas")), QStringLiteral("41"));
    QCOMPARE(s.e.valor(QStringLiteral("SELECT LIST(ID, ' ') FROM RegFotoHuella")), QStringLiteral("41"));
    // 41 was written twice, and what stays is the second transaction's.
    QCOMPARE(s.e.valor(QStringLiteral("SELECT COUNT(DISTINCT Tx) || '|' || IIF(MAX(Tx) = (SELECT MAX(Tx) FROM "
                                      "Escritas), 'segunda', 'primera') FROM Intentos WHERE ID = 41")),
             QStringLiteral("2|segunda"));
    QCOMPARE(s.s.contadores().checadas.load(), 1);
  }

  // The address cannot be bound: the reason is returned and nothing listens.
  void sinDireccion() {
    Servidor s;
    QVERIFY(s.abre());
    ServidorPush otro;
    QString error;
    QVERIFY(!otro.Abre(QHostAddress(ip(1)), 8181, QStringLiteral("1"), &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!otro.escuchando());
    QVERIFY(s.s.escuchando());
  }
  // The database server stopped and started again under the listener: while it
  // is down an upload gets the error status (the terminal keeps it) and nothing
  // is stored, with one log line for the minute; the first upload once it is
  // back is stored and answered "OK", on a connection the listener opened again
  // by itself.
  void servidorReiniciado() {
    test::ServidorFirebird fb;
    QVERIFY2(fb.ok(), qPrintable(fb.error()));
    test::TestHome home;
    test::TestDb base;
    QVERIFY2(base.ok(), qPrintable(base.error()));
    const ParametrosDB p = fb.parametros(base.archivo());
    home.escribeTornixIni(p);
    Conexion obs(QStringLiteral("obs"));
    QVERIFY(obs.abre(p));
    QVERIFY(ejecutaEnTransaccion(
        obs.db(),
        QStringLiteral("INSERT INTO TSTerminales (Estacion, Descripcion, IP, Serial) VALUES (1, 'T', ?, 'T1')"),
        {ip(2)}));
    ServidorPush s;
    QVERIFY(s.ConnectDB().ok());
    QVERIFY(s.Abre(QHostAddress(ip(1)), 8181, QStringLiteral("1234567890123")));
    auto sube = [&](const QByteArray& nombre) {
      return test::PidePush(ip(2), ip(1), Subida("T1", nombre, CuerpoFoto(nombre, test::JpegDePrueba(16, 0xff00ff00))));
    };
    QCOMPARE(sube("20240131081500-31"), RespuestaOk());

    QVERIFY(fb.detiene());
    QCOMPARE(sube("20240131091500-31"), RespuestaOcupado());
    QCOMPARE(sube("20240131101500-31"), RespuestaOcupado());
    QVERIFY2(fb.reanuda(), qPrintable(fb.error()));
    QCOMPARE(sube("20240131091500-31"), RespuestaOk());

    QVERIFY(obs.asegura());
    Transaccion t(obs.db());
    QSqlQuery q(t.db());
    QVERIFY(q.exec(QStringLiteral("SELECT (SELECT LIST(Fecha, ' ') FROM (SELECT Fecha FROM TSChecadas WHERE ID = 31 "
                                  "ORDER BY Fecha)) || '|' || (SELECT COUNT(*) FROM RegFotoHuella WHERE ID = 31) FROM "
                                  "RDB$DATABASE")) &&
            q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("2024-01-31 08:15:00.0000 2024-01-31 09:15:00.0000|2"));
    int sinConexion = 0;
    for (const QString& l : home.bitacora()) {
      QVERIFY2(!l.contains(QLatin1String("no existe")), qPrintable(l));
      if (l.contains(QLatin1String("|Web Server|") + kMsgConexionDB) ||
          l.contains(QLatin1String("|Web Server|Error al leer la tabla TSTerminales")))
        ++sinConexion;
    }
    QVERIFY2(sinConexion >= 1 && sinConexion <= 4, qPrintable(home.bitacora().join(QLatin1Char('\n'))));
  }
};

QTEST_GUILESS_MAIN(TstServidorPush)
#include "tst_servidorpush.moc"
