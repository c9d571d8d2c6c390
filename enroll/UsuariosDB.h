#pragma once
// The statements of the enrollment family on TSUsuarios and the look-ups the
// enrollment frame makes, on one open connection. Each write runs in its own
// transaction, its wait for another workstation's locks bounded and a conflict
// tried again (db::EscribeAcotado); a failure comes back as the server's text
// for the caller's log line (what another workstation kept out in Spanish with
// what to do, db::TextoGuardadoImpedido), and the row keeps its previous values.

#include "shared/Catalogo.h"
#include "shared/FilaLeida.h"
#include "shared/Resultado.h"
#include "terminales/UsuarioTerminal.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

#include <array>
#include <functional>
#include <optional>

namespace tornix::enroll {

using Celdas = std::array<QString, usuarios::kDedos>;

// The fingerprint cells of one person, index = finger, and the shortened face copy.
struct Huellas {
  Celdas t9, t10;
  QString face;  // TemplateFace
};

struct Fotos {
  int activa = 1;                   // FotoActiva
  std::array<QByteArray, 3> fotos;  // Foto1..Foto3
  std::array<bool, 3> hay{};        // false: null
};

struct ZonaHoraria {
  int clave = 0;
  QString descripcion;
};
struct Grupo {
  QString descripcion;
  std::array<int, 3> zonas{};
};

// The access profile a propagation dialog sends: the user's own zones or his group's.
enum class PerfilAcceso { Personal, Grupo };

class UsuariosDB {
 public:
  explicit UsuariosDB(QSqlDatabase db) : db_(std::move(db)) {}
  // The connection, for the readers of the family that take one (LeePersonas).
  const QSqlDatabase& base() const { return db_; }

  // Identity and card (the password given in clear is stored protected under
  // the database's key; nullopt keeps the stored one), and the employee's
  // department in the same transaction. A password that cannot be protected
  // changes nothing. Only while the user's row still holds what the window
  // read (`leida`, FilaDePersona), and then only the columns that changed
  // (EscribeSiVigente: Cambiada or Suprimida write nothing); the employee's
  // department only when it changed. The wait for another workstation's locks
  // is bounded and a conflict tried again (db::EscribeAcotado); what it still
  // kept out comes back with db::TextoGuardadoImpedido.
  Resultado<Vigencia> UpdateDatos(FilaLeida& leida, int claveDepartamento, int privilegio, const QString& rfid,
                                  const std::optional<QString>& password, const QString& nombre);
  // The stored form of a password, as UpdateDatos stores it (for the grid's masked cell).
  Resultado<QString> ProtegePassword(const QString& password);
  // The clear password of a stored value; nothing written (a window's read).
  Resultado<QString> ClaroDePassword(const QString& guardado);
  // The clear password of a person's stored value; one still under this
  // installation's key moves under the database's key (MuevePassword).
  Resultado<QString> LeePassword(int id, const QString& guardado);
  // A person's value still under this installation's key moved under the
  // database's key while the row still holds it, bounded (db::EscribeAcotado);
  // the value stored in its place when the row changed. A write: on a worker.
  Resultado<std::optional<QString>> MuevePassword(int id, const QString& guardado);
  // db::EscribeAcotado as the shared library's writes take it.
  static Resultado<> Acotada(const QSqlDatabase& db, const std::function<Resultado<>()>& unidad);
  // ClaveZH1..ClaveZH3 (slot 1-3).
  Resultado<> UpdateZH(int id, int numZH, int claveZH);
  Resultado<> UpdateGrupo(int id, int claveGrupo);
  Resultado<> UpdateDatosRFID(int id, const QString& rfid);
  Resultado<> SuprimeRFID(int id);
  // Both cells of the finger emptied.
  Resultado<> SuprimeHuella(int id, int dedo);
  Resultado<> SuprimeRostro(int id);
  // Photo n (1-3) made the active one with the JPEG, or emptied when `jpeg` is null.
  Resultado<> UpdateFoto(int id, const QByteArray* jpeg, int n);
  Resultado<> UpdateFotoEmpleado(int claveEmpleado, const QByteArray* jpeg);
  Resultado<> UpdateFotoActiva(int id, int n);
  // One fingerprint cell of an algorithm (10, or 9 for every other).
  Resultado<> UpdateHuella(int id, int dedo, int algoritmo, const QString& celda);
  // The ten cells of an algorithm; a person without a row is an error.
  Resultado<> UpdateHuellas(int id, int algoritmo, const Celdas& celdas);
  // The whole face cell into TemplateRostro and the shortened copy into
  // TemplateFace; a person without a row is an error.
  Resultado<> UpdateRostro(int id, const QString& celda, const QString& corta);

