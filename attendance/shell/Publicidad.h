#pragma once
#include <QDialog>

class QCheckBox;
class QTextBrowser;

namespace tornix::db25 {

// The promotion window ("Publicidad"): the page Tornix.html of the installation
// folder, and a check box that keeps it from being shown again. Frees itself
// when closed.
class TfrmPublicidad : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmPublicidad(QWidget* parent = nullptr);

  // Whether the window is still wanted: Publicidad under the registry key
  // Tornix does not read "No".
  static bool Deseada();

  QTextBrowser* WebBrowser;
  QCheckBox* cbNoMostrar;

 public slots:
  // Shows the page again (F5).
  void ActionExecute();

 protected:
  void closeEvent(QCloseEvent* e) override;
};

}  // namespace tornix::db25
