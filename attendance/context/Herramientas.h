#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <utility>

class QAbstractItemModel;

namespace tornix::db25 {

// The button captions handed to a message box, in order.
inline QStringList ArregloDeTextos(std::initializer_list<QString> textos) { return QStringList(textos); }

// Blanks to "_" (when the flag is set), apostrophes to blanks, lower-case
// accented vowels to plain ones; a blank text comes back unchanged.
QString NormalizarTexto(const QString& s, bool blancosAGuion);

// Days from a to b by day of the year; one year boundary at most.
int DiasEntreFechas(const QDate& a, const QDate& b);
// Minutes from a to b by day of the year, hour and minute (seconds ignored);
// one year boundary at most.
int MinutosEntreFechas(const QDateTime& a, const QDateTime& b);

// The window of a period of whole days, for every report and export: from the
// first day at 00:00 up to, not including, the day after the last at 00:00
// ("col >= first and col < end"), so that a day row at midnight of the first
// day belongs to the period.
std::pair<QDateTime, QDateTime> VentanaPeriodo(const QDate& inicio, const QDate& fin);

// The worked minutes of a day in every report, by the time card's rule: a rest
// day, vacation or holiday (TipoDia 2, 3, 4) counts the minutes between its entry
// and exit punches, all of them overtime as well; any other day counts
// `laboral`, the report's own measure of a labour day. MinutosLaborados reads
// the day rows as "A" (Asistencia A), MinutosLaboradosVista the columns of
// V_GENERAL_DE_ASISTENCIA.
QString MinutosLaborados(const QString& laboral);
QString MinutosLaboradosVista(const QString& laboral);

// 1 "Lunes" .. 7 "Domingo"; any other number gives an empty text.
QString NombreDia(int dia);
// Whole hours, ":" and two-digit minutes ("10:05"); a negative count gets a
// leading "-" before the hours of its magnitude.
QString MinutosAHoras(int minutos);
// Weekday d plus k, one wrap past 7.
int SumaDiaSemana(int d, int k);

// The user logged on to this computer and the computer's name; empty when unknown.
QString NombreDeUsuarioWindows();
QString NombreDeEquipo();

// The number in a free text: only "-", "." and digits count; "(...)" without
// "-" is negative; anything that does not convert gives 0.
double TextoANumero(const QString& s);

// Column lookup by the hint (tool tip) of a header cell in the first row (row 0)
// of a spreadsheet-like grid model; column 0 is never searched. A missing name is
// reported ("Nombre de columna no definido: ") and gives -1.
class TColumnName {
 public:
  explicit TColumnName(const QAbstractItemModel* grid) : grid_(grid) {}
  int IndexOf(const QString& nombre) const;

 protected:
  int busca(int fila, const QString& nombre) const;
  const QAbstractItemModel* grid_;
};

// The same lookup on the header cells of row 1.
class TColumnNameOne : public TColumnName {
 public:
  using TColumnName::TColumnName;
  int IndexOf(const QString& nombre) const { return busca(1, nombre); }
};

}  // namespace tornix::db25
