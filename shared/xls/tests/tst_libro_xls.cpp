/*
 * Checks the Excel 97-2003 writer by building sheets in memory, saving them with Guarda and
 * comparing what LeeXls reads back with what was put in. The path through the reader's JSON is
 * hojas, the first sheet, then celdas, where a cell is an array with row, column and value at
 * positions 0, 1 and 3. Beside the plain round trip, some sheets are sized by arithmetic to cross
 * a limit of the format: a string table record, the first allocation sector, the header's sector
 * list, the last row, column or text length. Refusals are compared by their exact text.
 */
#include "shared/xls/LibroXls.h"
#include "testsupport/LectorXls.h"
#include "testsupport/TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QTest>

using namespace tornix;

namespace {
// Builds one expected cell in the reader's own order: row, column, type, value, number format,
// bold. The order matters because whole arrays are compared. The format goes through UTF-8, the
// type name through Latin-1.
QJsonArray celda(int f, int c, const char* tipo, QJsonValue v, const char* formato, bool negrita) {
  return QJsonArray{f, c, QString::fromLatin1(tipo), v, QString::fromUtf8(formato), negrita};
}
}  // namespace

// Qt Test runs each private slot as a test, except that refusaLoQueNoCabe_data feeds rows to
// refusaLoQueNoCabe, which runs once per row. The two are paired by name, so they must be renamed
// together.
class TstLibroXls : public QObject {
  Q_OBJECT
 private slots:
  // Values, number formats, bold type, widths and the page setup read back by
  // another reader exactly as written.
  void leidoPorOtroLector() {
    xls::Hoja h(QStringLiteral("Tornix => NOI"));
    h.pon(0, 0, QStringLiteral("Clave trabajador"), {}, true);
    h.pon(0, 1, QStringLiteral("Días"), {}, true);
    h.pon(1, 0, 1234, QStringLiteral("##########0"));
    h.pon(1, 1, 9.75, QStringLiteral("##0.00"));
    // A text that looks like a date must come back as text, not be turned into a number.
    h.pon(1, 2, QStringLiteral("01/03/2025"));
    // The format alone keeps this cell: it reads back as "blanco" with an empty value and the
    // format "##0".
    h.pon(1, 3, QVariant(), QStringLiteral("##0"));  // empty but formatted
    h.pon(1, 4, QStringLiteral("€ y Ω"));            // outside Latin-1
    h.pon(2, 0, QStringLiteral("Días"));             // a string used twice
    h.pon(2, 5, QVariant());                         // nothing to keep: not written
    h.anchoColumna(0, 15.57);
    h.anchoColumna(1, 8.43);
    // The non-const pagina() returns a reference, so these assignments change the sheet itself;
    // imprimeCuadricula is left at its default to be read back as 0.
    auto& p = h.pagina();
    p.horizontal = true;
    p.papel = 1;
    p.margenSuperior = 0.3;
    p.margenInferior = 0.5;
    p.margenIzquierdo = 0.1;
    p.margenDerecho = 0.1;
    p.margenEncabezado = 0.9;
    p.margenPie = 0.3;
    p.centradoHorizontal = true;
    p.zoom = 35;

    tornix::test::TestHome home;
    const QString archivo = home.ruta(QStringLiteral("libro.xls"));
    QVERIFY(xls::Guarda(h, archivo).ok());
    const QJsonObject libro = tornix::test::LeeXls(archivo);
    QCOMPARE(libro[QStringLiteral("hojas")].toArray().size(), 1);
    const QJsonObject hoja = libro[QStringLiteral("hojas")].toArray()[0].toObject();
    QCOMPARE(hoja[QStringLiteral("nombre")].toString(), QStringLiteral("Tornix => NOI"));
    const QJsonArray esperadas{
        celda(0, 0, "texto", QStringLiteral("Clave trabajador"), "General", true),
        celda(0, 1, "texto", QStringLiteral("Días"), "General", true),
        celda(1, 0, "numero", 1234, "##########0", false),
        celda(1, 1, "numero", 9.75, "##0.00", false),
        celda(1, 2, "texto", QStringLiteral("01/03/2025"), "General", false),
        celda(1, 3, "blanco", QString(), "##0", false),
        celda(1, 4, "texto", QStringLiteral("€ y Ω"), "General", false),
        celda(2, 0, "texto", QStringLiteral("Días"), "General", false),
    };
    // Nine cells were put and eight are expected, because (2, 5) has neither value nor format.
    // Comparing the whole array also fixes the order, by row and then by column.
    QCOMPARE(hoja[QStringLiteral("celdas")].toArray(), esperadas);
    const QJsonObject anchos = hoja[QStringLiteral("anchos")].toObject();
    // Widths are stored in 1/256 of a character. 15.57 * 256 is 3985.92 and 8.43 * 256 is 2158.08;
    // both expected values lie about 182 units higher, which is the padding.
    QCOMPARE(anchos[QStringLiteral("0")].toInt(), 4168);  // 15.57 characters and the cell padding
    QCOMPARE(anchos[QStringLiteral("1")].toInt(), 2340);  // 8.43, a spreadsheet's default column
    const QJsonObject pag = hoja[QStringLiteral("pagina")].toObject();
    QCOMPARE(pag[QStringLiteral("horizontal")].toBool(), true);
    QCOMPARE(pag[QStringLiteral("papel")].toInt(), 1);
    QCOMPARE(pag[QStringLiteral("zoom")].toInt(), 35);
    QCOMPARE(pag[QStringLiteral("centradoHorizontal")].toInt(), 1);
    QCOMPARE(pag[QStringLiteral("imprimeCuadricula")].toInt(), 0);
    QCOMPARE(pag[QStringLiteral("margen_superior")].toDouble(), 0.3);
    QCOMPARE(pag[QStringLiteral("margen_inferior")].toDouble(), 0.5);
    QCOMPARE(pag[QStringLiteral("margen_izquierdo")].toDouble(), 0.1);
    QCOMPARE(pag[QStringLiteral("margen_derecho")].toDouble(), 0.1);
    QCOMPARE(pag[QStringLiteral("margen_encabezado")].toDouble(), 0.9);
    QCOMPARE(pag[QStringLiteral("margen_pie")].toDouble(), 0.3);
    QCOMPARE(*xls::Libro(h), *xls::Libro(h));  // deterministic
  }

