#pragma once
// The text log read by pages from its end, so that a viewer shows the newest
// lines at once whatever the size of the log (it is never trimmed). A page ends
// where the one after it begins and starts at a line start: the pages read back
// to the file's start give the file whole.

#include "shared/Resultado.h"

#include <QString>

namespace tornix::server {

// Bytes of a page.
inline constexpr qint64 kPaginaBitacora = 512 * 1024;

struct PaginaBitacora {
  QString texto;      // the page's lines, as written (UTF-8)
  qint64 desde = 0;   // offset in the file of the page's first byte; 0: nothing before it
  qint64 tamano = 0;  // the file's size when it was read
};

// The page that ends at offset `hasta` (-1: the file's end), at most `bytes`
// long, from the first line that starts inside it (a single line longer than a
// page is cut at the page's start). Blocking: windows call it on a worker.
Resultado<PaginaBitacora> LeePaginaBitacora(const QString& archivo, qint64 hasta = -1,
                                            qint64 bytes = kPaginaBitacora);

}  // namespace tornix::server
