/*
 * Logs a user on to a company database and fills the shared context with the session's data.
 * Ingresa checks the input and runs pasos, which connects, checks the database and server
 * versions, loads the company, updates the data and then sets the user's rights; the order matters
 * because later steps read what earlier ones put in the context. An error returned by pasos counts
 * as a failed attempt, while Paso::Termina ends the program after its reason has been told. The
 * remaining methods keep the list of remembered companies, whose passwords are stored encrypted.
 */
#include "IngresoSistema.h"

#include "VersionBase.h"
#include "Roles.h"
#include "shared/Instalacion.h"
#include "shared/SeguridadEmbebida.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace tornix::db25 {
namespace {

using avisos::Tipo;

const QString kRegistro = QStringLiteral("Tornix");
// Lowest server version the program works with.
constexpr double kVersionServidorMinima = 2.1;

// Blanks around the name and its case do not matter, so " SysDba " counts too. The answer decides
// the first role, whether the granted role is looked up and whether the rights come from the
// Usuarios table.
bool esSysdba(const QString& usuario) {
  return usuario.trimmed().compare(QLatin1String("sysdba"), Qt::CaseInsensitive) == 0;
}

}  // namespace

QString MensajeOdsIncompatible() {
  return QStringLiteral(
      "La base de datos no es compatible con Tornix 2.5\n\nUse el módulo de migración (Acualizador Tornix)");
}

QString MensajeServidorIncompatible(const QString& version) {
  return QStringLiteral("La versión ") + version +
         QStringLiteral(" del servidor no es compatible con Tornix 2.5\n\nInstale Firebird 2.5 o superior");
}

QString MensajePasswordInvalido() {
  return QStringLiteral("El nombre de usuario o el password no son válidos");
}

bool VersionServidorAceptada(const QString& texto) { return NumeroVersionServidor(texto) >= kVersionServidorMinima; }

// For an ordinary login this is only the role of the first connection; pasos replaces it when the
// login has been granted another.
QString RolDeUsuario(const QString& usuario) {
  return esSysdba(usuario) ? QStringLiteral("Administrador") : QStringLiteral("Normal");
}

ParametrosDB ParametrosIngreso(const DatosIngreso& d) {
  ParametrosDB p;
  QString servidor = d.servidor.trimmed();
  // "host/port" names a server on another port.
  const qsizetype barra = servidor.lastIndexOf(QLatin1Char('/'));
  // "host/3051" gives server "host" and port 3051. When the part after the last slash is not a
  // positive number, or the slash comes first, the text stays whole as the server name and the
  // port keeps its default.
  if (barra > 0) {
    bool ok = false;
    const int puerto = servidor.mid(barra + 1).toInt(&ok);
    if (ok && puerto > 0) {
      p.puerto = puerto;
      servidor.truncate(barra);
    }
  }
  p.servidor = servidor;
  p.baseDatos = d.baseDatos.trimmed();
  p.usuario = d.usuario.trimmed();
  // The password is taken as typed, because blanks in it are significant.
  p.password = d.password;
  p.rol = RolDeUsuario(d.usuario);
  return p;
}

IngresoSistema::IngresoSistema(Contexto& ctx, Ventana ventana)
    : ctx_(ctx), ventana_(std::move(ventana)), archivo_(RutaEmpresas25()) {}

// The attempt is counted before the test, so the first kMaximoFallas failures return Falla and the
// next one Cerrar. Rejected input does not pass through here and is not counted.
IngresoSistema::Desenlace IngresoSistema::falla(const QString& error) {
  dice(Tipo::Error, QStringLiteral("Error en el acceso al sistema \n\n") + error);
  ++fallas_;
  return fallas_ > kMaximoFallas ? Desenlace::Cerrar : Desenlace::Falla;
}

