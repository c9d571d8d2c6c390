/*
 * Builds a company database by giving the loader the engine installer as its next step, with the
 * loader's sink for its failures.
 */
#include "CreaBaseEmpresa.h"

#include "attendance/engine/InstaladorMotor.h"

namespace tornix::db {

int CreaBaseEmpresa(const ParametrosDB& p, CargadorEsquema& cargador, bool escrituraForzada) {
  const CargadorEsquema::Paso motor = [](const QSqlDatabase& db, const Sumidero& sumidero) {
    return motor::InstaladorMotor(db, sumidero).Instala();
  };
  return cargador.creaBaseDeDatos(p, motor, escrituraForzada);
}

}  // namespace tornix::db
