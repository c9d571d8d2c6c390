// The five-line biometric cell: what writers build and what readers take from it.
#include "terminales/CeldaBiometrica.h"

#include <QTest>

using namespace tornix;

// Fixes the cell format from both sides: the table feeds hand-written cells to the readers, and
// the other slots check what the writers produce and that it reads back.
class TstCelda : public QObject {
  Q_OBJECT
 private slots:
  // Qt Test pairs this with plantilla() by name and runs that slot once per row. info is what
  // Informacion must return for the cells that have a header.
  void plantilla_data() {
    QTest::addColumn<QString>("celda");
    QTest::addColumn<QString>("plantilla");
    QTest::addColumn<QStringList>("info");
    const QStringList info{"K40", "Ver 6.60 Apr 28 2015", "SN1", "6.2.4"};
    QTest::newRow("cinco lineas") << "K40\r\nVer 6.60 Apr 28 2015\r\nSN1\r\n6.2.4\r\nTVNTUzIx"
                                  << "TVNTUzIx" << info;
    QTest::newRow("blancos alrededor") << "K40\r\nVer 6.60 Apr 28 2015\r\nSN1\r\n6.2.4\r\n  TVNTUzIx \r\n"
                                       << "TVNTUzIx" << info;
    // A bare LF separates lines as CR LF does, and the blank inside the template stays; only the
    // outer ones are trimmed.
    QTest::newRow("solo LF, blancos internos") << "K40\nVer 6.60 Apr 28 2015\nSN1\n6.2.4\nTV NT"
                                               << "TV NT" << info;
    // Without a fifth line the template is empty, yet the four header lines are still returned.
    QTest::newRow("cuatro lineas") << "K40\r\nVer 6.60 Apr 28 2015\r\nSN1\r\n6.2.4"
                                   << "" << info;
    QTest::newRow("encabezado solo") << "K40\r\nVer 6.60 Apr 28 2015\r\nSN1\r\n6.2.4\r\n"
                                     << "" << info;
    QTest::newRow("vacia") << ""
                           << "" << QStringList();
    // A cell of blanks counts as empty: the list has no elements, not a few empty ones.
    QTest::newRow("blancos") << " \r\n "
                             << "" << QStringList();
  }
  void plantilla() {
    QFETCH(QString, celda);
    QFETCH(QString, plantilla);
    QFETCH(QStringList, info);
    QCOMPARE(celda::Plantilla(celda), plantilla);
    QCOMPARE(celda::Informacion(celda), info);
  }

  // The writer heads the template as received; a blank template is no cell.
  void construye() {
    const celda::Encabezado e{"iFace302", "Ver 6.60", "0021", "6.2.4"};
    // The blanks around the template are kept on writing; it is Plantilla that trims them, as the
    // next check shows.
    QCOMPARE(celda::Construye(e, QStringLiteral(" AbC== ")),
             QStringLiteral("iFace302\r\nVer 6.60\r\n0021\r\n6.2.4\r\n AbC== "));
    QCOMPARE(celda::Plantilla(celda::Construye(e, QStringLiteral(" AbC== "))), QStringLiteral("AbC=="));
    QVERIFY(celda::Construye(e, QStringLiteral(" \r\n")).isEmpty());
    QCOMPARE(celda::TextoEncabezado(e), QStringLiteral("iFace302\r\nVer 6.60\r\n0021\r\n6.2.4\r\n"));
    // The face blob: every line ended by CR LF, read back as the same cell.
    const QString cara = celda::Construye(e, QStringLiteral("UkFX"));
    QCOMPARE(celda::ABlob(cara), QByteArray("iFace302\r\nVer 6.60\r\n0021\r\n6.2.4\r\nUkFX\r\n"));
    QCOMPARE(celda::Plantilla(celda::DeBlob(celda::ABlob(cara))), QStringLiteral("UkFX"));
    // The header text already ends in CR LF, so ABlob adds no second line end.
    QCOMPARE(celda::ABlob(celda::TextoEncabezado(e)), celda::TextoEncabezado(e).toLatin1());
  }

  // The name is "Template", then 9 or 10, then the finger digit: 10 and 9 give Template109. Here 0
  // and 11 both fall back to 9, so finger 3 gives Template93.
  void columnas() {
    QCOMPARE(celda::Columna(9, 0), QStringLiteral("Template90"));
    QCOMPARE(celda::Columna(10, 9), QStringLiteral("Template109"));
    QCOMPARE(celda::Columna(0, 3), QStringLiteral("Template93"));
    QCOMPARE(celda::Columna(11, 3), QStringLiteral("Template93"));
  }
};

// Provides main. The moc output is included after it because the Q_OBJECT class is defined in this
// .cpp and not in a header.
QTEST_MAIN(TstCelda)
#include "tst_celda.moc"
