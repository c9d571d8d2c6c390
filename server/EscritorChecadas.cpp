#include "EscritorChecadas.h"

#include "attendance/db/LimiteEspera.h"
#include "attendance/db/ModoMotor.h"
#include "attendance/db/TransaccionAcotada.h"
#include "shared/Conexion.h"
#include "shared/Conflicto.h"
#include "shared/Tools.h"
#include "shared/Transaccion.h"

#include <QHash>
#include <QMutexLocker>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>

namespace tornix::server {

CandadoEscritura& CandadoChecadas() {
  static CandadoEscritura m;
  return m;
}

namespace {
// P_R_ASISTENCIA(ACLAVEEMPLEADO, AHORACHECADA, ATIPOCHECADA, AVERIFICACION, AWORKCODE, ASERIAL, AMODELO, AIP,
//                AESTACION, AID_PROGRAMA, AID_PROGRAMADIA, AID_PROCESO)
const QString kLlamada = QStringLiteral("EXECUTE PROCEDURE P_R_ASISTENCIA(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

QVariantList argumentos(const Checada& c, const OrigenChecada& o) {
  return {c.ID,     c.Fecha, c.TipoChecada, c.Verificacion, c.WorkCode,      o.Serial,
          o.Modelo, o.IP,    o.Estacion,    o.IDPrograma,   o.IDProgramaDia, o.IDProceso};
}

// ChecadasTrasConflicto, EsperasVencidasChecadas.
std::atomic<qint64> trasConflicto{0};
QMutex esperasM;
EsperasVencidas esperas;
void AnotaEsperaVencida(qint64 ms) {
  QMutexLocker candado(&esperasM);
  ++esperas.veces;
  esperas.ultimaMs = ms;
}

// A punch that another workstation's transaction kept out at first and that a
// later attempt stored: logged with the attempt that stored it, how many times
// the engine refused the punch itself (none for one that only waited for the
// employee's punch before it) and the engine's text of the last refusal.
void AvisaReintentada(const Checada& c, const OrigenChecada& o, int intentos, int rechazos, const QString& detalle) {
  ++trasConflicto;
  Bitacora(QStringLiteral("Checadas"),
           QStringLiteral("PR:%1|IP: %2|Estación: %3|Checada guardada tras esperar a otra estación de trabajo "
                          "(%4 intentos, %5 rechazos por conflicto)|ID:%6|Fecha:%7")
               .arg(o.IDProceso)
               .arg(o.IP)
               .arg(o.Estacion)
               .arg(intentos)
               .arg(rechazos)
               .arg(c.ID)
               .arg(c.Fecha.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))),
           detalle);
}

using Sentencia = db::TransaccionAcotada::Sentencia;

// A prepared statement of a writer's transaction (TransaccionAcotada) run with
// `valores`, its wait bounded twice: by the cancel of LimiteEspera, and by the
// transaction's own lock time-out, which the engine also keeps while it waits
// for a table another transaction reserved. False with `error` set when
// refused; `vencio` when the bound passed meanwhile, refused or not (the engine
// gives up a wait for a row at its time-out as a conflict, one for a key as a
// duplicate the procedure takes for done, and a cancelled statement may make
// it undo every earlier write of its transaction, the transaction going on as
// if none had been made): such a transaction is never committed. `esperaMs`:
// how long the statement ran.
bool EjecutaAcotado(Sentencia& s, const QSqlDatabase& db, const QVariantList& valores, Error& error, bool& vencio,
                    qint64& esperaMs) {
  db::LimiteEspera limite(db);
  const Resultado<> r = s.ejecuta(valores);
  if (!r) error = Error{r.error(), r.codigo()};
  vencio = limite.Termina() || s.llegoAlLimite();
  esperaMs = s.ms();
  return bool(r);
}

// The call for one punch on a prepared statement, that way.
bool Llama(Sentencia& s, const QSqlDatabase& db, const Checada& c, const OrigenChecada& o, Error& error, bool& vencio,
           qint64& esperaMs) {
  return EjecutaAcotado(s, db, argumentos(c, o), error, vencio, esperaMs);
}

// The engine's call for up to kChecadasPorLote punches of one reading in one
// statement: the reading's origin once, then each punch's own values; a slot
// past N is not called. A refusal undoes the whole statement.
const QString& LlamadaLote() {
  static const QString sql = [] {
    QString entrada = QStringLiteral(
        "N INTEGER = ?, S VARCHAR(100) = ?, M VARCHAR(100) = ?, IP VARCHAR(100) = ?, E INTEGER = ?, "
        "P INTEGER = ?, PD INTEGER = ?, PR INTEGER = ?");
    QString cuerpo;
    for (int k = 0; k < kChecadasPorLote; ++k) {
      entrada +=
          QStringLiteral(", C%1 INTEGER = ?, F%1 TIMESTAMP = ?, T%1 INTEGER = ?, V%1 INTEGER = ?, W%1 INTEGER = ?")
              .arg(k);
      cuerpo += QStringLiteral(
                    "IF (N > %1) THEN EXECUTE PROCEDURE P_R_ASISTENCIA(C%1, F%1, T%1, V%1, W%1, S, M, IP, "
                    "E, P, PD, PR); ")
                    .arg(k);
    }
    return QStringLiteral("EXECUTE BLOCK (%1) AS BEGIN %2END").arg(entrada, cuerpo);
  }();
  return sql;
}

// The punches `indices` of `lista` through the prepared LlamadaLote, its wait
// bounded as one call's. False with `error` set when refused (nothing of it
// stays); `vencio` when the bound passed meanwhile.
bool LlamaLote(Sentencia& s, const QSqlDatabase& db, const QVector<Checada>& lista, const QVector<qsizetype>& indices,
               const OrigenChecada& o, Error& error, bool& vencio, qint64& esperaMs) {
  QVariantList v{int(indices.size()), o.Serial, o.Modelo, o.IP, o.Estacion, o.IDPrograma, o.IDProgramaDia, o.IDProceso};
  v.reserve(8 + 5 * kChecadasPorLote);
  for (int k = 0; k < kChecadasPorLote; ++k) {
    if (k < indices.size()) {
      const Checada& c = lista[indices[k]];
      v << c.ID << c.Fecha << c.TipoChecada << c.Verificacion << c.WorkCode;
    } else {
      for (int j = 0; j < 5; ++j) v << QVariant();
    }
  }
  return EjecutaAcotado(s, db, v, error, vencio, esperaMs);
}

}  // namespace

