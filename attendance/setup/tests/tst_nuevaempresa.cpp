// The set-up wizard: its pages as created, the "¿Incluir?" cells, the holiday
// years, the answers it hands to the creation, its navigation, and a run from
// its button that ends on the last page and cannot be interrupted.
#include "attendance/setup/widgets/NuevaEmpresa.h"
#include "shared/Instalacion.h"
#include "shared/widgets/Mensajes.h"
#include "shared/Secretos.h"
#include "shared/SeguridadEmbebida.h"
#include "testsupport/TestSupport.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace tornix;
using namespace tornix::db25;

namespace {
QString celda(QTableWidget* g, int r, int c) { return g->item(r, c) ? g->item(r, c)->text() : QString(); }

void dobleClic(QTableWidget* g, int r, int c) {
  g->scrollToItem(g->item(r, c));
  const QPoint punto = g->visualRect(g->model()->index(r, c)).center();
  QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, punto);
  QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, punto);
}
}  // namespace

class TstNuevaEmpresa : public QObject {
  Q_OBJECT

  std::unique_ptr<test::TestHome> home;
  QStringList mensajes;

  QPointer<TfrmNuevaEmpresa> abre() {
    QPointer<TfrmNuevaEmpresa> w = new TfrmNuevaEmpresa;
    w->show();
    if (!QTest::qWaitForWindowExposed(w)) return nullptr;
    return w;
  }

 private slots:
  // Each run starts as a new installation: the test engine folder's security
  // database (made by the wizard with the administrator's password) is gone.
  void initTestCase() {
    const Resultado<QString> ruta = seguridad::RutaBaseSeguridad();
    QVERIFY2(ruta, qPrintable(ruta.error()));
    QFile::remove(*ruta);
  }

  void init() {
    home = std::make_unique<test::TestHome>();
    mensajes.clear();
    mensajes::EstableceInterceptor([this](mensajes::Tipo, const QString&, const QString& texto) {
      mensajes << texto;
      return mensajes::Aceptar;
    });
  }
  void cleanup() {
    mensajes::EstableceInterceptor({});
    home.reset();
  }

  void alCrearse() {
    auto w = abre();
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Asistente de Configuración de Tornix 2.5.53"));
    QCOMPARE(w->PaginaActual(), w->wzDepartamentos);
    QVERIFY(!w->Alcanzable(w->wzFin));
    QCOMPARE(w->wrOpciones->count(), 9);
    QCOMPARE(w->sgDepartamentos->rowCount(), 499);
    QCOMPARE(celda(w->sgDepartamentos, 0, 0), QStringLiteral("1"));
    QCOMPARE(celda(w->sgDepartamentos, 0, 1), QStringLiteral("Dirección"));
    QCOMPARE(celda(w->sgDepartamentos, 12, 2), kSi);
    QCOMPARE(celda(w->sgDepartamentos, 13, 1), QString());
    QCOMPARE(celda(w->sgDepartamentos, 13, 2), QString());
    QCOMPARE(celda(w->sgPuestos, 25, 1), QStringLiteral("Vigilante"));
    QCOMPARE(celda(w->sgCentrosDeCosto, 0, 1), QString());
    QCOMPARE(w->sgSucursales->toolTip(),
             QStringLiteral("De doble clic en la columna ¿Incluir? para cambiar su selección"));
    QCOMPARE(w->sgCalendarios->rowCount(), 6);
    QCOMPARE(w->mmCalendario->toPlainText(), CalendariosPorOmision()[0].descripcion);
    const int anio = QDate::currentDate().year();
    QCOMPARE(w->seAnioOficial->value(), anio);
    QCOMPARE(w->pgOficiales->rowCount(), int(FestivosOficiales(anio, anio).size()));
    QCOMPARE(w->pgNoOficiales->rowCount(), 14);
    QCOMPARE(w->grupoSistemaNomina->checkedId(), 0);
    QCOMPARE(QFileInfo(w->edDataBase->text()).absoluteFilePath(), home->ruta(QStringLiteral("Data/Tornix.fdb")));
    QVERIFY(QFileInfo(home->ruta(QStringLiteral("Data"))).isDir());
    QCOMPARE(w->edNombreDeUsuario->text(), NombreLoginInicial(UsuarioDelSistema()));
    QVERIFY(w->edNombreDeUsuario->isReadOnly() && w->edClaveDeAcceso->isReadOnly());
    QVERIFY(w->edClaveDeAcceso->text().isEmpty());
    QVERIFY(mensajes.isEmpty());
    w->close();
    QTRY_VERIFY(!w);
  }

