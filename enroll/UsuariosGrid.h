#pragma once
// The users grid of the transfer windows: every TSUsuarios row with its
// identity, role, department, a 20-character preview of each fingerprint cell
// and of the face, and its card, ordered by ID. The password is kept in the
// "Password" items' user role, in its stored form, and shown masked.

#include "shared/Resultado.h"

#include <QSqlDatabase>

class QStandardItemModel;

namespace tornix::enroll {

// Columns of the grid.
namespace columna_usuarios {
inline constexpr int ID = 0, Nombre = 1, Password = 2, Rol = 3, ClaveDepartamento = 4, Departamento = 5,
                     PrimeraHuella = 6, TemplateRostro = 26, RFID = 27;
}

// Fills the model (headers included); on a failed read the model keeps what it held.
Resultado<> CargaUsuariosGrid(const QSqlDatabase& db, QStandardItemModel* modelo);

}  // namespace tornix::enroll
