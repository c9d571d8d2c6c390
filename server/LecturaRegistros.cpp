/*
 * Filters a terminal's loaded attendance log into a list of punches, counting and reporting every
 * record on the way, and words the terminal's last error for a log line.
 */
#include "LecturaRegistros.h"

#include "zkem/sdk/CZKEM.h"

namespace tornix::server {

void LeeChecadas(CZKEM& zk, const std::function<bool(const QDateTime&)>& dentro, QVector<Checada>& lista, int& leidos,
                 const std::function<void(int)>& progreso, const std::function<void(const QString&)>& errorRegistro) {
  QVector<zk::HoraZk> noValidas;
  // Records with impossible dates come in a list of their own, so they are counted and reported
  // before the valid ones, whatever their place in the log.
  QVector<Checada> todas = zk.Checadas(&noValidas);
  for (const zk::HoraZk& h : std::as_const(noValidas)) {
    ++leidos;
    if (progreso) progreso(leidos);
    if (errorRegistro)
      errorRegistro(QStringLiteral("Fecha no válida: %1/%2/%3 %4:%5:%6")
                        .arg(h.anio)
                        .arg(h.mes)
                        .arg(h.dia)
                        .arg(h.hora)
                        .arg(h.minuto)
                        .arg(h.segundo));
  }
  // Those kept are moved to the front, in the unit's order.
  qsizetype n = 0;
  // If record 1 of 0, 1, 2 is refused, record 2 moves to place 1 and the list is cut to two.
  for (qsizetype k = 0; k < todas.size(); ++k) {
    ++leidos;
    if (progreso) progreso(leidos);
    if (todas[k].ID >= 1 && dentro(todas[k].Fecha)) {
      if (n != k) todas[n] = std::move(todas[k]);
      ++n;
    }
  }
  todas.resize(n);
  // An empty list takes over the filtered one without copying it.
  if (lista.isEmpty())
    lista = std::move(todas);
  else
    lista += todas;
}

QString TextoFalla(const CZKEM& zk, const QString& paso) {
  int codigo = 0;
  zk.GetLastError(codigo);
  return QStringLiteral("%1: Código de Error: %2 %3").arg(paso).arg(codigo).arg(CZKEM::TextoError(codigo));
}

}  // namespace tornix::server
