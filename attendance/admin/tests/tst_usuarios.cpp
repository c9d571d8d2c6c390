// The users module against a private Firebird server: the save checks, a user
// created, changed and deleted with the role of its level (what the server then
// lets the login do), the set-up's login administering users (embedded and on
// the server), a foreign server login left alone without consent, and the
// module's rights.
#include "attendance/admin/DatosUsuarios.h"
#include "attendance/admin/RegistroAdmin.h"
#include "attendance/admin/Usuarios.h"
#include "attendance/context/Accesos.h"
#include "attendance/context/Avisos.h"
#include "attendance/context/IngresoSistema.h"
#include "attendance/context/ListaEmpresas.h"
#include "attendance/context/LecturaSegura.h"
#include "attendance/context/Roles.h"
#include "attendance/db/testsupport/TestDb.h"
#include "attendance/setup/CreacionEmpresa.h"
#include "attendance/shell/Main.h"
#include "shared/Transaccion.h"
#include "testsupport/ServidorFirebird.h"
#include "testsupport/TestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace tornix;
using namespace tornix::db25;

namespace {

// Gives the first column of the first row, or an invalid QVariant when there is no row. A failed
// statement comes back as a text starting with "ERROR", which the tests of refused reads look for.
QVariant uno(const QSqlDatabase& db, const QString& sql) {
  QSqlQuery q(db);
  if (!q.exec(sql)) return QStringLiteral("ERROR ") + q.lastError().text();
  return q.next() ? q.value(0) : QVariant();
}

// The parameters are taken by value, so the caller's set keeps its administrator login. An empty
// rol asks for a connection without any role.
ParametrosDB como(ParametrosDB p, const QString& usuario, const QString& password, const QString& rol) {
  p.usuario = usuario;
  p.password = password;
  p.rol = rol;
  return p;
}

// Types the same password twice, so the confirmation check passes. nivel is the item of the level
// list: 0 is Normal and 1 is Administrador. Nothing is saved until the test calls btnGuardarClick.
void llena(TfrmUsuarios& f, const QString& login, const QString& password, int nivel) {
  f.edLogin->setText(login);
  f.edPassword->setText(password);
  f.edPasswordA->setText(password);
  f.edNombre->setText(QStringLiteral("Juan"));
  f.edApellidoPaterno->setText(QStringLiteral("Pérez"));
  f.edApellidoMaterno->setText(QStringLiteral("Gómez"));
  f.cbNivel->setCurrentIndex(nivel);
}

}  // namespace

// The tests drive the form by its fields and click handlers, then check the result from outside:
// in the tables, in Firebird's own login and privilege tables, and by connecting as the user
// concerned. The Firebird server is shared by the tests, while home, database and main form are
// renewed for each.
class TstUsuarios : public QObject {
  Q_OBJECT

  std::unique_ptr<test::ServidorFirebird> fb;
  std::unique_ptr<test::TestHome> home;
  std::unique_ptr<test::TestDb> base;
  std::unique_ptr<TMainForm> m;
  // How to reach this test's database file through the shared server, with the administrator's
  // login. The tests derive other users' parameters from it with como.
  ParametrosDB servidor;
  QStringList avisos;
  // The answer the receiver gives to a question: true consents, false declines. init puts it back
  // to true, so a test that ends early doesn't leave its refusal to the next.
  bool respuesta = true;

 private slots:
  void initTestCase() {
    TMainForm::QuitaRegistros();
    registraAdmin();
    // The lambda holds this and not a copy of respuesta, so a test can change the answer between
    // two clicks.
    avisos::EstableceReceptor([this](avisos::Tipo, const QString& t) {
      avisos << t;
      return respuesta;
    });
  }
  void cleanupTestCase() { avisos::EstableceReceptor({}); }

