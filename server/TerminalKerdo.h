#pragma once
// The terminal writes of the hires-and-terminations import: a row's employee
// enrolled on its station or removed from it, one connection open at a time
// (a new terminal object for each), a station that could not be reached not
// tried again in the run.

#include "ReglasKerdo.h"

#include <QHash>
#include <QString>

#include <memory>

namespace tornix {
class SesionTerminal;
}

namespace tornix::server {

class TerminalKerdo {
 public:
  // The checks of a row read the database through `reglas`.
  TerminalKerdo(ReglasKerdo& reglas, const BitacoraKerdo& bitacora);
  ~TerminalKerdo();
  TerminalKerdo(const TerminalKerdo&) = delete;
  TerminalKerdo& operator=(const TerminalKerdo&) = delete;

  // Terminal connection state; closed between files.
  int EstacionActiva = 0;
  bool IsConnected = false;
  bool IsTFTMachine = false;
  QString IP;
  int Password = 0;

  bool ValidaAltaEstacion(const FilaKerdo& f);
  bool ValidaBajaEstacion(const FilaKerdo& f);
  void ProcesaAltaEstacion(const FilaKerdo& f);
  void ProcesaBajaEstacion(const FilaKerdo& f);
  bool ExisteUsuarioEnTerminal(int numEmpleado);
  void ConectaEstacion(int estacion, const FilaKerdo& f);
  void DesconectaEstacion();
  // The station's address and key; false (the reason logged) when they cannot be read.
  bool TraeDatosEstacion(int estacion, const FilaKerdo& f);
  // A new file: every station may be tried again.
  void Reinicia() { fallidas_.clear(); }

 private:
  bool ValidaEstacion(const FilaKerdo& f, const QString& tipo);
  // Connects the row's station unless it is the open one; false (an error of the run) when it cannot be reached.
  bool AbreEstacion(const FilaKerdo& f);
  // A terminal step of the row failed: its line with the row's text, and the run fails.
  void FallaFila(const FilaKerdo& f, const QString& mensaje);
  // Why the station being connected cannot be reached: logged with the row's text, kept for its other rows.
  void FallaConexion(const FilaKerdo& f, const QString& motivo, bool conCadena = true);
  // "<employee>, Estación: <station>, IP: <address>" of the open connection.
  QString IdEnEstacion(const FilaKerdo& f) const;

  ReglasKerdo& reglas_;
  const BitacoraKerdo& bitacora_;
  std::unique_ptr<SesionTerminal> sesion_;
  // Stations of this run that could not be reached, with the reason.
  QHash<int, QString> fallidas_;
  QString motivo_;
};

}  // namespace tornix::server
