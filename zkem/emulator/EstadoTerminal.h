#pragma once
// What an emulated terminal holds: profile switches, options, clock offset,
// users, attendance and operation logs, fingerprint templates, faces, time
// zones, groups, short messages and their user links; sections of the JSON
// state that this build does not interpret are kept and saved unchanged.
//
// JSON state file:
//   { "generacion": "TFT" | "BW", "extendido": bool, "firmware": text,
//     "desfaseReloj": seconds, "opciones": { name: value, ... },   // COMKey = key
//     "capacidad": { "usuarios", "huellas", "asistencia", "rostros" },
//     "usuarios": [ { "uid", "id", "nombre", "password", "privilegio",
//                     "tarjeta", "grupo", "zonas", "tz": [z1, z2, z3] } ],
//     "asistencia": [ [uid, "user ID", verify, state, "yyyy-MM-dd HH:mm:ss", workCode], ... ],
//     "operaciones": [ [admin, op, "yyyy-MM-dd HH:mm:ss", p1, p2, p3, p4], ... ],
//     "huellas": [ { "uid", "dedo", "algoritmo", "bandera", "plantilla": base64 } ],
//     "caras": [ { "uid", "indice", "bandera", "usado", "verificaciones", "datos": base64 } ],
//     "zonasHorarias": [ { "indice", "zh": 56 digits } ],
//     "grupos": [ { "grupo", "tz": [z1, z2, z3], "verificacion", "festivos" } ],
//     "sms": [ { "id", "etiqueta", "minutos", "inicio": "yyyy-MM-dd HH:mm:ss" | "", "texto" } ],
//     "usuarioSms": [ [uid, sms ID], ... ], "tamanoSms": 72 | 332,
//     ...other sections kept as they are }
// Text fields are Latin-1 on the wire. The user zones of "tz" are the TFT
// record's own zones and, on BW units, the zones set by CMD_USERTZ_WRQ.

#include "zkem/protocol/Acceso.h"
#include "zkem/protocol/Biometria.h"
#include "zkem/protocol/Registros.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMap>
#include <QString>

#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace tornix::zk {

struct EstadoTerminal {
  Generacion generacion = Generacion::TFT;
  bool extendido = false;    // BW: 16-byte attendance records (~ExtendFmt=1)
  bool invertido16 = false;  // 16-byte records with verify @8 and state @9
  bool rostros = false;      // face unit: 92-byte counters block
  QByteArray firmware = "Ver 6.60 Apr 28 2015";
  qint64 desfaseReloj = 0;  // seconds added to the host clock
  QMap<QByteArray, QByteArray> opciones;
  uint32_t capUsuarios = 10000, capHuellas = 10000, capAsistencia = 200000, capRostros = 0;

  // Users ordered by uid.
  std::vector<Usuario> usuarios;
  // Every record carries uid, text user ID and numeric user number, so it
  // serves any record layout.
  std::vector<Checada> asistencia;
  std::vector<Operacion> operaciones;

  // Templates by uid, finger and algorithm; a unit serves those of its own algorithm.
  struct Plantilla {
    uint8_t bandera = kHuellaNormal;
    QByteArray datos;
    bool operator==(const Plantilla&) const = default;
  };
  using ClaveHuella = std::tuple<uint16_t, uint8_t, int>;  // uid, finger, algorithm
  std::map<ClaveHuella, Plantilla> huellas;
  // Faces by uid and face index (the record's uid field is the key's).
  std::map<std::pair<uint16_t, uint8_t>, Rostro> caras;
  std::map<int, ZonaHoraria> zonasHorarias;  // by index 1-50
  // Groups with settings of their own; the other groups of the range hold no zones.
  std::map<int, GrupoZonas> grupos;
  std::map<uint16_t, Sms> mensajes;                    // by message ID
  std::set<std::pair<uint16_t, uint16_t>> enlacesSms;  // uid, message ID
  int tamanoSms = kSmsTFT;                             // record size the unit takes

  QJsonObject otros;  // sections kept for later features

  // A fresh terminal of a generation with its factory options.
  static EstadoTerminal nuevo(Generacion g, bool extendido = false);

  uint32_t clave() const { return opciones.value("COMKey").toUInt(); }
  void ponClave(uint32_t clave) { opciones["COMKey"] = QByteArray::number(clave); }
  FormatoChecada formato() const;
  QDateTime ahora() const { return QDateTime::currentDateTime().addSecs(desfaseReloj); }

  const Usuario* usuarioPorUid(uint16_t uid) const;
  // By the user ID applications see: text ID on TFT, PIN2 in decimal on BW.
  const Usuario* usuarioPorId(const QString& id) const;
  // Inserts or replaces by uid, keeping the order.
  void ponUsuario(const Usuario& u);
  // Removes the user with its templates, faces and message links.
  bool quitaUsuario(uint16_t uid);
  uint16_t uidLibre() const;  // 0 when full

  // Fingerprint algorithm of the unit: 10 when ~ZKFPVersion says so, else 9.
  int algoritmo() const;
  // The user's template of that finger in the unit's algorithm.
  const Plantilla* plantilla(uint16_t uid, uint8_t dedo) const;
  void ponPlantilla(uint16_t uid, uint8_t dedo, const Plantilla& p);
  bool quitaPlantilla(uint16_t uid, uint8_t dedo);
  int quitaPlantillas(uint16_t uid);      // every finger; how many went
  uint8_t dedoLibre(uint16_t uid) const;  // first finger without a template; kDedos when none
  bool tieneRostro(uint16_t uid) const;
  int quitaRostros(uint16_t uid);
  // Group settings as the unit reports them (a group without its own: no zones).
  GrupoZonas grupo(int numero) const;
  int maxGrupo() const { return generacion == Generacion::TFT ? kMaxGrupoTFT : kMaxGrupoBW; }
  // An attendance record for user `id` (uid and number filled from the user
  // table when the user exists; a numeric id is used as number otherwise).
  Checada checada(const QString& id, uint8_t verificacion, uint8_t estado, const QDateTime& hora,
                  uint32_t workCode = 0) const;
  Contadores contadores() const;

  QJsonObject aJson() const;
  static bool deJson(const QJsonObject& o, EstadoTerminal& out, QString* error);
  bool guarda(const QString& ruta, QString* error) const;
  static bool carga(const QString& ruta, EstadoTerminal& out, QString* error);

  // Test and demo data: `n` users (IDs 1..n, "Empleado n"), then `porDia`
  // punches per user and day for `dias` days ending yesterday, alternating
  // check-in/check-out between 07:00 and 19:00.
  void generaUsuarios(int n, int primerId = 1);
  void generaChecadas(int porDia, int dias, const QDate& hasta = QDate::currentDate().addDays(-1));
  // A synthetic template of the unit's algorithm on `dedos` fingers (0, 1, ...) of every user.
  void generaHuellas(int dedos);
};

}  // namespace tornix::zk
