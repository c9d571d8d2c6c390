#include "Kerdo.h"

#include "shared/Instalacion.h"
#include "shared/widgets/Mensajes.h"
#include "shared/Tools.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStyle>
#include <QTableView>

namespace tornix {

using server::FilaKerdo;

namespace {
const QString kTitulo = QStringLiteral("Tornix Server");

QVariant texto(const QString& s) { return s; }
}  // namespace

TfraKerdo* TfraKerdo::Instancia = nullptr;

TfraKerdo::TfraKerdo(QWidget* owner)
    : TfraProgramas(owner, Config{100, QStringLiteral("Kerdo"), QStringLiteral("Kerdo"),
                                  QStringLiteral("Programar Lectura de Altas y Bajas para el:"), false}),
      importacion_(server::ImportacionKerdo::Variante::Manual, conexion_.nombre()) {
  Instancia = this;
  setObjectName(QStringLiteral("fraKerdo"));

  eligeArchivo = [this](const QString& carpeta) {
    QFileDialog d(this, QStringLiteral("Abrir archivo de altas y bajas (KERDO)"), carpeta);
    d.setAcceptMode(QFileDialog::AcceptSave);  // a name that does not exist can be typed
    d.setOption(QFileDialog::DontConfirmOverwrite);
    d.setDefaultSuffix(QStringLiteral("txt"));
    d.setNameFilters({QStringLiteral("TXT (*.txt)"), QStringLiteral("Todos los archivos (*.*)")});
    d.selectFile(QStringLiteral("Altas.txt"));
    return d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty() ? d.selectedFiles().first() : QString();
  };
  eligeCarpeta = [this](const QString& carpeta) { return QFileDialog::getExistingDirectory(this, QString(), carpeta); };

  auto* filaCarpeta = new QHBoxLayout;
  filaCarpeta->addWidget(new QLabel(QStringLiteral("Leer de la carpeta:"), this));
  deCarpetaKerdo = new QLineEdit(this);
  deCarpetaKerdo->setObjectName(QStringLiteral("deCarpetaKerdo"));
  deCarpetaKerdo->setMaxLength(255);
  QAction* picker =
      deCarpetaKerdo->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
  picker->setObjectName(QStringLiteral("sbCarpetaKerdo"));
  connect(picker, &QAction::triggered, this, &TfraKerdo::sbCarpetaKerdoClick);
  filaCarpeta->addWidget(deCarpetaKerdo, 1);
  pnlExtras->addLayout(filaCarpeta);

  btnLecturaManual = BotonManual(QStringLiteral("btnLecturaManual"), QStringLiteral("Leer archivo de altas y bajas"),
                                 [this] { btnLecturaManualClick(); });
  btnLecturaManual->setMinimumHeight(40);
  lblArchivo = new QLabel(this);
  lblArchivo->setObjectName(QStringLiteral("lblArchivo"));
  pnlExtras->addWidget(lblArchivo);

  modelo_ = new ModeloLista<FilaKerdo>(
      {{QStringLiteral("NumEmpleado"), [](const FilaKerdo& f) { return QVariant(f.NumEmpleado); }},
       {QStringLiteral("RFC"), [](const FilaKerdo& f) { return texto(f.RFC); }},
       {QStringLiteral("Nombre"), [](const FilaKerdo& f) { return texto(f.Nombre); }},
       {QStringLiteral("ApellidoPaterno"), [](const FilaKerdo& f) { return texto(f.ApellidoPaterno); }},
       {QStringLiteral("ApellidoMaterno"), [](const FilaKerdo& f) { return texto(f.ApellidoMaterno); }},
       {QStringLiteral("FechaAlta"), [](const FilaKerdo& f) { return texto(f.FechaAlta); }},
       {QStringLiteral("FechaBaja"), [](const FilaKerdo& f) { return texto(f.FechaBaja); }},
       {QStringLiteral("Referencia"), [](const FilaKerdo& f) { return texto(f.Referencia); }},
       {QStringLiteral("TipoNomina"), [](const FilaKerdo& f) { return texto(f.TipoNomina); }},
       {QStringLiteral("HorarioAbierto"), [](const FilaKerdo& f) { return texto(f.HorarioAbierto); }},
       {QStringLiteral("Estacion"), [](const FilaKerdo& f) { return texto(f.Estacion); }},
       {QStringLiteral("PT"), [](const FilaKerdo& f) { return texto(f.PT); }},
       {QStringLiteral("ClaveCalendario"), [](const FilaKerdo& f) { return texto(f.ClaveCalendario); }},
       {QStringLiteral("UN"), [](const FilaKerdo& f) { return texto(f.UN); }},
       {QStringLiteral("EF"), [](const FilaKerdo& f) { return texto(f.EF); }},
       {QStringLiteral("DTO"), [](const FilaKerdo& f) { return texto(f.DTO); }},
       {QStringLiteral("PTO"), [](const FilaKerdo& f) { return texto(f.PTO); }},
       {QStringLiteral("Ubicacion"), [](const FilaKerdo& f) { return texto(f.Ubicacion); }},
       {QStringLiteral("TipoMovimiento"), [](const FilaKerdo& f) { return texto(f.TipoMovimiento); }},
       {QStringLiteral("CadenaOriginal"), [](const FilaKerdo& f) { return texto(f.CadenaOriginal); }}},
      this);
  cxAltasBajas = new QTableView(this);
  cxAltasBajas->setObjectName(QStringLiteral("cxAltasBajas"));
  cxAltasBajas->setModel(modelo_);
  cxAltasBajas->setEditTriggers(QAbstractItemView::NoEditTriggers);
  cxAltasBajas->setSelectionBehavior(QAbstractItemView::SelectRows);
  cxAltasBajas->verticalHeader()->hide();
  pnlExtras->addWidget(cxAltasBajas, 1);
  // The result grid takes the panel's free height.
  if (auto* columna = qobject_cast<QBoxLayout*>(pnlExtras->parent())) columna->setStretchFactor(pnlExtras, 1);

  lblIDPrograma->clear();
  lblArchivo->clear();
  InitDatos();
  if (QFileInfo::exists(rutaTornixIni())) {
    deCarpetaKerdo->setText(
        QSettings(rutaTornixIni(), QSettings::IniFormat).value(QStringLiteral("KERDO/CARPETAKERDO")).toString());
    importacion_.CreaColumnas();
  } else {
    Bitacora(QStringLiteral("Kerdo"), QStringLiteral("Error al abrir el archivo Tornix.ini"));
  }
}

TfraKerdo::~TfraKerdo() {
  if (Instancia == this) Instancia = nullptr;
}

void TfraKerdo::btnLecturaManualClick() {
  QString carpeta = server::kerdo::Recorta(deCarpetaKerdo->text());
  if (carpeta.isEmpty()) carpeta = carpeta_;
  const QString nombre = eligeArchivo ? eligeArchivo(carpeta) : QString();
  if (nombre.trimmed().isEmpty()) {
    mensajes::Error(this, kTitulo, QStringLiteral("Seleccione un nombre de archivo válido"));
    return;
  }
  lblArchivo->clear();
  importacion_.bHuboErrores = false;
  if (!QFileInfo::exists(nombre)) {
    mensajes::Error(this, kTitulo, QStringLiteral("El archivo ") + nombre + QStringLiteral(" no existe"));
    return;
  }
  modelo_->ponFilas({});
  if (importacion_.CargaArchivo(nombre)) {
    modelo_->ponFilas(importacion_.cds);
    cxAltasBajas->resizeColumnsToContents();
    if (!importacion_.cds.isEmpty()) importacion_.ProcesaArchivo();
  }
  if (importacion_.bHuboErrores)
    mensajes::Error(this, kTitulo, QStringLiteral("Hubo errores en el proceso, consulte la bitácora"));
  lblArchivo->setText(nombre);
}

void TfraKerdo::sbCarpetaKerdoClick() {
  const QString elegida = eligeCarpeta ? eligeCarpeta(deCarpetaKerdo->text()) : QString();
  if (!elegida.isEmpty()) deCarpetaKerdo->setText(elegida);
  deCarpetaKerdoAfterDialog();
}

void TfraKerdo::deCarpetaKerdoAfterDialog() {
  if (!QFileInfo::exists(rutaTornixIni())) {
    Bitacora(QStringLiteral("Kerdo"), kMsgSinIni);
    return;
  }
  QSettings ini(rutaTornixIni(), QSettings::IniFormat);
  ini.setValue(QStringLiteral("KERDO/CARPETAKERDO"), deCarpetaKerdo->text());
}

void TfraKerdo::resizeEvent(QResizeEvent* e) {
  TfraProgramas::resizeEvent(e);
  cxAltasBajas->resizeColumnsToContents();
}

}  // namespace tornix
