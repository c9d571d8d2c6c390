#pragma once
// The hires-and-terminations import: the exchange file altas.txt of the outside
// HR system, one record a line with 18 fields separated by "|", turned into
// employees (Empleados), terminal users (TSUsuarios) and users on the
// terminals. The import frame (by hand) and the scheduled worker run the same
// engine, each on its own connection, with its own import table, error flag and
// terminal session. The file is read line by line: the database rules run as
// each line is read, in the file's order; of the rows with terminal work only
// where their line is stays in memory (8 bytes a row, grouped by station), and
// their lines are read again in station order for the terminal pass.

#include "shared/LectorLineas.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringConverter>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>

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

// Longest line read, in code units of the file (bytes of single-byte and UTF-8
// text); a longer line is refused and the rest of it read past, never kept.
constexpr qsizetype kLargoMaximoLinea = 16384;
// A line keeps this many characters in the row (CadenaOriginal) and in the log.
constexpr qsizetype kLargoEnBitacora = 1000;

// How the file's text is stored: in the encoding of its byte-order mark (UTF-8,
// UTF-16, UTF-32; the mark is skipped), else Windows-1252.
struct Codificacion {
  std::optional<QStringConverter::Encoding> marca;
  int bytesMarca = 0;
  LectorLineas::Unidad unidad;
};
// From the file's first bytes (four are enough).
Codificacion CodificacionDe(const QByteArray& inicio);
// One line's bytes as text.
QString Decodifica(const QByteArray& linea, const Codificacion& c);
// A line as the log holds it: its first kLargoEnBitacora characters, with "..."
// after them when the line was longer (or `cortada`).
QString TextoEnBitacora(const QString& linea, bool cortada = false);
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
  // The first rows of the file (at most filasEnTabla of them), in station order
  // once read: what a view shows. The import itself keeps no row.
  QVector<FilaKerdo> cds;
  qsizetype filasEnTabla = 0;
  // Rows of the last file whose structure was sound, all of them.
  qint64 filasLeidas = 0;

  // How far a run is: the bytes of the file read, then the terminal rows done.
  struct Avance {
    bool terminales = false;
    qint64 hecho = 0, total = 0;
  };
  // Called after every line and every terminal row; false stops the run there
  // (logged; what was done stays).
  std::function<bool(const Avance&)> avance;
  // The last run was stopped by `avance`.
  bool cancelado = false;

  // Terminal connection state; closed between files.
  int EstacionActiva = 0;
  bool IsConnected = false;
  bool IsTFTMachine = false;
  QString IP;
  int Password = 0;

  const QString& contexto() const { return ctx_; }

  // The database rules of every row in file order, then the terminal work
  // grouped by station (a station that could not be reached is not tried again
  // in the run: its other rows fail with the first reason); the terminal is
  // closed at the end. False when the file cannot be opened.
  bool LeeArchivo(const QString& Archivo);
  static bool ValidaSeparadores(const QString& Cadena);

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
  // The station's address and key; false (the reason logged) when they cannot be read.
  bool TraeDatosEstacion(int estacion, const FilaKerdo& f);

  // The key of the catalogue row with that short description; 0 when none or on error.
  int TraeClaves(Catalogo tipo, const QString& Value);
  bool ExisteInteger(Existe tipo, int valor);
  bool ExisteString(Catalogo tipo, const QString& valor);

 private:
  class Chequeo;
  // How a line is built.
  enum class Estructura { Ok, Separadores, Campos };
  // The catalogue keys of a row's short descriptions (0 when not found).
  struct Claves {
    int proyecto, centro, sucursal, departamento, puesto;
  };
  static Estructura Divide(const QString& linea, FilaKerdo& f);
  // A line of the first pass, at that place in the file: its checks and its
  // database rules; a row with terminal work is kept for the second pass.
  void ProcesaLinea(const QString& linea, bool larga, qint64 posicion, qint64 bytes);
  void ProcesaTerminal(const FilaKerdo& f);
  bool Sigue(const Avance& a);
  Claves TraeClavesFila(const FilaKerdo& f);
  void Log(const QString& mensaje, const QString& error = {}) const;
  QString Cadena(const FilaKerdo& f) const;
  // A terminal step of the row failed: its line with the row's text, and the run fails.
  void FallaFila(const FilaKerdo& f, const QString& mensaje);
  // Why the station being connected cannot be reached: logged with the row's text, kept for its other rows.
  void FallaConexion(const FilaKerdo& f, const QString& motivo, bool conCadena = true);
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
  // The rows with terminal work by station (its trimmed text), in file order:
  // each one its line's place in the file and its length, in one number.
  QStringList estaciones_;
  QHash<QString, qint32> indiceEstacion_;
  QVector<QVector<quint64>> porEstacion_;
  qint64 renglonesTerminal_ = 0;
  // Stations of this run that could not be reached, with the reason.
  QHash<int, QString> fallidas_;
  QString motivo_;
};

}  // namespace tornix::server