  void init() {
    // Started at the first test and kept for the rest, since cleanup leaves it alone. Each test
    // still gets a database file of its own.
    if (!fb) fb = std::make_unique<test::ServidorFirebird>();
    QVERIFY2(fb->ok(), qPrintable(fb->error()));
    home = std::make_unique<test::TestHome>();
    base = std::make_unique<test::TestDb>();
    QVERIFY(base->ok());
    // The file made by TestDb is opened through the server and not by the embedded engine, so
    // logins, passwords and roles are really checked.
    servidor = fb->parametros(base->archivo());
    m = std::make_unique<TMainForm>();
    QVERIFY(m->ctx().Conecta(servidor).ok());
    m->ctx().gUserName = QStringLiteral("SYSDBA");
    m->ctx().gBitacora = 1;
    // The rights are set once the connection and user name are in place. The full administrator
    // text lets the module's own checks pass; derechos replaces it with a smaller one.
    m->InitAccesos();
    m->PoneAccesos(AccesosAdministrador());
    avisos.clear();
    respuesta = true;
  }
  // The form's connection must be closed before its database goes, and the home is dropped last.
  // fb is left running for the next test.
  void cleanup() {
    m.reset();
    base.reset();
    home.reset();
  }

  // Each refusal ends the save before the server is asked anything.
  void revisa_data() {
    // Each row breaks one rule and keeps the other fields acceptable, so the expected notice can
    // come from that rule alone. For "juan2" the password and its confirmation are both "x", which
    // leaves the digit as the reason.
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("confirmacion");
    QTest::addColumn<QString>("aviso");
    QTest::newRow("no login") << ""
                              << "x"
                              << "x"
                              << "Falta el login del Usuario";
    QTest::newRow("no password") << "ana"
                                 << ""
                                 << ""
                                 << "El password no puede quedar en blanco";
    QTest::newRow("confirmation differs") << "ana"
                                          << "x"
                                          << "y"
                                          << "Error en el password";
    QTest::newRow("digit") << "juan2"
                           << "x"
                           << "x"
                           << "Error: El login contiene signos no permitidos";
    QTest::newRow("blank inside") << "juan perez"
                                  << "x"
                                  << "x"
                                  << "Error: El login contiene signos no permitidos";
    QTest::newRow("accent") << "josé"
                            << "x"
                            << "x"
                            << "Error: El login contiene signos no permitidos";
    QTest::newRow("quote") << "ana'--"
                           << "x"
                           << "x"
                           << "Error: El login contiene signos no permitidos";
    // Typed in mixed case, while the next row is in capitals.
    QTest::newRow("reserved") << "Supervisor"
                              << "x"
                              << "x"
                              << "Error: Este login esta reservado";
    QTest::newRow("reserved SYSDBA") << "SYSDBA"
                                     << "x"
                                     << "x"
                                     << "Error: Este login esta reservado";
  }
  void revisa() {
    QFETCH(QString, login);
    QFETCH(QString, password);
    QFETCH(QString, confirmacion);
    QFETCH(QString, aviso);
    TfrmUsuarios f(*m);
    f.edLogin->setText(login);
    f.edPassword->setText(password);
    f.edPasswordA->setText(confirmacion);
    f.btnGuardarClick();
    // A save may still be running when the click handler returns, so the results are read after
    // Guardando turns false. The wait keeps the event loop going and gives up after 30 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!f.Guardando(), 30000);
    // The whole list is compared, so a second notice after the first refusal would fail the test
    // too.
    QCOMPARE(avisos, QStringList{aviso});
    QCOMPARE(uno(m->ctx().db(), "Select Count(*) From Usuarios").toInt(), 0);
    // SEC$USERS is Firebird's list of logins. Apart from SYSDBA it must be empty, which shows that
    // no login was made before the refusal.
    QCOMPARE(uno(m->ctx().db(), "Select Count(*) From SEC$USERS Where SEC$USER_NAME <> 'SYSDBA'").toInt(), 0);
  }

