/*
 * Turns report filters into one SQL statement, runs it, and serves the rows to a grid and to the
 * report engine. Callers build a Sentencia by appending text fragments together with their bound
 * values; EjecutaSentencia then fetches the whole result into a TablaReporte with its values
 * already normalised. ModeloReporte takes that table over and adds titles and display formats by
 * column position, leaving the stored values untouched. The fragments start with "and", so the
 * statement needs a condition before them, and the sort list goes last.
 */
#include "ConsultaReporte.h"

#include "attendance/context/Contexto.h"
#include "attendance/context/Herramientas.h"
#include "shared/TextosServidor.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace tornix::db25 {

// Returns the first parameter of that name; an absent one gives an invalid QVariant.
QVariant Sentencia::valor(const QString& nombre) const {
  for (const auto& [n, v] : parametros)
    if (n == nombre) return v;
  return {};
}

// The end bound is exclusive, so consecutive windows don't share an instant. A column name can't
// be a bound parameter, hence it goes into the text while the dates are bound.
void AgregaPeriodo(Sentencia& s, const QString& columna, const QDate& inicio, const QDate& fin) {
  const auto [desde, hasta] = VentanaPeriodo(inicio, fin);
  s.agrega(QStringLiteral("and %1 >= :FechaINI and %1 < :FechaFIN ").arg(columna));
  s.param(QStringLiteral("FechaINI"), desde).param(QStringLiteral("FechaFIN"), hasta);
}

void AgregaNombreYClaves(Sentencia& s, const FiltroEmpleados& f) {
  // The pattern is anchored at the start of the full name: "ana" becomes "ANA%". An empty name
  // leaves just "%", which filters by no text.
  s.agrega(QStringLiteral("and Upper(%1) Like :Nombre ").arg(QLatin1String(kNombreCompleto)));
  s.param(QStringLiteral("Nombre"), f.nombre.toUpper() + QLatin1Char('%'));
  if (!f.rangoAplica()) return;
  s.agrega(QStringLiteral("and E.ClaveEmpleado Between :ClaveEmpleadoINI and :ClaveEmpleadoFIN "));
  // The keys are held as doubles; the cast binds whole numbers and drops a fraction.
  s.param(QStringLiteral("ClaveEmpleadoINI"), qint64(f.claveIni))
      .param(QStringLiteral("ClaveEmpleadoFIN"), qint64(f.claveFin));
}

// Each restriction has its own parameter name, so it can stand beside the frame's own filters in
// one statement. Zero or a negative key adds nothing.
void AgregaAlcance(Sentencia& s, int departamento, int proyecto) {
  if (departamento > 0) {
    s.agrega(QStringLiteral("and E.ClaveDepartamento=:ClaveDepartamentoUsuario "));
    s.param(QStringLiteral("ClaveDepartamentoUsuario"), departamento);
  }
  if (proyecto > 0) {
    s.agrega(QStringLiteral("and E.ClaveProyecto=:ClaveProyectoUsuario "));
    s.param(QStringLiteral("ClaveProyectoUsuario"), proyecto);
  }
}

void AgregaAlcance(Sentencia& s, const Contexto& ctx) { AgregaAlcance(s, ctx.gClaveDepartamento, ctx.gClaveProyecto); }

void AgregaOrden(Sentencia& s, const QString& orden) {
  if (!orden.trimmed().isEmpty()) s.agrega(QStringLiteral("Order By ") + orden);
}

// Linear search; with duplicate names the leftmost column wins.
int TablaReporte::columna(const QString& nombre) const {
  for (int c = 0; c < columnas.size(); ++c)
    if (columnas[c].nombre.compare(nombre, Qt::CaseInsensitive) == 0) return c;
  return -1;
}

// An unknown column and a row out of range both give an invalid QVariant, so callers needn't check
// first.
QVariant TablaReporte::valor(int fila, const QString& nombre) const {
  const int c = columna(nombre);
  return c < 0 || fila < 0 || fila >= filas.size() ? QVariant() : filas[fila].value(c);
}

