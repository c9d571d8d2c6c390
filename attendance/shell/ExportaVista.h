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

// Writes the export of a table to a file. Any thread.
Resultado<> EscribeTabla(const TablaExporta& t, Formato f, TipoExporta tipo, const QString& archivo);
// Writes the export to a file.
Resultado<> EscribeExportacion(const GridKit& g, Formato f, TipoExporta tipo, const QString& titulo,
                               const QString& archivo);

// An export in its parts, for a frame that writes the file on its worker: the
// save dialog (the chosen file with its extension, or empty when none was
// chosen), then the outcome once written (the error box, else the file opened
// with the desktop).
QString ArchivoExportacion(QWidget* padre, TipoExporta tipo);
void MuestraExportacion(const Resultado<>& r, const QString& archivo);

// The exports of the list screens (grid views): a save dialog, the file written
// on a worker of the export's own, then, queued, the error box or the file
// opened with the desktop. The call returns once the write is under way.
void ExportaVistaHTML(GridKit* vista, const QString& titulo);
void ExportaVistaXML(GridKit* vista, const QString& titulo);
void ExportaVistaTXT(GridKit* vista, const QString& titulo);
void ExportaVistaExcel(GridKit* vista, const QString& titulo);
// The list frames' exports (TfraConsulta) as the list screens write them.
void ExportaVista(GridKit* vista, TfraConsulta::Exportacion formato, const QString& titulo);

}  // namespace tornix::db25
