/*
 * Drives the dialog that imports a `.dat` file into the database. The constructor builds the
 * widgets, opens a connection and, if that works, has the worker `trabajo_` read the names of the
 * stored procedures. "Iniciar proceso" then checks the file and the dates on the window's thread
 * and gives the import to the same worker. Work lambdas receive copies of what they need and leave
 * the widgets alone; results are shown by the lambda that closes each task and by the `Avance`
 * handler. `Corriendo()` covers both tasks, so one never starts over the other.
 */
#include "LecturaArchivoZK.h"

#include "server/ArchivoZK.h"
#include "server/ConsultaChecadas.h"
#include "shared/Instalacion.h"
#include "shared/widgets/Mensajes.h"
#include "shared/Tools.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tornix {

namespace {
const QString kContexto = QStringLiteral("Lectura Archivo ZK");
const QString kTitulo = QStringLiteral("Lectura de Archivo ZK");

QString Hora(const QTime& t) { return t.toString(QStringLiteral("HH:mm:ss")); }
// Minutes are not folded into hours and neither part is padded: 3,725,000 ms is 3725 s and reads
// "62:5".
QString Transcurrido(const QElapsedTimer& t) {
  const qint64 s = t.elapsed() / 1000;
  return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60);
}
}  // namespace

TfrmLecturaArchivoZK* TfrmLecturaArchivoZK::Instancia = nullptr;

TfrmLecturaArchivoZK::TfrmLecturaArchivoZK(QWidget* parent) : QDialog(parent), conexion_(QStringLiteral("ArchivoZK")) {
  Instancia = this;
  setObjectName(QStringLiteral("frmLecturaArchivoZK"));
  setWindowTitle(kTitulo);
  setModal(true);
  auto* raiz = new QVBoxLayout(this);

  auto* fechas = new QHBoxLayout;
  fechas->addWidget(new QLabel(QStringLiteral("Registros del")));
  dtFechaINI = new QDateEdit;
  dtFechaINI->setObjectName(QStringLiteral("dtFechaINI"));
  dtFechaINI->setCalendarPopup(true);
  fechas->addWidget(dtFechaINI);
  fechas->addWidget(new QLabel(QStringLiteral("al")));
  dtFechaFIN = new QDateEdit;
  dtFechaFIN->setObjectName(QStringLiteral("dtFechaFIN"));
  dtFechaFIN->setCalendarPopup(true);
  fechas->addWidget(dtFechaFIN);
  fechas->addStretch();
  raiz->addLayout(fechas);

  cbLeerTodos = new QCheckBox(QStringLiteral("Leer todos los registros almacenados en el Archivo"));
  cbLeerTodos->setObjectName(QStringLiteral("cbLeerTodos"));
  cbLeerTodos->setToolTip(QStringLiteral(
      "No recomendable si la terminal contiene miles de registros ya que la operación puede tardar horas"));
  raiz->addWidget(cbLeerTodos);

  auto* archivo = new QHBoxLayout;
  archivo->addWidget(new QLabel(QStringLiteral("Archivo")));
  FilenameEdit = new QLineEdit;
  FilenameEdit->setObjectName(QStringLiteral("FilenameEdit"));
  archivo->addWidget(FilenameEdit, 1);
  btnArchivo = new QToolButton;
  btnArchivo->setObjectName(QStringLiteral("btnArchivo"));
  btnArchivo->setText(QStringLiteral("..."));
  archivo->addWidget(btnArchivo);
  raiz->addLayout(archivo);

  auto* botones = new QHBoxLayout;
  botones->addStretch();
  btnIniciarProceso = new QPushButton(QStringLiteral("Iniciar proceso"));
  btnIniciarProceso->setObjectName(QStringLiteral("btnIniciarProceso"));
  btnCancelar = new QPushButton(QStringLiteral("Cancelar"));
  btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
  // Push buttons inside a QDialog are auto-default, so Enter could press this one. With it off,
  // Enter goes to "Iniciar proceso" instead of cancelling.
  btnCancelar->setAutoDefault(false);
  botones->addWidget(btnIniciarProceso);
  botones->addWidget(btnCancelar);
  raiz->addLayout(botones);

  lblTiempo = new QLabel;
  lblTiempo->setObjectName(QStringLiteral("lblTiempo"));
  raiz->addWidget(lblTiempo);
  pnlStatus = new QLabel;
  pnlStatus->setObjectName(QStringLiteral("pnlStatus"));
  pnlStatus->setFrameShape(QFrame::StyledPanel);
  raiz->addWidget(pnlStatus);
  mmProcedimientos = new QPlainTextEdit(this);
  mmProcedimientos->setObjectName(QStringLiteral("mmProcedimientos"));
  mmProcedimientos->setVisible(false);
  resize(620, 220);

  connect(btnIniciarProceso, &QPushButton::clicked, this, &TfrmLecturaArchivoZK::btnIniciarProcesoClick);
  connect(btnCancelar, &QPushButton::clicked, this, &TfrmLecturaArchivoZK::btnCancelarClick);
  // Progress is queued, so a text may arrive when its task has already ended. The `Corriendo()`
  // test drops it, otherwise it would overwrite the final summary.
  connect(&trabajo_, &TrabajoTerminales::Avance, this, [this](int, const QString& texto) {
    if (!Corriendo()) return;
    lblTiempo->setText(TextoTiempo(false));
    pnlStatus->setText(texto);
  });
  connect(btnArchivo, &QToolButton::clicked, this, &TfrmLecturaArchivoZK::btnArchivoClick);

  // FormCreate
  carpeta_ = carpetaInstalacion();
  const QDateTime ahora = QDateTime::currentDateTime();
  dtFechaFIN->setDate(ahora.date());
  // 240 hours are ten days: opened at noon on the 20th, the dialog proposes the 10th to the 20th.
  dtFechaINI->setDate(ahora.addSecs(-240 * 3600).date());
  conectado_ = ConnectDB();
  if (conectado_) LeeProcedimientos();
  lblTiempo->clear();
}

