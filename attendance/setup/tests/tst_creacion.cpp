// The creation of a company database from the set-up's answers, driven headless:
// each payroll system with its seed rows, the first login and the settings; the
// checks before anything is created; an existing database; a failed statement;
// a Firebird server with its logins; and the tornix-db tool.
#include "attendance/db/testsupport/TestDb.h"
#include "attendance/engine/InstaladorMotor.h"
#include "attendance/setup/CreacionEmpresa.h"
#include "shared/Instalacion.h"
#include "shared/Secretos.h"
#include "shared/Transaccion.h"
#include "testsupport/ServidorFirebird.h"
#include "testsupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QSqlError>
#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace tornix;
using namespace tornix::db25;

namespace {

// Returns the first column of the first row, with valores bound to the question marks in order. A
// failed statement or an empty result comes back as a text starting with "ERROR: ", so the reason
// appears in the failed comparison, and the tests of refused reads look for that prefix.
QVariant uno(const QSqlDatabase& db, const QString& sql, const QVariantList& valores = {}) {
  QSqlQuery q(db);
  q.prepare(sql);
  for (const QVariant& v : valores) q.addBindValue(v);
  if (!q.exec() || !q.next()) return QVariant(QStringLiteral("ERROR: ") + q.lastError().text());
  return q.value(0);
}

// tabla is pasted straight after FROM, so callers can add a condition to the name, as in "Festivos
// WHERE Oficial = 'S'".
int cuenta(const QSqlDatabase& db, const QString& tabla) {
  return uno(db, QStringLiteral("SELECT COUNT(*) FROM ") + tabla).toInt();
}

// Collects the first column in the order of the query. A failed query gives a list with the error
// as its one entry, which then shows up in the comparison. Values are trimmed because Firebird
// pads CHAR columns with spaces.
QStringList columna(const QSqlDatabase& db, const QString& sql) {
  QStringList valores;
  QSqlQuery q(db);
  if (!q.exec(sql)) return {QStringLiteral("ERROR: ") + q.lastError().text()};
  while (q.next()) valores << q.value(0).toString().trimmed();
  return valores;
}

// What a run asked and told, with the answers it is given.
struct Conversacion {
  // Each box the run shows is recorded here by kind, so a test can check both the texts and how
  // many times the user was disturbed.
  QStringList informes, errores, preguntas;
  bool reemplazar = false;  // "¡Este archivo ya existe!"
  bool borrarIncompleta = false;
  bool nuevaPassword = false;  // an existing server login
  // The callbacks hold a pointer to this object, so it must outlive the CreacionEmpresa that
  // receives them and stay where it is; the tests declare it first for that reason. progreso is
  // left unset, and progress is not recorded.
  Interlocutor interlocutor() {
    Interlocutor i;
    i.informa = [this](const QString& t) { informes << t; };
    i.error = [this](const QString& t) { errores << t; };
    i.pregunta = [this](const QString& titulo, const QString& t) {
      preguntas << t;
      // The order decides the answer: replacing a file is recognised by the box's title, dropping
      // a half-built database by its text, and any other question is taken as the one about the
      // password of an existing login. With the flags at their defaults the answer is "No"
      // throughout.
      if (titulo.contains(QLatin1String("ya existe"))) return reemplazar;
      if (t.contains(QLatin1String("incompleta"))) return borrarIncompleta;
      return nuevaPassword;
    };
    return i;
  }
};

// Each run makes its own first login: the embedded engine's security database
// keeps the logins of earlier runs of the test. Letters only: the process and a count.
QString loginNuevo() {
  static int n = 0;
  ++n;
  QString letras;
  // Writes the number in base 26, lowest digit first, with A as 0. Process 1 and count 1 give
  // 1001, which is 13, 12 and 1, so the login is "NominasNMB". The factor 1000 keeps the counts of
  // one process apart from those of the next as long as a process makes fewer than 1000 logins.
  for (qint64 v = QCoreApplication::applicationPid() * 1000 + n; v > 0; v /= 26)
    letras += QChar(char16_t(u'A' + v % 26));
  return QStringLiteral("Nominas") + letras;
}

// The year is fixed at 2024 so the holiday counts checked later do not depend on the day the test
// runs. The login and password replace the proposed ones: the login must be new for each run, and
// the password must be known to compare it with the stored settings.
RespuestasCreacion respuestas(const ParametrosDB& base, int sistema = 0) {
  RespuestasCreacion r = RespuestasCreacion::PorOmision(base, QStringLiteral("Aceros del Norte"), 2024);
  r.rfc = QStringLiteral("ANO010101AB1");
  r.sistemaNomina = sistema;
  r.login = loginNuevo();
  r.passwordLogin = QStringLiteral("k7pq2xmv9a");
  return r;
}

// A login works through the role of its level; the first login is an administrator.
ParametrosDB como(const ParametrosDB& base, const QString& usuario, const QString& password,
                  const QString& rol = QStringLiteral("ADMINISTRADOR")) {
  // Starts from a copy, so the server, port and file stay those of base and only the credentials
  // and the role differ.
  ParametrosDB p = base;
  p.usuario = usuario;
  p.password = password;
  p.rol = rol;
  return p;
}

}  // namespace

// Each test builds its own TestHome and database path, so settings written by one row do not reach
// the next. What carries over between tests is the server in fb, which the first test that needs
// it starts, and the logins that the engine's security database keeps.
class TstCreacion : public QObject {
  Q_OBJECT

  std::unique_ptr<test::ServidorFirebird> fb;

 private slots:
  // Qt Test calls this after the last test, so the server is released before the test object
  // itself goes. When no server test ran, fb is empty and the reset does nothing.
  void cleanupTestCase() { fb.reset(); }

