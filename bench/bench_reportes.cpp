// Report engine throughput: a general-attendance-sized template (one block per
// day row with schedule, punches, worked time and incidence) over 1 000
// employees x 31 days, composed and written to PDF; prints pages per second and
// the peak resident memory.
//   bench_reportes [employees] [output.pdf]
#include "reports/Maquetador.h"
#include "reports/Plantilla.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>

#include <sys/resource.h>

#include <cstdio>

using namespace tornix::reportes;

namespace {

const char* kGeneral = R"(tornix-reporte 1
pagina papel=Carta margenes=10,10,10,10
letra familia="DejaVu Sans" puntos=8
banda encabezadoPagina alto=16
  texto x=0 y=0 ancho=120 alto=7 puntos=13 negrita=si valor="Reporte general de asistencia"
  texto x=120 y=0 ancho=75.9 alto=5 alinear=derecha valor="[Empresa]"
  texto x=120 y=5 ancho=75.9 alto=5 alinear=derecha valor="Tornix [Version]"
  linea x1=0 y1=13 x2=195.9 y2=13 grosor=0.3
  linea x1=0 y1=14 x2=195.9 y2=14 grosor=0.3
banda datos alto=33
  texto x=0 y=0 ancho=100 alto=5 negrita=si valor="[NOMBRE]"
  texto x=100 y=0 ancho=95.9 alto=5 alinear=derecha valor="[FormatDateTime('dddd dd mmmm yyyy', ENTRADA)]"
  texto x=0 y=5 ancho=40 alto=4 valor="Empleado: [CLAVEEMPLEADO]"
  texto x=40 y=5 ancho=100 alto=4 valor="Departamento: [CLAVEDEPARTAMENTO] [DESCRIPCIONDEPARTAMENTO]"
  texto x=140 y=5 ancho=55.9 alto=4 alinear=derecha valor="[REFERENCIA]"
  texto x=0 y=10 ancho=25 alto=4.5 marco=todo valor=""
  texto x=25 y=10 ancho=35 alto=4.5 marco=todo negrita=si alinear=centro valor="Entrada"
  texto x=60 y=10 ancho=35 alto=4.5 marco=todo negrita=si alinear=centro valor="Entrada comida"
  texto x=95 y=10 ancho=35 alto=4.5 marco=todo negrita=si alinear=centro valor="Salida comida"
  texto x=130 y=10 ancho=35 alto=4.5 marco=todo negrita=si alinear=centro valor="Salida"
  texto x=0 y=14.5 ancho=25 alto=4.5 marco=todo negrita=si valor="Horario"
  texto x=25 y=14.5 ancho=35 alto=4.5 marco=todo alinear=centro valor="[FormatDateTime('ddd hh:nn', ENTRADA)]"
  texto x=60 y=14.5 ancho=35 alto=4.5 marco=todo alinear=centro valor="[FormatDateTime('ddd hh:nn', ENTRADACOMIDA)]"
  texto x=95 y=14.5 ancho=35 alto=4.5 marco=todo alinear=centro valor="[FormatDateTime('ddd hh:nn', SALIDACOMIDA)]"
  texto x=130 y=14.5 ancho=35 alto=4.5 marco=todo alinear=centro valor="[FormatDateTime('ddd hh:nn', SALIDA)]"
  texto x=0 y=19 ancho=25 alto=4.5 marco=todo negrita=si valor="Checadas"
  texto x=25 y=19 ancho=35 alto=4.5 marco=todo alinear=centro valor="[IIF(STATUSENTRADA = 'N', '', FormatDateTime('ddd hh:nn', REGISTROENTRADA))]"
  texto x=60 y=19 ancho=35 alto=4.5 marco=todo alinear=centro valor="[IIF(STATUSENTRADACOMIDA = 'N', '', FormatDateTime('ddd hh:nn', REGISTROENTRADACOMIDA))]"
  texto x=95 y=19 ancho=35 alto=4.5 marco=todo alinear=centro valor="[IIF(STATUSSALIDACOMIDA = 'N', '', FormatDateTime('ddd hh:nn', REGISTROSALIDACOMIDA))]"
  texto x=130 y=19 ancho=35 alto=4.5 marco=todo alinear=centro valor="[IIF(STATUSSALIDA = 'N', '', FormatDateTime('ddd hh:nn', REGISTROSALIDA))]"
  texto x=167 y=10 ancho=28.9 alto=4.5 valor="Status: [STATUSASISTENCIA]"
  texto x=0 y=24 ancho=50 alto=4 valor="Horas trabajadas [HORASTRABAJADAS]"
  texto x=50 y=24 ancho=50 alto=4 valor="Horas de comida [HORASDECOMIDA]"
  texto x=100 y=24 ancho=50 alto=4 valor="Horas extra [HORASEXTRA]"
  texto x=0 y=28 ancho=195.9 alto=4 valor="Incidencia: [CLAVEINCIDENCIA] [DESCRIPCIONINCIDENCIA]"
banda piePagina alto=6
  texto x=0 y=1 ancho=195.9 alto=5 alinear=derecha valor="Pág.: [Page] de [TotalPages]"
)";

