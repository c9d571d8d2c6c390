/*
 * Writes the programs' log lines and holds small helpers for versions, files, addresses and
 * numbers. A log line passes through LineaBitacora, EscapaLinea and encode, and appendLine then
 * puts it in the file. A mutex keeps the threads of this program apart, and a file lock does the
 * same between processes. When Bitacora.txt cannot take the line, the same bytes go to
 * Bitacora.log, and a second failure is silent.
 */
#include "Tools.h"

#include "Instalacion.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QMutex>
#include <QNetworkInterface>
#include <QTextStream>

#include <cerrno>
#include <limits>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef TORNIX_VERSION
#define TORNIX_VERSION ""
#endif

namespace tornix {
namespace {

// One lock for both files, held for the whole append.
QMutex& logLock() {
  static QMutex m;
  return m;
}

// Appends the bytes with a single write on a descriptor opened for append, under an
// advisory lock so that a peer holding the file makes this writer fall back.
bool appendLine(const QString& nombre, const QByteArray& bytes) {
  const QString carpeta = aseguraCarpeta(QStringLiteral("Bitacora"));
  if (carpeta.isEmpty()) return false;
  // Only a regular file of this user's, never through a link someone planted.
  const int fd = AbreParaAnexar(QDir(carpeta).filePath(nombre));
  if (fd < 0) return false;
  bool locked = false;
  // Twenty tries with 5 ms between them: a file held by another process delays the caller by about
  // 100 ms at most before it gives up.
  for (int i = 0; i < 20 && !locked; ++i) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      locked = true;
    } else {
      ::usleep(5000);
    }
  }
  bool ok = false;
  if (locked) {
    qsizetype done = 0;
    while (done < bytes.size()) {
      // A write may take only part of the bytes, so the loop goes on from done; a signal that
      // interrupts it is no failure.
      const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += n;
    }
    // Success only when the whole line went in. After a partial write the caller still gets false,
    // and EscribeBitacora then writes the full line to the other file.
    ok = done == bytes.size();
    ::flock(fd, LOCK_UN);
  }
  ::close(fd);
  return ok;
}

QByteArray encode(const QString& linea) { return (EscapaLinea(linea) + QStringLiteral("\r\n")).toUtf8(); }

}  // namespace

QString EscapaLinea(const QString& texto) {
  QString r;
  r.reserve(texto.size());
  for (const QChar c : texto) {
    const char16_t u = c.unicode();
    // Printable characters pass as they are. ESC (0x1B) becomes \x{1b}, and U+2028 becomes
    // \x{2028}, as two digits is only the minimum width.
    if (u >= 0x20 && u != 0x7F && !(u >= 0x80 && u < 0xA0) && u != 0x2028 && u != 0x2029) {
      r += c;
    } else if (u == '\r') {
      r += QLatin1String("\\r");
    } else if (u == '\n') {
      r += QLatin1String("\\n");
    } else if (u == '\t') {
      r += QLatin1String("\\t");
    } else {
      r += QStringLiteral("\\x{%1}").arg(uint(u), 2, 16, QLatin1Char('0'));
    }
  }
  return r;
}

void EscribeBitacoraLog(const QString& linea) {
  QMutexLocker guard(&logLock());
  appendLine(QStringLiteral("Bitacora.log"), encode(linea));
}

void EscribeBitacora(const QString& linea) {
  QMutexLocker guard(&logLock());
  const QByteArray bytes = encode(linea);
  // Calls appendLine directly, since EscribeBitacoraLog would take the same non-recursive mutex
  // again and block for ever. The line is encoded once, so the fallback carries the original time
  // stamp.
  if (!appendLine(QStringLiteral("Bitacora.txt"), bytes)) appendLine(QStringLiteral("Bitacora.log"), bytes);
}

QString SelloBitacora() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")); }

QString LineaBitacora(const QString& contexto, const QString& mensaje, const QString& error) {
  QString linea = SelloBitacora() + QLatin1Char('|') + contexto + QLatin1Char('|') + mensaje;
  if (!error.isEmpty()) linea += QLatin1Char('|') + error;
  return linea;
}

void Bitacora(const QString& contexto, const QString& mensaje, const QString& error) {
  EscribeBitacora(LineaBitacora(contexto, mensaje, error));
}

qint64 IdHilo() { return qint64(::syscall(SYS_gettid)); }

QString TraeVersion() {
  const QString v = QStringLiteral(TORNIX_VERSION);
  if (v.isEmpty()) return {};
  QStringList partes = v.split(QLatin1Char('.'));
  while (partes.size() < 4) partes << QStringLiteral("0");
  return QStringLiteral(" Ver ") + partes.mid(0, 4).join(QLatin1Char('.'));
}

int TraeNumLineas(const QString& archivo) {
  QFile f(archivo);
  if (!f.open(QIODevice::ReadOnly)) return 0;
  int n = 0;
  // True while bytes have followed the last line end. It lives outside the read loop, so a line
  // split between two blocks counts once: "a\nb" gives 2, "a\n" gives 1.
  bool pendiente = false;
  char buf[65536];
  for (;;) {
    const qint64 leidos = f.read(buf, sizeof buf);
    if (leidos <= 0) break;
    for (qint64 i = 0; i < leidos; ++i) {
      if (buf[i] == '\n') {
        ++n;
        pendiente = false;
      } else {
        pendiente = true;
      }
    }
  }
  return n + (pendiente ? 1 : 0);
}

QString TraeIPLocal() {
  for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
    if (!(iface.flags() & QNetworkInterface::IsUp) || (iface.flags() & QNetworkInterface::IsLoopBack)) continue;
    for (const QNetworkAddressEntry& e : iface.addressEntries()) {
      const QHostAddress a = e.ip();
      if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) return a.toString();
    }
  }
  return QStringLiteral("No. IP Address");
}

// valor is written only on success; a failed call leaves the caller's value as it was.
bool EnteroEstricto(QByteArrayView t, qint64& valor) {
  qsizetype i = 0;
  bool negativo = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negativo = t[i++] == '-';
  // Nothing left after the sign: an empty text, "+" and "-" are not numbers.
  if (i == t.size()) return false;
  // Accumulated as a negative number, so that the smallest value fits too.
  qint64 v = 0;
  constexpr qint64 kMin = std::numeric_limits<qint64>::min();
  for (; i < t.size(); ++i) {
    const char c = t[i];
    if (c < '0' || c > '9') return false;
    const int d = c - '0';
    // Tests for overflow before it can happen. With v at -922337203685477580, a digit 8 passes and
    // gives exactly the minimum, while a digit 9 has the limit -922337203685477579 and is refused.
    if (v < (kMin + d) / 10) return false;
    v = v * 10 - d;
  }
  if (!negativo) {
    // The minimum has no positive counterpart, so 9223372036854775808 without a minus sign does
    // not fit.
    if (v == kMin) return false;
    v = -v;
  }
  valor = v;
  return true;
}

// A real 0 and a refused text look the same here; callers that must tell them apart need
// EnteroEstricto.
int EnteroODefecto(QByteArrayView t) {
  qint64 v = 0;
  if (!EnteroEstricto(t, v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return 0;
  return int(v);
}

}  // namespace tornix
