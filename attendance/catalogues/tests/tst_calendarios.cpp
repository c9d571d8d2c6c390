// Incidence types and vacation calendars on a fresh company database, through
// the frames TornixDB25's main window opens: the reserved "FXR", the event
// check, the rule texts as the incidence check later runs them, the delete of a
// type in use; the vacation dates of the two shown years, and the regeneration
// of the calendar's employees with its refusal while one runs.
#include "Sesion.h"
#include "attendance/context/ReglasIncidencia.h"
#include "attendance/catalogues/widgets/CatalogoDeIncidencias.h"
#include "attendance/catalogues/Regeneracion.h"
#include "attendance/catalogues/widgets/Vacaciones.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

using namespace tornix::db25;
using tornix::db25::test::Sesion;

class TstCalendarios : public QObject {
  Q_OBJECT

 private slots:
  void incidencias() {
    Sesion s;
    QVERIFY(s.ok);
    auto* f = qobject_cast<TfrmCatalogoDeIncidencias*>(s.m->AbreModulo(QStringLiteral("mnuCatalogoDeIncidencias")));
    QVERIFY(f);
    QLineEdit* desc = f->Edit(QStringLiteral("edDescripcionIncidencia"));
    QLineEdit* corta = f->Edit(QStringLiteral("edDescripcionCorta"));
    f->btnNuevo->click();
    const int clave = f->ClaveEdit();
    QVERIFY(clave > 0);
    const QString fxr =
        QStringLiteral("La descripción corta FXR esta reservada para la falta automática por retardos acumulados");
    corta->setText(QStringLiteral("  fxr "));
    f->btnGuardar->click();  // before the missing description
    QTRY_VERIFY(!f->Escribiendo());
    corta->setText(QStringLiteral("PER"));
    f->btnGuardar->click();
    QTRY_VERIFY(!f->Escribiendo());
    desc->setText(QStringLiteral("Permiso"));
    f->cbAfectarDia->setChecked(false);
    f->cbAfectarDiaClick();
    f->cbEntrarTarde->setChecked(false);  // checked at first display
    f->cbSalirTemprano->setChecked(false);
    f->btnGuardar->click();
    QTRY_VERIFY(!f->Escribiendo());
    QCOMPARE(s.toma(), (QStringList{fxr, "Falta la descripción de la Incidencia",
                                    "La Incidencia debe afectar un evento (entrar tarde o salir temprano)"}));

    // A mark left on a justification while the whole day is affected is not stored.
    f->cbEntrarTarde->setChecked(true);
    f->cbAfectarDia->setChecked(true);
    f->mmSQL[0]->setPlainText(QStringLiteral("Select 'V' as Valor From RDB$DATABASE\nWhere :ClaveEmpleado > 0"));
    f->mmSQL[1]->setPlainText(QStringLiteral("Delete From Empleados"));
    f->btnGuardar->click();
    QTRY_VERIFY(!f->Escribiendo());
    QCOMPARE(s.toma(), QStringList{QStringLiteral("El registro ha sido Añadido")});
    QCOMPARE(
        s.valor("Select EntrarTarde + SalirTemprano From CatalogoIncidencias Where ClaveIncidencia=?", {clave}).toInt(),
        0);
    QCOMPARE(s.valor("Select SQLRegla1 From CatalogoIncidencias Where ClaveIncidencia=?", {clave}).toString(),
             QStringLiteral("Select 'V' as Valor From RDB$DATABASE\r\nWhere :ClaveEmpleado > 0"));

    // The stored rules are run when the type is applied: a write is refused
    // with its text and nothing is deleted; the read alone allows it.
    QVERIFY(s.ejecuta("Insert Into Empleados (ClaveEmpleado,Nombre) Values (1,'Ana')").isEmpty());
    ReglasIncidencia reglas(s.ctx().db());
    const avisos::Respuesta refusal = reglas.ValidaReglasSQL(clave, 1, QDate::currentDate());
    QVERIFY(!refusal);
    QCOMPARE(refusal.avisos.size(), 1);
    QVERIFY(refusal.avisos.first().texto.startsWith(QStringLiteral("Este comando no esta permitido:")));
    QCOMPARE(s.cuenta("Empleados"), 1);
    f->mmSQL[1]->clear();
    f->btnGuardar->click();
    QTRY_VERIFY(!f->Escribiendo());
    s.toma();
    QVERIFY(reglas.ValidaReglasSQL(clave, 1, QDate::currentDate()).ok);

    // The engine's own type cannot be changed here, even unchanged.
    QVERIFY(s.ejecuta("Insert Into CatalogoIncidencias (ClaveIncidencia, DescripcionIncidencia, DescripcionCorta) "
                      "Values (?, 'Falta por retardos', 'FXR')",
                      {clave + 1})
                .isEmpty());
    f->TraeIncidencia(clave + 1);
    f->btnGuardar->click();
    QTRY_VERIFY(!f->Escribiendo());
    QCOMPARE(s.toma(), QStringList{fxr});

    // A type carried by a day as its second incidence stays; once free it goes.
    f->TraeIncidencia(clave);
    QVERIFY(f->cbAfectarDia->isChecked());
    QVERIFY(s.ejecuta("Insert Into Asistencia (NumAsistencia, ClaveEmpleado, ClaveIncidencia_2) Values (900, 1, ?)",
                      {clave})
                .isEmpty());
    f->btnSuprimir->click();
    QTRY_VERIFY(!f->Escribiendo());
    QCOMPARE(s.toma(), QStringList{QStringLiteral("¡ La Incidencia esta en uso y no puede suprimirse !")});
    QVERIFY(s.ejecuta("Delete From Asistencia").isEmpty());
    f->btnSuprimir->click();
    QTRY_VERIFY(!f->Escribiendo());
    QCOMPARE(s.toma().last(), QStringLiteral("El registro ha sido Suprimido"));
    QCOMPARE(s.cuenta("CatalogoIncidencias", QStringLiteral("ClaveIncidencia=%1").arg(clave)), 0);
    const QString k = QString::number(clave);
    QCOMPARE(s.bitacora(),
             (QStringList{"Catálogo de Incidencias. Añadió: " + k, "Catálogo de Incidencias. Modificó: " + k,
                          "Catálogo de Incidencias. Suprimió: " + k}));
  }

