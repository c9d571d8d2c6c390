/*
 * Reads texts back from a composed page; a page index (0-based) outside the document counts as a
 * page without texts.
 */
#include "Documento.h"

namespace tornix::reportes {

QStringList Documento::textos(int pagina) const {
  QStringList r;
  if (pagina < 0 || pagina >= paginas.size()) return r;
  for (const Primitiva& p : paginas[pagina].primitivas)
    if (p.tipo == TipoObjeto::Texto) r << p.texto;
  return r;
}

// The result points into the page's vector, so changing that vector can leave it dangling.
const Primitiva* Documento::buscaTexto(int pagina, const QString& texto) const {
  if (pagina < 0 || pagina >= paginas.size()) return nullptr;
  for (const Primitiva& p : paginas[pagina].primitivas)
    if (p.tipo == TipoObjeto::Texto && p.texto == texto) return &p;
  return nullptr;
}

}  // namespace tornix::reportes
