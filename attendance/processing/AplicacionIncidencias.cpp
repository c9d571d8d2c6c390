/*
 * Applies and removes attendance incidences for a set of employees over a range of days, through
 * two stored procedures that answer with a numeric code. CorreIncidencias opens a context from a
 * login, runs Aplica or Suprime over each pair of day and employee, and copies out what the run
 * gathered. Guardar and Suprimir handle one pair each, turning the code into a result line through
 * Linea, or a failed call into an error text through Falla. Those texts pile up in the
 * AplicacionIncidencias object for its whole life, so a run starts from a new one. The remaining
 * functions read the catalogue, build the listing query and save remarks.
 */
#include "AplicacionIncidencias.h"

#include "attendance/db/LimiteEspera.h"
#include "shared/Conflicto.h"
#include "shared/Transaccion.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace tornix::db25 {

namespace {

// One millisecond past midnight of the day: 5 March becomes 5 March 00:00:00.001. Both stored
// procedures take their date in this form, which is still the same calendar day.
QDateTime Inicio(const QDate& d) { return QDateTime(d, QTime(0, 0, 0, 1)); }

// One selectable procedure in a transaction of its own, its wait for locks
// bounded and a conflict tried again (db::EscribeAcotado); its first column
// (-1 without a row), or the error. `conflicto` gets the server's text of the
// last conflict.
Resultado<int> Llama(const QSqlDatabase& db, const QString& sql, const QVariantList& valores, QString* conflicto) {
  return db::EscribeAcotado<int>(
      db,
      [&]() -> Resultado<int> {
        // The query is made inside the lambda because a conflict runs the lambda again, and each
        // attempt then prepares and binds from scratch.
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(sql);
        // Binding goes by position, so the order of valores must follow the order of the
        // placeholders in the SQL, whatever their names.
        for (int i = 0; i < valores.size(); ++i) q.bindValue(i, valores[i]);
        if (!q.exec()) return Error{q.lastError().text(), q.lastError().nativeErrorCode()};
        // A fetch can fail after exec has succeeded, so an error here is kept apart from the plain
        // end of the rows, which gives -1.
        const auto fila = siguienteFila(q);
        if (!fila) return Error{fila.error(), fila.codigo()};
        // A NULL in the column reads as 0, the code that both prefix functions word as "Error al
        // procesar".
        return *fila ? q.value(0).toInt() : -1;
      },
      nullptr, conflicto);
}

}  // namespace

// Callers have two levels to test: an error when the query doesn't run, and an empty optional
// inside a good result when the key isn't in the catalogue.
Resultado<std::optional<IncidenciaCatalogo>> LeeIncidencia(const QSqlDatabase& db, int clave) {
  QSqlQuery q(db);
  q.setForwardOnly(true);
  q.prepare(QStringLiteral("Select * From CatalogoIncidencias Where ClaveIncidencia=:ClaveIncidencia "));
  q.bindValue(0, clave);
  if (!q.exec()) return Error{q.lastError().text(), q.lastError().nativeErrorCode()};
  if (!q.next()) return std::optional<IncidenciaCatalogo>();
  // Only the value 1 counts as set; NULL or another number reads as false. Columns are looked up
  // by name, so their order in the table doesn't matter.
  const auto flag = [&](const char* c) { return q.value(QString::fromLatin1(c)).toInt() == 1; };
  IncidenciaCatalogo i;
  i.clave = q.value(QStringLiteral("ClaveIncidencia")).toInt();
  i.descripcion = q.value(QStringLiteral("DescripcionIncidencia")).toString().trimmed();
  i.afectarDia = flag("AfectarDia");
  i.entrarTarde = flag("EntrarTarde");
  i.salirTemprano = flag("SalirTemprano");
  i.conGoceDeSueldo = flag("ConGoceDeSueldo");
  i.sancion = flag("Sancion");
  i.esFalta = flag("EsFalta");
  return std::optional<IncidenciaCatalogo>(std::move(i));
}

