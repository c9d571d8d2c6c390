/*
 * Splits pasted text into cells and imports grids of such cells as catalogue or employee rows.
 * Both imports take a row's key from column 1 or, failing that, look it up by an alternate key or
 * assign the next free number, then write the row and put the key back into the grid. A row that
 * fails adds a message to the Informe and the loop moves on, so one bad row does not hold back the
 * rest. Column positions tie the title lists to the import loops and must change together.
 * CopiaATerminales works apart from the grids, sending stored employees and their photos to the
 * terminal users.
 */
#include "ImportaPegado.h"

#include "attendance/context/Contexto.h"
#include "attendance/context/Herramientas.h"
#include "shared/imagenes/ImagenAcotada.h"

#include <QFile>
#include <QImage>
#include <QSqlError>
#include <QSqlQuery>

namespace tornix::nomina::pegado {

// One pass over the characters with two states: inside quotes, and at the start of a cell. A quote
// left open takes the rest of the text into its cell.
QVector<QStringList> Celdas(const QString& texto) {
  QVector<QStringList> filas;
  QStringList fila;
  QString celda;
  // A quote opens a quoted cell only as its first character, so 5" pipe keeps its quote.
  bool entreComillas = false, inicioDeCelda = true;
  // Adds the current cell even when it is empty, so a blank line yields a row of one empty cell.
  auto cierraFila = [&] {
    fila << celda;
    filas << fila;
    fila.clear();
    celda.clear();
    inicioDeCelda = true;
  };
  for (int i = 0; i < texto.size(); ++i) {
    const QChar c = texto[i];
    if (entreComillas) {
      if (c == QLatin1Char('"')) {
        // Two quotes in a row stand for one, and the index skips the second: "a ""b""" reads as a
        // "b".
        if (i + 1 < texto.size() && texto[i + 1] == QLatin1Char('"')) {
          celda += c;
          ++i;
        } else {
          entreComillas = false;
        }
      } else {
        celda += c;
      }
      continue;
    }
    if (c == QLatin1Char('"') && inicioDeCelda) {
      entreComillas = true;
      inicioDeCelda = false;
    } else if (c == QLatin1Char('\t')) {
      fila << celda;
      celda.clear();
      inicioDeCelda = true;
    } else if (c == QLatin1Char('\r') && i + 1 < texto.size() && texto[i + 1] == QLatin1Char('\n')) {
      // The line feed that follows will end the row; ending it here as well would add an empty row
      // after every CRLF. A carriage return on its own does end a row.
      continue;
    } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
      cierraFila();
    } else {
      celda += c;
      inicioDeCelda = false;
    }
  }
  // Closes a last line that has no line break. Text that ends in a break has nothing pending, so
  // no empty row is added.
  if (!celda.isEmpty() || !fila.isEmpty()) cierraFila();
  // Done after the split, so quoted cells are covered too; each apostrophe becomes one blank and
  // lengths stay the same.
  for (QStringList& f : filas)
    for (QString& x : f) x.replace(QLatin1Char('\''), QLatin1Char(' '));
  return filas;
}

