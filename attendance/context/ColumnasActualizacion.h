#pragma once
#include <QString>
#include <QVector>

namespace tornix::db25 {

// Column kinds of the upgrade's column adder.
enum class TipoColumna { Texto, Smallint, Entero, Decimal, Fecha, Hora, FechaHora, Blob };

// "Alter Table <tabla> Add <campo> <clause>": the length of a text, the default of an
// integer; the other kinds ignore the number.
QString SentenciaAgregaCampo(const QString& tabla, const QString& campo, int numero, TipoColumna tipo);

// A column the check at every login adds to Empleados when missing, with the rows
// that go with it (statements run after the column is added).
struct CampoEmpleados {
  QString campo;
  TipoColumna tipo;
  int numero;
  QStringList filas;
};
const QVector<CampoEmpleados>& CamposEmpleados();

}  // namespace tornix::db25
