#include "CorreccionTarjeta.h"

#include "AplicacionIncidencias.h"
#include "RegistroManual.h"
#include "attendance/db/LimiteEspera.h"
#include "shared/Conflicto.h"
#include "shared/FilaLeida.h"
#include "shared/Transaccion.h"

#include <QSqlError>
#include <QSqlQuery>

namespace tornix::db25 {

namespace {

const QString kNoValida = QStringLiteral("Su selección no es válida");
// P_APLICA_INCIDENCIAS: an equal incidence is on the day already.
constexpr int kIncidenciaYaAplicada = 2;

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

Resultado<> CorreccionTarjeta::UpdateChecada(int numChecada, int tipo) {
  QString conflicto;
  const auto r = db::EjecutaAcotado(
      ctx_.db(), QStringLiteral("Update Checadas Set TipoChecada=:TipoChecada Where NumChecada=:NumChecada "),
      {tipo, numChecada}, &conflicto);
  if (!r)
    return Error{QStringLiteral("Error al actualizar el Tipo de Checada \r\r") + db::RazonEscritura(r, conflicto)};
  return {};
}

QVariantList ValoresMostrados(const DiaTarjeta& d, int tipoDia, int statusAsistencia, int autorizado) {
  // Without a registered entry there is no lateness to store.
  const int retardo = d.entrada() ? MinutosEntre(d.Entrada, d.RegistroEntrada) : 0;
  // A day type the list does not offer keeps its stored value.
  return {statusAsistencia,
          tipoDia >= 0 ? tipoDia : d.TipoDia,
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
          autorizado};
}

namespace {

const QString kSelectGuardadas = QStringLiteral("Select %1 From Asistencia Where NumAsistencia=:NumAsistencia ");

// The day row as the card read it (a copy never read is held to its row's
// existence alone).
FilaLeida LecturaDia(const DiaTarjeta& d) {
  FilaLeida f;
  f.tabla = QStringLiteral("Asistencia");
  f.llave.insert(QStringLiteral("NUMASISTENCIA"), d.NumAsistencia);
  for (int i = 0; i < d.almacenado.size() && i < ColumnasGuardadas().size(); ++i)
    f.valores.insert(ColumnasGuardadas()[i].toUpper(), d.almacenado[i]);
  for (int i = 0; i < d.incidenciasAlmacenadas.size() && i < ColumnasIncidencia().size(); ++i)
    f.valores.insert(ColumnasIncidencia()[i].toUpper(), d.incidenciasAlmacenadas[i]);
  return f;
}

// The day row's changed columns and the day's comment, in one transaction that
// first locks the row and checks it still holds what was read (EscribeSiVigente).
// Cambiada or Suprimida, with nothing written, when the row changed or is gone.
// Its waits for locks are bounded and a conflict is tried again
// (db::EscribeAcotado); `conflicto` gets the server's text of the last one.
Resultado<Vigencia> EscribeFila(const QSqlDatabase& db, const DiaTarjeta& d, const QVariantMap& cambiadas,
                                const ComentarioDia& comentario, bool existe, const QString& login,
                                QString* conflicto) {
  return db::EscribeAcotado<Vigencia>(
      db,
      [&]() -> Resultado<Vigencia> {
        FilaLeida leida = LecturaDia(d);
        Resultado<Vigencia> r = EscribeSiVigente(db, leida, cambiadas);
        if (r && *r == Vigencia::Escrita)
          if (auto c = EscribeComentario(db, comentario, existe, login); !c) return Error{c.error(), c.codigo()};
        return r;
      },
      nullptr, conflicto);
}

}  // namespace

ResultadoGuardado CorreccionTarjeta::Guarda(DiaTarjeta& d, const GuardadoTarjeta& g) {
  using avisos::Tipo;
  ResultadoGuardado res;
  const auto dice = [&res](Tipo tipo, const QString& texto) { res.avisos.push_back({tipo, texto}); };
  if (d.NumAsistencia == 0) {
    dice(Tipo::Informacion, QStringLiteral("Seleccione el Registro que desea Modificar"));
    return res;
  }
  if (const Resultado<> b =
          ctx_.RegistraBitacora(QStringLiteral("Tarjeta de Asistencia. Modificó: %1").arg(g.empleado));
      !b)
    dice(Tipo::Error, b.error());
  RegistroManual comentarios(ctx_);
  // The comment is dated with the day's scheduled entry, its time included.
  const ComentarioDia comentario{g.empleado, d.Entrada.date(), g.comentario, d.Entrada.time()};
  const bool existe = comentarios.ExisteComentario(g.empleado, comentario.fecha);

  // Only what the clerk changed since the day was shown; all of it for a copy
  // that was never shown.
  const QVariantList escribir = ValoresMostrados(d, g.tipoDia, g.statusAsistencia, g.autorizado);
  const bool visto = d.mostrado.size() == escribir.size();
  QVariantMap cambiadas;
  for (int i = 0; i < escribir.size(); ++i) {
    if (visto && d.mostrado[i] == escribir[i]) continue;
    cambiadas.insert(ColumnasGuardadas()[i].toUpper(), escribir[i]);
  }
  const bool autorizadoCambiado = !visto || d.mostrado.constLast() != escribir.constLast();

  QString conflicto;
  const auto escrito = EscribeFila(ctx_.db(), d, cambiadas, comentario, existe, g.login, &conflicto);
  if (!escrito) {
    // A row held is not a row changed: the save can be made again once it is free.
    if (const QString impedido = db::TextoGuardadoImpedido(ClaseConflicto(escrito), conflicto); !impedido.isEmpty())
      dice(Tipo::Advertencia, impedido);
    else
      dice(Tipo::Error, QStringLiteral("Error al actualizar los datos \r\r") + escrito.error());
    return res;
  }
  if (*escrito != Vigencia::Escrita) {
    res.cambiado = true;
    dice(Tipo::Advertencia, kDiaCambiado);
    return res;
  }
  res.escrito = true;
  d.TipoDia = escribir[1].toInt();
  d.StatusAsistencia = g.statusAsistencia;
  d.RetardoEntrada = escribir[6].toInt();

  // The incidence: removed when the panel was cleared, applied when it names
  // one, also the one loaded (the engine finds it present and changes nothing).
  // Only a new type passes the rules: the loaded one is already applied, so its
  // own limits would count it and empty the panel.
  if (g.incidencia > 0 || d.ClaveIncidencia > 0) {
    AplicacionIncidencias a(ctx_);
    ParametrosIncidencia p;
    p.minutosEntrarTarde = d.MinutosEntrarTarde;
    p.minutosSalirTemprano = d.MinutosSalirTemprano;
    p.folio = d.Folio;
    p.observaciones = d.Observaciones;
    p.detallesNomina = false;
    const QDate dia = d.Entrada.date();
    const bool igual = g.incidencia == d.ClaveIncidencia;
    bool tomado = true;  // the engine did what the panel asks
    if (g.incidencia <= 0) {
      p.incidencia = d.ClaveIncidencia;
      const int m = a.Suprimir(p, g.empleado, dia);
      if (m == 1) d.ClaveIncidencia = 0;
      tomado = m == 1;
    } else if (const avisos::Respuesta reglas =
                   igual ? avisos::Respuesta() : ctx_.ValidaReglasIncidencia(g.incidencia, g.empleado, dia);
               !reglas) {
      res.reglaRechazada = true;
      res.avisos += reglas.avisos;
    } else {
      p.incidencia = g.incidencia;
      const int m = a.Guardar(p, g.empleado, dia);
      if (m == 1) d.ClaveIncidencia = g.incidencia;
      tomado = m == 1 || (igual && m == kIncidenciaYaAplicada);
    }
    // A call the engine could not run, with its reason.
    if (!a.errores.isEmpty()) dice(Tipo::Error, a.MensajeErrores());
    if (!a.resultados.isEmpty() && !tomado && a.errores.isEmpty()) res.rechazo = a.resultados.constLast();
  }

  // The engine recomputes the stored row.
  const Resultado<> calculo = db::EscribeAcotado<void>(ctx_.db(), [&]() -> Resultado<> {
    QSqlQuery q(ctx_.db());
    q.prepare(QStringLiteral("Select MinutosTrabajados From P_CALCULA_DIA(:NumAsistencia) "));
    q.bindValue(0, d.NumAsistencia);
    if (!q.exec()) return Error{q.lastError().text(), q.lastError().nativeErrorCode()};
    for (;;) {
      const auto fila = siguienteFila(q);
      if (!fila) return Error{fila.error(), fila.codigo()};
      if (!*fila) return {};
    }
  });
  if (!calculo) dice(Tipo::Simple, QStringLiteral("Error: \r\r") + calculo.error());

  // The engine authorises an employee's automatic overtime itself; the card's
  // figure replaces its own when the clerk set one, and keeps what was
  // authorised by hand for the others.
  bool automatico = false;
  {
    QSqlQuery q(ctx_.db());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("Select TiempoExtraAutomatico From Empleados Where ClaveEmpleado=:ClaveEmpleado "));
    q.bindValue(0, g.empleado);
    automatico = q.exec() && q.next() && q.value(0).toInt() == 1;
  }
  if (autorizadoCambiado || !automatico) {
    if (const auto r =
            db::EjecutaAcotado(ctx_.db(),
                               QStringLiteral("Update Asistencia Set TiempoExtraAutorizado = "
                                              ":TiempoExtraAutorizado Where NumAsistencia = :NumAsistencia "),
                               {g.autorizado, d.NumAsistencia});
        !r)
      dice(Tipo::Error, QStringLiteral("Error al actualizar el tiempo extra autorizado\r\r") + r.error());
  }

