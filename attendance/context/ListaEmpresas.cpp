/*
 * Keeps the list of saved logins in an INI file and enciphers their passwords. The key comes from
 * the installation's pass phrase: AseguraClaveListaEmpresas creates one if needed,
 * ClaveListaEmpresas reads it and turns it into 16 bytes through ClaveLMD, and CifraClave and
 * DescifraClave take that key. LeeEmpresas and EscribeEmpresas move the passwords as ciphertext
 * and need no key. The derivation must give the same bytes for the same phrase, or passwords
 * already saved can no longer be deciphered.
 */
#include "ListaEmpresas.h"

#include "shared/Instalacion.h"
#include "shared/Secretos.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSettings>
#include <QTextStream>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <cstdint>
#include <memory>

namespace tornix::db25 {

namespace {

using u32 = std::uint32_t;

// The first 2048 bits of pi's fraction in hexadecimal.
constexpr char kPiHex[] =
    "243F6A8885A308D313198A2E03707344A4093822299F31D0082EFA98EC4E6C89"
    "452821E638D01377BE5466CF34E90C6CC0AC29B7C97C50DD3F84D5B5B5470917"
    "9216D5D98979FB1BD1310BA698DFB5AC2FFD72DBD01ADFB7B8E1AFED6A267E96"
    "BA7C9045F12C7F9924A19947B3916CF70801F2E2858EFC16636920D871574E69"
    "A458FEA3F4933D7E0D95748F728EB658718BCD5882154AEE7B54A41DC25A59B5"
    "9C30D5392AF26013C5D1B023286085F0CA417918B8DB38EF8E79DCB0603A180E"
    "6C9E0E8BB01E8A3ED71577C1BD314B2778AF2FDA55605C60E65525F3AA55AB94"
    "5748986263E8144055CA396A2AAB10B6B4CC5C341141E8CEA15486AF7C72E993";

// One value for each of the four key-schedule passes. The passes start from the same key words, so
// this value is what makes their subkeys differ.
constexpr u32 kSales[4] = {0x55555555u, 0xAAAAAAAAu, 0x33333333u, 0xCCCCCCCCu};

// The byte order is fixed here rather than taken from the machine, so a phrase gives the same key
// on any processor: bytes 01 02 00 00 read as 0x00000201.
u32 leeLE(const std::uint8_t* p) { return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24; }

void escribeLE(std::uint8_t* p, u32 v) {
  for (int i = 0; i < 4; ++i) p[i] = std::uint8_t(v >> (8 * i));
}

// The mixing rounds shared by the digest's key and the block cipher.
void mezcla(u32& a, u32& b, u32& c, u32& d) {
  // Additions wrap modulo 2^32 by design of the unsigned type. Each step uses the results of those
  // before it, so reordering lines or changing a shift changes every derived key.
  a += d;
  d += a;
  a ^= a >> 7;
  b += a;
  a += b;
  b ^= b << 13;
  c += b;
  b += c;
  c ^= c >> 17;
  d += c;
  c += d;
  d ^= d << 9;
  a += d;
  d += a;
  a ^= a >> 3;
  b += a;
  a += b;
  b ^= b << 7;
  c += b;
  b += c;
  c ^= d >> 15;
  d += c;
  c += d;
  d ^= d << 11;
}

// Eight-round block cipher of 16-byte blocks over a 16-byte key.
class CifradorBloque {
 public:
  // Expands the key into subkeys. Each pass interleaves the four key words with its own constant,
  // stirs the eight words for eight rounds and stores them as one group of eight in sub_.
  explicit CifradorBloque(const std::array<std::uint8_t, 16>& clave) {
    u32 k[4];
    for (int i = 0; i < 4; ++i) k[i] = leeLE(&clave[4 * i]);
    for (int i = 0; i < 4; ++i) {
      u32 a = k[0], b = kSales[i], c = k[1], d = kSales[i];
      u32 e = k[2], f = kSales[i], g = k[3], h = kSales[i];
      for (int r = 0; r < 8; ++r) {
        a ^= b << 11;
        d += a;
        b += c;
        b ^= c >> 2;
        e += b;
        c += d;
        c ^= d << 8;
        f += c;
        d += e;
        d ^= e >> 16;
        g += d;
        e += f;
        e ^= f << 10;
        h += e;
        f += g;
        f ^= g >> 4;
        a += f;
        g += h;
        g ^= h << 8;
        b += g;
        h += a;
        h ^= a >> 9;
        c += h;
        a += b;
      }
      const u32 v[8] = {a, b, c, d, e, f, g, h};
      for (int j = 0; j < 8; ++j) sub_[i * 8 + j] = v[j];
    }
  }

