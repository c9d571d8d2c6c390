// The time card's corrections: which punch may become entry, meal start, meal
// end or exit and what that does to the schedule; the schedule dialog's
// arithmetic; the save with the engine's recomputation, the authorised
// overtime (the engine's rule for automatic overtime), the comment, and the
// incidence change (an unchanged one applied again without its rules, a
// refusal reported as the success message's detail); a save against a day
// another workstation changed meanwhile (the fixture's own connection), and no
// transaction left open under a message.
#include "attendance/context/Avisos.h"
#include "attendance/db/LimiteEspera.h"
#include "attendance/engine/tests/FixtureEmpresa.h"
#include "attendance/processing/CorreccionTarjeta.h"
#include "attendance/processing/RegistroManual.h"
#include "attendance/processing/tests/SondaTransaccion.h"
#include "testsupport/ServidorFirebird.h"
#include "testsupport/TestSupport.h"

#include <QScopeGuard>
#include <QSqlQuery>
#include <QtTest>

#include <memory>

using namespace tornix::db25;
using tornix::db25::test::SondaTransaccion;
using tornix::motor::test::FixtureEmpresa;

namespace {

const QDate kLunes(2025, 3, 3);
QDateTime En(const QDate& d, int h, int m = 0) { return QDateTime(d, QTime(h, m)); }

// Scheduled 08:00-17:00 with the given registered entry, meal start, meal end
// and exit (invalid: not registered).
DiaTarjeta Dia(QDateTime re = {}, QDateTime rec = {}, QDateTime rsc = {}, QDateTime rs = {}) {
  DiaTarjeta d;
  d.TipoDia = kTipoDiaLabor;
  d.Entrada = En(kLunes, 8);
  d.Salida = En(kLunes, 17);
  d.EntradaComida = En(kLunes, 13);
  d.SalidaComida = En(kLunes, 14);
  d.SalidaTolerancia = 10;
  const auto pon = [](const QDateTime& x, QDateTime& r, QChar& s) {
    r = x;
    s = x.isValid() ? QLatin1Char('S') : QLatin1Char('N');
  };
  pon(re, d.RegistroEntrada, d.StatusEntrada);
  pon(rec, d.RegistroEntradaComida, d.StatusEntradaComida);
  pon(rsc, d.RegistroSalidaComida, d.StatusSalidaComida);
  pon(rs, d.RegistroSalida, d.StatusSalida);
  return d;
}

struct Empresa {
  FixtureEmpresa f;
  Contexto ctx;
  QStringList avisos;
  bool ok = false;
  explicit Empresa(QTime salida = QTime(17, 30), const tornix::test::ServidorFirebird* servidor = nullptr)
      : f(servidor) {
    avisos::EstableceReceptor([this](avisos::Tipo, const QString& t) {
      avisos << t;
      return true;
    });
    ok = f.ok() && f.agregaEmpleado(1, kLunes) &&
         f.ejecuta(
              "Insert Into CatalogoIncidencias (ClaveIncidencia, DescripcionIncidencia, DescripcionCorta) "
              "Values (5, 'Permiso', 'PER')")
             .isEmpty() &&
         f.ejecuta(
              "Insert Into CatalogoIncidencias (ClaveIncidencia, DescripcionIncidencia, DescripcionCorta) "
              "Values (6, 'Automatica', 'FXR')")
             .isEmpty() &&
         ctx.Conecta(f.parametros());
    ctx.gUserName = QStringLiteral("SYSDBA");
    ctx.gBitacora = 1;
    RegistroManual rm(ctx);
    ok = ok && rm.InitDia(1) && rm.ChecaAsistencia(1, En(kLunes, 7, 50)).ok() &&
         rm.ChecaAsistencia(1, QDateTime(kLunes, salida)).ok();
  }
  ~Empresa() { avisos::EstableceReceptor({}); }
  DiaTarjeta dia() { return TarjetaDB(ctx).TraeDias(1, kLunes)->value(0); }
  GuardadoTarjeta guardado(const DiaTarjeta& d, int incidencia) const {
    GuardadoTarjeta g;
    g.empleado = 1;
    g.tipoDia = d.TipoDia;
    g.incidencia = incidencia;
    g.login = QStringLiteral("SYSDBA");
    return g;
  }
  // The day's stored column.
  QVariant columna(const char* c, int num) const {
    return f.valor(QStringLiteral("Select %1 From Asistencia Where NumAsistencia=?").arg(QLatin1String(c)), {num});
  }
  int incidencias() const { return f.valor("Select Count(*) From Incidencias Where ClaveEmpleado=1").toInt(); }
  QStringList toma() {
    QStringList v = avisos;
    avisos.clear();
    return v;
  }
  // A save as the card makes it: the save, then its messages.
  ResultadoGuardado guarda(DiaTarjeta& d, const GuardadoTarjeta& g) {
    ResultadoGuardado r = CorreccionTarjeta(ctx).Guarda(d, g);
    avisos::Muestra(r.avisos);
    return r;
  }
};

// The day as the card shows it once loaded: its minutes recomputed with the
// stored authorised overtime on the spin edits, and the values it shows.
void Muestra(DiaTarjeta& d, const FlagsTarjeta& f) {
  const int autorizado = d.TiempoExtraAutorizado;
  ActTiempos(d, f, autorizado);
  d.mostrado = ValoresMostrados(d, d.TipoDia, d.StatusAsistencia, autorizado);
}

// What the card hands over for the shown day, with the spin edits at `autorizado`.
GuardadoTarjeta Guardado(const DiaTarjeta& d, int autorizado, const QString& comentario = {}) {
  GuardadoTarjeta g;
  g.empleado = 1;
  g.tipoDia = d.TipoDia;
  g.statusAsistencia = d.StatusAsistencia;
  g.autorizado = autorizado;
  g.comentario = comentario;
  g.incidencia = d.ClaveIncidencia;
  g.login = QStringLiteral("SYSDBA");
  return g;
}

const FlagsTarjeta kDespues{0, 1};  // the employees' overtime: after the shift

}  // namespace

