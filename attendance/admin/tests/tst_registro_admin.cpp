// What the administration registers with TornixDB25: the state, user and query
// pickers of the lookup family writing their choice into the asking screen, the
// sort dialog of that family.
#include "attendance/admin/Accesos.h"
#include "attendance/admin/ConsultasPersonalizadas.h"
#include "attendance/admin/RegistroAdmin.h"
#include "attendance/admin/Usuarios.h"
#include "attendance/context/Accesos.h"
#include "attendance/context/Avisos.h"
#include "attendance/catalogues/widgets/Seleccionar.h"
#include "attendance/db/testsupport/TestDb.h"
#include "attendance/shell/Main.h"
#include "shared/widgets/GridKit.h"
#include "shared/widgets/Mensajes.h"
#include "shared/widgets/SelectSkins.h"
#include "shared/Instalacion.h"
#include "shared/Transaccion.h"
#include "testsupport/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace tornix;
using namespace tornix::db25;

namespace {

// Chooses row r of a picker as a double click does.
void elige(TfrmSeleccionar& d, int r) {
  // The row is counted in the table's own model, so r is the row as shown after the search and its
  // sort order. The handler is then called directly, with no mouse event, and it works on the
  // current index set here.
  d.cxView->tabla()->setCurrentIndex(d.cxView->tabla()->model()->index(r, 0));
  d.cxViewDblClick();
}

// Reads what the table shows, through the same model that elige uses. The text is trimmed so that
// blanks padding a fixed-width column don't upset a comparison.
QString celda(TfrmSeleccionar& d, int r, int c) {
  return d.cxView->tabla()->model()->index(r, c).data().toString().trimmed();
}

}  // namespace

// The pickers are tested without a visible main window: init gives each test a new home, database
// and main form, and the tests build a picker from its registered definition, search, and choose a
// row with elige.
class TstRegistroAdmin : public QObject {
  Q_OBJECT

  std::unique_ptr<test::TestHome> home;
  std::unique_ptr<test::TestDb> base;
  std::unique_ptr<TMainForm> m;
  // Filled by the receiver that initTestCase installs, and emptied at the end of init so that a
  // test starts with no notices from its own preparation.
  QStringList avisos;

 private slots:
  void initTestCase() {
    TMainForm::QuitaRegistros();
    registraAdmin();
    // Returning true answers a question with yes, so no test stops to wait for a person. The
    // lambda holds this, so it must be replaced before the test object goes.
    avisos::EstableceReceptor([this](avisos::Tipo, const QString& t) {
      avisos << t;
      return true;
    });
  }
  // An empty receiver takes the place of the lambda that points to this object.
  void cleanupTestCase() { avisos::EstableceReceptor({}); }

  void init() {
    home = std::make_unique<test::TestHome>();
    base = std::make_unique<test::TestDb>();
    QVERIFY(base->ok());
    m = std::make_unique<TMainForm>();
    QVERIFY(m->ctx().Conecta(base->parametros()).ok());
    m->ctx().gUserName = QStringLiteral("SYSDBA");
    m->ctx().gBitacora = 1;
    m->InitAccesos();
    m->PoneAccesos(AccesosAdministrador());
    avisos.clear();
  }
  // Reverse order of init: the main form holds a connection to the database, so it goes before the
  // database, and the home goes last.
  void cleanup() {
    m.reset();
    base.reset();
    home.reset();
  }