const QString& LlamadaChecada() { return kLlamada; }

qint64 ChecadasTrasConflicto() { return trasConflicto.load(); }

EsperasVencidas EsperasVencidasChecadas() {
  QMutexLocker candado(&esperasM);
  return esperas;
}

QVariantList ArgumentosChecada(const Checada& c, const OrigenChecada& o) { return argumentos(c, o); }

Resultado<> RegistraChecada(const QSqlDatabase& db, const Checada& c, const OrigenChecada& o) {
  QString detalle;  // the engine's text of the last conflict
  int intentos = 0;
  const Resultado<> r = ReintentaConflictos<void>(
      [&]() -> Resultado<> {
        if (!db.isOpen()) return Error{kMsgSinConexion};
        db::TransaccionAcotada t(db, db::LimiteEsperaMs());
        if (!t.iniciada()) return Error{t.error()};
        Sentencia q(t);
        if (Resultado<> p = q.prepara(kLlamada); !p) return p;
        Error e;
        bool vencio = false;
        qint64 ms = 0;
        const bool ok = Llama(q, db, c, o, e, vencio, ms);
        // Rolled back, never committed: the cancel may have undone part of the call.
        if (vencio) {
          AnotaEsperaVencida(ms);
          return Error{db::TextoEsperaMedida(ms, ok ? QString() : e.texto), kCodigoCancelada};
        }
        if (!ok) {
          if (EsConflicto(e.texto, e.codigo)) detalle = e.texto;
          return e;
        }
        return t.confirma();
      },
      &intentos);
  if (!r && Reintentable(ClaseConflicto(r))) return Error{TextoConflicto(intentos, r.error()), r.codigo()};
  if (r && intentos > 1) AvisaReintentada(c, o, intentos, intentos - 1, detalle);
  return r;
}

