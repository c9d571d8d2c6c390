#pragma once
// Server tests that run each case against the embedded engine and a private
// database server: `modos()` as the cases' data, `parametros` for a database file.
#include "attendance/db/testsupport/TestDb.h"
#include "testsupport/ServidorFirebird.h"

#include <QTest>

#include <memory>

namespace tornix::server::pruebas {

struct DosMotores {
  std::unique_ptr<test::ServidorFirebird> fb;

  // Starts the server (initTestCase); false with its error.
  bool arranca() {
    fb = std::make_unique<test::ServidorFirebird>();
    return fb->ok();
  }
  // Settings for a database file: through the private server or embedded.
  ParametrosDB parametros(bool servidor, const QString& archivo) const {
    return servidor ? fb->parametros(archivo) : test::TestDb::embebida(archivo);
  }
  static void modos() {
    QTest::addColumn<bool>("servidor");
    QTest::newRow("embebida") << false;
    QTest::newRow("servidor") << true;
  }
};

}  // namespace tornix::server::pruebas
