/*
 * Reads and writes the database settings of Tornix.ini, finds the embedded engine's folder, and
 * wraps one named QIBASE connection in each Conexion. ConnectDB ties these together: Lee fills the
 * settings, abre opens with them, and ProtegePassword replaces a clear password once it has opened
 * a connection. The engine folder travels through the FIREBIRD environment variable, which the
 * constructor settles before it adds its connection. Live connections sit in a registry behind a
 * mutex, so that AseguraConexionesDelHilo can check the calling thread's own. The error
 * classifiers tell a lost connection, which asegura reopens, from other refusals.
 */
#include "Conexion.h"

#include "Instalacion.h"
#include "InstalacionPaquete.h"
#include "Secretos.h"
#include "Tools.h"
#include "Transaccion.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QThread>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>

namespace tornix {

bool ParametrosDB::embebido() const {
  // Trimmed first, so " Embedded " and a server of blanks both count as embedded, while
  // "LocalHost" does not.
  const QString s = servidor.trimmed();
  return s.isEmpty() || s.compare(QStringLiteral("embedded"), Qt::CaseInsensitive) == 0;
}

// Stricter than embebido about the server: an empty one is incomplete here, so settings read from
// the ini ask for the embedded engine by the word "embedded".
bool ParametrosDB::completos() const {
  return !servidor.isEmpty() && !baseDatos.isEmpty() && !usuario.isEmpty() && !password.isEmpty();
}

namespace tornixini {

Lectura Lee(ParametrosDB& out, const QString& ruta) {
  const QString archivo = ruta.isEmpty() ? rutaTornixIni() : ruta;
  if (!QFileInfo::exists(archivo)) return Lectura::SinArchivo;
  QSettings ini(archivo, QSettings::IniFormat);
  ini.beginGroup(QStringLiteral("FireBirdTornix25"));
  // The default stands in for a missing key only; a key present with no value gives an empty
  // server, and the result is Incompleta.
  out.servidor = ini.value(QStringLiteral("Server"), QStringLiteral("LocalHost")).toString();
  out.baseDatos = ini.value(QStringLiteral("DataBase")).toString();
  out.usuario = ini.value(QStringLiteral("UserName")).toString();
  const QString guardado = ini.value(QStringLiteral("Password")).toString();
  const std::optional<QString> claro = secretos::Desprotege(guardado);
  // A password that cannot be opened becomes empty, so completos() fails and ConnectDB stops
  // before it tries to log in; passwordIlegible tells this case from a password that was never
  // set.
  out.password = claro.value_or(QString());
  out.passwordIlegible = !claro;
  out.passwordEnClaro = !guardado.isEmpty() && !secretos::EsProtegido(guardado) && !secretos::EsProtegidoCon(guardado);
  out.rol = kRolAdministradorDB;
  bool ok = false;
  const int puerto = ini.value(QStringLiteral("Port")).toString().trimmed().toInt(&ok);
  // Text, zero, negative and out-of-range ports fall back: "3051" gives 3051, while "abc", "0" and
  // "70000" give 3050.
  out.puerto = ok && puerto > 0 && puerto < 65536 ? puerto : 3050;
  // The fields and flags are filled even for Incompleta, so a caller can still show what was read;
  // with SinArchivo, `out` is left untouched.
  return out.completos() ? Lectura::Ok : Lectura::Incompleta;
}

Resultado<> Escribe(const ParametrosDB& p, const QString& ruta, const QString& seccion) {
  // Done before the file is touched, so that a failure here leaves the stored settings as they
  // were.
  const Resultado<QString> password = secretos::Protege(p.password);
  if (!password) return Error{QStringLiteral("No se pudo proteger el password: ") + password.error()};
  const QString archivo = ruta.isEmpty() ? rutaTornixIni() : ruta;
  if (!ArchivoPrivado(archivo)) return Error{QStringLiteral("No se pudo escribir el archivo ") + archivo};
  QSettings ini(archivo, QSettings::IniFormat);
  ini.beginGroup(seccion);
  ini.setValue(QStringLiteral("Server"), p.servidor);
  ini.setValue(QStringLiteral("DataBase"), p.baseDatos);
  ini.setValue(QStringLiteral("UserName"), p.usuario);
  ini.setValue(QStringLiteral("Password"), *password);
  ini.setValue(QStringLiteral("Port"), QString::number(p.puerto));
  ini.endGroup();
  // Forces the write now, so that status() can report a failure; left to the destructor, it would
  // go unnoticed.
  ini.sync();
  if (ini.status() != QSettings::NoError) return Error{QStringLiteral("No se pudo escribir el archivo ") + archivo};
  return {};
}

void ProtegePassword(const QString& password, const QString& ruta) {
  static QMutex m;
  // Keeps the read, the check and the rewrite below together among this process's threads.
  QMutexLocker g(&m);
  QSettings ini(ruta.isEmpty() ? rutaTornixIni() : ruta, QSettings::IniFormat);
  const QString clave = QStringLiteral("FireBirdTornix25/Password");
  const QString guardado = ini.value(clave).toString();
  // The file is read again because it may have changed since Lee: a value that no longer equals
  // the password given stays untouched.
  if (guardado.isEmpty() || secretos::EsProtegido(guardado) || guardado != password) return;
  const Resultado<QString> protegido = secretos::Protege(password);
  // The protected form must open back to the same password before it replaces the clear one;
  // otherwise the file could be left with a password nobody can read.
  if (!protegido || protegido->isEmpty() || secretos::Desprotege(*protegido) != password) return;
  ArchivoPrivado(ruta.isEmpty() ? rutaTornixIni() : ruta);
  ini.setValue(clave, *protegido);
  ini.sync();
}

}  // namespace tornixini

namespace {

// FIREBIRD for the embedded engine, when unset: the package's programs get an
// engine folder of their own in the installation folder, others the engine folder
// beside them or in the installation folder.
void UbicaMotorEmbebido() {
  // A value set from outside wins, even an empty one or a folder without an engine;
  // CarpetaMotorEmbebido is where such a value is reported.
  if (qEnvironmentVariableIsSet("FIREBIRD")) return;
  // The package's engine folder is read-only: the installation folder gets one of its own.
  if (QCoreApplication::instance() && paquete::EsDePaquete(QCoreApplication::applicationDirPath())) {
    // Connections may be made on several threads at once: one prepares the folder while the others
    // wait, then find FIREBIRD set by the second check.
    static QMutex candado;
    const QMutexLocker bloqueo(&candado);
    if (qEnvironmentVariableIsSet("FIREBIRD")) return;  // made by another thread meanwhile
    const QString motor = QDir(carpetaInstalacion()).filePath(QStringLiteral("firebird"));
    const Resultado<> r = paquete::PreparaMotor(paquete::CarpetaMotor(QCoreApplication::applicationDirPath()), motor);
    if (r) {
      // Set only after PreparaMotor succeeded, since a thread that sees the variable skips all
      // preparation.
      qputenv("FIREBIRD", QFile::encodeName(motor));
      if (!qEnvironmentVariableIsSet("FIREBIRD_LOCK"))
        qputenv("FIREBIRD_LOCK", QFile::encodeName(QDir(motor).filePath(QStringLiteral("lock"))));
      return;
    }
    // A failed preparation is logged but does not end the search: the folders below are still
    // tried.
    Bitacora(QStringLiteral("Conexion"), QStringLiteral("Error al preparar el motor de la base de datos|Error: "),
             r.error());
  }
  QStringList candidatas;
  // applicationDirPath needs the application object; without one, only the installation folder is
  // searched.
  if (QCoreApplication::instance()) candidatas << QDir(QCoreApplication::applicationDirPath()).filePath("firebird");
  candidatas << QDir(carpetaInstalacion()).filePath("firebird");
  for (const QString& c : candidatas) {
    // firebird.conf marks a usable folder, and the first match wins, so the one beside the program
    // goes before the installation folder's. With no match FIREBIRD stays unset.
    if (QFileInfo::exists(QDir(c).filePath("firebird.conf"))) {
      qputenv("FIREBIRD", QFile::encodeName(c));
      return;
    }
  }
}

}  // namespace

void PreparaMotorEmbebido() {
  UbicaMotorEmbebido();
  paquete::CargaJuegosDeCaracteres(qEnvironmentVariable("FIREBIRD"));
}

Resultado<QString> CarpetaMotorEmbebido() {
  PreparaMotorEmbebido();
  const QString carpeta = qEnvironmentVariable("FIREBIRD");
  if (carpeta.isEmpty())
    return Error{QStringLiteral("No se encontró la carpeta del motor de la base de datos: falta la carpeta firebird "
                                "(con su firebird.conf) junto al programa o en la carpeta de instalación %1.")
                     .arg(QDir::toNativeSeparators(carpetaInstalacion()))};
  // Needed although the search above looks for the same file, because a FIREBIRD set beforehand
  // was accepted without a look at its folder.
  if (!QFileInfo::exists(QDir(carpeta).filePath(QStringLiteral("firebird.conf"))))
    return Error{QStringLiteral("La carpeta del motor de la base de datos %1 (variable FIREBIRD) no tiene su "
                                "firebird.conf.")
                     .arg(QDir::toNativeSeparators(carpeta))};
  return QDir(carpeta).absolutePath();
}

namespace {
QString siguienteNombre(const QString& prefijo) {
  // One counter serves every prefix, because Qt's connection names are global to the process and
  // adding a name again replaces the earlier connection. If "A" takes the first number and "B" the
  // next, the names are "A#1" and "B#2".
  static QAtomicInteger<quint64> contador;
  return QStringLiteral("%1#%2").arg(prefijo).arg(++contador);
}

// A static inside a function is built on first use, so a Conexion made during static
// initialization still finds its mutex; registro() works the same way.
QMutex& candadoRegistro() {
  static QMutex m;
  return m;
}
// Every live connection, for AseguraConexionesDelHilo.
QSet<Conexion*>& registro() {
  static QSet<Conexion*> r;
  return r;
}
}  // namespace

Conexion::Conexion(const QString& prefijo) : nombre_(siguienteNombre(prefijo)), hilo_(QThread::currentThread()) {
  // Comes before addDatabase, so that FIREBIRD is in place when the driver and its client library
  // get loaded.
  PreparaMotorEmbebido();
  QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), nombre_);
  const QMutexLocker g(&candadoRegistro());
  registro().insert(this);
}