TfrmLecturaArchivoZK::~TfrmLecturaArchivoZK() {
  if (Instancia == this) Instancia = nullptr;
}

// The reject waits for a zero timer because the show event comes before `exec()` enters its loop,
// and a reject made at that point would have no loop to end.
void TfrmLecturaArchivoZK::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Without a database the dialog closes as soon as it is shown.
  if (!conectado_) QTimer::singleShot(0, this, &QDialog::reject);
}

// Only a failure of the kind `Conexion` is shown here; for any other the caller just gets false.
// The `tornix::` prefix is needed because this member hides the free function of the same name.
bool TfrmLecturaArchivoZK::ConnectDB() {
  const ResultadoConexion r = tornix::ConnectDB(conexion_, kContexto);
  if (r.falla == ResultadoConexion::Conexion)
    mensajes::Error(this, kTitulo, kMsgConexionDB + QStringLiteral(" \r\r") + r.error);
  return r.ok();
}

void TfrmLecturaArchivoZK::LeeProcedimientos() {
  btnIniciarProceso->setEnabled(false);
  // The worker asks `p` for its own database instead of using `conexion_`: a Qt SQL connection may
  // only be used from the thread that created it.
  trabajo_.Tarea(
      [](PasoTerminal& p) -> Resultado<QStringList> {
        const QSqlDatabase db = p.BaseDatos(kContexto);
        if (!db.isValid()) return Error{kMsgConexionDB};
        return server::Procedimientos(db);
      },
      this,
      [this](const Resultado<QStringList>& nombres) {
        // Enabled before the result is looked at, so a failed read does not leave the import
        // locked.
        btnIniciarProceso->setEnabled(true);
        if (!nombres) {
          Bitacora(kContexto, QStringLiteral("Error al leer los procedimientos"), nombres.error());
          return;
        }
        mmProcedimientos->setPlainText(nombres->join(QLatin1Char('\n')));
        // The whole name must match, upper and lower case included. The user is only informed: the
        // button stays enabled.
        if (!nombres->contains(QStringLiteral("P_R_ASISTENCIA")))
          mensajes::Informacion(this, kTitulo,
                                QStringLiteral("Para que esta opción funcione correctamente, deberá actualizar su "
                                               "versión con el programa Administrador de Tornix"));
      });
}

void TfrmLecturaArchivoZK::btnArchivoClick() {
  const QString elegido = QFileDialog::getOpenFileName(
      this, kTitulo, QDir(carpeta_).filePath(QStringLiteral("ArchivosZK")), QStringLiteral("Archivos ZK (*.dat)"));
  // Cancelling the file dialog returns an empty name, and the file chosen before is then kept.
  if (!elegido.isEmpty()) FilenameEdit->setText(elegido);
}

