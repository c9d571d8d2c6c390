// The saved-company list: key derivation and password encipherment against
// vectors computed independently, the list file read and rewritten, the
// duplicate test and the pass phrase taken from the installation settings.
#include "attendance/context/ListaEmpresas.h"
#include "shared/Secretos.h"
#include "testsupport/TestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace tornix::db25;

namespace {
// The phrase is 39 characters long and the key is the 16 bytes ClaveLMD must derive from it. The
// cipher tests use the key directly, so a fault in the derivation shows in claveLMD and
// fraseDeInstalacion and not in them.
const QByteArray kFrase = "7F3A9C21D5E8B4066A1F2C3D4E5F60718293A4B";
const QByteArray kClave = QByteArray::fromHex("78dd793fd36c7e66f02798daa85e9f80");

// A file that cannot be opened reads as an empty string, so a check that some text is absent
// passes for it too. leeYReescribe therefore also reads the list back and counts its rows.
QString lee(const QString& ruta) {
  QFile f(ruta);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// QVERIFY returns from the function it stands in, so this helper must be void, and a failure here
// marks the test failed without stopping the caller. The QFile closes on return, which puts the
// text on disk before the list is read.
void escribe(const QString& ruta, const QByteArray& texto) {
  QFile f(ruta);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(texto);
}
}  // namespace

// Qt Test runs the private slots in order and feeds each one the rows of its _data twin, if it has
// one. The slots share only the constants above: those that touch files make their own directory
// or TestHome, so any can run alone.
class TstListaEmpresas : public QObject {
  Q_OBJECT
 private slots:
  void claveLMD_data() {
    QTest::addColumn<QByteArray>("frase");
    QTest::addColumn<QByteArray>("clave");
    QTest::newRow("vacía") << QByteArray() << QByteArray::fromHex("0bd132aa831c56ac1f92e61084a342d2");
    QTest::newRow("un byte") << QByteArray("a") << QByteArray::fromHex("845eb2948758dc943b8a2f887491032e");
    QTest::newRow("medio bloque") << QByteArray("ABCDEFGH") << QByteArray::fromHex("23aadbeee9e74d2efbda9ac7117fae6e");
    QTest::newRow("39 hexadecimales") << QByteArray("0123456789ABCDEF0123456789ABCDEF0123456")
                                      << QByteArray::fromHex("83db1bd87b731ce23b69deead994bd9b");
    QTest::newRow("frase de instalación") << kFrase << kClave;
  }
  void claveLMD() {
    QFETCH(QByteArray, frase);
    QFETCH(QByteArray, clave);
    QCOMPARE(ClaveLMD(frase, 16).toHex(), clave.toHex());
  }

  // The enciphered length is the next multiple of 8 above the text's, even when the text already
  // fills a block: 0 and 7 bytes give 8, while 8 and 9 give 16. The extra room holds the count in
  // the last byte, which is why the lengths on both sides of a block's end are tried.
  void cifraClave_data() {
    QTest::addColumn<QString>("claro");
    QTest::addColumn<QString>("cifrado");
    QTest::newRow("0 bytes") << QString() << "fZZOUiDhYgY=";
    QTest::newRow("7 bytes") << "clave12"
                             << "ByqMvRyQOEo=";
    QTest::newRow("8 bytes") << "Secreto8"
                             << "1RfVRhrBdpx9lk5SIOFiBg==";
    QTest::newRow("9 bytes") << "Secreto99"
                             << "CJs5npTJ9h9QuyooKNtgNQ==";
  }
  // Both directions are checked against the fixed text, so the encipherment must give the same
  // output each time for one key and password. Registrada relies on that, since it is given no key
  // and sees only enciphered passwords.
  void cifraClave() {
    QFETCH(QString, claro);
    QFETCH(QString, cifrado);
    const auto c = CifraClave(kClave, claro);
    QVERIFY2(c.ok(), qPrintable(c.error()));
    QCOMPARE(*c, cifrado);
    const auto d = DescifraClave(kClave, cifrado);
    QVERIFY2(d.ok(), qPrintable(d.error()));
    QCOMPARE(*d, claro);
  }

