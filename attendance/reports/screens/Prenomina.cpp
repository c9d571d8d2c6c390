/*
 * Builds the one-week workbook in two stages: cells are gathered in an in-memory sheet where later
 * tests can overwrite earlier ones, then written out with libxlsxwriter. The rows are walked once,
 * and consecutive rows with the same employee key share one sheet line, so the input must come
 * grouped by employee. Minutes and day counts build up per employee, are written when the key
 * changes, and are then added to the grand totals. ValidaPrenomina holds the precondition of seven
 * days, which EscribePrenomina relies on without testing it.
 */
#include "Prenomina.h"

#include "attendance/context/Herramientas.h"
#include "shared/ArchivoPrivado.h"

#include <QFile>
#include <QHash>
#include <QMap>
#include <QSet>

#include <xlsxwriter.h>

namespace tornix::db25 {

namespace {

const char* const kHoja = "Tornix 2.5 (Pelmora)";
constexpr int kUltimaColumna = 28;  // AC
constexpr int kPrimeraFila = 4;     // row 5
// Follows from the layout: two columns for key and name plus seven day blocks of three columns
// give 2 + 7 * 3 = 23. A change in the block width has to be carried here and into kUltimaColumna.
constexpr int kX = 23;              // first total column

constexpr lxw_color_t kAzul = 0xA6CAF0;
constexpr lxw_color_t kGris = 0xC0C0C0;
constexpr lxw_color_t kRojo = 0xFF0000;
constexpr lxw_color_t kAmarillo = 0xFFFF99;
// Lies above the 24-bit RGB range, so it cannot be mistaken for a real colour, black included.
constexpr lxw_color_t kSinColor = 0xFFFFFFFF;

struct Estilo {
  QString fuente = QStringLiteral("Calibri");
  int tamano = 8;
  bool negrita = false;
  lxw_color_t fondo = kSinColor;
  lxw_color_t texto = kSinColor;
  int alineacion = LXW_ALIGN_CENTER;
  bool vertical = false;
  bool bordes = true;
  QString numero;

  // Identifies the style in the format cache of the writing stage. A new field must be added here
  // too, or two styles that differ only in it would share one workbook format.
  QString llave() const {
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
        .arg(fuente)
        .arg(tamano)
        .arg(negrita)
        .arg(fondo)
        .arg(texto)
        .arg(alineacion)
        .arg(vertical)
        .arg(bordes)
        .arg(numero);
  }
};

// The two merge limits are zero-based and inclusive, and -1 means no merge in that direction. For
// a formula, resultado is the value stored beside it, which a program that does not recalculate
// will show.
struct Celda {
  QVariant valor;  // text or number; a text starting with "=" is a formula
  double resultado = 0;
  Estilo estilo;
  int hastaColumna = -1;  // merged up to this column of the same row
  int hastaFila = -1;     // merged down to this row
};

// The sheet built in memory, later tests of a row overwriting earlier ones.
class Hoja {
 public:
  Celda& at(int fila, int columna) { return celdas_[{fila, columna}]; }
  // Replaces value and style but keeps the merge limits of the cell, which is why separadas exists
  // for cells that an earlier test had merged.
  void escribe(int fila, int columna, const QVariant& v, const Estilo& e) {
    Celda& c = at(fila, columna);
    c.valor = v;
    c.estilo = e;
  }
  // Text over the entry and exit cells of a block, merged.
  void unidas(int fila, int e, const QString& texto, const Estilo& estilo) {
    escribe(fila, e, texto, estilo);
    at(fila, e).hastaColumna = e + 1;
    // The blank on the exit cell clears a time that an earlier test may have left there.
    escribe(fila, e + 1, QVariant(), estilo);
  }
  void separadas(int fila, int e) { at(fila, e).hastaColumna = -1; }
  const QMap<std::pair<int, int>, Celda>& celdas() const { return celdas_; }

