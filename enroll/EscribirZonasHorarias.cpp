/*
 * Fills in the batch window TfrmLoteAcceso for time zones: it gives the texts, the catalogue rows
 * to offer and the writing of one row to one terminal. EscribeEntrada is handed the terminal's
 * step, shows progress through it, sends the zone and reports whether that worked.
 */
#include "EscribirZonasHorarias.h"

#include "AccesoTerminal.h"


namespace tornix::enroll {

namespace {
TfrmLoteAcceso::Textos textos() {
  TfrmLoteAcceso::Textos t;
  t.caption = t.contexto = QStringLiteral("Propagar Zonas Horarias");
  t.grid = QStringLiteral("gcZonasHorarias");
  t.check = QStringLiteral("cbSelZH");
  t.pregunta =
      QStringLiteral("¡ Las Zonas Horarias de las terminales seleccionadas serán sustituidas !\r\n¿Desea continuar?");
  t.sinEntradas = QStringLiteral("No hay Zonas Horarias en la DB");
  t.errAbrir = QStringLiteral("Error al abrir la tabla de Zonas Horarias");
  return t;
}
}  // namespace

TfrmEscribirZonasHorarias::TfrmEscribirZonasHorarias(QWidget* parent) : TfrmLoteAcceso(parent, textos()) {}

// ClaveZH narrows the list read from the catalogue; left at 0 it offers every zone.
TfrmLoteAcceso::LecturaEntradas TfrmEscribirZonasHorarias::LeeEntradas() const { return LecturaCatalogo(DefZonasHorarias(ClaveZH)); }

bool TfrmEscribirZonasHorarias::EscribeEntrada(PasoLote& p, CZKEM& zk, const HechosTerminal&, const FilaCatalogo& f,
                                               int r, int n) {
  const int estacion = p.estacion;
  const QString& ip = p.ip;
  const int clave = f.value(0).toInt();
  p.Status(QStringLiteral("Escribiendo Zona Horaria %1, estación %2 en %3 registro %4 de %5")
             .arg(clave)
             .arg(estacion)
             .arg(ip)
             .arg(r)
             .arg(n - 1));
  // Column 0 holds the key and column 9 the text that is sent. A key outside 1 to kMaxZona is
  // logged apart from a zone the terminal refused.
  const Envio e = EscribeZona(zk, clave, f.value(9).toString());
  if (e == Envio::FueraDeRango)
    Log(QStringLiteral("Zona Horaria %1 fuera del rango de la terminal (1 a %2)|%3|%4")
            .arg(clave)
            .arg(zh::kMaxZona)
            .arg(estacion)
            .arg(ip));
  else if (e == Envio::Rechazado)
    Log(QStringLiteral("Error al aplicar la ZH|%1|%2").arg(estacion).arg(ip));
  // Both failures yield false.
  return e == Envio::Hecho;
}

}  // namespace tornix::enroll
