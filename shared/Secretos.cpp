/*
 * Protects texts with AES-256-GCM and hashes passwords with PBKDF2. A protected value is a mark
 * followed by base64 of nonce, tag and ciphertext: "~" values use the installation key, which
 * clave() reads from its file or creates, and "!" values use a key the caller supplies. The
 * installation key is itself stored sealed by the same cifra and descifra, under a key derived
 * from the machine and the user. Protege, Desprotege and ErrorLlaveInstalacion go through clave()
 * under one mutex; the hash functions share nothing with the rest.
 */
#include "Secretos.h"

#include "ArchivoPrivado.h"
#include "Instalacion.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStringList>
#include <QSysInfo>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/rand.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tornix {
namespace {

constexpr int kKey = 32;
constexpr int kNonce = 12;
constexpr int kTag = 8;
// This alphabet has neither "." nor "$": esForma relies on it to recognise a value, and the key
// file to split the salt from the sealed key at the ".".
constexpr auto kB64 = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

// Held through the whole of clave(), so threads of one process do not create or rewrite the key
// file at once; between processes, O_EXCL decides who creates it.
QMutex& keyLock() {
  static QMutex m;
  return m;
}

// Where the identity of this machine and user comes from; tests put their own.
std::function<secretos::Identidad()>& fuenteIdentidad() {
  static std::function<secretos::Identidad()> f;
  return f;
}

// These bytes feed the wrapping key, so a change in any of them (machine id, user number, login
// name, or the host name where it stands in for a missing id) makes an existing key file
// unreadable. User 1000 named caja gives "1000:caja"; without a passwd entry it is just "1000".
secretos::Identidad identidad() {
  if (fuenteIdentidad()) return fuenteIdentidad()();
  secretos::Identidad i;
  i.maquina = QSysInfo::machineUniqueId();
  if (i.maquina.isEmpty()) i.maquina = QSysInfo::machineHostName().toUtf8();
  const uid_t uid = ::geteuid();
  i.usuario = QByteArray::number(qulonglong(uid));
  if (const passwd* pw = ::getpwuid(uid)) i.usuario += ':' + QByteArray(pw->pw_name);
  return i;
}

// The key that wraps the installation key: HKDF-SHA256 of the machine's and the
// user's identity with the file's salt.
QByteArray llaveDeEnvoltura(const QByteArray& sal) {
  const secretos::Identidad id = identidad();
  // The zero byte keeps the two parts apart: machine "ab" with user "c" must not give the same
  // material as "a" with "bc".
  const QByteArray material = id.maquina + '\0' + id.usuario;
  QByteArray k(kKey, '\0');
  EVP_PKEY_CTX* c = EVP_PKEY_CTX_new_id(EVP_PKEY_HKDF, nullptr);
  size_t largo = size_t(kKey);
  // The derivation must be initialised before its parameters are set, and the && chain stops at
  // the first step that fails. The 10 is the length of the info text, without its final zero.
  const bool ok =
      c && EVP_PKEY_derive_init(c) == 1 && EVP_PKEY_CTX_set_hkdf_md(c, EVP_sha256()) == 1 &&
      EVP_PKEY_CTX_set1_hkdf_salt(c, reinterpret_cast<const unsigned char*>(sal.constData()), int(sal.size())) == 1 &&
      EVP_PKEY_CTX_set1_hkdf_key(c, reinterpret_cast<const unsigned char*>(material.constData()),
                                 int(material.size())) == 1 &&
      EVP_PKEY_CTX_add1_hkdf_info(c, reinterpret_cast<const unsigned char*>("Tornix.key"), 10) == 1 &&
      EVP_PKEY_derive(c, reinterpret_cast<unsigned char*>(k.data()), &largo) == 1;
  EVP_PKEY_CTX_free(c);
  // An empty result stands for failure; cifra and descifra refuse it because its length is not
  // kKey.
  return ok && largo == size_t(kKey) ? k : QByteArray();
}

// The file's text for a key: the mark, then base64 of salt | the key sealed under
// the wrapping key ("!" form of the sealing below, without its mark).
constexpr char kMarcaEnvuelta[] = "tornix-llave-2:";
constexpr int kSal = 16;

Resultado<QString> cifra(const QByteArray& k, const QString& claro, QLatin1Char marca);
std::optional<QString> descifra(const QByteArray& k, const QString& guardado);

// Each call draws a new salt, so the same key is wrapped differently every time. The text is 125
// bytes: 15 of mark, 22 for the salt, a dot, 86 for the 64 sealed bytes (12 + 8 + 44 of base64
// key) and the newline, well within the buffer clave() reads into.
Resultado<QByteArray> envuelve(const QByteArray& k) {
  QByteArray sal(kSal, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(sal.data()), kSal) != 1)
    return Error{QStringLiteral("No se pudo generar la llave de la instalación")};
  const Resultado<QString> sellada = cifra(llaveDeEnvoltura(sal), QString::fromLatin1(k.toBase64()), QLatin1Char('!'));
  if (!sellada) return Error{sellada.error()};
  return QByteArray(kMarcaEnvuelta) + sal.toBase64(kB64) + '.' + sellada->mid(1).toLatin1() + '\n';
}