Conexion::~Conexion() {
  {
    // Leaves the registry first, so that no one can pick up a connection that is being taken down.
    const QMutexLocker g(&candadoRegistro());
    registro().remove(this);
  }
  {
    // The block ends this handle's life before removeDatabase, which warns and breaks handles
    // still in use. The `false` keeps the lookup from opening a closed connection.
    QSqlDatabase d = QSqlDatabase::database(nombre_, false);
    if (d.isOpen()) d.close();
  }
  QSqlDatabase::removeDatabase(nombre_);
}

QSqlDatabase Conexion::db() const { return QSqlDatabase::database(nombre_, false); }

bool Conexion::abierta() const { return db().isOpen(); }

void Conexion::cierra() {
  // Marks the close as intended, so AseguraConexionesDelHilo leaves this connection alone; one
  // that the server dropped keeps the flag and is opened again.
  enUso_ = false;
  QSqlDatabase d = db();
  if (d.isOpen()) d.close();
}

Resultado<> Conexion::abre(const ParametrosDB& p) {
  // Kept before opening, so that reabre can retry after a failed attempt. When reabre passes
  // *parametros_ itself, the value is assigned in place and `p` stays valid.
  parametros_ = p;
  QSqlDatabase d = db();
  if (d.isOpen()) d.close();
  if (p.embebido()) {
    // An empty host makes the driver pass the bare path, and -1 is Qt's unset port; both also
    // clear what an earlier abre left in the same connection.
    d.setHostName(QString());
    d.setPort(-1);
  } else {
    d.setHostName(p.servidor.trimmed());
    d.setPort(p.puerto);
  }
  d.setDatabaseName(p.baseDatos);
  d.setUserName(p.usuario);
  d.setPassword(p.password);
  // Options are joined by semicolons and take effect at open(), so they must be complete by then.
  // With the role Lee sets, the string ends in ";ISC_DPB_SQL_ROLE_NAME=ADMINISTRADOR".
  QString opciones = QStringLiteral("ISC_DPB_LC_CTYPE=ISO8859_1;ISC_DPB_SQL_DIALECT=3");
  if (!p.rol.isEmpty()) opciones += QStringLiteral(";ISC_DPB_SQL_ROLE_NAME=") + p.rol;
  d.setConnectOptions(opciones);
  if (d.open()) {
    enUso_ = true;
    return {};
  }
  return Error{d.lastError().text(), d.lastError().nativeErrorCode()};
}

