/*
 * Keeps the state of one login and runs the shared queries of the program over a single
 * connection. Conecta has to succeed before the lookups and services can reach the database, and
 * several of them also depend on fields filled at login: the audit writer on gBitacora and
 * gUserName, the period calculation on gEmpresa. Catalogue lookups go through one template that
 * binds the key and hands the row to a lambda. Writes either run in a transaction or are passed to
 * helpers, and failures travel back as return values. Desconecta drops the connection and its
 * settings, while Limpia resets the login fields, so a full logout takes both.
 */
#include "Contexto.h"

#include "AlmacenReportes.h"
#include "Herramientas.h"
#include "Nativo.h"
#include "shared/Instalacion.h"
#include "shared/Transaccion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <cmath>

namespace tornix::db25 {
namespace {

// Ends in a blank because the error detail is appended directly to it.
const QString kErrorActualizar = QStringLiteral("Error al actualizar los datos ");

// A null column, or one the record does not have, reads as an empty string here and as 0 in the
// integer reader, so older rows with gaps still fill a record.
QString texto(const QSqlRecord& r, const char* campo) { return r.value(QLatin1String(campo)).toString(); }
int entero(const QSqlRecord& r, const char* campo) { return r.value(QLatin1String(campo)).toInt(); }

// One catalogue row by key into a record (Algorithms of the lookups).
template <class Rellena>
avisos::Respuesta traeFila(const QSqlDatabase& db, const QString& sql, const QString& parametro, int clave,
                           const QString& falta, bool simple, Rellena rellena) {
  // Key 0 gives a result that is not ok but carries no message, so a caller can tell "nothing
  // chosen" from a key that was looked up and not found, which brings the text in falta.
  if (clave == 0) return {false, {}};
  QSqlQuery q(db);
  q.setForwardOnly(true);
  q.prepare(sql);
  q.bindValue(parametro, clave);
  if (!q.exec()) return avisos::Respuesta::Rechazo(avisos::Tipo::Error, q.lastError().text());
  // Only the first row is used, since the lookups select by key.
  if (q.next()) {
    rellena(q.record());
    return {};
  }
  return avisos::Respuesta::Rechazo(simple ? avisos::Tipo::Simple : avisos::Tipo::Informacion, falta);
}

}  // namespace

// The "V" form is tried first so that digits earlier in the text are not taken for the version.
// Upper-casing lets a small "v" match too.
double NumeroVersionServidor(const QString& texto) {
  static const QRegularExpression conV(QStringLiteral("V(\\d+)\\.(\\d+)"));
  static const QRegularExpression sinV(QStringLiteral("(\\d+)\\.(\\d+)"));
  QRegularExpressionMatch m = conV.match(texto.toUpper());
  if (!m.hasMatch()) m = sinV.match(texto);
  if (!m.hasMatch()) return 0;
  const QString menor = m.captured(2);
  // The minor part is scaled by its number of digits: "2.5" gives 2 + 5/10 = 2.5 and "2.15" gives
  // 2 + 15/100 = 2.15.
  return m.captured(1).toDouble() + menor.toDouble() / std::pow(10.0, double(menor.size()));
}

// 12.0 passes by its major number and 11.2 by its minor one; 11.0 fails both tests.
bool OdsAceptada(int mayor, int menor) { return mayor >= 12 || menor >= 1; }

void CalculaPeriodo(const QDateTime& d, int periodo, QDateTime& inicio, QDateTime& fin) {
  const QDate f = d.date();
  const QTime h = d.time();
  QDate a, b;
  switch (periodo) {
    case 7:
      // Qt numbers Monday 1 and Sunday 7, so a Wednesday (3) goes back 1 - 3 = -2 days to Monday,
      // and six days later is Sunday.
      a = f.addDays(1 - f.dayOfWeek());
      b = a.addDays(6);
      break;
    case 15:
      if (f.day() > 15) {
        a = QDate(f.year(), f.month(), 16);
        // The last day is found as the day before the first of the next month, which handles month
        // lengths and leap years: 20 February 2024 gives 16 to 29 February.
        b = QDate(f.year(), f.month(), 1).addMonths(1).addDays(-1);
      } else {
        a = QDate(f.year(), f.month(), 1);
        b = QDate(f.year(), f.month(), 15);
      }
      break;
    case 30:
      a = QDate(f.year(), f.month(), 1);
      b = a.addMonths(1).addDays(-1);
      break;
    // Returning here leaves inicio and fin untouched, because they are assigned only after the
    // switch.
    default: return;
  }
  inicio = QDateTime(a, h);
  fin = QDateTime(b, h);
}

Contexto::Contexto() : conexion_(std::make_unique<Conexion>(QStringLiteral("TornixDB25"))) {
  // QDir gives the absolute path without a closing separator, so one is added and file names can
  // be appended directly to gDirectorio.
  gDirectorio = QDir(carpetaInstalacion()).absolutePath() + QLatin1Char('/');
}

Contexto::~Contexto() = default;

QSqlDatabase Contexto::db() const { return conexion_->db(); }

Resultado<> Contexto::Conecta(const ParametrosDB& p) {
  // The settings are kept before the attempt to open, so after a failure ParametrosConexion still
  // returns the ones that were tried, until Desconecta or another Conecta replaces them.
  parametros_ = p;
  return conexion_->abre(p);
}

void Contexto::Desconecta() {
  conexion_->cierra();
  // Overwriting the settings also drops the login data held in them; gUserName and gPassword are
  // separate and are cleared by Limpia.
  parametros_ = ParametrosDB();
}

bool Contexto::Conectado() const { return conexion_->abierta(); }

// Restores the login fields to the values they have in a new Contexto, such as 3 for gTipoNomina.
// The connection stays as it is, and gDirectorio is kept because it belongs to the installation
// and not to the login.
void Contexto::Limpia() {
  gServidor.clear();
  gUserName.clear();
  gPassword.clear();
  gNivel = 0;
  gClaveDepartamento = 0;
  gClaveProyecto = 0;
  gEmpresa = TEmpresa();
  gRFC.clear();
  gCURP.clear();
  gTipoNomina = 3;
  gTipoReloj = 0;
  gEntradaSalidaManual = 0;
  gValorTicketComida = 0;
  gBitacora = 0;
  gAccesos.InitAccesos();
  gVersionServidor = TVersionServidor();
  Diccionario.Limpia();
}

void Contexto::ServerVersion() {
  // Cleared first, so a failed read leaves an empty text and number 0 instead of the values of an
  // earlier server.
  gVersionServidor = TVersionServidor();
  gVersionServidor.texto = nativo::VersionServidor(db()).valorO(QString());
  gVersionServidor.numero = NumeroVersionServidor(gVersionServidor.texto);
}

Resultado<std::pair<int, int>> Contexto::VersionOds() { return nativo::LeeOds(db()); }

Resultado<QDateTime> Contexto::FechaServidor() {
  QSqlQuery q(db());
  q.setForwardOnly(true);
  // Empresa serves only to supply a row for the server's clock. An empty table is no error and
  // falls back to the local clock; a failed query is reported.
  if (q.exec(QStringLiteral("Select Current_TimeStamp as Hoy From Empresa "))) {
    if (q.next()) return q.value(0).toDateTime();
    return QDateTime::currentDateTime();
  }
  return Error{QStringLiteral("Error al leer la hora del servidor.\n\n") + q.lastError().text()};
}

// Needs gEmpresa loaded. With a PeriodoRetardos other than 7, 15 or 30 the two period dates keep
// their previous values.
void Contexto::CalculaPeriodos(const QDateTime& d) {
  CalculaPeriodo(d, gEmpresa.PeriodoRetardos, gFechaIniPeriodo, gFechaFinPeriodo);
}

avisos::Respuesta Contexto::TraeDepartamento(int clave, TDepartamento& r) {
  // The record is reset before the query, so with key 0, a missing key or a database error the
  // caller gets an empty record and not the previous department. The other catalogue lookups do
  // the same.
  r = TDepartamento();
  return traeFila(db(), QStringLiteral("Select * From Departamentos Where ClaveDepartamento=:ClaveDepartamento "),
                  QStringLiteral(":ClaveDepartamento"), clave,
                  QStringLiteral("La clave del Departamento %1 no ha sido registrada").arg(clave), false,
                  [&r](const QSqlRecord& f) {
                    r.ClaveDepartamento = entero(f, "ClaveDepartamento");
                    r.DescripcionDepartamento = texto(f, "DescripcionDepartamento");
                    r.DescripcionDepartamentoCorta = texto(f, "DescripcionDepartamentoCorta");
                    r.CuentaContable = texto(f, "CuentaContable");
                    r.ClavePadre = entero(f, "ClavePadre");
                  });
}

// Passes true for simple, so a missing calendar comes back as a Simple message, where the other
// catalogues use Informacion.
avisos::Respuesta Contexto::TraeCalendario(int clave, TCalendario& r) {
  r = TCalendario();
  return traeFila(db(), QStringLiteral("Select * From CalendarioMaestro Where ClaveCalendario=:ClaveCalendario "),
                  QStringLiteral(":ClaveCalendario"), clave,
                  QStringLiteral("La clave %1 no ha sido registrada").arg(clave), true, [&r](const QSqlRecord& f) {
                    r.ClaveCalendario = entero(f, "ClaveCalendario");
                    r.DescripcionCalendario = texto(f, "DescripcionCalendario");
                  });
}

avisos::Respuesta Contexto::TraePuesto(int clave, TPuesto& r) {
  r = TPuesto();
  return traeFila(db(), QStringLiteral("Select * From Puestos Where ClavePuesto=:ClavePuesto "),
                  QStringLiteral(":ClavePuesto"), clave,
                  QStringLiteral("La clave del Puesto %1 no ha sido registrada").arg(clave), false,
                  [&r](const QSqlRecord& f) {
                    r.ClavePuesto = entero(f, "ClavePuesto");
                    r.DescripcionPuesto = texto(f, "DescripcionPuesto");
                    r.DescripcionPuestoCorta = texto(f, "DescripcionPuestoCorta");
                    // Read as a double to keep the decimals; a null salary becomes 0.
                    r.SalarioDiario = f.value(QStringLiteral("SalarioDiario")).toDouble();
                  });
}

avisos::Respuesta Contexto::TraeSucursal(int clave, TSucursal& r) {
  r = TSucursal();
  return traeFila(db(), QStringLiteral("Select * From Sucursales Where ClaveSucursal=:ClaveSucursal "),
                  QStringLiteral(":ClaveSucursal"), clave,
                  QStringLiteral("La clave de la Sucursal %1 no ha sido registrada").arg(clave), false,
                  [&r](const QSqlRecord& f) {
                    r.ClaveSucursal = entero(f, "ClaveSucursal");
                    r.DescripcionSucursal = texto(f, "DescripcionSucursal");
                    r.DescripcionSucursalCorta = texto(f, "DescripcionSucursalCorta");
                  });
}

avisos::Respuesta Contexto::TraeCentroDeCosto(int clave, TCentroDeCosto& r) {
  r = TCentroDeCosto();
  return traeFila(db(), QStringLiteral("Select * From CentrosDeCosto Where ClaveCentroDeCosto=:ClaveCentroDeCosto "),
                  QStringLiteral(":ClaveCentroDeCosto"), clave,
                  QStringLiteral("La clave del Centro de Costo %1 no ha sido registrada").arg(clave), false,
                  [&r](const QSqlRecord& f) {
                    r.ClaveCentroDeCosto = entero(f, "ClaveCentroDeCosto");
                    r.DescripcionCentroDeCosto = texto(f, "DescripcionCentroDeCosto");
                    r.DescripcionCorta = texto(f, "DescripcionCorta");
                    r.CuentaContable = texto(f, "CuentaContable");
                  });
}

bool Contexto::ExisteTSUsuario(int clave) {
  QSqlQuery q(db());
  q.setForwardOnly(true);
  q.prepare(QStringLiteral("Select Count(*) AS Existe From TSUsuarios Where ID=:ClaveEmpleado "));
  q.bindValue(QStringLiteral(":ClaveEmpleado"), clave);
  // A failed query gives false just like an absent ID, so this cannot serve to detect database
  // errors.
  return q.exec() && q.next() && q.value(0).toInt() > 0;
}

QString Contexto::TraeNombreTerminal(int clave) {
  QSqlQuery q(db());
  q.setForwardOnly(true);
  q.prepare(QStringLiteral("Select Nombre From TSUsuarios Where ID=:ClaveEmpleado "));
  q.bindValue(QStringLiteral(":ClaveEmpleado"), clave);
  // An empty result can mean no such user, a user without a name or a failed query.
  if (q.exec() && q.next()) return q.value(0).toString();
  return {};
}

Resultado<> EscribeTSUsuario(const QSqlDatabase& db, int clave, const QString& nombre, int departamento,
                             const std::optional<QByteArray>& foto) {
  QSqlQuery q(db);
  q.setForwardOnly(true);
  q.prepare(QStringLiteral("Select Count(*) AS Existe From TSUsuarios Where ID=:ClaveEmpleado "));
  q.bindValue(QStringLiteral(":ClaveEmpleado"), clave);
  // A failed count ends the call here, so that an unknown state is not taken for a missing user
  // and answered with an insert.
  if (!q.exec() || !q.next()) return Error{q.lastError().text()};
  const bool existe = q.value(0).toInt() > 0;
  // Releases the count's result before the same query object is prepared again for the write.
  q.finish();
  if (existe) {
    // Without a photo the column is left out of the statement altogether, so an update keeps the
    // stored picture instead of blanking it.
    q.prepare(foto ? QStringLiteral("Update TSUsuarios Set ID = :ID, Nombre = :Nombre, "
                                    "ClaveDepartamento = :ClaveDepartamento, Foto1 = :Foto1 Where ID = :ID")
                   : QStringLiteral("Update TSUsuarios Set ID = :ID, Nombre = :Nombre, "
                                    "ClaveDepartamento = :ClaveDepartamento Where ID = :ID"));
  } else {
    q.prepare(foto ? QStringLiteral("Insert Into TSUsuarios (ID, Nombre, ClaveDepartamento, Foto1) "
                                    "Values (:ID, :Nombre, :ClaveDepartamento, :Foto1) ")
                   : QStringLiteral("Insert Into TSUsuarios (ID, Nombre, ClaveDepartamento) "
                                    "Values (:ID, :Nombre, :ClaveDepartamento) "));
  }
  q.bindValue(QStringLiteral(":ID"), clave);
  // Cut to 100 characters so that a longer name does not make the server refuse the row.
  q.bindValue(QStringLiteral(":Nombre"), nombre.left(100));
  q.bindValue(QStringLiteral(":ClaveDepartamento"), departamento);
  // Bound only when the chosen statement contains the placeholder.
  if (foto) q.bindValue(QStringLiteral(":Foto1"), *foto);
  if (!q.exec()) return Error{q.lastError().text()};
  return {};
}

Resultado<> Contexto::ActualizaTSUsuario(int clave, const QString& nombre, int departamento, const QString& foto) {
  // Stays without a value when the path is blank, is not a file or cannot be opened, and the user
  // is then written without touching the photo. A file that opens but is empty does give a value,
  // with zero bytes.
  std::optional<QByteArray> bytes;
  if (!foto.trimmed().isEmpty() && QFileInfo(foto).isFile()) {
    QFile f(foto);
    if (f.open(QIODevice::ReadOnly)) bytes = f.readAll();
  }
  Transaccion t(db());
  Resultado<> r = t.iniciada() ? EscribeTSUsuario(t.db(), clave, nombre, departamento, bytes) : Error{t.error()};
  // Commits only after a successful write. A failure to start, write or commit ends up in the same
  // r and gets the same prefix below.
  if (r) r = t.confirma();
  if (!r) return Error{QStringLiteral(" Error al actualizar los datos. ") + r.error()};
  return {};
}

Resultado<std::optional<QByteArray>> Contexto::TraeReporte(int n) { return LeeReporte(db(), n); }

Resultado<> Contexto::ActualizaReporte(int n, const QByteArray& plantilla) {
  if (const auto r = GuardaReporte(db(), n, plantilla); !r) return Error{kErrorActualizar + r.error()};
  return {};
}

Resultado<> Contexto::TraeDiccionario() {
  if (const auto r = LeeDiccionario(db(), Diccionario); !r) return Error{r.error()};
  // The read can succeed and still find no rows, so the count is checked separately.
  if (Diccionario.cuenta() == 0) return Error{QStringLiteral("Error: ¡El diccionario ha sido suprimiro!")};
  return {};
}

Resultado<> Contexto::RegistraBitacora(const QString& referencia) {
  // With auditing off this is a success, so callers can call it without checking the setting
  // first.
  if (gBitacora != 1) return {};
  const auto r = nativo::EjecutaAparte(
      db(),
      QStringLiteral("Insert Into Bitacora ( NumBitacora, UserName, Fecha, Referencia, Opcion, SubOpcion ) "
                     "Values ( Gen_ID(NumBitacora,1), :UserName, 'now', :Referencia, :Opcion, :SubOpcion ) "),
      {{QStringLiteral("UserName"), gUserName.left(20)},
       {QStringLiteral("Referencia"), referencia.left(80)},
       {QStringLiteral("Opcion"), 0},
       {QStringLiteral("SubOpcion"), 0}});
  if (!r) return Error{kErrorActualizar + QStringLiteral("\n\n") + r.error()};
  return {};
}

Resultado<int> Contexto::TraeEstanciaMinima() {
  QSqlQuery q(db());
  q.setForwardOnly(true);
  // A failed query and an empty Empresa table end in the same error text.
  if (q.exec(QStringLiteral("Select EstanciaMinima From Empresa ")) && q.next()) return q.value(0).toInt();
  return Error{QStringLiteral("Error al leer los datos de la empresa")};
}

Resultado<> Contexto::ActualizaES(int empleado, int tipo, const QDateTime& instante) {
  const auto r =
      ejecutaEnTransaccion(db(), QStringLiteral("Update Checadas Set TipoChecada=? Where ClaveEmpleado=? and Fecha=? "),
                           {tipo, empleado, instante});
  if (!r) return Error{kErrorActualizar + QStringLiteral("\n\n") + r.error()};
  return {};
}

avisos::Respuesta Contexto::CalculaEntradaSalida(const std::function<void(const QString&)>& progreso,
                                                 const QDate& desde, const QDate& hasta) {
  avisos::Respuesta respuesta;
  const Resultado<int> minima = TraeEstanciaMinima();
  if (!minima) respuesta.Agrega(avisos::Tipo::Informacion, minima.error());
  // When the minimum stay cannot be read the message is kept and the run goes on with 0, so that a
  // gap above zero minutes already switches the type.
  const int estancia = minima.valorO(0);
  struct Checada {
    int empleado;
    QDateTime fecha;
  };
  // All punches are loaded and the query is closed before the first update, so no cursor is open
  // over Checadas while its rows change.
  QVector<Checada> checadas;
  {
    QSqlQuery q(db());
    q.setForwardOnly(true);
    q.prepare(
        QStringLiteral("Select ClaveEmpleado, Fecha From Checadas Where Fecha >= :Desde and Fecha < :Hasta "
                       "Order By ClaveEmpleado, Fecha "));
    q.bindValue(QStringLiteral(":Desde"), QDateTime(desde, QTime(0, 0)));
    // The end is exclusive and set to midnight of the following day: with hasta 31 May it is 1
    // June 00:00, which takes in punches up to the last moment of the 31st.
    q.bindValue(QStringLiteral(":Hasta"), QDateTime(hasta.addDays(1), QTime(0, 0)));
    if (!q.exec()) {
      respuesta.Agrega(avisos::Tipo::Error, q.lastError().text());
      respuesta.ok = false;
      return respuesta;
    }
    while (q.next()) checadas.append({q.value(0).toInt(), q.value(1).toDateTime()});
  }
  if (checadas.isEmpty()) {
    if (progreso) progreso(QStringLiteral("No hay registros por procesar"));
    return respuesta;
  }
  int tipo = 1;
  for (int i = 0; i < checadas.size(); ++i) {
    const Checada& c = checadas[i];
    if (progreso) progreso(QStringLiteral("Procesando registro %1 de %2").arg(i + 1).arg(checadas.size()));
    // Comparing with the previous element works only because the rows come ordered by employee and
    // time.
    const bool primera =
        i == 0 || checadas[i - 1].empleado != c.empleado || checadas[i - 1].fecha.date() != c.fecha.date();
    // Each employee's day starts with an entry, whatever type the previous day ended on. After
    // that, a gap above the minimum stay switches between 1 and 3, and a shorter one repeats the
    // type as a double punch. With a minimum of 10: 08:00 is 1, 08:03 is 1, 13:00 is 3, 14:00 is 1
    // and 18:00 is 3. The gap is measured from the punch just before, not from the last switch.
    if (primera) {
      tipo = 1;
    } else if (MinutosEntreFechas(checadas[i - 1].fecha, c.fecha) > estancia) {
      tipo = tipo == 1 ? 3 : 1;
    }
    // Each punch is written in its own transaction, so those already re-typed stay so when a later
    // one fails. The failure marks the result and the loop continues, with tipo advancing as if
    // the write had worked.
    if (const Resultado<> r = ActualizaES(c.empleado, tipo, c.fecha); !r) {
      respuesta.Agrega(avisos::Tipo::Error, r.error());
      respuesta.ok = false;
    }
  }
  if (progreso) progreso(QStringLiteral("Fin"));
  return respuesta;
}

}  // namespace tornix::db25
