#pragma once
// Pictures from outside that a view draws many of (the photo column of a list,
// the pictures of a report's page): each decoded off the window's thread the
// first time it is asked for, and kept reduced to the size it is drawn at.
#include "ImagenAcotada.h"

#include <QCache>
#include <QIdentityProxyModel>
#include <QList>
#include <QPersistentModelIndex>
#include <QSet>

#include <optional>

namespace tornix::imagenes {

// The decoded pictures of a view by key (equal keys, equal bytes), in a cache
// bounded in bytes. A picture not decoded yet is asked for on the decoders'
// pool; Lista tells when it arrived (or was refused), and the view draws again.
// One decoding of the view is on the pool at a time, the last asked for first
// (what is on screen now), and only the last kEnEspera asked for wait (a picture
// dropped is asked for again when it is drawn again): a list of photos never
// takes the decoders another view or the push listener needs.
class FotosPorClave : public QObject {
  Q_OBJECT
 public:
  static constexpr int kEnEspera = 256;
  // No picture is kept larger than this on either side.
  static constexpr int kLadoMaximo = 2048;

  explicit FotosPorClave(QObject* padre = nullptr, const char* formato = nullptr, qint64 bytesCache = qint64(64) << 20,
                         LimitesImagen l = {});

  // The picture of `clave` reduced to fit `cabe` (never enlarged; kLadoMaximo
  // when empty); null while it is decoded (the first call for it asks for it)
  // and when it was refused. A picture kept for a smaller box is answered
  // meanwhile when a larger one asks for it again.
  QImage Imagen(qint64 clave, const QByteArray& bytes, QSize cabe = {});
  // Refused: not a picture, or past the decoder's bounds.
  bool Rechazada(qint64 clave) const { return rechazadas_.contains(clave); }
  // Asked for and not answered yet.
  bool Pendiente(qint64 clave) const;
  // Forgets every picture and drops the answers still coming (a new list: its
  // keys name other pictures).
  void Limpia();

  // Pictures asked for and not answered yet, with those of a list forgotten
  // still on the pool.
  int Pendientes() const { return int(enEspera_.size()) + enCurso_; }
  // Decodings started so far.
  int Decodificadas() const { return decodificadas_; }

 signals:
  void Lista(qint64 clave);

 private:
  struct Hecha {
    QImage imagen;
    QSize lado;  // of the picture as stored
  };
  struct Pedido {
    qint64 clave;
    QByteArray bytes;
    QSize cabe;
  };
  void pide(qint64 clave, const QByteArray& bytes, QSize cabe);
  void siguiente();

  QByteArray formato_;
  LimitesImagen limites_;
  QCache<qint64, Hecha> hechas_;
  QSet<qint64> rechazadas_;
  QList<Pedido> enEspera_;  // the last asked for at the end
  std::optional<Pedido> enPool_;
  int enCurso_ = 0;  // on the pool, of this list or of one forgotten
  quint64 turno_ = 0;
  int decodificadas_ = 0;
};

// A list model with photo columns, over a source whose photo cells hold the
// picture's bytes in kRolBytes and its key in kRolClave (equal keys, equal
// bytes: every punch of one person shares the picture). A photo cell answers
// Qt::DecorationRole with its picture (a QImage) reduced to fit `cabe`, decoded
// off the window's thread when a view first asks for it: nothing until then
// (nor for a picture refused), and dataChanged for the cells of that picture
// once it arrives. A reset of the source forgets the pictures.
class ModeloConFotos : public QIdentityProxyModel {
  Q_OBJECT
 public:
  static constexpr int kRolClave = Qt::UserRole + 1;
  static constexpr int kRolBytes = Qt::UserRole + 2;

  ModeloConFotos(QList<int> columnas, QSize cabe, QObject* padre = nullptr, const char* formato = "jpeg",
                 LimitesImagen l = {});
  void setSourceModel(QAbstractItemModel* fuente) override;
  QVariant data(const QModelIndex& i, int rol = Qt::DisplayRole) const override;

  void PonColumnas(QList<int> columnas) { columnas_ = std::move(columnas); }
  const FotosPorClave& Fotos() const { return *fotos_; }

 private:
  void llega(qint64 clave);
  void olvida();

  QList<int> columnas_;
  QSize cabe_;
  FotosPorClave* fotos_;
  // The cells that asked for a picture not decoded yet.
  mutable QHash<qint64, QList<QPersistentModelIndex>> esperan_;
};

}  // namespace tornix::imagenes
