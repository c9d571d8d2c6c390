// TornixDB25's station window and its picker on the main window's connection,
// against an emulated terminal: the checks of a save in their order, a number
// that exists already, a row another workstation removed, the engine's reason
// for a refused write, and the picker's tools.
#include "attendance/admin/RegistroAdmin.h"
#include "attendance/catalogues/widgets/Seleccionar.h"
#include "attendance/context/Accesos.h"
#include "attendance/context/Avisos.h"
#include "attendance/db/LimiteEspera.h"
#include "attendance/db/testsupport/TestDb.h"
#include "attendance/shell/Main.h"
#include "shared/FilaLeida.h"
#include "shared/Transaccion.h"
#include "terminales/widgets/Estaciones.h"
#include "testsupport/TestSupport.h"
#include "shared/widgets/GridKit.h"
#include "testsupport/TerminalEmulada.h"

#include <QApplication>
#include <QCheckBox>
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

const QString kSerial = QStringLiteral("SN-61");

QVariant uno(const QSqlDatabase& db, const QString& sql) {
  QSqlDatabase d = db;
  d.transaction();
  QSqlQuery q(d);
  const QVariant v = q.exec(sql) && q.next() ? q.value(0) : QVariant();
  q.finish();
  d.commit();
  return v;
}

QString fila(const QSqlDatabase& db, int estacion) {
  return uno(db, QStringLiteral("Select Trim(Descripcion) || '|' || Trim(IP) || '|' || Trim(Coalesce(Modelo, '')) || "
                                "'|' || Trim(Coalesce(Serial, '')) || '|' || Trim(Coalesce(PasswordFB, '')) "
                                "From TSTerminales Where Estacion = %1")
                     .arg(estacion))
      .toString();
}

void enter(QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }

}  // namespace

class TstEstacionesDB25 : public QObject {
  Q_OBJECT

  std::unique_ptr<test::TestHome> home;
  std::unique_ptr<test::TestDb> base;
  std::unique_ptr<TMainForm> m;
  std::unique_ptr<test::TerminalEmulada> terminal;
  QStringList avisos;
  bool respuesta = true;

  QSqlDatabase db() { return m->ctx().db(); }
  void ejecuta(const QString& sql) {
    const Resultado<> r = ejecutaEnTransaccion(db(), sql);
    QVERIFY2(r.ok(), qPrintable(r.error()));
  }
  // Reads the terminal as the button does and waits for the worker's answer.
  void lee(TfrmEstaciones& f) {
    QSignalSpy fin(&f, &TfrmEstaciones::trabajoTerminado);
    f.btnLeerDatosTerminal->click();
    QVERIFY(f.Leyendo());
    QVERIFY(!f.btnLeerDatosTerminal->isEnabled());
    QVERIFY(fin.wait(20000));
    QVERIFY(f.btnLeerDatosTerminal->isEnabled());
  }
  // "Guardar" and "Suprimir", waiting for the write on the window's worker.
  void guarda(TfrmEstaciones& f) {
    f.btnGuardarClick();
    QVERIFY(QTest::qWaitFor([&f] { return !f.Corriendo(); }, 20000));
  }
  void suprime(TfrmEstaciones& f) {
    f.btnSuprimirClick();
    QVERIFY(QTest::qWaitFor([&f] { return !f.Corriendo(); }, 20000));
  }
  QString ultimo() const { return avisos.isEmpty() ? QString() : avisos.last(); }

