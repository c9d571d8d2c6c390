#pragma once
// The catalogue family of the programs: a table keyed by a whole number with
// its written columns, listed, read by key and written by one set of rules.
// A program plugs its rights, its members' checks and extra work and its audit
// rows in as hooks. Nothing is asked or shown here: outcomes come back, and the
// window asks before the call and shows what returned.

#include "shared/Aviso.h"
#include "shared/Conflicto.h"
#include "shared/Resultado.h"

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QVector>

#include <functional>
#include <optional>

class QObject;

namespace tornix {

class CatalogoDB;

// The whole part of a key typed or shown as text; 0 when it holds no number.
int ClaveDeTexto(const QString& texto);

// How the key of a save or a delete is chosen, and what a save of a key that
// exists does ("Nuevo" with an existing key).
enum class ModoClave {
  // In new-record mode the key edit's key is inserted and a key that exists
  // clashes; otherwise the loaded record (the key label) is changed or deleted,
  // and one another user removed meanwhile is refused.
  SegunModo,
  // The key label's key when above 0, else the key edit's; key 0 asks for
  // "Nuevo"; a key that exists is updated (after "Nuevo" too), another inserted.
  SegunExistencia,
};

struct DefCatalogo {
  QString tabla;             // "Puestos"
  QString clave;             // "ClavePuesto"
  QStringList columnas;      // written besides the key, in order; the first holds the required description
  QStringList asignaciones;  // fixed assignments of every write ("Fecha='now'")
  QString lista;             // the list statement, key first
  QStringList titulos;       // the list's column titles
  ModoClave modo = ModoClave::SegunModo;
  bool blancosSonDescripcion = true;  // a description of blanks counts as given
  // SegunModo: the key label is read as a number, and new-record key 0 takes the next key.
  bool claveCeroEsNueva = false;
  // The log of failures: the context, and each text followed by "|Error: " and
  // the server's text. Without a context nothing is logged.
  QString contexto;
  QString errLista, errLeer, errMax, errInsert, errUpdate, errDelete;
};

// A listed row: the list statement's values, key first.
using FilaCatalogo = QVariantList;

// The editor a save or a delete acts on.
struct EstadoCatalogo {
  bool nuevo = false;   // new-record mode
  int claveEdit = 0;    // the key edit
  QString etiqueta;     // the key label: the loaded record, empty when none
  QVariantMap valores;  // column -> value, for every written column
  QVariant extra;       // the member's own values for its extra work, read with the rest
};

enum class OperacionCatalogo { Anadir, Modificar, Suprimir };

// A member's own check: the refusal to show, or nothing to go on.
using PruebaCatalogo = std::function<std::optional<Aviso>(const EstadoCatalogo& e)>;
// A member's extra work inside the save's or the delete's transaction, on
// what the editor held.
using ExtraCatalogo = std::function<Resultado<>(const QSqlDatabase& db, int clave, const EstadoCatalogo& e)>;
// A unit of writing work: its statements on the connection, the transaction
// begun and ended by whoever runs it.
using UnidadCatalogo = std::function<Resultado<>()>;
// The write of a save or a delete on a worker: the family's class on the
// worker's own connection, its hooks bound there; null, and why, when no
// connection opened.
using TrabajoCatalogo = std::function<void(const CatalogoDB* catalogo, const QString& sinConexion)>;

// A program's and a member's differences from the family's save and delete.
struct GanchosCatalogo {
  std::function<bool(OperacionCatalogo)> permite;           // the user's rights; unset: every operation
  PruebaCatalogo antes;                                     // before every check of the save
  PruebaCatalogo trasDescripcion;                           // after the missing-description check
  ExtraCatalogo alGuardar;                                  // after the row's insert or update
  PruebaCatalogo antesDeSuprimir;                           // after the delete's existence check
  ExtraCatalogo alSuprimir;                                 // after the row's delete
  // After the commit (the audit row): a failure to tell the user, or empty.
  std::function<QString(OperacionCatalogo, int clave)> hecho;
  // How a unit of writing work runs on its connection, in a transaction of its
  // own; unset: one transaction, its waits for locks unbounded.
  std::function<Resultado<>(const QSqlDatabase& db, const UnidadCatalogo& unidad)> escritura;
  // Runs `enHilo` off the caller's thread, then `alTerminar` on `contexto`'s
  // thread; false when it could not start. Unset: both at once, on the
  // caller's thread and connection.
  std::function<bool(TrabajoCatalogo enHilo, QObject* contexto, std::function<void()> alTerminar)> aparte;
};

class CatalogoDB {
 public:
  // Listo: every check passed (the reviews only).
  enum class Guardado {
    Listo,
    SinDerechos,
    Invalido,      // a member's check refused (its message in `aviso`)
    SinSeleccion,  // SegunModo: no record loaded outside new-record mode
    PideNuevo,     // SegunExistencia: key 0
    FaltaDescripcion,
    Choque,        // SegunModo: the new key exists
    Desaparecido,  // SegunModo: the loaded record was removed meanwhile
    FallaLectura,  // the key's existence could not be read
    Insertado,
    Actualizado,
    FallaInsertar,
    FallaActualizar,
  };
  enum class Supresion { Lista, SinDerechos, PideClave, NoExiste, Invalida, FallaLectura, Cancelada, Suprimido, Falla };

