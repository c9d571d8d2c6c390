// Users and biometrics between the database and emulated terminals: written to
// several terminals and read back, read from a terminal into the database, and
// their status on one terminal.
#include "EntornoEnroll.h"
#include "enroll/Enroll.h"
#include "enroll/EscribirUserInfo.h"
#include "enroll/LeerUserInfo.h"
#include "enroll/ListaUsuariosTerminal.h"
#include "enroll/PanelEstacion.h"
#include "enroll/UsuariosTerminal.h"
#include "shared/Secretos.h"
#include "shared/widgets/ColumnaSelClic.h"

#include <QComboBox>
#include <QLabel>
#include <QStandardItemModel>

using namespace tornix;
using namespace tornix::enroll;
using zk::Generacion;

namespace {

// The station hand-over of the picker.
template <class Ventana>
void eligeEstacion(Ventana& v, int estacion, const QString& ip) {
  // Hands the window its station directly, with no picker dialog. Only the number and the address
  // are filled in, and the tag is "LeerUserInfo" for every caller, the TfrmUsuariosTerminal of
  // estatus() included.
  DatosEstacion d;
  d.estacion = estacion;
  d.ip = ip;
  v.RecibeEstacion(QStringLiteral("LeerUserInfo"), d);
}

// Searches by person number, so the tests do not depend on the order in which a terminal lists its
// users. It returns -1 for an absent number, and the callers pass the result straight on as a row,
// so ask only for people the list must hold.
int filaDe(const ListaUsuariosTerminal* l, int id) {
  for (int i = 0; i < l->rowCount(); ++i)
    if (l->ID(i) == id) return i;
  return -1;
}

}  // namespace

