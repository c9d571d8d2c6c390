// The catalogue frames on a fresh company database: each member's save, change,
// clash, delete and audit rows on one table of cases; the rights checked inside
// the save and the delete; a refused write; the department's parent and the
// project's supervisors; a write held by another workstation.
#include "Sesion.h"
#include "attendance/catalogues/widgets/Departamentos.h"
#include "attendance/catalogues/widgets/FrameCatalogo.h"
#include "attendance/catalogues/widgets/Proyectos.h"
#include "attendance/db/LimiteEspera.h"
#include "testsupport/PausaEventos.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

using namespace tornix::db25;
using tornix::db25::test::Sesion;

// Drives the catalogue frames the way a user does and compares what they show with what they
// store. A test builds its own session, opens a frame by its menu name, sets the named controls
// and clicks. A save or delete started by a click ends later, through the event loop, so the tests
// wait until the frame is no longer writing before they read anything. Results are then checked
// from three sides: the messages the session collected, the rows in the tables, and the audit
// rows. Taking the messages also empties the list, so a comparison covers what was shown since the
// previous take.
class TstCatalogos : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs this before familia() and then calls familia() once for each row here. The texts
  // are compared whole, so their leading and trailing blanks count: choque is appended to "La
  // clave 1", and palabra goes in front of "Añadió: 1".
  void familia_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("descripcion");
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QString>("clave");
    QTest::addColumn<QString>("choque");
    QTest::addColumn<QString>("palabra");
    // The delete has its own audit prefix because the projects write "Proyecto. " when adding or
    // changing but "Proyectos. " when deleting. In the other rows both prefixes are the same.
    QTest::addColumn<QString>("palabraSuprime");
    QTest::addColumn<QString>("falta");
    QTest::newRow("puestos") << "mnuCatalogoDePuestos"
                             << "edDescripcionPuesto"
                             << "Puestos"
                             << "ClavePuesto"
                             << " ya esta asignada a otro puesto"
                             << "Puestos. "
                             << "Puestos. "
                             << "Falta la descripción del Puesto";
    QTest::newRow("departamentos") << "mnuCatalogoDeDepartamentos"
                                   << "edDescripcionDepartamento"
                                   << "Departamentos"
                                   << "ClaveDepartamento"
                                   << " ya esta asignada a otro departamento"
                                   << "Departamentos. "
                                   << "Departamentos. "
                                   << "Falta la descripción del Departamento";
    QTest::newRow("sucursales") << "mnuCatalogoDeSucursales"
                                << "edDescripcionSucursal"
                                << "Sucursales"
                                << "ClaveSucursal"
                                << " ya esta asignada a otra Sucursal"
                                << "Sucursales. "
                                << "Sucursales. "
                                << "Falta la descripción de la Sucursal";
    QTest::newRow("centros") << "mnuCatalogoCentrosDeCostos"
                             << "edDescripcionCentroDecosto"
                             << "CentrosDeCosto"
                             << "ClaveCentroDeCosto"
                             << " ya esta asignada a otro Centro de Costo"
                             << "Centro de Costo. "
                             << "Centro de Costo. "
                             << "Falta la descripción del Centro de Costo";
    QTest::newRow("supervisores") << "mnuCatalogoDeSupervisores"
                                  << "edNombre"
                                  << "Supervisores"
                                  << "ClaveSupervisor"
                                  << " ya esta asignada a otro Supervisor"
                                  << "Supervisores. "
                                  << "Supervisores. "
                                  << "Falta el Nombre";
    QTest::newRow("proyectos") << "mnuCatalogoDeProyectos"
                               << "edDescripcionProyecto"
                               << "Proyectos"
                               << "ClaveProyecto"
                               << " ya esta asignada a otro Proyecto"
                               << "Proyecto. "
                               << "Proyectos. "
                               << "Falta la descripción del Proyecto";
    QTest::newRow("tickets") << "mnuTipoTicket"
                             << "edDescripcionTipoTicket"
                             << "TipoTicket"
                             << "ClaveTipoTicket"
                             << " ya esta asignada a otro Tipo de Ticket"
                             << "Catálogo Tickets. "
                             << "Catálogo Tickets. "
                             << "Falta la descripción del Tipo de Ticket";
  }

  // Every member through its named controls: key 1 proposed on an empty table,
  // added, changed, refused on a clash, refused when removed meanwhile, deleted;
  // one audit row for each change that happened, none for a refusal.
  void familia() {
    QFETCH(QString, menu);
    QFETCH(QString, descripcion);
    QFETCH(QString, tabla);
    QFETCH(QString, clave);
    QFETCH(QString, choque);
    QFETCH(QString, palabra);
    QFETCH(QString, palabraSuprime);
    QFETCH(QString, falta);
    // Built inside the test, so each row of cases begins with an empty table. The keys expected
    // below, 1 and then 2, depend on that.
    Sesion s;
    QVERIFY(s.ok);
    auto* f = qobject_cast<FrameCatalogo*>(s.m->AbreModulo(menu));
    // qobject_cast gives null when the module is not a catalogue frame, and QVERIFY then leaves
    // the test before the pointer is used.
    QVERIFY(f);
    QLineEdit* desc = f->Edit(descripcion);
    QVERIFY(desc);

    f->btnNuevo->click();
    QCOMPARE(f->edClave->text(), QStringLiteral("1"));
    // Saved with the description still empty: the frame answers with the missing-field message and
    // stays in its new state, so the same record can be completed and added by the next click.
    f->btnGuardar->click();
    QTRY_VERIFY(!f->Escribiendo());
    QCOMPARE(s.toma(), QStringList{falta});
    desc->setText(QStringLiteral("Primero"));
    f->btnGuardar->click();
    // QTRY_VERIFY keeps the event loop running while it polls, which lets the outcome of the write
    // reach the frame. A plain QVERIFY could read the messages and labels before the save had
    // ended.
    QTRY_VERIFY(!f->Escribiendo());
    QCOMPARE(s.toma(), QStringList{QStringLiteral("El registro ha sido Añadido")});
    // lblClave carries the key of the record the frame stands on, while edClave is what is typed.
    // With the label at 1 and EsNuevo() false, the next save is a change and not a second insert.
    QCOMPARE(f->lblClave->text(), QStringLiteral("1"));
    QVERIFY(!f->EsNuevo());
    desc->setText(QStringLiteral("Primero cambiado"));
    f->btnGuardar->click();
    QTRY_VERIFY(!f->Escribiendo());
    QCOMPARE(s.toma(), QStringList{QStringLiteral("El registro ha sido Modificado")});
    // The column name comes from the frame's own definition, whose first column has to be the
    // description for this to hold. For the "puestos" row the rest reads From Puestos Where
    // ClavePuesto=1.
    QCOMPARE(
        s.valor(QStringLiteral("Select %1 From %2 Where %3=1").arg(f->catalogo().def().columnas.first(), tabla, clave))
            .toString(),
        QStringLiteral("Primero cambiado"));

    // Nuevo, then the existing key typed and loaded: saved as an insert, refused.
    f->btnNuevo->click();
    // Key 1 is stored by now, so the proposal moves on to 2.
    QCOMPARE(f->edClave->text(), QStringLiteral("2"));
    f->edClave->setText(QStringLiteral("1"));
    f->TraeClave(1);
    // Drops whatever the load may have shown, so that the comparison after the save sees the clash
    // message alone.
    s.toma();
    desc->setText(QStringLiteral("Otro"));
    f->btnGuardar->click();
    QTRY_VERIFY(!f->Escribiendo());
    QCOMPARE(s.toma(), QStringList{QStringLiteral("La clave 1") + choque});

    // The record removed by another user.
    f->btnNuevo->click();
    // This record takes the proposed key 2, the one the SQL below removes while the frame still
    // shows it.
    desc->setText(QStringLiteral("Segundo"));
    f->btnGuardar->click();
    QTRY_VERIFY(!f->Escribiendo());
    s.toma();
    QVERIFY(s.ejecuta(QStringLiteral("Delete From %1 Where %2=2").arg(tabla, clave)).isEmpty());
    f->btnGuardar->click();
    QTRY_VERIFY(!f->Escribiendo());
    // The change finds no row with key 2 and reports it with the catalogue's own text, without
    // inserting the record again.
    QCOMPARE(s.toma(), QStringList{f->catalogo().def().suprimido});
    f->btnSuprimir->click();
    QTRY_VERIFY(!f->Escribiendo());
    // The list holds no question: the delete looks for the record before it asks, so a record
    // already gone is reported straight away.
    QCOMPARE(s.toma(), QStringList{f->catalogo().def().suprimido});

    // Delete answered "No", then "Si".
    f->TraeClave(1);
    s.toma();
    // The session answers the frame's questions with this value. After "No" the table still has
    // its one row, key 1, since key 2 was removed above.
    s.respuesta = false;
    f->btnSuprimir->click();
    QTRY_VERIFY(!f->Escribiendo());
    QCOMPARE(s.cuenta(tabla), 1);
    s.respuesta = true;
    f->btnSuprimir->click();
    QTRY_VERIFY(!f->Escribiendo());
    // Both questions, the refused and the accepted one, are in the list too, so just its last
    // message is compared.
    QCOMPARE(s.toma().last(), QStringLiteral("El registro ha sido Suprimido"));
    QCOMPARE(s.cuenta(tabla), 0);
    QCOMPARE(f->lblClave->text(), QString());
    // Four rows in the order of the operations. The removal of key 2 by plain SQL leaves none, nor
    // do the missing description, the clash, the two attempts on the missing record and the delete
    // answered "No". For projects the list starts with "Proyecto. Añadió: 1" and ends with
    // "Proyectos. Suprimió: 1".
    QCOMPARE(s.bitacora(), (QStringList{palabra + "Añadió: 1", palabra + "Modificó: 1", palabra + "Añadió: 2",
                                        palabraSuprime + "Suprimió: 1"}));
  }

  // A write the database refuses shows its error, writes no audit row and keeps
  // the frame as it was; a description of blanks passes.
  void escrituraRechazada() {
    Sesion s;
    QVERIFY(s.ok);
    auto* f = qobject_cast<FrameCatalogo*>(s.m->AbreModulo(QStringLiteral("mnuCatalogoDeSucursales")));
    QVERIFY(f);
    f->btnNuevo->click();
    // The text is not empty, so it gets past the frame's own check for a missing description; its
    // 101 characters are what the database turns down.
    f->Edit(QStringLiteral("edDescripcionSucursal"))->setText(QString(101, QLatin1Char('x')));
    f->btnGuardar->click();
    QTRY_VERIFY(!f->Escribiendo());
    const QStringList m = s.toma();
    QCOMPARE(m.size(), 1);
    // Just the fixed beginning is compared; the detail after the blank line is left out of the
    // check.
    QVERIFY(m.first().startsWith(QStringLiteral("Error al actualizar los datos \n\n")));
    // Still new and without a key in the label, so the retry below is an insert again and ends in
    // "Añadido".
    QVERIFY(f->EsNuevo());
    QCOMPARE(f->lblClave->text(), QString());
    QVERIFY(s.bitacora().isEmpty());
    // Three blanks count as a description, unlike the empty text that familia() sees refused.
    f->Edit(QStringLiteral("edDescripcionSucursal"))->setText(QStringLiteral("   "));
    f->btnGuardar->click();
    QTRY_VERIFY(!f->Escribiendo());
    QCOMPARE(s.toma(), QStringList{QStringLiteral("El registro ha sido Añadido")});
  }

  // A user without the right is refused inside the save and the delete too, and
  // the host replaces the refused buttons' clicks.
  void derechosDentroDeLaOperacion() {
    Sesion s;
    QVERIFY(s.ok);
    QVERIFY(s.ejecuta("Insert Into Puestos (ClavePuesto,DescripcionPuesto) Values (1,'Uno')").isEmpty());
    s.ctx().gUserName = QStringLiteral("NORMAL");
    // The rights text is indexed by position, and the change at position 23 touches the job
    // catalogue alone. It is put in place before the module is opened.
    QString texto = AccesosNormal();
    texto[23] = QLatin1Char('8');  // Puestos: open only
    s.m->PoneAccesos(texto);
    auto* f = qobject_cast<FrameCatalogo*>(s.m->AbreModulo(QStringLiteral("mnuCatalogoDePuestos")));
    QVERIFY(f);
    f->TraeClave(1);
    f->Edit(QStringLiteral("edDescripcionPuesto"))->setText(QStringLiteral("Cambiado"));
    f->btnGuardar->click();
    QTRY_VERIFY(!f->Escribiendo());
    // Calling the slot directly goes past the click that the host has replaced, so this refusal
    // has to come from the save itself. The delete below is called the same way.
    f->btnGuardarClick();
    QTRY_VERIFY(!f->Escribiendo());
    f->btnSuprimirClick();
    QTRY_VERIFY(!f->Escribiendo());
    // Three copies of the same text: one from the click, one from the save's slot, one from the
    // delete's slot. No delete question appears among them, so the rights are checked before it is
    // asked.
    QCOMPARE(s.toma(), QStringList(3, kSinDerechos));
    QCOMPARE(s.valor("Select DescripcionPuesto From Puestos").toString(), QStringLiteral("Uno"));
    QCOMPARE(s.cuenta("Puestos"), 1);
  }

  // The window asks after the family's review, and the delete reviews again: a
  // record another user removed while the question was open is reported gone,
  // with no audit row. The family itself asks and shows nothing.
  void supresionTrasLaPregunta() {
    Sesion s;
    QVERIFY(s.ok);
    QVERIFY(s.ejecuta("Insert Into Puestos (ClavePuesto,DescripcionPuesto) Values (1,'Uno')").isEmpty());
    QVERIFY(s.ejecuta("Insert Into Puestos (ClavePuesto,DescripcionPuesto) Values (2,'Dos')").isEmpty());
    auto* f = qobject_cast<FrameCatalogo*>(s.m->AbreModulo(QStringLiteral("mnuCatalogoDePuestos")));
    QVERIFY(f);
    f->TraeClave(1);
    QStringList vistos;
    // Takes the place of the session's receiver, so the messages land in vistos. The row is
    // deleted while the question is being answered, which puts the removal exactly between the
    // frame's first look at the record and the delete; returning true answers "Si".
    avisos::EstableceReceptor([&](avisos::Tipo t, const QString& texto) {
      vistos << texto;
      if (t == avisos::Tipo::Pregunta) (void)s.ejecuta("Delete From Puestos Where ClavePuesto=1");
      return true;
    });
    f->btnSuprimir->click();
    QTRY_VERIFY(!f->Escribiendo());
    // That the question comes first shows that the record was still found before it. The second
    // text comes from the look taken after the answer.
    QCOMPARE(vistos, (QStringList{kPreguntaSuprimir, QStringLiteral("El Puesto ha sido suprimido por otro medio")}));
    QCOMPARE(f->lblClave->text(), QStringLiteral("1"));

    vistos.clear();
    tornix::EstadoCatalogo e;
    // The delete is called without the frame, on a state that carries just the key as its label
    // text. The outcome comes back as a value, and vistos staying empty shows that no message was
    // sent.
    e.etiqueta = QStringLiteral("2");
    const auto d = f->catalogo().base().Suprime(e);
    QCOMPARE(d.estado, tornix::CatalogoDB::Supresion::Suprimido);
    QVERIFY(vistos.isEmpty());
    // Zero because key 1 went inside the receiver and key 2 here. The audit has a row for key 2
    // alone, since the first delete did not happen.
    QCOMPARE(s.cuenta("Puestos"), 0);
    QCOMPARE(s.bitacora(), QStringList{QStringLiteral("Puestos. Suprimió: 2")});
  }

  // The meal-ticket types apply no rights (their menu item guards no button): a
  // Normal user adds, changes and deletes them.
  void ticketsSinDerechos() {
    Sesion s;
    QVERIFY(s.ok);
    s.ctx().gUserName = QStringLiteral("NORMAL");
    s.m->PoneAccesos(AccesosNormal());
    auto* f = qobject_cast<FrameCatalogo*>(s.m->AbreModulo(QStringLiteral("mnuTipoTicket")));
    QVERIFY(f);
    f->btnNuevo->click();
    f->Edit(QStringLiteral("edDescripcionTipoTicket"))->setText(QStringLiteral("Vale"));
    f->btnGuardar->click();
    QTRY_VERIFY(!f->Escribiendo());
    f->Edit(QStringLiteral("edDescripcionTipoTicket"))->setText(QStringLiteral("Vale de comida"));
    f->btnGuardar->click();
    QTRY_VERIFY(!f->Escribiendo());
    // Nothing was taken between the two saves, so the list holds both outcomes in order.
    QCOMPARE(s.toma(), (QStringList{"El registro ha sido Añadido", "El registro ha sido Modificado"}));
    QCOMPARE(s.valor("Select DescripcionTipoTicket From TipoTicket").toString(), QStringLiteral("Vale de comida"));
    f->btnSuprimir->click();
    QTRY_VERIFY(!f->Escribiendo());
    QCOMPARE(s.toma(), (QStringList{"¿Esta seguro de suprimir este registro?", "El registro ha sido Suprimido"}));
    QCOMPARE(s.cuenta("TipoTicket"), 0);
  }

  // Unknown keys and key 0 by member: the main window's lookups leave the label
  // "0"; supervisors clear it with their message; tickets clear everything
  // silently; projects stay cleared with their own message.
  void cargaPorClave() {
    Sesion s;
    QVERIFY(s.ok);
    auto* puestos = qobject_cast<FrameCatalogo*>(s.m->AbreModulo(QStringLiteral("mnuCatalogoDePuestos")));
    // Key 0 shows no message: the list taken after the next lookup holds the text for key 7 alone.
    puestos->TraeClave(0);
    QCOMPARE(puestos->lblClave->text(), QStringLiteral("0"));
    puestos->TraeClave(7);
    QCOMPARE(s.toma(), QStringList{QStringLiteral("La clave del Puesto 7 no ha sido registrada")});
    QCOMPARE(puestos->lblClave->text(), QStringLiteral("0"));
    puestos->Edit(QStringLiteral("edDescripcionPuesto"))->setText(QStringLiteral("x"));
    // With "0" in the label the frame counts as standing on a stored record, so the save tries to
    // change key 0, finds no row and answers that it was removed elsewhere.
    puestos->btnGuardar->click();
    QTRY_VERIFY(!puestos->Escribiendo());
    QCOMPARE(s.toma(), QStringList{QStringLiteral("El Puesto ha sido suprimido por otro medio")});

    auto* sup = qobject_cast<FrameCatalogo*>(s.m->AbreModulo(QStringLiteral("mnuCatalogoDeSupervisores")));
    // A key left in the label from before, so that the empty label below proves that the failed
    // lookup cleared it. The typed 9 stays in the edit.
    sup->lblClave->setText(QStringLiteral("3"));
    sup->edClave->setText(QStringLiteral("9"));
    sup->TraeClave(9);
    QCOMPARE(s.toma(), QStringList{QStringLiteral("La clave del Supervisor 9 no ha sido registrada")});
    QCOMPARE(sup->lblClave->text(), QString());
    QCOMPARE(sup->edClave->text(), QStringLiteral("9"));

    auto* tickets = qobject_cast<FrameCatalogo*>(s.m->AbreModulo(QStringLiteral("mnuTipoTicket")));
    // Text put in beforehand, so that the empty description after the unknown key shows a real
    // clearing.
    tickets->Edit(QStringLiteral("edDescripcionTipoTicket"))->setText(QStringLiteral("x"));
    tickets->TraeClave(4);
    QVERIFY(s.toma().isEmpty());
    QCOMPARE(tickets->edClave->text(), QStringLiteral("0"));
    QCOMPARE(tickets->Edit(QStringLiteral("edDescripcionTipoTicket"))->text(), QString());

    auto* proyectos = qobject_cast<FrameCatalogo*>(s.m->AbreModulo(QStringLiteral("mnuCatalogoDeProyectos")));
    proyectos->TraeClave(5);
    QCOMPARE(s.toma(), QStringList{QStringLiteral("El proyecto 5 no ha sido registrado")});
    QCOMPARE(proyectos->lblClave->text(), QString());
  }

  // A department's parent comes with it, and goes with a department without one.
  void departamentoPadre() {
    Sesion s;
    QVERIFY(s.ok);
    // ClavePadre 0 stands for a department without a parent; the next row hangs from this one with
    // ClavePadre 1.
    QVERIFY(s.ejecuta("Insert Into Departamentos (ClaveDepartamento,DescripcionDepartamento,ClavePadre) "
                      "Values (1,'Dirección',0)")
                .isEmpty());
    QVERIFY(s.ejecuta("Insert Into Departamentos (ClaveDepartamento,DescripcionDepartamento,ClavePadre) "
                      "Values (2,'Ventas',1)")
                .isEmpty());
    auto* f = qobject_cast<TfrmDepartamentos*>(s.m->AbreModulo(QStringLiteral("mnuCatalogoDeDepartamentos")));
    QVERIFY(f);
    f->TraeDepartamento(2);
    QCOMPARE(f->edClavePadre->text(), QStringLiteral("1"));
    QCOMPARE(f->lblDescripcionDepartamentoPadre->text(), QStringLiteral("Dirección"));
    // Loaded right after a department that has a parent: key and name of that parent must not stay
    // on the screen, or a later save could store them for this one.
    f->TraeDepartamento(1);
    QCOMPARE(f->edClavePadre->text(), QStringLiteral("0"));
    QCOMPARE(f->lblDescripcionDepartamentoPadre->text(), QString());
    f->TraeDepartamentoPadre(8);
    QCOMPARE(s.toma(), QStringList{QStringLiteral("La clave del Departamento 8 no ha sido registrada")});
    QCOMPARE(f->edClavePadre->text(), QStringLiteral("0"));
  }

  // The project's supervisors: looked up into their rows, a row without a name
  // dropped at the save, a repeated supervisor stored twice, a deleted
  // supervisor shown without a name; the delete takes the pairs along.
  void supervisoresDelProyecto() {
    Sesion s;
    QVERIFY(s.ok);
    for (const char* sql : {"Insert Into Supervisores (ClaveSupervisor,Nombre) Values (1,'Ana')",
                            "Insert Into Supervisores (ClaveSupervisor,Nombre) Values (2,'Luis')"})
      QVERIFY(s.ejecuta(QString::fromLatin1(sql)).isEmpty());
    auto* f = qobject_cast<TfrmProyectos*>(s.m->AbreModulo(QStringLiteral("mnuCatalogoDeProyectos")));
    QVERIFY(f);
    f->btnNuevo->click();
    f->Edit(QStringLiteral("edDescripcionProyecto"))->setText(QStringLiteral("Obra"));
    // The arguments are the supervisor's key and the grid row to fill. An unknown key returns
    // false and shows its message, as row 4 does below. In the grid, column 1 holds the key and
    // column 2 the name.
    QVERIFY(f->TraeSupervisor(2, 1));
    QVERIFY(f->TraeSupervisor(1, 2));
    QVERIFY(f->TraeSupervisor(2, 3));
    QVERIFY(!f->TraeSupervisor(9, 4));
    QCOMPARE(s.toma(), QStringList{QStringLiteral("La clave 9 no ha sido registrada")});
    f->pgSupervisores->item(5, 1)->setText(QStringLiteral("1"));  // a key without its name
    f->btnGuardar->click();
    QTRY_VERIFY(!f->Escribiendo());
    QCOMPARE(s.toma(), QStringList{QStringLiteral("El registro ha sido Añadido")});
    // Rows 1, 2 and 3 are stored with keys 2, 1 and 2. Row 4 failed its lookup and row 5 has a key
    // but no name, so neither is written.
    QCOMPARE(s.cuenta("SupervisorProyecto"), 3);
    QCOMPARE(s.cuenta("SupervisorProyecto", "ClaveSupervisor=2"), 2);

    QVERIFY(s.ejecuta("Delete From Supervisores Where ClaveSupervisor=1").isEmpty());
    f->TraeProyecto(1);
    // The pairs typed as 2, 1, 2 come back as 1, 2, 2. Supervisor 1 no longer exists, so its row
    // keeps the key and has an empty name.
    QCOMPARE(f->pgSupervisores->item(1, 1)->text(), QStringLiteral("1"));
    QCOMPARE(f->pgSupervisores->item(1, 2)->text(), QString());
    QCOMPARE(f->pgSupervisores->item(3, 1)->text(), QStringLiteral("2"));
    // Removing a row moves the later ones up: the 2 of row 3 passes to row 2, and row 3 is left
    // empty.
    f->SuprimeRenglon(2);
    QCOMPARE(f->pgSupervisores->item(2, 1)->text(), QStringLiteral("2"));
    QCOMPARE(f->pgSupervisores->item(3, 1)->text(), QString());
    f->btnGuardar->click();
    QTRY_VERIFY(!f->Escribiendo());
    QCOMPARE(s.cuenta("SupervisorProyecto"), 1);  // the nameless pair went with the save
    QVERIFY(s.ejecuta("Delete From SupervisorProyecto").isEmpty());
    f->TraeProyecto(1);
    QCOMPARE(s.toma().last(), QStringLiteral("El proyecto 1 no tiene Supervisores"));
    // Gives the project a pair again, so that the delete below has one to take along.
    QVERIFY(f->TraeSupervisor(2, 1));
    f->btnGuardar->click();
    QTRY_VERIFY(!f->Escribiendo());
    f->btnSuprimir->click();
    QTRY_VERIFY(!f->Escribiendo());
    QCOMPARE(s.cuenta("Proyectos"), 0);
    QCOMPARE(s.cuenta("SupervisorProyecto"), 0);
  }

  // Rows another workstation holds: the save or the delete runs on the frame's
  // worker with the window's events going on, gives up at the bound on lock
  // waits with its message, and leaves every stored row as it was (the
  // project's own row too when only its supervisors are held); once they are
  // free the same click goes through.
  void otraEstacion_data() {
    // retencion is the statement the second connection runs and leaves uncommitted, and hecho the
    // message expected once its row is free. The updates set a column to its own value: that is
    // enough to hold the row, and it changes nothing the later comparison reads.
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("retencion");
    QTest::addColumn<bool>("suprime");
    QTest::addColumn<QString>("hecho");
    const QString puesto = "Update Puestos Set DescripcionPuesto=DescripcionPuesto Where ClavePuesto=1";
    QTest::newRow("guardar") << "mnuCatalogoDePuestos" << puesto << false << "El registro ha sido Modificado";
    QTest::newRow("suprimir") << "mnuCatalogoDePuestos" << puesto << true << "El registro ha sido Suprimido";
    QTest::newRow("supervisores") << "mnuCatalogoDeProyectos"
                                  << "Update SupervisorProyecto Set ClaveSupervisor=ClaveSupervisor"
                                  << false << "El registro ha sido Modificado";
  }
  void otraEstacion() {
    QFETCH(QString, menu);
    QFETCH(QString, retencion);
    QFETCH(bool, suprime);
    QFETCH(QString, hecho);
    Sesion s;
    QVERIFY(s.ok);
    for (const char* sql : {"Insert Into Puestos (ClavePuesto,DescripcionPuesto) Values (1,'Uno')",
                            "Insert Into Proyectos (ClaveProyecto,DescripcionProyecto) Values (1,'Uno')",
                            "Insert Into Supervisores (ClaveSupervisor,Nombre) Values (1,'Ana')",
                            "Insert Into SupervisorProyecto (ClaveProyecto,ClaveSupervisor) Values (1,1)"})
      QVERIFY(s.ejecuta(QString::fromLatin1(sql)).isEmpty());
    // Puts the three stored values in one text, "Uno/Uno/1" at the start: the job, the project and
    // the number of pairs. RDB$DATABASE is Firebird's one-row table. Once the job is deleted its
    // part is null, which makes the whole concatenation null and the text empty, so it still
    // differs from the start.
    const auto guardado = [&s] {
      return s.valor("Select (Select DescripcionPuesto From Puestos)||'/'||(Select DescripcionProyecto From "
                     "Proyectos)||'/'||(Select Count(*) From SupervisorProyecto) From RDB$DATABASE")
          .toString();
    };
    auto* f = qobject_cast<FrameCatalogo*>(s.m->AbreModulo(menu));
    QVERIFY(f);
    f->TraeClave(1);
    // The same test serves two frames, so the edit is chosen by which of the names the frame has.
    f->Edit(f->findChild<QLineEdit*>(QStringLiteral("edDescripcionPuesto")) ? QStringLiteral("edDescripcionPuesto")
                                                                            : QStringLiteral("edDescripcionProyecto"))
        ->setText(QStringLiteral("Cambiado"));
    s.toma();
    auto b = tornix::test::conecta(s.base.parametros());
    QVERIFY(b);
    tornix::db::FijaLimiteEsperaMs(1000);
    // A failed QVERIFY returns from the test at once; the guard puts the limit back to 0 even
    // then, so the one-second bound does not reach later tests.
    const auto restablece = qScopeGuard([] { tornix::db::FijaLimiteEsperaMs(0); });
    // The transaction must be open before the update runs: outside one, the statement would be
    // committed at once and would hold nothing.
    QVERIFY(b->db().transaction());
    QSqlQuery retiene(b->db());
    QVERIFY(retiene.exec(retencion));

    const auto clic = [&] {
      // The spy exists before the click, so the end of the write cannot be missed.
      QSignalSpy fin(f, &tornix::TfraCatalogo::Escrito);
      tornix::test::PausaEventos pausa;
      (suprime ? f->btnSuprimir : f->btnGuardar)->click();
      // Checked before the event loop runs again: the write is under way, and both buttons are
      // disabled, so a second click cannot start another.
      QVERIFY(f->Escribiendo() && !f->btnGuardar->isEnabled() && !f->btnSuprimir->isEnabled());
      QVERIFY(fin.wait(30000));
      // The pauses of the event loop are measured during the write. Waiting for the lock on the
      // window's own thread would show here as a long one; on failure the measured value is
      // printed.
      QVERIFY2(pausa.mayor() < tornix::test::kPausaTolerada, qPrintable(QString::number(pausa.mayor())));
      QVERIFY(f->btnGuardar->isEnabled() && f->btnSuprimir->isEnabled());
    };
    clic();
    QStringList esperado{tornix::db::TextoGuardadoImpedido(tornix::Conflicto::Cancelada)};
    if (suprime) esperado.prepend(kPreguntaSuprimir);
    QCOMPARE(s.toma(), esperado);
    // For the project this also shows that its description, whose row nobody held, was taken back
    // together with the refused pairs.
    QCOMPARE(guardado(), QStringLiteral("Uno/Uno/1"));
    QVERIFY(s.bitacora().isEmpty());
    QCOMPARE(f->lblClave->text(), QStringLiteral("1"));

    // Ends the statement before its transaction is rolled back; the rollback is what frees the
    // row.
    retiene.finish();
    QVERIFY(b->db().rollback());
    // The frame is not loaded again: the typed "Cambiado" and the key in the label outlived the
    // failed attempt, so the click alone repeats it.
    clic();
    esperado = QStringList{hecho};
    if (suprime) esperado.prepend(kPreguntaSuprimir);
    QCOMPARE(s.toma(), esperado);
    // One row for the two attempts, the one that went through.
    QCOMPARE(s.bitacora().size(), 1);
    QVERIFY(guardado() != QStringLiteral("Uno/Uno/1"));
  }
};

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TstCatalogos)
#include "tst_catalogos.moc"