// The key of a wrapped text; nothing when it was wrapped for another machine or user.
std::optional<QByteArray> desenvuelve(const QByteArray& texto) {
  // Expects a text that starts with the mark, as clave() has checked. sizeof counts the final zero
  // of the literal, hence the -1: 16 - 1 = 15 characters skipped.
  const QList<QByteArray> partes = texto.mid(int(sizeof kMarcaEnvuelta) - 1).trimmed().split('.');
  if (partes.size() != 2) return std::nullopt;
  const QByteArray sal = QByteArray::fromBase64(partes[0], kB64);
  if (sal.size() != kSal) return std::nullopt;
  // envuelve cut the "!" off; it goes back on because descifra drops the first character whatever
  // it is.
  const std::optional<QString> b64 = descifra(llaveDeEnvoltura(sal), QLatin1Char('!') + QString::fromLatin1(partes[1]));
  if (!b64) return std::nullopt;
  const QByteArray k = QByteArray::fromBase64(b64->toLatin1());
  if (k.size() != kKey) return std::nullopt;
  return k;
}

// The installation key, or why it cannot be used. The file holds it wrapped for
// this machine and user, so that a copy of the folder opens nothing elsewhere; a
// file of the older form (the key itself) is taken and wrapped in its place. A
// missing file is made atomically; one that exists and cannot be used (a link,
// another user's, open to others' writes, another machine's, not a key) is never
// replaced.
Resultado<QByteArray> clave() {
  QMutexLocker guard(&keyLock());
  const QString ruta = rutaInstalacion(QStringLiteral("Tornix.key"));
  const QByteArray nombre = QFile::encodeName(ruta);
  const QString ilegible = QStringLiteral("No se puede leer el archivo de llave %1: %2");
  // The second round serves the case where the file was missing, and another process created it
  // before this one could.
  for (int intento = 0; intento < 2; ++intento) {
    // O_NOFOLLOW turns a symbolic link into ELOOP, and O_NONBLOCK keeps the open from waiting when
    // the path is a FIFO. The checks below work on the open descriptor, so they concern the very
    // file that is read.
    const int fd = ::open(nombre.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd >= 0) {
      QString razon = RevisaArchivoPropio(fd);
      struct stat st {};
      if (razon.isEmpty() && ::fstat(fd, &st) == 0 && (st.st_mode & 022) != 0)
        razon = QStringLiteral("otros usuarios pueden modificarlo");
      // Write permission for others is a refusal, read permission is just removed: 0644 becomes
      // 0600 and goes on, while 0664 has already been refused above.
      if (razon.isEmpty() && (st.st_mode & 077) != 0) ::fchmod(fd, st.st_mode & 0700);
      QByteArray texto;
      if (razon.isEmpty()) {
        char buf[1024];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0)
          razon = QString::fromLocal8Bit(std::strerror(errno));
        else
          texto = QByteArray(buf, int(n));
      }
      ::close(fd);
      if (!razon.isEmpty()) return Error{ilegible.arg(ruta, razon)};
      if (texto.startsWith(kMarcaEnvuelta)) {
        if (const std::optional<QByteArray> k = desenvuelve(texto)) return *k;
        return Error{ilegible.arg(ruta, QStringLiteral("pertenece a otro equipo o a otro usuario"))};
      }
      // Without the mark the text is plain base64, in the standard alphabet and not kB64. Decoding
      // skips characters that do not belong, so the length is what tells a key from other content;
      // an empty file fails here too.
      const QByteArray k = QByteArray::fromBase64(texto.trimmed());
      if (k.size() != kKey) return Error{ilegible.arg(ruta, QStringLiteral("no contiene una llave válida"))};
      // The older form: bound to this machine and user from now on. Should the
      // rewrite fail, the key still serves and the next read tries again.
      if (const Resultado<QByteArray> envuelta = envuelve(k)) (void)EscribePrivado(ruta, *envuelta);
      return k;
    }
    if (errno == ELOOP) return Error{ilegible.arg(ruta, QStringLiteral("es un vínculo simbólico"))};
    // Only a missing file leads on to making a key. Any other error must stop here, since a new
    // key could not open the values sealed with the old one.
    if (errno != ENOENT) return Error{ilegible.arg(ruta, QString::fromLocal8Bit(std::strerror(errno)))};
    QByteArray k(kKey, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(k.data()), kKey) != 1)
      return Error{QStringLiteral("No se pudo generar la llave de la instalación")};
    // Wrapped before the file is created, so a failure here leaves no file behind.
    const Resultado<QByteArray> texto = envuelve(k);
    if (!texto) return Error{texto.error()};
    const int nuevo = ::open(nombre.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (nuevo < 0) {
      if (errno == EEXIST) continue;  // another process made it first: read theirs
      return Error{QStringLiteral("No se pudo crear el archivo de llave %1: %2")
                       .arg(ruta, QString::fromLocal8Bit(std::strerror(errno)))};
    }
    // The key is handed out only after fsync, because values sealed with it are lost if the file
    // is. When writing fails the file is removed; left half written, it would be refused on every
    // later start.
    const bool ok = ::write(nuevo, texto->constData(), size_t(texto->size())) == texto->size() && ::fsync(nuevo) == 0;
    ::fchmod(nuevo, 0600);
    ::close(nuevo);
    if (ok) return k;
    ::unlink(nombre.constData());
    return Error{QStringLiteral("No se pudo escribir el archivo de llave %1").arg(ruta)};
  }
  return Error{ilegible.arg(ruta, QStringLiteral("no se pudo abrir"))};
}

