#include "FrameConsulta.h"

#include "Controles.h"
#include "GridKit.h"
#include "Mensajes.h"

#include <QBoxLayout>
#include <QPushButton>

namespace tornix {

TfraConsulta::TfraConsulta(QWidget* padre, Barra barra, const QString& nombreGrid, std::function<QString()> titulo)
    : QFrame(padre), titulo_(std::move(titulo)) {
  const bool arriba = barra == Barra::Arriba;
  QBoxLayout* raiz = arriba ? static_cast<QBoxLayout*>(new QVBoxLayout(this)) : new QHBoxLayout(this);
  if (!arriba) raiz->setContentsMargins(0, 0, 0, 0);
  panelBarra_ = new QWidget(this);
  barra_ = arriba ? static_cast<QBoxLayout*>(new QHBoxLayout(panelBarra_)) : new QVBoxLayout(panelBarra_);
  barra_->setContentsMargins(0, 0, 0, 0);
  grid_ = new GridKit(this);
  grid_->setObjectName(nombreGrid);
  raiz->addWidget(panelBarra_);
  raiz->addWidget(grid_, 1);
}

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

TfraConsultaConexion::TfraConsultaConexion(QWidget* padre, const Config& cfg)
    : TfraConsulta(padre, Barra::Arriba, cfg.grid, [t = cfg.titulo] { return t; }),
      conexion_(cfg.conexion),
      contexto_(cfg.contexto),
      contextoConexion_(cfg.contextoConexion) {
  btnRefresh = Boton(this, QStringLiteral("btnRefresh"), cfg.refresco);
  barra_->addWidget(btnRefresh);
  barra_->addStretch();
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

TfraConsultaConexion::~TfraConsultaConexion() { conexion_.cierra(); }

bool TfraConsultaConexion::ConnectDB() {
  const ResultadoConexion r = tornix::ConnectDB(conexion_, contexto_, contextoConexion_);
  if (r.falla == ResultadoConexion::Conexion)
    mensajes::Error(this, QStringLiteral("Tornix Server"),
                    QStringLiteral("Error al conextares con la DB \r\r") + r.error);
  return r.ok();
}

void TfraConsultaConexion::btnRefreshClick() {
  if (ConnectDB()) AbreDatos();
}

}  // namespace tornix
