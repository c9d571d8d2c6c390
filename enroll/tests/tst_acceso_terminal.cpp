// Zones, groups, short messages and users' access between the database and
// emulated terminals of both generations: written, read back, refused.
#include "EntornoEnroll.h"
#include "enroll/DifundirMensajes.h"
#include "enroll/EscribirGrupos.h"
#include "enroll/EscribirZonasHorarias.h"
#include "enroll/LeerGrupos.h"
#include "enroll/LeerZonasHorarias.h"
#include "enroll/PropagarAccesoGrupo.h"
#include "enroll/PropagarAccesoPersonal.h"
#include "shared/widgets/GridKit.h"
#include "zkem/protocol/Acceso.h"
#include "zkem/protocol/Protocolo.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

using namespace tornix;
using namespace tornix::enroll;
using zk::Generacion;

namespace {

using Terminales = std::vector<std::unique_ptr<test::TerminalEmulada>>;

// Terminals of the given generations on addresses 10, 11, ..., registered as stations 1, 2, ...
Terminales terminales(test::EntornoEnroll& e, std::initializer_list<Generacion> gs) {
  // Each terminal sits on the heap behind a unique_ptr, so growing the vector does not move an
  // emulator that is already running.
  Terminales t;
  int i = 0;
  for (Generacion g : gs) {
    zk::EstadoTerminal u = test::unidad(g, 9, false, QStringLiteral("SN%1").arg(i));
    // The users get IDs 11, 12 and 13, so a database user 14 has no counterpart on these
    // terminals.
    u.generaUsuarios(3, 11);
    // Starting without zones means that the zones a test later finds were written by the window
    // under test.
    u.zonasHorarias.clear();
    t.push_back(std::make_unique<test::TerminalEmulada>(10 + i, u));
    e.estacion(i + 1, t.back()->ip, QStringLiteral("SN%1").arg(i));
    ++i;
  }
  return t;
}

// Ticks every terminal and runs.
void ejecuta(TfrmTerminalesLote& d) {
  for (int i = 0; i < d.Registros(); ++i) d.PonSel(i, true);
  d.Ejecuta();
  // QVERIFY returns from this helper alone: after a failure the test is marked as failed, but the
  // calling slot goes on with its next line.
  QVERIFY(test::esperaFin(d));
}

// The texts come in row order, so the expected lists in the tests depend on the order of the
// stations in the grid.
QStringList status(const TfrmTerminalesLote& d) {
  QStringList s;
  for (int i = 0; i < d.Registros(); ++i) s << d.StatusDe(i);
  return s;
}

// A template, because the zone reader and the group reader are separate window types that both
// offer RecibeEstacion. Only the number and the address are filled in; the other fields of
// DatosEstacion keep their defaults.
template <class Ventana>
void eligeEstacion(Ventana& v, int estacion, const QString& ip) {
  DatosEstacion d;
  d.estacion = estacion;
  d.ip = ip;
  v.RecibeEstacion(QString(), d);
}

// Message links are stored by the terminal's own uid, which is not the user ID of the database.
// The user must exist on the terminal, because the result of the lookup is dereferenced unchecked.
uint16_t uidDe(const zk::EstadoTerminal& e, const QString& id) { return e.usuarioPorId(id)->uid; }

}  // namespace

