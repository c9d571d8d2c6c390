#include "LeerAcceso.h"

#include "BaseDatos.h"
#include "PanelEstacion.h"
#include "shared/widgets/ColumnaSelClic.h"
#include "shared/widgets/GridKit.h"
#include "shared/widgets/Mensajes.h"
#include "shared/Tools.h"
#include "zkem/sdk/SesionTerminal.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tornix::enroll {

namespace {
const QString kTitulo = QStringLiteral("Tornix Server");

struct Cursor {
  Cursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~Cursor() { QApplication::restoreOverrideCursor(); }
};
}  // namespace

TfrmLeerAcceso::TfrmLeerAcceso(QWidget* parent, const Textos& t)
    : QDialog(parent), t_(t), conexion_(t.def.tabla + QStringLiteral("Lectura")) {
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

  LimpiaEtiquetas();
  ConnectDB();
}

TfrmLeerAcceso::~TfrmLeerAcceso() = default;

void TfrmLeerAcceso::Status(const QString& texto) { pnlStatus->setText(texto); }
void TfrmLeerAcceso::Log(const QString& mensaje, const QString& error) const { Bitacora(t_.caption, mensaje, error); }

void TfrmLeerAcceso::LimpiaEtiquetas() {
  pnlEstacion->Limpia();
  pnlStatus->clear();
}

bool TfrmLeerAcceso::ConnectDB() { return ConectaDB(conexion_, t_.caption, this); }

void TfrmLeerAcceso::CreaColumnas() { leidos_->ponFilas({}); }

void TfrmLeerAcceso::RecibeEstacion(const QString&, const DatosEstacion& e) { LlenaEtiquetasEstacion(this, e); }

void TfrmLeerAcceso::btnSeleccionaEstacionesClick() {
  LimpiaEtiquetas();
  pnlEstacion->Selecciona(t_.opcion, this);
  CreaColumnas();
}

bool TfrmLeerAcceso::ConnectDevice(SesionTerminal& sesion) {
  isConnected = false;
  IP = pnlEstacion->IP();
  Estacion = pnlEstacion->Estacion();
  if (!pnlEstacion->Checa(this)) return false;
  QString falla;
  if (AbreTerminal(sesion, conexion_.db(), {Estacion, IP, false, {}, t_.caption}, falla) !=
      SesionTerminal::Resultado::Conectada) {
    Status(falla);
    return false;
  }
  CZKEM& zk = sesion.zk();
  HechosTerminal h;
  LeeHechos(zk, h, hTodos);
  Modelo = h.Modelo;
  Serial = h.Serial;
  ProductVersion = h.ProductVersion;
  EngineVersion = h.EngineVersion;
  pnlEstacion->MuestraHechos(h);
  int acceso = -1;
  zk.GetACFun(acceso);
  if (acceso == 0) {
    sesion.Cierra();
    Status(t_.sinControl);
    return false;
  }
  isTFTMachine = h.isTFTMachine;
  isConnected = true;
  return true;
}

void TfrmLeerAcceso::btnLeerTerminalClick() {
  if (corriendo_) return;
  corriendo_ = true;
  btnLeerTerminal->setEnabled(false);
  {
    SesionTerminal sesion;
    if (ConnectDevice(sesion)) {
      Cursor c;
      CreaColumnas();
      sesion.Deshabilita();
      const QVector<FilaCatalogo> filas = Lee(sesion.zk());
      sesion.Cierra();
      QVector<FilaLeida> leidas;
      for (const FilaCatalogo& f : filas) leidas.push_back({f, QString()});
      std::sort(leidas.begin(), leidas.end(), [](const FilaLeida& a, const FilaLeida& b) {
        return a.valores.value(0).toInt() < b.valores.value(0).toInt();
      });
      leidos_->ponFilas(leidas);
      sel_->marcaTodos(cbSelTerminales->isChecked());
      gcTerminal->tabla()->resizeColumnsToContents();
      if (Leidos() > 0) gcTerminal->tabla()->setCurrentIndex(gcTerminal->proxy()->index(0, 1));
      Status(t_.concluida);
    }
  }
  btnLeerTerminal->setEnabled(true);
  corriendo_ = false;
}

bool TfrmLeerAcceso::EscribeDatos(const FilaCatalogo& fila) {
  CatalogoDB db(conexion_.db(), t_.def);
  const int clave = fila.value(0).toInt();
  return db.Existe(clave) ? db.Actualiza(clave, Valores(fila)) : db.Inserta(clave, Valores(fila));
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
  if (corriendo_) return;
  if (Leidos() == 0) {
    mensajes::Informacion(this, kTitulo, QStringLiteral("No hay registros por procesar"));
    return;
  }
  if (mensajes::Pregunta(this, kTitulo, t_.pregunta) != mensajes::Si) return;
  corriendo_ = true;
  Cursor c;
  btnActualizarTerminales->setEnabled(false);
  QCoreApplication::processEvents();
  struct Fin {
    TfrmLeerAcceso* v;
    ~Fin() {
      v->btnActualizarTerminales->setEnabled(true);
      v->corriendo_ = false;
    }
  } fin{this};
  if (!ConnectDB()) return;
  bCancelar = false;
  int k = 0;
  const int n = Leidos();
  for (int i = 0; i < n; ++i) {
    ponStatus(i, QString());
    Status(QStringLiteral("Actualizando datos. Registro %1 de %2").arg(i).arg(n));
    QCoreApplication::processEvents();
    if (bCancelar) {
      Status(QStringLiteral("%1 registros procesados, ¡ proceso cancelado por el usuario !").arg(k));
      return;
    }
    if (!Marcado(i)) continue;
    ponStatus(i, QStringLiteral("Actualizando..."));
    if (EscribeDatos(Leido(i))) {
      ponStatus(i, QStringLiteral("Actualizado"));
      ++k;
    } else {
      ponStatus(i, QStringLiteral("Error al procesar"));
    }
  }
  Status(QStringLiteral("Datos actualizados. %1 registros Procesados").arg(k));
  OpenDataDB();
  gcTerminal->tabla()->resizeColumnsToContents();
}

void TfrmLeerAcceso::btnCancelarClick() { bCancelar = true; }

void TfrmLeerAcceso::cbSelTerminalesClick() { sel_->marcaTodos(cbSelTerminales->isChecked()); }

void TfrmLeerAcceso::reject() {
  if (!corriendo_) QDialog::reject();
}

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
