// The lookup dialogs on a fresh company database: every mode written back into
// an asking screen, the search with its scope and its matching, the tool bar on
// an empty result, the order clause and the incidence columns.
#include "Sesion.h"
#include "attendance/context/ModeloConsulta.h"
#include "attendance/catalogues/widgets/Seleccionar.h"
#include "attendance/catalogues/widgets/SeleccionarColumnas.h"
#include "shared/widgets/GridKit.h"
#include "testsupport/PausaEventos.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

using namespace tornix::db25;
using tornix::db25::test::Sesion;

namespace {

// An asking screen: every control a mode writes and every method a mode calls.
class Pantalla : public QWidget {
  Q_OBJECT
 public:
  // Holds the calls in the order they came. textos() appends them unsorted after the sorted
  // control texts, so an expected list can check the order of two calls.
  QStringList llamadas;
  // Builds the controls of every mode of the definition, not just the one under test. A mode that
  // writes to another mode's control therefore shows up as an extra entry in textos().
  explicit Pantalla(const DefSeleccion& d) {
    for (const ModoSeleccion& m : d.modos)
      for (const AccionModo& a : m.acciones) {
        // A call needs no control, and a name shared by several modes gets one widget, whose class
        // comes from the first action that names it.
        if (a.tipo == AccionModo::Llama || findChild<QWidget*>(a.control)) continue;
        QWidget* w = nullptr;
        switch (a.tipo) {
          case AccionModo::Numero: w = new QLineEdit(this); break;
          case AccionModo::Fecha: w = new QDateEdit(this); break;
          case AccionModo::SiNo: {
            auto* c = new QComboBox(this);
            c->addItems({QStringLiteral("Si"), QStringLiteral("No")});
            w = c;
            break;
          }
          // The name prefix decides here: edNombre becomes a line edit, lblDescripcionPuesto a
          // label. The cast gives both branches of the conditional the common type QWidget*.
          case AccionModo::Texto:
            w = a.control.startsWith(QLatin1String("ed")) ? static_cast<QWidget*>(new QLineEdit(this))
                                                          : new QLabel(this);
            break;
          default: w = new QLabel(this);
        }
        w->setObjectName(a.control);
      }
    // The current row, 3, is the second argument expected in "TraeSupervisor(7,3)". The column is
    // 1, so a mix-up of row and column would change the logged text.
    auto* g = new QTableWidget(5, 3, this);
    g->setObjectName(QStringLiteral("pgSupervisores"));
    g->setCurrentCell(3, 1);
  }
  // Every named control's text, "name=text", sorted.
  QStringList textos() const {
    // Empty texts are left out, so an untouched line edit or label adds nothing. A combo box or
    // date edit has a value from construction and is listed even when no mode wrote to it. The
    // grid is none of the four classes and is skipped.
    QStringList v;
    for (QWidget* w : findChildren<QWidget*>()) {
      QString t;
      if (auto* e = qobject_cast<QLineEdit*>(w)) {
        t = e->text();
      } else if (auto* l = qobject_cast<QLabel*>(w)) {
        t = l->text();
      } else if (auto* d = qobject_cast<QDateEdit*>(w)) {
        t = d->date().toString(Qt::ISODate);
      } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        t = c->currentText();
      } else {
        continue;
      }
      // A QDateEdit holds an inner line edit whose name begins with qt_. Without this test its
      // text would be listed as a second entry beside the date.
      if (!t.isEmpty() && !w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
        v << w->objectName() + QLatin1Char('=') + t;
    }
    // Sorting frees the expected lists from the order in which the controls were made. It goes by
    // character code: "edNombre=Ana Ruiz" comes before "edNombreCorto=ANA" because '=' is lower
    // than 'C'.
    v.sort();
    return v + llamadas;
  }
 public slots:
  // These slots do nothing but log. Being slots, they are in the meta-object, where a method can
  // be looked up by name and argument types. Each overload logs its own argument list, so the text
  // tells which one was called.
  void TraeDepartamentoPadre(int k) { llamadas << QStringLiteral("TraeDepartamentoPadre(%1)").arg(k); }
  void TraeSupervisor(int k) { llamadas << QStringLiteral("TraeSupervisor(%1)").arg(k); }
  void TraeSupervisor(int k, int r) { llamadas << QStringLiteral("TraeSupervisor(%1,%2)").arg(k).arg(r); }
  void TraeProyecto(int k) { llamadas << QStringLiteral("TraeProyecto(%1)").arg(k); }
  void TraeCalendario(int k) { llamadas << QStringLiteral("TraeCalendario(%1)").arg(k); }
  void TraeCalendarioDeVacaciones(int k) { llamadas << QStringLiteral("TraeCalendarioDeVacaciones(%1)").arg(k); }
  void TraeCalendarioDeAsistencia(int k) { llamadas << QStringLiteral("TraeCalendarioDeAsistencia(%1)").arg(k); }
  void TraeIncidencia(int k) { llamadas << QStringLiteral("TraeIncidencia(%1)").arg(k); }
  void TraeEmpleado(int k) { llamadas << QStringLiteral("TraeEmpleado(%1)").arg(k); }
  // The quotes make an empty text visible in the log, as in "TraeEmpleado(13,'',0)".
  void TraeEmpleado(int k, const QString& t, int tipo) {
    llamadas << QStringLiteral("TraeEmpleado(%1,'%2',%3)").arg(k).arg(t).arg(tipo);
  }
  void ActTipoHorario() { llamadas << QStringLiteral("ActTipoHorario()"); }
};

// Puts one row in each catalogue, so a dialog lists exactly one row and the double click lands on
// it. The numeric keys run from 3 to 13 without repeating, so a key taken from the wrong table is
// noticed. A failed insert is recorded and leaves this helper, but the calling test goes on, since
// QVERIFY2 returns just from the function it is in.
void siembra(Sesion& s) {
  for (const char* sql : {
           "Insert Into Puestos (ClavePuesto,DescripcionPuesto,DescripcionPuestoCorta,SalarioDiario) "
           "Values (3,'Chofer','CHO',250)",
           "Insert Into Departamentos (ClaveDepartamento,DescripcionDepartamento,DescripcionDepartamentoCorta,"
           "CuentaContable,ClavePadre) Values (4,'Ventas','VTA','1-2',2)",
           "Insert Into Sucursales (ClaveSucursal,DescripcionSucursal,DescripcionSucursalCorta) Values (5,'Norte','N')",
           "Insert Into CentrosDeCosto (ClaveCentroDeCosto,DescripcionCentroDeCosto,DescripcionCorta,CuentaContable) "
           "Values (6,'Planta','PL','7-7')",
           "Insert Into Supervisores (ClaveSupervisor,Nombre,NombreCorto) Values (7,'Ana Ruiz','ANA')",
           "Insert Into Proyectos (ClaveProyecto,DescripcionProyecto,DescripcionProyectoCorta) Values (8,'Obra','OB')",
           "Insert Into TipoTicket (ClaveTipoTicket,DescripcionTipoTicket) Values (9,'Comida')",
           "Insert Into Festivos (Fecha,DescripcionFestivo,Oficial) Values ('2025-05-01','Día del Trabajo','S')",
           "Insert Into VacacionesMaestro (ClaveVacaciones,DescripcionVacaciones) Values (10,'Verano')",
           "Insert Into CatalogoIncidencias (ClaveIncidencia,DescripcionIncidencia,DescripcionCorta) "
           "Values (11,'Permiso','PER')",
           "Insert Into CalendarioMaestro (ClaveCalendario,DescripcionCalendario) Values (12,'Oficina')",
           "Insert Into Empleados (ClaveEmpleado,Nombre,ApellidoPaterno,ClaveDepartamento,ClaveProyecto) "
           "Values (13,'Rosa','Paz',4,8)",
       })
    QVERIFY2(s.ejecuta(QString::fromUtf8(sql)).isEmpty(), sql);
}

}  // namespace

