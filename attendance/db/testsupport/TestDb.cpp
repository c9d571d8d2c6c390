/*
 * Makes one template database per process on the first TestDb and gives each later one a file copy
 * of it, which avoids running the whole schema again. The mutex in the shared Plantilla covers
 * making the template and reading its result. The copy itself runs outside the lock, from a path
 * that no longer changes. A failure at either stage leaves ok() false with its text in error().
 */
#include "TestDb.h"

#include "attendance/db/BaseSeguridad.h"
#include "attendance/db/CreaBaseEmpresa.h"
#include "shared/SeguridadEmbebida.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSqlQuery>

namespace tornix::test {

ParametrosDB TestDb::embebida(const QString& archivo) {
  ParametrosDB p;
  p.servidor = QStringLiteral("embedded");
  p.baseDatos = archivo;
  p.usuario = QStringLiteral("SYSDBA");
  p.password = QStringLiteral("masterkey");
  return p;
}

// CreaBaseEmpresa gives the number of failed statements, so zero is the one good result; the
// loader's summary becomes the error text.
Resultado<> TestDb::creaPlantilla(const QString& archivo) {
  db::CargadorEsquema cargador;
  if (db::CreaBaseEmpresa(embebida(archivo), cargador, false) == 0) return {};
  return Error{cargador.resumen()};
}

namespace {
struct Plantilla {
  QMutex lock;
  std::unique_ptr<QTemporaryDir> dir;
  QString archivo;
  QString error;
  bool intentada = false;
};
// The static lives until the process exits, and the template's temporary directory goes with it.
Plantilla& plantilla() {
  static Plantilla p;
  return p;
}
}  // namespace

TestDb::TestDb(const QString& carpeta) {
  Plantilla& t = plantilla();
  {
    QMutexLocker g(&t.lock);
    if (!t.intentada) {
      // Set before the work, so a failed attempt is not repeated: later tests get the same stored
      // error.
      t.intentada = true;
      t.dir = std::make_unique<QTemporaryDir>();
      const QString archivo = t.dir->filePath(QStringLiteral("plantilla.fdb"));
      // The test engine's security database holds the administrator of embebida(),
      // and no login of an earlier run of the test.
      const Resultado<QString> rutaSeguridad = seguridad::RutaBaseSeguridad();
      if (rutaSeguridad) QFile::remove(*rutaSeguridad);
      const ParametrosDB admin = embebida(archivo);
      Resultado<> r = db::PreparaBaseSeguridad(admin.usuario, admin.password);
      if (r) r = creaPlantilla(archivo);
      if (r) {
        t.archivo = archivo;
      } else {
        t.error = r.error();
      }
    }
    if (t.archivo.isEmpty()) {
      error_ = t.error;
      return;
    }
  }
  QString destino = carpeta;
  if (destino.isEmpty()) {
    propio_ = std::make_unique<QTemporaryDir>();
    destino = propio_->path();
  }
  const QString archivo = QDir(destino).filePath(QStringLiteral("empresa.fdb"));
  // QFile::copy refuses to overwrite, so a file left in a caller's folder has to go first.
  QFile::remove(archivo);
  ok_ = QFile::copy(t.archivo, archivo);
  if (!ok_) error_ = QStringLiteral("No se pudo copiar la plantilla a %1").arg(archivo);
  QFile::setPermissions(archivo, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
  p_ = embebida(archivo);
}

QString GeneradoresYFilas(const QSqlDatabase& db, const QStringList& tablas) {
  QStringList v;
  QSqlQuery q(db);
  q.exec(QStringLiteral("SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                        "ORDER BY 1"));
  QStringList generadores;
  while (q.next()) generadores << q.value(0).toString();
  QStringList consultas;
  // A step of 0 reads the generator without advancing it.
  for (const QString& g : generadores) consultas << QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(g);
  for (const QString& t : tablas) consultas << QStringLiteral("SELECT COUNT(*) FROM %1").arg(t);
  const QStringList nombres = generadores + tablas;
  for (qsizetype i = 0; i < consultas.size(); ++i) {
    q.exec(consultas[i]);
    // A failed query shows as "?" instead of stopping the list, e.g. "NUMCHECADA=12 Empleados=?".
    v << nombres[i] + QLatin1Char('=') + (q.next() ? q.value(0).toString() : QStringLiteral("?"));
  }
  return v.join(QLatin1Char(' '));
}

}  // namespace tornix::test
