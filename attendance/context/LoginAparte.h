#pragma once
// A context of its own for work off the window's thread, connected with the
// window's login.
#include "Contexto.h"

#include <memory>
#include <type_traits>

namespace tornix::db25 {

// What a worker's context takes of the window's: the connection's settings and
// the login state its work reads (the user, his scope, his rights, the audit
// setting). Copied on the window's thread.
struct LoginAparte {
  ParametrosDB parametros;
  QString usuario;
  int departamento = 0;
  int proyecto = 0;
  int bitacora = 0;
  TablaAccesos accesos;

  static LoginAparte De(const Contexto& ctx);
  // A context on the calling thread, connected with the same login; it must be
  // freed on that thread.
  Resultado<std::unique_ptr<Contexto>> Abre() const;
  // `f` on such a context, made and freed on the calling thread: its value, or
  // why the context did not open.
  template <class F>
  auto Con(F&& f) const -> Resultado<std::decay_t<std::invoke_result_t<F&, Contexto&>>> {
    auto ctx = Abre();
    if (!ctx) return Error{ctx.error(), ctx.codigo()};
    return f(**ctx);
  }
};

// What a window tells of a save whose context of its own did not open:
// nothing was saved and what to do, the server's text as detail.
QString TextoSinConexion(const QString& detalle);

}  // namespace tornix::db25
