/*
 * Supplies the group-specific parts of a batch dialog whose flow lives in TfrmLoteAcceso: the
 * texts, the catalogue rows to offer, and the write of one row to one open terminal. The base
 * receives the texts at construction and reaches the other two through the overrides.
 */
#include "EscribirGrupos.h"

#include "AccesoTerminal.h"
#include "shared/widgets/GridKit.h"
#include "shared/Tools.h"

#include <QTableView>

namespace tornix::enroll {

namespace {
TfrmLoteAcceso::Textos textos() {
  TfrmLoteAcceso::Textos t;
  t.caption = t.contexto = QStringLiteral("Propagar Grupos de Acceso");
  t.grid = QStringLiteral("gcGrupos");
  t.check = QStringLiteral("cbSelGrupos");
  t.pregunta = QStringLiteral("¡ Los Grupos de las terminales seleccionadas serán sustituidas !\r\n¿Desea continuar?");
  t.sinEntradas = QStringLiteral("No hay Grupos en la DB");
  t.errAbrir = QStringLiteral("Error al abrir la tabla de Grupos");
  return t;
}
}  // namespace

TfrmEscribirGrupos::TfrmEscribirGrupos(QWidget* parent) : TfrmLoteAcceso(parent, textos()) {}

// ClaveGrupo is read at the time of the call, so a caller that wants a single group must set it
// before the entries are loaded.
TfrmLoteAcceso::LecturaEntradas TfrmEscribirGrupos::LeeEntradas() const { return LecturaCatalogo(DefGrupos(ClaveGrupo)); }

// Column 0 of the row is the group number, and columns 2 to 4 are the three values written with
// it. The progress text shows n - 1 as its upper bound, so n = 5 reads "de 4".
bool TfrmEscribirGrupos::EscribeEntrada(PasoLote& p, CZKEM& zk, const HechosTerminal& h, const FilaCatalogo& f,
                                        int r, int n) {
  const int estacion = p.estacion;
  const QString& ip = p.ip;
  const int grupo = f.value(0).toInt();
  p.Status(QStringLiteral("Escribiendo Grupo %1, estación %2 en %3 registro %4 de %5")
             .arg(grupo)
             .arg(estacion)
             .arg(ip)
             .arg(r)
             .arg(n - 1));
  // A group beyond the model's range is passed over.
  const Envio e = EscribeGrupo(zk, h.isTFTMachine, grupo, {f.value(2).toInt(), f.value(3).toInt(), f.value(4).toInt()});
  if (e == Envio::Rechazado)
    Bitacora(QStringLiteral("Propagar Grupos"),
             QStringLiteral("Error al aplicar el Grupo|%1|%2").arg(estacion).arg(ip));
  // Only a rejected write counts as a failure; a group passed over returns true and leaves no log
  // entry.
  return e != Envio::Rechazado;
}

void TfrmEscribirGrupos::showEvent(QShowEvent* e) {
  TfrmLoteAcceso::showEvent(e);
  gcTerminales->tabla()->resizeColumnsToContents();
}

}  // namespace tornix::enroll
