#include "PaginasBitacora.h"

#include <QFile>

namespace tornix::server {

Resultado<PaginaBitacora> LeePaginaBitacora(const QString& archivo, qint64 hasta, qint64 bytes) {
  QFile f(archivo);
  if (!f.open(QIODevice::ReadOnly)) return Error{f.errorString()};
  PaginaBitacora p;
  p.tamano = f.size();
  const qint64 fin = hasta < 0 ? p.tamano : std::min(hasta, p.tamano);
  qint64 inicio = std::max<qint64>(0, fin - std::max<qint64>(1, bytes));
  // One byte more before the page tells whether it starts at a line start.
  const qint64 antes = inicio > 0 ? 1 : 0;
  if (!f.seek(inicio - antes)) return Error{f.errorString()};
  QByteArray datos = f.read(fin - inicio + antes);
  if (datos.size() != fin - inicio + antes) return Error{f.errorString()};
  if (antes) {
    // The line cut by the page's start belongs to the page before it, unless the
    // page holds nothing else.
    const qsizetype corte = datos.indexOf('\n');
    if (corte >= 0 && corte + 1 < datos.size()) {
      datos.remove(0, corte + 1);
      inicio += corte;
    } else {
      datos.remove(0, 1);
      // A line cut in the middle is cut between characters, not inside one.
      qsizetype n = 0;
      while (n < datos.size() && (uchar(datos.at(n)) & 0xC0) == 0x80) ++n;
      if (n < datos.size()) {
        datos.remove(0, n);
        inicio += n;
      }
    }
  }
  p.desde = inicio;
  p.texto = QString::fromUtf8(datos);
  return p;
}

}  // namespace tornix::server
