// The default enrollment terminal in Tornix.ini and the station look-ups of
// the enrollment family.
#include "attendance/db/testsupport/TestDb.h"
#include "shared/Instalacion.h"
#include "terminales/TerminalEnroll.h"
#include "shared/Transaccion.h"
#include "testsupport/TestSupport.h"

#include <QFile>
#include <QSettings>
#include <QTest>

using namespace tornix;

// Runs the enrollment functions against a temporary home and, where rows or connection settings
// are needed, a fresh test database. Each slot builds its own fixtures, so no slot depends on what
// another left in the settings file or the table.
class TstTerminalEnroll : public QObject {
  Q_OBJECT
 private slots:
  void sinTornixIni() {
    test::TestHome home;
    QVERIFY(!enrol::LeeDefaultDeviceEnroll());
    // Registering needs an existing settings file: without one it fails and must not create it.
    QVERIFY(!enrol::RegistraDefaultDeviceEnroll(
        {7, QStringLiteral("10.0.0.7"), QStringLiteral("K40"), QStringLiteral("S7")}));
    QVERIFY(!QFile::exists(rutaTornixIni()));
  }

  // Written beside the database settings, which stay readable; read back as written.
  void idaYVuelta() {
    test::TestHome home;
    test::TestDb db;
    home.escribeTornixIni(db.parametros());
    QVERIFY(enrol::RegistraDefaultDeviceEnroll(
        {7, QStringLiteral("10.0.0.7"), QStringLiteral("K40"), QStringLiteral("S7")}));
    const auto t = enrol::LeeDefaultDeviceEnroll();
    QVERIFY(t);
    QCOMPARE(t->estacion, 7);
    QCOMPARE(t->ip, QStringLiteral("10.0.0.7"));
    QCOMPARE(t->modelo, QStringLiteral("K40"));
    QCOMPARE(t->serial, QStringLiteral("S7"));
    ParametrosDB p;
    QCOMPARE(tornixini::Lee(p), tornixini::Lectura::Ok);
    QCOMPARE(p.baseDatos, db.parametros().baseDatos);
    {
      // Leaving this block destroys the QSettings, which writes the pending change to disk before
      // the read below.
      QSettings ini(rutaTornixIni(), QSettings::IniFormat);
      ini.setValue(QStringLiteral("Enrol/Estacion"), QStringLiteral("siete"));
    }
    // Station text that is not a number reads as 0, and the entry still comes back.
    QCOMPARE(enrol::LeeDefaultDeviceEnroll()->estacion, 0);
  }

  void estacionYClave() {
    test::TestHome home;
    test::TestDb db;
    QVERIFY2(db.ok(), qPrintable(db.error()));
    auto c = test::conecta(db.parametros());
    QVERIFY(c);
    const std::pair<int, const char*> claves[] = {{1, "0"}, {2, "-5"}, {3, ""}, {4, "abc"}, {5, " 12 "}};
    for (const auto& [estacion, clave] : claves)
      QVERIFY(ejecutaEnTransaccion(c->db(),
                                   QStringLiteral("INSERT INTO TSTerminales (Estacion, IP, Modelo, Serial, PasswordFB) "
                                                  "VALUES (?, '127.0.0.9', 'K40', ?, ?)"),
                                   {estacion, QStringLiteral("S%1").arg(estacion), QString::fromLatin1(clave)}));
    const int esperadas[] = {0, -5, 0, 0, 12};
    // The fallback 99 matches no expected key, so a failed query cannot pass for a key of 0.
    // Station i + 1 pairs with index i: at i = 4, station 5 holds " 12 " and yields 12.
    for (int i = 0; i < 5; ++i) QCOMPARE(enrol::TraePassword(c->db(), i + 1).valorO(99), esperadas[i]);
    QCOMPARE(enrol::TraePassword(c->db(), 9).valorO(99), 0);

    const auto t = enrol::TraeEstacion(c->db(), 5);
    QVERIFY(t && *t);
    QCOMPARE((*t)->ip, QStringLiteral("127.0.0.9"));
    QCOMPARE((*t)->serial, QStringLiteral("S5"));
    const auto ninguna = enrol::TraeEstacion(c->db(), 9);
    // The outer result tells that the query ran, the inner one that a row was found.
    QVERIFY(ninguna && !*ninguna);
    // Closing comes last; station 5, found above, must now give an error instead of an empty
    // result.
    c->cierra();
    QVERIFY(!enrol::TraeEstacion(c->db(), 5).ok());
  }
};

QTEST_MAIN(TstTerminalEnroll)
#include "tst_terminal_enroll.moc"
