/*
 * Copies the source rows into a new table in one pass and appends three running values to each.
 * The running values live outside the loop and restart when the employee key or the entry date
 * differs from the previous row's.
 */
#include "TiempoExtraAsistencia.h"

#include <QDateTime>

namespace tornix::db25 {

std::unique_ptr<reportes::FuenteTabla> FuenteTiempoExtra(const reportes::FuenteDatos& filas) {
  const QStringList campos = filas.campos();
  const auto columna = [&](const char* nombre) {
    for (int c = 0; c < campos.size(); ++c)
      if (campos[c].compare(QLatin1String(nombre), Qt::CaseInsensitive) == 0) return c;
    return -1;
  };
  const int clave = columna("ClaveEmpleado"), entrada = columna("Entrada"), tipo = columna("TipoDia"),
            extra = columna("TiempoExtraAutorizado"), trabajados = columna("MinutosTrabajados");
  // A column missing from the source reads as an empty value: its minutes count as 0, and a
  // missing key leaves the date alone to split runs.
  const auto valor = [&](int fila, int c) { return c < 0 ? QVariant() : filas.valor(fila, c); };

  auto f = std::make_unique<reportes::FuenteTabla>(campos + kCamposTiempoExtra);
  const int n = filas.filas();
  f->reserva(n);
  QVariant claveAnterior;
  QDate diaAnterior;
  int laborado = 0, continuo = 0, discontinuo = 0;
  for (int i = 0; i < n; ++i) {
    const QVariant k = valor(i, clave);
    const QDate dia = valor(i, entrada).toDateTime().date();
    if (i == 0 || k != claveAnterior || dia != diaAnterior) laborado = continuo = discontinuo = 0;
    claveAnterior = k;
    diaAnterior = dia;
    if (valor(i, tipo).toInt() == 100) {
      discontinuo += valor(i, extra).toInt();
    } else {
      continuo += valor(i, extra).toInt();
      // Assigned, not added: rows of 300 and then 200 minutes leave 200.
      laborado = valor(i, trabajados).toInt();
    }
    QVector<QVariant> fila(campos.size());
    for (int c = 0; c < campos.size(); ++c) fila[c] = filas.valor(i, c);
    // Same order as kCamposTiempoExtra, whose names head these columns.
    fila << laborado << continuo << discontinuo;
    f->agregaFila(std::move(fila));
  }
  return f;
}

}  // namespace tornix::db25
