#pragma once
// The in-memory list of the users stored on one terminal, as the reading and
// status windows show it: "ID", "Nombre", "Password", "Rol", ["RFID"],
// "Status Usuario", "Status Proceso" (the "Sel" column is added above it). The
// password is kept for writing back and shown masked; the privilege read is
// kept as the terminal gave it, whatever its text.

#include "ConexionTerminal.h"

#include <QStandardItemModel>

namespace tornix::enroll {

// The users of the open session's terminal, read with the device disabled; the
// session is closed afterwards. A failed read is logged under `contexto` with
// the station and IP. Blocking: windows call it on their worker.
Resultado<QVector<UsuarioLeido>> LeeUsuariosDe(SesionTerminal& sesion, bool tft, bool conTarjeta,
                                               const QString& contexto, int estacion, const QString& ip);

// A terminal's users read on a window's worker: a session opened with the facts
// `que`, the users read (with their cards when `tarjetas` and the terminal reads
// cards), the session closed.
struct LecturaUsuarios {
  SesionAbierta sesion;
  Resultado<QVector<UsuarioLeido>> usuarios = Error{};
};
LecturaUsuarios LeeUsuariosDeTerminal(const QSqlDatabase& db, const Apertura& a, unsigned que, bool tarjetas);

class ListaUsuariosTerminal : public QStandardItemModel {
  Q_OBJECT
 public:
  ListaUsuariosTerminal(bool conTarjeta, QObject* parent = nullptr);

  // Empties the list (CreaColumnas).
  void CreaColumnas();
  // The users, ordered by ID.
  void Llena(QVector<UsuarioLeido> usuarios);

  int ID(int fila) const;
  QString Nombre(int fila) const;
  QString Password(int fila) const;
  int Privilegio(int fila) const;  // of the "Rol" text: 0 for "?"
  QString Rol(int fila) const;
  QString RFID(int fila) const;
  bool Habilitado(int fila) const;  // "Status Usuario" reads "Activo"
  QString StatusProceso(int fila) const;
  void PonStatusProceso(int fila, const QString& texto);
  void PonStatusUsuario(int fila, bool habilitado);
  void PonPrivilegio(int fila, int privilegio);
  // Column of a caption, -1 when the list has none.
  int Columna(const QString& caption) const;

 private:
  bool conTarjeta_;
};

}  // namespace tornix::enroll
