#pragma once
#include "Documento.h"
#include "FuenteDatos.h"
#include "shared/Resultado.h"

#include <QDateTime>

#include <functional>

// Two-pass layout of a template over a data source: the first pass paginates
// (group keys and band heights only) and so knows TotalPages; the second places
// every band and evaluates its objects into the display list.
namespace tornix::reportes {

class Maquetador {
 public:
  Maquetador(std::shared_ptr<const Plantilla> plantilla, const FuenteDatos& fuente, QDateTime ahora = {});
  ~Maquetador();

  // The whole document.
  Documento compone();
  // Page by page: after each page is complete, recibe(documento, page index) runs;
  // it may render the page and empty its primitives. `cancelado`, asked every
  // few rows, stops the layout where it is; false then.
  bool compone(Documento& d, const std::function<void(Documento&, int)>& recibe,
               const std::function<bool()>& cancelado = {});

 private:
  struct Estado;
  void recorre(Estado& e);
  std::shared_ptr<const Plantilla> p_;
  const FuenteDatos& f_;
  QDateTime ahora_;
};

// Composes a template over a source straight into a PDF file, keeping one page
// in memory at a time; `cancelado`, asked every few rows, stops the layout and
// removes the file.
Resultado<> GeneraPdf(std::shared_ptr<const Plantilla> plantilla, const FuenteDatos& fuente, const QString& archivo,
                      const std::function<bool()>& cancelado = {}, QDateTime ahora = {});

// Composes page by page for a reader on another thread: each finished page is
// handed on with what it adds to the document (Documento::agrega rebuilds it);
// `cancelado`, asked every few rows, stops the layout. True when every page was made.
bool ComponePorPaginas(std::shared_ptr<const Plantilla> plantilla, const FuenteDatos& fuente,
                       const std::function<void(PaginaCompuesta)>& recibe, const std::function<bool()>& cancelado = {},
                       QDateTime ahora = {});

}  // namespace tornix::reportes
