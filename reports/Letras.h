#pragma once
#include <QByteArray>
#include <QPointF>
#include <QRectF>
#include <QVector>
#include <QRawFont>
#include <QString>
#include <QStringList>

// One font face as the report renderers use it: design advances (no hinting,
// no kerning), so that the screen, the printer and the PDF break and align text
// alike. Text goes through the WinAnsi code page (Spanish text fits it whole).
namespace tornix::reportes {

class Letra {
 public:
  // The face for a family and style, kept for the calling thread's life.
  static const Letra& De(const QString& familia, bool negrita, bool cursiva);

  // Width in mm of a text at a size in points.
  qreal ancho(QStringView texto, qreal puntos) const;
  qreal ascenso(qreal puntos) const { return ascenso_ * escala(puntos); }
  qreal descenso(qreal puntos) const { return descenso_ * escala(puntos); }
  qreal altoLinea(qreal puntos) const { return (ascenso_ + descenso_ + interlineado_) * escala(puntos); }
  // Lines of a text inside a width: at its line breaks and, when ajustar, between
  // words (a word wider than the box is broken between its letters).
  QStringList lineas(const QString& texto, qreal puntos, qreal anchoMm, bool ajustar) const;

  struct Colocada {
    QString texto;
    QPointF base;  // start of the baseline, mm
    qreal ancho;   // mm
  };
  // The lines of a text placed in a box by its alignment (inner padding applied).
  QVector<Colocada> coloca(const QString& texto, qreal puntos, const QRectF& caja, Qt::Alignment alinear,
                           bool ajustar) const;
  // Padding in mm between a text and its box's sides.
  static constexpr qreal kRelleno = 0.5;

  // WinAnsi code of a character ('?' when it has none).
  static uchar CodigoWinAnsi(QChar c);
  // Advance of WinAnsi code c in thousandths of the em.
  qreal avanceMil(uchar c) const { return avance_[c] * 1000.0 / upem_; }
  // The face as a TrueType file for embedding; empty when it is no TrueType face.
  QByteArray archivoTrueType() const;
  QString nombrePostScript() const;
  const QRawFont& raw() const { return raw_; }
  qreal unidadesEm() const { return upem_; }
  bool cursiva() const { return cursiva_; }
  QString familia() const { return familia_; }
  bool negrita() const { return negrita_; }

 private:
  Letra(const QString& familia, bool negrita, bool cursiva);
  qreal escala(qreal puntos) const { return puntos * 25.4 / 72.0 / upem_; }
  QRawFont raw_;
  QString familia_;
  bool negrita_ = false;
  bool cursiva_ = false;
  qreal upem_ = 1000;
  qreal ascenso_ = 0, descenso_ = 0, interlineado_ = 0;
  float avance_[256] = {};
};

}  // namespace tornix::reportes
