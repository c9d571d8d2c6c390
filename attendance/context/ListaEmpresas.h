#pragma once
#include "shared/Resultado.h"

#include <QByteArray>
#include <QString>
#include <QVector>

namespace tornix::db25 {

// Key derivation of the saved-company list: a 2048-bit digest seeded with the
// digits of pi, folded with the pass phrase and mixed by an eight-round block
// cipher keyed from the pass phrase; the key is the digest's first bytes.
QByteArray ClaveLMD(const QByteArray& frase, int tamano = 16);

// Password encipherment of the list: two-key triple DES (EDE) in ECB mode over
// the whole 8-byte blocks, then a final block holding the remaining 0 to 7 bytes,
// zero filled, with their count in its last byte; standard Base64 without breaks.
Resultado<QString> CifraClave(const QByteArray& clave, const QString& claro);
// The inverse; a text that is not Base64 gives "Invalid Base64 Character", one
// whose length is not a whole number of blocks (or whose final block is not
// well formed) "Invalid file format".
Resultado<QString> DescifraClave(const QByteArray& clave, const QString& cifrado);

// The list's key from the installation's pass phrase: ClaveListaEmpresas of the
// registry key Tornix, where the set-up stores it, or of Tornix.ini section
// TornixDB25 (set by hand); stored protected, a clear one is protected when read.
// No pass phrase set, or one that cannot be read, gives an error.
Resultado<QByteArray> ClaveListaEmpresas();
// Gives the installation a pass phrase of its own (39 upper-case hexadecimal
// characters from the system's random source, stored protected) unless it has
// one: lists already written stay readable.
Resultado<> AseguraClaveListaEmpresas();

// One saved login of Empresas25.ini.
struct EmpresaGuardada {
  int Num = 0;
  QString RazonSocial;
  QString Servidor;
  QString DataBase;
  QString NombreDeUsuario;
  QString ClaveDeAcceso;  // enciphered
};

// Empresas25.ini in the installation folder.
QString RutaEmpresas25();

// Sections "1" to "100" in order; a section without Num is skipped. A missing or
// unreadable file gives an empty list.
QVector<EmpresaGuardada> LeeEmpresas(const QString& archivo);
// Rewrites the file with the rows in this order as sections "1", "2", ... with Num
// equal to the section number.
Resultado<> EscribeEmpresas(const QString& archivo, const QVector<EmpresaGuardada>& filas);

// Whether the list already holds this login: company, server, database and user
// equal ignoring case (the login's values trimmed) and the same ciphertext.
bool Registrada(const QVector<EmpresaGuardada>& filas, const EmpresaGuardada& login);

}  // namespace tornix::db25
