// TornixEnroll's main window with the windows of the user transfer, each driven
// through its named controls.
#include "EntornoEnroll.h"
#include "testsupport/JpegBarridos.h"
#include "testsupport/Ventanas.h"
#include "enroll/ConsultarUsuarios.h"
#include "shared/imagenes/FotosPorClave.h"
#include "enroll/Enroll.h"
#include "enroll/EscribirUserInfo.h"
#include "enroll/LeerUserInfo.h"
#include "enroll/ListaUsuariosTerminal.h"
#include "enroll/MainEnroll.h"
#include "enroll/UsuariosTerminal.h"
#include "enroll/VentanasEnroll.h"
#include "shared/widgets/ColumnaSelClic.h"
#include "terminales/widgets/Estaciones.h"
#include "shared/widgets/GridKit.h"
#include "shared/Instalacion.h"
#include "terminales/widgets/SeleccionarEstaciones.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

using namespace tornix;
using namespace tornix::enroll;
using test::clic;
using test::enElModal;
using zk::Generacion;

namespace {

// Finds a control at any depth by its object name. A wrong name gives null after a warning, and
// the callers use the result without checking, so renaming a control in a window means renaming it
// here too.
template <class T = QPushButton>
T* control(QWidget* w, const char* nombre) {
  auto* c = w->findChild<T*>(QString::fromLatin1(nombre));
  if (!c) qWarning() << "sin control" << nombre;
  return c;
}

// The station picker that opens next: a station chosen by its double-click handler.
void eligeEnElSelector(int estacion) {
  // Call this before the click that opens the picker, since the dialog blocks that click until it
  // closes. The rows are walked through the proxy, so the index fits what the table shows; column
  // 0 holds the station number. The handler is called directly instead of sending a double click.
  enElModal<TfrmSeleccionarEstaciones>([estacion](TfrmSeleccionarEstaciones* s) {
    QAbstractItemModel* m = s->gcTerminales->proxy();
    for (int r = 0; r < m->rowCount(); ++r)
      if (m->index(r, 0).data().toInt() == estacion) {
        s->gcTerminales->tabla()->setCurrentIndex(m->index(r, 1));
        s->gcTerminalesDBTableViewDblClick();
      }
  });
}

// Ticks the first row of a "Sel" grid by a click on its "Sel" cell.
void marcaPrimera(GridKit* g) {
  QTableView* t = g->tabla();
  // "First" means row 0 of the source model. It is mapped through the proxy because the table
  // places its cells by proxy index, and a sorted grid may show that row elsewhere.
  const QModelIndex i = g->proxy()->mapFromSource(g->modelo()->index(0, 0));
  // Item views receive the mouse on their viewport, and visualRect is in viewport coordinates. The
  // grid therefore has to be shown and laid out before this is called.
  QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualRect(i).center());
}

// Writes a small picture of one colour and returns its path, so the call can stand where a file
// name is expected.
QString jpeg(const QString& ruta, const QColor& c) {
  QImage img(40, 50, QImage::Format_RGB32);
  img.fill(c);
  img.save(ruta, "JPG");
  return ruta;
}

}  // namespace

class TstVentanasEnroll : public QObject {
  Q_OBJECT
 private slots:
  // The windows are registered once, before any test builds a main window that opens them from its
  // labels and menus.
  void initTestCase() { registraVentanasEnroll(); }

