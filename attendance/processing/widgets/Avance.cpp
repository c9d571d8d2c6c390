#include "Avance.h"

#include "shared/widgets/Controles.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>

namespace tornix::db25 {

TfraAvance::TfraAvance(const char* nombreBarra, QWidget* padre) : QWidget(padre) {
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(0, 0, 0, 0);
  ProgressBar = new QProgressBar(this);
  ProgressBar->setObjectName(QString::fromLatin1(nombreBarra));
  ProgressBar->setValue(0);
  btnCancelar = Boton(this, "btnCancelar", QStringLiteral("Cancelar"));
  btnCancelar->setEnabled(false);
  h->addWidget(ProgressBar, 1);
  h->addWidget(btnCancelar);
  connect(btnCancelar, &QPushButton::clicked, this, [this] { cancelado_ = true; });
}

void TfraAvance::Inicia(int total) {
  cancelado_ = false;
  ProgressBar->setRange(0, std::max(total, 1));
  ProgressBar->setValue(0);
  btnCancelar->setEnabled(true);
}

void TfraAvance::Muestra(int hechas, int total) {
  ProgressBar->setRange(0, std::max(total, 1));
  ProgressBar->setValue(hechas);
}

bool TfraAvance::Avanza(int hechas, int total) {
  Muestra(hechas, total);
  QApplication::processEvents();
  return !cancelado_;
}

void TfraAvance::Termina() { btnCancelar->setEnabled(false); }

}  // namespace tornix::db25
