#pragma once
// The catalogue frame of the programs: the key control and the key label, the
// data edits, "Nuevo", "Guardar" and "Suprimir" on the family's CatalogoDB. A
// program configures it (its buttons and layout, its connection, its messages
// and its rights and audit hooks); a member adds its controls and differences.

#include "shared/Catalogo.h"

#include <QVector>
#include <QWidget>

class QAbstractButton;
class QDoubleSpinBox;
class QFormLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace tornix {

// A data edit of a catalogue frame and the column it writes.
struct CampoCatalogo {
  enum Tipo { Texto, Moneda, Entero };
  QString control;
  QString caption;
  QString columna;  // empty: not written by the family's save
  Tipo tipo = Texto;
  int largo = 0;  // Texto: most characters typed (0: no limit)
};

// The frame's key row and data edits.
struct DisenoFrameCatalogo {
  enum Clave {
    Edit,  // a line edit of digits: Enter loads the key
    Caja,  // a spin box from -1: Enter looks the key up
  };
  Clave clave = Edit;
  QString nombreClave;            // the key control ("edClavePuesto")
  QString nombreEtiqueta;         // the key label ("lblClavePuesto")
  QString captionClave;           // "Clave Puesto *"
  QVector<CampoCatalogo> campos;  // in screen order
  QString principal;              // the edit "Nuevo" focuses; empty: none
};

class TfraCatalogo : public QWidget {
  Q_OBJECT
 public:
  explicit TfraCatalogo(const DisenoFrameCatalogo& diseno, QWidget* parent = nullptr);

  bool EsNuevo() const { return nuevo_; }
  // A save or a delete was sent off and its outcome has not been shown yet.
  bool Escribiendo() const { return escribiendo_; }

  QLabel* lblClave;
  QFormLayout* forma;      // the key row, then a row for each data edit; placed by the program
  QHBoxLayout* filaClave;  // the key control and the key label

  // A data edit by its control name; null when there is none.
  QLineEdit* Edit(const QString& control) const;
  QDoubleSpinBox* Moneda(const QString& control) const;
  // The key control's key (a line edit's whole part).
  int ClaveEdit() const;
  void PonClaveEdit(int clave);
  // The family's state of the frame, the written columns from the edits.
  virtual EstadoCatalogo Estado() const;

 public slots:
  // Key control 0, key label and every data edit empty.
  virtual void Nuevo();
  // The next key into the key control.
  void UltimaClave();
  // New-record mode with the next key.
  virtual void btnNuevoClick();
  // The family's checks, the member's own (Valida), then the write by the
  // hook `aparte`; its outcome is shown when it comes back.
  virtual void btnGuardarClick();
  // The family's checks, the question, then the delete the same way.
  virtual void btnSuprimirClick();

 signals:
  // The outcome of a save or a delete was shown.
  void Escrito();

 protected:
  // The key control as built.
  QLineEdit* EditClave() const { return edit_; }
  QSpinBox* CajaClave() const { return caja_; }
  // The program's buttons, wired to the operations.
  void PonBotones(QAbstractButton* nuevo, QAbstractButton* guardar, QAbstractButton* suprimir);
  void ponNuevo(bool si) { nuevo_ = si; }
  // Guardar and Suprimir held off until the write comes back.
  bool empiezaEscritura();
  void terminaEscritura();
  // `escribe` on the family's class by the hook `aparte`, then, on this
  // thread, `muestra` (or the refusal of the worker's connection) and Escrito.
  void escribeAparte(const CatalogoDB& catalogo, std::function<void(const CatalogoDB&)> escribe,
                     std::function<void()> muestra);

  // The program's side: the family's class on its connection with its hooks,
  // its messages of the outcomes, its boxes and question.
  virtual CatalogoDB Base() const = 0;
  virtual Aviso AvisoDe(const CatalogoDB::DesenlaceGuardado& d) const = 0;
  virtual Aviso AvisoDe(const CatalogoDB::DesenlaceSupresion& d) const = 0;
  virtual QString PreguntaSupresion() const = 0;
  virtual void Muestra(const Aviso& aviso) = 0;
  virtual bool Pregunta(const QString& texto) = 0;
  // Enter in the key control.
  virtual void ClaveTecleada() = 0;

  // The member's check after the family's, before the write; false (after
  // telling the user) refuses the save.
  virtual bool Valida() { return true; }
  // After a save: the key label and, in new-record mode, the key control hold
  // the saved key; the mode ends.
  virtual void AlGuardar(const CatalogoDB::DesenlaceGuardado& d);
  // After a delete: Nuevo.
  virtual void AlSuprimir(const CatalogoDB::DesenlaceSupresion& d);

  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  DisenoFrameCatalogo diseno_;
  QLineEdit* edit_ = nullptr;
  QSpinBox* caja_ = nullptr;
  QAbstractButton* guardar_ = nullptr;
  QAbstractButton* suprimir_ = nullptr;
  bool guardarActivo_ = true, suprimirActivo_ = true;
  bool nuevo_ = false;
  bool escribiendo_ = false;
};

}  // namespace tornix
