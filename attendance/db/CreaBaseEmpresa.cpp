#include "CreaBaseEmpresa.h"

namespace tornix::db {

int CreaBaseEmpresa(const ParametrosDB& p, CargadorEsquema& cargador) {
  // The engine installer runs here, on the new database, after the schema.
  const CargadorEsquema::Paso motor;
  return cargador.creaBaseDeDatos(p, motor);
}

}  // namespace tornix::db
