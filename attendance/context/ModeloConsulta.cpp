/*
 * Reads the result of a statement whole and shows it in list models, either through QSqlQueryModel
 * or over rows copied out by LeeFilas, which need no connection afterwards. Both models send
 * display values through Celda and header roles through Cabecera, so one statement looks the same
 * in both. Column kinds, sizes and scales are derived from the driver's field record. Reads open a
 * Transaccion before the query is prepared and end it once the rows are held in memory. Display
 * formats belong to one result and are dropped when another is loaded.
 */
#include "ModeloConsulta.h"

#include "shared/TextosServidor.h"
#include "shared/Transaccion.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTime>

#include <optional>

namespace tornix::db25 {

// The driver's SQL type decides first; the Qt type settles what that code leaves open, and stands
// in when the code is not listed. The lowest bit marks a nullable field and is masked off, so 496
// and 497 both give Entero.
TipoCampo TipoDeCampo(int tipoMeta, int tipoSql, int longitud) {
  // Firebird's own type codes, when the driver gives them.
  switch (tipoSql & ~1) {
    case 448:
    case 452: return TipoCampo::Cadena;
    // A scaled integer (NUMERIC, DECIMAL) comes as a double.
    case 500: return tipoMeta == QMetaType::Double ? TipoCampo::Flotante : TipoCampo::EnteroCorto;
    case 496:
    case 580: return tipoMeta == QMetaType::Double ? TipoCampo::Flotante : TipoCampo::Entero;
    case 480:
    case 482:
    case 530: return TipoCampo::Flotante;
    case 570: return TipoCampo::Fecha;
    case 560: return TipoCampo::Hora;
    case 510: return TipoCampo::FechaHora;
    // One SQL code covers both blob kinds; the Qt type tells a text blob (QString) from a binary
    // one.
    case 520: return tipoMeta == QMetaType::QString ? TipoCampo::Memo : TipoCampo::Bytes;
    default: break;
  }
  switch (tipoMeta) {
    case QMetaType::QString: return TipoCampo::Cadena;
    case QMetaType::Short:
    case QMetaType::UShort: return TipoCampo::EnteroCorto;
    case QMetaType::Int:
    // Qt may report a small integer as Int, so the field's length in bytes tells it: 2 is
    // EnteroCorto, anything else Entero.
    case QMetaType::UInt: return longitud == 2 ? TipoCampo::EnteroCorto : TipoCampo::Entero;
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return TipoCampo::Entero;
    case QMetaType::Double:
    case QMetaType::Float: return TipoCampo::Flotante;
    case QMetaType::QDate: return TipoCampo::Fecha;
    case QMetaType::QTime: return TipoCampo::Hora;
    case QMetaType::QDateTime: return TipoCampo::FechaHora;
    case QMetaType::QByteArray: return TipoCampo::Bytes;
    default: return TipoCampo::Otro;
  }
}

// A null gives an empty text in whatever format, before any conversion could turn it into a zero
// or an invalid date.
QString TextoConFormato(const QVariant& v, FormatoCampo f) {
  if (v.isNull()) return {};
  switch (f) {
    case FormatoCampo::Fecha: return v.toDate().toString(QStringLiteral("dd/MM/yy"));
    case FormatoCampo::FechaHora: return v.toDateTime().toString(QStringLiteral("dd/MM/yy HH:mm"));
    case FormatoCampo::Hora:
      // A time may arrive inside a QDateTime; its date part is dropped.
      return (v.typeId() == QMetaType::QDateTime ? v.toDateTime().time() : v.toTime())
          .toString(QStringLiteral("HH:mm"));
    case FormatoCampo::Numero: {
      // "," thousands and "." decimals, as the program fixes at start.
      QLocale l(QLocale::English, QLocale::UnitedStates);
      // 1234567.5 becomes "1,234,567.50".
      return l.toString(v.toDouble(), 'f', 2);
    }
    case FormatoCampo::Ninguno: break;
  }
  return v.toString();
}

// The precision argument carries the scale of a scaled integer. Type 497 with 4 gives 4, type 480
// (a double) gives 0, and a negative, unknown precision counts as 0.
int EscalaDeCampo(int tipoSql, int precision) {
  const int base = tipoSql & ~1;
  return base == 496 || base == 500 || base == 580 ? qMax(0, precision) : 0;
}

QVariant TextoNumerico(const QVariant& v, int escala) {
  if (escala > 0) return v.isNull() ? QString() : QString::number(v.toDouble(), 'f', escala);
  if (v.isNull()) return v;
  if (v.typeId() == QMetaType::Double) return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
  if (v.typeId() == QMetaType::Float) return QLocale::c().toString(v.toFloat(), 'g', QLocale::FloatingPointShortest);
  return v;
}

namespace {

// Prepares `sql` on `q`, binds its values and runs it: the server's text of a
// refusal, or empty.
QString Ejecuta(QSqlQuery& q, const QString& sql, const std::function<void(QSqlQuery&)>& valores) {
  // Callers take an empty text as success, so a refusal that comes without words still has to
  // return something.
  if (!q.prepare(sql)) return q.lastError().text().trimmed().isEmpty() ? QStringLiteral("Error desconocido")
                                                                       : q.lastError().text();
  // Values are bound between prepare and exec, since a new prepare would discard them.
  if (valores) valores(q);
  if (q.exec()) return {};
  return q.lastError().text().trimmed().isEmpty() ? QStringLiteral("Error desconocido") : q.lastError().text();
}

TipoCampo TipoDe(const QSqlRecord& r, int c) {
  const QSqlField f = r.field(c);
  return TipoDeCampo(f.metaType().id(), f.typeID(), int(f.length()));
}

// The driver attaches with UTF8: a text field's length comes in bytes, four per
// character.
int TamanoDe(const QSqlRecord& r, int c) {
  // A text field of length 80 holds 20 characters; other kinds keep the driver's length as it
  // comes.
  const int n = int(r.field(c).length());
  return TipoDe(r, c) == TipoCampo::Cadena ? n / 4 : n;
}

int EscalaDe(const QSqlRecord& r, int c) {
  // Plain integers are turned away before their precision is read, so an INTEGER answers 0
  // whatever precision the driver reports.
  if (TipoDe(r, c) != TipoCampo::Flotante) return 0;
  const QSqlField f = r.field(c);
  // Only the scaled integers carry a scale; a DOUBLE PRECISION has none.
  return EscalaDeCampo(f.typeID(), f.precision());
}

// A cell's display text: its format's, or without one a decimal column's value
// with its own scale, not the binary noise of the double it is read into.
QVariant Celda(const QVariant& v, FormatoCampo f, int escala) {
  if (f != FormatoCampo::Ninguno) return TextoConFormato(v, f);
  return TextoNumerico(v, escala);
}

// A column's header in the field roles and its title: `puesto` is the model's
// own header (set by hand, or the field's name as written, given back as
// NombreDeCampo); nothing for any other role.
std::optional<QVariant> Cabecera(const QSqlRecord& r, int c, int role, const QVariant& puesto, FormatoCampo f) {
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      // A title equal to the raw field name counts as not set by hand and goes through
      // NombreDeCampo; any other title is shown as given.
      return puesto.toString() == r.fieldName(c) ? QVariant(NombreDeCampo(puesto.toString())) : puesto;
    case RolNombreCampo: return NombreDeCampo(r.fieldName(c));
    case RolTipoCampo: return int(TipoDe(r, c));
    case RolTamanoCampo: return TamanoDe(r, c);
    case RolFormatoCampo: return int(f);
    // No answer lets the model fall back to its base class.
    default: return std::nullopt;
  }
}

}  // namespace

