/*
 * Keeps a list of open run rows in memory and mirrors it to a text file, so that a later start can
 * find what was left open. Activa loads the file as inherited entries; Abre and Cierra then change
 * only this instance's own list, and CierraHeredadas settles the inherited ones against the
 * database. Both lists and the path share one mutex, and an empty path means that nothing is
 * recorded. Activa has to come before the first Abre, because it clears both lists.
 */
#include "CorridasAbiertas.h"

#include "shared/ArchivoPrivado.h"
#include "shared/Tools.h"
#include "shared/Transaccion.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>
#include <QVariant>

namespace tornix::server {

namespace {

// The status of row `id` of a run table and, for process rows, where it read; a
// row that is not there reads as status -1.
struct Fila {
  // Matches neither open status (0 for processes, 1 for days), so a missing row counts as not open
  // and its entry is dropped without an update.
  int status = -1;
  int estacion = 0;
  QString ip;
};

Resultado<Fila> leeFila(const QSqlDatabase& db, const QString& sql, int id) {
  QSqlQuery q(db);
  if (!q.prepare(sql)) return Error{q.lastError().text()};
  q.addBindValue(id);
  if (!q.exec()) return Error{q.lastError().text()};
  Fila f;
  if (q.next()) {
    f.status = q.value(0).toInt();
    // The process query selects three columns and the day query one; the count tells them apart.
    if (q.record().count() > 2) {
      f.estacion = q.value(1).toInt();
      f.ip = q.value(2).toString().trimmed();
    }
  }
  return f;
}

}  // namespace

CorridasAbiertas& CorridasAbiertas::Instancia() {
  static CorridasAbiertas r;
  return r;
}

// The host is compared without regard to case, the database path with it: host "SRV1" and path
// "/d/a.fdb" give "srv1:/d/a.fdb". Two different names for one host count as two databases.
QString CorridasAbiertas::Base(const QSqlDatabase& db) {
  return db.hostName().trimmed().toLower() + QLatin1Char(':') + db.databaseName().trimmed();
}

void CorridasAbiertas::Activa(const QString& archivo) {
  QMutexLocker g(&m_);
  archivo_ = archivo;
  abiertas_.clear();
  heredadas_.clear();
  QFile f(archivo);
  // With no file there is nothing inherited, but the path is already set, so recording works from
  // here on.
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return;
  QTextStream in(&f);
  while (!in.atEnd()) {
    const QStringList c = in.readLine().split(QLatin1Char('\t'));
    bool ok = false;
    // A line is type, id and base split by tabs, such as P, 57 and srv1:/d/a.fdb; one of another
    // shape is skipped without stopping the load.
    if (c.size() != 3 || c[0].size() != 1) continue;
    const int id = c[1].toInt(&ok);
    const QChar t = c[0].at(0);
    if (!ok || (t != QLatin1Char(Proceso) && t != QLatin1Char(Dia))) continue;
    const Entrada e{Tipo(t.toLatin1()), id, c[2]};
    if (!heredadas_.contains(e)) heredadas_.append(e);
  }
}

void CorridasAbiertas::Desactiva() {
  QMutexLocker g(&m_);
  // Only memory is cleared. The file keeps its last content, which a later Activa would load as
  // inherited.
  archivo_.clear();
  abiertas_.clear();
  heredadas_.clear();
}

bool CorridasAbiertas::activa() const {
  QMutexLocker g(&m_);
  return !archivo_.isEmpty();
}

void CorridasAbiertas::Abre(Tipo tipo, int id, const QSqlDatabase& db) {
  QMutexLocker g(&m_);
  if (archivo_.isEmpty()) return;
  const Entrada e{tipo, id, Base(db)};
  if (abiertas_.contains(e)) return;
  abiertas_.append(e);
  Guarda();
}

void CorridasAbiertas::Cierra(Tipo tipo, int id, const QSqlDatabase& db) {
  QMutexLocker g(&m_);
  if (archivo_.isEmpty()) return;
  // The file is rewritten only when an entry was really removed; inherited entries are not touched
  // here.
  if (abiertas_.removeAll(Entrada{tipo, id, Base(db)}) > 0) Guarda();
}

int CorridasAbiertas::Heredadas() const {
  QMutexLocker g(&m_);
  return int(heredadas_.size());
}

int CorridasAbiertas::CierraHeredadas(const QSqlDatabase& db, const QString& contexto) {
  // Held through the database work too, so Abre and Cierra on other threads wait until this ends.
  QMutexLocker g(&m_);
  const QString base = Base(db);
  int cerradas = 0;
  bool cambio = false;
  // Process rows first: a day row is closed after its processes.
  for (const Tipo tipo : {Proceso, Dia}) {
    for (auto it = heredadas_.begin(); it != heredadas_.end();) {
      if (it->tipo != tipo || it->base != base) {
        ++it;
        continue;
      }
      const bool proceso = tipo == Proceso;
      Resultado<Fila> f =
          leeFila(db,
                  proceso ? QStringLiteral("SELECT Status, Estacion, IP FROM TSProcesos WHERE ID_Proceso = ?")
                          : QStringLiteral("SELECT Status FROM TSProgramaDia WHERE ID_ProgramaDia = ?"),
                  it->id);
      // Only a row still open is closed: one the dead instance closed itself stays as it is.
      const bool abierta = f && f->status == (proceso ? 0 : 1);
      // Left as it is when the row is not open; it then counts as success and the entry is dropped
      // below.
      Resultado<> r;
      if (abierta)
        r = ejecutaEnTransaccion(
            db,
            proceso ? QStringLiteral("UPDATE TSProcesos SET Status = 2, FechaFIN = CURRENT_TIMESTAMP "
                                     "WHERE ID_Proceso = ? AND Status = 0")
                    : QStringLiteral("UPDATE TSProgramaDia SET Status = 3 WHERE ID_ProgramaDia = ? AND Status = 1"),
            {it->id});
      const QString error = !f ? f.error() : r.error();
      if (!f || !r) {
        Bitacora(contexto,
                 proceso ? QStringLiteral("Error al actualizar TSProcesos|")
                         : QStringLiteral("Error al actualizar el Programa del día|Error: "),
                 error);
        // The entry stays for a later call, and the loop goes on with the remaining ones.
        ++it;
        continue;
      }
      if (abierta) {
        if (proceso)
          Bitacora(contexto, QStringLiteral("Proceso interrumpido en una ejecución anterior, cerrado con errores|PR:%1|"
                                            "IP: %2|Estación: %3")
                                 .arg(it->id)
                                 .arg(f->ip)
                                 .arg(f->estacion));
        else
          Bitacora(contexto,
                   QStringLiteral("Programa del día interrumpido en una ejecución anterior, cerrado con errores|"
                                  "ID_ProgramaDia: %1")
                       .arg(it->id));
        ++cerradas;
      }
      // Reached both by rows closed here and by rows found already closed or gone; only the former
      // were counted.
      it = heredadas_.erase(it);
      cambio = true;
    }
  }
  // Saved once, after the updates: if the program dies before this, the file still names the
  // closed rows, and the next call finds them not open and drops them.
  if (cambio) Guarda();
  return cerradas;
}

void CorridasAbiertas::Guarda() {
  if (archivo_.isEmpty()) return;
  if (abiertas_.isEmpty() && heredadas_.isEmpty()) {
    QFile::remove(archivo_);
    return;
  }
  EscrituraPrivada f(archivo_);
  if (!f.Abre()) return;
  QTextStream out(&f.Archivo());
  // Both lists go out in one format, so the next Activa reads all of them as inherited; a row
  // present in both is merged there.
  for (const QList<Entrada>* l : {&heredadas_, &abiertas_})
    for (const Entrada& e : *l) out << QChar::fromLatin1(char(e.tipo)) << '\t' << e.id << '\t' << e.base << '\n';
  // QTextStream buffers its text, so it must reach the file before the write is confirmed.
  out.flush();
  (void)f.Confirma();
}

}  // namespace tornix::server
