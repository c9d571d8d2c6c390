// The report frames in TornixDB25's main window: search and action bar, the
// template protocol and its level, the employee opening, and the punctuality
// template printed to PDF.
#include "BuscaReporte.h"
#include "EmpresaReportes.h"
#include "attendance/catalogues/widgets/Empleados.h"
#include "attendance/catalogues/widgets/FrameCatalogo.h"
#include "attendance/reports/screens/widgets/ReporteBitacora.h"
#include "attendance/reports/screens/widgets/ReporteCatalogo.h"
#include "attendance/reports/screens/widgets/ReporteChecadas.h"
#include "attendance/reports/screens/widgets/ReporteEmpleados.h"
#include "attendance/reports/screens/widgets/ReporteIncidencias.h"
#include "attendance/reports/screens/widgets/ReportePuntualidad.h"
#include "reports/Maquetador.h"
#include "reports/PlantillasIncluidas.h"
#include "reports/tests/Fixtures.h"
#include "shared/widgets/GridKit.h"
#include "testsupport/PausaEventos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTabWidget>
#include <QTimeEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace tornix::db25;
using tornix::db25::test::EmpresaReportes;

namespace {

TfrmReportePuntualidad* abrePuntualidad(EmpresaReportes& e) {
  auto* f = qobject_cast<TfrmReportePuntualidad*>(e.m->AbreModulo(QStringLiteral("mnuReporteDePuntualidad")));
  if (f) {
    f->dtFechaINI->setDate(QDate(2026, 3, 2));
    f->dtFechaFIN->setDate(QDate(2026, 3, 6));
  }
  return f;
}

void marca(QListWidget* l, const QString& bits) {
  for (int i = 0; i < l->count(); ++i)
    l->item(i)->setCheckState((i < bits.size() && bits[i] == QLatin1Char('1')) ? Qt::Checked : Qt::Unchecked);
}

}  // namespace

class TestFramesReportes : public QObject {
  Q_OBJECT
  std::unique_ptr<EmpresaReportes> e;

 private slots:
  void init() {
    e = std::make_unique<EmpresaReportes>();
    QVERIFY2(e->ok, qPrintable(e->base.error()));
  }
  void cleanup() { e.reset(); }

  // Every built-in template of the report frames reads.
  void plantillasIncluidas() {
    for (const char* n : {"puntualidad", "tiempoextra", "tiempolaborado", "resumenpuntualidad", "resumentiempoextra",
                          "resumentiempolaborado", "incidencias", "resumenincidencias", "checadas", "empleados",
                          "empleadosproyecto", "empleadosabreviado", "bitacora", "tickets"}) {
      tornix::reportes::ErrorPlantilla error;
      QVERIFY2(tornix::reportes::Plantilla::lee(tornix::reportes::TextoIncluido(QString::fromLatin1(n)), &error),
               qPrintable(QStringLiteral("%1: %2").arg(QString::fromLatin1(n), error.texto())));
    }
  }

  void busquedaYBarra() {
    auto* f = abrePuntualidad(*e);
    QVERIFY(f);
    QCOMPARE(e->m->AbreModulo(QStringLiteral("mnuReporteDePuntualidad")), f);  // one instance
    QVERIFY(!f->spnlBarraIzquierda->isEnabled());
    QCOMPARE(f->modelo->rowCount(), 0);  // nothing searched at creation
    QVERIFY(test::Busca(*f));
    QCOMPARE(f->modelo->rowCount(), 4);
    QVERIFY(f->spnlBarraIzquierda->isEnabled());
    QCOMPARE(f->resultado().valor(0, QStringLiteral("Nombre")).toString(), QStringLiteral("Ana Lopez X"));

    f->edNombre->setText(QStringLiteral("zz"));
    QVERIFY(test::Busca(*f));
    QCOMPARE(f->modelo->rowCount(), 0);
    QVERIFY(!f->spnlBarraIzquierda->isEnabled());

    // A refused search leaves the grid and the bar as they were.
    f->edNombre->clear();
    QVERIFY(test::Busca(*f));
    marca(f->clbRango, QStringLiteral("0000000"));
    e->toma();
    QVERIFY(test::Busca(*f));
    QCOMPARE(e->toma(), QStringList{QStringLiteral("Seleccione un rango")});
    QCOMPARE(f->modelo->rowCount(), 4);
    QVERIFY(f->spnlBarraIzquierda->isEnabled());
  }

