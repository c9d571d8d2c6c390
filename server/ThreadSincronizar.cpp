/*
 * Sets the clock of one terminal per Paso() call; the base class walks the terminals and stores
 * the StatusHilo left here. A connection that fails ends the step early with 4 for a refused key
 * or 2 otherwise.
 */
#include "ThreadSincronizar.h"

#include "ThreadRegistros.h"
#include "zkem/sdk/SesionTerminal.h"

namespace tornix::server {

TThreadSincronizar::TThreadSincronizar(QObject* parent)
    : TThreadTerminales(Config{kSincronizacion, 1, QStringLiteral("Sin"), QStringLiteral("Sincronización")}, parent) {}

void TThreadSincronizar::Paso() {
  SesionTerminal sesion;
  if (const auto r = sesion.Conecta(IP, Password); r != SesionTerminal::Resultado::Conectada) {
    const bool clave = r == SesionTerminal::Resultado::ClaveRechazada;
    Log(TextoSinConexion(clave, sesion.CodigoError(), IP, Estacion));
    StatusHilo = clave ? kFaltaPassword : kConErrores;
    return;
  }
  QString serial;
  sesion->GetSerialNumber(1, serial);
  // Reported only; the clock is set anyway.
  if (serial.trimmed() != Serial.trimmed()) Log(TextoSerialDistinto(serial, Serial, IP, Estacion));
  // Read once, after connecting, so time spent connecting doesn't age it and date and time can't
  // fall on different sides of midnight.
  const QDateTime ahora = FReloj ? FReloj() : QDateTime::currentDateTime();
  const QDate d = ahora.date();
  const QTime t = ahora.time();
  sesion.Deshabilita();
  StatusHilo =
      sesion->SetDeviceTime2(1, d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()) ? kOk : kConErrores;
  sesion.Cierra();
}

}  // namespace tornix::server
