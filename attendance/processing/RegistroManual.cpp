/*
 * Registers attendance punches through the database engine and handles the data around them: day
 * comments, scheduled days and punch files. Punches, comments and schedule shifts are written
 * inside db::EscribeAcotado, whose callable may run again after a conflict. An import takes each
 * line through a chain: LectorLineas cuts it, LeeLineaChecada parses it, EnAlcance and Integrado
 * filter it, and ChecaAsistencia stores it. The methods share the context's connection, and
 * EnAlcance keeps a cache that each import clears at its start.
 */
#include "RegistroManual.h"

#include "attendance/db/LimiteEspera.h"
#include "shared/ArchivoPrivado.h"
#include "shared/Conflicto.h"
#include "shared/LectorLineas.h"
#include "shared/Tools.h"
#include "shared/Transaccion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <unistd.h>

namespace tornix::db25 {

namespace {

// Values are bound by position, so their list must follow the order in which the placeholders
// stand in the SQL.
Resultado<> Ejecuta(QSqlQuery& q, const QString& sql, const QVariantList& valores) {
  q.prepare(sql);
  for (int i = 0; i < valores.size(); ++i) q.bindValue(i, valores[i]);
  if (!q.exec()) return Error{q.lastError().text()};
  return {};
}

// The Cast drops the time of day, so a comment stored at any hour of the date counts. A failed
// query returns 0 with `ok` false.
int ContarComentarios(const QSqlDatabase& db, int empleado, const QDate& fecha, bool* ok) {
  QSqlQuery q(db);
  q.prepare(
      QStringLiteral("Select Count(*) As Cantidad From Comentarios Where Cast(Fecha as Date)=:Fecha and "
                     "ClaveEmpleado=:ClaveEmpleado "));
  q.bindValue(0, fecha);
  q.bindValue(1, empleado);
  *ok = q.exec() && q.next();
  return *ok ? q.value(0).toInt() : 0;
}

}  // namespace

// The caller must have found out `existe` for the same employee and date. An update that matches
// no row still succeeds, which ChecaAsistencia relies on for empty comments.
Resultado<> EscribeComentario(const QSqlDatabase& db, const ComentarioDia& c, bool existe, const QString& login) {
  QSqlQuery q(db);
  const QString texto = c.texto.left(250);
  if (existe)
    return Ejecuta(q,
                   QStringLiteral("Update Comentarios Set Comentario=:Comentario, LoginAplico=:LoginAplico, "
                                  "FechaAplico=Current_TimeStamp Where Cast(Fecha as Date)=:Fecha and "
                                  "ClaveEmpleado=:ClaveEmpleado "),
                   {texto, login.left(20), c.fecha, c.empleado});
  // The update finds the comment by day alone, but the insert stores a full moment: the comment's
  // own hour, or midnight when that is not valid.
  return Ejecuta(q,
                 QStringLiteral("Insert Into Comentarios (ClaveEmpleado,Fecha,LoginAplico,FechaAplico,Comentario) "
                                "Values (:ClaveEmpleado,:Fecha,:LoginAplico,Current_TimeStamp,:Comentario) "),
                 {c.empleado, QDateTime(c.fecha, c.hora.isValid() ? c.hora : QTime(0, 0)), login.left(20), texto});
}

// Codes 3, 4, 21 and 22 use the minutes; 24, 26, 30 to 32 and 36 to 38 use the delays. A single
// delay has codes of its own, so no plural is worked out: code 26 with 3 delays gives "Entrada ¡¡
// TIENES 3 RETARDOS ACUMULADOS !!".
QString TextoRespuesta(int mensaje, int minutos, int retardos) {
  const QString m = QString::number(minutos);
  const QString r = QString::number(retardos);
  switch (mensaje) {
    case 0: return QStringLiteral("¡Su horario no esta definido!");
    case 1: return QStringLiteral("¡Usted esta dado de baja y no puede checar!");
    case 2: return QStringLiteral("Entrada con Horario Abierto");
    case 3: return QStringLiteral("Salida con Horario Abierto, estancia: ") + m + QStringLiteral(" minutos");
    case 4:
      return QStringLiteral("Horario abierto, su estancia debe ser de al menos ") + m + QStringLiteral(" minutos");
    case 5: return QStringLiteral("¡El día de hoy usted tiene una sanción!");
    case 6: return QStringLiteral("¡ Salida después de su horario !");
    case 7: return QStringLiteral("Entrada");
    case 8: return QStringLiteral("Entrada con retardo");
    case 9: return QStringLiteral("Usted ya checó su Entrada");
    case 10: return QStringLiteral("Inicia su horario de comida");
    case 11: return QStringLiteral("Usted ya inicio su horario de comida");
    case 12: return QStringLiteral("Termina su horario de comida");
    case 13: return QStringLiteral("Usted ya termino su horario de comida");
    case 14: return QStringLiteral("Salida");
    case 15: return QStringLiteral("Usted ya checo su Salida");
    case 16: return QStringLiteral("Aun no es hora de entrar");
    case 17: return QStringLiteral("Aun no es hora de ir a comer");
    case 18: return QStringLiteral("Aun no termina su horario de comida");
    case 19: return QStringLiteral("Aun no es hora de salir");
    case 20: return QStringLiteral("Entrada en día no hábil");
    case 21:
      return QStringLiteral("Entrada en día no hábil, su estancia debe ser de al menos ") + m +
             QStringLiteral(" minutos");
    case 22: return QStringLiteral("Salida en día no hábil, estancia: ") + m + QStringLiteral(" minutos");
    case 23: return QStringLiteral("Su entrada en día no hábil no esta autorizada");
    case 24: return QStringLiteral("¡¡ ") + r + QStringLiteral(" RETARDOS ES FALTA !!");
    case 25: return QStringLiteral("Entrada ¡¡ TIENES UN RETARDO ACUMULADO !!");
    case 26: return QStringLiteral("Entrada ¡¡ TIENES ") + r + QStringLiteral(" RETARDOS ACUMULADOS !!");
    case 27: return QStringLiteral("Entrada tarde. Tienes un retardo en la semana.");
    case 28: return QStringLiteral("Entrada tarde. Tienes un retardo en la quincena.");
    case 29: return QStringLiteral("Entrada tarde. Tienes un retardo en el mes.");
    case 30: return QStringLiteral("Entrada tarde. Tienes ") + r + QStringLiteral(" retardos en la semana.");
    case 31: return QStringLiteral("Entrada tarde. Tienes ") + r + QStringLiteral(" retardos en la quincena.");
    case 32: return QStringLiteral("Entrada tarde. Tienes ") + r + QStringLiteral(" retardos en el mes.");
    case 33: return QStringLiteral("Entrada a tiempo. Tienes un retardo en la semana.");
    case 34: return QStringLiteral("Entrada a tiempo. Tienes un retardo en la quincena.");
    case 35: return QStringLiteral("Entrada a tiempo. Tienes un retardo en el mes.");
    case 36: return QStringLiteral("Entrada a tiempo. Tienes ") + r + QStringLiteral(" retardos en la semana.");
    case 37: return QStringLiteral("Entrada a tiempo. Tienes ") + r + QStringLiteral(" retardos en la quincena.");
    case 38: return QStringLiteral("Entrada a tiempo. Tienes ") + r + QStringLiteral(" retardos en el mes.");
    case 39: return QStringLiteral("Entrada a tiempo.");
    case 40: return QStringLiteral("¡¡ Usted no ha checado su entrada !!");
    case 41: return QStringLiteral("Entrada Tiempo Extra");
    case 42: return QStringLiteral("Salida Tiempo Extra");
    case 100: return QStringLiteral("Inicio Receso");
    case 101: return QStringLiteral("Fin Receso");
    case 150: return QStringLiteral("?");
    default: return {};
  }
}

// The seconds are replaced by 1: 08:30:45 becomes 08:30:01. Typing the same minute twice therefore
// gives the same moment.
QDateTime HoraChecadaTecleada(const QDate& fecha, const QTime& hora) {
  return QDateTime(fecha, QTime(hora.hour(), hora.minute(), 1, 0));
}

// The numbers are padded with blanks on the left; with a one-digit origin the line has 35
// characters before its CR LF. The width is a minimum, so a longer number would push later fields
// out of the columns LeeLineaChecada cuts; -1000 just fills the station's five.
QByteArray EscribeLineaChecada(const LineaChecada& l) {
  return QStringLiteral("%1%2%3%4\r\n")
      .arg(l.ClaveEmpleado, 15)
      .arg(l.Estacion, 5)
      .arg(l.Fecha.toString(QStringLiteral("ddMMyyyyHHmmss")))
      .arg(l.Origen)
      .toLatin1();
}

Resultado<> AnexaArchivoChecadas(const QString& archivo, const QVector<LineaChecada>& lineas) {
  QDir().mkpath(QFileInfo(archivo).path());
  QString error;
  const int fd = AbreParaAnexar(archivo, &error);
  QFile f;
  // AutoCloseHandle makes the QFile close the descriptor only once open succeeds; after a failure
  // it still has to be closed by hand, as the branch does.
  if (fd < 0 || !f.open(fd, QIODevice::Append, QFileDevice::AutoCloseHandle)) {
    if (fd >= 0) ::close(fd);
    return Error{fd < 0 ? error : f.errorString()};
  }
  for (const LineaChecada& l : lineas) f.write(EscribeLineaChecada(l));
  // Writes are buffered, so a full disk may show only when close flushes them; the error is read
  // afterwards for that reason. Lines that reached the file before a failure stay there.
  f.close();
  if (f.error() != QFileDevice::NoError)
    return Error{QStringLiteral("No se pudo escribir el archivo %1: %2")
                     .arg(QDir::toNativeSeparators(archivo), f.errorString())};
  return {};
}

QDateTime UltimaChecada(const QDate& hoy) { return QDateTime(hoy.addDays(2), QTime(0, 0)).addMSecs(-1); }

// Every field is read even when an earlier one fails, but only the first reason is kept. A moment
// out of range leaves Fecha filled, so callers must go by procesable() and not by a valid Fecha.
LineaChecada LeeLineaChecada(const QString& linea, const QDate& hoy) {
  LineaChecada l;
  QString s = linea;
  while (s.endsWith(QLatin1Char('\n')) || s.endsWith(QLatin1Char('\r'))) s.chop(1);
  bool ok = false;
  const int clave = s.left(15).trimmed().toInt(&ok);
  l.ClaveEmpleado = ok ? clave : 0;
  if (!ok) {
    l.Motivo = QStringLiteral("la clave del empleado no es un número");
  } else if (clave <= 0) {
    l.Motivo = QStringLiteral("la clave del empleado debe ser mayor que 0");
  }
  const int estacion = s.mid(15, 5).trimmed().toInt(&ok);
  l.Estacion = ok ? estacion : 0;
  if (!ok && l.Motivo.isEmpty()) l.Motivo = QStringLiteral("la estación no es un número");
  // Offsets from here on count from the trimmed moment. In "150320240830011" they give day 15,
  // month 03, year 2024, 08:30:01 and, from offset 14, origin 1.
  const QString f = s.mid(20).trimmed();
  // Returns -1 for a part that is short, is not a number or carries a sign. toInt alone would
  // accept "+5" as 5, and the last part of a cut line as a smaller number.
  const auto n = [&](int pos, int len) {
    bool bien = false;
    const QString parte = f.mid(pos, len);
    const int v = parte.toInt(&bien);
    return bien && parte.size() == len && !parte.startsWith(QLatin1Char('-')) && !parte.startsWith(QLatin1Char('+'))
               ? v
               : -1;
  };
  const int dia = n(0, 2), mes = n(2, 2), anio = n(4, 4), hora = n(8, 2), minuto = n(10, 2), segundo = n(12, 2);
  // The smallest of the six is negative as soon as one part failed, which separates unreadable
  // text from digits that form no real date, such as 31 February.
  const bool leida = qMin(qMin(dia, mes), qMin(anio, qMin(hora, qMin(minuto, segundo)))) >= 0;
  const QDate d(anio, mes, dia);
  const QTime t(hora, minuto, segundo);
  if (leida && d.isValid() && t.isValid()) l.Fecha = QDateTime(d, t);
  if (l.Motivo.isEmpty()) {
    if (!leida) {
      l.Motivo = QStringLiteral("la fecha y hora no se pueden leer (ddmmaaaahhmmss)");
    } else if (!l.Fecha.isValid()) {
      l.Motivo = QStringLiteral("la fecha y hora no existen");
    } else if (l.Fecha < kPrimeraChecada || l.Fecha > UltimaChecada(hoy)) {
      l.Motivo = QStringLiteral("la fecha y hora %1 están fuera del rango %2 a %3")
                     .arg(l.Fecha.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
                          kPrimeraChecada.toString(QStringLiteral("dd/MM/yyyy")),
                          UltimaChecada(hoy).date().toString(QStringLiteral("dd/MM/yyyy")));
    }
  }
  // Takes all that follows the fourteen digits. An absent or unreadable origin becomes 0 and does
  // not refuse the line.
  const int origen = f.mid(14).toInt(&ok);
  l.Origen = ok ? origen : 0;
  return l;
}

namespace {

QString Plural(qint64 n, const char* uno, const char* varios) {
  return QString::number(n) + QLatin1Char(' ') + QString::fromUtf8(n == 1 ? uno : varios);
}

// A line's text as the log may hold it: cut, with control characters shown as "?".
QString TextoParaBitacora(const QByteArray& linea) {
  QString t = QString::fromLatin1(linea.left(kLargoLineaEnBitacora));
  while (t.endsWith(QLatin1Char('\n')) || t.endsWith(QLatin1Char('\r'))) t.chop(1);
  // Replacing control characters keeps a stray line break inside the text from splitting the log
  // entry.
  for (QChar& c : t)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) c = QLatin1Char('?');
  if (linea.size() > kLargoLineaEnBitacora) t += QStringLiteral("...");
  return t;
}

}  // namespace

