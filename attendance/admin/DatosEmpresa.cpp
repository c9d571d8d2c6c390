/*
 * Reads and saves the company's row in Empresa, and holds the conversions and checks for its
 * fields. One list of column names drives both directions: LeeEmpresa uses it to remember the row
 * as it was read, and GuardaEmpresa pairs it by position with the values to write. That remembered
 * row travels inside DatosEmpresa, and an update is checked against it, so the same object should
 * go from the read to the save.
 */
#include "DatosEmpresa.h"

#include "attendance/context/ReglasEmpresa.h"
#include "attendance/db/LimiteEspera.h"
#include "shared/Transaccion.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace tornix::db25 {

// Each text column with the number of characters a save keeps. The read, the column list and the
// save all walk this list, so a text column added here is handled by all three, in the same order.
const QVector<ColumnaTexto>& ColumnasTextoEmpresa() {
  static const QVector<ColumnaTexto> c{
      {"RazonSocial", 100},   {"RFC", 20},       {"CURP", 20}, {"Calle", 100},     {"NumeroExterior", 20},
      {"NumeroInterior", 20}, {"Colonia", 100},  {"CP", 10},   {"Localidad", 100}, {"Municipio", 100},
      {"Entidad", 100},       {"Ciudad", 100},   {"Lada", 3},  {"Telefono1", 30},  {"Telefono2", 20},
      {"Telefono3", 20},      {"Telefono4", 20}, {"Fax", 20},  {"EMail", 30},
  };
  return c;
}

// The inverse of PeriodoDeIndice for 7, 15 and 30 days. Any other period falls to index 0, which
// converts back to 7: a stored 10 becomes index 0 and then 7.
int IndicePeriodo(int periodoRetardos) {
  switch (periodoRetardos) {
    case 15: return 1;
    case 30: return 2;
    default: return 0;
  }
}

int PeriodoDeIndice(int indice) {
  switch (indice) {
    case 1: return 15;
    case 2: return 30;
    default: return 7;
  }
}

// Takes the number inside the first pair of parentheses, so "(14) Jalisco (JAL)" gives 14 and the
// abbreviation's own pair is not looked at. Without a complete pair, or when its content is not an
// integer, the result is 0.
int ClaveDeEtiquetaEstado(const QString& etiqueta) {
  const int a = etiqueta.indexOf(QLatin1Char('('));
  if (a < 0) return 0;
  const int b = etiqueta.indexOf(QLatin1Char(')'), a + 1);
  if (b < 0) return 0;
  bool ok = false;
  const int n = etiqueta.mid(a + 1, b - a - 1).trimmed().toInt(&ok);
  return ok ? n : 0;
}

// The key must stay first and in parentheses, since ClaveDeEtiquetaEstado reads it back from
// there. Both texts go in one arg call, so a percent marker inside the state's name is not
// replaced by the abbreviation.
QString EtiquetaEstado(int clave, const QString& estado, const QString& abreviado) {
  return QStringLiteral("(%1) %2 (%3)").arg(clave).arg(estado.trimmed(), abreviado.trimmed());
}

QStringList DatosFaltantes(const DatosEmpresa& d) {
  QStringList r;
  if (!d.texto(QStringLiteral("RazonSocial")).trimmed().isEmpty()) return r;
  r << QStringLiteral("La Razón Social");
  if (d.texto(QStringLiteral("RFC")).trimmed().isEmpty()) r << QStringLiteral("El RFC");
  if (d.texto(QStringLiteral("CURP")).trimmed().isEmpty()) r << QStringLiteral("El CURP");
  return r;
}

// Returns the message of the first rule broken, or an empty text when all hold. The limits are
// inclusive: an entry tolerance of 15 passes and 14 is refused.
QString ValorFueraDeRango(const DatosEmpresa& d) {
  if (d.ToleranciaEntrada < 15 || d.ToleranciaEntrada > 540)
    return QStringLiteral("La tolerancia a la entrada debe estar entre 15 y 540 minutos");
  if (d.MinutosHorarioAbierto < 1 || d.MinutosHorarioAbierto > 720)
    return QStringLiteral("La estancia mínima en horario abierto debe estar entre 1 y 720 minutos");
  if (d.Retardos < 2) return QStringLiteral("Se necesitan al menos 2 retardos para hacer una falta");
  if (!ToleranciasComidaValidas(d.ToleranciaEntradaComida, d.ToleranciaSalidaComida))
    return QStringLiteral("Las tolerancias para comer deben estar entre 0 y %1 minutos").arg(kMaximoToleranciaComida);
  return {};
}

