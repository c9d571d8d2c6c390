/*
 * Shows who has just identified at a terminal, with photo and name, and keeps a grid of the
 * identifications. A signal from the terminals frame reaches Pide, which queues the request for
 * the window in pendientes_ and its number for the worker in cola_. Lee starts a task that reads
 * the persons one by one off the window's thread, and each answer comes back through the Dato
 * signal to Muestra. The two queues must keep the same order, because answers are matched to
 * requests by position alone. cola_ is shared between threads and is touched only under its mutex,
 * while pendientes_ belongs to the window.
 */
#include "MainTornixMonitor.h"

#include "PersonaMonitor.h"
#include "shared/widgets/Apariencia.h"
#include "terminales/widgets/Estaciones.h"
#include "shared/widgets/GridKit.h"
#include "shared/imagenes/ImagenAcotada.h"
#include "shared/widgets/Mensajes.h"
#include "shared/Tools.h"
#include "shared/Transaccion.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace tornix::monitor {

namespace {
// The picture of a person without photo: a plain silhouette.
QPixmap fotoFondo() {
  QPixmap p(180, 220);
  p.fill(QColor(0xe8, 0xec, 0xf2));
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(Qt::NoPen);
  g.setBrush(QColor(0xa8, 0xb4, 0xc4));
  g.drawEllipse(QPointF(90, 80), 42, 46);
  // The body ellipse runs from y 140 to 270 in a picture 220 high, so its lower part is cut off
  // and only the shoulders show.
  g.drawEllipse(QRectF(20, 140, 140, 130));
  return p;
}
}  // namespace

TfrmMainTornixMonitor::TfrmMainTornixMonitor(QWidget* parent) : QMainWindow(parent), imgFotoFondo(fotoFondo()) {
  setObjectName(QStringLiteral("frmMainTornixMonitor"));
  PageControl = new QTabWidget(this);
  PageControl->setObjectName(QStringLiteral("PageControl"));

  tsMonitor = new QWidget(PageControl);
  tsMonitor->setObjectName(QStringLiteral("tsMonitor"));
  imgFoto = new QLabel(tsMonitor);
  imgFoto->setObjectName(QStringLiteral("imgFoto"));
  // The label takes the silhouette's size, 180 by 220, and photos are later scaled to fit it, so
  // changing fotoFondo changes the photo area and the width of the name too.
  imgFoto->setFixedSize(imgFotoFondo.size());
  imgFoto->setAlignment(Qt::AlignCenter);
  imgFoto->setScaledContents(false);
  pnlNombre = new QLabel(tsMonitor);
  pnlNombre->setObjectName(QStringLiteral("pnlNombre"));
  pnlNombre->setWordWrap(true);
  pnlNombre->setFixedWidth(imgFotoFondo.width() + 40);
  cds = new QStandardItemModel(this);
  gcChecadas = new GridKit(tsMonitor);
  gcChecadas->setObjectName(QStringLiteral("gcChecadas"));
  auto* izquierda = new QVBoxLayout;
  izquierda->addWidget(imgFoto, 0, Qt::AlignHCenter);
  izquierda->addWidget(pnlNombre);
  izquierda->addStretch();
  auto* monitor = new QHBoxLayout(tsMonitor);
  monitor->addLayout(izquierda);
  monitor->addWidget(gcChecadas, 1);
  PageControl->addTab(tsMonitor, QStringLiteral("Monitor"));

  tsTerminales = new QWidget(PageControl);
  tsTerminales->setObjectName(QStringLiteral("tsTerminales"));
  Terminales = new TfraTerminalesMonitor(tsTerminales);
  auto* t = new QVBoxLayout(tsTerminales);
  t->setContentsMargins(0, 0, 0, 0);
  t->addWidget(Terminales);
  PageControl->addTab(tsTerminales, QStringLiteral("Terminales"));

  pnlStatus = new QLabel(this);
  pnlStatus->setObjectName(QStringLiteral("pnlStatus"));
  auto* central = new QWidget(this);
  auto* raiz = new QVBoxLayout(central);
  raiz->addWidget(PageControl, 1);
  raiz->addWidget(pnlStatus);
  setCentralWidget(central);

  mnuArchivo = MenuArchivo(menuBar(), this, [this] { mnuEstacionesClick(); });
  mnuApariencia = MenuApariencia(menuBar(), this, &skins_, PageControl, true);
  mnuAyuda = MenuAyuda(menuBar(), this, QStringLiteral("TornixMonitor"));

  connect(Terminales, &TfraTerminalesMonitor::Identificacion, this, &TfrmMainTornixMonitor::CZKEMVerify);
  connect(&trabajo_, &TrabajoTerminales::Dato, this, [this](int, int, const QVariant& persona) {
    // The answer carries no number, so it belongs to the oldest request still waiting. This holds
    // because the worker sends exactly one Dato for each number it takes, failures included.
    if (pendientes_.isEmpty()) return;
    Muestra(pendientes_.takeFirst(), persona);
  });
  // Only created here. FormCreate starts it once the window is ready, and closeEvent stops it.
  Revision = new QTimer(this);
  Revision->setObjectName(QStringLiteral("Revision"));
  connect(Revision, &QTimer::timeout, Terminales, &TfraTerminalesMonitor::RevisaConexiones);

  resize(900, 560);
  FormCreate();
}

