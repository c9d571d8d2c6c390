// The login sequence against a company database on the private test server:
// the role in force, the checks, the company record, the rights, the version
// gate, the failure counter and the saved-company list.
#include "attendance/context/Avisos.h"
#include "attendance/context/IngresoSistema.h"
#include "attendance/context/ListaEmpresas.h"
#include "attendance/db/BaseSeguridad.h"
#include "attendance/db/testsupport/TestDb.h"
#include "shared/Instalacion.h"
#include "shared/Secretos.h"
#include "shared/Transaccion.h"
#include "testsupport/ServidorFirebird.h"
#include "testsupport/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace tornix;
using namespace tornix::db25;
using Desenlace = IngresoSistema::Desenlace;

namespace {
const QString kAccesosPepe = QStringLiteral("8") + QString(79, QLatin1Char('0'));
}

class TstIngreso : public QObject {
  Q_OBJECT
  std::unique_ptr<test::ServidorFirebird> fb_;
  std::unique_ptr<test::TestHome> home_;
  std::unique_ptr<test::TestDb> base_;
  QStringList avisos_;

  // A company database on the server with its company row, the version given,
  // the login PEPE (granted the role Normal) and its Usuarios row.
  void preparaBase(const QString& version = kVersionPrograma, bool otorgaNormal = true) {
    base_ = std::make_unique<test::TestDb>();
    QVERIFY2(base_->ok(), qPrintable(base_->error()));
    auto c = test::conecta(fb_->parametros(base_->archivo()));
    QVERIFY(c);
    const QSqlDatabase db = c->db();
    for (const QString& sql :
         {QStringLiteral("CREATE OR ALTER USER PEPE PASSWORD 'pepe1'"), QStringLiteral("GRANT Administrador TO SYSDBA"),
          QStringLiteral("INSERT INTO Empresa (ClaveEmpresa, RazonSocial, RFC, TipoEngine, TipoRelojChecador, "
                         "TipoNomina, PeriodoRetardos, Version) VALUES (1, 'Aceros del Norte', 'ANO010101AAA', 1, 2, "
                         "0, 15, '") +
              version + QStringLiteral("')"),
          QStringLiteral("INSERT INTO Usuarios (Login, Nombre, Nivel, Accesos, ClaveDepartamento, ClaveProyecto) "
                         "VALUES ('Pepe', 'Pepe', 0, '") +
              kAccesosPepe + QStringLiteral("', 3, 7)")})
      QCOMPARE(ejecutaEnTransaccion(db, sql).error(), QString());
    if (otorgaNormal) QCOMPARE(ejecutaEnTransaccion(db, QStringLiteral("GRANT Normal TO PEPE")).error(), QString());
  }

  DatosIngreso datos(const QString& usuario, const QString& password) const {
    DatosIngreso d;
    d.usuario = usuario;
    d.password = password;
    d.servidor = QStringLiteral("%1/%2").arg(QLatin1String(test::ServidorFirebird::kHost)).arg(fb_->puerto());
    d.baseDatos = base_->archivo();
    return d;
  }

  static QString rolEnVigor(const Contexto& ctx) {
    QSqlQuery q(ctx.db());
    if (!q.exec(QStringLiteral("SELECT TRIM(CURRENT_ROLE) FROM RDB$DATABASE")) || !q.next()) return {};
    return q.value(0).toString();
  }

  // A login as the login window runs it: the sequence, then its messages.
  static Desenlace ingresa(IngresoSistema& i, const DatosIngreso& d, int formasAbiertas = 2) {
    const Desenlace r = i.Ingresa(d, formasAbiertas);
    avisos::Muestra(i.Avisos());
    return r;
  }

  bool avisoCon(const QString& parte) const {
    for (const QString& a : avisos_)
      if (a.contains(parte)) return true;
    return false;
  }

 private slots:
  void initTestCase() {
    fb_ = std::make_unique<test::ServidorFirebird>();
    QVERIFY2(fb_->ok(), qPrintable(fb_->error()));
  }

