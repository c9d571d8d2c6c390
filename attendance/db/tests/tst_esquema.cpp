// The shape of a fresh company database, read back from the system tables, and
// the behaviour of its defaults, seeds, generators, roles and keys.
#include "attendance/db/testsupport/TestDb.h"
#include "shared/Transaccion.h"
#include "testsupport/TestSupport.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace tornix;

namespace {

// Declared type of a column as the script writes it.
QString tipoDeclarado(const QSqlRecord& r) {
  // The record must carry the aliases of the query in columnas(). The engine stores the scale as a
  // negative number, so the 4 decimals of a DECIMAL(12,4) arrive as -4 and are turned round below.
  const int tipo = r.value(QStringLiteral("T")).toInt();
  const int sub = r.value(QStringLiteral("SUB")).toInt();
  const int precision = r.value(QStringLiteral("PREC")).toInt();
  const int escala = -r.value(QStringLiteral("ESC")).toInt();
  const int largo = r.value(QStringLiteral("LARGO")).toInt();
  // Null for columns that hold no characters. Set 21 is ISO8859_1, the database's default, which
  // the script need not spell out; a set other than these gets a question mark, so that the
  // comparison fails visibly.
  const QString juego = r.value(QStringLiteral("JUEGO")).isNull()        ? QString()
                        : r.value(QStringLiteral("JUEGO")).toInt() == 0  ? QStringLiteral(" CHARACTER SET NONE")
                        : r.value(QStringLiteral("JUEGO")).toInt() == 21 ? QString()
                                                                         : QStringLiteral(" CHARACTER SET ?");
  // This has to come before the switch: exact numerics are stored in the integer types and only
  // the subtype tells them apart. A NUMERIC(9,0) has type 8 and subtype 1, and the switch alone
  // would report it as INTEGER.
  if ((tipo == 7 || tipo == 8 || tipo == 16) && (sub == 1 || sub == 2)) {
    return QStringLiteral("%1(%2,%3)").arg(sub == 1 ? "NUMERIC" : "DECIMAL").arg(precision).arg(escala);
  }
  switch (tipo) {
    case 7: return QStringLiteral("SMALLINT");
    case 8: return QStringLiteral("INTEGER");
    case 12: return QStringLiteral("DATE");
    case 13: return QStringLiteral("TIME");
    case 14: return QStringLiteral("CHAR(%1)").arg(largo) + juego;
    case 27: return QStringLiteral("DOUBLE PRECISION");
    case 35: return QStringLiteral("TIMESTAMP");
    case 37: return QStringLiteral("VARCHAR(%1)").arg(largo) + juego;
    case 261: return QStringLiteral("BLOB SUB_TYPE %1").arg(sub);
  }
  // An unexpected type shows its number in the failed comparison instead of passing for another.
  return QStringLiteral("tipo %1").arg(tipo);
}

// First column of the first row. A refused query, or one without rows, gives a text that starts
// with "ERROR: " instead, so a comparison with an expected text prints the server's reason;
// rolNormal relies on that prefix to recognise a refusal.
QVariant uno(const QSqlDatabase& db, const QString& sql) {
  QSqlQuery q(db);
  if (!q.exec(sql) || !q.next()) return QStringLiteral("ERROR: ") + q.lastError().text();
  return q.value(0);
}

// First column of every row. Names in the system tables are fixed-width and padded with blanks,
// hence the trim. A refused query gives a list with the error as its one item, which no expected
// list matches.
QStringList columna(const QSqlDatabase& db, const QString& sql) {
  QStringList out;
  QSqlQuery q(db);
  if (!q.exec(sql)) return {QStringLiteral("ERROR: ") + q.lastError().text()};
  while (q.next()) out << q.value(0).toString().trimmed();
  return out;
}

// Runs one write in its own transaction; the server's error text when refused.
QString escribe(const QSqlDatabase& db, const QString& sql) { return ejecutaEnTransaccion(db, sql).error(); }

// A marker for the expected maps, not a value to be stored: where defaults() meets it, it checks
// that the column holds the moment of the insert instead of comparing for equality.
const QString kAhora = QStringLiteral("<ahora>");

}  // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus "_data". The tests that only read, and those whose writes must be refused, share one
// database; a test that leaves rows, moves a generator or grants a role makes its own TestDb,
// because the shared one has to keep the contents of a fresh schema for tests such as
// demasTablasVacias.
class TstEsquema : public QObject {
  Q_OBJECT

  test::TestDb base_;
  // Declared after `base_`, so it is destroyed first and the connection never outlives the
  // database object it was opened from.
  std::unique_ptr<Conexion> c_;
  QSqlDatabase db() const { return c_->db(); }

 private slots:
  // When a check fails here Qt Test runs none of the test slots, which is why db() can dereference
  // `c_` without looking.
  void initTestCase() {
    QVERIFY2(base_.ok(), qPrintable(base_.error()));
    QString error;
    c_ = test::conecta(base_.parametros(), &error);
    QVERIFY2(c_, qPrintable(error));
  }

  // Closes the shared connection while `base_` still exists.
  void cleanupTestCase() { c_.reset(); }

  // Every table, with its number of columns, nullable columns, defaults and key.
  void tablas_data() {
    QTest::addColumn<int>("columnas");
    QTest::addColumn<int>("nulas");
    QTest::addColumn<int>("defaults");
    QTest::addColumn<QString>("llave");
    // The row's tag is the table's name, and tablas() takes it from there. The key is put in upper
    // case because the engine stores unquoted names that way.
    auto fila = [](const char* t, int columnas, int nulas, int defaults, const char* llave) {
      QTest::newRow(t) << columnas << nulas << defaults << QString::fromLatin1(llave).toUpper();
    };
    fila("TSChecadas", 19, 0, 19, "NumChecada");
    fila("TSMensajesAdmin", 4, 0, 4, "NumChecada");
    fila("TSInformes", 13, 0, 13, "NumInforme");
    fila("TSCuentas", 11, 0, 11, "ID");
    fila("TSGrupos", 5, 0, 5, "ClaveGrupo");
    fila("TSProcesos", 13, 0, 13, "ID_Proceso");
    fila("TSProgramaDia", 5, 0, 5, "ID_ProgramaDia");
    fila("TSProgramas", 4, 0, 4, "ID_Programa");
    fila("TSProgramaTerminal", 5, 0, 5, "");
    fila("TSRoles", 2, 0, 2, "ClaveRol");
    // 8 defaults and 1 nullable column make up the 9: the nullable one is FotoTerminal, listed in
    // columnas_data without a default.
    fila("TSTerminales", 9, 1, 8, "Estacion");
    fila("TSTipoChecada", 2, 0, 2, "TipoChecada");
    fila("TSTipoProceso", 2, 0, 2, "TipoProceso");
    fila("TSTipoVerificacion", 2, 0, 2, "Verificacion");
    // 34 and 32 add up to one less than 67, which leaves room for ClaveDepartamento, NOT NULL and
    // without a default; rechazos checks that an insert has to give it.
    fila("TSUsuarios", 67, 34, 32, "ID");
    fila("TSZonasHorarias", 3, 0, 3, "ClaveZH");
    fila("TSSMS", 4, 0, 4, "ClaveSMS");
    fila("TSLogs", 13, 0, 13, "NumLog");
    fila("RegFotoHuella", 5, 2, 3, "NumReg");
    fila("Asistencia", 48, 0, 48, "NumAsistencia");
    fila("TipoDia", 2, 1, 0, "");
    fila("CambiosDeHorario", 9, 0, 9, "");
    fila("Reportes", 2, 1, 0, "");
    fila("Checadas", 6, 0, 6, "NumChecada");
    // 4 and 10 add up to more than 13, so some column is both nullable and defaulted, as
    // CertificadoIMSS is in columnas_data.
    fila("Incidencias", 13, 4, 10, "");
    fila("Comentarios", 5, 1, 4, "");
    fila("BitacoraIncidencias", 9, 6, 3, "");
    fila("CatalogoIncidencias", 31, 7, 23, "ClaveIncidencia");
    fila("ChecadasComedor", 6, 0, 6, "NumChecadaComedor");
    fila("ChecadasComedor2", 6, 0, 6, "NumChecadaComedor");
    fila("TipoChecada", 2, 1, 0, "");
    fila("CalendarioMaestro", 4, 0, 4, "ClaveCalendario");
    fila("CalendarioDetalle", 17, 0, 17, "");
    fila("VacacionesMaestro", 4, 1, 3, "ClaveVacaciones");
    fila("VacacionesDetalle", 2, 0, 2, "");
    fila("CentrosDeCosto", 4, 3, 0, "ClaveCentroDeCosto");
    fila("Proyectos", 3, 2, 0, "ClaveProyecto");
    fila("Supervisores", 3, 2, 0, "ClaveSupervisor");
    fila("SupervisorProyecto", 2, 0, 0, "");
    fila("Recesos", 7, 0, 7, "");
    fila("Consultas", 5, 2, 2, "ClaveConsulta");
    fila("Sucursales", 5, 2, 2, "ClaveSucursal");
    fila("Departamentos", 5, 3, 1, "ClaveDepartamento");
    // The 4 nullable columns are the three parts of the name and the photo, the same four that
    // defaults_data expects to be null.
    fila("Empleados", 84, 4, 80, "ClaveEmpleado");
    fila("Empresa", 48, 0, 48, "");
    fila("Estados", 3, 2, 0, "ClaveEstado");
    fila("Festivos", 3, 1, 2, "");
    fila("Mensajes", 7, 1, 4, "NumMensaje");
    fila("Puestos", 4, 2, 1, "ClavePuesto");
    fila("Usuarios", 10, 3, 5, "Login");
    fila("Monitores", 2, 0, 1, "");
    fila("Diccionario", 5, 5, 0, "");
    fila("Tickets", 6, 0, 4, "");
    fila("TipoTicket", 2, 1, 0, "");
    fila("Bitacora", 6, 0, 5, "NumBitacora");
    fila("Bloqueos", 3, 1, 1, "Clave");
  }

