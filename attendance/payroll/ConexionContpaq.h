#pragma once
#include "Importacion.h"

#include <QSqlDatabase>

// The connection to the CONTPAQ i payroll package's SQL Server database, reached
// through ODBC, and its four source tables.
namespace tornix::nomina::contpaq {

// The ODBC driver of SQL Server on this platform.
inline const QString kControlador = QStringLiteral("FreeTDS");

struct DatosConexion {
  QString controlador = kControlador;
  QString servidor, baseDatos, usuario, clave;
};

// What is missing, in the order the user is told: "Falta definir el Servidor",
// "Falta definir la base de datos", "Falta el usuario"; empty when nothing is.
QStringList Faltantes(const DatosConexion& d);

// The ODBC connection text: Driver, Server, Database, UID, PWD, every value in
// braces (a "}" doubled) so that no value can add or change an attribute.
QString TextoConexion(const DatosConexion& d);
// The same text with the password hidden, for anything shown or logged.
QString TextoVisible(const DatosConexion& d);

// Opens the named connection with the text; the error text when it fails.
Resultado<> Conecta(QSqlDatabase& db, const QString& texto);

enum class Tabla { Empleados, Departamentos, Puestos, Incidencias };
// "NOM10001" (employees), "NOM10003", "NOM10006", "NOM10022".
QString NombreTabla(Tabla t);
// The source rows: employees without leaving cause, the other tables whole.
Resultado<TablaOrigen> LeeTabla(const QSqlDatabase& db, Tabla t);

}  // namespace tornix::nomina::contpaq
