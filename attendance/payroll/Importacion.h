#pragma once
#include "shared/Resultado.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

// What the payroll imports share: the rows read from an outside source, and
// the write of one catalogue or employee row by its key.
namespace tornix::nomina {

// The rows of an outside table with their column names (matched without regard to case).
struct TablaOrigen {
  QStringList columnas;
  QVector<QVector<QVariant>> filas;

  int indice(const QString& columna) const;
  bool tiene(const QString& columna) const { return indice(columna) >= 0; }
  // Null when the column is missing.
  QVariant valor(int fila, const QString& columna) const;
};

// Every row of a statement (the whole result, in order).
Resultado<TablaOrigen> LeeTabla(const QSqlDatabase& db, const QString& sql);

// One row to write: its key and the named columns (each bound as a parameter).
struct Registro {
  int clave = 0;
  QVector<QPair<QString, QVariant>> columnas;
  void pon(const QString& columna, const QVariant& v) { columnas.append({columna, v}); }
};

// A target table of the imports and its key column.
struct Destino {
  QString tabla, columnaClave;
  bool claveCorta = false;  // a 16-bit key: the driver would cut a larger one silently
};
extern const Destino kEmpleados, kDepartamentos, kPuestos, kIncidencias, kProyectos, kSupervisores;

// Width of a text column of the attendance tables the imports write; 0 for others.
int AnchoColumna(const QString& tabla, const QString& columna);

// Counts the rows with the key.
Resultado<bool> Existe(const QSqlDatabase& db, const Destino& d, int clave);
// Update of the row with the key when it exists (only the named columns), Insert
// otherwise (the key and the named columns; `soloInsert` columns too); texts cut
// to their column's width. One transaction; true when it inserted.
Resultado<bool> Escribe(const QSqlDatabase& db, const Destino& d, const Registro& r,
                        const QVector<QPair<QString, QVariant>>& soloInsert = {});

// Progress of an import: the row number (1 for the first) and the row count.
using Avance = std::function<void(int fila, int total)>;

// The message of a write that stopped an import.
QString MensajeErrorActualizar(const QString& error);

}  // namespace tornix::nomina
