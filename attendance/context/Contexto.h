#pragma once
#include "Accesos.h"
#include "Avisos.h"
#include "KQDiccionario.h"
#include "ReglasIncidencia.h"
#include "shared/Conexion.h"
#include "shared/Resultado.h"

#include <QByteArray>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QTime>

#include <functional>
#include <memory>
#include <optional>

namespace tornix::db25 {

// The program version shown in captions and compared by the upgrade.
inline const QString kVersionPrograma = QStringLiteral("2.5.53");

// The company record loaded at login from the Empresa row.
struct TEmpresa {
  QString RazonSocial;
  int ControlDeRetardos = 0;
  int MinutosRetardo = 0;
  int MinutosHorarioAbierto = 0;
  int Retardos = 0;
  int PeriodoRetardos = 0;
  int ToleranciaEntrada = 0;
  int ToleranciaSalida = 0;
  int ToleranciaEntradaComida = 0;
  int ToleranciaSalidaComida = 0;
  int TipoRelojChecador = 0;
  quint8 TipoEngine = 0;  // TipoEngine 0 -> 1, 1 -> 2, 2 -> 3, other -> 0
  QTime EntradaComida;
  QTime SalidaComida;
};

// The database server's version: its text and its number (major.minor, 0 when unknown).
struct TVersionServidor {
  QString texto;
  double numero = 0;
};

// Catalogue rows read by key.
struct TDepartamento {
  int ClaveDepartamento = 0;
  QString DescripcionDepartamento;
  QString DescripcionDepartamentoCorta;
  QString CuentaContable;
  int ClavePadre = 0;
};
struct TCalendario {
  int ClaveCalendario = 0;
  QString DescripcionCalendario;
};
struct TPuesto {
  int ClavePuesto = 0;
  QString DescripcionPuesto;
  QString DescripcionPuestoCorta;
  double SalarioDiario = 0;
};
struct TSucursal {
  int ClaveSucursal = 0;
  QString DescripcionSucursal;
  QString DescripcionSucursalCorta;
};
struct TCentroDeCosto {
  int ClaveCentroDeCosto = 0;
  QString DescripcionCentroDeCosto;
  QString DescripcionCorta;
  QString CuentaContable;
};

// The number of a server-version text: the first "major.minor" after a "V"
// ("LI-V3.0.11.33703 Firebird 3.0" gives 3.0, "WI-V2.1.5" 2.1), else the first
// "major.minor" anywhere; 0 without one.
double NumeroVersionServidor(const QString& texto);
// Whether an on-disk structure is one the program opens: every ODS of Firebird 3
// and later (12.0 and up), and older ones from minor version 1.
bool OdsAceptada(int mayor, int menor);
// The lateness period holding d for a period kind (7 weekly from Monday, 15 half
// months, 30 calendar months); the bounds keep d's time of day. Any other kind
// leaves the bounds as given.
void CalculaPeriodo(const QDateTime& d, int periodoRetardos, QDateTime& inicio, QDateTime& fin);

// The headless application context of TornixDB25: the one database connection,
// the state of the logged-in user and company, the rights table, the field
// dictionary, and the services every module uses (audit writer, lookups, report
// templates, incidence rules, terminal users). It shows nothing: its errors and
// messages come back to the caller, whose window shows them.
class Contexto {
 public:
  Contexto();
  ~Contexto();
  Contexto(const Contexto&) = delete;
  Contexto& operator=(const Contexto&) = delete;

  // ---- connection
  // The program's connection; every frame and dialog runs its queries on it.
  QSqlDatabase db() const;
  // Opens the connection (an open one is closed first), with the settings' role.
  Resultado<> Conecta(const ParametrosDB& p);
  void Desconecta();
  bool Conectado() const;
  // The settings of the open connection (the password in memory only), for a
  // second connection of the same login.
  const ParametrosDB& ParametrosConexion() const { return parametros_; }

