/*
 * Runs the panel that starts and stops the push server on a chosen IPv4 address and port and shows
 * what it reports. Ticking cbActivar stores the settings and opens the listener, whose signals
 * become lines in the memo, newest on top, and photos in the view beside it. The address and port
 * fields are locked while it listens, so they keep showing where it was opened.
 */
#include "WebServer.h"

#include "shared/widgets/Idioma.h"
#include "shared/widgets/Mensajes.h"
#include "shared/Tools.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QSplitter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTransform>
#include <QVBoxLayout>

namespace tornix {

namespace {
const QString kContexto = QStringLiteral("Web Server");
}  // namespace

VistaFotoPush::VistaFotoPush(QWidget* parent) : QLabel(parent) {
  setAlignment(Qt::AlignCenter);
  // A label holding a pixmap asks for at least the pixmap's size; this explicit minimum overrides
  // that, so the splitter can make the view smaller again.
  setMinimumSize(160, 160);
}

// The image is replaced only after a successful decode; otherwise the previous photo stays in
// view.
void VistaFotoPush::Carga(const QByteArray& jpeg) {
  foto_.Pide(jpeg, [this](const imagenes::Decodificada& d) {
    if (!d.ok()) return;
    imagen_ = d.imagen;
    Muestra();
  });
}

// The angle is absolute: imagen_ itself is never turned, so setting -90 twice still shows -90.
void VistaFotoPush::setAngulo(int grados) {
  angulo_ = grados;
  Muestra();
}

void VistaFotoPush::resizeEvent(QResizeEvent* e) {
  QLabel::resizeEvent(e);
  Muestra();
}

// Each redraw starts from the full-size imagen_, so repeated resizing does not add up losses.
// Turning comes before scaling so that the turned shape is what gets fitted: 640x480 at -90
// becomes 480x640, which fills 120x160 of a 160x160 view.
void VistaFotoPush::Muestra() {
  if (imagen_.isNull()) return;
  const QImage girada = angulo_ ? imagen_.transformed(QTransform().rotate(angulo_)) : imagen_;
  setPixmap(QPixmap::fromImage(girada.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

TfraWebServer* TfraWebServer::Instancia = nullptr;

TfraWebServer::TfraWebServer(QWidget* owner)
    : QFrame(owner), TcpServer(std::make_unique<server::push::ServidorPush>()) {
  Instancia = this;
  setObjectName(QStringLiteral("fraWebServer"));
  auto* raiz = new QVBoxLayout(this);
  auto* barra = new QHBoxLayout;
  cbActivar = new QCheckBox(QStringLiteral("Activar"));
  cbActivar->setObjectName(QStringLiteral("cbActivar"));
  cbMonitor = new QCheckBox(QStringLiteral("Monitor"));
  cbMonitor->setObjectName(QStringLiteral("cbMonitor"));
  cbRotar = new QCheckBox(QStringLiteral("Rotar Automáticamente"));
  cbRotar->setObjectName(QStringLiteral("cbRotar"));
  edIP = new QLineEdit;
  edIP->setObjectName(QStringLiteral("edIP"));
  sSpinEdit1 = new QSpinBox;
  sSpinEdit1->setObjectName(QStringLiteral("sSpinEdit1"));
  sSpinEdit1->setRange(1, 65535);
  sSpinEdit1->setValue(8181);
  barra->addWidget(cbActivar);
  barra->addWidget(cbMonitor);
  barra->addWidget(cbRotar);
  barra->addSpacing(16);
  barra->addWidget(new QLabel(QStringLiteral("IP")));
  barra->addWidget(edIP);
  barra->addWidget(new QLabel(QStringLiteral("Puerto")));
  barra->addWidget(sSpinEdit1);
  barra->addStretch();
  raiz->addLayout(barra);

  auto* division = new QSplitter(Qt::Horizontal);
  mmInfo = new QPlainTextEdit;
  mmInfo->setObjectName(QStringLiteral("mmInfo"));
  mmInfo->setReadOnly(true);
  RotateImage = new VistaFotoPush;
  RotateImage->setObjectName(QStringLiteral("RotateImage"));
  RotateImage->setVisible(false);
  division->addWidget(mmInfo);
  division->addWidget(RotateImage);
  division->setStretchFactor(0, 3);
  division->setStretchFactor(1, 2);
  raiz->addWidget(division, 1);

  // The clicked signal comes from the user's click and not from setChecked, so unticking the box
  // after a failed start does not run cbActivarClick again and log a stop.
  connect(cbActivar, &QCheckBox::clicked, this, &TfraWebServer::cbActivarClick);
  connect(cbMonitor, &QCheckBox::clicked, this, &TfraWebServer::cbMonitorClick);
  connect(TcpServer.get(), &server::push::ServidorPush::Activa, this, &TfraWebServer::AlActivar);
  connect(TcpServer.get(), &server::push::ServidorPush::Pin, this, &TfraWebServer::AlPin);
  connect(TcpServer.get(), &server::push::ServidorPush::Foto, this, &TfraWebServer::AlFoto);
  connect(TcpServer.get(), &server::push::ServidorPush::Rechazada, this, &TfraWebServer::AlRechazar);
  // Changed while stopped, the address and the port are kept at once.
  connect(edIP, &QLineEdit::editingFinished, this, [this] {
    if (!cbActivar->isChecked()) GuardaAjustes();
  });
  connect(sSpinEdit1, &QSpinBox::editingFinished, this, [this] {
    if (!cbActivar->isChecked()) GuardaAjustes();
  });

  // Create: the connection, then where the listener listens.
  if (!ConnectDB()) Bitacora(kContexto, QStringLiteral("Error al conectarse a la DB"));
  // Filling the fields from code emits no editingFinished, so loading does not write the settings
  // back.
  const auto ajustes = server::push::AjustesPush::Lee();
  edIP->setText(ajustes.ip);
  sSpinEdit1->setValue(ajustes.puerto);
}

TfraWebServer::~TfraWebServer() {
  // Destroy: the listener stops and the connection closes with the server object.
  TcpServer.reset();
  if (Instancia == this) Instancia = nullptr;
}

// Only a failure of the connection kind opens a message box; any other failure shows just in the
// returned false, which the constructor logs.
bool TfraWebServer::ConnectDB() {
  const ResultadoConexion r = TcpServer->ConnectDB();
  if (r.falla == ResultadoConexion::Conexion)
    mensajes::Error(this, QStringLiteral("Tornix Server"), kMsgConexionDB + QStringLiteral(" \r\r") + r.error);
  return r.ok();
}

QString TfraWebServer::Ahora() {
  return QLocale().toString(QDateTime::currentDateTime(), kFormatoFechaHora);
}

// Inserts at the top and trims from the bottom. The first line goes in without a newline, which
// would leave an empty block below it. BlockUnderCursor also takes in the separator before the
// last block, so each pass lowers the block count by one and the loop ends.
void TfraWebServer::Memo(const QString& linea) {
  QTextCursor c(mmInfo->document());
  if (mmInfo->document()->isEmpty()) {
    c.insertText(linea);
  } else {
    c.movePosition(QTextCursor::Start);
    c.insertText(linea + QLatin1Char('\n'));
  }
  while (mmInfo->document()->blockCount() > kLineasMemo) {
    QTextCursor fin(mmInfo->document()->lastBlock());
    fin.select(QTextCursor::BlockUnderCursor);
    fin.removeSelectedText();
  }
}

namespace {
// Text that is no address, such as an empty field or a host name, gives a null QHostAddress; an
// IPv6 address like ::1 parses but is refused by the protocol test.
bool EsIPv4(const QHostAddress& a) { return !a.isNull() && a.protocol() == QAbstractSocket::IPv4Protocol; }
}  // namespace

// Returns what the fields show, stored or not, with the remaining settings as last saved. Nothing
// is written for an invalid address or unchanged values, and a failed write is only reported, so
// cbActivarClick can still open the listener with the values on screen.
server::push::AjustesPush TfraWebServer::GuardaAjustes() {
  const auto guardados = server::push::AjustesPush::Lee();
  auto ajustes = guardados;
  ajustes.ip = edIP->text().trimmed();
  ajustes.puerto = quint16(sSpinEdit1->value());
  if (!EsIPv4(QHostAddress(ajustes.ip)) || (ajustes.ip == guardados.ip && ajustes.puerto == guardados.puerto))
    return ajustes;
  if (const Resultado<> r = ajustes.Escribe(); !r) {
    Memo(Ahora() + QStringLiteral(": No se guardaron IP y Puerto (") + r.error() + QLatin1Char(')'));
    Bitacora(kContexto, QStringLiteral("No se guardaron IP y Puerto|"), r.error());
  }
  return ajustes;
}

void TfraWebServer::cbActivarClick() {
  if (!cbActivar->isChecked()) {
    TcpServer->Cierra();
    edIP->setEnabled(true);
    sSpinEdit1->setEnabled(true);
    Memo(Ahora() + QStringLiteral(": Servidor detenido"));
    return;
  }
  const auto ajustes = GuardaAjustes();
  const QHostAddress direccion(ajustes.ip);
  // Preset for the case where EsIPv4 fails, since Abre is then not called and cannot fill in a
  // reason.
  QString error = QStringLiteral("Dirección no válida");
  if (EsIPv4(direccion) && TcpServer->Abre(direccion, ajustes.puerto, ajustes.serialOpciones, &error)) {
    // What the boxes show is where it listens until it stops.
    edIP->setEnabled(false);
    sSpinEdit1->setEnabled(false);
    Memo(Ahora() + QStringLiteral(": Servidor iniciado"));
    return;
  }
  // The listener could not start: the box goes back and the reason is kept.
  cbActivar->setChecked(false);
  const QString donde = QStringLiteral("%1:%2").arg(ajustes.ip).arg(ajustes.puerto);
  Memo(Ahora() + QStringLiteral(": No se pudo iniciar el servidor en ") + donde + QStringLiteral(" (") + error +
       QLatin1Char(')'));
  Bitacora(kContexto, QStringLiteral("No se pudo iniciar el servidor en ") + donde, error);
}

// Only the view is hidden: AlFoto keeps loading photos meanwhile, so the latest decoded one is
// there when the box is ticked. Pin lines, in contrast, are dropped by AlPin while it is unticked.
void TfraWebServer::cbMonitorClick() { RotateImage->setVisible(cbMonitor->isChecked()); }

void TfraWebServer::AlActivar(const QString& ip, const QString& serial) {
  Memo(Ahora() + QStringLiteral(": iClock en ") + ip + QStringLiteral(" activa, Serial: ") + serial);
}

void TfraWebServer::AlPin(const QString& ip, int pin, const QDateTime& instante) {
  if (!cbMonitor->isChecked()) return;
  Memo(QStringLiteral("De la Terminal iClock en ") + ip + QStringLiteral(", ID: = ") + QString::number(pin) +
       QStringLiteral(", Fecha: ") + QLocale().toString(instante, kFormatoFechaHora));
}

void TfraWebServer::AlRechazar(const QString& ip, const QString& motivo) {
  Memo(Ahora() + QStringLiteral(": Subida de ") + ip + QStringLiteral(" rechazada: ") + motivo);
}

void TfraWebServer::AlFoto(const QByteArray& jpeg) {
  // Decoding and turning may finish in either order: setAngulo redraws the image held at that
  // moment, and Carga's callback draws with the angle set by then.
  RotateImage->Carga(jpeg);
  // The angle belongs to the view: it stays for later photos once set.
  if (cbRotar->isChecked()) RotateImage->setAngulo(-90);
}

}  // namespace tornix
