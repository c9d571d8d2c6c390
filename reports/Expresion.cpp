/*
 * Compiles the text of a report expression into a tree of nodes and evaluates that tree against a
 * context. The parser goes through the text once, from the loosest operator down to single values,
 * and turns names into indexes of a symbol table shared with the caller. Evaluation asks the
 * context for values by those indexes, so one compiled expression can be run again with other
 * data. Compiling must come first: without a tree, the result is an empty value. Values are
 * QVariants, and their types decide whether an operator works on numbers, dates or text.
 */
#include "Expresion.h"

#include "Formato.h"

#include <vector>

namespace tornix::reportes {

// Names match without regard to case, and the first spelling is the one kept: "Total" and then
// "TOTAL" give the same index. Indexes are positions in nombres_, so an existing one does not
// change when names are added.
int TablaSimbolos::interna(const QString& nombre) {
  const QString clave = nombre.toLower();
  auto it = indice_.constFind(clave);
  if (it != indice_.constEnd()) return it.value();
  nombres_ << nombre;
  indice_.insert(clave, int(nombres_.size() - 1));
  return int(nombres_.size() - 1);
}

namespace {

enum class Op { Igual, Distinto, Menor, Mayor, MenorIgual, MayorIgual, Mas, Y, O };
enum class Funcion { IIF, Trim, IsNull, FormatDateTime, FormatFloat, HoursMinutes, DayOfWeek };

struct FuncionInfo {
  const char* nombre;
  Funcion f;
  int aridad;
};
// The one list of functions: llamada takes name and argument count from here, and
// FuncionesExpresion lists the names. A new entry also needs its case in Llamada::evalua.
const FuncionInfo kFunciones[] = {
    {"IIF", Funcion::IIF, 3},
    {"Trim", Funcion::Trim, 1},
    {"IsNull", Funcion::IsNull, 1},
    {"FormatDateTime", Funcion::FormatDateTime, 2},
    {"FormatFloat", Funcion::FormatFloat, 2},
    {"HoursMinutes", Funcion::HoursMinutes, 1},
    {"DayOfWeek", Funcion::DayOfWeek, 1},
};

// Decides every condition. A text counts as false whatever it says, even 'true' or '1'; a number
// is true when it is not zero.
bool verdadero(const QVariant& v) {
  if (v.typeId() == QMetaType::Bool) return v.toBool();
  double n = 0;
  if (v.typeId() != QMetaType::QString && ComoNumero(v, &n)) return n != 0;
  return false;
}

// Texts and booleans are kept out even where they could be converted, so '5' + 1 joins texts
// instead of adding.
bool esNumero(const QVariant& v) {
  double n;
  return v.typeId() != QMetaType::QString && v.typeId() != QMetaType::Bool && ComoNumero(v, &n);
}

bool esFecha(const QVariant& v) {
  const int t = v.typeId();
  return t == QMetaType::QDate || t == QMetaType::QTime || t == QMetaType::QDateTime;
}

// -1, 0, 1: numbers as numbers, dates as dates, anything else as its text.
int compara(const QVariant& a, const QVariant& b) {
  // Both sides must be of the same kind to be compared as such. A number against a text is
  // compared as two texts, character by character, where "10" comes before "9".
  if (esNumero(a) && esNumero(b)) {
    const double x = a.toDouble(), y = b.toDouble();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  if (esFecha(a) && esFecha(b)) {
    QDateTime x, y;
    ComoFechaHora(a, &x);
    ComoFechaHora(b, &y);
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  const int c = Texto(a).compare(Texto(b));
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

// Evaluation is const and nodes keep no results, so the tree can be evaluated repeatedly. It
// stands outside the unnamed namespaces because Expresion, a public class, holds the root.
struct Nodo {
  virtual ~Nodo() = default;
  virtual QVariant evalua(const Contexto& c) const = 0;
};

namespace {

struct Literal : Nodo {
  QVariant v;
  explicit Literal(QVariant x) : v(std::move(x)) {}
  QVariant evalua(const Contexto&) const override { return v; }
};

struct Simbolo : Nodo {
  int i;
  explicit Simbolo(int x) : i(x) {}
  QVariant evalua(const Contexto& c) const override { return c.simbolo(i); }
};

enum class Especial { Pagina, TotalPaginas, Fecha, Hora };
struct NodoEspecial : Nodo {
  Especial e;
  explicit NodoEspecial(Especial x) : e(x) {}
  QVariant evalua(const Contexto& c) const override {
    switch (e) {
      case Especial::Pagina: return qlonglong(c.pagina);
      case Especial::TotalPaginas: return qlonglong(c.totalPaginas);
      case Especial::Fecha: return c.ahora.date();
      case Especial::Hora: return c.ahora.time();
    }
    return {};
  }
};

struct No : Nodo {
  std::unique_ptr<Nodo> a;
  QVariant evalua(const Contexto& c) const override { return !verdadero(a->evalua(c)); }
};

struct Binario : Nodo {
  Op op;
  std::unique_ptr<Nodo> a, b;
  QVariant evalua(const Contexto& c) const override {
    // "and" and "or" come before the operands are evaluated, so the right side is skipped when the
    // left one settles the answer.
    if (op == Op::Y) return verdadero(a->evalua(c)) && verdadero(b->evalua(c));
    if (op == Op::O) return verdadero(a->evalua(c)) || verdadero(b->evalua(c));
    const QVariant x = a->evalua(c), y = b->evalua(c);
    switch (op) {
      case Op::Mas:
        // 2 + 3 stays an integer and 2 + 0.5 becomes a double. If either side is not a number,
        // both are turned into text and joined.
        if (esNumero(x) && esNumero(y)) {
          if (x.typeId() == QMetaType::Double || y.typeId() == QMetaType::Double) return x.toDouble() + y.toDouble();
          return x.toLongLong() + y.toLongLong();
        }
        return Texto(x) + Texto(y);
      case Op::Igual: return compara(x, y) == 0;
      case Op::Distinto: return compara(x, y) != 0;
      case Op::Menor: return compara(x, y) < 0;
      case Op::Mayor: return compara(x, y) > 0;
      case Op::MenorIgual: return compara(x, y) <= 0;
      case Op::MayorIgual: return compara(x, y) >= 0;
      default: return {};
    }
  }
};

struct Llamada : Nodo {
  Funcion f;
  std::vector<std::unique_ptr<Nodo>> args;
  QVariant evalua(const Contexto& c) const override {
    switch (f) {
      // Only the chosen branch is evaluated. The fixed indexes into args here and below rely on
      // the argument count that llamada checked.
      case Funcion::IIF: return verdadero(args[0]->evalua(c)) ? args[1]->evalua(c) : args[2]->evalua(c);
      case Funcion::Trim: return Texto(args[0]->evalua(c)).trimmed();
      case Funcion::IsNull: return args[0]->evalua(c).isNull();
      case Funcion::FormatDateTime: return FormatoFecha(Texto(args[0]->evalua(c)), args[1]->evalua(c));
      case Funcion::FormatFloat: return FormatoNumero(Texto(args[0]->evalua(c)), args[1]->evalua(c));
      case Funcion::HoursMinutes: return HorasMinutos(args[0]->evalua(c));
      case Funcion::DayOfWeek: {
        QDateTime d;
        const QVariant v = args[0]->evalua(c);
        if (v.isNull() || !ComoFechaHora(v, &d)) return {};
        // Qt counts from 1 for Monday to 7 for Sunday. A null or a value that is no date gives an
        // empty result instead.
        return qlonglong(d.date().dayOfWeek());
      }
    }
    return {};
  }
};

// Recursive-descent parser; precedence from low to high: or, and, not,
// comparison, "+", primary.
class Analizador {
 public:
  // Keeps a reference to the text, which must outlive the parser. One parser handles one text,
  // since position and error are not reset.
  Analizador(const QString& s, TablaSimbolos& t) : s_(s), tabla_(t) {}

  std::unique_ptr<Nodo> analiza() {
    auto n = o();
    if (!n) return nullptr;
    espacios();
    // A complete expression may be followed by more text, which is an error here: "1 2" fails at
    // position 2.
    if (pos_ < s_.size()) return falla(QStringLiteral("Texto inesperado"));
    return n;
  }

  int posicion = 0;
  QString error;
  QList<int> simbolos;
  bool totalPaginas = false;

 private:
  std::unique_ptr<Nodo> falla(const QString& m, int en = -1) {
    // The first error wins, because it is set where the parse stopped. Callers then just pass the
    // null pointer up, and a later message cannot hide the cause.
    if (error.isEmpty()) {
      error = m;
      posicion = en < 0 ? int(pos_) : en;
    }
    return nullptr;
  }
  void espacios() {
    while (pos_ < s_.size() && s_[pos_].isSpace()) ++pos_;
  }
  // Consumes a keyword (and, or, not, true, false) when it stands as a whole word.
  bool palabra(const char* p) {
    espacios();
    const QString w = QString::fromLatin1(p);
    if (s_.mid(pos_, w.size()).compare(w, Qt::CaseInsensitive) != 0) return false;
    const qsizetype fin = pos_ + w.size();
    // Without this test "order" would be read as "or" followed by "der". A parenthesis may follow
    // directly, as in "not(a)".
    if (fin < s_.size() && (s_[fin].isLetterOrNumber() || s_[fin] == QLatin1Char('_'))) return false;
    pos_ = fin;
    return true;
  }
  std::unique_ptr<Nodo> binario(Op op, std::unique_ptr<Nodo> a, std::unique_ptr<Nodo> b) {
    auto n = std::make_unique<Binario>();
    n->op = op;
    n->a = std::move(a);
    n->b = std::move(b);
    return n;
  }

  std::unique_ptr<Nodo> o() {
    auto a = y();
    // Each turn makes the tree so far the left operand, so "a or b or c" groups as (a or b) or c.
    // Operands come from y(), which makes "and" bind tighter: "a or b and c" is a or (b and c).
    while (a && palabra("or")) {
      auto b = y();
      if (!b) return nullptr;
      a = binario(Op::O, std::move(a), std::move(b));
    }
    return a;
  }
  std::unique_ptr<Nodo> y() {
    auto a = no();
    while (a && palabra("and")) {
      auto b = no();
      if (!b) return nullptr;
      a = binario(Op::Y, std::move(a), std::move(b));
    }
    return a;
  }
  std::unique_ptr<Nodo> no() {
    if (palabra("not")) {
      // Calls itself so that "not not a" works. Comparisons lie below it, so "not a = b" means not
      // (a = b).
      auto a = no();
      if (!a) return nullptr;
      auto n = std::make_unique<No>();
      n->a = std::move(a);
      return n;
    }
    return comparacion();
  }
  std::unique_ptr<Nodo> comparacion() {
    auto a = suma();
    if (!a) return nullptr;
    espacios();
    // The two-character signs must come first; otherwise "<=" would match "<" and leave "=" where
    // a value is expected.
    static const struct {
      const char* t;
      Op op;
    } ops[] = {{"<>", Op::Distinto}, {"<=", Op::MenorIgual}, {">=", Op::MayorIgual},
               {"=", Op::Igual},     {"<", Op::Menor},       {">", Op::Mayor}};
    // At most one comparison is taken at each level. In "a < b < c" the second "<" is left over,
    // and analiza rejects it; parentheses are needed to compare a result again.
    for (const auto& o : ops) {
      const QString t = QString::fromLatin1(o.t);
      if (s_.mid(pos_, t.size()) == t) {
        pos_ += t.size();
        auto b = suma();
        if (!b) return nullptr;
        return binario(o.op, std::move(a), std::move(b));
      }
    }
    return a;
  }
  std::unique_ptr<Nodo> suma() {
    auto a = primario();
    // Groups from the left, which matters with mixed types: 1 + 2 + 'a' adds the numbers first,
    // while 'a' + 1 + 2 joins text at both steps. There is no subtraction, so "5 -3" is an error.
    while (a) {
      espacios();
      if (pos_ >= s_.size() || s_[pos_] != QLatin1Char('+')) break;
      ++pos_;
      auto b = primario();
      if (!b) return nullptr;
      a = binario(Op::Mas, std::move(a), std::move(b));
    }
    return a;
  }
  std::unique_ptr<Nodo> primario() {
    espacios();
    if (pos_ >= s_.size()) return falla(QStringLiteral("Falta un valor"));
    // Kept for errors found further on, so that the message points to where the value starts and
    // not to where reading stopped.
    const int inicio = int(pos_);
    const QChar c = s_[pos_];
    if (c == QLatin1Char('(')) {
      ++pos_;
      auto n = o();
      if (!n) return nullptr;
      espacios();
      if (pos_ >= s_.size() || s_[pos_] != QLatin1Char(')')) return falla(QStringLiteral("Falta \")\""));
      ++pos_;
      return n;
    }
    if (c == QLatin1Char('\'')) {
      QString t;
      ++pos_;
      for (;;) {
        if (pos_ >= s_.size()) return falla(QStringLiteral("Texto sin cerrar"), inicio);
        if (s_[pos_] == QLatin1Char('\'')) {
          // Two quotes in a row stand for one inside the text: 'it''s' gives it's.
          if (pos_ + 1 < s_.size() && s_[pos_ + 1] == QLatin1Char('\'')) {
            t += QLatin1Char('\'');
            pos_ += 2;
            continue;
          }
          ++pos_;
          break;
        }
        t += s_[pos_++];
      }
      return std::make_unique<Literal>(t);
    }
    // Takes all the digits and dots first and lets the conversion judge them, so "1.2.3", a lone
    // "-" and an integer beyond 64 bits fail as invalid numbers. A dot makes the value a double: 5
    // is an integer, 5.0 is not.
    if (c == QLatin1Char('-') || c.isDigit()) {
      qsizetype fin = pos_ + 1;
      while (fin < s_.size() && (s_[fin].isDigit() || s_[fin] == QLatin1Char('.'))) ++fin;
      const QString num = s_.mid(pos_, fin - pos_);
      bool ok = false;
      QVariant v;
      if (num.contains(QLatin1Char('.')))
        v = num.toDouble(&ok);
      else
        v = num.toLongLong(&ok);
      if (!ok) return falla(QStringLiteral("Número no válido"), inicio);
      pos_ = fin;
      return std::make_unique<Literal>(v);
    }
    // Double quotes allow names with spaces or other signs, and names that would otherwise mean
    // something else: "Page" in quotes is a symbol, while bare Page is the page number. There is
    // no escape for a quote inside.
    if (c == QLatin1Char('"')) {
      const qsizetype fin = s_.indexOf(QLatin1Char('"'), pos_ + 1);
      if (fin < 0) return falla(QStringLiteral("Nombre sin cerrar"), inicio);
      const QString nombre = s_.mid(pos_ + 1, fin - pos_ - 1);
      if (nombre.trimmed().isEmpty()) return falla(QStringLiteral("Nombre vacío"), inicio);
      pos_ = fin + 1;
      return simbolo(nombre);
    }
    if (c.isLetter() || c == QLatin1Char('_')) {
      qsizetype fin = pos_ + 1;
      while (fin < s_.size() && (s_[fin].isLetterOrNumber() || s_[fin] == QLatin1Char('_'))) ++fin;
      const QString nombre = s_.mid(pos_, fin - pos_);
      pos_ = fin;
      espacios();
      // Checked before the reserved words, so a name followed by a parenthesis is taken as a
      // function even with spaces between.
      if (pos_ < s_.size() && s_[pos_] == QLatin1Char('(')) return llamada(nombre, inicio);
      if (nombre.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0) return std::make_unique<Literal>(true);
      if (nombre.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0) return std::make_unique<Literal>(false);
      if (nombre.compare(QStringLiteral("Page"), Qt::CaseInsensitive) == 0)
        return std::make_unique<NodoEspecial>(Especial::Pagina);
      if (nombre.compare(QStringLiteral("TotalPages"), Qt::CaseInsensitive) == 0) {
        // Tells the owner of the expression that it depends on the total number of pages. It is
        // set while parsing, whether or not evaluation ever reaches that node.
        totalPaginas = true;
        return std::make_unique<NodoEspecial>(Especial::TotalPaginas);
      }
      if (nombre.compare(QStringLiteral("Date"), Qt::CaseInsensitive) == 0)
        return std::make_unique<NodoEspecial>(Especial::Fecha);
      if (nombre.compare(QStringLiteral("Time"), Qt::CaseInsensitive) == 0)
        return std::make_unique<NodoEspecial>(Especial::Hora);
      return simbolo(nombre);
    }
    return falla(QStringLiteral("Carácter inesperado \"%1\"").arg(c));
  }
  std::unique_ptr<Nodo> simbolo(const QString& nombre) {
    // Names enter the shared table during parsing, so those read before an error stay there even
    // when the compilation fails. The expression's own list holds each index once, however often
    // the name occurs.
    const int i = tabla_.interna(nombre);
    if (!simbolos.contains(i)) simbolos << i;
    return std::make_unique<Simbolo>(i);
  }
  std::unique_ptr<Nodo> llamada(const QString& nombre, int inicio) {
    const FuncionInfo* info = nullptr;
    for (const auto& f : kFunciones) {
      if (nombre.compare(QString::fromLatin1(f.nombre), Qt::CaseInsensitive) == 0) info = &f;
    }
    if (!info) return falla(QStringLiteral("Función desconocida \"%1\"").arg(nombre), inicio);
    ++pos_;  // "("
    auto n = std::make_unique<Llamada>();
    n->f = info->f;
    espacios();
    if (pos_ < s_.size() && s_[pos_] == QLatin1Char(')')) {
      ++pos_;
    } else {
      for (;;) {
        // An argument is a full expression, so calls, comparisons and "or" can stand inside it.
        // After a comma another one is required: "Trim(a,)" fails at the parenthesis.
        auto a = o();
        if (!a) return nullptr;
        n->args.push_back(std::move(a));
        espacios();
        if (pos_ < s_.size() && s_[pos_] == QLatin1Char(',')) {
          ++pos_;
          continue;
        }
        if (pos_ < s_.size() && s_[pos_] == QLatin1Char(')')) {
          ++pos_;
          break;
        }
        return falla(QStringLiteral("Se esperaba \",\" o \")\""));
      }
    }
    // The count is settled here, once, because evaluation reads the arguments by position without
    // checking. An empty list, accepted above, also ends here, as every function in the table
    // takes at least one.
    if (int(n->args.size()) != info->aridad)
      return falla(QStringLiteral("%1 lleva %2 argumentos").arg(QString::fromLatin1(info->nombre)).arg(info->aridad),
                   inicio);
    return n;
  }

  const QString& s_;
  TablaSimbolos& tabla_;
  qsizetype pos_ = 0;
};

}  // namespace

Expresion::Expresion() = default;
// Defaulted in this file, where Nodo is a complete type and the tree can be destroyed.
Expresion::~Expresion() = default;
Expresion::Expresion(Expresion&&) noexcept = default;
Expresion& Expresion::operator=(Expresion&&) noexcept = default;

// Replaces whatever was compiled before, even on failure: the old tree is then gone and evalua
// gives an empty value. The position is written only on error and may be left out with a null
// pointer; the symbol indexes belong to the table passed in, so the context must number its values
// in the same way.
Resultado<> Expresion::compila(const QString& texto, TablaSimbolos& simbolos, int* posicionError) {
  Analizador a(texto, simbolos);
  raiz_ = a.analiza();
  fuente_ = texto;
  simbolos_ = a.simbolos;
  totalPaginas_ = a.totalPaginas;
  if (!raiz_) {
    if (posicionError) *posicionError = a.posicion;
    return Error{a.error};
  }
  return {};
}

QVariant Expresion::evalua(const Contexto& c) const { return raiz_ ? raiz_->evalua(c) : QVariant(); }

// Names come in the table's order and spelling, though expressions may write them in any case.
QStringList FuncionesExpresion() {
  QStringList r;
  for (const auto& f : kFunciones) r << QString::fromLatin1(f.nombre);
  return r;
}

}  // namespace tornix::reportes
