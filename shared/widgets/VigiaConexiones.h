#pragma once
// The programs' connections checked at the user's next action: a connection
// that the server lost (it restarted, the network was cut) is opened again
// before the action uses it, and while the server cannot be reached the user is
// told so once, in Spanish, until it is reached again.
#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <functional>

namespace tornix {

class VigiaConexiones : public QObject {
 public:
  // Shows a text to the user; called after the event that found the server
  // unreachable. Without one, the program's warning box over the active window.
  using Avisa = std::function<void(const QString& texto)>;

  // After a check that failed, the next one waits this long (a server that
  // does not answer is not asked at every key).
  static constexpr int kPausaTrasFallaMs = 3000;

  // Watches the application's events on the calling thread's connections
  // (AseguraConexionesDelHilo) from now on, while the object lives.
  explicit VigiaConexiones(Avisa avisa = {}, int pausaTrasFallaMs = kPausaTrasFallaMs, QObject* parent = nullptr);
  ~VigiaConexiones() override;

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  static bool EsAccion(const QEvent* evento);
  void Revisa();

  Avisa avisa_;
  int pausaMs_;
  bool avisado_ = false;   // told that the server cannot be reached, not reached since
  bool revisado_ = false;  // checked since the event loop last ran
  QElapsedTimer falla_;    // since the last failed check
};

}  // namespace tornix
