/*
 * Carries a window's login to another thread: De copies the connection settings and login state
 * out of a context, and Abre later builds a new context from that copy, owned by the caller.
 */
#include "LoginAparte.h"

#include "shared/TextosServidor.h"

namespace tornix::db25 {

LoginAparte LoginAparte::De(const Contexto& ctx) {
  LoginAparte l;
  l.parametros = ctx.ParametrosConexion();
  l.usuario = ctx.gUserName;
  l.departamento = ctx.gClaveDepartamento;
  l.proyecto = ctx.gClaveProyecto;
  l.bitacora = ctx.gBitacora;
  l.accesos = ctx.gAccesos;
  return l;
}

Resultado<std::unique_ptr<Contexto>> LoginAparte::Abre() const {
  auto ctx = std::make_unique<Contexto>();
  // Connecting comes first: a refusal returns its text and code, and the unconnected context is
  // freed on the way out.
  if (const auto r = ctx->Conecta(parametros); !r) return Error{r.error(), r.codigo()};
  ctx->gUserName = usuario;
  ctx->gClaveDepartamento = departamento;
  ctx->gClaveProyecto = proyecto;
  ctx->gBitacora = bitacora;
  ctx->gAccesos = accesos;
  return ctx;
}

QString TextoSinConexion(const QString& detalle) {
  return ConDetalle(kMsgConexionDB + QStringLiteral(": no se guardó ningún cambio. Revise la conexión con el "
                                                    "servidor y vuelva a guardar."),
                    detalle);
}

}  // namespace tornix::db25
