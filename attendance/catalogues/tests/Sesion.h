#pragma once
// TornixDB25's main window on a fresh company database, logged in as SYSDBA
// with every right, its messages collected and its questions answered.
#include "attendance/context/Avisos.h"
#include "attendance/catalogues/widgets/FramesCatalogos.h"
#include "attendance/db/testsupport/TestDb.h"
#include "attendance/shell/Main.h"
#include "shared/Transaccion.h"
#include "testsupport/TestSupport.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTime>
#include <QVariantList>

#include <functional>
#include <memory>

namespace tornix::db25::test {

struct Sesion {
  tornix::test::TestHome home;
  tornix::test::TestDb base;
  QStringList avisos;
  bool respuesta = true;  // the answer to every question
  std::unique_ptr<TMainForm> m;
  bool ok = false;

  // `registra` adds further modules before the window is built; `via` turns the
  // database's embedded settings into those the window connects with (a server's).
  explicit Sesion(const std::function<void()>& registra = {},
                  const std::function<ParametrosDB(const ParametrosDB&)>& via = {}) {
    avisos::EstableceReceptor([this](avisos::Tipo, const QString& t) {
      avisos << t;
      return respuesta;
    });
    TMainForm::QuitaRegistros();
    registraCatalogos();
    if (registra) registra();
    m = std::make_unique<TMainForm>();
    ok = base.ok() && m->ctx().Conecta(via ? via(base.parametros()) : base.parametros()).ok();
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
  // The company row and calendar 1: one week, Monday to Friday 08:00 for 540
  // minutes with lunch 13:00-14:00, Saturday and Sunday rest days.
  bool empresaConCalendario() {
    if (!ejecuta("Insert Into Empresa (ClaveEmpresa, RazonSocial, Version) Values (1, 'Prueba', '2.5.53')").isEmpty())
      return false;
    if (!ejecuta("Insert Into CalendarioMaestro (ClaveCalendario, DescripcionCalendario) Values (1, 'Oficina')")
             .isEmpty())
      return false;
    for (int dia = 1; dia <= 7; ++dia) {
      const bool labor = dia <= 5;
      const QString e = ejecuta(
          "Insert Into CalendarioDetalle (ClaveCalendario, NumDia, NumDiaComida, DifDias, Tipo, Semana, Entrada, "
          "Salida, EntradaComida, SalidaComida, EntradaTolerancia, SalidaTolerancia, EntradaComidaTolerancia, "
          "SalidaComidaTolerancia, MinutosPorTrabajar, MinutosParaComida) Values (1, ?, ?, ?, ?, 1, ?, ?, ?, ?, 10, "
          "10, 10, 10, ?, ?)",
          {dia, dia, dia, labor ? 0 : 1, QTime(8, 0), QTime(17, 0), QTime(13, 0), QTime(14, 0), labor ? 540 : 0,
           labor ? 60 : 0});
      if (!e.isEmpty()) return false;
    }
    return true;
  }
  // The messages shown since the last call.
  QStringList toma() {
    QStringList v = avisos;
    avisos.clear();
    return v;
  }
};

}  // namespace tornix::db25::test
