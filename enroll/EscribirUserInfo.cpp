/*
 * Sends the ticked users, with their password, card, fingerprint and face templates, from the
 * database to the ticked network terminals or to a single USB terminal. The constructor builds two
 * grids and loads them; a confirmed run copies the ticked rows into plain values and hands
 * TrabajoTerminales a job that handles one terminal at a time. The job touches no widget: it
 * reports progress, facts and a result code, and the connections made in the constructor turn
 * these into status text, labels and grid cells. filasCorrida_ and usbCorrida_ describe the
 * current run to those connections, so they are set before the job starts.
 */
#include "EscribirUserInfo.h"

#include "BaseDatos.h"
#include "Navegador.h"
#include "PanelEstacion.h"
#include "UsuariosGrid.h"
#include "shared/widgets/ColumnaSelClic.h"
#include "shared/widgets/GridKit.h"
#include "shared/widgets/Mensajes.h"
#include "terminales/EstacionesDB.h"
#include "shared/Tools.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace tornix::enroll {

namespace {
const QString kContexto = QStringLiteral("Propagar datos e información biométrica");
const QString kTitulo = QStringLiteral("Tornix Server");
const QString kCancelado = QStringLiteral("¡ Proceso cancelado por el usuario !");
}  // namespace

namespace {
// A user as the run sends it (the ticked rows when it started).
struct UsuarioEnvio {
  // fila is the row in the users grid and serves only the progress text; id is the key for every
  // database read and terminal write.
  int fila, id;
  QString nombre, password, rfid;  // password as stored
  int privilegio;
};
// Values a run sends: the status line, the USB terminal's facts.
constexpr int kDatoStatus = 0, kDatoHechos = 1;

// One user to an open terminal: false when nothing of it reached the terminal.
bool EscribeUsuarioTerminal(CZKEM& zk, const HechosTerminal& h, UsuariosDB db, const UsuarioEnvio& u) {
  // Asked before anything is written, so a terminal that does not answer is left as it was for
  // this user.
  int cardFun = 0;
  if (!zk.GetCardFun(1, cardFun)) {
    // Nothing reaches the terminal for this user.
    Bitacora(kContexto,
             QStringLiteral("No se pudo leer la función de tarjeta de la terminal. Código de Error: %1|ID: %2")
                 .arg(UltimoError(zk))
                 .arg(u.id));
    return false;
  }
  const auto password = db.LeePassword(u.id, u.password);
  if (!password) {
    Bitacora(kContexto, QStringLiteral("Error al leer el password del usuario %1|Error: ").arg(u.id), password.error());
    return false;
  }
  // The SDK keeps this number and applies it with the next user write, so the call has to come
  // before EscribeUsuario. It is made only for TFT models whose card function reads 1 or 2.
  if (h.isTFTMachine && (cardFun == 1 || cardFun == 2)) zk.SetStrCardNumber(u.rfid);
  if (!EscribeUsuario(zk, h.isTFTMachine, u.id, u.nombre, *password, u.privilegio, true)) {
    Bitacora(kContexto,
             TextoFallaTerminal(QStringLiteral("Error al actualizar el status en la terminal"), UltimoError(zk)));
    return false;
  }
  // Every finger is cleared first, because the loop below writes only the fingers that have a
  // stored template. If the database now holds just finger 6, a template left on the terminal for
  // finger 1 would otherwise survive the update.
  for (int dedo = 0; dedo < usuarios::kDedos; ++dedo) BorraPlantilla(zk, h.isTFTMachine, u.id, dedo);
  const auto huellas = db.TraeHuellas(u.id);
  if (!huellas) {
    // From here on the user record is already on the terminal, so failures with templates are
    // logged and the function still returns true.
    Bitacora(kContexto, QStringLiteral("Error al leer los templates de la DB|Error: "), huellas.error());
  } else if (*huellas) {
    // The algorithm picks which stored set is sent: 10 takes t10, any other value takes t9. The
    // two formats are not interchangeable, so a finger enrolled only in the other set gives an
    // empty template and is skipped.
    const int algoritmo = h.Algoritmo();
    const QString fw = TextoFirmware(h.FirmwareVersion);
    for (int dedo = 0; dedo < usuarios::kDedos; ++dedo) {
      const QString plantilla = celda::Plantilla(algoritmo == 10 ? (*huellas)->t10[dedo] : (*huellas)->t9[dedo]);
      if (plantilla.isEmpty()) continue;
      // A refused template is logged and the loop goes on, so one bad finger does not hold back
      // the others.
      if (EscribePlantilla(zk, h.isTFTMachine, h.FirmwareVersion, h.ZKAlgoritmo, u.id, dedo, plantilla)) continue;
      Bitacora(kContexto,
               h.isTFTMachine
                   ? QStringLiteral("Error al actualizar el template, TFT: Si, Firmware: %1, Algoritmo: %2")
                         .arg(fw)
                         .arg(algoritmo)
                   : QStringLiteral("Error al actualizar el template, B&W: Alg.:%2, Firmware: %1, Algoritmo: %2")
                         .arg(fw)
                         .arg(algoritmo));
    }
  }
  // Only models with face support go further; for the rest the user is complete once the
  // fingerprints are done.
  if (!h.isIFace) return true;
  const auto r = db.TraeTemplateRostro(u.id);
  if (!r) {
    Bitacora(kContexto, QStringLiteral("Error al leer el template de rostro|Error: "), r.error());
    return true;
  }
  // A user with no stored face yields an empty string here, and nothing is sent or logged for it.
  const QString rostro = celda::Plantilla(r->value_or(QString()));
  if (!rostro.isEmpty() &&
      !zk.SetUserFaceStr(1, QString::number(u.id), usuarios::kIndiceRostro, rostro, int(rostro.size())))
    Bitacora(kContexto,
             QStringLiteral("Error al escribir el template de Rostro, ID: %1 largo: %2").arg(u.id).arg(rostro.size()));
  return true;
}
}  // namespace

