// Text, date and number helpers, the server-version and period rules, and the
// text and HTML layouts of the grid exports.
#include "attendance/context/Avisos.h"
#include "attendance/context/Contexto.h"
#include "attendance/context/Exportaciones.h"
#include "attendance/context/Herramientas.h"

#include <QStandardItemModel>
#include <QtTest>

using namespace tornix::db25;

class TstHerramientas : public QObject {
  Q_OBJECT

  QStringList avisos_;

 private slots:
  // Qt Test runs this before each test function and each data row, so messages gathered by one
  // case cannot leak into the next. The receiver stores the text instead of showing it, which lets
  // columnas() check what was reported.
  void init() {
    avisos_.clear();
    avisos::EstableceReceptor([this](avisos::Tipo, const QString& t) {
      avisos_ << t;
      return true;
    });
  }

  void normalizarTexto_data() {
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<bool>("guion");
    QTest::addColumn<QString>("salida");
    // Only the original spaces turn into underscores. The apostrophe becomes a space that stays a
    // space, so the order of the two replacements matters: swapping them would give "O_Neil".
    QTest::newRow("apostrofe y acento") << QStringLiteral("Día de O'Neil") << true << QStringLiteral("Dia_de_O Neil");
    QTest::newRow("sin guion") << QStringLiteral("Día de O'Neil") << false << QStringLiteral("Dia de O Neil");
    // Accents are removed from lower-case vowels only; capitals keep theirs.
    QTest::newRow("mayusculas intactas") << QStringLiteral("ÁRBOL") << true << QStringLiteral("ÁRBOL");
    QTest::newRow("graves, eñe y dieresis") << QStringLiteral("àèìòù ñü") << true << QStringLiteral("aeiou_ñü");
    // A text of blanks comes back unchanged even with the underscore option on, not as "___".
    QTest::newRow("en blanco") << QStringLiteral("   ") << true << QStringLiteral("   ");
  }
  void normalizarTexto() {
    QFETCH(QString, entrada);
    QFETCH(bool, guion);
    QFETCH(QString, salida);
    QCOMPARE(NormalizarTexto(entrada, guion), salida);
  }

  void fechas_data() {
    QTest::addColumn<QDateTime>("a");
    QTest::addColumn<QDateTime>("b");
    QTest::addColumn<int>("dias");
    QTest::addColumn<int>("minutos");
    const auto dt = [](int y, int m, int d, int h = 0, int n = 0) { return QDateTime(QDate(y, m, d), QTime(h, n)); };
    // Days count calendar dates, not spans of 24 hours: 45 minutes across midnight are already one
    // day.
    QTest::newRow("fin de año") << dt(2024, 12, 31, 23, 30) << dt(2025, 1, 1, 0, 15) << 1 << 45;
    QTest::newRow("mismo dia") << dt(2025, 3, 1, 8) << dt(2025, 3, 1, 17, 30) << 0 << 570;
    QTest::newRow("año no bisiesto") << dt(2025, 12, 31) << dt(2026, 1, 2) << 2 << 2880;
    // A second date before the first gives negative results in both units: -9 days * 1440 = -12960
    // minutes.
    QTest::newRow("hacia atras") << dt(2025, 3, 10) << dt(2025, 3, 1) << -9 << -12960;
  }
  void fechas() {
    QFETCH(QDateTime, a);
    QFETCH(QDateTime, b);
    QFETCH(int, dias);
    QFETCH(int, minutos);
    QCOMPARE(DiasEntreFechas(a.date(), b.date()), dias);
    QCOMPARE(MinutosEntreFechas(a, b), minutos);
  }

  void diasYHoras() {
    // Days are numbered from Monday = 1 to Sunday = 7. The empty strings at 0 and 8 check that a
    // number just outside that range gives an empty name.
    const QStringList nombres = {QString(), "Lunes",  "Martes",  "Miercoles", "Jueves",
                                 "Viernes", "Sabado", "Domingo", QString()};
    for (int d = 0; d <= 8; ++d) QCOMPARE(NombreDia(d), nombres[d]);
    // Hours are not wrapped at 24 (6000 minutes is "100:00"), minutes take two digits, and the
    // sign goes once in front of the whole: -75 is "-1:15".
    const QList<QPair<int, QString>> horas = {{0, "0:00"},    {9, "0:09"},      {60, "1:00"},  {75, "1:15"},
                                              {605, "10:05"}, {6000, "100:00"}, {-75, "-1:15"}};
    for (const auto& [m, t] : horas) QCOMPARE(MinutosAHoras(m), t);
    // The sum wraps within 1 to 7, with no 0: 6 + 3 = 9 becomes 2, while a sum of exactly 7 stays
    // 7.
    QCOMPARE(SumaDiaSemana(6, 3), 2);
    QCOMPARE(SumaDiaSemana(7, 0), 7);
    QCOMPARE(SumaDiaSemana(1, 6), 7);
  }

