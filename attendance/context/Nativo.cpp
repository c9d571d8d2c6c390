/*
 * Runs single statements through the Firebird client API on the attachment a Qt connection already
 * holds, each in a transaction of its own, apart from the one Qt may have open. Posicionales
 * rewrites named parameters to "?", and enlaza binds their values as text. Trabajo owns the
 * transaction and the statement and undoes the work unless it is committed. Reads go through a
 * read-only transaction with caps on rows and bytes; writes are either committed or tried and
 * rolled back. Posicionales and Palabras share recorre, which keeps literals and comments apart
 * from code.
 */
#include "Nativo.h"

#include "ModeloConsulta.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDriver>
#include <QTime>

#include <ibase.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <memory>
#include <vector>

namespace tornix::db25::nativo {
namespace {

// fb_interpret advances pv through the status vector, one message per call, until none is left;
// the messages are joined with blanks into one text.
QString textoError(const ISC_STATUS* status) {
  const ISC_STATUS* pv = status;
  char buf[512];
  QStringList partes;
  while (fb_interpret(buf, sizeof buf, &pv)) partes << QString::fromLocal8Bit(buf);
  return partes.join(QLatin1Char(' '));
}

// The attachment of an open connection of the Firebird driver.
bool manejador(const QSqlDatabase& db, isc_db_handle& h, QString* error) {
  if (db.driverName() == QLatin1String("QIBASE") && db.isOpen()) {
    const QVariant v = db.driver()->handle();
    // The size is compared before the bytes are read as a handle. The handle is borrowed: the Qt
    // connection still owns it, and nothing here detaches it.
    if (v.isValid() && v.metaType().sizeOf() == int(sizeof(isc_db_handle))) {
      h = *static_cast<const isc_db_handle*>(v.constData());
      if (h) return true;
    }
  }
  if (error) *error = QStringLiteral("La conexión con la base de datos no está abierta");
  return false;
}

// Owns a descriptor whose length depends on its number of columns, hence the C allocation. It
// cannot be copied, since two owners would free the same block twice.
class Sqlda {
 public:
  explicit Sqlda(int n) { reserva(n); }
  ~Sqlda() { std::free(p_); }
  Sqlda(const Sqlda&) = delete;
  Sqlda& operator=(const Sqlda&) = delete;
  // Throws away the old descriptor and everything described in it, so a describe has to follow. At
  // least one entry is allocated, even for a statement without parameters.
  void reserva(int n) {
    std::free(p_);
    n = n < 1 ? 1 : n;
    p_ = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(n)));
    p_->version = SQLDA_VERSION1;
    // sqln is the room available; the server answers in sqld with the number it needs.
    p_->sqln = short(n);
  }
  XSQLDA* get() const { return p_; }
  XSQLDA* operator->() const { return p_; }

 private:
  XSQLDA* p_ = nullptr;
};

// A transaction and one statement on it; rolled back and freed unless committed.
class Trabajo {
 public:
  Trabajo(isc_db_handle db) : db_(db) {}
  // The statement is dropped before its transaction ends. After confirma tr_ is 0, so a committed
  // transaction is not rolled back here.
  ~Trabajo() {
    ISC_STATUS_ARRAY st;
    if (stmt_) isc_dsql_free_statement(st, &stmt_, DSQL_drop);
    if (tr_) isc_rollback_transaction(st, &tr_);
  }
  // All three modes read committed data and take the last committed version of a row that another
  // transaction is changing. They differ in writing and in waiting: with nowait, a row held by
  // another transaction fails at once instead of blocking.
  bool inicia(bool soloLectura, bool esperaBloqueos = true) {
    const char lectura[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version,
                            isc_tpb_nowait};
    const char escritura[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                              isc_tpb_wait};
    const char sinEspera[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                              isc_tpb_nowait};
    const char* tpb = soloLectura ? lectura : esperaBloqueos ? escritura : sinEspera;
    const short largo = short(soloLectura ? sizeof lectura : esperaBloqueos ? sizeof escritura : sizeof sinEspera);
    // The statement is allocated once the transaction has started; a failure of either leaves its
    // status in st for the caller.
    return !isc_start_transaction(st, &tr_, 1, &db_, largo, tpb) && !isc_dsql_allocate_statement(st, &db_, &stmt_);
  }
  // Length 0 means the text ends at its zero byte, and 3 is the SQL dialect. No output descriptor
  // is passed, because columns are described later with room for them.
  bool prepara(const QByteArray& sql) { return !isc_dsql_prepare(st, &tr_, &stmt_, 0, sql.constData(), 3, nullptr); }
  // The reply is the item byte, a two-byte length and the value, low byte first: 21, 4 0, 1 0 0 0
  // reads as type 1, a select. A failed call or another item gives -1, which matches no statement
  // type.
  int tipo() {
    const char item[] = {isc_info_sql_stmt_type};
    char buf[16] = {};
    if (isc_dsql_sql_info(st, &stmt_, sizeof item, item, sizeof buf, buf) || buf[0] != isc_info_sql_stmt_type)
      return -1;
    const short n = short(isc_vax_integer(buf + 1, 2));
    return int(isc_vax_integer(buf + 3, n));
  }
  bool confirma() {
    // On failure tr_ keeps its handle, so the destructor still rolls the transaction back.
    if (isc_commit_transaction(st, &tr_)) return false;
    tr_ = 0;
    return true;
  }
  ISC_STATUS_ARRAY st = {};
  isc_db_handle db_;
  isc_tr_handle tr_ = 0;
  isc_stmt_handle stmt_ = 0;
};

