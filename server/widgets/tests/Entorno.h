#pragma once
// Fixture of the server frame tests: a fresh installation folder and company
// database, Tornix.ini pointing at it, a connection for checks and the message
// boxes answered and recorded.
#include "shared/widgets/Mensajes.h"
#include "shared/Transaccion.h"
#include "terminales/EstacionesDB.h"
#include "attendance/db/testsupport/TestDb.h"
#include "testsupport/TestSupport.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTest>

#include <memory>

namespace tornix::test {

struct Entorno {
  TestHome home;
  TestDb db;
  std::unique_ptr<Conexion> c;
  QStringList mensajes;
  mensajes::Respuesta respuesta = mensajes::Si;

  Entorno() {
    home.escribeTornixIni(db.parametros());
    c = conecta(db.parametros());
    mensajes::EstableceInterceptor([this](mensajes::Tipo, const QString&, const QString& texto) {
      mensajes << texto;
      return respuesta;
    });
  }
  ~Entorno() { mensajes::EstableceInterceptor({}); }
  bool ok() const { return db.ok() && c; }

  // Runs a statement on the check connection, committed.
  bool ejecuta(const QString& sql) {
    const Resultado<> r = ejecutaEnTransaccion(c->db(), sql);
    if (!r) qWarning() << sql << r.error();
    return r.ok();
  }
  // A station "T<n>" of model "Mod<n>" at an address, with its stored key and serial.
  bool estacion(int n, const QString& ip, const QString& clave = {}, const QString& serial = {}) {
    const Resultado<> r = ejecutaEnTransaccion(
        c->db(),
        QStringLiteral("INSERT INTO TSTerminales (Estacion, Descripcion, IP, Modelo, PasswordFB, Serial) "
                       "VALUES (?, ?, ?, ?, ?, ?)"),
        {n, QStringLiteral("T%1").arg(n), ip, QStringLiteral("Mod%1").arg(n), clave, serial});
    if (!r) qWarning() << r.error();
    return r.ok();
  }
  // First column of the first row, as text (empty when no row).
  QString valor(const QString& sql) {
    Transaccion t(c->db());  // a fresh snapshot of what the windows committed
    QSqlQuery q(t.db());
    QString v;
    if (q.exec(sql) && q.next()) v = q.value(0).toString();
    return v;
  }
  int entero(const QString& sql) { return valor(sql).toInt(); }
  // A station's key as the programs read it (it is stored under the database's
  // key); "?" without the row.
  QString clave(int n) {
    const Resultado<std::optional<DatosEstacion>> r = estacionesdb::Trae(c->db(), n);
    return r && *r ? (*r)->password : QStringLiteral("?");
  }
};

// Waits until a window's run (a batch dialog's, a frame's terminal task) has
// ended, as the user sees it.
template <class Ventana>
bool esperaFin(Ventana& v, int ms = 20000) {
  return QTest::qWaitFor([&v] { return !v.Corriendo(); }, ms);
}

}  // namespace tornix::test
