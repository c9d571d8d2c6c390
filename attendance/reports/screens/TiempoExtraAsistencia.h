#pragma once
#include "reports/FuenteDatos.h"

#include <QStringList>

#include <memory>

namespace tornix::db25 {

// The overtime report of the general attendance report prints one line per run
// of consecutive rows of one employee and one calendar day (rows out of that
// order make several runs of one day). Every row gets its run's values so far,
// so the last row of a run holds the line's:
// - LaboradoDia: MinutosTrabajados of the run's last row whose TipoDia is not 100;
// - ExtraContinuoDia: TiempoExtraAutorizado of the rows whose TipoDia is not 100;
// - ExtraDiscontinuoDia: TiempoExtraAutorizado of the rows with TipoDia 100.
inline const QStringList kCamposTiempoExtra = {QStringLiteral("LaboradoDia"), QStringLiteral("ExtraContinuoDia"),
                                               QStringLiteral("ExtraDiscontinuoDia")};
// The rows with those three fields added (minutes); the variables are not copied.
std::unique_ptr<reportes::FuenteTabla> FuenteTiempoExtra(const reportes::FuenteDatos& filas);

}  // namespace tornix::db25