QString ResultadoImportacion::resumen() const {
  QString s = QStringLiteral("Se procesaron %1 checadas de %2 registros").arg(procesadas).arg(leidas);
  if (fueraDeAlcance > 0) s += QStringLiteral(" (%1 de empleados fuera de su acceso)").arg(fueraDeAlcance);
  if (rechazadas > 0) s += QStringLiteral("; ") + Plural(rechazadas, "registro rechazado", "registros rechazados");
  if (fallidas > 0) s += QStringLiteral("; ") + Plural(fallidas, "checada no registrada", "checadas no registradas");
  // The lines after the last one read were not processed.
  if (cancelada) s += QStringLiteral("; importación cancelada");
  return s;
}

// The list holds at most kDetalleMaximo lines when ImportaArchivo fills it, while `rechazadas`
// counts them all, so 14 refusals show ten reasons and "... y 4 más".
QString ResultadoImportacion::mensaje() const {
  QString s = resumen();
  if (primerasRechazadas.isEmpty()) return s;
  s += QStringLiteral("\n");
  for (const LineaRechazada& r : primerasRechazadas)
    s += QStringLiteral("\nRenglón %1: %2").arg(r.numero).arg(r.motivo);
  if (rechazadas > primerasRechazadas.size())
    s += QStringLiteral("\n... y %1 más (vea la bitácora)").arg(rechazadas - primerasRechazadas.size());
  return s;
}

