/*
 * Decides whether an incidence may be applied to an employee on a date, using the limits, weekday
 * flags and queries stored in the type's row of CatalogoIncidencias. ValidaReglasIncidencia chains
 * the checks and stops at the first refusal: the limits, then the weekday, then the stored
 * queries. Four limit checks only work out a date window and leave the reading and counting to
 * limite; the consecutive one reads its limit first. A default Respuesta means the check passed,
 * while noPasa refuses in silence and leaves the wording to the caller. The fixed queries use db_,
 * whereas the stored ones run on a separate LecturaSegura connection.
 */
#include "ReglasIncidencia.h"

#include "LecturaSegura.h"
#include "Nativo.h"

#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <optional>

namespace tornix::db25 {
namespace {

const QString kNoPermitido = QStringLiteral("Este comando no esta permitido:");
const QString kErrorRegla = QStringLiteral("Error en la regla de la incidencia:\n\n");

using avisos::Respuesta;
using avisos::Tipo;

Respuesta errorBase(const QSqlQuery& q) { return Respuesta::Rechazo(Tipo::Error, q.lastError().text()); }

Respuesta noRegistrada(int incidencia) {
  return Respuesta::Rechazo(Tipo::Informacion,
                            QStringLiteral("La clave de incidencia %1 no ha sido registrada").arg(incidencia));
}

// A check that does not pass and has nothing to say.
Respuesta noPasa() { return {false, {}}; }

// A rule stored in a binary blob: UTF-8 as the driver writes texts, else Latin-1.
QString textoDeBlob(const QByteArray& b) {
  // fromUtf8 puts U+FFFD where the bytes are not valid UTF-8, and that mark selects Latin-1: a
  // lone byte F1, an "ñ" in Latin-1, takes that path.
  const QString s = QString::fromUtf8(b);
  return s.contains(QChar::ReplacementCharacter) ? QString::fromLatin1(b) : s;
}

}  // namespace

// One limit: the column's value for the incidence type, then the count of the
// employee's incidences of that type from `desde` to `hasta`; it passes while the
// count stays below the limit plus `extra`.
Respuesta ReglasIncidencia::limite(const char* columna, int incidencia, int empleado, const QDate& desde,
                                   const QDate& hasta, int extra) {
  if (incidencia == 0 || empleado == 0) return noPasa();
  QSqlQuery q(db_);
  q.setForwardOnly(true);
  // A column name cannot be a bound parameter, so it is spliced into the text; keep the callers
  // passing literals here.
  q.prepare(QStringLiteral("Select %1 From CatalogoIncidencias Where ClaveIncidencia=:ClaveIncidencia ")
                .arg(QLatin1String(columna)));
  q.bindValue(QStringLiteral(":ClaveIncidencia"), incidencia);
  if (!q.exec()) return errorBase(q);
  if (!q.next()) return noRegistrada(incidencia);
  // A NULL column also reads as 0, and so counts as no limit.
  const int maximo = q.value(0).toInt();
  // Releases the first result before the same query object is prepared again for the count.
  q.finish();
  if (maximo == 0) return {};
  q.prepare(
      QStringLiteral("Select Count(*) From Incidencias Where ClaveIncidencia=:ClaveIncidencia "
                     "and ClaveEmpleado=:ClaveEmpleado and FechaIncidencia between :Desde and :Hasta "));
  q.bindValue(QStringLiteral(":ClaveIncidencia"), incidencia);
  q.bindValue(QStringLiteral(":ClaveEmpleado"), empleado);
  q.bindValue(QStringLiteral(":Desde"), desde);
  q.bindValue(QStringLiteral(":Hasta"), hasta);
  if (!q.exec()) return errorBase(q);
  if (!q.next())
    return Respuesta::Rechazo(Tipo::Error, QStringLiteral("Error en la consulta de la tabla de incidencias"));
  // With a limit of 3 and extra 0, two stored incidences pass and the new one becomes the third;
  // three stored ones refuse it.
  if (q.value(0).toInt() < maximo + extra) return {};
  return noPasa();
}

Respuesta ReglasIncidencia::ValidaMaxAnual(int i, int e, const QDate& f) {
  return limite("MaxAnual", i, e, QDate(f.year(), 1, 1), QDate(f.year(), 12, 31), 0);
}

Respuesta ReglasIncidencia::ValidaMaxMensual(int i, int e, const QDate& f) {
  return limite("MaxMensual", i, e, QDate(f.year(), f.month(), 1), QDate(f.year(), f.month(), f.daysInMonth()), 0);
}

Respuesta ReglasIncidencia::ValidaMaxQuincenal(int i, int e, const QDate& f) {
  // The month splits at day 16, whatever its length: 20 February 2024 counts from the 16th to the
  // 29th, and the 15th still belongs to the first half.
  const bool primera = f.day() < 16;
  return limite("MaxQuincenal", i, e, QDate(f.year(), f.month(), primera ? 1 : 16),
                QDate(f.year(), f.month(), primera ? 15 : f.daysInMonth()), 0);
}

Respuesta ReglasIncidencia::ValidaMaxSemanal(int i, int e, const QDate& f) {
  // dayOfWeek runs from 1 (Monday) to 7 (Sunday), so a Wednesday goes back 2 days and a Sunday 6,
  // to the Monday of the same week.
  const QDate lunes = f.addDays(1 - f.dayOfWeek());
  return limite("MaxSemanal", i, e, lunes, lunes.addDays(6), 0);
}

Respuesta ReglasIncidencia::ValidaMaxConsecutivos(int i, int e, const QDate& f) {
  // The window depends on the limit, so it is read first.
  if (i == 0 || e == 0) return noPasa();
  QSqlQuery q(db_);
  q.setForwardOnly(true);
  q.prepare(QStringLiteral("Select MaxConsecutivos From CatalogoIncidencias Where ClaveIncidencia=:ClaveIncidencia "));
  q.bindValue(QStringLiteral(":ClaveIncidencia"), i);
  if (!q.exec()) return errorBase(q);
  if (!q.next()) return noRegistrada(i);
  const int maximo = q.value(0).toInt();
  q.finish();
  if (maximo == 0) return {};
  // The window is the maximo + 1 days before f, without f itself, and extra raises the bound to
  // match. With a limit of 2 and f on the 10th, the 7th to the 9th are counted and the check
  // refuses from 3 incidences on.
  return limite("MaxConsecutivos", i, e, f.addDays(-(maximo + 1)), f.addDays(-1), 1);
}

Respuesta ReglasIncidencia::ValidaDiaSemana(int i, const QDate& f) {
  if (i == 0) return noPasa();
  static const char* const kDias[] = {"AplicaLunes",   "AplicaMartes", "AplicaMiercoles", "AplicaJueves",
                                      "AplicaViernes", "AplicaSabado", "AplicaDomingo"};
  QSqlQuery q(db_);
  q.setForwardOnly(true);
  // f must be a valid date: its weekday, 1 to 7, less one is the index into kDias, which therefore
  // has to stay in Monday to Sunday order.
  q.prepare(QStringLiteral("Select %1 From CatalogoIncidencias Where ClaveIncidencia=:ClaveIncidencia ")
                .arg(QLatin1String(kDias[f.dayOfWeek() - 1])));
  q.bindValue(QStringLiteral(":ClaveIncidencia"), i);
  if (!q.exec()) return errorBase(q);
  if (!q.next()) return noRegistrada(i);
  // A NULL flag reads as 0 and refuses the day, unlike a NULL limit, which lets everything
  // through.
  if (q.value(0).toInt() != 0) return {};
  return noPasa();
}

// Every rule that is not blank has to pass, in column order, and the first that does not ends the
// check; a type with no rules passes.
Respuesta ReglasIncidencia::ValidaReglasSQL(int i, int e, const QDate& f) {
  if (i == 0 || e == 0) return noPasa();
  QSqlQuery q(db_);
  q.setForwardOnly(true);
  q.prepare(
      QStringLiteral("Select SQLRegla1,SQLRegla2,SQLRegla3,SQLRegla4,SQLRegla5 From CatalogoIncidencias "
                     "Where ClaveIncidencia=:ClaveIncidencia "));
  q.bindValue(QStringLiteral(":ClaveIncidencia"), i);
  if (!q.exec()) return errorBase(q);
  if (!q.next()) return noRegistrada(i);
  QStringList reglas;
  for (int r = 0; r < 5; ++r) {
    const QVariant v = q.value(r);
    // The column may arrive as text or as bytes, depending on its type; a NULL gives an empty
    // rule, skipped below.
    reglas << (v.typeId() == QMetaType::QString ? v.toString() : textoDeBlob(v.toByteArray()));
  }
  q.finish();
  const QVariantMap parametros = {
      {QStringLiteral("ClaveIncidencia"), i}, {QStringLiteral("ClaveEmpleado"), e}, {QStringLiteral("Fecha"), f}};
  // The rules run over a connection of their own that cannot write, opened for
  // the first rule that passes the text check.
  std::optional<LecturaSegura> lectura;
  for (const QString& regla : reglas) {
    if (regla.trimmed().isEmpty()) continue;
    const QString minusculas = regla.toLower();
    // These are substring matches on the lower-cased text, so a rule that merely names a column
    // such as FechaUpdate is refused too.
    const bool prohibida = minusculas.contains(QLatin1String("insert")) ||
                           minusculas.contains(QLatin1String("select into")) ||
                           minusculas.contains(QLatin1String("update")) ||
                           minusculas.contains(QLatin1String("delete")) || minusculas.contains(QLatin1String("create"));
    if (prohibida) return Respuesta::Rechazo(Tipo::Informacion, kNoPermitido + QStringLiteral("\n\n") + regla);
    if (!lectura) {
      lectura.emplace();
      if (const Resultado<> r = lectura->Abre(ParametrosLectura(db_)); !r)
        return Respuesta::Rechazo(Tipo::Error, r.error());
    }
    nativo::OpcionesLectura o;
    // Only the first row is judged, so no more are read.
    o.maxFilas = 1;
    const nativo::Lectura l = lectura->Lee(regla, parametros, o);
    // What the read-only role or the text check refuses is a command not
    // allowed; a rule the engine cannot run (a mistake in it) shows the
    // engine's reason.
    if (l.estado == nativo::Lectura::Estado::NoPermitida)
      return Respuesta::Rechazo(Tipo::Informacion,
                                kNoPermitido + QStringLiteral("\n\n") + regla +
                                    (l.error.isEmpty() ? QString() : QStringLiteral("\n\n") + l.error));
    if (!l.ok()) return Respuesta::Rechazo(Tipo::Error, kErrorRegla + regla + QStringLiteral("\n\n") + l.error);
    if (l.filas.isEmpty()) return noPasa();
    int columna = -1;
    for (int c = 0; c < l.columnas.size() && columna < 0; ++c)
      if (l.columnas[c].compare(QLatin1String("Valor"), Qt::CaseInsensitive) == 0) columna = c;
    // The column name matches in any letter case, but the value must be exactly "V": "v", "V " or
    // a missing column does not pass.
    if (columna < 0 || l.filas.first().value(columna).toString() != QLatin1String("V")) return noPasa();
  }
  return {};
}

// Messages accumulate: for an unregistered key, with both keys nonzero, the annual check reports
// the missing key and the annual rule's text is added after it.
Respuesta ReglasIncidencia::ValidaReglasIncidencia(int i, int e, const QDate& f) {
  struct Regla {
    Respuesta (ReglasIncidencia::*prueba)(int, int, const QDate&);
    const char* mensaje;
  };
  static const Regla kLimites[] = {
      {&ReglasIncidencia::ValidaMaxAnual, "¡La regla anual no permite aplicar esta incidencia!"},
      {&ReglasIncidencia::ValidaMaxMensual, "¡La regla mensual no permite aplicar esta incidencia!"},
      {&ReglasIncidencia::ValidaMaxQuincenal, "¡La regla quincenal no permite aplicar esta incidencia!"},
      {&ReglasIncidencia::ValidaMaxSemanal, "¡La regla semanal no permite aplicar esta incidencia!"},
      {&ReglasIncidencia::ValidaMaxConsecutivos, "¡La regla de días consecutivos no permite aplicar esta incidencia!"},
  };
  // A check's own messages come first, then the rule it failed.
  for (const Regla& r : kLimites) {
    Respuesta v = (this->*r.prueba)(i, e, f);
    if (!v) {
      // The table holds narrow literals with accents and "¡", hence the decoding from UTF-8.
      v.Agrega(Tipo::Error, QString::fromUtf8(r.mensaje));
      return v;
    }
  }
  if (Respuesta v = ValidaDiaSemana(i, f); !v) {
    // The day's name is taken in Spanish whatever the system locale, to match the message.
    v.Agrega(Tipo::Error, QStringLiteral("¡El día %1 no se puede aplicar esta incidencia!")
                              .arg(QLocale(QLocale::Spanish).dayName(f.dayOfWeek(), QLocale::LongFormat)));
    return v;
  }
  // Returned as it is, with no closing message added, so a rule that merely answers something
  // other than "V" refuses without any text.
  return ValidaReglasSQL(i, e, f);
}

}  // namespace tornix::db25
