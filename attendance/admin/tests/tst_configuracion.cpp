// The general configuration on a fresh company database: the first save inserts
// the company row and later ones update it, the values held by the program
// follow a save, the save's refusals and a failed write.
#include "attendance/admin/Configuracion.h"
#include "attendance/context/Avisos.h"
#include "attendance/context/LoginAparte.h"
#include "attendance/db/LimiteEspera.h"
#include "attendance/db/testsupport/TestDb.h"
#include "attendance/shell/Main.h"
#include "shared/Transaccion.h"
#include "testsupport/TestSupport.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

using namespace tornix;
using namespace tornix::db25;

namespace {

struct Sesion {
  test::TestHome home;
  test::TestDb base;
  QStringList avisos;
  std::unique_ptr<TMainForm> m;
  bool conectada = false;

  Sesion() {
    avisos::EstableceReceptor([this](avisos::Tipo, const QString& t) {
      avisos << t;
      return true;
    });
    TMainForm::QuitaRegistros();
    m = std::make_unique<TMainForm>();
    conectada = m->ctx().Conecta(base.parametros()).ok();
    m->ctx().gUserName = QStringLiteral("SYSDBA");
  }
  ~Sesion() {
    m.reset();
    avisos::EstableceReceptor({});
  }
  QVariant valor(const QString& sql) {
    QSqlQuery q(m->ctx().db());
    return q.exec(sql) && q.next() ? q.value(0) : QVariant();
  }
};

// A click on "Guardar", then the outcome of the save it started on the
// dialog's worker, waited for within a bound.
bool guarda(TfrmConfiguracion& f) {
  QSignalSpy fin(&f, &TfrmConfiguracion::GuardadoMostrado);
  f.btnGuardarClick();
  return !f.Guardando() || !fin.isEmpty() || fin.wait(30000);
}

}  // namespace

class TstConfiguracion : public QObject {
  Q_OBJECT

 private slots:
  void etiquetaDeEstado_data() {
    QTest::addColumn<QString>("etiqueta");
    QTest::addColumn<int>("clave");
    QTest::newRow("picked") << "(9) DISTRITO FEDERAL (D.F.)" << 9;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("no closing bracket") << "(12 GUERRERO" << 0;
    QTest::newRow("two digits") << "(32) ZACATECAS (ZAC.)" << 32;
  }
  void etiquetaDeEstado() {
    QFETCH(QString, etiqueta);
    QFETCH(int, clave);
    QCOMPARE(ClaveDeEtiquetaEstado(etiqueta), clave);
  }

