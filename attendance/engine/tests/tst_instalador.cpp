// The engine text's declarations, and the engine installer on an empty company
// database, over an installed engine and with a broken engine text.
#include "attendance/db/CargadorEsquema.h"
#include "FixtureEmpresa.h"
#include "attendance/engine/InstaladorMotor.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using tornix::motor::InstaladorMotor;
using tornix::motor::test::FixtureEmpresa;

namespace {
const QDate kLunes(2026, 3, 2);

int procedimientosDelMotor(const QSqlDatabase& db) {
  QSqlQuery q(db);
  int n = 0;
  q.exec(QStringLiteral("SELECT TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES"));
  while (q.next()) n += InstaladorMotor::Procedimientos().contains(q.value(0).toString()) ? 1 : 0;
  return n;
}

// Engine procedures whose stored body differs from their body in the engine
// text (after its line "AS"), or that are missing.
QStringList cuerposDistintos(const QSqlDatabase& db) {
  QStringList distintos;
  for (const QString& s :
       tornix::divideScript(InstaladorMotor::TextoProcedimientosIncluido(), tornix::Terminador::Caret)) {
    const QString texto = s.trimmed();
    if (!texto.startsWith(QStringLiteral("ALTER PROCEDURE "))) continue;
    const QString nombre = texto.section(QRegularExpression(QStringLiteral("[\\s(]+")), 2, 2);
    const qsizetype as = texto.indexOf(QStringLiteral("\nAS\n"));
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = ?"));
    q.addBindValue(nombre);
    if (as < 0 || !q.exec() || !q.next() || q.value(0).toString().trimmed() != texto.mid(as + 4).trimmed())
      distintos << nombre;
  }
  return distintos;
}

// Privilege letters of a grantee on an object, sorted.
QString privilegio(const QSqlDatabase& db, const QString& usuario, const QString& objeto) {
  QSqlQuery q(db);
  q.prepare(
      QStringLiteral("SELECT LIST(TRIM(RDB$PRIVILEGE), '') FROM RDB$USER_PRIVILEGES "
                     "WHERE RDB$USER = ? AND RDB$RELATION_NAME = ?"));
  q.addBindValue(usuario);
  q.addBindValue(objeto);
  if (!q.exec() || !q.next()) return {};
  QString letras = q.value(0).toString();
  std::sort(letras.begin(), letras.end());
  return letras;
}
}  // namespace

class TstInstalador : public QObject {
  Q_OBJECT

