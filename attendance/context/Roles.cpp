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

// The roles a user holds.
Resultado<QSet<QString>> rolesDe(const QSqlDatabase& db, const QString& usuario) {
  const auto r = nombres(db,
                         QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$USER_PRIVILEGES WHERE RDB$USER = ? AND "
                                        "RDB$PRIVILEGE = 'M'"),
                         {usuario});
  if (!r) return Error{r.error()};
  return QSet<QString>(r->cbegin(), r->cend());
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

// A privilege on a whole object as LecturaRoles::tenidos keeps it.
QString tenido(const QString& usuario, int tipo, QChar privilegio, const QString& objeto) {
  return QStringLiteral("%1/%2/%3/%4").arg(usuario.toUpper()).arg(tipo).arg(privilegio).arg(objeto.toUpper());
}

// What the reconciliation of the roles reads of the database (all but the
// guards' triggers), so that a server across a network is asked once.
struct LecturaRoles {
  QSet<QString> roles, relaciones, funciones;  // upper case
  QStringList procedimientos, generadores;     // by name
  QStringList plantillas;                      // the terminal user's template columns, in order
  bool excepcion = false;                      // E_SOLO_ADMINISTRADOR there, with its message
  QStringList sinLectura;                      // logins of ADMINISTRADOR or NORMAL without LECTURA, by name
  // What ADMINISTRADOR, NORMAL and the triggers hold on whole objects (a view's as a relation's).
  QSet<QString> tenidos;
  // NORMAL's on relations, "P" (the whole relation) or "P/COLUMNA", and their grantors, by relation.
  QHash<QString, QSet<QString>> normal, otorgantes;
  QSet<QString> lectura;  // LECTURA's, "TIPO/P/OBJETO"
};

