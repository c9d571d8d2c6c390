#pragma once
#include "shared/Resultado.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

#include <optional>

namespace tornix::db25 {

class Contexto;

inline const QString kMenuFestivos = QStringLiteral("mnuCalendarioDeDiasFestivos");

// A stored holiday.
struct Festivo {
  QDate fecha;
  QString descripcion;
  bool oficial = false;
};
// The holiday of a date; nothing when the date holds none.
Resultado<std::optional<Festivo>> LeeFestivo(const QSqlDatabase& db, const QDate& fecha);
// Every holiday, by date.
Resultado<QVector<Festivo>> LeeFestivos(const QSqlDatabase& db);

// Whether a date holds a holiday.
bool ExisteDiaFestivo(const QSqlDatabase& db, const QDate& fecha);

// Writes one holiday (an insert for a new date, else an update; "S" or "N" from
// the first letter of the official text), bounded by db::EscribeAcotado, then
// its audit row (its failure into `bitacora`). The message of the write ("El
// registro ha sido Añadido" / "Modificado"), or the server's error or another
// workstation's refusal (the window shows it after "Error al actualizar los datos ").
Resultado<QString> GuardaFestivo(Contexto& ctx, const QString& descripcion, const QString& oficial, const QDate& fecha,
                                 QString* bitacora = nullptr);
// Deletes a date's holiday the same way, then its audit row.
Resultado<> SuprimeFestivo(Contexto& ctx, const QDate& fecha, QString* bitacora = nullptr);

// The message of a tab's save: "Un día Oficial ha sido registrado" or
// "n días Oficiales han sido registrados" (the other days with "no Oficial"),
// and, when some writes failed, how many.
QString MensajeRegistrados(bool oficiales, int registrados, int fallidos);

}  // namespace tornix::db25
