/*
 * Builds the main window of a program that hosts its tools on tabs and opens the rest as modal
 * dialogs from menus. The constructor creates the widgets and menus, then FormCreate applies the
 * look and opens the tabs. A tab method first asks MuestraTab for the tab it made before, and only
 * when there is none creates the frame and hands it to AgregaTab. The menu slots run a dialog that
 * lives for one showing, except the synchronisation dialog, which is kept and reused. Termina ends
 * it all in two steps: runs are interrupted first, then dialogs and window close.
 */
#include "MainLecturaManual.h"

#include "server/widgets/ClavesTerminales.h"
#include "server/widgets/ConsultarRegistros.h"
#include "server/widgets/Informacion.h"
#include "server/widgets/LecturaArchivoZK.h"
#include "server/widgets/Logs.h"
#include "server/widgets/Mantenimiento.h"
#include "server/widgets/RegistrosManual.h"
#include "server/widgets/SincronizarManual.h"
#include "server/widgets/Terminales.h"
#include "shared/widgets/Apariencia.h"
#include "terminales/widgets/Estaciones.h"
#include "shared/Instalacion.h"
#include "shared/Tools.h"
#include "terminales/widgets/TerminalesLote.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tornix::lecturamanual {

namespace {
// A dialog of the menus: created, shown modally and freed.
template <class Dialogo>
void abre(QWidget* padre) {
  // The dialog lives on the stack, so it is destroyed before the parent could delete it as a
  // child. exec() returns only when the dialog closes, and its state is lost between showings.
  Dialogo d(padre);
  d.exec();
}
}  // namespace

TfrmMainLecturaManual::TfrmMainLecturaManual(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("frmMainLecturaManual"));
  PageControl = new QTabWidget(this);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  pnlMensaje = new QLabel(this);
  pnlMensaje->setObjectName(QStringLiteral("pnlMensaje"));
  auto* central = new QWidget(this);
  auto* raiz = new QVBoxLayout(central);
  raiz->addWidget(PageControl, 1);
  raiz->addWidget(pnlMensaje);
  setCentralWidget(central);

  // The object name is what findChild looks an action up by. A null slot is accepted and gives an
  // item that does nothing when chosen.
  auto item = [this](QMenu* m, const QString& caption, const char* nombre, void (TfrmMainLecturaManual::*slot)()) {
    QAction* a = m->addAction(caption);
    a->setObjectName(QString::fromLatin1(nombre));
    if (slot) connect(a, &QAction::triggered, this, slot);
    return a;
  };
  // The menus appear in the bar in the order of these calls.
  mnuArchivo = MenuArchivo(menuBar(), this, [this] { mnuEstacionesClick(); });
  mnuApariencia = MenuApariencia(menuBar(), this, &skins_, PageControl, true);
  mnuTerminales = menuBar()->addMenu(QStringLiteral("Terminales"));
  mnuTerminales->setObjectName(QStringLiteral("mnuTerminales"));
  item(mnuTerminales, QStringLiteral("Lectura de Registros"), "mnuLecturaDeRegistros",
       &TfrmMainLecturaManual::mnuLecturaDeRegistrosClick);
  item(mnuTerminales, QStringLiteral("Lectura de Archivo ZK"), "mnuLecturadeArchivoZK",
       &TfrmMainLecturaManual::mnuLecturadeArchivoZKClick);
  item(mnuTerminales, QStringLiteral("Mantenimiento"), "mnuMantenimiento",
       &TfrmMainLecturaManual::mnuMantenimientoClick);
  item(mnuTerminales, QStringLiteral("Sincronizar"), "mnuSincronizar", &TfrmMainLecturaManual::mnuSincronizarClick);
  item(mnuTerminales, QStringLiteral("Establecer claves"), "mnuEstablecerClaves",
       &TfrmMainLecturaManual::mnuEstablecerClavesClick);
  item(mnuTerminales, QStringLiteral("Información básica"), "mnuInformacionBasica",
       &TfrmMainLecturaManual::mnuInformacionBasicaClick);
  item(mnuTerminales, QStringLiteral("Bitácora"), "mnuBitacora", &TfrmMainLecturaManual::mnuBitacoraClick);
  mnuAyuda = MenuAyuda(menuBar(), this, QStringLiteral("TornixLecturaManual"));

  resize(1000, 640);
  // Comes last because it uses the four menus, PageControl and pnlMensaje, which are plain
  // pointers without a value until they are set above.
  FormCreate();
}

TfrmMainLecturaManual::~TfrmMainLecturaManual() = default;

void TfrmMainLecturaManual::FormCreate() {
  setWindowTitle(QStringLiteral("Tornix Lectura Manual de Registros") + TraeVersion());
  Menus(true);
  CargaApariencia(skins_, PageControl, QStringLiteral("Office2010 Blue"));
  aseguraCarpeta(QStringLiteral("ArchivosZK"));
  TabTerminales();
  TabConsultarRegistros();
  TabConsultarBitacora();
  // AgregaTab makes each new tab current, so the last one, index 2, would be in front without
  // this.
  PageControl->setCurrentIndex(0);
}

