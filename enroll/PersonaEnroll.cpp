/*
 * Reads the terminal users with their related texts into plain values, and turns one of them back
 * into the row image a save is checked against. It also holds the shared object whose signal tells
 * lists that users changed.
 */
#include "PersonaEnroll.h"

#include <QSqlError>
#include <QSqlQuery>

namespace tornix::enroll {

FilaLeida FilaDePersona(const PersonaEnroll& p) {
  FilaLeida f;
  f.tabla = QStringLiteral("TSUsuarios");
  f.llave.insert(QStringLiteral("ID"), p.id);
  // Group, time zones and face are left out, so this image says nothing about changes to them.
  f.valores = {{QStringLiteral("NOMBRE"), p.nombre},
               {QStringLiteral("PASSWORDFB"), p.password},
               {QStringLiteral("RFID"), p.rfid},
               {QStringLiteral("CLAVEROL"), p.rol},
               {QStringLiteral("CLAVEDEPARTAMENTO"), p.departamento}};
  return f;
}

Resultado<QVector<PersonaEnroll>> LeePersonas(const QSqlDatabase& db) {
  QSqlQuery q(db);
  q.setForwardOnly(true);
  // The left joins keep users without a role, department or group. The column order is fixed by
  // the indexes read below: adding a column in the middle shifts them.
  if (!q.exec(QStringLiteral(
          "Select U.ID, U.Nombre, U.PasswordFB, U.RFID, U.ClaveRol, R.DescripcionRol, U.ClaveDepartamento, "
          "D.DescripcionDepartamento, U.ClaveGrupo, G.DescripcionGrupo, U.ClaveZH1, U.ClaveZH2, U.ClaveZH3, "
          "Substring(U.TemplateFace From 1 For 500) "
          "From TSUsuarios U Left Join TSRoles R On R.ClaveRol = U.ClaveRol "
          "Left Join Departamentos D On D.ClaveDepartamento = U.ClaveDepartamento "
          "Left Join TSGrupos G On G.ClaveGrupo = U.ClaveGrupo Order By U.ID")))
    return Error{q.lastError().text()};
  QVector<PersonaEnroll> personas;
  while (q.next()) {
    PersonaEnroll p;
    p.id = q.value(0).toInt();
    p.nombre = q.value(1).toString();
    p.password = q.value(2).toString();
    p.rfid = q.value(3).toString();
    p.rol = q.value(4).toInt();
    p.descripcionRol = q.value(5).toString();
    p.departamento = q.value(6).toInt();
    p.descripcionDepartamento = q.value(7).toString();
    p.grupo = q.value(8).toInt();
    p.descripcionGrupo = q.value(9).toString();
    // Zones take columns 10 to 12. NULL numbers become 0 and NULL texts become empty.
    for (int i = 0; i < 3; ++i) p.zonas[i] = q.value(10 + i).toInt();
    p.rostro = q.value(13).toString();
    personas.push_back(std::move(p));
  }
  return personas;
}

AvisoUsuarios& AvisoUsuarios::Instancia() {
  // Created on first use and shared, so senders and listeners meet on the same object.
  static AvisoUsuarios a;
  return a;
}

}  // namespace tornix::enroll