  // Each payroll system, with the catalogue answers varied along: the seed rows,
  // the engine, the first login with its rights, the company row and the settings.
  void porSistemaDeNomina_data() {
    // The three numbers of incidencias are the count of incidence types without row 100, the
    // lowest key and the highest key below 100. For item 0 the table therefore holds 19 + 1 = 20
    // rows.
    QTest::addColumn<int>("sistema");
    QTest::addColumn<QList<int>>("incidencias");
    QTest::newRow("NOI 5") << 0 << QList<int>{19, 1, 19};
    QTest::newRow("NOI 3.5") << 1 << QList<int>{22, 1, 22};
    QTest::newRow("ContPAQ") << 2 << QList<int>{15, 1, 15};
    QTest::newRow("ninguno") << 3 << QList<int>{14, 1, 14};
  }
  // Item 0 runs with the default answers and an existing Tornix.ini, item 1 with edited rows, item
  // 2 with plain defaults, and item 3 with the catalogues left for later. The expected counts
  // further down depend on which of these edits was made.
  void porSistemaDeNomina() {
    QFETCH(int, sistema);
    QFETCH(QList<int>, incidencias);
    test::TestHome home;
    QTemporaryDir dir;
    // The file points at another database, so the checks at the end can tell that the run rewrote
    // it. The other items start without the file and expect none to appear.
    if (sistema == 0) home.escribeTornixIni(test::TestDb::embebida(QStringLiteral("/otra/base.fdb")));
    RespuestasCreacion r = respuestas(test::TestDb::embebida(dir.filePath(QStringLiteral("empresa.fdb"))), sistema);
    if (sistema == 1) {
      // A department with an apostrophe; a dropped one takes no key; a typed row
      // without "Si" is not written.
      r.departamentos.filas[1].incluir = kNo;
      // The apostrophe would end a quoted SQL literal early, so this row shows that texts reach
      // the database intact whatever characters they hold.
      r.departamentos.filas[2].descripcion = QStringLiteral("Compras O'Brien");
      // An empty mark is not kSi, so cuenta() is false even though the row has a text. This row
      // must not raise the count of departments.
      r.departamentos.filas << Fila{QStringLiteral("Tecleado"), QString()};
      r.centrosDeCosto.filas << Fila{QStringLiteral("Planta"), kSi};
      // Calendars 1 and 4 dropped: the others keep their days under keys 1 to 4.
      r.calendarios.filas[0].incluir = kNo;
      // Calendars 2, 3, 5 and 6 remain and take the keys 1 to 4, so "Roll de Turnos" moves from 5
      // to 3 and "Vigilancia" from 6 to 4.
      r.calendarios.filas[3].incluir = kNo;
      r.oficiales[0].incluir = kNo;
    }
    if (sistema == 3) {
      // Only the flag changes; the default rows stay in filas. The zero counts checked later thus
      // show that despues outweighs rows that would otherwise be written.
      r.departamentos.despues = r.puestos.despues = r.sucursales.despues = r.centrosDeCosto.despues = true;
      r.calendarios.despues = true;
    }
    Conversacion yo;
    CreacionEmpresa creacion(r, yo.interlocutor());
    QVERIFY2(creacion.Corre(), qPrintable(yo.errores.join('\n') + yo.preguntas.join('\n')));
    QVERIFY(creacion.Fallas().isEmpty());
    // The target file is new and no statement fails, so a complete run on the embedded engine has
    // nothing to ask.
    QVERIFY(yo.errores.isEmpty() && yo.preguntas.isEmpty());
    QVERIFY(!creacion.VersionServidor().isEmpty());

    // Reads everything back through a separate connection, which sees only what the run has
    // committed.
    auto c = test::conecta(r.base);
    QVERIFY(c);
    const QSqlDatabase db = c->db();
    // Incidence types: row 100 and the package's own.
    QCOMPARE(cuenta(db, QStringLiteral("CatalogoIncidencias")), incidencias[0] + 1);
    QCOMPARE(uno(db, QStringLiteral("SELECT MIN(ClaveIncidencia) FROM CatalogoIncidencias")).toInt(), incidencias[1]);
    // Row 100 is left out by the condition, otherwise it would be the maximum for every system.
    QCOMPARE(uno(db, QStringLiteral("SELECT MAX(ClaveIncidencia) FROM CatalogoIncidencias WHERE ClaveIncidencia < 100"))
                 .toInt(),
             incidencias[2]);
    QCOMPARE(uno(db, QStringLiteral("SELECT DescripcionCorta || Sancion || AfectarDia FROM CatalogoIncidencias "
                                    "WHERE ClaveIncidencia = 100"))
                 .toString(),
             QStringLiteral("FXR11"));
    if (sistema == 0) {
      QCOMPARE(uno(db, QStringLiteral("SELECT DescripcionIncidencia || EsFalta || Dia7 || PTU || INFONAVIT || IMSS "
                                      "FROM CatalogoIncidencias WHERE ClaveIncidencia = 9"))
                   .toString(),
               QStringLiteral("Ausent. sin 7o. dia1NSSA"));
      // A text from uno's error path is not null, so this passes only when row 1 exists and its
      // short description is NULL.
      QVERIFY(uno(db, QStringLiteral("SELECT DescripcionCorta FROM CatalogoIncidencias WHERE ClaveIncidencia = 1"))
                  .isNull());
    }
    if (sistema == 2)
      QCOMPARE(uno(db, QStringLiteral("SELECT DescripcionCorta || ConGoceDeSueldo || EntrarTarde || SalirTemprano "
                                      "FROM CatalogoIncidencias WHERE ClaveIncidencia = 8"))
                   .toString(),
               QStringLiteral("PRSC111"));

    // The fixed seeds and the engine.
    QCOMPARE(columna(db, QStringLiteral("SELECT DescripcionTipoTicket FROM TipoTicket ORDER BY ClaveTipoTicket")),
             (QStringList{QStringLiteral("Comida"), QStringLiteral("Cortesía"), QStringLiteral("Reimpresión"),
                          QStringLiteral("Especial")}));
    QCOMPARE(cuenta(db, QStringLiteral("Consultas")), 2);
    // Checks the end of the stored statement, which would be missing if the text had been cut on
    // its way into the column.
    QVERIFY(uno(db, QStringLiteral("SELECT SQL FROM Consultas WHERE ClaveConsulta = 2"))
                .toString()
                .endsWith(QLatin1String("Where FotoEmpleado Is Null")));
    // The list of procedures comes from the installer itself, so a procedure added there is
    // checked here without touching the test.
    motor::InstaladorMotor instalador(db);
    for (const QString& p : motor::InstaladorMotor::Procedimientos())
      QVERIFY2(instalador.ExisteProcedure(p), qPrintable(p));
    QVERIFY(instalador.ExisteView(QStringLiteral("V_GENERAL_DE_ASISTENCIA")));
    // 1 means forced writes are on: the finished database must write its pages through to disk
    // instead of leaving them in the system's cache.
    QCOMPARE(uno(db, QStringLiteral("SELECT MON$FORCED_WRITES FROM MON$DATABASE")).toInt(), 1);

    // Catalogues, calendars and holidays as answered.
    QCOMPARE(cuenta(db, QStringLiteral("Festivos WHERE Oficial = 'S'")), sistema == 1 ? 7 : 8);
    QCOMPARE(cuenta(db, QStringLiteral("Festivos WHERE Oficial = 'N'")), 14);
    // The edits of item 1 show up here. Dropping "Ventas" closes the gap, so the renamed "Compras
    // O'Brien" gets key 2 and "Almacén" key 3, and 13 departments less one leave 12, with the
    // unmarked "Tecleado" not counted.
    if (sistema == 1) {
      QCOMPARE(
          columna(db, QStringLiteral("SELECT DescripcionDepartamento FROM Departamentos "
                                     "WHERE ClaveDepartamento <= 3 ORDER BY ClaveDepartamento")),
          (QStringList{QStringLiteral("Dirección"), QStringLiteral("Compras O'Brien"), QStringLiteral("Almacén")}));
      QCOMPARE(cuenta(db, QStringLiteral("Departamentos")), 12);
      QCOMPARE(cuenta(db, QStringLiteral("CentrosDeCosto")), 1);
      QCOMPARE(columna(db, QStringLiteral("SELECT DescripcionCalendario FROM CalendarioMaestro ORDER BY 1")).size(), 4);
      QCOMPARE(uno(db, QStringLiteral("SELECT DescripcionCalendario FROM CalendarioMaestro WHERE ClaveCalendario = 3"))
                   .toString(),
               QStringLiteral("Roll de Turnos"));
      // 7 + 7 + 21 + 7 days, each under its own calendar.
      QCOMPARE(cuenta(db, QStringLiteral("CalendarioDetalle")), 42);
      QCOMPARE(cuenta(db, QStringLiteral("CalendarioDetalle WHERE ClaveCalendario = 3")), 21);
      // DifDias 15 lies in the third week of the rotation, the night shift, which starts at 21:30.
      // The cast gives the time with a fraction of a second, and the first eight characters keep
      // hours, minutes and seconds.
      QCOMPARE(uno(db, QStringLiteral("SELECT CAST(Entrada AS VARCHAR(13)) FROM CalendarioDetalle "
                                      "WHERE ClaveCalendario = 3 AND DifDias = 15"))
                   .toString()
                   .left(8),
               QStringLiteral("21:30:00"));
      // Key 4 is "Vigilancia" here, and its first day holds 1440 minutes, a full 24 hours.
      QCOMPARE(uno(db, QStringLiteral("SELECT MinutosPorTrabajar || '/' || Tipo FROM CalendarioDetalle "
                                      "WHERE ClaveCalendario = 4 AND NumDia = 1"))
                   .toString(),
               QStringLiteral("1440/0"));
      QCOMPARE(uno(db, QStringLiteral("SELECT CAST(Salida AS VARCHAR(13)) || '/' || Tipo FROM CalendarioDetalle "
                                      "WHERE ClaveCalendario = 4 AND NumDia = 2"))
                   .toString()
                   .left(10),
               QStringLiteral("06:00:00.0"));
    } else if (sistema == 3) {
      for (const char* t :
           {"Departamentos", "Puestos", "Sucursales", "CentrosDeCosto", "CalendarioMaestro", "CalendarioDetalle"})
        QCOMPARE(cuenta(db, QString::fromLatin1(t)), 0);
    } else {
      QCOMPARE(cuenta(db, QStringLiteral("Departamentos")), 13);
      QCOMPARE(cuenta(db, QStringLiteral("Puestos")), 26);
      // The second "Vigilante" keeps its own row under key 26, so equal texts must not be merged
      // when the rows are written.
      QCOMPARE(uno(db, QStringLiteral("SELECT DescripcionPuesto FROM Puestos WHERE ClavePuesto = 26")).toString(),
               QStringLiteral("Vigilante"));
      QCOMPARE(cuenta(db, QStringLiteral("Sucursales")), 6);
      QCOMPARE(cuenta(db, QStringLiteral("CentrosDeCosto")), 0);
      QCOMPARE(cuenta(db, QStringLiteral("CalendarioMaestro")), 6);
      // The 42 rows of calendars 2, 3, 5 and 6, as counted for item 1, plus 14 for calendars 1 and
      // 4.
      QCOMPARE(cuenta(db, QStringLiteral("CalendarioDetalle")), 56);
      QCOMPARE(cuenta(db, QStringLiteral("CalendarioDetalle WHERE Tipo = 1")), 2 * 4 + 6 + 5);
      // Calendar 5 rotates through three shifts of five working days each: 6:00 to 14:00 is 480
      // minutes, 14:00 to 21:30 is 450 and 21:30 to 6:00 is 510. The sum is 5 * 1440 = 7200.
      QCOMPARE(
          uno(db, QStringLiteral("SELECT SUM(MinutosPorTrabajar) FROM CalendarioDetalle WHERE ClaveCalendario = 5"))
              .toInt(),
          5 * (480 + 450 + 510));
    }

    // The company row.
    QCOMPARE(uno(db, QStringLiteral("SELECT RazonSocial || '|' || RFC || '|' || CURP || '|' || TipoNomina || '|' || "
                                    "Version || '|' || MinutosRetardo || '|' || PeriodoRetardos || '|' || "
                                    "ToleranciaSalida || '|' || TipoEngine || '|' || TipoRelojChecador FROM Empresa"))
                 .toString(),
             QStringLiteral("Aceros del Norte|ANO010101AB1|ANO010101AB1|%1|2.5.53|40|7|840|2|1").arg(sistema));
    QCOMPARE(uno(db, QStringLiteral("SELECT CAST(EntradaComida AS VARCHAR(13)) || SalidaComida FROM Empresa"))
                 .toString()
                 .left(10),
             QStringLiteral("13:00:00.0"));

    // The first login: every right, and the grants to work with them; nobody else reads.
    QCOMPARE(
        uno(db, QStringLiteral("SELECT Accesos || '/' || Nivel FROM Usuarios WHERE Login = ?"), {r.login}).toString(),
        QString(80, QLatin1Char('F')) + QStringLiteral("/1"));
    {
      // The embedded engine does not check passwords, so an empty one connects; what the login may
      // do is still decided by its grants and by the role that como() names.
      auto login = test::conecta(como(r.base, r.login, QString()));
      QVERIFY(login);
      QCOMPARE(uno(login->db(), QStringLiteral("SELECT RazonSocial FROM Empresa")).toString(),
               QStringLiteral("Aceros del Norte"));
      // Key 400 lies well above the 26 default positions, so the insert tests the right to write
      // and cannot collide with a seeded key.
      QVERIFY(ejecutaEnTransaccion(login->db(), QStringLiteral("INSERT INTO Puestos (ClavePuesto) VALUES (400)")).ok());
      QVERIFY(uno(login->db(), QStringLiteral("SELECT COUNT(*) FROM V_GENERAL_DE_ASISTENCIA")).toInt() >= 0);
      // Firebird stores the name of a user created without quotes in upper case, and the privilege
      // tables are searched by that form. Inside this block the name hides the Conversacion of the
      // same name outside.
      const QString yo = r.login.toUpper();
      QCOMPARE(uno(login->db(),
                   QStringLiteral("SELECT COUNT(*) FROM RDB$USER_PRIVILEGES WHERE RDB$USER = ? "
                                  "AND RDB$RELATION_NAME = 'P_R_ASISTENCIA' AND RDB$PRIVILEGE = 'X'"),
                   {yo})
                   .toInt(),
               1);
      // Its rights come through the role: none on a table of its own, none with the right to pass them on.
      QCOMPARE(uno(login->db(),
                   QStringLiteral("SELECT COUNT(*) FROM RDB$USER_PRIVILEGES WHERE RDB$USER = ? "
                                  "AND RDB$RELATION_NAME IN (SELECT RDB$RELATION_NAME FROM RDB$RELATIONS "
                                  "WHERE RDB$VIEW_BLR IS NULL)"),
                   {yo})
                   .toInt(),
               0);
      // Privilege M is membership of a role, so this one row is what links the login to the table
      // rights granted to ADMINISTRADOR.
      QCOMPARE(uno(login->db(),
                   QStringLiteral("SELECT COUNT(*) FROM RDB$USER_PRIVILEGES WHERE RDB$USER = ? "
                                  "AND RDB$RELATION_NAME = 'ADMINISTRADOR' AND RDB$PRIVILEGE = 'M'"),
                   {yo})
                   .toInt(),
               1);
      // A grant option of 1 would let the holder pass a right on to others; neither the login nor
      // the two roles may have one.
      QCOMPARE(uno(login->db(),
                   QStringLiteral("SELECT COUNT(*) FROM RDB$USER_PRIVILEGES WHERE RDB$GRANT_OPTION = 1 "
                                  "AND RDB$USER IN (?, 'ADMINISTRADOR', 'NORMAL')"),
                   {yo})
                   .toInt(),
               0);
      // PUBLIC stands for all users, so a grant to it would open the company's data to any login.
      // The prefixes leave out the engine's own system objects, which are not the concern of this
      // check.
      QCOMPARE(uno(login->db(), QStringLiteral("SELECT COUNT(*) FROM RDB$USER_PRIVILEGES WHERE RDB$USER = 'PUBLIC' "
                                               "AND RDB$RELATION_NAME NOT STARTING WITH 'RDB$' AND "
                                               "RDB$RELATION_NAME NOT STARTING WITH 'MON$' AND "
                                               "RDB$RELATION_NAME NOT STARTING WITH 'SEC$'"))
                   .toInt(),
               0);
      // The same login without a role can still connect but reads nothing, which confirms that its
      // table rights hang on the role.
      auto sinRol = test::conecta(como(r.base, r.login, QString(), QString()));
      QVERIFY(sinRol);
      QVERIFY(uno(sinRol->db(), QStringLiteral("SELECT RazonSocial FROM Empresa")).toString().startsWith("ERROR"));
      // A user unknown to the database names the administrator role without being a member of it.
      // The embedded engine lets the connection open, but the role gives this user nothing and the
      // read is refused.
      auto otro = test::conecta(como(r.base, QStringLiteral("INTRUSO"), QString()));
      QVERIFY(otro);
      QVERIFY(uno(otro->db(), QStringLiteral("SELECT RazonSocial FROM Empresa")).toString().startsWith("ERROR"));
    }

    // Settings: the registry always, Tornix.ini only when it existed.
    auto reg = registro(QStringLiteral("Tornix"));
    QCOMPARE(reg->value(QStringLiteral("DataBase")).toString(), r.base.baseDatos);
    QCOMPARE(reg->value(QStringLiteral("Servidor")).toString(), QStringLiteral("embedded"));
    QCOMPARE(reg->value(QStringLiteral("user_name")).toString(), r.login);
    QCOMPARE(reg->value(QStringLiteral("Init")).toString(), QStringLiteral("No"));
    QVERIFY(secretos::EsProtegido(reg->value(QStringLiteral("password")).toString()));
    // The stored text must be readable again by the program, not just differ from the password. If
    // it cannot be recovered, value_or gives an empty text and the comparison fails.
    QCOMPARE(secretos::Desprotege(reg->value(QStringLiteral("password")).toString()).value_or(QString()),
             r.passwordLogin);
    const QString ini = home.ruta(QStringLiteral("Tornix.ini"));
    QCOMPARE(QFileInfo::exists(ini), sistema == 0);
    if (sistema == 0) {
      // Both sections must carry the same connection, because the program's own link and the one
      // named Enlace each point to a section of their own, as the last two checks confirm.
      for (const QString& seccion : {QStringLiteral("FireBirdTornix25"), QStringLiteral("Enlace_FireBirdTornix25")}) {
        ParametrosDB leidos;
        QSettings s(ini, QSettings::IniFormat);
        s.beginGroup(seccion);
        QCOMPARE(s.value(QStringLiteral("Server")).toString(), QStringLiteral("embedded"));
        QCOMPARE(s.value(QStringLiteral("DataBase")).toString(), r.base.baseDatos);
        QCOMPARE(s.value(QStringLiteral("UserName")).toString(), r.login);
        QCOMPARE(s.value(QStringLiteral("Port")).toString(), QStringLiteral("3050"));
        QCOMPARE(secretos::Desprotege(s.value(QStringLiteral("Password")).toString()).value_or(QString()),
                 r.passwordLogin);
        QVERIFY(s.value(QStringLiteral("Password")).toString() != r.passwordLogin);
      }
      QSettings s(ini, QSettings::IniFormat);
      QCOMPARE(s.value(QStringLiteral("DB/DataBase")).toString(), QStringLiteral("FireBirdTornix25"));
      QCOMPARE(s.value(QStringLiteral("Enlace/DataBase")).toString(), QStringLiteral("Enlace_FireBirdTornix25"));
    }
  }

