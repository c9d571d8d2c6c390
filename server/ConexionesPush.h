#pragma once
// The push listener's connections: the socket server, each connection's
// header reader and body, the answer of each request, and the bounds on the
// time a connection may take. Who is served is Admision's; the writes of the
// uploads are EscritorGrupos'.
#include "AdmisionPush.h"
#include "BasePush.h"
#include "ServidorPush.h"

#include <QByteArrayView>
#include <QHostAddress>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>

class QTcpServer;

namespace tornix::server::push {

class Cliente;
class EscritorGrupos;

class Conexiones : public QObject {
 public:
  Conexiones(ServidorPush* s, std::shared_ptr<Contadores> c);
  ~Conexiones() override;

  ResultadoConexion ConnectDB() { return base_.ConnectDB(); }
  bool Abre(const QHostAddress& dir, quint16 puerto, const QString& serial, const Limites& l, const Agrupacion& a,
            ServidorPush::Reloj reloj, QString* error);
  // Stops listening; those waiting are answered, the open connections cut and
  // the punches of uploads cut in their body written.
  void Cierra();
  bool escuchando() const;

 private:
  void NuevaConexion();
  // The bytes a connection holds, counted.
  void Cuenta(Cliente* c);
  void Lee(Cliente* c);
  // Bytes of the connection in its current phase.
  void Toma(Cliente* c, QByteArrayView datos);
  void TomaCuerpo(Cliente* c, QByteArrayView datos);
  // Terminals name the photo in the body's text header: the punch and the photo
  // row take the person and the time from there.
  void FotoDelCuerpo(Cliente* c);
  void AlCerrar(Cliente* c);
  void Vence(Cliente* c);
  // Ends a connection without a further word.
  void Corta(Cliente* c);
  // Ends a connection once what was written has left.
  void Termina(Cliente* c);
  void Libera(Cliente* c);
  void Despacha(Cliente* c, QByteArrayView resto);
  static void Escribe(Cliente* c, const QByteArray& texto);
  void EncolaConFoto(Cliente* c);
  // An upload stored or refused by the engine for good gets "OK" (the terminal
  // would keep and send again what got an error status); `corta` cuts the
  // connection right after it.
  void Responde(Cliente* c, bool corta = false, bool ocupada = false);
  // The upload to its group, the connection answered once it is written. The
  // connection reads nothing more meanwhile.
  void Encola(Cliente* c, const QByteArray& foto = {}, bool corta = false);

  ServidorPush* s_;
  std::shared_ptr<Contadores> cont_;
  BasePush base_;
  Admision admision_;
  EscritorGrupos* escritor_;  // a child, on this object's thread
  QTcpServer* server_ = nullptr;
  QSet<Cliente*> clientes_;
  QString serial_;
  Limites lim_;
  ServidorPush::Reloj reloj_;
};

}  // namespace tornix::server::push