  void cifra(std::uint8_t* bloque) const {
    // The first eight bytes of the block are der and the last eight izq; the output below is
    // written the other way round, izq first.
    u32 der[2] = {leeLE(bloque), leeLE(bloque + 4)};
    u32 izq[2] = {leeLE(bloque + 8), leeLE(bloque + 12)};
    for (int r = 0; r < kRondas; ++r) {
      u32 a = der[0], b = sub_[2 * r], c = der[1], d = sub_[2 * r + 1];
      mezcla(a, b, c, d);
      // Swapping the pairs between the two mixes lets each data word and its subkey take both
      // positions in mezcla.
      std::swap(a, c);
      std::swap(b, d);
      mezcla(a, b, c, d);
      // Feistel step: the mixed copy of der alters izq, then the halves change places. der itself
      // is kept whole as the new izq.
      const u32 w0 = izq[0] ^ a ^ b, w1 = izq[1] ^ c ^ d;
      izq[0] = der[0];
      izq[1] = der[1];
      der[0] = w0;
      der[1] = w1;
    }
    escribeLE(bloque, izq[0]);
    escribeLE(bloque + 4, izq[1]);
    escribeLE(bloque + 8, der[0]);
    escribeLE(bloque + 12, der[1]);
  }

 private:
  static constexpr int kRondas = 8;
  u32 sub_[32] = {};
};

// Absorbs a phrase into two states at once, the 256-byte digest and the 16-byte cipher key, and at
// the end enciphers the first with the second. An object serves for one phrase, since termina
// changes both states.
class Digesto {
 public:
  Digesto() {
    // The constant holds 512 hexadecimal digits, exactly the 256 bytes of digesto_; the copy has
    // no bound of its own, so the two sizes must stay equal.
    const QByteArray pi = QByteArray::fromHex(QByteArray(kPiHex));
    std::copy(pi.begin(), pi.end(), digesto_.begin());
    clave_.fill(0x55);
  }

  void agrega(const std::uint8_t* datos, int n) {
    for (int i = 0; i < n; ++i) {
      digesto_[iDigesto_] ^= datos[i];
      // The position wraps, so byte 257 of a long input is folded over byte 1.
      iDigesto_ = (iDigesto_ + 1) % int(digesto_.size());
      clave_[iClave_] ^= datos[i];
      // Input enters only the first eight bytes of the key; after each eighth byte the mix spreads
      // it over all sixteen.
      if (++iClave_ == 8) {
        u32 k[4];
        for (int j = 0; j < 4; ++j) k[j] = leeLE(&clave_[4 * j]);
        // The words are loaded last to first but stored first to last, so their order also turns
        // with every fold.
        u32 a = k[3], b = k[2], c = k[1], d = k[0];
        for (int r = 0; r < 4; ++r) mezcla(a, b, c, d);
        escribeLE(&clave_[0], a);
        escribeLE(&clave_[4], b);
        escribeLE(&clave_[8], c);
        escribeLE(&clave_[12], d);
        iClave_ = 0;
      }
    }
  }

