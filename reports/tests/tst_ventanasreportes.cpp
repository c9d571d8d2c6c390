/*
 * Exercises the report preview window and the template designer as a user would: child widgets are
 * found by object name and clicked or edited, then the label's pixmap, the status text or the
 * written PDF is examined. Layout and output finish in the background, so the tests wait with the
 * QTRY macros, which run the event loop, before reading results. Message boxes go to an
 * interceptor installed before each test, which records them and answers at once. The card fixture
 * gives four pages, and the page numbers checked rest on that.
 */
#include "Fixtures.h"
#include "reports/widgets/DisenadorReporte.h"
#include "reports/Maquetador.h"
#include "reports/widgets/VistaPrevia.h"
#include "shared/widgets/Mensajes.h"
#include "reports/ModoTabla.h"
#include "testsupport/JpegBarridos.h"
#include "testsupport/PausaEventos.h"
#include "testsupport/TestSupport.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QThread>

#include <atomic>

using namespace tornix;
using namespace tornix::reportes;

class TstVentanasReportes : public QObject {
  Q_OBJECT

  struct Caja {
    mensajes::Tipo tipo;
    QString texto;
  };
  // Boxes raised since the current test, or data row, began, in the order they came.
  QList<Caja> cajas_;
  mensajes::Respuesta respuesta_ = mensajes::Si;

 private slots:
  // Qt Test calls this before each test function and each data row, so boxes from one are not
  // counted in the next. The interceptor holds a pointer to this object and writes to cajas_.
  void init() {
    cajas_.clear();
    mensajes::EstableceInterceptor([this](mensajes::Tipo t, const QString&, const QString& texto) {
      cajas_ << Caja{t, texto};
      return respuesta_;
    });
  }