IngresoSistema::Desenlace IngresoSistema::Ingresa(const DatosIngreso& d, int formasAbiertas) {
  avisos_.clear();
  if (d.usuario.trimmed().isEmpty()) {
    dice(Tipo::Informacion, QStringLiteral("Falta definir el Nombre del Usuario"));
    return Desenlace::Rechazada;
  }
  if (formasAbiertas > 6) {
    dice(Tipo::Informacion,
         QStringLiteral("Para activar otro usuario es necesario \nque cierre todas las ventanas activas"));
    return Desenlace::Rechazada;
  }
  {
    // The server goes only into a key that exists already; the database
    // creates the key when missing.
    auto reg = registro(kRegistro);
    // These values are stored before the connection is tried, so a failed login leaves them in the
    // settings as well.
    if (!reg->allKeys().isEmpty()) reg->setValue(QStringLiteral("Servidor"), d.servidor.trimmed());
    reg->setValue(QStringLiteral("DataBase"), d.baseDatos.trimmed());
    reg->sync();
  }
  const Resultado<Paso> r = pasos(d);
  if (!r) return falla(r.error());
  return *r == Paso::Termina ? Desenlace::Terminar : Desenlace::Ingreso;
}

// Three results are possible: an Error, which Ingresa reports and counts; Termina, for a reason
// already told through a notice; and Sigue, once the session is open. Failures that should not
// stop the login, such as the log entry or the dictionary, are told and passed over.
Resultado<Paso> IngresoSistema::pasos(const DatosIngreso& d) {
  // The connection, the role, the rights and the version gate all take the
  // name trimmed; the session keeps it as typed.
  const QString usuario = d.usuario.trimmed();
  const bool sysdba = esSysdba(usuario);
  // The earlier session is closed before anything is checked, so after a failed attempt the former
  // user is not connected any more.
  ctx_.Desconecta();
  ctx_.gPassword = d.password;
  ParametrosDB p = ParametrosIngreso(d);
  // The embedded engine takes any password: the login's own record decides.
  if (p.embebido()) {
    const Resultado<bool> valido = seguridad::VerificaPassword(usuario, d.password);
    if (!valido) return Error{valido.error(), valido.codigo()};
    if (!*valido) return Error{MensajePasswordInvalido()};
  }
  if (const Resultado<> c = ctx_.Conecta(p); !c) return Error{c.error(), c.codigo()};
  // A login works through the role granted to it: an administrator's login
  // connects again with ADMINISTRADOR.
  if (!sysdba) {
    // The role can be asked for only over an open connection, hence connecting first and looking
    // afterwards. If the lookup fails or names no role, the session goes on with the role it has;
    // a role that differs only in case does not cause a second connection.
    const Resultado<QString> rol = RolDeLogin(ctx_.db());
    if (rol && !rol->isEmpty() && rol->compare(p.rol, Qt::CaseInsensitive) != 0) {
      p.rol = *rol;
      ctx_.Desconecta();
      if (const Resultado<> c = ctx_.Conecta(p); !c) return Error{c.error(), c.codigo()};
    }
  }
  ctx_.gServidor = d.servidor.trimmed();

  const Resultado<std::pair<int, int>> ods = ctx_.VersionOds();
  if (!ods) return Error{ods.error()};
  // This test comes before any table is read, so a database of another structure version is turned
  // away before the queries below run on it.
  if (!OdsAceptada(ods->first, ods->second)) {
    dice(Tipo::Error, MensajeOdsIncompatible());
    return Paso::Termina;
  }

  // Has to be set before TraeAccesos, which finds the user's row by this name.
  ctx_.gUserName = d.usuario;
  if (ventana_.menuPrincipal) ventana_.menuPrincipal();
  if (ventana_.sesionEnEstado) ventana_.sesionEnEstado(d.baseDatos, d.usuario);
  // The window's callback takes the place of the direct call. The test below reads
  // gVersionServidor, so a callback supplied here must see to it that the version is filled in.
  if (ventana_.versionServidor) {
    ventana_.versionServidor();
  } else {
    ctx_.ServerVersion();
  }
  if (!VersionServidorAceptada(ctx_.gVersionServidor.texto)) {
    dice(Tipo::Error, MensajeServidorIncompatible(ctx_.gVersionServidor.texto));
    return Paso::Termina;
  }

  // The level stays 0 until the rights are read, and keeps that value for a login without a row in
  // Usuarios.
  ctx_.gNivel = 0;
  if (TraeEmpresa() == Paso::Termina) return Paso::Termina;
  ActualizacionBase actualizacion(ctx_);
  const Resultado<Paso> datos = actualizacion.ActualizaData();
  // The notices are taken over before the result is tested, so they reach the user even when the
  // update fails or ends the program.
  avisos_ += actualizacion.TomaAvisos();
  if (!datos || *datos == Paso::Termina) return datos;
  if (const Resultado<> b = ctx_.RegistraBitacora(QStringLiteral("Ingreso al sistema")); !b)
    dice(Tipo::Error, b.error());

  // Runs after ActualizaData and compares the program's version with the one of the database. Only
  // Vigente and a completed Actualizar go on to the rights; the other two decisions end the
  // program with a notice.
  switch (RevisaVersion(kVersionPrograma, actualizacion.VersionBase(), usuario)) {
    case DecisionVersion::Vigente: break;
    case DecisionVersion::BaseMasNueva:
      dice(Tipo::Error, MensajeBaseMasNueva(kVersionPrograma, actualizacion.VersionBase()));
      return Paso::Termina;
    case DecisionVersion::PideSysdba: dice(Tipo::Error, MensajePideSysdba()); return Paso::Termina;
    case DecisionVersion::Actualizar: {
      const Resultado<Paso> completa = actualizacion.ActualizacionCompleta();
      avisos_ += actualizacion.TomaAvisos();
      if (!completa || *completa == Paso::Termina) return completa;
      break;
    }
  }

  // The order is initialise the rights, build the menus, then apply the user's rights. As with the
  // version, a callback replaces the direct call on gAccesos rather than adding to it.
  if (ventana_.initAccesos) {
    ventana_.initAccesos();
  } else {
    ctx_.gAccesos.InitAccesos();
  }
  if (ventana_.creaMenus) ventana_.creaMenus();
  if (const Resultado<> r = ctx_.TraeDiccionario(); !r) dice(Tipo::Error, r.error());
  QString accesos;
  // sysdba gets level 1 and the administrator's rights without a query, so it needs no row in
  // Usuarios. For other users a failed query is a failed login.
  if (sysdba) {
    ctx_.gNivel = 1;
    accesos = AccesosAdministrador();
  } else {
    const Resultado<QString> a = TraeAccesos();
    if (!a) return Error{a.error()};
    accesos = *a;
  }
  if (ventana_.poneAccesos) {
    ventana_.poneAccesos(accesos);
  } else {
    ctx_.gAccesos.PoneAccesos(accesos);
  }
  if (ctx_.Conectado() && ventana_.areaDeTrabajo) ventana_.areaDeTrabajo();

  // The session is open: a company that cannot be remembered is told, not a failed login.
  if (d.recordar) {
    if (const Resultado<> r = Recuerda(d); !r)
      dice(Tipo::Error, QStringLiteral("Se inició la sesión, pero no se pudo recordar la empresa.\n\n") + r.error());
  }
  return Paso::Sigue;
}

