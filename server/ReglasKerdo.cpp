/*
 * Checks rows of employee hires, changes and leaves, and writes them to the database. For each
 * kind a Valida method logs the objections to a row and gives the verdict, and a Procesa method
 * does the writing. The Procesa methods do not repeat those checks, so a row has to pass its
 * Valida method first. Catalogue values arrive as short descriptions: ExisteString tests them
 * during validation, and TraeClaves turns them into keys for the write. Failed writes go through
 * BitacoraKerdo::Falla, which also raises the run's error flag, while failed look-ups are just
 * logged.
 */
#include "ReglasKerdo.h"

#include "terminales/EstacionesDB.h"
#include "shared/Tools.h"
#include "shared/Transaccion.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace tornix::server {

using kerdo::Entero;
using kerdo::Recorta;

namespace {

// The catalogue of each look-up kind: a fixed table, so that no table or
// column name ever comes from the file.
struct TablaCatalogo {
  const char* tabla;
  const char* descripcion;  // the short description compared
  // The key column, which TraeClaves reads and the employee row stores.
  const char* clave;
};
TablaCatalogo tablaCatalogo(ReglasKerdo::Catalogo c) {
  using C = ReglasKerdo::Catalogo;
  switch (c) {
    case C::PT: return {"Proyectos", "DescripcionProyectoCorta", "ClaveProyecto"};
    case C::UN: return {"CentrosDeCosto", "DescripcionCorta", "ClaveCentroDeCosto"};
    case C::Ubicacion: return {"Sucursales", "DescripcionSucursalCorta", "ClaveSucursal"};
    case C::DTO: return {"Departamentos", "DescripcionDepartamentoCorta", "ClaveDepartamento"};
    case C::PTO: return {"Puestos", "DescripcionPuestoCorta", "ClavePuesto"};
  }
  // A kind without a case above is looked up among the projects.
  return {"Proyectos", "DescripcionProyectoCorta", "ClaveProyecto"};
}
// `columnas` of the catalogue rows whose short description is the bound value.
QString sqlCatalogo(ReglasKerdo::Catalogo c, const char* columnas) {
  const TablaCatalogo t = tablaCatalogo(c);
  // Just the fixed names of the table above are put into the text; the value itself stays a bound
  // parameter. The cast gives that parameter a type and length of its own. Filling the three
  // places in one arg call keeps an inserted name from being read as a placeholder.
  return QStringLiteral("SELECT %1 FROM %2 WHERE %3 = CAST(? AS VARCHAR(30))")
      .arg(QLatin1String(columnas), QLatin1String(t.tabla), QLatin1String(t.descripcion));
}

// Each statement counts rows for one bound integer. ExisteInteger must deal with Estacion before
// it calls this, because a null pointer would leave it with an empty statement.
const char* sqlExiste(ReglasKerdo::Existe e) {
  using E = ReglasKerdo::Existe;
  switch (e) {
    case E::NumEmpleado: return "SELECT COUNT(*) FROM Empleados WHERE ClaveEmpleado = ?";
    case E::ID: return "SELECT COUNT(*) FROM TSUsuarios WHERE ID = ?";
    case E::ClaveCalendario: return "SELECT COUNT(*) FROM CalendarioMaestro WHERE ClaveCalendario = ?";
    case E::Estacion: return nullptr;  // estacionesdb::Existe
    case E::Baja: return "SELECT COUNT(*) FROM Empleados WHERE ClaveEmpleado = ? AND Status = 2";
  }
  return nullptr;
}

// The catalogue fields of a row with the lines of a hire's existence checks.
struct CampoCatalogo {
  ReglasKerdo::Catalogo tipo;
  // A pointer to member, so that one loop can walk the five fields of any row as f.*k.campo.
  QString FilaKerdo::*campo;
  const char* noExiste;
};
// The order here is the order in which the existence errors of a row are logged.
// ValidaModificacion also uses this table to decide whether a row carries data, so a field added
// here counts in both validations.
const CampoCatalogo kCatalogos[] = {
    {ReglasKerdo::Catalogo::PT, &FilaKerdo::PT, "Error el Projecto no ha sido dada de alta en la DB de Tornix: "},
    {ReglasKerdo::Catalogo::UN, &FilaKerdo::UN,
     "Error el Centro de Costo no ha sido dada de alta en la DB de Tornix: "},
    {ReglasKerdo::Catalogo::DTO, &FilaKerdo::DTO, "Error el Departamento no ha sido dada de alta en la DB de Tornix: "},
    {ReglasKerdo::Catalogo::PTO, &FilaKerdo::PTO, "Error el Puesto no ha sido dada de alta en la DB de Tornix: "},
    {ReglasKerdo::Catalogo::Ubicacion, &FilaKerdo::Ubicacion,
     "Error la Sucursal no ha sido dada de alta en la DB de Tornix: "},
};

// Name of the terminal user: given names and both surnames, at most 99 characters.
QString nombreUsuario(const FilaKerdo& f) {
  // The two joining blanks stay even when the parts are empty: a row without names gives "  ", not
  // an empty text, which is why EscribeUsuario trims before testing it. The cut applies to the
  // joined name, so parts of 40, 40 and 30 characters make 112 and lose the last 13.
  return (f.Nombre + QLatin1Char(' ') + f.ApellidoPaterno + QLatin1Char(' ') + f.ApellidoMaterno).left(99);
}

// A value, or null (the column keeps its value) when `cambia` is false.
QVariant oNulo(bool cambia, const QVariant& v) { return cambia ? v : QVariant(v.metaType()); }

}  // namespace

