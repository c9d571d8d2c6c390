// SIGTERM and SIGINT end every program as its own exit does, whatever the
// program is showing when they arrive.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace {

QString construccion() { return qEnvironmentVariable("TORNIX_BUILD_DIR"); }

// Whether the process blocks SIGTERM and SIGINT (its end is then its own).
bool bloquea(qint64 pid) {
  QFile f(QStringLiteral("/proc/%1/status").arg(pid));
  if (!f.open(QIODevice::ReadOnly)) return false;
  for (const QByteArray& linea : f.readAll().split('\n')) {
    if (!linea.startsWith("SigBlk:")) continue;
    bool ok = false;
    const qulonglong mascara = linea.mid(7).trimmed().toULongLong(&ok, 16);
    const qulonglong fin = (1ull << (SIGTERM - 1)) | (1ull << (SIGINT - 1));
    return ok && (mascara & fin) == fin;
  }
  return false;
}

}  // namespace

class TstFinPorSenal : public QObject {
  Q_OBJECT

 private slots:
  void programas_data() {
    QTest::addColumn<QString>("programa");
    QTest::addColumn<int>("senal");
    for (const char* p : {"TornixServer", "TornixEnroll", "TornixDB25", "TornixMonitor", "TornixLecturaManual",
                          "TornixDetector", "Enlace"}) {
      QTest::addRow("%s SIGTERM", p) << QString::fromLatin1(p) << int(SIGTERM);
      QTest::addRow("%s SIGINT", p) << QString::fromLatin1(p) << int(SIGINT);
    }
  }

  // A new installation: each program shows its first window or box when the signal comes.
  void programas() {
    QFETCH(QString, programa);
    QFETCH(int, senal);
    QTemporaryDir casa;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TORNIX_HOME"), casa.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(construccion() + QStringLiteral("/bin/") + programa, QStringList{});
    QVERIFY(p.waitForStarted(30000));
    QTRY_VERIFY_WITH_TIMEOUT(bloquea(p.processId()), 30000);
    QCOMPARE(::kill(pid_t(p.processId()), senal), 0);
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
  }
};

QTEST_GUILESS_MAIN(TstFinPorSenal)
#include "tst_fin_por_senal.moc"
