/*
 * Reads an employee's attendance card from the database and works out the times of a day.
 * TraeDiaTarjeta gathers the card: the rows from TraeDias, the comment from RegistroManual and the
 * punches from TraeChecadas. TraeDias keeps each row twice, as the view shows it and as the table
 * stores it, in the column order set by ColumnasGuardadas and ColumnasIncidencia. ActTiempos
 * touches no database: it recalculates the minutes of a DiaTarjeta in place from its schedule, its
 * punches and the flags.
 */
#include "TarjetaAsistencia.h"

#include "RegistroManual.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace tornix::db25 {

Consulta ConsultaIncidenciasTarjeta(int empleado, int anio, const QString& orden) {
  Consulta c;
  // The flags come out as 'Si' or 'No', and a null flag counts as 'No'. The order of the columns
  // matters to callers, because the sort list names them by position: "4 Desc" puts the latest
  // incidence first.
  c.sql = QStringLiteral(
      "Select I.ClaveIncidencia, CI.DescripcionIncidencia, CI.DescripcionCorta, I.FechaIncidencia, E.ClaveEmpleado, "
      "(E.Nombre || ' ' || E.ApellidoPaterno || ' ' || E.ApellidoMaterno) as Nombre, (Case when CI.AfectarDia=1 then "
      "'Si' else 'No' end) as AfectarDia, (Case when CI.ConGoceDeSueldo=1 then 'Si' else 'No' end) as "
      "ConGoceDeSueldo, (Case when CI.EntrarTarde=1 then 'Si' else 'No' end) as EntrarTarde, (Case when "
      "CI.SalirTemprano=1 then 'Si' else 'No' end) as SalirTemprano, (Case when CI.Sancion=1 then 'Si' else 'No' "
      "end) as Sancion, I.LoginAplico, E.ClavePuesto, P.DescripcionPuesto, E.ClaveDepartamento, "
      "D.DescripcionDepartamento, E.ClaveCalendario, CM.DescripcionCalendario, E.ClaveSucursal, S.DescripcionSucursal "
      "From Incidencias I Left Join CatalogoIncidencias CI ON (I.ClaveIncidencia=CI.ClaveIncidencia) Left Join "
      "Empleados E ON (I.ClaveEmpleado=E.ClaveEmpleado) Left Join Departamentos D ON "
      "(E.ClaveDepartamento=D.ClaveDepartamento) Left Join CalendarioMaestro CM ON "
      "(E.ClaveCalendario=CM.ClaveCalendario) Left Join Puestos P ON (E.ClavePuesto=P.ClavePuesto) Left Join "
      "Sucursales S ON (E.ClaveSucursal=S.ClaveSucursal) Where E.ClaveEmpleado=? and Extract(Year From "
      "I.FechaIncidencia)=? ");
  // Bound by position: the employee's question mark comes before the year's.
  c.valores << empleado << anio;
  static const QRegularExpression kOrden(QStringLiteral("^\\s*\\d+( Desc)?(\\s*,\\s*\\d+( Desc)?)*\\s*$"));
  // The pattern needs at least one digit, so an empty or unknown sort list leaves the statement
  // without an Order By.
  if (kOrden.match(orden).hasMatch()) c.sql += QStringLiteral("Order By ") + orden.trimmed();
  return c;
}

// The order is a contract: TraeDias selects these columns first and LeeColumnasGuardadas reads
// them by index. The list is built once and shared by reference.
const QStringList& ColumnasGuardadas() {
  static const QStringList c{QStringLiteral("StatusAsistencia"),
                             QStringLiteral("TipoDia"),
                             QStringLiteral("Entrada"),
                             QStringLiteral("EntradaComida"),
                             QStringLiteral("Salida"),
                             QStringLiteral("SalidaComida"),
                             QStringLiteral("RetardoEntrada"),
                             QStringLiteral("RegistroEntrada"),
                             QStringLiteral("RegistroEntradaComida"),
                             QStringLiteral("RegistroSalida"),
                             QStringLiteral("RegistroSalidaComida"),
                             QStringLiteral("StatusEntrada"),
                             QStringLiteral("StatusEntradaComida"),
                             QStringLiteral("StatusSalida"),
                             QStringLiteral("StatusSalidaComida"),
                             QStringLiteral("MinutosPorTrabajar"),
                             QStringLiteral("MinutosParaComida"),
                             QStringLiteral("MinutosTrabajados"),
                             QStringLiteral("MinutosDeComida"),
                             QStringLiteral("TiempoExtra"),
                             QStringLiteral("TiempoExtraAutorizado")};
  return c;
}