  void init() {
    home_ = std::make_unique<test::TestHome>();
    QSettings(rutaTornixIni(), QSettings::IniFormat)
        .setValue(QStringLiteral("TornixDB25/ClaveListaEmpresas"),
                  QStringLiteral("0123456789ABCDEF0123456789ABCDEF0123456"));
    avisos_.clear();
    avisos::EstableceReceptor([this](avisos::Tipo, const QString& t) {
      avisos_ << t;
      return true;
    });
  }

  void cleanup() {
    avisos::EstableceReceptor({});
    base_.reset();
    home_.reset();
  }

  // "sysdba" typed in lower case: role Administrador in force, all rights, the
  // company record and the window's steps in order.
  void sysdbaEnMinusculas() {
    preparaBase();
    Contexto ctx;
    QStringList pasos;
    IngresoSistema::Ventana v;
    v.menuPrincipal = [&] { pasos << QStringLiteral("menu:") + ctx.gUserName; };
    v.sesionEnEstado = [&](const QString&, const QString& u) { pasos << QStringLiteral("estado:") + u; };
    v.caption = [&] { pasos << QStringLiteral("caption:") + ctx.gEmpresa.RazonSocial; };
    v.areaDeTrabajo = [&] { pasos << QStringLiteral("area"); };
    IngresoSistema ingreso(ctx, v);
    QCOMPARE(ingresa(ingreso, datos(QStringLiteral("sysdba"), QLatin1String(test::ServidorFirebird::kPassword))),
             Desenlace::Ingreso);
    QVERIFY2(avisos_.isEmpty(), qPrintable(avisos_.join(QLatin1Char('\n'))));
    QCOMPARE(rolEnVigor(ctx), QStringLiteral("ADMINISTRADOR"));
    QCOMPARE(ctx.gNivel, 1);
    QVERIFY(ctx.gAccesos.entrada(1).Suprimir && ctx.gAccesos.entrada(55).Acceso);
    QCOMPARE(pasos, (QStringList{QStringLiteral("menu:sysdba"), QStringLiteral("estado:sysdba"),
                                 QStringLiteral("caption:Aceros del Norte"), QStringLiteral("area")}));
    QCOMPARE(ctx.gRFC, QStringLiteral("ANO010101AAA"));
    QCOMPARE(int(ctx.gEmpresa.TipoEngine), 2);
    QCOMPARE(ctx.gTipoReloj, 2);
    QCOMPARE(ctx.gTipoNomina, 0);
    QVERIFY(ctx.gFechaIniPeriodo.isValid());
    QVERIFY(ctx.gVersionServidor.numero >= 3.0);
    QCOMPARE(ctx.gServidor, datos(QString(), QString()).servidor);
    QVERIFY(ctx.Diccionario.cuenta() > 0);
  }

  // Another user: the session keeps the name as typed, the connection, role and
  // rights take it trimmed: role Normal in force, the rights of its Usuarios
  // row; a user without a row gets no rights.
  void usuarioNormal() {
    preparaBase();
    Contexto ctx;
    IngresoSistema ingreso(ctx);
    QCOMPARE(ingresa(ingreso, datos(QStringLiteral("  pepe "), QStringLiteral("pepe1"))), Desenlace::Ingreso);
    QVERIFY2(avisos_.isEmpty(), qPrintable(avisos_.join(QLatin1Char('\n'))));
    QCOMPARE(rolEnVigor(ctx), QStringLiteral("NORMAL"));
    QCOMPARE(ctx.gUserName, QStringLiteral("  pepe "));
    QCOMPARE(ctx.gNivel, 0);
    QCOMPARE(ctx.gClaveDepartamento, 3);
    QCOMPARE(ctx.gClaveProyecto, 7);
    QVERIFY(ctx.gAccesos.entrada(1).Acceso);
    QVERIFY(!ctx.gAccesos.entrada(1).Anadir);
    QVERIFY(!ctx.gAccesos.entrada(2).Acceso);

    auto c = test::conecta(fb_->parametros(base_->archivo()));
    QCOMPARE(ejecutaEnTransaccion(c->db(), QStringLiteral("DELETE FROM Usuarios")).error(), QString());
    QCOMPARE(*ingreso.TraeAccesos(), QString());
  }