  // Only a double click on the "¿Incluir?" column changes it.
  void incluir() {
    auto w = abre();
    QVERIFY(w);
    dobleClic(w->sgDepartamentos, 1, 2);
    QCOMPARE(celda(w->sgDepartamentos, 1, 2), kNo);
    dobleClic(w->sgDepartamentos, 1, 1);
    QCOMPARE(celda(w->sgDepartamentos, 1, 2), kNo);
    dobleClic(w->sgDepartamentos, 1, 2);
    QCOMPARE(celda(w->sgDepartamentos, 1, 2), kSi);
    dobleClic(w->sgDepartamentos, 30, 2);
    QCOMPARE(celda(w->sgDepartamentos, 30, 2), kSi);
    w->IrA(w->wzDiasFestivos);
    dobleClic(w->pgOficiales, 0, 2);
    QCOMPARE(celda(w->pgOficiales, 0, 3), kSi);
    dobleClic(w->pgOficiales, 0, 3);
    QCOMPARE(celda(w->pgOficiales, 0, 3), kNo);
    w->IrA(w->wzCalendarios);
    dobleClic(w->sgCalendarios, 4, 2);
    QCOMPARE(celda(w->sgCalendarios, 4, 2), kNo);
    QCOMPARE(w->mmCalendario->toPlainText(), CalendariosPorOmision()[4].descripcion);
    delete w.data();
  }

  void aniosDeFestivos() {
    auto w = abre();
    QVERIFY(w);
    const int anio = QDate::currentDate().year();
    w->seAnioOficial->setValue(anio - 1);
    QCOMPARE(w->pgOficiales->rowCount(), 0);
    w->seAnioNoOficial->setValue(anio + 1);
    QCOMPARE(w->pgNoOficiales->rowCount(), 28);
    QCOMPARE(w->pgNoOficiales->item(14, 1)->data(Qt::UserRole).toDate(), QDate(anio + 1, 1, 6));
    delete w.data();
  }

  // A name the user types into an empty row is included (its "¿Incluir?" reads
  // "Si" and a double click leaves it out); an answer typed into the cost
  // centres' editable cell counts in any letter case.
  void filasTecleadas() {
    auto w = abre();
    QVERIFY(w);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    // Types into a cell's editor as the user does and confirms with Enter.
    const auto teclea = [](QTableWidget* g, int r, int c, const QString& t) {
      g->setCurrentCell(r, c);
      g->edit(g->model()->index(r, c));
      auto* editor = qobject_cast<QLineEdit*>(g->viewport()->focusWidget());
      if (!editor) editor = g->findChild<QLineEdit*>();
      QVERIFY(editor);
      editor->selectAll();
      QTest::keyClicks(editor, t);
      QTest::keyClick(editor, Qt::Key_Return);
      // The delegate commits on a queued call.
      QTRY_VERIFY(g->item(r, c) && g->item(r, c)->text().compare(t, Qt::CaseInsensitive) == 0);
    };
    teclea(w->sgDepartamentos, 19, 1, QStringLiteral("Tecleado"));
    QCOMPARE(celda(w->sgDepartamentos, 19, 1), QStringLiteral("Tecleado"));
    QCOMPARE(celda(w->sgDepartamentos, 19, 2), kSi);
    teclea(w->sgCentrosDeCosto, 0, 1, QStringLiteral("Planta"));
    teclea(w->sgCentrosDeCosto, 1, 1, QStringLiteral("Oficinas"));
    teclea(w->sgCentrosDeCosto, 2, 1, QStringLiteral("Bodega"));
    QCOMPARE(celda(w->sgCentrosDeCosto, 0, 2), kSi);
    teclea(w->sgCentrosDeCosto, 1, 2, QStringLiteral("no"));
    QCOMPARE(celda(w->sgCentrosDeCosto, 1, 2), kNo);
    dobleClic(w->sgCentrosDeCosto, 2, 2);
    QCOMPARE(celda(w->sgCentrosDeCosto, 2, 2), kNo);
    // An answer already given is not overwritten by a later change of the name.
    teclea(w->sgCentrosDeCosto, 2, 1, QStringLiteral("Bodega 2"));
    QCOMPARE(celda(w->sgCentrosDeCosto, 2, 2), kNo);
    const RespuestasCreacion r = w->Respuestas();
    QStringList departamentos = DepartamentosPorOmision();
    departamentos << QStringLiteral("Tecleado");
    QCOMPARE(Incluidas(r.departamentos.filas), departamentos);
    QCOMPARE(Incluidas(r.centrosDeCosto.filas), QStringList{QStringLiteral("Planta")});
    delete w.data();
  }