// Each test builds its own database environment and gives its emulated terminals numbers that no
// other test here uses: 10 to 13, 20, 21, 22 with 23, and 25. Number 24 is kept without a
// terminal. The windows work in the background, so each click that starts a job is followed by
// esperaFin before its outcome is compared.
class TstTransferencia : public QObject {
  Q_OBJECT
 private slots:
  // Two users to four terminals (both generations, both algorithms, one with
  // faces, one TFT below firmware 6.6), then read back from each: each terminal
  // holds only its algorithm's templates, and the database gets them back as
  // they were.
  void propagaYLee() {
    test::EntornoEnroll e;
    QVERIFY(e.ok());
    struct Terminal {
      Generacion g;
      int algoritmo;
      bool rostros;
      QByteArray firmware;
    };
    // The expectations further down are worked out from this table. Entry i becomes terminal
    // number 10 + i, station i + 1 and serial "SN" + i, so entry 2 is terminal 12, station 3,
    // "SN2".
    const Terminal tipos[] = {{Generacion::TFT, 10, true, "Ver 6.60 Apr 28 2015"},
                              {Generacion::TFT, 9, false, "Ver 6.50 Jan 2 2012"},
                              {Generacion::BW, 10, false, "Ver 6.4.1(build 99)"},
                              {Generacion::BW, 9, false, "Ver 6.4.1(build 99)"}};
    // Held by pointer, so growth of the vector does not move a running terminal. That is why the
    // checks read (*t[i])->: the first step reaches the TerminalEmulada, the arrow its emulated
    // unit.
    std::vector<std::unique_ptr<test::TerminalEmulada>> t;
    for (int i = 0; i < 4; ++i) {
      zk::EstadoTerminal u =
          test::unidad(tipos[i].g, tipos[i].algoritmo, tipos[i].rostros, QStringLiteral("SN%1").arg(i));
      u.firmware = tipos[i].firmware;
      t.push_back(std::make_unique<test::TerminalEmulada>(10 + i, u));
      QVERIFY2(t.back()->ok(), qPrintable(t.back()->error()));
      QVERIFY(e.estacion(i + 1, t.back()->ip, QStringLiteral("SN%1").arg(i)));
    }
    QVERIFY(e.departamento(1, QStringLiteral("Ventas")));
    // Ana's password is stored protected and Beto's in the clear. Both forms have to reach the
    // terminals as the plain digits, 1111 and 22.
    QVERIFY(e.usuario(11, QStringLiteral("Ana Maria"), 1, secretos::Protege(QStringLiteral("1111")).valorO({}), 1,
                      QStringLiteral("55")));
    QVERIFY(e.usuario(12, QStringLiteral("Beto"), 1, QStringLiteral("22")));
    // The digits after "Template" are the algorithm and then the finger: Template90 is algorithm
    // 9, finger 0, Template102 is algorithm 10, finger 2, and Template95 is algorithm 9, finger 5.
    // Each template has its own seed, so one that lands on the wrong finger or person does not
    // compare equal.
    const QString a9 = test::plantilla(9, 1), a10 = test::plantilla(10, 2), b10 = test::plantilla(10, 3),
                  b9 = test::plantilla(9, 4);
    QVERIFY(e.ponCelda(11, QStringLiteral("Template90"), celda::Construye(test::kEncabezadoDB, a9)));
    QVERIFY(e.ponCelda(11, QStringLiteral("Template100"), celda::Construye(test::kEncabezadoDB, a10)));
    QVERIFY(e.ponCelda(11, QStringLiteral("Template102"), celda::Construye(test::kEncabezadoDB, b10)));
    QVERIFY(e.ponCelda(12, QStringLiteral("Template95"), celda::Construye(test::kEncabezadoDB, b9)));
    QVERIFY(e.ponRostro(12, celda::Construye(test::kEncabezadoDB, test::rostro('r'))));

    {
      TfrmEscribirUserInfo w;
      QCOMPARE(w.usuarios->rowCount(), 2);
      // The window opens with every user ticked and no terminal ticked, so the terminals have to
      // be ticked before the update has anywhere to write.
      QCOMPARE(w.selUsuarios->marcados().size(), 2);
      QVERIFY(w.selTerminales->marcados().isEmpty());
      w.selTerminales->marcaTodos(true);
      w.btnActualizarTerminalesClick();
      QVERIFY(test::esperaFin(w));
      for (int i = 0; i < 4; ++i) QCOMPARE(w.StatusDe(i), QStringLiteral("Actualizada"));
    }
    for (int i = 0; i < 4; ++i) {
      const bool tft = tipos[i].g == Generacion::TFT, diez = tipos[i].algoritmo == 10;
      const zk::EstadoTerminal s = (*t[i])->estado();
      // A terminal disabled during the transfer must be enabled again by the end, otherwise nobody
      // could use it.
      QVERIFY(!(*t[i])->deshabilitado());
      const zk::Usuario* ana = s.usuarioPorId("11");
      const zk::Usuario* beto = s.usuarioPorId("12");
      QVERIFY(ana && beto);
      // TFT terminals take 23 characters of the name and BW ones 8. "Ana Maria" has 9, so it
      // arrives whole on a TFT and as "Ana Mari" on a BW.
      QCOMPARE(QString::fromLatin1(ana->nombre), QStringLiteral("Ana Maria").left(tft ? 23 : 8));
      QCOMPARE(ana->password, QByteArray("1111"));
      QCOMPARE(beto->password, QByteArray("22"));
      QCOMPARE(zk::privilegioSdk(ana->privilegio), 1);
      // The card reaches the TFT terminals alone; on a BW one the field stays 0.
      QCOMPARE(ana->tarjeta, tft ? uint64_t(55) : uint64_t(0));
      // A finger without a template gives an empty string, which lets the lines below compare
      // presence and content in one step.
      auto tmp = [&](const zk::Usuario* u, int dedo) {
        const auto* p = s.plantilla(u->uid, uint8_t(dedo));
        return p ? zk::textoBiometrico(p->datos) : QString();
      };
      // For entry 1, a TFT with algorithm 9, this expects a9 on Ana's finger 0, nothing on her
      // finger 2 and b9 on Beto's finger 5. With algorithm 10 it is a10, b10 and nothing.
      QCOMPARE(tmp(ana, 0), diez ? a10 : a9);
      QCOMPARE(tmp(ana, 2), diez ? b10 : QString());
      QCOMPARE(tmp(beto, 5), diez ? QString() : b9);
      QCOMPARE(s.tieneRostro(beto->uid), tipos[i].rostros);
    }

    // Read back: each terminal gives its algorithm's cells (and faces) again.
    for (int i = 0; i < 4; ++i) {
      const int algoritmo = tipos[i].algoritmo;
      // The cells are blanked before each terminal is read. Without this, values left by the setup
      // or by the previous round would satisfy the comparisons even if nothing had been read.
      QVERIFY(
          e.ejecuta(QStringLiteral("UPDATE TSUsuarios SET Template90 = '', Template95 = '', Template100 = '', "
                                   "Template102 = '', TemplateRostro = NULL, TemplateFace = ''")));
      TfrmLeerUserInfo l;
      eligeEstacion(l, i + 1, t[i]->ip);
      l.btnLeerTerminalClick();
      QVERIFY(test::esperaFin(l));
      QCOMPARE(l.pnlStatus->text(), QStringLiteral("Lectura de registros concluida"));
      QCOMPARE(l.cds->rowCount(), 2);
      QCOMPARE(l.cds->Nombre(filaDe(l.cds, 11)),
               QStringLiteral("Ana Maria").left(tipos[i].g == Generacion::TFT ? 23 : 8));
      // Rows come ticked after a read, so the update buttons work on both users without further
      // clicks.
      QCOMPARE(l.sel->marcados().size(), 2);
      l.btnActualizaHuellasClick();
      QVERIFY(test::esperaFin(l));
      // The count is of users, not templates: on entry 0 Beto has no algorithm 10 finger and is
      // still one of the two.
      QCOMPARE(l.pnlStatus->text(), QStringLiteral("Huellas actualizadas. 2 registros Procesados"));
      auto plantillaDB = [&](int id, int dedo) {
        return celda::Plantilla(e.celdaDe(id, celda::Columna(algoritmo, dedo)));
      };
      QCOMPARE(plantillaDB(11, 0), algoritmo == 10 ? a10 : a9);
      QCOMPARE(plantillaDB(11, 2), algoritmo == 10 ? b10 : QString());
      QCOMPARE(plantillaDB(12, 5), algoritmo == 10 ? QString() : b9);
      // Field 2 of the cell's header is the serial of the terminal the template was read from. It
      // shows that the cell was rebuilt by this read and is not the one stored at the start.
      QCOMPARE(celda::Informacion(e.celdaDe(11, celda::Columna(algoritmo, 0))).at(2), QStringLiteral("SN%1").arg(i));
      if (tipos[i].rostros) {
        l.btnActualizaRostrosClick();
        QVERIFY(test::esperaFin(l));
        QCOMPARE(l.pnlStatus->text(), QStringLiteral("Rostros actualizados. 2 registros Procesados"));
        // Beto alone was given a face, so his column must return the full block of 'r' bytes while
        // Ana's holds no template.
        QCOMPARE(test::datosRostro(celda::Plantilla(e.celdaDe(12, QStringLiteral("TemplateRostro")))),
                 QByteArray(zk::kDatosRostro, 'r'));
        // No face on the terminal: the header alone, read as no face.
        QCOMPARE(celda::Informacion(e.celdaDe(11, QStringLiteral("TemplateFace"))).size(), 4);
        QVERIFY(celda::Plantilla(e.celdaDe(11, QStringLiteral("TemplateRostro"))).isEmpty());
      }
      QVERIFY(!(*t[i])->deshabilitado());
      // The link must be given up although the window is still alive in this scope. It is polled
      // because the terminal notices the closing a little later.
      QTRY_COMPARE((*t[i])->sesiones(), 0);
    }
    // No password reached the log.
    for (const QString& linea : e.home.bitacora()) QVERIFY2(!linea.contains(QStringLiteral("1111")), qPrintable(linea));
  }

