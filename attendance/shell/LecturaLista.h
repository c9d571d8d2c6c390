#pragma once
#include "attendance/context/LoginAparte.h"
#include "attendance/context/ModeloConsulta.h"
#include "shared/Resultado.h"

#include <QObject>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>

namespace tornix {
class TrabajoTerminales;
}

namespace tornix::db25 {

// A list's read off the window's thread: on a worker of its own (made at the
// first read), on a context of its own of the window's login; the rows come
// back queued to the window. A read asked while another is on the worker runs
// once that one ends, only the latest of those asked meanwhile, and no earlier
// read's rows are given.
class LecturaLista : public QObject {
  Q_OBJECT
 public:
  using Lectura = std::function<Resultado<FilasConsulta>(Contexto&)>;
  using AlLeer = std::function<void(Resultado<FilasConsulta>)>;

  // `nombre` names the worker's thread.
  explicit LecturaLista(QString nombre, QObject* parent = nullptr);
  ~LecturaLista() override;

  // `lectura` on the worker; `alLeer` on this object's thread with its rows, or
  // with why they were not read (a context that did not open says so).
  void Lee(LoginAparte login, Lectura lectura, AlLeer alLeer);
  // A read was asked and its rows have not been given yet.
  bool Leyendo() const { return leyendo_; }
  // `f` at once when no read is pending, else right after the rows of the
  // latest read are given.
  void AlTener(std::function<void()> f);
  // What was asked is dropped: no rows are given, nothing waits for them.
  void Olvida();

 signals:
  // After the rows of a read were given.
  void Leida();

 private:
  void Lanza();

  struct Pedido {
    LoginAparte login;
    Lectura lectura;
    AlLeer alLeer;
  };
  QString nombre_;
  std::unique_ptr<TrabajoTerminales> trabajo_;
  std::optional<Pedido> espera_;  // asked while the worker was busy
  int numero_ = 0;                // of the latest read asked
  bool leyendo_ = false;
  QVector<std::function<void()>> alTener_;
};

}  // namespace tornix::db25
