#pragma once
// The runs of "Registro Manual" that go to a worker thread: the punches of one
// or many employees, on a context of their own connected with the window's login.
#include "RegistroManual.h"
#include "attendance/context/LoginAparte.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>

namespace tornix::db25 {

// The punches of a run: for each employee in order, one at `hora`, or with
// `diaCompleto` every moment of its scheduled day of `fecha` (entry, lunch,
// exit). A comment, when given, is written as the day's comment of `fecha` with
// each punch.
struct PedidoChecadas {
  QVector<int> empleados;
  bool diaCompleto = false;
  QDateTime hora;
  QDate fecha;
  std::optional<QString> comentario;
};

struct ResultadoChecadas {
  int hechos = 0;  // employees done
  bool cancelada = false;
  // "No se ha generado el calendario del empleado ..." for each employee whose
  // day could not be generated, in order.
  QStringList avisos;
  qint64 fallidas = 0;  // punches the engine refused
  QString ultimoError;  // "Error: " + the engine's text of the last one
  // The last punch's status: its text, or "Error: " + the engine's; empty
  // when none was sent.
  QString estado;
};

// Runs the punches; `avance` (done, total) after each employee may cancel by
// returning false.
ResultadoChecadas RegistraChecadas(RegistroManual& rm, const PedidoChecadas& p,
                                   const std::function<bool(int hechos, int total)>& avance = {});

}  // namespace tornix::db25
