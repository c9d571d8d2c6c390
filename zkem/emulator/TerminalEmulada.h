#pragma once
#include "Emulador.h"

#include <QDateTime>
#include <QHostAddress>
#include <QStringList>

namespace tornix::test {

// An emulated terminal on a loopback address.
struct TerminalEmulada {
  zk::Emulador emu;
  bool ok_ = false;
  TerminalEmulada(const QString& ip, zk::Generacion g, uint32_t clave, const QString& serial, const QString& modelo)
      : emu(zk::EstadoTerminal::nuevo(g)) {
    emu.modifica([&](zk::EstadoTerminal& e) {
      e.ponClave(clave);
      e.opciones["~SerialNumber"] = serial.toLatin1();
      e.opciones["~DeviceName"] = modelo.toLatin1();
    });
    ok_ = emu.inicia(QHostAddress(ip));
  }
  bool ok() const { return ok_; }
  // Punches of user ids at the given instants ("id yyyy-MM-dd HH:mm:ss").
  void checadas(const QStringList& lista) {
    emu.modifica([&](zk::EstadoTerminal& e) {
      for (const QString& c : lista) {
        const int sp = int(c.indexOf(' '));
        const QDateTime t = QDateTime::fromString(c.mid(sp + 1), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        e.asistencia.push_back(e.checada(c.left(sp), 1, 0, t));
      }
    });
  }
};

}  // namespace tornix::test
