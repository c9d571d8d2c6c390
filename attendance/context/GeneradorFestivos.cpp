/*
 * Turns small tables of holiday rules into dated days for a range of years. GeneraFestivos walks
 * the years and, for each rule of the kind asked for, lets vale decide whether it holds that year
 * before fecha works out the day. Fixed days come straight from month and day, weekday rules go
 * through NesimoDiaDelMes. The output is not sorted, so its order is that of the tables.
 */
#include "GeneradorFestivos.h"

namespace tornix::db25 {

namespace {
ReglaFestivo fijo(const char* descripcion, int mes, int dia, int desde = 0, int hasta = 9999) {
  return {QString::fromUtf8(descripcion), mes, dia, 0, 0, desde, hasta};
}
ReglaFestivo semanal(const char* descripcion, int mes, int diaSemana, int n, int desde = 0, int hasta = 9999) {
  return {QString::fromUtf8(descripcion), mes, 0, diaSemana, n, desde, hasta};
}
// Wraps a finished rule and keeps its year range, so both tests apply: 2024 - 1958 = 66 divides by
// 6 and the rule holds, 2025 gives 67 and it does not.
ReglaFestivo sexenal(ReglaFestivo r) {
  r.cadaAnios = 6;
  r.baseAnio = 1958;
  return r;
}
}  // namespace

bool ReglaFestivo::vale(int anio) const {
  if (anio < desde || anio > hasta) return false;
  return cadaAnios <= 0 || (anio - baseAnio) % cadaAnios == 0;
}

// Does not look at the year range itself, so call vale first. A dia of 0 is what selects the
// weekday rule.
QDate ReglaFestivo::fecha(int anio) const {
  return dia > 0 ? QDate(anio, mes, dia) : NesimoDiaDelMes(anio, mes, diaSemana, n);
}

// Each kind's rules in date order within a year. The federal executive changes
// every sixth year from 1958: on 1 December up to 2018, on 1 October from 2024.
const QVector<ReglaFestivo>& ReglasFestivos(TipoFestivo tipo) {
  // A holiday that moved from a fixed day to a Monday has two rules whose year ranges meet without
  // overlapping, so a year gets one of them: 2005 takes 5 February, 2006 the first Monday, 6
  // February. Keep the ranges adjoining when a rule changes, or a year loses the day or lists it
  // twice.
  static const QVector<ReglaFestivo> oficiales{
      fijo("Inicio de año", 1, 1),
      fijo("Día de la Constitución", 2, 5, 0, 2005),
      semanal("Día de la Constitución", 2, Qt::Monday, 1, 2006),
      fijo("Natalicio de Don Benito Juárez (Inicia la Primavera)", 3, 21, 0, 2006),
      semanal("Natalicio de Don Benito Juárez (Inicia la Primavera)", 3, Qt::Monday, 3, 2007),
      fijo("Día del Trabajo", 5, 1),
      fijo("Inicio del Movimiento de Independencia", 9, 16),
      sexenal(fijo("Transmisión del Poder Ejecutivo Federal", 10, 1, 2024)),
      fijo("Inicio de la Revolución Mexicana", 11, 20, 0, 2005),
      semanal("Inicio de la Revolución Mexicana", 11, Qt::Monday, 3, 2006),
      sexenal(fijo("Transmisión del Poder Ejecutivo Federal", 12, 1, 0, 2023)),
      fijo("Navidad", 12, 25),
  };
  static const QVector<ReglaFestivo> otros{
      fijo("Día de Reyes", 1, 6),
      fijo("Día de la Candelaria", 2, 2),
      fijo("Día del amor y la amistad", 2, 14),
      fijo("Día de la bandera", 2, 24),
      fijo("Expropiación Petrolera", 3, 18),
      fijo("Día del niño", 4, 30),
      fijo("Batalla de Puebla", 5, 5),
      fijo("Día de la Madre", 5, 10),
      fijo("Día del Maestro", 5, 15),
      semanal("Día del Padre", 6, Qt::Sunday, 3),
      fijo("Descubrimiento de América", 10, 12),
      fijo("Día de Muertos", 11, 1),
      fijo("Día de Muertos", 11, 2),
      fijo("Día de la Virgen de Guadalupe", 12, 12),
  };
  return tipo == TipoFestivo::Oficial ? oficiales : otros;
}

QVector<DiaFestivo> GeneraFestivos(TipoFestivo tipo, int desde, int hasta) {
  QVector<DiaFestivo> dias;
  for (int anio = desde; anio <= hasta; ++anio) {
    for (const ReglaFestivo& r : ReglasFestivos(tipo))
      if (r.vale(anio)) dias.push_back({r.fecha(anio), r.descripcion});
  }
  return dias;
}

// Counts matching weekdays from the first of the month. For the third Monday of March 2007 it
// passes the 5th and the 12th and returns the 19th.
QDate NesimoDiaDelMes(int anio, int mes, int diaSemana, int n) {
  const QDate primero(anio, mes, 1);
  int vistos = 0;
  for (QDate d = primero; d.month() == mes; d = d.addDays(1)) {
    if (d.dayOfWeek() == diaSemana && ++vistos == n) return d;
  }
  return primero;
}

}  // namespace tornix::db25
