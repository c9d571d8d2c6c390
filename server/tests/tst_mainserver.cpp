// The main window: start-up, option links and tabs, tab position, the service
// switch with its password, closing, single instance, and the kinds whose
// workers come from other areas.
#include "shared/widgets/ChecaPassword.h"
#include "shared/Instalacion.h"
#include "server/widgets/MainServer.h"
#include "shared/widgets/Mensajes.h"
#include "shared/widgets/Password.h"
#include "attendance/db/testsupport/TestDb.h"
#include "testsupport/ServidorFirebird.h"
#include "testsupport/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QMenu>
#include <QTest>
#include <QTimer>

using namespace tornix;
using namespace tornix::server;

namespace {

int framesVivos = 0;
class FrameDePrueba : public QWidget {
 public:
  FrameDePrueba() { ++framesVivos; }
  ~FrameDePrueba() override { --framesVivos; }
};

// Answers the next modal prompt with a password (or rejects it when empty).
void respondePrompt(const QString& password) {
  QTimer::singleShot(0, [password] {
    auto* p = qobject_cast<TfrmChecaPassword*>(QApplication::activeModalWidget());
    QVERIFY(p);
    if (password.isEmpty()) {
      p->reject();
      return;
    }
    p->edPassword->setText(password);
    QTest::keyClick(p->edPassword, Qt::Key_Return);
  });
}

bool contiene(const QStringList& lineas, const QString& texto) {
  for (const QString& l : lineas)
    if (l.contains(texto)) return true;
  return false;
}

// Monday 14 December 2026.
const QDate kLunes(2026, 12, 14);

}  // namespace

class TstMainServer : public QObject {
  Q_OBJECT

  QStringList preguntas;
  mensajes::Respuesta respuesta = mensajes::No;

 private slots:
  void initTestCase() {
    TfrmMainServer::RegistraFrame(QStringLiteral("tsRegistros"),
                                  [](TfrmMainServer*) -> QWidget* { return new FrameDePrueba; });
  }

  void init() {
    preguntas.clear();
    mensajes::EstableceInterceptor([this](mensajes::Tipo, const QString&, const QString& texto) {
      preguntas << texto;
      return respuesta;
    });
  }

  void inicio() {
    test::TestHome home;
    TfrmMainServer w;
    QVERIFY(w.windowTitle().startsWith(QStringLiteral("Tornix Server")));
    QVERIFY(QDir(home.ruta(QStringLiteral("EnProceso"))).exists());
    QVERIFY(QDir(home.ruta(QStringLiteral("Procesados"))).exists());
    const QStringList log = home.bitacora();
    QVERIFY(log[0].endsWith(QStringLiteral("|Tornix Server|Inicio de TornixServer")));
    QVERIFY(contiene(log, QStringLiteral("|Tornix Server|Error abrir el archivo Tornix.ini")));
    // and on screen, once.
    QCOMPARE(preguntas,
             QStringList{QStringLiteral("Error abrir el archivo Tornix.ini (Ejecute Enlace o instale Tornix 2.5)")});
    QVERIFY(w.bStatusServer);
    QVERIFY(!w.PageControl->isEnabled());
    QVERIFY(!w.pnlOpciones->isEnabled());
    QVERIFY(!w.mnuArchivo->menuAction()->isEnabled());
    QCOMPARE(w.pnlMensaje->text(), QStringLiteral("Servidor Activado"));
    // Set to the start of the next minute.
    QVERIFY(w.Timer->interval() > 0 && w.Timer->interval() <= 60000 + Programador::kMargenMs);
    QVERIFY(w.Timer->isActive());
  }

  void opcionesAbrenUnaSolaPestana() {
    test::TestHome home;
    TfrmMainServer w;
    w.Servicio();  // no password stored: stops at once
    QVERIFY(!w.bStatusServer);
    QVERIFY(w.pnlOpciones->isEnabled());
    auto* link = w.findChild<QPushButton*>(QStringLiteral("wlblRegistros"));
    QVERIFY(link && link->isEnabled());
    QVERIFY(!w.findChild<QPushButton*>(QStringLiteral("wlblKERDO"))->isEnabled());  // nothing registered
    link->click();
    link->click();
    QCOMPARE(w.PageControl->count(), 1);
    QCOMPARE(framesVivos, 1);
    QCOMPARE(w.PageControl->widget(0)->objectName(), QStringLiteral("tsRegistros"));
    QCOMPARE(w.PageControl->tabText(0), QStringLiteral("Lectura de Registros"));
    QVERIFY(w.Frame(QStringLiteral("tsRegistros")));

    w.PageControlCloseBtnClick(0);
    QCOMPARE(w.PageControl->count(), 0);
    QCOMPARE(framesVivos, 0);
    link->click();
    QCOMPARE(framesVivos, 1);

    // A frame of any area can be put on a tab.
    auto* otro = new QWidget;
    w.AbreTab(otro, QStringLiteral("tsOtro"), QStringLiteral("Otro"));
    QCOMPARE(w.PageControl->currentWidget()->objectName(), QStringLiteral("tsOtro"));
  }