TfrmEscribirUserInfo::TfrmEscribirUserInfo(QWidget* parent)
    : QDialog(parent),
      conexion_(QStringLiteral("EscribirUserInfo")),
      trabajo_(std::make_unique<TrabajoTerminales>(kContexto)) {
  setObjectName(QStringLiteral("frmEscribirUserInfo"));
  setWindowTitle(kContexto);
  auto* raiz = new QVBoxLayout(this);
  auto* division = new QSplitter(Qt::Vertical, this);

  auto* arriba = new QWidget(division);
  auto* va = new QVBoxLayout(arriba);
  va->setContentsMargins(0, 0, 0, 0);
  cbSelUsuarios = new QCheckBox(QStringLiteral("Sel"), arriba);
  cbSelUsuarios->setObjectName(QStringLiteral("cbSelUsuarios"));
  // Starts ticked to agree with InitDatos, which marks all users; cbSelTerminales starts unticked
  // because the terminals begin unmarked. Change the box and the marking together.
  cbSelUsuarios->setChecked(true);
  va->addWidget(cbSelUsuarios);
  usuarios = new QStandardItemModel(this);
  selUsuarios = new ColumnaSelClic(this);
  // The grid shows the selection model, which adds the ticks, while the code reads and writes cell
  // data through the source model beneath it.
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
  // These five pairs take grid rows 0 to 4, and the password line below is fixed at row 5. A sixth
  // pair would land on top of it unless that row number moves too.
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
  // Hidden to match the unticked "Terminal USB" box; cbTerminalUSBClick swaps this panel with the
  // terminals grid.
  pnlTerminalUSB->hide();

  division->addWidget(arriba);
  division->addWidget(abajo);
  raiz->addWidget(division, 1);
  pnlStatus = CreaPanelStatus(this);
  raiz->addWidget(pnlStatus);
  resize(900, 620);

  connect(btnActualizarTerminales, &QPushButton::clicked, this, &TfrmEscribirUserInfo::btnActualizarTerminalesClick);
  connect(btnCancelar, &QPushButton::clicked, this, &TfrmEscribirUserInfo::btnCancelarClick);
  // The clicked signal comes from the user's action and not from setChecked, so setting a box in
  // code does not run its handler.
  connect(cbSelUsuarios, &QCheckBox::clicked, this, &TfrmEscribirUserInfo::cbSelUsuariosClick);
  connect(cbSelTerminales, &QCheckBox::clicked, this, &TfrmEscribirUserInfo::cbSelTerminalesClick);
  connect(cbTerminalUSB, &QCheckBox::clicked, this, &TfrmEscribirUserInfo::cbTerminalUSBClick);
  connect(cbMostrarPassword, &QCheckBox::clicked, this, &TfrmEscribirUserInfo::cbMostrarPasswordClick);
  connect(gcUsuarios->tabla(), &QAbstractItemView::clicked, this,
          &TfrmEscribirUserInfo::gcUsuariosDBTableViewCellClick);
  connect(gcTerminales->tabla(), &QAbstractItemView::clicked, this,
          &TfrmEscribirUserInfo::gcTerminalesDBTableViewCellClick);

  connect(trabajo_.get(), &TrabajoTerminales::Avance, this, [this](int, const QString& t) { Status(t); });
  connect(trabajo_.get(), &TrabajoTerminales::Dato, this, [this](int, int clave, const QVariant& v) {
    if (clave == kDatoStatus) {
      Status(v.toString());
    } else if (clave == kDatoHechos && usbCorrida_) {
      // Network runs send these facts too, but only a USB run shows them. The positions must
      // follow the list built in the job: serial, model, engine version, product version,
      // algorithm text. value() gives an empty text if the list is shorter.
      const QStringList h = v.toStringList();
      lblSerial->setText(h.value(0));
      lblModelo->setText(h.value(1));
      lblSDKVersion->setText(h.value(2));
      lblFirmWare->setText(h.value(3));
      lblAlgoritmo->setText(h.value(4));
    }
  });
  connect(trabajo_.get(), &TrabajoTerminales::Inicia, this, [this](int i) {
    // i is the terminal's position in the run, not its grid row. With rows 1 and 4 ticked,
    // filasCorrida_ is {1, 4} and i = 1 leads to row 4. A USB run leaves the list empty, so the
    // lookup gives -1 and no cell is touched.
    const int fila = filasCorrida_.value(i, -1);
    if (fila >= 0 && fila < terminales->rowCount())
      terminales->item(fila, 0)->setText(QStringLiteral("Actualizando..."));
  });
  connect(trabajo_.get(), &TrabajoTerminales::Terminado, this, [this](int i, const ResultadoPaso& r) {
    const int fila = filasCorrida_.value(i, -1);
    // The code is the ResultadoTerminal value the job cast to int; here it is cast back to get its
    // text.
    if (fila >= 0 && fila < terminales->rowCount())
      terminales->item(fila, 0)->setText(TextoResultado(ResultadoTerminal(r.codigo)));
  });
  connect(trabajo_.get(), &TrabajoTerminales::Concluido, this, [this](bool cancelado) {
    // Undoes the disabled button and busy cursor set when the run started, for finished and
    // cancelled runs alike.
    btnActualizarTerminales->setEnabled(true);
    unsetCursor();
    if (cancelado) Status(kCancelado);
    gcTerminales->tabla()->resizeColumnsToContents();
  });

  // FormCreate
  pnlStatus->clear();
  bCancelar = false;
  InitDatos();
}