Resultado<RespuestaChecada> RegistroManual::ChecaAsistencia(int empleado, const QDateTime& hora, int estacion,
                                                            const std::optional<ComentarioDia>& comentario) {
  bool existe = false;
  if (comentario && !comentario->texto.trimmed().isEmpty()) {
    bool ok = false;
    existe = ContarComentarios(ctx_.db(), comentario->empleado, comentario->fecha, &ok) > 0;
  } else {
    existe = true;  // an empty memo only clears an existing comment
  }
  // A refusal by another workstation's transaction is tried again in a new one;
  // the wait for its locks is bounded.
  return db::EscribeAcotado<RespuestaChecada>(ctx_.db(), [&]() -> Resultado<RespuestaChecada> {
    // Declared inside the callable so that a repeated attempt does not inherit the answer of the
    // one before.
    RespuestaChecada r;
    QSqlQuery q(ctx_.db());
    q.setForwardOnly(true);
    // The same moment is bound to all three date parameters. The station goes out negative in each
    // case: 0 as -1000, 7 as -7, and -7 unchanged.
    auto e = Ejecuta(q,
                     QStringLiteral("Select   Mensaje,   CambiosAEmpleados,   NuevosMonitores,   Retardos,   Minutos,   "
                                    "Aviso From P_REGISTRA_ASISTENCIA(:ClaveEmpleado, :HoraChecada, "
                                    ":FechaUltimoEvento, :FechaMonitor, 1, :Estacion, 0) "),
                     {empleado, hora, hora, hora, estacion == 0 ? -1000 : estacion < 0 ? estacion : -estacion});
    if (!e) return Error{e.error(), e.codigo()};
    const auto fila = siguienteFila(q);
    // Fetching can fail after a successful execution, so it has its own check. No row at all is
    // not an error: the answer keeps Mensaje -1 and an empty Estado.
    if (!fila) return Error{fila.error(), fila.codigo()};
    if (*fila) {
      r.Mensaje = q.value(0).isNull() ? -1 : q.value(0).toInt();
      r.Retardos = q.value(3).toInt();
      r.Minutos = q.value(4).toInt();
      r.Aviso = q.value(5).toString().trimmed();
      r.Estado = TextoRespuesta(r.Mensaje, r.Minutos, r.Retardos);
    }
    // Closes the cursor before the comment is written on the same connection.
    q.finish();
    if (comentario)
      if (e = EscribeComentario(ctx_.db(), *comentario, existe, ctx_.gUserName); !e) return Error{e.error(), e.codigo()};
    return r;
  });
}

