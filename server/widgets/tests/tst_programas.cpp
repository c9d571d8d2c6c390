/*
 * Drives the programme frames TfraRegistros and TfraSincronizar through their own buttons, cells
 * and editors, then reads TSProgramas, TSProgramaTerminal, Tornix.ini or the log to see what they
 * really stored. Tests that need a database build a test::Entorno, insert stations and programmes,
 * and only then construct the frame, so that the frame finds those rows when it opens. Message
 * texts collect in the Entorno, and an empty list there means that the action went through
 * silently. The free helpers insert rows, focus an entry by its number and click a button.
 */
#include "Entorno.h"
#include "shared/widgets/GridKit.h"
#include "server/widgets/Registros.h"
#include "server/widgets/Sincronizar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTableView>
#include <QTimeEdit>

using namespace tornix;

namespace {
// Wednesday.
const QDateTime kMiercoles(QDate(2026, 12, 16), QTime(9, 15, 30));

// QVERIFY expands to a plain return, so this helper must return void. A failed insert is recorded
// as a test failure but leaves only the helper, and the calling test goes on.
void programa(test::Entorno& e, int id, int tipo, int dia, const QString& hora) {
  QVERIFY(e.ejecuta(
      QStringLiteral("INSERT INTO TSProgramas (ID_Programa, TipoProceso, Dia, Hora) VALUES (%1, %2, %3, '%4')")
          .arg(id)
          .arg(tipo)
          .arg(dia)
          .arg(hora)));
}

void estaciones(test::Entorno& e, int n) {
  for (int i = 1; i <= n; ++i)
    QVERIFY(e.ejecuta(
        QStringLiteral("INSERT INTO TSTerminales (Estacion, Descripcion, IP) VALUES (%1, 'T%1', '127.0.0.%2')")
            .arg(i)
            .arg(i + 1)));
}

// Focuses the programme row of an entry number.
void enfoca(TfraProgramas& f, int id) {
  // The search runs over the source model, while the table shows the proxy. The index found must
  // go through mapFromSource, since the view takes only indexes of its own model.
  const QAbstractItemModel* m = f.gcProgramas->modelo();
  for (int r = 0; r < m->rowCount(); ++r)
    if (m->index(r, 0).data().toInt() == id) {
      f.gcProgramas->tabla()->setCurrentIndex(f.gcProgramas->proxy()->mapFromSource(m->index(r, 0)));
      return;
    }
  QFAIL("entry not in the grid");
}

// The null check matters because findChild returns null when no child has that name and type; the
// test then reports a failure instead of crashing in mouseClick.
void clic(QPushButton* b) {
  QVERIFY(b);
  QTest::mouseClick(b, Qt::LeftButton);
}
}  // namespace

// Qt Test runs each private slot as a test. A slot ending in _data supplies the rows for the slot
// of the same name without the ending, which runs once per row, so the two must be renamed
// together.
class TstProgramas : public QObject {
  Q_OBJECT
 private slots:
  void nuevoPrimerMinutoLibre_data() {
    QTest::addColumn<QStringList>("ocupados");  // "kind day HH:MM"
    QTest::addColumn<QString>("esperada");
    // The new entry takes the ticks of the grid as they stand: all at opening, or
    // those of the entry focused at opening (none here).
    QTest::addColumn<int>("terminales");
    // The fixed clock says 09:15:30 and the entry is expected at 09:15, so the seconds are
    // dropped. With no entry focused, both stations are ticked and two terminal rows are stored.
    QTest::newRow("libre") << QStringList{} << "09:15" << 2;
    // 09:16:59 takes the whole minute 09:16. With 09:15 taken as well, the first free minute is
    // 09:17. The focused entry has no terminals, hence 0.
    QTest::newRow("dos minutos ocupados") << QStringList{"2 3 09:15:00", "2 3 09:16:59"} << "09:17" << 0;
    // An entry of type 0 neither blocks the minute nor counts as focused here: the two ticks are
    // the same as with an empty grid.
    QTest::newRow("otro tipo no ocupa") << QStringList{"0 3 09:15:00"} << "09:15" << 2;
    // This entry has type 2, so it is the one focused at opening and its lack of terminals carries
    // over, yet its day 2 leaves 09:15 of day 3 free.
    QTest::newRow("otro dia no ocupa") << QStringList{"2 2 09:15:00"} << "09:15" << 0;
  }
  void nuevoPrimerMinutoLibre() {
    QFETCH(QStringList, ocupados);
    QFETCH(QString, esperada);
    QFETCH(int, terminales);
    test::Entorno e;
    QVERIFY(e.ok());
    estaciones(e, 2);
    int id = 0;
    for (const QString& o : ocupados) {
      // "2 3 09:15:00" splits into type 2, day 3 and the time. Entries are numbered 1, 2 and so on
      // in list order.
      const QStringList p = o.split(' ');
      programa(e, ++id, p[0].toInt(), p[1].toInt(), p[2]);
    }
    TfraRegistros f(nullptr);
    // The clock must be replaced before the click, because day and minute of the new entry come
    // from it.
    f.reloj = [] { return kMiercoles; };
    clic(f.findChild<QPushButton*>(QStringLiteral("btnNuevo")));

    // Numbers run across types: with a single entry of type 0 numbered 1, the new entry of type 2
    // still gets 2.
    const int nuevo = id + 1;
    // The cast gives text such as 09:15:00.0000, and its first five characters are the hour and
    // minute. A free first minute yields "3 09:15 2": day, time, type.
    QCOMPARE(e.valor(QStringLiteral("SELECT Dia || ' ' || SUBSTRING(CAST(Hora AS VARCHAR(13)) FROM 1 FOR 5) || ' ' || "
                                    "TipoProceso FROM TSProgramas WHERE ID_Programa = %1")
                         .arg(nuevo)),
             QStringLiteral("3 %1 2").arg(esperada));
    // The new entry also has to be the one on display, so the label and both editors are compared
    // with the stored row.
    QCOMPARE(f.lblIDPrograma->text(), QString::number(nuevo));
    QCOMPARE(f.cbDias->currentText(), QStringLiteral("Miercoles"));
    QCOMPARE(f.teHora->time().toString(QStringLiteral("HH:mm")), esperada);
    QCOMPARE(
        e.entero(QStringLiteral("SELECT COUNT(*) FROM TSProgramaTerminal WHERE ID_Programa = %1 AND TipoProceso = 2 "
                                "AND Dia = 3")
                     .arg(nuevo)),
        terminales);
    QVERIFY(e.mensajes.isEmpty());
  }

