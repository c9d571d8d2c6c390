/*
 * Imports a punch file line by line, tying each stored punch to one process row. Importa inserts
 * that row first, because the punches carry its ID, then passes each line through LeeLineaZK,
 * drops records outside the range and hands the others to RegistraChecada. Bad lines are logged
 * and skipped; a cancel or a conflict of class Cancelada ends the loop early. Last, the row is
 * closed with the outcome and the last station read, and the new punches are counted.
 */
#include "ArchivoZK.h"

#include "CorridasAbiertas.h"
#include "EscritorChecadas.h"
#include "shared/Conflicto.h"
#include "shared/LectorLineas.h"
#include "shared/Transaccion.h"
#include "ThreadRegistros.h"
#include "shared/Tools.h"

#include <QFile>
#include <QMutexLocker>
#include <QSqlError>
#include <QSqlQuery>

namespace tornix::server {

namespace {
const QString kContexto = QStringLiteral("Lectura Archivo ZK");

int Numero(QStringView t) { return EnteroODefecto(t.toLatin1()); }

// Only narrows the view, so the result still points into the caller's text.
QStringView Recorta(QStringView v) {
  while (!v.isEmpty() && v.front().unicode() <= ' ') v = v.sliced(1);
  while (!v.isEmpty() && v.back().unicode() <= ' ') v.chop(1);
  return v;
}

// Clamped to the text, as sliced must not reach past the end: "2024-05-01 08:3" gives "3" for the
// minutes and an empty view for the seconds, which then read as 0.
QStringView Tramo(QStringView t, qsizetype desde, qsizetype n) {
  return desde >= t.size() ? QStringView() : t.sliced(desde, qMin(n, t.size() - desde));
}
}  // namespace

LineaZK LeeLineaZK(QStringView linea, RegistroZK& r) {
  // TAB is trimmed as well, so a line whose sixth field is empty loses its last TAB and counts as
  // five fields.
  const QStringView l = Recorta(linea);
  if (l.isEmpty()) return LineaZK::Vacia;
  QStringView campos[6];
  qsizetype n = 0, desde = 0;
  while (n < 6) {
    const qsizetype tab = l.indexOf(QLatin1Char('\t'), desde);
    campos[n++] = tab < 0 ? l.sliced(desde) : l.sliced(desde, tab - desde);
    if (tab < 0) break;
    desde = tab + 1;
  }
  if (n < 6) return LineaZK::Estructura;
  // Vacia and Estructura leave r as it was; from here it is reset, so Fecha returns the numbers
  // with an Instante that is not valid.
  r = RegistroZK{};
  r.Empleado = Numero(campos[0]);
  r.Estacion = Numero(campos[2]);
  r.InOut = Numero(campos[3]);
  r.Verify = Numero(campos[4]);
  r.WorkCode = Numero(campos[5]);
  const QStringView f = Recorta(campos[1]);
  const int anio = Numero(Tramo(f, 0, 4));
  // In "2024-03-05 07:08:09" the month starts at 5, the day at 8, the hour at 11, the minutes at
  // 14 and the seconds at 17.
  const QDate fecha(anio, Numero(Tramo(f, 5, 2)), Numero(Tramo(f, 8, 2)));
  const QTime hora(Numero(Tramo(f, 11, 2)), Numero(Tramo(f, 14, 2)), Numero(Tramo(f, 17, 2)));
  // QDate accepts years before 1, hence the separate test.
  if (anio < 1 || anio > 9999 || !fecha.isValid() || !hora.isValid()) return LineaZK::Fecha;
  r.Instante = QDateTime(fecha, hora);
  return LineaZK::Ok;
}

// The false keeps this lookup from opening a closed connection.
QSqlDatabase ImportacionZK::db() const { return QSqlDatabase::database(conexion_, false); }

int ImportacionZK::InsertProceso() {
  NuevoProceso p;
  p.TipoProceso = kTipoArchivoZK;
  p.TipoEjecucion = 0;
  p.Intentos = 1;
  p.Status = kSinEjecutar;
  p.IP = p.Modelo = p.Serial = kOrigenArchivoZK;
  QMutexLocker candado(&CandadoProcesos());
  // The qualifier is needed: the member of the same name hides the namespace's function.
  return server::InsertProceso(db(), p, [](FallaProceso f, const QString& error) {
    Bitacora(kContexto,
             f == FallaProceso::Lectura ? QStringLiteral("Error al leer la tabla TSProcesos")
                                        : QStringLiteral("Error al actualizar el Proceso"),
             error);
  });
}

bool ImportacionZK::UpdateProceso(int idProceso, int status, int estacion) {
  const Resultado<> r = ejecutaEnTransaccion(
      db(),
      QStringLiteral(
          "UPDATE TSProcesos SET Status = ?, Estacion = ?, FechaFIN = CURRENT_TIMESTAMP WHERE ID_Proceso = ?"),
      {status, estacion, idProceso});
  if (r) {
    // Reached only once the update has succeeded; a failed one is just logged.
    CorridasAbiertas::Instancia().Cierra(CorridasAbiertas::Proceso, idProceso, db());
    return true;
  }
  Bitacora(kContexto, QStringLiteral("Error al actualizar el Proceso"), r.error());
  return false;
}

int ImportacionZK::Nuevos(int idProceso) {
  const Resultado<int> n = ChecadasDelProceso(db(), idProceso);
  if (!n) Bitacora(kContexto, QStringLiteral("Error al leer la tabla TSChecadas"), n.error());
  // 0 can also mean that the count failed; the log tells which.
  return n ? *n : 0;
}

ImportacionZK::Resumen ImportacionZK::Importa(const QString& archivo, const Rango& rango,
                                              const std::function<bool(int)>& antesDeLinea) {
  Resumen r;
  // A failed insert gives -1 and does not stop the import; the row is then not closed below.
  r.idProceso = InsertProceso();
  int estacion = 0;
  QFile f(archivo);
  // No early return: isOpen keeps the loop from running, and the process row is still closed with
  // errors.
  if (!f.open(QIODevice::ReadOnly)) {
    Bitacora(kContexto, QStringLiteral("Error al abrir el archivo|") + archivo, f.errorString());
    r.errores = true;
  }
  LectorLineas lector(f, kLargoMaximoLineaZK);
  QByteArray crudo;
  while (f.isOpen() && lector.Siguiente(crudo)) {
    const int k = ++r.leidos;
    if (antesDeLinea && antesDeLinea(k)) {
      r.cancelado = true;
      break;
    }
    if (lector.Larga()) {
      Bitacora(kContexto, QStringLiteral("Error en la estructura del archivo (renglón de más de %1 caracteres)|Línea: %2")
                              .arg(kLargoMaximoLineaZK)
                              .arg(k));
      r.errores = true;
      continue;
    }
    // One character per byte, so the date's positions hold whatever the bytes are.
    const QString linea = QString::fromLatin1(crudo);
    RegistroZK reg;
    switch (LeeLineaZK(linea, reg)) {
      case LineaZK::Vacia:
        Bitacora(kContexto, QStringLiteral("Error en la estructura del archivo (cadena vacía)|Línea: %1").arg(k));
        r.errores = true;
        continue;
      case LineaZK::Estructura:
        Bitacora(kContexto, QStringLiteral("Error en la estructura del archivo|Línea: %1").arg(k));
        r.errores = true;
        continue;
      case LineaZK::Fecha:
        estacion = reg.Estacion;
        Bitacora(kContexto, QStringLiteral("Error en la estructura de la fecha|Línea: %1").arg(k));
        r.errores = true;
        continue;
      case LineaZK::Ok: estacion = reg.Estacion; break;
    }
    // Both ends of the range are included. A record outside it is no error, yet its station has
    // already been noted.
    if (!rango.todos && (reg.Instante < rango.desde || reg.Instante > rango.hasta)) continue;
    ++r.procesados;
    Checada c;
    c.ID = reg.Empleado;
    c.Fecha = reg.Instante;
    c.TipoChecada = reg.InOut;
    c.Verificacion = reg.Verify;
    c.WorkCode = reg.WorkCode;
    // The lock lives inside the lambda, so it is free again before a refusal is logged or the next
    // line is read.
    const Resultado<> escrita = [&] {
      QMutexLocker candado(&CandadoChecadas());
      return RegistraChecada(
          db(), c,
          OrigenChecada{kOrigenArchivoZK, kOrigenArchivoZK, kOrigenArchivoZK, reg.Estacion, 0, 0, r.idProceso});
    }();
    if (!escrita) {
      // The refused line is reported; the rest of the file goes on, unless
      // another workstation held the rows for the whole bound: then the rest
      // waits for the next import of the file.
      Bitacora(QStringLiteral("Lectura de Archivo ZK"), QStringLiteral("Error al actualizar el Programa|Error: "),
               escrita.error() + QStringLiteral("|Línea: %1").arg(k));
      r.errores = true;
      if (ClaseConflicto(escrita) == Conflicto::Cancelada) {
        Bitacora(kContexto, QStringLiteral("Importación detenida en la línea %1: las líneas siguientes no se "
                                           "guardaron; importe el archivo otra vez")
                                .arg(k));
        break;
      }
    }
  }
  // The loop ends alike on a read error and at the end of the file; asked before close, which
  // clears the error text.
  if (lector.Error()) {
    Bitacora(kContexto, QStringLiteral("Error al leer el archivo|") + archivo, f.errorString());
    r.errores = true;
  }
  f.close();
  if (r.idProceso > 0) UpdateProceso(r.idProceso, r.errores || r.cancelado ? kConErrores : kOk, estacion);
  r.nuevos = Nuevos(r.idProceso);
  return r;
}

}  // namespace tornix::server
