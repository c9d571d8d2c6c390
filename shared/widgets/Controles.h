#pragma once
// Builders of the small named controls every window makes: each control gets
// its objectName, the parent and the settings given, nothing else.

#include <QStyle>
#include <QString>

class QAction;
class QBoxLayout;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QToolButton;
class QWidget;

namespace tornix {

// A label at least `ancho` wide (0: as wide as its text).
QLabel* Etiqueta(QWidget* padre, const QString& nombre, int ancho = 80);
// A push button; `hint` is its tooltip when given.
QPushButton* Boton(QWidget* padre, const QString& nombre, const QString& texto, const QString& hint = {});
// A tool button showing its text only.
QToolButton* BotonTexto(QWidget* padre, const QString& nombre, const QString& texto, const QString& hint = {});
// A tool button with one of the style's icons and its hint.
QToolButton* BotonIcono(QWidget* padre, const QString& nombre, const QString& hint, QStyle::StandardPixmap icono);
// A line edit of at most `largo` characters.
QLineEdit* Edicion(QWidget* padre, const QString& nombre, int largo = 32767);
QSpinBox* Spin(QWidget* padre, const QString& nombre, int minimo, int maximo, int valor = 0);
QCheckBox* Caja(QWidget* padre, const QString& nombre, const QString& texto);
// "Mostrar" for the password edit `clave`, which it puts in password mode:
// ticked, the password shows.
QCheckBox* CajaMostrar(QWidget* padre, const QString& nombre, QLineEdit* clave);
// The bar of a catalogue: "Nuevo", "Guardar" and "Suprimir" (btnNuevo,
// btnGuardar, btnSuprimir), added to `fila` in that order.
struct BarraCatalogo {
  QPushButton* nuevo;
  QPushButton* guardar;
  QPushButton* suprimir;
};
BarraCatalogo BotonesCatalogo(QWidget* padre, QBoxLayout* fila);
// An item at the end of a menu.
QAction* Accion(QMenu* menu, const QString& nombre, const QString& texto);

}  // namespace tornix