  // Users of a terminal into the database: an employee without a terminal-user
  // row gets one with the employee's department; a user who is no employee is
  // not written. Then the templates of the terminal's algorithm replace the
  // stored ones, missing fingers included; a user without a row is not counted.
  void leeDeLaTerminal() {
    test::EntornoEnroll e;
    QVERIFY(e.ok());
    zk::EstadoTerminal u = test::unidad(Generacion::TFT, 10, false, QStringLiteral("SN-L"));
    // Three users numbered from 5. Each stands for one case: 5 is an employee without a
    // terminal-user row, 6 has a row, and 7 is in neither table.
    u.generaUsuarios(3, 5);
    for (zk::Usuario& x : u.usuarios) {
      if (x.id == "5") {
        x.nombre = "Eva";
        x.password = "55";
        // The second argument is the enabled flag, so Eva is a disabled Supervisor; the list must
        // show both facts.
        x.privilegio = zk::privilegioByte(2, false);
        x.tarjeta = 77;
      }
      if (x.id == "6") u.ponPlantilla(x.uid, 0, {zk::kHuellaNormal, zk::plantillaSintetica(10, 6)});
      if (x.id == "7") u.ponPlantilla(x.uid, 1, {zk::kHuellaNormal, zk::plantillaSintetica(10, 7)});
    }
    test::TerminalEmulada t(20, u);
    QVERIFY2(t.ok(), qPrintable(t.error()));
    QVERIFY(e.estacion(1, t.ip, QStringLiteral("SN-L")));
    QVERIFY(e.departamento(3, QStringLiteral("Planta")));
    QVERIFY(e.empleado(5, 3));
    QVERIFY(e.usuario(6, QStringLiteral("Antes"), 3));
    const QString a9 = celda::Construye(test::kEncabezadoDB, test::plantilla(9, 60));
    QVERIFY(e.ponCelda(6, QStringLiteral("Template90"), a9));
    // Finger 1 of user 6 is stored but absent on the terminal, so the update has to empty it. The
    // algorithm 9 cell above must survive, since this terminal works with algorithm 10.
    QVERIFY(
        e.ponCelda(6, QStringLiteral("Template101"), celda::Construye(test::kEncabezadoDB, test::plantilla(10, 61))));

    // The enrollment frame is open meanwhile, on the only user it lists.
    TfraEnroll marco;
    QVERIFY(test::esperaFin(marco));
    QCOMPARE(marco.gcUsuarios->modelo()->rowCount(), 1);
    QCOMPARE(marco.IDActual(), 6);
    TfrmLeerUserInfo l;
    eligeEstacion(l, 1, t.ip);
    l.btnLeerTerminalClick();
    QVERIFY(test::esperaFin(l));
    QCOMPARE(l.cds->rowCount(), 3);
    const int eva = filaDe(l.cds, 5);
    QCOMPARE(l.cds->Rol(eva), QStringLiteral("Supervisor"));
    QCOMPARE(l.cds->RFID(eva), QStringLiteral("77"));
    QVERIFY(!l.cds->Habilitado(eva));
    l.btnActualizarDatosClick();
    QVERIFY(test::esperaFin(l));
    QCOMPARE(l.pnlStatus->text(), QStringLiteral("Datos actualizados. 2 registros Procesados"));
    QCOMPARE(l.cds->StatusProceso(eva), QStringLiteral("Actualizado"));
    QCOMPARE(l.cds->StatusProceso(filaDe(l.cds, 6)), QStringLiteral("Actualizado"));
    QCOMPARE(l.cds->StatusProceso(filaDe(l.cds, 7)), QStringLiteral("Falta alta en Admin."));
    // The name, role and card come from the terminal. Department 3 comes from the employee record,
    // as a terminal user carries none.
    QCOMPARE(e.valor(QStringLiteral("SELECT Nombre || '|' || ClaveRol || '|' || RFID || '|' || ClaveDepartamento FROM "
                                    "TSUsuarios WHERE ID = 5")),
             QStringLiteral("Eva|2|77|3"));
    QCOMPARE(usuarios::LeePassword(e.c->db(), e.celdaDe(5, QStringLiteral("PasswordFB"))).valorO({}), QStringLiteral("55"));
    // Stored protected: not the clear text (a protected form may hold "55" by chance).
    QVERIFY(secretos::EsProtegidoCon(e.celdaDe(5, QStringLiteral("PasswordFB"))));
    QCOMPARE(e.entero(QStringLiteral("SELECT COUNT(*) FROM TSUsuarios WHERE ID = 7")), 0);
    // The window's grid of database users has to show the row just added for 5 next to that of 6.
    QCOMPARE(l.gcUsuarios->modelo()->rowCount(), 2);
    // The open frame shows the new person once read on its worker, still on the one it was on.
    QVERIFY(test::esperaFin(marco));
    QCOMPARE(marco.gcUsuarios->modelo()->rowCount(), 2);
    // Eva is inserted above the current person, whose row moves from 0 to 1. The selection
    // therefore has to follow the person's number and not the row.
    QCOMPARE(marco.Persona(0).nombre, QStringLiteral("Eva"));
    QCOMPARE(marco.IDActual(), 6);

    l.btnActualizaHuellasClick();
    QVERIFY(test::esperaFin(l));
    QCOMPARE(l.pnlStatus->text(), QStringLiteral("Huellas actualizadas. 2 registros Procesados"));
    // User 7 does have a template on the terminal, but there is no row to store it in. The row is
    // marked as an error and left out of the count of 2.
    QCOMPARE(l.cds->StatusProceso(filaDe(l.cds, 7)), QStringLiteral("Error al procesar"));
    QCOMPARE(celda::Plantilla(e.celdaDe(6, QStringLiteral("Template100"))), test::plantilla(10, 6));
    QVERIFY(e.celdaDe(6, QStringLiteral("Template101")).isEmpty());
    QCOMPARE(e.celdaDe(6, QStringLiteral("Template90")), a9);

    // The terminal was built without faces, so the request ends in a message instead of touching
    // the stored faces.
    l.btnActualizaRostrosClick();
    QVERIFY(test::esperaFin(l));
    QCOMPARE(e.mensajes.last(), QStringLiteral("La terminal no soporta Biometría de Rostro"));
    QTRY_COMPARE(t->sesiones(), 0);
    QVERIFY(!t->deshabilitado());
  }

