// Backups of the company database, embedded and through a database server: a
// consistent copy of a database that another connection is writing, the archive
// and its password, the source and the folder left as they were on every path,
// the settings with the stored password, and the scheduled backup's rows.
#include "ArchivoRespaldo.h"
#include "AyudaBD.h"
#include "DosMotores.h"
#include "attendance/db/testsupport/TestDb.h"
#include "server/Respaldo.h"
#include "server/Servidor.h"
#include "server/ThreadRegistros.h"
#include "server/ThreadRespaldos.h"
#include "shared/Instalacion.h"
#include "shared/Secretos.h"
#include "shared/Transaccion.h"
#include "testsupport/ServidorFirebird.h"
#include "testsupport/TestSupport.h"

#include <QDir>
#include <QSettings>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>

#include <sys/stat.h>

using namespace tornix;
using namespace tornix::server;
using tornix::server::pruebas::escribe;
using tornix::server::pruebas::uno;

namespace {

const QDateTime kSello(QDate(2026, 12, 14), QTime(8, 15, 0));

QStringList archivos(const QString& carpeta) {
  QStringList l = QDir(carpeta).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
  l.sort();
  return l;
}

// Inserts stations two by two, each pair in its own transaction, until stopped.
class Escritor : public QThread {
 public:
  explicit Escritor(ParametrosDB p) : p_(std::move(p)) {}
  std::atomic<bool> alto{false};
  std::atomic<int> pares{0};  // pairs committed
  QString error;

 protected:
  void run() override {
    Conexion c(QStringLiteral("escritor"));
    if (const Resultado<> r = c.abre(p_); !r) {
      error = r.error();
      return;
    }
    while (!alto) {
      const int n = pares;
      Transaccion t(c.db());
      QSqlQuery q(t.db());
      q.prepare(QStringLiteral("INSERT INTO TSTerminales (Estacion, Descripcion) VALUES (?, 'par')"));
      for (int i : {2 * n + 1, 2 * n + 2}) {
        q.addBindValue(1000 + i);
        if (!q.exec()) {
          error = q.lastError().text();
          return;
        }
      }
      if (!t.confirma()) {
        error = t.error();
        return;
      }
      ++pares;
    }
  }

 private:
  ParametrosDB p_;
};

QStringList conZip(QStringList l) {
  l << QStringLiteral("TS_20261214081500.zip");
  l.sort();
  return l;
}

}  // namespace

class TstRespaldo : public QObject {
  Q_OBJECT

  pruebas::DosMotores motores;
  ParametrosDB parametros(bool servidor, const QString& archivo) const { return motores.parametros(servidor, archivo); }
  static void modos() { pruebas::DosMotores::modos(); }

 private slots:
  void initTestCase() { QVERIFY2(motores.arranca(), qPrintable(motores.fb->error())); }
  void cleanupTestCase() { motores.fb.reset(); }

  // A database written by another connection while it is backed up comes back,
  // restored from the decrypted entry, with every pair committed before the
  // backup and no half of a pair; the backup folder holds the archive alone.
  void respaldoDeBaseViva_data() { modos(); }
  void respaldoDeBaseViva() {
    QFETCH(bool, servidor);
    test::TestDb base;
    QVERIFY2(base.ok(), qPrintable(base.error()));
    QTemporaryDir destino;
    const ParametrosDB p = parametros(servidor, base.archivo());

    Escritor escritor(p);
    escritor.start();
    QTRY_VERIFY_WITH_TIMEOUT(escritor.pares >= 50 || !escritor.isRunning(), 60000);
    const int antes = escritor.pares;
    PeticionRespaldo pet{p, destino.path(), QStringLiteral("clave secreta")};
    const Resultado<QString> r = Respalda(pet, kSello);
    const int despues = escritor.pares;
    escritor.alto = true;
    escritor.wait();
    QVERIFY2(escritor.error.isEmpty(), qPrintable(escritor.error));
    QVERIFY2(r, qPrintable(r.error()));
    QCOMPARE(*r, QDir(destino.path()).filePath(QStringLiteral("TS_20261214081500.zip")));
    QCOMPARE(archivos(destino.path()), QStringList{QStringLiteral("TS_20261214081500.zip")});

    QTemporaryDir trabajo;
    const QString fbk = trabajo.filePath(QStringLiteral("empresa.fbk"));
    const pruebas::EntradaZip e = pruebas::LeeZip(*r, QStringLiteral("clave secreta"), fbk);
    QCOMPARE(e.entradas, 1);
    QCOMPARE(e.nombre, QStringLiteral("empresa.fbk"));
    QCOMPARE(e.cifrado, ZIP_EM_AES_256);
    QCOMPARE(e.error, ZIP_ER_OK);
    const QString restaurada = trabajo.filePath(QStringLiteral("restaurada.fdb"));
    const QString falla = pruebas::Restaura(fbk, restaurada, p.usuario, p.password);
    QVERIFY2(falla.isEmpty(), qPrintable(falla));

    auto c = test::conecta(test::TestDb::embebida(restaurada));
    QVERIFY(c);
    const int filas = uno(c->db(), QStringLiteral("SELECT COUNT(*) FROM TSTerminales WHERE Estacion > 1000")).toInt();
    QVERIFY2(filas % 2 == 0, qPrintable(QString::number(filas)));
    QVERIFY2(filas >= 2 * antes && filas <= 2 * despues,
             qPrintable(QStringLiteral("%1 %2 %3").arg(filas).arg(antes).arg(despues)));
    QCOMPARE(uno(c->db(), QStringLiteral("SELECT MAX(Estacion) FROM TSTerminales")).toInt(), 1000 + filas);
    QCOMPARE(uno(c->db(), QStringLiteral("SELECT COUNT(*) FROM Diccionario")).toInt(), 285);
  }

