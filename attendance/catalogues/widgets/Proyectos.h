#pragma once
#include "FrameCatalogo.h"

class QTableWidget;

namespace tornix::db25 {

// The project catalogue, with the project's supervisors in a grid of 39 rows.
class TfrmProyectos : public FrameCatalogo {
  Q_OBJECT
 public:
  static constexpr int kRenglones = 39;

  explicit TfrmProyectos(TMainForm& main, QWidget* parent = nullptr);

  QWidget* pnlSupervisores;
  // Row 0 is the header (hints "ClaveSupervisor" and "Nombre"), rows 1..39 the data.
  QTableWidget* pgSupervisores;

  // The supervisors of the grid, rows 1 to 39 in order.
  QVector<SupervisorDeProyecto> Renglones() const;
  // The editor with the grid's supervisors as its extra.
  EstadoCatalogo Estado() const override;

 public slots:
  void Nuevo() override;
  void TraeClave(int clave) override { TraeProyecto(clave); }
  void TraeProyecto(int clave);
  // Looks a supervisor up into row r; true when found.
  bool TraeSupervisor(int clave, int renglon);
  // Enter in the key cell of the current row.
  void edClaveSupervisorKeyDown();
  void actSupervisoresExecute();
  void actSuprimirRenglonExecute();
  void SuprimeRenglon(int renglon);
  void LimpiaRenglon(int renglon);

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  int colClave() const;
  int colNombre() const;
};

}  // namespace tornix::db25
