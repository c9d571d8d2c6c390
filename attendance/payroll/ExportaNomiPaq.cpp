/*
 * Turns attendance day rows into two text files, one of movements (absences, delays, worked days,
 * overtime, incidences) and one of vacation days. The statements fetch the days by employee and
 * date, the Calcula functions build grids from them, and the Archivo functions read the grid cells
 * back as text to write the lines, so what counts is the grid's content at that moment. The
 * overtime count and the employee lines both compare a row with the one before it, so rows of one
 * employee must stay together throughout.
 */
#include "ExportaNomiPaq.h"

#include "TextoNomina.h"

#include <QSqlQuery>

#include <cmath>

namespace tornix::nomina::nomipaq {

namespace {

// Ends in a comma because each statement adds its own columns here. Those must end in a comma too,
// since kDesde opens with the last columns before its From.
const QString kSelect = QStringLiteral(
    "Select E.ClaveEmpleado, E.Referencia, (E.Nombre || ' ' || E.ApellidoPaterno || ' ' || E.ApellidoMaterno) as "
    "Nombre, ");
const QString kDesde = QStringLiteral(
    "CI.DescripcionCorta, A.ClaveIncidencia, CI.DescripcionIncidencia From Asistencia A Left Join Empleados E ON "
    "(A.ClaveEmpleado=E.ClaveEmpleado) Left Join CatalogoIncidencias CI ON (A.ClaveIncidencia=CI.ClaveIncidencia) ");

// The movements' own names, in the order faltas, retardos, días trabajados,
// dobles, triples (the captions of their boxes).
const QString kConceptos[5] = {QStringLiteral("Faltas por ausentismo"), QStringLiteral("Retardos"),
                               QStringLiteral("Días Trabajados"), QStringLiteral("Horas extras dobles"),
                               QStringLiteral("Horas extras triples")};

// Minutes of a day's overtime after the rounding, so that the parts of a split
// add up to the day's hours.
int MinutosRedondeados(int m, Redondeo r) {
  // 95 minutes give 60, 90 or 95 by mode. Under whole hours 45 minutes give 0, and the day then
  // has no overtime row.
  switch (r) {
    case Redondeo::HorasCompletas: return m / 60 * 60;
    case Redondeo::MediasHoras: return m / 60 * 60 + (m % 60 >= 30 ? 30 : 0);
    case Redondeo::ParteFraccionaria: break;
  }
  return m;
}

}  // namespace

Sentencia SentenciaMovimientos(const FiltroEmpleados& f, const QDate& ini, const QDate& fin) {
  Sentencia s;
  // The status expression ends without a comma, so the next piece has to open with one.
  s.sql = kSelect + StatusAsistenciaSql() +
          QStringLiteral(
              ", A.Entrada, (A.MinutosTrabajados-A.MinutosDeComida) as MinutosTrabajados, "
              "(A.MinutosPorTrabajar-A.MinutosParaComida) as MinutosPorTrabajar, A.TiempoExtraAutorizado, "
              "A.RetardoEntrada, A.EntradaTolerancia, ") +
          kDesde + QStringLiteral("Where E.Status=0 ");
  AgregaFiltros(s, f);
  AgregaPeriodo(s, ini, fin);
  s.sql += QStringLiteral("Order By E.ClaveEmpleado,A.Entrada");
  return s;
}

Sentencia SentenciaVacaciones(const FiltroEmpleados& f, const QDate& ini, const QDate& fin) {
  Sentencia s;
  // The day type is filtered here because CalculaVacaciones turns each row it receives into a
  // vacation row without checking it.
  s.sql = kSelect + StatusAsistenciaSql() + QStringLiteral(", A.Entrada, ") + kDesde +
          QStringLiteral("Where E.Status=0 and A.TipoDia=3 ");
  AgregaFiltros(s, f);
  AgregaPeriodo(s, ini, fin);
  s.sql += QStringLiteral("Order By E.ClaveEmpleado,A.Entrada");
  return s;
}

double HorasNotacion(int minutos, const Opciones& o) {
  // 100 minutes give 1.6667 here and 1.40 in the other notation. There the digits after the point
  // are minutes, so such values must not be summed as numbers: 0.40 plus 0.40 would be 1.20 hours,
  // not 0.80. Add minutes first, as CalculaMovimientos does.
  if (o.fraccionesDecimales) return std::round(minutos / 60.0 * 10000) / 10000;
  return minutos / 60 + (minutos % 60) / 100.0;
}

Rejilla RejillaMovimientos() {
  QVector<QVariant> h{QString()};
  for (const char* t : {"Clave Empleado", "Nombre", "Fecha", "Clave Incidencia", "Incidencia", "Valor", "Referencia"})
    h << QString::fromUtf8(t);
  return {h};
}

Rejilla RejillaVacaciones() {
  return {QVector<QVariant>{QString(), QStringLiteral("Clave Empleado"), QStringLiteral("Nombre"),
                            QStringLiteral("Fecha"), QStringLiteral("Referencia")}};
}

// One day can give several rows, for instance a worked day, a delay, double hours and triple
// hours. Rows first carry the movement's own name; descriptions are looked up at the end, once per
// movement and not per row.
Rejilla CalculaMovimientos(const QVector<FilaAsistencia>& filas, const Opciones& o,
                           const std::function<QString(const QString&)>& describe) {
  Rejilla r = RejillaMovimientos();
  auto agrega = [&](const FilaAsistencia& f, const QString& codigo, const QString& descripcion, double valor) {
    r << QVector<QVariant>{int(r.size()), f.claveEmpleado, f.nombre, f.entrada,
                           codigo,        descripcion,     valor,    f.referencia};
  };
  // In minutes, like the running count: 9 hours are 540.
  const int umbral = o.horasExtras * 60;
  int acumulado = 0;  // the employee's overtime minutes so far in the period
  for (int i = 0; i < filas.size(); ++i) {
    const FilaAsistencia& f = filas[i];
    // Compares with the previous input row and runs before the `continue` lines below, so a first
    // day without overtime still clears the count of the employee before.
    if (i == 0 || f.claveEmpleado != filas[i - 1].claveEmpleado) acumulado = 0;
    const bool falta = f.statusAsistencia == QLatin1String("Falta");
    const bool asistencia = f.statusAsistencia == QLatin1String("Asistencia");
    if (o.faltas.marcado && falta && f.claveIncidencia == 0) agrega(f, o.faltas.codigo, kConceptos[0], 1);
    // A delay equal to the tolerance gives no row. Past it the whole delay is exported, not just
    // the excess: 15 minutes with a tolerance of 10 give 0.25 or 0.15, by notation.
    if (o.retardos.marcado && asistencia && f.retardoEntrada > f.entradaTolerancia)
      agrega(f, o.retardos.codigo, kConceptos[1], HorasNotacion(f.retardoEntrada, o));
    if (o.diasTrabajados.marcado && asistencia) agrega(f, o.diasTrabajados.codigo, kConceptos[2], 1);
    // Does not look at the day's status, so this row can stand beside a worked-day row of the same
    // date.
    if (o.incidenciasVarias && f.claveIncidencia > 0) agrega(f, f.descripcionCorta, f.descripcionIncidencia, 1);
    if (f.tiempoExtraAutorizado <= 0 || !(o.dobles.marcado || o.triples.marcado)) continue;
    // Rounding is per day, so dropped minutes do not carry over: under whole hours two days of 50
    // minutes count as 0, not as 1 hour.
    const int m = MinutosRedondeados(f.tiempoExtraAutorizado, o.redondeo);
    if (m <= 0) continue;
    // The double hours still left, limited to this day's minutes. With a limit of 540, 480 used
    // and 120 today, 60 are double and 60 triple. Once the limit is passed the difference is
    // negative and becomes 0, so the whole day is triple. The check above keeps m over 0, as
    // qBound needs its bounds in order.
    const int dobles = qBound(0, umbral - acumulado, m);
    if (dobles > 0 && o.dobles.marcado) agrega(f, o.dobles.codigo, kConceptos[3], HorasNotacion(dobles, o));
    if (m - dobles > 0 && o.triples.marcado) agrega(f, o.triples.codigo, kConceptos[4], HorasNotacion(m - dobles, o));
    // Adds the whole day even when only one of the two movements is marked, so unmarking one does
    // not shift where the other begins or ends.
    acumulado += m;
  }
  // The catalogue's description of a code, where it has one, replaces the
  // movement's own name on every row of that code.
  for (const Movimiento* mv : {&o.faltas, &o.retardos, &o.diasTrabajados, &o.dobles, &o.triples}) {
    const QString codigo = mv->codigo.trimmed();
    const QString descripcion = describe(codigo);
    if (descripcion.trimmed().isEmpty()) continue;
    // Rows are matched by code alone, so an incidence row with the same code gets this description
    // too. Row 0 is left out because it holds the headers.
    for (int i = 1; i < r.size(); ++i)
      if (r[i][4].toString().trimmed() == codigo) r[i][5] = descripcion;
  }
  return r;
}

Rejilla CalculaVacaciones(const QVector<FilaAsistencia>& filas) {
  Rejilla r = RejillaVacaciones();
  for (const FilaAsistencia& f : filas)
    r << QVector<QVariant>{int(r.size()), f.claveEmpleado, f.nombre, f.entrada, f.referencia};
  return r;
}

QString TraeIncidencia(const QSqlDatabase& db, const QString& codigo) {
  QSqlQuery q(db);
  q.prepare(
      QStringLiteral("Select DescripcionIncidencia From CatalogoIncidencias Where DescripcionCorta=:ClaveIncidencia"));
  q.bindValue(QStringLiteral(":ClaveIncidencia"), codigo);
  // A failed query and an unknown code both give an empty text, which CalculaMovimientos, if given
  // this lookup, takes as a reason to keep the movement's own name.
  if (!q.exec() || !q.next()) return {};
  return q.value(0).toString();
}

QString NombreArchivoMovimientos(int periodo) { return QStringLiteral("MovimientoDYH_%1.txt").arg(periodo); }

Resultado<QByteArray> ArchivoMovimientos(const Rejilla& r, const OpcionesArchivo& o) {
  QString salida;
  for (int i = 1; i < r.size(); ++i) {
    const auto& fila = r[i];
    auto celda = [&](int c) { return c < fila.size() ? fila[c] : QVariant(); };
    // The change is detected on the employee key even when the reference is printed, so two
    // employees with equal or blank references still get separate lines. Row 1 is forced because
    // the row before it is the header.
    if (i == 1 || celda(1).toString() != r[i - 1].value(1).toString()) {
      const QString codigo = (o.usarReferencia ? celda(7) : celda(1)).toString().trimmed();
      salida += QStringLiteral("E") + QString(7, QLatin1Char(' ')) + codigo.leftJustified(7) +
                QString(88, QLatin1Char(' ')) + QStringLiteral("\r\n");
    }
    const auto fecha = FechaDeCelda(celda(3));
    bool numero = false;
    // The cell is read as text with a decimal point whatever the system's locale: "1.5" passes,
    // "1,5" is refused.
    const double valor = celda(6).toString().trimmed().toDouble(&numero);
    // Returning here drops the lines built so far, so the caller gets no partial file.
    if (!fecha || !numero) return Error{QStringLiteral("Valor o fecha no válidos en el renglón %1").arg(i)};
    // The package tells the movements apart by their description alone.
    if (celda(5).toString().trimmed().isEmpty())
      return Error{QStringLiteral("El renglón %1 (clave de incidencia \"%2\") no tiene descripción y la nómina no "
                                  "sabría qué movimiento es; no se generó el archivo. Escriba la descripción en la "
                                  "columna Incidencia o registre la clave como descripción corta en el Catálogo de "
                                  "Incidencias.")
                       .arg(i)
                       .arg(celda(4).toString().trimmed())};
    // Fields are placed by width: with none over its width, the line has 147 characters before the
    // line end and the description starts after the first 49. Changing one width shifts the fields
    // after it.
    salida += QStringLiteral("D ") + o.tipoNomina.trimmed().leftJustified(23) +
              QString::number(o.periodo).rightJustified(3) + QStringLiteral(" 2") + QString(19, QLatin1Char(' ')) +
              celda(5).toString().trimmed().leftJustified(34) + QString::number(valor, 'f', 2).rightJustified(15) +
              QLatin1Char(' ') + fecha->toString(QStringLiteral("dd/MM/yyyy")).leftJustified(15) + QLatin1Char(' ') +
              fecha->toString(QStringLiteral("yyyy")).leftJustified(4) + QLatin1Char(' ') +
              QString(27, QLatin1Char(' ')) + QStringLiteral("\r\n");
  }
  return TextoAnsi(salida);
}

Resultado<QByteArray> ArchivoVacaciones(const Rejilla& r, bool usarReferencia) {
  QString salida;
  for (int i = 1; i < r.size(); ++i) {
    const auto& fila = r[i];
    auto celda = [&](int c) { return c < fila.size() ? fila[c] : QVariant(); };
    // The reference is in column 4 of this grid, not in column 7 as in the movement grid.
    if (i == 1 || celda(1).toString() != r[i - 1].value(1).toString())
      salida += QStringLiteral("E") + (usarReferencia ? celda(4) : celda(1)).toString().trimmed().leftJustified(7) +
                QStringLiteral("\r\n");
    const auto fecha = FechaDeCelda(celda(3));
    if (!fecha) return Error{QStringLiteral("Fecha no válida en el renglón %1").arg(i)};
    const QString d = fecha->toString(QStringLiteral("dd/MM/yyyy"));
    // The row's date fills all three date fields; consecutive days are not merged into one span.
    salida += QStringLiteral("V") + fecha->toString(QStringLiteral("yyyy")) + QStringLiteral("|1|0.00|") + d +
              QLatin1Char('|') + d + QStringLiteral("||") + d + QStringLiteral("\r\n");
  }
  return TextoAnsi(salida);
}

}  // namespace tornix::nomina::nomipaq