  // New at level Normal, then Administrador, then deleted: the server login,
  // its role, the row, the audit, and what the server lets the login do.
  void altaCambioBaja() {
    // The administrator's connection, used for the checks from outside. What juan may do is tried
    // on connections of his own.
    const QSqlDatabase db = m->ctx().db();
    // The quote and the blank must reach the server unchanged: a quote has to be doubled inside an
    // SQL text, and a mistake there would show when juan logs in with this same password.
    const QString clave = QStringLiteral("Pa'ss w0rd");
    {
      TfrmUsuarios f(*m);
      llena(f, QStringLiteral("juan"), clave, 0);
      f.btnGuardarClick();
      QTRY_VERIFY_WITH_TIMEOUT(!f.Guardando(), 30000);
      QCOMPARE(avisos, QStringList{"La transacción ha sido completada"});
    }
    // Firebird turns an unquoted name into capitals, so the login typed as "juan" is listed as
    // JUAN, while the Usuarios row keeps the small letters. The paternal surname is stored as the
    // middle name and the maternal one as the last name.
    QCOMPARE(uno(db,
                 "Select Trim(SEC$FIRST_NAME) || '/' || Trim(SEC$MIDDLE_NAME) || '/' || Trim(SEC$LAST_NAME) "
                 "From SEC$USERS Where SEC$USER_NAME = 'JUAN'")
                 .toString(),
             QStringLiteral("Juan/Pérez/Gómez"));
    // Level and rights text are read as one value: level 0, a slash, and the rights that a Normal
    // user starts with.
    QCOMPARE(uno(db, "Select Nivel || '/' || Accesos From Usuarios Where Login = 'juan'").toString(),
             QStringLiteral("0/") + AccesosNormal());
    QCOMPARE(uno(db, "Select Count(*) From Bitacora Where Referencia = 'Usuarios: Añadió: juan'").toInt(), 1);
    // The password must not be written to the audit. The search uses the piece "w0rd", which has
    // no quote in it, so it would be found however the quote had been written.
    QCOMPARE(uno(db, "Select Count(*) From Bitacora Where Referencia Containing 'w0rd'").toInt(), 0);
    // Only the roles (its level's and the reads'), nothing of its own.
    QCOMPARE(uno(db,
                 "Select List(P) From (Select Trim(RDB$RELATION_NAME) || ':' || Trim(RDB$PRIVILEGE) As P "
                 "From RDB$USER_PRIVILEGES Where RDB$USER = 'JUAN' Order By 1)")
                 .toString(),
             QStringLiteral("LECTURA:M,NORMAL:M"));
    {
      auto juan = test::conecta(como(servidor, QStringLiteral("juan"), clave, kRolNormal));
      QVERIFY(juan);
      // valorO gives an empty text when the role can't be read, so a failed query makes the
      // comparison fail instead of passing unnoticed.
      QCOMPARE(RolDeLogin(juan->db()).valorO({}), kRolNormal);
      QCOMPARE(uno(juan->db(), "Select Count(*) From Usuarios").toInt(), 1);
      // Its own reads go through the server on a connection of the read-only role.
      {
        LecturaSegura lectura;
        QVERIFY2(lectura.Abre(ParametrosLectura(juan->db())).ok(), "lectura");
        QVERIFY(lectura.Lee("Select Count(*) From Empresa", {}).ok());
        // Gen_Id with a step of 1 advances the generator although it stands in a Select, and a
        // rollback doesn't undo that. The reading connection must therefore refuse it, even though
        // it looks like a plain read.
        QVERIFY(!nativo::LeeSoloLectura(lectura.db(), "Select Gen_Id(NumBitacora, 1) From RDB$DATABASE", {}).ok());
      }
      QVERIFY(uno(juan->db(), "Select Count(*) From Empresa").toInt() >= 0);
      // A Normal user can't touch the rights text, not even in his own row; otherwise he could
      // raise his own rights.
      QVERIFY(!ejecutaEnTransaccion(juan->db(), "Update Usuarios Set Accesos = '' Where Login = 'juan'").ok());
      // The audit is the exception: a Normal user has to add rows to it and advance its generator,
      // which the reading connection above was refused.
      QVERIFY(ejecutaEnTransaccion(juan->db(),
                                   "Insert Into Bitacora (NumBitacora, UserName, Fecha, Referencia, Opcion, SubOpcion) "
                                   "Values (Gen_ID(NumBitacora, 1), 'juan', 'now', 'x', 0, 0)")
                  .ok());
      // The login alone is enough to connect, but it has no rights on the tables: they come
      // through the role named in the connection.
      auto sinRol = test::conecta(como(servidor, QStringLiteral("juan"), clave, QString()));
      QVERIFY(sinRol);
      QVERIFY(uno(sinRol->db(), "Select Count(*) From Empresa").toString().startsWith("ERROR"));
      // Firebird accepts a connection that names a role the login wasn't granted, but gives it
      // none of that role's rights. So the proof is the refused read and not the connection, which
      // succeeds.
      auto ajeno = test::conecta(como(servidor, QStringLiteral("juan"), clave, kRolAdministrador));
      QVERIFY(ajeno);
      QVERIFY(uno(ajeno->db(), "Select Count(*) From Empresa").toString().startsWith("ERROR"));
    }

    // Level Administrador: the login changes, the role swaps, the stored rights stay.
    avisos.clear();
    const QString nueva = QStringLiteral("otra");
    {
      TfrmUsuarios f(*m);
      // Loading the stored user first makes the save a change of juan and not a new user.
      f.TraeUsuario(QStringLiteral("juan"));
      QCOMPARE(f.lblLogin->text(), QStringLiteral("juan"));
      QCOMPARE(f.edApellidoMaterno->text(), QStringLiteral("Gómez"));
      f.edPassword->setText(nueva);
      f.edPasswordA->setText(nueva);
      f.cbNivel->setCurrentIndex(1);
      f.btnGuardarClick();
      QTRY_VERIFY_WITH_TIMEOUT(!f.Guardando(), 30000);
      QCOMPARE(avisos, QStringList{"La transacción ha sido completada"});
    }
    // Only the level moves, from "0/" to "1/". The text after the slash is still that of a Normal
    // user, because a change of level doesn't rewrite the stored rights.
    QCOMPARE(uno(db, "Select Nivel || '/' || Accesos From Usuarios Where Login = 'juan'").toString(),
             QStringLiteral("1/") + AccesosNormal());
    QCOMPARE(uno(db, "Select Count(*) From Bitacora Where Referencia = 'Usuarios: Modificó: juan'").toInt(), 1);
    // M marks membership in a role. The list goes from "LECTURA:M,NORMAL:M" to
    // "ADMINISTRADOR:M,LECTURA:M": the old level's role is taken away, not just joined by the new
    // one. A right granted directly on a table would appear here as an extra entry.
    QCOMPARE(uno(db,
                 "Select List(P) From (Select Trim(RDB$RELATION_NAME) || ':' || Trim(RDB$PRIVILEGE) As P "
                 "From RDB$USER_PRIVILEGES Where RDB$USER = 'JUAN' Order By 1)")
                 .toString(),
             QStringLiteral("ADMINISTRADOR:M,LECTURA:M"));
    {
      // The old password is tried with the role juan now holds, so the password is the one thing
      // that can cause the refusal.
      Conexion vieja(QStringLiteral("vieja"));
      QVERIFY(!vieja.abre(como(servidor, QStringLiteral("juan"), clave, kRolAdministrador)).ok());
      auto juan = test::conecta(como(servidor, QStringLiteral("juan"), nueva, kRolAdministrador));
      QVERIFY(juan);
      QCOMPARE(RolDeLogin(juan->db()).valorO({}), kRolAdministrador);
      // The same kind of change to Usuarios that was refused under the Normal role now succeeds.
      QVERIFY(ejecutaEnTransaccion(juan->db(), "Update Usuarios Set Nombre = 'Juan' Where Login = 'juan'").ok());
    }

    // Deleted: the server login, its role and the row are gone.
    avisos.clear();
    {
      TfrmUsuarios f(*m);
      // With no user loaded the form asks for one and stops there: the single notice shows that
      // the confirmation question wasn't reached.
      f.btnSuprimirClick();
      QTRY_VERIFY_WITH_TIMEOUT(!f.Guardando(), 30000);
      QCOMPARE(avisos, QStringList{"Seleccione un Usuario"});
      f.TraeUsuario(QStringLiteral("juan"));
      // Declining the question must leave the row in place. The answer is then turned back and the
      // notices emptied, so that the next list holds just the question and the result of the real
      // deletion.
      respuesta = false;
      f.btnSuprimirClick();
      QTRY_VERIFY_WITH_TIMEOUT(!f.Guardando(), 30000);
      QCOMPARE(uno(db, "Select Count(*) From Usuarios").toInt(), 1);
      respuesta = true;
      avisos.clear();
      f.btnSuprimirClick();
      QTRY_VERIFY_WITH_TIMEOUT(!f.Guardando(), 30000);
      QCOMPARE(avisos, (QStringList{"¿Esta seguro de suprimir este registro?", "El registro ha sido Suprimido"}));
      // After the deletion the form is cleared, so it no longer points to a user that is gone.
      QCOMPARE(f.lblLogin->text(), QString());
    }
    QCOMPARE(uno(db, "Select Count(*) From Usuarios").toInt(), 0);
    QCOMPARE(uno(db, "Select Count(*) From SEC$USERS Where SEC$USER_NAME = 'JUAN'").toInt(), 0);
    // Grants are kept in the database and logins in the security database, so dropping the login
    // doesn't by itself remove its roles. A grant left behind would pass to a later login with the
    // same name.
    QCOMPARE(uno(db, "Select Count(*) From RDB$USER_PRIVILEGES Where RDB$USER = 'JUAN'").toInt(), 0);
    Conexion borrado(QStringLiteral("borrado"));
    QVERIFY(!borrado.abre(como(servidor, QStringLiteral("juan"), nueva, kRolAdministrador)).ok());
  }

