/*
 * Tests the station editor and the station picker against a test database, with emulated terminals
 * on loopback addresses where a connection matters. Entorno supplies the database, the settings
 * the windows read and an interceptor that records message boxes and answers them. The tests drive
 * the windows through named controls, wait until the worker is idle, and then compare the
 * controls, the recorded messages and the stored row. An Entorno has to exist before the window
 * under test, because the window finds its database through those settings.
 */
#include "terminales/widgets/Estaciones.h"
#include "shared/widgets/GridKit.h"
#include "shared/widgets/Mensajes.h"
#include "terminales/widgets/SeleccionarEstaciones.h"
#include "shared/Transaccion.h"
#include "testsupport/TerminalEmulada.h"
#include "attendance/db/testsupport/TestDb.h"
#include "testsupport/PausaEventos.h"
#include "testsupport/TestSupport.h"
#include "zkem/sdk/CZKEM.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace tornix;

namespace {

// Member order matters: destruction runs backwards, so the connection closes before the test
// database and the home folder go.
struct Entorno {
  test::TestHome home;
  test::TestDb db;
  std::unique_ptr<Conexion> c;
  QStringList mensajes;
  mensajes::Respuesta respuesta = mensajes::Si;
  Entorno() {
    // The windows get no connection from the test; they open their own from this ini, so it is
    // written before any window exists.
    home.escribeTornixIni(db.parametros());
    c = test::conecta(db.parametros());
    // Message boxes would block the test, so their text is recorded and `respuesta` is returned as
    // the pressed button. The function keeps `this`, hence its removal in the destructor.
    mensajes::EstableceInterceptor([this](mensajes::Tipo, const QString&, const QString& t) {
      mensajes << t;
      return respuesta;
    });
  }
  ~Entorno() { mensajes::EstableceInterceptor({}); }
  void ejecuta(const QString& sql) {
    const Resultado<> r = ejecutaEnTransaccion(c->db(), sql);
    // QVERIFY2 leaves only this helper when it fails: the failure is recorded, but the calling
    // test goes on.
    QVERIFY2(r.ok(), qPrintable(sql + QLatin1Char(' ') + r.error()));
  }
  // Returns the stored row as "Descripcion|IP|Modelo|Serial|PasswordFB", or an empty string when
  // the station does not exist. A row whose fields are all null still gives "||||", so empty means
  // no row.
  QString fila(int estacion) {
    QSqlDatabase d = c->db();
    // Each call reads in a transaction of its own, so that it sees what the window has committed
    // on another connection since the last call.
    d.transaction();
    QSqlQuery q(d);
    q.exec(QStringLiteral("SELECT Descripcion, IP, Modelo, Serial, PasswordFB FROM TSTerminales WHERE Estacion = %1")
               .arg(estacion));
    QString r;
    if (q.next())
      r = QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                      q.value(4).toString()}
              .join('|');
    d.commit();
    return r;
  }
};

// Finds a child by object name and type. A missing one ends the whole program with its name in the
// output, which says more than a crash on a null pointer in some later line.
template <class T>
T* control(QWidget& w, const char* nombre) {
  T* c = w.findChild<T*>(QString::fromLatin1(nombre));
  if (!c) qFatal("control %s missing", nombre);
  return c;
}

// A click, and the wait for what it started on the window's worker.
void clic(TfrmEstaciones& f, const char* boton) {
  QTest::mouseClick(control<QPushButton>(f, boton), Qt::LeftButton);
  QVERIFY(QTest::qWaitFor([&f] { return !f.Corriendo(); }, 20000));
}

// "Leer datos de la Terminal", waiting for the terminal's answer as the user does.
void lee(TfrmEstaciones& f) {
  clic(f, "btnLeerDatosTerminal");
  QVERIFY(QTest::qWaitFor([&f] { return !f.Corriendo(); }, 20000));
}