  // Labels open their frame once; closing the enrollment tab closes its terminal.
  void ventanaPrincipal() {
    test::EntornoEnroll e;
    QVERIFY(e.ok());
    test::TerminalEmulada t(30, test::unidad(Generacion::TFT, 10, false, QStringLiteral("SN-V")));
    QVERIFY(t.ok());
    QVERIFY(e.estacion(1, t.ip, QStringLiteral("SN-V")));
    TfrmMainEnroll w;
    w.show();
    QVERIFY(w.windowTitle().startsWith(QStringLiteral("Tornix Enroll")));
    QVERIFY(!control(&w, "wlblDepartamentos")->isEnabled());
    // The second click must bring up the tab that already exists, so the count stays at 1.
    clic(&w, "wlblEnroll");
    clic(&w, "wlblEnroll");
    QCOMPARE(w.PageControl->count(), 1);
    QCOMPARE(w.PageControl->widget(0)->objectName(), QStringLiteral("tsEnroll"));
    QCOMPARE(w.PageControl->tabText(0), QStringLiteral("Enroll"));
    auto* f = qobject_cast<TfraEnroll*>(w.Frame(QStringLiteral("tsEnroll")));
    // The frame writes its messages to the main window's panel. This is why the connection text is
    // looked for in w.pnlMensaje further down.
    QVERIFY(f && f->pnlMensaje == w.pnlMensaje);
    eligeEnElSelector(1);
    clic(f, "btnSeleccionaEstaciones");
    QCOMPARE(control<QLabel>(f, "lblEstacion")->text(), QStringLiteral("1"));
    clic(f, "btnConectar");
    QVERIFY(test::esperaFin(*f));
    QCOMPARE(w.pnlMensaje->text(), QStringLiteral("Conectado a ") + t.ip);
    QCOMPARE(t->sesiones(), 1);
    // Closing the tab destroys the frame, and the terminal's session has to end with it. The count
    // is polled because the terminal learns of it slightly later.
    w.PageControlCloseBtnClick(0);
    QTRY_COMPARE(t->sesiones(), 0);
    QVERIFY(!w.Frame(QStringLiteral("tsEnroll")));
    clic(&w, "wlblEnroll");
    f = qobject_cast<TfraEnroll*>(w.Frame(QStringLiteral("tsEnroll")));
    // The new frame starts without a link; what it keeps from the old one is the chosen station.
    QVERIFY(f && !f->isConnectedTerminal);
    // The default terminal came from Tornix.ini.
    QCOMPARE(f->lblEstacion->text(), QStringLiteral("1"));
    clic(&w, "wlblConsultarUsuarios");
    QCOMPARE(w.PageControl->count(), 2);

    // The pin toggles the navigation panel between a 30 pixel strip and its full 160.
    QTest::mouseClick(w.imgPin, Qt::LeftButton);
    QCOMPARE(w.pnlNavegacion->maximumWidth(), 30);
    QTest::mouseClick(w.imgPin, Qt::LeftButton);
    QCOMPARE(w.pnlNavegacion->maximumWidth(), 160);
    control<QAction>(&w, "mnuTabIzquierda")->trigger();
    QCOMPARE(w.PageControl->tabPosition(), QTabWidget::West);
    // The position is stored as a word under TornixServer, the same value that apariencia() writes
    // to have it restored.
    QCOMPARE(registro(QStringLiteral("TornixServer"))->value(QStringLiteral("Tab")).toString(), QStringLiteral("Left"));
  }

  // One row for each way the stored settings can be read. The skin needs the folder and a value
  // that is exactly "Si" or empty. The tab position accepts the exact words Left, Bottom and
  // Right; anything else gives the top.
  void apariencia_data() {
    QTest::addColumn<bool>("carpeta");
    QTest::addColumn<QString>("aplicar");
    QTest::addColumn<QString>("tab");
    QTest::addColumn<bool>("skin");
    QTest::addColumn<int>("posicion");
    QTest::newRow("Si, Left") << true << "Si"
                              << "Left" << true << int(QTabWidget::West);
    QTest::newRow("vacio, Bottom") << true << ""
                                   << "Bottom" << true << int(QTabWidget::South);
    QTest::newRow("No, Izquierda") << true << "No"
                                   << "Izquierda" << false << int(QTabWidget::North);
    // The comparison is case-sensitive: "si" does not apply the skin, and "left" falls back to the
    // top.
    QTest::newRow("si, left") << true << "si"
                              << "left" << false << int(QTabWidget::North);
    // The tab position is restored whether or not there are skins.
    QTest::newRow("sin carpeta") << false << "Si"
                                 << "Right" << false << int(QTabWidget::East);
  }
  void apariencia() {
    QFETCH(bool, carpeta);
    QFETCH(QString, aplicar);
    QFETCH(QString, tab);
    QFETCH(bool, skin);
    QFETCH(int, posicion);
    test::EntornoEnroll e;
    if (carpeta) QVERIFY(QDir().mkpath(rutaInstalacion(QStringLiteral("Skins"))));
    {
      // The block ends the life of the settings object before the window is built, so the window
      // reads values that are already stored.
      auto r = registro(QStringLiteral("TornixServer"));
      r->setValue(QStringLiteral("AplicarSkin"), aplicar);
      r->setValue(QStringLiteral("Skin"), QStringLiteral("Azul"));
      r->setValue(QStringLiteral("Tab"), tab);
    }
    TfrmMainEnroll w;
    QCOMPARE(w.sSkinManager().activo, skin);
    QCOMPARE(int(w.PageControl->tabPosition()), posicion);
  }

