// The report frames on the main window. Statistics: the scope warning, a loaded
// key that only Enter changes, the grid and the chart's bars and title of a run,
// and the grid settings a time measure leaves behind. The general attendance
// report: its search and action bar, the user's scope, the column layout file,
// the user dataset, its exports written from the rows the grid shows, its four
// templates (print groups and their level, the overtime lines printed to PDF,
// design and file storing), the schedule panel and the time card of a row.
#include "BuscaReporte.h"
#include "FixtureInformes.h"
#include "attendance/context/Avisos.h"
#include "attendance/catalogues/widgets/FramesCatalogos.h"
#include "attendance/reports/screens/widgets/Estadisticas.h"
#include "attendance/reports/screens/widgets/RegistroReportes.h"
#include "attendance/reports/screens/widgets/ReporteAsistencia.h"
#include "attendance/reports/screens/TiempoExtraAsistencia.h"
#include "attendance/processing/widgets/VentanasProceso.h"
#include "reports/widgets/DisenadorReporte.h"
#include "reports/Maquetador.h"
#include "reports/PlantillasIncluidas.h"
#include "reports/tests/Fixtures.h"
#include "shared/widgets/GridKit.h"
#include "attendance/shell/Main.h"
#include "testsupport/TestSupport.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QChartView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTimer>
#include <QComboBox>
#include <QDateEdit>
#include <QRadioButton>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QHeaderView>
#include <QtTest>

using namespace tornix::db25;
using tornix::db25::test::DiaPrueba;
using tornix::db25::test::FixtureInformes;

class TstFramesAsistencia : public QObject {
  Q_OBJECT
  tornix::test::TestHome home;
  std::unique_ptr<FixtureInformes> fx;
  std::unique_ptr<TMainForm> m;
  QStringList avisos;
  bool respuesta = true;

 private slots:
  void initTestCase() {
    avisos::EstableceReceptor([this](avisos::Tipo, const QString& t) {
      avisos << t;
      return respuesta;
    });
    TMainForm::QuitaRegistros();
    registraCatalogos();
    registraReportes();
    registraProceso();
    fx = std::make_unique<FixtureInformes>();
    QVERIFY2(fx->ok(), qPrintable(fx->error()));
    QVERIFY(fx->departamento(3, "Almacen").isEmpty());
    QVERIFY(fx->departamento(4, "Ventas").isEmpty());
    QVERIFY(fx->empleado(1, "Ana", "Uno", 3, 0, {}, 1).isEmpty());
    QVERIFY(fx->empleado(2, "Beto", "Dos", 4).isEmpty());
    QVERIFY(fx->sucursal(1, "Nte/1", "Norte").isEmpty());
    for (const auto& d : {DiaPrueba{.empleado = 1, .entrada = QDateTime(QDate(2024, 1, 15), QTime(8, 0))},
                          DiaPrueba{.empleado = 2, .entrada = QDateTime(QDate(2024, 2, 15), QTime(8, 0))},
                          DiaPrueba{.empleado = 1,
                          .entrada = QDateTime(QDate(2024, 3, 4), QTime(8, 0)),
                          .registroEntrada = QDateTime(QDate(2024, 3, 4), QTime(8, 0)),
                          .registroSalida = QDateTime(QDate(2024, 3, 4), QTime(17, 0)),
                          .minutosTrabajados = 125}})
      QVERIFY(fx->dia(d).isEmpty());
    m = std::make_unique<TMainForm>();
    QVERIFY(m->ctx().Conecta(fx->base().parametros()).ok());
    m->ctx().gUserName = QStringLiteral("SYSDBA");
    m->ctx().gDirectorio = home.ruta() + QLatin1Char('/');
    m->InitAccesos();
    m->CreaMenus();
    m->PoneAccesos(AccesosAdministrador());
    // Employee 5 (department 5) works two days of 2025 with overtime; on the 3rd
    // a discontinuous overtime row (day type 100) follows the day's labour row.
    QVERIFY(fx->departamento(5, "Planta").isEmpty());
    QVERIFY(fx->empleado(5, "Eva", "Cinco", 5).isEmpty());
    const auto t = [](int dia, int h) { return QDateTime(QDate(2025, 3, dia), QTime(h, 0)); };
    for (const auto& d : {DiaPrueba{.empleado = 5,
                         .entrada = t(3, 8),
                         .registroEntrada = t(3, 8),
                         .registroSalida = t(3, 17),
                         .minutosTrabajados = 425,
                         .extraAutorizado = 30},
                          DiaPrueba{.empleado = 5, .entrada = t(3, 19), .tipoDia = 100, .extraAutorizado = 65},
                          DiaPrueba{.empleado = 5,
                          .entrada = t(4, 8),
                          .registroEntrada = t(4, 8),
                          .registroSalida = t(4, 17),
                          .minutosTrabajados = 540,
                          .extraAutorizado = 0}})
      QVERIFY(fx->dia(d).isEmpty());
  }

