/*
 * Keeps named frames on the sheets of a tab widget and runs one dialog at a time. A sheet's object
 * name is its frame's key in frames_, which is how Cierra gets from a tab index to the frame.
 */
#include "AnfitrionFrames.h"

#include <QDialog>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tornix {

AnfitrionFrames::~AnfitrionFrames() {
  for (const QPointer<QWidget>& f : std::as_const(frames_)) delete f.data();
}

QWidget* AnfitrionFrames::Abre(const QString& tab, const QString& caption, const std::function<QWidget*()>& crea) {
  for (int i = 0; i < tabs_->count(); ++i) {
    if (tabs_->widget(i)->objectName() == tab) {
      tabs_->setTabVisible(i, true);
      tabs_->setCurrentIndex(i);
    }
  }
  if (QPointer<QWidget> existente = frames_.value(tab)) {
    existente->show();
    return existente;
  }
  QWidget* frame = crea ? crea() : nullptr;
  if (!frame) return nullptr;
  auto* hoja = new QWidget;
  hoja->setObjectName(tab);
  auto* l = new QVBoxLayout(hoja);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(frame);
  frames_.insert(tab, frame);
  tabs_->setCurrentIndex(tabs_->addTab(hoja, caption));
  frame->show();
  return frame;
}

void AnfitrionFrames::Cierra(int indice) {
  QWidget* hoja = tabs_->widget(indice);
  if (!hoja) return;
  tabs_->removeTab(indice);
  // Taking the entry out lets a later Abre build the frame anew.
  if (QPointer<QWidget> f = frames_.take(hoja->objectName())) delete f.data();
  hoja->deleteLater();
}

void AnfitrionFrames::Ejecuta(const std::function<QDialog*()>& crea) {
  if (dialogo_ || !crea) return;
  QDialog* d = crea();
  if (!d) return;
  dialogo_ = d;
  d->exec();
  // If the dialog was already deleted during exec, the QPointer is null and the delete does
  // nothing.
  delete dialogo_.data();
}

}  // namespace tornix
