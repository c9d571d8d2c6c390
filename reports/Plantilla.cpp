/*
 * Reads and writes report templates as line-based UTF-8 text, and compiles the texts and
 * expressions that their objects show. Plantilla::lee takes the lines in order: Linea splits one
 * into its word and properties, Lector turns the properties into typed values, and the result goes
 * to the page settings, a new band or the last band opened. Order matters in the text: an object
 * needs a band above it, and a group footer needs its group header. The first error ends the
 * reading and is kept in ErrorPlantilla. Plantilla::escribe produces the same syntax from the
 * template in memory.
 */
#include "Plantilla.h"

#include "Formato.h"

#include <QHash>
#include <QSet>
#include <QStringDecoder>

namespace tornix::reportes {

QString ErrorPlantilla::texto() const {
  // Without a positive line number there is no position to show, so the message stands alone.
  if (linea <= 0) return mensaje;
  return QStringLiteral("Línea %1, columna %2: %3").arg(linea).arg(columna).arg(mensaje);
}

// ---- text with [expression] parts

Resultado<> TextoPlantilla::compila(const QString& fuente, TablaSimbolos& simbolos, int* posicion) {
  // The text becomes a list of literal and expression parts in their order: "Total: [a]" gives the
  // literal "Total: " and one expression. All state is reset first, so an object can be compiled
  // again. After an error the parts found so far remain, so the result may be evaluated only when
  // the call succeeds.
  partes_.clear();
  fuente_ = fuente;
  constante_ = true;
  totalPaginas_ = false;
  QString literal;
  qsizetype i = 0;
  while (i < fuente.size()) {
    const QChar c = fuente[i];
    if (c != QLatin1Char('[')) {
      literal += c;
      ++i;
      continue;
    }
    // A doubled "[" stands for one literal bracket: "a[[b" shows as "a[b". A "]" outside an
    // expression is plain text and needs no doubling.
    if (i + 1 < fuente.size() && fuente[i + 1] == QLatin1Char('[')) {
      literal += c;
      i += 2;
      continue;
    }
    // The expression runs to the "]" outside quotes.
    qsizetype fin = i + 1;
    // Null means outside quotes. Only the same quote character closes a quoted part, so the first
    // "]" in ["a]b"] belongs to the expression.
    QChar comilla;
    while (fin < fuente.size()) {
      const QChar d = fuente[fin];
      if (!comilla.isNull()) {
        if (d == comilla) comilla = QChar();
      } else if (d == QLatin1Char('\'') || d == QLatin1Char('"')) {
        comilla = d;
      } else if (d == QLatin1Char(']')) {
        break;
      }
      ++fin;
    }
    if (fin >= fuente.size()) {
      // Positions are zero-based offsets in the source text; here it is that of the unclosed "[".
      if (posicion) *posicion = int(i);
      return Error{QStringLiteral("Falta \"]\"")};
    }
    auto e = std::make_shared<Expresion>();
    int p = 0;
    if (auto r = e->compila(fuente.mid(i + 1, fin - i - 1), simbolos, &p); !r) {
      // The inner position counts from the character after "[". With the bracket at offset 2,
      // position 3 in the expression is offset 6 in the whole text.
      if (posicion) *posicion = int(i + 1 + p);
      return r;
    }
    // Empty literals are not stored, so a text made of a single expression has exactly one part,
    // which evalua relies on.
    if (!literal.isEmpty()) partes_.push_back({literal, nullptr});
    literal.clear();
    totalPaginas_ = totalPaginas_ || e->usaTotalPaginas();
    partes_.push_back({QString(), std::move(e)});
    constante_ = false;
    i = fin + 1;
  }
  if (!literal.isEmpty()) partes_.push_back({literal, nullptr});
  // Only expressions split the literals, so a constant text has one part at most and its value can
  // be fixed here.
  valor_ = constante_ ? (partes_.empty() ? QString() : partes_.front().literal) : QString();
  return {};
}

QString TextoPlantilla::evalua(const Contexto& c) const {
  if (constante_) return valor_;
  // A text that is not constant has at least one expression, so a single part must be one and its
  // pointer is set.
  if (partes_.size() == 1) return Texto(partes_.front().expresion->evalua(c));
  QString r;
  for (const Parte& p : partes_) r += p.expresion ? Texto(p.expresion->evalua(c)) : p.literal;
  return r;
}

// Lists the symbols of all the expressions in order of first appearance, each once.
QList<int> TextoPlantilla::simbolos() const {
  QList<int> r;
  for (const Parte& p : partes_) {
    if (!p.expresion) continue;
    for (int s : p.expresion->simbolos())
      if (!r.contains(s)) r << s;
  }
  return r;
}

// ---- reading

QSizeF TamanoPapel(const QString& papel) {
  // Sizes are portrait width by height in millimetres. An unknown name gives an invalid QSizeF,
  // which callers test with isValid.
  if (papel.compare(QStringLiteral("A4"), Qt::CaseInsensitive) == 0) return {210, 297};
  if (papel.compare(QStringLiteral("Carta"), Qt::CaseInsensitive) == 0) return {215.9, 279.4};
  if (papel.compare(QStringLiteral("Oficio"), Qt::CaseInsensitive) == 0) return {215.9, 355.6};
  return {};
}

namespace {

const QString kCabecera = QStringLiteral("tornix-reporte");

struct NombreBanda {
  const char* nombre;
  TipoBanda tipo;
};
// Serves both directions: Plantilla::lee looks up the type by the exact name, where case counts,
// and nombreBanda looks up the name by type for writing. A new kind of band needs an entry here
// for both.
const NombreBanda kBandas[] = {
    {"encabezadoPagina", TipoBanda::EncabezadoPagina},
    {"encabezadoColumnas", TipoBanda::EncabezadoColumnas},
    {"encabezadoGrupo", TipoBanda::EncabezadoGrupo},
    {"datos", TipoBanda::Datos},
    {"pieGrupo", TipoBanda::PieGrupo},
    {"resumen", TipoBanda::Resumen},
    {"piePagina", TipoBanda::PiePagina},
};

struct NombreObjeto {
  const char* nombre;
  TipoObjeto tipo;
};
// As with the bands, a name here is both the statement word that is read and the one that is
// written.
const NombreObjeto kObjetos[] = {
    {"texto", TipoObjeto::Texto},   {"linea", TipoObjeto::Linea},   {"rectangulo", TipoObjeto::Rectangulo},
    {"imagen", TipoObjeto::Imagen}, {"barras", TipoObjeto::Barras},
};

QString nombreBanda(TipoBanda t) {
  for (const auto& b : kBandas)
    if (b.tipo == t) return QString::fromLatin1(b.nombre);
  return {};
}
QString nombreObjeto(TipoObjeto t) {
  for (const auto& o : kObjetos)
    if (o.tipo == t) return QString::fromLatin1(o.nombre);
  return {};
}

// One property of a statement: its value and the column of each character.
struct Valor {
  QString texto;
  // One-based columns in the source line, with one more entry than texto has characters. Escapes
  // make them differ from plain offsets: in v="a\nb" the three characters sit at columns 4, 5 and
  // 7, and the last entry is 9, after the closing quote.
  QVector<int> columnas;
  int columna = 0;  // of the property name
  int columnaValor = 0;
};

// Splits one line into the statement word and its properties.
class Linea {
 public:
  // Checks the form of the line, not its meaning: unknown words and properties pass here and are
  // turned down later by Plantilla::lee and Lector::fin.
  bool lee(const QString& s, ErrorPlantilla* e, int numero) {
    qsizetype i = 0;
    auto espacios = [&] {
      while (i < s.size() && s[i].isSpace()) ++i;
    };
    espacios();
    const qsizetype ini = i;
    while (i < s.size() && !s[i].isSpace()) ++i;
    palabra = s.mid(ini, i - ini);
    columnaPalabra = int(ini) + 1;
    // This is the one statement with a second word that is not a property, so it must be taken
    // before the loop, which expects "=" after each name.
    if (palabra == QStringLiteral("banda")) {
      espacios();
      const qsizetype t0 = i;
      while (i < s.size() && !s[i].isSpace()) ++i;
      subtipo = s.mid(t0, i - t0);
      columnaSubtipo = int(t0) + 1;
    }
    for (;;) {
      espacios();
      // A "#" starts a comment only where a property name could begin. In color=#ff0000 it is part
      // of the value.
      if (i >= s.size() || s[i] == QLatin1Char('#')) break;
      const qsizetype n0 = i;
      while (i < s.size() && !s[i].isSpace() && s[i] != QLatin1Char('=')) ++i;
      const QString nombre = s.mid(n0, i - n0);
      Valor v;
      v.columna = int(n0) + 1;
      // The "=" must touch the name: "x =5" fails here, because the name ends at the space.
      if (i >= s.size() || s[i] != QLatin1Char('=')) {
        return falla(e, numero, int(n0) + 1, QStringLiteral("Se esperaba \"=\" tras \"%1\"").arg(nombre));
      }
      ++i;
      v.columnaValor = int(i) + 1;
      if (i < s.size() && s[i] == QLatin1Char('"')) {
        ++i;
        bool cerrado = false;
        while (i < s.size()) {
          QChar c = s[i];
          if (c == QLatin1Char('"')) {
            cerrado = true;
            ++i;
            break;
          }
          const int col = int(i) + 1;
          // A backslash followed by n gives a line break; before another character it gives that
          // character itself, which is how quotes and backslashes enter a text. The column
          // recorded is that of the backslash. One at the very end of the line stays literal.
          if (c == QLatin1Char('\\') && i + 1 < s.size()) {
            const QChar d = s[++i];
            c = d == QLatin1Char('n') ? QChar(QLatin1Char('\n')) : d;
          }
          v.texto += c;
          v.columnas << col;
          ++i;
        }
        if (!cerrado) return falla(e, numero, v.columnaValor, QStringLiteral("Texto sin cerrar"));
      } else {
        // An unquoted value runs to the next white space, so "=", "#" and later quotes are
        // ordinary characters in it. It may also be empty.
        while (i < s.size() && !s[i].isSpace()) {
          v.texto += s[i];
          v.columnas << int(i) + 1;
          ++i;
        }
      }
      // With this entry, an error position equal to the length of the text, as when an expression
      // ends too soon, still finds a column.
      v.columnas << int(i) + 1;  // one past the end
      // Names are kept in lower case, so "X=1 x=2" counts as a repetition.
      if (props.contains(nombre.toLower()))
        return falla(e, numero, v.columna, QStringLiteral("Propiedad repetida \"%1\"").arg(nombre));
      props.insert(nombre.toLower(), v);
      // The hash has no order, so this list keeps the names as written for the report of unknown
      // ones.
      orden << nombre;
    }
    return true;
  }
  // Returns false in each case, so a caller can record the error and leave in one statement.
  static bool falla(ErrorPlantilla* e, int linea, int columna, const QString& m) {
    e->linea = linea;
    e->columna = columna;
    e->mensaje = m;
    return false;
  }
  QString palabra;
  int columnaPalabra = 1;
  QString subtipo;  // the kind of a band
  int columnaSubtipo = 1;
  QHash<QString, Valor> props;
  QStringList orden;
};

// Reads the properties of one statement, each at most once.
class Lector {
 public:
  Lector(Linea& l, int numero, ErrorPlantilla* e) : l_(l), numero_(numero), e_(e) {}