Resultado<int> ChecadasDelProceso(const QSqlDatabase& db, int idProceso) {
  QSqlDatabase d = db;
  Transaccion t(d);  // a snapshot that holds what was just committed
  if (!t.iniciada()) return Error{t.error()};
  QSqlQuery q(d);
  if (!q.prepare(QStringLiteral("SELECT COUNT(*) FROM TSChecadas WHERE ID_Proceso = ?")))
    return Error{q.lastError().text(), q.lastError().nativeErrorCode()};
  q.addBindValue(idProceso);
  if (!q.exec() || !q.next()) return Error{q.lastError().text(), q.lastError().nativeErrorCode()};
  return q.value(0).toInt();
}

namespace {

// How one group went.
struct Tanda {
  QVector<qsizetype> escritas;           // stored and committed
  QVector<qsizetype> aplazadas;          // refused by a conflict: for a new transaction
  QHash<qsizetype, QString> conflictos;  // the engine's text of each refusal
  QVector<qsizetype> pendientes;         // not stored: the writing stopped before them
  bool interrumpida = false;             // `sigue` said no
  bool vencida = false;                  // the wait bound passed on the first of `pendientes`
  bool sinServidor = false;              // the server failed on the first of `pendientes`
  qint64 esperaMs = 0;                   // how long the call the bound passed on ran
  QString detalle;                       // the engine's text of the cancelled call or the failure
};

// The punches `indices` of `lista`, in order, in one transaction under
// CandadoChecadas() (shared with the other writers of readings when
// `compartido`). Refusals other than conflicts go to `falla` (the commit's
// too, for every punch the transaction wrote); once a punch of an employee is
// put off, so are the employee's later ones, which keeps each employee's order.
// `enLotes`: the punches go by lots (LlamadaLote) until another workstation
// holds rows they need; else one by one.
// A call that ran to the wait bound leaves its transaction unfit to commit:
// it is rolled back, and what it had written is written again first in a new
// one. After a lot the writing then goes on punch by punch from that lot, so
// that what comes before the rows another workstation holds is stored; after a
// single punch it stops there. A call that runs to the bound while what was
// written is written again stops the group with nothing of it stored.
Tanda EscribeTanda(const QSqlDatabase& db, const QVector<Checada>& lista, const QVector<qsizetype>& indices,
                   const OrigenChecada& o, const FallaChecada& falla, const std::function<bool()>& sigue,
                   bool preguntaPrimera, bool enLotes, bool compartido, bool& todas) {
  Tanda r;
  CandadoEscritura& candado = CandadoChecadas();
  if (compartido) {
    candado.lockCompartido();
  } else {
    candado.lock();
  }
  const std::unique_lock<CandadoEscritura> suelta(candado, std::adopt_lock);
  // Below, positions in `indices`.
  QSet<int> aplazados;         // employees put off
  QSet<qsizetype> enEspera;    // positions put off (those of r.aplazadas)
  QVector<qsizetype> previas;  // written by a transaction rolled back: written again first
  qsizetype desde = 0;         // where the writing goes on after `previas`
  bool porLotes = enLotes;
  bool soloPrevias = false;  // the bound passed on the single punch at `desde`: the writing stops there
  // In the reading's order, whatever order they are put off in (a rolled-back
  // transaction's punches of an employee may be put off after a later one).
  const auto aplaza = [&](qsizetype n) {
    if (enEspera.contains(n)) return;
    enEspera.insert(n);
    r.aplazadas.insert(std::upper_bound(r.aplazadas.begin(), r.aplazadas.end(), indices[n]), indices[n]);
  };
  // The punches of `antes` and those from `n` on, neither put off nor in `hechas`.
  const auto noEscritas = [&](const QVector<qsizetype>& antes, qsizetype n, const QVector<qsizetype>& hechas) {
    const QSet<qsizetype> h(hechas.cbegin(), hechas.cend());
    QVector<qsizetype> v;
    for (const qsizetype x : antes)
      if (!enEspera.contains(x) && !h.contains(x)) v << indices[x];
    for (qsizetype x = n; x < indices.size(); ++x)
      if (!enEspera.contains(x) && !h.contains(x)) v << indices[x];
    return v;
  };
  for (;;) {
    db::TransaccionAcotada t(db, db::LimiteEsperaMs());
    QString error;
    QVector<qsizetype> escritas;  // positions this transaction wrote
    // How this transaction's writing ended, and where.
    enum class Fin { Completa, Vencio, SinServidor, Alto } fin = Fin::Completa;
    qsizetype donde = indices.size();
    bool enPrevias = true;  // ... while writing `previas` again
    bool enLote = false;    // ... the bound passed on a lot
    bool alto = false;      // `sigue` said no
    Sentencia lote(t), q(t);
    if (!db.isOpen()) {
      error = kMsgSinConexion;
    } else if (!t.iniciada()) {
      error = t.error();
    } else if (const Resultado<> preparada = q.prepara(kLlamada); !preparada) {
      error = preparada.error();
    } else {
      const bool hayLote = (porLotes || previas.size() > 1) && lote.prepara(LlamadaLote());
      {
        // One punch through the single call; false when the writing stops on it.
        const auto una = [&](qsizetype n) {
          const Checada& c = lista[indices[n]];
          if (aplazados.contains(c.ID)) {
            aplaza(n);
            return true;
          }
          Error e;
          bool vencio = false;
          qint64 ms = 0;
          const bool ok = Llama(q, db, c, o, e, vencio, ms);
          if (vencio) {
            fin = Fin::Vencio;
            donde = n;
            r.esperaMs = ms;
            r.detalle = ok ? QString() : e.texto;
            return false;
          }
          if (ok) {
            escritas << n;
          } else if (Reintentable(ClaseConflicto(e.texto, e.codigo))) {
            aplazados.insert(c.ID);
            aplaza(n);
            r.conflictos.insert(indices[n], e.texto);
          } else if (EsFallaDelServidor(e.texto, e.codigo)) {
            // Every later call would fail the same way.
            fin = Fin::SinServidor;
            donde = n;
            r.detalle = e.texto;
            return false;
          } else {
            todas = false;
            falla(c, e.texto);
          }
          return true;
        };
        // The punches `grupo` in one lot (a refused one punch by punch); false
        // when the writing stops on it.
        const auto enUnLote = [&](const QVector<qsizetype>& grupo) {
          if (grupo.size() > 1 && hayLote) {
            QVector<qsizetype> ks;
            for (const qsizetype n : grupo) ks << indices[n];
            Error e;
            bool vencio = false;
            qint64 ms = 0;
            const bool ok = LlamaLote(lote, db, lista, ks, o, e, vencio, ms);
            if (vencio) {
              fin = Fin::Vencio;
              donde = grupo.first();
              r.esperaMs = ms;
              enLote = true;
              r.detalle = ok ? QString() : e.texto;
              return false;
            }
            if (ok) {
              escritas += grupo;
              return true;
            }
            // Another workstation is at the same rows: the group goes on punch
            // by punch, so that a conflict costs one punch and not a lot.
            if (Reintentable(ClaseConflicto(e.texto, e.codigo))) porLotes = false;
          }
          for (const qsizetype n : grupo)
            if (!una(n)) return false;
          return true;
        };
        // What a rolled-back transaction had written, by lots.
        for (qsizetype j = 0; j < previas.size() && fin == Fin::Completa; j += kChecadasPorLote) {
          QVector<qsizetype> grupo;
          for (const qsizetype n : previas.mid(j, kChecadasPorLote)) {
            if (aplazados.contains(lista[indices[n]].ID))
              aplaza(n);
            else
              grupo << n;
          }
          if (!grupo.isEmpty()) enUnLote(grupo);
        }
        if (fin == Fin::Completa) enPrevias = false;
        if (fin == Fin::Completa && soloPrevias) {
          fin = Fin::Alto;
          donde = desde;
        }
        for (qsizetype n = desde; n < indices.size() && fin == Fin::Completa;) {
          // The next lot: the punches up to the next one `sigue` stops before,
          // those of employees put off left out (they keep their order later).
          QVector<qsizetype> escoge, saltadas;
          qsizetype m = n;
          for (; m < indices.size() && escoge.size() < (porLotes ? kChecadasPorLote : 1); ++m) {
            if ((m > 0 || preguntaPrimera) && sigue && !sigue()) {
              alto = true;
              break;
            }
            (aplazados.contains(lista[indices[m]].ID) ? saltadas : escoge) << m;
          }
          const bool siguio = escoge.isEmpty() || enUnLote(escoge);
          for (const qsizetype x : std::as_const(saltadas))
            if (siguio || x < donde) aplaza(x);
          if (!siguio) break;
          if (alto) {
            fin = Fin::Alto;
            donde = m;
            break;
          }
          n = m;
        }
      }
    }
    if (!error.isEmpty() && (EsFallaDelServidor(error) || error == kMsgSinConexion)) {
      Tanda sin;
      sin.sinServidor = true;
      sin.detalle = error;
      sin.pendientes = indices;
      return sin;
    }
    if (!error.isEmpty()) {
      // No transaction or no call: none of these punches was written.
      todas = false;
      for (const qsizetype k : noEscritas(previas, desde, {})) falla(lista[k], error);
      return r;
    }
    if (fin == Fin::Vencio) {
      t.revierte();
      if (enPrevias) {
        // Other rows are held now: nothing of the group is stored.
        r.vencida = true;
        r.pendientes = noEscritas(previas, desde, {});
        return r;
      }
      previas = escritas;  // those written again among them
      desde = donde;
      if (enLote) {
        porLotes = false;
      } else {
        soloPrevias = true;
        if (previas.isEmpty()) {
          r.vencida = true;
          r.pendientes = noEscritas({}, desde, {});
          return r;
        }
      }
      continue;
    }
    r.vencida = soloPrevias && fin == Fin::Alto && !alto;
    r.interrumpida = alto;
    r.sinServidor = fin == Fin::SinServidor;
    if (enPrevias)
      r.pendientes = noEscritas(previas, desde, escritas);
    else if (fin != Fin::Completa)
      r.pendientes = noEscritas({}, donde, escritas);
    for (const qsizetype n : std::as_const(escritas)) r.escritas << indices[n];
    if (const Resultado<> c = t.confirma(); !c) {
      if (EsFallaDelServidor(c)) {
        Tanda sin;
        sin.sinServidor = true;
        sin.detalle = c.error();
        sin.pendientes = indices;
        return sin;
      }
      todas = false;
      for (const qsizetype k : std::as_const(r.escritas)) falla(lista[k], c.error());
      r.escritas.clear();
    }
    return r;
  }
}

// The punches `indices`, split by employee, each employee's in their order.
QVector<QVector<qsizetype>> PorEmpleado(const QVector<Checada>& lista, const QVector<qsizetype>& indices) {
  QVector<QVector<qsizetype>> r;
  QHash<int, qsizetype> donde;
  for (const qsizetype k : indices) {
    const auto d = donde.constFind(lista[k].ID);
    if (d == donde.cend()) {
      donde.insert(lista[k].ID, r.size());
      r.append(QVector<qsizetype>{k});
    } else {
      r[*d] << k;
    }
  }
  return r;
}

}  // namespace

