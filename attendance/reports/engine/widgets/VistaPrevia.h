#pragma once
#include "attendance/reports/engine/Dibujante.h"
#include "attendance/reports/engine/Documento.h"
#include "attendance/reports/engine/FuenteDatos.h"
#include "attendance/reports/engine/ModoTabla.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QLabel;
class QPrinter;
class QPushButton;
class QScrollArea;
class QSpinBox;

namespace tornix::reportes {

// Modal preview of a composed report: page navigation, zoom, "Imprimir" and
// saving as PDF.
class TfrmVistaPrevia : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmVistaPrevia(std::shared_ptr<const Documento> documento, QWidget* parent = nullptr);

  const Documento& documento() const { return *doc_; }
  int paginaActual() const { return pagina_; }  // 1-based
  qreal zoom() const { return zoom_; }
  void muestraPagina(int pagina);
  void estableceZoom(qreal zoom);
  bool guardaPdf(const QString& archivo);
  bool imprimeEn(QPrinter& impresora);

 public slots:
  void btnPrimeraClick();
  void btnAnteriorClick();
  void btnSiguienteClick();
  void btnUltimaClick();
  void btnAcercarClick();
  void btnAlejarClick();
  void cbZoomChange(int indice);
  void edPaginaChange(int pagina);
  void btnImprimirClick();
  void btnGuardarPDFClick();

 private:
  void pinta();
  std::shared_ptr<const Documento> doc_;
  Dibujante dibujante_;
  int pagina_ = 1;
  qreal zoom_ = 1.0;
  QPushButton* btnPrimera_;
  QPushButton* btnAnterior_;
  QSpinBox* edPagina_;
  QLabel* lblPaginas_;
  QPushButton* btnSiguiente_;
  QPushButton* btnUltima_;
  QComboBox* cbZoom_;
  QPushButton* btnImprimir_;
  QPushButton* btnGuardarPDF_;
  QScrollArea* scroll_;
  QLabel* lblPagina_;
};

// Composes a report and shows it in the preview. A stored template that cannot
// be used gives way to the built-in one, with a notice first.
void MuestraReporte(QWidget* padre, const QByteArray& guardada, const QString& incluida, const FuenteDatos& fuente);
// Prints any row source as a table in the preview.
void MuestraTabla(QWidget* padre, const FuenteDatos& fuente, const OpcionesTabla& opciones);

}  // namespace tornix::reportes
