/*
 * Tests, as Qt Test slots, the log writer, the writers of private files, the line counter, the
 * strict integer parser and the version and address texts. Tests that touch the disk build a
 * TestHome first, which points TORNIX_HOME at a temporary folder, so the code under test writes
 * there and the test reads the result back from the same place. A slot ending in _data supplies
 * the rows for the slot of the same name, which runs once per row.
 */
#include "shared/ArchivoPrivado.h"
#include "testsupport/TestSupport.h"
#include "shared/Tools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

#include <limits>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tornix;

class TstTools : public QObject {
  Q_OBJECT
 private slots:
  void primeraLineaCreaCarpetaYArchivo() {
    test::TestHome home;
    // A new home has no Bitacora folder, so this one call has to make both the folder and the
    // file.
    Bitacora(QStringLiteral("Tornix Server"), QStringLiteral("Inicio de TornixServer"));
    QFile f(home.ruta(QStringLiteral("Bitacora/Bitacora.txt")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The file is opened without QIODevice::Text, so the bytes arrive untranslated and the CR LF
    // can be checked.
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
    // The date takes 10 characters, the blank 1 and the time 8, so the first bar stands at index
    // 19.
    QCOMPARE(l.indexOf(QLatin1Char('|')), 19);
  }

  void archivoRetenidoVaAlRespaldo() {
    test::TestHome home;
    Bitacora(QStringLiteral("A"), QStringLiteral("uno"));
    const QByteArray ruta = QFile::encodeName(home.ruta(QStringLiteral("Bitacora/Bitacora.txt")));
    // A flock belongs to the open file description, not to the process, so this second descriptor
    // competes with the one Bitacora opens, as another program would. Read access is enough to
    // take it.
    const int fd = ::open(ruta.constData(), O_RDONLY);
    QVERIFY(fd >= 0);
    QCOMPARE(::flock(fd, LOCK_EX), 0);
    // The lock is released only after this call, on the same thread, so Bitacora has to give up on
    // the main file and return; waiting without limit would hang the test.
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
    // Long lines make a torn or mixed write likely to show up in the pattern below.
    const QString largo(3000, QLatin1Char('x'));
    // The lambda captures largo by reference, so both threads must be waited for before this scope
    // ends.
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
    // Two threads of 300 lines each. A line sent to the backup because the other thread held the
    // file would be missing here too, so threads of one process must wait for each other.
    QCOMPARE(lineas.size(), 600);
    const QRegularExpression forma(QStringLiteral(R"(^\S+ \S+\|H[12]\|x{3000}\d+$)"));
    for (const QString& l : lineas) QVERIFY(forma.match(l).hasMatch());
  }

  // Text from outside (a request's serial, a server's message) never starts a
  // line of its own: its control characters are written out.
  void lineaEscapada() {
    test::TestHome home;
    // Mixes shell text, which must pass unchanged, with CR, LF, tab, ESC and U+2028, which must
    // not reach the file raw.
    Bitacora(QStringLiteral("Push"), QStringLiteral("SN=;touch${IFS}x;#\r\n/bin/sh\tx\x1b[2J\u2028y"));
    QFile f(home.ruta(QStringLiteral("Bitacora/Bitacora.txt")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The one LF and one CR left are those of the line end itself.
    QCOMPARE(bytes.count('\n'), 1);
    QCOMPARE(bytes.count('\r'), 1);
    // The doubled backslashes here are single ones in the file: CR, LF and tab take their short
    // forms, while ESC becomes \x{1b} and U+2028 becomes \x{2028}.
    QVERIFY2(bytes.endsWith("|Push|SN=;touch${IFS}x;#\\r\\n/bin/sh\\tx\\x{1b}[2J\\x{2028}y\r\n"), bytes.constData());
  }

  // A log name that is a link, a FIFO or a file of another user's is not
  // written (the line goes to Bitacora.log), and what it points to stays as it was.
  void bitacoraAjena_data() {
    QTest::addColumn<QString>("tipo");
    QTest::newRow("vinculo simbolico") << "simbolico";
    QTest::newRow("vinculo duro") << "duro";
    QTest::newRow("fifo") << "fifo";
    // Giving a file to another user needs root, so this row exists only then.
    if (::geteuid() == 0) QTest::newRow("de otro usuario") << "ajeno";
  }
  void bitacoraAjena() {
    QFETCH(QString, tipo);
    test::TestHome home;
    QVERIFY(QDir().mkpath(home.ruta(QStringLiteral("Bitacora"))));
    const QByteArray victima = QFile::encodeName(home.ruta(QStringLiteral(".bashrc")));
    const QByteArray log = QFile::encodeName(home.ruta(QStringLiteral("Bitacora/Bitacora.txt")));
    {
      // The inner scope closes the file, so its text is on disk before the log call runs.
      QFile v(QFile::decodeName(victima));
      QVERIFY(v.open(QIODevice::WriteOnly));
      v.write("alias ll='ls -l'\n");
    }
    if (tipo == QLatin1String("simbolico")) QCOMPARE(::symlink(victima.constData(), log.constData()), 0);
    if (tipo == QLatin1String("duro")) QCOMPARE(::link(victima.constData(), log.constData()), 0);
    // Nothing reads this FIFO, so a plain blocking open for writing would never return; the test
    // also shows that Bitacora does not get stuck.
    if (tipo == QLatin1String("fifo")) QCOMPARE(::mkfifo(log.constData(), 0600), 0);
    if (tipo == QLatin1String("ajeno")) {
      QFile a(QFile::decodeName(log));
      QVERIFY(a.open(QIODevice::WriteOnly));
      a.close();
      QCOMPARE(::chown(log.constData(), 65534, 65534), 0);
      // Everybody may write to the file, so its owner is what sets it apart, not a lack of access.
      QCOMPARE(::chmod(log.constData(), 0666), 0);
    }
    Bitacora(QStringLiteral("Push"), QStringLiteral("touch x"));
    QFile v(QFile::decodeName(victima));
    QVERIFY(v.open(QIODevice::ReadOnly));
    QCOMPARE(v.readAll(), QByteArray("alias ll='ls -l'\n"));
    // In this row the log does not lead to the victim file, so the log's own size shows that
    // nothing was added.
    if (tipo == QLatin1String("ajeno")) {
      struct stat st {};
      QCOMPARE(::stat(log.constData(), &st), 0);
      QCOMPARE(st.st_size, off_t(0));
    }
    const QStringList respaldo = home.bitacora(true);
    QCOMPARE(respaldo.size(), 1);
    QVERIFY(respaldo[0].endsWith(QStringLiteral("|Push|touch x")));
  }

  // The writers of data files: a file made 0600, a link or another user's file
  // refused, a whole file put in place only when confirmed.
  void archivosPrivados() {
    test::TestHome home;
    const QString nuevo = home.ruta(QStringLiteral("nuevo.ini"));
    QVERIFY(ArchivoPrivado(nuevo));
    // In Qt's permission flags the last two hex digits are group and others, so a zero under
    // 0x0077 means that only the owner has access.
    QCOMPARE(int(QFileInfo(nuevo).permissions() & 0x0077), 0);
    const QString abierto = home.ruta(QStringLiteral("abierto.ini"));
    QVERIFY(QFile(abierto).open(QIODevice::WriteOnly));
    // ReadOther is 0x0004, which the mask catches: the next call has to narrow a file that already
    // exists, not just create new ones well.
    QVERIFY(QFile::setPermissions(abierto, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    QVERIFY(ArchivoPrivado(abierto));
    QCOMPARE(int(QFileInfo(abierto).permissions() & 0x0077), 0);
    const QString vinculo = home.ruta(QStringLiteral("vinculo.ini"));
    QVERIFY(QFile::link(abierto, vinculo));
    QVERIFY(!ArchivoPrivado(vinculo));
    QString error;
    QCOMPARE(AbreParaAnexar(vinculo, &error), -1);
    QVERIFY2(error.contains(QStringLiteral("vínculo simbólico")), qPrintable(error));

    // The whole file: 0600 from its creation, in place at the end, over a link and
    // not through it.
    {
      EscrituraPrivada e(vinculo);
      QVERIFY(e.Abre().ok());
      e.Archivo().write("uno");
      QDir d(home.ruta());
      // The dot before the asterisk leaves vinculo.ini itself out, so only the temporary file is
      // counted.
      const QStringList temporales = d.entryList({QStringLiteral("vinculo.ini.*")}, QDir::Files | QDir::Hidden);
      QCOMPARE(temporales.size(), 1);
      QCOMPARE(int(QFileInfo(d.filePath(temporales[0])).permissions() & 0x0077), 0);
      // Until Confirma the old name is untouched, here still the link.
      QVERIFY(QFileInfo(vinculo).isSymLink());
      QVERIFY(e.Confirma().ok());
    }
    QVERIFY(!QFileInfo(vinculo).isSymLink());
    // The link's target is still empty: "uno" replaced the link and did not go through it.
    QCOMPARE(QFileInfo(abierto).size(), 0);
    QFile hecho(vinculo);
    QVERIFY(hecho.open(QIODevice::ReadOnly));
    QCOMPARE(hecho.readAll(), QByteArray("uno"));
    QCOMPARE(int(QFileInfo(vinculo).permissions() & 0x0077), 0);
    {
      EscrituraPrivada e(vinculo);
      QVERIFY(e.Abre().ok());
      e.Archivo().write("dos");
    }  // not confirmed: nothing changes, nothing stays
    // Without the dot the pattern also matches the finished file, so a count of 1 means no
    // temporary is left.
    QCOMPARE(QDir(home.ruta()).entryList({QStringLiteral("vinculo.ini*")}, QDir::Files | QDir::Hidden).size(), 1);
    // For writers that take a path instead of a device. The callback asks for no permissions,
    // leaving the mode checked below to the helper.
    QVERIFY(EscribePrivadoPorRuta(home.ruta(QStringLiteral("libro.xlsx")), [](const QString& ruta) -> Resultado<> {
              QFile f(ruta);
              if (!f.open(QIODevice::WriteOnly)) return Error{f.errorString()};
              f.write("PK");
              return {};
            }).ok());
    QCOMPARE(QFileInfo(home.ruta(QStringLiteral("libro.xlsx"))).size(), 2);
    QCOMPARE(int(QFileInfo(home.ruta(QStringLiteral("libro.xlsx"))).permissions() & 0x0077), 0);
  }

  void numLineas_data() {
    QTest::addColumn<QByteArray>("contenido");
    QTest::addColumn<int>("lineas");
    QTest::newRow("vacio") << QByteArray() << 0;
    // A last line without a line end counts, and a final line end adds no empty line: both this
    // row and the next give 2.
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
    // Closing flushes the buffer; TraeNumLineas opens the file again by name.
    f.close();
    QCOMPARE(TraeNumLineas(f.fileName()), lineas);
    // A missing file gives 0, the same as an empty one.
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
    // The minimum's magnitude is one above the maximum, so a parser that builds the positive
    // number first and then negates it would reject this valid value.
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
    // On a refusal only the returned flag is checked, not what v holds.
    if (ok) QCOMPARE(v, valor);
    // 2147483648 is one above the largest 32-bit int, so the result is 0 and not a wrapped
    // negative.
    QCOMPARE(EnteroODefecto("2147483648"), 0);
  }

  void versionEIP() {
    // The leading blank is part of the text.
    QVERIFY(QRegularExpression(QStringLiteral(R"(^ Ver \d+\.\d+\.\d+\.\d+$)")).match(TraeVersion()).hasMatch());
    const QString ip = TraeIPLocal();
    // The result depends on the machine running the test, so the fixed text passes as well as a
    // dotted address, but loopback does not.
    QVERIFY(ip == QStringLiteral("No. IP Address") ||
            QRegularExpression(QStringLiteral(R"(^\d+\.\d+\.\d+\.\d+$)")).match(ip).hasMatch());
    QVERIFY(!ip.startsWith(QStringLiteral("127.")));
  }
};

QTEST_GUILESS_MAIN(TstTools)
#include "tst_tools.moc"
