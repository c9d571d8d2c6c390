#pragma once
// Takes the messages shown in place of their boxes and notes
// those shown while a connection still held a transaction open (a connection
// refuses a second transaction while one is open).
#include "attendance/context/Avisos.h"

#include <QSqlDatabase>
#include <QStringList>

namespace tornix::db25::test {

struct SondaTransaccion {
  QStringList avisos;          // every message, in order
  QStringList conTransaccion;  // those shown over an open transaction

  explicit SondaTransaccion(QSqlDatabase db) {
    avisos::EstableceReceptor([this, db](avisos::Tipo, const QString& t) mutable {
      if (db.transaction())
        db.rollback();
      else
        conTransaccion << t;
      avisos << t;
      return true;
    });
  }
  ~SondaTransaccion() { avisos::EstableceReceptor({}); }
  SondaTransaccion(const SondaTransaccion&) = delete;
  SondaTransaccion& operator=(const SondaTransaccion&) = delete;

  // Whether the probe tells an open transaction apart on this connection.
  static bool Distingue(QSqlDatabase db) {
    if (!db.transaction()) return false;
    const bool segunda = db.transaction();
    db.rollback();
    return !segunda;
  }
  QStringList toma() {
    QStringList v = avisos;
    avisos.clear();
    return v;
  }
};

}  // namespace tornix::db25::test
