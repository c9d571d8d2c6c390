/*
 * Makes sure that the embedded engine's security database exists and holds the administrator's
 * login. Empty input is refused before the disk is looked at; then a missing file is created, and
 * a SYSDBA connection counts the rows of that login. That count picks the way on: a known login
 * has its password verified, an unknown one is created over the same connection, opened again.
 */
#include "BaseSeguridad.h"

#include "CreaBaseDeDatos.h"
#include "shared/Conexion.h"
#include "shared/SeguridadEmbebida.h"
#include "shared/Transaccion.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace tornix::db {

namespace {
// Wraps s in the quote c and doubles each c inside it, so that O'Brien becomes 'O''Brien'. CREATE
// USER takes no bound parameters, so its name and password have to be written into the statement.
QString cita(QString s, QLatin1Char c) { return c + s.replace(c, QString(2, c)) + c; }
}  // namespace

Resultado<> PreparaBaseSeguridad(const QString& administrador, const QString& password) {
  // From here on only this form of the name is used, so the lookup, the password check and the
  // creation all speak of the same login.
  const QString nombre = seguridad::NombreLogin(administrador);
  if (nombre.isEmpty()) return Error{QStringLiteral("Falta el nombre del administrador de la base de datos")};
  if (password.isEmpty()) return Error{QStringLiteral("Falta la contraseña del administrador de la base de datos")};
  const Resultado<QString> ruta = seguridad::RutaBaseSeguridad();
  if (!ruta) return Error{QStringLiteral("No se puede registrar al administrador %1: ").arg(nombre) + ruta.error()};
  ParametrosDB p;
  p.servidor = QStringLiteral("embedded");
  p.baseDatos = *ruta;
  p.usuario = QStringLiteral("SYSDBA");
  if (!QFileInfo::exists(p.baseDatos)) {
    if (const Resultado<> c = CreaBaseDeDatos(p); !c)
      return Error{QStringLiteral("No se pudo crear la base de seguridad %1:\n%2").arg(p.baseDatos, c.error())};
    // CreaBaseDeDatos leaves synchronous writes off. No long load follows here, so they go on at
    // once, and only for a file just created.
    if (const Resultado<> f = EscrituraForzada(p, true); !f) return f;
  }
  Conexion c(QStringLiteral("BaseSeguridad"));
  if (const Resultado<> a = c.abre(p); !a)
    return Error{QStringLiteral("No se pudo abrir la base de seguridad %1:\n%2").arg(p.baseDatos, a.error())};
  // Stays 0 when the table of logins is not there, which leads to the creation below.
  int hay = 0;
  {
    // The inner block destroys the query before the connection is closed; a query still alive
    // would keep using it.
    QSqlQuery q(c.db());
    // A new security database has no table of logins until the first one is made.
    if (q.exec(QStringLiteral("Select Count(*) From RDB$RELATIONS Where RDB$RELATION_NAME = 'PLG$SRP'")) && q.next() &&
        q.value(0).toInt() > 0) {
      q.prepare(QStringLiteral("Select Count(*) From PLG$SRP Where PLG$USER_NAME = ?"));
      q.addBindValue(nombre);
      if (!q.exec() || !q.next()) return Error{q.lastError().text(), q.lastError().nativeErrorCode()};
      hay = q.value(0).toInt();
    }
  }
  c.cierra();
  if (hay > 0) {
    const Resultado<bool> v = seguridad::VerificaPassword(nombre, password);
    // An error means that the check could not be made and keeps its code; a false value means that
    // it was made and the password did not match.
    if (!v) return Error{v.error(), v.codigo()};
    if (!*v) return Error{QStringLiteral("La contraseña del administrador %1 no es correcta").arg(nombre)};
    return {};
  }
  if (const Resultado<> a = c.abre(p); !a) return a;
  // The name is quoted as an identifier and the password as a string literal. Both places are
  // filled by one arg call: with two chained calls, a "%2" inside the name would be replaced too.
  const Resultado<> r = ejecutaEnTransaccion(
      c.db(), QStringLiteral("CREATE USER %1 PASSWORD %2 USING PLUGIN Srp")
                  .arg(cita(nombre, QLatin1Char('"')), cita(password, QLatin1Char('\''))));
  c.cierra();
  if (!r) {
    QString texto = r.error();
    // The password is masked before the server's text goes into the message. It cannot be empty
    // here, which matters because replacing an empty string would insert the mask between all the
    // characters.
    texto.replace(password, QStringLiteral("****"));
    return Error{QStringLiteral("No se pudo registrar al administrador %1 en la base de seguridad:\n%2")
                     .arg(nombre, texto)};
  }
  return {};
}

}  // namespace tornix::db
