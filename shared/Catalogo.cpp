/*
 * Builds and runs the SQL of a table described by a DefCatalogo, and applies the rules for saving
 * and deleting its rows. A save or delete passes through two stages: a review that writes nothing
 * and picks the key, then a write that looks the key up again inside its unit of work, since the
 * row may have changed in between. Both kinds of write go through unidad, which supplies the
 * transaction, and sentencia, which runs the statement and the member's extra work. Failures
 * travel back as Resultado values and become an estado in the returned outcome.
 */
#include "Catalogo.h"

#include "CamposConsulta.h"
#include "Tools.h"
#include "Transaccion.h"

#include <QSqlError>
#include <QSqlQuery>

namespace tornix {

namespace {
const QString kError = QStringLiteral("|Error: ");
}

// Reads the text as a decimal and cuts the fraction: " 12.7 " gives 12, while "abc" and an empty
// text give 0. A result of 0 therefore does not tell a typed zero from a missing number.
int ClaveDeTexto(const QString& texto) {
  bool ok = false;
  const double v = texto.trimmed().toDouble(&ok);
  return ok ? int(v) : 0;
}

// Keeps the connection's name rather than the handle; each method looks it up again, passing false
// so that the lookup does not open a closed connection.
CatalogoDB::CatalogoDB(const QSqlDatabase& db, const DefCatalogo& def, GanchosCatalogo ganchos)
    : conexion_(db.connectionName()), def_(def), g_(std::move(ganchos)) {}

void CatalogoDB::registra(const QString& mensaje, const QString& error) const {
  if (!def_.contexto.isEmpty()) Bitacora(def_.contexto, mensaje + kError, error);
}

Resultado<QVector<FilaCatalogo>> CatalogoDB::Lista(const QVariantList& valores) const {
  QSqlQuery q(QSqlDatabase::database(conexion_, false));
  q.setForwardOnly(true);
  const bool ok = q.prepare(def_.lista);
  for (const QVariant& v : valores) q.addBindValue(v);
  // A failed prepare skips exec, and lastError then holds the reason of the prepare.
  if (!ok || !q.exec()) {
    registra(def_.errLista, q.lastError().text());
    return Error{q.lastError().text(), q.lastError().nativeErrorCode()};
  }
  QVector<FilaCatalogo> filas;
  const int columnas = CamposConsulta(q).cuantos();
  while (q.next()) {
    FilaCatalogo f;
    for (int c = 0; c < columnas; ++c) {
      const QVariant v = q.value(c);
      // The column's type decides what a null becomes: empty text for a string, 0 for other types,
      // so a null date also reads as 0.
      f << (v.isNull() ? (v.metaType().id() == QMetaType::QString ? QVariant(QString()) : QVariant(0)) : v);
    }
    filas.push_back(std::move(f));
  }
  return filas;
}

Resultado<int> CatalogoDB::Siguiente() const {
  QSqlQuery q(QSqlDatabase::database(conexion_, false));
  q.setForwardOnly(true);
  // Coalesce turns the null Max of an empty table into 0, so the first key is 1. The number is
  // computed, not reserved: another transaction can reach the same one before the insert.
  if (!q.exec(QStringLiteral("Select Coalesce(Max(%1), 0) From %2 ").arg(def_.clave, def_.tabla)) || !q.next()) {
    registra(def_.errMax, q.lastError().text());
    return Error{q.lastError().text(), q.lastError().nativeErrorCode()};
  }
  return q.value(0).toInt() + 1;
}

int CatalogoDB::Max() const { return Siguiente().valorO(-1); }

Resultado<bool> CatalogoDB::Busca(int clave) const {
  QSqlQuery q(QSqlDatabase::database(conexion_, false));
  q.setForwardOnly(true);
  // The key column's name also serves as the placeholder: "ClavePuesto" gives "Where
  // ClavePuesto=:ClavePuesto", which is why the bind below prefixes it with a colon.
  q.prepare(QStringLiteral("Select Count(*) From %1 Where %2=:%2 ").arg(def_.tabla, def_.clave));
  q.bindValue(QLatin1Char(':') + def_.clave, clave);
  if (!q.exec() || !q.next()) {
    registra(def_.errLeer, q.lastError().text());
    return Error{q.lastError().text(), q.lastError().nativeErrorCode()};
  }
  return q.value(0).toInt() > 0;
}

bool CatalogoDB::Existe(int clave) const { return Busca(clave).valorO(false); }

Resultado<std::optional<QSqlRecord>> CatalogoDB::Lee(int clave) const {
  QSqlQuery q(QSqlDatabase::database(conexion_, false));
  q.setForwardOnly(true);
  q.prepare(QStringLiteral("Select * From %1 Where %2=:%2 ").arg(def_.tabla, def_.clave));
  q.bindValue(QLatin1Char(':') + def_.clave, clave);
  if (!q.exec()) {
    registra(def_.errLeer, q.lastError().text());
    return Error{q.lastError().text(), q.lastError().nativeErrorCode()};
  }
  // A missing row is a success holding an empty optional, distinct from the Error of a failed
  // query.
  if (!q.next()) return std::optional<QSqlRecord>();
  return std::optional<QSqlRecord>(q.record());
}

// With key ClavePuesto, one column Nombre and the assignment "Fecha='now'", table Puestos gives
// "Insert Into Puestos (ClavePuesto,Nombre,Fecha) Values (:ClavePuesto,:Nombre,'now') ".
QString CatalogoDB::insercion() const {
  QStringList cols{def_.clave}, vals{QLatin1Char(':') + def_.clave};
  for (const QString& c : def_.columnas) {
    cols << c;
    vals << QLatin1Char(':') + c;
  }
  for (const QString& a : def_.asignaciones) {
    cols << a.section(QLatin1Char('='), 0, 0);
    // Takes everything after the first '=', so an expression that itself contains '=' stays whole.
    vals << a.section(QLatin1Char('='), 1);
  }
  return QStringLiteral("Insert Into %1 (%2) Values (%3) ")
      .arg(def_.tabla, cols.join(QLatin1Char(',')), vals.join(QLatin1Char(',')));
}

QString CatalogoDB::actualizacion() const {
  QStringList sets;
  for (const QString& c : def_.columnas) sets << QStringLiteral("%1=:%1").arg(c);
  // Assignments are already in "column=value" form, so Update can use them unchanged, while
  // insercion has to split them.
  sets << def_.asignaciones;
  return QStringLiteral("Update %1 Set %2 Where %3=:%3 ").arg(def_.tabla, sets.join(QStringLiteral(", ")), def_.clave);
}

Resultado<> CatalogoDB::unidad(const UnidadCatalogo& u) const {
  const QSqlDatabase db = QSqlDatabase::database(conexion_, false);
  // The hook takes over the whole transaction and may run the unit more than once, so units must
  // set their results afresh on each run.
  if (g_.escritura) return g_.escritura(db, u);
  Transaccion t(db);
  if (!t.iniciada()) return Error{t.error()};
  // An error leaves before confirma. A unit that decides to write nothing returns success and is
  // confirmed like any other.
  if (const Resultado<> r = u(); !r) return r;
  return t.confirma();
}

Resultado<> CatalogoDB::sentencia(const QString& sql, int clave, const QVariantMap* valores, const ExtraCatalogo& extra,
                                  const EstadoCatalogo& e) const {
  const QSqlDatabase db = QSqlDatabase::database(conexion_, false);
  {
    // The inner block destroys the query before the extra work uses the same connection.
    QSqlQuery q(db);
    q.prepare(sql);
    q.bindValue(QLatin1Char(':') + def_.clave, clave);
    // Deletes pass a null pointer and bind just the key. A column absent from the map yields an
    // invalid QVariant, which is bound as null.
    if (valores)
      for (const QString& c : def_.columnas) q.bindValue(QLatin1Char(':') + c, valores->value(c));
    if (!q.exec()) return Error{q.lastError().text(), q.lastError().nativeErrorCode()};
  }
  // Runs within the same unit, so an error from the extra work also keeps the row's own write from
  // being confirmed.
  if (extra) return extra(db, clave, e);
  return {};
}

Resultado<> CatalogoDB::escribe(const QString& sql, int clave, const QVariantMap* valores,
                                const QString& error) const {
  // Passes no extra work and an empty editor, so the direct Inserta, Actualiza and Suprime skip
  // the member's hooks. Affected rows are not counted: an update or delete of a key without a row
  // still reports success.
  const Resultado<> r = unidad([&] { return sentencia(sql, clave, valores, {}, EstadoCatalogo{}); });
  if (!r) registra(error, r.error());
  return r;
}

QVariantMap CatalogoDB::valoresDe(const QVariantList& valores) const {
  QVariantMap m;
  // Pairs by position up to the shorter list: surplus values are dropped, and columns without a
  // value stay out of the map.
  for (int i = 0; i < def_.columnas.size() && i < valores.size(); ++i) m.insert(def_.columnas[i], valores[i]);
  return m;
}

bool CatalogoDB::Inserta(int clave, const QVariantList& valores) const {
  const QVariantMap m = valoresDe(valores);
  return escribe(insercion(), clave, &m, def_.errInsert).ok();
}

bool CatalogoDB::Actualiza(int clave, const QVariantList& valores) const {
  const QVariantMap m = valoresDe(valores);
  return escribe(actualizacion(), clave, &m, def_.errUpdate).ok();
}

bool CatalogoDB::Suprime(int clave) const {
  return escribe(QStringLiteral("Delete From %1 Where %2=:%2 ").arg(def_.tabla, def_.clave), clave, nullptr,
                 def_.errDelete)
      .ok();
}

// Label "7" with box 3 gives 7; an empty label with box 3.9 gives 3. "7.5" is not a whole number
// and "-2" is not above 0, so both fall back to the box.
int CatalogoDB::ClaveEditor(const QString& etiqueta, double caja) {
  bool ok = false;
  const int n = etiqueta.trimmed().toInt(&ok);
  return ok && n > 0 ? n : int(caja);
}

// Tells whether a record is loaded. A label "0" means none when claveCeroEsNueva is set, but
// counts as loaded otherwise, where any text that is not blank will do.
bool CatalogoDB::conEtiqueta(const EstadoCatalogo& e) const {
  return def_.claveCeroEsNueva ? ClaveDeTexto(e.etiqueta) != 0 : !e.etiqueta.trimmed().isEmpty();
}

int CatalogoDB::claveGuardado(const EstadoCatalogo& e) const {
  if (def_.modo == ModoClave::SegunExistencia) return ClaveEditor(e.etiqueta, e.claveEdit);
  return e.nuevo ? e.claveEdit : ClaveDeTexto(e.etiqueta);
}

// Unlike claveGuardado, this ignores e.nuevo: under SegunModo a delete acts on the loaded record,
// even in new-record mode.
int CatalogoDB::claveSupresion(const EstadoCatalogo& e) const {
  if (def_.modo == ModoClave::SegunExistencia) return ClaveEditor(e.etiqueta, e.claveEdit);
  return ClaveDeTexto(e.etiqueta);
}

// The first check that fails decides the outcome, so their order settles which refusal the user
// sees. The description comes as an argument because one Guarda overload runs this before it has
// taken the values.
CatalogoDB::DesenlaceGuardado CatalogoDB::revisa(const EstadoCatalogo& e, const QString& descripcion) const {
  const int clave = claveGuardado(e);
  // The right to modify is needed for each save; new-record mode needs the right to add as well.
  if (g_.permite && (!g_.permite(OperacionCatalogo::Modificar) || (e.nuevo && !g_.permite(OperacionCatalogo::Anadir))))
    return {Guardado::SinDerechos, clave};
  if (g_.antes) {
    if (auto a = g_.antes(e)) return {Guardado::Invalido, clave, {}, std::move(*a)};
  }
  if (def_.modo == ModoClave::SegunModo && !e.nuevo && !conEtiqueta(e)) return {Guardado::SinSeleccion, clave};
  if (def_.modo == ModoClave::SegunExistencia && clave == 0) return {Guardado::PideNuevo, clave};
  // A description of three blanks passes when blancosSonDescripcion is true and is refused when it
  // is false.
  if (def_.blancosSonDescripcion ? descripcion.isEmpty() : descripcion.trimmed().isEmpty())
    return {Guardado::FaltaDescripcion, clave};
  if (g_.trasDescripcion) {
    if (auto a = g_.trasDescripcion(e)) return {Guardado::Invalido, clave, {}, std::move(*a)};
  }
  return {Guardado::Listo, clave};
}

CatalogoDB::DesenlaceGuardado CatalogoDB::RevisaGuardado(const EstadoCatalogo& e) const {
  // The description is the first written column; a definition without columns yields an empty one
  // and ends in FaltaDescripcion.
  return revisa(e, def_.columnas.isEmpty() ? QString() : e.valores.value(def_.columnas.first()).toString());
}

CatalogoDB::DesenlaceGuardado CatalogoDB::Guarda(const EstadoCatalogo& e) const {
  const DesenlaceGuardado r = RevisaGuardado(e);
  if (r.estado != Guardado::Listo) return r;
  return EscribeGuardado(e, r.clave);
}

CatalogoDB::DesenlaceGuardado CatalogoDB::EscribeGuardado(const EstadoCatalogo& e, int claveRevisada) const {
  DesenlaceGuardado d{Guardado::Listo, claveRevisada};
  // These outlive the unit so the code after it can tell where a failure happened: leido is false
  // until the key lookups have succeeded.
  bool inserta = false, leido = false;
  const Resultado<> w = unidad([&]() -> Resultado<> {
    // Each attempt reads the key again.
    d = {Guardado::Listo, claveRevisada};
    leido = false;
    const Resultado<bool> existe = Busca(d.clave);
    if (!existe) return Error{existe.error(), existe.codigo()};
    inserta = !*existe;
    if (def_.modo == ModoClave::SegunModo) {
      if (e.nuevo && *existe) {
        // Returning success here ends the unit without a write; the refusal travels in d.estado
        // instead of as an error.
        d.estado = Guardado::Choque;
        return {};
      }
      if (!e.nuevo && !*existe) {
        d.estado = Guardado::Desaparecido;
        return {};
      }
      inserta = e.nuevo;
      // Key 0 asks for the next number, taken inside the unit that inserts it: with 41 as the
      // largest key, d.clave becomes 42 and is what the caller gets back.
      if (inserta && d.clave == 0 && def_.claveCeroEsNueva) {
        const Resultado<int> s = Siguiente();
        if (!s) return Error{s.error(), s.codigo()};
        d.clave = *s;
      }
    }
    leido = true;
    return sentencia(inserta ? insercion() : actualizacion(), d.clave, &e.valores, g_.alGuardar, e);
  });
  if (!w) {
    d.estado = !leido ? Guardado::FallaLectura : inserta ? Guardado::FallaInsertar : Guardado::FallaActualizar;
    d.error = w.error();
    d.conflicto = ClaseConflicto(w);
    // Logged only past the lookups, because Busca and Siguiente log their own failures.
    if (leido) registra(inserta ? def_.errInsert : def_.errUpdate, w.error());
    return d;
  }
  if (d.estado != Guardado::Listo) return d;
  d.estado = inserta ? Guardado::Insertado : Guardado::Actualizado;
  // Runs after the unit has succeeded, so a failure text here goes to bitacora and leaves estado
  // as Insertado or Actualizado.
  if (g_.hecho) d.bitacora = g_.hecho(inserta ? OperacionCatalogo::Anadir : OperacionCatalogo::Modificar, d.clave);
  return d;
}

CatalogoDB::DesenlaceSupresion CatalogoDB::RevisaSupresion(const EstadoCatalogo& e) const {
  const int clave = claveSupresion(e);
  if (g_.permite && !g_.permite(OperacionCatalogo::Suprimir)) return {Supresion::SinDerechos, clave};
  if (def_.modo == ModoClave::SegunModo ? !conEtiqueta(e) : clave == 0) return {Supresion::PideClave, clave};
  // This lookup lets the window refuse before asking its question; EscribeSupresion repeats it
  // within the unit.
  const Resultado<bool> existe = Busca(clave);
  if (!existe) return {Supresion::FallaLectura, clave, existe.error()};
  if (!*existe) return {Supresion::NoExiste, clave};
  if (g_.antesDeSuprimir) {
    if (auto a = g_.antesDeSuprimir(e)) return {Supresion::Invalida, clave, {}, std::move(*a)};
  }
  return {Supresion::Lista, clave};
}

CatalogoDB::DesenlaceSupresion CatalogoDB::Suprime(const EstadoCatalogo& e) const {
  const DesenlaceSupresion r = RevisaSupresion(e);
  if (r.estado != Supresion::Lista) return r;
  return EscribeSupresion(e, r.clave);
}

CatalogoDB::DesenlaceSupresion CatalogoDB::EscribeSupresion(const EstadoCatalogo& e, int clave) const {
  DesenlaceSupresion d{Supresion::Lista, clave};
  bool leido = false;
  const Resultado<> w = unidad([&]() -> Resultado<> {
    d.estado = Supresion::Lista;
    leido = false;
    const Resultado<bool> existe = Busca(clave);
    if (!existe) return Error{existe.error(), existe.codigo()};
    // The row may have gone since the review; the unit then ends without a delete and d reports
    // NoExiste.
    if (!*existe) {
      d.estado = Supresion::NoExiste;
      return {};
    }
    leido = true;
    return sentencia(QStringLiteral("Delete From %1 Where %2=:%2 ").arg(def_.tabla, def_.clave), clave, nullptr,
                     g_.alSuprimir, e);
  });
  if (!w) {
    // Same split as in EscribeGuardado: an error before leido was set came from reading the key, a
    // later one from the delete, its extra work or the commit.
    d.estado = leido ? Supresion::Falla : Supresion::FallaLectura;
    d.error = w.error();
    d.conflicto = ClaseConflicto(w);
    if (leido) registra(def_.errDelete, w.error());
    return d;
  }
  if (d.estado != Supresion::Lista) return d;
  d.estado = Supresion::Suprimido;
  if (g_.hecho) d.bitacora = g_.hecho(OperacionCatalogo::Suprimir, clave);
  return d;
}

bool CatalogoDB::Aparte(TrabajoCatalogo enHilo, QObject* contexto, std::function<void()> alTerminar) const {
  if (g_.aparte) return g_.aparte(std::move(enHilo), contexto, std::move(alTerminar));
  // Without the hook both calls have finished by the time this returns, so a caller must have its
  // state ready beforehand.
  enHilo(this, {});
  alTerminar();
  return true;
}

CatalogoDB::Guardado CatalogoDB::Guarda(int clave, const QString& descripcion, const QVariantList& valores,
                                        const std::function<bool()>& valida) const {
  return Guarda(
      clave, descripcion, [&valores] { return valores; }, valida);
}

CatalogoDB::Guardado CatalogoDB::Guarda(int clave, const QString& descripcion,
                                        const std::function<QVariantList()>& valores,
                                        const std::function<bool()>& valida) const {
  EstadoCatalogo e;
  // Set in both modes: SegunModo then takes claveEdit as the key and refuses one that exists,
  // while SegunExistencia updates it.
  e.nuevo = true;
  e.claveEdit = clave;
  const DesenlaceGuardado r = revisa(e, descripcion);
  if (r.estado != Guardado::Listo) return r.estado;
  if (valida && !valida()) return Guardado::Invalido;
  e.valores = valoresDe(valores());
  // Runs the whole review again, this time taking the description from the values rather than from
  // the argument.
  return Guarda(e).estado;
}

CatalogoDB::Supresion CatalogoDB::Suprime(int clave, const std::function<bool()>& confirma) const {
  EstadoCatalogo e;
  e.claveEdit = clave;
  const DesenlaceSupresion r = RevisaSupresion(e);
  if (r.estado != Supresion::Lista) return r.estado;
  // Called without testing whether it is set, unlike valida, so callers must supply it.
  if (!confirma()) return Supresion::Cancelada;
  // Goes through the review once more, since the row can change while the question is open.
  return Suprime(e).estado;
}

}  // namespace tornix
