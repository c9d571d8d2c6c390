#pragma once
#include "attendance/catalogues/Catalogo.h"

#include <QKeySequence>
#include <initializer_list>
#include <QStyle>
#include <QWidget>

class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QToolButton;

namespace tornix::db25 {

class TMainForm;

// A tool-bar button of the frames: name, hint ("Nuevo (Ctrl+U)"; its first word
// is the text) and icon.
QToolButton* BotonBarra(QWidget* padre, const char* nombre, const QString& hint, QStyle::StandardPixmap icono);

// The frames' tool bar `spnlTop`: "Nuevo", "Guardar", "Suprimir", the extra
// buttons given, and "Ayuda" at the right.
struct BarraFrame {
  QWidget* spnlTop;
  QToolButton *btnNuevo, *btnGuardar, *btnSuprimir, *btnAyuda;
};
BarraFrame CreaBarraFrame(QWidget* frame, std::initializer_list<QToolButton*> extra = {});
// The tool bar into a frame's members of the same names.
template <class F>
void PonBarra(F* f, const BarraFrame& b) {
  f->spnlTop = b.spnlTop;
  f->btnNuevo = b.btnNuevo;
  f->btnGuardar = b.btnGuardar;
  f->btnSuprimir = b.btnSuprimir;
  f->btnAyuda = b.btnAyuda;
}

// How a catalogue frame is laid out and wired: its key word ("Puesto"), field
// captions, edits and their columns, lookup dialog and mode, lookup key and help topic.
struct DisenoCatalogo {
  enum Tipo { Texto, Moneda, Entero };
  struct Campo {
    QString control;
    QString caption;
    QString columna;  // empty: not written by the family's save
    Tipo tipo = Texto;
  };
  QString nombre;          // "Puesto": edClavePuesto, lblClavePuesto
  QString captionClave;    // "Clave Puesto *"
  QVector<Campo> campos;   // in screen order
  QString principal;       // the main description edit (focused by "Nuevo")
  QString botonSeleccion;  // "sbSeleccionaPuestos"
  QString hintSeleccion;
  QString seleccion;  // lookup dialog class
  QString modo;
  QKeySequence teclaSeleccion;
  QString ayuda;
};

// The catalogue frame family: a tool bar with "Nuevo", "Guardar", "Suprimir" and
// "Ayuda", the key edit and label, the lookup button and the data edits. The
// family's operations run in a Catalogo; members add their load method and
// their differences.
class FrameCatalogo : public QWidget {
  Q_OBJECT
 public:
  FrameCatalogo(TMainForm& main, const DefCatalogo& def, DisenoCatalogo diseno, Catalogo::Ganchos ganchos = {},
                QWidget* parent = nullptr);

  TMainForm& main() const { return main_; }
  Catalogo& catalogo() { return catalogo_; }
  bool EsNuevo() const { return nuevo_; }

  QWidget* spnlTop;
  QToolButton* btnNuevo;
  QToolButton* btnGuardar;
  QToolButton* btnSuprimir;
  QToolButton* btnAyuda;
  QLineEdit* edClave;
  QLabel* lblClave;
  QToolButton* sbSelecciona;
  QFormLayout* forma;

  // A data edit by its control name; null when there is none.
  QLineEdit* Edit(const QString& control) const;
  QDoubleSpinBox* Moneda(const QString& control) const;
  // The key edit as an integer (whole part).
  int ClaveEdit() const;
  // The family's state of the frame, the written columns from the edits.
  virtual EstadoCatalogo Estado() const;

 public slots:
  // Key edit 0, key label and every data edit empty.
  virtual void Nuevo();
  // The member's load method on a key (Enter in the key edit).
  virtual void TraeClave(int clave) = 0;
  void UltimaClave();
  void btnNuevoClick();
  void btnGuardarClick();
  void btnSuprimirClick();
  void btnAyudaClick();
  void sbSeleccionaClick();

 protected:
  void ponNuevo(bool si) { nuevo_ = si; }

 private:
  TMainForm& main_;
  Catalogo catalogo_;
  DisenoCatalogo diseno_;
  bool nuevo_ = false;
};

}  // namespace tornix::db25