Q_DECLARE_METATYPE(DiaTarjeta)
Q_DECLARE_METATYPE(FilaTarjeta)

class TstCorreccionTarjeta : public QObject {
  Q_OBJECT

  // The private server, started by the first test that needs it.
  std::unique_ptr<tornix::test::ServidorFirebird> fb_;
  const tornix::test::ServidorFirebird* servidor() {
    if (!fb_) fb_ = std::make_unique<tornix::test::ServidorFirebird>();
    return fb_.get();
  }

 private slots:
  void cleanupTestCase() { fb_.reset(); }

  void rechazos_data() {
    QTest::addColumn<DiaTarjeta>("dia");
    QTest::addColumn<FilaTarjeta>("fila");
    QTest::addColumn<QDateTime>("checada");
    QTest::addColumn<QString>("rechazo");
    const DiaTarjeta conSalida = Dia(En(kLunes, 8), {}, {}, En(kLunes, 17, 30));
    QTest::newRow("entrada tras la salida")
        << conSalida << FilaTarjeta::Entrada << En(kLunes, 17, 35) << "La hora de entrada no es válida";
    QTest::newRow("entrada de otro dia") << Dia() << FilaTarjeta::Entrada << En(kLunes.addDays(1), 7, 55)
                                         << "La entrada no es del día";
    QTest::newRow("entrada valida") << conSalida << FilaTarjeta::Entrada << En(kLunes, 7, 55) << "";
    QTest::newRow("comida sin entrada") << Dia() << FilaTarjeta::InicioComida << En(kLunes, 13)
                                        << "Su seleccione primero la entrada";
    QTest::newRow("fin de comida sin inicio")
        << Dia(En(kLunes, 8)) << FilaTarjeta::FinComida << En(kLunes, 14) << "Su seleccione primero la entrada a comer";
    const DiaTarjeta conComida = Dia(En(kLunes, 8), {}, En(kLunes, 14));
    QTest::newRow("inicio tras el fin de comida")
        << conComida << FilaTarjeta::InicioComida << En(kLunes, 14, 5) << "Su selección no es válida";
    QTest::newRow("inicio igual al fin de comida") << conComida << FilaTarjeta::InicioComida << En(kLunes, 14) << "";
    QTest::newRow("salida sin entrada") << Dia() << FilaTarjeta::Salida << En(kLunes, 17)
                                        << "Seleccione primero la hora de entrada";
    QTest::newRow("salida antes de la entrada")
        << Dia(En(kLunes, 8)) << FilaTarjeta::Salida << En(kLunes, 8) << "La hora de salida no es válida";
  }
  void rechazos() {
    QFETCH(DiaTarjeta, dia);
    QFETCH(FilaTarjeta, fila);
    QFETCH(QDateTime, checada);
    QTEST(RechazoAsignacion(dia, fila, checada), "rechazo");
  }

