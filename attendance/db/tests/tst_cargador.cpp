#include "CargadorEsquema.h"
#include "TestSupport.h"

#include <QTest>

using namespace tornix;

class TstCargador : public QObject {
  Q_OBJECT
 private slots:
  void divide() {
    QCOMPARE(db::CargadorEsquema::divide(QStringLiteral("a;b")).size(), 2);
  }
};

QTEST_GUILESS_MAIN(TstCargador)
#include "tst_cargador.moc"