  void guardarDuplicado_data() {
    QTest::addColumn<int>("tipoOtro");
    QTest::addColumn<bool>("rechazado");
    // Only the type of the other entry varies; day and minute are the same in both rows. A clash
    // therefore needs type, day and minute to agree.
    QTest::newRow("mismo tipo") << 2 << true;
    QTest::newRow("otro tipo") << 0 << false;
  }
  void guardarDuplicado() {
    QFETCH(int, tipoOtro);
    QFETCH(bool, rechazado);
    test::Entorno e;
    QVERIFY(e.ok());
    programa(e, 1, tipoOtro, 3, QStringLiteral("09:15:00"));
    programa(e, 2, 2, 3, QStringLiteral("10:00:00"));
    TfraRegistros f(nullptr);
    enfoca(f, 2);
    QCOMPARE(f.lblIDPrograma->text(), QStringLiteral("2"));
    // 09:15:40 differs from the stored 09:15:00 only in its seconds, so the rejected row shows
    // that times are compared by the minute.
    f.teHora->setTime(QTime(9, 15, 40));
    clic(f.findChild<QPushButton*>(QStringLiteral("btnGuardar")));
    // Read back from the database, not from the editor, which holds the new time whether or not
    // the save was accepted.
    const QString hora =
        e.valor(QStringLiteral("SELECT SUBSTRING(CAST(Hora AS VARCHAR(13)) FROM 1 FOR 5) FROM TSProgramas "
                               "WHERE ID_Programa = 2"));
    if (rechazado) {
      QCOMPARE(e.mensajes, QStringList{QStringLiteral("Ya existe un Programa con estas características")});
      QCOMPARE(hora, QStringLiteral("10:00"));
    } else {
      QVERIFY(e.mensajes.isEmpty());
      QCOMPARE(hora, QStringLiteral("09:15"));
    }
  }

  void avisosSinEntrada() {
    test::Entorno e;
    QVERIFY(e.ok());
    TfraRegistros f(nullptr);
    clic(f.btnGuardar);
    clic(f.btnSuprimir);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    // The order of the texts follows the order of the clicks.
    QCOMPARE(e.mensajes, (QStringList{QStringLiteral("Para generar un nuevo programa oprima el botón Nuevo"),
                                      QStringLiteral("No hay un Programa seleccionado")}));
    QCOMPARE(e.entero(QStringLiteral("SELECT COUNT(*) FROM TSProgramas")), 0);
  }