// Each slot builds its own environment, terminals and windows, so the tests share no state. The
// environment is declared first in each slot and is therefore destroyed last, after the windows
// and terminals that depend on it.
class TstAccesoTerminal : public QObject {
  Q_OBJECT
 private slots:
  // Zones and groups to one terminal of each generation, then read back: the
  // zones as stored, the groups within each model's range; a zone beyond 50 is
  // refused and logged; applying a read zone replaces the stored one.
  void zonasYGrupos() {
    test::EntornoEnroll e;
    QVERIFY(e.ok());
    Terminales t = terminales(e, {Generacion::TFT, Generacion::BW});
    // Zone 51 is the first number past the limit of 50. Its text has eight digits for each of
    // seven days, here 0000 to 2359 every time.
    QVERIFY(
        e.ejecuta(QStringLiteral("INSERT INTO TSZonasHorarias VALUES (51, 'Fuera', "
                                 "'00002359000023590000235900002359000023590000235900002359')")));
    // The keys sit at the edges of the two ranges: 5 is the last group for black-and-white, 6 the
    // first beyond it, and 99 the last for TFT.
    for (const char* g :
         {"(1, 'Uno', 1, 0, 0)", "(5, 'Cinco', 2, 3, 0)", "(6, 'Seis', 4, 5, 6)", "(99, 'Ultimo', 1, 2, 3)"})
      QVERIFY(e.ejecuta(QStringLiteral("INSERT INTO TSGrupos VALUES ") + QLatin1String(g)));
    {
      TfrmEscribirZonasHorarias z;
      z.InitDatos();
      // InitDatos returns before the entries are loaded, so the count and the run have to wait
      // until Leyendo() turns false.
      QTRY_VERIFY_WITH_TIMEOUT(!z.Leyendo(), 20000);  // the entry list
      // Six zones come with the test environment, and zone 51 makes seven.
      QCOMPARE(z.Entradas(), 7);
      ejecuta(z);
      // The refusal of zone 51 does not change the status of either terminal; it shows only in the
      // log checked below.
      QCOMPARE(status(z), QStringList({"Actualizada", "Actualizada"}));
      QCOMPARE(z.pnlStatus->text(), QStringLiteral("Proceso concluido"));
      TfrmEscribirGrupos g;
      g.InitDatos();
      QTRY_VERIFY_WITH_TIMEOUT(!g.Leyendo(), 20000);  // the entry list
      ejecuta(g);
      QCOMPARE(status(g), QStringList({"Actualizada", "Actualizada"}));
    }
    QVERIFY(!e.home.bitacora().filter(QStringLiteral("Zona Horaria 51 fuera del rango")).isEmpty());
    const zk::EstadoTerminal tft = t[0]->emu.estado(), bw = t[1]->emu.estado();
    for (const zk::EstadoTerminal* s : {&tft, &bw}) {
      // Six rather than seven: zone 51 reached neither terminal.
      QCOMPARE(int(s->zonasHorarias.size()), 6);
      QCOMPARE(zk::textoZona(s->zonasHorarias.at(4)),
               e.valor(QStringLiteral("SELECT ZH FROM TSZonasHorarias WHERE ClaveZH = 4")));
      QCOMPARE(s->grupo(5).zonas, (zk::TresZonas{2, 3, 0}));
    }
    QCOMPARE(tft.grupo(99).zonas, (zk::TresZonas{1, 2, 3}));
    QCOMPARE(tft.grupo(6).zonas, (zk::TresZonas{4, 5, 6}));
    QCOMPARE(bw.grupo(6).zonas, (zk::TresZonas{0, 0, 0}));  // beyond the black-and-white range

    TfrmLeerZonasHorarias lz;
    eligeEstacion(lz, 2, t[1]->ip);
    lz.btnLeerTerminalClick();
    QVERIFY(test::esperaFin(lz));
    QCOMPARE(lz.pnlStatus->text(), QStringLiteral("Lectura de Zonas Horarias concluida"));
    QCOMPARE(lz.Leidos(), 6);
    // Rows count from 0 and zones from 1, so row 1 is zone 2. The name is generated from the
    // number, and column 9 holds the raw zone text compared below.
    QCOMPARE(lz.Leido(1).value(1).toString(), QStringLiteral("Zona Horaria 2"));
    QCOMPARE(lz.Leido(1).value(2).toString(), QStringLiteral("23:57-23:56"));  // Domingo
    for (int i = 0; i < lz.Leidos(); ++i)
      QCOMPARE(lz.Leido(i).value(9).toString(),
               e.valor(QStringLiteral("SELECT ZH FROM TSZonasHorarias WHERE ClaveZH = %1").arg(i + 1)));
    // Only row 2, which is zone 3, stays ticked; hence the single processed record and the status
    // asked of row 2.
    for (int i = 0; i < lz.Leidos(); ++i) lz.Marca(i, i == 2);
    lz.btnActualizarTerminalesClick();
    QVERIFY(test::esperaFin(lz));
    QCOMPARE(lz.pnlStatus->text(), QStringLiteral("Datos actualizados. 1 registros Procesados"));
    QCOMPARE(lz.StatusProceso(2), QStringLiteral("Actualizado"));
    QCOMPARE(e.valor(QStringLiteral("SELECT DescripcionZH FROM TSZonasHorarias WHERE ClaveZH = 3")),
             QStringLiteral("Zona Horaria 3"));
    // Still the six zones plus zone 51: applying zone 3 replaced its row instead of adding one.
    QCOMPARE(lz.FilasDB(), 7);

    // A station and the number of groups its model is expected to return.
    struct Caso {
      int estacion, grupos;
    };
    for (const Caso c : {Caso{1, 99}, Caso{2, 5}}) {
      TfrmLeerGrupos lg;
      eligeEstacion(lg, c.estacion, t[size_t(c.estacion - 1)]->ip);
      lg.btnLeerTerminalClick();
      QVERIFY(test::esperaFin(lg));
      // The whole range of the model is read, including groups never written: 99 rows from the TFT
      // although the database held four.
      QCOMPARE(lg.Leidos(), c.grupos);
      // Row 4 is group 5; mid(2) drops the two leading columns and leaves its three zones.
      QCOMPARE(lg.Leido(4).mid(2), (QVariantList{2, 3, 0}));
      lg.btnActualizarTerminalesClick();
      QVERIFY(test::esperaFin(lg));
      // The query joins two columns: the generated name "Grupo Horario 5" followed by the first
      // zone, 2, reads "Grupo Horario 52".
      QCOMPARE(e.valor(QStringLiteral("SELECT DescripcionGrupo || ClaveZH1 FROM TSGrupos WHERE ClaveGrupo = 5")),
               QStringLiteral("Grupo Horario 52"));
    }
    // The TFT supplies keys 1 to 99, replacing the four rows inserted above; the five groups of
    // the second terminal fall on existing keys and add nothing.
    QCOMPARE(e.entero(QStringLiteral("SELECT COUNT(*) FROM TSGrupos")), 99);
  }