  QByteArray termina(int tamano) {
    // A one, then zeros up to the end of the key's half block.
    const std::uint8_t relleno[8] = {1, 0, 0, 0, 0, 0, 0, 0};
    // Three pending bytes get five of padding (1, 0, 0, 0, 0). With none pending a full eight are
    // added, so the key is mixed at least once even for an empty phrase. The padding also enters
    // the digest.
    agrega(relleno, 8 - iClave_);
    const CifradorBloque cifrador(clave_);
    // Sixteen blocks are enciphered independently of one another, in place.
    for (std::size_t i = 0; i < digesto_.size(); i += 16) cifrador.cifra(&digesto_[i]);
    return QByteArray(reinterpret_cast<const char*>(digesto_.data()), std::min<int>(tamano, int(digesto_.size())));
  }

 private:
  std::array<std::uint8_t, 256> digesto_{};
  std::array<std::uint8_t, 16> clave_{};
  int iDigesto_ = 0;
  int iClave_ = 0;
};

struct LiberaCtx {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

// Triple DES EDE (two keys) in ECB over whole blocks, no padding.
Resultado<QByteArray> tripleDes(const QByteArray& clave, const QByteArray& datos, bool cifrar) {
  // OpenSSL receives only a pointer to the key and reads 16 bytes from it, so the length has to be
  // checked here.
  if (clave.size() != 16) return Error{QStringLiteral("La clave debe tener 16 bytes")};
  std::unique_ptr<EVP_CIPHER_CTX, LiberaCtx> ctx(EVP_CIPHER_CTX_new());
  const auto* k = reinterpret_cast<const unsigned char*>(clave.constData());
  if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_des_ede_ecb(), nullptr, k, nullptr, cifrar ? 1 : 0) != 1 ||
      EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1)
    return Error{QStringLiteral("Triple DES no disponible")};
  // EVP_CipherUpdate may need up to one block more than its input; the extra is cut off once the
  // real length is known.
  QByteArray salida(datos.size() + 8, '\0');
  int n = 0, m = 0;
  auto* out = reinterpret_cast<unsigned char*>(salida.data());
  if (EVP_CipherUpdate(ctx.get(), out, &n, reinterpret_cast<const unsigned char*>(datos.constData()),
                       int(datos.size())) != 1 ||
      EVP_CipherFinal_ex(ctx.get(), out + n, &m) != 1)
    return Error{QStringLiteral("Error de cifrado")};
  salida.resize(n + m);
  return salida;
}

const QString kSeccionFrase = QStringLiteral("TornixDB25/ClaveListaEmpresas");
// The order must match the pointers in campo, since both are used with the same index when reading
// and writing.
const QStringList kCampos = {QStringLiteral("RazonSocial"), QStringLiteral("Servidor"), QStringLiteral("DataBase"),
                             QStringLiteral("NombreDeUsuario"), QStringLiteral("ClaveDeAcceso")};

QString* campo(EmpresaGuardada& e, int i) {
  QString* campos[] = {&e.RazonSocial, &e.Servidor, &e.DataBase, &e.NombreDeUsuario, &e.ClaveDeAcceso};
  return campos[i];
}

}  // namespace

QByteArray ClaveLMD(const QByteArray& frase, int tamano) {
  Digesto d;
  d.agrega(reinterpret_cast<const std::uint8_t*>(frase.constData()), int(frase.size()));
  return d.termina(tamano);
}

Resultado<QString> CifraClave(const QByteArray& clave, const QString& claro) {
  QByteArray datos = claro.toLatin1();
  // The filler takes the text to 8k+7 bytes and the count completes the block. Ten characters give
  // resto 2, five zeros and a count byte of 2: 16 bytes. Eight characters give resto 0 and a whole
  // extra block, so the last byte is a count in every case.
  const int resto = int(datos.size() % 8);
  datos.append(QByteArray(7 - resto, '\0'));
  datos.append(char(resto));
  const auto cifrado = tripleDes(clave, datos, true);
  if (!cifrado.ok()) return Error{cifrado.error()};
  return QString::fromLatin1(cifrado->toBase64());
}