  // The link breaks while a user's templates are read: that user's cells stay.
  void lecturaCortada() {
    test::EntornoEnroll e;
    QVERIFY(e.ok());
    zk::EstadoTerminal u = test::unidad(Generacion::BW, 10, false, QStringLiteral("SN-C"));
    u.generaUsuarios(1, 8);
    u.ponPlantilla(u.usuarios[0].uid, 0, {zk::kHuellaNormal, zk::plantillaSintetica(10, 8)});
    test::TerminalEmulada t(21, u);
    QVERIFY2(t.ok(), qPrintable(t.error()));
    QVERIFY(e.estacion(1, t.ip, QStringLiteral("SN-C")));
    QVERIFY(e.departamento(1, QStringLiteral("Ventas")));
    QVERIFY(e.usuario(8, QStringLiteral("Hugo"), 1));
    // The stored template has seed 80 and the terminal's has seed 8, so an overwrite would show as
    // well as an emptied cell.
    const QString guardada = celda::Construye(test::kEncabezadoDB, test::plantilla(10, 80));
    QVERIFY(e.ponCelda(8, QStringLiteral("Template100"), guardada));
    TfrmLeerUserInfo l;
    eligeEstacion(l, 1, t.ip);
    l.btnLeerTerminalClick();
    QVERIFY(test::esperaFin(l));
    QCOMPARE(l.cds->rowCount(), 1);
    // These defaults are static and outlive the test. The short limits keep the wait for the
    // broken link brief. The longer ones are put back before the comparisons, because a failed
    // QCOMPARE returns at once and would leave the short ones to the tests that follow.
    CZKEM::TiemposPorOmision(1500, 2000, 2000, 3000);
    // The cut is set after the user list has been read, so it falls on the template transfer.
    t->cortaTransferencia(100);
    l.btnActualizaHuellasClick();
    QVERIFY(test::esperaFin(l));
    CZKEM::TiemposPorOmision(4000, 5000, 20000, 30000);
    QCOMPARE(l.cds->StatusProceso(0), QStringLiteral("Error al procesar"));
    QCOMPARE(l.pnlStatus->text(), QStringLiteral("Huellas actualizadas. 0 registros Procesados"));
    QCOMPARE(e.celdaDe(8, QStringLiteral("Template100")), guardada);
  }

