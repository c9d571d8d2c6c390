// The printed time card: the print rows of a day (status text, "hh:mm"
// figures, punches that count and their origins, the company variable), the
// refusal of a date without rows, and both built-in templates printed to PDF.
#include "attendance/context/tests/BaseContexto.h"
#include "attendance/processing/ImpresionTarjeta.h"
#include "reports/Maquetador.h"
#include "reports/PlantillasIncluidas.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tornix::db25;
using tornix::db25::test::BaseContexto;

namespace {

// Checks that one employee's day in the database becomes the rows and the PDF of a printed time
// card. A fixture stores an employee and two attendance rows of the same date, and each test
// builds its own copy and stops unless it loaded. One test reads the print source field by field,
// the other hands the same source to a template and inspects the written bytes.
const QDate kDia(2025, 3, 3);

struct Tarjeta : BaseContexto {
  // True only when the base context and the three inserts succeeded; the && chain stops at the
  // first failure, so tests check this before using the data.
  bool listo = false;
  Tarjeta() {
    ctx.gRFC = QStringLiteral("ABC010101XX1");
    ctx.gEmpresa.RazonSocial = QStringLiteral("Prueba SA");
    // An empty text from ejecuta counts as success. The figures are picked so that stored and
    // printed values differ: 545 minutes worked, 60 of meal, 90 of authorised overtime against 0
    // of plain overtime, and a delay of -15.
    listo = ok &&
            ejecuta(
                "Insert Into Empleados (ClaveEmpleado, Nombre, ApellidoPaterno, ApellidoMaterno) Values (7, "
                "'Ana', 'Lopez', 'Diaz')")
                .isEmpty() &&
            ejecuta(
                "Insert Into Asistencia (NumAsistencia, ClaveEmpleado, TipoDia, Entrada, Salida, EntradaComida, "
                "SalidaComida, MinutosParaComida, StatusEntrada, RegistroEntrada, OrigenEntrada, StatusSalida, "
                "RegistroSalida, OrigenSalida, MinutosTrabajados, TiempoExtra, MinutosDeComida, "
                "TiempoExtraAutorizado, RetardoEntrada) Values (1, 7, 1, ?, ?, ?, ?, 60, 'S', ?, 1, 'S', ?, 0, "
                "545, 0, 60, 90, -15)",
                {QDateTime(kDia, QTime(8, 0)), QDateTime(kDia, QTime(17, 0)), QDateTime(kDia, QTime(13, 0)),
                 QDateTime(kDia, QTime(14, 0)), QDateTime(kDia, QTime(7, 45)), QDateTime(kDia, QTime(17, 0))})
                .isEmpty() &&
            // A second row of the same date: an overtime row of a rest type.
            ejecuta(
                "Insert Into Asistencia (NumAsistencia, ClaveEmpleado, TipoDia, Entrada, Salida) Values (2, 7, "
                "100, ?, ?)",
                {QDateTime(kDia, QTime(20, 0)), QDateTime(kDia, QTime(22, 0))})
                .isEmpty();
  }
};

}  // namespace

class TstImpresionTarjeta : public QObject {
  Q_OBJECT

 private slots:
  void filas() {
    Tarjeta t;
    QVERIFY(t.listo);
    auto f = FuenteTarjeta(t.ctx, 7, kDia);
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QCOMPARE((*f)->filas(), 2);
    // Looks a column up by name, ignoring case, so the checks don't depend on column order.
    const auto campo = [&](int fila, const char* nombre) {
      const QStringList campos = (*f)->campos();
      for (int i = 0; i < campos.size(); ++i)
        if (campos[i].compare(QLatin1String(nombre), Qt::CaseInsensitive) == 0) return (*f)->valor(fila, i);
      // A missing column gives a text instead of a null value, so it can't pass the null check
      // below.
      return QVariant(QStringLiteral("sin campo"));
    };
    QCOMPARE(campo(0, "StatusAsistencia").toString(), QStringLiteral("Asistencia"));
    // 545 minutes less the 60 of meal leave 485, that is 8 h 5 min.
    QCOMPARE(campo(0, "HorasTrabajadas").toString(), QStringLiteral("08:05"));
    QCOMPARE(campo(0, "HorasDeComida").toString(), QStringLiteral("01:00"));
    // Comes from the 90 authorised minutes; the row's TiempoExtra is 0.
    QCOMPARE(campo(0, "HorasExtra").toString(), QStringLiteral("01:30"));
    // The stored -15 prints as 0: an early arrival is no negative delay.
    QCOMPARE(campo(0, "RetardoEntrada").toInt(), 0);
    QCOMPARE(campo(0, "OrigenEntrada").toString(), QStringLiteral("Manual"));
    // Origin 0 reads as the clock, 1 as manual.
    QCOMPARE(campo(0, "OrigenSalida").toString(), QStringLiteral("Reloj"));
    QCOMPARE(campo(0, "OrigenEntradaComida").toString(), QString());
    QVERIFY(campo(0, "RegistroEntradaComida").isNull());  // a punch that does not count
    QCOMPARE(campo(0, "Nombre").toString(), QStringLiteral("Ana Lopez Diaz"));
    // Day type 100, from the second insert.
    QCOMPARE(campo(1, "StatusAsistencia").toString(), QStringLiteral("Tiempo extra discontinuo"));
    QCOMPARE((*f)->variable(QStringLiteral("Empresa")).toString(), QStringLiteral("ABC010101XX1 Prueba SA"));

    const auto nada = FuenteTarjeta(t.ctx, 7, kDia.addDays(1));
    QVERIFY(!nada.ok());
    QCOMPARE(nada.error(), QStringLiteral("¡No hay registro de asistencia!"));
  }

  // Qt Test runs pdf() once for each row added here.
  void pdf_data() {
    QTest::addColumn<int>("reporte");
    QTest::newRow("con foto") << kTarjetaConFoto;
    QTest::newRow("sin foto") << kTarjetaSinFoto;
  }
  void pdf() {
    QFETCH(int, reporte);
    Tarjeta t;
    QVERIFY(t.listo);
    auto f = FuenteTarjeta(t.ctx, 7, kDia);
    QVERIFY(f.ok());
    const auto e = tornix::reportes::EligePlantilla({}, PlantillaTarjeta(reporte));
    QVERIFY2(e.plantilla, qPrintable(e.aviso));
    // Deleted with its contents when the test function returns, also after a failed check.
    QTemporaryDir dir;
    const QString archivo = dir.filePath(QStringLiteral("tarjeta.pdf"));
    const auto generado = tornix::reportes::GeneraPdf(e.plantilla, **f, archivo);
    QVERIFY2(generado.ok(), qPrintable(generado.error()));
    QFile pdf(archivo);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    QVERIFY(bytes.startsWith("%PDF-"));
    // Both rows of the date share one page: the group changes with the weekday only.
    QVERIFY(bytes.contains("/Type /Pages /Count 1 "));
  }
};

// Drawing text in Qt needs a GUI application object, which the guiless main doesn't create.
QTEST_MAIN(TstImpresionTarjeta)
#include "tst_impresion_tarjeta.moc"