  // The path, the company name and the installation's key file are checked
  // before anything is created.
  void verificaAntesDeCrear_data() {
    // mensaje is only the beginning of the expected text, since a message may go on with details
    // such as the folder's path.
    QTest::addColumn<QString>("archivo");
    QTest::addColumn<QString>("razonSocial");
    QTest::addColumn<bool>("llaveDanada");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("sin archivo") << ""
                                 << "Aceros" << false << "Seleccione un nombre de archivo para la base de datos";
    QTest::newRow("sin razón social") << "empresa.fdb"
                                      << "  " << false << "Falta la Razón Social de la empresa";
    QTest::newRow("sin carpeta") << "no/hay/empresa.fdb"
                                 << "Aceros" << false << "No existe la carpeta ";
    QTest::newRow("llave ilegible") << "empresa.fdb"
                                    << "Aceros" << true << "No se puede proteger el password de la instalación";
  }
  // Each row spoils one answer or the key file and leaves the rest valid, so the message found can
  // be traced to that one cause.
  void verificaAntesDeCrear() {
    QFETCH(QString, archivo);
    QFETCH(QString, razonSocial);
    QFETCH(bool, llaveDanada);
    QFETCH(QString, mensaje);
    test::TestHome home;
    if (llaveDanada) {
      QFile llave(home.ruta(QStringLiteral("Tornix.key")));
      QVERIFY(llave.open(QIODevice::WriteOnly));
      llave.write("no es una llave\n");
    }
    QTemporaryDir dir;
    // filePath with an empty name returns the directory itself, which is why the row without a
    // file passes an empty text instead.
    RespuestasCreacion r = respuestas(test::TestDb::embebida(archivo.isEmpty() ? QString() : dir.filePath(archivo)));
    r.razonSocial = razonSocial;
    Conversacion yo;
    CreacionEmpresa creacion(r, yo.interlocutor());
    QVERIFY(!creacion.Corre());
    // The sum accepts either kind of box, but requires exactly one: the check must stop at the
    // first problem it finds and not go on to report others.
    QCOMPARE(yo.informes.size() + yo.errores.size(), 1);
    QVERIFY((yo.informes + yo.errores).first().startsWith(mensaje));
    // An empty directory shows that the run stopped before creating a database, and the two checks
    // after it that no settings were written either.
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    QVERIFY(!QFileInfo::exists(home.ruta(QStringLiteral("registro/Tornix.conf"))));
    QVERIFY(!QFileInfo::exists(home.ruta(QStringLiteral("Tornix.ini"))));
  }

