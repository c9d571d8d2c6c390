/*
 * Builds a three-band template in memory from the field names and cells of a row source. One pass
 * over the rows measures the widest text of each column and finds which columns are numeric. The
 * summed widths then decide the orientation and one scale, shared by the column widths and the
 * type size. Titles and field references are compiled by fijaValor into the template's own symbol
 * table.
 */
#include "ModoTabla.h"

#include "Formato.h"
#include "Letras.h"

namespace tornix::reportes {

namespace {
constexpr qreal kMargenCelda = 1.0;  // mm added to the widest content of a column
}

std::shared_ptr<Plantilla> PlantillaTabla(const FuenteDatos& fuente, const OpcionesTabla& op) {
  auto p = std::make_shared<Plantilla>();
  p->familia = op.familia;
  p->puntos = op.puntos;
  p->pagina.papel = op.papel;
  const QSizeF papel = TamanoPapel(op.papel);
  p->pagina.tamano = papel.isValid() ? papel : QSizeF(210, 297);
  p->pagina.margenes = op.margenes;

  const QStringList campos = fuente.campos();
  const int n = int(campos.size());
  // A short list of titles is filled up with field names: with three fields and one title, the
  // second and third heads show their field names.
  QStringList titulos = op.titulos;
  while (titulos.size() < n) titulos << campos[titulos.size()];

  // Widths from the content, numbers aligned right.
  const Letra& normal = Letra::De(op.familia, false, false);
  const Letra& negrita = Letra::De(op.familia, true, false);
  QVector<qreal> anchos(n);
  QVector<bool> numericas(n, true);
  // Starting from the bold heads keeps the columns readable when the source has no rows.
  for (int c = 0; c < n; ++c) anchos[c] = negrita.ancho(titulos[c], op.puntos);
  const int filas = fuente.filas();
  for (int f = 0; f < filas; ++f) {
    for (int c = 0; c < n; ++c) {
      const QVariant v = fuente.valor(f, c);
      double x;
      // A string makes its column left aligned even if it holds digits. Nulls are skipped, so a
      // column with nothing but nulls stays numeric.
      if (!v.isNull() && (v.typeId() == QMetaType::QString || !ComoNumero(v, &x))) numericas[c] = false;
      anchos[c] = qMax(anchos[c], normal.ancho(Texto(v), op.puntos));
    }
  }
  qreal total = 0;
  for (qreal& a : anchos) {
    a += kMargenCelda + 1.0;  // the cell's inner padding on both sides
    total += a;
  }
  const qreal utilVertical = p->pagina.tamano.width() - op.margenes.left() - op.margenes.right();
  // On A4 with the default margins and threshold, 200 mm are usable and the limit is 240 mm. A
  // table of 230 mm therefore stays portrait and is scaled by 200/230, about 0.87.
  p->pagina.horizontal = total > utilVertical * (1 + op.umbralApaisado / 100.0);
  const qreal util = p->pagina.tamanoEfectivo().width() - op.margenes.left() - op.margenes.right();
  const qreal escala = total > util && total > 0 ? util / total : 1.0;
  const qreal puntos = op.puntos * escala;
  p->puntos = puntos;
  const qreal altoFila = normal.altoLinea(puntos) + 1.0;

  p->bandas.reserve(3);  // the references below stay valid
  // The band is 2 mm taller than the title's box, which leaves a gap below the title.
  Banda& titulo = p->agregaBanda(TipoBanda::EncabezadoPagina, negrita.altoLinea(12) + 3);
  {
    Objeto o;
    o.caja = QRectF(0, 0, util, negrita.altoLinea(12) + 1);
    o.estilo.negrita = true;
    o.estilo.puntos = 12;
    o.estilo.alinear = Qt::AlignLeft | Qt::AlignVCenter;
    // Every "[" doubled, a title is literal text and always compiles.
    QString literal = op.titulo;
    literal.replace(QLatin1Char('['), QStringLiteral("[["));
    (void)p->fijaValor(o, literal);
    titulo.objetos.push_back(std::move(o));
  }
  Banda& cabecera = p->agregaBanda(TipoBanda::EncabezadoColumnas, altoFila);
  Banda& datos = p->agregaBanda(TipoBanda::Datos, altoFila);
  qreal x = 0;
  for (int c = 0; c < n; ++c) {
    const qreal w = anchos[c] * escala;
    Objeto h;
    h.caja = QRectF(x, 0, w, altoFila);
    h.estilo.negrita = true;
    h.estilo.color = Qt::white;
    h.estilo.relleno = QColor(Qt::darkBlue);
    h.estilo.marco = MarcoTodo;
    h.estilo.alinear = Qt::AlignLeft | Qt::AlignVCenter;
    QString literal = titulos[c];
    literal.replace(QLatin1Char('['), QStringLiteral("[["));
    (void)p->fijaValor(h, literal);
    cabecera.objetos.push_back(std::move(h));

    Objeto d;
    d.caja = QRectF(x, 0, w, altoFila);
    d.estilo.marco = MarcoTodo;
    d.estilo.alinear = (numericas[c] ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    // A quoted field name without quotes of its own always compiles.
    QString nombre = campos[c];
    nombre.remove(QLatin1Char('"'));
    (void)p->fijaValor(d, QStringLiteral("[\"%1\"]").arg(nombre));
    datos.objetos.push_back(std::move(d));
    x += w;
  }
  return p;
}

}  // namespace tornix::reportes
