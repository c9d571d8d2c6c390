#pragma once
// TornixLecturaManual: the server's manual tools outside the server — the
// terminal list and the punch query on tabs, the manual reading, the ZK file
// import and the terminal dialogs in the menus. Every hosted frame and dialog
// owns its connection.
#include "server/widgets/ConsultarBitacora.h"
#include "server/widgets/ConsultarRegistros.h"
#include "server/widgets/SincronizarManual.h"
#include "server/widgets/Terminales.h"
#include "shared/widgets/SelectSkins.h"

#include <QMainWindow>
#include <QPointer>

class QLabel;
class QMenu;
class QTabWidget;

namespace tornix {
namespace lecturamanual {

class TfrmMainLecturaManual : public QMainWindow {
  Q_OBJECT
 public:
  explicit TfrmMainLecturaManual(QWidget* parent = nullptr);
  ~TfrmMainLecturaManual() override;

  QTabWidget* PageControl;
  QLabel* pnlMensaje;
  QMenu* mnuArchivo;
  QMenu* mnuApariencia;
  QMenu* mnuTerminales;
  QMenu* mnuAyuda;

  TfraTerminales* Terminales() const { return terminales_; }
  TfraConsultarRegistros* ConsultarRegistros() const { return consultarRegistros_; }
  TfraConsultarBitacora* ConsultarBitacora() const { return consultarBitacora_; }

  void TabTerminales();
  void TabConsultarRegistros();
  void TabConsultarBitacora();
  void Menus(bool estado);
  // The program ends (SIGTERM): the runs of the open dialogs stop between their
  // items, the dialogs close and so does the window.
  void Termina();

 public slots:
  void mnuEstacionesClick();
  void mnuLecturaDeRegistrosClick();
  void mnuLecturadeArchivoZKClick();
  void mnuMantenimientoClick();
  void mnuSincronizarClick();
  void mnuEstablecerClavesClick();
  void mnuInformacionBasicaClick();
  void mnuBitacoraClick();

 private:
  void FormCreate();
  // Makes the tab of that name visible and current; false when there is none yet.
  bool MuestraTab(const QString& nombre);
  void AgregaTab(QWidget* frame, const QString& nombre, const QString& caption);

  GestorSkins skins_;
  QPointer<TfraTerminales> terminales_;
  QPointer<TfraConsultarRegistros> consultarRegistros_;
  QPointer<TfraConsultarBitacora> consultarBitacora_;
  QPointer<TfrmSincronizarManual> sincronizar_;  // kept for the life of the window
};

}  // namespace lecturamanual
}  // namespace tornix