  // An existing database: "No" leaves it as it was; "Si" drops it through the
  // engine, which refuses while someone works on it; then it is made anew.
  void baseExistente() {
    test::TestHome home;
    test::TestDb anterior;
    QVERIFY2(anterior.ok(), qPrintable(anterior.error()));
    const RespuestasCreacion r = respuestas(anterior.parametros());
    // Tells the old database from a new one by the rows in Empresa: 0 for the test database, 1
    // once a run has written its company, and -1 when the database cannot be opened at all.
    const auto firma = [&] {
      auto c = test::conecta(anterior.parametros());
      return c ? cuenta(c->db(), QStringLiteral("Empresa")) : -1;
    };
    QCOMPARE(firma(), 0);

    // reemplazar is false by default, so the one question is answered "No". The run then ends
    // without an error, as the refusal was the user's own choice.
    Conversacion no;
    QVERIFY(!CreacionEmpresa(r, no.interlocutor()).Corre());
    QCOMPARE(no.preguntas.size(), 1);
    QVERIFY(no.errores.isEmpty());
    QCOMPARE(firma(), 0);

    Conversacion enUso;
    enUso.reemplazar = true;
    {
      // This connection has to stay open while Corre tries to drop the database, and must be
      // closed before the last run, which drops it for real. The inner block sets those limits.
      auto abierta = test::conecta(anterior.parametros());
      QVERIFY(abierta);
      QVERIFY(!CreacionEmpresa(r, enUso.interlocutor()).Corre());
    }
    QCOMPARE(enUso.errores.size(), 1);
    QVERIFY(enUso.errores[0].startsWith(QLatin1String("No se pudo eliminar la base de datos existente")));
    QCOMPARE(firma(), 0);

    // The same answers now succeed because nobody holds the database any more. The count of 1
    // proves that the old file was replaced and not merely kept.
    Conversacion si;
    si.reemplazar = true;
    CreacionEmpresa creacion(r, si.interlocutor());
    QVERIFY2(creacion.Corre(), qPrintable(si.errores.join('\n')));
    QCOMPARE(firma(), 1);
  }

