// The report frames on the main window. Statistics: the scope warning, a loaded
// key that only Enter changes, the grid and the chart's bars and title of a run,
// and the grid settings a time measure leaves behind. The general attendance
// report: its search and action bar, the user's scope, the column layout file,
// the user dataset, and its exports written from the rows the grid shows.
#include "FixtureInformes.h"
#include "attendance/app/Avisos.h"
#include "attendance/catalogos/FramesCatalogos.h"
#include "attendance/reportes/Estadisticas.h"
#include "attendance/reportes/RegistroReportes.h"
#include "attendance/reportes/ReporteAsistencia.h"
#include "shared/GridKit.h"
#include "attendance/shell/Main.h"
#include "shared/testsupport/TestSupport.h"

#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QRadioButton>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace tornix::db25;
using tornix::db25::test::DiaPrueba;
using tornix::db25::test::FixtureInformes;

// The slots share one database and one main window. QtTest runs initTestCase first and
// cleanupTestCase last, so the rows stored there are the ones the other slots count on.
class TstFramesAsistencia : public QObject {
  Q_OBJECT
  tornix::test::TestHome home;
  std::unique_ptr<FixtureInformes> fx;
  std::unique_ptr<TMainForm> m;
  // Texts of the notices shown, in order; a test clears the list just before the action whose
  // notices it checks.
  QStringList avisos;

 private slots:
  void initTestCase() {
    // The receiver keeps the text and answers true. It captures this, so cleanupTestCase replaces
    // it before the test object goes away.
    avisos::EstableceReceptor([this](avisos::Tipo, const QString& t) {
      avisos << t;
      return true;
    });
    // The registries are emptied and filled again before the main window is built further down.
    TMainForm::QuitaRegistros();
    registraCatalogos();
    registraReportes();
    fx = std::make_unique<FixtureInformes>();
    QVERIFY2(fx->ok(), qPrintable(fx->error()));
    QVERIFY(fx->departamento(3, "Almacen").isEmpty());
    QVERIFY(fx->departamento(4, "Ventas").isEmpty());
    // Ana (1) is in department 3 and Beto (2) in department 4; the statistics run and the user's
    // scope check both rest on this split.
    QVERIFY(fx->empleado(1, "Ana", "Uno", 3, 0, {}, 1).isEmpty());
    QVERIFY(fx->empleado(2, "Beto", "Dos", 4).isEmpty());
    // The slash in the short name is deliberate: the proposed export name must turn Nte/1 into
    // Nte_1.
    QVERIFY(fx->sucursal(1, "Nte/1", "Norte").isEmpty());
    // Ana has a day without clock records in January and a worked one of 125 minutes in March;
    // Beto's only day is in February. Changing a date or owner shifts the expected counts below.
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
    // The home folder, with its closing slash, is where Kerdo.ini and GeneralDeAsistencia.ini are
    // looked for later.
    m->ctx().gDirectorio = home.ruta() + QLatin1Char('/');
  }
  void cleanupTestCase() {
    m.reset();
    avisos::EstableceReceptor({});
  }

  // Page 2 needs a job position key. With none loaded, the run stops at the notice and leaves the
  // chart without values.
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
    // Enter is what loads the key and fills both labels; setText alone leaves the loaded
    // department as it was.
    QTest::keyClick(f.edClaveDepartamento, Qt::Key_Return);
    QCOMPARE(f.lblClaveDepartamento->text(), QStringLiteral("3"));
    QCOMPARE(f.lblDescripcionDepartamento->text(), QStringLiteral("Almacen"));
    f.edClaveDepartamento->setText("4");  // no Enter: 3 stays in force
    avisos.clear();
    f.btnEjecutarConsultaClick();
    QVERIFY2(avisos.isEmpty(), qPrintable(avisos.join('|')));
    // Twelve months and a closing total in row 12; the chart leaves the total out, so its series
    // has 12 values.
    QCOMPARE(f.pgIncidencias->rowCount(), 13);
    QCOMPARE(f.pgIncidencias->item(0, 0)->text(), QStringLiteral("Ene"));
    // January counts Ana's day and February is 0. Had the typed 4 taken effect, Beto's day would
    // give the opposite.
    QCOMPARE(f.pgIncidencias->item(0, 1)->text(), QStringLiteral("1"));
    QCOMPARE(f.pgIncidencias->item(1, 1)->text(), QStringLiteral("0"));
    QCOMPARE(f.pgIncidencias->item(12, 1)->text(), QStringLiteral("1"));
    QCOMPARE(f.ValoresSerie().size(), 12);
    QCOMPARE(f.ValoresSerie().at(0), 1.0);
    QCOMPARE(f.EtiquetasSerie().at(11), QStringLiteral("Dic"));
    QCOMPARE(f.Titulo(), QStringLiteral("Faltas \n (Mensual) "));

