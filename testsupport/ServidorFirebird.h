#pragma once
#include "shared/Conexion.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace tornix::test {

// A private Firebird server for one test process, run from the Debian engine:
// its own configuration, security database (SYSDBA with kPassword) and lock
// folder in a temporary folder, listening on a free port of 127.0.0.1. Started
// by the constructor and stopped by the destructor (and with the test process);
// no system service is involved.
class ServidorFirebird {
 public:
  static constexpr const char* kHost = "127.0.0.1";
  static constexpr const char* kUsuario = "SYSDBA";
  static constexpr const char* kPassword = "masterkey";

  ServidorFirebird();
  ~ServidorFirebird();
  ServidorFirebird(const ServidorFirebird&) = delete;
  ServidorFirebird& operator=(const ServidorFirebird&) = delete;

  bool ok() const { return proceso_.state() == QProcess::Running && error_.isEmpty(); }
  const QString& error() const { return error_; }
  quint16 puerto() const { return puerto_; }

  // Settings of a connection through this server to a database file.
  ParametrosDB parametros(const QString& archivo) const;

  // Stops the server as its service would be (its attachments die with it);
  // true once it ended.
  bool detiene();
  // Starts it again on the same port (after detiene); false with error().
  bool reanuda();

 private:
  bool preparaCarpeta();
  bool creaSeguridad();
  bool arranca(quint16 puerto);
  void termina();

  QTemporaryDir dir_;
  QProcess proceso_;
  quint16 puerto_ = 0;
  QString error_;
};

}  // namespace tornix::test
