/*
 * Builds the attendance report's Select over V_GENERAL_DE_ASISTENCIA from a filter and a user's
 * scope, then runs it into rows. Construye makes the text and its named values without touching
 * the database; Filas calls it, binds those values and copies the result by position. The column
 * table ties the two halves together: its order is that of Col, of the Select list and of the
 * cells in a row, so an entry added or moved there must be matched in Col. A failure while
 * building, preparing or executing comes back as an Error in place of the rows.
 */
#include "ConsultaAsistencia.h"

#include "TextoHoras.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace tornix::db25 {

namespace {

// One output column, found by its Col value as index. A null expresion marks a column whose SQL
// depends on the filter; Construye must branch on it before it dereferences the pointer.
struct DefColumna {
  const char* nombre;
  const char* expresion;  // empty: the view's column of that name
};

// HorasTrabajadas and MinutosTrabajados are filled in by Construye.
const DefColumna kColumnas[kColumnasAsistencia] = {
    {"ClaveEmpleado", ""},
    {"Nombre", ""},
    {"StatusAsistencia", "Trim(StatusAsistencia)"},
    {"Entrada", ""},
    {"HorasTrabajadas", nullptr},
    {"HorasDeComida", ""},
    {"HorasExtra", ""},
    {"RegistroEntrada", ""},
    {"RegistroSalida", ""},
    {"RegistroEntradaComida", ""},
    {"RegistroSalidaComida", ""},
    {"RetardoEntrada", "case when StatusEntrada='S' then RetardoEntrada else 0 end"},
    {"EntradaTolerancia", ""},
    {"Núm. de Retardo", "NumRetardo"},
    {"DescripcionTipoDia", ""},
    {"ClaveIncidencia", ""},
    {"DescripcionIncidencia", ""},
    {"AfectarDia", ""},
    {"EntrarTarde", ""},
    {"SalirTemprano", ""},
    {"DescripcionCorta", ""},
    {"Salida", ""},
    {"Minutos entre checadas", "MinutosTrabajados"},
    {"EntradaComida", ""},
    {"SalidaComida", ""},
    {"HorarioAbierto", ""},
    {"MinutosTrabajados", nullptr},
    {"MinutosDeComida", ""},
    {"MinutosPorTrabajar", ""},
    {"MinutosParaComida", ""},
    {"MinutosTrabajadosSinComida", ""},
    {"Minutos de Receso", "MinutosDeReceso"},
    {"Inicio Receso", "InicioReceso"},
    {"Fin Receso", "FinReceso"},
    {"Referencia", ""},
    {"ClavePuesto", ""},
    {"DescripcionPuesto", ""},
    {"ClaveDepartamento", ""},
    {"DescripcionDepartamentoCorta", ""},
    {"DescripcionDepartamento", ""},
    {"ClaveCalendario", ""},
    {"DescripcionCalendario", ""},
    {"ClaveSucursal", ""},
    {"DescripcionSucursal", ""},
    {"ClaveCentroDeCosto", ""},
    {"DescripcionCentroDeCosto", ""},
    {"StatusEntrada", ""},
    {"StatusSalida", ""},
    {"StatusEntradaComida", ""},
    {"StatusSalidaComida", ""},
    {"SalidaTolerancia", ""},
    {"EntradaComidaTolerancia", ""},
    {"SalidaComidaTolerancia", ""},
    {"NumAsistencia", ""},
    {"TiempoExtraAntes", ""},
    {"TiempoExtraDespues", ""},
    {"TiempoExtraAutorizado", ""},
    {"MinutosExtra", ""},
    {"TiempoExtraAutomatico", ""},
    {"TipoDia", ""},
    {"NumDia", ""},
    {"TipoNomina", ""},
    {"MinutosEntreChecadas", ""},
    {"Status", ""},
    {"DescontarComida", ""},
    {"LimiteParaChecar", ""},
    {"MinutosSalirTemprano", ""},
    {"ConGoceDeSueldo", ""},
    {"Sancion", ""},
    {"FotoEmpleado", ""},
};

// The worked minutes of a row: lateness beyond the tolerance is discounted
// when asked.
QString minutos(bool descontar) {
  // With the discount, a null RetardoEntrada or EntradaTolerancia satisfies neither condition, so
  // the case yields null, which Filas later reads as 0 minutes.
  return descontar ? QStringLiteral(
                         "case when RetardoEntrada<=EntradaTolerancia then MinutosSinDescontarRetardos "
                         "when RetardoEntrada>EntradaTolerancia then MinutosDescontandoRetardos end")
                   : QStringLiteral("MinutosSinDescontarRetardos");
}

}  // namespace

