#pragma once
#include <QDialog>
#include <QPointer>

class QListWidget;
class QListWidgetItem;

namespace tornix {
class GridKit;
}

namespace tornix::db25 {

// Shows and hides the columns of a report grid: one ticked entry per column,
// in the grid's column order; a tick or an untick acts at once.
class TfrmSeleccionarColumnas : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmSeleccionarColumnas(QWidget* parent = nullptr);

  QPointer<GridKit> Vista;
  QListWidget* cbColumnas;

  // Creates the chooser when none is open (owned by the report screen), hands it
  // the view and shows it modally.
  static void Muestra(QWidget* pantalla, GridKit* vista);

 public slots:
  void FormShow();
  void cbColumnasClickCheck(QListWidgetItem* item);

 protected:
  void showEvent(QShowEvent* e) override;
};

}  // namespace tornix::db25