  // Only the dates of the two shown years are replaced; a holiday cannot be
  // marked; without the box no employee changes.
  void fechasDeVacaciones() {
    Sesion s;
    QVERIFY(s.ok && s.empresaConCalendario());
    QVERIFY(s.ejecuta("Insert Into Festivos (Fecha, DescripcionFestivo, Oficial) Values ('2012-01-03', 'Fiesta', 'N')")
                .isEmpty());
    QVERIFY(s.ejecuta("Insert Into Empleados (ClaveEmpleado,Nombre,ClaveCalendario,ClaveVacaciones) Values "
                      "(1,'Ana',1,1)")
                .isEmpty());
    auto* f = qobject_cast<TfrmVacaciones*>(s.m->AbreModulo(kMenuVacaciones));
    QVERIFY(f);
    QCOMPARE(f->seAnio->value(), QDate::currentDate().year());
    f->seAnio->setValue(2012);
    QCOMPARE(f->sgCalendario->item(0, 0)->text(), QStringLiteral("12-13"));
    f->btnNuevo->click();
    QCOMPARE(f->edClave->text(), QStringLiteral("1"));
    f->Edit(QStringLiteral("edDescripcionVacaciones"))->setText(QStringLiteral("Invierno"));
    f->sgCalendario->setRangeSelected(QTableWidgetSelectionRange(1, 2, 1, 5), true);  // 2 to 5 January 2012
    f->btnMarcarClick();
    QCOMPARE(f->sgFechas->item(0, 0)->text(), QStringLiteral("3"));
    f->cbAplicarCambiosAEmpleados->setChecked(false);
    f->btnGuardar->click();
    QTRY_VERIFY(!f->Escribiendo());
    QCOMPARE(s.toma(), QStringList{QStringLiteral("El registro ha sido Añadido")});
    QCOMPARE(s.cuenta("Asistencia"), 0);
    QVERIFY(s.ejecuta("Insert Into VacacionesDetalle (ClaveVacaciones, Fecha) Values (1, '2014-03-03')").isEmpty());

    f->sgCalendario->clearSelection();
    f->sgCalendario->setRangeSelected(QTableWidgetSelectionRange(1, 2, 1, 2), true);
    f->btnDesmarcarClick();
    f->btnGuardar->click();
    QTRY_VERIFY(!f->Escribiendo());
    QCOMPARE(s.toma(), QStringList{QStringLiteral("El registro ha sido Modificado")});
    QCOMPARE(s.cuenta("VacacionesDetalle"), 3);
    QCOMPARE(s.valor("Select Min(Fecha) From VacacionesDetalle").toDate(), QDate(2012, 1, 4));
    QCOMPARE(s.valor("Select Max(Fecha) From VacacionesDetalle").toDate(), QDate(2014, 3, 3));

    f->seAnio->setValue(2014);  // the loaded calendar's dates of the new years
    QCOMPARE(f->Meses().Fechas(), QVector<QDate>{QDate(2014, 3, 3)});
  }

