#pragma once
#include "shared/Resultado.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

namespace tornix::db25 {

class Contexto;

inline const QString kMenuFestivos = QStringLiteral("mnuCalendarioDeDiasFestivos");

// Whether a date holds a holiday.
bool ExisteDiaFestivo(const QSqlDatabase& db, const QDate& fecha);

// Writes one holiday (an insert for a new date, else an update; "S" or "N" from
// the first letter of the official text), then its audit row. The message of the
// write ("El registro ha sido Añadido" / "Modificado"), or the server's error
// (the window shows it after "Error al actualizar los datos ").
Resultado<QString> GuardaFestivo(Contexto& ctx, const QString& descripcion, const QString& oficial, const QDate& fecha);

// The message of a tab's save: "Un día Oficial ha sido registrado" or
// "n días Oficiales han sido registrados" (the other days with "no Oficial"),
// and, when some writes failed, how many.
QString MensajeRegistrados(bool oficiales, int registrados, int fallidos);

}  // namespace tornix::db25
