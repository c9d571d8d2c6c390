#include "CorreccionTarjeta.h"

#include "attendance/context/Avisos.h"
#include "AplicacionIncidencias.h"
#include "RegistroManual.h"
#include "shared/Transaccion.h"

#include <QSqlError>
#include <QSqlQuery>

namespace tornix::db25 {

namespace {

const QString kNoValida = QStringLiteral("Su selección no es válida");

QDateTime& Registro(DiaTarjeta& d, FilaTarjeta f) {
  switch (f) {
    case FilaTarjeta::Entrada: return d.RegistroEntrada;
    case FilaTarjeta::InicioComida: return d.RegistroEntradaComida;
    case FilaTarjeta::FinComida: return d.RegistroSalidaComida;
    case FilaTarjeta::Salida: break;
  }
  return d.RegistroSalida;
}

QChar& Status(DiaTarjeta& d, FilaTarjeta f) {
  switch (f) {
    case FilaTarjeta::Entrada: return d.StatusEntrada;
    case FilaTarjeta::InicioComida: return d.StatusEntradaComida;
    case FilaTarjeta::FinComida: return d.StatusSalidaComida;
    case FilaTarjeta::Salida: break;
  }
  return d.StatusSalida;
}

bool Registrada(QChar status) { return status == QLatin1Char('S'); }

}  // namespace

int TipoChecadaDeFila(FilaTarjeta f) {
  switch (f) {
    case FilaTarjeta::Entrada: return 1;
    case FilaTarjeta::InicioComida: return 2;
    case FilaTarjeta::FinComida: return 4;
    case FilaTarjeta::Salida: break;
  }
  return 3;
}

QString RechazoAsignacion(const DiaTarjeta& d, FilaTarjeta f, const QDateTime& c) {
  switch (f) {
    case FilaTarjeta::Entrada:
      if (Registrada(d.StatusSalida) && !(c < d.RegistroSalida))
        return QStringLiteral("La hora de entrada no es válida");
      if (c.date().day() != d.Entrada.date().day()) return QStringLiteral("La entrada no es del día");
      return {};
    case FilaTarjeta::InicioComida:
      if (!Registrada(d.StatusEntrada)) return QStringLiteral("Su seleccione primero la entrada");
      if (!(c > d.RegistroEntrada)) return kNoValida;
      if (Registrada(d.StatusSalidaComida) && c > d.RegistroSalidaComida) return kNoValida;
      return {};
    case FilaTarjeta::FinComida:
      if (!Registrada(d.StatusEntradaComida)) return QStringLiteral("Su seleccione primero la entrada a comer");
      if (!(c > d.RegistroEntradaComida)) return kNoValida;
      return {};
    case FilaTarjeta::Salida:
      if (!Registrada(d.StatusEntrada)) return QStringLiteral("Seleccione primero la hora de entrada");
      if (!(c > d.RegistroEntrada)) return QStringLiteral("La hora de salida no es válida");
      return {};
  }
  return {};
}

void AsignaChecada(DiaTarjeta& d, FilaTarjeta f, const QDateTime& c) {
  const bool sigueChecadas = d.HorarioAbierto == 1 || d.ControlDeAsistencia == 1;
  if (f == FilaTarjeta::Entrada && sigueChecadas) d.Entrada = c;
  if (f == FilaTarjeta::Salida) {
    if (sigueChecadas) d.Salida = c;
    if (c < d.Salida.addSecs(-60LL * d.SalidaTolerancia)) d.Salida = c;
  }
  Registro(d, f) = c;
  Status(d, f) = QLatin1Char('S');
}

void QuitaChecada(DiaTarjeta& d, FilaTarjeta f) { Status(d, f) = QLatin1Char('N'); }

void QuitaChecadas(DiaTarjeta& d) {
  for (FilaTarjeta f : {FilaTarjeta::Entrada, FilaTarjeta::InicioComida, FilaTarjeta::FinComida, FilaTarjeta::Salida})
    QuitaChecada(d, f);
}

HorarioTarjeta CalculaHorario(const QDateTime& entrada, int minutosLabor, const QDateTime& entradaComida,
                              int minutosComida, const QDateTime& salidaComidaAnterior) {
  HorarioTarjeta h;
  h.Entrada = entrada;
  h.Salida = entrada.addSecs(60LL * minutosLabor);
  h.MinutosPorTrabajar = minutosLabor;
  h.EntradaComida = entradaComida;
  h.MinutosParaComida = minutosComida;
  h.SalidaComida = minutosComida >= 1 ? entradaComida.addSecs(60LL * minutosComida) : salidaComidaAnterior;
  return h;
}

void AplicaHorario(DiaTarjeta& d, const HorarioTarjeta& h) {
  d.Entrada = h.Entrada;
  d.Salida = h.Salida;
  d.MinutosPorTrabajar = h.MinutosPorTrabajar;
  d.MinutosParaComida = h.MinutosParaComida;
  d.EntradaComida = h.EntradaComida;
  d.SalidaComida = h.SalidaComida;
}

bool CorreccionTarjeta::UpdateChecada(int numChecada, int tipo) {
  const auto r = ejecutaEnTransaccion(ctx_.db(),
                                      QStringLiteral("Update Checadas Set TipoChecada=:TipoChecada Where "
                                                     "NumChecada=:NumChecada "),
                                      {tipo, numChecada});
  if (!r) avisos::Error(QStringLiteral("Error al actualizar el Tipo de Checada \r\r") + r.error());
  return r.ok();
}

ResultadoGuardado CorreccionTarjeta::Guarda(DiaTarjeta& d, const GuardadoTarjeta& g) {
  ResultadoGuardado res;
  if (d.NumAsistencia == 0) {
    avisos::Informacion(QStringLiteral("Seleccione el Registro que desea Modificar"));
    return res;
  }
  ctx_.RegistraBitacora(QStringLiteral("Tarjeta de Asistencia. Modificó: %1").arg(g.empleado));
  RegistroManual comentarios(ctx_);
  const ComentarioDia comentario{g.empleado, d.Entrada.date(), g.comentario};
  const bool existe = comentarios.ExisteComentario(g.empleado, comentario.fecha);
  // Without a registered entry there is no lateness to store.
  const int retardo = d.entrada() ? MinutosEntre(d.Entrada, d.RegistroEntrada) : 0;
  // A day type the list does not offer keeps its stored value.
  const int tipoDia = g.tipoDia >= 0 ? g.tipoDia : d.TipoDia;
  Transaccion t(ctx_.db());
  auto escribe = [&]() -> Resultado<> {
    if (!t.iniciada()) return Error{t.error()};
    QSqlQuery q(ctx_.db());
    q.prepare(QStringLiteral(
        "Update Asistencia Set StatusAsistencia=:StatusAsistencia, TipoDia=:TipoDia, Entrada=:Entrada, "
        "EntradaComida=:EntradaComida, Salida=:Salida, SalidaComida=:SalidaComida, RetardoEntrada=:RetardoEntrada, "
        "RegistroEntrada=:RegistroEntrada, RegistroEntradaComida=:RegistroEntradaComida, "
        "RegistroSalida=:RegistroSalida, RegistroSalidaComida=:RegistroSalidaComida, StatusEntrada=:StatusEntrada, "
        "StatusEntradaComida=:StatusEntradaComida, StatusSalida=:StatusSalida, "
        "StatusSalidaComida=:StatusSalidaComida, MinutosPorTrabajar=:MinutosPorTrabajar, "
        "MinutosParaComida=:MinutosParaComida, MinutosTrabajados=:MinutosTrabajados, "
        "MinutosDeComida=:MinutosDeComida, TiempoExtra=:TiempoExtra, TiempoExtraAutorizado=:TiempoExtraAutorizado "
        "Where NumAsistencia=:NumAsistencia "));
    const QVariantList v{g.statusAsistencia,
                         tipoDia,
                         d.Entrada,
                         d.EntradaComida,
                         d.Salida,
                         d.SalidaComida,
                         retardo,
                         d.RegistroEntrada,
                         d.RegistroEntradaComida,
                         d.RegistroSalida,
                         d.RegistroSalidaComida,
                         QString(d.StatusEntrada),
                         QString(d.StatusEntradaComida),
                         QString(d.StatusSalida),
                         QString(d.StatusSalidaComida),
                         d.MinutosPorTrabajar,
                         d.MinutosParaComida,
                         d.MinutosTrabajados,
                         d.MinutosDeComida,
                         d.TiempoExtra,
                         g.autorizado,
                         d.NumAsistencia};
    for (int i = 0; i < v.size(); ++i) q.bindValue(i, v[i]);
    if (!q.exec()) return Error{q.lastError().text()};
    if (auto c = EscribeComentario(ctx_.db(), comentario, existe, g.login); !c) return c;
    return t.confirma();
  };
  if (const auto r = escribe(); !r) {
    avisos::Error(QStringLiteral("Error al actualizar los datos \r\r") + r.error());
    return res;
  }
  res.escrito = true;
  // The authorised overtime is the one on screen now, also over the engine's.
  d.TiempoExtraAutorizado = g.autorizado;
  d.TipoDia = tipoDia;
  d.StatusAsistencia = g.statusAsistencia;
  d.RetardoEntrada = retardo;

  // The incidence: removed when the panel was cleared, applied when it names
  // another type; one left as loaded is neither applied again nor removed.
  bool cambioFallido = false;
  if (g.incidencia != d.ClaveIncidencia) {
    AplicacionIncidencias a(ctx_);
    ParametrosIncidencia p;
    p.minutosEntrarTarde = d.MinutosEntrarTarde;
    p.minutosSalirTemprano = d.MinutosSalirTemprano;
    p.folio = d.Folio;
    p.observaciones = d.Observaciones;
    p.detallesNomina = false;
    const QDate dia = d.Entrada.date();
    if (g.incidencia <= 0) {
      p.incidencia = d.ClaveIncidencia;
      const int m = a.Suprimir(p, g.empleado, dia);
      if (m == 1) d.ClaveIncidencia = 0;
      cambioFallido = m != 1;
    } else if (!ctx_.ValidaReglasIncidencia(g.incidencia, g.empleado, dia)) {
      res.reglaRechazada = true;
    } else {
      p.incidencia = g.incidencia;
      const int m = a.Guardar(p, g.empleado, dia);
      if (m == 1) d.ClaveIncidencia = g.incidencia;
      cambioFallido = m != 1;
    }
    if (!a.resultados.isEmpty() && cambioFallido) res.rechazo = a.resultados.constLast();
  }

  // The engine recomputes the stored row; the card's authorised overtime stays.
  {
    Transaccion c(ctx_.db());
    QString error = c.iniciada() ? QString() : c.error();
    if (error.isEmpty()) {
      QSqlQuery q(ctx_.db());
      q.prepare(QStringLiteral("Select MinutosTrabajados From P_CALCULA_DIA(:NumAsistencia) "));
      q.bindValue(0, d.NumAsistencia);
      if (!q.exec()) error = q.lastError().text();
      while (error.isEmpty() && q.next()) {
      }
    }
    if (error.isEmpty())
      if (auto r = c.confirma(); !r) error = r.error();
    if (!error.isEmpty()) avisos::Simple(QStringLiteral("Error: \r\r") + error);
  }
  if (const auto r =
          ejecutaEnTransaccion(ctx_.db(),
                               QStringLiteral("Update Asistencia Set TiempoExtraAutorizado = "
                                              ":TiempoExtraAutorizado Where NumAsistencia = :NumAsistencia "),
                               {d.TiempoExtraAutorizado, d.NumAsistencia});
      !r)
    avisos::Error(QStringLiteral("Error al actualizar el tiempo extra autorizado\r\r") + r.error());

  if (!res.rechazo.isEmpty())
    avisos::Informacion(res.rechazo);
  else if (!cambioFallido)
    avisos::Informacion(QStringLiteral("El registro ha sido Modificado"));
  return res;
}

bool CorreccionTarjeta::GuardaComentario(int empleado, const QDate& fecha, const QString& texto) {
  const auto r = RegistroManual(ctx_).GuardaComentario({empleado, fecha, texto});
  if (!r) avisos::Simple(QStringLiteral("Error al actualizar los datos.\r\r") + r.error());
  return r.ok();
}

}  // namespace tornix::db25