  // ---- state of the login (written by the login, the configuration and the upgrade)
  QString gDirectorio;  // installation folder with a trailing separator
  QString gServidor;
  QString gUserName;  // as typed at the login; compared with "SYSDBA" trimmed, in any letter case
  QString gPassword;  // in memory only
  int gNivel = 0;     // 1 administrator
  int gClaveDepartamento = 0;
  int gClaveProyecto = 0;
  TEmpresa gEmpresa;
  QString gRFC;
  QString gCURP;
  int gTipoNomina = 3;  // 0 NOI 5, 1 NOI 3.5 and 4.x, 2 CONTPAQ i and NomiPAQ, 3 none
  int gTipoReloj = 0;
  int gEntradaSalidaManual = 0;
  double gValorTicketComida = 0;
  int gBitacora = 0;  // 1: audit rows are written
  QDateTime gFechaIniPeriodo;
  QDateTime gFechaFinPeriodo;
  TablaAccesos gAccesos;
  TVersionServidor gVersionServidor;
  QString OrdenarPor;
  TKQDiccionario Diccionario;

  // The state of a logged-out program (no user, no company, no rights).
  void Limpia();

  // ---- server
  // Fills gVersionServidor from the connected server.
  void ServerVersion();
  // On-disk structure (major, minor) of the connected database.
  Resultado<std::pair<int, int>> VersionOds();

  // ---- rights
  TAcceso TraeAcceso(const QString& menu) const { return gAccesos.TraeAcceso(menu, gUserName); }

  // ---- shared lookups and services
  // The server's clock (the computer's when the company table has no row); the
  // error is the text of a plain box.
  Resultado<QDateTime> FechaServidor();
  // The current lateness period holding d, by the company's PeriodoRetardos.
  void CalculaPeriodos(const QDateTime& d);
  // Catalogue rows by key: the record is cleared, then filled; key 0 reads
  // nothing. Done when the row was found; a missing key comes back with its
  // message, a database error with its error box.
  avisos::Respuesta TraeDepartamento(int clave, TDepartamento& r);
  avisos::Respuesta TraeCalendario(int clave, TCalendario& r);
  avisos::Respuesta TraePuesto(int clave, TPuesto& r);
  avisos::Respuesta TraeSucursal(int clave, TSucursal& r);
  avisos::Respuesta TraeCentroDeCosto(int clave, TCentroDeCosto& r);
  // The employee as a terminal user in TSUsuarios (first 100 characters of the
  // name; the photo only when the file exists), committed; a failure is rolled
  // back and comes back with the text of its error box.
  Resultado<> ActualizaTSUsuario(int clave, const QString& nombre, int departamento, const QString& foto);
  bool ExisteTSUsuario(int clave);
  QString TraeNombreTerminal(int clave);

  // ---- report templates: bytes by report number (nothing stored: no value)
  // The errors below are the texts of error boxes.
  Resultado<std::optional<QByteArray>> TraeReporte(int n);
  // Stores (or with empty bytes removes) the template of n.
  Resultado<> ActualizaReporte(int n, const QByteArray& plantilla);

  // ---- field dictionary
  // Reads it; an empty one is an error too.
  Resultado<> TraeDiccionario();

  // ---- audit, incidence rules, punch re-typing
  // One Bitacora row when the company's audit setting is on, committed on its
  // own, cut to its columns; a failure is the text of an error box, for the
  // caller to show after the operation's earlier messages.
  Resultado<> RegistraBitacora(const QString& referencia);
  ReglasIncidencia Reglas() const { return ReglasIncidencia(db()); }
  avisos::Respuesta ValidaReglasIncidencia(int incidencia, int empleado, const QDate& fecha) {
    return Reglas().ValidaReglasIncidencia(incidencia, empleado, fecha);
  }
  // Re-types the punches of the days from `desde` to `hasta` alternately as entry
  // (1) and exit (3) per employee and day; progress texts go to `progreso`. Its
  // failures come back in order, the run going on past a punch it could not write.
  avisos::Respuesta CalculaEntradaSalida(const std::function<void(const QString&)>& progreso, const QDate& desde,
                                         const QDate& hasta);
  Resultado<> ActualizaES(int empleado, int tipo, const QDateTime& instante);
  // The company's minimum stay; the error is the text of an information box.
  Resultado<int> TraeEstanciaMinima();

 private:
  std::unique_ptr<Conexion> conexion_;
  ParametrosDB parametros_;
};

// Writes a terminal user in the caller's transaction (nothing is committed): an
// update when the ID exists, else an insert; the photo only when given.
Resultado<> EscribeTSUsuario(const QSqlDatabase& db, int clave, const QString& nombre, int departamento,
                             const std::optional<QByteArray>& foto);

}  // namespace tornix::db25
