// The server's query frames: the whole schedule, the runs and processes between
// two dates with their texts, and the log viewer.
#include "Entorno.h"
#include "server/widgets/ConsultarBitacora.h"
#include "server/PaginasBitacora.h"
#include "server/widgets/ConsultarProgramas.h"
#include "server/widgets/Ejecucion.h"
#include "shared/widgets/GridKit.h"
#include "shared/Tools.h"

#include <QDateEdit>
#include <QDir>
#include <QScrollBar>
#include <QTextBlock>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace tornix;

namespace {
// Reads one row as display text, column by column, so tests compare what the user sees; a null
// value becomes an empty string.
QStringList fila(const QAbstractItemModel* m, int r) {
  QStringList out;
  for (int c = 0; c < m->columnCount(); ++c) out << m->index(r, c).data().toString();
  return out;
}
QStringList titulos(const QAbstractItemModel* m) {
  QStringList out;
  for (int c = 0; c < m->columnCount(); ++c) out << m->headerData(c, Qt::Horizontal).toString();
  return out;
}
}  // namespace

// Each slot builds its own environment before its frame, so the frame loads from that test's data
// and is destroyed before it. Nothing carries over from one slot to the next.
class TstConsultas : public QObject {
  Q_OBJECT
 private slots:
  // Every kind together, by day and then hour and minute; a kind without its row
  // of kinds has no description.
  void programacionGeneral() {
    test::Entorno e;
    QVERIFY(e.ok());
    // The rows go in out of display order: sorted by day and then hour, the programs must come out
    // as 3, 2, 1, 4. Type 100 has no description here, and day 9 is outside the week.
    for (const char* sql : {"INSERT INTO TSProgramas (ID_Programa, TipoProceso, Dia, Hora) VALUES (1, 2, 3, '18:30')",
                            "INSERT INTO TSProgramas (ID_Programa, TipoProceso, Dia, Hora) VALUES (2, 100, 3, '07:05')",
                            "INSERT INTO TSProgramas (ID_Programa, TipoProceso, Dia, Hora) VALUES (3, 3, 1, '23:00')",
                            "INSERT INTO TSProgramas (ID_Programa, TipoProceso, Dia, Hora) VALUES (4, 0, 9, '01:00')"})
      QVERIFY(e.ejecuta(QString::fromLatin1(sql)));
    // The constructor already loads the grid; no refresh is clicked before the first checks.
    TfraConsultarProgramas f;
    const QAbstractItemModel* m = f.gcProgramas->modelo();
    QCOMPARE(titulos(m), (QStringList{"Día", "Hora", "Tipo Proceso", "Descripción", "ID Programa", "Núm. Día"}));
    QCOMPARE(m->rowCount(), 4);
    QCOMPARE(fila(m, 0), (QStringList{"Lunes", "23:00", "3", "Respaldo", "3", "1"}));
    QCOMPARE(fila(m, 1), (QStringList{"Miercoles", "07:05", "100", "", "2", "3"}));
    QCOMPARE(fila(m, 2), (QStringList{"Miercoles", "18:30", "2", "Lectura de Registros", "1", "3"}));
    // A day without a name shows "?", while its number stays in the last column and still sorts it
    // last.
    QCOMPARE(fila(m, 3), (QStringList{"?", "01:00", "0", "Sicronización", "4", "9"}));

    // The row is removed without the frame knowing, so only the refresh can drop it. The model
    // pointer taken earlier is read again, so a refresh must refill that model, not replace it.
    QVERIFY(e.ejecuta(QStringLiteral("DELETE FROM TSProgramas WHERE ID_Programa = 2")));
    QTest::mouseClick(f.btnRefresh, Qt::LeftButton);
    QCOMPARE(m->rowCount(), 3);
  }