// Tests that need data open a Sesion of their own, so no rows pass from one to another. The
// dialogs search in the background: Filas() and the model mean something only once Buscando() is
// false, which is why each search is followed by a wait.
class TstSeleccion : public QObject {
  Q_OBJECT

 private slots:
  void modos_data() {
    QTest::addColumn<QString>("clase");
    QTest::addColumn<QString>("modo");
    QTest::addColumn<QStringList>("esperado");
    // mid(15) cuts the 15 letters of "TfrmSeleccionar", so the first row is reported as "Puestos
    // ModificarPuesto". The lists passed here must already be in the order of textos(): sorted
    // controls first, then calls.
    const auto fila = [](const char* c, const char* m, QStringList e) {
      QTest::newRow(QStringLiteral("%1 %2").arg(QString::fromLatin1(c).mid(15), QString::fromLatin1(m)).toLatin1())
          << QString::fromLatin1(c) << QString::fromLatin1(m) << e;
    };
    fila("TfrmSeleccionarPuestos", "ModificarPuesto",
         {"edClavePuesto=3", "edDescripcionCorta=CHO", "edDescripcionPuesto=Chofer", "edSalarioDiario=250",
          "lblClavePuesto=3"});
    fila("TfrmSeleccionarPuestos", "NOI5", {"edClavePuesto=3", "lblClavePuesto=3", "lblDescripcionPuesto=Chofer"});
    // The 2 in edClavePadre and in the call is the ClavePadre of the seeded row 4. The call comes
    // last although the mode may name it elsewhere, because textos() puts calls after controls.
    fila("TfrmSeleccionarDepartamentos", "ModificarDepartamento",
         {"edClaveDepartamento=4", "edClavePadre=2", "edCuentaContable=1-2", "edDescripcionCorta=VTA",
          "edDescripcionDepartamento=Ventas", "lblClaveDepartamento=4", "TraeDepartamentoPadre(2)"});
    fila("TfrmSeleccionarDepartamentos", "ModificarDepartamentoPadre",
         {"edClavePadre=4", "lblDescripcionDepartamentoPadre=Ventas"});
    fila("TfrmSeleccionarDepartamentos", "Usuarios",
         {"edClaveDepartamento=4", "lblClaveDepartamento=4", "lblDescripcionDepartamento=Ventas"});
    fila("TfrmSeleccionarSucursales", "ModificarSucursales",
         {"edClaveSucursal=5", "edDescripcionCorta=N", "edDescripcionSucursal=Norte", "lblClaveSucursal=5"});
    fila("TfrmSeleccionarSucursales", "Estadisticas",
         {"edClaveSucursal=5", "lblClaveSucursal=5", "lblDescripcionSucursal=Norte"});
    fila("TfrmSeleccionarCentrosDeCosto", "ModificarCentrosDeCosto",
         {"edClaveCentroDeCosto=6", "edCuentaContable=7-7", "edDescripcionCentroDecosto=Planta",
          "edDescripcionCorta=PL", "lblClaveCentroDeCosto=6"});
    fila("TfrmSeleccionarCentrosDeCosto", "ModificarEmpleados",
         {"edClaveCentroDeCosto=6", "lblClaveCentroDeCosto=6", "lblDescripcionCentroDeCosto=Planta"});
    fila("TfrmSeleccionarSupervisores", "Supervisores",
         {"edClaveSupervisor=7", "edNombre=Ana Ruiz", "edNombreCorto=ANA", "lblClaveSupervisor=7"});
    fila("TfrmSeleccionarSupervisores", "Empleados", {"TraeSupervisor(7)"});
    fila("TfrmSeleccionarSupervisores", "Proyectos", {"TraeSupervisor(7,3)"});
    fila("TfrmSeleccionarProyectos", "ModificarProyectos", {"TraeProyecto(8)"});
    fila("TfrmSeleccionarProyectos", "Usuarios",
         {"edClaveProyecto=8", "lblClaveProyecto=8", "lblDescripcionProyecto=Obra"});
    fila("TfrmSeleccionarTipoTicket", "TipoTicket",
         {"edClaveTipoTicket=9", "edDescripcionTipoTicket=Comida", "lblClaveTipoTicket=9"});
    // The stored 'S' must select "Si", and the one date appears twice: as a date value in dtFecha
    // and spelled out in Spanish in lblFecha.
    fila("TfrmSeleccionarFestivos", "ModificarFestivos",
         {"cbOficial=Si", "dtFecha=2025-05-01", "edDescripcionFestivo=Día del Trabajo",
          "lblFecha=jueves, 1 de mayo de 2025"});
    fila("TfrmSeleccionarVacaciones", "ModificarVacaciones", {"TraeCalendario(10)"});
    fila("TfrmSeleccionarVacaciones", "Empleados", {"TraeCalendarioDeVacaciones(10)"});
    fila("TfrmSeleccionarIncidencias", "TarjetaDeAsistencia", {"TraeIncidencia(11)"});
    fila("TfrmSeleccionarCalendarioDeAsistencia", "ModificarEmpleados", {"TraeCalendarioDeAsistencia(12)"});
    fila("TfrmSeleccionarCalendarioDeAsistencia", "NomiPAQ",
         {"edClaveCalendario=12", "lblClaveCalendario=12", "lblDescripcionCalendario=Oficina"});
    // Calls are not sorted, so this also checks that the employee is brought in before
    // ActTipoHorario() runs.
    fila("TfrmSeleccionarEmpleados", "ModificarEmpleados", {"TraeEmpleado(13,'',0)", "ActTipoHorario()"});
    fila("TfrmSeleccionarEmpleados", "ChecadaManual", {"TraeEmpleado(13)"});
    fila("TfrmSeleccionarEmpleados", "Desconocido", {});
  }

