#include "LeerUserInfo.h"

#include "BaseDatos.h"
#include "Navegador.h"
#include "ListaUsuariosTerminal.h"
#include "PanelEstacion.h"
#include "UsuariosGrid.h"
#include "shared/widgets/ColumnaSelClic.h"
#include "shared/widgets/GridKit.h"
#include "shared/widgets/Mensajes.h"
#include "shared/Tools.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace tornix::enroll {

namespace {
const QString kContexto = QStringLiteral("Leer datos e información biométrica");
const QString kTitulo = QStringLiteral("Tornix Server");
}  // namespace

TfrmLeerUserInfo::TfrmLeerUserInfo(QWidget* parent) : QDialog(parent), conexion_(QStringLiteral("LeerUserInfo")) {
  setObjectName(QStringLiteral("frmLeerUserInfo"));
  setWindowTitle(kContexto);
  auto* raiz = new QVBoxLayout(this);

  pnlEstacion = new PanelEstacion(this);
  raiz->addWidget(pnlEstacion);

  auto* usb = new QHBoxLayout;
  cbTerminalUSB = new QCheckBox(QStringLiteral("Terminal USB"), this);
  cbTerminalUSB->setObjectName(QStringLiteral("cbTerminalUSB"));
  lblPassword = new QLabel(QStringLiteral("Password:"), this);
  lblPassword->setObjectName(QStringLiteral("lblPassword"));
  edPassword = new QLineEdit(this);
  edPassword->setObjectName(QStringLiteral("edPassword"));
  edPassword->setEchoMode(QLineEdit::Password);
  edPassword->setMaximumWidth(100);
  cbMostrarPassword = new QCheckBox(QStringLiteral("Mostrar"), this);
  cbMostrarPassword->setObjectName(QStringLiteral("cbMostrarPassword"));
  btnLeerTerminal = new QPushButton(QStringLiteral("Leer de la terminal"), this);
  btnLeerTerminal->setObjectName(QStringLiteral("btnLeerTerminal"));
  usb->addWidget(cbTerminalUSB);
  usb->addWidget(lblPassword);
  usb->addWidget(edPassword);
  usb->addWidget(cbMostrarPassword);
  usb->addStretch(1);
  usb->addWidget(btnLeerTerminal);
  raiz->addLayout(usb);

  auto* division = new QSplitter(Qt::Vertical, this);
  auto* arriba = new QWidget(division);
  auto* va = new QVBoxLayout(arriba);
  va->setContentsMargins(0, 0, 0, 0);
  auto* barra = new QHBoxLayout;
  cbSelTerminales = new QCheckBox(QStringLiteral("Sel"), arriba);
  cbSelTerminales->setObjectName(QStringLiteral("cbSelTerminales"));
  cbSelTerminales->setChecked(true);
  barra->addWidget(cbSelTerminales);
  barra->addStretch(1);
  barra->addWidget(new QLabel(QStringLiteral("Actualizar en la DB:"), arriba));
  auto boton = [arriba, barra](const QString& texto, const char* nombre) {
    auto* b = new QPushButton(texto, arriba);
    b->setObjectName(QString::fromLatin1(nombre));
    barra->addWidget(b);
    return b;
  };
  btnActualizarDatos = boton(QStringLiteral("Datos"), "btnActualizarDatos");
  btnActualizaHuellas = boton(QStringLiteral("Huellas"), "btnActualizaHuellas");
  btnActualizaRostros = boton(QStringLiteral("Rostros"), "btnActualizaRostros");
  btnCancelar = boton(QStringLiteral("Cancelar"), "btnCancelar");
  va->addLayout(barra);
  cds = new ListaUsuariosTerminal(true, this);
  sel = new ColumnaSelClic(this);
  sel->setSourceModel(cds);
  gcUsuariosTerminal = new GridKit(arriba);
  gcUsuariosTerminal->setObjectName(QStringLiteral("gcUsuariosTerminal"));
  gcUsuariosTerminal->setModel(sel);
  va->addWidget(gcUsuariosTerminal, 1);
  usuariosDB_ = new QStandardItemModel(this);
  gcUsuarios = new GridKit(division);
  gcUsuarios->setObjectName(QStringLiteral("gcUsuarios"));
  gcUsuarios->setModel(usuariosDB_);
  division->addWidget(arriba);
  division->addWidget(gcUsuarios);
  raiz->addWidget(division, 1);
  pnlStatus = CreaPanelStatus(this);
  raiz->addWidget(pnlStatus);
  resize(900, 620);

  connect(pnlEstacion->btnSeleccionaEstaciones, &QPushButton::clicked, this,
          &TfrmLeerUserInfo::btnSeleccionaEstacionesClick);
  connect(btnLeerTerminal, &QPushButton::clicked, this, &TfrmLeerUserInfo::btnLeerTerminalClick);
  connect(btnActualizarDatos, &QPushButton::clicked, this, &TfrmLeerUserInfo::btnActualizarDatosClick);
  connect(btnActualizaHuellas, &QPushButton::clicked, this, &TfrmLeerUserInfo::btnActualizaHuellasClick);
  connect(btnActualizaRostros, &QPushButton::clicked, this, &TfrmLeerUserInfo::btnActualizaRostrosClick);
  connect(btnCancelar, &QPushButton::clicked, this, &TfrmLeerUserInfo::btnCancelarClick);
  connect(cbSelTerminales, &QCheckBox::clicked, this, &TfrmLeerUserInfo::cbSelTerminalesClick);
  connect(cbTerminalUSB, &QCheckBox::clicked, this, &TfrmLeerUserInfo::cbTerminalUSBClick);
  connect(cbMostrarPassword, &QCheckBox::clicked, this, &TfrmLeerUserInfo::cbMostrarPasswordClick);
  connect(gcUsuariosTerminal->tabla(), &QAbstractItemView::clicked, this,
          &TfrmLeerUserInfo::gcUsuariosTerminalDBTableViewCellClick);

  // FormCreate
  pnlEstacion->Limpia();
  pnlStatus->clear();
  cbTerminalUSBClick();
  ConnectDB();
  isConnected = false;
  bActualizoDatos = false;
}

