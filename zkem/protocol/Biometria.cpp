/*
 * Packs and unpacks fingerprint templates, face records and enrolment data, and checks or builds
 * templates for a given algorithm. The command number or the generation selects the layout, while
 * the reader of face requests goes by length. The functions that append extend the caller's
 * buffer, so repeated calls build a table that the matching reader splits again. Nothing is kept
 * between calls.
 */
#include "Biometria.h"

#include <algorithm>

namespace tornix::zk {

namespace {

constexpr int kAnchoId = 24;

void ponId(char* p, const IdTexto& id) { std::memcpy(p, id.c.data(), kAnchoId); }

// Clearing the tail keeps leftover bytes from being sent on when ponId copies the whole field
// again.
IdTexto leeId(const char* p) {
  IdTexto t;
  std::memcpy(t.c.data(), p, kAnchoId);
  // Bytes after the first NUL do not belong to the ID.
  const qsizetype n = t.longitud();
  std::fill(t.c.begin() + n, t.c.end(), '\0');
  return t;
}

}  // namespace

bool esPlantilla10(const QByteArray& raw) {
  if (raw.size() < 10 || raw.mid(2, 4) != "SS21") return false;
  // Bytes 0x04 0x4C give 1100, and the template must have exactly that size. The size test above
  // keeps indexes 8 and 9 in range.
  const int largo = (uint8_t(raw[8]) << 8) | uint8_t(raw[9]);
  return largo == raw.size();
}

bool plantillaAceptable(int algoritmo, const QByteArray& raw) {
  if (raw.isEmpty() || raw.size() > maxPlantilla(algoritmo)) return false;
  // Compares two bools, so a header on a unit of algorithm 9 fails, and so does a missing header
  // on one of algorithm 10.
  return esPlantilla10(raw) == (algoritmo == 10);
}

QString textoBiometrico(const QByteArray& raw) { return QString::fromLatin1(raw.toBase64()); }

bool biometricoDeTexto(const QString& texto, QByteArray& raw) {
  const QByteArray t = texto.trimmed().toLatin1();
  if (t.isEmpty()) return false;
  // The option matters: by default Qt skips characters outside the alphabet, and damaged text
  // would decode to wrong bytes.
  auto r = QByteArray::fromBase64Encoding(t, QByteArray::AbortOnBase64DecodingErrors);
  if (!r || r.decoded.isEmpty()) return false;
  raw = std::move(r.decoded);
  return true;
}

// ---- template table --------------------------------------------------------------------

void anexaHuella(QByteArray& registros, const Huella& h) {
  const qsizetype inicio = registros.size();
  registros.resize(inicio + 6 + h.plantilla.size());
  char* p = registros.data() + inicio;
  // The size counts the 6 header bytes: a template of 500 bytes stores 506, which is the step
  // decodificaHuellas takes to the next entry.
  pon16(p, uint16_t(h.plantilla.size() + 6));
  pon16(p + 2, h.uid);
  p[4] = char(h.dedo);
  p[5] = char(h.bandera);
  std::memcpy(p + 6, h.plantilla.constData(), size_t(h.plantilla.size()));
}

bool decodificaHuellas(const QByteArray& registros, QVector<Huella>& out) {
  out.clear();
  const char* p = registros.constData();
  qsizetype resta = registros.size();
  while (resta > 0) {
    if (resta < 6) return false;
    const int tam = le16(p);
    // A size under 6 would give a negative template length, and 0 would never advance. On failure
    // out keeps the entries read so far.
    if (tam < 6 || tam > resta) return false;
    Huella h;
    h.uid = le16(p + 2);
    h.dedo = uint8_t(p[4]);
    h.bandera = uint8_t(p[5]);
    h.plantilla = QByteArray(p + 6, tam - 6);
    out.push_back(std::move(h));
    p += tam;
    resta -= tam;
  }
  return true;
}

// ---- one template ----------------------------------------------------------------------

QByteArray pidePlantilla(uint16_t uid, uint8_t dedo) {
  QByteArray d(3, '\0');
  pon16(d.data(), uid);
  d[2] = char(dedo);
  return d;
}

bool leePidePlantilla(const QByteArray& d, uint16_t& uid, uint8_t& dedo) {
  if (d.size() < 3) return false;
  uid = le16(d.constData());
  dedo = uint8_t(d[2]);
  return true;
}

// longitud is written as the caller set it and is not taken from plantilla, so a length can be
// announced while the template travels apart. An unknown command gives an empty array.
QByteArray codificaEscrituraPlantilla(uint16_t comando, const EscrituraPlantilla& e) {
  QByteArray d;
  switch (comando) {
    case cmd::USERTEMP_WRQ:
      d.resize(5);
      pon16(d.data(), e.uid);
      d[2] = char(e.dedo);
      pon16(d.data() + 3, e.longitud);
      break;
    case cmd::USERTEMP_EX_WRQ:
      d.resize(6);
      pon16(d.data(), e.uid);
      d[2] = char(e.dedo);
      d[3] = char(e.bandera);
      pon16(d.data() + 4, e.longitud);
      break;
    case cmd::SSRUSERTEMP_WRQ:
      d.resize(28);
      ponId(d.data(), e.id);
      d[24] = char(e.dedo);
      d[25] = char(e.bandera);
      pon16(d.data() + 26, e.longitud);
      break;
    default: return {};
  }
  d.append(e.plantilla);
  return d;
}

bool decodificaEscrituraPlantilla(uint16_t comando, const QByteArray& d, EscrituraPlantilla& e) {
  e = EscrituraPlantilla{};
  const char* p = d.constData();
  qsizetype fijo = 0;
  switch (comando) {
    case cmd::USERTEMP_WRQ:
      if (d.size() < 3) return false;
      e.uid = le16(p);
      e.dedo = uint8_t(p[2]);
      // Algorithm-10 units send uid and finger alone.
      if (d.size() < 5) return true;
      e.longitud = le16(p + 3);
      fijo = 5;
      break;
    case cmd::USERTEMP_EX_WRQ:
      if (d.size() < 6) return false;
      e.uid = le16(p);
      e.dedo = uint8_t(p[2]);
      e.bandera = uint8_t(p[3]);
      e.longitud = le16(p + 4);
      fijo = 6;
      break;
    case cmd::SSRUSERTEMP_WRQ:
      if (d.size() < 28) return false;
      e.id = leeId(p);
      e.dedo = uint8_t(p[24]);
      e.bandera = uint8_t(p[25]);
      e.longitud = le16(p + 26);
      fijo = 28;
      break;
    default: return false;
  }
  // With no bytes after the fixed part, the template is left empty and longitud alone is kept.
  // With a longitud of 500, 300 inline bytes fail, while 510 are cut to 500.
  if (d.size() > fijo) {
    if (d.size() - fijo < e.longitud) return false;
    e.plantilla = d.mid(fijo, e.longitud);
  }
  return true;
}

QByteArray borraPlantillaPorId(const IdTexto& id, uint8_t dedo) {
  QByteArray d(25, '\0');
  ponId(d.data(), id);
  d[24] = char(dedo);
  return d;
}

// ---- faces --------------------------------------------------------------------------------

void anexaRostro(QByteArray& out, const Rostro& r) {
  const qsizetype inicio = out.size();
  out.resize(inicio + kTamanoRostro);
  char* p = out.data() + inicio;
  // resize leaves the new bytes uninitialised; zeroing covers reserved bytes 6-7 and the tail of
  // short face data.
  std::memset(p, 0, kTamanoRostro);
  pon16(p, uint16_t(kTamanoRostro));
  pon16(p + 2, r.uid);
  p[4] = char(r.indice);
  p[5] = char(r.bandera);
  pon32(p + 8, uint32_t(r.usado));
  pon32(p + 12, uint32_t(r.verificaciones));
  std::memcpy(p + 16, r.datos.constData(), size_t(std::min<qsizetype>(r.datos.size(), kDatosRostro)));
}

bool decodificaRostros(const QByteArray& d, QVector<Rostro>& out) {
  out.clear();
  // Records are split by the fixed size alone, 5152 bytes being two; the size field inside them is
  // not read.
  if (d.isEmpty() || d.size() % kTamanoRostro != 0) return false;
  for (qsizetype o = 0; o < d.size(); o += kTamanoRostro) {
    const char* p = d.constData() + o;
    Rostro r;
    r.uid = le16(p + 2);
    r.indice = uint8_t(p[4]);
    r.bandera = uint8_t(p[5]);
    r.usado = int32_t(le32(p + 8));
    r.verificaciones = int32_t(le32(p + 12));
    // This is the full 2560 bytes, so shorter data written by anexaRostro return with their zero
    // padding.
    r.datos = QByteArray(p + 16, kDatosRostro);
    out.push_back(std::move(r));
  }
  return true;
}

QByteArray pideRostro(const IdTexto& id, uint8_t indice) {
  QByteArray d(28, '\0');
  ponId(d.data(), id);
  d[25] = char(indice);
  return d;
}

bool leePideRostro(const QByteArray& d, PideRostro& p) {
  p = PideRostro{};
  // The longer form is tested first because its data would pass the 3-byte test too. Sizes 3 to 25
  // are read as uid and index.
  if (d.size() >= 26) {
    p.id = leeId(d.constData());
    p.indice = uint8_t(d[25]);
    return true;
  }
  if (d.size() >= 3) {
    p.porUid = true;
    p.uid = le16(d.constData());
    p.indice = uint8_t(d[2]);
    return true;
  }
  return false;
}

// ---- enrolment ----------------------------------------------------------------------------

QByteArray inicioEnrol(Generacion g, const IdTexto& id, uint16_t uid, uint8_t dedo, uint8_t bandera) {
  // BW identifies the user by uid, so id and bandera are dropped; the TFT form below drops uid
  // instead.
  if (g == Generacion::BW) return pidePlantilla(uid, dedo);
  QByteArray d(26, '\0');
  ponId(d.data(), id);
  d[24] = char(dedo);
  d[25] = char(bandera);
  return d;
}

bool leeInicioEnrol(Generacion g, const QByteArray& d, InicioEnrol& out) {
  out = InicioEnrol{};
  if (g == Generacion::BW) return leePidePlantilla(d, out.uid, out.dedo);
  if (d.size() < 25) return false;
  out.id = leeId(d.constData());
  out.dedo = uint8_t(d[24]);
  // The flag byte is optional; when it is missing or zero the flag becomes normal.
  out.bandera = d.size() > 25 ? banderaHuella(uint8_t(d[25])) : kHuellaNormal;
  return true;
}

QByteArray codificaResultadoEnrol(Generacion g, const ResultadoEnrol& r, int anchoId) {
  QByteArray d(2, '\0');
  pon16(d.data(), r.resultado);
  if (!r.conDatos) return d;
  d.append(u16(r.longitud));
  if (g == Generacion::TFT) {
    // Cut or padded to exactly anchoId bytes, since the reader finds no width field and derives it
    // from the total size.
    QByteArray id = r.id.left(anchoId);
    id.append(QByteArray(anchoId - id.size(), '\0'));
    d.append(id);
  } else {
    d.append(u16(r.uid));
  }
  d.append(char(r.dedo));
  return d;
}

bool decodificaResultadoEnrol(Generacion g, const QByteArray& d, ResultadoEnrol& r) {
  r = ResultadoEnrol{};
  if (d.size() < 2) return false;
  const char* p = d.constData();
  r.resultado = le16(p);
  if (d.size() == 2) return true;
  if (g == Generacion::BW) {
    if (d.size() != 7 && d.size() != 8) return false;
    r.conDatos = true;
    r.longitud = le16(p + 2);
    r.uid = le16(p + 4);
    r.dedo = uint8_t(p[6]);
    return true;
  }
  if (d.size() < 6) return false;
  r.conDatos = true;
  r.longitud = le16(p + 2);
  // Two result bytes, two length bytes and one finger byte surround the ID, so 29 bytes leave 24
  // for it. The check for 6 bytes above makes the width at least 1.
  const qsizetype ancho = d.size() - 5;
  const char* fin = static_cast<const char*>(std::memchr(p + 4, 0, size_t(ancho)));
  r.id = QByteArray(p + 4, fin ? fin - (p + 4) : ancho);
  r.dedo = uint8_t(p[d.size() - 1]);
  return true;
}

QByteArray plantillaSintetica(int algoritmo, uint32_t semilla) {
  // Each draw changes x, so the length and the bytes depend on the order of the draws. An extra
  // draw before them would change the template that a seed gives.
  uint32_t x = semilla * 2654435761u + 0x9E3779B9u;
  auto siguiente = [&x] {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
  };
  const bool diez = algoritmo == 10;
  const int largo = diez ? 1000 + int(siguiente() % 251) : 400 + int(siguiente() % 201);
  QByteArray t(largo, '\0');
  for (char& c : t) c = char(siguiente() & 0xFF);
  if (diez) {
    // The header overwrites random bytes, so it must come after the fill. A length of 1234 is
    // stored as 0x04 0xD2, which esPlantilla10 then finds equal to the size.
    t[1] = char(0x50 | (semilla & 0x0F));
    t.replace(2, 4, "SS21");
    t[8] = char(largo >> 8);
    t[9] = char(largo & 0xFF);
  } else if (t.mid(2, 4) == "SS21") {
    // Random bytes could spell the mark by chance; breaking it keeps an algorithm-9 template from
    // being taken for one of algorithm 10.
    t[2] = 'X';
  }
  return t;
}

}  // namespace tornix::zk
