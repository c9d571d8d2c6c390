#pragma once
// What the emulator's thread and the callers of Emulador share, under one lock:
// the unit's state, its switches and faults, the enrolment in progress and the
// observations the tests read. Internal to the emulator.

#include "Emulador.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMutex>

#include <map>

class QThread;

namespace tornix::zk {

class Motor;

struct Emulador::Compartido {
  mutable QMutex m;
  EstadoTerminal estado;
  bool deshabilitado = false;
  qint64 reactivaEnMs = 0;  // timed disable: re-enable after this long without traffic
  QElapsedTimer ultimoTrafico;

  bool noAutorizadoSinClave = false, sinBuffer = false, tablaEnLinea = true, siempreBulk = true, verificaConUid = false,
       claveFalla = false;
  Tramas tramas = Tramas::Normal;
  int reenvioMs = 1000;
  QHash<uint16_t, std::pair<int, int>> rechazos;  // reply code, sub-code
  qint64 corte = -1;
  int retardoMs = 0;
  qint64 tablaDeclarada = -1;
  bool datosSinFin = false;
  int goteoMs = 0;
  bool checksumErroneo = false;

  // Tables as last encoded from the state, with their buffer hash, by data type
  // (tabla::ASISTENCIA ...). Every change of the state drops them all.
  struct TablaHecha {
    QByteArray bytes;
    uint32_t hash = 0;
    bool conHash = false;
  };
  std::map<uint8_t, TablaHecha> tablas;
  // The state may have changed: the encoded tables no longer hold.
  void cambiaEstado() { tablas.clear(); }

  // The enrolment a client started (one per unit).
  struct Enrol {
    bool activo = false;
    int conexion = 0;
    uint16_t uid = 0;  // BW, or a known TFT user
    QByteArray id;     // TFT
    uint8_t dedo = 0;
    uint8_t bandera = kHuellaNormal;
  } enrol;
  QList<int> enrolAuto;
  int enrolAutoResultado = 0, enrolAutoPausa = 50;
  uint32_t plantillasHechas = 0;

  QHash<uint16_t, int> cuentas;
  int acuses = 0;
  int sesiones = 0;
  int pendientes = 0;

  QThread* hilo = nullptr;
  Motor* motor = nullptr;
  QHostAddress ip;
  quint16 puerto = 0;
};

}  // namespace tornix::zk