TfrmLeerUserInfo::~TfrmLeerUserInfo() {
  Desconecta();
  conexion_.cierra();
}

void TfrmLeerUserInfo::Log(const QString& mensaje, const QString& error) { Bitacora(kContexto, mensaje, error); }

void TfrmLeerUserInfo::Status(const QString& texto) { pnlStatus->setText(texto); }

bool TfrmLeerUserInfo::ConnectDB() { return ConectaDB(conexion_, kContexto, this); }

void TfrmLeerUserInfo::RecibeEstacion(const QString&, const DatosEstacion& e) { LlenaEtiquetasEstacion(this, e); }

void TfrmLeerUserInfo::btnSeleccionaEstacionesClick() {
  pnlEstacion->Limpia();
  pnlStatus->clear();
  pnlEstacion->Selecciona(QStringLiteral("LeerUserInfo"), this);
  cds->CreaColumnas();
  bActualizoDatos = false;
}

void TfrmLeerUserInfo::cbTerminalUSBClick() {
  const bool usb = cbTerminalUSB->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{lblPassword, edPassword, cbMostrarPassword}) w->setVisible(usb);
}

void TfrmLeerUserInfo::cbMostrarPasswordClick() {
  edPassword->setEchoMode(cbMostrarPassword->isChecked() ? QLineEdit::Normal : QLineEdit::Password);
}

void TfrmLeerUserInfo::cbSelTerminalesClick() { sel->marcaTodos(cbSelTerminales->isChecked()); }

void TfrmLeerUserInfo::gcUsuariosTerminalDBTableViewCellClick(const QModelIndex& celda) {
  sel->Clic(gcUsuariosTerminal, celda);
}

void TfrmLeerUserInfo::btnCancelarClick() { bCancelar = true; }

void TfrmLeerUserInfo::Desconecta() {
  if (sesion_) sesion_->Cierra();
  isConnected = false;
}

bool TfrmLeerUserInfo::ConnectDevice() {
  Desconecta();
  IP = pnlEstacion->IP();
  Estacion = pnlEstacion->Estacion();
  const bool usb = cbTerminalUSB->isChecked();
  if (!usb && !pnlEstacion->Checa(this)) return false;
  controles_.push_back(std::make_unique<CZKEM>());
  sesion_ = std::make_unique<SesionTerminal>(controles_.back().get());
  // A pure reading: no data refresh when the session closes.
  sesion_->RefrescarAlCerrar(false);
  QString falla;
  if (AbreTerminal(*sesion_, conexion_.db(), {Estacion, IP, usb, edPassword->text(), kContexto}, falla) !=
      SesionTerminal::Resultado::Conectada) {
    Status(falla);
    return false;
  }
  hechos = HechosTerminal{};
  LeeHechos(sesion_->zk(), hechos, hTodos);
  pnlEstacion->MuestraHechos(hechos);
  isConnected = true;
  return true;
}

