#include "LimiteEspera.h"

#include "shared/Conflicto.h"
#include "shared/TextosServidor.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace tornix::db {

namespace {
std::atomic<int> limiteMs{kLimiteEsperaMs};
}  // namespace

int LimiteEsperaMs() { return limiteMs.load(); }

void FijaLimiteEsperaMs(int ms) { limiteMs = ms > 0 ? ms : kLimiteEsperaMs; }

// The one watchdog thread of the process: it sleeps until the earliest bound of
// the armed guards and cancels the statement of each guard whose bound passed.
// A guard is armed, cancelled and disarmed under one lock, so that no cancel is
// on its way once Desarma returned.
class Vigilante {
 public:
  static Vigilante& Instancia() {
    static Vigilante v;
    return v;
  }

  void Arma(LimiteEspera* l) {
    std::lock_guard<std::mutex> g(m_);
    l->armado_ = true;
    armados_.push_back(l);
    // The thread already wakes before this bound: no need to wake it.
    if (l->vence_ < despierta_) hay_.notify_one();
  }

  void Desarma(LimiteEspera* l) {
    std::lock_guard<std::mutex> g(m_);
    if (!l->armado_) return;
    l->armado_ = false;
    armados_.erase(std::find(armados_.begin(), armados_.end(), l));
  }

 private:
  using Reloj = std::chrono::steady_clock;

  Vigilante() : hilo_([this] { Corre(); }) {}
  ~Vigilante() {
    {
      std::lock_guard<std::mutex> g(m_);
      fin_ = true;
    }
    hay_.notify_one();
    hilo_.join();
  }

  void Corre() {
    std::unique_lock<std::mutex> g(m_);
    while (!fin_) {
      const Reloj::time_point ahora = Reloj::now();
      // While nothing is armed it wakes once a bound: a guard armed meanwhile
      // with the same bound is then found without waking the thread for it.
      despierta_ = ahora + std::chrono::milliseconds(LimiteEsperaMs());
      for (auto i = armados_.begin(); i != armados_.end();) {
        LimiteEspera* l = *i;
        if (l->vence_ <= ahora) {
          l->vencio_ = true;
          l->armado_ = false;
          l->cancela_.Cancela();
          i = armados_.erase(i);
        } else {
          despierta_ = std::min(despierta_, l->vence_);
          ++i;
        }
      }
      hay_.wait_until(g, despierta_);
    }
  }

  std::mutex m_;
  std::condition_variable hay_;
  std::vector<LimiteEspera*> armados_;
  Reloj::time_point despierta_ = Reloj::time_point::max();
  bool fin_ = false;
  std::thread hilo_;  // last: started once the members above exist
};

LimiteEspera::LimiteEspera(const QSqlDatabase& db) : db_(db), limiteMs_(LimiteEsperaMs()) {
  if (!cancela_.Vincula(db_)) return;
  vence_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(limiteMs_);
  Vigilante::Instancia().Arma(this);
}

bool LimiteEspera::Termina() {
  Vigilante::Instancia().Desarma(this);
  cancela_.Desvincula();
  if (vencio_ && db_.isValid()) {
    // The cancel may have come once the statement had ended: a statement that
    // changes nothing takes it. Never more than the one cancel given.
    for (int i = 0; i < 2; ++i) {
      QSqlQuery q(db_);
      if (q.exec(QStringLiteral("SELECT 1 FROM RDB$DATABASE")) && q.next()) break;
      if (ClaseConflicto(q.lastError()) != Conflicto::Cancelada) break;
    }
    db_ = QSqlDatabase();
  }
  return vencio_;
}

int LimiteEspera::Segundos() const { return std::max(1, (limiteMs_ + 999) / 1000); }

namespace {

QString textoEspera(const QString& espera, const QString& detalle) {
  QString t = QStringLiteral("Otra estación de trabajo tiene ocupados los registros (se esperó %1 s)").arg(espera);
  if (!detalle.trimmed().isEmpty()) t += QStringLiteral(". Detalle: ") + detalle.trimmed();
  return t;
}

}  // namespace

QString TextoEsperaVencida(int segundos, const QString& detalle) {
  return textoEspera(QString::number(segundos), detalle);
}

QString TextoEsperaMedida(qint64 ms, const QString& detalle) {
  return textoEspera(QString::number(double(ms) / 1000, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')), detalle);
}

QString TextoGuardadoImpedido(Conflicto c, const QString& detalle) {
  switch (c) {
    case Conflicto::Ninguno: return {};
    case Conflicto::Cancelada:
      return QStringLiteral(
                 "Otra estación de trabajo tiene ocupados los registros (se esperó %1 s); no se guardó ningún "
                 "cambio.\r\rVuelva a intentarlo en unos momentos, cuando la otra estación los libere.")
          .arg(std::max(1, (LimiteEsperaMs() + 999) / 1000));
    default: break;
  }
  return ConDetalle(QStringLiteral("Otra estación de trabajo modificaba los mismos registros al mismo tiempo; no se "
                                   "guardó ningún cambio.\r\rVuelva a intentarlo en unos momentos."),
                    detalle);
}

Resultado<> EscribeConRazon(const QSqlDatabase& db, const std::function<Resultado<>()>& unidad) {
  QString conflicto;
  const Resultado<> r = EscribeAcotado<void>(db, unidad, nullptr, &conflicto);
  if (!r) return Error{RazonEscritura(r, conflicto), r.codigo()};
  return r;
}

Resultado<> EjecutaConRazon(const QSqlDatabase& db, const QString& sql, const QVariantList& valores) {
  QString conflicto;
  const Resultado<> r = EjecutaAcotado(db, sql, valores, &conflicto);
  if (!r) return Error{RazonEscritura(r, conflicto), r.codigo()};
  return r;
}

Resultado<> EjecutaAcotado(const QSqlDatabase& db, const QString& sql, const QVariantList& valores,
                           QString* ultimoConflicto, int* filas) {
  return EscribeAcotado<void>(
      db,
      [&]() -> Resultado<> {
        QSqlQuery q(db);
        if (!q.prepare(sql)) return Error{q.lastError().text(), q.lastError().nativeErrorCode()};
        for (const QVariant& v : valores) q.addBindValue(v);
        if (!q.exec()) return Error{q.lastError().text(), q.lastError().nativeErrorCode()};
        if (filas) *filas = q.numRowsAffected();
        return {};
      },
      nullptr, ultimoConflicto);
}

}  // namespace tornix::db