// Needs the session's company, because the saved name comes from gEmpresa and not from the login
// form. A company already in the list is a success that writes nothing.
Resultado<> IngresoSistema::Recuerda(const DatosIngreso& d) {
  // A workstation that did not create the company makes its own list key the
  // first time it remembers one.
  if (const Resultado<> k = AseguraClaveListaEmpresas(); !k) return k;
  const Resultado<bool> ya = Registrada(d);
  if (!ya) return Error{ya.error()};
  if (*ya) return {};
  const Resultado<QByteArray> clave = ClaveListaEmpresas();
  if (!clave) return Error{clave.error()};
  const Resultado<QString> cifrada = CifraClave(*clave, d.password);
  if (!cifrada) return Error{cifrada.error()};
  EmpresaGuardada e;
  // The new row's number is the current count: with three companies saved it gets 3.
  e.Num = int(empresas_.size());
  e.RazonSocial = ctx_.gEmpresa.RazonSocial;
  e.Servidor = d.servidor;
  e.DataBase = d.baseDatos;
  e.NombreDeUsuario = d.usuario;
  e.ClaveDeAcceso = *cifrada;
  // The row is added to a copy, and the list in memory is replaced only after the file has been
  // written, so a failed write leaves memory as it was.
  QVector<EmpresaGuardada> filas = empresas_;
  filas << e;
  if (const Resultado<> w = tornix::db25::EscribeEmpresas(archivo_, filas); !w) return w;
  empresas_ = filas;
  return {};
}