  void efectosEnElHorario() {
    // An exit before the schedule's less its tolerance moves the scheduled exit.
    DiaTarjeta d = Dia(En(kLunes, 8));
    AsignaChecada(d, FilaTarjeta::Salida, En(kLunes, 16, 30));
    QCOMPARE(d.Salida, En(kLunes, 16, 30));
    QCOMPARE(d.StatusSalida, QChar('S'));
    d = Dia(En(kLunes, 8));
    AsignaChecada(d, FilaTarjeta::Salida, En(kLunes, 16, 55));
    QCOMPARE(d.Salida, En(kLunes, 17));
    // An open schedule takes its entry from the punch: no lateness.
    d = Dia();
    d.HorarioAbierto = 1;
    AsignaChecada(d, FilaTarjeta::Entrada, En(kLunes, 8, 40));
    AsignaChecada(d, FilaTarjeta::Salida, En(kLunes, 17, 40));
    ActTiempos(d, FlagsTarjeta{0, 0}, 0);
    QCOMPARE(d.Entrada, En(kLunes, 8, 40));
    QCOMPARE(d.RetardoEntrada, 0);
    // "Falta" on a labour day clears the punches; the status follows.
    QuitaChecadas(d);
    ActTiempos(d, FlagsTarjeta{0, 0}, 0);
    QCOMPARE(d.StatusAsistencia, 1);
    QCOMPARE(TextoTiempo(d.tiempoLaborado), QStringLiteral("00:00"));
    QCOMPARE((QVector<int>{TipoChecadaDeFila(FilaTarjeta::Entrada), TipoChecadaDeFila(FilaTarjeta::InicioComida),
                           TipoChecadaDeFila(FilaTarjeta::FinComida), TipoChecadaDeFila(FilaTarjeta::Salida)}),
             (QVector<int>{1, 2, 4, 3}));
  }

  void horarioDelDialogo() {
    const QDateTime anterior = En(kLunes, 14);
    HorarioTarjeta h = CalculaHorario(En(kLunes, 8), 540, En(kLunes, 14), 45, anterior);
    QCOMPARE(h.Salida, En(kLunes, 17));
    QCOMPARE(h.SalidaComida, En(kLunes, 14, 45));
    h = CalculaHorario(En(kLunes, 22), 480, En(kLunes, 13), 0, anterior);
    QCOMPARE(h.Salida, En(kLunes.addDays(1), 6));
    QCOMPARE(h.SalidaComida, anterior);  // a meal of no length keeps its end
  }

