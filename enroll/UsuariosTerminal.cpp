/*
 * Lists the users held by a terminal and enables, disables, deletes or changes the role of the
 * ticked ones. Reading and changing both run as tasks of trabajo_, which talk to the terminal away
 * from the window and hand back a result that a closing callback shows. During a change, the Dato
 * signal also carries the progress of single rows, addressed by row number. The window therefore
 * copies what a task needs before starting it, and refuses a second run or its own closing while
 * one is under way.
 */
#include "UsuariosTerminal.h"

#include "BaseDatos.h"
#include "Navegador.h"
#include "ListaUsuariosTerminal.h"
#include "PanelEstacion.h"
#include "shared/widgets/ColumnaSelClic.h"
#include "shared/widgets/GridKit.h"
#include "shared/widgets/Mensajes.h"
#include "shared/Tools.h"
#include "terminales/UsuarioTerminal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tornix::enroll {

namespace {
// Serves as the window title and also as the context of the log lines, so a change of wording
// shows in both.
const QString kContexto = QStringLiteral("Estatus de Usuarios por Terminal");
const QString kTitulo = QStringLiteral("Tornix Server");
}  // namespace

TfrmUsuariosTerminal::TfrmUsuariosTerminal(QWidget* parent)
    : QDialog(parent),
      conexion_(QStringLiteral("UsuariosTerminal")),
      trabajo_(std::make_unique<TrabajoTerminales>(kContexto)) {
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
  // CambiaStatus reads the tick from sel and the cells from cds with the same row number, so the
  // tick column must keep the source's row order: no sorting or filtering in between.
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

  // Progress of one row. A key missing from the map leaves its cell alone, so the
  // "Actualizando..." notice, which carries just a status, touches neither role nor enabled state.
  // A row number past the end of the list is dropped.
  connect(trabajo_.get(), &TrabajoTerminales::Dato, this, [this](int, int fila, const QVariant& v) {
    if (fila >= cds->rowCount()) return;
    const QVariantMap m = v.toMap();
    cds->PonStatusProceso(fila, m.value(QStringLiteral("status")).toString());
    if (m.contains(QStringLiteral("privilegio")))
      cds->PonPrivilegio(fila, m.value(QStringLiteral("privilegio")).toInt());
    if (m.contains(QStringLiteral("habilitado")))
      cds->PonStatusUsuario(fila, m.value(QStringLiteral("habilitado")).toBool());
  });

  // FormCreate
  pnlEstacion->Limpia();
  pnlStatus->clear();
  ConnectDB();
  isConnected = false;
}

// The worker object goes first, while the connection and the window's widgets still exist; the
// child widgets are deleted later, by the base class.
TfrmUsuariosTerminal::~TfrmUsuariosTerminal() {
  trabajo_.reset();
  conexion_.cierra();
}

// Escape and the title bar's close button both end up here in a QDialog, so ignoring the call
// during a run keeps the window open until its callback has come.
void TfrmUsuariosTerminal::reject() {
  if (!Corriendo()) QDialog::reject();
}

