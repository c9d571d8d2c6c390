// zkemu: runs emulated terminals on loopback addresses until SIGINT/SIGTERM,
// then saves each terminal's state to its file.

#include "Emulador.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <memory>
#include <unistd.h>

using namespace tornix::zk;

namespace {

// In a raw literal the backslash that ends a line is printed instead of joining the lines. main
// sends the text to stdout with exit code 0 for --help, and to stderr with code 2 when no terminal
// was given.
const char* kAyuda = R"(Uso: zkemu --ip DIRECCION [opciones] [--ip DIRECCION [opciones] ...]
       zkemu --config LISTA.json

Ejecuta una o varias terminales emuladas, cada una en su propia dirección de
loopback (127.0.0.2 en adelante), hasta recibir SIGINT o SIGTERM; entonces guarda
el estado de cada terminal en su archivo.

Opciones de cada terminal (valen para el --ip que las precede):
  --ip DIRECCION              dirección de loopback donde escucha (TCP y UDP)
  --port N                    puerto (4370)
  --state ARCHIVO             estado JSON: se carga si existe y se guarda al salir
  --tft | --bw                generación de una terminal nueva (TFT por omisión)
  --extended                  BW: registros de asistencia de 16 bytes
  --key N                     clave de comunicación (0 = sin clave)
  --serial TEXTO              número de serie
  --gen-users N               agrega N usuarios (IDs consecutivos)
  --first-id N                primer ID de los usuarios generados (1)
  --gen-punches-per-day K     agrega K checadas por usuario y día ...
  --days D                    ... durante D días, hasta ayer (1)
  --no-udp                    sólo TCP
  --delay MS                  espera MS milisegundos antes de cada respuesta
  --wrong-key                 rechaza toda clave de comunicación
  --refuse COMANDO            responde ACK_ERROR al comando (número; repetible)

Opciones generales:
  --config ARCHIVO            lista JSON de terminales: [{"ip": "127.0.0.2",
                              "port": 4370, "state": "a.json", "tft": true,
                              "extended": false, "key": 0, "serial": "...",
                              "genUsers": 0, "firstId": 1, "genPunchesPerDay": 0,
                              "days": 1, "udp": true, "delay": 0,
                              "wrongKey": false, "refuse": [15]}, ...]
  --help                      muestra esta ayuda

Ejemplo:
  zkemu --ip 127.0.0.2 --state a.json --tft --key 123 --gen-users 50 \
        --gen-punches-per-day 4 --days 30 --ip 127.0.0.3 --state b.json --bw
)";

// Settings of one terminal before its Emulador exists. These defaults serve the command line;
// leeConfig repeats them in its lookups, so a default must be changed in both places.
struct Terminal {
  QString ip;
  quint16 puerto = kPuerto;
  QString archivo;
  bool tft = true;
  bool extendido = false;
  // Minus one means that no key was given, so main leaves the key of the state alone; 0 is a real
  // value and is passed to ponClave.
  qint64 clave = -1;
  QString serie;
  int usuarios = 0, primerId = 1, porDia = 0, dias = 1, retardo = 0;
  bool udp = true, claveFalla = false;
  QList<int> rechazos;
};

int pipeSenal[2] = {-1, -1};

// POSIX lets a handler call write, but Qt functions are not allowed there. The handler only puts
// one byte in the pipe, whose value does not matter, and the event loop does the rest.
void alSenal(int) {
  const char c = 1;
  [[maybe_unused]] auto n = ::write(pipeSenal[1], &c, 1);
}

// Returns false after printing, so that a bool function can report and fail in a single return
// statement.
bool error(const QString& m) {
  std::fprintf(stderr, "zkemu: %s\n", qPrintable(m));
  return false;
}

bool entero(const QString& t, int& out, const QString& opcion) {
  bool ok = false;
  out = t.toInt(&ok);
  return ok && out >= 0 ? true : error(QStringLiteral("%1 espera un número, no \"%2\"").arg(opcion, t));
}