  // A terminal that refuses the key, one that cannot be reached and one
  // without access control are each reported, and the run goes on.
  void terminalesQueFallan() {
    test::EntornoEnroll e;
    QVERIFY(e.ok());
    zk::EstadoTerminal protegida = zk::EstadoTerminal::nuevo(Generacion::TFT);
    // The terminal expects 1234 while station 1 is registered with 99 below, so the connection is
    // refused for its key.
    protegida.ponClave(1234);
    test::TerminalEmulada conClave(10, protegida);
    zk::EstadoTerminal sinAcceso = zk::EstadoTerminal::nuevo(Generacion::BW);
    sinAcceso.opciones["~LockFunOn"] = "0";
    test::TerminalEmulada sinControl(11, sinAcceso);
    zk::EstadoTerminal vacia = zk::EstadoTerminal::nuevo(Generacion::BW);
    vacia.zonasHorarias.clear();
    test::TerminalEmulada buena(12, vacia);
    QVERIFY(e.estacion(1, conClave.ip, QStringLiteral("S1"), QStringLiteral("99")));
    // No emulator is started on address 40, which makes station 2 the unreachable one.
    QVERIFY(e.estacion(2, test::IpLoopback(40), QStringLiteral("S2")));
    QVERIFY(e.estacion(3, sinControl.ip, QStringLiteral("S3")));
    QVERIFY(e.estacion(4, buena.ip, QStringLiteral("S4")));
    QVERIFY(e.estacion(5, QStringLiteral("USB"), QStringLiteral("S5")));
    test::TerminalEmulada rechaza(13, vacia);
    // This terminal accepts the session and refuses just the command that writes a zone, so the
    // failure comes in the middle of the work and not on connecting.
    rechaza->rechazaComando(zk::cmd::TZ_WRQ);
    QVERIFY(e.estacion(6, rechaza.ip, QStringLiteral("S6")));
    TfrmEscribirZonasHorarias z;
    // Set before InitDatos, the key narrows the entry list to zone 4 alone.
    z.ClaveZH = 4;
    z.InitDatos();
    QTRY_VERIFY_WITH_TIMEOUT(!z.Leyendo(), 20000);  // the entry list
    QCOMPARE(z.Entradas(), 1);
    QCOMPARE(z.Registros(), 5);  // no USB station
    ejecuta(z);
    // A zone the terminal refuses is only logged.
    QCOMPARE(status(z), QStringList({"Terminal protegida por password", "Error, consulte bitácora",
                                     "Esta terminal no soporta Zonas Horarias", "Actualizada", "Actualizada"}));
    // Compared with the state it started from, since this terminal keeps its factory zones instead
    // of being cleared.
    QVERIFY(sinControl.emu.estado().zonasHorarias == sinAcceso.zonasHorarias);
    QCOMPARE(int(buena.emu.estado().zonasHorarias.size()), 1);
    QVERIFY(rechaza.emu.estado().zonasHorarias.empty());
    QVERIFY(!e.home.bitacora().filter(QStringLiteral("|Propagar Zonas Horarias|Error al aplicar la ZH|6|")).isEmpty());
    for (test::TerminalEmulada* u : {&sinControl, &buena, &rechaza}) {
      // The emulator may notice the end of a session a little after the window finishes, so the
      // count is polled. However its run ended, a terminal must be left enabled for its users.
      QTRY_COMPARE(u->emu.sesiones(), 0);
      QVERIFY(!u->emu.deshabilitado());
    }

    TfrmLeerZonasHorarias lz;
    eligeEstacion(lz, 1, conClave.ip);
    lz.btnLeerTerminalClick();
    QVERIFY(test::esperaFin(lz));
    QCOMPARE(lz.pnlStatus->text(), QStringLiteral("Terminal protegida por password de seguridad"));
    // The same window is used again: choosing another station replaces the previous one and its
    // result.
    eligeEstacion(lz, 3, sinControl.ip);
    lz.btnLeerTerminalClick();
    QVERIFY(test::esperaFin(lz));
    QCOMPARE(lz.pnlStatus->text(), QStringLiteral("La Terminal no soporta Zonas Horarias (apertura de puertas)"));
    QCOMPARE(lz.Leidos(), 0);
  }

