#pragma once
#include "CodigoBarras.h"
#include "Plantilla.h"

#include <QByteArray>
#include <QMetaType>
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

struct PaginaCompuesta;

class Documento {
 public:
  std::shared_ptr<const Plantilla> plantilla;
  QSizeF tamano;  // page size in mm, as oriented
  bool horizontal = false;
  int totalPaginas = 0;
  QVector<PaginaDocumento> paginas;
  QVector<QByteArray> imagenes;  // encoded picture bytes
  QVector<Barras> barras;

  // A page handed on by a layout in progress (ComponePorPaginas), after the
  // ones before it; the first one gives the document its template and size.
  void agrega(PaginaCompuesta p);

  // Texts of a page, in drawing order.
  QStringList textos(int pagina) const;
  // The first text primitive of a page equal to texto; null when none.
  const Primitiva* buscaTexto(int pagina, const QString& texto) const;
};

// A finished page as a layout hands it on: the page, the pictures and bar
// codes first used on it, and the document's template, size and page count.
struct PaginaCompuesta {
  std::shared_ptr<const Plantilla> plantilla;
  QSizeF tamano;
  bool horizontal = false;
  int total = 0;
  PaginaDocumento pagina;
  QVector<QByteArray> imagenes;
  QVector<Barras> barras;
};

}  // namespace tornix::reportes

Q_DECLARE_METATYPE(tornix::reportes::PaginaCompuesta)
