/*
 * Lays out a bar of controls and a GridKit grid, and exports that grid under the list's title. The
 * base constructor makes the bar empty, and the two derived constructors fill barra_ and connect
 * the buttons. Each export button or menu entry ends in the virtual Exporta, so one override
 * changes them all. In the frame with its own connection, a refresh opens the connection first and
 * reads the data only if that succeeded.
 */
#include "FrameConsulta.h"

#include "Controles.h"
#include "GridKit.h"
#include "Mensajes.h"

#include <QBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace tornix {

TfraConsulta::TfraConsulta(QWidget* padre, Barra barra, const QString& nombreGrid, std::function<QString()> titulo)
    : QFrame(padre), titulo_(std::move(titulo)) {
  const bool arriba = barra == Barra::Arriba;
  // The vertical layout is installed on the frame as it is created. The horizontal one starts
  // without an owner and is adopted below, by setLayout or by addLayout, depending on where the
  // bar goes.
  QBoxLayout* raiz = arriba ? static_cast<QBoxLayout*>(new QVBoxLayout(this)) : new QHBoxLayout;
  if (barra == Barra::Izquierda) {
    setLayout(raiz);
    raiz->setContentsMargins(0, 0, 0, 0);
  } else if (barra == Barra::IzquierdaBajoPanel) {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    panelSuperior_ = new QWidget(this);
    v->addWidget(panelSuperior_);
    v->addLayout(raiz, 1);
  }
  panelBarra_ = new QWidget(this);
  // The bar runs across the direction of `raiz`: a row of controls when it is above the grid, a
  // column when it is at the left.
  barra_ = arriba ? static_cast<QBoxLayout*>(new QHBoxLayout(panelBarra_)) : new QVBoxLayout(panelBarra_);
  barra_->setContentsMargins(0, 0, 0, 0);
  grid_ = new GridKit(this);
  grid_->setObjectName(nombreGrid);
  raiz->addWidget(panelBarra_);
  // The stretch gives the grid the spare room, while the bar keeps the size its controls ask for.
  raiz->addWidget(grid_, 1);
}

// The title function is called at each export, so a title that depends on the search reflects the
// list as it is at that moment.
void TfraConsulta::Exporta(Exportacion formato) {
  switch (formato) {
    case Exportacion::Excel: grid_->exportaExcel(Titulo()); break;
    case Exportacion::XML: grid_->exportaXML(Titulo()); break;
    case Exportacion::TXT: grid_->exportaTXT(Titulo()); break;
    case Exportacion::HTML: grid_->exportaHTML(Titulo()); break;
  }
}

void TfraConsulta::btnExportaExcelClick() { Exporta(Exportacion::Excel); }
void TfraConsulta::btnExportaXLMClick() { Exporta(Exportacion::XML); }
void TfraConsulta::btnExportaTXTClick() { Exporta(Exportacion::TXT); }
void TfraConsulta::btnExportaHTMLClick() { Exporta(Exportacion::HTML); }

TfraListaBusqueda::TfraListaBusqueda(QWidget* padre, const QString& nombreGrid, std::function<QString()> titulo,
                                     const QString& opciones)
    : TfraConsulta(padre, Barra::IzquierdaBajoPanel, nombreGrid, std::move(titulo)), cxView(grid_) {
  // Another name for the panel the base made, not a second widget; the bar and the grid get public
  // names in the same way.
  panelBusqueda = panelSuperior_;
  auto* filas = new QVBoxLayout(panelBusqueda);
  filas->setContentsMargins(4, 4, 4, 4);
  filas->setSpacing(2);
  filaBusqueda_ = new QHBoxLayout;
  filas->addLayout(filaBusqueda_);
  bbBuscar = BotonTexto(panelBusqueda, QStringLiteral("bbBuscar"), QStringLiteral("Buscar"),
                        QStringLiteral("Ejecutar Consulta"));
  filaBusqueda_->addWidget(bbBuscar);

  spnlBarraIzquierda = panelBarra_;
  spnlBarraIzquierda->setObjectName(QStringLiteral("spnlBarraIzquierda"));
  // Each call appends to the bar, so the order of the calls below is the order on screen, top to
  // bottom.
  const auto boton = [&](const char* nombre, const QString& texto, const QString& hint) {
    QToolButton* b = BotonTexto(spnlBarraIzquierda, QLatin1String(nombre), texto, hint);
    b->setMinimumWidth(64);
    barra_->addWidget(b);
    return b;
  };
  btnOrdenar = boton("btnOrdenar", QStringLiteral("Ordenar"), QStringLiteral("Ordenar"));
  sbFiltro = boton("sbFiltro", QStringLiteral("Filtrar"),
                   QStringLiteral("Agrupar, filtrar y ordenar (para imprmir en un orden diferente use el botón "
                                  "Ordenar)"));
  btnImprimir = boton("btnImprimir", QStringLiteral("Imprimir"), QStringLiteral("Imprimir"));
  btnExportaExcel = boton("btnExportaExcel", QStringLiteral("Excel"), QStringLiteral("Exportar a Excel"));
  btnAyuda = boton("btnAyuda", QStringLiteral("Ayuda"), QStringLiteral("Ayuda"));
  JvNavIconButton = boton("JvNavIconButton", opciones, QStringLiteral("Opciones Varias"));
  barra_->addStretch();
  PopupMenuExportaciones = new QMenu(JvNavIconButton);
  PopupMenuExportaciones->setObjectName(QStringLiteral("PopupMenuExportaciones"));
  mnuExportaHTML = Accion(PopupMenuExportaciones, QStringLiteral("mnuExportaHTML"), QStringLiteral("Exportar a HTML"));
  mnuExportaXML = Accion(PopupMenuExportaciones, QStringLiteral("mnuExportaXML"), QStringLiteral("Exportar a XML"));
  mnuExportaTXT = Accion(PopupMenuExportaciones, QStringLiteral("mnuExportaTXT"), QStringLiteral("Exportar a TXT"));
  JvNavIconButton->setMenu(PopupMenuExportaciones);
  // A plain click opens the menu, as this button has no action of its own.
  JvNavIconButton->setPopupMode(QToolButton::InstantPopup);
  // Disabling the bar disables the buttons inside it, the exports' menu button included. This
  // class does not enable it again, so the list has to do so once it has rows.
  spnlBarraIzquierda->setEnabled(false);

  cxView->muestraFiltros(false);
  // GridKit turns header sorting on when it is built. It goes off here to agree with filtros_,
  // which starts false.
  cxView->tabla()->setSortingEnabled(false);
  cxView->tabla()->setEditTriggers(QAbstractItemView::NoEditTriggers);

  // Only the filter and the exports are connected here; the search, sort, print and help buttons
  // are left for the list to connect.
  connect(sbFiltro, &QToolButton::clicked, this, &TfraListaBusqueda::sbFiltroClick);
  connect(btnExportaExcel, &QToolButton::clicked, this, &TfraConsulta::btnExportaExcelClick);
  connect(mnuExportaHTML, &QAction::triggered, this, &TfraListaBusqueda::mnuExportaHTMLClick);
  connect(mnuExportaXML, &QAction::triggered, this, &TfraListaBusqueda::mnuExportaXMLClick);
  connect(mnuExportaTXT, &QAction::triggered, this, &TfraListaBusqueda::mnuExportaTXTClick);
}

