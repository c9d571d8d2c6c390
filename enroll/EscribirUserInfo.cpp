#include "EscribirUserInfo.h"

#include "BaseDatos.h"
#include "Navegador.h"
#include "PanelEstacion.h"
#include "UsuariosGrid.h"
#include "shared/widgets/ColumnaSelClic.h"
#include "shared/widgets/GridKit.h"
#include "shared/widgets/Mensajes.h"
#include "shared/Tools.h"
#include "shared/Transaccion.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace tornix::enroll {

namespace {
const QString kContexto = QStringLiteral("Propagar datos e información biométrica");
const QString kTitulo = QStringLiteral("Tornix Server");
const QString kCancelado = QStringLiteral("¡ Proceso cancelado por el usuario !");
}  // namespace

TfrmEscribirUserInfo::TfrmEscribirUserInfo(QWidget* parent)
    : QDialog(parent), conexion_(QStringLiteral("EscribirUserInfo")) {
  setObjectName(QStringLiteral("frmEscribirUserInfo"));
  setWindowTitle(kContexto);
  auto* raiz = new QVBoxLayout(this);
  auto* division = new QSplitter(Qt::Vertical, this);

  auto* arriba = new QWidget(division);
  auto* va = new QVBoxLayout(arriba);
  va->setContentsMargins(0, 0, 0, 0);
  cbSelUsuarios = new QCheckBox(QStringLiteral("Sel"), arriba);
  cbSelUsuarios->setObjectName(QStringLiteral("cbSelUsuarios"));
  cbSelUsuarios->setChecked(true);
  va->addWidget(cbSelUsuarios);
  usuarios = new QStandardItemModel(this);
  selUsuarios = new ColumnaSelClic(this);
  selUsuarios->setSourceModel(usuarios);
  gcUsuarios = new GridKit(arriba);
  gcUsuarios->setObjectName(QStringLiteral("gcUsuarios"));
  gcUsuarios->setModel(selUsuarios);
  va->addWidget(gcUsuarios, 1);

  auto* abajo = new QWidget(division);
  auto* vb = new QVBoxLayout(abajo);
  vb->setContentsMargins(0, 0, 0, 0);
  auto* barra = new QHBoxLayout;
  cbSelTerminales = new QCheckBox(QStringLiteral("Sel"), abajo);
  cbSelTerminales->setObjectName(QStringLiteral("cbSelTerminales"));
  cbTerminalUSB = new QCheckBox(QStringLiteral("Terminal USB"), abajo);
  cbTerminalUSB->setObjectName(QStringLiteral("cbTerminalUSB"));
  btnActualizarTerminales = new QPushButton(QStringLiteral("Actualizar terminales"), abajo);
  btnActualizarTerminales->setObjectName(QStringLiteral("btnActualizarTerminales"));
  btnCancelar = new QPushButton(QStringLiteral("Cancelar"), abajo);
  btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
  barra->addWidget(cbSelTerminales);
  barra->addWidget(cbTerminalUSB);
  barra->addStretch(1);
  barra->addWidget(btnActualizarTerminales);
  barra->addWidget(btnCancelar);
  vb->addLayout(barra);
  terminales = new QStandardItemModel(this);
  selTerminales = new ColumnaSelClic(this);
  selTerminales->setSourceModel(terminales);
  gcTerminales = new GridKit(abajo);
  gcTerminales->setObjectName(QStringLiteral("gcTerminales"));
  gcTerminales->setModel(selTerminales);
  vb->addWidget(gcTerminales, 1);

  pnlTerminalUSB = new QWidget(abajo);
  pnlTerminalUSB->setObjectName(QStringLiteral("pnlTerminalUSB"));
  auto* g = new QGridLayout(pnlTerminalUSB);
  auto etiqueta = [this](const char* nombre) {
    auto* l = new QLabel(pnlTerminalUSB);
    l->setObjectName(QString::fromLatin1(nombre));
    return l;
  };
  lblSerial = etiqueta("lblSerial");
  lblModelo = etiqueta("lblModelo");
  lblSDKVersion = etiqueta("lblSDKVersion");
  lblFirmWare = etiqueta("lblFirmWare");
  lblAlgoritmo = etiqueta("lblAlgoritmo");
  const std::pair<const char*, QLabel*> filas[] = {{"Serial:", lblSerial},
                                                   {"Modelo:", lblModelo},
                                                   {"SDK:", lblSDKVersion},
                                                   {"Firmware:", lblFirmWare},
                                                   {"Algoritmo:", lblAlgoritmo}};
  for (int i = 0; i < int(std::size(filas)); ++i) {
    g->addWidget(new QLabel(QString::fromUtf8(filas[i].first), pnlTerminalUSB), i, 0);
    g->addWidget(filas[i].second, i, 1);
  }
  g->addWidget(new QLabel(QStringLiteral("Password:"), pnlTerminalUSB), 5, 0);
  edPassword = new QLineEdit(pnlTerminalUSB);
  edPassword->setObjectName(QStringLiteral("edPassword"));
  edPassword->setEchoMode(QLineEdit::Password);
  cbMostrarPassword = new QCheckBox(QStringLiteral("Mostrar"), pnlTerminalUSB);
  cbMostrarPassword->setObjectName(QStringLiteral("cbMostrarPassword"));
  g->addWidget(edPassword, 5, 1);
  g->addWidget(cbMostrarPassword, 5, 2);
  g->setColumnStretch(3, 1);
  vb->addWidget(pnlTerminalUSB);
  pnlTerminalUSB->hide();

  division->addWidget(arriba);
  division->addWidget(abajo);
  raiz->addWidget(division, 1);
  pnlStatus = CreaPanelStatus(this);
  raiz->addWidget(pnlStatus);
  resize(900, 620);

  connect(btnActualizarTerminales, &QPushButton::clicked, this, &TfrmEscribirUserInfo::btnActualizarTerminalesClick);
  connect(btnCancelar, &QPushButton::clicked, this, &TfrmEscribirUserInfo::btnCancelarClick);
  connect(cbSelUsuarios, &QCheckBox::clicked, this, &TfrmEscribirUserInfo::cbSelUsuariosClick);
  connect(cbSelTerminales, &QCheckBox::clicked, this, &TfrmEscribirUserInfo::cbSelTerminalesClick);
  connect(cbTerminalUSB, &QCheckBox::clicked, this, &TfrmEscribirUserInfo::cbTerminalUSBClick);
  connect(cbMostrarPassword, &QCheckBox::clicked, this, &TfrmEscribirUserInfo::cbMostrarPasswordClick);
  connect(gcUsuarios->tabla(), &QAbstractItemView::clicked, this,
          &TfrmEscribirUserInfo::gcUsuariosDBTableViewCellClick);
  connect(gcTerminales->tabla(), &QAbstractItemView::clicked, this,
          &TfrmEscribirUserInfo::gcTerminalesDBTableViewCellClick);

  // FormCreate
  pnlStatus->clear();
  bCancelar = false;
  InitDatos();
}