// An opener of the five-label modes.
class Lector : public QWidget, public DestinoEstacion {
 public:
  // LlenaEtiquetasEstacion looks labels up by name among the children, so these names have to
  // match the ones it expects.
  Lector() {
    for (const char* n : {"lblEstacion", "lblDescripcion", "lblIP", "lblModelo", "lblSerial", "lblPassword"})
      (new QLabel(this))->setObjectName(QString::fromLatin1(n));
  }
  // Keeps the mode and the key as received, besides filling the labels, so a test can check that
  // the key stays out of the label modes.
  void RecibeEstacion(const QString& opcion, const DatosEstacion& e) override {
    opciones << opcion;
    clave = e.password;
    LlenaEtiquetasEstacion(this, e);
  }
  QString etiquetas() const {
    QStringList r;
    for (const char* n : {"lblEstacion", "lblDescripcion", "lblIP", "lblModelo", "lblSerial"})
      r << findChild<QLabel*>(QString::fromLatin1(n))->text();
    return r.join('|');
  }
  QStringList opciones;
  QString clave;
};

// Collects the numbers in a list, so a test sees both the station and how many times it was handed
// over.
class Enrolador : public DestinoEnroll {
 public:
  void TraeEstacion(int estacion) override { estaciones << estacion; }
  QList<int> estaciones;
};

}  // namespace

// Each test builds its own Entorno and windows, so no rows, messages or answers pass from one test
// to the next.
class TstEstaciones : public QObject {
  Q_OBJECT
 private slots:
  void nuevoProponeNumero_data() {
    QTest::addColumn<int>("mayor");
    QTest::addColumn<int>("propuesto");
    // Here 0 stands for an empty table: the test inserts no row for it and expects the first
    // number to be 1.
    QTest::newRow("vacia") << 0 << 1;
    QTest::newRow("mayor 7") << 7 << 8;
  }
  void nuevoProponeNumero() {
    QFETCH(int, mayor);
    QFETCH(int, propuesto);
    Entorno e;
    if (mayor) e.ejecuta(QStringLiteral("INSERT INTO TSTerminales (Estacion) VALUES (%1)").arg(mayor));
    TfrmEstaciones f;
    // Text is put in first so that the empty field checked below proves that "Nuevo" clears the
    // editor.
    control<QLineEdit>(f, "edDescripcion")->setText(QStringLiteral("x"));
    clic(f, "btnNuevo");
    QCOMPARE(control<QSpinBox>(f, "edEstacion")->value(), propuesto);
    QCOMPARE(control<QLineEdit>(f, "edDescripcion")->text(), QString());
    QCOMPARE(control<QLabel>(f, "pnlStatus")->text(), QStringLiteral("Editando nuevo registro"));
  }

  // A typed number is saved only right after the terminal was read; saving again
  // without reading asks for it; an existing number is updated.
  void guardarTrasLeerLaTerminal() {
    Entorno e;
    // Tests with an emulated terminal each use another loopback number, so an address belongs to
    // one test only.
    test::TerminalEmulada t(test::IpLoopback(21), zk::Generacion::TFT, 0, QStringLiteral("SN-0021"),
                            QStringLiteral("K40"));
    QVERIFY(t.ok());
    TfrmEstaciones f;
    control<QSpinBox>(f, "edEstacion")->setValue(5);
    control<QLineEdit>(f, "edDescripcion")->setText(QStringLiteral("Entrada "));
    // The spaces around the address are deliberate. The terminal must still be reached with them,
    // and the stored row must contain them unchanged.
    control<QLineEdit>(f, "edIP")->setText(QLatin1Char(' ') + test::IpLoopback(21) + QLatin1Char(' '));
    // The first save comes before any reading: it must only show the request, and the empty row
    // below proves that nothing was written.
    clic(f, "btnGuardar");
    QCOMPARE(e.mensajes, QStringList{QStringLiteral("Oprima el botón \"Leer datos de la Terminal\"")});
    QCOMPARE(e.fila(5), QString());

    lee(f);
    QCOMPARE(control<QLabel>(f, "pnlStatus")->text(), QStringLiteral("Se leyó Modelo y Serial de la Terminal"));
    QCOMPARE(control<QLineEdit>(f, "edSerial")->text(), QStringLiteral("SN-0021"));
    QCOMPARE(control<QLineEdit>(f, "edModelo")->text(), QStringLiteral("K40"));
    clic(f, "btnGuardar");
    QCOMPARE(control<QLabel>(f, "pnlStatus")->text(), QStringLiteral("Se actualizarón los datos"));
    // Edits are stored as they stand.
    QCOMPARE(e.fila(5), QStringLiteral("Entrada | %1 |K40|SN-0021|").arg(test::IpLoopback(21)));

    e.mensajes.clear();
    // The save above used up the reading, so this edit is refused until the terminal is read
    // again, although number and address are the same.
    control<QLineEdit>(f, "edDescripcion")->setText(QStringLiteral("Salida"));
    clic(f, "btnGuardar");
    QCOMPARE(e.mensajes, QStringList{QStringLiteral("Oprima el botón \"Leer datos de la Terminal\"")});
    lee(f);
    clic(f, "btnGuardar");
    QCOMPARE(e.fila(5), QStringLiteral("Salida| %1 |K40|SN-0021|").arg(test::IpLoopback(21)));
  }

