#pragma once
#include "attendance/payroll/Importacion.h"

#include <functional>

class QWidget;

namespace tornix::nomina {

// Reads a Paradox table on a worker (LecturaParadox) behind a window-modal
// progress dialog with "Cancelar"; the window's events go on meanwhile.
// `alTerminar` gets the table, or why there is none, on this thread; it is not
// called once `padre` is gone.
void AbreParadox(QWidget* padre, const QString& archivo,
                 std::function<void(const Resultado<TablaOrigen>&)> alTerminar);

}  // namespace tornix::nomina
