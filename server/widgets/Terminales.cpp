/*
 * Lists the terminals and lets the user edit the focused one's description, access key and photo,
 * or read a report from the device. The grid's focus drives everything: RefreshData copies the
 * focused row into the labels and starts its photo, and the buttons act on the station number and
 * IP shown there. Quick statements use conexion_ in the window's thread, while conversations with
 * a terminal run on trabajo_, one at a time, with a connection of their own. Photos are decoded
 * through fotoAparte_, whose pending request is dropped when the focus moves.
 */
#include "Terminales.h"

#include "InformeTerminal.h"
#include "ProgramasDB.h"
#include "terminales/widgets/Estaciones.h"
#include "shared/widgets/GridKit.h"
#include "shared/imagenes/ImagenAcotada.h"
#include "shared/Instalacion.h"
#include "shared/widgets/Mensajes.h"
#include "shared/Tools.h"
#include "terminales/EstacionesDB.h"
#include "terminales/widgets/TerminalesLote.h"
#include "terminales/TrabajoTerminales.h"
#include "zkem/sdk/SesionTerminal.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace tornix {

namespace {
const QString kContexto = QStringLiteral("Terminales");
const QString kTitulo = QStringLiteral("Tornix Server");
const QString kFiltroJpeg = QStringLiteral("JPEG Image File (*.jpg);;JPEG Image File (*.jpeg)");

// The station's stored key on the worker's connection.
int ClaveGuardada(PasoTerminal& p, int estacion) {
  return lote::TraePassword(p.BaseDatos(kContexto), estacion, kContexto);
}

// The message of a connection the terminal refused or never answered.
QString FallaConexion(int codigo) {
  // Only ErrClave means the terminal refused the key; every other code is reported as a failed
  // connection.
  return TextoFallaTerminal(codigo == CZKEM::ErrClave
                                ? QStringLiteral("Terminal protegida con código o clave de acceso")
                                : QStringLiteral("No se pudo establecer la conexión con la terminal"),
                            codigo);
}

// Checkable is set before checked, because a QAction shows a mark only once it is checkable. The
// menu owns the action.
QAction* accion(QMenu* m, const char* nombre, const QString& texto, bool marcable = false, bool marcado = false) {
  QAction* a = m->addAction(texto);
  a->setObjectName(QString::fromLatin1(nombre));
  a->setCheckable(marcable);
  a->setChecked(marcado);
  return a;
}
}  // namespace

// --- ImagenFoto -----------------------------------------------------------------

ImagenFoto::ImagenFoto(QWidget* parent) : QWidget(parent) {}

// A null pixmap removes the photo. Both cases pass through aplicaModos, since the scroll area's
// mode depends on whether there is a photo.
void ImagenFoto::ponImagen(const QPixmap& p) {
  imagen_ = p;
  aplicaModos();
}

QSize ImagenFoto::sizeHint() const { return imagen_.isNull() ? QSize(200, 150) : imagen_.size(); }

void ImagenFoto::aplicaModos() {
  // Automatic size: the widget takes the photo's size inside its scroll area.
  if (auto* marco = qobject_cast<QScrollArea*>(parentWidget() ? parentWidget()->parentWidget() : nullptr)) {
    // The area has to stop resizing the widget for the photo's own size to hold and scroll bars to
    // appear. Without a photo the widget fills the area again.
    marco->setWidgetResizable(!AutoSize || imagen_.isNull());
    if (AutoSize && !imagen_.isNull()) resize(imagen_.size());
  }
  update();
}

