/*
 * Runs blocking terminal work on one worker thread and reports back to the thread that owns the
 * object. Work reaches the worker as closures queued to receptor_, and reports return as closures
 * queued to the TrabajoTerminales itself, so its signals are emitted on the owner's thread.
 * Ejecuta and EjecutaTarea both start through Arranca, which refuses a second run until the
 * closing closure of the first has cleared corriendo_. The two threads share the atomic cancel
 * flag and, for progress texts, a small block guarded by a mutex.
 */
#include "TrabajoTerminales.h"

#include "shared/Conexion.h"
#include "zkem/sdk/CZKEM.h"

#include <QMetaObject>
#include <QPointer>
#include <QSemaphore>
#include <QThread>

#include <mutex>

namespace tornix {

QString CausaFallaTerminal(int codigo) {
  switch (codigo) {
    case CZKEM::ErrSinDatos: return QStringLiteral("la terminal no tiene esos datos");
    case CZKEM::ErrNoConectado: return QStringLiteral("no hay conexión abierta con la terminal");
    case CZKEM::ErrComunicacion: return QStringLiteral("la terminal dejó de contestar o se cortó la conexión");
    case CZKEM::ErrRechazado: return QStringLiteral("la terminal rechazó la operación");
    case CZKEM::ErrParametro: return QStringLiteral("la terminal no acepta el dato enviado");
    case CZKEM::ErrFormato: return QStringLiteral("la terminal envió datos que no se pueden leer");
    case CZKEM::ErrClave: return QStringLiteral("la terminal rechazó la clave de comunicación");
    case CZKEM::ErrSinConexion: return QStringLiteral("la terminal no contesta en esa dirección");
    case CZKEM::ErrSinUSB: return QStringLiteral("las terminales USB no están disponibles en esta plataforma");
    default: return QStringLiteral("error no identificado de la terminal");
  }
}

QString TextoFallaTerminal(const QString& que, int codigo) {
  return QStringLiteral("%1: %2 (Código de Error: %3)").arg(que, CausaFallaTerminal(codigo)).arg(codigo);
}

int UltimoErrorTerminal(const CZKEM& zk) {
  int codigo = 0;
  zk.GetLastError(codigo);
  return codigo;
}

// A progress text posted to the owner and not taken yet: later texts of the
// same terminal replace it instead of posting again.
namespace {
struct AvancePendiente {
  std::mutex m;
  int indice = 0;
  QString texto;
  // Set under m once the owner has copied the text; after that a new text needs a new post.
  bool tomado = false;
};
}  // namespace

// The state of one run, living on the worker's stack while the body executes. Each PasoTerminal of
// the run holds a reference to it, so a step must not outlive the run.
struct PasoTerminal::Corrida {
  TrabajoTerminales* trabajo;
  std::shared_ptr<std::atomic<bool>> cancelar;
  std::shared_ptr<AvancePendiente> avance;  // the last one posted
  std::unique_ptr<Conexion> db;
  bool dbIntentada = false;
  bool cancelado = false;
  std::function<void(std::function<void()>)> alOwner;
};

// If terminal 0 reports "1%", "2%" and "3%" before the owner's loop turns, the first call posts an
// event, the other two overwrite its text, and the owner gets one signal with "3%". The index test
// keeps a text of terminal 1 from replacing one still waiting for terminal 0.
void PasoTerminal::Avance(const QString& texto) {
  if (const auto& a = corrida_.avance) {
    std::lock_guard g(a->m);
    if (!a->tomado && a->indice == indice_) {
      a->texto = texto;
      return;
    }
  }
  auto a = std::make_shared<AvancePendiente>();
  a->indice = indice_;
  a->texto = texto;
  corrida_.avance = a;
  TrabajoTerminales* t = corrida_.trabajo;
  corrida_.alOwner([t, a] {
    QString texto;
    {
      std::lock_guard g(a->m);
      a->tomado = true;
      texto = a->texto;
    }
    // Emitted after the lock is released, so a slow slot does not hold up the worker's next
    // Avance.
    emit t->Avance(a->indice, texto);
  });
}

void PasoTerminal::Dato(int clave, const QVariant& valor) {
  TrabajoTerminales* t = corrida_.trabajo;
  const int indice = indice_;
  corrida_.alOwner([t, indice, clave, valor] { emit t->Dato(indice, clave, valor); });
}

bool PasoTerminal::Cancelado() const { return corrida_.cancelar->load(); }

QSqlDatabase PasoTerminal::BaseDatos(const QString& contexto) {
  if (!corrida_.dbIntentada) {
    // Marked before the attempt: after a failed opening, later calls in the same run get the
    // invalid handle at once instead of trying again.
    corrida_.dbIntentada = true;
    corrida_.db = std::make_unique<Conexion>(QStringLiteral("Trabajo"));
    if (!ConnectDB(*corrida_.db, contexto).ok()) corrida_.db.reset();
  }
  return corrida_.db ? corrida_.db->db() : QSqlDatabase();
}

TrabajoTerminales::TrabajoTerminales(const QString& nombre, QObject* parent)
    : QObject(parent),
      hilo_(new QThread),
      receptor_(new QObject),
      cancelar_(std::make_shared<std::atomic<bool>>(false)) {
  qRegisterMetaType<tornix::ResultadoPaso>();
  hilo_->setObjectName(nombre);
  // receptor_ has no parent because Qt does not move an object with a parent to another thread.
  // Closures queued to it run in the event loop of hilo_.
  receptor_->moveToThread(hilo_);
  hilo_->start();
}

// The closing closure is queued behind any work already sent, so that work still runs, with the
// cancel flag set. The wait must come before deleting the thread, and it also keeps the members
// alive while the worker uses them. Reports still queued for the owner are discarded with the
// object.
TrabajoTerminales::~TrabajoTerminales() {
  Cancela();
  // After the run in progress: what the runs made on the worker is freed there.
  QMetaObject::invokeMethod(
      receptor_,
      [this] {
        if (alTerminarHilo_) alTerminarHilo_();
        receptor_->deleteLater();  // freed as the thread ends
        QThread::currentThread()->quit();
      },
      Qt::QueuedConnection);
  hilo_->wait();
  delete hilo_;
}

void TrabajoTerminales::AlOwner(std::function<void()> f) {
  QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection);
}

