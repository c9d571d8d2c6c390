#pragma once
#include "terminales/TrabajoTerminales.h"

#include <QDate>
#include <QVector>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QToolButton;

namespace tornix::db25 {

class TMainForm;

// The company's holidays: one at a time, the official ones of a year, and the
// customary days of a year to pick from; a save regenerates the future days of
// the employees so that the new holidays reach them, on the frame's worker over
// a context of its own of the window's login, its progress queued back.
class TfrmFestivos : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmFestivos(TMainForm& main, QWidget* parent = nullptr);

  bool EsNuevo = false;
  QWidget* spnlTop;
  QToolButton *btnNuevo, *btnGuardar, *btnSuprimir, *btnAyuda;
  QCheckBox* cbAplicarCambiosAEmpleados;
  QProgressBar* ProgressBar;
  QTabWidget* sPageControl;
  QDateEdit* dtFecha;
  QToolButton* sbSeleccionaFestivos;
  QLabel* lblFecha;
  QLineEdit* edDescripcionFestivo;
  QComboBox* cbOficial;
  QSpinBox *seAnioOficial, *seAnioNoOficial;
  QTableWidget *pgOficiales, *pgNoOficiales, *pgListaNoOficiales;
  QToolButton *btnSeleccionaTodo, *btnSeleccionaUno, *btnQuitaUno, *btnQuitaTodo;

  // The dates of a grid's rows that hold one, in row order.
  static QVector<QDate> FechasDe(const QTableWidget* grid);

 public slots:
  void Nuevo();
  void btnNuevoClick();
  void TraeFestivo(const QDate& fecha);
  void seAnioOficialChange();
  void seAnioNoOficialChange();
  void MueveSelect(QTableWidget* de, QTableWidget* a);
  void btnSeleccionaTodoClick();
  void btnSeleccionaUnoClick();
  void btnQuitaUnoClick();
  void btnQuitaTodoClick();
  void btnGuardarClick();
  void GuardaEspecial();
  void GuardaOficiales();
  void GuardaNoOficiales();
  void btnSuprimirClick();
  void btnAyudaClick();

 public:
  // A save, a delete or the regeneration after a save is running on the
  // worker (until its outcome is shown).
  bool Actualizando() const { return trabajo_.Corriendo(); }

 private:
  struct DiaAGuardar {
    QDate fecha;
    QString descripcion, oficial;
  };
  // The holidays written on the worker on a context of its own, then the
  // employees' future days generated again when asked; the outcome told as the
  // one holiday's message, or the list's count (`oficiales` given).
  void corre(QVector<DiaAGuardar> dias, std::optional<bool> oficiales);
  void guardaLista(const QTableWidget* grid, bool oficiales);
  bool puedeGuardar();
  TMainForm& main_;
  TrabajoTerminales trabajo_{QStringLiteral("Festivos")};
};

}  // namespace tornix::db25
