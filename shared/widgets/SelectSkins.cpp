/*
 * Turns the skin state held in a GestorSkins into the style sheet of the whole application, loads
 * that state from the registry, and lets the user change it in a dialog. CargaSkin and the
 * dialog's slots set the folder, name and flag, then call aplica, so a choice is seen at once. The
 * registry is written only by the Aceptar button. The dialog keeps a bare pointer to the manager,
 * which must outlive it.
 */
#include "SelectSkins.h"

#include "shared/Instalacion.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tornix {

QStringList GestorSkins::nombres() const {
  QStringList r;
  // An empty path would make QDir list the working directory.
  if (carpeta.isEmpty()) return r;
  // Only the last suffix is dropped: "Azul.v2.qss" gives "Azul.v2", and aplica adds ".qss" to get
  // the file name back.
  for (const QFileInfo& f : QDir(carpeta).entryInfoList({QStringLiteral("*.qss")}, QDir::Files, QDir::Name))
    r << f.completeBaseName();
  return r;
}

void GestorSkins::aplica() const {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app) return;
  QString hoja;
  if (activo && !carpeta.isEmpty() && !skin.isEmpty()) {
    QFile f(QDir(carpeta).filePath(skin + QStringLiteral(".qss")));
    if (f.open(QIODevice::ReadOnly)) hoja = QString::fromUtf8(f.readAll());
  }
  // The empty sheet is set as well, since that is what takes a former skin off the running
  // program.
  app->setStyleSheet(hoja);
}

bool CargaSkin(GestorSkins& gestor, const QString& claveRegistro, const QString& skinPorOmision) {
  const QString carpeta = rutaInstalacion(QStringLiteral("Skins"));
  if (!QFileInfo(carpeta).isDir()) return false;
  auto reg = registro(claveRegistro);
  const QString aplicar = reg->value(QStringLiteral("AplicarSkin")).toString().trimmed();
  // A blank AplicarSkin counts as "Si". With "No" the manager is left untouched, its folder
  // included, and the result is still true.
  if (aplicar == QLatin1String("Si") || aplicar.isEmpty()) {
    const QString skin = reg->value(QStringLiteral("Skin")).toString().trimmed();
    gestor.carpeta = carpeta;
    gestor.skin = skin.isEmpty() ? skinPorOmision : skin;
    gestor.activo = true;
    gestor.aplica();
  }
  return true;
}

TfrmSelectSkins::TfrmSelectSkins(GestorSkins* gestor, const QString& claveRegistro, QWidget* parent)
    : QDialog(parent), sSkinManager(gestor), clave_(claveRegistro) {
  setObjectName(QStringLiteral("frmSelectSkins"));
  setWindowTitle(QStringLiteral("Seleccionar Skins"));
  // Closing deletes the dialog, so it has to be created with new.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlag(Qt::WindowStaysOnTopHint);
  sListBoxSkins = new QListWidget(this);
  sListBoxSkins->setObjectName(QStringLiteral("sListBoxSkins"));
  lblSkin = new QLabel(this);
  lblSkin->setObjectName(QStringLiteral("lblSkin"));
  cbAplicaSkin = new QCheckBox(QStringLiteral("Aplicar Skin"), this);
  cbAplicaSkin->setObjectName(QStringLiteral("cbAplicaSkin"));
  cbAplicaSkin->setChecked(true);
  sbtnAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
  sbtnAceptar->setObjectName(QStringLiteral("sbtnAceptar"));

  auto* fila = new QHBoxLayout;
  fila->addWidget(new QLabel(QStringLiteral("Skin seleccionado:"), this));
  fila->addWidget(lblSkin, 1);
  auto* v = new QVBoxLayout(this);
  v->addWidget(sListBoxSkins);
  v->addLayout(fila);
  v->addWidget(cbAplicaSkin);
  v->addWidget(sbtnAceptar);

  connect(sListBoxSkins, &QListWidget::itemDoubleClicked, this, &TfrmSelectSkins::sListBoxSkinsDblClick);
  // clicked comes from the user only, so the setChecked calls in the constructor and in
  // FormActivate do not apply or remove a skin.
  connect(cbAplicaSkin, &QCheckBox::clicked, this, &TfrmSelectSkins::cbAplicaSkinClick);
  connect(sbtnAceptar, &QPushButton::clicked, this, &TfrmSelectSkins::sbtnAceptarClick);
}

void TfrmSelectSkins::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  FormActivate();
}

void TfrmSelectSkins::Rellena() {
  sListBoxSkins->clear();
  sListBoxSkins->addItems(sSkinManager->nombres());
  const auto hallados = sListBoxSkins->findItems(sSkinManager->skin, Qt::MatchExactly);
  // A current skin with no file in the folder leaves no row selected, while lblSkin still shows
  // its name.
  sListBoxSkins->setCurrentItem(hallados.isEmpty() ? nullptr : hallados.first());
  if (hallados.isEmpty()) sListBoxSkins->clearSelection();
}

void TfrmSelectSkins::FormActivate() {
  if (QFileInfo(rutaInstalacion(QStringLiteral("Skins"))).isDir()) {
    const QString aplicar = registro(clave_)->value(QStringLiteral("AplicarSkin")).toString().trimmed();
    // "No" unticks the box and a blank value follows SinValorAplica. Without the Skins folder the
    // tick stays as it was.
    cbAplicaSkin->setChecked(aplicar == QLatin1String("Si") || (aplicar.isEmpty() && SinValorAplica));
  }
  lblSkin->setText(sSkinManager->skin);
  Rellena();
}

void TfrmSelectSkins::sListBoxSkinsDblClick(QListWidgetItem* item) {
  if (!item) return;
  sSkinManager->skin = item->text();
  // While skinning is off this sets an empty sheet, so the double click changes just the name and
  // the label.
  sSkinManager->aplica();
  lblSkin->setText(item->text());
}

void TfrmSelectSkins::cbAplicaSkinClick() {
  if (!cbAplicaSkin->isChecked()) {
    sSkinManager->activo = false;
    sSkinManager->aplica();
    return;
  }
  const QString carpeta = rutaInstalacion(QStringLiteral("Skins"));
  if (!QFileInfo(carpeta).isDir()) return;
  // The folder must be set before Rellena, because nombres lists it; it may still be empty if
  // CargaSkin found "No".
  sSkinManager->carpeta = carpeta;
  sSkinManager->activo = true;
  Rellena();
  if (sListBoxSkins->count() == 0) return;
  if (lblSkin->text().trimmed().isEmpty()) {
    // The count check above guarantees that item(0) exists when no row is current.
    QListWidgetItem* it = sListBoxSkins->currentItem() ? sListBoxSkins->currentItem() : sListBoxSkins->item(0);
    lblSkin->setText(it->text());
  }
  sSkinManager->skin = lblSkin->text();
  sSkinManager->aplica();
}

void TfrmSelectSkins::sbtnAceptarClick() {
  auto reg = registro(clave_);
  // Saves the name on the label, not the selected row: a single click on a row does not change
  // what is stored.
  reg->setValue(QStringLiteral("Skin"), lblSkin->text());
  reg->setValue(QStringLiteral("AplicarSkin"), cbAplicaSkin->isChecked() ? QStringLiteral("Si") : QStringLiteral("No"));
  reg->sync();
  close();
}

}  // namespace tornix
