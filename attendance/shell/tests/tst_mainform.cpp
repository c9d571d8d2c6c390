// TornixDB25's main window offscreen: start-up settings, the wizard-close rule,
// rights applied to the options, modules opening once on closable tabs, refused
// buttons and scoped frame shortcuts, and kept dialogs.
#include "attendance/shell/Main.h"
#include "shared/Instalacion.h"
#include "shared/widgets/Mensajes.h"
#include "testsupport/TestSupport.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

using namespace tornix;
using namespace tornix::db25;

namespace {

// A module frame with the three rights buttons; counts its clicks and lives.
class FrameDePrueba : public QWidget {
 public:
  // Static, so a test can count frames that the main window built through the registered factory.
  // init() resets creados before each test.
  static inline int creados = 0;
  static inline int vivos = 0;
  int nuevo = 0, guardado = 0, suprimido = 0;
  QPushButton* btnNuevo;
  QPushButton* btnGuardar;
  QPushButton* btnSuprimir;

  // The object names match the member names. The shortcut is tied to btnNuevo, so using it raises
  // the same counter as a click, and the line edit gives the tests something inside the frame to
  // focus.
  FrameDePrueba() {
    ++creados;
    ++vivos;
    btnNuevo = boton("btnNuevo", &nuevo);
    btnGuardar = boton("btnGuardar", &guardado);
    btnSuprimir = boton("btnSuprimir", &suprimido);
    AtajoDeFrame(this, QKeySequence(Qt::CTRL | Qt::Key_N), btnNuevo);
    new QLineEdit(this);
  }
  ~FrameDePrueba() override { --vivos; }

 private:
  // The counter rises only when the clicked signal gets through to this handler, so a refused
  // click shows as a count that stays put.
  QPushButton* boton(const char* nombre, int* cuenta) {
    auto* b = new QPushButton(QString::fromLatin1(nombre), this);
    b->setObjectName(QString::fromLatin1(nombre));
    QObject::connect(b, &QPushButton::clicked, this, [cuenta] { ++*cuenta; });
    return b;
  }
};

// A wizard that records its modal runs instead of blocking.
class AsistenteDePrueba : public QDialog {
 public:
  static inline int modales = 0;
  // Returns at once with Rejected, so a modal run cannot hang the test. The count is shared by all
  // instances, whichever registration made them.
  int exec() override {
    ++modales;
    return QDialog::Rejected;
  }
};

// Collects message texts for as long as it lives and answers each with Aceptar, so no box blocks
// the test. Declare it before the actions whose messages matter.
struct Mensajes {
  QStringList textos;
  Mensajes() {
    InstalaAvisos();
    mensajes::EstableceInterceptor([this](mensajes::Tipo, const QString&, const QString& t) {
      textos << t;
      return mensajes::Aceptar;
    });
  }
  // The interceptor holds a pointer to this object, so it has to be removed before the object goes
  // away.
  ~Mensajes() { mensajes::EstableceInterceptor({}); }
};

const QString kSinAcceso = QStringLiteral("Usted no tiene derechos para esta opción");

// FrameDePrueba has no Q_OBJECT, which rules out qobject_cast. The result is null for a null
// widget or one of another class.
FrameDePrueba* frame(QWidget* w) { return dynamic_cast<FrameDePrueba*>(w); }

// Registers the same frame under four tabs. Options of other tabs stay without a module, which
// modulosUnaVez relies on to find a disabled one.
void registraModulosDePrueba() {
  for (const char* tab : {"tsEmpleados", "tsDepartamentos", "tsVacaciones", "tsCalendario"})
    TMainForm::RegistraModulo(QString::fromLatin1(tab), [](TMainForm&) -> QWidget* { return new FrameDePrueba; });
}

// A session as the login leaves it, without a database.
void sesion(TMainForm& m, const QString& usuario, const QString& derechos, int tipoNomina = 3) {
  // User and payroll type go in first, because the menus built below depend on the type: with 1,
  // nominaNoi sees NOI 4 and NOI 3.5. The rights text comes last, once there are options to apply
  // it to.
  m.ctx().gUserName = usuario;
  m.ctx().gTipoNomina = tipoNomina;
  m.InitAccesos();
  m.CreaMenus();
  m.PoneAccesos(derechos);
}

}  // namespace

