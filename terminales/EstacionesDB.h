#pragma once
// The station table TSTerminales: every statement on it, on a connection the
// caller owns. Reads run in a transaction of their own, so they see what other
// connections committed meanwhile; each write runs in its own transaction and is
// committed before the call returns. The communication key (PasswordFB) is
// stored protected under the database's key (secretosbase::): rows come with it
// in clear and writes protect it, so only a login of the role ADMINISTRADOR
// reads or writes a key.
#include "shared/Conexion.h"
#include "shared/FilaLeida.h"
#include "shared/Resultado.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace tornix {

// One TSTerminales row as the station windows use it.
struct DatosEstacion {
  int estacion = 0;
  QString descripcion, ip, modelo, serial;
  QString password;            // communication key, in clear (decimal text)
  bool claveIlegible = false;  // the stored key does not open here (another database's): password is empty
};

namespace estacionesdb {

// What a station editor shows in the key's place when claveIlegible.
inline const QString kClaveIlegible = QStringLiteral("La clave guardada no se pudo leer: captúrela de nuevo");

// The largest Estacion plus one (1 on an empty table).
Resultado<int> Siguiente(const QSqlDatabase& db);
Resultado<bool> Existe(const QSqlDatabase& db, int estacion);
// The row of a station; nothing when there is none.
Resultado<std::optional<DatosEstacion>> Trae(const QSqlDatabase& db, int estacion);
// Every station ordered by number.
Resultado<QVector<DatosEstacion>> Lista(const QSqlDatabase& db);
// The stations reached over the network (an IP that does not contain "USB", in
// any case), ordered by number.
Resultado<QVector<DatosEstacion>> ListaEnRed(const QSqlDatabase& db);
// The stations of a schedule entry (TSProgramaTerminal) in the database's order;
// a station no longer in the table comes with its number and empty texts.
Resultado<QVector<DatosEstacion>> DelPrograma(const QSqlDatabase& db, int idPrograma);
// The distinct addresses of the stations, as stored.
Resultado<QStringList> IPs(const QSqlDatabase& db);
// The lowest-numbered station of a serial; nothing when none has it.
Resultado<std::optional<DatosEstacion>> TraePorSerial(const QSqlDatabase& db, const QString& serial);
// The stored photo of a station; empty without one or without the row.
Resultado<QByteArray> TraeFoto(const QSqlDatabase& db, int estacion);
// The stations' list for a lookup grid (number, description, IP, model and
// serial, no key), ending in a blank so that an "Order By" can follow.
QString ConsultaLista();

// Inserts the row; the server's text when it refuses (an existing number too).
Resultado<> Inserta(const QSqlDatabase& db, const DatosEstacion& e);
// Writes description, IP, model, serial and key of the row of e.estacion (the
// number itself never changes); false when that row no longer exists.
Resultado<bool> Actualiza(const QSqlDatabase& db, const DatosEstacion& e);
// The same for a row a window read (`leida`): written only while the row
// still holds what was read (its key compared in clear) and then only what
// changed, the key only when it changed (EscribeSiVigente: Cambiada or
// Suprimida write nothing).
Resultado<Vigencia> ActualizaLeida(const QSqlDatabase& db, const DatosEstacion& e, const DatosEstacion& leida);
// False when the row no longer existed.
Resultado<bool> Suprime(const QSqlDatabase& db, int estacion);

// One column of a station's row; false when that row no longer exists. An empty
// photo leaves the column NULL.
Resultado<bool> ActualizaDescripcion(const QSqlDatabase& db, int estacion, const QString& descripcion);
Resultado<bool> ActualizaPassword(const QSqlDatabase& db, int estacion, const QString& password);
Resultado<bool> ActualizaFoto(const QSqlDatabase& db, int estacion, const QByteArray& foto);
// IP, model and key of every row of the serial; false when no row has it.
Resultado<bool> ActualizaPorSerial(const QSqlDatabase& db, const QString& serial, const QString& ip,
                                   const QString& modelo, const QString& password);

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