  // By name first, by key after sorting on the first column; a choice writes
  // "(9) name (abbreviation)" into the screen's state label.
  void estados() {
    QWidget pantalla;
    auto* lblEstado = new QLabel(&pantalla);
    // The asking screen here is a bare QWidget, so the object name is what lets the picker find
    // the label. Without it the choice would have nowhere to go.
    lblEstado->setObjectName(QStringLiteral("lblEstado"));
    TfrmSeleccionar d(*m, DefSeleccionar(QStringLiteral("TfrmSeleccionarEstados")));
    // Nobody has asked for a search yet: the picker starts with its rows being read. The macro
    // keeps the event loop running until the search ends, for 30 seconds at most.
    QTRY_VERIFY_WITH_TIMEOUT(!d.Buscando(), 30000);
    QCOMPARE(d.windowTitle(), QStringLiteral("Seleccionar Estados"));
    QCOMPARE(d.Filas(), 32);
    QCOMPARE(celda(d, 0, 1), QStringLiteral("AGUASCALIENTES"));
    QVERIFY(celda(d, 1, 1) > celda(d, 0, 1));
    QVERIFY(!d.lista->btnOrdenar->isHidden());
    // The order is given as column positions, the form in which the sort dialog answers. "1 Desc"
    // sorts on the key, so the last key, 32, comes first.
    d.Orden = QStringLiteral("1 Desc");
    d.bbBuscarClick();
    QTRY_VERIFY_WITH_TIMEOUT(!d.Buscando(), 30000);
    QCOMPARE(celda(d, 0, 0), QStringLiteral("32"));
    // Back to ascending keys before choosing: the keys start at 1, so row 8 counted from 0 is key
    // 9, the one expected in the label.
    d.Orden = QStringLiteral("1");
    d.bbBuscarClick();
    QTRY_VERIFY_WITH_TIMEOUT(!d.Buscando(), 30000);
    // Opcion and ptr_Form tell the picker how and where to write the choice, so both are set
    // before elige runs the double click.
    d.Opcion = QStringLiteral("Configuracion");
    d.ptr_Form = &pantalla;
    elige(d, 8);
    QCOMPARE(lblEstado->text(), QStringLiteral("(9) DISTRITO FEDERAL (D.F.)"));
  }

  // Name and surnames searched together in any letter case (a user without
  // surnames too), in login order; the choice loads the user into the screen.
  void usuarios() {
    const QSqlDatabase db = m->ctx().db();
    // 'alfa' is stored with null surnames. In SQL a text joined with a null is null, so this row
    // shows that the name search copes with missing surnames.
    for (const char* sql : {"Insert Into Usuarios (Login, Nivel, Nombre, ApellidoPaterno, ApellidoMaterno, Accesos) "
                            "Values ('zeta', 0, 'Inés', 'Pérez', 'Luna', '')",
                            "Insert Into Usuarios (Login, Nivel, Nombre, Accesos) Values ('alfa', 1, 'Ezequiel', '')",
                            "Insert Into Usuarios (Login, Nivel, Nombre, ApellidoPaterno, ApellidoMaterno, Accesos) "
                            "Values ('beta', 0, 'Ana', 'Ruiz', 'Mora', '')"})
      QVERIFY(ejecutaEnTransaccion(db, QString::fromUtf8(sql)).ok());
    TfrmAccesos accesos(*m);
    TfrmSeleccionar d(*m, DefSeleccionar(QStringLiteral("TfrmSeleccionarUsuarios")));
    QTRY_VERIFY_WITH_TIMEOUT(!d.Buscando(), 30000);
    QCOMPARE(d.Filas(), 3);
    // "ez" is found in "Ezequiel" and in "Pérez" but not in "Ana Ruiz Mora", so alfa and zeta
    // remain, and alfa comes first by login.
    d.edBusqueda->setText(QStringLiteral("ez"));
    d.bbBuscarClick();
    QTRY_VERIFY_WITH_TIMEOUT(!d.Buscando(), 30000);
    QCOMPARE(d.Filas(), 2);
    QCOMPARE(celda(d, 0, 0), QStringLiteral("alfa"));
    QCOMPARE(celda(d, 0, 1), QStringLiteral("Administrador"));
    QCOMPARE(celda(d, 1, 0), QStringLiteral("zeta"));
    d.Opcion = QStringLiteral("Accesos");
    d.ptr_Form = &accesos;
    elige(d, 1);
    QCOMPARE(accesos.lblLogin->text(), QStringLiteral("zeta"));
    QCOMPARE(accesos.lblNombre->text(), QStringLiteral("Inés Pérez Luna"));

    // The same picker definition serves a second screen: another Opcion and ptr_Form send the
    // choice to the users module. No text is searched, so row 0 is alfa, the first of the three
    // logins.
    TfrmUsuarios usuarios(*m);
    TfrmSeleccionar u(*m, DefSeleccionar(QStringLiteral("TfrmSeleccionarUsuarios")));
    QTRY_VERIFY_WITH_TIMEOUT(!u.Buscando(), 30000);
    u.Opcion = QStringLiteral("Usuarios");
    u.ptr_Form = &usuarios;
    elige(u, 0);
    QCOMPARE(usuarios.lblLogin->text(), QStringLiteral("alfa"));
    QCOMPARE(usuarios.edNombre->text(), QStringLiteral("Ezequiel"));
  }

