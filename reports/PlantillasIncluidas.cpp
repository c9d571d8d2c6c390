/*
 * Loads built-in templates from the compiled-in resources and chooses between stored bytes and a
 * built-in template, passing either through Plantilla::lee.
 */
#include "PlantillasIncluidas.h"

#include <QFile>

// Q_INIT_RESOURCE declares a function of its own, so it has to be expanded outside the namespace;
// inside it, the link would fail.
static void iniciaRecursos() { Q_INIT_RESOURCE(plantillas); }

namespace tornix::reportes {

QByteArray TextoIncluido(const QString& nombre) {
  static const bool iniciado = (iniciaRecursos(), true);
  Q_UNUSED(iniciado);
  QFile f(QStringLiteral(":/reportes/%1.rep").arg(nombre));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

Eleccion EligePlantilla(const QByteArray& guardada, const QString& incluida) {
  Eleccion r;
  // Empty or blank bytes count as none stored, so aviso stays empty.
  if (!guardada.trimmed().isEmpty()) {
    ErrorPlantilla e;
    r.plantilla = Plantilla::lee(guardada, &e);
    if (r.plantilla) {
      r.incluida = false;
      return r;
    }
    r.aviso = e.ajeno ? QStringLiteral(
                            "La plantilla guardada no es de este formato (fue hecha por otro programa); se usa la "
                            "plantilla original.")
                      : QStringLiteral("La plantilla guardada no se puede usar (%1); se usa la plantilla original.")
                            .arg(e.texto());
  }
  ErrorPlantilla e;
  r.plantilla = Plantilla::lee(TextoIncluido(incluida), &e);
  r.incluida = true;
  return r;
}

}  // namespace tornix::reportes
