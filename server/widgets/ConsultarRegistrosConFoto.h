#pragma once
#include "ConsultarRegistros.h"

namespace tornix {

// The photos that terminals pushed (RegFotoHuella), with the person they name.
class TfraConsultarRegistrosConFoto : public TfraConsultaPorFechas {
  Q_OBJECT
 public:
  explicit TfraConsultarRegistrosConFoto(QWidget* owner = nullptr);
  ~TfraConsultarRegistrosConFoto() override;
  static TfraConsultarRegistrosConFoto* Instancia;

 protected:
  server::ListaPorFechas Lista() const override { return server::ListaPorFechas::Fotos; }
  QStringList Titulos() const override;
  HazFila Fila() const override;
  QList<int> ColumnasFoto() const override { return {8}; }
};

}  // namespace tornix
