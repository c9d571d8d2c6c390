/*
 * Declares the schedule frame, whose public OpenDataProgramas does the loading, both for its
 * constructor and for the base class.
 */
#pragma once
#include "ConsultaServidor.h"
#include "ProgramasDB.h"
#include "shared/widgets/ModeloLista.h"

namespace tornix {

// "Programación General": the whole weekly schedule, every kind together.
class TfraConsultarProgramas : public TfraConsultaServidor {
  Q_OBJECT
 public:
  explicit TfraConsultarProgramas(QWidget* owner = nullptr);
  ~TfraConsultarProgramas() override;
  static TfraConsultarProgramas* Instancia;

  GridKit* gcProgramas;
  ModeloLista<EntradaPrograma>* modelo() const { return modelo_; }

  bool OpenDataProgramas();

 protected:
  // The base class reloads through this hook; the result is false when the query failed.
  bool AbreDatos() override { return OpenDataProgramas(); }

 private:
  ModeloLista<EntradaPrograma>* modelo_;
};

}  // namespace tornix
