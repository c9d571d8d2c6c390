#pragma once
#include "attendance/context/ModeloConsulta.h"
#include "shared/Resultado.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVector>


// The day rows that the payroll exports read, the employee filters they share
// and the grid they fill.
namespace tornix::nomina {

// The keys in force of the four filters (those a lookup or Enter loaded), the
// start of the full name and the employee-key range. A filter applies when its
// key is above 0, and binds that same key.
struct FiltroEmpleados {
  int departamento = 0, calendario = 0, puesto = 0, sucursal = 0;
  QString nombre;
  int claveIni = 0, claveFin = 0;
};

// A statement with its named values, bound in order.
struct Sentencia {
  QString sql;
  QVector<QPair<QString, QVariant>> valores;
};

// Appends the filter clauses to the statement (each with its trailing blank).
void AgregaFiltros(Sentencia& s, const FiltroEmpleados& f);
// Appends the period of whole days, the window of every report and export
// (VentanaPeriodo): a day row at midnight of the first day belongs to it.
void AgregaPeriodo(Sentencia& s, const QDate& ini, const QDate& fin);

// The employee preview list of the four frames (active employees), ordered by
// the sort list when it is not blank. `conReferencia` adds Referencia and RFC.
Sentencia SeleccionEmpleados(const FiltroEmpleados& f, const QString& orden, bool conReferencia);
// The statement's rows, read whole (db25::LeeFilas).
Resultado<db25::FilasConsulta> LeeLista(const QSqlDatabase& db, const Sentencia& s);

// The catalogues an import writes, each listed whole beside its source table.
enum class CatalogoDestino { Empleados, Departamentos, Puestos, Incidencias };
QString SentenciaCatalogo(CatalogoDestino c);

// One day row as the payroll statements select it; absent columns stay 0 or empty.
struct FilaAsistencia {
  int claveEmpleado = 0;
  QString referencia, nombre;
  int tipoDia = 0;
  QString statusEntrada, statusSalida, statusAsistencia;
  QDateTime entrada;
  int claveIncidencia = 0;
  QString descripcionIncidencia, descripcionCorta;
  int esFalta = 0;
  double porCienFalta = 0, porCienEmpresa = 0, porCienImss = 0;
  int pagaEmpresa = 0;
  QString certificadoImss;
  int tiempoExtraAutorizado = 0, minutosTrabajados = 0, minutosPorTrabajar = 0;
  int retardoEntrada = 0, entradaTolerancia = 0;
};

Resultado<QVector<FilaAsistencia>> LeeFilas(const QSqlDatabase& db, const Sentencia& s);

// The day status of the movement statements (the first matching case wins).
QString StatusAsistenciaSql();

// A result grid: row r, column c as the frames show them; row 0 holds the
// headers, column 0 the row number.
using Rejilla = QVector<QVector<QVariant>>;

// How minutes become hours in the exports.
enum class Redondeo { HorasCompletas, MediasHoras, ParteFraccionaria };
// m div 60; plus 0.5 with 30 minutes or more left; or m / 60.
double Horas(int minutos, Redondeo r);

}  // namespace tornix::nomina
