#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tornix::db25 {

// The about box ("Acerca de Tornix"): product, version and the company the
// program is licensed to. Frees itself when closed.
class TfrmAcercaDe : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmAcercaDe(const QString& razonSocial, QWidget* parent = nullptr);

  // The address the web-address label shows and opens.
  static const QString kWeb;

  QLabel* imgProducto;
  QLabel* lblVersion;
  QLineEdit* edEmpresa;
  QLabel* Label3;
  QLabel* lblCredito1;
  QLabel* lblCredito2;
  QPushButton* bbAceptar;

 public slots:
  void Label3Click();
  void Action1Execute();
  void bbAceptarClick();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
};

}  // namespace tornix::db25
