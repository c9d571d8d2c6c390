#include "BaseDatos.h"

#include "shared/widgets/Mensajes.h"
#include "shared/Transaccion.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStandardItemModel>

namespace tornix::enroll {

bool ConectaDB(Conexion& c, const QString& contexto, QWidget* padre, const QString& texto) {
  const ResultadoConexion r = tornix::ConnectDB(c, contexto);
  if (r.falla == ResultadoConexion::Conexion)
    mensajes::Error(padre, QStringLiteral("Tornix Server"), texto + QStringLiteral(" \r\r") + r.error);
  return r.ok();
}

Resultado<> LlenaModelo(const QSqlDatabase& db, const QString& sql, const QStringList& cabeceras,
                        QStandardItemModel* modelo, const LlenaCelda& celda) {
  QVector<QList<QStandardItem*>> filas;
  {
    Transaccion t(db);
    if (!t.iniciada()) return Error{t.error()};
    QSqlQuery q(t.db());
    if (!q.exec(sql)) return Error{q.lastError().text()};
    while (q.next()) {
      QList<QStandardItem*> fila;
      for (int c = 0; c < cabeceras.size(); ++c) {
        auto* it = new QStandardItem;
        it->setEditable(false);
        if (celda)
          celda(c, q.value(c), it);
        else
          it->setText(q.value(c).toString());
        fila << it;
      }
      filas << fila;
    }
  }
  modelo->clear();
  modelo->setHorizontalHeaderLabels(cabeceras);
  for (const auto& f : filas) modelo->appendRow(f);
  return {};
}

}  // namespace tornix::enroll