  // Unlike valor, this does not mark the property as read.
  bool hay(const char* n) const { return l_.props.contains(QString::fromLatin1(n).toLower()); }
  // The other readers go through here, and the name is noted even if the property is absent; fin
  // compares these notes with what the line holds. The pointer leads into the line's own table, so
  // it is valid while that Linea lives unchanged.
  const Valor* valor(const char* n) {
    const QString k = QString::fromLatin1(n).toLower();
    usados_ << k;
    auto it = l_.props.constFind(k);
    return it == l_.props.constEnd() ? nullptr : &it.value();
  }
  // An absent optional property leaves the target as it was, so the caller's default stands.
  // Negative values are refused in both modes and zero only with positivo: grosor=0 passes,
  // puntos=0 does not. The decimal sign is a point whatever the system locale.
  bool numero(const char* n, qreal* r, bool obligatorio = false, bool positivo = false) {
    const Valor* v = valor(n);
    if (!v) return !obligatorio || falta(n);
    bool ok = false;
    const qreal x = v->texto.toDouble(&ok);
    if (!ok || (positivo && x <= 0) || x < 0)
      return falla(v->columnaValor,
                   QStringLiteral("Valor no válido para \"%1\": %2").arg(QString::fromLatin1(n), v->texto));
    *r = x;
    return true;
  }
  bool logico(const char* n, bool* r) {
    const Valor* v = valor(n);
    if (!v) return true;
    if (v->texto.compare(QStringLiteral("si"), Qt::CaseInsensitive) == 0)
      *r = true;
    else if (v->texto.compare(QStringLiteral("no"), Qt::CaseInsensitive) == 0)
      *r = false;
    else
      return falla(v->columnaValor, QStringLiteral("Se esperaba si o no en \"%1\"").arg(QString::fromLatin1(n)));
    return true;
  }
  bool color(const char* n, QColor* r) {
    const Valor* v = valor(n);
    if (!v) return true;
    const QColor c = QColor::fromString(v->texto);
    if (!c.isValid()) return falla(v->columnaValor, QStringLiteral("Color no válido: %1").arg(v->texto));
    *r = c;
    return true;
  }
  bool texto(const char* n, QString* r) {
    const Valor* v = valor(n);
    if (v) *r = v->texto;
    return true;
  }
  // Gives the index of the matching option, ignoring case. An absent property leaves the target
  // untouched, so callers start from -1 to tell "not given" from the first option.
  bool palabraDe(const char* n, const QStringList& opciones, int* r) {
    const Valor* v = valor(n);
    if (!v) return true;
    for (int i = 0; i < opciones.size(); ++i) {
      if (v->texto.compare(opciones[i], Qt::CaseInsensitive) == 0) {
        *r = i;
        return true;
      }
    }
    return falla(v->columnaValor, QStringLiteral("Valor no válido para \"%1\" (%2)")
                                      .arg(QString::fromLatin1(n), opciones.join(QStringLiteral(", "))));
  }
  bool expresion(const char* n, TablaSimbolos& t, std::shared_ptr<Expresion>* r, bool obligatorio) {
    const Valor* v = valor(n);
    if (!v) return !obligatorio || falta(n);
    auto e = std::make_shared<Expresion>();
    int p = 0;
    // The compiler's position refers to the text after escapes were resolved; columnas turns it
    // into a column of the line. A position outside the table falls back to the start of the
    // value.
    if (auto c = e->compila(v->texto, t, &p); !c) return falla(v->columnas.value(p, v->columnaValor), c.error());
    *r = std::move(e);
    return true;
  }
  bool textoCompilado(const char* n, TablaSimbolos& t, TextoPlantilla* r) {
    const Valor* v = valor(n);
    if (!v) return true;
    int p = 0;
    if (auto c = r->compila(v->texto, t, &p); !c) return falla(v->columnas.value(p, v->columnaValor), c.error());
    return true;
  }
  // Every property read; the rest are unknown to the statement.
  bool fin() {
    // Must run after the last read, since a property nobody has asked for yet counts as unknown.
    // Going in written order reports the leftmost one.
    for (const QString& n : l_.orden) {
      if (!usados_.contains(n.toLower()))
        return falla(l_.props.value(n.toLower()).columna, QStringLiteral("Propiedad desconocida \"%1\"").arg(n));
    }
    return true;
  }
  bool falla(int columna, const QString& m) { return Linea::falla(e_, numero_, columna, m); }

