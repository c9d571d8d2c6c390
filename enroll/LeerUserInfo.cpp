/*
 * Reads a terminal's users into a ticked grid and copies their data, fingerprints or faces into
 * the database, as tasks on a single worker. A copy first takes ticks and values from the models,
 * then works on the worker's database connection, reports row by row, and ends with a callback
 * that reloads the database grid and emits a notice that users changed. The data copy uses the
 * rows already read; the biometric copies open the terminal again and keep that session open
 * between two tasks. Users must be read before a copy, and a biometric copy asks for confirmation
 * if no data copy came first.
 */
#include "LeerUserInfo.h"

#include "BaseDatos.h"
#include "Navegador.h"
#include "ListaUsuariosTerminal.h"
#include "PanelEstacion.h"
#include "PersonaEnroll.h"
#include "UsuariosGrid.h"
#include "shared/widgets/ColumnaSelClic.h"
#include "shared/widgets/GridKit.h"
#include "shared/widgets/Mensajes.h"
#include "shared/Tools.h"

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

// sesion_ is a shared holder around the session pointer. Tasks capture the holder, so one task can
// leave a session open for the next, and either can release it without going through the window.
TfrmLeerUserInfo::TfrmLeerUserInfo(QWidget* parent)
    : QDialog(parent),
      conexion_(QStringLiteral("LeerUserInfo")),
      sesion_(std::make_shared<std::unique_ptr<SesionTerminal>>()),
      trabajo_(std::make_unique<TrabajoTerminales>(kContexto)) {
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

  // Empties the holder when the worker's thread ends, so a session left open between the two
  // biometric tasks is released there and not on the window's thread. It captures the holder, not
  // this.
  trabajo_->AlTerminarHilo([s = sesion_] { s->reset(); });
  connect(trabajo_.get(), &TrabajoTerminales::Avance, this, [this](int, const QString& texto) { Status(texto); });
  // Drops a status for a row that no longer exists: the station button isn't disabled during a
  // run, and its handler rebuilds the list.
  connect(trabajo_.get(), &TrabajoTerminales::Dato, this, [this](int, int fila, const QVariant& v) {
    if (fila < cds->rowCount()) cds->PonStatusProceso(fila, v.toString());
  });

  // FormCreate
  pnlEstacion->Limpia();
  pnlStatus->clear();
  // The clicked signal comes from a user's click and not from start-up, so the slot is called by
  // hand to hide the password widgets while the box is unticked.
  cbTerminalUSBClick();
  ConnectDB();
  isConnected = false;
  bActualizoDatos = false;
}

// The worker goes first, while the widgets and models its callbacks use still exist; the window's
// database connection is closed after it.
TfrmLeerUserInfo::~TfrmLeerUserInfo() {
  trabajo_.reset();
  conexion_.cierra();
}

// Escape and the window's close button arrive here as well, so the window can't be closed under a
// running task.
void TfrmLeerUserInfo::reject() {
  if (!Corriendo()) QDialog::reject();
}

// Locks the buttons that start a task. Cancel is left out, as it has to work during a run.
void TfrmLeerUserInfo::Ocupado(bool ocupado) {
  for (QPushButton* b : {btnLeerTerminal, btnActualizarDatos, btnActualizaHuellas, btnActualizaRostros})
    b->setEnabled(!ocupado);
  if (ocupado)
    setCursor(Qt::BusyCursor);
  else
    unsetCursor();
}