  // Two workstations: TornixEnroll saves the station after this window picked
  // it; the window's save writes nothing, says so and shows the row as stored;
  // saved again, its change goes in.
  void otraEstacion() {
    Entorno e;
    test::TerminalEmulada t(test::IpLoopback(23), zk::Generacion::TFT, 0, QStringLiteral("SN-23"),
                            QStringLiteral("K40"));
    QVERIFY(t.ok());
    e.ejecuta(QStringLiteral("INSERT INTO TSTerminales (Estacion, Descripcion, IP, Modelo, Serial) "
                             "VALUES (6, 'Uno', '%1', 'K40', 'SN-23')")
                  .arg(test::IpLoopback(23)));
    TfrmEstaciones f;
    // Reads the row as it stands and hands it to the window as a picked station; this is the
    // version the window later compares with.
    const Resultado<std::optional<DatosEstacion>> leida = estacionesdb::Trae(e.c->db(), 6);
    QVERIFY(leida && leida->has_value());
    f.RecibeEstacion(QStringLiteral("Estaciones"), **leida);
    // Changes the row behind the window's back, on the test's connection. The window still holds
    // 'Uno', so its save must notice that the stored row is now 'Otra'.
    e.ejecuta(QStringLiteral("UPDATE TSTerminales SET Descripcion = 'Otra' WHERE Estacion = 6"));
    lee(f);
    control<QLineEdit>(f, "edIP")->setText(test::IpLoopback(23));
    control<QLineEdit>(f, "edDescripcion")->setText(QStringLiteral("Mia"));
    clic(f, "btnGuardar");
    // Three things are checked after the refused save: the notice was shown, the other
    // workstation's text is intact in the table, and the editor now shows that text.
    QCOMPARE(e.mensajes, QStringList{kRegistroCambiado});
    QCOMPARE(e.fila(6), QStringLiteral("Otra|%1|K40|SN-23|").arg(test::IpLoopback(23)));
    QCOMPARE(control<QLineEdit>(f, "edDescripcion")->text(), QStringLiteral("Otra"));
    // Two rounds are needed. "Mia" passes only if the refused save made the window take the stored
    // row as its new starting point; "Mia dos" passes only if a successful save does the same.
    for (const char* descripcion : {"Mia", "Mia dos"}) {
      lee(f);
      control<QLineEdit>(f, "edDescripcion")->setText(QString::fromLatin1(descripcion));
      // Drops the notice of the refused save, so the empty list below speaks for this round's save
      // only.
      e.mensajes.clear();
      clic(f, "btnGuardar");
      QCOMPARE(e.mensajes, QStringList());
      QCOMPARE(control<QLabel>(f, "pnlStatus")->text(), QStringLiteral("Se actualizarón los datos"));
      QCOMPARE(e.fila(6),
               QStringLiteral("%1|%2|K40|SN-23|").arg(QString::fromLatin1(descripcion), test::IpLoopback(23)));
    }
  }

