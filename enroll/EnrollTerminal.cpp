/*
 * Runs the terminal side of the enrollment frame: choosing and connecting a station, capturing a
 * finger on it, and copying a person's record, fingers and face between database and terminal.
 * Handlers collect the frame's values on the window and hand a closure to Opera, which runs it on
 * the worker over the shared link and brings the result back to the window. Database writes go
 * through the frame's EscribeDB, chained from that result. Terminal events arrive queued on the
 * window, where enrolando_ filters those of a capture. A lost link leaves isConnectedTerminal set,
 * so the next operation opens it again.
 */
#include "EnrollTerminal.h"

#include "Enroll.h"
#include "terminales/TerminalEnroll.h"
#include "terminales/widgets/Estaciones.h"
#include "shared/widgets/EtiquetaRecortada.h"
#include "shared/widgets/GridKit.h"
#include "shared/widgets/Mensajes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

namespace tornix::enroll {

using namespace textos_enroll;

namespace {

const QString kPasswordIlegible = QStringLiteral("No se pudo leer el password guardado del usuario; capture uno nuevo");

// A label's number where the terminal wants one: 1 when empty or not a number.
int numeroOUno(const QString& texto) {
  // The flag tells a failed conversion from a real zero: " 12 " gives 12, "0" stays 0, and "" or
  // "abc" gives 1.
  bool ok = false;
  const int v = texto.trimmed().toInt(&ok);
  return ok ? v : 1;
}

// What a terminal operation of the frame brings back: its value, or why the
// link could not be opened again; whether it had to be opened again (with its
// facts) and whether it was lost meanwhile (with the client's code).
template <class T>
struct EnTerminal {
  // Empty when the link could not be opened, with the reason in `falla`. A value can come together
  // with `perdido`: the operation ran but the link broke on the way, so the value may be partial.
  std::optional<T> valor;
  QString falla;
  bool reabierto = false;
  HechosTerminal hechos;
  bool perdido = false;
  int codigo = 0;
};

}  // namespace

// The link is shared with the closures sent to the worker: each holds its own pointer, so the link
// lives until the last of them has been destroyed, whatever happens to the frame.
EnrollTerminal::EnrollTerminal() : enlace_(std::make_shared<EnlaceEnroll>()) {}

// The cast is unchecked: the object must be the base part of a TfraEnroll. It is not for use in
// the constructor, when the frame's own members do not exist yet.
TfraEnroll& EnrollTerminal::fr() { return static_cast<TfraEnroll&>(*this); }
QWidget* EnrollTerminal::ventana() { return &fr(); }

// Runs `op` on the worker and then `alTerminar` on the window with its result. `op` must return a
// value, as an optional cannot hold void. Without a connection, or with the worker busy, it
// returns without a word, so callers that must tell the user check isConnectedTerminal first.
template <class F, class G>
void EnrollTerminal::Opera(F op, G alTerminar) {
  using T = std::decay_t<std::invoke_result_t<F&, EnlaceEnroll&>>;
  if (!isConnectedTerminal || fr().trabajo_->Corriendo()) return;
  // Copied on the window: a reopening goes to the station chosen at the time of the call, and the
  // worker reads no field that the window may be changing.
  const EnlaceEnroll::Estacion destino{Estacion, IP, Serial};
  const bool iniciada = fr().trabajo_->Tarea(
      [this, e = enlace_, destino, op = std::move(op)](PasoTerminal& p) mutable {
        EnTerminal<T> r;
        if (!e->Abierto()) {
          // The terminal restarted or went away since: the link is opened again.
          const auto h = e->Abre(p.BaseDatos(kEnroll), destino,
                                 [this](CZKEM& zk, const HechosTerminal& hechos) { Engancha(zk, hechos); });
          // With no link `op` is not run, and `alTerminar` is not called either: the reason goes
          // to the status line instead.
          if (!h) {
            r.falla = h.error();
            return r;
          }
          r.reabierto = true;
          r.hechos = *h;
        }
        r.valor.emplace(op(*e));
        // The link was open just before `op`, so finding it closed here means that it broke during
        // the operation. The client is asked for its error code if Abrio() holds; otherwise the
        // code is ErrNoConectado.
        if (!e->Abierto()) {
          r.perdido = true;
          r.codigo = e->Abrio() ? UltimoErrorTerminal(e->zk()) : CZKEM::ErrNoConectado;
        }
        return r;
      },
      ventana(),
      [this, alTerminar = std::move(alTerminar)](EnTerminal<T> r) mutable {
        // The facts go in first because `alTerminar` may depend on them: FinEnrolamiento, for one,
        // picks the template array by ZKAlgoritmo.
        if (r.reabierto) AplicaHechos(r.hechos);
        // The busy mark comes off before `alTerminar`, which may start a step of its own, such as
        // a database write.
        fr().Ocupado(false);
        if (!r.valor) {
          fr().Status(r.falla);
          enlacePerdido_ = true;
          return;
        }
        alTerminar(std::move(*r.valor));
        // Marked after `alTerminar`, so the notice of the loss follows the notices that the
        // operation itself gives there.
        if (r.perdido) MarcaPerdida(r.codigo);
      });
  // Set just when the worker took the task: a refused one has no completion to take the mark off
  // again.
  if (iniciada) fr().Ocupado(true);
}

// Builds the station strip and returns its layout for the caller to place; the widgets belong to
// `padre`. It must run before TraeEstacion, AplicaHechos or MarcaPerdida, which write to these
// labels. The buttons are not connected to their handlers here.
QHBoxLayout* EnrollTerminal::CreaEstacion(QWidget* padre) {
  auto* arriba = new QHBoxLayout;
  auto* lblEnrolarDesde = new QLabel(QStringLiteral("Enrolar desde"), padre);
  lblEnrolarDesde->setObjectName(QStringLiteral("lblEnrolarDesde"));
  btnSeleccionaEstaciones = new QPushButton(QStringLiteral("..."), padre);
  btnSeleccionaEstaciones->setObjectName(QStringLiteral("btnSeleccionaEstaciones"));
  btnSeleccionaEstaciones->setFixedWidth(28);
  lblEstacion = new QLabel(padre);
  lblEstacion->setObjectName(QStringLiteral("lblEstacion"));
  lblEstacion->setMinimumWidth(30);
  lblModelo = new QLabel(padre);
  lblModelo->setObjectName(QStringLiteral("lblModelo"));
  lblIP = new EtiquetaRecortada(padre);
  lblIP->setObjectName(QStringLiteral("lblIP"));
  // The connection facts may be longer than the strip: the label gives way, ending
  // in "…" with the whole text in its tooltip.
  lblIP->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  lblIP->setMinimumWidth(120);
  btnConectar = new QPushButton(QStringLiteral("Conectar"), padre);
  btnConectar->setObjectName(QStringLiteral("btnConectar"));
  btnDesconectar = new QPushButton(QStringLiteral("Desconectar"), padre);
  btnDesconectar->setObjectName(QStringLiteral("btnDesconectar"));
  arriba->addWidget(lblEnrolarDesde);
  arriba->addWidget(btnSeleccionaEstaciones);
  arriba->addWidget(lblEstacion);
  arriba->addWidget(lblModelo);
  // The one widget with a stretch factor: it takes the width the others leave.
  arriba->addWidget(lblIP, 1);
  arriba->addWidget(btnConectar);
  arriba->addWidget(btnDesconectar);
  return arriba;
}

// Drops the connection as the window sees it at once, while the link itself is closed later on the
// worker, where the client lives. Clearing enrolando_ makes capture events still queued for the
// window be ignored.
void EnrollTerminal::CierraTerminal() {
  enrolando_ = false;
  enlacePerdido_ = false;
  isConnectedTerminal = false;
  fr().trabajo_->Envia([e = enlace_] { e->Cierra(); });
}

// Takes the station's data from the database into the fields and labels. On a read error or an
// unknown station it logs and returns with the previous station untouched. It opens no link:
// btnConectarClick does that with the IP left here.
void EnrollTerminal::TraeEstacion(int estacion) {
  const auto r = enrol::TraeEstacion(fr().conexion_.db(), estacion);
  if (!r) {
    Bitacora(kTornixEnroll, QStringLiteral("Error al leer la tabla TSZonasHorarias|Error: "), r.error());
    return;
  }
  if (!*r) {
    Bitacora(kEnroll, QStringLiteral("La estación %1 no existe").arg(estacion));
    return;
  }
  Estacion = estacion;
  IP = (*r)->ip;
  Modelo = (*r)->modelo;
  Serial = (*r)->serial;
  lblEstacion->setText(QString::number(estacion));
  lblIP->setText(IP);
  lblModelo->setText(Modelo);
  // Called last, as it registers the values of the fields just set.
  RegistraDefaultDeviceEnroll();
}

void EnrollTerminal::RegistraDefaultDeviceEnroll() {
  enrol::RegistraDefaultDeviceEnroll({Estacion, IP, Modelo, Serial});
}

// Disconnects first: a chosen station replaces Estacion, IP and Serial, and a link left open would
// still belong to the former one. The dialog is modal, so the pointer it gets to this object stays
// valid while it runs.
void EnrollTerminal::btnSeleccionaEstacionesClick() {
  btnDesconectarClick();
  TfrmSeleccionarEstaciones d(ventana());
  d.Opcion = kEnroll;
  d.ptr_Frame = this;
  d.move(btnSeleccionaEstaciones->mapToGlobal(btnSeleccionaEstaciones->rect().bottomLeft()));
  d.exec();
}

void EnrollTerminal::MuestraAvisos(const Avisos& a) {
  for (const QString& t : a.status) fr().Status(t);
}

// Takes over what the terminal told on opening, both on a first connection and when Opera opened
// the link again. The model from the database gives way to the one the terminal reports. Runs on
// the window, as it touches widgets.
void EnrollTerminal::AplicaHechos(const HechosTerminal& h) {
  isIFace = h.isIFace;
  ZKAlgoritmo = h.ZKAlgoritmo;
  EngineVersion = h.EngineVersion;
  Modelo = h.Modelo;
  ProductVersion = h.ProductVersion;
  isTFTMachine = h.isTFTMachine;
  FirmwareVersion = h.FirmwareVersion;
  CardFun = h.CardFun;
  lblIP->setText(QStringLiteral("IP: %1\tFirmware Version: %2\tSDK Version %3\t Algoritmo %4")
                     .arg(IP, TextoFirmware(FirmwareVersion), EngineVersion)
                     .arg(ZKAlgoritmo));
  lblIP->setToolTip(lblIP->text());
  // When the card function could not be read, the check box keeps the visibility it had.
  if (h.cardFunLeida) fr().cbModoLecturaRF->setVisible(h.LeeTarjetas());
  // The facts come from a link just opened, so an earlier loss no longer counts.
  enlacePerdido_ = false;
}

// Connects the client's events to the frame; the link calls it on the worker while opening, once
// the facts are known, since they decide which events are wanted. With the window as context
// object, each handler runs on the window's thread.
void EnrollTerminal::Engancha(CZKEM& zk, const HechosTerminal& h) {
  // The client lives on the worker, the frame on the window: the calls are queued.
  QObject::connect(&zk, &CZKEM::OnFingerFeature, ventana(), [this](int score) { CZKEMFingerFeature(score); });
  // One of the two enrollment events is connected, by type of terminal, so a capture's end reaches
  // FinEnrolamiento once per connection. They differ in the user number: text on TFT terminals, an
  // integer on the others.
  if (h.isTFTMachine)
    QObject::connect(&zk, &CZKEM::OnEnrollFingerEx, ventana(),
                     [this](const QString& n, int dedo, int r, int l) { CZKEMEnrollFingerEx(n, dedo, r, l); });
  else
    QObject::connect(&zk, &CZKEM::OnEnrollFinger, ventana(),
                     [this](int n, int dedo, int r, int l) { CZKEMEnrollFinger(n, dedo, r, l); });
  if (h.cardFunLeida && h.LeeTarjetas())
    QObject::connect(&zk, &CZKEM::OnHIDNum, ventana(), [this](quint32 tarjeta) { CZKEMHIDNum(tarjeta); });
}

// Tells the loss but leaves isConnectedTerminal true on purpose: Opera would refuse to run without
// it, and it is Opera that opens the link again.
void EnrollTerminal::MarcaPerdida(int codigo) {
  enlacePerdido_ = true;
  fr().Status(TextoFallaTerminal(QStringLiteral("Se perdió la conexión con la terminal en ") + IP, codigo) +
              QStringLiteral(". La siguiente operación se volverá a conectar"));
  lblIP->setText(QStringLiteral("IP: %1\tConexión perdida").arg(IP));
  lblIP->setToolTip(lblIP->text());
}

// Opens the link to the chosen station on the worker. A connection already up is dropped first,
// even if the check on the IP then ends the attempt.
void EnrollTerminal::btnConectarClick() {
  if (fr().trabajo_->Corriendo()) return;
  if (isConnectedTerminal) CierraTerminal();
  if (IP.trimmed().isEmpty()) {
    mensajes::Informacion(ventana(), kTornix, QStringLiteral("Seleccione una terminal"));
    return;
  }
  fr().Status(QStringLiteral("Conectandose a la terminal en ") + IP);
  const EnlaceEnroll::Estacion destino{Estacion, IP, Serial};
  const bool iniciada = fr().trabajo_->Tarea(
      [this, e = enlace_, destino](PasoTerminal& p) {
        return e->Abre(p.BaseDatos(kEnroll), destino, [this](CZKEM& zk, const HechosTerminal& h) { Engancha(zk, h); });
      },
      ventana(),
      [this](const Resultado<HechosTerminal>& r) {
        // Set from the result in both cases, so a failed attempt leaves the frame disconnected.
        isConnectedTerminal = r.ok();
        if (!r) {
          fr().Ocupado(false);
          fr().Status(r.error());
          return;
        }
        AplicaHechos(*r);
        fr().Ocupado(false);
        fr().Status(QStringLiteral("Conectado a ") + IP);
      });
  if (iniciada) fr().Ocupado(true);
}

// Releases the person and finger selection as well, since a capture in progress ends with the
// link. Without a connection it does nothing, so btnSeleccionaEstacionesClick can call it
// unconditionally.
void EnrollTerminal::btnDesconectarClick() {
  if (!isConnectedTerminal) return;
  fr().BloqueaSeleccion(false);
  CierraTerminal();
  fr().Status(QStringLiteral("Desconectado de ") + IP);
  fr().BotonesConexion(false);
}

// Starts a capture of the chosen finger for the focused person. The selection is locked and the
// finger marked once the terminal has accepted the command; the samples then arrive in
// CZKEMFingerFeature and the end in FinEnrolamiento.
void EnrollTerminal::btnIniciaEnrollClick() {
  const int id = fr().IDActual();
  if (id == 0 || !isConnectedTerminal || enrolando_) return;
  const int dedo = fr().DedoActual();
  // Asked of TFT terminals with older firmware: 6.5 brings up the question, 7.0 does not.
  if (isTFTMachine && FirmwareVersion < 6.6 &&
      mensajes::Pregunta(ventana(), kEnroll,
                         QStringLiteral("¡ Es probable que su terminal no soporte esta característica !\r\n"
                                        "Se suguiere que inicie el enrol desde la terminal\r\n"
                                        "¿Desea continuar de todas formas?")) != mensajes::Si)
    return;
  // A template counts as present under the terminal's own algorithm: with algorithm 10, a finger
  // stored just in Template9 is captured without asking.
  const bool hay =
      (ZKAlgoritmo == 9 && !fr().Template9[dedo].isEmpty()) || (ZKAlgoritmo == 10 && !fr().Template10[dedo].isEmpty());
  if (hay && mensajes::Pregunta(ventana(), kEnroll,
                                QStringLiteral("Ya hay un registro para este dedo\r\nEl template se perderá\r\n"
                                               "¿Desea recapturar la huella?")) != mensajes::Si)
    return;
  // Cleared before the terminal gets the command, so that no sample of the new capture can be
  // wiped or added to the count of the last one.
  GoodMuestra1 = GoodMuestra2 = GoodMuestra3 = false;
  NumMuestra = 0;
  Opera(
      [id, dedo](EnlaceEnroll& e) {
        int codigo = 0;
        const bool inicio = PersonaTerminal(e.zk(), e.Hechos()).IniciaEnrolamiento(id, dedo, codigo);
        return std::pair{inicio, codigo};
      },
      [this, id, dedo](std::pair<bool, int> r) {
        if (!r.first) {
          fr().Status(QStringLiteral("Función no soportada por la terminal (Código = %1)").arg(r.second));
          return;
        }
        // Person and finger are fixed until the result arrives.
        enrolID_ = id;
        // FinEnrolamiento stores the template under these two values, not under whatever the frame
        // shows by then.
        enrolDedo_ = dedo;
        fr().BloqueaSeleccion(true);
        fr().Status(QStringLiteral("Coloque su dedeo en el sensor de la terminal"));
        // The capture colour is provisional: each way out of the capture handled here reloads the
        // fingers with RecargaHuellas.
        fr().shpDedo[dedo]->PonColor(kColorDedoEnrolando);
      });
}

void EnrollTerminal::btnCancelarEnrollClick() {
  if (!enrolando_) return;
  // Sent straight to the worker instead of through Opera: it brings nothing back, and a link
  // already closed needs no cancelling, so it is not opened again for this.
  fr().trabajo_->Envia([e = enlace_] {
    if (!e->Abierto()) return;
    e->zk().CancelOperation();
    e->zk().EnableDevice(1, true);
    e->zk().StartIdentify();
  });
  fr().BloqueaSeleccion(false);
  fr().RecargaHuellas();
}

// Counts the samples of a capture and tells how each went; a score of 100 is a good one. Scores of
// 100, 0, 60 and 100 make three samples, as the 0 is not counted: the second is bad, so the third
// ends with the notice to try again. The template is not fetched here but in FinEnrolamiento.
void EnrollTerminal::CZKEMFingerFeature(int score) {
  if (score == 0 || !enrolando_) return;
  ++NumMuestra;
  const bool buena = score == 100;
  static const char* const kBuenas[] = {"Primera muestra de tres correcta...", "Segunda muestra de tres correcta...",
                                        "Fin. Tercera y última muestra correcta."};
  static const char* const kMalas[] = {"Primera muestra de tres incorrecta...", "Segunda muestra de tres incorrecta...",
                                       "Fin. Tercera y última muestra incorrecta."};
  // The bounds protect the message tables, indexed by NumMuestra - 1; a fourth sample is counted
  // but tells nothing.
  if (NumMuestra >= 1 && NumMuestra <= 3) {
    (NumMuestra == 1 ? GoodMuestra1 : NumMuestra == 2 ? GoodMuestra2 : GoodMuestra3) = buena;
    fr().Status(QString::fromUtf8(buena ? kBuenas[NumMuestra - 1] : kMalas[NumMuestra - 1]));
  }
  if (NumMuestra == 3) {
    // After the third sample, good or bad, the terminal is enabled and put back to identifying
    // people.
    fr().trabajo_->Envia([e = enlace_] {
      if (!e->Abierto()) return;
      e->zk().RefreshData(1);
      e->zk().EnableDevice(1, true);
      e->zk().StartIdentify();
    });
    if (!GoodMuestra1 || !GoodMuestra2 || !GoodMuestra3)
      fr().Status(QStringLiteral("Fin. Hubo errores vuelva a intentarlo"));
  }
}

// Both enrollment events end in the same place, with just the result passed on.
void EnrollTerminal::CZKEMEnrollFingerEx(const QString&, int, int result, int) { FinEnrolamiento(result); }

void EnrollTerminal::CZKEMEnrollFinger(int, int, int result, int) { FinEnrolamiento(result); }

// Ends a capture. A result other than 0 puts the terminal back to work and reloads the stored
// fingers. With 0, the template is fetched from the terminal, shown, and then written to the
// database.
void EnrollTerminal::FinEnrolamiento(int resultado) {
  // The terminal's own enrollment number and finger are not used: the ones
  // fixed at the start are.
  if (!enrolando_) return;
  const int id = enrolID_, dedo = enrolDedo_;
  if (resultado != 0) {
    fr().trabajo_->Envia([e = enlace_] {
      if (!e->Abierto()) return;
      e->zk().RefreshData(1);
      e->zk().EnableDevice(1, true);
      e->zk().StartIdentify();
    });
    fr().BloqueaSeleccion(false);
    fr().RecargaHuellas();
    fr().Status(QStringLiteral("Error al enrolar el ") + usuarios::NombreDedo(dedo));
    return;
  }
  Opera(
      [id, dedo](EnlaceEnroll& e) {
        const std::optional<QString> plantilla = PersonaTerminal(e.zk(), e.Hechos()).PlantillaEnrolada(id, dedo);
        // With no template the terminal is taken out of enrollment here. On a broken link these
        // commands are skipped, so that they cannot replace the error code Opera reads afterwards.
        if (!plantilla && e.Abierto()) {
          e.zk().CancelOperation();
          e.zk().EnableDevice(1, true);
          e.zk().StartIdentify();
        }
        return plantilla;
      },
      [this, id, dedo](const std::optional<QString>& plantilla) {
        fr().BloqueaSeleccion(false);
        if (!plantilla) {
          fr().RecargaHuellas();
          fr().Status(QStringLiteral("Error al recuperar la huella de la terminal"));
          return;
        }
        (ZKAlgoritmo == 10 ? fr().Template10 : fr().Template9)[dedo] = *plantilla;
        // The marks show what is stored once the template is in.
        const QString que = QStringLiteral("Error al guardar el template en la DB");
        // The algorithm and the finished cell are copied into the closure on the window, so the
        // write does not depend on fields that a new connection may change.
        fr().EscribeDB(
            que,
            [id, dedo, algoritmo = ZKAlgoritmo, celda = celda::Construye(Encabezado(), *plantilla)](UsuariosDB& db) {
              return db.UpdateHuella(id, dedo, algoritmo, celda);
            },
            [this, que](const Resultado<>& r) {
              // The fingers are reloaded after a failure too: the template was put in the frame
              // before the write, and the reload brings back what the database holds.
              if (!r) fr().FallaDB(que, r.error());
              fr().RecargaHuellas();
            });
      });
}

// Tells each card the terminal reads and, with the reading mode checked, offers to assign it to
// the focused person. The order is database first, then the grid's row, then the terminal, so a
// card that could not be stored is not sent to the terminal.
void EnrollTerminal::CZKEMHIDNum(quint32 cardNumber) {
  QString tarjeta = QString::number(cardNumber);
  // Card numbers are kept at ten digits, the most a 32-bit number needs: 12345678 becomes
  // "0012345678".
  if (tarjeta.size() < 10) tarjeta = tarjeta.rightJustified(10, QLatin1Char('0'));
  fr().Status(QStringLiteral("El dispositivo leyó el RFID ") + tarjeta);
  if (!fr().cbModoLecturaRF->isChecked()) return;
  if (mensajes::Pregunta(ventana(), kTornixServer,
                         QStringLiteral("¿Desea asignar el RFID %1 al usuario %2?").arg(tarjeta, fr().lblID->text())) !=
      mensajes::Si)
    return;
  fr().edRFID->setText(tarjeta);
  const int id = fr().IDActual();
  const QString que = QStringLiteral("Error al actualizar el RFID del usuario");
  fr().EscribeDB(
      que, [id, tarjeta](UsuariosDB& db) { return db.UpdateDatosRFID(id, tarjeta); },
      [this, que, id, tarjeta](const Resultado<>& r) {
        if (!r) return fr().FallaDB(que, r.error());
        fr().CambiaPersona(fr().FilaDe(id), [&](PersonaEnroll& p) { p.rfid = tarjeta; });
        // EscribeDatosTerminal sends what the edit boxes show, so it runs just while they still
        // show the person who got the card.
        if (fr().IDActual() == id) EscribeDatosTerminal();
      });
}

namespace {
// What the database holds of a person for the terminal, read on the worker:
// the fingers (empty when unreadable, as the frame shows them then) and the face.
struct LecturaDB {
  bool abierta = false;  // false: the connection did not open (`avisos` says why)
  Huellas huellas;
  std::optional<QString> rostro;  // read and asked for
  Avisos avisos;
};

// Runs on the worker with a connection of its own and touches no widgets. An unreadable part is
// logged and left empty without stopping the other. A face that was read but is not there comes
// back as an empty text, while an unread one stays without value.
LecturaDB LeeParaTerminal(int id, bool huellas, bool rostro) {
  LecturaDB l;
  QString falla;
  auto lee = [&](UsuariosDB& db) {
    if (huellas) {
      const auto h = db.TraeHuellas(id);
      if (!h)
        Bitacora(QStringLiteral("Enrol"), QStringLiteral("Error al leer los templates de la DB|Error: "), h.error());
      else if (*h)
        l.huellas = **h;
    }
    if (rostro) {
      const auto r = db.TraeTemplateRostro(id);
      if (r)
        l.rostro = r->value_or(QString());
      else
        Bitacora(kTornixEnroll, QStringLiteral("Error al leer el template de rostro|Error: "), r.error());
    }
    // True even when a read failed: `abierta` tells about the connection alone.
    return true;
  };
  l.abierta = TfraEnroll::EnConexion(QStringLiteral("EnrollLectura"), lee, falla).has_value();
  if (!l.abierta) l.avisos << falla;
  return l;
}
}  // namespace

// Sends the whole person to the terminal: the record as the edit boxes show it, saved or not, with
// group and time zones from the labels, and the fingers and face as stored in the database.
void EnrollTerminal::btnEscribeTerminalClick() {
  if (!isConnectedTerminal) {
    mensajes::Informacion(ventana(), kTornixServer, QStringLiteral("Necesita conectarse con una terminal"));
    return;
  }
  const int id = fr().IDActual();
  // The boxes are read here because the worker must not touch widgets.
  const DatosPersona datos{id, fr().edNombre->text(), fr().edPassword->text(), fr().cbRol->currentIndex(),
                           fr().edRFID->text()};
  // An unreadable stored password is not sent: it would clear the terminal's.
  const bool conDatos = !(fr().passwordIlegible_ && fr().edPassword->text().isEmpty());
  const int grupo = numeroOUno(fr().lblClaveGrupo->text());
  const std::array<int, 3> zonas{numeroOUno(fr().lblClaveZH[0]->text()), numeroOUno(fr().lblClaveZH[1]->text()),
                                 numeroOUno(fr().lblClaveZH[2]->text())};
  // The fingers and the face as the database holds them (the grid keeps only
  // the face's start), read on the worker before the terminal is written.
  Opera(
      [datos, conDatos, conRostro = isIFace && id != 0, grupo, zonas](EnlaceEnroll& e) {
        // Read before the terminal is held by Deshabilitado, so it does not wait on the database.
        // If the connection did not open, nothing is written: empty fingers here would mean
        // "unread", not "none".
        LecturaDB l = LeeParaTerminal(datos.id, true, conRostro);
        if (!l.abierta) return l;
        Avisos& a = l.avisos;
        {
          // The guard lives for this block alone, which covers all the writes to the terminal.
          Deshabilitado d(e.zk());
          PersonaTerminal p(e.zk(), e.Hechos());
          if (datos.id != 0 && conDatos) p.EscribeDatos(datos, a);
          if (!conDatos) a << kPasswordIlegible;
          p.EscribeHuellas(datos.id, l.huellas.t9, l.huellas.t10);
          if (l.rostro) p.EscribeRostro(datos.id, *l.rostro, a);
          p.EscribeAcceso(datos.id, grupo, zonas);
        }
        a << QStringLiteral("Se actualizarón los datos en la terminal del usuario selecconado");
        return l;
      },
      [this, id](const LecturaDB& l) {
        // The focus may have moved during the write: the templates go into the frame if the same
        // person is still shown, or they would appear under someone else.
        if (l.abierta && fr().IDActual() == id) {
          fr().Template9 = l.huellas.t9;
          fr().Template10 = l.huellas.t10;
          fr().TemplateFace = l.rostro.value_or(l.huellas.face);
          if (l.rostro) fr().MuestraRostro();
        }
        MuestraAvisos(l.avisos);
      });
}

// Sends just the record, without fingers, face or access. CZKEMHIDNum calls it after storing a
// card, so it leaves quietly when there is no person or no connection.
void EnrollTerminal::EscribeDatosTerminal() {
  const int id = fr().IDActual();
  if (id == 0 || !isConnectedTerminal) return;
  if (fr().passwordIlegible_ && fr().edPassword->text().isEmpty()) {
    // Sending it would clear the terminal's password.
    fr().Status(kPasswordIlegible);
    return;
  }
  const DatosPersona datos{id, fr().edNombre->text(), fr().edPassword->text(), fr().cbRol->currentIndex(),
                           fr().edRFID->text()};
  Opera(
      [datos](EnlaceEnroll& e) {
        Avisos a;
        Deshabilitado d(e.zk());
        PersonaTerminal(e.zk(), e.Hechos()).EscribeDatos(datos, a);
        return a;
      },
      [this](const Avisos& a) { MuestraAvisos(a); });
}

void EnrollTerminal::EscribeRostroTerminal() {
  const int id = fr().IDActual();
  if (!isConnectedTerminal) return;
  if (!isIFace || id == 0) {
    fr().Status(QStringLiteral("Terminal actualizada con Template de Rostro"));
    return;
  }
  // The face as the database holds it, read on the worker; unreadable, nothing goes.
  Opera(
      [id](EnlaceEnroll& e) {
        LecturaDB l = LeeParaTerminal(id, false, true);
        // Covers both a connection that did not open and a face that could not be read; the
        // notices, if there are any, are still shown.
        if (!l.rostro) return l;
        bool ok;
        {
          Deshabilitado d(e.zk());
          ok = PersonaTerminal(e.zk(), e.Hechos()).EscribeRostro(id, *l.rostro, l.avisos);
        }
        if (ok) l.avisos << QStringLiteral("Terminal actualizada con Template de Rostro");
        return l;
      },
      [this, id](const LecturaDB& l) {
        if (l.rostro && fr().IDActual() == id) {
          fr().TemplateFace = *l.rostro;
          fr().MuestraRostro();
        }
        MuestraAvisos(l.avisos);
      });
}

void EnrollTerminal::btnEscribeRostroTerminalClick() {
  if (!isConnectedTerminal) {
    mensajes::Informacion(ventana(), kTornixServer, QStringLiteral("Necesita conectarse con una terminal"));
    return;
  }
  EscribeRostroTerminal();
}

namespace {
// A person read from the terminal: the record, the fingers of its algorithm,
// the face (see PersonaTerminal for what each empty answer means).
struct LecturaPersona {
  std::optional<UsuarioLeido> datos;
  std::optional<Celdas> huellas;
  std::optional<QString> rostro;
};
}  // namespace

// Replaces the person's stored data with the terminal's, after asking. The terminal is read first
// in one operation; back on the window, the record and fingers are written together, and the
// boxes, the grid and the face follow once the record has gone in.
void EnrollTerminal::btnLeeTerminalClick() {
  if (!isConnectedTerminal) {
    mensajes::Informacion(ventana(), kTornixServer, QStringLiteral("Necesita conectarse con una terminal"));
    return;
  }
  const int id = fr().IDActual();
  if (id == 0) return;
  fr().Status(QString());
  if (mensajes::Pregunta(ventana(), kEnroll,
                         QStringLiteral("Los datos de la Base de Datos serán sustituidos por los de la Terminal\r\n"
                                        "¿Desea continuar?")) != mensajes::Si)
    return;
  Opera(
      [id](EnlaceEnroll& e) {
        CZKEM& zk = e.zk();
        LecturaPersona l;
        // A terminal that restarted meanwhile fails the first command: the link is gone.
        if (!zk.EnableDevice(1, false) && !zk.Conectado()) return l;
        // Runs on every return after this point, so the terminal is not left disabled; on a broken
        // link it sends nothing.
        const auto fin = qScopeGuard([&zk] {
          if (!zk.Conectado()) return;
          zk.RefreshData(1);
          zk.EnableDevice(1, true);
          zk.StartIdentify();
        });
        PersonaTerminal p(zk, e.Hechos());
        l.datos = p.LeeDatos(id);
        if (!l.datos) {
          // A link that broke keeps the reason of its loss (no more commands).
          if (zk.Conectado()) {
            zk.CancelOperation();
            zk.EnableDevice(1, true);
            zk.StartIdentify();
          }
          return l;
        }
        l.huellas = p.LeeHuellas(id);
        l.rostro = p.LeeRostro(id);
        return l;
      },
      [this, id](const LecturaPersona& l) {
        // Looked up again after the read, since the grid may have been reloaded meanwhile. Without
        // a row there is no earlier record to compare with, and nothing is written.
        const int fila = fr().FilaDe(id);
        if (!l.datos || fila < 0) {
          fr().Status(QStringLiteral("Error al recuperar los datos de la terminal"));
          return;
        }
        // What the terminal did not give is said now, before the link's state.
        // A broken link is no missing finger: what the database holds stays.
        if (!l.huellas) fr().Status(QStringLiteral("Error al recuperar la huella de la terminal"));
        if (!l.rostro) fr().Status(QStringLiteral("Error al recuperar los datos de la terminal"));
        // The card is not read from the terminal: the database's stays. The
        // fingers and the face go in only with the record, which stays
        // unwritten when another workstation changed it meanwhile.
        struct Escrito {
          Resultado<Vigencia> datos = Vigencia::Escrita;
          FilaLeida leida;
          Resultado<> huellas;
        };
        // A reference into `l`, which is gone when the write runs; the closures below capture `u`
        // by value and so hold their own copy.
        const UsuarioLeido& u = *l.datos;
        const QString que = QStringLiteral("Error al actualizar los datos del usuario");
        fr().EscribeDB(
            que,
            [id, leida = FilaDePersona(fr().Persona(fila)), u, depto = Entero(fr().lblClaveDepartamento->text()),
             rfid = fr().edRFID->text(), huellas = l.huellas,
             algoritmo = celda::Generacion(ZKAlgoritmo)](UsuariosDB& db) mutable {
              Escrito e;
              e.datos = db.UpdateDatos(leida, depto, u.privilegio, rfid, u.password, u.nombre);
              e.leida = std::move(leida);
              // The fingers need both a record written and an answer from the terminal; without
              // the answer, the stored ones stay.
              if (e.datos && *e.datos == Vigencia::Escrita && huellas)
                e.huellas = db.UpdateHuellas(id, algoritmo, *huellas);
              return e;
            },
            [this, que, id, u, rostro = l.rostro](const Escrito& e) {
              // RegistroEscrito tells why the record did not go in; the boxes, the grid and the
              // face are then left as they were.
              if (!fr().RegistroEscrito(que, e.datos)) return;
              if (fr().IDActual() == id) {
                fr().edNombre->setText(u.nombre);
                fr().edPassword->setText(u.password);
                // The box now holds a password that was read, so an empty one no longer means
                // "unreadable".
                fr().passwordIlegible_ = false;
                // The list is limited to indexes 0 to 3: a privilege of 5 shows as 3, while the
                // database and the grid's row take the 5.
                fr().cbRol->setCurrentIndex(std::clamp(u.privilegio, 0, 3));
              }
              fr().CambiaPersona(fr().FilaDe(id), [&](PersonaEnroll& p) {
                p.nombre = u.nombre;
                // The grid keeps the PASSWORDFB value of the row that went through UpdateDatos,
                // not the text the terminal gave, which goes to the edit box.
                p.password = e.leida.valores.value(QStringLiteral("PASSWORDFB")).toString();
                p.rol = u.privilegio;
              });
              if (!e.huellas) fr().FallaDB(QStringLiteral("Error al guardar el template en la DB"), e.huellas.error());
              // A missing face was already told when the read came back; calling without one would
              // tell it a second time.
              if (rostro) GuardaRostroLeido(id, rostro);
              fr().RecargaHuellas();
            });
      });
}

// Shared by both reads from the terminal. No value means the read failed and is told; an empty
// text means there is no face to store, and what the database holds is left alone.
void EnrollTerminal::GuardaRostroLeido(int id, const std::optional<QString>& rostro) {
  if (!rostro) {
    fr().Status(QStringLiteral("Error al recuperar los datos de la terminal"));
    return;
  }
  if (rostro->isEmpty()) return;
  if (fr().IDActual() == id) {
    fr().TemplateFace = *rostro;
    fr().MuestraRostro();
  }
  const QString que = QStringLiteral("Error al guardar el template en la DB");
  // The database gets the face whole and also its first 1000 characters, and the grid's row keeps
  // 500: of a face of 3000, it stores 3000 and 1000 and the row holds 500.
  fr().EscribeDB(
      que, [id, celda = *rostro](UsuariosDB& db) { return db.UpdateRostro(id, celda, celda.left(1000)); },
      [this, que, id, corta = rostro->left(500)](const Resultado<>& r) {
        if (!r) return fr().FallaDB(que, r.error());
        // The row is found by person, not by position, as the grid may have changed during the
        // write.
        fr().CambiaPersona(fr().FilaDe(id), [&](PersonaEnroll& p) { p.rostro = corta; });
      });
}

// Reads just the face and, unlike btnLeeTerminalClick, does not ask before replacing the stored
// one.
void EnrollTerminal::btnLeeRostroTerminalClick() {
  if (!isConnectedTerminal) {
    mensajes::Informacion(ventana(), kTornix, QStringLiteral("Falta conectarse a una terminal"));
    return;
  }
  const int id = fr().IDActual();
  Opera(
      [id](EnlaceEnroll& e) {
        Deshabilitado d(e.zk(), false);
        return PersonaTerminal(e.zk(), e.Hechos()).LeeRostro(id);
      },
      [this, id](const std::optional<QString>& rostro) { GuardaRostroLeido(id, rostro); });
}

void EnrollTerminal::btnSuprimeTerminalClick() {
  if (!isConnectedTerminal) {
    mensajes::Informacion(ventana(), kTornixServer, QStringLiteral("Necesita conectarse con una terminal"));
    return;
  }
  if (mensajes::Pregunta(ventana(), kTornixServer,
                         QStringLiteral("¿Desea suprimir al usuario %1 de la Terminal?").arg(fr().lblID->text())) ==
      mensajes::Si)
    SuprimeUsarioTerminal();
}

// Removes the person from the terminal; no database write is made here. The IP is copied into the
// closure because the field belongs to the window.
void EnrollTerminal::SuprimeUsarioTerminal() {
  const int id = fr().IDActual();
  Opera(
      [id, ip = IP](EnlaceEnroll& e) {
        Avisos a;
        Deshabilitado d(e.zk());
        PersonaTerminal(e.zk(), e.Hechos()).SuprimeUsuario(id, ip, a);
        return a;
      },
      [this](const Avisos& a) { MuestraAvisos(a); });
}

// The question is asked just when connected. Without a connection the call goes on to Opera, which
// returns without doing anything.
void EnrollTerminal::btnSuprimeHuellaTerminalClick() {
  if (isConnectedTerminal &&
      mensajes::Pregunta(ventana(), kTornixServer,
                         QStringLiteral("¿Desea suprimir el Template de Huella del %1 de la Terminal?")
                             .arg(usuarios::NombreDedo(fr().DedoActual()))) != mensajes::Si)
    return;
  if (fr().IDActual() != 0) SuprimeHuellaTerminal();
}

// Person and finger are taken together on the window, so a later change of focus does not alter
// what is removed.
void EnrollTerminal::SuprimeHuellaTerminal() {
  const int id = fr().IDActual(), dedo = fr().DedoActual();
  Opera(
      [id, dedo](EnlaceEnroll& e) {
        Avisos a;
        Deshabilitado d(e.zk());
        PersonaTerminal(e.zk(), e.Hechos()).SuprimeHuella(id, dedo, a);
        return a;
      },
      [this](const Avisos& a) { MuestraAvisos(a); });
}

// Follows the same pattern as the finger's removal: the question needs a connection, and person 0
// is not sent to the terminal.
void EnrollTerminal::btnSuprimeRostroTerminalClick() {
  if (isConnectedTerminal &&
      mensajes::Pregunta(ventana(), kTornixServer,
                         QStringLiteral("¿Desea suprimir el Template de Rostro de la Terminal?")) != mensajes::Si)
    return;
  if (fr().IDActual() != 0) SuprimeRostroTerminal();
}

void EnrollTerminal::SuprimeRostroTerminal() {
  const int id = fr().IDActual();
  Opera(
      [id](EnlaceEnroll& e) {
        Avisos a;
        Deshabilitado d(e.zk());
        PersonaTerminal(e.zk(), e.Hechos()).SuprimeRostro(id, a);
        return a;
      },
      [this](const Avisos& a) { MuestraAvisos(a); });
}

}  // namespace tornix::enroll