  // What the pages hand to the creation run.
  void respuestas() {
    auto w = abre();
    QVERIFY(w);
    w->sgCentrosDeCosto->setItem(0, 1, new QTableWidgetItem(QStringLiteral("Planta")));
    w->cbDefinirPuestos->setChecked(true);
    w->sgCalendarios->item(2, 2)->setText(kNo);
    w->grupoSistemaNomina->button(2)->setChecked(true);
    w->edRazonSocial->setText(QStringLiteral("Aceros"));
    w->edServidor->setText(QStringLiteral("servidor"));
    w->sePuerto->setValue(3051);
    w->edPasswordAdministrador->setText(QStringLiteral("secreta"));
    const RespuestasCreacion r = w->Respuestas();
    QCOMPARE(Incluidas(r.departamentos.filas), DepartamentosPorOmision());
    QCOMPARE(Incluidas(r.centrosDeCosto.filas), QStringList{QStringLiteral("Planta")});
    QVERIFY(r.puestos.despues && !r.departamentos.despues);
    QCOMPARE(Incluidas(r.calendarios.filas).size(), 5);
    QVERIFY(!Incluidas(r.calendarios.filas).contains(QStringLiteral("Horario Vespertino")));
    QCOMPARE(r.sistemaNomina, 2);
    QCOMPARE(r.oficiales.first().fecha, QDate(QDate::currentDate().year(), 1, 1));
    QCOMPARE(r.base.servidor, QStringLiteral("servidor"));
    QCOMPARE(r.base.puerto, 3051);
    QCOMPARE(r.base.usuario, QStringLiteral("SYSDBA"));
    QCOMPARE(r.base.password, QStringLiteral("secreta"));
    QCOMPARE(r.login, w->edNombreDeUsuario->text());
    QVERIFY(!r.passwordLogin.isEmpty());
    delete w.data();
  }

  void navegacion() {
    auto w = abre();
    QVERIFY(w);
    QVERIFY(!w->btnAtras->isEnabled() && w->btnSiguiente->isVisible() && !w->btnFin->isVisible());
    w->btnSiguiente->click();
    QCOMPARE(w->PaginaActual(), w->wzPuestos);
    w->btnUltima->click();
    QCOMPARE(w->PaginaActual(), w->wzArchivoDeDatos);
    // Only "Atrás" and "Cancelar": the wizard moves on through a run.
    QVERIFY(w->btnAtras->isVisible() && w->btnCancelar->isVisible());
    QVERIFY(!w->btnSiguiente->isVisible() && !w->btnFin->isVisible() && !w->btnPrimera->isVisible());
    w->IrA(w->wzFin);
    QCOMPARE(w->PaginaActual(), w->wzArchivoDeDatos);
    w->wrOpciones->setCurrentRow(8);
    QCOMPARE(w->PaginaActual(), w->wzArchivoDeDatos);
    w->btnAtras->click();
    QCOMPARE(w->PaginaActual(), w->wzInterfases);
    w->btnPrimera->click();
    QCOMPARE(w->PaginaActual(), w->wzDepartamentos);
    delete w.data();
  }