namespace {

// What the import needs to know of a catalogue: the table to write, its description column and its
// alternate key column.
struct DefCatalogo {
  Destino destino;
  QString descripcion, alterna;
};

DefCatalogo defDe(Catalogo c) {
  switch (c) {
    case Catalogo::Departamentos:
      return {kDepartamentos, QStringLiteral("DescripcionDepartamento"),
              QStringLiteral("DescripcionDepartamentoCorta")};
    case Catalogo::Puestos:
      return {kPuestos, QStringLiteral("DescripcionPuesto"), QStringLiteral("DescripcionPuestoCorta")};
    case Catalogo::Proyectos:
      return {kProyectos, QStringLiteral("DescripcionProyecto"), QStringLiteral("DescripcionProyectoCorta")};
    // Leaves the switch for the return below, so the function returns a value on every path.
    case Catalogo::Supervisores: break;
  }
  return {kSupervisores, QStringLiteral("Nombre"), QStringLiteral("NombreCorto")};
}

// Pasted rows can be shorter than the titles; a column past a row's end reads as empty. The row
// itself must exist.
QString celda(const RejillaTexto& r, int fila, int col) { return col < r[fila].size() ? r[fila][col] : QString(); }

// Pads a short row with empty cells up to the column, so the assignment never falls outside it.
void ponCelda(RejillaTexto& r, int fila, int col, const QString& v) {
  while (r[fila].size() <= col) r[fila] << QString();
  r[fila][col] = v;
}

// Empty or non-numeric text gives 0, which the imports treat as a row without key.
int entero(const QString& s) {
  bool ok = false;
  const int v = s.trimmed().toInt(&ok);
  return ok ? v : 0;
}

// The key of the first row whose column equals the value; 0 when none.
tornix::Resultado<int> busca(const QSqlDatabase& db, const Destino& d, const QString& columna, const QString& valor) {
  QSqlQuery q(db);
  // Table and column names are this unit's own constants.
  q.prepare(QStringLiteral("Select %1 From %2 Where %3=:Valor").arg(d.columnaClave, d.tabla, columna));
  // The pasted value is bound, not placed in the SQL text, so its content cannot alter the
  // statement.
  q.bindValue(QStringLiteral(":Valor"), valor);
  if (!q.exec()) return Error{q.lastError().text()};
  return q.next() ? q.value(0).toInt() : 0;
}

tornix::Resultado<int> siguiente(const QSqlDatabase& db, const Destino& d) {
  QSqlQuery q(db);
  if (!q.exec(QStringLiteral("Select Max(%1) as UltimaClave From %2").arg(d.columnaClave, d.tabla)))
    return Error{q.lastError().text()};
  // On an empty table Max returns one row holding null, which reads as 0 and gives key 1; a
  // highest key of 41 gives 42.
  return q.next() ? q.value(0).toInt() + 1 : 1;
}

QString mensaje(const QString& error) { return QStringLiteral(" Error al actualizar los datos ") + error; }

// The key a row without numeric key takes: the one found by its alternate key, or the next free one.
tornix::Resultado<int> claveAlterna(const QSqlDatabase& db, const Destino& d, const QString& columna,
                                    const QString& valor) {
  const auto encontrada = busca(db, d, columna, valor);
  // Passes on a failed search as it is, so an error is never taken for "not found" and given a new
  // number.
  if (!encontrada.ok() || *encontrada > 0) return encontrada;
  return siguiente(db, d);
}

}  // namespace

// The order is the one ImportaCatalogo reads by position: 1 the key, 2 the description, 3 the
// alternate key.
QStringList TitulosCatalogo(Catalogo c) {
  return {QString(), QStringLiteral("Clave Numérica"),
          c == Catalogo::Supervisores ? QStringLiteral("Nombre") : QStringLiteral("Descripción"),
          QStringLiteral("Clave Alfanumérica")};
}

// More than headings: ImportaEmpleados uses titles 2 to 20 as database column names and picks each
// conversion by index. Renaming, translating or moving one changes what is written.
QStringList TitulosEmpleados() {
  return {QString(),
          QStringLiteral("ClaveEmpleado"),
          QStringLiteral("RFC"),
          QStringLiteral("CURP"),
          QStringLiteral("Nombre"),
          QStringLiteral("ApellidoPaterno"),
          QStringLiteral("ApellidoMaterno"),
          QStringLiteral("ClaveDepartamento"),
          QStringLiteral("ClavePuesto"),
          QStringLiteral("ClaveCalendario"),
          QStringLiteral("Calle"),
          QStringLiteral("Colonia"),
          QStringLiteral("Municipio"),
          QStringLiteral("TelefonoCasa"),
          QStringLiteral("EMail"),
          QStringLiteral("FechaDeContratacion"),
          QStringLiteral("FechaDeNacimiento"),
          QStringLiteral("Sexo"),
          QStringLiteral("ClaveProyecto"),
          QStringLiteral("Salario"),
          QStringLiteral("Referencia")};
}

