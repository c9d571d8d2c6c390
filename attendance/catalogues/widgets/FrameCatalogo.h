#pragma once
#include "attendance/catalogues/Catalogo.h"
#include "terminales/TrabajoTerminales.h"
#include "shared/widgets/FrameCatalogo.h"

#include <QKeySequence>
#include <QSqlRecord>
#include <QStyle>
#include <QWidget>

#include <initializer_list>
#include <optional>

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
  QString nombre;                 // "Puesto": edClavePuesto, lblClavePuesto
  QString captionClave;           // "Clave Puesto *"
  QVector<CampoCatalogo> campos;  // in screen order
  QString principal;              // the main description edit (focused by "Nuevo")
  QString botonSeleccion;         // "sbSeleccionaPuestos"
  QString hintSeleccion;
  QString seleccion;  // lookup dialog class
  QString modo;
  QKeySequence teclaSeleccion;
  QString ayuda;
};

// TornixDB25's catalogue frames on the family's frame: the tool bar with
// "Nuevo", "Guardar", "Suprimir" and "Ayuda", the key edit with its lookup
// button, the messages through avisos, the rights and audit rows of Catalogo;
// its saves and deletes on the frame's worker, each on a context of its own of
// the window's login. Members add their load method and their differences.
class FrameCatalogo : public TfraCatalogo {
  Q_OBJECT
 public:
  FrameCatalogo(TMainForm& main, const DefCatalogo& def, const DisenoCatalogo& diseno, Catalogo::Ganchos ganchos = {},
                QWidget* parent = nullptr);

  TMainForm& main() const { return main_; }
  const Catalogo& catalogo() const { return catalogo_; }

  QWidget* spnlTop;
  QToolButton* btnNuevo;
  QToolButton* btnGuardar;
  QToolButton* btnSuprimir;
  QToolButton* btnAyuda;
  QLineEdit* edClave;
  QToolButton* sbSelecciona;

  // The row of a key; nothing when there is none (a database error is shown).
  std::optional<QSqlRecord> Lee(int clave) const;

 public slots:
  // The member's load method on a key (Enter in the key edit).
  virtual void TraeClave(int clave) = 0;
  void btnAyudaClick();
  void sbSeleccionaClick();

 protected:
  CatalogoDB Base() const override { return catalogo_.base(); }
  Aviso AvisoDe(const CatalogoDB::DesenlaceGuardado& d) const override { return catalogo_.AvisoDe(d); }
  Aviso AvisoDe(const CatalogoDB::DesenlaceSupresion& d) const override { return catalogo_.AvisoDe(d); }
  QString PreguntaSupresion() const override { return kPreguntaSuprimir; }
  void Muestra(const Aviso& aviso) override { MuestraAviso(aviso); }
  bool Pregunta(const QString& texto) override;
  void ClaveTecleada() override { TraeClave(ClaveEdit()); }

 private:
  TMainForm& main_;
  Catalogo catalogo_;
  DisenoCatalogo diseno_;
  TrabajoTerminales escritor_{QStringLiteral("Catalogo")};
};

}  // namespace tornix::db25
