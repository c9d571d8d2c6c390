/*
 * Runs an administrator's SELECT and keeps the stored queries in the Consultas table. A statement
 * is first screened as plain text, then read through a LecturaSegura whose final state is turned
 * into a message, a notice or plain rows. CorridaConsulta does that reading on its own thread and
 * hands the outcome back through the event loop of the thread it lives in, so its state changes
 * only there. The storage functions work on the caller's connection and return database errors as
 * Resultado values.
 */
#include "DatosConsultas.h"

#include "attendance/context/LecturaSegura.h"
#include "attendance/db/LimiteEspera.h"
#include "shared/Transaccion.h"

#include <QElapsedTimer>
#include <QHash>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>

namespace tornix::db25 {

namespace {
const QString kErrorDatos = QStringLiteral("Error al actualizar los datos \n\n");
}  // namespace

// The text is lower-cased once, so both tests ignore case. The order decides which message
// appears: "Delete From X" holds no "select" and gets the example message, while "Select 1; Delete
// From X" passes the first test and is refused by the second.
QString RevisaSQL(const QString& texto) {
  const QString t = texto.toLower();
  if (texto.trimmed().isEmpty() || !t.contains(QLatin1String("select")))
    return QStringLiteral("Escriba un comando SQL válido. Ejemplo: Select * From Empleados");
  for (const char* p : {"insert", "select into", "update", "delete", "create"})
    if (t.contains(QLatin1String(p))) return QStringLiteral("Este comando no esta permitido");
  return {};
}

EjecucionConsulta EjecutaConsulta(const ParametrosDB& lectura, const QString& texto, int maxFilas,
                                  db::CancelaSentencia* cancela, const std::function<void(int)>& avance,
                                  qint64 maxBytes) {
  EjecucionConsulta e;
  LecturaSegura l;
  // When the connection cannot be opened, the bare reason stays in lectura.error and mensaje
  // carries it behind the common prefix, so a caller that only shows mensaje still has the full
  // text.
  if (const Resultado<> r = l.Abre(lectura); !r) {
    e.lectura.error = r.error();
    e.mensaje = kErrorDatos + r.error();
    return e;
  }
  nativo::OpcionesLectura o;
  o.maxFilas = maxFilas;
  o.maxBytes = maxBytes;
  // Called during the read with the rows so far. The cancel flag is tested before progress is
  // reported, so a cancelled run reports no further rows.
  o.sigue = [&](int filas) {
    if (cancela && cancela->Cancelada()) return false;
    if (avance) avance(filas);
    return true;
  };
  {
    // The link lasts only for this block: it must be gone before Cierra closes the connection it
    // was built on.
    std::optional<db::VinculoCancelacion> vinculo;
    if (cancela) vinculo.emplace(*cancela, l.db());
    e.lectura = l.Lee(texto, {}, o);
  }
  l.Cierra();
  switch (e.lectura.estado) {
    case nativo::Lectura::Estado::NoPermitida:
      e.mensaje = QStringLiteral("Este comando no esta permitido:\n\n") + e.lectura.error;
      break;
    case nativo::Lectura::Estado::Error: e.mensaje = kErrorDatos + e.lectura.error; break;
    case nativo::Lectura::Estado::Cancelada: e.mensaje = QStringLiteral("Consulta cancelada"); break;
    case nativo::Lectura::Estado::Ok:
      // An empty result counts as "no results" only when nothing was cut; a read that stopped at a
      // cap before keeping a row falls through to the notices.
      if (e.lectura.filas.isEmpty() && !e.lectura.truncada) {
        e.mensaje = QStringLiteral("Su consulta no tiene resultados");
      } else if (e.lectura.excedeBytes) {
        // The byte cap is tested before the row cap because its notice gives the rows really kept,
        // not maxFilas. The shift turns bytes into MB: the default 268435456 >> 20 shows 256.
        const QLocale mx(QLocale::Spanish, QLocale::Mexico);
        e.aviso = QStringLiteral("La consulta pasa de %1 MB: se muestran las primeras %2 filas")
                      .arg(mx.toString(maxBytes >> 20), mx.toString(e.lectura.filas.size()));
      } else if (e.lectura.truncada) {
        const QLocale mx(QLocale::Spanish, QLocale::Mexico);
        e.aviso = QStringLiteral("La consulta tiene más de %1 filas: se muestran las primeras %1")
                      .arg(mx.toString(maxFilas));
      }
      break;
  }
  return e;
}

CorridaConsulta::CorridaConsulta(const ParametrosDB& lectura, const QString& texto, int maxFilas, QObject* parent,
                                 qint64 maxBytes)
    : QObject(parent), reintento_(new QTimer(this)) {
  // A cancel that came between two statements of the engine is given again
  // until the run ends.
  reintento_->setInterval(200);
  // The timer is started only by Cancela, by which time hilo_ has been assigned.
  connect(reintento_, &QTimer::timeout, this, [this] { hilo_->Cancela(); });
  // The work uses this from the other thread, so the destructor resets hilo_ first, while the
  // remaining members still exist.
  hilo_ = std::make_unique<db::HiloCancelable>([this, lectura, texto, maxFilas, maxBytes](db::CancelaSentencia& c) {
    QElapsedTimer reloj;
    reloj.start();
    EjecucionConsulta e = EjecutaConsulta(
        lectura, texto, maxFilas, &c,
        [this, &reloj](int filas) {
          // Limits progress to about one signal every 200 ms: a call at 150 ms is dropped, one at
          // 210 ms is sent and restarts the clock. Zero rows are not reported.
          if (filas == 0 || reloj.elapsed() < 200) return;
          reloj.restart();
          QMetaObject::invokeMethod(this, [this, filas] { emit Avance(filas); }, Qt::QueuedConnection);
        },
        maxBytes);
    // The result is moved into a queued call, so ejecucion_ and corriendo_ are written on the
    // object's own thread and need no lock. They are set before Terminada is emitted, so its
    // listeners can already read the outcome.
    QMetaObject::invokeMethod(
        this,
        [this, e = std::move(e)]() mutable {
          ejecucion_ = std::move(e);
          corriendo_ = false;
          reintento_->stop();
          emit Terminada();
        },
        Qt::QueuedConnection);
  });
}

// The thread ends (cancelled) before the object goes.
CorridaConsulta::~CorridaConsulta() { hilo_.reset(); }

// Does nothing once the outcome has been delivered. Otherwise it cancels at once and leaves the
// timer repeating the request until the queued end of the run stops it.
void CorridaConsulta::Cancela() {
  if (!corriendo_) return;
  hilo_->Cancela();
  reintento_->start();
}

// Max over an empty table still returns one row, holding NULL, which toInt reads as 0, so the
// first key is 1; with a largest key of 41 the result is 42.
Resultado<int> UltimaClaveConsulta(const QSqlDatabase& db) {
  QSqlQuery q(db);
  if (!q.exec(QStringLiteral("Select Max(ClaveConsulta) From Consultas")) || !q.next())
    return Error{q.lastError().text()};
  return q.value(0).toInt() + 1;
}

Resultado<bool> ExisteClaveConsulta(const QSqlDatabase& db, int clave) {
  QSqlQuery q(db);
  q.prepare(QStringLiteral("Select Count(*) From Consultas Where ClaveConsulta=:ClaveConsulta "));
  q.bindValue(QStringLiteral(":ClaveConsulta"), clave);
  if (!q.exec() || !q.next()) return Error{q.lastError().text()};
  return q.value(0).toInt() > 0;
}

// A missing key is a successful result holding an empty optional, so callers must check for an
// error and for absence separately.
Resultado<std::optional<Consulta>> TraeConsulta(const QSqlDatabase& db, int clave) {
  QSqlQuery q(db);
  q.prepare(QStringLiteral("Select * From Consultas Where ClaveConsulta=:ClaveConsulta "));
  q.bindValue(QStringLiteral(":ClaveConsulta"), clave);
  if (!q.exec()) return Error{q.lastError().text()};
  if (!q.next()) return std::optional<Consulta>();
  Consulta c;
  c.ClaveConsulta = q.value(QStringLiteral("ClaveConsulta")).toInt();
  c.DescripcionConsulta = q.value(QStringLiteral("DescripcionConsulta")).toString();
  c.UserName = q.value(QStringLiteral("UserName")).toString();
  c.Fecha = q.value(QStringLiteral("Fecha")).toDate();
  const QVariant sql = q.value(QStringLiteral("SQL"));
  // GuardaConsulta stores the statement as UTF-8 bytes. When the driver returns a byte array it
  // has to be decoded the same way, or accented text would be damaged.
  c.SQL = sql.typeId() == QMetaType::QByteArray ? QString::fromUtf8(sql.toByteArray()) : sql.toString();
  return std::optional<Consulta>(c);
}

QString ConsultaDeTabla(const QString& tabla) { return QStringLiteral("Select * From ") + tabla + QStringLiteral(" "); }

Resultado<QVector<TablaDiccionario>> EstructuraDiccionario(const QSqlDatabase& db) {
  QSqlQuery q(db);
  q.setForwardOnly(true);
  if (!q.exec(QStringLiteral("Select Distinct Tabla From Diccionario Order By 1 "))) return Error{q.lastError().text()};
  QVector<TablaDiccionario> tablas;
  // Maps a table name to its position in the vector, not to a pointer, because the vector may
  // reallocate while it grows.
  QHash<QString, int> indice;
  while (q.next()) {
    const QString t = q.value(0).toString().trimmed();
    indice.insert(t, int(tablas.size()));
    tablas.push_back({t, {}});
  }
  if (tablas.isEmpty()) return tablas;
  if (!q.exec(QStringLiteral("Select Distinct Tabla,Campo From Diccionario Order By 1,2 ")))
    return Error{q.lastError().text()};
  while (q.next()) {
    const auto i = indice.constFind(q.value(0).toString().trimmed());
    // Both queries trim the table name so the lookup matches. A table that only the second query
    // returned has no entry, and its columns are skipped.
    if (i != indice.constEnd()) tablas[*i].campos << q.value(1).toString().trimmed();
  }
  return tablas;
}

Resultado<> GuardaConsulta(const QSqlDatabase& db, const Consulta& c, bool nueva) {
  // The moment of the save, date and time; the DATE column keeps its date.
  const QVariantList v{c.DescripcionConsulta.left(100), c.UserName.left(20), c.SQL.toUtf8(),
                       QDateTime::currentDateTime()};
  // Both statements share the four values in v; only the key's place differs, first for the insert
  // and last for the Where of the update. A change of column order must be made in v and in both
  // texts.
  if (nueva)
    return db::EjecutaConRazon(
        db,
        QStringLiteral("Insert Into Consultas (ClaveConsulta,DescripcionConsulta,UserName,SQL,Fecha) "
                       "Values (?,?,?,?,?) "),
        QVariantList{c.ClaveConsulta} + v);
  return db::EjecutaConRazon(
      db, QStringLiteral("Update Consultas Set DescripcionConsulta=?,UserName=?,SQL=?,Fecha=? Where ClaveConsulta=? "),
      v + QVariantList{c.ClaveConsulta});
}

Resultado<> SuprimeConsulta(const QSqlDatabase& db, int clave) {
  return db::EjecutaConRazon(db, QStringLiteral("Delete From Consultas Where ClaveConsulta=:ClaveConsulta "), {clave});
}

}  // namespace tornix::db25