// These two follow the stored columns in the Select of TraeDias, which reads exactly two positions
// for them.
const QStringList& ColumnasIncidencia() {
  static const QStringList c{QStringLiteral("ClaveIncidencia"), QStringLiteral("ClaveIncidencia_2")};
  return c;
}

// The query must have the columns of ColumnasGuardadas as its first ones, in that order, and be
// placed on a row.
QVariantList LeeColumnasGuardadas(const QSqlQuery& q) {
  QVariantList v;
  const QStringList& c = ColumnasGuardadas();
  v.reserve(c.size());
  // Timestamps, one-letter statuses and minutes, each in one type so that two
  // reads of the same row compare equal.
  for (int i = 0; i < c.size(); ++i) {
    const QVariant x = q.value(i);
    // The type is chosen by the start of the name. StatusAsistencia matches neither "StatusE" nor
    // "StatusS" and RetardoEntrada does not begin with "Entrada", so both are read as numbers. A
    // column added to the list gets its type by the same prefixes. Trimming removes the padding of
    // fixed-width text, which would make equal statuses differ.
    if (c[i].startsWith(QLatin1String("Entrada")) || c[i].startsWith(QLatin1String("Salida")) ||
        c[i].startsWith(QLatin1String("Registro")))
      v << x.toDateTime();
    else if (c[i].startsWith(QLatin1String("StatusE")) || c[i].startsWith(QLatin1String("StatusS")))
      v << x.toString().trimmed();
    else
      v << x.toInt();
  }
  return v;
}

// Seconds are dropped from each end before subtracting: 08:00:59 to 08:01:00 is 1 minute, 08:00:00
// to 08:00:59 is 0. Counting the days lets a span cross midnight, so 22:00 to 06:00 of the next
// day gives 480. The result is negative when `hasta` comes first.
int MinutosEntre(const QDateTime& desde, const QDateTime& hasta) {
  const auto minuto = [](const QDateTime& x) {
    return x.date().toJulianDay() * 1440 + x.time().hour() * 60 + x.time().minute();
  };
  return int(minuto(hasta) - minuto(desde));
}

// Only the minutes are padded: 125 gives "2:05". Zero and negative amounts both show as "00:00".
QString TextoTiempo(int minutos) {
  if (minutos <= 0) return QStringLiteral("00:00");
  return QStringLiteral("%1:%2").arg(minutos / 60).arg(minutos % 60, 2, 10, QLatin1Char('0'));
}