 private slots:
  // Each procedure is declared once, before every body, with the head of its one
  // body (arguments and results) and an empty body that suspends exactly when
  // its body does; no other procedure is declared or defined.
  void declaraciones() {
    const QStringList sentencias =
        tornix::divideScript(InstaladorMotor::TextoProcedimientosIncluido(), tornix::Terminador::Caret);
    const QRegularExpression procedimiento(
        QStringLiteral("^(?:\\s|/\\*.*?\\*/)*(CREATE|ALTER|RECREATE|CREATE\\s+OR\\s+ALTER)\\s+PROCEDURE\\s+"
                       "(\\w+)(.*?)\\nAS\\n(.*)$"),
        QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption);
    // The body without comments and string literals.
    const QRegularExpression ruido(QStringLiteral("/\\*.*?\\*/|'[^']*'|--[^\\n]*"),
                                   QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpression suspende(QStringLiteral("\\bSUSPEND\\b"), QRegularExpression::CaseInsensitiveOption);
    struct Vista {
      int declaraciones = 0, cuerpos = 0;
      QString firma, vacio, cuerpo;
    };
    QMap<QString, Vista> vistos;
    int ultimaDeclaracion = -1, primerCuerpo = int(sentencias.size());
    for (int i = 0; i < sentencias.size(); ++i) {
      const QRegularExpressionMatch m = procedimiento.match(sentencias[i]);
      if (!m.hasMatch()) continue;
      Vista& v = vistos[m.captured(2).toUpper()];
      const QString firma = m.captured(3)
                                .simplified()
                                .replace(QStringLiteral("( "), QStringLiteral("("))
                                .replace(QStringLiteral(" )"), QStringLiteral(")"));
      if (m.captured(1).toUpper() == QLatin1String("CREATE")) {
        ++v.declaraciones;
        v.vacio = m.captured(4).simplified();
        ultimaDeclaracion = i;
      } else {
        QCOMPARE(m.captured(1).toUpper(), QStringLiteral("ALTER"));
        ++v.cuerpos;
        v.cuerpo = m.captured(4);
        primerCuerpo = std::min(primerCuerpo, i);
      }
      // The declaration's head and the body's are one text but for spacing.
      if (v.firma.isEmpty()) v.firma = firma;
      QVERIFY2(v.firma == firma, qPrintable(QStringLiteral("%1: %2 / %3").arg(m.captured(2), v.firma, firma)));
    }
    QVERIFY(ultimaDeclaracion < primerCuerpo);
    QCOMPARE(vistos.size(), InstaladorMotor::Procedimientos().size());
    for (const QString& p : InstaladorMotor::Procedimientos()) {
      QVERIFY2(vistos.contains(p), qPrintable(p));
      const Vista& v = vistos[p];
      QVERIFY2(v.declaraciones == 1 && v.cuerpos == 1, qPrintable(p));
      const bool selectivo = QString(v.cuerpo).remove(ruido).contains(suspende);
      QCOMPARE(v.vacio, selectivo ? QStringLiteral("BEGIN SUSPEND; END") : QStringLiteral("BEGIN EXIT; END"));
    }
  }

  // A database with the schema only gets the whole engine, granted to the
  // roles, the application's logins and the installing user.
  void enBaseVacia() {
    QTemporaryDir dir;
    const tornix::ParametrosDB p = tornix::test::TestDb::embebida(dir.filePath(QStringLiteral("vacia.fdb")));
    tornix::db::CargadorEsquema cargador;
    QCOMPARE(cargador.creaBaseDeDatos(p), 0);
    auto c = tornix::test::conecta(p);
    QVERIFY(c);
    {
      QSqlQuery q(c->db());
      QVERIFY(c->db().transaction());
      QVERIFY(q.exec(QStringLiteral("INSERT INTO Usuarios (Login, Nivel) VALUES ('capturista', 0)")));
      QVERIFY(c->db().commit());
    }
    QCOMPARE(procedimientosDelMotor(c->db()), 0);
    {
      QList<tornix::Falla> fallas;
      InstaladorMotor instalador(c->db(), [&](const tornix::Falla& f) { fallas << f; });
      QCOMPARE(instalador.Instala(), 0);
      QVERIFY2(fallas.isEmpty(), qPrintable(instalador.Mensajes().join(QLatin1Char('\n'))));
      QVERIFY(instalador.ExisteFuncion(QStringLiteral("IntToStr")));
      QVERIFY(instalador.ExisteFuncion(QStringLiteral("DiffDate")));
    }
    QCOMPARE(procedimientosDelMotor(c->db()), int(InstaladorMotor::Procedimientos().size()));
    for (const char* u : {"ADMINISTRADOR", "NORMAL", "CAPTURISTA", "SYSDBA"})
      QCOMPARE(privilegio(c->db(), QString::fromLatin1(u), QStringLiteral("P_R_ASISTENCIA")), QStringLiteral("X"));
    QCOMPARE(privilegio(c->db(), QStringLiteral("PUBLIC"), QStringLiteral("P_R_ASISTENCIA")), QString());
    QCOMPARE(privilegio(c->db(), QStringLiteral("P_R_ASISTENCIA"), QStringLiteral("TSCHECADAS")),
             QStringLiteral("DISU"));
    c->cierra();

    // A login holding only the role Normal, without rights on TSChecadas,
    // records a terminal punch through the engine.
    {
      QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("capturista"));
      d.setDatabaseName(p.baseDatos);
      d.setUserName(QStringLiteral("CAPTURISTA"));
      d.setPassword(QStringLiteral("x"));
      d.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=ISO8859_1;ISC_DPB_SQL_ROLE_NAME=NORMAL"));
      QVERIFY2(d.open(), qPrintable(d.lastError().text()));
      d.transaction();
      {
        QSqlQuery q(d);
        QVERIFY2(q.exec(QStringLiteral("EXECUTE PROCEDURE P_R_ASISTENCIA(5, '2026-03-02 07:55:00', 0, 1, 0, 'S', "
                                       "'M', '127.0.0.2', 1, 0, 0, 0)")),
                 qPrintable(q.lastError().text()));
      }
      QVERIFY(d.commit());
      d.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("capturista"));
    c = tornix::test::conecta(p);
    QSqlQuery q(c->db());
    QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM TSChecadas")) && q.next());
    QCOMPARE(q.value(0).toInt(), 1);
  }

