#pragma once
#include "shared/Conexion.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace tornix::test {

// A fresh company database for one test, copied from a template made once per
// test process; the embedded engine's security database then holds the
// administrator of embebida() with its password.
class TestDb {
 public:
  explicit TestDb(const QString& carpeta = {});
  const ParametrosDB& parametros() const { return p_; }
  QString archivo() const { return p_.baseDatos; }
  bool ok() const { return ok_; }
  const QString& error() const { return error_; }
  // The settings of another login working through a role (the embedded engine
  // takes it with any password).
  ParametrosDB como(const QString& usuario, const QString& rol) const {
    ParametrosDB p = p_;
    p.usuario = usuario;
    p.password = QStringLiteral("x");
    p.rol = rol;
    return p;
  }

  // Settings of an embedded connection to a database file.
  static ParametrosDB embebida(const QString& archivo);
  // Makes the template; set by the schema area to load the schema and engine.
  static Resultado<> creaPlantilla(const QString& archivo);

 private:
  std::unique_ptr<QTemporaryDir> propio_;
  ParametrosDB p_;
  bool ok_ = false;
  QString error_;
};

// Every generator's value and the row count of each table, as one text, to
// compare before and after something that must write nothing.
QString GeneradoresYFilas(const QSqlDatabase& db, const QStringList& tablas);

}  // namespace tornix::test
