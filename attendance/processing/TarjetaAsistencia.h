#pragma once
#include "attendance/context/Contexto.h"
#include "Reprocesos.h"

#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

class QSqlQuery;

namespace tornix::db25 {

// Day types of a day row, by TipoDia.
inline constexpr int kTipoDiaLabor = 1;

// The working copy of one day row of the time card.
struct DiaTarjeta {
  int NumAsistencia = 0;
  int TipoDia = 0;
  int StatusAsistencia = 0;  // 0 "Normal", 1 "Falta"
  QDateTime Entrada, EntradaComida, SalidaComida, Salida;
  QDateTime RegistroEntrada, RegistroEntradaComida, RegistroSalidaComida, RegistroSalida;
  QChar StatusEntrada{'N'}, StatusEntradaComida{'N'}, StatusSalidaComida{'N'}, StatusSalida{'N'};
  int SalidaTolerancia = 0;
  int HorarioAbierto = 0;
  int ControlDeAsistencia = 0;
  int RetardoEntrada = 0;
  int MinutosPorTrabajar = 0;
  int MinutosTrabajados = 0;
  int MinutosParaComida = 0;
  int MinutosDeComida = 0;
  int TiempoExtra = 0;
  int TiempoExtraAutorizado = 0;
  int tiempoLaborado = 0;  // the figure shown as worked time
  // The day's incidence (first row of the date).
  int ClaveIncidencia = 0;
  QString DescripcionIncidencia;
  int MinutosEntrarTarde = 0;
  int MinutosSalirTemprano = 0;
  QString Folio;
  QString Observaciones;
  // The columns a save writes (ColumnasGuardadas), as stored when the row was
  // read and as the card showed them then: a save writes what changed since it
  // was shown, and only while the stored row still holds what was read.
  QVariantList almacenado, mostrado;
  // The row's incidence columns (ClaveIncidencia, ClaveIncidencia_2) as stored
  // when it was read: a save holds the row to them too.
  QVariantList incidenciasAlmacenadas;

  bool labor() const { return TipoDia == kTipoDiaLabor; }
  bool entrada() const { return StatusEntrada == QLatin1Char('S'); }
  bool salida() const { return StatusSalida == QLatin1Char('S'); }
};

// The employee's flags the card's minutes depend on (-1: no employee loaded).
struct FlagsTarjeta {
  int TiempoExtraAntes = -1;
  int TiempoExtraDespues = -1;
  int TiempoExtraEnCualquierDia = 0;
  int DescontarComida = 0;
  bool descontarComidaIncompleta = false;  // deduct the scheduled meal when not punched
};

// The columns of Asistencia a time-card save writes, in the order of
// DiaTarjeta::almacenado and ::mostrado.
const QStringList& ColumnasGuardadas();
// The stored values of those columns on the current row of a query that selects
// them first, in that order.
QVariantList LeeColumnasGuardadas(const QSqlQuery& q);
// The incidence columns of Asistencia a save holds the row to besides those.
const QStringList& ColumnasIncidencia();

// Minutes from `desde` to `hasta` by minute, correct across a year's end.
int MinutosEntre(const QDateTime& desde, const QDateTime& hasta);
// A figure of minutes as "h:mm"; "00:00" for 0 or less.
QString TextoTiempo(int minutos);

// Recomputes the minutes, the status and (on a day that is not a labour day)
// the schedule from the punches, with `autorizado` minutes of authorised overtime.
void ActTiempos(DiaTarjeta& d, const FlagsTarjeta& f, int autorizado);

// One punch of the card's grid.
struct ChecadaTarjeta {
  QDateTime Fecha;
  int Origen = 0;
  int TipoChecada = 0;
  int NumChecada = 0;
};
QString CodigoTipoChecada(int tipo);  // "X", "E", "EC", "S", "SC"
QString TextoOrigen(int origen);      // "Reloj", "Manual", "Por Archivo", "No definido"

// The incidences applied to the employee in a year, for the card's list;
// `orden` lists column positions, each with an optional " Desc" (anything
// else, or nothing, lists them unordered).
Consulta ConsultaIncidenciasTarjeta(int empleado, int anio, const QString& orden);

// Vacation and holiday days of a year taken before today.
struct DiasDisfrutados {
  int vacaciones = 0;
  int festivos = 0;
};

// The day rows of an employee's date as "Registro Manual" shows them: how many
// there are and the last one, with its day type's description.
struct DiaRegistro {
  int filas = 0;
  DiaTarjeta dia;  // the schedule, punches and statuses of the last row
  QString tipoDia;
};

// The card's day as its window shows it: the date's rows, each with the day's
// incidence (the first row's), the day's comment and the punches of the date
// and the next; nothing but the rows when the date has none.
struct DiaLeido {
  QVector<DiaTarjeta> dias;
  QString comentario;
  QVector<ChecadaTarjeta> checadas;
  QString falloChecadas;  // the server's text when the punches could not be read
};

// The card's reads: the day rows of a date (through the general view, with the
// stored columns a save checks, read in one statement), the punches of that
// date and the next, and the year's vacation and holiday days.
class TarjetaDB {
 public:
  explicit TarjetaDB(Contexto& ctx) : ctx_(ctx) {}
  Resultado<QVector<DiaTarjeta>> TraeDias(int empleado, const QDate& fecha);
  Resultado<QVector<ChecadaTarjeta>> TraeChecadas(int empleado, const QDate& fecha);
  Resultado<DiasDisfrutados> CalculaVacacionesYFestivos(int empleado, int anio);
  Resultado<DiaLeido> TraeDiaTarjeta(int empleado, const QDate& fecha);
  // The date's day rows as "Registro Manual" shows them (Asistencia with its
  // TipoDia), the last one kept.
  Resultado<DiaRegistro> TraeDiaRegistro(int empleado, const QDate& fecha);

 private:
  Contexto& ctx_;
};

}  // namespace tornix::db25