  void avisosAlGuardar_data() {
    QTest::addColumn<int>("numero");
    QTest::addColumn<QString>("descripcion");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("aviso");
    // Each row has a single thing missing, so its notice cannot come from another check. The blank
    // description and address hold spaces, which shows that spaces alone count as missing.
    QTest::newRow("sin numero") << 0 << "a"
                                << "1.2.3.4"
                                << "Para registrar una nueva estación oprima el botón Nuevo";
    QTest::newRow("sin descripcion") << 3 << "  "
                                     << "1.2.3.4"
                                     << "Falta la descripción";
    QTest::newRow("sin ip") << 3 << "a"
                            << " "
                            << "Falta la IP";
  }
  void avisosAlGuardar() {
    QFETCH(int, numero);
    QFETCH(QString, descripcion);
    QFETCH(QString, ip);
    QFETCH(QString, aviso);
    Entorno e;
    TfrmEstaciones f;
    control<QSpinBox>(f, "edEstacion")->setValue(numero);
    control<QLineEdit>(f, "edDescripcion")->setText(descripcion);
    control<QLineEdit>(f, "edIP")->setText(ip);
    clic(f, "btnGuardar");
    // The terminal was not read in any of these cases, yet the only message is the one about the
    // missing field: these checks come before the request to read.
    QCOMPARE(e.mensajes, QStringList{aviso});
  }

  // A terminal that wants a key refuses the connection without it; with the key it answers.
  void claveRechazada() {
    Entorno e;
    // This terminal demands the key 4321. The first reading goes without one and must be refused,
    // the second with the right one.
    test::TerminalEmulada t(test::IpLoopback(22), zk::Generacion::TFT, 4321, QStringLiteral("SN-22"),
                            QStringLiteral("F18"));
    QVERIFY(t.ok());
    TfrmEstaciones f;
    control<QLineEdit>(f, "edIP")->setText(test::IpLoopback(22));
    lee(f);
    QCOMPARE(control<QLabel>(f, "pnlStatus")->text(), QStringLiteral("Terminal protegida por password de seguridad"));
    // A refused reading must leave this flag down, since saving depends on a successful one.
    QVERIFY(!f.bLeyoDatos);
    control<QLineEdit>(f, "edPassword")->setText(QStringLiteral("4321"));
    lee(f);
    QVERIFY(f.bLeyoDatos);
    QCOMPARE(control<QLineEdit>(f, "edSerial")->text(), QStringLiteral("SN-22"));
  }

  // A terminal that never answers: the window keeps answering and shows that it
  // reads, stays open meanwhile, and then says in words why nothing was read.
  void terminalMuda() {
    Entorno e;
    // Short timeouts, set before the reading starts, let it give up well within the 20 seconds the
    // test waits.
    CZKEM::TiemposPorOmision(500, 1000, 1000, 3000);
    test::TerminalEmulada t(test::IpLoopback(24), zk::Generacion::TFT, 0, QStringLiteral("SN-24"),
                            QStringLiteral("F18"));
    QVERIFY(t.ok());
    // The delay is far longer than the test's wait, so only a timeout can end the reading.
    t->ponRetardo(60000);
    TfrmEstaciones f;
    // The window has to be shown, or isVisible() below would be false whether or not reject()
    // closed it.
    f.show();
    control<QLineEdit>(f, "edIP")->setText(test::IpLoopback(24));
    // Keeps the longest pause of the event loop; the comparison with kPausaTolerada below fails if
    // the reading blocked the window.
    test::PausaEventos pausa;
    // Clicks directly and not through clic(), which would wait for the end: the next checks are
    // about the state while the reading is going on.
    QTest::mouseClick(control<QPushButton>(f, "btnLeerDatosTerminal"), Qt::LeftButton);
    QVERIFY(f.Corriendo());
    QCOMPARE(control<QLabel>(f, "pnlStatus")->text(), QStringLiteral("Leyendo datos de la Terminal..."));
    QVERIFY(!control<QPushButton>(f, "btnLeerDatosTerminal")->isEnabled());
    // Closing is refused during the reading, so the window is still visible on the next line.
    f.reject();
    QVERIFY(f.isVisible());
    QVERIFY(QTest::qWaitFor([&f] { return !f.Corriendo(); }, 20000));
    QVERIFY2(pausa.mayor() < test::kPausaTolerada, qPrintable(QString::number(pausa.mayor())));
    QCOMPARE(control<QLabel>(f, "pnlStatus")->text(),
             QStringLiteral("No se pudo establecer la conexión con la terminal: la terminal no contesta en esa "
                            "dirección (Código de Error: -7)"));
    QVERIFY(!f.bLeyoDatos);
    // The button must come back after a failure too, or the user could not try again.
    QVERIFY(control<QPushButton>(f, "btnLeerDatosTerminal")->isEnabled());
  }