Resultado<> ModeloConsulta::Lee(const QSqlDatabase& db, const QString& sql,
                                const std::function<void(QSqlQuery&)>& valores) {
  // The driver binds a statement to a transaction when it is prepared: the
  // read's own is begun first, and rolled back once the rows are in the
  // query's cache, which the model reads from then on.
  Transaccion t(db);
  // Left scrollable, unlike the query in LeeFilas: QSqlQueryModel refuses a forward-only one.
  QSqlQuery q(db);
  const QString error = Ejecuta(q, sql, valores);
  if (!error.isEmpty()) {
    // The earlier result is dropped too, so a failed read leaves no old rows on view.
    q = QSqlQuery();
    clear();
    return Error{error};
  }
  // QSqlQueryModel fetches in batches; the loop that follows pulls the remaining ones while the
  // transaction is still open. setQuery also clears the formats through queryChange, so callers
  // set them after Lee.
  setQuery(std::move(q));
  while (canFetchMore()) fetchMore();
  // A selectable procedure's refusal comes with a fetch.
  const QSqlError falla = query().lastError().isValid() ? query().lastError() : lastError();
  // Rows that came before the error are discarded: the caller gets the whole result or none of it.
  if (falla.isValid()) {
    clear();
    return Error{falla.text()};
  }
  return {};
}

QVariant ModeloConsulta::data(const QModelIndex& item, int role) const {
  const QVariant v = QSqlQueryModel::data(item, role);
  // Formatting touches the display role alone; the edit role still gives the raw number or date.
  if (role != Qt::DisplayRole || !item.isValid()) return v;
  return Celda(v, formato(item.column()), escala(item.column()));
}

QVariant ModeloConsulta::headerData(int section, Qt::Orientation o, int role) const {
  if (o == Qt::Horizontal && section >= 0 && section < record().count()) {
    const QVariant puesto =
        role == Qt::DisplayRole || role == Qt::EditRole ? QSqlQueryModel::headerData(section, o, role) : QVariant();
    // Roles that Cabecera does not answer, such as alignment, go on to the base class.
    if (auto v = Cabecera(record(), section, role, puesto, formato(section))) return *v;
  }
  return QSqlQueryModel::headerData(section, o, role);
}

bool ModeloConsulta::setHeaderData(int section, Qt::Orientation o, const QVariant& value, int role) {
  if (o == Qt::Horizontal && role == RolFormatoCampo) {
    setFormato(section, FormatoCampo(value.toInt()));
    return true;
  }
  return QSqlQueryModel::setHeaderData(section, o, value, role);
}

