#pragma once
#include <QJsonObject>
#include <QString>

namespace tornix::test {

// Reads an Excel 97-2003 workbook with an independent reader (Debian's xlrd):
// {"hojas": [{"nombre", "celdas": [[fila, columna, tipo, valor, formato, negrita]...],
// "anchos": {"columna": 1/256 characters}, "pagina": {...}}]}. Empty, with a
// warning, when the reader refuses the file.
QJsonObject LeeXls(const QString& archivo);

}  // namespace tornix::test