QString TextoIncidenciaNoRegistrada(int clave) {
  return QStringLiteral("La clave de la Incidencia %1 no ha sido registrada").arg(clave);
}

// Both ends are included: the 10th to the 12th gives three days. The first day goes in before the
// loop tests anything, so a range whose end comes before its start still gives that one day.
QVector<QDate> DiasDelPeriodo(const QDate& desde, const QDate& hasta) {
  QVector<QDate> v{desde};
  for (QDate d = desde.addDays(1); d <= hasta; d = d.addDays(1)) v << d;
  return v;
}

// Words the codes of P_APLICA_INCIDENCIAS. An unknown code, -1 included, gives an empty prefix,
// which Linea takes as nothing to report.
QString PrefijoAplicacion(int mensaje) {
  switch (mensaje) {
    case 0: return QStringLiteral("Error al procesar = > ");
    case 1: return QStringLiteral("Procesada = > ");
    case 2: return QStringLiteral("No se proceso debido a que ya hay una incidencia igual = > ");
    case 3: return QStringLiteral("No existe en el catálogo = > ");
    case 4: return QStringLiteral("El empleado no esta dado de alta = > ");
    case 5: return QStringLiteral("No se puede aplicar la incidencia de uso interno: FXR = > ");
    case 6: return QStringLiteral("Ya estan las dos incidencias ocupadas = > ");
    case 7: return QStringLiteral("Las Incidencias son incompatibles, una es sancion y la otra no = > ");
    case 8: return QStringLiteral("No se proceso debido a que ya hay dos incidencias en el día = > ");
    case 9: return QStringLiteral("Error: No hay calendario = > ");
    default: return {};
  }
}

// P_SUPRIME_INCIDENCIAS has a numbering of its own: 2 means "already there" when applying but "not
// registered" here, so the two tables can't be merged.
QString PrefijoSupresion(int mensaje) {
  switch (mensaje) {
    case 0: return QStringLiteral("Error al procesar = > ");
    case 1: return QStringLiteral("Procesada (Suprimida) = > ");
    case 2: return QStringLiteral("No esta registrada = > ");
    case 3: return QStringLiteral("No existe en el catálogo = > ");
    case 4: return QStringLiteral("El empleado no esta dado de alta = > ");
    case 5: return QStringLiteral("Incidencia de uso interno: FXR = > ");
    default: return {};
  }
}

