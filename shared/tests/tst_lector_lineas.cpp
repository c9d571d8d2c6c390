// Bounded line reading: line ends of both kinds, units of one, two and four
// bytes in either order, lines past the maximum, a CR LF split by the reading
// block, and where each line starts in the file.
#include "shared/LectorLineas.h"

#include <QBuffer>
#include <QTest>

using tornix::LectorLineas;

namespace {

// Every line as "text|L|start|bytes" (L when it was cut), the text with units
// of more than one byte taken as characters.
QStringList lee(const QByteArray& datos, qsizetype maximo, LectorLineas::Fin fin, LectorLineas::Unidad u,
                qint64 desde = 0) {
  QBuffer b;
  b.setData(datos);
  b.open(QIODevice::ReadOnly);
  b.seek(desde);
  LectorLineas l(b, maximo, fin, u);
  QStringList out;
  QByteArray linea;
  while (l.Siguiente(linea)) {
    QString texto;
    for (qsizetype i = 0; i + u.bytes <= linea.size(); i += u.bytes) {
      quint32 v = 0;
      for (int k = 0; k < u.bytes; ++k)
        v |= quint32(uchar(linea[i + (u.bigEndian ? u.bytes - 1 - k : k)])) << (8 * k);
      texto += QChar(char16_t(v));
    }
    out << QStringLiteral("%1|%2|%3|%4").arg(texto, l.Larga() ? "L" : "").arg(l.Inicio()).arg(l.Bytes());
  }
  return out;
}

QByteArray unidades(const QByteArray& texto, int bytes, bool big) {
  QByteArray out;
  for (const char c : texto) {
    QByteArray u(bytes, '\0');
    u[big ? bytes - 1 : 0] = c;
    out += u;
  }
  return out;
}

}  // namespace

class TstLectorLineas : public QObject {
  Q_OBJECT
 private slots:
  void lineas_data() {
    QTest::addColumn<QByteArray>("texto");  // one byte a character, turned into the units of the row
    QTest::addColumn<int>("bytes");
    QTest::addColumn<bool>("big");
    QTest::addColumn<bool>("crolf");
    QTest::addColumn<int>("maximo");
    QTest::addColumn<QStringList>("lineas");
    const QStringList mixtos{"a||0|1", "b\r||2|2", "c\r\r||5|3", "||9|0", "dd||10|2"};
    QTest::newRow("LF") << QByteArray("a\nb\r\nc\r\r\n\ndd") << 1 << false << false << 10 << mixtos;
    QTest::newRow("CR o LF") << QByteArray("a\r\nb\nc\rd\r\n\r\ne") << 1 << false << true << 10
                             << QStringList{"a||0|1", "b||3|1", "c||5|1", "d||7|1", "||10|0", "e||12|1"};
    QTest::newRow("termina en LF") << QByteArray("a\n") << 1 << false << false << 10 << QStringList{"a||0|1"};
    QTest::newRow("termina en CR") << QByteArray("a\r") << 1 << false << true << 10 << QStringList{"a||0|1"};
    QTest::newRow("vacio") << QByteArray() << 1 << false << true << 10 << QStringList{};
    QTest::newRow("larga") << QByteArray("abcdef\nxy\nabc") << 1 << false << false << 3
                           << QStringList{"abc|L|0|6", "xy||7|2", "abc||10|3"};
    QTest::newRow("maximo 0") << QByteArray("ab\n\n") << 1 << false << false << 0
                              << QStringList{"|L|0|2", "||3|0"};
    QTest::newRow("UTF-16LE") << QByteArray("ab\r\ncdef\rg") << 2 << false << true << 3
                              << QStringList{"ab||0|4", "cde|L|8|8", "g||18|2"};
    QTest::newRow("UTF-16BE") << QByteArray("ab\r\ncd") << 2 << true << true << 5
                              << QStringList{"ab||0|4", "cd||8|4"};
    QTest::newRow("UTF-32LE") << QByteArray("ab\nc") << 4 << false << false << 5 << QStringList{"ab||0|8", "c||12|4"};
    QTest::newRow("UTF-32BE") << QByteArray("a\r\nb") << 4 << true << true << 5 << QStringList{"a||0|4", "b||12|4"};
  }
  void lineas() {
    QFETCH(QByteArray, texto);
    QFETCH(int, bytes);
    QFETCH(bool, big);
    QFETCH(bool, crolf);
    QFETCH(int, maximo);
    QFETCH(QStringList, lineas);
    const LectorLineas::Fin fin = crolf ? LectorLineas::Fin::CRoLF : LectorLineas::Fin::LF;
    QCOMPARE(lee(unidades(texto, bytes, big), maximo, fin, {bytes, big}), lineas);
  }

  // Units 0x0D0A and 0x0A00 are no line ends; a byte short of a unit at the end
  // stays in the last line; the reading starts where the device is.
  void unidadesQueNoSonFin() {
    const QByteArray datos("\x0a\x0d" "a\x00" "\x0a\x00" "b\x00" "c", 9);
    QCOMPARE(lee(datos, 10, LectorLineas::Fin::CRoLF, {2, false}),
             (QStringList{QString(QChar(0x0d0a)) + "a||0|4", "b||6|3"}));
    QCOMPARE(lee(datos, 10, LectorLineas::Fin::CRoLF, {2, false}, 2), (QStringList{"a||2|2", "b||6|3"}));
  }

  // A CR LF split by the reading block ends one line, and a line many blocks
  // long keeps only its maximum while its size is still counted.
  void bloques() {
    QByteArray datos(65535, 'x');
    datos += "\r\nyy";
    QCOMPARE(lee(datos, 100000, LectorLineas::Fin::CRoLF, {}).value(1), QStringLiteral("yy||65537|2"));
    QByteArray larga(3 * 65536 + 7, 'z');
    larga += "\nfin";
    const QStringList l = lee(larga, 5, LectorLineas::Fin::LF, {});
    QCOMPARE(l, (QStringList{"zzzzz|L|0|196615", "fin||196616|3"}));
  }
};

QTEST_GUILESS_MAIN(TstLectorLineas)
#include "tst_lector_lineas.moc"