// The context names the variant in each log line. The error flag belongs to the caller, so it has
// to outlive this object; nothing here lowers it again.
BitacoraKerdo::BitacoraKerdo(VarianteKerdo v, bool& errores)
    : ctx_(v == VarianteKerdo::Manual ? QStringLiteral("Kerdo lectura manual")
                                      : QStringLiteral("Kerdo lectura automática")),
      errores_(errores) {}

void BitacoraKerdo::Log(const QString& mensaje, const QString& error) const { Bitacora(ctx_, mensaje, error); }

// For problems that must make the whole run count as failed. Log alone writes the line and leaves
// the flag as it was.
void BitacoraKerdo::Falla(const QString& mensaje) const {
  Log(mensaje);
  errores_ = true;
}

ReglasKerdo::ReglasKerdo(VarianteKerdo variante, const QString& conexion, const BitacoraKerdo& bitacora)
    : variante_(variante), conexion_(conexion), bitacora_(bitacora) {}

QSqlDatabase ReglasKerdo::db() const { return QSqlDatabase::database(conexion_, false); }

// No check returns early, so a single pass logs each objection to the row, and the verdict comes
// from the collector at the end. The database look-ups run even when the plain field checks have
// already failed.
bool ReglasKerdo::ValidaAlta(const FilaKerdo& f) {
  ChequeoKerdo c(bitacora_, f);
  if (f.NumEmpleado <= 0) c.falla(QStringLiteral("Error en el número de empleado"));
  if (Recorta(f.RFC).isEmpty()) c.falla(QStringLiteral("Error en el RFC"));
  if (Recorta(f.Nombre).isEmpty() && Recorta(f.ApellidoPaterno).isEmpty() && Recorta(f.ApellidoMaterno).isEmpty())
    c.falla(QStringLiteral("Error en el Nombre"));
  const QString fechaAlta = Recorta(f.FechaAlta);
  if (fechaAlta.isEmpty())
    c.falla(QStringLiteral("Error Fecha de Alta vacía"));
  else if (!kerdo::ValidaFecha(fechaAlta))
    c.falla(QStringLiteral("Error Fecha de Alta mal estructurada"));
  if (!Recorta(f.FechaBaja).isEmpty()) c.falla(QStringLiteral("Error Fecha de Baja no esta vacía"));
  if (Recorta(f.Referencia).isEmpty()) c.falla(QStringLiteral("Error en la Referencia"));
  const QString nomina = Recorta(f.TipoNomina);
  if (nomina.isEmpty()) c.falla(QStringLiteral("Error en el Tipo Nómina"));
  // The size test is needed because contains looks for a substring: "QM" would pass, and so would
  // an empty text. An empty value is therefore logged twice, here and above. Lower case is
  // refused, unlike in HorarioAbierto, which is raised to capitals first.
  if (nomina.size() != 1 || !QStringLiteral("SQMCE").contains(nomina))
    c.falla(QStringLiteral("Error Tipo Nómina no definido"));
  const QString abierto = Recorta(f.HorarioAbierto).toUpper();
  if (abierto != QLatin1String("S") && abierto != QLatin1String("N"))
    c.falla(QStringLiteral("Error Horario Abierto no definido"));
  const int estacion = Entero(f.Estacion);
  // The station matters just to the manual variant, and both of its checks use aviso where the
  // other checks use falla.
  if (variante_ == VarianteKerdo::Manual && estacion == 0)
    c.aviso(QStringLiteral("Error Estación no definida: %1").arg(estacion));
  if (Recorta(f.PT).isEmpty()) c.falla(QStringLiteral("Error Projecto no definido: ") + Recorta(f.PT));
  if (Entero(f.ClaveCalendario) == 0)
    c.falla(QStringLiteral("Error Calendario de Asistencia no definido: ") + f.ClaveCalendario);
  if (Recorta(f.UN).isEmpty()) c.falla(QStringLiteral("Error Centro de Costo no definido: ") + Recorta(f.UN));
  if (Recorta(f.DTO).isEmpty()) c.falla(QStringLiteral("Error Departamento no definido: ") + Recorta(f.DTO));
  if (Recorta(f.PTO).isEmpty()) c.falla(QStringLiteral("Error Puesto no definido: ") + Recorta(f.PTO));
  if (Recorta(f.Ubicacion).isEmpty())
    c.falla(QStringLiteral("Error Ubicacion o Sucursal no definida: ") + Recorta(f.Ubicacion));
  // A hire needs a number that is still free, the reverse of the test made for changes and leaves.
  if (ExisteInteger(Existe::NumEmpleado, f.NumEmpleado))
    c.falla(
        QStringLiteral("Error Alta no procede ya que el empleado ya existe en la DB de Tornix: %1").arg(f.NumEmpleado));
  if (!ExisteInteger(Existe::ClaveCalendario, Entero(f.ClaveCalendario)))
    c.falla(QStringLiteral("Error el Calendario no ha sido dado de alta en la DB de Tornix: ") +
            Recorta(f.ClaveCalendario));
  if (variante_ == VarianteKerdo::Manual && !ExisteInteger(Existe::Estacion, estacion))
    c.aviso(QStringLiteral("Error la Estacion no ha sido dada de alta en la DB de Tornix: ") + f.Estacion);
  // Blank values are looked up as well, so a blank field usually logs a second line after its "no
  // definido" one.
  for (const CampoCatalogo& k : kCatalogos) {
    const QString valor = Recorta(f.*k.campo);
    if (!ExisteString(k.tipo, valor)) c.falla(QString::fromUtf8(k.noExiste) + valor);
  }
  return c.fin();
}

