/*
 * Converts a user's rights between their text, one character per position of the rights table, and
 * grid rows that can be toggled. Nuevo has to run first, because PoneAccesos and CreaStrAcceso
 * work on the rows it builds.
 */
#include "Derechos.h"

#include "attendance/context/Accesos.h"

namespace tornix::db25 {

void TablaDerechos::Nuevo() {
  filas_.clear();
  for (int n = 1; n <= TablaAccesos::kEntradas; ++n) {
    const OpcionModulo& o = Opcion(n);
    // Positions without a menu get no row, so a row's index is not its position; posicion keeps
    // the link to the text.
    if (o.menu.trimmed().isEmpty()) continue;
    Fila f;
    f.posicion = n;
    f.opcion = o.caption;
    if (o.grupo >= 0 && o.grupo < Grupos().size())
      f.grupo = Grupos()[o.grupo] + (o.esReporte ? QStringLiteral(" > Reportes") : QString());
    f.reporte = o.reporte;
    // The screen reads the rights of the item's first position; the item's
    // enabled state follows its last.
    const auto mismas = OpcionesDeMenu(o.menu);
    if (mismas.size() > 1) {
      if (mismas.first()->posicion == n) {
        f.opcion += QStringLiteral(" (pantalla)");
        f.nota = QStringLiteral("Añadir, Modificar y Suprimir de esta fila rigen los botones de la pantalla");
      } else if (mismas.last()->posicion == n) {
        f.opcion += QStringLiteral(" (menú)");
        f.nota = QStringLiteral("El Acceso de esta fila habilita la opción del menú");
      }
    }
    filas_ << f;
  }
}

bool TablaDerechos::PoneAccesos(const QString& texto) {
  if (texto.trimmed().size() < TablaAccesos::kEntradas) return false;
  for (Fila& f : filas_) {
    // Positions count from 1 and characters from 0: position 7 reads character 6.
    const TAcceso a = HexToAcceso(texto.at(f.posicion - 1));
    f.derechos[0] = a.Acceso;
    // A report's write rights are dropped whatever the text holds, so CreaStrAcceso writes them as
    // off.
    f.derechos[1] = !f.reporte && a.Anadir;
    f.derechos[2] = !f.reporte && a.Modificar;
    f.derechos[3] = !f.reporte && a.Suprimir;
  }
  return true;
}

bool TablaDerechos::Alterna(int fila, int columna) {
  if (fila < 0 || fila >= filas_.size() || columna < Acceso || columna > Suprimir) return false;
  Fila& f = filas_[fila];
  if (f.reporte && columna != Acceso) return false;
  // Column 4 (Modificar) less 2 (Acceso) gives index 2 of derechos.
  bool& d = f.derechos[columna - Acceso];
  d = !d;
  if (d && columna != Acceso) f.derechos[0] = true;
  if (!d && columna == Acceso) f.derechos[1] = f.derechos[2] = f.derechos[3] = false;
  return true;
}

QString TablaDerechos::CreaStrAcceso() const {
  QString s(TablaAccesos::kEntradas, QLatin1Char('0'));
  for (const Fila& f : filas_) {
    TAcceso a;
    a.Acceso = f.derechos[0];
    a.Anadir = f.derechos[1];
    a.Modificar = f.derechos[2];
    a.Suprimir = f.derechos[3];
    s[f.posicion - 1] = AccesoToStrHex(a);
  }
  return s;
}

// Needs an existing row and a column from 2 to 5, as both are used directly as indexes.
QString TablaDerechos::Celda(int fila, int columna) const {
  const Fila& f = filas_.at(fila);
  if (f.reporte && columna != Acceso) return {};
  return f.derechos[columna - Acceso] ? QStringLiteral("Si") : QStringLiteral("No");
}

}  // namespace tornix::db25
