// The rights table: the rights text and its digits, the options table, and
// TraeAcceso for normal users and SYSDBA.
#include "attendance/context/Accesos.h"

#include <QtTest>

using namespace tornix::db25;

class TstAccesos : public QObject {
  Q_OBJECT

 private slots:
  void digitos_data() {
    QTest::addColumn<QChar>("digito");
    QTest::addColumn<QString>("bits");
    QTest::newRow("0") << QChar(u'0') << QStringLiteral("0000");
    QTest::newRow("8 abrir") << QChar(u'8') << QStringLiteral("1000");
    QTest::newRow("C abrir y añadir") << QChar(u'C') << QStringLiteral("1100");
    QTest::newRow("5") << QChar(u'5') << QStringLiteral("0101");
    QTest::newRow("F todo") << QChar(u'F') << QStringLiteral("1111");
  }
  void digitos() {
    QFETCH(QChar, digito);
    QFETCH(QString, bits);
    const TAcceso a = HexToAcceso(digito);
    QCOMPARE(AccesoToStrBin(a), bits);
    QCOMPARE(AccesoToStrHex(StrBinToAcceso(bits)), digito);
    QCOMPARE(a.posicion, -1);
    QVERIFY(a.menu.isEmpty());
  }

  void caracteresSinDerechos() {
    for (const QChar c : QStringLiteral("abcdefGZ -")) QCOMPARE(AccesoToStrBin(HexToAcceso(c)), QStringLiteral("0000"));
  }

  // A text round trip through the table: positions 1..55 take their digits,
  // 56..80 are carried but name nothing; a short text changes nothing.
  void textoDeDerechos() {
    TablaAccesos t;
    QVERIFY(t.PoneAccesos(AccesosAdministrador()));
    QVERIFY(!t.PoneAccesos(QStringLiteral("8").repeated(79) + QStringLiteral("   ")));
    QVERIFY(t.entrada(1).Suprimir);
    QString texto = AccesosNormal();
    texto[23] = QLatin1Char('a');  // Puestos, lower case: no rights
    texto[24] = QLatin1Char('D');  // Sucursales
    QVERIFY(t.PoneAccesos(texto));
    for (int p = 1; p <= 55; ++p) {
      const TAcceso& e = t.entrada(p);
      QCOMPARE(e.posicion, p);
      QVERIFY(!e.menu.isEmpty());
      QCOMPARE(AccesoToStrHex(e), p == 24 ? QChar(u'0') : texto[p - 1]);
    }
    for (int p = 56; p <= 80; ++p) {
      QVERIFY(t.entrada(p).menu.isEmpty());
      QVERIFY(!t.entrada(p).Acceso);
    }
    t.QuitaAccesos();
    for (int p = 1; p <= 55; ++p) QVERIFY(!t.entrada(p).Acceso);
  }

  void traeAcceso() {
    TablaAccesos t;
    QVERIFY(t.PoneAccesos(QStringLiteral("8") + QStringLiteral("0").repeated(79)));
    const TAcceso puestos = t.TraeAcceso(QStringLiteral("MNUCATALOGODEPUESTOS"), QStringLiteral("ana"));
    QCOMPARE(puestos.posicion, 24);
    QCOMPARE(puestos.menu, QStringLiteral("mnuCatalogoDePuestos"));
    QVERIFY(!puestos.Acceso);
    const TAcceso empleados = t.TraeAcceso(QStringLiteral("mnuEmpleados"), QStringLiteral("ana"));
    QVERIFY(empleados.Acceso && !empleados.Anadir && !empleados.Modificar && !empleados.Suprimir);

    // SYSDBA gets every right on the catalogue options, not on reports.
    const TAcceso dba = t.TraeAcceso(QStringLiteral("mnuCatalogoDePuestos"), QStringLiteral("sysdba"));
    QVERIFY(dba.Acceso && dba.Anadir && dba.Modificar && dba.Suprimir);
    const TAcceso reporte = t.TraeAcceso(QStringLiteral("mnuReporteChecadas"), QStringLiteral("SYSDBA"));
    QCOMPARE(reporte.reporte, quint8(1));
    QVERIFY(!reporte.Acceso);

    const TAcceso nada = t.TraeAcceso(QStringLiteral("mnuNoExiste"), QStringLiteral("SYSDBA"));
    QCOMPARE(nada.posicion, -1);
    QVERIFY(!nada.Acceso && !nada.Anadir && !nada.Modificar && !nada.Suprimir);

    // Positions 6 and 7 share one menu item; the entry of 6 answers.
    QCOMPARE(t.TraeAcceso(QStringLiteral("mnuAplicarIncidencias"), QString()).posicion, 6);
  }

  // The new-user text agrees with the options table.
  void opciones() {
    QCOMPARE(Opciones().size(), 55);
    QCOMPARE(AccesosNormal().size(), 80);
    for (const OpcionModulo& o : Opciones()) {
      QCOMPARE(AccesosNormal()[o.posicion - 1], o.nuevo);
      QVERIFY(o.grupo >= 0 && o.grupo < Grupos().size());
    }
    QCOMPARE(Opcion(41).tab, Opcion(42).tab);
    QCOMPARE(OpcionesDeMenu(QStringLiteral("mnuaplicarincidencias")).size(), 2);
    QVERIFY(Opcion(55).dialogo);
    QVERIFY(Opcion(80).menu.isEmpty());
  }
};

QTEST_GUILESS_MAIN(TstAccesos)
#include "tst_accesos.moc"