  // Today's runs only, newest first, one row per process; a run without its
  // process yet shows "?" as its status; a hires import is "Kerdo".
  void ejecucion() {
    test::Entorno e;
    QVERIFY(e.ok());
    const QDate hoy = QDate::currentDate();
    // Builds a quoted SQL timestamp relative to today: with today 2024-03-10, d(-1, "08:00") gives
    // '2024-03-09 08:00'.
    auto d = [&](int dias, const char* hora) {
      return QStringLiteral("'%1 %2'").arg(hoy.addDays(dias).toString(Qt::ISODate), QString::fromLatin1(hora));
    };
    const QStringList sql{
        "INSERT INTO TSProgramaDia (ID_ProgramaDia, ID_Programa, TipoProceso, Status, Fecha) VALUES (1, 7, 2, 3, " +
            d(0, "08:00") + ")",
        "INSERT INTO TSProgramaDia (ID_ProgramaDia, ID_Programa, TipoProceso, Status, Fecha) VALUES (2, 8, 100, 0, " +
            d(0, "09:30") + ")",
        "INSERT INTO TSProgramaDia (ID_ProgramaDia, ID_Programa, TipoProceso, Status, Fecha) VALUES (3, 7, 2, 2, " +
            d(-1, "08:00") + ")",
        "INSERT INTO TSProgramaDia (ID_ProgramaDia, ID_Programa, TipoProceso, Status, Fecha) VALUES (4, 9, 3, 2, " +
            d(0, "00:10") + ")"};
    for (const QString& s : sql) QVERIFY(e.ejecuta(s));
    // Three terminals of run 1 with the process statuses 1, 2 and 4; run 4 a manual one with an unknown status.
    const int status[] = {1, 2, 4};
    for (int i = 0; i < 3; ++i)
      QVERIFY(e.ejecuta(QStringLiteral("INSERT INTO TSProcesos (ID_Proceso, ID_Programa, ID_ProgramaDia, TipoProceso, "
                                       "TipoEjecucion, Status, Estacion, IP, Modelo, Serial) VALUES "
                                       "(%1, 7, 1, 2, 1, %2, %1, '10.0.0.%1', 'M', 'S%1')")
                            .arg(i + 1)
                            .arg(status[i])));
    QVERIFY(
        e.ejecuta(QStringLiteral("INSERT INTO TSProcesos (ID_Proceso, ID_Programa, ID_ProgramaDia, TipoProceso, "
                                 "TipoEjecucion, Status) VALUES (4, 9, 4, 3, 0, 7)")));

    TfraEjecucion f;
    QCOMPARE(f.dtFechaINI->date(), hoy);
    QCOMPARE(f.dtFechaFIN->date(), hoy);
    const QAbstractItemModel* m = f.gcEjecucion->modelo();
    QCOMPARE(titulos(m), (QStringList{"ID Ejecución", "ID Programa", "Fecha", "Día Semana", "Tipo Proceso",
                                      "Descripción", "Status", "Tipo Ejecución", "Estación", "IP", "Modelo", "Serial",
                                      "Fecha Inicial", "Fecha Final", "ID Proceso"}));
    // One row for run 2, which has no process, three for run 1 and one for run 4; run 3 is
    // yesterday's and stays out.
    QCOMPARE(m->rowCount(), 5);
    const QString dia = QString::number(hoy.dayOfWeek()) + QLatin1Char(' ') + NombreDia(hoy.dayOfWeek());
    // Run 2 comes first as the newest, at 09:30. Its program is blank although the run's own row
    // holds 8, and its status is "?" although that row holds 0: both columns depend on a process.
    // The date cell is compared with itself, so its format is left open.
    QCOMPARE(fila(m, 0).mid(0, 9),
             (QStringList{"2", "", m->index(0, 2).data().toString(), dia, "100", "Kerdo", "?", "", ""}));
    QStringList estados, ejecuciones, ids;
    for (int r = 1; r <= 4; ++r) {
      ids << fila(m, r)[0];
      estados << fila(m, r)[6];
      ejecuciones << fila(m, r)[7];
    }
    QCOMPARE(ids, (QStringList{"1", "1", "1", "4"}));
    // These follow the process statuses 1, 2, 4 and 7, not the status of the run, which is 3 for
    // all of the first three rows.
    QCOMPARE(estados, (QStringList{"Ok", "Con errores", "Falta Password", "?"}));
    QCOMPARE(ejecuciones, (QStringList{"Automática", "Automática", "Automática", "Manual"}));
    QCOMPARE(fila(m, 2)[9], QStringLiteral("10.0.0.2"));
    QCOMPARE(fila(m, 4)[5], QStringLiteral("Respaldo"));

    // Both ends are set to the same day, and the run at 08:00 must still be found, so the final
    // date covers its hours and not just its midnight.
    f.dtFechaINI->setDate(hoy.addDays(-1));
    f.dtFechaFIN->setDate(hoy.addDays(-1));
    QTest::mouseClick(f.btnRefresh, Qt::LeftButton);
    QCOMPARE(m->rowCount(), 1);
    QCOMPARE(fila(m, 0)[0], QStringLiteral("3"));
  }