Resultado<LecturaRoles> leeRoles(const QSqlDatabase& db);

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
QStringList reconciliaNormal(const LecturaRoles& l) {
  const QHash<QString, QSet<QString>>& tenidas = l.normal;
  const QHash<QString, QSet<QString>>& otorgantes = l.otorgantes;
  const QHash<QString, QSet<QString>> debidas = debidasNormal(l.relaciones);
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

// The exception and the triggers, made or replaced when they differ from these;
// the triggers there are read in one statement.
Resultado<QStringList> sentenciasGuardas(const QSqlDatabase& db, const LecturaRoles& l) {
  QStringList v;
  if (!l.excepcion) v << QStringLiteral("CREATE OR ALTER EXCEPTION %1 '%2'").arg(kExcepcion, kMensajeExcepcion);
  const QList<Guarda> guardas = guardasNormal(l.plantillas);
  struct Leido {
    QString cuerpo;
    int inactivo = 0;
    QString tabla;
  };
  QHash<QString, Leido> leidos;
  if (!guardas.isEmpty()) {
    QSqlQuery t(db);
    t.setForwardOnly(true);
    QStringList marcas;
    for (qsizetype i = 0; i < guardas.size(); ++i) marcas << QStringLiteral("?");
    t.prepare(QStringLiteral("SELECT TRIM(RDB$TRIGGER_NAME), RDB$TRIGGER_SOURCE, COALESCE(RDB$TRIGGER_INACTIVE, 0), "
                             "TRIM(RDB$RELATION_NAME) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME IN (%1)")
                  .arg(marcas.join(QStringLiteral(", "))));
    for (const Guarda& g : guardas) t.addBindValue(g.nombre);
    if (!t.exec()) return Error{t.lastError().text(), t.lastError().nativeErrorCode()};
    while (t.next())
      leidos.insert(t.value(0).toString(), {t.value(1).toString(), t.value(2).toInt(), t.value(3).toString()});
  }
  for (const Guarda& g : guardas) {
    if (!l.relaciones.contains(g.tabla.toUpper())) continue;
    const auto it = leidos.constFind(g.nombre);
    const bool igual = it != leidos.constEnd() && it->cuerpo.simplified() == g.cuerpo.simplified() &&
                       it->inactivo == 0 && it->tabla == g.tabla.toUpper();
    if (!igual)
      v << QStringLiteral("CREATE OR ALTER TRIGGER %1 FOR %2 ACTIVE %3 POSITION 0\n%4")
               .arg(g.nombre, g.tabla, g.momento, g.cuerpo);
    if (!igual || !l.tenidos.contains(tenido(g.nombre, kObjetoExcepcion, QLatin1Char('G'), kExcepcion)))
      v << QStringLiteral("GRANT USAGE ON EXCEPTION %1 TO TRIGGER %2").arg(kExcepcion, g.nombre);
  }
  return v;
}

Resultado<LecturaRoles> leeRoles(const QSqlDatabase& db) {
  // Each row: what it is, a number and up to four names.
  const auto parte = [](const char* que, const char* numero, const QStringList& nombres, const QString& resto) {
    QStringList columnas;
    for (int i = 0; i < 4; ++i)
      columnas << QStringLiteral("CAST(%1 AS VARCHAR(63) CHARACTER SET UNICODE_FSS)")
                      .arg(i < nombres.size() ? nombres[i] : QStringLiteral("''"));
    return QStringLiteral("SELECT '%1', %2, %3 %4")
        .arg(QLatin1String(que), QLatin1String(numero), columnas.join(QStringLiteral(", ")), resto);
  };
  const QString deUsuario = QStringLiteral(" WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0");
  const QStringList partes{
      parte("R", "0", {QStringLiteral("TRIM(RDB$ROLE_NAME)")}, QStringLiteral("FROM RDB$ROLES")),
      parte("T", "0", {QStringLiteral("TRIM(RDB$RELATION_NAME)")}, QStringLiteral("FROM RDB$RELATIONS") + deUsuario),
      parte("P", "0", {QStringLiteral("TRIM(RDB$PROCEDURE_NAME)")},
            QStringLiteral("FROM RDB$PROCEDURES") + deUsuario + QStringLiteral(" AND RDB$PACKAGE_NAME IS NULL")),
      parte("G", "0", {QStringLiteral("TRIM(RDB$GENERATOR_NAME)")}, QStringLiteral("FROM RDB$GENERATORS") + deUsuario),
      parte("F", "0", {QStringLiteral("TRIM(RDB$FUNCTION_NAME)")},
            QStringLiteral("FROM RDB$FUNCTIONS") + deUsuario + QStringLiteral(" AND RDB$PACKAGE_NAME IS NULL")),
      parte("C", "RDB$FIELD_POSITION", {QStringLiteral("TRIM(RDB$FIELD_NAME)")},
            QStringLiteral("FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'TSUSUARIOS' AND RDB$FIELD_NAME "
                           "STARTING WITH 'TEMPLATE' AND RDB$FIELD_NAME <> 'TEMPLATEROSTRO'")),
      // The exact message: no trailing blank ignored.
      parte("E", "0", {},
            QStringLiteral("FROM RDB$EXCEPTIONS WHERE RDB$EXCEPTION_NAME = ? AND RDB$MESSAGE = ? AND "
                           "CHAR_LENGTH(RDB$MESSAGE) = ?")),
      parte("S", "0", {QStringLiteral("TRIM(P.RDB$USER)")},
            QStringLiteral("FROM RDB$USER_PRIVILEGES P WHERE P.RDB$USER_TYPE = 8 AND P.RDB$PRIVILEGE = 'M' AND "
                           "P.RDB$RELATION_NAME IN (?, ?) AND NOT EXISTS (SELECT 1 FROM RDB$USER_PRIVILEGES L WHERE "
                           "L.RDB$USER = P.RDB$USER AND L.RDB$PRIVILEGE = 'M' AND L.RDB$RELATION_NAME = ?)")),
      parte("A", "RDB$OBJECT_TYPE",
            {QStringLiteral("TRIM(RDB$USER)"), QStringLiteral("TRIM(RDB$PRIVILEGE)"),
             QStringLiteral("TRIM(RDB$RELATION_NAME)")},
            QStringLiteral("FROM RDB$USER_PRIVILEGES WHERE RDB$FIELD_NAME IS NULL AND ((RDB$USER_TYPE = 13 AND "
                           "RDB$USER IN (?, ?)) OR RDB$USER_TYPE = 2)")),
      parte("N", "0",
            {QStringLiteral("TRIM(RDB$RELATION_NAME)"), QStringLiteral("TRIM(RDB$PRIVILEGE)"),
             QStringLiteral("TRIM(COALESCE(RDB$FIELD_NAME, ''))"), QStringLiteral("TRIM(RDB$GRANTOR)")},
            QStringLiteral("FROM RDB$USER_PRIVILEGES WHERE RDB$USER = ? AND RDB$USER_TYPE = 13 AND RDB$OBJECT_TYPE "
                           "IN (0, 1) AND RDB$PRIVILEGE <> 'M'")),
      parte("L", "RDB$OBJECT_TYPE", {QStringLiteral("TRIM(RDB$PRIVILEGE)"), QStringLiteral("TRIM(RDB$RELATION_NAME)")},
            QStringLiteral("FROM RDB$USER_PRIVILEGES WHERE RDB$USER = ? AND RDB$USER_TYPE = 13")),
  };
  QSqlQuery q(db);
  q.setForwardOnly(true);
  q.prepare(partes.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY 1, 2, 3"));
  for (const QVariant& v :
       QVariantList{kExcepcion, kMensajeExcepcion, int(kMensajeExcepcion.size()), kRolAdministrador, kRolNormal,
                    kRolLectura, kRolAdministrador, kRolNormal, kRolNormal, kRolLectura})
    q.addBindValue(v);
  if (!q.exec()) return Error{q.lastError().text(), q.lastError().nativeErrorCode()};
  LecturaRoles l;
  while (q.next()) {
    const QString que = q.value(0).toString().trimmed();
    const int numero = q.value(1).toInt();
    const QString a = q.value(2).toString(), b = q.value(3).toString(), c = q.value(4).toString();
    switch (que.isEmpty() ? '\0' : que.at(0).toLatin1()) {
      case 'R': l.roles << a.trimmed(); break;
      case 'T': l.relaciones << a.trimmed(); break;
      case 'P': l.procedimientos << a.trimmed(); break;
      case 'G': l.generadores << a.trimmed(); break;
      case 'F': l.funciones << a.trimmed(); break;
      case 'C': l.plantillas << a.trimmed(); break;
      case 'E': l.excepcion = true; break;
      case 'S':
        if (!l.sinLectura.contains(a.trimmed())) l.sinLectura << a.trimmed();
        break;
      case 'A':
        if (b.size() == 1) l.tenidos << tenido(a, numero == kObjetoVista ? kObjetoRelacion : numero, b.at(0), c);
        break;
      case 'N':
        l.normal[a] << (c.isEmpty() ? b : b + QLatin1Char('/') + c);
        l.otorgantes[a] << q.value(5).toString();
        break;
      case 'L': l.lectura << QStringLiteral("%1/%2/%3").arg(numero).arg(a, b); break;
    }
  }
  return l;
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

// What makes LECTURA's privileges exactly its own and gives it to the logins of
// the two roles that lack it (PreparaRolLectura).
QStringList sentenciasRolLectura(const LecturaRoles& l);

// The statements that keep the roles' privileges as the program keeps them
// (LECTURA's last), read on `db`.
Resultado<QStringList> reconciliaRoles(const QSqlDatabase& db) {
  const auto l = leeRoles(db);
  if (!l) return Error{l.error(), l.codigo()};
  QStringList sentencias;
  for (const QString& rol : {kRolAdministrador, kRolNormal}) {
    if (!l->roles.contains(rol)) sentencias << QStringLiteral("CREATE ROLE ") + rol;
  }
  // Only what a role or a trigger lacks is granted: a login after the first runs no statement.
  const auto ambos = [&](int tipo, QChar privilegio, const QString& objeto) {
    return l->tenidos.contains(tenido(kRolAdministrador, tipo, privilegio, objeto)) &&
           l->tenidos.contains(tenido(kRolNormal, tipo, privilegio, objeto));
  };
  sentencias << privilegiosAdministrador(l->relaciones, l->tenidos);
  sentencias << reconciliaNormal(*l);
  for (const QString& p : l->procedimientos)
    if (!ambos(kObjetoProcedimiento, QLatin1Char('X'), p))
      sentencias << QStringLiteral("GRANT EXECUTE ON PROCEDURE %1 TO ROLE ADMINISTRADOR, ROLE NORMAL")
                        .arg(motor::IdentificadorSQL(p));
  for (const QString& g : l->generadores)
    if (!ambos(kObjetoGenerador, QLatin1Char('G'), g))
      sentencias << QStringLiteral("GRANT USAGE ON SEQUENCE %1 TO ROLE ADMINISTRADOR, ROLE NORMAL")
                        .arg(motor::IdentificadorSQL(g));
  const auto guardas = sentenciasGuardas(db, *l);
  if (!guardas) return Error{guardas.error(), guardas.codigo()};
  sentencias << *guardas;
  // Nothing of the above changes what LECTURA holds or who holds it.
  return sentencias + sentenciasRolLectura(*l);
}

}  // namespace

Resultado<> PreparaRoles(const QSqlDatabase& db) {
  QStringList sentencias;
  {
    // Every read in one transaction, so that a server across a network is
    // paid few round trips; the changes go after it, in lots.
    Transaccion lectura(db);
    // Nothing the reconciliation reads changed since it last ran: a login's one statement.
    const auto antes = huellaRoles(db);
    if (antes && !antes->second.isEmpty() && antes->first == antes->second) return {};
    const auto r = reconciliaRoles(db);
    if (!r) return Error{r.error(), r.codigo()};
    sentencias = *r;
  }
  if (const Resultado<> r = corre(db, sentencias); !r) return r;
  // Kept for the next login where the login may write it (SYSDBA's); otherwise it
  // reconciles again then. Read and written in one transaction.
  Transaccion marca(db);
  if (const auto despues = huellaRoles(db)) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("UPDATE OR INSERT INTO TSLlaves (Nombre, Llave) VALUES (?, ?) MATCHING (Nombre)"));
    q.addBindValue(kMarcaRoles);
    q.addBindValue(despues->first);
    const bool escrita = q.exec();
    q.finish();
    if (escrita) (void)marca.confirma();
  }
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
  const QString id = motor::IdentificadorSQL(login);
  const QString rol = RolDeNivel(nivel);
  const QString otro = rol == kRolAdministrador ? kRolNormal : kRolAdministrador;
  const auto tiene = rolesDe(db, NombreGuardado(login));
  if (!tiene) return Error{tiene.error()};
  QStringList sentencias;
  if (!tiene->contains(rol)) sentencias << QStringLiteral("GRANT %1 TO USER %2").arg(rol, id);
  if (tiene->contains(otro)) sentencias << QStringLiteral("REVOKE %1 FROM USER %2").arg(otro, id);
  // And LECTURA, which every login of the two roles holds.
  if (!tiene->contains(kRolLectura)) sentencias << QStringLiteral("GRANT %1 TO USER %2").arg(kRolLectura, id);
  return corre(db, sentencias);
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
  const auto l = leeRoles(db);
  if (!l) return Error{l.error(), l.codigo()};
  return corre(db, sentenciasRolLectura(*l));
}

namespace {

QStringList sentenciasRolLectura(const LecturaRoles& l) {
  QStringList sentencias;
  if (!l.roles.contains(kRolLectura)) sentencias << QStringLiteral("CREATE ROLE ") + kRolLectura;

  // What the role should hold: "S" on relations, "X" on functions.
  QSet<QString> debidas;
  for (const QString& r : l.relaciones)
    if (!TablasConSecretos().contains(r)) debidas << QStringLiteral("%1/S/%2").arg(kObjetoRelacion).arg(r);
  for (const QString& f : l.funciones)
    if (kFuncionesLectura.contains(f)) debidas << QStringLiteral("%1/X/%2").arg(kObjetoFuncion).arg(f);
  QSet<QString> tenidas = l.lectura;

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

  for (const QString& u : l.sinLectura)
    sentencias << QStringLiteral("GRANT %1 TO USER %2").arg(kRolLectura, motor::IdentificadorSQL(u));
  return sentencias;
}

}  // namespace

}  // namespace tornix::db25