  // The focused row written into the asking screen by the mode; an unknown
  // mode closes without touching it.
  void modos() {
    QFETCH(QString, clase);
    QFETCH(QString, modo);
    QFETCH(QStringList, esperado);
    Sesion s;
    QVERIFY(s.ok);
    siembra(s);
    TfrmSeleccionar d(*s.m, DefSeleccionar(clase));
    // The dialog starts its first search by itself when it is built. The wait keeps the event loop
    // running so that the result can arrive.
    QTRY_VERIFY_WITH_TIMEOUT(!d.Buscando(), 30000);
    QCOMPARE(d.Filas(), 1);
    // The screen is built from the dialog's own definition, so each control its modes name exists
    // before the double click.
    Pantalla p(d.def());
    d.Opcion = modo;
    d.ptr_Form = &p;
    d.cxViewDblClick();
    QCOMPARE(p.textos(), esperado);
    // The unknown mode is held to this as well: it writes nothing, yet the dialog still ends as
    // accepted.
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QVERIFY(s.toma().isEmpty());
  }

  // The employee list keeps to the user's department and project, finds an
  // employee without surnames, and matches the text anywhere after upper-casing.
  void empleadosConAlcance() {
    Sesion s;
    QVERIFY(s.ok);
    for (const char* sql : {"Insert Into Empleados (ClaveEmpleado,Nombre,ApellidoPaterno,ApellidoMaterno,"
                            "ClaveDepartamento,ClaveProyecto) Values (1,'Ana','Gil','Mora',4,0)",
                            "Insert Into Empleados (ClaveEmpleado,Nombre,ClaveDepartamento,ClaveProyecto) "
                            "Values (2,'Beto',4,7)",
                            "Insert Into Empleados (ClaveEmpleado,Nombre,ApellidoPaterno,ClaveDepartamento,"
                            "ClaveProyecto) Values (3,'Ciro','Luna',5,7)"})
      QVERIFY(s.ejecuta(QString::fromLatin1(sql)).isEmpty());
    // Opens a new dialog under the given scope and returns the keys it lists. The scope goes into
    // the context before the dialog is built, because building it already starts a search.
    // Failures come back as negative numbers, which can't equal a real key, so the comparison in
    // the caller fails.
    const auto claves = [&s](int departamento, int proyecto, const QString& texto) {
      s.ctx().gClaveDepartamento = departamento;
      s.ctx().gClaveProyecto = proyecto;
      TfrmSeleccionarEmpleados d(*s.m);
      d.edBusqueda->setText(texto);
      d.bbBuscarClick();
      // qWaitFor is used instead of the QTRY macros because those leave with a bare return, while
      // this lambda has to return a list.
      if (!QTest::qWaitFor([&d] { return !d.Buscando(); }, 30000)) return QList<int>{-1};
      QList<int> v;
      for (int r = 0; r < d.Filas(); ++r) v << d.modelo->record(r).value(0).toInt();
      // The list shown holds no transaction of the connection open.
      const int abiertas = s.valor(
                                "Select Count(*) From MON$TRANSACTIONS Where MON$ATTACHMENT_ID = CURRENT_CONNECTION "
                                "And MON$TRANSACTION_ID <> CURRENT_TRANSACTION")
                               .toInt();
      // The query leaves out its own transaction, so any count above zero belongs to something
      // else on the connection. With two left open the list would end in -2, which shows the
      // number in the failure message.
      if (abiertas != 0) v << -abiertas;
      return v;
    };
    // A scope of 0 sets no limit. Department 4 leaves employees 1 and 2, project 7 leaves 2 and 3,
    // and both together leave just 2, so the two conditions are joined by "and".
    QCOMPARE(claves(0, 0, QString()), (QList<int>{1, 2, 3}));
    QCOMPARE(claves(4, 0, QString()), (QList<int>{1, 2}));
    QCOMPARE(claves(0, 7, QString()), (QList<int>{2, 3}));
    QCOMPARE(claves(4, 7, QString()), (QList<int>{2}));
    // "gil m" runs across the end of one surname and the start of the next, so it is found only if
    // the search looks at the joined name.
    QCOMPARE(claves(0, 0, QStringLiteral("gil m")), (QList<int>{1}));
    // Employee 2 has null surnames. In SQL, joining a null into a text makes the whole text null,
    // so this row is found only if the statement deals with nulls.
    QCOMPARE(claves(0, 0, QStringLiteral("beto")), (QList<int>{2}));
  }