  void vistaPrevia() {
    std::shared_ptr<FuenteDatos> f = reportes::test::Tarjetas();
    TfrmVistaPrevia v([](const FuenteDatos&) { return reportes::test::Lee(reportes::test::kTarjetas); }, f);
    auto* lbl = v.findChild<QLabel*>(QStringLiteral("lblPagina"));
    // The layout runs on a worker, so the page number and button states are checked only after it
    // reports its end.
    QTRY_VERIFY(v.Compuesto());
    QCOMPARE(v.paginaActual(), 1);
    QVERIFY(!v.findChild<QPushButton*>(QStringLiteral("btnAnterior"))->isEnabled());
    QTest::mouseClick(v.findChild<QPushButton*>(QStringLiteral("btnSiguiente")), Qt::LeftButton);
    QCOMPARE(v.paginaActual(), 2);
    QTest::mouseClick(v.findChild<QPushButton*>(QStringLiteral("btnUltima")), Qt::LeftButton);
    QCOMPARE(v.paginaActual(), 4);
    QVERIFY(!v.findChild<QPushButton*>(QStringLiteral("btnSiguiente"))->isEnabled());
    QCOMPARE(v.findChild<QLabel*>(QStringLiteral("lblPaginas"))->text(), QStringLiteral("de 4"));
    const int ancho = lbl->pixmap().width();
    // At the starting zoom, a page 210 mm wide at 96 dots per inch gives 210 * 96 / 25.4 = 793.7,
    // rounded to 794 pixels.
    QCOMPARE(ancho, qRound(210 * 96 / 25.4));
    QTest::mouseClick(v.findChild<QPushButton*>(QStringLiteral("btnAcercar")), Qt::LeftButton);
    QVERIFY(lbl->pixmap().width() > ancho);
    // The page image shows ink where the display list puts the page title.
    v.estableceZoom(1.0);
    v.muestraPagina(1);
    const QImage im = lbl->pixmap().toImage();
    // Pixels per millimetre, about 3.78. The scan covers x from 45 to 225 and y from 37 to 59, and
    // stops at the first pixel darker than mid grey.
    const qreal k = 96 / 25.4;
    bool tinta = false;
    for (int x = int(12 * k); x < int(60 * k) && !tinta; ++x)
      for (int y = int(10 * k); y < int(16 * k) && !tinta; ++y) tinta = qGray(im.pixel(x, y)) < 128;
    QVERIFY(tinta);

    tornix::test::TestHome home;
    const QString pdf = home.ruta(QStringLiteral("vista.pdf"));
    QVERIFY(v.guardaPdf(pdf));
    QVERIFY(!v.guardaPdf(pdf));  // one output at a time
    // The file is opened only once the job has ended; until then it may be absent or incomplete.
    QTRY_VERIFY(!v.Trabajando());
    QCOMPARE(reportes::test::PaginasPdf(pdf), 4);
    // The preview's file is the one the page-by-page layout writes.
    const QString directo = home.ruta(QStringLiteral("directo.pdf"));
    QVERIFY(GeneraPdf(reportes::test::Lee(reportes::test::kTarjetas), *f, directo).ok());
    // Pages are compared by their extracted text, numbered from 1, not by the bytes of the two
    // files.
    for (int i = 1; i <= 4; ++i) QCOMPARE(reportes::test::TextoPdf(pdf, i), reportes::test::TextoPdf(directo, i));
    // Printing goes through the printer's own painter path.
    auto impresora = std::make_shared<QPrinter>(QPrinter::HighResolution);
    impresora->setOutputFormat(QPrinter::PdfFormat);
    const QString impreso = home.ruta(QStringLiteral("impreso.pdf"));
    impresora->setOutputFileName(impreso);
    QVERIFY(v.imprimeEn(impresora));
    QTRY_VERIFY(!v.Trabajando());
    QCOMPARE(reportes::test::PaginasPdf(impreso), 4);
    QVERIFY(reportes::test::TextoPdf(impreso, 2).contains(QStringLiteral("Empleado: 2 EMPLEADO 2")));
    // The printer's page range: those pages only, as they come.
    impresora = std::make_shared<QPrinter>(QPrinter::HighResolution);
    impresora->setOutputFormat(QPrinter::PdfFormat);
    const QString rango = home.ruta(QStringLiteral("rango.pdf"));
    impresora->setOutputFileName(rango);
    impresora->setPrintRange(QPrinter::PageRange);
    // Both ends are included, so two of the four pages are printed: page 1 of this file must match
    // page 2 of the full print, and its page 2 must match page 3.
    impresora->setFromTo(2, 3);
    QVERIFY(v.imprimeEn(impresora));
    QTRY_VERIFY(!v.Trabajando());
    QCOMPARE(reportes::test::PaginasPdf(rango), 2);
    QCOMPARE(reportes::test::TextoPdf(rango, 1), reportes::test::TextoPdf(impreso, 2));
    QCOMPARE(reportes::test::TextoPdf(rango, 2), reportes::test::TextoPdf(impreso, 3));
    // Paging, saving and printing must all have gone by without a message box, even the refused
    // second save.
    QVERIFY(cajas_.isEmpty());
  }

  // A long report is laid out on the preview's worker: the window keeps
  // answering while the pages come, and a preview closed before the end stops
  // its layout.
  void vistaPreviaLarga() {
    auto larga = std::make_shared<FuenteTabla>(QStringList{QStringLiteral("Clave"), QStringLiteral("Nombre")});
    for (int i = 0; i < 20000; ++i) larga->agregaFila({i, QStringLiteral("EMPLEADO %1 APELLIDO").arg(i)});
    // Written by the thread that builds the template and read by the window's thread, hence
    // atomic. It is declared before both previews because the lambda holds a reference to it:
    // locals are destroyed in reverse order, so it outlives them.
    std::atomic<QThread*> hilo = nullptr;
    const auto tabla = [&hilo](const FuenteDatos& f) {
      hilo = QThread::currentThread();
      return PlantillaTabla(f, {});
    };
    {
      // The first preview has its own block, so it is destroyed before the second is created and
      // the pause measured is that of a single window.
      TfrmVistaPrevia v(tabla, larga);
      v.show();
      tornix::test::PausaEventos pausa;
      QTRY_VERIFY_WITH_TIMEOUT(v.Compuesto(), 120000);
      QVERIFY2(pausa.mayor() < tornix::test::kPausaTolerada, qPrintable(QString::number(pausa.mayor())));
      // The template must have been built, and on a thread other than the one running the test.
      QVERIFY(hilo.load() && hilo.load() != QThread::currentThread());
      QCOMPARE(v.documento().paginas.size(), v.documento().totalPaginas);
      QVERIFY(v.documento().totalPaginas > 100);
      // Rows are numbered from 0, so the last of the 20000 is 19999. It must be on the last page,
      // whose index is the page total minus one.
      QVERIFY(v.documento().buscaTexto(v.documento().totalPaginas - 1, QStringLiteral("EMPLEADO 19999 APELLIDO")));
    }
    // Waits only for the first page, then lets the function end, so the destructor normally runs
    // with the layout still going. If the whole layout finishes first, the wait ends as well.
    TfrmVistaPrevia cerrada(tabla, larga);
    QTRY_VERIFY_WITH_TIMEOUT(!cerrada.documento().paginas.isEmpty() || cerrada.Compuesto(), 60000);
  }

