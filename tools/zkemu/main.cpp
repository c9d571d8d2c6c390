// zkemu: runs emulated terminals on loopback addresses until SIGINT/SIGTERM,
// then saves each terminal's state to its file.

#include "zkem/emulator/Emulador.h"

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

// Goes out through fputs, so a percent sign in it would print as it stands. It is kept by hand: an
// option or JSON key added to leeArgumentos or leeConfig has to be written here too.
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
  --face                      terminal con rostros
  --algorithm 9|10            algoritmo de huellas (10 por omisión)
  --sms-size 72|332           tamaño de registro de mensaje que acepta
  --key N                     clave de comunicación (0 = sin clave)
  --serial TEXTO              número de serie
  --gen-users N               agrega N usuarios (IDs consecutivos)
  --first-id N                primer ID de los usuarios generados (1)
  --gen-templates N           N huellas de cada usuario (dedos 0, 1, ...)
  --gen-punches-per-day K     agrega K checadas por usuario y día ...
  --days D                    ... durante D días, hasta ayer (1)
  --no-udp                    sólo TCP
  --no-tcp                    sólo UDP
  --enroll-auto PUNTAJES[:R]  todo enrolamiento que un cliente inicie corre solo:
                              las muestras con sus puntajes y el resultado R
                              (0 por omisión), p. ej. 100,50,100 o 100:4

Formas de respuesta:
  --unauth-without-key        pide CMD_AUTH aunque no tenga clave
  --no-buffer                 sin lectura por buffer (CMD_PREPARE_BUFFER desconocido)
  --buffered-small-tables     una tabla de 1 KiB o menos también por el buffer
  --lone-data-frames          tramos de 1 KiB o menos en una trama DATA sola
  --frames split|coalesced    tramas TCP partidas o juntas en una escritura
  --verify-uid                EF_VERIFY con el número interno del usuario
  --event-resend MS           reenvío de un evento sin acuse (1000)

Fallas y terminales hostiles:
  --delay MS                  espera MS milisegundos antes de cada respuesta
  --wrong-key                 rechaza toda clave de comunicación
  --refuse COMANDO            responde ACK_ERROR al comando (número; repetible)
  --cut-transfer BYTES        corta la conexión tras BYTES de la siguiente transferencia
  --bad-checksum              toda respuesta con checksum erróneo
  --declared-size BYTES       declara tablas de BYTES bytes
  --endless-data              respuestas masivas sin fin
  --drip MS                   respuestas masivas de un byte cada MS milisegundos

Opciones generales:
  --config ARCHIVO            lista JSON de terminales: [{"ip": "127.0.0.2",
                              "port": 4370, "state": "a.json", "tft": true,
                              "extended": false, "face": false, "algorithm": 10,
                              "smsSize": 332, "key": 0, "serial": "...",
                              "genUsers": 0, "firstId": 1, "genTemplates": 0,
                              "genPunchesPerDay": 0, "days": 1, "udp": true,
                              "tcp": true, "enrollAuto": "100,100,100",
                              "unauthWithoutKey": false, "noBuffer": false,
                              "bufferedSmallTables": false, "loneDataFrames": false,
                              "frames": "split", "verifyUid": false,
                              "eventResend": 1000, "delay": 0, "wrongKey": false,
                              "refuse": [15], "cutTransfer": -1, "badChecksum": false,
                              "declaredSize": -1, "endlessData": false, "drip": 0}, ...]
  --help                      muestra esta ayuda

Ejemplo:
  zkemu --ip 127.0.0.2 --state a.json --tft --key 123 --gen-users 50 \
        --gen-punches-per-day 4 --days 30 --ip 127.0.0.3 --state b.json --bw
)";

// What was asked for one terminal, filled by leeArgumentos or leeConfig alike. estado() uses the
// part that shapes the stored unit, aplicaModos() the part that shapes its answers, and main the
// address, port and transports. The initial values mean "not asked for", so a loaded state or the
// emulator's own setting is left alone; a new field needs such a value too.
struct Terminal {
  QString ip;
  quint16 puerto = kPuerto;
  QString archivo;
  bool tft = true, extendido = false, rostros = false;
  int algoritmo = 0, tamanoSms = 0;
  // Starts at -1 because 0 is a real request: the help gives key 0 as no key.
  qint64 clave = -1;
  QString serie;
  int usuarios = 0, primerId = 1, huellas = 0, porDia = 0, dias = 1;
  bool udp = true, tcp = true;
  QList<int> enrolPuntajes;
  int enrolResultado = 0;
  bool noAutorizado = false, sinBuffer = false, tablasPorBuffer = false, datoSuelto = false, verificaUid = false;
  QString tramas;
  int reenvio = -1, retardo = 0;
  bool claveFalla = false;
  QList<int> rechazos;
  // Byte counts, with -1 for not given, since 0 is a value a user can ask for.
  qint64 corte = -1, declarado = -1;
  bool checksumErroneo = false, sinFin = false;
  int goteo = 0;
};

