// The set-up's own data: the first login's name, the initial password and the
// rows that count.
#include "attendance/setup/DatosAsistente.h"

#include <QTest>

using namespace tornix::db25;

// Checks the set-up's helper functions on plain values, with no window: the login derived from a
// user name, the generated password, and the filter and toggle for included rows. Qt Test runs
// nombreLogin once for each row that nombreLogin_data adds.
class TstDatosAsistente : public QObject {
  Q_OBJECT
 private slots:
  void nombreLogin_data() {
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("login");
    QTest::newRow("letras") << "Juan"
                            << "Juan";
    QTest::newRow("recortado") << "  maria "
                               << "maria";
    // One accented letter is enough for the fallback, so a Unicode-aware letter test would break
    // this row.
    QTest::newRow("acento") << "José"
                            << "Tornix";
    QTest::newRow("dígito") << "juan2"
                            << "Tornix";
    QTest::newRow("blanco dentro") << "ana maria"
                                   << "Tornix";
    QTest::newRow("vacío") << ""
                           << "Tornix";
    // Mixed case on purpose: the match against reserved names must ignore case.
    QTest::newRow("supervisor") << "SuperVisor"
                                << "Tornix";
    QTest::newRow("sysdba") << "SYSDBA"
                            << "Tornix";
    QTest::newRow("user") << "user"
                          << "Tornix";
    QTest::newRow("administrador") << "Administrador"
                                   << "Tornix";
    // Reserved names match whole, not as a prefix, so this longer name is kept.
    QTest::newRow("parecido") << "Administradora"
                              << "Administradora";
  }
  void nombreLogin() {
    QFETCH(QString, usuario);
    QFETCH(QString, login);
    QCOMPARE(NombreLoginInicial(usuario), login);
  }

  // Never a fixed value.
  void passwordInicial() {
    const QString a = PasswordInicial();
    QVERIFY(a.size() >= 8);
    QVERIFY(a != PasswordInicial());
  }

  void filasQueCuentan() {
    // Only a non-blank name answered kSi survives, in its original order: "Tecleada" drops out for
    // its empty answer, the blank name despite its kSi.
    const QVector<Fila> filas{{QStringLiteral("Ventas"), kSi},
                              {QStringLiteral("Compras"), kNo},
                              {QStringLiteral("  "), kSi},
                              {QStringLiteral("Tecleada"), QString()},
                              {QStringLiteral("O'Higgins"), kSi}};
    QCOMPARE(Incluidas(filas), (QStringList{QStringLiteral("Ventas"), QStringLiteral("O'Higgins")}));
    QCOMPARE(AlternaIncluir(kSi), kNo);
    QCOMPARE(AlternaIncluir(kNo), kSi);
    // An empty answer toggles as if it were kNo.
    QCOMPARE(AlternaIncluir(QString()), kSi);
  }
};

QTEST_GUILESS_MAIN(TstDatosAsistente)
#include "tst_datosasistente.moc"