bool RegistroManual::ExisteComentario(int empleado, const QDate& fecha) {
  bool ok = false;
  return ContarComentarios(ctx_.db(), empleado, fecha, &ok) > 0;
}

QString RegistroManual::TraeComentario(int empleado, const QDate& fecha) {
  QSqlQuery q(ctx_.db());
  q.prepare(
      QStringLiteral("Select Comentario From Comentarios Where Cast(Fecha as Date)=:Fecha and "
                     "ClaveEmpleado=:ClaveEmpleado "));
  q.bindValue(0, fecha);
  q.bindValue(1, empleado);
  return q.exec() && q.next() ? q.value(0).toString() : QString();
}

Resultado<> RegistroManual::GuardaComentario(const ComentarioDia& c) {
  QString conflicto;
  const Resultado<> r = db::EscribeAcotado<void>(
      ctx_.db(),
      [&]() -> Resultado<> {
        // The lookup runs inside the callable, so a repeated attempt looks again and can update a
        // comment that another workstation stored in between, instead of inserting a second one.
        return EscribeComentario(ctx_.db(), c, ExisteComentario(c.empleado, c.fecha), ctx_.gUserName);
      },
      nullptr, &conflicto);
  if (!r) return Error{db::RazonEscritura(r, conflicto), r.codigo()};
  return r;
}

