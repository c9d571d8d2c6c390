/*
 * Supplies the time zone texts and catalogue definition to the base reading dialog, and turns the
 * zones read from a terminal into grid rows. The column order built in Lee is a contract with
 * Valores, which picks its values by position.
 */
#include "LeerZonasHorarias.h"

#include "AccesoTerminal.h"


namespace tornix::enroll {

namespace {
TfrmLeerAcceso::Textos textos() {
  TfrmLeerAcceso::Textos t;
  t.caption = QStringLiteral("Leer Zonas Horarias de una Terminal");
  t.opcion = QStringLiteral("LeerZonasHorarias");
  t.gridTerminal = QStringLiteral("gcZonasHorariasTerminal");
  t.gridDB = QStringLiteral("gcZonasHorarias");
  t.sinControl = QStringLiteral("La Terminal no soporta Zonas Horarias (apertura de puertas)");
  t.concluida = QStringLiteral("Lectura de Zonas Horarias concluida");
  t.pregunta = QStringLiteral(
      "Las Zonas Horarias registradas en la DB serán sustituidas por las registradas en la Terminal\n\r¿Desea "
      "continuar?");
  t.def = DefZonasHorarias();
  t.def.contexto = t.caption;
  t.def.errInsert = t.def.errUpdate;
  return t;
}
}  // namespace

TfrmLeerZonasHorarias::TfrmLeerZonasHorarias(QWidget* parent) : TfrmLeerAcceso(parent, textos()) {}

QVector<FilaCatalogo> TfrmLeerZonasHorarias::Lee(CZKEM& zk, const HechosTerminal&, PasoTerminal& p) {
  QVector<FilaCatalogo> filas;
  for (const ZonaLeida& z : LeeZonas(zk, [&p](int i) { p.Avance(QStringLiteral("Leyendo Zona Horaria %1").arg(i)); })) {
    // Value 0 is the key, 1 the name, 2 day 7, 3 to 8 days 1 to 6 and 9 the whole zone string.
    // Valores returns 1 and 9, so a column added before the last one changes its result.
    FilaCatalogo f{z.clave, QStringLiteral("Zona Horaria %1").arg(z.clave), zh::ZHDiaToStr(z.zh, 7)};
    for (int d = 1; d <= 6; ++d) f << zh::ZHDiaToStr(z.zh, d);
    f << z.zh;
    filas.push_back(f);
  }
  return filas;
}

}  // namespace tornix::enroll
