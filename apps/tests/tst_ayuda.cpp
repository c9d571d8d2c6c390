// The programs' help: every help topic of TornixDB25 has its page (each module
// by F1 and by its help button, the lookup family, the board's three lists, the
// set-up wizard), every program has its contents page, a topic without a page
// says so, and the pages are written into the installation folder.
#include "attendance/admin/RegistroAdmin.h"
#include "attendance/catalogues/Seleccion.h"
#include "attendance/catalogues/widgets/FramesCatalogos.h"
#include "attendance/context/Accesos.h"
#include "attendance/context/Avisos.h"
#include "attendance/db/testsupport/TestDb.h"
#include "attendance/payroll/widgets/FramesNomina.h"
#include "attendance/processing/widgets/VentanasProceso.h"
#include "attendance/reports/screens/widgets/RegistroReportes.h"
#include "attendance/setup/widgets/NuevaEmpresa.h"
#include "attendance/shell/Main.h"
#include "attendance/shell/RegistroShell.h"
#include "shared/Instalacion.h"
#include "testsupport/TestSupport.h"
#include "shared/widgets/Ayuda.h"
#include "shared/widgets/Mensajes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QTabWidget>
#include <QtTest>

using namespace tornix;
using namespace tornix::db25;

class TstAyuda : public QObject {
  Q_OBJECT

  std::unique_ptr<test::TestHome> home;
  std::unique_ptr<test::TestDb> base;
  QList<QUrl> abiertas;
  QStringList mensajes;

