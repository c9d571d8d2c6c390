#pragma once
#include "terminales/widgets/TerminalesLote.h"
#include "shared/widgets/ModeloLista.h"

#include <QDateTime>

#include <mutex>
#include <optional>

namespace tornix {

// Copies the operation logs of the ticked terminals into TSLogs, never storing
// an entry twice, and shows the whole table with a description per operation.
class TfrmLogs : public TfrmTerminalesLote {
  Q_OBJECT
 public:
  explicit TfrmLogs(QWidget* parent = nullptr);
  ~TfrmLogs() override;

  static TfrmLogs* Instancia;

  // Description of an operation code; empty for codes without one.
  static QString TraeDescripionOperacion(int operacion);

  // On the run's worker, with the run's connection `db`.
  int LeeAttLogs(PasoLote& p);
  static bool ExisteLog(const QSqlDatabase& db, int admin, const QString& serial, int operacion,
                        const QDateTime& fecha);
  static int InsertLog(const QSqlDatabase& db, int admin, int estacion, const QDateTime& fecha, const QString& serial,
                       const QString& modelo, const QString& ip, int usuario, int operacion, int p1, int p2, int p3,
                       int p4);
  static int MaxNumLog(const QSqlDatabase& db);
  // Starts reading the whole table on the dialog's reader (false while one runs);
  // the grid shows it once read.
  bool OpenDataLogs();
  // A read of the table is running (until it is shown).
  bool Leyendo() const { return lecturaLogs_.Corriendo(); }

  GridKit* gcLogs = nullptr;
  QPushButton* btnRefresh = nullptr;

 public slots:
  void btnActualizarDBClick() { Ejecuta(); }
  void RefreshDatos();
  void btnRefreshClick() { RefreshDatos(); }

 signals:
  // A read of the table ended: shown (`ok`), or it failed (logged).
  void LogsLeidos(bool ok);

 protected:
  bool AntesDeEjecutar() override;
  int ProcesaTerminal(PasoLote& p) override;
  void AlConcluir(bool huboSeleccion, int total) override;

 private:
  // The table on a connection of the calling thread; nothing when the read failed (logged).
  static std::optional<QVector<QVector<QVariant>>> LeeLogs(const QSqlDatabase& db);
  void MuestraLogs(QVector<QVector<QVariant>> filas);
  ModeloLista<QVector<QVariant>>* modeloLogs_;  // one row of TSLogs' values
  int terminales_ = 0;  // ticked when the run started
  std::mutex leidas_;
  std::optional<QVector<QVector<QVariant>>> logsLeidos_;  // the table, read after the run's last terminal
  TrabajoTerminales lecturaLogs_{QStringLiteral("Logs")};  // "Actualizar"
};

}  // namespace tornix
