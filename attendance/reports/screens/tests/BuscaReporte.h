#pragma once
// A report frame's search, waited for: the rows are read on the frame's worker
// and reach the grid queued.
#include "attendance/reports/screens/widgets/FrameReporte.h"

#include <QTest>

namespace tornix::db25::test {

// Until the last search asked for has ended (its rows in the grid, or the user
// told why not); false when it did not within the bound.
inline bool EsperaBusqueda(const TfrmReporte& f) {
  return QTest::qWaitFor([&f] { return !f.Buscando(); }, 30000);
}

// "Buscar", then its end.
inline bool Busca(TfrmReporte& f) {
  f.bbBuscarClick();
  return EsperaBusqueda(f);
}

}  // namespace tornix::db25::test