// The order keys are column positions, and they depend on tipoNomina: type 0 adds ten columns
// after Nombre, which moves AfectarDia from position 7 to 17. A column added or moved in the
// Select changes what a stored order sorts by.
Consulta ConsultaIncidenciasEmpleado(int empleado, int anio, int tipoNomina, const QString& orden, bool descendente) {
  // Each piece ends in a comma and a space so that pieces can be chained; a column must always
  // follow the last one. A NULL flag shows as 'No'.
  const auto siNo = [](const char* campo, const char* titulo) {
    return QStringLiteral("Case When %1=1 Then 'Si' Else 'No' End as \"%2\", ")
        .arg(QLatin1String(campo), QString::fromUtf8(titulo));
  };
  Consulta c;
  c.sql = QStringLiteral(
      "Select I.FechaIncidencia, I.ClaveIncidencia, CI.DescripcionIncidencia, CI.DescripcionCorta, E.ClaveEmpleado, "
      "(E.Nombre || ' ' || E.ApellidoPaterno || ' ' || E.ApellidoMaterno) as Nombre, ");
  if (tipoNomina == 0)
    c.sql += siNo("CI.EsFalta", "Es Falta") +
             QStringLiteral(
                 "CI.Dia7 as \"7o. Día\", CI.PTU, CI.INFONAVIT, Case When CI.IMSS='A' Then 'Ausentismo' Else "
                 "'Incapacidad' End as IMSS, I.PorCienFalta as \"% Falta\", ") +
             siNo("I.PagaEmpresa", "Paga Empresa") +
             QStringLiteral(
                 "I.PorCienEmpresa as \"% Empresa\", I.CertificadoIMSS as \"Certificado IMSS\", I.PorCienIMSS as "
                 "\"% IMSS\", ");
  c.sql += siNo("CI.AfectarDia", "AfectarDia") + siNo("CI.ConGoceDeSueldo", "ConGoceDeSueldo") +
           siNo("CI.EntrarTarde", "EntrarTarde") + siNo("CI.SalirTemprano", "SalirTemprano") +
           siNo("CI.Sancion", "Sancion") +
           QStringLiteral(
               "I.Folio, I.Observaciones, I.LoginAplico, I.FechaAplico, E.ClavePuesto, P.DescripcionPuesto, "
               "E.ClaveDepartamento, D.DescripcionDepartamento, E.ClaveCalendario, CM.DescripcionCalendario, "
               "E.ClaveSucursal, S.DescripcionSucursal, I.Num From Incidencias I "
               "Left Join CatalogoIncidencias CI ON (CI.ClaveIncidencia=I.ClaveIncidencia) "
               "Left Join Empleados E ON (E.ClaveEmpleado=I.ClaveEmpleado) "
               "Left Join Departamentos D ON (D.ClaveDepartamento=E.ClaveDepartamento) "
               "Left Join CalendarioMaestro CM ON (CM.ClaveCalendario=E.ClaveCalendario) "
               "Left Join Puestos P ON (P.ClavePuesto=E.ClavePuesto) "
               "Left Join Sucursales S ON (S.ClaveSucursal=E.ClaveSucursal) "
               "Where E.ClaveEmpleado=? and Extract(Year From I.FechaIncidencia)=? ");
  // In the order of the two question marks: employee, then year.
  c.valores << empleado << anio;
  // Keys of the structured order; the direction box adds " Desc" once per key.
  static const QRegularExpression kClave(QStringLiteral("^(\\d+)( Desc)?$"));
  QStringList claves;
  for (const QString& k : orden.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    // The order becomes part of the SQL text, so only digits with an optional " Desc" get through
    // and other keys are dropped. "1,3 Desc,x" gives "Order By 1, 3 Desc", or "Order By 1 Desc, 3
    // Desc" when descendente is set.
    const auto m = kClave.match(k.trimmed());
    if (!m.hasMatch()) continue;
    claves << m.captured(1) + (descendente || !m.captured(2).isEmpty() ? QStringLiteral(" Desc") : QString());
  }
  if (!claves.isEmpty()) c.sql += QStringLiteral("Order By ") + claves.join(QStringLiteral(", "));
  return c;
}

// The row's date is cast so that its time of day doesn't affect the match, and Num is part of the
// key along with employee, day and incidence. The text is cut to 250 characters, as in Guardar and
// Suprimir.
Resultado<> AplicacionIncidencias::GuardaObservaciones(int empleado, const QDate& fecha, int incidencia, int num,
                                                       const QString& texto) {
  QString conflicto;
  const Resultado<> r =
      db::EjecutaAcotado(ctx_.db(),
                         QStringLiteral("Update Incidencias Set Observaciones=:Comentario Where "
                                        "Cast(FechaIncidencia as Date)=:Fecha and ClaveIncidencia=:ClaveIncidencia "
                                        "and Num=:Num and ClaveEmpleado=:ClaveEmpleado "),
                         {texto.left(250), fecha, incidencia, num, empleado}, &conflicto);
  if (!r) return Error{db::RazonEscritura(r, conflicto), r.codigo()};
  return r;
}

