// The database version gate: version levels and the decision for the
// administrator and for any other user.
#include "attendance/context/VersionBase.h"

#include <QTest>

using namespace tornix::db25;

// Lets DecisionVersion travel inside a QVariant, which addColumn, newRow and QFETCH need to carry
// the expected decision from the data table to the test.
Q_DECLARE_METATYPE(DecisionVersion)

class TstVersionBase : public QObject {
  Q_OBJECT
 private slots:
  // The level is the third number, but only for the 2.5 series and up to 100: "2.5.100" gives 100,
  // while "2.5.101", "2.6.1" and "3.0.1" give 0. Text that is empty, short or not a version gives
  // 0 as well, so 0 cannot be told apart from a real "2.5.0".
  void nivel_data() {
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("nivel");
    QTest::newRow("actual") << "2.5.53" << 53;
    QTest::newRow("con blancos") << " 2.5.52 " << 52;
    QTest::newRow("2.5.0") << "2.5.0" << 0;
    QTest::newRow("2.5.100") << "2.5.100" << 100;
    QTest::newRow("2.5.101") << "2.5.101" << 0;
    QTest::newRow("2.5") << "2.5" << 0;
    QTest::newRow("2.4.9") << "2.4.9" << 0;
    QTest::newRow("2.6.1") << "2.6.1" << 0;
    QTest::newRow("3.0.0") << "3.0.0" << 0;
    QTest::newRow("3.0.1") << "3.0.1" << 0;
    QTest::newRow("vacía") << "" << 0;
    QTest::newRow("texto") << "abc" << 0;
  }
  void nivel() {
    QFETCH(QString, version);
    QFETCH(int, nivel);
    QCOMPARE(NivelVersion(version), nivel);
  }

  // Each row gives the database's version; the program's is fixed at 2.5.53 in decision(). Equal
  // or newer databases get the same answer for both kinds of user, and only an older one depends
  // on who asks.
  void decision_data() {
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<DecisionVersion>("decision");
    QTest::newRow("igual, usuario") << "2.5.53"
                                    << "ana" << DecisionVersion::Vigente;
    QTest::newRow("igual, sysdba") << "2.5.53"
                                   << "SYSDBA" << DecisionVersion::Vigente;
    QTest::newRow("anterior, sysdba") << "2.5.52"
                                      << "sysdba" << DecisionVersion::Actualizar;
    // The administrator's name is matched without regard to case or to blanks around it.
    QTest::newRow("anterior, sysdba con blancos") << "2.5.52"
                                                  << " SysDba " << DecisionVersion::Actualizar;
    QTest::newRow("anterior, usuario") << "2.5.52"
                                       << "ana" << DecisionVersion::PideSysdba;
    // An empty version has level 0, below 53, so it is decided like an older database.
    QTest::newRow("vacía, sysdba") << ""
                                   << "SYSDBA" << DecisionVersion::Actualizar;
    QTest::newRow("vacía, usuario") << ""
                                    << "ana" << DecisionVersion::PideSysdba;
    QTest::newRow("más nueva, sysdba") << "2.5.60"
                                       << "SYSDBA" << DecisionVersion::BaseMasNueva;
    QTest::newRow("más nueva, usuario") << "2.5.60"
                                        << "ana" << DecisionVersion::BaseMasNueva;
    // A version of another series also has level 0, so 3.0.0 is expected to count as older than
    // 2.5.53, not as newer.
    QTest::newRow("otra serie, sysdba") << "3.0.0"
                                        << "SYSDBA" << DecisionVersion::Actualizar;
    QTest::newRow("2.6.1, usuario") << "2.6.1"
                                    << "ana" << DecisionVersion::PideSysdba;
  }
  void decision() {
    QFETCH(QString, base);
    QFETCH(QString, usuario);
    QFETCH(DecisionVersion, decision);
    QCOMPARE(RevisaVersion(QStringLiteral("2.5.53"), base, usuario), decision);
  }

  void mensajes() {
    // The whole text is compared, down to the "\n\r" order of its line breaks and the program's
    // version before the database's.
    QCOMPARE(MensajeBaseMasNueva(QStringLiteral("2.5.53"), QStringLiteral("2.5.60")),
             QStringLiteral("¡La base de datos ya ha sido actualizada!\n\ra una versión más nueva\n\r"
                            "Versión del Programa:2.5.53\n\rVersión de la base de datos:2.5.60"));
    QVERIFY(MensajePideSysdba().contains(QStringLiteral("(SYSDBA)")));
  }
};

QTEST_GUILESS_MAIN(TstVersionBase)
#include "tst_versionbase.moc"
