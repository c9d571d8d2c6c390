// The package's folders found from its programs', and the user's installation
// folder and engine folder made from them.
#include "shared/InstalacionPaquete.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace tornix;

namespace {

void escribe(const QString& ruta, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(ruta).path());
  QFile f(ruta);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

QByteArray lee(const QString& ruta) {
  QFile f(ruta);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class TstInstalacionPaquete : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  QString programas_, datos_, origen_, destino_;

 private slots:
  // The package's layout under a prefix: programs, data, engine folder.
  void init() {
    QDir(dir_.path()).removeRecursively();
    QVERIFY(QDir().mkpath(dir_.path()));
    programas_ = dir_.filePath(QStringLiteral("usr/bin"));
    QVERIFY(QDir().mkpath(programas_));
    datos_ = paquete::CarpetaDatos(programas_);
    origen_ = paquete::CarpetaMotor(programas_);
    QCOMPARE(datos_, dir_.filePath(QStringLiteral("usr/share/tornix")));
    QCOMPARE(origen_, dir_.filePath(QStringLiteral("usr/lib/tornix/firebird")));
    destino_ = dir_.filePath(QStringLiteral("casa/Tornix/firebird"));
    escribe(origen_ + QStringLiteral("/firebird.conf"), "ServerMode = Classic\n");
    for (const char* d : {"plugins", "lib", "UDF"}) QVERIFY(QDir().mkpath(origen_ + QLatin1Char('/') + QLatin1String(d)));
    escribe(origen_ + QStringLiteral("/firebird.msg"), "msg");
    escribe(origen_ + QStringLiteral("/plugins.conf"), "conf");
    escribe(origen_ + QStringLiteral("/intl/fbintl.conf"), "intl");
    escribe(origen_ + QStringLiteral("/intl/libfbintl.so"), QByteArray("\x7f" "ELF", 4));
    escribe(datos_ + QStringLiteral("/Skins/Azul.qss"), "QWidget {}");
    escribe(datos_ + QStringLiteral("/Tornix.ini"), "[FireBirdTornix25]\nServer=embedded\n");
  }

  void marca() {
    QVERIFY(!paquete::EsDePaquete(programas_));
    escribe(datos_ + QLatin1Char('/') + paquete::kMarcaPaquete, "texto");
    QVERIFY(paquete::EsDePaquete(programas_));
  }

  // The engine's entries linked (the character sets' folder too), firebird.conf
  // a real file of the package's bytes, a lock folder; an older version's intl
  // folder with its copy of the module gives way to the link; made again it
  // changes nothing, and a changed firebird.conf of the package replaces the copy.
  void motor() {
    escribe(destino_ + QStringLiteral("/intl/libfbintl.so"), QByteArray("\x7f" "ELF", 4));
    QVERIFY(QFile::link(origen_ + QStringLiteral("/intl/fbintl.conf"), destino_ + QStringLiteral("/intl/fbintl.conf")));
    for (int vez = 0; vez < 2; ++vez) {
      const Resultado<> r = paquete::PreparaMotor(origen_, destino_);
      QVERIFY2(r, qPrintable(r.ok() ? QString() : r.error()));
    }
    const QDir d(destino_);
    for (const char* e : {"plugins", "lib", "UDF", "firebird.msg", "plugins.conf", "intl"}) {
      const QFileInfo i(d.filePath(QLatin1String(e)));
      QVERIFY2(i.isSymLink(), e);
      QCOMPARE(i.symLinkTarget(), QDir(origen_).filePath(QLatin1String(e)));
    }
    const QFileInfo conf(d.filePath(QStringLiteral("firebird.conf")));
    QVERIFY(conf.isFile() && !conf.isSymLink());
    QCOMPARE(lee(conf.filePath()), lee(QDir(origen_).filePath(QStringLiteral("firebird.conf"))));
    QVERIFY(QFileInfo(d.filePath(QStringLiteral("lock"))).isDir());
    // What the engine writes there stays.
    escribe(d.filePath(QStringLiteral("security3.fdb")), "base");
    escribe(origen_ + QStringLiteral("/firebird.conf"), "ServerMode = Classic\nUdfAccess = None\n");
    QVERIFY(paquete::PreparaMotor(origen_, destino_));
    QCOMPARE(lee(d.filePath(QStringLiteral("firebird.conf"))), QByteArray("ServerMode = Classic\nUdfAccess = None\n"));
    QCOMPARE(lee(d.filePath(QStringLiteral("security3.fdb"))), QByteArray("base"));
  }

  // An intl folder holding something else is the user's and stays.
  void intlPropio() {
    escribe(destino_ + QStringLiteral("/intl/propio.conf"), "mio");
    QVERIFY(paquete::PreparaMotor(origen_, destino_));
    QVERIFY(!QFileInfo(destino_ + QStringLiteral("/intl")).isSymLink());
    QCOMPARE(lee(destino_ + QStringLiteral("/intl/propio.conf")), QByteArray("mio"));
  }

  void motorSinConfiguracion() {
    QVERIFY(QFile::remove(origen_ + QStringLiteral("/firebird.conf")));
    const Resultado<> r = paquete::PreparaMotor(origen_, destino_);
    QVERIFY(!r);
    QVERIFY(r.error().contains(QStringLiteral("firebird.conf")));
    QVERIFY(!QFileInfo::exists(destino_));
  }

  // A new folder is its owner's only, links the package's skins and gets its
  // Tornix.ini, its owner's only; a folder of skins or a Tornix.ini the user has
  // stays.
  void carpeta() {
    const QFileDevice::Permissions dueno = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const QFileDevice::Permissions otros = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                           QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const QString carpeta = dir_.filePath(QStringLiteral("casa/Tornix"));
    QVERIFY(paquete::PreparaCarpeta(datos_, carpeta));
    QCOMPARE(QFileInfo(carpeta).permissions() & (dueno | otros), dueno);
    QVERIFY(QFileInfo::exists(carpeta + QStringLiteral("/Skins/Azul.qss")));
    QVERIFY(QFileInfo(carpeta + QStringLiteral("/Skins")).isSymLink());
    const QString ini = carpeta + QStringLiteral("/Tornix.ini");
    QCOMPARE(lee(ini), lee(datos_ + QStringLiteral("/Tornix.ini")));
    QCOMPARE(QFileInfo(ini).permissions() & (dueno | otros), QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    const QString otra = dir_.filePath(QStringLiteral("otra"));
    escribe(otra + QStringLiteral("/Skins/Propio.qss"), "QWidget {}");
    escribe(otra + QStringLiteral("/Tornix.ini"), "[FireBirdTornix25]\nServer=servidor\n");
    QVERIFY(paquete::PreparaCarpeta(datos_, otra));
    QVERIFY(!QFileInfo(otra + QStringLiteral("/Skins")).isSymLink());
    QVERIFY(QFileInfo::exists(otra + QStringLiteral("/Skins/Propio.qss")));
    QCOMPARE(lee(otra + QStringLiteral("/Tornix.ini")), QByteArray("[FireBirdTornix25]\nServer=servidor\n"));
  }
};

QTEST_GUILESS_MAIN(TstInstalacionPaquete)
#include "tst_instalacion_paquete.moc"