  // Opens the general report on employee 5's days of March 2025.
  std::unique_ptr<TfrmReporteAsistencia> asistenciaDe5() {
    auto f = std::make_unique<TfrmReporteAsistencia>(*m);
    f->dtFechaINI->setDate(QDate(2025, 3, 1));
    f->dtFechaFIN->setDate(QDate(2025, 3, 31));
    f->edClaveEmpleadoINI->setText("5");
    f->edClaveEmpleadoFIN->setText("5");
    if (!test::Busca(*f)) return nullptr;
    return f;
  }
  void cleanupTestCase() {
    m.reset();
    avisos::EstableceReceptor({});
  }

  void alcanceSinClave() {
    TfrmEstadisticas f(*m);
    f.sPageControl->setCurrentIndex(2);
    avisos.clear();
    f.btnEjecutarConsultaClick();
    QCOMPARE(avisos, QStringList{"Seleccione un puesto"});
    QVERIFY(f.ValoresSerie().isEmpty());
    QCOMPARE(f.seAnio->value(), QDate::currentDate().year());
  }

  void corrida() {
    TfrmEstadisticas f(*m);
    f.show();
    f.seAnio->setValue(2024);
    f.sPageControl->setCurrentIndex(1);
    f.edClaveDepartamento->setText("3");
    QTest::keyClick(f.edClaveDepartamento, Qt::Key_Return);
    QCOMPARE(f.lblClaveDepartamento->text(), QStringLiteral("3"));
    QCOMPARE(f.lblDescripcionDepartamento->text(), QStringLiteral("Almacen"));
    f.edClaveDepartamento->setText("4");  // no Enter: 3 stays in force
    avisos.clear();
    f.btnEjecutarConsultaClick();
    QVERIFY2(avisos.isEmpty(), qPrintable(avisos.join('|')));
    QCOMPARE(f.pgIncidencias->rowCount(), 13);
    QCOMPARE(f.pgIncidencias->item(0, 0)->text(), QStringLiteral("Ene"));
    QCOMPARE(f.pgIncidencias->item(0, 1)->text(), QStringLiteral("1"));
    QCOMPARE(f.pgIncidencias->item(1, 1)->text(), QStringLiteral("0"));
    QCOMPARE(f.pgIncidencias->item(12, 1)->text(), QStringLiteral("1"));
    QCOMPARE(f.ValoresSerie().size(), 12);
    QCOMPARE(f.ValoresSerie().at(0), 1.0);
    QCOMPARE(f.EtiquetasSerie().at(11), QStringLiteral("Dic"));
    QCOMPARE(f.Titulo(), QStringLiteral("Faltas \n (Mensual) "));

    f.cbTipoIncidencia->setCurrentIndex(2);
    f.cbPeriodo->setCurrentIndex(1);
    f.btnEjecutarConsultaClick();
    QCOMPARE(f.pgIncidencias->rowCount(), 25);
    QCOMPARE(f.pgIncidencias->item(4, 0)->text(), QStringLiteral("1a de Mar"));
    QCOMPARE(f.pgIncidencias->item(4, 1)->text(), QStringLiteral("2:05"));
    QCOMPARE(f.ValoresSerie().size(), 24);
    QVERIFY(qAbs(f.ValoresSerie().at(4) - 125.0 / 60) < 1e-9);
    QCOMPARE(f.Titulo(), QStringLiteral("Horas de labor \n (Quincenal) "));
    // A count measure after a time measure keeps Valor right-aligned and two decimals.
    f.cbTipoIncidencia->setCurrentIndex(0);
    f.cbPeriodo->setCurrentIndex(2);
    f.btnEjecutarConsultaClick();
    QCOMPARE(f.pgIncidencias->rowCount(), 55);
    QCOMPARE(f.pgIncidencias->item(2, 1)->text(), QStringLiteral("1"));  // 15 January: week 3
    QVERIFY(f.pgIncidencias->item(2, 1)->textAlignment() & Qt::AlignRight);
    QCOMPARE(f.pgIncidencias->item(2, 2)->text(), QLocale().toString(1.0, 'f', 2));
    QCOMPARE(f.ValoresSerie().size(), 54);
  }

