/*
 * Runs a transaction and its statements directly through the client library on the attachment that
 * the Qt connection already holds. The handles are kept as integers and turned back with handle()
 * around each call; a `tr_` of zero means there is no transaction, and confirma, revierte and the
 * statements all test it. A Sentencia must go through prepara before ejecuta: the first has the
 * engine describe the parameters into `entrada_`, the second points those same slots at the
 * values. The time-out given at the start also sets the limit against which ejecuta measures its
 * run.
 */
#include "TransaccionAcotada.h"

#include "ClienteFirebird.h"

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>

#include <algorithm>
#include <ctime>

namespace tornix::db {

namespace {

FB_API_HANDLE handle(std::uintptr_t h) { return static_cast<FB_API_HANDLE>(h); }

constexpr short kIso8859_1 = 21;  // the connections' character set, as the engine numbers it

// The Firebird codes of the conflicts that Conflicto tells apart, the first
// found in a status vector; else its first code.
QString CodigoDe(const ISC_STATUS* st) {
  static constexpr ISC_STATUS kConflictos[] = {isc_cancelled, isc_lock_timeout, isc_lock_conflict,
                                               isc_update_conflict, isc_deadlock};
  // The outer loop runs over the codes, so their order in the array decides and not their place in
  // the vector: with isc_deadlock first and isc_update_conflict after it, the result is
  // isc_update_conflict. A cstring argument takes three slots (tag, length, pointer), the others
  // two.
  for (const ISC_STATUS c : kConflictos)
    for (const ISC_STATUS* p = st; p[0] != isc_arg_end; p += p[0] == isc_arg_cstring ? 3 : 2)
      if (p[0] == isc_arg_gds && p[1] == c) return QString::number(c);
  return st[0] == isc_arg_gds ? QString::number(st[1]) : QString();
}

Error ErrorDe(const ISC_STATUS* st) { return {TextoEstado(st), CodigoDe(st)}; }

XSQLDA* Descriptor(std::vector<char>& memoria, int n) {
  memoria.assign(XSQLDA_LENGTH(std::max(1, n)), 0);
  auto* d = reinterpret_cast<XSQLDA*>(memoria.data());
  d->version = SQLDA_VERSION1;
  d->sqln = short(std::max(1, n));
  return d;
}

ISC_TIMESTAMP Instante(const QDateTime& f) {
  std::tm t{};
  t.tm_year = f.date().year() - 1900;
  t.tm_mon = f.date().month() - 1;
  t.tm_mday = f.date().day();
  t.tm_hour = f.time().hour();
  t.tm_min = f.time().minute();
  t.tm_sec = f.time().second();
  ISC_TIMESTAMP r{};
  isc_encode_timestamp(&t, &r);
  // The engine counts time in ten-thousandths of a second and std::tm has no fraction: 250 ms add
  // 2500.
  r.timestamp_time += ISC_TIME(f.time().msec()) * 10;
  return r;
}

}  // namespace

// 2500 ms become 3 s; 300 ms become 1 s and are raised to 2, which keeps cercaDelLimiteMs() at
// 1000 or more.
TransaccionAcotada::TransaccionAcotada(const QSqlDatabase& db, int limiteMs)
    : db_(std::uintptr_t(AdjuntoDe(db))), segundos_(std::max(2, (limiteMs + 999) / 1000)) {
  if (!db_) {
    error_ = QStringLiteral("La conexión con la base de datos no está abierta");
    return;
  }
  // A snapshot that writes and waits, as the driver's own, up to the lock time-out.
  const char tpb[] = {isc_tpb_version3,     isc_tpb_write, isc_tpb_concurrency,          isc_tpb_wait,
                      isc_tpb_lock_timeout, 2,             char(segundos_ & 0xff), char((segundos_ >> 8) & 0xff)};
  ISC_STATUS_ARRAY st{};
  isc_db_handle d = handle(db_);
  isc_tr_handle tr = 0;
  if (isc_start_transaction(st, &tr, 1, &d, short(sizeof tpb), tpb)) {
    error_ = TextoEstado(st);
    return;
  }
  tr_ = std::uintptr_t(tr);
}

TransaccionAcotada::~TransaccionAcotada() { revierte(); }

Resultado<> TransaccionAcotada::confirma() {
  if (!tr_) return Error{error_.isEmpty() ? QStringLiteral("La transacción ya terminó") : error_};
  ISC_STATUS_ARRAY st{};
  isc_tr_handle tr = handle(tr_);
  if (isc_commit_transaction(st, &tr)) {
    const Error e = ErrorDe(st);
    // A refused commit leaves the transaction open, and its locks would stay held without this
    // rollback.
    revierte();
    return e;
  }
  tr_ = 0;
  return {};
}

void TransaccionAcotada::revierte() {
  if (!tr_) return;
  ISC_STATUS_ARRAY st{};
  isc_tr_handle tr = handle(tr_);
  isc_rollback_transaction(st, &tr);
  // Cleared whatever the rollback returned, so a second call or the destructor does nothing.
  tr_ = 0;
}

TransaccionAcotada::Sentencia::~Sentencia() {
  if (!stmt_) return;
  ISC_STATUS_ARRAY st{};
  isc_stmt_handle s = handle(stmt_);
  isc_dsql_free_statement(st, &s, DSQL_drop);
}

Resultado<> TransaccionAcotada::Sentencia::prepara(const QString& sql) {
  if (!t_.tr_) return Error{QStringLiteral("La transacción ya terminó")};
  ISC_STATUS_ARRAY st{};
  isc_db_handle d = handle(t_.db_);
  isc_tr_handle tr = handle(t_.tr_);
  isc_stmt_handle s = handle(stmt_);
  if (!s && isc_dsql_allocate_statement(st, &d, &s)) return ErrorDe(st);
  // Stored before the prepare, so that the destructor drops the statement even when its text is
  // refused.
  stmt_ = std::uintptr_t(s);
  const QByteArray texto = sql.toLatin1();
  if (isc_dsql_prepare(st, &tr, &s, 0, texto.constData(), 3, nullptr)) return ErrorDe(st);
  XSQLDA* entrada = Descriptor(entrada_, 1);
  if (isc_dsql_describe_bind(st, &s, 1, entrada)) return ErrorDe(st);
  // The first description has room for one parameter; with four, `sqld` comes back as 4 and the
  // description is repeated with four slots.
  if (entrada->sqld > entrada->sqln) {
    const int n = entrada->sqld;
    entrada = Descriptor(entrada_, n);
    if (isc_dsql_describe_bind(st, &s, 1, entrada)) return ErrorDe(st);
  }
  return {};
}

Resultado<> TransaccionAcotada::Sentencia::ejecuta(const QVariantList& valores) {
  ms_ = 0;
  limite_ = false;
  if (!t_.tr_ || !stmt_) return Error{QStringLiteral("La sentencia no está preparada")};
  auto* entrada = reinterpret_cast<XSQLDA*>(entrada_.data());
  if (valores.size() != entrada->sqld)
    return Error{QStringLiteral("La sentencia espera %1 valores y recibió %2").arg(entrada->sqld).arg(valores.size())};
  ISC_STATUS_ARRAY st{};
  isc_db_handle d = handle(t_.db_);
  isc_tr_handle tr = handle(t_.tr_);
  isc_stmt_handle s = handle(stmt_);
  // Each value in a buffer of its own, kept until the statement ran.
  std::vector<QByteArray> datos(size_t(valores.size()));
  std::vector<short> nulos(size_t(valores.size()), 0);
  for (int i = 0; i < entrada->sqld; ++i) {
    XSQLVAR& v = entrada->sqlvar[i];
    const QVariant& x = valores[i];
    QByteArray& b = datos[size_t(i)];
    v.sqlind = &nulos[size_t(i)];
    v.sqlscale = 0;
    // The lowest bit of `sqltype` only says that nulls are allowed; the rest is the type.
    const int declarado = v.sqltype & ~1;
    if (x.isNull()) {
      nulos[size_t(i)] = -1;
      v.sqltype = short(declarado | 1);
      b = QByteArray(std::max<int>(v.sqllen, 8) + 2, '\0');
    } else if (declarado == SQL_BLOB) {
      const QByteArray contenido = x.typeId() == QMetaType::QByteArray ? x.toByteArray() : x.toString().toLatin1();
      ISC_QUAD id{};
      isc_blob_handle blob = 0;
      if (isc_create_blob2(st, &d, &tr, &blob, &id, 0, nullptr)) return ErrorDe(st);
      // A segment's length is an unsigned short, so 70000 bytes go as 32768, 32768 and 4464.
      for (qsizetype p = 0; p < contenido.size(); p += 32768) {
        const qsizetype n = std::min<qsizetype>(32768, contenido.size() - p);
        if (isc_put_segment(st, &blob, static_cast<unsigned short>(n), contenido.constData() + p)) {
          const Error e = ErrorDe(st);
          ISC_STATUS_ARRAY otro{};
          isc_cancel_blob(otro, &blob);
          return e;
        }
      }
      if (isc_close_blob(st, &blob)) return ErrorDe(st);
      // The parameter carries the blob's id, not its contents. The slot stays SQL_BLOB, which is
      // how a later run recognises it.
      b = QByteArray(reinterpret_cast<const char*>(&id), sizeof id);
      v.sqltype = SQL_BLOB | 1;
      v.sqllen = short(sizeof id);
    } else {
      switch (x.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::ULongLong: {
          const ISC_INT64 n = x.toLongLong();
          b = QByteArray(reinterpret_cast<const char*>(&n), sizeof n);
          v.sqltype = SQL_INT64 | 1;
          v.sqllen = short(sizeof n);
          break;
        }
        case QMetaType::QDateTime: {
          const ISC_TIMESTAMP f = Instante(x.toDateTime());
          b = QByteArray(reinterpret_cast<const char*>(&f), sizeof f);
          v.sqltype = SQL_TIMESTAMP | 1;
          v.sqllen = short(sizeof f);
          break;
        }
        default: {
          b = x.typeId() == QMetaType::QByteArray ? x.toByteArray() : x.toString().toLatin1();
          // `sqllen` is a short, so 32767 is the longest text it can state.
          if (b.size() > 32767) return Error{QStringLiteral("Valor de %1 bytes: demasiado largo").arg(b.size())};
          v.sqltype = SQL_TEXT | 1;
          v.sqlsubtype = kIso8859_1;
          v.sqllen = short(b.size());
          // Gives `sqldata` a byte to point at; the length of 0 is already set above.
          if (b.isEmpty()) b = QByteArray(1, '\0');
          break;
        }
      }
    }
    v.sqldata = b.data();
  }
  QElapsedTimer reloj;
  reloj.start();
  const bool falla = isc_dsql_execute(st, &tr, &s, 3, entrada->sqld ? entrada : nullptr);
  ms_ = reloj.elapsed();
  // With 5 seconds the mark is 4000 ms: a statement that took 4100 ms counts as given up even if
  // it succeeded.
  limite_ = ms_ >= t_.cercaDelLimiteMs() || (falla && CodigoDe(st) == QString::number(isc_lock_timeout));
  if (falla) return ErrorDe(st);
  return {};
}

}  // namespace tornix::db
