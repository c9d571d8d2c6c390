#include "shared/testsupport/TestSupport.h"
#include "shared/Tools.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

#include <limits>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace tornix;

class TstTools : public QObject {
  Q_OBJECT
 private slots:
  void primeraLineaCreaCarpetaYArchivo() {
    test::TestHome home;
    Bitacora(QStringLiteral("Tornix Server"), QStringLiteral("Inicio de TornixServer"));
    QFile f(home.ruta(QStringLiteral("Bitacora/Bitacora.txt")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(bytes.endsWith("\r\n"));
    const QString linea = QString::fromUtf8(bytes).trimmed();
    QVERIFY2(QRegularExpression(
                 QStringLiteral(R"(^\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}\|Tornix Server\|Inicio de TornixServer$)"))
                 .match(linea)
                 .hasMatch(),
             qPrintable(linea));
  }

  void lineaDeErrorLlevaElTexto() {
    const QString l =
        LineaBitacora(QStringLiteral("Reg"), QStringLiteral("Error al ejecutar el proceso"), QStringLiteral("boom"));
    QVERIFY(l.endsWith(QStringLiteral("|Reg|Error al ejecutar el proceso|boom")));
    QCOMPARE(l.indexOf(QLatin1Char('|')), 19);
  }

  void archivoRetenidoVaAlRespaldo() {
    test::TestHome home;
    Bitacora(QStringLiteral("A"), QStringLiteral("uno"));
    const QByteArray ruta = QFile::encodeName(home.ruta(QStringLiteral("Bitacora/Bitacora.txt")));
    const int fd = ::open(ruta.constData(), O_RDONLY);
    QVERIFY(fd >= 0);
    QCOMPARE(::flock(fd, LOCK_EX), 0);
    Bitacora(QStringLiteral("A"), QStringLiteral("dos"));
    ::flock(fd, LOCK_UN);
    ::close(fd);
    QCOMPARE(home.bitacora().size(), 1);
    const QStringList respaldo = home.bitacora(true);
    QCOMPARE(respaldo.size(), 1);
    QVERIFY(respaldo[0].endsWith(QStringLiteral("|A|dos")));
  }

  void hilosEscribenLineasEnteras() {
    test::TestHome home;
    const QString largo(3000, QLatin1Char('x'));
    auto trabajo = [&](const QString& ctx) {
      for (int i = 0; i < 300; ++i) Bitacora(ctx, largo + QString::number(i));
    };
    std::unique_ptr<QThread> a(QThread::create(trabajo, QStringLiteral("H1")));
    std::unique_ptr<QThread> b(QThread::create(trabajo, QStringLiteral("H2")));
    a->start();
    b->start();
    a->wait();
    b->wait();
    const QStringList lineas = home.bitacora();
    QCOMPARE(lineas.size(), 600);
    const QRegularExpression forma(QStringLiteral(R"(^\S+ \S+\|H[12]\|x{3000}\d+$)"));
    for (const QString& l : lineas) QVERIFY(forma.match(l).hasMatch());
  }

  void numLineas_data() {
    QTest::addColumn<QByteArray>("contenido");
    QTest::addColumn<int>("lineas");
    QTest::newRow("vacio") << QByteArray() << 0;
    QTest::newRow("sin fin de linea") << QByteArray("a\nb") << 2;
    QTest::newRow("con CR LF") << QByteArray("a\r\nb\r\n") << 2;
  }
  void numLineas() {
    QFETCH(QByteArray, contenido);
    QFETCH(int, lineas);
    test::TestHome home;
    QFile f(home.ruta(QStringLiteral("x.txt")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(contenido);
    f.close();
    QCOMPARE(TraeNumLineas(f.fileName()), lineas);
    QCOMPARE(TraeNumLineas(home.ruta(QStringLiteral("no-existe.txt"))), 0);
  }

  // Numbers as terminals and their files write them.
  void enteroEstricto_data() {
    QTest::addColumn<QByteArray>("texto");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("valor");
    QTest::newRow("simple") << QByteArray("25") << true << qint64(25);
    QTest::newRow("signo") << QByteArray("-7") << true << qint64(-7);
    QTest::newRow("ceros") << QByteArray("0008") << true << qint64(8);
    QTest::newRow("blanco delante") << QByteArray(" 8") << false << qint64(0);
    QTest::newRow("blanco detras") << QByteArray("8 ") << false << qint64(0);
    QTest::newRow("vacio") << QByteArray() << false << qint64(0);
    QTest::newRow("solo signo") << QByteArray("-") << false << qint64(0);
    QTest::newRow("letras") << QByteArray("1a") << false << qint64(0);
    QTest::newRow("maximo") << QByteArray("9223372036854775807") << true << std::numeric_limits<qint64>::max();
    QTest::newRow("minimo") << QByteArray("-9223372036854775808") << true << std::numeric_limits<qint64>::min();
    QTest::newRow("desborda") << QByteArray("9223372036854775808") << false << qint64(0);
    QTest::newRow("veinte digitos") << QByteArray("99999999999999999999") << false << qint64(0);
  }
  void enteroEstricto() {
    QFETCH(QByteArray, texto);
    QFETCH(bool, ok);
    QFETCH(qint64, valor);
    qint64 v = 0;
    QCOMPARE(EnteroEstricto(texto, v), ok);
    if (ok) QCOMPARE(v, valor);
    QCOMPARE(EnteroODefecto("2147483648"), 0);
  }

  void versionEIP() {
    QVERIFY(QRegularExpression(QStringLiteral(R"(^ Ver \d+\.\d+\.\d+\.\d+$)")).match(TraeVersion()).hasMatch());
    const QString ip = TraeIPLocal();
    QVERIFY(ip == QStringLiteral("No. IP Address") ||
            QRegularExpression(QStringLiteral(R"(^\d+\.\d+\.\d+\.\d+$)")).match(ip).hasMatch());
    QVERIFY(!ip.startsWith(QStringLiteral("127.")));
  }
};

QTEST_GUILESS_MAIN(TstTools)
#include "tst_tools.moc"
