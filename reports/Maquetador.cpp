/*
 * Lays the rows of a source out on pages following a template. compone resolves the symbols, sorts
 * the bands by kind and finds where groups change, then runs recorre twice: once to count pages
 * and once to emit them with the total known. Both passes share one Estado, whose context holds
 * the row and page that expressions read. ComponePorPaginas moves finished pages out one at a
 * time, and GeneraPdf writes them as they arrive.
 */
#include "Maquetador.h"

#include "EscritorPdf.h"
#include "Formato.h"
#include "Letras.h"

#include <QCryptographicHash>
#include <QHash>

#include <utility>

namespace tornix::reportes {

namespace {

// Where each template symbol comes from in one run.
struct Referencia {
  // Column of the source; -1 means the symbol answers from constante.
  int campo = -1;
  QVariant constante;  // variables, read once
};

class ContextoFila : public Contexto {
 public:
  // Both pointers are borrowed and must outlive the evaluation.
  const FuenteDatos* fuente = nullptr;
  const QVector<Referencia>* refs = nullptr;
  int fila = -1;
  QVariant simbolo(int i) const override {
    const Referencia& r = (*refs)[i];
    // Row -1 means there is no row, as with an empty source; fields are then null while variables
    // still answer.
    if (r.campo >= 0) return fila >= 0 ? fuente->valor(fila, r.campo) : QVariant();
    return r.constante;
  }
};

}  // namespace

// Rows laid out between two questions whether to stop.
constexpr int kFilasEntrePreguntas = 64;

// Lives for one call of compone. The page fields are restarted by recorre, while the picture and
// barcode indexes fill in the emitting pass.
struct Maquetador::Estado {
  bool emite = false;
  const std::function<bool()>* cancelado = nullptr;
  bool parado = false;
  // Asked every kFilasEntrePreguntas rows: the caller wants the layout stopped.
  bool para(int fila) {
    // Once stopped it stays stopped and the caller is not asked again. Row 0 asks too, so even a
    // short report can be cancelled.
    if (!parado && cancelado && fila % kFilasEntrePreguntas == 0) parado = (*cancelado)();
    return parado;
  }
  Documento* doc = nullptr;
  const std::function<void(Documento&, int)>* recibe = nullptr;
  QVector<Referencia> refs;
  ContextoFila ctx;
  // Bands by kind.
  const Banda* encabezado = nullptr;
  const Banda* columnas = nullptr;
  const Banda* pie = nullptr;
  const Banda* datos = nullptr;
  const Banda* resumen = nullptr;
  std::vector<const Banda*> grupos;     // outer to inner
  std::vector<const Banda*> piesGrupo;  // footer of each group, or null
  // Per row: the outermost group level whose key changed (grupos.size() when none).
  QVector<int> cambio;
  // Page state.
  int pagina = 0;
  // Measured from the top margin, not the paper's edge.
  qreal y = 0;
  // Bottom for body bands: the usable height less the footer.
  qreal limite = 0;
  qreal altoUtil = 0;
  // Set by coloca alone; page and column headers do not count as content.
  bool contenido = false;
  // Row of the last band placed by coloca, for the footer.
  int filaImpresa = -1;
  QHash<QByteArray, int> imagenes;  // picture bytes' digest -> index
  QHash<QString, int> barras;       // type + size + data -> index
};

Maquetador::Maquetador(std::shared_ptr<const Plantilla> plantilla, const FuenteDatos& fuente, QDateTime ahora)
    : p_(std::move(plantilla)), f_(fuente), ahora_(ahora.isValid() ? ahora : QDateTime::currentDateTime()) {}

Maquetador::~Maquetador() = default;

Documento Maquetador::compone() {
  Documento d;
  compone(d, {});
  return d;
}

bool Maquetador::compone(Documento& d, const std::function<void(Documento&, int)>& recibe,
                         const std::function<bool()>& cancelado) {
  Estado e;
  e.cancelado = cancelado ? &cancelado : nullptr;
  const Plantilla& p = *p_;
  // Symbols: fields by case-insensitive name, else the caller's variables.
  QHash<QString, int> campos;
  const QStringList nombres = f_.campos();
  // When names differ only in case, the last column wins.
  for (int i = 0; i < nombres.size(); ++i) campos.insert(nombres[i].toLower(), i);
  QHash<QString, QString> variables;
  // Keeps the caller's own spelling, so the callback is asked for the name as it was offered.
  for (const QString& v : f_.variables()) variables.insert(v.toLower(), v);
  e.refs.resize(p.simbolos.cuenta());
  for (int i = 0; i < p.simbolos.cuenta(); ++i) {
    const QString n = p.simbolos.nombres()[i];
    // A field hides a variable of the same name.
    auto c = campos.constFind(n.toLower());
    if (c != campos.constEnd())
      e.refs[i].campo = c.value();
    else
      e.refs[i].constante = f_.variable(variables.value(n.toLower(), n));
  }
  e.ctx.fuente = &f_;
  e.ctx.refs = &e.refs;
  e.ctx.ahora = ahora_;
  for (const Banda& b : p.bandas) {
    switch (b.tipo) {
      case TipoBanda::EncabezadoPagina:
        // For single bands the first of its kind in the template is used. Group headers are all
        // kept, and their order sets the nesting.
        if (!e.encabezado) e.encabezado = &b;
        break;
      case TipoBanda::EncabezadoColumnas:
        if (!e.columnas) e.columnas = &b;
        break;
      case TipoBanda::PiePagina:
        if (!e.pie) e.pie = &b;
        break;
      case TipoBanda::Datos:
        if (!e.datos) e.datos = &b;
        break;
      case TipoBanda::Resumen:
        if (!e.resumen) e.resumen = &b;
        break;
      case TipoBanda::EncabezadoGrupo: e.grupos.push_back(&b); break;
      case TipoBanda::PieGrupo: break;
    }
  }
  for (const Banda* g : e.grupos) {
    const Banda* pie = nullptr;
    for (const Banda& b : p.bandas)
      if (b.tipo == TipoBanda::PieGrupo && !pie && b.grupo.compare(g->nombre, Qt::CaseInsensitive) == 0) pie = &b;
    // Pushed even when null, so piesGrupo stays parallel to grupos.
    e.piesGrupo.push_back(pie);
  }
  // Group changes, from the keys' texts.
  const int n = f_.filas();
  const int niveles = int(e.grupos.size());
  e.cambio.resize(n);
  if (niveles > 0) {
    QStringList anterior(niveles);
    for (int i = 0; i < n; ++i) {
      if (e.para(i)) return false;
      e.ctx.fila = i;
      // The first row opens all levels.
      int c = i == 0 ? 0 : niveles;
      for (int g = 0; g < niveles; ++g) {
        const QString k = Texto(e.grupos[g]->clave->evalua(e.ctx));
        // Keeps the outermost change only. Keys (A,1), (A,2), (B,2) give 0, 1, 0: the new A/B key
        // reopens the inner group although its own key is the same.
        if (c == niveles && k != anterior[g]) c = g;
        // Stored for all levels, even after a change was found, so the next row compares with its
        // direct neighbour.
        anterior[g] = k;
      }
      e.cambio[i] = c;
    }
  } else {
    e.cambio.fill(0);
  }
  const QSizeF tam = p.pagina.tamanoEfectivo();
  e.altoUtil = tam.height() - p.pagina.margenes.top() - p.pagina.margenes.bottom();

  // First pass: the page count.
  recorre(e);
  if (e.parado) return false;
  const int total = e.pagina;

  // Reset only after counting, so a stop before this point leaves the caller's document as it was.
  d = Documento();
  d.plantilla = p_;
  d.tamano = tam;
  d.horizontal = p.pagina.horizontal;
  d.totalPaginas = total;
  e.emite = true;
  e.doc = &d;
  e.recibe = recibe ? &recibe : nullptr;
  // Set before the second pass, so expressions can read the total from the first page on.
  e.ctx.totalPaginas = total;
  recorre(e);
  return !e.parado;
}

// Runs the same steps in both passes; emite decides only whether primitives and pages are
// produced. A step that affects heights must run in both, or the count would not match the pages.
void Maquetador::recorre(Estado& e) {
  const Plantilla& p = *p_;
  const QPointF origen(p.pagina.margenes.left(), p.pagina.margenes.top());
  const qreal altoPie = e.pie ? e.pie->alto : 0;
  e.pagina = 0;
  e.contenido = false;

  // A wrapped text takes the height of its lines: its box grows down when they
  // need more, and the band with it, so that no line is cut.
  auto crece = [&](const Objeto& o, const QString& texto) -> qreal {
    if (o.tipo != TipoObjeto::Texto || !o.estilo.ajustar || texto.isEmpty()) return 0;
    const Letra& l = Letra::De(p.familiaDe(o.estilo), o.estilo.negrita, o.estilo.cursiva);
    const qreal pts = p.puntosDe(o.estilo);
    const qsizetype n = l.lineas(texto, pts, o.caja.width() - 2 * Letra::kRelleno, true).size();
    // Three 4 mm lines in a 10 mm box grow it by 2 mm; a box with room to spare does not shrink.
    return qMax<qreal>(0, n * l.altoLinea(pts) - o.caja.height());
  };
  // The larger of the designed height and the lowest grown text: a band of 8 mm whose text ends at
  // 7 and grows 2 becomes 9.
  auto altoBanda = [&](const Banda& b) {
    qreal alto = b.alto;
    for (const Objeto& o : b.objetos)
      if (o.tipo == TipoObjeto::Texto && o.estilo.ajustar)
        alto = qMax(alto, o.caja.bottom() + crece(o, o.valor.evalua(e.ctx)));
    return alto;
  };
  auto emiteBanda = [&](const Banda& b, qreal y) {
    if (!e.emite) return;
    PaginaDocumento& pg = e.doc->paginas.back();
    const QPointF base = origen + QPointF(0, y);
    for (const Objeto& o : b.objetos) {
      Primitiva pr;
      pr.tipo = o.tipo;
      // Points into the template, which the document keeps alive through its shared pointer.
      pr.objeto = &o;
      pr.rect = o.caja.translated(base);
      switch (o.tipo) {
        case TipoObjeto::Texto:
          pr.texto = o.valor.evalua(e.ctx);
          pr.rect.setHeight(pr.rect.height() + crece(o, pr.texto));
          break;
        case TipoObjeto::Linea:
        case TipoObjeto::Rectangulo: break;
        case TipoObjeto::Imagen: {
          QByteArray bytes = o.datos;
          if (o.expresion) {
            const QVariant v = o.expresion->evalua(e.ctx);
            // Only a byte array counts as a picture; another type leaves the bytes empty and the
            // object is skipped on this row.
            bytes = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : QByteArray();
          }
          if (bytes.isEmpty()) continue;
          // Equal pictures share one entry, so a logo repeated on 500 rows is stored once.
          const QByteArray clave = QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
          auto it = e.imagenes.constFind(clave);
          if (it == e.imagenes.constEnd()) {
            e.doc->imagenes << bytes;
            it = e.imagenes.insert(clave, int(e.doc->imagenes.size() - 1));
          }
          pr.recurso = it.value();
          break;
        }
        case TipoObjeto::Barras: {
          const QString datos = o.valor.evalua(e.ctx);
          // Holds what the encoder is given, so equal data at another size or without its readable
          // text gets an entry of its own.
          const QString clave = o.codigo + QLatin1Char('\n') + QString::number(o.caja.width()) + QLatin1Char('x') +
                                QString::number(o.caja.height()) +
                                (o.textoLegible ? QStringLiteral("t\n") : QStringLiteral("\n")) + datos;
          auto it = e.barras.constFind(clave);
          if (it == e.barras.constEnd()) {
            e.doc->barras << CodificaBarras(o.codigo, datos, o.caja.size(), o.textoLegible);
            it = e.barras.insert(clave, int(e.doc->barras.size() - 1));
          }
          pr.recurso = it.value();
          pr.texto = datos;
          break;
        }
      }
      pg.primitivas.push_back(std::move(pr));
    }
  };
  auto cierraPagina = [&] {
    // The first call of abrePagina has no page to close.
    if (e.pagina == 0) return;
    // The footer shows the last row printed on its page.
    const int fila = e.ctx.fila;
    // The break may come while the context already stands on the next row, so that row is put back
    // afterwards.
    e.ctx.fila = e.filaImpresa;
    if (e.pie) emiteBanda(*e.pie, e.altoUtil - altoPie);
    e.ctx.fila = fila;
    // Handed over after its footer, when no more primitives will be added to it.
    if (e.emite && e.recibe) (*e.recibe)(*e.doc, e.pagina - 1);
  };
  auto abrePagina = [&] {
    // Must come before the page number rises, or the old page's footer would print the new number.
    cierraPagina();
    ++e.pagina;
    e.ctx.pagina = e.pagina;
    if (e.emite) e.doc->paginas.push_back({});
    e.y = 0;
    e.limite = e.altoUtil - altoPie;
    // Stays false after the headers are drawn, so a page with nothing but headers does not trigger
    // another break in coloca.
    e.contenido = false;
    if (e.encabezado) {
      emiteBanda(*e.encabezado, e.y);
      e.y += altoBanda(*e.encabezado);
    }
    if (e.columnas) {
      emiteBanda(*e.columnas, e.y);
      e.y += altoBanda(*e.columnas);
    }
  };
  auto coloca = [&](const Banda& b) {
    // A band that fits no page is placed on a page of its own and clipped.
    const qreal alto = altoBanda(b);
    // The small margin absorbs rounding when heights add up to exactly the limit. Without the
    // content test, a band taller than the page would leave an empty page before it.
    if (e.y + alto > e.limite + 1e-9 && e.contenido) abrePagina();
    emiteBanda(b, e.y);
    e.y += alto;
    e.contenido = true;
    e.filaImpresa = e.ctx.fila;
  };

  const int n = f_.filas();
  // The first page's headers already see row 0, or no row when the source is empty.
  e.ctx.fila = n > 0 ? 0 : -1;
  e.filaImpresa = e.ctx.fila;
  abrePagina();
  const int niveles = int(e.grupos.size());
  for (int i = 0; i < n; ++i) {
    if (e.para(i)) return;
    const int c = e.cambio[i];
    if (i > 0 && c < niveles) {
      // Footers close from inner to outer on the previous row, the last of the ending group. With
      // two levels and c = 0, level 1 closes before level 0.
      e.ctx.fila = i - 1;
      for (int g = niveles - 1; g >= c; --g)
        if (e.piesGrupo[g]) coloca(*e.piesGrupo[g]);
    }
    e.ctx.fila = i;
    for (int g = c; g < niveles; ++g) {
      // The content test avoids a blank page ahead of the first group.
      if (e.grupos[g]->paginaNueva && e.contenido) abrePagina();
      coloca(*e.grupos[g]);
    }
    if (e.datos) coloca(*e.datos);
  }
  // The closing footers and the summary see the last row; with no rows this is -1 and the fields
  // are null.
  e.ctx.fila = n - 1;
  if (n > 0) {
    for (int g = niveles - 1; g >= 0; --g)
      if (e.piesGrupo[g]) coloca(*e.piesGrupo[g]);
  }
  if (e.resumen) coloca(*e.resumen);
  // Also reached with no rows, so an empty source still yields one page.
  cierraPagina();
}

Resultado<> GeneraPdf(std::shared_ptr<const Plantilla> plantilla, const FuenteDatos& fuente, const QString& archivo,
                      const std::function<bool()>& cancelado, QDateTime ahora) {
  EscritorPdf pdf;
  // An error on opening returns before any layout work.
  if (auto r = pdf.abre(archivo); !r) return r;
  // The file is written as the pages come, the way a preview receives them.
  Documento d;
  const bool completo = ComponePorPaginas(
      std::move(plantilla), fuente,
      [&](PaginaCompuesta p) {
        d.agrega(std::move(p));
        const int i = int(d.paginas.size()) - 1;
        pdf.pagina(d, i);
        // Frees the written page's primitives but keeps its slot, so the next page's index still
        // follows from the size.
        d.paginas[i].primitivas = {};
      },
      cancelado, ahora);
  // A cancelled run ends in descarta instead of cierra.
  if (!completo) return pdf.descarta();
  return pdf.cierra();
}

bool ComponePorPaginas(std::shared_ptr<const Plantilla> plantilla, const FuenteDatos& fuente,
                       const std::function<void(PaginaCompuesta)>& recibe, const std::function<bool()>& cancelado,
                       QDateTime ahora) {
  Maquetador m(std::move(plantilla), fuente, ahora);
  Documento d;
  // Each resource travels once, with the first page that uses it. Primitives refer to them by
  // index in the whole list, so a receiver must append them in the order they arrive.
  qsizetype imagenes = 0, barras = 0;  // the resources handed on so far
  return m.compone(
      d,
      [&](Documento& doc, int i) {
        PaginaCompuesta p;
        p.plantilla = doc.plantilla;
        p.tamano = doc.tamano;
        p.horizontal = doc.horizontal;
        p.total = doc.totalPaginas;
        // Leaves an empty page in its place, so later page indexes stay right while the memory
        // goes to the receiver.
        p.pagina = std::exchange(doc.paginas[i], {});
        // With 2 pictures already sent and 5 in the document, this page carries the last 3.
        p.imagenes = doc.imagenes.mid(imagenes);
        p.barras = doc.barras.mid(barras);
        imagenes = doc.imagenes.size();
        barras = doc.barras.size();
        recibe(std::move(p));
      },
      cancelado);
}

}  // namespace tornix::reportes