  // The enrollment frame's data, zones, group, card and photos.
  void frameEnroll() {
    test::EntornoEnroll e;
    QVERIFY(e.ok());
    {
      // An empty table: no person; saving asks for the administration program.
      TfraEnroll vacio;
      // With no person in the table there is nothing to save, and a new employee cannot be created
      // from here.
      clic(&vacio, "btnGuardar");
      QCOMPARE(e.mensajes.last(),
               QStringLiteral("Para registrar un nuevo Empleado necesitará ejecutar el Administrador de Tornix"));
    }
    QVERIFY(e.departamento(1, QStringLiteral("Ventas")));
    QVERIFY(e.departamento(2, QStringLiteral("Planta")));
    QVERIFY(e.usuario(40, QStringLiteral("Ines"), 1, QStringLiteral("99"), 0, QStringLiteral("0000000123")));
    QVERIFY(
        e.ejecuta(QStringLiteral("UPDATE TSUsuarios SET ClaveZH1 = 1, ClaveZH2 = 2, FotoActiva = 2 WHERE ID = 40")));
    // The group has a single zone, number 3, which differs from the person's zones 1 and 2. The
    // group's labels and profile can then be told apart from the personal ones.
    QVERIFY(e.ejecuta(
        QStringLiteral("INSERT INTO TSGrupos (ClaveGrupo, DescripcionGrupo, ClaveZH1) VALUES (5, 'Turno', 3)")));
    // A default terminal that is no longer a station.
    {
      // The settings object is destroyed at the end of the block, which writes the file before the
      // frame reads it.
      QSettings ini(rutaTornixIni(), QSettings::IniFormat);
      ini.setValue(QStringLiteral("Enrol/Estacion"), 7);
      ini.setValue(QStringLiteral("Enrol/IP"), QStringLiteral("10.0.0.7"));
    }
    TfraEnroll f;
    QVERIFY(test::esperaFin(f));  // the grid's first read
    f.resize(900, 600);
    f.show();
    // A station number without a row is logged and its label left empty, but the address from the
    // file is kept.
    QVERIFY(e.home.bitacora().last().endsWith(QStringLiteral("|Enroll|La estación 7 no existe")));
    QVERIFY(f.lblEstacion->text().isEmpty());
    QCOMPARE(f.IP, QStringLiteral("10.0.0.7"));
    QCOMPARE(f.lblID->text(), QStringLiteral("40"));
    QCOMPARE(f.edPassword->text(), QStringLiteral("99"));
    QCOMPARE(f.edPassword->echoMode(), QLineEdit::Password);
    clic(&f, "cbMostrar");
    QCOMPARE(f.edPassword->echoMode(), QLineEdit::Normal);
    // Showing the password in the edit box does not uncover it in the grid, which keeps its mask.
    QCOMPARE(f.gcUsuarios->modelo()->index(0, 2).data().toString(), MascaraClave(QStringLiteral("99")));
    // The slots count from 0, so index 1 is ClaveZH2, here zone 2.
    QCOMPARE(f.lblDescripcionZH[1]->text(), QStringLiteral("Libre de lunes a viernes"));
    QTRY_COMPARE(f.pnlFotoActiva->text(), QStringLiteral("Foto Activa: 2"));  // read on the worker

    // Saving: the name, and the department taken from its picker's labels.
    f.TraeDepartamento(2);
    f.edNombre->setText(QStringLiteral("Ines B"));
    clic(&f, "btnGuardar");
    // The save runs on the frame's worker, so the database is read after it has finished.
    QVERIFY(test::esperaFin(f));  // the save's outcome, queued from the frame's worker
    QCOMPARE(e.valor(QStringLiteral("SELECT Nombre || '|' || ClaveDepartamento FROM TSUsuarios WHERE ID = 40")),
             QStringLiteral("Ines B|2"));
    // The department is held in two tables, and saving has to change both: the terminal user's row
    // and the employee's.
    QCOMPARE(e.entero(QStringLiteral("SELECT ClaveDepartamento FROM Empleados WHERE ClaveEmpleado = 40")), 2);
    QVERIFY(e.celdaDe(40, QStringLiteral("PasswordFB")).startsWith(QLatin1Char('!')));  // the database's key

    // A zone that does not exist is refused with a message: the slot and the
    // stored key stay; so does a group.
    const int zona2 = e.entero(QStringLiteral("SELECT ClaveZH2 FROM TSUsuarios WHERE ID = 40"));
    f.edZH[1]->setText(QStringLiteral("77"));
    QTest::keyClick(f.edZH[1], Qt::Key_Return);
    QCOMPARE(e.mensajes.last(), QStringLiteral("La Zona Horaria 77 no existe"));
    QCOMPARE(f.lblClaveZH[1]->text(), QString::number(zona2));
    QCOMPARE(e.entero(QStringLiteral("SELECT ClaveZH2 FROM TSUsuarios WHERE ID = 40")), zona2);
    f.edGrupo->setText(QStringLiteral("5"));
    // Return starts the lookup. The description of the group's zone appears at once, while the new
    // group number reaches the table through the worker, hence the wait before reading it.
    QTest::keyClick(f.edGrupo, Qt::Key_Return);
    QCOMPARE(f.lblDescripcionZHGrupo[0]->text(), QStringLiteral("Libre de lunes a sabado"));
    QVERIFY(test::esperaFin(f));  // every database write of the frame runs on its worker
    QCOMPARE(e.entero(QStringLiteral("SELECT ClaveGrupo FROM TSUsuarios WHERE ID = 40")), 5);
    clic(&f, "btnVerPerfilGrupo");
    // The profile lists one row per zone set, which is one for this group and two for the person.
    QCOMPARE(f.gcPerfilGrupo->modelo()->rowCount(), 1);
    QCOMPARE(f.gcPerfilGrupo->modelo()->index(0, 2).data().toString(), QStringLiteral("00:00-23:59"));
    clic(&f, "btnVerPerfilPersonal");
    QCOMPARE(f.gcPerfilPersonal->modelo()->rowCount(), 2);  // the refused key left the second zone
    f.edGrupo->setText(QStringLiteral("8"));
    QTest::keyClick(f.edGrupo, Qt::Key_Return);
    QCOMPARE(e.mensajes.last(), QStringLiteral("El Grupo 8 no existe"));
    // After a refusal the edit box goes back to the last accepted group, so what is shown and what
    // is stored still agree.
    QCOMPARE(f.edGrupo->text(), QStringLiteral("5"));
    QCOMPARE(e.entero(QStringLiteral("SELECT ClaveGrupo FROM TSUsuarios WHERE ID = 40")), 5);

    clic(&f, "btnSuprimeRFID");
    QVERIFY(test::esperaFin(f));
    QVERIFY(e.celdaDe(40, QStringLiteral("RFID")).isEmpty());

    // Photos kept in memory: loaded from a file, made active, deleted.
    const QString archivo = jpeg(e.home.ruta(QStringLiteral("foto.jpg")), Qt::red);
    enElModal<QFileDialog>([archivo](QFileDialog* d) {
      // The name typed into the dialog's file box.
      d->setDirectory(QFileInfo(archivo).absolutePath());
      auto* nombre = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      QVERIFY(nombre);
      nombre->setText(QFileInfo(archivo).fileName());
      // QFileDialog::accept is protected while QDialog::accept is public and virtual. The call
      // through the base class still runs the file dialog's own version.
      static_cast<QDialog*>(d)->accept();
    });
    clic(&f, "btnCargaFoto3");
    QTRY_COMPARE(f.pnlFotoActiva->text(), QStringLiteral("Foto Activa: 3"));
    QVERIFY(test::esperaFin(f));
    // Loading a photo also makes it the active one and copies it to the employee's record.
    QCOMPARE(e.entero(QStringLiteral("SELECT FotoActiva FROM TSUsuarios WHERE ID = 40 AND Foto3 IS NOT NULL")), 3);
    QVERIFY(e.entero(QStringLiteral(
                "SELECT COUNT(*) FROM Empleados WHERE ClaveEmpleado = 40 AND FotoEmpleado IS NOT NULL")) == 1);
    // The first photo is empty. Making it active is allowed, and it clears the employee's photo,
    // since that column follows the active one.
    QTest::mouseClick(f.imgFoto[0], Qt::LeftButton);
    QVERIFY(test::esperaFin(f));
    QCOMPARE(e.entero(QStringLiteral("SELECT FotoActiva FROM TSUsuarios WHERE ID = 40")), 1);
    QCOMPARE(
        e.entero(QStringLiteral("SELECT COUNT(*) FROM Empleados WHERE ClaveEmpleado = 40 AND FotoEmpleado IS NULL")),
        1);
    // The click on the third photo comes before the menu's action, which then deletes Foto3.
    QTest::mouseClick(f.imgFoto[2], Qt::LeftButton);
    f.pmFoto->findChild<QAction*>(QStringLiteral("mnuBorrarFoto"))->trigger();
    QVERIFY(test::esperaFin(f));
    QCOMPARE(e.entero(QStringLiteral("SELECT COUNT(*) FROM TSUsuarios WHERE ID = 40 AND Foto3 IS NULL")), 1);

    // Finger marks: a click chooses the finger, then the marks show the
    // person's templates; the drop-down marks its finger.
    QVERIFY(
        e.ponCelda(40, QStringLiteral("Template102"), celda::Construye(test::kEncabezadoDB, test::plantilla(10, 1))));
    // After a click, grey marks the fingers that have a template. Finger 2 is therefore grey,
    // while the chosen finger 7 has none and stays light blue.
    QTest::mouseClick(f.shpDedo[7], Qt::LeftButton);
    QCOMPARE(f.cbDedos->currentIndex(), 7);
    QCOMPARE(f.shpDedo[7]->color(), QColor(166, 202, 240));
    QCOMPARE(f.shpDedo[2]->color(), QColor(128, 128, 128));
    QTest::mouseClick(f.shpDedo[2], Qt::LeftButton);
    QVERIFY(f.memoTemplate->toPlainText().contains(test::plantilla(10, 1)));
    // With the drop-down, grey marks the chosen finger instead. Finger 4 turns grey without having
    // a template, and finger 2 goes back to light blue although it has one.
    f.cbDedos->setCurrentIndex(4);
    f.cbDedosChange();
    QCOMPARE(f.shpDedo[4]->color(), QColor(128, 128, 128));
    QCOMPARE(f.shpDedo[2]->color(), QColor(166, 202, 240));
  }

