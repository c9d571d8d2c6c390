#pragma once
#include "Plantilla.h"

#include <QByteArray>
#include <QString>

// Built-in templates, shipped as resources (":/reportes/<name>.rep"), and the
// choice between a stored template and the built-in one.
namespace tornix::reportes {

// Text of a built-in template; empty when there is none of that name.
QByteArray TextoIncluido(const QString& nombre);

struct Eleccion {
  std::shared_ptr<Plantilla> plantilla;  // null only when neither template reads
  bool incluida = true;                  // the built-in one was taken
  QString aviso;                         // why stored bytes were set aside
};

// The stored template when its bytes read; otherwise (none stored, bytes of
// another program, a faulty or newer template) the built-in one, with a notice
// when stored bytes were set aside.
Eleccion EligePlantilla(const QByteArray& guardada, const QString& incluida);

}  // namespace tornix::reportes