// Frees the cipher context on every way out of cifra and descifra, including the early returns on
// failure.
struct Ctx {
  EVP_CIPHER_CTX* c = EVP_CIPHER_CTX_new();
  ~Ctx() { EVP_CIPHER_CTX_free(c); }
};

// Looks at the shape alone, without a key. The body must decode to at least 20 bytes (12 of nonce
// and 8 of tag), which takes 27 characters, so "~hola" counts as plain text.
bool esForma(const QString& valor, QLatin1Char marca) {
  if (!valor.startsWith(marca)) return false;
  const QByteArray cuerpo = valor.mid(1).toLatin1();
  for (char ch : cuerpo) {
    if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '-' || ch == '_')) return false;
  }
  return QByteArray::fromBase64(cuerpo, kB64).size() >= kNonce + kTag;
}

const QLatin1Char kMarcaInstalacion('~');
const QLatin1Char kMarcaPropia('!');

Resultado<QString> cifra(const QByteArray& k, const QString& claro, QLatin1Char marca) {
  // Empty text stays empty and unmarked, and is answered before the key is looked at, so it
  // succeeds even with an unusable key.
  if (claro.isEmpty()) return QString();
  if (k.size() != kKey) return Error{QStringLiteral("La llave de cifrado no es válida")};
  const QByteArray plano = claro.toUtf8();
  // GCM ciphertext is as long as its plaintext: "abc" gives 12 + 8 + 3 = 23 bytes, 31 characters
  // of base64 and 32 with the mark.
  QByteArray salida(kNonce + kTag + plano.size(), '\0');
  auto* out = reinterpret_cast<unsigned char*>(salida.data());
  const Error falla{QStringLiteral("No se pudo cifrar el valor")};
  // A nonce must not repeat under one key, so each call draws a new one; sealing the same text
  // twice gives different values.
  if (RAND_bytes(out, kNonce) != 1) return falla;
  Ctx ctx;
  int n = 0;
  // The order matters: cipher first, then the nonce length, then key and nonce. The tag exists
  // only after the final step, though it is stored ahead of the ciphertext.
  if (EVP_EncryptInit_ex(ctx.c, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.c, EVP_CTRL_GCM_SET_IVLEN, kNonce, nullptr) != 1 ||
      EVP_EncryptInit_ex(ctx.c, nullptr, nullptr, reinterpret_cast<const unsigned char*>(k.constData()), out) != 1 ||
      EVP_EncryptUpdate(ctx.c, out + kNonce + kTag, &n, reinterpret_cast<const unsigned char*>(plano.constData()),
                        int(plano.size())) != 1 ||
      EVP_EncryptFinal_ex(ctx.c, out + kNonce + kTag + n, &n) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.c, EVP_CTRL_GCM_GET_TAG, kTag, out + kNonce) != 1) {
    return falla;
  }
  return QString(marca) + QString::fromLatin1(salida.toBase64(kB64));
}