TfrmMainTornixMonitor::~TfrmMainTornixMonitor() = default;

void TfrmMainTornixMonitor::FormCreate() {
  setWindowTitle(QStringLiteral("Tornix Monitor") + TraeVersion());
  CargaApariencia(skins_, PageControl, QStringLiteral("Office2010 Blue"));
  ConnectDB();
  Nombre.clear();
  imgFoto->setPixmap(imgFotoFondo);
  CreaColumnas();
  Revision->start(kRevisionMs);
}

// Tries the connection in the worker so that the window does not freeze. The connection is local
// to the task and closes with it; readings get theirs from BaseDatos. Requests made during the
// trial stay queued, since Lee returns while a task runs, so the end of this one calls Lee again.
void TfrmMainTornixMonitor::ConnectDB() {
  trabajo_.Tarea(
      [](PasoTerminal&) {
        Conexion c(QStringLiteral("TornixMonitor"));
        return tornix::ConnectDB(c, kContexto);
      },
      this,
      [this](const ResultadoConexion& r) {
        if (r.falla == ResultadoConexion::Conexion)
          mensajes::Error(this, QString(), kMsgConexionDB + QStringLiteral(" \n\n") + r.error);
        // Identifications that came meanwhile.
        if (!pendientes_.isEmpty()) QMetaObject::invokeMethod(this, [this] { Lee(); }, Qt::QueuedConnection);
      });
}

void TfrmMainTornixMonitor::CreaColumnas() {
  // clear() removes the headers along with the rows, so the labels have to be set after it.
  cds->clear();
  cds->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("Nombre"), QStringLiteral("Fecha")});
  gcChecadas->setModel(cds);
  gcChecadas->tabla()->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

// The false leaves the grid alone: the person is shown, but no row is added. CZKEMVerify passes
// true. Both take the time now, on arrival, so a slow reading does not shift the date in the row.
void TfrmMainTornixMonitor::TraeID(int id) { Pide({id, QDateTime::currentDateTime(), false}); }

void TfrmMainTornixMonitor::CZKEMVerify(int, int userID) { Pide({userID, QDateTime::currentDateTime(), true}); }

void TfrmMainTornixMonitor::Pide(const Identificacion& i) {
  pendientes_ << i;
  {
    // The lock ends with this block, before Lee is called.
    const std::lock_guard g(cola_->m);
    cola_->ids << i.id;
  }
  Lee();
}

