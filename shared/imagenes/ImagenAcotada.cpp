#include "ImagenAcotada.h"

#include <QDeadlineTimer>
#include <QFutureWatcher>
#include <QImageReader>
#include <QLocale>
#include <QPromise>
#include <QThreadPool>

#include <cstring>
#include <memory>

namespace tornix::imagenes {
namespace {

// The picture's bytes, given to the decoder until the time runs out: past it the
// decoder reads the end of the stream and stops, and the picture is refused.
class LecturaConPlazo : public QIODevice {
 public:
  LecturaConPlazo(const QByteArray& bytes, int ms) : bytes_(bytes), plazo_(ms) {}
  bool isSequential() const override { return false; }
  qint64 size() const override { return bytes_.size(); }
  bool vencido() const { return vencido_; }

 protected:
  qint64 readData(char* datos, qint64 max) override {
    if (plazo_.hasExpired()) {
      vencido_ = true;
      return -1;
    }
    const qint64 n = qMin(max, qint64(bytes_.size()) - pos());
    if (n <= 0) return 0;
    std::memcpy(datos, bytes_.constData() + pos(), size_t(n));
    return n;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  const QByteArray& bytes_;
  QDeadlineTimer plazo_;
  bool vencido_ = false;
};

QThreadPool& decodificadores() {
  // Two at a time: a slow picture waits for a free decoder, it never holds a window or the listener.
  static QThreadPool* p = [] {
    auto* q = new QThreadPool;
    q->setMaxThreadCount(2);
    return q;
  }();
  return *p;
}

}  // namespace

int BarridosJpeg(const QByteArray& bytes, int tope) {
  const auto* d = reinterpret_cast<const uchar*>(bytes.constData());
  const qsizetype n = bytes.size();
  if (n < 4 || d[0] != 0xFF || d[1] != 0xD8) return -1;
  int barridos = 0;
  qsizetype i = 2;
  while (i + 1 < n) {
    if (d[i] != 0xFF) return barridos;  // not a marker where one must be: the decoder stops there too
    while (i < n && d[i] == 0xFF) ++i;  // fill bytes
    if (i >= n) break;
    const uchar m = d[i++];
    if (m == 0xD9) break;                                 // end of image
    if (m == 0x01 || (m >= 0xD0 && m <= 0xD7)) continue;  // markers without a length
    if (i + 1 >= n) break;
    const qsizetype largo = (qsizetype(d[i]) << 8) | d[i + 1];
    if (largo < 2) return barridos;
    i += largo;
    if (m != 0xDA) continue;
    if (++barridos > tope) return barridos;
    // The scan's coded data: up to the next marker that is neither a stuffed
    // byte nor a restart.
    while (i + 1 < n && !(d[i] == 0xFF && d[i + 1] != 0x00 && !(d[i + 1] >= 0xD0 && d[i + 1] <= 0xD7))) ++i;
  }
  return barridos;
}

namespace {

// The checks of Revisa on a reader of the bytes, which then decodes.
Decodificada revisa(const QByteArray& bytes, const LimitesImagen& l, QImageReader& lector) {
  Decodificada r;
  const QLocale mx(QLocale::Spanish, QLocale::Mexico);
  const auto excede = [&r](const QString& motivo) {
    r.falla = Decodificada::Falla::Excede;
    r.motivo = motivo;
    return r;
  };
  if (bytes.size() > l.bytes)
    return excede(QStringLiteral("la imagen tiene %1 bytes; el máximo es %2")
                      .arg(mx.toString(bytes.size()), mx.toString(l.bytes)));
  lector.setAllocationLimit(l.memoriaMb);
  r.lado = lector.size();
  if (!r.lado.isValid()) {
    r.motivo = QStringLiteral("el archivo no contiene una imagen válida");
    return r;
  }
  if (qint64(r.lado.width()) * r.lado.height() > l.pixeles)
    return excede(QStringLiteral("la imagen declara %1 x %2 píxeles; el máximo es %3 píxeles")
                      .arg(r.lado.width())
                      .arg(r.lado.height())
                      .arg(mx.toString(l.pixeles)));
  if (BarridosJpeg(bytes, l.barridos) > l.barridos)
    return excede(QStringLiteral("la imagen tiene más de %1 barridos progresivos").arg(l.barridos));
  r.falla = Decodificada::Falla::Ninguna;
  return r;
}

}  // namespace

Decodificada Revisa(const QByteArray& bytes, const LimitesImagen& l, const char* formato) {
  LecturaConPlazo dispositivo(bytes, l.milisegundos);
  dispositivo.open(QIODevice::ReadOnly);
  QImageReader lector(&dispositivo, formato);
  return revisa(bytes, l, lector);
}

Decodificada Decodifica(const QByteArray& bytes, const LimitesImagen& l, const char* formato, int divisor) {
  LecturaConPlazo dispositivo(bytes, l.milisegundos);
  dispositivo.open(QIODevice::ReadOnly);
  QImageReader lector(&dispositivo, formato);
  Decodificada r = revisa(bytes, l, lector);
  if (!r.ok()) return r;
  if (divisor > 1) lector.setScaledSize(QSize(qMax(1, r.lado.width() / divisor), qMax(1, r.lado.height() / divisor)));
  QImage imagen = lector.read();
  if (dispositivo.vencido()) {
    r.falla = Decodificada::Falla::Excede;
    r.motivo = QStringLiteral("la imagen tardó más de %1 segundos en decodificarse")
                   .arg(QLocale(QLocale::Spanish, QLocale::Mexico).toString(l.milisegundos / 1000.0));
    return r;
  }
  if (imagen.isNull()) {
    r.falla = Decodificada::Falla::NoEsImagen;
    r.motivo = QStringLiteral("el archivo no contiene una imagen válida");
    return r;
  }
  r.imagen = std::move(imagen);
  return r;
}

QSize Ajusta(QSize lado, QSize cabe) {
  if (cabe.isEmpty() || (lado.width() <= cabe.width() && lado.height() <= cabe.height())) return lado;
  return lado.scaled(cabe, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

void DecodificaAparte(QObject* receptor, const QByteArray& bytes, const LimitesImagen& l,
                      std::function<void(const Decodificada&)> listo, const char* formato, int divisor, QSize cabe) {
  // The watcher lives on the receiver's thread and goes with it: the answer
  // reaches the receiver there, or nobody.
  auto* vigia = new QFutureWatcher<Decodificada>(receptor);
  QObject::connect(vigia, &QFutureWatcherBase::finished, receptor, [vigia, listo = std::move(listo)] {
    const Decodificada d = vigia->result();
    vigia->deleteLater();
    listo(d);
  });
  auto promesa = std::make_shared<QPromise<Decodificada>>();
  vigia->setFuture(promesa->future());
  promesa->start();
  const QByteArray nombre = formato ? QByteArray(formato) : QByteArray();
  decodificadores().start([promesa, bytes, l, nombre, divisor, cabe] {
    Decodificada d = Decodifica(bytes, l, nombre.isEmpty() ? nullptr : nombre.constData(), divisor);
    if (const QSize lado = Ajusta(d.imagen.size(), cabe); d.ok() && lado != d.imagen.size())
      d.imagen = d.imagen.scaled(lado, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    promesa->addResult(std::move(d));
    promesa->finish();
  });
}

void FotoAparte::Pide(const QByteArray& bytes, std::function<void(const Decodificada&)> listo) {
  const quint64 turno = ++turno_;
  ++pendientes_;
  DecodificaAparte(
      receptor_, bytes, limites_,
      [this, turno, listo = std::move(listo)](const Decodificada& d) {
        --pendientes_;
        if (turno == turno_) listo(d);
      },
      formato_.isEmpty() ? nullptr : formato_.constData());
}

}  // namespace tornix::imagenes