// Loads the single company row into gEmpresa and the context. An empty table or a missing
// permission ends the program; any other query error is told and the login continues.
Paso IngresoSistema::TraeEmpresa() {
  QSqlQuery q(ctx_.db());
  q.setForwardOnly(true);
  const auto error = [this, &q]() {
    const QString texto = q.lastError().text();
    // The driver gives the cause only as text, so a lack of rights is recognised by the word
    // "permission" in it, in any case.
    if (texto.contains(QLatin1String("permission"), Qt::CaseInsensitive)) {
      dice(Tipo::Error,
           QStringLiteral("Error: Necesita que el administrador (sysdba) le asigne derechos sobre esta base de datos"));
      return Paso::Termina;
    }
    dice(Tipo::Error, QStringLiteral("Error: ") + texto);
    return Paso::Sigue;
  };
  // The left join keeps a company whose ClaveEstado matches no state. With an inner join that
  // company would yield no row and be reported as a database that was never initialised.
  if (!q.exec(QStringLiteral("Select E.*, S.Estado From Empresa E "
                             "Left Join Estados S On S.ClaveEstado = E.ClaveEstado ")))
    return error();
  if (!q.next()) {
    // next() returns false both at the end of the rows and on a fetch error, so the error is
    // tested first and only a truly empty table is called uninitialised.
    if (q.lastError().isValid()) return error();
    dice(Tipo::Error, QStringLiteral("Error: La base de datos no ha sido inicializada"));
    return Paso::Termina;
  }
  const QSqlRecord f = q.record();
  const auto entero = [&f](const char* c) { return f.value(QLatin1String(c)).toInt(); };
  TEmpresa& e = ctx_.gEmpresa;
  // Starts from defaults, so that fields not filled below do not keep values of the company opened
  // before.
  e = TEmpresa();
  // Stored values 0, 1 and 2 become 1, 2 and 3, and anything else becomes 0. A null column reads
  // as 0 and therefore gives 1.
  switch (entero("TipoEngine")) {
    case 0: e.TipoEngine = 1; break;
    case 1: e.TipoEngine = 2; break;
    case 2: e.TipoEngine = 3; break;
    default: e.TipoEngine = 0; break;
  }
  e.EntradaComida = f.value(QStringLiteral("EntradaComida")).toTime();
  e.SalidaComida = f.value(QStringLiteral("SalidaComida")).toTime();
  ctx_.gRFC = f.value(QStringLiteral("RFC")).toString();
  ctx_.gCURP = f.value(QStringLiteral("CURP")).toString();
  e.RazonSocial = f.value(QStringLiteral("RazonSocial")).toString();
  // Called only once RazonSocial is set, so the window's caption can use the new company name.
  if (ventana_.caption) ventana_.caption();
  e.ControlDeRetardos = entero("ControlDeRetardos");
  e.MinutosRetardo = entero("MinutosRetardo");
  e.MinutosHorarioAbierto = entero("MinutosHorarioAbierto");
  e.Retardos = entero("Retardos");
  e.PeriodoRetardos = entero("PeriodoRetardos");
  ctx_.CalculaPeriodos(QDateTime::currentDateTime());
  e.ToleranciaEntrada = entero("ToleranciaEntrada");
  e.ToleranciaSalida = entero("ToleranciaSalida");
  e.ToleranciaEntradaComida = entero("ToleranciaEntradaComida");
  e.ToleranciaSalidaComida = entero("ToleranciaSalidaComida");
  e.TipoRelojChecador = entero("TipoRelojChecador");
  ctx_.gTipoReloj = e.TipoRelojChecador;
  ctx_.gTipoNomina = entero("TipoNomina");
  return Paso::Sigue;
}

