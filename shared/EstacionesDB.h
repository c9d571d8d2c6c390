#pragma once
// The station table TSTerminales: every statement of the station windows and
// pickers, on a connection the caller owns. Reads run in a transaction of their
// own, so they see what other connections committed meanwhile; each write runs
// in its own transaction and is committed before the call returns.
#include "Conexion.h"
#include "Resultado.h"

#include <QSqlDatabase>
#include <QString>
#include <QVector>

#include <optional>

namespace tornix {

// One TSTerminales row as the station windows use it.
struct DatosEstacion {
  int estacion = 0;
  QString descripcion, ip, modelo, serial;
  QString password;  // communication key as stored (decimal text)
};

namespace estacionesdb {

// The largest Estacion plus one (1 on an empty table).
Resultado<int> Siguiente(const QSqlDatabase& db);
Resultado<bool> Existe(const QSqlDatabase& db, int estacion);
// The row of a station; nothing when there is none.
Resultado<std::optional<DatosEstacion>> Trae(const QSqlDatabase& db, int estacion);
// Every station ordered by number.
Resultado<QVector<DatosEstacion>> Lista(const QSqlDatabase& db);
// The stations' list for a lookup grid (number, description, IP, model and
// serial, no key), ending in a blank so that an "Order By" can follow.
QString ConsultaLista();

// Inserts the row; the server's text when it refuses (an existing number too).
Resultado<> Inserta(const QSqlDatabase& db, const DatosEstacion& e);
// Writes description, IP, model, serial and key of the row of e.estacion (the
// number itself never changes); false when that row no longer exists.
Resultado<bool> Actualiza(const QSqlDatabase& db, const DatosEstacion& e);
// False when the row no longer existed.
Resultado<bool> Suprime(const QSqlDatabase& db, int estacion);

}  // namespace estacionesdb

// The same statements for the server family's windows: failures write one log
// line under the given context and return -1 / false.
class EstacionesDB {
 public:
  explicit EstacionesDB(const Conexion& c, const QString& contexto = QStringLiteral("Estaciones"));
  explicit EstacionesDB(const QSqlDatabase& db, const QString& contexto = QStringLiteral("Estaciones"));

  int MaxEstacion();
  bool ExisteEstacion(int estacion);
  bool InsertEstacion(const DatosEstacion& e);
  bool UpdateEstacion(const DatosEstacion& e);
  bool DeleteEstacion(int estacion);
  Resultado<QVector<DatosEstacion>> Lista();

 private:
  QSqlDatabase db() const;
  QString conexion_;
  QString contexto_;
};

}  // namespace tornix