  void textoANumero_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<double>("valor");
    // Accounting notation: parentheses mean a negative amount, and the thousands comma is dropped.
    QTest::newRow("contable") << QStringLiteral("(1,234.50)") << -1234.5;
    QTest::newRow("moneda") << QStringLiteral("$ 12") << 12.0;
    QTest::newRow("letras") << QStringLiteral("abc") << 0.0;
    QTest::newRow("vacio") << QStringLiteral("  ") << 0.0;
    QTest::newRow("negativo") << QStringLiteral("-3.25") << -3.25;
    // A hyphen inside the digits makes the whole text invalid, giving 0 and not the leading 12.
    QTest::newRow("guion dentro") << QStringLiteral("12-3") << 0.0;
    // Parentheses and a minus sign together still give -5; the two signs do not cancel out.
    QTest::newRow("parentesis con guion") << QStringLiteral("(-5)") << -5.0;
  }
  void textoANumero() {
    QFETCH(QString, texto);
    QFETCH(double, valor);
    QCOMPARE(TextoANumero(texto), valor);
  }

  // Lookup by header hint: row 0 for TColumnName, row 1 for TColumnNameOne;
  // column 0 is never searched and a missing name is reported.
  void columnas() {
    QStandardItemModel grid(3, 4);
    // Puts an item whose tooltip is the column's name at row f, column c. The model takes
    // ownership of the item, so nothing is deleted here.
    const auto hint = [&grid](int f, int c, const char* h) {
      auto* it = new QStandardItem;
      it->setToolTip(QString::fromLatin1(h));
      grid.setItem(f, c, it);
    };
    hint(0, 0, "Clave");
    hint(0, 2, "Entrada");
    hint(1, 3, "Salida");
    // The hint is stored as "Entrada", so this also shows that the search ignores case.
    QCOMPARE(TColumnName(&grid).IndexOf(QStringLiteral("ENTRADA")), 2);
    QCOMPARE(TColumnNameOne(&grid).IndexOf(QStringLiteral("salida")), 3);
    // Has to come before the failing lookup below, which adds its message to the same list.
    QVERIFY(avisos_.isEmpty());
    QCOMPARE(TColumnName(&grid).IndexOf(QStringLiteral("Clave")), -1);
    QCOMPARE(avisos_, QStringList{QStringLiteral("Nombre de columna no definido: Clave")});
  }

  void versionServidor_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<double>("numero");
    QTest::newRow("firebird 3") << QStringLiteral("LI-V3.0.11.33637 Firebird 3.0") << 3.0;
    QTest::newRow("2.1.5") << QStringLiteral("WI-V2.1.5.18496 Firebird 2.1") << 2.1;
    // The number after the "V" decides; versions mentioned later in the text must not be picked
    // up.
    QTest::newRow("2.5 con 1.5 y 2.1 en el texto") << QStringLiteral("WI-V2.5.0 (1.5, 2.1)") << 2.5;
    QTest::newRow("sin version") << QStringLiteral("Firebird") << 0.0;
  }
  void versionServidor() {
    QFETCH(QString, texto);
    QFETCH(double, numero);
    QCOMPARE(NumeroVersionServidor(texto), numero);
  }

  void ods() {
    // The minor number cannot be judged alone: 12.0 and 13.0 pass with minor 0, while 11.0 is
    // refused and 11.2 accepted.
    QVERIFY(OdsAceptada(12, 0));
    QVERIFY(OdsAceptada(13, 0));
    QVERIFY(OdsAceptada(11, 2));
    QVERIFY(!OdsAceptada(11, 0));
  }

  void periodos_data() {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QDateTime>("d");
    QTest::addColumn<QDateTime>("inicio");
    QTest::addColumn<QDateTime>("fin");
    // Every time here is 10:30 by default, the same as the starting values in periodos(), so the
    // rows tell results apart by date only.
    const auto dt = [](int y, int m, int d, int h = 10, int n = 30) { return QDateTime(QDate(y, m, d), QTime(h, n)); };
    // Type 15 splits the month after the 15th. The second half runs from the 16th to the month's
    // last day, so it takes in a 31st and ends on 29 February in 2024.
    QTest::newRow("quincena de diciembre") << 15 << dt(2024, 12, 31) << dt(2024, 12, 16) << dt(2024, 12, 31);
    QTest::newRow("febrero bisiesto") << 15 << dt(2024, 2, 15) << dt(2024, 2, 1) << dt(2024, 2, 15);
    QTest::newRow("segunda de febrero") << 15 << dt(2024, 2, 16) << dt(2024, 2, 16) << dt(2024, 2, 29);
    // Weeks run from Monday to Sunday: Sunday 9 March closes the week begun on the 3rd and does
    // not open a new one.
    QTest::newRow("semana desde domingo") << 7 << dt(2025, 3, 9) << dt(2025, 3, 3) << dt(2025, 3, 9);
    QTest::newRow("semana desde lunes") << 7 << dt(2025, 3, 3) << dt(2025, 3, 3) << dt(2025, 3, 9);
    QTest::newRow("mes") << 30 << dt(2025, 4, 20) << dt(2025, 4, 1) << dt(2025, 4, 30);
    QTest::newRow("otro tipo conserva") << 10 << dt(2025, 4, 20) << dt(2000, 1, 1) << dt(2000, 1, 2);
  }
  void periodos() {
    QFETCH(int, tipo);
    QFETCH(QDateTime, d);
    QFETCH(QDateTime, inicio);
    QFETCH(QDateTime, fin);
    // These starting values are what the row with type 10 expects back: a type without a rule must
    // leave both untouched.
    QDateTime a(QDate(2000, 1, 1), QTime(10, 30)), b(QDate(2000, 1, 2), QTime(10, 30));
    CalculaPeriodo(d, tipo, a, b);
    QCOMPARE(a, inicio);
    QCOMPARE(b, fin);
  }

  // The text layout pads each column to its width; the data grid's HTML writes a
  // row of blank cells for an empty dataset, the view's writes none.
  void exportaciones() {
    TablaExporta t;
    t.titulo = QStringLiteral("Empleados <activos>");
    ColumnaExporta nombre{QStringLiteral("Nombre"), QStringLiteral("Nombre"), TipoCampo::Cadena, 30};
    ColumnaExporta clave{QStringLiteral("Clave"), QStringLiteral("ClaveEmpleado"), TipoCampo::Entero, 4};
    ColumnaExporta alta{QStringLiteral("Alta"), QStringLiteral("FechaAlta"), TipoCampo::FechaHora, 8};
    QCOMPARE(AnchoTXT(nombre), 41);
    QCOMPARE(AnchoTXT(clave), 23);
    QCOMPARE(AnchoTXT(alta), 25);
    t.columnas = {nombre, clave};
    // A fixed moment makes the output repeatable, and its one-digit parts show the leading zeros
    // and the day-first order.
    const QDateTime ahora(QDate(2025, 5, 6), QTime(7, 8, 9));
    const QString vaciaGrid = ExportaHTML(t, Formato::Grid, ahora);
    // One blank cell for each of the two columns. The third column, alta, serves only for the
    // width check and is not in the table.
    QCOMPARE(vaciaGrid.count(QStringLiteral("<td>&nbsp;</td>")), 2);
    QVERIFY(vaciaGrid.contains(QStringLiteral("<title>Nerva Ver. 1</title>")));
    QVERIFY(vaciaGrid.contains(QStringLiteral("Fecha y Hora 06/05/2025 07:08:09")));
    QVERIFY(vaciaGrid.contains(QStringLiteral("Empleados &lt;activos&gt;")));
    QCOMPARE(ExportaHTML(t, Formato::Vista, ahora).count(QStringLiteral("&nbsp;")), 0);

    t.textos = {{QStringLiteral("Ana & Luis"), QStringLiteral("7")}};
    const QString vista = ExportaHTML(t, Formato::Vista, ahora);
    QVERIFY(vista.contains(QStringLiteral("<td align=\"left\">Ana &amp; Luis</td>")));
    QVERIFY(vista.contains(QStringLiteral("<td align=\"center\">7</td>")));
    // The two formats align an integer differently: centred in the view's cells, right-aligned
    // inside a font tag in the grid's.
    QVERIFY(ExportaHTML(t, Formato::Grid, ahora).contains(QStringLiteral("<td align=\"right\"><font>7</font></td>")));

    const QStringList lineas = ExportaTXT(t, Formato::Vista, ahora).split(QStringLiteral("\r\n"));
    // Plain text keeps the title's angle brackets, which the HTML and XML layouts escape. The
    // fourth line is blank, so the column headings come at index 4 and the first record at index
    // 5.
    QCOMPARE(lineas.mid(0, 4),
             (QStringList{"Tornix Ver. 2.5", "Fecha y Hora: 06/05/2025 07:08:09", "Empleados <activos>", ""}));
    // The view's heading is the second string of the column, "ClaveEmpleado" and not "Clave".
    // Columns are joined with no separator; the padding to 41 and 23 characters alone keeps them
    // apart.
    QCOMPARE(lineas[4], QStringLiteral("Nombre").leftJustified(41) + QStringLiteral("ClaveEmpleado").leftJustified(23));
    QCOMPARE(lineas[5], QStringLiteral("Ana & Luis").leftJustified(41) + QStringLiteral("7").leftJustified(23));

    const QString xml = ExportaXML(t, Formato::Vista);
    QVERIFY(xml.contains(QStringLiteral("<Titulo>Empleados &lt;activos&gt;</Titulo>")));
    // Cell values have their spaces turned into underscores as well as being escaped, whereas the
    // title above keeps its space. The element name is again the column's second string.
    QVERIFY(xml.contains(QStringLiteral("<Nombre>Ana_&amp;_Luis</Nombre>")));
    QVERIFY(xml.contains(QStringLiteral("<ClaveEmpleado>7</ClaveEmpleado>")));
  }
};

QTEST_GUILESS_MAIN(TstHerramientas)
#include "tst_herramientas.moc"
