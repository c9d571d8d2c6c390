/*
 * Drives a progress bar and its cancel button through one run: Inicia, then Muestra as the work
 * advances, then Termina.
 */
#include "Avance.h"

#include "shared/widgets/Controles.h"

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
}

void TfraAvance::Inicia(int total) {
  // The maximum is at least 1 because Qt draws a 0 to 0 range as a busy indicator; a total of 0
  // shows an empty bar instead.
  ProgressBar->setRange(0, std::max(total, 1));
  ProgressBar->setValue(0);
  btnCancelar->setEnabled(true);
}

void TfraAvance::Muestra(int hechas, int total) {
  ProgressBar->setRange(0, std::max(total, 1));
  ProgressBar->setValue(hechas);
}

void TfraAvance::Termina() { btnCancelar->setEnabled(false); }

}  // namespace tornix::db25