 private slots:
  void initTestCase() {
    TMainForm::QuitaRegistros();
    registraAdmin();
    avisos::EstableceReceptor([this](avisos::Tipo, const QString& t) {
      avisos << t;
      return respuesta;
    });
  }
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
    terminal = std::make_unique<test::TerminalEmulada>(test::IpLoopback(61), zk::Generacion::TFT, 0, kSerial,
                                                       QStringLiteral("F18"));
    QVERIFY(terminal->ok());
    avisos.clear();
    respuesta = true;
  }
  void cleanup() {
    terminal.reset();
    m.reset();
    base.reset();
    home.reset();
  }

  // A new station from "Nuevo" (1 on an empty table), the terminal read before
  // the save, the audit line; then a change of the loaded station, refused until
  // the terminal is read again, and the removal.
  void altaCambioYBaja() {
    TfrmEstaciones f(PerfilEstacionesAdmin(*m));
    QCOMPARE(f.windowTitle(), QStringLiteral("Estaciones"));
    f.btnNuevoClick();
    QVERIFY(f.bNuevo);
    QCOMPARE(f.edEstacion->value(), 1);
    f.edDescripcion->setText(QStringLiteral("Entrada"));
    f.edIP->setText(test::IpLoopback(61));
    guarda(f);
    QCOMPARE(ultimo(), QStringLiteral("Debe leer los datos de la terminal, para registrar Modelo y Serial"));
    lee(f);
    QVERIFY(f.bDatosLeidos);
    QCOMPARE(f.edSerial->text(), kSerial);
    QCOMPARE(f.edModelo->text(), QStringLiteral("F18"));
    guarda(f);
    QCOMPARE(ultimo(), QStringLiteral("El registro ha sido Añadido"));
    QCOMPARE(fila(db(), 1), QStringLiteral("Entrada|") + test::IpLoopback(61) + QStringLiteral("|F18|SN-61|"));
    QCOMPARE(f.lblEstacion->text(), QStringLiteral("1"));
    QVERIFY(!f.bNuevo);
    QVERIFY(!f.bDatosLeidos);
    QCOMPARE(uno(db(), "Select Count(*) From Bitacora Where Referencia = 'Estaciones. Añadió: 1'").toInt(), 1);

    f.edDescripcion->setText(QStringLiteral("Puerta norte"));
    guarda(f);
    QCOMPARE(ultimo(), QStringLiteral("Debe leer los datos de la terminal, para registrar Modelo y Serial"));
    lee(f);
    guarda(f);
    QCOMPARE(ultimo(), QStringLiteral("El registro ha sido Modificado"));
    QVERIFY(fila(db(), 1).startsWith(QStringLiteral("Puerta norte|")));
    QCOMPARE(uno(db(), "Select Count(*) From Bitacora Where Referencia = 'Estaciones. Modificó: 1'").toInt(), 1);

    respuesta = false;
    suprime(f);
    QCOMPARE(ultimo(), QStringLiteral("¿Esta seguro de suprimir este registro?"));
    QCOMPARE(uno(db(), "Select Count(*) From TSTerminales").toInt(), 1);
    respuesta = true;
    suprime(f);
    QCOMPARE(ultimo(), QStringLiteral("El registro ha sido Suprimido"));
    QCOMPARE(uno(db(), "Select Count(*) From TSTerminales").toInt(), 0);
    QCOMPARE(uno(db(), "Select Count(*) From Bitacora Where Referencia = 'Estaciones. Suprimió: 1'").toInt(), 1);
    QVERIFY(f.lblEstacion->text().isEmpty());
  }

  // In new mode an existing number never replaces its station: Enter loads it,
  // and a save is refused whether or not it was loaded; the row stays as it was.
  void numeroExistente() {
    ejecuta(
        QStringLiteral("Insert Into TSTerminales (Estacion, Descripcion, IP, Modelo, Serial, PasswordFB) "
                       "Values (4, 'Comedor', '10.0.0.4', 'K40', 'SN-4', '12')"));
    const QString antes = fila(db(), 4);
    TfrmEstaciones f(PerfilEstacionesAdmin(*m));
    f.show();
    f.btnNuevoClick();
    QCOMPARE(f.edEstacion->value(), 5);

    // Typed over the proposal and saved without Enter.
    f.edEstacion->setValue(4);
    f.edDescripcion->setText(QStringLiteral("Otra"));
    f.edIP->setText(test::IpLoopback(61));
    lee(f);
    guarda(f);
    QCOMPARE(ultimo(), QStringLiteral("La clave 4 ya esta asignada a otra Estación"));
    QCOMPARE(fila(db(), 4), antes);

    // Enter in the number box loads that station, still in new mode.
    f.edEstacion->setValue(4);
    enter(f.edEstacion);
    QCOMPARE(f.lblEstacion->text(), QStringLiteral("4"));
    QCOMPARE(f.edDescripcion->text(), QStringLiteral("Comedor"));
    QCOMPARE(f.edPassword->text(), QStringLiteral("12"));
    QVERIFY(f.bNuevo);
    QVERIFY(!f.bDatosLeidos);
    f.edIP->setText(test::IpLoopback(61));
    f.edPassword->clear();
    lee(f);
    guarda(f);
    QCOMPARE(ultimo(), QStringLiteral("La clave 4 ya esta asignada a otra Estación"));
    QCOMPARE(fila(db(), 4), antes);

    // A number nobody registered.
    f.edEstacion->setValue(9);
    enter(f.edEstacion);
    QCOMPARE(ultimo(), QStringLiteral("La Estación 9 no ha sido registrada"));
    QVERIFY(f.lblEstacion->text().isEmpty());
    QVERIFY(f.edDescripcion->text().isEmpty());
  }

  // A station removed by another workstation after it was loaded is reported,
  // never inserted again; a write the engine refuses shows the engine's reason
  // and leaves the row and the window's state as they were.
  void filaDesaparecidaYRazonDelMotor() {
    ejecuta(QStringLiteral("Insert Into TSTerminales (Estacion, Descripcion, IP) Values (2, 'Caseta', '10.0.0.2')"));
    TfrmEstaciones f(PerfilEstacionesAdmin(*m));
    f.TraeEstacion(2);
    f.edIP->setText(test::IpLoopback(61));
    lee(f);

    ejecuta(QStringLiteral("Alter Table TSTerminales Add Constraint CK_PRUEBA_IP Check (IP <> 'ip-vetada')"));
    f.edIP->setText(QStringLiteral("ip-vetada"));
    guarda(f);
    QVERIFY2(ultimo().startsWith(QStringLiteral("Error al actualizar los datos \r\r")), qPrintable(ultimo()));
    QVERIFY2(ultimo().contains(QStringLiteral("CK_PRUEBA_IP"), Qt::CaseInsensitive), qPrintable(ultimo()));
    QCOMPARE(fila(db(), 2), QStringLiteral("Caseta|10.0.0.2|||"));
    QVERIFY(f.bDatosLeidos);

    auto otra = test::conecta(base->parametros());
    QVERIFY(otra);
    QVERIFY(ejecutaEnTransaccion(otra->db(), QStringLiteral("Delete From TSTerminales Where Estacion = 2")).ok());
    f.edIP->setText(test::IpLoopback(61));
    guarda(f);
    QCOMPARE(ultimo(), QStringLiteral("La Estación ha sido suprimida por otro medio"));
    suprime(f);
    QCOMPARE(ultimo(), QStringLiteral("La estación ha sido suprimida por otro medio"));
    QCOMPARE(uno(db(), "Select Count(*) From TSTerminales").toInt(), 0);
  }

  // Another workstation's change after the load is never overwritten: the save
  // says so and shows the row as stored. A row another workstation holds keeps
  // the save waiting on the worker, never the window, and only up to the bound;
  // once free, the save goes in.
  void otraEstacionYFilaRetenida() {
    ejecuta(QStringLiteral("Insert Into TSTerminales (Estacion, Descripcion, IP) Values (2, 'Caseta', '10.0.0.2')"));
    auto otra = test::conecta(base->parametros());
    QVERIFY(otra);
    TfrmEstaciones f(PerfilEstacionesAdmin(*m));
    f.TraeEstacion(2);
    QVERIFY(ejecutaEnTransaccion(otra->db(), QStringLiteral("Update TSTerminales Set Descripcion = 'Otra' "
                                                            "Where Estacion = 2"))
                .ok());
    f.edIP->setText(test::IpLoopback(61));
    f.edDescripcion->setText(QStringLiteral("Mia"));
    lee(f);
    guarda(f);
    QCOMPARE(ultimo(), kRegistroCambiado);
    QCOMPARE(fila(db(), 2), QStringLiteral("Otra|10.0.0.2|||"));
    QCOMPARE(f.edDescripcion->text(), QStringLiteral("Otra"));

    QVERIFY(otra->db().transaction());
    QSqlQuery retiene(otra->db());
    QVERIFY(retiene.exec(QStringLiteral("Update TSTerminales Set IP = IP Where Estacion = 2")));
    db::FijaLimiteEsperaMs(1000);
    const auto restablece = qScopeGuard([] { db::FijaLimiteEsperaMs(0); });
    f.edIP->setText(test::IpLoopback(61));
    lee(f);
    avisos.clear();
    f.btnGuardarClick();
    QVERIFY(f.Corriendo());
    QVERIFY(avisos.isEmpty());
    QVERIFY(QTest::qWaitFor([&f] { return !f.Corriendo(); }, 30000));
    QCOMPARE(ultimo(),
             QStringLiteral("Error al actualizar los datos \r\r") + db::TextoGuardadoImpedido(Conflicto::Cancelada));
    QVERIFY(f.bDatosLeidos);
    retiene.finish();
    otra->db().rollback();
    guarda(f);
    QCOMPARE(ultimo(), QStringLiteral("El registro ha sido Modificado"));
    QCOMPARE(fila(db(), 2), QStringLiteral("Otra|") + test::IpLoopback(61) + QStringLiteral("|F18|SN-61|"));
  }

  // The read's refusals: no IP, and a terminal that wants a key it was not given.
  void lecturaRechazada() {
    test::TerminalEmulada conClave(test::IpLoopback(62), zk::Generacion::TFT, 777, QStringLiteral("SN-62"),
                                   QStringLiteral("F18"));
    QVERIFY(conClave.ok());
    TfrmEstaciones f(PerfilEstacionesAdmin(*m));
    f.btnLeerDatosTerminalClick();
    QCOMPARE(ultimo(), QStringLiteral("¡No se ha seleccionado una estación con IP válida!"));
    QVERIFY(!f.Leyendo());
    f.edIP->setText(test::IpLoopback(62));
    lee(f);
    QVERIFY(!f.bDatosLeidos);
    QCOMPARE(ultimo(), QStringLiteral("¡No se ha podido establecer conexión con la terminal!, necesita el password de "
                                      "la terminal, Código de error: -6"));
    f.edPassword->setText(QStringLiteral("777"));
    lee(f);
    QVERIFY(f.bDatosLeidos);
    QCOMPARE(f.edSerial->text(), QStringLiteral("SN-62"));
    // A load after a read starts anew: the read no longer counts.
    f.btnNuevoClick();
    QVERIFY(!f.bDatosLeidos);
  }

  // The picker lists the stations by number with the tools of the lookup family
  // (no key column); a choice loads the station and leaves new mode.
  void picker() {
    ejecuta(
        QStringLiteral("Insert Into TSTerminales (Estacion, Descripcion, IP, PasswordFB) "
                       "Values (7, 'Almacén', '10.0.0.7', '55')"));
    ejecuta(QStringLiteral("Insert Into TSTerminales (Estacion, Descripcion, IP) Values (3, 'Oficina', '10.0.0.3')"));
    TfrmEstaciones f(PerfilEstacionesAdmin(*m));
    f.show();
    f.btnNuevoClick();
    QVERIFY(f.btnSeleccionaEstaciones->isEnabled());
    int filas = -1, columnas = -1, primera = -1, segunda = -1, tras = -1;
    bool herramientas = false, busqueda = false;
    QTimer::singleShot(0, this, [&] {
      auto* d = qobject_cast<TfrmSeleccionar*>(QApplication::activeModalWidget());
      if (!d || !QTest::qWaitFor([d] { return !d->Buscando(); }, 30000)) return;
      auto* modelo = d->cxView->tabla()->model();
      filas = d->Filas();
      // The search box "Descripción" shows; Enter in it lists again, whatever it holds.
      busqueda = d->edBusqueda->objectName() == QLatin1String("edDescripcionDepartamento") &&
                 d->edBusqueda->isVisible() && d->lblBusqueda->isVisible() &&
                 d->lblBusqueda->text() == QStringLiteral("Descripción");
      ejecuta(QStringLiteral("Insert Into TSTerminales (Estacion, Descripcion, IP) Values (9, 'Patio', '10.0.0.9')"));
      d->edBusqueda->setText(QStringLiteral("nada"));
      enter(d->edBusqueda);
      if (!QTest::qWaitFor([d] { return !d->Buscando(); }, 30000)) return;
      tras = d->Filas();
      modelo = d->cxView->tabla()->model();
      columnas = modelo->columnCount();
      primera = modelo->index(0, 0).data().toInt();
      segunda = modelo->index(1, 0).data().toInt();
      herramientas = d->lista->spnlBarraIzquierda->isEnabled() && d->mnuSumario && d->mnuSumarioGrupo &&
                     d->mnuOculltarMostrarElementos;
      for (QToolButton* b : {d->lista->btnOrdenar, d->lista->sbFiltro, d->lista->btnImprimir, d->lista->btnExportaExcel,
                             d->lista->btnAyuda})
        herramientas = herramientas && !b->isHidden();
      d->cxView->tabla()->setCurrentIndex(modelo->index(1, 0));
      d->cxViewDblClick();
    });
    f.btnSeleccionaEstacionesClick();
    QVERIFY(busqueda);
    QCOMPARE(tras, 3);
    QCOMPARE(filas, 2);
    QCOMPARE(columnas, 5);
    QCOMPARE(primera, 3);
    QCOMPARE(segunda, 7);
    QVERIFY(herramientas);
    QCOMPARE(f.lblEstacion->text(), QStringLiteral("7"));
    QCOMPARE(f.edDescripcion->text(), QStringLiteral("Almacén"));
    QVERIFY(!f.bNuevo);
  }
};

QTEST_MAIN(TstEstacionesDB25)
#include "tst_estaciones_db25.moc"
