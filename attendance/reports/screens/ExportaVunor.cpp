/*
 * Turns attendance rows into two payroll text layouts, and counted meal tickets into a dBase
 * table, all built in memory and returned as bytes. Both text writers form their lines with the
 * same small helpers and finish in TextoArchivo. One gathers rows by employee and day, the other
 * works row by row and keeps a count per employee. Both notice a change by comparing neighbouring
 * rows, so an employee's rows must arrive together. CuentaTickets yields the list that ArchivoDbf
 * takes.
 */
#include "ExportaVunor.h"

#include "ExportaKerdo.h"
#include "attendance/context/Herramientas.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QtEndian>

#include <algorithm>

namespace tornix::db25 {

namespace {

// Employee, blank, day, "000000" and the concept; the value follows.
QString Cabeza(int empleado, const QDate& dia, int concepto) {
  // The padding fixes the columns: 9 employee digits, a blank, 8 date digits, 6 zeros and 3
  // concept digits, 27 characters before the value. Employee 42 gives "000000042" and concept 11
  // gives "011".
  return QStringLiteral("%1 ").arg(empleado, 9, 10, QLatin1Char('0')) + dia.toString(QStringLiteral("yyyyMMdd")) +
         QStringLiteral("000000") + QStringLiteral("%1").arg(concepto, 3, 10, QLatin1Char('0'));
}

// The value takes seven characters, as in the two functions below, so the lines keep one length: 8
// becomes "0000008".
QString Entero(int empleado, const QDate& dia, int concepto, int valor) {
  return Cabeza(empleado, dia, concepto) + QStringLiteral("%1\r\n").arg(valor, 7, 10, QLatin1Char('0'));
}
// The digits after the point are minutes, not a decimal fraction: two and a half hours become
// "0002.30".
QString MediaHora(int empleado, const QDate& dia, int concepto, int horas) {
  return Cabeza(empleado, dia, concepto) + QStringLiteral("%1.30\r\n").arg(horas, 4, 10, QLatin1Char('0'));
}
// Minutes alone go after the point, padded to two digits: 7 becomes "0000.07".
QString Minutos(int empleado, const QDate& dia, int concepto, int minutos) {
  return Cabeza(empleado, dia, concepto) + QStringLiteral("0000.%1\r\n").arg(minutos, 2, 10, QLatin1Char('0'));
}

// Seconds are dropped, so 119 seconds count as 1 minute.
int MinutosEntre(const QDateTime& a, const QDateTime& b) { return int(a.secsTo(b) / 60); }

// Compared for equality, so the status "Asistencia con Retardo" does not match it.
const QString kAsistencia = QStringLiteral("Asistencia");
const QString kFalta = QStringLiteral("Falta");

// The lines of one row of an Ostrale group, with the group's employee and day.
QString OstraleFila(int empleado, const QDate& dia, const FilaAsistencia& r) {
  QString t;
  const QString status = r.texto(Col::StatusAsistencia);
  const int porTrabajar = r.entero(Col::MinutosPorTrabajar) / 60;
  const int extra = r.entero(Col::TiempoExtraAutorizado);
  const int incidencia = r.entero(Col::ClaveIncidencia);
  // Both sides are whole hours. With 480 minutes to work and 450 worked, 7 < 8 writes concept 120
  // with the 8 scheduled hours, not the 7 worked.
  if (status == kAsistencia && r.entero(Col::MinutosTrabajados) / 60 < porTrabajar)
    t += Entero(empleado, dia, 120, porTrabajar);
  if (extra > 0) t += Entero(empleado, dia, 11, extra / 60);
  if (status == kFalta && incidencia == 0) t += Entero(empleado, dia, 108, 8);
  if (incidencia == 109) t += Entero(empleado, dia, 109, 8);
  return t;
}

// Exactly two rows on one day are judged together, so that they share their lines; a group of any
// other size is written row by row with OstraleFila. The group must not be empty, because its
// first row supplies the employee and the day.
QString OstraleGrupo(const QVector<const FilaAsistencia*>& g) {
  const int empleado = g.front()->entero(Col::ClaveEmpleado);
  const QDate dia = g.front()->fecha(Col::Entrada).date();
  if (g.size() != 2) {
    QString t;
    for (const FilaAsistencia* r : g) t += OstraleFila(empleado, dia, *r);
    return t;
  }
  const FilaAsistencia &a = *g[0], &b = *g[1];
  const QString sa = a.texto(Col::StatusAsistencia), sb = b.texto(Col::StatusAsistencia);
  QString t;
  if ((sa == kAsistencia && sb == kFalta) || (sa == kFalta && sb == kAsistencia)) {
    // One half attended and the other missed: the hours come from the attended row, and no 108 is
    // written for the missed one.
    const FilaAsistencia& asistida = sa == kAsistencia ? a : b;
    t += Entero(empleado, dia, 120, asistida.entero(Col::MinutosPorTrabajar) / 60);
  }
  // The minutes are added before the division, so 30 and 30 give 1 hour; dividing each first would
  // give 0.
  const int extra = a.entero(Col::TiempoExtraAutorizado) + b.entero(Col::TiempoExtraAutorizado);
  if (extra > 0) t += Entero(empleado, dia, 11, extra / 60);
  // An absence needs both rows missed and neither with an incidence, and is then written once for
  // the day.
  if (sa == kFalta && sb == kFalta && a.entero(Col::ClaveIncidencia) == 0 && b.entero(Col::ClaveIncidencia) == 0)
    t += Entero(empleado, dia, 108, 8);
  if (a.entero(Col::ClaveIncidencia) == 109 || b.entero(Col::ClaveIncidencia) == 109)
    t += Entero(empleado, dia, 109, 8);
  return t;
}

}  // namespace

QByteArray ArchivoOstrale(const QVector<FilaAsistencia>& filas) {
  QString t;
  // Holds pointers into `filas`, which stay valid because the vector is not changed while the
  // groups are built.
  QVector<const FilaAsistencia*> grupo;
  for (const FilaAsistencia& r : filas) {
    if (!grupo.isEmpty() && (r.entero(Col::ClaveEmpleado) != grupo.front()->entero(Col::ClaveEmpleado) ||
                             r.fecha(Col::Entrada).date() != grupo.front()->fecha(Col::Entrada).date())) {
      t += OstraleGrupo(grupo);
      grupo.clear();
    }
    grupo.append(&r);
  }
  // The loop closes a group only when the next one starts, so the last group is written here;
  // empty input skips it.
  if (!grupo.isEmpty()) t += OstraleGrupo(grupo);
  return TextoArchivo(t);
}

QByteArray ArchivoBrimsel(const QVector<FilaAsistencia>& filas) {
  QString t;
  // Runs across the rows of one employee and is reset at his last one. If his rows were not
  // contiguous he would get several 109 lines.
  int cuenta109 = 0;
  for (int i = 0; i < filas.size(); ++i) {
    const FilaAsistencia& r = filas[i];
    const int empleado = r.entero(Col::ClaveEmpleado);
    const QDateTime entrada = r.fecha(Col::Entrada);
    const QDate dia = entrada.date();
    const int retardo = r.entero(Col::RetardoEntrada), limite = r.entero(Col::LimiteParaChecar);
    const int incidencia = r.entero(Col::ClaveIncidencia);
    const bool labor = r.entero(Col::TipoDia) == 1;
    if (r.texto(Col::StatusAsistencia) == QLatin1String("Asistencia con Retardo") && retardo <= limite &&
        incidencia == 0)
      t += Minutos(empleado, dia, 148, retardo);
    if (labor && r.registrada(Col::StatusEntrada)) {
      const QDateTime registro = r.fecha(Col::RegistroEntrada);
      // The limit is in minutes after the scheduled entry, and reaching it exactly already counts.
      // With a limit of 15, a registration 20 minutes late writes 20, measured from the schedule
      // and not from the limit.
      if (registro >= entrada.addSecs(qint64(limite) * 60))
        t += Minutos(empleado, dia, 120, MinutosEntre(entrada, registro));
    }
    if (labor && r.registrada(Col::StatusSalida)) {
      const QDateTime salida = r.fecha(Col::Salida), registro = r.fecha(Col::RegistroSalida);
      if (salida > registro) t += Minutos(empleado, dia, 149, MinutosEntre(registro, salida));
    }
    const int extra = r.entero(Col::TiempoExtraAutorizado);
    // Overtime is cut down to half hours, and less than 30 minutes writes nothing: 80 gives
    // "0000001", 95 gives "0001.30" and 45 gives "0000.30".
    if (extra >= 30)
      t += extra % 60 < 30 ? Entero(empleado, dia, 11, extra / 60) : MediaHora(empleado, dia, 11, extra / 60);
    if (r.texto(Col::StatusAsistencia) == kFalta && incidencia == 0) t += Entero(empleado, dia, 108, 8);
    if (incidencia == 109) ++cuenta109;
    // The employee's count closes with his last row, dated by it.
    const bool ultimaDelEmpleado = i + 1 == filas.size() || filas[i + 1].entero(Col::ClaveEmpleado) != empleado;
    if (ultimaDelEmpleado) {
      if (cuenta109 > 0) t += Entero(empleado, dia, 109, cuenta109);
      cuenta109 = 0;
    }
  }
  return TextoArchivo(t);
}

QString NombreDbf(const QString& archivoTxt) {
  // With no separator both searches give -1, so the cut is 0 and the whole text is the name.
  const int corte =
      int(std::max(archivoTxt.lastIndexOf(QLatin1Char('/')), archivoTxt.lastIndexOf(QLatin1Char('\\')))) + 1;
  // Lowering the case first lets ".TXT" match too; the folder keeps its case. "C:/Out/Nomina.TXT"
  // gives "C:/Out/nomina.dbf".
  QString nombre = archivoTxt.mid(corte).toLower();
  if (const int txt = nombre.indexOf(QStringLiteral(".txt")); txt >= 0)
    nombre.truncate(txt);
  else if (const int punto = nombre.lastIndexOf(QLatin1Char('.')); punto > 0)
    nombre.truncate(punto);
  return archivoTxt.left(corte) + nombre + QStringLiteral(".dbf");
}

Resultado<QVector<TicketsEmpleado>> CuentaTickets(const QSqlDatabase& db, const QDate& inicio, const QDate& fin,
                                                  const AlcanceUsuario& alcance, const QVector<int>& empleados) {
  QString sql = QStringLiteral(
      "Select T.ClaveEmpleado, Count(*) As NumTickets From Tickets T "
      "Join Empleados E On E.ClaveEmpleado = T.ClaveEmpleado "
      "Where T.Status = 0 and T.FechaEmisionTicket >= :FechaINI and T.FechaEmisionTicket < :FechaFIN ");
  // Each optional condition brings its own placeholder, so the same tests must guard the binding
  // below. A scope value of 0 means no restriction.
  if (alcance.departamento > 0) sql += QStringLiteral("and E.ClaveDepartamento = :ClaveDepartamento ");
  if (alcance.proyecto > 0) sql += QStringLiteral("and E.ClaveProyecto = :ClaveProyecto ");
  sql += QStringLiteral("Group By T.ClaveEmpleado Order By T.ClaveEmpleado");
  QSqlQuery q(db);
  q.setForwardOnly(true);
  if (!q.prepare(sql)) return Error{q.lastError().text()};
  const auto [desde, hasta] = VentanaPeriodo(inicio, fin);
  q.bindValue(QStringLiteral(":FechaINI"), desde);
  q.bindValue(QStringLiteral(":FechaFIN"), hasta);
  if (alcance.departamento > 0) q.bindValue(QStringLiteral(":ClaveDepartamento"), alcance.departamento);
  if (alcance.proyecto > 0) q.bindValue(QStringLiteral(":ClaveProyecto"), alcance.proyecto);
  if (!q.exec()) return Error{q.lastError().text()};
  // The employees are filtered here, not in the SQL, so the statement does not grow with the list.
  // An empty list gives an empty result.
  const QSet<int> del(empleados.begin(), empleados.end());
  QVector<TicketsEmpleado> r;
  while (q.next())
    if (del.contains(q.value(0).toInt())) r.append({q.value(0).toInt(), q.value(1).toInt()});
  return r;
}

QByteArray ArchivoDbf(const QVector<TicketsEmpleado>& tickets, const QDate& hoy) {
  constexpr int kAncho = 9;
  const char* campos[] = {"CODIGO", "CONCEPTO", "IMPORTE"};
  constexpr int kCampos = 3;
  QByteArray d(32, '\0');
  d[0] = 0x03;
  d[1] = char(hoy.year() - 1900);
  d[2] = char(hoy.month());
  d[3] = char(hoy.day());
  qToLittleEndian<quint32>(quint32(tickets.size()), d.data() + 4);
  // Header and record lengths follow from the field count: 32 + 96 + 1 = 129 bytes, and 1 + 27 =
  // 28 per record. `kCampos` must therefore match `campos`.
  qToLittleEndian<quint16>(quint16(32 + 32 * kCampos + 1), d.data() + 8);
  qToLittleEndian<quint16>(quint16(1 + kAncho * kCampos), d.data() + 10);
  for (const char* nombre : campos) {
    QByteArray f(32, '\0');
    f.replace(0, int(qstrlen(nombre)), nombre);
    f[11] = 'N';
    f[16] = char(kAncho);
    f[17] = 0;
    d += f;
  }
  d += '\x0D';
  for (const TicketsEmpleado& t : tickets) {
    d += ' ';
    // The values follow the order of `campos`. Each must fit in nine characters, since
    // rightJustified does not cut a longer one and the following records would shift.
    for (int valor : {t.clave, 180, t.tickets}) d += QByteArray::number(valor).rightJustified(kAncho, ' ');
  }
  d += '\x1A';
  return d;
}

}  // namespace tornix::db25