  // The pictures of a page are decoded off the window's thread, in the
  // designer's preview and in the preview: a page shows at once without them,
  // then drawn again with each as it arrives; a picture past the decoder's
  // bounds is refused and the page stays without it.
  void fotosAparte_data() {
    QTest::addColumn<bool>("disenador");
    QTest::addColumn<QByteArray>("foto");
    QTest::addColumn<bool>("roja");
    // A plain picture that decodes, against one the decoder must refuse; each is tried in both
    // windows. The column roja tells which outcome to expect.
    const QByteArray roja = reportes::test::Jpeg(40, 20, Qt::red);
    const QByteArray bomba = tornix::test::JpegDeBarridos(2040, 2040, 60000);
    QTest::newRow("diseñador") << true << roja << true;
    QTest::newRow("diseñador, bomba") << true << bomba << false;
    QTest::newRow("vista previa") << false << roja << true;
    QTest::newRow("vista previa, bomba") << false << bomba << false;
  }
  void fotosAparte() {
    QFETCH(bool, disenador);
    QFETCH(QByteArray, foto);
    QFETCH(bool, roja);
    // Page 1 shows the first employee's photo, page 3 the third one's.
    std::shared_ptr<FuenteDatos> f = reportes::test::Tarjetas(foto, reportes::test::Jpeg(40, 20, Qt::blue));
    std::unique_ptr<TfrmDisenadorReporte> d;
    std::unique_ptr<TfrmVistaPrevia> v;
    QLabel* lbl = nullptr;
    // Must equal the scale at which the window draws its page, 1.0 in the preview and 0.75 in the
    // designer, or centro would look at the wrong pixel.
    qreal zoom = 1.0;
    // Points into the window held by d or v, so it is valid only while that window lives.
    const imagenes::FotosPorClave* fotos = nullptr;
    if (disenador) {
      d = std::make_unique<TfrmDisenadorReporte>(reportes::test::kTarjetas, *f);
      lbl = d->findChild<QLabel*>(QStringLiteral("lblVistaPrevia"));
      fotos = &d->Fotos();
      zoom = 0.75;
      QTRY_COMPARE(d->paginasVistaPrevia(), 4);
    } else {
      v = std::make_unique<TfrmVistaPrevia>(
          [](const FuenteDatos&) { return reportes::test::Lee(reportes::test::kTarjetas); }, f);
      lbl = v->findChild<QLabel*>(QStringLiteral("lblPagina"));
      fotos = &v->Fotos();
      QTRY_VERIFY(v->Compuesto());
    }
    // The middle of the photo's box on the page shown.
    const auto centro = [&] {
      const QImage im = lbl->pixmap().toImage();
      // The point 185 mm across and 38 mm down falls on pixel (699, 144) at zoom 1.0 and on (524,
      // 108) at 0.75. With no image yet the result is 0, which matches none of white, red or blue.
      const qreal k = 96 * zoom / 25.4;
      return im.isNull() ? QRgb(0) : im.pixel(qRound(185 * k), qRound(38 * k));
    };
    const QRgb blanco = qRgb(255, 255, 255);
    // Each channel may be off by up to 59, since JPEG compression and scaling do not keep pure
    // colours exact.
    const auto es = [](QRgb c, QColor color) {
      return qAbs(qRed(c) - color.red()) < 60 && qAbs(qGreen(c) - color.green()) < 60 &&
             qAbs(qBlue(c) - color.blue()) < 60;
    };
    QTRY_COMPARE(fotos->Pendientes(), 0);
    // Key 0 is the first employee's picture; it must be refused exactly when the row supplies the
    // oversized one.
    QCOMPARE(fotos->Rechazada(0), !roja);
    if (roja)
      QVERIFY(es(centro(), Qt::red));
    else
      QCOMPARE(centro(), blanco);

    if (disenador)
      d->findChild<QSpinBox*>(QStringLiteral("edPaginaPrevia"))->setValue(3);
    else
      v->muestraPagina(3);
    // Changing the page draws it within the call, and no events run before this check, so the
    // photo's place must still be blank with its decoding pending. The QTRY below lets the picture
    // arrive and the page be redrawn.
    QCOMPARE(centro(), blanco);
    QVERIFY(fotos->Pendientes() > 0);
    QTRY_VERIFY(es(centro(), Qt::blue));
  }

