#pragma once
#include "shared/Resultado.h"

#include <QString>

class QAbstractItemModel;
class QWidget;

namespace tornix {

// Writers of the four grid exports. Every row of the model is written, children
// of grouped rows included, with the header texts as column names.
namespace exporta {
Resultado<> HTML(const QAbstractItemModel& modelo, const QString& archivo);
Resultado<> XML(const QAbstractItemModel& modelo, const QString& archivo);
Resultado<> TXT(const QAbstractItemModel& modelo, const QString& archivo);
Resultado<> Excel(const QAbstractItemModel& modelo, const QString& archivo);
// A valid XML element name made from a column caption.
QString NombreElementoXML(const QString& texto);
}  // namespace exporta

// The grid exports of the windows: save dialog under Exportaciones, the file
// written, then opened with the desktop (not under the offscreen platform).
void ExportaHTML(const QAbstractItemModel* modelo, const QString& titulo, QWidget* padre = nullptr);
void ExportaXML(const QAbstractItemModel* modelo, const QString& titulo, QWidget* padre = nullptr);
void ExportaTXT(const QAbstractItemModel* modelo, const QString& titulo, QWidget* padre = nullptr);
void ExportaExcel(const QAbstractItemModel* modelo, const QString& titulo, QWidget* padre = nullptr);

}  // namespace tornix