TipoCampo ModeloConsulta::tipo(int c) const { return TipoDe(record(), c); }
int ModeloConsulta::tamano(int c) const { return TamanoDe(record(), c); }
int ModeloConsulta::escala(int c) const { return EscalaDe(record(), c); }

void ModeloConsulta::setFormato(int c, FormatoCampo f) {
  formatos_[c] = f;
  // With no rows there is no valid index to announce, so the signal is skipped; the format still
  // applies to later painting.
  if (rowCount() > 0) emit dataChanged(index(0, c), index(rowCount() - 1, c), {Qt::DisplayRole});
}

// Called from setQuery: formats are kept by column number, which may mean another field in the
// next result.
void ModeloConsulta::queryChange() { formatos_.clear(); }

Resultado<FilasConsulta> LeeFilas(const QSqlDatabase& db, const QString& sql,
                                  const std::function<void(QSqlQuery&)>& valores) {
  Transaccion t(db);
  QSqlQuery q(db);
  // Rows are copied once, in order, so the driver need not keep its own cache of them.
  q.setForwardOnly(true);
  if (const QString error = Ejecuta(q, sql, valores); !error.isEmpty()) return Error{error};
  FilasConsulta f;
  f.campos = q.record();
  // Names and types stay; a row's values are kept in filas alone.
  f.campos.clearValues();
  const int n = f.campos.count();
  while (q.next()) {
    QVector<QVariant> fila(n);
    for (int c = 0; c < n; ++c) fila[c] = q.value(c);
    f.filas.append(std::move(fila));
  }
  // A selectable procedure's refusal comes with a fetch.
  if (q.lastError().isValid()) return Error{q.lastError().text()};
  return f;
}

// Rows, titles and formats change together inside one reset, so a view sees no mixture of old and
// new.
void ModeloFilasConsulta::ponFilas(FilasConsulta f) {
  beginResetModel();
  f_ = std::move(f);
  titulos_.clear();
  formatos_.clear();
  endResetModel();
}

QSqlRecord ModeloFilasConsulta::record(int fila) const {
  QSqlRecord r = f_.campos;
  // Outside the rows, the fields come back with null values, so reading by name still works.
  if (fila < 0 || fila >= f_.filas.size()) return r;
  const QVector<QVariant>& v = f_.filas[fila];
  for (int c = 0; c < r.count() && c < v.size(); ++c) r.setValue(c, v[c]);
  return r;
}

int ModeloFilasConsulta::rowCount(const QModelIndex& padre) const {
  // A flat table: a cell has no children.
  return padre.isValid() ? 0 : int(f_.filas.size());
}

int ModeloFilasConsulta::columnCount(const QModelIndex& padre) const { return padre.isValid() ? 0 : f_.campos.count(); }

QVariant ModeloFilasConsulta::data(const QModelIndex& item, int role) const {
  if (!item.isValid() || item.row() >= f_.filas.size() || (role != Qt::DisplayRole && role != Qt::EditRole))
    return {};
  const QVariant v = f_.filas[item.row()].value(item.column());
  return role == Qt::EditRole ? v : Celda(v, formato(item.column()), escala(item.column()));
}

QVariant ModeloFilasConsulta::headerData(int section, Qt::Orientation o, int role) const {
  if (o == Qt::Horizontal && section >= 0 && section < f_.campos.count()) {
    QVariant puesto;
    // The display title falls back to the field name, while the edit role stays empty until a
    // title is set.
    if (role == Qt::DisplayRole) puesto = titulos_.value(section, f_.campos.fieldName(section));
    if (role == Qt::EditRole) puesto = titulos_.value(section);
    if (auto v = Cabecera(f_.campos, section, role, puesto, formato(section))) return *v;
  }
  return QAbstractTableModel::headerData(section, o, role);
}

bool ModeloFilasConsulta::setHeaderData(int section, Qt::Orientation o, const QVariant& value, int role) {
  if (o != Qt::Horizontal || section < 0 || section >= f_.campos.count()) return false;
  if (role == RolFormatoCampo) {
    setFormato(section, FormatoCampo(value.toInt()));
    return true;
  }
  if (role != Qt::DisplayRole && role != Qt::EditRole) return false;
  // Display and edit roles share one title, so setting either changes both.
  titulos_[section] = value;
  emit headerDataChanged(o, section, section);
  return true;
}

// Kind, size and scale come from the field list, so they are known for an empty result too.
TipoCampo ModeloFilasConsulta::tipo(int c) const { return TipoDe(f_.campos, c); }
int ModeloFilasConsulta::tamano(int c) const { return TamanoDe(f_.campos, c); }
int ModeloFilasConsulta::escala(int c) const { return EscalaDe(f_.campos, c); }

void ModeloFilasConsulta::setFormato(int c, FormatoCampo f) {
  formatos_[c] = f;
  if (rowCount() > 0) emit dataChanged(index(0, c), index(rowCount() - 1, c), {Qt::DisplayRole});
}

}  // namespace tornix::db25
