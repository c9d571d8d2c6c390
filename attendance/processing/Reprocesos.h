#pragma once
#include "attendance/context/Contexto.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <QVector>

#include <functional>

namespace tornix::db25 {

// The reprocesses, by their index in the option group.
enum class Reproceso {
  ChecadasSinRecalcular = 0,
  TiempoExtra = 1,
  Retardos = 2,
  ChecadasRecalculando = 3,
  Incidencias = 4,
};
QString TituloReproceso(Reproceso r);

// The employee filter of the list pages.
struct FiltroEmpleados {
  QString nombre;
  int claveIni = 0;
  int claveFin = 0;
  bool desplazados = false;  // employees with a day row off its weekday
  QString ordenarPor = QStringLiteral("1");
};

// A statement with its values bound in order.
struct Consulta {
  QString sql;
  QVariantList valores;
};

// The active employees to reprocess, within the user's department and project.
Consulta ConsultaEmpleadosReproceso(const FiltroEmpleados& f, const Contexto& ctx);
// The active employees of a group run within the user's scope, with further
// columns of E ("E.HorarioAbierto, E.ClaveProyecto").
Consulta ConsultaGrupoEmpleados(const FiltroEmpleados& f, const Contexto& ctx, const QString& columnas);
// The same clauses of scope, name and key range for a list of employees whose
// table is aliased "E".
void AgregaAlcanceYFiltro(Consulta& c, const FiltroEmpleados& f, const Contexto& ctx);

// One run over a list of employees.
struct CorridaReproceso {
  Reproceso opcion = Reproceso::ChecadasRecalculando;
  QDate desde, hasta;
  int numDia = 1;  // calendar position of the first date (regeneration only)
  int semana = 1;
  QVector<int> empleados;
};

// Runs the engine's reprocessing procedures employee by employee, each call in
// its own transaction; a refused call is reported and the run goes on.
class Reprocesos {
 public:
  explicit Reprocesos(Contexto& ctx) : ctx_(ctx) {}

  // Only the database administrator picks the reprocess; anybody else regenerates.
  bool opcionesCompletas() const;
  // The run with its checks, audit row and question; `avance(hechos, total)`
  // after each employee may cancel by returning false. False when it did not run
  // to its end.
  bool Ejecuta(const CorridaReproceso& c, const std::function<bool(int, int)>& avance = {});

  // The steps, for one employee.
  void RecalcularChecadas(int empleado, const CorridaReproceso& c, int generar);
  void RecalcularTiempoExtra(int empleado, const CorridaReproceso& c);
  void RecalcularRetardos(int empleado, const CorridaReproceso& c);
  void AjustaIncidenciasDuplicadas();
  void AjustaIncidencias();
  // Day rows of the employee that lost their first (num 1) or second (2) incidence.
  void Incidencias(int empleado, int num);

 private:
  // One selectable procedure in its own transaction; a failure is shown as "Error: ".
  bool Motor(const QString& sql, const QVariantList& valores);
  Contexto& ctx_;
};

}  // namespace tornix::db25
