#pragma once
#include "shared/Resultado.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <cstdint>
#include <vector>

namespace tornix::db {

// A write transaction of its own on the attachment of an open Firebird
// connection, begun through the client library with a lock time-out in its
// parameters (the Qt driver takes none): the engine itself gives up a wait for
// another transaction's locks once it lasted the time-out, also a wait for a
// table another transaction reserved (RESERVING ... FOR PROTECTED WRITE), where
// a cancel of the statement is not acted on. The engine counts the time-out in
// whole seconds and may give up to a second early; it gives up a wait for a row
// with "update conflicts with concurrent update" and a wait for a key another
// transaction stored with "attempt to store duplicate value" (a procedure that
// takes a duplicate for done goes on), so a statement that ran for
// cercaDelLimiteMs() or longer is to be taken as given up. The
// statements of the transaction go through the client library too (Sentencia).
// Rolled back unless committed; made, used and ended on the connection's
// thread, which starts no transaction of the driver meanwhile.
class TransaccionAcotada {
 public:
  // `limiteMs`: the time-out, rounded up to whole seconds, at least 2.
  TransaccionAcotada(const QSqlDatabase& db, int limiteMs);
  ~TransaccionAcotada();
  TransaccionAcotada(const TransaccionAcotada&) = delete;
  TransaccionAcotada& operator=(const TransaccionAcotada&) = delete;

  bool iniciada() const { return tr_ != 0; }
  // Why it did not begin: the client library's text (empty when it began).
  const QString& error() const { return error_; }
  // The lock time-out it carries, in whole seconds.
  int segundos() const { return segundos_; }
  // How long a statement may run before it is taken as one whose wait the
  // engine gave up: the time-out less the second the engine may give up early.
  qint64 cercaDelLimiteMs() const { return (segundos_ - 1) * 1000LL; }

  // On a refused commit the transaction is rolled back.
  Resultado<> confirma();
  void revierte();

  // One statement prepared once on the transaction and run with positional
  // values: integers, texts (in the connection's ISO8859_1), instants, byte
  // arrays (a BLOB parameter takes them whole), booleans and nulls (an invalid
  // or null QVariant). A refusal comes back with the engine's text and, as its
  // code, the first Firebird status code of the conflicts Conflicto tells apart
  // (else the first code).
  class Sentencia {
   public:
    explicit Sentencia(TransaccionAcotada& t) : t_(t) {}
    ~Sentencia();
    Sentencia(const Sentencia&) = delete;
    Sentencia& operator=(const Sentencia&) = delete;

    Resultado<> prepara(const QString& sql);
    Resultado<> ejecuta(const QVariantList& valores = {});
    // How long the last ejecuta ran, in ms.
    qint64 ms() const { return ms_; }
    // Whether the last ejecuta ran for cercaDelLimiteMs() or longer, or the
    // engine gave up its wait with its lock time-out.
    bool llegoAlLimite() const { return limite_; }

   private:
    TransaccionAcotada& t_;
    std::uintptr_t stmt_ = 0;
    std::vector<char> entrada_;  // the XSQLDA of the parameters
    qint64 ms_ = 0;
    bool limite_ = false;
  };

 private:
  friend class Sentencia;
  std::uintptr_t db_ = 0;
  std::uintptr_t tr_ = 0;
  int segundos_ = 0;
  QString error_;
};

}  // namespace tornix::db
