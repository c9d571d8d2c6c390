/*
 * Puts each user it is given into that user's access group on a terminal. The base class reads the
 * users with a flag telling whether their group exists; EscribeEntrada checks that flag, sends the
 * group and turns the outcome into true or a log line with station and address.
 */
#include "PropagarAccesoGrupo.h"

#include "AccesoTerminal.h"
#include "shared/widgets/GridKit.h"

namespace tornix::enroll {

namespace {
// The user's group is TSUsuarios.ClaveGrupo; the last column says whether its TSGrupos row exists.
constexpr int kGrupo = 4, kExiste = 6;

TfrmPropagarAcceso::Def def() {
  TfrmPropagarAcceso::Def d;
  d.perfil = PerfilAcceso::Grupo;
  d.titulosUsuario =
      QStringList{QStringLiteral("ClaveGrupo"), QStringLiteral("DescripcionGrupo"), QStringLiteral("GrupoExiste")};
  // The user ID has to stay first, because ZonasDe filters the rows on value 0.
  d.titulosDetalle = QStringList{QStringLiteral("ID"), QStringLiteral("ClaveGrupo"), QStringLiteral("ClaveZH"),
                                 QStringLiteral("DescripcionZH")} +
                     zh::NombresDias() + QStringList{QStringLiteral("ZH")};
  return d;
}
}  // namespace

TfrmPropagarAccesoGrupo::TfrmPropagarAccesoGrupo(QWidget* parent)
    : TfrmPropagarAcceso(parent, QStringLiteral("Propagar Perfil de Acceso por Grupo"), def()) {}

void TfrmPropagarAccesoGrupo::AlCargarEntradas(const ListaEntradas& l) {
  TfrmPropagarAcceso::AlCargarEntradas(l);
  // Row value 6 sits in grid column 7, since the tick column comes first. The flag is hidden from
  // the user but stays in the row, where EscribeEntrada reads it.
  gcEntradas->ocultaColumna(1 + kExiste, true);  // after "Sel"
}

bool TfrmPropagarAccesoGrupo::EscribeEntrada(PasoLote& p, CZKEM& zk, const HechosTerminal& h, const FilaCatalogo& f,
                                             int r, int n) {
  const int estacion = p.estacion;
  const QString& ip = p.ip;
  const int id = f.value(0).toInt();
  const int grupo = f.value(kGrupo).toInt();
  Progreso(p, id, r, n);
  // Checked before the terminal is contacted, so a group missing from the database is not assigned
  // at the unit.
  if (f.value(kExiste).toInt() == 0) {
    Log(QStringLiteral("El Grupo %1 del usuario %2 no existe en la DB").arg(grupo).arg(id) + Sitio(estacion, ip));
    return false;
  }
  switch (GrupoDeUsuario(zk, h.isTFTMachine, id, grupo)) {
    case Envio::Hecho: return true;
    case Envio::Rechazado: Log(QStringLiteral("Error al aplicar el Grupo") + Sitio(estacion, ip)); return false;
    // The upper limit depends on the kind of unit, so the same group may pass on one terminal and
    // be refused on another.
    case Envio::FueraDeRango:
      Log(QStringLiteral("Grupo %1 del usuario %2 fuera del rango de la terminal (1 a %3)")
              .arg(grupo)
              .arg(id)
              .arg(zh::MaxGrupo(h.isTFTMachine)) +
          Sitio(estacion, ip));
      return false;
  }
  // Not reached by the three outcomes above, each of which returns.
  return false;
}

}  // namespace tornix::enroll
