#pragma once
#include "TarjetaAsistencia.h"
#include "attendance/context/Avisos.h"

#include <QDateTime>
#include <QString>

namespace tornix::db25 {

// The four punch rows of the card's day table.
enum class FilaTarjeta { Entrada, InicioComida, FinComida, Salida };

// The engine type a punch chosen for a row gets (entry 1, meal start 2, meal
// end 4, exit 3).
int TipoChecadaDeFila(FilaTarjeta f);

// Why a punch may not become a row's registered time; empty when it may.
QString RechazoAsignacion(const DiaTarjeta& d, FilaTarjeta f, const QDateTime& checada);
// The punch becomes the row's registered time (status 'S'); open schedules and
// attendance-controlled employees take their entry and exit from it, and an
// exit before the schedule's exit less its tolerance moves the scheduled exit.
void AsignaChecada(DiaTarjeta& d, FilaTarjeta f, const QDateTime& checada);
// The row's punch no longer counts (status 'N'); its time stays.
void QuitaChecada(DiaTarjeta& d, FilaTarjeta f);
// "Falta": none of the four punches counts.
void QuitaChecadas(DiaTarjeta& d);

// The schedule of the change dialog: the exit from the entry and the day's
// length; the meal end from the meal start and its length, kept as it was for
// a meal of no length.
struct HorarioTarjeta {
  QDateTime Entrada, Salida, EntradaComida, SalidaComida;
  int MinutosPorTrabajar = 0;
  int MinutosParaComida = 0;
};
HorarioTarjeta CalculaHorario(const QDateTime& entrada, int minutosLabor, const QDateTime& entradaComida,
                              int minutosComida, const QDateTime& salidaComidaAnterior);
void AplicaHorario(DiaTarjeta& d, const HorarioTarjeta& h);

// The values of ColumnasGuardadas() that a save of the working copy writes:
// the chosen day type (-1 keeps the stored type), the status list's item and
// the authorised overtime as the spin edits read.
QVariantList ValoresMostrados(const DiaTarjeta& d, int tipoDia, int statusAsistencia, int autorizado);

// The notice of a save refused because another workstation changed the day.
inline const QString kDiaCambiado = QStringLiteral(
    "El día fue modificado en otra estación mientras usted lo corregía; no se guardó ningún cambio.\r\r"
    "Se cargará de nuevo: revise los datos y vuelva a guardar.");

// What a save writes besides the working copy.
struct GuardadoTarjeta {
  int empleado = 0;
  int tipoDia = 0;           // the day-type list's item; -1 keeps the stored type
  int statusAsistencia = 0;  // the status list's item
  int autorizado = 0;        // authorised overtime minutes as the spin edits read
  QString comentario;
  int incidencia = 0;  // the incidence shown in the panel (0 none)
  QString login;
};

// The answer of a save: whether the row was written, whether another
// workstation had changed it (nothing written: the card reloads the day), the
// engine's refusal of the incidence change (empty when none), the authorised
// overtime stored at the end and the messages for the card to show, in order.
struct ResultadoGuardado {
  bool escrito = false;
  bool cambiado = false;
  bool reglaRechazada = false;  // the incidence's rules refused it (their messages in avisos)
  QString rechazo;
  int autorizado = 0;
  QVector<avisos::Aviso> avisos;
};

// The card's corrections that reach the database.
class CorreccionTarjeta {
 public:
  explicit CorreccionTarjeta(Contexto& ctx) : ctx_(ctx) {}

  // A punch's engine type, committed at once; a number that matches no punch
  // changes nothing. The error is the text of an error box. Like every write
  // of the card, its wait for locks is bounded and a conflict tried again
  // (db::EscribeAcotado).
  Resultado<> UpdateChecada(int numChecada, int tipo);
  // The day row and its comment in one transaction: the row locked and written
  // only while it holds what was read (d.almacenado; a copy never read is held
  // to its row's existence), and then only the columns the clerk changed since
  // it was shown (d.mostrado; all of them for a copy never shown); a row
  // changed or gone meanwhile writes nothing and tells kDiaCambiado; one
  // another workstation still holds or changes past the retries writes nothing
  // and tells db::TextoGuardadoImpedido (held, not changed). Then the incidence change
  // (an unchanged one is left alone), the engine's recomputation and the
  // authorised overtime, each in its own: the card's figure when the clerk
  // changed it or the employee's overtime is not authorised automatically,
  // else the engine's. Its messages come back in the order they arose, for
  // the card to show once the save is over; the success message only when the
  // row was written and the engine took the incidence change. On success d
  // holds what was stored as its new reading. It shows nothing, so that it may
  // run on a worker's own context (LoginAparte).
  ResultadoGuardado Guarda(DiaTarjeta& d, const GuardadoTarjeta& g);
  // The comment of the employee and date alone; the error is the text of a plain box.
  Resultado<> GuardaComentario(int empleado, const QDate& fecha, const QString& texto);

 private:
  Contexto& ctx_;
};

}  // namespace tornix::db25