  // A run from the button: the checks first; then the database, the last page
  // with the first login, and nothing before it reachable. Closing the window
  // while it runs is refused.
  void creaDesdeElBoton() {
    auto w = abre();
    QVERIFY(w);
    w->IrA(w->wzArchivoDeDatos);
    w->edDataBase->clear();
    w->bbCreaDataBase->click();
    QTRY_COMPARE(mensajes, QStringList{QStringLiteral("Seleccione un nombre de archivo para la base de datos")});
    QTRY_VERIFY(!w->Corriendo());
    QVERIFY(w->bbCreaDataBase->isEnabled());
    QCOMPARE(w->PaginaActual(), w->wzArchivoDeDatos);

    QTemporaryDir dir;
    w->edDataBase->setText(dir.filePath(QStringLiteral("empresa.fdb")));
    w->edRazonSocial->setText(QStringLiteral("Aceros del Norte"));
    // The embedded engine's administrator: its security database is made with it.
    w->edPasswordAdministrador->setText(QStringLiteral("masterkey"));
    mensajes.clear();
    bool intentado = false;
    QTimer::singleShot(0, w, [w, &intentado] {
      intentado = true;
      w->close();
      w->reject();
    });
    w->bbCreaDataBase->click();
    // The run goes on the wizard's worker: the window takes events meanwhile.
    QVERIFY(w->Corriendo());
    QTRY_VERIFY(intentado);
    QTRY_VERIFY_WITH_TIMEOUT(!w || !w->Corriendo(), 120000);
    QVERIFY2(w && w->isVisible(), "closed while running");
    QVERIFY2(mensajes.isEmpty(), qPrintable(mensajes.join('\n')));
    QCOMPARE(w->PaginaActual(), w->wzFin);
    QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("empresa.fdb"))));
    QVERIFY(!w->bbCreaDataBase->isEnabled());
    for (QWidget* p : {w->wzDepartamentos, w->wzInterfases, w->wzArchivoDeDatos}) QVERIFY(!w->Alcanzable(p));
    QVERIFY(w->btnFin->isVisible() && !w->btnAtras->isVisible());
    const QString guardada = registro(QStringLiteral("Tornix"))->value(QStringLiteral("password")).toString();
    QCOMPARE(w->edClaveDeAcceso->text(), secretos::Desprotege(guardada).value_or(QString()));
    QVERIFY(!w->edClaveDeAcceso->text().isEmpty());
    w->btnFin->click();
    QTRY_VERIFY(!w);
  }

  // A question of the run is shown on the window while the run waits for it,
  // and its answer takes effect: "No" over an existing file stops before it is
  // touched, "Si" goes on to drop it (a file that is no database: refused).
  void preguntaDelArchivoExistente() {
    QTemporaryDir dir;
    const QString archivo = dir.filePath(QStringLiteral("empresa.fdb"));
    {
      QFile f(archivo);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("no es una base");
    }
    auto w = abre();
    QVERIFY(w);
    w->IrA(w->wzArchivoDeDatos);
    w->edDataBase->setText(archivo);
    w->edRazonSocial->setText(QStringLiteral("Aceros del Norte"));
    w->edPasswordAdministrador->setText(QStringLiteral("masterkey"));
    for (const mensajes::Respuesta respuesta : {mensajes::No, mensajes::Si}) {
      QStringList titulos;
      mensajes.clear();
      mensajes::EstableceInterceptor([&](mensajes::Tipo t, const QString& titulo, const QString& texto) {
        titulos << titulo;
        mensajes << texto;
        return t == mensajes::Tipo::Pregunta ? respuesta : mensajes::Aceptar;
      });
      w->bbCreaDataBase->click();
      QTRY_VERIFY_WITH_TIMEOUT(!w->Corriendo(), 60000);
      QVERIFY(!titulos.isEmpty());
      QCOMPARE(titulos.first(), QStringLiteral("¡Este archivo ya existe!"));
      QCOMPARE(mensajes.first(),
               QStringLiteral("¡La información de esta base de datos se perdera!\n ¿Esta seguro de proceder?"));
      if (respuesta == mensajes::No) {
        QCOMPARE(mensajes.size(), 1);
      } else {
        QCOMPARE(mensajes.size(), 2);
        QVERIFY2(mensajes[1].startsWith(QStringLiteral("No se pudo eliminar la base de datos existente")),
                 qPrintable(mensajes[1]));
      }
      QFile f(archivo);
      QVERIFY(f.open(QIODevice::ReadOnly));
      QCOMPARE(f.readAll(), QByteArrayLiteral("no es una base"));
      QVERIFY(w->bbCreaDataBase->isEnabled());
      QCOMPARE(w->PaginaActual(), w->wzArchivoDeDatos);
    }
    delete w.data();
  }
};

QTEST_MAIN(TstNuevaEmpresa)
#include "tst_nuevaempresa.moc"