  // TornixDB25's skin chooser ticks "Aplicar Skin" only for "Si": a missing
  // value leaves it unticked.
  void skins_data() {
    QTest::addColumn<QString>("aplicar");
    QTest::addColumn<bool>("marcado");
    QTest::newRow("sin valor") << QString() << false;
    QTest::newRow("Si") << QStringLiteral("Si") << true;
    QTest::newRow("No") << QStringLiteral("No") << false;
  }
  void skins() {
    QFETCH(QString, aplicar);
    QVERIFY(QDir().mkpath(home->ruta(QStringLiteral("Skins"))));
    // With an empty value the setting isn't written at all, which makes the "sin valor" case a
    // missing key and not a blank one.
    if (!aplicar.isEmpty()) registro(QStringLiteral("Tornix"))->setValue(QStringLiteral("AplicarSkin"), aplicar);
    bool visto = false;
    // AbreDialogo doesn't return until the modal dialog closes, so the check is queued first and
    // runs inside the dialog's own event loop. If no such dialog is active, visto stays false and
    // the test fails below.
    QTimer::singleShot(0, this, [&] {
      auto* d = qobject_cast<TfrmSelectSkins*>(QApplication::activeModalWidget());
      if (!d) return;
      visto = true;
      QTEST(d->cbAplicaSkin->isChecked(), "marcado");
      d->close();
    });
    m->AbreDialogo(QStringLiteral("mnuSkins"));
    QVERIFY(visto);
  }

  // A saved query chosen loads its key into the module.
  void consultas() {
    QVERIFY(
        ejecutaEnTransaccion(m->ctx().db(),
                             "Insert Into Consultas (ClaveConsulta, DescripcionConsulta, UserName, Fecha, SQL) "
                             "Values (4, 'Empleados activos', 'SYSDBA', Current_Date, 'Select 1 From RDB$DATABASE')")
            .ok());
    TfrmConsultasPersonalizadas f(*m);
    QVERIFY(f.sbSeleccionaConsultas->isEnabled());
    TfrmSeleccionar d(*m, DefSeleccionar(QStringLiteral("TfrmSeleccionarConsultas")));
    // Capitals against the stored "Empleados activos": the search finds it in any letter case.
    d.edBusqueda->setText(QStringLiteral("ACTIV"));
    d.bbBuscarClick();
    QTRY_VERIFY_WITH_TIMEOUT(!d.Buscando(), 30000);
    QCOMPARE(d.Filas(), 1);
    d.Opcion = QStringLiteral("ConsultasPersonalizadas");
    d.ptr_Form = &f;
    elige(d, 0);
    // The key 4 comes from the row inserted above, so the module has taken the chosen query and
    // not a number of its own.
    QCOMPARE(f.Clave(), 4);
    QCOMPARE(f.edDescripcionConsulta->text(), QStringLiteral("Empleados activos"));
  }
};

QTEST_MAIN(TstRegistroAdmin)
#include "tst_registro_admin.moc"
