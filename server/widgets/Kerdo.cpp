/*
 * Lets the user import a file of hires and terminations by hand and see its rows.
 * btnLecturaManualClick checks the file name on the frame, then hands trabajo_ a task that opens
 * its own connection, runs ImportacionKerdo and packs the outcome into a ResultadoKerdo; a second
 * function takes that result and updates the widgets. Progress comes back as text through the
 * Avance signal, and a cancel travels the other way, as the false returned by the import's
 * progress callback. The exchange folder is loaded from Tornix.ini in the constructor and stored
 * after the folder picker closes.
 */
#include "Kerdo.h"

#include "shared/Conexion.h"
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

// Gives the text columns below the QVariant their getters have to return.
QVariant texto(const QString& s) { return s; }
}  // namespace

TfraKerdo* TfraKerdo::Instancia = nullptr;

TfraKerdo::TfraKerdo(QWidget* owner)
    : TfraProgramas(owner, Config{100, QStringLiteral("Kerdo"), QStringLiteral("Kerdo"),
                                  QStringLiteral("Programar Lectura de Altas y Bajas para el:"), false}) {
  Instancia = this;
  setObjectName(QStringLiteral("fraKerdo"));

  // Both pickers are replaceable functions, so the click handlers can run without a dialog on
  // screen. Since the file is only going to be read, the overwrite question of a save dialog is
  // switched off.
  eligeArchivo = [this](const QString& carpeta) {
    QFileDialog d(this, QStringLiteral("Abrir archivo de altas y bajas (KERDO)"), carpeta);
    d.setAcceptMode(QFileDialog::AcceptSave);  // a name that does not exist can be typed
    d.setOption(QFileDialog::DontConfirmOverwrite);
    d.setDefaultSuffix(QStringLiteral("txt"));
    d.setNameFilters({QStringLiteral("TXT (*.txt)"), QStringLiteral("Todos los archivos (*.*)")});
    d.selectFile(QStringLiteral("Altas.txt"));
    // A cancelled dialog gives an empty string, which btnLecturaManualClick handles like a blank
    // name.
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
  btnCancelar = BotonManual(QStringLiteral("btnCancelar"), QStringLiteral("Cancelar"), [this] { btnCancelarClick(); });
  btnCancelar->setEnabled(false);
  lblAvance = new QLabel(this);
  lblAvance->setObjectName(QStringLiteral("lblAvance"));
  pnlExtras->addWidget(lblAvance);
  lblArchivo = new QLabel(this);
  lblArchivo->setObjectName(QStringLiteral("lblArchivo"));
  pnlExtras->addWidget(lblArchivo);
  // A text that arrives when no import is running is dropped; otherwise it could refill the label
  // that the end of the run has just cleared.
  connect(&trabajo_, &TrabajoTerminales::Avance, lblAvance, [this](int, const QString& texto) {
    if (trabajo_.Corriendo()) lblAvance->setText(texto);
  });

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
  // The view does not take ownership of the model, which is why the model was given the frame as
  // its parent.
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
  // QSettings would open a missing file as an empty one without complaint, so its existence is
  // tested first and its absence goes to the log.
  if (QFileInfo::exists(rutaTornixIni())) {
    deCarpetaKerdo->setText(
        QSettings(rutaTornixIni(), QSettings::IniFormat).value(QStringLiteral("KERDO/CARPETAKERDO")).toString());
  } else {
    Bitacora(QStringLiteral("Kerdo"), QStringLiteral("Error al abrir el archivo Tornix.ini"));
  }
}

TfraKerdo::~TfraKerdo() {
  // Left alone when a later frame has already put itself there.
  if (Instancia == this) Instancia = nullptr;
}

namespace {
// What a manual import hands back to the frame.
struct ResultadoKerdo {
  // Stays false when the task returns early for lack of a connection, which is how the frame tells
  // that case from an import with no rows.
  bool conectada = false;
  bool errores = false;
  bool cancelado = false;
  QVector<FilaKerdo> filas;
  // Rows read from the file, which can exceed the size of `filas` because only the first
  // kFilasEnRejilla are kept for the grid.
  qint64 leidas = 0;
};

QString TextoAvance(const server::ImportacionKerdo::Avance& a) {
  if (a.terminales) return QStringLiteral("Registrando en las terminales: %1 de %2").arg(a.hecho).arg(a.total);
  // 50 of 200 gives 25 %; a total of 0 gives 100 and avoids the division.
  return QStringLiteral("Leyendo el archivo: %1 %").arg(a.total > 0 ? a.hecho * 100 / a.total : 100);
}
}  // namespace

void TfraKerdo::btnLecturaManualClick() {
  // One import at a time: the running one still owns the worker, the buttons and the progress
  // label.
  if (Corriendo()) return;
  QString carpeta = server::kerdo::Recorta(deCarpetaKerdo->text());
  // An empty field falls back to the folder held by the frame, which only sets where the dialog
  // opens.
  if (carpeta.isEmpty()) carpeta = carpeta_;
  const QString nombre = eligeArchivo ? eligeArchivo(carpeta) : QString();
  if (nombre.trimmed().isEmpty()) {
    mensajes::Error(this, kTitulo, QStringLiteral("Seleccione un nombre de archivo válido"));
    return;
  }
  lblArchivo->clear();
  // Needed because the dialog accepts a typed name that does not exist.
  if (!QFileInfo::exists(nombre)) {
    mensajes::Error(this, kTitulo, QStringLiteral("El archivo ") + nombre + QStringLiteral(" no existe"));
    return;
  }
  // The old rows go before the new run starts, so they cannot be taken for its result if it fails.
  modelo_->ponFilas({});
  btnLecturaManual->setEnabled(false);
  btnCancelar->setEnabled(true);
  lblAvance->setText(QStringLiteral("Leyendo el archivo: 0 %"));
  // The first function runs on the worker and captures only the file name, by copy, so it touches
  // no widget. The second one receives its result and does all the work on the frame.
  trabajo_.Tarea(
      [nombre](PasoTerminal& p) {
        ResultadoKerdo r;
        // The connection is opened inside the task because Qt allows a database connection to be
        // used only from the thread that created it.
        const QSqlDatabase db = p.BaseDatos(QStringLiteral("Kerdo lectura manual"));
        if (!db.isValid()) return r;
        r.conectada = true;
        server::ImportacionKerdo imp(server::ImportacionKerdo::Variante::Manual, db.connectionName());
        imp.filasEnTabla = kFilasEnRejilla;
        // A text only when what it shows changes: a percentage of the file, then each terminal row.
        qint64 mostrado = -1;
        imp.avance = [&p, &mostrado](const server::ImportacionKerdo::Avance& a) {
          // File percentages use the marks 0 to 100 and terminal rows start at 101, so the change
          // of phase always counts as a new mark. For a file of 10000, steps 100 to 199 all give
          // mark 1 and send one text.
          const qint64 marca = a.terminales ? 101 + a.hecho : a.total > 0 ? a.hecho * 100 / a.total : 100;
          if (marca != mostrado) {
            mostrado = marca;
            p.Avance(TextoAvance(a));
          }
          // Evaluated on every call, even when no text is sent, so a cancel does not have to wait
          // for the next percentage.
          return !p.Cancelado();
        };
        imp.LeeArchivo(nombre);
        r.errores = imp.bHuboErrores;
        r.cancelado = imp.cancelado;
        r.filas = std::move(imp.cds);
        r.leidas = imp.filasLeidas;
        return r;
      },
      this,
      [this, nombre](ResultadoKerdo r) {
        // The buttons are restored before the result is examined, so a failed connection also
        // leaves the frame ready for another try.
        btnLecturaManual->setEnabled(true);
        btnCancelar->setEnabled(false);
        lblAvance->clear();
        if (!r.conectada) {
          mensajes::Error(this, kTitulo, kMsgConexionDB);
          return;
        }
        // Rows are shown after a cancel or errors too, since they were read before the run ended.
        modelo_->ponFilas(r.filas);
        cxAltasBajas->resizeColumnsToContents();
        // Cancelling is tested first, so a cancelled run that also had errors shows only the
        // cancel message.
        if (r.cancelado)
          mensajes::Informacion(this, kTitulo, QStringLiteral("Importación cancelada, consulte la bitácora"));
        else if (r.errores)
          mensajes::Error(this, kTitulo, QStringLiteral("Hubo errores en el proceso, consulte la bitácora"));
        // With 12000 rows read and 5000 kept, the name is followed by "(se muestran 5000 de 12000
        // registros)".
        lblArchivo->setText(r.leidas > r.filas.size()
                                ? nombre + QStringLiteral(" (se muestran %1 de %2 registros)").arg(r.filas.size()).arg(r.leidas)
                                : nombre);
      });
}

void TfraKerdo::btnCancelarClick() {
  if (!Corriendo()) return;
  // This only asks for the stop. The import notices it at its next progress call, and the end
  // function then clears the label and enables reading again.
  trabajo_.Cancela();
  btnCancelar->setEnabled(false);
  lblAvance->setText(QStringLiteral("Cancelando..."));
}

void TfraKerdo::sbCarpetaKerdoClick() {
  const QString elegida = eligeCarpeta ? eligeCarpeta(deCarpetaKerdo->text()) : QString();
  if (!elegida.isEmpty()) deCarpetaKerdo->setText(elegida);
  // Runs after a cancelled picker as well, so a folder typed into the field is stored then too.
  deCarpetaKerdoAfterDialog();
}

void TfraKerdo::deCarpetaKerdoAfterDialog() {
  // Without this test QSettings would create the file when writing, so a missing Tornix.ini is
  // logged and nothing is stored.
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
