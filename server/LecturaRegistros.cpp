#include "LecturaRegistros.h"

#include "zkem/sdk/CZKEM.h"
#include "ProgramaDia.h"
#include "shared/Transaccion.h"

#include <QMutexLocker>
#include <QSqlError>
#include <QSqlQuery>

namespace tornix::server {

void LeeChecadas(CZKEM& zk, bool tft, const std::function<bool(const QDateTime&)>& dentro, QVector<Checada>& lista,
                 int& leidos, const std::function<void(int)>& progreso,
                 const std::function<void(const QString&)>& errorRegistro) {
  for (;;) {
    QString enroll;
    int tMaquina = 0, eMaquina = 0, idEntero = 0;
    int verify = 0, inout = 0, anio = 0, mes = 0, dia = 0, hora = 0, minuto = 0, segundo = 0, workcode = 0;
    bool hay;
    if (tft) {
      hay = zk.SSR_GetGeneralLogData(1, enroll, verify, inout, anio, mes, dia, hora, minuto, segundo, workcode);
    } else {
      hay = zk.GetGeneralLogData(1, tMaquina, idEntero, eMaquina, verify, inout, anio, mes, dia, hora, minuto);
    }
    if (!hay) break;
    ++leidos;
    if (progreso) progreso(leidos);
    const int id = tft ? enroll.trimmed().toInt() : idEntero;
    const QDateTime fecha(QDate(anio, mes, dia), QTime(hora, minuto, segundo, 0));
    if (!fecha.isValid()) {
      if (errorRegistro)
        errorRegistro(QStringLiteral("Fecha no válida: %1/%2/%3 %4:%5:%6")
                          .arg(anio)
                          .arg(mes)
                          .arg(dia)
                          .arg(hora)
                          .arg(minuto)
                          .arg(segundo));
      continue;
    }
    if (dentro(fecha) && id >= 1) lista.append({id, verify, inout, workcode, fecha});
  }
}

QString TextoFalla(const CZKEM& zk, const QString& paso) {
  int codigo = 0;
  zk.GetLastError(codigo);
  return QStringLiteral("%1: Código de Error: %2 %3").arg(paso).arg(codigo).arg(CZKEM::TextoError(codigo));
}

namespace {
// P_R_ASISTENCIA(ACLAVEEMPLEADO, AHORACHECADA, ATIPOCHECADA, AVERIFICACION, AWORKCODE, ASERIAL, AMODELO, AIP,
//                AESTACION, AID_PROGRAMA, AID_PROGRAMADIA, AID_PROCESO)
const QString kLlamada = QStringLiteral("EXECUTE PROCEDURE P_R_ASISTENCIA(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

QVariantList argumentos(const Checada& c, const OrigenChecada& o) {
  return {c.ID,     c.Fecha, c.InOutMode, c.VerifyMode, c.WorkCode,      o.Serial,
          o.Modelo, o.IP,    o.Estacion,  o.IDPrograma, o.IDProgramaDia, o.IDProceso};
}
}  // namespace

Resultado<> RegistraChecada(const QSqlDatabase& db, const Checada& c, const OrigenChecada& o) {
  return ejecutaEnTransaccion(db, kLlamada, argumentos(c, o));
}

bool RegistraChecadas(const QSqlDatabase& db, const QVector<Checada>& lista, const OrigenChecada& o,
                      const std::function<void(const Checada&, const QString&)>& falla,
                      const std::function<bool()>& sigue) {
  bool todas = true;
  for (qsizetype i = 0; i < lista.size();) {
    if (sigue && !sigue()) return false;
    const qsizetype inicio = i, fin = qMin(lista.size(), i + kChecadasPorGrupo);
    QMutexLocker candado(&CandadoChecadas());
    Transaccion t(db);
    QVector<qsizetype> escritas;
    bool interrumpida = false;
    QString error;
    if (!t.iniciada()) {
      error = t.error().isEmpty() ? kMsgSinConexion : t.error();
    } else {
      QSqlQuery q(t.db());
      if (q.prepare(kLlamada)) {
        for (; i < fin; ++i) {
          if (i > inicio && sigue && !sigue()) {
            interrumpida = true;
            break;
          }
          const QVariantList valores = argumentos(lista[i], o);
          for (int k = 0; k < valores.size(); ++k) q.bindValue(k, valores[k]);
          if (q.exec()) {
            escritas << i;
          } else {
            todas = false;
            falla(lista[i], q.lastError().text());
          }
        }
      } else {
        error = q.lastError().text();
      }
    }
    if (!error.isEmpty()) {
      // No transaction or no call for the group: none of its punches was written.
      for (; i < fin; ++i) falla(lista[i], error);
      todas = false;
      continue;
    }
    const Resultado<> r = t.confirma();
    if (!r) {
      todas = false;
      for (const qsizetype k : escritas) falla(lista[k], r.error());
    }
    if (interrumpida) return false;
  }
  return todas;
}

}  // namespace tornix::server
