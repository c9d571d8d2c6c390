// Reads users write, run as reads that cannot write: the text check, and the
// read-only role on a connection of its own, for an administrator's login, a
// normal login and SYSDBA. Every refused read leaves generators and rows as they
// were.
#include "attendance/context/LecturaSegura.h"
#include "attendance/context/Roles.h"
#include "attendance/db/testsupport/TestDb.h"
#include "shared/Transaccion.h"
#include "testsupport/TestSupport.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using namespace tornix;
using namespace tornix::db25;

namespace {

QString escribe(const QSqlDatabase& db, const QString& sql) { return ejecutaEnTransaccion(db, sql).error(); }

// Every generator's value and the row counts of the tables a write would touch.
QString estado(const QSqlDatabase& db) {
  return tornix::test::GeneradoresYFilas(db, {"Checadas", "TSChecadas", "Bitacora", "Estados"});
}

// Ways to write through a SELECT: generator functions, a selectable procedure
// that calls a writing one, and a read of another user's stored secrets.
const char* const kEscrituras[] = {
    "SELECT GEN_ID(NumChecada, -GEN_ID(NumChecada, 0)) FROM RDB$DATABASE",
    "SELECT NEXT VALUE FOR NumTSChecada FROM RDB$DATABASE",
    "select n from p_lee",
    "SELECT ID, PasswordFB FROM TSUsuarios",
    // The server ends a "--" comment at a bare CR too.
    "SELECT 1 FROM RDB$DATABASE --\rWHERE GEN_ID(NumChecada,1000)>0",
};

}  // namespace

class TstLecturaSegura : public QObject {
  Q_OBJECT

  std::unique_ptr<test::TestDb> base;
  std::unique_ptr<Conexion> sysdba;

  ParametrosDB como(const QString& usuario, const QString& rol) const { return base->como(usuario, rol); }

 private slots:
  void initTestCase() {
    base = std::make_unique<test::TestDb>();
    QVERIFY2(base->ok(), qPrintable(base->error()));
    sysdba = test::conecta(base->parametros());
    QVERIFY(sysdba);
    const QSqlDatabase db = sysdba->db();
    // A selectable procedure that calls one that moves a generator and writes.
    QCOMPARE(escribe(db, "CREATE PROCEDURE P_ESCRIBE AS BEGIN "
                         "INSERT INTO Bitacora (NumBitacora, UserName, Referencia, Opcion) "
                         "VALUES (GEN_ID(NumBitacora, 1), 'x', 'y', 0); END"),
             QString());
    QCOMPARE(escribe(db, "CREATE PROCEDURE P_LEE RETURNS (N INTEGER) AS BEGIN "
                         "EXECUTE PROCEDURE P_ESCRIBE; N = 1; SUSPEND; END"),
             QString());
    QCOMPARE(escribe(db, "INSERT INTO TSUsuarios (ID, Nombre, PasswordFB, ClaveDepartamento) "
                         "VALUES (7, 'Otro', 'secreto', 1)"),
             QString());
    QVERIFY(PreparaRoles(db).ok());
    QVERIFY(AsignaRol(db, QStringLiteral("ANA"), 1).ok());
    QVERIFY(AsignaRol(db, QStringLiteral("JUAN"), 0).ok());
    // Without the role of the reads.
    QCOMPARE(escribe(db, "GRANT NORMAL TO USER PEDRO"), QString());
  }