QString TextoSinServidor(qsizetype checadas, const QString& detalle) {
  QString t = QStringLiteral(
                  "El servidor de la DB no pudo guardar las checadas (se perdió la conexión o su disco "
                  "rechazó la escritura): %1 checadas quedan en la terminal para la siguiente lectura")
                  .arg(checadas);
  if (!detalle.trimmed().isEmpty()) t += QStringLiteral(". Detalle: ") + detalle.trimmed();
  return t;
}

namespace {

// RegistraChecadas, its groups holding CandadoChecadas() alone, or shared with
// the other writers of readings.
bool Registra(const QSqlDatabase& db, const QVector<Checada>& lista, const OrigenChecada& o, const FallaChecada& falla,
              const std::function<bool()>& sigue, bool compartido) {
  bool todas = true;
  // The server failed: what the reading has not stored stays on the terminal,
  // told once, at the first punch not stored.
  auto sinServidor = [&](const Tanda& t, const QVector<QVector<qsizetype>>& aplazadas, qsizetype siguiente) {
    QVector<qsizetype> resto = t.pendientes;
    for (const QVector<qsizetype>& e : aplazadas) resto += e;
    for (qsizetype k = siguiente; k < lista.size(); ++k) resto << k;
    std::sort(resto.begin(), resto.end());
    resto.erase(std::unique(resto.begin(), resto.end()), resto.end());
    if (!resto.isEmpty()) falla(lista[resto.first()], TextoSinServidor(resto.size(), t.detalle));
    return false;
  };
  for (qsizetype i = 0; i < lista.size();) {
    if (sigue && !sigue()) return false;
    const qsizetype fin = qMin(lista.size(), i + kChecadasPorGrupo);
    QVector<qsizetype> grupo;
    grupo.reserve(fin - i);
    for (; i < fin; ++i) grupo << i;
    Tanda t = EscribeTanda(db, lista, grupo, o, falla, sigue, false, true, compartido, todas);
    if (t.sinServidor) return sinServidor(t, PorEmpleado(lista, t.aplazadas), i);
    QHash<qsizetype, QString> conflictos = t.conflictos;
    QHash<qsizetype, int> rechazos;  // each punch's own refusals by conflicts
    for (auto c = t.conflictos.cbegin(); c != t.conflictos.cend(); ++c) ++rechazos[c.key()];
    // What conflicts put off is written after the group's commit (a snapshot
    // would meet the same conflict again), each employee's punches in a short
    // transaction of their own, so that a workstation that keeps changing the
    // same rows lets them through.
    QVector<QVector<qsizetype>> aplazadas = PorEmpleado(lista, t.aplazadas);
    for (int intento = 1;; ++intento) {
      if (t.vencida || t.interrumpida) {
        // Nothing more is tried: what was put off fails, with the punches the
        // last transaction did not reach (on a stop, those not tried before are
        // left as they are, for the next run).
        QVector<qsizetype> resto;
        if (t.vencida || intento > 1) resto = t.pendientes;
        for (const QVector<qsizetype>& e : std::as_const(aplazadas)) resto += e;
        if (t.vencida) {
          AnotaEsperaVencida(t.esperaMs);
          // Another workstation holds the rows: what is left of the reading
          // stays on the terminal for the next run.
          std::sort(resto.begin(), resto.end());
          if (!resto.isEmpty()) {
            falla(lista[resto.first()], db::TextoEsperaMedida(t.esperaMs, t.detalle));
            resto.removeFirst();
          }
          for (qsizetype k = i; k < lista.size(); ++k) resto << k;
        }
        std::sort(resto.begin(), resto.end());
        const QString razon = db::TextoEsperaMedida(t.esperaMs);
        for (const qsizetype k : std::as_const(resto))
          falla(lista[k], t.vencida ? razon : TextoConflicto(intento, conflictos.value(k)));
        return false;
      }
      if (aplazadas.isEmpty()) break;
      if (intento >= kIntentosConflicto) {
        todas = false;
        for (const QVector<qsizetype>& e : std::as_const(aplazadas))
          for (const qsizetype k : e) falla(lista[k], TextoConflicto(intento, conflictos.value(k)));
        break;
      }
      QThread::msleep(EsperaConflictoMs(intento));
      QVector<QVector<qsizetype>> siguen;
      for (qsizetype e = 0; e < aplazadas.size(); ++e) {
        t = EscribeTanda(db, lista, aplazadas[e], o, falla, sigue, true, false, compartido, todas);
        for (auto c = t.conflictos.cbegin(); c != t.conflictos.cend(); ++c) {
          conflictos.insert(c.key(), c.value());
          ++rechazos[c.key()];
        }
        for (const qsizetype k : std::as_const(t.escritas))
          AvisaReintentada(lista[k], o, intento + 1, rechazos.value(k), conflictos.value(k));
        if (t.sinServidor) return sinServidor(t, siguen + aplazadas.mid(e + 1), i);
        if (!t.aplazadas.isEmpty()) siguen << t.aplazadas;
        if (t.vencida || t.interrumpida) {
          siguen += aplazadas.mid(e + 1);
          break;
        }
      }
      aplazadas = siguen;
    }
  }
  return todas;
}

}  // namespace

