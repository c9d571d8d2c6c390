#include "Roles.h"

#include "attendance/engine/InstaladorMotor.h"
#include "shared/Transaccion.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

namespace tornix::db25 {

namespace {

// Every privilege on these, for both roles, in the order they are granted.
const QStringList kTablasTodo{
    QStringLiteral("TSChecadas"),
    QStringLiteral("TSMensajesAdmin"),
    QStringLiteral("TSInformes"),
    QStringLiteral("TSCuentas"),
    QStringLiteral("TSGrupos"),
    QStringLiteral("TSProcesos"),
    QStringLiteral("TSProgramaDia"),
    QStringLiteral("TSProgramas"),
    QStringLiteral("TSProgramaTerminal"),
    QStringLiteral("TSRoles"),
    QStringLiteral("TSTerminales"),
    QStringLiteral("TSTipoChecada"),
    QStringLiteral("TSTipoProceso"),
    QStringLiteral("TSTipoVerificacion"),
    QStringLiteral("TSUsuarios"),
    QStringLiteral("TSZonasHorarias"),
    QStringLiteral("TSSMS"),
    QStringLiteral("TSLogs"),
    QStringLiteral("ChecadasComedor"),
    QStringLiteral("Checadas"),
    QStringLiteral("Asistencia"),
    QStringLiteral("CalendarioMaestro"),
    QStringLiteral("CalendarioDetalle"),
    QStringLiteral("VacacionesMaestro"),
    QStringLiteral("VacacionesDetalle"),
    QStringLiteral("CentrosDeCosto"),
    QStringLiteral("Proyectos"),
    QStringLiteral("Supervisores"),
    QStringLiteral("SupervisorProyecto"),
    QStringLiteral("Recesos"),
    QStringLiteral("Sucursales"),
    QStringLiteral("Departamentos"),
    QStringLiteral("Empleados"),
    QStringLiteral("Empresa"),
    QStringLiteral("Estados"),
    QStringLiteral("Puestos"),
};
const QStringList kTablasTodo2{
    QStringLiteral("Mensajes"),    QStringLiteral("Festivos"),
    QStringLiteral("TipoChecada"), QStringLiteral("CatalogoIncidencias"),
    QStringLiteral("Diccionario"), QStringLiteral("Consultas"),
};
const QStringList kTablasTodo3{
    QStringLiteral("Reportes"),    QStringLiteral("Monitores"), QStringLiteral("Incidencias"),
    QStringLiteral("Comentarios"), QStringLiteral("Tickets"),   QStringLiteral("TipoTicket"),
};
const QStringList kTablasTodo4{
    QStringLiteral("CambiosDeHorario"),
    QStringLiteral("BitacoraIncidencias"),
    QStringLiteral("V_GENERAL_DE_ASISTENCIA"),
    QStringLiteral("Bloqueos"),
};
// What the server programs' login also writes: enrollment photos and the second meal punches.
const QStringList kTablasServidor{QStringLiteral("RegFotoHuella"), QStringLiteral("ChecadasComedor2")};

Resultado<QStringList> nombres(const QSqlDatabase& db, const QString& sql, const QVariantList& valores = {}) {
  QSqlQuery q(db);
  q.prepare(sql);
  for (const QVariant& v : valores) q.addBindValue(v);
  if (!q.exec()) return Error{q.lastError().text(), q.lastError().nativeErrorCode()};
  QStringList v;
  while (q.next()) v << q.value(0).toString().trimmed();
  return v;
}

Resultado<> corre(const QSqlDatabase& db, const QStringList& sentencias) {
  for (const QString& s : sentencias) {
    if (const Resultado<> r = ejecutaEnTransaccion(db, s); !r)
      return Error{s + QStringLiteral("\n") + r.error(), r.codigo()};
  }
  return {};
}

// Whether a user holds a role.
Resultado<bool> tieneRol(const QSqlDatabase& db, const QString& usuario, const QString& rol) {
  const auto r = nombres(db,
                         QStringLiteral("SELECT RDB$USER FROM RDB$USER_PRIVILEGES WHERE RDB$USER = ? AND "
                                        "RDB$RELATION_NAME = ? AND RDB$PRIVILEGE = 'M'"),
                         {usuario, rol});
  if (!r) return Error{r.error()};
  return !r->isEmpty();
}

}  // namespace

QString RolDeNivel(int nivel) { return nivel != 0 ? kRolAdministrador : kRolNormal; }

QString NombreGuardado(const QString& login) {
  QString id = motor::IdentificadorSQL(login);
  if (id.startsWith(QLatin1Char('"')))
    id = id.mid(1, id.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
  return id;
}

QStringList PrivilegiosDeRol(const QString& rol) {
  const bool administrador = rol == kRolAdministrador;
  QStringList v;
  const auto otorga = [&](const QString& privilegios, const QString& objeto) {
    v << QStringLiteral("GRANT %1 ON %2 TO ROLE %3").arg(privilegios, objeto, rol);
  };
  for (const QString& t : kTablasTodo) otorga(QStringLiteral("ALL"), t);
  otorga(administrador ? QStringLiteral("ALL") : QStringLiteral("SELECT"), QStringLiteral("Usuarios"));
  for (const QString& t : kTablasTodo2) otorga(QStringLiteral("ALL"), t);
  otorga(QStringLiteral("SELECT"), QStringLiteral("TipoDia"));
  for (const QString& t : kTablasTodo3) otorga(QStringLiteral("ALL"), t);
  otorga(QStringLiteral("SELECT, INSERT"), QStringLiteral("Bitacora"));
  for (const QString& t : kTablasTodo4) otorga(QStringLiteral("ALL"), t);
  if (administrador)
    for (const QString& t : kTablasServidor) otorga(QStringLiteral("ALL"), t);
  return v;
}

Resultado<> PreparaRoles(const QSqlDatabase& db) {
  const auto roles = nombres(db, QStringLiteral("SELECT RDB$ROLE_NAME FROM RDB$ROLES"));
  if (!roles) return Error{roles.error()};
  QStringList sentencias;
  for (const QString& rol : {kRolAdministrador, kRolNormal}) {
    if (!roles->contains(rol)) sentencias << QStringLiteral("CREATE ROLE ") + rol;
  }
  if (const Resultado<> r = corre(db, sentencias); !r) return r;

  const auto escrituras = nombres(db,
                                  QStringLiteral("SELECT TRIM(RDB$PRIVILEGE) FROM RDB$USER_PRIVILEGES WHERE "
                                                 "RDB$USER = ? AND RDB$RELATION_NAME = 'USUARIOS' AND "
                                                 "RDB$PRIVILEGE IN ('I', 'U', 'D', 'R')"),
                                  {kRolNormal});
  if (!escrituras) return Error{escrituras.error()};
  sentencias.clear();
  if (!escrituras->isEmpty())
    sentencias << QStringLiteral("REVOKE INSERT, UPDATE, DELETE, REFERENCES ON Usuarios FROM ROLE NORMAL");
  sentencias << PrivilegiosDeRol(kRolAdministrador) << PrivilegiosDeRol(kRolNormal);

  const auto procedimientos =
      nombres(db, QStringLiteral("SELECT RDB$PROCEDURE_NAME FROM RDB$PROCEDURES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                                 "AND RDB$PACKAGE_NAME IS NULL ORDER BY RDB$PROCEDURE_NAME"));
  if (!procedimientos) return Error{procedimientos.error()};
  for (const QString& p : *procedimientos)
    sentencias << QStringLiteral("GRANT EXECUTE ON PROCEDURE %1 TO ROLE ADMINISTRADOR, ROLE NORMAL")
                      .arg(motor::IdentificadorSQL(p));
  const auto generadores =
      nombres(db, QStringLiteral("SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                                 "ORDER BY RDB$GENERATOR_NAME"));
  if (!generadores) return Error{generadores.error()};
  for (const QString& g : *generadores)
    sentencias << QStringLiteral("GRANT USAGE ON SEQUENCE %1 TO ROLE ADMINISTRADOR, ROLE NORMAL")
                      .arg(motor::IdentificadorSQL(g));
  const auto llaves = PrivilegiosLlaves(db);
  if (!llaves) return Error{llaves.error()};
  sentencias << *llaves;
  if (const Resultado<> r = corre(db, sentencias); !r) return r;
  return PreparaRolLectura(db);
}

Resultado<QStringList> PrivilegiosLlaves(const QSqlDatabase& db) {
  const auto tabla =
      nombres(db, QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'TSLLAVES'"));
  if (!tabla) return Error{tabla.error()};
  if (tabla->isEmpty()) return QStringList();
  return QStringList{QStringLiteral("GRANT SELECT, INSERT ON TSLlaves TO ROLE ADMINISTRADOR, ROLE NORMAL")};
}

Resultado<> HaceAdministradorDeLogins(const QSqlDatabase& db, const QString& login) {
  const auto tiene = tieneRol(db, NombreGuardado(login), kRolAdministradorLogins);
  if (!tiene) return Error{tiene.error()};
  if (*tiene) return {};
  return corre(db, {QStringLiteral("GRANT %1 TO USER %2").arg(kRolAdministradorLogins, motor::IdentificadorSQL(login))});
}

Resultado<> AsignaRol(const QSqlDatabase& db, const QString& login, int nivel) {
  const QString guardado = NombreGuardado(login);
  const QString id = motor::IdentificadorSQL(login);
  const QString rol = RolDeNivel(nivel);
  const QString otro = rol == kRolAdministrador ? kRolNormal : kRolAdministrador;
  QStringList sentencias;
  const auto tiene = tieneRol(db, guardado, rol);
  if (!tiene) return Error{tiene.error()};
  if (!*tiene) sentencias << QStringLiteral("GRANT %1 TO USER %2").arg(rol, id);
  const auto tieneOtro = tieneRol(db, guardado, otro);
  if (!tieneOtro) return Error{tieneOtro.error()};
  if (*tieneOtro) sentencias << QStringLiteral("REVOKE %1 FROM USER %2").arg(otro, id);
  if (const Resultado<> r = corre(db, sentencias); !r) return r;
  return AsignaRolLectura(db, login);
}

Resultado<> RevocaLogin(const QSqlDatabase& db, const QString& login) {
  const auto hay = nombres(db,
                           QStringLiteral("SELECT FIRST 1 RDB$USER FROM RDB$USER_PRIVILEGES WHERE RDB$USER = ? "
                                          "AND RDB$USER_TYPE = 8"),
                           {NombreGuardado(login)});
  if (!hay) return Error{hay.error()};
  if (hay->isEmpty()) return {};
  return corre(db, {QStringLiteral("REVOKE ALL ON ALL FROM USER ") + motor::IdentificadorSQL(login)});
}

Resultado<QString> RolDeLogin(const QSqlDatabase& db) {
  const auto usuario = nombres(db, QStringLiteral("SELECT CURRENT_USER FROM RDB$DATABASE"));
  if (!usuario) return Error{usuario.error()};
  const QString u = usuario->value(0);
  if (u == QLatin1String("SYSDBA")) return kRolAdministrador;
  for (const QString& rol : {kRolAdministrador, kRolNormal}) {
    const auto tiene = tieneRol(db, u, rol);
    if (!tiene) return Error{tiene.error()};
    if (*tiene) return rol;
  }
  return QString();
}

// ---- the read-only role

namespace {

// The engine's functions that only compute a value from their arguments.
const QStringList kFuncionesLectura{QStringLiteral("INTTOSTR"), QStringLiteral("DIFFDATE")};

// Object types of RDB$USER_PRIVILEGES.
constexpr int kObjetoRelacion = 0;
constexpr int kObjetoProcedimiento = 5;
constexpr int kObjetoGenerador = 14;
constexpr int kObjetoFuncion = 15;

}  // namespace

const QStringList& TablasConSecretos() {
  static const QStringList t{QStringLiteral("TSCUENTAS"), QStringLiteral("TSLLAVES"), QStringLiteral("TSTERMINALES"),
                             QStringLiteral("TSUSUARIOS")};
  return t;
}

Resultado<> PreparaRolLectura(const QSqlDatabase& db) {
  const auto roles = nombres(db, QStringLiteral("SELECT RDB$ROLE_NAME FROM RDB$ROLES WHERE RDB$ROLE_NAME = ?"),
                             {kRolLectura});
  if (!roles) return Error{roles.error()};
  if (roles->isEmpty())
    if (const Resultado<> r = corre(db, {QStringLiteral("CREATE ROLE ") + kRolLectura}); !r) return r;

  // What the role should hold: "S" on relations, "X" on functions.
  QSet<QString> debidas;
  const auto relaciones = nombres(
      db, QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
  if (!relaciones) return Error{relaciones.error()};
  for (const QString& r : *relaciones)
    if (!TablasConSecretos().contains(r)) debidas << QStringLiteral("%1/S/%2").arg(kObjetoRelacion).arg(r);
  const auto funciones = nombres(
      db, QStringLiteral("SELECT RDB$FUNCTION_NAME FROM RDB$FUNCTIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                         "AND RDB$PACKAGE_NAME IS NULL"));
  if (!funciones) return Error{funciones.error()};
  for (const QString& f : *funciones)
    if (kFuncionesLectura.contains(f)) debidas << QStringLiteral("%1/X/%2").arg(kObjetoFuncion).arg(f);

  QSqlQuery q(db);
  q.prepare(QStringLiteral("SELECT RDB$OBJECT_TYPE, TRIM(RDB$PRIVILEGE), TRIM(RDB$RELATION_NAME) "
                           "FROM RDB$USER_PRIVILEGES WHERE RDB$USER = ? AND RDB$USER_TYPE = 13"));
  q.addBindValue(kRolLectura);
  if (!q.exec()) return Error{q.lastError().text(), q.lastError().nativeErrorCode()};
  QSet<QString> tenidas;
  while (q.next())
    tenidas << QStringLiteral("%1/%2/%3").arg(q.value(0).toInt()).arg(q.value(1).toString(), q.value(2).toString());
  q.finish();

  QStringList sentencias;
  QSet<QString> revocadas;
  for (const QString& t : std::as_const(tenidas)) {
    if (debidas.contains(t)) continue;
    const QStringList p = t.split(QLatin1Char('/'));
    const int tipo = p[0].toInt();
    const QString objeto = motor::IdentificadorSQL(p.mid(2).join(QLatin1Char('/')));
    QString s;
    if (tipo == kObjetoRelacion)
      s = QStringLiteral("REVOKE ALL ON %1 FROM ROLE %2").arg(objeto, kRolLectura);
    else if (tipo == kObjetoProcedimiento)
      s = QStringLiteral("REVOKE EXECUTE ON PROCEDURE %1 FROM ROLE %2").arg(objeto, kRolLectura);
    else if (tipo == kObjetoFuncion)
      s = QStringLiteral("REVOKE EXECUTE ON FUNCTION %1 FROM ROLE %2").arg(objeto, kRolLectura);
    else if (tipo == kObjetoGenerador)
      s = QStringLiteral("REVOKE USAGE ON SEQUENCE %1 FROM ROLE %2").arg(objeto, kRolLectura);
    else
      continue;
    if (revocadas.contains(s)) continue;
    revocadas << s;
    sentencias << s;
    // REVOKE ALL takes the SELECT too: it is given again below.
    if (tipo == kObjetoRelacion) tenidas.remove(QStringLiteral("%1/S/%2").arg(kObjetoRelacion).arg(p[2]));
  }
  QStringList faltan;
  for (const QString& d : std::as_const(debidas))
    if (!tenidas.contains(d)) faltan << d;
  faltan.sort();
  for (const QString& d : std::as_const(faltan)) {
    const QStringList p = d.split(QLatin1Char('/'));
    const QString objeto = motor::IdentificadorSQL(p.mid(2).join(QLatin1Char('/')));
    sentencias << (p[1] == QLatin1String("S") ? QStringLiteral("GRANT SELECT ON %1 TO ROLE %2")
                                               : QStringLiteral("GRANT EXECUTE ON FUNCTION %1 TO ROLE %2"))
                      .arg(objeto, kRolLectura);
  }

  const auto sinLectura = nombres(
      db, QStringLiteral("SELECT DISTINCT P.RDB$USER FROM RDB$USER_PRIVILEGES P WHERE P.RDB$USER_TYPE = 8 AND "
                         "P.RDB$PRIVILEGE = 'M' AND P.RDB$RELATION_NAME IN (?, ?) AND NOT EXISTS (SELECT 1 FROM "
                         "RDB$USER_PRIVILEGES L WHERE L.RDB$USER = P.RDB$USER AND L.RDB$PRIVILEGE = 'M' AND "
                         "L.RDB$RELATION_NAME = ?) ORDER BY 1"),
      {kRolAdministrador, kRolNormal, kRolLectura});
  if (!sinLectura) return Error{sinLectura.error()};
  for (const QString& u : *sinLectura)
    sentencias << QStringLiteral("GRANT %1 TO USER %2").arg(kRolLectura, motor::IdentificadorSQL(u));
  return corre(db, sentencias);
}

Resultado<> AsignaRolLectura(const QSqlDatabase& db, const QString& login) {
  const auto tiene = tieneRol(db, NombreGuardado(login), kRolLectura);
  if (!tiene) return Error{tiene.error()};
  if (*tiene) return {};
  return corre(db, {QStringLiteral("GRANT %1 TO USER %2").arg(kRolLectura, motor::IdentificadorSQL(login))});
}

}  // namespace tornix::db25
