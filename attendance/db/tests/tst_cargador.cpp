// The schema loader: failures counted and reported, the run going on after a
// failure, whole databases created.
#include "attendance/db/CargadorEsquema.h"
#include "attendance/db/CreaBaseDeDatos.h"
#include "attendance/db/testsupport/TestDb.h"
#include "shared/Transaccion.h"
#include "testsupport/TestSupport.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace tornix;

namespace {
int cuenta(const QSqlDatabase& db, const QString& tabla) {
  QSqlQuery q(db);
  if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tabla)) || !q.next()) return -1;
  return q.value(0).toInt();
}
}  // namespace

class TstCargador : public QObject {
  Q_OBJECT
 private slots:
  // A refused statement is counted and reported with its text and the server's
  // error; the next statements still run, each committed on its own.
  void fallaYSigue() {
    test::TestDb base;
    QVERIFY2(base.ok(), qPrintable(base.error()));
    auto c = test::conecta(base.parametros());
    QVERIFY(c);
    QList<Falla> recibidas;
    db::CargadorEsquema cargador([&](const Falla& f) { recibidas << f; });
    const QStringList sentencias{
        QStringLiteral("CREATE TABLE Prueba (N INTEGER NOT NULL)"),
        QStringLiteral("CREATE TABLE Empleados (X INTEGER)"),
        QStringLiteral("INSERT INTO Prueba VALUES (1)"),
        QStringLiteral("INSERT INTO Prueba VALUES (NULL)"),
        QStringLiteral("INSERT INTO Prueba VALUES (2)"),
    };
    QCOMPARE(cargador.ejecuta(c->db(), sentencias), 2);
    QCOMPARE(recibidas.size(), 2);
    QCOMPARE(recibidas[0].sentencia, sentencias[1]);
    QCOMPARE(recibidas[1].sentencia, sentencias[3]);
    QVERIFY(recibidas[0].error.contains(QLatin1String("EMPLEADOS")));
    QVERIFY(!recibidas[1].error.isEmpty());
    QCOMPARE(cargador.fallas().size(), 2);
    QVERIFY(cargador.resumen().contains(sentencias[3]));
    QCOMPARE(cuenta(c->db(), QStringLiteral("Prueba")), 2);
    // The failed DDL did not disturb the table it collided with.
    QCOMPARE(cuenta(c->db(), QStringLiteral("Empleados")), 0);
  }

  // Statements with values in one block: every kind of value the set-up binds
  // is stored as bound, quotes in texts included; a block with a refused
  // statement stores nothing, and one with a value of another kind is not run.
  void bloqueConValores() {
    test::TestDb base;
    QVERIFY2(base.ok(), qPrintable(base.error()));
    auto c = test::conecta(base.parametros());
    QVERIFY(c);
    QVERIFY(ejecutaEnTransaccion(c->db(), QStringLiteral("CREATE TABLE Valores (N INTEGER NOT NULL, T VARCHAR(40), "
                                                         "D DATE, H TIME, F TIMESTAMP, R DOUBLE PRECISION, B BLOB)")));
    const QString inserta = QStringLiteral("INSERT INTO Valores (N, T, D, H, F, R, B) VALUES (?, ?, ?, ?, ?, ?, ?)");
    const QDateTime f(QDate(2026, 3, 2), QTime(7, 55, 1, 250));
    const QVariantList fila1{1,   QStringLiteral("¿Quien 'ha' registrado?"), f.date(), QTime(13, 0), f,
                             2.5, QByteArray("Select 1 From RDB$DATABASE")};
    const QVariantList fila2{true, QString(), QDate(2026, 1, 1), QTime(0, 0), f.addDays(1), 0.0, QByteArray()};
    QVERIFY(ejecutaEnBloque(c->db(), {{inserta, fila1}, {inserta, fila2}}));
    QSqlQuery q(c->db());
    QVERIFY(q.exec(QStringLiteral("SELECT N, T, D, H, F, R, B FROM Valores ORDER BY N")));
    for (const QVariantList& esperada : {fila1, fila2}) {
      QVERIFY(q.next());
      for (int k = 0; k < esperada.size(); ++k) {
        const QVariant v = q.value(k);
        if (esperada[k].typeId() == QMetaType::QByteArray)
          QCOMPARE(v.toByteArray(), esperada[k].toByteArray());
        else if (esperada[k].typeId() == QMetaType::QString)
          QCOMPARE(v.toString(), esperada[k].toString());
        else if (esperada[k].typeId() == QMetaType::Bool)
          QCOMPARE(v.toInt(), 1);
        else
          QCOMPARE(v, esperada[k]);
      }
    }
    q.finish();
    QVERIFY(!ejecutaEnBloque(c->db(), {{inserta, fila1}, {inserta, {QVariant(), 1, 2, 3, 4, 5, 6}}}));
    QVERIFY(!ejecutaEnBloque(c->db(), {{inserta, fila1},
                                       {QStringLiteral("INSERT INTO Valores (N) VALUES (?)"),
                                        {QVariant::fromValue(QStringList{QStringLiteral("x")})}}}));
    QCOMPARE(cuenta(c->db(), QStringLiteral("Valores")), 2);
  }

