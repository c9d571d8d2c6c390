/*
 * Converts attendance rows into the text file of a payroll export, and keeps the codes that file
 * uses in an INI file. A caller loads the codes, takes the letter for the payroll type, checks the
 * period against that letter, and then builds the file's name and contents from the same letter
 * and dates. ArchivoKerdo doesn't check the period itself, so ValidaPeriodoKerdo has to come
 * first.
 */
#include "ExportaKerdo.h"

#include <QFile>
#include <QSettings>

namespace tornix::db25 {

namespace {
// Reading and writing share this prefix so both use the same INI group; the slash is what
// QSettings takes as the group separator.
const QString kSeccion = QStringLiteral("Claves/");
}  // namespace

// A missing file yields the defaults of ClavesKerdo.
ClavesKerdo LeeClavesKerdo(const QString& archivoIni) {
  ClavesKerdo c;
  if (!QFile::exists(archivoIni)) return c;
  QSettings s(archivoIni, QSettings::IniFormat);
  // The field serves as both default and target, so a key absent from the file keeps its initial
  // value.
  const auto lee = [&](const char* clave, int& valor) {
    valor = s.value(kSeccion + QLatin1String(clave), valor).toInt();
  };
  lee("ClaveFalta", c.falta);
  lee("ClaveDescansoTrabajado", c.descansoTrabajado);
  lee("ClaveFestivoTrabajado", c.festivoTrabajado);
  lee("ClaveVacacionesTrabajadas", c.vacacionesTrabajadas);
  lee("ClavePrimaDominicalKERDO", c.primaDominical);
  return c;
}

Resultado<> GuardaClavesKerdo(const QString& archivoIni, const ClavesKerdo& c) {
  QSettings s(archivoIni, QSettings::IniFormat);
  s.setValue(kSeccion + QStringLiteral("ClaveFalta"), c.falta);
  s.setValue(kSeccion + QStringLiteral("ClaveDescansoTrabajado"), c.descansoTrabajado);
  s.setValue(kSeccion + QStringLiteral("ClaveFestivoTrabajado"), c.festivoTrabajado);
  s.setValue(kSeccion + QStringLiteral("ClaveVacacionesTrabajadas"), c.vacacionesTrabajadas);
  s.setValue(kSeccion + QStringLiteral("ClavePrimaDominicalKERDO"), c.primaDominical);
  // QSettings delays its writes; syncing forces them now, so the status below reflects this save.
  s.sync();
  if (s.status() != QSettings::NoError) return Error{QStringLiteral("No se pudo escribir ") + archivoIni};
  return {};
}

// Type 2 and every unlisted type fall to 'Q'.
QChar LetraNomina(int tipo) {
  switch (tipo) {
    case 0: return QLatin1Char('C');
    case 1: return QLatin1Char('S');
    case 3: return QLatin1Char('M');
    default: return QLatin1Char('Q');
  }
}

// Returns nothing when the period fits, otherwise the message to show. Letters other than C, S, Q
// and M pass unchecked.
std::optional<QString> ValidaPeriodoKerdo(QChar letra, const QDate& inicio, const QDate& fin) {
  // Both ends count: from the 1st to the 14th is 13 days apart, plus 1 gives 14.
  const qint64 dias = inicio.daysTo(fin) + 1;
  const bool unMes = inicio.year() == fin.year() && inicio.month() == fin.month();
  if (letra == QLatin1Char('C') && dias != 14) return QStringLiteral("Seleccione un rango de 14 días");
  if (letra == QLatin1Char('S') && dias != 7) return QStringLiteral("Seleccione un rango de 7 días");
  if (letra == QLatin1Char('Q')) {
    if (inicio.day() != 1 && inicio.day() != 16)
      return QStringLiteral("La quncena debe empezar en 1 o 16 ") + QString::number(inicio.day());
    if (inicio.day() == 1 && fin.day() != 15) return QStringLiteral("La quncena debe terminar en 15");
    if (inicio.day() == 16 && fin.day() != inicio.daysInMonth())
      return QStringLiteral("La quncena debe terminar en el día");
    // The day checks alone would accept the 1st of one month to the 15th of the next.
    if (!unMes) return QStringLiteral("La quincena debe empezar y terminar en el mismo mes");
  }
  if (letra == QLatin1Char('M') && (inicio.day() != 1 || fin.day() != inicio.daysInMonth() || !unMes))
    return QStringLiteral("Error en el Rango Mensual");
  return std::nullopt;
}

// Replaces both kinds of slash so a branch name can't be read as a folder: "Norte/Sur" becomes
// "Norte_Sur".
QString SinSeparadores(QString nombre) {
  nombre.replace(QLatin1Char('/'), QLatin1Char('_'));
  nombre.replace(QLatin1Char('\\'), QLatin1Char('_'));
  return nombre;
}

// The year-first date makes names sort by period end.
QString NombreArchivoKerdo(const QDate& fin, const QString& sucursalCorta, QChar letra) {
  return fin.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('_') + SinSeparadores(sucursalCorta.trimmed()) +
         QLatin1Char('_') + letra + QStringLiteral(".txt");
}

// One byte per character; characters outside Latin-1 are not preserved.
QByteArray TextoArchivo(const QString& s) { return s.toLatin1(); }

// Writes a header, the detail lines in row order and an end mark. Without rows, just the header
// and the end mark remain.
QByteArray ArchivoKerdo(const QVector<FilaAsistencia>& filas, const ClavesKerdo& c, const QDate& inicio,
                        const QDate& fin, QChar letra) {
  const QString fecha = QStringLiteral("dd/MM/yyyy");
  QString t = QStringLiteral("CAB|%1|%2|%3|\r\n").arg(inicio.toString(fecha), fin.toString(fecha), letra);
  for (const FilaAsistencia& r : filas) {
    const QString referencia = r.texto(Col::Referencia);
    const QString empleado = referencia.isEmpty() ? QString::number(r.entero(Col::ClaveEmpleado)) : referencia;
    const QDate dia = r.fecha(Col::Entrada).date();
    const auto linea = [&](int codigo) {
      // All the arguments are replaced in one pass, so a percent sign inside a reference isn't
      // taken for a placeholder.
      t += QStringLiteral("DET|%1|%2|%3|100|\r\n").arg(empleado, QString::number(codigo), dia.toString(fecha));
    };
    const int incidencia = r.entero(Col::ClaveIncidencia);
    const bool entrada = r.registrada(Col::StatusEntrada), salida = r.registrada(Col::StatusSalida);
    switch (r.entero(Col::TipoDia)) {
      case 1: {
        // A paid incidence without sanction produces no line. It doesn't become an absence either,
        // because that needs incidence 0.
        const bool pagadaSinSancion = r.entero(Col::Sancion) < 1 && r.entero(Col::ConGoceDeSueldo) != 0;
        if (incidencia > 0 && !pagadaSinSancion) linea(incidencia);
        // One missing punch is enough for an absence.
        if ((!entrada || !salida) && incidencia == 0) linea(c.falta);
        break;
      }
      case 2:
      case 3:
      case 4: {
        const int tipo = r.entero(Col::TipoDia);
        const int trabajado = tipo == 2 ? c.descansoTrabajado : tipo == 3 ? c.vacacionesTrabajadas : c.festivoTrabajado;
        // The incidence outranks the work done, and here pay and sanction aren't considered.
        // Without an incidence, both punches are required.
        if (incidencia >= 1)
          linea(incidencia);
        else if (entrada && salida)
          linea(trabajado);
        break;
      }
      default: break;
    }
    // Outside the switch because it adds to the day's line: a Sunday rest day worked without
    // incidence gives two lines, the rest-day code and this one. A code of 0 turns the premium
    // off.
    if (dia.dayOfWeek() == Qt::Sunday && c.primaDominical > 0 && entrada && salida) linea(c.primaDominical);
  }
  t += QStringLiteral("#EOF\r\n");
  return TextoArchivo(t);
}

}  // namespace tornix::db25