  // An empty result disables the tool bar but not the search; a null description
  // is never listed; no focused row does nothing.
  void resultadoVacio() {
    Sesion s;
    QVERIFY(s.ok);
    // Of these three rows just Chofer is expected: row 2 has no description, and row 0 stays out
    // of the list too.
    QVERIFY(s.ejecuta("Insert Into Puestos (ClavePuesto,DescripcionPuesto) Values (0,'Ninguno')").isEmpty());
    QVERIFY(s.ejecuta("Insert Into Puestos (ClavePuesto) Values (2)").isEmpty());
    QVERIFY(s.ejecuta("Insert Into Puestos (ClavePuesto,DescripcionPuesto) Values (3,'Chofer')").isEmpty());
    TfrmSeleccionarPuestos d(*s.m);
    QTRY_VERIFY_WITH_TIMEOUT(!d.Buscando(), 30000);
    QCOMPARE(d.Filas(), 1);
    // Checked while there is a row, so that the disabled bar further down is known to come from
    // the empty result.
    QVERIFY(d.lista->spnlBarraIzquierda->isEnabled());
    d.edBusqueda->setText(QStringLiteral("zzz"));
    d.bbBuscarClick();
    QTRY_VERIFY_WITH_TIMEOUT(!d.Buscando(), 30000);
    QCOMPARE(d.Filas(), 0);
    QVERIFY(!d.lista->spnlBarraIzquierda->isEnabled());
    // The search has to stay usable, or the user could not get from an empty result back to a
    // filled one.
    QVERIFY(d.lista->bbBuscar->isEnabled() && d.edBusqueda->isEnabled());
    Pantalla p(d.def());
    d.Opcion = QStringLiteral("ModificarPuesto");
    d.ptr_Form = &p;
    d.cxViewDblClick();
    // A dialog's result is 0 until it is accepted, so the double click without a row did not
    // accept it.
    QCOMPARE(d.result(), 0);
    QVERIFY(p.textos().isEmpty());
  }

