/*
 * Loads 100000 stations into a test database and checks that the batch window reads them while its
 * event loop keeps answering, then runs the batch with one row ticked. The window is a small
 * subclass whose per-terminal step reports success at once, so the time measured is that of the
 * list, not of any terminal.
 */
#include "terminales/widgets/TerminalesLote.h"
#include "attendance/db/testsupport/TestDb.h"
#include "shared/Transaccion.h"
#include "testsupport/PausaEventos.h"
#include "testsupport/TestSupport.h"
#include "testsupport/Ventanas.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

using namespace tornix;

namespace {

class Lote : public TfrmTerminalesLote {
 public:
  Lote()
      : TfrmTerminalesLote(nullptr, Config{QStringLiteral("Prueba"), QStringLiteral("btnActualizarTerminales"),
                                           QStringLiteral("Aplicar"), QStringLiteral("Prueba")}) {}
  // Called here, while the object is still a Lote: after this body the override of ProcesaTerminal
  // can no longer be reached by a virtual call.
  ~Lote() override { TerminaCorrida(); }
  int ProcesaTerminal(PasoLote&) override { return lote::Ok; }
};

}  // namespace

class TstTerminalesLote : public QObject {
  Q_OBJECT
 private slots:
  // A long station list: read on the dialog's worker, the window answering
  // throughout and the action and "Sel" waiting for it; every row is there,
  // unticked, once it is in, and a run then goes over the ticked ones.
  void listaLargaAparte() {
    test::TestHome home;
    test::TestDb db;
    home.escribeTornixIni(db.parametros());
    auto c = test::conecta(db.parametros());
    QVERIFY(c);
    constexpr int n = 100000;
    const Resultado<> r = ejecutaEnTransaccion(
        c->db(), QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                                "INSERT INTO TSTerminales (Estacion, Descripcion, IP, Modelo, Serial, PasswordFB) "
                                "VALUES (:I, 'Terminal ' || :I, '10.0.' || :I, 'Modelo', 'Serie ' || :I, ''); "
                                "I = I + 1; END END")
                     .arg(n));
    QVERIFY2(r.ok(), qPrintable(r.error()));
    Lote d;
    // Starts timing before InitDatos, so time the call itself spends on this thread counts as a
    // gap too.
    test::PausaEventos pausa;
    d.InitDatos();
    QVERIFY(d.LeyendoTerminales() && !d.btnAccion->isEnabled() && !d.cbSelTerminales->isEnabled());
    QVERIFY(test::esperaTerminales(d, 60000));
    QVERIFY2(pausa.mayor() < test::kPausaTolerada, qPrintable(QString::number(pausa.mayor())));
    QVERIFY(d.btnAccion->isEnabled() && d.cbSelTerminales->isEnabled());
    QCOMPARE(d.Registros(), n);
    // The block numbers stations from 1, so row index 99999 must show "Terminal 100000".
    QCOMPARE(d.Celda(n - 1, d.Columna(QStringLiteral("Descripcion"))), QStringLiteral("Terminal %1").arg(n));
    QCOMPARE(d.Celda(n - 1, d.Columna(QStringLiteral("Serial"))), QStringLiteral("Serie %1").arg(n));
    QVERIFY(!d.Sel(0) && !d.Sel(n - 1));
    d.PonSel(n - 1, true);
    d.Ejecuta();
    QVERIFY(QTest::qWaitFor([&d] { return !d.Corriendo(); }, 20000));
    QCOMPARE(d.StatusDe(n - 1), QStringLiteral("OK"));
    // Row 0 was left unticked, so the run must leave its status empty.
    QCOMPARE(d.StatusDe(0), QString());
  }
};

QTEST_MAIN(TstTerminalesLote)
#include "tst_terminales_lote.moc"
