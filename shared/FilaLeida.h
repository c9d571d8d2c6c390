#pragma once
// A shared row as a screen read it, and the save that writes it only while it
// still holds what was read: another workstation's save in between is never
// undone without a word.
#include "Resultado.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class QSqlQuery;

namespace tornix {

struct FilaLeida {
  QString tabla;
  QVariantMap llave;    // the key's columns and values
  QVariantMap valores;  // the columns read, by name in upper case
  bool leida() const { return !tabla.isEmpty(); }
};

// The columns of the current row of an executed query, by name in upper case.
QVariantMap ValoresDeFila(const QSqlQuery& q, const QStringList& columnas);

// Reads `columnas` of the row of `llave` in `tabla`; nothing read (an empty
// FilaLeida) when there is no such row.
Resultado<FilaLeida> LeeFila(const QSqlDatabase& db, const QString& tabla, const QVariantMap& llave,
                             const QStringList& columnas);

// Whether a value to be written equals the one read (the written value taken
// as the read one's type; texts without their trailing blanks; a null equals an
// empty text or a zero, as screens show it).
bool MismoValor(const QVariant& leido, const QVariant& nuevo);

enum class Vigencia {
  Escrita,    // the row held what was read: the changed columns were written
  Cambiada,   // another workstation changed the row since it was read: nothing written
  Suprimida,  // the row is gone: nothing written
};

// The save of a row read: in the caller's transaction the row is locked and
// compared with what was read (only the columns read), then only the columns of
// `nuevos` that differ from what was read (a column not read always) are
// written; a row that changed or is gone writes nothing. A refusal caused by
// another transaction that committed a change meanwhile counts as Cambiada; a
// cancelled wait for the lock, or any other refusal, comes back as the error.
// On Escrita `leida` holds what is stored now.
Resultado<Vigencia> EscribeSiVigente(const QSqlDatabase& db, FilaLeida& leida, const QVariantMap& nuevos);

// The notice of a save refused because another workstation changed the record
// meanwhile (or removed it).
inline const QString kRegistroCambiado = QStringLiteral(
    "El registro fue modificado en otra estación mientras usted lo editaba; no se guardó ningún cambio.\r\r"
    "Se cargará de nuevo: revise los datos y vuelva a guardar.");

}  // namespace tornix
