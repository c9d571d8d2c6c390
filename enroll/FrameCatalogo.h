#pragma once
// The enrollment program's catalogue tabs on the family's frame: the list in a
// grid with the four exports, the editor with the key box, the key label and
// the description, "Nuevo", "Guardar", "Suprimir" under it; the boxes captioned
// "Tornix Server", the outcomes of a save and a delete in the host's status
// line; its saves and deletes bounded and on the frame's worker, each on a
// connection of its own. A catalogue adds its own editor controls and gives
// its texts.

#include "CatalogoEnroll.h"
#include "shared/Conexion.h"
#include "terminales/TrabajoTerminales.h"
#include "shared/widgets/FrameCatalogo.h"
#include "shared/widgets/ModeloLista.h"

#include <atomic>
#include <memory>

class QPushButton;
class QVBoxLayout;

namespace tornix {
class GridKit;
}

namespace tornix::enroll {

class TfraCatalogoEnroll : public TfraCatalogo {
  Q_OBJECT
 public:
  struct Textos {
    QString clave;          // key control names: "ClaveZH" gives edClaveZH, lblClaveZH
    QString descripcion;    // description box name ("edDescripcionZH")
    QString grid;           // grid name ("gcZonasHorarias")
    QString contextoAbrir;  // log line of a list that cannot be read, under "TornixEnroll"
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
  // Reads the list on the frame's worker, on a connection of its own; the grid
  // fills when the rows arrive, the first row focused. A newer read supersedes
  // an older one.
  bool OpenData();
  // The list is on its way.
  bool LeyendoLista() const { return lecturas_ > 0; }
  void RefreshData();
  int Max();
  // The editor's key (Guardar's step 1).
  int ClaveEditor() const;
  // Grid rows and the focused one (source rows).
  int Filas() const;
  const FilaCatalogo& Fila(int r) const;
  int FilaActual() const;
  void EnfocaFila(int r);

  EstadoCatalogo Estado() const override;

  QSpinBox* edClave;
  QLineEdit* edDescripcion;
  QPushButton *btnNuevo, *btnGuardar, *btnSuprimir;
  GridKit* grid;

 public slots:
  void Nuevo() override;
  void btnNuevoClick() override;
  void btnGuardarClick() override;
  // Enter in the key box looks the key up in the grid's first column.
  void BuscaClave();

 protected:
  // The written values in the order of the definition's columns (description first).
  virtual QVariantList Valores() const;
  // The row shown after a save.
  virtual FilaCatalogo FilaGuardada(int clave) { return FilaCatalogo{clave} + Valores(); }
  // The catalogue's controls from a listed row.
  virtual void CargaFila(const FilaCatalogo&) {}
  // After Nuevo emptied the key label and the description.
  virtual void AlNuevo() {}
  void Mensaje(const QString& texto);
  // The family's class on the frame's connection, its writes on the worker.
  CatalogoDB db() const;

  CatalogoDB Base() const override { return db(); }
  Aviso AvisoDe(const CatalogoDB::DesenlaceGuardado& d) const override;
  Aviso AvisoDe(const CatalogoDB::DesenlaceSupresion& d) const override;
  QString PreguntaSupresion() const override;
  void Muestra(const Aviso& aviso) override;
  bool Pregunta(const QString& texto) override;
  void ClaveTecleada() override { BuscaClave(); }
  // The saved key's own row in the grid, then the key label.
  void AlGuardar(const CatalogoDB::DesenlaceGuardado& d) override;
  // The deleted row out of the grid, the editor from the row now focused.
  void AlSuprimir(const CatalogoDB::DesenlaceSupresion& d) override;

  QFormLayout* editor;    // the catalogue's controls go here
  QHBoxLayout* botones;   // the row of Nuevo, Guardar, Suprimir
  QVBoxLayout* bajoGrid;  // below the exports
  Conexion conexion_;
  DefCatalogo def_;
  Textos textos_;

 private:
  void conectaSeleccion();
  void MuestraLista(const Resultado<QVector<FilaCatalogo>>& lista);
  ModeloLista<FilaCatalogo>* modelo_ = nullptr;
  int lecturas_ = 0;  // list reads on their way
  int vueltaLista_ = 0;    // the newest list read: rows of an older one are dropped
  std::shared_ptr<std::atomic<int>> vigente_ = std::make_shared<std::atomic<int>>(0);
  mutable TrabajoTerminales escritor_{QStringLiteral("CatalogoEnroll")};
};

}  // namespace tornix::enroll
