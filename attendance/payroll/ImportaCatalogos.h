#pragma once
#include "Importacion.h"

// The catalogue imports from the payroll packages' tables: row by row, key by
// key (Update when the key exists, Insert otherwise), each write in its own
// transaction; a failed write stops the import there.
namespace tornix::nomina {

enum class Paquete { Noi5, Noi4, NomiPaq, ContPaq };

struct ResultadoImportacion {
  int escritas = 0;
  QVector<int> insertadas;  // keys inserted, in order
  QString error;            // the message that stopped the import; empty when it ran to the end
  bool ok() const { return error.isEmpty(); }
};

// An employee inserted by the NOI 5 import, to copy to the terminal users.
using EspejoEmpleado = std::function<void(int clave, const QString& nombre, int departamento)>;

// NOI 5, NOI 4.x: employees (NOI 5 inserts only those whose STATUS equals
// `statusAlta`; NOI 4.x reads only status A or R), departments, positions, and
// NOI 5's absence types.
ResultadoImportacion ImportaEmpleadosNoi(const QSqlDatabase& db, const TablaOrigen& t, Paquete p,
                                         const QString& statusAlta, const Avance& avance = {},
                                         const EspejoEmpleado& espejo = {});
ResultadoImportacion ImportaDepartamentosNoi(const QSqlDatabase& db, const TablaOrigen& t, const Avance& avance = {});
ResultadoImportacion ImportaPuestosNoi(const QSqlDatabase& db, const TablaOrigen& t, const Avance& avance = {});
ResultadoImportacion ImportaFaltasNoi5(const QSqlDatabase& db, const TablaOrigen& t, const Avance& avance = {});

// NomiPAQ and CONTPAQ i: employees (NomiPAQ reads only EstadoEmpleado A), departments,
// positions and incidence types.
ResultadoImportacion ImportaEmpleadosNomiPaq(const QSqlDatabase& db, const TablaOrigen& t, Paquete p,
                                             const Avance& avance = {});
ResultadoImportacion ImportaDepartamentosNomiPaq(const QSqlDatabase& db, const TablaOrigen& t,
                                                 const Avance& avance = {});
ResultadoImportacion ImportaPuestosNomiPaq(const QSqlDatabase& db, const TablaOrigen& t, const Avance& avance = {});
ResultadoImportacion ImportaIncidenciasNomiPaq(const QSqlDatabase& db, const TablaOrigen& t, const Avance& avance = {});

// The employee table as the package offers it: NOI 4.x only STATUS A or R,
// NomiPAQ only EstadoEmpleado A; every other table whole.
TablaOrigen FiltraOrigen(const TablaOrigen& t, Paquete p);

// NOI 5 table discovery: the names offered for each page, in the list's order.
struct TablasNoi5 {
  QStringList faltas, empleados, departamentos, puestos;
};
TablasNoi5 ClasificaTablasNoi5(const QStringList& nombres);
// The user tables of a Firebird database.
Resultado<QStringList> TablasDeUsuario(const QSqlDatabase& db);
// Every row of a table named in `descubiertas`, the name quoted as an identifier.
Resultado<TablaOrigen> LeeTablaDescubierta(const QSqlDatabase& db, const QString& tabla,
                                           const QStringList& descubiertas);

}  // namespace tornix::nomina