// Results left in the day by an earlier call are cleared first, so the function can be run again
// after a punch changes. On a non-working day it also overwrites the scheduled entry and exit.
void ActTiempos(DiaTarjeta& d, const FlagsTarjeta& f, int autorizado) {
  d.MinutosTrabajados = d.MinutosDeComida = d.tiempoLaborado = d.TiempoExtra = d.TiempoExtraAutorizado = 0;
  d.RetardoEntrada = 0;
  // The planned minutes have to be taken before the schedule is replaced below; afterwards they
  // would measure the punches.
  d.MinutosPorTrabajar = MinutosEntre(d.Entrada, d.Salida);
  d.MinutosParaComida = MinutosEntre(d.EntradaComida, d.SalidaComida);
  d.TiempoExtraAutorizado = autorizado;
  // On a non-working day the punches stand in for the schedule, so the lateness calculated further
  // down comes out as 0.
  if (!d.labor()) {
    if (d.entrada()) d.Entrada = d.RegistroEntrada;
    if (d.salida()) d.Salida = d.RegistroSalida;
  }
  // These are references, so they already see the replaced schedule.
  const QDateTime &E = d.Entrada, &S = d.Salida, &RE = d.RegistroEntrada, &RS = d.RegistroSalida;
  // The real meal time counts only when both of its punches are marked 'S'. Otherwise the planned
  // meal is charged if the flag asks for it, and if not the meal stays at 0.
  if (d.StatusEntradaComida == QLatin1Char('S') && d.StatusSalidaComida == QLatin1Char('S'))
    d.MinutosDeComida = MinutosEntre(d.RegistroEntradaComida, d.RegistroSalidaComida);
  else if (f.descontarComidaIncompleta)
    d.MinutosDeComida = MinutosEntre(d.EntradaComida, d.SalidaComida);
  d.StatusAsistencia = 0;
  // Without both punches nothing is counted as worked, and only a working day gets status 1.
  if (!d.entrada() || !d.salida()) {
    if (d.labor()) d.StatusAsistencia = 1;
    d.MinutosTrabajados = 0;
  } else {
    // Negative for an early arrival: due at 08:00 and punched at 07:50 gives -10.
    d.RetardoEntrada = MinutosEntre(E, RE);
    const int a = f.TiempoExtraAntes, p = f.TiempoExtraDespues;
    // The two flags decide whether time before the entry and after the exit counts. For a schedule
    // of 08:00 to 17:00 (540 minutes) punched 07:30 to 17:45, both give 615 and 75 extra, only
    // before gives 570 and 30, only after gives 585 and 45, and neither gives 540 and 0.
    if (a == 1 && p == 1) {
      d.MinutosTrabajados = RE < E ? MinutosEntre(RE, RS) : MinutosEntre(E, RS);
      // Leaving early without having arrived early counts up to the scheduled exit, so the extra
      // time is 0 and not negative. With an early arrival the real span stands: 07:30 to 16:30 is
      // 540, and the early half hour makes up for the one missed.
      if (!(RE < E) && RS < S) d.MinutosTrabajados = MinutosEntre(E, S);
    } else if (a == 1 && p == 0) {
      d.MinutosTrabajados = RE < E ? MinutosEntre(RE, S) : MinutosEntre(E, S);
    } else if (a == 0 && p == 1) {
      d.MinutosTrabajados = MinutosEntre(E, RS);
      // The same floor for an early exit when only time after the schedule counts.
      if (RS < S) d.MinutosTrabajados = MinutosEntre(E, S);
    } else if (a == 0 && p == 0) {
      d.MinutosTrabajados = MinutosEntre(E, S);
    }
    d.TiempoExtra = d.MinutosTrabajados - d.MinutosPorTrabajar;
    // Takes only the lateness off the planned minutes: 540 planned and 15 late leave 525. An early
    // arrival adds minutes, because its lateness is negative.
    d.tiempoLaborado = d.MinutosPorTrabajar - d.RetardoEntrada;
  }
  if (f.DescontarComida == 1) d.tiempoLaborado -= d.MinutosDeComida;
  // With this flag the whole presence on a non-working day is extra time, so 10:00 to 14:00 gives
  // 240. It replaces the figures above, including the meal discount, and a missing punch clears
  // the authorised time as well.
  if (!d.labor() && f.TiempoExtraEnCualquierDia == 1) {
    if (!d.entrada() || !d.salida()) {
      d.TiempoExtra = d.TiempoExtraAutorizado = d.tiempoLaborado = 0;
    } else {
      d.tiempoLaborado = d.TiempoExtra = MinutosEntre(RE, RS);
    }
  }
}

// A type outside 0 to 4 gives an empty code, whereas TextoOrigen answers an unknown origin with a
// text.
QString CodigoTipoChecada(int tipo) {
  switch (tipo) {
    case 0: return QStringLiteral("X");
    case 1: return QStringLiteral("E");
    case 2: return QStringLiteral("EC");
    case 3: return QStringLiteral("S");
    case 4: return QStringLiteral("SC");
    default: return {};
  }
}

