#pragma once
#include "shared/Resultado.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <optional>

namespace tornix::db25 {

// The statistics' measures, period kinds and scope pages, in list order.
enum class Medida { Faltas, NumeroDeRetardos, HorasDelabor, TiempoAcumuladoEnRetados, TiempoExtra };
enum class Periodo { Mensual, Quincenal, Semanal };
// Empleado is the time card's yearly history of one employee (no join for the
// scope). Its statements differ in two places: the accumulated lateness sums
// RetardoEntrada as stored (early entries subtract), and the weekly late
// arrivals' incidence column counts the applied late-arrival incidences without
// sanction by the week of their date, paid or not.
enum class AlcanceEstadistica { General, Departamento, Puesto, Sucursal, Empleado };

// Counts of absences and late arrivals; the others measure minutes.
inline bool EsCuenta(Medida m) { return m == Medida::Faltas || m == Medida::NumeroDeRetardos; }

// One row of the grid: the period label, Valor (a count, or minutes as "h:mm"),
// Fracción (the count, or decimal hours) and Incidencias (paid incidences of
// the period; empty for time measures and periods without any).
struct FilaPeriodo {
  QString etiqueta;
  QVariant valor;
  double fraccion = 0;
  QVariant incidencias;
};

// The grid and the bar series of one run.
struct TablaEstadistica {
  Medida medida = Medida::Faltas;
  Periodo periodo = Periodo::Mensual;
  QString encabezado;          // "Mes", "Quincena" or "Semana"
  QVector<FilaPeriodo> filas;  // the period rows (period n at index n-1), then "Total"
  QVector<double> serie;       // one bar per period row, in order
  QStringList etiquetas;       // the bars' labels
  QString titulo;              // measure caption, line break, period caption
};

// The grid of a period kind before a measure fills it: labels, zeros, "Total".
TablaEstadistica InitPeriodos(Periodo p);

QString TituloMedida(Medida m);    // "Faltas ", "Número de retardos ", ...
QString TituloPeriodo(Periodo p);  // " (Mensual) ", " (Quincenal) ", " (Semanal) "

// The warning that stops a run on a scope page without a loaded key.
std::optional<QString> ValidaAlcance(AlcanceEstadistica a, int clave);

struct ConsultaEstadistica {
  Medida medida = Medida::Faltas;
  Periodo periodo = Periodo::Mensual;
  AlcanceEstadistica alcance = AlcanceEstadistica::General;
  int clave = 0;  // the scope page's loaded key, or the employee's
  int anio = 0;
  bool quitarIncidencias = false;  // count measures: bars without paid incidences
};

// Runs a measure over the days before today of the year.
Resultado<TablaEstadistica> CalculaEstadistica(const QSqlDatabase& db, const ConsultaEstadistica& c);

}  // namespace tornix::db25
