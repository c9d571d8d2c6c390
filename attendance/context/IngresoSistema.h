#pragma once
#include "Actualizacion.h"
#include "Avisos.h"
#include "Contexto.h"
#include "ListaEmpresas.h"
#include "shared/Conexion.h"

#include <QString>
#include <QVector>

#include <functional>

namespace tornix::db25 {

// What the user typed in the login window.
struct DatosIngreso {
  QString usuario;
  QString password;
  QString servidor;  // a host, "host/port", or "embedded" for the embedded engine
  QString baseDatos;
  bool recordar = false;
};

// The connection settings of a login: the server's host and port, the role
// "Administrador" for SYSDBA and "Normal" for everybody else.
ParametrosDB ParametrosIngreso(const DatosIngreso& d);
// The role a user name (as typed) connects with.
QString RolDeUsuario(const QString& usuario);

// The login sequence of TornixDB25, headless: checks the password (the embedded
// engine against the login's record in its security database, a server by
// itself), connects the context's one connection with the user's role (and checks the role is in force), checks the
// database's on-disk structure and the server's version, loads the company, runs
// the column check and the version gate with the full upgrade, loads the rights
// and remembers the login in the saved-company list. It shows nothing: the
// messages of a login are kept in order (Avisos) for the window it serves to
// show once Ingresa returns; the window takes part through the hooks.
class IngresoSistema {
 public:
  // The window's part in the sequence; every hook is optional.
  struct Ventana {
    std::function<void()> menuPrincipal;  // main menu, date panel, stations button
    std::function<void(const QString& baseDeDatos, const QString& usuario)> sesionEnEstado;
    std::function<void()> versionServidor;  // default: the context reads it
    std::function<void()> caption;          // after the company name was read
    std::function<void()> initAccesos;      // default: the context's rights cleared
    std::function<void()> creaMenus;
    std::function<void(const QString& accesos)> poneAccesos;  // default: into the context
    std::function<void()> areaDeTrabajo;
  };

  enum class Desenlace {
    Rechazada,  // an input check refused; nothing happened
    Ingreso,    // logged in: the window closes
    Falla,      // the attempt failed and was counted; the window stays
    Cerrar,     // the fourth failure: the window closes
    Terminar,   // the program ends (the reason is among the messages)
  };

  // Failures of one window before it closes.
  static constexpr int kMaximoFallas = 3;

  IngresoSistema(Contexto& ctx, Ventana ventana = {});

  // The login of the confirmation button; formasAbiertas counts every form of
  // the program, the main and login windows included.
  Desenlace Ingresa(const DatosIngreso& d, int formasAbiertas = 2);
  int Fallas() const { return fallas_; }
  // The messages of the last Ingresa, in the order the window shows them.
  const QVector<avisos::Aviso>& Avisos() const { return avisos_; }

  // The company record and its globals; Termina when the database holds no
  // company or the user has no rights on it. Its messages are added to Avisos.
  Paso TraeEmpresa();
  // The user's rights text (gNivel, gClaveDepartamento and gClaveProyecto set
  // from the row); empty without a row.
  Resultado<QString> TraeAccesos();

  // ---- the saved-company list
  QString ArchivoEmpresas() const { return archivo_; }
  void EstableceArchivoEmpresas(const QString& archivo) { archivo_ = archivo; }
  void LeeEmpresas() { empresas_ = tornix::db25::LeeEmpresas(archivo_); }
  Resultado<> EscribeEmpresas() { return tornix::db25::EscribeEmpresas(archivo_, empresas_); }
  const QVector<EmpresaGuardada>& Empresas() const { return empresas_; }
  // Whether the login is in the list already (company name from the context).
  Resultado<bool> Registrada(const DatosIngreso& d);
  // Removes a row and rewrites the file.
  Resultado<> Suprime(int fila);
  // The typed fields a row fills in, with its password deciphered; a password
  // that cannot be deciphered gives its error and leaves the password empty.
  Resultado<DatosIngreso> DatosDeFila(int fila, DatosIngreso* parcial = nullptr) const;

 private:
  Desenlace falla(const QString& error);
  void dice(avisos::Tipo tipo, const QString& texto) { avisos_.push_back({tipo, texto}); }
  // Adds the login to the saved-company list and rewrites it; the list in
  // memory changes only when the file was written.
  Resultado<> Recuerda(const DatosIngreso& d);
  Resultado<Paso> pasos(const DatosIngreso& d);

  Contexto& ctx_;
  Ventana ventana_;
  int fallas_ = 0;
  QVector<avisos::Aviso> avisos_;
  QString archivo_;
  QVector<EmpresaGuardada> empresas_;
};

// Whether the login works with a server of this version text (Firebird 2.1 and later, 3 included).
bool VersionServidorAceptada(const QString& texto);

// The refusal texts of the login.
QString MensajeOdsIncompatible();
// A login the embedded engine's security database does not confirm.
QString MensajePasswordInvalido();
QString MensajeServidorIncompatible(const QString& version);

}  // namespace tornix::db25
