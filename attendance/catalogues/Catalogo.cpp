/*
 * Binds the generic CatalogoDB to the application: rights, audit trail, bounded writes and work on
 * a separate login are added as hooks, and the outcomes of saves and deletions are turned into
 * notices for the user. Catalogo::base() assembles the hooks, the two AvisoDe overloads translate
 * what comes back, and MuestraAviso displays it. The rest of the code defines the individual
 * catalogues and handles the supervisors linked to a project, whose rows are written through the
 * project's own hooks.
 */
#include "Catalogo.h"

#include "attendance/context/Avisos.h"
#include "attendance/context/Contexto.h"
#include "attendance/context/LoginAparte.h"
#include "attendance/db/LimiteEspera.h"

#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>

namespace tornix::db25 {

QString TextoErrorActualizar(const QString& error) {
  return QStringLiteral("Error al actualizar los datos \n\n") + error;
}

// The quotes keep the d of "de" from being read as a day field. 5 January 2024 gives "viernes, 5
// de enero de 2024", whatever the locale of the system.
QString FechaLarga(const QDate& fecha) {
  return QLocale(QLocale::Spanish, QLocale::Mexico).toString(fecha, QStringLiteral("dddd, d 'de' MMMM 'de' yyyy"));
}

void MuestraAviso(const Aviso& a) {
  switch (a.tipo) {
    case Aviso::Tipo::Ninguno:
    // An Estado notice opens no message here; a caller that wants it seen has to present it
    // itself.
    case Aviso::Tipo::Estado: return;
    case Aviso::Tipo::Informacion: return avisos::Informacion(a.texto);
    case Aviso::Tipo::Advertencia: return avisos::Advertencia(a.texto);
    case Aviso::Tipo::Error: return avisos::Error(a.texto);
    case Aviso::Tipo::Simple: return avisos::Simple(a.texto);
  }
}

Catalogo::Catalogo(Contexto& ctx, DefCatalogo def, Ganchos ganchos)
    : ctx_(ctx), def_(std::move(def)), g_(std::move(ganchos)) {}

// Starts from a copy of the member hooks and adds those that need the Contexto. The added closures
// copy the definition but hold the Contexto by reference, so it must outlive them.
CatalogoDB Catalogo::base() const {
  Ganchos g = g_;
  // With an empty menu name, permite stays as the member hooks left it.
  if (!def_.menu.isEmpty()) {
    // The rights are fetched at each check, so a change made after base() was called still counts.
    g.permite = [&ctx = ctx_, menu = def_.menu](OperacionCatalogo op) {
      const TAcceso a = ctx.TraeAcceso(menu);
      switch (op) {
        case OperacionCatalogo::Anadir: return a.Anadir;
        case OperacionCatalogo::Modificar: return a.Modificar;
        case OperacionCatalogo::Suprimir: return a.Suprimir;
      }
      return false;
    };
  }
  // Writes the audit row of a finished operation and returns its error text, empty on success. For
  // project 7 an insert gives "Proyecto. Añadió: 7" and a deletion "Proyectos. Suprimió: 7", since
  // only the deletion looks at palabraSuprime.
  g.hecho = [&ctx = ctx_, def = def_](OperacionCatalogo op, int clave) {
    const QString palabra =
        op == OperacionCatalogo::Suprimir && !def.palabraSuprime.isEmpty() ? def.palabraSuprime : def.palabra;
    const QString verbo = op == OperacionCatalogo::Anadir      ? QStringLiteral("Añadió: ")
                          : op == OperacionCatalogo::Modificar ? QStringLiteral("Modificó: ")
                                                               : QStringLiteral("Suprimió: ");
    const Resultado<> r = ctx.RegistraBitacora(palabra + verbo + QString::number(clave));
    return r ? QString() : r.error();
  };
  g.escritura = db::EscribeConRazon;
  if (ejecutor_) {
    // Copies the member hooks g_, not the extended g, because permite and hecho in g are bound to
    // this Contexto. The job builds its own through a new Catalogo.
    g.aparte = [ejecutor = ejecutor_, &ctx = ctx_, def = def_, miembro = g_](
                   TrabajoCatalogo enHilo, QObject* contexto, std::function<void()> alTerminar) {
      return ejecutor(
          [login = LoginAparte::De(ctx), def, miembro, enHilo = std::move(enHilo)] {
            const auto r = login.Con([&](Contexto& c) {
              // enEste lives only until enHilo returns, so the work must not keep the pointer.
              const CatalogoDB enEste = Catalogo(c, def, miembro).base();
              enHilo(&enEste, {});
              return true;
            });
            // Without a connection the work is still called, with a null base and the reason; it
            // must test the pointer before using it.
            if (!r) enHilo(nullptr, TextoSinConexion(r.error()));
          },
          contexto, std::move(alTerminar));
    };
  }
  return CatalogoDB(ctx_.db(), def_, std::move(g));
}

Aviso Catalogo::AvisoDe(const CatalogoDB::DesenlaceGuardado& d) const {
  using G = CatalogoDB::Guardado;
  // Another workstation's locks or changes, told as such with what to do.
  if (d.conflicto != Conflicto::Ninguno) return Aviso::Advertencia(d.error);
  switch (d.estado) {
    case G::Listo: return {};
    case G::SinDerechos: return Aviso::Informacion(kSinDerechos);
    case G::Invalido: return d.aviso;
    case G::SinSeleccion:
    case G::PideNuevo: return Aviso::Informacion(QStringLiteral("Seleccione el Registro que desea Modificar"));
    case G::FaltaDescripcion: return Aviso::Advertencia(def_.faltaDescripcion);
    // choque begins with its own space, which is why the two markers touch: key 5 of Puestos gives
    // "La clave 5 ya esta asignada a otro puesto".
    case G::Choque: return Aviso::Informacion(QStringLiteral("La clave %1%2").arg(d.clave).arg(def_.choque));
    case G::Desaparecido: return Aviso::Informacion(def_.suprimido);
    case G::FallaLectura: return Aviso::Error(d.error);
    case G::Insertado: return Aviso::Informacion(QStringLiteral("El registro ha sido Añadido"));
    case G::Actualizado: return Aviso::Informacion(QStringLiteral("El registro ha sido Modificado"));
    case G::FallaInsertar:
    case G::FallaActualizar: return Aviso::Error(TextoErrorActualizar(d.error));
  }
  return {};
}

// Same order as for a save: the conflict first, then the state. A cancelled deletion gives an
// empty notice, so the user sees nothing after declining.
Aviso Catalogo::AvisoDe(const CatalogoDB::DesenlaceSupresion& d) const {
  using S = CatalogoDB::Supresion;
  if (d.conflicto != Conflicto::Ninguno) return Aviso::Advertencia(d.error);
  switch (d.estado) {
    case S::Lista:
    case S::Cancelada: return {};
    case S::SinDerechos: return Aviso::Informacion(kSinDerechos);
    case S::PideClave: return Aviso::Informacion(QStringLiteral("Seleccione el Registro que desea Suprimir"));
    // A row that is already gone gets the same text as one that disappears during a save.
    case S::NoExiste: return Aviso::Informacion(def_.suprimido);
    case S::Invalida: return d.aviso;
    case S::FallaLectura: return Aviso::Error(d.error);
    case S::Suprimido: return Aviso::Informacion(QStringLiteral("El registro ha sido Suprimido"));
    case S::Falla: return Aviso::Error(TextoErrorActualizar(d.error));
  }
  return {};
}

namespace {

// Fills the fields that the simple catalogues share. The text arguments are all of one type, so
// two swapped by mistake still compile; their order has to be checked by eye. fromUtf8 keeps the
// accented letters intact.
DefCatalogo def(const char* tabla, const char* clave, QStringList columnas, const char* menu, const char* palabra,
                const char* falta, const char* choque, const char* suprimido) {
  DefCatalogo d;
  d.tabla = QString::fromUtf8(tabla);
  d.clave = QString::fromUtf8(clave);
  d.columnas = std::move(columnas);
  d.menu = QString::fromUtf8(menu);
  d.palabra = QString::fromUtf8(palabra);
  d.faltaDescripcion = QString::fromUtf8(falta);
  d.choque = QString::fromUtf8(choque);
  d.suprimido = QString::fromUtf8(suprimido);
  return d;
}

}  // namespace

// The static is built on the first call, which C++ makes safe across threads, and the reference
// stays valid until the program ends. The other definitions below work the same way.
const DefCatalogo& DefPuestos() {
  static const DefCatalogo d = def(
      "Puestos", "ClavePuesto",
      {QStringLiteral("DescripcionPuesto"), QStringLiteral("DescripcionPuestoCorta"), QStringLiteral("SalarioDiario")},
      "mnuCatalogoDePuestos", "Puestos. ", "Falta la descripción del Puesto", " ya esta asignada a otro puesto",
      "El Puesto ha sido suprimido por otro medio");
  return d;
}

const DefCatalogo& DefDepartamentos() {
  static const DefCatalogo d =
      def("Departamentos", "ClaveDepartamento",
          {QStringLiteral("DescripcionDepartamento"), QStringLiteral("DescripcionDepartamentoCorta"),
           QStringLiteral("CuentaContable"), QStringLiteral("ClavePadre")},
          "mnuCatalogoDeDepartamentos", "Departamentos. ", "Falta la descripción del Departamento",
          " ya esta asignada a otro departamento", "El Departamento ha sido suprimido por otro medio");
  return d;
}

const DefCatalogo& DefSucursales() {
  static const DefCatalogo d = def("Sucursales", "ClaveSucursal",
                                   {QStringLiteral("DescripcionSucursal"), QStringLiteral("DescripcionSucursalCorta")},
                                   "mnuCatalogoDeSucursales", "Sucursales. ", "Falta la descripción de la Sucursal",
                                   " ya esta asignada a otra Sucursal", "La Sucursal ha sido suprimida por otro medio");
  return d;
}

const DefCatalogo& DefCentrosDeCosto() {
  static const DefCatalogo d =
      def("CentrosDeCosto", "ClaveCentroDeCosto",
          {QStringLiteral("DescripcionCentroDeCosto"), QStringLiteral("DescripcionCorta"),
           QStringLiteral("CuentaContable")},
          "mnuCatalogoCentrosDeCostos", "Centro de Costo. ", "Falta la descripción del Centro de Costo",
          " ya esta asignada a otro Centro de Costo", "El Centro de Costo ha sido suprimido por otro medio");
  return d;
}

const DefCatalogo& DefSupervisores() {
  static const DefCatalogo d =
      def("Supervisores", "ClaveSupervisor", {QStringLiteral("Nombre"), QStringLiteral("NombreCorto")},
          "mnuCatalogoDeSupervisores", "Supervisores. ", "Falta el Nombre", " ya esta asignada a otro Supervisor",
          "El Supervisor ha sido suprimido por otro medio");
  return d;
}

const DefCatalogo& DefProyectos() {
  // The lambda allows one more field to be set before the object becomes const; def() has no
  // argument for palabraSuprime.
  static const DefCatalogo d = [] {
    DefCatalogo p = def("Proyectos", "ClaveProyecto",
                        {QStringLiteral("DescripcionProyecto"), QStringLiteral("DescripcionProyectoCorta")},
                        "mnuCatalogoDeProyectos", "Proyecto. ", "Falta la descripción del Proyecto",
                        " ya esta asignada a otro Proyecto", "El Proyecto ha sido suprimido por otro medio");
    p.palabraSuprime = QStringLiteral("Proyectos. ");
    return p;
  }();
  return d;
}

const DefCatalogo& DefTipoTicket() {
  // The empty menu name makes base() skip its rights check.
  static const DefCatalogo d =
      // Hosted without rights: its menu item guards no button.
      def("TipoTicket", "ClaveTipoTicket", {QStringLiteral("DescripcionTipoTicket")}, "", "Catálogo Tickets. ",
          "Falta la descripción del Tipo de Ticket", " ya esta asignada a otro Tipo de Ticket",
          "El Tipo de Ticket ha sido suprimido por otro medio");
  return d;
}

// Replaces the whole set of links: deletes those of the project, then inserts the rows given. An
// empty list therefore just clears them. No transaction is opened here, so if an insert fails the
// caller has to undo the delete.
Resultado<> EscribeSupervisoresProyecto(const QSqlDatabase& db, int proyecto,
                                        const QVector<SupervisorDeProyecto>& filas) {
  QSqlQuery q(db);
  q.prepare(QStringLiteral("Delete From SupervisorProyecto Where ClaveProyecto=:ClaveProyecto "));
  q.bindValue(QStringLiteral(":ClaveProyecto"), proyecto);
  if (!q.exec()) return Error{q.lastError().text(), q.lastError().nativeErrorCode()};
  q.finish();
  q.prepare(QStringLiteral(
      "Insert Into SupervisorProyecto (ClaveProyecto,ClaveSupervisor) Values (:ClaveProyecto,:ClaveSupervisor) "));
  for (const SupervisorDeProyecto& f : filas) {
    // Rows without a positive key or with a blank name are skipped, not reported: of key 3 with a
    // name, key 0, and key 5 with a blank name, only 3 is stored. The name serves for this test
    // alone. Repeated keys are not merged.
    if (f.clave <= 0 || f.nombre.trimmed().isEmpty()) continue;
    q.bindValue(QStringLiteral(":ClaveProyecto"), proyecto);
    q.bindValue(QStringLiteral(":ClaveSupervisor"), f.clave);
    if (!q.exec()) return Error{q.lastError().text(), q.lastError().nativeErrorCode()};
  }
  return {};
}

Resultado<QVector<SupervisorDeProyecto>> LeeSupervisoresProyecto(const QSqlDatabase& db, int proyecto) {
  QSqlQuery q(db);
  q.setForwardOnly(true);
  // The outer join keeps a link whose supervisor no longer exists; it comes back with an empty
  // name, which EscribeSupervisoresProyecto would skip when writing. ClaveProyecto is unqualified
  // and would become ambiguous if Supervisores had a column of that name.
  q.prepare(QStringLiteral(
      "Select SP.ClaveSupervisor,S.Nombre From SupervisorProyecto SP Left Outer Join Supervisores S ON "
      "(SP.ClaveSupervisor=S.ClaveSupervisor) Where ClaveProyecto=:ClaveProyecto Order By SP.ClaveSupervisor "));
  q.bindValue(QStringLiteral(":ClaveProyecto"), proyecto);
  if (!q.exec()) return Error{q.lastError().text()};
  QVector<SupervisorDeProyecto> v;
  while (q.next()) v.push_back({q.value(0).toInt(), q.value(1).toString()});
  return v;
}

Catalogo::Ganchos GanchosProyectos() {
  Catalogo::Ganchos g;
  // The editor must put a QVector of SupervisorDeProyecto in extra. With any other content value()
  // yields an empty list, and the save then removes the project's links.
  g.alGuardar = [](const QSqlDatabase& db, int clave, const EstadoCatalogo& e) {
    return EscribeSupervisoresProyecto(db, clave, e.extra.value<QVector<SupervisorDeProyecto>>());
  };
  g.alSuprimir = [](const QSqlDatabase& db, int clave, const EstadoCatalogo&) -> Resultado<> {
    // The empty list leaves only the delete step, so the links go together with the project.
    return EscribeSupervisoresProyecto(db, clave, {});
  };
  return g;
}

// Three outcomes: an Error when the query fails, an empty optional when the key has no row, and a
// present but empty string when the row exists with a null name.
Resultado<std::optional<QString>> NombreSupervisor(const QSqlDatabase& db, int clave) {
  QSqlQuery q(db);
  q.setForwardOnly(true);
  q.prepare(QStringLiteral("Select Nombre From Supervisores Where ClaveSupervisor=:ClaveSupervisor "));
  q.bindValue(QStringLiteral(":ClaveSupervisor"), clave);
  if (!q.exec()) return Error{q.lastError().text()};
  if (!q.next()) return std::optional<QString>();
  return std::optional<QString>(q.value(0).toString());
}

}  // namespace tornix::db25
