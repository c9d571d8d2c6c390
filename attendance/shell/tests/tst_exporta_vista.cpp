// The list screens' export of a grid: the file is written on a worker of the
// export's own while the window goes on, and the outcome comes queued.
#include "attendance/context/Avisos.h"
#include "attendance/shell/ExportaVista.h"
#include "testsupport/PausaEventos.h"
#include "testsupport/Ventanas.h"
#include "shared/widgets/GridKit.h"

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

using namespace tornix;
using namespace tornix::db25;

namespace {
constexpr int kFilas = 20000;

void llena(QStandardItemModel& m) {
  m.setColumnCount(3);
  m.setHorizontalHeaderLabels({QStringLiteral("Clave"), QStringLiteral("Nombre"), QStringLiteral("Puesto")});
  for (int r = 0; r < kFilas; ++r)
    m.appendRow({new QStandardItem(QString::number(r + 1)), new QStandardItem(QStringLiteral("Empleado %1").arg(r + 1)),
                 new QStandardItem(QStringLiteral("Operador"))});
}

// The next save dialog answers `archivo`.
void eligeArchivo(const QString& archivo) {
  test::enElModal<QFileDialog>([archivo](QFileDialog* d) {
    d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(archivo);
    QMetaObject::invokeMethod(d, "accept");
  });
}

QObject* trabajo(const GridKit& g) { return g.findChild<QObject*>(QStringLiteral("trabajoExportacion")); }
}  // namespace

class TstExportaVista : public QObject {
  Q_OBJECT

  QStringList avisos_;

 private slots:
  // The boxes the outcome shows, in order.
  void init() {
    avisos_.clear();
    avisos::EstableceReceptor([this](avisos::Tipo, const QString& t) { return avisos_ << t, true; });
  }
  void cleanup() { avisos::EstableceReceptor({}); }

  // Each format: the call returns with the write under way on its worker (the
  // outcome can only come through the window's events), the file is whole once
  // the worker is gone, and a failure is told after the call, queued.
  void escribeAparte_data() {
    using E = TfraConsulta::Exportacion;
    QTest::addColumn<int>("formato");
    QTest::addColumn<QString>("extension");
    QTest::newRow("excel") << int(E::Excel) << "xlsx";
    QTest::newRow("txt") << int(E::TXT) << "txt";
    QTest::newRow("html") << int(E::HTML) << "html";
    QTest::newRow("xml") << int(E::XML) << "xml";
  }
  void escribeAparte() {
    QFETCH(int, formato);
    QFETCH(QString, extension);
    QTemporaryDir dir;
    QStandardItemModel modelo;
    llena(modelo);
    GridKit grid;
    grid.setModel(&modelo);
    grid.show();
    const auto exporta = [&] { ExportaVista(&grid, TfraConsulta::Exportacion(formato), QStringLiteral("Empleados")); };
    const QString archivo = dir.filePath(QStringLiteral("lista.") + extension);
    eligeArchivo(archivo);
    exporta();
    QVERIFY2(trabajo(grid), "the file was written before the call returned");
    test::PausaEventos pausa;
    QTRY_VERIFY_WITH_TIMEOUT(!trabajo(grid), 60000);
    QVERIFY2(pausa.mayor() < test::kPausaTolerada, qPrintable(QString::number(pausa.mayor())));
    QVERIFY2(avisos_.isEmpty(), qPrintable(avisos_.join('\n')));
    QFile f(archivo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    if (extension == QLatin1String("xlsx"))
      QVERIFY(f.size() > 100000);
    else
      QVERIFY(f.readAll().contains(QByteArrayLiteral("20000")));  // the last row

    eligeArchivo(dir.filePath(QStringLiteral("no/existe/lista.") + extension));
    exporta();
    QVERIFY(avisos_.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(avisos_.size(), 1, 60000);
  }

  // A grid closed while its file is written waits for it in its end; nothing is told.
  void cierreDuranteLaEscritura() {
    QTemporaryDir dir;
    QStandardItemModel modelo;
    llena(modelo);
    auto* grid = new GridKit;
    grid->setModel(&modelo);
    const QString archivo = dir.filePath(QStringLiteral("lista.txt"));
    eligeArchivo(archivo);
    ExportaVistaTXT(grid, QStringLiteral("Empleados"));
    QVERIFY(trabajo(*grid));
    delete grid;
    QFile f(archivo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().contains(QByteArrayLiteral("20000")));  // the last row
    QCoreApplication::sendPostedEvents();
    QVERIFY(avisos_.isEmpty());
  }
};

QTEST_MAIN(TstExportaVista)
#include "tst_exporta_vista.moc"