  // Cells of a person; nullopt without a row.
  Resultado<std::optional<Huellas>> TraeHuellas(int id);
  Resultado<std::optional<Fotos>> TraeFoto(int id);
  // The face cell of TemplateRostro; nullopt without a row or when it is null.
  Resultado<std::optional<QString>> TraeTemplateRostro(int id);

  Resultado<std::optional<ZonaHoraria>> TraeZH(int claveZH);
  // The key and day string (ZH) of each of the zones, by key.
  Resultado<QVector<std::pair<int, QString>>> PerfilZonas(const std::array<int, 3>& claves);
  Resultado<std::optional<Grupo>> TraeGrupo(int claveGrupo);
  Resultado<std::optional<QString>> TraeDepartamento(int claveDepartamento);

  // Whether a time zone exists.
  Resultado<bool> ExisteZH(int claveZH);
  // ClaveZH and the seven days as "HH:MM-HH:MM" of up to three zones, by key.
  Resultado<QVector<FilaCatalogo>> PerfilDias(const std::array<int, 3>& claves);

  // The lists of the transfer dialogs, a failure logged under `contexto`
  // (CatalogoDB). The users by ID with department: ID, Nombre,
  // ClaveDepartamento, DescripcionDepartamento, then for Personal ClaveZH1..3,
  // for Grupo ClaveGrupo, DescripcionGrupo and whether the group exists (1/0);
  // only user `id` when it is not 0.
  Resultado<QVector<FilaCatalogo>> UsuariosPerfil(PerfilAcceso perfil, int id, const QString& contexto);
  // The zones of every user's profile by user and zone: ID, (ClaveGrupo for
  // Grupo), ClaveZH, DescripcionZH, the seven days, ZH.
  Resultado<QVector<FilaCatalogo>> ZonasPerfil(PerfilAcceso perfil, const QString& contexto);
  // The users a message goes to: ID, Nombre, ClaveRol, ClaveDepartamento, DescripcionDepartamento.
  Resultado<QVector<FilaCatalogo>> UsuariosMensajes(const QString& contexto);

  // Every user for the query screen: ID, Nombre, RFID, the active photo (null
  // when none), ClaveRol, DescripcionRol, ClaveDepartamento,
  // DescripcionDepartamento, ClaveGrupo, DescripcionGrupo and ClaveZH1..3 each
  // with its DescripcionZH, by ID.
  Resultado<QVector<QVariantList>> ConsultaUsuarios();
  // The rows of a read statement of `columnas` columns, the values as read (nulls kept).
  Resultado<QVector<QVariantList>> Filas(const QString& sql, int columnas);

  // The employee's department; nullopt when there is no such employee.
  Resultado<std::optional<int>> DepartamentoEmpleado(int claveEmpleado);
  Resultado<bool> ExisteID(int id);
  // Identity from a terminal: update Nombre, PasswordFB, ClaveRol, RFID, or insert
  // them with the ID and the employee's department when the row is missing.
  Resultado<> EscribeDatos(int id, const QString& nombre, const QString& password, const QString& rfid, int privilegio);

 private:
  // One write through db::EscribeAcotado; `filas` gets the rows it changed.
  Resultado<> ejecuta(const QString& sql, const QVariantList& valores, int* filas = nullptr);
  // One statement that must change a row; none changed is an error.
  Resultado<> actualizaFila(const QString& sql, const QVariantList& valores, int id);

  QSqlDatabase db_;
};

}  // namespace tornix::enroll
