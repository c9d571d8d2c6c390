#pragma once
#include <QString>

#include <functional>

namespace tornix::db25 {

// The messages of TornixDB25's headless services. Every box is captioned "Tornix":
// information, warning and error boxes with "Aceptar", the platform's plain box,
// and questions answered "Si" (true) or "No".
namespace avisos {

enum class Tipo { Informacion, Advertencia, Error, Simple, Pregunta };

// The program shows the boxes; tests and headless runs take them here instead.
using Receptor = std::function<bool(Tipo, const QString& texto)>;
void EstableceReceptor(Receptor r);

void Informacion(const QString& texto);
void Advertencia(const QString& texto);
void Error(const QString& texto);
void Simple(const QString& texto);
bool Pregunta(const QString& texto);

}  // namespace avisos
}  // namespace tornix::db25
