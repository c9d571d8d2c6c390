#pragma once
#include "attendance/reports/screens/ProtocoloPlantilla.h"

#include <functional>
#include <memory>

class QWidget;

namespace tornix::reportes {
class FuenteDatos;
}

namespace tornix::db25 {

class TMainForm;

// The menu actions of a report number's template, for every screen that
// prints one: print previews the template in use; design, original and a
// stored file need the level the protocol asks and are refused otherwise.
void ImprimePlantilla(QWidget* padre, ProtocoloPlantilla& p, std::shared_ptr<reportes::FuenteDatos> fuente);
// Opens the designer on the rows `fuente` gives (asked only once the level
// allows it; none: stop); the result stays with the screen and, on "Si", is stored.
void DisenaPlantilla(TMainForm& main, QWidget* padre, ProtocoloPlantilla& p,
                     const std::function<std::unique_ptr<reportes::FuenteDatos>()>& fuente);
void OriginalPlantilla(TMainForm& main, ProtocoloPlantilla& p);
// Stores the template file `pideArchivo` answers (empty: none chosen).
void ArchivoPlantilla(TMainForm& main, ProtocoloPlantilla& p, const std::function<QString()>& pideArchivo);

}  // namespace tornix::db25