bool ReglasKerdo::ValidaModificacion(const FilaKerdo& f) {
  ChequeoKerdo c(bitacora_, f);
  if (f.NumEmpleado <= 0) c.falla(QStringLiteral("Error en el número de empleado"));
  if (!Recorta(f.FechaAlta).isEmpty()) c.falla(QStringLiteral("Error Fecha de Alta no esta vacía (Según regla Kerdo)"));
  if (!Recorta(f.FechaBaja).isEmpty()) c.falla(QStringLiteral("Error Fecha de Baja no esta vacía (Según regla Kerdo)"));
  // What counts as data is the three name parts and the five catalogue fields, the same eight
  // values that ProcesaModificacion can write. A row with nothing but a new RFC is refused as
  // having no data.
  bool hayDatos =
      !Recorta(f.Nombre).isEmpty() || !Recorta(f.ApellidoPaterno).isEmpty() || !Recorta(f.ApellidoMaterno).isEmpty();
  for (const CampoCatalogo& k : kCatalogos) hayDatos = hayDatos || !Recorta(f.*k.campo).isEmpty();
  if (!hayDatos) c.falla(QStringLiteral("Error no hay datos a modificar"));
  if (!ExisteInteger(Existe::NumEmpleado, f.NumEmpleado))
    c.falla(QStringLiteral("Error la modificación no procede ya que el empleado no existe en la DB de Tornix: %1")
                .arg(f.NumEmpleado));
  for (const CampoCatalogo& k : kCatalogos) {
    const QString valor = Recorta(f.*k.campo);
    // Blank means "leave as it is" in a change, so it is not looked up; in a hire it is.
    if (!valor.isEmpty() && !ExisteString(k.tipo, valor)) c.falla(QString::fromUtf8(k.noExiste) + valor);
  }
  return c.fin();
}

