// What each role's own login reads and writes with the client library, whatever
// program it uses: the administrators' role (the programs that work with the
// terminals) reads the database's key and the secrets it protects; a Normal
// clerk's role reads and writes only what its screens need; the role of the
// users' reads only reads, and no secret.
#include "attendance/context/Roles.h"
#include "attendance/db/testsupport/TestDb.h"
#include "terminales/EstacionesDB.h"
#include "shared/Secretos.h"
#include "shared/SecretosBase.h"
#include "shared/Transaccion.h"
#include "terminales/UsuarioTerminal.h"
#include "testsupport/TestSupport.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using namespace tornix;
using namespace tornix::db25;

namespace {

// Runs one statement in a transaction and keeps just the error's text. An empty result means it
// was done, hence the comparisons with QString() throughout.
QString escribe(const QSqlDatabase& db, const QString& sql, const QVariantList& valores = {}) {
  return ejecutaEnTransaccion(db, sql, valores).error();
}

// The first column of the first row, or the server's refusal as "ERROR: ...".
QString lee(const QSqlDatabase& db, const QString& sql) {
  QSqlQuery q(db);
  q.setForwardOnly(true);
  if (!q.exec(sql)) return QStringLiteral("ERROR: ") + q.lastError().text();
  // The server can also refuse while a row is being fetched, after exec has succeeded.
  // siguienteFila tells that failure from the end of the rows, so a refusal is not taken for an
  // empty result.
  const Resultado<bool> hay = siguienteFila(q);
  if (!hay) return QStringLiteral("ERROR: ") + hay.error();
  return *hay ? q.value(0).toString() : QString();
}

// NORMAL's privileges on relations, "TABLA:PRIVILEGIOS[/COLUMNA]" sorted.
QStringList privilegiosNormal(const QSqlDatabase& db) {
  // A privilege on a single column carries its name, so the right to update Nombre reads
  // "TSUSUARIOS:U/NOMBRE". The COALESCE is needed because joining a NULL column name would make
  // the whole text NULL. The fixed order lets two lists be compared directly.
  QSqlQuery q(db);
  q.exec(
      QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) || ':' || TRIM(RDB$PRIVILEGE) || "
                     "COALESCE('/' || TRIM(RDB$FIELD_NAME), '') FROM RDB$USER_PRIVILEGES WHERE "
                     "RDB$USER = 'NORMAL' AND RDB$OBJECT_TYPE IN (0, 1) ORDER BY 1"));
  QStringList v;
  while (q.next()) v << q.value(0).toString();
  return v;
}

}  // namespace

// All the tests share one database, prepared once in initTestCase(), and Qt runs them in the order
// they are declared. Rows that sentencias() inserts or changes stay for the tests after it. The
// work is split by connection: sysdba prepares roles and data, and de() gives the login of the
// role under test.
class TstRoles : public QObject {
  Q_OBJECT

  std::unique_ptr<test::TestHome> home;
  // Members are destroyed in reverse order, so the connections declared below this one go before
  // the database they use.
  std::unique_ptr<test::TestDb> base;
  std::unique_ptr<Conexion> sysdba;
  // One open login per role, made by de() the first time it is asked for and closed in
  // cleanupTestCase().
  QHash<QString, std::shared_ptr<Conexion>> logins;

  // ANA enters with the administrators' role and JUAN with the others, the read-only one included.
  // A login that fails is stored as null and not tried again; the caller then gets an invalid
  // QSqlDatabase, on which its statements fail.
  QSqlDatabase de(const QString& rol) {
    const QString usuario = rol == kRolAdministrador ? QStringLiteral("ANA") : QStringLiteral("JUAN");
    if (!logins.contains(rol)) logins.insert(rol, std::shared_ptr<Conexion>(test::conecta(base->como(usuario, rol))));
    const std::shared_ptr<Conexion> c = logins.value(rol);
    return c ? c->db() : QSqlDatabase();
  }

