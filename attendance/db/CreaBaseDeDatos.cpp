/*
 * Creates, adjusts and drops databases by direct calls to the Firebird client library, without a
 * Qt connection. Apart from the creation, which is a statement of its own, the work goes through
 * adjunta, which builds the parameter block and hands back an attachment that its caller must end.
 * Errors come back as the text of the status vector.
 */
#include "CreaBaseDeDatos.h"

#include "ClienteFirebird.h"

#include <QByteArray>

namespace tornix::db {

QString DestinoCliente(const ParametrosDB& p, const QString& objeto) {
  if (p.embebido()) return objeto;
  // The port is written only when it is not 3050: host srv and object a.fdb give "srv:a.fdb", and
  // with port 3051 "srv/3051:a.fdb".
  return p.servidor.trimmed() + (p.puerto != 3050 ? QStringLiteral("/%1").arg(p.puerto) : QString()) +
         QLatin1Char(':') + objeto;
}

QString TextoEstado(const ISC_STATUS* status) {
  QString texto;
  char buf[512];
  const ISC_STATUS* pv = status;
  // Each call writes one message and moves pv to the next, until it returns 0; status itself stays
  // where it was.
  while (fb_interpret(buf, sizeof buf, &pv)) {
    if (!texto.isEmpty()) texto += QLatin1Char(' ');
    texto += QString::fromLocal8Bit(buf);
  }
  return texto;
}

Resultado<> CreaBaseDeDatos(const ParametrosDB& p) {
  PreparaMotorEmbebido();
  const QString destino = DestinoCliente(p, p.baseDatos);
  auto cita = [](QString s) {
    return QLatin1Char('\'') + s.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
  };
  const QByteArray sql =
      (QStringLiteral("CREATE DATABASE %1 USER %2 PASSWORD %3 PAGE_SIZE 4096 DEFAULT CHARACTER SET ISO8859_1")
           .arg(cita(destino), cita(p.usuario), cita(p.password)))
          .toLocal8Bit();
  ISC_STATUS_ARRAY status{};
  isc_db_handle db = 0;
  isc_tr_handle tr = 0;
  // Both handles start at 0, since there is no database to attach to yet; on success db holds an
  // attachment to the new one. Length 0 means that the statement ends at its null byte, and 3 is
  // the SQL dialect.
  if (isc_dsql_execute_immediate(status, &db, &tr, 0, sql.constData(), 3, nullptr)) return Error{TextoEstado(status)};
  // The creation's attachment is let go before EscrituraForzada opens another. If that call fails,
  // its error is returned although the database already exists.
  isc_detach_database(status, &db);
  // Loading the schema statement by statement is bound by synchronous writes; the
  // creator turns them back on when the load is complete.
  return EscrituraForzada(p, false);
}

namespace {
// Attaches to the database with the settings' credentials and the extra
// parameters; the handle is the caller's to detach or drop.
Resultado<> adjunta(const ParametrosDB& p, const QByteArray& extra, isc_db_handle& db) {
  PreparaMotorEmbebido();
  const QByteArray nombre = DestinoCliente(p, p.baseDatos).toLocal8Bit();
  const QByteArray usuario = p.usuario.toUtf8();
  const QByteArray password = p.password.toUtf8();
  QByteArray dpb;
  dpb.append(char(isc_dpb_version1));
  // Each item is a tag, one length byte and the value: SYSDBA goes as the tag, 6 and its six
  // letters. With a single length byte, a value must fit in 255 bytes.
  dpb.append(char(isc_dpb_user_name)).append(char(usuario.size())).append(usuario);
  dpb.append(char(isc_dpb_password)).append(char(password.size())).append(password);
  dpb.append(extra);
  ISC_STATUS_ARRAY status{};
  if (isc_attach_database(status, 0, nombre.constData(), &db, short(dpb.size()), dpb.constData()))
    return Error{TextoEstado(status)};
  return {};
}
}  // namespace

Resultado<> EscrituraForzada(const ParametrosDB& p, bool activa) {
  QByteArray extra;
  // The attach itself applies the setting, so nothing has to run between attaching and detaching.
  extra.append(char(isc_dpb_force_write)).append(char(1)).append(char(activa ? 1 : 0));
  isc_db_handle db = 0;
  if (Resultado<> r = adjunta(p, extra, db); !r) return r;
  ISC_STATUS_ARRAY status{};
  isc_detach_database(status, &db);
  return {};
}

Resultado<> BorraBaseDeDatos(const ParametrosDB& p) {
  isc_db_handle db = 0;
  if (Resultado<> r = adjunta(p, {}, db); !r) return r;
  ISC_STATUS_ARRAY status{};
  if (isc_drop_database(status, &db)) {
    // The text is taken before the detach, which writes over the same status vector. After a
    // refused drop the attachment is still open and has to be ended here; a successful drop ends
    // it by itself.
    const QString error = TextoEstado(status);
    isc_detach_database(status, &db);
    return Error{error};
  }
  return {};
}

}  // namespace tornix::db