  // First save on an empty table inserts key 1 with the company data, the
  // settings and the state; reopening shows them; the program's values follow.
  void idaYVuelta() {
    Sesion s;
    QVERIFY(s.base.ok() && s.conectada);
    {
      TfrmConfiguracion f(*s.m);
      QCOMPARE(f.PageControl->currentWidget(), f.tsEmpresa);
      QCOMPARE(f.edFechaInicioOperaciones->date(), QDate::currentDate());
      f.edits["RazonSocial"]->setText(QStringLiteral("Maquinados del Norte"));
      f.edits["Colonia"]->setText(QStringLiteral("Centro"));
      f.edits["EMail"]->setText(QStringLiteral("rh@norte.mx"));
      f.edFechaInicioOperaciones->setDate(QDate(2020, 3, 1));
      f.lblEstado->setText(QStringLiteral("(9) DISTRITO FEDERAL (D.F.)"));
      f.edToleranciaEntrada->setValue(30);
      f.edToleranciaEntradaComida->setValue(15);
      f.edRetardos->setValue(4);
      f.cbPeriodo->setCurrentIndex(2);
      f.cbBitacora->setChecked(true);
      f.cbControlDeRetardos->setChecked(false);
      f.edValorTicketComida->setValue(12.3456);
      f.rgTipoNomina->button(1)->setChecked(true);
      QVERIFY(guarda(f));
      QCOMPARE(s.avisos, QStringList{QStringLiteral("Los datos han sido actualizados")});
      QVERIFY(f.Guardado());
      f.reject();
      QCOMPARE(f.result(), int(QDialog::Accepted));
    }
    QCOMPARE(s.valor("Select Count(*) From Empresa").toInt(), 1);
    QCOMPARE(s.valor("Select ClaveEmpresa From Empresa").toInt(), 1);
    QCOMPARE(s.valor("Select UserNameUltimaModificacion From Empresa").toString(), QStringLiteral("SYSDBA"));
    QCOMPARE(s.valor("Select PeriodoRetardos From Empresa").toInt(), 30);
    QCOMPARE(s.valor("Select ValorTicketComida From Empresa").toDouble(), 12.3456);
    Contexto& c = s.m->ctx();
    QCOMPARE(c.gEmpresa.RazonSocial, QStringLiteral("Maquinados del Norte"));
    QCOMPARE(c.gEmpresa.Retardos, 4);
    QCOMPARE(c.gBitacora, 1);
    QCOMPARE(c.gValorTicketComida, 12.3456);
    QVERIFY(s.m->windowTitle().endsWith(QStringLiteral("Maquinados del Norte")));

    TfrmConfiguracion g(*s.m);
    QCOMPARE(g.lblClaveEmpresa->text(), QStringLiteral("1"));
    QCOMPARE(g.lblRazonSocial->text(), QStringLiteral("Maquinados del Norte"));
    QCOMPARE(g.edits["Colonia"]->text(), QStringLiteral("Centro"));
    QCOMPARE(g.edits["EMail"]->text(), QStringLiteral("rh@norte.mx"));
    QCOMPARE(g.edFechaInicioOperaciones->date(), QDate(2020, 3, 1));
    QCOMPARE(g.lblEstado->text(), QStringLiteral("(9) DISTRITO FEDERAL (D.F.)"));
    QCOMPARE(g.edToleranciaEntrada->value(), 30);
    QCOMPARE(g.edRetardos->value(), 4);
    QCOMPARE(g.cbPeriodo->currentText(), QStringLiteral("Mensual"));
    QVERIFY(g.cbBitacora->isChecked());
    QVERIFY(!g.cbControlDeRetardos->isChecked());
    QCOMPARE(g.rgTipoNomina->checkedId(), 1);

    // A second save updates the same row; a period stored as 0 shows "Semanal"
    // and is saved back as 7; the hidden values are written back unchanged.
    QSqlQuery q(c.db());
    QVERIFY(q.exec("Update Empresa Set PeriodoRetardos=0, EstanciaMinima=9, EntradaSalidaManual=1"));
    TfrmConfiguracion h(*s.m);
    QCOMPARE(h.cbPeriodo->currentText(), QStringLiteral("Semanal"));
    QVERIFY(h.cbEntradaSalidaManual->isHidden() && h.edEstanciaMinima->isHidden());
    h.edits["RFC"]->setText(QStringLiteral("MNO010101AAA"));
    s.avisos.clear();
    QVERIFY(guarda(h));
    QCOMPARE(s.avisos, QStringList{QStringLiteral("Los datos han sido actualizados")});
    QCOMPARE(s.valor("Select Count(*) From Empresa").toInt(), 1);
    QCOMPARE(s.valor("Select PeriodoRetardos From Empresa").toInt(), 7);
    QCOMPARE(s.valor("Select EstanciaMinima From Empresa").toInt(), 9);
    QCOMPARE(s.valor("Select EntradaSalidaManual From Empresa").toInt(), 1);
    QCOMPARE(s.valor("Select RFC From Empresa").toString(), QStringLiteral("MNO010101AAA"));
    QCOMPARE(c.gRFC, QStringLiteral("MNO010101AAA"));
  }

