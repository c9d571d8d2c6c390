/*
 * Checks a password for the embedded engine by recomputing the SRP verifier and comparing it with
 * the stored one. VerificaPassword locates the security database through RutaBaseSeguridad, reads
 * the login's salt and verifier over a connection of its own, and hands them to
 * CoincideVerificador. NombreLogin gives the login the same spelling in the query and in the hash,
 * and the two must agree. A false answer means the check was made and failed, or could not be
 * computed; trouble in reaching the record comes back as an error.
 */
#include "SeguridadEmbebida.h"

#include "Conexion.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/sha.h>

#include <memory>

namespace tornix::seguridad {

namespace {

// The engine's SRP group: a 1024-bit safe prime and the generator 2.
constexpr const char* kPrimo =
    "E67D2E994B2F900C3F41F08F5BB2627ED0D49EE1FE767A52EFCD565CD6E768812C3E1E9CE8F0A8BEA6CB13CD29DDEBF7A96D4A93B55D4"
    "88DF099A15C89DCB0640738EB2CBDD9A8F7BAB561AB1B0DC1C6CDABF303264A08D1BCA932D1F1EE428B619D970F342ABA9A65793B8B2F"
    "041AE5364350C16F735F56ECBCA87BD57B29E7";
constexpr int kGenerador = 2;

// BN_clear_free wipes the number before freeing it; some of these numbers derive from the
// password.
struct LiberaBn {
  void operator()(BIGNUM* b) const { BN_clear_free(b); }
};
struct LiberaCtx {
  void operator()(BN_CTX* c) const { BN_CTX_free(c); }
};
using Bn = std::unique_ptr<BIGNUM, LiberaBn>;

// Gives the 20 raw bytes of the digest, not hexadecimal text; the outer hash takes the inner one
// in this form.
QByteArray sha1(const QByteArray& datos) {
  QByteArray h(SHA_DIGEST_LENGTH, '\0');
  SHA1(reinterpret_cast<const unsigned char*>(datos.constData()), size_t(datos.size()),
       reinterpret_cast<unsigned char*>(h.data()));
  return h;
}

}  // namespace

// An error from CarpetaMotorEmbebido is passed on, with no other folder tried in its place.
Resultado<QString> RutaBaseSeguridad() {
  const Resultado<QString> motor = CarpetaMotorEmbebido();
  if (!motor) return motor;
  return QDir(*motor).filePath(QStringLiteral("security3.fdb"));
}

// A regular identifier starts with a letter and goes on with letters, digits, "_" or "$": " ana_1
// " gives "ANA_1". Other names, such as "ana perez" with its blank, are only trimmed and keep
// their case.
QString NombreLogin(const QString& login) {
  static const QRegularExpression regular(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
  const QString l = login.trimmed();
  return regular.match(l).hasMatch() ? l.toUpper() : l;
}

bool CoincideVerificador(const QString& login, const QString& password, const QByteArray& sal,
                         const QByteArray& verificador) {
  // An empty salt or verifier matches no password.
  if (sal.isEmpty() || verificador.isEmpty()) return false;
  // The login goes into the hash, so the same password and salt give another verifier under
  // another login.
  const QByteArray interior = sha1(NombreLogin(login).toUtf8() + ':' + password.toUtf8());
  // The engine hashes the salt as the upper-case hex text of a big number: without
  // leading zeros (one salt in sixteen starts with a zero digit).
  QByteArray textoSal = sal.toHex().toUpper();
  while (textoSal.size() > 1 && textoSal.startsWith('0')) textoSal.remove(0, 1);
  const QByteArray x = sha1(textoSal + interior);
  std::unique_ptr<BN_CTX, LiberaCtx> ctx(BN_CTX_new());
  BIGNUM* n = nullptr;
  if (!ctx || BN_hex2bn(&n, kPrimo) == 0) return false;
  // BN_hex2bn allocated the number, as n was null; primo owns it from here on.
  const Bn primo(n);
  const Bn bx(BN_bin2bn(reinterpret_cast<const unsigned char*>(x.constData()), int(x.size()), nullptr));
  const Bn g(BN_new());
  const Bn v(BN_new());
  if (!bx || !g || !v || BN_set_word(g.get(), kGenerador) != 1 ||
      BN_mod_exp(v.get(), g.get(), bx.get(), primo.get(), ctx.get()) != 1)
    return false;
  const Bn guardado(
      BN_bin2bn(reinterpret_cast<const unsigned char*>(verificador.constData()), int(verificador.size()), nullptr));
  if (!guardado) return false;
  // Compared as numbers of the group's width, in constant time.
  const int ancho = BN_num_bytes(primo.get());
  QByteArray a(ancho, '\0'), b(ancho, '\0');
  // BN_bn2binpad fills with zeros on the left up to the 128 bytes of the group, and fails when the
  // number does not fit. Both buffers thus have the same length for CRYPTO_memcmp, and a stored
  // verifier that is too long is refused.
  if (BN_bn2binpad(v.get(), reinterpret_cast<unsigned char*>(a.data()), ancho) != ancho ||
      BN_bn2binpad(guardado.get(), reinterpret_cast<unsigned char*>(b.data()), ancho) != ancho)
    return false;
  return CRYPTO_memcmp(a.constData(), b.constData(), size_t(ancho)) == 0;
}

Resultado<bool> VerificaPassword(const QString& login, const QString& password) {
  const Resultado<QString> ruta = RutaBaseSeguridad();
  if (!ruta) return Error{QStringLiteral("No se puede verificar el password: ") + ruta.error()};
  const QString archivo = *ruta;
  const QString noLeida = QStringLiteral("No se pudo leer la base de seguridad %1 para verificar el password:\n%2");
  if (!QFileInfo::exists(archivo))
    return Error{noLeida.arg(archivo, QStringLiteral("el archivo no existe (cree la empresa con el asistente)"))};
  // Declared before the query, so that the query is destroyed first and the connection last.
  Conexion c(QStringLiteral("SeguridadEmbebida"));
  ParametrosDB p;
  p.servidor = QStringLiteral("embedded");
  p.baseDatos = archivo;
  p.usuario = QStringLiteral("SYSDBA");
  if (const Resultado<> a = c.abre(p); !a) return Error{noLeida.arg(archivo, a.error()), a.codigo()};
  QSqlQuery q(c.db());
  q.setForwardOnly(true);
  // Binary blobs reach the program byte for byte (an OCTETS text would go through a character set).
  q.prepare(QStringLiteral("Select Cast(PLG$SALT As Blob Sub_Type Binary), Cast(PLG$VERIFIER As Blob Sub_Type Binary), "
                           "Coalesce(PLG$ACTIVE, True) From PLG$SRP Where PLG$USER_NAME = ?"));
  q.addBindValue(NombreLogin(login));
  if (!q.exec()) return Error{noLeida.arg(archivo, q.lastError().text()), q.lastError().nativeErrorCode()};
  // A login without a record is answered like a wrong password, not as an error.
  if (!q.next()) return false;
  const QByteArray sal = q.value(0).toByteArray();
  const QByteArray verificador = q.value(1).toByteArray();
  const bool activo = q.value(2).toBool();
  return activo && CoincideVerificador(login, password, sal, verificador);
}

}  // namespace tornix::seguridad