  // A terminal that refuses a user ends "with errors"; a refused key and an
  // unreachable terminal have their own texts.
  void resultadosPorTerminal() {
    test::EntornoEnroll e;
    QVERIFY(e.ok());
    test::TerminalEmulada rechaza(22, test::unidad(Generacion::TFT, 10, false, QStringLiteral("SN-R")));
    zk::EstadoTerminal conClave = test::unidad(Generacion::BW, 9, false, QStringLiteral("SN-K"));
    conClave.ponClave(77);
    test::TerminalEmulada clave(23, conClave);
    QVERIFY(rechaza.ok() && clave.ok());
    // The terminal accepts the link and refuses just the command that writes a user, so the
    // failure is per user and not per terminal.
    rechaza->rechazaComando(zk::cmd::USER_WRQ);
    QVERIFY(e.estacion(1, rechaza.ip, QStringLiteral("SN-R")));
    // The station holds key 12 while the terminal expects 77.
    QVERIFY(e.estacion(2, clave.ip, QStringLiteral("SN-K"), QStringLiteral("12")));
    // No terminal is started at this address, so the connection itself fails.
    QVERIFY(e.estacion(3, test::IpLoopback(24), QStringLiteral("SN-X")));
    QVERIFY(e.departamento(1, QStringLiteral("Ventas")));
    QVERIFY(e.usuario(11, QStringLiteral("Ana"), 1));
    TfrmEscribirUserInfo w;
    w.selTerminales->marcaTodos(true);
    w.btnActualizarTerminalesClick();
    QVERIFY(test::esperaFin(w));
    QCOMPARE(w.StatusDe(0), QStringLiteral("Actualizada (hubo errores, consulte la bitácora)"));
    QCOMPARE(w.StatusDe(1), QStringLiteral("Terminal protegida por password"));
    QCOMPARE(w.StatusDe(2), QStringLiteral("Error, consulte bitácora"));
    QVERIFY(!rechaza->deshabilitado());
    const QStringList log = e.home.bitacora();
    // One user was sent to the refusing terminal, so its error must appear in the log exactly
    // once, and so must the refused key, with its station number and address.
    QVERIFY(log.filter(QStringLiteral("|Propagar datos e información biométrica|Error al actualizar el status en la "
                                      "terminal: la terminal rechazó la operación (Código de Error: -3)"))
                .size() == 1);
    QVERIFY(log.filter(QStringLiteral("Terminal protegida por password de seguridad|2|") + clave.ip).size() == 1);
  }

