// The terminal administration dialogs against emulated terminals of both
// generations: operation logs, communication keys, log clearing and the
// information grid.
#include "Entorno.h"
#include "testsupport/Ventanas.h"
#include "attendance/db/LimiteEspera.h"
#include "testsupport/PausaEventos.h"
#include "server/widgets/ClavesTerminales.h"
#include "server/widgets/Informacion.h"
#include "server/widgets/Logs.h"
#include "server/widgets/Mantenimiento.h"
#include "terminales/widgets/Estaciones.h"
#include "shared/widgets/GridKit.h"
#include "testsupport/TerminalEmulada.h"
#include "zkem/protocol/Protocolo.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardItemModel>

using namespace tornix;
using test::TerminalEmulada;

namespace {

// The same number goes to the emulator and to the station's row; that shared address is what leads
// a dialog to its emulated terminal.
QString ip(int n) { return test::IpLoopback(n); }

// Ticks the rows the dialog has at this moment, so it must follow esperaTerminales: on a list
// still empty the loop ticks nothing. The ticks outlast a run, and later runs in a test count on
// that.
void todas(TfrmTerminalesLote& d) {
  for (int f = 0; f < d.Registros(); ++f) d.PonSel(f, true);
}

// Builds one log entry as the terminal holds it, with its instant packed. The casts cut silently:
// a code above 255 or a parameter above 65535 would wrap (300 becomes 44), so tests must pass
// values that fit.
zk::Operacion operacion(int admin, int codigo, const QDateTime& t, int p1 = 0, int p2 = 0, int p3 = 0, int p4 = 0) {
  return {uint16_t(admin), uint8_t(codigo), zk::empacaHora(t), uint16_t(p1), uint16_t(p2), uint16_t(p3), uint16_t(p4)};
}

// Base instant of the entries; tests add seconds to it. The entry 60 seconds later is the 8:16:30
// that the TSLogs check expects.
const QDateTime kInstante(QDate(2024, 3, 4), QTime(8, 15, 30));

}  // namespace

