#include "LecturaRegistros.h"

#include "zkem/sdk/CZKEM.h"
#include "ProgramaDia.h"
#include "shared/Conexion.h"
#include "shared/Transaccion.h"

#include <QMutexLocker>
#include <QSqlError>
#include <QSqlQuery>

#include <exception>

namespace tornix::server {

void LeeChecadas(CZKEM& zk, bool tft, const std::function<bool(const QDateTime&)>& dentro, QVector<Checada>& lista,
                 int& leidos, const std::function<void(int)>& progreso,
                 const std::function<void(const QString&)>& errorRegistro) {
  for (;;) {
    QString enroll;
    int tMaquina = 0, eMaquina = 0, idEntero = 0;
    int verify = 0, inout = 0, anio = 0, mes = 0, dia = 0, hora = 0, minuto = 0, segundo = 0, workcode = 0;
    bool hay;
    if (tft) {
      hay = zk.SSR_GetGeneralLogData(1, enroll, verify, inout, anio, mes, dia, hora, minuto, segundo, workcode);
    } else {
      hay = zk.GetGeneralLogData(1, tMaquina, idEntero, eMaquina, verify, inout, anio, mes, dia, hora, minuto);
    }
    if (!hay) break;
    ++leidos;
    if (progreso) progreso(leidos);
    const int id = tft ? enroll.trimmed().toInt() : idEntero;
    const QDateTime fecha(QDate(anio, mes, dia), QTime(hora, minuto, segundo, 0));
    if (!fecha.isValid()) {
      if (errorRegistro)
        errorRegistro(QStringLiteral("Fecha no válida: %1/%2/%3 %4:%5:%6")
                          .arg(anio)
                          .arg(mes)
                          .arg(dia)
                          .arg(hora)
                          .arg(minuto)
                          .arg(segundo));
      continue;
    }
    if (dentro(fecha) && id >= 1) lista.append({id, verify, inout, workcode, fecha});
  }
}

QString TextoFalla(const CZKEM& zk, const QString& paso) {
  int codigo = 0;
  zk.GetLastError(codigo);
  return QStringLiteral("%1: Código de Error: %2 %3").arg(paso).arg(codigo).arg(CZKEM::TextoError(codigo));
}

namespace {
// P_R_ASISTENCIA(ACLAVEEMPLEADO, AHORACHECADA, ATIPOCHECADA, AVERIFICACION, AWORKCODE, ASERIAL, AMODELO, AIP,
//                AESTACION, AID_PROGRAMA, AID_PROGRAMADIA, AID_PROCESO)
const QString kLlamada = QStringLiteral("EXECUTE PROCEDURE P_R_ASISTENCIA(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

QVariantList argumentos(const Checada& c, const OrigenChecada& o) {
  return {c.ID,     c.Fecha, c.InOutMode, c.VerifyMode, c.WorkCode,      o.Serial,
          o.Modelo, o.IP,    o.Estacion,  o.IDPrograma, o.IDProgramaDia, o.IDProceso};
}
}  // namespace

const QString& LlamadaChecada() { return kLlamada; }

QVariantList ArgumentosChecada(const Checada& c, const OrigenChecada& o) { return argumentos(c, o); }

Resultado<> RegistraChecada(const QSqlDatabase& db, const Checada& c, const OrigenChecada& o) {
  return ejecutaEnTransaccion(db, kLlamada, argumentos(c, o));
}

bool RegistraChecadas(const QSqlDatabase& db, const QVector<Checada>& lista, const OrigenChecada& o,
                      const FallaChecada& falla, const std::function<bool()>& sigue) {
  bool todas = true;
  for (qsizetype i = 0; i < lista.size();) {
    if (sigue && !sigue()) return false;
    const qsizetype inicio = i, fin = qMin(lista.size(), i + kChecadasPorGrupo);
    QMutexLocker candado(&CandadoChecadas());
    Transaccion t(db);
    QVector<qsizetype> escritas;
    bool interrumpida = false;
    QString error;
    if (!t.iniciada()) {
      error = t.error().isEmpty() ? kMsgSinConexion : t.error();
    } else {
      QSqlQuery q(t.db());
      if (q.prepare(kLlamada)) {
        for (; i < fin; ++i) {
          if (i > inicio && sigue && !sigue()) {
            interrumpida = true;
            break;
          }
          const QVariantList valores = argumentos(lista[i], o);
          for (int k = 0; k < valores.size(); ++k) q.bindValue(k, valores[k]);
          if (q.exec()) {
            escritas << i;
          } else {
            todas = false;
            falla(lista[i], q.lastError().text());
          }
        }
      } else {
        error = q.lastError().text();
      }
    }
    if (!error.isEmpty()) {
      // No transaction or no call for the group: none of its punches was written.
      for (; i < fin; ++i) falla(lista[i], error);
      todas = false;
      continue;
    }
    const Resultado<> r = t.confirma();
    if (!r) {
      todas = false;
      for (const qsizetype k : escritas) falla(lista[k], r.error());
    }
    if (interrumpida) return false;
  }
  return todas;
}

struct EscritorChecadas::Trabajo {
  const QVector<Checada>& lista;
  const OrigenChecada& origen;
  const FallaChecada& falla;
  const std::function<bool()>& sigue;
  std::optional<bool> resultado;
  std::exception_ptr escapado;  // raised on the writer's thread, raised again to the caller
  bool hecho = false;
  QWaitCondition listo;
};

EscritorChecadas::EscritorChecadas(QThread::Priority prioridad) {
  hilo_.reset(QThread::create([this] { Corre(); }));
  hilo_->setObjectName(QStringLiteral("EscritorChecadas"));
  hilo_->start(prioridad);
}

EscritorChecadas::~EscritorChecadas() { Detiene(); }

std::optional<bool> EscritorChecadas::Escribe(const QVector<Checada>& lista, const OrigenChecada& o,
                                              const FallaChecada& falla, const std::function<bool()>& sigue) {
  auto t = std::make_shared<Trabajo>(lista, o, falla, sigue);
  QMutexLocker g(&m_);
  if (fin_) return std::nullopt;
  cola_.push_back(t);
  hay_.wakeOne();
  while (!t->hecho) t->listo.wait(&m_);
  if (t->escapado) std::rethrow_exception(t->escapado);
  return t->resultado;
}

bool EscritorChecadas::Detiene(QDeadlineTimer limite) {
  {
    QMutexLocker g(&m_);
    fin_ = true;
    for (const std::shared_ptr<Trabajo>& t : cola_) {
      t->hecho = true;
      t->listo.wakeAll();
    }
    cola_.clear();
    hay_.wakeAll();
  }
  return hilo_->wait(limite);
}

void EscritorChecadas::Corre() {
  std::unique_ptr<Conexion> con;  // made, used and closed on this thread
  for (;;) {
    std::shared_ptr<Trabajo> t;
    {
      QMutexLocker g(&m_);
      bool ocioso = false;
      while (cola_.empty() && !fin_ && !ocioso)
        ocioso = !hay_.wait(&m_, con ? QDeadlineTimer(kOciosoMs) : QDeadlineTimer(QDeadlineTimer::Forever)) &&
                 cola_.empty();
      if (cola_.empty()) {
        if (fin_) break;
        g.unlock();
        con.reset();  // idle: the connection is given back until the next reading
        continue;
      }
      t = cola_.front();
      cola_.pop_front();
    }
    if (!con) {
      con = std::make_unique<Conexion>(QStringLiteral("RegEscritor"));
      if (!ConnectDB(*con, QStringLiteral("Reg")).ok()) con.reset();
    }
    std::optional<bool> r;
    std::exception_ptr escapado;
    try {
      if (con) r = RegistraChecadas(con->db(), t->lista, t->origen, t->falla, t->sigue);
    } catch (...) {
      escapado = std::current_exception();
    }
    QMutexLocker g(&m_);
    t->resultado = r;
    t->escapado = escapado;
    t->hecho = true;
    t->listo.wakeAll();
  }
}

}  // namespace tornix::server