TfrmEscribirUserInfo::~TfrmEscribirUserInfo() { conexion_.cierra(); }

void TfrmEscribirUserInfo::Status(const QString& texto) { pnlStatus->setText(texto); }
void TfrmEscribirUserInfo::Log(const QString& mensaje, const QString& error) { Bitacora(kContexto, mensaje, error); }

bool TfrmEscribirUserInfo::ConnectDB() { return ConectaDB(conexion_, kContexto, this); }

void TfrmEscribirUserInfo::InitDatos() {
  if (!ConnectDB()) return;
  if (!OpenDataUsuarios()) Log(QStringLiteral("Error al abrir la tabla de TSUsuarios"));
  selUsuarios->marcaTodos(true);
  if (!OpenDataTerminales()) Log(QStringLiteral("Error al abrir la tabla de TSTerminales"));
  selTerminales->marcaTodos(false);
}

bool TfrmEscribirUserInfo::OpenDataUsuarios() {
  const auto r = CargaUsuariosGrid(conexion_.db(), usuarios);
  if (!r) {
    Log(QStringLiteral("Error al leer la tabla TSUsuarios|Error: "), r.error());
    return false;
  }
  gcUsuarios->tabla()->resizeColumnsToContents();
  EnfocaPrimeraFila(gcUsuarios);
  return true;
}

bool TfrmEscribirUserInfo::OpenDataTerminales() {
  // "Status" first, filled by the runs.
  const auto r =
      LlenaModelo(conexion_.db(),
                  QStringLiteral("Select '', Estacion, Descripcion, IP, Modelo, Serial From TSTerminales "
                                 "Where IP Not Containing 'USB' Order By Estacion"),
                  {QStringLiteral("Status"), QStringLiteral("Estacion"), QStringLiteral("Descripción Estación"),
                   QStringLiteral("IP"), QStringLiteral("Modelo"), QStringLiteral("Serial")},
                  terminales, [](int c, const QVariant& v, QStandardItem* it) {
                    if (c == 1)
                      it->setData(v.toInt(), Qt::DisplayRole);
                    else
                      it->setText(v.toString());
                  });
  if (!r) {
    Log(QStringLiteral("Error al leer la tabla TSTerminales|Error: "), r.error());
    return false;
  }
  gcTerminales->tabla()->resizeColumnsToContents();
  EnfocaPrimeraFila(gcTerminales);
  return true;
}