  // The login the set-up hands out administers the others, on the embedded
  // engine and on a server: it creates a user who then logs in with its role
  // (and only with its password), and drops it again; that user, an
  // administrator by its rights text, cannot manage logins and is told so.
  void loginDelAsistente_data() {
    // The same steps run on both engines, since the embedded one and the server reach their logins
    // in different ways.
    QTest::addColumn<bool>("embebido");
    QTest::newRow("embebido") << true;
    QTest::newRow("servidor") << false;
  }
  void loginDelAsistente() {
    QFETCH(bool, embebido);
    QTemporaryDir dir;
    const QString archivo = dir.filePath(QStringLiteral("asistente.fdb"));
    // The file doesn't exist yet: these are the administrator's parameters with which the set-up
    // below creates the database.
    const ParametrosDB admin = embebido ? test::TestDb::embebida(archivo) : fb->parametros(archivo);
    // The defaults are kept except for login and password, which are fixed here because the test
    // has to log in with them later.
    RespuestasCreacion r = RespuestasCreacion::PorOmision(admin, QStringLiteral("Aceros"), 2024);
    r.login = QStringLiteral("Nominas");
    r.passwordLogin = QStringLiteral("k7pq2xmv9a");
    QStringList errores;
    Interlocutor yo;
    yo.error = [&errores](const QString& t) { errores << t; };
    // The set-up must finish before anyone can log in. Its errors are gathered through yo and
    // printed if it fails.
    QVERIFY2(CreacionEmpresa(r, yo).Corre(), qPrintable(errores.join(QLatin1Char('\n'))));

    // Hides the member of the same name in this method: this one is the server as a user would
    // type it, "embedded" or host and port joined by a slash.
    const QString servidor =
        embebido ? QStringLiteral("embedded") : QStringLiteral("%1/%2").arg(admin.servidor).arg(admin.puerto);
    // Logs in by the same path as the program, then shows the notices of the attempt so that they
    // reach avisos. Only the set-up's login asks to be remembered. A refused attempt can leave
    // notices behind, so avisos is emptied before the checks that count them.
    const auto ingresa = [&](TMainForm& main, const QString& usuario, const QString& password) {
      DatosIngreso d;
      d.usuario = usuario;
      d.password = password;
      d.servidor = servidor;
      d.baseDatos = archivo;
      d.recordar = usuario == r.login;
      IngresoSistema ingreso(main.ctx());
      const IngresoSistema::Desenlace desenlace = ingreso.Ingresa(d);
      avisos::Muestra(ingreso.Avisos());
      return desenlace;
    };
    // "Recordar" works on an installation made only by the set-up.
    TMainForm primero;
    // primero stays logged in until the end of the test and does the administering, while ana's
    // sessions open and close beside it.
    QCOMPARE(ingresa(primero, r.login, r.passwordLogin), IngresoSistema::Desenlace::Ingreso);
    QVERIFY2(avisos.isEmpty(), qPrintable(avisos.join(QLatin1Char('\n'))));
    // One remembered login gives one entry in the list of companies.
    QCOMPARE(LeeEmpresas(RutaEmpresas25()).size(), 1);
    primero.InitAccesos();
    primero.PoneAccesos(AccesosAdministrador());
    avisos.clear();
    {
      TfrmUsuarios f(primero);
      llena(f, QStringLiteral("ana"), QStringLiteral("ana1"), 1);
      f.btnGuardarClick();
      QTRY_VERIFY_WITH_TIMEOUT(!f.Guardando(), 30000);
      QCOMPARE(avisos, QStringList{"La transacción ha sido completada"});
    }
    {
      TMainForm ana;
      // The wrong password comes first: it shows that the password is really checked on this
      // engine before the right one is accepted.
      QCOMPARE(ingresa(ana, QStringLiteral("ana"), QStringLiteral("mala")), IngresoSistema::Desenlace::Falla);
      QCOMPARE(ingresa(ana, QStringLiteral("ana"), QStringLiteral("ana1")), IngresoSistema::Desenlace::Ingreso);
      QCOMPARE(RolDeLogin(ana.ctx().db()).valorO({}), kRolAdministrador);
      ana.InitAccesos();
      ana.PoneAccesos(AccesosAdministrador());
      avisos.clear();
      // ana passes the module's own checks with the full rights text, and her role is the
      // administrators'. Creating a login needs a right of the engine that this role doesn't
      // carry, so the save ends in one explanatory notice.
      TfrmUsuarios f(ana);
      llena(f, QStringLiteral("beto"), QStringLiteral("beto1"), 0);
      f.btnGuardarClick();
      QTRY_VERIFY_WITH_TIMEOUT(!f.Guardando(), 30000);
      QCOMPARE(avisos.size(), 1);
      QVERIFY2(avisos[0].contains(QStringLiteral("no puede administrar los logins")), qPrintable(avisos[0]));
      // Login and row go together: when the login can't be made, no row for beto may stay in
      // Usuarios.
      QCOMPARE(uno(ana.ctx().db(), "Select Count(*) From Usuarios Where Login = 'beto'").toInt(), 0);
    }
    // The set-up's login changes ana's password and level: the new password and
    // the role of the new level are in force, the old password is refused.
    avisos.clear();
    {
      // Back to the set-up's login, since ana can't manage logins. The level goes down this time,
      // from 1 to 0, with a new password in the same save.
      TfrmUsuarios f(primero);
      f.TraeUsuario(QStringLiteral("ana"));
      f.edPassword->setText(QStringLiteral("ana2"));
      f.edPasswordA->setText(QStringLiteral("ana2"));
      f.cbNivel->setCurrentIndex(0);
      f.btnGuardarClick();
      QTRY_VERIFY_WITH_TIMEOUT(!f.Guardando(), 30000);
      QCOMPARE(avisos, QStringList{"La transacción ha sido completada"});
    }
    {
      TMainForm ana;
      // Tried before the new password, and the notices of the refusal are emptied afterwards.
      QCOMPARE(ingresa(ana, QStringLiteral("ana"), QStringLiteral("ana1")), IngresoSistema::Desenlace::Falla);
      avisos.clear();
      QCOMPARE(ingresa(ana, QStringLiteral("ana"), QStringLiteral("ana2")), IngresoSistema::Desenlace::Ingreso);
      // Both sides must agree on the new level: the role in force on the server and the level that
      // the program has loaded.
      QCOMPARE(RolDeLogin(ana.ctx().db()).valorO({}), kRolNormal);
      QCOMPARE(ana.ctx().gNivel, 0);
    }
    // The engine refuses a new login (a trigger of the database here): a Spanish
    // sentence first, the engine's text as its detail, and no user row.
    {
      // The trigger is made on the administrator's own connection. Comparing the error text with
      // an empty one prints the engine's message when a statement fails.
      auto sysdba = test::conecta(admin);
      QVERIFY(sysdba);
      QCOMPARE(ejecutaEnTransaccion(sysdba->db(), "Create Exception E_ALTAS 'altas de logins suspendidas'").error(),
               QString());
      QCOMPARE(ejecutaEnTransaccion(sysdba->db(),
                                    "Create Trigger T_ALTAS Before Create User As Begin Exception E_ALTAS; End")
                   .error(),
               QString());
    }
    avisos.clear();
    {
      TfrmUsuarios f(primero);
      llena(f, QStringLiteral("carla"), QStringLiteral("carla1"), 0);
      f.btnGuardarClick();
      QTRY_VERIFY_WITH_TIMEOUT(!f.Guardando(), 30000);
      QCOMPARE(avisos.size(), 1);
      // The notice has parts separated by blank lines: what failed, the reason in Spanish, then
      // the engine's detail. The start is compared exactly and the detail just searched for,
      // because the engine puts its own words around the exception's text.
      QVERIFY2(avisos[0].startsWith(
                   QStringLiteral("Error al actualizar los datos.\n\nEl servidor no aceptó el login nuevo.\n\n")),
               qPrintable(avisos[0]));
      QVERIFY2(avisos[0].contains(QStringLiteral("altas de logins suspendidas")), qPrintable(avisos[0]));
      QCOMPARE(uno(primero.ctx().db(), "Select Count(*) From Usuarios Where Login = 'carla'").toInt(), 0);
    }
    avisos.clear();
    {
      // The trigger still stands, but it acts on new logins, so a deletion goes through. The
      // question comes first in avisos, which is why the last notice is the one compared.
      TfrmUsuarios f(primero);
      f.TraeUsuario(QStringLiteral("ana"));
      f.btnSuprimirClick();
      QTRY_VERIFY_WITH_TIMEOUT(!f.Guardando(), 30000);
      QCOMPARE(avisos.last(), QStringLiteral("El registro ha sido Suprimido"));
    }
    // The password that worked before the deletion is refused now, so the login itself is gone and
    // not just its row.
    TMainForm otra;
    QCOMPARE(ingresa(otra, QStringLiteral("ana"), QStringLiteral("ana2")), IngresoSistema::Desenlace::Falla);
  }