void ImagenFoto::paintEvent(QPaintEvent*) {
  if (imagen_.isNull()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  QSize tam = imagen_.size();
  const QSize area = size();
  // Take a 400x300 photo in a 200x200 widget. Stretch with Proportional draws it at 200x150, and
  // Stretch alone distorts it to 200x200. Proportional alone also shrinks it to 200x150 but would
  // leave a 100x75 photo as it is. With neither, it is drawn at full size and cut off at the
  // edges.
  if (Stretch)
    tam = Proportional ? tam.scaled(area, Qt::KeepAspectRatio) : area;
  else if (Proportional && (tam.width() > area.width() || tam.height() > area.height()))
    tam = tam.scaled(area, Qt::KeepAspectRatio);
  QRect destino(QPoint(0, 0), tam);
  if (Center) destino.moveCenter(rect().center());
  p.drawPixmap(destino, imagen_);
}

// --- TfraTerminales ---------------------------------------------------------------

TfraTerminales* TfraTerminales::Instancia = nullptr;

TfraTerminales::TfraTerminales(QWidget* owner)
    : QFrame(owner),
      conexion_(QStringLiteral("Terminales")),
      trabajo_(std::make_unique<TrabajoTerminales>(QStringLiteral("Terminales"))) {
  Instancia = this;
  setObjectName(QStringLiteral("fraTerminales"));
  carpeta_ = carpetaInstalacion() + QDir::separator();

  auto* raiz = new QHBoxLayout(this);
  auto* split = new QSplitter(Qt::Horizontal, this);
  raiz->addWidget(split);

  // The column order is also the meaning of the item argument of Celda: 0 is the station and 4 the
  // serial number.
  modelo_ = new ModeloLista<TerminalGrid>(
      {{QStringLiteral("Estación"), [](const TerminalGrid& t) { return QVariant(t.estacion); }},
       {QStringLiteral("Descripción"), [](const TerminalGrid& t) { return QVariant(t.descripcion); }},
       {QStringLiteral("IP"), [](const TerminalGrid& t) { return QVariant(t.ip); }},
       {QStringLiteral("Modelo"), [](const TerminalGrid& t) { return QVariant(t.modelo); }},
       {QStringLiteral("Serial"), [](const TerminalGrid& t) { return QVariant(t.serial); }}},
      this);
  gcTerminales = new GridKit(split);
  gcTerminales->setObjectName(QStringLiteral("gcTerminales"));
  gcTerminales->setModel(modelo_);
  gcTerminales->tabla()->setSelectionBehavior(QAbstractItemView::SelectRows);
  gcTerminales->tabla()->setSelectionMode(QAbstractItemView::SingleSelection);
  split->addWidget(gcTerminales);

  PageControl = new QTabWidget(split);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  split->addWidget(PageControl);
  split->setStretchFactor(0, 2);
  split->setStretchFactor(1, 3);
  split->setSizes({400, 500});  // room for every column of the list from the start

  tsInformacion = new QWidget;
  tsInformacion->setObjectName(QStringLiteral("tsInformacion"));
  PageControl->addTab(tsInformacion, QStringLiteral("Información"));
  auto* info = new QVBoxLayout(tsInformacion);
  auto* datos = new QGridLayout;
  // Adds a caption and a selectable value label, handing the label back through the reference. The
  // value spans two columns because the rows of the description and the key put a button in the
  // third.
  auto etiqueta = [&](int fila, const QString& texto, QLabel*& valor, const char* nombre) {
    datos->addWidget(new QLabel(texto), fila, 0);
    valor = new QLabel;
    valor->setObjectName(QString::fromLatin1(nombre));
    valor->setTextInteractionFlags(Qt::TextSelectableByMouse);
    datos->addWidget(valor, fila, 1, 1, 2);
  };
  etiqueta(0, QStringLiteral("Estación:"), lblEstacion, "lblEstacion");
  etiqueta(1, QStringLiteral("Modelo:"), lblModelo, "lblModelo");
  etiqueta(2, QStringLiteral("IP:"), lblIP, "lblIP");
  datos->addWidget(new QLabel(QStringLiteral("Descripción:")), 3, 0);
  edDescripcion = new QLineEdit;
  edDescripcion->setObjectName(QStringLiteral("edDescripcion"));
  edDescripcion->setMaxLength(200);
  datos->addWidget(edDescripcion, 3, 1);
  btnGuardarDescripcion = new QPushButton(QStringLiteral("Guardar"));
  btnGuardarDescripcion->setObjectName(QStringLiteral("btnGuardarDescripcion"));
  datos->addWidget(btnGuardarDescripcion, 3, 2);
  lblLeyendaClave = new QLabel(QStringLiteral("Clave:"));
  lblLeyendaClave->setObjectName(QStringLiteral("lblLeyendaClave"));
  datos->addWidget(lblLeyendaClave, 4, 0);
  auto* clave = new QHBoxLayout;
  edPassword = new QLineEdit;
  edPassword->setObjectName(QStringLiteral("edPassword"));
  edPassword->setEchoMode(QLineEdit::Password);
  clave->addWidget(edPassword, 1);
  cbMostrarPassword = new QCheckBox(QStringLiteral("Mostrar"));
  cbMostrarPassword->setObjectName(QStringLiteral("cbMostrarPassword"));
  clave->addWidget(cbMostrarPassword);
  datos->addLayout(clave, 4, 1);
  btnGuardaPassword = new QPushButton(QStringLiteral("Guardar clave"));
  btnGuardaPassword->setObjectName(QStringLiteral("btnGuardaPassword"));
  datos->addWidget(btnGuardaPassword, 4, 2);
  datos->setColumnStretch(1, 1);
  info->addLayout(datos);
  btnLeerInformacion = new QPushButton(QStringLiteral("Leer información de la terminal"));
  btnLeerInformacion->setObjectName(QStringLiteral("btnLeerInformacion"));
  info->addWidget(btnLeerInformacion, 0, Qt::AlignLeft);
  mmInfo = new QPlainTextEdit;
  mmInfo->setObjectName(QStringLiteral("mmInfo"));
  mmInfo->setReadOnly(true);
  mmInfo->setLineWrapMode(QPlainTextEdit::NoWrap);
  mmInfo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  mmInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The dot leaders line up only in a fixed-pitch font.
  mmInfo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  info->addWidget(mmInfo, 1);

  tsFoto = new QWidget;
  tsFoto->setObjectName(QStringLiteral("tsFoto"));
  PageControl->addTab(tsFoto, QStringLiteral("Foto"));
  auto* foto = new QVBoxLayout(tsFoto);
  marcoFoto_ = new QScrollArea;
  marcoFoto_->setAlignment(Qt::AlignCenter);
  imgFoto = new ImagenFoto;
  imgFoto->setObjectName(QStringLiteral("imgFoto"));
  marcoFoto_->setWidget(imgFoto);
  marcoFoto_->setWidgetResizable(true);
  foto->addWidget(marcoFoto_);
  PopupMenuFoto = new QMenu(this);
  PopupMenuFoto->setObjectName(QStringLiteral("PopupMenuFoto"));
  // These marks do not reach imgFoto: the handlers hang on triggered, which setChecked does not
  // emit. They have to agree with the flags ImagenFoto starts with.
  mnuEstirar = accion(PopupMenuFoto, "mnuEstirar", QStringLiteral("Estirar"), true, false);
  mnuCentrar = accion(PopupMenuFoto, "mnuCentrar", QStringLiteral("Centrar"), true, true);
  mnuProporcional = accion(PopupMenuFoto, "mnuProporcional", QStringLiteral("Proporcional"), true, true);
  mnuTamanoAutomatico = accion(PopupMenuFoto, "mnuTamanoAutomatico", QStringLiteral("Tamaño automático"), true, true);
  PopupMenuFoto->addSeparator();
  mnuCopiar = accion(PopupMenuFoto, "mnuCopiar", QStringLiteral("Copiar"));
  mnuCopiar->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
  mnuAbrirFoto = accion(PopupMenuFoto, "mnuAbrirFoto", QStringLiteral("Abrir"));
  mnuGuardarFoto = accion(PopupMenuFoto, "mnuGuardarFoto", QStringLiteral("Guardar como..."));
  mnuBorrarFoto = accion(PopupMenuFoto, "mnuBorrarFoto", QStringLiteral("Borrar Foto"));
  imgFoto->setContextMenuPolicy(Qt::CustomContextMenu);
  marcoFoto_->setContextMenuPolicy(Qt::CustomContextMenu);
  // Opens at the cursor and ignores the signal's point, which is relative to whichever of the two
  // widgets sent it. The frame needs the menu too, as a small photo does not cover it.
  auto menu = [this](const QPoint&) { PopupMenuFoto->exec(QCursor::pos()); };
  connect(imgFoto, &QWidget::customContextMenuRequested, this, menu);
  connect(marcoFoto_, &QWidget::customContextMenuRequested, this, menu);
  // Adding the action to the page as well lets Ctrl+C work there without the popup menu being
  // open.
  tsFoto->addAction(mnuCopiar);

  connect(btnGuardarDescripcion, &QPushButton::clicked, this, &TfraTerminales::btnGuardarDescripcionClick);
  connect(btnGuardaPassword, &QPushButton::clicked, this, &TfraTerminales::btnGuardaPasswordClick);
  connect(cbMostrarPassword, &QCheckBox::clicked, this, &TfraTerminales::cbMostrarPasswordClick);
  connect(btnLeerInformacion, &QPushButton::clicked, this, &TfraTerminales::btnLeerInformacionClick);
  connect(mnuEstirar, &QAction::triggered, this, &TfraTerminales::mnuEstirarClick);
  connect(mnuCentrar, &QAction::triggered, this, &TfraTerminales::mnuCentrarClick);
  connect(mnuProporcional, &QAction::triggered, this, &TfraTerminales::mnuProporcionalClick);
  connect(mnuTamanoAutomatico, &QAction::triggered, this, &TfraTerminales::mnuTamanoAutomaticoClick);
  connect(mnuCopiar, &QAction::triggered, this, &TfraTerminales::mnuCopiarClick);
  connect(mnuAbrirFoto, &QAction::triggered, this, &TfraTerminales::mnuAbrirFotoClick);
  connect(mnuGuardarFoto, &QAction::triggered, this, &TfraTerminales::mnuGuardarFotoClick);
  connect(mnuBorrarFoto, &QAction::triggered, this, &TfraTerminales::mnuBorrarFotoClick);
  // Has to come after setModel: a view has no selection model until it has a model.
  connect(gcTerminales->tabla()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &TfraTerminales::gcTerminalesDBTableViewFocusedRecordChanged);
  connect(&AvisoEstaciones::Instancia(), &AvisoEstaciones::Cambiaron, this, &TfraTerminales::Recarga);

  // The log entry is for a list that could not be read over an open connection; ConnectDB deals
  // with its own failures.
  if (ConnectDB() && !OpenData())
    Bitacora(QStringLiteral("TornixServer"), QStringLiteral("Error al abrir la tabla de Terminales"));
}

TfraTerminales::~TfraTerminales() {
  conexion_.cierra();
  if (Instancia == this) Instancia = nullptr;
}

void TfraTerminales::Mensaje(const QString& texto) {
  // The message panel is optional, and without one the text is dropped.
  if (pnlMensaje) pnlMensaje->setText(texto);
}

void TfraTerminales::showEvent(QShowEvent* e) {
  QFrame::showEvent(e);
  // Stations another window or program added meanwhile show when the tab is back.
  if (mostrado_ && !e->spontaneous()) Recarga();
  mostrado_ = true;
}

// Rereads the list and puts the focus back by station number, since rows may have moved. If
// station 7 was in row 2 and a new one now precedes it, the loop finds 7 in row 3. A failed read
// keeps the rows already shown.
void TfraTerminales::Recarga() {
  if (!conexion_.abierta()) return;
  const int f = FilaActual();
  const int estacion = f >= 0 ? modelo_->fila(f).estacion : 0;
  const Resultado<QVector<TerminalGrid>> lista = ProgramasDB(conexion_, 0, kContexto).Terminales();
  if (!lista) return;
  modelo_->ponFilas(*lista);
  gcTerminales->tabla()->resizeColumnsToContents();
  for (int i = 0; i < lista->size(); ++i)
    if ((*lista)[i].estacion == estacion) EnfocaFila(i);
  // Called explicitly because the focused row may be the same one with new contents, in which case
  // no change of row is signalled.
  RefreshData();
}

bool TfraTerminales::Corriendo() const { return trabajo_->Corriendo(); }

// Disables just the two actions that talk to a terminal. The description and the photo use the
// window's own connection and stay available during a run.
void TfraTerminales::Ocupado(bool ocupado) {
  btnGuardaPassword->setEnabled(!ocupado);
  btnLeerInformacion->setEnabled(!ocupado);
  if (ocupado)
    setCursor(Qt::BusyCursor);
  else
    unsetCursor();
}

bool TfraTerminales::ConnectDB() {
  if (conexion_.abierta()) return true;
  // The qualifier is needed because this method hides the free function of the same name.
  const ResultadoConexion r = tornix::ConnectDB(conexion_, QStringLiteral("TornixServer"));
  // Only a failure of the connection itself opens a message box; any other kind is told to the
  // caller by the false result.
  if (r.falla == ResultadoConexion::Conexion)
    mensajes::Error(this, kTitulo, kMsgConexionDB + QStringLiteral(" \r\r") + r.error);
  return r.ok();
}

bool TfraTerminales::OpenData() {
  const Resultado<QVector<TerminalGrid>> lista = ProgramasDB(conexion_, 0, kContexto).Terminales();
  // A failed read empties the grid here, unlike in Recarga, which leaves the previous rows.
  modelo_->ponFilas(lista.valorO({}));
  gcTerminales->tabla()->resizeColumnsToContents();
  RefreshData();
  return lista.ok();
}

int TfraTerminales::Registros() const { return modelo_->rowCount(); }

QString TfraTerminales::Celda(int fila, int item) const {
  return modelo_->data(modelo_->index(fila, item), Qt::DisplayRole).toString();
}

int TfraTerminales::FilaActual() const {
  const int f = gcTerminales->filaActual();
  // With no focused row the first one counts as current, so the result is -1 only when the list is
  // empty.
  return f >= 0 ? f : (Registros() > 0 ? 0 : -1);
}

// Takes a row of the source model, while the view may hold its rows in another order, so each view
// row is translated until one matches. If none does, the focus stays where it was.
void TfraTerminales::EnfocaFila(int fila) {
  QTableView* t = gcTerminales->tabla();
  for (int v = 0; v < t->model()->rowCount(); ++v) {
    if (gcTerminales->filaFuente(t->model()->index(v, 0)) == fila) {
      t->setCurrentIndex(t->model()->index(v, 0));
      return;
    }
  }
}

// An empty label converts to 0, which the callers treat as no station.
int TfraTerminales::EstacionMostrada() const { return lblEstacion->text().trimmed().toInt(); }

void TfraTerminales::gcTerminalesDBTableViewFocusedRecordChanged() { RefreshData(); }

void TfraTerminales::RefreshData() {
  const int f = FilaActual();
  if (f < 0) {
    lblEstacion->clear();
    edDescripcion->clear();
    lblModelo->clear();
    lblIP->clear();
    // Station 0 removes the photo and returns before any query.
    TraeFoto(0);
    return;
  }
  const TerminalGrid& t = modelo_->fila(f);
  lblEstacion->setText(QString::number(t.estacion));
  edDescripcion->setText(t.descripcion);
  lblModelo->setText(t.modelo);
  lblIP->setText(t.ip);
  if (t.estacion > 0) TraeFoto(t.estacion);
}

// Clears the old photo first, so a station without one, or whose read fails, does not show its
// neighbour's.
void TfraTerminales::TraeFoto(int estacion) {
  foto_.clear();
  imgFoto->ponImagen({});
  // Drops a decode still under way; otherwise the photo of the station left behind could appear
  // under the new one.
  fotoAparte_.Olvida();
  if (estacion <= 0) return;
  const Resultado<QByteArray> r = estacionesdb::TraeFoto(conexion_.db(), estacion);
  if (!r) {
    Bitacora(kContexto, QStringLiteral("Error al leer la foto de la terminal|Error: "), r.error());
    return;
  }
  if (r->isEmpty()) return;
  // The photo stays in memory; no file is written. It shows once decoded.
  const QByteArray bytes = *r;
  // The original bytes travel with the request and reach foto_ only if they decode. Saving to a
  // file can then write them unchanged instead of compressing the picture again.
  fotoAparte_.Pide(bytes, [this, bytes](const imagenes::Decodificada& d) {
    if (!d.ok()) {
      Bitacora(kContexto, QStringLiteral("Error al leer la foto de la terminal|Error: "),
               QStringLiteral("La foto guardada no es una imagen JPEG válida"));
      return;
    }
    foto_ = bytes;
    imgFoto->ponImagen(QPixmap::fromImage(d.imagen));
  });
}

void TfraTerminales::btnGuardarDescripcionClick() {
  const int estacion = EstacionMostrada();
  if (estacion == 0) {
    mensajes::Informacion(this, kTitulo, QStringLiteral("El ID es inválido"));
    return;
  }
  UpdateDescripcion(estacion, edDescripcion->text());
}

bool TfraTerminales::UpdateDescripcion(int estacion, const QString& descripcion) {
  const Resultado<bool> r = estacionesdb::ActualizaDescripcion(conexion_.db(), estacion, descripcion);
  // Two outcomes fail: the statement gave an error, or it ran without finding the station. Only
  // the first has an error text of its own, so the second gets a fixed one.
  if (!r || !*r) {
    Bitacora(kContexto, QStringLiteral("Error al actualizar la descripción|Error: "),
             r ? QStringLiteral("La estación ya no existe") : r.error());
    return false;
  }
  const int f = FilaActual();
  if (f >= 0) {
    // The grid's row is changed in place after the database took the text, which spares rereading
    // the list and keeps the focus.
    TerminalGrid t = modelo_->fila(f);
    t.descripcion = descripcion;
    modelo_->cambiaFila(f, std::move(t));
  }
  return true;
}

void TfraTerminales::cbMostrarPasswordClick() {
  edPassword->setEchoMode(cbMostrarPassword->isChecked() ? QLineEdit::Normal : QLineEdit::Password);
}

void TfraTerminales::btnGuardaPasswordClick() {
  const int estacion = EstacionMostrada();
  if (estacion == 0) {
    mensajes::Informacion(this, kTitulo, QStringLiteral("Error en el número de estación"));
    return;
  }
  const QString ip = lblIP->text().trimmed();
  if (ip.isEmpty()) {
    mmInfo->appendPlainText(QStringLiteral("La IP no es válida"));
    return;
  }
  // Only a key the terminal can hold is sent.
  if (!ClaveComunicacionValida(edPassword->text())) {
    mensajes::Informacion(this, kTitulo, kMsgClaveInvalida);
    return;
  }
  // The IP and the station are taken now and passed by value, so moving the focus during the run
  // does not change which terminal is written.
  EscribeTerminal(ip, estacion, edPassword->text().trimmed());
}

// Changes the key on the terminal first and in the database second. The task returns the text to
// show, whether it worked or not, and the final callback releases the buttons and displays it.
void TfraTerminales::EscribeTerminal(const QString& ip, int estacion, const QString& clave) {
  if (Corriendo()) return;
  Mensaje(QStringLiteral("Actualizando la db con la clave..."));
  Ocupado(true);
  trabajo_->Tarea(
      [ip, estacion, clave](PasoTerminal& p) {
        SesionTerminal sesion;
        // Connects with the key already stored, not the new one, because the terminal still
        // expects the old key at this point.
        if (sesion.Conecta(ip, ClaveGuardada(p, estacion)) != SesionTerminal::Resultado::Conectada)
          return FallaConexion(sesion.CodigoError());
        QString modelo, serial;
        sesion->GetProductCode(1, modelo);
        sesion->GetSerialNumber(1, serial);
        sesion.Deshabilita();
        if (!sesion->SetDeviceCommPwd(1, SesionTerminal::ClaveDeTexto(clave))) {
          sesion.RefrescarAlCerrar(false);
          return TextoFallaTerminal(QStringLiteral("Error al actualizar el código o clave de acceso"),
                                    UltimoErrorTerminal(sesion.zk()));
        }
        // Ends the conversation before the database write, so the terminal is not held while that
        // statement runs.
        sesion.Cierra();
        // The station's row keeps the key only once the terminal took it.
        if (!lote::UpdatePassword(p.BaseDatos(kContexto), estacion, clave, kContexto))
          return QStringLiteral(
              "La Terminal quedo protegida con código o clave de acceso, pero la clave no se guardó en la DB, "
              "consulte la bitácora");
        return QStringLiteral("DB y Terminal actualizadas");
      },
      this,
      [this](const QString& texto) {
        Ocupado(false);
        Mensaje(texto);
      });
}

bool TfraTerminales::UpdateFoto(int estacion, const QString& archivo) {
  QByteArray foto;
  // A blank path leaves the array empty, which is how mnuBorrarFotoClick removes a photo. A file
  // that cannot be opened returns false before anything is stored.
  if (!archivo.trimmed().isEmpty()) {
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly)) return false;
    foto = f.readAll();
  }
  return GuardaFoto(estacion, foto);
}