  // The ticks of the terminal grid become the entry's rows; deleting the entry
  // removes them too.
  void terminalesDeLaEntrada() {
    test::Entorno e;
    QVERIFY(e.ok());
    estaciones(e, 3);
    programa(e, 1, 0, 1, QStringLiteral("08:00:00"));
    QVERIFY(
        e.ejecuta(QStringLiteral("INSERT INTO TSProgramaTerminal (ID_Programa, Estacion, TipoProceso, Dia, Hora) "
                                 "VALUES (1, 2, 0, 1, '08:00:00')")));
    TfraSincronizar f(nullptr);
    f.resize(900, 500);
    f.show();
    // The clicks below aim at cell rectangles, which need a window that is laid out and on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    enfoca(f, 1);
    auto* sel = f.findChild<QCheckBox*>(QStringLiteral("cbSelTerminales"));
    // Opening the entry ticks exactly its stations.
    QTableView* t = f.gcTerminales->tabla();
    auto marcado = [&](int fila) { return t->model()->index(fila, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked; };
    QVERIFY(!marcado(0) && marcado(1) && !marcado(2));

    // Header box clears all, then a click in the "Sel" cell of station 3 ticks it alone.
    QTest::mouseClick(sel, Qt::LeftButton, {}, QPoint(8, sel->height() / 2));
    QVERIFY(!sel->isChecked());
    QVERIFY(!marcado(0) && !marcado(1) && !marcado(2));
    // The rectangle is taken once and used again for the later clicks on station 3, which holds as
    // long as the rows keep their place.
    const QRect celda = t->visualRect(t->model()->index(2, 0));
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, celda.center());
    QVERIFY(!marcado(0) && !marcado(1) && marcado(2));
    // A click in column 3 of station 2 must not tick it: only the first column toggles.
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualRect(t->model()->index(1, 3)).center());
    QVERIFY(!marcado(1));
    clic(f.btnGuardar);
    // LIST joins the stations with commas, so the text "3" also proves that the old row of station
    // 2 is gone.
    QCOMPARE(e.valor(QStringLiteral("SELECT LIST(Estacion) FROM TSProgramaTerminal WHERE ID_Programa = 1")),
             QStringLiteral("3"));

    // All cleared: the entry keeps no terminal.
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, celda.center());
    clic(f.btnGuardar);
    QCOMPARE(e.entero(QStringLiteral("SELECT COUNT(*) FROM TSProgramaTerminal WHERE ID_Programa = 1")), 0);

    // Station 3 is ticked and saved again so that the deletion has a terminal row to remove;
    // otherwise the count of 0 below would prove nothing.
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, celda.center());
    clic(f.btnGuardar);
    // The answer must be in place before the click, because the question is asked while the click
    // is handled.
    e.respuesta = mensajes::Si;
    clic(f.btnSuprimir);
    QCOMPARE(e.mensajes, QStringList{QStringLiteral("¿Desea suprimir este registro?")});
    QCOMPARE(e.entero(QStringLiteral("SELECT COUNT(*) FROM TSProgramas")), 0);
    QCOMPARE(e.entero(QStringLiteral("SELECT COUNT(*) FROM TSProgramaTerminal")), 0);
    QCOMPARE(f.lblIDPrograma->text(), QString());
  }

  void numDias_data() {
    QTest::addColumn<QString>("guardado");
    QTest::addColumn<int>("inicial");
    // A null string stands for a key that is not written at all. Both this and text that is no
    // number lead to 7 days.
    QTest::newRow("sin clave") << QString() << 7;
    QTest::newRow("numero") << "12" << 12;
    QTest::newRow("no numero") << "x" << 7;
  }
  void numDias() {
    QFETCH(QString, guardado);
    QFETCH(int, inicial);
    test::Entorno e;
    QVERIFY(e.ok());
    const QString ini = e.home.ruta(QStringLiteral("Tornix.ini"));
    // The temporary QSettings writes its file when it is destroyed at the end of the statement, so
    // the value is there before the frame reads it.
    if (!guardado.isNull())
      QSettings(ini, QSettings::IniFormat).setValue(QStringLiteral("Registros/NumDias"), guardado);
    TfraRegistros f(nullptr);
    auto* se = f.findChild<QSpinBox*>(QStringLiteral("seNumDias"));
    QCOMPARE(se->value(), inicial);
    se->setValue(30);
    // No button is pressed: changing the spin box is enough to store the value.
    QCOMPARE(QSettings(ini, QSettings::IniFormat).value(QStringLiteral("Registros/NumDias")).toString(),
             QStringLiteral("30"));
  }

  void numDiasSinTornixIni() {
    test::TestHome home;
    // There is no Entorno here to catch messages, so this test installs its own interceptor, which
    // answers every message with Aceptar.
    mensajes::EstableceInterceptor([](mensajes::Tipo, const QString&, const QString&) { return mensajes::Aceptar; });
    TfraRegistros f(nullptr);
    f.seNumDias->setValue(30);
    QVERIFY(!QFile::exists(home.ruta(QStringLiteral("Tornix.ini"))));
    QVERIFY(home.bitacora().last().endsWith(QStringLiteral("|Registros|Error abrir el archivo Tornix.ini")));
    // The interceptor is not tied to this test's objects, so it is taken out again before the next
    // test.
    mensajes::EstableceInterceptor({});
  }
};

// QTEST_MAIN supplies main and the application object that widgets need. The moc file has to be
// included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TstProgramas)
#include "tst_programas.moc"
