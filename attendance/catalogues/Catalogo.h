#pragma once
#include "shared/Catalogo.h"
#include "shared/Resultado.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

#include <functional>
#include <optional>

namespace tornix::db25 {

class Contexto;

// "Error al actualizar los datos " and the error's text, as every failed write shows it.
QString TextoErrorActualizar(const QString& error);
// The refusal of an option's right.
inline const QString kSinDerechos = QStringLiteral("Usted no tiene derechos para esta opción");
// The question a window asks before a catalogue's delete.
inline const QString kPreguntaSuprimir = QStringLiteral("¿Esta seguro de suprimir este registro?");

// A date in the long Spanish form ("lunes, 6 de febrero de 2006").
QString FechaLarga(const QDate& fecha);

// A service's message in TornixDB25's boxes (avisos); nothing when it is empty.
void MuestraAviso(const Aviso& aviso);

// One catalogue of TornixDB25: the family's definition, the menu item whose
// rights guard its writes (none when empty), its audit words and its messages.
struct DefCatalogo : tornix::DefCatalogo {
  QString menu;
  QString palabra;         // audit word of an add or a change ("Puestos. ")
  QString palabraSuprime;  // audit word of a delete; empty: the same
  QString faltaDescripcion;
  QString choque;     // " ya esta asignada a otro puesto"
  QString suprimido;  // "El Puesto ha sido suprimido por otro medio"
};

// TornixDB25's configuration of the catalogue family: the rights of the
// catalogue's option and the audit row of each change as the family's hooks,
// and its messages for the outcomes.
class Catalogo {
 public:
  using Ganchos = GanchosCatalogo;
  // Runs `enHilo` on a worker, then `alTerminar` on `contexto`'s thread (the window's TrabajoTerminales).
  using Ejecutor =
      std::function<bool(std::function<void()> enHilo, QObject* contexto, std::function<void()> alTerminar)>;

  Catalogo(Contexto& ctx, DefCatalogo def, Ganchos ganchos = {});
  // The writes of saves and deletes by `e`, each on a context of its own of the window's login.
  void PonEjecutor(Ejecutor e) { ejecutor_ = std::move(e); }

  const DefCatalogo& def() const { return def_; }
  Contexto& ctx() const { return ctx_; }

  // The family's class on the context's connection, the member's hooks with
  // the rights and the audit rows plugged in, every write bounded
  // (db::EscribeConRazon) and, with an executor, run by it.
  CatalogoDB base() const;

  // What the window shows of an outcome.
  Aviso AvisoDe(const CatalogoDB::DesenlaceGuardado& d) const;
  Aviso AvisoDe(const CatalogoDB::DesenlaceSupresion& d) const;

 private:
  Contexto& ctx_;
  DefCatalogo def_;
  Ganchos g_;
  Ejecutor ejecutor_;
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
// The project catalogue's hooks: the supervisors of the editor's extra (a
// QVector<SupervisorDeProyecto>) written in its save, all removed in its delete.
Catalogo::Ganchos GanchosProyectos();
// A supervisor's name; nothing when no supervisor has the key.
Resultado<std::optional<QString>> NombreSupervisor(const QSqlDatabase& db, int clave);

}  // namespace tornix::db25
