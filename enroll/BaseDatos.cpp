/*
 * Opens a window's database connection, telling the user when it is refused, and turns rows
 * already read into a grid whose cells cannot be edited.
 */
#include "BaseDatos.h"

#include "shared/widgets/Mensajes.h"

#include <QStandardItemModel>

namespace tornix::enroll {

bool ConectaDB(Conexion& c, const QString& contexto, QWidget* padre, const QString& texto) {
  const ResultadoConexion r = tornix::ConnectDB(c, contexto);
  // Other failures show nothing here; the caller only gets false.
  if (r.falla == ResultadoConexion::Conexion)
    mensajes::Error(padre, QStringLiteral("Tornix Server"), texto + QStringLiteral(" \r\r") + r.error);
  return r.ok();
}

void LlenaModelo(const QVector<QVariantList>& filas, const QStringList& cabeceras, QStandardItemModel* modelo,
                 const LlenaCelda& celda) {
  // clear() drops the headers too, so they are set after it.
  modelo->clear();
  modelo->setHorizontalHeaderLabels(cabeceras);
  for (const QVariantList& valores : filas) {
    QList<QStandardItem*> fila;
    // value(c) past the end gives an invalid QVariant, so a short row yields empty cells.
    for (int c = 0; c < cabeceras.size(); ++c) {
      auto* it = new QStandardItem;
      it->setEditable(false);
      if (celda)
        celda(c, valores.value(c), it);
      else
        it->setText(valores.value(c).toString());
      fila << it;
    }
    modelo->appendRow(fila);
  }
}

}  // namespace tornix::enroll
