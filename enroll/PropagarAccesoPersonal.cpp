/*
 * Sends the three personal time zones of each user it is given to a terminal. The base class reads
 * the rows and shows the zones; EscribeEntrada takes the keys from the row, sends them together
 * and returns true or logs why they were not applied.
 */
#include "PropagarAccesoPersonal.h"

#include "AccesoTerminal.h"

namespace tornix::enroll {

namespace {
TfrmPropagarAcceso::Def def() {
  TfrmPropagarAcceso::Def d;
  d.perfil = PerfilAcceso::Personal;
  d.titulosUsuario = QStringList{QStringLiteral("ClaveZH1"), QStringLiteral("ClaveZH2"), QStringLiteral("ClaveZH3")};
  // ID stays first for ZonasDe, and the order follows the personal query of ZonasPerfil.
  d.titulosDetalle = QStringList{QStringLiteral("ID"), QStringLiteral("ClaveZH"), QStringLiteral("DescripcionZH")} +
                     zh::NombresDias() + QStringList{QStringLiteral("ZH")};
  return d;
}
}  // namespace

TfrmPropagarAccesoPersonal::TfrmPropagarAccesoPersonal(QWidget* parent)
    : TfrmPropagarAcceso(parent, QStringLiteral("Propagar Perfil de Acceso Personal"), def()) {}

bool TfrmPropagarAccesoPersonal::EscribeEntrada(PasoLote& p, CZKEM& zk, const HechosTerminal&, const FilaCatalogo& f,
                                                int r, int n) {
  const int estacion = p.estacion;
  const QString& ip = p.ip;
  const int id = f.value(0).toInt();
  // Values 0 to 3 are the ID, name, department key and department, so the zone keys start at 4. A
  // null key becomes 0, which is within the accepted range.
  const zh::Zonas zonas{f.value(4).toInt(), f.value(5).toInt(), f.value(6).toInt()};
  Progreso(p, id, r, n);
  switch (ZonasDeUsuario(zk, id, zonas)) {
    case Envio::Hecho: return true;
    case Envio::Rechazado: Log(QStringLiteral("Error al aplicar la ZH") + Sitio(estacion, ip)); return false;
    case Envio::FueraDeRango:
      Log(QStringLiteral("Zonas Horarias %1 del usuario %2 fuera del rango de la terminal (0 a %3)")
              .arg(zh::TZStr(zonas))
              .arg(id)
              .arg(zh::kMaxZona) +
          Sitio(estacion, ip));
      return false;
  }
  return false;
}

}  // namespace tornix::enroll
