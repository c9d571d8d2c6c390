/*
 * Runs user-written queries over a connection of its own, guarded twice: by a word check and by
 * the role the connection works with. Abre must come first: it connects, confirms the role, and
 * fills the lists of barred names from the system tables. Lee then checks the text against those
 * lists with RevisaVedados and passes it to the read-only reader only when nothing was found. The
 * lists are a snapshot, so rights changed later count only after another Abre.
 */
#include "LecturaSegura.h"

#include "Roles.h"

#include <QSqlError>
#include <QSqlQuery>

namespace tornix::db25 {

namespace {

const QString kSinDerechos =
    QStringLiteral("Error: Necesita que el administrador (sysdba) le asigne derechos sobre esta base de datos");

}  // namespace

ParametrosDB ParametrosLectura(const QSqlDatabase& db) {
  ParametrosDB p;
  // A blank host means the source connection had no server, which these settings spell "embedded".
  p.servidor = db.hostName().trimmed().isEmpty() ? QStringLiteral("embedded") : db.hostName();
  // Qt reports -1 for a port that was not set; 3050 is Firebird's default.
  p.puerto = db.port() > 0 ? db.port() : 3050;
  p.baseDatos = db.databaseName();
  p.usuario = db.userName();
  p.password = db.password();
  p.rol = kRolLectura;
  return p;
}

QString RevisaVedados(const QString& sql, const Vedados& v) {
  const QStringList w = nativo::Palabras(sql);
  for (qsizetype i = 0; i < w.size(); ++i) {
    const QString& p = w[i];
    // NEXT alone is allowed, as it may be an ordinary name; only NEXT followed by VALUE is
    // refused. The bound check covers a statement that ends in NEXT.
    if (p == QLatin1String("GEN_ID") ||
        (p == QLatin1String("NEXT") && i + 1 < w.size() && w[i + 1] == QLatin1String("VALUE")))
      return QStringLiteral("Una consulta no puede usar generadores (%1)")
          .arg(p == QLatin1String("NEXT") ? QStringLiteral("NEXT VALUE FOR") : p);
    // A word matches wherever it stands, so a column or alias that shares its name with a barred
    // routine or table is refused too.
    if (v.rutinas.contains(p))
      return QStringLiteral("Una consulta no puede ejecutar procedimientos ni funciones de la base de datos (%1)").arg(p);
    if (v.relaciones.contains(p))
      return QStringLiteral("No tiene permiso de consultar la tabla %1").arg(p);
  }
  return {};
}

LecturaSegura::LecturaSegura() : c_(QStringLiteral("Lectura")) {}

Resultado<> LecturaSegura::Abre(const ParametrosDB& p) {
  // Emptied first so that names barred on an earlier database do not carry over to this one.
  v_ = Vedados();
  if (const Resultado<> r = c_.abre(p); !r) return r;
  QSqlQuery q(c_.db());
  q.setForwardOnly(true);
  // A role the login does not hold is not taken: the connection then works with
  // no role at all. SYSDBA and the database's owner hold every privilege
  // whatever their role; for them the text check is the guard, and it needs the
  // role's privileges to exist.
  if (!q.exec(QStringLiteral("SELECT TRIM(CURRENT_ROLE), TRIM(CURRENT_USER), TRIM(D.MON$OWNER), "
                             "(SELECT COUNT(*) FROM RDB$ROLES WHERE RDB$ROLE_NAME = '%1') "
                             "FROM MON$DATABASE D")
                  .arg(kRolLectura)) ||
      !q.next()) {
    const QString e = q.lastError().text();
    c_.cierra();
    return Error{e};
  }
  const QString usuario = q.value(1).toString();
  const bool administrador = usuario == QLatin1String("SYSDBA") || usuario == q.value(2).toString();
  // An ordinary login needs the role in force. For SYSDBA or the owner it is enough that the role
  // exists: with CURRENT_ROLE NONE and a count of 1 they pass, with a count of 0 they are refused.
  const bool conRol = q.value(0).toString() == kRolLectura || (administrador && q.value(3).toInt() > 0);
  q.finish();
  if (!conRol) {
    c_.cierra();
    return Error{kSinDerechos};
  }
  // 'R' rows are user relations without a select grant to the role. 'P' rows are all user
  // procedures and packages, whatever their grants, and the functions without an execute grant.
  if (!q.prepare(QStringLiteral(
          "SELECT 'R', TRIM(R.RDB$RELATION_NAME) FROM RDB$RELATIONS R WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 "
          "AND NOT EXISTS (SELECT 1 FROM RDB$USER_PRIVILEGES P WHERE P.RDB$USER = :ROL AND P.RDB$USER_TYPE = 13 "
          "AND P.RDB$OBJECT_TYPE = 0 AND P.RDB$PRIVILEGE = 'S' AND P.RDB$RELATION_NAME = R.RDB$RELATION_NAME) "
          "UNION ALL SELECT 'P', TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
          "UNION ALL SELECT 'P', TRIM(RDB$PACKAGE_NAME) FROM RDB$PACKAGES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
          "UNION ALL SELECT 'P', TRIM(F.RDB$FUNCTION_NAME) FROM RDB$FUNCTIONS F "
          "WHERE COALESCE(F.RDB$SYSTEM_FLAG, 0) = 0 AND NOT EXISTS (SELECT 1 FROM RDB$USER_PRIVILEGES P "
          "WHERE P.RDB$USER = :ROL AND P.RDB$USER_TYPE = 13 AND P.RDB$OBJECT_TYPE = 15 AND P.RDB$PRIVILEGE = 'X' "
          "AND P.RDB$RELATION_NAME = F.RDB$FUNCTION_NAME)"))) {
    const QString e = q.lastError().text();
    c_.cierra();
    return Error{e};
  }
  // One bind by name serves both places where :ROL appears.
  q.bindValue(QStringLiteral(":ROL"), kRolLectura);
  if (!q.exec()) {
    const QString e = q.lastError().text();
    c_.cierra();
    return Error{e};
  }
  while (q.next())
    (q.value(0).toString() == QLatin1String("R") ? v_.relaciones : v_.rutinas) << q.value(1).toString();
  q.finish();
  // The driver's own read transaction ends here, before the reads of the caller.
  c_.db().commit();
  return {};
}

nativo::Lectura LecturaSegura::Lee(const QString& sql, const QVariantMap& parametros,
                                   const nativo::OpcionesLectura& o) {
  const QString razon = RevisaVedados(sql, v_);
  if (!razon.isEmpty()) {
    nativo::Lectura l;
    l.estado = nativo::Lectura::Estado::NoPermitida;
    l.error = razon;
    return l;
  }
  return nativo::LeeSoloLectura(c_.db(), sql, parametros, o);
}

}  // namespace tornix::db25
