#pragma once
// The database rules of the hires-and-terminations import: a row's checks and
// its writes to the employees (Empleados), their next days and the terminal
// users (TSUsuarios), each write in its own transaction, and the look-ups they
// use. Every failure is a log line of the run and fails it.

#include "ArchivoKerdo.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

namespace tornix::server {

// The frame (by hand) and the worker differ in their log context, in two
// warnings of a hire and in when a hire goes on to its station.
enum class VarianteKerdo { Manual, Automatica };

// The log lines of one import and its error flag, shared by its parts.
class BitacoraKerdo {
 public:
  BitacoraKerdo(VarianteKerdo v, bool& errores);
  const QString& contexto() const { return ctx_; }
  void Log(const QString& mensaje, const QString& error = {}) const;
  // A line that fails the run.
  void Falla(const QString& mensaje) const;
  void FallaCorrida() const { errores_ = true; }

 private:
  QString ctx_;
  bool& errores_;
};

// One validation of a row: every failed check logs its line, `inicio` first and
// the row's text after it; a validation that failed fails the run.
class ChequeoKerdo {
 public:
  ChequeoKerdo(const BitacoraKerdo& b, const FilaKerdo& f, QString inicio = {})
      : b_(b), cadena_(kerdo::Cadena(f)), inicio_(std::move(inicio)) {}
  void falla(const QString& mensaje) {
    aviso(mensaje);
    ok_ = false;
  }
  // A line that does not fail the row.
  void aviso(const QString& mensaje) { b_.Log(inicio_ + mensaje + cadena_); }
  bool fin() {
    if (!ok_) b_.FallaCorrida();
    return ok_;
  }

 private:
  const BitacoraKerdo& b_;
  QString cadena_, inicio_;
  bool ok_ = true;
};

class ReglasKerdo {
 public:
  // Short-description look-ups of the file's catalogue fields.
  enum class Catalogo { PT, UN, Ubicacion, DTO, PTO };
  // Existence tests by number.
  enum class Existe { NumEmpleado, ID, ClaveCalendario, Estacion, Baja };

  // On the connection named `conexion`.
  ReglasKerdo(VarianteKerdo variante, const QString& conexion, const BitacoraKerdo& bitacora);

  bool ValidaAlta(const FilaKerdo& f);
  bool ValidaModificacion(const FilaKerdo& f);
  bool ValidaBaja(const FilaKerdo& f);
  void ProcesaAlta(const FilaKerdo& f);
  void ProcesaModificacion(const FilaKerdo& f);
  void ProcesaBaja(const FilaKerdo& f);

  // The key of the catalogue row with that short description; 0 when none or on error.
  int TraeClaves(Catalogo tipo, const QString& Value);
  bool ExisteInteger(Existe tipo, int valor);
  bool ExisteString(Catalogo tipo, const QString& valor);

  QSqlDatabase db() const;

 private:
  // The catalogue keys of a row's short descriptions (0 when not found).
  struct Claves {
    int proyecto, centro, sucursal, departamento, puesto;
  };
  Claves TraeClavesFila(const FilaKerdo& f);
  bool Escribe(const QString& sql, const QVariantList& valores, const QString& mensaje);
  bool GeneraDias(int numEmpleado);
  bool EscribeUsuario(const FilaKerdo& f, int departamento, bool esAlta);

  VarianteKerdo variante_;
  QString conexion_;
  const BitacoraKerdo& bitacora_;
};

}  // namespace tornix::server