void TrabajoTerminales::Cancela() { cancelar_->store(true); }

bool TrabajoTerminales::EnEsteHilo() const { return QThread::currentThread() == hilo_; }

void TrabajoTerminales::Envia(std::function<void()> f) {
  QMetaObject::invokeMethod(receptor_, std::move(f), Qt::QueuedConnection);
}

// The worker would wait for itself if it called this, hence the assert. Capturing f and hecho by
// reference holds because this frame stays until the semaphore is released.
void TrabajoTerminales::EnHilo(const std::function<void()>& f) {
  Q_ASSERT(!EnEsteHilo());
  QSemaphore hecho;
  Envia([&f, &hecho] {
    f();
    hecho.release();
  });
  hecho.acquire();
}

void TrabajoTerminales::AlTerminarHilo(std::function<void()> f) { alTerminarHilo_ = std::move(f); }

// corriendo_ is a plain bool with no lock: it is set here and cleared by closures queued to the
// owner, so runs must be started from the owner's thread.
bool TrabajoTerminales::Arranca(std::function<void(PasoTerminal::Corrida&)> cuerpo) {
  if (corriendo_) return false;
  corriendo_ = true;
  // Cleared before the work is queued, so a Cancela right after the start counts, while one made
  // with nothing running does not affect the next run.
  cancelar_->store(false);
  Envia([this, cuerpo = std::move(cuerpo), cancelar = cancelar_] {
    PasoTerminal::Corrida c{this, cancelar};
    c.alOwner = [this](std::function<void()> f) { AlOwner(std::move(f)); };
    cuerpo(c);
    c.db.reset();  // the run's connection closes on the thread that opened it
  });
  return true;
}

bool TrabajoTerminales::Ejecuta(QVector<TerminalTrabajo> terminales, Operacion op, Opciones o,
                                std::function<void(PasoTerminal&)> alIniciar) {
  return Arranca([this, terminales = std::move(terminales), op = std::move(op), o,
                  alIniciar = std::move(alIniciar)](PasoTerminal::Corrida& c) {
    if (alIniciar) {
      PasoTerminal p(c, {}, -1);
      alIniciar(p);
    }
    for (int i = 0; i < terminales.size(); ++i) {
      // With a cancel pending as index 1 comes up, this test ends the run with no signal for 1;
      // the later test, used with cancelaTrasInicio, lets Inicia(1) out but no Terminado(1).
      if (!o.cancelaTrasInicio && c.cancelar->load()) {
        c.cancelado = true;
        break;
      }
      AlOwner([this, i] { emit Inicia(i); });
      if (o.cancelaTrasInicio && c.cancelar->load()) {
        c.cancelado = true;
        break;
      }
      PasoTerminal p(c, terminales[i], i);
      const ResultadoPaso r = op(p);
      AlOwner([this, i, r] { emit Terminado(i, r); });
    }
    const bool cancelado = c.cancelado;
    AlOwner([this, cancelado] {
      // Cleared before the signal, so that a slot of Concluido can start the next run.
      corriendo_ = false;
      emit Concluido(cancelado);
    });
  });
}

bool TrabajoTerminales::EjecutaTarea(std::function<void(PasoTerminal&)> enHilo, QObject* contexto,
                                     std::function<void()> alTerminar) {
  QPointer<QObject> destino(contexto);
  return Arranca([this, enHilo = std::move(enHilo), destino,
                  alTerminar = std::move(alTerminar)](PasoTerminal::Corrida& c) mutable {
    {
      PasoTerminal p(c, {}, 0);
      enHilo(p);
    }
    // Read after the task body: true if a cancel was asked for, even when the body ran to its end.
    // In a list run, a cancel during the last terminal still ends with false.
    const bool cancelado = c.cancelar->load();
    AlOwner([this, destino, alTerminar = std::move(alTerminar), cancelado]() mutable {
      corriendo_ = false;
      if (destino) alTerminar();
      emit Concluido(cancelado);
    });
  });
}

}  // namespace tornix
