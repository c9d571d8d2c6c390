#pragma once
#include "reports/Dibujante.h"
#include "reports/Documento.h"
#include "reports/FuenteDatos.h"
#include "reports/ModoTabla.h"
#include "shared/imagenes/FotosPorClave.h"

#include <QDateTime>
#include <QDialog>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPrinter;
class QPushButton;
class QScrollArea;
class QSpinBox;

namespace tornix {
class TrabajoTerminales;
}

namespace tornix::reportes {

// Modal preview of a report composed on the preview's own worker: the pages
// show as the layout makes them (page navigation, zoom), and once the document
// is whole "Imprimir" and saving as PDF run on the worker too, composing the
// same pages again (the same moment for Date and Time) and printing or writing
// each as it comes, as GeneraPdf does. Closing the preview stops what its
// worker is doing between rows or pages.
class TfrmVistaPrevia : public QDialog {
  Q_OBJECT
 public:
  // The template for the rows, made on the worker (a table's fits the rows).
  using Hechura = std::function<std::shared_ptr<const Plantilla>(const FuenteDatos&)>;
  // `fuente` is read on the worker only: its variables are answered already (fijaVariables).
  TfrmVistaPrevia(Hechura plantilla, std::shared_ptr<const FuenteDatos> fuente, QWidget* parent = nullptr);
  ~TfrmVistaPrevia() override;

  // The pages made so far.
  const Documento& documento() const { return *doc_; }
  // The pictures of the pages shown.
  const imagenes::FotosPorClave& Fotos() const { return *fotos_; }
  // Every page is made.
  bool Compuesto() const { return compuesto_; }
  // The worker is composing, saving or printing.
  bool Trabajando() const;
  int paginaActual() const { return pagina_; }  // 1-based
  qreal zoom() const { return zoom_; }
  void muestraPagina(int pagina);
  void estableceZoom(qreal zoom);
  // Writes the whole document as PDF on the worker; false when it cannot start
  // (not composed yet, or the worker busy). A failure is shown when it ends.
  bool guardaPdf(const QString& archivo);
  // Prints the whole document (the printer's page range) on the worker, as guardaPdf.
  bool imprimeEn(std::shared_ptr<QPrinter> impresora);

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
  void llegaPagina(PaginaCompuesta p);
  void pinta();
  void actualizaBotones();
  // The layout's output on the worker, over the template and source shown;
  // `texto` tells the state meanwhile.
  using Destino = std::function<Resultado<>(std::shared_ptr<const Plantilla>, const FuenteDatos&,
                                            const std::function<bool()>& cancelado, const QDateTime& ahora)>;
  bool Salida(const QString& texto, Destino f);
  std::shared_ptr<const FuenteDatos> fuente_;
  const QDateTime ahora_;  // the layout's Date and Time
  std::shared_ptr<Documento> doc_;
  imagenes::FotosPorClave* fotos_;  // the pictures shown, decoded off the window's thread
  Dibujante dibujante_;
  std::unique_ptr<TrabajoTerminales> trabajo_;
  bool compuesto_ = false;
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
  QLabel* lblEstado_;
  QScrollArea* scroll_;
  QLabel* lblPagina_;
};

// Shows a report in the preview. A stored template that cannot be used gives
// way to the built-in one, with a notice first. The source's variables are
// answered here, before the layout leaves the window's thread.
void MuestraReporte(QWidget* padre, const QByteArray& guardada, const QString& incluida,
                    std::shared_ptr<FuenteDatos> fuente);
// Prints any row source as a table in the preview.
void MuestraTabla(QWidget* padre, std::shared_ptr<FuenteDatos> fuente, const OpcionesTabla& opciones);

}  // namespace tornix::reportes
