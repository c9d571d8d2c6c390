#pragma once
// TornixDB25's main window on a fresh company database with the report frames
// registered, and a small company: three employees (the third inactive) and the
// day rows of the week of 2 March 2026 (Monday, a holiday at midnight) to 6 March,
// with lateness at and one minute past the tolerance, a missing exit, a night
// shift over midnight, overtime past 100 hours, and a row after the period.
#include "attendance/context/Avisos.h"
#include "attendance/catalogues/widgets/FramesCatalogos.h"
#include "attendance/db/testsupport/TestDb.h"
#include "attendance/reports/screens/widgets/RegistroReportes.h"
#include "attendance/shell/Main.h"
#include "shared/Transaccion.h"
#include "testsupport/TestSupport.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

#include <memory>

namespace tornix::db25::test {

struct Dia {
  int num;
  int empleado;
  QDateTime entrada;
  int retardo = 0;
  int trabajados = 0;
  int extra = 0;
  QString status = QStringLiteral("SSSS");  // entry, exit, meal start, meal end
  int tipoDia = 1;
  int incidencia = 0;
  int incidencia2 = 0;
  int comida = 60;
  int tolerancia = 10;
  int salida = 0;  // minutes of the exit punch past the scheduled exit, besides overtime
};

struct EmpresaReportes {
  tornix::test::TestHome home;
  tornix::test::TestDb base;
  QStringList avisos;
  bool respuesta = true;
  std::unique_ptr<TMainForm> m;
  bool ok = false;

  static QDateTime t(int dia, int h, int min = 0) { return QDateTime(QDate(2026, 3, dia), QTime(h, min)); }

  EmpresaReportes() {
    avisos::EstableceReceptor([this](avisos::Tipo, const QString& texto) {
      avisos << texto;
      return respuesta;
    });
    TMainForm::QuitaRegistros();
    registraCatalogos();
    registraReportes();
    m = std::make_unique<TMainForm>();
    ok = base.ok() && m->ctx().Conecta(base.parametros()).ok();
    Contexto& c = m->ctx();
    c.gUserName = QStringLiteral("SYSDBA");
    c.gNivel = 1;
    c.gRFC = QStringLiteral("EMP010101AAA");
    c.gEmpresa.RazonSocial = QStringLiteral("Empresa de Prueba");
    m->InitAccesos();
    m->CreaMenus();
    m->PoneAccesos(AccesosAdministrador());
    ok = ok && llena();
  }
  ~EmpresaReportes() {
    m.reset();
    avisos::EstableceReceptor({});
  }
  Contexto& ctx() { return m->ctx(); }

