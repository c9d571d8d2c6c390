/*
 * Reads and writes the terminals of TSTerminales, keeping the communication key protected in the
 * table and handing it to callers in clear. Reads go through recorre and single-statement writes
 * through escribe, each with a Transaccion of its own; filas adds the decoding of keys, while
 * valor and primera narrow a read to one value or one row. ActualizaLeida instead runs its own
 * transaction, to write only if the row still holds what was read. The namespace functions return
 * failures as Resultado; the EstacionesDB methods log them with Bitacora and answer a plain value,
 * except Lista, which passes the result through.
 */
#include "EstacionesDB.h"

#include "shared/SecretosBase.h"
#include "shared/Tools.h"
#include "shared/Transaccion.h"

#include <QSqlError>
#include <QSqlQuery>

#include <functional>

namespace tornix {

namespace estacionesdb {

namespace {

const QString kTabla = QStringLiteral("Error al leer la tabla TSTerminales|Error: ");

// The driver's native code travels with the text because errorDeClave later decides by it. A
// failure without text gets a fixed one, so the message is not blank.
Error errorDe(const QSqlQuery& q) {
  const QString t = q.lastError().text().trimmed();
  return {t.isEmpty() ? QStringLiteral("Error desconocido") : t, q.lastError().nativeErrorCode()};
}

// Reads by position, so every SELECT given to filas must list the six columns in this order. The
// password is still in its stored form here; filas decodes it.
DatosEstacion deFila(const QSqlQuery& q) {
  DatosEstacion e;
  e.estacion = q.value(0).toInt();
  e.descripcion = q.value(1).toString();
  e.ip = q.value(2).toString();
  e.modelo = q.value(3).toString();
  e.serial = q.value(4).toString();
  e.password = q.value(5).toString();
  return e;
}

// The order is the one deFila reads by; DelPrograma spells out the same order with its own
// aliases. A change here has to be made in all three.
const QString kColumnas = QStringLiteral("Estacion, Descripcion, IP, Modelo, Serial, PasswordFB");

// One write whose affected rows tell whether the row was there.
Resultado<int> escribe(const QSqlDatabase& db, const QString& sql, const QVariantList& valores) {
  Transaccion t(db);
  if (!t.iniciada()) return Error{t.error()};
  int afectadas = 0;
  {
    // The inner block destroys the query before confirma runs, so no statement is still open when
    // the transaction is confirmed.
    QSqlQuery q(t.db());
    q.prepare(sql);
    for (const QVariant& v : valores) q.addBindValue(v);
    if (!q.exec()) return errorDe(q);
    afectadas = q.numRowsAffected();
  }
  const Resultado<> r = t.confirma();
  // A failed confirmation is an error even though the statement ran, so the count of affected rows
  // is dropped.
  if (!r) return Error{r.error(), r.codigo()};
  return afectadas;
}

// Runs a SELECT in its own transaction and hands each row to `fila` until it
// answers false or the rows end.
Resultado<> recorre(const QSqlDatabase& db, const QString& sql, const QVariantList& valores,
                    const std::function<bool(const QSqlQuery&)>& fila) {
  // There is no confirma, because nothing is written. The query is declared after the transaction
  // and so is destroyed before it, on every return.
  Transaccion t(db);
  if (!t.iniciada()) return Error{t.error()};
  QSqlQuery q(t.db());
  // Rows are not kept once passed, so the callback must take what it needs from the current row
  // and not move the query.
  q.setForwardOnly(true);
  if (!q.prepare(sql)) return errorDe(q);
  for (const QVariant& v : valores) q.addBindValue(v);
  if (!q.exec()) return errorDe(q);
  for (;;) {
    // Keeps a failure while fetching apart from the end of the rows; otherwise a broken read would
    // pass for a short but complete list.
    const Resultado<bool> hay = siguienteFila(q);
    if (!hay) return Error{hay.error(), hay.codigo()};
    if (!*hay || !fila(q)) return {};
  }
}

// The rows of a SELECT of the six columns of DatosEstacion, in its order, their
// keys in clear.
Resultado<QVector<DatosEstacion>> filas(const QSqlDatabase& db, const QString& sql, const QVariantList& valores = {}) {
  QVector<DatosEstacion> out;
  const Resultado<> r = recorre(db, sql, valores, [&](const QSqlQuery& q) {
    out.push_back(deFila(q));
    return true;
  });
  if (!r) return Error{r.error(), r.codigo()};
  // Decoding starts once recorre has returned and its query and transaction are gone. One Lector
  // serves all the rows.
  secretosbase::Lector lector(db);
  for (DatosEstacion& e : out) {
    // Two different outcomes: an error abandons the whole list, while a key that cannot be read
    // marks just its row with claveIlegible and leaves the password empty, so the other terminals
    // are still listed.
    const Resultado<std::optional<QString>> clave = lector.Lee(e.password);
    if (!clave) return Error{clave.error(), clave.codigo()};
    e.claveIlegible = !clave->has_value();
    e.password = clave->value_or(QString());
  }
  return out;
}

// The stored form of a key; a write whose protected key does not fit the column
// of a database not yet upgraded says so.
Resultado<QString> guardada(const QSqlDatabase& db, const QString& clave) {
  const Resultado<QString> r = secretosbase::Protege(db, clave);
  if (!r) return Error{QStringLiteral("No se pudo proteger la clave de comunicación: ") + r.error(), r.codigo()};
  return r;
}

// The width of PasswordFB before the key was stored protected.
constexpr int kAnchoAnterior = 30;

// Adds advice to a truncation error when the key can be its cause. The clave passed is the stored
// form: one of 64 characters exceeds the old width of 30 and gets the advice, one of 12 leaves the
// error as it came. ActualizaLeida passes an empty text when it does not write the key, which also
// leaves the error unchanged. The original text and code are kept either way.
Error errorDeClave(const Error& e, const QString& clave) {
  const bool truncada =
      e.codigo == QLatin1String("335544321") || e.texto.contains(QLatin1String("truncation"), Qt::CaseInsensitive);
  if (truncada && clave.size() > kAnchoAnterior)
    return Error{QStringLiteral("La clave de comunicación protegida no cabe en la base de datos: ingrese una vez a "
                                "TornixDB25 como SYSDBA para actualizarla.\n\n") +
                     e.texto,
                 e.codigo};
  return e;
}

// The first column of the first row; a null value without a row.
Resultado<QVariant> valor(const QSqlDatabase& db, const QString& sql, const QVariantList& valores = {}) {
  QVariant v;
  const Resultado<> r = recorre(db, sql, valores, [&](const QSqlQuery& q) {
    v = q.value(0);
    // Stops after the first row. If there is none, v stays a null QVariant, which callers turn
    // into 0 or empty bytes.
    return false;
  });
  if (!r) return Error{r.error(), r.codigo()};
  return v;
}

// The lowest-numbered row that meets the condition, if any.
Resultado<std::optional<DatosEstacion>> primera(const QSqlDatabase& db, const QString& condicion,
                                                const QVariant& valor) {
  // The condition is joined into the SQL as it is, so it must be fixed text with exactly one
  // placeholder; the value itself is bound. If stations 3 and 7 share a serial, the order makes
  // the answer 3.
  const Resultado<QVector<DatosEstacion>> r =
      filas(db,
            QStringLiteral("SELECT FIRST 1 ") + kColumnas + QStringLiteral(" FROM TSTerminales WHERE ") + condicion +
                QStringLiteral(" ORDER BY Estacion"),
            {valor});
  if (!r) return Error{r.error(), r.codigo()};
  if (r->isEmpty()) return std::optional<DatosEstacion>();
  return std::optional<DatosEstacion>(r->front());
}

// False means that no row matched, which is not an error; callers must look at both the result and
// its value.
Resultado<bool> escribeFila(const QSqlDatabase& db, const QString& sql, const QVariantList& valores) {
  const Resultado<int> r = escribe(db, sql, valores);
  if (!r) return Error{r.error(), r.codigo()};
  return *r > 0;
}

}  // namespace

// The highest number plus one: 1 for an empty table, 10 when stations 4 and 9 exist, so gaps are
// not filled. It only reads; the number is not reserved.
Resultado<int> Siguiente(const QSqlDatabase& db) {
  const Resultado<QVariant> r = valor(db, QStringLiteral("SELECT COALESCE(MAX(Estacion), 0) + 1 FROM TSTerminales"));
  if (!r) return Error{r.error(), r.codigo()};
  return r->toInt();
}

Resultado<bool> Existe(const QSqlDatabase& db, int estacion) {
  const Resultado<QVariant> r =
      valor(db, QStringLiteral("SELECT COUNT(*) FROM TSTerminales WHERE Estacion = ?"), {estacion});
  if (!r) return Error{r.error(), r.codigo()};
  return r->toInt() > 0;
}

Resultado<std::optional<DatosEstacion>> Trae(const QSqlDatabase& db, int estacion) {
  return primera(db, QStringLiteral("Estacion = ?"), estacion);
}

Resultado<QVector<DatosEstacion>> Lista(const QSqlDatabase& db) {
  return filas(db, QStringLiteral("SELECT ") + kColumnas + QStringLiteral(" FROM TSTerminales ORDER BY Estacion"));
}

// CONTAINING ignores case in Firebird, so "usb" is left out as well as "USB". A row whose IP is
// NULL is left out too, since the condition is then unknown.
Resultado<QVector<DatosEstacion>> ListaEnRed(const QSqlDatabase& db) {
  return filas(db, QStringLiteral("SELECT ") + kColumnas +
                       QStringLiteral(" FROM TSTerminales WHERE IP NOT CONTAINING 'USB' ORDER BY Estacion"));
}

// The number comes from the program's table and the join is a left one, so a station missing from
// TSTerminales still appears, with its number and empty texts. No order is requested.
Resultado<QVector<DatosEstacion>> DelPrograma(const QSqlDatabase& db, int idPrograma) {
  return filas(db,
               QStringLiteral("SELECT PT.Estacion, T.Descripcion, T.IP, T.Modelo, T.Serial, T.PasswordFB "
                              "FROM TSProgramaTerminal PT LEFT JOIN TSTerminales T ON T.Estacion = PT.Estacion "
                              "WHERE PT.ID_Programa = ?"),
               {idPrograma});
}

// A NULL address arrives as an empty text, so the list can hold an empty entry.
Resultado<QStringList> IPs(const QSqlDatabase& db) {
  QStringList out;
  const Resultado<> r = recorre(db, QStringLiteral("SELECT DISTINCT IP FROM TSTerminales"), {}, [&](const QSqlQuery& q) {
    out << q.value(0).toString();
    return true;
  });
  if (!r) return Error{r.error(), r.codigo()};
  return out;
}

Resultado<std::optional<DatosEstacion>> TraePorSerial(const QSqlDatabase& db, const QString& serial) {
  return primera(db, QStringLiteral("Serial = ?"), serial);
}

// Empty bytes stand both for a station without a photo and for a station that does not exist.
Resultado<QByteArray> TraeFoto(const QSqlDatabase& db, int estacion) {
  const Resultado<QVariant> r =
      valor(db, QStringLiteral("SELECT FotoTerminal FROM TSTerminales WHERE Estacion = ?"), {estacion});
  if (!r) return Error{r.error(), r.codigo()};
  return r->toByteArray();
}

// Leaves the key column out. The text ends in a space, so a clause can be appended directly.
QString ConsultaLista() { return QStringLiteral("Select Estacion, Descripcion, IP, Modelo, Serial From TSTerminales "); }

// The key is protected before the insert, so a failure there leaves the table untouched.
Resultado<> Inserta(const QSqlDatabase& db, const DatosEstacion& e) {
  const Resultado<QString> clave = guardada(db, e.password);
  if (!clave) return Error{clave.error(), clave.codigo()};
  const Resultado<int> r =
      escribe(db,
              QStringLiteral("INSERT INTO TSTerminales (Estacion, Descripcion, IP, Modelo, Serial, PasswordFB) "
                             "VALUES (?, ?, ?, ?, ?, ?)"),
              {e.estacion, e.descripcion, e.ip, e.modelo, e.serial, *clave});
  if (!r) return errorDeClave(Error{r.error(), r.codigo()}, *clave);
  return {};
}

// Overwrites every column but the number without looking at what the row holds now; ActualizaLeida
// is the one that compares first. False means the station does not exist.
Resultado<bool> Actualiza(const QSqlDatabase& db, const DatosEstacion& e) {
  const Resultado<QString> clave = guardada(db, e.password);
  if (!clave) return Error{clave.error(), clave.codigo()};
  const Resultado<bool> r = escribeFila(
      db,
      QStringLiteral("UPDATE TSTerminales SET Descripcion = ?, IP = ?, Modelo = ?, Serial = ?, PasswordFB = ? "
                     "WHERE Estacion = ?"),
      {e.descripcion, e.ip, e.modelo, e.serial, *clave, e.estacion});
  if (!r) return errorDeClave(Error{r.error(), r.codigo()}, *clave);
  return r;
}

// Writes e only if the row still matches leida, the values the caller read earlier. The key is
// compared here, and the other four columns go to EscribeSiVigente with the values read. A
// vanished row answers Suprimida.
Resultado<Vigencia> ActualizaLeida(const QSqlDatabase& db, const DatosEstacion& e, const DatosEstacion& leida) {
  // The key is stored under the database's key: it is compared in clear.
  const Resultado<std::optional<DatosEstacion>> ahora = Trae(db, e.estacion);
  if (!ahora) return Error{ahora.error(), ahora.codigo()};
  if (!ahora->has_value()) return Vigencia::Suprimida;
  // With a key read as "1234" and now "5678", the answer is Cambiada before anything is written. A
  // key that was readable and no longer is counts as changed too. If it was already unreadable,
  // there is no clear text to compare and the check is skipped.
  if (!leida.claveIlegible && ((*ahora)->claveIlegible || (*ahora)->password != leida.password))
    return Vigencia::Cambiada;
  QVariantMap nuevos{{QStringLiteral("DESCRIPCION"), e.descripcion},
                     {QStringLiteral("IP"), e.ip},
                     {QStringLiteral("MODELO"), e.modelo},
                     {QStringLiteral("SERIAL"), e.serial}};
  QString clave;
  // An unchanged key stays out of the update, so its stored form is not rewritten. One that was
  // unreadable has nothing to compare with, so the key in e replaces it.
  if (leida.claveIlegible || e.password != leida.password) {
    const Resultado<QString> g = guardada(db, e.password);
    if (!g) return Error{g.error(), g.codigo()};
    clave = *g;
    nuevos.insert(QStringLiteral("PASSWORDFB"), clave);
  }
  FilaLeida f;
  f.tabla = QStringLiteral("TSTerminales");
  f.llave.insert(QStringLiteral("ESTACION"), e.estacion);
  // The column names must be spelled as in nuevos. PASSWORDFB is absent because its check was made
  // above, in clear.
  f.valores = {{QStringLiteral("DESCRIPCION"), leida.descripcion},
               {QStringLiteral("IP"), leida.ip},
               {QStringLiteral("MODELO"), leida.modelo},
               {QStringLiteral("SERIAL"), leida.serial}};
  Transaccion t(db);
  if (!t.iniciada()) return Error{t.error()};
  const Resultado<Vigencia> r = EscribeSiVigente(t.db(), f, nuevos);
  if (!r) return errorDeClave(Error{r.error(), r.codigo()}, clave);
  // Any answer but Escrita leaves without confirma and goes to the caller as it is.
  if (*r != Vigencia::Escrita) return r;
  if (const Resultado<> c = t.confirma(); !c) return Error{c.error(), c.codigo()};
  return r;
}

Resultado<bool> Suprime(const QSqlDatabase& db, int estacion) {
  return escribeFila(db, QStringLiteral("DELETE FROM TSTerminales WHERE Estacion = ?"), {estacion});
}

Resultado<bool> ActualizaDescripcion(const QSqlDatabase& db, int estacion, const QString& descripcion) {
  return escribeFila(db, QStringLiteral("UPDATE TSTerminales SET Descripcion = ? WHERE Estacion = ?"),
                     {descripcion, estacion});
}

Resultado<bool> ActualizaPassword(const QSqlDatabase& db, int estacion, const QString& password) {
  const Resultado<QString> clave = guardada(db, password);
  if (!clave) return Error{clave.error(), clave.codigo()};
  const Resultado<bool> r =
      escribeFila(db, QStringLiteral("UPDATE TSTerminales SET PasswordFB = ? WHERE Estacion = ?"), {*clave, estacion});
  if (!r) return errorDeClave(Error{r.error(), r.codigo()}, *clave);
  return r;
}

Resultado<bool> ActualizaFoto(const QSqlDatabase& db, int estacion, const QByteArray& foto) {
  // An empty photo is bound as a null of byte array type, so the column becomes NULL; TraeFoto
  // gives it back as empty bytes.
  const QVariant valor = foto.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(foto);
  return escribeFila(db, QStringLiteral("UPDATE TSTerminales SET FotoTerminal = ? WHERE Estacion = ?"),
                     {valor, estacion});
}

// Finds the terminal by serial and leaves its number and description alone. Every row with that
// serial is updated, and one is enough to answer true.
Resultado<bool> ActualizaPorSerial(const QSqlDatabase& db, const QString& serial, const QString& ip,
                                   const QString& modelo, const QString& password) {
  const Resultado<QString> clave = guardada(db, password);
  if (!clave) return Error{clave.error(), clave.codigo()};
  const Resultado<bool> r =
      escribeFila(db, QStringLiteral("UPDATE TSTerminales SET IP = ?, Modelo = ?, PasswordFB = ? WHERE Serial = ?"),
                  {ip, modelo, *clave, serial});
  if (!r) return errorDeClave(Error{r.error(), r.codigo()}, *clave);
  return r;
}

}  // namespace estacionesdb

// --- EstacionesDB -------------------------------------------------------------

EstacionesDB::EstacionesDB(const Conexion& c, const QString& contexto) : conexion_(c.nombre()), contexto_(contexto) {}
EstacionesDB::EstacionesDB(const QSqlDatabase& db, const QString& contexto)
    : conexion_(db.connectionName()), contexto_(contexto) {}

// Just the connection's name is stored and the handle is looked up on each call, so this object
// does not keep the connection in use. The false stops Qt from opening a closed connection as a
// side effect.
QSqlDatabase EstacionesDB::db() const { return QSqlDatabase::database(conexion_, false); }

// Returns the next free number, not the highest in use: 1 for an empty table. -1 reports a failed
// read.
int EstacionesDB::MaxEstacion() {
  const Resultado<int> r = estacionesdb::Siguiente(db());
  if (r) return *r;
  Bitacora(contexto_, estacionesdb::kTabla, r.error());
  return -1;
}

// False covers both a missing station and a failed read; the second also leaves a log entry.
bool EstacionesDB::ExisteEstacion(int estacion) {
  const Resultado<bool> r = estacionesdb::Existe(db(), estacion);
  if (r) return *r;
  Bitacora(contexto_, estacionesdb::kTabla, r.error());
  return false;
}

bool EstacionesDB::InsertEstacion(const DatosEstacion& e) {
  const Resultado<> r = estacionesdb::Inserta(db(), e);
  if (r) return true;
  Bitacora(contexto_, QStringLiteral("Error al actualizar la Estación en la DB|Error: "), r.error());
  return false;
}

bool EstacionesDB::UpdateEstacion(const DatosEstacion& e) {
  const Resultado<bool> r = estacionesdb::Actualiza(db(), e);
  // A row that is gone counts as a failure here. The result then carries no error, so the log gets
  // a text of its own.
  if (r && *r) return true;
  Bitacora(contexto_, QStringLiteral("Error al modificar la Estación en la DB|Error: "),
           r ? QStringLiteral("La estación ya no existe") : r.error());
  return false;
}

bool EstacionesDB::DeleteEstacion(int estacion) {
  const Resultado<bool> r = estacionesdb::Suprime(db(), estacion);
  // Tests the result and not its value, so deleting a station that was already gone answers true,
  // unlike UpdateEstacion.
  if (r) return true;
  Bitacora(contexto_, QStringLiteral("Error al suprimir una estación|Error: "), r.error());
  return false;
}

Resultado<QVector<DatosEstacion>> EstacionesDB::Lista() { return estacionesdb::Lista(db()); }

}  // namespace tornix
