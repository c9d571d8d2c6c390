/*
 * Checks import rows and enrols or removes their employees on the terminals, keeping one session
 * open across consecutive rows of the same station. The Valida methods test a row against the
 * database without touching a terminal; the Procesa methods go through AbreEstacion, which reuses
 * the open session or replaces it, and then ask the terminal whether the ID exists before they
 * write. EstacionActiva, IsConnected and sesion_ change together in ConectaEstacion and
 * DesconectaEstacion. A failed connection leaves its reason in motivo_, from where it goes to
 * fallidas_ and answers the station's later rows until Reinicia.
 */
#include "TerminalKerdo.h"

#include "terminales/EstacionesDB.h"
#include "zkem/sdk/SesionTerminal.h"

namespace tornix::server {

using kerdo::Entero;
using kerdo::Recorta;

TerminalKerdo::TerminalKerdo(ReglasKerdo& reglas, const BitacoraKerdo& bitacora)
    : reglas_(reglas), bitacora_(bitacora) {}

TerminalKerdo::~TerminalKerdo() { DesconectaEstacion(); }

bool TerminalKerdo::ValidaAltaEstacion(const FilaKerdo& f) { return ValidaEstacion(f, QStringLiteral("Alta")); }

bool TerminalKerdo::ValidaBajaEstacion(const FilaKerdo& f) { return ValidaEstacion(f, QStringLiteral("Baja")); }

// The checks do not stop at the first failure, so a row with employee 0 and station 0 goes through
// both. Station 0 skips the database lookup, having failed already.
bool TerminalKerdo::ValidaEstacion(const FilaKerdo& f, const QString& tipo) {
  ChequeoKerdo c(bitacora_, f, QStringLiteral("Error %1 en Terminal no procede").arg(tipo));
  const int estacion = Entero(f.Estacion);
  if (f.NumEmpleado <= 0) c.falla(QStringLiteral(" error en el número de empleado"));
  if (estacion == 0) c.falla(QStringLiteral(" error en el número de estación"));
  if (!reglas_.ExisteInteger(ReglasKerdo::Existe::NumEmpleado, f.NumEmpleado))
    c.falla(QStringLiteral(" ya que el empleado no existe en la DB de Tornix: %1").arg(f.NumEmpleado));
  if (estacion > 0 && !reglas_.ExisteInteger(ReglasKerdo::Existe::Estacion, estacion))
    c.falla(QStringLiteral(", la estación no se encuentra en la DB de Tornix: ") + f.Estacion);
  return c.fin();
}

bool TerminalKerdo::AbreEstacion(const FilaKerdo& f) {
  const int estacion = Entero(f.Estacion);
  // Looked up before the open session is touched: if station 7 could not be reached for one row,
  // its next rows fail here without another connection attempt, and a session open to station 3
  // stays open.
  if (const auto falla = fallidas_.constFind(estacion); falla != fallidas_.cend()) {
    // Not tried again in this run: the row fails with the station's first reason.
    bitacora_.Falla(*falla + kerdo::Cadena(f));
    return false;
  }
  if (estacion != EstacionActiva) {
    DesconectaEstacion();
    // Cleared so that a reason left by another station is not stored for this one.
    motivo_.clear();
    ConectaEstacion(estacion, f);
  }
  if (!IsConnected) {
    fallidas_.insert(estacion, motivo_);
    bitacora_.FallaCorrida();  // a station that cannot be reached fails the run (the reason is logged)
  }
  return IsConnected;
}

void TerminalKerdo::FallaConexion(const FilaKerdo& f, const QString& motivo, bool conCadena) {
  motivo_ = motivo;
  bitacora_.Log(conCadena ? motivo + kerdo::Cadena(f) : motivo);
}

void TerminalKerdo::FallaFila(const FilaKerdo& f, const QString& mensaje) {
  bitacora_.Falla(mensaje + kerdo::Cadena(f));
}

QString TerminalKerdo::IdEnEstacion(const FilaKerdo& f) const {
  return QStringLiteral("%1, Estación: %2, IP: %3").arg(f.NumEmpleado).arg(EstacionActiva).arg(IP);
}

void TerminalKerdo::ProcesaAltaEstacion(const FilaKerdo& f) {
  if (!AbreEstacion(f)) return;
  if (ExisteUsuarioEnTerminal(f.NumEmpleado)) {
    return FallaFila(f, QStringLiteral("Error Ya existe en la terminal un empleado con este ID: ") + IdEnEstacion(f));
  }
  const QString nombre =
      Recorta(f.Nombre + QLatin1Char(' ') + f.ApellidoPaterno + QLatin1Char(' ') + f.ApellidoMaterno).left(99);
  CZKEM& zk = sesion_->zk();
  // TFT models take the employee ID as text, the others as an integer; IsTFTMachine was read when
  // the session was opened.
  const bool ok = IsTFTMachine ? zk.SSR_SetUserInfo(1, QString::number(f.NumEmpleado), nombre, QString(), 0, true)
                               : zk.SetUserInfo(1, f.NumEmpleado, nombre, QString(), 0, true);
  if (!ok) {
    int codigo = 0;  // read, not reported
    zk.GetLastError(codigo);
    FallaFila(f, QStringLiteral("Error al dar de alta en la terminal|Estación: %1").arg(EstacionActiva));
  }
}

void TerminalKerdo::ProcesaBajaEstacion(const FilaKerdo& f) {
  if (!AbreEstacion(f)) return;
  if (!ExisteUsuarioEnTerminal(f.NumEmpleado)) {
    return FallaFila(f, QStringLiteral("Error Baja en Terminal no porcede no existe en la terminal un empleado con "
                                       "este ID: ") +
                            IdEnEstacion(f));
  }
  CZKEM& zk = sesion_->zk();
  const bool ok = IsTFTMachine ? zk.SSR_DeleteEnrollData(1, QString::number(f.NumEmpleado), 12)
                               : zk.DeleteEnrollData(1, f.NumEmpleado, 1, 12);
  if (!ok) {
    int codigo = 0;  // read, not reported
    zk.GetLastError(codigo);
    FallaFila(f, QStringLiteral("Error al dar de baja en la terminal|Estación: %1").arg(EstacionActiva));
  }
}

// False also without an open session, so it answers for the station only after AbreEstacion
// succeeded.
bool TerminalKerdo::ExisteUsuarioEnTerminal(int numEmpleado) {
  if (!sesion_ || !IsConnected) return false;
  QString nombre, password;
  int privilegio = 0;
  bool habilitado = false;
  CZKEM& zk = sesion_->zk();
  return IsTFTMachine ? zk.SSR_GetUserInfo(1, QString::number(numEmpleado), nombre, password, privilegio, habilitado)
                      : zk.GetUserInfo(1, numEmpleado, nombre, password, privilegio, habilitado);
}

// On each failing path IsConnected stays false and EstacionActiva stays 0, because
// DesconectaEstacion has reset them and they are set again only once Conecta succeeds;
// AbreEstacion reads the outcome from IsConnected.
void TerminalKerdo::ConectaEstacion(int estacion, const FilaKerdo& f) {
  if (IsConnected && EstacionActiva == estacion) return;
  DesconectaEstacion();
  sesion_ = std::make_unique<SesionTerminal>();  // a new terminal object for every connection
  if (!TraeDatosEstacion(estacion, f)) return;
  if (Recorta(IP).isEmpty()) {
    return FallaConexion(f, QStringLiteral("Error la Estación: %1 no tiene IP en la DB de Tornix").arg(estacion));
  }
  switch (sesion_->Conecta(IP, Password)) {
    case SesionTerminal::Resultado::Conectada:
      IsConnected = true;
      IsTFTMachine = sesion_->zk().IsTFTMachine(1);
      EstacionActiva = estacion;
      break;
    case SesionTerminal::Resultado::ClaveRechazada:
      FallaConexion(f, QStringLiteral("Error Terminal protegida por password de seguridad, IP ") + IP);
      break;
    case SesionTerminal::Resultado::SinConexion:
      FallaConexion(f, QStringLiteral("No se pudo establecer la conexión con la terminal Código de Error: %1, IP ")
                               .arg(sesion_->CodigoError()) +
                           IP);
      break;
  }
}

void TerminalKerdo::DesconectaEstacion() {
  // Cierra is called just for a session that connected; one whose connection failed is only
  // destroyed. A second call finds nothing to close.
  if (IsConnected && sesion_) sesion_->Cierra();
  sesion_.reset();
  IsConnected = false;
  EstacionActiva = 0;
}

bool TerminalKerdo::TraeDatosEstacion(int estacion, const FilaKerdo& f) {
  // Cleared first, so that a failed read does not leave the previous station's address and key
  // behind.
  IP.clear();
  Password = 0;
  const Resultado<std::optional<DatosEstacion>> r = estacionesdb::Trae(reglas_.db(), estacion);
  if (!r) {
    FallaConexion(f, QStringLiteral("Error al leer los datos de la terminal|Error: ") + r.error(), false);
    return false;
  }
  // An error in r means the read failed; a read that worked but found no station gives an empty
  // optional, hence the second test.
  if (!*r) {
    FallaConexion(f, QStringLiteral("Error la Estación: %1 no se encuentra en la DB de Tornix").arg(estacion));
    return false;
  }
  Password = SesionTerminal::ClaveDeTexto((*r)->password);
  IP = Recorta((*r)->ip);
  return true;
}

}  // namespace tornix::server