// The copy kept in hechos is what the biometric run later asks for face support and for the
// algorithm number.
void TfrmLeerUserInfo::MuestraHechos(const HechosTerminal& h) {
  hechos = h;
  pnlEstacion->MuestraHechos(hechos);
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
  // Nothing of the new station has been written yet, so CopiaBiometria has to ask its question
  // again.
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

void TfrmLeerUserInfo::btnCancelarClick() {
  bCancelar = true;
  trabajo_->Cancela();
}

namespace {
// One user's templates (or face) from the open terminal into the database.
bool CopiaHuellas(CZKEM& zk, const HechosTerminal& h, UsuariosDB db, int id) {
  // The cells of the user's fingers are gathered first and handed over in one update, so a read
  // that fails halfway changes nothing in the database. Failures are logged here; the caller just
  // marks the row.
  Celdas celdas;
  for (int dedo = 0; dedo < usuarios::kDedos; ++dedo) {
    QString plantilla;
    const Lectura l = LeePlantilla(zk, h.isTFTMachine, h.ZKAlgoritmo, id, dedo, plantilla);
    if (l == Lectura::Fallida) {
      // A broken link is no missing finger: this user's cells stay as they are.
      Bitacora(kContexto, QStringLiteral("Error al actualizar el template del usuario|Error: "),
               QStringLiteral("No se pudo leer el dedo %1 del usuario %2 (%3)")
                   .arg(dedo)
                   .arg(id)
                   .arg(CZKEM::TextoError(UltimoError(zk))));
      return false;
    }
    // A finger the terminal doesn't have becomes a null string, so the update receives the gaps
    // too. With finger 0 enrolled and the others missing, cell 0 is built from header and template
    // and the rest are null.
    celdas[dedo] = l == Lectura::Leida ? celda::Construye(h.Encabezado(), plantilla) : QString();
  }
  if (const auto r = db.UpdateHuellas(id, h.Algoritmo(), celdas); !r) {
    Bitacora(kContexto, QStringLiteral("Error al actualizar el template del usuario|Error: "), r.error());
    return false;
  }
  return true;
}

bool CopiaRostro(CZKEM& zk, const HechosTerminal& h, UsuariosDB db, int id) {
  QString rostro;
  // A failed read returns before the update, so the stored face is left alone.
  if (LeeRostro(zk, id, rostro) == Lectura::Fallida) {
    Bitacora(kContexto, QStringLiteral("Error al actualizar el template del usuario|Error: "),
             QStringLiteral("No se pudo leer el rostro del usuario %1 (%2)")
                 .arg(id)
                 .arg(CZKEM::TextoError(UltimoError(zk))));
    return false;
  }
  const QString encabezado = celda::TextoEncabezado(h.Encabezado());
  // Two texts are stored: the header with the whole face, and the header with its first 1000
  // characters. A face of 2500 characters is cut to 1000 in the second; one of 800 goes in whole,
  // as left() returns the full string when it is shorter.
  if (const auto r = db.UpdateRostro(id, encabezado + rostro, encabezado + rostro.left(1000)); !r) {
    Bitacora(kContexto, QStringLiteral("Error al actualizar el template del usuario|Error: "), r.error());
    return false;
  }
  return true;
}
}  // namespace

void TfrmLeerUserInfo::LeeUsuarios() {
  if (Corriendo()) return;
  IP = pnlEstacion->IP();
  Estacion = pnlEstacion->Estacion();
  isConnected = false;
  const bool usb = cbTerminalUSB->isChecked();
  // A network reading needs a station that passes the check; over USB it is skipped.
  if (!usb && !pnlEstacion->Checa(this)) return;
  Ocupado(true);
  // The widgets are read here because the task runs off the window's thread, where they must not
  // be touched.
  const Apertura a{Estacion, IP, usb, edPassword->text(), kContexto};
  trabajo_->Tarea([a](PasoTerminal& p) { return LeeUsuariosDeTerminal(p.BaseDatos(kContexto), a, hTodos, true); }, this,
                  [this](const LecturaUsuarios& l) {
                    Ocupado(false);
                    if (!l.sesion.conectada) {
                      Status(l.sesion.falla);
                      return;
                    }
                    // The link worked, so the facts are shown and the old list is replaced even if
                    // the users then couldn't be read. A failed opening returns above and leaves
                    // the earlier list on screen.
                    MuestraHechos(l.sesion.hechos);
                    cds->CreaColumnas();
                    if (!l.usuarios) {
                      Status(QStringLiteral("Error al leer los usuarios de la terminal"));
                      return;
                    }
                    cds->Llena(*l.usuarios);
                    sel->marcaTodos(cbSelTerminales->isChecked());
                    gcUsuariosTerminal->tabla()->resizeColumnsToContents();
                    EnfocaPrimeraFila(gcUsuariosTerminal);
                    Status(QStringLiteral("Lectura de registros concluida"));
                  });
}

void TfrmLeerUserInfo::btnLeerTerminalClick() { LeeUsuarios(); }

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
  if (Corriendo()) return;
  if (cds->rowCount() == 0) {
    mensajes::Informacion(this, kTitulo, QStringLiteral("No hay registros por procesar"));
    return;
  }
  if (mensajes::Pregunta(this, kTitulo,
                         QStringLiteral("Los datos registradas en la DB serán sustituidos por los registradas en la "
                                        "Terminal\n\r¿Desea continuar?")) != mensajes::Si)
    return;
  if (!ConnectDB()) return;
  // A plain copy of what the worker needs, since the models belong to the window. Unticked rows
  // are kept so that the index still matches the grid row given to p.Dato.
  struct Fila {
    bool marcada;
    int id;
    QString nombre, password, rfid, rol;
  };
  QVector<Fila> filas;
  for (int i = 0; i < cds->rowCount(); ++i)
    filas.push_back({sel->marcado(i), cds->ID(i), cds->Nombre(i), cds->Password(i), cds->RFID(i), cds->Rol(i)});
  bCancelar = false;
  Ocupado(true);
  trabajo_->Tarea(
      [filas](PasoTerminal& p) {
        UsuariosDB db(p.BaseDatos(kContexto));
        // Counts successful writes: of 8 rows with 5 ticked, one failing and one without an
        // employee record, it ends at 3.
        int k = 0;
        const int n = int(filas.size());
        for (int i = 0; i < n; ++i) {
          p.Dato(i, QString());
          p.Avance(QStringLiteral("Actualizando datos. Registro %1 de %2").arg(i).arg(n));
          if (p.Cancelado())
            return QStringLiteral("%1 registros procesados, ¡ proceso cancelado por el usuario !").arg(k);
          const Fila& f = filas[i];
          if (!f.marcada) continue;
          const auto depto = db.DepartamentoEmpleado(f.id);
          if (!depto) Bitacora(kContexto, QStringLiteral("Error al leer la tabla Empleados|Error: "), depto.error());
          // There are two levels of absence: no outer value means that the look-up failed, which
          // was logged just above; an empty inner one means that it worked but found nothing for
          // this ID. In both cases the row is marked, left unwritten and not counted.
          if (!depto || !*depto) {
            p.Dato(i, QStringLiteral("Falta alta en Admin."));
            continue;
          }
          p.Dato(i, QStringLiteral("Actualizando..."));
          if (const auto r = db.EscribeDatos(f.id, f.nombre, f.password, f.rfid, usuarios::PrivilegioDeTexto(f.rol))) {
            p.Dato(i, QStringLiteral("Actualizado"));
            ++k;
          } else {
            Bitacora(kContexto, QStringLiteral("Error al actualizar los datos del usuario|Error: "), r.error());
            p.Dato(i, QStringLiteral("Error al procesar"));
          }
        }
        return QStringLiteral("Datos actualizados. %1 registros Procesados").arg(k);
      },
      this,
      [this](const QString& fin) {
        Ocupado(false);
        Status(fin);
        OpenDataUsuarios();
        gcUsuariosTerminal->tabla()->resizeColumnsToContents();
        // Spares the user the question in CopiaBiometria about going on without the data. It is
        // set when the run ends, by a cancel too.
        bActualizoDatos = true;
        emit AvisoUsuarios::Instancia().Cambiaron();
      });
}

