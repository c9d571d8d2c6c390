#pragma once
// The terminal half of the enrollment frame, headless: the link to one terminal
// (opened by the family's convention, the stored serial checked, opened again by
// the operation that finds it gone) and one person's data, templates, face and
// access read from or written to it. No window and no database: the frame
// gives the values, stores what is read and runs all of it on its worker.

#include "ConexionTerminal.h"
#include "UsuariosDB.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace tornix::enroll {

// What a terminal gets of a person.
struct DatosPersona {
  int id = 0;
  QString nombre, password;  // clear password
  int privilegio = 0;
  QString tarjeta;
};

// The status texts an operation gives, in order (the last one stands).
struct Avisos {
  QStringList status;
  void operator<<(const QString& texto) { status << texto; }
};

// The link of the enrollment frame to its terminal.
class EnlaceEnroll {
 public:
  struct Estacion {
    int estacion = 0;
    QString ip, serial;  // the serial stored for the station
  };
  EnlaceEnroll();
  ~EnlaceEnroll();

  // Opens the station (an open link is closed first): the stored key from `db`,
  // the connection, the serial checked against the stored one, the event
  // registration and the facts; `alAbrir` then hooks the client's events. The
  // facts, or the status text of the failure (the link then stays closed).
  Resultado<HechosTerminal> Abre(const QSqlDatabase& db, const Estacion& e,
                                 const std::function<void(CZKEM&, const HechosTerminal&)>& alAbrir);
  // Refreshes, enables and disconnects the terminal (nothing when closed).
  void Cierra();
  // Opened and the client still connected (a terminal that restarted or went
  // away shows once a command failed).
  bool Abierto() const;
  // Opened since the last Cierra (also when the client lost it since).
  bool Abrio() const { return sesion_ != nullptr; }
  const Estacion& Destino() const { return destino_; }
  CZKEM& zk() { return *zk_; }
  const HechosTerminal& Hechos() const { return hechos_; }

 private:
  Estacion destino_;
  std::unique_ptr<CZKEM> zk_;
  std::unique_ptr<SesionTerminal> sesion_;
  HechosTerminal hechos_;
};

// One person on one open terminal, by the terminal's facts (kind, algorithm,
// firmware, faces, cards). Failures leave their status texts in `avisos` and
// their log lines as the frame always wrote them.
class PersonaTerminal {
 public:
  PersonaTerminal(CZKEM& zk, const HechosTerminal& h) : zk_(zk), h_(h) {}

  // The card (on card terminals) and the user record.
  bool EscribeDatos(const DatosPersona& p, Avisos& avisos);
  // Every finger deleted, then the cells of the terminal's algorithm written.
  void EscribeHuellas(int id, const Celdas& t9, const Celdas& t10);
  // The face cell (nothing to do without face support or without a face).
  bool EscribeRostro(int id, const QString& celda, Avisos& avisos);
  // Group and the three zones (1 where none), on terminals with access control.
  void EscribeAcceso(int id, int grupo, const std::array<int, 3>& zonas);

  // The user record; nothing when the terminal did not give it.
  std::optional<UsuarioLeido> LeeDatos(int id);
  // The fingers of the terminal's algorithm as cells with this terminal's header
  // (empty where the finger has none); nothing when the link broke meanwhile,
  // so that the stored cells stay.
  std::optional<Celdas> LeeHuellas(int id);
  // The face cell (empty when there is none or the terminal keeps no faces);
  // nothing when the read failed.
  std::optional<QString> LeeRostro(int id);

  bool SuprimeUsuario(int id, const QString& ip, Avisos& avisos);
  bool SuprimeHuella(int id, int dedo, Avisos& avisos);
  bool SuprimeRostro(int id, Avisos& avisos);

  // An enrolment of one finger started at the unit (its old template deleted
  // first); false with the unit's code when it was refused.
  bool IniciaEnrolamiento(int id, int dedo, int& codigo);
  // The template the unit stored for the finger; nothing when it cannot be read.
  std::optional<QString> PlantillaEnrolada(int id, int dedo);

 private:
  CZKEM& zk_;
  const HechosTerminal& h_;
};

}  // namespace tornix::enroll
