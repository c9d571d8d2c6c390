/*
 * Reads a terminal's access definitions into a ticked grid and writes the ticked rows into a
 * database table, both as tasks on one worker. The window side checks and copies what a task
 * needs, the task uses the worker's database connection, and a closing callback updates the
 * widgets. Derived windows supply the texts, the device reading and the values to write; the rest
 * is shared. A reading must bring rows before an apply can start. Progress comes back as signals
 * that carry a row number or a status text.
 */
#include "LeerAcceso.h"

#include "BaseDatos.h"
#include "PanelEstacion.h"
#include "shared/widgets/ColumnaSelClic.h"
#include "shared/widgets/GridKit.h"
#include "shared/widgets/Mensajes.h"
#include "shared/Tools.h"
#include "zkem/sdk/SesionTerminal.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tornix::enroll {

namespace {
const QString kTitulo = QStringLiteral("Tornix Server");

// What a reading brings back: the facts and rows, or the status text of why not.
struct LecturaAcceso {
  QString falla;
  bool conectada = false;
  HechosTerminal hechos;
  QVector<FilaCatalogo> filas;
};

// Values a run sends: a row's "Status Proceso" (its number), the status line.
constexpr int kDatoStatus = -1;
}  // namespace

TfrmLeerAcceso::TfrmLeerAcceso(QWidget* parent, const Textos& t)
    : QDialog(parent),
      t_(t),
      conexion_(t.def.tabla + QStringLiteral("Lectura")),
      trabajo_(std::make_unique<TrabajoTerminales>(t.caption)) {
  setWindowTitle(t.caption);
  setModal(true);
  auto* raiz = new QVBoxLayout(this);
  pnlEstacion = new PanelEstacion(this);
  raiz->addWidget(pnlEstacion);

  auto* centro = new QHBoxLayout;
  auto* izquierda = new QVBoxLayout;
  auto* barra = new QHBoxLayout;
  cbSelTerminales = new QCheckBox(QStringLiteral("Sel"));
  cbSelTerminales->setObjectName(QStringLiteral("cbSelTerminales"));
  cbSelTerminales->setChecked(true);
  btnLeerTerminal = new QPushButton(QStringLiteral("Leer de la terminal"));
  btnLeerTerminal->setObjectName(QStringLiteral("btnLeerTerminal"));
  barra->addWidget(cbSelTerminales);
  barra->addWidget(btnLeerTerminal);
  barra->addStretch();
  izquierda->addLayout(barra);
  QVector<ModeloLista<FilaLeida>::Columna> columnas;
  // The getters capture their column number by value, since they outlive the loop. A row shorter
  // than the titles shows an empty cell, as value() returns an invalid QVariant past the end.
  for (int c = 0; c < t.def.titulos.size(); ++c)
    columnas.push_back({t.def.titulos[c], [c](const FilaLeida& f) { return f.valores.value(c); }});
  columnas.push_back({QStringLiteral("Status Proceso"), [](const FilaLeida& f) { return QVariant(f.status); }});
  leidos_ = new ModeloLista<FilaLeida>(columnas, this);
  sel_ = new ColumnaSelClic(this);
  sel_->setSourceModel(leidos_);
  gcTerminal = new GridKit(this);
  gcTerminal->setObjectName(t.gridTerminal);
  gcTerminal->setModel(sel_);
  izquierda->addWidget(gcTerminal, 1);
  centro->addLayout(izquierda, 1);
  btnActualizarTerminales = new QPushButton(QStringLiteral(">>"));
  btnActualizarTerminales->setObjectName(QStringLiteral("btnActualizarTerminales"));
  btnActualizarTerminales->setToolTip(QStringLiteral("Actualizar la DB"));
  centro->addWidget(btnActualizarTerminales);
  auto* derecha = new QVBoxLayout;
  btnCancelar = new QPushButton(QStringLiteral("Cancelar"));
  btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
  auto* barraDB = new QHBoxLayout;
  barraDB->addStretch();
  barraDB->addWidget(btnCancelar);
  derecha->addLayout(barraDB);
  QVector<ModeloLista<FilaCatalogo>::Columna> columnasDB;
  for (int c = 0; c < t.def.titulos.size(); ++c)
    columnasDB.push_back({t.def.titulos[c], [c](const FilaCatalogo& f) { return f.value(c); }});
  db_ = new ModeloLista<FilaCatalogo>(columnasDB, this);
  gcDB = new GridKit(this);
  gcDB->setObjectName(t.gridDB);
  gcDB->setModel(db_);
  derecha->addWidget(gcDB, 1);
  centro->addLayout(derecha, 1);
  raiz->addLayout(centro, 1);
  pnlStatus = CreaPanelStatus(this);
  raiz->addWidget(pnlStatus);
  resize(1000, 560);

  connect(pnlEstacion->btnSeleccionaEstaciones, &QPushButton::clicked, this,
          &TfrmLeerAcceso::btnSeleccionaEstacionesClick);
  connect(btnLeerTerminal, &QPushButton::clicked, this, &TfrmLeerAcceso::btnLeerTerminalClick);
  connect(btnActualizarTerminales, &QPushButton::clicked, this, &TfrmLeerAcceso::btnActualizarTerminalesClick);
  connect(btnCancelar, &QPushButton::clicked, this, &TfrmLeerAcceso::btnCancelarClick);
  connect(cbSelTerminales, &QCheckBox::clicked, this, &TfrmLeerAcceso::cbSelTerminalesClick);
  connect(gcTerminal->tabla(), &QAbstractItemView::clicked, this,
          [this](const QModelIndex& i) { sel_->Clic(gcTerminal, i); });

  connect(trabajo_.get(), &TrabajoTerminales::Avance, this, [this](int, const QString& texto) { Status(texto); });
  // The number is either kDatoStatus (-1), which can't clash with a row since rows count from 0,
  // or a row of the grid. The upper check drops texts for rows that are gone: the station button
  // stays usable during an apply and its handler empties the list.
  connect(trabajo_.get(), &TrabajoTerminales::Dato, this, [this](int, int clave, const QVariant& v) {
    if (clave == kDatoStatus)
      Status(v.toString());
    else if (clave < Leidos())
      ponStatus(clave, v.toString());
  });

  LimpiaEtiquetas();
  ConnectDB();
}