// Options go to the latest --ip: with --ip A --key 5 --ip B, key 5 belongs to A and B keeps the
// defaults. A --config path is only stored here; main reads that file afterwards.
bool leeArgumentos(const QStringList& a, QList<Terminal>& ts, QString& config, bool& ayuda) {
  for (int i = 1; i < a.size(); ++i) {
    const QString o = a[i];
    // Advances the loop's own index, so a value is consumed here and is not parsed as an option in
    // the next turn.
    auto valor = [&](QString& v) {
      if (i + 1 >= a.size()) return error(QStringLiteral("falta el valor de %1").arg(o));
      v = a[++i];
      return true;
    };
    QString v;
    int n = 0;
    if (o == "--help" || o == "-h") {
      ayuda = true;
      return true;
    }
    if (o == "--config") {
      if (!valor(config)) return false;
      continue;
    }
    if (o == "--ip") {
      if (!valor(v)) return false;
      ts.append(Terminal{});
      ts.last().ip = v;
      continue;
    }
    if (ts.isEmpty()) return error(QStringLiteral("%1 debe seguir a --ip").arg(o));
    Terminal& t = ts.last();
    if (o == "--tft")
      t.tft = true;
    else if (o == "--bw")
      t.tft = false;
    else if (o == "--extended")
      t.extendido = true;
    else if (o == "--no-udp")
      t.udp = false;
    else if (o == "--wrong-key")
      t.claveFalla = true;
    else if (o == "--state") {
      if (!valor(t.archivo)) return false;
    } else if (o == "--serial") {
      if (!valor(t.serie)) return false;
    } else if (o == "--port" || o == "--key" || o == "--gen-users" || o == "--first-id" ||
               o == "--gen-punches-per-day" || o == "--days" || o == "--delay" || o == "--refuse") {
      if (!valor(v) || !entero(v, n, o)) return false;
      if (o == "--port")
        t.puerto = quint16(n);
      else if (o == "--key")
        t.clave = n;
      else if (o == "--gen-users")
        t.usuarios = n;
      else if (o == "--first-id")
        t.primerId = n;
      else if (o == "--gen-punches-per-day")
        t.porDia = n;
      else if (o == "--days")
        t.dias = n;
      else if (o == "--delay")
        t.retardo = n;
      else
        t.rechazos << n;
    } else {
      return error(QStringLiteral("opción desconocida: %1 (vea --help)").arg(o));
    }
  }
  return true;
}

