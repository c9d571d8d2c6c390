#include "Conexion.h"

#include "Instalacion.h"
#include "Secretos.h"
#include "Tools.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QSqlError>

#include <ibase.h>

namespace tornix {

bool ParametrosDB::embebido() const { return servidor.trimmed().compare(QStringLiteral("embedded"), Qt::CaseInsensitive) == 0; }

bool ParametrosDB::completos() const {
  return !servidor.isEmpty() && !baseDatos.isEmpty() && !usuario.isEmpty() && !password.isEmpty();
}

namespace tornixini {

Lectura Lee(ParametrosDB& out, const QString& ruta) {
  const QString archivo = ruta.isEmpty() ? rutaTornixIni() : ruta;
  if (!QFileInfo::exists(archivo)) return Lectura::SinArchivo;
  QSettings ini(archivo, QSettings::IniFormat);
  ini.beginGroup(QStringLiteral("FireBirdTornix25"));
  out.servidor = ini.value(QStringLiteral("Server"), QStringLiteral("LocalHost")).toString();
  out.baseDatos = ini.value(QStringLiteral("DataBase")).toString();
  out.usuario = ini.value(QStringLiteral("UserName")).toString();
  const auto pass = secretos::Desprotege(ini.value(QStringLiteral("Password")).toString());
  out.password = pass.value_or(QString());
  bool ok = false;
  const int puerto = ini.value(QStringLiteral("Port")).toString().trimmed().toInt(&ok);
  out.puerto = ok && puerto > 0 && puerto < 65536 ? puerto : 3050;
  return out.completos() ? Lectura::Ok : Lectura::Incompleta;
}

bool Escribe(const ParametrosDB& p, const QString& ruta) {
  QSettings ini(ruta.isEmpty() ? rutaTornixIni() : ruta, QSettings::IniFormat);
  ini.beginGroup(QStringLiteral("FireBirdTornix25"));
  ini.setValue(QStringLiteral("Server"), p.servidor);
  ini.setValue(QStringLiteral("DataBase"), p.baseDatos);
  ini.setValue(QStringLiteral("UserName"), p.usuario);
  ini.setValue(QStringLiteral("Password"), secretos::Protege(p.password));
  ini.setValue(QStringLiteral("Port"), QString::number(p.puerto));
  ini.endGroup();
  ini.sync();
  return ini.status() == QSettings::NoError;
}

}  // namespace tornixini

void PreparaMotorEmbebido() {
  if (qEnvironmentVariableIsSet("FIREBIRD")) return;
  QStringList candidatas;
  if (QCoreApplication::instance()) candidatas << QDir(QCoreApplication::applicationDirPath()).filePath("firebird");
  candidatas << QDir(carpetaInstalacion()).filePath("firebird");
  for (const QString& c : candidatas) {
    if (QFileInfo::exists(QDir(c).filePath("firebird.conf"))) {
      qputenv("FIREBIRD", QFile::encodeName(c));
      return;
    }
  }
}

namespace {
QString siguienteNombre(const QString& prefijo) {
  static QAtomicInteger<quint64> contador;
  return QStringLiteral("%1#%2").arg(prefijo).arg(++contador);
}
}  // namespace

Conexion::Conexion(const QString& prefijo) : nombre_(siguienteNombre(prefijo)) {
  PreparaMotorEmbebido();
  QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), nombre_);
}

Conexion::~Conexion() {
  {
    QSqlDatabase d = QSqlDatabase::database(nombre_, false);
    if (d.isOpen()) d.close();
  }
  QSqlDatabase::removeDatabase(nombre_);
}

QSqlDatabase Conexion::db() const { return QSqlDatabase::database(nombre_, false); }

bool Conexion::abierta() const { return db().isOpen(); }

void Conexion::cierra() {
  QSqlDatabase d = db();
  if (d.isOpen()) d.close();
}

