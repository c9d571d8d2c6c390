#pragma once
#include "attendance/context/Avisos.h"
#include "attendance/context/Contexto.h"
#include "shared/FilaLeida.h"

#include <QString>
#include <QTime>
#include <QVector>

#include <functional>

namespace tornix::db25 {

inline const QString kLabor = QStringLiteral("Labor");
inline const QString kDescanso = QStringLiteral("Descanso");

// One day of a calendar's pattern as the editor shows it.
struct DiaCalendario {
  int Posicion = 0;  // 1 to N
  QString Tipo;      // "Labor", "Descanso"; empty: not initialised
  int Dia = 1;       // weekday number 1 Monday .. 7 Sunday
  QTime Entrada{0, 0};
  int Horas = 0;
  int Minutos = 0;
  int EntradaTolerancia = 0;
  int DiaSalida = 1;
  QTime Salida{0, 0};
  int SalidaTolerancia = 0;
  int DiaEntradaComida = 1;
  QTime EntradaComida{0, 0};
  int HorasComida = 0;
  int MinutosComida = 0;
  int EntradaComidaTolerancia = 0;
  int DiaSalidaComida = 1;
  QTime SalidaComida{0, 0};
  int SalidaComidaTolerancia = 0;
  double HorasEfectivas = 0;

  bool labor() const { return Tipo == kLabor; }
  int minutosLabor() const { return Horas * 60 + Minutos; }
  int minutosComida() const { return HorasComida * 60 + MinutosComida; }
  bool operator==(const DiaCalendario&) const = default;
};

// The editor's default values for new days.
struct DefaultsCalendario {
  QTime Entrada{8, 0};
  QTime EntradaComida{13, 0};
  int HorasLabor = 11;
  int MinutosLabor = 0;
  int HorasComida = 1;
  int MinutosComida = 0;
};

// Day i (0-based) back to the defaults; the weekday follows the previous day's;
// without a type, weekdays above 5 rest. Then the hours are recomputed.
void InicializaDia(QVector<DiaCalendario>& dias, int i, const DefaultsCalendario& d, const QString& tipo = {});
// Exits, lunch ends, their weekdays and the effective hours of every day.
void ActualizaHoras(QVector<DiaCalendario>& dias);
// n days: the last ones dropped or initialised days appended; positions 1 to n.
void AjustaNumDias(QVector<DiaCalendario>& dias, int n, const DefaultsCalendario& d);
// A pasted value of a numeric column clamped to what the column holds (hours 72,
// minutes 59, tolerances 180); other columns unchanged.
int ValorPegado(const QString& columna, int valor);
// The week of each day: 1, raised at a Monday that follows a Sunday.
QVector<int> SemanasDe(const QVector<DiaCalendario>& dias);

// A calendar's rows as the editor read them: the master's description and
// each detail row's stored columns, in the order of their positions.
struct CalendarioLeido {
  FilaLeida maestro;
  QVector<QVariantMap> dias;
  bool leido() const { return maestro.leida(); }
};

// A stored calendar.
struct Calendario {
  int ClaveCalendario = 0;
  QString DescripcionCalendario;
  QVector<DiaCalendario> dias;
  CalendarioLeido leido;
};

// Reads and writes CalendarioMaestro / CalendarioDetalle and repositions the
// calendar's employees. Database errors come back as texts.
class CalendariosDB {
 public:
  explicit CalendariosDB(Contexto& ctx) : ctx_(ctx) {}

  // Largest key plus one; 1 for an empty table.
  int UltimaClave();
  bool ExisteClaveCalendario(int clave);
  // The calendar with its days in pattern order; no value when the key is missing
  // (error "master") or has no days (error "detalle").
  Resultado<Calendario> Lee(int clave);
  // Master, details and (when asked) the regeneration of the calendar's
  // employees (Regeneracion), in one transaction. A calendar read before
  // (c.leido) is written only while its rows still hold what was read, and
  // then only the columns that changed; one another workstation changed or
  // removed meanwhile writes nothing (Cambiada, Suprimida). Rows another
  // workstation holds past the bound on lock waits come back as an error with
  // db::TextoEsperaVencida and the cancel's code. On Escrita c.leido holds what
  // is stored now.
  Resultado<Vigencia> Escribe(Calendario& c, bool nuevo, bool reposicionaEmpleados,
                              const std::function<void(int actual, int total)>& progreso = {});
  // Master and details in one transaction.
  Resultado<> Suprime(int clave);

  static const QString kSinMaestro;
  static const QString kSinDetalle;

 private:
  Contexto& ctx_;
};

// The question the window asks before EditorCalendario::Suprime.
inline const QString kPreguntaSuprimirCalendario = QStringLiteral("¿Esta seguro de suprimir este registro?");

// The editor's state and operations; each hands back its messages, which the
// frame shows with the editor.
class EditorCalendario {
 public:
  explicit EditorCalendario(Contexto& ctx);
  // The state of `estado` (what is edited, loaded or saved) on `ctx`: a save
  // on a worker's own context, and its outcome handed back to the window's editor.
  EditorCalendario(Contexto& ctx, const EditorCalendario& estado);
  // Takes the state of `estado`, keeping this editor's context.
  void TomaEstado(const EditorCalendario& estado);

  DefaultsCalendario defaults;
  QVector<DiaCalendario> dias;
  int claveEdit = 0;   // key typed in the editor
  int claveLabel = 0;  // key loaded or last saved; 0 none
  QString descripcion;
  bool nuevoRegistro = false;
  bool aplicarAEmpleados = true;

  void Nuevo();
  // Nuevo, new-record mode, the next key.
  void NuevoRegistro();
  // The stored calendar into the editor; a missing or empty one is refused with
  // its message and leaves the editor new.
  avisos::Respuesta TraeCalendario(int clave);
  // The checks, the save and its audit row; the success message last. A
  // calendar another workstation changed since it was loaded is not written:
  // kRegistroCambiado, and the editor holds the calendar as stored now; one it
  // holds past the bound on lock waits is told with db::TextoGuardadoImpedido,
  // the editor's changes kept.
  avisos::Respuesta Guarda(const std::function<void(int, int)>& progreso = {});
  // The checks of a delete, which the window makes before it asks
  // kPreguntaSuprimirCalendario; refused with its message.
  avisos::Respuesta RevisaSupresion();
  // The delete of the loaded calendar, once the user said "Si": the checks
  // again, the audit row, the delete and its message.
  avisos::Respuesta Suprime();
  CalendariosDB& base() { return db_; }
  // What the editor loaded or last saved; nothing for a new calendar.
  const CalendarioLeido& leido() const { return leido_; }

 private:
  CalendarioLeido leido_;
  Contexto& ctx_;
  CalendariosDB db_;
};

}  // namespace tornix::db25