  // Each row breaks a different condition: a character outside the Base64 alphabet, 3 decoded
  // bytes where a multiple of 8 is needed, and no bytes at all, although even an empty password
  // enciphers to 8. The last row is the first 8 of the 16 bytes that "Secreto99" gives, so the
  // block ends in the text's eighth character, '9' (57), where a count of 0 to 7 belongs.
  void descifraInvalido_data() {
    QTest::addColumn<QString>("cifrado");
    QTest::addColumn<QString>("error");
    QTest::newRow("no es Base64") << "fZZO*iDhYgY="
                                  << "Invalid Base64 Character";
    QTest::newRow("bloque incompleto") << "QUJD"
                                       << "Invalid file format";
    QTest::newRow("vacío") << ""
                           << "Invalid file format";
    // A block whose last byte, deciphered, counts more than seven remaining bytes.
    QTest::newRow("cuenta mayor que siete") << "CJs5npTJ9h8="
                                            << "Invalid file format";
  }
  void descifraInvalido() {
    QFETCH(QString, cifrado);
    QFETCH(QString, error);
    const auto d = DescifraClave(kClave, cifrado);
    QVERIFY(!d.ok());
    QCOMPARE(d.error(), error);
  }

  void otraFraseNoDescifra() {
    const auto c = CifraClave(kClave, QStringLiteral("Secreto99"));
    QVERIFY(c.ok());
    const auto d = DescifraClave(ClaveLMD("0123456789ABCDEF0123456789ABCDEF0123456"), *c);
    // A wrong key is not sure to be reported: the last deciphered byte can by chance be a valid
    // count, and the result is then some other text. Both outcomes are accepted; only getting the
    // password back fails.
    QVERIFY(!d.ok() || *d != QStringLiteral("Secreto99"));
  }

  // Sections 1, 3 and 101 plus one without Num: rows 1 and 3 are read; after
  // remembering a new login the file holds 1 to 3 and section 101 is gone.
  void leeYReescribe() {
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("Empresas25.ini"));
    // Section 3 stands before section 1 to show that rows come back by number, not by place in the
    // file. The comma and the backslashes must survive as plain text, though QSettings' INI format
    // would take them for a list separator and escapes.
    escribe(ruta,
            "[3]\r\nNum=3\r\nRazonSocial=Tres SA\r\nServidor=srv3\r\nDataBase=C:\\Datos\\tres.fdb\r\n"
            "NombreDeUsuario=ana\r\nClaveDeAcceso=ByqMvRyQOEo=\r\n\r\n"
            "[1]\r\nNum=1\r\nRazonSocial=Uno, SA de CV\r\nServidor=srv1\r\n\r\n"
            "[2]\r\nRazonSocial=Sin número\r\n\r\n"
            "[101]\r\nNum=101\r\nRazonSocial=Fuera\r\n");
    QVector<EmpresaGuardada> filas = LeeEmpresas(ruta);
    QCOMPARE(filas.size(), 2);
    QCOMPARE(filas[0].Num, 1);
    QCOMPARE(filas[0].RazonSocial, QStringLiteral("Uno, SA de CV"));
    QCOMPARE(filas[0].DataBase, QString());
    QCOMPARE(filas[1].Num, 3);
    QCOMPARE(filas[1].DataBase, QStringLiteral("C:\\Datos\\tres.fdb"));
    QCOMPARE(filas[1].ClaveDeAcceso, QStringLiteral("ByqMvRyQOEo="));

    // The new row carries Num 2, the count of rows read, while the row before it still has 3.
    // Writing numbers the rows by position, so 1, 3, 2 becomes 1, 2, 3 and the company that was 3
    // is read back as 2.
    EmpresaGuardada nueva{int(filas.size()),           QStringLiteral("Nueva"),
                          QStringLiteral("localhost"), QStringLiteral("/datos/nueva.fdb"),
                          QStringLiteral("SYSDBA"),    QStringLiteral("1RfVRhrBdpx9lk5SIOFiBg==")};
    filas.append(nueva);
    const auto r = EscribeEmpresas(ruta, filas);
    QVERIFY2(r.ok(), qPrintable(r.error()));
    QVERIFY(!lee(ruta).contains(QStringLiteral("[101]")));
    const QVector<EmpresaGuardada> otra = LeeEmpresas(ruta);
    QCOMPARE(otra.size(), 3);
    for (int i = 0; i < 3; ++i) QCOMPARE(otra[i].Num, i + 1);
    QCOMPARE(otra[0].RazonSocial, QStringLiteral("Uno, SA de CV"));
    QCOMPARE(otra[1].DataBase, QStringLiteral("C:\\Datos\\tres.fdb"));
    QCOMPARE(otra[2].NombreDeUsuario, QStringLiteral("SYSDBA"));
    QCOMPARE(otra[2].ClaveDeAcceso, QStringLiteral("1RfVRhrBdpx9lk5SIOFiBg=="));

    // A list that does not exist yet is an empty list, not an error.
    QVERIFY(LeeEmpresas(dir.filePath(QStringLiteral("no-existe.ini"))).isEmpty());
  }