  // "Cancelar" while the second of three terminals is written: the first is
  // done, the second unfinished, the third untouched; no second run starts inside a run.
  void cancelaEntreTerminales() {
    test::EntornoEnroll e;
    QVERIFY(e.ok());
    Terminales t = terminales(e, {Generacion::TFT, Generacion::BW, Generacion::TFT});
    t[1]->emu.ponRetardo(50);  // the second terminal is slow enough to be cancelled during
    TfrmEscribirZonasHorarias z;
    z.InitDatos();
    QTRY_VERIFY_WITH_TIMEOUT(!z.Leyendo(), 20000);  // the entry list
    int corridas = 0;
    // The slot runs inside the run itself, when the second row changes to "Actualizando...". The
    // click sets bCancelar, which keeps later changes of the model from entering again, so
    // corridas ends at 1.
    connect(z.gcTerminales->modelo(), &QAbstractItemModel::dataChanged, &z, [&] {
      if (z.StatusDe(1) == QLatin1String("Actualizando...") && !z.bCancelar) {
        z.btnCancelar->click();
        ++corridas;
        z.Ejecuta();  // refused while the run lasts
      }
    });
    ejecuta(z);
    QCOMPARE(corridas, 1);
    QCOMPARE(status(z), QStringList({"Actualizada", "Proceso inconluso", ""}));
    QCOMPARE(z.pnlStatus->text(), QStringLiteral("¡ Proceso cancelado por el usuario !"));
    // The cancellation arrives as the second terminal is being started, before a zone has been
    // stored on it.
    QVERIFY(t[1]->emu.estado().zonasHorarias.empty());
    QVERIFY(t[2]->emu.estado().zonasHorarias.empty());
  }

