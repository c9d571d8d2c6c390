#pragma once
#include "reports/FuenteDatos.h"
#include "reports/Documento.h"
#include "reports/Plantilla.h"
#include "shared/imagenes/FotosPorClave.h"

#include <QDialog>

#include <memory>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTimer;

namespace tornix {
class TrabajoTerminales;
}

namespace tornix::reportes {

// The template designer: the template text, the fields and variables it can
// use, a live preview over the report's rows, and validation (line and column
// of the first fault) before the template is handed back. The preview is laid
// out on the designer's worker (ComponePorPaginas), the latest text winning.
class TfrmDisenadorReporte : public QDialog {
  Q_OBJECT
 public:
  // `fuente` outlives the designer; its variables are answered here, its rows
  // read on the worker.
  TfrmDisenadorReporte(const QByteArray& texto, const FuenteDatos& fuente, QWidget* parent = nullptr);
  ~TfrmDisenadorReporte() override;

  QByteArray texto() const;
  // Reads the text; on a fault fills *error (and places the cursor there).
  bool valida(ErrorPlantilla* error = nullptr);
  // The preview's page count after the last refresh (0 when the text has a fault).
  int paginasVistaPrevia() const { return paginas_; }
  // A refresh of the preview is being laid out.
  bool Componiendo() const;
  QString estado() const;
  // The pictures of the preview.
  const imagenes::FotosPorClave& Fotos() const { return *fotos_; }

 public slots:
  void btnAceptarClick();
  void actualizaVistaPrevia();
  void lbCamposDblClick(QListWidgetItem* item);

 private:
  std::shared_ptr<const FuenteDatos> muestraFuente_;  // the first rows of the report's
  QPlainTextEdit* mmPlantilla_;
  QListWidget* lbCampos_;
  QListWidget* lbVariables_;
  QLabel* lblVistaPrevia_;
  QLabel* lblEstado_;
  QSpinBox* edPaginaPrevia_;
  QTimer* tmrVistaPrevia_;
  int paginas_ = 0;
  // The preview's document and its pictures, decoded off the window's thread.
  std::unique_ptr<Documento> muestra_;
  imagenes::FotosPorClave* fotos_;
  int version_ = 0;         // of the text whose preview is wanted
  bool pendiente_ = false;  // a refresh waits for the layout in progress to stop
  std::unique_ptr<TrabajoTerminales> trabajo_;
  void dibujaVistaPrevia();
  void llegaVistaPrevia(int version, std::shared_ptr<Documento> d);
};

// Opens the designer on the template in use (the stored one when it reads, else
// the built-in one); after "Aceptar" asks "¿Desea guardar los cambios?" and, on
// "Si", returns true with the template's bytes for the store.
bool DisenaReporte(QWidget* padre, const QByteArray& guardada, const QString& incluida, const FuenteDatos& fuente,
                   QByteArray* nueva);

}  // namespace tornix::reportes
