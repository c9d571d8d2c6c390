/*
 * Keeps one read on the worker and one request waiting. Lee raises numero_ and stores the request,
 * replacing one not yet started; Lanza takes it with its number, and the callback compares numbers
 * to drop outdated rows.
 */
#include "LecturaLista.h"

#include "shared/Conexion.h"
#include "terminales/TrabajoTerminales.h"

namespace tornix::db25 {

LecturaLista::LecturaLista(QString nombre, QObject* parent) : QObject(parent), nombre_(std::move(nombre)) {}

// Defined here because unique_ptr needs the complete TrabajoTerminales to delete it.
LecturaLista::~LecturaLista() = default;

void LecturaLista::Lee(LoginAparte login, Lectura lectura, AlLeer alLeer) {
  ++numero_;
  leyendo_ = true;
  espera_ = Pedido{std::move(login), std::move(lectura), std::move(alLeer)};
  if (!trabajo_ || !trabajo_->Corriendo()) Lanza();
}

void LecturaLista::AlTener(std::function<void()> f) {
  if (!leyendo_) {
    f();
    return;
  }
  alTener_.append(std::move(f));
}

void LecturaLista::Olvida() {
  // The new number makes a read still on the worker come back outdated.
  ++numero_;
  espera_.reset();
  leyendo_ = false;
  alTener_.clear();
}

void LecturaLista::Lanza() {
  if (!espera_) return;
  if (!trabajo_) trabajo_ = std::make_unique<TrabajoTerminales>(nombre_);
  Pedido p = std::move(*espera_);
  espera_.reset();
  const int numero = numero_;
  trabajo_->Tarea(
      [login = std::move(p.login), lectura = std::move(p.lectura)](PasoTerminal&) -> Resultado<FilasConsulta> {
        auto r = login.Con(lectura);
        if (!r) return Error{kMsgConexionDB + QStringLiteral("\r\r") + r.error(), r.codigo()};
        return std::move(*r);
      },
      this,
      [this, numero, alLeer = std::move(p.alLeer)](Resultado<FilasConsulta> r) {
        // A later read was asked meanwhile: that one runs, these rows are not shown.
        if (numero != numero_) {
          Lanza();
          return;
        }
        leyendo_ = false;
        alLeer(std::move(r));
        // Emptied before the calls, so an AlTener made inside one does not alter the list being
        // walked.
        const auto esperan = std::exchange(alTener_, {});
        for (const auto& f : esperan) f();
        emit Leida();
      });
}

}  // namespace tornix::db25