  // The calendar's active employees on an attendance calendar get their
  // future days again from today's position; today's row with an entry stays
  // single; open-schedule, terminated and other calendars' employees keep
  // their rows. A second save while one runs is refused.
  void regeneracion() {
    Sesion s;
    QVERIFY(s.ok && s.empresaConCalendario());
    const QDate hoy = QDate::currentDate();
    const int dentroDe10 = (hoy.dayOfWeek() - 1 + 10) % 7 + 1;
    const QVariantList empleados[] = {
        {1, 0, 1, 1, 0, QDateTime(hoy.addDays(-3), QTime()), 1},           // position in the past, entry today
        {2, 0, 0, 1, 1, QDateTime(hoy, QTime()), 1},                       // open schedule
        {3, 2, 1, 1, 0, QDateTime(hoy, QTime()), 1},                       // terminated
        {4, 0, 1, 2, 0, QDateTime(hoy, QTime()), 1},                       // another vacation calendar
        {5, 0, 1, 1, 0, QDateTime(hoy.addDays(10), QTime()), dentroDe10},  // generated ahead
    };
    for (const QVariantList& e : empleados)
      QVERIFY(s.ejecuta("Insert Into Empleados (ClaveEmpleado, Nombre, Status, ClaveCalendario, ClaveVacaciones, "
                        "HorarioAbierto, FechaCalendario, NumDia, Semana) Values (?, 'E', ?, ?, ?, ?, ?, ?, 1)",
                        e)
                  .isEmpty());
    const auto dia = [&](int n, int empleado, const QDate& fecha, const char* status) {
      return s.ejecuta(
          "Insert Into Asistencia (NumAsistencia, ClaveEmpleado, Entrada, StatusEntrada) Values "
          "(?, ?, ?, ?)",
          {n, empleado, QDateTime(fecha, QTime(8, 0)), QString::fromLatin1(status)});
    };
    QVERIFY(dia(901, 1, hoy, "S").isEmpty());
    QVERIFY(dia(902, 2, hoy.addDays(1), "N").isEmpty());
    QVERIFY(dia(903, 3, hoy.addDays(1), "N").isEmpty());
    for (int i = 0; i < 10; ++i) QVERIFY(dia(910 + i, 5, hoy.addDays(i), "N").isEmpty());
    QVERIFY(
        s.ejecuta("Insert Into VacacionesMaestro (ClaveVacaciones, DescripcionVacaciones) Values (1, 'V')").isEmpty());

    auto* f = qobject_cast<TfrmVacaciones*>(s.m->AbreModulo(kMenuVacaciones));
    QVERIFY(f);
    f->TraeCalendario(1);
    QVERIFY(f->cbAplicarCambiosAEmpleados->isChecked());
    // The regeneration runs on the frame's worker after the save.
    f->btnGuardar->click();
    QVERIFY(f->Escribiendo() && !f->btnGuardar->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!f->Escribiendo() && !f->Actualizando(), 30000);
    QVERIFY(f->btnGuardar->isEnabled());
    QCOMPARE(s.toma(), QStringList{QStringLiteral("El registro ha sido Modificado")});

    const QString deHoy = QStringLiteral("Cast(Entrada as Date)=Current_Date and ClaveEmpleado=");
    QCOMPARE(s.cuenta("Asistencia", "ClaveEmpleado=1"), 61);
    QCOMPARE(s.cuenta("Asistencia", deHoy + "1"), 1);
    QCOMPARE(s.cuenta("Asistencia", "NumAsistencia=901"), 1);
    QCOMPARE(
        s.valor("Select NumDia From Asistencia Where ClaveEmpleado=1 and Cast(Entrada as Date)=Current_Date+1").toInt(),
        hoy.addDays(1).dayOfWeek());
    QCOMPARE(s.cuenta("Asistencia", "NumAsistencia in (902, 903)"), 2);
    QCOMPARE(s.cuenta("Asistencia", "ClaveEmpleado in (2, 3)"), 2);
    QCOMPARE(s.cuenta("Asistencia", "ClaveEmpleado=4"), 0);
    QCOMPARE(s.cuenta("Asistencia", "ClaveEmpleado=5"), 60);
    QCOMPARE(s.cuenta("Asistencia", deHoy + "5"), 1);
    QCOMPARE(s.valor("Select NumDia From Asistencia Where " + deHoy + "5").toInt(), hoy.dayOfWeek());

    // While a regeneration runs, the frame's save is refused and the running
    // one is left to finish.
    QStringList durante;
    const auto r = Regeneracion::Regenera(s.ctx().db(), 1, [&](int, int) {
      if (!durante.isEmpty()) return;
      f->btnGuardar->click();
      durante = s.toma();
      durante << Regeneracion::Regenera(s.ctx().db(), 1).error();
    });
    QVERIFY(r.ok());
    QCOMPARE(*r, 2);
    QCOMPARE(durante, QStringList(2, Regeneracion::kEnCurso));
    QVERIFY(!Regeneracion::EnCurso());
  }
};

QTEST_MAIN(TstCalendarios)
#include "tst_calendarios.moc"