 private:
  // A missing property has no column of its own, so the error points at the statement word.
  bool falta(const char* n) {
    return falla(l_.columnaPalabra, QStringLiteral("Falta la propiedad \"%1\"").arg(QString::fromLatin1(n)));
  }
  Linea& l_;
  int numero_;
  ErrorPlantilla* e_;
  QSet<QString> usados_;
};

// Overwrites just the style fields that the line names; the rest keep what the caller put there.
bool leeEstilo(Lector& r, Estilo* e) {
  int h = -1, v = -1;
  QString marco;
  const Valor* vm = nullptr;
  // The chain stops at the first failure, so its message is not replaced by a later one.
  bool ok =
      r.texto("familia", &e->familia) && r.numero("puntos", &e->puntos, false, true) &&
      r.logico("negrita", &e->negrita) && r.logico("cursiva", &e->cursiva) && r.logico("subrayado", &e->subrayado) &&
      r.color("color", &e->color) &&
      r.palabraDe("alinear", {QStringLiteral("izquierda"), QStringLiteral("centro"), QStringLiteral("derecha")}, &h) &&
      r.palabraDe("vertical", {QStringLiteral("arriba"), QStringLiteral("centro"), QStringLiteral("abajo")}, &v) &&
      r.logico("ajustar", &e->ajustar) && r.numero("grosorMarco", &e->grosorMarco) &&
      r.color("colorMarco", &e->colorMarco) && r.color("relleno", &e->relleno);
  if (!ok) return false;
  vm = r.valor("marco");
  if (vm) {
    // The list replaces the sides the style had. Words add up from left to right and "ninguno"
    // clears those before it, so "arriba,ninguno,abajo" leaves only the bottom side.
    e->marco = 0;
    for (const QString& lado : vm->texto.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
      const QString l = lado.trimmed().toLower();
      if (l == QStringLiteral("todo"))
        e->marco |= MarcoTodo;
      else if (l == QStringLiteral("ninguno"))
        e->marco = 0;
      else if (l == QStringLiteral("izquierda"))
        e->marco |= MarcoIzquierdo;
      else if (l == QStringLiteral("arriba"))
        e->marco |= MarcoSuperior;
      else if (l == QStringLiteral("derecha"))
        e->marco |= MarcoDerecho;
      else if (l == QStringLiteral("abajo"))
        e->marco |= MarcoInferior;
      else
        return r.falla(vm->columnaValor, QStringLiteral("Lado de marco no válido: %1").arg(lado));
    }
  }
  Qt::Alignment a;
  const Qt::Alignment hs[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
  const Qt::Alignment vs[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
  // The two axes are settled apart: alinear=centro without "vertical" changes the horizontal part
  // and keeps the vertical one.
  a |= h >= 0 ? hs[h] : (e->alinear & Qt::AlignHorizontal_Mask);
  a |= v >= 0 ? vs[v] : (e->alinear & Qt::AlignVertical_Mask);
  e->alinear = a;
  return true;
}

// x and y default to 0, while the width and height are required and must be above zero.
bool leeCaja(Lector& r, QRectF* caja) {
  qreal x = 0, y = 0, w = 0, h = 0;
  if (!r.numero("x", &x) || !r.numero("y", &y) || !r.numero("ancho", &w, true, true) ||
      !r.numero("alto", &h, true, true))
    return false;
  *caja = QRectF(x, y, w, h);
  return true;
}

// Each kind asks for its own properties and ends with fin, so a property of another kind, such as
// "relleno" on a line, is an error. Expressions enter the symbol table of the template being read.
bool leeObjeto(Plantilla& p, Lector& r, TipoObjeto tipo, Objeto* o) {
  o->tipo = tipo;
  switch (tipo) {
    case TipoObjeto::Texto:
      return leeCaja(r, &o->caja) && leeEstilo(r, &o->estilo) && r.textoCompilado("valor", p.simbolos, &o->valor) &&
             r.fin();
    case TipoObjeto::Linea: {
      qreal x1 = 0, y1 = 0, x2 = 0, y2 = 0;
      if (!r.numero("x1", &x1, true) || !r.numero("y1", &y1, true) || !r.numero("x2", &x2, true) ||
          !r.numero("y2", &y2, true) || !r.numero("grosor", &o->grosor) || !r.color("color", &o->estilo.color))
        return false;
      // The corners are the two ends of the line and are not normalized. From (50,0) to (10,20)
      // the width is -40, and right() still returns 10, so the direction survives writing.
      o->caja = QRectF(QPointF(x1, y1), QPointF(x2, y2));
      return r.fin();
    }
    case TipoObjeto::Rectangulo:
      return leeCaja(r, &o->caja) && r.numero("grosor", &o->grosor) && r.color("color", &o->estilo.color) &&
             r.color("relleno", &o->estilo.relleno) && r.fin();
    case TipoObjeto::Imagen: {
      // Neither an expression nor embedded data is required, and both may be given.
      if (!leeCaja(r, &o->caja) || !r.expresion("expresion", p.simbolos, &o->expresion, false) ||
          !r.logico("estirar", &o->estirar))
        return false;
      if (const Valor* d = r.valor("datos")) {
        // With this option a bad character makes the whole result empty, so one test covers both
        // malformed and empty data.
        o->datos = QByteArray::fromBase64(d->texto.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (o->datos.isEmpty()) return r.falla(d->columnaValor, QStringLiteral("Datos de imagen no válidos"));
      }
      return r.fin();
    }
    case TipoObjeto::Barras:
      return leeCaja(r, &o->caja) && r.texto("tipo", &o->codigo) && r.logico("texto", &o->textoLegible) &&
             r.color("color", &o->estilo.color) && r.textoCompilado("valor", p.simbolos, &o->valor) && r.fin();
  }
  return false;
}

// Ten significant digits keep 215.9 from being written with binary rounding noise, and whole
// numbers get no decimals.
QString numero(qreal x) { return QString::number(x, 'g', 10); }

// The inverse of the quoted values in Linea::lee. A line break must be escaped because a statement
// takes exactly one line.
QString comillas(const QString& s) {
  QString r = QStringLiteral("\"");
  for (const QChar c : s) {
    if (c == QLatin1Char('"') || c == QLatin1Char('\\')) r += QLatin1Char('\\');
    if (c == QLatin1Char('\n')) {
      r += QStringLiteral("\\n");
      continue;
    }
    r += c;
  }
  return r + QLatin1Char('"');
}

// The #rrggbb form, which Lector::color reads back; it carries no alpha.
QString colorTexto(const QColor& c) { return c.name(QColor::HexRgb); }

}  // namespace

// Returns null on failure, with the reason in *error. A null error is replaced by a local one, so
// the helpers can write through the pointer without testing it. It is cleared before reading, so
// no message of an earlier call remains.
std::shared_ptr<Plantilla> Plantilla::lee(const QByteArray& bytes, ErrorPlantilla* error) {
  ErrorPlantilla local;
  ErrorPlantilla* e = error ? error : &local;
  *e = {};
  // Decoding takes place on conversion to QString, so hasError says something only after the next
  // statement.
  auto decodifica = QStringDecoder(QStringDecoder::Utf8);
  const QString texto = decodifica(bytes);
  const QStringList lineas = texto.split(QLatin1Char('\n'));
  int i = 0;
  while (i < lineas.size() && (lineas[i].trimmed().isEmpty() || lineas[i].trimmed().startsWith(QLatin1Char('#')))) ++i;
  // Invalid UTF-8, a text with no statements or another first word mean the bytes are not a
  // template at all. That is flagged by ajeno, apart from the errors inside a template, which
  // carry a line and a column.
  if (decodifica.hasError() || i >= lineas.size() || !lineas[i].trimmed().startsWith(kCabecera)) {
    e->ajeno = true;
    e->mensaje = QStringLiteral("La plantilla no es de este formato");
    return nullptr;
  }
  auto p = std::make_shared<Plantilla>();
  {
    // Runs of white space count as one separator, so exactly two words must remain. The test above
    // looked at the prefix alone; a longer first word is turned down here.
    const QStringList partes = lineas[i].simplified().split(QLatin1Char(' '));
    bool ok = false;
    const int v = partes.value(1).toInt(&ok);
    if (partes.size() != 2 || partes[0] != kCabecera || !ok || v < 1) {
      Linea::falla(e, i + 1, 1, QStringLiteral("Se esperaba \"%1 %2\"").arg(kCabecera).arg(kVersionPlantilla));
      return nullptr;
    }
    // A higher version is refused rather than read in part. A lower one is accepted and kept, and
    // escribe writes it back.
    if (v > kVersionPlantilla) {
      Linea::falla(e, i + 1, int(lineas[i].indexOf(partes[1])) + 1,
                   QStringLiteral("Versión de plantilla no soportada: %1").arg(v));
      return nullptr;
    }
    p->version = v;
  }
  // The band that receives the objects that follow; null until the first "banda" line.
  Banda* banda = nullptr;
  for (++i; i < lineas.size(); ++i) {
    QString s = lineas[i];
    // Splitting at the line feed leaves a carriage return on each line of a file with CRLF
    // endings.
    if (s.endsWith(QLatin1Char('\r'))) s.chop(1);
    const QString t = s.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char('#'))) continue;
    const int n = i + 1;
    Linea l;
    if (!l.lee(s, e, n)) return nullptr;
    Lector r(l, n, e);
    if (l.palabra == QStringLiteral("pagina")) {
      PaginaPlantilla& pg = p->pagina;
      int orientacion = -1;
      if (!r.texto("papel", &pg.papel)) return nullptr;
      const QSizeF t = TamanoPapel(pg.papel);
      // Only this paper asks for "ancho" and "alto". With A4 and the like they are not read, so
      // fin reports them as unknown.
      if (pg.papel.compare(QStringLiteral("personal"), Qt::CaseInsensitive) == 0) {
        qreal w = 0, h = 0;
        if (!r.numero("ancho", &w, true, true) || !r.numero("alto", &h, true, true)) return nullptr;
        pg.tamano = QSizeF(w, h);
      } else if (t.isValid()) {
        pg.tamano = t;
      } else {
        r.falla(r.valor("papel")->columnaValor,
                QStringLiteral("Papel desconocido: %1 (A4, Carta, Oficio, personal)").arg(pg.papel));
        return nullptr;
      }
      if (!r.palabraDe("orientacion", {QStringLiteral("vertical"), QStringLiteral("horizontal")}, &orientacion))
        return nullptr;
      // -1 means that the property was absent, and the page keeps its default orientation.
      if (orientacion >= 0) pg.horizontal = orientacion == 1;
      if (const Valor* m = r.valor("margenes")) {
        const QStringList v = m->texto.split(QLatin1Char(','));
        // The count is checked first, so the loop cannot index past the list, and it stops at the
        // first part that is not a number.
        bool ok = v.size() == 4;
        qreal x[4] = {};
        for (int k = 0; ok && k < 4; ++k) x[k] = v[k].toDouble(&ok);
        if (!ok || x[0] < 0 || x[1] < 0 || x[2] < 0 || x[3] < 0) {
          r.falla(m->columnaValor, QStringLiteral("Se esperaban cuatro márgenes: izquierdo,superior,derecho,inferior"));
          return nullptr;
        }
        pg.margenes = QMarginsF(x[0], x[1], x[2], x[3]);
      }
      if (!r.fin()) return nullptr;
    } else if (l.palabra == QStringLiteral("letra")) {
      if (!r.texto("familia", &p->familia) || !r.numero("puntos", &p->puntos, false, true) || !r.fin()) return nullptr;
    } else if (l.palabra == QStringLiteral("banda")) {
      bool conocido = false;
      TipoBanda tb = TipoBanda::Datos;
      for (const auto& k : kBandas) {
        if (l.subtipo == QString::fromLatin1(k.nombre)) {
          conocido = true;
          tb = k.tipo;
        }
      }
      if (!conocido) {
        Linea::falla(e, n, l.columnaSubtipo, QStringLiteral("Tipo de banda desconocido \"%1\"").arg(l.subtipo));
        return nullptr;
      }
      Linea& l2 = l;
      Lector& r2 = r;
      Banda b;
      b.tipo = tb;
      b.linea = n;
      if (!r2.numero("alto", &b.alto, true, true)) return nullptr;
      if (tb == TipoBanda::EncabezadoGrupo) {
        if (!r2.texto("nombre", &b.nombre) || !r2.expresion("clave", p->simbolos, &b.clave, true) ||
            !r2.logico("paginaNueva", &b.paginaNueva))
          return nullptr;
        // This band is not in the list yet, hence the +1: a second group header without a name
        // becomes "grupo2".
        if (b.nombre.isEmpty())
          b.nombre = QStringLiteral("grupo%1").arg(p->bandasDe(TipoBanda::EncabezadoGrupo).size() + 1);
      }
      if (tb == TipoBanda::PieGrupo) {
        if (!r2.texto("grupo", &b.grupo)) return nullptr;
        // Only headers already read are candidates, so a footer has to come after its header.
        // Without a name it belongs to the single group there is; with two or more groups the name
        // is required.
        const auto grupos = p->bandasDe(TipoBanda::EncabezadoGrupo);
        const Banda* encontrado = nullptr;
        for (const Banda* g : grupos)
          if (b.grupo.isEmpty() ? grupos.size() == 1 : g->nombre.compare(b.grupo, Qt::CaseInsensitive) == 0)
            encontrado = g;
        if (!encontrado) {
          // Points at the value when the property was written, otherwise at the statement word.
          r2.falla(r2.hay("grupo") ? l2.props.value(QStringLiteral("grupo")).columnaValor : l2.columnaPalabra,
                   b.grupo.isEmpty() ? QStringLiteral("Falta la propiedad \"grupo\"")
                                     : QStringLiteral("Grupo desconocido \"%1\"").arg(b.grupo));
          return nullptr;
        }
        // Takes the header's spelling, since the match ignored case. It is copied before the
        // push_back below, which may move the bands encontrado points into.
        b.grupo = encontrado->nombre;
      }
      if (!r2.fin()) return nullptr;
      p->bandas.push_back(std::move(b));
      // Taken again after each insertion, because growing the vector can move the bands.
      banda = &p->bandas.back();
    } else {
      bool conocido = false;
      TipoObjeto to = TipoObjeto::Texto;
      for (const auto& o : kObjetos) {
        if (l.palabra == QString::fromLatin1(o.nombre)) {
          conocido = true;
          to = o.tipo;
        }
      }
      if (!conocido) {
        Linea::falla(e, n, l.columnaPalabra, QStringLiteral("Instrucción desconocida \"%1\"").arg(l.palabra));
        return nullptr;
      }
      // Until a band is opened there is nowhere to put an object.
      if (!banda) {
        Linea::falla(e, n, l.columnaPalabra, QStringLiteral("El objeto debe ir dentro de una banda"));
        return nullptr;
      }
      Objeto o;
      o.linea = n;
      // The object joins the band only once its whole line has been accepted.
      if (!leeObjeto(*p, r, to, &o)) return nullptr;
      banda->objetos.push_back(std::move(o));
    }
  }
  return p;
}

// ---- writing

QByteArray Plantilla::escribe() const {
  // Emits the statements in the order lee needs: header, page, font, then each band followed by
  // its objects.
  QStringList out;
  out << QStringLiteral("%1 %2").arg(kCabecera).arg(version);
  {
    QString s = QStringLiteral("pagina papel=") + pagina.papel;
    // For the named papers the size follows from the name, and lee would refuse these two
    // properties.
    if (pagina.papel.compare(QStringLiteral("personal"), Qt::CaseInsensitive) == 0)
      s += QStringLiteral(" ancho=%1 alto=%2").arg(numero(pagina.tamano.width()), numero(pagina.tamano.height()));
    s += QStringLiteral(" orientacion=") +
         (pagina.horizontal ? QStringLiteral("horizontal") : QStringLiteral("vertical"));
    const QMarginsF& m = pagina.margenes;
    s += QStringLiteral(" margenes=%1,%2,%3,%4")
             .arg(numero(m.left()), numero(m.top()), numero(m.right()), numero(m.bottom()));
    out << s;
  }
  out << QStringLiteral("letra familia=%1 puntos=%2").arg(comillas(familia), numero(puntos));
  // A default style to compare with: several properties are written only when they differ from it,
  // which keeps the lines short.
  const Estilo base;
  for (const Banda& b : bandas) {
    QString s = QStringLiteral("banda ") + nombreBanda(b.tipo) + QStringLiteral(" alto=") + numero(b.alto);
    if (b.tipo == TipoBanda::EncabezadoGrupo) {
      s += QStringLiteral(" nombre=") + comillas(b.nombre) + QStringLiteral(" clave=") +
           comillas(b.clave ? b.clave->fuente() : QString());
      if (b.paginaNueva) s += QStringLiteral(" paginaNueva=si");
    }
    if (b.tipo == TipoBanda::PieGrupo) s += QStringLiteral(" grupo=") + comillas(b.grupo);
    // The empty line only separates bands for the human eye; the reader skips it.
    out << QString() << s;
    for (const Objeto& o : b.objetos) {
      QString t = QStringLiteral("  ") + nombreObjeto(o.tipo);
      // Appends to the current line by reference; the objects with a box share it, while a line
      // writes its two ends instead.
      auto caja = [&] {
        t += QStringLiteral(" x=%1 y=%2 ancho=%3 alto=%4")
                 .arg(numero(o.caja.x()), numero(o.caja.y()), numero(o.caja.width()), numero(o.caja.height()));
      };
      const Estilo& e = o.estilo;
      switch (o.tipo) {
        case TipoObjeto::Texto: {
          caja();
          if (!e.familia.isEmpty()) t += QStringLiteral(" familia=") + comillas(e.familia);
          if (e.puntos > 0) t += QStringLiteral(" puntos=") + numero(e.puntos);
          if (e.negrita) t += QStringLiteral(" negrita=si");
          if (e.cursiva) t += QStringLiteral(" cursiva=si");
          if (e.subrayado) t += QStringLiteral(" subrayado=si");
          if (e.color != base.color) t += QStringLiteral(" color=") + colorTexto(e.color);
          if (e.alinear & Qt::AlignHCenter) t += QStringLiteral(" alinear=centro");
          if (e.alinear & Qt::AlignRight) t += QStringLiteral(" alinear=derecha");
          if (e.alinear & Qt::AlignVCenter) t += QStringLiteral(" vertical=centro");
          if (e.alinear & Qt::AlignBottom) t += QStringLiteral(" vertical=abajo");
          if (e.ajustar) t += QStringLiteral(" ajustar=si");
          if (e.marco) {
            QStringList lados;
            // The full frame has a word of its own; other combinations list their sides with the
            // words leeEstilo knows.
            if (e.marco == MarcoTodo)
              lados << QStringLiteral("todo");
            else {
              if (e.marco & MarcoIzquierdo) lados << QStringLiteral("izquierda");
              if (e.marco & MarcoSuperior) lados << QStringLiteral("arriba");
              if (e.marco & MarcoDerecho) lados << QStringLiteral("derecha");
              if (e.marco & MarcoInferior) lados << QStringLiteral("abajo");
            }
            t += QStringLiteral(" marco=") + lados.join(QLatin1Char(','));
          }
          if (e.grosorMarco != base.grosorMarco) t += QStringLiteral(" grosorMarco=") + numero(e.grosorMarco);
          if (e.colorMarco != base.colorMarco) t += QStringLiteral(" colorMarco=") + colorTexto(e.colorMarco);
          if (e.relleno.isValid()) t += QStringLiteral(" relleno=") + colorTexto(e.relleno);
          // The source text with its brackets is written, not a result, so reading compiles it
          // again.
          t += QStringLiteral(" valor=") + comillas(o.valor.fuente());
          break;
        }
        case TipoObjeto::Linea:
          t += QStringLiteral(" x1=%1 y1=%2 x2=%3 y2=%4")
                   .arg(numero(o.caja.left()), numero(o.caja.top()), numero(o.caja.right()), numero(o.caja.bottom()));
          t += QStringLiteral(" grosor=") + numero(o.grosor);
          if (e.color != base.color) t += QStringLiteral(" color=") + colorTexto(e.color);
          break;
        case TipoObjeto::Rectangulo:
          caja();
          t += QStringLiteral(" grosor=") + numero(o.grosor);
          if (e.color != base.color) t += QStringLiteral(" color=") + colorTexto(e.color);
          if (e.relleno.isValid()) t += QStringLiteral(" relleno=") + colorTexto(e.relleno);
          break;
        case TipoObjeto::Imagen:
          caja();
          if (o.expresion) t += QStringLiteral(" expresion=") + comillas(o.expresion->fuente());
          if (o.estirar) t += QStringLiteral(" estirar=si");
          // Base64 contains no white space, so the value needs no quotes; the "=" padding at its
          // end is harmless there.
          if (!o.datos.isEmpty()) t += QStringLiteral(" datos=") + QString::fromLatin1(o.datos.toBase64());
          break;
        case TipoObjeto::Barras:
          caja();
          t += QStringLiteral(" tipo=") + o.codigo;
          // Written only when switched off, so a line without this property leaves the readable
          // text on.
          if (!o.textoLegible) t += QStringLiteral(" texto=no");
          if (e.color != base.color) t += QStringLiteral(" color=") + colorTexto(e.color);
          t += QStringLiteral(" valor=") + comillas(o.valor.fuente());
          break;
      }
      out << t;
    }
  }
  return (out.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

// The reference points into the vector and holds until the next band is added, unless room was
// reserved beforehand as PlantillaTabla does.
Banda& Plantilla::agregaBanda(TipoBanda tipo, qreal alto) {
  Banda b;
  b.tipo = tipo;
  b.alto = alto;
  bandas.push_back(std::move(b));
  return bandas.back();
}

// Compiles against this template's symbols, so the object should belong to one of its bands. The
// object's text is changed in place, even when compiling fails.
Resultado<> Plantilla::fijaValor(Objeto& o, const QString& valor) { return o.valor.compila(valor, simbolos); }

// The expression is built apart and stored on success, so after an error the object keeps the one
// it had.
Resultado<> Plantilla::fijaExpresion(Objeto& o, const QString& expresion) {
  auto e = std::make_shared<Expresion>();
  if (auto r = e->compila(expresion, simbolos); !r) return r;
  o.expresion = std::move(e);
  return {};
}

// Keeps the order of the template. The pointers lead into bandas and are valid only until that
// vector changes.
std::vector<const Banda*> Plantilla::bandasDe(TipoBanda t) const {
  std::vector<const Banda*> r;
  for (const Banda& b : bandas)
    if (b.tipo == t) r.push_back(&b);
  return r;
}

}  // namespace tornix::reportes