bool ReglasKerdo::ValidaBaja(const FilaKerdo& f) {
  ChequeoKerdo c(bitacora_, f);
  if (f.NumEmpleado <= 0) c.falla(QStringLiteral("Error en el número de empleado"));
  if (!ExisteInteger(Existe::NumEmpleado, f.NumEmpleado))
    c.falla(QStringLiteral("Error la modificación no procede ya que el empleado no existe en la DB de Tornix: %1")
                .arg(f.NumEmpleado));
  // An unknown number fails the check above but not this one, since the count needs a row with
  // Status 2, the value ProcesaBaja writes.
  if (ExisteInteger(Existe::Baja, f.NumEmpleado))
    c.falla(QStringLiteral("Error la baja no procede ya que el empleado ya esta dado de baja en la DB de Tornix: %1")
                .arg(f.NumEmpleado));
  return c.fin();
}

// Runs one statement per call. A later failure does not undo an earlier call that succeeded, so
// callers stop at the first false. The message ends in "|Error: " because the database's text is
// appended to it.
bool ReglasKerdo::Escribe(const QString& sql, const QVariantList& valores, const QString& mensaje) {
  const Resultado<> r = ejecutaEnTransaccion(db(), sql, valores);
  if (r) return true;
  bitacora_.Falla(mensaje + r.error());  // a write that failed fails the run
  return false;
}

bool ReglasKerdo::EscribeUsuario(const FilaKerdo& f, int departamento, bool esAlta) {
  const QString nombre = nombreUsuario(f);
  const QString mensaje = QStringLiteral("Error al dar de alta al usuario|Error: ");
  // The user row is looked up by employee number. When it is missing it is created even for a
  // change, so an employee without a terminal user gets one at the first modification.
  if (!ExisteInteger(Existe::ID, f.NumEmpleado))
    return Escribe(QStringLiteral("INSERT INTO TSUsuarios (ID, Nombre, PasswordFB, ClaveRol, ClaveDepartamento, "
                                  "FotoActiva) VALUES (?, ?, '', 0, ?, 1)"),
                   {f.NumEmpleado, nombre, departamento}, mensaje);
  // A hire that finds a user row under its number takes it over as new: name and department are
  // replaced, the password is emptied and the role goes back to 0. FotoActiva keeps its value.
  if (esAlta)
    return Escribe(QStringLiteral("UPDATE TSUsuarios SET Nombre = ?, PasswordFB = '', ClaveRol = 0, "
                                  "ClaveDepartamento = ? WHERE ID = ?"),
                   {nombre, departamento, f.NumEmpleado}, mensaje);
  // A null makes COALESCE return the column itself. With the names blank and department 7, the
  // first parameter is null and the name stays, while ClaveDepartamento becomes 7. Password and
  // role are not touched.
  return Escribe(QStringLiteral("UPDATE TSUsuarios SET Nombre = COALESCE(?, Nombre), "
                                "ClaveDepartamento = COALESCE(?, ClaveDepartamento) WHERE ID = ?"),
                 {oNulo(!Recorta(nombre).isEmpty(), nombre), oNulo(departamento > 0, departamento), f.NumEmpleado},
                 mensaje);
}

