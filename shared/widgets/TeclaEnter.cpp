/*
 * Holds a callback in an event filter that is a child of the watched widget and so is freed with
 * it.
 */
#include "TeclaEnter.h"

#include <QKeyEvent>
#include <QWidget>

namespace tornix {

namespace {
class FiltroEnter : public QObject {
 public:
  FiltroEnter(QObject* padre, std::function<void()> f) : QObject(padre), f_(std::move(f)) {}
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::KeyPress) {
      const int k = static_cast<QKeyEvent*>(e)->key();
      if (k == Qt::Key_Return || k == Qt::Key_Enter) {
        f_();
        return true;
      }
    }
    return QObject::eventFilter(o, e);
  }

 private:
  std::function<void()> f_;
};
}  // namespace

void AlPulsarEnter(QWidget* control, std::function<void()> accion) {
  // Qt runs the filter installed last first, and it stops the key, so a second call on one widget
  // silences the earlier action.
  control->installEventFilter(new FiltroEnter(control, std::move(accion)));
}

}  // namespace tornix