  // A refused statement: no success, the statement named, the settings left
  // alone, and the half-built database dropped when the user agrees.
  void fallaUnaSentencia_data() {
    QTest::addColumn<bool>("borrar");
    QTest::newRow("la borra") << true;
    QTest::newRow("la conserva") << false;
  }
  // Both rows run into the same refused insert and differ only in the answer to the offer to drop
  // the database, so the settings must stay untouched whichever way the user decides.
  void fallaUnaSentencia() {
    QFETCH(bool, borrar);
    test::TestHome home;
    QTemporaryDir dir;
    // An existing Tornix.ini is needed here: without one, the run would not write the file even on
    // success, and the last check would prove nothing.
    home.escribeTornixIni(test::TestDb::embebida(QStringLiteral("/otra/base.fdb")));
    RespuestasCreacion r = respuestas(test::TestDb::embebida(dir.filePath(QStringLiteral("empresa.fdb"))));
    // Longer than the column holds.
    r.sucursales.filas[2].descripcion = QString(150, QLatin1Char('x'));
    Conversacion yo;
    yo.borrarIncompleta = borrar;
    CreacionEmpresa creacion(r, yo.interlocutor());
    QVERIFY(!creacion.Corre());
    // One refused row counts as one failure, though the seed rows are written together in lots.
    // The failure must carry the statement itself, so the user can see which row was at fault.
    QCOMPARE(creacion.Fallas().size(), 1);
    QVERIFY(creacion.Fallas()[0].sentencia.startsWith(QLatin1String("INSERT INTO Sucursales")));
    // The failure is reported inside the question that offers to drop the database, so there is
    // one box, with both the number of failed statements and the text of the one refused.
    QCOMPARE(yo.preguntas.size(), 1);
    QVERIFY(yo.preguntas[0].contains(QLatin1String("fallaron 1 sentencias")));
    QVERIFY(yo.preguntas[0].contains(QLatin1String("INSERT INTO Sucursales")));
    QCOMPARE(creacion.Borrada(), borrar);
    // The file must be gone exactly when the user agreed; otherwise the incomplete database stays
    // where it is.
    QCOMPARE(QFileInfo::exists(r.base.baseDatos), !borrar);
    QVERIFY(!QFileInfo::exists(home.ruta(QStringLiteral("registro/Tornix.conf"))));
    ParametrosDB ini;
    QCOMPARE(tornixini::Lee(ini, home.ruta(QStringLiteral("Tornix.ini"))), tornixini::Lectura::Ok);
    // The path is still the one written before the run, so a failed creation does not lead the
    // program away from a working database.
    QCOMPARE(ini.baseDatos, QStringLiteral("/otra/base.fdb"));
  }

