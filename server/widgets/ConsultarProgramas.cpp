/*
 * Lists the weekly schedule in a grid with one row per entry. The constructor binds the columns to
 * the fields of EntradaPrograma, gives the model to the grid and, if the connection opens, loads
 * the rows; OpenDataProgramas can be called again to replace them.
 */
#include "ConsultarProgramas.h"

#include "shared/widgets/GridKit.h"

#include <QTableView>

namespace tornix {

TfraConsultarProgramas* TfraConsultarProgramas::Instancia = nullptr;

TfraConsultarProgramas::TfraConsultarProgramas(QWidget* owner)
    : TfraConsultaServidor(owner, QStringLiteral("ConsultarProgramas"), QStringLiteral("gcProgramas"),
                           QStringLiteral("Tornix Server Programas")) {
  Instancia = this;
  setObjectName(QStringLiteral("fraConsultarProgramas"));
  using E = EntradaPrograma;
  modelo_ = new ModeloLista<E>(
      {{QStringLiteral("Día"), [](const E& e) { return QVariant(NombreDia(e.dia)); }},
       {QStringLiteral("Hora"), [](const E& e) { return QVariant(e.hora.toString(QStringLiteral("HH:mm"))); }},
       {QStringLiteral("Tipo Proceso"), [](const E& e) { return QVariant(e.tipoProceso); }},
       {QStringLiteral("Descripción"), [](const E& e) { return QVariant(e.descripcion); }},
       {QStringLiteral("ID Programa"), [](const E& e) { return QVariant(e.idPrograma); }},
       {QStringLiteral("Núm. Día"), [](const E& e) { return QVariant(e.dia); }}},
      this);
  gcProgramas = grid_;
  gcProgramas->setModel(modelo_);
  // Columns count from 0, so 4 is "ID Programa"; the summary there counts rows.
  gcProgramas->setResumen(4, GridKit::Resumen::Cuenta);
  if (ConnectDB()) OpenDataProgramas();
}

TfraConsultarProgramas::~TfraConsultarProgramas() {
  if (Instancia == this) Instancia = nullptr;
}

bool TfraConsultarProgramas::OpenDataProgramas() {
  const auto r = ProgramacionGeneral(conexion_.db(), QStringLiteral("TornixServer"));
  // Leaving before the model is touched keeps the rows of the last good read on screen.
  if (!r) return false;
  modelo_->ponFilas(*r);
  gcProgramas->tabla()->resizeColumnsToContents();
  return true;
}

}  // namespace tornix
