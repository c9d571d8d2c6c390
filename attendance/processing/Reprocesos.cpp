#include "Reprocesos.h"

#include "attendance/context/Avisos.h"
#include "shared/Transaccion.h"

#include <QSqlError>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

namespace tornix::db25 {

namespace {

const QString kErrorActualizar = QStringLiteral("Error al actualizar los datos ");

QDateTime Inicio(const QDate& d) { return QDateTime(d, QTime(0, 0, 0, 1)); }
QDateTime Fin(const QDate& d) { return QDateTime(d, QTime(23, 59, 59, 999)); }

QVector<QVariantList> Filas(const QSqlDatabase& db, const QString& sql, const QVariantList& valores) {
  QVector<QVariantList> filas;
  QSqlQuery q(db);
  q.setForwardOnly(true);
  q.prepare(sql);
  for (int i = 0; i < valores.size(); ++i) q.bindValue(i, valores[i]);
  if (!q.exec()) return filas;
  while (q.next()) {
    QVariantList f;
    for (int i = 0; i < q.record().count(); ++i) f << q.value(i);
    filas << f;
  }
  return filas;
}

}  // namespace

QString TituloReproceso(Reproceso r) {
  switch (r) {
    case Reproceso::ChecadasSinRecalcular: return QStringLiteral("Checadas sin recalcular calendarios");
    case Reproceso::TiempoExtra: return QStringLiteral("Tiempo Extra");
    case Reproceso::Retardos: return QStringLiteral("Retardos");
    case Reproceso::ChecadasRecalculando: return QStringLiteral("Checadas recalculando calendarios");
    case Reproceso::Incidencias: return QStringLiteral("Incidencias");
  }
  return {};
}

void AgregaAlcanceYFiltro(Consulta& c, const FiltroEmpleados& f, const Contexto& ctx) {
  if (ctx.gClaveDepartamento > 0) {
    c.sql += QStringLiteral("and E.ClaveDepartamento = ? ");
    c.valores << ctx.gClaveDepartamento;
  }
  if (ctx.gClaveProyecto > 0) {
    c.sql += QStringLiteral("and E.ClaveProyecto = ? ");
    c.valores << ctx.gClaveProyecto;
  }
  c.sql += QStringLiteral(
      "and Upper(E.Nombre || ' ' || E.ApellidoPaterno || ' ' || E.ApellidoMaterno) Like "
      "Upper(?) ");
  c.valores << f.nombre.left(100) + QLatin1Char('%');
  if (f.claveIni > 0 && f.claveFin > 0 && f.claveFin >= f.claveIni) {
    c.sql += QStringLiteral("and E.ClaveEmpleado Between ? and ? ");
    c.valores << f.claveIni << f.claveFin;
  }
}

namespace {

// The active employees with their position, department, calendar and branch,
// and the given further columns of E.
Consulta SelectEmpleados(const QString& extra) {
  Consulta c;
  c.sql = QStringLiteral(
              "Select E.ClaveEmpleado, E.Nombre, E.ApellidoPaterno, E.ApellidoMaterno, E.ClavePuesto, "
              "P.DescripcionPuesto, E.ClaveDepartamento, D.DescripcionDepartamento, E.ClaveCalendario, "
              "C.DescripcionCalendario, E.ClaveSucursal, S.DescripcionSucursal%1 From Empleados E "
              "Left Join Departamentos D On (D.ClaveDepartamento = E.ClaveDepartamento) "
              "Left Join CalendarioMaestro C On (C.ClaveCalendario = E.ClaveCalendario) "
              "Left Join Puestos P On (P.ClavePuesto = E.ClavePuesto) "
              "Left Join Sucursales S On (S.ClaveSucursal = E.ClaveSucursal) "
              "Where E.Status = 0 ")
              .arg(extra);
  return c;
}

// The sort list holds column positions with " Desc" only.
void AgregaOrden(Consulta& c, const QString& orden) {
  static const QRegularExpression kOrden(QStringLiteral("^\\s*\\d+( Desc)?(\\s*,\\s*\\d+( Desc)?)*\\s*$"));
  if (!orden.trimmed().isEmpty() && kOrden.match(orden).hasMatch()) c.sql += QStringLiteral("Order By ") + orden;
}

}  // namespace

Consulta ConsultaEmpleadosReproceso(const FiltroEmpleados& f, const Contexto& ctx) {
  Consulta c = SelectEmpleados(QString());
  // Firebird's EXTRACT(WEEKDAY) counts Sunday as 0.
  c.sql += f.desplazados ? QStringLiteral("and Exists") : QStringLiteral("and Not Exists");
  c.sql += QStringLiteral(
      " (Select 1 From Asistencia A Where A.ClaveEmpleado = E.ClaveEmpleado and "
      "A.NumDia <> Mod(Extract(WeekDay From A.Entrada) + 6, 7) + 1) ");
  AgregaAlcanceYFiltro(c, f, ctx);
  AgregaOrden(c, f.ordenarPor);
  return c;
}

Consulta ConsultaGrupoEmpleados(const FiltroEmpleados& f, const Contexto& ctx, const QString& columnas) {
  Consulta c = SelectEmpleados(columnas.isEmpty() ? QString() : QStringLiteral(", ") + columnas);
  AgregaAlcanceYFiltro(c, f, ctx);
  AgregaOrden(c, f.ordenarPor);
  return c;
}

bool Reprocesos::opcionesCompletas() const { return ctx_.gUserName.toUpper() == QLatin1String("SYSDBA"); }

bool Reprocesos::Motor(const QString& sql, const QVariantList& valores) {
  QString error;
  {
    Transaccion t(ctx_.db());
    if (t.iniciada()) {
      {
        QSqlQuery q(ctx_.db());
        q.setForwardOnly(true);
        q.prepare(sql);
        for (int i = 0; i < valores.size(); ++i) q.bindValue(i, valores[i]);
        if (!q.exec())
          error = q.lastError().text();
        else
          while (q.next()) {
          }
      }
      if (error.isEmpty())
        if (const auto r = t.confirma(); !r) error = r.error();
    } else {
      error = t.error();
    }
  }
  if (error.isEmpty()) return true;
  avisos::Simple(QStringLiteral("Error: \n\n") + error);
  return false;
}

void Reprocesos::RecalcularChecadas(int empleado, const CorridaReproceso& c, int generar) {
  Motor(QStringLiteral("Select Registros, DiasGenerados From P_REPROCESA_CHECADAS(:ClaveEmpleado, :FechaInicial, "
                       ":FechaFinal, :GenerarCalendarios, :NumDia, :Semana) "),
        {empleado, Inicio(c.desde), Fin(c.hasta), generar, c.numDia, c.semana});
}

void Reprocesos::RecalcularTiempoExtra(int empleado, const CorridaReproceso& c) {
  Motor(QStringLiteral("Select Registros From P_REPROCESA_TIEMPO_EXTRA(:ClaveEmpleado, :FechaInicial, :FechaFinal) "),
        {empleado, Inicio(c.desde), Fin(c.hasta)});
}

void Reprocesos::RecalcularRetardos(int empleado, const CorridaReproceso& c) {
  Motor(QStringLiteral("Select Registros From P_REPROCESA_RETARDOS(:ClaveEmpleado, :FechaInicial, :FechaFinal) "),
        {empleado, Inicio(c.desde), Fin(c.hasta)});
}

void Reprocesos::AjustaIncidenciasDuplicadas() {
  const QString kGrupo = QStringLiteral(
      "ClaveEmpleado, FechaIncidencia, FechaAplico, ClaveIncidencia, Observaciones, "
      "LoginAplico");
  const auto grupos = Filas(ctx_.db(),
                            QStringLiteral("Select ") + kGrupo + QStringLiteral(" From Incidencias Group By ") +
                                kGrupo + QStringLiteral(" Having Count(*) > 1 "),
                            {});
  if (grupos.isEmpty()) return;
  Transaccion t(ctx_.db());
  QString error = t.error();
  if (t.iniciada()) {
    const QString kIgual = QStringLiteral(
        "ClaveEmpleado = ? and FechaIncidencia = ? and FechaAplico = ? and ClaveIncidencia = ? and "
        "Observaciones Is Not Distinct From ? and LoginAplico Is Not Distinct From ? ");
    for (const QVariantList& g : grupos) {
      const auto fila =
          Filas(ctx_.db(),
                QStringLiteral("Select First 1 PorCienFalta, PagaEmpresa, PorCienEmpresa, CertificadoIMSS, "
                               "PorCienIMSS, Folio From Incidencias Where ") +
                    kIgual,
                g);
      if (fila.isEmpty()) continue;
      QSqlQuery q(ctx_.db());
      q.prepare(QStringLiteral("Delete From Incidencias Where ") + kIgual);
      for (int i = 0; i < g.size(); ++i) q.bindValue(i, g[i]);
      bool ok = q.exec();
      if (ok) {
        q.prepare(QStringLiteral(
            "Insert Into Incidencias (ClaveEmpleado, FechaIncidencia, FechaAplico, ClaveIncidencia, Observaciones, "
            "LoginAplico, Num, PorCienFalta, PagaEmpresa, PorCienEmpresa, CertificadoIMSS, PorCienIMSS, Folio) "
            "Values (?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?)"));
        const QVariantList v = g + fila.first();
        for (int i = 0; i < v.size(); ++i) q.bindValue(i, v[i]);
        ok = q.exec();
      }
      if (!ok) {
        error = q.lastError().text();
        break;
      }
    }
    if (error.isEmpty())
      if (const auto r = t.confirma(); !r) error = r.error();
  }
  t.revierte();  // no transaction stays open while the message is shown
  if (!error.isEmpty()) avisos::Error(kErrorActualizar + QStringLiteral("\n\n") + error);
}

void Reprocesos::AjustaIncidencias() {
  const auto pares = Filas(ctx_.db(),
                           QStringLiteral("Select ClaveEmpleado, FechaIncidencia From Incidencias Group By "
                                          "ClaveEmpleado, FechaIncidencia, Num Having Count(*) > 1 "),
                           {});
  for (const QVariantList& p : pares) {
    const auto max = Filas(ctx_.db(),
                           QStringLiteral("Select Max(FechaAplico) as MaxFechaAplico From Incidencias Where "
                                          "ClaveEmpleado = :ClaveEmpleado and FechaIncidencia = :FechaIncidencia "),
                           p);
    if (max.isEmpty()) continue;
    const auto r =
        ejecutaEnTransaccion(ctx_.db(),
                             QStringLiteral("Update Incidencias Set Num=2 Where ClaveEmpleado=:ClaveEmpleado "
                                            "and FechaIncidencia = :FechaIncidencia and FechaAplico = "
                                            ":FechaAplico "),
                             {p[0], p[1], max.first().first()});
    if (!r) avisos::Error(kErrorActualizar + QStringLiteral("\n\n") + r.error());
  }
}

void Reprocesos::Incidencias(int empleado, int num) {
  const QString columna = num == 2 ? QStringLiteral("ClaveIncidencia_2") : QStringLiteral("ClaveIncidencia");
  const auto filas = Filas(
      ctx_.db(),
      QStringLiteral("Select A.Entrada, A.NumAsistencia, I.ClaveIncidencia From Incidencias I Left Join Asistencia A "
                     "ON (A.ClaveEmpleado = I.ClaveEmpleado and Cast(I.FechaIncidencia as Date) = Cast(A.Entrada as "
                     "Date)) Where I.ClaveEmpleado = ? and I.ClaveIncidencia <> A.") +
          columna + QStringLiteral(" and I.Num=?"),
      {empleado, num});
  for (const QVariantList& f : filas) {
    Motor(QStringLiteral("Select Retardos From P_CALCULA_RETARDOS(:ClaveEmpleado, :Fecha) "), {empleado, f[0]});
    const auto r = ejecutaEnTransaccion(ctx_.db(),
                                        QStringLiteral("Update Asistencia Set ") + columna +
                                            QStringLiteral("=:ClaveIncidencia Where NumAsistencia=:NumAsistencia "),
                                        {f[2], f[1]});
    if (!r) avisos::Error(kErrorActualizar + QStringLiteral("\n\n") + r.error());
  }
}

bool Reprocesos::Ejecuta(const CorridaReproceso& c, const std::function<bool(int, int)>& avance) {
  if (c.empleados.isEmpty()) {
    avisos::Informacion(QStringLiteral("Seleccione un Grupo de Empleados"));
    return false;
  }
  if (c.desde > c.hasta) {
    avisos::Informacion(QStringLiteral("Verifique en el rango de fechas"));
    return false;
  }
  const Reproceso opcion = opcionesCompletas() ? c.opcion : Reproceso::ChecadasRecalculando;
  ctx_.RegistraBitacora(QStringLiteral("Reproceso %1 Periodo %2 al %3")
                            .arg(TituloReproceso(opcion), c.desde.toString(QStringLiteral("dd/MM/yyyy")),
                                 c.hasta.toString(QStringLiteral("dd/MM/yyyy"))));
  if (opcion == Reproceso::Incidencias) {
    AjustaIncidenciasDuplicadas();
    AjustaIncidencias();
  }
  if (opcion == Reproceso::ChecadasRecalculando &&
      !avisos::Pregunta(QStringLiteral("El proceso que usted va a realizar al usar esta\n\rfunción, va afectar "
                                       "irreversiblemente el periodo\n\rde fechas que esta seleccionando.\n\r\n\r"
                                       "¿Desea continuar?")))
    return false;
  for (int i = 0; i < c.empleados.size(); ++i) {
    const int e = c.empleados[i];
    switch (opcion) {
      case Reproceso::ChecadasSinRecalcular:
        RecalcularChecadas(e, c, 0);
        RecalcularRetardos(e, c);
        break;
      case Reproceso::TiempoExtra: RecalcularTiempoExtra(e, c); break;
      case Reproceso::Retardos: RecalcularRetardos(e, c); break;
      case Reproceso::ChecadasRecalculando:
        RecalcularChecadas(e, c, 1);
        RecalcularRetardos(e, c);
        break;
      case Reproceso::Incidencias:
        Incidencias(e, 1);
        Incidencias(e, 2);
        break;
    }
    if (avance && !avance(i + 1, c.empleados.size())) return false;
  }
  avisos::Simple(QStringLiteral("Fin"));
  return true;
}

}  // namespace tornix::db25
