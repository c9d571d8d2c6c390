/*
 * Runs one scheduled import on its own thread and keeps the day row and the process row in step
 * with its outcome. run() prepares the state and the connection, calls Execute and reports the
 * end; Execute opens both rows, checks the folder, moves the file in, imports it and ends through
 * Finaliza. The file is claimed by the move into EnProceso while CandadoChecadas() is held.
 * procesoCerrado_ and diaCerrado_ tell run() which rows an exception left open. The outcome fields
 * are written on this thread without a lock, so other threads should read them once FinDeProceso
 * has arrived.
 */
#include "ThreadKerdo.h"

#include "ImportacionKerdo.h"
#include "Servidor.h"
#include "ThreadRegistros.h"

#include "shared/Conexion.h"
#include "shared/Instalacion.h"
#include "shared/Tools.h"
#include "shared/Transaccion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSettings>

#include <exception>

namespace tornix::server {

namespace {
const QString kContexto = QStringLiteral("Kerdo lectura automática");
}

TKerdoThread::TKerdoThread(QObject* parent) : QThread(parent) {}

TKerdoThread::~TKerdoThread() = default;

QThread* TKerdoThread::Arrancador(NucleoServidor& nucleo, int IDPrograma, int IDProgramaDia, const QDateTime&) {
  auto* h = new TKerdoThread;
  h->FIDPrograma = IDPrograma;
  h->FIDProgramaDia = IDProgramaDia;
  QPointer<TKerdoThread> p(h);
  // Queued with nucleo as context, so the lambda runs on nucleo's thread and is dropped if nucleo
  // is destroyed first. The QPointer turns null when the thread object is deleted, so Terminado is
  // not written to a dead object.
  connect(
      h, &TKerdoThread::FinDeProceso, &nucleo,
      [&nucleo, p](QThread* hilo) {
        if (p) p->Terminado = true;
        nucleo.UpdateNumProceso(hilo);
      },
      Qt::QueuedConnection);
  return h;
}

QString TKerdoThread::Prefijo() const { return kContexto + QStringLiteral("|PR:%1|TR:%2").arg(IDProceso).arg(tid_); }

void TKerdoThread::Log(const QString& mensaje, const QString& error) const {
  EscribeBitacora(LineaBitacora(Prefijo(), mensaje, error));
}

void TKerdoThread::run() {
  tid_ = IdHilo();
  const QString tr = QStringLiteral("|TR:%1").arg(tid_);
  KerdoCarpeta.clear();
  // A missing Tornix.ini ends the run before con_ is made or any row is written; FinDeProceso is
  // still emitted, so the scheduler's handler runs for this start too.
  if (!QFileInfo::exists(rutaTornixIni())) {
    Bitacora(kContexto, QStringLiteral("Error al abrir el archivo Tornix.ini") + tr);
    emit FinDeProceso(this);
    Bitacora(kContexto, QStringLiteral("TR:%1|FIN").arg(tid_));
    return;
  }
  KerdoCarpeta = kerdo::Recorta(
      QSettings(rutaTornixIni(), QSettings::IniFormat).value(QStringLiteral("KERDO/CARPETAKERDO")).toString());
  IDProceso = -1;
  bConnectedDB = bHuboErrores = procesoCerrado_ = diaCerrado_ = false;
  ArchivoPorProcesar.clear();
  Bitacora(kContexto, QStringLiteral("TR:%1|INICIO").arg(tid_));
  // Made here and not in the constructor: Qt allows a database connection to be used only from the
  // thread that created it.
  con_ = std::make_unique<Conexion>(QStringLiteral("Kerdo"));
  bool escapado = false;
  // An exception must not leave run(), where it would end the whole process.
  try {
    Execute();
  } catch (const std::exception& e) {
    escapado = true;
    Bitacora(kContexto, QStringLiteral("Error al ejecutar el proceso|PR:%1").arg(IDProceso) + tr,
             QString::fromLocal8Bit(e.what()));
  } catch (...) {
    escapado = true;
    Bitacora(kContexto, QStringLiteral("Error al ejecutar el proceso|PR:%1").arg(IDProceso) + tr,
             QStringLiteral("Error desconocido"));
  }
  // An escaped error still closes the run as failed (the lock was released on the way out).
  if (escapado && bConnectedDB) {
    bHuboErrores = true;
    // Each row is closed only if it is still open: an exception before InsertProceso leaves
    // IDProceso at -1 and just the day row to close.
    if (IDProceso > 0 && !procesoCerrado_) {
      StatusHilo = kConErrores;
      UpdateProceso();
    }
    if (!diaCerrado_) {
      StatusProceso = kTerminadoConErrores;
      UpdateProgramaDia();
    }
  }
  con_.reset();
  emit FinDeProceso(this);
  Bitacora(kContexto, QStringLiteral("TR:%1|FIN").arg(tid_));
}

void TKerdoThread::Execute() {
  const QString tr = QStringLiteral("|TR:%1").arg(tid_);
  bConnectedDB = ConnectDB();
  if (!bConnectedDB) return;  // nothing can be recorded without the database
  StatusProceso = kEjecutando;
  UpdateProgramaDia();
  IDProceso = -1;
  StatusHilo = kSinEjecutar;
  {
    // InsertProceso takes the highest ID plus one, so two threads of this program reading at once
    // would pick the same number without the lock.
    QMutexLocker g(&CandadoProcesos());
    InsertProceso();
  }
  // Without a process row there is nothing for UpdateProceso to close, so only the day row is
  // marked failed and the file stays in the exchange folder.
  if (IDProceso < 1) {
    StatusHilo = kConErrores;
    bHuboErrores = true;
    StatusProceso = kTerminadoConErrores;
    UpdateProgramaDia();
    return;
  }
  const QString archivo = QDir(KerdoCarpeta).filePath(QStringLiteral("altas.txt"));
  if (KerdoCarpeta.isEmpty()) {
    Bitacora(kContexto, QStringLiteral("Error la carpeta de intercambio de datos no ha sido definida") + tr);
    return Finaliza(true);
  }
  if (!QFileInfo(KerdoCarpeta).isDir()) {
    Bitacora(kContexto,
             QStringLiteral("Error la carpeta de intercambio de datos no se encuentra: ") + KerdoCarpeta + tr);
    return Finaliza(true);
  }
  if (!QFileInfo::exists(archivo)) {
    Bitacora(kContexto, QStringLiteral("Error el archivo de intercambio de datos no se encuentra: ") + archivo + tr);
    return Finaliza(true);
  }
  {
    // The whole file, its employee and terminal writes included, never overlaps
    // the punch writes of the reading threads.
    QMutexLocker g(&CandadoChecadas());
    if (!QFileInfo::exists(archivo)) {  // taken by a worker that held the lock first
      // Released before the log line and the row updates, which do not need it, so that punch
      // writers are not kept waiting.
      g.unlock();
      Bitacora(kContexto, QStringLiteral("Error el archivo de intercambio de datos no se encuentra: ") + archivo + tr);
      return Finaliza(true);
    }
    if (!MueveArchivo(archivo)) {
      g.unlock();
      Bitacora(kContexto, QStringLiteral("Error al copiar el archivo: ") + archivo + tr);
      return Finaliza(true);
    }
    ImportacionKerdo importacion(ImportacionKerdo::Variante::Automatica, con_->nombre());
    importacion.bHuboErrores = false;
    Importa(importacion);
    bHuboErrores = importacion.bHuboErrores;
    // Rows with errors do not hold the file back: it moves on, and the failure is kept in
    // bHuboErrores for Finaliza. An exception from Importa skips this and leaves the file in
    // EnProceso.
    MueveArchivoProcesado();
  }
  Bitacora(kContexto,
           (bHuboErrores ? QStringLiteral("Proceso finalizado con errores ") : QStringLiteral("Proceso finalizado ")) +
               archivo + tr);
  Finaliza(bHuboErrores);
}

void TKerdoThread::Importa(ImportacionKerdo& importacion) { importacion.LeeArchivo(ArchivoPorProcesar); }

void TKerdoThread::Finaliza(bool conErrores) {
  bHuboErrores = conErrores;
  StatusProceso = conErrores ? kTerminadoConErrores : kTerminado;
  UpdateProgramaDia();
  StatusHilo = conErrores ? kConErrores : kOk;
  UpdateProceso();
}

bool TKerdoThread::ConnectDB() { return tornix::ConnectDB(*con_, Prefijo()).ok(); }

void TKerdoThread::UpdateProgramaDia() {
  const Resultado<> e = server::UpdateProgramaDia(con_->db(), FIDProgramaDia, StatusProceso);
  if (!e) {
    Log(QStringLiteral("Error al actualizar el Programa Diarioxxxxx|Error: ") + e.error());
    return;
  }
  // Reached only after a successful update, so a final status that could not be written leaves the
  // day open for run() to try again after an exception.
  if (StatusProceso >= kTerminado) diaCerrado_ = true;
}

void TKerdoThread::InsertProceso() {
  // Recorded as a scheduled run of kind 2, with no station.
  const NuevoProceso p{.IDPrograma = FIDPrograma,
                       .IDProgramaDia = FIDProgramaDia,
                       .TipoProceso = 2,
                       .Status = StatusHilo,
                       .IP = QStringLiteral("Mov."),
                       .Modelo = QStringLiteral("KERDO")};
  IDProceso = server::InsertProceso(con_->db(), p, [this](FallaProceso f, const QString& e) {
    Log(f == FallaProceso::Lectura ? QStringLiteral("Error al leer la tabla TSProcesos|")
                                   : QStringLiteral("Error al actualizar el Proceso|"),
        e);
  });
}

void TKerdoThread::UpdateProceso() {
  procesoCerrado_ = true;
  const Resultado<> e = CierraProceso(con_->db(), IDProceso, StatusHilo);
  if (!e) Log(QStringLiteral("Error al actualizar TSProcesos|"), e.error());
}

bool TKerdoThread::MueveArchivo(const QString& origen) {
  ArchivoPorProcesar.clear();
  const QString carpeta = aseguraCarpeta(QStringLiteral("EnProceso"));
  if (carpeta.isEmpty()) {
    Log(QStringLiteral("Error al mover el archivo a la carpeta EnProceso"),
        QStringLiteral("No se pudo crear la carpeta ") + rutaInstalacion(QStringLiteral("EnProceso")));
    return false;
  }
  // The time stamp keeps successive files apart: a run at 14:07:09 gives a name ending in
  // 140709_altas.txt. QFile::rename does not overwrite, so a second file within the same second
  // fails the move.
  const QString destino = QDir(carpeta).filePath(
      QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss_")) + QStringLiteral("altas.txt"));
  QFile f(origen);
  if (!f.rename(destino)) {
    Log(QStringLiteral("Error al mover el archivo a la carpeta EnProceso"), f.errorString());
    return false;
  }
  if (!QFileInfo::exists(destino)) return false;
  ArchivoPorProcesar = destino;
  return true;
}

bool TKerdoThread::MueveArchivoProcesado() {
  if (!QFileInfo::exists(ArchivoPorProcesar)) return false;
  const QString carpeta = aseguraCarpeta(QStringLiteral("Procesados"));
  if (carpeta.isEmpty()) {
    Log(QStringLiteral("Error al mover el archivo a la carpeta de procesados"),
        QStringLiteral("No se pudo crear la carpeta ") + rutaInstalacion(QStringLiteral("Procesados")));
    return false;
  }
  const QString destino = QDir(carpeta).filePath(QFileInfo(ArchivoPorProcesar).fileName());
  QFile f(ArchivoPorProcesar);
  if (!f.rename(destino)) {
    Log(QStringLiteral("Error al mover el archivo a la carpeta de procesados"), f.errorString());
    return false;
  }
  ArchivoPorProcesar = destino;
  return QFileInfo::exists(destino);
}

}  // namespace tornix::server
