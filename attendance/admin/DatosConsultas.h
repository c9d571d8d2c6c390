#pragma once
#include "attendance/context/Nativo.h"
#include "attendance/db/CancelaSentencia.h"
#include "shared/Conexion.h"
#include "shared/Resultado.h"

#include <QDate>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace tornix::db25 {

// One stored custom query.
struct Consulta {
  int ClaveConsulta = 0;
  QString DescripcionConsulta;
  QString UserName;
  QDate Fecha;
  QString SQL;
};

// The plain-text check of a statement before it runs: the message that refuses
// it ("Escriba un comando SQL válido...", "Este comando no esta permitido"), or
// empty when it may go to the server.
QString RevisaSQL(const QString& texto);

// Rows a run reads at most, and bytes of them it keeps at most (texts counted at
// two bytes a character, nativo::BytesDeValor); the rest are not fetched and a
// notice says so.
constexpr int kMaxFilasConsulta = 200000;
constexpr qint64 kMaxBytesConsulta = qint64(256) << 20;

// Runs a statement that passed RevisaSQL as a read that cannot write
// (LecturaSegura, with the settings of ParametrosLectura): exactly one SELECT, in
// a read-only transaction through the read-only role, at most maxFilas rows and
// maxBytes bytes of them.
// `cancela` interrupts it from another thread; `avance` hears the rows read so
// far, on the reading thread. `mensaje` is the text to show instead of rows
// (empty: rows to show), `aviso` the notice shown with them (the cap).
struct EjecucionConsulta {
  nativo::Lectura lectura;
  QString mensaje;
  QString aviso;
};
EjecucionConsulta EjecutaConsulta(const ParametrosDB& lectura, const QString& texto, int maxFilas = kMaxFilasConsulta,
                                  db::CancelaSentencia* cancela = nullptr, const std::function<void(int)>& avance = {},
                                  qint64 maxBytes = kMaxBytesConsulta);

// One run of a statement on a thread of its own (db::HiloCancelable), started at
// once; the window hears its progress and its end as queued signals on its own
// thread. Cancela stops the engine's work (the client library's cancel, repeated
// until the run ends); the destructor cancels and waits for the thread.
class CorridaConsulta : public QObject {
  Q_OBJECT
 public:
  CorridaConsulta(const ParametrosDB& lectura, const QString& texto, int maxFilas = kMaxFilasConsulta,
                  QObject* parent = nullptr, qint64 maxBytes = kMaxBytesConsulta);
  ~CorridaConsulta() override;

  void Cancela();
  bool Corriendo() const { return corriendo_; }
  // The outcome, once Terminada was emitted.
  const EjecucionConsulta& Ejecucion() const { return ejecucion_; }

 signals:
  void Avance(int filas);
  void Terminada();

 private:
  QTimer* reintento_;
  std::unique_ptr<db::HiloCancelable> hilo_;
  EjecucionConsulta ejecucion_;
  bool corriendo_ = true;
};

// The statement the editor proposes for a whole table.
QString ConsultaDeTabla(const QString& tabla);

// The field dictionary's tables by name, each with its columns by name.
struct TablaDiccionario {
  QString tabla;
  QStringList campos;
};
Resultado<QVector<TablaDiccionario>> EstructuraDiccionario(const QSqlDatabase& db);

// The stored queries: the next key (largest + 1, 1 on an empty table), a key's
// existence, a load by key (nothing when missing), the insert or update of one
// query and its delete, each write in its own transaction bounded by
// db::EscribeAcotado (another workstation's refusal in its words).
Resultado<int> UltimaClaveConsulta(const QSqlDatabase& db);
Resultado<bool> ExisteClaveConsulta(const QSqlDatabase& db, int clave);
Resultado<std::optional<Consulta>> TraeConsulta(const QSqlDatabase& db, int clave);
Resultado<> GuardaConsulta(const QSqlDatabase& db, const Consulta& c, bool nueva);
Resultado<> SuprimeConsulta(const QSqlDatabase& db, int clave);

}  // namespace tornix::db25
