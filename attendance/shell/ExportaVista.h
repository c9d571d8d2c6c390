#pragma once
#include "attendance/context/Exportaciones.h"
#include "shared/widgets/FrameConsulta.h"

#include <QString>

class QWidget;

namespace tornix {
class GridKit;
}

namespace tornix::db25 {

enum class TipoExporta { HTML, XML, TXT, Excel };

// What an export of a grid writes: the model's columns with their fields, and
// its rows (a grid view: the rows that pass the filters, in the query's order; a
// data grid: every row).
TablaExporta TablaDeGrid(const GridKit& g, Formato f, const QString& titulo);

// Writes the export to a file.
Resultado<> EscribeExportacion(const GridKit& g, Formato f, TipoExporta tipo, const QString& titulo,
                               const QString& archivo);

// The exports of the list screens (grid views) and of the payroll screens (data
// grids): a save dialog, the file written and then opened with the desktop.
void ExportaVistaHTML(GridKit* vista, const QString& titulo);
void ExportaVistaXML(GridKit* vista, const QString& titulo);
void ExportaVistaTXT(GridKit* vista, const QString& titulo);
void ExportaVistaExcel(GridKit* vista, const QString& titulo);
// The list frames' exports (TfraConsulta) as the list screens write them.
void ExportaVista(GridKit* vista, TfraConsulta::Exportacion formato, const QString& titulo);
void ExportaGridHTML(GridKit* grid, const QString& titulo);
void ExportaGridXML(GridKit* grid, const QString& titulo);
void ExportaGridTXT(GridKit* grid, const QString& titulo);
void ExportaGridExcel(GridKit* grid, const QString& titulo);

}  // namespace tornix::db25
