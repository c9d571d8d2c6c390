/*
 * Runs the print, design, restore and load actions of one report template on the
 * ProtocoloPlantilla the caller passes, so that a screen supplies just the rows and a way to ask
 * for a file. Designing tests the level, fetches the rows, picks the text to edit and then runs
 * the designer as a modal dialog. Refusals end in SinAcceso, and a failed store shows the text
 * carried by its result.
 */
#include "AccionesPlantilla.h"

#include "attendance/context/Avisos.h"
#include "reports/widgets/DisenadorReporte.h"
#include "reports/FuenteDatos.h"
#include "reports/PlantillasIncluidas.h"
#include "reports/widgets/VistaPrevia.h"
#include "attendance/shell/Main.h"

namespace tornix::db25 {

void ImprimePlantilla(QWidget* padre, ProtocoloPlantilla& p, std::shared_ptr<reportes::FuenteDatos> fuente) {
  reportes::MuestraReporte(padre, p.Carga(), p.incluida(), std::move(fuente));
}

void DisenaPlantilla(TMainForm& main, QWidget* padre, ProtocoloPlantilla& p,
                     const std::function<std::unique_ptr<reportes::FuenteDatos>()>& fuente) {
  if (!p.PuedeDisenar()) {
    main.SinAcceso();
    return;
  }
  const auto filas = fuente();
  if (!filas) return;
  const reportes::Eleccion e = reportes::EligePlantilla(p.Carga(), p.incluida());
  if (!e.aviso.isEmpty()) avisos::Informacion(e.aviso);
  // filas owns the rows until the modal run below has returned; the designer is handed the object,
  // not its ownership.
  reportes::TfrmDisenadorReporte d(e.incluida ? reportes::TextoIncluido(p.incluida()) : p.actual(), *filas, padre);
  if (d.exec() != QDialog::Accepted) return;
  p.Disenado(d.texto());
  if (!avisos::Pregunta(QStringLiteral("¿Desea guardar los cambios?"))) return;
  if (const auto r = p.Guarda(d.texto()); !r) avisos::Error(r.error());
}

void OriginalPlantilla(TMainForm& main, ProtocoloPlantilla& p) {
  if (!p.Original()) main.SinAcceso();
}

void ArchivoPlantilla(TMainForm& main, ProtocoloPlantilla& p, const std::function<QString()>& pideArchivo) {
  if (!p.PuedeDisenar()) {
    main.SinAcceso();
    return;
  }
  if (const auto r = p.GuardaArchivo(pideArchivo()); !r) avisos::Informacion(r.error());
}

}  // namespace tornix::db25
