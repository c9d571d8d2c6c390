// The programs speak Spanish on a machine whose locale is C: Qt's own texts,
// month and day names, and dates with four-digit years in date edits and grids;
// the message boxes break their texts' lines where the texts do (CR, LF or a pair).
#include "shared/widgets/GridKit.h"
#include "shared/widgets/Idioma.h"
#include "shared/widgets/Mensajes.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QtTest>

class TstIdioma : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QCOMPARE(QLocale::system().name(), QStringLiteral("C"));
    tornix::InstalaIdioma();
  }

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
    // The kind column of the file dialogs.
    QAbstractFileIconProvider iconos;
    QCOMPARE(iconos.type(QFileInfo(QDir::tempPath())), QStringLiteral("Carpeta"));
  }

  void renglonesDeCajas_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("renglones");
    QTest::newRow("dos retornos") << "Error al actualizar los datos \r\rsin conexión"
                                  << "Error al actualizar los datos \n\nsin conexión";
    QTest::newRow("LF CR") << "usar esta\n\rfunción\n\r\n\r¿Desea continuar?"
                           << "usar esta\nfunción\n\n¿Desea continuar?";
    QTest::newRow("CR LF") << "uno\r\ndos" << "uno\ndos";
    QTest::newRow("LF") << "uno\n\ndos" << "uno\n\ndos";
  }
  void renglonesDeCajas() {
    QFETCH(QString, texto);
    QTEST(tornix::mensajes::Renglones(texto), "renglones");
  }

  void nombresEnEspanol() {
    const QDate d(2024, 3, 5);
    QCOMPARE(QLocale().toString(d, QLocale::LongFormat), QStringLiteral("martes, 5 de marzo de 2024"));
    QCOMPARE(QLocale().toString(d, QStringLiteral("dddd d 'de' MMMM")), QStringLiteral("martes 5 de marzo"));
    QCOMPARE(QLocale().toString(1234.5, 'f', 2), QStringLiteral("1,234.50"));
  }

  // A date edit made without a format and a grid's date cells show the whole year.
  void aniosDeCuatroDigitos() {
    QDateEdit edit(QDate(2024, 3, 5));
    edit.show();
    QCOMPARE(edit.displayFormat(), QStringLiteral("dd/MM/yyyy"));
    QCOMPARE(edit.text(), QStringLiteral("05/03/2024"));

    QStandardItemModel modelo(1, 3);
    modelo.setData(modelo.index(0, 0), QDate(2024, 3, 5));
    modelo.setData(modelo.index(0, 1), QDateTime(QDate(2024, 3, 5), QTime(8, 30)));
    modelo.setData(modelo.index(0, 2), 7);
    tornix::GridKit grid;
    grid.setModel(&modelo);
    QTableView* t = grid.tabla();
    const auto celda = [t](int c) {
      const QModelIndex i = t->model()->index(0, c);
      auto* d = qobject_cast<QStyledItemDelegate*>(t->itemDelegateForIndex(i));
      return d ? d->displayText(i.data(), t->locale()) : QString();
    };
    QCOMPARE(celda(0), QStringLiteral("05/03/2024"));
    QCOMPARE(celda(1), QStringLiteral("05/03/2024 08:30"));
    QCOMPARE(celda(2), QStringLiteral("7"));
  }
};

int main(int argc, char** argv) {
  // The machine's locale is C.
  qputenv("LC_ALL", "C");
  qputenv("LANG", "C");
  qunsetenv("LANGUAGE");
  QApplication app(argc, argv);
  TstIdioma t;
  return QTest::qExec(&t, argc, argv);
}

#include "tst_idioma.moc"