  // The database's own folder as the backup folder: the source and every file
  // beside it stay as they were, the archive is added.
  void carpetaDeLaBase_data() { modos(); }
  void carpetaDeLaBase() {
    QFETCH(bool, servidor);
    QTemporaryDir carpeta;
    test::TestDb base(carpeta.path());
    QVERIFY2(base.ok(), qPrintable(base.error()));
    const ParametrosDB p = parametros(servidor, base.archivo());
    auto c = test::conecta(p);
    QVERIFY(c);
    QVERIFY(escribe(c->db(), QStringLiteral("INSERT INTO TSTerminales (Estacion, Descripcion) VALUES (7, 'siete')")));
    const QStringList previos = archivos(carpeta.path());
    const qint64 tamano = QFileInfo(base.archivo()).size();

    const Resultado<QString> r = Respalda(PeticionRespaldo{p, carpeta.path() + QStringLiteral("/"), {}}, kSello);
    QVERIFY2(r, qPrintable(r.error()));
    QCOMPARE(archivos(carpeta.path()), conZip(previos));
    QCOMPARE(QFileInfo(base.archivo()).size(), tamano);
    QCOMPARE(uno(c->db(), QStringLiteral("SELECT Descripcion FROM TSTerminales WHERE Estacion = 7")).toString(),
             QStringLiteral("siete"));
    // A second backup in the same second does not replace the first archive.
    const qint64 archivo = QFileInfo(*r).size();
    QVERIFY(!Respalda(PeticionRespaldo{p, carpeta.path(), {}}, kSello));
    QCOMPARE(QFileInfo(*r).size(), archivo);
    QCOMPARE(archivos(carpeta.path()), conZip(previos));
  }

