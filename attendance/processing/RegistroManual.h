#pragma once
#include "attendance/context/Contexto.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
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
// "ddMMyyyyhhmmss" (14) and the origin digit, ended by CR LF.
struct LineaChecada {
  int ClaveEmpleado = 0;  // 0 when the key does not read
  int Estacion = -1;      // -1 when the station does not read
  QDateTime Fecha;        // invalid when the moment does not read
  int Origen = 0;

  // A line whose punch is registered: a valid moment, a key and a station.
  bool procesable() const { return Fecha.isValid() && ClaveEmpleado > 0 && Estacion != -1; }
};
QByteArray EscribeLineaChecada(const LineaChecada& l);
LineaChecada LeeLineaChecada(const QString& linea);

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

// Counts of a punch-file import.
struct ResultadoImportacion {
  int leidas = 0;
  int procesadas = 0;
  int fueraDeAlcance = 0;  // employees the user may not see: skipped
  bool cancelada = false;
  QStringList errores;  // "Error: " + the engine's text, one per refused punch
  QString resumen() const;
};

// Manual punches through the engine, the comments of a day, the whole-day
// generation, the schedule shift and the punch-file import.
class RegistroManual {
 public:
  explicit RegistroManual(Contexto& ctx) : ctx_(ctx) {}

  // One punch with origin 1; `estacion` 0 is sent as -1000, any other as its
  // negative. With a comment, it is written in the punch's transaction and
  // rolled back with it.
  Resultado<RespuestaChecada> ChecaAsistencia(int empleado, const QDateTime& hora, int estacion = 0,
                                              const std::optional<ComentarioDia>& comentario = {});

  bool ExisteComentario(int empleado, const QDate& fecha);
  QString TraeComentario(int empleado, const QDate& fecha);
  // Update of the day's comment when one exists, else an insert (text cut to
  // its column), in its own transaction.
  Resultado<> GuardaComentario(const ComentarioDia& c);

  // The first day row of the date; none without one.
  std::optional<HorarioDia> TraeHorarioDelDia(int empleado, const QDate& fecha);
  // The moments of a whole day: entry, lunch start and end when the day has
  // lunch, and one second past the exit.
  static QVector<QDateTime> ChecadasDelDia(const HorarioDia& h);
  // Moves the schedule of one day row (lunch only when the day has lunch) by
  // `minutos`, with the comment, in one transaction.
  Resultado<> RecorreHorario(const HorarioDia& h, int minutos, const ComentarioDia& comentario);
  // The engine's generation of `dias` missing days from the calendar position.
  Resultado<> InitDia(int empleado, int dias = 30);

  // Whether the punch is stored at that exact second.
  bool Integrado(int empleado, const QDateTime& hora);
  // Whether the logged-in user may see the employee (department and project scope).
  bool EnAlcance(int empleado);

  // Registers every new punch of the file; `avance` (processed, read) after each
  // line may cancel by returning false. The file must exist.
  ResultadoImportacion ImportaArchivo(const QString& ruta,
                                      const std::function<bool(int procesadas, int leidas)>& avance = {});

 private:
  Contexto& ctx_;
  QHash<int, bool> alcance_;
};

}  // namespace tornix::db25
