/*
 * Serves whole tables, clears them and collects uploads. A buffered read starts with
 * PREPARE_BUFFER, which puts the encoded table in the session, goes on with READ_BUFFER by offset
 * and length, and ends with FREE_DATA; direct reads send the table at once. Both take their bytes
 * from the cache behind tabla, which codificaTabla fills on first use. An upload runs the other
 * way, PREPARE_DATA with the total and then DATA chunks, and stays in the session for the commands
 * that use it.
 */
#include "Motor.h"

namespace tornix::zk {

namespace {
// 16 MiB, or 16777216 bytes. It bounds the announced total before memory is reserved for it.
constexpr uint32_t kMaxSubida = 16u << 20;
}  // namespace

std::optional<Respuesta> Motor::ejecutaTablas(Conexion& k, const Paquete& p, EstadoTerminal& e) {
  const uint16_t rid = p.respuesta;
  const QByteArray& d = p.datos;
  switch (p.comando) {
    // ---- clearing ----
    case cmd::CLEAR_DATA: {
      // Without a type byte the type is 0, which clears all the tables below.
      const int tipo = d.isEmpty() ? 0 : uint8_t(d[0]);
      if (tipo == 0 || tipo == tabla::ASISTENCIA) e.asistencia.clear();
      if (tipo == 0 || tipo == tabla::OPERACIONES) e.operaciones.clear();
      if (tipo == 0 || tipo == tabla::USUARIOS) e.usuarios.clear();
      // Templates, faces and message links hang on a user, so clearing the users takes them along.
      // Clearing only the templates leaves the users in place.
      if (tipo == 0 || tipo == tabla::HUELLAS || tipo == tabla::USUARIOS) e.huellas.clear();
      if (tipo == 0 || tipo == tabla::USUARIOS) e.caras.clear();
      if (tipo == 0 || tipo == tabla::SMS) e.mensajes.clear();
      if (tipo == 0 || tipo == tabla::SMS || tipo == tabla::USUARIO_SMS || tipo == tabla::USUARIOS)
        e.enlacesSms.clear();
      return simple(k, ack::OK, rid);
    }
    case cmd::CLEAR_ATTLOG: e.asistencia.clear(); return simple(k, ack::OK, rid);
    case cmd::CLEAR_OPLOG: e.operaciones.clear(); return simple(k, ack::OK, rid);

    // ---- buffered reads ----
    case cmd::PREPARE_BUFFER: {
      // With the buffer switched off the answer is UNKNOWN, as for a command the unit lacks, and
      // not the plain error of a bad request.
      if (c_->sinBuffer) return simple(k, ack::UNKNOWN, rid);
      PeticionBuffer pb;
      if (!PeticionBuffer::decodifica(d, pb)) return simple(k, ack::ERROR, rid);
      Emulador::Compartido::TablaHecha* t = tabla(pb.interno, pb.parametro1);
      if (!t) return simple(k, ack::ERROR, rid);
      const QByteArray& b = t->bytes;
      // The first four bytes of a table hold the size of what follows, so 0 means an empty table.
      if (le32(b.constData()) == 0) return simple(k, ack::ERROR, rid);  // nothing to read
      k.enviadosTabla = 0;
      // A small table goes out in this reply and the session keeps no buffer. An earlier one is
      // dropped, so a READ_BUFFER after this fails instead of returning old data.
      if (c_->tablaEnLinea && b.size() <= kMaxDatosInline && c_->tablaDeclarada < 0) {
        k.hayBuffer = false;
        k.buffer.clear();
        return Respuesta{trama(k, cmd::DATA, k.sesion, rid, b.constData(), b.size(), b.size())};
      }
      k.buffer = b;  // shared with the encoded table, not copied
      k.hayBuffer = true;
      // The hash is computed at the first buffered read and kept beside the bytes, so further
      // requests for the same encoding reuse it.
      if (!t->conHash) {
        t->hash = hashBuffer(b.constData(), b.size());
        t->conHash = true;
      }
      InfoBuffer info{0, uint32_t(b.size()), uint32_t(b.size()), t->hash};
      // Only the sizes follow the declared value; the hash still describes the real table.
      if (c_->tablaDeclarada >= 0) info.tamano = info.original = uint32_t(c_->tablaDeclarada);
      return simple(k, ack::OK, rid, info.codifica());
    }
    case cmd::READ_BUFFER: {
      PeticionLectura pl;
      if (!PeticionLectura::decodifica(d, pl) || !k.hayBuffer) return simple(k, ack::ERROR, rid);
      const quint64 tamano = c_->tablaDeclarada >= 0 ? quint64(c_->tablaDeclarada) : quint64(k.buffer.size());
      // The sum is made in 64 bits, since in 32 bits a high offset plus a length could wrap round
      // and pass the check.
      if (quint64(pl.offset) + pl.longitud > tamano) return simple(k, ack::ERROR, rid);
      const char* trozo = k.buffer.constData() + pl.offset;
      QByteArray relleno;
      // With a table of 100 bytes declared as 150, offset 90 and length 20 give 10 real bytes and
      // 10 zeros. Offset 120 is clamped to 100, finds nothing there and gives 20 zeros.
      if (quint64(pl.offset) + pl.longitud > quint64(k.buffer.size())) {
        // A declared size beyond the table: the chunk is zeros where the table ends.
        relleno = k.buffer.mid(qsizetype(std::min<quint64>(pl.offset, quint64(k.buffer.size()))), pl.longitud);
        relleno.append(QByteArray(qsizetype(pl.longitud) - relleno.size(), '\0'));
        trozo = relleno.constData();
      }
      if (pl.longitud <= uint32_t(kMaxDatosInline) && !c_->siempreBulk)
        return Respuesta{trama(k, cmd::DATA, k.sesion, rid, trozo, pl.longitud, pl.longitud)};
      return respuestaTabla(k, rid, trozo, pl.longitud, k.sesion);
    }
    // Ends both directions at once: the table being read and the upload being received. It
    // succeeds as well when there is neither.
    case cmd::FREE_DATA:
      k.buffer.clear();
      k.hayBuffer = false;
      k.subida.clear();
      k.haySubida = false;
      return simple(k, ack::OK, rid);

    // ---- direct reads (units without the buffer) ----
    case cmd::ATTLOG_RRQ:
    case cmd::OPLOG_RRQ:
    case cmd::USERTEMP_RRQ:
    case cmd::DB_RRQ: {
      // An empty request falls back to templates for DB_RRQ and to users for the others; tabla
      // ignores this value for the two logs.
      uint32_t tipo = d.isEmpty() ? (p.comando == cmd::DB_RRQ ? tabla::HUELLAS : tabla::USUARIOS) : uint8_t(d[0]);
      const Emulador::Compartido::TablaHecha* hecha = tabla(p.comando, tipo);
      if (!hecha || le32(hecha->bytes.constData()) == 0) return simple(k, ack::ERROR, rid);
      const QByteArray& t = hecha->bytes;
      k.enviadosTabla = 0;
      if (c_->tablaDeclarada >= 0) {
        // The declared total heads the answer; what follows is the table as it is.
        Respuesta falsa = bulk(k, rid, t.constData(), t.size(), uint16_t(c_->tablaDeclarada & 0xFFFF));
        const QByteArray prep = datosPreparacion(uint32_t(c_->tablaDeclarada), uint32_t(kMaxTramaDatos));
        // The first packet of the sequence is replaced by one announcing the declared total, whose
        // low 16 bits also go in the session slot: 0x12345 leaves 0x2345 there.
        falsa[0] = trama(k, cmd::PREPARE_DATA, uint16_t(c_->tablaDeclarada & 0xFFFF), rid, prep.constData(), 8);
        return falsa;
      }
      // The session slot has room for only the low 16 bits of the size, so a table of 70000 bytes
      // shows 4464.
      return respuestaTabla(k, rid, t.constData(), t.size(), uint16_t(t.size() & 0xFFFF));
    }

    // ---- uploads through the session buffer ----
    case cmd::PREPARE_DATA: {
      if (d.size() < 4 || le32(d.constData()) > kMaxSubida) return simple(k, ack::ERROR, rid);
      k.totalSubida = le32(d.constData());
      k.recibidosSubida = 0;
      // A new announcement discards whatever an earlier upload had collected.
      k.subida.clear();
      k.subida.reserve(k.totalSubida);
      k.haySubida = true;
      return simple(k, ack::OK, rid);
    }
    case cmd::DATA: {
      // A chunk that would pass the announced total is refused whole, and the bytes already
      // received stay. Without a PREPARE_DATA first there is nothing to append to.
      if (!k.haySubida || uint64_t(k.subida.size()) + uint64_t(d.size()) > k.totalSubida)
        return simple(k, ack::ERROR, rid);
      k.subida.append(d);
      return simple(k, ack::OK, rid);
    }
    case cmd::CHECKSUM_BUFFER:
      if (!k.haySubida) return simple(k, ack::ERROR, rid);
      // Covers what has arrived so far; completeness is not tested here but by the commands that
      // use the upload.
      return simple(k, ack::OK, rid, u32(hashBuffer(k.subida.constData(), k.subida.size())));
    default: return std::nullopt;
  }
}

// ---- tables ---------------------------------------------------------------------------------

Emulador::Compartido::TablaHecha* Motor::tabla(uint16_t interno, uint32_t parametro) {
  // The log commands name their table by themselves; the other two name it in the low byte of the
  // parameter, where only users and templates are accepted.
  uint8_t tipo;
  switch (interno) {
    case cmd::ATTLOG_RRQ: tipo = tabla::ASISTENCIA; break;
    case cmd::OPLOG_RRQ: tipo = tabla::OPERACIONES; break;
    case cmd::USERTEMP_RRQ:
    case cmd::DB_RRQ:
      tipo = uint8_t(parametro & 0xFF);
      if (tipo != tabla::USUARIOS && tipo != tabla::HUELLAS) return nullptr;
      break;
    default: return nullptr;
  }
  // Only a new entry is encoded; later calls return the cached one. The pointer leads into the
  // cache, so it must not be kept past a change of the state that drops the entry.
  auto [it, nueva] = c_->tablas.try_emplace(tipo);
  if (nueva) it->second.bytes = codificaTabla(tipo);
  return &it->second;
}

// The fixed-size tables are sized once by preparaTabla and then filled in place, with p moving on
// one record at a time. The step must equal the size given to preparaTabla, or records would
// overlap or run past the end.
QByteArray Motor::codificaTabla(uint8_t tipo) const {
  const EstadoTerminal& e = c_->estado;
  QByteArray t;
  if (tipo == tabla::ASISTENCIA) {
    const FormatoChecada f = e.formato();
    const int tam = tamanoChecada(f);
    char* p = preparaTabla(t, qsizetype(e.asistencia.size()), tam);
    for (const Checada& c : e.asistencia) {
      codificaChecada(f, c, p);
      p += tam;
    }
  } else if (tipo == tabla::USUARIOS) {
    const int tam = tamanoUsuario(e.generacion);
    char* p = preparaTabla(t, qsizetype(e.usuarios.size()), tam);
    for (const Usuario& u : e.usuarios) {
      codificaUsuario(e.generacion, u, p);
      p += tam;
    }
  } else if (tipo == tabla::OPERACIONES) {
    char* p = preparaTabla(t, qsizetype(e.operaciones.size()), kTamanoOperacion);
    for (const Operacion& o : e.operaciones) {
      codificaOperacion(o, p);
      p += kTamanoOperacion;
    }
  } else {
    // Templates vary in length, so they are gathered first and measured afterwards. Those stored
    // for another algorithm are left out, which can leave the table empty although templates
    // exist.
    const int alg = e.algoritmo();
    QByteArray registros;
    for (const auto& [clave, p] : e.huellas)
      if (std::get<2>(clave) == alg)
        anexaHuella(registros, Huella{std::get<0>(clave), std::get<1>(clave), p.bandera, p.datos});
    // The size does not count its own four bytes: 300 bytes of records make a table of 304.
    t = u32(uint32_t(registros.size())) + registros;
  }
  return t;
}

}  // namespace tornix::zk