Resultado<TablaReporte> EjecutaSentencia(const QSqlDatabase& db, const Sentencia& s) {
  if (!db.isOpen()) return Error{QStringLiteral("Sin conexión con la DB")};
  QSqlQuery q(db);
  q.setForwardOnly(true);
  if (!q.prepare(s.sql)) return Error{q.lastError().text()};
  // The parameters are stored with bare names; the colon of the placeholder is added here.
  for (const auto& [nombre, valor] : s.parametros) q.bindValue(QLatin1Char(':') + nombre, valor);
  if (!q.exec()) return Error{q.lastError().text()};
  TablaReporte t;
  const QSqlRecord r = q.record();
  QVector<bool> horas(r.count(), false);
  QVector<bool> fijos(r.count(), false);
  for (int c = 0; c < r.count(); ++c) {
    const QSqlField f = r.field(c);
    ColumnaReporte col{NombreDeCampo(f.name()), TipoDeCampo(f.metaType().id(), f.typeID(), int(f.length())),
                       int(f.length())};
    // For text columns the reported length is divided by four, so 40 becomes 10. It must run
    // before the hours override below, whose 8 would otherwise shrink to 2.
    if (col.tipo == TipoCampo::Cadena) col.tamano /= 4;
    if (col.tipo == TipoCampo::Flotante) col.escala = EscalaDeCampo(f.typeID(), f.precision());
    // Clearing the lowest bit makes 452 and 453 count as the same type. Values of these columns
    // lose their trailing spaces below.
    fijos[c] = (f.typeID() & ~1) == 452;
    // An hours column is redeclared as text because its numbers are replaced while fetching. The
    // scale returns to 0 so that no decimals are applied to that text.
    for (const QString& h : s.horas) {
      if (h.compare(col.nombre, Qt::CaseInsensitive) != 0) continue;
      horas[c] = true;
      col.tipo = TipoCampo::Cadena;
      col.tamano = 8;
      col.escala = 0;
    }
    t.columnas << col;
  }
  while (q.next()) {
    QVector<QVariant> fila(r.count());
    for (int c = 0; c < r.count(); ++c) {
      QVariant v = q.value(c);
      // Minutes are rounded to a whole number before conversion: 484.6 becomes 485, shown as
      // "8:05". Nulls stay null instead of turning into zero hours.
      if (horas[c] && !v.isNull()) {
        v = MinutosAHoras(int(qRound64(v.toDouble())));
      } else if (fijos[c] && !v.isNull()) {
        // Only the spaces at the end go; leading ones are part of the value.
        QString texto = v.toString();
        while (texto.endsWith(QLatin1Char(' '))) texto.chop(1);
        v = texto;
      }
      fila[c] = v;
    }
    t.filas << fila;
  }
  // next() returns false both at the end and on a failed fetch. Without this check a broken read
  // would pass for a shorter but complete result.
  if (q.lastError().isValid()) return Error{q.lastError().text()};
  return t;
}

// Titles and formats are keyed by column position, so they're dropped with the old table;
// otherwise they would land on unrelated columns. Callers set them again after each load.
void ModeloReporte::ponTabla(TablaReporte t) {
  beginResetModel();
  t_ = std::move(t);
  titulos_.clear();
  formatos_.clear();
  endResetModel();
}

QStringList ModeloReporte::Campos() const {
  QStringList r;
  for (const ColumnaReporte& c : t_.columnas) r << c.nombre;
  return r;
}

namespace {
QVariant valorDe(const QVector<QVariant>& fila, int campo) { return fila.value(campo); }
}  // namespace

// The order list decides which rows are seen and how many. Its entries must be valid row indexes,
// since the source reads them unchecked.
std::unique_ptr<reportes::FuenteDatos> ModeloReporte::Fuente(QVector<int> orden) const {
  return std::make_unique<FuenteFilas<QVector<QVariant>, valorDe>>(Campos(), t_.filas, std::move(orden));
}

int ModeloReporte::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(t_.filas.size()); }

int ModeloReporte::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(t_.columnas.size());
}

// EditRole gives the raw value, and DisplayRole the formatted text. Binary columns show nothing.
QVariant ModeloReporte::data(const QModelIndex& item, int role) const {
  if (!item.isValid() || item.row() >= t_.filas.size()) return {};
  const QVariant v = t_.filas[item.row()].value(item.column());
  if (role == Qt::EditRole) return v;
  if (role != Qt::DisplayRole) return {};
  if (t_.columnas[item.column()].tipo == TipoCampo::Bytes) return {};
  const FormatoCampo f = formatos_.value(item.column(), FormatoCampo::Ninguno);
  // Without a chosen format the column's scale decides the decimals; a chosen format ignores that
  // scale.
  return f == FormatoCampo::Ninguno ? TextoNumerico(v, t_.columnas[item.column()].escala)
                                    : QVariant(TextoConFormato(v, f));
}

QVariant ModeloReporte::headerData(int section, Qt::Orientation o, int role) const {
  if (o != Qt::Horizontal || section < 0 || section >= t_.columnas.size())
    return QAbstractTableModel::headerData(section, o, role);
  const ColumnaReporte& c = t_.columnas[section];
  switch (role) {
    // A title set by the user interface hides the field name only here; RolNombreCampo keeps
    // answering the real name, so lookups by field survive a retitled column.
    case Qt::DisplayRole: return titulos_.value(section, c.nombre);
    case RolNombreCampo: return c.nombre;
    case RolTipoCampo: return int(c.tipo);
    case RolTamanoCampo: return c.tamano;
    case RolFormatoCampo: return int(formatos_.value(section, FormatoCampo::Ninguno));
    default: return {};
  }
}

bool ModeloReporte::setHeaderData(int section, Qt::Orientation o, const QVariant& value, int role) {
  if (o != Qt::Horizontal || section < 0 || section >= t_.columnas.size()) return false;
  if (role == RolFormatoCampo) {
    formatos_[section] = FormatoCampo(value.toInt());
    // A new format changes the cells' text, so the views must repaint the whole column. With no
    // rows there is no valid index to announce.
    if (!t_.filas.isEmpty()) emit dataChanged(index(0, section), index(rowCount() - 1, section), {Qt::DisplayRole});
  } else if (role == Qt::DisplayRole || role == Qt::EditRole) {
    titulos_[section] = value.toString();
  } else {
    return false;
  }
  emit headerDataChanged(o, section, section);
  return true;
}

}  // namespace tornix::db25
