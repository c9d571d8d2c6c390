#pragma once
#include "Conexion.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace tornix::test {

// A temporary installation folder: TORNIX_HOME points at it while the object lives.
class TestHome {
 public:
  TestHome();
  ~TestHome();
  QString ruta(const QString& relativa = {}) const;
  // Writes Tornix.ini section FireBirdTornix25 with these settings.
  void escribeTornixIni(const ParametrosDB& p) const;
  // Lines of Bitacora/Bitacora.txt (or .log), without line ends.
  QStringList bitacora(bool fallback = false) const;

 private:
  QTemporaryDir dir_;
  QByteArray previo_;
  bool habia_ = false;
};

// A fresh company database for one test, copied from a template made once per
// test process.
class TestDb {
 public:
  explicit TestDb(const QString& carpeta = {});
  const ParametrosDB& parametros() const { return p_; }
  QString archivo() const { return p_.baseDatos; }
  bool ok() const { return ok_; }
  const QString& error() const { return error_; }

  // Settings of an embedded connection to a database file.
  static ParametrosDB embebida(const QString& archivo);
  // Makes the template; set by the schema area to load the schema and engine.
  static bool creaPlantilla(const QString& archivo, QString* error);

 private:
  std::unique_ptr<QTemporaryDir> propio_;
  ParametrosDB p_;
  bool ok_ = false;
  QString error_;
};

// Loopback address n (1..254) of a block 127.0.<b>.* that this test process holds
// alone for its lifetime, so test programs running at once never share an address.
QString IpLoopback(int n);

// Opens a connection to the test database; QVERIFY-friendly.
std::unique_ptr<Conexion> conecta(const ParametrosDB& p, QString* error = nullptr);

}  // namespace tornix::test