  // Creating on top of an existing file is a failure, never a success, and the
  // file is left as it was.
  void creaSobreArchivoExistente() {
    test::TestDb base;
    QVERIFY(base.ok());
    const qint64 antes = QFileInfo(base.archivo()).size();
    db::CargadorEsquema cargador;
    QCOMPARE(cargador.creaBaseDeDatos(base.parametros()), 1);
    QVERIFY(cargador.fallas().value(0).sentencia.startsWith(QLatin1String("CREATE DATABASE")));
    QVERIFY(!cargador.fallas().value(0).error.isEmpty());
    QCOMPARE(QFileInfo(base.archivo()).size(), antes);
  }

  // The step after the schema runs on the new database and its failures count.
  void pasoPosterior() {
    QTemporaryDir dir;
    const ParametrosDB p = test::TestDb::embebida(dir.filePath(QStringLiteral("nueva.fdb")));
    db::CargadorEsquema cargador;
    int estados = -1;
    const int fallas = cargador.creaBaseDeDatos(p, [&](const QSqlDatabase& d, const Sumidero& s) {
      estados = cuenta(d, QStringLiteral("Estados"));
      s({QStringLiteral("CREATE PROCEDURE X"), QStringLiteral("rechazado")});
      return 1;
    });
    QCOMPARE(estados, 32);
    QCOMPARE(fallas, 1);
    QCOMPARE(cargador.fallas().size(), 1);
    QCOMPARE(cargador.fallas()[0].error, QStringLiteral("rechazado"));
  }

  void escrituraForzadaTrasLaCarga() {
    QTemporaryDir dir;
    const ParametrosDB p = test::TestDb::embebida(dir.filePath(QStringLiteral("n.fdb")));
    Resultado<> r = db::CreaBaseDeDatos(p);
    QVERIFY2(r.ok(), qPrintable(r.error()));
    auto forzada = [&] {
      Conexion c(QStringLiteral("t"));
      if (!c.abre(p)) return -1;
      QSqlQuery q(c.db());
      return q.exec(QStringLiteral("SELECT MON$FORCED_WRITES FROM MON$DATABASE")) && q.next() ? q.value(0).toInt() : -1;
    };
    QCOMPARE(forzada(), 0);
    r = db::EscrituraForzada(p, true);
    QVERIFY2(r.ok(), qPrintable(r.error()));
    QCOMPARE(forzada(), 1);
    QVERIFY(!db::CreaBaseDeDatos(p).ok());  // never over an existing file
  }
};

QTEST_GUILESS_MAIN(TstCargador)
#include "tst_cargador.moc"