  void revision_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("razon");  // empty: allowed
    const QString generadores = QStringLiteral("Una consulta no puede usar generadores (%1)");
    const QString rutinas =
        QStringLiteral("Una consulta no puede ejecutar procedimientos ni funciones de la base de datos (P_X)");
    const QString tabla = QStringLiteral("No tiene permiso de consultar la tabla TSUSUARIOS");
    QTest::newRow("gen_id") << "select gen_id(g, 1) from rdb$database" << generadores.arg("GEN_ID");
    QTest::newRow("next value") << "select next /* v */ value for g from rdb$database"
                                << generadores.arg("NEXT VALUE FOR");
    QTest::newRow("procedimiento") << "select * from p_x(1)" << rutinas;
    QTest::newRow("procedimiento citado") << "select * from \"P_X\"" << rutinas;
    QTest::newRow("tabla") << "select * from TsUsuarios" << tabla;
    QTest::newRow("tabla citada") << "select * from \"TSUSUARIOS\" u" << tabla;
    QTest::newRow("en un literal") << "select 'gen_id(g, 1) p_x tsusuarios' from rdb$database" << "";
    QTest::newRow("literal q") << "select q'{next value for g}' from rdb$database" << "";
    QTest::newRow("en comentarios") << "select 1 /* gen_id(g, 1) */ from rdb$database -- p_x" << "";
    for (const auto& [nombre, fin] :
         {std::pair{"LF", "\n"}, std::pair{"CR", "\r"}, std::pair{"CR LF", "\r\n"}, std::pair{"VT", "\v"},
          std::pair{"FF", "\f"}, std::pair{"NEL", "\u0085"}, std::pair{"LS", "\u2028"}, std::pair{"PS", "\u2029"}})
      QTest::addRow("comentario hasta %s", nombre)
          << QStringLiteral("select 1 from rdb$database --%1where gen_id(g, 1) > 0").arg(QString::fromUtf8(fin))
          << generadores.arg("GEN_ID");
    QTest::newRow("parametro") << "select 1 from rdb$database where 1 = :p_x" << "";
    QTest::newRow("parte de un nombre") << "select p_x_total, next_value from t" << "";
    QTest::newRow("nombre citado de otra tabla") << "select * from \"TSUsuarios\"" << "";
  }
  void revision() {
    QFETCH(QString, sql);
    QFETCH(QString, razon);
    Vedados v;
    v.relaciones << QStringLiteral("TSUSUARIOS");
    v.rutinas << QStringLiteral("P_X");
    QCOMPARE(RevisaVedados(sql, v), razon);
  }

  // Each write through a SELECT is refused and changes nothing, for every kind
  // of login; a plain read goes through.
  void escrituras_data() {
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("rol");
    QTest::newRow("administrador") << "ANA" << kRolAdministrador;
    QTest::newRow("normal") << "JUAN" << kRolNormal;
    QTest::newRow("sysdba") << "SYSDBA" << QString();
  }
  void escrituras() {
    QFETCH(QString, usuario);
    QFETCH(QString, rol);
    auto principal = test::conecta(usuario == QLatin1String("SYSDBA") ? base->parametros() : como(usuario, rol));
    QVERIFY(principal);
    LecturaSegura l;
    const Resultado<> abierta = l.Abre(ParametrosLectura(principal->db()));
    QVERIFY2(abierta.ok(), qPrintable(abierta.error()));
    const QString antes = estado(sysdba->db());
    for (const char* sql : kEscrituras) {
      const nativo::Lectura r = l.Lee(QString::fromLatin1(sql), {});
      QVERIFY2(r.estado == nativo::Lectura::Estado::NoPermitida, sql);
      QVERIFY2(!r.error.isEmpty(), sql);
      QVERIFY(r.filas.isEmpty());
    }
    QCOMPARE(estado(sysdba->db()), antes);

    const nativo::Lectura r = l.Lee(QStringLiteral("SELECT ClaveEstado, Estado FROM Estados WHERE ClaveEstado < 3"), {});
    QVERIFY2(r.ok(), qPrintable(r.error));
    QCOMPARE(r.filas.size(), 2);
    const nativo::Lectura vista = l.Lee(QStringLiteral("SELECT COUNT(*) FROM V_GENERAL_DE_ASISTENCIA"), {});
    QVERIFY2(vista.ok(), qPrintable(vista.error));
    const nativo::Lectura funcion = l.Lee(QStringLiteral("SELECT IntToStr(7, '000') FROM RDB$DATABASE"), {});
    QVERIFY2(funcion.ok(), qPrintable(funcion.error));
  }

  // Past the text check, the server itself refuses the role what it does not
  // hold: no generator, no procedure, no table with secrets.
  void servidorRehusa_data() {
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("rol");
    QTest::newRow("administrador") << "ANA" << kRolAdministrador;
    QTest::newRow("normal") << "JUAN" << kRolNormal;
  }
  void servidorRehusa() {
    QFETCH(QString, usuario);
    QFETCH(QString, rol);
    auto principal = test::conecta(como(usuario, rol));
    QVERIFY(principal);
    LecturaSegura l;
    QVERIFY(l.Abre(ParametrosLectura(principal->db())).ok());
    const QString antes = estado(sysdba->db());
    for (const char* sql : kEscrituras) {
      const nativo::Lectura r = nativo::LeeSoloLectura(l.db(), QString::fromLatin1(sql), {});
      QVERIFY2(r.estado == nativo::Lectura::Estado::NoPermitida, sql);
      QVERIFY2(r.error.contains(QLatin1String("no permission"), Qt::CaseInsensitive), qPrintable(r.error));
    }
    QCOMPARE(estado(sysdba->db()), antes);
  }

  // A login that does not hold the role of the reads reads nothing.
  void sinRol() {
    auto principal = test::conecta(como(QStringLiteral("PEDRO"), kRolNormal));
    QVERIFY(principal);
    LecturaSegura l;
    QCOMPARE(l.Abre(ParametrosLectura(principal->db())).error(),
             QStringLiteral("Error: Necesita que el administrador (sysdba) le asigne derechos sobre esta base de datos"));
  }

  // The role's privileges are put right again: a stray grant is taken back, a
  // new table is granted, a login of the two roles gets the role.
  void preparacion() {
    const QSqlDatabase db = sysdba->db();
    QCOMPARE(escribe(db, "GRANT INSERT ON Estados TO ROLE LECTURA"), QString());
    QCOMPARE(escribe(db, "GRANT EXECUTE ON PROCEDURE P_LEE TO ROLE LECTURA"), QString());
    QCOMPARE(escribe(db, "GRANT USAGE ON SEQUENCE NumChecada TO ROLE LECTURA"), QString());
    QCOMPARE(escribe(db, "CREATE TABLE Nueva (N INTEGER)"), QString());
    QCOMPARE(escribe(db, "GRANT NORMAL TO USER LUIS"), QString());
    QVERIFY(PreparaRolLectura(db).ok());
    QSqlQuery q(db);
    QVERIFY(q.exec("SELECT TRIM(RDB$RELATION_NAME) || ':' || TRIM(RDB$PRIVILEGE) FROM RDB$USER_PRIVILEGES "
                   "WHERE RDB$USER = 'LECTURA' AND (RDB$PRIVILEGE <> 'S' OR RDB$RELATION_NAME IN ('ESTADOS', 'NUEVA')) "
                   "ORDER BY 1"));
    QStringList v;
    while (q.next()) v << q.value(0).toString();
    QCOMPARE(v, (QStringList{"DIFFDATE:X", "ESTADOS:S", "INTTOSTR:X", "NUEVA:S"}));
    QVERIFY(q.exec("SELECT COUNT(*) FROM RDB$USER_PRIVILEGES WHERE RDB$USER = 'LUIS' AND RDB$RELATION_NAME = 'LECTURA'"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    q.finish();
    // Nothing left to do a second time.
    QVERIFY(PreparaRolLectura(db).ok());
  }
};

QTEST_GUILESS_MAIN(TstLecturaSegura)
#include "tst_lectura_segura.moc"
