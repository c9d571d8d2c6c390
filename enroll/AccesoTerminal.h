#pragma once
// Time zones, groups, users' access and short messages on a connected
// terminal: what is read of them and how each entry is written. Numbers the
// terminal's model does not accept are refused before anything is sent.

#include "ZH.h"

#include <QDateTime>
#include <QString>
#include <QVector>

#include <functional>

namespace tornix {
class CZKEM;
}

namespace tornix::enroll {

enum class Envio { Hecho, Rechazado, FueraDeRango };

// SetTZInfo of zone `clave` (1-50).
Envio EscribeZona(CZKEM& zk, int clave, const QString& zh);
// SSR_SetGroupTZ (zones, holidays 0, verify style 0) on a colour terminal, groups
// 1-99; SetGroupTZStr with the zones' TZStr on a black-and-white one, groups 1-5.
Envio EscribeGrupo(CZKEM& zk, bool tft, int grupo, const zh::Zonas& zonas);
// SetUserTZStr with the user's three zones (each 0 or 1-50).
Envio ZonasDeUsuario(CZKEM& zk, int id, const zh::Zonas& zonas);
// SetUserGroup with the user's group (the model's range).
Envio GrupoDeUsuario(CZKEM& zk, bool tft, int id, int grupo);

// A short message written anew (DeleteSMS, SetSMS with tag 253 public or 254
// personal, RefreshData); the start goes as "yyyy-MM-dd HH:mm:00".
void EscribeMensaje(CZKEM& zk, int clave, bool publico, int minutos, const QDateTime& inicio, const QString& texto);
// The personal link of a user (SSR_ calls with the ID as text on colour terminals).
bool EnlazaMensaje(CZKEM& zk, bool tft, int id, int clave);

struct ZonaLeida {
  int clave = 0;
  QString zh;
};
// Zones 1-50 that the terminal holds (GetTZInfo true and GetLastError 1);
// `avance` is told each index before it is asked.
QVector<ZonaLeida> LeeZonas(CZKEM& zk, const std::function<void(int)>& avance);

struct GrupoLeido {
  int clave = 0;
  zh::Zonas zonas{};
};
// Groups of the model's range: SSR_GetGroupTZ on colour terminals, GetGroupTZStr
// on black-and-white ones (a text of fewer than three parts adds nothing).
// `falla` gets each group the terminal could not return with GetLastError.
QVector<GrupoLeido> LeeGrupos(CZKEM& zk, bool tft, const std::function<void(int)>& avance,
                              const std::function<void(int grupo, int codigo)>& falla);

}  // namespace tornix::enroll
