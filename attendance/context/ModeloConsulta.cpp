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

namespace tornix::db25 {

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
    case 520: return tipoMeta == QMetaType::QString ? TipoCampo::Memo : TipoCampo::Bytes;
    default: break;
  }
  switch (tipoMeta) {
    case QMetaType::QString: return TipoCampo::Cadena;
    case QMetaType::Short:
    case QMetaType::UShort: return TipoCampo::EnteroCorto;
    case QMetaType::Int:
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

QString TextoConFormato(const QVariant& v, FormatoCampo f) {
  if (v.isNull()) return {};
  switch (f) {
    case FormatoCampo::Fecha: return v.toDate().toString(QStringLiteral("dd/MM/yy"));
    case FormatoCampo::FechaHora: return v.toDateTime().toString(QStringLiteral("dd/MM/yy HH:mm"));
    case FormatoCampo::Hora:
      return (v.typeId() == QMetaType::QDateTime ? v.toDateTime().time() : v.toTime())
          .toString(QStringLiteral("HH:mm"));
    case FormatoCampo::Numero: {
      // "," thousands and "." decimals, as the program fixes at start.
      QLocale l(QLocale::English, QLocale::UnitedStates);
      return l.toString(v.toDouble(), 'f', 2);
    }
    case FormatoCampo::Ninguno: break;
  }
  return v.toString();
}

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

Resultado<> ModeloConsulta::Lee(const QSqlDatabase& db, const QString& sql,
                                const std::function<void(QSqlQuery&)>& valores) {
  // The driver binds a statement to a transaction when it is prepared: the
  // read's own is begun first, and rolled back once the rows are in the
  // query's cache, which the model reads from then on.
  Transaccion t(db);
  QSqlQuery q(db);
  QString error;
  if (!q.prepare(sql)) {
    error = q.lastError().text();
  } else {
    if (valores) valores(q);
    if (!q.exec()) error = q.lastError().text();
  }
  if (!error.isEmpty()) {
    q = QSqlQuery();
    clear();
    return Error{error.trimmed().isEmpty() ? QStringLiteral("Error desconocido") : error};
  }
  setQuery(std::move(q));
  while (canFetchMore()) fetchMore();
  // A selectable procedure's refusal comes with a fetch.
  const QSqlError falla = query().lastError().isValid() ? query().lastError() : lastError();
  if (falla.isValid()) {
    clear();
    return Error{falla.text()};
  }
  return {};
}

QVariant ModeloConsulta::data(const QModelIndex& item, int role) const {
  const QVariant v = QSqlQueryModel::data(item, role);
  if (role != Qt::DisplayRole || !item.isValid()) return v;
  const FormatoCampo f = formato(item.column());
  if (f != FormatoCampo::Ninguno) return TextoConFormato(v, f);
  // A decimal column shows its own scale, not the binary noise of the double
  // it is read into.
  return TextoNumerico(v, escala(item.column()));
}

QVariant ModeloConsulta::headerData(int section, Qt::Orientation o, int role) const {
  if (o == Qt::Horizontal && section >= 0 && section < record().count()) {
    switch (role) {
      case Qt::DisplayRole:
      case Qt::EditRole: {
        // A header set by hand stands; the column's own name is given back as written.
        const QVariant v = QSqlQueryModel::headerData(section, o, role);
        return v.toString() == record().fieldName(section) ? QVariant(NombreDeCampo(v.toString())) : v;
      }
      case RolNombreCampo: return NombreDeCampo(record().fieldName(section));
      case RolTipoCampo: return int(tipo(section));
      case RolTamanoCampo: return tamano(section);
      case RolFormatoCampo: return int(formato(section));
      default: break;
    }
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

TipoCampo ModeloConsulta::tipo(int c) const {
  const QSqlField f = record().field(c);
  return TipoDeCampo(f.metaType().id(), f.typeID(), int(f.length()));
}

// The driver attaches with UTF8: a text field's length comes in bytes, four per
// character.
int ModeloConsulta::tamano(int c) const {
  const int n = int(record().field(c).length());
  return tipo(c) == TipoCampo::Cadena ? n / 4 : n;
}

int ModeloConsulta::escala(int c) const {
  if (tipo(c) != TipoCampo::Flotante) return 0;
  const QSqlField f = record().field(c);
  // Only the scaled integers carry a scale; a DOUBLE PRECISION has none.
  return EscalaDeCampo(f.typeID(), f.precision());
}

void ModeloConsulta::setFormato(int c, FormatoCampo f) {
  formatos_[c] = f;
  if (rowCount() > 0) emit dataChanged(index(0, c), index(rowCount() - 1, c), {Qt::DisplayRole});
}

void ModeloConsulta::queryChange() { formatos_.clear(); }

}  // namespace tornix::db25