class TstMainForm : public QObject {
  Q_OBJECT

 private slots:
  // Registrations and counters are static and outlive each window, so without this a test would
  // start with what the previous one left.
  void init() {
    TMainForm::QuitaRegistros();
    FrameDePrueba::creados = 0;
    AsistenteDePrueba::modales = 0;
  }

  // The five widths add up to 93, two less than the 95 passed in.
  void anchosDeLaBarraDeEstado() { QCOMPARE(TMainForm::AnchosStatusLine(95), (std::array<int, 5>{27, 31, 13, 13, 9})); }

  void arranque_data() {
    QTest::addColumn<bool>("carpetaSkins");
    QTest::addColumn<QString>("aplicar");
    QTest::addColumn<QString>("skin");
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("init");
    QTest::addColumn<QString>("skinAplicado");  // empty: none
    QTest::addColumn<int>("posicion");
    QTest::addColumn<int>("asistentes");
    // The tab position is restored whether or not there are skins.
    QTest::newRow("sin carpeta Skins") << false << "Si"
                                       << "Azul"
                                       << "Bottom"
                                       << ""
                                       << "" << int(QTabWidget::South) << 0;
    // The folder exists here, so it is the "No" alone that keeps Azul from being applied. The tab
    // position still follows its own value.
    QTest::newRow("AplicarSkin No") << true << "No"
                                    << "Azul"
                                    << "Left"
                                    << ""
                                    << "" << int(QTabWidget::West) << 0;
    // With the folder present, a blank AplicarSkin still applies a skin, a blank Skin falls back
    // to "Snow Leopard", and a blank Tab means the top.
    QTest::newRow("todo en blanco") << true << ""
                                    << ""
                                    << ""
                                    << ""
                                    << "Snow Leopard" << int(QTabWidget::North) << 0;
    QTest::newRow("Azul a la derecha") << true << "Si"
                                       << "Azul"
                                       << "Right"
                                       << "No"
                                       << "Azul" << int(QTabWidget::East) << 0;
    // A position that is not recognised ends at the top, just as a blank one does.
    QTest::newRow("Tab desconocido") << true << "Si"
                                     << ""
                                     << "Centro"
                                     << ""
                                     << "Snow Leopard" << int(QTabWidget::North) << 0;
    // Together with the next row this pins the comparison as case-sensitive: "si" runs no wizard,
    // "Si" runs it once.
    QTest::newRow("Init si en minusculas") << false << ""
                                           << ""
                                           << ""
                                           << "si"
                                           << "" << int(QTabWidget::North) << 0;
    QTest::newRow("Init Si") << false << ""
                             << ""
                             << ""
                             << "Si"
                             << "" << int(QTabWidget::North) << 1;
  }
  void arranque() {
    QFETCH(bool, carpetaSkins);
    QFETCH(QString, aplicar);
    QFETCH(QString, skin);
    QFETCH(QString, tab);
    QFETCH(QString, init);
    QFETCH(QString, skinAplicado);
    QFETCH(int, posicion);
    QFETCH(int, asistentes);
    test::TestHome home;
    if (carpetaSkins) QVERIFY(QDir(home.ruta()).mkpath(QStringLiteral("Skins")));
    {
      // The values must be stored before the window is built, since its constructor acts on them.
      // The braces end the life of this registry object before that happens.
      auto reg = registro(QStringLiteral("Tornix"));
      reg->setValue(QStringLiteral("AplicarSkin"), aplicar);
      reg->setValue(QStringLiteral("Skin"), skin);
      reg->setValue(QStringLiteral("Tab"), tab);
      reg->setValue(QStringLiteral("Init"), init);
    }
    // Registered ahead of the window because the run counted below happens during construction;
    // Inicia() is not called in this test.
    TMainForm::RegistraAsistente([](TMainForm&) -> QDialog* { return new AsistenteDePrueba; });
    registraModulosDePrueba();
    TMainForm m;
    QCOMPARE(m.sSkinManager().activo, !skinAplicado.isEmpty());
    if (!skinAplicado.isEmpty()) QCOMPARE(m.sSkinManager().skin, skinAplicado);
    QCOMPARE(int(m.sPageControl->tabPosition()), posicion);
    QCOMPARE(AsistenteDePrueba::modales, asistentes);
    QCOMPARE(m.windowTitle(), QStringLiteral("Tornix 2.5.53"));
    QCOMPARE(m.panel[3]->text(), QStringLiteral("Versión 2.5.53"));
    QCOMPARE(m.ctx().gTipoNomina, 3);
    // Logged out: no working area, no menu, every option disabled.
    QVERIFY(m.sPageControl->isHidden() && m.pnlOpciones->isHidden() && m.BarSpeedButton->isHidden());
    // The window itself is not shown here, so isVisible() would be false for any child. isHidden()
    // and isVisibleTo() tell what would appear once the window did.
    QVERIFY(m.menuBar()->isHidden());
    QVERIFY(!m.btnTerminales->isVisibleTo(&m));
    QVERIFY(!m.JvNavIconButton->menu());
    for (const OpcionModulo& o : Opciones()) QVERIFY2(!m.Accion(o.menu)->isEnabled(), qPrintable(o.menu));
  }