  void guardaYRecalcula() {
    Empresa e;
    QVERIFY2(e.ok, qPrintable(e.f.error()));
    DiaTarjeta d = e.dia();
    QVERIFY(d.NumAsistencia > 0);
    FlagsTarjeta flags{1, 1};
    ActTiempos(d, flags, 90);
    GuardadoTarjeta g = e.guardado(d, 0);
    g.autorizado = 90;
    const ResultadoGuardado r = e.guarda(d, g);
    QVERIFY(r.escrito);
    QCOMPARE(e.toma(), QStringList{"El registro ha sido Modificado"});
    const QString donde = QStringLiteral(" From Asistencia Where NumAsistencia=%1").arg(d.NumAsistencia);
    QCOMPARE(e.f.valor("Select TiempoExtraAutorizado" + donde).toInt(), 90);
    QCOMPARE(e.f.valor("Select RetardoEntrada" + donde).toInt(), -10);
    QCOMPARE(e.f.valor("Select Count(*) From Comentarios Where ClaveEmpleado=1").toInt(), 1);
    // The day's comment is dated with its scheduled entry, time and all.
    QCOMPARE(e.f.valor("Select Fecha From Comentarios Where ClaveEmpleado=1").toDateTime(), En(kLunes, 8));
    QCOMPARE(
        e.f.valor("Select Count(*) From Bitacora Where Referencia=?", {"Tarjeta de Asistencia. Modificó: 1"}).toInt(),
        1);

    // Punch types are committed at once.
    const int num = e.f.valor("Select Min(NumChecada) From Checadas Where ClaveEmpleado=1").toInt();
    QVERIFY(CorreccionTarjeta(e.ctx).UpdateChecada(num, 0));
    QCOMPARE(e.f.valor("Select TipoChecada From Checadas Where NumChecada=?", {num}).toInt(), 0);
    QVERIFY(CorreccionTarjeta(e.ctx).UpdateChecada(-100, 1));
  }

  void incidenciaDelDia() {
    Empresa e;
    QVERIFY2(e.ok, qPrintable(e.f.error()));
    DiaTarjeta d = e.dia();
    // Applied with the save.
    QVERIFY(e.guarda(d, e.guardado(d, 5)).escrito);
    QCOMPARE(e.toma(), QStringList{"El registro ha sido Modificado"});
    QCOMPARE(e.incidencias(), 1);
    QCOMPARE(d.ClaveIncidencia, 5);
    // Saved again unchanged: applied again, the engine finds it on the day and
    // nothing changes; its rules are not asked again (a monthly limit of one
    // would count the day's own and empty the panel).
    QCOMPARE(e.f.ejecuta("Update CatalogoIncidencias Set MaxMensual=1 Where ClaveIncidencia=5"), QString());
    d = e.dia();
    QCOMPARE(d.ClaveIncidencia, 5);
    ResultadoGuardado igual = e.guarda(d, e.guardado(d, 5));
    QVERIFY(igual.escrito && !igual.reglaRechazada);
    QCOMPARE(e.toma(), QStringList{"El registro ha sido Modificado"});
    QCOMPARE(e.incidencias(), 1);
    // Gone meanwhile (another workstation): the card that still shows it
    // writes nothing and reloads; read again, the panel applies it anew.
    QCOMPARE(e.f.ejecuta("Delete From Incidencias"), QString());
    QCOMPARE(e.f.ejecuta("Update Asistencia Set ClaveIncidencia=0"), QString());
    igual = e.guarda(d, e.guardado(d, 5));
    QVERIFY(igual.cambiado && !igual.escrito);
    QCOMPARE(e.toma(), QStringList{kDiaCambiado});
    QCOMPARE(e.incidencias(), 0);
    d = e.dia();
    QCOMPARE(d.ClaveIncidencia, 0);
    igual = e.guarda(d, e.guardado(d, 5));
    QVERIFY(igual.escrito);
    QCOMPARE(e.toma(), QStringList{"El registro ha sido Modificado"});
    QCOMPARE(e.incidencias(), 1);
    QCOMPARE(e.dia().ClaveIncidencia, 5);
    // Cleared: removed with the day's folio and observations.
    QVERIFY(e.guarda(d, e.guardado(d, 0)).escrito);
    QCOMPARE(e.toma(), QStringList{"El registro ha sido Modificado"});
    QCOMPARE(e.incidencias(), 0);
    QCOMPARE(e.dia().ClaveIncidencia, 0);
    // A type the engine refuses: the success message, the engine's reason as its detail.
    d = e.dia();
    const ResultadoGuardado r = e.guarda(d, e.guardado(d, 6));
    QVERIFY(r.escrito);
    QCOMPARE(e.toma(),
             QStringList{"El registro ha sido Modificado\r\rNo se puede aplicar la incidencia de uso interno: FXR = > "
                         "Empleado: 1 Fecha: 03/03/25 Incidencia: 6"});
    QCOMPARE(e.incidencias(), 0);
  }