  void posicionDeLasPestanas() {
    test::TestHome home;
    QDir().mkpath(home.ruta(QStringLiteral("Skins")));
    {
      TfrmMainServer w;
      w.findChild<QAction*>(QStringLiteral("mnuTabAbajo"))->trigger();
      QCOMPARE(w.PageControl->tabPosition(), QTabWidget::South);
      QCOMPARE(registro(QStringLiteral("TornixServer"))->value(QStringLiteral("Tab")).toString(),
               QStringLiteral("Bottom"));
    }
    TfrmMainServer otra;  // read again at start (the folder Skins exists)
    QCOMPARE(otra.PageControl->tabPosition(), QTabWidget::South);
  }

  void servicioProtegidoPorPassword() {
    test::TestHome home;
    QSettings(home.ruta(QStringLiteral("Tornix.ini")), QSettings::IniFormat)
        .setValue(QStringLiteral("Registros/NumDias"), 7);
    QVERIFY(servicio::GuardaPassword(QStringLiteral("clave")));
    TfrmMainServer w;
    respondePrompt(QStringLiteral("otra"));
    w.Servicio();
    QVERIFY(w.bStatusServer);
    respondePrompt(QString());
    w.Servicio();
    QVERIFY(w.bStatusServer);
    respondePrompt(QStringLiteral("clave"));
    w.Servicio();
    QVERIFY(!w.bStatusServer);
    QVERIFY(!w.Timer->isActive());
    QCOMPARE(w.pnlMensaje->text(), QStringLiteral("Servidor Detenido"));
    w.Servicio();  // starting needs no password
    QVERIFY(w.bStatusServer);
    QVERIFY(w.Timer->isActive());
    const QStringList log = home.bitacora();
    QVERIFY(contiene(log, QStringLiteral("|Tornix Server|Servidor Detenido")));
    QVERIFY(log.last().endsWith(QStringLiteral("|Tornix Server|Servidor Activado")));
    QVERIFY(!contiene(log, QStringLiteral("clave")));
  }