TfrmLeerAcceso::~TfrmLeerAcceso() { TerminaLectura(); }

// Has to run while the derived object is still whole, because the reading calls the virtual Lee
// from the worker. Afterwards trabajo_ is null, which makes the second call, from the base
// destructor, do nothing.
void TfrmLeerAcceso::TerminaLectura() {
  if (!trabajo_) return;
  trabajo_->Cancela();
  trabajo_.reset();
}

bool TfrmLeerAcceso::Corriendo() const { return trabajo_ && trabajo_->Corriendo(); }

void TfrmLeerAcceso::Status(const QString& texto) { pnlStatus->setText(texto); }
void TfrmLeerAcceso::Log(const QString& mensaje, const QString& error) const { Bitacora(t_.caption, mensaje, error); }

void TfrmLeerAcceso::LimpiaEtiquetas() {
  pnlEstacion->Limpia();
  pnlStatus->clear();
}

bool TfrmLeerAcceso::ConnectDB() { return ConectaDB(conexion_, t_.caption, this); }

void TfrmLeerAcceso::CreaColumnas() { leidos_->ponFilas({}); }

void TfrmLeerAcceso::RecibeEstacion(const QString&, const DatosEstacion& e) { LlenaEtiquetasEstacion(this, e); }

// The rows on screen belong to the previous station, so they are dropped without asking whether
// the picker brought a new one.
void TfrmLeerAcceso::btnSeleccionaEstacionesClick() {
  LimpiaEtiquetas();
  pnlEstacion->Selecciona(t_.opcion, this);
  CreaColumnas();
}

