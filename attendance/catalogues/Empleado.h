#pragma once
#include "shared/Aviso.h"
#include "shared/FilaLeida.h"
#include "shared/Resultado.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariantMap>
#include <QVector>

#include <optional>

namespace tornix::db25 {

class Contexto;

inline const QString kMenuEmpleados = QStringLiteral("mnuEmpleados");

// How an employee is searched: by key, RFC, CURP or reference.
enum class BusquedaEmpleado { Clave = 0, RFC = 1, CURP = 2, Referencia = 3 };

// An employee's row, or the message that tells why there is none.
struct FilaEmpleado {
  std::optional<QSqlRecord> fila;
  Aviso aviso;

  explicit operator bool() const { return fila.has_value(); }
  const QSqlRecord& operator*() const { return *fila; }
  const QSqlRecord* operator->() const { return &*fila; }
};

// The employee row of a key, RFC, CURP or reference (the last row when several
// match), joined with its state; nothing, with its message, when there is none,
// when the row lies outside the user's department and project or when the read
// failed.
FilaEmpleado LeeEmpleado(Contexto& ctx, int clave, const QString& texto, BusquedaEmpleado tipo);
// The values of the RFC, CURP or reference column of the employees the user may
// see, in order, blanks left out.
QStringList ValoresBusqueda(Contexto& ctx, BusquedaEmpleado tipo);
// Whether a row lies within the user's department and project.
bool EnAlcance(const Contexto& ctx, int departamento, int proyecto);

// The defaults the schema declares for the columns of Empleados, by column name
// in upper case: numbers and texts (a column without a default, or with a
// date-time one such as 'NOW', is left out). A new record's options start from
// them.
Resultado<QVariantMap> ValoresPorOmisionEmpleado(const QSqlDatabase& db);

int UltimaClaveEmpleado(const QSqlDatabase& db);
Resultado<bool> BuscaClaveEmpleado(const QSqlDatabase& db, int clave);
// The same, false on failure.
bool ExisteClaveEmpleado(const QSqlDatabase& db, int clave);

// The calendar position from which the save regenerates: open schedules keep
// the chosen position in week 1; otherwise the position p of a calendar whose
// positions have the weekdays `dias` (1..7), moved to tomorrow when today's row
// stays.
struct PosicionCalendario {
  QDate fecha;
  int numDia = 1;
  int semana = 1;
};
PosicionCalendario CalculaPosicion(bool abierto, int p, const QVector<int>& dias, bool checoHoy, const QDate& hoy);

// One position of an attendance calendar as the employee screen shows it.
struct DiaCalendarioEmpleado {
  int posicion = 0;
  bool descanso = false;
  int dia = 1;
  QTime entrada;
  int horas = 0, minutos = 0, entradaTolerancia = 0;
  int diaSalida = 1;
  QTime salida;
  int salidaTolerancia = 0;
  int diaEntradaComida = 1;
  QTime entradaComida;
  int horasComida = 0, minutosComida = 0, entradaComidaTolerancia = 0;
  int diaSalidaComida = 1;
  QTime salidaComida;
  int salidaComidaTolerancia = 0;
  double horasEfectivas = 0;
};
// The description of an attendance calendar; nothing when no calendar has the key.
Resultado<std::optional<QString>> DescripcionCalendario(const QSqlDatabase& db, int clave);
// The employee card's row: the employee with its department, position, branch,
// cost centre and calendar, each column by the name the server gives it;
// nothing when no employee has the key.
struct FichaEmpleado {
  QStringList campos;
  QVector<QVariant> valores;
};
Resultado<std::optional<FichaEmpleado>> LeeFichaEmpleado(const QSqlDatabase& db, int clave);

// The day rows of a calendar in position order (empty when it has none).
Resultado<QVector<DiaCalendarioEmpleado>> LeeDiasCalendario(const QSqlDatabase& db, int clave);
// The derived columns: exits and lunch ends from their starts and lengths (on
// the next weekday when they cross midnight), rest days at zero, effective hours.
void ActualizaHorasEmpleado(QVector<DiaCalendarioEmpleado>& dias);

// Seniority or age at `hoy`: the label's text, the whole years, and whether the
// start lies after today (the label then reads "Sin antigüedad" or "?").
struct Antiguedad {
  QString texto;
  int anios = 0;
  bool futura = false;
};
Antiguedad CalculaAntiguedad(const QDateTime& hoy, const QDateTime& inicio, bool edad);

// What a save of the employee screen hands over.
struct GuardadoEmpleado {
  bool nuevo = false;
  int claveEdit = 0;            // the key edit (new-record mode)
  QString etiqueta;             // the key label of the loaded employee
  QVariantMap valores;          // the written columns, from the controls
  QString etiquetaCalendario;   // the calendar key label
  int numDia = 1;               // the chosen calendar position
  QVector<int> diasCalendario;  // weekday of each calendar position 1..N
  int diasPorGenerar = 90;
  std::optional<QByteArray> fotoNueva;  // a photo chosen or captured since the load
  bool fotoBorrada = false;
  std::optional<QByteArray> fotoTerminal;  // the employee's own photo, when he has one
  QString nombreTerminal;
  int departamento = 0;  // the department key label's number
  // What the screen loaded (LecturaEmpleado) and the terminal name it showed:
  // a save of a loaded employee writes only what changed since, and only while
  // the rows still hold it.
  FilaLeida leida;
  QString nombreTerminalLeido;
  // Set by the save: another workstation changed the rows since they were
  // loaded (nothing written; the screen loads the employee again).
  bool cambiado = false;
  // Set by the save: the audit row written after the commit, its failure for
  // the window to show before the success message.
  Resultado<> bitacora;
};

// The columns of an employee's row that a save writes, as the screen loaded
// them (from LeeEmpleado's row).
FilaLeida LecturaEmpleado(const QSqlRecord& r);

// The save: rights, checks in order, then in one transaction the row, the purge
// of the future days, the calendar position, the generated days and the
// terminal user; the audit row after it was committed (g.bitacora). Done with
// the saved key and the success message, or the refusal's or the failure's
// message (nothing is written). A loaded employee's row is written only while
// it holds what the screen loaded (g.leida), and then only the columns that
// changed; the terminal user's name, department and photo only when the save
// changes them. A row changed meanwhile writes nothing and sets g.cambiado,
// with the notice. The transaction's waits for locks are bounded and a
// conflict is tried again (db::EscribeAcotado); rows another workstation still
// kept out come back with db::TextoGuardadoImpedido. On success g.leida holds
// what is stored now. It shows nothing, so that it may run on a worker's own
// context (LoginAparte).
Desenlace GuardaEmpleado(Contexto& ctx, GuardadoEmpleado& g);

// The question a window asks between the delete's review and the delete.
inline const QString kPreguntaSuprimeEmpleado = QStringLiteral(
    "Al suprimir al empleado se borrará su historial.\r\n\r\nSi desea conservar el historial, solo cambie\r\n\r\nel "
    "estatus a baja o baja temporal.\r\n\r\n¿Esta seguro de suprimir este registro?");
// The delete's checks of the loaded employee (rights, the record, its
// existence): done with the key, or the refusal's message.
Desenlace RevisaSupresionEmpleado(Contexto& ctx, const QString& etiqueta);
// The checks again, then the delete with the employee's attendance, punches and
// incidences in one transaction; the terminal user stays. Done with the
// success message, or the refusal's or the failure's.
Desenlace SuprimeEmpleado(Contexto& ctx, const QString& etiqueta);

// The terminal name of a save: the terminal-name edit unless blank, else the
// name and both surnames joined by blanks.
QString NombreParaTerminal(const QString& nombreTerminal, const QVariantMap& valores);

}  // namespace tornix::db25