  void cerrar() {
    test::TestHome home;
    TfrmMainServer w;
    w.show();
    preguntas.clear();  // the missing Tornix.ini, told once at the start
    QVERIFY(!w.close());  // service active: only hidden or minimised
    QVERIFY(preguntas.isEmpty());
    QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("Servicio Activo"));
    w.Servicio();
    respuesta = mensajes::No;
    QVERIFY(!w.close());
    QCOMPARE(preguntas, QStringList{QStringLiteral("¿Desea salir de la aplicación?")});
    w.nucleo().Procesos = 2;
    QVERIFY(!w.close());
    QCOMPARE(preguntas.last(), QStringLiteral("Hay 2 procesos ejecutandose\n\r¿Desea salir de todas formas?"));
    w.nucleo().Procesos = 0;
    respuesta = mensajes::Si;
    QVERIFY(w.close());
    QVERIFY(home.bitacora().last().endsWith(QStringLiteral("|Tornix Server|Fin de TornixServer")));
    QVERIFY(w.nucleo().detenido());
  }

  // "Archivo > Salir" answered "Sí" ends the program's event loop (the window
  // itself keeps closing other windows from ending it).
  void salirTerminaElPrograma() {
    test::TestHome home;
    TfrmMainServer w;
    QVERIFY(!QApplication::quitOnLastWindowClosed());
    w.show();
    w.Servicio();  // no password stored: stops at once
    respuesta = mensajes::Si;
    QCoreApplication::processEvents();  // what earlier closes left queued is done outside the loop
    preguntas.clear();  // the missing Tornix.ini, told once at the start
    QTimer::singleShot(0, &w, [&w] { w.findChild<QAction*>(QStringLiteral("mnuSalir"))->trigger(); });
    QTimer tope;  // bounds the test only
    tope.setSingleShot(true);
    QObject::connect(&tope, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    tope.start(60000);
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(w.isHidden());
    QCOMPARE(preguntas, QStringList{QStringLiteral("¿Desea salir de la aplicación?")});
    QVERIFY(home.bitacora().last().endsWith(QStringLiteral("|Tornix Server|Fin de TornixServer")));
  }

  // A database server that accepts and never answers: the window does not wait
  // for it, the failed attempt is logged, and a tick after the database is back
  // connects.
  void servidorDeBaseQueNoResponde() {
    test::TestHome home;
    QTcpServer mudo;
    QVERIFY(mudo.listen(QHostAddress::LocalHost));
    ParametrosDB p;
    p.servidor = QStringLiteral("127.0.0.1");
    p.puerto = mudo.serverPort();
    p.baseDatos = QStringLiteral("/tornix/no-responde.fdb");
    p.usuario = QStringLiteral("SYSDBA");
    p.password = QStringLiteral("clave");
    home.escribeTornixIni(p);

    TfrmMainServer w;  // its first tick runs here
    QVERIFY(!w.nucleo().programador.bConnectedDB);
    // The attempt waits for the server while this thread goes on, and so does a
    // tick meanwhile: nothing has failed yet.
    QTRY_VERIFY(mudo.hasPendingConnections());
    QTcpSocket* cliente = mudo.nextPendingConnection();
    w.TimerTimer();
    QVERIFY(!w.nucleo().programador.bConnectedDB);
    QVERIFY(!contiene(home.bitacora(), QStringLiteral("Error al conectarse")));

    cliente->abort();  // the server gives up: the attempt fails and says why
    QTRY_VERIFY(contiene(home.bitacora(), QStringLiteral("|Tornix Server|Error al conectarse con la DB|")));
    QVERIFY(!contiene(home.bitacora(), QStringLiteral("clave")));
    QTRY_COMPARE(w.statusBar()->currentMessage(), QStringLiteral("Error al conectarse al DB, consulte la bitácora"));

    // The server answers again: the next tick reaches it off this thread, then connects.
    test::TestDb base;
    QVERIFY2(base.ok(), qPrintable(base.error()));
    test::ServidorFirebird fb;
    QVERIFY2(fb.ok(), qPrintable(fb.error()));
    home.escribeTornixIni(fb.parametros(base.archivo()));
    w.TimerTimer();
    QTRY_VERIFY_WITH_TIMEOUT(w.nucleo().programador.bConnectedDB, 120000);
    QVERIFY(w.nucleo().conexion().abierta());
  }

  void unaSolaInstancia() {
    test::TestHome home;
    InstanciaUnica primera;
    QVERIFY(primera.Adquiere());
    int activaciones = 0;
    primera.AlActivar([&] { ++activaciones; });
    InstanciaUnica segunda;
    QVERIFY(!segunda.Adquiere());
    QTRY_COMPARE(activaciones, 1);
  }

  void tiposDeOtrasAreas() {
    test::TestHome home;
    test::TestDb base;
    QVERIFY2(base.ok(), qPrintable(base.error()));
    home.escribeTornixIni(base.parametros());
    {
      auto c = test::conecta(base.parametros());
      QSqlDatabase db = c->db();
      db.transaction();
      QSqlQuery q(db);
      for (int tipo : {0, 1, 100, 3})
        QVERIFY(q.exec(
            QStringLiteral("INSERT INTO TSProgramas (ID_Programa, TipoProceso, Dia, Hora) VALUES (%1, %2, 1, '10:30')")
                .arg(tipo + 1)
                .arg(tipo)));
      QVERIFY(q.exec(
          QStringLiteral("INSERT INTO TSProgramas (ID_Programa, TipoProceso, Dia, Hora) VALUES (50, 1, 1, '10:31')")));
      q.finish();
      QVERIFY(db.commit());
    }
    QDateTime ahora(kLunes, QTime(10, 30, 5));
    TfrmMainServer w([&] { return ahora; });
    QCOMPARE(w.nucleo().programador.cdsProgramas().filas().size(), 5);
    // The test and the synchronisation start their workers (their programmes have no
    // terminals and end at once), then the backup its own; the import has none here.
    QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("Proceso iniciado. Ejecutando respaldo de la DB..."));
    QTRY_COMPARE(w.nucleo().Procesos, 0);
    {
      auto c = test::conecta(base.parametros());
      QSqlQuery q(c->db());
      QVERIFY(
          q.exec(QStringLiteral("SELECT TipoProceso, Status FROM TSProgramaDia WHERE ID_Programa <> 50 "
                                "ORDER BY TipoProceso")));
      QStringList estados;
      while (q.next()) estados << q.value(0).toString() + QLatin1Char('=') + q.value(1).toString();
      QCOMPARE(estados, (QStringList{"0=2", "1=2", "3=2", "100=0"}));
    }

    // A starter registered by the area of the kind gets its run.
    int inicios = 0;
    w.nucleo().RegistraArrancador(1, [&](NucleoServidor& n, int prog, int, const QDateTime&) -> QThread* {
      ++inicios;
      auto* h = QThread::create([] {});
      QObject::connect(h, &QThread::finished, &n, [&n, h] { n.UpdateNumProceso(h); });
      return prog == 50 ? h : (delete h, nullptr);
    });
    ahora = ahora.addSecs(60);
    w.TimerTimer();
    QCOMPARE(inicios, 1);
    QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("Proceso iniciado. Ejecutando Test..."));
    QTRY_COMPARE(w.nucleo().Procesos, 0);
  }
};

QTEST_MAIN(TstMainServer)
#include "tst_mainserver.moc"