  // The general report's grid shows the dictionary's titles from the start,
  // before any search, each column as wide as its title at least.
  void titulosAntesDeBuscar() {
    QVERIFY(m->ctx().TraeDiccionario().ok());
    TfrmReporteAsistencia f(*m);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QTableView* t = f.cxView->tabla();
    const QAbstractItemModel* vista = t->model();
    QStringList crudos;
    for (int c = 0; c < f.mdAsistencia->columnCount(); ++c) {
      const QString campo = f.mdAsistencia->headerData(c, Qt::Horizontal, RolNombreCampo).toString();
      const QString titulo = m->ctx().Diccionario.Busca(campo).Titulo.trimmed();
      if (titulo.isEmpty()) continue;
      const int columna = vista->columnCount() - f.mdAsistencia->columnCount() + c;  // after any leading column
      if (t->isColumnHidden(columna)) continue;
      const QString mostrado = vista->headerData(columna, Qt::Horizontal).toString();
      if (mostrado != titulo)
        crudos << campo + QStringLiteral(": ") + mostrado;
      else if (t->horizontalHeader()->sectionSize(columna) <
               t->horizontalHeader()->fontMetrics().horizontalAdvance(titulo))
        crudos << campo + QStringLiteral(" cortado");
    }
    QVERIFY2(crudos.isEmpty(), qPrintable(crudos.join(QLatin1String(", "))));
    QCOMPARE(f.mdAsistencia->headerData(0, Qt::Horizontal).toString(),
             m->ctx().Diccionario.Busca(QStringLiteral("ClaveEmpleado")).Titulo.trimmed());
    m->ctx().Diccionario.Limpia();
  }