  // Punches 07:50 and 17:00; the clerk chooses a 17:02 exit and the card shows
  // 0:02 of overtime. The engine authorises an automatic employee's overtime
  // itself; a figure the clerk typed, or one authorised by hand for an
  // employee without automatic overtime, stays.
  void autorizadoTrasCorregir_data() {
    QTest::addColumn<int>("automatico");
    QTest::addColumn<int>("aMano");       // authorised before the card was opened; -1 the engine's
    QTest::addColumn<int>("enPantalla");  // the spin edits at the save; -1 as loaded
    QTest::addColumn<int>("esperado");
    QTest::newRow("automatico") << 1 << -1 << -1 << 2;
    QTest::newRow("automatico con cifra del capturista") << 1 << -1 << 30 << 30;
    QTest::newRow("autorizado a mano") << 0 << 45 << -1 << 45;
  }
  void autorizadoTrasCorregir() {
    QFETCH(int, automatico);
    QFETCH(int, aMano);
    QFETCH(int, enPantalla);
    Empresa e(QTime(17, 0));
    QVERIFY2(e.ok, qPrintable(e.f.error()));
    QCOMPARE(e.f.ejecuta("Update Empleados Set TiempoExtraAutomatico=?", {automatico}), QString());
    if (aMano >= 0) QCOMPARE(e.f.ejecuta("Update Asistencia Set TiempoExtraAutorizado=?", {aMano}), QString());
    DiaTarjeta d = e.dia();
    Muestra(d, kDespues);
    const int cargado = d.TiempoExtraAutorizado;
    AsignaChecada(d, FilaTarjeta::Salida, En(kLunes, 17, 2));
    const int pantalla = enPantalla >= 0 ? enPantalla : cargado;
    ActTiempos(d, kDespues, pantalla);
    QCOMPARE(d.TiempoExtra, 2);
    const ResultadoGuardado r = e.guarda(d, Guardado(d, pantalla));
    QCOMPARE(e.toma(), QStringList{"El registro ha sido Modificado"});
    QTEST(e.columna("TiempoExtraAutorizado", d.NumAsistencia).toInt(), "esperado");
    QTEST(r.autorizado, "esperado");
    QCOMPARE(e.columna("RegistroSalida", d.NumAsistencia).toDateTime(), En(kLunes, 17, 2));
  }

