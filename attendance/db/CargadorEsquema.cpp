/*
 * Reads the creation script from the Qt resources and builds a whole database with it. Failures
 * are reported and counted: a database that cannot be created or opened ends the work with 1,
 * while later failures add up and let the next steps run.
 */
#include "CargadorEsquema.h"

#include "CreaBaseDeDatos.h"

#include <QFile>

namespace tornix::db {

QString CargadorEsquema::textoEsquema() {
  QFile f(QString::fromLatin1(kRecurso));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll());
}

int CargadorEsquema::cargaEsquema(const QSqlDatabase& db) {
  const QString texto = textoEsquema();
  // An empty text stands both for a resource that did not open and for one with nothing in it.
  if (texto.isEmpty()) {
    reporta(QString::fromLatin1(kRecurso), QStringLiteral("No se encontró el script de creación"));
    return 1;
  }
  return ejecutaScript(db, texto, Terminador::PuntoYComa);
}

int CargadorEsquema::creaBaseDeDatos(const ParametrosDB& p, const Paso& despues, bool escrituraForzada) {
  if (const Resultado<> r = CreaBaseDeDatos(p); !r) {
    reporta(QStringLiteral("CREATE DATABASE '%1'").arg(p.baseDatos), r.error());
    return 1;
  }
  Conexion c(QStringLiteral("CargadorEsquema"));
  if (const Resultado<> r = c.abre(p); !r) {
    reporta(QStringLiteral("CONNECT '%1'").arg(p.baseDatos), r.error());
    return 1;
  }
  // The next step runs even after failed statements: 2 failures here and 1 in the step return 3.
  int fallidas = cargaEsquema(c.db());
  if (despues) {
    fallidas += despues(c.db(), [this](const Falla& f) { reporta(f.sentencia, f.error); });
  }
  // Closed first, because EscrituraForzada makes an attachment of its own.
  c.cierra();
  if (escrituraForzada) {
    if (const Resultado<> r = EscrituraForzada(p, true); !r) {
      reporta(QStringLiteral("FORCED WRITES '%1'").arg(p.baseDatos), r.error());
      ++fallidas;
    }
  }
  return fallidas;
}

}  // namespace tornix::db
