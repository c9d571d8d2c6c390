#pragma once
#include "FilasNomina.h"

// The movement file of the NOI 3.5 and 4.x payroll packages.
namespace tornix::nomina::noi35 {

// Most days from the start to the end of a period (1 to 29 February: 28); the
// days past the 21st fall in the fourth weekly bucket.
constexpr int kDiasMaximos = 28;
// The refusal of a longer period; empty when the period fits.
QString ValidaPeriodo(const QDate& ini, const QDate& fin);

// The payroll types of the combo ("Todos" = -1, then TipoNomina 0 .. 4) and the
// shift each proposes; "Especial" proposes none (keeps the current one).
int DiasDeDesplazamiento(int indiceTipoNomina, int actual);

struct Opciones {
  QDate fechaIni, fechaFin;
  int desplazamiento = 0;  // days added to every date
  bool destajo = false;
  bool faltas = true, dobles = true, triples = true;
  QString claveSueldo = QStringLiteral("P001"), claveDoble = QStringLiteral("P003"),
          claveTriple = QStringLiteral("P005"), ausentismo = QStringLiteral("2");
  Redondeo redondeo = Redondeo::ParteFraccionaria;
};

// indiceTipoNomina: 0 "Todos", 1 .. 5 the payroll types.
Sentencia SentenciaMovimientos(const FiltroEmpleados& f, int indiceTipoNomina, const QDate& ini, const QDate& fin);

// Grid of 9 columns with its header row.
Rejilla RejillaMovimientos();
Rejilla CalculaMovimientos(const QVector<FilaAsistencia>& filas, const Opciones& o);

struct OpcionesArchivo {
  bool usarReferencia = false, referenciaIzquierda = false, destajo = false;
  int incapacidadP = 100, incapacidadQ = 50, incapacidadR = 100;
};
// The file's lines (CR LF) from grid rows 1 to the last; an unreadable date stops it.
Resultado<QByteArray> Archivo(const Rejilla& r, const OpcionesArchivo& o);

}  // namespace tornix::nomina::noi35