  // A key that is not a whole number cannot be typed, and a stored one is neither
  // sent nor saved again.
  void claveNoNumerica() {
    Entorno e;
    e.ejecuta(
        QStringLiteral("INSERT INTO TSTerminales (Estacion, Descripcion, IP, Modelo, Serial, PasswordFB) "
                       "VALUES (3, 'Vieja', '127.0.10.23', 'M', 'S', 'abc')"));
    TfrmEstaciones f;
    auto* clave = control<QLineEdit>(f, "edPassword");
    // The letters are dropped as they are typed, so "12ab3" leaves "123".
    QTest::keyClicks(clave, QStringLiteral("12ab3"));
    QCOMPARE(clave->text(), QStringLiteral("123"));
    QCOMPARE(clave->echoMode(), QLineEdit::Password);
    control<QCheckBox>(f, "cbMostrarPassword")->click();
    QCOMPARE(clave->echoMode(), QLineEdit::Normal);

    // Spaces around a number and an empty key are accepted; a decimal point or a minus sign is
    // not.
    QVERIFY(ClaveComunicacionValida(QStringLiteral(" 42 ")));
    QVERIFY(ClaveComunicacionValida(QString()));
    QVERIFY(!ClaveComunicacionValida(QStringLiteral("4.5")));
    QVERIFY(!ClaveComunicacionValida(QStringLiteral("-1")));

    // Text set by the program does not pass through the field's keyboard filter, so an old key
    // such as 'abc' can reach the editor. Reading must then stop with the notice.
    f.RecibeEstacion(QStringLiteral("Estaciones"), DatosEstacion{3, "Vieja", "127.0.10.23", "M", "S", "abc"});
    lee(f);
    QCOMPARE(e.mensajes, QStringList{QStringLiteral("La clave de comunicación debe ser un número entero")});
    QVERIFY(!f.bLeyoDatos);
  }

