#pragma once
// The terminal user of TSUsuarios: finger numbering, the face index, the
// privilege texts and the stored form of the user's terminal password.

#include "shared/Resultado.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tornix::usuarios {

inline constexpr int kDedos = 10;         // fingers 0..9, the last digit of the template columns
inline constexpr int kIndiceRostro = 50;  // the face set on the terminal

// "Pulgar Derecho" .. "Meñique Izquierdo" (0-4 right hand thumb to little finger, 5-9 left).
QString NombreDedo(int dedo);
QStringList NombresDedos();

// Privilege texts: 0 "Usuario", 1 "Enrolador", 2 "Supervisor", 3 "Administrador".
QStringList Roles();
// The text of a privilege; "?" outside 0..3.
QString TextoRol(int privilegio);
// The privilege of a text; 0 for any other text.
int PrivilegioDeTexto(const QString& texto);

// PasswordFB is protected with the key that belongs to the database
// (secretosbase::, readable only through the role ADMINISTRADOR), so every
// installation that connects to it reads the same passwords. The key is made at
// first need.
Resultado<QByteArray> LlaveBase(const QSqlDatabase& db);
// PasswordFB as stored: the "!" form under the database's key; an empty password
// stays empty.
Resultado<QString> GuardaPassword(const QSqlDatabase& db, const QString& claro);
// The clear password of a stored value: under the database's key, under this
// installation's key (the form of an earlier version), or clear text as an older
// version stored it. A protected value that does not open is an error.
Resultado<QString> LeePassword(const QSqlDatabase& db, const QString& guardado);
// Whether a stored value is still under this installation's key (the form of an
// earlier version), to be moved under the database's key.
bool PasswordPorMover(const QString& guardado);

// Runs a unit of writing work on `db` in a transaction of its own with its wait
// for other connections' locks bounded. This library cannot link the bound: the
// programs give db::EscribeAcotado.
using EscrituraAcotada = std::function<Resultado<>(const QSqlDatabase& db, const std::function<Resultado<>()>& unidad)>;

// Moves a person's value still under this installation's key under the
// database's key, so that the other installations read it too; only while the
// row still holds `guardado`, through `escribe`. The value stored in its place
// when the row changed; a value in another form changes nothing. A write, bounded: never on a window's
// thread. The clear password goes in no error text.
Resultado<std::optional<QString>> MuevePassword(const QSqlDatabase& db, int id, const QString& guardado,
                                                const EscrituraAcotada& escribe);
// LeePassword, then MuevePassword; a move that fails keeps the value readable
// here and is tried again at the next read.
Resultado<QString> LeePassword(const QSqlDatabase& db, int id, const QString& guardado,
                               const EscrituraAcotada& escribe);

}  // namespace tornix::usuarios