// Returns the rights text and, as a side effect, sets the level, department and project in the
// context. A login without a row gives an empty text, not an error, and leaves those three as they
// were.
Resultado<QString> IngresoSistema::TraeAccesos() {
  QSqlQuery q(ctx_.db());
  q.setForwardOnly(true);
  q.prepare(
      QStringLiteral("Select Accesos,Nivel,ClaveDepartamento,ClaveProyecto From Usuarios Where Upper(Login)=:Login "));
  // Upper on the column and toUpper here make the search independent of case; the trim is needed
  // because gUserName holds the name as typed.
  q.bindValue(QStringLiteral(":Login"), ctx_.gUserName.trimmed().toUpper());
  if (!q.exec()) return Error{q.lastError().text()};
  if (!q.next()) return QString();
  ctx_.gNivel = q.value(1).toInt();
  ctx_.gClaveDepartamento = q.value(2).toInt();
  ctx_.gClaveProyecto = q.value(3).toInt();
  return q.value(0).toString();
}

// Builds the row as Recuerda would save it, with the password encrypted under the same key, and
// leaves the comparison to the free function of the same name. Failing to get the key or to
// encrypt is an Error, not a "no".
Resultado<bool> IngresoSistema::Registrada(const DatosIngreso& d) {
  const Resultado<QByteArray> clave = ClaveListaEmpresas();
  if (!clave) return Error{clave.error()};
  const Resultado<QString> cifrada = CifraClave(*clave, d.password);
  if (!cifrada) return Error{cifrada.error()};
  EmpresaGuardada e;
  e.RazonSocial = ctx_.gEmpresa.RazonSocial;
  e.Servidor = d.servidor;
  e.DataBase = d.baseDatos;
  e.NombreDeUsuario = d.usuario;
  e.ClaveDeAcceso = *cifrada;
  return tornix::db25::Registrada(empresas_, e);
}

Resultado<> IngresoSistema::Suprime(int fila) {
  // A row outside the list, such as -1 for no selection, is a success without effect. After a
  // removal the later rows move up by one, so row numbers taken earlier no longer fit.
  if (fila < 0 || fila >= empresas_.size()) return {};
  empresas_.removeAt(fila);
  return EscribeEmpresas();
}

// Rebuilds the login data of a saved row; the row number must be valid, otherwise an Error comes
// back and parcial is left untouched.
Resultado<DatosIngreso> IngresoSistema::DatosDeFila(int fila, DatosIngreso* parcial) const {
  if (fila < 0 || fila >= empresas_.size()) return Error{QStringLiteral("No hay empresa seleccionada")};
  const EmpresaGuardada& e = empresas_[fila];
  DatosIngreso d;
  d.servidor = e.Servidor;
  d.baseDatos = e.DataBase;
  d.usuario = e.NombreDeUsuario;
  // Filled before the key is fetched, so that the caller still has server, database and user when
  // the password cannot be decrypted and only has to be typed again.
  if (parcial) *parcial = d;
  const Resultado<QByteArray> clave = ClaveListaEmpresas();
  if (!clave) return Error{clave.error()};
  const Resultado<QString> claro = DescifraClave(*clave, e.ClaveDeAcceso);
  if (!claro) return Error{claro.error()};
  d.password = *claro;
  return d;
}

}  // namespace tornix::db25