// Rows read between two calls of OpcionesLectura::sigue.
constexpr int kFilasPorAvance = 1000;

// Character sets of Firebird that the texts below tell apart; the Qt driver
// attaches with UTF8, so statements and parameters travel as UTF-8.
constexpr short kOctetos = 1;
constexpr short kUnicodeFss = 3;
constexpr short kUtf8 = 4;
constexpr short kLatin1 = 21;

// Octets stay bytes. Latin-1 and set 0, which names no character set, are read byte by byte; the
// rest is taken as UTF-8, the set of the attachment.
QVariant textoDe(const char* d, int n, short juego) {
  if (juego == kOctetos) return QByteArray(d, n);
  if (juego == kLatin1 || juego == 0) return QString::fromLatin1(d, n);
  return QString::fromUtf8(d, n);
}

// Text of a parameter value, in the forms the server converts to every type.
QByteArray textoParametro(const QVariant& v) {
  // Dates go out in ISO order, so 7 March 2024 is "2024-03-07" whatever the locale of the machine.
  switch (v.typeId()) {
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
    case QMetaType::QTime: return v.toTime().toString(QStringLiteral("HH:mm:ss.zzz")).toUtf8();
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toUtf8();
    case QMetaType::Bool: return v.toBool() ? "1" : "0";
    default: return v.toString().toUtf8();
  }
}

// Where a "--" comment starting at `i` ends: at the first line break (CR, LF,
// and the other breaks of the text: VT, FF, NEL, LS, PS), so that what follows a
// break the server takes as the comment's end is never taken for comment here.
int finDeComentario(const QString& sql, int i) {
  const int n = int(sql.size());
  for (; i < n; ++i) {
    switch (sql[i].unicode()) {
      case 0x0A:
      case 0x0B:
      case 0x0C:
      case 0x0D:
      case 0x85:
      case 0x2028:
      case 0x2029: return i;
      default: break;
    }
  }
  return n;
}

// The first word of a statement, past blanks and comments.
QString primeraPalabra(const QString& sql) {
  // A comment, a line break and then "select 1" yield SELECT. A text that begins with another
  // sign, such as "(", yields an empty word.
  int i = 0;
  const int n = int(sql.size());
  while (i < n) {
    if (sql[i].isSpace()) {
      ++i;
    } else if (sql.mid(i, 2) == QLatin1String("--")) {
      i = finDeComentario(sql, i);
    } else if (sql.mid(i, 2) == QLatin1String("/*")) {
      const int j = int(sql.indexOf(QStringLiteral("*/"), i + 2));
      // An unclosed comment swallows the rest, which leaves an empty word.
      i = j < 0 ? n : j + 2;
    } else {
      break;
    }
  }
  int j = i;
  while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_'))) ++j;
  return sql.mid(i, j - i).toUpper();
}

// Input parameters bound as texts, kept alive while the statement runs.
struct Entradas {
  // The descriptor points into both vectors, so neither may be resized, nor the object destroyed,
  // between enlaza and the execute.
  std::vector<QByteArray> datos;
  std::vector<short> indicadores;
};