  // A public message reaches every user; a personal one only the ticked users,
  // replacing the message of that number; a user the terminal lacks is logged.
  void difundeMensajes() {
    test::EntornoEnroll e;
    QVERIFY(e.ok());
    Terminales t = terminales(e, {Generacion::TFT, Generacion::BW});
    for (int id : {11, 12, 13, 14}) QVERIFY(e.usuario(id, QStringLiteral("U%1").arg(id), 0));
    const QDateTime inicio(QDate(2026, 12, 16), QTime(9, 30));
    // The fields are filled before InitDatos, and the end date agrees with Minutos: 9:30 plus 90
    // minutes is 11:00.
    auto dialogo = [&](TfrmDifundirMensajes& d, bool publico) {
      d.ClaveSMS = 7;
      d.Mensaje = QStringLiteral("Junta general");
      d.FechaINI = inicio;
      d.FechaFIN = inicio.addSecs(90 * 60);
      d.Minutos = 90;
      d.cbPublico->setChecked(publico);
      d.InitDatos();
      QTRY_VERIFY_WITH_TIMEOUT(!d.Leyendo(), 20000);  // the entry list
    };
    {
      TfrmDifundirMensajes d;
      dialogo(d, true);
      ejecuta(d);
      QCOMPARE(status(d), QStringList({"Actualizada", "Actualizada"}));
      QCOMPARE(d.pnlStatus->text(), QStringLiteral("Fin del proceso"));
    }
    for (const auto& u : t) {
      const zk::EstadoTerminal s = u->emu.estado();
      QCOMPARE(s.mensajes.at(7).etiqueta, zk::kSmsPublico);
      QCOMPARE(s.mensajes.at(7).minutos, uint16_t(90));
      QCOMPARE(zk::desempacaHora(s.mensajes.at(7).inicio), zk::HoraZk::de(inicio));
      // A public message is stored without links to users; the personal one below depends on them.
      QVERIFY(s.enlacesSms.empty());
    }
    {
      TfrmDifundirMensajes d;
      dialogo(d, false);
      d.MarcaEntrada(3, false);  // user 14, not on the terminals
      d.MarcaEntrada(2, false);  // user 13
      ejecuta(d);
      QCOMPARE(status(d), QStringList({"Actualizada", "Actualizada"}));
      // Ticking user 14 again is the one difference from the clean run before, so the errors come
      // from that user. User 13 stays unticked.
      d.MarcaEntrada(3, true);
      ejecuta(d);
      QCOMPARE(status(d), QStringList({"Actualizada (con errores)", "Actualizada (con errores)"}));
    }
    for (const auto& u : t) {
      const zk::EstadoTerminal s = u->emu.estado();
      QCOMPARE(s.mensajes.at(7).etiqueta, zk::kSmsPersonal);
      // One message remains: the personal number 7 took the place of the public number 7.
      QCOMPARE(int(s.mensajes.size()), 1);
      // Users 11 and 12 were sent the message in both runs, yet have one link each. User 13 was
      // never ticked.
      const std::set<std::pair<uint16_t, uint16_t>> enlaces{{uidDe(s, QStringLiteral("11")), 7},
                                                            {uidDe(s, QStringLiteral("12")), 7}};
      QCOMPARE(s.enlacesSms, enlaces);
    }
    QVERIFY(!e.home.bitacora().filter(QStringLiteral("|Difundir Mensajes|Error al escribir mensaje")).isEmpty());
  }

