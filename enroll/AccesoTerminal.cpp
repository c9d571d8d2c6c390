/*
 * Reads and writes access data on a connected terminal: time zones, groups, users' zones and
 * groups, and short messages. The zone and group writers check their numbers first, so
 * FueraDeRango means nothing was sent and Rechazado means the SDK call answered false. The readers
 * walk a fixed range of indexes and return only the entries they obtained.
 */
#include "AccesoTerminal.h"

#include "zkem/sdk/CZKEM.h"

namespace tornix::enroll {

Envio EscribeZona(CZKEM& zk, int clave, const QString& zh) {
  // `zh::` still names the namespace although a parameter is called zh, because lookup before `::`
  // skips variables.
  if (!zh::ZonaValida(clave)) return Envio::FueraDeRango;
  return zk.SetTZInfo(1, clave, zh) ? Envio::Hecho : Envio::Rechazado;
}

Envio EscribeGrupo(CZKEM& zk, bool tft, int grupo, const zh::Zonas& z) {
  if (!zh::GrupoValido(grupo, tft)) return Envio::FueraDeRango;
  const bool ok = tft ? zk.SSR_SetGroupTZ(1, grupo, z[0], z[1], z[2], 0, 0) : zk.SetGroupTZStr(1, grupo, zh::TZStr(z));
  return ok ? Envio::Hecho : Envio::Rechazado;
}

Envio ZonasDeUsuario(CZKEM& zk, int id, const zh::Zonas& z) {
  // The whole set is checked before the single call, so a bad third zone leaves the first two
  // unsent as well.
  for (int v : z)
    if (!zh::RanuraValida(v)) return Envio::FueraDeRango;
  return zk.SetUserTZStr(1, id, zh::TZStr(z)) ? Envio::Hecho : Envio::Rechazado;
}

Envio GrupoDeUsuario(CZKEM& zk, bool tft, int id, int grupo) {
  if (!zh::GrupoValido(grupo, tft)) return Envio::FueraDeRango;
  return zk.SetUserGroup(1, id, grupo) ? Envio::Hecho : Envio::Rechazado;
}

void EscribeMensaje(CZKEM& zk, int clave, bool publico, int minutos, const QDateTime& inicio, const QString& texto) {
  const QString desde = inicio.toString(QStringLiteral("yyyy-MM-dd HH:mm:00"));
  // The result is ignored: a key that holds no message yet must not stop the write.
  zk.DeleteSMS(1, clave);
  zk.SetSMS(1, clave, publico ? 253 : 254, minutos, desde, texto);
  zk.RefreshData(1);
}

bool EnlazaMensaje(CZKEM& zk, bool tft, int id, int clave) {
  if (tft) {
    zk.SSR_DeleteUserSMS(1, QString::number(id), clave);
    return zk.SSR_SetUserSMS(1, QString::number(id), clave);
  }
  zk.DeleteUserSMS(1, id, clave);
  return zk.SetUserSMS(1, id, clave);
}

QVector<ZonaLeida> LeeZonas(CZKEM& zk, const std::function<void(int)>& avance) {
  QVector<ZonaLeida> out;
  for (int i = 1; i <= zh::kMaxZona; ++i) {
    if (avance) avance(i);
    QString texto;
    int codigo = 0;
    // The list can have gaps: if only zones 1 and 3 are held it has two entries, so identify a
    // zone by `clave`, not by its position.
    if (zk.GetTZInfo(1, i, texto) && zk.GetLastError(codigo) && codigo == CZKEM::ErrOk) out.push_back({i, texto});
  }
  return out;
}

QVector<GrupoLeido> LeeGrupos(CZKEM& zk, bool tft, const std::function<void(int)>& avance,
                              const std::function<void(int, int)>& falla) {
  QVector<GrupoLeido> out;
  for (int n = 1; n <= zh::MaxGrupo(tft); ++n) {
    if (avance) avance(n);
    bool ok = false;
    GrupoLeido g{n, {}};
    if (tft) {
      int festivos = 0, verifica = 0;
      ok = zk.SSR_GetGroupTZ(1, n, g.zonas[0], g.zonas[1], g.zonas[2], festivos, verifica);
      if (ok) out.push_back(g);
    } else {
      QString texto;
      ok = zk.GetGroupTZStr(1, n, texto);
      if (ok)
        if (const auto z = zh::LeeTZStr(texto)) out.push_back({n, *z});
    }
    // A text that LeeTZStr rejects leaves `ok` true, so that group is skipped without a call to
    // `falla`.
    if (!ok && falla) {
      int codigo = 0;
      zk.GetLastError(codigo);
      falla(n, codigo);
    }
  }
  return out;
}

}  // namespace tornix::enroll