// Cancelar is left out of the list on purpose: it has to stay enabled to stop a run.
void TfrmUsuariosTerminal::Ocupado(bool ocupado) {
  for (QPushButton* b : {btnLeerTerminal, btnDesbloquear, btnBloquear, btnBorrar, btnCambiarRol})
    b->setEnabled(!ocupado);
  if (ocupado)
    setCursor(Qt::BusyCursor);
  else
    unsetCursor();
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

// The loop in CambiaStatus asks p.Cancelado() between two users, so the user being written when
// the button is pressed is still finished.
void TfrmUsuariosTerminal::btnCancelarClick() {
  bCancelar = true;
  trabajo_->Cancela();
}

namespace {
// The facts this window shows of its terminal.
constexpr unsigned kHechos = hModelo | hSerial | hFirmware | hSDK | hAlgoritmo | hTFT;

// The outcome of one change run, filled in the task and read by the closing callback. procesados
// counts failed users too, suprimidos just the successful deletions: 5 ticked with 2 failures give
// 5 and 3.
struct Corrida {
  SesionAbierta sesion;
  bool cancelada = false;
  int procesados = 0, suprimidos = 0;
  QVector<int> ids;  // deleted
};
}  // namespace

void TfrmUsuariosTerminal::LeeUsuarios() {
  if (Corriendo()) return;
  IP = pnlEstacion->IP();
  Estacion = pnlEstacion->Estacion();
  isConnected = false;
  if (!pnlEstacion->Checa(this)) return;
  Ocupado(true);
  // Apertura takes copies of station and address, so the task does not depend on the window's
  // fields. The second function runs once the task has ended and is the one that touches the
  // widgets.
  trabajo_->Tarea([a = Apertura{Estacion, IP, false, {}, kContexto}](
                      PasoTerminal& p) { return LeeUsuariosDeTerminal(p.BaseDatos(kContexto), a, kHechos, false); },
                  this,
                  [this](const LecturaUsuarios& l) {
                    Ocupado(false);
                    if (!l.sesion.conectada) {
                      Status(l.sesion.falla);
                      return;
                    }
                    pnlEstacion->MuestraHechos(l.sesion.hechos);
                    isTFTMachine = l.sesion.hechos.isTFTMachine;
                    cds->CreaColumnas();
                    if (!l.usuarios) {
                      Status(QStringLiteral("Error al leer los usuarios de la terminal"));
                      return;
                    }
                    cds->Llena(*l.usuarios);
                    // The ticks belong to the former list; clearing them after the fill keeps a
                    // new user from being changed because of an old tick in the same row.
                    sel->marcaTodos(false);
                    gcUsuariosTerminal->tabla()->resizeColumnsToContents();
                    EnfocaPrimeraFila(gcUsuariosTerminal);
                    Status(QStringLiteral("Proceso concluido"));
                  });
}

void TfrmUsuariosTerminal::btnLeerTerminalClick() { LeeUsuarios(); }

void TfrmUsuariosTerminal::btnDesbloquearClick() { CambiaStatus(true, false, false); }
void TfrmUsuariosTerminal::btnBloquearClick() { CambiaStatus(false, false, false); }
void TfrmUsuariosTerminal::btnCambiarRolClick() { CambiaStatus(false, false, true); }

void TfrmUsuariosTerminal::btnBorrarClick() {
  if (mensajes::Pregunta(this, kTitulo, QStringLiteral("¿Desea borrar de la terminal a los usuarios seleccionados?")) !=
      mensajes::Si)
    return;
  CambiaStatus(false, true, false);
}

// Shared by the four action buttons. rol is looked at first, then borrar, and status counts when
// both are false: btnCambiarRolClick passes status = false, yet disables nobody, since that branch
// sends the row's own enabled state.
void TfrmUsuariosTerminal::CambiaStatus(bool status, bool borrar, bool rol) {
  if (Corriendo()) return;
  IP = pnlEstacion->IP();
  Estacion = pnlEstacion->Estacion();
  if (!pnlEstacion->Checa(this)) return;
  // The ticked users as listed now; the run goes to the worker.
  struct Fila {
    // fila is the row in cds when the run starts. It stays valid for the progress signals because
    // rows are removed in the closing callback, after the loop, and a new read is refused during
    // the run.
    int fila, id;
    QString nombre, password;
    int privilegio;
    bool habilitado;
  };
  QVector<Fila> filas;
  for (int i = 0; i < cds->rowCount(); ++i) {
    // Cleared for unticked rows as well, so that no result of an earlier run is taken for one of
    // this run.
    cds->PonStatusProceso(i, QString());
    if (sel->marcado(i))
      filas.push_back({i, cds->ID(i), cds->Nombre(i), cds->Password(i), cds->Privilegio(i), cds->Habilitado(i)});
  }
  // The position in the combo is the privilege sent, so the order of usuarios::Roles() matters:
  // the third entry sends 2.
  const int privilegio = cbRol->currentIndex();
  bCancelar = false;
  Ocupado(true);
  trabajo_->Tarea(
      [filas, status, borrar, rol, privilegio, estacion = Estacion, ip = IP](PasoTerminal& p) {
        Corrida c;
        SesionTerminal sesion;
        c.sesion = AbreConHechos(sesion, p.BaseDatos(kContexto), {estacion, ip, false, {}, kContexto}, kHechos);
        if (!c.sesion.conectada) return c;
        CZKEM& zk = sesion.zk();
        const bool tft = c.sesion.hechos.isTFTMachine;
        // Called right after the failed operation, before another call on the same session can
        // replace its last error.
        auto falla = [&](const QString& que) {
          Bitacora(kContexto,
                   TextoFallaTerminal(que, UltimoError(zk)) + QStringLiteral("|%1|%2").arg(estacion).arg(ip));
        };
        for (const Fila& f : filas) {
          p.Dato(f.fila, QVariantMap{{QStringLiteral("status"), QStringLiteral("Actualizando...")}});
          if (p.Cancelado()) {
            c.cancelada = true;
            return c;
          }
          // Starts as the failure and is replaced on success. The failure map has no role or
          // enabled state, so those cells go on showing the previous values.
          QVariantMap hecho{{QStringLiteral("status"), QStringLiteral("Error al actualizar")}};
          if (rol) {
            // The write takes the whole user, not one field, so name, password and enabled state
            // go back as listed along with the new role.
            if (EscribeUsuario(zk, tft, f.id, f.nombre, f.password, privilegio, f.habilitado)) {
              hecho = {{QStringLiteral("status"), QStringLiteral("Actualizado")},
                       {QStringLiteral("privilegio"), privilegio}};
            } else {
              falla(QStringLiteral("Error al actualizar el status en la terminal"));
            }
          } else if (borrar) {
            if (BorraUsuario(zk, tft, f.id)) {
              // The ID is kept rather than the row, because row numbers shift as soon as one is
              // removed.
              c.ids << f.id;
              ++c.suprimidos;
              hecho = {{QStringLiteral("status"), QString()}};
            } else {
              falla(QStringLiteral("Error al suprimir al usuario de la terminal"));
            }
          } else if (EscribeUsuario(zk, tft, f.id, f.nombre, f.password, f.privilegio, status)) {
            // The privilege of the row's role text: one shown as "?" goes back as 0.
            hecho = {{QStringLiteral("status"), QStringLiteral("Actualizado")}, {QStringLiteral("habilitado"), status}};
          } else {
            falla(QStringLiteral("Error al actualizar el status en la terminal"));
          }
          p.Dato(f.fila, hecho);
          ++c.procesados;
        }
        return c;
      },
      this,
      [this, borrar](const Corrida& c) {
        // Comes before the early returns, so a failed connection or a cancelled run also gives the
        // buttons back.
        Ocupado(false);
        if (!c.sesion.conectada) {
          Status(c.sesion.falla);
          return;
        }
        pnlEstacion->MuestraHechos(c.sesion.hechos);
        isTFTMachine = c.sesion.hechos.isTFTMachine;
        if (c.cancelada) {
          Status(QStringLiteral("%1 registros procesados, ¡ proceso cancelado por el usuario !").arg(c.procesados));
          return;
        }
        Status(borrar ? QStringLiteral("%1 registros Suprimidos").arg(c.suprimidos)
                      : QStringLiteral("%1 registros Procesados").arg(c.procesados));
        // Each ID is searched afresh: with rows 2 and 5 deleted, the second one sits at 4 once the
        // first is gone. The break leaves the inner loop right after the removal, when i no longer
        // points at the row it was testing.
        for (int id : c.ids)
          for (int i = 0; i < cds->rowCount(); ++i)
            if (cds->ID(i) == id) {
              cds->removeRow(i);
              break;
            }
      });
}

}  // namespace tornix::enroll