  // The grid menu's "Sumario por grupo" (checked at start) drops and brings back
  // the group rows' summaries of the grouped grid.
  void sumarioPorGrupo() {
    auto* f = qobject_cast<TfrmReporteChecadas*>(e->m->AbreModulo(QStringLiteral("mnuReporteChecadas")));
    QVERIFY(f && f->mnuSumarioGrupo);
    f->dtFechaINI->setDate(QDate(2026, 3, 2));
    f->dtFechaFIN->setDate(QDate(2026, 3, 6));
    QVERIFY(test::Busca(*f));
    QVERIFY(f->modelo->rowCount() > 0);
    f->cxView->agrupaPor(f->resultado().columna(QStringLiteral("Origen")));
    QVERIFY(f->mnuSumarioGrupo->isChecked());
    QVERIFY(f->cxView->resumenGrupos());
    f->mnuSumarioGrupo->trigger();
    QVERIFY(!f->mnuSumarioGrupo->isChecked());
    QVERIFY(!f->cxView->resumenGrupos());
    f->mnuSumarioGrupo->trigger();
    QVERIFY(f->cxView->resumenGrupos());
  }

  // Design, restore and storing need level 1, whatever the login's name, but
  // in the screens that open them to every user.
  void nivelDePlantillas() {
    e->ctx().gNivel = 0;
    auto* f = abrePuntualidad(*e);
    QVERIFY(!f->mnuDisenarReporte->isEnabled());
    QVERIFY(!f->mnuReporteOriginal->isEnabled());
    QVERIFY(f->mnuImprimir->isEnabled());
    QVERIFY(!f->plantilla().Guarda("tornix-reporte 1\n").ok());
    QVERIFY(!f->plantilla().Original().ok());
    QVERIFY(!e->ctx().TraeReporte(-7).valorO({}));

    ProtocoloPlantilla admin(e->ctx(), -7, QStringLiteral("puntualidad"));
    e->ctx().gNivel = 1;
    QVERIFY(admin.Guarda("guardada").ok());
    QCOMPARE(e->ctx().TraeReporte(-7).valorO({}).value_or(""), QByteArray("guardada"));

    // The audit-log report opens them to every user who can open it.
    e->ctx().gNivel = 0;
    auto* b = qobject_cast<TfrmReporteBitacora*>(e->m->AbreModulo(QStringLiteral("mnuBitacora")));
    QVERIFY(b);
    QVERIFY(b->mnuDisenarReporte->isEnabled());
    QVERIFY(b->mnuReporteOriginal->isEnabled());
    QVERIFY(b->plantilla().Guarda("bitacora propia").ok());
    QCOMPARE(e->ctx().TraeReporte(-18).valorO({}).value_or(""), QByteArray("bitacora propia"));
    QVERIFY(b->plantilla().Original().ok());
    QVERIFY(!e->ctx().TraeReporte(-18).valorO({}));
  }

