#pragma once
// The database side of the enrollment family's windows: the window's own
// connection by the Tornix.ini convention, and grids filled from a statement.

#include "shared/Conexion.h"
#include "shared/Resultado.h"

#include <QStringList>
#include <QVariant>

#include <functional>

class QStandardItem;
class QStandardItemModel;
class QWidget;

namespace tornix::enroll {

// ConnectDB of a window: the log lines under `contexto`, and a refused
// connection shown as `texto` followed by two line breaks and the server's text.
bool ConectaDB(Conexion& c, const QString& contexto, QWidget* padre, const QString& texto = kMsgConexionDB);

// Each cell of a statement's rows into `modelo`, under the headers; `celda` sets
// an item from the column and value (by default the value as text). On a failed
// read the model keeps what it held.
using LlenaCelda = std::function<void(int columna, const QVariant& valor, QStandardItem* item)>;
Resultado<> LlenaModelo(const QSqlDatabase& db, const QString& sql, const QStringList& cabeceras,
                        QStandardItemModel* modelo, const LlenaCelda& celda = {});

}  // namespace tornix::enroll
