#pragma once
// The push listener's group writer: the uploads admitted together are written
// in one transaction (Agrupacion), and each one's connection is answered once
// its group is written.
#include "BasePush.h"
#include "ServidorPush.h"

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>

#include <functional>
#include <optional>
#include <vector>

class QTimer;

namespace tornix::server::push {

// What an admitted upload has to write, and the answer its connection waits
// for: `responde` runs once its group is written, `ocupada` when the terminal is
// to keep the upload and send it again.
struct Subida {
  std::function<void(bool ocupada)> responde;
  bool checada = false;
  int pin = 0, estacion = 0;
  QDateTime instante;
  QByteArray foto;
  bool aplazada = false;   // its punch is written alone after the group
  bool fotoHecha = false;  // its photo was stored or refused with the group
  bool ocupada = false;    // not stored for now: rows held elsewhere, the server failed
};

class EscritorGrupos : public QObject {
 public:
  EscritorGrupos(BasePush& base, Contadores& cont, QObject* parent);

  void setAgrupacion(const Agrupacion& a) { agrupacion_ = a; }
  // Takes an upload into the group being gathered; its photo's bytes count as
  // held until written.
  void Encola(Subida s);
  // Writes every upload waiting, group after group.
  void Vacia();

 private:
  // The first maxSubidas waiting uploads; those beyond are written right after.
  void EscribeGrupo();
  enum class Juntas { Escritas, Rechazadas, ConfirmacionRechazada };
  Juntas EscribeJuntas(std::vector<Subida>& grupo, std::optional<qint64>& vencida);
  void Reabre();
  void EscribeSola(Subida& s, std::optional<qint64>& vencida, bool& sinBase);

  BasePush& base_;
  Contadores& cont_;
  Agrupacion agrupacion_;
  QTimer* ventana_;            // the window of the group being gathered
  QElapsedTimer abierto_;      // since the group's first upload
  std::vector<Subida> grupo_;  // admitted uploads waiting for their write
  qsizetype anterior_ = 0;     // uploads of the group written last
};

}  // namespace tornix::server::push
