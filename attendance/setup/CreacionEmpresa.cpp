/*
 * Creates a company's database from the answers of a set-up wizard and then points the
 * installation at it. Corre drives everything: Verifica checks the answers and clears the way, the
 * schema is loaded, the starting rows are queued in filas_ and written together, and then come the
 * first login, the attendance engine, the permissions and the company row. Statement failures
 * gather in fallas_ instead of stopping the load, and a single one makes the run fail and offers
 * to delete the database. The configuration is written only after a run without failures.
 */
#include "CreacionEmpresa.h"

#include "attendance/context/Contexto.h"
#include "attendance/context/Roles.h"
#include "attendance/context/ListaEmpresas.h"
#include "attendance/db/BaseSeguridad.h"
#include "attendance/db/CargadorEsquema.h"
#include "attendance/db/CreaBaseDeDatos.h"
#include "attendance/engine/InstaladorMotor.h"
#include "shared/Instalacion.h"
#include "shared/Secretos.h"
#include "shared/Transaccion.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QTime>

#include <array>

namespace tornix::db25 {

namespace {

const QString kAdministrador = QStringLiteral("SYSDBA");

const QString kFaseEsquema = QStringLiteral("Creando la estructura de la base de datos");
const QString kFaseCatalogos = QStringLiteral("Agregando catálogos, días festivos y calendarios");
const QString kFaseSemillas = QStringLiteral("Agregando los datos iniciales");
const QString kFaseMotor = QStringLiteral("Instalando el motor de asistencia");
const QString kFaseEmpresa = QStringLiteral("Registrando el usuario y la empresa");

// Failures listed in the final message; the rest are counted.
constexpr int kFallasMostradas = 10;

// A day profile of the default calendars: entry, exit, meal out, meal back, the
// four tolerances, minutes to work and minutes for the meal, and the day type.
struct Perfil {
  // The order of the fields is the order of the values in the constants below, and
  // DetallesCalendario writes them to CalendarioDetalle in the same order. The tolerances are
  // entry, exit, meal entry and meal exit.
  QTime entrada, salida, entradaComida, salidaComida;
  int tolerancias[4];
  int minutosPorTrabajar, minutosParaComida;
  int tipo;  // 0 working day, 1 rest day
};

// Midnight, h(0), is a valid QTime and not a null one, so rest days store 00:00 rather than NULL.
QTime h(int hora, int minuto = 0) { return QTime(hora, minuto); }

// The minutes to work span the whole stay, meal included: 08:00 to 19:00 is 11 hours, or 660, with
// the 60 meal minutes given separately.
const Perfil kOficina{h(8), h(19), h(13), h(14), {20, 10, 10, 10}, 660, 60, 0};
const Perfil kDiurno{h(6), h(14), h(12), h(13), {20, 10, 10, 10}, 480, 60, 0};
const Perfil kVespertino{h(14), h(21, 30), h(18), h(19), {20, 10, 10, 10}, 450, 60, 0};
// Exit is earlier than entry because the shift ends the next day: 21:30 to 06:00 is 8.5 hours, or
// 510 minutes.
const Perfil kNocturno{h(21, 30), h(6), h(1), h(2), {20, 10, 10, 10}, 510, 60, 0};
// Entry and exit are the same time, so only the 1440 minutes tell this full-day shift from an
// empty one.
const Perfil k24Horas{h(6), h(6), h(0), h(0), {20, 10, 0, 0}, 1440, 0, 0};
const Perfil kDescanso{h(0), h(0), h(0), h(0), {0, 0, 0, 0}, 0, 0, 1};
// A rest day with its exit at 06:00, the hour at which a 24-hour shift ends. The guards' week uses
// it after each such shift and also on Friday and Saturday.
const Perfil kDescanso6{h(0), h(6), h(0), h(0), {0, 0, 0, 0}, 0, 0, 1};

// The week of a calendar, Monday first.
using Semana = std::array<const Perfil*, 7>;
const Semana kSemanaOficina{&kOficina, &kOficina, &kOficina, &kOficina, &kOficina, &kDescanso, &kDescanso};
const Semana kSemanaDiurna{&kDiurno, &kDiurno, &kDiurno, &kDiurno, &kDiurno, &kDescanso, &kDescanso};
const Semana kSemanaVespertina{&kVespertino, &kVespertino, &kVespertino, &kVespertino,
                               &kVespertino, &kDescanso,   &kDescanso};
const Semana kSemanaNocturna{&kNocturno, &kNocturno, &kNocturno, &kNocturno, &kNocturno, &kDescanso, &kDescanso};
const Semana kSemanaVigilancia{&k24Horas, &kDescanso6, &k24Horas, &kDescanso6, &kDescanso6, &kDescanso6, &kDescanso};

// The weeks of each default calendar, in order.
const QVector<QVector<const Semana*>> kCalendarios{
    {&kSemanaOficina},
    {&kSemanaDiurna},
    {&kSemanaVespertina},
    {&kSemanaNocturna},
    {&kSemanaDiurna, &kSemanaVespertina, &kSemanaNocturna},
    {&kSemanaVigilancia},
};

// Incidence types: key, description, short description (null: none), Sancion,
// AfectarDia, ConGoceDeSueldo, EntrarTarde, SalirTemprano, EsFalta, Dia7, PTU,
// INFONAVIT, IMSS.
struct Incidencia {
  // The fields follow the column order of the insert in Semillas, as does valores; a new field has
  // to be placed in all three.
  int clave;
  const char* descripcion;
  const char* corta;
  int sancion, afectarDia, conGoce, entrarTarde, salirTemprano, esFalta;
  const char* dia7;
  const char* ptu;
  const char* infonavit;
  const char* imss;
};

// IncidenciasNomina puts this row first for every payroll system. Its key 100 stays clear of the
// lists below, whose keys go no higher than 22.
const Incidencia kFaltaPorRetardos{100, "Falta por retardos", "FXR", 1, 1, 0, 0, 0, 0, "N", "N", "N", "N"};

// NOI 5: absences with their payroll flags.
Incidencia noi5(int clave, const char* descripcion, const char* dia7, const char* ptu, const char* infonavit,
                const char* imss) {
  // Fixes what these rows share: no short description, no sanction, the day affected and EsFalta
  // set to 1.
  return {clave, descripcion, nullptr, 0, 1, 0, 0, 0, 1, dia7, ptu, infonavit, imss};
}
// The other packages: the attendance flags only.
Incidencia simple(int clave, const char* descripcion, const char* corta, int sancion, int afectarDia, int conGoce,
                  int entrarTarde, int salirTemprano) {
  return {clave, descripcion, corta, sancion, afectarDia, conGoce, entrarTarde, salirTemprano, 0, "N", "N", "N", "N"};
}

// Built on the first call and kept for the rest of the program, so IncidenciasNomina may hold a
// pointer to it.
const QVector<Incidencia>& incidenciasNoi5() {
  static const QVector<Incidencia> lista{
      noi5(1, "Incapacidad", "N", "S", "N", "I"),
      noi5(2, "Ausentismo", "S", "S", "S", "A"),
      noi5(3, "Tipo de falta 3", "N", "S", "S", "I"),
      noi5(4, "Tipo de falta 4", "S", "S", "N", "A"),
      noi5(5, "Tipo de falta 5", "N", "N", "S", "I"),
      noi5(6, "Tipo de falta 6", "S", "N", "S", "A"),
      noi5(7, "Tipo de falta 7", "N", "N", "N", "I"),
      noi5(8, "Tipo de falta 8", "S", "N", "N", "A"),
      noi5(9, "Ausent. sin 7o. dia", "N", "S", "S", "A"),
      noi5(10, "Tipo de falta 10", "S", "S", "S", "I"),
      noi5(11, "Tipo de falta 11", "N", "S", "N", "A"),
      noi5(12, "Tipo de falta 12", "S", "S", "N", "I"),
      noi5(13, "Tipo de falta 13", "N", "N", "S", "A"),
      noi5(14, "Tipo de falta 14", "S", "N", "S", "I"),
      noi5(15, "Tipo de falta 15", "N", "N", "N", "A"),
      noi5(16, "Tipo de falta 16", "S", "N", "N", "I"),
      noi5(17, "Incap. temporal R.T.", "N", "S", "N", "I"),
      noi5(18, "Incap. perm. parc. R.T.", "S", "S", "N", "I"),
      noi5(19, "Incap. perm. total R.T.", "N", "S", "N", "I"),
  };
  return lista;
}

const QVector<Incidencia>& incidenciasNoi35() {
  static const QVector<Incidencia> lista{
      simple(1, "Accidente de Trabajo", "AT", 0, 1, 1, 0, 0),
      simple(2, "Accidente de Trayecto", "AY", 0, 1, 1, 0, 0),
      simple(3, "Sanción o Castigo", "CA", 1, 1, 0, 0, 0),
      simple(4, "Incapacidad", "1", 0, 1, 1, 0, 0),
      simple(5, "Ausentismo", "2", 0, 1, 0, 0, 0),
      simple(6, "Tipo de falta 3", "3", 0, 1, 0, 0, 0),
      simple(7, "Tipo de falta 4", "4", 0, 1, 1, 0, 0),
      simple(8, "Tipo de falta 5", "5", 0, 1, 0, 0, 0),
      simple(9, "Tipo de falta 6", "6", 0, 1, 1, 0, 0),
      simple(10, "Tipo de falta 7", "7", 0, 1, 0, 0, 0),
      simple(11, "Tipo de falta 8", "8", 0, 1, 1, 0, 0),
      simple(12, "Ausent. sin 7o. día", "9", 0, 1, 0, 0, 0),
      simple(13, "Tipo de falta 10", "0", 0, 1, 1, 0, 0),
      simple(14, "Tipo de falta 11", "j", 0, 1, 0, 0, 0),
      simple(15, "Tipo de falta 12", "k", 0, 1, 1, 0, 0),
      simple(16, "Tipo de falta 13", "l", 0, 1, 0, 0, 0),
      simple(17, "Tipo de falta 14", "m", 0, 1, 1, 0, 0),
      simple(18, "Tipo de falta 15", "n", 0, 1, 0, 0, 0),
      simple(19, "Tipo de falta 16", "o", 0, 1, 1, 0, 0),
      simple(20, "Incap. temporal R.T.", "p", 0, 1, 1, 0, 0),
      simple(21, "Incap. perm. parc. R.T.", "q", 0, 1, 1, 0, 0),
      simple(22, "Incap. perm. total. R.T.", "r", 0, 1, 1, 0, 0),
  };
  return lista;
}

// The order counts as well as the keys: payroll system 3 takes the first 14 rows and leaves out
// the last, key 15.
const QVector<Incidencia>& incidenciasContPaq() {
  static const QVector<Incidencia> lista{
      simple(1, "Permiso para llegar tarde sin goce de sueldo", "PRS", 0, 0, 0, 1, 0),
      simple(2, "Permiso para llegar tarde con goce de sueldo", "PRC", 0, 0, 1, 1, 0),
      simple(3, "Permiso para salir antes sin goce de sueldo", "PSS", 0, 0, 0, 0, 1),
      simple(4, "Permiso para salir antes con goce de sueldo", "PSC", 0, 0, 1, 0, 1),
      simple(5, "Permiso para faltar sin goce de sueldo", "PFS", 0, 1, 0, 0, 0),
      simple(6, "Permiso para faltar con goce de sueldo", "PFC", 0, 1, 1, 0, 0),
      simple(7, "Permiso para llegar tarde y salir temprado sin sueldo", "PRSS", 0, 0, 0, 1, 1),
      simple(8, "Permiso para llegar tarde y salir temprado con sueldo", "PRSC", 0, 0, 1, 1, 1),
      simple(9, "Accidente de Trabajo", "AT", 0, 1, 1, 0, 0),
      simple(10, "Accidente de Trayecto", "AY", 0, 1, 1, 0, 0),
      simple(11, "Incapacidad", "IS", 0, 1, 1, 0, 0),
      simple(12, "Incapacidad pagada por la empresa", "IC", 0, 1, 1, 0, 0),
      simple(13, "Incapacidad por maternidad", "IM", 0, 1, 1, 0, 0),
      simple(14, "Sanción o Castigo", "CA", 1, 1, 0, 0, 0),
      simple(15, "Faltas injustificadas", "FINJ", 0, 1, 0, 0, 0),
  };
  return lista;
}

QVariantList valores(const Incidencia& i) {
  const auto texto = [](const char* s) { return QVariant(QString::fromUtf8(s)); };
  // Gives the 13 values in the order of the placeholders in Semillas. A missing short description
  // becomes a null string variant, which is bound as NULL and not as an empty text.
  return {i.clave,       texto(i.descripcion), i.corta ? texto(i.corta) : QVariant(QMetaType::fromType<QString>()),
          i.sancion,     i.afectarDia,         i.conGoce,
          i.entrarTarde, i.salirTemprano,      i.esFalta,
          texto(i.dia7), texto(i.ptu),         texto(i.infonavit),
          texto(i.imss)};
}

}  // namespace

// Fills in the answers offered before the user changes any: the default catalogues, holidays for
// the one year given and an initial login with its password. The centres of cost get no default
// rows here.
RespuestasCreacion RespuestasCreacion::PorOmision(const ParametrosDB& base, const QString& razonSocial, int anio) {
  RespuestasCreacion r;
  r.base = base;
  r.razonSocial = razonSocial;
  r.departamentos.filas = FilasIncluidas(DepartamentosPorOmision());
  r.puestos.filas = FilasIncluidas(PuestosPorOmision());
  r.sucursales.filas = FilasIncluidas(SucursalesPorOmision());
  // The position of each calendar here must match kCalendarios, since Calendarios uses the row's
  // position to find its weeks.
  for (const CalendarioPorOmision& c : CalendariosPorOmision()) r.calendarios.filas.push_back({c.nombre, kSi});
  r.oficiales = FestivosOficiales(anio, anio);
  r.noOficiales = FestivosNoOficiales(anio, anio);
  r.login = NombreLoginInicial(UsuarioDelSistema());
  r.passwordLogin = PasswordInicial();
  return r;
}

CreacionEmpresa::CreacionEmpresa(RespuestasCreacion respuestas, Interlocutor interlocutor)
    : r_(std::move(respuestas)), i_(std::move(interlocutor)) {}

// Every callback of the Interlocutor may be empty and is tested before use, here and in the other
// methods. Without a question callback the answer counts as no.
void CreacionEmpresa::progreso(const QString& fase, int hechos, int total) {
  if (i_.progreso) i_.progreso(fase, hechos, total);
}

// Runs one statement through ejecutaEnTransaccion and records a refusal in fallas_, which is
// enough to make Corre fail. A non-empty mostrada takes the place of the SQL in that list, for
// statements whose text must not be displayed.
bool CreacionEmpresa::ejecuta(const QSqlDatabase& db, const QString& sql, const QVariantList& valores,
                              const QString& mostrada) {
  const Resultado<> r = ejecutaEnTransaccion(db, sql, valores);
  if (!r) fallas_ << Falla{mostrada.isEmpty() ? sql : mostrada, r.error()};
  return r.ok();
}

// Only queues the row in memory; nothing reaches the database before EscribeFilas. Rows keep their
// order, so a calendar's master row goes ahead of its days.
void CreacionEmpresa::agrega(const QString& sql, const QVariantList& valores) { filas_.append({sql, valores}); }

void CreacionEmpresa::EscribeFilas(const QSqlDatabase& db) {
  // A lot refused is written row by row, each refusal then a failure of its own.
  ejecutaEnLotes(db, filas_, [&](const SentenciaLote& f) {
    ejecuta(db, f.sql, f.valores);
    // Returning true carries on with the next row, so one bad row does not hold back the others.
    return true;
  });
  // Without this a later call would insert the same rows again.
  filas_.clear();
}

// Checks the answers from the cheapest test to the one step that destroys data, deleting an
// existing database, which therefore comes last. It also stores the trimmed path back in r_, where
// the later steps read it. A false result has already been reported if the matching callback is
// set, except when the user declines the deletion.
bool CreacionEmpresa::Verifica() {
  const QString ruta = r_.base.baseDatos.trimmed();
  if (ruta.isEmpty()) {
    if (i_.informa) i_.informa(QStringLiteral("Seleccione un nombre de archivo para la base de datos"));
    return false;
  }
  if (r_.razonSocial.trimmed().isEmpty()) {
    if (i_.error) i_.error(QStringLiteral("Falta la Razón Social de la empresa"));
    return false;
  }
  // Only the embedded engine needs the folder on this machine; for a server the path is not
  // checked here.
  if (r_.base.embebido() && !QFileInfo(QFileInfo(ruta).absolutePath()).isDir()) {
    if (i_.error) i_.error(QStringLiteral("No existe la carpeta ") + QFileInfo(ruta).absolutePath());
    return false;
  }
  r_.base.baseDatos = ruta;
  // The installation's passwords are stored protected at the end: a key file
  // that cannot be used stops the run before anything is made.
  if (const Resultado<QString> llave = secretos::Protege(QStringLiteral("prueba")); !llave) {
    // The trial text is thrown away: only whether Protege succeeds matters. EscribeConfiguracion
    // makes the real call at the end, when the database already exists.
    if (i_.error)
      i_.error(QStringLiteral("No se puede proteger el password de la instalación; no se creó nada.\n\n") +
               llave.error());
    return false;
  }
  // The embedded engine checks no password: its security database keeps the
  // logins' records, and the administrator must be the one it holds.
  if (r_.base.embebido()) {
    if (const Resultado<> s = db::PreparaBaseSeguridad(r_.base.usuario, r_.base.password); !s) {
      if (i_.error) i_.error(s.error());
      return false;
    }
  }
  if (!QFileInfo::exists(ruta)) return true;
  // With no question callback procede is false, so an existing file is never deleted without an
  // explicit yes.
  const bool procede =
      i_.pregunta &&
      i_.pregunta(QStringLiteral("¡Este archivo ya existe!"),
                  QStringLiteral("¡La información de esta base de datos se perdera!\n ¿Esta seguro de proceder?"));
  if (!procede) return false;
  // From here the old data is gone, and a failure later in Corre does not bring it back.
  if (const Resultado<> b = db::BorraBaseDeDatos(r_.base); !b) {
    if (i_.error)
      i_.error(QStringLiteral("No se pudo eliminar la base de datos existente; no se modificó.\n\n") + b.error());
    return false;
  }
  return true;
}

// Returns true when the database is complete, even if saving the configuration then fails.
// Otherwise it returns false, and borrada_ tells whether the incomplete database was deleted. The
// lists and flags are reset first so that a second run does not inherit the failures of the first.
bool CreacionEmpresa::Corre() {
  fallas_.clear();
  notas_.clear();
  borrada_ = false;
  // Stays true for a login that is created new; only AnadeLogin clears it, for an existing login
  // that keeps its password.
  passwordAsignado_ = true;
  if (!Verifica()) return false;
  const ParametrosDB& p = r_.base;

  // A refused creation ends the run without an entry in fallas_ and without the offer to delete.
  if (const Resultado<> c = db::CreaBaseDeDatos(p); !c) {
    if (i_.error) i_.error(QStringLiteral("Error al actualizar los datos \n\n") + c.error());
    return false;
  }
  {
    // The connection belongs to this block and is closed at its end, ahead of the forced-writes
    // change and the possible deletion, both of which work on the database from outside it. The
    // query and the copy of the handle sit in inner scopes and are gone before cierra.
    Conexion c(QStringLiteral("CreacionEmpresa"));
    if (const Resultado<> a = c.abre(p); !a) {
      fallas_ << Falla{QStringLiteral("CONNECT"), a.error()};
      if (i_.error) i_.error(QStringLiteral("Error: El proceso de instalación no puede continuar\n\n") + a.error());
    } else {
      QSqlQuery q(c.db());
      // RDB$DATABASE holds exactly one row, which makes it the usual Firebird table for reading a
      // single value. A failure here is treated like a failed connection: nothing is loaded.
      if (q.exec(QStringLiteral("SELECT RDB$GET_CONTEXT('SYSTEM', 'ENGINE_VERSION') FROM RDB$DATABASE")) && q.next()) {
        versionServidor_ = q.value(0).toString();
      } else {
        fallas_ << Falla{QStringLiteral("ENGINE_VERSION"), q.lastError().text()};
        if (i_.error) i_.error(QStringLiteral("Error (security services) \n\n") + q.lastError().text());
      }
      q.finish();
    }
    // At this point fallas_ can hold only a connection or version failure. Once loading starts it
    // is not tested again until the end, so the user sees the failures of all the steps together.
    if (fallas_.isEmpty()) {
      const QSqlDatabase db = c.db();
      db::CargadorEsquema cargador([this](const Falla& f) { fallas_ << f; });
      cargador.estableceProgreso([this](int hechas, int total) { progreso(kFaseEsquema, hechas, total); });
      cargador.cargaEsquema(db);
      // These four methods only fill filas_. The tables come from cargaEsquema above, and
      // EscribeFilas must follow before anything relies on the rows.
      Catalogos();
      Festivos();
      Calendarios();
      Semillas();
      EscribeFilas(db);
      // The engine's installer grants its procedures to the logins of Usuarios.
      AnadeLogin(db);
      Motor(db);
      // Has to follow AnadeLogin, since it grants the role to the login created there.
      Permisos(db);
      GuardaEmpresa(db);
    }
    c.cierra();
  }
  // Forced writes are switched on only for a database that loaded completely and after the
  // connection is closed. A failure here counts like any other and leads to the offer to delete.
  if (fallas_.isEmpty()) {
    if (const Resultado<> f = db::EscrituraForzada(p, true); !f)
      fallas_ << Falla{QStringLiteral("FORCED WRITES"), f.error()};
  }
  if (!fallas_.isEmpty()) {
    ofreceBorrar();
    return false;
  }
  // The database is already complete, so a configuration that cannot be saved is reported but does
  // not turn the result into a failure.
  if (const Resultado<> e = EscribeConfiguracion(); !e && i_.error)
    i_.error(QStringLiteral("La base de datos se creó, pero no se pudo guardar la configuración de la instalación:"
                            "\n\n") +
             e.error());
  return true;
}

// Shows the failures and deletes the database only on a yes. With 13 failures the text lists 10,
// each statement cut to 100 characters, and ends with "... y 3 más".
void CreacionEmpresa::ofreceBorrar() {
  QStringList lineas;
  for (int n = 0; n < fallas_.size() && n < kFallasMostradas; ++n)
    lineas << fallas_[n].sentencia.left(100) + QStringLiteral("\n    ") + fallas_[n].error;
  if (fallas_.size() > kFallasMostradas)
    lineas << QStringLiteral("... y %1 más").arg(fallas_.size() - kFallasMostradas);
  // The list is inserted by the last arg, so a % sign inside a failed statement is not taken for a
  // placeholder.
  const QString texto = QStringLiteral(
                            "La base de datos no se creó completa: fallaron %1 sentencias.\n\n%2\n\n"
                            "¿Desea eliminar la base de datos incompleta?")
                            .arg(fallas_.size())
                            .arg(lineas.join(QLatin1Char('\n')));
  // Without a question callback the incomplete database stays on disk and borrada_ remains false.
  if (!i_.pregunta || !i_.pregunta(QString(), texto)) return;
  if (const Resultado<> b = db::BorraBaseDeDatos(r_.base); !b) {
    if (i_.error) i_.error(QStringLiteral("No se pudo eliminar la base de datos\n\n") + b.error());
    return;
  }
  borrada_ = true;
}

// Queues the four simple catalogues through one loop. Each insert takes the key and then the
// description, so a further catalogue needs just another line in destinos.
void CreacionEmpresa::Catalogos() {
  struct Destino {
    const CatalogoAsistente* catalogo;
    const char* sql;
  };
  const Destino destinos[] = {
      {&r_.departamentos, "INSERT INTO Departamentos (ClaveDepartamento, DescripcionDepartamento) VALUES (?, ?)"},
      {&r_.puestos, "INSERT INTO Puestos (ClavePuesto, DescripcionPuesto) VALUES (?, ?)"},
      {&r_.sucursales, "INSERT INTO Sucursales (ClaveSucursal, DescripcionSucursal) VALUES (?, ?)"},
      {&r_.centrosDeCosto, "INSERT INTO CentrosDeCosto (ClaveCentroDeCosto, DescripcionCentroDeCosto) VALUES (?, ?)"},
  };
  for (const Destino& d : destinos) {
    // A catalogue marked despues gets no rows at all, whatever its list holds.
    if (d.catalogo->despues) continue;
    const QStringList textos = Incluidas(d.catalogo->filas);
    for (int n = 0; n < textos.size(); ++n) {
      // Keys count the texts returned by Incluidas, not the wizard's rows: if it leaves out the
      // second of three, the others get keys 1 and 2.
      agrega(QString::fromLatin1(d.sql), {n + 1, textos[n]});
      progreso(kFaseCatalogos, n + 1, int(textos.size()));
    }
  }
}

void CreacionEmpresa::Festivos() {
  const auto escribe = [&](const QVector<Festivo>& lista, const QString& oficial) {
    int n = 0;
    // n counts skipped rows too, so progress follows the position in the list: with the second of
    // three skipped it reports 1 and then 3 of 3.
    for (const Festivo& f : lista) {
      ++n;
      // A row is left out when it is not marked, has a blank description or has no valid date.
      if (f.incluir != kSi || f.descripcion.trimmed().isEmpty() || !f.fecha.isValid()) continue;
      agrega(QStringLiteral("INSERT INTO Festivos (Fecha, DescripcionFestivo, Oficial) VALUES (?, ?, ?)"),
             {f.fecha, f.descripcion, oficial});
      progreso(kFaseCatalogos, n, int(lista.size()));
    }
  };
  escribe(r_.oficiales, QStringLiteral("S"));
  escribe(r_.noOficiales, QStringLiteral("N"));
}

// Gives the day rows of default calendar n, counted from 1, under the key clave. The two differ
// once an earlier calendar has been dropped. An n outside kCalendarios yields an empty list, so
// that calendar would have a master row and no days.
QList<QVariantList> CreacionEmpresa::DetallesCalendario(int n, int clave) {
  QList<QVariantList> filas;
  if (n < 1 || n > kCalendarios.size()) return filas;
  // Runs on across the weeks while dia starts again at 1. The fifth calendar has three weeks and
  // so 21 rows: Tuesday of its second week gets NumDia 2, DifDias 9 and Semana 2.
  int difDias = 0;
  int numSemana = 0;
  for (const Semana* semana : kCalendarios[n - 1]) {
    ++numSemana;
    for (int dia = 1; dia <= 7; ++dia) {
      const Perfil& p = *(*semana)[dia - 1];
      // These 16 values must stay in the order of the insert in Calendarios, which sets Fecha
      // itself. The day number goes in twice, for NumDia and NumDiaComida.
      filas << QVariantList{clave,
                            dia,
                            dia,
                            ++difDias,
                            p.tipo,
                            numSemana,
                            p.entrada,
                            p.salida,
                            p.entradaComida,
                            p.salidaComida,
                            p.tolerancias[0],
                            p.tolerancias[1],
                            p.tolerancias[2],
                            p.tolerancias[3],
                            p.minutosPorTrabajar,
                            p.minutosParaComida};
    }
  }
  return filas;
}

void CreacionEmpresa::Calendarios() {
  if (r_.calendarios.despues) return;
  // The key advances only for kept rows, while i + 1 still selects the weeks. If the first
  // calendar is dropped, the second gets key 1 but keeps its own day-shift week.
  int clave = 0;
  const auto& filas = r_.calendarios.filas;
  for (int i = 0; i < filas.size(); ++i) {
    if (!filas[i].cuenta()) continue;
    ++clave;
    agrega(QStringLiteral("INSERT INTO CalendarioMaestro (ClaveCalendario, DescripcionCalendario) VALUES (?, ?)"),
           {clave, filas[i].descripcion});
    // Each kept calendar's days go under its own key.
    for (const QVariantList& d : DetallesCalendario(i + 1, clave))
      agrega(QStringLiteral("INSERT INTO CalendarioDetalle (ClaveCalendario, NumDia, NumDiaComida, DifDias, Tipo, "
                            "Semana, Fecha, Entrada, Salida, EntradaComida, SalidaComida, EntradaTolerancia, "
                            "SalidaTolerancia, EntradaComidaTolerancia, SalidaComidaTolerancia, MinutosPorTrabajar, "
                            "MinutosParaComida) VALUES (?, ?, ?, ?, ?, ?, CURRENT_TIMESTAMP, ?, ?, ?, ?, ?, ?, ?, "
                            "?, ?, ?)"),
             d);
    progreso(kFaseCatalogos, i + 1, int(filas.size()));
  }
}

// Lists the incidence types for a payroll system, with the one for accumulated lateness in front.
// System 0 gives 20 rows, 1 gives 23, 2 gives 16 and 3 gives 15; any other number gives only the
// common row.
QList<QVariantList> CreacionEmpresa::IncidenciasNomina(int sistema) {
  QList<QVariantList> filas{valores(kFaltaPorRetardos)};
  const QVector<Incidencia>* lista = nullptr;
  // Minus one means no limit; only system 3 sets one.
  qsizetype cuantas = -1;
  switch (sistema) {
    case 0: lista = &incidenciasNoi5(); break;
    case 1: lista = &incidenciasNoi35(); break;
    case 2: lista = &incidenciasContPaq(); break;
    case 3:
      lista = &incidenciasContPaq();
      cuantas = 14;
      break;
    default: return filas;
  }
  for (qsizetype n = 0; n < lista->size() && (cuantas < 0 || n < cuantas); ++n) filas << valores((*lista)[n]);
  return filas;
}

// Queues the rows that do not depend on the wizard's catalogues: two sample queries on employee
// photos, the ticket types with keys 1 to 4, and the incidence types of the chosen payroll system.
void CreacionEmpresa::Semillas() {
  const QString consulta =
      QStringLiteral("INSERT INTO Consultas (ClaveConsulta, DescripcionConsulta, UserName, SQL) VALUES (?, ?, ?, ?)");
  const QString foto = QStringLiteral(
      "Select ClaveEmpleado, Nombre, ApellidoPaterno, ApellidoMaterno From Empleados Where FotoEmpleado Is %1");
  // The query text is bound as UTF-8 bytes, not as a string.
  agrega(consulta, {1, QStringLiteral("¿Quien ha registrado su foto?"), kAdministrador,
                    foto.arg(QStringLiteral("Not Null")).toUtf8()});
  agrega(consulta, {2, QStringLiteral("¿Quien no ha registrado su foto?"), kAdministrador,
                    foto.arg(QStringLiteral("Null")).toUtf8()});
  const QStringList tickets{QStringLiteral("Comida"), QStringLiteral("Cortesía"), QStringLiteral("Reimpresión"),
                            QStringLiteral("Especial")};
  for (int n = 0; n < tickets.size(); ++n)
    agrega(QStringLiteral("INSERT INTO TipoTicket (ClaveTipoTicket, DescripcionTipoTicket) VALUES (?, ?)"),
           {n + 1, tickets[n]});
  const QList<QVariantList> incidencias = IncidenciasNomina(r_.sistemaNomina);
  for (int n = 0; n < incidencias.size(); ++n) {
    agrega(QStringLiteral("INSERT INTO CatalogoIncidencias (ClaveIncidencia, DescripcionIncidencia, DescripcionCorta, "
                          "Sancion, AfectarDia, ConGoceDeSueldo, EntrarTarde, SalirTemprano, EsFalta, Dia7, PTU, "
                          "INFONAVIT, IMSS) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           incidencias[n]);
    progreso(kFaseSemillas, n + 1, int(incidencias.size()));
  }
}

// The installer reports through the callback alone, and its outcome is judged later by whether
// fallas_ is empty.
void CreacionEmpresa::Motor(const QSqlDatabase& db) {
  progreso(kFaseMotor, 0, 1);
  motor::InstaladorMotor instalador(db, [this](const Falla& f) {
    // A report without a statement is a note for the user: it goes to notas_ and does not make the
    // run fail.
    if (f.sentencia.isEmpty()) {
      notas_ << f.error;
    } else {
      fallas_ << f;
    }
  });
  instalador.Instala();
  progreso(kFaseMotor, 1, 1);
}

// Looks the login up in the server's list of users. A query that fails counts as not found, in
// which case AnadeLogin tries CREATE USER and any refusal is recorded there.
bool CreacionEmpresa::ExisteLoginEnServidor(const QSqlDatabase& db) {
  const QString nombre = r_.login.trimmed();
  if (nombre.isEmpty()) return false;
  // The name as the server keeps it: upper case for a regular identifier.
  QString guardado = motor::IdentificadorSQL(nombre);
  // A quoted identifier is stored without its quotes and with doubled ones made single, so "a""b"
  // is searched as a"b. The lookup compares plain text and would miss the quoted form.
  if (guardado.startsWith(QLatin1Char('"')))
    guardado = guardado.mid(1, guardado.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
  QSqlQuery q(db);
  q.prepare(QStringLiteral("SELECT COUNT(*) FROM SEC$USERS WHERE SEC$USER_NAME = ?"));
  q.addBindValue(guardado);
  const bool existe = q.exec() && q.next() && q.value(0).toInt() > 0;
  q.finish();
  return existe;
}

// Creates the first login, or alters it if the server already has it, and adds its row to
// Usuarios. A blank name is recorded as a failure and nothing is executed.
void CreacionEmpresa::AnadeLogin(const QSqlDatabase& db) {
  progreso(kFaseEmpresa, 0, 3);
  const QString nombre = r_.login.trimmed();
  if (nombre.isEmpty()) {
    fallas_ << Falla{QStringLiteral("CREATE USER"), QStringLiteral("Falta el nombre del usuario inicial")};
    return;
  }
  // The first login administers the others: the security database's admin role
  // (the database's RDB$ADMIN comes with its grants).
  const QString id = motor::IdentificadorSQL(nombre);
  QString verbo = QStringLiteral("CREATE USER");
  if (ExisteLoginEnServidor(db)) {
    verbo = QStringLiteral("ALTER USER");
    // The login may already be in use with other databases on the server, so its password changes
    // only on a yes. The answer is kept because EscribeConfiguracion must know whether the
    // password it holds is the valid one.
    passwordAsignado_ =
        i_.pregunta && i_.pregunta(QString(), QStringLiteral("El usuario %1 ya existe en el servidor.\n\n"
                                                             "¿Desea asignarle la contraseña nueva?")
                                                  .arg(nombre));
  }
  const QString password =
      passwordAsignado_ ? QStringLiteral(" PASSWORD %1").arg(motor::LiteralSQL(r_.passwordLogin)) : QString();
  // The password clause brings its own leading space and may be empty. The three-argument arg
  // replaces all markers in one pass, so a % in the password stays as typed.
  const QString login = QStringLiteral("%1 %2%3 GRANT ADMIN ROLE").arg(verbo, id, password);
  // Both in one lot; refused, one at a time, and the row only once the login
  // went through. The password never reaches the failure list.
  ejecutaEnLotes(db,
                 {{login, {}},
                  {QStringLiteral("INSERT INTO Usuarios (Login, Nivel, Nombre, ApellidoPaterno, ApellidoMaterno, "
                                  "Accesos) VALUES (?, 1, ?, '', '', ?)"),
                   {nombre, nombre, QString(80, QLatin1Char('F'))}}},
                 [&](const SentenciaLote& s) {
                   // The result is handed back so that a refused login stops the Usuarios row from
                   // being tried.
                   if (s.sql == login)
                     return ejecuta(db, s.sql, {}, QStringLiteral("%1 %2 GRANT ADMIN ROLE").arg(verbo, id));
                   ejecuta(db, s.sql, s.valores);
                   return true;
                 });
}

void CreacionEmpresa::Permisos(const QSqlDatabase& db) {
  progreso(kFaseEmpresa, 1, 3);
  const QString nombre = r_.login.trimmed();
  // No failure is added here because AnadeLogin has already recorded the blank name.
  if (nombre.isEmpty()) return;
  // The first login works through the administrators' role, like every login
  // of the users module.
  if (const Resultado<> r = PreparaRoles(db); !r) {
    fallas_ << Falla{QStringLiteral("GRANT"), r.error()};
    // Without the roles there is nothing to assign, so the remaining grants are not attempted.
    return;
  }
  // The 1 is the same level that AnadeLogin writes in Usuarios. A refusal here does not prevent
  // the administrator grant that follows, so both can appear in the failure list.
  if (const Resultado<> r = AsignaRol(db, nombre, 1); !r) fallas_ << Falla{QStringLiteral("GRANT"), r.error()};
  // It creates, changes and drops the logins of the users module with their role.
  if (const Resultado<> r = HaceAdministradorDeLogins(db, nombre); !r)
    fallas_ << Falla{QStringLiteral("GRANT RDB$ADMIN"), r.error()};
}

// Writes the single company row, key 1, with fixed starting values for tolerances and lateness
// control. TipoNomina receives the same sistemaNomina that chose the incidence types, so the two
// agree.
void CreacionEmpresa::GuardaEmpresa(const QSqlDatabase& db) {
  progreso(kFaseEmpresa, 2, 3);
  ejecuta(db,
          QStringLiteral("INSERT INTO Empresa (ClaveEmpresa, FechaUltimaModificacion, UserNameUltimaModificacion, "
                         "FechaInicioOperaciones, RFC, CURP, RazonSocial, EMail, ControlDeRetardos, MinutosRetardo, "
                         "MinutosHorarioAbierto, Retardos, PeriodoRetardos, ToleranciaEntrada, ToleranciaSalida, "
                         "ToleranciaEntradaComida, ToleranciaSalidaComida, TipoEngine, NivelSeguridad, "
                         "TipoRelojChecador, TipoNomina, EntradaComida, SalidaComida, Version) "
                         "VALUES (1, CURRENT_TIMESTAMP, ?, ?, ?, ?, ?, '', 1, 40, 50, 3, 7, 40, 840, 15, 15, 2, 5, 1, "
                         "?, ?, ?, ?)"),
          {kAdministrador, QDateTime::currentDateTime(), r_.rfc, r_.rfc, r_.razonSocial.trimmed(), r_.sistemaNomina,
           QTime(13, 0), QTime(17, 0), kVersionPrograma});
  progreso(kFaseEmpresa, 3, 3);
}

// Saves the connection so that the program enters with the first login instead of the
// administrator used for the set-up. The first error is returned at once, and steps already
// written are not undone.
Resultado<> CreacionEmpresa::EscribeConfiguracion() {
  ParametrosDB conexion = r_.base;
  conexion.usuario = r_.login.trimmed();
  // A login that kept its own password: the set-up does not know it.
  conexion.password = passwordAsignado_ ? r_.passwordLogin : QString();
  // Nothing is written when the password cannot be protected.
  const Resultado<QString> password = secretos::Protege(conexion.password);
  if (!password) return Error{QStringLiteral("No se pudo proteger el password: ") + password.error()};
  const QString ini = rutaTornixIni();
  // The ini file is updated only if it is already there; it is not created here. The registro
  // settings below are written in either case.
  if (QFileInfo::exists(ini)) {
    if (const Resultado<> e = tornixini::Escribe(conexion, ini); !e) return e;
    // The same connection goes in a second time under the link section, and the two DataBase keys
    // below name the section each use should read.
    if (const Resultado<> e = tornixini::Escribe(conexion, ini, QStringLiteral("Enlace_FireBirdTornix25")); !e)
      return e;
    QSettings s(ini, QSettings::IniFormat);
    s.setValue(QStringLiteral("DB/DataBase"), QStringLiteral("FireBirdTornix25"));
    s.setValue(QStringLiteral("Enlace/DataBase"), QStringLiteral("Enlace_FireBirdTornix25"));
    s.sync();
  }
  auto reg = registro(QStringLiteral("Tornix"));
  // The server as a connection string takes it: a port other than 3050 after a "/".
  QString servidor = conexion.servidor.trimmed();
  // With server "srv" and port 3051 the value becomes "srv/3051"; with port 3050 or the embedded
  // engine it stays as entered.
  if (!conexion.embebido() && conexion.puerto != 3050) servidor += QStringLiteral("/%1").arg(conexion.puerto);
  reg->setValue(QStringLiteral("Servidor"), servidor);
  reg->setValue(QStringLiteral("DataBase"), conexion.baseDatos.trimmed());
  reg->setValue(QStringLiteral("user_name"), conexion.usuario);
  reg->setValue(QStringLiteral("password"), *password);
  reg->setValue(QStringLiteral("Init"), QStringLiteral("No"));
  reg->sync();
  // What "Recordar" of the login needs: the installation's own key of the saved-company list.
  return AseguraClaveListaEmpresas();
}

}  // namespace tornix::db25
