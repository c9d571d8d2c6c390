#pragma once
// The terminal user of TSUsuarios: finger numbering, the face index, the
// privilege texts and the stored form of the user's terminal password.

#include "Resultado.h"

#include <QString>
#include <QStringList>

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

// PasswordFB as stored: the protected form of the stored-secret helper; an
// empty password stays empty.
QString GuardaPassword(const QString& claro);
// The clear password of a stored value. A value stored in clear text by an
// earlier version comes back as it is; a protected value that does not open
// under this installation's key is an error.
Resultado<QString> LeePassword(const QString& guardado);

}  // namespace tornix::usuarios