QString TfrmEscribirUserInfo::StatusDe(int fila) const { return terminales->item(fila, 0)->text(); }

void TfrmEscribirUserInfo::btnCancelarClick() { bCancelar = true; }
void TfrmEscribirUserInfo::cbSelUsuariosClick() { selUsuarios->marcaTodos(cbSelUsuarios->isChecked()); }
void TfrmEscribirUserInfo::cbSelTerminalesClick() { selTerminales->marcaTodos(cbSelTerminales->isChecked()); }

void TfrmEscribirUserInfo::cbTerminalUSBClick() {
  const bool usb = cbTerminalUSB->isChecked();
  pnlTerminalUSB->setVisible(usb);
  gcTerminales->setVisible(!usb);
}

void TfrmEscribirUserInfo::cbMostrarPasswordClick() {
  edPassword->setEchoMode(cbMostrarPassword->isChecked() ? QLineEdit::Normal : QLineEdit::Password);
}

void TfrmEscribirUserInfo::gcUsuariosDBTableViewCellClick(const QModelIndex& celda) {
  selUsuarios->Clic(gcUsuarios, celda);
}

void TfrmEscribirUserInfo::gcTerminalesDBTableViewCellClick(const QModelIndex& celda) {
  selTerminales->Clic(gcTerminales, celda);
}

