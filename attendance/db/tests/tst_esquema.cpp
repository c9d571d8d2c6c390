#include "TestSupport.h"

#include <QSqlQuery>
#include <QTest>

using namespace tornix;

class TstEsquema : public QObject {
  Q_OBJECT
 private slots:
  void plantilla() {
    test::TestDb db;
    QVERIFY2(db.ok(), qPrintable(db.error()));
  }
};

QTEST_GUILESS_MAIN(TstEsquema)
#include "tst_esquema.moc"
