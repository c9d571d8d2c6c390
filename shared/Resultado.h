#pragma once
#include <QString>

#include <optional>
#include <utility>

namespace tornix {

// The error side of a Resultado: the text of what failed, and the server's own
// code when a database server refused it (to tell a lock conflict from others).
struct Error {
  QString texto;
  QString codigo = {};
};

// What the project's own helpers return: a value, or the text of the error that
// kept them from one (`return Error{q.lastError().text()};`).
template <class T = void>
class [[nodiscard]] Resultado {
 public:
  Resultado(T valor) : valor_(std::move(valor)) {}
  Resultado(Error e) : error_(std::move(e.texto)), codigo_(std::move(e.codigo)) {}

  bool ok() const { return valor_.has_value(); }
  explicit operator bool() const { return ok(); }
  const T& valor() const { return *valor_; }
  T& valor() { return *valor_; }
  const T& operator*() const { return *valor_; }
  T& operator*() { return *valor_; }  // std::move(*r) moves the value out
  const T* operator->() const { return &*valor_; }
  T* operator->() { return &*valor_; }
  T valorO(T otro) const { return valor_ ? *valor_ : std::move(otro); }
  // Empty when ok().
  const QString& error() const { return error_; }
  const QString& codigo() const { return codigo_; }

 private:
  std::optional<T> valor_;
  QString error_, codigo_;
};

// A helper that returns no value: done, or the error text.
template <>
class [[nodiscard]] Resultado<void> {
 public:
  Resultado() = default;
  Resultado(Error e) : ok_(false), error_(std::move(e.texto)), codigo_(std::move(e.codigo)) {}

  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  const QString& error() const { return error_; }
  const QString& codigo() const { return codigo_; }

 private:
  bool ok_ = true;
  QString error_, codigo_;
};

}  // namespace tornix