// Header sorting goes on and off together with the filter row. Hiding the row does not clear its
// texts, so a filter typed earlier still limits the rows shown and exported.
void TfraListaBusqueda::sbFiltroClick() {
  filtros_ = !filtros_;
  cxView->muestraFiltros(filtros_);
  cxView->tabla()->setSortingEnabled(filtros_);
}

void TfraListaBusqueda::mnuExportaHTMLClick() { Exporta(Exportacion::HTML); }
void TfraListaBusqueda::mnuExportaXMLClick() { Exporta(Exportacion::XML); }
void TfraListaBusqueda::mnuExportaTXTClick() { Exporta(Exportacion::TXT); }

// The title is copied into the function, since `cfg` need not outlive the constructor.
TfraConsultaConexion::TfraConsultaConexion(QWidget* padre, const Config& cfg)
    : TfraConsulta(padre, Barra::Arriba, cfg.grid, [t = cfg.titulo] { return t; }),
      conexion_(cfg.conexion),
      contexto_(cfg.contexto),
      contextoConexion_(cfg.contextoConexion) {
  btnRefresh = Boton(this, QStringLiteral("btnRefresh"), cfg.refresco);
  barra_->addWidget(btnRefresh);
  barra_->addStretch();
  // Each entry refers to the member pointer itself, so the loop assigns the public button fields
  // through it. The entries must keep the order of the captions and hints in Config: index 1 pairs
  // btnExportaXLM with the second caption, the second hint and the XML slot.
  const struct {
    const char* nombre;
    QPushButton*& boton;
    void (TfraConsulta::*slot)();
  } exporta[] = {{"btnExportaExcel", btnExportaExcel, &TfraConsulta::btnExportaExcelClick},
                 {"btnExportaXLM", btnExportaXLM, &TfraConsulta::btnExportaXLMClick},
                 {"btnExportaTXT", btnExportaTXT, &TfraConsulta::btnExportaTXTClick},
                 {"btnExportaHTML", btnExportaHTML, &TfraConsulta::btnExportaHTMLClick}};
  for (int i = 0; i < 4; ++i) {
    exporta[i].boton = Boton(this, QString::fromLatin1(exporta[i].nombre), cfg.exporta[i], cfg.hints[i]);
    barra_->addWidget(exporta[i].boton);
    connect(exporta[i].boton, &QPushButton::clicked, this, exporta[i].slot);
  }
  connect(btnRefresh, &QPushButton::clicked, this, &TfraConsultaConexion::btnRefreshClick);
}

// Runs before the base destructors, so the connection is closed while the grid still exists.
TfraConsultaConexion::~TfraConsultaConexion() { conexion_.cierra(); }

bool TfraConsultaConexion::ConnectDB() {
  // The qualified name is needed because this method hides the free function. A box appears only
  // for a failure of kind Conexion; other failures are told to the caller just by the false
  // result.
  const ResultadoConexion r = tornix::ConnectDB(conexion_, contexto_, contextoConexion_);
  if (r.falla == ResultadoConexion::Conexion)
    mensajes::Error(this, QStringLiteral("Tornix Server"),
                    QStringLiteral("Error al conextares con la DB \r\r") + r.error);
  return r.ok();
}

void TfraConsultaConexion::btnRefreshClick() {
  // If the connection is refused AbreDatos is not called, and the grid is left as it was.
  if (ConnectDB()) AbreDatos();
}

}  // namespace tornix
