#include "EscritorPush.h"

#include "EscritorChecadas.h"
#include "attendance/db/LimiteEspera.h"
#include "attendance/db/TransaccionAcotada.h"
#include "shared/Conflicto.h"
#include "shared/Tools.h"
#include "shared/Transaccion.h"

#include <QMutexLocker>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

#include <iterator>

namespace tornix::server::push {

namespace {
const QString kOrigen = QStringLiteral("Web Server");
const QString kErrorChecada = QStringLiteral("Error al actualizar el Programa|Error: ");
const QString kErrorFoto = QStringLiteral("Error al actualizar la foto del usuario|Error: ");
const QString kInsertaFoto =
    QStringLiteral("INSERT INTO RegFotoHuella (NumReg, ID, Fecha, Foto) VALUES (GEN_ID(NumRegFotoHuella, 1), ?, ?, ?)");

Checada ChecadaDe(const Subida& s) {
  Checada ch;
  ch.ID = s.pin;
  ch.Fecha = s.instante;
  return ch;
}
OrigenChecada Origen(const Subida& s) { return {kOrigen, kOrigen, kOrigen, s.estacion, 0, 0, 0}; }

}  // namespace

EscritorGrupos::EscritorGrupos(BasePush& base, Contadores& cont, QObject* parent)
    : QObject(parent), base_(base), cont_(cont), ventana_(new QTimer(this)) {
  ventana_->setSingleShot(true);
  connect(ventana_, &QTimer::timeout, this, &EscritorGrupos::EscribeGrupo);
}

void EscritorGrupos::Vacia() {
  while (!grupo_.empty()) EscribeGrupo();
}

void EscritorGrupos::Encola(Subida s) {
  cont_.retiene(s.foto.size());
  grupo_.push_back(std::move(s));
  if (grupo_.size() == 1) abierto_.start();
  const qsizetype n = qsizetype(grupo_.size());
  if (n >= agrupacion_.maxSubidas || (anterior_ >= 2 && n >= anterior_)) {
    // Written once this call's caller is done with its connection.
    ventana_->start(0);
  } else {
    const qint64 resta = qMax<qint64>(0, agrupacion_.ventanaMs - abierto_.elapsed());
    ventana_->start(int(qMin<qint64>(resta, agrupacion_.pausaMs)));
  }
}

// The first maxSubidas waiting uploads; those beyond are written right after.
void EscritorGrupos::EscribeGrupo() {
  ventana_->stop();
  const qsizetype n = qMin<qsizetype>(grupo_.size(), qMax(1, agrupacion_.maxSubidas));
  if (n == 0) return;
  std::vector<Subida> grupo(std::make_move_iterator(grupo_.begin()), std::make_move_iterator(grupo_.begin() + n));
  grupo_.erase(grupo_.begin(), grupo_.begin() + n);
  anterior_ = n;
  if (!grupo_.empty()) ventana_->start(0);
  std::optional<qint64> vencida;  // a wait of this group already ran to the bound, this long (ms)
  const Juntas r = EscribeJuntas(grupo, vencida);
  if (r == Juntas::ConfirmacionRechazada) Reabre();
  // A connection the server lost is opened again for what is left of the group;
  // while the server cannot be reached, nothing more is tried.
  bool sinBase = r != Juntas::Escritas && !base_.Vigente();
  for (Subida& s : grupo) {
    if (r != Juntas::Escritas) {
      s.aplazada = s.checada;
      s.fotoHecha = false;
    }
    if (s.aplazada || (!s.foto.isEmpty() && !s.fotoHecha)) EscribeSola(s, vencida, sinBase);
  }
  qint64 fotos = 0;
  for (const Subida& s : grupo) fotos += s.foto.size();
  cont_.retiene(-fotos);
  for (Subida& s : grupo) s.responde(s.ocupada);
}

// The group in one transaction, with each statement prepared once for it, its
// waits for other transactions' locks bounded (the transaction's own lock
// time-out, TransaccionAcotada, also while a table is reserved, and the cancel
// of LimiteEspera for the group). Nothing is written when the
// transaction, a statement or the commit is refused; the refusals of single
// punches and photos are logged once it committed. A punch refused by a
// conflict with another workstation is left for EscribeSola (aplazada). Once
// the bound passed, the transaction is not committed (a statement cancelled
// by it may have made the engine undo the transaction's earlier writes): the
// uploads before the one it passed on are written again in a new one, and
// that upload and the later ones are left for EscribeSola, `vencida` set to
// how long the group had run.
EscritorGrupos::Juntas EscritorGrupos::EscribeJuntas(std::vector<Subida>& grupo, std::optional<qint64>& vencida) {
  using Sentencia = db::TransaccionAcotada::Sentencia;
  QMutexLocker candado(&CandadoChecadas());
  size_t hasta = grupo.size();  // the uploads this transaction writes
  for (bool otraVez = true;; otraVez = false) {
    db::TransaccionAcotada t(base_.db(), db::LimiteEsperaMs());
    if (!t.iniciada()) return Juntas::Rechazadas;
    QElapsedTimer reloj;
    reloj.start();
    db::LimiteEspera limite(base_.db());
    QList<QPair<QString, QString>> fallas;
    qint64 checadas = 0, fotos = 0;
    size_t vencioEn = grupo.size();
    {
      Sentencia checada(t), punto(t), regreso(t), foto(t);
      if (!checada.prepara(LlamadaChecada()) || !punto.prepara(QStringLiteral("SAVEPOINT FOTO")) ||
          !regreso.prepara(QStringLiteral("ROLLBACK TO SAVEPOINT FOTO")) || !foto.prepara(kInsertaFoto))
        return Juntas::Rechazadas;
      for (size_t i = 0; i < hasta && vencioEn == grupo.size(); ++i) {
        Subida& s = grupo[i];
        s.aplazada = false;
        s.fotoHecha = false;
        // A refused call leaves nothing of itself: the engine undoes each statement whole.
        if (s.checada) {
          const Resultado<> r = checada.ejecuta(ArgumentosChecada(ChecadaDe(s), Origen(s)));
          if (limite.Vencio() || checada.llegoAlLimite()) {
            vencioEn = i;
            break;
          }
          if (r)
            ++checadas;
          else if (EsConflicto(r) || EsFallaDelServidor(r))
            s.aplazada = true;
          else
            fallas.append({kErrorChecada, r.error()});
        }
        // A punch left for later takes its photo with it: stored only with the punch.
        if (s.foto.isEmpty() || s.aplazada) continue;
        if (!punto.ejecuta()) return Juntas::Rechazadas;
        const Resultado<> r = foto.ejecuta({s.pin, s.instante, s.foto});
        if (limite.Vencio() || foto.llegoAlLimite()) {
          vencioEn = i;
          break;
        }
        if (r) {
          ++fotos;
          s.fotoHecha = true;
        } else {
          if (!regreso.ejecuta()) return Juntas::Rechazadas;
          // A photo the server could not take (a full disk) is left for EscribeSola,
          // whose refusal tells the terminal to keep it; another refusal is final.
          if (EsFallaDelServidor(r)) continue;
          s.fotoHecha = true;
          fallas.append({kErrorFoto, r.error()});
        }
      }
    }
    if (limite.Termina() && vencioEn == grupo.size()) vencioEn = hasta;
    if (vencioEn < grupo.size()) {
      t.revierte();
      vencida = reloj.elapsed();
      cont_.esperaMs = *vencida;
      ++cont_.vencidas;
      // What this transaction wrote before the bound passed goes again in a
      // new one (once); the rest is written alone, or kept by the terminals.
      hasta = otraVez ? vencioEn : 0;
      for (size_t i = hasta; i < grupo.size(); ++i) {
        grupo[i].aplazada = grupo[i].checada;
        grupo[i].fotoHecha = false;
      }
      if (hasta == 0) return Juntas::Escritas;
      continue;
    }
    if (!t.confirma()) return Juntas::ConfirmacionRechazada;
    for (const auto& [texto, error] : fallas) Bitacora(kContexto, texto, error);
    cont_.checadas += checadas;
    cont_.fotos += fotos;
    return Juntas::Escritas;
  }
}

// The driver lets go of a transaction whose commit the server refused, while
// the server keeps it open with its locks, and an attachment with an open
// transaction cannot be closed: the writes that follow would wait for it for
// ever. A new attachment ends the old one, which undoes that transaction.
void EscritorGrupos::Reabre() {
  QSqlDatabase d = base_.db();
  QVariant anterior;
  {
    QSqlQuery q(d);
    if (q.exec(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")) && q.next()) anterior = q.value(0);
  }
  d.close();
  if (!d.open()) {
    Bitacora(kContexto, kMsgConexionDB, d.lastError().text());
    return;
  }
  if (!anterior.isValid()) return;
  const Resultado<> r =
      ejecutaEnTransaccion(d, QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = ?"), {anterior});
  if (!r) Bitacora(kContexto, QStringLiteral("Error al cerrar la conexión anterior con la DB|Error: "), r.error());
}

// What the group left of one upload: its punch through RegistraChecada (tried
// again on a conflict, its wait bounded), its photo in a transaction of its
// own. Once a wait of the group ran to the bound (`vencida`), a punch is not
// waited for again: the terminal is told to send it later.
// While the server cannot be reached (`sinBase`), the upload is kept by its
// terminal without a try; a try that finds the connection lost sets it.
void EscritorGrupos::EscribeSola(Subida& s, std::optional<qint64>& vencida, bool& sinBase) {
  if (sinBase) {
    s.ocupada = true;
    return;
  }
  if (s.aplazada) {
    const Resultado<> r = [&]() -> Resultado<> {
      if (vencida) return Error{db::TextoEsperaMedida(*vencida), kCodigoCancelada};
      QMutexLocker candado(&CandadoChecadas());
      return RegistraChecada(base_.db(), ChecadaDe(s), Origen(s));
    }();
    if (r) {
      ++cont_.checadas;
    } else {
      s.ocupada = EsConflicto(r.error(), r.codigo()) || EsFallaDelServidor(r);
      if (!vencida && ClaseConflicto(r) == Conflicto::Cancelada) vencida = db::LimiteEsperaMs();
      sinBase = EsConexionPerdida(r) && !base_.Reconecta();
      Bitacora(kContexto, kErrorChecada, r.error());
    }
  }
  if (s.foto.isEmpty() || s.fotoHecha || s.ocupada) return;
  const Resultado<> r = ejecutaEnTransaccion(base_.db(), kInsertaFoto, {s.pin, s.instante, s.foto});
  if (r) {
    ++cont_.fotos;
  } else {
    // A photo alone (its punch stored with the group, or none) is kept by the terminal too.
    s.ocupada = EsFallaDelServidor(r);
    sinBase = EsConexionPerdida(r) && !base_.Reconecta();
    Bitacora(kContexto, kErrorFoto, r.error());
  }
}

}  // namespace tornix::server::push
