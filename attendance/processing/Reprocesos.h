#pragma once
#include "attendance/context/Contexto.h"
#include "attendance/context/ModeloConsulta.h"
#include "shared/Conflicto.h"
#include "shared/Resultado.h"

#include <QDate>
#include <QSqlError>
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

// The statement's rows, read whole (LeeFilas).
Resultado<FilasConsulta> LeeLista(const QSqlDatabase& db, const Consulta& c);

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

// A step of a run that did not go through.
struct FallaReproceso {
  int empleado = 0;        // 0: the incidence repair of the whole table
  QString paso;            // what failed, in Spanish
  QString detalle;         // the engine's text
  bool conflicto = false;  // another workstation kept the rows through every retry
};

// What a run did: the employees gone through, the engine calls tried again after
// a conflict, and what still failed.
struct ResumenReproceso {
  int total = 0;
  int hechos = 0;
  int reintentos = 0;
  bool cancelado = false;
  QString bitacora;  // the audit row's failure, for an error box before the question; empty when written
  QVector<FallaReproceso> fallas;
  // Empty when nothing failed; otherwise one text in Spanish that names the
  // employees concerned, with the engine's texts as its detail.
  QString Mensaje() const;
};

// Runs the engine's reprocessing procedures over lots of employees: a lot's
// calls in one statement and one transaction, so that a server across a network
// is paid a few round trips a lot. A lot the engine refuses is done again
// employee by employee, each call in its own transaction; a call refused by a
// conflict with another workstation is tried again (ReintentaConflictos: at
// most kIntentos times in all, 25, 50, 100, 200 ms apart; a lot refused so
// counts as one retry); what still fails is kept in the run's summary and the
// run goes on. Nothing here asks or shows anything: the window asks the question
// between Inicia and Corre and shows the summary.
class Reprocesos {
 public:
  static constexpr int kIntentos = kIntentosConflicto;

  explicit Reprocesos(Contexto& ctx) : ctx_(ctx) {}

  // Only the database administrator picks the reprocess; anybody else regenerates.
  bool opcionesCompletas() const;
  // The reprocess that runs: the chosen one for the administrator, else the regeneration.
  Reproceso OpcionEfectiva(Reproceso elegida) const;
  // The checks of a run, with no database: the text of the information box, or
  // empty when the run may start.
  static QString Verifica(const CorridaReproceso& c);
  // The first steps of a run: its checks (an error with the text of
  // Verifica, nothing written), the audit row and, for the incidences, the
  // repair of the whole table (its failures in the summary).
  Resultado<ResumenReproceso> Inicia(const CorridaReproceso& c);
  // The question the window asks after Inicia before Corre ("Si" goes on), in
  // a box captioned kTituloPregunta; empty: none.
  QString Pregunta(const CorridaReproceso& c) const;
  static inline const QString kTituloPregunta = QStringLiteral("  Cuidado !!!! ");
  // The steps for every employee of the run, into the summary; `avance(hechos,
  // total)` after each lot (the first lot is one employee, each next one twice
  // the last, up to kEmpleadosPorLote; the incidences go one employee at a
  // time) may cancel by returning false.
  static constexpr int kEmpleadosPorLote = 16;
  void Corre(const CorridaReproceso& c, ResumenReproceso& r, const std::function<bool(int, int)>& avance = {});
  // Inicia and Corre, for a caller that has nothing to ask.
  Resultado<ResumenReproceso> Ejecuta(const CorridaReproceso& c, const std::function<bool(int, int)>& avance = {});

  // The steps, for one employee.
  void RecalcularChecadas(int empleado, const CorridaReproceso& c, int generar, ResumenReproceso& r);
  void RecalcularTiempoExtra(int empleado, const CorridaReproceso& c, ResumenReproceso& r);
  void RecalcularRetardos(int empleado, const CorridaReproceso& c, ResumenReproceso& r);
  void AjustaIncidenciasDuplicadas(ResumenReproceso& r);
  void AjustaIncidencias(ResumenReproceso& r);
  // Day rows of the employee that lost their first (num 1) or second (2) incidence.
  void Incidencias(int empleado, int num, ResumenReproceso& r);

 private:
  // A write in its own transaction, tried again on a conflict; a failure left is
  // added to the summary under `paso`.
  bool ConReintentos(const std::function<Resultado<>()>& intento, int empleado, const QString& paso,
                     ResumenReproceso& r);
  // The steps of one employee, each call in its own transaction.
  void PasosEmpleado(Reproceso opcion, int empleado, const CorridaReproceso& c, ResumenReproceso& r);
  // The engine calls of a lot of employees in one statement and one transaction;
  // false when the lot was not done (refused, or a reprocess that has no such calls).
  bool Lote(Reproceso opcion, const QVector<int>& empleados, const CorridaReproceso& c, ResumenReproceso& r);
  // One selectable procedure, or one statement, that way.
  bool Motor(const QString& sql, const QVariantList& valores, int empleado, const QString& paso, ResumenReproceso& r);
  bool Escribe(const QString& sql, const QVariantList& valores, int empleado, const QString& paso, ResumenReproceso& r);
  Contexto& ctx_;
};

}  // namespace tornix::db25