  void protocolo() {
    ProtocoloPlantilla p(e->ctx(), -7, QStringLiteral("puntualidad"));
    const QByteArray incluida = tornix::reportes::TextoIncluido(QStringLiteral("puntualidad"));
    QVERIFY(incluida.startsWith("tornix-reporte 1"));
    QCOMPARE(p.Carga(), incluida);  // nothing stored: the built-in one
    p.Disenado("diseño sin guardar");
    QCOMPARE(p.Carga(), QByteArray("diseño sin guardar"));  // "No" keeps the design in this frame
    QVERIFY(p.Guarda("guardada").ok());
    QCOMPARE(p.Carga(), QByteArray("guardada"));
    QVERIFY(p.Original().ok());
    QVERIFY(!e->ctx().TraeReporte(-7).valorO({}));
    QCOMPARE(p.Carga(), QByteArray("guardada"));  // the open frame keeps what it last loaded
    QCOMPARE(ProtocoloPlantilla(e->ctx(), -7, QStringLiteral("puntualidad")).Carga(), incluida);

    QTemporaryDir dir;
    const QString archivo = dir.filePath(QStringLiteral("plantilla.rep"));
    QFile a(archivo);
    QVERIFY(a.open(QIODevice::WriteOnly) && a.write("de archivo") > 0);
    a.close();
    QVERIFY(p.GuardaArchivo(archivo).ok());
    QCOMPARE(e->ctx().TraeReporte(-7).valorO({}).value_or(""), QByteArray("de archivo"));
    QCOMPARE(p.GuardaArchivo(QString()).error(), QStringLiteral("Seleccione un archivo válido"));

    QCOMPARE(ValorUsuario(e->ctx(), QStringLiteral("Empresa")).toString(),
             QStringLiteral("EMP010101AAA Empresa de Prueba"));
    QCOMPARE(ValorUsuario(e->ctx(), QStringLiteral("Version")).toString(), QStringLiteral("2.5.53"));
    QCOMPARE(ValorUsuario(e->ctx(), QStringLiteral("Password")).toString(), QString());
    QVERIFY(!ValorUsuario(e->ctx(), QStringLiteral("Otro")).isValid());
  }

  // The employee report's footer sums the salaries the grid shows formatted
  // ("16,250.50"), and counts the employees.
  void sumaDeSalarios() {
    QCOMPARE(e->ejecuta("Update Empleados Set Salario=800 Where ClaveEmpleado=1"), QString());
    QCOMPARE(e->ejecuta("Update Empleados Set Salario=16250.50 Where ClaveEmpleado=2"), QString());
    auto* f = qobject_cast<TfrmReporteEmpleados*>(e->m->AbreModulo(QStringLiteral("mnuEmpleadosReporteGeneral")));
    QVERIFY(f);
    QVERIFY(test::Busca(*f));
    QCOMPARE(f->modelo->rowCount(), 2);
    const int salario = f->resultado().columna(QStringLiteral("Salario"));
    QVERIFY(salario >= 0);
    QCOMPARE(f->cxView->proxy()->index(1, salario).data().toString(), QStringLiteral("16,250.50"));
    QCOMPARE(f->cxView->textoResumen(salario), QStringLiteral("Suma = 17050.5"));
    QCOMPARE(f->cxView->textoResumen(f->resultado().columna(QStringLiteral("ClaveEmpleado"))),
             QStringLiteral("Cuenta = 2"));
  }

  void abreEmpleado() {
    auto* f = abrePuntualidad(*e);
    f->cxViewEmpleadosDblClick();  // no row: nothing
    QVERIFY(!e->m->Frame(QStringLiteral("tsEmpleados")));
    QVERIFY(test::Busca(*f));
    f->cxView->tabla()->selectRow(2);
    const int clave = f->resultado().valor(f->cxView->filaActual(), QStringLiteral("ClaveEmpleado")).toInt();
    f->cxViewEmpleadosDblClick();
    auto* emp = qobject_cast<TfrmEmpleados*>(e->m->Frame(QStringLiteral("tsEmpleados")));
    QVERIFY(emp);
    QCOMPARE(emp->findChild<QLineEdit*>(QStringLiteral("edClaveEmpleado"))->text().toInt(), clave);
  }