  // On the embedded engine the logins live in its folder's security database:
  // without that folder they are not managed at all (they would go to the
  // system's), and the reason is given.
  void loginsSinCarpetaDelMotor() {
    // The variable is put back before any check, because a failed QVERIFY leaves the method at
    // once and later tests would then run without the engine's folder.
    const QByteArray motor = qgetenv("FIREBIRD");
    qunsetenv("FIREBIRD");
    const auto sesion = SesionLogins::Abre(test::TestDb::embebida(base->archivo()), m->ctx().db());
    qputenv("FIREBIRD", motor);
    QVERIFY(!sesion);
    QVERIFY2(sesion.error().startsWith(QStringLiteral("No se pueden administrar los logins.\n\nNo se encontró la "
                                                      "carpeta del motor de la base de datos")),
             qPrintable(sesion.error()));
  }

  // A server login that is not a user of the program is changed only on request.
  void loginAjeno() {
    const QSqlDatabase db = m->ctx().db();
    // The name is unquoted, so the server stores PEDRO, and the "pedro" typed in the form below
    // meets this same login.
    QVERIFY(ejecutaEnTransaccion(db, "CREATE USER PEDRO PASSWORD 'suya' FIRSTNAME 'Pedro'").ok());
    // Declining the question must change nothing: no row, no role, and the password 'suya' still
    // opens a connection.
    respuesta = false;
    {
      TfrmUsuarios f(*m);
      llena(f, QStringLiteral("pedro"), QStringLiteral("mia"), 0);
      f.btnGuardarClick();
      QTRY_VERIFY_WITH_TIMEOUT(!f.Guardando(), 30000);
      QCOMPARE(avisos.size(), 1);
      QVERIFY(avisos.first().contains(QStringLiteral("ya existe en el servidor")));
    }
    QCOMPARE(uno(db, "Select Count(*) From Usuarios").toInt(), 0);
    QCOMPARE(uno(db, "Select Count(*) From RDB$USER_PRIVILEGES Where RDB$USER = 'PEDRO'").toInt(), 0);
    auto pedro = test::conecta(como(servidor, QStringLiteral("pedro"), QStringLiteral("suya"), QString()));
    QVERIFY(pedro);
    // Closes pedro's connection before his password is changed.
    pedro.reset();

    // The same save with consent takes the login over: the password becomes "mia", the Normal role
    // is granted and the user's row is added. The question comes first again, so the last notice
    // is the result.
    respuesta = true;
    avisos.clear();
    TfrmUsuarios f(*m);
    llena(f, QStringLiteral("pedro"), QStringLiteral("mia"), 0);
    f.btnGuardarClick();
    QTRY_VERIFY_WITH_TIMEOUT(!f.Guardando(), 30000);
    QCOMPARE(avisos.last(), QStringLiteral("La transacción ha sido completada"));
    QVERIFY(test::conecta(como(servidor, QStringLiteral("pedro"), QStringLiteral("mia"), kRolNormal)));
    QCOMPARE(uno(db, "Select Count(*) From Usuarios Where Login = 'pedro'").toInt(), 1);
  }

