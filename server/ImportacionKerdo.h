#pragma once
// The hires-and-terminations import: the exchange file altas.txt of the outside
// HR system, one record a line with 18 fields separated by "|", turned into
// employees (Empleados), terminal users (TSUsuarios) and users on the
// terminals. The import frame (by hand) and the scheduled worker run the same
// engine, each on its own connection, with its own import table, error flag and
// terminal session.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

namespace tornix {
class SesionTerminal;
}

namespace tornix::server {

// One line of the file as loaded into the import table.
struct FilaKerdo {
  int NumEmpleado = 0;
  QString RFC, Nombre, ApellidoPaterno, ApellidoMaterno, FechaAlta, FechaBaja, Referencia, TipoNomina, HorarioAbierto,
      Estacion, PT, ClaveCalendario, UN, EF, DTO, PTO, Ubicacion, TipoMovimiento;
  QString CadenaOriginal;  // the whole line as read
  int linea = 0;           // position among the loaded rows in file order
};

namespace kerdo {

// The file's text: in the encoding of its byte-order mark, else Windows-1252.
QString Decodifica(const QByteArray& datos);
// Lines ended by CR LF, LF or CR.
QStringList Lineas(const QString& texto);
// Blanks and control characters removed at both ends.
QString Recorta(const QString& s);
// A text as an integer, 0 when it is no number.
int Entero(const QString& s);
// The fields of a line split at every "|"; a field that begins with a double
// quote runs to its closing quote ("" inside stands for one), so it may hold "|".
QStringList DivideCampos(const QString& linea);

// Given names (before the first comma), paternal and maternal surname, cut to
// the widths the employee record keeps.
struct NombreCompleto {
  QString nombres, paterno, materno;
};
NombreCompleto DivideNombre(const QString& campo);

// day/month/year with "/", a real date after 1910.
bool ValidaFecha(const QString& texto);
// Payroll letter S, Q, M, C, E to 0..4; any other 0.
int CodigoTipoNomina(const QString& letra);

}  // namespace kerdo

class ImportacionKerdo {
 public:
  // The frame (by hand) and the worker differ in their log context, in two
  // warnings of a hire and in when a hire goes on to its station.
  enum class Variante { Manual, Automatica };

  // Short-description look-ups of the file's catalogue fields.
  enum class Catalogo { PT, UN, Ubicacion, DTO, PTO };
  // Existence tests by number.
  enum class Existe { NumEmpleado, ID, ClaveCalendario, Estacion, Baja };

  ImportacionKerdo(Variante variante, const QString& conexion);
  ~ImportacionKerdo();
  ImportacionKerdo(const ImportacionKerdo&) = delete;
  ImportacionKerdo& operator=(const ImportacionKerdo&) = delete;

  // Set by any failure of the rules; the caller clears it before a file.
  bool bHuboErrores = false;
  // The import table, in station order once loaded.
  QVector<FilaKerdo> cds;

  // Terminal connection state; closed between files.
  int EstacionActiva = 0;
  bool IsConnected = false;
  bool IsTFTMachine = false;
  QString IP;
  int Password = 0;

  const QString& contexto() const { return ctx_; }

  // Loads the file and, when a row was loaded, processes it.
  void LeeArchivo(const QString& Archivo);
  // Loads the file into the import table only; false when it cannot be read.
  bool CargaArchivo(const QString& Archivo);
  static bool ValidaSeparadores(const QString& Cadena);
  void CreaColumnas();
  // The database rules of every row in file order, then the terminal work
  // grouped by station; the terminal is closed at the end.
  void ProcesaArchivo();

  bool ValidaAlta(const FilaKerdo& f);
  bool ValidaModificacion(const FilaKerdo& f);
  bool ValidaBaja(const FilaKerdo& f);
  void ProcesaAlta(const FilaKerdo& f);
  void ProcesaModificacion(const FilaKerdo& f);
  void ProcesaBaja(const FilaKerdo& f);

  bool ValidaAltaEstacion(const FilaKerdo& f);
  bool ValidaBajaEstacion(const FilaKerdo& f);
  void ProcesaAltaEstacion(const FilaKerdo& f);
  void ProcesaBajaEstacion(const FilaKerdo& f);
  bool ExisteUsuarioEnTerminal(int numEmpleado);
  void ConectaEstacion(int estacion, const FilaKerdo& f);
  void DesconectaEstacion();
  void TraeDatosEstacion(int estacion, const FilaKerdo& f);

  // The key of the catalogue row with that short description; 0 when none or on error.
  int TraeClaves(Catalogo tipo, const QString& Value);
  bool ExisteInteger(Existe tipo, int valor);
  bool ExisteString(Catalogo tipo, const QString& valor);

 private:
  class Chequeo;
  // The catalogue keys of a row's short descriptions (0 when not found).
  struct Claves {
    int proyecto, centro, sucursal, departamento, puesto;
  };
  Claves TraeClavesFila(const FilaKerdo& f);
  void Log(const QString& mensaje, const QString& error = {}) const;
  QString Cadena(const FilaKerdo& f) const;
  // A terminal step of the row failed: its line with the row's text, and the run fails.
  void FallaFila(const FilaKerdo& f, const QString& mensaje);
  // "<employee>, Estación: <station>, IP: <address>" of the open connection.
  QString IdEnEstacion(const FilaKerdo& f) const;
  QSqlDatabase db() const;
  bool Escribe(const QString& sql, const QVariantList& valores, const QString& mensaje);
  bool ValidaEstacion(const FilaKerdo& f, const QString& tipo);
  // Connects the row's station unless it is the open one; false (an error of the run) when it cannot be reached.
  bool AbreEstacion(const FilaKerdo& f);
  bool GeneraDias(int numEmpleado);
  bool EscribeUsuario(const FilaKerdo& f, int departamento, bool esAlta);

  Variante variante_;
  QString conexion_;
  QString ctx_;
  std::unique_ptr<SesionTerminal> sesion_;
};

}  // namespace tornix::server