ReglasKerdo::Claves ReglasKerdo::TraeClavesFila(const FilaKerdo& f) {
  // The keys fill the result by position, so this order must match the members of Claves. A
  // description without a match gives 0.
  return {TraeClaves(Catalogo::PT, Recorta(f.PT)), TraeClaves(Catalogo::UN, Recorta(f.UN)),
          TraeClaves(Catalogo::Ubicacion, Recorta(f.Ubicacion)), TraeClaves(Catalogo::DTO, Recorta(f.DTO)),
          TraeClaves(Catalogo::PTO, Recorta(f.PTO))};
}

// Three writes in a fixed order: employee, calendar days, terminal user. The employee comes first
// because P_INIT_DIA works from its number. A step that fails has already logged its error and
// raised the flag, so the method simply leaves.
void ReglasKerdo::ProcesaAlta(const FilaKerdo& f) {
  const int nomina = kerdo::CodigoTipoNomina(f.TipoNomina);
  const bool abierto = Recorta(f.HorarioAbierto).toUpper() == QLatin1String("S");
  const Claves k = TraeClavesFila(f);
  // The clock is read once, so the date and its weekday number (1 for Monday to 7 for Sunday)
  // agree even around midnight.
  const QDateTime ahora = QDateTime::currentDateTime();
  if (!Escribe(QStringLiteral("INSERT INTO Empleados (ClaveEmpleado, Nombre, ApellidoPaterno, ApellidoMaterno, RFC, "
                              "Referencia, FechaCalendario, NumDia, Semana, ClaveCalendario, TipoNomina, "
                              "HorarioAbierto, ControlDeAsistencia, ClaveProyecto, ClaveCentroDeCosto, ClaveSucursal, "
                              "ClaveDepartamento, ClavePuesto) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, 0, ?, ?, ?, ?, "
                              "?, ?)"),
               {f.NumEmpleado, f.Nombre, f.ApellidoPaterno, f.ApellidoMaterno, f.RFC, f.Referencia, ahora,
                ahora.date().dayOfWeek(), Entero(f.ClaveCalendario), nomina, abierto ? 1 : 0, k.proyecto, k.centro,
                k.sucursal, k.departamento, k.puesto},
               QStringLiteral("Error al dar de alta al empleado|Error: ")))
    return;
  if (!GeneraDias(f.NumEmpleado)) return;
  EscribeUsuario(f, k.departamento, true);
}

bool ReglasKerdo::GeneraDias(int numEmpleado) {
  // The new employee's next 15 days, committed.
  const QString mensaje = QStringLiteral("Error al añadir dias al calendario");
  // Returns false so that each exit below can log and leave in one expression. An empty error text
  // leaves out the "|Error: " part.
  auto falla = [&](const QString& error) {
    bitacora_.Falla(error.isEmpty() ? mensaje : mensaje + QStringLiteral("|Error: ") + error);
    return false;
  };
  Transaccion t(db());
  if (!t.iniciada()) return falla(t.error());
  QSqlQuery q(t.db());
  // Selecting from the procedure is what runs it. The days column is not read; what counts is
  // whether a row comes back.
  q.prepare(QStringLiteral("SELECT DiasAgregados FROM P_INIT_DIA(?, 15)"));
  q.bindValue(0, numEmpleado);
  if (!q.exec()) return falla(q.lastError().text());
  const Resultado<bool> fila = siguienteFila(q);
  // The cursor is closed before the commit, so that no statement is still active on the
  // transaction.
  q.finish();
  // A read that broke leaves before the commit. A read that worked but found no row goes on and is
  // reported at the end.
  if (!fila) return falla(fila.error());
  if (const Resultado<> r = t.confirma(); !r) return falla(r.error());
  return *fila || falla(QStringLiteral("P_INIT_DIA no devolvió resultado"));
}

