#pragma once
// The frame of a catalogue tab of the enrollment program: the list in a grid
// with the four exports, an editor with the key box, the key label and the
// description, and "Nuevo", "Guardar", "Suprimir". A catalogue adds its own
// editor controls and gives its texts; the rules are CatalogoDB's.

#include "CatalogoEnroll.h"
#include "shared/Conexion.h"
#include "shared/widgets/ModeloLista.h"

#include <QWidget>

class QFormLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QVBoxLayout;

namespace tornix {
class GridKit;
}

namespace tornix::enroll {

class TfraCatalogoEnroll : public QWidget {
  Q_OBJECT
 public:
  struct Textos {
    QString clave;          // key control names: "ClaveZH" gives edClaveZH, lblClaveZH
    QString descripcion;    // description box name ("edDescripcionZH")
    QString grid;           // grid name ("gcZonasHorarias")
    QString contextoAbrir;  // log line of a list that cannot be opened, under "TornixEnroll"
    QString pideNuevo, faltaDescripcion = QStringLiteral("Falta la descripción"), errModificar, errAnadir;
    QString pideClaveSuprimir, noExiste, suprimido, errSuprimir;
    QString tituloExporta;
    int largoDescripcion = 0;  // most characters typed (0: no limit)
    QString etiquetaDescripcion = QStringLiteral("Descripción");
    bool navegador = false;  // the record counter under the grid
  };
  TfraCatalogoEnroll(QWidget* owner, const DefCatalogo& def, const Textos& textos);
  ~TfraCatalogoEnroll() override;

  QLabel* pnlMensaje = nullptr;  // the host's status line
  bool bEditing = false;

  bool ConnectDB();
  bool OpenData();
  void RefreshData();
  void Nuevo();
  int Max();
  // The editor's key (Guardar's step 1).
  int ClaveEditor() const;
  // Grid rows and the focused one (source rows).
  int Filas() const;
  const FilaCatalogo& Fila(int r) const;
  int FilaActual() const;
  void EnfocaFila(int r);

  QSpinBox* edClave;
  QLabel* lblClave;
  QLineEdit* edDescripcion;
  QPushButton *btnNuevo, *btnGuardar, *btnSuprimir;
  GridKit* grid;

 public slots:
  void btnNuevoClick();
  void btnGuardarClick();
  void btnSuprimirClick();
  // Enter in the key box looks the key up in the grid's first column.
  void BuscaClave();

 protected:
  // The written values in the order of the definition's columns (description first).
  virtual QVariantList Valores();
  // The row shown after a save.
  virtual FilaCatalogo FilaGuardada(int clave) { return FilaCatalogo{clave} + Valores(); }
  // The catalogue's controls from a listed row.
  virtual void CargaFila(const FilaCatalogo&) {}
  // After Nuevo emptied the key label and the description.
  virtual void AlNuevo() {}
  // Before a save: false (after telling the user) refuses it.
  virtual bool Valida() { return true; }
  // The description checked for blanks.
  virtual QString Descripcion() const;
  void Mensaje(const QString& texto);
  CatalogoDB db() const { return CatalogoDB(conexion_.db(), def_); }

  QFormLayout* editor;    // the catalogue's controls go here
  QHBoxLayout* botones;   // the row of Nuevo, Guardar, Suprimir
  QVBoxLayout* bajoGrid;  // below the exports
  Conexion conexion_;
  DefCatalogo def_;
  Textos textos_;

 private:
  bool eventFilter(QObject* o, QEvent* e) override;
  void conectaSeleccion();
  ModeloLista<FilaCatalogo>* modelo_ = nullptr;
};

}  // namespace tornix::enroll
