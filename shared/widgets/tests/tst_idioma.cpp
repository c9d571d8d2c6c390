#include "shared/widgets/Idioma.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QtTest>

class TstIdioma : public QObject {
  Q_OBJECT

 private slots:
  // The buttons Qt names itself (file dialogs, button boxes) read in Spanish.
  void botonesEstandar() {
    QVERIFY(tornix::InstalaTraduccionesQt());
    QDialogButtonBox caja(QDialogButtonBox::Cancel | QDialogButtonBox::Save | QDialogButtonBox::Yes);
    const auto texto = [&caja](QDialogButtonBox::StandardButton b) {
      return caja.button(b)->text().remove(QLatin1Char('&'));
    };
    QCOMPARE(texto(QDialogButtonBox::Cancel), QStringLiteral("Cancelar"));
    QCOMPARE(texto(QDialogButtonBox::Save), QStringLiteral("Guardar"));
    QCOMPARE(texto(QDialogButtonBox::Yes), QStringLiteral("Sí"));
  }
};

QTEST_MAIN(TstIdioma)
#include "tst_idioma.moc"
