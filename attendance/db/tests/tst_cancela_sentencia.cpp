// The cancel of a running statement from another thread: a statement that
// would run for minutes on a worker's connection stops within moments, the
// connection stays usable, and a cancel with no statement running or no
// connection tied interrupts nothing.
#include "attendance/db/CancelaSentencia.h"
#include "attendance/db/testsupport/TestDb.h"
#include "testsupport/TestSupport.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <atomic>
#include <thread>

using namespace tornix;

namespace {

// Minutes of work for the engine before its one row.
const QString kLarga =
    QStringLiteral("SELECT COUNT(*) FROM RDB$FIELDS A, RDB$FIELDS B, RDB$FIELDS C, RDB$RELATION_FIELDS D");

}  // namespace

class TstCancelaSentencia : public QObject {
  Q_OBJECT

 private slots:
  void cancelaEnCurso() {
    test::TestDb base;
    QVERIFY2(base.ok(), qPrintable(base.error()));
    db::CancelaSentencia cancela;
    QVERIFY(!cancela.Cancela());  // nothing tied yet
    std::atomic<bool> listo{false}, terminado{false};
    std::atomic<qint64> duracion{-1};
    QString ocioso, error, despues;
    std::thread hilo([&] {
      Conexion c(QStringLiteral("trabajo"));
      if (c.abre(base.parametros()).ok()) {
        db::VinculoCancelacion vinculo(cancela, c.db());
        // A cancel while nothing runs is not kept for the next statement.
        cancela.Cancela();
        {
          QSqlQuery q(c.db());
          ocioso = q.exec(QStringLiteral("SELECT 1 FROM RDB$DATABASE")) && q.next() ? q.value(0).toString()
                                                                                   : q.lastError().text();
        }
        listo = true;
        QElapsedTimer reloj;
        reloj.start();
        {
          QSqlQuery q(c.db());
          if (!q.exec(kLarga) || !q.next()) error = q.lastError().text();
        }
        duracion = reloj.elapsed();
        c.db().rollback();
        QSqlQuery q(c.db());
        despues = q.exec(QStringLiteral("SELECT 7 FROM RDB$DATABASE")) && q.next() ? q.value(0).toString()
                                                                                 : q.lastError().text();
      }
      c.cierra();
      terminado = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(listo || terminado, 30000);
    // Given again until it lands inside the statement.
    QTRY_VERIFY_WITH_TIMEOUT((cancela.Cancela(), terminado.load()), 60000);
    hilo.join();
    QCOMPARE(ocioso, QStringLiteral("1"));
    QVERIFY2(error.contains(QLatin1String("operation was cancelled")), qPrintable(error));
    QVERIFY2(duracion < 2000, qPrintable(QString::number(duracion)));
    QVERIFY(cancela.Cancelada());
    QCOMPARE(despues, QStringLiteral("7"));
    QVERIFY(!cancela.Cancela());  // untied when the connection closed
  }
};

QTEST_GUILESS_MAIN(TstCancelaSentencia)
#include "tst_cancela_sentencia.moc"