Resultado<> Conexion::reabre() {
  if (!parametros_) return Error{kMsgSinConexion};
  const Resultado<> r = abre(*parametros_);
  if (r) return r;
  // The server's text and code are carried along, so EsConexionPerdida still recognises the
  // wrapped error.
  return Error{kMsgServidorInalcanzable + QStringLiteral(". Detalle: ") + r.error(), r.codigo()};
}

Resultado<> Conexion::asegura() {
  // Without settings abre was never called, so there is nothing to reopen with: an open connection
  // is accepted without a round trip, a closed one is refused.
  if (!parametros_) return abierta() ? Resultado<>{} : Resultado<>{Error{kMsgSinConexion}};
  if (abierta()) {
    // isOpen() reflects only the client's side, so a real query is needed; RDB$DATABASE always has
    // one row. The query object ends with this block, before reabre closes the connection under
    // it.
    QSqlQuery q(db());
    if (q.exec(QStringLiteral("SELECT 1 FROM RDB$DATABASE")) && q.next()) return {};
    const QSqlError e = q.lastError();
    // Any other refusal is returned as it is, since opening again would not cure it.
    if (!EsConexionPerdida(e)) return Error{e.text(), e.nativeErrorCode()};
  }
  return reabre();
}

Resultado<> AseguraConexionesDelHilo() {
  QList<Conexion*> propias;
  {
    // The lock covers only the copying of the list; the checks may wait on the network, and other
    // threads must be able to create and destroy connections meanwhile.
    const QMutexLocker g(&candadoRegistro());
    for (Conexion* c : std::as_const(registro()))
      if (c->hilo_ == QThread::currentThread() && c->enUso_) propias << c;
  }
  Resultado<> primera;
  for (Conexion* c : std::as_const(propias)) {
    const Resultado<> r = c->asegura();
    // The loop goes on after a refusal, so the remaining connections are still checked and
    // reopened; only the first error is kept.
    if (!r && primera) primera = r;
  }
  return primera;
}