  // Two workstations: a save from a window read before another workstation's
  // save writes nothing, says so and reads the row again; the next save keeps
  // the other's change. A row the other workstation holds: the save, on the
  // dialog's worker (the click returns with nothing shown yet), gives up at the
  // bound on lock waits and says the row is held and what to do, never that it
  // changed; the clerk's values stay for the save once the row is free.
  void otraEstacion() {
    Sesion s;
    QVERIFY(s.base.ok() && s.conectada);
    {
      TfrmConfiguracion f(*s.m);
      f.edits["RazonSocial"]->setText(QStringLiteral("Maquinados del Norte"));
      QVERIFY(guarda(f));
    }
    auto b = test::conecta(s.base.parametros());
    QVERIFY(b);
    TfrmConfiguracion a(*s.m);
    QVERIFY(ejecutaEnTransaccion(b->db(), QStringLiteral("Update Empresa Set ToleranciaEntrada=20")));
    a.edits["RFC"]->setText(QStringLiteral("MNO010101AAA"));
    s.avisos.clear();
    QVERIFY(guarda(a));
    QCOMPARE(s.avisos, QStringList{kRegistroCambiado});
    QCOMPARE(s.valor("Select ToleranciaEntrada||'/'||Coalesce(RFC,'') From Empresa").toString(), QStringLiteral("20/"));
    QCOMPARE(a.edToleranciaEntrada->value(), 20);
    QCOMPARE(a.edits["RFC"]->text(), QString());
    a.edits["RFC"]->setText(QStringLiteral("MNO010101AAA"));
    s.avisos.clear();
    QVERIFY(guarda(a));
    QCOMPARE(s.avisos, QStringList{QStringLiteral("Los datos han sido actualizados")});
    QCOMPARE(s.valor("Select ToleranciaEntrada||'/'||RFC From Empresa").toString(), QStringLiteral("20/MNO010101AAA"));
    // The window's own saves follow one another.
    a.edToleranciaEntrada->setValue(25);
    s.avisos.clear();
    QVERIFY(guarda(a));
    QCOMPARE(s.avisos, QStringList{QStringLiteral("Los datos han sido actualizados")});
    QCOMPARE(s.valor("Select ToleranciaEntrada From Empresa").toInt(), 25);

    QVERIFY(b->db().transaction());
    QSqlQuery retiene(b->db());
    QVERIFY(retiene.exec(QStringLiteral("Update Empresa Set Retardos=Retardos")));
    db::FijaLimiteEsperaMs(1000);
    const auto restablece = qScopeGuard([] { db::FijaLimiteEsperaMs(0); });
    a.edToleranciaEntrada->setValue(26);
    s.avisos.clear();
    QSignalSpy fin(&a, &TfrmConfiguracion::GuardadoMostrado);
    a.btnGuardarClick();
    QVERIFY(a.Guardando());
    QCOMPARE(s.avisos, QStringList());
    QVERIFY(!a.btnGuardar->isEnabled());
    QVERIFY(fin.wait(30000));
    QCOMPARE(s.avisos, QStringList{db::TextoGuardadoImpedido(Conflicto::Cancelada)});
    QCOMPARE(a.edToleranciaEntrada->value(), 26);
    retiene.finish();
    b->db().rollback();
    QCOMPARE(s.valor("Select ToleranciaEntrada From Empresa").toInt(), 25);
    s.avisos.clear();
    QVERIFY(guarda(a));
    QCOMPARE(s.avisos, QStringList{QStringLiteral("Los datos han sido actualizados")});
    QCOMPARE(s.valor("Select ToleranciaEntrada From Empresa").toInt(), 26);
  }

  // Refusals: no company name (RFC and CURP listed only then), a meal tolerance
  // above the rule that the login's upgrade would bring down; a failed write
  // keeps the window unsaved.
  void rechazos() {
    Sesion s;
    QVERIFY(s.base.ok() && s.conectada);
    TfrmConfiguracion f(*s.m);
    QVERIFY(guarda(f));
    QCOMPARE(s.avisos, QStringList{QStringLiteral("Faltan los siguientes datos:\nLa Razón Social\nEl RFC\nEl CURP\n\n"
                                                  "¡¡La Operación no podrá completarse!!")});
    f.edits["RFC"]->setText(QStringLiteral("X"));
    s.avisos.clear();
    QVERIFY(guarda(f));
    QCOMPARE(s.avisos, QStringList{QStringLiteral("Faltan los siguientes datos:\nLa Razón Social\nEl CURP\n\n"
                                                  "¡¡La Operación no podrá completarse!!")});
    QCOMPARE(s.valor("Select Count(*) From Empresa").toInt(), 0);

    f.edits["RazonSocial"]->setText(QStringLiteral("Solo Nombre"));
    f.edits["RFC"]->clear();
    f.edToleranciaSalidaComida->setValue(20);
    s.avisos.clear();
    QVERIFY(guarda(f));
    QCOMPARE(s.avisos.size(), 1);
    QVERIFY(s.avisos[0].contains(QStringLiteral("15 minutos")));
    QCOMPARE(s.valor("Select Count(*) From Empresa").toInt(), 0);

    f.edToleranciaSalidaComida->setValue(15);
    s.m->ctx().Desconecta();
    s.avisos.clear();
    QVERIFY(guarda(f));
    QCOMPARE(s.avisos.size(), 1);
    QVERIFY2(s.avisos[0].startsWith(TextoSinConexion(QString())), qPrintable(s.avisos[0]));
    QVERIFY(!f.Guardado());
    f.reject();
    QCOMPARE(f.result(), int(QDialog::Rejected));
  }