// Carries a signal into the event loop: alSenal writes to end 1, and a notifier in main watches
// end 0. Both stay -1 until main calls pipe().
int pipeSenal[2] = {-1, -1};

// Runs in signal context, where Qt calls and stdio are not allowed; write() is one of the few
// functions that are. The byte's value is not looked at, since its arrival alone makes the loop
// quit.
void alSenal(int) {
  const char c = 1;
  // A failed write could not be handled here; the named result only keeps the compiler from
  // warning that it is ignored.
  [[maybe_unused]] auto n = ::write(pipeSenal[1], &c, 1);
}

// Returns false in every case, so a bool function can report and fail in one expression, and main
// can pair it with an exit code through the comma operator.
bool error(const QString& m) {
  std::fprintf(stderr, "zkemu: %s\n", qPrintable(m));
  return false;
}

// Accepts whole numbers from 0 up to the qint64 limit; "3x", "-1" or an empty text is reported
// under the name of the option. Refusing negatives also keeps the command line from producing the
// -1 that Terminal uses for "not given". `out` is overwritten even on failure.
bool entero(const QString& t, qint64& out, const QString& opcion) {
  bool ok = false;
  out = t.toLongLong(&ok);
  return ok && out >= 0 ? true : error(QStringLiteral("%1 espera un número, no \"%2\"").arg(opcion, t));
}

// "100,50,100" or "100,50,100:4": the scores of the placements and the result.
bool enrolamiento(const QString& t, Terminal& term) {
  // "100,50:4" splits into "100,50" and "4", giving the scores 100 and 50 and the result 4.
  // Without a colon the result is 0, and a third part is an error.
  const QStringList partes = t.split(QLatin1Char(':'));
  bool ok = partes.size() <= 2;
  // A repeated option replaces the earlier scores instead of adding to them.
  term.enrolPuntajes.clear();
  for (const QString& p : partes.value(0).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    bool n = false;
    term.enrolPuntajes << p.trimmed().toInt(&n);
    ok = ok && n;
  }
  term.enrolResultado = partes.size() == 2 ? partes[1].trimmed().toInt(&ok) : 0;
  // An empty list has to fail here, because aplicaModos reads it as "no automatic enrolment asked
  // for".
  if (!ok || term.enrolPuntajes.isEmpty())
    return error(QStringLiteral("--enroll-auto espera puntajes como 100,100,100 o 100,50:4, no \"%1\"").arg(t));
  return true;
}

// The empty text passes because leeConfig hands it over when the key "frames" is absent;
// aplicaModos then leaves the emulator's framing as it is.
bool tramas(const QString& t) {
  return t.isEmpty() || t == "split" || t == "coalesced" ||
         error(QStringLiteral("--frames espera split o coalesced, no \"%1\"").arg(t));
}

