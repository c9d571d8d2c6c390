#pragma once
#include "FuenteDatos.h"
#include "Plantilla.h"

#include <QStringList>

// Table mode: a template built for any row source, printed as a bordered table
// under a title, with the column heads on every page and column widths taken
// from the content.
namespace tornix::reportes {

struct OpcionesTabla {
  QString titulo;
  QString papel = QStringLiteral("A4");
  QMarginsF margenes{10, 10, 0, 0};
  // The page turns landscape when the table is wider than the portrait page by
  // more than this percentage; a table still wider than its page is scaled down.
  int umbralApaisado = 20;
  QStringList titulos;  // column heads; the source's field names when empty
  qreal puntos = 8;
  QString familia = QStringLiteral("DejaVu Sans");
};

std::shared_ptr<Plantilla> PlantillaTabla(const FuenteDatos& fuente, const OpcionesTabla& opciones);

}  // namespace tornix::reportes