  // Another workstation writes the day while the card shows it: TornixServer
  // stores a punch, another clerk authorises overtime, a reprocess gives the
  // day a new key, another clerk applies an incidence to the day, or another
  // workstation holds the row in a transaction left open (the save gives up at
  // the bound on lock waits, and says the rows are held, not changed, and what
  // to do). The card's save writes nothing, says so and reports no success;
  // read again, the same correction is saved and the other writer's value
  // stays. Embedded and through the private server.
  void diaCambiadoEnOtraEstacion_data() {
    QTest::addColumn<int>("otro");
    QTest::addColumn<bool>("enServidor");
    for (const bool enServidor : {false, true}) {
      const char* modo = enServidor ? "servidor" : "embebida";
      QTest::addRow("checada del servidor, %s", modo) << 0 << enServidor;
      QTest::addRow("tiempo extra de otro capturista, %s", modo) << 1 << enServidor;
      QTest::addRow("dia reprocesado, %s", modo) << 2 << enServidor;
      QTest::addRow("dia retenido por otra estacion, %s", modo) << 3 << enServidor;
      QTest::addRow("incidencia aplicada en otra estacion, %s", modo) << 4 << enServidor;
    }
  }
  void diaCambiadoEnOtraEstacion() {
    QFETCH(int, otro);
    QFETCH(bool, enServidor);
    if (enServidor) QVERIFY2(servidor()->ok(), qPrintable(servidor()->error()));
    Empresa e(QTime(17, 30), enServidor ? servidor() : nullptr);
    QVERIFY2(e.ok, qPrintable(e.f.error()));
    QCOMPARE(e.f.ejecuta("Update Empleados Set TiempoExtraAutomatico=0"), QString());
    DiaTarjeta d = e.dia();
    Muestra(d, kDespues);
    int num = d.NumAsistencia;
    std::unique_ptr<tornix::Conexion> otra;
    const auto restablece = qScopeGuard([] { tornix::db::FijaLimiteEsperaMs(0); });
    switch (otro) {
      case 0:  // the exit the fixture's 17:30 punch did not give (outside the exit's tolerance)
        QCOMPARE(d.StatusSalida, QChar('N'));
        QCOMPARE(e.f.checa(1, En(kLunes, 17, 5)), QString());  // as TornixServer stores a reading
        QCOMPARE(e.columna("StatusSalida", num).toString().trimmed(), QStringLiteral("S"));
        break;
      case 1:
        QCOMPARE(e.f.ejecuta("Update Asistencia Set TiempoExtraAutorizado=45 Where NumAsistencia=?", {num}), QString());
        break;
      case 2:
        QCOMPARE(
            e.f.ejecuta("Update Asistencia Set NumAsistencia=Gen_Id(NumAsistencia, 1) Where NumAsistencia=?", {num}),
            QString());
        num = e.dia().NumAsistencia;
        QVERIFY(num != d.NumAsistencia);
        break;
      case 4:
        QCOMPARE(e.f.ejecuta("Update Asistencia Set ClaveIncidencia=7 Where NumAsistencia=?", {num}), QString());
        break;
      default: {
        otra = tornix::test::conecta(e.f.parametros());
        QVERIFY(otra && otra->db().transaction());
        QSqlQuery q(otra->db());
        QVERIFY(q.exec(QStringLiteral("Update Asistencia Set TiempoExtraAutorizado=TiempoExtraAutorizado "
                                      "Where NumAsistencia=%1")
                           .arg(num)));
        tornix::db::FijaLimiteEsperaMs(1000);
      }
    }
    const QVariantList antes = e.dia().almacenado;
    const auto corrige = [](DiaTarjeta& x) {
      AsignaChecada(x, FilaTarjeta::Entrada, En(kLunes, 7, 45));
      ActTiempos(x, kDespues, x.TiempoExtraAutorizado);
    };
    corrige(d);
    ResultadoGuardado r = e.guarda(d, Guardado(d, d.TiempoExtraAutorizado, "revisado"));
    if (otra) otra->db().rollback();
    QVERIFY(!r.escrito);
    if (otra) {
      // Held, not changed: said so with what to do; the card keeps its copy
      // for a save once the row is free.
      QVERIFY(!r.cambiado);
      QCOMPARE(e.toma(), QStringList{tornix::db::TextoGuardadoImpedido(tornix::Conflicto::Cancelada)});
    } else {
      QVERIFY(r.cambiado);
      QCOMPARE(e.toma(), QStringList{kDiaCambiado});
    }
    QCOMPARE(e.dia().almacenado, antes);
    QCOMPARE(e.f.valor("Select Count(*) From Comentarios").toInt(), 0);
    if (otro == 4) {
      QCOMPARE(e.columna("ClaveIncidencia", num).toInt(), 7);
      return;
    }

    d = e.dia();
    Muestra(d, kDespues);
    corrige(d);
    r = e.guarda(d, Guardado(d, d.TiempoExtraAutorizado, "revisado"));
    QVERIFY(r.escrito);
    QCOMPARE(e.toma(), QStringList{"El registro ha sido Modificado"});
    QCOMPARE(e.columna("RegistroEntrada", num).toDateTime(), En(kLunes, 7, 45));
    if (otro == 0) QCOMPARE(e.columna("RegistroSalida", num).toDateTime(), En(kLunes, 17, 5));
    if (otro == 1) QCOMPARE(e.columna("TiempoExtraAutorizado", num).toInt(), 45);
    // The card's copy is the stored row again: a second save goes through.
    r = e.guarda(d, Guardado(d, d.TiempoExtraAutorizado, "revisado dos veces"));
    QVERIFY(r.escrito);
    QCOMPARE(e.toma(), QStringList{"El registro ha sido Modificado"});
  }

