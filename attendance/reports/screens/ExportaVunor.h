#pragma once
#include "ConsultaAsistencia.h"

#include <QByteArray>
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

namespace tornix::db25 {

// The two customers' payroll text files over the rows of a search, in their
// order: fixed-width concept lines ending in CR LF.
QByteArray ArchivoOstrale(const QVector<FilaAsistencia>& filas);
QByteArray ArchivoBrimsel(const QVector<FilaAsistencia>& filas);

// The meal-ticket file beside the chosen text file: the same folder, the file
// name in lower case cut before its first ".txt" (else before its extension),
// then ".dbf".
QString NombreDbf(const QString& archivoTxt);

struct TicketsEmpleado {
  int clave = 0;
  int tickets = 0;
};

// Issued tickets (Status 0) of the period per employee, by key, within the
// user's scope and only for the employees of `empleados`.
Resultado<QVector<TicketsEmpleado>> CuentaTickets(const QSqlDatabase& db, const QDate& inicio, const QDate& fin,
                                                  const AlcanceUsuario& alcance, const QVector<int>& empleados);

// A dBase III table CODIGO, CONCEPTO (180), IMPORTE, numeric 9 without
// decimals, one record per employee; `hoy` is its date of last update.
QByteArray ArchivoDbf(const QVector<TicketsEmpleado>& tickets, const QDate& hoy);

}  // namespace tornix::db25
