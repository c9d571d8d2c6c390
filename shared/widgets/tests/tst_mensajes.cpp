// The message boxes fit the screen whatever the text: a long engine text (some
// hundred lines, or one line without blanks) is cut in the box and shown whole
// in its details; a short text is the box's text as it stands; an error never
// shows an empty box.
#include "testsupport/Ventanas.h"
#include "shared/widgets/Mensajes.h"

#include <QMessageBox>
#include <QScreen>
#include <QtTest>

using namespace tornix;

namespace {
// The box and each of its buttons lie inside the screen's available area.
void enLaPantalla(QMessageBox* box) {
  const QRect pantalla = box->screen()->availableGeometry();
  QVERIFY2(box->frameGeometry().height() <= pantalla.height() && box->frameGeometry().width() <= pantalla.width(),
           qPrintable(QStringLiteral("%1x%2").arg(box->width()).arg(box->height())));
  for (QAbstractButton* b : box->buttons()) {
    const QRect r(b->mapToGlobal(QPoint(0, 0)), b->size());
    QVERIFY2(b->isVisible() && pantalla.contains(r), qPrintable(b->text()));
  }
}
}  // namespace

class TstMensajes : public QObject {
  Q_OBJECT

 private slots:
  void cajaEnLaPantalla_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("cabe");
    QTest::newRow("corto") << QStringLiteral("Error al actualizar los datos.\r\rdisk full") << true;
    QStringList muchas;
    for (int i = 0; i < 200; ++i) muchas << QStringLiteral("I/O error during \"write\" operation, línea %1").arg(i);
    QTest::newRow("cientos de renglones")
        << QStringLiteral("Error al reprocesar.\n\n") + muchas.join(QLatin1Char('\n')) << false;
    QTest::newRow("un renglón sin blancos")
        << QStringLiteral("Error al reprocesar.\n\n") + QString(20000, 'x') << false;
  }
  void cajaEnLaPantalla() {
    QFETCH(QString, texto);
    QFETCH(bool, cabe);
    bool visto = false;
    test::enElModal<QMessageBox>([&](QMessageBox* box) {
      visto = true;
      enLaPantalla(box);
      if (cabe) {
        QCOMPARE(box->text(), mensajes::Renglones(texto));
        QVERIFY(box->detailedText().isEmpty());
      } else {
        QVERIFY(box->text().startsWith(QStringLiteral("Error al reprocesar.")));
        QVERIFY(box->text().endsWith(QStringLiteral("El texto completo está en \"Mostrar detalles\".")));
        QCOMPARE(box->detailedText(), mensajes::Renglones(texto));
      }
      QCOMPARE(box->buttons().size(), cabe ? 1 : 2);  // "Aceptar", and the details' button
      // The details shown still keep the box and its buttons on the screen.
      for (QAbstractButton* b : box->buttons())
        if (box->buttonRole(b) != QMessageBox::AcceptRole) {
          b->click();
          QCoreApplication::processEvents();
          enLaPantalla(box);
        }
      box->accept();
    });
    mensajes::Error(nullptr, QString(), texto);
    QVERIFY(visto);
  }

  // A refusal without text (an error, a warning) says so in Spanish, and a box
  // given no caption, in a program that set none, still has one.
  void errorSinTexto() {
    const QString previo = mensajes::Titulo();
    mensajes::EstableceTitulo(QString());
    for (const auto muestra : {&mensajes::Error, &mensajes::Advertencia}) {
      QString dicho, titulo;
      test::enElModal<QMessageBox>([&](QMessageBox* box) {
        dicho = box->text();
        titulo = box->windowTitle();
        box->accept();
      });
      muestra(nullptr, QString(), QStringLiteral("  "));
      QVERIFY2(dicho.startsWith(QStringLiteral("La operación no se completó")), qPrintable(dicho));
      QVERIFY(!titulo.trimmed().isEmpty());
    }
    mensajes::EstableceTitulo(previo);
  }
};

QTEST_MAIN(TstMensajes)
#include "tst_mensajes.moc"
