#include "CreaBaseEmpresa.h"

// The engine installer joins when its library is part of the build.
#if __has_include("InstaladorMotor.h")
#include "InstaladorMotor.h"
#define TORNIX_CON_MOTOR 1
#endif

namespace tornix::db {

int CreaBaseEmpresa(const ParametrosDB& p, CargadorEsquema& cargador, bool escrituraForzada) {
  CargadorEsquema::Paso motor;
#ifdef TORNIX_CON_MOTOR
  motor = [](const QSqlDatabase& db, const Sumidero& sumidero) {
    return motor::InstaladorMotor(db, [&](const QString& mensaje) { sumidero({QString(), mensaje}); }).Instala();
  };
#endif
  return cargador.creaBaseDeDatos(p, motor, escrituraForzada);
}

}  // namespace tornix::db