void Dimensiona(RejillaTexto& r, int filas, const QStringList& titulos) {
  // Makes sure row 0 exists before the next line assigns it.
  if (r.isEmpty()) r << titulos;
  r[0] = titulos;
  // Rows past the new size are cut off with their data, and added ones start empty until column 0
  // is filled in.
  r.resize(filas + 1);
  for (int i = 1; i <= filas; ++i) ponCelda(r, i, 0, QString::number(i));
}

// Replaces whatever keys the rows had. As the new ones are positive, a later import uses them
// directly and skips the alternate key.
void GeneraClaves(RejillaTexto& r) {
  for (int i = 1; i < r.size(); ++i) ponCelda(r, i, 1, QString::number(i));
}

// The parts are cut at fixed places, so day and month need two digits: "05/03/2020" gives 5 March
// 2020. An empty text gives 1 January 1910, while "31/02/2020" gives nothing.
std::optional<QDate> FechaPegada(const QString& texto) {
  auto parte = [&](int desde, int largo, int defecto) {
    bool ok = false;
    const int v = texto.mid(desde, largo).toInt(&ok);
    return ok ? v : defecto;
  };
  const QDate d(parte(6, 4, 1910), parte(3, 2, 1), parte(0, 2, 1));
  if (!d.isValid()) return std::nullopt;
  return d;
}

Informe ImportaCatalogo(const QSqlDatabase& db, Catalogo c, RejillaTexto& r, NoRepetir modo, const Avance& avance) {
  const DefCatalogo def = defDe(c);
  Informe inf;
  // An empty grid gives -1, and the loop does not run.
  const int total = int(r.size()) - 1;
  for (int i = 1; i <= total; ++i) {
    if (avance) avance(i, total);
    const QString descripcion = celda(r, i, 2), alterna = celda(r, i, 3);
    // A row without description is passed over without an error.
    if (descripcion.trimmed().isEmpty()) continue;
    Registro reg;
    reg.clave = entero(celda(r, i, 1));
    if (reg.clave <= 0) {
      const QString buscado = modo == NoRepetir::ClaveAlfanumerica ? alterna : descripcion;
      // A blank key names no row, and searching for it could match a stored row whose alternate
      // key is blank too.
      if (modo == NoRepetir::ClaveAlfanumerica && alterna.trimmed().isEmpty()) continue;
      const auto k = claveAlterna(db, def.destino, def.alterna, buscado);
      if (!k.ok()) {
        inf.errores << mensaje(k.error());
        continue;
      }
      reg.clave = *k;
    }
    reg.pon(def.descripcion, descripcion);
    reg.pon(def.alterna, alterna);
    const auto w = Escribe(db, def.destino, reg);
    if (!w.ok()) {
      inf.errores << mensaje(w.error());
      continue;
    }
    // Filled in only after the write succeeds. Importing the same grid again then finds a key here
    // and needs no search.
    ponCelda(r, i, 1, QString::number(reg.clave));
  }
  return inf;
}

