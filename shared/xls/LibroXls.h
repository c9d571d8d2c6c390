#pragma once
#include "shared/Resultado.h"

#include <QByteArray>
#include <QMap>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVector>

namespace tornix::xls {

// Print settings of a worksheet. Margins in inches; zoom is the print scale in
// percent.
struct Pagina {
  bool horizontal = false;  // landscape
  int papel = 1;            // 1 letter, 9 A4
  double margenSuperior = 1.0, margenInferior = 1.0;
  double margenIzquierdo = 0.75, margenDerecho = 0.75;
  double margenEncabezado = 0.5, margenPie = 0.5;
  bool centradoHorizontal = false;
  bool imprimeCuadricula = false;
  int zoom = 100;
};

// A cell: a number (any numeric QVariant), a text (QString) or nothing (an
// invalid QVariant; kept only for its number format or type face).
struct Celda {
  QVariant valor;
  QString formato;  // number format, "" = General
  bool negrita = false;
};

// One worksheet of an Excel 97-2003 workbook. Rows and columns count from 0.
class Hoja {
 public:
  explicit Hoja(QString nombre) : nombre_(std::move(nombre)) {}

  void pon(int fila, int columna, QVariant valor, QString formato = {}, bool negrita = false);
  // Width in characters of the standard type face (as a spreadsheet shows it).
  void anchoColumna(int columna, double caracteres) { anchos_[columna] = caracteres; }
  Pagina& pagina() { return pagina_; }

  const QString& nombre() const { return nombre_; }
  const QMap<QPair<int, int>, Celda>& celdas() const { return celdas_; }
  const QMap<int, double>& anchos() const { return anchos_; }
  const Pagina& pagina() const { return pagina_; }

 private:
  QString nombre_;
  QMap<QPair<int, int>, Celda> celdas_;  // (row, column), in row order
  QMap<int, double> anchos_;
  Pagina pagina_;
};

// The workbook of one sheet as a BIFF8 stream inside a compound document, of
// any size. Deterministic: the same sheet gives the same bytes. A sheet past
// what the format holds (65536 rows, 256 columns, texts of 32767 characters) is
// refused with the reason.
Resultado<QByteArray> Libro(const Hoja& hoja);

// Writes the workbook to the file, replacing it; a refused sheet leaves the
// file as it was.
Resultado<> Guarda(const Hoja& hoja, const QString& archivo);

}  // namespace tornix::xls