  // A login without rights on the database is told to ask the administrator,
  // and the program ends.
  void sinDerechos() {
    preparaBase(kVersionPrograma, false);
    Contexto ctx;
    IngresoSistema ingreso(ctx);
    QCOMPARE(ingresa(ingreso, datos(QStringLiteral("pepe"), QStringLiteral("pepe1"))), Desenlace::Terminar);
    QVERIFY(avisoCon(QStringLiteral("Necesita que el administrador (sysdba) le asigne derechos")));
  }

  void sinEmpresa() {
    preparaBase();
    auto c = test::conecta(fb_->parametros(base_->archivo()));
    QCOMPARE(ejecutaEnTransaccion(c->db(), QStringLiteral("DELETE FROM Empresa")).error(), QString());
    Contexto ctx;
    IngresoSistema ingreso(ctx);
    QCOMPARE(ingresa(ingreso, datos(QStringLiteral("SYSDBA"), QLatin1String(test::ServidorFirebird::kPassword))),
             Desenlace::Terminar);
    QCOMPARE(avisos_, QStringList{QStringLiteral("Error: La base de datos no ha sido inicializada")});
  }

  // Three wrong passwords leave the window open, the fourth closes it; the input
  // checks count nothing and write nothing. Each confirmation past them writes
  // the database, and the server once the key exists.
  void contadorDeFallas() {
    preparaBase();
    Contexto ctx;
    IngresoSistema ingreso(ctx);
    QCOMPARE(ingresa(ingreso, datos(QStringLiteral("   "), QStringLiteral("x"))), Desenlace::Rechazada);
    QCOMPARE(ingresa(ingreso, datos(QStringLiteral("pepe"), QStringLiteral("pepe1")), 7), Desenlace::Rechazada);
    QCOMPARE(ingreso.Fallas(), 0);
    QCOMPARE(avisos_, (QStringList{QStringLiteral("Falta definir el Nombre del Usuario"),
                                   QStringLiteral("Para activar otro usuario es necesario \n"
                                                  "que cierre todas las ventanas activas")}));
    QVERIFY(registro(QStringLiteral("Tornix"))->allKeys().isEmpty());
    DatosIngreso d = datos(QStringLiteral("pepe"), QStringLiteral("mala"));
    d.servidor = QStringLiteral(" ") + d.servidor + QStringLiteral(" ");
    QCOMPARE(ingresa(ingreso, d), Desenlace::Falla);
    QCOMPARE(registro(QStringLiteral("Tornix"))->allKeys(), QStringList{QStringLiteral("DataBase")});
    QCOMPARE(registro(QStringLiteral("Tornix"))->value(QStringLiteral("DataBase")).toString(), base_->archivo());
    for (int i = 2; i <= 3; ++i) QCOMPARE(ingresa(ingreso, d), Desenlace::Falla);
    QCOMPARE(registro(QStringLiteral("Tornix"))->value(QStringLiteral("Servidor")).toString(), d.servidor.trimmed());
    QCOMPARE(ingresa(ingreso, datos(QStringLiteral("pepe"), QStringLiteral("mala"))), Desenlace::Cerrar);
    QCOMPARE(ingreso.Fallas(), 4);
    QVERIFY(avisos_.last().startsWith(QStringLiteral("Error en el acceso al sistema \n\n")));
    QVERIFY(!ctx.Conectado());
  }

  // The gate at login: the same version goes on, an older one needs SYSDBA, a
  // newer one is refused for everybody.
  void puertaDeVersion_data() {
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<int>("desenlace");
    QTest::addColumn<QString>("aviso");
    QTest::newRow("igual") << kVersionPrograma << "pepe" << int(Desenlace::Ingreso) << QString();
    QTest::newRow("vieja, usuario") << "2.5.52"
                                    << "pepe" << int(Desenlace::Terminar) << "nueva versión";
    QTest::newRow("vacía, usuario") << ""
                                    << "pepe" << int(Desenlace::Terminar) << "nueva versión";
    QTest::newRow("nueva, sysdba") << "2.5.60"
                                   << "SYSDBA" << int(Desenlace::Terminar) << "ya ha sido actualizada";
  }
  void puertaDeVersion() {
    QFETCH(QString, version);
    QFETCH(QString, usuario);
    QFETCH(int, desenlace);
    QFETCH(QString, aviso);
    preparaBase(version);
    Contexto ctx;
    IngresoSistema ingreso(ctx);
    const QString password =
        usuario == QLatin1String("SYSDBA") ? QLatin1String(test::ServidorFirebird::kPassword) : QStringLiteral("pepe1");
    QCOMPARE(int(ingresa(ingreso, datos(usuario, password))), desenlace);
    if (aviso.isEmpty()) {
      QVERIFY2(avisos_.isEmpty(), qPrintable(avisos_.join(QLatin1Char('\n'))));
    } else {
      QVERIFY2(avisoCon(aviso), qPrintable(avisos_.join(QLatin1Char('\n'))));
    }
  }

