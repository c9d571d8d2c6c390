#include "Traza.h"

namespace tornix::zk {

Q_LOGGING_CATEGORY(lcZk, "tornix.zk", QtWarningMsg)
Q_LOGGING_CATEGORY(lcZkTrama, "tornix.zk.wire", QtWarningMsg)

namespace {

constexpr int kMaxVolcado = 64;

// Requests whose own data carry a key, a user record or a template.
bool peticionSecreta(uint16_t c) {
  switch (c) {
    case cmd::AUTH:
    case cmd::USER_WRQ:
    case cmd::USERTEMP_WRQ:
    case cmd::USERTEMP_EX_WRQ:
    case cmd::SSRUSERTEMP_WRQ:
    case cmd::USERFACE_WRQ:
    case cmd::TEST_TEMP: return true;
    default: return false;
  }
}

// Requests whose answers carry a user record, a template or a face.
bool respuestaSecreta(uint16_t c) {
  switch (c) {
    case cmd::USER_RRQ:
    case cmd::USERTEMP_RRQ:
    case cmd::USERTEMP_EX_RRQ:
    case cmd::USERFACE_RRQ: return true;
    default: return false;
  }
}

bool oculta(const Paquete& p, uint16_t peticion) {
  if (peticion == 0 || p.comando == cmd::DATA) return true;  // bulk pieces may hold any table
  if (p.comando == peticion && peticionSecreta(peticion)) return true;
  if (p.comando != peticion && respuestaSecreta(peticion)) return true;
  // The communication key as an option.
  return (peticion == cmd::OPTIONS_RRQ || peticion == cmd::OPTIONS_WRQ) &&
         p.datos.contains(QByteArrayLiteral("COMKey"));
}

}  // namespace

QString textoTrama(const char* lado, const Paquete& p, uint16_t peticion) {
  QString t = QStringLiteral("%1 %2 ses %3 id %4 | %5 B")
                  .arg(QLatin1String(lado))
                  .arg(p.comando)
                  .arg(p.sesion)
                  .arg(p.respuesta)
                  .arg(p.datos.size());
  if (p.datos.isEmpty()) return t;
  if (oculta(p, peticion)) return t + QStringLiteral(" (datos omitidos)");
  t += QStringLiteral(": ") + QString::fromLatin1(p.datos.left(kMaxVolcado).toHex(' '));
  if (p.datos.size() > kMaxVolcado) t += QStringLiteral(" ...");
  return t;
}

void trazaTrama(const char* lado, const Paquete& p, uint16_t peticion) {
  qCDebug(lcZkTrama).noquote() << textoTrama(lado, p, peticion);
}

void trazaBytes(const char* lado, const QByteArray& bytes, bool tcp, uint16_t peticion) {
  if (!lcZkTrama().isDebugEnabled()) return;
  const qsizetype salto = tcp ? kCabeceraTcp : 0;
  Paquete p;
  if (bytes.size() < salto + kCabecera) return;
  // Header fields as written; the checksum was computed by the encoder.
  const char* h = bytes.constData() + salto;
  p.comando = le16(h);
  p.sesion = le16(h + 4);
  p.respuesta = le16(h + 6);
  p.datos = bytes.mid(salto + kCabecera);
  trazaTrama(lado, p, peticion);
}

}  // namespace tornix::zk