// Asks the server how many parameters it found, then points each descriptor entry at a text in
// `e`. Names and "?" marks are paired by position, in the order Posicionales met them.
bool enlaza(Trabajo& t, Sqlda& in, const QStringList& nombres, const QVariantMap& parametros, Entradas& e,
            QString* error) {
  if (isc_dsql_describe_bind(t.st, &t.stmt_, 1, in.get())) {
    if (error) *error = textoError(t.st);
    return false;
  }
  // The first describe reports the real count even when it does not fit; the larger descriptor
  // starts blank and must be described again.
  if (in->sqld > in->sqln) {
    in.reserva(in->sqld);
    if (isc_dsql_describe_bind(t.st, &t.stmt_, 1, in.get())) {
      if (error) *error = textoError(t.st);
      return false;
    }
  }
  // A name used twice counts twice on both sides: ":a" in two places gives two names and two
  // marks.
  if (in->sqld != nombres.size()) {
    if (error) *error = QStringLiteral("Los parámetros de la sentencia no corresponden");
    return false;
  }
  // Both vectors get their full size before the loop takes addresses inside them.
  e.datos.resize(size_t(in->sqld));
  e.indicadores.assign(size_t(in->sqld), 0);
  for (int i = 0; i < in->sqld; ++i) {
    QVariant v;
    for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
      if (it.key().compare(nombres[i], Qt::CaseInsensitive) == 0) v = it.value();
    XSQLVAR& x = in->sqlvar[i];
    e.datos[size_t(i)] = v.isNull() ? QByteArray() : textoParametro(v);
    // A null travels as indicator -1 with an empty text, which keeps it apart from an empty
    // string, whose indicator is 0.
    e.indicadores[size_t(i)] = v.isNull() ? -1 : 0;
    // Replaces the type the server described with nullable text, and leaves the conversion to the
    // parameter's real type to the server.
    x.sqltype = SQL_TEXT + 1;
    x.sqlsubtype = kUtf8;
    x.sqlscale = 0;
    x.sqllen = short(e.datos[size_t(i)].size());
    x.sqldata = e.datos[size_t(i)].data();
    x.sqlind = &e.indicadores[size_t(i)];
  }
  return true;
}

bool nombresPermitidos(const QStringList& nombres, bool posicional, const QVariantMap& parametros, QString* error) {
  // A bare "?" has no name under which to look up its value, so the whole statement is refused.
  if (posicional) {
    if (error) *error = QStringLiteral("La sentencia tiene parámetros sin nombre");
    return false;
  }
  // Each name in the statement must be a key of the map, in any case. Keys that the statement does
  // not use are ignored.
  for (const QString& n : nombres) {
    bool hay = false;
    for (auto it = parametros.cbegin(); it != parametros.cend() && !hay; ++it)
      hay = it.key().compare(n, Qt::CaseInsensitive) == 0;
    if (!hay) {
      if (error) *error = QStringLiteral("Parámetro no permitido: ") + n;
      return false;
    }
  }
  return true;
}

