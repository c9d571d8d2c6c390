/*
 * Turns attendance rows into a grid of payroll movements and the grid into fixed-width text lines.
 * SentenciaMovimientos builds the query that supplies the rows, CalculaMovimientos adds them up
 * per employee, and Archivo writes one line for each grid row after the header. The grid is read
 * back by column position, so the header, the rows added and the cells read must keep the same
 * order.
 */
#include "ExportaNoi35.h"

#include "TextoNomina.h"

#include <array>

namespace tornix::nomina::noi35 {

namespace {
// Overtime of a week past nine hours is paid triple.
constexpr int kMinutosDobles = 540;
}  // namespace

QString ValidaPeriodo(const QDate& ini, const QDate& fin) {
  if (ini.daysTo(fin) > kDiasMaximos) return QStringLiteral("El período debe ser igual o menor a 28 días");
  return {};
}

// Indexes 0 and 1 both move by a week. An index not listed keeps the offset already in use.
int DiasDeDesplazamiento(int indiceTipoNomina, int actual) {
  switch (indiceTipoNomina) {
    case 0:
    case 1: return 7;
    case 2: return 15;
    case 3: return 30;
    case 4: return 14;
    default: return actual;
  }
}

Sentencia SentenciaMovimientos(const FiltroEmpleados& f, int indiceTipoNomina, const QDate& ini, const QDate& fin) {
  Sentencia s;
  s.sql = QStringLiteral(
              "Select E.ClaveEmpleado, (E.Nombre || ' ' || E.ApellidoPaterno || ' ' || E.ApellidoMaterno) "
              "as Nombre, ") +
          StatusAsistenciaSql() +
          QStringLiteral(
              ", A.Entrada, (A.MinutosTrabajados-A.TiempoExtra-A.MinutosDeComida) as MinutosTrabajados, "
              "(A.MinutosPorTrabajar-A.MinutosParaComida) as MinutosPorTrabajar, A.TiempoExtraAutorizado, "
              "CI.DescripcionCorta, A.ClaveIncidencia, CI.DescripcionIncidencia, E.Referencia From Asistencia A "
              "Left Join Empleados E ON (A.ClaveEmpleado=E.ClaveEmpleado) Left Join CatalogoIncidencias CI ON "
              "(A.ClaveIncidencia=CI.ClaveIncidencia) Where E.Status=0 ");
  // Index 0 means every payroll type. The others are one above the stored value, so index 3 binds
  // 2.
  if (indiceTipoNomina > 0) {
    s.sql += QStringLiteral("and E.TipoNomina=:TipoNomina ");
    s.valores.append({QStringLiteral(":TipoNomina"), indiceTipoNomina - 1});
  }
  AgregaFiltros(s, f);
  AgregaPeriodo(s, ini, fin);
  // CalculaMovimientos closes an employee when the next row has another key, so all the rows of
  // one employee must come together.
  s.sql += QStringLiteral("Order By E.ClaveEmpleado,A.Entrada");
  return s;
}

Rejilla RejillaMovimientos() {
  // Column 0 has a blank heading because it holds the row number; the named columns start at 1.
  QVector<QVariant> h{QString()};
  for (const char* t :
       {"Clave Empleado", "Nombre", "Fecha", "Clave Incidencia", "Incidencia", "Valor", "Fecha Final", "Referencia"})
    h << QString::fromUtf8(t);
  return {h};
}

Rejilla CalculaMovimientos(const QVector<FilaAsistencia>& filas, const Opciones& o) {
  Rejilla r = RejillaMovimientos();
  // The offset moves only the dates written out. Weeks are still counted from the original start
  // date.
  const QDate ini = o.fechaIni.addDays(o.desplazamiento), fin = o.fechaFin.addDays(o.desplazamiento);
  auto agrega = [&](const FilaAsistencia& f, const QDate& fecha, const QVariant& codigo, const QString& incidencia,
                    const QVariant& valor, const QVariant& fechaFinal) {
    // The size is taken before the row is added and includes the header, so the first movement is
    // number 1.
    r << QVector<QVariant>{int(r.size()), f.claveEmpleado, f.nombre,   fecha,       codigo,
                           incidencia,    valor,           fechaFinal, f.referencia};
  };
  // Minutes per week for the current employee. Days 0 to 6 go to the first week, and anything past
  // the fourth week is kept in the fourth: day 28 gives 4, cut to 3.
  std::array<int, 4> trabajados{}, extra{};
  for (int i = 0; i < filas.size(); ++i) {
    const FilaAsistencia& f = filas[i];
    // Seven-day weeks from the first day of the period.
    const int semana = qBound(0, int(o.fechaIni.daysTo(f.entrada.date()) / 7), 3);
    if (f.tiempoExtraAutorizado > 0) extra[semana] += f.tiempoExtraAutorizado;
    if (o.destajo) {
      // Work beyond the schedule is not paid as normal hours: 500 minutes worked of 480 due add
      // 480.
      if (f.minutosTrabajados > 0) trabajados[semana] += qMin(f.minutosTrabajados, f.minutosPorTrabajar);
    } else if (o.faltas && f.statusAsistencia == QLatin1String("Falta")) {
      QVariant codigo;
      QString incidencia;
      if (f.claveIncidencia != 0) {
        codigo = f.descripcionCorta.trimmed().isEmpty() ? QVariant(f.claveIncidencia) : QVariant(f.descripcionCorta);
        // The automatic absence for lateness is sent as code 2, not as its short description.
        if (codigo.toString().trimmed().toLower() == QLatin1String("fxr")) codigo = QStringLiteral("2");
        incidencia = f.descripcionIncidencia;
      } else {
        bool ok = false;
        const int a = o.ausentismo.trimmed().toInt(&ok);
        // A configured code that is not a number becomes 0.
        codigo = ok ? a : 0;
        incidencia = QStringLiteral("Ausentismo");
      }
      agrega(f, f.entrada.date().addDays(o.desplazamiento), codigo, incidencia, QVariant(), QVariant());
    }
    // The end of the list is tested first, so the next row is read only when there is one.
    const bool ultima = i + 1 == filas.size() || filas[i + 1].claveEmpleado != f.claveEmpleado;
    if (!ultima) continue;
    if (o.destajo) {
      // The nine-hour limit applies to each week, not to the total. One week of 600 minutes gives
      // 540 double and 60 triple; two weeks of 300 give 600 double and no triple.
      int trabajo = 0, dobles = 0, excedente = 0;
      for (int w = 0; w < 4; ++w) {
        trabajo += trabajados[w];
        dobles += qMin(extra[w], kMinutosDobles);
        excedente += qMax(0, extra[w] - kMinutosDobles);
      }
      if (trabajo > 0) agrega(f, ini, o.claveSueldo, QStringLiteral("Horas de labor"), Horas(trabajo, o.redondeo), fin);
      if (o.dobles && dobles + excedente > 0)
        agrega(f, ini, o.claveDoble, QStringLiteral("Tiempo Extra doble"), Horas(dobles, o.redondeo), fin);
      if (o.triples && excedente > 0)
        agrega(f, ini, o.claveTriple, QStringLiteral("Tiempo Extra triple"), Horas(excedente, o.redondeo), fin);
    } else {
      // Here overtime is written week by week, dated at the start of its week: the third falls 14
      // days after the first.
      for (int w = 0; w < 4; ++w) {
        const int m = extra[w];
        if (m <= 0) continue;
        const QDate fecha = ini.addDays(7 * w);
        const QVariant fechaFinal = w == 0 ? QVariant(fin) : QVariant();
        const int excedente = qMax(0, m - kMinutosDobles);
        if (o.dobles)
          agrega(f, fecha, o.claveDoble, QStringLiteral("Tiempo Extra doble"),
                 Horas(qMin(m, kMinutosDobles), o.redondeo), fechaFinal);
        if (o.triples && excedente > 0)
          agrega(f, fecha, o.claveTriple, QStringLiteral("Tiempo Extra triple"), Horas(excedente, o.redondeo),
                 fechaFinal);
      }
    }
    // Without this reset the next employee would inherit these minutes.
    trabajados.fill(0);
    extra.fill(0);
  }
  return r;
}

Resultado<QByteArray> Archivo(const Rejilla& r, const OpcionesArchivo& o) {
  QString salida;
  const QString ceros = QStringLiteral("00000000000");
  // Starts at 1 to skip the header, so the row number in an error matches column 0 of a freshly
  // calculated grid.
  for (int i = 1; i < r.size(); ++i) {
    const auto& fila = r[i];
    // A row with missing cells gives empty values instead of a read past its end.
    auto celda = [&](int c) { return c < fila.size() ? fila[c] : QVariant(); };
    const QString empleado = (o.usarReferencia ? celda(8) : celda(1)).toString().trimmed();
    // Pads to five characters but does not cut: "12" becomes "   12", and a longer key widens the
    // line.
    QString linea = o.usarReferencia && o.referenciaIzquierda ? empleado.leftJustified(5) : empleado.rightJustified(5);
    const auto inicio = FechaDeCelda(celda(3));
    if (!inicio) return Error{QStringLiteral("Fecha no válida en el renglón %1").arg(i)};
    const QString fecha = inicio->toString(QStringLiteral("ddMMyy"));
    const QString codigo = celda(4).toString().trimmed();
    const QString clase = codigo.toLower();
    const QString incidencia = celda(5).toString().trimmed();
    if (clase == QLatin1String("p") || clase == QLatin1String("q") || clase == QLatin1String("r")) {
      const int porCiento = clase == QLatin1String("p")   ? o.incapacidadP
                            : clase == QLatin1String("q") ? o.incapacidadQ
                                                          : o.incapacidadR;
      // The 3 and 27 characters at the end add up to the 30 that the other two kinds of line use.
      linea += QStringLiteral("F0004") + fecha + fecha + codigo + ceros + ceros + QStringLiteral("1").leftJustified(3) +
               QString::number(porCiento).leftJustified(27);
    } else if (incidencia == QLatin1String("Sueldo") || incidencia == QLatin1String("Tiempo Extra doble") ||
               incidencia == QLatin1String("Tiempo Extra triple") || incidencia == QLatin1String("Horas de labor")) {
      QString final = fecha;
      // Only piecework lines carry a separate final date; the others repeat the start date, so
      // their blank final cells are never parsed.
      if (o.destajo) {
        const auto f = FechaDeCelda(celda(7));
        if (!f) return Error{QStringLiteral("Fecha no válida en el renglón %1").arg(i)};
        final = f->toString(QStringLiteral("ddMMyy"));
      }
      linea += codigo + QLatin1Char('4') + fecha + final + QLatin1Char('S') + ceros + ceros +
               NumeroConMiles(celda(6).toDouble()).leftJustified(30);
    } else {
      linea += QStringLiteral("F0004") + fecha + fecha + codigo + ceros + ceros + QStringLiteral("1").leftJustified(30);
    }
    salida += linea + QStringLiteral("\r\n");
  }
  return TextoAnsi(salida);
}

}  // namespace tornix::nomina::noi35