  QString ejecuta(const QString& sql, const QVariantList& valores = {}) {
    return ejecutaEnTransaccion(ctx().db(), sql, valores).error();
  }
  bool empleado(int clave, const char* nombre, const char* paterno, int status, int departamento, int proyecto,
                int descontarComida, const char* sexo) {
    return ejecuta(
               "Insert Into Empleados (ClaveEmpleado, Status, Nombre, ApellidoPaterno, ApellidoMaterno, "
               "ClaveDepartamento, ClaveProyecto, ClaveCalendario, DescontarComida, Sexo, RFC, Salario) "
               "Values (?, ?, ?, ?, 'X', ?, ?, 1, ?, ?, ?, ?)",
               {clave, status, nombre, paterno, departamento, proyecto, descontarComida, sexo,
                QStringLiteral("RFC%1").arg(clave), 100.0 * clave})
        .isEmpty();
  }
  bool dia(const Dia& d) {
    const QDateTime e = d.entrada;
    const QDateTime s = e.addSecs(9 * 3600);
    const QDateTime ec = e.addSecs(5 * 3600), sc = e.addSecs(6 * 3600);
    const QString st = d.status;
    // A punch not registered keeps the engine's placeholder moment.
    const QDateTime cero(QDate(1899, 12, 30), QTime(0, 0));
    const auto registro = [&](int i, const QDateTime& t) { return st.mid(i, 1) == QLatin1String("S") ? t : cero; };
    const QString error = ejecuta(
        "Insert Into Asistencia (NumAsistencia, ClaveEmpleado, TipoDia, Entrada, Salida, EntradaComida, SalidaComida, "
        "RegistroEntrada, RegistroSalida, RegistroEntradaComida, RegistroSalidaComida, RetardoEntrada, "
        "MinutosTrabajados, MinutosPorTrabajar, MinutosParaComida, MinutosDeComida, StatusEntrada, StatusSalida, "
        "StatusEntradaComida, StatusSalidaComida, EntradaTolerancia, TiempoExtra, TiempoExtraAutorizado, "
        "ClaveIncidencia, ClaveIncidencia_2) Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 540, 60, ?, ?, ?, ?, ?, ?, "
        "?, ?, ?, ?)",
        {d.num,
         d.empleado,
         d.tipoDia,
         e,
         s,
         ec,
         sc,
         registro(0, e.addSecs(60 * d.retardo)),
         registro(1, s.addSecs(60 * (d.extra + d.salida))),
         registro(2, ec),
         registro(3, sc),
         d.retardo,
         d.trabajados,
         d.comida,
         st.mid(0, 1),
         st.mid(1, 1),
         st.mid(2, 1),
         st.mid(3, 1),
         d.tolerancia,
         d.extra,
         d.extra,
         d.incidencia,
         d.incidencia2});
    if (!error.isEmpty()) qWarning("%s", qPrintable(error));
    return error.isEmpty();
  }
  bool llena() {
    const QStringList previos = {
        "Insert Into CalendarioMaestro (ClaveCalendario, DescripcionCalendario) Values (1, 'Oficina')",
        "Insert Into Departamentos (ClaveDepartamento, DescripcionDepartamento) Values (1, 'Ventas')",
        "Insert Into Departamentos (ClaveDepartamento, DescripcionDepartamento) Values (2, 'Almacen')",
        "Insert Into CatalogoIncidencias (ClaveIncidencia, DescripcionIncidencia, DescripcionCorta) Values (5, "
        "'Permiso', 'PER')",
        "Insert Into CatalogoIncidencias (ClaveIncidencia, DescripcionIncidencia, DescripcionCorta) Values (6, "
        "'Incapacidad', 'INC')"};
    for (const QString& s : previos)
      if (!ejecuta(s).isEmpty()) return false;
    if (!empleado(1, "Ana", "Lopez", 0, 1, 0, 1, "F") || !empleado(2, "Beto", "Ruiz", 0, 2, 7, 0, "M") ||
        !empleado(3, "Carla", "Diaz", 1, 1, 0, 1, "F"))
      return false;
    const Dia dias[] = {
        // Monday's holiday: its day row at midnight of the period's first day.
        {1, 1, t(2, 0), 0, 0, 0, QStringLiteral("NNNN"), 4, 5},
        // Lateness equal to the tolerance; leaves 5 minutes early.
        {2, 1, t(3, 8), 10, 520, 0, QStringLiteral("SSSS"), 1, 0, 0, 60, 10, -5},
        // One minute past the tolerance, 90 minutes of overtime.
        {3, 1, t(4, 8), 11, 619, 90},
        // Over an hour late, no exit punch.
        {4, 2, t(4, 8), 75, 0, 0, QStringLiteral("SNNN"), 1, 6, 5},
        // Night shift from 22:00 to 07:00 of the next day, early.
        {5, 2, t(5, 22), -2, 540, 0},
        // 100 hours of overtime on one day.
        {6, 2, t(6, 8), 0, 6540, 6000},
        // The inactive employee: no entry punch.
        {7, 3, t(3, 8), 30, 500, 0, QStringLiteral("NSSS")},
        // The day after the period.
        {8, 1, t(7, 0), 20, 540, 30},
    };
    for (const Dia& d : dias)
      if (!dia(d)) return false;
    const QStringList otros = {
        // Incidences: Ana's on the first day, Beto's on Wednesday; Ana's applied
        // and later removed in the log.
        "Insert Into Incidencias (ClaveIncidencia, ClaveEmpleado, FechaIncidencia, LoginAplico) Values (5, 1, "
        "'2026-03-02', 'ana')",
        "Insert Into Incidencias (ClaveIncidencia, ClaveEmpleado, FechaIncidencia, LoginAplico) Values (6, 2, "
        "'2026-03-04', 'sysdba')",
        "Insert Into BitacoraIncidencias (ClaveIncidencia, ClaveEmpleado, FechaIncidencia, LoginAplico, FechaAplico, "
        "Status) Values (5, 1, '2026-03-02 00:00', 'ana', '2026-03-02 09:00', 0)",
        "Insert Into BitacoraIncidencias (ClaveIncidencia, ClaveEmpleado, FechaIncidencia, LoginAplico, FechaAplico, "
        "Status) Values (5, 1, '2026-03-02 00:00', 'beto', '2026-03-02 10:00', 1)",
        // Punches: one at midnight, one by the server (origin 10).
        "Insert Into Checadas (NumChecada, ClaveEmpleado, Fecha, TipoChecada, Origen, Estacion) Values (1, 1, "
        "'2026-03-03 00:00:00', 1, 0, 2)",
        "Insert Into Checadas (NumChecada, ClaveEmpleado, Fecha, TipoChecada, Origen, Estacion) Values (2, 1, "
        "'2026-03-03 08:10:00', 1, 1, 2)",
        "Insert Into Checadas (NumChecada, ClaveEmpleado, Fecha, TipoChecada, Origen, Estacion) Values (3, 2, "
        "'2026-03-04 09:15:00', 3, 10, 7)",
        // Audit rows of two users.
        "Insert Into Bitacora (NumBitacora, UserName, Fecha, Referencia, Opcion) Values (1, 'ana', "
        "'2026-03-02 00:00:00', 'Empleados. Añadió: 1', 0)",
        "Insert Into Bitacora (NumBitacora, UserName, Fecha, Referencia, Opcion) Values (2, 'SYSDBA', "
        "'2026-03-06 23:59:59', 'Puestos. Modificó: 3', 0)",
        "Insert Into Bitacora (NumBitacora, UserName, Fecha, Referencia, Opcion) Values (3, 'ana', "
        "'2026-03-07 00:00:00', 'Puestos. Suprimió: 3', 0)",
        // Tickets: a valid one, a cancelled one, one authorized by nobody known.
        "Insert Into TipoTicket (ClaveTipoTicket, DescripcionTipoTicket) Values (1, 'Comida')",
        "Insert Into Tickets (NumTicket, Status, ClaveTipoTicket, Autorizo, ClaveEmpleado, FechaEmisionTicket) "
        "Values (1, 0, 1, 2, 1, '2026-03-03 13:00')",
        "Insert Into Tickets (NumTicket, Status, ClaveTipoTicket, Autorizo, ClaveEmpleado, FechaEmisionTicket) "
        "Values (2, 1, 1, 2, 1, '2026-03-03 13:05')",
        "Insert Into Tickets (NumTicket, Status, ClaveTipoTicket, Autorizo, ClaveEmpleado, FechaEmisionTicket) "
        "Values (3, 0, 1, 99, 2, '2026-03-05 13:00')",
    };
    for (const QString& s : otros)
      if (const QString error = ejecuta(s); !error.isEmpty()) {
        qWarning("%s", qPrintable(error));
        return false;
      }
    return true;
  }
  QStringList toma() {
    QStringList v = avisos;
    avisos.clear();
    return v;
  }
};

}  // namespace tornix::db25::test
