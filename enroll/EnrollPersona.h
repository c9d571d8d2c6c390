#pragma once
// The person half of the enrollment frame: every terminal user in a grid and,
// for the focused person, the data ("Datos") and the access profiles (personal
// and by group) with their saves. A part of TfraEnroll: it reaches the frame's
// connection, worker and status line through it.

#include "PersonaEnroll.h"
#include "UsuariosDB.h"
#include "shared/FilaLeida.h"
#include "shared/widgets/ModeloLista.h"

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QWidget;

namespace tornix {
class GridKit;
}

namespace tornix::enroll {

class Foto;
class TfraEnroll;

// The pickers and propagation dialogs the frame opens (TfraEnroll::Selector).
enum class SelectorEnroll { ZonaHoraria, Grupo, Departamento, PropagarPersonal, PropagarGrupo };

class EnrollPersona {
 public:
  // Called back by the pickers.
  void TraeZH(int claveZH);
  void TraeGrupo(int claveGrupo);
  void TraeDepartamento(int claveDepartamento);

  // The person in the ID label (0 when none).
  int IDActual() const;
  // The grid's person at a source row.
  const PersonaEnroll& Persona(int fila) const { return modelo_->fila(fila); }

  bool bEditing = false;
  // The person's stored password could not be read: an empty password box then
  // keeps it, in the database and on the terminal.
  bool passwordIlegible_ = false;
  int NumZH = 1;

  GridKit* gcUsuarios;
  // "Datos"
  QPushButton* btnGuardar;
  QLineEdit* edID;
  QLabel* lblID;
  QLineEdit *edNombre, *edPassword;
  QCheckBox* cbMostrar;
  QComboBox* cbRol;
  QLineEdit* edClaveDepartamento;
  QPushButton* btnSeleccionaDepartamento;
  QLabel *lblClaveDepartamento, *lblDescripcionDepartamento;
  QLineEdit* edRFID;
  QPushButton* btnSuprimeRFID;
  QCheckBox* cbModoLecturaRF;
  Foto* imgFotoDatos;
  QGroupBox* gbTerminal;
  QPushButton *btnEscribeTerminal, *btnLeeTerminal, *btnSuprimeTerminal, *btnPropagar;
  // "Perfil de Accesp Personal"
  std::array<QLineEdit*, 3> edZH;
  std::array<QPushButton*, 3> btnSeleccionaZH;
  std::array<QLabel*, 3> lblClaveZH, lblDescripcionZH;
  QPushButton *btnVerPerfilPersonal, *btnPropagarPersonal;
  GridKit* gcPerfilPersonal;
  // "Perfil de Acceso por Grupo"
  QLineEdit* edGrupo;
  QPushButton* btnSeleccionaGrupo;
  QLabel *lblClaveGrupo, *lblDescripcionGrupo;
  std::array<QLabel*, 3> lblClaveZHGrupo, lblDescripcionZHGrupo;
  QPushButton *btnVerPerfilGrupo, *btnPropagarGrupo;
  GridKit* gcPerfilGrupo;

  // The grid read (again) on the frame's worker, the focus kept on the same
  // person; `primera`: the frame's first read, a failure also logged as the
  // list that could not be opened.
  void RecargaUsuarios(bool primera = false);
  // Grid reads on their way (the frame is Corriendo meanwhile).
  int Recargas() const { return recargas_; }
  void CargaPersona();

  void btnGuardarClick();
  void btnSuprimeRFIDClick();
  void btnVerPerfilPersonalClick();
  void btnVerPerfilGrupoClick();
  void cbMostrarClick();

 protected:
  explicit EnrollPersona(QObject* dueno);
  ~EnrollPersona() = default;
  EnrollPersona(const EnrollPersona&) = delete;
  EnrollPersona& operator=(const EnrollPersona&) = delete;

  QWidget* CreaDatos();
  QWidget* CreaPerfilPersonal();
  QWidget* CreaPerfilGrupo();
  void LimpiaPerfiles();
  // A stored value of an earlier version moved under the database's key on the
  // worker, the grid's row following it.
  void MuevePassword(int id, const QString& guardado);
  void EnterZH(int n);
  void EnterGrupo();
  void GuardaZH(int n);
  void GuardaGrupo();
  void AbreSelector(SelectorEnroll s, QWidget* boton);
  void LlenaPerfil(GridKit* grid, QStandardItemModel* modelo, const std::array<int, 3>& claves);
  int FilaFocal() const;
  // Changes the person of a row in the grid (no database write).
  void CambiaPersona(int fila, const std::function<void(PersonaEnroll&)>& cambio);
  // The grid's row of person `id`; -1 when it is not listed.
  int FilaDe(int id) const;
  // Whether the user's record went in; else its failure is told as `que`
  // failing, or another workstation's save of it and the grid read again.
  bool RegistroEscrito(const QString& que, const Resultado<Vigencia>& r);

  // The grid's read people shown, the focus kept on the person shown before.
  void PonPersonas(const Resultado<QVector<PersonaEnroll>>& r);

  ModeloLista<PersonaEnroll>* modelo_;
  QStandardItemModel* perfilPersonal_;
  QStandardItemModel* perfilGrupo_;
  int recargas_ = 0;

 private:
  TfraEnroll& fr();
  const TfraEnroll& fr() const;
  QWidget* ventana();
};

}  // namespace tornix::enroll
