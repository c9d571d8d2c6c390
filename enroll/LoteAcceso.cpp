/*
 * Runs a batch that sends the ticked entries to each terminal the base dialog hands over.
 * InitDatos starts both list reads, and MuestraEntradas fills the entry grid when its rows arrive.
 * AntesDeEjecutar then asks for confirmation and copies the ticked rows into marcadas_.
 * ProcesaTerminal works from that copy on the run's worker, so it never touches the grid, and
 * subclasses supply the list and the write of one entry.
 */
#include "LoteAcceso.h"

#include "shared/widgets/ColumnaSelClic.h"
#include "shared/widgets/GridKit.h"
#include "shared/widgets/Mensajes.h"
#include "shared/Tools.h"
#include "zkem/sdk/SesionTerminal.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace tornix::enroll {

namespace {

const QString kCancelado = QStringLiteral("¡ Proceso cancelado por el usuario !");

TfrmTerminalesLote::Config config(const TfrmLoteAcceso::Textos& t) {
  TfrmTerminalesLote::Config c;
  c.caption = t.caption;
  c.accion = t.accion;
  c.textoAccion = t.textoAccion;
  c.contexto = t.contexto;
  c.textoInicio = QStringLiteral("Actualizando terminales...");
  c.textoProgreso = QStringLiteral("Actualizando...");
  c.textoCancelado = kCancelado;
  c.sinUSB = true;
  c.errorTabla = QStringLiteral("Error al abrir la tabla de TSTerminales");
  return c;
}

}  // namespace

// The base is built before t_, so config() has to work from the parameter t.
TfrmLoteAcceso::TfrmLoteAcceso(QWidget* parent, const Textos& t) : TfrmTerminalesLote(parent, config(t)), t_(t) {
  cbSelEntradas = new QCheckBox(QStringLiteral("Sel"));
  cbSelEntradas->setObjectName(t.check);
  cbSelEntradas->setChecked(true);
  pnlArriba->addWidget(cbSelEntradas);
  selEntradas_ = new ColumnaSelClic(this);
  gcEntradas = new GridKit(this);
  gcEntradas->setObjectName(t.grid);
  pnlArriba->addWidget(gcEntradas, 1);
  connect(cbSelEntradas, &QCheckBox::clicked, this, &TfrmLoteAcceso::cbSelEntradasClick);
  connect(gcEntradas->tabla(), &QAbstractItemView::clicked, this,
          [this](const QModelIndex& i) { selEntradas_->Clic(gcEntradas, i); });
  resize(900, 640);
  // The action waits for both lists.
  connect(this, &TfrmTerminalesLote::TerminalesLeidas, this, [this] { btnAccion->setEnabled(!Leyendo()); });
}

// Called here because marcadas_ and t_, which ProcesaTerminal uses, are already destroyed when the
// base destructor runs.
TfrmLoteAcceso::~TfrmLoteAcceso() { TerminaCorrida(); }

void TfrmLoteAcceso::InitDatos() {
  btnAccion->setEnabled(false);
  // A call during a read leaves that read to finish instead of queuing another. LeeEntradas() is
  // evaluated here on the window's thread; only the function it returns runs on the reader.
  if (!lector_.Corriendo())
    lector_.Tarea([lee = LeeEntradas(), contexto = t_.contexto](PasoTerminal& p) { return lee(p.BaseDatos(contexto)); },
                  this, [this](const ListaEntradas& l) { MuestraEntradas(l); });
  TfrmTerminalesLote::InitDatos();
}

TfrmLoteAcceso::LecturaEntradas TfrmLoteAcceso::LecturaCatalogo(DefCatalogo def) const {
  def.contexto = t_.contexto;
  return [def](const QSqlDatabase& db) {
    ListaEntradas l;
    // Titles are filled in before the read, so a failed one still gives a grid with headings and
    // no rows.
    l.titulos = def.titulos;
    const auto lista = CatalogoDB(db, def).Lista();
    l.ok = lista.ok();
    if (lista) l.filas = *lista;
    return l;
  };
}

void TfrmLoteAcceso::MuestraEntradas(const ListaEntradas& l) {
  QVector<ModeloLista<FilaCatalogo>::Columna> columnas;
  for (int c = 0; c < l.titulos.size(); ++c)
    columnas.push_back({l.titulos[c], [c](const FilaCatalogo& f) { return f.value(c); }});
  delete entradas_;
  entradas_ = new ModeloLista<FilaCatalogo>(columnas, this);
  entradas_->ponFilas(l.filas);
  selEntradas_->setSourceModel(entradas_);
  gcEntradas->setModel(selEntradas_);
  // New rows start ticked, matching the initial state of the "Sel" box. AlCargarEntradas comes
  // later, so a subclass can change these ticks.
  selEntradas_->marcaTodos(true);
  gcEntradas->tabla()->resizeColumnsToContents();
  AlCargarEntradas(l);
  if (!l.ok) Log(t_.errAbrir);
  // If the terminal list is still being read, the button stays disabled until TerminalesLeidas
  // arrives.
  btnAccion->setEnabled(!Leyendo());
}

