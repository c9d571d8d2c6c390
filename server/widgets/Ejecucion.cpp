/*
 * Lists process runs between two dates, one row per EjecucionProceso. The constructor sets up the
 * date range, the columns and the grid, and then loads the rows if the connection opens. Loading
 * happens directly in the calling thread, unlike the punch queries, so the window waits until
 * LeeEjecucion returns.
 */
#include "Ejecucion.h"

#include "ConsultarRegistros.h"
#include "shared/widgets/GridKit.h"

#include <QDateEdit>
#include <QTableView>

namespace tornix {

TfraEjecucion* TfraEjecucion::Instancia = nullptr;

TfraEjecucion::TfraEjecucion(QWidget* owner)
    : TfraConsultaServidor(owner, QStringLiteral("Ejecucion"), QStringLiteral("gcEjecucion"),
                           QStringLiteral("Tornix Server Registros")) {
  Instancia = this;
  setObjectName(QStringLiteral("fraEjecucion"));
  // Has to come before the load at the end of the constructor, which reads both date fields.
  PonRangoFechas(dtFechaINI, dtFechaFIN);

  using E = EjecucionProceso;
  // Codes such as status and kind of run are turned into text when a cell is asked for; the rows
  // keep the original values. A row without a valid date has weekday 0, for which TextoDiaSemana
  // gives an empty text.
  modelo_ = new ModeloLista<E>(
      {{QStringLiteral("ID Ejecución"), [](const E& e) { return QVariant(e.idProgramaDia); }},
       {QStringLiteral("ID Programa"), [](const E& e) { return e.idPrograma; }},
       {QStringLiteral("Fecha"), [](const E& e) { return QVariant(e.fecha); }},
       {QStringLiteral("Día Semana"), [](const E& e) { return QVariant(TextoDiaSemana(e.fecha.date().dayOfWeek())); }},
       {QStringLiteral("Tipo Proceso"), [](const E& e) { return QVariant(e.tipoProceso); }},
       {QStringLiteral("Descripción"),
        [](const E& e) { return QVariant(TextoDescripcionProceso(e.tipoProceso, e.descripcion)); }},
       {QStringLiteral("Status"), [](const E& e) { return QVariant(TextoStatusProceso(e.status)); }},
       {QStringLiteral("Tipo Ejecución"), [](const E& e) { return QVariant(TextoTipoEjecucion(e.tipoEjecucion)); }},
       {QStringLiteral("Estación"), [](const E& e) { return e.estacion; }},
       {QStringLiteral("IP"), [](const E& e) { return e.ip; }},
       {QStringLiteral("Modelo"), [](const E& e) { return e.modelo; }},
       {QStringLiteral("Serial"), [](const E& e) { return e.serial; }},
       {QStringLiteral("Fecha Inicial"), [](const E& e) { return e.fechaIni; }},
       {QStringLiteral("Fecha Final"), [](const E& e) { return e.fechaFin; }},
       {QStringLiteral("ID Proceso"), [](const E& e) { return e.idProceso; }}},
      this);
  gcEjecucion = grid_;
  gcEjecucion->setModel(modelo_);
  // Column 0 is "ID Ejecución"; its summary counts the rows.
  gcEjecucion->setResumen(0, GridKit::Resumen::Cuenta);
  if (ConnectDB()) OpenDataEjecucion(dtFechaINI->date(), dtFechaFIN->date());
}

TfraEjecucion::~TfraEjecucion() {
  if (Instancia == this) Instancia = nullptr;
}

// The dates are taken from the fields at each call, so a reload follows whatever range the user
// has set by then.
bool TfraEjecucion::AbreDatos() { return OpenDataEjecucion(dtFechaINI->date(), dtFechaFIN->date()); }

bool TfraEjecucion::OpenDataEjecucion(const QDate& FechaINI, const QDate& FechaFIN) {
  const auto r = LeeEjecucion(conexion_.db(), FechaINI, FechaFIN, QStringLiteral("TornixServer"));
  // On failure the model is left alone and the grid keeps the previous rows.
  if (!r) return false;
  modelo_->ponFilas(*r);
  gcEjecucion->tabla()->resizeColumnsToContents();
  return true;
}

}  // namespace tornix