TfrmEscribirUserInfo::~TfrmEscribirUserInfo() {
  // The work object is cancelled and destroyed while the widgets and fields used by its connected
  // lambdas still exist, and before the dialog's connection closes.
  trabajo_->Cancela();
  trabajo_.reset();
  conexion_.cierra();
}

void TfrmEscribirUserInfo::reject() {
  // Escape and the window's close button both arrive here in a QDialog, so the dialog stays open
  // until the run has ended.
  if (!Corriendo()) QDialog::reject();
}

void TfrmEscribirUserInfo::Status(const QString& texto) { pnlStatus->setText(texto); }
void TfrmEscribirUserInfo::Log(const QString& mensaje, const QString& error) { Bitacora(kContexto, mensaje, error); }

bool TfrmEscribirUserInfo::ConnectDB() { return ConectaDB(conexion_, kContexto, this); }

void TfrmEscribirUserInfo::InitDatos() {
  // Without a connection both grids stay empty, and the checks at the start of a run then tell the
  // user so.
  if (!ConnectDB()) return;
  if (!OpenDataUsuarios()) Log(QStringLiteral("Error al abrir la tabla de TSUsuarios"));
  // Marking comes after loading because it applies to the rows present at that moment. A failed
  // users load does not stop the terminals from being loaded.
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
  const Resultado<QVector<DatosEstacion>> r = estacionesdb::ListaEnRed(conexion_.db());
  if (!r) {
    Log(QStringLiteral("Error al leer la tabla TSTerminales|Error: "), r.error());
    return false;
  }
  // "Status" first, filled by the runs.
  terminales->clear();
  terminales->setHorizontalHeaderLabels({QStringLiteral("Status"), QStringLiteral("Estacion"),
                                         QStringLiteral("Descripción Estación"), QStringLiteral("IP"),
                                         QStringLiteral("Modelo"), QStringLiteral("Serial")});
  // The column order is relied on elsewhere: runs write the status in column 0 and read the
  // station from column 1 and the IP from column 3.
  for (const DatosEstacion& e : *r) {
    QList<QStandardItem*> fila;
    for (const QString& texto : {QString(), QString(), e.descripcion, e.ip, e.modelo, e.serial})
      fila << new QStandardItem(texto);
    // Stored as a number rather than text, so the view can sort it numerically and the run reads
    // it back with toInt().
    fila[1]->setData(e.estacion, Qt::DisplayRole);
    for (QStandardItem* it : fila) it->setEditable(false);
    terminales->appendRow(fila);
  }
  gcTerminales->tabla()->resizeColumnsToContents();
  EnfocaPrimeraFila(gcTerminales);
  return true;
}

