// The enrollment frame's terminal half, headless, against emulated terminals:
// the link by the convention with its serial check, one person written and read
// back by generation and algorithm, a read that loses the link.
#include "EntornoEnroll.h"
#include "enroll/PersonaTerminal.h"

using namespace tornix;
using namespace tornix::enroll;
using zk::Generacion;

class TstPersonaTerminal : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { CZKEM::TiemposPorOmision(1500, 2000, 2000, 5000); }

  // A stored serial that is not the terminal's closes the link; the stored key
  // and serial open it with the terminal's facts.
  void enlace() {
    test::EntornoEnroll e;
    QVERIFY(e.ok());
    zk::EstadoTerminal u = test::unidad(Generacion::TFT, 10, true, QStringLiteral("SN-1"));
    u.ponClave(77);
    test::TerminalEmulada t(1, u);
    QVERIFY2(t.ok(), qPrintable(t.error()));
    QVERIFY(e.estacion(1, t.ip, QStringLiteral("SN-1"), QStringLiteral("77")));
    EnlaceEnroll enlace;
    int enganches = 0;
    auto engancha = [&](CZKEM&, const HechosTerminal&) { ++enganches; };
    const auto mal = enlace.Abre(e.c->db(), {1, t.ip, QStringLiteral("OTRO")}, engancha);
    QCOMPARE(mal.error(), QStringLiteral("Los datos de la Terminal difieren de los de la DB"));
    QVERIFY(!enlace.Abierto());
    QCOMPARE(enganches, 0);
    const auto h = enlace.Abre(e.c->db(), {1, t.ip, QStringLiteral(" SN-1 ")}, engancha);
    QVERIFY2(h.ok(), qPrintable(h.error()));
    QVERIFY(enlace.Abierto() && h->isTFTMachine && h->isIFace);
    QCOMPARE(h->ZKAlgoritmo, 10);
    QCOMPARE(enganches, 1);
    enlace.Cierra();
    QVERIFY(!enlace.Abierto());
    QTRY_COMPARE(t->sesiones(), 0);
  }

  void escribeYLee_data() {
    QTest::addColumn<Generacion>("generacion");
    QTest::addColumn<int>("algoritmo");
    QTest::newRow("TFT, 10") << Generacion::TFT << 10;
    QTest::newRow("BW, 9") << Generacion::BW << 9;
  }
  // Data, card, the fingers of the terminal's algorithm and access to the
  // terminal; read back as the database would store them.
  void escribeYLee() {
    QFETCH(Generacion, generacion);
    QFETCH(int, algoritmo);
    test::EntornoEnroll e;
    QVERIFY(e.ok());
    test::TerminalEmulada t(2, test::unidad(generacion, algoritmo, false, QStringLiteral("SN-2")));
    QVERIFY2(t.ok(), qPrintable(t.error()));
    QVERIFY(e.estacion(1, t.ip, QStringLiteral("SN-2")));
    EnlaceEnroll enlace;
    const auto h = enlace.Abre(e.c->db(), {1, t.ip, QStringLiteral("SN-2")}, {});
    QVERIFY2(h.ok(), qPrintable(h.error()));
    PersonaTerminal p(enlace.zk(), enlace.Hechos());
    Avisos a;
    QVERIFY(p.EscribeDatos({40, QStringLiteral("Gema"), QStringLiteral("9876"), 2, QStringLiteral("0000000555")}, a));
    QCOMPARE(a.status, QStringList{QStringLiteral("Se actualizó la terminal")});
    Celdas t9, t10;
    t9[3] = celda::Construye(test::kEncabezadoDB, test::plantilla(9, 4));
    t10[3] = celda::Construye(test::kEncabezadoDB, test::plantilla(10, 5));
    p.EscribeHuellas(40, t9, t10);
    p.EscribeAcceso(40, 2, {1, 3, 1});

    const auto u = p.LeeDatos(40);
    QVERIFY(u);
    QCOMPARE(u->nombre, QStringLiteral("Gema"));
    QCOMPARE(u->password, QStringLiteral("9876"));
    QCOMPARE(u->privilegio, 2);
    const auto huellas = p.LeeHuellas(40);
    QVERIFY(huellas);
    QCOMPARE(celda::Plantilla((*huellas)[3]), test::plantilla(algoritmo, algoritmo == 10 ? 5 : 4));
    QCOMPARE(celda::Informacion((*huellas)[3]).at(2), QStringLiteral("SN-2"));
    QVERIFY(celda::Plantilla((*huellas)[2]).isEmpty());
    const zk::Usuario* escrito = t->estado().usuarioPorId("40");
    QVERIFY(escrito);
    QCOMPARE(escrito->grupo, uint8_t(2));
    QCOMPARE(escrito->tz2, uint16_t(3));
    QVERIFY(!p.LeeDatos(41));  // nobody of that number
    QVERIFY(p.SuprimeUsuario(40, t.ip, a));
    QVERIFY(!t->estado().usuarioPorId("40"));
  }

  // The link breaks in the middle of the fingers: nothing is returned, so that
  // the stored cells stay; the link shows gone.
  void lecturaCortada() {
    test::EntornoEnroll e;
    QVERIFY(e.ok());
    zk::EstadoTerminal u = test::unidad(Generacion::TFT, 10, false, QStringLiteral("SN-3"));
    u.generaUsuarios(1, 60);
    u.ponPlantilla(u.usuarioPorId("60")->uid, 0, {zk::kHuellaNormal, zk::plantillaSintetica(10, 3)});
    test::TerminalEmulada t(3, u);
    QVERIFY2(t.ok(), qPrintable(t.error()));
    QVERIFY(e.estacion(1, t.ip, QStringLiteral("SN-3")));
    EnlaceEnroll enlace;
    QVERIFY(enlace.Abre(e.c->db(), {1, t.ip, QStringLiteral("SN-3")}, {}).ok());
    t->cortaTransferencia(100);
    QVERIFY(!PersonaTerminal(enlace.zk(), enlace.Hechos()).LeeHuellas(60));
    QVERIFY(!enlace.Abierto());
    QVERIFY(enlace.Abrio());
  }
};

QTEST_MAIN(TstPersonaTerminal)
#include "tst_persona_terminal.moc"