  void registrada() {
    const QVector<EmpresaGuardada> filas = {{1, QStringLiteral("Uno SA"), QStringLiteral("srv1"),
                                             QStringLiteral("/d/uno.fdb"), QStringLiteral("ana"),
                                             QStringLiteral("ByqMvRyQOEo=")}};
    // Num differs from the saved row's and must not count. The other fields differ only in case
    // and outer spaces, which are ignored, so this is the same login.
    EmpresaGuardada login{0,
                          QStringLiteral(" UNO sa "),
                          QStringLiteral("SRV1 "),
                          QStringLiteral("/D/UNO.FDB"),
                          QStringLiteral(" Ana"),
                          QStringLiteral("ByqMvRyQOEo=")};
    QVERIFY(Registrada(filas, login));
    // A changed password makes the login a new one, and so does another database below. The
    // password is put back first so that the database is the only difference.
    login.ClaveDeAcceso = QStringLiteral("fZZOUiDhYgY=");
    QVERIFY(!Registrada(filas, login));
    login.ClaveDeAcceso = QStringLiteral("ByqMvRyQOEo=");
    login.DataBase = QStringLiteral("/d/dos.fdb");
    QVERIFY(!Registrada(filas, login));
  }

  void fraseDeInstalacion() {
    tornix::test::TestHome home;
    QVERIFY(!ClaveListaEmpresas().ok());
    {
      // The inner scope matters: QSettings writes its changes out when destroyed, so the phrase is
      // in the file before ClaveListaEmpresas looks for it.
      QSettings ini(home.ruta(QStringLiteral("Tornix.ini")), QSettings::IniFormat);
      ini.setValue(QStringLiteral("TornixDB25/ClaveListaEmpresas"), QString::fromLatin1(kFrase));
    }
    const auto clave = ClaveListaEmpresas();
    QVERIFY2(clave.ok(), qPrintable(clave.error()));
    QCOMPARE(clave->toHex(), kClave.toHex());
    QCOMPARE(RutaEmpresas25(), home.ruta(QStringLiteral("Empresas25.ini")));
    // The phrase does not stay in clear beside the list; the same key comes back.
    const QString guardada = QSettings(home.ruta(QStringLiteral("Tornix.ini")), QSettings::IniFormat)
                                 .value(QStringLiteral("TornixDB25/ClaveListaEmpresas"))
                                 .toString();
    QVERIFY(!guardada.contains(QString::fromLatin1(kFrase)));
    QCOMPARE(ClaveListaEmpresas()->toHex(), kClave.toHex());
    // The set-up's step keeps a phrase already set: lists written with it stay readable.
    QVERIFY(AseguraClaveListaEmpresas().ok());
    QCOMPARE(ClaveListaEmpresas()->toHex(), kClave.toHex());
  }

  // A new installation gets a phrase of its own: 39 hexadecimal characters,
  // stored protected in a file of its owner's, made once; another installation
  // gets another.
  void fraseNueva() {
    // Declared outside the block so that the key outlives the first TestHome, which must be gone
    // before the second one stands for another installation.
    QByteArray primera;
    {
      tornix::test::TestHome home;
      QVERIFY(AseguraClaveListaEmpresas().ok());
      const QString conf = home.ruta(QStringLiteral("registro/Tornix.conf"));
      const QString guardada =
          QSettings(conf, QSettings::IniFormat).value(QStringLiteral("ClaveListaEmpresas")).toString();
      QVERIFY(tornix::secretos::EsProtegido(guardada));
      const auto frase = tornix::secretos::Desprotege(guardada);
      // The test on frase comes first because Desprotege may give no value, and dereferencing it
      // then would be undefined.
      QVERIFY(frase && QRegularExpression(QStringLiteral("^[0-9A-F]{39}$")).match(*frase).hasMatch());
      // Qt reports the owner's rights twice on Unix, as Owner and as User, when the process runs
      // as the owner. The four flags together mean mode 0600, with nothing for group or others.
      QCOMPARE(QFile::permissions(conf), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
      primera = *ClaveListaEmpresas();
      QVERIFY(AseguraClaveListaEmpresas().ok());
      QCOMPARE(*ClaveListaEmpresas(), primera);
      // Empresas25.ini is its owner's too.
      QVERIFY(EscribeEmpresas(RutaEmpresas25(), {}).ok());
      QCOMPARE(QFile::permissions(RutaEmpresas25()),
               QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    }
    tornix::test::TestHome otra;
    QVERIFY(AseguraClaveListaEmpresas().ok());
    QVERIFY(*ClaveListaEmpresas() != primera);
  }
};

// The class is declared in a .cpp file, so its generated moc code has to be included here, after
// the declaration. The GUILESS main creates a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TstListaEmpresas)
#include "tst_listaempresas.moc"
