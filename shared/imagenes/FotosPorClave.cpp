/*
 * Turns encoded pictures into reduced images without holding the thread that draws them. A cell's
 * request goes through the proxy model to the cache; a miss queues the bytes, and the answer from
 * the pool is kept or marked refused, starts the next decoding and signals the waiting cells.
 * Answers arrive on this object's thread and the state has no lock, so calls belong on that
 * thread. Each answer carries a turn number, which clearing raises to drop late ones.
 */
#include "FotosPorClave.h"

#include <algorithm>

namespace tornix::imagenes {

namespace {
QSize Caja(QSize cabe) {
  const QSize maxima(FotosPorClave::kLadoMaximo, FotosPorClave::kLadoMaximo);
  return cabe.isEmpty() ? maxima : cabe.boundedTo(maxima);
}
}  // namespace

FotosPorClave::FotosPorClave(QObject* padre, const char* formato, qint64 bytesCache, LimitesImagen l)
    : QObject(padre), formato_(formato), limites_(l), hechas_(bytesCache) {}

QImage FotosPorClave::Imagen(qint64 clave, const QByteArray& bytes, QSize cabe) {
  if (bytes.isEmpty() || rechazadas_.contains(clave)) return {};
  cabe = Caja(cabe);
  const Hecha* h = hechas_.object(clave);
  if (h) {
    // Compares with the size the picture would really take: a 400 x 300 one kept at 40 x 30 serves
    // a 40 x 40 box, but an 80 x 80 box needs 80 x 60 and asks again.
    const QSize falta = Ajusta(h->lado, cabe);
    if (falta.width() <= h->imagen.width() && falta.height() <= h->imagen.height()) return h->imagen;
  }
  // h stays valid through this call: the answer that replaces it comes later, through the event
  // loop.
  pide(clave, bytes, cabe);
  return h ? h->imagen : QImage();
}

bool FotosPorClave::Pendiente(qint64 clave) const {
  return (enPool_ && enPool_->clave == clave) ||
         std::any_of(enEspera_.cbegin(), enEspera_.cend(), [clave](const Pedido& p) { return p.clave == clave; });
}

void FotosPorClave::pide(qint64 clave, const QByteArray& bytes, QSize cabe) {
  if (enPool_ && enPool_->clave == clave && cabe.width() <= enPool_->cabe.width() &&
      cabe.height() <= enPool_->cabe.height())
    return;
  for (qsizetype i = 0; i < enEspera_.size(); ++i)
    if (enEspera_[i].clave == clave) {
      // The merged request serves both boxes: 40 x 100 and 80 x 20 become 80 x 100.
      cabe = cabe.expandedTo(enEspera_[i].cabe);
      enEspera_.removeAt(i);
      break;
    }
  enEspera_.append({clave, bytes, cabe});
  while (enEspera_.size() > kEnEspera) enEspera_.removeFirst();
  siguiente();
}

void FotosPorClave::siguiente() {
  // enCurso_ still counts a decoding forgotten by Limpia, when enPool_ is already empty.
  if (enCurso_ > 0 || enEspera_.isEmpty()) return;
  enPool_ = enEspera_.takeLast();
  ++enCurso_;
  ++decodificadas_;
  const qint64 clave = enPool_->clave;
  DecodificaAparte(
      this, enPool_->bytes, limites_,
      [this, turno = turno_, clave](const Decodificada& d) {
        --enCurso_;
        const bool vigente = turno == turno_;
        if (vigente) {
          enPool_.reset();
          if (d.ok())
            // Never past the cache's whole size, so that a picture is always kept.
            hechas_.insert(clave, new Hecha{d.imagen, d.lado},
                           qBound<qint64>(1, d.imagen.sizeInBytes(), hechas_.maxCost()));
          else
            rechazadas_.insert(clave);
        }
        // Runs after a forgotten answer too, or requests queued since Limpia would keep waiting.
        siguiente();
        if (vigente) emit Lista(clave);
      },
      formato_.isEmpty() ? nullptr : formato_.constData(), 1, enPool_->cabe);
}

void FotosPorClave::Limpia() {
  ++turno_;
  hechas_.clear();
  rechazadas_.clear();
  enEspera_.clear();
  enPool_.reset();
}

ModeloConFotos::ModeloConFotos(QList<int> columnas, QSize cabe, QObject* padre, const char* formato, LimitesImagen l)
    : QIdentityProxyModel(padre),
      columnas_(std::move(columnas)),
      cabe_(cabe),
      fotos_(new FotosPorClave(this, formato, qint64(64) << 20, l)) {
  connect(fotos_, &FotosPorClave::Lista, this, &ModeloConFotos::llega);
}

void ModeloConFotos::setSourceModel(QAbstractItemModel* fuente) {
  if (sourceModel()) disconnect(sourceModel(), &QAbstractItemModel::modelReset, this, &ModeloConFotos::olvida);
  // Done before the base class resets, so that no view gets the old source's picture under an
  // equal key.
  olvida();
  QIdentityProxyModel::setSourceModel(fuente);
  if (fuente) connect(fuente, &QAbstractItemModel::modelReset, this, &ModeloConFotos::olvida);
}

QVariant ModeloConFotos::data(const QModelIndex& i, int rol) const {
  if (rol != Qt::DecorationRole || !columnas_.contains(i.column())) return QIdentityProxyModel::data(i, rol);
  const QModelIndex f = mapToSource(i);
  const QVariant clave = f.data(kRolClave);
  if (!clave.isValid()) return {};
  const qint64 k = clave.toLongLong();
  const QImage imagen = fotos_->Imagen(k, f.data(kRolBytes).toByteArray(), cabe_);
  if (fotos_->Pendiente(k)) {
    // Persistent indexes follow their cells if rows move meanwhile.
    QList<QPersistentModelIndex>& celdas = esperan_[k];
    if (!celdas.contains(i)) celdas << QPersistentModelIndex(i);
  }
  return imagen.isNull() ? QVariant() : QVariant(imagen);
}

void ModeloConFotos::llega(qint64 clave) {
  // take() removes the entry first, so cells can register again while dataChanged runs.
  for (const QPersistentModelIndex& i : esperan_.take(clave))
    if (i.isValid()) emit dataChanged(i, i, {Qt::DecorationRole});
}

void ModeloConFotos::olvida() {
  fotos_->Limpia();
  esperan_.clear();
}

}  // namespace tornix::imagenes