void ReglasKerdo::ProcesaModificacion(const FilaKerdo& f) {
  // Blank fields normally come back as key 0 here, which the "> 0" tests below turn into null. If
  // just DTO is filled and its key is 12, ClaveDepartamento becomes 12 and the other four keys
  // keep their values.
  const Claves k = TraeClavesFila(f);
  // A blank name part and a key not above 0 leave their column as it is.
  if (!Escribe(QStringLiteral("UPDATE Empleados SET Nombre = COALESCE(?, Nombre), "
                              "ApellidoPaterno = COALESCE(?, ApellidoPaterno), "
                              "ApellidoMaterno = COALESCE(?, ApellidoMaterno), "
                              "ClaveProyecto = COALESCE(?, ClaveProyecto), "
                              "ClaveCentroDeCosto = COALESCE(?, ClaveCentroDeCosto), "
                              "ClaveSucursal = COALESCE(?, ClaveSucursal), "
                              "ClaveDepartamento = COALESCE(?, ClaveDepartamento), "
                              "ClavePuesto = COALESCE(?, ClavePuesto) WHERE ClaveEmpleado = ?"),
               {oNulo(!Recorta(f.Nombre).isEmpty(), f.Nombre),
                oNulo(!Recorta(f.ApellidoPaterno).isEmpty(), f.ApellidoPaterno),
                oNulo(!Recorta(f.ApellidoMaterno).isEmpty(), f.ApellidoMaterno), oNulo(k.proyecto > 0, k.proyecto),
                oNulo(k.centro > 0, k.centro), oNulo(k.sucursal > 0, k.sucursal),
                oNulo(k.departamento > 0, k.departamento), oNulo(k.puesto > 0, k.puesto), f.NumEmpleado},
               QStringLiteral("Error al dar de alta al empleado|Error: ")))
    return;
  // Reached when the employee update went through. The false selects the update that spares blank
  // values, password and role.
  EscribeUsuario(f, k.departamento, false);
}

// The employee is marked, not deleted, and the TSUsuarios row is left alone. Status 2 is what
// Existe::Baja counts, so ValidaBaja refuses a second leave for the same number.
void ReglasKerdo::ProcesaBaja(const FilaKerdo& f) {
  Escribe(QStringLiteral("UPDATE Empleados SET Status = 2 WHERE ClaveEmpleado = ?"), {f.NumEmpleado},
          QStringLiteral("Error al dar de alta al empleado|Error: "));
}

// Returns 0 both for no match and for a failed read. The failed read is logged without raising the
// error flag, so callers see no difference between the two.
int ReglasKerdo::TraeClaves(Catalogo tipo, const QString& Value) {
  QSqlQuery q(db());
  q.prepare(sqlCatalogo(tipo, tablaCatalogo(tipo).clave));
  q.bindValue(0, Value);
  if (!q.exec()) {
    bitacora_.Log(QStringLiteral("Error al leer la tabla|Error: "), q.lastError().text());
    return 0;
  }
  return q.next() ? q.value(0).toInt() : 0;
}

// Uses the same condition as TraeClaves, so a value accepted here is one whose key can be found. A
// failed read counts as not existing.
bool ReglasKerdo::ExisteString(Catalogo tipo, const QString& valor) {
  QSqlQuery q(db());
  q.prepare(sqlCatalogo(tipo, "COUNT(*)"));
  q.bindValue(0, valor);
  // COUNT gives one row even when nothing matches, so a missing row here means the read failed.
  if (!q.exec() || !q.next()) {
    bitacora_.Log(QStringLiteral("Error al leer la tabla|Error: "), q.lastError().text());
    return false;
  }
  return q.value(0).toInt() > 0;
}

bool ReglasKerdo::ExisteInteger(Existe tipo, int valor) {
  // Stations have their own look-up and no statement in sqlExiste, so this branch must stay ahead
  // of the query. A failed read is logged and, as below, counts as not existing.
  if (tipo == Existe::Estacion) {
    const Resultado<bool> r = estacionesdb::Existe(db(), valor);
    if (!r) bitacora_.Log(QStringLiteral("Error al leer la tabla|Error: "), r.error());
    return r.valorO(false);
  }
  QSqlQuery q(db());
  q.prepare(QString::fromLatin1(sqlExiste(tipo)));
  q.bindValue(0, valor);
  if (!q.exec() || !q.next()) {
    bitacora_.Log(QStringLiteral("Error al leer la tabla|Error: "), q.lastError().text());
    return false;
  }
  return q.value(0).toInt() > 0;
}

}  // namespace tornix::server