  // Closing the wizard shows the main window logged out, its login open; closing
  // the main window ends the run.
  void cierreDelAsistente() {
    test::TestHome home;
    QPointer<QWidget> login;
    // A plain dialog that really opens, unlike AsistenteDePrueba. The registry of the new home
    // holds no Init value, so the wizard comes from Inicia() and not from the constructor.
    TMainForm::RegistraAsistente([](TMainForm&) -> QDialog* { return new QDialog; });
    TMainForm::RegistraLogin([&login](TMainForm& m) -> QWidget* {
      // A child of the main window with the Dialog flag: a window of its own, yet owned by m. The
      // QPointer tells when it has been destroyed.
      login = new QWidget(&m, Qt::Dialog);
      login->setObjectName(QStringLiteral("frmPassword"));
      return login;
    });
    TMainForm m;
    m.Inicia();
    // While the wizard is open, the main window stays out of sight and the login has not even been
    // created.
    QVERIFY(!m.isVisible());
    QVERIFY(!login);
    QWidget* asistente = nullptr;
    // The wizard is found as the visible QDialog. The login would not match, being a QWidget that
    // only carries the dialog flag.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<QDialog*>(w) && w->isVisible()) asistente = w;
    QVERIFY(asistente);
    asistente->close();
    QTRY_VERIFY(m.isVisible());
    QVERIFY(login && login->isVisible());
    QVERIFY(m.sPageControl->isHidden());
    // The spy has to listen before the close, or the signal would be missed.
    QSignalSpy fin(&m, &TMainForm::terminada);
    m.close();
    QCOMPARE(fin.count(), 1);
    QTRY_VERIFY(!login);  // the login window closes with the run
  }

  // With no wizard registered, Inicia() shows the main window and its login straight away.
  void sinAsistenteAbreElLogin() {
    test::TestHome home;
    int logins = 0;
    TMainForm::RegistraLogin([&logins](TMainForm& m) -> QWidget* {
      ++logins;
      return new QWidget(&m, Qt::Dialog);
    });
    TMainForm m;
    m.Inicia();
    QVERIFY(m.isVisible());
    QCOMPARE(logins, 1);
    m.mnuActivarUsuarioClick();  // the open login is brought forward, not made twice
    QCOMPARE(logins, 1);
  }