// When a date has several rows, the lowest NumAsistencia wins. A failed query gives the same empty
// result as a date without rows.
std::optional<HorarioDia> RegistroManual::TraeHorarioDelDia(int empleado, const QDate& fecha) {
  QSqlQuery q(ctx_.db());
  q.setForwardOnly(true);
  q.prepare(
      QStringLiteral("Select Entrada,Salida,EntradaComida,SalidaComida,MinutosParaComida,NumAsistencia From "
                     "Asistencia Where Cast(Entrada as Date)=:Fecha and ClaveEmpleado=:ClaveEmpleado "
                     "Order By NumAsistencia "));
  q.bindValue(0, fecha);
  q.bindValue(1, empleado);
  if (!q.exec() || !q.next()) return std::nullopt;
  HorarioDia h;
  h.Entrada = q.value(0).toDateTime();
  h.Salida = q.value(1).toDateTime();
  h.EntradaComida = q.value(2).toDateTime();
  h.SalidaComida = q.value(3).toDateTime();
  h.MinutosParaComida = q.value(4).toInt();
  h.NumAsistencia = q.value(5).toInt();
  return h;
}

// Entry at 08:00, meal 13:00 to 14:00 and exit at 17:00 give 08:00:00, 13:00:00, 14:00:00 and
// 17:00:01, in that order; with MinutosParaComida 0 only the first and last remain.
QVector<QDateTime> RegistroManual::ChecadasDelDia(const HorarioDia& h) {
  QVector<QDateTime> v{h.Entrada};
  if (h.MinutosParaComida > 0) v << h.EntradaComida << h.SalidaComida;
  v << h.Salida.addSecs(1);
  return v;
}

