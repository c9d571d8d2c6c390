#include "ConsultaServidor.h"

#include "shared/widgets/GridKit.h"
#include "shared/widgets/Mensajes.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tornix {

TfraConsultaServidor::TfraConsultaServidor(QWidget* owner, const Config& cfg)
    : QFrame(owner), conexion_(cfg.conexion), cfg_(cfg) {
  auto* raiz = new QVBoxLayout(this);
  barra_ = new QHBoxLayout;
  btnRefresh = new QPushButton(QStringLiteral("Actualizar"));
  btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
  barra_->addWidget(btnRefresh);
  barra_->addStretch();
  auto boton = [this](const char* nombre, const char* texto, const char* hint) {
    auto* b = new QPushButton(QString::fromUtf8(texto));
    b->setObjectName(QString::fromLatin1(nombre));
    b->setToolTip(QString::fromUtf8(hint));
    barra_->addWidget(b);
    return b;
  };
  btnExportaExcel = boton("btnExportaExcel", "Excel", "Exporta a Excel");
  btnExportaXLM = boton("btnExportaXLM", "XML", "Exporta a XLM");
  btnExportaTXT = boton("btnExportaTXT", "TXT", "Exporta a TXT");
  btnExportaHTML = boton("btnExportaHTML", "HTML", "Exporta a HTML");
  raiz->addLayout(barra_);

  grid_ = new GridKit(this);
  grid_->setObjectName(cfg.grid);
  grid_->tabla()->setObjectName(cfg.grid + QStringLiteral("DBTableView"));
  raiz->addWidget(grid_, 1);

  connect(btnRefresh, &QPushButton::clicked, this, &TfraConsultaServidor::btnRefreshClick);
  connect(btnExportaExcel, &QPushButton::clicked, this, &TfraConsultaServidor::btnExportaExcelClick);
  connect(btnExportaXLM, &QPushButton::clicked, this, &TfraConsultaServidor::btnExportaXLMClick);
  connect(btnExportaTXT, &QPushButton::clicked, this, &TfraConsultaServidor::btnExportaTXTClick);
  connect(btnExportaHTML, &QPushButton::clicked, this, &TfraConsultaServidor::btnExportaHTMLClick);
}

TfraConsultaServidor::~TfraConsultaServidor() { conexion_.cierra(); }

bool TfraConsultaServidor::ConnectDB() {
  const ResultadoConexion r = tornix::ConnectDB(conexion_, QStringLiteral("TornixServer"), cfg_.contextoConexion);
  if (r.falla == ResultadoConexion::Conexion)
    mensajes::Error(this, QStringLiteral("Tornix Server"),
                    QStringLiteral("Error al conextares con la DB \r\r") + r.error);
  return r.ok();
}

void TfraConsultaServidor::btnRefreshClick() {
  if (ConnectDB()) AbreDatos();
}

void TfraConsultaServidor::btnExportaExcelClick() { grid_->exportaExcel(cfg_.tituloExporta); }
void TfraConsultaServidor::btnExportaXLMClick() { grid_->exportaXML(cfg_.tituloExporta); }
void TfraConsultaServidor::btnExportaTXTClick() { grid_->exportaTXT(cfg_.tituloExporta); }
void TfraConsultaServidor::btnExportaHTMLClick() { grid_->exportaHTML(cfg_.tituloExporta); }

}  // namespace tornix