void TfrmLeerUserInfo::btnActualizaHuellasClick() { CopiaBiometria(false); }
void TfrmLeerUserInfo::btnActualizaRostrosClick() { CopiaBiometria(true); }

// Works in two tasks with a question in between: the first opens the terminal and brings its
// facts, the window asks, and the second copies over the same session. The ways out after a
// successful opening have to release that session, through suelta before the copy starts and
// through the scope guard once it runs.
void TfrmLeerUserInfo::CopiaBiometria(bool rostros) {
  if (Corriendo()) return;
  if (cds->rowCount() == 0) {
    mensajes::Informacion(this, kTitulo, QStringLiteral("No hay registros por procesar"));
    return;
  }
  if (!bActualizoDatos &&
      mensajes::Pregunta(this, kTitulo, QStringLiteral("No ha actualizado los datos.\n\r¿Desea continuar?")) !=
          mensajes::Si)
    return;
  if (!ConnectDB()) return;
  IP = pnlEstacion->IP();
  Estacion = pnlEstacion->Estacion();
  const bool usb = cbTerminalUSB->isChecked();
  if (!usb && !pnlEstacion->Checa(this)) return;
  // First the terminal, for the question that names its algorithm; the session
  // stays open on the worker for the copy.
  Ocupado(true);
  const Apertura a{Estacion, IP, usb, edPassword->text(), kContexto};
  trabajo_->Tarea(
      [a, s = sesion_](PasoTerminal& p) {
        *s = std::make_unique<SesionTerminal>();
        (*s)->RefrescarAlCerrar(false);  // a pure reading
        const SesionAbierta r = AbreConHechos(**s, p.BaseDatos(kContexto), a, hTodos);
        // Leaves the holder empty after a failed opening, so the callback can return without
        // releasing anything.
        if (!r.conectada) s->reset();
        return r;
      },
      this,
      [this, rostros](const SesionAbierta& r) {
        Ocupado(false);
        if (!r.conectada) {
          Status(r.falla);
          return;
        }
        MuestraHechos(r.hechos);
        // Hands the release to the worker, which opened the session, instead of resetting it on
        // the window's thread. Used on the two exits that start no copy.
        auto suelta = [this] { trabajo_->Envia([s = sesion_] { s->reset(); }); };
        if (rostros && !hechos.isIFace) {
          suelta();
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
          suelta();
          return;
        }
        QVector<std::pair<bool, int>> filas;
        for (int i = 0; i < cds->rowCount(); ++i) filas.push_back({sel->marcado(i), cds->ID(i)});
        bCancelar = false;
        Ocupado(true);
        // The facts are copied in as h, so headers and algorithm stay those of this session even
        // if the window's hechos changes meanwhile.
        trabajo_->Tarea(
            [filas, rostros, h = hechos, s = sesion_](PasoTerminal& p) {
              // Fires on each return below, a cancel included. Its place before d matters: locals
              // are destroyed in reverse order, so d goes while the session behind zk still
              // exists, and the session is released after it.
              const auto cierra = qScopeGuard([s] { s->reset(); });
              // An empty holder leaves nothing to copy from; the empty text tells the callback
              // below to leave the status line as it is.
              if (!*s) return QString();
              CZKEM& zk = (*s)->zk();
              UsuariosDB db(p.BaseDatos(kContexto));
              int k = 0;
              const int n = int(filas.size());
              const QString progreso = rostros ? QStringLiteral("Actualizando rostros. Registro %1 de %2")
                                               : QStringLiteral("Actualizando huellas. Registro %1 de %2");
              Deshabilitado d(zk, false);
              for (int i = 0; i < n; ++i) {
                p.Dato(i, QString());
                p.Avance(progreso.arg(i).arg(n));
                if (p.Cancelado())
                  return QStringLiteral("%1 registros procesados, ¡ proceso cancelado por el usuario !").arg(k);
                if (!filas[i].first) continue;
                // A user counts once, however many fingers were copied, and a failure marks that
                // row and moves on to the next user.
                if (rostros ? CopiaRostro(zk, h, db, filas[i].second) : CopiaHuellas(zk, h, db, filas[i].second)) {
                  p.Dato(i, rostros ? QStringLiteral("Rostros Actualizadas") : QStringLiteral("Huellas Actualizadas"));
                  ++k;
                } else {
                  p.Dato(i, QStringLiteral("Error al procesar"));
                }
              }
              return (rostros ? QStringLiteral("Rostros actualizados. %1 registros Procesados")
                              : QStringLiteral("Huellas actualizadas. %1 registros Procesados"))
                  .arg(k);
            },
            this,
            [this](const QString& fin) {
              Ocupado(false);
              if (!fin.isEmpty()) Status(fin);
              // The reload and the notice follow a cancelled run too, as the users copied before
              // the cancel have already changed.
              OpenDataUsuarios();
              gcUsuariosTerminal->tabla()->resizeColumnsToContents();
              emit AvisoUsuarios::Instancia().Cambiaron();
            });
      });
}

}  // namespace tornix::enroll
