// TornixLecturaManual (offscreen): the hosted frames and every dialog of its menus.
#include "companions/lecturamanual/MainLecturaManual.h"
#include "server/widgets/RegistrosManual.h"
#include "testsupport/Ventanas.h"
#include "server/widgets/Terminales.h"
#include "server/widgets/tests/Entorno.h"
#include "server/widgets/tests/LogLargo.h"
#include "shared/Instalacion.h"
#include "shared/Tools.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

using namespace tornix;
using lecturamanual::TfrmMainLecturaManual;

namespace {

// Triggers a menu item and returns the class and caption of the modal dialog it
// opened ("" when none), closing it.
QString abre(QAction* a) {
  QString abierto;
  QTimer::singleShot(0, [&abierto] {
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      abierto = QString::fromLatin1(d->metaObject()->className()) + QLatin1Char('|') + d->windowTitle();
      d->reject();
    }
  });
  a->trigger();
  return abierto;
}

}  // namespace

class TstLecturaManual : public QObject {
  Q_OBJECT
 private slots:
  // Start: the folder ArchivosZK, the terminal list first and read-only, the punch
  // query beside it; a stored tab position applies but the first tab stays current.
  void inicio() {
    test::Entorno e;
    QVERIFY(e.ok());
    QVERIFY(e.estacion(1, test::IpLoopback(1)));
    QVERIFY(QDir().mkpath(e.home.ruta(QStringLiteral("Skins"))));
    registro(QStringLiteral("TornixServer"))->setValue(QStringLiteral("Tab"), QStringLiteral("Bottom"));
    TfrmMainLecturaManual w;
    QVERIFY(QFileInfo(e.home.ruta(QStringLiteral("ArchivosZK"))).isDir());
    QVERIFY(w.windowTitle().startsWith(QStringLiteral("Tornix Lectura Manual de Registros")));
    QCOMPARE(w.PageControl->count(), 3);
    QCOMPARE(w.PageControl->currentIndex(), 0);
    QCOMPARE(w.PageControl->tabPosition(), QTabWidget::South);
    QCOMPARE(w.PageControl->widget(0)->objectName(), QStringLiteral("tsTerminales"));
    QCOMPARE(w.PageControl->tabText(0), QStringLiteral("Terminales"));
    QCOMPARE(w.PageControl->widget(1)->objectName(), QStringLiteral("tsConsultarRegistros"));
    QCOMPARE(w.PageControl->tabText(1), QStringLiteral("Consultar Registros"));
    QCOMPARE(w.PageControl->widget(2)->objectName(), QStringLiteral("tsConsultarBitacora"));
    QCOMPARE(w.PageControl->tabText(2), QStringLiteral("Bitácora del Sistema"));
    QVERIFY(w.ConsultarBitacora());

    TfraTerminales* t = w.Terminales();
    QVERIFY(t);
    QCOMPARE(t->Registros(), 1);
    QCOMPARE(t->pnlMensaje, w.pnlMensaje);
    for (QWidget* c : std::initializer_list<QWidget*>{t->btnGuardarDescripcion, t->btnGuardaPassword, t->edPassword,
                                                      t->lblLeyendaClave, t->cbMostrarPassword})
      QVERIFY2(c->isHidden(), qPrintable(c->objectName()));
    QVERIFY(!t->edDescripcion->isEnabled());
    QVERIFY(t->btnLeerInformacion->isVisibleTo(&w));

    // Asking for a hosted frame again shows the one there is.
    w.PageControl->setCurrentIndex(1);
    w.TabTerminales();
    QCOMPARE(w.Terminales(), t);
    QCOMPARE(w.PageControl->count(), 3);
    QCOMPARE(w.PageControl->currentIndex(), 0);
  }