  // Status, role and deletion of users on one terminal.
  void estatus() {
    test::EntornoEnroll e;
    QVERIFY(e.ok());
    zk::EstadoTerminal u = test::unidad(Generacion::BW, 9, false, QStringLiteral("SN-E"));
    u.generaUsuarios(3, 1);
    u.usuarios[1].privilegio = zk::privilegioByte(2, false);  // user 2: Supervisor, disabled
    test::TerminalEmulada t(25, u);
    QVERIFY2(t.ok(), qPrintable(t.error()));
    QVERIFY(e.estacion(1, t.ip, QStringLiteral("SN-E")));
    TfrmUsuariosTerminal w;
    eligeEstacion(w, 1, t.ip);
    w.btnLeerTerminalClick();
    QVERIFY(test::esperaFin(w));
    QCOMPARE(w.pnlStatus->text(), QStringLiteral("Proceso concluido"));
    QCOMPARE(w.cds->rowCount(), 3);
    QVERIFY(w.sel->marcados().isEmpty());
    // A column index of -1 means that the list of this terminal has no card column.
    QCOMPARE(w.cds->Columna(QStringLiteral("RFID")), -1);

    // With nothing ticked the job still runs to its end and reports zero instead of failing.
    w.btnBloquearClick();
    QVERIFY(test::esperaFin(w));
    QCOMPARE(w.pnlStatus->text(), QStringLiteral("0 registros Procesados"));

    // Reads the terminal's state afresh on each call and returns a copy of the user, so no pointer
    // into that state is kept. The user must exist: there is no check for null.
    auto usuario = [&](const char* id) { return *t->estado().usuarioPorId(id); };
    w.sel->marca(0, true);
    w.btnBloquearClick();
    QVERIFY(test::esperaFin(w));
    QCOMPARE(w.cds->StatusProceso(0), QStringLiteral("Actualizado"));
    QVERIFY(!w.cds->Habilitado(0));
    QVERIFY(!zk::habilitado(usuario("1").privilegio));

    w.sel->marcaTodos(false);
    w.sel->marca(1, true);
    // Entry 3 of the box is Administrador, privilege 3. User 2 was disabled from the start and
    // changing the role must not enable it.
    w.cbRol->setCurrentIndex(3);
    w.btnCambiarRolClick();
    QVERIFY(test::esperaFin(w));
    QCOMPARE(w.cds->Rol(1), QStringLiteral("Administrador"));
    QCOMPARE(zk::privilegioSdk(usuario("2").privilegio), 3);
    QVERIFY(!zk::habilitado(usuario("2").privilegio));
    w.btnDesbloquearClick();
    QVERIFY(test::esperaFin(w));
    QVERIFY(zk::habilitado(usuario("2").privilegio));
    QCOMPARE(zk::privilegioSdk(usuario("2").privilegio), 3);  // the role stays as the terminal had it
    QCOMPARE(w.pnlStatus->text(), QStringLiteral("1 registros Procesados"));
    // A role the list shows as "?" (a privilege it has no text for) goes back as 0.
    w.cds->PonPrivilegio(1, 14);
    QCOMPARE(w.cds->Rol(1), QStringLiteral("?"));
    w.btnBloquearClick();
    QVERIFY(test::esperaFin(w));
    QCOMPARE(zk::privilegioSdk(usuario("2").privilegio), 0);
    QVERIFY(!zk::habilitado(usuario("2").privilegio));

    // Deleting: the deleted row leaves the list; one the terminal refuses stays.
    w.sel->marcaTodos(false);
    // Row 2 is user 3, the last one, so rows 0 and 1 keep their numbers for the steps below.
    w.sel->marca(2, true);
    w.btnBorrarClick();
    QVERIFY(test::esperaFin(w));
    QCOMPARE(w.pnlStatus->text(), QStringLiteral("1 registros Suprimidos"));
    QCOMPARE(w.cds->rowCount(), 2);
    QVERIFY(!t->estado().usuarioPorId("3"));
    // The refusal starts after the first deletion has gone through, so the same button is seen
    // succeeding and then failing.
    t->rechazaComando(zk::cmd::DELETE_USER);
    w.sel->marcaTodos(false);
    w.sel->marca(0, true);
    w.btnBorrarClick();
    QVERIFY(test::esperaFin(w));
    QCOMPARE(w.pnlStatus->text(), QStringLiteral("0 registros Suprimidos"));
    QCOMPARE(w.cds->StatusProceso(0), QStringLiteral("Error al actualizar"));
    QCOMPARE(w.cds->rowCount(), 2);
    QTRY_COMPARE(t->sesiones(), 0);
    QVERIFY(!t->deshabilitado());
  }
};

// The generated moc code is included below because the Q_OBJECT class is declared in this source
// file and not in a header.
QTEST_MAIN(TstTransferencia)
#include "tst_transferencia.moc"
