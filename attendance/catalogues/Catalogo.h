#pragma once
#include "shared/Resultado.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QVariantMap>
#include <QVector>

#include <functional>
#include <optional>

namespace tornix::db25 {

class Contexto;

// "Error al actualizar los datos " and the error's text, as every failed write shows it.
QString TextoErrorActualizar(const QString& error);
// The refusal of an option's right.
inline const QString kSinDerechos = QStringLiteral("Usted no tiene derechos para esta opción");

// The whole part of a key typed or shown as text; 0 when it holds no number.
int ClaveDeTexto(const QString& texto);
// A date in the long Spanish form ("lunes, 6 de febrero de 2006").
QString FechaLarga(const QDate& fecha);

// One catalogue of the family: a table keyed by a small integer, its written
// columns (the first is the required main description), its messages, audit
// word and the menu item whose rights guard its writes (none when empty).
struct DefCatalogo {
  QString tabla;
  QString clave;
  QStringList columnas;
  QString menu;
  QString palabra;         // audit word of an add or a change ("Puestos. ")
  QString palabraSuprime;  // audit word of a delete; empty: the same
  QString faltaDescripcion;
  QString choque;            // " ya esta asignada a otro puesto"
  QString suprimido;         // "El Puesto ha sido suprimido por otro medio"
  QStringList asignaciones;  // fixed assignments of every write ("Fecha='now'")
};

// The state of a catalogue frame a save or a delete acts on.
struct EstadoCatalogo {
  bool nuevo = false;
  int claveEdit = 0;    // the key edit (new-record mode)
  QString etiqueta;     // the key label: the loaded record, empty when none
  QVariantMap valores;  // column -> value, for every written column
};

// The family's operations: next key, existence, load by key, and the save and
// delete with their checks, rights, one transaction and the audit row of the
// change that happened. Messages go through avisos.
// Extra work of a member inside the save's or the delete's transaction.
using ExtraCatalogo = std::function<Resultado<>(const QSqlDatabase& db, int clave)>;
// A member's own check; false ends the operation (it shows its message).
using PruebaCatalogo = std::function<bool(const EstadoCatalogo& e)>;

// A member's differences from the family's save and delete.
struct GanchosCatalogo {
  PruebaCatalogo antes;            // before every check of the save
  PruebaCatalogo trasDescripcion;  // after the missing-description check
  ExtraCatalogo alGuardar;         // after the row's insert or update
  PruebaCatalogo antesDeSuprimir;  // after the delete's existence check
  ExtraCatalogo alSuprimir;        // after the row's delete
  bool claveCeroEsNueva = false;   // the key label is read as a number; new-record key 0 takes the next key
};

class Catalogo {
 public:
  using Ganchos = GanchosCatalogo;

  Catalogo(Contexto& ctx, DefCatalogo def, Ganchos ganchos = {});

  const DefCatalogo& def() const { return def_; }
  Contexto& ctx() const { return ctx_; }

  // The largest key plus one (1 on an empty table).
  int UltimaClave() const;
  bool Existe(int clave) const;
  // The row of a key, nothing when there is none (a database error is shown).
  std::optional<QSqlRecord> Lee(int clave) const;

  // The save: rights, the family's checks in order, the write in one
  // transaction, the success message, then the audit row. The saved key, or
  // nothing when a check or the write refused (the frame keeps its state).
  std::optional<int> Guarda(const EstadoCatalogo& e) const;
  // The delete of the loaded record: rights, checks, confirmation, one
  // transaction, message, audit row. True when the row was deleted.
  bool Suprime(const EstadoCatalogo& e) const;

  // Whether the logged-in user holds a right of the catalogue's option; the
  // refusal is shown when not.
  bool PuedeAnadir() const;
  bool PuedeModificar() const;
  bool PuedeSuprimir() const;

 private:
  // One statement on the key (and the written columns), the member's extra work,
  // the commit: all in one transaction.
  Resultado<> escribe(const QString& sql, int clave, const QVariantMap* valores, const ExtraCatalogo& extra) const;

  Contexto& ctx_;
  DefCatalogo def_;
  Ganchos g_;
};

// The seven simple catalogues.
const DefCatalogo& DefPuestos();
const DefCatalogo& DefDepartamentos();
const DefCatalogo& DefSucursales();
const DefCatalogo& DefCentrosDeCosto();
const DefCatalogo& DefSupervisores();
const DefCatalogo& DefProyectos();
const DefCatalogo& DefTipoTicket();

// The supervisors of a project, written in the project's save: the rows with a
// key above 0 and a name, in order.
struct SupervisorDeProyecto {
  int clave = 0;
  QString nombre;
};
Resultado<> EscribeSupervisoresProyecto(const QSqlDatabase& db, int proyecto,
                                        const QVector<SupervisorDeProyecto>& filas);
Resultado<QVector<SupervisorDeProyecto>> LeeSupervisoresProyecto(const QSqlDatabase& db, int proyecto);

}  // namespace tornix::db25