QString TextoOrigen(int origen) {
  switch (origen) {
    case 0: return QStringLiteral("Reloj");
    case 1: return QStringLiteral("Manual");
    case 2: return QStringLiteral("Por Archivo");
    default: return QStringLiteral("No definido");
  }
}

namespace {

// The general view's columns the card shows, read by position after the stored ones.
const QStringList& ColumnasVista() {
  // TraeDias finds each position by name, so the order here is free, but every name it asks for
  // must be in the list: a missing one gives index -1 and would read the last incidence column
  // instead.
  static const QStringList c =
      QStringLiteral(
          "NumAsistencia TipoDia Entrada EntradaComida SalidaComida Salida RegistroEntrada "
          "RegistroEntradaComida RegistroSalidaComida RegistroSalida StatusEntrada "
          "StatusEntradaComida StatusSalidaComida StatusSalida SalidaTolerancia HorarioAbierto "
          "ControlDeAsistencia RetardoEntrada MinutosParaComida TiempoExtraAutorizado "
          "ClaveIncidencia DescripcionIncidencia MinutosEntrarTarde MinutosSalirTemprano Folio "
          "Observaciones")
          .split(QLatin1Char(' '));
  return c;
}

}  // namespace

// A day without rows is not an error: `filas` stays 0 and the day keeps its defaults. With several
// rows `filas` counts them all and the one with the latest Entrada remains, as each row overwrites
// the one before.
Resultado<DiaRegistro> TarjetaDB::TraeDiaRegistro(int empleado, const QDate& fecha) {
  QSqlQuery q(ctx_.db());
  q.setForwardOnly(true);
  q.prepare(QStringLiteral(
      "Select * From Asistencia A Left Outer Join TipoDia T ON (A.TipoDia=T.TipoDia) Where Cast(A.Entrada as "
      "Date)=:Fecha and A.ClaveEmpleado=:ClaveEmpleado Order By A.Entrada "));
  // Bound by position in the order of the statement, date first; TraeDias has the employee first.
  q.bindValue(0, fecha);
  q.bindValue(1, empleado);
  if (!q.exec()) return Error{q.lastError().text(), q.lastError().nativeErrorCode()};
  DiaRegistro r;
  while (q.next()) {
    ++r.filas;
    // A null timestamp stays an invalid QDateTime here, unlike in TraeDias, which puts a fixed
    // date in its place.
    const auto momento = [&](const char* c) { return q.value(QString::fromLatin1(c)).toDateTime(); };
    const auto status = [&](const char* c) {
      const QString s = q.value(QString::fromLatin1(c)).toString().trimmed();
      // A blank or null status reads as 'N', so the character is never empty.
      return s.isEmpty() ? QChar('N') : s.at(0);
    };
    DiaTarjeta& d = r.dia;
    d.NumAsistencia = q.value(QStringLiteral("NumAsistencia")).toInt();
    d.TipoDia = q.value(QStringLiteral("TipoDia")).toInt();
    d.Entrada = momento("Entrada");
    d.EntradaComida = momento("EntradaComida");
    d.SalidaComida = momento("SalidaComida");
    d.Salida = momento("Salida");
    d.RegistroEntrada = momento("RegistroEntrada");
    d.RegistroEntradaComida = momento("RegistroEntradaComida");
    d.RegistroSalidaComida = momento("RegistroSalidaComida");
    d.RegistroSalida = momento("RegistroSalida");
    d.StatusEntrada = status("StatusEntrada");
    d.StatusEntradaComida = status("StatusEntradaComida");
    d.StatusSalidaComida = status("StatusSalidaComida");
    d.StatusSalida = status("StatusSalida");
    d.MinutosParaComida = q.value(QStringLiteral("MinutosParaComida")).toInt();
    r.tipoDia = q.value(QStringLiteral("DescripcionTipoDia")).toString().trimmed();
  }
  return r;
}

