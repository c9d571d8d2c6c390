#pragma once
// The one decoder of pictures that come from outside (terminals' uploads,
// employee and station photos), bounded in its work: bytes, declared pixels,
// the scans of a progressive JPEG (each scan makes the decoder go over every
// block again, so a megabyte of tiny scans holds it for a minute), the time and
// the decoder's allocations. A picture past a bound is refused, never decoded
// in part. Decodifica runs on any thread; DecodificaAparte runs it on a pool of
// its own and hands the result to the receiver's thread, so that no window and
// no listener waits for a picture.
#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

#include <functional>

namespace tornix::imagenes {

struct LimitesImagen {
  qsizetype bytes = qsizetype(16) << 20;
  qint64 pixeles = 50'000'000;  // declared by the header
  int barridos = 100;           // scans of a JPEG
  int milisegundos = 5000;      // of decoding
  int memoriaMb = 256;          // the decoder's allocations
};

struct Decodificada {
  enum class Falla { Ninguna, NoEsImagen, Excede } falla = Falla::NoEsImagen;
  QImage imagen;
  QSize lado;      // as the header declares it (invalid when unreadable)
  QString motivo;  // why it was refused, in Spanish
  bool ok() const { return falla == Falla::Ninguna; }
};

// The scans (start-of-scan markers) of a JPEG stream, counted up to `tope` + 1;
// -1 when the bytes are not a JPEG stream.
int BarridosJpeg(const QByteArray& bytes, int tope);

// The checks that need no decoding: bytes, the header's pixels, the scans. The
// picture's size and Ninguna when they pass (the decoding may still fail).
Decodificada Revisa(const QByteArray& bytes, const LimitesImagen& l = {}, const char* formato = nullptr);

// Decodes within the bounds; `formato` as QImageReader names it (any when null);
// `divisor` > 1 decodes at that fraction of the size (a check of the whole
// stream at less work).
Decodificada Decodifica(const QByteArray& bytes, const LimitesImagen& l = {}, const char* formato = nullptr,
                        int divisor = 1);

// Decodifica on the decoders' pool; `listo` runs on the receiver's thread, and
// not at all when the receiver is gone by then. A picture larger than a valid
// `cabe` is reduced to fit in it, with its proportions, on the pool as well.
void DecodificaAparte(QObject* receptor, const QByteArray& bytes, const LimitesImagen& l,
                      std::function<void(const Decodificada&)> listo, const char* formato = nullptr, int divisor = 1,
                      QSize cabe = {});

// The size a picture of `lado` takes to fit in `cabe`: its own when it fits or
// `cabe` is empty, reduced with its proportions otherwise.
QSize Ajusta(QSize lado, QSize cabe);

// The picture a view shows, decoded off its thread: only the answer to the last
// request reaches `listo` (an employee changed meanwhile drops the earlier one).
// A member of its receiver.
class FotoAparte {
 public:
  // `formato` as for Decodifica (any when null).
  explicit FotoAparte(QObject* receptor, LimitesImagen l = {}, const char* formato = nullptr)
      : receptor_(receptor), limites_(l), formato_(formato) {}
  void Pide(const QByteArray& bytes, std::function<void(const Decodificada&)> listo);
  // Drops an answer still coming.
  void Olvida() { ++turno_; }
  // Requests whose answer has not come yet (tests wait for 0).
  int Pendientes() const { return pendientes_; }

 private:
  QPointer<QObject> receptor_;
  LimitesImagen limites_;
  QByteArray formato_;
  quint64 turno_ = 0;
  int pendientes_ = 0;
};

}  // namespace tornix::imagenes