  // Rights "8" then 79 "0" for a normal user: only Empleados opens, and its
  // frame's add, save and delete buttons (and its shortcut) show the refusal.
  void derechosDeUnUsuario() {
    test::TestHome home;
    Mensajes msg;
    registraModulosDePrueba();
    TMainForm m;
    // The text holds one character per option position, 80 in all. The "8" stands at position 1,
    // so only the option with posicion 1 is enabled.
    sesion(m, QStringLiteral("ana"), QStringLiteral("8") + QStringLiteral("0").repeated(79));
    for (const OpcionModulo& o : Opciones()) QCOMPARE(m.Accion(o.menu)->isEnabled(), o.posicion == 1);
    // Opening by number checks the rights too, and not just the disabled menu entry: the result is
    // null, one refusal is shown and no tab is added.
    QVERIFY(!m.AbreOpcion(23));
    QCOMPARE(msg.textos, QStringList{kSinAcceso});
    QCOMPARE(m.sPageControl->count(), 0);
    FrameDePrueba* f = frame(m.AbreOpcion(1));
    QVERIFY(f);
    QCOMPARE(m.sPageControl->tabText(0), QStringLiteral("Empleados"));
    QCOMPARE(m.sPageControl->widget(0)->objectName(), QStringLiteral("tsEmpleados"));
    msg.textos.clear();
    // Being allowed to open the module does not grant its buttons. Each click gives one message,
    // and the frame's counters stay at 0 because the clicks are stopped before its own handlers.
    f->btnNuevo->click();
    f->btnGuardar->click();
    f->btnSuprimir->click();
    QCOMPARE(f->nuevo + f->guardado + f->suprimido, 0);
    QCOMPARE(msg.textos, (QStringList{kSinAcceso, kSinAcceso, kSinAcceso}));

    // "Activar Usuario" with a tab open only says so.
    msg.textos.clear();
    m.mnuActivarUsuarioClick();
    QCOMPARE(msg.textos, QStringList{QStringLiteral("Cierre las ventanas abiertas antes de cambiar de empresa")});
    QVERIFY(m.Accion(QStringLiteral("mnuEmpleados"))->isEnabled());

    // A short rights text leaves everything as the logout left it.
    m.sPageControlCloseBtnClick(0);
    // Logging out first disables the options. Otherwise Empleados would still be enabled from the
    // earlier rights, and the ignored text of 79 characters, one short of 80, could not be told
    // from an applied one.
    m.QuitaAccesos();
    m.PoneAccesos(QStringLiteral("F").repeated(79));
    QVERIFY(!m.Accion(QStringLiteral("mnuEmpleados"))->isEnabled());
  }

  // Opening a module twice keeps one tab; closing it frees the frame and the
  // next opening builds a new one. SYSDBA keeps every button.
  void modulosUnaVez() {
    test::TestHome home;
    Mensajes msg;
    registraModulosDePrueba();
    TMainForm m;
    sesion(m, QStringLiteral("SYSDBA"), AccesosAdministrador());
    QVERIFY(!m.Accion(QStringLiteral("mnuCatalogoDePuestos"))->isEnabled());  // no module registered
    // sesion() only prepares menus and rights; this call brings up the working area checked below.
    m.PoneMenuPrincipal();
    m.show();
    QVERIFY(m.btnTerminales->isVisible());
    QVERIFY(!m.menuBar()->isHidden());
    QVERIFY(!m.pnlFecha->text().isEmpty());
    QPointer<QWidget> primero = m.AbreOpcion(23);
    QVERIFY(primero);
    QCOMPARE(m.AbreOpcion(23), primero.data());
    QCOMPARE(m.sPageControl->count(), 1);
    // The same click that was refused to "ana" reaches the frame here, so the count goes to 1.
    frame(primero)->btnSuprimir->click();
    QCOMPARE(frame(primero)->suprimido, 1);
    m.AbreOpcion(18);
    QCOMPARE(m.sPageControl->count(), 2);
    // The menu name is matched without regard to case. Asking for an open module returns its frame
    // and brings its tab, at index 0, back in front of the one opened by option 18.
    QCOMPARE(m.AbreModulo(QStringLiteral("MNUCATALOGODEDEPARTAMENTOS")), primero.data());
    QCOMPARE(m.sPageControl->currentIndex(), 0);
    m.sPageControlCloseBtnClick(0);
    // Checked without waiting: closing a tab destroys the frame within the call, unlike the
    // dialogs that are deleted later.
    QVERIFY(!primero);
    QVERIFY(!m.Frame(QStringLiteral("tsDepartamentos")));
    QWidget* segundo = m.AbreOpcion(23);
    QVERIFY(segundo);
    // Three frames so far: option 23, option 18, and option 23 again after its tab was closed.
    QCOMPARE(FrameDePrueba::creados, 3);
    // The tree opens the option of the chosen node; a group node opens nothing.
    m.sTreeView->setCurrentItem(m.sTreeView->topLevelItem(0));
    m.sTreeViewDblClick();
    QCOMPARE(m.sPageControl->count(), 2);
    m.sTreeView->setCurrentItem(m.sTreeView->topLevelItem(0)->child(0));  // Empleados
    m.sTreeViewDblClick();
    QCOMPARE(m.sPageControl->count(), 3);
    m.AbreCalendario();
    QCOMPARE(m.sPageControl->tabText(3), QStringLiteral("Calendario"));
    QVERIFY(msg.textos.isEmpty());
  }

