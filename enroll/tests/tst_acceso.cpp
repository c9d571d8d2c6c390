// Time-zone texts, the catalogue rules and the catalogue frames of time zones,
// groups and short messages on a fresh database.
#include "EntornoEnroll.h"
#include "enroll/CatalogoEnroll.h"
#include "enroll/Departamentos.h"
#include "enroll/Grupos.h"
#include "enroll/MainEnroll.h"
#include "enroll/SeleccionarCatalogo.h"
#include "enroll/VentanasAcceso.h"
#include "enroll/VentanasEnroll.h"
#include "enroll/Mensajes.h"
#include "enroll/ZH.h"
#include "enroll/ZonasHorarias.h"
#include "attendance/db/LimiteEspera.h"
#include "testsupport/PausaEventos.h"
#include "shared/widgets/GridKit.h"

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QSet>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTimeEdit>

using namespace tornix;
using namespace tornix::enroll;

namespace {
// Weeks used both as input and as expected results, Sunday's block first. This one is open all day
// on all seven days.
const QString kZona1 = QStringLiteral("00002359000023590000235900002359000023590000235900002359");
// Closed on Sunday and Saturday, open from Monday to Friday. reglasDelCatalogo expects exactly
// this text in the second stored zone, so it has to agree with the rows a fresh database brings.
const QString kZona2 = QStringLiteral("23572356000023590000235900002359000023590000235923572356");
// Closed on Sunday alone. Both PonDia and the frame's day buttons have to arrive at this text.
const QString kZona3 = QStringLiteral("23572356000023590000235900002359000023590000235900002359");
// Closed on Sunday and Saturday, 06:00-10:00 from Monday to Friday; its hours differ from the
// all-day and closed blocks, so a day read from a wrong offset shows.
const QString kZona4 = QStringLiteral("23572356060010000600100006001000060010000600100023572356");

}  // namespace

// Tests that need a database build their own Entorno, so rows, messages and answers from one do
// not reach the next. The frames read and write in the background: a test must wait until
// LeyendoLista(), Leyendo() or Escribiendo() turns false before it checks rows, slots or stored
// values, or it would look at a state that is still changing.
class TstAcceso : public QObject {
  Q_OBJECT
 private slots:
  // Qt Test runs this once before the other functions. The registrations have to be in place
  // before registroYSelectores builds the main window, which looks up its tabs and menus among
  // them.
  void initTestCase() {
    registraVentanasEnroll();
    registraAccesoEnroll();
  }

  // The main window opens the four catalogue tabs with its status line and
  // enables the access menus; the zone picker fills the group frame's slot.
  void registroYSelectores() {
    test::Entorno e;
    QVERIFY(e.ok());
    TfrmMainEnroll w;
    // The cast checks that the tab name leads to this very class; a null frame or one of another
    // class fails.
    QVERIFY(qobject_cast<TfraZonasHorarias*>(w.AbreFrame(QStringLiteral("tsZH"))));
    QVERIFY(qobject_cast<TfraDepartamentos*>(w.AbreFrame(QStringLiteral("tsDepartamentos"))));
    QVERIFY(qobject_cast<TfraMensajes*>(w.AbreFrame(QStringLiteral("tsMensajes"))));
    auto* g = qobject_cast<TfraGrupos*>(w.AbreFrame(QStringLiteral("tsGrupos")));
    // The frame must share the window's own status label, so that what the tab reports appears in
    // the main window.
    QVERIFY(g && g->pnlMensaje == w.pnlMensaje);
    for (const char* m : {"mnuPropagarZonasHorarias", "mnuLeerZonasHorarias", "mnuPropagarGrupos", "mnuLeerGrupos",
                          "mnuPropagarAccesoPersonal", "mnuPropagarAccesoGrupo"}) {
      // The menu name is passed on as the failure text, which tells which of the six is missing or
      // disabled.
      auto* a = w.findChild<QAction*>(QLatin1String(m));
      QVERIFY2(a && a->isEnabled(), m);
    }
    TfrmSeleccionarZonasHorarias z;
    // Opcion and ptr_Frame tell the picker where to deliver. The registered factory sets "Enroll"
    // and the enrollment frame; here the target is the group frame, so both are set by hand.
    z.Opcion = QStringLiteral("Grupos");
    z.ptr_Frame = g;
    QCOMPARE(z.Filas(), 6);
    // NumZH counts slots from 1, while EntregaFila takes a row counted from 0: row 3 holds zone 4,
    // which must land in slot 2. The label array counts from 0 as well, so lblClaveZH[2] is the
    // third slot, and it has to stay empty.
    g->NumZH = 2;
    z.EntregaFila(3);
    QCOMPARE(g->ClaveSlot(2), 4);
    QVERIFY(g->lblClaveZH[2]->text().isEmpty());
    TfrmSeleccionarDepartamentos d;
    d.show();
    d.EntregaFila(d.grid->filaActual());  // an empty grid keeps the picker open
    QVERIFY(d.isVisible());
  }

