/*
 * Checks how Tornix.ini is read, how a Conexion is opened and what happens to it when the server
 * stops and returns. The executable has two modes: main normally runs the tests, but when
 * TST_CONEXION_HIJO holds a file name it runs hijo instead, which is how dosProcesosALaVez gets a
 * second process writing to its database. Tests that depend on Tornix.ini create a TestHome first,
 * write the file there and only then read it or connect.
 */
#include "shared/Conexion.h"
#include "shared/Secretos.h"
#include "attendance/db/testsupport/TestDb.h"
#include "testsupport/ServidorFirebird.h"
#include "testsupport/TestSupport.h"
#include "shared/Transaccion.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace tornix;

namespace {
// Child mode: inserts rows into the shared file while the parent works on it.
int hijo(const QString& archivo) {
  // The exit code is the only result the parent checks: 2 when the file cannot be opened, 3 when
  // an insert fails, 0 when the loop ran to its end.
  Conexion c(QStringLiteral("hijo"));
  QString error;
  if (const Resultado<> r = c.abre(test::TestDb::embebida(archivo)); !r) {
    fprintf(stderr, "%s\n", qPrintable(r.error()));
    return 2;
  }
  for (int i = 0; i < 50; ++i) {
    QSqlDatabase db = c.db();
    // One short transaction per row, so that the child's commits can fall between those of the
    // parent.
    db.transaction();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO T (ORIGEN, N) VALUES ('hijo', :n)"));
    q.bindValue(QStringLiteral(":n"), i);
    if (!q.exec()) return 3;
    db.commit();
  }
  return 0;
}
}  // namespace

class TstConexion : public QObject {
  Q_OBJECT
 private slots:
  void sinTornixIni() {
    test::TestHome home;
    Conexion c(QStringLiteral("t"));
    const auto r = ConnectDB(c, QStringLiteral("Registros"));
    QCOMPARE(r.falla, ResultadoConexion::SinArchivo);
    // Exactly one line: the failure must not be logged twice. Only the end of it is compared,
    // because what comes before the context is not fixed here.
    QCOMPARE(home.bitacora().size(), 1);
    QVERIFY(home.bitacora()[0].endsWith(QStringLiteral("|Registros|Error abrir el archivo Tornix.ini")));
  }

  void configuracionVacia() {
    test::TestHome home;
    ParametrosDB p = test::TestDb::embebida(QStringLiteral("/x.fdb"));
    // One missing value is enough for Incompleta. The result shows that the settings are judged
    // before a connection is tried, so the database path need not exist.
    p.usuario.clear();
    home.escribeTornixIni(p);
    Conexion c(QStringLiteral("t"));
    QCOMPARE(ConnectDB(c, QStringLiteral("Test")).falla, ResultadoConexion::Incompleta);
    QVERIFY(home.bitacora().value(0).endsWith(
        QStringLiteral("|Test|Error en la configuración de la DB (Servidor, Base de Datos, Usuario o Password)")));
  }

  void conexionFallida() {
    test::TestHome home;
    // The settings are complete, so reading them succeeds and the failure comes from opening the
    // file.
    home.escribeTornixIni(test::TestDb::embebida(home.ruta(QStringLiteral("no-existe.fdb"))));
    Conexion c(QStringLiteral("t"));
    const auto r = ConnectDB(c, QStringLiteral("Sin"));
    QCOMPARE(r.falla, ResultadoConexion::Conexion);
    QVERIFY(!r.error.isEmpty());
    const QString linea = home.bitacora().value(0);
    QVERIFY2(linea.contains(QStringLiteral("|Sin|Error al conectarse con la DB|") + r.error), qPrintable(linea));
    // The line includes the error text of the failed connection, so it is checked for the password
    // as well.
    QVERIFY(!linea.contains(QStringLiteral("masterkey")));
  }

