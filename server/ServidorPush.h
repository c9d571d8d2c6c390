#pragma once
// The listener of the terminals' push requests, without a window: it answers
// option requests, records the punch of every photo upload from a registered
// terminal through the attendance engine and stores the photo. It runs on a
// thread of its own, with its own database connection (BasePush); the
// connections are handled by Conexiones, who may send what by Admision, and the
// uploads that arrive together are written in one transaction by
// EscritorGrupos (Agrupacion), header reading of the others going on between
// the writes.
#include "PeticionPush.h"
#include "shared/Conexion.h"

#include <QDateTime>
#include <QHostAddress>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QThread;

namespace tornix::server::push {

class Conexiones;

// Tornix.ini [WebServer]: the local address the listener binds to (the
// machine's own address when missing), its port (8181) and the 13-digit serial
// of the option reply.
struct AjustesPush {
  QString ip;
  quint16 puerto = 8181;
  QString serialOpciones = QStringLiteral("0000000000000");
  static AjustesPush Lee();
  // Keeps the address and the port (the serial is only ever set by hand).
  Resultado<> Escribe() const;
};

// Photos of terminals are small: a picture whose header declares more pixels,
// or whose bytes are more, is refused before it is decoded (a progressive
// picture holds all its coefficients while it decodes, so a few hundred bytes
// can declare gigabytes), and so is one of more scans (each scan goes over every
// block again) or one whose decoding takes longer (imagenes::Decodifica). The
// decoder's own allocations are capped as well.
inline constexpr qint64 kMaxPixelesFoto = 2048 * 2048;
inline constexpr qsizetype kMaxBytesFoto = 1024 * 1024;
inline constexpr int kMaxBarridosFoto = 100;
inline constexpr int kMaxMsFoto = 2000;
inline constexpr int kLimiteDecodificadorMb = 16;

// Admitted uploads are written in groups: a group is written once `pausaMs`
// passed without another upload, `ventanaMs` after its first upload, when it
// holds `maxSubidas`, or when it holds as many uploads (two or more) as the
// group written before it, whichever comes first: terminals send their next
// upload once answered, so when those of the last group have all sent again,
// waiting longer only delays them. A group is written in one transaction under
// CandadoChecadas() (each upload's punch, then its photo behind a save point, so
// that a refused photo leaves its punch), which carries the bound on lock waits
// as its lock time-out (db::TransaccionAcotada: kept also while another
// transaction reserved a table). A group whose commit is refused is
// written again one upload at a time. A terminal is answered once its upload's
// group is written: "OK" once its punch is committed (or refused for good by the
// engine), an error status, so that the terminal keeps the upload and sends it
// again, when another workstation held the rows or the server could not store it
// (the connection lost, the disk refusing the write). A connection the server
// lost is opened again for the next upload.
struct Agrupacion {
  int ventanaMs = 10;
  int pausaMs = 2;
  int maxSubidas = 100;
};

// Counters kept by the listener, readable from any thread.
struct Contadores {
  std::atomic<int> abiertas{0};         // connections being handled
  std::atomic<qint64> retenidos{0};     // bytes held for requests now
  std::atomic<qint64> maxRetenidos{0};  // the most ever held at once
  std::atomic<qint64> atendidas{0};     // connections ended, for any reason
  std::atomic<qint64> rechazadas{0};    // closed over a limit or for lack of room
  std::atomic<qint64> checadas{0};      // punches handed to the engine
  std::atomic<qint64> fotos{0};         // photos stored
  std::atomic<qint64> vencidas{0};      // group writes given up at the bound on lock waits
  std::atomic<qint64> esperaMs{0};      // how long the last of them had run
  // Bytes held from now on (fewer when negative), the most ever kept up to date.
  void retiene(qint64 bytes) {
    const qint64 total = retenidos += bytes;
    qint64 max = maxRetenidos.load();
    while (total > max && !maxRetenidos.compare_exchange_weak(max, total)) {
    }
  }
};

class ServidorPush : public QObject {
  Q_OBJECT
 public:
  using Reloj = std::function<QDateTime()>;

  explicit ServidorPush(QObject* parent = nullptr);
  ~ServidorPush() override;

  // Opens the database connection of the listener's thread (context "Web Server").
  ResultadoConexion ConnectDB();
  // Starts listening; false with the system's reason when the address cannot be bound.
  bool Abre(const QHostAddress& direccion, quint16 puerto, const QString& serialOpciones, QString* error = nullptr);
  void Cierra();
  bool escuchando() const;

  // Set before Abre (tests): the limits, the grouping of the writes and the clock
  // of the current time.
  void setLimites(const Limites& l) { limites_ = l; }
  void setAgrupacion(const Agrupacion& a) { agrupacion_ = a; }
  void setReloj(Reloj r) { reloj_ = std::move(r); }
  const Limites& limites() const { return limites_; }

  const Contadores& contadores() const { return *contadores_; }

 signals:
  // An option request was answered.
  void Activa(const QString& ip, const QString& serial);
  // An upload's header lines named a photo.
  void Pin(const QString& ip, int pin, const QDateTime& instante);
  // The picture of an upload, as it was stored.
  void Foto(const QByteArray& jpeg);
  // A connection ended.
  void Atendida();
  // An upload stored nothing because of who sent it (the reason, as logged).
  void Rechazada(const QString& ip, const QString& motivo);

 private:
  std::unique_ptr<QThread> hilo_;
  Conexiones* conexiones_ = nullptr;  // lives on hilo_
  Limites limites_;
  Agrupacion agrupacion_;
  Reloj reloj_;
  std::shared_ptr<Contadores> contadores_;
};

}  // namespace tornix::server::push