// Reads the arguments in one pass, in order: each --ip opens a terminal and the options after it
// go to that one, until the next --ip. False means the error has already been printed. The list
// named by --config is only noted here; main reads it afterwards.
bool leeArgumentos(const QStringList& a, QList<Terminal>& ts, QString& config, bool& ayuda) {
  // Switches without a value.
  static const QHash<QString, bool Terminal::*> kBanderas{
      {"--extended", &Terminal::extendido},           {"--face", &Terminal::rostros},
      {"--wrong-key", &Terminal::claveFalla},         {"--unauth-without-key", &Terminal::noAutorizado},
      {"--no-buffer", &Terminal::sinBuffer},          {"--buffered-small-tables", &Terminal::tablasPorBuffer},
      {"--lone-data-frames", &Terminal::datoSuelto},  {"--verify-uid", &Terminal::verificaUid},
      {"--bad-checksum", &Terminal::checksumErroneo}, {"--endless-data", &Terminal::sinFin},
  };
  // Options with a number.
  static const QStringList kNumeros{
      "--port",         "--key",           "--gen-users", "--first-id",  "--gen-templates", "--gen-punches-per-day",
      "--days",         "--delay",         "--refuse",    "--algorithm", "--sms-size",      "--event-resend",
      "--cut-transfer", "--declared-size", "--drip"};
  for (int i = 1; i < a.size(); ++i) {
    const QString o = a[i];
    // Takes the argument after the option and moves `i` onto it, so the loop does not then read
    // the value as an option.
    auto valor = [&](QString& v) {
      if (i + 1 >= a.size()) return error(QStringLiteral("falta el valor de %1").arg(o));
      v = a[++i];
      return true;
    };
    QString v;
    qint64 n = 0;
    // Ends the reading at once, so arguments after it are not checked; a mistake before it is
    // still reported first.
    if (o == "--help" || o == "-h") {
      ayuda = true;
      return true;
    }
    // Handled ahead of the --ip check, since it belongs to no terminal. If repeated, the last file
    // named is the one used.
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
    // Taken anew on each pass: appending a terminal may move the list's storage and leave an older
    // reference dangling.
    Terminal& t = ts.last();
    if (kBanderas.contains(o)) {
      t.*kBanderas.value(o) = true;
    } else if (o == "--tft" || o == "--bw") {
      // The two switches share one field, so the last one given decides.
      t.tft = o == "--tft";
    } else if (o == "--no-udp") {
      t.udp = false;
    } else if (o == "--no-tcp") {
      t.tcp = false;
    } else if (o == "--state") {
      if (!valor(t.archivo)) return false;
    } else if (o == "--serial") {
      if (!valor(t.serie)) return false;
    } else if (o == "--frames") {
      if (!valor(t.tramas) || !tramas(t.tramas)) return false;
    } else if (o == "--enroll-auto") {
      if (!valor(v) || !enrolamiento(v, t)) return false;
    } else if (kNumeros.contains(o)) {
      if (!valor(v) || !entero(v, n, o)) return false;
      // For the int fields, a larger number is held at the int limit: 3000000000 becomes
      // 2147483647. The key and the two byte counts take `n` itself.
      const int m = int(std::min<qint64>(n, INT_MAX));
      // The final else stands for --drip, so a name added to kNumeros needs a branch of its own
      // here, or its number would land in `goteo`. --refuse adds to a list; the others overwrite.
      if (o == "--port")
        t.puerto = quint16(n);
      else if (o == "--key")
        t.clave = n;
      else if (o == "--gen-users")
        t.usuarios = m;
      else if (o == "--first-id")
        t.primerId = m;
      else if (o == "--gen-templates")
        t.huellas = m;
      else if (o == "--gen-punches-per-day")
        t.porDia = m;
      else if (o == "--days")
        t.dias = m;
      else if (o == "--delay")
        t.retardo = m;
      else if (o == "--refuse")
        t.rechazos << m;
      else if (o == "--algorithm")
        t.algoritmo = m;
      else if (o == "--sms-size")
        t.tamanoSms = m;
      else if (o == "--event-resend")
        t.reenvio = m;
      else if (o == "--cut-transfer")
        t.corte = n;
      else if (o == "--declared-size")
        t.declarado = n;
      else
        t.goteo = m;
    } else {
      return error(QStringLiteral("opción desconocida: %1 (vea --help)").arg(o));
    }
  }
  return true;
}

