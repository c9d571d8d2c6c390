#pragma once
// Import of a ZK attendance-log file (".dat", one punch per line, six fields
// separated by TAB) through the attendance engine, documented by one process row.
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringView>

#include <functional>

namespace tornix::server {

// The texts that stand for the terminal in the punches and the process row.
inline const QString kOrigenArchivoZK = QStringLiteral("Archivo ZK Dat");
// TipoProceso of the import's process rows.
constexpr int kTipoArchivoZK = 6;
// Longest line read; a longer one is an error of structure and the rest of it
// is read past, never kept.
constexpr qsizetype kLargoMaximoLineaZK = 1024;

// One record of the file.
struct RegistroZK {
  int Empleado = 0;
  QDateTime Instante;
  int Estacion = 0, InOut = 0, Verify = 0, WorkCode = 0;
};

// How a line reads. `Fecha` still gives the record's station.
enum class LineaZK { Ok, Vacia, Estructura, Fecha };

// A line: trimmed and split at TAB; fields after the sixth are ignored. Numbers
// are taken as they stand (0 when a field is not a number, blanks included); the
// date is "yyyy?MM?dd?hh?nn?ss" by position, whatever separates the parts.
LineaZK LeeLineaZK(QStringView linea, RegistroZK& r);

class ImportacionZK {
 public:
  struct Resumen {
    int leidos = 0;        // lines read
    int procesados = 0;    // records inside the range, handed to the engine
    int nuevos = 0;        // punches the database did not hold
    bool errores = false;  // a line could not be read or was refused
    bool cancelado = false;
    int idProceso = -1;
  };
  // The range of the records kept; every record when `todos`.
  struct Rango {
    QDateTime desde, hasta;
    bool todos = false;
  };

  // Statements on the given connection; every failure is logged and the import goes on.
  explicit ImportacionZK(const QString& conexion) : conexion_(conexion) {}

  // Reads the file line by line, memory bounded whatever its size. `antesDeLinea`
  // runs before line k (from 1) is handled; when it answers true the reading
  // stops there. The process row is closed 1, or 2 when the import was stopped
  // or a line failed. Blocking (each punch waits for the punch-write lock):
  // windows run it on a worker.
  Resumen Importa(const QString& archivo, const Rango& rango, const std::function<bool(int k)>& antesDeLinea);

  // The process row: allocated and inserted under the process-ID lock; -1 on failure.
  int InsertProceso();
  bool UpdateProceso(int idProceso, int status, int estacion);
  // The punches of a process that were new.
  int Nuevos(int idProceso);

 private:
  QSqlDatabase db() const;
  QString conexion_;
};

}  // namespace tornix::server
