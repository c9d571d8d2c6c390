#include "shared/Ping.h"

#include <QTest>
#include <QtConcurrent>

using namespace tornix;

class TstPing : public QObject {
  Q_OBJECT
 private slots:
  // The local host answers; pings from several threads at once each get their
  // own reply.
  void localResponde() {
    const Resultado<int> r = Ping(QStringLiteral("127.0.0.1"));
    if (!r) QSKIP(qPrintable(QStringLiteral("ICMP no permitido aquí: ") + r.error()));
    QVERIFY2(*r >= 0 && *r < kTiempoPing, qPrintable(QString::number(*r)));

    const QList<Resultado<int>> varios =
        QtConcurrent::blockingMapped(QList<int>(8, 0), [](int) { return Ping(QStringLiteral("127.0.0.1")); });
    for (const Resultado<int>& v : varios) QVERIFY(v && *v >= 0);
  }

  // No address (a station deleted from the catalogue) is no reply, not an error.
  void sinDireccion_data() {
    QTest::addColumn<QString>("host");
    QTest::newRow("vacía") << "";
    QTest::newRow("blancos") << "   ";
  }
  void sinDireccion() {
    QFETCH(QString, host);
    const Resultado<int> r = Ping(host, 200);
    QVERIFY(r);
    QCOMPARE(*r, -1);
  }
};

QTEST_MAIN(TstPing)
#include "tst_ping.moc"