// Appends one terminal per element, after those given with --ip. A key that is absent or of
// another JSON type takes the default in its own line, so those defaults must agree with the
// initial values of Terminal.
bool leeConfig(const QString& ruta, QList<Terminal>& ts) {
  QFile f(ruta);
  if (!f.open(QIODevice::ReadOnly)) return error(QStringLiteral("no se puede leer %1").arg(ruta));
  const QJsonDocument d = QJsonDocument::fromJson(f.readAll());
  if (!d.isArray()) return error(QStringLiteral("%1 no es una lista JSON de terminales").arg(ruta));
  for (const QJsonValue& v : d.array()) {
    const QJsonObject o = v.toObject();
    Terminal t;
    t.ip = o.value("ip").toString();
    t.puerto = quint16(o.value("port").toInt(kPuerto));
    t.archivo = o.value("state").toString();
    t.tft = o.value("tft").toBool(true);
    t.extendido = o.value("extended").toBool();
    t.rostros = o.value("face").toBool();
    t.algoritmo = o.value("algorithm").toInt();
    t.tamanoSms = o.value("smsSize").toInt();
    // Read as a double because toInt gives its default for numbers outside int: a key of
    // 3000000000 would come back as -1, that is, as not given.
    t.clave = qint64(o.value("key").toDouble(-1));
    t.serie = o.value("serial").toString();
    t.usuarios = o.value("genUsers").toInt();
    t.primerId = o.value("firstId").toInt(1);
    t.huellas = o.value("genTemplates").toInt();
    t.porDia = o.value("genPunchesPerDay").toInt();
    t.dias = o.value("days").toInt(1);
    t.udp = o.value("udp").toBool(true);
    t.tcp = o.value("tcp").toBool(true);
    // Asked only when the key is present, since enrolamiento treats an empty text as an error.
    if (o.contains("enrollAuto") && !enrolamiento(o.value("enrollAuto").toString(), t)) return false;
    t.noAutorizado = o.value("unauthWithoutKey").toBool();
    t.sinBuffer = o.value("noBuffer").toBool();
    t.tablasPorBuffer = o.value("bufferedSmallTables").toBool();
    t.datoSuelto = o.value("loneDataFrames").toBool();
    t.tramas = o.value("frames").toString();
    if (!tramas(t.tramas)) return false;
    t.verificaUid = o.value("verifyUid").toBool();
    t.reenvio = o.value("eventResend").toInt(-1);
    t.retardo = o.value("delay").toInt();
    t.claveFalla = o.value("wrongKey").toBool();
    for (const QJsonValue& r : o.value("refuse").toArray()) t.rechazos << r.toInt();
    // Through a double for the same reason as the key, so counts above the int range survive.
    t.corte = qint64(o.value("cutTransfer").toDouble(-1));
    t.checksumErroneo = o.value("badChecksum").toBool();
    t.declarado = qint64(o.value("declaredSize").toDouble(-1));
    t.sinFin = o.value("endlessData").toBool();
    t.goteo = o.value("drip").toInt();
    ts << t;
  }
  return true;
}

// The state of a terminal: its file when it exists, else a fresh unit; then the options.
bool estado(const Terminal& t, EstadoTerminal& e) {
  // The fresh unit stands when no file is named or the file does not exist yet, so a first run
  // with --state needs no prepared file; main writes it at the end.
  e = EstadoTerminal::nuevo(t.tft ? Generacion::TFT : Generacion::BW, t.extendido);
  QString err;
  if (!t.archivo.isEmpty() && QFile::exists(t.archivo) && !EstadoTerminal::carga(t.archivo, e, &err)) return error(err);
  // From here on the options are laid over whatever was loaded, so they win over the saved values.
  // Faces can only be switched on: without the option, the unit keeps what it had.
  if (t.rostros) {
    e.rostros = true;
    // A capacity already in the unit is kept; only a zero one gets this figure.
    if (e.capRostros == 0) e.capRostros = 3000;
  }
  if (t.algoritmo) {
    // Checked here rather than while reading, so that the command line and the JSON list pass
    // through the same test. 0 counts as not given and does not reach it.
    if (t.algoritmo != 9 && t.algoritmo != 10) return error(QStringLiteral("--algorithm espera 9 o 10"));
    e.opciones["~ZKFPVersion"] = QByteArray::number(t.algoritmo);
  }
  if (t.tamanoSms) {
    if (t.tamanoSms != kSmsBW && t.tamanoSms != kSmsTFT) return error(QStringLiteral("--sms-size espera 72 o 332"));
    e.tamanoSms = t.tamanoSms;
  }
  // Zero is passed on as well, so a run can ask for no key on a unit whose file holds one.
  if (t.clave >= 0) e.ponClave(uint32_t(t.clave));
  if (!t.serie.isEmpty()) e.opciones["~SerialNumber"] = t.serie.toLatin1();
  // Users come first because templates and punches are generated per user. These calls also run on
  // a loaded state, on top of what its file held.
  if (t.usuarios > 0) e.generaUsuarios(t.usuarios, t.primerId);
  if (t.huellas > 0) e.generaHuellas(t.huellas);
  // --days 0 is taken as one day.
  if (t.porDia > 0) e.generaChecadas(t.porDia, std::max(1, t.dias));
  return true;
}

