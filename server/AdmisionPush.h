#pragma once
// Who the push listener serves and what it takes from them: connections bounded
// per address, and those of addresses that no station has bounded together, so
// that a registered station's address is served whatever other peers hold; an
// upload stored only for the station its serial names, from its own address; a
// photo only within the decoder's bounds; and each kind of refusal logged once
// per peer and minute.
#include "BasePush.h"
#include "PeticionPush.h"
#include "shared/imagenes/ImagenAcotada.h"

#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QSet>
#include <QString>

namespace tornix::server::push {

class ServidorPush;

// A peer's address as a key and for texts (an IPv4 address mapped into IPv6 as IPv4).
QString TextoIP(const QHostAddress& a);

class Admision {
 public:
  // `s` emits the refusals of uploads; `base` reads the stations.
  Admision(ServidorPush* s, BasePush& base) : s_(s), base_(base) {}

  // Set when the listener opens: the limits and the clock; the stations are read again.
  void Abre(const Limites& l, BasePush::Reloj reloj);

  // A new connection from `direccion`: empty when it is served (`deEstacion`:
  // whether the address is a station's), else the reason of its refusal.
  QString AdmiteConexion(const QString& direccion, bool& deEstacion);
  // A served connection opened or ended.
  void Abierta(const QString& direccion, bool deEstacion);
  void Cerrada(const QString& direccion, bool deEstacion);

  // Only the station that the serial names, from its own address, may store
  // anything. An upload whose station cannot be read is kept by its terminal (SinBase).
  enum class Veredicto { Admitida, Rechazada, SinBase };
  Veredicto AdmiteSubida(const QHostAddress& peer, const QString& serial, int& estacion);

  // The bounds of a terminal's photo for the bounded decoder, and the outcome of
  // an upload's picture check (a picture over the bounds is logged).
  static imagenes::LimitesImagen LimitesFoto();
  bool FotoAdmitida(const QHostAddress& peer, const QString& serial, const QByteArray& jpeg,
                    const imagenes::Decodificada& d);

  // What a refusal is about: each kind is logged once per peer and minute, and
  // an upload's refusal is shown as well.
  enum class Aviso { Subida, Conexiones, PorPartes, Base };
  void Rechaza(const QHostAddress& peer, Aviso aviso, const QString& mensaje);

 private:
  // Whether a registered station has the address. The addresses are read again
  // when the answer matters and they are older than kVigenciaEstacionesMs.
  bool EsDeEstacion(const QString& direccion);
  // The station of a serial; false when it cannot be read (logged once per
  // peer and minute). A connection the server lost is opened again first.
  bool TraeEstacion(const QHostAddress& peer, const QString& serial, int& estacion, QString& ip);

  ServidorPush* s_;
  BasePush& base_;
  Limites lim_;
  BasePush::Reloj reloj_;
  QHash<QString, int> porDireccion_;  // connections open by address
  int abiertasOtras_ = 0;             // connections open from addresses of no station
  static constexpr qint64 kVigenciaEstacionesMs = 10000;
  QSet<QString> estaciones_;  // the stations' addresses
  QElapsedTimer estacionesLeidas_;
  QHash<QString, qint64> avisados_;
};

}  // namespace tornix::server::push
