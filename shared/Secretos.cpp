#include "Secretos.h"

#include "Instalacion.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tornix {
namespace {

constexpr int kKey = 32;
constexpr int kNonce = 12;
constexpr int kTag = 8;
constexpr auto kB64 = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

QMutex& keyLock() {
  static QMutex m;
  return m;
}

// The installation key, or why it cannot be used. A missing file is made
// atomically; one that exists and cannot be read or is not a key is never replaced.
Resultado<QByteArray> clave() {
  QMutexLocker guard(&keyLock());
  const QString ruta = rutaInstalacion(QStringLiteral("Tornix.key"));
  const QByteArray nombre = QFile::encodeName(ruta);
  const QString ilegible = QStringLiteral("No se puede leer el archivo de llave %1: %2");
  for (int intento = 0; intento < 2; ++intento) {
    QFile f(ruta);
    if (f.open(QIODevice::ReadOnly)) {
      const QByteArray k = QByteArray::fromBase64(f.readAll().trimmed());
      if (k.size() == kKey) return k;
      return Error{ilegible.arg(ruta, QStringLiteral("no contiene una llave válida"))};
    }
    if (QFileInfo::exists(ruta)) return Error{ilegible.arg(ruta, f.errorString())};
    QByteArray k(kKey, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(k.data()), kKey) != 1)
      return Error{QStringLiteral("No se pudo generar la llave de la instalación")};
    const int fd = ::open(nombre.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;  // another process made it first: read theirs
      return Error{QStringLiteral("No se pudo crear el archivo de llave %1: %2")
                       .arg(ruta, QString::fromLocal8Bit(std::strerror(errno)))};
    }
    const QByteArray texto = k.toBase64() + '\n';
    const bool ok = ::write(fd, texto.constData(), size_t(texto.size())) == texto.size() && ::fsync(fd) == 0;
    ::fchmod(fd, 0600);
    ::close(fd);
    if (ok) return k;
    ::unlink(nombre.constData());
    return Error{QStringLiteral("No se pudo escribir el archivo de llave %1").arg(ruta)};
  }
  return Error{ilegible.arg(ruta, QStringLiteral("no se pudo abrir"))};
}

struct Ctx {
  EVP_CIPHER_CTX* c = EVP_CIPHER_CTX_new();
  ~Ctx() { EVP_CIPHER_CTX_free(c); }
};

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
  if (claro.isEmpty()) return QString();
  if (k.size() != kKey) return Error{QStringLiteral("La llave de cifrado no es válida")};
  const QByteArray plano = claro.toUtf8();
  QByteArray salida(kNonce + kTag + plano.size(), '\0');
  auto* out = reinterpret_cast<unsigned char*>(salida.data());
  const Error falla{QStringLiteral("No se pudo cifrar el valor")};
  if (RAND_bytes(out, kNonce) != 1) return falla;
  Ctx ctx;
  int n = 0;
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

std::optional<QString> descifra(const QByteArray& k, const QString& guardado) {
  if (k.size() != kKey) return std::nullopt;
  const QByteArray datos = QByteArray::fromBase64(guardado.mid(1).toLatin1(), kB64);
  const auto* in = reinterpret_cast<const unsigned char*>(datos.constData());
  const int largo = int(datos.size()) - kNonce - kTag;
  QByteArray plano(largo, '\0');
  Ctx ctx;
  int n = 0;
  QByteArray tag(reinterpret_cast<const char*>(in + kNonce), kTag);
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

bool EsProtegido(const QString& valor) { return esForma(valor, kMarcaInstalacion); }
bool EsProtegidoCon(const QString& valor) { return esForma(valor, kMarcaPropia); }

QString ErrorLlaveInstalacion() {
  const Resultado<QByteArray> k = clave();
  return k ? QString() : k.error();
}

Resultado<QString> Protege(const QString& claro) {
  if (claro.isEmpty()) return QString();
  const Resultado<QByteArray> k = clave();
  if (!k) return Error{k.error()};
  return cifra(*k, claro, kMarcaInstalacion);
}

std::optional<QString> Desprotege(const QString& guardado) {
  if (EsProtegidoCon(guardado)) return std::nullopt;
  if (!EsProtegido(guardado)) return guardado;
  const Resultado<QByteArray> k = clave();
  if (!k) return std::nullopt;
  return descifra(*k, guardado);
}

QByteArray LlaveNueva() {
  QByteArray k(kKey, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(k.data()), kKey) != 1) return {};
  return k;
}

Resultado<QString> ProtegeCon(const QByteArray& llave, const QString& claro) {
  return cifra(llave, claro, kMarcaPropia);
}

std::optional<QString> DesprotegeCon(const QByteArray& llave, const QString& guardado) {
  if (!EsProtegidoCon(guardado)) return std::nullopt;
  return descifra(llave, guardado);
}

}  // namespace secretos

namespace hash {
namespace {
constexpr int kIter = 120000;
QByteArray derive(const QByteArray& pass, const QByteArray& sal, int iter) {
  QByteArray out(32, '\0');
  PKCS5_PBKDF2_HMAC(pass.constData(), int(pass.size()), reinterpret_cast<const unsigned char*>(sal.constData()),
                    int(sal.size()), iter, EVP_sha256(), int(out.size()), reinterpret_cast<unsigned char*>(out.data()));
  return out;
}
}  // namespace

QString Calcula(const QString& claro) {
  QByteArray sal(16, '\0');
  RAND_bytes(reinterpret_cast<unsigned char*>(sal.data()), int(sal.size()));
  return QStringLiteral("pbkdf2$%1$%2$%3")
      .arg(kIter)
      .arg(QString::fromLatin1(sal.toBase64()), QString::fromLatin1(derive(claro.toUtf8(), sal, kIter).toBase64()));
}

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
  return esperado.size() == calculado.size() &&
         CRYPTO_memcmp(esperado.constData(), calculado.constData(), size_t(esperado.size())) == 0;
}
}  // namespace hash

}  // namespace tornix