  // The built-in template over the grid's rows, page by page: four blocks on the
  // first page, the fifth on the second, a blank exit where it is not registered.
  void plantillaEnPdf() {
    auto* f = abrePuntualidad(*e);
    marca(f->clbRango, QStringLiteral("1111111"));
    QVERIFY(test::Busca(*f));
    QCOMPARE(f->modelo->rowCount(), 5);
    const auto fuente = f->Fuente();
    const auto plantilla = tornix::reportes::test::Lee(tornix::reportes::TextoIncluido(QStringLiteral("puntualidad")));
    QVERIFY(plantilla);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("puntualidad.pdf"));
    const auto generado = tornix::reportes::GeneraPdf(plantilla, *fuente, pdf);
    QVERIFY2(generado.ok(), qPrintable(generado.error()));
    QCOMPARE(tornix::reportes::test::PaginasPdf(pdf), 2);
    const QString p1 = tornix::reportes::test::TextoPdf(pdf, 1);
    const QString p2 = tornix::reportes::test::TextoPdf(pdf, 2);
    for (const char* t : {"Reporte de puntualidad", "EMP010101AAA Empresa de Prueba", "Tornix 2.0", "Ana Lopez X",
                          "martes 03 marzo 2026", "Minutos de retardo", "Al salir de comer", "Pág.: 1 de 2"})
      QVERIFY2(p1.contains(QString::fromUtf8(t)), t);
    QCOMPARE(p1.count(QStringLiteral("Beto Ruiz X")), 2);
    QCOMPARE(p2.count(QStringLiteral("Beto Ruiz X")), 1);
    QVERIFY(!p2.contains(QStringLiteral("Ana")));
    QVERIFY(p2.contains(QStringLiteral("Pág.: 2 de 2")));
    // Beto's exit of Wednesday is not registered: its time is blanked.
    QVERIFY(!p1.contains(QStringLiteral("17:00")) && !p2.contains(QStringLiteral("17:00")));