// A scaled integer as the double nearest its decimal value (a division per
// place rounds at each step: 1.2345000000000002). One division by an exact power
// of ten is that double while the integer is exact as a double too; beyond, the
// decimal text is read (correctly rounded).
QVariant escala(qint64 v, short scale) {
  if (scale >= 0) return QVariant(v);
  static constexpr double kPotencias[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                          1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  constexpr qint64 kExacto = qint64(1) << 53;
  const int lugares = -scale;
  // 12345 with scale -4 is 12345 / 10000, the double nearest 1.2345.
  if (lugares < int(std::size(kPotencias)) && v <= kExacto && v >= -kExacto)
    return QVariant(double(v) / kPotencias[lugares]);
  // 9007199254740993 is one past 2^53, so with scale -2 it is read from the text
  // "9007199254740993e-2".
  const QByteArray texto = QByteArray::number(v) + "e-" + QByteArray::number(lugares);
  return QVariant(std::strtod(texto.constData(), nullptr));
}

// A blob's bytes; past `limite` bytes (when not negative) the reading stops and
// *excede tells so.
QByteArray leeBlob(Trabajo& t, ISC_QUAD id, bool& ok, qint64 limite, bool* excede) {
  isc_blob_handle blob = 0;
  QByteArray r;
  ok = false;
  if (isc_open_blob2(t.st, &t.db_, &t.tr_, &blob, &id, 0, nullptr)) return r;
  char buf[8192];
  for (;;) {
    unsigned short n = 0;
    const ISC_STATUS s = isc_get_segment(t.st, &blob, &n, sizeof buf, buf);
    // isc_segment means the segment is longer than the buffer: the bytes received are valid and
    // the next call brings more, so it is handled like success.
    if (s == 0 || t.st[1] == isc_segment) {
      r.append(buf, n);
      // Reaching the limit is not an error, so ok is set. The bytes returned may pass the limit by
      // up to one buffer; the caller drops the row on *excede.
      if (limite >= 0 && r.size() > limite) {
        if (excede) *excede = true;
        ok = true;
        break;
      }
      continue;
    }
    // Only the end of the blob counts as a complete reading; any other status leaves ok false and
    // its text in t.st.
    ok = t.st[1] == isc_segstr_eof;
    break;
  }
  // Closing reports into its own array, so that it does not overwrite the error in t.st that the
  // caller turns into text.
  ISC_STATUS_ARRAY st2;
  isc_close_blob(st2, &blob);
  return r;
}

// Turns one fetched column into a QVariant. ok goes false only when a blob cannot be read; a null,
// or a type not listed, gives an invalid QVariant with ok still true.
QVariant decodifica(Trabajo& t, const XSQLVAR& x, bool& ok, qint64 limite = -1, bool* excede = nullptr) {
  ok = true;
  // The lowest bit of the type says the column can be null; only then is the indicator looked at.
  if ((x.sqltype & 1) && *x.sqlind < 0) return QVariant();
  const char* d = x.sqldata;
  tm tt{};
  switch (x.sqltype & ~1) {
    case SQL_TEXT: {
      // A CHAR(n) in a multi-byte set comes as n characters padded with blanks
      // to its largest size; it keeps its n characters.
      const QVariant v = textoDe(d, x.sqllen, x.sqlsubtype);
      // A CHAR(5) in UTF-8 has sqllen 20: "Ana" arrives with 17 blanks and is cut to five
      // characters, "Ana" and two blanks.
      const int porCaracter = x.sqlsubtype == kUtf8 ? 4 : x.sqlsubtype == kUnicodeFss ? 3 : 1;
      return porCaracter == 1 ? v : QVariant(v.toString().left(x.sqllen / porCaracter));
    }
    case SQL_VARYING: {
      // A two-byte length comes first and the text after it. Copying with memcpy reads the number
      // without assuming how the buffer is typed.
      short n = 0;
      std::memcpy(&n, d, sizeof n);
      return textoDe(d + 2, n, x.sqlsubtype);
    }
    case SQL_SHORT: {
      short v;
      std::memcpy(&v, d, sizeof v);
      return x.sqlscale < 0 ? escala(v, x.sqlscale) : QVariant(int(v));
    }
    case SQL_LONG: {
      ISC_LONG v;
      std::memcpy(&v, d, sizeof v);
      return x.sqlscale < 0 ? escala(v, x.sqlscale) : QVariant(int(v));
    }
    case SQL_INT64: {
      ISC_INT64 v;
      std::memcpy(&v, d, sizeof v);
      // Without a scale the value stays a 64-bit integer; with one, escala turns it into a double.
      return escala(v, x.sqlscale);
    }
    case SQL_FLOAT: {
      float v;
      std::memcpy(&v, d, sizeof v);
      return double(v);
    }
    case SQL_DOUBLE: {
      double v;
      std::memcpy(&v, d, sizeof v);
      return v;
    }
    case SQL_TYPE_DATE: {
      ISC_DATE v;
      std::memcpy(&v, d, sizeof v);
      isc_decode_sql_date(&v, &tt);
      // tm counts years from 1900 and months from 0: 124 and 2 mean March 2024.
      return QDate(tt.tm_year + 1900, tt.tm_mon + 1, tt.tm_mday);
    }
    case SQL_TYPE_TIME: {
      ISC_TIME v;
      std::memcpy(&v, d, sizeof v);
      isc_decode_sql_time(&v, &tt);
      // The time counts ten-thousandths of a second, and tm has no fraction: 12345678 leaves 5678,
      // which is 567 ms.
      return QTime(tt.tm_hour, tt.tm_min, tt.tm_sec, int(v % 10000) / 10);
    }
    case SQL_TIMESTAMP: {
      ISC_TIMESTAMP v;
      std::memcpy(&v, d, sizeof v);
      isc_decode_timestamp(&v, &tt);
      return QDateTime(QDate(tt.tm_year + 1900, tt.tm_mon + 1, tt.tm_mday),
                       QTime(tt.tm_hour, tt.tm_min, tt.tm_sec, int(v.timestamp_time % 10000) / 10));
    }
    case SQL_BOOLEAN: return *reinterpret_cast<const unsigned char*>(d) != 0;
    case SQL_BLOB: {
      ISC_QUAD id;
      std::memcpy(&id, d, sizeof id);
      // A text blob (sub type 1) carries its character set in the scale.
      const QByteArray b = leeBlob(t, id, ok, limite, excede);
      return x.sqlsubtype == 1 ? textoDe(b.constData(), int(b.size()), x.sqlscale) : QVariant(b);
    }
    default: return QVariant();
  }
}

}  // namespace

