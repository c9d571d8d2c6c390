#pragma once
#include <QString>
#include <functional>

class QWidget;

namespace tornix::mensajes {

enum class Tipo { Informacion, Advertencia, Error, Pregunta };
enum Respuesta { Aceptar = 1, Si = 2, No = 3, Cancelar = 4 };

// Caption used when a box is given no caption of its own ("Tornix Server", "Tornix").
void EstableceTitulo(const QString& titulo);
QString Titulo();

// Modal Spanish boxes. An empty caption takes the program's caption. A box
// keeps to the screen: a text longer than half its height is cut, whole in the
// box's details (which scroll); an error or warning without text says so in
// Spanish instead of showing an empty box.
void Informacion(QWidget* padre, const QString& titulo, const QString& texto);
void Advertencia(QWidget* padre, const QString& titulo, const QString& texto);
void Error(QWidget* padre, const QString& titulo, const QString& texto);
// "Si" / "No" question, "No" the default; returns Si or No.
Respuesta Pregunta(QWidget* padre, const QString& titulo, const QString& texto);

// The lines of a box's text as the box shows them: a carriage return, a line
// feed, or either pair of them is one line break ("\r\r" leaves a blank line).
QString Renglones(const QString& texto);

// Tests and headless runs answer boxes through an interceptor instead of a window.
using Interceptor = std::function<Respuesta(Tipo, const QString& titulo, const QString& texto)>;
void EstableceInterceptor(Interceptor f);

}  // namespace tornix::mensajes