  // What is stored now is the card's new reading of the row. Unread, the old
  // reading stays: the next save then finds the row changed and reloads it.
  {
    QSqlQuery q(ctx_.db());
    q.setForwardOnly(true);
    q.prepare(kSelectGuardadas.arg((ColumnasGuardadas() + ColumnasIncidencia()).join(QStringLiteral(", "))));
    q.bindValue(0, d.NumAsistencia);
    if (q.exec() && q.next()) {
      d.almacenado = LeeColumnasGuardadas(q);
      const int n = int(ColumnasGuardadas().size());
      d.incidenciasAlmacenadas = {q.value(n).toInt(), q.value(n + 1).toInt()};
      d.TiempoExtraAutorizado = d.almacenado.constLast().toInt();
    } else {
      d.TiempoExtraAutorizado = g.autorizado;
    }
  }
  res.autorizado = d.TiempoExtraAutorizado;
  d.mostrado = ValoresMostrados(d, g.tipoDia, g.statusAsistencia, d.TiempoExtraAutorizado);

  // The row is written: the success message, with what the engine answered
  // to an incidence change it did not take as its detail.
  dice(Tipo::Informacion, QStringLiteral("El registro ha sido Modificado") +
                              (res.rechazo.isEmpty() ? QString() : QStringLiteral("\r\r") + res.rechazo));
  return res;
}

Resultado<> CorreccionTarjeta::GuardaComentario(int empleado, const QDate& fecha, const QString& texto) {
  const auto r = RegistroManual(ctx_).GuardaComentario({empleado, fecha, texto});
  if (!r) return Error{QStringLiteral("Error al actualizar los datos.\r\r") + r.error()};
  return {};
}

}  // namespace tornix::db25
