/*
 * Brings whole tables over the link and serves the attendance and operation logs from memory. A
 * Read... call fetches the unit's counters, derives a size limit with maximoTabla and lets
 * leeTabla collect the bytes, while leeMasivo joins the frames under a Plazo deadline. The records
 * stay undecoded in asistencia_ or operaciones_, each with a position that the Get... calls
 * advance by one record, so a Read... call has to come first and a new one starts over. Where a
 * record holds only a user's slot, the number is looked up in pin2PorUid_, which is why
 * cargaUsuarios runs before such a log is kept.
 */
#include "CZKEM.h"

#include "TransporteCliente.h"
#include "zkem/protocol/Traza.h"

#include <algorithm>

namespace tornix {

using namespace zk;

namespace {

// Bounds of what a terminal may send: no table above the ceiling, and each
// transfer's deadline grows with its size at this rate.
constexpr qsizetype kMaxTabla = 64 << 20;
constexpr qint64 kRitmoMinimo = 32 * 1024;  // bytes a second

// Latin-1 text into `s` in place: no allocation while `s` holds its buffer
// alone and the buffer is large enough, as in a loop over the records.
void ponTexto(QString& s, const char* p, qsizetype n) {
  if (s.size() != n) s.resize(n);
  QChar* d = s.data();  // detaches only a shared buffer
  for (qsizetype i = 0; i < n; ++i) d[i] = QLatin1Char(p[i]);
}

void ponNumero(QString& s, quint32 v) {
  // Ten characters fit the largest value, 4294967295. Digits are laid from the end backwards (407
  // stores 7, 0, 4), and the do-while makes 0 come out as "0" rather than as empty text.
  char b[10];
  char* p = b + sizeof b;
  do {
    *--p = char('0' + v % 10);
    v /= 10;
  } while (v);
  ponTexto(s, p, b + sizeof b - p);
}

}  // namespace

// The deadline of one transfer: the least deadline, plus the time the declared
// bytes take at the slowest rate a unit delivers.
struct CZKEM::Plazo {
  CZKEM& zk;
  QDeadlineTimer previo;
  Plazo(CZKEM& z, qsizetype bytes) : zk(z), previo(z.t_->plazo) {
    const QDeadlineTimer d(z.plazoDe(bytes));
    // A deadline is only ever tightened: when leeMasivo runs inside leeTabla, the piece's own
    // deadline cannot extend that of the whole table.
    if (previo.isForever() || d < previo) zk.t_->plazo = d;
  }
  // Restored on every way out of the scope, so the early returns of a transfer do not leave its
  // deadline on later requests.
  ~Plazo() { zk.t_->plazo = previo; }
};

// With 1 MiB declared, 1048576 * 1000 / 32768 adds 32000 ms to the least deadline. The 64-bit cast
// keeps the product from overflowing where qsizetype has 32 bits.
qint64 CZKEM::plazoDe(qsizetype bytes) const { return tTransferencia_ + qint64(bytes) * 1000 / kRitmoMinimo; }

// ---- bulk reads -------------------------------------------------------------------------

qsizetype CZKEM::maximoTabla(uint32_t cuenta, int tamano) {
  // Room for records that arrive while the table is read.
  const qint64 registros = qint64(cuenta) + cuenta / 4 + 100;
  // For 1000 records of 40 bytes: 1000 + 250 + 100 = 1350 records, and with the 4-byte length
  // prefix 54004 bytes. The sum is done in 64 bits so that a huge counter is cut by the ceiling
  // instead of wrapping around.
  return qsizetype(std::min<qint64>(4 + registros * tamano, kMaxTabla));
}

// Appends without clearing, because leeTabla gathers several pieces in one buffer; `maximo`
// therefore bounds this answer alone. After a failure `datos` may hold part of the answer and must
// not be used.
bool CZKEM::leeMasivo(const Paquete& primero, quint16 id, QByteArray& datos, qsizetype maximo) {
  if (primero.comando == cmd::DATA) {
    if (primero.datos.size() > maximo) return falla(ErrFormato);
    datos.append(primero.datos);
    return true;
  }
  if (primero.comando != cmd::PREPARE_DATA) return falla(ErrRechazado);
  uint32_t total = 0;
  if (!totalPreparacion(primero.datos, total)) return falla(ErrFormato);
  if (qint64(total) > maximo) {
    // The unit sends what it declared anyway: the session cannot go on.
    qCInfo(lcZk) << "zk: la terminal declara" << total << "bytes, se admiten" << maximo;
    cierraSocket();
    return falla(ErrFormato);
  }
  const Plazo plazo(*this, qsizetype(total));
  // Bytes already in the buffer belong to earlier pieces; the checks below count from here.
  const qsizetype inicio = datos.size();
  datos.reserve(inicio + qsizetype(total));
  for (;;) {
    Paquete p;
    if (!recibe(id, p, tBloque_)) {
      perdida();
      return false;
    }
    if (p.comando == cmd::DATA) {
      // Tested before appending, so the buffer never grows past the declared total.
      if (datos.size() - inicio + p.datos.size() > qsizetype(total)) {
        qCInfo(lcZk) << "zk: la terminal envía más de los" << total << "bytes que declaró";
        cierraSocket();
        return falla(ErrFormato);
      }
      datos.append(p.datos);
    } else if (p.comando == ack::OK) {
      break;
    } else {
      return falla(ErrRechazado);
    }
  }
  // ACK_OK came before all the declared bytes. The unit has ended its answer, so the session can
  // stay open and only this read fails.
  if (datos.size() - inicio != qsizetype(total)) return falla(ErrFormato);
  return true;
}

bool CZKEM::leeRespuesta(const Paquete& r, QByteArray& datos, qsizetype maximo) {
  datos.clear();
  switch (r.comando) {
    case ack::OK:
    case ack::DATA:
      if (r.datos.size() > maximo) return falla(ErrFormato);
      datos = r.datos;
      return true;
    case cmd::DATA:
    // The frames still to come answer the same request, so they are awaited under the reply id of
    // this first one.
    case cmd::PREPARE_DATA: return leeMasivo(r, r.respuesta, datos, maximo);
    case ack::ERROR: return falla(ErrSinDatos);
    case ack::UNAUTH: return falla(ErrClave);
    default: return falla(ErrRechazado);
  }
}

// Asks for a table and takes whichever answer comes: an error (empty table), an unknown command
// (direct read), the data at once, or a size to be read in pieces. The length prefix is then
// checked and removed. True with an empty `tabla` means that nothing was handed over; the log
// readers compare that with the counter to tell an empty log from a refusal.
bool CZKEM::leeTabla(const PeticionBuffer& peticion, QByteArray& tabla, qsizetype maximo) {
  tabla.clear();
  if (!requiereConexion()) return false;
  Paquete r;
  if (!solicita(cmd::PREPARE_BUFFER, peticion.codifica(), r)) return false;
  QByteArray buffer;
  if (r.comando == ack::ERROR) return exito();  // empty table
  if (r.comando == ack::UNKNOWN) {
    // Firmware without the session buffer: ask for the table directly.
    QByteArray d;
    // Of the direct commands, these two carry the request's first parameter as one byte; the rest
    // go without data.
    if (peticion.interno == cmd::USERTEMP_RRQ || peticion.interno == cmd::DB_RRQ) d.append(char(peticion.parametro1));
    if (!solicita(peticion.interno, d, r, tBloque_)) return false;
    if (r.comando == ack::ERROR) return exito();
    if (!leeMasivo(r, t_->ultimoId(), buffer, maximo)) return false;
  } else if (r.comando == cmd::DATA) {
    if (r.datos.size() > maximo) {
      liberaBuffer();
      return falla(ErrFormato);
    }
    buffer = std::move(r.datos);
    // The table is already here, so a refusal to free the buffer does not spoil the read; only a
    // lost session does.
    ordena(cmd::FREE_DATA);
    if (!conectado_) return false;
  } else if (r.comando == ack::OK) {
    InfoBuffer info;
    if (!InfoBuffer::decodifica(r.datos, info)) return falla(ErrFormato);
    if (info.compresion != 0 || qint64(info.tamano) > maximo) {
      // Compressed, or larger than the unit's own counters allow: not read.
      if (info.compresion == 0)
        qCInfo(lcZk) << "zk: la terminal declara una tabla de" << info.tamano << "bytes, se admiten" << maximo;
      liberaBuffer();
      return falla(ErrFormato);
    }
    // One deadline covers all the pieces together, so a unit that is slow on each of them cannot
    // stretch the read without end.
    const Plazo plazo(*this, qsizetype(info.tamano));
    const uint32_t tramo = t_->porUdp() ? kTramoUdp : kTramoTcp;
    buffer.reserve(qsizetype(info.tamano));
    bool ok = true;
    for (uint32_t off = 0; ok && off < info.tamano; off += tramo) {
      // The last piece asks only for what remains: with pieces of 1000 and a table of 2500 bytes
      // the reads are 1000, 1000 and 500.
      const PeticionLectura pl{off, std::min(tramo, info.tamano - off)};
      Paquete t;
      ok = solicita(cmd::READ_BUFFER, pl.codifica(), t, tBloque_) &&
           leeMasivo(t, t_->ultimoId(), buffer, qsizetype(pl.longitud));
    }
    // The buffer is released on every path the session survives.
    liberaBuffer();
    if (!ok) return false;
    // leeMasivo caps each piece at the length asked for, so a mismatch means that a piece came
    // short. The records after the gap would be out of place, so the whole table is refused.
    if (buffer.size() != qsizetype(info.tamano)) return falla(ErrFormato);
  } else {
    return falla(r.comando == ack::UNAUTH ? ErrClave : ErrRechazado);
  }
  if (buffer.isEmpty()) return exito();
  if (buffer.size() < 4) return falla(ErrFormato);
  // The prefix counts the record bytes that follow. In a buffer of 86 bytes with a prefix of 80,
  // the 80 are kept and the last 2 dropped; a prefix of 83 would exceed the 82 that follow and is
  // refused.
  const uint32_t n = le32(buffer.constData());
  if (qsizetype(n) > buffer.size() - 4) return falla(ErrFormato);
  buffer.remove(0, 4);
  buffer.truncate(qsizetype(n));
  tabla = std::move(buffer);
  return exito();
}

bool CZKEM::subeBuffer(const QByteArray& datos) {
  Paquete r;
  if (!solicita(cmd::PREPARE_DATA, u32(uint32_t(datos.size())), r)) return false;
  if (r.comando != ack::OK) return falla(r.comando == ack::UNAUTH ? ErrClave : ErrRechazado);
  // The largest piece depends on the transport. Each piece must be acknowledged before the next
  // one goes out.
  const qsizetype pieza = t_->porUdp() ? kMaxDatosUdp : kMaxTramaDatos;
  for (qsizetype o = 0; o < datos.size(); o += pieza) {
    if (!solicita(cmd::DATA, datos.mid(o, pieza), r)) return false;
    if (r.comando != ack::OK) {
      // Releases the half-filled buffer; liberaBuffer does nothing if the session is already
      // closed.
      liberaBuffer();
      return falla(ErrRechazado);
    }
  }
  return true;
}

void CZKEM::liberaBuffer() {
  if (!conectado_) return;
  const int error = ultimoError_;
  ordena(cmd::FREE_DATA);
  // ordena overwrites the last error, so the one that made the caller give up is put back. If the
  // link broke meanwhile, that newer error stays.
  if (conectado_) ultimoError_ = error;
}

int CZKEM::tamanoPorContador(qsizetype bytes, uint32_t cuenta, std::initializer_list<int> validos, int defecto) {
  // 1600 bytes with a counter of 40 give 40 bytes a record. If a record arrived after the counter
  // was read, 1600 by 39 leaves a remainder and the default decides. A zero counter is excluded to
  // avoid dividing by it.
  if (cuenta > 0 && bytes % cuenta == 0) {
    const int t = int(bytes / cuenta);
    for (int v : validos)
      if (v == t) return t;
  }
  return defecto;
}

// ---- attendance log --------------------------------------------------------------------

bool CZKEM::ReadGeneralLogData(int) {
  // Dropped before anything can fail, so after a failed read the Get... calls find no records
  // instead of the previous log.
  asistencia_.clear();
  posAsist_ = 0;
  if (!requiereConexion()) return false;
  const bool tft = esTFT();
  if (!conectado_) return false;
  int defecto = 40;
  if (!tft) {
    QString ext;
    const bool hay = opcion(QStringLiteral("~ExtendFmt"), ext);
    if (!conectado_) return false;
    // Only a fallback: it counts when the table size and the counter do not settle the layout.
    defecto = (hay && ext.trimmed() == QLatin1String("1")) ? 16 : 8;
  }
  Contadores c;
  if (!contadores(c)) return false;
  QByteArray tabla;
  // The layout is not known yet, so the limit assumes the largest record, 40 bytes.
  if (!leeTabla(peticionAsistencia(), tabla, maximoTabla(c.v[contador::ASISTENCIA], 40))) return false;
  // A unit that counts records but hands over none refused the read: not an empty log.
  if (tabla.isEmpty()) return falla(c.v[contador::ASISTENCIA] > 0 ? ErrRechazado : ErrSinDatos);
  const int tam = tamanoPorContador(tabla.size(), c.v[contador::ASISTENCIA], {8, 16, 40}, defecto);
  if (tabla.size() % tam != 0) return falla(ErrFormato);
  switch (tam) {
    case 8: formatoAsist_ = FormatoChecada::BW8; break;
    case 16: formatoAsist_ = FormatoChecada::BW16; break;
    default: formatoAsist_ = FormatoChecada::TFT40; break;
  }
  // The 8-byte layout holds the slot and not the user number, so the users are needed to translate
  // it. The log is stored only after they load.
  if (formatoAsist_ == FormatoChecada::BW8 && !cargaUsuarios()) return false;
  asistencia_ = std::move(tabla);
  tamAsist_ = tam;
  return exito();
}

// The pointer leads into asistencia_ and holds only until the next ReadGeneralLogData. The
// position advances here, so SSR_GetGeneralLogData and GetGeneralLogData share one pass over the
// log.
const char* CZKEM::siguienteChecada() {
  if (tamAsist_ == 0 || posAsist_ + tamAsist_ > asistencia_.size()) {
    falla(ErrSinDatos);
    return nullptr;
  }
  const char* r = asistencia_.constData() + posAsist_;
  posAsist_ += tamAsist_;
  ultimoError_ = ErrOk;
  return r;
}

void CZKEM::idChecada(const zk::Checada& c, QString& id) const {
  switch (formatoAsist_) {
    case FormatoChecada::TFT40: {
      // The ID ends at the first zero byte, or at the end of the field when it fills it
      // completely.
      qsizetype n = 0;
      while (n < qsizetype(c.id.c.size()) && c.id.c[size_t(n)]) ++n;
      ponTexto(id, c.id.c.data(), n);
      break;
    }
    // A slot without a known user is reported as the slot number itself.
    case FormatoChecada::BW8: ponNumero(id, pin2PorUid_.value(c.uid, c.uid)); break;
    default: ponNumero(id, c.numero); break;
  }
}

bool CZKEM::SSR_GetGeneralLogData(int, QString& enrollNumber, int& verifyMode, int& inOutMode, int& anio, int& mes,
                                  int& dia, int& hora, int& minuto, int& segundo, int& workCode) {
  const char* r = siguienteChecada();
  if (!r) return false;
  zk::Checada c;
  decodificaChecada(formatoAsist_, r, c);
  idChecada(c, enrollNumber);
  // The time is handed over as unpacked, without a calendar check; Checadas is the call that sets
  // impossible dates apart.
  const HoraZk h = desempacaHora(c.hora);
  verifyMode = c.verificacion;
  inOutMode = c.estado;
  anio = h.anio;
  mes = h.mes;
  dia = h.dia;
  hora = h.hora;
  minuto = h.minuto;
  segundo = h.segundo;
  workCode = int(c.workCode);
  return true;
}

bool CZKEM::GetGeneralLogData(int, int& tMachineNumber, int& enrollNumber, int& eMachineNumber, int& verifyMode,
                              int& inOutMode, int& anio, int& mes, int& dia, int& hora, int& minuto) {
  const char* r = siguienteChecada();
  if (!r) return false;
  zk::Checada c;
  decodificaChecada(formatoAsist_, r, c);
  const HoraZk h = desempacaHora(c.hora);
  tMachineNumber = 1;
  eMachineNumber = 1;
  switch (formatoAsist_) {
    // An ID that is not a plain number, such as "A12", comes out as 0, since toInt returns 0 on
    // failure. SSR_GetGeneralLogData gives the text itself.
    case FormatoChecada::TFT40: enrollNumber = QByteArrayView(c.id.c.data(), c.id.longitud()).toInt(); break;
    case FormatoChecada::BW8: enrollNumber = int(pin2PorUid_.value(c.uid, c.uid)); break;
    default: enrollNumber = int(c.numero); break;
  }
  verifyMode = c.verificacion;
  inOutMode = c.estado;
  anio = h.anio;
  mes = h.mes;
  dia = h.dia;
  hora = h.hora;
  minuto = h.minuto;
  return true;
}

QVector<tornix::Checada> CZKEM::Checadas(QVector<HoraZk>* fechasNoValidas) const {
  QVector<tornix::Checada> r;
  // Before the first successful read the record size is 0 and the division below would fail.
  if (tamAsist_ == 0) return r;
  const qsizetype n = asistencia_.size() / tamAsist_;
  r.reserve(n);
  zk::Checada c;
  for (qsizetype k = 0; k < n; ++k) {
    decodificaChecada(formatoAsist_, asistencia_.constData() + k * tamAsist_, c);
    const HoraZk h = desempacaHora(c.hora);
    QDateTime fecha(QDate(h.anio, h.mes, h.dia), QTime(h.hora, h.minuto, h.segundo));
    // A stored date such as 31 February gives an invalid QDateTime, so the record is skipped and
    // its raw fields go to the caller's list.
    if (!fecha.isValid()) {
      if (fechasNoValidas) fechasNoValidas->append(h);
      continue;
    }
    int id = 0;
    switch (formatoAsist_) {
      case FormatoChecada::TFT40: id = QByteArrayView(c.id.c.data(), c.id.longitud()).trimmed().toInt(); break;
      case FormatoChecada::BW8: id = int(pin2PorUid_.value(c.uid, c.uid)); break;
      default: id = int(c.numero); break;
    }
    r.append({id, std::move(fecha), c.estado, c.verificacion, int(c.workCode)});
  }
  return r;
}

// The refresh is sent only if the clearing was accepted. A false result can also mean that the log
// is already cleared and only the refresh failed.
bool CZKEM::ClearGLog(int) { return ordena(cmd::CLEAR_ATTLOG) && ordena(cmd::REFRESHDATA); }

// ---- operation log ----------------------------------------------------------------------

bool CZKEM::ReadSuperLogData(int) {
  operaciones_.clear();
  posOper_ = 0;
  Contadores c;
  if (!contadores(c)) return false;
  QByteArray tabla;
  // Operation records have one fixed size, so the limit is exact in the record size and no layout
  // has to be deduced.
  if (!leeTabla(peticionOperaciones(), tabla, maximoTabla(c.v[contador::OPERACIONES], kTamanoOperacion))) return false;
  if (tabla.isEmpty()) return falla(c.v[contador::OPERACIONES] > 0 ? ErrRechazado : ErrSinDatos);
  if (tabla.size() % kTamanoOperacion != 0) return falla(ErrFormato);
  // Administrators are reported by user number, as the unit shows them.
  if (!cargaUsuarios()) return false;
  operaciones_ = std::move(tabla);
  return exito();
}

bool CZKEM::GetSuperLogData2(int, int& tMachineNumber, int& seEnrollNumber, int& params4, int& params1, int& params2,
                             int& manipulation, int& params3, int& anio, int& mes, int& dia, int& hora, int& minuto,
                             int& segundo) {
  // Also covers a call without a previous read, when operaciones_ is empty.
  if (posOper_ + kTamanoOperacion > operaciones_.size()) return falla(ErrSinDatos);
  Operacion o;
  decodificaOperacion(operaciones_.constData() + posOper_, o);
  posOper_ += kTamanoOperacion;
  const HoraZk h = desempacaHora(o.hora);
  tMachineNumber = 1;
  // Slot 0 is passed on as 0 without a lookup. Any other slot becomes the user's number, or stays
  // as it is when no user is known for it.
  seEnrollNumber = o.admin == 0 ? 0 : int(pin2PorUid_.value(o.admin, o.admin));
  params1 = o.p1;
  params2 = o.p2;
  params3 = o.p3;
  params4 = o.p4;
  manipulation = o.operacion;
  anio = h.anio;
  mes = h.mes;
  dia = h.dia;
  hora = h.hora;
  minuto = h.minuto;
  segundo = h.segundo;
  return exito();
}

bool CZKEM::ClearSLog(int) { return ordena(cmd::CLEAR_OPLOG); }

}  // namespace tornix