  // Each user's own zones, and each user's group, with their result codes; a
  // user's zone or group the model does not take, and a group missing from the
  // database, are logged and the others still written.
  void propagaAcceso() {
    test::EntornoEnroll e;
    QVERIFY(e.ok());
    Terminales t = terminales(e, {Generacion::TFT, Generacion::BW});
    for (int id : {11, 12, 13}) QVERIFY(e.usuario(id, QStringLiteral("U%1").arg(id), 0));
    // User 11 is the valid case, with zones 1 and 2 of its own and group 2. User 12 points to
    // group 7, which has no row. User 13 has zone 60, beyond the limit of 50, and group 6, which
    // the TFT takes and the black-and-white model does not.
    QVERIFY(
        e.ejecuta(QStringLiteral("UPDATE TSUsuarios SET ClaveZH1 = 1, ClaveZH2 = 2, ClaveGrupo = 2 WHERE ID = 11")));
    QVERIFY(e.ejecuta(QStringLiteral("UPDATE TSUsuarios SET ClaveGrupo = 7 WHERE ID = 12")));
    QVERIFY(e.ejecuta(QStringLiteral("UPDATE TSUsuarios SET ClaveZH1 = 60, ClaveGrupo = 6 WHERE ID = 13")));
    QVERIFY(e.ejecuta(QStringLiteral("INSERT INTO TSGrupos VALUES (2, 'Dos', 4, 5, 0)")));
    QVERIFY(e.ejecuta(QStringLiteral("INSERT INTO TSGrupos VALUES (6, 'Seis', 1, 0, 0)")));
    {
      TfrmPropagarAccesoPersonal p;
      p.InitDatos();
      QTRY_VERIFY_WITH_TIMEOUT(!p.Leyendo(), 20000);  // the entry list
      QCOMPARE(p.Entradas(), 3);
      ejecuta(p);
      QCOMPARE(status(p), QStringList({"Actualizada (hubo errores, consulte la bitácora)",
                                       "Actualizada (hubo errores, consulte la bitácora)"}));
      // Row 2 is user 13; without its zone 60 the same run ends clean on both terminals.
      p.MarcaEntrada(2, false);
      ejecuta(p);
      QCOMPARE(status(p), QStringList({"Actualizada", "Actualizada"}));
    }
    for (const auto& u : t) {
      const zk::EstadoTerminal s = u->emu.estado();
      const zk::Usuario* u11 = s.usuarioPorId(QStringLiteral("11"));
      const zk::Usuario* u12 = s.usuarioPorId(QStringLiteral("12"));
      QCOMPARE((zk::TresZonas{u11->tz1, u11->tz2, u11->tz3}), (zk::TresZonas{1, 2, 0}));
      // User 12 has no zones of its own in the database, and that is written as three zeros.
      QCOMPARE((zk::TresZonas{u12->tz1, u12->tz2, u12->tz3}), (zk::TresZonas{0, 0, 0}));
    }
    QVERIFY(!e.home.bitacora().filter(QStringLiteral("del usuario 13 fuera del rango")).isEmpty());

    {
      TfrmPropagarAccesoGrupo g;
      g.InitDatos();
      QTRY_VERIFY_WITH_TIMEOUT(!g.Leyendo(), 20000);  // the entry list
      ejecuta(g);
      // Both terminals report errors because of the missing group 7; the black-and-white one also
      // refuses group 6.
      QCOMPARE(status(g), QStringList({"Actualizada (hubo errores, consulte la bitácora)",
                                       "Actualizada (hubo errores, consulte la bitácora)"}));
    }
    QVERIFY(!e.home.bitacora().filter(QStringLiteral("El Grupo 7 del usuario 12 no existe en la DB")).isEmpty());
    const zk::EstadoTerminal tft = t[0]->emu.estado(), bw = t[1]->emu.estado();
    QCOMPARE(int(tft.usuarioPorId(QStringLiteral("11"))->grupo), 2);
    QCOMPARE(int(tft.usuarioPorId(QStringLiteral("13"))->grupo), 6);
    QCOMPARE(int(bw.usuarioPorId(QStringLiteral("11"))->grupo), 2);
    QCOMPARE(int(bw.usuarioPorId(QStringLiteral("13"))->grupo), 1);  // group 6 is beyond its range

    // Opened for one user: that user alone, with the zones that apply to it.
    TfrmPropagarAccesoPersonal uno;
    // The ID has to be set before InitDatos, which loads the entry list from it.
    uno.ID = 11;
    uno.InitDatos();
    QTRY_VERIFY_WITH_TIMEOUT(!uno.Leyendo(), 20000);  // the entry list
    QCOMPARE(uno.Entradas(), 1);
    // These are the user's own zones, 1 and 2; the group window below finds two as well, but
    // through the group.
    QCOMPARE(uno.ZonasDe(11).size(), 2);
    TfrmPropagarAccesoGrupo porGrupo;
    porGrupo.ID = 11;
    porGrupo.InitDatos();
    QTRY_VERIFY_WITH_TIMEOUT(!porGrupo.Leyendo(), 20000);  // the entry list
    QCOMPARE(porGrupo.ZonasDe(11).size(), 2);  // zones 4 and 5 of group 2
  }
};

// The windows need the application object that this macro creates. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TstAccesoTerminal)
#include "tst_acceso_terminal.moc"