void TfrmEscribirUserInfo::btnActualizarTerminalesClick() {
  if (mensajes::Pregunta(this, kTitulo,
                         QStringLiteral("¡ Los datos de las terminales seleccionadas serán sustituidos !\r\n"
                                        "¿Desea continuar?")) != mensajes::Si)
    return;
  const bool usb = cbTerminalUSB->isChecked();
  if (usuarios->rowCount() == 0) {
    mensajes::Informacion(this, kTitulo, QStringLiteral("No hay usuarios en la DB"));
    return;
  }
  if (terminales->rowCount() == 0 && !usb) {
    mensajes::Informacion(this, kTitulo, QStringLiteral("No hay terminales en la DB"));
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  btnActualizarTerminales->setEnabled(false);
  const auto fin = qScopeGuard([this] {
    btnActualizarTerminales->setEnabled(true);
    QApplication::restoreOverrideCursor();
  });
  QCoreApplication::processEvents();
  bCancelar = false;
  if (usb) {
    EscribeTerminal(0, QString());
    return;
  }
  for (int i = 0; i < terminales->rowCount(); ++i) {
    QCoreApplication::processEvents();
    if (bCancelar) {
      Status(kCancelado);
      return;
    }
    if (!selTerminales->marcado(i)) continue;
    terminales->item(i, 0)->setText(QStringLiteral("Actualizando..."));
    const ResultadoTerminal r =
        EscribeTerminal(terminales->item(i, 1)->data(Qt::DisplayRole).toInt(), terminales->item(i, 3)->text());
    terminales->item(i, 0)->setText(TextoResultado(r));
  }
  gcTerminales->tabla()->resizeColumnsToContents();
}

ResultadoTerminal TfrmEscribirUserInfo::EscribeTerminal(int estacion, const QString& ip) {
  const bool usb = cbTerminalUSB->isChecked();
  controles_.push_back(std::make_unique<CZKEM>());
  SesionTerminal sesion(controles_.back().get());
  QString falla;
  const SesionTerminal::Resultado conexion =
      AbreTerminal(sesion, conexion_.db(), {estacion, ip, usb, edPassword->text(), kContexto}, falla);
  if (conexion != SesionTerminal::Resultado::Conectada) {
    Status(falla);
    return conexion == SesionTerminal::Resultado::ClaveRechazada ? ResultadoTerminal::ClaveRechazada
                                                                 : ResultadoTerminal::Error;
  }
  CZKEM& zk = sesion.zk();
  sesion.Deshabilita();
  HechosTerminal h;
  LeeHechos(zk, h, hModelo | hSerial | hFirmware | hSDK | hAlgoritmo | hRostro | hTFT);
  if (usb) {
    lblSerial->setText(h.Serial);
    lblModelo->setText(h.Modelo);
    lblSDKVersion->setText(h.EngineVersion);
    lblFirmWare->setText(h.ProductVersion);
    lblAlgoritmo->setText(h.AlgoritmoTexto);
  }
  bool errores = false;
  const int n = usuarios->rowCount();
  for (int i = 0; i < n; ++i) {
    Status(QStringLiteral("Actualizando estación %1 en %2 registro %3 de %4").arg(estacion).arg(ip).arg(i).arg(n - 1));
    QCoreApplication::processEvents();
    if (bCancelar) {
      Status(kCancelado);
      return ResultadoTerminal::Inconclusa;
    }
    if (!selUsuarios->marcado(i)) continue;
    if (!EscribeDatosTerminal(zk, h, i)) errores = true;
  }
  sesion.Cierra();
  return errores ? ResultadoTerminal::ConErrores : ResultadoTerminal::Actualizada;
}

bool TfrmEscribirUserInfo::EscribeDatosTerminal(CZKEM& zk, const HechosTerminal& h, int fila) {
  const int id = usuarios->item(fila, columna_usuarios::ID)->data(Qt::DisplayRole).toInt();
  int cardFun = 0;
  if (!zk.GetCardFun(1, cardFun)) {
    // Nothing reaches the terminal for this user.
    Log(QStringLiteral("No se pudo leer la función de tarjeta de la terminal. Código de Error: %1|ID: %2")
            .arg(UltimoError(zk))
            .arg(id));
    return false;
  }
  const auto password =
      db().LeePassword(id, usuarios->item(fila, columna_usuarios::Password)->data(Qt::UserRole).toString());
  if (!password) {
    Log(QStringLiteral("Error al leer el password del usuario %1|Error: ").arg(id), password.error());
    return false;
  }
  const QString nombre = usuarios->item(fila, columna_usuarios::Nombre)->text();
  const int privilegio = usuarios->item(fila, columna_usuarios::Rol)->data(Qt::DisplayRole).toInt();
  if (h.isTFTMachine && (cardFun == 1 || cardFun == 2))
    zk.SetStrCardNumber(usuarios->item(fila, columna_usuarios::RFID)->text());
  if (!EscribeUsuario(zk, h.isTFTMachine, id, nombre, *password, privilegio, true)) {
    Log(QStringLiteral("Error al actualizar el status en la terminal. Código de Error: %1").arg(UltimoError(zk)));
    return false;
  }
  EscribeTemplatesTerminal(zk, h, id);
  if (h.isIFace) EscribeRostroTerminal(zk, id);
  return true;
}

void TfrmEscribirUserInfo::EscribeTemplatesTerminal(CZKEM& zk, const HechosTerminal& h, int id) {
  for (int dedo = 0; dedo < usuarios::kDedos; ++dedo) BorraPlantilla(zk, h.isTFTMachine, id, dedo);
  const auto huellas = db().TraeHuellas(id);
  if (!huellas) {
    Log(QStringLiteral("Error al leer los templates de la DB|Error: "), huellas.error());
    return;
  }
  if (!*huellas) return;
  const int algoritmo = h.Algoritmo();
  const QString fw = TextoFirmware(h.FirmwareVersion);
  for (int dedo = 0; dedo < usuarios::kDedos; ++dedo) {
    const QString plantilla = celda::Plantilla(algoritmo == 10 ? (*huellas)->t10[dedo] : (*huellas)->t9[dedo]);
    if (plantilla.isEmpty()) continue;
    if (EscribePlantilla(zk, h.isTFTMachine, h.FirmwareVersion, h.ZKAlgoritmo, id, dedo, plantilla)) continue;
    Log(h.isTFTMachine ? QStringLiteral("Error al actualizar el template, TFT: Si, Firmware: %1, Algoritmo: %2")
                             .arg(fw)
                             .arg(algoritmo)
                       : QStringLiteral("Error al actualizar el template, B&W: Alg.:%2, Firmware: %1, Algoritmo: %2")
                             .arg(fw)
                             .arg(algoritmo));
  }
}

void TfrmEscribirUserInfo::EscribeRostroTerminal(CZKEM& zk, int id) {
  const auto r = db().TraeTemplateRostro(id);
  if (!r) {
    Log(QStringLiteral("Error al leer el template de rostro|Error: "), r.error());
    return;
  }
  const QString rostro = celda::Plantilla(r->value_or(QString()));
  if (rostro.isEmpty()) return;
  if (!zk.SetUserFaceStr(1, QString::number(id), usuarios::kIndiceRostro, rostro, int(rostro.size())))
    Log(QStringLiteral("Error al escribir el template de Rostro, ID: %1 largo: %2").arg(id).arg(rostro.size()));
}

}  // namespace tornix::enroll