  void reporteAsistencia() {
    TfrmReporteAsistencia f(*m);
    f.show();
    QVERIFY(!f.spnlBarraIzquierda->isEnabled());
    f.dtFechaINI->setDate(QDate(2024, 1, 15));
    f.dtFechaFIN->setDate(QDate(2024, 1, 15));
    QVERIFY(test::Busca(f));
    QCOMPARE(f.Filas().size(), 1);
    QVERIFY(f.spnlBarraIzquierda->isEnabled());
    QCOMPARE(f.mdAsistencia->columnCount(), 70);
    QCOMPARE(f.Variable("Version").toString(), QStringLiteral("Tornix Versión ") + kVersionPrograma);
    QCOMPARE(f.Variable("FechaINI").toDate(), QDate(2024, 1, 15));
    QVERIFY(f.Variable("Password").toString().isEmpty());

    // The HR system's file: the proposed name carries no separators from the branch's name.
    QTemporaryDir dir;
    QString propuesto;
    f.PideArchivo = [&](const QString& p, const QString&) {
      propuesto = p;
      return dir.filePath("kerdo.txt");
    };
    f.dtFechaFIN->setDate(QDate(2024, 1, 21));
    f.rgTipoNomina[1]->setChecked(true);
    f.btnExportarKERDOClick();
    QCOMPARE(propuesto, QStringLiteral("20240121_Nte_1_S.txt"));
    QFile k(dir.filePath("kerdo.txt"));
    QVERIFY(k.open(QIODevice::ReadOnly));
    QCOMPARE(k.readAll(), QByteArray("CAB|15/01/2024|21/01/2024|S|\r\nDET|1|1|15/01/2024|100|\r\n#EOF\r\n"));
    QVERIFY(QFile::exists(home.ruta("Kerdo.ini")));
    avisos.clear();
    f.dtFechaFIN->setDate(QDate(2024, 1, 22));
    f.btnExportarKERDOClick();
    QCOMPARE(avisos, QStringList{"Seleccione un rango de 7 días"});

    // Meal tickets beside the payroll file.
    QVERIFY(fx->ticket(1, 1, QDateTime(QDate(2024, 1, 16), QTime(13, 0))).isEmpty());
    QVERIFY(fx->ticket(2, 2, QDateTime(QDate(2024, 1, 16), QTime(13, 0))).isEmpty());  // not in the report
    f.PideArchivo = [&](const QString&, const QString&) { return dir.filePath("Nomina.TXT"); };
    f.mnuExportacionVUNOR_BrimselClick();
    QVERIFY(QFile::exists(dir.filePath("Nomina.TXT")));
    QFile dbf(dir.filePath("nomina.dbf"));
    QVERIFY(dbf.open(QIODevice::ReadOnly));
    const QByteArray d = dbf.readAll();
    QCOMPARE(d.at(4), char(1));
    QCOMPARE(d.mid(129, 28), QByteArray("         1      180        1"));
    f.PideArchivo = [](const QString&, const QString&) { return QString(); };
    avisos.clear();
    f.mnuVUNOR_OstraleClick();
    QCOMPARE(avisos, QStringList{"Seleccione un Nombre de Archivo"});

    // The stored layout hides a column until all columns are asked for.
    f.cxView->ocultaColumna(int(Col::Nombre), true);
    f.mnuGuardarConfiguracionClick();
    f.cxView->ocultaColumna(int(Col::Nombre), false);
    QVERIFY(test::Busca(f));
    QVERIFY(f.cxView->columnaOculta(int(Col::Nombre)));
    f.mnuMostrarTodasClick();
    QVERIFY(test::EsperaBusqueda(f));
    QVERIFY(f.MostrarTodas);
    QVERIFY(!f.cxView->columnaOculta(int(Col::Nombre)));
    QFile::remove(home.ruta("GeneralDeAsistencia.ini"));

    // A user of department 4 sees only its employees.
    m->ctx().gClaveDepartamento = 4;
    f.dtFechaINI->setDate(QDate(2024, 1, 1));
    f.dtFechaFIN->setDate(QDate(2024, 3, 31));
    QVERIFY(test::Busca(f));
    m->ctx().gClaveDepartamento = 0;
    QCOMPARE(f.Filas().size(), 1);
    QCOMPARE(f.Filas().at(0).entero(Col::ClaveEmpleado), 2);
    f.dtFechaINI->setDate(QDate(2030, 1, 1));
    f.dtFechaFIN->setDate(QDate(2030, 1, 1));
    QVERIFY(test::Busca(f));
    QVERIFY(!f.spnlBarraIzquierda->isEnabled());
  }

  // The print menu: one group per template, design entries for level 1 only;
  // every built-in template reads.
  void gruposDeImpresion() {
    for (const char* n : {"asistencia", "asistenciatarjetafoto", "asistenciatarjeta", "asistenciatiempoextra"}) {
      tornix::reportes::ErrorPlantilla error;
      QVERIFY2(tornix::reportes::Plantilla::lee(tornix::reportes::TextoIncluido(QString::fromLatin1(n)), &error),
               qPrintable(QStringLiteral("%1: %2").arg(QString::fromLatin1(n), error.texto())));
    }
    for (int nivel : {0, 1}) {
      m->ctx().gNivel = nivel;
      TfrmReporteAsistencia f(*m);
      QStringList grupos;
      for (QAction* a : f.PopupMenuImprimir->actions()) {
        QVERIFY(a->menu());
        grupos << a->text();
        const QList<QAction*> items = a->menu()->actions();
        QCOMPARE(items.size(), 4);
        QCOMPARE(items.at(0)->text(), QStringLiteral("Imprimir"));
        QCOMPARE(items.at(3)->text(), QStringLiteral("Archivo"));
        QVERIFY(items.at(0)->isEnabled());
        for (int i = 1; i < 4; ++i) QCOMPARE(items.at(i)->isEnabled(), nivel == 1);
      }
      QCOMPARE(grupos, (QStringList{"Normal", "Tarjetas de asistencia con foto", "Tarjetas de asistencia sin foto",
                                    "Tiempo Extra"}));
    }
    m->ctx().gNivel = 0;
  }

