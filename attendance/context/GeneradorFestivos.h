#pragma once
#include <QDate>
#include <QString>
#include <QVector>

namespace tornix::db25 {

// The holidays TornixDB25 proposes: official ones by law, and customary ones.
enum class TipoFestivo { Oficial, NoOficial };

// One rule of the table: a fixed day of a month, or the n-th weekday of a month;
// it holds in the years desde..hasta, and only in every cadaAnios-th year counted
// from baseAnio when cadaAnios is set.
struct ReglaFestivo {
  QString descripcion;
  int mes = 1;
  int dia = 0;        // day of the month; 0 for a weekday rule
  int diaSemana = 0;  // 1 Monday .. 7 Sunday
  int n = 0;          // which weekday of the month
  int desde = 0;
  int hasta = 9999;
  int cadaAnios = 0;
  int baseAnio = 0;

  bool vale(int anio) const;
  QDate fecha(int anio) const;
};

struct DiaFestivo {
  QDate fecha;
  QString descripcion;
};

// The rules of a kind, in the order their days are listed within a year.
const QVector<ReglaFestivo>& ReglasFestivos(TipoFestivo tipo);
// The days of the years desde..hasta (none when hasta is before desde), year
// after year, each year in the rules' order.
QVector<DiaFestivo> GeneraFestivos(TipoFestivo tipo, int desde, int hasta);
// The n-th weekday (1 Monday .. 7 Sunday) of a month; the first of the month
// when the month has fewer.
QDate NesimoDiaDelMes(int anio, int mes, int diaSemana, int n);

}  // namespace tornix::db25
