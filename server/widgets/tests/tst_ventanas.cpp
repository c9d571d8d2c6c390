// The frames and dialogs of the server frames library opened from TornixServer's
// main window, each driven through its named controls.
#include "Entorno.h"
#include "testsupport/Ventanas.h"
#include "terminales/widgets/Estaciones.h"
#include "shared/Instalacion.h"
#include "shared/widgets/SelectSkins.h"
#include "server/widgets/MainServer.h"
#include "server/widgets/FramesServidor.h"
#include "testsupport/TerminalEmulada.h"
#include "server/widgets/ClavesTerminales.h"
#include "server/widgets/ConsultarRegistros.h"
#include "server/widgets/ConsultarRegistrosConFoto.h"
#include "server/widgets/Informacion.h"
#include "server/widgets/Kerdo.h"
#include "server/widgets/LecturaArchivoZK.h"
#include "server/widgets/Logs.h"
#include "server/widgets/Mantenimiento.h"
#include "server/widgets/Registros.h"
#include "server/widgets/RespaldoManual.h"
#include "server/widgets/Respaldos.h"
#include "server/widgets/RegistrosManual.h"
#include "server/widgets/Sincronizar.h"
#include "server/widgets/SincronizarManual.h"
#include "server/widgets/Terminales.h"
#include "server/widgets/Test.h"
#include "server/widgets/TestManual.h"
#include "server/widgets/WebServer.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QButtonGroup>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

using namespace tornix;

namespace {
// Looks the button up by object name anywhere below w. QVERIFY2 returns from this helper only, so
// after a failed lookup the caller carries on, with the test already marked as failed and the
// missing name in the report.
void clic(QWidget* w, const char* nombre) {
  auto* b = w->findChild<QPushButton*>(QString::fromLatin1(nombre));
  QVERIFY2(b, nombre);
  QTest::mouseClick(b, Qt::LeftButton);
}

using test::enElModal;

// Ticks every station of a batch dialog with the header box and runs its action.
void ejecutaEnTodas(TfrmTerminalesLote* d, const QString& accion) {
  // The list has to be ready before the header box is ticked, or there would be no rows to select.
  // Like the other checks here, a failure leaves this function and not the caller.
  QVERIFY(test::esperaTerminales(*d));
  auto* sel = d->findChild<QCheckBox*>(QStringLiteral("cbSelTerminales"));
  // Aims 8 px from the left edge at half height, on the box's own square. The default target is
  // the centre of the widget, which can fall outside the clickable part when the box is wider than
  // its text.
  QTest::mouseClick(sel, Qt::LeftButton, {}, QPoint(8, sel->height() / 2));
  // The bytes from toLatin1() are a temporary that lives until the end of this statement, which is
  // long enough for clic(). Keeping the pointer for a later statement would leave it dangling.
  clic(d, accion.toLatin1().constData());
  QVERIFY(test::esperaFin(*d));
}
}  // namespace

// Qt Test runs each private slot as a test and feeds a slot once per row when it has a "_data"
// partner. Every test declares its Entorno before the main window, so on leaving the test, even
// through a failed check, the window is destroyed first and the environment it works on last.
class TstVentanas : public QObject {
  Q_OBJECT
 private slots:
  // Runs once ahead of all the tests, so the registration is in place before the first main window
  // is built.
  void initTestCase() { registraFramesServidor(); }