  // A long list is read with the window's thread free, and every row comes; a
  // search asked while another is on its way shows only its own rows.
  void listaLargaAparte() {
    Sesion s;
    QVERIFY(s.ok);
    constexpr int n = 40000;
    QVERIFY(s.ejecuta(QStringLiteral("Execute Block As Declare I Integer = 1; Begin While (I <= %1) Do Begin "
                                     "Insert Into Empleados (ClaveEmpleado, Nombre, ApellidoPaterno) Values (:I, "
                                     "'Nombre ' || :I, 'Apellido'); I = I + 1; End End")
                          .arg(n))
                  .isEmpty());
    // Made before the dialog, so that the building of the dialog falls within the measured time.
    tornix::test::PausaEventos pausa;
    TfrmSeleccionarEmpleados d(*s.m);
    // No event has been handled since the constructor, so this shows that it returned with the
    // reading still under way.
    QVERIFY(d.Buscando());
    QTRY_VERIFY_WITH_TIMEOUT(!d.Buscando(), 60000);
    // Read before the loop over the rows, which holds the thread itself and would otherwise count
    // as a pause.
    const qint64 mayor = pausa.mayor();
    QVERIFY2(mayor < tornix::test::kPausaTolerada, qPrintable(QString::number(mayor)));
    QCOMPARE(d.Filas(), n);
    // The names check that row r holds employee r + 1, and the set checks that no key comes twice:
    // a repeated key would leave it smaller than n.
    QSet<int> claves;
    for (int r = 0; r < d.Filas(); ++r) {
      const QSqlRecord fila = d.modelo->record(r);
      QCOMPARE(fila.value(QStringLiteral("Nombre")).toString(), QStringLiteral("Nombre %1").arg(r + 1));
      claves << fila.value(QStringLiteral("ClaveEmpleado")).toInt();
    }
    QCOMPARE(claves.size(), n);

    // Created after the first load has ended, so the signal of that load is not counted.
    QSignalSpy mostradas(&d, &TfrmSeleccionar::Buscado);
    d.edBusqueda->setText(QStringLiteral("nombre"));
    d.bbBuscarClick();
    // The second search is asked before control returns to the event loop, so the result of the
    // first cannot have been shown yet. One Buscado signal in all means that the first result was
    // dropped.
    d.edBusqueda->setText(QStringLiteral("nombre 12"));
    d.bbBuscarClick();
    QTRY_VERIFY_WITH_TIMEOUT(!d.Buscando(), 60000);
    QCOMPARE(mostradas.size(), 1);
    // The ranges add up as 1 + 10 + 100 + 1000. The 12 must follow "nombre " directly, so 312 does
    // not match, and the next range would start at 120000, beyond n. Rows left from the first
    // search would give a larger number.
    QCOMPARE(d.Filas(), 1111);  // 12, 120-129, 1200-1299, 12000-12999
  }

