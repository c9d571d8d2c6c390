#pragma once
#include "attendance/payroll/ImportaPegado.h"
#include "terminales/TrabajoTerminales.h"

#include <QWidget>

class QButtonGroup;
class QLabel;
class QSpinBox;
class QTabWidget;
class QTableWidget;

namespace tornix::db25 {
class TMainForm;
}

namespace tornix::nomina {

// Employees, departments, positions, projects and supervisors pasted from a
// spreadsheet, and the copy of the active employees to the terminal users.
class TfrmImportarNerva : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmImportarNerva(db25::TMainForm& main, QWidget* parent = nullptr);
  // An import or the copy to the terminal users is running on the frame's worker.
  bool Corriendo() const { return trabajo_.Corriendo(); }

  QTabWidget* sPageControl;
  QLabel* lblStatus;
  QTableWidget* grids[5];  // sgEmpleados, sgDepartamentos, sgPuestos, sgProyectos, sgSupervisores
  QSpinBox* registros[5];
  QButtonGroup* noRepetir[5];

  // The grid's cells as text (row 0 the titles, column 0 the row numbers) and back.
  static pegado::RejillaTexto Texto(const QTableWidget* t);
  static void PonTexto(QTableWidget* t, const pegado::RejillaTexto& r);
  // Pastes the clipboard's cells at the grid's current cell.
  static void Pega(QTableWidget* t, const QString& texto);

 public slots:
  void btnActualizarTornixEnrollClick();
  void btnAyudaClick();

 private:
  void importa(int tab);
  db25::TMainForm& main_;
  QString avance_;  // the status line's text of the run's progress: %1 the row, %2 the rows
  TrabajoTerminales trabajo_{QStringLiteral("ImportarNerva")};
};

}  // namespace tornix::nomina