  void disenador() {
    auto f = reportes::test::Tarjetas();
    TfrmDisenadorReporte d(reportes::test::kTarjetas, *f);
    auto* campos = d.findChild<QListWidget*>(QStringLiteral("lbCampos"));
    QCOMPARE(campos->count(), f->campos().size());
    QVERIFY(!d.findChild<QListWidget*>(QStringLiteral("lbVariables"))
                 ->findItems(QStringLiteral("Empresa"), Qt::MatchExactly)
                 .isEmpty());
    QTRY_COMPARE(d.paginasVistaPrevia(), 4);

    // A fault is refused with its line and column, and nothing is handed back.
    auto* texto = d.findChild<QPlainTextEdit*>(QStringLiteral("mmPlantilla"));
    QString t = QString::fromUtf8(reportes::test::kTarjetas);
    t.replace(QStringLiteral("alto=12"), QStringLiteral("alto=doce"));
    texto->setPlainText(t);
    // Called directly so as not to wait for the timer that follows typing. The parse happens
    // within the call, so the page count and the status can be checked at once.
    d.actualizaVistaPrevia();
    QCOMPARE(d.paginasVistaPrevia(), 0);
    QVERIFY(d.estado().startsWith(QStringLiteral("Línea 4, columna 29")));
    // The preview is laid out on the designer's worker, the latest text winning:
    // a fault typed meanwhile is what stays.
    texto->setPlainText(QString::fromUtf8(reportes::test::kTarjetas));
    d.actualizaVistaPrevia();
    // A valid text leaves a layout running; the faulty text set next must cancel it, and its late
    // result must not replace the error shown.
    QVERIFY(d.Componiendo());
    texto->setPlainText(t);
    d.actualizaVistaPrevia();
    QTRY_VERIFY(!d.Componiendo());
    QCOMPARE(d.paginasVistaPrevia(), 0);
    QVERIFY(d.estado().startsWith(QStringLiteral("Línea 4, columna 29")));
    // Shown first, so that the visibility check after the click proves that the refusal left the
    // dialog open.
    d.show();
    QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("btnAceptar")), Qt::LeftButton);
    QCOMPARE(cajas_.size(), 1);
    QCOMPARE(cajas_[0].tipo, mensajes::Tipo::Error);
    QVERIFY(cajas_[0].texto.contains(QStringLiteral("Línea 4, columna 29")));
    QVERIFY(d.isVisible());
    QCOMPARE(d.result(), int(QDialog::Rejected));
    QCOMPARE(texto->textCursor().blockNumber(), 3);
    QCOMPARE(texto->textCursor().positionInBlock(), 28);

    // Mended, it is accepted as typed.
    t.replace(QStringLiteral("alto=doce"), QStringLiteral("alto=14"));
    texto->setPlainText(t);
    QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("btnAceptar")), Qt::LeftButton);
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(d.texto(), t.toUtf8());
  }
};

// Supplies main with a QApplication, which widgets need. The moc output is included after it
// because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(TstVentanasReportes)
#include "tst_ventanasreportes.moc"