// Each test builds its Entorno first, because that writes the Tornix.ini and intercepts the
// message boxes before a dialog exists. Then come the emulators, their station rows and last the
// dialog, whose list must have arrived before a row is ticked. A run goes on after Ejecuta
// returns, so results are read only after esperaFin. Locals are destroyed in reverse order, so the
// dialog goes before the terminals and the database it uses.
class TstAdministracion : public QObject {
  Q_OBJECT
 private slots:
  // Two terminals whose logs hold the same entry (same administrator, instant and
  // operation) both store it, their serials differ; a second reading stores
  // nothing; numbers continue after the largest stored one.
  void logsUnaVezPorEntrada() {
    test::Entorno e;
    QVERIFY(e.ok());
    TerminalEmulada a(ip(1), zk::Generacion::TFT, 0, QStringLiteral("SNA"), QStringLiteral("MA"));
    TerminalEmulada b(ip(2), zk::Generacion::BW, 0, QStringLiteral("SNB"), QStringLiteral("MB"));
    TerminalEmulada vacia(ip(3), zk::Generacion::TFT, 0, QStringLiteral("SNC"), QStringLiteral("MC"));
    // This terminal's key is 77 while its station row stores "12", so the connection is refused
    // and the row must say it is protected.
    TerminalEmulada conClave(ip(4), zk::Generacion::BW, 77, QStringLiteral("SND"), QStringLiteral("MD"));
    QVERIFY(a.ok() && b.ok() && vacia.ok() && conClave.ok());
    // Both terminals get identical entries, so only the serial tells them apart. If it were not
    // part of the comparison, the second terminal would report fewer than 3 new ones.
    for (auto* t : {&a, &b}) {
      t->emu.modifica([](zk::EstadoTerminal& s) {
        s.operaciones = {operacion(1, 0, kInstante), operacion(1, 21, kInstante.addSecs(60), 7, 8, 9, 10),
                         operacion(2, 40, kInstante.addSecs(120))};
      });
    }
    for (int n = 1; n <= 4; ++n) QVERIFY(e.estacion(n, ip(n), n == 4 ? QStringLiteral("12") : QString()));
    // Numbers 1 and 5 leave a gap on purpose: new entries must start at 6, after the largest, and
    // not fill 2 to 4 or follow the row count.
    QVERIFY(e.ejecuta(QStringLiteral("INSERT INTO TSLogs (NumLog, Serial) VALUES (1, 'X')")));
    QVERIFY(e.ejecuta(QStringLiteral("INSERT INTO TSLogs (NumLog, Serial) VALUES (5, 'X')")));

    TfrmLogs d;

    QVERIFY(test::esperaTerminales(d));
    QCOMPARE(d.windowTitle(), QStringLiteral("Lectura de registros de configuración (Bitácora de las Terminales)"));
    QCOMPARE(d.gcLogs->modelo()->rowCount(), 0);  // empty until a run or "Actualizar"
    todas(d);
    // The first run goes through the button, which also proves that it is connected; the later one
    // calls Ejecuta directly.
    QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("btnActualizarDB")), Qt::LeftButton);
    QVERIFY(test::esperaFin(d));
    QCOMPARE(d.StatusDe(0), QStringLiteral("OK. Leidos: 3 Nuevos: 3"));
    QCOMPARE(d.StatusDe(1), QStringLiteral("OK. Leidos: 3 Nuevos: 3"));
    QCOMPARE(d.StatusDe(2), QStringLiteral("No hay registros por leer"));
    QCOMPARE(d.StatusDe(3), QStringLiteral("Terminal Protegida por password"));
    QCOMPARE(d.pnlStatus->text(), QStringLiteral("Proceso concluido"));
    // Two terminals with 3 entries each make 6 rows, numbered 6 to 11 after the stored 5.
    QCOMPARE(e.valor(QStringLiteral("SELECT MIN(NumLog) || '-' || MAX(NumLog) FROM TSLogs WHERE Serial <> 'X'")),
             QStringLiteral("6-11"));
    // The whole row is compared as one text. The entry's first parameter, 7, appears twice: as
    // ID_User and as Params1 at the head of "78910". A null in any column makes the SQL
    // concatenation null, so a column left unfilled fails here too.
    QCOMPARE(e.valor(QStringLiteral("SELECT ID_Admin || '|' || Estacion || '|' || Serial || '|' || Modelo || '|' || IP "
                                    "|| '|' || ID_User || '|' || Params1 || Params2 || Params3 || Params4 || '|' || "
                                    "EXTRACT(HOUR FROM Fecha) || ':' || EXTRACT(MINUTE FROM Fecha) || ':' || "
                                    "CAST(EXTRACT(SECOND FROM Fecha) AS INTEGER) FROM TSLogs "
                                    "WHERE Operacion = 21 AND Serial = 'SNB'")),
             QStringLiteral("1|2|SNB|MB|%1|7|78910|8:16:30").arg(ip(2)));

    // The grid shows the whole table with each operation's description.
    QAbstractItemModel* g = d.gcLogs->modelo();
    // The 2 rows inserted beforehand plus the 6 read: the grid lists the table, not just what this
    // run stored.
    QCOMPARE(g->rowCount(), 8);
    QCOMPARE(g->headerData(8, Qt::Horizontal).toString(), QStringLiteral("Operacion"));
    QCOMPARE(g->headerData(9, Qt::Horizontal).toString(), QStringLiteral("Descripción"));
    QStringList descripciones;
    for (int f = 0; f < g->rowCount(); ++f)
      if (g->index(f, 4).data().toString() == QLatin1String("SNA")) descripciones << g->index(f, 9).data().toString();
    // Code 40 has no description and gives an empty text; the entry is still stored and listed.
    QCOMPARE(descripciones, (QStringList{"Power on", "Setting time", ""}));

    // The rows are still ticked from the first run. The terminals still hold their entries, so all
    // 3 are read again and none is new.
    d.Ejecuta();
    QVERIFY(test::esperaFin(d));
    QCOMPARE(d.StatusDe(0), QStringLiteral("OK. Leidos: 3 Nuevos: 0"));
    QCOMPARE(e.entero(QStringLiteral("SELECT COUNT(*) FROM TSLogs")), 8);
  }

  // Another workstation's transaction holds the number the next entry takes
  // (its insert not committed): each write of the run gives up within the
  // bound, the dialog answering meanwhile, and nothing of the run is stored;
  // once that transaction ends the next run stores every entry.
  void logsNumeroOcupado() {
    test::Entorno e;
    QVERIFY(e.ok());
    TerminalEmulada a(ip(1), zk::Generacion::TFT, 0, QStringLiteral("SNA"), QStringLiteral("MA"));
    QVERIFY(a.ok());
    a.emu.modifica([](zk::EstadoTerminal& s) {
      s.operaciones = {operacion(1, 0, kInstante), operacion(1, 21, kInstante.addSecs(60))};
    });
    QVERIFY(e.estacion(1, ip(1)));
    // A second connection stands for the other workstation; the check connection of Entorno stays
    // free to count rows later.
    auto otra = test::conecta(e.db.parametros());
    QVERIFY(otra);
    // Held by pointer so that the test can end the transaction halfway, with reset, while the
    // connection stays open.
    auto ocupa = std::make_unique<Transaccion>(otra->db());
    QVERIFY(ocupa->iniciada());
    {
      // The query has its own block so that it is gone before the transaction it ran in is ended.
      QSqlQuery q(otra->db());
      QVERIFY(q.exec(QStringLiteral("INSERT INTO TSLogs (NumLog, Serial) VALUES (1, 'X')")));
    }
    // A write that meets the taken number waits for the other transaction. With a limit of 1000 ms
    // it gives up soon enough for the run to end within the 20 seconds of esperaFin.
    db::FijaLimiteEsperaMs(1000);
    // The limit outlives this test's objects, so the guard puts it back to 0 even when a failed
    // check returns early. Being declared before the dialog, it acts after the dialog is
    // destroyed.
    const auto restablece = qScopeGuard([] { db::FijaLimiteEsperaMs(0); });
    TfrmLogs d;
    QVERIFY(test::esperaTerminales(d));
    todas(d);
    // Created before the run starts, so that the measured pauses cover all of it.
    test::PausaEventos pausa;
    d.Ejecuta();
    // Ejecuta has returned with the run still going: the waiting on the database does not happen
    // inside the call.
    QVERIFY(d.Corriendo());
    QVERIFY(test::esperaFin(d));
    QVERIFY2(pausa.mayor() < test::kPausaTolerada, qPrintable(QString::number(pausa.mayor())));
    // A failed write does not turn the row into an error: the terminal was read, so the status is
    // OK with 0 new. The failures show in the log, one line for each of the 2 entries.
    QCOMPARE(d.StatusDe(0), QStringLiteral("OK. Leidos: 2 Nuevos: 0"));
    QVERIFY(e.home.bitacora().filter(QStringLiteral("Error al actualizar la tabla TSLogs")).size() == 2);
    // Ends the blocking transaction without a commit. The count of 0 below therefore covers both
    // the 'X' row, undone here, and the run's own entries.
    ocupa.reset();
    QCOMPARE(e.entero(QStringLiteral("SELECT COUNT(*) FROM TSLogs")), 0);
    d.Ejecuta();
    QVERIFY(test::esperaFin(d));
    // Nothing had been marked as read by the failed run, so the same 2 entries now count as new.
    QCOMPARE(d.StatusDe(0), QStringLiteral("OK. Leidos: 2 Nuevos: 2"));
    QCOMPARE(d.gcLogs->modelo()->rowCount(), 2);
  }

  // Code 2 lies between codes with a text and has none; 35 and -1 lie just outside 34 and 0. These
  // must give an empty text, not a neighbour's.
  void descripcionDeOperacion_data() {
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("texto");
    QTest::newRow("0") << 0 << "Power on";
    QTest::newRow("2") << 2 << "";
    QTest::newRow("19") << 19 << "Move registration data from the device to the MF card";
    QTest::newRow("34") << 34 << "Anti-pass back";
    QTest::newRow("35") << 35 << "";
    QTest::newRow("-1") << -1 << "";
  }
  // The lookup is static, so it needs no dialog, database or terminal.
  void descripcionDeOperacion() {
    QFETCH(int, codigo);
    QFETCH(QString, texto);
    QCOMPARE(TfrmLogs::TraeDescripionOperacion(codigo), texto);
  }

  // Each terminal is reached with its own stored key and keeps the new one; a
  // terminal that refuses its stored key, or refuses the new key, keeps both its
  // key and the stored one. "0" removes the key.
  void clavesPorTerminal() {
    test::Entorno e;
    QVERIFY(e.ok());
    TerminalEmulada sinClave(ip(1), zk::Generacion::TFT, 0, QStringLiteral("S1"), QStringLiteral("M1"));
    TerminalEmulada conClave(ip(2), zk::Generacion::BW, 55, QStringLiteral("S2"), QStringLiteral("M2"));
    TerminalEmulada otraClave(ip(3), zk::Generacion::TFT, 77, QStringLiteral("S3"), QStringLiteral("M3"));
    TerminalEmulada rechaza(ip(5), zk::Generacion::BW, 0, QStringLiteral("S5"), QStringLiteral("M5"));
    QVERIFY(sinClave.ok() && conClave.ok() && otraClave.ok() && rechaza.ok());
    // This terminal accepts the connection but refuses the command that writes options, so the run
    // gets as far as setting the key and fails there: "Error", not "Sin conexión".
    rechaza.emu.rechazaComando(zk::cmd::OPTIONS_WRQ);
    QVERIFY(e.estacion(1, ip(1), QString()));
    QVERIFY(e.estacion(2, ip(2), QStringLiteral("55")));
    // The stored "12" does not match the terminal's 77, so the run cannot enter and must leave
    // both values alone.
    QVERIFY(e.estacion(3, ip(3), QStringLiteral("12")));
    QVERIFY(e.estacion(4, ip(4), QString()));  // nothing answers there
    QVERIFY(e.estacion(5, ip(5), QString()));

    TfrmClavesTerminales d;

    QVERIFY(test::esperaTerminales(d));
    QCOMPARE(d.edPassword->echoMode(), QLineEdit::Password);
    d.cbMostrarPassword->click();
    QCOMPARE(d.edPassword->echoMode(), QLineEdit::Normal);
    todas(d);
    // The blanks around the key are deliberate: 4321 is what must reach the terminals and the
    // table.
    d.edPassword->setText(QStringLiteral(" 4321 "));
    QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("btnActualizarTerminales")), Qt::LeftButton);
    QVERIFY(test::esperaFin(d));
    // One confirmation for the whole run, not one per terminal; Entorno answers it with Si unless
    // a test changes that.
    QCOMPARE(e.mensajes, QStringList{QStringLiteral("Las terminales quedarán protegidas por password")});
    QStringList status;
    for (int f = 0; f < 5; ++f) status << d.StatusDe(f);
    // Row f belongs to station f + 1. A terminal that fails does not stop the others: each row
    // ends with its own result.
    QCOMPARE(status, (QStringList{"OK", "OK", "Terminal Protegida por password", "Sin conexión", "Error"}));
    QStringList claves;
    for (int n = 1; n <= 5; ++n) claves << e.clave(n);
    // Stations 1 and 2 take the new key, 3 keeps "12", and 4 and 5 keep their empty one, hence the
    // two commas at the end.
    QCOMPARE(claves.join(QLatin1Char(',')), QStringLiteral("4321,4321,12,,"));
    // The emulators' own state is checked as well as the table, since a key changed on one side
    // only would lock the program out of the terminal.
    QCOMPARE(sinClave.emu.estado().clave(), 4321u);
    QCOMPARE(conClave.emu.estado().clave(), 4321u);
    QCOMPARE(otraClave.emu.estado().clave(), 77u);
    QCOMPARE(rechaza.emu.estado().clave(), 0u);

    // The new key works for the next operation; "0" removes it.
    for (int f = 2; f < 5; ++f) d.PonSel(f, false);
    // Only rows 0 and 1 stay ticked. Their terminals now demand 4321, so this run can connect only
    // if the previous one stored that key.
    d.edPassword->setText(QStringLiteral("0"));
    d.Ejecuta();
    QVERIFY(test::esperaFin(d));
    QCOMPARE(d.StatusDe(0), QStringLiteral("OK"));
    QCOMPARE(d.StatusDe(1), QStringLiteral("OK"));
    QCOMPARE(conClave.emu.estado().clave(), 0u);
    // The removed key is stored as the text "0", not as an empty value.
    QCOMPARE(e.clave(2), QStringLiteral("0"));
  }

  // Keys are checked before any terminal is touched.
  void claveRevisadaAntes_data() {
    QTest::addColumn<QString>("clave");
    // The answer travels as an int and is cast back to mensajes::Respuesta in the test.
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<QStringList>("mensajes");
    QTest::newRow("vacía") << "" << int(mensajes::Si) << QStringList{"No hay un password"};
    QTest::newRow("blancos") << "   " << int(mensajes::Si) << QStringList{"No hay un password"};
    QTest::newRow("letras") << "12a" << int(mensajes::Si) << QStringList{kMsgClaveInvalida};
    QTest::newRow("negativa") << "-5" << int(mensajes::Si) << QStringList{kMsgClaveInvalida};
    QTest::newRow("demasiado grande") << "1000000" << int(mensajes::Si) << QStringList{kMsgClaveInvalida};
    // The only valid key in the table: here it is the answer No that must stop the run.
    QTest::newRow("no confirmada") << "123" << int(mensajes::No)
                                   << QStringList{"Las terminales quedarán protegidas por password"};
  }
  void claveRevisadaAntes() {
    QFETCH(QString, clave);
    QFETCH(int, respuesta);
    QFETCH(QStringList, mensajes);
    test::Entorno e;
    QVERIFY(e.ok());
    // Set before Ejecuta, because the interceptor returns whatever value the field has when the
    // box appears. The local list called mensajes does not hide the namespace: a name before :: is
    // not looked up among variables.
    e.respuesta = mensajes::Respuesta(respuesta);
    TerminalEmulada t(ip(6), zk::Generacion::TFT, 0, QStringLiteral("S6"), QStringLiteral("M6"));
    QVERIFY(t.ok());
    QVERIFY(e.estacion(1, ip(6), QString()));
    TfrmClavesTerminales d;
    QVERIFY(test::esperaTerminales(d));
    todas(d);
    d.edPassword->setText(clave);
    d.Ejecuta();
    QVERIFY(test::esperaFin(d));
    QCOMPARE(e.mensajes, mensajes);
    QCOMPARE(d.StatusDe(0), QString());
    // Not even a connection was attempted, which is stronger than finding the key unchanged.
    QCOMPARE(t.emu.cuenta(zk::cmd::CONNECT), 0);
    QCOMPARE(e.valor(QStringLiteral("SELECT PasswordFB FROM TSTerminales")), QString());
  }

  // What each combination of boxes clears; a clearing that fails makes the
  // terminal's row "Error", whichever box decided last.
  void mantenimiento_data() {
    QTest::addColumn<bool>("registros");
    QTest::addColumn<bool>("logs");
    QTest::addColumn<bool>("fallaRegistros");
    QTest::addColumn<QString>("pregunta");
    QTest::addColumn<QString>("status");
    // The last two columns are what remains in the terminal after the run, out of the 3 punches
    // and 2 operations that the test loads.
    QTest::addColumn<int>("checadas");
    QTest::addColumn<int>("operaciones");
    QTest::newRow("registros") << true << false << false
                               << "Los registros de asistencia de las terminales seleccionadas serán suprimidos"
                               << "OK" << 0 << 2;
    QTest::newRow("logs") << false << true << false
                          << "Los registros de configuración de las terminales seleccionadas serán suprimidos"
                          << "OK" << 3 << 0;
    QTest::newRow("ambos") << true << true << false
                           << "Los registros de asistencia y registros de configuración de las terminales "
                              "seleccionadas serán suprimidos"
                           << "OK" << 0 << 0;
    // The refused clearing of punches does not prevent that of the logs: 3 punches stay and 0
    // operations remain. The later success must not overwrite the "Error".
    QTest::newRow("ambos, falla la asistencia")
        << true << true << true
        << "Los registros de asistencia y registros de configuración de las terminales seleccionadas serán suprimidos"
        << "Error" << 3 << 0;
  }
  void mantenimiento() {
    QFETCH(bool, registros);
    QFETCH(bool, logs);
    QFETCH(bool, fallaRegistros);
    QFETCH(QString, pregunta);
    QFETCH(QString, status);
    QFETCH(int, checadas);
    QFETCH(int, operaciones);
    test::Entorno e;
    QVERIFY(e.ok());
    TerminalEmulada t(ip(7), zk::Generacion::BW, 0, QStringLiteral("S7"), QStringLiteral("M7"));
    QVERIFY(t.ok());
    t.checadas({"1 2024-03-04 08:00:00", "1 2024-03-04 17:00:00", "2 2024-03-04 08:01:00"});
    t.emu.modifica([](zk::EstadoTerminal& s) {
      s.operaciones = {operacion(1, 0, kInstante), operacion(1, 4, kInstante.addSecs(5))};
    });
    // Only the clearing of punches is refused; connecting and clearing the operations still work.
    if (fallaRegistros) t.emu.rechazaComando(zk::cmd::CLEAR_ATTLOG);
    QVERIFY(e.estacion(1, ip(7), QString()));
    TfrmMantenimiento d;
    QVERIFY(test::esperaTerminales(d));
    // Both boxes must start unticked, so that opening the dialog and running it cannot erase
    // anything by itself.
    QVERIFY(!d.cbSuprimirChecadas->isChecked() && !d.cbSuprimirLogs->isChecked());
    todas(d);
    d.cbSuprimirChecadas->setChecked(registros);
    d.cbSuprimirLogs->setChecked(logs);
    QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("btnActualizarTerminales")), Qt::LeftButton);
    QVERIFY(test::esperaFin(d));
    // The question names what is going to be erased, so the whole text is compared, including the
    // line ending in the order \n\r.
    QCOMPARE(e.mensajes, QStringList{pregunta + QStringLiteral("\n\r¿Desea continuar?")});
    QCOMPARE(d.StatusDe(0), status);
    QCOMPARE(int(t.emu.estado().asistencia.size()), checadas);
    QCOMPARE(int(t.emu.estado().operaciones.size()), operaciones);
  }

  // No emulator listens at this address: both runs have to stop before they reach a terminal.
  void mantenimientoSinOpcionNiSeleccion() {
    test::Entorno e;
    QVERIFY(e.ok());
    QVERIFY(e.estacion(1, ip(8), QString()));
    TfrmMantenimiento d;
    QVERIFY(test::esperaTerminales(d));
    todas(d);
    d.Ejecuta();
    QVERIFY(test::esperaFin(d));
    QCOMPARE(e.mensajes, QStringList{QStringLiteral("Seleccione una opción: Suprimir Registros o Suprimir Logs")});
    QCOMPARE(d.StatusDe(0), QString());
    // Nothing ticked: no terminal is touched.
    d.PonSel(0, false);
    d.cbSuprimirLogs->setChecked(true);
    d.Ejecuta();
    QVERIFY(test::esperaFin(d));
    // With an option chosen but no row ticked the run still concludes, and the panel says why
    // nothing was done.
    QCOMPARE(d.pnlStatus->text(), QStringLiteral("Proceso concluido. No se seleccionaron terminales"));
    QCOMPARE(d.StatusDe(0), QString());
  }

  // One row per terminal: the model and serial the terminal reports, versions,
  // counts and capacities; face items 0 where the unit has none (capped or not reported).
  void informacion() {
    test::Entorno e;
    QVERIFY(e.ok());
    TerminalEmulada tft(ip(9), zk::Generacion::TFT, 0, QStringLiteral("SN9"), QStringLiteral("iClock9"));
    TerminalEmulada bw(ip(10), zk::Generacion::BW, 31, QStringLiteral("SN10"), QStringLiteral("B10"));
    QVERIFY(tft.ok() && bw.ok());
    // Only what the expected row needs is set: 4 users and 1 operation here, 2 punches below. The
    // face capacity of 65535 must be shown as 0.
    tft.emu.modifica([](zk::EstadoTerminal& s) {
      s.rostros = true;
      s.capRostros = 65535;  // what a unit without faces may answer
      s.generaUsuarios(4);
      s.operaciones = {operacion(1, 0, kInstante)};
    });
    tft.checadas({"1 2024-03-04 08:00:00", "2 2024-03-04 08:01:00"});
    bw.emu.modifica([](zk::EstadoTerminal& s) {
      // Gives this unit another algorithm version, so that VerAlgoritmo is seen to come from the
      // terminal: 9 here and 10 on the other.
      s.opciones["~ZKFPVersion"] = "9";
      s.generaUsuarios(2);
    });
    // The stored serial differs from the terminal's SN9. The grid must show the reported one and
    // the table must keep "viejo": reading information does not update the station.
    QVERIFY(e.estacion(1, ip(9), QString(), QStringLiteral("viejo")));
    QVERIFY(e.estacion(2, ip(10), QStringLiteral("31")));
    QVERIFY(e.estacion(3, ip(11), QString()));

    TfrmInformacion d;

    QVERIFY(test::esperaTerminales(d));
    QCOMPARE(d.findChild<QPushButton*>(QStringLiteral("btnRefresh"))->text(), QStringLiteral("   Leer información"));
    d.Ejecuta();
    QVERIFY(test::esperaFin(d));
    QCOMPARE(d.pnlStatus->text(), QStringLiteral("Proceso concluido. No se seleccionaron terminales"));
    todas(d);
    QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("btnRefresh")), Qt::LeftButton);
    QVERIFY(test::esperaFin(d));
    QCOMPARE(d.StatusDe(0), QStringLiteral("OK"));
    QCOMPARE(d.StatusDe(1), QStringLiteral("OK"));
    QCOMPARE(d.StatusDe(2), QStringLiteral("Sin conexión"));

    // Cells are looked up by column name, so this list sets the order of the expected texts and
    // does not depend on the grid's own order.
    const QStringList columnas{"Modelo",
                               "Serial",
                               "VerAlgoritmo",
                               "Administradores",
                               "Usuarios",
                               "Huellas",
                               "Passwords",
                               "Rostros",
                               "Logs",
                               "Checadas",
                               "CapUsuarios",
                               "CapRostros",
                               "CapChecadas",
                               "UsuariosQueQuedan",
                               "ChecadasQueQuedan"};
    auto fila = [&](int f) {
      QStringList v;
      for (const QString& c : columnas) v << d.Celda(f, c);
      return v.join(QLatin1Char('|'));
    };
    // What is left is capacity minus use: 10000 - 4 users = 9996 and 200000 - 2 punches = 199998.
    QCOMPARE(fila(0), QStringLiteral("iClock9|SN9|10|0|4|0|0|0|1|2|10000|0|200000|9996|199998"));
    QCOMPARE(fila(1), QStringLiteral("B10|SN10|9|0|2|0|0|0|0|0|10000|0|200000|9998|200000"));
    QCOMPARE(d.Celda(0, QStringLiteral("Firmware")), QString::fromLatin1(tft.emu.estado().firmware));
    QVERIFY(!d.Celda(0, QStringLiteral("SDK")).isEmpty());
    // A terminal that did not answer leaves its cells empty; a 0 would read as a terminal without
    // users.
    QCOMPARE(d.Celda(2, QStringLiteral("Usuarios")), QString());
    QCOMPARE(e.valor(QStringLiteral("SELECT Serial FROM TSTerminales WHERE Estacion = 1")), QStringLiteral("viejo"));
    // Column names are found whatever their case, and an unknown one gives 0 rather than a
    // negative index.
    QCOMPARE(d.TraeNumColumn(QStringLiteral("caphuellas")), d.TraeNumColumn(QStringLiteral("CapHuellas")));
    QCOMPARE(d.TraeNumColumn(QStringLiteral("NoExiste")), 0);

    // Reading again overwrites the row; a row not ticked keeps its values.
    tft.emu.modifica([](zk::EstadoTerminal& s) { s.generaUsuarios(2, 5); });
    d.PonSel(1, false);
    d.Ejecuta();
    QVERIFY(test::esperaFin(d));
    // The 2 users just added to the first 4 make 6. Row 1, no longer ticked, keeps the 2 of the
    // earlier reading.
    QCOMPARE(d.Celda(0, QStringLiteral("Usuarios")), QStringLiteral("6"));
    QCOMPARE(d.Celda(1, QStringLiteral("Usuarios")), QStringLiteral("2"));
  }
};

// Supplies main with the application object that widgets need and runs the private slots in turn.
// The .moc is included below because the Q_OBJECT class is declared in this source file, not in a
// header.
QTEST_MAIN(TstAdministracion)
#include "tst_administracion.moc"
