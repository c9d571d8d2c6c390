#pragma once
#include "Expresion.h"
#include "shared/Resultado.h"

#include <QByteArray>
#include <QColor>
#include <QMarginsF>
#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

// A report template: versioned declarative text (stored as bytes in Reportes),
// read into a page set-up, bands and the objects of each band. Lengths in mm,
// font sizes in points. docs/report-templates.md describes the text.
namespace tornix::reportes {

inline constexpr int kVersionPlantilla = 1;

// A fault found while reading template text; ajeno marks bytes of another format.
struct ErrorPlantilla {
  bool ajeno = false;
  int linea = 0;    // 1-based; 0 when not tied to a place
  int columna = 0;  // 1-based
  QString mensaje;
  QString texto() const;
};

// Text with [expression] parts; "[[" stands for a literal "[".
class TextoPlantilla {
 public:
  // Compiles; a fault is the error, with its 0-based offset in the text in *posicion.
  Resultado<> compila(const QString& fuente, TablaSimbolos& simbolos, int* posicion = nullptr);
  QString evalua(const Contexto& c) const;
  const QString& fuente() const { return fuente_; }
  bool constante() const { return constante_; }
  bool usaTotalPaginas() const { return totalPaginas_; }
  QList<int> simbolos() const;

 private:
  struct Parte {
    QString literal;
    std::shared_ptr<Expresion> expresion;
  };
  std::vector<Parte> partes_;
  QString fuente_;
  QString valor_;  // the text when constant
  bool constante_ = true;
  bool totalPaginas_ = false;
};

enum class TipoBanda { EncabezadoPagina, EncabezadoColumnas, EncabezadoGrupo, Datos, PieGrupo, Resumen, PiePagina };
enum class TipoObjeto { Texto, Linea, Rectangulo, Imagen, Barras };

// Frame sides of a text.
enum Marco { MarcoIzquierdo = 1, MarcoSuperior = 2, MarcoDerecho = 4, MarcoInferior = 8, MarcoTodo = 15 };

struct Estilo {
  QString familia;   // empty: the report's letter
  qreal puntos = 0;  // 0: the report's size
  bool negrita = false;
  bool cursiva = false;
  bool subrayado = false;
  QColor color = Qt::black;
  Qt::Alignment alinear = Qt::AlignLeft | Qt::AlignTop;
  bool ajustar = false;  // word wrap inside the box
  int marco = 0;
  qreal grosorMarco = 0.2;
  QColor colorMarco = Qt::black;
  QColor relleno;  // invalid: none
};

struct Objeto {
  TipoObjeto tipo = TipoObjeto::Texto;
  QRectF caja;  // band coordinates; a line runs from topLeft to bottomRight
  Estilo estilo;
  TextoPlantilla valor;                  // text and bar-code data
  std::shared_ptr<Expresion> expresion;  // picture bytes
  QByteArray datos;                      // picture held in the template
  QString codigo = QStringLiteral("code128");
  bool textoLegible = true;  // bar code with its text below
  bool estirar = false;      // picture stretched instead of proportional
  qreal grosor = 0.2;        // line and rectangle width
  int linea = 0;             // line of the template text
};

struct Banda {
  TipoBanda tipo = TipoBanda::Datos;
  qreal alto = 0;
  QString nombre;                    // group header: the group's name
  QString grupo;                     // group footer: the group it closes
  std::shared_ptr<Expresion> clave;  // group header: the key expression
  bool paginaNueva = false;          // group header: each group on a new page
  std::vector<Objeto> objetos;
  int linea = 0;
};

struct PaginaPlantilla {
  QString papel = QStringLiteral("A4");  // A4, Carta, Oficio or personal
  QSizeF tamano{210, 297};               // portrait size
  bool horizontal = false;
  QMarginsF margenes{10, 10, 10, 10};  // left, top, right, bottom
  QSizeF tamanoEfectivo() const { return horizontal ? tamano.transposed() : tamano; }
};

class Plantilla {
 public:
  // Reads template bytes; null with the fault in *error (ajeno for bytes that are
  // not of this format at all).
  static std::shared_ptr<Plantilla> lee(const QByteArray& bytes, ErrorPlantilla* error);
  // The template as text, read back by lee into the same template.
  QByteArray escribe() const;

  // Building in code.
  Banda& agregaBanda(TipoBanda tipo, qreal alto);
  // Compiles an object's text or bar-code value, or its picture expression.
  Resultado<> fijaValor(Objeto& o, const QString& valor);
  Resultado<> fijaExpresion(Objeto& o, const QString& expresion);

  QString familiaDe(const Estilo& e) const { return e.familia.isEmpty() ? familia : e.familia; }
  qreal puntosDe(const Estilo& e) const { return e.puntos > 0 ? e.puntos : puntos; }
  // Bands of one kind, in template order.
  std::vector<const Banda*> bandasDe(TipoBanda t) const;

  int version = kVersionPlantilla;
  PaginaPlantilla pagina;
  QString familia = QStringLiteral("DejaVu Sans");
  qreal puntos = 9;
  std::vector<Banda> bandas;
  TablaSimbolos simbolos;
};

// Page size in mm of a paper name (A4, Carta, Oficio); invalid when unknown.
QSizeF TamanoPapel(const QString& papel);

}  // namespace tornix::reportes
