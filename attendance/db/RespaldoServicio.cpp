/*
 * Attaches to the service manager, starts a backup whose file is "stdout" and copies the replies
 * to `salida` until the service has nothing more to send. The attach block and the start request
 * are built by hand as tagged parameters with different length widths. One reply buffer is reused
 * for each query and parsed item by item. A `Servicio` on the stack owns the handle, so the early
 * returns detach too.
 */
#include "RespaldoServicio.h"

#include "ClienteFirebird.h"
#include "CreaBaseDeDatos.h"

#include <QByteArray>
#include <QIODevice>

namespace tornix::db {

namespace {

// A service parameter: tag, length in two bytes (little end first), value.
void agrega(QByteArray& spb, char tag, const QByteArray& valor) {
  // A value of 300 bytes gets the length bytes 0x2C and 0x01.
  spb.append(tag);
  spb.append(char(valor.size() & 0xff));
  spb.append(char((valor.size() >> 8) & 0xff));
  spb.append(valor);
}

// Detaches the service on every path.
struct Servicio {
  isc_svc_handle h = 0;
  ~Servicio() {
    if (h) {
      ISC_STATUS_ARRAY st{};
      isc_service_detach(st, &h);
    }
  }
};

}  // namespace

Resultado<> RespaldaPorServicio(const ParametrosDB& p, QIODevice& salida, const std::function<bool(qint64)>& avance) {
  PreparaMotorEmbebido();
  const QByteArray usuario = p.usuario.toUtf8();
  const QByteArray password = p.password.toUtf8();
  // In the attach block a length takes one byte, so 255 is the longest value it can state; a
  // longer one would be cut to its low byte and misread.
  if (usuario.size() > 255 || password.size() > 255) return Error{QStringLiteral("Usuario o password demasiado largo")};
  QByteArray spb;
  spb.append(char(isc_spb_version));
  spb.append(char(isc_spb_current_version));
  spb.append(char(isc_spb_user_name)).append(char(usuario.size())).append(usuario);
  spb.append(char(isc_spb_password)).append(char(password.size())).append(password);

  const QByteArray nombre = DestinoCliente(p, QStringLiteral("service_mgr")).toLocal8Bit();
  ISC_STATUS_ARRAY st{};
  Servicio svc;
  if (isc_service_attach(st, 0, nombre.constData(), &svc.h, static_cast<unsigned short>(spb.size()), spb.constData()))
    return Error{TextoEstado(st)};

  // "stdout" as the backup file: the service hands the backup to the client.
  QByteArray pedido;
  pedido.append(char(isc_action_svc_backup));
  agrega(pedido, isc_spb_dbname, p.baseDatos.toLocal8Bit());
  agrega(pedido, isc_spb_bkp_file, QByteArrayLiteral("stdout"));
  // The request's size is passed as an unsigned short, which a longer path would overflow.
  if (pedido.size() > 65535) return Error{QStringLiteral("Nombre de la base de datos demasiado largo")};
  if (isc_service_start(st, &svc.h, nullptr, static_cast<unsigned short>(pedido.size()), pedido.constData()))
    return Error{TextoEstado(st)};

  const char pide[] = {isc_info_svc_to_eof};
  QByteArray buf(32000, '\0');
  qint64 total = 0;
  for (;;) {
    if (isc_service_query(st, &svc.h, nullptr, 0, nullptr, sizeof pide, pide, static_cast<unsigned short>(buf.size()),
                          buf.data()))
      return Error{TextoEstado(st)};
    // Read as unsigned, so that length bytes above 127 do not turn negative.
    const auto* c = reinterpret_cast<const unsigned char*>(buf.constData());
    const unsigned char* fin = c + buf.size();
    qint64 bloque = 0;
    bool falta = false;
    while (c < fin && *c != isc_info_end) {
      const unsigned char tag = *c++;
      if (tag == isc_info_svc_to_eof) {
        if (fin - c < 2) return Error{QStringLiteral("Respuesta del servicio de respaldo incompleta")};
        const int largo = c[0] | (c[1] << 8);
        c += 2;
        if (fin - c < largo) return Error{QStringLiteral("Respuesta del servicio de respaldo incompleta")};
        if (largo > 0 && salida.write(reinterpret_cast<const char*>(c), largo) != largo)
          return Error{salida.errorString()};
        c += largo;
        bloque += largo;
      } else if (tag == isc_info_truncated || tag == isc_info_data_not_ready) {
        // Either item means that the backup goes on, even when this reply carried no bytes.
        falta = true;
      } else {
        return Error{QStringLiteral("Respuesta del servicio de respaldo no esperada (%1)").arg(tag)};
      }
    }
    total += bloque;
    // Only an empty reply without those items ends the loop; a slow service merely causes another
    // query.
    if (bloque == 0 && !falta) break;
    if (avance && !avance(total)) return Error{QStringLiteral("Respaldo cancelado")};
  }
  if (total == 0) return Error{QStringLiteral("El servicio de respaldo no entregó datos")};
  return {};
}

}  // namespace tornix::db