  // Installing over an installed engine (with the procedure and external
  // functions of earlier databases) replaces it; procedures the site made
  // itself stay.
  void sobreInstalado() {
    FixtureEmpresa f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(f.agregaEmpleado(100, kLunes));
    QCOMPARE(f.checa(100, FixtureEmpresa::en(kLunes, QStringLiteral("07:55"))), QString());
    QCOMPARE(f.ejecuta(QStringLiteral("CREATE PROCEDURE P_DEL_SITIO RETURNS (X INTEGER) AS BEGIN X = 1; SUSPEND; END")),
             QString());
    QCOMPARE(
        f.ejecuta(QStringLiteral("CREATE PROCEDURE InitHastaElDia AS BEGIN EXECUTE PROCEDURE P_CAMBIO_DE_HORARIO(0, "
                                 "CURRENT_TIMESTAMP); END")),
        QString());
    // Declarations of the old function modules, one of them in place of DiffDate.
    QCOMPARE(f.ejecuta(QStringLiteral("DROP FUNCTION DiffDate")), QString());
    QCOMPARE(f.ejecuta(QStringLiteral("DECLARE EXTERNAL FUNCTION DiffDate TIMESTAMP, TIMESTAMP, INTEGER RETURNS "
                                      "INTEGER BY VALUE ENTRY_POINT 'DiffDate' MODULE_NAME 'fudlib'")),
             QString());
    QCOMPARE(f.ejecuta(QStringLiteral("DECLARE EXTERNAL FUNCTION RTrimAntiguo CSTRING(80) RETURNS CSTRING(80) "
                                      "FREE_IT ENTRY_POINT 'fn_rtrim' MODULE_NAME 'rfunc'")),
             QString());
    // A body of an earlier engine.
    QCOMPARE(f.ejecuta(QStringLiteral("ALTER PROCEDURE P_CALCULA_COMIDA (ANUMASISTENCIA INTEGER) AS BEGIN EXIT; END")),
             QString());
    QCOMPARE(cuerposDistintos(f.db()), QStringList{QStringLiteral("P_CALCULA_COMIDA")});
    // Made before the engine's lookup indices (which its procedures name).
    InstaladorMotor instalador(f.db());
    instalador.DropProcedimientos();
    QCOMPARE(f.ejecuta(QStringLiteral("DROP INDEX ID_EmpleadoEntrada")), QString());
    QCOMPARE(f.ejecuta(QStringLiteral("DROP INDEX ID_FechaUltimaModificacion")), QString());
    QCOMPARE(f.ejecuta(QStringLiteral("DROP INDEX ID_TipoDia")), QString());
    QCOMPARE(f.ejecuta(QStringLiteral("DROP INDEX ID_IncidenciasEmpleadoFecha")), QString());
    QCOMPARE(instalador.Instala(), 0);
    QVERIFY(instalador.ExisteIndice(QStringLiteral("ASISTENCIA"),
                                    {QStringLiteral("CLAVEEMPLEADO"), QStringLiteral("ENTRADA")}));
    QVERIFY(instalador.ExisteIndice(QStringLiteral("EMPLEADOS"), {QStringLiteral("FECHAULTIMAMODIFICACION")}));
    QVERIFY(instalador.ExisteIndice(QStringLiteral("TIPODIA"), {QStringLiteral("TIPODIA")}));
    QVERIFY(instalador.ExisteIndice(QStringLiteral("INCIDENCIAS"),
                                    {QStringLiteral("CLAVEEMPLEADO"), QStringLiteral("FECHAINCIDENCIA")}));
    QVERIFY(instalador.ExisteIndice(QStringLiteral("CHECADAS"),
                                    {QStringLiteral("CLAVEEMPLEADO"), QStringLiteral("FECHA")}, true));
    QVERIFY(!instalador.ExisteIndice(QStringLiteral("EMPLEADOS"), {QStringLiteral("FECHAULTIMAMODIFICACION")}, true));
    QVERIFY(!instalador.ExisteFuncion(QStringLiteral("RTrimAntiguo")));
    QCOMPARE(f.valor(QStringLiteral("SELECT DiffDate(TIMESTAMP '2026-03-02 08:00:00', "
                                    "TIMESTAMP '2026-03-02 07:15:00', 2) FROM RDB$DATABASE"))
                 .toInt(),
             -45);
    QCOMPARE(f.valor(QStringLiteral("SELECT IntToStr(7, '%02d') FROM RDB$DATABASE")).toString(), QStringLiteral("07"));
    QVERIFY2(instalador.Mensajes().isEmpty(), qPrintable(instalador.Mensajes().join(QLatin1Char('\n'))));
    QCOMPARE(procedimientosDelMotor(f.db()), int(InstaladorMotor::Procedimientos().size()));
    // The upgraded database holds the bodies of the engine text, not those it had.
    QCOMPARE(cuerposDistintos(f.db()), QStringList());
    QVERIFY(instalador.ExisteProcedure(QStringLiteral("P_DEL_SITIO")));
    QVERIFY(!instalador.ExisteProcedure(QStringLiteral("InitHastaElDia")));
    // Stored rows are untouched and the engine works on.
    QCOMPARE(f.cuenta(QStringLiteral("Checadas")), 1);
    const QDateTime salida = FixtureEmpresa::en(kLunes, QStringLiteral("17:05"));
    QCOMPARE(f.checa(100, salida), QString());
    QCOMPARE(f.veredictoTerminal(100, salida).mensaje, 14);
  }

