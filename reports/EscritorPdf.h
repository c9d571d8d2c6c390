#pragma once
#include "shared/Resultado.h"

#include <QFile>
#include <QHash>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>

// PDF output of a display list, written page by page as the layout completes
// them: text in embedded TrueType faces (WinAnsi), lines, rectangles, JPEG
// pictures passed through, other pictures deflated, bar codes as rectangles.
namespace tornix::reportes {

class Documento;
class Letra;

class EscritorPdf {
 public:
  EscritorPdf();
  ~EscritorPdf();
  Resultado<> abre(const QString& archivo);
  // Writes page i of the document (every page of one document, in order).
  void pagina(const Documento& d, int i);
  // The document's end; an error when any byte of the file could not be written.
  Resultado<> cierra();
  // A document given up: the file is closed and removed; the cancel's error.
  Error descarta();

  // A whole document to a file; `cancelado`, asked before each page, stops
  // and removes the file.
  static Resultado<> Escribe(const Documento& d, const QString& archivo, const std::function<bool()>& cancelado = {});

 private:
  Error falla() const;
  int reserva();
  void empieza(int objeto);
  void escribe(const QByteArray& b);
  void escribeFlujo(int objeto, const QByteArray& diccionario, const QByteArray& datos, bool comprime);
  QByteArray nombreLetra(const Letra& l);
  QByteArray nombreImagen(const Documento& d, int recurso, QSize* tamano);

  struct Compresor;
  QFile f_;
  qint64 pos_ = 0;
  bool ok_ = true;
  QVector<qint64> offsets_;  // by object number; index 0 unused
  QVector<int> paginas_;
  int objPaginas_ = 0, objCatalogo_ = 0, objRecursos_ = 0;
  QHash<const Letra*, int> letras_;  // face -> resource number
  QVector<const Letra*> ordenLetras_;
  QHash<int, int> imagenes_;  // document picture -> object
  QHash<int, QSize> tamanos_;
  std::unique_ptr<Compresor> z_;
};

}  // namespace tornix::reportes
