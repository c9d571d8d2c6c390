#pragma once
#include "ProgramasDB.h"
#include "shared/Conexion.h"
#include "shared/imagenes/ImagenAcotada.h"
#include "shared/widgets/ModeloLista.h"

#include <QByteArray>
#include <QFrame>
#include <QPixmap>

#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QWidget;

namespace tornix {

class GridKit;
class TrabajoTerminales;

// The photo of a terminal, drawn by the modes of the photo menu.
class ImagenFoto : public QWidget {
  Q_OBJECT
 public:
  explicit ImagenFoto(QWidget* parent = nullptr);
  void ponImagen(const QPixmap& p);
  const QPixmap& imagen() const { return imagen_; }
  bool Stretch = false, Center = true, Proportional = true, AutoSize = true;
  void aplicaModos();
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QPixmap imagen_;
};

// The station list with, for the focused station, its number, model and address,
// its description, its communication key, a photo of the terminal and the long
// device report. The host sets pnlMensaje right after creating the frame. The
// terminal is reached on the frame's worker; the list is read again when the
// tab comes back into view and whenever the station window changed a station.
class TfraTerminales : public QFrame {
  Q_OBJECT
 public:
  explicit TfraTerminales(QWidget* owner);
  ~TfraTerminales() override;

  static TfraTerminales* Instancia;

  QLabel* pnlMensaje = nullptr;  // the host's message panel

  bool ConnectDB();
  bool OpenData();
  void RefreshData();
  void TraeFoto(int estacion);
  bool UpdateDescripcion(int estacion, const QString& descripcion);
  // The new key to the terminal and then to the station's row (on the worker);
  // the outcome in the message panel.
  void EscribeTerminal(const QString& ip, int estacion, const QString& clave);
  bool UpdateFoto(int estacion, const QString& archivo);
  // The long device report of a terminal into mmInfo (read on the worker).
  void leeInfo(const QString& ip, int estacion);
  // A terminal operation is in progress.
  bool Corriendo() const;

  // Rows of the list and the focused one.
  int Registros() const;
  void EnfocaFila(int fila);
  QString Celda(int fila, int item) const;

  GridKit* gcTerminales = nullptr;
  QTabWidget* PageControl = nullptr;
  QWidget* tsInformacion = nullptr;
  QWidget* tsFoto = nullptr;
  QLabel* lblEstacion = nullptr;
  QLabel* lblModelo = nullptr;
  QLabel* lblIP = nullptr;
  QLineEdit* edDescripcion = nullptr;
  QPushButton* btnGuardarDescripcion = nullptr;
  QLabel* lblLeyendaClave = nullptr;
  QLineEdit* edPassword = nullptr;
  QPushButton* btnGuardaPassword = nullptr;
  QCheckBox* cbMostrarPassword = nullptr;
  QPushButton* btnLeerInformacion = nullptr;
  QPlainTextEdit* mmInfo = nullptr;
  ImagenFoto* imgFoto = nullptr;
  QMenu* PopupMenuFoto = nullptr;
  QAction* mnuEstirar = nullptr;
  QAction* mnuCentrar = nullptr;
  QAction* mnuProporcional = nullptr;
  QAction* mnuTamanoAutomatico = nullptr;
  QAction* mnuCopiar = nullptr;
  QAction* mnuAbrirFoto = nullptr;
  QAction* mnuGuardarFoto = nullptr;
  QAction* mnuBorrarFoto = nullptr;

 public slots:
  void gcTerminalesDBTableViewFocusedRecordChanged();
  void btnGuardarDescripcionClick();
  void btnGuardaPasswordClick();
  void cbMostrarPasswordClick();
  void btnLeerInformacionClick();
  void mnuEstirarClick();
  void mnuCentrarClick();
  void mnuProporcionalClick();
  void mnuTamanoAutomaticoClick();
  void mnuCopiarClick();
  void mnuAbrirFotoClick();
  void mnuGuardarFotoClick();
  void mnuBorrarFotoClick();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void Mensaje(const QString& texto);
  int FilaActual() const;
  int EstacionMostrada() const;
  // The list read again, the focus kept on the same station.
  void Recarga();
  void Ocupado(bool ocupado);
  bool GuardaFoto(int estacion, const QByteArray& foto);

  Conexion conexion_;
  QString carpeta_;
  ModeloLista<TerminalGrid>* modelo_;
  QScrollArea* marcoFoto_;
  QByteArray foto_;  // the shown photo as stored (JPEG bytes)
  imagenes::FotoAparte fotoAparte_{this};
  bool mostrado_ = false;
  std::unique_ptr<TrabajoTerminales> trabajo_;
};

}  // namespace tornix
