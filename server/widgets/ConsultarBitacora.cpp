#include "ConsultarBitacora.h"

#include "shared/Instalacion.h"
#include "shared/widgets/Mensajes.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tornix {

TfraConsultarBitacora* TfraConsultarBitacora::Instancia = nullptr;

TfraConsultarBitacora::TfraConsultarBitacora(QWidget* owner) : QFrame(owner) {
  Instancia = this;
  setObjectName(QStringLiteral("fraConsultarBitacora"));
  auto* raiz = new QVBoxLayout(this);
  auto* barra = new QHBoxLayout;
  btnRefresh = new QPushButton(QStringLiteral("Actualizar"), this);
  btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
  barra->addWidget(btnRefresh);
  barra->addStretch();
  raiz->addLayout(barra);
  mmBitacora = new QPlainTextEdit(this);
  mmBitacora->setObjectName(QStringLiteral("mmBitacora"));
  mmBitacora->setReadOnly(true);
  mmBitacora->setLineWrapMode(QPlainTextEdit::NoWrap);
  mmBitacora->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  mmBitacora->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  raiz->addWidget(mmBitacora, 1);
  connect(btnRefresh, &QPushButton::clicked, this, &TfraConsultarBitacora::btnRefreshClick);
  LeeBitacora();
}

TfraConsultarBitacora::~TfraConsultarBitacora() {
  if (Instancia == this) Instancia = nullptr;
}

void TfraConsultarBitacora::LeeBitacora() {
  const QString carpeta = aseguraCarpeta(QStringLiteral("Bitacora"));
  const QString archivo = QDir(carpeta.isEmpty() ? rutaInstalacion(QStringLiteral("Bitacora")) : carpeta)
                              .absoluteFilePath(QStringLiteral("Bitacora.txt"));
  QFile f(archivo);
  if (!f.exists()) {
    mensajes::Error(this, QStringLiteral("Tornix Server"), QStringLiteral("No se pudeo leer la bitacora: ") + archivo);
    return;
  }
  if (!f.open(QIODevice::ReadOnly)) {
    mensajes::Error(this, QStringLiteral("Tornix Server"),
                    QStringLiteral("Error al leer la bitácora \r\r") + f.errorString());
    return;
  }
  mmBitacora->setPlainText(QString::fromUtf8(f.readAll()));
  mmBitacora->verticalScrollBar()->setValue(mmBitacora->verticalScrollBar()->maximum());
}

void TfraConsultarBitacora::btnRefreshClick() { LeeBitacora(); }

}  // namespace tornix