  // The page opened last, read back from the installation folder.
  QByteArray ultima() {
    if (abiertas.isEmpty()) return {};
    QFile f(abiertas.last().toLocalFile());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

 private slots:
  void initTestCase() {
    ayuda::EstableceVisor([this](const QUrl& u) { abiertas << u; });
    mensajes::EstableceInterceptor([this](mensajes::Tipo, const QString&, const QString& t) {
      mensajes << t;
      return mensajes::Aceptar;
    });
    avisos::EstableceReceptor([](avisos::Tipo, const QString&) { return false; });
    TMainForm::QuitaRegistros();
    registraShell();
    registraCatalogos();
    registraAdmin();
    registraReportes();
    registraProceso();
    nomina::registraNomina();
    home = std::make_unique<test::TestHome>();
    base = std::make_unique<test::TestDb>();
    QVERIFY(base->ok());
  }
  void cleanupTestCase() {
    ayuda::EstableceVisor({});
    mensajes::EstableceInterceptor({});
    avisos::EstableceReceptor({});
  }
  void init() {
    abiertas.clear();
    mensajes.clear();
  }

  void archivoDeTema_data() {
    QTest::addColumn<QString>("tema");
    QTest::addColumn<QString>("archivo");
    QTest::newRow("acentos") << "Catálogo de Terminales" << "catalogo-de-terminales.html";
    QTest::newRow("paréntesis") << "Reporte de Empleados (General)" << "reporte-de-empleados-general.html";
    QTest::newRow("números") << "NOI 5.0" << "noi-5-0.html";
    QTest::newRow("eñe y blancos") << "  Diseño  Año " << "diseno-ano.html";
    QTest::newRow("contenido") << "" << "index.html";
  }
  void archivoDeTema() {
    QFETCH(QString, tema);
    QFETCH(QString, archivo);
    QCOMPARE(ayuda::ArchivoDeTema(tema), archivo);
  }

  // Every program carries its contents page; a topic without a page says so
  // and opens nothing.
  void paginasDeLosProgramas() {
    for (const char* p : {"TornixDB25", "TornixServer", "TornixEnroll", "TornixMonitor", "TornixLecturaManual",
                          "TornixDetector", "Enlace"})
      QVERIFY2(ayuda::HayPagina(QString::fromLatin1(p), {}), p);
    QVERIFY(!ayuda::Abre(nullptr, QStringLiteral("TornixDB25"), QStringLiteral("Tema que no existe")));
    QVERIFY(abiertas.isEmpty());
    QCOMPARE(mensajes, QStringList{QStringLiteral("No hay ayuda para el tema \"Tema que no existe\"")});
    // The backup page says how to open an AES archive and restore the copy.
    QVERIFY(ayuda::Abre(nullptr, QStringLiteral("TornixServer"), QStringLiteral("Respaldos")));
    const QByteArray respaldo = ultima();
    QVERIFY(respaldo.contains("7z x"));
    QVERIFY(respaldo.contains("gbak"));
    QVERIFY(respaldo.contains("unzip"));
  }

  // F1 on each module of TornixDB25 opens the module's own page (its help
  // button's topic), written into the installation folder with the others.
  void f1EnCadaModulo() {
    TMainForm m;
    QVERIFY(m.ctx().Conecta(base->parametros()).ok());
    m.ctx().gUserName = QStringLiteral("SYSDBA");
    m.ctx().gDirectorio = home->ruta() + QLatin1Char('/');
    m.InitAccesos();
    m.CreaMenus();
    m.PoneAccesos(AccesosAdministrador());
    m.show();
    m.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m));
    QStringList sinPagina;
    int modulos = 0;
    for (const OpcionModulo& o : Opciones()) {
      if (o.tab.isEmpty() || o.dialogo) continue;
      QWidget* frame = m.AbreOpcion(o.posicion);
      if (!frame) continue;
      ++modulos;
      abiertas.clear();
      mensajes.clear();
      m.sPageControl->setFocus();
      QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &m, Qt::Key_F1);
      if (abiertas.size() != 1 || !mensajes.isEmpty()) {
        sinPagina << o.tab + QStringLiteral(": ") + mensajes.join(QLatin1Char(' '));
        continue;
      }
      const QUrl pagina = abiertas.last();
      QVERIFY2(pagina.toLocalFile().startsWith(rutaInstalacion(QStringLiteral("Ayuda/TornixDB25/"))),
               qPrintable(pagina.toString()));
      QVERIFY2(pagina.fileName() != QLatin1String("index.html"), qPrintable(o.tab));
      // The help button opens the same page.
      if (auto* b = frame->findChild<QAbstractButton*>(QStringLiteral("btnAyuda")); b && b->isEnabled()) {
        b->click();
        QCOMPARE(abiertas.last(), pagina);
      }
    }
    QVERIFY2(sinPagina.isEmpty(), qPrintable(sinPagina.join(QLatin1Char('\n'))));
    QVERIFY(modulos >= 45);

    // The board's three lists each have their "Ayuda".
    QWidget* tablero = m.AbreModulo(QStringLiteral("mnuAsistenciaDelDia"));
    QVERIFY(tablero);
    for (const char* b : {"btnAyuda", "btnAyudaNoHanLlegado", "btnAyudaNoLlegaron"}) {
      auto* boton = tablero->findChild<QAbstractButton*>(QString::fromLatin1(b));
      QVERIFY2(boton && !boton->isHidden(), b);
      abiertas.clear();
      QMetaObject::invokeMethod(boton, "clicked");
      QCOMPARE(abiertas.size(), 1);
      QCOMPARE(abiertas.last().fileName(), QStringLiteral("asistencia-del-dia.html"));
    }
  }

  // The topics of the lookup family and the set-up wizard have their pages.
  void pickersYAsistente() {
    QStringList sinPagina;
    for (const QString& c : ClasesSeleccion()) {
      const QString tema = DefSeleccionar(c).ayuda;
      if (!ayuda::HayPagina(QStringLiteral("TornixDB25"), tema)) sinPagina << c + QStringLiteral(": ") + tema;
    }
    QVERIFY2(sinPagina.isEmpty(), qPrintable(sinPagina.join(QLatin1Char('\n'))));
    auto* w = new TfrmNuevaEmpresa;
    w->JvWizardHelpButtonClick();
    QCOMPARE(abiertas.size(), 1);
    QCOMPARE(abiertas.last().fileName(), QStringLiteral("nueva-empresa.html"));
    delete w;
  }
};

QTEST_MAIN(TstAyuda)
#include "tst_ayuda.moc"