  // NOI 3.5 and NOI 4 share one frame and one tab whose caption follows the last choice.
  void nominaNoi() {
    test::TestHome home;
    QList<int> mostradas;
    // The third argument is called each time an option shows the frame, not only when it is built,
    // so a shared frame can learn which option was chosen.
    TMainForm::RegistraModulo(
        QStringLiteral("tsNOI35"), [](TMainForm&) -> QWidget* { return new FrameDePrueba; },
        [&mostradas](QWidget*, const OpcionModulo& o) { mostradas << o.posicion; });
    TMainForm m;
    // Payroll type 1 is what makes the two NOI options below visible, while NOI 5 and NomiPAQ stay
    // hidden.
    sesion(m, QStringLiteral("SYSDBA"), AccesosAdministrador(), 1);
    QTreeWidgetItem* interfaces = m.sTreeView->topLevelItem(4);
    QStringList nodos;
    for (int i = 0; i < interfaces->childCount(); ++i) nodos << interfaces->child(i)->text(0);
    QCOMPARE(nodos, (QStringList{"NOI 4", "NOI 3.5", "Importar de otros sistemas"}));
    QVERIFY(m.Accion(QStringLiteral("mnuNOI4"))->isVisible() && m.Accion(QStringLiteral("mnuNOI35"))->isVisible());
    QVERIFY(!m.Accion(QStringLiteral("mnuNOI5"))->isVisible());
    QVERIFY(!m.Accion(QStringLiteral("mnuNomiPAQ"))->isVisible());
    // The tab caption differs from the tree label: the node reads "NOI 4" and the tab "NOI 4.0 y
    // 4.5".
    QWidget* f = m.AbreOpcion(41);
    QCOMPARE(m.sPageControl->tabText(0), QStringLiteral("NOI 4.0 y 4.5"));
    // Option 42 returns the very frame that 41 built. Only the caption changes, and the callback
    // records 41 and then 42.
    QCOMPARE(m.AbreOpcion(42), f);
    QCOMPARE(m.sPageControl->count(), 1);
    QCOMPARE(m.sPageControl->tabText(0), QStringLiteral("NOI 3.5"));
    QCOMPARE(mostradas, (QList<int>{41, 42}));
  }