bool TfraTerminales::GuardaFoto(int estacion, const QByteArray& foto) {
  const Resultado<bool> r = estacionesdb::ActualizaFoto(conexion_.db(), estacion, foto);
  // True needs both a statement without error and a station that was found; the log entry below
  // tells the two failures apart.
  if (r && *r) return true;
  Bitacora(kContexto, QStringLiteral("Error al actualizar la foto|Error: "),
           r ? QStringLiteral("La estación ya no existe") : r.error());
  return false;
}

void TfraTerminales::btnLeerInformacionClick() { leeInfo(lblIP->text(), EstacionMostrada()); }

void TfraTerminales::leeInfo(const QString& ip, int estacion) {
  if (Corriendo()) return;
  // Comes after the check for a running task, so a second click does not erase the text while a
  // read is under way.
  mmInfo->clear();
  if (ip.trimmed().isEmpty()) {
    mmInfo->appendPlainText(QStringLiteral("La IP no es válida"));
    Mensaje(QStringLiteral("Operación concluida"));
    return;
  }
  Mensaje(QStringLiteral("Leyendo de la Terminal..."));
  Ocupado(true);
  trabajo_->Tarea(
      [ip, estacion](PasoTerminal& p) {
        SesionTerminal sesion;
        // Both failures return their message in place of the report, so it ends up in mmInfo. Only
        // a connected session goes on past the switch.
        switch (sesion.Conecta(ip, ClaveGuardada(p, estacion))) {
          case SesionTerminal::Resultado::ClaveRechazada:
            return QStringLiteral("Terminal protegida por password de seguridad");
          case SesionTerminal::Resultado::SinConexion:
            return TextoFallaTerminal(QStringLiteral("No se pudo establecer la conexión con la terminal"),
                                      sesion.CodigoError());
          case SesionTerminal::Resultado::Conectada: break;
        }
        sesion.Deshabilita();
        sesion.RefrescarAlCerrar(false);
        // The whole report is built on the worker and delivered as one text, so the window changes
        // mmInfo just once at the end.
        return InformeTerminal(sesion.zk(), ip, QDateTime::currentDateTime()).join(QLatin1Char('\n'));
      },
      this,
      [this](const QString& informe) {
        Ocupado(false);
        mmInfo->setPlainText(informe);
        Mensaje(QStringLiteral("Operación concluida"));
      });
}