  // The face shows from the grid's short copy; "Mostrar Template completo"
  // reads the whole cell, off the window's thread.
  void rostroCompleto() {
    test::EntornoEnroll e;
    QVERIFY(e.ok());
    QVERIFY(e.departamento(1, QStringLiteral("Ventas")));
    QVERIFY(e.usuario(50, QStringLiteral("Rosa"), 1));
    const QString cel = celda::Construye(test::kEncabezadoDB, test::rostro('r'));
    // The length is a precondition: a short cell would fit whole in the grid's copy, and the two
    // displays could not be told apart.
    QVERIFY(cel.size() > 1000 && e.ponRostro(50, cel));
    TfraEnroll f;
    QVERIFY(test::esperaFin(f));  // the grid's first read
    QCOMPARE(f.IDActual(), 50);
    QVERIFY(!f.memoTemplateRostro->toPlainText().isEmpty());
    QVERIFY(!f.memoTemplateRostro->toPlainText().contains(celda::Plantilla(cel)));
    clic(&f, "btnMostrarTemplate");
    // The full cell is read in the background, so the text is polled for instead of being compared
    // right after the click.
    QTRY_VERIFY(f.memoTemplateRostro->toPlainText().contains(celda::Plantilla(cel)));
  }

  // Photos are decoded off the window's thread: the person's fields and the
  // background at once, each photo once it arrives; one past the decoder's
  // bounds (stored, or from a file) refused later in the log, and a file's
  // photo stored only once it decoded.
  void fotosAparte() {
    test::EntornoEnroll e;
    QVERIFY(e.ok());
    QVERIFY(e.departamento(1, QStringLiteral("Ventas")));
    QVERIFY(e.usuario(40, QStringLiteral("Ines"), 1));
    const QByteArray bomba = test::JpegDeBarridos(2040, 2040, 60000);
    QFile roja(jpeg(e.home.ruta(QStringLiteral("roja.jpg")), Qt::red));
    QVERIFY(roja.open(QIODevice::ReadOnly));
    // Photo 1 can be decoded and is the active one; photo 2 exceeds what the decoder accepts. One
    // good and one refused photo of the same person have to be handled independently.
    QVERIFY(ejecutaEnTransaccion(
        e.c->db(), QStringLiteral("UPDATE TSUsuarios SET Foto1 = ?, Foto2 = ?, FotoActiva = 1 WHERE ID = 40"),
        {roja.readAll(), bomba}));
    // Looks at the centre pixel and leaves room in the colour, because JPEG does not keep exact
    // values. The null test comes first, so no pixel is read from an empty image.
    const auto rojo = [](const Foto* f) {
      const QImage i = f->imagen().toImage();
      return !i.isNull() && qRed(i.pixel(i.width() / 2, i.height() / 2)) > 200 &&
             qGreen(i.pixel(i.width() / 2, i.height() / 2)) < 60;
    };
    // Counts the log lines that hold the refusal followed by the given text, so the tests can ask
    // for none before the decoding and exactly one after it.
    const auto enBitacora = [&e](const QString& texto) {
      return e.home.bitacora()
          .filter(QStringLiteral("Formato de foto no soportado. Use JPG|ID: 40|Error") + texto)
          .size();
    };
    TfraEnroll f;
    QVERIFY(test::esperaFin(f));  // the grid's first read
    QCOMPARE(f.lblID->text(), QStringLiteral("40"));
    QCOMPARE(f.pnlFotoActiva->text(), QStringLiteral("Foto Activa: 1"));
    // Nothing is stored for the third photo, so what it shows is the background. It serves as the
    // reference for "not arrived yet" and for "refused".
    const QImage fondo = f.imgFoto[2]->imagen().toImage();
    for (const Foto* foto : {f.imgFoto[0], f.imgFoto[1], f.imgFotoActiva}) QCOMPARE(foto->imagen().toImage(), fondo);
    QCOMPARE(enBitacora(QStringLiteral("La foto 2 no es JPEG")), 0);
    // The active panel shows photo 1 too, so both have to turn red when that single photo arrives.
    QTRY_VERIFY(rojo(f.imgFoto[0]) && rojo(f.imgFotoActiva));
    QTRY_COMPARE(enBitacora(QStringLiteral("La foto 2 no es JPEG")), 1);
    // A refused photo leaves the background in place.
    QCOMPARE(f.imgFoto[1]->imagen().toImage(), fondo);

    const QString archivo = e.home.ruta(QStringLiteral("bomba.jpg"));
    QFile b(archivo);
    QVERIFY(b.open(QIODevice::WriteOnly) && b.write(bomba) == bomba.size());
    b.close();
    // The file goes directly to the method behind the dialog. Its refusal names the file and not a
    // photo number, as nothing has been stored yet.
    f.CargaFoto(3, archivo);
    QTRY_COMPARE(enBitacora(QStringLiteral("bomba.jpg no es JPEG")), 1);
    // A refused file changes nothing: not the picture, the active photo or the stored column.
    QCOMPARE(f.imgFoto[2]->imagen().toImage(), fondo);
    QCOMPARE(f.pnlFotoActiva->text(), QStringLiteral("Foto Activa: 1"));
    QCOMPARE(e.entero(QStringLiteral("SELECT COUNT(*) FROM TSUsuarios WHERE ID = 40 AND Foto3 IS NULL")), 1);
    f.CargaFoto(2, roja.fileName());
    // Right after the call the photo is still being decoded, so the screen and the table must show
    // the earlier state. The active photo changes from 1 to 2 once the picture has arrived.
    QCOMPARE(f.imgFoto[1]->imagen().toImage(), fondo);
    QCOMPARE(e.entero(QStringLiteral("SELECT FotoActiva FROM TSUsuarios WHERE ID = 40")), 1);
    QTRY_VERIFY(rojo(f.imgFoto[1]));
    QCOMPARE(f.pnlFotoActiva->text(), QStringLiteral("Foto Activa: 2"));
    QVERIFY(test::esperaFin(f));
    QCOMPARE(e.entero(QStringLiteral("SELECT FotoActiva FROM TSUsuarios WHERE ID = 40 AND Foto2 IS NOT NULL")), 2);
    // Refused photos have to leave the pending count as well as decoded ones, or it would not
    // return to 0.
    QCOMPARE(f.FotosPendientes(), 0);
  }