// Drops the mark without looking at it, so the caller chooses the key that suits the form. A wrong
// key and an altered value look the same: both give nothing.
std::optional<QString> descifra(const QByteArray& k, const QString& guardado) {
  if (k.size() != kKey) return std::nullopt;
  const QByteArray datos = QByteArray::fromBase64(guardado.mid(1).toLatin1(), kB64);
  const auto* in = reinterpret_cast<const unsigned char*>(datos.constData());
  const int largo = int(datos.size()) - kNonce - kTag;
  QByteArray plano(largo, '\0');
  Ctx ctx;
  int n = 0;
  // A copy, because EVP_CIPHER_CTX_ctrl takes a non-const pointer.
  QByteArray tag(reinterpret_cast<const char*>(in + kNonce), kTag);
  // The tag is set before the final step, which compares it. Until that step succeeds the bytes in
  // plano are unverified, and they are dropped if it fails.
  if (EVP_DecryptInit_ex(ctx.c, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.c, EVP_CTRL_GCM_SET_IVLEN, kNonce, nullptr) != 1 ||
      EVP_DecryptInit_ex(ctx.c, nullptr, nullptr, reinterpret_cast<const unsigned char*>(k.constData()), in) != 1 ||
      EVP_DecryptUpdate(ctx.c, reinterpret_cast<unsigned char*>(plano.data()), &n, in + kNonce + kTag, largo) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.c, EVP_CTRL_GCM_SET_TAG, kTag, tag.data()) != 1 ||
      EVP_DecryptFinal_ex(ctx.c, reinterpret_cast<unsigned char*>(plano.data()) + n, &n) != 1) {
    return std::nullopt;
  }
  return QString::fromUtf8(plano);
}

}  // namespace