void TfrmLecturaArchivoZK::btnIniciarProcesoClick() {
  // The button is disabled during a run, but this is a public slot and can also be called
  // directly.
  if (Corriendo()) return;
  const QString archivo = FilenameEdit->text().trimmed();
  if (archivo.isEmpty()) {
    mensajes::Informacion(this, kTitulo, QStringLiteral("Seleccione un archivo"));
    return;
  }
  // `isFile()` also rejects a folder, which a plain existence test would let through.
  if (!QFileInfo(archivo).isFile()) {
    mensajes::Error(this, kTitulo, QStringLiteral("El archivo no existe"));
    return;
  }
  server::ImportacionZK::Rango rango;
  rango.todos = cbLeerTodos->isChecked();
  if (!rango.todos) {
    rango.desde = QDateTime(dtFechaINI->date(), QTime(0, 0, 0, 1));
    // The end runs to the last millisecond of its day, so the same date in both fields is a valid
    // range of one day. Only an end date before the start date is an error.
    rango.hasta = QDateTime(dtFechaFIN->date(), QTime(23, 59, 59, 999));
    if (rango.hasta < rango.desde) {
      mensajes::Error(this, kTitulo, QStringLiteral("Error en el rango de fechas"));
      return;
    }
  }
  btnIniciarProceso->setEnabled(false);
  // Both are set before the task starts because `TextoTiempo` reads them with the first progress.
  // `inicio_` is the time shown, while `reloj_` measures the duration.
  inicio_ = QTime::currentTime();
  reloj_.start();
  // What the worker hands back: the lines counted and the import's summary.
  struct Corrida {
    // The defaults also tell how far the worker got: `conectada` still false means no database,
    // and `lineas` at 0 means nothing to process.
    bool conectada = false;
    int lineas = 0;
    server::ImportacionZK::Resumen r;
  };
  trabajo_.Tarea(
      [archivo, rango](PasoTerminal& p) {
        Corrida c;
        const QSqlDatabase db = p.BaseDatos(kContexto);
        if (!db.isValid()) return c;
        c.conectada = true;
        // The lines are counted before the import to give the progress its total, as in "Registro
        // 40 / 1200". A cancel during the count returns here with the summary still at its
        // defaults.
        c.lineas = TraeNumLineas(archivo);
        if (c.lineas == 0 || p.Cancelado()) return c;
        server::ImportacionZK importacion(db.connectionName());
        const int n = c.lineas;
        // The import calls this with the current record. It reports the progress and its return
        // value tells the import whether to stop.
        c.r = importacion.Importa(archivo, rango, [&p, n](int k) {
          p.Avance(QStringLiteral("Registro %1 / %2").arg(k).arg(n));
          return p.Cancelado();
        });
        return c;
      },
      this,
      [this](const Corrida& c) {
        // A cancelled import ends here too and shows its summary, in which the lines read may be
        // fewer than the lines counted.
        btnIniciarProceso->setEnabled(true);
        if (!c.conectada) {
          mensajes::Error(this, kTitulo, kMsgConexionDB);
          return;
        }
        if (c.lineas == 0) {
          mensajes::Error(this, kTitulo, QStringLiteral("No hay registros por procesar"));
          return;
        }
        lblTiempo->setText(TextoTiempo(true));
        pnlStatus->setText(QStringLiteral("Leídos %1 de %2%3. Procesados %4. Nuevos %5")
                               .arg(c.r.leidos)
                               .arg(c.lineas)
                               .arg(c.r.errores ? QStringLiteral(" con errores") : QString())
                               .arg(c.r.procesados)
                               .arg(c.r.nuevos));
        QApplication::beep();
      });
}

// The second time is the current one in both cases; `fin` only changes the label before it.
QString TfrmLecturaArchivoZK::TextoTiempo(bool fin) const {
  return QStringLiteral("Inicio: ") + Hora(inicio_) + (fin ? QStringLiteral(" - Fin: ") : QStringLiteral(" - ")) +
         Hora(QTime::currentTime()) + QStringLiteral("\t Tiempo transcurrido (minutos:segundos): ") +
         Transcurrido(reloj_);
}

// This only asks the worker to stop; the import notices when its callback next checks
// `Cancelado()`. The dialog stays open, and a running read of the procedures is cancelled as well.
void TfrmLecturaArchivoZK::btnCancelarClick() {
  if (Corriendo()) trabajo_.Cancela();
}

// QDialog sends both Esc and the window's close button through here, so neither leaves an import
// running unasked.
void TfrmLecturaArchivoZK::reject() {
  btnCancelarClick();
  QDialog::reject();
}

}  // namespace tornix