  // Every item of "Archivo" and "Terminales" opens its dialog modally; the clock
  // synchronisation is one dialog kept for the window's life.
  void dialogos() {
    test::Entorno e;
    QVERIFY(e.ok());
    TfrmMainLecturaManual w;
    auto accion = [&w](const char* nombre) { return w.findChild<QAction*>(QString::fromLatin1(nombre)); };
    const std::pair<const char*, const char*> casos[] = {
        {"mnuEstaciones", "tornix::TfrmEstaciones|Estaciones"},
        {"mnuLecturaDeRegistros", "tornix::TfrmRregistrosManual|Lectura Manual de Registros"},
        {"mnuLecturadeArchivoZK", "tornix::TfrmLecturaArchivoZK|"},
        {"mnuMantenimiento", "tornix::TfrmMantenimiento|Mantenimiento"},
        {"mnuEstablecerClaves", "tornix::TfrmClavesTerminales|Establece claves para las terminales"},
        {"mnuInformacionBasica", "tornix::TfrmInformacion|Leer información básica de las terminales"},
        {"mnuBitacora", "tornix::TfrmLogs|Lectura de registros de configuración (Bitácora de las Terminales)"},
        {"mnuSincronizar", "tornix::TfrmSincronizarManual|Sincronizar"},
    };
    for (const auto& [nombre, esperado] : casos) {
      QAction* a = accion(nombre);
      QVERIFY2(a, nombre);
      const QString abierto = abre(a);
      const QString esp = QString::fromUtf8(esperado);
      if (esp.endsWith(QLatin1Char('|')))
        QVERIFY2(abierto.startsWith(esp), qPrintable(abierto));
      else
        QCOMPARE(abierto, esp);
    }
    QCOMPARE(int(w.findChildren<QDialog*>().size()), 1);  // only the kept synchronisation dialog outlives its showing
    QCOMPARE(abre(accion("mnuSincronizar")), QStringLiteral("tornix::TfrmSincronizarManual|Sincronizar"));
    QCOMPARE(int(w.findChildren<QDialog*>().size()), 1);
  }

  // The program's end (SIGTERM) in the middle of writing a long log: the reading
  // stops at its next punch with its process row closed as failed and one line
  // for the punches left, which stay on the terminal; the dialog and the window close.
  void terminaDuranteUnaLectura() {
    test::Entorno e;
    QVERIFY(e.ok());
    test::LogLargo t(e, 1, test::IpLoopback(38), QDate::currentDate().addDays(-3));
    QVERIFY(t.ok());
    TfrmMainLecturaManual w;
    w.show();
    auto* d = new TfrmRregistrosManual(&w);  // as "Lectura de Registros" opens it
    QVERIFY(test::esperaTerminales(*d));
    d->cbLeerTodos->setChecked(true);
    d->PonSel(0, true);
    d->show();
    d->btnActualizarDBClick();
    QVERIFY(t.Escribiendo(e));
    w.Termina();
    QVERIFY(test::esperaFin(*d));
    QVERIFY(!d->isVisible());
    QVERIFY(!w.isVisible());
    QCOMPARE(d->StatusDe(0), QStringLiteral("Error"));
    QVERIFY(t.Guardadas(e) < t.kChecadas);
    QCOMPARE(e.valor(QStringLiteral("SELECT LIST(Status) FROM TSProcesos")), QStringLiteral("2"));
    QCOMPARE(e.home.bitacora()
                 .filter(QStringLiteral("registros más no se guardaron: la lectura se interrumpió al terminar el "
                                        "programa; se leerán otra vez en la siguiente lectura"))
                 .size(),
             1);
    QVERIFY(!t.t.emu.deshabilitado());
  }

  // The program itself ends on SIGTERM, as by its own exit (the database
  // client's handler would close its connections and leave it running).
  void sigterm() {
    test::Entorno e;
    QVERIFY(e.ok());
    Bitacora(QStringLiteral("Prueba"), QStringLiteral("inicio"));  // the log tab opens without a message
    QProcess p;
    p.setProgram(qEnvironmentVariable("TORNIX_BUILD_DIR") + QStringLiteral("/bin/TornixLecturaManual"));
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start();
    QVERIFY2(p.waitForStarted(10000), qPrintable(p.errorString()));
    // The window is made: the folder ArchivosZK is its first sign.
    QVERIFY(QTest::qWaitFor([&] { return QFileInfo(e.home.ruta(QStringLiteral("ArchivosZK"))).isDir(); }, 20000));
    p.terminate();
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
  }
};

QTEST_MAIN(TstLecturaManual)
#include "tst_lecturamanual.moc"