  // The statement: scope as bound parameters, the order clause only for a
  // non-blank order; the payroll columns of the incidence types for type 0 only.
  void consultas() {
    const DefSeleccion& e = DefSeleccionar(QStringLiteral("TfrmSeleccionarEmpleados"));
    // Department 4 with project 0: the department condition must be followed directly by the order
    // clause, so a project of 0 adds no condition after it.
    const QString sql = ConsultaSeleccion(e, QStringLiteral("3 Desc, 1"), 4, 0);
    QVERIFY(sql.endsWith(QStringLiteral("and E.ClaveDepartamento=:ClaveDepartamentoUsuario Order By 3 Desc, 1")));
    QVERIFY(!ConsultaSeleccion(e, QStringLiteral("  "), 0, 0).contains(QStringLiteral("Order By")));
    // Only the letters a to z change case here; ñ and ú stay as typed. The percent signs on both
    // sides are what makes the text match anywhere.
    QCOMPARE(ValorBusqueda(QStringLiteral("ñandú ab")), QStringLiteral("%ñANDú AB%"));
    QVERIFY(ConsultaIncidencias(0).contains(QStringLiteral("as \"7o. Día\"")));
    QVERIFY(!ConsultaIncidencias(3).contains(QStringLiteral("PTU")));
  }