void TfrmMainLecturaManual::Termina() {
  // Every run is told to stop before any dialog is closed. In the other order, the first done()
  // would wait for a run that nobody had interrupted yet. findChildren also finds dialogs nested
  // deeper than direct children.
  for (TfrmTerminalesLote* d : findChildren<TfrmTerminalesLote*>()) d->Interrumpe();
  // A dialog's end waits for its run, which stops at its next item.
  for (QDialog* d : findChildren<QDialog*>())
    if (d->isVisible()) d->done(QDialog::Rejected);
  // Hidden dialogs were skipped above, such as the synchronisation dialog between two showings.
  // They go with the window as its children.
  close();
}

void TfrmMainLecturaManual::Menus(bool estado) {
  // A menu's title in the bar belongs to its menuAction, so disabling that blocks the whole menu.
  for (QMenu* m : {mnuArchivo, mnuApariencia, mnuTerminales, mnuAyuda}) m->menuAction()->setEnabled(estado);
  PageControl->setEnabled(estado);
}

bool TfrmMainLecturaManual::MuestraTab(const QString& nombre) {
  // Tabs are matched by object name, not by caption or position, so the names given by the Tab
  // methods must stay unique.
  for (int i = 0; i < PageControl->count(); ++i)
    if (PageControl->widget(i)->objectName() == nombre) {
      PageControl->setTabVisible(i, true);
      PageControl->setCurrentIndex(i);
      return true;
    }
  return false;
}

void TfrmMainLecturaManual::AgregaTab(QWidget* frame, const QString& nombre, const QString& caption) {
  auto* tab = new QWidget(PageControl);
  tab->setObjectName(nombre);
  auto* l = new QVBoxLayout(tab);
  l->setContentsMargins(0, 0, 0, 0);
  // The frame was created with the window as parent. Adding it to this layout makes the tab page
  // its parent, so the frame is destroyed with the page.
  l->addWidget(frame);
  PageControl->addTab(tab, caption);
  PageControl->setCurrentWidget(tab);
  frame->show();
}

void TfrmMainLecturaManual::TabTerminales() {
  const QString nombre = QStringLiteral("tsTerminales");
  // terminales_ is a QPointer and turns null if the frame is destroyed, in which case a new frame
  // and tab are made. While both exist, a second call only brings the tab to the front. The other
  // two Tab methods work the same way.
  if (terminales_ && MuestraTab(nombre)) return;
  terminales_ = new TfraTerminales(this);
  // Here the list only reads: descriptions and keys are changed in the server.
  for (QWidget* w : std::initializer_list<QWidget*>{terminales_->btnGuardarDescripcion, terminales_->btnGuardaPassword,
                                                    terminales_->edPassword, terminales_->lblLeyendaClave,
                                                    terminales_->cbMostrarPassword})
    w->hide();
  terminales_->edDescripcion->setEnabled(false);
  // The frame is given the window's own label, the one below the tabs, in place of its own
  // pointer.
  terminales_->pnlMensaje = pnlMensaje;
  AgregaTab(terminales_, nombre, QStringLiteral("Terminales"));
}

void TfrmMainLecturaManual::TabConsultarRegistros() {
  const QString nombre = QStringLiteral("tsConsultarRegistros");
  if (consultarRegistros_ && MuestraTab(nombre)) return;
  consultarRegistros_ = new TfraConsultarRegistros(this);
  AgregaTab(consultarRegistros_, nombre, QStringLiteral("Consultar Registros"));
}

void TfrmMainLecturaManual::TabConsultarBitacora() {
  const QString nombre = QStringLiteral("tsConsultarBitacora");
  if (consultarBitacora_ && MuestraTab(nombre)) return;
  consultarBitacora_ = new TfraConsultarBitacora(this);
  AgregaTab(consultarBitacora_, nombre, QStringLiteral("Bitácora del Sistema"));
}

void TfrmMainLecturaManual::mnuEstacionesClick() { abre<TfrmEstaciones>(this); }
void TfrmMainLecturaManual::mnuLecturaDeRegistrosClick() { abre<TfrmRregistrosManual>(this); }
void TfrmMainLecturaManual::mnuLecturadeArchivoZKClick() { abre<TfrmLecturaArchivoZK>(this); }
void TfrmMainLecturaManual::mnuMantenimientoClick() { abre<TfrmMantenimiento>(this); }
void TfrmMainLecturaManual::mnuEstablecerClavesClick() { abre<TfrmClavesTerminales>(this); }
void TfrmMainLecturaManual::mnuInformacionBasicaClick() { abre<TfrmInformacion>(this); }
void TfrmMainLecturaManual::mnuBitacoraClick() { abre<TfrmLogs>(this); }

void TfrmMainLecturaManual::mnuSincronizarClick() {
  // Created at the first use and then only hidden when it closes, so later calls show the same
  // object. The QPointer check creates it again if it was ever destroyed.
  if (!sincronizar_) sincronizar_ = new TfrmSincronizarManual(this);
  sincronizar_->setWindowTitle(QStringLiteral("Sincronizar"));
  sincronizar_->exec();
}

}  // namespace tornix::lecturamanual