    // A grid filter narrows the printed rows.
    f->cxView->setFiltro(f->resultado().columna(QStringLiteral("Nombre")), QStringLiteral("Ana"));
    QCOMPARE(f->Fuente()->filas(), 2);
    // The rows handed to the engine stay as they were when the grid's change.
    const QVariant primero = fuente->valor(0, 0);
    QVERIFY(primero.isValid());
    f->modelo->limpia();
    QCOMPARE(fuente->filas(), 5);
    QCOMPARE(fuente->valor(0, 0), primero);
  }

  // Every report module opens from its menu item into its own tab.
  void modulos() {
    for (const char* menu :
         {"mnuReporteDeTiempoExtra", "mnuReporteDeTiempoLaborado", "mnuReporteChecadas", "mnuReporteIncidencias",
          "mnuDiasIncompletos", "mnuTickets", "mnuEmpleadosReporteGeneral", "mnuEmpleadosReporteAbreviado",
          "mnuResumenDePuntualidad", "mnuResumenDeTiempoExtra", "mnuResumenDeTiempoLaborado", "mnuResumenDeIncidencias",
          "mnuBitacora", "mnuReporteCatalogoDePuestos", "mnuReporteCatalogoDeSupervisores"}) {
      auto* f = qobject_cast<TfrmReporte*>(e->m->AbreModulo(QString::fromLatin1(menu)));
      QVERIFY2(f, menu);
      QVERIFY(test::Busca(*f));
      QVERIFY2(e->toma().isEmpty(), menu);
    }
    // The summaries answer the period in words; the other reports do not know it.
    auto* resumen = qobject_cast<TfrmReporte*>(e->m->AbreModulo(QStringLiteral("mnuResumenDeTiempoExtra")));
    resumen->dtFechaINI->setDate(QDate(2026, 3, 2));
    QVERIFY(resumen->Fuente()->variable(QStringLiteral("Rango")).toString().startsWith(QStringLiteral("del ")));
    QVERIFY(resumen->Fuente()->variables().contains(QStringLiteral("Rango")));
    auto* extra = qobject_cast<TfrmReporte*>(e->m->AbreModulo(QStringLiteral("mnuReporteDeTiempoExtra")));
    QVERIFY(!extra->Fuente()->variable(QStringLiteral("Rango")).isValid());
  }

  void incidenciasConBitacora() {
    auto* f = qobject_cast<TfrmReporteIncidencias*>(e->m->AbreModulo(QStringLiteral("mnuReporteIncidencias")));
    QCOMPARE(f->OrdenarPor, QStringLiteral("4,1,6"));
    f->OrdenarPor = QStringLiteral("2 Desc");  // as the sort dialog leaves it
    f->cbBitacora->click();
    QCOMPARE(f->OrdenarPor, QStringLiteral("3,8"));
    f->cbBitacora->click();
    QCOMPARE(f->OrdenarPor, QStringLiteral("4,1,6"));
  }

  // A search over many rows reads them on the frame's worker: the window's loop
  // keeps answering, the action bar waits for the rows, a search asked for while
  // one runs supersedes it, and the grid holds the statement's own rows.
  void busquedaGrande() {
    QCOMPARE(e->ejecuta(QStringLiteral(
                 "Insert Into Checadas (NumChecada, ClaveEmpleado, Fecha, TipoChecada, Origen, Estacion) "
                 "With Recursive n (i) As (Select 0 From RDB$Database Union All Select i + 1 From n Where i < 199) "
                 "Select 100 + a.i * 200 + b.i, 1 + Mod(b.i, 2), "
                 "DateAdd(a.i * 200 + b.i Second To Timestamp '2026-03-05 00:00:00'), 1, 0, 2 From n a Cross Join n b")),
             QString());
    auto* f = qobject_cast<TfrmReporteChecadas*>(e->m->AbreModulo(QStringLiteral("mnuReporteChecadas")));
    f->dtFechaINI->setDate(QDate(2026, 3, 2));
    f->dtFechaFIN->setDate(QDate(2026, 3, 6));
    f->dtHoraFIN->setTime(QTime(23, 59, 59));
    tornix::test::PausaEventos pausa;
    f->bbBuscarClick();
    QVERIFY(f->Buscando());
    QVERIFY(!f->spnlBarraIzquierda->isEnabled());
    f->edNombre->setText(QStringLiteral("ana"));
    QVERIFY(test::Busca(*f));
    QVERIFY2(pausa.mayor() < tornix::test::kPausaTolerada, qPrintable(QString::number(pausa.mayor())));
    QVERIFY(f->spnlBarraIzquierda->isEnabled());
    const auto esperado = EjecutaSentencia(e->ctx().db(), f->ultimaSentencia());
    QVERIFY2(esperado, qPrintable(esperado.error()));
    QCOMPARE(esperado->filas.size(), 20002);  // Ana's: the block's and the fixture's two
    QCOMPARE(f->resultado().filas, esperado->filas);
    QCOMPARE(f->modelo->Campos().size(), esperado->columnas.size());
    QCOMPARE(e->toma(), QStringList());
  }

  // The punch file holds the rows that pass the grid's filter, in the fixed
  // columns the punch import reads.
  void archivoDeChecadas() {
    e->ctx().gDirectorio = e->home.ruta() + QLatin1Char('/');
    auto* f = qobject_cast<TfrmReporteChecadas*>(e->m->AbreModulo(QStringLiteral("mnuReporteChecadas")));
    QCOMPARE(f->cbTipoChecada->currentText(), QStringLiteral("Todos"));
    f->mnuExportaChecadasClick();
    QCOMPARE(e->toma(), QStringList{QStringLiteral("Seleccione un conjunto de checadas")});
    f->dtFechaINI->setDate(QDate(2026, 3, 2));
    f->dtFechaFIN->setDate(QDate(2026, 3, 6));
    f->dtHoraFIN->setTime(QTime(23, 59, 59));
    QVERIFY(test::Busca(*f));
    QCOMPARE(f->modelo->rowCount(), 3);
    f->cxView->setFiltro(f->resultado().columna(QStringLiteral("Origen")), QStringLiteral("o"));  // Reloj, TornixServer
    // The file is written on the frame's worker; the outcome comes back queued.
    tornix::test::PausaEventos pausa;
    f->mnuExportaChecadasClick();
    QVERIFY(f->Corriendo());
    QVERIFY(e->toma().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!f->Corriendo(), 20000);
    QVERIFY2(pausa.mayor() < tornix::test::kPausaTolerada, qPrintable(QString::number(pausa.mayor())));
    QVERIFY(f->ultimoArchivo().startsWith(e->home.ruta() + QStringLiteral("/Checadas/")));
    QVERIFY(f->ultimoArchivo().endsWith(QStringLiteral("_Checadas.dat")));
    QCOMPARE(e->toma(), QStringList{QStringLiteral("Se generó el archivo: ") + f->ultimoArchivo()});
    QFile a(f->ultimoArchivo());
    QVERIFY(a.open(QIODevice::ReadOnly));
    QCOMPARE(a.readAll(), QByteArray("              1    203032026000000"
                                     "0\r\n"
                                     "              2    704032026091500"
                                     "10\r\n"));
    // Personal data: readable by its owner only.
    QCOMPARE(int(QFileInfo(f->ultimoArchivo()).permissions() & ~(QFile::ReadOwner | QFile::WriteOwner |
                                                                   QFile::ReadUser | QFile::WriteUser)),
             0);
  }

  void listados() {
    for (const char* s : {"Insert Into Puestos (ClavePuesto, DescripcionPuesto) Values (0, 'Chofer cero')",
                          "Insert Into Puestos (ClavePuesto, DescripcionPuesto) Values (10, 'Chofer')",
                          "Insert Into Puestos (ClavePuesto, DescripcionPuesto) Values (11, 'chofer de noche')",
                          "Insert Into Supervisores (ClaveSupervisor, Nombre) Values (1, 'ANA SUPERVISORA')",
                          "Insert Into Supervisores (ClaveSupervisor, Nombre) Values (2, 'ana segunda')",
                          "Insert Into Sucursales (ClaveSucursal, DescripcionSucursal, NumAct) Values (4, 'Norte', 0)"})
      QCOMPARE(e->ejecuta(QString::fromLatin1(s)), QString());
    const auto busca = [&](const char* menu, const QString& texto) {
      auto* f = qobject_cast<TfrmReporteCatalogo*>(e->m->AbreModulo(QString::fromLatin1(menu)));
      f->edDescripcion->setText(texto);
      return test::Busca(*f) ? f : nullptr;
    };
    // Case counts except for supervisors; key 0 is never listed.
    QCOMPARE(busca("mnuReporteCatalogoDePuestos", QStringLiteral("Chofer"))->modelo->rowCount(), 1);
    auto* puestos = busca("mnuReporteCatalogoDePuestos", QStringLiteral("hofer"));
    QCOMPARE(puestos->modelo->rowCount(), 2);
    QVERIFY(puestos->spnlBarraIzquierda->isEnabled());
    QCOMPARE(busca("mnuReporteCatalogoDeSupervisores", QStringLiteral("ana"))->modelo->rowCount(), 2);
    auto* sucursales = busca("mnuReporteCatalogoDeSucursales", QString());
    QCOMPARE(sucursales->resultado().valor(0, QStringLiteral("Fecha de última actualización")).toString(),
             QStringLiteral("Nunca"));
    QVERIFY(!busca("mnuReporteCatalogoDeSucursales", QStringLiteral("zz"))->spnlBarraIzquierda->isEnabled());
    const auto nomina = [&](int tipo) {
      e->ctx().gTipoNomina = tipo;
      return busca("mnuReporteCatalogoDeIncidencias", QString())->resultado().columna(QStringLiteral("Es Falta"));
    };
    QVERIFY(nomina(0) >= 0);
    QCOMPARE(nomina(3), -1);

    // Opening a row: the position frame in its own tab with the row loaded; the
    // same frame again for another row; closing the listing keeps it.
    QCOMPARE(puestos->OrdenarPor, QStringLiteral("DescripcionPuesto"));
    puestos->cxView->tabla()->selectRow(0);  // "Chofer" sorts before "chofer de noche"
    puestos->cxViewDblClick();
    auto* frame = qobject_cast<FrameCatalogo*>(e->m->Frame(QStringLiteral("tsPuestos")));
    QVERIFY(frame);
    QCOMPARE(frame->edClave->text().toInt(), 10);
    QCOMPARE(frame->lblClave->text().toInt(), 10);
    puestos->cxView->tabla()->selectRow(1);
    puestos->cxViewDblClick();
    QCOMPARE(e->m->Frame(QStringLiteral("tsPuestos")), frame);
    QCOMPARE(frame->lblClave->text().toInt(), 11);
    QTabWidget* tabs = e->m->sPageControl;
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->widget(i)->objectName() == QLatin1String("tsReportePuestos")) e->m->sPageControlCloseBtnClick(i);
    QVERIFY(!e->m->Frame(QStringLiteral("tsReportePuestos")));
    QCOMPARE(e->m->Frame(QStringLiteral("tsPuestos")), frame);
  }
};

QTEST_MAIN(TestFramesReportes)
#include "tst_frames_reportes.moc"