  // Company-wide settings are saved only by a user whose rights on the option
  // include modifying: a Normal user's default rights (access alone) are
  // refused before anything is written, the audit row included.
  void sinDerechoDeModificar() {
    Sesion s;
    QVERIFY(s.base.ok() && s.conectada);
    s.m->ctx().gUserName = QStringLiteral("CAPTURISTA");
    s.m->ctx().gBitacora = 1;
    s.m->InitAccesos();
    s.m->PoneAccesos(AccesosNormal());
    TfrmConfiguracion f(*s.m);
    f.edits["RazonSocial"]->setText(QStringLiteral("Maquinados del Norte"));
    f.edToleranciaEntrada->setValue(30);
    QVERIFY(guarda(f));
    QCOMPARE(s.avisos, QStringList{QStringLiteral("Usted no tiene derechos para esta opción")});
    QCOMPARE(s.valor("Select Count(*) From Empresa").toInt(), 0);
    QCOMPARE(s.valor("Select Count(*) From Bitacora").toInt(), 0);
    QVERIFY(!f.Guardado());
    QString derechos = AccesosNormal();
    derechos[54] = QLatin1Char('A');  // access and modify
    s.m->PoneAccesos(derechos);
    s.avisos.clear();
    QVERIFY(guarda(f));
    QCOMPARE(s.avisos, QStringList{QStringLiteral("Los datos han sido actualizados")});
    QCOMPARE(s.valor("Select ToleranciaEntrada From Empresa").toInt(), 30);
  }

  // A failed read of the company row says so and saving stays off: the save
  // would have tried an insert over the row that is there.
  void lecturaFallida() {
    Sesion s;
    QVERIFY(s.base.ok() && s.conectada);
    QCOMPARE(
        ejecutaEnTransaccion(s.m->ctx().db(),
                             QStringLiteral("Insert Into Empresa (ClaveEmpresa, RazonSocial) Values (1, 'Previa')"))
            .error(),
        QString());
    s.m->ctx().Desconecta();
    TfrmConfiguracion f(*s.m);
    QCOMPARE(s.avisos.size(), 1);
    QVERIFY2(s.avisos[0].startsWith(QStringLiteral("No se pudieron leer los datos de la empresa; la configuración no "
                                                   "se puede guardar.\n\n")),
             qPrintable(s.avisos[0]));
    QVERIFY(!f.Leido());
    QVERIFY(!f.btnGuardar->isEnabled());

    QVERIFY(s.m->ctx().Conecta(s.base.parametros()).ok());
    f.edits["RazonSocial"]->setText(QStringLiteral("Nueva"));
    s.avisos.clear();
    QVERIFY(guarda(f));
    QCOMPARE(s.avisos, QStringList{QStringLiteral(
                           "No se pudieron leer los datos de la empresa; la configuración no se puede guardar.")});
    QCOMPARE(s.valor("Select Count(*) From Empresa").toInt(), 1);
    QCOMPARE(s.valor("Select RazonSocial From Empresa").toString().trimmed(), QStringLiteral("Previa"));
    QVERIFY(!f.Guardado());

    // Read again, the dialog updates the row.
    f.LeeDatos();
    QVERIFY(f.btnGuardar->isEnabled());
    QCOMPARE(f.edits["RazonSocial"]->text(), QStringLiteral("Previa"));
  }

  // Ctrl+Alt+A shows the special page and hides it again.
  void paginaEspecial() {
    Sesion s;
    QVERIFY(s.base.ok() && s.conectada);
    TfrmConfiguracion f(*s.m);
    const int i = f.PageControl->indexOf(f.tsConfiguracionEspecial);
    QVERIFY(!f.PageControl->isTabVisible(i));
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QTest::keyClick(&f, Qt::Key_A, Qt::ControlModifier | Qt::AltModifier);
    QVERIFY(f.PageControl->isTabVisible(i));
    QTest::keyClick(&f, Qt::Key_A, Qt::ControlModifier | Qt::AltModifier);
    QVERIFY(!f.PageControl->isTabVisible(i));
  }
};

QTEST_MAIN(TstConfiguracion)
#include "tst_configuracion.moc"
