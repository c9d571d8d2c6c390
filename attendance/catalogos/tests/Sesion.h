#pragma once
// TornixDB25's main window on a fresh company database, logged in as SYSDBA
// with every right, its messages collected and its questions answered.
#include "attendance/app/Avisos.h"
#include "attendance/catalogos/FramesCatalogos.h"
#include "attendance/db/testsupport/TestDb.h"
#include "attendance/shell/Main.h"
#include "shared/Transaccion.h"
#include "shared/testsupport/TestSupport.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

#include <memory>

namespace tornix::db25::test {

struct Sesion {
  tornix::test::TestHome home;
  tornix::test::TestDb base;
  QStringList avisos;
  bool respuesta = true;  // the answer to every question
  std::unique_ptr<TMainForm> m;
  bool ok = false;

  Sesion() {
    avisos::EstableceReceptor([this](avisos::Tipo, const QString& t) {
      avisos << t;
      return respuesta;
    });
    TMainForm::QuitaRegistros();
    registraCatalogos();
    m = std::make_unique<TMainForm>();
    ok = base.ok() && m->ctx().Conecta(base.parametros()).ok();
    m->ctx().gUserName = QStringLiteral("SYSDBA");
    m->ctx().gBitacora = 1;
    m->InitAccesos();
    m->CreaMenus();
    m->PoneAccesos(AccesosAdministrador());
  }
  ~Sesion() {
    m.reset();
    avisos::EstableceReceptor({});
  }
  Contexto& ctx() { return m->ctx(); }

  // One statement in its own transaction; the error text, empty on success.
  QString ejecuta(const QString& sql, const QVariantList& valores = {}) {
    return ejecutaEnTransaccion(ctx().db(), sql, valores).error();
  }
  QVariant valor(const QString& sql, const QVariantList& valores = {}) {
    QSqlQuery q(ctx().db());
    q.prepare(sql);
    for (int i = 0; i < valores.size(); ++i) q.bindValue(i, valores[i]);
    if (!q.exec() || !q.next()) return {};
    return q.value(0);
  }
  int cuenta(const QString& tabla, const QString& donde = QStringLiteral("1=1")) {
    return valor(QStringLiteral("Select Count(*) From %1 Where %2").arg(tabla, donde)).toInt();
  }
  QStringList bitacora() {
    QStringList v;
    QSqlQuery q(ctx().db());
    q.exec(QStringLiteral("Select Referencia From Bitacora Order By NumBitacora"));
    while (q.next()) v << q.value(0).toString();
    return v;
  }
  // The messages shown since the last call.
  QStringList toma() {
    QStringList v = avisos;
    avisos.clear();
    return v;
  }
};

}  // namespace tornix::db25::test