  // One overtime line per run of one employee and one day; rows out of that
  // order make a second line for the same day.
  void tiempoExtraPorDia() {
    tornix::reportes::FuenteTabla t(
        {"ClaveEmpleado", "Entrada", "TipoDia", "TiempoExtraAutorizado", "MinutosTrabajados"});
    const auto d = [](int dia, int h) { return QDateTime(QDate(2025, 3, dia), QTime(h, 0)); };
    t.agregaFila({1, d(3, 8), 1, 30, 425});
    t.agregaFila({1, d(3, 19), 100, 65, 0});
    t.agregaFila({1, d(3, 22), 100, 10, 0});
    t.agregaFila({2, d(3, 8), 1, 5, 480});
    t.agregaFila({1, d(3, 23), 1, 7, 60});
    const auto f = FuenteTiempoExtra(t);
    QCOMPARE(f->campos().mid(5), kCamposTiempoExtra);
    // {worked, continuous, discontinuous} so far within the row's run
    const QVector<QVector<int>> esperado = {{425, 30, 0}, {425, 30, 65}, {425, 30, 75}, {480, 5, 0}, {60, 7, 0}};
    for (int r = 0; r < f->filas(); ++r)
      for (int c = 0; c < 3; ++c) QCOMPARE(f->valor(r, 5 + c).toInt(), esperado[r][c]);
  }

  // The overtime template over the report's rows, printed to PDF.
  void tiempoExtraEnPdf() {
    const auto f = asistenciaDe5();
    QVERIFY(f);
    QCOMPARE(f->Filas().size(), 3);
    const auto fuente = f->FuenteDe(f->plantillaTiempoExtra());
    const auto plantilla =
        tornix::reportes::test::Lee(tornix::reportes::TextoIncluido(QStringLiteral("asistenciatiempoextra")));
    QVERIFY(plantilla);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("extra.pdf");
    const auto generado = tornix::reportes::GeneraPdf(plantilla, *fuente, pdf);
    QVERIFY2(generado.ok(), qPrintable(generado.error()));
    QCOMPARE(tornix::reportes::test::PaginasPdf(pdf), 1);
    const QString texto = tornix::reportes::test::TextoPdf(pdf, 1);
    for (const char* t : {"Reporte general de tiempo extra", "Discontinuo", "Tornix Versión", "Página 1"})
      QVERIFY2(texto.contains(QString::fromUtf8(t)), t);
    QCOMPARE(texto.count(QStringLiteral("Eva Cinco")), 2);
    const QStringList lineas = texto.split('\n');
    const auto linea = [&](const QString& dia) {
      for (const QString& l : lineas)
        if (l.contains(dia)) return l.simplified();
      return QString();
    };
    const QString dia3 = linea("03/03/2025"), dia4 = linea("04/03/2025");
    // worked time of the labour row, its overtime, the day type 100 row's overtime
    QVERIFY2(dia3.endsWith(QStringLiteral("7:05 0:30 1:05")), qPrintable(dia3));
    QVERIFY2(dia4.endsWith(QStringLiteral("9:00 0:00 0:00")), qPrintable(dia4));
    // The order question comes first: "No" prints nothing.
    respuesta = false;
    avisos.clear();
    f->findChild<QAction*>("mnuImprimirTiempoExtra")->trigger();
    respuesta = true;
    QCOMPARE(avisos, QStringList{"Este reporte debe estar ordenado por\nClave de Empleado y Fecha de Entrada"});
  }

