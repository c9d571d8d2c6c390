/*
 * Reads and writes the listener's settings and runs the push listener behind calls that wait for
 * their result. The constructor moves Conexiones to hilo_ and starts that thread; ConnectDB, Abre,
 * Cierra and escuchando then queue a lambda there and block until it has run, which is why they
 * can fill the caller's locals by reference. Calling one of them from hilo_ itself would deadlock.
 * limites_, agrupacion_ and reloj_ are read inside Abre, so their setters have to be called before
 * it.
 */
#include "ServidorPush.h"

#include "ConexionesPush.h"
#include "shared/Conexion.h"
#include "shared/Instalacion.h"
#include "shared/Tools.h"

#include <QFile>
#include <QSettings>
#include <QThread>

namespace tornix::server::push {

AjustesPush AjustesPush::Lee() {
  AjustesPush a;
  a.ip = TraeIPLocal();
  if (!QFile::exists(rutaTornixIni())) return a;
  QSettings ini(rutaTornixIni(), QSettings::IniFormat);
  ini.beginGroup(QStringLiteral("WebServer"));
  const QString ip = ini.value(QStringLiteral("IP")).toString().trimmed();
  if (!ip.isEmpty()) a.ip = ip;
  bool ok = false;
  // toInt gives 0 with ok false for empty or non-numeric text, so "abc", "0" and "70000" all keep
  // the default 8181, while " 9000 " is trimmed and accepted.
  const int puerto = ini.value(QStringLiteral("Puerto")).toString().trimmed().toInt(&ok);
  if (ok && puerto > 0 && puerto < 65536) a.puerto = quint16(puerto);
  const QString serial = ini.value(QStringLiteral("SerialOpciones")).toString().trimmed();
  if (!serial.isEmpty()) a.serialOpciones = serial;
  return a;
}

Resultado<> AjustesPush::Escribe() const {
  const QString archivo = rutaTornixIni();
  if (!QFile::exists(archivo)) return Error{kMsgSinIni};
  if (!ArchivoPrivado(archivo)) return Error{QStringLiteral("No se pudo escribir el archivo Tornix.ini")};
  QSettings ini(archivo, QSettings::IniFormat);
  ini.beginGroup(QStringLiteral("WebServer"));
  ini.setValue(QStringLiteral("IP"), ip.trimmed());
  ini.setValue(QStringLiteral("Puerto"), QString::number(puerto));
  ini.endGroup();
  // sync() writes the values now, so that status() can report a failed write before this returns.
  ini.sync();
  if (ini.status() != QSettings::NoError) return Error{QStringLiteral("No se pudo escribir el archivo Tornix.ini")};
  return {};
}

ServidorPush::ServidorPush(QObject* parent)
    : QObject(parent), hilo_(std::make_unique<QThread>()), contadores_(std::make_shared<Contadores>()) {
  hilo_->setObjectName(QStringLiteral("ServidorPush"));
  conexiones_ = new Conexiones(this, contadores_);
  conexiones_->moveToThread(hilo_.get());
  hilo_->start();
}

ServidorPush::~ServidorPush() {
  // Deleted on hilo_, where the object lives, while its event loop still runs; after quit() the
  // queued call would not be served and the wait here would not end.
  QMetaObject::invokeMethod(
      conexiones_, [this] { delete conexiones_; }, Qt::BlockingQueuedConnection);
  conexiones_ = nullptr;
  hilo_->quit();
  hilo_->wait();
}

ResultadoConexion ServidorPush::ConnectDB() {
  ResultadoConexion r;
  QMetaObject::invokeMethod(
      conexiones_, [&] { r = conexiones_->ConnectDB(); }, Qt::BlockingQueuedConnection);
  return r;
}

bool ServidorPush::Abre(const QHostAddress& direccion, quint16 puerto, const QString& serialOpciones, QString* error) {
  bool ok = false;
  QMetaObject::invokeMethod(
      conexiones_, [&] { ok = conexiones_->Abre(direccion, puerto, serialOpciones, limites_, agrupacion_, reloj_, error); },
      Qt::BlockingQueuedConnection);
  return ok;
}

void ServidorPush::Cierra() {
  QMetaObject::invokeMethod(
      conexiones_, [this] { conexiones_->Cierra(); }, Qt::BlockingQueuedConnection);
}

bool ServidorPush::escuchando() const {
  bool r = false;
  QMetaObject::invokeMethod(
      conexiones_, [&] { r = conexiones_->escuchando(); }, Qt::BlockingQueuedConnection);
  return r;
}

}  // namespace tornix::server::push
