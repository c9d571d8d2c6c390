#pragma once
#include "ConsultaReporte.h"

#include <optional>

// The statements of the report frames, built from their filters (headless).
namespace tornix::db25 {

// The filters most report frames share: employees, a period of days, the
// logged-in user's scope (used by the members that have it) and the sort list.
struct FiltroPeriodo {
  FiltroEmpleados empleados;
  QDate inicio;
  QDate fin;
  int departamentoUsuario = 0;
  int proyectoUsuario = 0;
  QString orden;
};

// Punctuality: the ticked lateness ranges ("A tiempo" .. "Más de 60 minutos")
// and punch kinds (entry late, exit early, meal start early, meal end late).
inline const QStringList kRangosPuntualidad = {
    QStringLiteral("A tiempo"),           QStringLiteral("De 1 a 10 minutos"),  QStringLiteral("De 11 a 20 minutos"),
    QStringLiteral("De 21 a 30 minutos"), QStringLiteral("De 31 a 45 minutos"), QStringLiteral("De 46 a 60 minutos"),
    QStringLiteral("Más de 60 minutos")};
inline const QStringList kTiposPuntualidad = {
    QStringLiteral("Al Entrar (minutos después)"), QStringLiteral("Al Salir (minutos antes)"),
    QStringLiteral("Al Entrar a comer (minutos antes)"), QStringLiteral("Al Salir de comer (minutos después)")};
struct FiltroPuntualidad : FiltroPeriodo {
  QVector<bool> rangos = QVector<bool>(7, false);
  QVector<bool> tipos = QVector<bool>(4, false);
};
// Refused with "Seleccione un rango" or "Seleccione a que tipo de Registro se
// refiere" when nothing of a list is ticked.
Resultado<Sentencia> SentenciaPuntualidad(const FiltroPuntualidad& f);

Sentencia SentenciaTiempoExtra(const FiltroPeriodo& f);
Sentencia SentenciaTiempoLaborado(const FiltroPeriodo& f, bool descontarRetardos);
Sentencia SentenciaResumenPuntualidad(const FiltroPeriodo& f);
Sentencia SentenciaResumenTiempoExtra(const FiltroPeriodo& f);
Sentencia SentenciaResumenTiempoLaborado(const FiltroPeriodo& f, bool descontarRetardos);

// Incidences applied in the period, or (bitacora) every application and
// removal; the payroll columns only for the payroll type 0.
Sentencia SentenciaIncidencias(const FiltroPeriodo& f, bool bitacora, int tipoNomina);
Sentencia SentenciaResumenIncidencias(const FiltroPeriodo& f);

// Punches between two instants (the user's own times); a type, or all.
struct FiltroChecadas {
  FiltroEmpleados empleados;
  QDateTime desde;
  QDateTime hasta;
  std::optional<int> tipo;
  int departamentoUsuario = 0;
  int proyectoUsuario = 0;
  QString orden;
};
Sentencia SentenciaChecadas(const FiltroChecadas& f);
// The punch types as the punch report's list offers them: "<type>-<description>"
// in the order of the type; none when the read is refused.
QStringList TiposChecada(const QSqlDatabase& db);
// The type number of a punch-type item ("3-Salida"): the number before the
// first "-", 0 when it is not a number.
int TipoDeElemento(const QString& elemento);

// Employees by status (0 Alta, 1 Baja Temporal, 2 Baja) and sex (0 all,
// 1 female, 2 male).
struct FiltroEmpleadosReporte {
  FiltroEmpleados empleados;
  int status = 0;
  int sexo = 0;
  int departamentoUsuario = 0;
  int proyectoUsuario = 0;
  QString orden;
};
Sentencia SentenciaEmpleados(const FiltroEmpleadosReporte& f);
Sentencia SentenciaEmpleadosAbreviado(const FiltroEmpleadosReporte& f);

Sentencia SentenciaBitacora(const QString& usuario, const QDate& inicio, const QDate& fin, const QString& orden);

// Labour days with one punch of a pair missing: 0 entry, 1 exit, 2 meal start,
// 3 meal end; employee 0 is every employee.
inline const QStringList kTiposIncompletos = {QStringLiteral("Falta la Entrada"), QStringLiteral("Falta la Salida"),
                                              QStringLiteral("Falta el Inicio de Comida"),
                                              QStringLiteral("Falta el Final de Comida")};
Sentencia SentenciaDiasIncompletos(const QDate& inicio, const QDate& fin, int empleado, int tipo, const QString& orden);
// The punches of one employee's day.
Sentencia SentenciaChecadasDelDia(const QDate& fecha, int empleado);

Sentencia SentenciaTickets(const FiltroPeriodo& f);

}  // namespace tornix::db25