namespace {

enum class Tramo { Codigo, Literal, Citado, Comentario };

// Calls f(tramo, desde, hasta) for the consecutive parts of a statement: code,
// string literals ('...', Q'<d>...<d>'), quoted names ("...") and comments.
template <class F>
void recorre(const QString& sql, F f) {
  const int n = int(sql.size());
  const auto ident = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); };
  // Start of the code not yet handed over. parte delivers that code before the part it was given,
  // so the parts come in order and together cover the whole text.
  int codigo = 0;
  const auto parte = [&](Tramo t, int desde, int hasta) {
    if (codigo < desde) f(Tramo::Codigo, codigo, desde);
    f(t, desde, hasta);
    codigo = hasta;
  };
  for (int i = 0; i < n;) {
    const QChar c = sql[i];
    const QChar sig = i + 1 < n ? sql[i + 1] : QChar();
    // The q opens such a literal only when it does not end a longer word; in faq'x' the quote
    // starts a plain literal.
    if ((c == QLatin1Char('q') || c == QLatin1Char('Q')) && sig == QLatin1Char('\'') && i + 2 < n &&
        (i == 0 || !ident(sql[i - 1]))) {
      // Q'<d>...<d>' literal; the closing delimiter of ( [ { < is its mate.
      QChar cierre = sql[i + 2];
      if (cierre == QLatin1Char('('))
        cierre = QLatin1Char(')');
      else if (cierre == QLatin1Char('['))
        cierre = QLatin1Char(']');
      else if (cierre == QLatin1Char('{'))
        cierre = QLatin1Char('}');
      else if (cierre == QLatin1Char('<'))
        cierre = QLatin1Char('>');
      // Q'[it's]' ends at the bracket followed by the quote, so the inner apostrophe closes
      // nothing. Without an end, the literal runs to the end of the text.
      int j = i + 3;
      while (j + 1 < n && !(sql[j] == cierre && sql[j + 1] == QLatin1Char('\''))) ++j;
      const int fin = qMin(n, j + 2);
      parte(Tramo::Literal, i, fin);
      i = fin;
    } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      int j = i + 1;
      for (; j < n; ++j) {
        if (sql[j] != c) continue;
        // A doubled quote stays inside: 'it''s' is one literal, and "a""b" one name.
        if (j + 1 < n && sql[j + 1] == c) {
          ++j;
          continue;
        }
        break;
      }
      const int fin = qMin(n, j + 1);
      parte(c == QLatin1Char('"') ? Tramo::Citado : Tramo::Literal, i, fin);
      i = fin;
    } else if (c == QLatin1Char('-') && sig == QLatin1Char('-')) {
      const int j = finDeComentario(sql, i);
      parte(Tramo::Comentario, i, j);
      i = j;
    } else if (c == QLatin1Char('/') && sig == QLatin1Char('*')) {
      int j = int(sql.indexOf(QStringLiteral("*/"), i + 2));
      // Without a closing mark the comment reaches the end of the text.
      j = j < 0 ? n : j + 2;
      parte(Tramo::Comentario, i, j);
      i = j;
    } else {
      ++i;
    }
  }
  if (codigo < n) f(Tramo::Codigo, codigo, n);
}