bool EsConexionPerdida(const QString& texto, const QString& codigo) {
  // Firebird's status codes (isc_network_error, isc_net_read_err,
  // isc_net_write_err, isc_lost_db_connection, isc_conn_lost, isc_att_shutdown,
  // isc_shutdown, isc_bad_db_handle) or the engine's texts of them, which is all
  // the Qt driver gives.
  static const QStringList codigos = {QStringLiteral("335544721"), QStringLiteral("335544726"),
                                      QStringLiteral("335544727"), QStringLiteral("335544741"),
                                      QStringLiteral("335544648"), QStringLiteral("335544856"),
                                      QStringLiteral("335544528"), QStringLiteral("335544324")};
  // An exact code settles it; otherwise the texts are searched as fragments, since the driver can
  // surround the engine's message with its own words.
  if (codigos.contains(codigo)) return true;
  static const char* const textos[] = {"Error writing data to the connection",
                                       "Error reading data from the connection",
                                       "Unable to complete network request",
                                       "connection lost to database",
                                       "connection shutdown",
                                       "invalid database handle",
                                       "Connection lost"};
  for (const char* t : textos)
    if (texto.contains(QLatin1String(t), Qt::CaseInsensitive)) return true;
  return false;
}

bool EsConexionPerdida(const QSqlError& e) { return EsConexionPerdida(e.text(), e.nativeErrorCode()); }

bool EsFallaDelServidor(const QString& texto, const QString& codigo) {
  // A lost connection is the first kind of server failure; "No space left on device" is one too,
  // but not a lost connection, so it does not lead to a reopening.
  if (EsConexionPerdida(texto, codigo)) return true;
  // isc_io_error, isc_io_read_err, isc_io_write_err, isc_read_only_database,
  // isc_unavailable, or their texts.
  static const QStringList codigos = {QStringLiteral("335544344"), QStringLiteral("335544736"),
                                      QStringLiteral("335544737"), QStringLiteral("335544765"),
                                      QStringLiteral("335544375")};
  if (codigos.contains(codigo)) return true;
  static const char* const textos[] = {"I/O error", "No space left on device", "File too large", "read-only database",
                                       "unavailable database"};
  for (const char* t : textos)
    if (texto.contains(QLatin1String(t), Qt::CaseInsensitive)) return true;
  return false;
}

bool EsFallaDelServidor(const QSqlError& e) { return EsFallaDelServidor(e.text(), e.nativeErrorCode()); }

ResultadoConexion ConnectDB(Conexion& c, const QString& contexto, const QString& contextoConexion) {
  ResultadoConexion r;
  ParametrosDB p;
  // Both ini failures are logged and leave r.error empty; only a refused connection carries the
  // server's text.
  switch (tornixini::Lee(p)) {
    case tornixini::Lectura::SinArchivo:
      Bitacora(contexto, kMsgSinIni);
      r.falla = ResultadoConexion::SinArchivo;
      return r;
    case tornixini::Lectura::Incompleta:
      Bitacora(contexto, kMsgConfigDB);
      r.falla = ResultadoConexion::Incompleta;
      return r;
    case tornixini::Lectura::Ok: break;
  }
  if (const Resultado<> abierta = c.abre(p); !abierta) {
    r.error = abierta.error();
    Bitacora(contextoConexion.isEmpty() ? contexto : contextoConexion, kMsgConexionDB, r.error);
    r.falla = ResultadoConexion::Conexion;
    return r;
  }
  // Waits for a successful open, which proves that the clear password is the right one. The
  // connection stands whether or not the rewrite takes place.
  if (p.passwordEnClaro) tornixini::ProtegePassword(p.password);
  return r;
}

}  // namespace tornix
