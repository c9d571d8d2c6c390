#pragma once
// Enlace: edits the connection settings of Tornix.ini (section FireBirdTornix25)
// and tests a connection with the values on screen.
#include "shared/Conexion.h"
#include "shared/widgets/SelectSkins.h"

#include <QDoubleSpinBox>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QToolButton;

namespace tornix::enlace {

inline const QString kTitulo = QStringLiteral("Definir enlace con Tornix 2.5");
inline const QString kTituloMensajes = QStringLiteral("Enlace Tornix Server");
inline const QString kContexto = QStringLiteral("Enlace");

// A number box that shows whole values without decimals and keeps the decimals typed.
class CajaNumero : public QDoubleSpinBox {
  Q_OBJECT
 public:
  explicit CajaNumero(QWidget* parent = nullptr);
  // The value cut to its whole part.
  int entero() const;

 protected:
  QString textFromValue(double valor) const override;
  double valueFromText(const QString& texto) const override;
  QValidator::State validate(QString& texto, int& pos) const override;
};

class TfrmMainEnlace : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmMainEnlace(QWidget* parent = nullptr);

  QLineEdit* edServer;
  QLineEdit* edDataBase;
  QToolButton* btnBuscarDataBase;
  QLineEdit* edUserName;
  QLineEdit* edPassword;  // always masked
  CajaNumero* edPort;
  QPushButton* btnGuardar;
  QPushButton* btnProbarConexion;

  // Opens the window's connection with the values on screen.
  bool ConnectDB();
  const Conexion& conexion() const { return conn_; }

 public slots:
  void FormCreate();
  void btnGuardarClick();
  void btnProbarConexionClick();
  void btnBuscarDataBaseClick();

 private:
  ParametrosDB EnPantalla() const;

  QString carpeta_;
  // Tornix.ini holds a password that could not be read here.
  bool passwordIlegible_ = false;
  GestorSkins skins_;
  Conexion conn_{QStringLiteral("Enlace")};
};

}  // namespace tornix::enlace
