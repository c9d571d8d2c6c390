/*
 * Maps rows already read from a payroll package's tables onto records of the employee, department,
 * position and incidence tables, and writes them. Each import function supplies the columns it
 * reads and a lambda that builds one row's record; the shared loop checks the columns, runs the
 * lambda on each row and passes its record to Escribe, ending at the first failed write. One row
 * filter serves both FiltraOrigen and the employee imports, so the two agree on which rows count.
 * The functions at the end list a database's tables, sort NOI 5 names by prefix, and read a table
 * only when its name is in the list given.
 */
#include "ImportaCatalogos.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>

namespace tornix::nomina {

namespace {

// A null value reads as an empty string, and blanks at either end stay in the text.
QString texto(const TablaOrigen& t, int f, const QString& c) { return t.valor(f, c).toString(); }

// A status code: CHAR columns come padded with blanks, which are no part of it.
QString codigo(const TablaOrigen& t, int f, const QString& c) {
  // Only trailing blanks go: "A  " becomes "A", while a leading blank stays and makes the code
  // differ.
  QString s = texto(t, f, c);
  while (s.endsWith(QLatin1Char(' '))) s.chop(1);
  return s;
}

// The integer of a value read as text; 0 when null or not a number.
int entero(const TablaOrigen& t, int f, const QString& c) {
  bool ok = false;
  // Trimming lets padded text through, so " 12 " gives 12; "12.5" is no integer and gives 0.
  // Callers cannot tell that 0 from a stored 0.
  const int v = t.valor(f, c).toString().trimmed().toInt(&ok);
  return ok ? v : 0;
}

// Whether an employee row passes the package's table filter.
bool ofrecida(const TablaOrigen& t, int f, Paquete p) {
  // NOI 5 and ContPaq rows fall through to the final true. NOI 5 does have a status test, but it
  // depends on whether the key already exists, so ImportaEmpleadosNoi makes it.
  if (p == Paquete::Noi4) {
    const QString s = codigo(t, f, QStringLiteral("STATUS"));
    return s == QLatin1String("A") || s == QLatin1String("R");
  }
  if (p == Paquete::NomiPaq) return codigo(t, f, QStringLiteral("EstadoEmpleado")) == QLatin1String("A");
  return true;
}

// The row loop of every import: progress, the row's record (nothing = skipped),
// its write; the first failed write stops it.
ResultadoImportacion importa(const QSqlDatabase& db, const TablaOrigen& t, const Destino& d, const Avance& avance,
                             const QStringList& columnas,
                             const std::function<std::optional<Registro>(int fila)>& registro,
                             const std::function<void(int fila, const Registro&)>& insertado = {},
                             const std::function<QVector<QPair<QString, QVariant>>(int fila)>& soloInsert = {}) {
  ResultadoImportacion r;
  // A source without a column it maps fails before any write.
  for (const QString& c : columnas)
    if (!t.filas.isEmpty() && !t.tiene(c)) {
      // A source with no rows skips the column check and ends as a success with nothing written.
      r.error = MensajeErrorActualizar(QStringLiteral("No existe la columna %1").arg(c));
      return r;
    }
  for (int i = 0; i < t.filas.size(); ++i) {
    // Progress is reported before the row is handled and counts skipped rows too, so it runs from
    // 1 to the number of source rows whatever the filter drops.
    if (avance) avance(i + 1, int(t.filas.size()));
    const auto reg = registro(i);
    if (!reg) continue;
    const auto w = Escribe(db, d, *reg, soloInsert ? soloInsert(i) : QVector<QPair<QString, QVariant>>{});
    // Rows written before the failure stay written, and escritas and insertadas still describe
    // them beside the error.
    if (!w.ok()) {
      r.error = MensajeErrorActualizar(w.error());
      return r;
    }
    ++r.escritas;
    // A true result marks an insert. Updates add to escritas alone, so insertadas can be shorter
    // than the count.
    if (*w) {
      r.insertadas << reg->clave;
      // Called only once the write has succeeded, so the callback never hears of a row that was
      // not stored.
      if (insertado) insertado(i, *reg);
    }
  }
  return r;
}

// One text column: the name it is written under and the name it is read by.
struct Texto {
  const char* destino;
  const char* origen;
};
// ImportaEmpleadosNoi walks this table twice, to fill the record and to list the required columns.
// A pair added here therefore also becomes a column without which the import refuses to start.
const Texto kTextosNoi[] = {{"RFC", "R_F_C_"},
                            {"CURP", "CURP"},
                            {"SeguroSocial", "IMSS"},
                            {"Nombre", "NOMBRE"},
                            {"ApellidoPaterno", "AP_PAT_"},
                            {"ApellidoMaterno", "AP_MAT_"},
                            {"Sexo", "SEXO"},
                            {"Calle", "CALLE"},
                            {"Colonia", "COLONIA"},
                            {"Municipio", "CD_POBLAC"},
                            {"Localidad", "LOCALI_NOM"},
                            {"CP", "COD_POST"},
                            {"EMail", "EMAIL"},
                            {"TelefonoCasa", "TELEFONO"},
                            {"TelefonoTrabajo", "TELEFONO2"}};

// The names are decoded as Latin-1, so they must be plain ASCII; an accented letter in a UTF-8
// source would come out as two characters.
QStringList lista(std::initializer_list<const char*> v) {
  QStringList r;
  for (const char* c : v) r << QLatin1String(c);
  return r;
}

}  // namespace

// The column list is copied even when no row passes, so the result can still be checked for its
// columns. Kept rows hold their order but are renumbered: if row 0 is dropped, the old row 1
// becomes row 0.
TablaOrigen FiltraOrigen(const TablaOrigen& t, Paquete p) {
  TablaOrigen r;
  r.columnas = t.columnas;
  for (int f = 0; f < t.filas.size(); ++f)
    if (ofrecida(t, f, p)) r.filas << t.filas[f];
  return r;
}

ResultadoImportacion ImportaEmpleadosNoi(const QSqlDatabase& db, const TablaOrigen& t, Paquete p,
                                         const QString& statusAlta, const Avance& avance,
                                         const EspejoEmpleado& espejo) {
  // The lambda captures by reference, which holds because importa runs it only before this
  // function returns.
  auto registro = [&](int f) -> std::optional<Registro> {
    if (!ofrecida(t, f, p)) return std::nullopt;
    Registro r;
    r.clave = entero(t, f, QStringLiteral("CLAVE"));
    // NOI 5 lets a known key through whatever its status, so existing employees go on being
    // updated. With statusAlta "A", a row of status "B" is written if its key is stored and
    // skipped if it is not.
    if (p == Paquete::Noi5) {
      const auto existe = Existe(db, kEmpleados, r.clave);
      // A failed lookup counts as a new key, so such a row must still pass the status and key
      // tests below.
      const bool alta = !existe.ok() || !*existe;
      // The row's code has lost its padding but statusAlta is compared as given, so it must come
      // without trailing blanks. A new key must also be positive, which drops rows whose CLAVE is
      // not a number.
      if (alta && (codigo(t, f, QStringLiteral("STATUS")) != statusAlta || r.clave <= 0)) return std::nullopt;
    }
    // Keeps the key as the package spells it: " 0012" gives key 12 but Referencia "0012", leading
    // zeros included.
    r.pon(QStringLiteral("Referencia"), texto(t, f, QStringLiteral("CLAVE")).trimmed());
    const QVariant alta = t.valor(f, QStringLiteral("FECH_ALTA"));
    // A null date is left out of the record instead of being set to an empty one.
    if (!alta.isNull()) r.pon(QStringLiteral("FechaAlta"), alta.toDateTime());
    // A department or position that is null or not a number is written as 0.
    r.pon(QStringLiteral("ClaveDepartamento"), entero(t, f, QStringLiteral("DEPTO")));
    r.pon(QStringLiteral("ClavePuesto"), entero(t, f, QStringLiteral("PUESTO")));
    for (const auto& x : kTextosNoi) r.pon(QLatin1String(x.destino), texto(t, f, QLatin1String(x.origen)));
    return r;
  };
  // Runs for inserted rows only, and does nothing for NOI 4.x or when the caller passed no espejo,
  // since an empty std::function tests false.
  auto insertado = [&](int f, const Registro& r) {
    if (p != Paquete::Noi5 || !espejo) return;
    // Each part is trimmed on its own, so padding does not widen the gaps: "ANA  " and "RUIZ "
    // join as "ANA RUIZ". The separators are fixed, so an empty last part leaves one blank at the
    // end.
    const QString nombre = texto(t, f, QStringLiteral("NOMBRE")).trimmed() + QLatin1Char(' ') +
                           texto(t, f, QStringLiteral("AP_PAT_")).trimmed() + QLatin1Char(' ') +
                           texto(t, f, QStringLiteral("AP_MAT_")).trimmed();
    espejo(r.clave, nombre, entero(t, f, QStringLiteral("DEPTO")));
  };
  QStringList columnas{QStringLiteral("CLAVE"), QStringLiteral("FECH_ALTA"), QStringLiteral("DEPTO"),
                       QStringLiteral("PUESTO")};
  // Required for both NOI versions: the row filter reads it for NOI 4.x, the new-key test for NOI
  // 5.
  columnas << QStringLiteral("STATUS");
  for (const auto& x : kTextosNoi) columnas << QLatin1String(x.origen);
  return importa(db, t, kEmpleados, avance, columnas, registro, insertado);
}

// The package's own CLAVE is kept as the key, so the DEPTO number that ImportaEmpleadosNoi stores
// in ClaveDepartamento refers to the same department.
ResultadoImportacion ImportaDepartamentosNoi(const QSqlDatabase& db, const TablaOrigen& t, const Avance& avance) {
  return importa(db, t, kDepartamentos, avance, lista({"CLAVE", "NOMBRE", "CUENTA_COI"}),
                 [&](int f) -> std::optional<Registro> {
                   Registro r;
                   r.clave = entero(t, f, QStringLiteral("CLAVE"));
                   r.pon(QStringLiteral("DescripcionDepartamento"), texto(t, f, QStringLiteral("NOMBRE")));
                   r.pon(QStringLiteral("CuentaContable"), texto(t, f, QStringLiteral("CUENTA_COI")));
                   return r;
                 });
}

// Keys are kept here too, matching the PUESTO number stored in each employee's ClavePuesto.
ResultadoImportacion ImportaPuestosNoi(const QSqlDatabase& db, const TablaOrigen& t, const Avance& avance) {
  return importa(db, t, kPuestos, avance, lista({"CLAVE", "NOMBRE"}), [&](int f) -> std::optional<Registro> {
    Registro r;
    r.clave = entero(t, f, QStringLiteral("CLAVE"));
    r.pon(QStringLiteral("DescripcionPuesto"), texto(t, f, QStringLiteral("NOMBRE")));
    return r;
  });
}

ResultadoImportacion ImportaFaltasNoi5(const QSqlDatabase& db, const TablaOrigen& t, const Avance& avance) {
  return importa(db, t, kIncidencias, avance,
                 lista({"CLAVEFALTA", "DESCRIP", "AFESEPTDIA", "AFECDIAPTU", "AFEDIAINFO", "AFEDIAIMSS"}),
                 [&](int f) -> std::optional<Registro> {
                   Registro r;
                   r.clave = entero(t, f, QStringLiteral("CLAVEFALTA"));
                   // A row without a positive key is passed over: it is neither counted nor
                   // reported as an error.
                   if (r.clave <= 0) return std::nullopt;
                   r.pon(QStringLiteral("DescripcionIncidencia"), texto(t, f, QStringLiteral("DESCRIP")));
                   // Set on every row, since this source holds absence types only.
                   r.pon(QStringLiteral("EsFalta"), 1);
                   // This code and the next three are copied as the package's text, with no
                   // conversion to a number or a flag.
                   r.pon(QStringLiteral("Dia7"), texto(t, f, QStringLiteral("AFESEPTDIA")));
                   r.pon(QStringLiteral("PTU"), texto(t, f, QStringLiteral("AFECDIAPTU")));
                   r.pon(QStringLiteral("INFONAVIT"), texto(t, f, QStringLiteral("AFEDIAINFO")));
                   r.pon(QStringLiteral("IMSS"), texto(t, f, QStringLiteral("AFEDIAIMSS")));
                   return r;
                 });
}

ResultadoImportacion ImportaEmpleadosNomiPaq(const QSqlDatabase& db, const TablaOrigen& t, Paquete p,
                                             const Avance& avance) {
  auto registro = [&](int f) -> std::optional<Registro> {
    if (!ofrecida(t, f, p)) return std::nullopt;
    Registro r;
    // The keys here are converted straight from the variant, without the text step the NOI imports
    // use; null gives 0.
    r.clave = t.valor(f, QStringLiteral("IdEmpleado")).toInt();
    r.pon(QStringLiteral("Referencia"), texto(t, f, QStringLiteral("CodigoEmpleado")));
    r.pon(QStringLiteral("ClaveDepartamento"), t.valor(f, QStringLiteral("IdDepartamento")).toInt());
    r.pon(QStringLiteral("ClavePuesto"), t.valor(f, QStringLiteral("IdPuesto")).toInt());
    r.pon(QStringLiteral("RFC"), texto(t, f, QStringLiteral("RFC")));
    r.pon(QStringLiteral("CURP"), texto(t, f, QStringLiteral("CURPI")));
    r.pon(QStringLiteral("SeguroSocial"), texto(t, f, QStringLiteral("NumeroSeguroSocial")));
    const QVariant alta = t.valor(f, QStringLiteral("FechaAlta"));
    // A null date becomes the moment of the import. The value is worked out once per row, so both
    // date columns below receive the same instant.
    const QDateTime fechaAlta = alta.isNull() ? QDateTime::currentDateTime() : alta.toDateTime();
    r.pon(QStringLiteral("FechaAlta"), fechaAlta);
    r.pon(QStringLiteral("FechaDeContratacion"), fechaAlta);
    // A birth date the package does not give never replaces a stored one; a
    // new row takes the column's default, the moment of the import.
    const QVariant nacimiento = t.valor(f, QStringLiteral("FechaNacimiento"));
    if (!nacimiento.isNull()) r.pon(QStringLiteral("FechaDeNacimiento"), nacimiento.toDateTime());
    r.pon(QStringLiteral("Nombre"), texto(t, f, QStringLiteral("Nombre")));
    r.pon(QStringLiteral("ApellidoPaterno"), texto(t, f, QStringLiteral("ApellidoPaterno")));
    r.pon(QStringLiteral("ApellidoMaterno"), texto(t, f, QStringLiteral("ApellidoMaterno")));
    r.pon(QStringLiteral("Sexo"), texto(t, f, QStringLiteral("Sexo")));
    r.pon(QStringLiteral("Calle"), texto(t, f, QStringLiteral("Direccion")));
    // The package keeps no such columns: they are written empty.
    for (const char* c : {"Colonia", "Municipio", "Localidad", "EMail"}) r.pon(QLatin1String(c), QString());
    r.pon(QStringLiteral("CP"), texto(t, f, QStringLiteral("CodigoPostal")));
    // The package offers a single telephone column, which fills both the home and the work number.
    r.pon(QStringLiteral("TelefonoCasa"), texto(t, f, QStringLiteral("Telefono")));
    r.pon(QStringLiteral("TelefonoTrabajo"), texto(t, f, QStringLiteral("Telefono")));
    return r;
  };
  QStringList columnas = lista({"IdEmpleado", "CodigoEmpleado", "IdDepartamento", "IdPuesto", "RFC", "CURPI",
                                "NumeroSeguroSocial", "FechaAlta", "FechaNacimiento", "Nombre", "ApellidoPaterno",
                                "ApellidoMaterno", "Sexo", "Direccion", "CodigoPostal", "Telefono"});
  // Demanded only for NomiPaq, the one package here whose row filter reads it; a ContPaq source
  // may lack the column.
  if (p == Paquete::NomiPaq) columnas << QStringLiteral("EstadoEmpleado");
  return importa(db, t, kEmpleados, avance, columnas, registro);
}

ResultadoImportacion ImportaDepartamentosNomiPaq(const QSqlDatabase& db, const TablaOrigen& t, const Avance& avance) {
  return importa(db, t, kDepartamentos, avance, lista({"IDDepartamento", "Descripcion", "CuentaCW"}),
                 [&](int f) -> std::optional<Registro> {
                   Registro r;
                   // Keeps the package's number, the one ImportaEmpleadosNomiPaq stores in
                   // ClaveDepartamento.
                   r.clave = t.valor(f, QStringLiteral("IDDepartamento")).toInt();
                   r.pon(QStringLiteral("DescripcionDepartamento"), texto(t, f, QStringLiteral("Descripcion")));
                   r.pon(QStringLiteral("CuentaContable"), texto(t, f, QStringLiteral("CuentaCW")));
                   return r;
                 });
}

ResultadoImportacion ImportaPuestosNomiPaq(const QSqlDatabase& db, const TablaOrigen& t, const Avance& avance) {
  return importa(db, t, kPuestos, avance, lista({"IDPuesto", "Descripcion"}), [&](int f) -> std::optional<Registro> {
    Registro r;
    // Likewise the number that employees carry in ClavePuesto.
    r.clave = t.valor(f, QStringLiteral("IDPuesto")).toInt();
    r.pon(QStringLiteral("DescripcionPuesto"), texto(t, f, QStringLiteral("Descripcion")));
    return r;
  });
}

ResultadoImportacion ImportaIncidenciasNomiPaq(const QSqlDatabase& db, const TablaOrigen& t, const Avance& avance) {
  return importa(db, t, kIncidencias, avance,
                 lista({"IdTipoIncidencia", "Descripcion", "Mnemonico", "TipoIncidencia", "DerechoSueldo"}),
                 [&](int f) -> std::optional<Registro> {
                   Registro r;
                   r.clave = t.valor(f, QStringLiteral("IdTipoIncidencia")).toInt();
                   const QString mnemonico = texto(t, f, QStringLiteral("Mnemonico"));
                   // This one test drives two opposite flags: "D" gives AfectarDia 1 and
                   // EntrarTarde 0, and any other value gives 0 and 1.
                   const bool dia = texto(t, f, QStringLiteral("TipoIncidencia")) == QLatin1String("D");
                   r.pon(QStringLiteral("DescripcionIncidencia"), texto(t, f, QStringLiteral("Descripcion")));
                   r.pon(QStringLiteral("DescripcionCorta"), mnemonico);
                   // The time of the import, taken anew for each row and not read from the source.
                   r.pon(QStringLiteral("Fecha"), QDateTime::currentDateTime());
                   r.pon(QStringLiteral("Sancion"), mnemonico == QLatin1String("CAST") ? 1 : 0);
                   r.pon(QStringLiteral("AfectarDia"), dia ? 1 : 0);
                   // toBool reads null, 0, and the texts "", "0" and "false" as false; other
                   // numbers and texts count as true.
                   r.pon(QStringLiteral("ConGoceDeSueldo"),
                         t.valor(f, QStringLiteral("DerechoSueldo")).toBool() ? 1 : 0);
                   r.pon(QStringLiteral("EntrarTarde"), dia ? 0 : 1);
                   r.pon(QStringLiteral("SalirTemprano"), 0);
                   return r;
                 });
}

// The four prefixes exclude one another, so a name lands in one list at most, and a name with none
// of them is dropped. Prefixes match in either case, but the name is stored as spelled, because
// LeeTablaDescubierta later quotes it and quoted Firebird names are case-sensitive.
TablasNoi5 ClasificaTablasNoi5(const QStringList& nombres) {
  TablasNoi5 t;
  for (const QString& n : nombres) {
    const QString u = n.toUpper();
    if (u.left(2) == QLatin1String("FT")) t.faltas << n;
    // Of the TB names, those with LIBRES in any case or a capital C anywhere are left out: TB0101
    // is listed, TBLIBRES and TB01C are not.
    if (u.left(2) == QLatin1String("TB") && !u.contains(QLatin1String("LIBRES")) && !n.contains(QLatin1Char('C')))
      t.empleados << n;
    if (u.left(6) == QLatin1String("DEPTOS")) t.departamentos << n;
    if (u.left(7) == QLatin1String("PUESTOS")) t.puestos << n;
  }
  return t;
}

Resultado<QStringList> TablasDeUsuario(const QSqlDatabase& db) {
  // Firebird stores relation names as padded CHAR, so Trim keeps the blanks out of the names. A
  // null system flag counts as 0, a user table, and views are excluded because only they have a
  // view definition.
  QSqlQuery q(db);
  if (!q.exec(QStringLiteral("Select Trim(RDB$RELATION_NAME) From RDB$RELATIONS Where Coalesce(RDB$SYSTEM_FLAG, 0)=0 "
                             "and RDB$VIEW_BLR is null Order By RDB$RELATION_NAME")))
    return Error{q.lastError().text()};
  QStringList r;
  while (q.next()) r << q.value(0).toString();
  return r;
}

Resultado<TablaOrigen> LeeTablaDescubierta(const QSqlDatabase& db, const QString& tabla,
                                           const QStringList& descubiertas) {
  // A table name cannot be bound as a query parameter, so it has to become part of the SQL text.
  // It must first equal a listed name exactly, case included.
  if (!descubiertas.contains(tabla)) return Error{QStringLiteral("Tabla desconocida: %1").arg(tabla)};
  QString nombre = tabla;
  // Inside a quoted identifier a quote is written twice: A"B is sent as "A""B".
  nombre.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return LeeTabla(db, QStringLiteral("Select * From \"") + nombre + QLatin1Char('"'));
}

}  // namespace tornix::nomina
