#pragma once
#include "attendance/context/ModeloConsulta.h"
#include "shared/Resultado.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

namespace tornix::db25 {

// One write of a lookup's choice into the asking screen.
struct AccionModo {
  enum Tipo {
    Numero,      // a number edit := the field as a number
    Etiqueta,    // a label := the field as text (a key as its decimal text)
    Texto,       // an edit or a label := the field as text
    Fecha,       // a date edit := the field
    FechaLarga,  // a label := the field as a long date
    SiNo,        // a "Si"/"No" list := item 0 when the field is "S", else 1
    Llama,       // calls the screen's method with the field as an integer
    Formato,     // an edit or a label := formato with %1, %2... the trimmed fields named in campo (comma-separated)
  };
  Tipo tipo;
  QString control;  // control name, or the method of Llama
  QString campo;    // the field of the chosen row
  // Llama only: further arguments after the integer: none, (empty text, 0), or
  // the current row of the named grid of the screen; ComoTexto passes the
  // trimmed field as the one text argument instead of the integer.
  enum Extra { Nada, TextoVacioCero, RenglonDe, ComoTexto };
  Extra extra = Nada;
  QString grid;
  QString formato;  // Formato only
};

// What a choice in one mode does.
struct ModoSeleccion {
  QString nombre;
  QVector<AccionModo> acciones;
};

// One dialog of the lookup family: its texts and controls, its base statement
// with its search parameter, default order, summary column, and modes.
struct DefSeleccion {
  QString clase;  // "TfrmSeleccionarPuestos"
  QString caption;
  QString etiquetaBusqueda = QStringLiteral("Descripción");
  QString edicion;  // search edit
  QString vista;    // grid view; its grid and level follow its name
  QString grid, nivel;
  QString sql;        // base statement, ending in a blank
  QString parametro;  // the search parameter; none: the statement has no search and the search edit is hidden
  bool busquedaSinParametro = false;  // the search edit shows without a parameter (Enter searches again)
  QString orden;                      // default order
  QString resumen;                    // count summary column
  QString tituloImpresion, tituloExporta, ayuda;
  bool alcance = false;  // the user's department and project scope applies
  bool busquedaConEnter = true;
  QVector<ModoSeleccion> modos;
};

// The statement of a search: the base, the user's scope (bound parameters
// ":ClaveDepartamentoUsuario", ":ClaveProyectoUsuario" when above 0) and
// "Order By " + the order when it is not blank.
QString ConsultaSeleccion(const DefSeleccion& d, const QString& orden, int departamento, int proyecto);
// The search value: "%" + the text with a to z upper-cased + "%".
QString ValorBusqueda(const QString& texto);
// A search's rows: ConsultaSeleccion with its parameter bound to
// ValorBusqueda(busqueda) and the user's scope to its keys (LeeFilas).
Resultado<FilasConsulta> LeeSeleccion(const QSqlDatabase& db, const DefSeleccion& d, const QString& orden,
                                      int departamento, int proyecto, const QString& busqueda);

// A member's definition from its texts (UTF-8): the grid and level named after
// the view ("cxViewPuestos" -> "cxGridPuestos", "cxLevelPuestos"); no modes.
DefSeleccion DefBase(const char* clase, const char* caption, const char* edicion, const char* vista, const char* sql,
                     const char* parametro, const char* orden, const char* resumen, const char* titulo,
                     const char* exporta, const char* ayuda);

// The incidence types' base statement; the payroll columns only for payroll type 0.
QString ConsultaIncidencias(int tipoNomina);

// The twelve dialogs by class name (and those registered); every class of the
// family in order.
const DefSeleccion& DefSeleccionar(const QString& clase);
// Adds a member of the family (the state, user and query pickers).
void RegistraSeleccion(const DefSeleccion& d);
const QStringList& ClasesSeleccion();

}  // namespace tornix::db25