  // The string table past one record's size goes on in CONTINUE records, a
  // string cut in two included; a workbook past the first allocation sector too.
  void tablaDeCadenasLarga() {
    xls::Hoja h(QStringLiteral("Larga"));
    // A BIFF8 record holds at most 8224 bytes of data, so these 9001 characters cannot fit in one
    // even at a byte each. The ñ at the end shows whether the tail after the cut survives.
    const QString larga = QString(9000, QLatin1Char('x')) + QStringLiteral("ñ");
    // U+03A9 is outside Latin-1 and needs two bytes, so 5000 characters take 10000 bytes and the
    // cut falls inside a 16-bit string.
    const QString ancha = QString(5000, QChar(0x3A9));
    h.pon(0, 0, larga);
    h.pon(0, 1, ancha);
    for (int i = 1; i <= 3000; ++i) h.pon(i, 0, QStringLiteral("fila %1").arg(i));
    tornix::test::TestHome home;
    const QString archivo = home.ruta(QStringLiteral("larga.xls"));
    QVERIFY(xls::Guarda(h, archivo).ok());
    // One allocation sector has 128 entries of four bytes, each standing for a 512-byte sector, so
    // it covers 65536 bytes. This makes sure the sheet really goes past that.
    QVERIFY(xls::Libro(h)->size() > 128 * 512);
    const QJsonArray celdas = tornix::test::LeeXls(archivo)[QStringLiteral("hojas")]
                                  .toArray()[0]
                                  .toObject()[QStringLiteral("celdas")]
                                  .toArray();
    // The two long texts of row 0 plus 3000 short ones. Row i is therefore at index i + 1, and
    // index 3001 holds "fila 3000".
    QCOMPARE(celdas.size(), 3002);
    QCOMPARE(celdas[0].toArray()[3].toString(), larga);
    QCOMPARE(celdas[1].toArray()[3].toString(), ancha);
    QCOMPARE(celdas[3001].toArray()[3].toString(), QStringLiteral("fila 3000"));
  }

  // A workbook past the 109 allocation sectors the header lists (about 7 MB)
  // writes the further sector lists; another reader reads every cell back.
  void libroDeMasDeSieteMegas() {
    xls::Hoja h(QStringLiteral("Grande"));
    const int filas = 2100;
    for (int i = 0; i < filas; ++i) {
      h.pon(i, 0, i);
      // The zero-padded row number makes every text different, so the shared string table cannot
      // merge them. Each has 7 + 3995 = 4002 characters, and 2100 of them give at least 8,404,200
      // bytes.
      h.pon(i, 1, QStringLiteral("%1 ").arg(i, 6, 10, QLatin1Char('0')) + QString(3995, QChar(u'ñ')));
    }
    const auto libro = xls::Libro(h);
    QVERIFY(libro);
    // 109 * 128 * 512 is 7,143,424 bytes. If the texts were shortened below that, the further
    // sector lists would no longer be exercised, so the size is asserted before reading back.
    QVERIFY2(libro->size() > 109 * 128 * 512, qPrintable(QString::number(libro->size())));
    tornix::test::TestHome home;
    const QString archivo = home.ruta(QStringLiteral("grande.xls"));
    QVERIFY(xls::Guarda(h, archivo).ok());
    const QJsonArray celdas = tornix::test::LeeXls(archivo)[QStringLiteral("hojas")]
                                  .toArray()[0]
                                  .toObject()[QStringLiteral("celdas")]
                                  .toArray();
    QCOMPARE(celdas.size(), 2 * filas);
    QCOMPARE(celdas.last().toArray()[3].toString(), QStringLiteral("002099 ") + QString(3995, QChar(u'ñ')));
    // With two cells per row, index 4198 is the number in column 0 of the last row, 2099, and
    // index 4199 is its text.
    QCOMPARE(celdas[2 * filas - 2].toArray()[3].toInt(), filas - 1);
  }

