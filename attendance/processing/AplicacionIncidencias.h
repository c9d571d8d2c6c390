#pragma once
#include "attendance/context/Avisos.h"
#include "attendance/context/Contexto.h"
#include "attendance/context/LoginAparte.h"
#include "Reprocesos.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

namespace tornix::db25 {

// What one application or removal run sends to the engine.
struct ParametrosIncidencia {
  int incidencia = 0;
  QDate desde, hasta;
  int minutosEntrarTarde = 0;
  int minutosSalirTemprano = 0;
  QString folio;
  QString observaciones;
  int num = 1;  // 2: the day's second incidence
  // Payroll details of an applied row.
  double porCienFalta = 100;
  int pagaEmpresa = 0;
  double porCienEmpresa = 0;
  QString certificadoIMSS;
  double porCienIMSS = 0;
  bool detallesNomina = true;  // the details written on the row applied
};

// An incidence type of the catalogue as the processing windows show it.
struct IncidenciaCatalogo {
  int clave = 0;
  QString descripcion;  // trimmed
  bool afectarDia = false;
  bool entrarTarde = false;
  bool salirTemprano = false;
  bool conGoceDeSueldo = false;
  bool sancion = false;
  bool esFalta = false;
};
// The incidence type of a key; none when the key is not registered.
Resultado<std::optional<IncidenciaCatalogo>> LeeIncidencia(const QSqlDatabase& db, int clave);
// "La clave de la Incidencia <clave> no ha sido registrada".
QString TextoIncidenciaNoRegistrada(int clave);

// The days of a period from its first day, which is always processed.
QVector<QDate> DiasDelPeriodo(const QDate& desde, const QDate& hasta);
// The result-line prefix of an engine code; empty for a code outside the table.
QString PrefijoAplicacion(int mensaje);
QString PrefijoSupresion(int mensaje);

// The employee's applied incidences of a year, with the payroll columns when
// the company's payroll type is 0. `orden` lists column positions, each with an
// optional " Desc"; "Descendente" turns every key descending; an empty list
// leaves the rows unordered.
Consulta ConsultaIncidenciasEmpleado(int empleado, int anio, int tipoNomina, const QString& orden, bool descendente);

// Applies or removes an incidence through the engine, one call per employee and
// day in its own transaction, with one result line per call. Each write's wait
// for another workstation's locks is bounded and a conflict tried again
// (db::EscribeAcotado); what another workstation still kept out is told in
// Spanish with what to do (db::TextoGuardadoImpedido), the engine's text as
// its detail.
class AplicacionIncidencias {
 public:
  explicit AplicacionIncidencias(Contexto& ctx) : ctx_(ctx) {}

  QStringList resultados;
  bool hayRechazos = false;  // a call returned a code other than 1
  // Calls the engine refused, each with its employee, day and the engine's text;
  // the window shows them once the run is over.
  QStringList errores;
  // The one message of the run's refused calls; empty when there was none.
  QString MensajeErrores() const;
  // The messages of the incidence's rules on the days they refused, in order;
  // the window shows them once the run is over, before the refused calls.
  QVector<avisos::Aviso> mensajesReglas;

  // Days (outer) by employees (inner); with `reglas`, days the incidence's rules
  // refuse are skipped, their messages kept. `avance(hechas, total)` after each
  // call may cancel by returning false. The engine code of each call, in order.
  QVector<int> Aplica(const ParametrosIncidencia& p, const QVector<int>& empleados, bool reglas,
                      const std::function<bool(int, int)>& avance = {});
  QVector<int> Suprime(const ParametrosIncidencia& p, const QVector<int>& empleados,
                       const std::function<bool(int, int)>& avance = {});

  // One call; -1 when it failed (the error is kept in `errores`).
  int Guardar(const ParametrosIncidencia& p, int empleado, const QDate& dia);
  int Suprimir(const ParametrosIncidencia& p, int empleado, const QDate& dia);

  // The observations of one applied incidence (cut to the column's size).
  Resultado<> GuardaObservaciones(int empleado, const QDate& fecha, int incidencia, int num, const QString& texto);

 private:
  void Linea(const QString& prefijo, int empleado, const QDate& dia, int incidencia);
  void Falla(const QString& texto, int empleado, const QDate& dia, const QString& detalle);
  Contexto& ctx_;
};

// One run of "Aplicar Incidencias" as its window hands it to a worker.
struct PedidoIncidencias {
  ParametrosIncidencia parametros;
  QVector<int> empleados;
  bool aplicar = true;  // false: removed
  bool reglas = false;  // the incidence's rules tested on each day (Aplica)
  QString referencia;   // the audit row written at the end
};

// What the run hands back for its window to show.
struct ResultadoIncidencias {
  QString conexion;  // why the context of its own did not open (nothing done)
  QStringList resultados;
  bool hayRechazos = false;
  QString errores;  // MensajeErrores()
  QVector<avisos::Aviso> mensajesReglas;
  Resultado<> bitacora;
};

// The run on a context of its own of `login`, on the calling thread: the calls
// (Aplica or Suprime, `avance` as theirs), then the audit row.
ResultadoIncidencias CorreIncidencias(const LoginAparte& login, const PedidoIncidencias& pedido,
                                      const std::function<bool(int, int)>& avance = {});

}  // namespace tornix::db25
