/*
 * Reads and writes the users, their templates, photos and access keys, plus the catalogues that go
 * with them. Reads use a Lectura, whose transaction lasts as long as the object. Single statement
 * writes go through ejecuta, and units of several steps through Acotada or UpdateDatos; these turn
 * a failure into a readable reason and keep its code. A missing row comes back from most lookups
 * as an empty optional, apart from a database error.
 */
#include "UsuariosDB.h"

#include "ZH.h"
#include "attendance/db/LimiteEspera.h"
#include "terminales/CeldaBiometrica.h"
#include "shared/Transaccion.h"

#include <QSqlError>
#include <QSqlQuery>

namespace tornix::enroll {

namespace {
const QString kSinFila = QStringLiteral("El usuario %1 no existe en TSUsuarios");

// A read in a transaction of its own, rolled back when done.
struct Lectura {
  // Declared before the query because q is built on its connection; on destruction the query goes
  // first and the transaction ends after it.
  Transaccion t;
  QSqlQuery q;
  explicit Lectura(const QSqlDatabase& db) : t(db), q(t.db()) {}
  Resultado<> ejecuta(const QString& sql, const QVariantList& valores) {
    // A transaction that did not start is reported here, before any statement runs.
    if (!t.iniciada()) return Error{t.error()};
    q.prepare(sql);
    // Values are bound by position even when the SQL names its placeholders, so they must be
    // listed in the order in which the names appear.
    for (int i = 0; i < valores.size(); ++i) q.bindValue(i, valores.at(i));
    if (!q.exec()) return Error{q.lastError().text(), q.lastError().nativeErrorCode()};
    return {};
  }
};

// Slot numbers become part of a column name, which cannot be bound, so they are checked first: 0
// and 4 are refused.
bool slotValido(int n) { return n >= 1 && n <= 3; }

// A list of the transfer dialogs through the catalogue family's reader.
Resultado<QVector<FilaCatalogo>> lista(const QSqlDatabase& db, const QString& sql, const QString& contexto,
                                       const QString& error, const QVariantList& valores = {}) {
  // The catalogue reader gets just the query and its error texts; the remaining fields keep their
  // defaults.
  DefCatalogo d;
  d.lista = sql;
  d.contexto = contexto;
  d.errLista = error;
  return CatalogoDB(db, d).Lista(valores);
}
const QString kErrUsuarios = QStringLiteral("Error al leer la tabla TSUsuarios");
}  // namespace

Resultado<> UsuariosDB::ejecuta(const QString& sql, const QVariantList& valores, int* filas) {
  QString conflicto;
  const Resultado<> r = db::EjecutaAcotado(db_, sql, valores, &conflicto, filas);
  // The text is replaced by the reason worked out from the result and the conflict, while the
  // original code stays available to the caller.
  if (!r) return Error{db::RazonEscritura(r, conflicto), r.codigo()};
  return r;
}

Resultado<> UsuariosDB::actualizaFila(const QString& sql, const QVariantList& valores, int id) {
  int filas = 0;
  if (Resultado<> r = ejecuta(sql, valores, &filas); !r) return r;
  // An update that matches no row is no SQL error, so the count is checked here. Writes that call
  // ejecuta directly report success for an unknown ID.
  if (filas == 0) return Error{kSinFila.arg(id)};
  return {};
}

Resultado<QString> UsuariosDB::ProtegePassword(const QString& password) {
  return usuarios::GuardaPassword(db_, password);
}

Resultado<> UsuariosDB::Acotada(const QSqlDatabase& db, const std::function<Resultado<>()>& unidad) {
  QString conflicto;
  // The unit returns its own result, so an error in one of its steps comes out here like that of a
  // single statement.
  const Resultado<> r = db::EscribeAcotado<void>(db, unidad, nullptr, &conflicto);
  if (!r) return Error{db::RazonEscritura(r, conflicto), r.codigo()};
  return r;
}

Resultado<QString> UsuariosDB::ClaroDePassword(const QString& guardado) { return usuarios::LeePassword(db_, guardado); }

Resultado<QString> UsuariosDB::LeePassword(int id, const QString& guardado) {
  // Acotada is passed along so that a write made during this call takes the same bounded path and
  // gives the same error texts.
  return usuarios::LeePassword(db_, id, guardado, &UsuariosDB::Acotada);
}

Resultado<std::optional<QString>> UsuariosDB::MuevePassword(int id, const QString& guardado) {
  return usuarios::MuevePassword(db_, id, guardado, &UsuariosDB::Acotada);
}

// Collects the new values, then writes them only if the row still holds what leida says. A row
// changed meanwhile is no error: it comes back as a Vigencia other than Escrita. On an error leida
// is put back, so the caller can try again from the same starting point.
Resultado<Vigencia> UsuariosDB::UpdateDatos(FilaLeida& leida, int claveDepartamento, int privilegio,
                                            const QString& rfid, const std::optional<QString>& password,
                                            const QString& nombre) {
  // Protected before the transaction: the key may have to be made first.
  QVariantMap nuevos{{QStringLiteral("NOMBRE"), nombre},
                     {QStringLiteral("CLAVEROL"), privilegio},
                     {QStringLiteral("CLAVEDEPARTAMENTO"), claveDepartamento},
                     {QStringLiteral("RFID"), rfid}};
  // Without a new password the column is not part of the update, and the stored one remains.
  if (password) {
    const Resultado<QString> p = ProtegePassword(*password);
    if (!p) return Error{p.error(), p.codigo()};
    nuevos.insert(QStringLiteral("PASSWORDFB"), *p);
  }
  // Decided from the values first read, before an attempt can change leida.
  const bool otroDepartamento =
      !MismoValor(leida.valores.value(QStringLiteral("CLAVEDEPARTAMENTO")), claveDepartamento);
  const FilaLeida antes = leida;
  QString conflicto;
  const Resultado<Vigencia> r = db::EscribeAcotado<Vigencia>(
      db_,
      [&]() -> Resultado<Vigencia> {
        leida = antes;  // each attempt from what the window read
        const Resultado<Vigencia> w = EscribeSiVigente(db_, leida, nuevos);
        // The employee row is touched only after the user row was written and only when the
        // department differs; a stale row ends here with nothing further changed.
        if (!w || *w != Vigencia::Escrita || !otroDepartamento) return w;
        QSqlQuery q(db_);
        q.prepare(
            QStringLiteral("Update Empleados Set ClaveDepartamento = :ClaveDepartamento Where ClaveEmpleado = :ID"));
        q.bindValue(QStringLiteral(":ClaveDepartamento"), claveDepartamento);
        // The user's ID is also the employee's key, which ties the two tables together.
        q.bindValue(QStringLiteral(":ID"), leida.llave.value(QStringLiteral("ID")));
        // Returning the error fails the whole unit, so the user and the employee do not end up in
        // different departments.
        if (!q.exec()) return Error{q.lastError().text(), q.lastError().nativeErrorCode()};
        return w;
      },
      nullptr, &conflicto);
  if (!r) {
    leida = antes;
    // Another workstation's locks or changes, told as such with what to do.
    return Error{db::RazonEscritura(r, conflicto), r.codigo()};
  }
  return r;
}

Resultado<> UsuariosDB::UpdateZH(int id, int numZH, int claveZH) {
  if (!slotValido(numZH)) return Error{QStringLiteral("Zona horaria %1 fuera de rango").arg(numZH)};
  // Slot 2 gives "Set ClaveZH2 = :ClaveZH"; the key itself is bound.
  return ejecuta(QStringLiteral("Update TSUsuarios Set ClaveZH%1 = :ClaveZH Where ID = :ID").arg(numZH), {claveZH, id});
}

Resultado<> UsuariosDB::UpdateGrupo(int id, int claveGrupo) {
  return ejecuta(QStringLiteral("Update TSUsuarios Set ClaveGrupo = :ClaveGrupo Where ID = :ID"), {claveGrupo, id});
}

Resultado<> UsuariosDB::UpdateDatosRFID(int id, const QString& rfid) {
  return ejecuta(QStringLiteral("Update TSUsuarios Set RFID = :RFID Where ID = :ID"), {rfid, id});
}

Resultado<> UsuariosDB::SuprimeRFID(int id) {
  return ejecuta(QStringLiteral("Update TSUsuarios Set RFID = '' Where ID = :ID"), {id});
}

Resultado<> UsuariosDB::SuprimeHuella(int id, int dedo) {
  // The finger number selects the column names, so a value outside the range must not reach the
  // SQL.
  if (dedo < 0 || dedo >= usuarios::kDedos) return Error{QStringLiteral("Dedo %1 fuera de rango").arg(dedo)};
  // The columns of both generations are emptied in one statement, so no template of either
  // algorithm stays behind for this finger.
  return ejecuta(QStringLiteral("Update TSUsuarios Set %1 = '', %2 = '' Where ID = :ID")
                     .arg(celda::Columna(9, dedo), celda::Columna(10, dedo)),
                 {id});
}

Resultado<> UsuariosDB::SuprimeRostro(int id) {
  // The full template is set to null, which TraeTemplateRostro reads as no face; the short one
  // becomes an empty text.
  return ejecuta(QStringLiteral("Update TSUsuarios Set TemplateRostro = null, TemplateFace = '' Where ID = :ID"), {id});
}

// A null jpeg clears the photo, while a non-null one is stored as given, even if empty. In both
// cases the slot becomes the active one: with n = 2 the statement sets FotoActiva = 2 and Foto2.
Resultado<> UsuariosDB::UpdateFoto(int id, const QByteArray* jpeg, int n) {
  if (!slotValido(n)) return Error{QStringLiteral("Foto %1 fuera de rango").arg(n)};
  if (jpeg)
    return ejecuta(QStringLiteral("Update TSUsuarios Set FotoActiva = %1, Foto%1 = :Foto Where ID = :ID").arg(n),
                   {*jpeg, id});
  return ejecuta(QStringLiteral("Update TSUsuarios Set FotoActiva = %1, Foto%1 = null Where ID = :ID").arg(n), {id});
}

Resultado<> UsuariosDB::UpdateFotoEmpleado(int claveEmpleado, const QByteArray* jpeg) {
  if (jpeg)
    return ejecuta(QStringLiteral("Update Empleados Set FotoEmpleado = :Foto Where ClaveEmpleado = :ClaveEmpleado"),
                   {*jpeg, claveEmpleado});
  return ejecuta(QStringLiteral("Update Empleados Set FotoEmpleado = null Where ClaveEmpleado = :ClaveEmpleado"),
                 {claveEmpleado});
}

Resultado<> UsuariosDB::UpdateFotoActiva(int id, int n) {
  // The number is bound and not part of a column name. With a value outside 1 to 3,
  // ConsultaUsuarios returns null for the photo.
  return ejecuta(QStringLiteral("Update TSUsuarios Set FotoActiva = :FotoActiva Where ID = :ID"), {n, id});
}

Resultado<> UsuariosDB::UpdateHuella(int id, int dedo, int algoritmo, const QString& celda) {
  if (dedo < 0 || dedo >= usuarios::kDedos) return Error{QStringLiteral("Dedo %1 fuera de rango").arg(dedo)};
  // Only the column of the given algorithm changes; the finger's template of the other generation
  // stays as it is.
  return ejecuta(
      QStringLiteral("Update TSUsuarios Set %1 = :Template Where ID = :ID").arg(celda::Columna(algoritmo, dedo)),
      {celda, id});
}

// Builds one update over all the fingers of one algorithm, so they change together or not at all.
// Empty cells are written too and erase what was stored. An unknown ID is an error here.
Resultado<> UsuariosDB::UpdateHuellas(int id, int algoritmo, const Celdas& celdas) {
  QStringList asignaciones;
  QVariantList valores;
  for (int d = 0; d < usuarios::kDedos; ++d) {
    const QString columna = celda::Columna(algoritmo, d);
    // Each placeholder carries its column's name, and the value is added in the same pass, which
    // keeps names and positions in step.
    asignaciones << columna + QStringLiteral(" = :") + columna;
    valores << celdas[d];
  }
  // The ID goes last because its placeholder closes the statement.
  valores << id;
  return actualizaFila(
      QStringLiteral("Update TSUsuarios Set %1 Where ID = :ID").arg(asignaciones.join(QStringLiteral(", "))), valores,
      id);
}

Resultado<> UsuariosDB::UpdateRostro(int id, const QString& celdaRostro, const QString& corta) {
  // Both forms of the face are set in one statement so that they stay in step. ABlob is undone by
  // DeBlob in TraeTemplateRostro.
  return actualizaFila(QStringLiteral("Update TSUsuarios Set TemplateRostro = :TemplateRostro, TemplateFace = "
                                      ":TemplateFace Where ID = :ID"),
                       {celda::ABlob(celdaRostro), corta, id}, id);
}

Resultado<std::optional<Huellas>> UsuariosDB::TraeHuellas(int id) {
  QStringList columnas{QStringLiteral("TemplateFace")};
  // The two generations alternate by finger after the face, and the loop that reads the row relies
  // on this order.
  for (int d = 0; d < usuarios::kDedos; ++d) columnas << celda::Columna(9, d) << celda::Columna(10, d);
  Lectura l(db_);
  if (auto r = l.ejecuta(QStringLiteral("Select %1 From TSUsuarios Where ID = :ID").arg(columnas.join(", ")), {id}); !r)
    return Error{r.error()};
  if (!l.q.next()) return std::optional<Huellas>();
  Huellas h;
  h.face = l.q.value(0).toString();
  for (int d = 0; d < usuarios::kDedos; ++d) {
    // Position 0 is the face, so finger 3 has its version 9 cell at 7 and its version 10 cell at
    // 8.
    h.t9[d] = l.q.value(1 + 2 * d).toString();
    h.t10[d] = l.q.value(2 + 2 * d).toString();
  }
  return std::optional<Huellas>(h);
}

Resultado<std::optional<Fotos>> UsuariosDB::TraeFoto(int id) {
  Lectura l(db_);
  if (auto r = l.ejecuta(QStringLiteral("Select FotoActiva, Foto1, Foto2, Foto3 From TSUsuarios Where ID = :ID"), {id});
      !r)
    return Error{r.error()};
  if (!l.q.next()) return std::optional<Fotos>();
  Fotos f;
  f.activa = l.q.value(0).toInt();
  for (int i = 0; i < 3; ++i) {
    // A null photo and an empty one both give an empty byte array, so the null test is kept apart
    // in hay.
    f.hay[i] = !l.q.value(1 + i).isNull();
    f.fotos[i] = l.q.value(1 + i).toByteArray();
  }
  return std::optional<Fotos>(f);
}

Resultado<std::optional<QString>> UsuariosDB::TraeTemplateRostro(int id) {
  Lectura l(db_);
  if (auto r = l.ejecuta(QStringLiteral("Select TemplateRostro From TSUsuarios Where ID = :ID"), {id}); !r)
    return Error{r.error()};
  // An unknown user and a user without a face give the same empty result; callers cannot tell them
  // apart.
  if (!l.q.next() || l.q.value(0).isNull()) return std::optional<QString>();
  return std::optional<QString>(celda::DeBlob(l.q.value(0).toByteArray()));
}

Resultado<std::optional<ZonaHoraria>> UsuariosDB::TraeZH(int claveZH) {
  Lectura l(db_);
  if (auto r = l.ejecuta(
          QStringLiteral("Select First 1 ClaveZH, DescripcionZH From TSZonasHorarias Where ClaveZH = :ClaveZH"),
          {claveZH});
      !r)
    return Error{r.error()};
  if (!l.q.next()) return std::optional<ZonaHoraria>();
  return std::optional<ZonaHoraria>(ZonaHoraria{l.q.value(0).toInt(), l.q.value(1).toString()});
}

// Rows come in key order, not slot order, and a repeated key does not repeat its row: for keys 3,
// 1 and 3, zone 1 comes first and zone 3 follows once. Keys without a zone are left out, so the
// result may be shorter than three.
Resultado<QVector<std::pair<int, QString>>> UsuariosDB::PerfilZonas(const std::array<int, 3>& claves) {
  Lectura l(db_);
  if (auto r = l.ejecuta(QStringLiteral("Select ClaveZH, ZH From TSZonasHorarias Where ClaveZH In (:Z1, :Z2, :Z3) "
                                        "Order By ClaveZH"),
                         {claves[0], claves[1], claves[2]});
      !r)
    return Error{r.error()};
  QVector<std::pair<int, QString>> zonas;
  while (l.q.next()) zonas.push_back({l.q.value(0).toInt(), l.q.value(1).toString()});
  return zonas;
}

Resultado<std::optional<Grupo>> UsuariosDB::TraeGrupo(int claveGrupo) {
  Lectura l(db_);
  if (auto r = l.ejecuta(QStringLiteral("Select First 1 DescripcionGrupo, ClaveZH1, ClaveZH2, ClaveZH3 From TSGrupos "
                                        "Where ClaveGrupo = :ClaveGrupo"),
                         {claveGrupo});
      !r)
    return Error{r.error()};
  if (!l.q.next()) return std::optional<Grupo>();
  Grupo g;
  g.descripcion = l.q.value(0).toString();
  // A null zone in the group becomes 0.
  for (int i = 0; i < 3; ++i) g.zonas[i] = l.q.value(1 + i).toInt();
  return std::optional<Grupo>(g);
}

Resultado<std::optional<QString>> UsuariosDB::TraeDepartamento(int claveDepartamento) {
  Lectura l(db_);
  if (auto r = l.ejecuta(QStringLiteral("Select First 1 DescripcionDepartamento From Departamentos Where "
                                        "ClaveDepartamento = :ClaveDepartamento"),
                         {claveDepartamento});
      !r)
    return Error{r.error()};
  if (!l.q.next()) return std::optional<QString>();
  return std::optional<QString>(l.q.value(0).toString());
}

Resultado<bool> UsuariosDB::ExisteZH(int claveZH) {
  Lectura l(db_);
  if (auto r = l.ejecuta(QStringLiteral("Select Count(*) From TSZonasHorarias Where ClaveZH = :ClaveZH"), {claveZH});
      !r)
    return Error{r.error()};
  // A count gives a row even when nothing matches, so a missing row here means that the fetch
  // failed.
  if (!l.q.next()) return Error{l.q.lastError().text()};
  return l.q.value(0).toInt() > 0;
}

Resultado<QVector<FilaCatalogo>> UsuariosDB::PerfilDias(const std::array<int, 3>& claves) {
  Lectura l(db_);
  // Plain question marks are bound in order, one per slot; as in PerfilZonas, a repeated key
  // yields its zone once.
  if (auto r = l.ejecuta(QStringLiteral("Select ClaveZH, %1 From TSZonasHorarias Where ClaveZH = ? Or ClaveZH = ? Or "
                                        "ClaveZH = ? Order By ClaveZH")
                             .arg(zh::ColumnasDiasSQL()),
                         {claves[0], claves[1], claves[2]});
      !r)
    return Error{r.error()};
  QVector<FilaCatalogo> filas;
  while (l.q.next()) {
    FilaCatalogo f;
    // The zone key plus seven days make eight values, so this count must agree with
    // ColumnasDiasSQL.
    for (int c = 0; c < 8; ++c) f << l.q.value(c);
    filas.push_back(f);
  }
  return filas;
}

// Both profiles share the first four columns and differ in the rest, whose order must match the
// titles and row positions used by the transfer dialogs. The left joins keep users whose
// department or group is missing; for such a group GrupoExiste is 0. An id of 0 lists everyone.
Resultado<QVector<FilaCatalogo>> UsuariosDB::UsuariosPerfil(PerfilAcceso perfil, int id, const QString& contexto) {
  const bool grupo = perfil == PerfilAcceso::Grupo;
  const QString columnas =
      grupo ? QStringLiteral(
                  "U.ClaveGrupo, G.DescripcionGrupo, CASE WHEN G.ClaveGrupo IS NULL THEN 0 ELSE 1 END AS GrupoExiste")
            : QStringLiteral("U.ClaveZH1, U.ClaveZH2, U.ClaveZH3");
  // Only the group profile needs this table. The join text goes ahead of the optional filter, as
  // SQL requires.
  const QString join = grupo ? QStringLiteral(" LEFT JOIN TSGrupos G ON G.ClaveGrupo = U.ClaveGrupo") : QString();
  return lista(
      db_,
      QStringLiteral("SELECT U.ID, U.Nombre, U.ClaveDepartamento, D.DescripcionDepartamento, %1 FROM TSUsuarios U "
                     "LEFT JOIN Departamentos D ON D.ClaveDepartamento = U.ClaveDepartamento%2%3 ORDER BY U.ID")
          .arg(columnas, join, id != 0 ? QStringLiteral(" WHERE U.ID = ?") : QString()),
      contexto, kErrUsuarios, id != 0 ? QVariantList{id} : QVariantList{});
}

// Starts from the zones, so a zone that applies to no user appears with a null ID, which ZonasDe
// skips. The OR in the join matches a zone once per user: with ClaveZH1 and ClaveZH2 both 2, zone
// 2 is listed once for that user.
Resultado<QVector<FilaCatalogo>> UsuariosDB::ZonasPerfil(PerfilAcceso perfil, const QString& contexto) {
  const QString sql =
      perfil == PerfilAcceso::Grupo
          ? QStringLiteral(
                "SELECT U.ID, G.ClaveGrupo, Z.ClaveZH, Z.DescripcionZH, %1, Z.ZH FROM TSZonasHorarias Z "
                "LEFT OUTER JOIN TSGrupos G ON Z.ClaveZH = G.ClaveZH1 OR Z.ClaveZH = G.ClaveZH2 OR "
                "Z.ClaveZH = G.ClaveZH3 LEFT OUTER JOIN TSUsuarios U ON U.ClaveGrupo = G.ClaveGrupo "
                "ORDER BY U.ID, Z.ClaveZH")
          : QStringLiteral(
                "SELECT U.ID, Z.ClaveZH, Z.DescripcionZH, %1, Z.ZH FROM TSZonasHorarias Z "
                "LEFT OUTER JOIN TSUsuarios U ON Z.ClaveZH = U.ClaveZH1 OR Z.ClaveZH = U.ClaveZH2 OR "
                "Z.ClaveZH = U.ClaveZH3 ORDER BY U.ID, Z.ClaveZH");
  return lista(db_, sql.arg(zh::ColumnasDiasSQL()), contexto,
               QStringLiteral("Error al leer la tabla de Zonas Horarias"));
}

Resultado<QVector<FilaCatalogo>> UsuariosDB::UsuariosMensajes(const QString& contexto) {
  return lista(db_,
               QStringLiteral("SELECT U.ID, U.Nombre, U.ClaveRol, U.ClaveDepartamento, D.DescripcionDepartamento FROM "
                              "TSUsuarios U LEFT JOIN Departamentos D ON D.ClaveDepartamento = U.ClaveDepartamento "
                              "ORDER BY U.ID"),
               contexto, kErrUsuarios);
}

// The caller states how many values to copy from each row, and the number must follow the select
// list: a lower one would drop the last columns.
Resultado<QVector<QVariantList>> UsuariosDB::Filas(const QString& sql, int columnas) {
  Lectura l(db_);
  if (auto r = l.ejecuta(sql, {}); !r) return Error{r.error()};
  QVector<QVariantList> filas;
  while (l.q.next()) {
    QVariantList f;
    for (int c = 0; c < columnas; ++c) f << l.q.value(c);
    filas.push_back(std::move(f));
  }
  return filas;
}

// Each user comes in one row with keys and descriptions side by side. The zone table is joined
// three times, under one alias per slot, and left joins keep users whose keys match nothing. The
// photo is the active slot's. The 16 passed to Filas is the number of columns selected.
Resultado<QVector<QVariantList>> UsuariosDB::ConsultaUsuarios() {
  return Filas(
      QStringLiteral("Select U.ID, U.Nombre, U.RFID, "
                     "Case U.FotoActiva When 1 Then U.Foto1 When 2 Then U.Foto2 When 3 Then U.Foto3 Else Null End, "
                     "U.ClaveRol, R.DescripcionRol, U.ClaveDepartamento, D.DescripcionDepartamento, U.ClaveGrupo, "
                     "G.DescripcionGrupo, U.ClaveZH1, Z1.DescripcionZH, U.ClaveZH2, Z2.DescripcionZH, U.ClaveZH3, "
                     "Z3.DescripcionZH "
                     "From TSUsuarios U "
                     "Left Join TSRoles R On R.ClaveRol = U.ClaveRol "
                     "Left Join Departamentos D On D.ClaveDepartamento = U.ClaveDepartamento "
                     "Left Join TSGrupos G On G.ClaveGrupo = U.ClaveGrupo "
                     "Left Join TSZonasHorarias Z1 On Z1.ClaveZH = U.ClaveZH1 "
                     "Left Join TSZonasHorarias Z2 On Z2.ClaveZH = U.ClaveZH2 "
                     "Left Join TSZonasHorarias Z3 On Z3.ClaveZH = U.ClaveZH3 "
                     "Order By U.ID"),
      16);
}

Resultado<std::optional<int>> UsuariosDB::DepartamentoEmpleado(int claveEmpleado) {
  Lectura l(db_);
  if (auto r = l.ejecuta(QStringLiteral("Select ClaveDepartamento From Empleados Where ClaveEmpleado = :ClaveEmpleado"),
                         {claveEmpleado});
      !r)
    return Error{r.error()};
  // No such employee gives an empty optional, while an employee without a department gives 0.
  if (!l.q.next()) return std::optional<int>();
  return std::optional<int>(l.q.value(0).toInt());
}

Resultado<bool> UsuariosDB::ExisteID(int id) {
  Lectura l(db_);
  if (auto r = l.ejecuta(QStringLiteral("Select Count(*) as Existe From TSUsuarios Where ID = :ID"), {id}); !r)
    return Error{r.error()};
  return l.q.next() && l.q.value(0).toInt() > 0;
}

// Updates the user when the ID exists and inserts it otherwise. The password is protected before
// either write, so a failure there leaves the table untouched. An update does not change the
// department; an insert takes it from the employee.
Resultado<> UsuariosDB::EscribeDatos(int id, const QString& nombre, const QString& password, const QString& rfid,
                                     int privilegio) {
  const auto existe = ExisteID(id);
  if (!existe) return Error{existe.error()};
  const Resultado<QString> protegido = ProtegePassword(password);
  if (!protegido) return Error{protegido.error(), protegido.codigo()};
  const QString guardado = *protegido;
  if (*existe)
    return ejecuta(QStringLiteral("Update TSUsuarios Set Nombre = :Nombre, PasswordFB = :Password, ClaveRol = "
                                  ":Privilege, RFID = :RFID Where ID = :ID"),
                   {nombre, guardado, privilegio, rfid, id});
  // The department is required: the employee's own.
  const auto depto = DepartamentoEmpleado(id);
  if (!depto) return Error{depto.error()};
  // The outer value tells whether the read worked, the inner one whether the employee exists.
  // Without an employee there is no department to insert, so the user is not created.
  if (!*depto) return Error{QStringLiteral("El empleado %1 no existe").arg(id)};
  return ejecuta(QStringLiteral("Insert Into TSUsuarios (Nombre, PasswordFB, ClaveRol, RFID, ID, ClaveDepartamento) "
                                "Values (:Nombre, :Password, :Privilege, :RFID, :ID, :ClaveDepartamento)"),
                 {nombre, guardado, privilegio, rfid, id, **depto});
}

}  // namespace tornix::enroll