void TfrmMainTornixMonitor::Lee() {
  // A running task takes the new number on its next turn. If it has already found the queue empty,
  // its end callback starts another one.
  if (trabajo_.Corriendo()) return;
  // One connection for what arrives while it reads; each person comes back as a value.
  trabajo_.Tarea(
      [cola = cola_](PasoTerminal& p) {
        for (;;) {
          int id = 0;
          {
            // Held only while a number is taken, not during the database reading, so Pide never
            // waits for a query on the window's thread.
            const std::lock_guard g(cola->m);
            if (cola->ids.isEmpty()) return true;
            id = cola->ids.takeFirst();
          }
          const QSqlDatabase db = p.BaseDatos(kContexto);
          // A connection that did not open becomes an ordinary error result and follows the same
          // path as a failed query.
          const Resultado<std::optional<PersonaMonitor>> r =
              db.isOpen() ? TraePersona(db, id) : Resultado<std::optional<PersonaMonitor>>(Error{kMsgSinConexion});
          // The first element is the state Muestra switches on: 0 found, with name and photo; 1 no
          // such person; 2 error. The empty name and photo in state 2 keep the error text at index
          // 3, where Muestra reads it.
          QVariantList v;
          if (!r)
            v = {2, QString(), QByteArray(), r.error()};
          else if (!*r)
            v = {1};
          else
            v = {0, (*r)->nombre, (*r)->foto};
          p.Dato(0, v);
        }
      },
      this,
      [this](bool) {
        // Numbers asked after the worker found its queue empty.
        const std::lock_guard g(cola_->m);
        // Covers a number queued after the worker's last look but before the task ended, when Lee
        // did nothing. The call is queued so that it runs after this callback has returned and
        // released the lock.
        if (!cola_->ids.isEmpty()) QMetaObject::invokeMethod(this, [this] { Lee(); }, Qt::QueuedConnection);
      });
}

void TfrmMainTornixMonitor::Muestra(const Identificacion& i, const QVariant& persona) {
  const QVariantList v = persona.toList();
  const int id = i.id;
  // The silhouette goes in first, so a person without a photo, or with one that cannot be decoded,
  // is not shown with the previous person's picture.
  imgFoto->setPixmap(imgFotoFondo);
  foto_.Olvida();
  Nombre.clear();
  auto falla = [id](const QString& error) {
    Bitacora(kContexto, QStringLiteral("Formato de foto no soportado. Use JPG|ID: %1|Error").arg(id) + error);
  };
  const int estado = v.value(0).toInt();
  if (estado == 2) {
    falla(v.value(3).toString());
  } else if (estado == 1) {
    pnlNombre->setText(QStringLiteral("ID: %1 Nombre: ? ").arg(id));
    Nombre = QStringLiteral("?");
  } else {
    const QString nombre = v.value(1).toString();
    pnlNombre->setText(QStringLiteral("ID: %1 Nombre: ").arg(id) + nombre);
    Nombre = nombre;
    const QByteArray foto = v.value(2).toByteArray();
    if (!foto.isEmpty())
      // Decoded off the window's thread; the next identification drops it.
      foto_.Pide(foto, [this, falla](const imagenes::Decodificada& d) {
        if (!d.ok()) {
          falla(QStringLiteral("La foto no es una imagen JPEG"));
          return;
        }
        // Keeps the proportions inside the label: a photo of 600 by 800 becomes 165 by 220,
        // limited by the height.
        imgFoto->setPixmap(
            QPixmap::fromImage(d.imagen).scaled(imgFoto->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
      });
  }
  if (!i.fila) return;
  QList<QStandardItem*> fila{new QStandardItem, new QStandardItem(Nombre), new QStandardItem};
  // Number and date are stored as values, not as text, so a sort on them puts 9 before 10.
  fila[0]->setData(id, Qt::DisplayRole);
  fila[2]->setData(i.fecha, Qt::DisplayRole);
  for (QStandardItem* it : fila) it->setEditable(false);
  cds->insertRow(0, fila);  // newest first
}

void TfrmMainTornixMonitor::mnuEstacionesClick() {
  TfrmEstaciones d(this);
  d.exec();
}

void TfrmMainTornixMonitor::closeEvent(QCloseEvent* e) {
  // Stopped before the terminals are released, so that no later tick checks connections that are
  // being given up.
  Revision->stop();
  // As "Desconectar terminales": the ticked rows' terminals are released; the
  // other sessions end with the window.
  Terminales->LiberaMarcadas();
  QMainWindow::closeEvent(e);
}

}  // namespace tornix::monitor