    // Hours worked by fortnight: 24 halves and the total make 25 rows. The first half of March is
    // row 4, after two rows each for January and February.
    f.cbTipoIncidencia->setCurrentIndex(2);
    f.cbPeriodo->setCurrentIndex(1);
    f.btnEjecutarConsultaClick();
    QCOMPARE(f.pgIncidencias->rowCount(), 25);
    QCOMPARE(f.pgIncidencias->item(4, 0)->text(), QStringLiteral("1a de Mar"));
    QCOMPARE(f.pgIncidencias->item(4, 1)->text(), QStringLiteral("2:05"));
    QCOMPARE(f.ValoresSerie().size(), 24);
    // The grid shows 125 minutes as 2:05, while the chart plots decimal hours, 125 / 60 or about
    // 2.083, hence the comparison with a tolerance.
    QVERIFY(qAbs(f.ValoresSerie().at(4) - 125.0 / 60) < 1e-9);
    QCOMPARE(f.Titulo(), QStringLiteral("Horas de labor \n (Quincenal) "));
    // A count measure after a time measure keeps Valor right-aligned and two decimals.
    f.cbTipoIncidencia->setCurrentIndex(0);
    f.cbPeriodo->setCurrentIndex(2);
    f.btnEjecutarConsultaClick();
    // 54 week rows and the total; the series again has one value fewer than the grid has rows.
    QCOMPARE(f.pgIncidencias->rowCount(), 55);
    QCOMPARE(f.pgIncidencias->item(2, 1)->text(), QStringLiteral("1"));  // 15 January: week 3
    QVERIFY(f.pgIncidencias->item(2, 1)->textAlignment() & Qt::AlignRight);
    // The expected text goes through QLocale, so the check follows the decimal separator of the
    // machine.
    QCOMPARE(f.pgIncidencias->item(2, 2)->text(), QLocale().toString(1.0, 'f', 2));
    QCOMPARE(f.ValoresSerie().size(), 54);
  }

  // One frame goes through all the steps, and each builds on the dates, rows and callbacks left by
  // the one before. The side bar is enabled only while the last search has rows.
  void reporteAsistencia() {
    TfrmReporteAsistencia f(*m);
    f.show();
    QVERIFY(!f.spnlBarraIzquierda->isEnabled());
    f.dtFechaINI->setDate(QDate(2024, 1, 15));
    f.dtFechaFIN->setDate(QDate(2024, 1, 15));
    f.bbBuscarClick();
    QCOMPARE(f.Filas().size(), 1);
    QVERIFY(f.spnlBarraIzquierda->isEnabled());
    QCOMPARE(f.modelo->columnCount(), 70);
    QCOMPARE(f.Variable("Version").toString(), QStringLiteral("Tornix Versión ") + kVersionPrograma);
    QCOMPARE(f.Variable("FechaINI").toDate(), QDate(2024, 1, 15));
    QVERIFY(f.Variable("Password").toString().isEmpty());

    // The HR system's file: the proposed name carries no separators from the branch's name.
    QTemporaryDir dir;
    QString propuesto;
    // Takes the place of the file dialog and records the proposed name. It holds dir and propuesto
    // by reference, so it may be called only while both exist.
    f.PideArchivo = [&](const QString& p, const QString&) {
      propuesto = p;
      return dir.filePath("kerdo.txt");
    };
    // 15 to 21 January is 7 days with both ends counted. No new search is made: the header takes
    // the new end date, while the detail still comes from the single row found for the 15th.
    f.dtFechaFIN->setDate(QDate(2024, 1, 21));
    f.rgTipoNomina[1]->setChecked(true);
    f.btnExportarKERDOClick();
    // End date, cleaned branch name and the letter of the chosen payroll type, the same S as in
    // the file's header.
    QCOMPARE(propuesto, QStringLiteral("20240121_Nte_1_S.txt"));
    QFile k(dir.filePath("kerdo.txt"));
    QVERIFY(k.open(QIODevice::ReadOnly));
    QCOMPARE(k.readAll(), QByteArray("CAB|15/01/2024|21/01/2024|S|\r\nDET|1|1|15/01/2024|100|\r\n#EOF\r\n"));
    QVERIFY(QFile::exists(home.ruta("Kerdo.ini")));
    avisos.clear();
    // One more day makes 8, and the export is refused with a notice.
    f.dtFechaFIN->setDate(QDate(2024, 1, 22));
    f.btnExportarKERDOClick();
    QCOMPARE(avisos, QStringList{"Seleccione un rango de 7 días"});

    // Meal tickets beside the payroll file.
    QVERIFY(fx->ticket(1, 1, QDateTime(QDate(2024, 1, 16), QTime(13, 0))).isEmpty());
    QVERIFY(fx->ticket(2, 2, QDateTime(QDate(2024, 1, 16), QTime(13, 0))).isEmpty());  // not in the report
    f.PideArchivo = [&](const QString&, const QString&) { return dir.filePath("Nomina.TXT"); };
    f.mnuExportacionVUNOR_BrimselClick();
    QVERIFY(QFile::exists(dir.filePath("Nomina.TXT")));
    // The ticket table lands in the folder chosen for the payroll file, under its own name.
    QFile dbf(dir.filePath("nomina.dbf"));
    QVERIFY(dbf.open(QIODevice::ReadOnly));
    const QByteArray d = dbf.readAll();
    // Byte 4 of a dBASE header is the low byte of the record count: one, since Beto's ticket is
    // left out.
    QCOMPARE(d.at(4), char(1));
    // The header takes 32 bytes, three field descriptors of 32 and a terminator, 129 in all. The
    // 28 bytes that follow are the deletion flag and three fields of 9.
    QCOMPARE(d.mid(129, 28), QByteArray("         1      180        1"));
    // An empty name means that no file was chosen; the export then gives a notice.
    f.PideArchivo = [](const QString&, const QString&) { return QString(); };
    avisos.clear();
    f.mnuVUNOR_OstraleClick();
    QCOMPARE(avisos, QStringList{"Seleccione un Nombre de Archivo"});

    // The stored layout hides a column until all columns are asked for.
    f.cxView->ocultaColumna(int(Col::Nombre), true);
    f.mnuGuardarConfiguracionClick();
    f.cxView->ocultaColumna(int(Col::Nombre), false);
    f.bbBuscarClick();
    QVERIFY(f.cxView->columnaOculta(int(Col::Nombre)));
    f.mnuMostrarTodasClick();
    QVERIFY(f.MostrarTodas);
    QVERIFY(!f.cxView->columnaOculta(int(Col::Nombre)));
    // Removed so that the layout stored here does not reach later searches.
    QFile::remove(home.ruta("GeneralDeAsistencia.ini"));

    // A user of department 4 sees only its employees.
    m->ctx().gClaveDepartamento = 4;
    f.dtFechaINI->setDate(QDate(2024, 1, 1));
    f.dtFechaFIN->setDate(QDate(2024, 3, 31));
    f.bbBuscarClick();
    // Reset before the comparisons, because a failing QCOMPARE leaves the function and the main
    // window is shared. Zero sets no department limit.
    m->ctx().gClaveDepartamento = 0;
    QCOMPARE(f.Filas().size(), 1);
    QCOMPARE(f.Filas().at(0).entero(Col::ClaveEmpleado), 2);
    // A search without rows must disable the side bar again.
    f.dtFechaINI->setDate(QDate(2030, 1, 1));
    f.dtFechaFIN->setDate(QDate(2030, 1, 1));
    f.bbBuscarClick();
    QVERIFY(!f.spnlBarraIzquierda->isEnabled());
  }
};

// The Q_OBJECT class is defined in a .cpp, so its moc output has to be included below.
QTEST_MAIN(TstFramesAsistencia)
#include "tst_frames_asistencia.moc"