  // A row gives the object name of the link, the object name of the tab it opens, and the number
  // that the frame returns from tipoProceso(), which is also the value expected in
  // TSProgramas.TipoProceso.
  void framesDeProgramacion_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("tab");
    QTest::addColumn<int>("tipo");
    QTest::newRow("registros") << "wlblRegistros"
                               << "tsRegistros" << 2;
    QTest::newRow("sincronizar") << "wlblSincronizar"
                                 << "tsSincronizar" << 0;
    QTest::newRow("test") << "wlblTest"
                          << "tsTest" << 1;
    QTest::newRow("respaldos") << "wlblRespaldos"
                               << "tsRespaldos" << 3;
    QTest::newRow("kerdo") << "wlblKERDO"
                           << "tsKerdo" << 100;
  }
  // Each link opens its frame once; "Nuevo" stores an entry of the frame's kind;
  // closing the tab frees the frame.
  void framesDeProgramacion() {
    QFETCH(QString, link);
    QFETCH(QString, tab);
    QFETCH(int, tipo);
    test::Entorno e;
    QVERIFY(e.ok());
    server::TfrmMainServer w;
    w.Servicio();
    w.show();
    auto* l = w.findChild<QPushButton*>(link);
    QVERIFY(l && l->isEnabled());
    QTest::mouseClick(l, Qt::LeftButton);
    // The second click must find the tab already open: the count below has to be 1, not 2.
    QTest::mouseClick(l, Qt::LeftButton);
    QCOMPARE(w.PageControl->count(), 1);
    QCOMPARE(w.PageControl->widget(0)->objectName(), tab);
    // The cast gives null both when no frame is found under the tab's name and when the frame is
    // not a schedule frame, so the next check covers the two cases.
    auto* f = qobject_cast<TfraProgramas*>(w.Frame(tab));
    QVERIFY(f);
    QCOMPARE(f->tipoProceso(), tipo);
    clic(f, "btnNuevo");
    // The count is limited to the row's own kind, so an entry stored under another frame's number
    // gives 0 here. For "kerdo" the query ends in TipoProceso = 100.
    QCOMPARE(e.entero(QStringLiteral("SELECT COUNT(*) FROM TSProgramas WHERE TipoProceso = %1").arg(tipo)), 1);
    QCOMPARE(f->lblIDPrograma->text(), QStringLiteral("1"));
    w.PageControlCloseBtnClick(0);
    // Only one of the five frames was opened in this row. The other pointers should have been null
    // all along, which lets the same check serve every row.
    QVERIFY(!TfraRegistros::Instancia && !TfraSincronizar::Instancia && !TfraTest::Instancia &&
            !TfraRespaldos::Instancia && !TfraKerdo::Instancia);
  }

  // The reading schedule's manual button opens the manual reading, which reads a
  // ticked terminal.
  void lecturaManualDesdeSuFrame() {
    test::Entorno e;
    QVERIFY(e.ok());
    // The emulated terminal listens on the address that the INSERT below gives to station 1. The
    // two must stay equal, or the dialog would try to read a terminal that is not there.
    test::TerminalEmulada t(test::IpLoopback(41), zk::Generacion::TFT, 0, QStringLiteral("SN41"),
                            QStringLiteral("M41"));
    QVERIFY(t.ok());
    // A single punch, for ID 7, today at 07:00:00. It accounts for the total of 1 in the final
    // status and for the one row with ID = 7 in TSChecadas.
    t.checadas({QStringLiteral("7 ") + QDate::currentDate().toString(Qt::ISODate) + QStringLiteral(" 07:00:00")});
    QVERIFY(e.ejecuta(QStringLiteral("INSERT INTO TSTerminales (Estacion, Descripcion, IP) VALUES (1, 'T1', '%1')")
                          .arg(test::IpLoopback(41))));
    server::TfrmMainServer w;
    w.Servicio();
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("wlblRegistros")), Qt::LeftButton);
    QString status;
    // The handler has to be set before the click that opens the dialog, because a modal dialog
    // keeps control until it closes and the click returns only then. The result is copied into
    // "status", which outlives the dialog and its label. Should the handler never run, "status"
    // stays empty and the comparison fails.
    enElModal<TfrmRregistrosManual>([&](TfrmRregistrosManual* d) {
      QVERIFY(test::esperaTerminales(*d));
      auto* sel = d->findChild<QCheckBox*>(QStringLiteral("cbSelTerminales"));
      QTest::mouseClick(sel, Qt::LeftButton, {}, QPoint(8, sel->height() / 2));
      clic(d, "btnActualizarDB");
      QVERIFY(test::esperaFin(*d));
      status = d->findChild<QLabel*>(QStringLiteral("pnlStatus"))->text();
    });
    clic(w.Frame(QStringLiteral("tsRegistros")), "btnRegistrosrManual");
    QCOMPARE(status, QStringLiteral("Proceso concluido. Total de Registros Nuevos: 1"));
    QCOMPARE(e.entero(QStringLiteral("SELECT COUNT(*) FROM TSChecadas WHERE ID = 7")), 1);
  }

  // The push server and the two punch queries open on their tabs; "Terminales" >
  // "Lectura de Archivo ZK" opens the file import.
  void framesDeRegistros() {
    test::Entorno e;
    QVERIFY(e.ok());
    server::TfrmMainServer w;
    w.Servicio();
    const QList<std::pair<const char*, const char*>> links{
        {"wlblWebServer", "tsWebServer"},
        {"wlblConsultarRegistros", "tsConsultarRegistros"},
        {"wlblConsultarRegistrosConFoto", "tsConsultarRegistrosConFoto"}};
    // Each link is clicked twice, so six clicks must leave three tabs.
    for (const auto& [link, tab] : links) {
      auto* l = w.findChild<QPushButton*>(QString::fromLatin1(link));
      QVERIFY(l && l->isEnabled());
      QTest::mouseClick(l, Qt::LeftButton);
      QTest::mouseClick(l, Qt::LeftButton);
    }
    QCOMPARE(w.PageControl->count(), 3);
    // The casts check that each tab name leads to a frame of the right class, which the tab count
    // alone would not show.
    QVERIFY(qobject_cast<TfraWebServer*>(w.Frame(QStringLiteral("tsWebServer"))));
    QVERIFY(qobject_cast<TfraConsultarRegistros*>(w.Frame(QStringLiteral("tsConsultarRegistros"))));
    QVERIFY(qobject_cast<TfraConsultarRegistrosConFoto*>(w.Frame(QStringLiteral("tsConsultarRegistrosConFoto"))));
    // Tabs stand in the order their links were clicked, so index 0 is the push server. The other
    // two stay open until the window goes.
    w.PageControlCloseBtnClick(0);
    QVERIFY(!TfraWebServer::Instancia);

    // Starts as false and is set only inside the dialog, so the later check fails if the dialog
    // did not open as well as if it was not connected.
    bool abierto = false;
    enElModal<TfrmLecturaArchivoZK>([&](TfrmLecturaArchivoZK* d) { abierto = d->conectado(); });
    auto* menu = w.findChild<QAction*>(QStringLiteral("mnuLecturaDeArchivoZK"));
    QVERIFY(menu && menu->isEnabled());
    menu->trigger();
    QVERIFY(abierto);
    // trigger() has returned by now, so the dialog is closed and must also have cleared its
    // instance pointer.
    QVERIFY(!TfrmLecturaArchivoZK::Instancia);
  }

  // The "Terminales" link opens the terminal list once, reporting through the
  // window's message panel; its tab's close button frees it.
  void terminalesDesdeSuLink() {
    test::Entorno e;
    QVERIFY(e.ok());
    test::TerminalEmulada t(test::IpLoopback(1), zk::Generacion::TFT, 0, QStringLiteral("SN1"), QStringLiteral("M1"));
    QVERIFY(t.ok());
    QVERIFY(
        e.ejecuta(QStringLiteral("INSERT INTO TSTerminales (Estacion, IP) VALUES (1, '%1')").arg(test::IpLoopback(1))));
    server::TfrmMainServer w;
    w.Servicio();
    w.show();
    auto* l = w.findChild<QPushButton*>(QStringLiteral("wlblTerminales"));
    QVERIFY(l && l->isEnabled());
    QTest::mouseClick(l, Qt::LeftButton);
    QTest::mouseClick(l, Qt::LeftButton);
    QCOMPARE(w.PageControl->count(), 1);
    QCOMPARE(w.PageControl->widget(0)->objectName(), QStringLiteral("tsTerminales"));
    QCOMPARE(w.PageControl->tabText(0), QStringLiteral("Terminales"));
    auto* f = qobject_cast<TfraTerminales*>(w.Frame(QStringLiteral("tsTerminales")));
    QVERIFY(f);
    // Compares the pointers: the frame must write to the window's own panel and not to one of its
    // own. That is why the closing message can be read from w.pnlMensaje below.
    QCOMPARE(f->pnlMensaje, w.pnlMensaje);
    clic(f, "btnLeerInformacion");
    QVERIFY(test::esperaFin(*f));
    QCOMPARE(w.pnlMensaje->text(), QStringLiteral("Operación concluida"));
    // The serial is the one given to the emulated terminal, so the text proves that the answer
    // came from it. The dotted filler is part of the expected text and must match to the
    // character.
    QVERIFY(f->mmInfo->toPlainText().contains(QStringLiteral("Serial: . . . . . . . . . . . . . . . . . . SN1")));
    w.PageControlCloseBtnClick(0);
    QVERIFY(!TfraTerminales::Instancia);
  }

  // Each item of the "Terminales" menu opens its dialog, which works on a ticked terminal.
  void dialogosDelMenuTerminales_data() {
    // "accion" is the object name of the dialog's action button, and "status" the text expected
    // for the only terminal once the run has ended.
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("accion");
    QTest::addColumn<QString>("status");
    // The one row that does not end in "OK": the emulated terminal is given no records in this
    // test, so there is nothing to read.
    QTest::newRow("bitácora") << "mnuBitacora"
                              << "Lectura de registros de configuración (Bitácora de las Terminales)"
                              << "btnActualizarDB"
                              << "No hay registros por leer";
    QTest::newRow("claves") << "mnuEstablecerClaves"
                            << "Establece claves para las terminales"
                            << "btnActualizarTerminales"
                            << "OK";
    QTest::newRow("mantenimiento") << "mnuMantenimiento"
                                   << "Mantenimiento"
                                   << "btnActualizarTerminales"
                                   << "OK";
    QTest::newRow("información") << "mnuInformacionBasica"
                                 << "Leer información básica de las terminales"
                                 << "btnRefresh"
                                 << "OK";
  }
  void dialogosDelMenuTerminales() {
    QFETCH(QString, menu);
    QFETCH(QString, caption);
    QFETCH(QString, accion);
    QFETCH(QString, status);
    test::Entorno e;
    QVERIFY(e.ok());
    test::TerminalEmulada t(test::IpLoopback(2), zk::Generacion::BW, 0, QStringLiteral("SN2"), QStringLiteral("M2"));
    QVERIFY(t.ok());
    QVERIFY(
        e.ejecuta(QStringLiteral("INSERT INTO TSTerminales (Estacion, IP) VALUES (1, '%1')").arg(test::IpLoopback(2))));
    server::TfrmMainServer w;
    w.Servicio();
    QString titulo, resultado;
    // Waits for the common base class, so one handler serves the four dialogs. Title and status
    // are kept in locals and compared after the dialog has closed; both stay empty if it never
    // opened.
    enElModal<TfrmTerminalesLote>([&](TfrmTerminalesLote* d) {
      titulo = d->windowTitle();
      // These two controls belong to some of the dialogs only. findChild() returns null in the
      // others and the step is skipped. They are set before the action runs, since it works with
      // what the dialog holds at that moment.
      if (auto* clave = d->findChild<QLineEdit*>(QStringLiteral("edPassword"))) clave->setText(QStringLiteral("9"));
      if (auto* logs = d->findChild<QCheckBox*>(QStringLiteral("cbSuprimirLogs"))) logs->setChecked(true);
      ejecutaEnTodas(d, accion);
      // Row 0 is station 1, the only terminal in the table.
      resultado = d->StatusDe(0);
    });
    auto* item = w.findChild<QAction*>(menu);
    QVERIFY(item && item->isEnabled());
    item->trigger();
    QCOMPARE(titulo, caption);
    QCOMPARE(resultado, status);
  }

  // The synchronisation and test frames open their manual dialogs.
  void manualesDesdeSusFrames() {
    test::Entorno e;
    QVERIFY(e.ok());
    test::TerminalEmulada t(test::IpLoopback(3), zk::Generacion::TFT, 0, QStringLiteral("SN3"), QStringLiteral("M3"));
    QVERIFY(t.ok());
    QVERIFY(
        e.ejecuta(QStringLiteral("INSERT INTO TSTerminales (Estacion, IP) VALUES (1, '%1')").arg(test::IpLoopback(3))));
    // Puts the terminal's clock 86400 seconds, one day, away from the computer's. Without this
    // shift the clock would already agree and the check after the synchronisation would pass even
    // if nothing had been set.
    t.emu.modifica([](zk::EstadoTerminal& s) { s.desfaseReloj = 86400; });
    server::TfrmMainServer w;
    w.Servicio();
    QString sincronizacion, prueba;
    enElModal<TfrmSincronizarManual>([&](TfrmSincronizarManual* d) {
      ejecutaEnTodas(d, "btnActualizarTerminales");
      sincronizacion = d->StatusDe(0);
    });
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("wlblSincronizar")), Qt::LeftButton);
    clic(w.Frame(QStringLiteral("tsSincronizar")), "btnSincronizarManual");
    QCOMPARE(sincronizacion, QStringLiteral("OK"));
    // Allows 3 seconds for the time spent between setting the clock and reading it back. An
    // untouched clock would still be about 86400 seconds off. qAbs accepts a difference in either
    // direction.
    QVERIFY(qAbs(QDateTime::currentDateTime().secsTo(t.emu.estado().ahora())) <= 3);

    enElModal<TfrmTestManual>([&](TfrmTestManual* d) {
      // Chooses the kind of test by its id in the button group, before the action is started.
      d->tiposTest->button(1)->click();
      ejecutaEnTodas(d, "btnActualizarTerminales");
      prueba = d->StatusDe(0);
    });
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("wlblTest")), Qt::LeftButton);
    clic(w.Frame(QStringLiteral("tsTest")), "btnTestManual");
    QCOMPARE(prueba, QStringLiteral("OK"));
    QVERIFY(!TfrmSincronizarManual::Instancia && !TfrmTestManual::Instancia);
  }

  // "Archivo" > "Estaciones" opens the station editor, which registers a terminal.
  void estacionesDesdeElMenu() {
    test::Entorno e;
    QVERIFY(e.ok());
    test::TerminalEmulada t(test::IpLoopback(42), zk::Generacion::BW, 0, QStringLiteral("SN42"), QStringLiteral("M42"));
    QVERIFY(t.ok());
    server::TfrmMainServer w;
    w.Servicio();
    // Only the description and the address are typed in. The model and the serial must come from
    // the terminal through "btnLeerDatosTerminal", so finding M42 and SN42 in the table proves
    // that the reading reached the saved row.
    enElModal<TfrmEstaciones>([](TfrmEstaciones* d) {
      clic(d, "btnNuevo");
      d->findChild<QLineEdit*>(QStringLiteral("edDescripcion"))->setText(QStringLiteral("Acceso"));
      d->findChild<QLineEdit*>(QStringLiteral("edIP"))->setText(test::IpLoopback(42));
      clic(d, "btnLeerDatosTerminal");
      // Reading runs on after the click. Saving before it ends could store the station without its
      // model and serial.
      QVERIFY(test::esperaFin(*d));
      clic(d, "btnGuardar");
      QVERIFY(test::esperaFin(*d));
    });
    auto* menu = w.findChild<QAction*>(QStringLiteral("mnuEstaciones"));
    QVERIFY(menu && menu->isEnabled());
    menu->trigger();
    // Joins the four columns so that one comparison covers them all; in SQL a NULL in any of them
    // makes the whole value NULL. The first station of an empty table gets number 1.
    QCOMPARE(e.valor(QStringLiteral(
                 "SELECT Estacion || '|' || Descripcion || '|' || Modelo || '|' || Serial FROM TSTerminales")),
             QStringLiteral("1|Acceso|M42|SN42"));
  }

  // With the service stopped every option link opens its frame once on its own
  // tab, every menu item its window, and the tray toggles the window.
  void cadaOpcionYCadaMenu() {
    test::Entorno e;
    QVERIFY(e.ok());
    server::TfrmMainServer w;
    w.Servicio();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QList<std::tuple<const char*, const char*, const char*>> links{
        {"wlblTerminales", "tsTerminales", "Terminales"},
        {"wlblSincronizar", "tsSincronizar", "Sincronizar"},
        {"wlblTest", "tsTest", "Test de conectividad"},
        {"wlblRegistros", "tsRegistros", "Lectura de Registros"},
        {"wlblRespaldos", "tsRespaldos", "Respaldos"},
        {"wlblProgramacionGeneral", "tsConsultarProgramas", "Programación General"},
        {"wlblConsultarRegistros", "tsConsultarRegistros", "Consultar Registros"},
        {"wlblEjecucion", "tsEjecucion", "Ejecución"},
        {"wlblBitacoraDelSistema", "tsConsultarBitacora", "Bitácora del Sistema"},
        {"wlblWebServer", "tsWebServer", "Web Server"},
        {"wlblConsultarRegistrosConFoto", "tsConsultarRegistrosConFoto", "Consultar Registros con Foto"},
        {"wlblKERDO", "tsKerdo", "Altas y Bajas (KERDO)"}};
    for (const auto& [link, tab, caption] : links) {
      auto* l = w.findChild<QPushButton*>(QString::fromLatin1(link));
      QVERIFY2(l && l->isEnabled(), link);
      QTest::mouseClick(l, Qt::LeftButton);
      QTest::mouseClick(l, Qt::LeftButton);
      // The current tab is read after the second click, so each link must also leave its own tab
      // in front, not merely open it.
      const int i = w.PageControl->currentIndex();
      QCOMPARE(w.PageControl->widget(i)->objectName(), QString::fromLatin1(tab));
      // Captions are read as UTF-8 because several have accents, such as "Ejecución"; the object
      // names are plain ASCII.
      QCOMPARE(w.PageControl->tabText(i), QString::fromUtf8(caption));
      QVERIFY2(w.Frame(QString::fromLatin1(tab)), tab);
    }
    // Twelve links clicked twice each must give twelve tabs. They all stay open for the rest of
    // the test.
    QCOMPARE(w.PageControl->count(), links.size());
    // With every tab open the window still fits a 1 600 px screen: the tab bar
    // scrolls instead of widening the window.
    QVERIFY2(w.PageControl->tabBar()->minimumSizeHint().width() < w.screen()->availableGeometry().width(),
             qPrintable(QString::number(w.PageControl->tabBar()->minimumSizeHint().width())));
    // Checks the minimum width of the whole window against a fixed 1600, whatever the size of the
    // screen the test runs on.
    QVERIFY2(w.minimumSizeHint().width() <= 1600, qPrintable(QString::number(w.minimumSizeHint().width())));

    // The backup schedule's button opens the manual backup.
    bool respaldo = false;
    // Becomes true only if the dialog opens with its source box already holding the path of the
    // test's database.
    enElModal<TfrmRespaldoManual>(
        [&](TfrmRespaldoManual* d) { respaldo = d->feArchivoFuente->text() == e.db.archivo(); });
    clic(w.Frame(QStringLiteral("tsRespaldos")), "btnRespaldosManual");
    QVERIFY(respaldo);
    QVERIFY(!TfrmRespaldoManual::Instancia);

    const QList<std::pair<const char*, const char*>> dialogos{{"mnuEstaciones", "TfrmEstaciones"},
                                                              {"mnuPassword", "TfrmPassword"},
                                                              {"mnuMantenimiento", "TfrmMantenimiento"},
                                                              {"mnuEstablecerClaves", "TfrmClavesTerminales"},
                                                              {"mnuInformacionBasica", "TfrmInformacion"},
                                                              {"mnuBitacora", "TfrmLogs"},
                                                              {"mnuLecturaDeArchivoZK", "TfrmLecturaArchivoZK"}};
    for (const auto& [menu, clase] : dialogos) {
      QString visto;
      // trigger() does not return while a modal dialog is open, so the timer is armed first and
      // fires inside the dialog's own event loop. With no modal dialog active it leaves "visto"
      // empty and the comparison below fails.
      QTimer::singleShot(0, [&visto] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d) return;
        // Keeps what follows the last "::", so "tornix::TfrmLogs" becomes "TfrmLogs" and the table
        // above can do without namespaces.
        visto = QString::fromLatin1(d->metaObject()->className()).section(QLatin1String("::"), -1);
        // Closing the dialog is what lets trigger() return; otherwise the test would hang here.
        d->reject();
      });
      auto* item = w.findChild<QAction*>(QString::fromLatin1(menu));
      QVERIFY2(item && item->isEnabled(), menu);
      item->trigger();
      QCOMPARE(visto, QString::fromLatin1(clase));
    }

    w.findChild<QAction*>(QStringLiteral("mnuSkin"))->trigger();
    auto* skins = w.findChild<TfrmSelectSkins*>();
    // The skin window is looked up after trigger() has returned and must still be visible, so here
    // it has to open without blocking.
    QVERIFY(skins && skins->isVisible());
    skins->close();
    const QList<std::pair<const char*, QTabWidget::TabPosition>> pestanas{{"mnuTabAbajo", QTabWidget::South},
                                                                          {"mnuTabDerecha", QTabWidget::East},
                                                                          {"mnuTabIzquierda", QTabWidget::West},
                                                                          {"mnuTabArriba", QTabWidget::North}};
    // The names are "mnuTab" plus the caption, as MenuApariencia builds them. The list ends with
    // "mnuTabArriba", which leaves the tabs on top.
    for (const auto& [menu, posicion] : pestanas) {
      w.findChild<QAction*>(QString::fromLatin1(menu))->trigger();
      QCOMPARE(w.PageControl->tabPosition(), posicion);
    }

    // "Contenido" writes the program's help page beside it (no browser offscreen).
    w.findChild<QAction*>(QStringLiteral("mnuContenido"))->trigger();
    QFile ayuda(rutaInstalacion(QStringLiteral("Ayuda/TornixServer/index.html")));
    QVERIFY(ayuda.open(QIODevice::ReadOnly));
    QVERIFY(ayuda.readAll().contains("<title>Tornix Server - Ayuda</title>"));
    // No message may have been shown so far. This makes the count of 1 below belong to
    // "mnuAcercaDe" alone.
    QVERIFY(e.mensajes.isEmpty());
    w.findChild<QAction*>(QStringLiteral("mnuAcercaDe"))->trigger();
    QCOMPARE(e.mensajes.size(), 1);
    QVERIFY(e.mensajes[0].startsWith(QStringLiteral("Tornix Server")));

    w.TrayIconDblClick();
    // Either state counts as put away. The check is retried because a change of window state may
    // need some turns of the event loop.
    QTRY_VERIFY(w.isMinimized() || !w.isVisible());
    w.TrayIconDblClick();
    QTRY_VERIFY(w.isVisible() && !w.isMinimized());

    w.findChild<QAction*>(QStringLiteral("mnuSalir"))->trigger();
    QTRY_VERIFY(!w.isVisible());
    // The window still exists at this point, so the frames must have been freed by closing it and
    // not by its destructor. Both were opened by the loop over the links above.
    QVERIFY(!TfraTerminales::Instancia && !TfraRespaldos::Instancia);
  }
};

// Supplies main() with a QApplication, which the widgets need. The .moc file is included after it
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TstVentanas)
#include "tst_ventanas.moc"
