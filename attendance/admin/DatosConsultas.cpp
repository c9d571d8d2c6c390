#include "DatosConsultas.h"

#include "attendance/context/LecturaSegura.h"
#include "shared/Transaccion.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>

namespace tornix::db25 {

namespace {
const QString kErrorDatos = QStringLiteral("Error al actualizar los datos \n\n");
}  // namespace

QString RevisaSQL(const QString& texto) {
  const QString t = texto.toLower();
  if (texto.trimmed().isEmpty() || !t.contains(QLatin1String("select")))
    return QStringLiteral("Escriba un comando SQL válido. Ejemplo: Select * From Empleados");
  for (const char* p : {"insert", "select into", "update", "delete", "create"})
    if (t.contains(QLatin1String(p))) return QStringLiteral("Este comando no esta permitido");
  return {};
}

EjecucionConsulta EjecutaConsulta(const ParametrosDB& lectura, const QString& texto, int maxFilas,
                                  db::CancelaSentencia* cancela, const std::function<void(int)>& avance) {
  EjecucionConsulta e;
  LecturaSegura l;
  if (const Resultado<> r = l.Abre(lectura); !r) {
    e.lectura.error = r.error();
    e.mensaje = kErrorDatos + r.error();
    return e;
  }
  nativo::OpcionesLectura o;
  o.maxFilas = maxFilas;
  o.sigue = [&](int filas) {
    if (cancela && cancela->Cancelada()) return false;
    if (avance) avance(filas);
    return true;
  };
  {
    std::optional<db::VinculoCancelacion> vinculo;
    if (cancela) vinculo.emplace(*cancela, l.db());
    e.lectura = l.Lee(texto, {}, o);
  }
  l.Cierra();
  switch (e.lectura.estado) {
    case nativo::Lectura::Estado::NoPermitida:
      e.mensaje = QStringLiteral("Este comando no esta permitido:\n\n") + e.lectura.error;
      break;
    case nativo::Lectura::Estado::Error: e.mensaje = kErrorDatos + e.lectura.error; break;
    case nativo::Lectura::Estado::Cancelada: e.mensaje = QStringLiteral("Consulta cancelada"); break;
    case nativo::Lectura::Estado::Ok:
      if (e.lectura.filas.isEmpty()) {
        e.mensaje = QStringLiteral("Su consulta no tiene resultados");
      } else if (e.lectura.truncada) {
        const QLocale mx(QLocale::Spanish, QLocale::Mexico);
        e.aviso = QStringLiteral("La consulta tiene más de %1 filas: se muestran las primeras %1")
                      .arg(mx.toString(maxFilas));
      }
      break;
  }
  return e;
}

CorridaConsulta::CorridaConsulta(const ParametrosDB& lectura, const QString& texto, int maxFilas, QObject* parent)
    : QObject(parent), reintento_(new QTimer(this)) {
  // A cancel that came between two statements of the engine is given again
  // until the run ends.
  reintento_->setInterval(200);
  connect(reintento_, &QTimer::timeout, this, [this] { cancelador_.Cancela(); });
  hilo_ = std::thread([this, lectura, texto, maxFilas] {
    QElapsedTimer reloj;
    reloj.start();
    EjecucionConsulta e = EjecutaConsulta(lectura, texto, maxFilas, &cancelador_, [this, &reloj](int filas) {
      if (filas == 0 || reloj.elapsed() < 200) return;
      reloj.restart();
      QMetaObject::invokeMethod(this, [this, filas] { emit Avance(filas); }, Qt::QueuedConnection);
    });
    QMetaObject::invokeMethod(
        this,
        [this, e = std::move(e)]() mutable {
          ejecucion_ = std::move(e);
          corriendo_ = false;
          reintento_->stop();
          emit Terminada();
        },
        Qt::QueuedConnection);
    std::lock_guard<std::mutex> g(fin_);
    hiloTerminado_ = true;
    terminado_.notify_all();
  });
}

CorridaConsulta::~CorridaConsulta() {
  // The engine answers a cancel within moments; it is repeated in case it came
  // before the statement started.
  std::unique_lock<std::mutex> g(fin_);
  while (!hiloTerminado_) {
    cancelador_.Cancela();
    terminado_.wait_for(g, std::chrono::milliseconds(200));
  }
  g.unlock();
  hilo_.join();
}

void CorridaConsulta::Cancela() {
  if (!corriendo_) return;
  cancelador_.Cancela();
  reintento_->start();
}

Resultado<int> UltimaClaveConsulta(const QSqlDatabase& db) {
  QSqlQuery q(db);
  if (!q.exec(QStringLiteral("Select Max(ClaveConsulta) From Consultas")) || !q.next())
    return Error{q.lastError().text()};
  return q.value(0).toInt() + 1;
}

Resultado<bool> ExisteClaveConsulta(const QSqlDatabase& db, int clave) {
  QSqlQuery q(db);
  q.prepare(QStringLiteral("Select Count(*) From Consultas Where ClaveConsulta=:ClaveConsulta "));
  q.bindValue(QStringLiteral(":ClaveConsulta"), clave);
  if (!q.exec() || !q.next()) return Error{q.lastError().text()};
  return q.value(0).toInt() > 0;
}

Resultado<std::optional<Consulta>> TraeConsulta(const QSqlDatabase& db, int clave) {
  QSqlQuery q(db);
  q.prepare(QStringLiteral("Select * From Consultas Where ClaveConsulta=:ClaveConsulta "));
  q.bindValue(QStringLiteral(":ClaveConsulta"), clave);
  if (!q.exec()) return Error{q.lastError().text()};
  if (!q.next()) return std::optional<Consulta>();
  Consulta c;
  c.ClaveConsulta = q.value(QStringLiteral("ClaveConsulta")).toInt();
  c.DescripcionConsulta = q.value(QStringLiteral("DescripcionConsulta")).toString();
  c.UserName = q.value(QStringLiteral("UserName")).toString();
  c.Fecha = q.value(QStringLiteral("Fecha")).toDate();
  const QVariant sql = q.value(QStringLiteral("SQL"));
  c.SQL = sql.typeId() == QMetaType::QByteArray ? QString::fromUtf8(sql.toByteArray()) : sql.toString();
  return std::optional<Consulta>(c);
}

Resultado<> GuardaConsulta(const QSqlDatabase& db, const Consulta& c, bool nueva) {
  // The moment of the save, date and time; the DATE column keeps its date.
  const QVariantList v{c.DescripcionConsulta.left(100), c.UserName.left(20), c.SQL.toUtf8(),
                       QDateTime::currentDateTime()};
  if (nueva)
    return ejecutaEnTransaccion(
        db,
        QStringLiteral("Insert Into Consultas (ClaveConsulta,DescripcionConsulta,UserName,SQL,Fecha) "
                       "Values (?,?,?,?,?) "),
        QVariantList{c.ClaveConsulta} + v);
  return ejecutaEnTransaccion(
      db, QStringLiteral("Update Consultas Set DescripcionConsulta=?,UserName=?,SQL=?,Fecha=? Where ClaveConsulta=? "),
      v + QVariantList{c.ClaveConsulta});
}

Resultado<> SuprimeConsulta(const QSqlDatabase& db, int clave) {
  return ejecutaEnTransaccion(db, QStringLiteral("Delete From Consultas Where ClaveConsulta=:ClaveConsulta "), {clave});
}

}  // namespace tornix::db25
