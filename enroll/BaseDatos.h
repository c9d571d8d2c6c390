#pragma once
// The database side of the enrollment family's windows: the window's own
// connection by the Tornix.ini convention, and grids filled from rows read by
// the statements (UsuariosDB).

#include "shared/Conexion.h"

#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

class QStandardItem;
class QStandardItemModel;
class QWidget;

namespace tornix::enroll {

// ConnectDB of a window: the log lines under `contexto`, and a refused
// connection shown as `texto` followed by two line breaks and the server's text.
bool ConectaDB(Conexion& c, const QString& contexto, QWidget* padre, const QString& texto = kMsgConexionDB);

// The rows of a read into `modelo` in place of what it held, under the headers,
// one cell per header; `celda` sets an item from the column and value (by
// default the value as text).
using LlenaCelda = std::function<void(int columna, const QVariant& valor, QStandardItem* item)>;
void LlenaModelo(const QVector<QVariantList>& filas, const QStringList& cabeceras, QStandardItemModel* modelo,
                 const LlenaCelda& celda = {});

}  // namespace tornix::enroll
