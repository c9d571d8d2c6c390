#pragma once
#include "shared/Resultado.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

// The closed expression language of report templates: fields and variables by
// case-insensitive name, Page, TotalPages, Date and Time, literals, comparisons,
// and/or/not, "+" (sum of two numbers, else concatenation) and a fixed set of
// functions. It reads nothing but the values handed to it.
namespace tornix::reportes {

// Distinct names referenced by the expressions of one template; each gets a number.
class TablaSimbolos {
 public:
  int interna(const QString& nombre);
  int busca(const QString& nombre) const { return indice_.value(nombre.toLower(), -1); }
  const QStringList& nombres() const { return nombres_; }
  int cuenta() const { return int(nombres_.size()); }

 private:
  QStringList nombres_;
  QHash<QString, int> indice_;
};

// Values an expression is evaluated against.
class Contexto {
 public:
  virtual ~Contexto() = default;
  // Value of symbol i of the template's table; null when nothing answers it.
  virtual QVariant simbolo(int i) const = 0;
  int pagina = 0;
  int totalPaginas = 0;
  QDateTime ahora;
};

struct Nodo;

class Expresion {
 public:
  Expresion();
  ~Expresion();
  Expresion(Expresion&&) noexcept;
  Expresion& operator=(Expresion&&) noexcept;
  Expresion(const Expresion&) = delete;
  Expresion& operator=(const Expresion&) = delete;

  // Compiles text; a fault is the error, with its 0-based offset in *posicionError.
  Resultado<> compila(const QString& texto, TablaSimbolos& simbolos, int* posicionError = nullptr);
  bool valida() const { return raiz_ != nullptr; }
  QVariant evalua(const Contexto& c) const;
  // True when the value depends on the page count.
  bool usaTotalPaginas() const { return totalPaginas_; }
  const QString& fuente() const { return fuente_; }
  // Symbols referenced, as numbers of the table.
  const QList<int>& simbolos() const { return simbolos_; }

 private:
  std::unique_ptr<Nodo> raiz_;
  QString fuente_;
  QList<int> simbolos_;
  bool totalPaginas_ = false;
};

// Names of the functions, as the designer lists them.
QStringList FuncionesExpresion();

}  // namespace tornix::reportes