  // A frame's shortcut wins inside the frame; the window's same key works elsewhere.
  void atajosDelFrame() {
    test::TestHome home;
    registraModulosDePrueba();
    TMainForm m;
    sesion(m, QStringLiteral("SYSDBA"), AccesosAdministrador());
    // sesion() leaves the working area hidden, and a hidden widget cannot take the focus, so both
    // panels are shown by hand.
    m.sPageControl->show();
    m.pnlOpciones->show();
    m.show();
    m.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m));
    FrameDePrueba* f = frame(m.AbreOpcion(23));
    QLineEdit* edicion = f->findChild<QLineEdit*>();
    edicion->setFocus();
    QTRY_VERIFY(edicion->hasFocus());
    // Ctrl+N is bound twice: in the frame it presses btnNuevo, in the window it opens
    // tsVacaciones. With the focus inside the frame, only the first may act.
    QTest::keyClick(edicion, Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(f->nuevo, 1);
    QVERIFY(!m.Frame(QStringLiteral("tsVacaciones")));
    m.sTreeView->setFocus();
    QTRY_VERIFY(m.sTreeView->hasFocus());
    // The same key from the tree, outside the frame, now opens tsVacaciones and leaves the frame's
    // count at 1.
    QTest::keyClick(m.sTreeView, Qt::Key_N, Qt::ControlModifier);
    QVERIFY(m.Frame(QStringLiteral("tsVacaciones")));
    QCOMPARE(f->nuevo, 1);
    // Ctrl+S belongs to the attendance calendar alone.
    int conCtrlS = 0;
    for (const QShortcut* s : m.findChildren<QShortcut*>())
      if (s->key() == QKeySequence(Qt::CTRL | Qt::Key_S)) ++conCtrlS;
    QCOMPARE(conCtrlS, 1);
  }

  // A kept dialog that freed itself is created anew; a modal one is kept.
  void dialogos() {
    test::TestHome home;
    int acerca = 0, configuracion = 0, estaciones = 0;
    TMainForm::RegistraDialogo(
        QStringLiteral("HelpAbout"),
        [&acerca](TMainForm&) -> QDialog* {
          ++acerca;
          auto* d = new QDialog;
          // The dialog destroys itself when closed, so the main window must notice that the one it
          // kept is gone before using it again.
          d->setAttribute(Qt::WA_DeleteOnClose);
          return d;
        },
        TMainForm::ModoDialogo::NoModal);
    TMainForm::RegistraDialogo(
        QStringLiteral("mnuConfiguracion"),
        [&configuracion](TMainForm& m) -> QDialog* {
          ++configuracion;
          return new AsistenteDePrueba;  // records its modal runs
          Q_UNUSED(m);
        },
        TMainForm::ModoDialogo::Modal);
    TMainForm::RegistraDialogo(
        QStringLiteral("btnTerminales"),
        [&estaciones](TMainForm&) -> QDialog* {
          ++estaciones;
          return new AsistenteDePrueba;
        },
        TMainForm::ModoDialogo::ModalLiberado);
    TMainForm m;
    sesion(m, QStringLiteral("SYSDBA"), AccesosAdministrador());
    m.HelpAbout();
    m.HelpAbout();
    // The second call found the dialog still open and reused it, so the factory ran once.
    QCOMPARE(acerca, 1);
    QDialog* d = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<QDialog*>(w) && w->isVisible()) d = static_cast<QDialog*>(w);
    QVERIFY(d);
    QPointer<QDialog> cerrado = d;
    d->close();
    // The deletion has to finish before the next HelpAbout(), which then has no dialog left to
    // reuse and runs the factory a second time.
    QTRY_VERIFY(!cerrado);
    m.HelpAbout();
    QCOMPARE(acerca, 2);
    // A Modal dialog survives its run: two openings give one creation and two calls to exec().
    m.AbreOpcion(55);
    m.AbreOpcion(55);
    QCOMPARE(configuracion, 1);
    QCOMPARE(AsistenteDePrueba::modales, 2);
    // A ModalLiberado dialog is not kept between runs, so each click builds a new one and the
    // count reaches 2.
    m.btnTerminalesClick();
    m.btnTerminalesClick();
    QCOMPARE(estaciones, 2);
  }
};

QTEST_MAIN(TstMainForm)
#include "tst_mainform.moc"