// Called before the emulator starts to listen, so the first client already meets the requested
// behaviour.
void aplicaModos(const Terminal& t, Emulador& emu) {
  emu.ponRetardo(t.retardo);
  emu.fallaClave(t.claveFalla);
  for (int c : t.rechazos) emu.rechazaComando(uint16_t(c));
  emu.ponNoAutorizadoSinClave(t.noAutorizado);
  emu.ponSinBuffer(t.sinBuffer);
  // This setter and the next take the opposite of the option: the fields name the departure, the
  // setters the usual way, so with neither option given both receive true.
  emu.ponTablaPequenaEnLinea(!t.tablasPorBuffer);
  emu.ponSiempreBulk(!t.datoSuelto);
  if (t.tramas == "split") emu.ponTramas(Emulador::Tramas::Partidas);
  if (t.tramas == "coalesced") emu.ponTramas(Emulador::Tramas::Juntas);
  emu.ponVerificaConUid(t.verificaUid);
  // -1 keeps the emulator's own interval, while 0 is passed on.
  if (t.reenvio >= 0) emu.ponReenvioEventos(t.reenvio);
  if (t.corte >= 0) emu.cortaTransferencia(t.corte);
  emu.ponChecksumErroneo(t.checksumErroneo);
  emu.ponTablaDeclarada(t.declarado);
  emu.ponDatosSinFin(t.sinFin);
  emu.ponGoteo(t.goteo);
  if (!t.enrolPuntajes.isEmpty()) emu.ponEnrolAutomatico(t.enrolPuntajes, t.enrolResultado);
}

}  // namespace

// Exit codes: 2 for arguments or a list that cannot be read, or no terminal or transport to run; 1
// when a terminal cannot be prepared or started, the pipe fails or a state is not saved; 0
// otherwise.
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
  // Also reached with a --config file whose list is empty.
  if (ts.isEmpty()) {
    std::fputs(kAyuda, stderr);
    return 2;
  }

  // Held by pointer, so growth of the vector does not move a running emulator. Entry i belongs to
  // ts[i], because each terminal either adds one or ends the program; the saving loop relies on
  // this.
  std::vector<std::unique_ptr<Emulador>> emus;
  for (const Terminal& t : ts) {
    if (!t.tcp && !t.udp) return error(QStringLiteral("%1: --no-tcp con --no-udp no deja transporte").arg(t.ip)), 2;
    EstadoTerminal e;
    if (!estado(t, e)) return 1;
    // Noted now for the message below, because the state is moved into the emulator next.
    const size_t usuarios = e.usuarios.size(), checadas = e.asistencia.size();
    const bool tft = e.generacion == Generacion::TFT;
    auto emu = std::make_unique<Emulador>(std::move(e));
    aplicaModos(t, *emu);
    QString err;
    if (!emu->inicia(QHostAddress(t.ip), t.puerto, t.udp, &err)) {
      error(err);
      return 1;
    }
    // inicia takes a switch for UDP but none for TCP, so a UDP-only terminal is started first and
    // its TCP side closed afterwards.
    if (!t.tcp) emu->cierraTcp();
    std::printf("zkemu: terminal %s en %s:%u%s (%zu usuarios, %zu checadas)\n", tft ? "TFT" : "BW", qPrintable(t.ip),
                unsigned(t.puerto), t.tcp ? (t.udp ? "" : " sólo TCP") : " sólo UDP", usuarios, checadas);
    emus.push_back(std::move(emu));
  }
  // Output to a pipe or file is buffered, and the loop below may run for hours; without the flush,
  // a script waiting for these lines would not see them.
  std::fflush(stdout);

  // The pipe, the notifier and the connection come before the handlers, so alSenal has a valid
  // descriptor to write to. A signal that arrives before exec() is not lost: its byte waits in the
  // pipe and the notifier fires once the loop runs.
  if (::pipe(pipeSenal) != 0) return error(QStringLiteral("pipe")), 1;
  QSocketNotifier aviso(pipeSenal[0], QSocketNotifier::Read);
  QObject::connect(&aviso, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
  std::signal(SIGINT, alSenal);
  std::signal(SIGTERM, alSenal);
  app.exec();

  int salida = 0;
  for (size_t i = 0; i < emus.size(); ++i) {
    // Stopped before its state is written, so the saving comes after its service has ended.
    emus[i]->detiene();
    const QString& archivo = ts[qsizetype(i)].archivo;
    QString err;
    // A failed save is reported and remembered in the exit code, but the loop goes on so the
    // remaining terminals still get theirs. A terminal without a file is simply dropped.
    if (!archivo.isEmpty() && !emus[i]->guarda(archivo, &err)) {
      error(err);
      salida = 1;
    }
  }
  std::printf("zkemu: estado guardado\n");
  return salida;
}