Resultado<DiaLeido> TarjetaDB::TraeDiaTarjeta(int empleado, const QDate& fecha) {
  auto dias = TraeDias(empleado, fecha);
  if (!dias) return Error{dias.error(), dias.codigo()};
  DiaLeido d;
  // With no rows the card comes back empty and without error, and neither the comment nor the
  // punches are read.
  if (dias->isEmpty()) return d;
  d.dias = std::move(*dias);
  // A copy, not a reference, because the loop below writes to this same first element.
  const DiaTarjeta primero = d.dias.first();
  const bool conIncidencia = primero.ClaveIncidencia > 0;
  // The first row's incidence speaks for the whole day: its values are copied to the other rows,
  // or cleared in every row when it has none.
  for (DiaTarjeta& x : d.dias) {
    x.ClaveIncidencia = conIncidencia ? primero.ClaveIncidencia : 0;
    x.MinutosEntrarTarde = conIncidencia ? primero.MinutosEntrarTarde : 0;
    x.MinutosSalirTemprano = conIncidencia ? primero.MinutosSalirTemprano : 0;
    x.Folio = conIncidencia ? primero.Folio : QString();
    x.Observaciones = conIncidencia ? primero.Observaciones : QString();
  }
  d.comentario = RegistroManual(ctx_).TraeComentario(empleado, primero.Entrada.date());
  // A failure to read the punches does not lose the card; its text travels in `falloChecadas`
  // beside the rows.
  if (auto c = TraeChecadas(empleado, fecha))
    d.checadas = std::move(*c);
  else
    d.falloChecadas = c.error();
  return d;
}

Resultado<QVector<DiaTarjeta>> TarjetaDB::TraeDias(int empleado, const QDate& fecha) {
  // The rows as shown and as stored, with the day's incidences, come from one
  // statement, so from one snapshot.
  const QStringList& vista = ColumnasVista();
  const int guardadas = int(ColumnasGuardadas().size());
  // The result has three stretches: 21 stored columns at 0 to 20, the two incidences at 21 and 22,
  // and the view's columns from 23 on.
  const int base = guardadas + int(ColumnasIncidencia().size());
  QSqlQuery q(ctx_.db());
  q.setForwardOnly(true);
  q.prepare(QStringLiteral("Select A.%1, A.%2, V.%3 From V_GENERAL_DE_ASISTENCIA V Join Asistencia A On "
                           "A.NumAsistencia = V.NumAsistencia Where V.ClaveEmpleado=:ClaveEmpleado and "
                           "Cast(V.Entrada as Date)=:Fecha Order By V.Entrada ")
                .arg(ColumnasGuardadas().join(QStringLiteral(", A.")),
                     ColumnasIncidencia().join(QStringLiteral(", A.")), vista.join(QStringLiteral(", V."))));
  q.bindValue(0, empleado);
  q.bindValue(1, fecha);
  if (!q.exec()) return Error{q.lastError().text()};
  QVector<DiaTarjeta> dias;
  // Null timestamps take this fixed valid moment, so comparisons and MinutosEntre work on a real
  // date.
  const QDateTime cero(QDate(1899, 12, 30), QTime(0, 0));
  const auto v = [&](const char* c) { return q.value(base + int(vista.indexOf(QLatin1String(c)))); };
  const auto fechaHora = [&](const char* c) {
    const QVariant x = v(c);
    return x.isNull() ? cero : x.toDateTime();
  };
  const auto status = [&](const char* c) {
    const QString s = v(c).toString().trimmed();
    return s.isEmpty() ? QChar('N') : s.at(0);
  };
  while (q.next()) {
    DiaTarjeta d;
    d.NumAsistencia = v("NumAsistencia").toInt();
    d.TipoDia = v("TipoDia").toInt();
    d.Entrada = fechaHora("Entrada");
    d.EntradaComida = fechaHora("EntradaComida");
    d.SalidaComida = fechaHora("SalidaComida");
    d.Salida = fechaHora("Salida");
    d.RegistroEntrada = fechaHora("RegistroEntrada");
    d.RegistroEntradaComida = fechaHora("RegistroEntradaComida");
    d.RegistroSalidaComida = fechaHora("RegistroSalidaComida");
    d.RegistroSalida = fechaHora("RegistroSalida");
    d.StatusEntrada = status("StatusEntrada");
    d.StatusEntradaComida = status("StatusEntradaComida");
    d.StatusSalidaComida = status("StatusSalidaComida");
    d.StatusSalida = status("StatusSalida");
    d.SalidaTolerancia = v("SalidaTolerancia").toInt();
    // The view gives this one as text, so it is turned into 1 or 0.
    d.HorarioAbierto = v("HorarioAbierto").toString().trimmed() == QLatin1String("Si") ? 1 : 0;
    d.ControlDeAsistencia = v("ControlDeAsistencia").toInt();
    d.RetardoEntrada = v("RetardoEntrada").toInt();
    d.MinutosParaComida = v("MinutosParaComida").toInt();
    d.TiempoExtraAutorizado = v("TiempoExtraAutorizado").toInt();
    d.ClaveIncidencia = v("ClaveIncidencia").toInt();
    d.DescripcionIncidencia = v("DescripcionIncidencia").toString().trimmed();
    d.MinutosEntrarTarde = v("MinutosEntrarTarde").toInt();
    d.MinutosSalirTemprano = v("MinutosSalirTemprano").toInt();
    d.Folio = v("Folio").toString().trimmed();
    d.Observaciones = v("Observaciones").toString();
    // Taken from the table's own columns, not the view's, so it holds what was stored when the row
    // was read.
    d.almacenado = LeeColumnasGuardadas(q);
    d.incidenciasAlmacenadas = {q.value(guardadas).toInt(), q.value(guardadas + 1).toInt()};
    dias << d;
  }
  return dias;
}

