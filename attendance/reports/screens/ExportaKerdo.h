#pragma once
#include "ConsultaAsistencia.h"

#include <QByteArray>
#include <QChar>
#include <QDate>
#include <QString>
#include <QVector>

#include <optional>

namespace tornix::db25 {

// The outside HR system's incidence codes, kept in Kerdo.ini [Claves].
struct ClavesKerdo {
  int falta = 1;
  int descansoTrabajado = 2;
  int festivoTrabajado = 3;
  int vacacionesTrabajadas = 4;
  int primaDominical = 0;
};

// The codes of the file (the defaults for a missing file or key).
ClavesKerdo LeeClavesKerdo(const QString& archivoIni);
Resultado<> GuardaClavesKerdo(const QString& archivoIni, const ClavesKerdo& c);

// "C", "S", "Q", "M" for the payroll kinds 0..3; any other gives "Q".
QChar LetraNomina(int tipo);

// The message that refuses the period for the payroll letter; nothing when it fits.
std::optional<QString> ValidaPeriodoKerdo(QChar letra, const QDate& inicio, const QDate& fin);

// End date "yyyymmdd", "_", the branch's short name, "_", the letter, ".txt";
// separators of a path in the branch's name become "_".
QString NombreArchivoKerdo(const QDate& fin, const QString& sucursalCorta, QChar letra);

// The incidence file for the rows of a search: header, detail lines, "#EOF",
// lines ending in CR LF.
QByteArray ArchivoKerdo(const QVector<FilaAsistencia>& filas, const ClavesKerdo& c, const QDate& inicio,
                        const QDate& fin, QChar letra);

// A text of an export in the files' single-byte encoding.
QByteArray TextoArchivo(const QString& s);

// A name made from data usable as a file name: path separators become "_".
QString SinSeparadores(QString nombre);

}  // namespace tornix::db25
