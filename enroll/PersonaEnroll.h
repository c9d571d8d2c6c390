#pragma once
// A terminal user as the enrollment frame lists it: one value row per
// TSUsuarios row, read by one statement, shown through ModeloLista and read back
// as values; and the notice that the users changed.

#include "shared/FilaLeida.h"
#include "shared/Resultado.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

#include <array>

namespace tornix::enroll {

struct PersonaEnroll {
  int id = 0;
  QString nombre;
  QString password;  // as stored (PasswordFB), never shown
  QString rfid;
  int rol = 0;
  QString descripcionRol;
  int departamento = 0;
  QString descripcionDepartamento;
  int grupo = 0;
  QString descripcionGrupo;
  std::array<int, 3> zonas{};
  QString rostro;  // the first 500 characters of the face cell
};

// The user's row as the person was read: what a save of the window's data
// holds the row to (UsuariosDB::UpdateDatos).
FilaLeida FilaDePersona(const PersonaEnroll& p);

// Every user with its role, department and group texts, ordered by ID.
Resultado<QVector<PersonaEnroll>> LeePersonas(const QSqlDatabase& db);

// Announces that a window wrote users to the database (read from a terminal,
// for instance), so that the lists of users show them at once.
class AvisoUsuarios : public QObject {
  Q_OBJECT
 public:
  static AvisoUsuarios& Instancia();
 signals:
  void Cambiaron();
};

}  // namespace tornix::enroll
