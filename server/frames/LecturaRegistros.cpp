/*
 * Turns the log held by the terminal control into a list of punches, and writes punches to the
 * database one at a time. LeeRegistros fills the list without touching the database;
 * RegistraChecada stores one entry in its own transaction while holding CandadoChecadas.
 * CandadoProcesoID is not taken here, so code that needs it must lock it itself.
 */
#include "LecturaRegistros.h"

#include "CZKEM.h"

#include <QSqlError>
#include <QSqlQuery>

namespace tornix {

QMutex& CandadoProcesoID() {
  static QMutex m;
  return m;
}

QMutex& CandadoChecadas() {
  static QMutex m;
  return m;
}

void LeeRegistros(CZKEM& zk, bool tft, const VentanaLectura& ventana, QVector<ChecadaLeida>& lista, int& leidos,
                  const std::function<void(int)>& progreso, const std::function<void(const QString&)>& errorRegistro) {
  for (;;) {
    ChecadaLeida c;
    int anio = 0, mes = 0, dia = 0, hora = 0, minuto = 0, segundo = 0;
    if (tft) {
      QString numero;
      if (!zk.SSR_GetGeneralLogData(1, numero, c.verifyMode, c.inOutMode, anio, mes, dia, hora, minuto, segundo,
                                    c.workCode))
        break;
      bool ok = false;
      c.id = numero.trimmed().toInt(&ok);
      // Text that is not a whole number, such as "12A", becomes 0 and is dropped by the id test
      // below, though it still counts in leidos.
      if (!ok) c.id = 0;
    } else {
      int maquina = 0, otra = 0;
      if (!zk.GetGeneralLogData(1, maquina, c.id, otra, c.verifyMode, c.inOutMode, anio, mes, dia, hora, minuto))
        break;
      // This call gives no seconds or work code, so segundo stays 0 and times fall on the whole
      // minute.
      c.workCode = 0;
    }
    ++leidos;
    if (progreso) progreso(leidos);
    c.fecha = QDateTime(QDate(anio, mes, dia), QTime(hora, minuto, segundo));
    if (!c.fecha.isValid()) {
      if (errorRegistro)
        errorRegistro(QStringLiteral("Fecha inválida %1-%2-%3 %4:%5:%6")
                          .arg(anio).arg(mes).arg(dia).arg(hora).arg(minuto).arg(segundo));
      continue;
    }
    if (ventana.dentro(c.fecha) && c.id >= 1) lista.push_back(c);
  }
}

bool RegistraChecada(QSqlDatabase db, const ChecadaLeida& c, const OrigenChecada& o, QString* error) {
  QMutexLocker candado(&CandadoChecadas());
  if (!db.isOpen()) {
    *error = QStringLiteral("Sin conexión con la DB");
    return false;
  }
  if (!db.transaction()) {
    *error = db.lastError().text();
    return false;
  }
  QSqlQuery q(db);
  q.prepare(QStringLiteral(
      "EXECUTE PROCEDURE P_R_ASISTENCIA(:ACLAVEEMPLEADO, :AHORACHECADA, :ATIPOCHECADA, :AVERIFICACION, :AWORKCODE, "
      ":ASERIAL, :AMODELO, :AIP, :AESTACION, :AID_PROGRAMA, :AID_PROGRAMADIA, :AID_PROCESO)"));
  // Binding is by position, so this order must match the placeholders in the statement.
  const QVariant valores[] = {c.id,       c.fecha,      c.inOutMode,   c.verifyMode,    c.workCode,
                              o.serial,   o.modelo,     o.ip,          o.estacion,      o.idPrograma,
                              o.idProgramaDia, o.idProceso};
  for (int i = 0; i < 12; ++i) q.bindValue(i, valores[i]);
  // When only the commit fails, q holds no error and the text comes from the connection.
  if (q.exec() && db.commit()) return true;
  *error = q.lastError().isValid() ? q.lastError().text() : db.lastError().text();
  db.rollback();
  return false;
}

}  // namespace tornix