  // A body the server refuses is counted and reported with the head of its
  // statement; the rest is installed. Text after the last "^" is not run.
  void textoRoto() {
    FixtureEmpresa f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(f.agregaEmpleado(100, kLunes));
    QString texto = InstaladorMotor::TextoProcedimientosIncluido();
    const int aviso = texto.indexOf(QStringLiteral("ALTER PROCEDURE P_AVISO"));
    QVERIFY(aviso > 0);
    texto.insert(texto.indexOf(QStringLiteral("FROM Mensajes"), aviso) + 5, QStringLiteral("NoExiste"));
    texto += QStringLiteral("\nCREATE PROCEDURE P_SIN_TERMINAR AS BEGIN EXIT; END");
    QList<tornix::Falla> fallas;
    InstaladorMotor instalador(f.db(), [&](const tornix::Falla& falla) { fallas << falla; });
    instalador.EstableceTextoProcedimientos(texto);
    QCOMPARE(instalador.Instala(), 1);
    QCOMPARE(instalador.Fallas(), 1);
    QCOMPARE(fallas.size(), 1);
    QVERIFY(fallas[0].sentencia.startsWith(QLatin1String("ALTER PROCEDURE P_AVISO")));
    QVERIFY(!fallas[0].error.isEmpty());
    const QStringList mensajes = instalador.Mensajes();
    QCOMPARE(mensajes.size(), 1);
    QVERIFY(mensajes[0].startsWith(QLatin1String(" Error al actualizar los datos \n\n")));
    QVERIFY(mensajes[0].endsWith(QLatin1String("\n\n") + texto.mid(aviso, 100)));
    QVERIFY(!instalador.ExisteProcedure(QStringLiteral("P_SIN_TERMINAR")));
    QCOMPARE(procedimientosDelMotor(f.db()), int(InstaladorMotor::Procedimientos().size()));
    // P_AVISO kept its empty declaration; the punch goes through.
    const QDateTime t = FixtureEmpresa::en(kLunes, QStringLiteral("07:55"));
    QCOMPARE(f.checa(100, t), QString());
    QCOMPARE(f.veredictoTerminal(100, t).mensaje, 7);
  }

  // A view the server refuses is reported once and none of its grants runs;
  // the procedures, in the same lots, are installed all the same.
  void vistaRehusada() {
    FixtureEmpresa f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QList<tornix::Falla> fallas;
    InstaladorMotor instalador(f.db(), [&](const tornix::Falla& falla) { fallas << falla; });
    instalador.EstableceTextoVista(
        QStringLiteral("CREATE VIEW V_GENERAL_DE_ASISTENCIA (X) AS SELECT NoExiste FROM RDB$DATABASE^"));
    QCOMPARE(instalador.Instala(), 1);
    QCOMPARE(fallas.size(), 1);
    QVERIFY(fallas[0].sentencia.startsWith(QLatin1String("CREATE VIEW V_GENERAL_DE_ASISTENCIA")));
    QVERIFY(!instalador.ExisteView(QStringLiteral("V_GENERAL_DE_ASISTENCIA")));
    QCOMPARE(procedimientosDelMotor(f.db()), int(InstaladorMotor::Procedimientos().size()));
    QCOMPARE(cuerposDistintos(f.db()), QStringList());
    QCOMPARE(privilegio(f.db(), QStringLiteral("NORMAL"), QStringLiteral("P_R_ASISTENCIA")), QStringLiteral("X"));
  }

  void identificadores_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("sql");
    QTest::newRow("regular") << "capturista"
                             << "CAPTURISTA";
    QTest::newRow("con punto") << "j.perez"
                               << "\"j.perez\"";
    QTest::newRow("con comillas") << "a\" TO PUBLIC --"
                                  << "\"a\"\" TO PUBLIC --\"";
  }
  void identificadores() {
    QFETCH(QString, nombre);
    QFETCH(QString, sql);
    QCOMPARE(tornix::motor::IdentificadorSQL(nombre), sql);
  }
};

QTEST_GUILESS_MAIN(TstInstalador)
#include "tst_instalador.moc"
