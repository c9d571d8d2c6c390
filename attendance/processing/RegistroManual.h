#pragma once
#include "attendance/context/Contexto.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QTime>
#include <QVector>

#include <functional>
#include <optional>

namespace tornix::db25 {

// The status text of the engine's answer code to a punch; empty for an unknown
// code.
QString TextoRespuesta(int mensaje, int minutos, int retardos);

// A typed punch: the date with the hour and minute of `hora`, one second past.
QDateTime HoraChecadaTecleada(const QDate& fecha, const QTime& hora);

// One line of a punch file "Checadas.dat": key (15 columns), station (5), moment
// "ddMMyyyyhhmmss" (14) and the origin digit, ended by CR LF. The station is
// negative for a manual punch (minus its station, or -1000).
struct LineaChecada {
  int ClaveEmpleado = 0;  // 0 when the key does not read
  int Estacion = 0;
  QDateTime Fecha;        // invalid when the moment does not read
  int Origen = 0;
  QString Motivo;  // why the line is refused; empty when its punch is registered

  bool procesable() const { return Motivo.isEmpty(); }
};
QByteArray EscribeLineaChecada(const LineaChecada& l);
// Appends the lines to a punch file, its folder made when missing; the file is
// its owner's only (created 0600, never through a link). The error text when it
// cannot be opened or written. Any thread.
Resultado<> AnexaArchivoChecadas(const QString& archivo, const QVector<LineaChecada>& lineas);

// The moments a punch file may carry: from 1 January 2000 to the end of the day
// after `hoy` (a clock a day ahead still fits); anything else is refused.
inline const QDateTime kPrimeraChecada(QDate(2000, 1, 1), QTime(0, 0));
QDateTime UltimaChecada(const QDate& hoy);
// Longest line read (CR LF aside); a longer one is refused without being kept.
constexpr int kLargoMaximoLinea = 512;
// The refused line's text is cut to this many characters in the log.
constexpr int kLargoLineaEnBitacora = 80;

// Reads a line; a key that is not a number above 0, a station that is not a
// number, a moment that does not read, does not exist or falls outside the
// range above give the line its reason of refusal.
LineaChecada LeeLineaChecada(const QString& linea, const QDate& hoy = QDate::currentDate());

// The engine's answer to one punch.
struct RespuestaChecada {
  int Mensaje = -1;
  int Minutos = 0;
  int Retardos = 0;
  QString Aviso;   // trimmed notice
  QString Estado;  // the status text of the code
};

// A comment of an employee and date, written with a punch or on its own.
struct ComentarioDia {
  int empleado = 0;
  QDate fecha;
  QString texto;
  QTime hora = QTime(0, 0);  // the time a new comment's Fecha carries
};

// The update or insert of a day's comment (text cut to its column) on the
// caller's transaction.
Resultado<> EscribeComentario(const QSqlDatabase& db, const ComentarioDia& c, bool existe, const QString& login);

// The scheduled day an employee's punches are generated from.
struct HorarioDia {
  int NumAsistencia = 0;
  QDateTime Entrada, Salida, EntradaComida, SalidaComida;
  int MinutosParaComida = 0;
};

// A line of a punch file that was not registered, and why.
struct LineaRechazada {
  qint64 numero = 0;  // from 1
  QString motivo;
};

// Counts of a punch-file import. The lists keep a bounded number of entries
// whatever the file's size; the counts count them all.
struct ResultadoImportacion {
  static constexpr int kDetalleMaximo = 10;   // refused lines listed in the message
  static constexpr int kErroresMaximos = 100;  // engine errors kept, the latest ones

  qint64 leidas = 0;
  qint64 procesadas = 0;
  qint64 fueraDeAlcance = 0;  // employees the user may not see: skipped
  qint64 rechazadas = 0;      // lines that could not be read
  QVector<LineaRechazada> primerasRechazadas;
  bool cancelada = false;
  qint64 fallidas = 0;  // punches the engine refused
  QStringList errores;  // "Error: " + the engine's text, the latest kErroresMaximos
  // "Se procesaron p checadas de n registros", with the skipped and refused counts
  // and, when it was stopped, "importación cancelada".
  QString resumen() const;
  // The summary and, below it, the first refused lines with their number and reason.
  QString mensaje() const;
};

// Manual punches through the engine, the comments of a day, the whole-day
// generation, the schedule shift and the punch-file import.
class RegistroManual {
 public:
  explicit RegistroManual(Contexto& ctx) : ctx_(ctx) {}

  // One punch with origin 1; `estacion` 0 is sent as -1000, a station above 0
  // as its negative, and a negative one (a manual station already) as it is.
  // With a comment, it is written in the punch's transaction and rolled back
  // with it. Refused by a conflict with another workstation, the transaction is
  // tried again (ReintentaConflictos); its wait for locks is bounded
  // (db::LimiteEspera). What still fails comes back with TextoConflicto or
  // db::TextoEsperaVencida (the code kCodigoCancelada), the engine's text as detail.
  Resultado<RespuestaChecada> ChecaAsistencia(int empleado, const QDateTime& hora, int estacion = 0,
                                              const std::optional<ComentarioDia>& comentario = {});

  bool ExisteComentario(int empleado, const QDate& fecha);
  QString TraeComentario(int empleado, const QDate& fecha);
  // Update of the day's comment when one exists, else an insert (text cut to
  // its column), in its own transaction; its wait for locks is bounded and a
  // conflict tried again (db::EscribeAcotado), what another workstation still
  // kept out told with db::TextoGuardadoImpedido.
  Resultado<> GuardaComentario(const ComentarioDia& c);

  // The first day row of the date; none without one.
  std::optional<HorarioDia> TraeHorarioDelDia(int empleado, const QDate& fecha);
  // The moments of a whole day: entry, lunch start and end when the day has
  // lunch, and one second past the exit.
  static QVector<QDateTime> ChecadasDelDia(const HorarioDia& h);
  // Moves the schedule of one day row (lunch only when the day has lunch) by
  // `minutos`, with the comment, in one transaction; its wait for locks is
  // bounded and a conflict tried again (db::EscribeAcotado), what another
  // workstation still kept out told with db::TextoGuardadoImpedido.
  Resultado<> RecorreHorario(const HorarioDia& h, int minutos, const ComentarioDia& comentario);
  // The engine's generation of `dias` missing days from the calendar position,
  // bounded and tried again as the schedule's shift.
  Resultado<> InitDia(int empleado, int dias = 30);

  // Whether the punch is stored at that exact second.
  bool Integrado(int empleado, const QDateTime& hora);
  // Whether the logged-in user may see the employee (department and project scope).
  bool EnAlcance(int empleado);

  // Registers every new punch of the file, read line by line (memory bounded
  // whatever its size); each refused line goes to the log with its number, its
  // reason and its text cut to kLargoLineaEnBitacora. `avance` (processed, read)
  // after each line may cancel by returning false. Once a punch waited the whole
  // bound for another workstation's rows, the punches after it are counted as
  // not registered without being tried (the next import of the file registers
  // them). The file must exist.
  ResultadoImportacion ImportaArchivo(const QString& ruta,
                                      const std::function<bool(qint64 procesadas, qint64 leidas)>& avance = {});

 private:
  Contexto& ctx_;
  QHash<int, bool> alcance_;
};

}  // namespace tornix::db25