// The kernel keeps ru_maxrss as a high-water mark, in kilobytes on Linux, so it never falls when
// memory is freed and two readings can only show growth. The structure starts zeroed, so a failed
// call reads as 0.
qint64 memoriaPicoKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  // Must run before the application object is built, since Qt picks its platform plugin in that
  // constructor. An unset or empty variable becomes offscreen, which lets the benchmark run with
  // no display; a value the caller chose is kept.
  qputenv("QT_QPA_PLATFORM",
          qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  QGuiApplication app(argc, argv);
  // Read after the application object, which takes Qt's own options such as -platform out of argc
  // and argv. Text that is not a number converts to 0 and is raised to 1, so a mistyped count runs
  // one employee and not the default 1000.
  const int empleados = argc > 1 ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : 1000;
  const QString salida =
      argc > 2 ? QString::fromLocal8Bit(argv[2]) : QDir::temp().filePath(QStringLiteral("bench_reportes.pdf"));
  const int dias = 31;

  ErrorPlantilla error;
  std::shared_ptr<Plantilla> plantilla = Plantilla::lee(kGeneral, &error);
  if (!plantilla) {
    std::fprintf(stderr, "%s\n", qPrintable(error.texto()));
    return 1;
  }
  // The order of these names is the order of the values in each agregaFila call below; a column
  // added or moved here has to move there too, or the values land under the wrong names.
  FuenteTabla f({QStringLiteral("CLAVEEMPLEADO"),
                 QStringLiteral("NOMBRE"),
                 QStringLiteral("REFERENCIA"),
                 QStringLiteral("CLAVEDEPARTAMENTO"),
                 QStringLiteral("DESCRIPCIONDEPARTAMENTO"),
                 QStringLiteral("ENTRADA"),
                 QStringLiteral("ENTRADACOMIDA"),
                 QStringLiteral("SALIDACOMIDA"),
                 QStringLiteral("SALIDA"),
                 QStringLiteral("REGISTROENTRADA"),
                 QStringLiteral("REGISTROENTRADACOMIDA"),
                 QStringLiteral("REGISTROSALIDACOMIDA"),
                 QStringLiteral("REGISTROSALIDA"),
                 QStringLiteral("STATUSENTRADA"),
                 QStringLiteral("STATUSENTRADACOMIDA"),
                 QStringLiteral("STATUSSALIDACOMIDA"),
                 QStringLiteral("STATUSSALIDA"),
                 QStringLiteral("STATUSASISTENCIA"),
                 QStringLiteral("HORASTRABAJADAS"),
                 QStringLiteral("HORASDECOMIDA"),
                 QStringLiteral("HORASEXTRA"),
                 QStringLiteral("CLAVEINCIDENCIA"),
                 QStringLiteral("DESCRIPCIONINCIDENCIA")});
  // 31 000 rows for the default 1000 employees.
  f.reserva(empleados * dias);
  const QDate inicio(2026, 3, 1);
  for (int e = 1; e <= empleados; ++e) {
    const QString nombre = QStringLiteral("EMPLEADO %1 APELLIDO PATERNO MATERNO").arg(e);
    const QString depto = QStringLiteral("DEPARTAMENTO %1").arg(e % 20);
    for (int d = 0; d < dias; ++d) {
      const QDate dia = inicio.addDays(d);
      // Minutes late, 0 to 16, varied by employee and day but the same on every run, so runs stay
      // comparable. Employee 1 gets 7 on the first day (ASISTENCIA), 13 on the third (RETARDO,
      // above 10) and 16 on the fourth, the one value that also adds incidence 3. On the tenth it
      // is 0, which marks the meal entry 'N' and makes the template's IIF print that cell blank.
      const int tarde = (e * 7 + d * 3) % 17;
      const QString n = QStringLiteral("N"), s = QStringLiteral("S");
      f.agregaFila({e,
                    nombre,
                    QStringLiteral("REF%1").arg(e, 5, 10, QLatin1Char('0')),
                    e % 20,
                    depto,
                    QDateTime(dia, QTime(8, 0)),
                    QDateTime(dia, QTime(13, 0)),
                    QDateTime(dia, QTime(14, 0)),
                    QDateTime(dia, QTime(17, 0)),
                    QDateTime(dia, QTime(8, tarde)),
                    QDateTime(dia, QTime(13, 2)),
                    QDateTime(dia, QTime(13, 58)),
                    QDateTime(dia, QTime(17, 5)),
                    s,
                    tarde == 0 ? n : s,
                    s,
                    s,
                    tarde > 10 ? QStringLiteral("RETARDO") : QStringLiteral("ASISTENCIA"),
                    QStringLiteral("8:05"),
                    QStringLiteral("1:00"),
                    QStringLiteral("0:00"),
                    tarde > 15 ? 3 : 0,
                    tarde > 15 ? QStringLiteral("PERMISO") : QString()});
    }
  }
  f.estableceVariables({QStringLiteral("Empresa"), QStringLiteral("Version")}, [](const QString& v) {
    return v == QStringLiteral("Empresa") ? QVariant(QStringLiteral("ABC123456XYZ EMPRESA DE PRUEBA"))
                                          : QVariant(QStringLiteral("Versión 2.5.53"));
  });
  // Taken once the rows are loaded and before any layout, so the final peak can be set against it.
  const qint64 memoriaDatos = memoriaPicoKb();

  QElapsedTimer t;
  t.start();
  // The timed part covers both the layout and the writing of the PDF.
  if (const auto r = GeneraPdf(plantilla, f, salida); !r) {
    std::fprintf(stderr, "%s\n", qPrintable(r.error()));
    return 1;
  }
  // Read before the second layout, which only counts pages and must stay out of the rate.
  const qint64 ms = t.elapsed();
  // Pages from the layout alone (the PDF has as many).
  Documento d;
  int paginas = 0;
  // Emptying each page's primitives as it arrives keeps this pass from holding the whole report in
  // memory, which could raise the peak printed at the end.
  Maquetador(plantilla, f).compone(d, [&](Documento& doc, int i) {
    ++paginas;
    doc.paginas[i].primitivas = {};
  });
  // The rate is guarded against a run under one millisecond, which prints 0. With 5000 pages in
  // 2000 ms it would print 2500.
  std::printf("bench_reportes: %d filas (%d empleados x %d dias), %d paginas, %.3f s, %.0f paginas/s, PDF %.1f MB\n",
              f.filas(), empleados, dias, paginas, ms / 1000.0, ms > 0 ? paginas * 1000.0 / ms : 0.0,
              QFileInfo(salida).size() / 1048576.0);
  std::printf("bench_reportes: memoria pico %.1f MB (%.1f MB con solo los datos en memoria)\n",
              memoriaPicoKb() / 1024.0, memoriaDatos / 1024.0);
  return 0;
}