 private:
  // Sorted by row and then by column, so the writing stage goes through the sheet from top to
  // bottom and from left to right.
  QMap<std::pair<int, int>, Celda> celdas_;
};

// Turns a zero-based column into its letters. There is no zero digit in this numbering, hence the
// c - 1 in each step: column 28 becomes 29, gives 'C' (28 % 26 = 2), leaves 1, gives 'A', and ends
// as "AC".
QString Columna(int c) {
  QString s;
  for (++c; c > 0; c = (c - 1) / 26) s.prepend(QChar('A' + (c - 1) % 26));
  return s;
}

// The month names are fixed here so that the result does not depend on the system's language: 5
// March 2024 gives "05/mar/2024". The date must be valid, because its month is used as an index.
QString FechaCorta(const QDate& d) {
  static const char* const kMeses[] = {"ene", "feb", "mar", "abr", "may", "jun",
                                       "jul", "ago", "sep", "oct", "nov", "dic"};
  return QStringLiteral("%1/%2/%3")
      .arg(d.day(), 2, 10, QLatin1Char('0'))
      .arg(QLatin1String(kMeses[d.month() - 1]))
      .arg(d.year());
}

struct Cuentas {
  int minutos = 0, dias = 0, descansosTrabajados = 0, descansos = 0, faltas = 0, vacaciones = 0;
  void suma(const Cuentas& o) {
    minutos += o.minutos;
    dias += o.dias;
    descansosTrabajados += o.descansosTrabajados;
    descansos += o.descansos;
    faltas += o.faltas;
    vacaciones += o.vacaciones;
  }
};

}  // namespace

// Both ends belong to the period, hence the + 1: Monday to the following Sunday is 6 days apart
// and counts as 7.
std::optional<QString> ValidaPrenomina(const QVector<FilaAsistencia>& filas, const QDate& inicio, const QDate& fin) {
  if (filas.isEmpty()) return QStringLiteral("No hay registros");
  if (inicio.daysTo(fin) + 1 != 7) return QStringLiteral("Seleccione un rango de 7 días");
  return std::nullopt;
}

Resultado<> EscribePrenomina(const QVector<FilaAsistencia>& filas, const QDate& inicio, const QDate& fin,
                             const QString& sucursal, const QString& archivo) {
  Hoja h;
  Estilo titulo;
  titulo.fuente = QStringLiteral("Arial");
  titulo.tamano = 14;
  titulo.negrita = true;
  titulo.vertical = true;
  titulo.bordes = false;
  h.escribe(0, 0, QStringLiteral("Reporte de Prenómina ") + sucursal, titulo);
  h.at(0, 0).hastaColumna = kUltimaColumna;
  titulo.tamano = 13;
  h.escribe(1, 0, QStringLiteral("Del ") + FechaCorta(inicio) + QStringLiteral(" al ") + FechaCorta(fin), titulo);
  h.at(1, 0).hastaColumna = kUltimaColumna;

  Estilo encabezado;
  encabezado.fuente = QStringLiteral("Arial");
  encabezado.tamano = 12;
  encabezado.negrita = true;
  encabezado.fondo = kAzul;
  h.escribe(2, 1, QStringLiteral("Nombre"), encabezado);
  h.at(2, 1).hastaFila = 3;
  h.escribe(3, 1, QVariant(), encabezado);
  // Qt numbers weekdays from 1 (Monday) to 7, so slot 0 stays unused. Seven consecutive days fill
  // each of the others exactly once, whatever weekday the period starts on; a start on Wednesday
  // puts column 2 in slot 3.
  int columnaDelDia[8] = {};  // weekday -> entry column of its block
  for (int k = 0; k < 7; ++k) {
    const QDate d = inicio.addDays(k);
    const int e = 2 + 3 * k;
    columnaDelDia[d.dayOfWeek()] = e;
    h.escribe(2, e, NombreDia(d.dayOfWeek()) + QLatin1Char(' ') + QString::number(d.day()), encabezado);
    h.at(2, e).hastaColumna = e + 2;
    h.escribe(2, e + 1, QVariant(), encabezado);
    h.escribe(2, e + 2, QVariant(), encabezado);
    h.escribe(3, e, QStringLiteral("Entrada"), encabezado);
    h.escribe(3, e + 1, QStringLiteral("Salida"), encabezado);
    h.escribe(3, e + 2, QStringLiteral("Horas"), encabezado);
  }
  const QStringList totales{"T. Horas", "Días Trab.", "Desc. Trab.", "Desc.", "Falt.", "Vac."};
  for (int i = 0; i < totales.size(); ++i) {
    Estilo t = encabezado;
    t.tamano = 10;
    if (i > 0) {
      t.fondo = kRojo;
      t.texto = 0xFFFFFF;
    }
    h.escribe(2, kX + i, totales[i], t);
    h.at(2, kX + i).hastaFila = 3;
    h.escribe(3, kX + i, QVariant(), t);
  }

  Estilo dato;
  const auto estiloColumna = [&](int c, lxw_color_t fondo = kSinColor) {
    Estilo e = dato;
    e.alineacion = c == 1 ? LXW_ALIGN_LEFT : LXW_ALIGN_CENTER;
    e.fondo = fondo;
    return e;
  };
  const auto horas = [](int m) { return MinutosAHoras(m); };
  const auto hhmm = [](const QDateTime& t) { return t.toString(QStringLiteral("hh:mm")); };
  // Cuts the recorded entry to the whole minute, so 08:00:45 becomes 08:00:00 before any minutes
  // are counted from it. The recorded exit keeps its seconds.
  const auto sinSegundos = [](QDateTime t) {
    t.setTime(QTime(t.time().hour(), t.time().minute()));
    return t;
  };

  int fila = kPrimeraFila;
  Cuentas empleado, total;
  // Fills the whole line with blank styled cells first, so that days without a row in the search
  // still get their borders.
  const auto filaEmpleado = [&](int f, const FilaAsistencia& r) {
    for (int c = 0; c <= kUltimaColumna; ++c) h.escribe(f, c, QVariant(), estiloColumna(c));
    h.escribe(f, 0, r.entero(Col::ClaveEmpleado), estiloColumna(0));
    h.escribe(f, 1, r.texto(Col::Nombre), estiloColumna(1));
  };
  // Must run once per employee, after the last of that employee's rows: it writes the totals, adds
  // them to the grand total and clears the counters for the next one.
  const auto cierra = [&](int f) {
    h.escribe(f, kX, horas(empleado.minutos), estiloColumna(kX));
    const int valores[] = {empleado.dias, empleado.descansosTrabajados, empleado.descansos, empleado.faltas,
                           empleado.vacaciones};
    for (int i = 0; i < 5; ++i) h.escribe(f, kX + 1 + i, valores[i], estiloColumna(kX + 1 + i));
    total.suma(empleado);
    empleado = {};
  };

  if (!filas.isEmpty()) filaEmpleado(fila, filas.front());
  for (int i = 0; i < filas.size(); ++i) {
    const FilaAsistencia& r = filas[i];
    const QDateTime entrada = r.fecha(Col::Entrada), salida = r.fecha(Col::Salida);
    // The block is chosen by the weekday of the scheduled entry, not by the position of the row,
    // so a missing day leaves its own block blank and does not shift the others. The row needs a
    // valid Entrada for this.
    const int e = columnaDelDia[entrada.date().dayOfWeek()];
    const bool hayE = r.registrada(Col::StatusEntrada), hayS = r.registrada(Col::StatusSalida);
    const QDateTime re = sinSegundos(r.fecha(Col::RegistroEntrada)), rs = r.fecha(Col::RegistroSalida);
    const int incidencia = r.entero(Col::ClaveIncidencia);
    const int goce = r.entero(Col::ConGoceDeSueldo);
    const QString corta = r.texto(Col::DescripcionCorta);
    const QString conDescripcion = QString::number(incidencia) + QLatin1Char(' ') + r.texto(Col::DescripcionIncidencia);
    // Undoes a merge over the block before writing, because an earlier test of the same row may
    // have put a merged text there that would hide the exit cell.
    const auto pon = [&](int c, const QVariant& v, lxw_color_t fondo = kSinColor) {
      h.separadas(fila, e);
      h.escribe(fila, c, v, estiloColumna(c, fondo));
    };
    const auto une = [&](const QString& t, lxw_color_t fondo = kSinColor) {
      h.unidas(fila, e, t, estiloColumna(e, fondo));
    };
    const auto horasCelda = [&](int m) { h.escribe(fila, e + 2, horas(m), estiloColumna(e + 2)); };
    // A flag instead of a direct count, because more than one test can match a row (d and e, for
    // instance) and the row adds at most one worked day.
    bool trabajado = false;
    // Incidence 4 is decided before the day type is looked at. It counts as a vacation day whether
    // worked or not; when both registrations exist the minutes are added as well, but no worked
    // day is.
    if (incidencia == 4) {
      if (hayE && hayS) {
        une(QStringLiteral("Vacaciones trabajadas"), kGris);
        const int m = MinutosEntreFechas(re, rs);
        horasCelda(m);
        empleado.minutos += m;
      } else {
        une(conDescripcion, kGris);
        horasCelda(0);
      }
      ++empleado.vacaciones;
    } else {
      switch (r.entero(Col::TipoDia)) {
        // Tests a to i are separate ifs, not a chain, and they write to the same three cells.
        // Their order therefore decides which text remains when several match.
        case 1: {
          const bool afectar = r.entero(Col::AfectarDia) == 1, tarde = r.entero(Col::EntrarTarde) == 1,
                     temprano = r.entero(Col::SalirTemprano) == 1;
          if (hayE && hayS) {  // a
            pon(e, hhmm(re));
            pon(e + 1, hhmm(rs));
            const int m = MinutosEntreFechas(re, rs);
            horasCelda(m);
            empleado.minutos += m;
            trabajado = true;
          }
          // Without an incidence, one missing registration is enough to make the day an absence.
          if (incidencia == 0 && (!hayE || !hayS)) {  // b
            une(QStringLiteral("Falta injustificada"), kGris);
            horasCelda(0);
            ++empleado.faltas;
          }
          if (incidencia > 0 && r.entero(Col::AfectarDia) == 0 && goce == 1 && !hayE && !hayS) {  // c
            une(QStringLiteral("Falta mal justificada (") + corta + QLatin1Char(')'), kRojo);
            horasCelda(0);
            ++empleado.faltas;
          }
          // The recorded times are incomplete here, so the scheduled entry and exit supply the
          // credited minutes and the day counts as worked.
          if (incidencia > 0 && afectar && goce == 1 && (!hayE || !hayS)) {  // d
            une(QStringLiteral("Falta justificada (") + corta + QLatin1Char(')'), kGris);
            const int m = MinutosEntreFechas(entrada, salida);
            horasCelda(m);
            empleado.minutos += m;
            trabajado = true;
          }
          // The permit to arrive late covers the missing entry: the scheduled entry takes its
          // place in the sum, while the exit is the recorded one. Test g does the reverse for
          // leaving early.
          if (incidencia > 0 && tarde && goce == 1 && !hayE && hayS) {  // e
            pon(e, corta, kAmarillo);
            pon(e + 1, hhmm(rs));
            const int m = MinutosEntreFechas(entrada, rs);
            horasCelda(m);
            empleado.minutos += m;
            trabajado = true;
          }
          // A permit to arrive late does not cover a missing exit, so the day becomes an absence.
          // Test h is the counterpart for a missing entry with a permit to leave early.
          if (incidencia > 0 && tarde && goce == 1 && hayE && !hayS) {  // f
            une(QStringLiteral("Falta mal justificada (") + corta + QLatin1Char(')'), kRojo);
            horasCelda(0);
            ++empleado.faltas;
          }
          if (incidencia > 0 && temprano && goce == 1 && hayE && !hayS) {  // g
            pon(e, hhmm(re));
            pon(e + 1, corta, kAmarillo);
            const int m = MinutosEntreFechas(re, salida);
            horasCelda(m);
            empleado.minutos += m;
            trabajado = true;
          }
          if (incidencia > 0 && temprano && goce == 1 && !hayE && hayS) {  // h
            une(QStringLiteral("Falta mal justificada (") + corta + QLatin1Char(')'), kRojo);
            horasCelda(0);
            ++empleado.faltas;
          }
          // Stands last so that an unpaid or sanctioned incidence has the final word on what the
          // block shows.
          if (incidencia > 0 && (goce == 0 || r.entero(Col::Sancion) == 1)) {  // i
            une(conDescripcion, kGris);
            horasCelda(0);
            ++empleado.faltas;
          }
          break;
        }
        // On a rest day an incidence without registrations shows its description and adds to no
        // counter. Work needs both registrations; without an incidence, a single one still leaves
        // the day as rest.
        case 2:
          if (incidencia > 0 && !hayE && !hayS) {
            une(conDescripcion);
            horasCelda(0);
          }
          if (hayE && hayS) {
            une(QStringLiteral("Descanso trabajado"), kGris);
            const int m = MinutosEntreFechas(re, rs);
            horasCelda(m);
            empleado.minutos += m;
            ++empleado.descansosTrabajados;
          }
          if (incidencia == 0 && !(hayE && hayS)) {
            une(QStringLiteral("Descanso"));
            horasCelda(0);
            ++empleado.descansos;
          }
          break;
        // Work on these two day types adds its minutes only; neither the worked days nor the
        // vacation count changes here.
        case 3:
        case 4:
          if (incidencia > 0 && !hayE && !hayS) {
            une(conDescripcion);
            horasCelda(0);
          }
          if (hayE && hayS) {
            une(r.entero(Col::TipoDia) == 3 ? QStringLiteral("Vacaciones trabajadas")
                                            : QStringLiteral("Festivo trabajado"),
                kGris);
            const int m = MinutosEntreFechas(re, rs);
            horasCelda(m);
            empleado.minutos += m;
          }
          break;
        default: break;
      }
    }
    if (trabajado) ++empleado.dias;
    const bool ultima = i + 1 == filas.size();
    // Only neighbouring rows are compared. The line number advances just when another employee
    // follows, so after the loop fila is still the line of the last employee.
    if (ultima || filas[i + 1].entero(Col::ClaveEmpleado) != r.entero(Col::ClaveEmpleado)) {
      cierra(fila);
      if (!ultima) filaEmpleado(++fila, filas[i + 1]);
    }
  }

  const int ultimaFila = fila;
  const int filaTotal = ultimaFila + 1;
  // The sheet name goes in quotes because it contains spaces and parentheses. The text ends at the
  // first dollar sign, so appending "X", "$" and "15" completes an absolute reference to X15.
  const QString hoja = QStringLiteral("='%1'!$").arg(QLatin1String(kHoja));
  Estilo gran = dato;
  gran.tamano = 10;
  gran.negrita = true;
  h.escribe(filaTotal, kX, horas(total.minutos), gran);
  const int granValores[] = {total.dias, total.descansosTrabajados, total.descansos, total.faltas, total.vacaciones};
  for (int i = 0; i < 5; ++i) h.escribe(filaTotal, kX + 1 + i, granValores[i], gran);
  QVector<std::pair<QString, QString>> nombres;
  // The ratio formulas below refer to these names, and their order is that of the total columns
  // starting at kX. Renaming or reordering one means changing the other places too.
  const char* const kNombres[] = {"TotalHorasTrabajadas", "TotalDiasTrabajados", "TotalDescansosTrabajados",
                                  "TotalDescansos",       "TotalFaltas",         "TotalVacaciones"};
  for (int i = 0; i < 6; ++i)
    nombres.append(
        {QLatin1String(kNombres[i]), hoja + Columna(kX + i) + QLatin1Char('$') + QString::number(filaTotal + 1)});

  const int r = filaTotal + 2;
  Estilo etiqueta = dato;
  etiqueta.alineacion = LXW_ALIGN_RIGHT;
  etiqueta.bordes = false;
  Estilo simple = dato;
  simple.bordes = false;
  h.escribe(r, 16, QStringLiteral("Total de Empleados:"), etiqueta);
  h.at(r, 16).hastaColumna = 17;
  const int empleados = ultimaFila - kPrimeraFila + 1;
  h.escribe(r, 18, QStringLiteral("=ROWS(A%1:A%2)").arg(kPrimeraFila + 1).arg(ultimaFila + 1), simple);
  h.at(r, 18).resultado = empleados;
  nombres.append({QStringLiteral("TotalDeEmpleados"), hoja + QStringLiteral("S$") + QString::number(r + 1)});
  h.escribe(r + 1, 16, QStringLiteral("Días por Semana:"), etiqueta);
  h.at(r + 1, 16).hastaColumna = 17;
  // The same 6 is used in semana for the stored results; the two must change together or formulas
  // and stored values would disagree.
  h.escribe(r + 1, 18, 6, simple);
  nombres.append({QStringLiteral("DiasPorSemana"), hoja + QStringLiteral("S$") + QString::number(r + 2)});
  Estilo informe = etiqueta;
  informe.texto = kRojo;
  h.escribe(r, 20, QStringLiteral("INFORME EN DÍAS:"), informe);
  h.at(r, 20).hastaColumna = 22;
  Estilo porCiento = simple;
  porCiento.negrita = true;
  porCiento.numero = QStringLiteral("0%");
  // Kept as doubles so that the ratios are not cut to whole numbers by integer division.
  const double emp = empleados, semana = 6;
  // Drops the remaining minutes: 150 minutes count as 2 hours. The number is placed in the first
  // formula as a literal.
  const int horasTotales = total.minutos / 60;
  // Each pair holds a formula and the same calculation done here for its stored result. With 3
  // absences among 10 employees, the fifth pair gives 3 / (10 * 6) = 0.05, shown as 5%.
  const std::pair<QString, double> razones[] = {
      {QStringLiteral("=(%1/TotalDeEmpleados)/DiasPorSemana").arg(horasTotales), horasTotales / emp / semana},
      {QStringLiteral("=TotalDiasTrabajados/(TotalDeEmpleados * DiasPorSemana)"), total.dias / (emp * semana)},
      {QStringLiteral("=TotalDescansosTrabajados/TotalDeEmpleados"), total.descansosTrabajados / emp},
      {QStringLiteral("=TotalDescansos/TotalDeEmpleados"), total.descansos / emp},
      {QStringLiteral("=TotalFaltas/(TotalDeEmpleados * DiasPorSemana)"), total.faltas / (emp * semana)},
      {QStringLiteral("=TotalVacaciones/(TotalDeEmpleados * DiasPorSemana)"), total.vacaciones / (emp * semana)},
  };
  for (int i = 0; i < 6; ++i) {
    h.escribe(r, kX + i, razones[i].first, porCiento);
    h.at(r, kX + i).resultado = razones[i].second;
  }

  // Out to the workbook, by name into a folder of this user's only, then in place.
  return EscribePrivadoPorRuta(archivo, [&](const QString& hecho) -> Resultado<> {
    // The workbook goes to the path received by this callback, while the error messages name the
    // destination the caller asked for.
    const QByteArray nombreArchivo = QFile::encodeName(hecho);
    lxw_workbook* wb = workbook_new(nombreArchivo.constData());
    if (!wb) return Error{QStringLiteral("No se pudo crear el archivo ") + archivo};
    lxw_worksheet* ws = workbook_add_worksheet(wb, kHoja);
    // Creates one workbook format per distinct style and reuses it, instead of one for each cell.
    // The formats belong to the workbook and are not freed here.
    QHash<QString, lxw_format*> formatos;
    QVector<QByteArray> fuentes;
    const auto formato = [&](const Estilo& e) {
      const QString k = e.llave();
      if (auto it = formatos.find(k); it != formatos.end()) return it.value();
      lxw_format* f = workbook_add_format(wb);
      fuentes.append(e.fuente.toUtf8());
      format_set_font_name(f, fuentes.last().constData());
      format_set_font_size(f, e.tamano);
      if (e.negrita) format_set_bold(f);
      if (e.fondo != kSinColor) {
        format_set_bg_color(f, e.fondo);
        format_set_pattern(f, LXW_PATTERN_SOLID);
      }
      if (e.texto != kSinColor) format_set_font_color(f, e.texto);
      format_set_align(f, uint8_t(e.alineacion));
      if (e.vertical) format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
      if (e.bordes) format_set_border(f, LXW_BORDER_THIN);
      if (!e.numero.isEmpty()) {
        fuentes.append(e.numero.toUtf8());
        format_set_num_format(f, fuentes.last().constData());
      }
      formatos.insert(k, f);
      return f;
    };
    worksheet_set_column(ws, 1, 1, 28, nullptr);
    worksheet_set_column(ws, kX, kUltimaColumna, 12, nullptr);
    worksheet_set_row(ws, 0, 26, nullptr);
    worksheet_set_row(ws, 1, 26, nullptr);
    // A first pass collects the cells that lie under a merge, leaving out its top left cell, so
    // that the second pass does not write over them. A day heading at column 2 merged up to column
    // 4 covers columns 3 and 4 of its row.
    QSet<std::pair<int, int>> cubiertas;
    for (auto it = h.celdas().begin(); it != h.celdas().end(); ++it) {
      const auto [f, c] = it.key();
      const Celda& m = it.value();
      if (m.hastaColumna <= c && m.hastaFila <= f) continue;
      // The max turns the -1 of an unmerged direction into the cell's own row, so that the loop
      // still runs once.
      for (int f2 = f; f2 <= std::max(f, m.hastaFila); ++f2)
        for (int c2 = c; c2 <= std::max(c, m.hastaColumna); ++c2)
          if (f2 != f || c2 != c) cubiertas.insert({f2, c2});
    }
    for (auto it = h.celdas().begin(); it != h.celdas().end(); ++it) {
      const auto [f, c] = it.key();
      const Celda& celda = it.value();
      lxw_format* fmt = formato(celda.estilo);
      const QByteArray texto = celda.valor.toString().toUtf8();
      // Requires a limit beyond the cell itself, since libxlsxwriter rejects a merge of a single
      // cell. Merged content is written as text.
      if (celda.hastaColumna > c || celda.hastaFila > f) {
        worksheet_merge_range(ws, lxw_row_t(f), lxw_col_t(c), lxw_row_t(std::max(f, celda.hastaFila)),
                              lxw_col_t(std::max(c, celda.hastaColumna)), texto.constData(), fmt);
        continue;
      }
      // Cells covered by a merge were written with it.
      const bool cubierta = cubiertas.contains({f, c});
      if (cubierta) continue;
      // A blank is still written for its format, otherwise empty days would lose their borders.
      // Texts starting with "=" become formulas with their stored result, and what is not a string
      // is written as a number.
      if (!celda.valor.isValid())
        worksheet_write_blank(ws, lxw_row_t(f), lxw_col_t(c), fmt);
      else if (celda.valor.typeId() == QMetaType::QString && texto.startsWith('='))
        worksheet_write_formula_num(ws, lxw_row_t(f), lxw_col_t(c), texto.constData(), fmt, celda.resultado);
      else if (celda.valor.typeId() == QMetaType::QString)
        worksheet_write_string(ws, lxw_row_t(f), lxw_col_t(c), texto.constData(), fmt);
      else
        worksheet_write_number(ws, lxw_row_t(f), lxw_col_t(c), celda.valor.toDouble(), fmt);
    }
    for (const auto& [nombre, ref] : nombres)
      workbook_define_name(wb, nombre.toUtf8().constData(), ref.toUtf8().constData());
    worksheet_center_horizontally(ws);
    worksheet_set_landscape(ws);
    worksheet_set_paper(ws, 1);
    worksheet_set_margins(ws, 0.1, 0.1, 0.3, 0.5);
    lxw_header_footer_options cabeza{};
    cabeza.margin = 0.9;
    worksheet_set_header_opt(ws, "", &cabeza);
    lxw_header_footer_options pie{};
    pie.margin = 0.3;
    worksheet_set_footer_opt(ws, "", &pie);
    worksheet_set_print_scale(ws, 35);
    // Closing is what writes the file, so disk errors appear only here. It also frees the workbook
    // with its sheets and formats, none of which may be used afterwards.
    const lxw_error err = workbook_close(wb);
    if (err != LXW_NO_ERROR)
      return Error{QStringLiteral("No se pudo escribir ") + archivo + QStringLiteral(": ") +
                   QString::fromUtf8(lxw_strerror(err))};
    return {};
  });
}

}  // namespace tornix::db25