  void consultarUsuarios() {
    test::EntornoEnroll e;
    QVERIFY(e.ok());
    QVERIFY(e.departamento(1, QStringLiteral("Ventas")));
    // The users are added out of order, 2 before 1, to show that the grid sorts by number. Abel's
    // department 9 does not exist, and he still has to be listed, with that cell empty.
    QVERIFY(e.usuario(2, QStringLiteral("Zoe"), 1));
    QVERIFY(e.usuario(1, QStringLiteral("Abel"), 9));
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::blue);
    QByteArray bytes;
    QBuffer b(&bytes);
    img.save(&b, "JPG");
    // User 1 has a stored photo but no active one (FotoActiva 0), so the grid must show none for
    // him.
    QVERIFY(ejecutaEnTransaccion(
        e.c->db(), QStringLiteral("UPDATE TSUsuarios SET Foto1 = ?, FotoActiva = 0 WHERE ID = 1"), {bytes}));
    QVERIFY(ejecutaEnTransaccion(
        e.c->db(), QStringLiteral("UPDATE TSUsuarios SET Foto1 = ?, FotoActiva = 1 WHERE ID = 2"), {bytes}));
    QVERIFY(e.usuario(4, QStringLiteral("Rui"), 1));
    QVERIFY(ejecutaEnTransaccion(e.c->db(),
                                 QStringLiteral("UPDATE TSUsuarios SET Foto1 = ?, FotoActiva = 1 WHERE ID = 4"),
                                 {test::JpegDeBarridos(2040, 2040, 60000)}));
    TfraConsultarUsuarios f;
    QTRY_VERIFY_WITH_TIMEOUT(!f.Leyendo(), 20000);
    const QAbstractItemModel* m = f.gcUsuarios->modelo();
    QCOMPARE(m->rowCount(), 3);
    QCOMPARE(m->index(0, 0).data().toInt(), 1);
    QVERIFY(m->index(0, 3).data(Qt::DecorationRole).isNull());
    QVERIFY(m->index(0, 7).data().toString().isEmpty());   // department 9 has no row
    QVERIFY(m->index(0, 13).data().toString().isEmpty());  // zone 0 has no row
    QCOMPARE(m->index(1, 7).data().toString(), QStringLiteral("Ventas"));
    // The photos are decoded off the window's thread: none at once, each once
    // it arrives; the one past the decoder's bounds refused.
    QVERIFY(!m->index(1, 3).data(Qt::DecorationRole).isValid());
    // Row 2 is user 4. Its photo is invalid now because it is pending and stays so later because
    // it is refused, so the later check needs Rechazada to tell the two apart.
    QVERIFY(!m->index(2, 3).data(Qt::DecorationRole).isValid());
    QTRY_COMPARE(m->index(1, 3).data(Qt::DecorationRole).value<QImage>().size(), QSize(8, 8));
    // Waiting until nothing is pending makes the next question final: a photo still being decoded
    // has not been refused yet.
    QTRY_COMPARE(f.Fotos()->Fotos().Pendientes(), 0);
    QVERIFY(f.Fotos()->Fotos().Rechazada(4));
    QVERIFY(!m->index(2, 3).data(Qt::DecorationRole).isValid());
    QVERIFY(e.usuario(3, QStringLiteral("Luz"), 1));
    clic(&f, "btnRefresh");
    // The read has only started here. Both buttons are off until it ends, so neither a second read
    // nor an export can begin on a half-filled grid.
    QVERIFY(f.Leyendo() && !f.btnRefresh->isEnabled() && !f.btnExportaHTML->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!f.Leyendo(), 20000);
    QCOMPARE(f.gcUsuarios->modelo()->rowCount(), 4);
    // User 3 falls between 2 and 4, so the new row is at index 2 and not at the end.
    QCOMPARE(f.gcUsuarios->modelo()->index(2, 1).data().toString(), QStringLiteral("Luz"));
    // Cancelling the file dialog gives no name, and the export answers with a message instead of
    // writing.
    enElModal<QFileDialog>([](QFileDialog* d) { d->reject(); });
    clic(&f, "btnExportaHTML");
    QCOMPARE(e.mensajes.last(), QStringLiteral("Seleccione un Nombre de Archivo"));
  }

  // The three user dialogs and the station catalogue from the menus.
  void menus() {
    test::EntornoEnroll e;
    QVERIFY(e.ok());
    zk::EstadoTerminal u = test::unidad(Generacion::TFT, 10, false, QStringLiteral("SN-M"));
    // The terminal holds users 50 and 51, while the database gets 50 and 60. User 50 is the one
    // both sides know, which the steps below rely on.
    u.generaUsuarios(2, 50);
    test::TerminalEmulada t(31, u);
    QVERIFY(t.ok());
    QVERIFY(e.estacion(1, t.ip, QStringLiteral("SN-M")));
    QVERIFY(e.departamento(1, QStringLiteral("Ventas")));
    QVERIFY(e.usuario(50, QStringLiteral("Empleado 50"), 1));
    QVERIFY(e.usuario(60, QStringLiteral("Nuevo"), 1));
    TfrmMainEnroll w;
    w.show();

    // A failed QVERIFY inside the handler leaves just the handler, and a dialog that does not open
    // never runs it. The flag is set on the handler's last line, so checking it outside catches
    // both cases.
    bool visto = false;
    // The handler is prepared before the menu action is triggered, because the trigger does not
    // return until the dialog has closed.
    enElModal<TfrmUsuariosTerminal>([&](TfrmUsuariosTerminal* d) {
      // The picker opens on top of this dialog, so its own handler is set up from inside, just
      // before the click that needs it.
      eligeEnElSelector(1);
      clic(d, "btnSeleccionaEstaciones");
      QCOMPARE(control<QLabel>(d, "lblSerial")->text(), QStringLiteral("SN-M"));
      clic(d, "btnLeerTerminal");
      QVERIFY(test::esperaFin(*d));
      QCOMPARE(d->cds->rowCount(), 2);
      marcaPrimera(d->gcUsuariosTerminal);
      QCOMPARE(d->sel->marcados(), QVector<int>{0});
      clic(d, "btnBloquear");
      QVERIFY(test::esperaFin(*d));
      QCOMPARE(d->pnlStatus->text(), QStringLiteral("1 registros Procesados"));
      visto = true;
    });
    control<QAction>(&w, "mnuStatusUsuarios")->trigger();
    QVERIFY(visto);
    // The first row is user 50; blocking must have reached the terminal and not just the list.
    QVERIFY(!zk::habilitado(t->estado().usuarioPorId("50")->privilegio));

    visto = false;
    enElModal<TfrmEscribirUserInfo>([&](TfrmEscribirUserInfo* d) {
      clic(d, "cbSelUsuarios");  // every user unticked
      QVERIFY(d->selUsuarios->marcados().isEmpty());
      // User 50 is ticked and user 60 is left out.
      marcaPrimera(d->gcUsuarios);
      clic(d, "cbSelTerminales");
      clic(d, "btnActualizarTerminales");
      QVERIFY(test::esperaFin(*d));
      QCOMPARE(d->StatusDe(0), QStringLiteral("Actualizada"));
      clic(d, "cbTerminalUSB");
      QVERIFY(control<QWidget>(d, "pnlTerminalUSB")->isVisible());
      // The same button now aims at the USB terminal, which this platform lacks, so the job ends
      // with the connection error in the status panel.
      clic(d, "btnActualizarTerminales");
      QVERIFY(test::esperaFin(*d));
      QCOMPARE(d->pnlStatus->text(),
               QStringLiteral("No se pudo establecer la conexión con la terminal: las terminales USB no están "
                              "disponibles en esta plataforma (Código de Error: -8)"));
      visto = true;
    });
    control<QAction>(&w, "mnuPropagarUsuarios")->trigger();
    QVERIFY(visto);
    // Writing user 50 from the database enables it again after the block of the first dialog. User
    // 60 was not ticked and must not appear on the terminal.
    QVERIFY(zk::habilitado(t->estado().usuarioPorId("50")->privilegio));
    QVERIFY(!t->estado().usuarioPorId("60"));

    visto = false;
    enElModal<TfrmLeerUserInfo>([&](TfrmLeerUserInfo* d) {
      eligeEnElSelector(1);
      clic(d, "btnSeleccionaEstaciones");
      clic(d, "btnLeerTerminal");
      QVERIFY(test::esperaFin(*d));
      QCOMPARE(d->cds->rowCount(), 2);
      // Rows come ticked after reading, so one click on the box clears them all. The tick that
      // follows leaves user 50 alone, and both counts below are 1.
      clic(d, "cbSelTerminales");  // every row unticked
      QVERIFY(d->sel->marcados().isEmpty());
      marcaPrimera(d->gcUsuariosTerminal);
      clic(d, "btnActualizarDatos");
      QVERIFY(test::esperaFin(*d));
      QCOMPARE(d->pnlStatus->text(), QStringLiteral("Datos actualizados. 1 registros Procesados"));
      clic(d, "btnActualizaHuellas");
      QVERIFY(test::esperaFin(*d));
      QCOMPARE(d->pnlStatus->text(), QStringLiteral("Huellas actualizadas. 1 registros Procesados"));
      clic(d, "cbTerminalUSB");
      // Choosing USB brings up the password box, since there is no station record to take the key
      // from.
      QVERIFY(control<QLineEdit>(d, "edPassword")->isVisible());
      visto = true;
    });
    control<QAction>(&w, "mnuLeerUsuarios")->trigger();
    QVERIFY(visto);

    visto = false;
    // For the station catalogue it is enough that the menu opens it.
    enElModal<TfrmEstaciones>([&](TfrmEstaciones*) { visto = true; });
    control<QAction>(&w, "mnuEstaciones")->trigger();
    QVERIFY(visto);
  }
};

// QTEST_MAIN supplies the application object that the widgets need before any of them is built.
QTEST_MAIN(TstVentanasEnroll)
#include "tst_ventanas_enroll.moc"
