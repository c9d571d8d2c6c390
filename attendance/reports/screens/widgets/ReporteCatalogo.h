#pragma once
#include "FrameReporte.h"
#include "attendance/reports/screens/ListadosCatalogos.h"

namespace tornix::db25 {

// A catalogue listing (TfrmReportePuestos, TfrmReporteDepartamentos, ...; one
// frame class over the listings' table): search by description, print as a
// table, and open the focused row in the catalogue's own module tab, which the
// listing does not own.
class TfrmReporteCatalogo : public TfrmReporte {
  Q_OBJECT
 public:
  TfrmReporteCatalogo(TMainForm& main, const DefListado& d, QWidget* parent = nullptr);

  const DefListado& listado() const { return listado_; }
  QLineEdit* edDescripcion;

 public slots:
  void mnuImprimirClick() override;
  // Opens the catalogue frame on the focused row (double click, Enter).
  void cxViewDblClick();

 protected:
  Resultado<Sentencia> Construye() override;
  void DespuesDeBuscar() override;

 private:
  DefListado listado_;
};

}  // namespace tornix::db25
