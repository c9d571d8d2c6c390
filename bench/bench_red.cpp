// The programs' actions as an office on a LAN sees them: a private Firebird
// server, reached once directly over loopback ("cerca") and once through a link
// that delays every packet ("lejos", EnlaceRetardado), with forced writes on.
// The company: 500 employees on 10 terminals, a month of days (March 2026) and
// four punches a working day. Each action runs the programs' own headless code:
//   lectura programada     the scheduled reading of 10 emulated terminals of
//                          1 000 punches each (a fresh company for each link)
//   crear empresa          the set-up run of tornix-db create on the server
//   reproceso              reprocessing the month of every employee
//   empleados              the employee screen opening: the column defaults,
//                          the next key and one employee's row
//   tarjeta                one date of the time card: the day rows and punches
//   ingreso                TornixDB25's login as SYSDBA
//   reporte general        the general attendance report of the month
//   exportación de nómina  the NOI 5 absences of the month, read and laid out
// Prints the link's round trip measured near and far (the median of the
// client's ping), then for each action its time near and far (the actions that
// only read: the median of 5 runs; the company's creation: of 3), their ratio
// and the round trips it pays:
// (far - near) / (round trip far - round trip near).
//   bench_red [round trip in ms, default 2.5] [actions, by name or number 1..8]
#include "EnlaceRetardado.h"
#include "LecturaProgramada.h"
#include "attendance/catalogues/Empleado.h"
#include "attendance/context/Avisos.h"
#include "attendance/context/IngresoSistema.h"
#include "attendance/db/CreaBaseDeDatos.h"
#include "attendance/payroll/ExportaNoi5.h"
#include "attendance/processing/Reprocesos.h"
#include "attendance/processing/TarjetaAsistencia.h"
#include "attendance/reports/screens/ConsultaAsistencia.h"
#include "attendance/setup/CreacionEmpresa.h"
#include "server/ProgramaDia.h"
#include "server/ThreadRegistros.h"
#include "testsupport/ServidorFirebird.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QDir>
#include <QSqlDriver>
#include <QTemporaryDir>

#include <ibase.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

using namespace tornix;
using namespace tornix::bench;

