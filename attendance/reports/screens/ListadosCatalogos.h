#pragma once
#include "ConsultaReporte.h"

// The catalogue listings: one read-only list per catalogue, searched by a
// description pattern, printed as a table and opening the catalogue's frame.
namespace tornix::db25 {

enum class ClaveListado { Entero, Fecha };

struct DefListado {
  QString clase;      // frame name ("TfrmReportePuestos")
  QString tab;        // the listing's module tab
  QString etiqueta;   // label of the search edit
  QString edit;       // search edit name
  QString sql;        // statement before the sort list (see SentenciaListado)
  QString parametro;  // the search parameter's name
  QString orden;      // first sort list
  QString titulo;     // print and export title
  QString ayuda;      // help keyword
  QString cuenta;     // the column counted in the footer
  QString menu;       // the catalogue's menu item (its rights and module)
  QString clave;      // key column of the opened row
  ClaveListado tipoClave = ClaveListado::Entero;
  bool mayusculas = false;   // the search ignores case
  bool menuGrid = true;      // the grid's pop-up menu
  bool claveEnEdit = false;  // the key goes into the frame's key edit before the load
};

const QVector<DefListado>& Listados();
const DefListado* Listado(const QString& clase);

// The search of a listing: "%" + text + "%" (upper-cased where the listing
// ignores case), the incidence types' payroll columns only for payroll type 0,
// then the sort list.
Sentencia SentenciaListado(const DefListado& d, const QString& texto, const QString& orden, int tipoNomina);

}  // namespace tornix::db25