Resultado<> RegistroManual::RecorreHorario(const HorarioDia& h, int minutos, const ComentarioDia& comentario) {
  // Widened before the product so it is worked out in 64 bits. Negative minutes move the day
  // earlier: -30 gives -1800 seconds.
  const qint64 s = qint64(minutos) * 60;
  QString conflicto;
  const Resultado<> r = db::EscribeAcotado<void>(
      ctx_.db(),
      [&]() -> Resultado<> {
        QSqlQuery q(ctx_.db());
        // New moments are computed from `h`, not from the stored row, so a repeated attempt writes
        // the same values instead of shifting twice. It also means that an outdated `h` overwrites
        // later changes to those columns.
        auto e = h.MinutosParaComida > 0
                     ? Ejecuta(q,
                               QStringLiteral("Update Asistencia Set Entrada=:Entrada, Salida=:Salida, "
                                              "EntradaComida=:EntradaComida, SalidaComida=:SalidaComida "
                                              "Where NumAsistencia=:NumAsistencia "),
                               {h.Entrada.addSecs(s), h.Salida.addSecs(s), h.EntradaComida.addSecs(s),
                                h.SalidaComida.addSecs(s), h.NumAsistencia})
                     : Ejecuta(q,
                               QStringLiteral("Update Asistencia Set Entrada=:Entrada, Salida=:Salida "
                                              "Where NumAsistencia=:NumAsistencia "),
                               {h.Entrada.addSecs(s), h.Salida.addSecs(s), h.NumAsistencia});
        if (!e) return e;
        return EscribeComentario(ctx_.db(), comentario, ExisteComentario(comentario.empleado, comentario.fecha),
                                 ctx_.gUserName);
      },
      nullptr, &conflicto);
  if (!r) return Error{db::RazonEscritura(r, conflicto), r.codigo()};
  return r;
}

Resultado<> RegistroManual::InitDia(int empleado, int dias) {
  Transaccion t(ctx_.db());
  if (!t.iniciada()) return Error{t.error()};
  {
    // The enclosing block destroys the query, and with it its open cursor, before the transaction
    // is confirmed.
    QSqlQuery q(ctx_.db());
    if (auto r = Ejecuta(q, QStringLiteral("Select DiasAgregados From P_INIT_DIA(:ClaveEmpleado, :NumDias) "),
                         {empleado, dias});
        !r)
      return r;
    const auto fila = siguienteFila(q);
    if (!fila) return Error{fila.error()};
    if (!*fila) return Error{QStringLiteral("P_INIT_DIA no devolvió resultado")};
  }
  return t.confirma();
}

// ImportaArchivo uses this to skip punches already stored when a file is imported again. The full
// moment must be equal, so a punch one second apart counts as another.
bool RegistroManual::Integrado(int empleado, const QDateTime& hora) {
  QSqlQuery q(ctx_.db());
  q.prepare(
      QStringLiteral("Select Count(*) As Existe From Checadas Where ClaveEmpleado=:ClaveEmpleado and "
                     "Fecha=:HoraChecada "));
  q.bindValue(0, empleado);
  q.bindValue(1, hora);
  return q.exec() && q.next() && q.value(0).toInt() > 0;
}

