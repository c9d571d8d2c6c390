/*
 * Builds the queries that list employees and reruns the attendance procedures for the chosen ones
 * over a range of dates. A run starts in Inicia, which checks it, writes the audit row and, for
 * the incidences, repairs the table; Corre then takes the employees lot by lot. Lote tries a whole
 * lot as one block, and when it returns false PasosEmpleado makes the calls one at a time through
 * Motor and Escribe. Both of these go through ConReintentos, which adds what still fails to the
 * ResumenReproceso handed along the run. Mensaje turns those failures into the text for the user.
 */
#include "Reprocesos.h"

#include "shared/Transaccion.h"

#include <QSqlError>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

#include <algorithm>

namespace tornix::db25 {

namespace {

// The period starts one millisecond after midnight and Fin closes it on the last millisecond of
// its day, so a run with equal dates covers a single day.
QDateTime Inicio(const QDate& d) { return QDateTime(d, QTime(0, 0, 0, 1)); }
QDateTime Fin(const QDate& d) { return QDateTime(d, QTime(23, 59, 59, 999)); }

// Copies the rows whole, so the cursor is closed before a caller starts writing to the table it
// has just read. A statement that fails gives an empty list, the same as one that finds nothing.
QVector<QVariantList> Filas(const QSqlDatabase& db, const QString& sql, const QVariantList& valores) {
  QVector<QVariantList> filas;
  QSqlQuery q(db);
  q.setForwardOnly(true);
  q.prepare(sql);
  for (int i = 0; i < valores.size(); ++i) q.bindValue(i, valores[i]);
  if (!q.exec()) return filas;
  while (q.next()) {
    QVariantList f;
    for (int i = 0; i < q.record().count(); ++i) f << q.value(i);
    filas << f;
  }
  return filas;
}

}  // namespace

// The title also goes into the audit row that Inicia writes. A value outside the enumeration gives
// an empty text.
QString TituloReproceso(Reproceso r) {
  switch (r) {
    case Reproceso::ChecadasSinRecalcular: return QStringLiteral("Checadas sin recalcular calendarios");
    case Reproceso::TiempoExtra: return QStringLiteral("Tiempo Extra");
    case Reproceso::Retardos: return QStringLiteral("Retardos");
    case Reproceso::ChecadasRecalculando: return QStringLiteral("Checadas recalculando calendarios");
    case Reproceso::Incidencias: return QStringLiteral("Incidencias");
  }
  return {};
}

// Each clause begins with "and" and ends with a space, so the statement must already have its
// Where and must not yet have an Order By. Values are added in the order of their question marks,
// because LeeLista binds them by position. A department or project of 0 or less in the context
// adds no limit.
void AgregaAlcanceYFiltro(Consulta& c, const FiltroEmpleados& f, const Contexto& ctx) {
  if (ctx.gClaveDepartamento > 0) {
    c.sql += QStringLiteral("and E.ClaveDepartamento = ? ");
    c.valores << ctx.gClaveDepartamento;
  }
  if (ctx.gClaveProyecto > 0) {
    c.sql += QStringLiteral("and E.ClaveProyecto = ? ");
    c.valores << ctx.gClaveProyecto;
  }
  c.sql += QStringLiteral(
      "and Upper(E.Nombre || ' ' || E.ApellidoPaterno || ' ' || E.ApellidoMaterno) Like "
      "Upper(?) ");
  // The name is matched from its start: "Ana" becomes "Ana%", and an empty filter becomes "%". The
  // cut to 100 characters comes before the percent sign is added, so the sign is not lost on a
  // long text.
  c.valores << f.nombre.left(100) + QLatin1Char('%');
  // The key range counts only when both ends are positive and in order; 10 to 5, or a single end,
  // leaves the list unfiltered by key.
  if (f.claveIni > 0 && f.claveFin > 0 && f.claveFin >= f.claveIni) {
    c.sql += QStringLiteral("and E.ClaveEmpleado Between ? and ? ");
    c.valores << f.claveIni << f.claveFin;
  }
}

namespace {

// The active employees with their position, department, calendar and branch,
// and the given further columns of E.
Consulta SelectEmpleados(const QString& extra) {
  Consulta c;
  // The left joins keep an employee whose department, calendar, position or branch is missing. The
  // twelve fixed columns come first, so sort positions 1 to 12 mean the same whatever `extra` adds
  // from 13 on. The open Where at the end is what the later "and" clauses attach to.
  c.sql = QStringLiteral(
              "Select E.ClaveEmpleado, E.Nombre, E.ApellidoPaterno, E.ApellidoMaterno, E.ClavePuesto, "
              "P.DescripcionPuesto, E.ClaveDepartamento, D.DescripcionDepartamento, E.ClaveCalendario, "
              "C.DescripcionCalendario, E.ClaveSucursal, S.DescripcionSucursal%1 From Empleados E "
              "Left Join Departamentos D On (D.ClaveDepartamento = E.ClaveDepartamento) "
              "Left Join CalendarioMaestro C On (C.ClaveCalendario = E.ClaveCalendario) "
              "Left Join Puestos P On (P.ClavePuesto = E.ClavePuesto) "
              "Left Join Sucursales S On (S.ClaveSucursal = E.ClaveSucursal) "
              "Where E.Status = 0 ")
              .arg(extra);
  return c;
}

// The sort list holds column positions with " Desc" only.
void AgregaOrden(Consulta& c, const QString& orden) {
  // A sort list cannot be bound as a value, so it is joined to the statement as text and has to
  // match this pattern first. "2 Desc, 1" passes; a column name does not, and the list then goes
  // unsorted.
  static const QRegularExpression kOrden(QStringLiteral("^\\s*\\d+( Desc)?(\\s*,\\s*\\d+( Desc)?)*\\s*$"));
  if (!orden.trimmed().isEmpty() && kOrden.match(orden).hasMatch()) c.sql += QStringLiteral("Order By ") + orden;
}

}  // namespace

// The number and order of `valores` must agree with the question marks in `sql`, since binding
// goes by index.
Resultado<FilasConsulta> LeeLista(const QSqlDatabase& db, const Consulta& c) {
  return LeeFilas(db, c.sql, [&c](QSqlQuery& q) {
    for (int i = 0; i < c.valores.size(); ++i) q.bindValue(i, c.valores[i]);
  });
}

Consulta ConsultaEmpleadosReproceso(const FiltroEmpleados& f, const Contexto& ctx) {
  Consulta c = SelectEmpleados(QString());
  // Firebird's EXTRACT(WEEKDAY) counts Sunday as 0.
  c.sql += f.desplazados ? QStringLiteral("and Exists") : QStringLiteral("and Not Exists");
  // The formula turns the engine's weekday into Monday 1 to Sunday 7: Sunday is 0, 0 + 6 = 6, plus
  // 1 gives 7; Monday is 1, 7 mod 7 = 0, plus 1 gives 1. An employee with no rows in Asistencia
  // falls under Not Exists and so is listed when `desplazados` is false.
  c.sql += QStringLiteral(
      " (Select 1 From Asistencia A Where A.ClaveEmpleado = E.ClaveEmpleado and "
      "A.NumDia <> Mod(Extract(WeekDay From A.Entrada) + 6, 7) + 1) ");
  AgregaAlcanceYFiltro(c, f, ctx);
  AgregaOrden(c, f.ordenarPor);
  return c;
}

// `columnas` becomes part of the statement's text, not a bound value. The leading comma is added
// here, so callers pass the bare list, and an empty one adds nothing.
Consulta ConsultaGrupoEmpleados(const FiltroEmpleados& f, const Contexto& ctx, const QString& columnas) {
  Consulta c = SelectEmpleados(columnas.isEmpty() ? QString() : QStringLiteral(", ") + columnas);
  AgregaAlcanceYFiltro(c, f, ctx);
  AgregaOrden(c, f.ordenarPor);
  return c;
}

namespace {

QString Lista(const QVector<int>& claves) {
  QStringList t;
  for (int k : claves) t << QString::number(k);
  return t.join(QStringLiteral(", "));
}

}  // namespace

QString ResumenReproceso::Mensaje() const {
  if (fallas.isEmpty()) return {};
  // Failures grouped by step: conflicts apart, other failures by the engine's text.
  struct Grupo {
    QString paso, detalle;
    bool conflicto;
    QVector<int> empleados;
  };
  QVector<Grupo> grupos;
  QVector<int> empleados;
  bool tabla = false;
  for (const FallaReproceso& f : fallas) {
    // Employee 0 marks a failure of the table repair, which belongs to no one and gets a sentence
    // of its own instead of a place in the list.
    if (f.empleado == 0)
      tabla = true;
    else if (!empleados.contains(f.empleado))
      empleados << f.empleado;
    // Conflicts of one step share a group whatever their text, so the detail shown is that of the
    // first one. Other failures share a group only when the text is the same too.
    auto g = std::find_if(grupos.begin(), grupos.end(), [&](const Grupo& x) {
      return x.paso == f.paso && x.conflicto == f.conflicto && (f.conflicto || x.detalle == f.detalle);
    });
    if (g == grupos.end()) {
      // Appending can move the vector's storage, so the iterator is taken again before it is used
      // below.
      grupos.append({f.paso, f.detalle, f.conflicto, {}});
      g = grupos.end() - 1;
    }
    if (f.empleado != 0 && !g->empleados.contains(f.empleado)) g->empleados << f.empleado;
  }
  // With failures for employees 7 and 12 in a run of 40, the first sentence says 2 of 40 and lists
  // "7, 12". An employee who failed in several steps is counted once here but appears under each
  // step's group.
  QStringList partes;
  if (!empleados.isEmpty())
    partes << QStringLiteral("No se pudo reprocesar a %1 de %2 empleados: %3.")
                  .arg(empleados.size())
                  .arg(total)
                  .arg(Lista(empleados));
  if (tabla) partes << QStringLiteral("No se pudieron ajustar las incidencias de la tabla.");
  QString texto = partes.join(QLatin1Char('\n'));
  for (const Grupo& g : grupos) {
    QString linea = g.paso;
    if (!g.empleados.isEmpty())
      linea += (g.empleados.size() == 1 ? QStringLiteral(", empleado ") : QStringLiteral(", empleados ")) +
               Lista(g.empleados);
    if (g.conflicto)
      linea += QStringLiteral(": otra estación de trabajo modificaba los mismos registros (se intentó %1 veces)")
                   .arg(Reprocesos::kIntentos);
    texto += QStringLiteral("\n\n") + linea + QStringLiteral(":\n") + g.detalle;
  }
  return texto;
}

bool Reprocesos::opcionesCompletas() const { return ctx_.gUserName.trimmed().toUpper() == QLatin1String("SYSDBA"); }

// Inicia, Pregunta and Corre all take the option from here, so the audit row, the question and the
// work done agree even when the caller passes an option the user may not pick.
Reproceso Reprocesos::OpcionEfectiva(Reproceso elegida) const {
  return opcionesCompletas() ? elegida : Reproceso::ChecadasRecalculando;
}

namespace {

// One selectable procedure in a transaction of its own, committed.
Resultado<> LlamaMotor(const QSqlDatabase& db, const QString& sql, const QVariantList& valores) {
  Transaccion t(db);
  if (!t.iniciada()) return Error{t.error()};
  {
    // The inner block ends the query before the commit, so no cursor is still open on the
    // transaction at that point.
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(sql);
    for (int i = 0; i < valores.size(); ++i) q.bindValue(i, valores[i]);
    if (q.exec()) {
      // A selectable procedure in Firebird advances as its rows are fetched. The empty loop drives
      // it to its end; without it the work could stop at the first row.
      while (q.next()) {
      }
    }
    // A refusal while the procedure runs comes with its rows, not with the execution.
    if (q.lastError().isValid()) return Error{q.lastError().text(), q.lastError().nativeErrorCode()};
  }
  return t.confirma();
}

}  // namespace

bool Reprocesos::ConReintentos(const std::function<Resultado<>()>& intento, int empleado, const QString& paso,
                               ResumenReproceso& r) {
  int intentos = 0;
  const Resultado<> hecho = ReintentaConflictos(intento, &intentos);
  // The counter includes the first try: a call that goes through on the third adds 2 retries, and
  // one that goes through at once adds 0.
  r.reintentos += intentos - 1;
  if (hecho) return true;
  // The failure is recorded and not thrown, so the callers can ignore the result and carry on with
  // the next step or employee.
  r.fallas.append({empleado, paso, hecho.error(), EsConflicto(hecho)});
  return false;
}

// For procedures that return rows, which have to be fetched to the end; Escribe is for plain
// statements. Each try calls LlamaMotor again and so opens a new transaction.
bool Reprocesos::Motor(const QString& sql, const QVariantList& valores, int empleado, const QString& paso,
                       ResumenReproceso& r) {
  return ConReintentos([&] { return LlamaMotor(ctx_.db(), sql, valores); }, empleado, paso, r);
}

bool Reprocesos::Escribe(const QString& sql, const QVariantList& valores, int empleado, const QString& paso,
                         ResumenReproceso& r) {
  return ConReintentos([&] { return ejecutaEnTransaccion(ctx_.db(), sql, valores); }, empleado, paso, r);
}

// `generar` is 1 to regenerate the calendars and 0 to leave them. The values are bound by position
// and must follow the order of the placeholders.
void Reprocesos::RecalcularChecadas(int empleado, const CorridaReproceso& c, int generar, ResumenReproceso& r) {
  Motor(QStringLiteral("Select Registros, DiasGenerados From P_REPROCESA_CHECADAS(:ClaveEmpleado, :FechaInicial, "
                       ":FechaFinal, :GenerarCalendarios, :NumDia, :Semana) "),
        {empleado, Inicio(c.desde), Fin(c.hasta), generar, c.numDia, c.semana}, empleado,
        QStringLiteral("Recálculo de checadas"), r);
}

void Reprocesos::RecalcularTiempoExtra(int empleado, const CorridaReproceso& c, ResumenReproceso& r) {
  Motor(QStringLiteral("Select Registros From P_REPROCESA_TIEMPO_EXTRA(:ClaveEmpleado, :FechaInicial, :FechaFinal) "),
        {empleado, Inicio(c.desde), Fin(c.hasta)}, empleado, QStringLiteral("Recálculo de tiempo extra"), r);
}

void Reprocesos::RecalcularRetardos(int empleado, const CorridaReproceso& c, ResumenReproceso& r) {
  Motor(QStringLiteral("Select Registros From P_REPROCESA_RETARDOS(:ClaveEmpleado, :FechaInicial, :FechaFinal) "),
        {empleado, Inicio(c.desde), Fin(c.hasta)}, empleado, QStringLiteral("Recálculo de retardos"), r);
}

// Replaces each set of rows that agree in the six grouping columns with a single row numbered 1.
// All the sets go in one transaction, so the table is repaired completely or left as it was.
void Reprocesos::AjustaIncidenciasDuplicadas(ResumenReproceso& r) {
  const QString kGrupo = QStringLiteral(
      "ClaveEmpleado, FechaIncidencia, FechaAplico, ClaveIncidencia, Observaciones, "
      "LoginAplico");
  const auto grupos = Filas(ctx_.db(),
                            QStringLiteral("Select ") + kGrupo + QStringLiteral(" From Incidencias Group By ") +
                                kGrupo + QStringLiteral(" Having Count(*) > 1 "),
                            {});
  if (grupos.isEmpty()) return;
  Transaccion t(ctx_.db());
  QString error = t.error();
  if (t.iniciada()) {
    // Group By puts nulls together, but "=" never matches a null. The two text columns therefore
    // use Is Not Distinct From, so that a set with a null in either is still found.
    const QString kIgual = QStringLiteral(
        "ClaveEmpleado = ? and FechaIncidencia = ? and FechaAplico = ? and ClaveIncidencia = ? and "
        "Observaciones Is Not Distinct From ? and LoginAplico Is Not Distinct From ? ");
    for (const QVariantList& g : grupos) {
      // The columns outside the grouping are read before the Delete, which would otherwise lose
      // them. They come from one row of the set.
      const auto fila =
          Filas(ctx_.db(),
                QStringLiteral("Select First 1 PorCienFalta, PagaEmpresa, PorCienEmpresa, CertificadoIMSS, "
                               "PorCienIMSS, Folio From Incidencias Where ") +
                    kIgual,
                g);
      if (fila.isEmpty()) continue;
      QSqlQuery q(ctx_.db());
      q.prepare(QStringLiteral("Delete From Incidencias Where ") + kIgual);
      for (int i = 0; i < g.size(); ++i) q.bindValue(i, g[i]);
      bool ok = q.exec();
      if (ok) {
        q.prepare(QStringLiteral(
            "Insert Into Incidencias (ClaveEmpleado, FechaIncidencia, FechaAplico, ClaveIncidencia, Observaciones, "
            "LoginAplico, Num, PorCienFalta, PagaEmpresa, PorCienEmpresa, CertificadoIMSS, PorCienIMSS, Folio) "
            "Values (?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?)"));
        // The six grouping values followed by the six just read fill the twelve question marks;
        // Num is the literal 1 between them. Changing the order of either Select means changing
        // this Insert.
        const QVariantList v = g + fila.first();
        for (int i = 0; i < v.size(); ++i) q.bindValue(i, v[i]);
        ok = q.exec();
      }
      if (!ok) {
        error = q.lastError().text();
        break;
      }
    }
    // A set that failed leaves `error` filled, so the commit is skipped and the rollback below
    // also undoes the sets already rewritten.
    if (error.isEmpty())
      if (const auto c = t.confirma(); !c) error = c.error();
  }
  t.revierte();
  if (!error.isEmpty())
    r.fallas.append({0, QStringLiteral("Ajuste de incidencias duplicadas"), error, EsConflicto(error, {})});
}

// When several incidences of one employee and day carry the same Num, the one applied last gets
// Num 2. Of two rows with Num 1 applied at 09:00 and 10:00, the 10:00 row moves and the other
// stays first.
void Reprocesos::AjustaIncidencias(ResumenReproceso& r) {
  const auto pares = Filas(ctx_.db(),
                           QStringLiteral("Select ClaveEmpleado, FechaIncidencia From Incidencias Group By "
                                          "ClaveEmpleado, FechaIncidencia, Num Having Count(*) > 1 "),
                           {});
  for (const QVariantList& p : pares) {
    const auto max = Filas(ctx_.db(),
                           QStringLiteral("Select Max(FechaAplico) as MaxFechaAplico From Incidencias Where "
                                          "ClaveEmpleado = :ClaveEmpleado and FechaIncidencia = :FechaIncidencia "),
                           p);
    if (max.isEmpty()) continue;
    Escribe(QStringLiteral("Update Incidencias Set Num=2 Where ClaveEmpleado=:ClaveEmpleado "
                           "and FechaIncidencia = :FechaIncidencia and FechaAplico = :FechaAplico "),
            {p[0], p[1], max.first().first()}, 0, QStringLiteral("Ajuste de las incidencias de un día"), r);
  }
}

// `num` picks both the incidence and the column of Asistencia it belongs in. The run's dates play
// no part: the employee's incidences of any date are compared.
void Reprocesos::Incidencias(int empleado, int num, ResumenReproceso& r) {
  const QString columna = num == 2 ? QStringLiteral("ClaveIncidencia_2") : QStringLiteral("ClaveIncidencia");
  // A day without a row in Asistencia drops out despite the left join, because comparing with a
  // null is not true. The rows are read whole first, so the updates below cannot disturb the loop.
  const auto filas = Filas(
      ctx_.db(),
      QStringLiteral("Select A.Entrada, A.NumAsistencia, I.ClaveIncidencia From Incidencias I Left Join Asistencia A "
                     "ON (A.ClaveEmpleado = I.ClaveEmpleado and Cast(I.FechaIncidencia as Date) = Cast(A.Entrada as "
                     "Date)) Where I.ClaveEmpleado = ? and I.ClaveIncidencia <> A.") +
          columna + QStringLiteral(" and I.Num=?"),
      {empleado, num});
  for (const QVariantList& f : filas) {
    // Each call commits by itself. If the calculation fails, that is recorded and the incidence is
    // still written to the day.
    Motor(QStringLiteral("Select Retardos From P_CALCULA_RETARDOS(:ClaveEmpleado, :Fecha) "), {empleado, f[0]},
          empleado, QStringLiteral("Cálculo de retardos"), r);
    Escribe(QStringLiteral("Update Asistencia Set ") + columna +
                QStringLiteral("=:ClaveIncidencia Where NumAsistencia=:NumAsistencia "),
            {f[2], f[1]}, empleado, QStringLiteral("Incidencia del día"), r);
  }
}

QString Reprocesos::Verifica(const CorridaReproceso& c) {
  if (c.empleados.isEmpty()) return QStringLiteral("Seleccione un Grupo de Empleados");
  if (c.desde > c.hasta) return QStringLiteral("Verifique en el rango de fechas");
  return {};
}

Resultado<ResumenReproceso> Reprocesos::Inicia(const CorridaReproceso& c) {
  // Nothing has been written yet at this point, so a rejected run leaves no audit row.
  if (const QString e = Verifica(c); !e.isEmpty()) return Error{e};
  const Reproceso opcion = OpcionEfectiva(c.opcion);
  ResumenReproceso r;
  // Only the error text is kept: a failed audit row does not stop the run, it is left in the
  // summary for the caller to show.
  r.bitacora = ctx_.RegistraBitacora(QStringLiteral("Reproceso %1 Periodo %2 al %3")
                                         .arg(TituloReproceso(opcion), c.desde.toString(QStringLiteral("dd/MM/yyyy")),
                                              c.hasta.toString(QStringLiteral("dd/MM/yyyy"))))
                   .error();
  r.total = int(c.empleados.size());
  // Duplicates go first. Identical rows share their FechaAplico, so AjustaIncidencias would move
  // all of them to Num 2 instead of leaving one as the first.
  if (opcion == Reproceso::Incidencias) {
    AjustaIncidenciasDuplicadas(r);
    AjustaIncidencias(r);
  }
  return r;
}

// A user who cannot pick the option gets this question on every run, since theirs is always the
// regeneration.
QString Reprocesos::Pregunta(const CorridaReproceso& c) const {
  if (OpcionEfectiva(c.opcion) != Reproceso::ChecadasRecalculando) return {};
  return QStringLiteral(
      "El proceso que usted va a realizar al usar esta\n\rfunción, va afectar irreversiblemente el periodo\n\rde "
      "fechas que esta seleccionando.\n\r\n\r¿Desea continuar?");
}

namespace {

// A timestamp as a literal of the engine's SQL.
QString Literal(const QDateTime& t) {
  // The milliseconds are needed to carry the exact limits of Inicio and Fin, 00:00:00.001 and
  // 23:59:59.999, into the block.
  return QLatin1Char('\'') + t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")) + QLatin1Char('\'');
}

// The engine's calls of one employee for a reprocess done by engine calls
// alone, as statements of a block (every row of each procedure fetched, as a
// caller does); empty for the incidences.
QString PasosEnBloque(Reproceso opcion, int empleado, const CorridaReproceso& c) {
  const QString periodo =
      QStringLiteral("%1, %2, %3").arg(empleado).arg(Literal(Inicio(c.desde)), Literal(Fin(c.hasta)));
  // The loop is there for its fetches, which run the procedure to its end; setting X to 0 merely
  // gives it a body.
  const QString retardos =
      QStringLiteral("FOR SELECT Registros FROM P_REPROCESA_RETARDOS(%1) INTO :X DO X = 0; ").arg(periodo);
  const auto checadas = [&](int generar) {
    return QStringLiteral(
               "FOR SELECT Registros, DiasGenerados FROM P_REPROCESA_CHECADAS(%1, %2, %3, %4) INTO :X, :Y "
               "DO X = 0; ")
        .arg(periodo)
        .arg(generar)
        .arg(c.numDia)
        .arg(c.semana);
  };
  // The calls and their order must match PasosEmpleado, which does the same work when a lot is
  // refused.
  switch (opcion) {
    case Reproceso::ChecadasSinRecalcular: return checadas(0) + retardos;
    case Reproceso::ChecadasRecalculando: return checadas(1) + retardos;
    case Reproceso::TiempoExtra:
      return QStringLiteral("FOR SELECT Registros FROM P_REPROCESA_TIEMPO_EXTRA(%1) INTO :X DO X = 0; ").arg(periodo);
    case Reproceso::Retardos: return retardos;
    case Reproceso::Incidencias: break;
  }
  return {};
}

}  // namespace

// The lateness step follows the punches step, as in the block, and runs even if that one failed.
void Reprocesos::PasosEmpleado(Reproceso opcion, int e, const CorridaReproceso& c, ResumenReproceso& r) {
  switch (opcion) {
    case Reproceso::ChecadasSinRecalcular:
      RecalcularChecadas(e, c, 0, r);
      RecalcularRetardos(e, c, r);
      break;
    case Reproceso::TiempoExtra: RecalcularTiempoExtra(e, c, r); break;
    case Reproceso::Retardos: RecalcularRetardos(e, c, r); break;
    case Reproceso::ChecadasRecalculando:
      RecalcularChecadas(e, c, 1, r);
      RecalcularRetardos(e, c, r);
      break;
    case Reproceso::Incidencias:
      Incidencias(e, 1, r);
      Incidencias(e, 2, r);
      break;
  }
}

bool Reprocesos::Lote(Reproceso opcion, const QVector<int>& empleados, const CorridaReproceso& c, ResumenReproceso& r) {
  QString cuerpo;
  for (const int e : empleados) cuerpo += PasosEnBloque(opcion, e, c);
  // The incidences have no block, so they go straight to the single calls without counting a
  // retry.
  if (cuerpo.isEmpty()) return false;
  // Literal values only: the block's own :X and :Y are no placeholders.
  const Resultado<> hecho = ejecutaEnTransaccion(
      ctx_.db(), QStringLiteral("EXECUTE BLOCK AS DECLARE X INTEGER; DECLARE Y INTEGER; BEGIN %1END").arg(cuerpo));
  // The block is one transaction, so a refused lot leaves nothing behind and its employees can be
  // redone from the start.
  if (hecho) return true;
  // Another workstation's conflict: the employees' calls are tried again one by one.
  if (Reintentable(ClaseConflicto(hecho))) {
    ++r.reintentos;
    QThread::msleep(EsperaConflictoMs(1));
  }
  // The refusal is not added to the failures here; if its cause persists, the single calls meet it
  // again and record it under the right employee.
  return false;
}

void Reprocesos::Corre(const CorridaReproceso& c, ResumenReproceso& r, const std::function<bool(int, int)>& avance) {
  const Reproceso opcion = OpcionEfectiva(c.opcion);
  const int total = int(c.empleados.size());
  r.total = total;
  // Lots of employees, each in one statement and one transaction, growing from
  // one to kEmpleadosPorLote so that the progress and a cancel come early; a
  // lot refused is done employee by employee, each call in its own transaction.
  int tamano = 1;
  // With 40 employees the lots hold 1, 2, 4, 8, 16 and 9, so `avance` is called at 1, 3, 7, 15, 31
  // and 40.
  for (int i = 0; i < total;) {
    const int fin = qMin(total, i + (opcion == Reproceso::Incidencias ? 1 : tamano));
    const QVector<int> lote = c.empleados.mid(i, fin - i);
    if (!Lote(opcion, lote, c, r))
      for (const int e : lote) PasosEmpleado(opcion, e, c, r);
    tamano = qMin(tamano * 2, kEmpleadosPorLote);
    i = fin;
    // Counts the employees gone through, including those with failures.
    r.hechos = fin;
    if (avance && !avance(fin, total)) {
      // A cancel is noticed only between lots, and lots already done stay committed. Returning
      // false after the last one does not mark the run as cancelled, since nothing was left to do.
      r.cancelado = fin < total;
      return;
    }
  }
}

Resultado<ResumenReproceso> Reprocesos::Ejecuta(const CorridaReproceso& c,
                                                const std::function<bool(int, int)>& avance) {
  Resultado<ResumenReproceso> r = Inicia(c);
  // A run rejected by Inicia skips this and returns its error. Pregunta is not consulted on this
  // path.
  if (r) Corre(c, *r, avance);
  return r;
}

}  // namespace tornix::db25
