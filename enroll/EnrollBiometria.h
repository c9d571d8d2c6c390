#pragma once
// The biometrics half of the enrollment frame: the focused person's finger
// marks and templates ("Huellas"), face ("Rostro (Template)") and photos
// ("Foto"), read from the database and their deletes and photo saves. A part of
// TfraEnroll: it reaches the frame's connection, worker and status line through it.

#include "Foto.h"
#include "MarcasDedos.h"
#include "UsuariosDB.h"
#include "shared/imagenes/ImagenAcotada.h"

#include <QByteArray>
#include <QPixmap>
#include <QVector>

#include <array>

class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace tornix::enroll {

class TfraEnroll;

class EnrollBiometria {
 public:
  // The finger chosen in the drop-down.
  int DedoActual() const;

  // The person's cells (index = finger) and face cell.
  Celdas Template9, Template10;
  QString TemplateFace;

  // "Huellas"
  QComboBox* cbDedos;
  QPushButton *btnSuprimeHuellaTerminal, *btnSuprimeHuellaDB, *btnIniciaEnroll, *btnCancelarEnroll;
  QWidget* imgManos;
  std::array<MarcaDedo*, usuarios::kDedos> shpDedo;
  QPlainTextEdit *memoInfo, *memoTemplate;
  // "Rostro (Template)"
  QPushButton *btnEscribeRostroTerminal, *btnLeeRostroTerminal, *btnSuprimeRostroTerminal, *btnSuprimeRostroDB;
  QPushButton* btnMostrarTemplate;
  QPlainTextEdit *memoInfoRostro, *memoTemplateRostro;
  // "Foto"
  std::array<Foto*, 3> imgFoto;
  std::array<QPushButton*, 3> btnCargaFoto;
  QLabel* pnlFotoActiva;
  Foto* imgFotoActiva;
  QMenu* pmFoto;

  void TraeHuellas(int id);
  void TraeFoto(int id);
  void MuestraDedo();
  void MuestraRostro();

  // A photo from a JPEG file into slot n (1-3), as the load button does after
  // its dialog: shown, made active and stored once decoded.
  void CargaFoto(int n, const QString& archivo);
  // The photo reads and the photos asked for and not decoded yet (tests wait for 0).
  int FotosPendientes() const {
    return lecturasFoto_ + fotoAparte_[0].Pendientes() + fotoAparte_[1].Pendientes() + fotoAparte_[2].Pendientes();
  }

  void btnSuprimeHuellaDBClick();
  void btnSuprimeRostroDBClick();
  void btnMostrarTemplateClick();
  void cbDedosChange();
  void shpDedoClick(int dedo);
  void imgFotoClick(int n);
  void btnCargaFotoClick(int n);
  void mnuBorrarFotoClick();
  void mnuCopiarClick();
  void mnuGuardarComoClick();

 protected:
  explicit EnrollBiometria(QObject* dueno);
  ~EnrollBiometria() = default;
  EnrollBiometria(const EnrollBiometria&) = delete;
  EnrollBiometria& operator=(const EnrollBiometria&) = delete;

  QWidget* CreaHuellas();
  QWidget* CreaRostro();
  QWidget* CreaFoto();
  void MarcasTodas(const QColor& c);
  void MarcasConTemplate();
  void RecargaHuellas();
  void PonFotoActiva(int n);
  // A decoded photo into slot n, and into the active ones when n is active.
  void MuestraFoto(int n, const QPixmap& p, const QByteArray& jpeg);
  // Photos `fotos` (1-3) of person `id` and the employee's photo stored as
  // `jpeg`, or emptied when it is null; a refusal goes to the log.
  void EscribeFotos(int id, const QVector<int>& fotos, const QByteArray& jpeg);
  // The photos read for person `id` into the slots not changed here since the
  // read was asked for (`antes`: cambiosFoto_ then).
  void PonFotosLeidas(int id, const Resultado<std::optional<Fotos>>& r, const std::array<int, 4>& antes);

  QPixmap fondo_;
  std::array<QByteArray, 3> jpeg_;  // the photos as stored
  int fotoActiva_ = 0;              // the slot shown as active, 0 when none
  std::array<imagenes::FotoAparte, 3> fotoAparte_;
  int pedidoFoto_ = 0;    // the photo read whose answer is awaited
  int lecturasFoto_ = 0;  // photo reads on the worker
  // Changes made here to the active slot [0] and to slots 1-3.
  std::array<int, 4> cambiosFoto_{};

 private:
  TfraEnroll& fr();
  QWidget* ventana();
};

}  // namespace tornix::enroll