// The names are decoded as UTF-8 because one of them, "Núm. de Retardo", is not plain ASCII.
QString NombreColumna(Col c) { return QString::fromUtf8(kColumnas[int(c)].nombre); }

// Gives the value bound to a name, written without its colon. An absent name gives an invalid
// QVariant, so tiene is the way to ask whether a condition was added at all.
QVariant SentenciaAsistencia::valor(const QString& nombre) const {
  for (const auto& [n, v] : valores)
    if (n == nombre) return v;
  return {};
}

bool SentenciaAsistencia::tiene(const QString& nombre) const {
  for (const auto& p : valores)
    if (p.first == nombre) return true;
  return false;
}

// The conditions are appended in step with their values: a placeholder added to the text needs its
// entry in valores under the same name, without the colon.
Resultado<SentenciaAsistencia> ConsultaAsistencia::Construye(const FiltroAsistencia& f, const AlcanceUsuario& a) {
  // The order is pasted into the statement as text, so it must be a list of column positions with
  // an optional Desc: "4, 1 Desc" passes, while a column name or "4 Asc" is rejected. Positions
  // count from 1 in the Select list, so moving a column changes what a stored order sorts by.
  static const QRegularExpression kOrden(QStringLiteral("^\\s*\\d+(\\s+Desc)?(\\s*,\\s*\\d+(\\s+Desc)?)*\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
  const QString orden = f.ordenarPor.trimmed();
  if (!orden.isEmpty() && !kOrden.match(orden).hasMatch()) return Error{QStringLiteral("Orden no válido: ") + orden};

  QStringList campos;
  for (int c = 0; c < kColumnasAsistencia; ++c) {
    const DefColumna& d = kColumnas[c];
    const QString nombre = QString::fromUtf8(d.nombre);
    // A name with a space or a dot is valid SQL only as a quoted alias. The quotes are applied
    // just where there is an expression, so such a name needs one in the table.
    const bool citado = nombre.contains(QLatin1Char(' ')) || nombre.contains(QLatin1Char('.'));
    const QString alias = citado ? QLatin1Char('"') + nombre + QLatin1Char('"') : nombre;
    if (Col(c) == Col::HorasTrabajadas) {
      campos << minutos(f.descontarRetardos) + QStringLiteral(" as HorasTrabajadas");
    } else if (Col(c) == Col::MinutosTrabajados) {
      const QString m = minutos(f.descontarRetardos);
      // Negative minutes become 0 here but stay negative in HorasTrabajadas: -15 gives 0 in this
      // column and -15 in the other. Both places of %1 take the same expression.
      campos << QStringLiteral("case when %1<0 then 0 else %1 end as MinutosTrabajados").arg(m);
    } else if (*d.expresion) {
      campos << QString::fromUtf8(d.expresion) + QStringLiteral(" as ") + alias;
    } else {
      campos << nombre;
    }
  }
  // With an end of 17:00:00.000 the bound value is 17:00:00.001, so an entry at exactly 17:00 is
  // in and one a millisecond later is out.
  SentenciaAsistencia s;
  s.sql = QStringLiteral("Select ") + campos.join(QStringLiteral(", ")) +
          QStringLiteral(
              " From V_GENERAL_DE_ASISTENCIA Where Entrada >= :FechaINI and Entrada < :FechaFIN "
              "and StatusValue = :StatusValue ");
  // The end instant is inclusive to the millisecond: the window closes just after it.
  s.valores = {{QStringLiteral("FechaINI"), QDateTime(f.fechaIni, f.horaIni)},
               {QStringLiteral("FechaFIN"), QDateTime(f.fechaFin, f.horaFin).addMSecs(1)},
               {QStringLiteral("StatusValue"), f.status}};
  // A department or project of 0 or less adds no condition; when both are set, a row must match
  // both. ClaveProyecto is filtered on without being among the selected columns.
  if (a.departamento > 0) {
    s.sql += QStringLiteral("and ClaveDepartamento = :ClaveDepartamento ");
    s.valores.append({QStringLiteral("ClaveDepartamento"), a.departamento});
  }
  if (a.proyecto > 0) {
    s.sql += QStringLiteral("and ClaveProyecto = :ClaveProyecto ");
    s.valores.append({QStringLiteral("ClaveProyecto"), a.proyecto});
  }
  if (!f.incluirDiasVarios) s.sql += QStringLiteral("and TipoDia=1 ");
  // Both sides are in upper case, so the match ignores case and works on the start of the name:
  // "lo" becomes LO%. An empty filter becomes % alone, which still leaves out rows with a null
  // name.
  s.sql += QStringLiteral("and Upper(Nombre) Like :Nombre ");
  s.valores.append({QStringLiteral("Nombre"), f.nombre.toUpper() + QLatin1Char('%')});
  // The key range applies when both ends are positive and in order; 0 to 20, or 10 to 5, adds no
  // condition on the key.
  if (f.claveIni > 0 && f.claveFin > 0 && f.claveIni <= f.claveFin) {
    s.sql += QStringLiteral("and ClaveEmpleado Between :ClaveEmpleadoINI and :ClaveEmpleadoFIN ");
    s.valores.append({QStringLiteral("ClaveEmpleadoINI"), f.claveIni});
    s.valores.append({QStringLiteral("ClaveEmpleadoFIN"), f.claveFin});
  }
  if (!orden.isEmpty()) s.sql += QStringLiteral(" Order By ") + orden;
  return s;
}

Resultado<QVector<FilaAsistencia>> ConsultaAsistencia::Filas(const QSqlDatabase& db, const FiltroAsistencia& f,
                                                             const AlcanceUsuario& a) {
  const auto s = Construye(f, a);
  if (!s) return Error{s.error()};
  QSqlQuery q(db);
  // The rows are read once from first to last, so the driver need not keep earlier ones for going
  // back.
  q.setForwardOnly(true);
  if (!q.prepare(s->sql)) return Error{q.lastError().text()};
  for (const auto& [nombre, valor] : s->valores) q.bindValue(QLatin1Char(':') + nombre, valor);
  if (!q.exec()) return Error{q.lastError().text(), q.lastError().nativeErrorCode()};
  QVector<FilaAsistencia> filas;
  while (q.next()) {
    FilaAsistencia& r = filas.emplace_back();
    // The cells are taken by index, not by name, which holds because Construye emits one Select
    // item per table entry, in table order.
    for (int c = 0; c < kColumnasAsistencia; ++c) r.v[size_t(c)] = q.value(c);
    // The query delivers this column in minutes; the cell is overwritten with what HorasCelda
    // makes of them, a null counting as 0.
    r[Col::HorasTrabajadas] = HorasCelda(r[Col::HorasTrabajadas].toInt());
    for (Col c : {Col::StatusAsistencia, Col::StatusEntrada, Col::StatusSalida, Col::StatusEntradaComida,
                  Col::StatusSalidaComida})
      r[c] = r.texto(c);
  }
  return filas;
}

}  // namespace tornix::db25