Resultado<QVector<ChecadaTarjeta>> TarjetaDB::TraeChecadas(int empleado, const QDate& fecha) {
  QSqlQuery q(ctx_.db());
  q.setForwardOnly(true);
  q.prepare(
      QStringLiteral("Select Fecha,Origen,TipoChecada,NumChecada From Checadas Where ClaveEmpleado=:ClaveEmpleado "
                     "and Cast(Fecha as Date) Between :FechaINI and :FechaFIN  Order By Fecha "));
  q.bindValue(0, empleado);
  q.bindValue(1, fecha);
  // The following day is included, since a shift from 22:00 to 06:00 has its exit punch there. The
  // result can therefore also hold punches of the next day's own shift.
  q.bindValue(2, fecha.addDays(1));
  if (!q.exec()) return Error{q.lastError().text()};
  QVector<ChecadaTarjeta> v;
  while (q.next()) v.push_back({q.value(0).toDateTime(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt()});
  return v;
}

Resultado<DiasDisfrutados> TarjetaDB::CalculaVacacionesYFestivos(int empleado, int anio) {
  // Counts one type of day for the year, and only days before today, so those still to come are
  // left out.
  const auto cuenta = [&](int tipoDia) -> Resultado<int> {
    QSqlQuery q(ctx_.db());
    q.setForwardOnly(true);
    q.prepare(
        QStringLiteral("Select Count(*) From Asistencia Where EXTRACT(Year FROM Entrada) = :Anio and ClaveEmpleado = "
                       ":ClaveEmpleado and (TipoDia = :TipoDia and Cast(Entrada as Date)<Current_Date) "));
    q.bindValue(0, anio);
    q.bindValue(1, empleado);
    q.bindValue(2, tipoDia);
    // A Count always returns one row, so having none means that the read failed.
    if (!q.exec() || !q.next()) return Error{q.lastError().text()};
    return q.value(0).toInt();
  };
  // Day type 3 is counted as holidays taken and 4 as public holidays. If either count fails the
  // whole result is an error, never a partial figure.
  const auto vacaciones = cuenta(3);
  if (!vacaciones) return Error{vacaciones.error()};
  const auto festivos = cuenta(4);
  if (!festivos) return Error{festivos.error()};
  return DiasDisfrutados{*vacaciones, *festivos};
}

}  // namespace tornix::db25
