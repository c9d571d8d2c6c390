// The holiday calendar through the frame TornixDB25's main window opens: the
// official lists of a year, the customary days picked, both saves with their
// counts (failed writes apart), one holiday loaded, changed and deleted, and
// the regeneration of the employees after a save, on the frame's worker.
#include "Sesion.h"
#include "attendance/catalogues/CalendarioFestivos.h"
#include "attendance/catalogues/Catalogo.h"
#include "attendance/catalogues/widgets/Festivos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

using namespace tornix::db25;
using tornix::db25::test::Sesion;

namespace {
// Goes through the main window's menu entry, as a user would. The cast gives null when the module
// opened is not a TfrmFestivos.
TfrmFestivos* abre(Sesion& s) { return qobject_cast<TfrmFestivos*>(s.m->AbreModulo(kMenuFestivos)); }
}  // namespace

// Every test builds its own Sesion, so the exact row counts and message lists below start from
// nothing left by another test.
class TstFestivos : public QObject {
  Q_OBJECT

 private slots:
  void oficiales_data() {
    QTest::addColumn<int>("anio");
    QTest::addColumn<QStringList>("dias");  // MM-dd in the grid's order
    QTest::newRow("2005, fixed days") << 2005
                                      << QStringList{"01-01", "02-05", "03-21", "05-01", "09-16", "11-20", "12-25"};
    // 20 March 2006 is the third Monday, so expecting the 21st shows the fixed rule. November
    // can't tell the rules apart here, because the 20th is itself the third Monday.
    QTest::newRow("2006, Juárez still fixed, transfer")
        << 2006 << QStringList{"01-01", "02-06", "03-21", "05-01", "09-16", "11-20", "12-01", "12-25"};
    // From here the moved days apply: 6 February is the first Monday, 19 March and 19 November are
    // the third Mondays.
    QTest::newRow("2012, transfer on 1 December")
        << 2012 << QStringList{"01-01", "02-06", "03-19", "05-01", "09-16", "11-19", "12-01", "12-25"};
    // The transfer day now falls between 16 September and 18 November, so the grid has to be in
    // date order and not just have it appended.
    QTest::newRow("2024, transfer on 1 October")
        << 2024 << QStringList{"01-01", "02-05", "03-18", "05-01", "09-16", "10-01", "11-18", "12-25"};
    QTest::newRow("2025, seven days") << 2025
                                      << QStringList{"01-01", "02-03", "03-17", "05-01", "09-16", "11-17", "12-25"};
  }
  void oficiales() {
    QFETCH(int, anio);
    QFETCH(QStringList, dias);
    Sesion s;
    QVERIFY(s.ok);
    TfrmFestivos* f = abre(s);
    QVERIFY(f);
    QCOMPARE(f->seAnioOficial->value(), QDate::currentDate().year());
    // The official list is the page in front on opening. guardaListas relies on this when it saves
    // without choosing a page.
    QCOMPARE(f->sPageControl->currentWidget(), f->sPageControl->widget(1));
    // The grid is read straight after this with no turn of the event loop, so the list has to be
    // rebuilt within the call.
    f->seAnioOficial->setValue(anio);
    QStringList vistos;
    for (const QDate& d : TfrmFestivos::FechasDe(f->pgOficiales)) {
      // The year is checked here because the MM-dd text compared below drops it.
      QCOMPARE(d.year(), anio);
      vistos << d.toString(QStringLiteral("MM-dd"));
    }
    QCOMPARE(vistos, dias);
  }

  // Father's Day on the third Sunday of June among the customary days.
  void diaDelPadre() {
    Sesion s;
    QVERIFY(s.ok);
    TfrmFestivos* f = abre(s);
    f->seAnioNoOficial->setValue(2024);
    const QVector<QDate> d = TfrmFestivos::FechasDe(f->pgListaNoOficiales);
    QCOMPARE(d.size(), 14);
    // June 2024 begins on a Saturday, so its Sundays are 2, 9 and 16. Index 9 of the dates is grid
    // row 10, as row 0 holds no date.
    QCOMPARE(d[9], QDate(2024, 6, 16));
    QCOMPARE(f->pgListaNoOficiales->item(10, 2)->text(), QStringLiteral("Día del Padre"));
  }

