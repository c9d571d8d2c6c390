// Enlace against a private database server on its own port: loading, saving and
// testing the settings of Tornix.ini.
#include "attendance/db/testsupport/TestDb.h"
#include "companions/enlace/MainEnlace.h"
#include "shared/widgets/Mensajes.h"
#include "shared/Secretos.h"
#include "testsupport/ServidorFirebird.h"
#include "testsupport/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>

using namespace tornix;
using enlace::TfrmMainEnlace;

namespace {

// Message boxes answered and recorded as "<type>|<text>".
struct Mensajes {
  QStringList lista;
  Mensajes() {
    mensajes::EstableceInterceptor([this](mensajes::Tipo t, const QString&, const QString& texto) {
      lista << QString::number(int(t)) + QLatin1Char('|') + texto;
      return mensajes::Aceptar;
    });
  }
  ~Mensajes() { mensajes::EstableceInterceptor({}); }
  QString ultimo() const { return lista.value(lista.size() - 1); }
};

QString info(const QString& t) { return QString::number(int(mensajes::Tipo::Informacion)) + QLatin1Char('|') + t; }
QString error(const QString& t) { return QString::number(int(mensajes::Tipo::Error)) + QLatin1Char('|') + t; }

void ponEnPantalla(TfrmMainEnlace& w, const ParametrosDB& p) {
  w.edServer->setText(p.servidor);
  w.edDataBase->setText(p.baseDatos);
  w.edUserName->setText(p.usuario);
  w.edPassword->setText(p.password);
  w.edPort->setValue(p.puerto);
}

}  // namespace

class TstEnlace : public QObject {
  Q_OBJECT
  std::unique_ptr<test::ServidorFirebird> fb;

 private slots:
  void initTestCase() {
    fb = std::make_unique<test::ServidorFirebird>();
    QVERIFY2(fb->ok(), qPrintable(fb->error()));
  }
  void cleanupTestCase() { fb.reset(); }

  // A file of an earlier version (clear password, a port that is no number, no
  // user name) loads; a save stores the password protected and the port cut to
  // its whole part, and the other programs' connection reads it back.
  void cargaYGuarda() {
    test::TestHome home;
    Mensajes m;
    const QString ruta = home.ruta(QStringLiteral("Tornix.ini"));
    {
      QSettings ini(ruta, QSettings::IniFormat);
      ini.setValue(QStringLiteral("FireBirdTornix25/Server"), QStringLiteral("db.local"));
      ini.setValue(QStringLiteral("FireBirdTornix25/DataBase"), QStringLiteral("/datos/TORNIX.FDB"));
      ini.setValue(QStringLiteral("FireBirdTornix25/Password"), QStringLiteral("clave vieja"));
      ini.setValue(QStringLiteral("FireBirdTornix25/Port"), QStringLiteral("tres mil"));
    }
    TfrmMainEnlace w;
    QCOMPARE(w.edServer->text(), QStringLiteral("db.local"));
    QCOMPARE(w.edDataBase->text(), QStringLiteral("/datos/TORNIX.FDB"));
    QCOMPARE(w.edUserName->text(), QStringLiteral("sysdba"));
    QCOMPARE(w.edPassword->text(), QStringLiteral("clave vieja"));
    QCOMPARE(w.edPassword->echoMode(), QLineEdit::Password);
    QCOMPARE(w.edPort->entero(), 3050);

    w.edUserName->setText(QStringLiteral(" admin "));
    QTest::keyClick(w.edPort, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w.edPort, QStringLiteral("3051.9"));
    QTest::mouseClick(w.btnGuardar, Qt::LeftButton);
    QCOMPARE(m.ultimo(), info(QStringLiteral("La configuración de la DB se ha registrado")));

    QSettings ini(ruta, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("FireBirdTornix25"));
    QCOMPARE(ini.value(QStringLiteral("Port")).toString(), QStringLiteral("3051"));
    QCOMPARE(ini.value(QStringLiteral("UserName")).toString(), QStringLiteral(" admin "));
    const QString guardado = ini.value(QStringLiteral("Password")).toString();
    QVERIFY(secretos::EsProtegido(guardado));
    QVERIFY(!guardado.contains(QStringLiteral("clave")));
    ParametrosDB p;
    QCOMPARE(tornixini::Lee(p), tornixini::Lectura::Ok);
    QCOMPARE(p.password, QStringLiteral("clave vieja"));
    QCOMPARE(p.puerto, 3051);

    // An empty password is saved as such.
    w.edPassword->clear();
    QTest::mouseClick(w.btnGuardar, Qt::LeftButton);
    QCOMPARE(tornixini::Lee(p), tornixini::Lectura::Incompleta);
    QVERIFY(p.password.isEmpty());
  }