// Appends to ts, so the terminals of the list follow those of the command line. A key that is
// absent or of another type takes the default of its lookup.
bool leeConfig(const QString& ruta, QList<Terminal>& ts) {
  QFile f(ruta);
  if (!f.open(QIODevice::ReadOnly)) return error(QStringLiteral("no se puede leer %1").arg(ruta));
  const QJsonDocument d = QJsonDocument::fromJson(f.readAll());
  // Text that fails to parse gives a null document, which is not an array, so broken JSON gets
  // this same message.
  if (!d.isArray()) return error(QStringLiteral("%1 no es una lista JSON de terminales").arg(ruta));
  for (const QJsonValue& v : d.array()) {
    const QJsonObject o = v.toObject();
    Terminal t;
    t.ip = o.value("ip").toString();
    t.puerto = quint16(o.value("port").toInt(kPuerto));
    t.archivo = o.value("state").toString();
    t.tft = o.value("tft").toBool(true);
    t.extendido = o.value("extended").toBool();
    // Read as a double because a key above 2147483647 does not fit the int of toInt, which would
    // then return its default.
    t.clave = qint64(o.value("key").toDouble(-1));
    t.serie = o.value("serial").toString();
    t.usuarios = o.value("genUsers").toInt();
    t.primerId = o.value("firstId").toInt(1);
    t.porDia = o.value("genPunchesPerDay").toInt();
    t.dias = o.value("days").toInt(1);
    t.udp = o.value("udp").toBool(true);
    t.retardo = o.value("delay").toInt();
    t.claveFalla = o.value("wrongKey").toBool();
    for (const QJsonValue& r : o.value("refuse").toArray()) t.rechazos << r.toInt();
    ts << t;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QList<Terminal> ts;
  QString config;
  bool ayuda = false;
  if (!leeArgumentos(app.arguments(), ts, config, ayuda)) return 2;
  if (ayuda) {
    std::fputs(kAyuda, stdout);
    return 0;
  }
  if (!config.isEmpty() && !leeConfig(config, ts)) return 2;
  if (ts.isEmpty()) {
    std::fputs(kAyuda, stderr);
    return 2;
  }

  std::vector<std::unique_ptr<Emulador>> emus;
  for (const Terminal& t : ts) {
    // A new state is built first and stays in use when the file does not exist, which is why a
    // missing file is no error.
    EstadoTerminal e = EstadoTerminal::nuevo(t.tft ? Generacion::TFT : Generacion::BW, t.extendido);
    QString err;
    if (!t.archivo.isEmpty() && QFile::exists(t.archivo) && !EstadoTerminal::carga(t.archivo, e, &err)) {
      error(err);
      return 1;
    }
    // Key, serial number and generated data are applied after the load, so they change a loaded
    // state too, and guarda writes the result at exit. With the same options, the generators run
    // again on the next start.
    if (t.clave >= 0) e.ponClave(uint32_t(t.clave));
    if (!t.serie.isEmpty()) e.opciones["~SerialNumber"] = t.serie.toLatin1();
    if (t.usuarios > 0) e.generaUsuarios(t.usuarios, t.primerId);
    if (t.porDia > 0) e.generaChecadas(t.porDia, std::max(1, t.dias));
    // Taken now because the state is moved into the Emulador below and must not be read from e
    // afterwards.
    const size_t usuarios = e.usuarios.size(), checadas = e.asistencia.size();
    const bool tft = e.generacion == Generacion::TFT;
    auto emu = std::make_unique<Emulador>(std::move(e));
    emu->ponRetardo(t.retardo);
    emu->fallaClave(t.claveFalla);
    for (int c : t.rechazos) emu->rechazaComando(uint16_t(c));
    // A failed start leaves main before the saving loop, so the terminals already started do not
    // reach guarda either.
    if (!emu->inicia(QHostAddress(t.ip), t.puerto, t.udp, &err)) {
      error(err);
      return 1;
    }
    std::printf("zkemu: terminal %s en %s:%u (%zu usuarios, %zu checadas)\n", tft ? "TFT" : "BW", qPrintable(t.ip),
                unsigned(t.puerto), usuarios, checadas);
    // One entry per terminal, in the order of ts; the saving loop relies on equal indexes to find
    // each file.
    emus.push_back(std::move(emu));
  }
  // Output to a pipe is usually held in a buffer; without the flush a waiting program might not
  // see these lines until exit.
  std::fflush(stdout);

  // The pipe must exist before the handlers are installed, or a signal would write to descriptor
  // -1. The comma drops error's false, so main returns 1.
  if (::pipe(pipeSenal) != 0) return error(QStringLiteral("pipe")), 1;
  QSocketNotifier aviso(pipeSenal[0], QSocketNotifier::Read);
  QObject::connect(&aviso, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
  std::signal(SIGINT, alSenal);
  std::signal(SIGTERM, alSenal);
  app.exec();

  int salida = 0;
  // Each terminal is stopped before it is saved. A failed save sets the exit code, and the loop
  // goes on to the remaining terminals.
  for (size_t i = 0; i < emus.size(); ++i) {
    emus[i]->detiene();
    const QString& archivo = ts[qsizetype(i)].archivo;
    QString err;
    if (!archivo.isEmpty() && !emus[i]->guarda(archivo, &err)) {
      error(err);
      salida = 1;
    }
  }
  std::printf("zkemu: estado guardado\n");
  return salida;
}
