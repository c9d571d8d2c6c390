#pragma once
#include "shared/Conexion.h"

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

// Loopback address n (1..254) of a block 127.0.<b>.* that this test process holds
// alone for its lifetime, so test programs running at once never share an address.
// A block in which any process has a socket bound when it is chosen is not taken.
QString IpLoopback(int n);
// The process's block was taken meanwhile by a process outside the lock (an
// address of it could not be bound): IpLoopback gives addresses of another free
// block from now on. False when no block is left.
bool OtroBloqueLoopback();
// Whether a socket of any process (a TCP listener, a UDP socket) is bound to an address of 127.0.<bloque>.*.
bool BloqueLoopbackEnUso(int bloque);

// Opens a connection to the test database; QVERIFY-friendly.
std::unique_ptr<Conexion> conecta(const ParametrosDB& p, QString* error = nullptr);

}  // namespace tornix::test