  // The rows cover Sunday as day 7 read from the first block, days at both ends of the week,
  // trimming, and the inputs that give an empty text.
  void diaDeZH_data() {
    QTest::addColumn<QString>("zh");
    QTest::addColumn<int>("dia");
    QTest::addColumn<QString>("texto");
    QTest::newRow("zona 1, domingo") << kZona1 << 7 << "00:00-23:59";
    QTest::newRow("zona 2, domingo cerrado") << kZona2 << 7 << "23:57-23:56";
    QTest::newRow("zona 2, lunes abierto") << kZona2 << 1 << "00:00-23:59";
    QTest::newRow("zona 2, sabado cerrado") << kZona2 << 6 << "23:57-23:56";
    QTest::newRow("zona 4, viernes") << kZona4 << 5 << "06:00-10:00";
    // Without the trim the two leading blanks would shift each block by two characters and Monday
    // would read wrongly.
    QTest::newRow("blancos alrededor") << (QStringLiteral("  ") + kZona4 + QStringLiteral(" ")) << 1 << "06:00-10:00";
    // One character short of 56. Sunday's own block is complete, yet the whole text is refused.
    QTest::newRow("55 caracteres") << kZona1.left(55) << 7 << "";
    // Days 0 and 8 lie just outside the accepted range of 1 to 7.
    QTest::newRow("dia 0") << kZona1 << 0 << "";
    QTest::newRow("dia 8") << kZona1 << 8 << "";
  }
  void diaDeZH() {
    QFETCH(QString, zh);
    QFETCH(int, dia);
    QFETCH(QString, texto);
    QCOMPARE(zh::ZHDiaToStr(zh, dia), texto);
  }

  // The editor's times and ZH both ways; the day buttons; a short or
  // impossible text.
  void horasDeZH() {
    // A round trip: 56 digits become fourteen times, and these print back to the same digits.
    QCOMPARE(zh::ZHDeHoras(*zh::HorasDeZH(kZona4)), kZona4);
    zh::Horas h = *zh::HorasDeZH(kZona1);
    // PonDia counts Sunday as 1, unlike ZHDiaToStr. Starting from a week that is fully open,
    // opening days 2 to 7 again changes nothing, so the result differs from kZona1 in the first
    // block alone.
    zh::PonDia(h, 1, false);  // "B" on Sunday
    for (int d = 2; d <= 7; ++d) zh::PonDia(h, d, true);
    zh::PonDia(h, 0, false);  // another tag changes nothing
    zh::PonDia(h, 8, false);
    QCOMPARE(zh::ZHDeHoras(h), kZona3);
    // Blanks are trimmed away to an empty text, which gives no value at all instead of fourteen
    // midnights.
    QVERIFY(!zh::HorasDeZH(QStringLiteral("   ")));
    const zh::Horas corta = *zh::HorasDeZH(QStringLiteral("0630x1"));
    QCOMPARE(corta[0], QTime(6, 30));
    QCOMPARE(corta[1], QTime(0, 0));  // "x1" is no number, the minute lies past the end
    QCOMPARE(corta[13], QTime(0, 0));
    // Hour 25 and minute 99 both parse as numbers, but together they make no valid time, so the
    // entry falls back to 00:00 and is not cut down to 23:59.
    QCOMPARE((*zh::HorasDeZH(QStringLiteral("2599")))[0], QTime(0, 0));
  }

  void tzStr() {
    // Empty slots are written as 0, so the text keeps the three parts that LeeTZStr asks for.
    QCOMPARE(zh::TZStr({1, 0, 0}), QStringLiteral("1:0:0"));
    QCOMPARE(zh::TZStr({0, 0, 0}), QStringLiteral("0:0:0"));
    struct Caso {
      const char* texto;
      std::optional<zh::Zonas> zonas;
    };
    // In the second text " 4 " is trimmed to 4, "x" counts as 0 and the fourth part is dropped.
    // "::" has three empty parts and gives zeros, whereas "1:2" has two parts and gives nothing.
    const Caso casos[] = {{"1:2:3", zh::Zonas{1, 2, 3}},
                          {" 4 :x:5:9", zh::Zonas{4, 0, 5}},
                          {"::", zh::Zonas{0, 0, 0}},
                          {"1:2", std::nullopt},
                          {"", std::nullopt}};
    for (const Caso& c : casos) QCOMPARE(zh::LeeTZStr(QLatin1String(c.texto)), c.zonas);
    // Both sides of each limit: 99 and 100 on colour models, 5 and 6 on the others. Group 0 is
    // refused.
    QVERIFY(zh::GrupoValido(99, true) && !zh::GrupoValido(100, true) && zh::GrupoValido(5, false) &&
            !zh::GrupoValido(6, false) && !zh::GrupoValido(0, true));
    // Zero is no zone, but it is accepted in a slot, where it stands for an empty one.
    QVERIFY(zh::ZonaValida(50) && !zh::ZonaValida(51) && !zh::ZonaValida(0) && zh::RanuraValida(0));
  }