namespace {

// The columns a save writes, in the order of its values.
QStringList ColumnasEscritas() {
  // The order here must match the order in which GuardaEmpresa builds its values: 4 leading
  // columns, 19 texts and 16 settings, 39 in all. The two are paired by index, so a column moved
  // in one place only would receive another column's value. The key is left out because only the
  // insert writes it.
  QStringList c{QStringLiteral("FechaUltimaModificacion"), QStringLiteral("UserNameUltimaModificacion"),
                QStringLiteral("FechaInicioOperaciones"), QStringLiteral("ClaveEstado")};
  for (const ColumnaTexto& t : ColumnasTextoEmpresa()) c << QString::fromLatin1(t.columna);
  for (const char* a :
       {"ToleranciaEntrada", "ToleranciaSalida", "ToleranciaEntradaComida", "ToleranciaSalidaComida",
        "MinutosHorarioAbierto", "ControlDeRetardos", "Retardos", "PeriodoRetardos", "Bitacora", "ValorTicketComida",
        "TipoNomina", "EntradaSalidaManual", "EstanciaMinima", "MinutosRetardo", "EntradaComida", "SalidaComida"})
    c << QString::fromLatin1(a);
  return c;
}

}  // namespace

Resultado<std::optional<DatosEmpresa>> LeeEmpresa(const QSqlDatabase& db) {
  QSqlQuery q(db);
  q.setForwardOnly(true);
  // The left join keeps the company when its ClaveEstado matches no state; the state's name and
  // abbreviation are then empty. Only the first row is used.
  if (!q.exec(QStringLiteral("Select E.*, S.Estado, S.EstadoAbreviado From Empresa E "
                             "Left Join Estados S On S.ClaveEstado = E.ClaveEstado")))
    return Error{q.lastError().text()};
  // An empty table is not an error: the empty optional tells the caller that there is no company
  // yet.
  if (!q.next()) return std::optional<DatosEmpresa>();
  const QSqlRecord r = q.record();
  auto v = [&](const char* c) { return r.value(QString::fromLatin1(c)); };
  DatosEmpresa d;
  d.ClaveEmpresa = v("ClaveEmpresa").toInt();
  for (const ColumnaTexto& c : ColumnasTextoEmpresa())
    d.textos.insert(QString::fromLatin1(c.columna), v(c.columna).toString().trimmed());
  d.FechaInicioOperaciones = v("FechaInicioOperaciones").toDateTime().date();
  d.ClaveEstado = v("ClaveEstado").toInt();
  d.Estado = v("Estado").toString().trimmed();
  d.EstadoAbreviado = v("EstadoAbreviado").toString().trimmed();
  d.ToleranciaEntrada = v("ToleranciaEntrada").toInt();
  d.ToleranciaSalida = v("ToleranciaSalida").toInt();
  d.ToleranciaEntradaComida = v("ToleranciaEntradaComida").toInt();
  d.ToleranciaSalidaComida = v("ToleranciaSalidaComida").toInt();
  d.MinutosHorarioAbierto = v("MinutosHorarioAbierto").toInt();
  d.ControlDeRetardos = v("ControlDeRetardos").toInt();
  d.Retardos = v("Retardos").toInt();
  d.PeriodoRetardos = v("PeriodoRetardos").toInt();
  d.Bitacora = v("Bitacora").toInt();
  d.ValorTicketComida = v("ValorTicketComida").toDouble();
  d.TipoNomina = v("TipoNomina").toInt();
  d.EntradaSalidaManual = v("EntradaSalidaManual").toInt();
  d.EstanciaMinima = v("EstanciaMinima").toInt();
  d.MinutosRetardo = v("MinutosRetardo").toInt();
  d.EntradaComida = v("EntradaComida").toTime();
  d.SalidaComida = v("SalidaComida").toTime();
  d.fila.tabla = QStringLiteral("Empresa");
  d.fila.llave.insert(QStringLiteral("CLAVEEMPRESA"), d.ClaveEmpresa);
  // Keeps the values exactly as the database returned them, not the trimmed texts above, as the
  // picture of the row that a later save starts from.
  for (const QString& c : ColumnasEscritas()) d.fila.valores.insert(c.toUpper(), r.value(c));
  return std::optional<DatosEmpresa>(d);
}

