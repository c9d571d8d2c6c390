#pragma once
// The emulated terminal of every test: an Emulador listening on a loopback
// address for the life of the object. Addresses given by number come from the
// test process's own loopback block (IpLoopback), so test programs running at
// once never share one.
//
//   test::TerminalEmulada t(3, zk::EstadoTerminal::nuevo(zk::Generacion::BW));
//   QVERIFY2(t.ok(), qPrintable(t.error()));
//   t->rechazaComando(zk::cmd::CLEAR_ATTLOG);   // the emulator's switches
//   conecta(t.ip) ...

#include "TestSupport.h"
#include "zkem/emulator/Emulador.h"

#include <QDateTime>
#include <QHostAddress>
#include <QStringList>

namespace tornix::test {

struct TerminalEmulada {
  zk::Emulador emu;
  QString ip;

  // The unit `estado` on address n of the process's block (UDP too unless `udp` is false).
  TerminalEmulada(int n, zk::EstadoTerminal estado, bool udp = true)
      : TerminalEmulada(IpLoopback(n), std::move(estado), udp) {}
  TerminalEmulada(const QString& direccion, zk::EstadoTerminal estado, bool udp = true)
      : emu(std::move(estado)), ip(direccion) {
    ok_ = emu.inicia(QHostAddress(ip), zk::kPuerto, udp, &error_);
  }
  // A fresh unit of generation `g` with a key, a serial number and a model.
  TerminalEmulada(const QString& direccion, zk::Generacion g, uint32_t clave, const QString& serial,
                  const QString& modelo)
      : TerminalEmulada(direccion, unidad(g, clave, serial, modelo)) {}

  bool ok() const { return ok_; }
  const QString& error() const { return error_; }
  zk::Emulador* operator->() { return &emu; }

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

  static zk::EstadoTerminal unidad(zk::Generacion g, uint32_t clave, const QString& serial, const QString& modelo) {
    zk::EstadoTerminal e = zk::EstadoTerminal::nuevo(g);
    e.ponClave(clave);
    e.opciones["~SerialNumber"] = serial.toLatin1();
    e.opciones["~DeviceName"] = modelo.toLatin1();
    return e;
  }

 private:
  bool ok_ = false;
  QString error_;
};

}  // namespace tornix::test
