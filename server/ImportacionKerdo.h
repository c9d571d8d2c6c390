#pragma once
// The hires-and-terminations import: the exchange file altas.txt of the outside
// HR system (ArchivoKerdo) turned into employees (Empleados), terminal users
// (TSUsuarios) and users on the terminals. The import frame (by hand) and the
// scheduled worker run the same engine, each on its own connection, with its
// own error flag and terminal session. The file is read line by line: the
// database rules (ReglasKerdo) run as each line is read, in the file's order;
// of the rows with terminal work only where their line is stays in memory (8
// bytes a row, grouped by station), and their lines are read again in station
// order for the terminal writes (TerminalKerdo).

#include "ArchivoKerdo.h"
#include "ReglasKerdo.h"
#include "TerminalKerdo.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace tornix::server {

class ImportacionKerdo {
 public:
  using Variante = VarianteKerdo;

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

  const QString& contexto() const { return bitacora_.contexto(); }

  // The database rules of every row in file order, then the terminal work
  // grouped by station (a station that could not be reached is not tried again
  // in the run: its other rows fail with the first reason); the terminal is
  // closed at the end. False when the file cannot be opened.
  bool LeeArchivo(const QString& Archivo);

 private:
  // A line of the first pass, at that place in the file: its checks and its
  // database rules; a row with terminal work is kept for the second pass.
  void ProcesaLinea(const ArchivoKerdo::Linea& l);
  void ProcesaTerminal(const FilaKerdo& f);
  bool Sigue(const Avance& a);

  Variante variante_;
  BitacoraKerdo bitacora_;
  ReglasKerdo reglas_;
  TerminalKerdo terminal_;
  // The rows with terminal work by station (its trimmed text), in file order:
  // each one its line's place in the file and its length, in one number.
  QStringList estaciones_;
  QHash<QString, qint32> indiceEstacion_;
  QVector<QVector<quint64>> porEstacion_;
  qint64 renglonesTerminal_ = 0;
};

}  // namespace tornix::server