bool Conexion::abre(const ParametrosDB& p, QString* error) {
  QSqlDatabase d = db();
  if (d.isOpen()) d.close();
  if (p.embebido()) {
    d.setHostName(QString());
    d.setPort(-1);
  } else {
    d.setHostName(p.servidor.trimmed());
    d.setPort(p.puerto);
  }
  d.setDatabaseName(p.baseDatos);
  d.setUserName(p.usuario);
  d.setPassword(p.password);
  d.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=ISO8859_1;ISC_DPB_SQL_DIALECT=3"));
  if (d.open()) return true;
  if (error) *error = d.lastError().text();
  return false;
}

ResultadoConexion ConnectDB(Conexion& c, const QString& contexto) {
  ResultadoConexion r;
  ParametrosDB p;
  switch (tornixini::Lee(p)) {
    case tornixini::Lectura::SinArchivo:
      Bitacora(contexto, kMsgSinIni);
      r.falla = ResultadoConexion::SinArchivo;
      return r;
    case tornixini::Lectura::Incompleta:
      Bitacora(contexto, kMsgConfigDB);
      r.falla = ResultadoConexion::Incompleta;
      return r;
    case tornixini::Lectura::Ok:
      break;
  }
  if (!c.abre(p, &r.error)) {
    Bitacora(contexto, kMsgConexionDB, r.error);
    r.falla = ResultadoConexion::Conexion;
  }
  return r;
}

namespace {
// Database name as the client library takes it: a file, or host[/port]:file.
QString cadenaDestino(const ParametrosDB& p) {
  if (p.embebido()) return p.baseDatos;
  return p.servidor.trimmed() + (p.puerto != 3050 ? QStringLiteral("/%1").arg(p.puerto) : QString()) +
         QLatin1Char(':') + p.baseDatos;
}

QString textoEstado(const ISC_STATUS* status) {
  QString texto;
  char buf[512];
  const ISC_STATUS* pv = status;
  while (fb_interpret(buf, sizeof buf, &pv)) {
    if (!texto.isEmpty()) texto += QLatin1Char(' ');
    texto += QString::fromLocal8Bit(buf);
  }
  return texto;
}
}  // namespace

bool CreaBaseDeDatos(const ParametrosDB& p, QString* error) {
  PreparaMotorEmbebido();
  const QString destino = cadenaDestino(p);
  auto cita = [](QString s) { return QLatin1Char('\'') + s.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); };
  const QByteArray sql = (QStringLiteral("CREATE DATABASE %1 USER %2 PASSWORD %3 PAGE_SIZE 4096 DEFAULT CHARACTER SET ISO8859_1")
                              .arg(cita(destino), cita(p.usuario), cita(p.password)))
                             .toLocal8Bit();
  ISC_STATUS_ARRAY status{};
  isc_db_handle db = 0;
  isc_tr_handle tr = 0;
  if (isc_dsql_execute_immediate(status, &db, &tr, 0, sql.constData(), 3, nullptr)) {
    if (error) *error = textoEstado(status);
    return false;
  }
  isc_detach_database(status, &db);
  // Loading the schema statement by statement is bound by synchronous writes; the
  // creator turns them back on when the load is complete.
  return EscrituraForzada(p, false, error);
}

bool EscrituraForzada(const ParametrosDB& p, bool activa, QString* error) {
  PreparaMotorEmbebido();
  const QString destino = cadenaDestino(p);
  const QByteArray nombre = destino.toLocal8Bit();
  const QByteArray usuario = p.usuario.toUtf8();
  const QByteArray password = p.password.toUtf8();
  QByteArray dpb;
  dpb.append(char(isc_dpb_version1));
  dpb.append(char(isc_dpb_user_name)).append(char(usuario.size())).append(usuario);
  dpb.append(char(isc_dpb_password)).append(char(password.size())).append(password);
  dpb.append(char(isc_dpb_force_write)).append(char(1)).append(char(activa ? 1 : 0));
  ISC_STATUS_ARRAY status{};
  isc_db_handle db = 0;
  if (isc_attach_database(status, 0, nombre.constData(), &db, short(dpb.size()), dpb.constData())) {
    if (error) *error = textoEstado(status);
    return false;
  }
  isc_detach_database(status, &db);
  return true;
}

}  // namespace tornix
