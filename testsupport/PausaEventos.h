#pragma once
// How long the calling thread's event loop went without answering: a short
// timer's longest gap between two ticks while the object lives. Header only.
//
//   test::PausaEventos pausa;
//   ... drive the window, wait with QTRY_* ...
//   QVERIFY2(pausa.mayor() < kPausaTolerada, ...);

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace tornix::test {

// The longest gap the tests allow a window: far below what one blocking
// terminal call costs (seconds), above the scheduling delays of a loaded
// two-core machine. bench_ventanas measures the real figure.
inline constexpr qint64 kPausaTolerada = 250;

class PausaEventos : public QObject {
 public:
  explicit PausaEventos(int intervaloMs = 5) {
    reloj_.start();
    connect(&timer_, &QTimer::timeout, this, [this] {
      const qint64 ahora = reloj_.elapsed();
      mayor_ = std::max(mayor_, ahora - ultimo_);
      ultimo_ = ahora;
    });
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.start(intervaloMs);
  }
  // Milliseconds of the longest gap so far (the one in progress included).
  qint64 mayor() const { return std::max(mayor_, reloj_.elapsed() - ultimo_); }
  void reinicia() {
    ultimo_ = reloj_.elapsed();
    mayor_ = 0;
  }

 private:
  QTimer timer_;
  QElapsedTimer reloj_;
  qint64 ultimo_ = 0, mayor_ = 0;
};

}  // namespace tornix::test
