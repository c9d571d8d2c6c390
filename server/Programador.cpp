#include "Programador.h"

#include "shared/Tools.h"

#include <exception>

namespace tornix::server {

namespace {
QDateTime truncaMinuto(const QDateTime& t) {
  return QDateTime(t.date(), QTime(t.time().hour(), t.time().minute(), 0, 0));
}
}  // namespace

Programador::Programador(Entorno& entorno, Reloj reloj) : entorno_(entorno), reloj_(std::move(reloj)) {}

void Programador::Reinicia() {
  CambioDeHora = -13;
  ultimoMinuto_ = QDateTime();
  ultimoTick_ = QDateTime();
}

bool Programador::Regenera(const QDateTime& t) {
  CambioDeHora = t.time().hour();
  fechaTabla_ = t.date();
  if (!entorno_.ConnectDB()) {
    Bitacora(QStringLiteral("Tornix Server"),
             QStringLiteral("Error al conectarse con la DB (Ejecute Enlace o instale Tornix 2.5)"));
    entorno_.FinDelPrograma();
    return false;
  }
  const bool generado = entorno_.GeneraProgramaDia(t);
  if (!(generado && entorno_.LeeProgramas(t.date(), tabla_))) tabla_.CreaColumnas();
  // A day's list the database did not take (its disk full, the server gone
  // meanwhile) is made again at the next tick, not an hour later.
  if (!generado) CambioDeHora = -13;
  return true;
}

void Programador::AtiendeMinuto(const QDateTime& minuto) {
  // Kept when the clock goes back to an earlier date, so that going forward
  // again starts none of them twice.
  if (!fechaIniciados_.isValid() || minuto.date() > fechaIniciados_) {
    fechaIniciados_ = minuto.date();
    iniciados_.clear();
  }
  const QString clave = ClaveMinuto(minuto);
  for (int tipo : kOrden) {
    int idPrograma = 0, idProgramaDia = 0;
    if (!tabla_.TraeProgramaDia(idPrograma, idProgramaDia, clave, tipo)) continue;
    if (iniciados_.contains(idProgramaDia)) continue;
    if (!entorno_.ConnectDB()) continue;
    iniciados_.insert(idProgramaDia);
    entorno_.Arranca(tipo, idPrograma, idProgramaDia, minuto);
  }
}

int Programador::MsAlSiguienteMinuto() const {
  const QDateTime t = reloj_();
  return int(t.msecsTo(truncaMinuto(t).addSecs(60))) + kMargenMs;
}

void Programador::TimerTimer() {
  if (!bConnectedDB) {
    if (!entorno_.ConnectDB()) return;
    bConnectedDB = true;
  }
  try {
    const QDateTime t = reloj_();
    if (ultimoTick_.isValid() && t.secsTo(ultimoTick_) > kToleranciaAtrasoSeg) {
      // The clock was set back: the minutes from the new time on are handled as
      // they come (the day rows already started stay as they are).
      Bitacora(QStringLiteral("Tornix Server"),
               QStringLiteral("El reloj del sistema se atrasó de %1 a %2; las corridas siguen desde la hora nueva")
                   .arg(ultimoTick_.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
                        t.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))));
      ultimoMinuto_ = QDateTime();
    }
    ultimoTick_ = t;
    if (t.time().hour() != CambioDeHora || t.date() != fechaTabla_) {
      if (!Regenera(t)) return;
    }
    const QDateTime minuto = truncaMinuto(t);
    if (ultimoMinuto_.isValid() && minuto <= ultimoMinuto_) return;  // this minute was handled
    QDateTime desde = minuto;
    if (ultimoMinuto_.isValid() && ultimoMinuto_.date() == minuto.date() &&
        ultimoMinuto_.secsTo(minuto) <= kMinutosRecuperables * 60)
      desde = ultimoMinuto_.addSecs(60);
    ultimoMinuto_ = minuto;
    for (QDateTime m = desde; m <= minuto; m = m.addSecs(60)) AtiendeMinuto(m);
  } catch (const std::exception& e) {
    Bitacora(QStringLiteral("Tornix Server"), QStringLiteral("Error en el hilo principal"),
             QString::fromLocal8Bit(e.what()));
    entorno_.ErrorHiloPrincipal(QString::fromLocal8Bit(e.what()));
  } catch (...) {
    Bitacora(QStringLiteral("Tornix Server"), QStringLiteral("Error en el hilo principal"),
             QStringLiteral("Error desconocido"));
    entorno_.ErrorHiloPrincipal(QStringLiteral("Error desconocido"));
  }
}

}  // namespace tornix::server
