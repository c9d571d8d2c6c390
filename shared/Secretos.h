#pragma once
#include <QString>
#include <optional>

namespace tornix {

// Stored secrets that must be read back: AES-256-GCM under the per-installation
// key file Tornix.key (mode 0600, made at first need). The stored form is
// "~" + base64url(nonce 12 | tag 8 | ciphertext): 39 characters for 8 characters
// of secret, so it fits the 40-character columns.
namespace secretos {

// The stored form of a clear secret; an empty secret stays empty.
QString Protege(const QString& claro);

// The clear secret of a stored value. A value that is not in the stored form is a
// legacy clear value and comes back unchanged; a stored form that does not
// authenticate under this installation's key gives nullopt.
std::optional<QString> Desprotege(const QString& guardado);

// Whether a value is in the stored form.
bool EsProtegido(const QString& valor);

}  // namespace secretos

// Salted PBKDF2-SHA256 hash for secrets that are only checked (the service password):
// "pbkdf2$<iterations>$<salt b64>$<hash b64>".
namespace hash {
QString Calcula(const QString& claro);
bool Verifica(const QString& claro, const QString& guardado);
bool EsHash(const QString& valor);
}  // namespace hash

}  // namespace tornix
