#pragma once
#include <QList>

#include <sys/mman.h>

#include <cstdint>

namespace tornix {

// Reserves room for n elements in an empty list and asks the kernel to back the
// block with huge pages. A list of tens of megabytes filled row by row otherwise
// takes one page fault per 4 KiB, which on a virtual machine costs more than
// reading the rows. n is an upper bound: pages never written are never used.
template <class T>
void ReservaGrande(QList<T>& v, qsizetype n) {
  if (!v.isEmpty() || n <= v.capacity()) return;
  v.reserve(n);
  constexpr std::uintptr_t k2M = std::uintptr_t(2) << 20;
  const auto ini = (reinterpret_cast<std::uintptr_t>(v.constData()) + k2M - 1) & ~(k2M - 1);
  const auto fin = reinterpret_cast<std::uintptr_t>(v.constData() + v.capacity()) & ~(k2M - 1);
  if (fin > ini) madvise(reinterpret_cast<void*>(ini), fin - ini, MADV_HUGEPAGE);
}

}  // namespace tornix
