// The log read by pages from its end: pages back to the start give the file
// whole, each starts at a line start, a line longer than a page is cut.
#include "server/PaginasBitacora.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tornix::server;

class TstPaginasBitacora : public QObject {
  Q_OBJECT
 private slots:
  void paginas_data() {
    QTest::addColumn<QByteArray>("contenido");
    QTest::addColumn<qint64>("pagina");
    QByteArray muchas;
    for (int i = 0; i < 500; ++i) muchas += "2024/01/02 10:00:00|Prueba|línea " + QByteArray::number(i) + "\r\n";
    QTest::newRow("muchas líneas") << muchas << qint64(1000);
    QTest::newRow("página de una línea") << muchas << qint64(10);
    QTest::newRow("sin fin de línea") << QByteArray("uno\r\ndos\r\ntres") << qint64(6);
    QTest::newRow("línea más larga que la página")
        << QByteArray("corta\r\n" + QByteArray(5000, 'x') + "\r\notra\r\n") << qint64(1024);
    QTest::newRow("una página") << QByteArray("sola\r\n") << qint64(1000);
    QTest::newRow("vacía") << QByteArray() << qint64(1000);
  }
  void paginas() {
    QFETCH(QByteArray, contenido);
    QFETCH(qint64, pagina);
    QTemporaryDir dir;
    const QString archivo = dir.filePath(QStringLiteral("Bitacora.txt"));
    QFile f(archivo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(contenido);
    f.close();

    QString todo;
    qint64 hasta = -1;
    int n = 0;
    do {
      const auto p = LeePaginaBitacora(archivo, hasta, pagina);
      QVERIFY2(p.ok(), qPrintable(p.error()));
      QCOMPARE(p->tamano, qint64(contenido.size()));
      const qint64 fin = hasta < 0 ? p->tamano : hasta;
      QVERIFY(fin - p->desde <= pagina);
      // A page starts at a line start, unless a single line fills it.
      if (p->desde > 0 && contenido.mid(p->desde, fin - p->desde).count('\n') > 1)
        QCOMPARE(contenido.at(p->desde - 1), '\n');
      todo.prepend(p->texto);
      hasta = p->desde;
      QVERIFY(++n < 100000);
    } while (hasta > 0);
    QCOMPARE(todo, QString::fromUtf8(contenido));
  }

  void sinArchivo() {
    QTemporaryDir dir;
    QVERIFY(!LeePaginaBitacora(dir.filePath(QStringLiteral("no-existe.txt"))).ok());
  }
};

QTEST_GUILESS_MAIN(TstPaginasBitacora)
#include "tst_paginas_bitacora.moc"
