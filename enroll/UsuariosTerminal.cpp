#include "UsuariosTerminal.h"

#include "BaseDatos.h"
#include "Navegador.h"
#include "ListaUsuariosTerminal.h"
#include "PanelEstacion.h"
#include "shared/widgets/ColumnaSelClic.h"
#include "shared/widgets/GridKit.h"
#include "shared/widgets/Mensajes.h"
#include "shared/Tools.h"
#include "shared/UsuarioTerminal.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QVBoxLayout>

namespace tornix::enroll {

namespace {
const QString kContexto = QStringLiteral("Estatus de Usuarios por Terminal");
const QString kTitulo = QStringLiteral("Tornix Server");
}  // namespace

TfrmUsuariosTerminal::TfrmUsuariosTerminal(QWidget* parent)
    : QDialog(parent), conexion_(QStringLiteral("UsuariosTerminal")) {
  setObjectName(QStringLiteral("frmUsuariosTerminal"));
  setWindowTitle(kContexto);
  auto* raiz = new QVBoxLayout(this);
  pnlEstacion = new PanelEstacion(this);
  raiz->addWidget(pnlEstacion);

  auto* barra = new QHBoxLayout;
  cbSelTerminales = new QCheckBox(QStringLiteral("Sel"), this);
  cbSelTerminales->setObjectName(QStringLiteral("cbSelTerminales"));
  btnLeerTerminal = new QPushButton(QStringLiteral("Leer de la terminal"), this);
  btnLeerTerminal->setObjectName(QStringLiteral("btnLeerTerminal"));
  barra->addWidget(cbSelTerminales);
  barra->addStretch(1);
  barra->addWidget(btnLeerTerminal);
  raiz->addLayout(barra);
  cds = new ListaUsuariosTerminal(false, this);
  sel = new ColumnaSelClic(this);
  sel->setSourceModel(cds);
  gcUsuariosTerminal = new GridKit(this);
  gcUsuariosTerminal->setObjectName(QStringLiteral("gcUsuariosTerminal"));
  gcUsuariosTerminal->setModel(sel);
  raiz->addWidget(gcUsuariosTerminal, 1);

  auto* acciones = new QHBoxLayout;
  auto boton = [this, acciones](const QString& texto, const char* nombre) {
    auto* b = new QPushButton(texto, this);
    b->setObjectName(QString::fromLatin1(nombre));
    acciones->addWidget(b);
    return b;
  };
  btnDesbloquear = boton(QStringLiteral("Activar"), "btnDesbloquear");
  btnBloquear = boton(QStringLiteral("Baja"), "btnBloquear");
  btnBorrar = boton(QStringLiteral("Borrar"), "btnBorrar");
  acciones->addSpacing(16);
  cbRol = new QComboBox(this);
  cbRol->setObjectName(QStringLiteral("cbRol"));
  cbRol->addItems(usuarios::Roles());
  acciones->addWidget(cbRol);
  btnCambiarRol = boton(QStringLiteral("Cambiar Rol"), "btnCambiarRol");
  acciones->addStretch(1);
  btnCancelar = boton(QStringLiteral("Cancelar"), "btnCancelar");
  raiz->addLayout(acciones);
  pnlStatus = CreaPanelStatus(this);
  raiz->addWidget(pnlStatus);
  resize(820, 560);

  connect(pnlEstacion->btnSeleccionaEstaciones, &QPushButton::clicked, this,
          &TfrmUsuariosTerminal::btnSeleccionaEstacionesClick);
  connect(btnLeerTerminal, &QPushButton::clicked, this, &TfrmUsuariosTerminal::btnLeerTerminalClick);
  connect(btnDesbloquear, &QPushButton::clicked, this, &TfrmUsuariosTerminal::btnDesbloquearClick);
  connect(btnBloquear, &QPushButton::clicked, this, &TfrmUsuariosTerminal::btnBloquearClick);
  connect(btnBorrar, &QPushButton::clicked, this, &TfrmUsuariosTerminal::btnBorrarClick);
  connect(btnCambiarRol, &QPushButton::clicked, this, &TfrmUsuariosTerminal::btnCambiarRolClick);
  connect(btnCancelar, &QPushButton::clicked, this, &TfrmUsuariosTerminal::btnCancelarClick);
  connect(cbSelTerminales, &QCheckBox::clicked, this, &TfrmUsuariosTerminal::cbSelTerminalesClick);
  connect(gcUsuariosTerminal->tabla(), &QAbstractItemView::clicked, this,
          &TfrmUsuariosTerminal::gcUsuariosTerminalDBTableViewCellClick);

  // FormCreate
  pnlEstacion->Limpia();
  pnlStatus->clear();
  ConnectDB();
  isConnected = false;
}

TfrmUsuariosTerminal::~TfrmUsuariosTerminal() {
  Desconecta();
  conexion_.cierra();
}

void TfrmUsuariosTerminal::Log(const QString& mensaje, const QString& error) { Bitacora(kContexto, mensaje, error); }
void TfrmUsuariosTerminal::Status(const QString& texto) { pnlStatus->setText(texto); }

bool TfrmUsuariosTerminal::ConnectDB() { return ConectaDB(conexion_, kContexto, this); }

void TfrmUsuariosTerminal::RecibeEstacion(const QString&, const DatosEstacion& e) { LlenaEtiquetasEstacion(this, e); }

void TfrmUsuariosTerminal::btnSeleccionaEstacionesClick() {
  pnlEstacion->Limpia();
  pnlStatus->clear();
  pnlEstacion->Selecciona(QStringLiteral("UsuariosTerminal"), this);
}

void TfrmUsuariosTerminal::cbSelTerminalesClick() { sel->marcaTodos(cbSelTerminales->isChecked()); }

void TfrmUsuariosTerminal::gcUsuariosTerminalDBTableViewCellClick(const QModelIndex& celda) {
  sel->Clic(gcUsuariosTerminal, celda);
}

void TfrmUsuariosTerminal::btnCancelarClick() { bCancelar = true; }

void TfrmUsuariosTerminal::Desconecta() {
  if (sesion_) sesion_->Cierra();
  isConnected = false;
}

bool TfrmUsuariosTerminal::ConnectDevice() {
  Desconecta();
  IP = pnlEstacion->IP();
  Estacion = pnlEstacion->Estacion();
  if (!pnlEstacion->Checa(this)) return false;
  controles_.push_back(std::make_unique<CZKEM>());
  sesion_ = std::make_unique<SesionTerminal>(controles_.back().get());
  QString falla;
  if (AbreTerminal(*sesion_, conexion_.db(), {Estacion, IP, false, {}, kContexto}, falla) !=
      SesionTerminal::Resultado::Conectada) {
    Status(falla);
    return false;
  }
  HechosTerminal h;
  LeeHechos(sesion_->zk(), h, hModelo | hSerial | hFirmware | hSDK | hAlgoritmo | hTFT);
  pnlEstacion->MuestraHechos(h);
  isTFTMachine = h.isTFTMachine;
  isConnected = true;
  return true;
}

void TfrmUsuariosTerminal::LeeUsuarios() {
  if (!ConnectDevice()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const auto cursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
  QCoreApplication::processEvents();
  sesion_->RefrescarAlCerrar(false);
  const bool leida = cds->LeeDe(*sesion_, isTFTMachine, false, kContexto, Estacion, IP);
  isConnected = false;
  if (!leida) {
    Status(QStringLiteral("Error al leer los usuarios de la terminal"));
    return;
  }
  sel->marcaTodos(false);
  gcUsuariosTerminal->tabla()->resizeColumnsToContents();
  EnfocaPrimeraFila(gcUsuariosTerminal);
  Status(QStringLiteral("Proceso concluido"));
}

void TfrmUsuariosTerminal::btnLeerTerminalClick() { LeeUsuarios(); }

void TfrmUsuariosTerminal::Ejecuta(QPushButton* boton, bool status, bool borrar, bool rol) {
  boton->setEnabled(false);
  CambiaStatus(status, borrar, rol);
  boton->setEnabled(true);
}

void TfrmUsuariosTerminal::btnDesbloquearClick() { Ejecuta(btnDesbloquear, true, false, false); }
void TfrmUsuariosTerminal::btnBloquearClick() { Ejecuta(btnBloquear, false, false, false); }
void TfrmUsuariosTerminal::btnCambiarRolClick() { Ejecuta(btnCambiarRol, false, false, true); }

void TfrmUsuariosTerminal::btnBorrarClick() {
  if (mensajes::Pregunta(this, kTitulo, QStringLiteral("¿Desea borrar de la terminal a los usuarios seleccionados?")) !=
      mensajes::Si)
    return;
  Ejecuta(btnBorrar, false, true, false);
}

bool TfrmUsuariosTerminal::EscribeDatosTerminal(int dwEnrollNumber, const QString& Name, const QString& Password,
                                                int Privilege, bool Enabled) {
  CZKEM& zk = sesion_->zk();
  if (EscribeUsuario(zk, isTFTMachine, dwEnrollNumber, Name, Password, Privilege, Enabled)) return true;
  Log(QStringLiteral("Error al actualizar el status en la terminal. Código de Error: %1|%2|%3")
          .arg(UltimoError(zk))
          .arg(Estacion)
          .arg(IP));
  return false;
}

bool TfrmUsuariosTerminal::SuprimeDatosTerminal(int dwEnrollNumber) {
  CZKEM& zk = sesion_->zk();
  if (BorraUsuario(zk, isTFTMachine, dwEnrollNumber)) return true;
  Log(QStringLiteral("Error al suprimir al usuario de la terminal. Código de Error: %1|%2|%3")
          .arg(UltimoError(zk))
          .arg(Estacion)
          .arg(IP));
  return false;
}

void TfrmUsuariosTerminal::CambiaStatus(bool status, bool borrar, bool rol) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const auto cursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
  QCoreApplication::processEvents();
  if (!ConnectDevice()) return;
  const int privilegio = cbRol->currentIndex();
  bCancelar = false;
  int d = 0, p = 0;
  QVector<int> suprimidos;
  for (int i = 0; i < cds->rowCount(); ++i) {
    const bool marcada = sel->marcado(i);
    cds->PonStatusProceso(i, QString());
    if (!marcada) continue;
    cds->PonStatusProceso(i, QStringLiteral("Actualizando..."));
    QCoreApplication::processEvents();
    if (bCancelar) {
      Desconecta();
      Status(QStringLiteral("%1 registros procesados, ¡ proceso cancelado por el usuario !").arg(p));
      return;
    }
    const int id = cds->ID(i);
    const QString nombre = cds->Nombre(i);
    const QString password = cds->Password(i);
    if (rol) {
      if (EscribeDatosTerminal(id, nombre, password, privilegio, cds->Habilitado(i))) {
        cds->PonStatusProceso(i, QStringLiteral("Actualizado"));
        cds->PonPrivilegio(i, privilegio);
      } else {
        cds->PonStatusProceso(i, QStringLiteral("Error al actualizar"));
      }
    } else if (borrar) {
      if (SuprimeDatosTerminal(id)) {
        suprimidos << id;
        ++d;
      } else {
        cds->PonStatusProceso(i, QStringLiteral("Error al actualizar"));
      }
    } else {
      // The privilege goes back as the terminal had it, also one without a name here.
      if (EscribeDatosTerminal(id, nombre, password, cds->Privilegio(i), status)) {
        cds->PonStatusProceso(i, QStringLiteral("Actualizado"));
        cds->PonStatusUsuario(i, status);
      } else {
        cds->PonStatusProceso(i, QStringLiteral("Error al actualizar"));
      }
    }
    ++p;
  }
  Desconecta();
  Status(borrar ? QStringLiteral("%1 registros Suprimidos").arg(d) : QStringLiteral("%1 registros Procesados").arg(p));
  for (int id : suprimidos)
    for (int i = 0; i < cds->rowCount(); ++i)
      if (cds->ID(i) == id) {
        cds->removeRow(i);
        break;
      }
}

}  // namespace tornix::enroll
