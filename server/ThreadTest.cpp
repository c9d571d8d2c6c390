/*
 * Pings one terminal per Paso() call, writes one result line and turns the answer into StatusHilo
 * for the base class to store.
 */
#include "ThreadTest.h"

#include "ThreadRegistros.h"
#include "shared/Ping.h"
#include "shared/Tools.h"

namespace tornix::server {

TThreadTest::TThreadTest(QObject* parent)
    : TThreadTerminales(
          Config{kTestConectividad, 4, QStringLiteral("Test"), QStringLiteral("Test"), false, QStringLiteral("Ping")},
          parent) {}

void TThreadTest::EjecutaPing() {
  // Status keeps -1 while there is no answer: results of -1, -1 and 12 use all three tries and
  // leave 12. A Ping that returns an error ends the tries at once.
  for (int intento = 0; intento < 3 && Status == -1; ++intento) {
    const Resultado<int> r = Ping(IP);
    if (!r) {
      Log(QStringLiteral("Error en Ping: "), r.error());
      return;
    }
    Status = *r;
  }
}

void TThreadTest::ActBitacora() { EscribeBitacora(Mensaje); }

void TThreadTest::Paso() {
  // The same object serves every terminal of the run, so the last one's result must be cleared or
  // EjecutaPing would not ping.
  PingStatus = -1;
  Status = -1;
  EjecutaPing();
  if (Status != -1) PingStatus = 0;
  // Every result line of a run carries the tick's time.
  Mensaje = FHora.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")) + QStringLiteral("|Test|Thread ID: ") +
            QString::number(IdHiloSistema());
  if (Status == -1)
    Mensaje += QStringLiteral("|Host %1 no encontrado en tres intentos").arg(IP);
  else
    Mensaje += QStringLiteral("|Ping a %1 en %2 milisegundos").arg(IP).arg(Status);
  StatusHilo = PingStatus == 0 ? kOk : kConErrores;
  ActBitacora();
}

}  // namespace tornix::server