void TfrmLeerAcceso::btnLeerTerminalClick() {
  if (Corriendo()) return;
  isConnected = false;
  IP = pnlEstacion->IP();
  Estacion = pnlEstacion->Estacion();
  if (!pnlEstacion->Checa(this)) return;
  btnLeerTerminal->setEnabled(false);
  setCursor(Qt::BusyCursor);
  // The false and the empty braces stand for no USB link and no password, the places that
  // LeerUserInfo fills from its check box and edit.
  const Apertura apertura{Estacion, IP, false, {}, t_.caption};
  trabajo_->Tarea(
      [this, apertura](PasoTerminal& p) {
        LecturaAcceso l;
        SesionTerminal sesion;
        const SesionAbierta abierta = AbreConHechos(sesion, p.BaseDatos(t_.caption), apertura, hTodos);
        l.conectada = abierta.conectada;
        l.falla = abierta.falla;
        l.hechos = abierta.hechos;
        if (!l.conectada) return l;
        CZKEM& zk = sesion.zk();
        // Starts at -1 so that a call that leaves it untouched isn't taken for a terminal without
        // access control. An explicit 0 ends the reading with the facts but no rows.
        int acceso = -1;
        zk.GetACFun(acceso);
        if (acceso == 0) {
          l.falla = t_.sinControl;
          return l;
        }
        // Lee expects the device to be disabled already. The session is local to the task, so it
        // goes away when the task returns, on the early returns too.
        sesion.Deshabilita();
        l.filas = Lee(zk, l.hechos, p);
        return l;
      },
      this,
      [this](LecturaAcceso l) {
        btnLeerTerminal->setEnabled(true);
        unsetCursor();
        if (!l.conectada) {
          Status(l.falla);
          return;
        }
        // A terminal without access control still gets its facts shown; the rows of an earlier
        // reading stay until CreaColumnas further down.
        Modelo = l.hechos.Modelo;
        Serial = l.hechos.Serial;
        ProductVersion = l.hechos.ProductVersion;
        EngineVersion = l.hechos.EngineVersion;
        pnlEstacion->MuestraHechos(l.hechos);
        if (!l.falla.isEmpty()) {
          Status(l.falla);
          return;
        }
        isTFTMachine = l.hechos.isTFTMachine;
        isConnected = true;
        CreaColumnas();
        QVector<FilaLeida> leidas;
        for (const FilaCatalogo& f : l.filas) leidas.push_back({f, QString()});
        // Compares keys as numbers: as text, 10 would come before 2.
        std::sort(leidas.begin(), leidas.end(), [](const FilaLeida& a, const FilaLeida& b) {
          return a.valores.value(0).toInt() < b.valores.value(0).toInt();
        });
        leidos_->ponFilas(leidas);
        sel_->marcaTodos(cbSelTerminales->isChecked());
        gcTerminal->tabla()->resizeColumnsToContents();
        if (Leidos() > 0) gcTerminal->tabla()->setCurrentIndex(gcTerminal->proxy()->index(0, 1));
        Status(t_.concluida);
      });
}

// Column 0 is the key and decides between update and insert; Valores gives the columns to write.
// It works on the connection it is handed, because the apply calls it on the worker and conexion_
// belongs to the window.
bool TfrmLeerAcceso::EscribeDatos(const QSqlDatabase& db, const FilaCatalogo& fila) const {
  CatalogoDB tabla(db, t_.def);
  const int clave = fila.value(0).toInt();
  return tabla.Existe(clave) ? tabla.Actualiza(clave, Valores(fila)) : tabla.Inserta(clave, Valores(fila));
}

bool TfrmLeerAcceso::OpenDataDB() {
  const auto lista = CatalogoDB(conexion_.db(), t_.def).Lista();
  if (!lista) return false;
  db_->ponFilas(*lista);
  gcDB->tabla()->resizeColumnsToContents();
  if (FilasDB() > 0) gcDB->tabla()->setCurrentIndex(gcDB->proxy()->index(0, 0));
  return true;
}

