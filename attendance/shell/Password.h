#pragma once
#include "attendance/context/IngresoSistema.h"
#include "attendance/context/ListaEmpresas.h"
#include "shared/widgets/ModeloLista.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

namespace tornix {
class GridKit;
}

namespace tornix::db25 {

class TMainForm;

// TornixDB25's login window: user, password, server and database, the saved
// companies below (a click fills the fields, a double click logs in). The
// sequence itself is IngresoSistema's; this window feeds it and closes on
// success, after the fourth failure or when the program must end. Frees itself
// when closed.
class TfrmPassword : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmPassword(TMainForm& main);
  ~TfrmPassword() override;

  // The login sequence behind the window.
  IngresoSistema& Ingreso() { return ingreso_; }

  QLineEdit* edNombreDeUsuario;
  QLineEdit* edClaveDeAcceso;
  QLineEdit* edServidor;
  QLineEdit* edDataBase;
  QToolButton* bbDataBase;
  QCheckBox* cbRecordar;
  QPushButton* bbAceptar;
  QToolButton* imgSelectEmpresa;
  QWidget* pnlSuperior;
  GridKit* cxViewEmpresas;
  QMenu* PopupMenu;

  // Heights of the upper panel: user and password only, or every field.
  static constexpr int kPanelPlegado = 86;
  static constexpr int kPanelDesplegado = 164;

 public slots:
  void bbAceptarClick();
  void cxViewEmpresasCellClick(int filaFuente);
  void cxViewEmpresasDblClick(int filaFuente);
  void mnuSuprimirClick();
  void imgSelectEmpresaClick();
  void bbDataBaseClick();

 signals:
  // The login asked the program to end.
  void terminaPrograma();

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool event(QEvent* e) override;

 private:
  void FormActivate();
  void DataBase();
  void MuestraEmpresas();
  DatosIngreso Datos() const;
  void PonDatos(const DatosIngreso& d, bool conPassword);
  // The fields of a saved row; false (after its message) when it cannot be read.
  bool LlenaDeFila(int fila);
  void DespliegaPanel(bool desplegado);

  TMainForm& main_;
  IngresoSistema ingreso_;
  ModeloLista<EmpresaGuardada>* modelo_;
  bool desplegado_ = false;
  bool termina_ = false;        // the login ends the program
  bool deAvisoPropio_ = false;  // deactivated by a box of this window
};

// Registers the login window with TornixDB25's main window.
void registraLogin();

}  // namespace tornix::db25
