#include "LecturaRegistros.h"

#include "zkem/sdk/CZKEM.h"
#include "ProgramaDia.h"
#include "shared/Transaccion.h"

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

Resultado<> RegistraChecada(const QSqlDatabase& db, const Checada& c, const OrigenChecada& o) {
  // P_R_ASISTENCIA(ACLAVEEMPLEADO, AHORACHECADA, ATIPOCHECADA, AVERIFICACION, AWORKCODE, ASERIAL, AMODELO, AIP,
  //                AESTACION, AID_PROGRAMA, AID_PROGRAMADIA, AID_PROCESO)
  return ejecutaEnTransaccion(db,
                              QStringLiteral("EXECUTE PROCEDURE P_R_ASISTENCIA(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                              {c.ID, c.Fecha, c.InOutMode, c.VerifyMode, c.WorkCode, o.Serial, o.Modelo, o.IP,
                               o.Estacion, o.IDPrograma, o.IDProgramaDia, o.IDProceso});
}

}  // namespace tornix::server
