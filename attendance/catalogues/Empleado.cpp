/*
 * Reads, saves and deletes the rows of Empleados, and computes what the employee screen derives
 * from them: calendar position, seniority, meal and exit times, terminal name. A save goes through
 * GuardaEmpleado, which checks rights and form, places the employee in the calendar and then, in
 * one bounded transaction, purges attendance, writes the employee and updates the TSUsuarios row
 * with the same key. The snapshot taken by LecturaEmpleado travels in GuardadoEmpleado::leida and
 * lets an update write just its changes and detect a row altered meanwhile. SuprimeEmpleado
 * repeats the checks of RevisaSupresionEmpleado before it deletes. Audit rows are written after
 * the data is committed.
 */
#include "Empleado.h"

#include "attendance/context/Avisos.h"
#include "attendance/context/Herramientas.h"
#include "attendance/context/Contexto.h"
#include "Catalogo.h"
#include "attendance/db/LimiteEspera.h"
#include "shared/Conflicto.h"
#include "shared/TextosServidor.h"
#include "shared/CamposConsulta.h"
#include "shared/Transaccion.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <cmath>

namespace tornix::db25 {
namespace {

// The code of an attempt refused because the rows changed since the screen
// loaded them (not the server's: no server code is a word).
const QString kCodigoCambiado = QStringLiteral("cambiado");

// The written columns of Empleados in the order of the statements; "*" marks
// the insert-only ones, "'Now'" values written by the server.
const QStringList& columnas() {
  // Feeds both sentencia and LecturaEmpleado, so a column added here is written by the full
  // statements and, unless it has the asterisk, also becomes part of the snapshot an update is
  // compared with. ClaveEmpleado, FotoEmpleado and DescontarComida are absent because those
  // functions add them by hand.
  static const QStringList c = QStringList{"Referencia",
                                           "Status",
                                           "TipoNomina",
                                           "TipoContrato",
                                           "TipoRelacion",
                                           "*FechaAlta",
                                           "*UserNameAlta",
                                           "FechaUltimaModificacion",
                                           "UserNameUltimaModificacion",
                                           "FechaDeContratacion",
                                           "FechaDeNacimiento",
                                           "FechaDeInicioDeLabores",
                                           "FechaDeFinDeLabores",
                                           "ClaveDepartamento",
                                           "ClavePuesto",
                                           "ClaveCentroDeCosto",
                                           "ClaveSucursal",
                                           "ClaveCalendario",
                                           "ClaveVacaciones",
                                           "HorarioAbierto",
                                           "HorarioEntradaAbierto",
                                           "SalidaAutomatica",
                                           "SalidaAutomaticaNormal",
                                           "MinutosSalidaAutomatica",
                                           "PrimeraUltima",
                                           "Receso",
                                           "RecesoHora",
                                           "RecesoDuracion",
                                           "ControlDeAsistencia",
                                           "EmiteTickets",
                                           "AutorizaTickets",
                                           "Quinquenios",
                                           "ValorQuinquenio",
                                           "TiempoExtraAntes",
                                           "TiempoExtraDespues",
                                           "TiempoExtraEnCualquierDia",
                                           "TiempoExtraAutomatico",
                                           "TiempoExtraDiscontinuo",
                                           "HorarioGeneralComida",
                                           "MinutosGeneralComida",
                                           "LimiteParaChecar",
                                           "RFC",
                                           "CURP",
                                           "TallaPantalon",
                                           "TallaCamisa",
                                           "TallaZapatos",
                                           "SeguroSocial",
                                           "Salario",
                                           "Nombre",
                                           "ApellidoPaterno",
                                           "ApellidoMaterno",
                                           "Sexo",
                                           "Calle",
                                           "NumeroExterior",
                                           "NumeroInterior",
                                           "Colonia",
                                           "CP",
                                           "Localidad",
                                           "Municipio",
                                           "Entidad",
                                           "Ciudad",
                                           "ClaveEstado",
                                           "TelefonoCasa",
                                           "TelefonoTrabajo",
                                           "TelefonoCelular",
                                           "TelefonoOtro",
                                           "EMail",
                                           "Supervisor",
                                           "ClaveProyecto",
                                           "ClaveEmpleadoSupervisor",
                                           "FechaCalendario",
                                           "NumDia",
                                           "Semana"};
  return c;
}

// Expects the name without its asterisk, so sentencia strips the mark before asking.
bool esAhora(const QString& c) {
  return c == QLatin1String("FechaAlta") || c == QLatin1String("FechaUltimaModificacion");
}

// Builds the whole Insert or Update with named placeholders. "Status" gives the column Status, the
// value :Status and the assignment Status=:Status; "*FechaAlta" gives the column FechaAlta and the
// value 'Now' but no assignment, so an update leaves the registration data alone. The caller must
// bind a value for each placeholder, :ClaveEmpleado included.
QString sentencia(bool nuevo, bool conFoto) {
  QStringList cols, vals, sets;
  for (QString c : columnas()) {
    const bool soloAlta = c.startsWith(QLatin1Char('*'));
    // The loop variable is a copy, so removing the mark does not touch the static list.
    if (soloAlta) c.remove(0, 1);
    const QString v = esAhora(c) ? QStringLiteral("'Now'") : QLatin1Char(':') + c;
    cols << c;
    vals << v;
    if (!soloAlta) sets << c + QLatin1Char('=') + v;
  }
  // Without a photo change the column is not named at all, and an update keeps the stored photo.
  if (conFoto) {
    cols << QStringLiteral("FotoEmpleado");
    vals << QStringLiteral(":FotoEmpleado");
    sets << QStringLiteral("FotoEmpleado=:FotoEmpleado");
  }
  cols << QStringLiteral("DescontarComida");
  vals << QStringLiteral(":DescontarComida");
  sets << QStringLiteral("DescontarComida=:DescontarComida");
  if (nuevo)
    return QStringLiteral("Insert Into Empleados (ClaveEmpleado, %1 ) Values ( :ClaveEmpleado, %2 ) ")
        .arg(cols.join(QStringLiteral(", ")), vals.join(QStringLiteral(", ")));
  return QStringLiteral("Update Empleados Set %1 Where ClaveEmpleado=:ClaveEmpleado ")
      .arg(sets.join(QStringLiteral(", ")));
}

// Runs a statement whose sole parameter is :ClaveEmpleado. The driver's native code goes into the
// error beside the text, because GuardaEmpleado classifies conflicts between workstations from the
// failed result.
Resultado<> ejecuta(const QSqlDatabase& db, const QString& sql, int clave) {
  QSqlQuery q(db);
  q.prepare(sql);
  q.bindValue(QStringLiteral(":ClaveEmpleado"), clave);
  if (!q.exec()) return Error{q.lastError().text(), q.lastError().nativeErrorCode()};
  return {};
}

// Today's registered entry and the server's date.
Resultado<std::pair<bool, QDate>> checoHoy(const QSqlDatabase& db, int clave) {
  QSqlQuery q(db);
  q.setForwardOnly(true);
  // Both the date and the comparison use the server's clock, so a workstation with a wrong date
  // cannot shift the attendance that a save purges.
  q.prepare(QStringLiteral(
      "Select Current_Date as Hoy,Count(*) AS Existe From Asistencia Where ClaveEmpleado=:ClaveEmpleado and "
      "Cast(Entrada as Date)=Cast(Current_TimeStamp as Date) and StatusEntrada='S' "));
  q.bindValue(QStringLiteral(":ClaveEmpleado"), clave);
  // A count gives a row even when nothing matches, so having no row is treated as a failed read
  // and not as "no entry today".
  if (!q.exec() || !q.next()) return Error{q.lastError().text()};
  return std::make_pair(q.value(1).toInt() > 0, q.value(0).toDate());
}

}  // namespace

// A key of 0 or less in the context means no restriction, and both restrictions must hold. With
// department 3 and project 0 in the context, an employee of department 3 passes whatever the
// project, and one of department 5 is refused.
bool EnAlcance(const Contexto& ctx, int departamento, int proyecto) {
  if (ctx.gClaveDepartamento > 0 && ctx.gClaveDepartamento != departamento) return false;
  if (ctx.gClaveProyecto > 0 && ctx.gClaveProyecto != proyecto) return false;
  return true;
}

// Finds one employee by key, RFC, CURP or reference and returns either the row or the message to
// show. The search kind's integer value indexes both arrays below, so their order must stay that
// of the enumeration.
FilaEmpleado LeeEmpleado(Contexto& ctx, int clave, const QString& texto, BusquedaEmpleado tipo) {
  static const char* const donde[] = {"Where EM.ClaveEmpleado=:ClaveEmpleado ", "Where EM.RFC=:RFC ",
                                      "Where EM.CURP=:CURP ", "Where EM.Referencia=:Referencia "};
  static const char* const parametro[] = {":ClaveEmpleado", ":RFC", ":CURP", ":Referencia"};
  const int t = int(tipo);
  QSqlQuery q(ctx.db());
  q.setForwardOnly(true);
  q.prepare(QStringLiteral("Select * From Empleados EM Left Join Estados ES ON (EM.ClaveEstado=ES.ClaveEstado) ") +
            QString::fromLatin1(donde[t]));
  // The key is bound as a number and the other three kinds as the text typed; the argument that
  // does not apply is ignored.
  q.bindValue(QString::fromLatin1(parametro[t]), tipo == BusquedaEmpleado::Clave ? QVariant(clave) : QVariant(texto));
  if (!q.exec())
    return {std::nullopt,
            Aviso::Error(ConDetalle(QStringLiteral("No se pudieron leer los datos del empleado. Revise la conexión "
                                                   "con el servidor y vuelva a buscarlo."),
                                    q.lastError().text()))};
  const CamposConsulta campos(q);
  // RFC, CURP or reference may match several rows; each one read replaces the one before, so the
  // last is returned.
  std::optional<QSqlRecord> fila;
  while (q.next()) fila = campos.fila(q);
  if (!fila) {
    switch (tipo) {
      case BusquedaEmpleado::Clave:
        return {std::nullopt,
                Aviso::Simple(QStringLiteral("La clave de Empleado %1 no ha sido registrada").arg(clave))};
      case BusquedaEmpleado::RFC:
        return {std::nullopt, Aviso::Simple(QStringLiteral("El RFC %1 no ha sido registrado").arg(texto))};
      case BusquedaEmpleado::CURP:
        return {std::nullopt, Aviso::Simple(QStringLiteral("El CURP %1 no ha sido registrado").arg(texto))};
      case BusquedaEmpleado::Referencia:
        return {std::nullopt, Aviso::Simple(QStringLiteral("La Referencia %1 no ha sido registrada").arg(texto))};
    }
    return {};
  }
  // Scope is tested on the row already read, so an employee outside the user's department or
  // project gets a refusal of access instead of the message that the key is not registered.
  if (!EnAlcance(ctx, fila->value(QStringLiteral("ClaveDepartamento")).toInt(),
                 fila->value(QStringLiteral("ClaveProyecto")).toInt()))
    return {std::nullopt, Aviso::Simple(QStringLiteral("¡Usted no tiene acceso a los datos de este empleado!"))};
  return {fila, {}};
}

// Lists the stored values of the search column, in its order, within the same scope that EnAlcance
// applies. A kind other than RFC or CURP falls to Referencia. After a failed query the error box
// is shown here and the list comes back empty.
QStringList ValoresBusqueda(Contexto& ctx, BusquedaEmpleado tipo) {
  const QString col = tipo == BusquedaEmpleado::RFC    ? QStringLiteral("RFC")
                      : tipo == BusquedaEmpleado::CURP ? QStringLiteral("CURP")
                                                       : QStringLiteral("Referencia");
  QString sql = QStringLiteral("Select %1,ClaveEmpleado From Empleados Where 1=1 ").arg(col);
  // Each condition added here has its placeholder bound below under the same test; the two pairs
  // must change together.
  if (ctx.gClaveDepartamento > 0) sql += QStringLiteral("and ClaveDepartamento=:ClaveDepartamento ");
  if (ctx.gClaveProyecto > 0) sql += QStringLiteral("and ClaveProyecto=:ClaveProyecto ");
  sql += QStringLiteral("Order By ") + col;
  QSqlQuery q(ctx.db());
  q.setForwardOnly(true);
  q.prepare(sql);
  if (ctx.gClaveDepartamento > 0) q.bindValue(QStringLiteral(":ClaveDepartamento"), ctx.gClaveDepartamento);
  if (ctx.gClaveProyecto > 0) q.bindValue(QStringLiteral(":ClaveProyecto"), ctx.gClaveProyecto);
  QStringList v;
  if (!q.exec()) {
    avisos::Error(q.lastError().text());
    return v;
  }
  while (q.next()) {
    // Blank values are skipped, but the others are kept untrimmed, as stored.
    const QString t = q.value(0).toString();
    if (!t.trimmed().isEmpty()) v << t;
  }
  return v;
}

// Reads the column defaults of EMPLEADOS from Firebird's system tables, so a new employee's form
// can start from what the database declares. A default on the column wins over the one of its
// domain. Keys are upper case, and columns whose default is neither a number nor a quoted text are
// left out.
Resultado<QVariantMap> ValoresPorOmisionEmpleado(const QSqlDatabase& db) {
  QSqlQuery q(db);
  q.setForwardOnly(true);
  // The defaults as text in the rows themselves: a blob is a round trip or more of its own.
  if (!q.exec(QStringLiteral(
          "Select Trim(RF.RDB$FIELD_NAME), Cast(Substring(Coalesce(RF.RDB$DEFAULT_SOURCE, F.RDB$DEFAULT_SOURCE) "
          "From 1 For 1000) As Varchar(1000)) From RDB$RELATION_FIELDS RF Join RDB$FIELDS F On F.RDB$FIELD_NAME = "
          "RF.RDB$FIELD_SOURCE Where RF.RDB$RELATION_NAME = 'EMPLEADOS' And "
          "Coalesce(RF.RDB$DEFAULT_SOURCE, F.RDB$DEFAULT_SOURCE) Is Not Null")))
    return Error{q.lastError().text()};
  // The stored source includes the word DEFAULT and may span lines, so the pattern drops that word
  // and the surrounding blanks and lets the dot match line breaks.
  static const QRegularExpression kDefault(
      QStringLiteral("^\\s*DEFAULT\\s+(.*?)\\s*$"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  QVariantMap v;
  while (q.next()) {
    const auto m = kDefault.match(q.value(1).toString());
    if (!m.hasMatch()) continue;
    const QString texto = m.captured(1);
    bool numero = false;
    const double n = texto.toDouble(&numero);
    // "DEFAULT 0" becomes the integer 0 and "DEFAULT 1.5" the double 1.5. A quoted text loses its
    // outer quotes and has its doubled ones halved: 'A''B' becomes A'B. 'NOW' is excluded because
    // it stands for a moment the server works out, not for a text; NULL and CURRENT_DATE match
    // neither branch.
    if (numero) {
      v.insert(q.value(0).toString().toUpper(), n == std::floor(n) ? QVariant(qlonglong(n)) : QVariant(n));
    } else if (texto.size() >= 2 && texto.startsWith(QLatin1Char('\'')) && texto.endsWith(QLatin1Char('\'')) &&
               texto.compare(QLatin1String("'NOW'"), Qt::CaseInsensitive) != 0) {
      v.insert(q.value(0).toString().toUpper(),
               texto.mid(1, texto.size() - 2).replace(QLatin1String("''"), QLatin1String("'")));
    }
  }
  return v;
}

// Proposes the highest key plus one: with 120 as the maximum it gives 121. An empty table has a
// null maximum, read as 0, and so gives 1; a failed query gives 1 too. Nothing is reserved, which
// is why GuardaEmpleado looks the key up again before inserting.
int UltimaClaveEmpleado(const QSqlDatabase& db) {
  QSqlQuery q(db);
  q.setForwardOnly(true);
  if (q.exec(QStringLiteral("Select Max(ClaveEmpleado) AS UltimaClave From Empleados ")) && q.next())
    return q.value(0).toInt() + 1;
  return 1;
}

// Keeps a failed read apart from "no such key", which the save and the delete need in order to
// show the server's error instead of claiming that the employee is gone.
Resultado<bool> BuscaClaveEmpleado(const QSqlDatabase& db, int clave) {
  QSqlQuery q(db);
  q.setForwardOnly(true);
  q.prepare(QStringLiteral("Select Count(*) AS Existe From Empleados Where ClaveEmpleado=:ClaveEmpleado "));
  q.bindValue(QStringLiteral(":ClaveEmpleado"), clave);
  if (!q.exec() || !q.next()) return Error{q.lastError().text()};
  return q.value(0).toInt() > 0;
}

// Folds a failed read into "does not exist"; callers that must tell the two apart use
// BuscaClaveEmpleado.
bool ExisteClaveEmpleado(const QSqlDatabase& db, int clave) { return BuscaClaveEmpleado(db, clave).valorO(false); }

// Turns the 1-based position p in the calendar's day list into a date, a weekday number and a
// week. A new week starts where a 7 is followed by a 1. With dias as 1 to 7 twice, p = 9 gives day
// 2 of week 2.
PosicionCalendario CalculaPosicion(bool abierto, int p, const QVector<int>& dias, bool checoHoy, const QDate& hoy) {
  PosicionCalendario r;
  r.fecha = hoy;
  // With an open schedule or no calendar days there is nothing to look up: p goes back unchanged
  // as the day, dated today, even if today already has an entry.
  if (abierto || dias.isEmpty()) {
    r.numDia = p;
    return r;
  }
  // Keeps the indexing below within the list: in a calendar of 14 days, 0 becomes 1 and 20 becomes
  // 14.
  p = qBound(1, p, int(dias.size()));
  const auto inicios = [&dias](int hasta) {
    int n = 0;
    for (int i = 2; i <= hasta; ++i)
      if (dias[i - 1] == 1 && dias[i - 2] == 7) ++n;
    return n;
  };
  const int semanas = 1 + inicios(int(dias.size()));
  r.numDia = dias[p - 1];
  r.semana = 1 + inicios(p);
  // Today's entry stays as registered, so the calendar is anchored tomorrow and the position moves
  // on one day. From day 7 of week 2 in a two-week calendar, the day goes to 8 and wraps to 1, and
  // the week goes to 3 and wraps to 1.
  if (checoHoy) {
    r.fecha = hoy.addDays(1);
    if (++r.numDia > 7) {
      r.numDia = 1;
      if (++r.semana > semanas) r.semana = 1;
    }
  }
  return r;
}

// Splits the time between two moments into years, months and days, then appends the totals in
// months and in days. From 15 January 2020 to 10 March 2024, at the same hour, there are 1516
// days: 4 years, then 55 days after the anniversary, which make 1 month and 24 days, with totals
// of 49 months and 1516 days. With edad set, just the text for a future start changes.
Antiguedad CalculaAntiguedad(const QDateTime& hoyServidor, const QDateTime& inicioFecha, bool edad) {
  // Minutes and seconds are dropped on both sides, so two moments within the same hour count as
  // equal and not as a future start.
  const auto aLaHora = [](const QDateTime& d) { return QDateTime(d.date(), QTime(d.time().hour(), 0)); };
  const QDateTime hoy = aLaHora(hoyServidor), inicio = aLaHora(inicioFecha);
  Antiguedad r;
  if (inicio > hoy) {
    r.futura = true;
    r.texto = edad ? QStringLiteral("?") : QStringLiteral("Sin antigüedad");
    return r;
  }
  const auto dias = [](const QDateTime& a, const QDateTime& b) { return double(b.secsTo(a)) / 86400.0; };
  // Years and months are average lengths, 365.25 and 30.4375 days, rounded down; 1516 / 365.25 is
  // 4.15, hence 4.
  const auto Y = [&](const QDateTime& a, const QDateTime& b) { return int(std::floor(dias(a, b) / 365.25)); };
  const auto M = [&](const QDateTime& a, const QDateTime& b) { return int(std::floor(dias(a, b) / 30.4375)); };
  const auto D = [&](const QDateTime& a, const QDateTime& b) { return int(std::floor(dias(a, b))); };
  r.anios = Y(hoy, inicio);
  QDateTime aniversario = inicio;
  if (r.anios > 0) {
    const QDate f = inicio.date();
    // 29 February does not exist in most years and would give an invalid date, so the anniversary
    // is taken on the 28th, whatever the year.
    const int dia = (f.month() == 2 && f.day() == 29) ? 28 : f.day();
    aniversario = QDateTime(QDate(f.year() + r.anios, f.month(), dia), inicio.time());
  }
  const int meses = M(hoy, aniversario);
  const int d = meses > 0 ? D(hoy, aniversario.addMonths(meses)) : D(hoy, aniversario);
  QString t;
  if (r.anios > 0) t += QString::number(r.anios) + (r.anios == 1 ? QStringLiteral(" año ") : QStringLiteral(" años "));
  if (meses > 0) t += QString::number(meses) + (meses == 1 ? QStringLiteral(" mes ") : QStringLiteral(" meses "));
  // Average and calendar months can differ, so d may be 0 or negative and is then left out. From 1
  // July to 31 August there are 61 days, counted as 2 months; two calendar months end on 1
  // September, which leaves -1.
  if (d > 0) t += QString::number(d) + (d == 1 ? QStringLiteral(" día ") : QStringLiteral(" días "));
  t += QStringLiteral("  (Meses: %1  Días: %2)").arg(M(hoy, inicio)).arg(D(hoy, inicio));
  r.texto = t;
  return r;
}

// Three outcomes: an error when the read fails, an empty optional when no calendar has the key,
// and otherwise the description, which is an empty text if the column is null.
Resultado<std::optional<QString>> DescripcionCalendario(const QSqlDatabase& db, int clave) {
  QSqlQuery q(db);
  q.setForwardOnly(true);
  q.prepare(QStringLiteral("Select DescripcionCalendario From CalendarioMaestro Where ClaveCalendario=:ClaveCalendario "));
  q.bindValue(QStringLiteral(":ClaveCalendario"), clave);
  if (!q.exec()) return Error{q.lastError().text()};
  if (!q.next()) return std::optional<QString>();
  return std::optional<QString>(q.value(0).toString());
}

// Returns the employee's row joined with its catalogues as two parallel lists, name and value at
// the same index. The outer joins keep an employee whose department, position or calendar is not
// found; those columns are then null.
Resultado<std::optional<FichaEmpleado>> LeeFichaEmpleado(const QSqlDatabase& db, int clave) {
  QSqlQuery q(db);
  q.setForwardOnly(true);
  q.prepare(QStringLiteral(
      "Select * From Empleados E Left Outer Join Departamentos D ON (E.ClaveDepartamento=D.ClaveDepartamento) Left "
      "Outer Join Puestos P ON (E.ClavePuesto=P.ClavePuesto) Left Outer Join Sucursales S ON "
      "(E.ClaveSucursal=S.ClaveSucursal) Left Outer Join CentrosDeCosto CC ON "
      "(E.ClaveCentroDeCosto=CC.ClaveCentroDeCosto) Left Outer Join CalendarioMaestro CA ON "
      "(E.ClaveCalendario=CA.ClaveCalendario) Where E.ClaveEmpleado=:ClaveEmpleado "));
  q.bindValue(QStringLiteral(":ClaveEmpleado"), clave);
  if (!q.exec()) return Error{q.lastError().text()};
  if (!q.next()) return std::optional<FichaEmpleado>();
  const QSqlRecord r = q.record();
  FichaEmpleado f;
  // The joined tables repeat key names such as ClaveDepartamento, so values are taken by index: a
  // lookup by name would find the first of them each time.
  for (int i = 0; i < r.count(); ++i) {
    f.campos << NombreDeCampo(r.fieldName(i));
    f.valores << q.value(i);
  }
  return std::optional<FichaEmpleado>(std::move(f));
}

// Loads the calendar's days in DifDias order, as stored. The exit weekdays and the effective hours
// are not read here; ActualizaHorasEmpleado works them out.
Resultado<QVector<DiaCalendarioEmpleado>> LeeDiasCalendario(const QSqlDatabase& db, int clave) {
  QSqlQuery q(db);
  q.setForwardOnly(true);
  q.prepare(QStringLiteral("Select * From CalendarioDetalle Where ClaveCalendario=:ClaveCalendario Order By DifDias "));
  q.bindValue(QStringLiteral(":ClaveCalendario"), clave);
  if (!q.exec()) return Error{q.lastError().text()};
  QVector<DiaCalendarioEmpleado> v;
  // TIME columns: a time of day (read as a date-time it would be empty).
  const auto hora = [&q](const char* c) { return q.value(QLatin1String(c)).toTime(); };
  const auto entero = [&q](const char* c) { return q.value(QLatin1String(c)).toInt(); };
  while (q.next()) {
    DiaCalendarioEmpleado d;
    d.posicion = entero("DifDias");
    d.dia = entero("NumDia");
    d.diaEntradaComida = entero("NumDiaComida");
    d.descanso = entero("Tipo") != 0;
    d.entrada = hora("Entrada");
    d.salida = hora("Salida");
    d.entradaComida = hora("EntradaComida");
    d.salidaComida = hora("SalidaComida");
    d.entradaTolerancia = entero("EntradaTolerancia");
    d.salidaTolerancia = entero("SalidaTolerancia");
    d.entradaComidaTolerancia = entero("EntradaComidaTolerancia");
    d.salidaComidaTolerancia = entero("SalidaComidaTolerancia");
    const int trabajo = entero("MinutosPorTrabajar"), comida = entero("MinutosParaComida");
    // Stored minutes are split for editing: 510 gives 8 hours and 30 minutes. Zero or a negative
    // number leaves the fields at their initial values.
    if (trabajo > 0) {
      d.horas = trabajo / 60;
      d.minutos = trabajo % 60;
    }
    if (comida > 0) {
      d.horasComida = comida / 60;
      d.minutosComida = comida % 60;
    }
    v.push_back(d);
  }
  return v;
}

// Recomputes in place the exit times, their weekdays and the effective hours from the entry times
// and the durations. Each day is handled by itself, and running it again on its own result changes
// nothing.
void ActualizaHorasEmpleado(QVector<DiaCalendarioEmpleado>& dias) {
  // The weekday an instant `minutos` after `inicio` falls on.
  const auto diaTras = [](int dia, const QTime& inicio, int minutos) {
    // The date is arbitrary; it just lets the addition cross midnight so that the days passed can
    // be counted. 22:00 plus 480 minutes ends at 06:00 of the next date, so the weekday moves on
    // by one.
    const QDateTime a(QDate(2000, 1, 3), inicio);
    const int cruzados = DiasEntreFechas(a.date(), a.addSecs(qint64(minutos) * 60).date());
    return cruzados < 1 ? dia : SumaDiaSemana(dia, cruzados);
  };
  for (DiaCalendarioEmpleado& d : dias) {
    // With no working time the exit coincides with the entry and the meal's weekdays fall back to
    // the day itself. This comes before the general calculation, which then starts from the
    // corrected meal weekday.
    if (d.horas == 0 && d.minutos == 0) {
      d.salida = d.entrada;
      d.diaSalida = d.diaEntradaComida = d.diaSalidaComida = d.dia;
    }
    // A rest day drops whatever durations and times it had. QTime(0, 0) is midnight, a valid time,
    // unlike a default QTime, which is null.
    if (d.descanso) {
      d.horas = d.minutos = d.horasComida = d.minutosComida = 0;
      d.horasEfectivas = 0;
      d.entrada = d.salida = d.entradaComida = d.salidaComida = QTime(0, 0);
      d.diaSalida = d.diaEntradaComida = d.diaSalidaComida = d.dia;
      continue;
    }
    const int trabajo = d.horas * 60 + d.minutos, comida = d.horasComida * 60 + d.minutosComida;
    // QTime wraps at midnight and loses the day change, so the weekday of the exit is computed
    // apart.
    d.salida = d.entrada.addSecs(trabajo * 60);
    d.diaSalida = diaTras(d.dia, d.entrada, trabajo);
    if (comida == 0) {
      d.salidaComida = QTime(0, 0);
    } else {
      d.salidaComida = d.entradaComida.addSecs(comida * 60);
      d.diaSalidaComida = diaTras(d.diaEntradaComida, d.entradaComida, comida);
    }
    // The meal is taken out of the working time: 510 minutes with a 60-minute meal give 450 / 60 =
    // 7.5 hours.
    d.horasEfectivas = double(trabajo - comida) / 60.0;
  }
}

// A terminal name that is not blank is returned untouched; otherwise the name and both surnames
// are joined with spaces. The map's keys are case-sensitive and must be written as here, and a
// missing part still leaves its space.
QString NombreParaTerminal(const QString& nombreTerminal, const QVariantMap& v) {
  if (!nombreTerminal.trimmed().isEmpty()) return nombreTerminal;
  return v.value(QStringLiteral("Nombre")).toString() + QLatin1Char(' ') +
         v.value(QStringLiteral("ApellidoPaterno")).toString() + QLatin1Char(' ') +
         v.value(QStringLiteral("ApellidoMaterno")).toString();
}

// Takes the snapshot of a loaded row that a later update is held to. Its keys are upper case,
// which is how escribeTerminal looks them up. Insert-only columns are left out because an update
// does not write them.
FilaLeida LecturaEmpleado(const QSqlRecord& r) {
  FilaLeida f;
  f.tabla = QStringLiteral("Empleados");
  f.llave.insert(QStringLiteral("CLAVEEMPLEADO"), r.value(QStringLiteral("ClaveEmpleado")));
  QStringList leidas = {QStringLiteral("FotoEmpleado"), QStringLiteral("DescontarComida")};
  for (const QString& c : columnas())
    if (!c.startsWith(QLatin1Char('*'))) leidas << c;
  for (const QString& c : std::as_const(leidas)) f.valores.insert(c.toUpper(), r.value(c));
  return f;
}

namespace {

// The loaded employee's row through FilaLeida: the changed columns, and the
// server's time of the change.
Resultado<Vigencia> escribeLeida(const QSqlDatabase& db, GuardadoEmpleado& g, const QVariantMap& nuevos, int clave) {
  const Resultado<Vigencia> r = EscribeSiVigente(db, g.leida, nuevos);
  if (!r || *r != Vigencia::Escrita) return r;
  // Reached only once the changes are written, so a refused write leaves no new modification time.
  // The server supplies the moment, hence a statement of its own.
  if (Resultado<> a = ejecuta(db,
                              QStringLiteral("Update Empleados Set FechaUltimaModificacion='Now' "
                                             "Where ClaveEmpleado=:ClaveEmpleado "),
                              clave);
      !a)
    return Error{a.error()};
  // Reads the same columns back, so the snapshot holds the values as the server stored them and
  // another save from the same screen is compared with the row as it now is.
  Resultado<FilaLeida> ahora = LeeFila(db, g.leida.tabla, g.leida.llave, g.leida.valores.keys());
  if (!ahora) return Error{ahora.error(), ahora.codigo()};
  g.leida = *ahora;
  return r;
}

// The terminal user's columns this save changes: the name when the one to
// write differs from the one the screen showed, the department when it changed,
// a new photo; written only while the name is still the one shown.
Resultado<Vigencia> escribeTerminal(const QSqlDatabase& db, const GuardadoEmpleado& g, int clave,
                                    const std::optional<QByteArray>& foto) {
  const QVariantMap& v = g.valores;
  // Both the new name and the one shown are built by the same rule and cut to 100 characters, so a
  // difference means a real change and not a different way of composing them.
  const QString nombre = NombreParaTerminal(g.nombreTerminal, v).left(100);
  // The snapshot has upper-case keys, while NombreParaTerminal looks for the mixed-case ones; this
  // map translates between them.
  QVariantMap antes;
  for (const char* c : {"Nombre", "ApellidoPaterno", "ApellidoMaterno"})
    antes.insert(QLatin1String(c), g.leida.valores.value(QString::fromLatin1(c).toUpper()));
  const QString nombreLeido = NombreParaTerminal(g.nombreTerminalLeido, antes).left(100);
  Resultado<FilaLeida> ts =
      LeeFila(db, QStringLiteral("TSUsuarios"), {{QStringLiteral("ID"), clave}}, {QStringLiteral("Nombre")});
  if (!ts) return Error{ts.error(), ts.codigo()};
  // With no user under this key there is nothing to compare, so the row is written whole, with the
  // photo the caller chose.
  if (!ts->leida()) {
    if (Resultado<> r = EscribeTSUsuario(db, clave, nombre, g.departamento, foto); !r) return Error{r.error()};
    return Vigencia::Escrita;
  }
  QVariantMap nuevos;
  if (!MismoValor(nombreLeido, nombre)) nuevos.insert(QStringLiteral("NOMBRE"), nombre);
  if (!MismoValor(g.leida.valores.value(QStringLiteral("CLAVEDEPARTAMENTO")), g.departamento))
    nuevos.insert(QStringLiteral("CLAVEDEPARTAMENTO"), g.departamento);
  if (g.fotoNueva) nuevos.insert(QStringLiteral("FOTO1"), *g.fotoNueva);
  // Nothing to write counts as success, so the save goes on to commit.
  if (nuevos.isEmpty()) return Vigencia::Escrita;
  // Only the name is held to what the screen showed: the rest is the employee's.
  if (!nuevos.contains(QStringLiteral("NOMBRE")))
    ts->valores.clear();
  else
    ts->valores.insert(QStringLiteral("NOMBRE"), g.nombreTerminalLeido);
  return EscribeSiVigente(db, *ts, nuevos);
}

}  // namespace

// Checks first, writes after: rights, form, key, today's attendance, then the transaction and last
// the audit row. Besides returning the outcome it updates g: leida is the new snapshot after an
// update made from a loaded row, cambiado tells that another user altered the row, and bitacora
// holds the result of the audit write.
Desenlace GuardaEmpleado(Contexto& ctx, GuardadoEmpleado& g) {
  const auto rechazo = [](Aviso a) { return Desenlace{false, 0, std::move(a)}; };
  const TAcceso derechos = ctx.TraeAcceso(kMenuEmpleados);
  // Adding needs both rights, Modificar and Anadir; changing needs the first.
  if (!derechos.Modificar || (g.nuevo && !derechos.Anadir)) return rechazo(Aviso::Informacion(kSinDerechos));
  const QVariantMap& v = g.valores;
  const bool abierto = v.value(QStringLiteral("HorarioAbierto")).toInt() == 1;
  const bool control = v.value(QStringLiteral("ControlDeAsistencia")).toInt() == 1;
  const bool conCalendario = ClaveDeTexto(g.etiquetaCalendario) > 0;
  if (!g.nuevo && ClaveDeTexto(g.etiqueta) == 0)
    return rechazo(Aviso::Informacion(QStringLiteral("Seleccione el Registro que desea Modificar")));
  // Together with the next check, this leaves a single case in which the calendar may be missing:
  // an open schedule without attendance control.
  if (!abierto && !conCalendario)
    return rechazo(Aviso::Informacion(QStringLiteral("Falta definir un Calendario de Asistencia")));
  if (control && !conCalendario)
    return rechazo(
        Aviso::Informacion(QStringLiteral("Necesita un Calendario de Asistencia de referencia\n\rpara aplicar Horario "
                                          "Abierto con Control de Asistencia")));
  if (v.value(QStringLiteral("Nombre")).toString().isEmpty())
    return rechazo(Aviso::Advertencia(QStringLiteral("Falta el nombre del empleado")));
  if (v.value(QStringLiteral("HorarioGeneralComida")).toInt() == 1 &&
      v.value(QStringLiteral("MinutosGeneralComida")).toInt() < 60)
    return rechazo(Aviso::Advertencia(
        QStringLiteral("El horario general de comida debe ser mínimo 60 minutos después de su hora de entrada")));
  // A new employee takes the key typed in the form; an existing one takes it from the label of the
  // loaded record, so editing the key field cannot redirect the change to another employee.
  const int clave = g.nuevo ? g.claveEdit : ClaveDeTexto(g.etiqueta);
  const Resultado<bool> existe = BuscaClaveEmpleado(ctx.db(), clave);
  if (!existe) return rechazo(Aviso::Error(existe.error()));
  if (!g.nuevo && !*existe)
    return rechazo(Aviso::Informacion(QStringLiteral("El registro del Empleado ha sido suprimido por otro medio")));
  if (g.nuevo && *existe)
    return rechazo(Aviso::Informacion(QStringLiteral("La clave %1 ya esta asignada a otro empleado").arg(clave)));
  const auto hoy = checoHoy(ctx.db(), clave);
  if (!hoy) return rechazo(Aviso::Error(hoy.error()));
  const bool checo = hoy->first;
  const PosicionCalendario pos = CalculaPosicion(abierto, g.numDia, g.diasCalendario, checo, hoy->second);

  // If today already has an entry, the purge starts tomorrow and keeps it, matching the date and
  // position that CalculaPosicion has just moved on by one day; otherwise today is purged too.
  const QString desdeHoy = checo ? QStringLiteral(">") : QStringLiteral(">=");
  QStringList purga;
  // For an open schedule, rows with an incidence in either field survive and are turned into open
  // ones without calendar, and the rest are deleted. With a calendar, the rows from that date on
  // are deleted, incidences included.
  if (abierto) {
    purga << QStringLiteral(
                 "Delete From Asistencia Where ClaveEmpleado=:ClaveEmpleado and Cast(Entrada as Date)%1"
                 "Cast(Current_TimeStamp as Date) and ClaveIncidencia = 0 and ClaveIncidencia_2 = 0 ")
                 .arg(desdeHoy)
          << QStringLiteral(
                 "Update Asistencia Set HorarioAbierto = 1, ClaveCalendario = 0, ControlDeAsistencia = 0 "
                 "Where ClaveEmpleado=:ClaveEmpleado and Cast(Entrada as Date)%1Cast(Current_TimeStamp as "
                 "Date) and (ClaveIncidencia <> 0 or ClaveIncidencia_2 <> 0) ")
                 .arg(desdeHoy);
  } else {
    purga << QStringLiteral(
                 "Delete From Asistencia Where ClaveEmpleado=:ClaveEmpleado and Cast(Entrada as Date)%1"
                 "Cast(Current_TimeStamp as Date) ")
                 .arg(desdeHoy);
  }
  // Either a new photo or an erased one makes the column part of the write; if both are set, the
  // new one is stored.
  const bool conFoto = g.fotoNueva.has_value() || g.fotoBorrada;

  // One attempt of the save in the transaction db::EscribeAcotado opens; a row
  // changed meanwhile fails it with kCodigoCambiado, so that the purge before
  // it is undone.
  const QSqlDatabase db = ctx.db();
  const QString usuario = ctx.gUserName;
  // A copy is needed because escribeLeida replaces g.leida inside the transaction, before it is
  // known whether the changes will be committed.
  const FilaLeida leida = g.leida;
  const auto intento = [&]() -> Resultado<> {
    g.leida = leida;  // each attempt from what the screen loaded
    for (const QString& sql : purga)
      if (Resultado<> p = ejecuta(db, sql, clave); !p) return p;
    // An existing employee with a snapshot gets a write of the changes alone; a new one, or one
    // without a snapshot, gets the full statement.
    if (!g.nuevo && g.leida.leida()) {
      // What the screen loaded is held to the row; only the changes are written.
      QVariantMap nuevos = v;
      // These values come from the save and not from the form, and replace whatever the form
      // carried under the same names. The modification time is not among them: escribeLeida has
      // the server write it.
      nuevos.insert(QStringLiteral("UserNameUltimaModificacion"), usuario);
      nuevos.insert(QStringLiteral("FechaCalendario"), QDateTime(pos.fecha, QTime(0, 0)));
      nuevos.insert(QStringLiteral("NumDia"), pos.numDia);
      nuevos.insert(QStringLiteral("Semana"), pos.semana);
      if (conFoto)
        nuevos.insert(QStringLiteral("FotoEmpleado"),
                      g.fotoNueva ? QVariant(*g.fotoNueva) : QVariant(QMetaType(QMetaType::QByteArray)));
      const Resultado<Vigencia> w = escribeLeida(db, g, nuevos, clave);
      if (!w) return Error{w.error(), w.codigo()};
      if (*w != Vigencia::Escrita) return Error{kRegistroCambiado, kCodigoCambiado};
    } else {
      QSqlQuery q(db);
      q.prepare(sentencia(g.nuevo, conFoto));
      q.bindValue(QStringLiteral(":ClaveEmpleado"), clave);
      for (auto it = v.constBegin(); it != v.constEnd(); ++it) q.bindValue(QLatin1Char(':') + it.key(), it.value());
      if (g.nuevo) q.bindValue(QStringLiteral(":UserNameAlta"), usuario);
      // Bound after the loop over the form, so that these values win over any the form has for the
      // same placeholders.
      q.bindValue(QStringLiteral(":UserNameUltimaModificacion"), usuario);
      q.bindValue(QStringLiteral(":FechaDeInicioDeLabores"), QDateTime::currentDateTime());
      q.bindValue(QStringLiteral(":FechaCalendario"), QDateTime(pos.fecha, QTime(0, 0)));
      q.bindValue(QStringLiteral(":NumDia"), pos.numDia);
      q.bindValue(QStringLiteral(":Semana"), pos.semana);
      if (conFoto) {
        q.bindValue(QStringLiteral(":FotoEmpleado"),
                    g.fotoNueva ? QVariant(*g.fotoNueva) : QVariant(QMetaType(QMetaType::QByteArray)));
      }
      if (!q.exec()) return Error{q.lastError().text(), q.lastError().nativeErrorCode()};
    }
    // Runs after the employee's row is written and in the same transaction, so a failure here
    // undoes the save as well. A selectable procedure of Firebird does its work as its rows are
    // fetched, so the row must be read; getting none is an error.
    if (v.value(QStringLiteral("Status")).toInt() == 0) {
      QSqlQuery q(db);
      q.prepare(QStringLiteral("Select DiasAgregados From P_INIT_DIA(:ClaveEmpleado,:NumDias) "));
      q.bindValue(QStringLiteral(":ClaveEmpleado"), clave);
      q.bindValue(QStringLiteral(":NumDias"), g.diasPorGenerar);
      if (!q.exec()) return Error{q.lastError().text(), q.lastError().nativeErrorCode()};
      const auto f = siguienteFila(q);
      if (!f) return Error{f.error(), f.codigo()};
      if (!*f) return Error{QStringLiteral("No se generaron los días del empleado")};
    }
    // The photo for a user row written whole: the new one, or else the one the terminal already
    // had. An update of an existing row in escribeTerminal sends a photo only if it is new.
    const std::optional<QByteArray> foto = g.fotoNueva ? g.fotoNueva : g.fotoTerminal;
    if (g.nuevo || !g.leida.leida())
      return EscribeTSUsuario(db, clave, NombreParaTerminal(g.nombreTerminal, v), g.departamento, foto);
    const Resultado<Vigencia> w = escribeTerminal(db, g, clave, foto);
    if (!w) return Error{w.error(), w.codigo()};
    if (*w != Vigencia::Escrita) return Error{kRegistroCambiado, kCodigoCambiado};
    return {};
  };
  QString conflicto;
  const Resultado<> r = db::EscribeAcotado<void>(db, intento, nullptr, &conflicto);
  g.cambiado = !r && r.codigo() == kCodigoCambiado;
  // The transaction was undone, so a snapshot read inside it no longer describes the row; the one
  // the screen loaded is put back for the next try.
  if (!r) g.leida = leida;
  if (g.cambiado) return {false, clave, Aviso::Advertencia(kRegistroCambiado)};
  if (!r) {
    // Another workstation's locks or changes: told as such, never as an error of the data.
    if (const QString impedido = db::TextoGuardadoImpedido(ClaseConflicto(r), conflicto); !impedido.isEmpty())
      return rechazo(Aviso::Advertencia(impedido));
    return rechazo(Aviso::Error(ConDetalle(
        QStringLiteral("Error al actualizar los datos del empleado: no se guardó ningún cambio.\r\rRevise los datos "
                       "y la conexión con el servidor y vuelva a guardar."),
        r.error())));
  }
  // Written once the save has succeeded; a failure of the audit is left in g.bitacora for the
  // caller and does not turn the outcome into a failure.
  g.bitacora =
      ctx.RegistraBitacora((g.nuevo ? QStringLiteral("Empleados. Añadió: ") : QStringLiteral("Empleados. Modificó: ")) +
                           QString::number(clave));
  return {true, clave,
          Aviso::Informacion(g.nuevo ? QStringLiteral("El registro ha sido Añadido")
                                     : QStringLiteral("El registro ha sido Modificado"))};
}

// Makes the checks of a delete and writes nothing, so it can be run on its own before the user is
// asked to confirm. When it accepts, the outcome carries the key and no message.
Desenlace RevisaSupresionEmpleado(Contexto& ctx, const QString& etiqueta) {
  const auto rechazo = [](Aviso a) { return Desenlace{false, 0, std::move(a)}; };
  if (!ctx.TraeAcceso(kMenuEmpleados).Suprimir) return rechazo(Aviso::Informacion(kSinDerechos));
  if (etiqueta.trimmed().isEmpty())
    return rechazo(Aviso::Informacion(QStringLiteral("Seleccione el Registro que desea Suprimir")));
  const int clave = ClaveDeTexto(etiqueta);
  const Resultado<bool> existe = BuscaClaveEmpleado(ctx.db(), clave);
  if (!existe) return rechazo(Aviso::Error(existe.error()));
  if (!*existe)
    return rechazo(Aviso::Informacion(QStringLiteral("El registro del Empleado ha sido suprimido por otro medio")));
  return {true, clave, {}};
}

// Deletes the employee and the rows with the same key in three attendance tables, all or none.
Desenlace SuprimeEmpleado(Contexto& ctx, const QString& etiqueta) {
  // The checks are made again here, since rights or the row may have changed after an earlier
  // call.
  const Desenlace revision = RevisaSupresionEmpleado(ctx, etiqueta);
  if (!revision) return revision;
  const int clave = revision.clave;
  Resultado<> r;
  {
    // The inner block ends the transaction object's life before the outcome is examined and the
    // audit row is written.
    Transaccion t(ctx.db());
    r = t.iniciada() ? Resultado<>() : Resultado<>(Error{t.error()});
    // r carries the first error: once a delete fails, or if the transaction did not start, the
    // remaining tables and the commit are skipped.
    for (const char* tabla : {"Empleados", "Asistencia", "Checadas", "Incidencias"}) {
      if (r)
        r = ejecuta(t.db(),
                    QStringLiteral("Delete From %1 Where ClaveEmpleado=:ClaveEmpleado ").arg(QLatin1String(tabla)),
                    clave);
    }
    if (r) r = t.confirma();
  }
  if (!r) return {false, clave, Aviso::Error(TextoErrorActualizar(r.error()))};
  // The delete is already committed, so a failed audit row is shown to the user but the outcome
  // stays a success.
  avisos::MuestraError(ctx.RegistraBitacora(QStringLiteral("Empleados. Suprimió: ") + QString::number(clave)));
  return {true, clave, Aviso::Informacion(QStringLiteral("El registro ha sido Suprimido"))};
}

}  // namespace tornix::db25
