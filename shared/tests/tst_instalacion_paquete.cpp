// The user's installation folder and engine folder of the package's programs,
// made from a read-only program folder.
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
  QString programas_, origen_, destino_;

 private slots:
  void init() {
    programas_ = dir_.filePath(QStringLiteral("bin"));
    origen_ = programas_ + QStringLiteral("/firebird");
    destino_ = dir_.filePath(QStringLiteral("casa/Tornix/firebird"));
    QDir(dir_.path()).removeRecursively();
    QVERIFY(QDir().mkpath(dir_.path()));
    escribe(origen_ + QStringLiteral("/firebird.conf"), "ServerMode = Classic\n");
    for (const char* d : {"plugins", "lib", "UDF"}) QVERIFY(QDir().mkpath(origen_ + QLatin1Char('/') + QLatin1String(d)));
    escribe(origen_ + QStringLiteral("/firebird.msg"), "msg");
    escribe(origen_ + QStringLiteral("/plugins.conf"), "conf");
    escribe(origen_ + QStringLiteral("/intl/fbintl.conf"), "intl");
    escribe(origen_ + QStringLiteral("/intl/libfbintl.so"), QByteArray("\x7f" "ELF", 4));
    escribe(programas_ + QStringLiteral("/Skins/Azul.qss"), "QWidget {}");
  }

  void marca() {
    QVERIFY(!paquete::EsDePaquete(programas_));
    escribe(programas_ + QLatin1Char('/') + paquete::kMarcaPaquete, "texto");
    QVERIFY(paquete::EsDePaquete(programas_));
  }

  // The engine's entries linked, firebird.conf and the character-set module real
  // files of the package's bytes, a lock folder; made again it changes nothing,
  // and a changed firebird.conf of the package replaces the copy.
  void motor() {
    for (int vez = 0; vez < 2; ++vez) {
      const Resultado<> r = paquete::PreparaMotor(origen_, destino_);
      QVERIFY2(r, qPrintable(r.ok() ? QString() : r.error()));
    }
    const QDir d(destino_);
    for (const char* e : {"plugins", "lib", "UDF", "firebird.msg", "plugins.conf", "intl/fbintl.conf"}) {
      const QFileInfo i(d.filePath(QLatin1String(e)));
      QVERIFY2(i.isSymLink(), e);
      QCOMPARE(i.symLinkTarget(), QDir(origen_).filePath(QLatin1String(e)));
    }
    for (const char* e : {"firebird.conf", "intl/libfbintl.so"}) {
      const QFileInfo i(d.filePath(QLatin1String(e)));
      QVERIFY2(i.isFile() && !i.isSymLink(), e);
      QCOMPARE(lee(i.filePath()), lee(QDir(origen_).filePath(QLatin1String(e))));
    }
    QVERIFY(QFileInfo(d.filePath(QStringLiteral("lock"))).isDir());
    // What the engine writes there stays.
    escribe(d.filePath(QStringLiteral("security3.fdb")), "base");
    escribe(origen_ + QStringLiteral("/firebird.conf"), "ServerMode = Classic\nUdfAccess = None\n");
    QVERIFY(paquete::PreparaMotor(origen_, destino_));
    QCOMPARE(lee(d.filePath(QStringLiteral("firebird.conf"))), QByteArray("ServerMode = Classic\nUdfAccess = None\n"));
    QCOMPARE(lee(d.filePath(QStringLiteral("security3.fdb"))), QByteArray("base"));
  }

  void motorSinConfiguracion() {
    QVERIFY(QFile::remove(origen_ + QStringLiteral("/firebird.conf")));
    const Resultado<> r = paquete::PreparaMotor(origen_, destino_);
    QVERIFY(!r);
    QVERIFY(r.error().contains(QStringLiteral("firebird.conf")));
    QVERIFY(!QFileInfo::exists(destino_));
  }

  // A new folder is its owner's only and links the package's skins; a folder
  // of skins the user made stays.
  void carpeta() {
    const QString carpeta = dir_.filePath(QStringLiteral("casa/Tornix"));
    QVERIFY(paquete::PreparaCarpeta(programas_, carpeta));
    const QFileDevice::Permissions dueno = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const QFileDevice::Permissions otros = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                           QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    QCOMPARE(QFileInfo(carpeta).permissions() & (dueno | otros), dueno);
    QVERIFY(QFileInfo::exists(carpeta + QStringLiteral("/Skins/Azul.qss")));
    QVERIFY(QFileInfo(carpeta + QStringLiteral("/Skins")).isSymLink());

    const QString otra = dir_.filePath(QStringLiteral("otra"));
    escribe(otra + QStringLiteral("/Skins/Propio.qss"), "QWidget {}");
    QVERIFY(paquete::PreparaCarpeta(programas_, otra));
    QVERIFY(!QFileInfo(otra + QStringLiteral("/Skins")).isSymLink());
    QVERIFY(QFileInfo::exists(otra + QStringLiteral("/Skins/Propio.qss")));
  }
};

QTEST_GUILESS_MAIN(TstInstalacionPaquete)
#include "tst_instalacion_paquete.moc"