// Code 1 for employee 12 gives "Procesada = > Empleado: 12 Fecha: 05/03/24 Incidencia: 7".
void AplicacionIncidencias::Linea(const QString& prefijo, int empleado, const QDate& dia, int incidencia) {
  if (prefijo.isEmpty()) return;
  resultados << prefijo + QStringLiteral("Empleado: %1 Fecha: %2 Incidencia: %3")
                              .arg(empleado)
                              .arg(dia.toString(QStringLiteral("dd/MM/yy")))
                              .arg(incidencia);
}

void AplicacionIncidencias::Falla(const QString& texto, int empleado, const QDate& dia, const QString& detalle) {
  errores << texto +
                 QStringLiteral("(Empleado: %1 Fecha: %2)\n")
                     .arg(empleado)
                     .arg(dia.toString(QStringLiteral("dd/MM/yyyy"))) +
                 detalle;
}

QString AplicacionIncidencias::MensajeErrores() const { return errores.join(QStringLiteral("\n\n")); }

// Returns the procedure's code, where only 1 means applied. A failed call returns -1 and adds to
// errores without touching hayRechazos; a call that answers without a row also gives -1, but sets
// hayRechazos and leaves no line.
int AplicacionIncidencias::Guardar(const ParametrosIncidencia& p, int empleado, const QDate& dia) {
  QString conflicto;
  const auto r =
      Llama(ctx_.db(),
            QStringLiteral("Select Mensaje From P_APLICA_INCIDENCIAS(:ClaveEmpleado, :Fecha, :ClaveIncidencia, "
                           ":MinutosEntrarTarde, :MinutosSalirTemprano, :Folio, :Observaciones, :Num) "),
            {empleado, Inicio(dia), p.incidencia, p.minutosEntrarTarde, p.minutosSalirTemprano, p.folio.left(10),
             p.observaciones.left(250), p.num},
            &conflicto);
  if (!r) {
    Falla(QStringLiteral("Error al actualizar los datos "), empleado, dia, db::RazonEscritura(r, conflicto));
    return -1;
  }
  Linea(PrefijoAplicacion(*r), empleado, dia, p.incidencia);
  if (*r != 1) {
    hayRechazos = true;
    return *r;
  }
  if (!p.detallesNomina) return *r;
  // The details go to the row just applied, whichever slot the engine chose; a
  // refused call leaves every row alone.
  conflicto.clear();
  // The incidence was already written in its own transaction, so a failure here leaves it in place
  // without its payroll details. The conflict text was emptied first, or one from the first call
  // could be told as the reason for this failure.
  const auto d = db::EjecutaAcotado(
      ctx_.db(),
      QStringLiteral("Update Incidencias Set PorCienFalta=:PorCienFalta, PagaEmpresa=:PagaEmpresa, "
                     "PorCienEmpresa=:PorCienEmpresa, CertificadoIMSS=:CertificadoIMSS, PorCienIMSS=:PorCienIMSS "
                     "Where ClaveEmpleado=:ClaveEmpleado and ClaveIncidencia=:ClaveIncidencia and "
                     "FechaIncidencia=:FechaIncidencia "),
      {p.porCienFalta, p.pagaEmpresa, p.porCienEmpresa, p.certificadoIMSS.left(20), p.porCienIMSS, empleado,
       p.incidencia, dia},
      &conflicto);
  if (!d) Falla(QStringLiteral("Error al actualizar los datos "), empleado, dia, db::RazonEscritura(d, conflicto));
  // Still 1 when the details failed; that failure shows only in errores.
  return *r;
}

// Works as Guardar does, with the same meaning of -1 and hayRechazos, but has no payroll details
// to write and passes no Num.
int AplicacionIncidencias::Suprimir(const ParametrosIncidencia& p, int empleado, const QDate& dia) {
  QString conflicto;
  const auto r = Llama(ctx_.db(),
                       QStringLiteral("Select Mensaje From P_SUPRIME_INCIDENCIAS(:ClaveEmpleado, :Fecha, "
                                      ":ClaveIncidencia, :Folio, :Observaciones) "),
                       {empleado, Inicio(dia), p.incidencia, p.folio.left(10), p.observaciones.left(250)}, &conflicto);
  if (!r) {
    Falla(QStringLiteral("Error al suprimir las incidencias "), empleado, dia, db::RazonEscritura(r, conflicto));
    return -1;
  }
  Linea(PrefijoSupresion(*r), empleado, dia, p.incidencia);
  if (*r != 1) hayRechazos = true;
  return *r;
}