  void tablas() {
    QFETCH(int, columnas);
    QFETCH(int, nulas);
    QFETCH(int, defaults);
    QFETCH(QString, llave);
    const QString tabla = QString::fromLatin1(QTest::currentDataTag()).toUpper();
    QSqlQuery q(db());
    // RDB$NULL_FLAG is set for NOT NULL columns and is otherwise null or 0, so the second figure
    // counts the nullable ones. An aggregate returns a row even for a table that does not exist;
    // the column count of 0 then fails the first comparison.
    q.prepare(QStringLiteral(
        "SELECT COUNT(*), SUM(IIF(COALESCE(RDB$NULL_FLAG, 0) = 0, 1, 0)), "
        "SUM(IIF(RDB$DEFAULT_SOURCE IS NULL, 0, 1)) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = ?"));
    q.addBindValue(tabla);
    QVERIFY2(q.exec() && q.next(), qPrintable(q.lastError().text()));
    QCOMPARE(q.value(0).toInt(), columnas);
    QCOMPARE(q.value(1).toInt(), nulas);
    QCOMPARE(q.value(2).toInt(), defaults);

    // The key is found through its index: the constraint names the index, and the index's segments
    // name the columns.
    q.prepare(
        QStringLiteral("SELECT S.RDB$FIELD_NAME FROM RDB$RELATION_CONSTRAINTS C "
                       "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
                       "WHERE C.RDB$RELATION_NAME = ? AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'"));
    q.addBindValue(tabla);
    QVERIFY(q.exec());
    QStringList llaves;
    while (q.next()) llaves << q.value(0).toString().trimmed();
    // The keys listed above have one column at most, so the segments need no ORDER BY. A second
    // column in a key would make the list longer and fail here.
    QCOMPARE(llaves, llave.isEmpty() ? QStringList() : QStringList{llave});
  }