namespace {

constexpr int kTerminales = 10;
constexpr int kPorTerminal = 50;  // 50 employees x 4 punches x 5 days = 1 000 punches a terminal
constexpr int kEmpleados = kTerminales * kPorTerminal;
constexpr int kRepeticiones = 5;
const QDate kFinDeMes(2026, 3, 31);

ParametrosDB porEnlace(ParametrosDB p, quint16 puerto) {
  p.puerto = puerto;
  return p;
}

// The median of the client library's ping (one round trip to the server) on a
// connection of `p`, in ms; negative when it could not be measured.
double IdaYVuelta(const ParametrosDB& p) {
  auto c = test::conecta(p);
  if (!c) return -1;
  const QVariant v = c->db().driver()->handle();
  if (!v.isValid() || v.metaType().sizeOf() != int(sizeof(isc_db_handle))) return -1;
  isc_db_handle h = *static_cast<const isc_db_handle*>(v.constData());
  QVector<double> ms;
  for (int i = 0; i < 41; ++i) {
    ISC_STATUS_ARRAY st{};
    QElapsedTimer t;
    t.start();
    if (fb_ping(st, &h) != 0) return -1;
    ms << t.nsecsElapsed() / 1e6;
  }
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

// The month of punches of employee e: four a working day through the engine,
// in one statement.
QString ChecadasDelMes(FixtureEmpresa& f, int e) {
  return f.ejecuta(
      QStringLiteral(
          "EXECUTE BLOCK AS "
          "DECLARE F DATE = '%2'; DECLARE H INTEGER; "
          "BEGIN "
          "  WHILE (F <= '%3') DO BEGIN "
          "    IF (EXTRACT(WEEKDAY FROM F) BETWEEN 1 AND 5) THEN "
          "      FOR SELECT M FROM (SELECT 475 AS M FROM RDB$DATABASE UNION ALL SELECT 782 FROM RDB$DATABASE "
          "        UNION ALL SELECT 838 FROM RDB$DATABASE UNION ALL SELECT 1025 FROM RDB$DATABASE) ORDER BY M "
          "        INTO :H DO "
          "        EXECUTE PROCEDURE P_R_ASISTENCIA(%1, DATEADD(%4 SECOND TO DATEADD(:H MINUTE TO "
          "          CAST(:F AS TIMESTAMP))), 0, 1, 0, 'BENCH', 'MODELO', '127.0.0.2', 1, 0, 0, 0); "
          "    F = F + 1; "
          "  END "
          "END")
          .arg(e)
          .arg(kLunes.toString(Qt::ISODate), kFinDeMes.toString(Qt::ISODate))
          .arg(e % 60));
}

// The office's company: employees with the month's days and punches, SYSDBA
// in the administrators' role, forced writes on.
QString PreparaOficina(FixtureEmpresa& f) {
  for (int e = 1; e <= kEmpleados; ++e) {
    if (!f.agregaEmpleado(e, kLunes)) return QStringLiteral("Empleado %1: %2").arg(e).arg(f.error());
    if (f.valor(QStringLiteral("SELECT DIASAGREGADOS FROM P_INIT_DIA(?, 30)"), {e}).toInt() != 30)
      return QStringLiteral("Sin días para el empleado %1").arg(e);
    if (const QString error = ChecadasDelMes(f, e); !error.isEmpty()) return error;
  }
  if (const QString e = f.ejecuta(QStringLiteral("GRANT Administrador TO SYSDBA")); !e.isEmpty()) return e;
  const Resultado<> forzada = db::EscrituraForzada(f.parametros(), true);
  return forzada ? QString() : forzada.error();
}

QString Forzada(FixtureEmpresa& f) {
  const Resultado<> r = db::EscrituraForzada(f.parametros(), true);
  return r ? QString() : r.error();
}

// An action on the settings of one link: its time in ms, or its error.
using Accion = std::function<Resultado<double>(const ParametrosDB&)>;

double ms(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

// The median of `veces` runs of `paso`.
Resultado<double> Mediana(const std::function<Resultado<>()>& paso, int veces = kRepeticiones) {
  QVector<double> v;
  for (int i = 0; i < veces; ++i) {
    QElapsedTimer t;
    t.start();
    if (const Resultado<> r = paso(); !r) return Error{r.error()};
    v << ms(t);
  }
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The context of TornixDB25 connected as the database administrator.
Resultado<> Abre(db25::Contexto& ctx, const ParametrosDB& p) {
  if (const Resultado<> r = ctx.Conecta(p); !r) return r;
  ctx.gUserName = QStringLiteral("SYSDBA");
  ctx.gNivel = 1;
  return {};
}

struct Banco {
  test::TestHome home;
  test::ServidorFirebird servidor;
  std::optional<EnlaceRetardado> enlace;
  std::unique_ptr<FixtureEmpresa> oficina;
  ParametrosDB cerca, lejos;  // of the office's company
  QTemporaryDir nuevas;       // the companies made by "crear empresa"
  int creadas = 0;

  // Scheduled reading: the terminals, and a fresh company for each link.
  std::vector<std::unique_ptr<zk::Emulador>> emuladores;
  std::unique_ptr<FixtureEmpresa> lecturas[2];
  int lecturaSiguiente = 0;

  ParametrosDB delEnlace(const ParametrosDB& p, bool lejano) const {
    return lejano ? porEnlace(p, enlace->puerto()) : p;
  }
  bool lejano(const ParametrosDB& p) const { return p.puerto == enlace->puerto(); }

  QString PreparaLecturas() {
    if (const QString e = IniciaEmuladores(kTerminales, kPorTerminal, emuladores); !e.isEmpty()) return e;
    for (auto& l : lecturas) {
      l = std::make_unique<FixtureEmpresa>(&servidor);
      if (!l->ok()) return l->error();
      if (const QString e = PreparaBaseLectura(*l, kTerminales, kPorTerminal); !e.isEmpty()) return e;
      if (const QString e = Forzada(*l); !e.isEmpty()) return e;
    }
    return {};
  }

  Resultado<double> LecturaProgramada(const ParametrosDB& p) {
    FixtureEmpresa& f = *lecturas[lecturaSiguiente++];
    EscribeIniLectura(home, delEnlace(f.parametros(), lejano(p)));
    server::NucleoServidor nucleo;
    nucleo.relojHilos = [] { return kAhora; };
    // A database server is probed first from a helper thread, as the window does.
    const QDeadlineTimer limite(60000);
    while (!nucleo.ConnectDB()) {
      if (limite.hasExpired()) return Error{QStringLiteral("Sin conexión del servidor")};
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      QThread::msleep(10);
    }
    const double s = CorreLectura(nucleo);
    const Guardado g = LeeGuardado(f);
    const int esperadas = kEmpleados * int(kHoras.size()) * 5;
    if (g.guardadas != esperadas || g.distintas != esperadas || g.correctas != kTerminales ||
        g.dia != server::kTerminado)
      return Error{QStringLiteral("No todas las checadas quedaron guardadas una vez (guardadas %1, distintas %2, "
                                  "procesos correctos %3, día %4)")
                       .arg(g.guardadas)
                       .arg(g.distintas)
                       .arg(g.correctas)
                       .arg(g.dia)};
    return s * 1000;
  }

  // A new company each time (a login of its own), the median of 3.
  Resultado<double> CreaEmpresa(const ParametrosDB& p) {
    return Mediana(
        [&]() -> Resultado<> {
          ParametrosDB base = p;
          base.baseDatos = QDir(nuevas.path()).filePath(QStringLiteral("nueva%1.fdb").arg(++creadas));
          db25::RespuestasCreacion r = db25::RespuestasCreacion::PorOmision(base, QStringLiteral("Empresa"), 2026);
          r.login = QStringLiteral("BANCO%1").arg(creadas);
          db25::Interlocutor yo;
          QString errores;
          yo.error = [&](const QString& t) { errores += t + QLatin1Char('\n'); };
          yo.informa = [](const QString&) {};
          yo.pregunta = [](const QString&, const QString&) { return false; };
          db25::CreacionEmpresa creacion(r, yo);
          if (!creacion.Corre()) return Error{QStringLiteral("La creación falló: ") + errores};
          return {};
        },
        3);
  }

  Resultado<double> Reproceso(const ParametrosDB& p) {
    db25::Contexto ctx;
    if (const Resultado<> r = Abre(ctx, p); !r) return Error{r.error()};
    db25::CorridaReproceso c;
    c.opcion = db25::Reproceso::ChecadasRecalculando;
    c.desde = kLunes;
    c.hasta = kFinDeMes;
    for (int e = 1; e <= kEmpleados; ++e) c.empleados << e;
    db25::Reprocesos reprocesos(ctx);
    QElapsedTimer t;
    t.start();
    const Resultado<db25::ResumenReproceso> r = reprocesos.Ejecuta(c);
    const double hecho = ms(t);
    if (!r) return Error{r.error()};
    if (r->hechos != kEmpleados || !r->fallas.isEmpty())
      return Error{
          QStringLiteral("Reproceso incompleto: %1 de %2. %3").arg(r->hechos).arg(kEmpleados).arg(r->Mensaje())};
    return hecho;
  }

  // The employee screen as it opens (the defaults of a new record), its next
  // key, and an employee brought with the row's fields read by name.
  Resultado<double> Empleados(const ParametrosDB& p) {
    db25::Contexto ctx;
    if (const Resultado<> r = Abre(ctx, p); !r) return Error{r.error()};
    int clave = 0;
    return Mediana([&]() -> Resultado<> {
      const auto omision = db25::ValoresPorOmisionEmpleado(ctx.db());
      if (!omision) return Error{omision.error()};
      db25::UltimaClaveEmpleado(ctx.db());
      const auto fila = db25::LeeEmpleado(ctx, 1 + (clave++ * 37) % kEmpleados, {}, db25::BusquedaEmpleado::Clave);
      if (!fila) return Error{QStringLiteral("Sin empleado: ") + fila.aviso.texto};
      for (int i = 0; i < fila->count(); ++i) fila->value(fila->fieldName(i));
      return {};
    });
  }

  // A date clicked on the time card: the day rows and the punches.
  Resultado<double> Tarjeta(const ParametrosDB& p) {
    db25::Contexto ctx;
    if (const Resultado<> r = Abre(ctx, p); !r) return Error{r.error()};
    int dia = 0;
    return Mediana([&]() -> Resultado<> {
      const QDate fecha = kLunes.addDays(dia++ % 5);
      db25::TarjetaDB tarjeta(ctx);
      const auto dias = tarjeta.TraeDias(7, fecha);
      if (!dias) return Error{dias.error()};
      if (dias->isEmpty()) return Error{QStringLiteral("Sin días del %1").arg(fecha.toString(Qt::ISODate))};
      const auto checadas = tarjeta.TraeChecadas(7, fecha);
      if (!checadas) return Error{checadas.error()};
      return {};
    });
  }

  Resultado<double> Ingreso(const ParametrosDB& p) {
    return Mediana([&]() -> Resultado<> {
      db25::Contexto ctx;
      db25::IngresoSistema ingreso(ctx);
      db25::DatosIngreso d;
      d.usuario = p.usuario;
      d.password = p.password;
      d.servidor = QStringLiteral("%1/%2").arg(p.servidor).arg(p.puerto);
      d.baseDatos = p.baseDatos;
      if (ingreso.Ingresa(d) != db25::IngresoSistema::Desenlace::Ingreso) {
        QString texto;
        for (const auto& a : ingreso.Avisos()) texto += a.texto + QLatin1Char(' ');
        return Error{QStringLiteral("El ingreso falló: ") + texto};
      }
      return {};
    });
  }

  Resultado<double> ReporteGeneral(const ParametrosDB& p) {
    auto c = test::conecta(p);
    if (!c) return Error{QStringLiteral("Sin conexión")};
    db25::FiltroAsistencia f;
    f.fechaIni = kLunes;
    f.fechaFin = kFinDeMes;
    return Mediana([&]() -> Resultado<> {
      const auto filas = db25::ConsultaAsistencia::Filas(c->db(), f, {});
      if (!filas) return Error{filas.error()};
      if (filas->size() < kEmpleados * 30)
        return Error{QStringLiteral("El reporte dio %1 renglones").arg(filas->size())};
      return {};
    });
  }

  Resultado<double> ExportacionNomina(const ParametrosDB& p) {
    auto c = test::conecta(p);
    if (!c) return Error{QStringLiteral("Sin conexión")};
    nomina::noi5::Opciones o;
    o.fechaIni = kLunes;
    o.fechaFin = kFinDeMes;
    return Mediana([&]() -> Resultado<> {
      const auto filas = nomina::LeeFilas(c->db(), nomina::noi5::SentenciaFaltas({}, kLunes, kFinDeMes));
      if (!filas) return Error{filas.error()};
      nomina::noi5::LibroFaltas(nomina::noi5::CalculaFaltas(*filas, o));
      return {};
    });
  }
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  const double retardo = args.isEmpty() ? 2.5 : qBound(0.0, args[0].toDouble(), 100.0);
  db25::avisos::EstableceReceptor([](db25::avisos::Tipo, const QString& t) {
    std::fprintf(stderr, "aviso: %s\n", qPrintable(t));
    return true;
  });

  Banco b;
  if (!b.servidor.ok()) return falla(QStringLiteral("Sin servidor: ") + b.servidor.error());
  b.enlace.emplace(b.servidor.puerto(), retardo);
  if (!b.enlace->puerto()) return falla(QString::fromStdString(b.enlace->error()));

  const struct {
    const char* nombre;
    Resultado<double> (Banco::*mide)(const ParametrosDB&);
  } acciones[] = {
      {"lectura programada", &Banco::LecturaProgramada},
      {"crear empresa", &Banco::CreaEmpresa},
      {"reproceso", &Banco::Reproceso},
      {"empleados", &Banco::Empleados},
      {"tarjeta", &Banco::Tarjeta},
      {"ingreso", &Banco::Ingreso},
      {"reporte general", &Banco::ReporteGeneral},
      {"exportación de nómina", &Banco::ExportacionNomina},
  };
  constexpr int kAcciones = int(std::size(acciones));
  QVector<bool> elegidas(kAcciones, args.size() < 2);
  for (const QString& a : args.mid(1)) {
    bool numero = false;
    const int n = a.toInt(&numero);
    for (int k = 0; k < kAcciones; ++k)
      if ((numero && n == k + 1) || a == QString::fromUtf8(acciones[k].nombre)) elegidas[k] = true;
  }

  std::fprintf(stderr, "Preparando la empresa (%d empleados, un mes de checadas)...\n", kEmpleados);
  b.oficina = std::make_unique<FixtureEmpresa>(&b.servidor);
  if (!b.oficina->ok()) return falla(b.oficina->error());
  if (const QString e = PreparaOficina(*b.oficina); !e.isEmpty()) return falla(e);
  if (elegidas[0]) {
    if (const QString e = b.PreparaLecturas(); !e.isEmpty()) return falla(e);
  }
  b.cerca = b.oficina->parametros();
  b.lejos = porEnlace(b.cerca, b.enlace->puerto());

  const double r0 = IdaYVuelta(b.cerca), r1 = IdaYVuelta(b.lejos);
  std::printf("ida y vuelta: cerca %.3f ms, lejos %.3f ms\n", r0, r1);
  std::fflush(stdout);
  int errores = 0;
  for (int k = 0; k < kAcciones; ++k) {
    if (!elegidas[k]) continue;
    const Resultado<double> t0 = (b.*acciones[k].mide)(b.cerca);
    const std::int64_t envios = b.enlace->envios();
    const Resultado<double> t1 = t0 ? (b.*acciones[k].mide)(b.lejos) : t0;
    // On the standard error, not to change the lines: the requests counted by the link.
    std::fprintf(stderr, "%s: %lld envíos por el enlace lejano (en todas sus corridas)\n", acciones[k].nombre,
                 static_cast<long long>(b.enlace->envios() - envios));
    if (!t0 || !t1) {
      ++errores;
      std::printf("%s: %s\n", acciones[k].nombre, qPrintable(t0 ? t1.error() : t0.error()));
    } else {
      std::printf("%s: cerca %.0f ms, lejos %.0f ms, razón %.2f, viajes %.0f\n", acciones[k].nombre, *t0, *t1,
                  *t1 / *t0, (*t1 - *t0) / (r1 - r0));
    }
    std::fflush(stdout);
  }
  db25::avisos::EstableceReceptor({});
  return errores ? 1 : 0;
}
