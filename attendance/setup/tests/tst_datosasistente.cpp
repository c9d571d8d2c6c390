// The set-up's own data: the holiday generator over a table of years, the first
// login's name, the initial password and the rows that count.
#include "attendance/setup/DatosAsistente.h"

#include <QTest>

using namespace tornix::db25;

namespace {
QDate fechaDe(const QVector<Festivo>& lista, int anio, const QString& descripcion) {
  for (const Festivo& f : lista)
    if (f.fecha.year() == anio && f.descripcion == descripcion) return f.fecha;
  return {};
}
}  // namespace

class TstDatosAsistente : public QObject {
  Q_OBJECT
 private slots:
  void festivosOficiales_data() {
    QTest::addColumn<int>("anio");
    QTest::addColumn<int>("filas");
    QTest::addColumn<QDate>("constitucion");
    QTest::addColumn<QDate>("juarez");
    QTest::addColumn<QDate>("revolucion");
    QTest::addColumn<bool>("transmision");
    QTest::newRow("2005 antes de la reforma")
        << 2005 << 7 << QDate(2005, 2, 5) << QDate(2005, 3, 21) << QDate(2005, 11, 20) << false;
    QTest::newRow("2006 lunes, Juárez el 21")
        << 2006 << 8 << QDate(2006, 2, 6) << QDate(2006, 3, 21) << QDate(2006, 11, 20) << true;
    QTest::newRow("2024 con transmisión")
        << 2024 << 8 << QDate(2024, 2, 5) << QDate(2024, 3, 18) << QDate(2024, 11, 18) << true;
    QTest::newRow("2025") << 2025 << 7 << QDate(2025, 2, 3) << QDate(2025, 3, 17) << QDate(2025, 11, 17) << false;
    QTest::newRow("2030 sexenio") << 2030 << 8 << QDate(2030, 2, 4) << QDate(2030, 3, 18) << QDate(2030, 11, 18)
                                  << true;
  }
  void festivosOficiales() {
    QFETCH(int, anio);
    QFETCH(int, filas);
    QFETCH(QDate, constitucion);
    QFETCH(QDate, juarez);
    QFETCH(QDate, revolucion);
    QFETCH(bool, transmision);
    const QVector<Festivo> lista = FestivosOficiales(anio, anio);
    QCOMPARE(lista.size(), filas);
    QCOMPARE(lista.first().fecha, QDate(anio, 1, 1));
    QCOMPARE(lista.last().fecha, QDate(anio, 12, 25));
    QCOMPARE(fechaDe(lista, anio, QStringLiteral("Día de la Constitución")), constitucion);
    QCOMPARE(fechaDe(lista, anio, QStringLiteral("Natalicio de Don Benito Juárez (Inicia la Primavera)")), juarez);
    QCOMPARE(fechaDe(lista, anio, QStringLiteral("Inicio de la Revolución Mexicana")), revolucion);
    QCOMPARE(fechaDe(lista, anio, QStringLiteral("Transmisión del Poder Ejecutivo Federal")),
             transmision ? QDate(anio, 12, 1) : QDate());
    for (const Festivo& f : lista) QCOMPARE(f.incluir, kSi);
  }

  // Years run from the first to the last given; a last year before the first gives nothing.
  void festivosPorAnios() {
    QCOMPARE(FestivosOficiales(2024, 2025).size(), 8 + 7);
    QCOMPARE(FestivosOficiales(2024, 2025)[8].fecha, QDate(2025, 1, 1));
    QVERIFY(FestivosOficiales(2026, 2025).isEmpty());
    QVERIFY(FestivosNoOficiales(2026, 2025).isEmpty());
    const QVector<Festivo> otros = FestivosNoOficiales(2024, 2025);
    QCOMPARE(otros.size(), 28);
    // The second Sunday of June.
    QCOMPARE(fechaDe(otros, 2024, QStringLiteral("Día del Padre")), QDate(2024, 6, 9));
    QCOMPARE(fechaDe(otros, 2025, QStringLiteral("Día del Padre")), QDate(2025, 6, 8));
    QCOMPARE(otros[12].fecha, QDate(2024, 11, 2));
  }

  void nesimoDia() {
    QCOMPARE(NesimoDiaDelMes(2024, 4, Qt::Monday, 1), QDate(2024, 4, 1));
    QCOMPARE(NesimoDiaDelMes(2024, 9, Qt::Monday, 5), QDate(2024, 9, 30));
    // Fewer than n: the first of the month.
    QCOMPARE(NesimoDiaDelMes(2024, 2, Qt::Monday, 5), QDate(2024, 2, 1));
  }

  void nombreLogin_data() {
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("login");
    QTest::newRow("letras") << "Juan"
                            << "Juan";
    QTest::newRow("recortado") << "  maria "
                               << "maria";
    QTest::newRow("acento") << "José"
                            << "Tornix";
    QTest::newRow("dígito") << "juan2"
                            << "Tornix";
    QTest::newRow("blanco dentro") << "ana maria"
                                   << "Tornix";
    QTest::newRow("vacío") << ""
                           << "Tornix";
    QTest::newRow("supervisor") << "SuperVisor"
                                << "Tornix";
    QTest::newRow("sysdba") << "SYSDBA"
                            << "Tornix";
    QTest::newRow("user") << "user"
                          << "Tornix";
    QTest::newRow("administrador") << "Administrador"
                                   << "Tornix";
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
    const QVector<Fila> filas{{QStringLiteral("Ventas"), kSi},
                              {QStringLiteral("Compras"), kNo},
                              {QStringLiteral("  "), kSi},
                              {QStringLiteral("Tecleada"), QString()},
                              {QStringLiteral("O'Higgins"), kSi}};
    QCOMPARE(Incluidas(filas), (QStringList{QStringLiteral("Ventas"), QStringLiteral("O'Higgins")}));
    QCOMPARE(AlternaIncluir(kSi), kNo);
    QCOMPARE(AlternaIncluir(kNo), kSi);
    QCOMPARE(AlternaIncluir(QString()), kSi);
  }
};

QTEST_GUILESS_MAIN(TstDatosAsistente)
#include "tst_datosasistente.moc"
