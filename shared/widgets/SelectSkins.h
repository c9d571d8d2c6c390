#pragma once
#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace tornix {

// The look of a program: Qt style sheets "<name>.qss" in a skins folder
// (the folder Skins of the installation), applied to the whole application.
class GestorSkins {
 public:
  QString carpeta;      // skins folder
  QString skin;         // current skin name
  bool activo = false;  // skinning on

  // Skin names of the folder, sorted.
  QStringList nombres() const;
  // Applies the current skin (or none when skinning is off or the skin is missing).
  void aplica() const;
};

// Reads Skin and AplicarSkin of a registry key and applies them when the folder
// Skins exists; returns whether the folder exists.
bool CargaSkin(GestorSkins& gestor, const QString& claveRegistro, const QString& skinPorOmision);

// The skin chooser ("Seleccionar Skins"). Frees itself when closed.
class TfrmSelectSkins : public QDialog {
  Q_OBJECT
 public:
  TfrmSelectSkins(GestorSkins* sSkinManager, const QString& claveRegistro, QWidget* parent = nullptr);

  GestorSkins* sSkinManager;
  // Whether a missing or blank AplicarSkin ticks "Aplicar Skin" (the server
  // family's chooser); TornixDB25's ticks it only for "Si".
  bool SinValorAplica = true;
  QListWidget* sListBoxSkins;
  QLabel* lblSkin;
  QCheckBox* cbAplicaSkin;
  QPushButton* sbtnAceptar;

 public slots:
  void FormActivate();
  void sListBoxSkinsDblClick(QListWidgetItem* item);
  void cbAplicaSkinClick();
  void sbtnAceptarClick();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void Rellena();
  QString clave_;
};

}  // namespace tornix
