#pragma once
#include "terminales/widgets/TerminalesLote.h"

#include <QDateTime>
#include <QVariant>
#include <QVector>

#include <atomic>
#include <mutex>

class QCheckBox;
class QDateEdit;
class QStandardItemModel;

namespace tornix {

// Manual reading of the attendance logs of the ticked terminals, for a date range
// or everything they hold, with the same bookkeeping rows as the scheduled
// reading (programme 0, execution kind 0) and the run's punches shown at the end.
// Terminals, statements and the punch-write lock are all waited on by the
// dialog's worker; the window shows the progress.
class TfrmRregistrosManual : public TfrmTerminalesLote {
  Q_OBJECT
 public:
  explicit TfrmRregistrosManual(QWidget* parent = nullptr);
  ~TfrmRregistrosManual() override;

  static TfrmRregistrosManual* Instancia;

  QDateEdit* dtFechaINI = nullptr;
  QDateEdit* dtFechaFIN = nullptr;
  QCheckBox* cbLeerTodos = nullptr;
  GridKit* gcChecadas = nullptr;
  QDateTime xFechaINI, xFechaFIN;

  // On the run's worker: one terminal's punches into the run `idProgramaDia`.
  int LeeAttLogs(PasoLote& p, int idProgramaDia);
  // Statements on a connection of the calling thread.
  static int MaxIDProgramaDia(const QSqlDatabase& db);
  static int MaxIDProceso(const QSqlDatabase& db);
  // Takes the next run number and inserts its day row at once; -1 when neither worked.
  static int InsertProgramaDia(const QSqlDatabase& db);
  static bool InsertProgramaTerminal(const QSqlDatabase& db, int estacion, const QDateTime& ahora);
  // Allocates the process number and inserts its row under the process-ID lock; -1 on failure.
  static int InsertProceso(const QSqlDatabase& db, int idProgramaDia, int estacion, const QString& ip,
                           const QString& modelo, const QString& serial);
  static bool UpdateProceso(const QSqlDatabase& db, int idProceso, int status);
  static int Nuevos(const QSqlDatabase& db, int idProceso);
  // The punches of the run `idProgramaDia` (on the worker; a failed read is logged).
  static QVector<QVector<QVariant>> LeeChecadasDeCorrida(const QSqlDatabase& db, int idProgramaDia,
                                                         bool* ok = nullptr);
  // The grid of the run's punches, from the rows its last terminal read.
  void OpenDataChecadas(const QVector<QVector<QVariant>>& filas);

  // Number of the last run (-1 before the first).
  int IDProgramaDia() const { return idProgramaDia_; }

 public slots:
  void btnActualizarDBClick() { Ejecuta(); }

 protected:
  bool AntesDeEjecutar() override;
  int ProcesaTerminal(PasoLote& p) override;
  void AlConcluir(bool huboSeleccion, int total) override;
  void PreparaCorrida(PasoLote& p) override;

 private:
  static void Linea(int estacion, const QString& ip, const QString& error);
  QStandardItemModel* modeloChecadas_;
  std::atomic<int> idProgramaDia_{-1};  // taken by the worker, shown by the window
  bool todos_ = false;                  // "Leer todos" when the run started
  int terminales_ = 0;                  // ticked when the run started
  std::mutex leidas_;
  QVector<QVector<QVariant>> checadasLeidas_;  // the run's punches, read after its last terminal
};

}  // namespace tornix