// A name begins with a letter or "_"; digits and "$" are accepted after that, through ident.
bool letra(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool ident(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

}  // namespace

// An estimate used for the byte cap. Text counts two bytes per UTF-16 unit, so "Ana" costs 16 + 6
// = 22, while a number, a date or a null costs 16.
qint64 BytesDeValor(const QVariant& v) {
  constexpr qint64 kValor = 16;  // what a value costs beside its text or bytes
  switch (v.typeId()) {
    case QMetaType::QString: return kValor + 2 * qint64(v.toString().size());
    case QMetaType::QByteArray: return kValor + qint64(v.toByteArray().size());
    default: return kValor;
  }
}

// "WHERE A = :id AND B = ':x'" becomes "WHERE A = ? AND B = ':x'" with the single name id: only
// code is rewritten, while literals, quoted names and comments are copied unchanged.
QString Posicionales(const QString& sql, QStringList& nombres, bool* posicional) {
  nombres.clear();
  if (posicional) *posicional = false;
  QString r;
  r.reserve(sql.size());
  recorre(sql, [&](Tramo t, int desde, int hasta) {
    if (t != Tramo::Codigo) {
      r += QStringView(sql).mid(desde, hasta - desde);
      return;
    }
    for (int i = desde; i < hasta; ++i) {
      const QChar c = sql[i];
      // A colon that is not followed by a letter or "_" stays as it is.
      if (c == QLatin1Char(':') && i + 1 < hasta && letra(sql[i + 1])) {
        int j = i + 1;
        while (j < hasta && ident(sql[j])) ++j;
        nombres << sql.mid(i + 1, j - i - 1);
        r += QLatin1Char('?');
        // The loop adds one, so the next character read is the one after the name.
        i = j - 1;
      } else {
        // A mark already in the code is copied and reported, so callers can tell it from the ones
        // put in here.
        if (c == QLatin1Char('?') && posicional) *posicional = true;
        r += c;
      }
    }
  });
  return r;
}

// "SELECT N FROM T WHERE ID = :id AND N > 5" gives SELECT, N, FROM, T, WHERE, ID, AND, N. Repeated
// words are kept, in the order of the text.
QStringList Palabras(const QString& sql) {
  QStringList v;
  recorre(sql, [&](Tramo t, int desde, int hasta) {
    if (t == Tramo::Citado) {
      // A quoted name keeps its case, loses its outer quotes and has doubled quotes made single,
      // while plain words are put in capitals, as the server does with them.
      v << sql.mid(desde + 1, hasta - desde - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
      return;
    }
    if (t != Tramo::Codigo) return;
    for (int i = desde; i < hasta; ++i) {
      if (!ident(sql[i])) continue;
      int j = i;
      while (j < hasta && ident(sql[j])) ++j;
      // Parameter names and numbers name no object.
      const bool parametro = i > desde && sql[i - 1] == QLatin1Char(':');
      if (letra(sql[i]) && !parametro) v << sql.mid(i, j - i).toUpper();
      i = j - 1;
    }
  });
  return v;
}

Lectura LeeSoloLectura(const QSqlDatabase& db, const QString& sql, const QVariantMap& parametros, int maxFilas) {
  OpcionesLectura o;
  o.maxFilas = maxFilas;
  return LeeSoloLectura(db, sql, parametros, o);
}

Lectura LeeSoloLectura(const QSqlDatabase& db, const QString& sql, const QVariantMap& parametros,
                       const OpcionesLectura& o) {
  Lectura r;
  QStringList nombres;
  bool posicional = false;
  const QString texto = Posicionales(sql, nombres, &posicional);
  // Parameters are checked before the connection is touched, so a refused statement costs the
  // server nothing.
  if (!nombresPermitidos(nombres, posicional, parametros, &r.error)) {
    r.estado = Lectura::Estado::NoPermitida;
    return r;
  }
  isc_db_handle h = 0;
  if (!manejador(db, h, &r.error)) return r;
  Trabajo t(h);
  // The read-only transaction is what stops a select from writing, for instance through a
  // procedure: the server refuses, and errorEjecucion reports NoPermitida.
  if (!t.inicia(true)) {
    r.error = textoError(t.st);
    return r;
  }
  // The first word is tested before the prepare, so other statements are not sent at all; the
  // server's own statement type is tested afterwards.
  const QString palabra = primeraPalabra(texto);
  if (palabra != QLatin1String("SELECT") && palabra != QLatin1String("WITH")) {
    r.estado = Lectura::Estado::NoPermitida;
    r.error = QStringLiteral("La sentencia no es una consulta");
    return r;
  }
  if (!t.prepara(texto.toUtf8())) {
    // An object the login may not use; otherwise not one statement the server
    // understands (a second statement, a name that does not exist).
    r.estado = t.st[1] == isc_no_priv ? Lectura::Estado::NoPermitida : Lectura::Estado::Error;
    r.error = textoError(t.st);
    return r;
  }
  if (t.tipo() != isc_info_sql_stmt_select) {
    r.estado = Lectura::Estado::NoPermitida;
    r.error = QStringLiteral("La sentencia no es una consulta");
    return r;
  }
  Sqlda in(int(nombres.size()));
  Entradas e;
  if (!enlaza(t, in, nombres, parametros, e, &r.error)) {
    r.estado = Lectura::Estado::NoPermitida;
    return r;
  }
  Sqlda out(20);
  // Twenty columns fit at first; a wider result gets a larger descriptor and a second describe.
  if (isc_dsql_describe(t.st, &t.stmt_, 1, out.get()) ||
      (out->sqld > out->sqln && (out.reserva(out->sqld), isc_dsql_describe(t.st, &t.stmt_, 1, out.get())))) {
    r.error = textoError(t.st);
    return r;
  }
  std::vector<std::unique_ptr<std::max_align_t[]>> buffers;
  // Sized once, because each column keeps the address of its indicator.
  std::vector<short> indicadores(size_t(out->sqld), 0);
  for (int i = 0; i < out->sqld; ++i) {
    XSQLVAR& x = out->sqlvar[i];
    r.columnas << QString::fromUtf8(x.aliasname, x.aliasname_length);
    r.escalas << EscalaDeCampo(x.sqltype, -x.sqlscale);
    // A VARCHAR with sqllen 40 needs 42 bytes, for the two of its length. Allocating whole
    // max_align_t units keeps each buffer aligned for any column type.
    size_t largo = size_t(x.sqllen) + ((x.sqltype & ~1) == SQL_VARYING ? 2 : 0);
    buffers.emplace_back(new std::max_align_t[largo / sizeof(std::max_align_t) + 1]);
    x.sqldata = reinterpret_cast<char*>(buffers.back().get());
    x.sqlind = &indicadores[size_t(i)];
  }
  // Rows read before the failure are dropped, and the status code decides between not allowed,
  // cancelled and plain error.
  const auto errorEjecucion = [&r, &t] {
    r.error = textoError(t.st);
    r.filas.clear();
    switch (t.st[1]) {
      case isc_read_only_trans:
      case isc_no_priv: r.estado = Lectura::Estado::NoPermitida; break;
      case isc_cancelled: r.estado = Lectura::Estado::Cancelada; break;
      default: r.estado = Lectura::Estado::Error; break;
    }
  };
  const auto cancelada = [&r] {
    r.filas.clear();
    r.estado = Lectura::Estado::Cancelada;
    r.error = QStringLiteral("Consulta cancelada");
  };
  // The caller is asked once before the statement runs, so an early cancel does not start the
  // query.
  if (o.sigue && !o.sigue(0)) {
    cancelada();
    return r;
  }
  if (isc_dsql_execute(t.st, &t.tr_, &t.stmt_, 1, in->sqld ? in.get() : nullptr)) {
    errorEjecucion();
    return r;
  }
  qint64 bytes = 0;  // of the rows kept
  for (;;) {
    const ISC_STATUS s = isc_dsql_fetch(t.st, &t.stmt_, 1, out.get());
    // 100 is the fetch's sign that there are no more rows; other nonzero values are errors.
    if (s == 100) break;
    if (s) {
      errorEjecucion();
      return r;
    }
    // Tested after a fetch that did bring a row: with a cap of 100, exactly 100 rows leave
    // truncada alone and the 101st sets it. A negative cap means no limit.
    if (o.maxFilas >= 0 && r.filas.size() >= o.maxFilas) {
      // One row past the cap tells there were more.
      r.truncada = true;
      break;
    }
    QVector<QVariant> fila;
    bool excede = false;
    qint64 enFila = 0;
    for (int i = 0; i < out->sqld && !excede; ++i) {
      bool ok = true;
      // What a blob may still use: with maxBytes 1000, 600 bytes kept and 100 in this row, its
      // reading stops past 300. -1 means no limit.
      const qint64 resto = o.maxBytes < 0 ? -1 : qMax<qint64>(0, o.maxBytes - bytes - enFila);
      fila << decodifica(t, out->sqlvar[i], ok, resto, &excede);
      if (!ok) {
        errorEjecucion();
        return r;
      }
      enFila += BytesDeValor(fila.back());
      // The value's full cost is checked again, since the blob's limit counts bare bytes: 290
      // bytes fit in 300 but cost 306.
      excede = excede || (o.maxBytes >= 0 && bytes + enFila > o.maxBytes);
    }
    if (excede) {
      // The row that does not fit is left out with the rest.
      r.truncada = true;
      r.excedeBytes = true;
      break;
    }
    bytes += enFila;
    r.filas << fila;
    // Asked after rows 1000, 2000 and so on. A cancel here returns no rows, unlike the caps, which
    // keep those already read.
    if (o.sigue && r.filas.size() % kFilasPorAvance == 0 && !o.sigue(int(r.filas.size()))) {
      cancelada();
      return r;
    }
  }
  r.estado = Lectura::Estado::Ok;
  return r;  // the transaction is rolled back with the statement
}

namespace {

// Whether the status names a clash with another transaction: a row it holds
// (lock or update conflict) or a key it inserted.
bool esChoque(const ISC_STATUS* st) {
  // The vector is a run of pairs, kind and value, except a counted string, which takes three
  // places. The bound keeps st[i + 1] inside the array.
  for (int i = 0; st[i] != isc_arg_end && i < ISC_STATUS_LENGTH - 1;) {
    if (st[i] == isc_arg_gds) {
      switch (st[i + 1]) {
        case isc_deadlock:
        case isc_lock_conflict:
        case isc_update_conflict:
        case isc_unique_key_violation:
        case isc_no_dup: return true;
        default: break;
      }
    }
    i += st[i] == isc_arg_cstring ? 3 : 2;
  }
  return false;
}

// One write statement with named parameters in a transaction of its own,
// committed when asked (else rolled back); *choque tells a clash with another
// transaction from other failures.
Resultado<> escribeAparte(const QSqlDatabase& db, const QString& sql, const QVariantMap& parametros,
                          bool esperaBloqueos, bool confirma, bool* choque = nullptr) {
  QString error;
  QStringList nombres;
  bool posicional = false;
  const QString texto = Posicionales(sql, nombres, &posicional);
  if (!nombresPermitidos(nombres, posicional, parametros, &error)) return Error{error};
  isc_db_handle h = 0;
  if (!manejador(db, h, &error)) return Error{error};
  Trabajo t(h);
  // inicia and prepara both report into t.st, so one exit serves either failure.
  if (!t.inicia(false, esperaBloqueos) || !t.prepara(texto.toUtf8())) return Error{textoError(t.st)};
  Sqlda in(int(nombres.size()));
  Entradas e;
  if (!enlaza(t, in, nombres, parametros, e, &error)) return Error{error};
  if (isc_dsql_execute(t.st, &t.tr_, &t.stmt_, 1, in->sqld ? in.get() : nullptr)) {
    // A clash is looked for in the execute alone; a failed prepare or commit comes back as a plain
    // error with *choque untouched.
    if (choque) *choque = esChoque(t.st);
    return Error{textoError(t.st)};
  }
  // Without confirma, the destructor of Trabajo rolls the write back on return.
  if (confirma && !t.confirma()) return Error{textoError(t.st)};
  return {};
}

}  // namespace

// Waits for rows that other transactions hold, so the calling thread can block until they end, and
// commits on success.
Resultado<> EjecutaAparte(const QSqlDatabase& db, const QString& sql, const QVariantMap& parametros) {
  return escribeAparte(db, sql, parametros, true, true);
}

// Runs the write without waiting and rolls it back: true means it went through, false that another
// transaction or an existing key stood in the way, and an error is any other failure. The answer
// holds for that moment, as no lock remains.
Resultado<bool> EscrituraLibre(const QSqlDatabase& db, const QString& sql, const QVariantMap& parametros) {
  bool choque = false;
  const auto r = escribeAparte(db, sql, parametros, false, false, &choque);
  if (r) return true;
  if (choque) return false;
  return Error{r.error()};
}

Resultado<std::pair<int, int>> LeeOds(const QSqlDatabase& db) {
  QString error;
  isc_db_handle h = 0;
  if (!manejador(db, h, &error)) return Error{error};
  const char items[] = {isc_info_ods_version, isc_info_ods_minor_version, isc_info_end};
  char buf[64] = {};
  ISC_STATUS_ARRAY st;
  if (isc_database_info(st, &h, sizeof items, items, sizeof buf, buf)) return Error{textoError(st)};
  int mayor = -1, menor = -1;
  // Each entry is an item byte, a two-byte length and its value: a structure 13.1 arrives as two
  // entries, 13 and 1. Both start at -1, so a missing entry is noticed after the loop.
  for (const char* p = buf; p < buf + sizeof buf && *p != isc_info_end;) {
    const char item = *p++;
    const short n = short(isc_vax_integer(p, 2));
    p += 2;
    const int v = int(isc_vax_integer(p, n));
    p += n;
    if (item == isc_info_ods_version) mayor = v;
    if (item == isc_info_ods_minor_version) menor = v;
  }
  if (mayor < 0 || menor < 0) return Error{QStringLiteral("La base de datos no informó su estructura")};
  return std::pair<int, int>(mayor, menor);
}

Resultado<QString> VersionServidor(const QSqlDatabase& db) {
  QString error;
  isc_db_handle h = 0;
  if (!manejador(db, h, &error)) return Error{error};
  const char items[] = {isc_info_firebird_version, isc_info_end};
  char buf[512] = {};
  ISC_STATUS_ARRAY st;
  if (isc_database_info(st, &h, sizeof items, items, sizeof buf, buf)) return Error{textoError(st)};
  // item, length, count of texts, then each text after its length byte
  const unsigned char* p = reinterpret_cast<const unsigned char*>(buf);
  // A reply without the item or with no texts gives an empty version, not an error. Otherwise p[4]
  // is the length of the first text and p + 5 its start; further texts are not read.
  if (p[0] != isc_info_firebird_version || p[3] == 0) return QString();
  return QString::fromLatin1(reinterpret_cast<const char*>(p + 5), p[4]);
}

}  // namespace tornix::db25::nativo
