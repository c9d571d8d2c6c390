/*
 * Feeds a GridKit's model and its table's header to DialogoOrden and returns the chosen keys or
 * their text.
 */
#include "OrdenarEx.h"

#include "GridKit.h"

#include <QHeaderView>
#include <QTableView>

namespace tornix {

TfrmOrdenarEx::TfrmOrdenarEx(QWidget* parent) : DialogoOrden(parent) { setObjectName(QStringLiteral("frmOrdenarEx")); }

void TfrmOrdenarEx::PonVista(GridKit* vista) {
  if (!vista) {
    PonColumnas({});
    return;
  }
  PonColumnas(ColumnasOrdenables(vista->modelo(), vista->tabla()->horizontalHeader()));
}

std::optional<Orden> TfrmOrdenarEx::Ejecuta(QWidget* padre, GridKit* vista) {
  TfrmOrdenarEx d(padre);
  d.PonVista(vista);
  d.exec();
  return d.Respuesta();
}

std::optional<QString> TfrmOrdenarEx::EjecutaTexto(QWidget* padre, GridKit* vista) {
  const auto o = Ejecuta(padre, vista);
  // Closing without "Aceptar" gives nullopt, while accepting with no column gives an empty text,
  // so a caller can tell them apart.
  if (!o) return std::nullopt;
  return TextoOrden(*o);
}

}  // namespace tornix