  // The server versions the login works with.
  void versionesDeServidor_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("aceptada");
    QTest::newRow("2.0") << "WI-V2.0.7.13318 Firebird 2.0" << false;
    QTest::newRow("2.1") << "WI-V2.1.5.18496 Firebird 2.1" << true;
    QTest::newRow("2.5") << "LI-V2.5.9.27139 Firebird 2.5" << true;
    QTest::newRow("3.0") << "LI-V3.0.11.33703 Firebird 3.0" << true;
    QTest::newRow("4.0") << "LI-V4.0.2.2816 Firebird 4.0" << true;
    QTest::newRow("vacía") << "" << false;
  }
  void versionesDeServidor() {
    QFETCH(QString, texto);
    QFETCH(bool, aceptada);
    QCOMPARE(VersionServidorAceptada(texto), aceptada);
    if (!aceptada)
      QVERIFY(MensajeServidorIncompatible(texto).contains(QStringLiteral(" del servidor no es compatible")));
  }

  // The embedded engine takes any password: the login checks it against the
  // login's record in the engine's security database, and a wrong one goes
  // through the failure counter like a server's refusal.
  void passwordEmbebido() {
    base_ = std::make_unique<test::TestDb>();
    QVERIFY2(base_->ok(), qPrintable(base_->error()));
    {
      auto c = test::conecta(base_->parametros());
      QVERIFY(c);
      for (const QString& sql :
           {QStringLiteral("CREATE OR ALTER USER PEPE PASSWORD 'pepe1'"),
            QStringLiteral("CREATE OR ALTER USER DORMIDO PASSWORD 'dormido1' INACTIVE"),
            QStringLiteral("INSERT INTO Empresa (ClaveEmpresa, RazonSocial, Version) VALUES (1, 'Aceros', '") +
                kVersionPrograma + QStringLiteral("')"),
            QStringLiteral("INSERT INTO Usuarios (Login, Nombre, Nivel, Accesos) VALUES ('Pepe', 'Pepe', 0, '") +
                kAccesosPepe + QStringLiteral("')"),
            QStringLiteral("GRANT Normal TO PEPE")})
        QCOMPARE(ejecutaEnTransaccion(c->db(), sql).error(), QString());
    }
    // A blank server opens the file with the embedded engine too: its logins
    // are checked the same way.
    for (const QString& servidor : {QStringLiteral("embedded"), QString(), QStringLiteral("  ")}) {
      const auto embebido = [&](const QString& usuario, const QString& password) {
        DatosIngreso d;
        d.usuario = usuario;
        d.password = password;
        d.servidor = servidor;
        d.baseDatos = base_->archivo();
        return d;
      };
      Contexto ctx;
      IngresoSistema ingreso(ctx);
      const QList<std::pair<QString, QString>> malos{{QStringLiteral("SYSDBA"), QStringLiteral("x")},
                                                      {QStringLiteral("pepe"), QStringLiteral("mala")},
                                                      {QStringLiteral("nadie"), QStringLiteral("pepe1")},
                                                      {QStringLiteral("dormido"), QStringLiteral("dormido1")}};
      for (int i = 0; i < malos.size(); ++i) {
        QCOMPARE(ingresa(ingreso, embebido(malos[i].first, malos[i].second)),
                 i < 3 ? Desenlace::Falla : Desenlace::Cerrar);
        QCOMPARE(ingreso.Fallas(), i + 1);
        QCOMPARE(avisos_.last(), QStringLiteral("Error en el acceso al sistema \n\n") + MensajePasswordInvalido());
        QVERIFY(!ctx.Conectado());
      }
      avisos_.clear();
      IngresoSistema otra(ctx);
      QVERIFY2(ingresa(otra, embebido(QStringLiteral("pepe"), QStringLiteral("pepe1"))) == Desenlace::Ingreso,
               qPrintable(servidor + avisos_.join(QLatin1Char('\n'))));
      QCOMPARE(rolEnVigor(ctx), QStringLiteral("NORMAL"));
      QCOMPARE(ingresa(otra, embebido(QStringLiteral("sysdba"), QStringLiteral("masterkey"))), Desenlace::Ingreso);
      QCOMPARE(ctx.gNivel, 1);
      QVERIFY2(avisos_.isEmpty(), qPrintable(avisos_.join(QLatin1Char('\n'))));
      QCOMPARE(otra.Fallas(), 0);
    }
  }

  // Without the engine's folder (FIREBIRD unset, none beside the program) the
  // embedded login and the making of the logins' record are refused with the
  // reason; nothing is written into the current folder.
  void sinCarpetaDelMotor() {
    base_ = std::make_unique<test::TestDb>();
    QVERIFY2(base_->ok(), qPrintable(base_->error()));
    const QByteArray motor = qgetenv("FIREBIRD");
    const QString previa = QDir::currentPath();
    QTemporaryDir actual;
    QVERIFY(QDir::setCurrent(actual.path()));
    qunsetenv("FIREBIRD");
    DatosIngreso d;
    d.usuario = QStringLiteral("SYSDBA");
    d.password = QStringLiteral("masterkey");
    d.servidor = QStringLiteral("embedded");
    d.baseDatos = base_->archivo();
    Contexto ctx;
    IngresoSistema ingreso(ctx);
    const Desenlace desenlace = ingresa(ingreso, d);
    const Resultado<> seguridad = db::PreparaBaseSeguridad(QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
    qputenv("FIREBIRD", motor);
    QVERIFY(QDir::setCurrent(previa));
    QCOMPARE(desenlace, Desenlace::Falla);
    QVERIFY2(avisoCon(QStringLiteral("No se encontró la carpeta del motor de la base de datos")),
             qPrintable(avisos_.join(QLatin1Char('\n'))));
    QVERIFY(!ctx.Conectado());
    QVERIFY(!seguridad);
    QVERIFY2(seguridad.error().contains(QStringLiteral("carpeta del motor")), qPrintable(seguridad.error()));
    QCOMPARE(QDir(actual.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
  }

  // A login that went through but cannot be remembered (the list's key stored
  // under another installation's key, as in a copied folder) is a whole
  // session: it says so, counts no failure and leaves the list as it was.
  void recordarSinClaveLegible() {
    preparaBase();
    QString ajena;
    {
      test::TestHome otra;
      ajena = *secretos::Protege(QStringLiteral("0123456789ABCDEF0123456789ABCDEF0123456"));
    }
    QSettings(rutaTornixIni(), QSettings::IniFormat).setValue(QStringLiteral("TornixDB25/ClaveListaEmpresas"), ajena);
    Contexto ctx;
    IngresoSistema ingreso(ctx);
    DatosIngreso d = datos(QStringLiteral("pepe"), QStringLiteral("pepe1"));
    d.recordar = true;
    QCOMPARE(ingresa(ingreso, d), Desenlace::Ingreso);
    QCOMPARE(ingreso.Fallas(), 0);
    QVERIFY(ctx.Conectado());
    QCOMPARE(avisos_.size(), 1);
    QVERIFY2(avisos_[0].startsWith(QStringLiteral("Se inició la sesión, pero no se pudo recordar la empresa.")),
             qPrintable(avisos_[0]));
    QVERIFY(!QFileInfo::exists(home_->ruta(QStringLiteral("Empresas25.ini"))));
    QVERIFY(ingreso.Empresas().isEmpty());
  }

  // Two workstations log in to one database whose set-up neither ran (no key
  // for the list): each makes its own key, protected as its other secrets, the
  // first time it remembers, and both remember the company and read it back.
  void recuerdaEnDosInstalaciones() {
    preparaBase();
    QTemporaryDir segunda;
    QVERIFY(segunda.isValid());
    const QByteArray primera = qgetenv("TORNIX_HOME");
    QStringList cifradas;
    for (const QString& carpeta : {QString::fromLocal8Bit(primera), segunda.path()}) {
      qputenv("TORNIX_HOME", QFile::encodeName(carpeta));
      QSettings(rutaTornixIni(), QSettings::IniFormat).remove(QStringLiteral("TornixDB25"));
      Contexto ctx;
      IngresoSistema ingreso(ctx);
      DatosIngreso d = datos(QStringLiteral("pepe"), QStringLiteral("pepe1"));
      d.recordar = true;
      QCOMPARE(ingresa(ingreso, d), Desenlace::Ingreso);
      QVERIFY2(avisos_.isEmpty(), qPrintable(avisos_.join(QLatin1Char('\n'))));
      QVERIFY(secretos::EsProtegido(
          registro(QStringLiteral("Tornix"))->value(QStringLiteral("ClaveListaEmpresas")).toString()));
      const QVector<EmpresaGuardada> filas = LeeEmpresas(QDir(carpeta).filePath(QStringLiteral("Empresas25.ini")));
      QCOMPARE(filas.size(), 1);
      QCOMPARE(filas[0].RazonSocial, QStringLiteral("Aceros del Norte"));
      cifradas << filas[0].ClaveDeAcceso;
      IngresoSistema despues(ctx);
      despues.LeeEmpresas();
      const Resultado<DatosIngreso> fila = despues.DatosDeFila(0);
      QVERIFY2(fila.ok(), qPrintable(fila.error()));
      QCOMPARE(fila->password, QStringLiteral("pepe1"));
    }
    qputenv("TORNIX_HOME", primera);
    QVERIFY(cifradas[0] != cifradas[1]);  // each list under its own key
  }

  // Remembering: the same login twice gives one row, another password another
  // row; a row gives back the fields and the password.
  void recuerdaLogin() {
    preparaBase();
    const QString archivo = home_->ruta(QStringLiteral("Empresas25.ini"));
    Contexto ctx;
    IngresoSistema ingreso(ctx);
    QCOMPARE(ingreso.ArchivoEmpresas(), archivo);
    DatosIngreso d = datos(QStringLiteral("pepe"), QStringLiteral("pepe1"));
    d.recordar = true;
    QCOMPARE(ingresa(ingreso, d), Desenlace::Ingreso);
    QCOMPARE(ingresa(ingreso, d), Desenlace::Ingreso);
    QCOMPARE(LeeEmpresas(archivo).size(), 1);
    QCOMPARE(ejecutaEnTransaccion(test::conecta(fb_->parametros(base_->archivo()))->db(),
                                  QStringLiteral("ALTER USER PEPE PASSWORD 'pepe2'"))
                 .error(),
             QString());
    d.password = QStringLiteral("pepe2");
    QCOMPARE(ingresa(ingreso, d), Desenlace::Ingreso);
    const QVector<EmpresaGuardada> filas = LeeEmpresas(archivo);
    QCOMPARE(filas.size(), 2);
    QCOMPARE(filas[0].RazonSocial, QStringLiteral("Aceros del Norte"));
    QCOMPARE(filas[1].Num, 2);
    QVERIFY(filas[1].ClaveDeAcceso != QStringLiteral("pepe2"));

    IngresoSistema otra(ctx);
    otra.LeeEmpresas();
    const Resultado<DatosIngreso> fila = otra.DatosDeFila(1);
    QVERIFY2(fila.ok(), qPrintable(fila.error()));
    QCOMPARE(fila->password, QStringLiteral("pepe2"));
    QCOMPARE(fila->usuario, QStringLiteral("pepe"));
    QCOMPARE(fila->baseDatos, base_->archivo());
    QVERIFY(otra.Suprime(0).ok());
    QCOMPARE(LeeEmpresas(archivo).size(), 1);
  }
};

QTEST_GUILESS_MAIN(TstIngreso)
#include "tst_ingreso.moc"