 private slots:
  void initTestCase() {
    home = std::make_unique<test::TestHome>();
    base = std::make_unique<test::TestDb>();
    QVERIFY2(base->ok(), qPrintable(base->error()));
    sysdba = test::conecta(base->parametros());
    QVERIFY(sysdba);
    const QSqlDatabase db = sysdba->db();
    // What an older version gave the clerks' role.
    for (const char* s : {"GRANT ALL ON TSTerminales TO ROLE NORMAL", "GRANT ALL ON TSCuentas TO ROLE NORMAL",
                          "GRANT ALL ON TSUsuarios TO ROLE NORMAL", "GRANT SELECT, INSERT ON TSLlaves TO ROLE NORMAL",
                          "GRANT ALL ON Consultas TO ROLE NORMAL", "GRANT ALL ON CatalogoIncidencias TO ROLE NORMAL"})
      QCOMPARE(escribe(db, QString::fromLatin1(s)), QString());
    // Runs after the old grants above, so it has to take them away as well as give the new ones.
    // The refusals expected in sentencias_data() on TSTerminales, TSCuentas and TSLlaves check
    // that it did.
    QVERIFY(PreparaRoles(db).ok());
    QVERIFY(AsignaRol(db, QStringLiteral("ANA"), 1).ok());
    QVERIFY(AsignaRol(db, QStringLiteral("JUAN"), 0).ok());

    DatosEstacion e;
    e.estacion = 1;
    e.ip = QStringLiteral("10.0.0.1");
    e.password = QStringLiteral("654321");
    // The password goes in as plain text; secretosProtegidos() later finds it protected in the
    // table and gets the same 654321 back through Trae.
    QCOMPARE(estacionesdb::Inserta(db, e).error(), QString());
    QCOMPARE(escribe(db, "INSERT INTO TSCuentas (ID, Nombre, PasswordFB) VALUES (1, 'Correo', ?)",
                     {*secretosbase::Protege(db, QStringLiteral("buzon"))}),
             QString());
    // The guards are already in place and refuse these columns to a clerk, but not to this
    // connection. Later tests count on this row: several statements name ID 7, and its password
    // 1357 is read back.
    QCOMPARE(escribe(db,
                     "INSERT INTO TSUsuarios (ID, Nombre, PasswordFB, ClaveRol, ClaveDepartamento) "
                     "VALUES (7, 'Administrador de la terminal', ?, 3, 1)",
                     {*usuarios::GuardaPassword(db, QStringLiteral("1357"))}),
             QString());
    // The guard on the rules needs a row to act on: with an empty table, a clerk's UPDATE would
    // touch nothing and end without a refusal.
    QCOMPARE(escribe(db,
                     "INSERT INTO CatalogoIncidencias (ClaveIncidencia, DescripcionIncidencia, SQLRegla1) "
                     "VALUES (1, 'Falta', 'SELECT 1 FROM RDB$DATABASE')"),
             QString());
    QCOMPARE(escribe(db, "INSERT INTO Consultas (ClaveConsulta, DescripcionConsulta) VALUES (1, 'Altas')"), QString());
  }

  // Closes the logins and the preparing connection here, before the database object is destroyed
  // together with the test.
  void cleanupTestCase() {
    logins.clear();
    sysdba.reset();
  }