void TfrmLeerUserInfo::LeeUsuarios() {
  if (!ConnectDevice()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const auto cursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
  QCoreApplication::processEvents();
  const bool leida = cds->LeeDe(*sesion_, hechos.isTFTMachine, hechos.LeeTarjetas(), kContexto, Estacion, IP);
  isConnected = false;
  if (!leida) {
    Status(QStringLiteral("Error al leer los usuarios de la terminal"));
    return;
  }
  sel->marcaTodos(cbSelTerminales->isChecked());
  gcUsuariosTerminal->tabla()->resizeColumnsToContents();
  EnfocaPrimeraFila(gcUsuariosTerminal);
  Status(QStringLiteral("Lectura de registros concluida"));
}

void TfrmLeerUserInfo::btnLeerTerminalClick() {
  btnLeerTerminal->setEnabled(false);
  LeeUsuarios();
  btnLeerTerminal->setEnabled(true);
}

bool TfrmLeerUserInfo::OpenDataUsuarios() {
  const auto r = CargaUsuariosGrid(conexion_.db(), usuariosDB_);
  if (!r) {
    Log(QStringLiteral("Error al leer la tabla TSUsuarios|Error: "), r.error());
    return false;
  }
  gcUsuarios->tabla()->resizeColumnsToContents();
  return true;
}

void TfrmLeerUserInfo::btnActualizarDatosClick() {
  if (cds->rowCount() == 0) {
    mensajes::Informacion(this, kTitulo, QStringLiteral("No hay registros por procesar"));
    return;
  }
  if (mensajes::Pregunta(this, kTitulo,
                         QStringLiteral("Los datos registradas en la DB serán sustituidos por los registradas en la "
                                        "Terminal\n\r¿Desea continuar?")) != mensajes::Si)
    return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const auto fin = qScopeGuard([this] {
    btnActualizarDatos->setEnabled(true);
    QApplication::restoreOverrideCursor();
  });
  btnActualizarDatos->setEnabled(false);
  QCoreApplication::processEvents();
  if (!ConnectDB()) return;
  bCancelar = false;
  int k = 0;
  const int n = cds->rowCount();
  for (int i = 0; i < n; ++i) {
    const bool marcada = sel->marcado(i);
    cds->PonStatusProceso(i, QString());
    Status(QStringLiteral("Actualizando datos. Registro %1 de %2").arg(i).arg(n));
    QCoreApplication::processEvents();
    if (bCancelar) {
      Status(QStringLiteral("%1 registros procesados, ¡ proceso cancelado por el usuario !").arg(k));
      return;
    }
    if (!marcada) continue;
    const int id = cds->ID(i);
    const auto depto = db().DepartamentoEmpleado(id);
    if (!depto) Log(QStringLiteral("Error al leer la tabla Empleados|Error: "), depto.error());
    if (!depto || !*depto) {
      cds->PonStatusProceso(i, QStringLiteral("Falta alta en Admin."));
      continue;
    }
    cds->PonStatusProceso(i, QStringLiteral("Actualizando..."));
    const auto r =
        db().EscribeDatos(id, cds->Nombre(i), cds->Password(i), cds->RFID(i), usuarios::PrivilegioDeTexto(cds->Rol(i)));
    if (r) {
      cds->PonStatusProceso(i, QStringLiteral("Actualizado"));
      ++k;
    } else {
      Log(QStringLiteral("Error al actualizar los datos del usuario|Error: "), r.error());
      cds->PonStatusProceso(i, QStringLiteral("Error al procesar"));
    }
  }
  Status(QStringLiteral("Datos actualizados. %1 registros Procesados").arg(k));
  OpenDataUsuarios();
  gcUsuariosTerminal->tabla()->resizeColumnsToContents();
  bActualizoDatos = true;
}

void TfrmLeerUserInfo::btnActualizaHuellasClick() { CopiaBiometria(false); }
void TfrmLeerUserInfo::btnActualizaRostrosClick() { CopiaBiometria(true); }

void TfrmLeerUserInfo::CopiaBiometria(bool rostros) {
  if (cds->rowCount() == 0) {
    mensajes::Informacion(this, kTitulo, QStringLiteral("No hay registros por procesar"));
    return;
  }
  if (!bActualizoDatos &&
      mensajes::Pregunta(this, kTitulo, QStringLiteral("No ha actualizado los datos.\n\r¿Desea continuar?")) !=
          mensajes::Si)
    return;
  if (!ConnectDB() || !ConnectDevice()) return;
  if (rostros && !hechos.isIFace) {
    Desconecta();
    mensajes::Informacion(this, kTitulo, QStringLiteral("La terminal no soporta Biometría de Rostro"));
    return;
  }
  const QString pregunta =
      rostros ? QStringLiteral(
                    "Las templates de Rostro registrados en la DB serán sustituidos por los regisrados en "
                    "la Terminal\n\r¿Desea continuar?")
              : QStringLiteral(
                    "Las Huellas registradas en la DB de algoritmo %1 serán sustituidas por las regisradas "
                    "en la Terminal\n\r¿Desea continuar?")
                    .arg(hechos.ZKAlgoritmo);
  if (mensajes::Pregunta(this, kTitulo, pregunta) != mensajes::Si) {
    Desconecta();
    return;
  }
  QPushButton* boton = rostros ? btnActualizaRostros : btnActualizaHuellas;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  boton->setEnabled(false);
  const auto fin = qScopeGuard([this, boton] {
    Desconecta();
    boton->setEnabled(true);
    QApplication::restoreOverrideCursor();
  });
  QCoreApplication::processEvents();
  bCancelar = false;
  int k = 0;
  const int n = cds->rowCount();
  const QString progreso = rostros ? QStringLiteral("Actualizando rostros. Registro %1 de %2")
                                   : QStringLiteral("Actualizando huellas. Registro %1 de %2");
  {
    Deshabilitado d(sesion_->zk(), false);
    for (int i = 0; i < n; ++i) {
      const bool marcada = sel->marcado(i);
      cds->PonStatusProceso(i, QString());
      Status(progreso.arg(i).arg(n));
      QCoreApplication::processEvents();
      if (bCancelar) {
        Status(QStringLiteral("%1 registros procesados, ¡ proceso cancelado por el usuario !").arg(k));
        return;
      }
      if (!marcada) continue;
      if (rostros ? UpdateRostro(cds->ID(i)) : UpdateHuella(cds->ID(i))) {
        cds->PonStatusProceso(
            i, rostros ? QStringLiteral("Rostros Actualizadas") : QStringLiteral("Huellas Actualizadas"));
        ++k;
      } else {
        cds->PonStatusProceso(i, QStringLiteral("Error al procesar"));
      }
    }
  }
  Status((rostros ? QStringLiteral("Rostros actualizados. %1 registros Procesados")
                  : QStringLiteral("Huellas actualizadas. %1 registros Procesados"))
             .arg(k));
  Desconecta();
  OpenDataUsuarios();
  gcUsuariosTerminal->tabla()->resizeColumnsToContents();
}

bool TfrmLeerUserInfo::UpdateHuella(int id) {
  CZKEM& zk = sesion_->zk();
  const int algoritmo = hechos.Algoritmo();
  Celdas celdas;
  for (int dedo = 0; dedo < usuarios::kDedos; ++dedo) {
    QString plantilla;
    const Lectura l = LeePlantilla(zk, hechos.isTFTMachine, hechos.ZKAlgoritmo, id, dedo, plantilla);
    if (l == Lectura::Fallida) {
      // A broken link is no missing finger: this user's cells stay as they are.
      Log(QStringLiteral("Error al actualizar el template del usuario|Error: "),
          QStringLiteral("No se pudo leer el dedo %1 del usuario %2 (%3)")
              .arg(dedo)
              .arg(id)
              .arg(CZKEM::TextoError(UltimoError(zk))));
      return false;
    }
    celdas[dedo] = l == Lectura::Leida ? celda::Construye(hechos.Encabezado(), plantilla) : QString();
  }
  if (const auto r = db().UpdateHuellas(id, algoritmo, celdas); !r) {
    Log(QStringLiteral("Error al actualizar el template del usuario|Error: "), r.error());
    return false;
  }
  return true;
}

bool TfrmLeerUserInfo::UpdateRostro(int id) {
  CZKEM& zk = sesion_->zk();
  QString rostro;
  if (LeeRostro(zk, id, rostro) == Lectura::Fallida) {
    Log(QStringLiteral("Error al actualizar el template del usuario|Error: "),
        QStringLiteral("No se pudo leer el rostro del usuario %1 (%2)")
            .arg(id)
            .arg(CZKEM::TextoError(UltimoError(zk))));
    return false;
  }
  const QString encabezado = celda::TextoEncabezado(hechos.Encabezado());
  if (const auto r = db().UpdateRostro(id, encabezado + rostro, encabezado + rostro.left(1000)); !r) {
    Log(QStringLiteral("Error al actualizar el template del usuario|Error: "), r.error());
    return false;
  }
  return true;
}

}  // namespace tornix::enroll