// Like the next three handlers, copies the menu's mark into the photo's flag and applies it; the
// flag alone would not resize or repaint anything.
void TfraTerminales::mnuEstirarClick() {
  imgFoto->Stretch = mnuEstirar->isChecked();
  imgFoto->aplicaModos();
}

void TfraTerminales::mnuCentrarClick() {
  imgFoto->Center = mnuCentrar->isChecked();
  imgFoto->aplicaModos();
}

void TfraTerminales::mnuProporcionalClick() {
  imgFoto->Proportional = mnuProporcional->isChecked();
  imgFoto->aplicaModos();
}

void TfraTerminales::mnuTamanoAutomaticoClick() {
  imgFoto->AutoSize = mnuTamanoAutomatico->isChecked();
  imgFoto->aplicaModos();
}

void TfraTerminales::mnuCopiarClick() {
  if (!imgFoto->imagen().isNull()) QGuiApplication::clipboard()->setPixmap(imgFoto->imagen());
}

void TfraTerminales::mnuAbrirFotoClick() {
  // Fixed before the file dialog and the decoding, so the photo goes to the station shown when the
  // command was chosen.
  const int estacion = EstacionMostrada();
  if (estacion <= 0) {
    mensajes::Informacion(this, kTitulo, QStringLiteral("La estación no es válida"));
    return;
  }
  const QString archivo = QFileDialog::getOpenFileName(this, QStringLiteral("Abrir"), QString(), kFiltroJpeg);
  if (archivo.isEmpty()) return;
  QFile f(archivo);
  // Reading stops one byte past the limit. With a limit of 1000, a file of 1000 bytes arrives
  // whole and a larger one arrives as 1001, enough to tell it is too big without loading all of
  // it.
  const imagenes::LimitesImagen limites;
  if (!f.open(QIODevice::ReadOnly)) {
    mensajes::Error(this, kTitulo, QStringLiteral("El archivo no es una imagen JPEG válida"));
    return;
  }
  // Stored as it was checked, once it decoded (off the window's thread); another
  // station focused meanwhile drops it.
  const QByteArray bytes = f.read(limites.bytes + 1);
  fotoAparte_.Pide(bytes, [this, estacion, bytes](const imagenes::Decodificada& d) {
    if (!d.ok()) {
      mensajes::Error(this, kTitulo, QStringLiteral("El archivo no es una imagen JPEG válida"));
      return;
    }
    imgFoto->ponImagen(QPixmap::fromImage(d.imagen));
    // foto_ takes the file's bytes only once the station's row has them.
    if (GuardaFoto(estacion, bytes)) foto_ = bytes;
  });
}