  // Each statement on a login of its role: done, or refused (with the guard's
  // words when a trigger refuses it). Writes that find no row test the privilege
  // alone; the ones the guards see touch a row and are undone by the next.
  void sentencias_data() {
    QTest::addColumn<QString>("rol");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("resultado");  // "ok", "negado", or the words of a guard's refusal
    const QString a = kRolAdministrador, n = kRolNormal, l = kRolLectura;
    // These two texts are searched for inside the server's error, so they must match the words of
    // the triggers that PreparaRoles installs.
    const QString reglas = QStringLiteral("Solo un administrador puede cambiar las reglas de una incidencia");
    const QString terminal = QStringLiteral("Solo un administrador puede dar privilegio, password, tarjeta o huellas");
    const auto fila = [](const char* nombre, const QString& rol, const char* sql, const QString& r) {
      QTest::newRow(nombre) << rol << QString::fromLatin1(sql) << r;
    };
    fila("admin lee la llave", a, "SELECT COUNT(*) FROM TSLlaves", "ok");
    fila("admin lee las estaciones", a, "SELECT PasswordFB FROM TSTerminales", "ok");
    fila("admin cambia una IP", a, "UPDATE TSTerminales SET IP = IP WHERE Estacion = 1", "ok");
    fila("admin lee las cuentas", a, "SELECT PasswordFB FROM TSCuentas", "ok");
    fila("admin cambia un privilegio", a, "UPDATE TSUsuarios SET ClaveRol = 3 WHERE ID = 7", "ok");
    // Besides testing the privilege, this leaves a text in SQLRegla2. The clerk's later attempt to
    // set it to NULL is a real change because of that, so the order of the rows matters.
    fila("admin cambia una regla", a, "UPDATE CatalogoIncidencias SET SQLRegla2 = 'SELECT 2 FROM RDB$DATABASE'", "ok");
    fila("admin cambia una consulta", a, "UPDATE Consultas SET DescripcionConsulta = 'Altas'", "ok");

    fila("normal no lee la llave", n, "SELECT COUNT(*) FROM TSLlaves", "negado");
    fila("normal no hace llave", n, "INSERT INTO TSLlaves (Nombre, Llave) VALUES ('X', 'Y')", "negado");
    fila("normal no lee las estaciones", n, "SELECT PasswordFB FROM TSTerminales", "negado");
    // The server checks privileges before it looks for rows, so a condition that is never true
    // still brings the refusal and leaves the data alone if there is none.
    fila("normal no cambia una IP", n, "UPDATE TSTerminales SET IP = '10.0.0.66' WHERE 1 = 0", "negado");
    fila("normal no lee las cuentas", n, "SELECT PasswordFB FROM TSCuentas", "negado");
    fila("normal no lee los procesos", n, "SELECT COUNT(*) FROM TSProcesos", "negado");
    // A clerk may update some columns of TSUsuarios and not others: ClaveRol, PasswordFB and RFID
    // are refused here, while Nombre and ClaveDepartamento are accepted a few rows below.
    fila("normal no cambia un privilegio", n, "UPDATE TSUsuarios SET ClaveRol = 3 WHERE 1 = 0", "negado");
    fila("normal no cambia un password", n, "UPDATE TSUsuarios SET PasswordFB = '' WHERE 1 = 0", "negado");
    fila("normal no cambia una tarjeta", n, "UPDATE TSUsuarios SET RFID = '99' WHERE 1 = 0", "negado");
    fila("normal no suprime usuarios", n, "DELETE FROM TSUsuarios WHERE 1 = 0", "negado");
    fila("normal cambia el nombre", n, "UPDATE TSUsuarios SET Nombre = Nombre, ClaveDepartamento = 1 WHERE ID = 7",
         "ok");
    // This row is kept, so later rows cannot use ID 8 again. The three inserts after it share ID 9
    // because each is refused.
    fila("normal da de alta un usuario", n,
         "INSERT INTO TSUsuarios (ID, Nombre, ClaveDepartamento) VALUES (8, 'Nuevo', 1)", "ok");
    // A clerk may insert into this table, as the row above shows, so the privilege alone cannot
    // protect these columns. The trigger looks at the values and refuses, which is why its words
    // are expected instead of "negado".
    fila("normal no da de alta un administrador", n,
         "INSERT INTO TSUsuarios (ID, Nombre, ClaveDepartamento, ClaveRol) VALUES (9, 'Otro', 1, 3)", terminal);
    fila("normal no da de alta un password", n,
         "INSERT INTO TSUsuarios (ID, Nombre, ClaveDepartamento, PasswordFB) VALUES (9, 'Otro', 1, '1')", terminal);
    fila("normal no da de alta una huella", n,
         "INSERT INTO TSUsuarios (ID, Nombre, ClaveDepartamento, Template93) VALUES (9, 'Otro', 1, 'x')", terminal);
    fila("normal no cambia una regla", n,
         "UPDATE CatalogoIncidencias SET SQLRegla1 = 'SELECT GEN_ID(NumChecada, 1) FROM RDB$DATABASE'", reglas);
    fila("normal no borra una regla", n, "UPDATE CatalogoIncidencias SET SQLRegla2 = NULL", reglas);
    fila("normal no da de alta una regla", n,
         "INSERT INTO CatalogoIncidencias (ClaveIncidencia, DescripcionIncidencia, SQLRegla3) "
         "VALUES (2, 'Otra', 'SELECT 1 FROM RDB$DATABASE')",
         reglas);
    // Naming SQLRegla1 in the UPDATE is not enough to be refused: its value stays the same, and
    // the guard lets the description change.
    fila("normal cambia una incidencia", n,
         "UPDATE CatalogoIncidencias SET DescripcionIncidencia = 'Falta injustificada', "
         "SQLRegla1 = SQLRegla1 WHERE ClaveIncidencia = 1",
         "ok");
    // Without a rule the same insert is allowed, which shows that the refusal before it was due to
    // SQLRegla3 and not to the table.
    fila("normal da de alta una incidencia", n,
         "INSERT INTO CatalogoIncidencias (ClaveIncidencia, DescripcionIncidencia) VALUES (3, 'Permiso')", "ok");
    fila("normal lee las consultas", n, "SELECT COUNT(*) FROM Consultas", "ok");
    fila("normal cambia una consulta", n, "UPDATE Consultas SET SQL = 'SELECT 1' WHERE 1 = 0", "ok");
    fila("normal da de alta una consulta", n,
         "INSERT INTO Consultas (ClaveConsulta, DescripcionConsulta) VALUES (9, 'x')", "ok");
    fila("normal cambia un reporte", n, "UPDATE Reportes SET Reporte = NULL WHERE 1 = 0", "ok");
    fila("normal cambia el diccionario", n, "UPDATE Diccionario SET Titulo = 'x' WHERE 1 = 0", "ok");
    fila("normal no cambia los usuarios", n, "UPDATE Usuarios SET Nivel = 1 WHERE 1 = 0", "negado");
    fila("normal cambia empleados", n, "UPDATE Empleados SET Nombre = Nombre WHERE 1 = 0", "ok");
    fila("normal escribe checadas", n, "DELETE FROM Checadas WHERE 1 = 0", "ok");
    fila("normal lee checadas de terminal", n, "SELECT COUNT(*) FROM TSChecadas", "ok");
    // The clerk is refused a change to what the log already holds, even with a condition that
    // finds no row.
    fila("normal no cambia la bitacora", n, "UPDATE Bitacora SET Opcion = 4 WHERE 1 = 0", "negado");

    fila("lectura no lee la llave", l, "SELECT COUNT(*) FROM TSLlaves", "negado");
    fila("lectura no lee usuarios de terminal", l, "SELECT COUNT(*) FROM TSUsuarios", "negado");
    fila("lectura no escribe", l, "UPDATE Empleados SET Nombre = Nombre WHERE 1 = 0", "negado");
    fila("lectura lee empleados", l, "SELECT COUNT(*) FROM Empleados", "ok");
  }
  void sentencias() {
    QFETCH(QString, rol);
    QFETCH(QString, sql);
    QFETCH(QString, resultado);
    const QSqlDatabase db = de(rol);
    QString error;
    // Reads go through lee() and the rest through escribe() in a transaction. The test is on
    // upper-case SELECT, so the statements in the data must begin that way.
    if (sql.startsWith(QLatin1String("SELECT"))) {
      const QString r = lee(db, sql);
      if (r.startsWith(QLatin1String("ERROR: "))) error = r;
    } else {
      error = escribe(db, sql);
    }
    if (resultado == QLatin1String("ok")) {
      QVERIFY2(error.isEmpty(), qPrintable(error));
    } else if (resultado == QLatin1String("negado")) {
      // Asks for the server's own words about privileges, so that a misspelt table or a syntax
      // error is not counted as a refusal.
      QVERIFY2(error.contains(QLatin1String("no permission"), Qt::CaseInsensitive), qPrintable(error));
    } else {
      QVERIFY2(error.contains(resultado), qPrintable(error));
    }
  }

