#pragma once
// The catalogues of the enrollment program (time zones, groups, departments,
// short messages) share one set of statements and one set of save and delete
// rules; a catalogue is described by its table, key, written columns, list
// statement and log texts.

#include "shared/Resultado.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

#include <functional>

namespace tornix::enroll {

struct DefCatalogo {
  QString tabla;        // "TSZonasHorarias"
  QString clave;        // "ClaveZH"
  QStringList campos;   // the columns written besides the key, in the order of the values
  QString lista;        // list statement, key first
  QStringList titulos;  // the list's column titles
  QString contexto;     // log context of the statements
  // Log texts of a failure (each followed by "|Error: |" and the server's text).
  QString errLista, errLeer, errMax, errInsert, errUpdate, errDelete;
};

// A listed row: the list statement's values, key first.
using FilaCatalogo = QVariantList;

class CatalogoDB {
 public:
  CatalogoDB(const QSqlDatabase& db, const DefCatalogo& def);

  // The list statement, its placeholders bound to `valores`.
  Resultado<QVector<FilaCatalogo>> Lista(const QVariantList& valores = {});
  // The largest key plus one (1 on an empty table); -1 on failure.
  int Max();
  // Whether a row has the key; false on failure.
  bool Existe(int clave);
  bool Inserta(int clave, const QVariantList& valores);
  bool Actualiza(int clave, const QVariantList& valores);
  bool Suprime(int clave);

  // The key of the editor: the key label's number when above 0, else the key
  // box's value cut to a whole number.
  static int ClaveEditor(const QString& etiqueta, double caja);

  enum class Guardado { PideNuevo, FaltaDescripcion, Invalido, Insertado, Actualizado, FallaInsertar, FallaActualizar };
  // Key 0 asks for "Nuevo"; a description of blanks is missing; `valida` (when
  // given) may refuse the values; then an update when the key exists, else an insert.
  Guardado Guarda(int clave, const QString& descripcion, const QVariantList& valores,
                  const std::function<bool()>& valida = {});
  // The same with the values taken after `valida` passed (it may change them).
  Guardado Guarda(int clave, const QString& descripcion, const std::function<QVariantList()>& valores,
                  const std::function<bool()>& valida);

  enum class Supresion { PideClave, NoExiste, Cancelada, Suprimido, Falla };
  // Key 0 asks for one; a key that is gone is reported; `confirma` is asked last.
  Supresion Suprime(int clave, const std::function<bool()>& confirma);

 private:
  bool escribe(const QString& sql, const QVariantList& valores, const QString& error);
  QString conexion_;
  DefCatalogo def_;
};

// The four catalogues. The zone list may be cut to one key (0: every zone), as
// may the group list.
DefCatalogo DefZonasHorarias(int clave = 0);
DefCatalogo DefGrupos(int clave = 0);
DefCatalogo DefDepartamentos();
DefCatalogo DefMensajes();

}  // namespace tornix::enroll