  // Through a Firebird server: the first login is a server login with the
  // generated password; an existing one keeps its password unless the
  // administrator agrees.
  void servidor_data() {
    // existia makes the login on the server beforehand, and consiente is the administrator's
    // answer when asked whether it may take the new password. For a new login no such question
    // comes up, so its row leaves consiente false.
    QTest::addColumn<bool>("existia");
    QTest::addColumn<bool>("consiente");
    QTest::newRow("nuevo") << false << false;
    QTest::newRow("existente, conserva") << true << false;
    QTest::newRow("existente, cambia") << true << true;
  }
  void servidor() {
    QFETCH(bool, existia);
    QFETCH(bool, consiente);
    // The server is started once and kept for the later rows and tests, which is why each of them
    // needs login names that do not clash.
    if (!fb) fb = std::make_unique<test::ServidorFirebird>();
    QVERIFY2(fb->ok(), qPrintable(fb->error()));
    test::TestHome home;
    QTemporaryDir dir;
    home.escribeTornixIni(test::TestDb::embebida(QStringLiteral("/otra/base.fdb")));
    RespuestasCreacion r = respuestas(fb->parametros(dir.filePath(QStringLiteral("empresa.fdb"))));
    // "nuevo" is the one tag that begins with n and gives login A; of the other two, the row that
    // agrees gets C and the one that refuses gets B. Separate names matter because logins belong
    // to the server, not to the company database.
    r.login = QStringLiteral("Nominas%1").arg(QTest::currentDataTag()[0] == 'n' ? "A" : consiente ? "C" : "B");
    const QString anterior = QStringLiteral("previa7");
    if (existia) {
      // Creating a user needs a connection to some database, so a throwaway one serves. It is
      // opened through the server, which puts the login in the server's security database, where
      // the run will find it.
      test::TestDb otra;
      QVERIFY(otra.ok());
      auto c = test::conecta(fb->parametros(otra.archivo()));
      QVERIFY(c);
      const Resultado<> u =
          ejecutaEnTransaccion(c->db(), QStringLiteral("CREATE USER %1 PASSWORD '%2'").arg(r.login, anterior));
      QVERIFY2(u.ok(), qPrintable(u.error()));
    }
    Conversacion yo;
    yo.nuevaPassword = consiente;
    CreacionEmpresa creacion(r, yo.interlocutor());
    QVERIFY2(creacion.Corre(), qPrintable(yo.errores.join('\n') + yo.preguntas.join('\n')));
    // The database file is new, so the only question possible in a complete run is the one about
    // the existing login's password.
    QCOMPARE(yo.preguntas.size(), existia ? 1 : 0);
    const bool nueva = !existia || consiente;
    QCOMPARE(creacion.PasswordAsignado(), nueva);

    // When the login is new or the administrator agrees, the password of the answers is valid and
    // the earlier one is not; when the administrator refuses, it is the other way round. Both are
    // tried, so a password changed by mistake is noticed too.
    const QString vale = nueva ? r.passwordLogin : anterior;
    const QString noVale = nueva ? anterior : r.passwordLogin;
    Conexion rechazada(QStringLiteral("t"));
    QVERIFY(!rechazada.abre(como(r.base, r.login, noVale)).ok());
    auto login = test::conecta(como(r.base, r.login, vale));
    QVERIFY(login);
    QCOMPARE(uno(login->db(), QStringLiteral("SELECT COUNT(*) FROM Usuarios")).toInt(), 1);
    QCOMPARE(uno(login->db(), QStringLiteral("SELECT COUNT(*) FROM Departamentos")).toInt(), 13);
    // The protocol is read for the test's own connection. A TCP value proves that it went through
    // the server, as an embedded connection would report none.
    QCOMPARE(
        uno(login->db(), QStringLiteral("SELECT MON$REMOTE_PROTOCOL FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = "
                                        "CURRENT_CONNECTION"))
            .toString()
            .trimmed(),
        QStringLiteral("TCPv4"));

    // The settings name the server and its port; a kept password is not known to the set-up.
    ParametrosDB ini;
    tornixini::Lee(ini, home.ruta(QStringLiteral("Tornix.ini")));
    QCOMPARE(ini.servidor, r.base.servidor);
    QCOMPARE(ini.puerto, r.base.puerto);
    QCOMPARE(ini.usuario, r.login);
    // An empty password in the file is the expected result for a kept login: writing the one from
    // the answers would store a password that the server rejects.
    QCOMPARE(ini.password, nueva ? r.passwordLogin : QString());
    // The registry joins host and port into one value with a slash, whereas Tornix.ini keeps them
    // apart.
    QCOMPARE(registro(QStringLiteral("Tornix"))->value(QStringLiteral("Servidor")).toString(),
             QStringLiteral("%1/%2").arg(r.base.servidor).arg(r.base.puerto));
  }