  // The secrets are stored under the database's key: the administrators' role
  // reads them in clear, a clerk's login reads a terminal user's row but not
  // the key that opens its password.
  void secretosProtegidos() {
    const QSqlDatabase admin = de(kRolAdministrador);
    QVERIFY(secretos::EsProtegidoCon(lee(admin, QStringLiteral("SELECT PasswordFB FROM TSTerminales"))));
    QCOMPARE((*estacionesdb::Trae(admin, 1))->password, QStringLiteral("654321"));
    const QString cuenta = lee(admin, QStringLiteral("SELECT PasswordFB FROM TSCuentas"));
    // valorO gives an empty text when the secret cannot be opened, so a failure shows up as a
    // mismatch instead of reading a value that is not there.
    QCOMPARE(secretosbase::Lee(admin, cuenta).valorO({}), QStringLiteral("buzon"));

    const QSqlDatabase normal = de(kRolNormal);
    const QString guardado = lee(normal, QStringLiteral("SELECT PasswordFB FROM TSUsuarios WHERE ID = 7"));
    QVERIFY(secretos::EsProtegidoCon(guardado));
    // The clerk can read the stored text but not TSLlaves, where the key is, so opening it fails.
    // The next line opens the same text as administrator, which rules out a damaged value.
    QVERIFY(!secretosbase::Lee(normal, guardado).ok());
    QCOMPARE(secretosbase::Lee(admin, guardado).valorO({}), QStringLiteral("1357"));
    QVERIFY(!estacionesdb::Trae(normal, 1).ok());
  }