int TfrmLoteAcceso::Entradas() const { return entradas_ ? entradas_->rowCount() : 0; }
// Needs a loaded list and a row below Entradas(), which is 0 until the first load.
const FilaCatalogo& TfrmLoteAcceso::Entrada(int r) const { return entradas_->fila(r); }
bool TfrmLoteAcceso::EntradaMarcada(int r) const { return selEntradas_->marcado(r); }
void TfrmLoteAcceso::MarcaEntrada(int r, bool si) { selEntradas_->marca(r, si); }

void TfrmLoteAcceso::cbSelEntradasClick() { selEntradas_->marcaTodos(cbSelEntradas->isChecked()); }

void TfrmLoteAcceso::Log(const QString& mensaje, const QString& error) const { Bitacora(t_.contexto, mensaje, error); }

bool TfrmLoteAcceso::AntesDeEjecutar() {
  if (Leyendo()) return false;
  if (mensajes::Pregunta(this, QStringLiteral("Tornix Server"), t_.pregunta) != mensajes::Si) return false;
  if (Entradas() == 0) {
    mensajes::Informacion(this, t_.tituloSinEntradas, t_.sinEntradas);
    return false;
  }
  if (Registros() == 0) {
    mensajes::Informacion(this, t_.tituloSinEntradas, QStringLiteral("No hay terminales en la DB"));
    return false;
  }
  // Row numbers are kept with the values: with rows 1 and 3 ticked out of 5, marcadas_ holds two
  // pairs and totalEntradas_ is 5, so EscribeEntrada receives row 3 of 5, not 2 of 2.
  marcadas_.clear();
  totalEntradas_ = Entradas();
  for (int i = 0; i < totalEntradas_; ++i)
    if (EntradaMarcada(i)) marcadas_.push_back({i, Entrada(i)});
  return true;
}

// The code is the ResultadoTerminal that ProcesaTerminal returned as an int.
QString TfrmLoteAcceso::TextoStatus(int codigo, int, int) const {
  return TextoResultado(static_cast<ResultadoTerminal>(codigo));
}

int TfrmLoteAcceso::ProcesaTerminal(PasoLote& p) {
  // The session enables the terminal again and disconnects on every way out.
  SesionTerminal sesion;
  QString falla;
  const auto r = AbreTerminal(sesion, p.db(), {p.estacion, p.ip, false, {}, t_.contexto}, falla);
  if (r != SesionTerminal::Resultado::Conectada) {
    p.Status(TextoFallaConexion(sesion.CodigoError(), p.ip));
    // A rejected password keeps its own result; the other connection failures become Error.
    return int(r == SesionTerminal::Resultado::ClaveRechazada ? ResultadoTerminal::ClaveRechazada
                                                              : ResultadoTerminal::Error);
  }
  CZKEM& zk = sesion.zk();
  sesion.Deshabilita();
  HechosTerminal h;
  LeeHechos(zk, h, hModelo | hSerial | hFirmware | hSDK | hTFT);
  if (t_.controlAcceso) {
    // Starts at -1 so that only a 0 reported by the terminal skips it; if GetACFun leaves the
    // value alone, the run goes on.
    int acceso = -1;
    zk.GetACFun(acceso);
    if (acceso == 0) return int(ResultadoTerminal::SinControlAcceso);
  }
  if (!AntesDeEntradas(p, zk, h)) return int(ResultadoTerminal::Error);
  bool errores = false;
  if (RecorreEntradas()) {
    for (const auto& [fila, entrada] : marcadas_) {
      // Checked before each entry, so one already begun is completed and those written earlier
      // stay on the terminal.
      if (p.Cancelado()) {
        p.Status(kCancelado);
        return int(ResultadoTerminal::Inconclusa);
      }
      // A refused entry does not stop the following ones. With one refused out of three, the
      // terminal ends as ConErrores if erroresCuentan is set and as Actualizada otherwise.
      if (!EscribeEntrada(p, zk, h, entrada, fila, totalEntradas_)) errores = true;
    }
  }
  return int(errores && t_.erroresCuentan ? ResultadoTerminal::ConErrores : ResultadoTerminal::Actualizada);
}

}  // namespace tornix::enroll