  // The list with its day columns, the next key, save and delete rules.
  void reglasDelCatalogo() {
    test::Entorno e;
    QVERIFY(e.ok());
    CatalogoDB zonas(e.c->db(), DefZonasHorarias());
    const auto lista = zonas.Lista();
    QVERIFY2(lista.ok(), qPrintable(lista.error()));
    // Six zones come with a new database; the next key of 7 expected below rests on the same rows.
    QCOMPARE(lista->size(), 6);
    const FilaCatalogo z2 = lista->at(1);
    QCOMPARE(z2.value(2).toString(), QStringLiteral("23:57-23:56"));  // Domingo
    QCOMPARE(z2.value(3).toString(), QStringLiteral("00:00-23:59"));  // Lunes
    QCOMPARE(z2.value(8).toString(), QStringLiteral("23:57-23:56"));  // Sabado
    QCOMPARE(z2.value(9).toString(), kZona2);
    // Given a key, the definition narrows the list to that zone: one row instead of six.
    QCOMPARE(CatalogoDB(e.c->db(), DefZonasHorarias(4)).Lista()->size(), 1);
    // Max() gives the next key to use, not the highest in use: 7 after six zones, and 1 for the
    // group table, which is still empty.
    QCOMPARE(zonas.Max(), 7);

    CatalogoDB grupos(e.c->db(), DefGrupos());
    QCOMPARE(grupos.Max(), 1);
    using G = CatalogoDB::Guardado;
    const QVariantList valores{QStringLiteral("Turno"), 4, 5, 0};
    // Three refusals, each with its own result: key 0, a description of blanks, and a check that
    // returns false. The insert that follows under key 1 shows that the two refusals with that key
    // stored nothing.
    QCOMPARE(grupos.Guarda(0, QStringLiteral("Turno"), valores), G::PideNuevo);
    QCOMPARE(grupos.Guarda(1, QStringLiteral("   "), valores), G::FaltaDescripcion);
    QCOMPARE(grupos.Guarda(1, QStringLiteral("Turno"), valores, [] { return false; }), G::Invalido);
    // Whether the key exists decides between insert and update: the first save under key 1
    // inserts, the second updates the same row.
    QCOMPARE(grupos.Guarda(1, QStringLiteral("Turno"), valores), G::Insertado);
    QCOMPARE(grupos.Guarda(1, QStringLiteral(" Otro "), {QStringLiteral(" Otro "), 1, 0, 0}), G::Actualizado);
    // The blanks around the description are stored as typed, although a description made of blanks
    // alone is refused.
    QCOMPARE(e.valor(QStringLiteral("SELECT DescripcionGrupo || '/' || ClaveZH1 FROM TSGrupos WHERE ClaveGrupo = 1")),
             QStringLiteral(" Otro /1"));
    // At 101 characters the description is too long to be stored, so the insert under a free key
    // and the update of key 1 fail, each with its own result. The count of 1 shows that the failed
    // insert left no row behind.
    const QString larga(101, QLatin1Char('x'));
    QCOMPARE(grupos.Guarda(2, larga, {larga, 0, 0, 0}), G::FallaInsertar);
    QCOMPARE(grupos.Guarda(1, larga, {larga, 0, 0, 0}), G::FallaActualizar);
    QCOMPARE(e.entero(QStringLiteral("SELECT COUNT(*) FROM TSGrupos")), 1);

    using S = CatalogoDB::Supresion;
    // Key 0 is turned away even though the answer would be yes; with a real key, answering no
    // leaves the row in place.
    QCOMPARE(grupos.Suprime(0, [] { return true; }), S::PideClave);
    QCOMPARE(grupos.Suprime(1, [] { return false; }), S::Cancelada);
    QCOMPARE(e.entero(QStringLiteral("SELECT COUNT(*) FROM TSGrupos")), 1);
    QCOMPARE(grupos.Suprime(1, [] { return true; }), S::Suprimido);
    // The lambda records that it was called and, since the assignment yields true, answers yes.
    // The row is already gone, so the result must be NoExiste without the question being asked.
    bool preguntado = false;
    QCOMPARE(grupos.Suprime(1, [&] { return preguntado = true; }), S::NoExiste);
    QVERIFY(!preguntado);

    // The label's key wins when it is a number other than 0: "3" beats 9. With an empty label or
    // "0" the edit's value is taken, cut to an integer: 5.7 gives 5.
    QCOMPARE(CatalogoDB::ClaveEditor(QString(), 5.7), 5);
    QCOMPARE(CatalogoDB::ClaveEditor(QStringLiteral("3"), 9), 3);
    QCOMPARE(CatalogoDB::ClaveEditor(QStringLiteral("0"), 4), 4);
  }