bool RegistraChecadas(const QSqlDatabase& db, const QVector<Checada>& lista, const OrigenChecada& o,
                      const FallaChecada& falla, const std::function<bool()>& sigue) {
  return Registra(db, lista, o, falla, sigue, false);
}

struct EscritorChecadas::Trabajo {
  const QVector<Checada>& lista;
  const OrigenChecada& origen;
  const FallaChecada& falla;
  const std::function<bool()>& sigue;
  QSet<int> empleados;
  std::optional<bool> resultado;
  std::exception_ptr escapado;  // raised on the writer's thread, raised again to the caller
  bool hecho = false;
  QWaitCondition listo;
};

EscritorChecadas::EscritorChecadas(QThread::Priority prioridad, int escritores) {
  for (int k = 0; k < qMax(1, escritores); ++k) {
    hilos_.emplace_back(QThread::create([this] { Corre(); }));
    hilos_.back()->setObjectName(QStringLiteral("EscritorChecadas"));
    hilos_.back()->start(prioridad);
  }
}

EscritorChecadas::~EscritorChecadas() { Detiene(); }

std::optional<bool> EscritorChecadas::Escribe(const QVector<Checada>& lista, const OrigenChecada& o,
                                              const FallaChecada& falla, const std::function<bool()>& sigue) {
  auto t = std::make_shared<Trabajo>(lista, o, falla, sigue);
  for (const Checada& c : lista) t->empleados.insert(c.ID);
  QMutexLocker g(&m_);
  if (fin_) return std::nullopt;
  cola_.push_back(t);
  hay_.wakeAll();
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
  bool terminados = true;
  for (const std::unique_ptr<QThread>& h : hilos_) terminados = h->wait(limite) && terminados;
  return terminados;
}

