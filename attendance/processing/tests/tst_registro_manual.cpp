// Manual punches: the engine's answer texts, the punch-file format, punches and
// comments through the engine, the whole day, the schedule shift and the file
// import with its skips.
#include "attendance/context/Avisos.h"
#include "attendance/engine/tests/FixtureEmpresa.h"
#include "attendance/processing/CorridaManual.h"
#include "attendance/processing/RegistroManual.h"

#include "attendance/db/LimiteEspera.h"
#include "testsupport/Memoria.h"
#include "testsupport/ServidorFirebird.h"
#include "testsupport/TestSupport.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <future>

using namespace tornix::db25;
using tornix::motor::test::FixtureEmpresa;

namespace {

const QDate kLunes(2025, 3, 3);

// The engine's company with employees 1 (department 1) and 2 (department 2)
// and a context on the same database.
struct Empresa {
  FixtureEmpresa f;
  Contexto ctx;
  RegistroManual rm{ctx};
  bool ok = false;
  explicit Empresa(const tornix::test::ServidorFirebird* servidor = nullptr) : f(servidor) {
    ok = f.ok() && f.agregaEmpleado(1, kLunes) && f.agregaEmpleado(2, kLunes) &&
         f.ejecuta("Update Empleados Set ClaveDepartamento=2 Where ClaveEmpleado=2").isEmpty() &&
         ctx.Conecta(f.parametros()) && rm.InitDia(1) && rm.InitDia(2);
    ctx.gUserName = QStringLiteral("CAPTURA");
  }
  int checadas(int empleado) const {
    return f.valor("Select Count(*) From Checadas Where ClaveEmpleado=?", {empleado}).toInt();
  }
};

}  // namespace