namespace secretos {

// An empty function brings back the real identity of the machine and user.
void PoneFuenteIdentidad(std::function<Identidad()> fuente) { fuenteIdentidad() = std::move(fuente); }

bool EsProtegido(const QString& valor) { return esForma(valor, kMarcaInstalacion); }
bool EsProtegidoCon(const QString& valor) { return esForma(valor, kMarcaPropia); }

// Goes through clave(), so asking also creates the key file when there is none, and wraps one of
// the older form.
QString ErrorLlaveInstalacion() {
  const Resultado<QByteArray> k = clave();
  return k ? QString() : k.error();
}

Resultado<QString> Protege(const QString& claro) {
  // Answered before clave(), so an empty value neither needs nor creates the key file.
  if (claro.isEmpty()) return QString();
  const Resultado<QByteArray> k = clave();
  if (!k) return Error{k.error()};
  return cifra(*k, claro, kMarcaInstalacion);
}

// Text in neither form comes back unchanged, which also covers the empty text Protege gives for an
// empty one. A "!" value gives nothing, since the installation key is not the one that sealed it;
// neither does a "~" value whose key is unusable or does not match.
std::optional<QString> Desprotege(const QString& guardado) {
  if (EsProtegidoCon(guardado)) return std::nullopt;
  if (!EsProtegido(guardado)) return guardado;
  const Resultado<QByteArray> k = clave();
  if (!k) return std::nullopt;
  return descifra(*k, guardado);
}

// Empty when no random bytes could be had; callers must check, though cifra refuses such a key for
// any text that is not empty.
QByteArray LlaveNueva() {
  QByteArray k(kKey, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(k.data()), kKey) != 1) return {};
  return k;
}

Resultado<QString> ProtegeCon(const QByteArray& llave, const QString& claro) {
  return cifra(llave, claro, kMarcaPropia);
}

std::optional<QString> DesprotegeCon(const QByteArray& llave, const QString& guardado) {
  // Stricter than Desprotege: plain text gives nothing instead of coming back, and so does the
  // empty text that ProtegeCon returns for an empty one.
  if (!EsProtegidoCon(guardado)) return std::nullopt;
  return descifra(llave, guardado);
}

}  // namespace secretos

namespace hash {
namespace {
// Calcula writes the count into each hash and Verifica reads it from there, so changing it affects
// new hashes and leaves stored ones verifiable.
constexpr int kIter = 120000;
QByteArray derive(const QByteArray& pass, const QByteArray& sal, int iter) {
  QByteArray out(32, '\0');
  PKCS5_PBKDF2_HMAC(pass.constData(), int(pass.size()), reinterpret_cast<const unsigned char*>(sal.constData()),
                    int(sal.size()), iter, EVP_sha256(), int(out.size()), reinterpret_cast<unsigned char*>(out.data()));
  return out;
}
}  // namespace

// The result reads pbkdf2$120000$salt$derived, the last two in standard base64. That alphabet has
// no "$", so splitting on it gives exactly four parts.
QString Calcula(const QString& claro) {
  QByteArray sal(16, '\0');
  RAND_bytes(reinterpret_cast<unsigned char*>(sal.data()), int(sal.size()));
  return QStringLiteral("pbkdf2$%1$%2$%3")
      .arg(kIter)
      .arg(QString::fromLatin1(sal.toBase64()), QString::fromLatin1(derive(claro.toUtf8(), sal, kIter).toBase64()));
}

// Checks the shape alone: "pbkdf2$a$b$c" passes here, while Verifica rejects it because "a" is no
// count.
bool EsHash(const QString& valor) {
  return valor.startsWith(QStringLiteral("pbkdf2$")) && valor.count(QLatin1Char('$')) == 3;
}

bool Verifica(const QString& claro, const QString& guardado) {
  const QStringList p = guardado.split(QLatin1Char('$'));
  if (p.size() != 4 || p[0] != QStringLiteral("pbkdf2")) return false;
  bool ok = false;
  const int iter = p[1].toInt(&ok);
  if (!ok || iter <= 0) return false;
  const QByteArray esperado = QByteArray::fromBase64(p[3].toLatin1());
  const QByteArray calculado = derive(claro.toUtf8(), QByteArray::fromBase64(p[2].toLatin1()), iter);
  // The sizes are compared first because CRYPTO_memcmp reads that many bytes from both sides. Its
  // time does not depend on where they differ, so it tells nothing about how much of a guess was
  // right.
  return esperado.size() == calculado.size() &&
         CRYPTO_memcmp(esperado.constData(), calculado.constData(), size_t(esperado.size())) == 0;
}
}  // namespace hash

}  // namespace tornix