  // Picking a station in mode "Estaciones" fills the editor, key included; the
  // row must be read from the terminal again before it can be saved.
  void elegirEnElEditor() {
    Entorno e;
    e.ejecuta(
        QStringLiteral("INSERT INTO TSTerminales (Estacion, Descripcion, IP, Modelo, Serial, PasswordFB) "
                       "VALUES (3, 'Patio', '127.0.10.24', 'M3', 'S3', '77')"));
    TfrmEstaciones f;
    f.show();
    // The picker is modal, so the click on the button below does not return until it closes. This
    // function is queued beforehand and runs inside the picker's own event loop.
    QTimer::singleShot(0, [] {
      auto* p = qobject_cast<TfrmSeleccionarEstaciones*>(QApplication::activeModalWidget());
      QVERIFY(p);
      QVERIFY(QTest::qWaitForWindowExposed(p));
      QTableView* t = p->gcTerminales->tabla();
      // Column 5 holds the key, and the grid shows a mask in place of the stored 77; the real key
      // still has to reach the editor below.
      QCOMPARE(t->model()->index(0, 5).data().toString(), QStringLiteral("******"));
      const QRect r = t->visualRect(t->model()->index(0, 1));
      // The single click puts the focus on the row first, because the picker hands over the
      // focused station, not the one under the pointer.
      QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, r.center());
      QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, r.center());
      // If the double click did not close the picker, it is closed here; otherwise the test would
      // hang in it.
      if (p->isVisible()) p->reject();
    });
    clic(f, "btnSeleccionaEstaciones");
    QCOMPARE(control<QLabel>(f, "lblEstacion")->text(), QStringLiteral("3"));
    QCOMPARE(control<QLineEdit>(f, "edDescripcion")->text(), QStringLiteral("Patio"));
    QCOMPARE(control<QLineEdit>(f, "edPassword")->text(), QStringLiteral("77"));
    // A picked station counts as not yet read: the edit is refused and the stored row stays
    // "Patio".
    control<QLineEdit>(f, "edDescripcion")->setText(QStringLiteral("Patio norte"));
    clic(f, "btnGuardar");
    QCOMPARE(e.mensajes, QStringList{QStringLiteral("Oprima el botón \"Leer datos de la Terminal\"")});
    QCOMPARE(e.fila(3), QStringLiteral("Patio|127.0.10.24|M3|S3|77"));
  }

  // Modes of the picker: the five labels, the enrollment frame, and nothing for an unknown mode.
  void modosDelSelector() {
    Entorno e;
    e.ejecuta(
        QStringLiteral("INSERT INTO TSTerminales (Estacion, Descripcion, IP, Modelo, Serial, PasswordFB) "
                       "VALUES (4, 'Puerta', '127.0.10.25', 'M4', 'S4', '99')"));
    for (const QString& modo : {QStringLiteral("LeerGrupos"), QStringLiteral("UsuariosTerminal"),
                                QStringLiteral("LeerUserInfo"), QStringLiteral("LeerZonasHorarias")}) {
      // Every mode gets a new receiver and a new picker, so the labels checked below cannot be
      // left over from the mode before.
      Lector l;
      TfrmSeleccionarEstaciones p;
      p.Opcion = modo;
      p.ptr_Form = &l;
      // Called directly, without showing the picker; the table has one station, so it is row 0.
      p.EntregaFila(0);
      QCOMPARE(l.etiquetas(), QStringLiteral("4|Puerta|127.0.10.25|M4|S4"));
      // The stored key is 99, but these modes must hand over an empty one.
      QCOMPARE(l.clave, QString());
      QCOMPARE(p.result(), int(QDialog::Accepted));
    }
    Enrolador en;
    Lector l;
    TfrmSeleccionarEstaciones p;
    p.Opcion = QStringLiteral("Enroll");
    p.ptr_Frame = &en;
    // A form is set as well, to prove that "Enroll" uses only the frame: its list of modes must
    // stay empty.
    p.ptr_Form = &l;
    p.EntregaFila(0);
    QCOMPARE(en.estaciones, QList<int>{4});
    QVERIFY(l.opciones.isEmpty());
    TfrmSeleccionarEstaciones otro;
    otro.Opcion = QStringLiteral("Otro");
    otro.ptr_Form = &l;
    otro.EntregaFila(0);
    QVERIFY(l.opciones.isEmpty());
    // An unknown mode hands nothing over but still closes the picker as accepted.
    QCOMPARE(otro.result(), int(QDialog::Accepted));
  }

  // Four clicks walk through the outcomes in order: number 0 asks for a station, 9 does not exist,
  // 6 answered with No is kept, and 6 answered with Si is deleted.
  void suprimir() {
    Entorno e;
    e.ejecuta(QStringLiteral("INSERT INTO TSTerminales (Estacion, Descripcion) VALUES (6, 'Seis')"));
    TfrmEstaciones f;
    control<QSpinBox>(f, "edEstacion")->setValue(0);
    clic(f, "btnSuprimir");
    control<QSpinBox>(f, "edEstacion")->setValue(9);
    clic(f, "btnSuprimir");
    control<QSpinBox>(f, "edEstacion")->setValue(6);
    // Entorno gives this answer to the question, so the row must still be there after the click.
    e.respuesta = mensajes::No;
    clic(f, "btnSuprimir");
    QVERIFY(!e.fila(6).isEmpty());
    e.respuesta = mensajes::Si;
    clic(f, "btnSuprimir");
    QCOMPARE(e.fila(6), QString());
    // Five messages come from four clicks: one each for 0, 9 and the refused question, then the
    // question and the confirmation for the deletion.
    QCOMPARE(e.mensajes,
             (QStringList{"Seleccione la estación que desea suprimir", "La estación ya ha sido suprimida o no existe",
                          "¿Desea suprimir este registro de la DB?", "¿Desea suprimir este registro de la DB?",
                          "¡Se suprimió la Terminal de la DB!"}));
    // After the deletion the table is empty, so the editor is back at 1, the number "Nuevo"
    // proposes for an empty table.
    QCOMPARE(control<QSpinBox>(f, "edEstacion")->value(), 1);
  }
};

QTEST_MAIN(TstEstaciones)
#include "tst_estaciones.moc"