class TstRegistroManual : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    avisos::EstableceReceptor([](avisos::Tipo, const QString&) { return true; });
  }

  void textos_data() {
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("texto");
    QTest::newRow("0") << 0 << "¡Su horario no esta definido!";
    QTest::newRow("3 minutos") << 3 << "Salida con Horario Abierto, estancia: 45 minutos";
    QTest::newRow("21 minutos") << 21 << "Entrada en día no hábil, su estancia debe ser de al menos 45 minutos";
    QTest::newRow("24 retardos") << 24 << "¡¡ 3 RETARDOS ES FALTA !!";
    QTest::newRow("38 retardos") << 38 << "Entrada a tiempo. Tienes 3 retardos en el mes.";
    QTest::newRow("42") << 42 << "Salida Tiempo Extra";
    QTest::newRow("101") << 101 << "Fin Receso";
    QTest::newRow("150") << 150 << "?";
    QTest::newRow("desconocido") << 43 << "";
  }
  void textos() {
    QFETCH(int, codigo);
    QTEST(TextoRespuesta(codigo, 45, 3), "texto");
  }

  void lineaIdaYVuelta() {
    const LineaChecada l{4711, -1000, QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)), 1};
    const QByteArray b = EscribeLineaChecada(l);
    QCOMPARE(b, QByteArray("           4711-1000311220242359591\r\n"));
    const LineaChecada r = LeeLineaChecada(QString::fromLatin1(b));
    QCOMPARE(r.ClaveEmpleado, l.ClaveEmpleado);
    QCOMPARE(r.Estacion, l.Estacion);
    QCOMPARE(r.Fecha, l.Fecha);
    QCOMPARE(r.Origen, 1);
  }

  void checadasDelDia() {
    HorarioDia h;
    h.Entrada = QDateTime(kLunes, QTime(8, 0));
    h.Salida = QDateTime(kLunes, QTime(17, 0));
    h.EntradaComida = QDateTime(kLunes, QTime(13, 0));
    h.SalidaComida = QDateTime(kLunes, QTime(14, 0));
    h.MinutosParaComida = 60;
    QCOMPARE(RegistroManual::ChecadasDelDia(h),
             (QVector<QDateTime>{h.Entrada, h.EntradaComida, h.SalidaComida, h.Salida.addSecs(1)}));
    h.MinutosParaComida = 0;
    QCOMPARE(RegistroManual::ChecadasDelDia(h), (QVector<QDateTime>{h.Entrada, h.Salida.addSecs(1)}));
    QCOMPARE(HoraChecadaTecleada(kLunes, QTime(8, 0, 37)), QDateTime(kLunes, QTime(8, 0, 1)));
  }

  void checadaYComentario() {
    Empresa e;
    QVERIFY2(e.ok, qPrintable(e.f.error()));
    const QDateTime hora = HoraChecadaTecleada(kLunes, QTime(8, 0));
    auto r = e.rm.ChecaAsistencia(1, hora, 0, ComentarioDia{1, kLunes, QStringLiteral("Olvidó su tarjeta")});
    QVERIFY2(r.ok(), qPrintable(r.error()));
    QCOMPARE(r->Mensaje, 7);
    QCOMPARE(r->Estado, QStringLiteral("Entrada"));
    QCOMPARE(e.f.valor("Select Origen || '/' || Estacion From Checadas Where ClaveEmpleado=1 and Fecha=?", {hora})
                 .toString(),
             QStringLiteral("1/-1000"));
    QCOMPARE(e.rm.TraeComentario(1, kLunes), QStringLiteral("Olvidó su tarjeta"));
    QCOMPARE(e.f.valor("Select LoginAplico From Comentarios").toString(), QStringLiteral("CAPTURA"));
    // A later punch with an empty memo clears that day's comment, and adds no row.
    r = e.rm.ChecaAsistencia(1, QDateTime(kLunes, QTime(17, 5, 1)), 7, ComentarioDia{1, kLunes, QString()});
    QVERIFY(r.ok());
    QCOMPARE(e.rm.TraeComentario(1, kLunes), QString());
    QCOMPARE(e.f.cuenta("Comentarios"), 1);
    QCOMPARE(e.f.valor("Select Estacion From Checadas Where ClaveEmpleado=1 and Fecha=?",
                       {QDateTime(kLunes, QTime(17, 5, 1))})
                 .toInt(),
             -7);
    // An empty memo with no comment stored writes nothing.
    QVERIFY(e.rm.ChecaAsistencia(2, hora, 0, ComentarioDia{2, kLunes, QString()}).ok());
    QCOMPARE(e.f.cuenta("Comentarios"), 1);
  }

  // A block of whole days on a second context of the same login: the days of
  // the employees who have one, with the comment written as that login, one
  // message for the employee without a day; a cancel stops after the employee
  // in progress.
  void checadasEnBloque() {
    Empresa e;
    QVERIFY2(e.ok, qPrintable(e.f.error()));
    auto otro = LoginAparte::De(e.ctx).Abre();
    QVERIFY2(otro, qPrintable(otro.error()));
    RegistroManual rm(**otro);
    PedidoChecadas p;
    p.empleados = {1, 3, 2};
    p.diaCompleto = true;
    p.fecha = kLunes;
    p.comentario = QStringLiteral("día completo");
    QVector<int> avances;
    const ResultadoChecadas r = RegistraChecadas(rm, p, [&](int hechos, int total) {
      avances << hechos * 10 + total;
      return true;
    });
    QCOMPARE(avances, (QVector<int>{13, 23, 33}));
    QCOMPARE(r.hechos, 3);
    QVERIFY(!r.cancelada);
    QCOMPARE(r.avisos, QStringList{"No se ha generado el calendario del empleado 3 del día 03/03/2025"});
    QCOMPARE(r.fallidas, 0);
    QVERIFY(!r.estado.isEmpty() && !r.estado.startsWith(QLatin1String("Error")));
    QCOMPARE(e.checadas(1), 4);
    QCOMPARE(e.checadas(2), 4);
    QCOMPARE(e.f.valor("Select LoginAplico From Comentarios Where ClaveEmpleado=2").toString(),
             QStringLiteral("CAPTURA"));

    p.diaCompleto = false;
    p.comentario.reset();
    p.hora = QDateTime(kLunes.addDays(1), QTime(8, 0, 1));
    const ResultadoChecadas c = RegistraChecadas(rm, p, [](int, int) { return false; });
    QCOMPARE(c.hechos, 1);
    QVERIFY(c.cancelada);
    QCOMPARE(e.checadas(1), 5);
    QCOMPARE(e.checadas(2), 4);
  }

  void recorreHorario() {
    // Two day rows on one date: only the one shown moves, entry and exit only.
    Empresa e;
    QVERIFY(e.ok);
    const auto h = e.rm.TraeHorarioDelDia(1, kLunes);
    QVERIFY(h);
    QCOMPARE(e.f.ejecuta("Insert Into Asistencia (NumAsistencia, ClaveEmpleado, Entrada, Salida, EntradaComida, "
                         "SalidaComida) Values (999999, 1, ?, ?, ?, ?)",
                         {h->Entrada, h->Salida, h->EntradaComida, h->SalidaComida}),
             QString());
    HorarioDia sinComida = *h;
    sinComida.MinutosParaComida = 0;
    QVERIFY(e.rm.RecorreHorario(sinComida, -60, ComentarioDia{1, kLunes, QStringLiteral("Turno adelantado")}).ok());
    QCOMPARE(e.f.valor("Select Entrada From Asistencia Where NumAsistencia=?", {h->NumAsistencia}).toDateTime(),
             h->Entrada.addSecs(-3600));
    QCOMPARE(e.f.valor("Select Salida From Asistencia Where NumAsistencia=?", {h->NumAsistencia}).toDateTime(),
             h->Salida.addSecs(-3600));
    QCOMPARE(e.f.valor("Select EntradaComida From Asistencia Where NumAsistencia=?", {h->NumAsistencia}).toDateTime(),
             h->EntradaComida);
    QCOMPARE(e.f.valor("Select Entrada From Asistencia Where NumAsistencia=999999").toDateTime(), h->Entrada);
    QCOMPARE(e.rm.TraeComentario(1, kLunes), QStringLiteral("Turno adelantado"));
  }

  // Another workstation holds the day row: the schedule shift waits for it no
  // longer than the bound and gives up with the Spanish reason, nothing of it
  // written (its comment neither); once the row is free it goes in.
  void recorreHorarioAnteBloqueo() {
    tornix::test::TestHome home;
    tornix::test::ServidorFirebird fb;
    QVERIFY2(fb.ok(), qPrintable(fb.error()));
    Empresa e(&fb);
    QVERIFY2(e.ok, qPrintable(e.f.error()));
    const auto h = e.rm.TraeHorarioDelDia(1, kLunes);
    QVERIFY(h);
    const ComentarioDia comentario{1, kLunes, QStringLiteral("Turno corrido")};
    auto otra = tornix::test::conecta(e.f.parametros());
    QVERIFY(otra && otra->db().transaction());
    QSqlQuery q(otra->db());
    QVERIFY(q.exec(QStringLiteral("Update Asistencia Set MinutosTrabajados = MinutosTrabajados Where "
                                  "NumAsistencia = %1")
                       .arg(h->NumAsistencia)));
    tornix::db::FijaLimiteEsperaMs(1000);
    const QString impedido = tornix::db::TextoGuardadoImpedido(tornix::Conflicto::Cancelada);
    // On a thread and a connection of its own, so that the wait stays bounded here.
    auto recorre = std::async(std::launch::async, [&]() -> tornix::Resultado<> {
      Contexto ctx;
      if (!ctx.Conecta(e.f.parametros())) return tornix::Error{QStringLiteral("sin conexión")};
      return RegistroManual(ctx).RecorreHorario(*h, 60, comentario);
    });
    const bool acotada = recorre.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    otra->db().rollback();
    tornix::db::FijaLimiteEsperaMs(0);
    QVERIFY(acotada);
    const tornix::Resultado<> r = recorre.get();
    QVERIFY(!r);
    QCOMPARE(r.error(), impedido);
    const auto entrada = [&] {
      return e.f.valor("Select Entrada From Asistencia Where NumAsistencia=?", {h->NumAsistencia}).toDateTime();
    };
    QCOMPARE(entrada(), h->Entrada);
    QVERIFY(!e.rm.ExisteComentario(1, kLunes));
    QVERIFY(e.rm.RecorreHorario(*h, 60, comentario).ok());
    QCOMPARE(entrada(), h->Entrada.addSecs(3600));
    QCOMPARE(e.rm.TraeComentario(1, kLunes), comentario.texto);
  }

  // Every line is read and counted: punches stored already are not registered
  // again, employees out of the user's scope are skipped, a manual station
  // stays manual, and each unreadable line is refused with its number and
  // reason, in the summary and in the log (its text cut).
  void importaArchivo() {
    tornix::test::TestHome home;
    Empresa e;
    QVERIFY(e.ok);
    const QDateTime ya(kLunes, QTime(8, 2, 0));
    QVERIFY(e.rm.ChecaAsistencia(1, ya).ok());
    QVERIFY(e.rm.GuardaComentario({1, kLunes, QStringLiteral("Nota")}).ok());
    e.ctx.gClaveDepartamento = 1;  // employee 2 is out of the user's scope

    QTemporaryDir dir;
    QFile f(dir.filePath("Checadas.dat"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(EscribeLineaChecada({1, 3, ya, 0}));                                       // 1 stored already
    f.write(EscribeLineaChecada({1, -1000, QDateTime(kLunes, QTime(13, 1, 5)), 1}));   // 2 new, manual
    f.write(EscribeLineaChecada({2, 3, QDateTime(kLunes, QTime(8, 3, 0)), 0}));        // 3 out of scope
    f.write("                   3310220250801020\r\n");                                // 4 no key
    f.write(EscribeLineaChecada({1, -5, QDateTime(kLunes, QTime(13, 30, 0)), 1}));     // 5 manual at station 5
    f.write(EscribeLineaChecada({1, 3, QDateTime(QDate(1, 3, 3), QTime(8, 0)), 0}));    // 6 year 1
    f.write(EscribeLineaChecada({1, 3, QDateTime(QDate(9999, 3, 3), QTime(8, 0)), 0})); // 7 year 9999
    f.write("              1    3310220250801020\r\n");                                // 8 31 February
    f.write("\x1b[2J" + QByteArray(10000, 'x') + "\r\n");                                // 9 too long
    f.write(QByteArray(EscribeLineaChecada({1, 3, QDateTime(kLunes, QTime(14, 0, 9)), 0})).chopped(2));  // 10
    f.close();

    QVector<std::pair<qint64, qint64>> pasos;
    const ResultadoImportacion r = e.rm.ImportaArchivo(f.fileName(), [&](qint64 p, qint64 l) {
      pasos.push_back({p, l});
      return true;
    });
    QCOMPARE(r.leidas, 10);
    QCOMPARE(r.procesadas, 4);
    QCOMPARE(r.fueraDeAlcance, 1);
    QCOMPARE(r.rechazadas, 5);
    QVERIFY2(r.errores.isEmpty(), qPrintable(r.errores.join('\n')));
    QCOMPARE(pasos.size(), 10);
    QCOMPARE(pasos.last(), std::make_pair(qint64(4), qint64(10)));
    QCOMPARE(r.resumen(), QStringLiteral("Se procesaron 4 checadas de 10 registros (1 de empleados fuera de su "
                                         "acceso); 5 registros rechazados"));
    const QString hasta = UltimaChecada(QDate::currentDate()).date().toString(QStringLiteral("dd/MM/yyyy"));
    const QStringList motivos = {
        QStringLiteral("Renglón 4: la clave del empleado no es un número"),
        QStringLiteral("Renglón 6: la fecha y hora 03/03/0001 08:00:00 están fuera del rango 01/01/2000 a ") + hasta,
        QStringLiteral("Renglón 7: la fecha y hora 03/03/9999 08:00:00 están fuera del rango 01/01/2000 a ") + hasta,
        QStringLiteral("Renglón 8: la fecha y hora no existen"),
        QStringLiteral("Renglón 9: el renglón pasa de 512 caracteres"),
    };
    QCOMPARE(r.mensaje(), r.resumen() + QStringLiteral("\n\n") + motivos.join(QLatin1Char('\n')));
    QCOMPARE(e.checadas(1), 4);
    QCOMPARE(e.checadas(2), 0);
    const auto estacion = [&](const QTime& t) {
      return e.f.valor("Select Origen || '/' || Estacion From Checadas Where ClaveEmpleado=1 and Fecha=?",
                       {QDateTime(kLunes, t)})
          .toString();
    };
    QCOMPARE(estacion(QTime(13, 1, 5)), QStringLiteral("1/-1000"));
    QCOMPARE(estacion(QTime(13, 30, 0)), QStringLiteral("1/-5"));
    QCOMPARE(estacion(QTime(14, 0, 9)), QStringLiteral("1/-3"));
    // The import leaves the comments alone.
    QCOMPARE(e.rm.TraeComentario(1, kLunes), QStringLiteral("Nota"));

    // The log holds each refused line with its reason and its text, cut and
    // without control characters.
    const QStringList bitacora = home.bitacora();
    QStringList rechazos;
    for (const QString& l : bitacora)
      if (l.contains(QStringLiteral("Checadas.dat, renglón"))) rechazos << l;
    QCOMPARE(rechazos.size(), 5);
    QVERIFY(rechazos[0].endsWith(QStringLiteral("renglón 4 rechazado: la clave del empleado no es un "
                                                "número|                   3310220250801020")));
    QVERIFY(rechazos[4].endsWith(QStringLiteral("|?[2J") + QString(76, QLatin1Char('x')) + QStringLiteral("...")));

    // Cancelled after the first line.
    const ResultadoImportacion c = e.rm.ImportaArchivo(f.fileName(), [](qint64, qint64) { return false; });
    QVERIFY(c.cancelada);
    QCOMPARE(c.leidas, 1);
    QVERIFY2(c.resumen().endsWith(QStringLiteral("; importación cancelada")), qPrintable(c.resumen()));
  }

  // Two workstations on the private server: the other one holds employee 1's
  // days in a transaction it keeps open. The import's call for employee 1 gives
  // up once it waited the bound, with the Spanish reason; the lines after it are
  // counted as not registered without being tried. Once the transaction ended,
  // the same file registers them.
  void importaAnteBloqueoRetenido() {
    tornix::test::TestHome home;
    tornix::test::ServidorFirebird fb;
    QVERIFY2(fb.ok(), qPrintable(fb.error()));
    Empresa e(&fb);
    QVERIFY2(e.ok, qPrintable(e.f.error()));
    QTemporaryDir dir;
    QFile f(dir.filePath("Checadas.dat"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(EscribeLineaChecada({2, 3, QDateTime(kLunes, QTime(8, 0, 1)), 0}));
    f.write(EscribeLineaChecada({1, 3, QDateTime(kLunes, QTime(8, 1, 1)), 0}));  // waits
    f.write(EscribeLineaChecada({2, 3, QDateTime(kLunes, QTime(17, 0, 1)), 0}));
    f.write(EscribeLineaChecada({1, 3, QDateTime(kLunes, QTime(17, 1, 1)), 0}));
    f.close();

    auto otra = tornix::test::conecta(e.f.parametros());
    QVERIFY(otra && otra->db().transaction());
    QSqlQuery q(otra->db());
    QVERIFY(q.exec("Update Asistencia Set MinutosTrabajados = MinutosTrabajados Where ClaveEmpleado = 1"));
    tornix::db::FijaLimiteEsperaMs(1000);
    // On a thread and a connection of its own, so that the wait stays bounded here.
    const auto importa = [&] {
      return std::async(std::launch::async, [&] {
        Contexto ctx;
        if (!ctx.Conecta(e.f.parametros())) return ResultadoImportacion{};
        return RegistroManual(ctx).ImportaArchivo(f.fileName());
      });
    };
    auto primera = importa();
    const bool acotada = primera.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    otra->db().rollback();
    tornix::db::FijaLimiteEsperaMs(0);
    QVERIFY(acotada);
    const ResultadoImportacion r = primera.get();
    QCOMPARE(r.procesadas, 4);
    QCOMPARE(r.fallidas, 3);
    QCOMPARE(r.errores.size(), 1);
    QVERIFY2(r.errores[0].startsWith(QStringLiteral("Error: Otra estación de trabajo tiene ocupados los registros "
                                                    "(se esperó 1 s). Detalle: ")),
             qPrintable(r.errores[0]));
    QCOMPARE(e.checadas(1), 0);
    QCOMPARE(e.checadas(2), 1);

    auto segunda = importa();
    QVERIFY(segunda.wait_for(std::chrono::seconds(60)) == std::future_status::ready);
    const ResultadoImportacion r2 = segunda.get();
    QVERIFY2(r2.errores.isEmpty(), qPrintable(r2.errores.join('\n')));
    QCOMPARE(r2.fallidas, 0);
    QCOMPARE(e.checadas(1), 2);
    QCOMPARE(e.checadas(2), 2);
  }

  // Punches around a line of 200 MB without an end: the long line is refused
  // with its text cut, the punches are registered, and memory stays within a
  // small bound whatever the file's size.
  void lineaEnorme() {
    tornix::test::TestHome home;
    Empresa e;
    QVERIFY(e.ok);
    QTemporaryDir dir;
    QFile f(dir.filePath("Checadas.dat"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(EscribeLineaChecada({1, 3, QDateTime(kLunes, QTime(8, 0, 1)), 0}));
    f.write(EscribeLineaChecada({2, 3, QDateTime(kLunes, QTime(8, 0, 2)), 0}));
    f.write(QByteArray(1000, 'x'));
    QVERIFY(f.resize(200 * 1024 * 1024));  // the rest of the line is a hole, read as zeros
    f.close();
    // The engine's caches are in place before the measure.
    QVERIFY(e.rm.ChecaAsistencia(1, QDateTime(kLunes, QTime(7, 0, 1))).ok());
    constexpr qint64 kCota = 32 * 1024 * 1024;
    QVERIFY(tornix::test::ReiniciaPicoMemoria());
    const qint64 antes = tornix::test::MemoriaResidente();
    const ResultadoImportacion r = e.rm.ImportaArchivo(f.fileName());
    const qint64 pico = tornix::test::PicoMemoria() - antes;
    QVERIFY2(pico < kCota, qPrintable(QStringLiteral("%1 MB").arg(pico >> 20)));
    QCOMPARE(r.leidas, 3);
    QCOMPARE(r.procesadas, 2);
    QCOMPARE(r.rechazadas, 1);
    QCOMPARE(e.checadas(1), 2);
    QCOMPARE(e.checadas(2), 1);
    QVERIFY(home.bitacora().constLast().endsWith(QStringLiteral("renglón 3 rechazado: el renglón pasa de 512 "
                                                                "caracteres|") +
                                                 QString(80, QLatin1Char('x')) + QStringLiteral("...")));
  }

  // The fields of a line and the reason a line is refused (today: 9 March 2025).
  void lineas_data() {
    QTest::addColumn<QString>("linea");
    QTest::addColumn<int>("clave");
    QTest::addColumn<int>("estacion");
    QTest::addColumn<QDateTime>("fecha");
    QTest::addColumn<QString>("motivo");
    const QDateTime m(QDate(2025, 3, 3), QTime(8, 1, 2));
    const QString ilegible = QStringLiteral("la fecha y hora no se pueden leer (ddmmaaaahhmmss)");
    QTest::newRow("terminal") << "             12    3030320250801020\r\n" << 12 << 3 << m << "";
    QTest::newRow("manual") << "             12-1000030320250801021\r\n" << 12 << -1000 << m << "";
    QTest::newRow("manual, station 1") << "             12   -1030320250801021\r\n" << 12 << -1 << m << "";
    QTest::newRow("sin CR LF") << "             12    3030320250801020" << 12 << 3 << m << "";
    QTest::newRow("clave en blanco") << "                   3030320250801020\r\n" << 0 << 3 << m
                                     << "la clave del empleado no es un número";
    QTest::newRow("clave 0") << "              0    3030320250801020\r\n" << 0 << 3 << m
                             << "la clave del empleado debe ser mayor que 0";
    QTest::newRow("estacion ilegible") << "             12  abc030320250801020\r\n" << 12 << 0 << m
                                       << "la estación no es un número";
    QTest::newRow("31 de febrero") << "             12    3310220250801020\r\n" << 12 << 3 << QDateTime()
                                   << "la fecha y hora no existen";
    QTest::newRow("hora 25") << "             12    3030320252501020\r\n" << 12 << 3 << QDateTime()
                             << "la fecha y hora no existen";
    QTest::newRow("momento corto") << "             12    303032025080" << 12 << 3 << QDateTime() << ilegible;
    QTest::newRow("momento con signo") << "             12    30303-0250801020" << 12 << 3 << QDateTime() << ilegible;
    QTest::newRow("1999") << "             12    3311219992359590" << 12 << 3
                          << QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59))
                          << "la fecha y hora 31/12/1999 23:59:59 están fuera del rango 01/01/2000 a 10/03/2025";
    QTest::newRow("mañana") << "             12    3100320252359590" << 12 << 3
                            << QDateTime(QDate(2025, 3, 10), QTime(23, 59, 59)) << "";
    QTest::newRow("pasado mañana") << "             12    3110320250000000" << 12 << 3
                                   << QDateTime(QDate(2025, 3, 11), QTime(0, 0))
                                   << "la fecha y hora 11/03/2025 00:00:00 están fuera del rango 01/01/2000 a "
                                      "10/03/2025";
    QTest::newRow("vacia") << "\r\n" << 0 << 0 << QDateTime() << "la clave del empleado no es un número";
  }
  void lineas() {
    QFETCH(QString, linea);
    const LineaChecada l = LeeLineaChecada(linea, QDate(2025, 3, 9));
    QTEST(l.ClaveEmpleado, "clave");
    QTEST(l.Estacion, "estacion");
    QTEST(l.Fecha, "fecha");
    QTEST(l.Motivo, "motivo");
    QCOMPARE(l.procesable(), l.Motivo.isEmpty());
  }
};

QTEST_GUILESS_MAIN(TstRegistroManual)
#include "tst_registro_manual.moc"
