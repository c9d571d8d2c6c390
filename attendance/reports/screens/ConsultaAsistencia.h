#pragma once
#include "shared/Resultado.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QTime>
#include <QVariant>
#include <QVector>

#include <array>
#include <utility>

namespace tornix::db25 {

// The general attendance report's result columns, in query order.
enum class Col {
  ClaveEmpleado,
  Nombre,
  StatusAsistencia,
  Entrada,
  HorasTrabajadas,
  HorasDeComida,
  HorasExtra,
  RegistroEntrada,
  RegistroSalida,
  RegistroEntradaComida,
  RegistroSalidaComida,
  RetardoEntrada,
  EntradaTolerancia,
  NumRetardo,
  DescripcionTipoDia,
  ClaveIncidencia,
  DescripcionIncidencia,
  AfectarDia,
  EntrarTarde,
  SalirTemprano,
  DescripcionCorta,
  Salida,
  MinutosEntreChecadasVista,
  EntradaComida,
  SalidaComida,
  HorarioAbierto,
  MinutosTrabajados,
  MinutosDeComida,
  MinutosPorTrabajar,
  MinutosParaComida,
  MinutosTrabajadosSinComida,
  MinutosDeReceso,
  InicioReceso,
  FinReceso,
  Referencia,
  ClavePuesto,
  DescripcionPuesto,
  ClaveDepartamento,
  DescripcionDepartamentoCorta,
  DescripcionDepartamento,
  ClaveCalendario,
  DescripcionCalendario,
  ClaveSucursal,
  DescripcionSucursal,
  ClaveCentroDeCosto,
  DescripcionCentroDeCosto,
  StatusEntrada,
  StatusSalida,
  StatusEntradaComida,
  StatusSalidaComida,
  SalidaTolerancia,
  EntradaComidaTolerancia,
  SalidaComidaTolerancia,
  NumAsistencia,
  TiempoExtraAntes,
  TiempoExtraDespues,
  TiempoExtraAutorizado,
  MinutosExtra,
  TiempoExtraAutomatico,
  TipoDia,
  NumDia,
  TipoNomina,
  MinutosEntreChecadas,
  Status,
  DescontarComida,
  LimiteParaChecar,
  MinutosSalirTemprano,
  ConGoceDeSueldo,
  Sancion,
  FotoEmpleado,
};
inline constexpr int kColumnasAsistencia = int(Col::FotoEmpleado) + 1;

// The column's name as the report shows and the templates read it
// ("Núm. de Retardo" for NumRetardo).
QString NombreColumna(Col c);

// One row of the report: the values of its columns, HorasTrabajadas already as
// its hours text.
struct FilaAsistencia {
  std::array<QVariant, kColumnasAsistencia> v;

  const QVariant& operator[](Col c) const { return v[size_t(c)]; }
  QVariant& operator[](Col c) { return v[size_t(c)]; }
  int entero(Col c) const { return (*this)[c].toInt(); }
  QString texto(Col c) const { return (*this)[c].toString().trimmed(); }
  QDateTime fecha(Col c) const { return (*this)[c].toDateTime(); }
  // StatusEntrada etc. are 'S' for a registered punch.
  bool registrada(Col status) const { return texto(status) == QLatin1String("S"); }
};

}  // namespace tornix::db25

// Its values move as bytes: a growing list of rows is reallocated, not copied row by row.
Q_DECLARE_TYPEINFO(tornix::db25::FilaAsistencia, Q_RELOCATABLE_TYPE);

namespace tornix::db25 {

// The search of the report's filter panel.
struct FiltroAsistencia {
  QString nombre;  // prefix of the full name, any case; empty: everyone
  QDate fechaIni = QDate::currentDate(), fechaFin = QDate::currentDate();
  QTime horaIni{0, 0};             // first instant of the window
  QTime horaFin{23, 59, 59, 999};  // last instant of the window
  int status = 0;                  // 0 "Alta", 1 "Baja Temporal", 2 "Baja"
  int claveIni = 0, claveFin = 0;  // used when both are above 0 and in order
  bool incluirDiasVarios = true;   // rest days, holidays and vacations too
  bool descontarRetardos = true;
  QString ordenarPor = QStringLiteral("1,4");  // positions of the result columns
};

// The logged-in user's scope (0: not restricted).
struct AlcanceUsuario {
  int departamento = 0;
  int proyecto = 0;
};

// A statement and its bound values, by parameter name.
struct SentenciaAsistencia {
  QString sql;
  QVector<std::pair<QString, QVariant>> valores;
  QVariant valor(const QString& nombre) const;
  bool tiene(const QString& nombre) const;
};

// The rows of the general attendance report over V_GENERAL_DE_ASISTENCIA.
class ConsultaAsistencia {
 public:
  // The statement of a search; an ORDER BY list other than column positions
  // (with " Desc") is refused.
  static Resultado<SentenciaAsistencia> Construye(const FiltroAsistencia& f, const AlcanceUsuario& a);
  // Runs the search on db. A search led by the employee key (or not ordered) may
  // be read in parts by ranges of employee keys, each on a connection cloned
  // from db on a thread of its own, and the parts joined in order. partes: 0
  // chooses by the search's size and the processors, 1 reads in one statement,
  // n asks for n parts. Parts read committed data only: db must hold no
  // uncommitted changes the rows should show.
  static Resultado<QVector<FilaAsistencia>> Filas(const QSqlDatabase& db, const FiltroAsistencia& f,
                                                  const AlcanceUsuario& a, int partes = 0);
};

}  // namespace tornix::db25