Resultado<QString> DescifraClave(const QByteArray& clave, const QString& cifrado) {
  const auto b64 =
      QByteArray::fromBase64Encoding(cifrado.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!b64) return Error{QStringLiteral("Invalid Base64 Character")};
  const QByteArray& bytes = *b64;
  if (bytes.isEmpty() || bytes.size() % 8 != 0) return Error{QStringLiteral("Invalid file format")};
  const auto claro = tripleDes(clave, bytes, false);
  if (!claro.ok()) return Error{claro.error()};
  // Read as unsigned so that a byte above 127 is rejected by the range check instead of passing as
  // a negative count. A wrong key usually shows up here.
  const int resto = static_cast<unsigned char>(claro->back());
  if (resto > 7) return Error{QStringLiteral("Invalid file format")};
  // Drops the last block except for its counted bytes: 16 bytes with a count of 2 leave 16 - 8 + 2
  // = 10.
  return QString::fromLatin1(claro->left(claro->size() - 8 + resto));
}

namespace {

const QString kRegistroFrase = QStringLiteral("ClaveListaEmpresas");

// The pass phrase as stored: the registry first, then Tornix.ini. A phrase still
// in clear in Tornix.ini is rewritten protected.
Resultado<QString> fraseGuardada() {
  QString guardada = registro(QStringLiteral("Tornix"))->value(kRegistroFrase).toString().trimmed();
  QString ini;
  // ini stays empty when the registry supplied the phrase; below, it marks that the value came
  // from the file, the only place that gets rewritten.
  if (guardada.isEmpty() && QFileInfo::exists(rutaTornixIni())) {
    ini = rutaTornixIni();
    guardada = QSettings(ini, QSettings::IniFormat).value(kSeccionFrase).toString().trimmed();
  }
  if (guardada.isEmpty()) return QString();
  const std::optional<QString> frase = secretos::Desprotege(guardada);
  if (!frase) {
    const QString llave = secretos::ErrorLlaveInstalacion();
    return Error{QStringLiteral("No se pudo leer la clave de la lista de empresas: ") +
                 (llave.isEmpty() ? QStringLiteral("no corresponde a la llave de esta instalación") : llave)};
  }
  if (!ini.isEmpty() && !secretos::EsProtegido(guardada)) {
    // Protecting the file's phrase is a side task: if it fails, the phrase just read is still
    // returned and the next read tries again.
    if (const Resultado<QString> protegida = secretos::Protege(*frase); protegida && !protegida->isEmpty()) {
      if (ArchivoPrivado(ini)) {
        QSettings s(ini, QSettings::IniFormat);
        s.setValue(kSeccionFrase, *protegida);
      }
    }
  }
  return frase->trimmed();
}

}  // namespace

Resultado<QByteArray> ClaveListaEmpresas() {
  const Resultado<QString> frase = fraseGuardada();
  if (!frase) return Error{frase.error()};
  if (frase->isEmpty())
    return Error{QStringLiteral("Falta la clave de la lista de empresas de esta instalación (ClaveListaEmpresas)")};
  // 16 bytes is the length tripleDes requires.
  return ClaveLMD(frase->toLatin1(), 16);
}

Resultado<> AseguraClaveListaEmpresas() {
  const Resultado<QString> hay = fraseGuardada();
  // A phrase that exists but cannot be read is an error, not a reason to make a new one: replacing
  // it would leave the passwords already saved undecipherable.
  if (!hay) return Error{hay.error()};
  if (!hay->isEmpty()) return {};
  QByteArray azar(20, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(azar.data()), int(azar.size())) != 1)
    return Error{QStringLiteral("No se pudo generar la clave de la lista de empresas")};
  // 20 random bytes give 40 hexadecimal digits, of which 39 are kept.
  const QString frase = QString::fromLatin1(azar.toHex().toUpper().left(39));
  const Resultado<QString> protegida = secretos::Protege(frase);
  if (!protegida) return Error{QStringLiteral("No se pudo proteger la clave de la lista de empresas: ") +
                               protegida.error()};
  auto reg = registro(QStringLiteral("Tornix"));
  reg->setValue(kRegistroFrase, *protegida);
  // QSettings may delay its writing; sync forces it so that status reports the real outcome.
  reg->sync();
  if (reg->status() != QSettings::NoError)
    return Error{QStringLiteral("No se pudo guardar la clave de la lista de empresas")};
  return {};
}