  // Both list saves: the second official save updates the same dates; a
  // refused write is counted apart; the customary save writes what was picked.
  // The employees' days are generated again after each save.
  void guardaListas() {
    Sesion s;
    QVERIFY(s.ok && s.empresaConCalendario());
    // NumDia is bound to today's weekday, 1 for Monday to 7 for Sunday, to agree with the
    // Current_Date stored in FechaCalendario. ejecuta returns an empty text on success.
    QVERIFY(s.ejecuta("Insert Into Empleados (ClaveEmpleado,Nombre,ClaveCalendario,FechaCalendario,NumDia,Semana) "
                      "Values (1,'Ana',1,Current_Date,?,1)",
                      {QDate::currentDate().dayOfWeek()})
                .isEmpty());
    TfrmFestivos* f = abre(s);
    // The regeneration runs on the frame's worker; its outcome and the save's count come after it.
    const auto guarda = [f] {
      // A QVERIFY that fails inside this lambda leaves only the lambda; the test is marked failed
      // but its body goes on.
      f->btnGuardar->click();
      QVERIFY(f->Actualizando());
      QVERIFY(!f->btnGuardar->isEnabled());
      // The wait keeps the event loop turning, so the worker's end can reach the frame. Reading
      // the messages before this would miss the save's count.
      QTRY_VERIFY_WITH_TIMEOUT(!f->Actualizando(), 30000);
      QVERIFY(f->btnGuardar->isEnabled());
    };
    f->seAnioOficial->setValue(2025);
    guarda();
    // toma also empties the list of messages, which is why the same single message is expected
    // again after the second save.
    QCOMPARE(s.toma(), QStringList{QStringLiteral("7 días Oficiales han sido registrados")});
    QCOMPARE(s.cuenta("Asistencia", "ClaveEmpleado=1"), 60);
    // Row 2 is 3 February, after 1 January in row 1. Column 1 holds the date and column 2 the
    // description.
    f->pgOficiales->item(2, 2)->setText(QStringLiteral("Constitución"));
    guarda();
    QCOMPARE(s.toma(), QStringList{QStringLiteral("7 días Oficiales han sido registrados")});
    QCOMPARE(s.cuenta("Festivos", "Oficial='S'"), 7);
    QCOMPARE(s.valor("Select DescripcionFestivo From Festivos Where Fecha='2025-02-03'").toString(),
             QStringLiteral("Constitución"));
    // All seven days are logged as modified although only one text changed, and the first save
    // adds none to this count.
    QCOMPARE(s.cuenta("Bitacora", "Referencia starting with 'Festivos. Modificó: '"), 7);
    // Still 60 after a second regeneration: the employee's days are replaced, not added to.
    QCOMPARE(s.cuenta("Asistencia", "ClaveEmpleado=1"), 60);

    // The 101 characters make the write of 17 March fail while the other six days go through,
    // giving the error first and then the count of 6 with one apart.
    f->pgOficiales->item(3, 2)->setText(QString(101, QLatin1Char('x')));
    guarda();
    const QStringList m = s.toma();
    QCOMPARE(m.size(), 2);
    QVERIFY(m[0].startsWith(QStringLiteral("Error al actualizar los datos ")));
    QCOMPARE(m[1], QStringLiteral("6 días Oficiales han sido registrados\n\nUn día no pudo registrarse"));

    // The same button saves the page in front. With nothing picked yet it reports zero and still
    // runs the regeneration that guarda waits for.
    f->sPageControl->setCurrentIndex(2);
    guarda();
    QCOMPARE(s.toma(), QStringList{QStringLiteral("0 días no Oficiales han sido registrados")});
    f->seAnioNoOficial->setValue(2025);
    f->pgListaNoOficiales->setRangeSelected(QTableWidgetSelectionRange(1, 1, 1, 2), true);
    f->btnSeleccionaUno->click();
    QCOMPARE(TfrmFestivos::FechasDe(f->pgNoOficiales), QVector<QDate>{QDate(2025, 1, 6)});
    // Picking moves the day instead of copying it: 14 customary days less 6 January leaves 13.
    QCOMPARE(TfrmFestivos::FechasDe(f->pgListaNoOficiales).size(), 13);
    guarda();
    QCOMPARE(s.toma(), QStringList{QStringLiteral("Un día no Oficial ha sido registrado")});
    QCOMPARE(s.valor("Select Oficial From Festivos Where Fecha='2025-01-06'").toString().trimmed(),
             QStringLiteral("N"));
    // Taking everything back returns 6 January to the list, so it holds 14 again.
    f->btnQuitaTodo->click();
    QCOMPARE(TfrmFestivos::FechasDe(f->pgListaNoOficiales).size(), 14);
  }

