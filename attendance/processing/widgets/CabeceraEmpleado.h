#pragma once
#include <QWidget>

#include <optional>

class QComboBox;
class QGridLayout;
class QLabel;
class QSpinBox;
class QSqlRecord;
class QToolButton;

namespace tornix {
class TrabajoTerminales;
}

namespace tornix::db25 {

class Contexto;

// The employee's name as the screens show it: name and both surnames.
QString NombreCompleto(const QSqlRecord& empleado);

// The search of an employee by RFC, CURP or reference: three grouped toggles
// ("RFC", "CURP", "Ref") that fill the value list `cbClaves` when pressed, the
// values read on the window's worker on a context of its own of the window's
// login; choosing a value (or Enter in it) with a toggle down asks for that
// employee.
class BusquedaPorClave : public QObject {
  Q_OBJECT
 public:
  // The toggles go into row `fila` of `g`, columns 0-2, the list into column 3.
  // `conservaSinValores`: a toggle that finds no values leaves the list as it was.
  BusquedaPorClave(Contexto& ctx, TrabajoTerminales& trabajo, QWidget* padre, QGridLayout* g, int fila,
                   const char* const nombres[3], bool conservaSinValores);

  QToolButton* botones[3];
  QComboBox* cbClaves;

 signals:
  // tipo 1 RFC, 2 CURP, 3 reference.
  void elegido(const QString& texto, int tipo);

 private:
  void Pulsado(int i);
  // The values read for toggle `i`, shown while it is still down.
  void MuestraValores(int i, const QStringList& valores);
  Contexto& ctx_;
  TrabajoTerminales& trabajo_;
  bool conserva_;
};

// The employee at the head of a processing window: "Clave Empleado" with its
// key box, the lookup button `sbSeleccionaEmpleado` (the window opens its
// lookup) and the key and name labels; with the search by key, the RFC, CURP
// and reference toggles on the row below with the employee's three values.
class CabeceraEmpleado : public QWidget {
  Q_OBJECT
 public:
  struct Busqueda {
    const char* nombres[3];   // the toggles' names
    bool conservaSinValores;  // see BusquedaPorClave
    TrabajoTerminales* trabajo;  // the window's worker, where the values are read
  };
  // Without `busqueda` the name goes under the key.
  CabeceraEmpleado(Contexto& ctx, const QString& hintSeleccion, std::optional<Busqueda> busqueda, QWidget* padre);

  QSpinBox* edClaveEmpleado;
  QToolButton* sbSeleccionaEmpleado;
  QLabel* lblClaveEmpleado;
  QLabel* lblNombre;
  // With the search only (null otherwise).
  BusquedaPorClave* busqueda = nullptr;
  QLabel* lblRFC = nullptr;
  QLabel* lblCURP = nullptr;
  QLabel* lblReferencia = nullptr;
  // The header's grid: a window may add rows below the header's on its columns.
  QGridLayout* rejilla;

  // The employee's key in the key box and the labels.
  void Muestra(const QSqlRecord& empleado);
  // The labels emptied (the key box keeps its value).
  void Limpia();

 signals:
  // Enter in the key box (leaving it does not ask): the key, no text, tipo 0;
  // a value chosen in the search: key 0, the value and its tipo (1-3).
  void pedido(int clave, const QString& texto, int tipo);
};

}  // namespace tornix::db25
