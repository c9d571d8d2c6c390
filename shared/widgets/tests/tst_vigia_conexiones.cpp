// The connections of a program checked at the user's actions, on the suite's
// private database server stopped and started by the test.
#include "attendance/db/testsupport/TestDb.h"
#include "shared/Conexion.h"
#include "testsupport/ServidorFirebird.h"
#include "shared/widgets/VigiaConexiones.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

using namespace tornix;

namespace {
// The attachment a connection works through now; invalid when it does not reach the server.
QVariant adjunto(Conexion& c) {
  QSqlQuery q(c.db());
  return q.exec(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")) && q.next() ? q.value(0) : QVariant();
}
}  // namespace

class TstVigiaConexiones : public QObject {
  Q_OBJECT
 private slots:
  // A click after the server restarted finds the window's connection open again;
  // while the server is down a click tells so once, typing asks nothing, and a
  // connection closed on purpose stays closed.
  void servidorReiniciado() {
    test::ServidorFirebird fb;
    QVERIFY2(fb.ok(), qPrintable(fb.error()));
    test::TestDb base;
    QVERIFY2(base.ok(), qPrintable(base.error()));
    Conexion c(QStringLiteral("ventana")), cerrada(QStringLiteral("cerrada"));
    QVERIFY(c.abre(fb.parametros(base.archivo())));
    QVERIFY(cerrada.abre(fb.parametros(base.archivo())));
    cerrada.cierra();
    QStringList avisos;
    VigiaConexiones vigia([&](const QString& t) { avisos << t; }, 0);
    QWidget ventana;
    auto* boton = new QPushButton(QStringLiteral("Guardar"), &ventana);
    auto* edit = new QLineEdit(&ventana);
    edit->move(0, 40);
    ventana.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ventana));
    const QVariant antes = adjunto(c);
    QVERIFY(antes.isValid());

    QVERIFY(fb.detiene());
    QVERIFY2(fb.reanuda(), qPrintable(fb.error()));
    QTest::mouseClick(boton, Qt::LeftButton);
    const QVariant despues = adjunto(c);
    QVERIFY(despues.isValid());
    QVERIFY(!cerrada.abierta());
    QCoreApplication::processEvents();
    QVERIFY(avisos.isEmpty());

    QVERIFY(fb.detiene());
    QTest::mouseClick(boton, Qt::LeftButton);
    QTRY_COMPARE(avisos.size(), 1);
    QVERIFY2(avisos[0].startsWith(kMsgServidorInalcanzable), qPrintable(avisos[0]));
    QTest::mouseClick(boton, Qt::LeftButton);
    QTest::keyClicks(edit, QStringLiteral("abc"));
    QCoreApplication::processEvents();
    QCOMPARE(avisos.size(), 1);

    QVERIFY2(fb.reanuda(), qPrintable(fb.error()));
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY(adjunto(c).isValid());
    QCoreApplication::processEvents();
    QCOMPARE(avisos.size(), 1);
    // Told again once the server, reached meanwhile, is lost again.
    QVERIFY(fb.detiene());
    QTest::mouseClick(boton, Qt::LeftButton);
    QTRY_COMPARE(avisos.size(), 2);
  }
};

QTEST_MAIN(TstVigiaConexiones)
#include "tst_vigia_conexiones.moc"