  template <class E>
  struct DesenlaceDe {
    E estado;
    int clave = 0;
    QString error;  // the server's text of a failure
    Aviso aviso;    // a member's refusal
    Conflicto conflicto = Conflicto::Ninguno;  // the failure was another transaction's (error tells it)
    QString bitacora;                          // the audit row's failure
  };
  using DesenlaceGuardado = DesenlaceDe<Guardado>;
  using DesenlaceSupresion = DesenlaceDe<Supresion>;

  CatalogoDB(const QSqlDatabase& db, const DefCatalogo& def, GanchosCatalogo ganchos = {});

  const DefCatalogo& def() const { return def_; }

  // The list statement, its placeholders bound to `valores` in order; null
  // values read as empty text or 0.
  Resultado<QVector<FilaCatalogo>> Lista(const QVariantList& valores = {}) const;
  // The largest key plus one (1 on an empty table).
  Resultado<int> Siguiente() const;
  // The same, -1 on failure.
  int Max() const;
  // Whether a row has the key.
  Resultado<bool> Busca(int clave) const;
  // The same, false on failure.
  bool Existe(int clave) const;
  // The row of a key; nothing when there is none.
  Resultado<std::optional<QSqlRecord>> Lee(int clave) const;
  // One row written in its own transaction, the values in the order of the columns.
  bool Inserta(int clave, const QVariantList& valores) const;
  bool Actualiza(int clave, const QVariantList& valores) const;
  bool Suprime(int clave) const;

  // SegunExistencia's key: the key label's number when above 0, else the key
  // box's value cut to a whole number.
  static int ClaveEditor(const QString& etiqueta, double caja);

  // The save's checks in order (rights, the member's first check, the record,
  // the description, the member's check after it), writing nothing: Listo, or
  // the refusal.
  DesenlaceGuardado RevisaGuardado(const EstadoCatalogo& e) const;
  // The checks again, then EscribeGuardado.
  DesenlaceGuardado Guarda(const EstadoCatalogo& e) const;
  // The write of a reviewed save of `clave` (RevisaGuardado's): the key's
  // existence by the mode, the write and the member's work as one unit of
  // writing work, then the audit hook.
  DesenlaceGuardado EscribeGuardado(const EstadoCatalogo& e, int clave) const;
  // The delete's checks (rights, the record, its existence, the member's
  // check): Lista, or the refusal. A window asks its question after it.
  DesenlaceSupresion RevisaSupresion(const EstadoCatalogo& e) const;
  // The checks again, then EscribeSupresion.
  DesenlaceSupresion Suprime(const EstadoCatalogo& e) const;
  // The write of a reviewed delete: the key's existence, the delete and the
  // member's work as one unit of writing work, then the audit hook.
  DesenlaceSupresion EscribeSupresion(const EstadoCatalogo& e, int clave) const;

  // `enHilo` by the hook `aparte` (on this class and connection when unset),
  // then `alTerminar` on `contexto`'s thread.
  bool Aparte(TrabajoCatalogo enHilo, QObject* contexto, std::function<void()> alTerminar) const;

  // A save of a key: `valida` (when given) after the family's checks, then the
  // values taken (a check may change them) and written.
  Guardado Guarda(int clave, const QString& descripcion, const QVariantList& valores,
                  const std::function<bool()>& valida = {}) const;
  Guardado Guarda(int clave, const QString& descripcion, const std::function<QVariantList()>& valores,
                  const std::function<bool()>& valida) const;
  // A delete of a key: `confirma` is asked after the checks, before the write.
  Supresion Suprime(int clave, const std::function<bool()>& confirma) const;

 private:
  DesenlaceGuardado revisa(const EstadoCatalogo& e, const QString& descripcion) const;
  int claveGuardado(const EstadoCatalogo& e) const;
  int claveSupresion(const EstadoCatalogo& e) const;
  bool conEtiqueta(const EstadoCatalogo& e) const;
  QVariantMap valoresDe(const QVariantList& valores) const;
  QString insercion() const;
  QString actualizacion() const;
  // A unit by the hook `escritura` (one transaction when unset).
  Resultado<> unidad(const UnidadCatalogo& u) const;
  // One statement on the key (and the written columns), then the extra work.
  Resultado<> sentencia(const QString& sql, int clave, const QVariantMap* valores, const ExtraCatalogo& extra,
                        const EstadoCatalogo& e) const;
  // One statement as a unit; a failure logged with `error`.
  Resultado<> escribe(const QString& sql, int clave, const QVariantMap* valores, const QString& error) const;
  void registra(const QString& mensaje, const QString& error) const;

  QString conexion_;
  DefCatalogo def_;
  GanchosCatalogo g_;
};

}  // namespace tornix
