#pragma once
#include "Catalogo.h"

#include <QDate>
#include <QPair>
#include <QVector>

#include <array>
#include <functional>

namespace tornix::db25 {

// The 24 months a vacation calendar is edited on: the chosen year (rows 1 to
// 12) and the next (rows 13 to 24), days 1 to 31, each day in a state.
class MesesVacaciones {
 public:
  enum class Estado { Ninguno, Laborable, FinDeSemana, Vacacion, VacacionFinDeSemana, Festivo, FestivoSiguiente };

  explicit MesesVacaciones(int anio = QDate::currentDate().year());
  void Construye(int anio);
  int anio() const { return anio_; }

  Estado estado(int mes, int dia) const;
  // The date of a cell; invalid for a day the month does not have.
  QDate fecha(int mes, int dia) const;
  // The weekday's name, or the holiday's description.
  QString hint(int mes, int dia) const;

  // Holidays of the two years; they can be neither marked nor unmarked.
  void PonFestivos(const QVector<QPair<QDate, QString>>& festivos);
  // Stored vacation dates; a date on a holiday is not shown.
  void MarcaFechas(const QVector<QDate>& fechas);
  // Marks or unmarks the cells of a rectangle (months, days); only working days
  // and weekend days change.
  void Marca(int mesDe, int diaDe, int mesA, int diaA);
  void Desmarca(int mesDe, int diaDe, int mesA, int diaA);
  // The marked dates, in date order.
  QVector<QDate> Fechas() const;

 private:
  struct Celda {
    Estado estado = Estado::Ninguno;
    QString hint;
  };
  Celda& celda(int mes, int dia) { return c_[(mes - 1) * 31 + dia - 1]; }
  const Celda& celda(int mes, int dia) const { return c_[(mes - 1) * 31 + dia - 1]; }
  int anio_ = 0;
  std::array<Celda, 24 * 31> c_;
};

inline const QString kMenuVacaciones = QStringLiteral("mnuCalendarioDeVacaciones");

const DefCatalogo& DefVacaciones();
// What the vacation save writes besides the master row: the marked dates of
// the two displayed years. The employees of the calendar are regenerated after
// the save, by the caller (Regeneracion).
struct DatosVacaciones {
  int anio = 0;
  QVector<QDate> fechas;
};
// The editor's extra is the DatosVacaciones of the save.
Catalogo::Ganchos GanchosVacaciones();

// The stored dates of a calendar in the years desde..hasta.
Resultado<QVector<QDate>> LeeFechasVacaciones(const QSqlDatabase& db, int clave, int desde, int hasta);

}  // namespace tornix::db25
