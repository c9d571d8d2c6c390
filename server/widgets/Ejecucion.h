#pragma once
#include "ConsultaServidor.h"
#include "ProgramasDB.h"
#include "shared/widgets/ModeloLista.h"

#include <QDate>

class QDateEdit;

namespace tornix {

// "Ejecución": what the scheduler and the workers did between two dates, one row
// per day run and process, latest first.
class TfraEjecucion : public TfraConsultaServidor {
  Q_OBJECT
 public:
  explicit TfraEjecucion(QWidget* owner = nullptr);
  ~TfraEjecucion() override;
  static TfraEjecucion* Instancia;

  QDateEdit* dtFechaINI;
  QDateEdit* dtFechaFIN;
  GridKit* gcEjecucion;
  ModeloLista<EjecucionProceso>* modelo() const { return modelo_; }

  bool OpenDataEjecucion(const QDate& FechaINI, const QDate& FechaFIN);

 protected:
  bool AbreDatos() override;

 private:
  ModeloLista<EjecucionProceso>* modelo_;
};

}  // namespace tornix
