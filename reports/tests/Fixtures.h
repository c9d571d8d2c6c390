/*
 * Supplies the report tests with a template, matching rows and ways to look inside a finished PDF.
 * kTarjetas and Tarjetas belong together: the template names the fields and the variable that the
 * source provides, and the band heights and day counts decide which page a row falls on. Changing
 * either side moves the positions and page counts the tests expect. The PDF helpers run poppler's
 * command-line tools, which must be on the path.
 */
#pragma once
#include "reports/Documento.h"
#include "reports/FuenteDatos.h"
#include "reports/Plantilla.h"

#include <QBuffer>
#include <QImage>
#include <QProcess>
#include <QStringList>
#include <QTest>

namespace tornix::reportes::test {

// Output of a poppler tool on a PDF file ("pdfinfo", "pdftotext").
inline QString Poppler(const QString& programa, const QStringList& args) {
  QProcess p;
  p.start(programa, args);
  // The limit is in milliseconds, so a tool gets one minute. A failure comes back as text holding
  // the tool's error output, so a failed comparison can show it.
  if (!p.waitForFinished(60000) || p.exitCode() != 0)
    return QStringLiteral("<%1 falló: %2>").arg(programa, QString::fromUtf8(p.readAllStandardError()));
  return QString::fromUtf8(p.readAllStandardOutput());
}

// pdfinfo prints the count on a line starting "Pages:", six characters that mid(6) skips. A failed
// run yields no such line, hence -1.
inline int PaginasPdf(const QString& archivo) {
  const QString info = Poppler(QStringLiteral("pdfinfo"), {archivo});
  for (const QString& l : info.split(QLatin1Char('\n')))
    if (l.startsWith(QStringLiteral("Pages:"))) return l.mid(6).trimmed().toInt();
  return -1;
}

// pagina counts from 1, unlike the indexes of Documento::paginas. The last "-" sends the text to
// standard output.
inline QString TextoPdf(const QString& archivo, int pagina) {
  return Poppler(QStringLiteral("pdftotext"),
                 {QStringLiteral("-f"), QString::number(pagina), QStringLiteral("-l"), QString::number(pagina),
                  QStringLiteral("-layout"), archivo, QStringLiteral("-")});
}

inline QByteArray Jpeg(int w, int h, QColor c) {
  QImage im(w, h, QImage::Format_RGB32);
  im.fill(c);
  QByteArray b;
  QBuffer buf(&b);
  buf.open(QIODevice::WriteOnly);
  im.save(&buf, "JPG");
  return b;
}

inline std::shared_ptr<Plantilla> Lee(const QByteArray& texto) {
  ErrorPlantilla e;
  auto p = Plantilla::lee(texto, &e);
  if (!p) qWarning("%s", qPrintable(e.texto()));
  return p;
}

// Time cards: a group per employee, each on a new page; employee 3 has more days
// than one page holds. Employees 1 and 3 have a photo (a red one unless told;
// employee 3 the first one's unless told).
inline std::unique_ptr<FuenteTabla> Tarjetas(const QByteArray& foto = Jpeg(40, 20, Qt::red),
                                             const QByteArray& fotoTres = {}) {
  auto f = std::make_unique<FuenteTabla>(
      QStringList{QStringLiteral("ClaveEmpleado"), QStringLiteral("NOMBRE"), QStringLiteral("Entrada"),
                  QStringLiteral("StatusEntrada"), QStringLiteral("RegistroEntrada"), QStringLiteral("FotoEmpleado")});
  // Days per employee: 2 + 1 + 30 = 33 rows, each employee's starting on Monday 2 March 2026.
  const int dias[] = {2, 1, 30};
  for (int e = 1; e <= 3; ++e) {
    for (int d = 0; d < dias[e - 1]; ++d) {
      const QDateTime entrada(QDate(2026, 3, 2).addDays(d), QTime(8, 0));
      // The second day gets status "N", which the template turns into a blank time although
      // RegistroEntrada still holds a value.
      f->agregaFila({e, QStringLiteral("EMPLEADO %1").arg(e), entrada,
                     d == 1 ? QStringLiteral("N") : QStringLiteral("S"), entrada.addSecs(5 * 60),
                     e == 2 ? QVariant() : QVariant(e == 3 && !fotoTres.isEmpty() ? fotoTres : foto)});
    }
  }
  f->estableceVariables({QStringLiteral("Empresa")}, [](const QString& n) {
    return n == QStringLiteral("Empresa") ? QVariant(QStringLiteral("RFC123 EMPRESA")) : QVariant();
  });
  return f;
}

inline const char* kTarjetas = R"(tornix-reporte 1
pagina papel=A4 margenes=10,10,10,10
letra familia="DejaVu Sans" puntos=9
banda encabezadoPagina alto=12
  texto x=0 y=0 ancho=120 alto=6 puntos=14 negrita=si valor="Tarjeta de Asistencia"
  texto x=120 y=0 ancho=70 alto=6 alinear=derecha valor="[empresa]"
banda encabezadoColumnas alto=6
  texto x=0 y=0 ancho=60 alto=6 marco=todo relleno=#000080 color=#ffffff valor="Fecha"
  texto x=60 y=0 ancho=40 alto=6 marco=todo valor="Checadas"
banda encabezadoGrupo nombre=empleado clave="ClaveEmpleado" paginaNueva=si alto=30
  texto x=0 y=0 ancho=150 alto=6 valor="Empleado: [ClaveEmpleado] [Nombre][NoExiste]"
  imagen x=160 y=0 ancho=30 alto=20 expresion="FotoEmpleado"
  barras x=0 y=8 ancho=50 alto=15 tipo=code128 valor="[ClaveEmpleado]"
banda datos alto=8
  texto x=0 y=0 ancho=60 alto=8 valor="[FormatDateTime('ddd dd mmm', Entrada)]"
  texto x=60 y=0 ancho=40 alto=8 valor="[IIF(StatusEntrada = 'N', '', FormatDateTime('ddd hh:mm', RegistroEntrada))]"
banda pieGrupo grupo=empleado alto=8
  texto x=0 y=0 ancho=100 alto=8 valor="Fin de [Nombre]"
banda piePagina alto=8
  texto x=0 y=0 ancho=190 alto=8 alinear=derecha valor="Pág.: [Page] de [TotalPages]"
)";

}  // namespace tornix::reportes::test