void TfraTerminales::mnuGuardarFotoClick() {
  if (imgFoto->imagen().isNull()) return;
  const QString archivo = QFileDialog::getSaveFileName(this, QStringLiteral("Guardar como..."), QString(), kFiltroJpeg);
  if (archivo.isEmpty()) return;
  QFile f(archivo);
  // Writes the stored bytes as they are when they are held, and otherwise encodes the displayed
  // picture as JPEG. Comparing the count written with the size turns a short write into a failure.
  const bool ok = !foto_.isEmpty() ? f.open(QIODevice::WriteOnly) && f.write(foto_) == foto_.size()
                                   : imgFoto->imagen().save(archivo, "JPG");
  if (!ok) mensajes::Error(this, kTitulo, QStringLiteral("No se pudo guardar la foto en ") + archivo);
}

void TfraTerminales::mnuBorrarFotoClick() {
  const int estacion = EstacionMostrada();
  if (estacion <= 0) {
    mensajes::Informacion(this, kTitulo, QStringLiteral("La estación no es válida"));
    return;
  }
  foto_.clear();
  imgFoto->ponImagen({});
  // A decode still pending would otherwise bring the photo back to the screen after its removal.
  fotoAparte_.Olvida();
  // The empty path makes UpdateFoto store an empty photo, which TraeFoto later reads as none.
  UpdateFoto(estacion, QString());
}

}  // namespace tornix