  // What BIFF8 cannot hold is refused with its reason, and a file already
  // there stays as it was; the last row and column that fit are written.
  void refusaLoQueNoCabe_data() {
    QTest::addColumn<int>("fila");
    QTest::addColumn<int>("columna");
    QTest::addColumn<int>("largo");
    QTest::addColumn<QString>("error");
    // An empty error marks a sheet that must be accepted. The data counts rows and columns from 0
    // while the messages count from 1, so row 65535 is the last that fits and 65536 is reported as
    // 65537.
    QTest::newRow("último renglón") << 65535 << 0 << 10 << QString();
    // Tests two limits at once: the last column and the longest text, 32767 characters.
    QTest::newRow("última columna") << 0 << 255 << 32767 << QString();
    QTest::newRow("renglón 65537")
        << 65536 << 0 << 10
        << "El formato Excel 97-2003 admite hasta 65536 renglones y 256 columnas por hoja: la celda del renglón "
           "65537, columna 1 no cabe";
    QTest::newRow("columna 257")
        << 3 << 256 << 10
        << "El formato Excel 97-2003 admite hasta 65536 renglones y 256 columnas por hoja: la celda del renglón 4, "
           "columna 257 no cabe";
    QTest::newRow("renglón negativo")
        << -1 << 0 << 10
        << "El formato Excel 97-2003 admite hasta 65536 renglones y 256 columnas por hoja: la celda del renglón 0, "
           "columna 1 no cabe";
    QTest::newRow("texto largo") << 0 << 0 << 32768
                                 << "El formato Excel 97-2003 admite textos de hasta 32767 caracteres por celda: el "
                                    "del renglón 1, columna 1 tiene 32768";
  }
  void refusaLoQueNoCabe() {
    QFETCH(int, fila);
    QFETCH(int, columna);
    QFETCH(int, largo);
    QFETCH(QString, error);
    tornix::test::TestHome home;
    const QString archivo = home.ruta(QStringLiteral("previo.xls"));
    {
      QFile f(archivo);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("previo");
    }
    xls::Hoja h(QStringLiteral("Hoja"));
    // A valid cell beside the tested one, at a position no data row uses. In the accepted cases it
    // sorts first, so the tested cell is celdas.last().
    h.pon(0, 1, QStringLiteral("antes"));
    h.pon(fila, columna, QString(largo, QLatin1Char('x')));
    const auto r = xls::Guarda(h, archivo);
    // Covers both outcomes, since an accepted sheet is expected to give an empty error text.
    QCOMPARE(r.error(), error);
    QFile f(archivo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    if (!error.isEmpty()) {
      QCOMPARE(f.readAll(), QByteArray("previo"));
      QVERIFY(!xls::Libro(h));
      return;
    }
    f.close();
    const QJsonArray celdas = tornix::test::LeeXls(archivo)[QStringLiteral("hojas")]
                                  .toArray()[0]
                                  .toObject()[QStringLiteral("celdas")]
                                  .toArray();
    QCOMPARE(celdas.size(), 2);
    QCOMPARE(celdas.last().toArray()[0].toInt(), fila);
    QCOMPARE(celdas.last().toArray()[1].toInt(), columna);
  }

  // A sheet without cells is valid: it is written and reads back with an empty cell list.
  void vaciaSinCeldas() {
    tornix::test::TestHome home;
    const QString archivo = home.ruta(QStringLiteral("vacia.xls"));
    QVERIFY(xls::Guarda(xls::Hoja(QStringLiteral("Hoja")), archivo).ok());
    QCOMPARE(tornix::test::LeeXls(archivo)[QStringLiteral("hojas")]
                 .toArray()[0]
                 .toObject()[QStringLiteral("celdas")]
                 .toArray()
                 .size(),
             0);
  }

  // The folder does not exist, so the failure comes from the file and not from the sheet, and must
  // arrive as an error in the result.
  void archivoQueNoSePuedeCrear() {
    QVERIFY(!xls::Guarda(xls::Hoja(QStringLiteral("Hoja")), QStringLiteral("/no/existe/x.xls")).ok());
  }
};

QTEST_GUILESS_MAIN(TstLibroXls)
#include "tst_libro_xls.moc"