Informe ImportaEmpleados(const QSqlDatabase& db, RejillaTexto& r, NoRepetir modo, const Avance& avance) {
  Informe inf;
  const int total = int(r.size()) - 1;
  for (int i = 1; i <= total; ++i) {
    if (avance) avance(i, total);
    // Column 4 is Nombre; a row without it is skipped in silence.
    if (celda(r, i, 4).trimmed().isEmpty()) continue;
    Registro reg;
    reg.clave = entero(celda(r, i, 1));
    if (reg.clave <= 0) {
      // The alternate key compares like with like: RFC with RFC, CURP with CURP.
      const bool porRfc = modo == NoRepetir::ClaveAlfanumerica;
      const QString valor = celda(r, i, porRfc ? 2 : 3);
      if (porRfc && valor.trimmed().isEmpty()) continue;
      const auto k = claveAlterna(db, kEmpleados, porRfc ? QStringLiteral("RFC") : QStringLiteral("CURP"), valor);
      if (!k.ok()) {
        inf.errores << mensaje(k.error());
        continue;
      }
      reg.clave = *k;
    }
    const auto contratacion = FechaPegada(celda(r, i, 15)), nacimiento = FechaPegada(celda(r, i, 16));
    // Tested before the write, so an impossible date leaves the whole row unwritten. An empty date
    // cell passes, since FechaPegada gives it a default.
    if (!contratacion || !nacimiento) {
      inf.errores << QStringLiteral("Renglón %1: fecha inexistente").arg(i);
      continue;
    }
    // Changes the grid itself, so the caller sees the 0 that was stored.
    if (celda(r, i, 19).trimmed().isEmpty()) ponCelda(r, i, 19, QStringLiteral("0"));
    const QStringList titulos = TitulosEmpleados();
    // Starts at 2 because column 0 is the row number and column 1 the key, already in reg.clave.
    // Columns 7, 8, 9 and 18 are keys of other catalogues and become 0 when not numeric; both
    // dates are stored at midnight.
    for (int c = 2; c <= 20; ++c) {
      const QString& col = titulos[c];
      const QString v = celda(r, i, c);
      if (c == 7 || c == 8 || c == 9 || c == 18)
        reg.pon(col, entero(v));
      else if (c == 15)
        reg.pon(col, QDateTime(*contratacion, QTime(0, 0)));
      else if (c == 16)
        reg.pon(col, QDateTime(*nacimiento, QTime(0, 0)));
      else if (c == 19)
        reg.pon(col, db25::TextoANumero(v));
      else
        reg.pon(col, v);
    }
    reg.pon(QStringLiteral("TipoSalario"), 4);
    // Status travels apart from the record, in the argument importa uses for its insert-only
    // values. 0 is the value CopiaATerminales selects by.
    const auto w = Escribe(db, kEmpleados, reg, {{QStringLiteral("Status"), 0}});
    if (!w.ok()) {
      inf.errores << mensaje(w.error());
      continue;
    }
    ponCelda(r, i, 1, QString::number(reg.clave));
  }
  return inf;
}

int CopiaATerminales(db25::Contexto& ctx, const std::function<void(int, int)>& avance) {
  QSqlQuery q(ctx.db());
  if (!q.exec(QStringLiteral("Select ClaveEmpleado, Nombre, ApellidoMaterno, ApellidoPaterno, ClaveDepartamento, "
                             "FotoEmpleado From Empleados Where Status = 0 ")))
    return 0;
  struct Fila {
    int clave, departamento;
    QString nombre;
    QVariant foto;
  };
  // All rows are read into memory and the query is finished before any user is updated. The query
  // returns the maternal surname before the paternal one, so columns 3 and 2 are swapped when the
  // name is joined.
  QVector<Fila> filas;
  while (q.next())
    filas << Fila{
        q.value(0).toInt(), q.value(4).toInt(),
        q.value(1).toString() + QLatin1Char(' ') + q.value(3).toString() + QLatin1Char(' ') + q.value(2).toString(),
        q.value(5)};
  q.finish();
  int incompatibles = 0;
  for (int i = 0; i < filas.size(); ++i) {
    const Fila& f = filas[i];
    QString archivo;
    if (!f.foto.isNull()) {
      archivo = ctx.gDirectorio + QStringLiteral("ftmp%1.jpg").arg(f.clave);
      // Clears a file of the same name left from before, so an old picture cannot be sent as this
      // employee's.
      QFile::remove(archivo);
      // Within the decoder's bounds: a photo past them counts as incompatible.
      const QImage imagen = imagenes::Decodifica(f.foto.toByteArray(), {}, "jpeg").imagen;
      if (imagen.isNull() || !imagen.save(archivo, "JPG")) {
        ++incompatibles;
        // A failed save can leave a partial file. With the path cleared, the employee is still
        // sent, only without a photo.
        QFile::remove(archivo);
        archivo.clear();
      }
    }
    db25::avisos::MuestraError(ctx.ActualizaTSUsuario(f.clave, f.nombre, f.departamento, archivo));
    // Removed only after the update call has returned, since that call is given the file's path.
    if (!archivo.isEmpty()) QFile::remove(archivo);
    if (avance) avance(i + 1, int(filas.size()));
  }
  return incompatibles;
}

}  // namespace tornix::nomina::pegado