void TfrmLeerAcceso::btnActualizarTerminalesClick() {
  if (Corriendo()) return;
  if (Leidos() == 0) {
    mensajes::Informacion(this, kTitulo, QStringLiteral("No hay registros por procesar"));
    return;
  }
  if (mensajes::Pregunta(this, kTitulo, t_.pregunta) != mensajes::Si) return;
  // This connection serves the reload at the end of the run; the task asks the worker for its own.
  // A failure stops here, before any row is written.
  if (!ConnectDB()) return;
  bCancelar = false;
  // The rows and ticks as they are now; the apply runs on the worker.
  QVector<std::pair<bool, FilaCatalogo>> filas;
  // Unticked rows are copied too, so that the position in this list equals the grid's row number,
  // which the p.Dato(i, ...) calls rely on.
  for (int i = 0; i < Leidos(); ++i) filas.push_back({Marcado(i), Leido(i)});
  btnActualizarTerminales->setEnabled(false);
  setCursor(Qt::BusyCursor);
  trabajo_->Tarea(
      [this, filas](PasoTerminal& p) {
        const QSqlDatabase db = p.BaseDatos(t_.caption);
        // Counts rows written, not rows looked at: with 10 rows, 4 of them ticked and 1 of those
        // failing, the closing text says 3.
        int k = 0;
        const int n = int(filas.size());
        for (int i = 0; i < n; ++i) {
          p.Dato(i, QString());
          p.Dato(kDatoStatus, QStringLiteral("Actualizando datos. Registro %1 de %2").arg(i).arg(n));
          // Tested between rows, so a cancel doesn't cut a row's write short; rows written before
          // it stay written.
          if (p.Cancelado())
            return QStringLiteral("%1 registros procesados, ¡ proceso cancelado por el usuario !").arg(k);
          if (!filas[i].first) continue;
          p.Dato(i, QStringLiteral("Actualizando..."));
          // Without a valid connection each ticked row is marked as failed and the run still
          // reaches its end.
          if (db.isValid() && EscribeDatos(db, filas[i].second)) {
            p.Dato(i, QStringLiteral("Actualizado"));
            ++k;
          } else {
            p.Dato(i, QStringLiteral("Error al procesar"));
          }
        }
        return QStringLiteral("Datos actualizados. %1 registros Procesados").arg(k);
      },
      this,
      [this](const QString& fin) {
        btnActualizarTerminales->setEnabled(true);
        unsetCursor();
        Status(fin);
        // Reloaded after a cancelled run as well, since some rows may already be in the table.
        OpenDataDB();
        gcTerminal->tabla()->resizeColumnsToContents();
      });
}

void TfrmLeerAcceso::btnCancelarClick() {
  bCancelar = true;
  trabajo_->Cancela();
}

void TfrmLeerAcceso::cbSelTerminalesClick() { sel_->marcaTodos(cbSelTerminales->isChecked()); }

// QDialog brings Escape and the window's close button here, so ignoring the call keeps the window
// open while a task still uses it.
void TfrmLeerAcceso::reject() {
  if (!Corriendo()) QDialog::reject();
}

// Row numbers here and in the four methods below are those of leidos_, in the key order set after
// a reading, not positions in the grid's proxy.
int TfrmLeerAcceso::Leidos() const { return leidos_->rowCount(); }
const FilaCatalogo& TfrmLeerAcceso::Leido(int r) const { return leidos_->fila(r).valores; }
bool TfrmLeerAcceso::Marcado(int r) const { return sel_->marcado(r); }
void TfrmLeerAcceso::Marca(int r, bool si) { sel_->marca(r, si); }
QString TfrmLeerAcceso::StatusProceso(int r) const { return leidos_->fila(r).status; }
int TfrmLeerAcceso::FilasDB() const { return db_->rowCount(); }

void TfrmLeerAcceso::ponStatus(int r, const QString& s) {
  FilaLeida f = leidos_->fila(r);
  f.status = s;
  leidos_->cambiaFila(r, std::move(f));
}

}  // namespace tornix::enroll
