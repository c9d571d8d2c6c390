#pragma once
#include "attendance/catalogues/Seleccion.h"
#include "shared/widgets/FrameConsulta.h"

#include <QDialog>
#include <QPointer>
#include <QSqlRecord>

#include <functional>
#include <optional>

class QAbstractButton;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QWidget;

namespace tornix {
class GridKit;
}  // namespace tornix

namespace tornix::db25 {

class LecturaLista;
class ModeloFilasConsulta;
class TMainForm;

// Writes a value into a control of a screen by the kind of write (a number
// edit, a label, a date edit, a "Si"/"No" list); false when the screen has no
// such control.
bool EscribeEnControl(QWidget* pantalla, const AccionModo& accion, const QVariant& valor);
// Performs a mode's writes and calls on the asking screen with the chosen row.
void AplicaModo(QWidget* pantalla, const ModoSeleccion& modo, const QSqlRecord& fila);

// The lookup dialog family: one base over a member's definition. A search over
// the base statement filled by the search text, the grid tools (sort, group and
// filter, summaries, print, exports, help) and the choice that writes the
// focused row into the asking screen by the mode.
class TfrmSeleccionar : public QDialog {
  Q_OBJECT
 public:
  // The sort dialog: the order text ("2, 3 Desc") for a view's columns, nothing
  // when it closed without "Aceptar". Set by the program once such a dialog exists.
  using DialogoOrdenar = std::function<std::optional<QString>(QWidget* padre, GridKit* vista)>;
  static void RegistraOrdenar(DialogoOrdenar f);

  TfrmSeleccionar(TMainForm& main, const DefSeleccion& def, QWidget* parent = nullptr);
  ~TfrmSeleccionar() override;

  const DefSeleccion& def() const { return def_; }

  QString Orden;
  QString Opcion;
  QPointer<QWidget> ptr_Form;

  // The list: the shared search list frame (its search panel pnlTop, the
  // left bar and the grid), named after the member's grid.
  TfraListaBusqueda* lista;
  QLabel* lblBusqueda;
  QLineEdit* edBusqueda;  // named after the member's search edit
  GridKit* cxView;        // the member's view
  ModeloFilasConsulta* modelo;
  QMenu* PopupMenu;  // the grid's summary menu
  QAction* mnuSumario;
  QAction* mnuSumarioGrupo;
  QAction* mnuOculltarMostrarElementos;

  // The focused row of the view, nothing when none.
  std::optional<QSqlRecord> Focalizada() const;
  // Number of rows of the last search.
  int Filas() const;
  // A search's rows are on their way (read on the dialog's worker, on a context
  // of its own of the window's login); the grid is filled when they come.
  bool Buscando() const;

  // Opens a member in a mode for a screen: placed below the button (centred on
  // the screen's window without one), shown modally, freed afterwards.
  static void Abre(TMainForm& main, const QString& clase, const QString& modo, QWidget* pantalla,
                   QAbstractButton* boton);

 signals:
  // A search's rows (or its error) were shown.
  void Buscado();

 public slots:
  void bbBuscarClick();
  void cxViewDblClick();
  void btnOrdenarClick();
  void btnImprimirClick();
  void btnAyudaClick();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void Muestra(Resultado<FilasConsulta> r);

  TMainForm& main_;
  const DefSeleccion def_;
  LecturaLista* lectura_;
};

// The twelve members: each the base over its own definition.
class TfrmSeleccionarPuestos : public TfrmSeleccionar {
 public:
  explicit TfrmSeleccionarPuestos(TMainForm& main, QWidget* parent = nullptr)
      : TfrmSeleccionar(main, DefSeleccionar(QStringLiteral("TfrmSeleccionarPuestos")), parent) {}
};
class TfrmSeleccionarDepartamentos : public TfrmSeleccionar {
 public:
  explicit TfrmSeleccionarDepartamentos(TMainForm& main, QWidget* parent = nullptr)
      : TfrmSeleccionar(main, DefSeleccionar(QStringLiteral("TfrmSeleccionarDepartamentos")), parent) {}
};
class TfrmSeleccionarSucursales : public TfrmSeleccionar {
 public:
  explicit TfrmSeleccionarSucursales(TMainForm& main, QWidget* parent = nullptr)
      : TfrmSeleccionar(main, DefSeleccionar(QStringLiteral("TfrmSeleccionarSucursales")), parent) {}
};
class TfrmSeleccionarCentrosDeCosto : public TfrmSeleccionar {
 public:
  explicit TfrmSeleccionarCentrosDeCosto(TMainForm& main, QWidget* parent = nullptr)
      : TfrmSeleccionar(main, DefSeleccionar(QStringLiteral("TfrmSeleccionarCentrosDeCosto")), parent) {}
};
class TfrmSeleccionarSupervisores : public TfrmSeleccionar {
 public:
  explicit TfrmSeleccionarSupervisores(TMainForm& main, QWidget* parent = nullptr)
      : TfrmSeleccionar(main, DefSeleccionar(QStringLiteral("TfrmSeleccionarSupervisores")), parent) {}
};
class TfrmSeleccionarProyectos : public TfrmSeleccionar {
 public:
  explicit TfrmSeleccionarProyectos(TMainForm& main, QWidget* parent = nullptr)
      : TfrmSeleccionar(main, DefSeleccionar(QStringLiteral("TfrmSeleccionarProyectos")), parent) {}
};
class TfrmSeleccionarTipoTicket : public TfrmSeleccionar {
 public:
  explicit TfrmSeleccionarTipoTicket(TMainForm& main, QWidget* parent = nullptr)
      : TfrmSeleccionar(main, DefSeleccionar(QStringLiteral("TfrmSeleccionarTipoTicket")), parent) {}
};
class TfrmSeleccionarFestivos : public TfrmSeleccionar {
 public:
  explicit TfrmSeleccionarFestivos(TMainForm& main, QWidget* parent = nullptr)
      : TfrmSeleccionar(main, DefSeleccionar(QStringLiteral("TfrmSeleccionarFestivos")), parent) {}
};
class TfrmSeleccionarVacaciones : public TfrmSeleccionar {
 public:
  explicit TfrmSeleccionarVacaciones(TMainForm& main, QWidget* parent = nullptr)
      : TfrmSeleccionar(main, DefSeleccionar(QStringLiteral("TfrmSeleccionarVacaciones")), parent) {}
};
class TfrmSeleccionarIncidencias : public TfrmSeleccionar {
 public:
  explicit TfrmSeleccionarIncidencias(TMainForm& main, QWidget* parent = nullptr)
      : TfrmSeleccionar(main, DefSeleccionar(QStringLiteral("TfrmSeleccionarIncidencias")), parent) {}
};
class TfrmSeleccionarCalendarioDeAsistencia : public TfrmSeleccionar {
 public:
  explicit TfrmSeleccionarCalendarioDeAsistencia(TMainForm& main, QWidget* parent = nullptr)
      : TfrmSeleccionar(main, DefSeleccionar(QStringLiteral("TfrmSeleccionarCalendarioDeAsistencia")), parent) {}
};
class TfrmSeleccionarEmpleados : public TfrmSeleccionar {
 public:
  explicit TfrmSeleccionarEmpleados(TMainForm& main, QWidget* parent = nullptr)
      : TfrmSeleccionar(main, DefSeleccionar(QStringLiteral("TfrmSeleccionarEmpleados")), parent) {}
};

}  // namespace tornix::db25