QString RutaEmpresas25() { return rutaInstalacion(QStringLiteral("Empresas25.ini")); }

// A plain INI file (no escapes), as other programs of the installation write it.
QVector<EmpresaGuardada> LeeEmpresas(const QString& archivo) {
  QFile f(archivo);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  QHash<QString, QHash<QString, QString>> secciones;
  QString actual;
  QTextStream in(&f);
  while (!in.atEnd()) {
    const QString linea = in.readLine().trimmed();
    if (linea.startsWith(u'[') && linea.endsWith(u']')) {
      // Section and key names are stored in upper case, so the lookups below ignore the case used
      // in the file.
      actual = linea.mid(1, linea.size() - 2).trimmed().toUpper();
      continue;
    }
    const qsizetype igual = linea.indexOf(u'=');
    // Skips lines before the first section, lines without '=' and lines with nothing before it.
    if (actual.isEmpty() || igual <= 0) continue;
    auto& s = secciones[actual];
    const QString clave = linea.left(igual).trimmed().toUpper();
    // The first of repeated keys wins. The value runs from the first '=' to the end of the line,
    // so the '=' signs that close a Base64 text are kept.
    if (!s.contains(clave)) s.insert(clave, linea.mid(igual + 1));
  }
  QVector<EmpresaGuardada> filas;
  for (int n = 1; n <= 100; ++n) {
    // Sections are found by their plain number, so gaps are passed over and the file's own order
    // does not matter. Num is taken from its key and may differ from the section number.
    const auto s = secciones.constFind(QString::number(n));
    if (s == secciones.constEnd()) continue;
    bool ok = false;
    const int num = s->value(QStringLiteral("NUM")).trimmed().toInt(&ok);
    if (!ok) continue;
    EmpresaGuardada e;
    e.Num = num;
    for (int i = 0; i < kCampos.size(); ++i) *campo(e, i) = s->value(kCampos[i].toUpper());
    filas.append(e);
  }
  return filas;
}

Resultado<> EscribeEmpresas(const QString& archivo, const QVector<EmpresaGuardada>& filas) {
  // Readable by its owner only from its first byte; put in place once whole.
  EscrituraPrivada f(archivo);
  if (const Resultado<> r = f.Abre(); !r) return r;
  QTextStream out(&f.Archivo());
  for (int n = 0; n < filas.size(); ++n) {
    // A copy, because campo hands out pointers to modifiable fields.
    EmpresaGuardada e = filas[n];
    out << '[' << n + 1 << "]\n"
        << "Num=" << n + 1 << '\n';
    for (int i = 0; i < kCampos.size(); ++i) out << kCampos[i] << '=' << *campo(e, i) << '\n';
    out << '\n';
  }
  // The stream holds text in its own buffer; without the flush, Confirma could put an incomplete
  // file in place.
  out.flush();
  return f.Confirma();
}

bool Registrada(const QVector<EmpresaGuardada>& filas, const EmpresaGuardada& login) {
  const auto igual = [](const QString& guardado, const QString& nuevo) {
    return guardado.toUpper() == nuevo.trimmed().toUpper();
  };
  for (const EmpresaGuardada& e : filas)
    if (igual(e.RazonSocial, login.RazonSocial) && igual(e.Servidor, login.Servidor) &&
        igual(e.DataBase, login.DataBase) && igual(e.NombreDeUsuario, login.NombreDeUsuario) &&
        e.ClaveDeAcceso == login.ClaveDeAcceso)
      return true;
  return false;
}

}  // namespace tornix::db25
