#pragma once
#include "FilasNomina.h"

#include <functional>

// The movement file (MovimientoDYH) and the vacation file of the NomiPAQ and
// CONTPAQ i payroll packages.
namespace tornix::nomina::nomipaq {

struct Movimiento {
  bool marcado;
  QString codigo;
};

// An absence day with an applied incidence gives no absence row (the incidence
// justifies it; "Exportar incidencias varias" exports it with its own code).
struct Opciones {
  Movimiento faltas{true, QStringLiteral("FINJ")}, retardos{true, QStringLiteral("RET")},
      diasTrabajados{false, QStringLiteral("TRAB")}, dobles{true, QStringLiteral("HE1")},
      triples{true, QStringLiteral("HE2")};
  int horasExtras = 9;  // overtime past this many hours in the period is triple
  Redondeo redondeo = Redondeo::ParteFraccionaria;
  bool fraccionesDecimales = false;
  bool incidenciasVarias = false;
};

Sentencia SentenciaMovimientos(const FiltroEmpleados& f, const QDate& ini, const QDate& fin);
Sentencia SentenciaVacaciones(const FiltroEmpleados& f, const QDate& ini, const QDate& fin);

// Hours of a count of minutes in the notation of the options: with decimal
// fractions a real number; without, whole hours plus the minutes as hundredths.
double HorasNotacion(int minutos, const Opciones& o);

// Movement grid (8 columns) and vacation grid (5 columns), with header rows.
Rejilla RejillaMovimientos();
Rejilla RejillaVacaciones();
// The movement rows. A row of one of the five movements is described by
// `describe` (the incidence type whose short name is the code), or by the
// movement's own name ("Retardos", "Horas extras dobles", ...) when the
// catalogue has none, so that every line names what it is.
Rejilla CalculaMovimientos(const QVector<FilaAsistencia>& filas, const Opciones& o,
                           const std::function<QString(const QString&)>& describe);
Rejilla CalculaVacaciones(const QVector<FilaAsistencia>& filas);
// The description of an incidence type by its short name, empty when none.
QString TraeIncidencia(const QSqlDatabase& db, const QString& codigo);

struct OpcionesArchivo {
  QString tipoNomina = QStringLiteral("Semanal");
  int periodo = 1;
  bool usarReferencia = true;
};
// "MovimientoDYH_" + period + ".txt"
QString NombreArchivoMovimientos(int periodo);
// The file from the grid as it stands; a row without description, an unreadable
// value or date refuses the whole file.
Resultado<QByteArray> ArchivoMovimientos(const Rejilla& r, const OpcionesArchivo& o);
Resultado<QByteArray> ArchivoVacaciones(const Rejilla& r, bool usarReferencia);

}  // namespace tornix::nomina::nomipaq
