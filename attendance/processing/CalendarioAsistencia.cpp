/*
 * Edits an attendance calendar, a cycle of days with work and meal times, and stores it as one
 * master row and one detail row per day. The user's side is a start time and a duration;
 * ActualizaHoras derives the ends, their weekdays and the effective hours, and has to run after a
 * change to the days. Reading a calendar also keeps its rows as they were stored, and a later save
 * compares them, inside its own transaction, with what is stored by then, so that two workstations
 * do not overwrite each other. EditorCalendario holds that reading between load and save and
 * replaces it after a successful save.
 */
#include "CalendarioAsistencia.h"

#include "attendance/catalogues/Regeneracion.h"
#include "attendance/context/Herramientas.h"
#include "attendance/db/LimiteEspera.h"
#include "shared/Conflicto.h"
#include "shared/Transaccion.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>

namespace tornix::db25 {

namespace {

using avisos::Respuesta;
using avisos::Tipo;

const QString kErrorActualizar = QStringLiteral("Error al actualizar los datos ");
const QTime kCero(0, 0);

// Weekday of `dia` advanced by the calendar days between two times of one
// reference date, the second `minutos` after the first.
int DiaTras(int dia, const QTime& inicio, int minutos) {
  // A time of day alone wraps at midnight and loses the day, so the sum is made on a full date
  // whose value doesn't matter. An entry at 22:00 with 480 minutes ends at 06:00 one date later,
  // and weekday 5 becomes 6; an entry at 08:00 stays on weekday 5.
  const QDateTime a(QDate(2000, 1, 3), inicio);
  const int d = DiasEntreFechas(a.date(), a.addSecs(qint64(minutos) * 60).date());
  return d < 1 ? dia : SumaDiaSemana(dia, d);
}

// QTime wraps at midnight: 22:00 plus 480 minutes gives 06:00. The day that is lost here is
// recovered by DiaTras.
QTime Mas(const QTime& t, int minutos) { return t.addSecs(minutos * 60); }

QString TextoError(const QSqlQuery& q) { return q.lastError().text(); }

// Values are bound by position, in statements with named placeholders too, so their order must be
// that of the placeholders in the text. The native code is kept with the message for callers that
// tell lock conflicts from other errors.
Resultado<> Ejecuta(QSqlQuery& q, const QString& sql, const QVariantList& valores) {
  q.prepare(sql);
  for (int i = 0; i < valores.size(); ++i) q.bindValue(i, valores[i]);
  if (!q.exec()) return Error{TextoError(q), q.lastError().nativeErrorCode()};
  return {};
}

}  // namespace

// Index i must exist in the list. A non-empty type overrides the one given by the weekday.
void InicializaDia(QVector<DiaCalendario>& dias, int i, const DefaultsCalendario& d, const QString& tipo) {
  for (int k = 0; k < dias.size(); ++k) dias[k].Posicion = k + 1;
  DiaCalendario& x = dias[i];
  x.Entrada = d.Entrada;
  x.Horas = d.HorasLabor;
  x.Minutos = d.MinutosLabor;
  x.HorasComida = d.HorasComida;
  x.MinutosComida = d.MinutosComida;
  x.EntradaComida = d.EntradaComida;
  // A meal without duration has no times either; both are set to midnight, the same form
  // ActualizaHoras gives it.
  if (d.HorasComida == 0 && d.MinutosComida == 0) x.EntradaComida = x.SalidaComida = kCero;
  // The weekday continues from the day before, so several new days have to be initialized in
  // ascending order. The first day of the cycle is weekday 1.
  x.Dia = i == 0 ? 1 : SumaDiaSemana(dias[i - 1].Dia, 1);
  x.EntradaTolerancia = 10;
  x.SalidaTolerancia = 0;
  x.EntradaComidaTolerancia = 10;
  x.SalidaComidaTolerancia = 10;
  x.DiaEntradaComida = x.Dia;
  // Without a given type, weekdays 6 and 7 become rest days and the others labour days.
  x.Tipo = !tipo.isEmpty() ? tipo : (x.Dia > 5 ? kDescanso : kLabor);
  ActualizaHoras(dias);
}

// The passes depend on their order: meals are cut first, then the work times are settled, then the
// meal times, and the effective hours come last from the final durations. Running it again on its
// own result changes nothing.
void ActualizaHoras(QVector<DiaCalendario>& dias) {
  // A meal has to be shorter than the work around it: 4 hours of work with a 4 hour meal leaves no
  // meal at all.
  for (DiaCalendario& x : dias)
    if (x.minutosComida() >= x.minutosLabor()) x.HorasComida = x.MinutosComida = 0;
  for (DiaCalendario& x : dias) {
    if (x.Horas == 0 && x.Minutos == 0) {
      x.Salida = x.Entrada;
      x.DiaSalida = x.DiaEntradaComida = x.DiaSalidaComida = x.Dia;
    }
    // A rest day's times, durations and tolerances are wiped, not hidden, so a day turned into
    // rest and back into labour doesn't recover its former schedule.
    if (x.Tipo == kDescanso) {
      x.Horas = x.Minutos = x.HorasComida = x.MinutosComida = 0;
      x.Entrada = x.Salida = x.EntradaComida = x.SalidaComida = kCero;
      x.HorasEfectivas = 0;
      x.EntradaTolerancia = x.SalidaTolerancia = x.EntradaComidaTolerancia = x.SalidaComidaTolerancia = 0;
      x.DiaSalida = x.DiaEntradaComida = x.DiaSalidaComida = x.Dia;
    } else if (x.labor()) {
      x.Salida = Mas(x.Entrada, x.minutosLabor());
      x.DiaSalida = DiaTras(x.Dia, x.Entrada, x.minutosLabor());
    }
  }
  // The meal's starting weekday is kept as given, since on a night shift it may be the day after
  // the entry; its end is derived. A meal at 23:30 lasting 60 minutes ends at 00:30 on the
  // following weekday.
  for (DiaCalendario& x : dias) {
    if (!x.labor()) continue;
    if (x.HorasComida == 0 && x.MinutosComida == 0) {
      x.EntradaComida = x.SalidaComida = kCero;
      x.EntradaComidaTolerancia = x.SalidaComidaTolerancia = 0;
      x.DiaEntradaComida = x.DiaSalidaComida = x.Dia;
    } else {
      x.SalidaComida = Mas(x.EntradaComida, x.minutosComida());
      x.DiaSalidaComida = DiaTras(x.DiaEntradaComida, x.EntradaComida, x.minutosComida());
    }
  }
  // Dividing by 60.0 keeps the fraction: 510 minutes of work less 45 of meal are 465 minutes, 7.75
  // hours.
  for (DiaCalendario& x : dias)
    if (x.labor()) x.HorasEfectivas = (x.minutosLabor() - x.minutosComida()) / 60.0;
}

// Shrinking cuts days from the end, and a negative count gives an empty list. Days that already
// have a type keep their schedule; an empty type marks a day still to be initialized. A cycle of 3
// days ending on weekday 3 and enlarged to 5 gets weekdays 4 and 5.
void AjustaNumDias(QVector<DiaCalendario>& dias, int n, const DefaultsCalendario& d) {
  dias.resize(qMax(0, n));
  for (int k = 0; k < dias.size(); ++k) dias[k].Posicion = k + 1;
  for (int k = 0; k < dias.size(); ++k)
    if (dias[k].Tipo.isEmpty()) InicializaDia(dias, k, d);
  ActualizaHoras(dias);
}

// Limits pasted numbers from above: 80 in Horas becomes 72 and 75 in Minutos becomes 59. Negative
// values, and columns without a limit here, come back unchanged.
int ValorPegado(const QString& columna, int valor) {
  int tope = -1;
  if (columna == QLatin1String("Horas") || columna == QLatin1String("HorasComida"))
    tope = 72;
  else if (columna == QLatin1String("Minutos") || columna == QLatin1String("MinutosComida"))
    tope = 59;
  else if (columna.endsWith(QLatin1String("Tolerancia")))
    tope = 180;
  return tope >= 0 && valor > tope ? tope : valor;
}

// A new week begins where weekday 7 is followed by 1: weekdays 6, 7, 1, 2 give weeks 1, 1, 2, 2.
// Another jump, such as 5 to 1, stays in the same week.
QVector<int> SemanasDe(const QVector<DiaCalendario>& dias) {
  QVector<int> s;
  int semana = 1;
  for (int k = 0; k < dias.size(); ++k) {
    if (k > 0 && dias[k].Dia == 1 && dias[k - 1].Dia == 7) ++semana;
    s << semana;
  }
  return s;
}

// ---- database

const QString CalendariosDB::kSinMaestro = QStringLiteral("maestro");
// Both markers travel as the error text of Lee, and TraeCalendario compares against them to choose
// its message, so they must stay different from each other and from the database's own texts.
const QString CalendariosDB::kSinDetalle = QStringLiteral("detalle");

// Gives the next key, not the last one: 42 when the highest is 41. On an empty table the maximum
// is null, which converts to 0 and gives 1; a failed query gives 1 as well. Nothing is reserved,
// so Guarda checks the key again before inserting.
int CalendariosDB::UltimaClave() {
  QSqlQuery q(ctx_.db());
  if (q.exec(QStringLiteral("Select Max(ClaveCalendario) as UltimaClave From CalendarioMaestro ")) && q.next())
    return q.value(0).toInt() + 1;
  return 1;
}

// A query that fails also answers false, so callers can't tell it from a key that doesn't exist.
bool CalendariosDB::ExisteClaveCalendario(int clave) {
  QSqlQuery q(ctx_.db());
  q.prepare(QStringLiteral("Select Count(*) as Existe From CalendarioMaestro Where ClaveCalendario=:ClaveCalendario "));
  q.bindValue(0, clave);
  return q.exec() && q.next() && q.value(0).toInt() > 0;
}

namespace {

const QString kMaestro = QStringLiteral("CalendarioMaestro");
const QString kDescripcion = QStringLiteral("DESCRIPCIONCALENDARIO");
const QString kDifDias = QStringLiteral("DIFDIAS");

// The stored columns of a detail row, its position first.
const QStringList& ColumnasDetalle() {
  // This one list drives the select, the insert, the comparison and the update. FilasDeDias lists
  // its values in this same order, so a new column needs a change in both places. Fecha is left
  // out, so a different stamp alone doesn't count as a changed row.
  static const QStringList c{kDifDias,
                             QStringLiteral("NUMDIA"),
                             QStringLiteral("NUMDIACOMIDA"),
                             QStringLiteral("TIPO"),
                             QStringLiteral("SEMANA"),
                             QStringLiteral("ENTRADA"),
                             QStringLiteral("SALIDA"),
                             QStringLiteral("ENTRADACOMIDA"),
                             QStringLiteral("SALIDACOMIDA"),
                             QStringLiteral("ENTRADATOLERANCIA"),
                             QStringLiteral("SALIDATOLERANCIA"),
                             QStringLiteral("ENTRADACOMIDATOLERANCIA"),
                             QStringLiteral("SALIDACOMIDATOLERANCIA"),
                             QStringLiteral("MINUTOSPORTRABAJAR"),
                             QStringLiteral("MINUTOSPARACOMIDA")};
  return c;
}

QVariantMap LlaveMaestro(int clave) { return {{QStringLiteral("CLAVECALENDARIO"), clave}}; }

// The detail rows of a calendar in position order; `bloquea` locks them for the
// caller's transaction.
Resultado<QVector<QVariantMap>> LeeDetalle(const QSqlDatabase& db, int clave, bool bloquea) {
  QSqlQuery q(db);
  q.setForwardOnly(true);
  q.prepare(QStringLiteral("Select %1 From CalendarioDetalle Where ClaveCalendario=? Order By DifDias%2")
                .arg(ColumnasDetalle().join(QStringLiteral(", ")),
                     bloquea ? QStringLiteral(" With Lock") : QString()));
  q.addBindValue(clave);
  if (!q.exec()) return Error{TextoError(q), q.lastError().nativeErrorCode()};
  QVector<QVariantMap> filas;
  // siguienteFila tells the end of the rows from a failed fetch. Taking a failure for the end
  // would pass a shortened calendar off as complete, and rows are also locked while they are
  // fetched.
  for (;;) {
    const auto fila = siguienteFila(q);
    if (!fila) return Error{fila.error(), fila.codigo()};
    if (!*fila) break;
    filas << ValoresDeFila(q, ColumnasDetalle());
  }
  return filas;
}

// Fills in what is stored; the weekday of the exit and the effective hours are left to
// ActualizaHoras, which Lee runs afterwards.
DiaCalendario DiaDeFila(const QVariantMap& f) {
  const auto v = [&f](const char* c) { return f.value(QLatin1String(c)); };
  DiaCalendario d;
  d.Posicion = v("DIFDIAS").toInt();
  d.Dia = v("NUMDIA").toInt();
  d.DiaEntradaComida = v("NUMDIACOMIDA").toInt();
  d.Tipo = v("TIPO").toInt() != 0 ? kDescanso : kLabor;
  d.Entrada = v("ENTRADA").toTime();
  d.Salida = v("SALIDA").toTime();
  d.EntradaComida = v("ENTRADACOMIDA").toTime();
  d.SalidaComida = v("SALIDACOMIDA").toTime();
  d.EntradaTolerancia = v("ENTRADATOLERANCIA").toInt();
  d.SalidaTolerancia = v("SALIDATOLERANCIA").toInt();
  d.EntradaComidaTolerancia = v("ENTRADACOMIDATOLERANCIA").toInt();
  d.SalidaComidaTolerancia = v("SALIDACOMIDATOLERANCIA").toInt();
  const int trabajo = v("MINUTOSPORTRABAJAR").toInt();
  const int comida = v("MINUTOSPARACOMIDA").toInt();
  // Work between 1 and 4320 minutes (72 hours) is split, so 570 gives 9 hours and 30 minutes;
  // another value gives 11 hours. Rest days are stored with 0 and pass through those 11 hours
  // until ActualizaHoras clears them.
  d.Horas = trabajo >= 1 && trabajo <= 4320 ? trabajo / 60 : 11;
  d.Minutos = trabajo >= 1 && trabajo <= 4320 ? trabajo % 60 : 0;
  // Meals are accepted from 1 to 240 minutes: 90 gives 1 hour and 30 minutes, while 0 or 300 gives
  // no meal.
  d.HorasComida = comida >= 1 && comida <= 240 ? comida / 60 : 0;
  d.MinutosComida = comida >= 1 && comida <= 240 ? comida % 60 : 0;
  return d;
}

// The detail rows the editor's days make, by ColumnasDetalle().
QVector<QVariantMap> FilasDeDias(const QVector<DiaCalendario>& dias) {
  const QVector<int> semanas = SemanasDe(dias);
  QVector<QVariantMap> filas;
  for (int k = 0; k < dias.size(); ++k) {
    const DiaCalendario& d = dias[k];
    // The position comes from the index and not from Posicion, so the rows are numbered 1..N
    // without gaps. The order must be that of ColumnasDetalle.
    const QVariantList v{k + 1,
                         d.Dia,
                         d.DiaEntradaComida,
                         d.labor() ? 0 : 1,
                         semanas[k],
                         d.Entrada,
                         d.Salida,
                         d.EntradaComida,
                         d.SalidaComida,
                         d.EntradaTolerancia,
                         d.SalidaTolerancia,
                         d.EntradaComidaTolerancia,
                         d.SalidaComidaTolerancia,
                         d.minutosLabor(),
                         d.minutosComida()};
    QVariantMap f;
    for (int i = 0; i < v.size(); ++i) f.insert(ColumnasDetalle()[i], v[i]);
    filas << f;
  }
  return filas;
}

// Rows are paired by their place in the list, which works because both lists were read ordered by
// DifDias. An added or dropped row already shows in the size.
bool MismasFilas(const QVector<QVariantMap>& a, const QVector<QVariantMap>& b) {
  if (a.size() != b.size()) return false;
  for (int k = 0; k < a.size(); ++k)
    for (const QString& c : ColumnasDetalle())
      if (!MismoValor(a[k].value(c), b[k].value(c))) return false;
  return true;
}

// The key takes the first placeholder and the 15 columns the rest, 16 values in all; the server
// sets the stamp.
Resultado<> InsertaDetalle(QSqlQuery& q, int clave, const QVariantMap& f) {
  QVariantList valores{clave};
  for (const QString& c : ColumnasDetalle()) valores << f.value(c);
  return Ejecuta(q,
                 QStringLiteral("Insert Into CalendarioDetalle ( ClaveCalendario, %1, Fecha ) Values ( ?%2, 'Now' ) ")
                     .arg(ColumnasDetalle().join(QStringLiteral(", ")),
                          QStringLiteral(", ?").repeated(int(ColumnasDetalle().size()))),
                 valores);
}

// The detail rows from `guardadas` (as stored, locked) to `nuevas`: only the
// changed columns of a row at its position, the rows added and those dropped;
// rows stored out of the positions 1..N are all written again.
Resultado<> EscribeDetalle(const QSqlDatabase& db, int clave, const QVector<QVariantMap>& guardadas,
                           const QVector<QVariantMap>& nuevas) {
  QSqlQuery q(db);
  bool enOrden = true;
  // The updates below find a row by DifDias = k + 1, so they need stored positions 1, 2, 3 and so
  // on. With 1, 2, 4 the third update would find no row, hence the full rewrite. An empty list
  // counts as ordered and leads to plain inserts.
  for (int k = 0; k < guardadas.size(); ++k) enOrden = enOrden && guardadas[k].value(kDifDias).toInt() == k + 1;
  if (!enOrden) {
    if (auto r = Ejecuta(q, QStringLiteral("Delete From CalendarioDetalle Where ClaveCalendario=? "), {clave}); !r)
      return r;
    for (const QVariantMap& f : nuevas)
      if (auto r = InsertaDetalle(q, clave, f); !r) return r;
    return {};
  }
  for (int k = 0; k < nuevas.size(); ++k) {
    if (k >= guardadas.size()) {
      if (auto r = InsertaDetalle(q, clave, nuevas[k]); !r) return r;
      continue;
    }
    QStringList asignadas;
    QVariantList valores;
    for (const QString& c : ColumnasDetalle()) {
      if (MismoValor(guardadas[k].value(c), nuevas[k].value(c))) continue;
      asignadas << c + QStringLiteral(" = ?");
      valores << nuevas[k].value(c);
    }
    // An untouched row isn't written at all, so it keeps its stamp.
    if (asignadas.isEmpty()) continue;
    // The key and the position go last, matching the Where that follows the assigned columns.
    valores << clave << k + 1;
    if (auto r = Ejecuta(q,
                         QStringLiteral("Update CalendarioDetalle Set %1, Fecha = 'Now' Where ClaveCalendario=? and "
                                        "DifDias=? ")
                             .arg(asignadas.join(QStringLiteral(", "))),
                         valores);
        !r)
      return r;
  }
  // Going from 7 stored days to 5 deletes positions 6 and 7.
  if (guardadas.size() > nuevas.size())
    return Ejecuta(q, QStringLiteral("Delete From CalendarioDetalle Where ClaveCalendario=? and DifDias>? "),
                   {clave, int(nuevas.size())});
  return {};
}

// What is stored now of a calendar, in the caller's transaction.
Resultado<CalendarioLeido> LeeCalendario(const QSqlDatabase& db, int clave) {
  // A missing master is a success with leido() false, not an error; Lee turns it into kSinMaestro.
  // The details are read without a lock because they serve for later comparison.
  const Resultado<FilaLeida> m = LeeFila(db, kMaestro, LlaveMaestro(clave), {kDescripcion});
  if (!m) return Error{m.error(), m.codigo()};
  CalendarioLeido c;
  c.maestro = *m;
  if (!c.leido()) return c;
  auto d = LeeDetalle(db, clave, false);
  if (!d) return Error{d.error(), d.codigo()};
  c.dias = std::move(*d);
  return c;
}

// The calendar's rows held to what was read and the changes written, in the
// caller's transaction.
Resultado<Vigencia> EscribeFilas(const QSqlDatabase& db, Calendario& c, bool nuevo) {
  const QString descripcion = c.DescripcionCalendario.left(80);
  const QVector<QVariantMap> nuevas = FilasDeDias(c.dias);
  QSqlQuery q(db);
  if (nuevo) {
    if (auto r = Ejecuta(q,
                         QStringLiteral("Insert Into CalendarioMaestro ( ClaveCalendario, DescripcionCalendario, "
                                        "Fecha) Values ( :ClaveCalendario, :DescripcionCalendario, 'Now') "),
                         {c.ClaveCalendario, descripcion});
        !r)
      return Error{r.error(), r.codigo()};
    for (const QVariantMap& f : nuevas)
      if (auto r = InsertaDetalle(q, c.ClaveCalendario, f); !r) return Error{r.error(), r.codigo()};
    return Vigencia::Escrita;
  }
  // The master first: two saves of one calendar follow each other there.
  FilaLeida maestro = c.leido.maestro;
  // Without an earlier reading the row still needs its table and key to be found. The details are
  // then not compared either, and the days are written over what is stored.
  if (!maestro.leida()) {
    maestro.tabla = kMaestro;
    maestro.llave = LlaveMaestro(c.ClaveCalendario);
  }
  const Resultado<Vigencia> m = EscribeSiVigente(db, maestro, {{kDescripcion, descripcion}});
  if (!m || *m != Vigencia::Escrita) return m;
  const auto guardadas = LeeDetalle(db, c.ClaveCalendario, true);
  if (!guardadas) {
    // An update conflict or a deadlock on these rows means that another transaction got to them,
    // so it is reported as a changed calendar and not as a database error.
    if (const Conflicto k = ClaseConflicto(guardadas); k == Conflicto::Actualizacion || k == Conflicto::Interbloqueo)
      return Vigencia::Cambiada;
    return Error{guardadas.error(), guardadas.codigo()};
  }
  // The master can be unchanged while its days are not, so the days are compared too, now that
  // they are locked.
  if (c.leido.leido() && !MismasFilas(c.leido.dias, *guardadas)) return Vigencia::Cambiada;
  if (auto r = EscribeDetalle(db, c.ClaveCalendario, *guardadas, nuevas); !r) return Error{r.error(), r.codigo()};
  // Stamps the master even when the description stayed the same and the change was in the days.
  if (auto r = Ejecuta(q, QStringLiteral("Update CalendarioMaestro Set Fecha='Now' Where ClaveCalendario=? "),
                       {c.ClaveCalendario});
      !r)
    return Error{r.error(), r.codigo()};
  return Vigencia::Escrita;
}

}  // namespace

// The rows are also kept untouched in c.leido, including those dropped while placing them, because
// Escribe compares raw rows and not the editor's days.
Resultado<Calendario> CalendariosDB::Lee(int clave) {
  const auto leido = LeeCalendario(ctx_.db(), clave);
  if (!leido) return Error{leido.error(), leido.codigo()};
  if (!leido->leido()) return Error{kSinMaestro};
  if (leido->dias.isEmpty()) return Error{kSinDetalle};
  Calendario c;
  c.ClaveCalendario = clave;
  c.DescripcionCalendario = leido->maestro.valores.value(kDescripcion).toString();
  c.leido = *leido;
  // Each row goes to its position; positions outside 1..N are dropped.
  c.dias.resize(leido->dias.size());
  // With stored positions 1, 2, 4 the list has three places: 4 is dropped and the third place
  // keeps a default day. When two rows share a position, the later one wins.
  for (const QVariantMap& f : leido->dias) {
    const DiaCalendario d = DiaDeFila(f);
    if (d.Posicion >= 1 && d.Posicion <= c.dias.size()) c.dias[d.Posicion - 1] = d;
  }
  for (int k = 0; k < c.dias.size(); ++k) c.dias[k].Posicion = k + 1;
  ActualizaHoras(c.dias);
  return c;
}

// The outcomes Cambiada and Suprimida are successful results without a commit, so callers must
// look at the value as well as at the error. On Escrita, c.leido holds the new reading.
Resultado<Vigencia> CalendariosDB::Escribe(Calendario& c, bool nuevo, bool reposicionaEmpleados,
                                           const std::function<void(int, int)>& progreso) {
  Transaccion t(ctx_.db());
  if (!t.iniciada()) return Error{t.error()};
  {
    // The calendar's own rows within the bound on lock waits; the
    // regeneration after them runs as long as its employees take.
    db::LimiteEspera limite(t.db());
    const Resultado<Vigencia> r = EscribeFilas(t.db(), c, nuevo);
    // An expired wait takes precedence over whatever EscribeFilas returned. Its code is the one
    // Guarda recognizes as a cancelled write, which it shows as a warning instead of an error.
    if (limite.Termina())
      return Error{db::TextoEsperaVencida(limite.Segundos(), r ? QString() : r.error()), kCodigoCancelada};
    if (!r || *r != Vigencia::Escrita) return r;
    // Read before the commit, within the same transaction, so that it holds what this save left.
    // Read afterwards, it could include another workstation's change, and the next save would
    // overwrite that change unnoticed.
    auto ahora = LeeCalendario(t.db(), c.ClaveCalendario);
    if (!ahora) return Error{ahora.error(), ahora.codigo()};
    if (reposicionaEmpleados) {
      // The calendar's employees through the one regeneration of the vacation
      // and holiday calendars, in this save's transaction.
      const auto g = Regeneracion::Regenera(t.db(), AlcanceRegeneracion{std::nullopt, c.ClaveCalendario}, progreso);
      // Leaving here skips the commit, so a failed regeneration doesn't let the calendar's own
      // changes through.
      if (!g) return Error{g.error(), g.codigo()};
    }
    if (auto k = t.confirma(); !k) return Error{k.error(), k.codigo()};
    // Replaced after the commit, so a failed one leaves the caller with the reading he had.
    c.leido = std::move(*ahora);
  }
  return Vigencia::Escrita;
}

// Master and details go in one transaction. Deleting a key that doesn't exist is no error; the
// caller checks for that beforehand.
Resultado<> CalendariosDB::Suprime(int clave) {
  Transaccion t(ctx_.db());
  if (!t.iniciada()) return Error{t.error()};
  {
    QSqlQuery q(ctx_.db());
    if (auto r = Ejecuta(q, QStringLiteral("Delete From CalendarioMaestro Where ClaveCalendario=:ClaveCalendario "),
                         {clave});
        !r)
      return r;
    if (auto r = Ejecuta(q, QStringLiteral("Delete From CalendarioDetalle Where ClaveCalendario=:ClaveCalendario "),
                         {clave});
        !r)
      return r;
  }
  return t.confirma();
}

// ---- editor

EditorCalendario::EditorCalendario(Contexto& ctx) : ctx_(ctx), db_(ctx) { Nuevo(); }

// Takes the state of another editor but works on its own context, so the copy uses the connection
// of ctx and not that of the original.
EditorCalendario::EditorCalendario(Contexto& ctx, const EditorCalendario& estado) : ctx_(ctx), db_(ctx) {
  TomaEstado(estado);
}

// The reading goes along with the days: without it, Guarda would write without comparing against
// what is stored.
void EditorCalendario::TomaEstado(const EditorCalendario& estado) {
  defaults = estado.defaults;
  dias = estado.dias;
  claveEdit = estado.claveEdit;
  claveLabel = estado.claveLabel;
  descripcion = estado.descripcion;
  nuevoRegistro = estado.nuevoRegistro;
  aplicarAEmpleados = estado.aplicarAEmpleados;
  leido_ = estado.leido_;
}

// A claveLabel of 0 means that no stored calendar is loaded, which Guarda and RevisaSupresion
// test. nuevoRegistro isn't touched here, so NuevoRegistro sets it itself.
void EditorCalendario::Nuevo() {
  leido_ = {};
  claveEdit = 0;
  claveLabel = 0;
  descripcion.clear();
  defaults = DefaultsCalendario{};
  AjustaNumDias(dias, 7, defaults);
}

void EditorCalendario::NuevoRegistro() {
  Nuevo();
  nuevoRegistro = true;
  claveEdit = db_.UltimaClave();
}

Respuesta EditorCalendario::TraeCalendario(int clave) {
  Nuevo();
  auto c = db_.Lee(clave);
  if (!c) {
    Nuevo();
    if (c.error() == CalendariosDB::kSinMaestro)
      return Respuesta::Rechazo(Tipo::Simple, QStringLiteral("La clave %1 no ha sido registrada").arg(clave));
    if (c.error() == CalendariosDB::kSinDetalle)
      return Respuesta::Rechazo(Tipo::Simple, QStringLiteral("Error: La clave %1 no tiene días asignados").arg(clave));
    return Respuesta::Rechazo(Tipo::Error, c.error());
  }
  claveEdit = claveLabel = c->ClaveCalendario;
  descripcion = c->DescripcionCalendario;
  leido_ = c->leido;
  dias = c->dias;
  // The first day supplies the defaults for days added later; if it is a rest day, they are zero.
  // Lee reports a calendar without days as an error, so the list isn't empty here.
  const DiaCalendario& p = dias.first();
  defaults.Entrada = p.Entrada;
  defaults.EntradaComida = p.EntradaComida;
  defaults.HorasLabor = p.Horas;
  defaults.MinutosLabor = p.Minutos;
  defaults.HorasComida = p.HorasComida;
  defaults.MinutosComida = p.MinutosComida;
  ActualizaHoras(dias);
  return {};
}

// The refusals come first and write nothing. claveEdit is the key of a new calendar and claveLabel
// that of the loaded one, and nuevoRegistro decides which counts.
Respuesta EditorCalendario::Guarda(const std::function<void(int, int)>& progreso) {
  if (!nuevoRegistro && claveLabel == 0)
    return Respuesta::Rechazo(Tipo::Informacion, QStringLiteral("Seleccione el Registro que desea Modificar"));
  if (descripcion.trimmed().isEmpty())
    return Respuesta::Rechazo(Tipo::Advertencia, QStringLiteral("Falta la descripción"));
  if (nuevoRegistro && db_.ExisteClaveCalendario(claveEdit))
    return Respuesta::Rechazo(Tipo::Informacion,
                              QStringLiteral("La clave %1 ya esta asignada a otro Calendario").arg(claveEdit));
  if (!nuevoRegistro && !db_.ExisteClaveCalendario(claveLabel))
    return Respuesta::Rechazo(Tipo::Informacion,
                              QStringLiteral("El Calendario de Asistencia ha sido suprimido por otro medio"));
  if (aplicarAEmpleados) {
    // Refused before the audit row while another regeneration holds the database.
    const auto ocupada = Regeneracion::EnCurso(ctx_.db());
    if (!ocupada) return Respuesta::Rechazo(Tipo::Error, kErrorActualizar + QStringLiteral("\n\n") + ocupada.error());
    if (*ocupada) return Respuesta::Rechazo(Tipo::Informacion, Regeneracion::kEnCurso);
  }
  // A key of 0 asks for one to be assigned.
  if (nuevoRegistro && claveEdit == 0) claveEdit = db_.UltimaClave();
  const int clave = nuevoRegistro ? claveEdit : claveLabel;
  ActualizaHoras(dias);
  Calendario c{clave, descripcion, dias, nuevoRegistro ? CalendarioLeido{} : leido_};
  const auto r = db_.Escribe(c, nuevoRegistro, aplicarAEmpleados, progreso);
  Respuesta respuesta;
  // The editor keeps its days and its earlier reading, so the same save can be tried again.
  if (!r) {
    // A row held is not a row changed: the save can be made again once it is free.
    if (ClaseConflicto(r) == Conflicto::Cancelada)
      respuesta.Agrega(Tipo::Advertencia, db::TextoGuardadoImpedido(Conflicto::Cancelada));
    else
      respuesta.Agrega(Tipo::Error, kErrorActualizar + QStringLiteral("\n\n") + r.error());
    respuesta.ok = false;
    return respuesta;
  }
  if (*r == Vigencia::Suprimida)
    return Respuesta::Rechazo(Tipo::Informacion,
                              QStringLiteral("El Calendario de Asistencia ha sido suprimido por otro medio"));
  if (*r == Vigencia::Cambiada) {
    // Loaded again as stored now, for the clerk to redo his changes.
    const bool aplicar = aplicarAEmpleados;
    respuesta = Respuesta::Rechazo(Tipo::Advertencia, kRegistroCambiado);
    // The reload replaces the days on screen, and it can fail too, so its messages follow the
    // warning.
    respuesta.avisos += TraeCalendario(clave).avisos;
    aplicarAEmpleados = aplicar;
    return respuesta;
  }
  // Without the new reading, the next save would compare against the rows from before this one and
  // be refused as changed.
  leido_ = c.leido;
  // The calendar is already committed, so a failed audit row is reported without undoing the save.
  if (const Resultado<> b =
          ctx_.RegistraBitacora((nuevoRegistro ? QStringLiteral("Calendario de Asistencia. Añadió: %1")
                                               : QStringLiteral("Calendario de Asistencia. Modificó: %1"))
                                    .arg(clave));
      !b)
    respuesta.Agrega(Tipo::Error, b.error());
  claveLabel = clave;
  respuesta.Agrega(Tipo::Informacion, nuevoRegistro ? QStringLiteral("El registro ha sido Añadido")
                                                    : QStringLiteral("El registro ha sido Modificado"));
  // Changed last because the texts above depend on it. From here on, saving again modifies this
  // calendar instead of adding another.
  nuevoRegistro = false;
  return respuesta;
}

Respuesta EditorCalendario::RevisaSupresion() {
  if (claveLabel == 0)
    return Respuesta::Rechazo(Tipo::Informacion, QStringLiteral("Seleccione el Registro que desea Suprimir"));
  if (!db_.ExisteClaveCalendario(claveLabel))
    return Respuesta::Rechazo(Tipo::Informacion,
                              QStringLiteral("El Calendario de Asistencia ha sido suprimido por otro medio"));
  return {};
}

// The check is repeated here because the calendar may have gone since the caller last asked.
Respuesta EditorCalendario::Suprime() {
  Respuesta respuesta = RevisaSupresion();
  if (!respuesta) return respuesta;
  if (const Resultado<> b =
          ctx_.RegistraBitacora(QStringLiteral("Calendario de Asistencia. Suprimió: %1").arg(claveLabel));
      !b)
    respuesta.Agrega(Tipo::Error, b.error());
  if (const auto r = db_.Suprime(claveLabel); !r) {
    respuesta.Agrega(Tipo::Error, kErrorActualizar + QStringLiteral("\n\n") + r.error());
    respuesta.ok = false;
    return respuesta;
  }
  respuesta.Agrega(Tipo::Informacion, QStringLiteral("El registro ha sido Suprimido"));
  // Resets claveLabel to 0, so it has to follow the steps that use the key.
  Nuevo();
  return respuesta;
}

}  // namespace tornix::db25
