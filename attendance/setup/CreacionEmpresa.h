#pragma once
#include "DatosAsistente.h"
#include "shared/Conexion.h"
#include "shared/Script.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <QVector>

#include <functional>

namespace tornix::db25 {

// A catalogue of the set-up: its rows, or nothing when the user defines it later.
struct CatalogoAsistente {
  bool despues = false;
  QVector<Fila> filas;
};

// What the set-up asks before a company database is created.
struct RespuestasCreacion {
  // Where: the database file, on the embedded engine (server "embedded") or on a
  // server with its port; usuario and password are the database administrator's,
  // kept in memory only.
  ParametrosDB base;
  QString razonSocial;
  QString rfc;
  CatalogoAsistente departamentos, puestos, sucursales, centrosDeCosto;
  QVector<Festivo> oficiales, noOficiales;
  // The rows of the default calendars, in their order (row n is calendar n + 1).
  CatalogoAsistente calendarios;
  int sistemaNomina = 0;  // item of SistemasNomina()
  // The first login, with every right.
  QString login;
  QString passwordLogin;

  // Every default row and calendar kept, the holidays of the given year, the
  // first payroll system, a login named after the desktop user with a new password.
  static RespuestasCreacion PorOmision(const ParametrosDB& base, const QString& razonSocial, int anio);
};

// How the run talks to the user: boxes captioned "Tornix" (or the given caption),
// questions answered "Si" (true) or "No", and the progress of each phase.
struct Interlocutor {
  std::function<void(const QString& texto)> informa;
  std::function<void(const QString& texto)> error;
  std::function<bool(const QString& titulo, const QString& texto)> pregunta;
  std::function<void(const QString& fase, int hechos, int total)> progreso;
};

// The creation of a company database from the set-up's answers: the empty
// database, the creation script, the kept catalogues, holidays and calendars,
// the fixed seed rows, the attendance engine, the first login with all rights
// and the company row; then the connection settings in Tornix.ini (when the file
// exists) and the registry. Headless: the wizard and tornix-db drive it.
class CreacionEmpresa {
 public:
  CreacionEmpresa(RespuestasCreacion respuestas, Interlocutor interlocutor);

  // The whole run. Checks the answers before anything is created; an existing
  // database is replaced only when the user agrees, and dropped through the
  // engine. True when everything went through: then the settings are written.
  // A run with failed statements reports them and offers to drop the database.
  bool Corre();

  // Failed statements of the run (none when it was complete).
  const QList<Falla>& Fallas() const { return fallas_; }
  // Notes that are no failure.
  const QStringList& Notas() const { return notas_; }
  // The server's version text, read once connected.
  const QString& VersionServidor() const { return versionServidor_; }
  // Whether the first login's password is the one of the answers (false when an
  // existing server login kept its own).
  bool PasswordAsignado() const { return passwordAsignado_; }
  // Whether the half-built database of a failed run was dropped.
  bool Borrada() const { return borrada_; }
  const RespuestasCreacion& Respuestas() const { return r_; }

  // The steps of the run, on an open connection as the administrator. The
  // kept catalogues, holidays, calendars and seed rows are gathered by their
  // steps and written together by EscribeFilas, in few lots.
  bool Verifica();
  void Catalogos();
  void Festivos();
  void Calendarios();
  void Semillas();
  void EscribeFilas(const QSqlDatabase& db);
  void Motor(const QSqlDatabase& db);
  bool ExisteLoginEnServidor(const QSqlDatabase& db);
  void AnadeLogin(const QSqlDatabase& db);
  void Permisos(const QSqlDatabase& db);
  void GuardaEmpresa(const QSqlDatabase& db);
  // Tornix.ini (only when it exists), the registry key Tornix and the
  // installation's key of the saved-company list (made once).
  Resultado<> EscribeConfiguracion();

  // The day rows of default calendar n (1..6), with the key they are written under.
  static QList<QVariantList> DetallesCalendario(int n, int clave);
  // The incidence types of a payroll system (item 0..3), row 100 first.
  static QList<QVariantList> IncidenciasNomina(int sistema);

 private:
  bool ejecuta(const QSqlDatabase& db, const QString& sql, const QVariantList& valores = {},
               const QString& mostrada = {});
  // A row for EscribeFilas.
  void agrega(const QString& sql, const QVariantList& valores);
  void progreso(const QString& fase, int hechos, int total);
  void ofreceBorrar();

  RespuestasCreacion r_;
  Interlocutor i_;
  QList<Falla> fallas_;
  QList<SentenciaLote> filas_;
  QStringList notas_;
  QString versionServidor_;
  bool passwordAsignado_ = true;
  bool borrada_ = false;
};

}  // namespace tornix::db25
