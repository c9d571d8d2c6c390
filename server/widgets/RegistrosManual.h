#pragma once
#include "shared/stations/TerminalesLote.h"

#include <QDateTime>

class QCheckBox;
class QDateEdit;
class QStandardItemModel;

namespace tornix {

// Manual reading of the attendance logs of the ticked terminals, for a date range
// or everything they hold, with the same bookkeeping rows as the scheduled
// reading (programme 0, execution kind 0) and the run's punches shown at the end.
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

  int LeeAttLogs(const QString& ip, int estacion, int& nuevos, int& leidos, int idProgramaDia);
  int MaxIDProgramaDia();
  int MaxIDProceso();
  // Takes the next run number and inserts its day row at once; -1 when neither worked.
  int InsertProgramaDia();
  bool InsertProgramaTerminal(int estacion, const QDateTime& ahora);
  // Allocates the process number and inserts its row under the process-ID lock; -1 on failure.
  int InsertProceso(int idProgramaDia, int estacion, const QString& ip, const QString& modelo, const QString& serial);
  bool UpdateProceso(int idProceso, int status);
  int Nuevos(int idProceso);
  bool OpenDataChecadas(int idProgramaDia);

  // Number of the last run (-1 before the first).
  int IDProgramaDia() const { return idProgramaDia_; }

 public slots:
  void btnActualizarDBClick() { Ejecuta(); }

 protected:
  bool AntesDeEjecutar() override;
  int ProcesaTerminal(const QString& ip, int estacion, int& leidos, int& nuevos) override;
  void AlConcluir(bool huboSeleccion, int total) override;
  void AlIniciar() override;

 private:
  void Linea(int estacion, const QString& ip, const QString& error);
  QStandardItemModel* modeloChecadas_;
  int idProgramaDia_ = -1;
};

}  // namespace tornix
