#include "CalendarioAsistencia.h"

#include "attendance/catalogues/Regeneracion.h"
#include "attendance/context/Herramientas.h"
#include "shared/Transaccion.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>

namespace tornix::db25 {

namespace {

using avisos::Respuesta;
using avisos::Tipo;

const QString kErrorActualizar = QStringLiteral("Error al actualizar los datos ");
const QTime kCero(0, 0);

// Weekday of `dia` advanced by the calendar days between two times of one
// reference date, the second `minutos` after the first.
int DiaTras(int dia, const QTime& inicio, int minutos) {
  const QDateTime a(QDate(2000, 1, 3), inicio);
  const int d = DiasEntreFechas(a.date(), a.addSecs(qint64(minutos) * 60).date());
  return d < 1 ? dia : SumaDiaSemana(dia, d);
}

QTime Mas(const QTime& t, int minutos) { return t.addSecs(minutos * 60); }

QString TextoError(const QSqlQuery& q) { return q.lastError().text(); }

Resultado<> Ejecuta(QSqlQuery& q, const QString& sql, const QVariantList& valores) {
  q.prepare(sql);
  for (int i = 0; i < valores.size(); ++i) q.bindValue(i, valores[i]);
  if (!q.exec()) return Error{TextoError(q)};
  return {};
}

}  // namespace

void InicializaDia(QVector<DiaCalendario>& dias, int i, const DefaultsCalendario& d, const QString& tipo) {
  for (int k = 0; k < dias.size(); ++k) dias[k].Posicion = k + 1;
  DiaCalendario& x = dias[i];
  x.Entrada = d.Entrada;
  x.Horas = d.HorasLabor;
  x.Minutos = d.MinutosLabor;
  x.HorasComida = d.HorasComida;
  x.MinutosComida = d.MinutosComida;
  x.EntradaComida = d.EntradaComida;
  if (d.HorasComida == 0 && d.MinutosComida == 0) x.EntradaComida = x.SalidaComida = kCero;
  x.Dia = i == 0 ? 1 : SumaDiaSemana(dias[i - 1].Dia, 1);
  x.EntradaTolerancia = 10;
  x.SalidaTolerancia = 0;
  x.EntradaComidaTolerancia = 10;
  x.SalidaComidaTolerancia = 10;
  x.DiaEntradaComida = x.Dia;
  x.Tipo = !tipo.isEmpty() ? tipo : (x.Dia > 5 ? kDescanso : kLabor);
  ActualizaHoras(dias);
}

void ActualizaHoras(QVector<DiaCalendario>& dias) {
  for (DiaCalendario& x : dias)
    if (x.minutosComida() >= x.minutosLabor()) x.HorasComida = x.MinutosComida = 0;
  for (DiaCalendario& x : dias) {
    if (x.Horas == 0 && x.Minutos == 0) {
      x.Salida = x.Entrada;
      x.DiaSalida = x.DiaEntradaComida = x.DiaSalidaComida = x.Dia;
    }
    if (x.Tipo == kDescanso) {
      x.Horas = x.Minutos = x.HorasComida = x.MinutosComida = 0;
      x.Entrada = x.Salida = x.EntradaComida = x.SalidaComida = kCero;
      x.HorasEfectivas = 0;
      x.EntradaTolerancia = x.SalidaTolerancia = x.EntradaComidaTolerancia = x.SalidaComidaTolerancia = 0;
      x.DiaSalida = x.DiaEntradaComida = x.DiaSalidaComida = x.Dia;
    } else if (x.labor()) {
      x.Salida = Mas(x.Entrada, x.minutosLabor());
      x.DiaSalida = DiaTras(x.Dia, x.Entrada, x.minutosLabor());
    }
  }
  for (DiaCalendario& x : dias) {
    if (!x.labor()) continue;
    if (x.HorasComida == 0 && x.MinutosComida == 0) {
      x.EntradaComida = x.SalidaComida = kCero;
      x.EntradaComidaTolerancia = x.SalidaComidaTolerancia = 0;
      x.DiaEntradaComida = x.DiaSalidaComida = x.Dia;
    } else {
      x.SalidaComida = Mas(x.EntradaComida, x.minutosComida());
      x.DiaSalidaComida = DiaTras(x.DiaEntradaComida, x.EntradaComida, x.minutosComida());
    }
  }
  for (DiaCalendario& x : dias)
    if (x.labor()) x.HorasEfectivas = (x.minutosLabor() - x.minutosComida()) / 60.0;
}

void AjustaNumDias(QVector<DiaCalendario>& dias, int n, const DefaultsCalendario& d) {
  dias.resize(qMax(0, n));
  for (int k = 0; k < dias.size(); ++k) dias[k].Posicion = k + 1;
  for (int k = 0; k < dias.size(); ++k)
    if (dias[k].Tipo.isEmpty()) InicializaDia(dias, k, d);
  ActualizaHoras(dias);
}

int ValorPegado(const QString& columna, int valor) {
  int tope = -1;
  if (columna == QLatin1String("Horas") || columna == QLatin1String("HorasComida"))
    tope = 72;
  else if (columna == QLatin1String("Minutos") || columna == QLatin1String("MinutosComida"))
    tope = 59;
  else if (columna.endsWith(QLatin1String("Tolerancia")))
    tope = 180;
  return tope >= 0 && valor > tope ? tope : valor;
}

QVector<int> SemanasDe(const QVector<DiaCalendario>& dias) {
  QVector<int> s;
  int semana = 1;
  for (int k = 0; k < dias.size(); ++k) {
    if (k > 0 && dias[k].Dia == 1 && dias[k - 1].Dia == 7) ++semana;
    s << semana;
  }
  return s;
}

// ---- database

const QString CalendariosDB::kSinMaestro = QStringLiteral("maestro");
const QString CalendariosDB::kSinDetalle = QStringLiteral("detalle");

int CalendariosDB::UltimaClave() {
  QSqlQuery q(ctx_.db());
  if (q.exec(QStringLiteral("Select Max(ClaveCalendario) as UltimaClave From CalendarioMaestro ")) && q.next())
    return q.value(0).toInt() + 1;
  return 1;
}

bool CalendariosDB::ExisteClaveCalendario(int clave) {
  QSqlQuery q(ctx_.db());
  q.prepare(QStringLiteral("Select Count(*) as Existe From CalendarioMaestro Where ClaveCalendario=:ClaveCalendario "));
  q.bindValue(0, clave);
  return q.exec() && q.next() && q.value(0).toInt() > 0;
}

Resultado<Calendario> CalendariosDB::Lee(int clave) {
  Calendario c;
  QSqlQuery q(ctx_.db());
  q.prepare(QStringLiteral("Select * From CalendarioMaestro Where ClaveCalendario=:ClaveCalendario "));
  q.bindValue(0, clave);
  if (!q.exec()) return Error{TextoError(q)};
  if (!q.next()) return Error{kSinMaestro};
  c.ClaveCalendario = q.value(QStringLiteral("ClaveCalendario")).toInt();
  c.DescripcionCalendario = q.value(QStringLiteral("DescripcionCalendario")).toString();
  q.prepare(QStringLiteral("Select * From CalendarioDetalle Where ClaveCalendario=:ClaveCalendario Order By DifDias "));
  q.bindValue(0, clave);
  if (!q.exec()) return Error{TextoError(q)};
  QVector<std::pair<int, DiaCalendario>> leidos;
  while (q.next()) {
    DiaCalendario d;
    d.Posicion = q.value(QStringLiteral("DifDias")).toInt();
    d.Dia = q.value(QStringLiteral("NumDia")).toInt();
    d.DiaEntradaComida = q.value(QStringLiteral("NumDiaComida")).toInt();
    d.Tipo = q.value(QStringLiteral("Tipo")).toInt() != 0 ? kDescanso : kLabor;
    d.Entrada = q.value(QStringLiteral("Entrada")).toTime();
    d.Salida = q.value(QStringLiteral("Salida")).toTime();
    d.EntradaComida = q.value(QStringLiteral("EntradaComida")).toTime();
    d.SalidaComida = q.value(QStringLiteral("SalidaComida")).toTime();
    d.EntradaTolerancia = q.value(QStringLiteral("EntradaTolerancia")).toInt();
    d.SalidaTolerancia = q.value(QStringLiteral("SalidaTolerancia")).toInt();
    d.EntradaComidaTolerancia = q.value(QStringLiteral("EntradaComidaTolerancia")).toInt();
    d.SalidaComidaTolerancia = q.value(QStringLiteral("SalidaComidaTolerancia")).toInt();
    const int trabajo = q.value(QStringLiteral("MinutosPorTrabajar")).toInt();
    const int comida = q.value(QStringLiteral("MinutosParaComida")).toInt();
    d.Horas = trabajo >= 1 && trabajo <= 4320 ? trabajo / 60 : 11;
    d.Minutos = trabajo >= 1 && trabajo <= 4320 ? trabajo % 60 : 0;
    d.HorasComida = comida >= 1 && comida <= 240 ? comida / 60 : 0;
    d.MinutosComida = comida >= 1 && comida <= 240 ? comida % 60 : 0;
    leidos.push_back({d.Posicion, d});
  }
  if (leidos.isEmpty()) return Error{kSinDetalle};
  // Each row goes to its position; positions outside 1..N are dropped.
  c.dias.resize(leidos.size());
  for (const auto& [pos, d] : leidos)
    if (pos >= 1 && pos <= c.dias.size()) c.dias[pos - 1] = d;
  for (int k = 0; k < c.dias.size(); ++k) c.dias[k].Posicion = k + 1;
  ActualizaHoras(c.dias);
  return c;
}

Resultado<> CalendariosDB::Escribe(const Calendario& c, bool nuevo, bool reposicionaEmpleados,
                                   const std::function<void(int, int)>& progreso) {
  Transaccion t(ctx_.db());
  if (!t.iniciada()) return Error{t.error()};
  {
    QSqlQuery q(ctx_.db());
    const QString descripcion = c.DescripcionCalendario.left(80);
    auto r = nuevo
                 ? Ejecuta(q,
                           QStringLiteral("Insert Into CalendarioMaestro ( ClaveCalendario, DescripcionCalendario, "
                                          "Fecha) Values ( :ClaveCalendario, :DescripcionCalendario, 'Now') "),
                           {c.ClaveCalendario, descripcion})
                 : Ejecuta(q,
                           QStringLiteral("Update CalendarioMaestro Set DescripcionCalendario=:DescripcionCalendario, "
                                          "Fecha='Now' Where ClaveCalendario=:ClaveCalendario "),
                           {descripcion, c.ClaveCalendario});
    if (!r) return r;
    if (r = Ejecuta(q, QStringLiteral("Delete From CalendarioDetalle Where ClaveCalendario=:ClaveCalendario "),
                    {c.ClaveCalendario});
        !r)
      return r;
    const QVector<int> semanas = SemanasDe(c.dias);
    for (int k = 0; k < c.dias.size(); ++k) {
      const DiaCalendario& d = c.dias[k];
      r = Ejecuta(q,
                  QStringLiteral(
                      "Insert Into CalendarioDetalle ( ClaveCalendario, NumDia, NumDiaComida, DifDias, Tipo, Semana, "
                      "Fecha, Entrada, Salida, EntradaComida, SalidaComida, EntradaTolerancia, SalidaTolerancia, "
                      "EntradaComidaTolerancia, MinutosPorTrabajar, MinutosParaComida, SalidaComidaTolerancia ) "
                      "Values ( :ClaveCalendario, :NumDia, :NumDiaComida, :DifDias, :Tipo, :Semana, 'Now', :Entrada, "
                      ":Salida, :EntradaComida, :SalidaComida, :EntradaTolerancia, :SalidaTolerancia, "
                      ":EntradaComidaTolerancia, :MinutosPorTrabajar, :MinutosParaComida, :SalidaComidaTolerancia ) "),
                  {c.ClaveCalendario, d.Dia, d.DiaEntradaComida, k + 1, d.labor() ? 0 : 1, semanas[k], d.Entrada,
                   d.Salida, d.EntradaComida, d.SalidaComida, d.EntradaTolerancia, d.SalidaTolerancia,
                   d.EntradaComidaTolerancia, d.minutosLabor(), d.minutosComida(), d.SalidaComidaTolerancia});
      if (!r) return r;
    }
    if (reposicionaEmpleados) {
      // The calendar's employees through the one regeneration of the vacation
      // and holiday calendars, in this save's transaction.
      const auto g = Regeneracion::Regenera(ctx_.db(), AlcanceRegeneracion{std::nullopt, c.ClaveCalendario},
                                            progreso);
      if (!g) return Error{g.error(), g.codigo()};
    }
  }
  return t.confirma();
}

Resultado<> CalendariosDB::Suprime(int clave) {
  Transaccion t(ctx_.db());
  if (!t.iniciada()) return Error{t.error()};
  {
    QSqlQuery q(ctx_.db());
    if (auto r = Ejecuta(q, QStringLiteral("Delete From CalendarioMaestro Where ClaveCalendario=:ClaveCalendario "),
                         {clave});
        !r)
      return r;
    if (auto r = Ejecuta(q, QStringLiteral("Delete From CalendarioDetalle Where ClaveCalendario=:ClaveCalendario "),
                         {clave});
        !r)
      return r;
  }
  return t.confirma();
}

// ---- editor

EditorCalendario::EditorCalendario(Contexto& ctx) : ctx_(ctx), db_(ctx) { Nuevo(); }

void EditorCalendario::Nuevo() {
  claveEdit = 0;
  claveLabel = 0;
  descripcion.clear();
  defaults = DefaultsCalendario{};
  AjustaNumDias(dias, 7, defaults);
}

void EditorCalendario::NuevoRegistro() {
  Nuevo();
  nuevoRegistro = true;
  claveEdit = db_.UltimaClave();
}

Respuesta EditorCalendario::TraeCalendario(int clave) {
  Nuevo();
  auto c = db_.Lee(clave);
  if (!c) {
    Nuevo();
    if (c.error() == CalendariosDB::kSinMaestro)
      return Respuesta::Rechazo(Tipo::Simple, QStringLiteral("La clave %1 no ha sido registrada").arg(clave));
    if (c.error() == CalendariosDB::kSinDetalle)
      return Respuesta::Rechazo(Tipo::Simple, QStringLiteral("Error: La clave %1 no tiene días asignados").arg(clave));
    return Respuesta::Rechazo(Tipo::Error, c.error());
  }
  claveEdit = claveLabel = c->ClaveCalendario;
  descripcion = c->DescripcionCalendario;
  dias = c->dias;
  const DiaCalendario& p = dias.first();
  defaults.Entrada = p.Entrada;
  defaults.EntradaComida = p.EntradaComida;
  defaults.HorasLabor = p.Horas;
  defaults.MinutosLabor = p.Minutos;
  defaults.HorasComida = p.HorasComida;
  defaults.MinutosComida = p.MinutosComida;
  ActualizaHoras(dias);
  return {};
}

Respuesta EditorCalendario::Guarda(const std::function<void(int, int)>& progreso) {
  if (!nuevoRegistro && claveLabel == 0)
    return Respuesta::Rechazo(Tipo::Informacion, QStringLiteral("Seleccione el Registro que desea Modificar"));
  if (descripcion.trimmed().isEmpty())
    return Respuesta::Rechazo(Tipo::Advertencia, QStringLiteral("Falta la descripción"));
  if (nuevoRegistro && db_.ExisteClaveCalendario(claveEdit))
    return Respuesta::Rechazo(Tipo::Informacion,
                              QStringLiteral("La clave %1 ya esta asignada a otro Calendario").arg(claveEdit));
  if (!nuevoRegistro && !db_.ExisteClaveCalendario(claveLabel))
    return Respuesta::Rechazo(Tipo::Informacion,
                              QStringLiteral("El Calendario de Asistencia ha sido suprimido por otro medio"));
  if (aplicarAEmpleados) {
    // Refused before the audit row while another regeneration holds the database.
    const auto ocupada = Regeneracion::EnCurso(ctx_.db());
    if (!ocupada) return Respuesta::Rechazo(Tipo::Error, kErrorActualizar + QStringLiteral("\n\n") + ocupada.error());
    if (*ocupada) return Respuesta::Rechazo(Tipo::Informacion, Regeneracion::kEnCurso);
  }
  if (nuevoRegistro && claveEdit == 0) claveEdit = db_.UltimaClave();
  const int clave = nuevoRegistro ? claveEdit : claveLabel;
  Respuesta respuesta;
  if (const Resultado<> b =
          ctx_.RegistraBitacora((nuevoRegistro ? QStringLiteral("Calendario de Asistencia. Añadió: %1")
                                               : QStringLiteral("Calendario de Asistencia. Modificó: %1"))
                                    .arg(clave));
      !b)
    respuesta.Agrega(Tipo::Error, b.error());
  ActualizaHoras(dias);
  const auto r = db_.Escribe({clave, descripcion, dias}, nuevoRegistro, aplicarAEmpleados, progreso);
  if (!r) {
    respuesta.Agrega(Tipo::Error, kErrorActualizar + QStringLiteral("\n\n") + r.error());
    respuesta.ok = false;
    return respuesta;
  }
  claveLabel = clave;
  respuesta.Agrega(Tipo::Informacion, nuevoRegistro ? QStringLiteral("El registro ha sido Añadido")
                                                    : QStringLiteral("El registro ha sido Modificado"));
  nuevoRegistro = false;
  return respuesta;
}

Respuesta EditorCalendario::RevisaSupresion() {
  if (claveLabel == 0)
    return Respuesta::Rechazo(Tipo::Informacion, QStringLiteral("Seleccione el Registro que desea Suprimir"));
  if (!db_.ExisteClaveCalendario(claveLabel))
    return Respuesta::Rechazo(Tipo::Informacion,
                              QStringLiteral("El Calendario de Asistencia ha sido suprimido por otro medio"));
  return {};
}

Respuesta EditorCalendario::Suprime() {
  Respuesta respuesta = RevisaSupresion();
  if (!respuesta) return respuesta;
  if (const Resultado<> b =
          ctx_.RegistraBitacora(QStringLiteral("Calendario de Asistencia. Suprimió: %1").arg(claveLabel));
      !b)
    respuesta.Agrega(Tipo::Error, b.error());
  if (const auto r = db_.Suprime(claveLabel); !r) {
    respuesta.Agrega(Tipo::Error, kErrorActualizar + QStringLiteral("\n\n") + r.error());
    respuesta.ok = false;
    return respuesta;
  }
  respuesta.Agrega(Tipo::Informacion, QStringLiteral("El registro ha sido Suprimido"));
  Nuevo();
  return respuesta;
}

}  // namespace tornix::db25