  // tornix-db create: the same creation with the default answers; an existing
  // file is never replaced.
  void herramienta() {
    // The tool is run as built, so TORNIX_BUILD_DIR has to point to the build directory; the next
    // check fails with the full path if the program is not there.
    const QString programa = QDir(qEnvironmentVariable("TORNIX_BUILD_DIR")).filePath(QStringLiteral("bin/tornix-db"));
    QVERIFY2(QFileInfo::exists(programa), qPrintable(programa));
    test::TestHome home;
    QTemporaryDir dir;
    const QString archivo = dir.filePath(QStringLiteral("empresa.fdb"));
    QString salida, error;
    // Returns the tool's exit code, or -1 when it crashed or did not finish within three minutes.
    // Each call overwrites salida and error, so they have to be checked, or copied, before the
    // next run.
    auto corre = [&](const QStringList& args) {
      QProcess p;
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      // The desktop user name becomes the first login when it consists of plain letters and is not
      // reserved. "capturista" qualifies, which makes the printed name predictable.
      env.insert(QStringLiteral("USER"), QStringLiteral("capturista"));
      env.insert(QStringLiteral("ISC_PASSWORD"), test::TestDb::embebida(QString()).password);
      p.setProcessEnvironment(env);
      p.start(programa, args);
      if (!p.waitForFinished(180000)) return -1;
      salida = QString::fromLocal8Bit(p.readAllStandardOutput());
      error = QString::fromLocal8Bit(p.readAllStandardError());
      return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    };
    QCOMPARE(corre({QStringLiteral("create"), archivo, QStringLiteral("--razon-social"), QStringLiteral("Aceros"),
                    QStringLiteral("--nomina"), QStringLiteral("2")}),
             0);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY2(salida.contains(QLatin1String("Usuario: capturista")), qPrintable(salida));
    // Takes everything after the label up to the end of the output, so the password has to be the
    // last thing the tool prints.
    const QString password = salida.section(QStringLiteral("Contraseña: "), 1).trimmed();
    QVERIFY(!password.isEmpty());
    // The password shown to the user must be the one saved for the program, otherwise one of the
    // two could not log in.
    QCOMPARE(secretos::Desprotege(registro(QStringLiteral("Tornix"))->value(QStringLiteral("password")).toString())
                 .value_or(QString()),
             password);
    {
      auto c = test::conecta(test::TestDb::embebida(archivo));
      QVERIFY(c);
      QCOMPARE(uno(c->db(), QStringLiteral("SELECT RazonSocial || TipoNomina FROM Empresa")).toString(),
               QStringLiteral("Aceros2"));
      // The 15 incidence types of item 2 plus row 100.
      QCOMPARE(cuenta(c->db(), QStringLiteral("CatalogoIncidencias")), 16);
      QCOMPARE(cuenta(c->db(), QStringLiteral("Usuarios WHERE Login = 'capturista'")), 1);
    }
    // The size is taken before the second attempt, so the comparison after it shows that the
    // refused run left the file's length as it was.
    const qint64 tamano = QFileInfo(archivo).size();
    QCOMPARE(corre({QStringLiteral("create"), archivo}), 1);
    QVERIFY2(error.contains(QLatin1String("ya existe")), qPrintable(error));
    QCOMPARE(QFileInfo(archivo).size(), tamano);
    // Code 2 stands for a wrong command line, here an unknown command, as against 1 for a creation
    // that could not be done.
    QCOMPARE(corre({QStringLiteral("crear")}), 2);
    // 7 is outside the payroll items 0 to 3. The file exists by now, so getting 2 and not 1 shows
    // that the options are checked before the database.
    QCOMPARE(corre({QStringLiteral("create"), archivo, QStringLiteral("--nomina"), QStringLiteral("7")}), 2);
  }