// Goes day by day, with all the employees inside each day. A pair refused by the rules adds no
// code, so the codes can't be matched to pairs by index: 2 days and 3 employees with one refusal
// give 5 codes for a total of 6.
QVector<int> AplicacionIncidencias::Aplica(const ParametrosIncidencia& p, const QVector<int>& empleados, bool reglas,
                                           const std::function<bool(int, int)>& avance) {
  QVector<int> codigos;
  const QVector<QDate> dias = DiasDelPeriodo(p.desde, p.hasta);
  const int total = int(dias.size() * empleados.size());
  int hechas = 0;
  // The stored rules run on their own thread; meanwhile the caller's progress
  // goes on (a window's events and its "Cancelar").
  ReglasIncidencia validacion = ctx_.Reglas();
  // The lambda holds hechas and total by reference, so it reports the current count without
  // advancing it; both are declared before validacion and outlive it.
  if (avance) validacion.PonEspera([&] { return avance(hechas, total); });
  for (const QDate& dia : dias)
    for (int e : empleados) {
      bool permitida = true;
      if (reglas) {
        const avisos::Respuesta v = validacion.ValidaReglasIncidencia(p.incidencia, e, dia);
        // Notices are kept whether or not the rules allow the incidence, so an allowed one can
        // leave a message too.
        mensajesReglas += v.avisos;
        permitida = v.ok;
      }
      if (permitida) codigos << Guardar(p, e, dia);
      // Refused pairs also count as done, so the progress reaches total. When avance returns false
      // the loop stops, and the pairs already written stay written.
      if (avance && !avance(++hechas, total)) return codigos;
    }
  return codigos;
}

// Consults no rules, so each pair done has its code, in order: with 3 employees, index 4 is the
// second employee of the second day.
QVector<int> AplicacionIncidencias::Suprime(const ParametrosIncidencia& p, const QVector<int>& empleados,
                                            const std::function<bool(int, int)>& avance) {
  QVector<int> codigos;
  const QVector<QDate> dias = DiasDelPeriodo(p.desde, p.hasta);
  const int total = int(dias.size() * empleados.size());
  int hechas = 0;
  for (const QDate& dia : dias)
    for (int e : empleados) {
      codigos << Suprimir(p, e, dia);
      if (avance && !avance(++hechas, total)) return codigos;
    }
  return codigos;
}

// If the context can't be opened, only conexion is filled and nothing is run or logged.
ResultadoIncidencias CorreIncidencias(const LoginAparte& login, const PedidoIncidencias& pedido,
                                      const std::function<bool(int, int)>& avance) {
  ResultadoIncidencias r;
  const auto ctx = login.Abre();
  if (!ctx) {
    r.conexion = ctx.error();
    return r;
  }
  // Works on the context owned by ctx, which must stay alive until the log entry below is made.
  AplicacionIncidencias a(**ctx);
  if (pedido.aplicar)
    a.Aplica(pedido.parametros, pedido.empleados, pedido.reglas, avance);
  else
    a.Suprime(pedido.parametros, pedido.empleados, avance);
  r.resultados = a.resultados;
  r.hayRechazos = a.hayRechazos;
  r.errores = a.MensajeErrores();
  r.mensajesReglas = a.mensajesReglas;
  // Logged after the run whatever its outcome, including one that was cancelled or had rejections.
  r.bitacora = (*ctx)->RegistraBitacora(pedido.referencia);
  return r;
}

}  // namespace tornix::db25
