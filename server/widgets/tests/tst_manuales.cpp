// Manual clock synchronisation and manual connectivity test against emulated
// terminals over loopback.
#include "Entorno.h"
#include "testsupport/Ventanas.h"
#include "server/widgets/SincronizarManual.h"
#include "server/widgets/TestManual.h"
#include "shared/Ping.h"
#include "testsupport/TerminalEmulada.h"
#include "zkem/protocol/Protocolo.h"
#include "zkem/sdk/CZKEM.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTimer>

using namespace tornix;
using test::TerminalEmulada;

namespace {

QString ip(int n) { return test::IpLoopback(n); }

// Ticks the rows present at the moment of the call, so the terminal list must have been read
// before.
void todas(TfrmTerminalesLote& d) {
  for (int f = 0; f < d.Registros(); ++f) d.PonSel(f, true);
}

// Keeps the event loop going while it waits and returns false after 20 seconds. It returns true at
// once if no run is active, so start the run first.
bool espera(TfrmTerminalesLote& d) {
  return QTest::qWaitFor([&d] { return !d.Corriendo(); }, 20000);
}

// Presses "Cancelar" while the first row is handled.
bool cancelaEnPrimera(TfrmTerminalesLote& d, const QString& progreso) {
  // Waiting for the progress text makes sure the run is inside the first terminal. The text must
  // differ from what an earlier run left on that row, or Cancel would be pressed too soon.
  if (!QTest::qWaitFor([&] { return d.StatusDe(0) == progreso; }, 20000)) return false;
  d.btnCancelar->click();
  return espera(d);
}

}  // namespace

// Each dialog test starts emulated terminals on loopback addresses, registers stations pointing at
// them and compares the row texts after a run. Rows follow the station number, so station 1 is row
// 0.
class TstManuales : public QObject {
  Q_OBJECT
 private slots:
  // The mute terminals below delay their answers by 60000, while `espera` gives up after 20
  // seconds: a run has to abandon such a terminal within that time for the tests to pass.
  void initTestCase() { CZKEM::TiemposPorOmision(500, 1000, 1000, 3000); }

