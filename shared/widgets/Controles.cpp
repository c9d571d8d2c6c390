/*
 * Makes the small controls that windows are built from. Nombrado sets the object name and hands
 * back the same pointer, so the builders can go on with the control's own type. The parent passed
 * in owns the widget and the caller keeps a plain pointer.
 */
#include "Controles.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

namespace tornix {

namespace {
// T is deduced from the argument, so a QSpinBox comes back as a QSpinBox and needs no cast.
template <typename T>
T* Nombrado(T* control, const QString& nombre) {
  control->setObjectName(nombre);
  return control;
}
}  // namespace

QLabel* Etiqueta(QWidget* padre, const QString& nombre, int ancho) {
  auto* l = Nombrado(new QLabel(padre), nombre);
  l->setMinimumWidth(ancho);
  return l;
}

QPushButton* Boton(QWidget* padre, const QString& nombre, const QString& texto, const QString& hint) {
  auto* b = Nombrado(new QPushButton(texto, padre), nombre);
  if (!hint.isEmpty()) b->setToolTip(hint);
  return b;
}

QToolButton* BotonTexto(QWidget* padre, const QString& nombre, const QString& texto, const QString& hint) {
  auto* b = Nombrado(new QToolButton(padre), nombre);
  b->setText(texto);
  if (!hint.isEmpty()) b->setToolTip(hint);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return b;
}

QToolButton* BotonIcono(QWidget* padre, const QString& nombre, const QString& hint, QStyle::StandardPixmap icono) {
  auto* b = Nombrado(new QToolButton(padre), nombre);
  b->setToolTip(hint);
  // The icon comes from the parent's style, so padre must not be null here.
  b->setIcon(padre->style()->standardIcon(icono));
  return b;
}

QLineEdit* Edicion(QWidget* padre, const QString& nombre, int largo) {
  auto* e = Nombrado(new QLineEdit(padre), nombre);
  e->setMaxLength(largo);
  return e;
}

QSpinBox* Spin(QWidget* padre, const QString& nombre, int minimo, int maximo, int valor) {
  auto* s = Nombrado(new QSpinBox(padre), nombre);
  // The range goes first because setValue() clamps to the current one: with the default 0 to 99, a
  // value of 500 would end up as 99.
  s->setRange(minimo, maximo);
  s->setValue(valor);
  return s;
}

QCheckBox* Caja(QWidget* padre, const QString& nombre, const QString& texto) {
  return Nombrado(new QCheckBox(texto, padre), nombre);
}

QCheckBox* CajaMostrar(QWidget* padre, const QString& nombre, QLineEdit* clave) {
  clave->setEchoMode(QLineEdit::Password);
  QCheckBox* c = Caja(padre, nombre, QStringLiteral("Mostrar"));
  // clave is the context object, so the connection ends when the edit is destroyed and the
  // captured pointer is not used after that.
  QObject::connect(c, &QCheckBox::toggled, clave,
                   [clave](bool ver) { clave->setEchoMode(ver ? QLineEdit::Normal : QLineEdit::Password); });
  return c;
}

BarraCatalogo BotonesCatalogo(QWidget* padre, QBoxLayout* fila) {
  // The braces evaluate in order, so the buttons are also created in the order of the struct's
  // fields, which gives the default tab order.
  const BarraCatalogo b{Boton(padre, QStringLiteral("btnNuevo"), QStringLiteral("Nuevo")),
                        Boton(padre, QStringLiteral("btnGuardar"), QStringLiteral("Guardar")),
                        Boton(padre, QStringLiteral("btnSuprimir"), QStringLiteral("Suprimir"))};
  for (QPushButton* p : {b.nuevo, b.guardar, b.suprimir}) fila->addWidget(p);
  return b;
}

QAction* Accion(QMenu* menu, const QString& nombre, const QString& texto) {
  return Nombrado(menu->addAction(texto), nombre);
}

}  // namespace tornix
