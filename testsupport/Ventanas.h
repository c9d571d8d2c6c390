#pragma once
// Window tests: a click on a named control, and work on the next modal window.
// Header only; the tests that use it link Qt Widgets themselves.

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QTest>
#include <QTimer>

#include <functional>

namespace tornix::test {

// Clicks the enabled button or check box `nombre` among the children of `w`
// (a check box on its box).
inline void clic(QWidget* w, const char* nombre) {
  auto* b = w->findChild<QAbstractButton*>(QString::fromLatin1(nombre));
  QVERIFY2(b && b->isEnabled(), nombre);
  if (qobject_cast<QCheckBox*>(b))
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
  else
    QTest::mouseClick(b, Qt::LeftButton);
}

// Waits until a terminal batch dialog's list, read on its worker, has come in.
template <class Ventana>
bool esperaTerminales(Ventana& v, int ms = 20000) {
  return QTest::qWaitFor([&v] { return !v.LeyendoTerminales(); }, ms);
}

// Runs `f` on the next modal window once it is shown, then closes it when `f` left it open.
template <class Ventana>
void enElModal(std::function<void(Ventana*)> f) {
  QTimer::singleShot(0, [f] {
    auto* v = qobject_cast<Ventana*>(QApplication::activeModalWidget());
    QVERIFY(v);
    QVERIFY(QTest::qWaitForWindowExposed(v));
    f(v);
    if (v->isVisible()) static_cast<QDialog*>(v)->reject();
  });
}

}  // namespace tornix::test
