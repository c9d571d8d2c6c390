#pragma once
#include "ModeloConsulta.h"
#include "shared/Resultado.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>

namespace tornix::db25 {

// What a grid export writes: the columns with their fields, and the rows as
// values and display texts.
struct ColumnaExporta {
  QString titulo;  // caption
  QString campo;   // field name
  TipoCampo tipo = TipoCampo::Cadena;
  int tamano = 0;  // data size (characters of a text field)
  bool visible = true;
  int ancho = 64;  // width in pixels
};

struct TablaExporta {
  QString titulo;
  QVector<ColumnaExporta> columnas;
  QVector<QVector<QVariant>> valores;
  QVector<QVector<QString>> textos;
};

// The two layouts: the payroll screens' data grids ("Tornix Ver. 2", visible
// columns, every record) and the list screens' grid views ("Tornix Ver. 2.5",
// every column, the rows shown).
enum class Formato { Grid, Vista };

QString ExportaHTML(const TablaExporta& t, Formato f, const QDateTime& ahora);
QString ExportaXML(const TablaExporta& t, Formato f);
QString ExportaTXT(const TablaExporta& t, Formato f, const QDateTime& ahora);
// The workbook (.xlsx); `cadaMil` runs after every thousand rows.
Resultado<> ExportaExcel(const TablaExporta& t, Formato f, const QDateTime& ahora, const QString& archivo,
                         const std::function<void()>& cadaMil = {});

// Width of a column in the text layout.
int AnchoTXT(const ColumnaExporta& c);

}  // namespace tornix::db25