  // The incidence list runs with and without the payroll columns.
  void incidencias() {
    Sesion s;
    QVERIFY(s.ok);
    QVERIFY(s.ejecuta("Insert Into CatalogoIncidencias (ClaveIncidencia,DescripcionIncidencia,DescripcionCorta,"
                      "EsFalta) Values (1,'Falta','F',1)")
                .isEmpty());
    // The payroll type is set before the dialog is built, because the first search starts in the
    // constructor and its columns depend on the type.
    s.ctx().gTipoNomina = 0;
    TfrmSeleccionarIncidencias a(*s.m);
    QTRY_VERIFY_WITH_TIMEOUT(!a.Buscando(), 30000);
    QCOMPARE(a.Filas(), 1);
    QCOMPARE(a.modelo->record(0).value(QStringLiteral("Es Falta")).toString().trimmed(), QStringLiteral("Si"));
    s.ctx().gTipoNomina = 3;
    TfrmSeleccionarIncidencias b(*s.m);
    QTRY_VERIFY_WITH_TIMEOUT(!b.Buscando(), 30000);
    // indexOf gives -1 for a field that is not in the record, so this looks at the columns of the
    // result and not at the values of a row.
    QCOMPARE(b.modelo->record().indexOf(QStringLiteral("PTU")), -1);
    QVERIFY(s.toma().isEmpty());
  }

  // The column chooser lists every column by position (a hidden one unticked,
  // two equal captions apart), and a tick shows or hides its column at once,
  // down to none.
  void columnas() {
    // Declared before the view, so it is destroyed after it. Columns 1 and 2 share a caption on
    // purpose: a chooser that went by caption could not tell them apart.
    QStandardItemModel m(1, 3);
    m.setHorizontalHeaderLabels({QStringLiteral("Clave"), QStringLiteral("Nombre"), QStringLiteral("Nombre")});
    tornix::GridKit vista;
    vista.setModel(&m);
    vista.ocultaColumna(2, true);
    TfrmSeleccionarColumnas c;
    // FormShow() fills the list from the view, so the view and its hidden column must be set
    // first.
    c.Vista = &vista;
    c.FormShow();
    QCOMPARE(c.cbColumnas->count(), 3);
    QCOMPARE(c.cbColumnas->item(2)->text(), QStringLiteral("Nombre"));
    QCOMPARE(c.cbColumnas->item(1)->checkState(), Qt::Checked);
    QCOMPARE(c.cbColumnas->item(2)->checkState(), Qt::Unchecked);
    // Changing the item is enough: no button is pressed before the view is checked. Column 1, with
    // the same caption, must stay visible.
    c.cbColumnas->item(2)->setCheckState(Qt::Checked);
    QVERIFY(!vista.columnaOculta(2));
    QVERIFY(!vista.columnaOculta(1));
    for (int i = 0; i < 3; ++i) c.cbColumnas->item(i)->setCheckState(Qt::Unchecked);
    for (int i = 0; i < 3; ++i) QVERIFY(vista.columnaOculta(i));
  }
};

// Supplies main() with the application object that widgets need. The .moc file is included because
// two Q_OBJECT classes are defined in this source and not in a header.
QTEST_MAIN(TstSeleccion)
#include "tst_seleccion.moc"
