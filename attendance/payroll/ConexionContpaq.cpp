/*
 * Builds an ODBC connection text from the user's data, opens a Qt connection with it and reads the
 * source tables. Faltantes tells what to ask for before TextoConexion is built; Conecta then opens
 * the connection that LeeTabla needs.
 */
#include "ConexionContpaq.h"

#include <QSqlDriver>
#include <QSqlError>

namespace tornix::nomina::contpaq {

namespace {

// A closing brace would end the value early, so it is doubled: "a}b" becomes "{a}}b}".
QString llaves(QString v) {
  return QLatin1Char('{') + v.replace(QLatin1Char('}'), QStringLiteral("}}")) + QLatin1Char('}');
}

// The password arrives ready to insert, so the real text and the masked one share this layout.
QString texto(const DatosConexion& d, const QString& clave) {
  return QStringLiteral("Driver=") + llaves(d.controlador) + QStringLiteral(";Server=") + llaves(d.servidor.trimmed()) +
         QStringLiteral(";Database=") + llaves(d.baseDatos.trimmed()) + QStringLiteral(";UID=") + llaves(d.usuario) +
         QStringLiteral(";PWD=") + clave;
}

}  // namespace

QStringList Faltantes(const DatosConexion& d) {
  QStringList r;
  if (d.servidor.trimmed().isEmpty()) r << QStringLiteral("Falta definir el Servidor");
  if (d.baseDatos.trimmed().isEmpty()) r << QStringLiteral("Falta definir la base de datos");
  if (d.usuario.trimmed().isEmpty()) r << QStringLiteral("Falta el usuario");
  return r;
}

QString TextoConexion(const DatosConexion& d) { return texto(d, llaves(d.clave)); }

QString TextoVisible(const DatosConexion& d) { return texto(d, QStringLiteral("********")); }

Resultado<> Conecta(QSqlDatabase& db, const QString& textoConexion) {
  // A new database name takes effect only when the connection is opened again.
  db.close();
  db.setDatabaseName(textoConexion);
  if (!db.open()) {
    const QString e = db.lastError().text();
    db.setDatabaseName(QString());  // the password is not kept in the connection's settings
    return Error{e};
  }
  return {};
}

QString NombreTabla(Tabla t) {
  switch (t) {
    case Tabla::Empleados: return QStringLiteral("NOM10001");
    case Tabla::Departamentos: return QStringLiteral("NOM10003");
    case Tabla::Puestos: return QStringLiteral("NOM10006");
    // Shares the return after the switch, so every path gives a name.
    case Tabla::Incidencias: break;
  }
  return QStringLiteral("NOM10022");
}

Resultado<TablaOrigen> LeeTabla(const QSqlDatabase& db, Tabla t) {
  QString sql = QStringLiteral("Select * From ") + db.driver()->escapeIdentifier(NombreTabla(t), QSqlDriver::TableName);
  if (t == Tabla::Empleados) sql += QStringLiteral(" Where causabaja = ''");
  return tornix::nomina::LeeTabla(db, sql);
}

}  // namespace tornix::nomina::contpaq