std::shared_ptr<EscritorChecadas::Trabajo> EscritorChecadas::Siguiente() {
  if (enEscritura_ >= aLaVez_) return nullptr;
  QSet<int> delante;
  for (auto k = cola_.begin(); k != cola_.end(); ++k) {
    const std::shared_ptr<Trabajo> t = *k;
    if (!t->empleados.intersects(enCurso_) && !t->empleados.intersects(delante)) {
      cola_.erase(k);
      enCurso_ += t->empleados;
      ++enEscritura_;
      return t;
    }
    delante += t->empleados;
  }
  return nullptr;
}

void EscritorChecadas::Corre() {
  std::unique_ptr<Conexion> con;  // made, used and closed on this thread
  for (;;) {
    std::shared_ptr<Trabajo> t;
    {
      QMutexLocker g(&m_);
      while (!fin_ && !(t = Siguiente())) {
        if (!hay_.wait(&m_, con ? QDeadlineTimer(kOciosoMs) : QDeadlineTimer(QDeadlineTimer::Forever))) {
          if (!fin_) t = Siguiente();
          break;
        }
      }
      if (!t) {
        if (fin_) break;
        g.unlock();
        con.reset();  // idle: the connection is given back until the next reading
        continue;
      }
    }
    if (con && !con->asegura()) con.reset();  // the server lost it meanwhile
    if (!con) {
      con = std::make_unique<Conexion>(QStringLiteral("RegEscritor"));
      if (!ConnectDB(*con, QStringLiteral("Reg")).ok()) {
        con.reset();
      } else {
        // Several readings at once only where the engine's connections share
        // their pages; the first connection tells.
        const int aLaVez = db::CacheCompartida(con->db()) ? int(hilos_.size()) : 1;
        QMutexLocker g(&m_);
        if (aLaVez != aLaVez_) {
          aLaVez_ = aLaVez;
          hay_.wakeAll();
        }
      }
    }
    std::optional<bool> r;
    std::exception_ptr escapado;
    try {
      if (con) r = Registra(con->db(), t->lista, t->origen, t->falla, t->sigue, true);
    } catch (...) {
      escapado = std::current_exception();
    }
    QMutexLocker g(&m_);
    enCurso_ -= t->empleados;
    --enEscritura_;
    t->resultado = r;
    t->escapado = escapado;
    t->hecho = true;
    t->listo.wakeAll();
    hay_.wakeAll();  // a reading that waited for these employees may go now
  }
}

}  // namespace tornix::server
