#pragma once
#include "Importacion.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace tornix::nomina {

// What a Paradox data table (.db) says of itself, checked against itself and the
// file's size before the library opens it: header and block sizes, the record
// size as the sum of its fields, the fields' types and sizes within the header,
// and the chain of data blocks from the first one, inside the file, without a
// loop, ending at the last one, its records adding up to the header's count.
struct CabeceraParadox {
  int tamanoRegistro = 0;
  int tamanoCabecera = 0;
  int tamanoBloque = 0;  // bytes
  int bloques = 0;
  qint32 registros = 0;
  struct Campo {
    int tipo = 0, largo = 0;
    QString nombre;
  };
  QVector<Campo> campos;
};
// A Spanish sentence naming the file and what is inconsistent when it cannot be
// a sound table.
Resultado<CabeceraParadox> RevisaParadox(const QString& archivo);

// The most a table may hold to be read: records, and bytes of its values as they
// are held (nativo::BytesDeValor: texts at two bytes a character). A payroll
// system's tables are far smaller; a table past either is refused before its
// records are read (or, for memo fields, once its values pass the bytes).
struct LimitesParadox {
  int registros = 1000000;
  qint64 bytes = qint64(256) << 20;
};

// Progress of a read: records read of the table's; false stops it.
using AvanceParadox = std::function<bool(int leidos, int total)>;

// Every row of a Paradox table file (.db), its fields by name: texts, numbers,
// dates and date-times; memo and binary fields as their bytes. The file is
// checked first (RevisaParadox): a table that fails, or that is larger than the
// bounds above, reaches no library call.
// Blocking: windows run it through LecturaParadox.
Resultado<TablaOrigen> LeeParadox(const QString& archivo, const AvanceParadox& avance = {},
                                  const LimitesParadox& limites = {});

// LeeParadox on a thread of its own: progress and the end come back queued to
// the object's thread; Cancela stops the read before its next record.
class LecturaParadox : public QObject {
  Q_OBJECT
 public:
  explicit LecturaParadox(const QString& archivo, QObject* parent = nullptr);
  // Cancels and waits for the read to stop.
  ~LecturaParadox() override;

  void Cancela() { estado_->cancelar = true; }
  bool Corriendo() const { return corriendo_; }
  // The table, or why there is none ("Lectura cancelada" after a cancel), once Terminada was emitted.
  const Resultado<TablaOrigen>& Tabla() const { return tabla_; }

 signals:
  // Steps faster than the owner takes them are merged into the latest.
  void Avance(int leidos, int total);
  void Terminada();

 private:
  struct Estado {
    std::atomic<bool> cancelar{false}, pendiente{false};
    std::atomic<int> leidos{0}, total{0};
  };
  std::shared_ptr<Estado> estado_;
  Resultado<TablaOrigen> tabla_;
  bool corriendo_ = true;
  std::thread hilo_;
};

}  // namespace tornix::nomina