  // Nothing but these tables, no view but the engine's, and no constraint beyond keys and NOT NULL.
  void nadaMas() {
    // The 56 tables of tablas_data and TSLlaves, which is not among its rows. A null RDB$VIEW_BLR
    // is what tells a table from a view.
    QCOMPARE(uno(db(), QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$VIEW_BLR IS NULL AND "
                                      "COALESCE(RDB$SYSTEM_FLAG, 0) = 0"))
                 .toInt(),
             57);
    QCOMPARE(uno(db(), QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$VIEW_BLR IS NOT NULL AND "
                                      "COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND "
                                      "RDB$RELATION_NAME <> 'V_GENERAL_DE_ASISTENCIA'"))
                 .toInt(),
             0);
    // A foreign key, a UNIQUE or a CHECK constraint would add a line to this list. The unique
    // indexes of Checadas and TSChecadas do not appear, as they are plain indexes and not
    // constraints.
    QCOMPARE(columna(db(), QStringLiteral("SELECT DISTINCT C.RDB$CONSTRAINT_TYPE FROM RDB$RELATION_CONSTRAINTS C "
                                          "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = C.RDB$RELATION_NAME "
                                          "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1")),
             (QStringList{QStringLiteral("NOT NULL"), QStringLiteral("PRIMARY KEY")}));
    // With no trigger, nothing fills in a key by itself: whoever inserts a row has to take the
    // number with GEN_ID, as the inserts of these tests do.
    QCOMPARE(
        uno(db(), QStringLiteral("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0")).toInt(),
        0);
    // The engine makes a domain named RDB$ and a number for each column declared with a bare type;
    // whatever remains without that prefix would be a domain declared by the script.
    QCOMPARE(uno(db(), QStringLiteral("SELECT COUNT(*) FROM RDB$FIELDS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                                      "AND RDB$FIELD_NAME NOT STARTING WITH 'RDB$'"))
                 .toInt(),
             0);
    // Page size and SQL dialect in one text. In dialect 3 a DATE has no time of day and TIME is a
    // type of its own, on which the DATE and TIME rows of columnas_data depend.
    QCOMPARE(uno(db(), QStringLiteral("SELECT MON$PAGE_SIZE || ' ' || MON$SQL_DIALECT FROM MON$DATABASE")).toString(),
             QStringLiteral("4096 3"));
    // The default that columns take when they name no character set, and the reason why
    // tipoDeclarado adds nothing for it.
    QCOMPARE(uno(db(), QStringLiteral("SELECT TRIM(RDB$CHARACTER_SET_NAME) FROM RDB$DATABASE")).toString(),
             QStringLiteral("ISO8859_1"));
  }

  // A sample of columns: position, declared type, nullability and default.
  void columnas_data() {
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<int>("posicion");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<bool>("nula");
    QTest::addColumn<QString>("defecto");
    // Tagged as table and column, for instance "TSChecadas.Fecha". Positions count from 1, as in
    // the script, and `defecto` is the text of the default without the word DEFAULT.
    auto fila = [](const char* t, const char* c, int pos, const char* tipo, bool nula, const char* defecto) {
      QTest::addRow("%s.%s", t, c) << QString::fromLatin1(t) << QString::fromLatin1(c) << pos
                                   << QString::fromLatin1(tipo) << nula << QString::fromLatin1(defecto);
    };
    // Short names that keep the rows below in columns: the value goes into `nula`, true for a
    // column that accepts nulls.
    const bool N = true, NN = false;
    fila("TSChecadas", "Fecha", 3, "TIMESTAMP", NN, "CURRENT_TIMESTAMP");
    fila("TSChecadas", "Serial", 14, "VARCHAR(60)", NN, "''");
    // Position 19 is the table's last, as tablas_data counts 19 columns. Sampling a last column
    // catches one inserted anywhere before it, since that shifts the position; Asistencia,
    // Empleados, Empresa and TSUsuarios are sampled at their ends too.
    fila("TSChecadas", "Retardos", 19, "INTEGER", NN, "0");
    fila("TSMensajesAdmin", "Mensaje", 4, "VARCHAR(300)", NN, "''");
    fila("TSInformes", "FechaInformeFaceBook", 13, "TIMESTAMP", NN, "CURRENT_TIMESTAMP");
    fila("TSCuentas", "eMail", 3, "VARCHAR(250)", NN, "''");
    fila("TSProgramas", "Hora", 4, "TIME", NN, "CURRENT_TIME");
    fila("TSProgramaTerminal", "Hora", 5, "TIME", NN, "CURRENT_TIME");
    // The engine keeps this one in an integer with a subtype, so it reads back as NUMERIC only
    // through the first branch of tipoDeclarado.
    fila("TSRoles", "ClaveRol", 1, "NUMERIC(9,0)", NN, "0");
    fila("TSTerminales", "Solicitar", 2, "INTEGER", NN, "1");
    fila("TSTerminales", "PasswordFB", 8, "VARCHAR(60)", NN, "''");
    fila("TSTerminales", "FotoTerminal", 9, "BLOB SUB_TYPE 0", N, "");
    fila("TSTipoVerificacion", "DescripcionVerificacion", 2, "VARCHAR(10)", NN, "''");
    fila("TSUsuarios", "PasswordFB", 3, "VARCHAR(40)", NN, "''");
    // NOT NULL without a default, so an insert that leaves it out is refused. Its neighbour
    // ClaveGrupo has the default 1 and may be left out.
    fila("TSUsuarios", "ClaveDepartamento", 5, "INTEGER", NN, "");
    fila("TSUsuarios", "ClaveGrupo", 6, "INTEGER", NN, "1");
    fila("TSUsuarios", "FotoActiva", 11, "INTEGER", NN, "1");
    fila("TSUsuarios", "TemplateFace", 16, "VARCHAR(4000)", NN, "''");
    fila("TSUsuarios", "TemplateRostro", 17, "BLOB SUB_TYPE 0", N, "");
    fila("TSUsuarios", "Template90", 18, "VARCHAR(2000)", NN, "''");
    fila("TSUsuarios", "Template109", 37, "VARCHAR(3000)", NN, "''");
    fila("TSUsuarios", "FotoHuella01", 38, "BLOB SUB_TYPE 0", N, "");
    fila("TSUsuarios", "FotoHuella93", 67, "BLOB SUB_TYPE 0", N, "");
    fila("TSZonasHorarias", "ZH", 3, "VARCHAR(60)", NN, "''");
    fila("RegFotoHuella", "Foto", 5, "BLOB SUB_TYPE 0", N, "");
    // The source of the default is compared as written, so 'NOW' and CURRENT_TIMESTAMP are
    // different here although both stand for the moment of the insert; defaults() checks that
    // effect.
    fila("Asistencia", "Entrada", 8, "TIMESTAMP", NN, "'NOW'");
    fila("Asistencia", "StatusSalidaComida", 27, "CHAR(1)", NN, "'N'");
    fila("Asistencia", "NumRetardo", 48, "INTEGER", NN, "0");
    fila("TipoDia", "TipoDia", 1, "SMALLINT", NN, "");
    fila("TipoDia", "DescripcionTipoDia", 2, "VARCHAR(80)", N, "");
    fila("Checadas", "TipoChecada", 4, "SMALLINT", NN, "0");
    fila("Incidencias", "ClaveIncidencia", 1, "SMALLINT", NN, "");
    fila("Incidencias", "FechaIncidencia", 3, "DATE", NN, "'NOW'");
    fila("Incidencias", "Num", 4, "SMALLINT", NN, "1");
    fila("Incidencias", "PorCienFalta", 5, "DOUBLE PRECISION", NN, "0.0");
    // Nullable and defaulted at once: a row that leaves it out gets the default and not a null,
    // which the Incidencias row of defaults_data shows.
    fila("Incidencias", "CertificadoIMSS", 8, "VARCHAR(20)", N, "''");
    fila("Incidencias", "Folio", 13, "VARCHAR(10)", N, "");
    // The character set is named in the declaration and differs from the database's, so it shows
    // in the expected type.
    fila("BitacoraIncidencias", "LoginAplico", 5, "VARCHAR(20) CHARACTER SET NONE", N, "");
    fila("BitacoraIncidencias", "Observaciones", 8, "VARCHAR(250) CHARACTER SET NONE", N, "");
    fila("BitacoraIncidencias", "Num", 4, "SMALLINT", NN, "0");
    fila("CatalogoIncidencias", "Dia7", 11, "VARCHAR(1)", NN, "'N'");
    fila("CatalogoIncidencias", "SQLRegla5", 24, "BLOB SUB_TYPE 0", N, "");
    fila("CatalogoIncidencias", "AplicaDomingo", 31, "SMALLINT", NN, "1");
    fila("CalendarioDetalle", "Semana", 6, "SMALLINT", NN, "1");
    fila("CalendarioDetalle", "Entrada", 8, "TIME", NN, "'NOW'");
    fila("CalendarioMaestro", "Fecha", 4, "DATE", NN, "'NOW'");
    fila("Recesos", "StatusFIN", 6, "VARCHAR(1)", NN, "'N'");
    fila("Sucursales", "UltimaActualizacion", 4, "TIMESTAMP", NN, "CURRENT_TIMESTAMP");
    fila("Departamentos", "ClaveDepartamento", 1, "SMALLINT", NN, "");
    fila("Departamentos", "ClavePadre", 5, "SMALLINT", NN, "0");
    // A SMALLINT ends at 32767; rechazos_data tries 32768 on this column.
    fila("Empleados", "ClaveCalendario", 18, "SMALLINT", NN, "0");
    // Stored with precision 12 and scale -4 under the subtype of DECIMAL, which tipoDeclarado puts
    // together again as "DECIMAL(12,4)".
    fila("Empleados", "SalarioPorMinuto", 26, "DECIMAL(12,4)", NN, "0");
    fila("Empleados", "Nombre", 29, "VARCHAR(30)", N, "");
    fila("Empleados", "Sexo", 32, "VARCHAR(1)", NN, "'M'");
    fila("Empleados", "ClaveEstado", 42, "INTEGER", NN, "0");
    fila("Empleados", "FechaIniPeriodo", 63, "DATE", NN, "'NOW'");
    fila("Empleados", "EntradaComida", 74, "TIME", NN, "'NOW'");
    fila("Empleados", "ClaveProyecto", 80, "INTEGER", NN, "0");
    fila("Empleados", "FotoEmpleado", 84, "BLOB SUB_TYPE 0", N, "");
    fila("Empresa", "TipoNomina", 34, "INTEGER", NN, "3");
    fila("Empresa", "ValorTicketComida", 43, "DECIMAL(12,4)", NN, "0");
    // Six characters hold "2.5.53" but not "2.5.530"; versionCabe and rechazos try one each.
    fila("Empresa", "Version", 48, "VARCHAR(6)", NN, "''");
    fila("Estados", "EstadoAbreviado", 3, "VARCHAR(10)", N, "");
    fila("Festivos", "Oficial", 3, "CHAR(1)", NN, "'N'");
    fila("Mensajes", "Ambito", 5, "SMALLINT", NN, "");
    fila("Usuarios", "Login", 1, "VARCHAR(20)", NN, "");
    fila("Usuarios", "Accesos", 6, "VARCHAR(80)", NN, "''");
    fila("Consultas", "SQL", 5, "BLOB SUB_TYPE 0", N, "");
    fila("Monitores", "IP", 1, "VARCHAR(20)", NN, "");
    fila("Diccionario", "Alineacion", 5, "VARCHAR(1)", N, "");
    fila("Tickets", "ClaveTipoTicket", 3, "SMALLINT", NN, "");
    fila("Bitacora", "Opcion", 5, "SMALLINT", NN, "");
  }

  void columnas() {
    QFETCH(QString, tabla);
    QFETCH(QString, campo);
    QFETCH(int, posicion);
    QFETCH(QString, tipo);
    QFETCH(bool, nula);
    QFETCH(QString, defecto);
    QSqlQuery q(db());
    // The type is not kept with the column but in the domain that RDB$FIELD_SOURCE names, hence
    // the join. The aliases are read by name, here and in tipoDeclarado, so they must change in
    // both places.
    q.prepare(
        QStringLiteral("SELECT RF.RDB$FIELD_POSITION AS POS, COALESCE(RF.RDB$NULL_FLAG, 0) AS NOTNULL, "
                       "RF.RDB$DEFAULT_SOURCE AS DEF, F.RDB$FIELD_TYPE AS T, COALESCE(F.RDB$FIELD_SUB_TYPE, 0) AS SUB, "
                       "F.RDB$FIELD_PRECISION AS PREC, F.RDB$FIELD_SCALE AS ESC, F.RDB$CHARACTER_LENGTH AS LARGO, "
                       "F.RDB$CHARACTER_SET_ID AS JUEGO "
                       "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                       "WHERE RF.RDB$RELATION_NAME = ? AND RF.RDB$FIELD_NAME = ?"));
    // Upper case, as the engine stored the unquoted names; the mixed case of the rows would find
    // nothing.
    q.addBindValue(tabla.toUpper());
    q.addBindValue(campo.toUpper());
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    QVERIFY2(q.next(), "no existe la columna");
    // The engine counts positions from 0 and the rows count from 1.
    QCOMPARE(q.value(QStringLiteral("POS")).toInt() + 1, posicion);
    QCOMPARE(tipoDeclarado(q.record()), tipo);
    QCOMPARE(q.value(QStringLiteral("NOTNULL")).toInt() == 0, nula);
    QString def = q.value(QStringLiteral("DEF")).toString().trimmed();
    // The stored source includes the keyword: "DEFAULT 'NOW'" loses its first 8 characters and
    // becomes 'NOW'. A column without a default has a null source, which reads as an empty text.
    if (def.startsWith(QLatin1String("DEFAULT "), Qt::CaseInsensitive)) def = def.mid(8).trimmed();
    QCOMPARE(def, defecto);
  }

  void indices_data() {
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QString>("campos");
    QTest::addColumn<bool>("unico");
    // The tag is the index's name. `campos` lists the columns in the order of the key, which
    // matters because an index also serves a search by its leading column alone.
    auto fila = [](const char* indice, const char* tabla, const char* campos, bool unico = false) {
      QTest::newRow(indice) << QString::fromLatin1(tabla) << QString::fromLatin1(campos) << unico;
    };
    fila("TSID_Checadas", "TSChecadas", "ID,Fecha", true);
    fila("ID_ClaveEmpleado", "Asistencia", "ClaveEmpleado");
    fila("ID_Entrada", "Asistencia", "Entrada");
    fila("ID_EmpleadoEntrada", "Asistencia", "ClaveEmpleado,Entrada");
    fila("ID_CambiosDeHorario", "CambiosDeHorario", "ClaveEmpleado,Fecha");
    fila("ID_TipoDia", "TipoDia", "TipoDia");
    // Unique: the duplicate check of punches holds against concurrent writers.
    fila("ID_Checadas", "Checadas", "ClaveEmpleado,Fecha", true);
    fila("ID_IncidenciasClaveEmpleado", "Incidencias", "ClaveEmpleado");
    fila("ID_IncidenciasClaveIncidencia", "Incidencias", "ClaveIncidencia");
    fila("ID_IncidenciasFechaIncidencia", "Incidencias", "FechaIncidencia");
    fila("ID_IncidenciasEmpleadoFecha", "Incidencias", "ClaveEmpleado,FechaIncidencia");
    fila("ID_ClaveCalendarioDetalle", "CalendarioDetalle", "ClaveCalendario");
    fila("ID_ClaveVacacionesDetalle", "VacacionesDetalle", "ClaveVacaciones");
    // The same pair is indexed in both orders: this one serves a search by supervisor and the next
    // one a search by project.
    fila("ID_SupervisorProyecto", "SupervisorProyecto", "ClaveSupervisor,ClaveProyecto");
    fila("ID_ProyectoSupervisor", "SupervisorProyecto", "ClaveProyecto,ClaveSupervisor");
    fila("ID_Recesos", "Recesos", "ClaveEmpleado,Fecha");
    fila("ID_Referencia", "Empleados", "Referencia");
    fila("ID_Nombre", "Empleados", "Nombre");
    fila("ID_ApellidoPaterno", "Empleados", "ApellidoPaterno");
    fila("ID_FechaUltimaModificacion", "Empleados", "FechaUltimaModificacion");
    fila("ID_Fecha", "Festivos", "Fecha");
    fila("ID_Diccionario", "Diccionario", "Tabla,Campo");
  }

  void indices() {
    QFETCH(QString, tabla);
    QFETCH(QString, campos);
    QFETCH(bool, unico);
    QSqlQuery q(db());
    // One row per column of the index, in key order, so that the joined names can be compared with
    // `campos`: "ClaveEmpleado,Fecha" and "Fecha,ClaveEmpleado" are different indexes.
    q.prepare(QStringLiteral(
        "SELECT I.RDB$RELATION_NAME, COALESCE(I.RDB$UNIQUE_FLAG, 0), COALESCE(I.RDB$INDEX_TYPE, 0), "
        "S.RDB$FIELD_NAME FROM RDB$INDICES I JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
        "WHERE I.RDB$INDEX_NAME = ? ORDER BY S.RDB$FIELD_POSITION"));
    q.addBindValue(QString::fromLatin1(QTest::currentDataTag()).toUpper());
    QVERIFY(q.exec());
    QStringList segmentos;
    while (q.next()) {
      QCOMPARE(q.value(0).toString().trimmed(), tabla.toUpper());
      // A null unique flag counts as 0, that is, as an index that allows duplicates.
      QCOMPARE(q.value(1).toInt() == 1, unico);
      QCOMPARE(q.value(2).toInt(), 0);  // ascending
      segmentos << q.value(3).toString().trimmed();
    }
    // An index that does not exist gives no rows, so the checks in the loop never run; it is this
    // comparison with an empty text that fails.
    QCOMPARE(segmentos.join(QLatin1Char(',')), campos.toUpper());
  }

  void soloEstosIndices() {
    // One for each of the 22 rows of indices_data. The indexes behind the primary keys are left
    // out by their prefix, as the engine names those of unnamed constraints RDB$PRIMARY and a
    // number. An index added to the schema needs a row there and a new count here.
    QCOMPARE(uno(db(), QStringLiteral(
                           "SELECT COUNT(*) FROM RDB$INDICES I JOIN RDB$RELATIONS R "
                           "ON R.RDB$RELATION_NAME = I.RDB$RELATION_NAME "
                           "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND I.RDB$INDEX_NAME NOT STARTING WITH 'RDB$'"))
                 .toInt(),
             22);
  }

  void mendChecadasUnicas() {
    // A database of its own, since the rows inserted here are committed.
    test::TestDb nueva;
    auto c = test::conecta(nueva.parametros());
    QVERIFY(c);
    // This local hides the class's db(), so the calls below go to the new database and not to the
    // shared one.
    const QSqlDatabase db = c->db();
    // Each insert takes a new NumChecada, so a refusal cannot come from the primary key, only from
    // the pair of employee and instant.
    const QString inserta = QStringLiteral(
        "INSERT INTO Checadas (NumChecada, ClaveEmpleado, Fecha) VALUES (GEN_ID(NumChecada, 1), %1, '%2')");
    QCOMPARE(escribe(db, inserta.arg(7).arg("2026-03-02 08:00:00")), QString());
    // The same employee at the same second is refused. Another employee at that second, and the
    // same one a second later, are accepted below, which leaves 3 rows out of 4 attempts.
    QVERIFY(!escribe(db, inserta.arg(7).arg("2026-03-02 08:00:00")).isEmpty());
    QCOMPARE(escribe(db, inserta.arg(8).arg("2026-03-02 08:00:00")), QString());
    QCOMPARE(escribe(db, inserta.arg(7).arg("2026-03-02 08:00:01")), QString());
    QCOMPARE(uno(db, QStringLiteral("SELECT COUNT(*) FROM Checadas")).toInt(), 3);
  }

  void generadores_data() {
    // Qt Test wants a column before it accepts rows, but only the tag, the generator's name, is
    // used.
    QTest::addColumn<int>("dummy");
    for (const char* g : {"NumTSChecada", "NumAsistencia", "NumChecada", "NumChecadaComedor", "NumChecadaComedor2",
                          "NumBitacora", "NumRegFotoHuella"}) {
      QTest::newRow(g) << 0;
    }
  }

  // Each generator starts at 0, so the first value taken is 1.
  void generadores() {
    // A new database for each generator: taking a value moves it for good, as a rollback does not
    // bring a generator back.
    test::TestDb nueva;
    auto c = test::conecta(nueva.parametros());
    QVERIFY(c);
    const QString g = QString::fromLatin1(QTest::currentDataTag());
    // GEN_ID with a step of 0 reads the generator without moving it, so the next line still takes
    // its first value. The name is put into the text because an identifier cannot be a bound
    // value.
    QCOMPARE(uno(c->db(), QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(g)).toInt(), 0);
    QCOMPARE(uno(c->db(), QStringLiteral("SELECT GEN_ID(%1, 1) FROM RDB$DATABASE").arg(g)).toInt(), 1);
  }

  void soloEstosGeneradores() {
    // The seven rows of generadores_data. The filter leaves out the generators the engine keeps
    // for itself.
    QCOMPARE(
        uno(db(), QStringLiteral("SELECT COUNT(*) FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0")).toInt(),
        7);
  }

  // The administrators' role holds full access to the attendance and catalogue
  // tables, read on TipoDia, read and insert on Bitacora and on the database's
  // keys, nothing else; the clerks' role the same but only reads the users, and
  // never the keys.
  // The read-only role reads every table but the three that keep passwords and
  // the database's keys (the engine's view, made after the schema, is granted
  // with the set-up's roles).
  void roles() {
    // In alphabetical order, as the query sorts them, and in upper case, as the engine stores
    // them.
    QCOMPARE(columna(db(), QStringLiteral("SELECT RDB$ROLE_NAME FROM RDB$ROLES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                                          "ORDER BY 1")),
             (QStringList{QStringLiteral("ADMINISTRADOR"), QStringLiteral("LECTURA"), QStringLiteral("NORMAL")}));
    // One item for all the privileges of the role: S stands for SELECT, so a single grant to
    // insert, update or delete would add another line.
    QCOMPARE(columna(db(), QStringLiteral("SELECT DISTINCT TRIM(RDB$PRIVILEGE) || RDB$OBJECT_TYPE FROM "
                                          "RDB$USER_PRIVILEGES WHERE RDB$USER = 'LECTURA'")),
             QStringList{QStringLiteral("S0")});
    // Looks for what is missing: the relations for which the role holds no privilege at all. Views
    // are not filtered out here, which is why the engine's view is in the list along with the four
    // tables.
    QCOMPARE(columna(db(), QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS R "
                                          "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND NOT EXISTS (SELECT 1 FROM "
                                          "RDB$USER_PRIVILEGES P WHERE P.RDB$USER = 'LECTURA' AND "
                                          "P.RDB$RELATION_NAME = R.RDB$RELATION_NAME) ORDER BY 1")),
             (QStringList{QStringLiteral("TSCUENTAS"), QStringLiteral("TSLLAVES"), QStringLiteral("TSTERMINALES"),
                          QStringLiteral("TSUSUARIOS"), QStringLiteral("V_GENERAL_DE_ASISTENCIA")}));
    // One line per table with its privileges as letters, for instance "TIPODIA:S" or
    // "BLOQUEOS:DISU" for delete, insert, select and update. The inner ORDER BY puts the letters
    // in that order; without it the same rights could read differently.
    const QString privilegios = QStringLiteral(
        "SELECT TRIM(RDB$RELATION_NAME) || ':' || LIST(TRIM(RDB$PRIVILEGE), '') FROM "
        "(SELECT RDB$RELATION_NAME, RDB$PRIVILEGE FROM RDB$USER_PRIVILEGES WHERE RDB$USER = '%1' "
        "AND RDB$USER_TYPE = 13 AND RDB$OBJECT_TYPE = 0 AND RDB$RELATION_NAME <> 'V_GENERAL_DE_ASISTENCIA' "
        "ORDER BY RDB$RELATION_NAME, RDB$PRIVILEGE) GROUP BY RDB$RELATION_NAME");
    const QStringList admin = columna(db(), privilegios.arg("ADMINISTRADOR"));
    // The expected list for Normal is derived from the administrators', so a table granted to one
    // role and not to the other fails the comparison. Removing and replacing entries keeps the
    // order of the query.
    QStringList normal = admin;
    normal.removeAll(QStringLiteral("TSLLAVES:IS"));
    // The dictionary, the custom queries and the report templates are written by
    // the screens an administrator may open to a Normal user.
    normal.replaceInStrings(QRegularExpression(QStringLiteral("^USUARIOS:DISU$")), QStringLiteral("USUARIOS:S"));
    QCOMPARE(columna(db(), privilegios.arg("NORMAL")), normal);
    // 36 tables, of which 33 with full access; the other three are TipoDia, Bitacora and TSLlaves,
    // checked one by one below.
    QCOMPARE(admin.size(), 36);
    const QStringList completos = admin.filter(QStringLiteral(":DISU"));
    QCOMPARE(completos.size(), 33);
    QVERIFY(completos.contains(QStringLiteral("BLOQUEOS:DISU")));
    QVERIFY(completos.contains(QStringLiteral("MONITORES:DISU")));
    QVERIFY(completos.contains(QStringLiteral("CAMBIOSDEHORARIO:DISU")));
    QVERIFY(admin.contains(QStringLiteral("TIPODIA:S")));
    QVERIFY(admin.contains(QStringLiteral("BITACORA:IS")));
    QVERIFY(admin.contains(QStringLiteral("TSLLAVES:IS")));  // the database's key: read and made, never changed
    // A table without privileges has no line in the list, so no entry may start with one of these
    // names. The pattern is tied to the start of the entry and includes the colon, so it matches
    // whole names.
    for (const char* sin :
         {"TSCHECADAS:", "TSUSUARIOS:", "REGFOTOHUELLA:", "CHECADASCOMEDOR2:", "BITACORAINCIDENCIAS:"}) {
      QVERIFY2(admin.filter(QRegularExpression(QStringLiteral("^") + QString::fromLatin1(sin))).isEmpty(), sin);
    }
  }

  // A login holding only the role can add audit rows but not change them, and
  // cannot reach the terminal tables.
  void rolNormal() {
    test::TestDb nueva;
    {
      // In a block of its own, so that this connection goes before the clerk's is opened. The
      // grant has to be committed by then, since a role is taken up when connecting.
      auto c = test::conecta(nueva.parametros());
      QVERIFY(c);
      QCOMPARE(escribe(c->db(), QStringLiteral("GRANT Normal TO CAPTURISTA")), QString());
    }
    const QString nombre = QStringLiteral("rolNormal");
    {
      // The handle lives in this block because Qt wants no copy of it left when removeDatabase is
      // called after the block.
      QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), nombre);
      d.setDatabaseName(nueva.archivo());
      d.setUserName(QStringLiteral("CAPTURISTA"));
      d.setPassword(QStringLiteral("x"));
      // The role must be named when connecting: the login has no rights of its own, and those of a
      // role count only while it is the active one.
      d.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=ISO8859_1;ISC_DPB_SQL_ROLE_NAME=NORMAL"));
      QVERIFY2(d.open(), qPrintable(d.lastError().text()));
      // Gives Opcion because the column is NOT NULL and has no default; without it the insert
      // would fail for a reason other than rights.
      QCOMPARE(escribe(d, QStringLiteral("INSERT INTO Bitacora (NumBitacora, UserName, Opcion) "
                                         "VALUES (1, 'CAPTURISTA', 3)")),
               QString());
      // Reading is part of the role's "IS" on this table; the update and the delete that follow
      // are not.
      QCOMPARE(uno(d, QStringLiteral("SELECT COUNT(*) FROM Bitacora")).toInt(), 1);
      QVERIFY(!escribe(d, QStringLiteral("UPDATE Bitacora SET Opcion = 4")).isEmpty());
      QVERIFY(!escribe(d, QStringLiteral("DELETE FROM Bitacora")).isEmpty());
      QVERIFY(!escribe(d, QStringLiteral("INSERT INTO TipoDia VALUES (5, 'x')")).isEmpty());
      // Here the refusal comes from a query, so it shows as the "ERROR" text that uno returns.
      QVERIFY(uno(d, QStringLiteral("SELECT COUNT(*) FROM TSChecadas")).toString().startsWith(QLatin1String("ERROR")));
      // A table with full access accepts the same login, so the refusals above come from the
      // rights of each table and not from the connection.
      QCOMPARE(escribe(d, QStringLiteral("INSERT INTO Festivos (DescripcionFestivo) VALUES ('x')")), QString());
      d.close();
    }
    QSqlDatabase::removeDatabase(nombre);
  }

  // Rows of the seeded tables; every other table starts empty.
  void semillas_data() {
    // The tag is the table's name, which semillas() puts into its query. A table seeded from now
    // on needs a row here and its name in demasTablasVacias.
    QTest::addColumn<int>("filas");
    QTest::newRow("TSRoles") << 4;
    QTest::newRow("TSTipoChecada") << 6;
    QTest::newRow("TSTipoProceso") << 5;
    QTest::newRow("TSTipoVerificacion") << 15;
    QTest::newRow("TSZonasHorarias") << 6;
    QTest::newRow("TipoDia") << 6;
    QTest::newRow("TipoChecada") << 9;
    QTest::newRow("Estados") << 32;
    QTest::newRow("Diccionario") << 285;
    QTest::newRow("Bloqueos") << 1;  // the regeneration's row
  }

  void semillas() {
    QFETCH(int, filas);
    QCOMPARE(uno(db(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(QTest::currentDataTag())).toInt(), filas);
  }

  void demasTablasVacias() {
    // The same ten tables as in semillas_data, in upper case because they are compared with names
    // from the system tables. That leaves 47 of the 57 that must be empty.
    const QStringList sembradas{QStringLiteral("TSROLES"),         QStringLiteral("TSTIPOCHECADA"),
                                QStringLiteral("TSTIPOPROCESO"),   QStringLiteral("TSTIPOVERIFICACION"),
                                QStringLiteral("TSZONASHORARIAS"), QStringLiteral("TIPODIA"),
                                QStringLiteral("TIPOCHECADA"),     QStringLiteral("ESTADOS"),
                                QStringLiteral("DICCIONARIO"),     QStringLiteral("BLOQUEOS")};
    const QStringList tablas =
        columna(db(), QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE RDB$VIEW_BLR IS NULL AND "
                                     "COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
    // Also proves that the list was read: a refused query would give a single item, and the loop
    // would check next to nothing.
    QCOMPARE(tablas.size(), 57);
    for (const QString& t : tablas) {
      if (sembradas.contains(t)) continue;
      QVERIFY2(uno(db(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(t)).toInt() == 0, qPrintable(t));
    }
  }

  // Seed texts as written (misspellings and accents included), read back
  // through the programs' connection; names in any letter case.
  void textos_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("texto");
    auto fila = [](const char* nombre, const char* sql, const char* texto) {
      QTest::newRow(nombre) << QString::fromUtf8(sql) << QString::fromUtf8(texto);
    };
    // The accent shows that a text stored in ISO8859_1 comes back right through the connection.
    // The expected side is taken from UTF-8, the encoding of this source.
    fila("TipoChecada 0", "SELECT DescripcionTipoChecada FROM TipoChecada WHERE TipoChecada = 0", "No Válida");
    fila("TipoChecada 200", "SELECT DescripcionTipoChecada FROM TipoChecada WHERE TipoChecada = 200",
         "Entrada Tiempo Extra");
    fila("TipoDia 100", "select descripciontipodia from tipodia where tipodia = 100", "Tiempo extra discontinuo");
    // The spelling is the stored one; correcting it here would make the test fail.
    fila("TSTipoProceso 0", "SELECT DescripcionTipoProceso FROM TSTipoProceso WHERE TipoProceso = 0", "Sicronización");
    fila("TSTipoProceso 4", "SELECT DescripcionTipoProceso FROM TSTipoProceso WHERE TipoProceso = 4", "Envio");
    fila("TSTipoVerificacion 5", "SELECT DescripcionVerificacion FROM TSTipoVerificacion WHERE Verificacion = 5",
         "FP/PW");
    fila("TSTipoVerificacion 6", "SELECT DescripcionVerificacion FROM TSTipoVerificacion WHERE Verificacion = 6",
         "FP/PW");
    fila("TSTipoVerificacion 14", "SELECT DescripcionVerificacion FROM tstipoverificacion WHERE Verificacion = 14",
         "FP-RF/PIN");
    fila("TSTipoChecada 5", "SELECT DescripcionTipoChecada FROM TSTipoChecada WHERE TipoChecada = 5", "OT Out");
    fila("TSRoles 3", "SELECT DescripcionRol FROM TSRoles WHERE ClaveRol = 3", "Administrador");
    // Two columns joined with a bar, so one comparison covers both; the rows below do the same
    // with two or three.
    fila("TSZonasHorarias 4", "SELECT DescripcionZH || '|' || ZH FROM TSZonasHorarias WHERE ClaveZH = 4",
         "Al entrar turno mixto de lunes a viernes|23572356060010000600100006001000060010000600100023572356");
    fila("Estados 13", "SELECT Estado || '|' || EstadoAbreviado FROM Estados WHERE ClaveEstado = 13",
         "GURERRERO|GUERRERO");
    // The abbreviation has 10 characters and fills its VARCHAR(10) exactly.
    fila("Estados 11", "SELECT Estado || '|' || EstadoAbreviado FROM Estados WHERE ClaveEstado = 11",
         "EDO. DE MEXICO|EDO.DE MEX");
    fila("Diccionario lunes",
         "SELECT Titulo || '|' || Descripcion || '|' || Alineacion FROM Diccionario "
         "WHERE Tabla = 'CatalogoIncidencias' AND Campo = 'AplicaLunes'",
         "¿Se aplica en lunes?|0=No, 1=Si|C");
    fila("Diccionario laboró",
         "SELECT Titulo || '|' || Descripcion || '|' || Alineacion FROM Diccionario "
         "WHERE Tabla = 'Asistencia' AND Campo = 'HorasTrabajadas'",
         "Laboró|Horas trabajadas|C");
    fila("Diccionario igual",
         "SELECT Titulo || '|' || Descripcion FROM Diccionario WHERE Tabla = 'Empleados' AND Campo = 'TallaPantalon'",
         "Talla Pantalón|Talla Pantalón");
    fila("Diccionario Fecha F", "SELECT Alineacion FROM Diccionario WHERE Tabla = 'Consultas' AND Campo = 'Fecha'",
         "F");
    fila("Diccionario relación",
         "SELECT Descripcion FROM Diccionario WHERE Tabla = 'Empleados' AND Campo = 'TipoRelacion'",
         "Relación, 0 = Sindicalizado , 1 = Confianza, 2 = Externo");
    // Entries per table for five tables, 185 of the 285 in all. Not every column has an entry:
    // Asistencia has 48 columns and 44 entries, Empleados 84 and 70.
    fila("Diccionario por tabla",
         "SELECT LIST(Tabla || '=' || N, ' ') FROM (SELECT Tabla, COUNT(*) AS N FROM Diccionario "
         "WHERE Tabla IN ('Asistencia', 'Empleados', 'Empresa', 'CatalogoIncidencias', 'Bitacora') "
         "GROUP BY Tabla ORDER BY Tabla)",
         "Asistencia=44 Bitacora=6 CatalogoIncidencias=26 Empleados=70 Empresa=39");
    // Three figures in one text: 29 tables are described, none of them with a name that starts
    // with TS, and the 285 different pairs of table and column equal the number of rows, so no
    // column is described twice.
    fila("Diccionario tablas",
         "SELECT COUNT(DISTINCT Tabla) || ' ' || SUM(IIF(Tabla STARTING WITH 'TS', 1, 0)) || ' ' || "
         "COUNT(DISTINCT Tabla || '.' || Campo) FROM Diccionario",
         "29 0 285");
  }

  void textos() {
    QFETCH(QString, sql);
    QFETCH(QString, texto);
    QCOMPARE(uno(db(), sql).toString(), texto);
  }

  // A row inserted with its key alone takes the declared defaults.
  void defaults_data() {
    QTest::addColumn<QString>("insercion");
    QTest::addColumn<QString>("lectura");
    QTest::addColumn<QVariantMap>("esperado");
    // An invalid QVariant, for the columns expected to be null. defaults() tells it from an empty
    // text, which demands a column that is not null.
    const QVariant nulo;
    QTest::newRow("TSTerminales") << "INSERT INTO TSTerminales (Estacion) VALUES (1)"
                                  << "SELECT * FROM TSTerminales WHERE Estacion = 1"
                                  << QVariantMap{{"SOLICITAR", 1},   {"SERIAL", ""},        {"MODELO", ""},
                                                 {"IP", ""},         {"DESCRIPCION", ""},   {"HOST", ""},
                                                 {"PASSWORDFB", ""}, {"FOTOTERMINAL", nulo}};
    // The times and dates here are of different types: FechaIniPeriodo is a DATE and EntradaComida
    // a TIME, and the one marker serves both because defaults() looks at the type that comes back.
    QTest::newRow("Empleados") << "INSERT INTO Empleados (ClaveEmpleado) VALUES (1)"
                               << "SELECT * FROM Empleados WHERE ClaveEmpleado = 1"
                               << QVariantMap{{"STATUS", 0},
                                              {"TIPONOMINA", 0},
                                              {"SEXO", "M"},
                                              {"RECESODURACION", 15},
                                              {"TIEMPOEXTRAANTES", 0},
                                              {"TIEMPOEXTRADESPUES", 1},
                                              {"TIEMPOEXTRAENCUALQUIERDIA", 1},
                                              {"TIEMPOEXTRAAUTOMATICO", 1},
                                              {"LIMITEPARACHECAR", 60},
                                              {"DESCONTARCOMIDA", 1},
                                              {"SALARIO", 0},
                                              {"CLAVEESTADO", 0},
                                              {"RFC", ""},
                                              {"NOMBRE", nulo},
                                              {"APELLIDOPATERNO", nulo},
                                              {"APELLIDOMATERNO", nulo},
                                              {"FOTOEMPLEADO", nulo},
                                              {"FECHAALTA", kAhora},
                                              {"FECHADEFINDELABORES", kAhora},
                                              {"RECESOHORA", kAhora},
                                              {"FECHACALENDARIO", kAhora},
                                              {"FECHAINIPERIODO", kAhora},
                                              {"FECHARETARDO", kAhora},
                                              {"ENTRADACOMIDA", kAhora},
                                              {"SALIDACOMIDA", kAhora}};
    // TipoNomina starts at 3 here and at 0 in Empleados: the same name has a different default in
    // each table.
    QTest::newRow("Empresa") << "INSERT INTO Empresa (ClaveEmpresa) VALUES (1)"
                             << "SELECT * FROM Empresa WHERE ClaveEmpresa = 1"
                             << QVariantMap{{"TIPONOMINA", 3},        {"CONTROLDERETARDOS", 1},
                                            {"MINUTOSRETARDO", 10},   {"MINUTOSHORARIOABIERTO", 10},
                                            {"RETARDOS", 3},          {"PERIODORETARDOS", 15},
                                            {"ESTANCIAMINIMA", 5},    {"TIPOENGINE", 0},
                                            {"BITACORA", 0},          {"VERSION", ""},
                                            {"RAZONSOCIAL", ""},      {"FECHAALTA", kAhora},
                                            {"ENTRADACOMIDA", kAhora}};
    // Takes the key from the generator, which in a new database gives 1. The table then holds this
    // one row, so the reading needs no condition.
    QTest::newRow("Asistencia") << "INSERT INTO Asistencia (NumAsistencia) VALUES (GEN_ID(NumAsistencia, 1))"
                                << "SELECT * FROM Asistencia"
                                << QVariantMap{{"NUMASISTENCIA", 1},
                                               {"CLAVEEMPLEADO", 0},
                                               {"TIPODIA", 0},
                                               {"ENTRADA", kAhora},
                                               {"SALIDA", kAhora},
                                               {"ENTRADACOMIDA", kAhora},
                                               {"SALIDACOMIDA", kAhora},
                                               {"REGISTROENTRADA", kAhora},
                                               {"REGISTROSALIDA", kAhora},
                                               {"REGISTROENTRADACOMIDA", kAhora},
                                               {"REGISTROSALIDACOMIDA", kAhora},
                                               {"STATUSENTRADA", "N"},
                                               {"STATUSSALIDA", "N"},
                                               {"STATUSENTRADACOMIDA", "N"},
                                               {"STATUSSALIDACOMIDA", "N"},
                                               {"MINUTOSTRABAJADOS", 0},
                                               {"TIEMPOEXTRA", 0},
                                               {"CLAVEINCIDENCIA_4", 0},
                                               {"NUMRETARDO", 0}};
    QTest::newRow("CatalogoIncidencias") << "INSERT INTO CatalogoIncidencias (ClaveIncidencia) VALUES (1)"
                                         << "SELECT * FROM CatalogoIncidencias WHERE ClaveIncidencia = 1"
                                         << QVariantMap{{"DESCRIPCIONINCIDENCIA", nulo},
                                                        {"FECHA", kAhora},
                                                        {"SANCION", 0},
                                                        {"ESFALTA", 0},
                                                        {"DIA7", "N"},
                                                        {"PTU", "N"},
                                                        {"INFONAVIT", "N"},
                                                        {"IMSS", "N"},
                                                        {"MAXANUAL", 0},
                                                        {"MAXMENSUAL", 0},
                                                        {"MAXQUINCENAL", 0},
                                                        {"MAXSEMANAL", 0},
                                                        {"MAXCONSECUTIVOS", 0},
                                                        {"SQLREGLA1", nulo},
                                                        {"APLICALUNES", 1},
                                                        {"APLICAMARTES", 1},
                                                        {"APLICAMIERCOLES", 1},
                                                        {"APLICAJUEVES", 1},
                                                        {"APLICAVIERNES", 1},
                                                        {"APLICASABADO", 1},
                                                        {"APLICADOMINGO", 1}};
    // CertificadoIMSS and Observaciones are both left out, but only the first has a default: it
    // comes back as an empty text, the other as null.
    QTest::newRow("Incidencias") << "INSERT INTO Incidencias (ClaveIncidencia) VALUES (1)"
                                 << "SELECT * FROM Incidencias"
                                 << QVariantMap{
                                        {"NUM", 1},          {"PORCIENFALTA", 0.0},       {"CERTIFICADOIMSS", ""},
                                        {"LOGINAPLICO", ""}, {"FECHAINCIDENCIA", kAhora}, {"OBSERVACIONES", nulo}};
    // The department goes with the key because the column has no default; without it the insert is
    // the one that rechazos_data expects to be refused.
    QTest::newRow("TSUsuarios con departamento")
        << "INSERT INTO TSUsuarios (ID, ClaveDepartamento) VALUES (1, 0)"
        << "SELECT * FROM TSUsuarios WHERE ID = 1"
        << QVariantMap{{"NOMBRE", ""},   {"CLAVEROL", 0},     {"CLAVEGRUPO", 1}, {"FOTOACTIVA", 1},
                       {"ALGORITMO", 0}, {"TEMPLATE109", ""}, {"FOTO1", nulo},   {"FOTOHUELLA93", nulo}};
  }

  void defaults() {
    QFETCH(QString, insercion);
    QFETCH(QString, lectura);
    QFETCH(QVariantMap, esperado);
    // A new database for each row, so the table starts empty and the inserted row is the only one.
    test::TestDb nueva;
    auto c = test::conecta(nueva.parametros());
    QVERIFY(c);
    // Two seconds of slack on each side admit a stored time that lost its fraction: for an insert
    // at 10:00:05.700, `antes` is 10:00:03.700 at the latest, and a stored 10:00:05.000 still
    // falls inside.
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-2);
    QCOMPARE(escribe(c->db(), insercion), QString());
    const QDateTime despues = QDateTime::currentDateTime().addSecs(2);
    QSqlQuery q(c->db());
    QVERIFY(q.exec(lectura) && q.next());
    // Checks the columns named in the map and no others.
    for (auto it = esperado.cbegin(); it != esperado.cend(); ++it) {
      const QVariant v = q.value(it.key());
      // Must be tested first: the marker is itself a text and would otherwise be compared
      // literally in the branch for texts.
      if (it.value() == kAhora) {
        QDateTime t;
        if (v.typeId() == QMetaType::QTime) {
          // A TIME carries no date, so it borrows the one of `antes` to be compared with the same
          // window.
          t = QDateTime(antes.date(), v.toTime());
        } else {
          t = v.toDateTime();
        }
        // A DATE turned into an instant is midnight, which lies before `antes` for most of the
        // day; only the days are compared.
        if (v.typeId() == QMetaType::QDate) {
          QVERIFY2(v.toDate() >= antes.date() && v.toDate() <= despues.date(), qPrintable(it.key()));
        } else {
          QVERIFY2(t >= antes && t <= despues, qPrintable(it.key() + QLatin1Char('=') + v.toString()));
        }
      } else if (it.value().isNull()) {
        QVERIFY2(v.isNull(), qPrintable(it.key()));
      } else if (it.value().typeId() == QMetaType::QString) {
        // Needed apart from the comparison, because a null also reads as an empty text and would
        // pass for a default of ''.
        QVERIFY2(!v.isNull(), qPrintable(it.key()));
        QCOMPARE(v.toString().trimmed(), it.value().toString());
      } else {
        // A null would read as 0 and pass for a default of 0. Compared as doubles, integers and
        // decimals need no branches of their own.
        QVERIFY2(!v.isNull(), qPrintable(it.key()));
        QCOMPARE(v.toDouble(), it.value().toDouble());
      }
    }
  }

  // Columns without a default must be given; text widths are enforced.
  void rechazos_data() {
    QTest::addColumn<QString>("insercion");
    // The name is given but not ClaveDepartamento, the one column the table insists on besides
    // what has a default.
    QTest::newRow("TSUsuarios sin departamento") << "INSERT INTO TSUsuarios (ID, Nombre) VALUES (1, 'Ana')";
    QTest::newRow("Departamentos sin llave") << "INSERT INTO Departamentos (DescripcionDepartamento) VALUES ('x')";
    QTest::newRow("Mensajes sin ambito") << "INSERT INTO Mensajes (NumMensaje) VALUES (1)";
    // Seven characters for a VARCHAR(6): the engine refuses the text and does not cut it.
    QTest::newRow("Version de siete") << "INSERT INTO Empresa (ClaveEmpresa, Version) VALUES (1, '2.5.530')";
    // One more than a SMALLINT can hold.
    QTest::newRow("clave de catalogo sobre SMALLINT")
        << "INSERT INTO Empleados (ClaveEmpleado, ClaveCalendario) VALUES (1, 32768)";
  }

  void rechazos() {
    QFETCH(QString, insercion);
    // Runs on the shared database, which stays as it was because the refused statement had a
    // transaction of its own. Any error text counts as a refusal; which one is not checked.
    QVERIFY(!escribe(db(), insercion).isEmpty());
  }

  void versionCabe() {
    // Accepted and committed, so it needs a database of its own.
    test::TestDb nueva;
    auto c = test::conecta(nueva.parametros());
    QVERIFY(c);
    QCOMPARE(escribe(c->db(), QStringLiteral("INSERT INTO Empresa (ClaveEmpresa, Version) VALUES (1, '2.5.53')")),
             QString());
    // Read back to show that all six characters were kept.
    QCOMPARE(uno(c->db(), QStringLiteral("SELECT Version FROM Empresa")).toString(), QStringLiteral("2.5.53"));
  }
};

// Runs the tests without a graphical environment. The .moc file is included after it because the
// class with Q_OBJECT is defined in this source and not in a header.
QTEST_GUILESS_MAIN(TstEsquema)
#include "tst_esquema.moc"
