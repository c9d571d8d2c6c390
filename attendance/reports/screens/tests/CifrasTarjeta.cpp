/*
 * Gets the worked minutes of an employee's day by two routes: one recalculates the day row with
 * the employee's flags, the other reads the figure from the data source of the print.
 */
#include "CifrasTarjeta.h"

#include "attendance/processing/ImpresionTarjeta.h"
#include "attendance/processing/TarjetaAsistencia.h"

#include <QSqlQuery>

namespace tornix::db25::test {

int LaboradoEnTarjeta(Contexto& ctx, int empleado, const QDate& fecha) {
  QSqlQuery q(ctx.db());
  q.prepare(
      QStringLiteral("Select TiempoExtraAntes, TiempoExtraDespues, TiempoExtraEnCualquierDia, DescontarComida "
                     "From Empleados Where ClaveEmpleado=?"));
  q.bindValue(0, empleado);
  // A failed query and an unknown employee also give -1.
  if (!q.exec() || !q.next()) return -1;
  FlagsTarjeta flags;
  flags.TiempoExtraAntes = q.value(0).toInt();
  flags.TiempoExtraDespues = q.value(1).toInt();
  flags.TiempoExtraEnCualquierDia = q.value(2).toInt();
  flags.DescontarComida = q.value(3).toInt();
  auto dias = TarjetaDB(ctx).TraeDias(empleado, fecha);
  if (!dias || dias->isEmpty()) return -1;
  // The calculation works on a copy of the first day row, and the result is read back from that
  // copy.
  DiaTarjeta d = dias->first();
  ActTiempos(d, flags, d.TiempoExtraAutorizado);
  return d.tiempoLaborado;
}

int LaboradoEnTarjetaImpresa(Contexto& ctx, int empleado, const QDate& fecha) {
  auto fuente = FuenteTarjeta(ctx, empleado, fecha);
  if (!fuente) return -1;
  const QStringList campos = (*fuente)->campos();
  // The column is found by name, whatever its case; -1 when the source lacks it.
  for (int c = 0; c < campos.size(); ++c)
    if (campos[c].compare(QLatin1String("MinutosTrabajados"), Qt::CaseInsensitive) == 0)
      return (*fuente)->valor(0, c).toInt();
  return -1;
}

}  // namespace tornix::db25::test