  // The PC's time plus the offset reaches each terminal; a terminal that refuses
  // the key or the time gets its text.
  void sincronizacionConDiferencia() {
    test::Entorno e;
    QVERIFY(e.ok());
    TerminalEmulada tft(ip(1), zk::Generacion::TFT, 0, QStringLiteral("S1"), QStringLiteral("M1"));
    TerminalEmulada bw(ip(2), zk::Generacion::BW, 40, QStringLiteral("S2"), QStringLiteral("M2"));
    TerminalEmulada conClave(ip(3), zk::Generacion::TFT, 9, QStringLiteral("S3"), QStringLiteral("M3"));
    TerminalEmulada rechaza(ip(4), zk::Generacion::BW, 0, QStringLiteral("S4"), QStringLiteral("M4"));
    QVERIFY(tft.ok() && bw.ok() && conClave.ok() && rechaza.ok());
    // Both clocks start out of step, so that the match checked at the end has to come from the
    // run.
    for (auto* t : {&tft, &bw}) t->emu.modifica([](zk::EstadoTerminal& s) { s.desfaseReloj = -7200; });
    rechaza.emu.rechazaComando(zk::cmd::SET_TIME);
    QVERIFY(e.estacion(1, ip(1)));
    QVERIFY(e.estacion(2, ip(2), QStringLiteral("40")));
    // The terminal's key is 9 and the stored one is 8, which produces the password text on row 2.
    QVERIFY(e.estacion(3, ip(3), QStringLiteral("8")));
    QVERIFY(e.estacion(4, ip(4)));

    TfrmSincronizarManual d;

    QVERIFY(test::esperaTerminales(d));
    QCOMPARE(d.windowTitle(), QStringLiteral("Sincronización Manual"));
    QVERIFY(d.pnlFechaHora->text().isEmpty());  // until the first tick
    const QDateTime pc(QDate(2031, 5, 6), QTime(10, 20, 30));
    // Replaces the dialog's time source with a fixed instant; TimerTimer is then called directly,
    // so the test does not depend on a real tick.
    d.Reloj = [pc] { return pc; };
    d.TimerTimer();
    QCOMPARE(d.pnlFechaHora->text(), QStringLiteral("06/05/2031 10:20:30"));

    d.seMinutos->setValue(5);
    todas(d);
    QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("btnActualizarTerminales")), Qt::LeftButton);
    QVERIFY(espera(d));
    QStringList status;
    for (int f = 0; f < 4; ++f) status << d.StatusDe(f);
    QCOMPARE(status, (QStringList{"OK", "OK", "Terminal Protegida por password", "Error"}));
    QCOMPARE(d.pnlStatus->text(), QStringLiteral("Proceso concluido"));
    // Five minutes on 10:20:30 give 10:25:30. The emulated clock runs on after being set, so it
    // may be up to 5 seconds ahead when read, but never behind.
    const QDateTime esperado = pc.addSecs(300);
    for (auto* t : {&tft, &bw}) {
      const qint64 dif = esperado.secsTo(t->emu.estado().ahora());
      QVERIFY2(dif >= 0 && dif <= 5, qPrintable(QString::number(dif)));
    }
  }

  // A negative offset cannot be entered; a run cancelled during its first
  // terminal leaves the next record with its progress text and ends with
  // "Proceso concluido".
  void minutosNegativosYCancelacion() {
    test::Entorno e;
    QVERIFY(e.ok());
    TerminalEmulada muda(ip(9), zk::Generacion::TFT, 0, QStringLiteral("S9"), QStringLiteral("M9"));
    TerminalEmulada t(ip(5), zk::Generacion::TFT, 0, QStringLiteral("S5"), QStringLiteral("M5"));
    QVERIFY(t.ok() && muda.ok());
    muda->ponRetardo(60000);
    QVERIFY(e.estacion(1, ip(9)));
    QVERIFY(e.estacion(2, ip(5)));
    TfrmSincronizarManual d;
    QVERIFY(test::esperaTerminales(d));
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    d.seMinutos->setFocus();
    // With everything selected the minus would land at the start, the one place where a spin box
    // can take a sign, so only the range can refuse it.
    d.seMinutos->selectAll();
    QTest::keyClicks(d.seMinutos, QStringLiteral("-"));
    QVERIFY(!d.seMinutos->text().contains(QLatin1Char('-')));
    // Values set from code are clamped to the range as well: -5 becomes 0.
    d.seMinutos->setValue(-5);
    QCOMPARE(d.seMinutos->value(), 0);

    todas(d);
    d.Ejecuta();
    QVERIFY(cancelaEnPrimera(d, QStringLiteral("Actualizando...")));
    QCOMPARE(d.StatusDe(0), QStringLiteral("Sin conexión"));
    QCOMPARE(d.StatusDe(1), QStringLiteral("Actualizando..."));
    QCOMPARE(d.pnlStatus->text(), QStringLiteral("Proceso concluido"));
    // The progress text on row 1 does not mean contact: its terminal received no connection
    // request.
    QCOMPARE(t.emu.cuenta(zk::cmd::CONNECT), 0);
    // The dialog can be used again for another run.
    d.PonSel(0, false);
    // The mute terminal is unticked, so this run handles only row 1, and its OK shows that the
    // earlier cancellation no longer counts.
    d.Ejecuta();
    QVERIFY(espera(d));
    QCOMPARE(d.StatusDe(1), QStringLiteral("OK"));
  }

  // Ping: the local host answers, a station without address does not, a station
  // number above 254 is not pinged.
  void pingManual() {
    // Sending ICMP may need rights the test account lacks, so one probe decides between testing
    // and skipping.
    const Resultado<int> prueba = Ping(QStringLiteral("127.0.0.1"));
    if (!prueba) QSKIP(qPrintable(QStringLiteral("ICMP no permitido aquí: ") + prueba.error()));
    test::Entorno e;
    QVERIFY(e.ok());
    QVERIFY(e.estacion(1, QStringLiteral("127.0.0.1")));
    QVERIFY(e.estacion(254, QString()));
    // The address would answer, so the text expected on this row can come only from the station
    // number. 254, the highest number accepted, gets as far as the missing address.
    QVERIFY(e.estacion(255, QStringLiteral("127.0.0.1")));
    TfrmTestManual d;
    QVERIFY(test::esperaTerminales(d));
    QCOMPARE(d.windowTitle(), QStringLiteral("Test de conectividad Manual"));
    QCOMPARE(d.tiposTest->checkedId(), 0);
    todas(d);
    QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("btnActualizarTerminales")), Qt::LeftButton);
    QVERIFY(espera(d));
    QVERIFY2(QRegularExpression(QStringLiteral("^Ping en \\d+ milisegundos$")).match(d.StatusDe(0)).hasMatch(),
             qPrintable(d.StatusDe(0)));
    QCOMPARE(d.StatusDe(1), QStringLiteral("Host no encontrado"));
    QCOMPARE(d.StatusDe(2), QStringLiteral("Número de Estación demasiado grande"));
    QCOMPARE(d.pnlStatus->text(), QStringLiteral("Proceso concluido"));
  }

  void textoDePing_data() {
    QTest::addColumn<int>("resultado");
    QTest::addColumn<QString>("texto");
    // 0 is a valid time, an answer within the same millisecond; failures are negative.
    QTest::newRow("mismo milisegundo") << 0 << "Ping en 0 milisegundos";
    QTest::newRow("12 ms") << 12 << "Ping en 12 milisegundos";
    QTest::newRow("sin respuesta") << -1 << "Host no encontrado";
    QTest::newRow("estación") << -2 << "Número de Estación demasiado grande";
    QTest::newRow("red") << -3 << "Error en la red";
    QTest::newRow("otro") << -4 << "Error en la red, host no encontrado";
  }
  void textoDePing() {
    QFETCH(int, resultado);
    QFETCH(QString, texto);
    QCOMPARE(TfrmTestManual::TextoPing(resultado), texto);
  }

  // With a connection to the terminal: a terminal that never answers, one that
  // answers, one that refuses the key, an address nothing listens on; a run
  // cancelled during its first terminal.
  void conConexion() {
    test::Entorno e;
    QVERIFY(e.ok());
    TerminalEmulada muda(ip(10), zk::Generacion::BW, 0, QStringLiteral("S10"), QStringLiteral("M10"));
    TerminalEmulada t(ip(6), zk::Generacion::BW, 0, QStringLiteral("S6"), QStringLiteral("M6"));
    TerminalEmulada conClave(ip(7), zk::Generacion::TFT, 3, QStringLiteral("S7"), QStringLiteral("M7"));
    QVERIFY(t.ok() && conClave.ok() && muda.ok());
    muda->ponRetardo(60000);
    QVERIFY(e.estacion(1, ip(10)));
    QVERIFY(e.estacion(2, ip(6)));
    QVERIFY(e.estacion(3, ip(7), QStringLiteral("4")));
    // No emulated terminal is started on this address, so row 3 fails to connect although it has
    // one.
    QVERIFY(e.estacion(4, ip(8)));
    TfrmTestManual d;
    QVERIFY(test::esperaTerminales(d));
    // Id 1 is the test by connection; the dialog opens with id 0, the ping.
    d.tiposTest->button(1)->click();
    todas(d);
    d.Ejecuta();
    QVERIFY(espera(d));
    QStringList status;
    for (int f = 0; f < 4; ++f) status << d.StatusDe(f);
    QCOMPARE(status, (QStringList{"Sin conexión", "OK", "Terminal Protegida por password", "Sin conexión"}));
    // A terminal that was tested must be left enabled for its users.
    QVERIFY(!t.emu.deshabilitado());

    d.Ejecuta();
    QVERIFY(cancelaEnPrimera(d, QStringLiteral("Conectando...")));
    QCOMPARE(d.StatusDe(1), QStringLiteral("Conectando..."));
    // Row 2 was not reached and keeps its text from the first run, while row 1 already shows
    // progress. Unlike clock synchronisation, this dialog reports the cancellation in its closing
    // text.
    QCOMPARE(d.StatusDe(2), QStringLiteral("Terminal Protegida por password"));
    QCOMPARE(d.pnlStatus->text(), QStringLiteral("Proceso cancelado por el usuario"));
  }
};

QTEST_MAIN(TstManuales)
#include "tst_manuales.moc"