  // A key file that cannot be read: the stored password cannot be read, and
  // "Guardar" fails with a message, with the box empty or with a new password,
  // leaving Tornix.ini and the key file as they were.
  void llaveIlegible() {
    test::TestHome home;
    Mensajes m;
    const QString ruta = home.ruta(QStringLiteral("Tornix.ini"));
    ParametrosDB p;
    p.servidor = QStringLiteral("db.local");
    p.baseDatos = QStringLiteral("/datos/TORNIX.FDB");
    p.usuario = QStringLiteral("sysdba");
    p.password = QStringLiteral("guardada");
    QVERIFY(tornixini::Escribe(p, ruta).ok());
    const auto lee = [](const QString& archivo) {
      QFile f(archivo);
      return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QString llave = home.ruta(QStringLiteral("Tornix.key"));
    {
      QFile f(llave);
      QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write("no es una llave\n");
    }
    const QByteArray ini = lee(ruta);

    TfrmMainEnlace w;
    QCOMPARE(w.edPassword->text(), QString());
    QTest::mouseClick(w.btnGuardar, Qt::LeftButton);
    QVERIFY2(m.ultimo().startsWith(error(QStringLiteral("No se pudo leer el password guardado"))),
             qPrintable(m.ultimo()));
    w.edPassword->setText(QStringLiteral("nueva"));
    QTest::mouseClick(w.btnGuardar, Qt::LeftButton);
    QVERIFY2(m.ultimo().startsWith(error(QStringLiteral("Error al guardar la configuración de la DB; no se modificó"))),
             qPrintable(m.ultimo()));
    QVERIFY2(m.ultimo().contains(QStringLiteral("Tornix.key")), qPrintable(m.ultimo()));
    QCOMPARE(lee(ruta), ini);
    QCOMPARE(lee(llave), QByteArray("no es una llave\n"));
  }

  // Without Tornix.ini the boxes keep their design values and a save creates nothing.
  void sinArchivo() {
    test::TestHome home;
    Mensajes m;
    TfrmMainEnlace w;
    QCOMPARE(w.edServer->text(), QStringLiteral("embedded"));
    QCOMPARE(w.edUserName->text(), QStringLiteral("sysdba"));
    QCOMPARE(w.edPort->entero(), 3050);
    w.edDataBase->setText(QStringLiteral("/datos/TORNIX.FDB"));
    QTest::mouseClick(w.btnGuardar, Qt::LeftButton);
    QCOMPARE(
        m.ultimo(),
        error(QStringLiteral("Error al guardar la configuración de la DB. El archivo Tornix.ini no se encuentra")));
    QVERIFY(!QFileInfo::exists(home.ruta(QStringLiteral("Tornix.ini"))));
  }

  // The test connects with the values on screen, port included; its failures are
  // logged and shown; a saved setting then serves the other programs' connection.
  void pruebaConexion() {
    test::TestHome home;
    test::TestDb base;
    QVERIFY2(base.ok(), qPrintable(base.error()));
    Mensajes m;
    home.escribeTornixIni(test::TestDb::embebida(base.archivo()));
    TfrmMainEnlace w;
    const ParametrosDB p = fb->parametros(base.archivo());
    QVERIFY(p.puerto != 3050);
    ponEnPantalla(w, p);

    w.edPassword->clear();
    QVERIFY(!w.ConnectDB());
    QCOMPARE(m.ultimo(), error(kMsgConfigDB));
    QVERIFY(home.bitacora().last().endsWith(QStringLiteral("|Enlace|") + kMsgConfigDB));

    w.edPassword->setText(p.password);
    w.edPort->setValue(p.puerto == 65535 ? 1 : p.puerto + 1);
    QVERIFY(!w.ConnectDB());
    // A Spanish sentence first, the engine's own text after it as the detail.
    QVERIFY2(m.ultimo().startsWith(error(kMsgConexionDB + QStringLiteral(". Revise el servidor"))),
             qPrintable(m.ultimo()));
    QVERIFY2(m.ultimo().contains(QStringLiteral("\r\rDetalle del motor: ")), qPrintable(m.ultimo()));
    QVERIFY(home.bitacora().last().contains(QStringLiteral("|Enlace|") + kMsgConexionDB + QStringLiteral("|")));
    QVERIFY(!w.conexion().abierta());

    w.edPort->setValue(p.puerto);
    QTest::mouseClick(w.btnProbarConexion, Qt::LeftButton);
    QCOMPARE(m.ultimo(), info(QStringLiteral("La conexión con la base de datos es correcta")));
    QVERIFY(w.conexion().abierta());

    QTest::mouseClick(w.btnGuardar, Qt::LeftButton);
    Conexion otra(QStringLiteral("otra"));
    QVERIFY(ConnectDB(otra, QStringLiteral("TornixMonitor")).ok());
    QVERIFY(otra.abierta());
  }
};

QTEST_MAIN(TstEnlace)
#include "tst_enlace.moc"
