#pragma once
#include "Importacion.h"

// The import of catalogues and employees from cells pasted out of a spreadsheet.
namespace tornix::db25 {
class Contexto;
}

namespace tornix::nomina::pegado {

// Pasted cells: tab-separated values, rows by line; a cell in double quotes may
// hold tabs, line breaks and doubled quotes. Apostrophes become blanks.
QVector<QStringList> Celdas(const QString& texto);

// A paste grid: row 0 the titles, column 0 the row numbers, data from row 1.
using RejillaTexto = QVector<QStringList>;

enum class Catalogo { Departamentos, Puestos, Proyectos, Supervisores };
// The 4 titles of a catalogue grid and the 21 of the employee grid (column 0 blank).
QStringList TitulosCatalogo(Catalogo c);
QStringList TitulosEmpleados();
// A grid of that many data rows (titles kept, numbers in column 0).
void Dimensiona(RejillaTexto& r, int filas, const QStringList& titulos);
// Column 1 of rows 1 .. n := 1 .. n.
void GeneraClaves(RejillaTexto& r);

// Which alternate key names a row without numeric key.
enum class NoRepetir { ClaveAlfanumerica, Descripcion };

struct Informe {
  QStringList errores;  // one per row that failed; the import went on
};

// Catalogue rows by key or alternate key; a key found or assigned is written
// into column 1.
Informe ImportaCatalogo(const QSqlDatabase& db, Catalogo c, RejillaTexto& r, NoRepetir modo, const Avance& avance = {});
// Employee rows likewise (alternate keys: RFC, or CURP); an impossible date is
// that row's error.
Informe ImportaEmpleados(const QSqlDatabase& db, RejillaTexto& r, NoRepetir modo, const Avance& avance = {});

// A date "dd/mm/yyyy" by position: a part that is not a number gives day 1,
// month 1 or year 1910; nothing when the date does not exist.
std::optional<QDate> FechaPegada(const QString& texto);

// Every active employee copied to the terminal users, with the photo when it is
// a JPEG image (the program folder holds it meanwhile). The number of photos that
// are not.
int CopiaATerminales(db25::Contexto& ctx, const std::function<void(int, int)>& avance = {});

}  // namespace tornix::nomina::pegado
