#pragma once
// The process's resident memory from the kernel, for tests that hold a run to
// a memory bound. Header only.
//
//   QVERIFY(test::ReiniciaPicoMemoria());
//   const qint64 antes = test::MemoriaResidente();
//   ... the run ...
//   QVERIFY(test::PicoMemoria() - antes < bound);

#include <QByteArray>
#include <QFile>

namespace tornix::test {

namespace detalle {
// A field of /proc/self/status in bytes; -1 when it cannot be read.
inline qint64 CampoStatus(const char* campo) {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& l : f.readAll().split('\n'))
    if (l.startsWith(campo)) return l.mid(qstrlen(campo)).trimmed().split(' ').value(0).toLongLong() * 1024;
  return -1;
}
}  // namespace detalle

// Resident memory now, in bytes.
inline qint64 MemoriaResidente() { return detalle::CampoStatus("VmRSS:"); }
// The most resident memory since the process started or since the last reset, in bytes.
inline qint64 PicoMemoria() { return detalle::CampoStatus("VmHWM:"); }
// Resets the kernel's high-water mark of resident memory to the current value.
inline bool ReiniciaPicoMemoria() {
  QFile f(QStringLiteral("/proc/self/clear_refs"));
  return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

}  // namespace tornix::test
