#include "VigiaConexiones.h"

#include "Mensajes.h"
#include "shared/Conexion.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

namespace tornix {

VigiaConexiones::VigiaConexiones(Avisa avisa, int pausaTrasFallaMs, QObject* parent)
    : QObject(parent), avisa_(std::move(avisa)), pausaMs_(pausaTrasFallaMs) {
  QApplication::instance()->installEventFilter(this);
}

VigiaConexiones::~VigiaConexiones() {
  if (QApplication::instance()) QApplication::instance()->removeEventFilter(this);
}

// A click, or a key that runs something (Enter, the space bar on a button, a
// function key, a shortcut); typing is not an action.
bool VigiaConexiones::EsAccion(const QEvent* evento) {
  switch (evento->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Shortcut: return true;
    case QEvent::KeyPress: {
      const auto* k = static_cast<const QKeyEvent*>(evento);
      if (k->isAutoRepeat()) return false;
      const int tecla = k->key();
      return tecla == Qt::Key_Return || tecla == Qt::Key_Enter || tecla == Qt::Key_Space ||
             (tecla >= Qt::Key_F1 && tecla <= Qt::Key_F35) ||
             (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    }
    default: return false;
  }
}

bool VigiaConexiones::eventFilter(QObject* objeto, QEvent* evento) {
  if (EsAccion(evento) && objeto->isWidgetType()) Revisa();
  return QObject::eventFilter(objeto, evento);
}

void VigiaConexiones::Revisa() {
  // An event reaches the filter again for each widget it passes on its way up:
  // the connections are checked once until the event loop runs again.
  if (revisado_) return;
  revisado_ = true;
  QTimer::singleShot(0, this, [this] { revisado_ = false; });
  if (falla_.isValid() && !falla_.hasExpired(pausaMs_)) return;
  const Resultado<> r = AseguraConexionesDelHilo();
  if (r) {
    falla_.invalidate();
    avisado_ = false;
    return;
  }
  falla_.start();
  if (avisado_) return;
  avisado_ = true;
  // Shown once the action's own event is done with.
  QTimer::singleShot(0, this, [this, texto = r.error()] {
    if (avisa_)
      avisa_(texto);
    else
      mensajes::Advertencia(QApplication::activeWindow(), {}, texto);
  });
}

}  // namespace tornix