  // The zone frame: a stored zone in the editor, a new zone made with the day
  // buttons, a key typed over an existing one, the key search.
  void frameZonas() {
    test::Entorno e;
    QVERIFY(e.ok());
    QLabel estado;
    TfraZonasHorarias f(nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(!f.LeyendoLista(), 20000);  // the list
    // No main window exists here to supply a status label, so the test attaches its own and reads
    // the messages from it.
    f.pnlMensaje = &estado;
    QCOMPARE(f.Filas(), 6);
    // Once the list is in, the first row is focused and loaded into the editor without any click.
    QCOMPARE(f.lblClave->text(), QStringLiteral("1"));
    // Rows count from 0, so row 1 is zone 2, the one closed on Sunday and Saturday.
    f.EnfocaFila(1);
    QCOMPARE(f.lblClave->text(), QStringLiteral("2"));
    QCOMPARE(f.Hora(0)->time(), QTime(23, 57));   // Sunday start
    QCOMPARE(f.Hora(2)->time(), QTime(0, 0));     // Monday start
    QCOMPARE(f.Hora(13)->time(), QTime(23, 56));  // Saturday end

    f.btnNuevo->click();
    // Nuevo proposes the next key, 7 after six zones, and empties lblClave, as no stored record is
    // loaded.
    QCOMPARE(f.edClave->value(), 7);
    QVERIFY(f.lblClave->text().isEmpty());
    QCOMPARE(estado.text(), QStringLiteral("Editando nuevo registro"));
    // The buttons are found by object name. Closing Sunday and opening the other six days sets up
    // the week of kZona3.
    f.findChild<QPushButton*>(QStringLiteral("btnBloqueaDom"))->click();
    for (const char* d : {"Lun", "Mar", "Mie", "Jue", "Vie", "Sab"})
      f.findChild<QPushButton*>(QStringLiteral("btnPermite") + QLatin1String(d))->click();
    // The first save is refused because the description is missing. The times stay in the editor,
    // so the second click stores the week set with the buttons above.
    f.btnGuardar->click();
    QTRY_VERIFY(!f.Escribiendo());
    QCOMPARE(e.mensajes.value(0), QStringLiteral("Falta la descripción"));
    f.edDescripcion->setText(QStringLiteral("Nueva"));
    f.btnGuardar->click();
    QTRY_VERIFY(!f.Escribiendo());
    QCOMPARE(estado.text(), QStringLiteral("Se actualizarón los datos"));
    QCOMPARE(e.valor(QStringLiteral("SELECT ZH FROM TSZonasHorarias WHERE ClaveZH = 7")), kZona3);
    QCOMPARE(f.Filas(), 7);
    // The saved zone is the current row, and its Sunday column has the same form as the rows that
    // came from the list statement.
    QCOMPARE(f.Fila(f.FilaActual()).value(2).toString(), QStringLiteral("23:57-23:56"));
    QCOMPARE(f.lblClave->text(), QStringLiteral("7"));

    // Nuevo, then an existing key typed: that zone is updated.
    f.btnNuevo->click();
    f.edClave->setValue(4);
    f.edDescripcion->setText(QStringLiteral("Cuatro"));
    f.btnGuardar->click();
    QTRY_VERIFY(!f.Escribiendo());
    // Still 7 rows, not 8: the typed key 4 led to an update of that zone.
    QCOMPARE(e.entero(QStringLiteral("SELECT COUNT(*) FROM TSZonasHorarias")), 7);
    QCOMPARE(e.valor(QStringLiteral("SELECT DescripcionZH FROM TSZonasHorarias WHERE ClaveZH = 4")),
             QStringLiteral("Cuatro"));

    // The keys in the table are 1 to 7, so 99 is not found and the status line says so.
    f.edClave->setValue(99);
    f.BuscaClave();
    QCOMPARE(estado.text(), QStringLiteral("Registro no encontrado"));
    // This search also prepares the deletion: it brings zone 5 into the editor, and that is the
    // record btnSuprimir removes below.
    f.edClave->setValue(5);
    f.BuscaClave();
    QCOMPARE(f.lblClave->text(), QStringLiteral("5"));

    // Delete: No changes nothing; Yes removes the row.
    e.respuesta = mensajes::No;
    // respuesta is what the fixture answers to the question box. After a No the row count must
    // stay at 7; after the Yes further down it drops to 6.
    f.btnSuprimir->click();
    QTRY_VERIFY(!f.Escribiendo());
    QCOMPARE(e.entero(QStringLiteral("SELECT COUNT(*) FROM TSZonasHorarias")), 7);
    e.respuesta = mensajes::Si;
    f.btnSuprimir->click();
    QTRY_VERIFY(!f.Escribiendo());
    QCOMPARE(e.entero(QStringLiteral("SELECT COUNT(*) FROM TSZonasHorarias WHERE ClaveZH = 5")), 0);
    QCOMPARE(estado.text(), QStringLiteral("¡Se suprimió la Zona Horaria de la DB!"));
    QCOMPARE(f.Filas(), 6);
  }

  // A zone another workstation holds: the save or the delete runs on the tab's
  // worker with the window's events going on, gives up at the bound on lock
  // waits with its message, the stored zone and the grid as they were; once
  // the zone is free the same click goes through.
  void zonaRetenida_data() {
    QTest::addColumn<bool>("suprime");
    QTest::newRow("guardar") << false;
    QTest::newRow("suprimir") << true;
  }
  void zonaRetenida() {
    QFETCH(bool, suprime);
    test::Entorno e;
    QVERIFY(e.ok());
    QLabel estado;
    TfraZonasHorarias f(nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(!f.LeyendoLista(), 20000);  // the list
    f.pnlMensaje = &estado;
    f.EnfocaFila(1);
    QCOMPARE(f.lblClave->text(), QStringLiteral("2"));
    // Read before anything is locked, to compare with what is stored after the failed attempt.
    const QString antes = e.valor(QStringLiteral("SELECT DescripcionZH FROM TSZonasHorarias WHERE ClaveZH = 2"));
    f.edDescripcion->setText(QStringLiteral("Cambiada"));
    auto otra = test::conecta(e.db.parametros());
    // A second connection plays the other workstation. Its transaction stays open, and updating
    // the description to itself takes hold of the row without changing its content.
    QVERIFY(otra && otra->db().transaction());
    QSqlQuery q(otra->db());
    QVERIFY(q.exec(QStringLiteral("UPDATE TSZonasHorarias SET DescripcionZH = DescripcionZH WHERE ClaveZH = 2")));
    // Bounds the lock wait to one second, so the blocked attempt ends soon. The guard sets the
    // limit back to 0 on every way out, including the early return of a failed QVERIFY, so later
    // tests do not inherit it.
    db::FijaLimiteEsperaMs(1000);
    const auto restablece = qScopeGuard([] { db::FijaLimiteEsperaMs(0); });
    e.respuesta = mensajes::Si;
    // One click with its checks, run once with the zone held and once with it free. Messages are
    // cleared first so that each round sees its own, and the signal spy exists before the click so
    // that Escrito cannot be missed. A failed QVERIFY in here returns from the lambda alone: the
    // test counts as failed, but the steps after the call still run.
    const auto clic = [&] {
      e.mensajes.clear();
      QSignalSpy fin(&f, &TfraCatalogo::Escrito);
      tornix::test::PausaEventos pausa;
      (suprime ? f.btnSuprimir : f.btnGuardar)->click();
      // Checked right after the click: the write must still be under way and the save button
      // disabled, so a second click cannot start another one.
      QVERIFY(f.Escribiendo() && !f.btnGuardar->isEnabled());
      // The 30 seconds leave ample room above the one-second bound on the lock wait.
      QVERIFY(fin.wait(30000));
      QVERIFY2(pausa.mayor() < tornix::test::kPausaTolerada, qPrintable(QString::number(pausa.mayor())));
      QVERIFY(f.btnGuardar->isEnabled());
    };
    clic();
    QCOMPARE(e.mensajes.value(e.mensajes.size() - 1), db::TextoGuardadoImpedido(Conflicto::Cancelada));
    // The failed attempt must leave the stored description, the six rows and the grid untouched,
    // with zone 2 still in the editor for the next click.
    QCOMPARE(e.valor(QStringLiteral("SELECT DescripcionZH FROM TSZonasHorarias WHERE ClaveZH = 2")), antes);
    QCOMPARE(e.entero(QStringLiteral("SELECT COUNT(*) FROM TSZonasHorarias")), 6);
    QCOMPARE(f.Filas(), 6);
    QCOMPARE(f.lblClave->text(), QStringLiteral("2"));
    // Ends the statement and its transaction, which frees the row. The rollback loses nothing, as
    // the update had written the same value.
    q.finish();
    QVERIFY(otra->db().rollback());
    clic();
    // Nothing is typed again between the clicks: the editor still holds "Cambiada", and this time
    // it reaches the table.
    QVERIFY(!e.mensajes.contains(db::TextoGuardadoImpedido(Conflicto::Cancelada)));
    if (suprime) {
      QCOMPARE(e.entero(QStringLiteral("SELECT COUNT(*) FROM TSZonasHorarias WHERE ClaveZH = 2")), 0);
      QCOMPARE(f.Filas(), 5);
    } else {
      QCOMPARE(e.valor(QStringLiteral("SELECT DescripcionZH FROM TSZonasHorarias WHERE ClaveZH = 2")),
               QStringLiteral("Cambiada"));
      QCOMPARE(estado.text(), QStringLiteral("Se actualizarón los datos"));
    }
  }

  // Opening the group tab runs no statement before its connection: no line
  // without its reason is logged.
  void gruposSinErrorAlAbrir() {
    test::Entorno e;
    QVERIFY(e.ok());
    TfraGrupos f(nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(!f.LeyendoLista(), 20000);  // the list
    // A log line that ends in "Error: " would be an error without its reason, the trace of a
    // statement run before the connection was open.
    for (const QString& l : e.home.bitacora()) QVERIFY2(!l.endsWith(QStringLiteral("Error: ")), qPrintable(l));
    // The group table is empty, so the first key proposed is 1.
    f.btnNuevo->click();
    QCOMPARE(f.edClave->value(), 1);
  }

  // "Nuevo", then a key that exists, then "Guardar": that row shows the saved
  // values, every key once, no other row lost; in each catalogue.
  // A long list: read on the tab's worker, the window answering throughout; a
  // second read asked meanwhile supersedes the first, and once it is in every
  // row is there with the first one in the editor.
  void listaLargaAparte() {
    test::Entorno e;
    QVERIFY(e.ok());
    constexpr int n = 100000;
    // One block makes the server insert all the rows in a loop, instead of sending 100000
    // statements. Each text carries its key, so a row can be recognised by its number further
    // down.
    QVERIFY(e.ejecuta(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                                     "INSERT INTO TSSMS (ClaveSMS, Mensaje, FechaINI, FechaFIN) VALUES "
                                     "(:I, 'Mensaje ' || :I, '2030-01-01 08:00:00', '2030-01-01 09:00:00'); "
                                     "I = I + 1; END END")
                          .arg(n)));
    // Started before the frame is built, so a pause caused by its constructor counts as well.
    tornix::test::PausaEventos pausa;
    TfraMensajes f(nullptr);
    // Just after construction the list must still be on its way; a reading done inside the
    // constructor would fail here.
    QVERIFY(f.LeyendoLista());
    // Asked for while the first reading runs. The count below must be n and not 2n, which shows
    // that the rows of the two readings are not added together.
    f.OpenData();
    QTRY_VERIFY_WITH_TIMEOUT(!f.LeyendoLista(), 30000);
    QVERIFY2(pausa.mayor() < tornix::test::kPausaTolerada, qPrintable(QString::number(pausa.mayor())));
    QCOMPARE(f.Filas(), n);
    // The last row carries the text of key n, so the list arrived complete and in key order.
    QCOMPARE(f.Fila(n - 1).value(1).toString(), QStringLiteral("Mensaje %1").arg(n));
    QCOMPARE(f.FilaActual(), 0);
    QCOMPARE(f.edDescripcion->text(), QStringLiteral("Mensaje 1"));
  }

  void nuevoConClaveExistente_data() {
    QTest::addColumn<QString>("catalogo");
    QTest::newRow("zonas") << "zonas";
    QTest::newRow("grupos") << "grupos";
    QTest::newRow("departamentos") << "departamentos";
    QTest::newRow("mensajes") << "mensajes";
  }
  // The same steps run for four frame classes through their common base; the few differences
  // between them are handled by casts.
  void nuevoConClaveExistente() {
    QFETCH(QString, catalogo);
    test::Entorno e;
    QVERIFY(e.ok());
    // Gives each catalogue rows with keys 1 and 2; the zones already come with the database.
    // Departments are emptied first so that these two keys are free.
    QVERIFY(e.ejecuta(QStringLiteral("INSERT INTO TSGrupos VALUES (1, 'Uno', 1, 0, 0)")));
    QVERIFY(e.ejecuta(QStringLiteral("INSERT INTO TSGrupos VALUES (2, 'Dos', 2, 0, 0)")));
    QVERIFY(e.ejecuta(QStringLiteral("DELETE FROM Departamentos")));
    QVERIFY(e.ejecuta(QStringLiteral("INSERT INTO Departamentos (ClaveDepartamento, DescripcionDepartamento) "
                                     "VALUES (1, 'Uno')")));
    QVERIFY(e.ejecuta(QStringLiteral("INSERT INTO Departamentos (ClaveDepartamento, DescripcionDepartamento) "
                                     "VALUES (2, 'Dos')")));
    QVERIFY(e.ejecuta(QStringLiteral("INSERT INTO TSSMS (ClaveSMS, Mensaje, FechaINI, FechaFIN) VALUES "
                                     "(1, 'Uno', '2030-01-01 08:00:00', '2030-01-01 09:00:00')")));
    QVERIFY(e.ejecuta(QStringLiteral("INSERT INTO TSSMS (ClaveSMS, Mensaje, FechaINI, FechaFIN) VALUES "
                                     "(2, 'Dos', '2030-01-01 08:00:00', '2030-01-01 09:00:00')")));
    std::unique_ptr<TfraCatalogoEnroll> f;
    if (catalogo == QLatin1String("zonas")) f = std::make_unique<TfraZonasHorarias>(nullptr);
    if (catalogo == QLatin1String("grupos")) f = std::make_unique<TfraGrupos>(nullptr);
    if (catalogo == QLatin1String("departamentos")) f = std::make_unique<TfraDepartamentos>(nullptr);
    if (catalogo == QLatin1String("mensajes")) f = std::make_unique<TfraMensajes>(nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(!f->LeyendoLista(), 20000);  // the list
    const int filas = f->Filas();
    QVERIFY(filas >= 2);
    f->EnfocaFila(0);
    // Row 0 has the focus when Nuevo is pressed. A save that wrote to the focused row and not to
    // the typed key 2 would change this description.
    const QVariant primera = f->Fila(0).value(1);
    f->btnNuevo->click();
    f->edClave->setValue(2);
    f->edDescripcion->setText(QStringLiteral("Cambiada"));
    // A message has to end later than it starts; an end on the following day meets that rule
    // whatever the two times are.
    if (auto* m = qobject_cast<TfraMensajes*>(f.get())) m->dtFechaFIN->setDate(m->dtFechaINI->date().addDays(1));
    if (auto* g = qobject_cast<TfraGrupos*>(f.get())) QTRY_VERIFY(!g->Leyendo());  // the focused group's zones
    f->btnGuardar->click();
    QTRY_VERIFY(!f->Escribiendo());
    QCOMPARE(f->Filas(), filas);
    // If there are as many different keys as rows, no key appears twice in the grid.
    QSet<int> claves;
    for (int r = 0; r < f->Filas(); ++r) claves.insert(f->Fila(r).value(0).toInt());
    QCOMPARE(int(claves.size()), filas);
    for (int r = 0; r < f->Filas(); ++r) {
      // Rows are looked up by key, not by position: key 2 shows the new text and key 1 keeps its
      // old one.
      if (f->Fila(r).value(0).toInt() == 2) QCOMPARE(f->Fila(r).value(1).toString(), QStringLiteral("Cambiada"));
      if (f->Fila(r).value(0).toInt() == 1) QCOMPARE(f->Fila(r).value(1), primera);
    }
    // After the save the focus is on the row of the typed key, no longer on the one focused before
    // Nuevo.
    QCOMPARE(f->Fila(f->FilaActual()).value(0).toInt(), 2);
  }

  // The group frame: empty zone slots, a picked slot saved, the profile.
  void frameGrupos() {
    test::Entorno e;
    QVERIFY(e.ok());
    // One group with all three slots filled and one with its third slot empty.
    QVERIFY(e.ejecuta(QStringLiteral("INSERT INTO TSGrupos VALUES (1, 'Tres', 1, 2, 3)")));
    QVERIFY(e.ejecuta(QStringLiteral("INSERT INTO TSGrupos VALUES (2, 'Mixto', 4, 5, 0)")));
    TfraGrupos f(nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(!f.LeyendoLista(), 20000);  // the list
    QCOMPARE(f.Filas(), 2);
    QTRY_VERIFY(!f.Leyendo());  // the focused group's zones
    QCOMPARE(f.ClaveSlot(3), 3);
    f.EnfocaFila(1);
    QTRY_VERIFY(!f.Leyendo());
    // ClaveSlot counts from 1 and the label arrays from 0, so lblDescripcionZH[1] belongs to slot
    // 2, which holds zone 5.
    QCOMPARE(f.ClaveSlot(1), 4);
    QCOMPARE(f.lblDescripcionZH[1]->text(), QStringLiteral("Al salir turno mixto de lunes a viernes"));
    QVERIFY(f.lblClaveZH[2]->text().isEmpty());
    // The 0 of the empty slot is looked up like any key and leaves a line in the log. At least one
    // is asked for, since the lookup may run more than once.
    QVERIFY(e.home.bitacora().filter(QStringLiteral("|Grupos|La Zona Horaria 0 no existe")).size() >= 1);

    f.btnVerPerfilDeAccesoPersonal->click();
    QTRY_VERIFY(!f.Leyendo());
    // The group holds zones 4, 5 and 0, so its profile has two rows: the empty slot adds none.
    QCOMPARE(f.FilasPerfil(), 2);
    QCOMPARE(f.FilaPerfil(0).value(0).toInt(), 4);
    QCOMPARE(f.FilaPerfil(1).value(2).toString(), QStringLiteral("13:30-19:30"));  // zone 5, Monday

    // A zone picked into slot 3 and a key typed into slot 1 are both saved.
    f.NumZH = 3;
    // TraeZH puts the zone into the slot named by NumZH, which therefore has to be set first. With
    // 2 typed into slot 1 and slot 2 left alone, 4:5:0 becomes 2:5:6.
    f.TraeZH(6);
    f.edClaveZH[0]->setValue(2);
    f.btnGuardar->click();
    QTRY_VERIFY(!f.Escribiendo());
    QCOMPARE(e.valor(QStringLiteral("SELECT ClaveZH1 || ':' || ClaveZH2 || ':' || ClaveZH3 FROM TSGrupos WHERE "
                                    "ClaveGrupo = 2")),
             QStringLiteral("2:5:6"));
    QCOMPARE(f.lblClaveZH[0]->text(), QStringLiteral("2"));
    // A typed key that names no zone is refused with a message; nothing is saved.
    f.edClaveZH[1]->setValue(99);
    f.btnGuardar->click();
    QTRY_VERIFY(!f.Escribiendo());
    QCOMPARE(e.mensajes.last(), QStringLiteral("La Zona Horaria 99 no existe"));
    QCOMPARE(e.valor(QStringLiteral("SELECT ClaveZH1 || ':' || ClaveZH2 || ':' || ClaveZH3 FROM TSGrupos WHERE "
                                    "ClaveGrupo = 2")),
             QStringLiteral("2:5:6"));
    // A slot emptied by hand saves no zone.
    f.edClaveZH[1]->setValue(0);
    // Unlike 99, a 0 passes the check, because it means an empty slot: 2:5:6 becomes 2:0:6.
    f.btnGuardar->click();
    QTRY_VERIFY(!f.Escribiendo());
    QCOMPARE(e.valor(QStringLiteral("SELECT ClaveZH1 || ':' || ClaveZH2 || ':' || ClaveZH3 FROM TSGrupos WHERE "
                                    "ClaveGrupo = 2")),
             QStringLiteral("2:0:6"));

    f.EnfocaFila(0);
    QCOMPARE(f.FilasPerfil(), 0);  // another group empties the profile
  }

  // Messages: the period in whole minutes, refused when it does not end later.
  void frameMensajes() {
    test::Entorno e;
    QVERIFY(e.ok());
    QLabel estado;
    TfraMensajes f(nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(!f.LeyendoLista(), 20000);  // the list
    f.pnlMensaje = &estado;
    f.btnNuevo->click();
    QCOMPARE(f.edClave->value(), 1);
    f.edDescripcion->setText(QStringLiteral("Junta a las 10"));
    // A fixed day keeps the result independent of when the test runs.
    const QDate hoy(2026, 12, 16);
    f.dtFechaINI->setDate(hoy);
    // Start and end fall in the same minute, 09:30, so the period does not end later: the save is
    // refused and the table stays empty.
    f.dtHoraINI->setTime(QTime(9, 30, 45));
    f.dtFechaFIN->setDate(hoy);
    f.dtHoraFIN->setTime(QTime(9, 30, 10));
    f.btnGuardar->click();
    QTRY_VERIFY(!f.Escribiendo());
    QCOMPARE(e.mensajes.value(0), QStringLiteral("La fecha final no puede ser igual o menor que la fecha inicial"));
    QCOMPARE(e.entero(QStringLiteral("SELECT COUNT(*) FROM TSSMS")), 0);
    // Nothing has been stored yet, so there is no message to broadcast; the refusal is the second
    // box shown.
    f.btnDifundir->click();
    QCOMPARE(e.mensajes.value(1), QStringLiteral("Para difundir, registre primero el mensaje"));
    f.dtHoraFIN->setTime(QTime(11, 0, 30));
    f.btnGuardar->click();
    QTRY_VERIFY(!f.Escribiendo());
    QCOMPARE(estado.text(), QStringLiteral("Se actualizarón los datos"));
    // The start was typed with 45 seconds and the end with 30. A stored second of 0 shows that the
    // start was cut to the whole minute; Firebird returns seconds with four decimals. The second 0
    // is the minute of 11:00.
    QCOMPARE(e.valor(QStringLiteral("SELECT EXTRACT(SECOND FROM FechaINI) || ' ' || EXTRACT(MINUTE FROM FechaFIN) "
                                    "FROM TSSMS WHERE ClaveSMS = 1")),
             QStringLiteral("0.0000 0"));
    QCOMPARE(f.lblClave->text(), QStringLiteral("1"));
    QCOMPARE(f.edDescripcion->maxLength(), 80);
  }
};

// QTEST_MAIN supplies the program's main function. The moc file is included because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_MAIN(TstAcceso)
#include "tst_acceso.moc"
