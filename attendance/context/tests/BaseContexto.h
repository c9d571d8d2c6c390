#pragma once
#include "attendance/context/Avisos.h"
#include "attendance/context/Contexto.h"
#include "attendance/db/testsupport/TestDb.h"
#include "shared/Transaccion.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

namespace tornix::db25::test {

// A context connected as SYSDBA to a fresh company database, with its messages
// collected.
struct BaseContexto {
  tornix::test::TestDb base;
  Contexto ctx;
  QStringList avisos;
  bool ok = false;

  BaseContexto() {
    avisos::EstableceReceptor([this](avisos::Tipo, const QString& t) {
      avisos << t;
      return true;
    });
    ok = base.ok() && ctx.Conecta(base.parametros());
    ctx.gUserName = base.parametros().usuario;
  }
  ~BaseContexto() { avisos::EstableceReceptor({}); }

  // One statement in its own transaction; the error text, empty on success.
  QString ejecuta(const QString& sql, const QVariantList& valores = {}) {
    return ejecutaEnTransaccion(ctx.db(), sql, valores).error();
  }
  // First column of the first row; invalid when none.
  QVariant valor(const QString& sql, const QVariantList& valores = {}) {
    QSqlQuery q(ctx.db());
    q.prepare(sql);
    for (int i = 0; i < valores.size(); ++i) q.bindValue(i, valores[i]);
    if (!q.exec() || !q.next()) return {};
    return q.value(0);
  }
};

}  // namespace tornix::db25::test
