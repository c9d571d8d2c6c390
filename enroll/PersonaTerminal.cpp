/*
 * Connects to one terminal and moves one person's record, fingerprints, face and access settings
 * between memory and that unit. Abre creates the client and its session, refuses a unit whose
 * serial differs from the stored one, and keeps the facts it read. PersonaTerminal holds only
 * references to a client and its facts, so both must outlive it. The facts choose between the
 * calls for TFT units, which take the ID as text, and those for the others, which take it as a
 * number. Reads return an empty optional on failure, so that a failed read is not taken for an
 * empty value.
 */
#include "PersonaTerminal.h"

#include "shared/Tools.h"
#include "terminales/UsuarioTerminal.h"

namespace tornix::enroll {

namespace {
const QString kEnroll = QStringLiteral("Enroll");
const QString kTornixEnroll = QStringLiteral("TornixEnroll");
}  // namespace

// ---- the link

EnlaceEnroll::EnlaceEnroll() = default;
EnlaceEnroll::~EnlaceEnroll() { Cierra(); }

Resultado<HechosTerminal> EnlaceEnroll::Abre(const QSqlDatabase& db, const Estacion& e,
                                             const std::function<void(CZKEM&, const HechosTerminal&)>& alAbrir) {
  Cierra();
  destino_ = e;
  zk_ = std::make_unique<CZKEM>();
  // The session gets a raw pointer to the client, so the session has to be released before zk_
  // wherever the two are dropped.
  sesion_ = std::make_unique<SesionTerminal>(zk_.get());
  QString falla;
  if (AbreTerminal(*sesion_, db, {e.estacion, e.ip, false, {}, kEnroll, false}, falla) !=
      SesionTerminal::Resultado::Conectada) {
    // There is no connected session to close here, so both objects are simply dropped, and Abrio
    // then answers false.
    sesion_.reset();
    zk_.reset();
    return Error{falla};
  }
  HechosTerminal h;
  // Model and serial are enough for the identity check; the other facts are read once the unit is
  // known to be the expected one.
  LeeHechos(*zk_, h, hModelo | hSerial);
  // Both sides are trimmed, so a stored "ABC1 " still matches "ABC1" from the unit.
  if (h.Serial.trimmed() != e.serial.trimmed()) {
    Cierra();
    return Error{QStringLiteral("Los datos de la Terminal difieren de los de la DB")};
  }
  zk_->RegEvent(1, 65535);
  LeeHechos(*zk_, h, hRostro | hAlgoritmo | hSDK | hModelo | hFirmware | hTFT | hTarjeta);
  // Kept in the member before alAbrir runs, so that the callback gets a reference that outlives
  // this call; the local h would not.
  hechos_ = h;
  if (alAbrir) alAbrir(*zk_, hechos_);
  return hechos_;
}

void EnlaceEnroll::Cierra() {
  // The session says goodbye while the client still exists, then goes before it. Calling this on a
  // closed link does nothing, which lets Abre and the destructor call it without a check.
  if (sesion_) sesion_->Cierra();
  sesion_.reset();
  zk_.reset();
}

// Conectado is asked only when both objects exist, so a closed link gives false instead of a null
// dereference.
bool EnlaceEnroll::Abierto() const { return sesion_ && zk_ && zk_->Conectado(); }

// ---- writing

bool PersonaTerminal::EscribeDatos(const DatosPersona& p, Avisos& avisos) {
  // The card number is only set in the client here; the user write below sends it along with the
  // record, so it has to come first.
  if (h_.LeeTarjetas()) zk_.SetStrCardNumber(p.tarjeta);
  if (EscribeUsuario(zk_, h_.isTFTMachine, p.id, p.nombre, p.password, p.privilegio, true)) {
    avisos << QStringLiteral("Se actualizó la terminal");
    return true;
  }
  // The error code is fetched before any other call to the client could replace it.
  const QString texto = TextoFallaTerminal(QStringLiteral("Error al actualizar la terminal"), UltimoError(zk_));
  avisos << texto;
  Bitacora(kTornixEnroll, texto);
  return false;
}

void PersonaTerminal::EscribeHuellas(int id, const Celdas& t9, const Celdas& t10) {
  const bool tft = h_.isTFTMachine;
  // Fingers are deleted first so that an empty cell also removes what the unit held. With cells
  // for fingers 0 and 5 only, the other fingers get no new template after their deletion.
  for (int dedo = 0; dedo < usuarios::kDedos; ++dedo) BorraPlantilla(zk_, tft, id, dedo);
  const int algoritmo = celda::Generacion(h_.ZKAlgoritmo);
  const QString fw = TextoFirmware(h_.FirmwareVersion);
  for (int dedo = 0; dedo < usuarios::kDedos; ++dedo) {
    // A generation other than 10 takes the version 9 cells. An empty cell has nothing to write and
    // is no error.
    const QString plantilla = celda::Plantilla(algoritmo == 10 ? t10[dedo] : t9[dedo]);
    if (plantilla.isEmpty()) continue;
    // A finger that fails is logged and the loop goes on, so one bad template does not keep the
    // rest from the unit.
    if (EscribePlantilla(zk_, tft, h_.FirmwareVersion, h_.ZKAlgoritmo, id, dedo, plantilla)) continue;
    QString texto;
    if (tft)
      texto = QStringLiteral("Error al actualizar el template, TFT: Si, Firmware: %1, Algoritmo: %2")
                  .arg(fw)
                  .arg(algoritmo);
    else if (algoritmo == 10)
      texto = QStringLiteral("Error al actualizar el template, B&W: Alg.: 10, Firmware: %1, Algoritmo: 10").arg(fw);
    else
      texto = QStringLiteral("Error al actualizar el template, TFT: No, Firmware: %1, Algoritmo: 9").arg(fw);
    Bitacora(kTornixEnroll, texto);
  }
}

bool PersonaTerminal::EscribeRostro(int id, const QString& celdaRostro, Avisos& avisos) {
  // Nothing to do counts as success, so callers may call this for any person and unit without
  // seeing a false failure.
  if (!h_.isIFace || id == 0) return true;
  const QString plantilla = celda::Plantilla(celdaRostro);
  if (plantilla.isEmpty()) return true;
  if (zk_.SetUserFaceStr(1, QString::number(id), usuarios::kIndiceRostro, plantilla, int(plantilla.size())))
    return true;
  avisos << QStringLiteral("Error al escribir el template de Rostro");
  // The template itself stays out of the log.
  Bitacora(kTornixEnroll,
           QStringLiteral("Error al escribir el template de Rostro, ID: %1 largo: %2").arg(id).arg(plantilla.size()));
  return false;
}

void PersonaTerminal::EscribeAcceso(int id, int grupo, const std::array<int, 3>& zonas) {
  if (id == 0) return;
  // If GetACFun leaves ac alone, it stays -1 and the access data is still sent; only a reported 0
  // skips it.
  int ac = -1;
  zk_.GetACFun(ac);
  if (ac == 0) return;
  zk_.SetUserGroup(1, id, grupo);
  // Zones 1, 4 and 0 are sent as "1:4:0", in slot order.
  zk_.SetUserTZStr(1, id, QStringLiteral("%1:%2:%3").arg(zonas[0]).arg(zonas[1]).arg(zonas[2]));
}

// ---- reading

std::optional<UsuarioLeido> PersonaTerminal::LeeDatos(int id) {
  UsuarioLeido u;
  u.id = id;
  const bool leido = h_.isTFTMachine
                         ? zk_.SSR_GetUserInfo(1, QString::number(id), u.nombre, u.password, u.privilegio, u.habilitado)
                         : zk_.GetUserInfo(1, id, u.nombre, u.password, u.privilegio, u.habilitado);
  if (!leido) return std::nullopt;
  return u;
}

std::optional<Celdas> PersonaTerminal::LeeHuellas(int id) {
  Celdas celdas;
  for (int dedo = 0; dedo < usuarios::kDedos; ++dedo) {
    QString plantilla;
    switch (LeePlantilla(zk_, h_.isTFTMachine, h_.ZKAlgoritmo, id, dedo, plantilla)) {
      case Lectura::Leida: break;
      // An absent finger goes on as an empty template, so the loop still fills its cell and the
      // later fingers keep their positions.
      case Lectura::Ausente: plantilla.clear(); break;
      // A broken link is no missing finger: what the database holds stays.
      case Lectura::Fallida: return std::nullopt;
    }
    celdas[dedo] = celda::Construye(h_.Encabezado(), plantilla);
  }
  return celdas;
}

std::optional<QString> PersonaTerminal::LeeRostro(int id) {
  if (!h_.isIFace) return QString();
  QString rostro;
  // The qualified name reaches the free function; inside this class the plain name would find the
  // member itself.
  const Lectura l = enroll::LeeRostro(zk_, id, rostro);
  if (l == Lectura::Fallida) return std::nullopt;
  // A face of blanks only counts as no face, so no cell with a header and no template gets built.
  if (l != Lectura::Leida || rostro.trimmed().isEmpty()) return QString();
  return celda::Construye(h_.Encabezado(), rostro);
}

// ---- deleting

bool PersonaTerminal::SuprimeUsuario(int id, const QString& ip, Avisos& avisos) {
  if (BorraUsuario(zk_, h_.isTFTMachine, id)) {
    avisos << QStringLiteral("Se suprimió al usuario %1 de la terminal").arg(id);
    return true;
  }
  if (h_.isTFTMachine) {
    avisos << QStringLiteral("Error al suprimir al usuario de la terminal");
    Bitacora(kTornixEnroll,
             QStringLiteral("Error al usuario de la terminal, ID: %1 IP: %2 Modelo: %3").arg(id).arg(ip, h_.Modelo));
  } else {
    avisos << QStringLiteral("Error al suprimir el template de Huella");
    Bitacora(kTornixEnroll, QStringLiteral("Error al suprimir el template de Huella, ID: %1").arg(id));
  }
  return false;
}

bool PersonaTerminal::SuprimeHuella(int id, int dedo, Avisos& avisos) {
  if (BorraPlantilla(zk_, h_.isTFTMachine, id, dedo)) return true;
  avisos << (h_.isTFTMachine ? QStringLiteral("Error al suprimir el template de Hella")
                             : QStringLiteral("Error al suprimir el template de Huella"));
  Bitacora(kTornixEnroll, QStringLiteral("Error al suprimir el template de Huella, ID: %1").arg(id));
  return false;
}

bool PersonaTerminal::SuprimeRostro(int id, Avisos& avisos) {
  if (zk_.DelUserFace(1, QString::number(id), usuarios::kIndiceRostro)) return true;
  avisos << QStringLiteral("Error al suprimir el template de Rostro");
  Bitacora(kTornixEnroll, QStringLiteral("Error al suprimir el template de Rostro, ID: %1").arg(id));
  return false;
}

// ---- enrolment

bool PersonaTerminal::IniciaEnrolamiento(int id, int dedo, int& codigo) {
  // An operation still pending at the unit is cancelled first, so that it does not stand in the
  // way of the new enrolment.
  zk_.CancelOperation();
  bool inicio;
  if (h_.isTFTMachine) {
    // The unit is refreshed only when the deletion succeeded; a finger without a template left
    // nothing to refresh.
    if (zk_.SSR_DelUserTmpExt(1, QString::number(id), dedo)) zk_.RefreshData(1);
    inicio = zk_.StartEnrollEx(QString::number(id), dedo, 0);
  } else {
    if (zk_.DelUserTmp(1, id, dedo)) zk_.RefreshData(1);
    inicio = zk_.StartEnroll(id, dedo);
  }
  // codigo is written only on refusal; after a successful start it keeps the caller's value.
  if (!inicio) codigo = UltimoError(zk_);
  return inicio;
}

std::optional<QString> PersonaTerminal::PlantillaEnrolada(int id, int dedo) {
  QString plantilla;
  // An absent template and a failed read give the same empty result here, unlike in LeeHuellas.
  // The text returned is the bare template, without the header of a cell.
  if (LeePlantilla(zk_, h_.isTFTMachine, h_.ZKAlgoritmo, id, dedo, plantilla) != Lectura::Leida) return std::nullopt;
  return plantilla;
}

}  // namespace tornix::enroll
