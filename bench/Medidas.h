#pragma once
// What the benchmarks read of the machine and of the database while they run.
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace tornix::bench {

// The machine's load average of the last minute.
inline QByteArray carga() {
  QFile f(QStringLiteral("/proc/loadavg"));
  return f.open(QIODevice::ReadOnly) ? f.readLine().split(' ').value(0) : QByteArray("?");
}

// Pages written so far by the connection's attachment, or with `todas` by every
// attachment of the database.
inline qint64 escrituras(const QSqlDatabase& db, bool todas = false) {
  QSqlQuery q(db);
  if (!q.exec(QStringLiteral("SELECT SUM(I.MON$PAGE_WRITES) FROM MON$ATTACHMENTS A JOIN MON$IO_STATS I "
                             "ON I.MON$STAT_ID = A.MON$STAT_ID") +
              (todas ? QString() : QStringLiteral(" WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION"))) ||
      !q.next())
    return 0;
  return q.value(0).toLongLong();
}

}  // namespace tornix::bench
