/*
 * Gives the shared reading window its texts and table for access groups, and turns the groups that
 * LeeGrupos finds on the terminal into catalogue rows. The session, the grids and the apply are
 * left to TfrmLeerAcceso, which calls Lee on its worker.
 */
#include "LeerGrupos.h"

#include "AccesoTerminal.h"


namespace tornix::enroll {

namespace {
TfrmLeerAcceso::Textos textos() {
  TfrmLeerAcceso::Textos t;
  t.caption = QStringLiteral("Leer Grupos de Acceso de una terminal");
  t.opcion = QStringLiteral("LeerGrupos");
  t.gridTerminal = QStringLiteral("gcGruposTerminal");
  t.gridDB = QStringLiteral("gcGrupos");
  t.sinControl = QStringLiteral("La Terminal no soporta Grupos Horarios (apertura de puertas)");
  t.concluida = QStringLiteral("Lectura de Grupos Horarios concluida");
  t.pregunta = QStringLiteral(
      "Los Grupos Horarios registrados en la DB serán sustituidos por los registrados en la Terminal\n\r¿Desea "
      "continuar?");
  t.def = DefGrupos();
  t.def.contexto = t.caption;
  // A failed insert is reported with the same text as a failed update.
  t.def.errInsert = t.def.errUpdate;
  return t;
}
}  // namespace

TfrmLeerGrupos::TfrmLeerGrupos(QWidget* parent) : TfrmLeerAcceso(parent, textos()) {}

QVector<FilaCatalogo> TfrmLeerGrupos::Lee(CZKEM& zk, const HechosTerminal& h, PasoTerminal& p) {
  QVector<FilaCatalogo> filas;
  const auto avance = [&p](int n) { p.Avance(QStringLiteral("Leyendo Grupo Horario %1").arg(n)); };
  const auto falla = [this, estacion = Estacion, ip = IP](int n, int codigo) {
    Log(QStringLiteral("Error al leer el Grupo %1 de la terminal|Estación:%2|IP:%3|Código de Error: %4")
            .arg(n)
            .arg(estacion)
            .arg(ip)
            .arg(codigo));
  };
  // Column order is key, name, three zones: group 3 gives 3, "Grupo Horario 3" and its zones, and
  // Valores drops the key to leave the four columns to write.
  for (const GrupoLeido& g : LeeGrupos(zk, h.isTFTMachine, avance, falla))
    filas.push_back({g.clave, QStringLiteral("Grupo Horario %1").arg(g.clave), g.zonas[0], g.zonas[1], g.zonas[2]});
  return filas;
}

}  // namespace tornix::enroll
