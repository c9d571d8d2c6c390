#include "Roles.h"

#include "attendance/engine/InstaladorMotor.h"
#include "shared/Script.h"
#include "shared/Transaccion.h"

#include <QCryptographicHash>
#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

namespace tornix::db25 {

namespace {

// Object types of RDB$USER_PRIVILEGES.
constexpr int kObjetoRelacion = 0;
constexpr int kObjetoVista = 1;
constexpr int kObjetoExcepcion = 7;
constexpr int kObjetoProcedimiento = 5;
constexpr int kObjetoGenerador = 14;
constexpr int kObjetoFuncion = 15;

// The engine's functions that only compute a value from their arguments.
const QStringList kFuncionesLectura{QStringLiteral("INTTOSTR"), QStringLiteral("DIFFDATE")};

// Every privilege on these for ADMINISTRADOR, the role of the administrators and of
// the programs that work with the terminals, in the order they are granted.
const QStringList kTablasAdministrador{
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
    QStringLiteral("Usuarios"),
    QStringLiteral("Mensajes"),
    QStringLiteral("Festivos"),
    QStringLiteral("TipoChecada"),
    QStringLiteral("CatalogoIncidencias"),
    QStringLiteral("Diccionario"),
    QStringLiteral("Consultas"),
    QStringLiteral("Reportes"),
    QStringLiteral("Monitores"),
    QStringLiteral("Incidencias"),
    QStringLiteral("Comentarios"),
    QStringLiteral("Tickets"),
    QStringLiteral("TipoTicket"),
    QStringLiteral("CambiosDeHorario"),
    QStringLiteral("BitacoraIncidencias"),
    QStringLiteral("V_GENERAL_DE_ASISTENCIA"),
    QStringLiteral("Bloqueos"),
    // enrollment photos and the second meal punches, which the server programs write
    QStringLiteral("RegFotoHuella"),
    QStringLiteral("ChecadasComedor2"),
};

// What NORMAL holds on a relation: the screens a Normal user opens with the
// level's rights (attendance, processing, catalogues, employees, lookups, reports
// and queries to run, the time card, the audit); nothing on the terminals' and
// the server's tables, nothing on the database's keys.
struct DerechoNormal {
  QString tabla;
  QString privilegios;   // of S, I, U, D
  QStringList columnas;  // when not empty, UPDATE only of these
};

const QList<DerechoNormal>& derechosNormal() {
  static const QList<DerechoNormal> d = [] {
    QList<DerechoNormal> v;
    for (const char* t : {"Checadas", "ChecadasComedor", "Asistencia", "CalendarioMaestro", "CalendarioDetalle",
                          "VacacionesMaestro", "VacacionesDetalle", "CentrosDeCosto", "Proyectos", "Supervisores",
                          "SupervisorProyecto", "Recesos", "Sucursales", "Departamentos", "Empleados", "Empresa",
                          "Estados", "Puestos", "Mensajes", "Festivos", "TipoChecada", "Incidencias", "Comentarios",
                          "Monitores", "Tickets", "TipoTicket", "CambiosDeHorario", "BitacoraIncidencias", "Bloqueos",
                          // the screens an administrator may give a Normal user: the dictionary, custom
                          // queries (run through the read-only role whoever saved them) and the report
                          // templates every user designs
                          "Diccionario", "Consultas", "Reportes",
                          // the rules of an incidence only an administrator changes (GuardasNormal)
                          "CatalogoIncidencias"})
      v.push_back({QString::fromLatin1(t), QStringLiteral("SIUD"), {}});
    for (const char* t : {"Usuarios", "TipoDia", "V_GENERAL_DE_ASISTENCIA"})
      v.push_back({QString::fromLatin1(t), QStringLiteral("S"), {}});
    v.push_back({QStringLiteral("Bitacora"), QStringLiteral("SI"), {}});
    v.push_back({QStringLiteral("TSChecadas"), QStringLiteral("SI"), {}});
    // An employee's save writes the name, department and photo of the terminal user.
    v.push_back({QStringLiteral("TSUsuarios"),
                 QStringLiteral("SIU"),
                 {QStringLiteral("ID"), QStringLiteral("Nombre"), QStringLiteral("ClaveDepartamento"),
                  QStringLiteral("Foto1")}});
    return v;
  }();
  return d;
}

QString nombrePrivilegio(QChar p) {
  switch (p.toLatin1()) {
    case 'S': return QStringLiteral("SELECT");
    case 'I': return QStringLiteral("INSERT");
    case 'U': return QStringLiteral("UPDATE");
    case 'D': return QStringLiteral("DELETE");
    default: return QStringLiteral("REFERENCES");
  }
}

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
  // In lots; those of a lot refused one at a time, up to the first refusal.
  QList<SentenciaLote> lote;
  for (const QString& s : sentencias) lote.append({s, {}});
  Resultado<> r;
  ejecutaEnLotes(db, lote, [&](const SentenciaLote& s) {
    if (const Resultado<> e = ejecutaEnTransaccion(db, s.sql); !e)
      r = Error{s.sql + QStringLiteral("\n") + e.error(), e.codigo()};
    return r.ok();
  });
  return r;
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

namespace {

// The relations of the database (upper case).
Resultado<QSet<QString>> relaciones(const QSqlDatabase& db) {
  const auto r = nombres(db, QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE "
                                            "COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
  if (!r) return Error{r.error(), r.codigo()};
  return QSet<QString>(r->cbegin(), r->cend());
}

// A privilege on a whole object as privilegiosTenidos keeps it.
QString tenido(const QString& usuario, int tipo, QChar privilegio, const QString& objeto) {
  return QStringLiteral("%1/%2/%3/%4").arg(usuario.toUpper()).arg(tipo).arg(privilegio).arg(objeto.toUpper());
}

// What ADMINISTRADOR, NORMAL and the triggers hold on whole objects (a view's as a relation's).
Resultado<QSet<QString>> privilegiosTenidos(const QSqlDatabase& db) {
  QSqlQuery q(db);
  q.setForwardOnly(true);
  q.prepare(
      QStringLiteral("SELECT TRIM(RDB$USER), RDB$OBJECT_TYPE, TRIM(RDB$PRIVILEGE), TRIM(RDB$RELATION_NAME) FROM "
                     "RDB$USER_PRIVILEGES WHERE RDB$FIELD_NAME IS NULL AND ((RDB$USER_TYPE = 13 AND RDB$USER IN "
                     "(?, ?)) OR RDB$USER_TYPE = 2)"));
  q.addBindValue(kRolAdministrador);
  q.addBindValue(kRolNormal);
  if (!q.exec()) return Error{q.lastError().text(), q.lastError().nativeErrorCode()};
  QSet<QString> v;
  while (q.next()) {
    const int tipo = q.value(1).toInt();
    const QString p = q.value(2).toString();
    if (p.size() == 1)
      v << tenido(q.value(0).toString(), tipo == kObjetoVista ? kObjetoRelacion : tipo, p.at(0), q.value(3).toString());
  }
  return v;
}

// ADMINISTRADOR's grants on the relations that exist, those it does not hold yet.
QStringList privilegiosAdministrador(const QSet<QString>& hay, const QSet<QString>& tenidos) {
  QStringList v;
  const auto otorga = [&](const QString& privilegios, const QString& letras, const QString& objeto) {
    if (!hay.contains(objeto.toUpper())) return;
    for (const QChar p : letras)
      if (!tenidos.contains(tenido(kRolAdministrador, kObjetoRelacion, p, objeto))) {
        v << QStringLiteral("GRANT %1 ON %2 TO ROLE %3").arg(privilegios, objeto, kRolAdministrador);
        return;
      }
  };
  for (const QString& t : kTablasAdministrador) otorga(QStringLiteral("ALL"), QStringLiteral("SIUDR"), t);
  otorga(QStringLiteral("SELECT"), QStringLiteral("S"), QStringLiteral("TipoDia"));
  otorga(QStringLiteral("SELECT, INSERT"), QStringLiteral("SI"), QStringLiteral("Bitacora"));
  // The database's key: read and made, never changed, and by no other role.
  otorga(QStringLiteral("SELECT, INSERT"), QStringLiteral("SI"), QStringLiteral("TSLlaves"));
  return v;
}

// NORMAL's privileges as "P" (the whole relation) or "U/COLUMNA", by relation.
QHash<QString, QSet<QString>> debidasNormal(const QSet<QString>& hay) {
  QHash<QString, QSet<QString>> d;
  for (const DerechoNormal& n : derechosNormal()) {
    const QString t = n.tabla.toUpper();
    if (!hay.contains(t)) continue;
    for (const QChar p : n.privilegios) {
      if (p == QLatin1Char('U') && !n.columnas.isEmpty()) {
        for (const QString& c : n.columnas) d[t] << QStringLiteral("U/") + c.toUpper();
      } else {
        d[t] << QString(p);
      }
    }
  }
  return d;
}

// The statements that make NORMAL's privileges on relations exactly those of
// derechosNormal(): a relation whose privileges differ loses them all (from
// every grantor) and gets its own again.
Resultado<QStringList> reconciliaNormal(const QSqlDatabase& db, const QSet<QString>& hay) {
  QSqlQuery q(db);
  q.setForwardOnly(true);
  q.prepare(
      QStringLiteral("SELECT TRIM(RDB$RELATION_NAME), TRIM(RDB$PRIVILEGE), TRIM(COALESCE(RDB$FIELD_NAME, '')), "
                     "TRIM(RDB$GRANTOR) FROM RDB$USER_PRIVILEGES WHERE RDB$USER = ? AND RDB$USER_TYPE = 13 "
                     "AND RDB$OBJECT_TYPE IN (0, 1) AND RDB$PRIVILEGE <> 'M'"));
  q.addBindValue(kRolNormal);
  if (!q.exec()) return Error{q.lastError().text(), q.lastError().nativeErrorCode()};
  QHash<QString, QSet<QString>> tenidas;
  QHash<QString, QSet<QString>> otorgantes;
  while (q.next()) {
    const QString t = q.value(0).toString();
    const QString columna = q.value(2).toString();
    tenidas[t] << (columna.isEmpty() ? q.value(1).toString() : q.value(1).toString() + QLatin1Char('/') + columna);
    otorgantes[t] << q.value(3).toString();
  }
  q.finish();
  const QHash<QString, QSet<QString>> debidas = debidasNormal(hay);
  QStringList tablas = tenidas.keys() + debidas.keys();
  tablas.removeDuplicates();
  tablas.sort();
  QStringList v;
  for (const QString& t : std::as_const(tablas)) {
    const QSet<QString> debe = debidas.value(t);
    if (tenidas.value(t) == debe) continue;
    const QString objeto = motor::IdentificadorSQL(t);
    QStringList de = otorgantes.value(t).values();
    de.sort();
    for (const QString& g : std::as_const(de))
      v << QStringLiteral("REVOKE ALL ON %1 FROM ROLE %2 GRANTED BY %3")
               .arg(objeto, kRolNormal, motor::IdentificadorSQL(g));
    QStringList todo;
    QStringList columnas;
    for (const QChar p : QStringLiteral("SIUD"))
      if (debe.contains(QString(p))) todo << nombrePrivilegio(p);
    for (const QString& d : debe)
      if (d.startsWith(QLatin1String("U/"))) columnas << motor::IdentificadorSQL(d.mid(2));
    columnas.sort();
    if (!todo.isEmpty())
      v << QStringLiteral("GRANT %1 ON %2 TO ROLE %3").arg(todo.join(QStringLiteral(", ")), objeto, kRolNormal);
    if (!columnas.isEmpty())
      v << QStringLiteral("GRANT UPDATE (%1) ON %2 TO ROLE %3")
               .arg(columnas.join(QStringLiteral(", ")), objeto, kRolNormal);
  }
  return v;
}

// ---- what NORMAL may not write where it writes

const QString kExcepcion = QStringLiteral("E_SOLO_ADMINISTRADOR");
const QString kMensajeExcepcion = QStringLiteral("Solo un administrador puede hacer este cambio");

struct Guarda {
  QString nombre;
  QString tabla;
  QString momento;
  QString cuerpo;  // from AS on, as the server keeps it
};

// Both refuse a NORMAL write that would set what only an administrator sets:
// the rules of an incidence (statements run for the whole company), and the
// privilege, password, card or fingers of a new terminal user (NORMAL's UPDATE
// does not reach those columns).
QList<Guarda> guardasNormal(const QStringList& plantillas) {
  const QString cambia = QStringLiteral(
      "(INSERTING AND COALESCE(NEW.%1, '') <> '') OR "
      "(UPDATING AND COALESCE(NEW.%1, '') IS DISTINCT FROM COALESCE(OLD.%1, ''))");
  QStringList reglas;
  for (int i = 1; i <= 5; ++i) reglas << cambia.arg(QStringLiteral("SQLRegla%1").arg(i));
  QStringList terminal{QStringLiteral("NEW.ClaveRol <> 0"), QStringLiteral("COALESCE(NEW.PasswordFB, '') <> ''"),
                       QStringLiteral("COALESCE(NEW.RFID, '') <> ''"),
                       QStringLiteral("NEW.TemplateRostro IS NOT NULL")};
  for (const QString& c : plantillas) terminal << QStringLiteral("COALESCE(NEW.%1, '') <> ''").arg(c);
  const QString cuerpo = QStringLiteral(
      "AS\nBEGIN\n  IF (CURRENT_ROLE = 'NORMAL' AND (%1)) THEN\n    EXCEPTION E_SOLO_ADMINISTRADOR '%2';\nEND");
  return QList<Guarda>{
      {QStringLiteral("TG_REGLAS_ADMINISTRADOR"), QStringLiteral("CatalogoIncidencias"),
       QStringLiteral("BEFORE INSERT OR UPDATE"),
       cuerpo.arg(reglas.join(QStringLiteral(" OR\n    ")),
                  QStringLiteral("Solo un administrador puede cambiar las reglas de una incidencia"))},
      {QStringLiteral("TG_TSUSUARIOS_ADMINISTRADOR"), QStringLiteral("TSUsuarios"), QStringLiteral("BEFORE INSERT"),
       cuerpo.arg(terminal.join(QStringLiteral(" OR\n    ")),
                  QStringLiteral("Solo un administrador puede dar privilegio, password, tarjeta o huellas a un "
                                 "usuario de la terminal"))},
  };
}

// The exception and the triggers, made or replaced when they differ from these.
Resultado<QStringList> sentenciasGuardas(const QSqlDatabase& db, const QSet<QString>& hay,
                                         const QSet<QString>& tenidos) {
  QStringList v;
  QSqlQuery q(db);
  q.setForwardOnly(true);
  q.prepare(QStringLiteral("SELECT RDB$MESSAGE FROM RDB$EXCEPTIONS WHERE RDB$EXCEPTION_NAME = ?"));
  q.addBindValue(kExcepcion);
  if (!q.exec()) return Error{q.lastError().text(), q.lastError().nativeErrorCode()};
  if (!q.next() || q.value(0).toString() != kMensajeExcepcion)
    v << QStringLiteral("CREATE OR ALTER EXCEPTION %1 '%2'").arg(kExcepcion, kMensajeExcepcion);
  q.finish();
  // The terminal user's template columns, each a condition of its guard.
  const auto plantillas = nombres(db, QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE "
                                                     "RDB$RELATION_NAME = 'TSUSUARIOS' AND RDB$FIELD_NAME STARTING "
                                                     "WITH 'TEMPLATE' AND RDB$FIELD_NAME <> 'TEMPLATEROSTRO' "
                                                     "ORDER BY RDB$FIELD_POSITION"));
  if (!plantillas) return Error{plantillas.error(), plantillas.codigo()};
  for (const Guarda& g : guardasNormal(*plantillas)) {
    if (!hay.contains(g.tabla.toUpper())) continue;
    QSqlQuery t(db);
    t.setForwardOnly(true);
    t.prepare(
        QStringLiteral("SELECT RDB$TRIGGER_SOURCE, COALESCE(RDB$TRIGGER_INACTIVE, 0), "
                       "TRIM(RDB$RELATION_NAME) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = ?"));
    t.addBindValue(g.nombre);
    if (!t.exec()) return Error{t.lastError().text(), t.lastError().nativeErrorCode()};
    const bool igual = t.next() && t.value(0).toString().simplified() == g.cuerpo.simplified() &&
                       t.value(1).toInt() == 0 && t.value(2).toString() == g.tabla.toUpper();
    t.finish();
    if (!igual)
      v << QStringLiteral("CREATE OR ALTER TRIGGER %1 FOR %2 ACTIVE %3 POSITION 0\n%4")
               .arg(g.nombre, g.tabla, g.momento, g.cuerpo);
    if (!igual || !tenidos.contains(tenido(g.nombre, kObjetoExcepcion, QLatin1Char('G'), kExcepcion)))
      v << QStringLiteral("GRANT USAGE ON EXCEPTION %1 TO TRIGGER %2").arg(kExcepcion, g.nombre);
  }
  return v;
}

// The row of TSLlaves with the fingerprint of what the last reconciliation of the roles left.
const QString kMarcaRoles = QStringLiteral("RolesPreparados");

// What the reconciliation of the roles reads, in one text: the program's rules
// and, from the database, every privilege, user relation column, procedure,
// function, generator, role, exception and trigger (a count and a sum of hashes
// of each), with the fingerprint kept by the last reconciliation, in one statement.
Resultado<std::pair<QString, QString>> huellaRoles(const QSqlDatabase& db) {
  const auto suma = [](const char* tabla, const char* fila, const char* donde) {
    return QStringLiteral("(SELECT COUNT(*) || ':' || COALESCE(SUM(MOD(HASH(%2), 1000000007)), 0) FROM %1%3)")
        .arg(QLatin1String(tabla), QLatin1String(fila), QLatin1String(donde));
  };
  const char* const kUsuario = " WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0";
  const QStringList partes{
      suma("RDB$USER_PRIVILEGES",
           "RDB$USER || '/' || RDB$USER_TYPE || '/' || RDB$OBJECT_TYPE || '/' || RDB$PRIVILEGE || '/' || "
           "RDB$RELATION_NAME || '/' || COALESCE(RDB$FIELD_NAME, '') || '/' || COALESCE(RDB$GRANTOR, '') || '/' || "
           "COALESCE(RDB$GRANT_OPTION, 0)",
           ""),
      suma("RDB$RELATION_FIELDS", "RDB$RELATION_NAME || '/' || RDB$FIELD_NAME", kUsuario),
      suma("RDB$RELATIONS", "RDB$RELATION_NAME", kUsuario),
      suma("RDB$PROCEDURES", "RDB$PROCEDURE_NAME || '/' || COALESCE(RDB$PACKAGE_NAME, '')", kUsuario),
      suma("RDB$FUNCTIONS", "RDB$FUNCTION_NAME || '/' || COALESCE(RDB$PACKAGE_NAME, '')", kUsuario),
      suma("RDB$GENERATORS", "RDB$GENERATOR_NAME", kUsuario),
      suma("RDB$ROLES", "RDB$ROLE_NAME", ""),
      suma("RDB$EXCEPTIONS", "RDB$EXCEPTION_NAME || '/' || COALESCE(RDB$MESSAGE, '')", ""),
      suma("RDB$TRIGGERS",
           "RDB$TRIGGER_NAME || '/' || COALESCE(RDB$RELATION_NAME, '') || '/' || RDB$TRIGGER_TYPE || '/' || "
           "COALESCE(RDB$TRIGGER_INACTIVE, 0) || '/' || COALESCE(CAST(SUBSTRING(RDB$TRIGGER_SOURCE FROM 1 FOR 8000) AS "
           "VARCHAR(8000) CHARACTER SET UNICODE_FSS), '')",
           kUsuario)};
  QSqlQuery q(db);
  q.setForwardOnly(true);
  q.prepare(QStringLiteral("SELECT %1, (SELECT Llave FROM TSLlaves WHERE Nombre = ?) FROM RDB$DATABASE")
                .arg(partes.join(QStringLiteral(" || '|' || "))));
  q.addBindValue(kMarcaRoles);
  if (!q.exec() || !q.next()) return Error{q.lastError().text(), q.lastError().nativeErrorCode()};
  // The program's own rules: a version that changes them reconciles again.
  QStringList reglas = kTablasAdministrador + kFuncionesLectura + TablasConSecretos();
  for (const DerechoNormal& d : derechosNormal()) reglas << d.tabla + d.privilegios + d.columnas.join(QLatin1Char(','));
  for (const Guarda& g : guardasNormal({})) reglas << g.nombre + g.tabla + g.momento + g.cuerpo;
  reglas << kExcepcion + kMensajeExcepcion;
  QCryptographicHash h(QCryptographicHash::Sha1);
  h.addData(q.value(0).toString().toUtf8());
  h.addData(reglas.join(QLatin1Char('\n')).toUtf8());
  return std::pair{QString::fromLatin1(h.result().toHex()), q.value(1).toString()};
}

// The roles' privileges as the program keeps them.
Resultado<> reconciliaRoles(const QSqlDatabase& db) {
  const auto roles = nombres(db, QStringLiteral("SELECT RDB$ROLE_NAME FROM RDB$ROLES"));
  if (!roles) return Error{roles.error()};
  QStringList sentencias;
  for (const QString& rol : {kRolAdministrador, kRolNormal}) {
    if (!roles->contains(rol)) sentencias << QStringLiteral("CREATE ROLE ") + rol;
  }
  if (const Resultado<> r = corre(db, sentencias); !r) return r;

  const auto hay = relaciones(db);
  if (!hay) return Error{hay.error(), hay.codigo()};
  // Only what a role or a trigger lacks is granted: a login after the first runs no statement.
  const auto tenidos = privilegiosTenidos(db);
  if (!tenidos) return Error{tenidos.error(), tenidos.codigo()};
  const auto ambos = [&](int tipo, QChar privilegio, const QString& objeto) {
    return tenidos->contains(tenido(kRolAdministrador, tipo, privilegio, objeto)) &&
           tenidos->contains(tenido(kRolNormal, tipo, privilegio, objeto));
  };
  sentencias = privilegiosAdministrador(*hay, *tenidos);
  const auto normal = reconciliaNormal(db, *hay);
  if (!normal) return Error{normal.error(), normal.codigo()};
  sentencias << *normal;

  const auto procedimientos =
      nombres(db, QStringLiteral("SELECT RDB$PROCEDURE_NAME FROM RDB$PROCEDURES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                                 "AND RDB$PACKAGE_NAME IS NULL ORDER BY RDB$PROCEDURE_NAME"));
  if (!procedimientos) return Error{procedimientos.error()};
  for (const QString& p : *procedimientos)
    if (!ambos(kObjetoProcedimiento, QLatin1Char('X'), p))
      sentencias << QStringLiteral("GRANT EXECUTE ON PROCEDURE %1 TO ROLE ADMINISTRADOR, ROLE NORMAL")
                        .arg(motor::IdentificadorSQL(p));
  const auto generadores =
      nombres(db, QStringLiteral("SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                                 "ORDER BY RDB$GENERATOR_NAME"));
  if (!generadores) return Error{generadores.error()};
  for (const QString& g : *generadores)
    if (!ambos(kObjetoGenerador, QLatin1Char('G'), g))
      sentencias << QStringLiteral("GRANT USAGE ON SEQUENCE %1 TO ROLE ADMINISTRADOR, ROLE NORMAL")
                        .arg(motor::IdentificadorSQL(g));
  const auto guardas = sentenciasGuardas(db, *hay, *tenidos);
  if (!guardas) return Error{guardas.error(), guardas.codigo()};
  sentencias << *guardas;
  if (const Resultado<> r = corre(db, sentencias); !r) return r;
  return PreparaRolLectura(db);
}

}  // namespace

Resultado<> PreparaRoles(const QSqlDatabase& db) {
  // Nothing the reconciliation reads changed since it last ran: a login's one statement.
  const auto antes = huellaRoles(db);
  if (antes && !antes->second.isEmpty() && antes->first == antes->second) return {};
  if (const Resultado<> r = reconciliaRoles(db); !r) return r;
  // Kept for the next login where the login may write it (SYSDBA's); otherwise it reconciles again then.
  if (const auto despues = huellaRoles(db))
    (void)ejecutaEnTransaccion(
        db, QStringLiteral("UPDATE OR INSERT INTO TSLlaves (Nombre, Llave) VALUES (?, ?) MATCHING (Nombre)"),
        {kMarcaRoles, despues->first});
  return {};
}

Resultado<> HaceAdministradorDeLogins(const QSqlDatabase& db, const QString& login) {
  const auto tiene = tieneRol(db, NombreGuardado(login), kRolAdministradorLogins);
  if (!tiene) return Error{tiene.error()};
  if (*tiene) return {};
  return corre(db,
               {QStringLiteral("GRANT %1 TO USER %2").arg(kRolAdministradorLogins, motor::IdentificadorSQL(login))});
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
  // The login and the roles it holds in one statement.
  QSqlQuery q(db);
  q.setForwardOnly(true);
  const QString tiene = QStringLiteral(
      "(SELECT COUNT(*) FROM RDB$USER_PRIVILEGES WHERE RDB$USER = CURRENT_USER AND RDB$RELATION_NAME = ? AND "
      "RDB$PRIVILEGE = 'M')");
  q.prepare(QStringLiteral("SELECT TRIM(CURRENT_USER), %1, %1 FROM RDB$DATABASE").arg(tiene));
  q.addBindValue(kRolAdministrador);
  q.addBindValue(kRolNormal);
  if (!q.exec() || !q.next()) return Error{q.lastError().text()};
  if (q.value(0).toString() == QLatin1String("SYSDBA") || q.value(1).toInt() > 0) return kRolAdministrador;
  if (q.value(2).toInt() > 0) return kRolNormal;
  return QString();
}

// ---- the read-only role

namespace {}  // namespace

const QStringList& TablasConSecretos() {
  static const QStringList t{QStringLiteral("TSCUENTAS"), QStringLiteral("TSLLAVES"), QStringLiteral("TSTERMINALES"),
                             QStringLiteral("TSUSUARIOS")};
  return t;
}

Resultado<> PreparaRolLectura(const QSqlDatabase& db) {
  const auto roles =
      nombres(db, QStringLiteral("SELECT RDB$ROLE_NAME FROM RDB$ROLES WHERE RDB$ROLE_NAME = ?"), {kRolLectura});
  if (!roles) return Error{roles.error()};
  if (roles->isEmpty())
    if (const Resultado<> r = corre(db, {QStringLiteral("CREATE ROLE ") + kRolLectura}); !r) return r;

  // What the role should hold: "S" on relations, "X" on functions.
  QSet<QString> debidas;
  const auto relaciones =
      nombres(db, QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
  if (!relaciones) return Error{relaciones.error()};
  for (const QString& r : *relaciones)
    if (!TablasConSecretos().contains(r)) debidas << QStringLiteral("%1/S/%2").arg(kObjetoRelacion).arg(r);
  const auto funciones =
      nombres(db, QStringLiteral("SELECT RDB$FUNCTION_NAME FROM RDB$FUNCTIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                                 "AND RDB$PACKAGE_NAME IS NULL"));
  if (!funciones) return Error{funciones.error()};
  for (const QString& f : *funciones)
    if (kFuncionesLectura.contains(f)) debidas << QStringLiteral("%1/X/%2").arg(kObjetoFuncion).arg(f);

  QSqlQuery q(db);
  q.prepare(
      QStringLiteral("SELECT RDB$OBJECT_TYPE, TRIM(RDB$PRIVILEGE), TRIM(RDB$RELATION_NAME) "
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

  const auto sinLectura =
      nombres(db,
              QStringLiteral("SELECT DISTINCT P.RDB$USER FROM RDB$USER_PRIVILEGES P WHERE P.RDB$USER_TYPE = 8 AND "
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
