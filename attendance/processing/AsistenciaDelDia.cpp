/*
 * Builds the queries behind the board of today's attendance and runs the four that count its
 * groups. The list and the counts take their Where clause from the same Condiciones, so for one
 * moment and one context they apply the same filter. Text and values grow side by side: a
 * condition that adds a "?" must add its value at the same step, because values are bound by
 * position.
 */
#include "AsistenciaDelDia.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace tornix::db25 {

namespace {

// The group's conditions after "Where"; the day and the moment are bound.
void Condiciones(Consulta& c, GrupoDelDia g, const QDateTime& ahora, const Contexto& ctx) {
  // The employee table is left joined, but this test on E.Status also drops attendance rows
  // without an employee, since a null is not equal to 0.
  c.sql += QStringLiteral("Where E.Status=0 and A.TipoDia=1 and Cast(A.Entrada as Date)=? ");
  c.valores << ahora.date();
  if (g == GrupoDelDia::YaLlegaron) c.sql += QStringLiteral("and A.StatusEntrada='S' ");
  if (g == GrupoDelDia::NoHanLlegado || g == GrupoDelDia::YaNoLlegaron)
    c.sql += QStringLiteral("and A.StatusEntrada='N' ");
  if (g == GrupoDelDia::YaNoLlegaron) {
    // With an entry at 08:00 and a limit of 30 minutes, the employee enters this group after
    // 08:30; at 08:30 exactly he is still outside it.
    c.sql += QStringLiteral("and DateAdd(E.LimiteParaChecar minute to A.Entrada) < ? ");
    c.valores << ahora;
  }
  if (ctx.gClaveDepartamento > 0) {
    c.sql += QStringLiteral("and E.ClaveDepartamento = ? ");
    c.valores << ctx.gClaveDepartamento;
  }
  if (ctx.gClaveProyecto > 0) {
    c.sql += QStringLiteral("and E.ClaveProyecto = ? ");
    c.valores << ctx.gClaveProyecto;
  }
}

}  // namespace

// The order is concatenated into the SQL, not bound, so the whole text must match: "3 Desc, 1"
// passes, while "Nombre" gives "1".
QString OrdenValido(const QString& orden) {
  static const QRegularExpression kOrden(QStringLiteral("^\\s*\\d+( Desc)?(\\s*,\\s*\\d+( Desc)?)*\\s*$"));
  return kOrden.match(orden).hasMatch() ? orden.trimmed() : QStringLiteral("1");
}

Consulta ConsultaGrupoDelDia(GrupoDelDia g, const QDateTime& ahora, const Contexto& ctx, const QString& orden) {
  Consulta c;
  c.sql = QStringLiteral(
      "Select E.ClaveEmpleado, (E.Nombre || ' ' || E.ApellidoPaterno || ' ' || E.ApellidoMaterno) as Nombre, "
      "A.Entrada, E.ClavePuesto, P.DescripcionPuesto, E.ClaveDepartamento, D.DescripcionDepartamento, "
      "E.ClaveSucursal, S.DescripcionSucursal From Asistencia A "
      "Left Join Empleados E ON (A.ClaveEmpleado=E.ClaveEmpleado) "
      "Left Join Departamentos D ON (D.ClaveDepartamento=E.ClaveDepartamento) "
      "Left Join Puestos P ON (P.ClavePuesto=E.ClavePuesto) "
      "Left Join Sucursales S ON (S.ClaveSucursal=E.ClaveSucursal) ");
  Condiciones(c, g, ahora, ctx);
  c.sql += QStringLiteral("Order By ") + OrdenValido(orden);
  return c;
}

Resultado<std::array<int, 4>> ConteosDelDia(const QDateTime& ahora, const Contexto& ctx) {
  static const char* const kColumnas[] = {"PorAsistir", "YaLlegaron", "NoHanLlegado", "YaNoLlegaron"};
  std::array<int, 4> n{};
  // The index doubles as the group, so kColumnas must follow the values 0 to 3 of GrupoDelDia. One
  // failed count discards the others.
  for (int i = 0; i < 4; ++i) {
    Consulta c;
    c.sql = QStringLiteral(
                "Select Count(E.ClaveEmpleado) as %1 From Asistencia A "
                "Left Join Empleados E ON (A.ClaveEmpleado=E.ClaveEmpleado) ")
                .arg(QLatin1String(kColumnas[i]));
    Condiciones(c, GrupoDelDia(i), ahora, ctx);
    QSqlQuery q(ctx.db());
    q.setForwardOnly(true);
    q.prepare(c.sql);
    for (int k = 0; k < c.valores.size(); ++k) q.bindValue(k, c.valores[k]);
    if (!q.exec()) return Error{q.lastError().text()};
    n[i] = q.next() ? q.value(0).toInt() : 0;
  }
  return n;
}

}  // namespace tornix::db25
