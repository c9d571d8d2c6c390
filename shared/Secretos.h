#pragma once
#include "Resultado.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace tornix {

// Stored secrets that must be read back: AES-256-GCM. Two stored forms, both
// a tag character + base64url(nonce 12 | tag 8 | ciphertext), 39 characters for
// 8 characters of secret, so they fit the 40-character columns:
//  "~" under the per-installation key file Tornix.key (mode 0600, made at first need);
//  "!" under a key given by the caller (the database's own key of the terminal users).
// Tornix.key holds its key wrapped for this machine and this user (HKDF of the
// machine's identity and the user's, AES-GCM), so that a copy of the folder, or
// another user's copy, opens nothing; a key file of the older form is taken and
// wrapped at its first read. A key file that is a link, another user's, or open
// to others' writes is refused.
namespace secretos {

// Who is asking: the machine (its machine-id, else its host name) and the user
// (number and name).
struct Identidad {
  QByteArray maquina;
  QByteArray usuario;
};
// Replaces where the identity comes from (tests; an empty function gives the
// machine's own back). No setting or variable of the programs reaches it.
void PoneFuenteIdentidad(std::function<Identidad()> fuente);

// The stored form of a clear secret under this installation's key; an empty
// secret stays empty. A key file that cannot be read (or made) is an error:
// nothing must then be stored in place of the secret.
Resultado<QString> Protege(const QString& claro);

// The clear secret of a stored value. A value that is not in a stored form is a
// legacy clear value and comes back unchanged; a "~" form that does not
// authenticate under this installation's key, or whose key file cannot be
// read, gives nullopt; so does a "!" form (it needs its own key).
std::optional<QString> Desprotege(const QString& guardado);

// Whether a value is in the "~" form.
bool EsProtegido(const QString& valor);

// Why this installation's key file cannot be used; empty when it can.
QString ErrorLlaveInstalacion();

// A new random key for ProtegeCon (32 bytes).
QByteArray LlaveNueva();
// The "!" form under a key of 32 bytes; an empty secret stays empty.
Resultado<QString> ProtegeCon(const QByteArray& llave, const QString& claro);
// The clear secret of a "!" form; nullopt when it does not authenticate under the key.
std::optional<QString> DesprotegeCon(const QByteArray& llave, const QString& guardado);
// Whether a value is in the "!" form.
bool EsProtegidoCon(const QString& valor);

}  // namespace secretos

// Salted PBKDF2-SHA256 hash for secrets that are only checked (the service password):
// "pbkdf2$<iterations>$<salt b64>$<hash b64>".
namespace hash {
QString Calcula(const QString& claro);
bool Verifica(const QString& claro, const QString& guardado);
bool EsHash(const QString& valor);
}  // namespace hash

}  // namespace tornix