  // Without the add and delete rights of the users option nothing reaches the server.
  void derechos() {
    QString texto = AccesosAdministrador();
    // Places in the rights text are counted from 1 and QString counts from 0, so place 52 is index
    // 51.
    texto[52 - 1] = QLatin1Char('A');  // Acceso and Modificar only
    m->ctx().gUserName = QStringLiteral("ana");
    // Replaces the full rights given by init. It comes before the form is built, so the form works
    // with the reduced text from the start.
    m->PoneAccesos(texto);
    TfrmUsuarios f(*m);
    llena(f, QStringLiteral("luis"), QStringLiteral("x"), 0);
    f.btnGuardarClick();
    QTRY_VERIFY_WITH_TIMEOUT(!f.Guardando(), 30000);
    // One notice and no question: the right is checked before anything else is asked or sent.
    QCOMPARE(avisos, QStringList{"Usted no tiene derechos para esta opción"});
    QCOMPARE(uno(m->ctx().db(), "Select Count(*) From SEC$USERS Where SEC$USER_NAME = 'LUIS'").toInt(), 0);
    // Added by SQL because the form has just refused to do it; the deletion needs a stored user to
    // be refused on.
    QVERIFY(ejecutaEnTransaccion(m->ctx().db(), "Insert Into Usuarios (Login, Nivel, Accesos) Values ('luis', 0, '')")
                .ok());
    f.TraeUsuario(QStringLiteral("luis"));
    avisos.clear();
    f.btnSuprimirClick();
    QTRY_VERIFY_WITH_TIMEOUT(!f.Guardando(), 30000);
    // The confirmation question isn't in the list, so the missing right stops the deletion before
    // the user is asked, and the row is still there.
    QCOMPARE(avisos, QStringList{"Usted no tiene derechos para esta opción"});
    QCOMPARE(uno(m->ctx().db(), "Select Count(*) From Usuarios").toInt(), 1);
  }
};

// Supplies main with an application object, which the forms need. The moc include after it is
// required because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TstUsuarios)
#include "tst_usuarios.moc"
