/*
 * Builds a document page by page and looks up the texts on its pages.
 */
#include "Documento.h"

namespace tornix::reportes {

// Pages must arrive in layout order: each one's pictures and bar codes are appended, and
// primitives refer to them by index in the whole document's lists.
void Documento::agrega(PaginaCompuesta p) {
  if (!plantilla) {
    plantilla = std::move(p.plantilla);
    tamano = p.tamano;
    horizontal = p.horizontal;
  }
  totalPaginas = p.total;
  paginas.push_back(std::move(p.pagina));
  imagenes += p.imagenes;
  barras += p.barras;
}

QStringList Documento::textos(int pagina) const {
  QStringList r;
  if (pagina < 0 || pagina >= paginas.size()) return r;
  for (const Primitiva& p : paginas[pagina].primitivas)
    if (p.tipo == TipoObjeto::Texto) r << p.texto;
  return r;
}

const Primitiva* Documento::buscaTexto(int pagina, const QString& texto) const {
  if (pagina < 0 || pagina >= paginas.size()) return nullptr;
  for (const Primitiva& p : paginas[pagina].primitivas)
    if (p.tipo == TipoObjeto::Texto && p.texto == texto) return &p;
  return nullptr;
}

}  // namespace tornix::reportes
