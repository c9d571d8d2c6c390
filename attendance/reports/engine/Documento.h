#pragma once
#include "CodigoBarras.h"
#include "Plantilla.h"

#include <QByteArray>
#include <QRectF>
#include <QString>
#include <QVector>

#include <memory>

// The display list a layout produces: pages of positioned primitives, in mm from
// the page's top-left corner, each styled by the template object it comes from.
namespace tornix::reportes {

struct Primitiva {
  TipoObjeto tipo = TipoObjeto::Texto;
  const Objeto* objeto = nullptr;
  QRectF rect;       // a line runs from topLeft to bottomRight
  QString texto;     // texts
  int recurso = -1;  // pictures: index of Documento::imagenes; bar codes: of Documento::barras
};

struct PaginaDocumento {
  QVector<Primitiva> primitivas;
};

class Documento {
 public:
  std::shared_ptr<const Plantilla> plantilla;
  QSizeF tamano;  // page size in mm, as oriented
  bool horizontal = false;
  int totalPaginas = 0;
  QVector<PaginaDocumento> paginas;
  QVector<QByteArray> imagenes;  // encoded picture bytes
  QVector<Barras> barras;

  // Texts of a page, in drawing order.
  QStringList textos(int pagina) const;
  // The first text primitive of a page equal to texto; null when none.
  const Primitiva* buscaTexto(int pagina, const QString& texto) const;
};

}  // namespace tornix::reportes
