// The bounded decoder of outside pictures: within its bounds a picture decodes,
// past any of them (bytes, declared pixels, scans, time) it is refused with its
// reason; off the caller's thread the answer comes back to the receiver's thread,
// only the last one asked for, and none once the receiver is gone; a list's
// photo column decoded the same way, cell by cell.
#include "testsupport/JpegBarridos.h"
#include "shared/imagenes/FotosPorClave.h"
#include "shared/imagenes/ImagenAcotada.h"

#include <QBuffer>
#include <QImageWriter>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QThread>

using namespace tornix;
using namespace tornix::imagenes;

Q_DECLARE_METATYPE(tornix::imagenes::LimitesImagen)

namespace {
QByteArray jpeg(int ancho, int alto, bool progresivo) {
  QImage i(ancho, alto, QImage::Format_RGB32);
  i.fill(0xff3080c0);
  QByteArray b;
  QBuffer buf(&b);
  buf.open(QIODevice::WriteOnly);
  QImageWriter w(&buf, "jpeg");
  w.setProgressiveScanWrite(progresivo);
  w.write(i);
  return b;
}
}  // namespace

class TstImagenAcotada : public QObject {
  Q_OBJECT
 private slots:
  void limites_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<LimitesImagen>("limites");
    QTest::addColumn<int>("falla");
    QTest::addColumn<QString>("motivo");
    const LimitesImagen comunes;
    LimitesImagen lento;
    lento.barridos = 1000000;
    lento.milisegundos = 200;
    LimitesImagen chico;
    chico.bytes = 1000;
    LimitesImagen pocos;
    pocos.pixeles = 100 * 100;
    const int ok = int(Decodificada::Falla::Ninguna), excede = int(Decodificada::Falla::Excede);
    QTest::newRow("normal") << jpeg(320, 240, false) << comunes << ok << "";
    QTest::newRow("progresiva") << jpeg(320, 240, true) << comunes << ok << "";
    QTest::newRow("100 barridos") << test::JpegDeBarridos(64, 64, 100) << comunes << ok << "";
    QTest::newRow("101 barridos") << test::JpegDeBarridos(2040, 2040, 101) << comunes << excede
                                  << "la imagen tiene más de 100 barridos progresivos";
    QTest::newRow("bomba de barridos") << test::JpegDeBarridos(2040, 2040, 60000) << comunes << excede
                                       << "la imagen tiene más de 100 barridos progresivos";
    QTest::newRow("sin tiempo") << test::JpegDeBarridos(2040, 2040, 20000) << lento << excede
                                << "la imagen tardó más de 0.2 segundos en decodificarse";
    QTest::newRow("bytes") << jpeg(320, 240, false) << chico << excede << "";
    QTest::newRow("pixeles") << jpeg(320, 240, false) << pocos << excede
                             << "la imagen declara 320 x 240 píxeles; el máximo es 10,000 píxeles";
    QTest::newRow("no es imagen") << QByteArray("PIN=1\nSN=x") << comunes << int(Decodificada::Falla::NoEsImagen)
                                  << "el archivo no contiene una imagen válida";
    QByteArray cortada = jpeg(320, 240, false);
    cortada.truncate(40);
    QTest::newRow("cortada") << cortada << comunes << int(Decodificada::Falla::NoEsImagen)
                             << "el archivo no contiene una imagen válida";
  }
  void limites() {
    QFETCH(QByteArray, bytes);
    QFETCH(LimitesImagen, limites);
    QFETCH(int, falla);
    QFETCH(QString, motivo);
    const Decodificada d = Decodifica(bytes, limites);
    QCOMPARE(int(d.falla), falla);
    if (!motivo.isEmpty()) QCOMPARE(d.motivo, motivo);
    QCOMPARE(d.imagen.isNull(), falla != int(Decodificada::Falla::Ninguna));
    if (d.ok()) QCOMPARE(d.imagen.size(), d.lado);
  }

  void barridos() {
    QCOMPARE(BarridosJpeg(test::JpegDeBarridos(64, 64, 37), 1000), 37);
    QCOMPARE(BarridosJpeg(test::JpegDeBarridos(64, 64, 5000), 100), 101);  // counted no further than needed
    QCOMPARE(BarridosJpeg(jpeg(32, 32, false), 100), 1);
    QCOMPARE(BarridosJpeg(QByteArray("\x89PNG"), 100), -1);
  }

  // Off the caller's thread: the answer on the receiver's thread, the last asked
  // for only, none for a receiver gone.
  void aparte() {
    QObject receptor;
    QThread* hilo = nullptr;
    Decodificada recibida;
    int llamadas = 0;
    DecodificaAparte(&receptor, jpeg(64, 48, false), {}, [&](const Decodificada& d) {
      recibida = d;
      hilo = QThread::currentThread();
      ++llamadas;
    });
    QTRY_COMPARE(llamadas, 1);
    QCOMPARE(hilo, QThread::currentThread());
    QVERIFY(recibida.ok());
    QCOMPARE(recibida.imagen.size(), QSize(64, 48));

    FotoAparte foto(&receptor);
    QStringList vistas;
    foto.Pide(jpeg(10, 10, false), [&](const Decodificada& d) { vistas << QString::number(d.imagen.width()); });
    foto.Pide(jpeg(20, 20, false), [&](const Decodificada& d) { vistas << QString::number(d.imagen.width()); });
    QTRY_COMPARE(foto.Pendientes(), 0);
    QCOMPARE(vistas, QStringList{"20"});

    bool llamado = false;
    {
      QObject efimero;
      DecodificaAparte(&efimero, test::JpegDeBarridos(2040, 2040, 60), {},
                       [&](const Decodificada&) { llamado = true; });
    }
    DecodificaAparte(&receptor, jpeg(8, 8, false), {}, [&](const Decodificada&) { ++llamadas; });
    QTRY_COMPARE(llamadas, 2);
    QVERIFY(!llamado);
  }

  // A list's photo column over a slow picture past the time bound: every cell
  // answers at once with no picture, each picture is asked for once whatever
  // the cells that show it, and the model tells of each as it arrives (reduced
  // to the cell, or refused); a reset of the list forgets them.
  void modeloConFotos() {
    QStandardItemModel fuente;
    const auto fila = [&fuente](const QString& nombre, const QByteArray& foto, qint64 clave) {
      auto* celda = new QStandardItem;
      if (!foto.isEmpty()) {
        celda->setData(foto, ModeloConFotos::kRolBytes);
        celda->setData(clave, ModeloConFotos::kRolClave);
      }
      fuente.appendRow({new QStandardItem(nombre), celda});
    };
    const QByteArray ana = jpeg(400, 300, false);
    fila(QStringLiteral("Ana"), ana, 1);
    fila(QStringLiteral("Bomba"), test::JpegDeBarridos(2040, 2040, 20000), 2);
    fila(QStringLiteral("Ana"), ana, 1);
    fila(QStringLiteral("Sin foto"), {}, 3);
    LimitesImagen lento;
    lento.barridos = 1000000;
    lento.milisegundos = 300;
    ModeloConFotos m({1}, QSize(40, 40), nullptr, "jpeg", lento);
    m.setSourceModel(&fuente);
    QSignalSpy cambios(&m, &QAbstractItemModel::dataChanged);
    for (int r = 0; r < 4; ++r) QVERIFY(!m.index(r, 1).data(Qt::DecorationRole).isValid());
    QCOMPARE(m.index(1, 0).data().toString(), QStringLiteral("Bomba"));
    QCOMPARE(m.Fotos().Pendientes(), 2);
    QCOMPARE(m.Fotos().Decodificadas(), 1);  // one on the pool at a time
    QTRY_COMPARE(m.Fotos().Pendientes(), 0);
    QCOMPARE(m.Fotos().Decodificadas(), 2);
    QList<int> avisadas;
    for (const QList<QVariant>& c : cambios) avisadas << c[0].toModelIndex().row();
    std::sort(avisadas.begin(), avisadas.end());
    QCOMPARE(avisadas, (QList<int>{0, 1, 2}));
    QCOMPARE(m.index(0, 1).data(Qt::DecorationRole).value<QImage>().size(), QSize(40, 30));
    QCOMPARE(m.index(2, 1).data(Qt::DecorationRole).value<QImage>().size(), QSize(40, 30));
    QVERIFY(!m.index(1, 1).data(Qt::DecorationRole).isValid());
    QVERIFY(m.Fotos().Rechazada(2));
    QCOMPARE(m.Fotos().Pendientes(), 0);  // neither asked for again

    fuente.clear();
    fila(QStringLiteral("Luis"), jpeg(20, 10, false), 1);
    QVERIFY(!m.index(0, 1).data(Qt::DecorationRole).isValid());
    QTRY_COMPARE(m.index(0, 1).data(Qt::DecorationRole).value<QImage>().size(), QSize(20, 10));
  }
};

QTEST_GUILESS_MAIN(TstImagenAcotada)
#include "tst_imagen_acotada.moc"
