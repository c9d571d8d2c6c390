/*
 * Turns attendance day rows into two spreadsheets, one of absences and one of overtime hours by
 * weekday. Each takes three steps: a Sentencia function builds the query, a Calcula function turns
 * the rows into a grid, and a Libro function copies that grid into a sheet. Grid and sheet share
 * row numbers, with the headers in row 0, but the grid keeps the row number in column 0, so its
 * columns sit to the right of the sheet's. The overtime path needs the rows in employee order and
 * a period that ValidaPeriodoHorasExtra accepts.
 */
#include "ExportaNoi5.h"

namespace tornix::nomina::noi5 {

namespace {

const QString kHoja = QStringLiteral("Tornix => NOI");

// The text passed in must already hold a Where condition and end in a blank, because filters and
// period are appended as "and ..." clauses. The order by employee keeps each one's days together,
// which CalculaHorasExtra depends on.
Sentencia periodo(QString sql, const FiltroEmpleados& f, const QDate& ini, const QDate& fin) {
  Sentencia s{std::move(sql), {}};
  AgregaFiltros(s, f);
  AgregaPeriodo(s, ini, fin);
  s.sql += QStringLiteral("Order By E.ClaveEmpleado,A.Entrada");
  return s;
}

QVariant clave(const FilaAsistencia& f, const Opciones& o) {
  return o.usarReferencia ? QVariant(f.referencia) : QVariant(f.claveEmpleado);
}

// A cell that holds a date becomes day/month/year text; other content, such as a date kept as
// text, passes through unchanged.
QString textoFecha(const QVariant& v) {
  if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy"));
  if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
  return v.toString();
}

void paginaNoi(xls::Hoja& h) {
  auto& p = h.pagina();
  p.horizontal = true;
  p.papel = 1;
  p.margenSuperior = 0.3;
  p.margenInferior = 0.5;
  p.margenIzquierdo = 0.1;
  p.margenDerecho = 0.1;
  p.margenEncabezado = 0.9;
  p.margenPie = 0.3;
  p.centradoHorizontal = true;
  p.imprimeCuadricula = false;
  p.zoom = 35;
}

// Both lists are read with the same index, so anchos needs at least one width per title.
void encabezados(xls::Hoja& h, const QStringList& titulos, const QVector<double>& anchos) {
  for (int c = 0; c < titulos.size(); ++c) {
    h.pon(0, c, titulos[c], {}, true);
    h.anchoColumna(c, anchos[c]);
  }
}

}  // namespace

QString ValidaPeriodoHorasExtra(const QDate& ini, const QDate& fin) {
  // daysTo does not count the first day: 1 to 7 March gives 6 and fits; 1 to 8 March gives 7 and
  // is refused, since both ends fall on the same weekday and would share a cell.
  if (ini.daysTo(fin) < 7) return {};
  return QStringLiteral(
      "El período de horas extra debe ser igual o menor a 7 días: la hoja de NOI tiene un renglón por semana con una "
      "columna para cada día, y los días de otra semana se perderían. Exporte cada semana por separado.");
}

// The left joins keep days without an incidence; their joined columns come back null and are read
// as 0 or empty. Incidencias is matched by employee, incidence and calendar day, so the
// percentages are those of that day.
Sentencia SentenciaFaltas(const FiltroEmpleados& f, const QDate& ini, const QDate& fin) {
  return periodo(
      QStringLiteral(
          "Select E.ClaveEmpleado, E.Referencia, (E.Nombre || ' ' || E.ApellidoPaterno || ' ' || E.ApellidoMaterno) "
          "as Nombre, A.TipoDia, A.StatusEntrada, A.StatusSalida, A.Entrada, A.ClaveIncidencia, "
          "CI.DescripcionIncidencia, CI.EsFalta, I.PorCienFalta, I.PagaEmpresa, I.PorCienEmpresa, I.CertificadoIMSS, "
          "I.PorCienIMSS From Asistencia A Left Join Incidencias I ON (A.ClaveEmpleado=I.ClaveEmpleado and "
          "A.ClaveIncidencia=I.ClaveIncidencia and Cast(A.Entrada as Date)=Cast(I.FechaIncidencia as Date)) "
          "Left Join Empleados E ON (A.ClaveEmpleado=E.ClaveEmpleado) Left Join CatalogoIncidencias CI ON "
          "(A.ClaveIncidencia=CI.ClaveIncidencia) Where E.Status=0 "),
      f, ini, fin);
}

Sentencia SentenciaHorasExtra(const FiltroEmpleados& f, const QDate& ini, const QDate& fin) {
  return periodo(
      QStringLiteral(
          "Select E.ClaveEmpleado, E.Referencia, (E.Nombre || ' ' || E.ApellidoPaterno || ' ' || E.ApellidoMaterno) "
          "as Nombre, A.TipoDia, A.StatusEntrada, A.StatusSalida, A.Entrada, A.TiempoExtraAutorizado From "
          "Asistencia A Left Join Empleados E ON (A.ClaveEmpleado=E.ClaveEmpleado) Where E.Status=0 "),
      f, ini, fin);
}

Rejilla RejillaFaltas() {
  QVector<QVariant> h{QString()};
  for (const char* t : {"Clave Trabajador", "Tipo falta", "% falta", "Pagado por empresa", "% pagado por emp.",
                        "Certificado IMSS", "% pagado por IMSS", "Fecha inicio", "Fecha fin", "Nombre"})
    h << QString::fromUtf8(t);
  return {h};
}

Rejilla RejillaHorasExtra() {
  QVector<QVariant> h{QString()};
  for (const char* t : {"Clave Trabajador", "Semana", "Días por semana", "Horas por día", "Domingo", "Lunes", "Martes",
                        "Miercoles", "Jueves", "Viernes", "Sabado", "Nombre"})
    h << QString::fromUtf8(t);
  return {h};
}

Rejilla CalculaFaltas(const QVector<FilaAsistencia>& filas, const Opciones& o) {
  Rejilla r = RejillaFaltas();
  for (const FilaAsistencia& f : filas) {
    // On a day of type 1, an "N" in either status is enough to go on.
    if (f.tipoDia != 1 || (f.statusEntrada != QLatin1String("N") && f.statusSalida != QLatin1String("N"))) continue;
    QVariant tipo, porCiento;
    // Without an incidence the day is a full absence of the type set in the options. With one, it
    // counts only if the catalogue marks the incidence as an absence, and then takes the
    // incidence's own key and percentage.
    if (f.claveIncidencia == 0) {
      tipo = o.ausentismo;
      porCiento = 100;
    } else if (f.claveIncidencia > 0 && f.esFalta == 1) {
      tipo = f.claveIncidencia;
      porCiento = f.porCienFalta;
    } else {
      continue;
    }
    // The header holds index 0, so the size before the append is the new row's number. Start and
    // end are the same day: three absent days in a row give three rows.
    r << QVector<QVariant>{int(r.size()),
                           clave(f, o),
                           tipo,
                           porCiento,
                           f.pagaEmpresa == 1 ? QStringLiteral("S") : QStringLiteral("N"),
                           f.porCienEmpresa,
                           f.certificadoImss,
                           f.porCienImss,
                           f.entrada,
                           f.entrada,
                           f.nombre};
  }
  return r;
}

// Qt numbers weekdays from 1 (Monday) to 7 (Sunday), and the remainder by 7 turns Sunday into 0: a
// Wednesday (3) goes to column 8, a Sunday to column 5. The cell is assigned, not added to, so of
// two rows on the same weekday the later one stays.
Rejilla CalculaHorasExtra(const QVector<FilaAsistencia>& filas, const Opciones& o) {
  Rejilla r = RejillaHorasExtra();
  // Needed because anterior starts at 0: a first employee with key 0 would otherwise get no row of
  // its own.
  bool primera = true;
  int anterior = 0;
  for (const FilaAsistencia& f : filas) {
    // Skipped before the employee check, so an employee without authorised overtime leaves no
    // empty row.
    if (f.tiempoExtraAutorizado <= 0) continue;
    if (primera || f.claveEmpleado != anterior) {
      QVector<QVariant> fila(13);
      fila[0] = int(r.size());
      r << fila;
    }
    primera = false;
    anterior = f.claveEmpleado;
    // Taken after the append, which may move the rows in memory and would leave an earlier
    // reference dangling.
    QVector<QVariant>& fila = r.last();
    fila[1] = clave(f, o);
    fila[2] = o.fechaIni;
    fila[3] = o.diasPorSemana;
    fila[4] = o.horasPorDia;
    // Sunday in column 5 through Saturday in 11.
    fila[5 + f.entrada.date().dayOfWeek() % 7] = Horas(f.tiempoExtraAutorizado, o.redondeo);
    fila[12] = f.nombre;
  }
  return r;
}

xls::Hoja LibroFaltas(const Rejilla& r) {
  xls::Hoja h(kHoja);
  encabezados(
      h,
      {QStringLiteral("Clave trabajador"), QStringLiteral("Tipo falta"), QStringLiteral("% falta"),
       QStringLiteral("Pagado por empresa"), QStringLiteral("% pagado por emp."), QStringLiteral("Certificado imss"),
       QStringLiteral("% pagado por imss"), QStringLiteral("Fecha inicio"), QStringLiteral("Fecha fin")},
      {15.57, 8.86, 6.29, 19.43, 18, 15.57, 18.14, 11.43, 9.43});
  const QString formatos[7] = {
      QStringLiteral("##########0"), QStringLiteral("####0"), QStringLiteral("##0"), {}, QStringLiteral("##0"), {},
      QStringLiteral("##0")};
  for (int i = 1; i < r.size(); ++i) {
    const auto& fila = r[i];
    // A grid row shorter than expected gives blank cells instead of an index out of range.
    auto celda = [&](int c) { return c < fila.size() ? fila[c] : QVariant(); };
    // Grid column 1 goes to sheet column 0, and so on. The name in grid column 10 is not written
    // to the sheet.
    for (int c = 1; c <= 7; ++c) h.pon(i, c - 1, celda(c), formatos[c - 1]);
    h.pon(i, 7, textoFecha(celda(8)));
    h.pon(i, 8, textoFecha(celda(9)));
  }
  paginaNoi(h);
  return h;
}

xls::Hoja LibroHorasExtras(const Rejilla& r, const Opciones& o) {
  xls::Hoja h(kHoja);
  encabezados(
      h,
      {QStringLiteral("Clave trabajador"), QStringLiteral("Semana"), QStringLiteral("Días por semana"),
       QStringLiteral("Horas por día"), QStringLiteral("Domingo"), QStringLiteral("Lunes"), QStringLiteral("Martes"),
       QStringLiteral("Miercoles"), QStringLiteral("Jueves"), QStringLiteral("Viernes"), QStringLiteral("Sabado")},
      {15.57, 8.86, 15.57, 12.43, 8.43, 8.43, 8.43, 8.43, 8.43, 8.43, 8.43});
  const QString entero = QStringLiteral("##0");
  // Whole-hour rounding leaves no fraction to show; the other two modes can, such as 1.50.
  const QString horas = o.redondeo == Redondeo::HorasCompletas ? entero : QStringLiteral("##0.00");
  for (int i = 1; i < r.size(); ++i) {
    const auto& fila = r[i];
    auto celda = [&](int c) { return c < fila.size() ? fila[c] : QVariant(); };
    h.pon(i, 0, celda(1), entero);
    // These three cells come from the options, so pass the ones the grid was calculated with.
    h.pon(i, 1, o.fechaIni.toString(QStringLiteral("dd/MM/yyyy")), entero);
    h.pon(i, 2, o.diasPorSemana, entero);
    h.pon(i, 3, o.horasPorDia, entero);
    // Grid columns 5 to 11, Sunday to Saturday, land in sheet columns 4 to 10.
    for (int c = 5; c <= 11; ++c) h.pon(i, c - 1, celda(c), horas);
  }
  paginaNoi(h);
  return h;
}

}  // namespace tornix::nomina::noi5