  // tornix-db create on a database server (the private one), as the wizard takes
  // it: host and port; the administrator's password read from the standard
  // input, never written out. The first login then connects through the server.
  void herramientaEnServidor() {
    const QString programa = QDir(qEnvironmentVariable("TORNIX_BUILD_DIR")).filePath(QStringLiteral("bin/tornix-db"));
    QVERIFY2(QFileInfo::exists(programa), qPrintable(programa));
    if (!fb) fb = std::make_unique<test::ServidorFirebird>();
    QVERIFY2(fb->ok(), qPrintable(fb->error()));
    test::TestHome home;
    home.escribeTornixIni(test::TestDb::embebida(QStringLiteral("/otra/base.fdb")));
    QTemporaryDir dir;
    QString archivo = dir.filePath(QStringLiteral("servidor.fdb"));
    QString salida, error;
    auto corre = [&](const QString& password) {
      QProcess p;
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert(QStringLiteral("USER"), QStringLiteral("nominas"));
      // Removed so that the password can reach the tool only through its standard input, and a
      // value set in the tester's environment cannot make the run pass.
      env.remove(QStringLiteral("ISC_PASSWORD"));
      p.setProcessEnvironment(env);
      p.start(programa, {QStringLiteral("create"), archivo, QStringLiteral("--servidor"),
                         QString::fromLatin1(test::ServidorFirebird::kHost), QStringLiteral("--puerto"),
                         QString::number(fb->puerto()), QStringLiteral("--password-stdin")});
      if (!p.waitForStarted(10000)) return -1;
      p.write(password.toUtf8() + '\n');
      // Closing the channel gives the tool an end of input, so it cannot hang waiting for more
      // after the password line.
      p.closeWriteChannel();
      if (!p.waitForFinished(180000)) return -1;
      salida = QString::fromLocal8Bit(p.readAllStandardOutput());
      error = QString::fromLocal8Bit(p.readAllStandardError());
      return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    };
    // A wrong administrator password must end the run with code 1 before a file is made, and the
    // error must not repeat what was typed.
    QCOMPARE(corre(QStringLiteral("no es esta")), 1);
    QVERIFY2(!error.isEmpty() && !error.contains(QStringLiteral("no es esta")), qPrintable(error));
    QVERIFY(!QFileInfo::exists(archivo));

    const QString admin = QString::fromLatin1(test::ServidorFirebird::kPassword);
    QCOMPARE(corre(admin), 0);
    QVERIFY2(!salida.contains(admin) && !error.contains(admin), qPrintable(salida + error));
    QVERIFY2(salida.contains(QLatin1String("Usuario: nominas")), qPrintable(salida + error));
    const QString password = salida.section(QStringLiteral("Contraseña: "), 1).trimmed();
    QVERIFY(!password.isEmpty());
    // The printed password is tried on the server, which does check it, so this proves that the
    // login was really created with it.
    auto login = test::conecta(como(fb->parametros(archivo), QStringLiteral("nominas"), password));
    QVERIFY(login);
    QCOMPARE(cuenta(login->db(), QStringLiteral("Usuarios WHERE Login = 'nominas'")), 1);
    QCOMPARE(uno(login->db(), QStringLiteral("SELECT MON$REMOTE_PROTOCOL FROM MON$ATTACHMENTS WHERE "
                                             "MON$ATTACHMENT_ID = CURRENT_CONNECTION"))
                 .toString()
                 .trimmed(),
             QStringLiteral("TCPv4"));
    ParametrosDB ini;
    // The file pointed at an embedded database before the run; now it must name the server and the
    // port used.
    QCOMPARE(tornixini::Lee(ini, home.ruta(QStringLiteral("Tornix.ini"))), tornixini::Lectura::Ok);
    QCOMPARE(ini.servidor, QString::fromLatin1(test::ServidorFirebird::kHost));
    QCOMPARE(ini.puerto, int(fb->puerto()));

    // A second company on the same server: the login is there already and the
    // tool does not give it the new password, so it prints none and says the
    // login keeps its own, which opens the new company.
    archivo = dir.filePath(QStringLiteral("segunda.fdb"));
    // corre captures archivo by reference, so changing the variable is enough to send this run to
    // the second database.
    QCOMPARE(corre(admin), 0);
    QVERIFY2(!salida.contains(QStringLiteral("Contraseña:")), qPrintable(salida));
    QVERIFY2(salida.contains(QStringLiteral("Usuario: nominas\nEl usuario ya existía en el servidor y conserva su "
                                            "contraseña.")),
             qPrintable(salida));
    // password still holds the text copied from the first run's output. That it opens the second
    // company shows that the tool left the server login's password alone.
    auto segunda = test::conecta(como(fb->parametros(archivo), QStringLiteral("nominas"), password));
    QVERIFY(segunda);
    QCOMPARE(cuenta(segunda->db(), QStringLiteral("Usuarios WHERE Login = 'nominas'")), 1);
  }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because a class with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TstCreacion)
#include "tst_creacion.moc"