  // A date of the official list changed in its cell is shown and saved as
  // changed (the generated date was saved under the edited text).
  void fechaOficialEditada() {
    Sesion s;
    QVERIFY(s.ok);
    TfrmFestivos* f = abre(s);
    // Turned off because this test is only about the dates saved and sets up no employees.
    f->cbAplicarCambiosAEmpleados->setChecked(false);
    f->seAnioOficial->setValue(2025);
    s.m->show();
    QVERIFY(QTest::qWaitForWindowExposed(s.m.get()));
    QTableWidgetItem* celda = f->pgOficiales->item(2, 1);
    // The cell keeps a real QDate; the long text seen in the grid comes from the column's
    // delegate.
    QCOMPARE(celda->data(Qt::EditRole).toDate(), QDate(2025, 2, 3));
    f->pgOficiales->setCurrentItem(celda);
    f->pgOficiales->editItem(celda);
    // The delegate's editor is a child of the viewport and is found by its object name, so
    // renaming it breaks this lookup.
    auto* editor = f->pgOficiales->viewport()->findChild<QDateEdit*>(QStringLiteral("edFechaFestivo"));
    QVERIFY(editor);
    QCOMPARE(editor->date(), QDate(2025, 2, 3));
    editor->setDate(QDate(2025, 2, 5));
    QTest::keyClick(editor, Qt::Key_Return);  // commits when the event loop runs
    auto* delegado = qobject_cast<QStyledItemDelegate*>(f->pgOficiales->itemDelegateForColumn(1));
    QVERIFY(delegado);
    QTRY_COMPARE(delegado->displayText(celda->data(Qt::DisplayRole), QLocale()), FechaLarga(QDate(2025, 2, 5)));
    f->btnGuardar->click();
    QTRY_VERIFY_WITH_TIMEOUT(!f->Actualizando(), 30000);
    QCOMPARE(s.toma(), QStringList{QStringLiteral("7 días Oficiales han sido registrados")});
    QCOMPARE(s.cuenta("Festivos", "Fecha='2025-02-05'"), 1);
    // With seven days saved and none on the 3rd, the edited date has taken the place of the
    // generated one.
    QCOMPARE(s.cuenta("Festivos", "Fecha='2025-02-03'"), 0);
  }

  // One holiday: the description required, added, loaded, changed with its
  // own values (not the insert's order), deleted after the question.
  void especial() {
    Sesion s;
    QVERIFY(s.ok);
    TfrmFestivos* f = abre(s);
    f->cbAplicarCambiosAEmpleados->setChecked(false);
    f->btnNuevo->click();
    QCOMPARE(f->sPageControl->currentIndex(), 0);
    const QDate dia(2025, 8, 4);
    f->dtFecha->setDate(dia);
    // Saved with no description on purpose: it is refused and stores nothing, so the next save
    // still reports an addition and not a change.
    f->btnGuardar->click();
    QTRY_VERIFY_WITH_TIMEOUT(!f->Actualizando(), 30000);
    f->edDescripcionFestivo->setText(QStringLiteral("Aniversario"));
    f->cbOficial->setCurrentIndex(1);
    f->btnGuardar->click();
    QTRY_VERIFY_WITH_TIMEOUT(!f->Actualizando(), 30000);
    f->edDescripcionFestivo->setText(QStringLiteral("Aniversario de la empresa"));
    f->btnGuardar->click();
    QTRY_VERIFY_WITH_TIMEOUT(!f->Actualizando(), 30000);
    QCOMPARE(s.toma(), (QStringList{"Falta la descripción del Día Festivo", "El registro ha sido Añadido",
                                    "El registro ha sido Modificado"}));
    // Both columns are joined into one text, so a value bound to the wrong column would show. The
    // final N comes from index 1 of cbOficial.
    QCOMPARE(s.valor("Select DescripcionFestivo || Oficial From Festivos Where Fecha=?", {dia}).toString(),
             QStringLiteral("Aniversario de la empresaN"));

    // Written straight to the table, so it leaves no entry in Bitacora. Its S makes the combo show
    // Si, which loading the other day must later turn to No.
    QVERIFY(s.ejecuta("Insert Into Festivos (Fecha, DescripcionFestivo, Oficial) Values ('2025-09-16', 'I', 'S')")
                .isEmpty());
    f->TraeFestivo(QDate(2025, 9, 16));
    QCOMPARE(f->cbOficial->currentText(), QStringLiteral("Si"));
    QVERIFY(s.ejecuta("Delete From Festivos Where Fecha='2025-09-16'").isEmpty());
    // Nuevo lets go of the loaded holiday, so the delete that follows has nothing selected and
    // only asks for a record.
    f->Nuevo();
    f->btnSuprimir->click();
    QTRY_VERIFY_WITH_TIMEOUT(!f->Actualizando(), 30000);
    // 5 August was never stored and gives the "no ha sido registrada" message; the load of 4
    // August after it must still work.
    f->TraeFestivo(dia.addDays(1));
    f->TraeFestivo(dia);
    QCOMPARE(f->lblFecha->text(), FechaLarga(dia));
    QCOMPARE(f->cbOficial->currentText(), QStringLiteral("No"));
    f->btnSuprimir->click();
    QTRY_VERIFY_WITH_TIMEOUT(!f->Actualizando(), 30000);
    // The question is gathered with the other messages and the delete goes ahead, so the session
    // answers it with a yes.
    QCOMPARE(s.toma(), (QStringList{"Seleccione el Registro que desea Suprimir", "Esta Fecha no ha sido registrada",
                                    "¿Esta seguro de suprimir este registro?", "El registro ha sido Suprimido"}));
    QCOMPARE(s.cuenta("Festivos"), 0);
    // Just three entries: the refused save, the delete with nothing selected and the direct SQL
    // leave no trace in the log.
    QCOMPARE(s.bitacora(), (QStringList{"Festivos. Añadió: 04/08/2025", "Festivos. Modificó: 04/08/2025",
                                        "Festivos. Suprimió: 04/08/2025"}));
  }
};

QTEST_MAIN(TstFestivos)
#include "tst_festivos.moc"