  // A save writes only what the clerk changed: on a rest day the card shows the
  // punches as the schedule, and a save of the comment alone leaves the stored
  // schedule as it was.
  void soloLoCambiado() {
    Empresa e;
    QVERIFY2(e.ok, qPrintable(e.f.error()));
    QCOMPARE(e.f.ejecuta("Update Asistencia Set TipoDia=2"), QString());
    DiaTarjeta d = e.dia();
    Muestra(d, FlagsTarjeta{0, 1, 1});
    QCOMPARE(d.Entrada, En(kLunes, 7, 50));
    QVERIFY(e.guarda(d, Guardado(d, d.TiempoExtraAutorizado, "nota")).escrito);
    QCOMPARE(e.toma(), QStringList{"El registro ha sido Modificado"});
    QCOMPARE(e.columna("Entrada", d.NumAsistencia).toDateTime(), En(kLunes, 8));
    QCOMPARE(e.f.valor("Select Comentario From Comentarios").toString(), QStringLiteral("nota"));
  }

  // Every message of a save is shown with the card's connection free of any
  // transaction: a day changed meanwhile, and a write the database refuses
  // after the row was locked (a comment a trigger refuses); nothing stays.
  void mensajesSinTransaccionAbierta() {
    Empresa e;
    QVERIFY2(e.ok, qPrintable(e.f.error()));
    QVERIFY(SondaTransaccion::Distingue(e.ctx.db()));
    QCOMPARE(e.f.ejecuta("Create Exception E_PRUEBA 'comentario rechazado'"), QString());
    QCOMPARE(e.f.ejecuta("Create Trigger T_PRUEBA For Comentarios Before Insert As Begin If (New.Comentario = "
                         "'rechazado') Then Exception E_PRUEBA; End"),
             QString());
    SondaTransaccion sonda(e.ctx.db());
    DiaTarjeta d = e.dia();
    Muestra(d, kDespues);
    QVERIFY(!e.guarda(d, Guardado(d, 90, "rechazado")).escrito);
    const QStringList m = sonda.toma();
    QCOMPARE(m.size(), 1);
    QVERIFY(m.first().startsWith(QStringLiteral("Error al actualizar los datos \r\r")));
    QCOMPARE(e.columna("TiempoExtraAutorizado", d.NumAsistencia).toInt(), 0);

    QCOMPARE(e.f.ejecuta("Update Asistencia Set TiempoExtraAutorizado=5"), QString());
    QVERIFY(e.guarda(d, Guardado(d, 90)).cambiado);
    QCOMPARE(sonda.toma(), QStringList{kDiaCambiado});
    QCOMPARE(sonda.conTransaccion, QStringList());
  }

  // An incidence the engine cannot apply (its insert refused) is told with the
  // employee, the day and the engine's text; the day row is written all the
  // same and the success message follows.
  void incidenciaQueFalla() {
    Empresa e;
    QVERIFY2(e.ok, qPrintable(e.f.error()));
    QCOMPARE(e.f.ejecuta("Create Exception E_PRUEBA 'incidencia rechazada'"), QString());
    QCOMPARE(e.f.ejecuta("Create Trigger T_PRUEBA For Incidencias Before Insert As Begin Exception E_PRUEBA; End"),
             QString());
    DiaTarjeta d = e.dia();
    const ResultadoGuardado r = e.guarda(d, e.guardado(d, 5));
    QVERIFY(r.escrito);
    const QStringList m = e.toma();
    QCOMPARE(m.size(), 2);
    QCOMPARE(m.last(), QStringLiteral("El registro ha sido Modificado"));
    QVERIFY2(m.first().startsWith(QStringLiteral("Error al actualizar los datos (Empleado: 1 Fecha: 03/03/2025)\n")) &&
                 m.first().contains(QStringLiteral("incidencia rechazada")),
             qPrintable(m.first()));
    QCOMPARE(e.incidencias(), 0);
    QCOMPARE(d.ClaveIncidencia, 0);
  }

  void sinDia() {
    Empresa e;
    QVERIFY2(e.ok, qPrintable(e.f.error()));
    DiaTarjeta d;
    QVERIFY(!e.guarda(d, e.guardado(d, 0)).escrito);
    QCOMPARE(e.toma(), QStringList{"Seleccione el Registro que desea Modificar"});
  }
};

QTEST_GUILESS_MAIN(TstCorreccionTarjeta)
#include "tst_correccion_tarjeta.moc"
