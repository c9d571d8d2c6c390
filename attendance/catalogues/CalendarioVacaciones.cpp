/*
 * Holds the two-year grid on which vacation days are marked, and supplies the definition and hooks
 * that let the generic Catalogo store such a calendar. Stored dates come from LeeFechasVacaciones
 * and enter the grid through MarcaFechas; Fechas gives back the marked ones, and the save hook
 * writes the dates it receives as detail rows. The grid has to be built for a year before holidays
 * are put on it, and holidays before stored dates, because each step depends on the states left by
 * the one before.
 */
#include "CalendarioVacaciones.h"

#include "attendance/context/Herramientas.h"
#include "Regeneracion.h"

#include <QSqlError>
#include <QSqlQuery>

namespace tornix::db25 {

MesesVacaciones::MesesVacaciones(int anio) { Construye(anio); }

// Clears every cell first, so holidays and marks of the earlier year are lost and have to be put
// again.
void MesesVacaciones::Construye(int anio) {
  anio_ = anio;
  c_.fill(Celda());
  // Walks real dates up to 31 December of the next year, so cells such as 30 February stay
  // Ninguno. With anio 2024, 1 February 2025 lands in row 1 * 12 + 2 = 14.
  for (QDate d(anio, 1, 1); d.year() <= anio + 1; d = d.addDays(1)) {
    Celda& c = celda((d.year() - anio) * 12 + d.month(), d.day());
    c.estado = d.dayOfWeek() >= 6 ? Estado::FinDeSemana : Estado::Laborable;
    c.hint = NombreDia(d.dayOfWeek());
  }
}

MesesVacaciones::Estado MesesVacaciones::estado(int mes, int dia) const { return celda(mes, dia).estado; }

// The reverse of the row formula: with anio_ 2024, row 14 gives year 2024 + 13 / 12 = 2025 and
// month 13 % 12 + 1 = 2.
QDate MesesVacaciones::fecha(int mes, int dia) const {
  const QDate d(anio_ + (mes - 1) / 12, (mes - 1) % 12 + 1, dia);
  return d.isValid() ? d : QDate();
}

QString MesesVacaciones::hint(int mes, int dia) const { return celda(mes, dia).hint; }

// Overwrites the state of the cell, a vacation mark included, so it belongs before MarcaFechas,
// which then passes over the holidays.
void MesesVacaciones::PonFestivos(const QVector<QPair<QDate, QString>>& festivos) {
  for (const auto& [f, descripcion] : festivos) {
    const int k = f.year() - anio_;
    // Other years have no row in the grid; without this test the index would fall outside the
    // array.
    if (k < 0 || k > 1) continue;
    Celda& c = celda(k * 12 + f.month(), f.day());
    c.estado = k == 0 ? Estado::Festivo : Estado::FestivoSiguiente;
    c.hint = descripcion;
  }
}

void MesesVacaciones::MarcaFechas(const QVector<QDate>& fechas) {
  for (const QDate& f : fechas) {
    const int k = f.year() - anio_;
    if (k < 0 || k > 1) continue;
    Celda& c = celda(k * 12 + f.month(), f.day());
    // Two vacation states are kept so that Desmarca can tell whether to restore a working day or a
    // weekend day.
    if (c.estado == Estado::Laborable) c.estado = Estado::Vacacion;
    if (c.estado == Estado::FinDeSemana) c.estado = Estado::VacacionFinDeSemana;
  }
}

// The limits are clamped to the grid and must ascend; a reversed pair changes nothing. The day
// range applies to each month by itself: (1, 10, 2, 12) marks 10 to 12 January and 10 to 12
// February, not the days between.
void MesesVacaciones::Marca(int mesDe, int diaDe, int mesA, int diaA) {
  for (int m = qMax(1, mesDe); m <= qMin(24, mesA); ++m)
    for (int d = qMax(1, diaDe); d <= qMin(31, diaA); ++d) {
      Celda& c = celda(m, d);
      if (c.estado == Estado::Laborable) c.estado = Estado::Vacacion;
      if (c.estado == Estado::FinDeSemana) c.estado = Estado::VacacionFinDeSemana;
    }
}

void MesesVacaciones::Desmarca(int mesDe, int diaDe, int mesA, int diaA) {
  for (int m = qMax(1, mesDe); m <= qMin(24, mesA); ++m)
    for (int d = qMax(1, diaDe); d <= qMin(31, diaA); ++d) {
      Celda& c = celda(m, d);
      if (c.estado == Estado::Vacacion) c.estado = Estado::Laborable;
      if (c.estado == Estado::VacacionFinDeSemana) c.estado = Estado::FinDeSemana;
    }
}

// Going by row and then by day yields date order. Only cells that Construye gave a real date can
// become marked, so fecha() is valid for each one added.
QVector<QDate> MesesVacaciones::Fechas() const {
  QVector<QDate> v;
  for (int m = 1; m <= 24; ++m)
    for (int d = 1; d <= 31; ++d) {
      const Estado e = celda(m, d).estado;
      if (e == Estado::Vacacion || e == Estado::VacacionFinDeSemana) v << fecha(m, d);
    }
  return v;
}

const DefCatalogo& DefVacaciones() {
  static const DefCatalogo d = [] {
    DefCatalogo c;
    c.tabla = QStringLiteral("VacacionesMaestro");
    c.clave = QStringLiteral("ClaveVacaciones");
    c.columnas = {QStringLiteral("DescripcionVacaciones")};
    // Firebird converts the string 'Now' to the server's current date and time, so the stamp does
    // not depend on the workstation's clock.
    c.asignaciones = {QStringLiteral("Fecha='Now'")};
    c.menu = kMenuVacaciones;
    c.palabra = QStringLiteral("Calendario de Vacaciones. ");
    c.faltaDescripcion = QStringLiteral("Falta la descripción");
    c.choque = QStringLiteral(" ya esta asignada a otro Calendario de Vacaciones");
    c.suprimido = QStringLiteral("El Calendario de Vacaciones ha sido suprimido por otro medio");
    c.claveCeroEsNueva = true;
    return c;
  }();
  return d;
}

Catalogo::Ganchos GanchosVacaciones() {
  Catalogo::Ganchos g;
  // Gives a notice while a regeneration is running, and nothing otherwise.
  g.antes = [](const EstadoCatalogo&) -> std::optional<Aviso> {
    if (!Regeneracion::EnCurso()) return std::nullopt;
    return Aviso::Informacion(Regeneracion::kEnCurso);
  };
  // Replaces the dates of the two displayed years: with anio 2024 the rows of 2024 and 2025 go,
  // and those of other years stay. It neither opens nor commits a transaction, so after a failed
  // insert the caller has to undo the delete.
  g.alGuardar = [](const QSqlDatabase& db, int clave, const EstadoCatalogo& e) -> Resultado<> {
    const DatosVacaciones d = e.extra.value<DatosVacaciones>();
    QSqlQuery q(db);
    q.prepare(
        QStringLiteral("Delete From VacacionesDetalle Where Extract(Year from Fecha) Between :YearINI and "
                       ":YearFIN and ClaveVacaciones=:ClaveVacaciones "));
    q.bindValue(QStringLiteral(":YearINI"), d.anio);
    q.bindValue(QStringLiteral(":YearFIN"), d.anio + 1);
    q.bindValue(QStringLiteral(":ClaveVacaciones"), clave);
    if (!q.exec()) return Error{q.lastError().text(), q.lastError().nativeErrorCode()};
    q.prepare(
        QStringLiteral("Insert Into VacacionesDetalle ( ClaveVacaciones, Fecha) Values ( :ClaveVacaciones, "
                       ":Fecha) "));
    for (const QDate& f : d.fechas) {
      q.bindValue(QStringLiteral(":ClaveVacaciones"), clave);
      q.bindValue(QStringLiteral(":Fecha"), f);
      if (!q.exec()) return Error{q.lastError().text(), q.lastError().nativeErrorCode()};
    }
    return {};
  };
  // Unlike the save, this removes the dates of every year of the calendar.
  g.alSuprimir = [](const QSqlDatabase& db, int clave, const EstadoCatalogo&) -> Resultado<> {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("Delete From VacacionesDetalle Where ClaveVacaciones=:ClaveVacaciones "));
    q.bindValue(QStringLiteral(":ClaveVacaciones"), clave);
    if (!q.exec()) return Error{q.lastError().text(), q.lastError().nativeErrorCode()};
    return {};
  };
  return g;
}

// Both years are inclusive. The query sets no order, so callers must not rely on one.
Resultado<QVector<QDate>> LeeFechasVacaciones(const QSqlDatabase& db, int clave, int desde, int hasta) {
  QSqlQuery q(db);
  q.setForwardOnly(true);
  q.prepare(
      QStringLiteral("Select * From VacacionesDetalle Where Extract(Year from Fecha) Between :YearINI and "
                     ":YearFIN and ClaveVacaciones=:ClaveVacaciones "));
  q.bindValue(QStringLiteral(":YearINI"), desde);
  q.bindValue(QStringLiteral(":YearFIN"), hasta);
  q.bindValue(QStringLiteral(":ClaveVacaciones"), clave);
  if (!q.exec()) return Error{q.lastError().text(), q.lastError().nativeErrorCode()};
  QVector<QDate> v;
  while (q.next()) v << q.value(QStringLiteral("Fecha")).toDate();
  return v;
}

}  // namespace tornix::db25