  // The entry is encrypted only when the password has more than blanks; a wrong
  // or missing password does not open an encrypted entry. The archive is its
  // owner's only, encrypted or not, from its first byte: every file of the folder
  // while it is packed is 0600.
  void password_data() {
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("cifrado");
    QTest::newRow("ninguno") << QString() << int(ZIP_EM_NONE);
    QTest::newRow("blancos") << QStringLiteral("   ") << int(ZIP_EM_NONE);
    QTest::newRow("clave") << QStringLiteral("ñandú 2026") << int(ZIP_EM_AES_256);
  }
  void password() {
    QFETCH(QString, password);
    QFETCH(int, cifrado);
    test::TestDb base;
    QVERIFY2(base.ok(), qPrintable(base.error()));
    QTemporaryDir destino;
    QStringList abiertos;  // files of the folder seen while packing that others could read
    int vistos = 0;
    const auto avance = [&](const Avance& a) {
      if (a.etapa != Avance::Empaque) return true;
      for (const QFileInfo& f : QDir(destino.path()).entryInfoList(QDir::Files | QDir::Hidden)) {
        if (!f.fileName().startsWith(QStringLiteral("TS_"))) continue;
        ++vistos;
        if (f.permissions() & 0x0077) abiertos << f.fileName();
      }
      return true;
    };
    const Resultado<QString> r =
        Respalda(PeticionRespaldo{base.parametros(), destino.path(), password}, kSello, avance);
    QVERIFY2(r, qPrintable(r.error()));
    QVERIFY(vistos > 0);
    QCOMPARE(abiertos, QStringList());
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(*r).constData(), &st), 0);
    QCOMPARE(st.st_mode & 07777, mode_t(0600));
    QCOMPARE(pruebas::LeeZip(*r, password).cifrado, cifrado);
    if (cifrado == ZIP_EM_NONE) {
      QCOMPARE(pruebas::LeeZip(*r, {}).error, ZIP_ER_OK);
      return;
    }
    QCOMPARE(pruebas::LeeZip(*r, QStringLiteral("otra")).error, ZIP_ER_WRONGPASSWD);
    QCOMPARE(pruebas::LeeZip(*r, {}).error, ZIP_ER_NOPASSWD);
    const pruebas::EntradaZip bien = pruebas::LeeZip(*r, password);
    QCOMPARE(bien.error, ZIP_ER_OK);
    QVERIFY(bien.bytes > 0);
  }

  // Checks before anything is written, and failures of the engine: each gives its
  // error and leaves the backup folder empty.
  void fallas_data() {
    QTest::addColumn<QString>("archivo");  // relative to the database's folder; "=" the database
    QTest::addColumn<QString>("carpeta");  // relative to the backup folder
    QTest::addColumn<bool>("servidor");
    QTest::addColumn<QString>("error");
    QTest::newRow("sin archivo") << ""
                                 << "." << false << "¡ Debe definir el archivo de Base de Datos !";
    QTest::newRow("sin carpeta") << "="
                                 << "" << false << "¡ Debe definir la carpeta de destino !";
    QTest::newRow("archivo inexistente") << "otra.fdb"
                                         << "." << false << "¡ El archivo de Base de Datos seleccionado no existe !";
    QTest::newRow("carpeta inexistente") << "="
                                         << "no/hay" << false << "¡ La carpeta destino no existe !";
    QTest::newRow("no es una base") << "datos.txt"
                                    << "." << true << "";
  }
  void fallas() {
    QFETCH(QString, archivo);
    QFETCH(QString, carpeta);
    QFETCH(bool, servidor);
    QFETCH(QString, error);
    test::TestDb base;
    QVERIFY2(base.ok(), qPrintable(base.error()));
    const QDir dirBase = QFileInfo(base.archivo()).dir();
    QFile otro(dirBase.filePath(QStringLiteral("datos.txt")));
    QVERIFY(otro.open(QIODevice::WriteOnly) && otro.write("no es una base de datos\n") > 0);
    otro.close();
    QTemporaryDir destino;
    ParametrosDB p = parametros(servidor, base.archivo());
    p.baseDatos = archivo == QLatin1String("=") ? base.archivo()
                  : archivo.isEmpty()           ? QString()
                                                : dirBase.filePath(archivo);
    const QString dir = carpeta.isEmpty() ? QString() : QDir(destino.path()).filePath(carpeta);
    const Resultado<QString> r = Respalda(PeticionRespaldo{p, dir, {}}, kSello);
    QVERIFY(!r);
    if (!error.isEmpty()) QCOMPARE(r.error(), error);
    QVERIFY(!r.error().isEmpty());
    QCOMPARE(archivos(destino.path()), QStringList());
  }

  // The settings: the password is kept in the stored form and read back clear; an
  // older clear value is taken as it is; without Tornix.ini nothing is written.
  void configuracion() {
    test::TestHome home;
    QVERIFY(!GuardaConfiguracionRespaldo(QStringLiteral("/r"), QStringLiteral("x")));
    QVERIFY(!QFile::exists(rutaTornixIni()));
    QVERIFY(!LeeConfiguracionRespaldo().hayIni);

    QFile fdb(home.ruta(QStringLiteral("empresa.fdb")));
    QVERIFY(fdb.open(QIODevice::WriteOnly));
    fdb.close();
    home.escribeTornixIni(test::TestDb::embebida(fdb.fileName()));
    ConfiguracionRespaldo c = LeeConfiguracionRespaldo();
    QCOMPARE(c.carpeta, home.ruta(QStringLiteral("Respaldos")));
    QVERIFY(QDir(c.carpeta).exists());
    QCOMPARE(c.archivoDB, fdb.fileName());
    QVERIFY(c.password.isEmpty());

    QVERIFY(GuardaConfiguracionRespaldo(QStringLiteral("/respaldos"), QStringLiteral("ñandú")));
    QSettings ini(rutaTornixIni(), QSettings::IniFormat);
    const QString guardado = ini.value(QStringLiteral("Respaldo/Password")).toString();
    QVERIFY(secretos::EsProtegido(guardado));
    QVERIFY(!guardado.contains(QStringLiteral("ñandú")));
    c = LeeConfiguracionRespaldo();
    QCOMPARE(c.password, QStringLiteral("ñandú"));
    QCOMPARE(c.carpeta, QStringLiteral("/respaldos"));

    QVERIFY(GuardaConfiguracionRespaldo(QStringLiteral("/otra"), std::nullopt));  // the password stays
    QCOMPARE(LeeConfiguracionRespaldo().password, QStringLiteral("ñandú"));
    ini.setValue(QStringLiteral("Respaldo/Password"), QStringLiteral("viejo"));
    ini.sync();
    QCOMPARE(LeeConfiguracionRespaldo().password, QStringLiteral("viejo"));
    // A stored form that does not authenticate is never taken as "no password".
    ini.setValue(QStringLiteral("Respaldo/Password"),
                 QString(guardado).replace(5, 1, guardado[5] == u'A' ? u'B' : u'A'));
    ini.sync();
    c = LeeConfiguracionRespaldo();
    QVERIFY(c.passwordIlegible);
    QVERIFY(GuardaConfiguracionRespaldo(home.ruta(), std::nullopt));
    QCOMPARE(ValidaRespaldo(PeticionDe(LeeConfiguracionRespaldo())),
             QStringLiteral("¡ No se pudo leer el password de respaldo guardado !"));
  }

  // A scheduled backup: the tick at its minute starts the worker, which writes the
  // archive with the settings of the manual backup, its process row (kind 3,
  // scheduled) and the day row; a failing one ends both with errors.
  void respaldoProgramado_data() {
    QTest::addColumn<bool>("servidor");
    QTest::addColumn<bool>("falla");
    QTest::newRow("embebida") << false << false;
    QTest::newRow("servidor") << true << false;
    QTest::newRow("carpeta inexistente") << false << true;
  }
  void respaldoProgramado() {
    QFETCH(bool, servidor);
    QFETCH(bool, falla);
    test::TestHome home;
    test::TestDb base;
    QVERIFY2(base.ok(), qPrintable(base.error()));
    const ParametrosDB p = parametros(servidor, base.archivo());
    home.escribeTornixIni(p);
    if (falla) QVERIFY(GuardaConfiguracionRespaldo(home.ruta(QStringLiteral("no/hay")), QStringLiteral("clave")));
    auto c = test::conecta(p);
    QVERIFY(c);
    const QDateTime ahora(QDate::currentDate(), QTime(10, 0, 5));
    QVERIFY(escribe(
        c->db(),
        QStringLiteral("INSERT INTO TSProgramas (ID_Programa, TipoProceso, Dia, Hora) VALUES (4, 3, ?, '10:00')"),
        {ahora.date().dayOfWeek()}));

    NucleoServidor nucleo([ahora] { return ahora; });
    nucleo.relojHilos = [ahora] { return ahora; };
    // A server is first reached off this thread; its answer runs the tick again.
    QObject::connect(&nucleo, &NucleoServidor::ServidorDisponible, &nucleo, &NucleoServidor::TimerTimer);
    nucleo.programador.TimerTimer();
    if (servidor)
      QTRY_VERIFY_WITH_TIMEOUT(nucleo.programador.bConnectedDB, 30000);
    else
      QCOMPARE(nucleo.Procesos, 1);
    QTRY_COMPARE_WITH_TIMEOUT(nucleo.Procesos, 0, 120000);

    QSqlQuery q(c->db());
    QVERIFY(q.exec(QStringLiteral("SELECT ID_Programa, TipoProceso, TipoEjecucion, Intentos, Status FROM TSProcesos")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 4);
    QCOMPARE(q.value(1).toInt(), 3);
    QCOMPARE(q.value(2).toInt(), 1);
    QCOMPARE(q.value(3).toInt(), 1);
    QCOMPARE(q.value(4).toInt(), falla ? 2 : 1);
    QVERIFY(!q.next());
    QCOMPARE(uno(c->db(), QStringLiteral("SELECT Status FROM TSProgramaDia WHERE ID_Programa = 4")).toInt(),
             falla ? int(kTerminadoConErrores) : int(kTerminado));
    const QString zip = home.ruta(QStringLiteral("Respaldos/TS_") + ahora.toString(QStringLiteral("yyyyMMddHHmmss")) +
                                  QStringLiteral(".zip"));
    const QStringList log = home.bitacora();
    auto hay = [&log](const QString& texto) {
      return std::any_of(log.begin(), log.end(), [&texto](const QString& l) { return l.contains(texto); });
    };
    QVERIFY(hay(QStringLiteral("|Respaldo|TR:")));
    if (falla) {
      QVERIFY(hay(QStringLiteral("|Respaldo|PR:1|TR:")));
      QVERIFY(hay(QStringLiteral("|Error al crear el archivo ZIP|¡ La carpeta destino no existe !")));
      QCOMPARE(archivos(home.ruta(QStringLiteral("Respaldos"))), QStringList());
    } else {
      QVERIFY(hay(QStringLiteral("|Se creó el archivo ") + zip));
      QCOMPARE(pruebas::LeeZip(zip, {}).error, ZIP_ER_OK);
    }
  }
};

QTEST_GUILESS_MAIN(TstRespaldo)
#include "tst_respaldo.moc"