// fila must be an existing row, since item() returns null outside the model.
QString TfrmEscribirUserInfo::StatusDe(int fila) const { return terminales->item(fila, 0)->text(); }

void TfrmEscribirUserInfo::btnCancelarClick() {
  // This only asks for the stop. The job checks for it before each user, so a user already being
  // written is finished first.
  bCancelar = true;
  trabajo_->Cancela();
}
void TfrmEscribirUserInfo::cbSelUsuariosClick() { selUsuarios->marcaTodos(cbSelUsuarios->isChecked()); }
void TfrmEscribirUserInfo::cbSelTerminalesClick() { selTerminales->marcaTodos(cbSelTerminales->isChecked()); }

void TfrmEscribirUserInfo::cbTerminalUSBClick() {
  const bool usb = cbTerminalUSB->isChecked();
  pnlTerminalUSB->setVisible(usb);
  // The ticks in the hidden grid are kept, but a USB run does not look at them.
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
  // A second run would overwrite filasCorrida_ and usbCorrida_ while the first is still reporting
  // through them.
  if (Corriendo()) return;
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
  // The ticked users and terminals as they are now; the run goes to the worker.
  QVector<UsuarioEnvio> envio;
  for (int i = 0; i < usuarios->rowCount(); ++i) {
    // The same index serves the tick and the cell data, so both models must keep the same row
    // numbering.
    if (!selUsuarios->marcado(i)) continue;
    envio.push_back({i, usuarios->item(i, columna_usuarios::ID)->data(Qt::DisplayRole).toInt(),
                     usuarios->item(i, columna_usuarios::Nombre)->text(),
                     usuarios->item(i, columna_usuarios::Password)->data(Qt::UserRole).toString(),
                     usuarios->item(i, columna_usuarios::RFID)->text(),
                     usuarios->item(i, columna_usuarios::Rol)->data(Qt::DisplayRole).toInt()});
  }
  // Counts every user in the grid, not just the ticked ones, because the progress text shows the
  // grid row. With 50 users and only the last ticked, it reads "registro 49 de 49".
  const int n = usuarios->rowCount();
  QVector<TerminalTrabajo> lista;
  filasCorrida_.clear();
  if (usb) {
    // The USB terminal has no station, address or grid row, hence 0, an empty IP and -1.
    lista.push_back({0, QString(), -1});
  } else {
    for (int i = 0; i < terminales->rowCount(); ++i) {
      if (!selTerminales->marcado(i)) continue;
      lista.push_back({terminales->item(i, 1)->data(Qt::DisplayRole).toInt(), terminales->item(i, 3)->text(), i});
      filasCorrida_.push_back(i);
    }
  }
  // Remembered for the whole run, since the user can still flip the USB box while it is in
  // progress.
  usbCorrida_ = usb;
  bCancelar = false;
  btnActualizarTerminales->setEnabled(false);
  setCursor(Qt::BusyCursor);
  // Read here on the window's thread, because the job must not touch widgets. The lambda captures
  // everything by value, so later edits to the grids or the password do not alter a run under way.
  const QString clave = edPassword->text();
  trabajo_->Ejecuta(lista, [envio, n, usb, clave](PasoTerminal& p) {
    const int estacion = p.Terminal().estacion;
    const QString ip = p.Terminal().ip;
    SesionTerminal sesion;
    QString falla;
    const SesionTerminal::Resultado conexion =
        AbreTerminal(sesion, p.BaseDatos(kContexto), {estacion, ip, usb, clave, kContexto}, falla);
    // A rejected password keeps its own result code so the grid can tell it apart; any other
    // failure to connect becomes Error. The reason goes to the status line.
    if (conexion != SesionTerminal::Resultado::Conectada) {
      p.Dato(kDatoStatus, falla);
      return ResultadoPaso{int(conexion == SesionTerminal::Resultado::ClaveRechazada ? ResultadoTerminal::ClaveRechazada
                                                                                     : ResultadoTerminal::Error)};
    }
    CZKEM& zk = sesion.zk();
    sesion.Deshabilita();
    HechosTerminal h;
    // The flags cover both the texts for the USB labels and the values EscribeUsuarioTerminal
    // branches on: TFT, firmware, algorithm and face support. A new use of h may need its flag
    // added here.
    LeeHechos(zk, h, hModelo | hSerial | hFirmware | hSDK | hAlgoritmo | hRostro | hTFT);
    p.Dato(kDatoHechos, QStringList{h.Serial, h.Modelo, h.EngineVersion, h.ProductVersion, h.AlgoritmoTexto});
    // Uses the job's own database connection and not conexion_, because a Qt SQL connection may be
    // used only from the thread that created it.
    UsuariosDB db(p.BaseDatos(kContexto));
    bool errores = false;
    for (const UsuarioEnvio& u : envio) {
      p.Avance(QStringLiteral("Actualizando estación %1 en %2 registro %3 de %4")
                   .arg(estacion)
                   .arg(ip)
                   .arg(u.fila)
                   .arg(n - 1));
      // Users sent before the cancellation stay on the terminal; nothing is rolled back, and the
      // terminal is reported as Inconclusa.
      if (p.Cancelado()) {
        p.Dato(kDatoStatus, kCancelado);
        return ResultadoPaso{int(ResultadoTerminal::Inconclusa)};
      }
      // One failed user does not end the loop. If the second of three fails, the first and third
      // are still sent and the terminal ends as ConErrores.
      if (!EscribeUsuarioTerminal(zk, h, db, u)) errores = true;
    }
    sesion.Cierra();
    return ResultadoPaso{int(errores ? ResultadoTerminal::ConErrores : ResultadoTerminal::Actualizada)};
  });
}

}  // namespace tornix::enroll
