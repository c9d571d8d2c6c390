/*
 * Checks how passwords are protected at rest and how the key, settings and log files are guarded.
 * Most tests open a TestHome, which stands for one installation with its own Tornix.key, then
 * protect a value, disturb the key file, the identity or the value, and expect either the same
 * clear text or a refusal that leaves the files as they were. Identity comes from a replaceable
 * source shared by the whole process, so a test that sets it also clears it. The engine's password
 * verifier and the salted hash are checked apart, without a key file.
 */
#include "shared/Conexion.h"
#include "shared/Instalacion.h"
#include "shared/Secretos.h"
#include "shared/SeguridadEmbebida.h"
#include "shared/Tools.h"
#include "testsupport/TestSupport.h"

#include <QFile>
#include <QSettings>
#include <QTest>

#include <sys/stat.h>

using namespace tornix;

namespace {
// Gives the permission bits alone, without the file type, to compare with octal values such as
// 0600. A file that cannot be examined gives -1, which matches no mode.
int modo(const QString& ruta) {
  struct stat st {};
  return ::stat(QFile::encodeName(ruta).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}
QString protegido(const QString& claro) { return secretos::Protege(claro).valorO(QStringLiteral("?")); }
QByteArray lee(const QString& ruta) {
  QFile f(ruta);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}  // namespace

class TstSecretos : public QObject {
  Q_OBJECT
 private slots:
  void idaYVuelta() {
    test::TestHome home;
    const QString guardado = protegido(QStringLiteral("masterkey"));
    QVERIFY(secretos::EsProtegido(guardado));
    QVERIFY(!guardado.contains(QStringLiteral("masterkey")));
    QCOMPARE(secretos::Desprotege(guardado).value_or(QString()), QStringLiteral("masterkey"));
    QVERIFY(protegido(QStringLiteral("masterkey")) != guardado);  // fresh nonce
    QCOMPARE(modo(home.ruta(QStringLiteral("Tornix.key"))), 0600);
  }

  // A protected value has to fit in 40 characters, under the installation's key and under a
  // caller's alike, for a clear text of 8 characters. An empty value stays empty instead of
  // becoming a protected form.
  void caben40Caracteres() {
    test::TestHome home;
    const QByteArray llave = secretos::LlaveNueva();
    QCOMPARE(llave.size(), 32);
    QVERIFY(protegido(QStringLiteral("12345678")).size() <= 40);
    QVERIFY(secretos::ProtegeCon(llave, QStringLiteral("12345678"))->size() <= 40);
    QVERIFY(protegido(QString()).isEmpty());
  }

  // A key of the caller's: its own form, opened only with that key, never taken
  // for the installation's form or for a clear value.
  void llavePropia() {
    test::TestHome home;
    const QByteArray llave = secretos::LlaveNueva();
    const QString guardado = *secretos::ProtegeCon(llave, QStringLiteral("2468"));
    // The two forms exclude each other, so a reader can tell from the value alone which kind of
    // key it needs.
    QVERIFY(secretos::EsProtegidoCon(guardado) && !secretos::EsProtegido(guardado));
    QCOMPARE(secretos::DesprotegeCon(llave, guardado).value_or(QString()), QStringLiteral("2468"));
    QVERIFY(!secretos::DesprotegeCon(secretos::LlaveNueva(), guardado).has_value());
    // The installation's reader refuses the caller's form instead of handing it back as an old
    // clear value, which is what valorLegadoEnClaro expects for unmarked text.
    QVERIFY(!secretos::Desprotege(guardado).has_value());
    QVERIFY(!secretos::DesprotegeCon(llave, protegido(QStringLiteral("2468"))).has_value());
  }

  // A key file that cannot be used is never replaced: nothing can be protected
  // or read back, and a settings file keeps what it held.
  void llaveIlegible() {
    test::TestHome home;
    ParametrosDB p;
    p.servidor = QStringLiteral("embedded");
    p.baseDatos = QStringLiteral("/datos/empresa.fdb");
    p.usuario = QStringLiteral("SYSDBA");
    p.password = QStringLiteral("antes");
    const QString ini = home.ruta(QStringLiteral("Tornix.ini"));
    // This first write also creates Tornix.key, which the test spoils below.
    QVERIFY(tornixini::Escribe(p, ini).ok());
    const QString guardado = QSettings(ini, QSettings::IniFormat).value(QStringLiteral("FireBirdTornix25/Password")).toString();
    const QByteArray previo = lee(ini);
    const QString llave = home.ruta(QStringLiteral("Tornix.key"));
    // Truncating keeps the file's owner and permissions, so the refusals that follow come from its
    // content.
    QFile f(llave);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("no es una llave\n");
    f.close();

    const Resultado<QString> r = secretos::Protege(QStringLiteral("otro"));
    QVERIFY(!r.ok());
    QVERIFY2(r.error().contains(QStringLiteral("Tornix.key")), qPrintable(r.error()));
    QVERIFY(!secretos::ErrorLlaveInstalacion().isEmpty());
    QVERIFY(!secretos::Desprotege(guardado).has_value());
    p.password = QStringLiteral("despues");
    // The save must fail before it touches the file: writing the other fields and losing the
    // password would leave a damaged ini, hence the comparison of whole contents.
    QVERIFY(!tornixini::Escribe(p, ini).ok());
    QCOMPARE(lee(ini), previo);
    QCOMPARE(lee(llave), QByteArray("no es una llave\n"));
    ParametrosDB leido;
    // An unreadable password makes the reading Incompleta and raises passwordIlegible, so the
    // caller can tell it from a password that was never set.
    QCOMPARE(tornixini::Lee(leido, ini), tornixini::Lectura::Incompleta);
    QVERIFY(leido.passwordIlegible);
  }

  // A copy of the installation folder on another machine, or in another user's
  // hands, opens nothing: Tornix.key is wrapped for its machine and user. The
  // copy's key file is never replaced, and the original still opens at home.
  void copiaEnOtroEquipo_data() {
    QTest::addColumn<QByteArray>("maquina");
    QTest::addColumn<QByteArray>("usuario");
    QTest::newRow("otro equipo") << QByteArray("otra-maquina") << QByteArray("1000:ana");
    QTest::newRow("otro usuario") << QByteArray("esta-maquina") << QByteArray("1001:luis");
  }
  void copiaEnOtroEquipo() {
    QFETCH(QByteArray, maquina);
    QFETCH(QByteArray, usuario);
    secretos::Identidad aqui{QByteArrayLiteral("esta-maquina"), QByteArrayLiteral("1000:ana")};
    secretos::Identidad quien = aqui;
    // The lambda refers to quien, so assigning to quien later changes the machine or user seen by
    // the next use of the key, without setting the source again.
    secretos::PoneFuenteIdentidad([&quien] { return quien; });
    ParametrosDB p;
    p.baseDatos = QStringLiteral("/datos/empresa.fdb");
    p.usuario = QStringLiteral("SYSDBA");
    p.password = QStringLiteral("masterkey");
    test::TestHome original;
    QVERIFY(tornixini::Escribe(p, original.ruta(QStringLiteral("Tornix.ini"))).ok());
    QVERIFY(lee(original.ruta(QStringLiteral("Tornix.key"))).startsWith("tornix-llave-2:"));
    {
      // While this inner home lives it is the current installation, so the key consulted is the
      // copy's. When the block ends, the original is current again.
      test::TestHome copia;
      for (const char* f : {"Tornix.ini", "Tornix.key"})
        QVERIFY(QFile::copy(original.ruta(QString::fromLatin1(f)), copia.ruta(QString::fromLatin1(f))));
      const QByteArray llave = lee(copia.ruta(QStringLiteral("Tornix.key")));
      // Each row changes just one half of the identity, the machine or the user, which shows that
      // either one is enough to make the key useless.
      quien = {maquina, usuario};
      ParametrosDB leido;
      QCOMPARE(tornixini::Lee(leido, copia.ruta(QStringLiteral("Tornix.ini"))), tornixini::Lectura::Incompleta);
      QVERIFY(leido.passwordIlegible);
      QVERIFY(leido.password.isEmpty());
      QVERIFY2(secretos::ErrorLlaveInstalacion().contains(QStringLiteral("otro equipo o a otro usuario")),
               qPrintable(secretos::ErrorLlaveInstalacion()));
      // Protecting something new must fail too. Making a fresh key here would overwrite the copied
      // one, and the values in the copied ini could no longer be opened even back at home.
      QVERIFY(!secretos::Protege(QStringLiteral("nuevo")).ok());
      QCOMPARE(lee(copia.ruta(QStringLiteral("Tornix.key"))), llave);
      // Restored before the original is read, since its key opens only for the identity that
      // wrapped it.
      quien = aqui;
    }
    ParametrosDB leido;
    QCOMPARE(tornixini::Lee(leido, original.ruta(QStringLiteral("Tornix.ini"))), tornixini::Lectura::Ok);
    QCOMPARE(leido.password, QStringLiteral("masterkey"));
    // Takes the lambda away before quien, which it refers to, goes out of scope.
    secretos::PoneFuenteIdentidad({});
  }

  // A key file of the older form (the key itself) keeps opening what it protected
  // and is bound to this machine and user at its first read.
  void llaveAnterior() {
    test::TestHome home;
    const QByteArray k = secretos::LlaveNueva();
    const QString llave = home.ruta(QStringLiteral("Tornix.key"));
    {
      // The block closes the file, so the key is on disk before anything reads it.
      QFile f(llave);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(k.toBase64() + '\n');
    }
    // Set to the owner's only because a key file that others can write is refused, as
    // llavePlantada shows, and the default mode depends on the umask.
    QVERIFY(QFile::setPermissions(llave, QFile::ReadOwner | QFile::WriteOwner));
    // A value of the older key's: the "~" form is the "!" form under that key.
    const QString guardado = QLatin1Char('~') + secretos::ProtegeCon(k, QStringLiteral("antes"))->mid(1);
    // This first read does two things: it opens the value with the bare key and rewrites the file
    // in the wrapped form, which the next lines look for.
    QCOMPARE(secretos::Desprotege(guardado).value_or(QString()), QStringLiteral("antes"));
    QVERIFY(lee(llave).startsWith("tornix-llave-2:"));
    QVERIFY(!lee(llave).contains(k.toBase64()));
    QCOMPARE(modo(llave), 0600);
    // The second read goes through the wrapped file, showing that the rewriting kept the same key.
    QCOMPARE(secretos::Desprotege(guardado).value_or(QString()), QStringLiteral("antes"));
    // Once bound, the older key is no longer portable: under another identity the same value does
    // not open.
    secretos::PoneFuenteIdentidad([] { return secretos::Identidad{"otra-maquina", "0:root"}; });
    QVERIFY(!secretos::Desprotege(guardado).has_value());
    secretos::PoneFuenteIdentidad({});
  }

  // A key file someone else could have planted or changed is refused and left as
  // it is: a link, one open to others' writes, one of another user's.
  void llavePlantada_data() {
    QTest::addColumn<QString>("tipo");
    QTest::newRow("vinculo") << "vinculo";
    QTest::newRow("escribible por el grupo") << "grupo";
    QTest::newRow("escribible por otros") << "otros";
    // Only root can give a file to another user, so the row exists only when the tests run as
    // root.
    if (::geteuid() == 0) QTest::newRow("de otro usuario") << "ajeno";
  }
  void llavePlantada() {
    QFETCH(QString, tipo);
    test::TestHome home;
    const QString llave = home.ruta(QStringLiteral("Tornix.key"));
    const QString plantada = home.ruta(QStringLiteral("plantada.key"));
    {
      // The content is a valid key of the older form, which llaveAnterior shows is accepted, so a
      // refusal can only come from the link, the mode or the owner. For "vinculo" it goes in
      // another file that Tornix.key then points to.
      QFile f(tipo == QLatin1String("vinculo") ? plantada : llave);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(secretos::LlaveNueva().toBase64() + '\n');
    }
    const QByteArray nombre = QFile::encodeName(llave);
    if (tipo == QLatin1String("vinculo")) QVERIFY(QFile::link(plantada, llave));
    // 0620 adds writing for the group and 0602 for others; one such bit is enough for the refusal.
    if (tipo == QLatin1String("grupo")) QCOMPARE(::chmod(nombre.constData(), 0620), 0);
    if (tipo == QLatin1String("otros")) QCOMPARE(::chmod(nombre.constData(), 0602), 0);
    if (tipo == QLatin1String("ajeno")) QCOMPARE(::chown(nombre.constData(), 65534, 65534), 0);
    const QByteArray antes = lee(llave);
    const Resultado<QString> r = secretos::Protege(QStringLiteral("secreto"));
    QVERIFY(!r.ok());
    QVERIFY2(r.error().contains(QStringLiteral("Tornix.key")), qPrintable(r.error()));
    // A long value with the "~" mark is taken as protected, unlike "~corto" in valorLegadoEnClaro,
    // so with the key refused it must give nothing.
    QVERIFY(!secretos::Desprotege(QStringLiteral("~AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA")).has_value());
    QCOMPARE(lee(llave), antes);
  }

  // Files that hold data or secrets are their owner's only: made so, and a
  // file open to others is closed when written.
  void archivosPrivados() {
    test::TestHome home;
    ParametrosDB p;
    p.baseDatos = QStringLiteral("/datos/empresa.fdb");
    p.usuario = QStringLiteral("SYSDBA");
    p.password = QStringLiteral("masterkey");
    const QString ini = home.ruta(QStringLiteral("Tornix.ini"));
    QVERIFY(tornixini::Escribe(p, ini).ok());
    QCOMPARE(modo(ini), 0600);
    // Opens the file to 0644, so the next save has to narrow an existing file and not merely
    // create a private one.
    QVERIFY(QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    QVERIFY(tornixini::Escribe(p, ini).ok());
    QCOMPARE(modo(ini), 0600);
    registro(QStringLiteral("Tornix"))->setValue(QStringLiteral("password"), QStringLiteral("x"));
    QCOMPARE(modo(home.ruta(QStringLiteral("registro/Tornix.conf"))), 0600);
    Bitacora(QStringLiteral("Prueba"), QStringLiteral("línea"));
    QCOMPARE(modo(home.ruta(QStringLiteral("Bitacora/Bitacora.txt"))), 0600);
  }

  // The engine's SRP verifier: records the engine stored (salt and verifier as kept
  // in its security database), for SYSDBA with the password "masterkey" and for U16
  // with "clave16", whose salt starts with a zero digit.
  void verificadorDelMotor_data() {
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QByteArray>("sal");
    QTest::addColumn<QByteArray>("verificador");
    QTest::addColumn<bool>("coincide");
    const QByteArray sal = "C69231ED76A134E27B8070B3E9320B47C0190BF830A00F607C5B531FB97A9728";
    const QByteArray verificador =
        "145777738F252765650E63B21C0BF566C516213976EBDA7AD95D628965AD372A9EC98AEA3F70EF74460DEE1B9D387FEC62B1A7DF7F"
        "BDAA9F8EA2C4547F0CCB83719988511FACFC454AE93200A8681510FEF2433B700960B869372B19D3CE5F3886D51F7FF5B9761B93E7F"
        "535AFA093DDCD9B24BFEB87B56974C65AC4B169F47D";
    const QByteArray salCero = "0784cbf50973162ded6c8a4c29b2526a4a14af89a3147268e53949525d43685e";
    const QByteArray verificadorCero =
        "036fd08e74bb70dcd6caa4225df57a29b3adc5af0fe8f8731ac701782a47703cdffb6f44fb5adf7dd8522c6a1517d951be2fb697b9f4"
        "1f9b0f5ceb20cffae4d582d2e84a82b36c0a962642879ee7b6fc507bbb6863da46db9ef824ad966c06f0150b8858bcbb46f74d03f9"
        "3002b2cacb313e780317f102779840773e16a858b0";
    QTest::newRow("correcto") << "SYSDBA" << "masterkey" << sal << verificador << true;
    // The login's case does not matter but the password's does, as "masterkeY" shows in the next
    // row.
    QTest::newRow("login en minúsculas") << "sysdba" << "masterkey" << sal << verificador << true;
    QTest::newRow("otro password") << "SYSDBA" << "masterkeY" << sal << verificador << false;
    QTest::newRow("vacío") << "SYSDBA" << "" << sal << verificador << false;
    // The login is part of what the verifier is computed from, so the right password under another
    // name does not match.
    QTest::newRow("otro login") << "JUAN" << "masterkey" << sal << verificador << false;
    // The salt begins with the digits 07. Writing it as a number without padding would lose the
    // zero and change the result.
    QTest::newRow("sal con cero inicial") << "U16" << "clave16" << salCero << verificadorCero << true;
    QTest::newRow("sal con cero, otro password") << "U16" << "clave15" << salCero << verificadorCero << false;
  }
  void verificadorDelMotor() {
    QFETCH(QString, login);
    QFETCH(QString, password);
    QFETCH(QByteArray, sal);
    QFETCH(QByteArray, verificador);
    QFETCH(bool, coincide);
    // fromHex takes digits of either case, so the upper case record and the lower case one both
    // become raw bytes.
    QCOMPARE(seguridad::CoincideVerificador(login, password, QByteArray::fromHex(sal), QByteArray::fromHex(verificador)),
             coincide);
  }

  // Values stored in the clear come back unchanged, so settings from before protection keep
  // working. "~corto" has the mark but is not taken as protected, and the accented text must
  // survive intact.
  void valorLegadoEnClaro() {
    test::TestHome home;
    for (const QString& v : {QStringLiteral("masterkey"), QStringLiteral("~corto"), QStringLiteral("ñandú 1")}) {
      QCOMPARE(secretos::Desprotege(v).value_or(QStringLiteral("?")), v);
    }
  }

  void alteradoOClaveAjenaNoSeAcepta() {
    QString guardado;
    {
      test::TestHome home;
      guardado = protegido(QStringLiteral("secreto"));
      QString alterado = guardado;
      // Swaps one character for A, or for B if it already was A, so the value is certain to differ
      // while keeping its length and mark. Opening it must fail, not return wrong text.
      alterado[5] = alterado[5] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
      QVERIFY(!secretos::Desprotege(alterado).has_value());
    }
    test::TestHome otra;  // another installation: another key
    QVERIFY(!secretos::Desprotege(guardado).has_value());
  }

  // The salt makes two hashes of the same text differ, yet each can be verified because it carries
  // what is needed to repeat the calculation. A stored value that is not a hash does not verify,
  // even when it equals the text given.
  void hashSalado() {
    const QString h = hash::Calcula(QStringLiteral("servicio"));
    QVERIFY(hash::EsHash(h));
    QVERIFY(!h.contains(QStringLiteral("servicio")));
    QVERIFY(hash::Verifica(QStringLiteral("servicio"), h));
    QVERIFY(!hash::Verifica(QStringLiteral("Servicio"), h));
    QVERIFY(hash::Calcula(QStringLiteral("servicio")) != h);
    QVERIFY(!hash::Verifica(QStringLiteral("servicio"), QStringLiteral("servicio")));
  }
};

QTEST_GUILESS_MAIN(TstSecretos)
#include "tst_secretos.moc"
