#pragma once
// The pickers of the enrollment program's catalogues: one grid of the list; a
// double click on a row hands its key to the calling frame according to Opcion
// and closes. Zone picker: "Grupos" (the group frame's TraeZH) and "Enroll";
// group and department pickers: "Enroll".

#include "CatalogoEnroll.h"
#include "shared/Conexion.h"
#include "shared/widgets/ModeloLista.h"

#include <QDialog>

namespace tornix {
class GridKit;
}

namespace tornix::enroll {

class TfrmSeleccionarCatalogo : public QDialog {
  Q_OBJECT
 public:
  QString Opcion;
  QWidget* ptr_Frame = nullptr;
  QWidget* ptr_Form = nullptr;  // not read by these pickers

  bool ConnectDB();
  bool OpenData();
  // Hands over the key of a source row and closes; -1 does nothing.
  void EntregaFila(int fila);
  int Filas() const;
  GridKit* grid;

 public slots:
  void DblClick();

 protected:
  TfrmSeleccionarCatalogo(QWidget* parent, const QString& caption, const QString& nombreGrid, const DefCatalogo& def);
  // The key to the caller of the mode.
  virtual void Entrega(int clave) = 0;

 private:
  Conexion conexion_;
  DefCatalogo def_;
  ModeloLista<FilaCatalogo>* modelo_;
};

class TfrmSeleccionarZonasHorarias : public TfrmSeleccionarCatalogo {
  Q_OBJECT
 public:
  explicit TfrmSeleccionarZonasHorarias(QWidget* parent = nullptr);

 protected:
  void Entrega(int clave) override;
};

class TfrmSeleccionarGrupos : public TfrmSeleccionarCatalogo {
  Q_OBJECT
 public:
  explicit TfrmSeleccionarGrupos(QWidget* parent = nullptr);

 protected:
  void Entrega(int clave) override;
};

class TfrmSeleccionarDepartamentos : public TfrmSeleccionarCatalogo {
  Q_OBJECT
 public:
  explicit TfrmSeleccionarDepartamentos(QWidget* parent = nullptr);

 protected:
  void Entrega(int clave) override;
};

}  // namespace tornix::enroll
