// The in-place upgrade at login: the column check of every login and the full
// upgrade of an older database, on fresh company databases made older by hand.
#include "BaseContexto.h"
#include "attendance/context/Actualizacion.h"
#include "attendance/context/IngresoSistema.h"
#include "attendance/engine/InstaladorMotor.h"
#include "terminales/EstacionesDB.h"
#include "shared/Secretos.h"
#include "shared/SecretosBase.h"
#include "terminales/UsuarioTerminal.h"
#include "testsupport/TestSupport.h"

#include <QtTest>

using namespace tornix;
using namespace tornix::db25;
using tornix::db25::test::BaseContexto;
using Desenlace = IngresoSistema::Desenlace;

namespace {

// Statements that turn a fresh database into one written by an older version.
const QStringList kEsquemaViejo = {
    QStringLiteral("ALTER TABLE Empleados DROP TallaCamisa, DROP PrimeraUltima"),
    QStringLiteral("DELETE FROM Diccionario WHERE Campo = 'TallaCamisa'"),
    QStringLiteral("ALTER TABLE Empresa DROP Version, DROP EstanciaMinima"),
    QStringLiteral("ALTER TABLE CatalogoIncidencias DROP AplicaDomingo"),
    QStringLiteral("ALTER TABLE Departamentos DROP DescripcionDepartamentoCorta"),
    QStringLiteral("ALTER TABLE Departamentos ADD DescripcionDepartamentoCorta VARCHAR(10)"),
    QStringLiteral("ALTER TABLE Supervisores DROP NombreCorto"),
    QStringLiteral("ALTER TABLE Supervisores ADD NombreCorto VARCHAR(30)"),
    QStringLiteral("DROP TABLE Recesos"),
    QStringLiteral("DROP TABLE Bloqueos"),
    QStringLiteral("DROP TABLE TipoTicket"),
    QStringLiteral("DROP TABLE Tickets"),
    QStringLiteral("CREATE TABLE Tickets (NumTicket SMALLINT NOT NULL, Status SMALLINT DEFAULT 0 NOT NULL, "
                   "ClaveTipoTicket SMALLINT NOT NULL, Autorizo INTEGER DEFAULT 0 NOT NULL, "
                   "ClaveEmpleado INTEGER DEFAULT 0 NOT NULL, FechaEmisionTicket TIMESTAMP DEFAULT 'NOW' NOT NULL)"),
    QStringLiteral("DROP INDEX ID_IncidenciasClaveEmpleado"),
    QStringLiteral("DROP GENERATOR NumRegFotoHuella"),
    QStringLiteral("DELETE FROM CatalogoIncidencias"),
    QStringLiteral("INSERT INTO Consultas (ClaveConsulta, DescripcionConsulta) "
                   "VALUES (1, '¿Quien ha registrado su huella?')"),
    QStringLiteral("INSERT INTO Consultas (ClaveConsulta, DescripcionConsulta) VALUES (2, 'Altas del mes')"),
    QStringLiteral("INSERT INTO Empresa (ClaveEmpresa, RazonSocial, ToleranciaEntradaComida, "
                   "ToleranciaSalidaComida, Bitacora, EntradaSalidaManual) VALUES (1, 'Textiles', 20, 10, 0, 1)"),
    QStringLiteral("INSERT INTO Empleados (ClaveEmpleado, Nombre, FechaDeContratacion) "
                   "VALUES (1, 'Ana', '0999-05-01')"),
    QStringLiteral("INSERT INTO Empleados (ClaveEmpleado, Nombre, FechaDeContratacion) "
                   "VALUES (2, 'Luis', '2010-05-01')"),
    QStringLiteral("INSERT INTO TSChecadas (NumChecada, ID) VALUES (41, 1)"),
};

// Every table's columns with type, length, nullability and default; indexes,
// generators, procedures and views: what two runs must leave alike.
QStringList esquema(BaseContexto& b) {
  QStringList r;
  QSqlQuery q(b.ctx.db());
  // Each query gives one text column sorted by itself, so two snapshots can be compared item by
  // item as plain lists. The last one counts the rows of the tables the upgrade fills, so rows
  // inserted twice show up even when the structure is unchanged.
  const QStringList consultas = {
      QStringLiteral("SELECT TRIM(RF.RDB$RELATION_NAME) || '.' || TRIM(RF.RDB$FIELD_NAME) || ':' || F.RDB$FIELD_TYPE "
                     "|| ':' || COALESCE(F.RDB$CHARACTER_LENGTH, 0) || ':' || COALESCE(RF.RDB$NULL_FLAG, 0) || ':' || "
                     "COALESCE(CAST(SUBSTRING(RF.RDB$DEFAULT_SOURCE FROM 1 FOR 60) AS VARCHAR(60)), '') "
                     "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                     "WHERE COALESCE(RF.RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"),
      QStringLiteral("SELECT 'I:' || TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                     "AND RDB$INDEX_NAME NOT STARTING WITH 'RDB$' ORDER BY 1"),
      QStringLiteral("SELECT 'G:' || TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) "
                     "= 0 ORDER BY 1"),
      QStringLiteral("SELECT 'P:' || TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES WHERE "
                     "COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"),
      QStringLiteral("SELECT 'T:' || T || ':' || N FROM (SELECT 'Diccionario' AS T, COUNT(*) AS N FROM Diccionario "
                     "UNION ALL SELECT 'TipoChecada', COUNT(*) FROM TipoChecada UNION ALL SELECT 'TipoDia', COUNT(*) "
                     "FROM TipoDia UNION ALL SELECT 'CatalogoIncidencias', COUNT(*) FROM CatalogoIncidencias "
                     "UNION ALL SELECT 'TipoTicket', COUNT(*) FROM TipoTicket) ORDER BY 1"),
  };
  for (const QString& c : consultas) {
    // A refused query replaces all the rows gathered so far with its error text. The list then has
    // one item, which the size check on the first snapshot rejects.
    if (!q.exec(c)) return {q.lastError().text()};
    while (q.next()) r << q.value(0).toString();
  }
  return r;
}

}  // namespace

// Each test builds its own BaseContexto, makes the database older and then takes one of two ways:
// the whole login through ingresa, or ActualizacionBase alone on the context already connected as
// SYSDBA. Messages of a login end in b.avisos; those of a direct run are asked from TomaAvisos,
// and both lists are checked there.
class TstActualizacion : public QObject {
  Q_OBJECT
  std::unique_ptr<tornix::test::TestHome> home_;

  // Makes a fresh database old: the common statements run first, then the test's own extra ones. A
  // failed comparison marks the test as failed and returns from this helper only.
  static void envejece(BaseContexto& b, const QStringList& extra = {}) {
    // The procedures go before the columns and tables, because Firebird refuses to drop an object
    // that a stored procedure still depends on.
    motor::InstaladorMotor(b.ctx.db()).DropProcedimientos();
    for (const QString& s : kEsquemaViejo + extra) QCOMPARE(b.ejecuta(s), QString());
  }

  // Runs one login against the test's own database file and returns its outcome. SYSDBA is
  // recognised in either case and gets the test database's password; another name gets pepe's, so
  // a test with a further user must create it with that same password.
  static IngresoSistema::Desenlace ingresa(BaseContexto& b, const QString& usuario) {
    IngresoSistema ingreso(b.ctx);
    DatosIngreso d;
    d.usuario = usuario;
    // The engine's records: the administrator of the test database, and pepe's own.
    d.password = usuario.compare(QLatin1String("sysdba"), Qt::CaseInsensitive) == 0 ? b.base.parametros().password
                                                                                      : QStringLiteral("pepe1");
    d.servidor = QStringLiteral("embedded");
    d.baseDatos = b.base.archivo();
    // As the login window runs it: the sequence, then its messages.
    const IngresoSistema::Desenlace r = ingreso.Ingresa(d);
    // The login only keeps its messages. Showing them passes them to the receiver BaseContexto
    // installed, which appends each text to b.avisos, where the tests look.
    avisos::Muestra(ingreso.Avisos());
    return r;
  }

 private slots:
  // QtTest calls init before and cleanup after every test function and every data row, so each row
  // starts with a TestHome of its own.
  void init() { home_ = std::make_unique<tornix::test::TestHome>(); }
  void cleanup() { home_.reset(); }

  // An older database upgraded by SYSDBA: the missing columns, tables, rows,
  // generator and indexes are there, short columns widened, the version
  // stored; a second run changes nothing.
  void esquemaViejoActualizadoDosVeces() {
    BaseContexto b;
    QVERIFY(b.ok);
    envejece(b);
    QCOMPARE(ingresa(b, QStringLiteral("SYSDBA")), Desenlace::Ingreso);
    // Exactly one message is expected: a statement that failed during the upgrade would change the
    // text or add to the list.
    QVERIFY2(b.avisos == QStringList{QStringLiteral("Se actualizó a la versión 2.5.53")},
             qPrintable(b.avisos.join(QStringLiteral("\n--\n"))));
    // The ageing dropped the Version column itself, so this value needs the column to be added
    // before the version is stored.
    QCOMPARE(b.valor("SELECT Version FROM Empresa").toString(), kVersionPrograma);
    QCOMPARE(b.valor("SELECT COUNT(*) FROM Diccionario WHERE Campo = 'TallaCamisa'").toInt(), 1);
    // The company row was inserted while EstanciaMinima did not exist; after the upgrade that
    // existing row must hold 5, not null.
    QCOMPARE(b.valor("SELECT EstanciaMinima FROM Empresa").toInt(), 5);
    // The row had 20 and 10. The first is above 15 and comes down to it, the second is within the
    // limit and stays.
    QCOMPARE(b.valor("SELECT ToleranciaEntradaComida || '/' || ToleranciaSalidaComida FROM Empresa").toString(),
             QStringLiteral("15/10"));
    // The 1 stored in the company row must also have reached the context, which shows that the
    // login loads the company settings after the upgrade.
    QCOMPARE(b.ctx.gEntradaSalidaManual, 1);
    // Employee 1 was hired in the year 999, a date the upgrade replaces with 30 December 1899.
    // Employee 2, hired in 2010, keeps the date, so the correction is limited to the bad row.
    QCOMPARE(b.valor("SELECT CAST(FechaDeContratacion AS DATE) FROM Empleados WHERE ClaveEmpleado = 1").toDate(),
             QDate(1899, 12, 30));
    QCOMPARE(b.valor("SELECT CAST(FechaDeContratacion AS DATE) FROM Empleados WHERE ClaveEmpleado = 2").toDate(),
             QDate(2010, 5, 1));
    // The ageing emptied this catalogue, so the row comes from the upgrade, and its key must be 1.
    QCOMPARE(b.valor("SELECT ClaveIncidencia FROM CatalogoIncidencias WHERE DescripcionCorta = 'FXR'").toInt(), 1);
    // The ageing added queries 1 and 2, yet one row is left: the upgrade removes data here as well
    // as adding it.
    QCOMPARE(b.valor("SELECT COUNT(*) FROM Consultas").toInt(), 1);
    QCOMPARE(b.valor("SELECT COUNT(*) FROM TipoTicket").toInt(), 4);
    // Firebird stores names written without quotes in upper case, so every look-up in the system
    // tables uses RECESOS and not Recesos.
    QCOMPARE(b.valor("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'RECESOS'").toInt(), 1);
    // The lock table was dropped whole. It must return with its row, not just with its structure.
    QCOMPARE(b.valor("SELECT Clave FROM Bloqueos").toString(), QStringLiteral("Regeneracion"));
    // New tables are the roles', not every server login's (the read-only role reads them).
    QCOMPARE(b.valor("SELECT LIST(DISTINCT TRIM(RDB$USER), ',') FROM RDB$USER_PRIVILEGES WHERE "
                     "RDB$RELATION_NAME = 'RECESOS' AND RDB$USER_TYPE IN (8, 13) AND RDB$USER <> 'SYSDBA'")
                 .toString(),
             QStringLiteral("ADMINISTRADOR,LECTURA,NORMAL"));
    QCOMPARE(b.valor("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'ID_INCIDENCIASCLAVEEMPLEADO'").toInt(),
             1);
    // GEN_ID with a step of 0 reads a generator without moving it. The 41 is the NumChecada of the
    // row the ageing put in TSChecadas, so new numbers continue after the existing ones.
    QCOMPARE(b.valor("SELECT GEN_ID(NumTSChecada, 0) FROM RDB$DATABASE").toInt(), 41);
    // This generator was dropped and is created again, so it starts from 0.
    QCOMPARE(b.valor("SELECT GEN_ID(NumRegFotoHuella, 0) FROM RDB$DATABASE").toInt(), 0);
    // Gives a column's declared length in characters. RDB$CHARACTER_LENGTH does not depend on how
    // many bytes the character set needs, unlike RDB$FIELD_LENGTH. The names must come in upper
    // case; an unknown one gives 0.
    const auto largo = [&b](const char* tabla, const char* campo) {
      return b
          .valor(
              "SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON "
              "F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = ? AND RF.RDB$FIELD_NAME = ?",
              {QString::fromLatin1(tabla), QString::fromLatin1(campo)})
          .toInt();
    };
    // The ageing made this column 10 characters wide and the upgrade takes it to 20. NombreCorto
    // was left at 30 and is still 30.
    QCOMPARE(largo("DEPARTAMENTOS", "DESCRIPCIONDEPARTAMENTOCORTA"), 20);
    QCOMPARE(largo("SUPERVISORES", "NOMBRECORTO"), 30);
    // The old Tickets table had NumTicket as SMALLINT. Type 8 is INTEGER in Firebird's system
    // tables, so the column of an existing table was converted.
    QCOMPARE(b.valor("SELECT F.RDB$FIELD_TYPE FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON "
                     "F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = 'TICKETS' AND "
                     "RF.RDB$FIELD_NAME = 'NUMTICKET'")
                 .toInt(),
             8);
    QVERIFY(b.valor("SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = 'P_R_ASISTENCIA'").toInt() == 1);
    // The engine's view, made again, is read by the role of the users' reads.
    QCOMPARE(b.valor("SELECT COUNT(*) FROM RDB$USER_PRIVILEGES WHERE RDB$USER = 'LECTURA' AND "
                     "RDB$RELATION_NAME = 'V_GENERAL_DE_ASISTENCIA' AND RDB$PRIVILEGE = 'S'")
                 .toInt(),
             1);

    // The snapshot is taken after the first upgrade, not before, because it is the state a
    // repeated upgrade must leave alone. More than 100 items rules out a list that holds just an
    // error text.
    const QStringList primera = esquema(b);
    QVERIFY(primera.size() > 100);
    // Going back one number makes the full upgrade due again: level 52 is below 53, the texts
    // differ and the user is SYSDBA, so RevisaVersion answers Actualizar although the schema is
    // already up to date.
    QCOMPARE(b.ejecuta("UPDATE Empresa SET Version = '2.5.52'"), QString());
    b.avisos.clear();
    QCOMPARE(ingresa(b, QStringLiteral("SYSDBA")), Desenlace::Ingreso);
    QVERIFY2(b.avisos == QStringList{QStringLiteral("Se actualizó a la versión 2.5.53")},
             qPrintable(b.avisos.join(QStringLiteral("\n--\n"))));
    QCOMPARE(esquema(b), primera);
    // The current version skips the full upgrade.
    b.avisos.clear();
    // With equal versions the gate answers Vigente before it looks at the user name, so no upgrade
    // message may appear.
    QCOMPARE(ingresa(b, QStringLiteral("sysdba")), Desenlace::Ingreso);
    QVERIFY(b.avisos.isEmpty());
  }

  // A statement the server refuses is listed, and the version is not stored.
  void sentenciaFallidaNoGuardaVersion() {
    BaseContexto b;
    QVERIFY(b.ok);
    // Without this generator the statement that sets it to 41 has nothing to alter, which gives
    // one sure failure within an otherwise normal upgrade.
    envejece(b, {QStringLiteral("DROP GENERATOR NumTSChecada")});
    // The administrator still gets in after a failed upgrade. As no version is stored, the next
    // login finds the upgrade due again.
    QCOMPARE(ingresa(b, QStringLiteral("SYSDBA")), Desenlace::Ingreso);
    QVERIFY2(b.avisos.size() == 1, qPrintable(b.avisos.join(QStringLiteral("\n--\n"))));
    QVERIFY2(b.avisos[0].contains(QStringLiteral("la versión de la base de datos no se cambió")),
             qPrintable(b.avisos[0]));
    QVERIFY(b.avisos[0].contains(QStringLiteral("ALTER SEQUENCE NumTSChecada RESTART WITH 41")));
    // The ageing removed the Version column with its contents, so an empty text means the upgrade
    // wrote no version.
    QCOMPARE(b.valor("SELECT Version FROM Empresa").toString(), QString());
  }

  // The column check runs for every user, but only the administrator may alter
  // tables: another user is told to log in as SYSDBA and nothing changes.
  void usuarioNormalSinColumna() {
    BaseContexto b;
    QVERIFY(b.ok);
    // The current version is stored so that the version gate lets the user through and only the
    // column check can end this login.
    QCOMPARE(b.ejecuta("INSERT INTO Empresa (ClaveEmpresa, RazonSocial, Version) VALUES (1, 'Textiles', '2.5.53')"),
             QString());
    QCOMPARE(b.ejecuta("ALTER TABLE Empleados DROP TallaCamisa"), QString());
    // The password is the one ingresa gives to every user other than SYSDBA. The role makes this
    // an ordinary user of the program.
    QCOMPARE(b.ejecuta("CREATE OR ALTER USER PEPE PASSWORD 'pepe1'"), QString());
    QCOMPARE(b.ejecuta("GRANT Normal TO PEPE"), QString());
    QCOMPARE(ingresa(b, QStringLiteral("pepe")), Desenlace::Terminar);
    QVERIFY2(b.avisos.size() == 1, qPrintable(b.avisos.join(QStringLiteral("\n--\n"))));
    // The message must name the table and the field, so the administrator can tell what is
    // missing; only its start is compared.
    QVERIFY2(
        b.avisos[0].startsWith(QStringLiteral("Error: Ingrese como SYSDBA.\n\nTabla: Empleados  Campo: TallaCamisa")),
        qPrintable(b.avisos[0]));
    QCOMPARE(b.valor("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'EMPLEADOS' AND "
                     "RDB$FIELD_NAME = 'TALLACAMISA'")
                 .toInt(),
             0);
  }

  // A database of this version made before the keys' and the lock tables existed gets
  // both at the administrator's login, without the full upgrade (the version is current).
  void tablasDeTrabajoEnCadaIngreso() {
    BaseContexto b;
    QVERIFY(b.ok);
    // The version is current on purpose: with an older one, the full upgrade could create the
    // tables and the test would not tell the two ways apart.
    QCOMPARE(b.ejecuta("INSERT INTO Empresa (ClaveEmpresa, RazonSocial, Version) VALUES (1, 'Textiles', '2.5.53')"),
             QString());
    QCOMPARE(b.ejecuta("DROP TABLE Bloqueos"), QString());
    QCOMPARE(b.ejecuta("DROP TABLE TSLlaves"), QString());
    const Desenlace d = ingresa(b, QStringLiteral("sysdba"));
    QVERIFY2(d == Desenlace::Ingreso, qPrintable(b.avisos.join(QStringLiteral("\n--\n"))));
    QCOMPARE(b.valor("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME IN ('TSLLAVES', 'BLOQUEOS')").toInt(),
             2);
    // The table alone is not enough: the row with this key must be there too after a login that
    // ran no full upgrade.
    QCOMPARE(b.valor("SELECT Clave FROM Bloqueos").toString(), QStringLiteral("Regeneracion"));
  }

  // Meal tolerances above the rule come down to it; a value within it stays.
  void toleranciasDeComida_data() {
    // The three rows put the limit of 15 on each side in turn: above it on entry, above it on
    // exit, and exactly on it, where nothing may change.
    QTest::addColumn<int>("entrada");
    QTest::addColumn<int>("salida");
    QTest::addColumn<QString>("quedan");
    QTest::newRow("20 y 10") << 20 << 10 << "15/10";
    QTest::newRow("10 y 30") << 10 << 30 << "10/15";
    QTest::newRow("15 y 15") << 15 << 15 << "15/15";
  }
  void toleranciasDeComida() {
    QFETCH(int, entrada);
    QFETCH(int, salida);
    QFETCH(QString, quedan);
    BaseContexto b;
    QVERIFY(b.ok);
    QCOMPARE(b.ejecuta("INSERT INTO Empresa (ClaveEmpresa, ToleranciaEntradaComida, ToleranciaSalidaComida, Version) "
                       "VALUES (1, ?, ?, '2.5.53')",
                       {entrada, salida}),
             QString());
    // The upgrade object is used without a login, on the SYSDBA connection of the context. The
    // stored version is current, so the tolerances are corrected at every run and not only with a
    // full upgrade.
    ActualizacionBase a(b.ctx);
    QCOMPARE(*a.ActualizaData(), Paso::Sigue);
    QCOMPARE(a.VersionBase(), kVersionPrograma);
    QCOMPARE(b.valor("SELECT ToleranciaEntradaComida || '/' || ToleranciaSalidaComida FROM Empresa").toString(),
             quedan);
    // Nothing may be kept for the window nor sent straight to the receiver: the correction is
    // silent.
    QVERIFY(a.TomaAvisos().isEmpty());
    QVERIFY(b.avisos.isEmpty());
  }

  // A database made before the role of the users' reads gets it at SYSDBA's
  // login, with its grants and the logins of the two roles.
  void rolDeLecturas() {
    BaseContexto b;
    QVERIFY(b.ok);
    QCOMPARE(b.ejecuta("DROP ROLE LECTURA"), QString());
    // Firebird accepts a grant to a user that was never created, so no login is needed here. The
    // grant makes JUAN a member of NORMAL, which is what the upgrade must carry over to the new
    // role.
    QCOMPARE(b.ejecuta("GRANT NORMAL TO USER JUAN"), QString());
    QCOMPARE(b.ejecuta("INSERT INTO Empresa (ClaveEmpresa, Version) VALUES (1, '2.5.53')"), QString());
    ActualizacionBase a(b.ctx);
    QCOMPARE(*a.ActualizaData(), Paso::Sigue);
    QVERIFY(a.TomaAvisos().isEmpty());
    QVERIFY(b.avisos.isEmpty());
    // Firebird records membership of a role in the privileges table with the role's name in
    // RDB$RELATION_NAME, so this row means that JUAN belongs to LECTURA.
    QCOMPARE(b.valor("SELECT COUNT(*) FROM RDB$USER_PRIVILEGES WHERE RDB$USER = 'JUAN' AND "
                     "RDB$RELATION_NAME = 'LECTURA'")
                 .toInt(),
             1);
    // Three objects are asked about and exactly two select rights come back. A write right, or
    // reading all three, would make the text longer.
    QCOMPARE(b.valor("SELECT LIST(TRIM(RDB$PRIVILEGE)) FROM RDB$USER_PRIVILEGES WHERE RDB$USER = 'LECTURA' AND "
                     "RDB$RELATION_NAME IN ('EMPLEADOS', 'V_GENERAL_DE_ASISTENCIA', 'TSUSUARIOS')")
                 .toString(),
             QStringLiteral("S,S"));
  }

  // A database of an older version, with the stored secrets in clear, a narrow
  // key column and the clerks' role holding the terminals' tables and the keys,
  // at SYSDBA's login: the column is widened, every secret put under the
  // database's key (and read back in clear by the programs), the clerks' role
  // left with its own privileges; a second login changes nothing.
  void secretosYRolesDeUnaBaseVieja() {
    BaseContexto b;
    QVERIFY(b.ok);
    // PasswordFB is dropped and added again to get the narrow 30 characters. Each of the three
    // tables gets a single row, which the subqueries below need, since a subquery used as a value
    // fails with more than one.
    for (const char* s :
         {"INSERT INTO Empresa (ClaveEmpresa, Version) VALUES (1, '2.5.53')",
          "ALTER TABLE TSTerminales DROP PasswordFB",
          "ALTER TABLE TSTerminales ADD PasswordFB VARCHAR(30) DEFAULT '' NOT NULL",
          "INSERT INTO TSTerminales (Estacion, IP, PasswordFB) VALUES (1, '10.0.0.1', '123456')",
          "INSERT INTO TSCuentas (ID, Nombre, PasswordFB) VALUES (1, 'Correo', 'buzon')",
          "INSERT INTO TSUsuarios (ID, Nombre, ClaveDepartamento, PasswordFB) VALUES (7, 'Ana', 1, '4444')",
          "GRANT ALL ON TSTerminales TO ROLE NORMAL", "GRANT ALL ON TSCuentas TO ROLE NORMAL",
          "GRANT ALL ON TSUsuarios TO ROLE NORMAL", "GRANT SELECT, INSERT ON TSLlaves TO ROLE NORMAL"})
      QCOMPARE(b.ejecuta(QString::fromLatin1(s)), QString());
    // Reads the three secrets as stored, in the order terminal, account, user. A missing row would
    // turn the whole text null, and the count of three parts after the split would fail.
    const QString guardados = QStringLiteral(
        "SELECT (SELECT PasswordFB FROM TSTerminales) || '|' || (SELECT PasswordFB FROM TSCuentas) || '|' || "
        "(SELECT PasswordFB FROM TSUsuarios) FROM RDB$DATABASE");
    // Lists what NORMAL holds on the tables starting with TS, leaving out TSCHECADAS, as table and
    // privilege letter.
    const QString normal = QStringLiteral(
        "SELECT LIST(DISTINCT TRIM(RDB$RELATION_NAME) || ':' || TRIM(RDB$PRIVILEGE)) FROM RDB$USER_PRIVILEGES "
        "WHERE RDB$USER = 'NORMAL' AND RDB$RELATION_NAME STARTING WITH 'TS' AND RDB$RELATION_NAME <> 'TSCHECADAS'");
    QString antes;
    // Each turn uses a new ActualizacionBase, as two separate logins would. The second turn meets
    // secrets already protected and a column already wide, and has to pass the same checks.
    for (int vez = 0; vez < 2; ++vez) {
      ActualizacionBase a(b.ctx);
      QCOMPARE(*a.ActualizaData(), Paso::Sigue);
      QVERIFY(a.TomaAvisos().isEmpty());
      QVERIFY2(b.avisos.isEmpty(), qPrintable(b.avisos.join(QStringLiteral("\n--\n"))));
      const QStringList v = b.valor(guardados).toString().split(QLatin1Char('|'));
      QCOMPARE(v.size(), 3);
      for (const QString& g : v) QVERIFY2(secretos::EsProtegidoCon(g), qPrintable(g));
      // The stored texts must be identical after the second turn: a protected secret is neither
      // wrapped again nor written anew.
      if (vez == 1) QCOMPARE(v.join(QLatin1Char('|')), antes);
      antes = v.join(QLatin1Char('|'));
      // Each secret is read back through the function of its own kind of record, so the protected
      // form is proved readable by all three.
      QCOMPARE((*estacionesdb::Trae(b.ctx.db(), 1))->password, QStringLiteral("123456"));
      QCOMPARE(secretosbase::Lee(b.ctx.db(), v[1]).valorO({}), QStringLiteral("buzon"));
      QCOMPARE(usuarios::LeePassword(b.ctx.db(), v[2]).valorO({}), QStringLiteral("4444"));
      QCOMPARE(b.valor("SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON "
                       "F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = 'TSTERMINALES' AND "
                       "RF.RDB$FIELD_NAME = 'PASSWORDFB'")
                   .toInt(),
               60);
      QStringList privilegios = b.valor(normal).toString().split(QLatin1Char(','));
      // LIST gives no guaranteed order, so the items are sorted before the comparison.
      privilegios.sort();
      // The ageing granted everything on three of these tables and two rights on TSLlaves. What
      // remains is insert, select and update on TSUSUARIOS: the right to delete and every grant on
      // the other three are gone.
      QCOMPARE(privilegios, (QStringList{QStringLiteral("TSUSUARIOS:I"), QStringLiteral("TSUSUARIOS:S"),
                                         QStringLiteral("TSUSUARIOS:U")}));
    }
  }
};

// Runs on QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TstActualizacion)
#include "tst_actualizacion.moc"