  void conectaEmbebidaConPasswordProtegido() {
    test::TestHome home;
    test::TestDb db;
    QVERIFY2(db.ok(), qPrintable(db.error()));
    home.escribeTornixIni(db.parametros());
    // Read directly and not through tornixini::Lee, to see the password as it is stored.
    QSettings ini(home.ruta(QStringLiteral("Tornix.ini")), QSettings::IniFormat);
    QVERIFY(secretos::EsProtegido(ini.value(QStringLiteral("FireBirdTornix25/Password")).toString()));
    Conexion c(QStringLiteral("t"));
    QVERIFY(ConnectDB(c, QStringLiteral("X")).ok());
    QSqlQuery q(c.db());
    // The monitoring table describes the attached database, so the query proves that the
    // connection works and also fixes the dialect and page size of the test file.
    QVERIFY(q.exec(QStringLiteral("SELECT MON$SQL_DIALECT, MON$PAGE_SIZE FROM MON$DATABASE")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 3);
    QCOMPARE(q.value(1).toInt(), 4096);
  }

  void passwordLegadoEnClaro() {
    test::TestHome home;
    test::TestDb db;
    QVERIFY(db.ok());
    QSettings ini(home.ruta(QStringLiteral("Tornix.ini")), QSettings::IniFormat);
    // Written key by key because escribeTornixIni stores the password protected, and this test
    // needs it in plain text.
    ini.setValue(QStringLiteral("FireBirdTornix25/Server"), QStringLiteral("Embedded"));
    ini.setValue(QStringLiteral("FireBirdTornix25/DataBase"), db.archivo());
    ini.setValue(QStringLiteral("FireBirdTornix25/UserName"), QStringLiteral("SYSDBA"));
    ini.setValue(QStringLiteral("FireBirdTornix25/Password"), QStringLiteral("masterkey"));
    // Not a number, so Lee falls back to 3050. The text itself must still be there after the
    // password is rewritten, which is checked further down.
    ini.setValue(QStringLiteral("FireBirdTornix25/Port"), QStringLiteral("abc"));
    ini.sync();
    ParametrosDB p;
    QCOMPARE(tornixini::Lee(p), tornixini::Lectura::Ok);
    QCOMPARE(p.password, QStringLiteral("masterkey"));
    QCOMPARE(p.puerto, 3050);
    QVERIFY(p.embebido());
    QVERIFY(p.passwordEnClaro);
    const QString clave = QStringLiteral("FireBirdTornix25/Password");

    // A connection that fails leaves the file as it is.
    ini.setValue(QStringLiteral("FireBirdTornix25/DataBase"), home.ruta(QStringLiteral("no-existe.fdb")));
    ini.sync();
    Conexion c(QStringLiteral("t"));
    QVERIFY(!ConnectDB(c, QStringLiteral("X")).ok());
    // QSettings keeps values in memory; sync writes the pending ones and picks up what ConnectDB
    // may have changed in the file.
    ini.sync();
    QCOMPARE(ini.value(clave).toString(), QStringLiteral("masterkey"));

    // The first connection made with it stores the protected form.
    ini.setValue(QStringLiteral("FireBirdTornix25/DataBase"), db.archivo());
    ini.sync();
    QVERIFY(ConnectDB(c, QStringLiteral("X")).ok());
    // The raw bytes are searched, so a plain copy left anywhere in the file would be found, not
    // just one under the Password key.
    QFile f(home.ruta(QStringLiteral("Tornix.ini")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(!f.readAll().contains("masterkey"));
    ini.sync();
    QVERIFY(secretos::EsProtegido(ini.value(clave).toString()));
    QCOMPARE(ini.value(QStringLiteral("FireBirdTornix25/Port")).toString(), QStringLiteral("abc"));
    // The protected form has to give back the same password, now without the plain-text mark, and
    // must serve for a further connection.
    QCOMPARE(tornixini::Lee(p), tornixini::Lectura::Ok);
    QCOMPARE(p.password, QStringLiteral("masterkey"));
    QVERIFY(!p.passwordEnClaro);
    QVERIFY(ConnectDB(c, QStringLiteral("X")).ok());
  }

  void comandoTornixIni() {
    test::TestHome home;
    const QString ini = home.ruta(QStringLiteral("Tornix.ini"));
    // Returns the tool's exit code, or -1 if it does not start within 10 seconds or end within 30,
    // so neither case can pass for the expected 0 or 2.
    auto corre = [&](const QStringList& args, const QByteArray& entrada = {}) {
      QProcess p;
      p.start(qEnvironmentVariable("TORNIX_BUILD_DIR") + QStringLiteral("/bin/tornix-ini"), args);
      if (!p.waitForStarted(10000)) return -1;
      p.write(entrada);
      // Sends end of input, without which a tool that reads standard input to its end would wait
      // until the timeout.
      p.closeWriteChannel();
      return p.waitForFinished(30000) ? p.exitCode() : -1;
    };
    QCOMPARE(corre({ini, QStringLiteral("FireBirdTornix25"), QStringLiteral("Server"), QStringLiteral("embedded")}), 0);
    // With no value among the arguments the password goes in by standard input. The final newline
    // is not part of it, as the comparison with "clave secreta" below shows.
    QCOMPARE(corre({ini, QStringLiteral("FireBirdTornix25"), QStringLiteral("Password")}, "clave secreta\n"), 0);
    QCOMPARE(corre({ini, QStringLiteral("Registros"), QStringLiteral("NumDias"), QStringLiteral("7")}), 0);
    // A section without a key is refused with 2.
    QCOMPARE(corre({ini, QStringLiteral("FireBirdTornix25")}), 2);

    QFile f(ini);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(!f.readAll().contains("secreta"));
    QSettings s(ini, QSettings::IniFormat);
    QVERIFY(secretos::EsProtegido(s.value(QStringLiteral("FireBirdTornix25/Password")).toString()));
    QCOMPARE(s.value(QStringLiteral("Registros/NumDias")).toString(), QStringLiteral("7"));
    ParametrosDB p;
    // The result is not compared because this file has no DataBase or UserName; only the fields
    // that were written are checked.
    tornixini::Lee(p);
    QCOMPARE(p.servidor, QStringLiteral("embedded"));
    QCOMPARE(p.password, QStringLiteral("clave secreta"));
    QVERIFY(!p.passwordEnClaro);
  }

  // Qt Test runs puerto once for each row added here.
  void puerto_data() {
    QTest::addColumn<QString>("valor");
    QTest::addColumn<int>("puerto");
    QTest::newRow("vacio") << QString() << 3050;
    QTest::newRow("texto") << QStringLiteral("x1") << 3050;
    QTest::newRow("numero") << QStringLiteral("3051") << 3051;
    // The highest TCP port is 65535, so 70000 gives the default just as a text does.
    QTest::newRow("fuera de rango") << QStringLiteral("70000") << 3050;
  }
  void puerto() {
    QFETCH(QString, valor);
    QFETCH(int, puerto);
    test::TestHome home;
    QSettings ini(home.ruta(QStringLiteral("Tornix.ini")), QSettings::IniFormat);
    ini.setValue(QStringLiteral("FireBirdTornix25/Port"), valor);
    ini.sync();
    ParametrosDB p;
    tornixini::Lee(p);
    QCOMPARE(p.puerto, puerto);
  }

  void dosProcesosALaVez() {
    test::TestDb db;
    QVERIFY(db.ok());
    Conexion c(QStringLiteral("padre"));
    QString error;
    const Resultado<> abierta = c.abre(db.parametros());
    QVERIFY2(abierta.ok(), qPrintable(abierta.error()));
    c.db().transaction();
    QSqlQuery q(c.db());
    QVERIFY2(q.exec(QStringLiteral("CREATE TABLE T (ORIGEN VARCHAR(10), N INTEGER)")),
             qPrintable(q.lastError().text()));
    // Committed before the child starts, or the child would not find the table T.
    QVERIFY2(c.db().commit(), qPrintable(c.db().lastError().text()));

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The same executable is started again, and this variable makes its main run hijo on the
    // parent's file.
    env.insert(QStringLiteral("TST_CONEXION_HIJO"), db.archivo());
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(p.waitForStarted());
    // The parent keeps its connection open and writes while the child does.
    for (int i = 0; i < 50; ++i) {
      c.db().transaction();
      QSqlQuery ins(c.db());
      ins.prepare(QStringLiteral("INSERT INTO T (ORIGEN, N) VALUES ('padre', :n)"));
      ins.bindValue(QStringLiteral(":n"), i);
      QVERIFY2(ins.exec(), qPrintable(ins.lastError().text()));
      c.db().commit();
    }
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    QSqlQuery cuenta(c.db());
    // The order puts 'hijo' before 'padre', so the first row is the child's and the second the
    // parent's. 50 in each means that no insert was lost on either side.
    QVERIFY(cuenta.exec(QStringLiteral("SELECT ORIGEN, COUNT(*) FROM T GROUP BY ORIGEN ORDER BY ORIGEN")));
    QVERIFY(cuenta.next());
    QCOMPARE(cuenta.value(0).toString().trimmed(), QStringLiteral("hijo"));
    QCOMPARE(cuenta.value(1).toInt(), 50);
    QVERIFY(cuenta.next());
    QCOMPARE(cuenta.value(1).toInt(), 50);
  }
  // The private server stopped under an open connection and started again: the
  // connection's refusal reads as a lost connection, asegura says in Spanish
  // that the server cannot be reached while it is down, and once it is back
  // opens the connection again, which then writes; a connection that reaches
  // the server is kept as it is.
  void servidorReiniciado() {
    test::ServidorFirebird fb;
    QVERIFY2(fb.ok(), qPrintable(fb.error()));
    test::TestDb base;
    QVERIFY2(base.ok(), qPrintable(base.error()));
    Conexion c(QStringLiteral("t"));
    // Connects through the private server and not embedded, since stopping the server has to break
    // this connection.
    QVERIFY(c.abre(fb.parametros(base.archivo())));
    QVERIFY(ejecutaEnTransaccion(c.db(), QStringLiteral("CREATE TABLE T (ORIGEN VARCHAR(10), N INTEGER)")));
    // CURRENT_CONNECTION identifies the attachment, so two equal values mean the same connection
    // was kept. A failed query gives an invalid QVariant, so validity has to be checked before two
    // values are compared.
    auto conexionActual = [&] {
      QSqlQuery q(c.db());
      return q.exec(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")) && q.next() ? q.value(0)
                                                                                               : QVariant();
    };
    const QVariant primera = conexionActual();
    QVERIFY(primera.isValid());
    QVERIFY(c.asegura());
    QCOMPARE(conexionActual(), primera);

    QVERIFY(fb.detiene());
    QSqlQuery q(c.db());
    // The connection object learns of the stop only by using it: this refused query supplies the
    // error that EsConexionPerdida has to recognise.
    QVERIFY(!q.exec(QStringLiteral("SELECT 1 FROM RDB$DATABASE")));
    QVERIFY2(EsConexionPerdida(q.lastError()), qPrintable(q.lastError().text()));
    const Resultado<> caido = c.asegura();
    QVERIFY(!caido);
    QVERIFY2(caido.error().startsWith(kMsgServidorInalcanzable), qPrintable(caido.error()));

    QVERIFY2(fb.reanuda(), qPrintable(fb.error()));
    const Resultado<> vuelta = c.asegura();
    QVERIFY2(vuelta, qPrintable(vuelta.error()));
    // Only validity is asked for, not equality with primera, since asegura has opened the
    // connection anew.
    QVERIFY(conexionActual().isValid());
    QVERIFY(ejecutaEnTransaccion(c.db(), QStringLiteral("INSERT INTO T (ORIGEN, N) VALUES ('vuelta', 1)")));
    QSqlQuery cuenta(c.db());
    QVERIFY(cuenta.exec(QStringLiteral("SELECT COUNT(*) FROM T WHERE ORIGEN = 'vuelta'")) && cuenta.next());
    QCOMPARE(cuenta.value(0).toInt(), 1);

    // Refusals of another kind are no lost connection.
    QSqlQuery otra(c.db());
    // The server is up and refuses the statement itself, so neither test may count it as a lost
    // connection or a server failure.
    QVERIFY(!otra.exec(QStringLiteral("SELECT * FROM NO_EXISTE")));
    QVERIFY(!EsConexionPerdida(otra.lastError()));
    QVERIFY(!EsFallaDelServidor(otra.lastError()));
  }
};

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // Looked at before any test runs; otherwise the child would run the whole suite and start a
  // child of its own.
  const QString archivo = qEnvironmentVariable("TST_CONEXION_HIJO");
  if (!archivo.isEmpty()) return hijo(archivo);
  TstConexion t;
  return QTest::qExec(&t, argc, argv);
}
#include "tst_conexion.moc"