// A department or project of 0 or less in the context sets no limit; when both are set, both must
// match. A null in the employee's row reads as 0 and so matches no limit. Answers are kept in
// alcance_, which saves a query for each further line of the same employee.
bool RegistroManual::EnAlcance(int empleado) {
  if (ctx_.gClaveDepartamento <= 0 && ctx_.gClaveProyecto <= 0) return true;
  if (const auto i = alcance_.constFind(empleado); i != alcance_.cend()) return *i;
  QSqlQuery q(ctx_.db());
  q.prepare(
      QStringLiteral("Select ClaveDepartamento, ClaveProyecto From Empleados Where ClaveEmpleado=:ClaveEmpleado "));
  q.bindValue(0, empleado);
  // An employee unknown here is left to the engine, which answers for it.
  bool si = true;
  if (q.exec() && q.next())
    si = (ctx_.gClaveDepartamento <= 0 || q.value(0).toInt() == ctx_.gClaveDepartamento) &&
         (ctx_.gClaveProyecto <= 0 || q.value(1).toInt() == ctx_.gClaveProyecto);
  alcance_.insert(empleado, si);
  return si;
}

ResultadoImportacion RegistroManual::ImportaArchivo(const QString& ruta,
                                                    const std::function<bool(qint64, qint64)>& avance) {
  ResultadoImportacion r;
  QFile f(ruta);
  if (!f.open(QIODevice::ReadOnly)) {
    r.errores << f.errorString();
    return r;
  }
  alcance_.clear();
  const QString archivo = QFileInfo(ruta).fileName();
  // Taken once, so every line is held to the same range even if the import runs past midnight.
  const QDate hoy = QDate::currentDate();
  // Uses r.leidas as the line number, so the count has to be raised before a line is judged. The
  // log gets each refusal, while the list stops at kDetalleMaximo.
  const auto rechaza = [&](const QString& motivo, const QByteArray& linea) {
    ++r.rechazadas;
    if (r.primerasRechazadas.size() < ResultadoImportacion::kDetalleMaximo)
      r.primerasRechazadas.push_back({r.leidas, motivo});
    Bitacora(QStringLiteral("Importación de checadas"),
             QStringLiteral("%1, renglón %2 rechazado: %3").arg(archivo).arg(r.leidas).arg(motivo),
             TextoParaBitacora(linea));
  };
  // One line at a time, never more than the longest line and a CR before its LF;
  // the rest of a longer line is read past and dropped.
  LectorLineas lector(f, kLargoMaximoLinea + 1);
  QByteArray linea;
  bool vencida = false;  // a punch waited the whole bound for another workstation's rows
  while (lector.Siguiente(linea)) {
    ++r.leidas;
    // The length is measured without trailing CRs: 512 characters and a CR pass, 513 without one
    // do not.
    qsizetype largo = linea.size();
    while (largo > 0 && linea[largo - 1] == '\r') --largo;
    const bool larga = lector.Larga() || largo > kLargoMaximoLinea;
    if (larga) {
      rechaza(QStringLiteral("el renglón pasa de %1 caracteres").arg(kLargoMaximoLinea), linea);
    } else if (const LineaChecada l = LeeLineaChecada(QString::fromLatin1(linea), hoy); !l.procesable()) {
      rechaza(l.Motivo, linea);
    } else if (!EnAlcance(l.ClaveEmpleado)) {
      ++r.fueraDeAlcance;
    } else {
      // Counts each readable punch within scope, also those already stored and those that fail
      // below, so `procesadas` is not the number newly registered.
      ++r.procesadas;
      if (vencida) {
        ++r.fallidas;  // another workstation holds the rows: left for the next import
      } else if (!Integrado(l.ClaveEmpleado, l.Fecha)) {
        if (const auto c = ChecaAsistencia(l.ClaveEmpleado, l.Fecha, l.Estacion); !c) {
          ++r.fallidas;
          r.errores << QStringLiteral("Error: ") + c.error();
          if (r.errores.size() > ResultadoImportacion::kErroresMaximos) r.errores.removeFirst();
          vencida = ClaseConflicto(c) == Conflicto::Cancelada;
        }
      }
    }
    // Runs after refused and skipped lines too. The current line has been dealt with by then, so
    // cancelling leaves the punches registered so far in place.
    if (avance && !avance(r.procesadas, r.leidas)) {
      r.cancelada = true;
      break;
    }
  }
  // A read error ends the loop just like the end of the file; this check tells them apart.
  if (lector.Error()) r.errores << f.errorString();
  return r;
}

}  // namespace tornix::db25