  // The log viewer shows the whole log, new lines at the end after a refresh; a
  // missing log is reported with its path.
  void bitacora() {
    test::TestHome home;
    QStringList mensajes;
    // The interceptor answers in place of a message box, which would otherwise wait for a user. It
    // holds a reference to the local list, so it is removed at the end of the test.
    mensajes::EstableceInterceptor([&](mensajes::Tipo, const QString&, const QString& texto) {
      mensajes << texto;
      return mensajes::Aceptar;
    });
    TfraConsultarBitacora f;
    const QString ruta = QDir(home.ruta(QStringLiteral("Bitacora"))).filePath(QStringLiteral("Bitacora.txt"));
    // Checked without waiting: the missing log is already reported when the constructor returns.
    QCOMPARE(mensajes, QStringList{QStringLiteral("No se pudeo leer la bitacora: ") + ruta});
    QVERIFY(QDir(home.ruta(QStringLiteral("Bitacora"))).exists());
    QVERIFY(f.mmBitacora->isReadOnly());

    Bitacora(QStringLiteral("Prueba"), QStringLiteral("primera línea"));
    QTest::mouseClick(f.btnRefresh, Qt::LeftButton);
    // The refresh finishes after the click returns, so the text may be read only after this wait.
    QVERIFY(test::esperaFin(f));
    Bitacora(QStringLiteral("Prueba"), QStringLiteral("segunda"));
    QTest::mouseClick(f.btnRefresh, Qt::LeftButton);
    QVERIFY(test::esperaFin(f));
    QVERIFY(!f.btnAnteriores->isEnabled());  // the whole log is in view
    const QStringList lineas = f.mmBitacora->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lineas.size(), 2);
    // Only the end is compared because a time stamp precedes it; trimming drops any carriage
    // return left by the split.
    QVERIFY(lineas[0].trimmed().endsWith(QStringLiteral("|Prueba|primera línea")));
    QVERIFY(lineas[1].trimmed().endsWith(QStringLiteral("|Prueba|segunda")));
    // Still only the message from the opening: the two successful refreshes add none.
    QCOMPARE(mensajes.size(), 1);
    mensajes::EstableceInterceptor({});
  }

  // A log of many pages: the newest lines show first, at the end of the view;
  // "Anteriores" puts the page before them above, until the first line.
  void bitacoraPorPaginas() {
    test::TestHome home;
    QDir().mkpath(home.ruta(QStringLiteral("Bitacora")));
    QFile log(QDir(home.ruta(QStringLiteral("Bitacora"))).filePath(QStringLiteral("Bitacora.txt")));
    QVERIFY(log.open(QIODevice::WriteOnly));
    // Each line written below takes 64 bytes in UTF-8, with "í" as two and the line end included.
    // Dividing by 60 therefore gives about 2.5 × 64 / 60 = 2.67 pages, which needs three reads.
    // The zero-padded number keeps all lines the same length.
    const int lineas = int(2.5 * server::kPaginaBitacora / 60);
    for (int i = 0; i < lineas; ++i)
      log.write(QStringLiteral("2024/01/02 10:00:00|Prueba|línea %1 %2\r\n").arg(i, 7, 10, QLatin1Char('0')).arg(QString(20, 'x')).toUtf8());
    log.close();
    TfraConsultarBitacora f;
    QVERIFY(test::esperaFin(f));
    auto primera = [&] { return f.mmBitacora->document()->firstBlock().text(); };
    auto ultima = [&] {
      // The file ends with a line break, which leaves an empty block at the end of the document;
      // step back over it to the last line with text.
      QTextBlock b = f.mmBitacora->document()->lastBlock();
      while (b.isValid() && b.text().isEmpty()) b = b.previous();
      return b.text();
    };
    const QString fin = QStringLiteral("línea %1").arg(lineas - 1, 7, 10, QLatin1Char('0'));
    QVERIFY2(ultima().contains(fin), qPrintable(ultima()));
    // The opening page must not reach the start of the log, or there would be nothing left for the
    // button to load.
    QVERIFY(!primera().contains(QStringLiteral("línea 0000000")));
    QVERIFY(primera().startsWith(QStringLiteral("2024/01/02")));  // whole lines only
    QCOMPARE(f.mmBitacora->verticalScrollBar()->value(), f.mmBitacora->verticalScrollBar()->maximum());
    // Starts at 1 for the page loaded on opening. The limit of 10 ends the loop even if the button
    // never becomes disabled.
    int paginas = 1;
    while (f.btnAnteriores->isEnabled() && paginas < 10) {
      QTest::mouseClick(f.btnAnteriores, Qt::LeftButton);
      QVERIFY(test::esperaFin(f));
      ++paginas;
    }
    QCOMPARE(paginas, 3);
    QVERIFY(primera().contains(QStringLiteral("línea 0000000")));
    // One block per line plus the empty one after the final line break. An exact count shows that
    // joining the pages neither lost, repeated nor split a line.
    QCOMPARE(f.mmBitacora->document()->blockCount(), lineas + 1);
    QVERIFY(ultima().contains(fin));
  }
};

// Supplies main with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TstConsultas)
#include "tst_consultas.moc"