Resultado<Vigencia> GuardaEmpresa(const QSqlDatabase& db, DatosEmpresa& d, bool existe, const QString& usuario,
                                  const QDateTime& ahora) {
  // Starts the values in the order of ColumnasEscritas. The start date is written at midnight, and
  // LeeEmpresa takes only the date part back.
  QVariantList valores{ahora, usuario.left(20), QDateTime(d.FechaInicioOperaciones, QTime(0, 0)), d.ClaveEstado};
  // Texts are cut to the column's width, so a Lada of "0155" is written as "015".
  for (const ColumnaTexto& c : ColumnasTextoEmpresa())
    valores << d.texto(QString::fromLatin1(c.columna)).left(c.longitud);
  // The settings follow in the same order as the names in ColumnasEscritas. A meal time that is
  // not valid is written as 00:00 and not as NULL.
  for (const QVariant& v :
       QVariantList{d.ToleranciaEntrada, d.ToleranciaSalida, d.ToleranciaEntradaComida, d.ToleranciaSalidaComida,
                    d.MinutosHorarioAbierto, d.ControlDeRetardos, d.Retardos, d.PeriodoRetardos, d.Bitacora,
                    d.ValorTicketComida, d.TipoNomina, d.EntradaSalidaManual, d.EstanciaMinima, d.MinutosRetardo,
                    d.EntradaComida.isValid() ? QVariant(d.EntradaComida) : QVariant(QTime(0, 0)),
                    d.SalidaComida.isValid() ? QVariant(d.SalidaComida) : QVariant(QTime(0, 0))})
    valores << v;
  QStringList columnas = ColumnasEscritas();
  QString conflicto;
  // Builds the error for both paths: the text comes from the result together with whatever was
  // noted in conflicto, and the original code is kept for the caller.
  const auto impedido = [&conflicto](const auto& r) -> Error { return {db::RazonEscritura(r, conflicto), r.codigo()}; };
  // The first save inserts the row with key 1. Name and value are both put in front, which keeps
  // the lists aligned at 40 entries, one marker each.
  if (!existe) {
    columnas.prepend(QStringLiteral("ClaveEmpresa"));
    valores.prepend(1);
    QStringList marcas(columnas.size(), QStringLiteral("?"));
    const QString sql = QStringLiteral("Insert Into Empresa (") + columnas.join(QLatin1Char(',')) +
                        QStringLiteral(") Values (") + marcas.join(QLatin1Char(',')) + QStringLiteral(")");
    if (Resultado<> r = db::EjecutaAcotado(db, sql, valores, &conflicto); !r) return impedido(r);
    // Reads the new row back so that the next save starts from what the database stored. If this
    // read fails the insert still stands: d.fila stays as it was and the result is Escrita.
    if (Resultado<FilaLeida> f =
            LeeFila(db, QStringLiteral("Empresa"), {{QStringLiteral("CLAVEEMPRESA"), 1}}, ColumnasEscritas());
        f)
      d.fila = *f;
    return Vigencia::Escrita;
  }
  QVariantMap nuevos;
  for (qsizetype i = 0; i < columnas.size(); ++i) nuevos.insert(columnas[i], valores[i]);
  if (!d.fila.leida()) {
    // A row never read is held to its key alone.
    d.fila.tabla = QStringLiteral("Empresa");
    d.fila.llave.insert(QStringLiteral("CLAVEEMPRESA"), d.ClaveEmpresa);
  }
  // The work below is given d.fila itself, so this copy is what allows each attempt, and a failed
  // save, to go back to the row as it was read.
  const FilaLeida leida = d.fila;
  const Resultado<Vigencia> r = db::EscribeAcotado<Vigencia>(
      db,
      [&]() -> Resultado<Vigencia> {
        d.fila = leida;  // each attempt from what the window read
        return EscribeSiVigente(db, d.fila, nuevos);
      },
      nullptr, &conflicto);
  // After a failure the remembered row is restored, so the user can save again from the same
  // starting point.
  if (!r) {
    d.fila = leida;
    return impedido(r);
  }
  // A result without an error still carries a Vigencia, which the caller has to examine to learn
  // how the update ended.
  return r;
}

}  // namespace tornix::db25