  // Design through the modal designer: "Si" stores the design under the report
  // number, "No" keeps it in the frame only; a chosen file is stored the same way.
  void disenoYArchivo() {
    m->ctx().gNivel = 1;
    const auto f = asistenciaDe5();
    QVERIFY(f);
    const QByteArray diseno = tornix::reportes::TextoIncluido(QStringLiteral("asistenciatarjeta"))
                                  .replace("Tarjeta de Asistencia", "Tarjeta rediseñada");
    const auto disena = [&](bool guardar) {
      QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<tornix::reportes::TfrmDisenadorReporte*>(QApplication::activeModalWidget());
        QVERIFY(d);
        d->findChild<QPlainTextEdit*>("mmPlantilla")->setPlainText(QString::fromUtf8(diseno));
        d->btnAceptarClick();
      });
      respuesta = guardar;
      avisos.clear();
      f->findChild<QAction*>("mnuDisenarReporteTarjeta")->trigger();
      respuesta = true;
      QCOMPARE(avisos, QStringList{"¿Desea guardar los cambios?"});
    };
    disena(false);
    QVERIFY(!m->ctx().TraeReporte(-6).valorO({}));
    QCOMPARE(f->plantillaTarjeta().actual(), diseno);
    disena(true);
    QCOMPARE(m->ctx().TraeReporte(-6).valorO({}).value_or(""), diseno);
    f->findChild<QAction*>("mnuReporteOriginalTarjeta")->trigger();
    QVERIFY(!m->ctx().TraeReporte(-6).valorO({}));

    QTemporaryDir dir;
    QFile a(dir.filePath("general.rep"));
    QVERIFY(a.open(QIODevice::WriteOnly) && a.write("de archivo") > 0);
    a.close();
    f->PideArchivoPlantilla = [&] { return a.fileName(); };
    f->mnuArchivo->trigger();
    QCOMPARE(m->ctx().TraeReporte(-4).valorO({}).value_or(""), QByteArray("de archivo"));
    f->PideArchivoPlantilla = [] { return QString(); };
    avisos.clear();
    f->findChild<QAction*>("mnuArchivoTiempoExtra")->trigger();
    QCOMPARE(avisos, QStringList{"Seleccione un archivo válido"});
    QVERIFY(!m->ctx().TraeReporte(-23).valorO({}));
    QVERIFY(f->plantilla().Original().ok());
    m->ctx().gNivel = 0;
  }

  // The floating panel follows the focused row; a row opens its time card on
  // the row's employee and day, reusing an open one.
  void horarioYTarjeta() {
    const auto f = asistenciaDe5();
    QVERIFY(f);
    f->show();
    QVERIFY(!f->pnlHorarios->isVisible());
    f->mnuHorariosClick();
    QVERIFY(f->pnlHorarios->isVisible());
    QCOMPARE(f->lblHClaveEmpleado->text(), QStringLiteral("5"));
    QCOMPARE(f->lblHEntrada->text(), QStringLiteral("03/03/2025 08:00"));
    QCOMPARE(f->lblHRegistroSalida->text(), QStringLiteral("03/03/2025 17:00"));
    QCOMPARE(f->lblHTiempoExtra->text(), QStringLiteral("30"));
    f->cxView->tabla()->selectRow(1);
    QCOMPARE(f->lblHEntrada->text(), QStringLiteral("03/03/2025 19:00"));
    QVERIFY(f->lblHRegistroEntrada->text().isEmpty());  // not registered
    f->hide();  // another tab in front: the panel goes with the frame and comes back
    QVERIFY(!f->pnlHorarios->isVisible());
    f->show();
    QVERIFY(f->pnlHorarios->isVisible());

    f->cxView->tabla()->selectRow(2);
    QTest::keyClick(f->cxView->tabla(), Qt::Key_Return);
    QWidget* tarjeta = m->Frame("tsTarjetaDeAsistencia");
    QVERIFY(tarjeta);
    QCOMPARE(tarjeta->findChild<QSpinBox*>("edClaveEmpleado")->value(), 5);
    QCOMPARE(tarjeta->findChild<QLabel*>("lblClaveEmpleado")->text(), QStringLiteral("5"));
    QCOMPARE(tarjeta->findChild<QCalendarWidget*>("MonthCalendar")->selectedDate(), QDate(2025, 3, 4));
    QCOMPARE(m->pnlFecha->text(),
             QLocale(QLocale::Spanish, QLocale::Mexico).toString(QDate(2025, 3, 4), QLocale::LongFormat));
    f->cxView->tabla()->selectRow(0);
    f->cxViewDblClick();
    QCOMPARE(m->Frame("tsTarjetaDeAsistencia"), tarjeta);
    QCOMPARE(tarjeta->findChild<QCalendarWidget*>("MonthCalendar")->selectedDate(), QDate(2025, 3, 3));
  }
};

QTEST_MAIN(TstFramesAsistencia)
#include "tst_frames_asistencia.moc"