  // A second preparation finds the privileges in place and leaves them; a guard
  // someone switched off is switched on again, and a privilege of a role someone
  // took away since is given again.
  void preparaDosVeces() {
    const QSqlDatabase db = sysdba->db();
    const QStringList antes = privilegiosNormal(db);
    // Checks the starting list before comparing with it: it must hold a privilege on a single
    // column and nothing on the four tables closed to clerks. Otherwise two equally wrong lists
    // would pass as equal.
    QVERIFY(antes.contains(QStringLiteral("TSUSUARIOS:U/NOMBRE")));
    QVERIFY(
        antes.filter(QRegularExpression(QStringLiteral("^(TSLLAVES|TSTERMINALES|TSCUENTAS|TSPROCESOS):"))).isEmpty());
    QVERIFY(PreparaRoles(db).ok());
    // Counts the roles that still hold their privilege: 2 when both do, 1 when one has lost it, 0
    // when neither has it. DISTINCT keeps a role with several matching rows from counting twice.
    const QString tenidos = QStringLiteral(
        "SELECT COUNT(DISTINCT RDB$USER) FROM RDB$USER_PRIVILEGES WHERE (RDB$USER = 'ADMINISTRADOR' AND "
        "RDB$RELATION_NAME = 'CHECADAS' AND RDB$PRIVILEGE = 'D') OR (RDB$USER = 'NORMAL' AND RDB$RELATION_NAME = "
        "'P_AGREGA_DIA' AND RDB$PRIVILEGE = 'X')");
    QCOMPARE(lee(db, tenidos), QStringLiteral("2"));
    QCOMPARE(escribe(db, "REVOKE DELETE ON Checadas FROM ROLE ADMINISTRADOR"), QString());
    QCOMPARE(escribe(db, "REVOKE EXECUTE ON PROCEDURE P_AGREGA_DIA FROM ROLE NORMAL"), QString());
    // The 0 proves that both REVOKEs took effect, so the 2 that follows the next preparation can
    // come just from granting them again.
    QCOMPARE(lee(db, tenidos), QStringLiteral("0"));
    QVERIFY(PreparaRoles(db).ok());
    QCOMPARE(lee(db, tenidos), QStringLiteral("2"));
    QCOMPARE(escribe(db, "ALTER TRIGGER TG_REGLAS_ADMINISTRADOR INACTIVE"), QString());
    QVERIFY(PreparaRoles(db).ok());
    QCOMPARE(privilegiosNormal(db), antes);
    // A 0 in RDB$TRIGGER_INACTIVE means the trigger is active. The list takes in all the triggers
    // that are not the system's, so one too many or one missing also fails, and the inner ORDER BY
    // settles the order of the names.
    QCOMPARE(lee(db, QStringLiteral("SELECT LIST(TRIM(RDB$TRIGGER_NAME) || ':' || RDB$TRIGGER_INACTIVE) FROM "
                                    "(SELECT * FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY "
                                    "RDB$TRIGGER_NAME)")),
             QStringLiteral("TG_REGLAS_ADMINISTRADOR:0,TG_TSUSUARIOS_ADMINISTRADOR:0"));
    // The catalogue just says the trigger is active; this tries it with a clerk's login, on a rule
    // column that no earlier statement has filled, and expects the refusal.
    QVERIFY(escribe(de(kRolNormal), "UPDATE CatalogoIncidencias SET SQLRegla5 = 'SELECT 5 FROM RDB$DATABASE'")
                .contains(QStringLiteral("Solo un administrador")));
  }
};

QTEST_GUILESS_MAIN(TstRoles)
#include "tst_roles.moc"
