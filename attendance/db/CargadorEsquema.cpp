#include "CargadorEsquema.h"

#include "CreaBaseDeDatos.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

namespace tornix::db {

CargadorEsquema::CargadorEsquema(Sumidero sumidero) : sumidero_(std::move(sumidero)) {}

QString CargadorEsquema::textoEsquema() {
  QFile f(QString::fromLatin1(kRecurso));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll());
}

QStringList CargadorEsquema::divide(const QString& script) {
  QStringList sentencias;
  QString actual;
  auto cierra = [&] {
    const QString s = actual.trimmed();
    if (!s.isEmpty()) sentencias << s;
    actual.clear();
  };
  const qsizetype n = script.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = script[i];
    const QChar sig = i + 1 < n ? script[i + 1] : QChar();
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      // A quote ends at its next twin that is not doubled.
      actual += c;
      for (++i; i < n; ++i) {
        actual += script[i];
        if (script[i] == c) {
          if (i + 1 < n && script[i + 1] == c) {
            actual += script[++i];
          } else {
            break;
          }
        }
      }
    } else if (c == QLatin1Char('-') && sig == QLatin1Char('-')) {
      while (i < n && script[i] != QLatin1Char('\n')) ++i;
      actual += QLatin1Char('\n');
    } else if (c == QLatin1Char('/') && sig == QLatin1Char('*')) {
      const qsizetype fin = script.indexOf(QStringLiteral("*/"), i + 2);
      i = fin < 0 ? n : fin + 1;
      actual += QLatin1Char(' ');
    } else if (c == QLatin1Char(';')) {
      cierra();
    } else {
      actual += c;
    }
  }
  cierra();
  return sentencias;
}

void CargadorEsquema::reporta(const QString& sentencia, const QString& error) {
  Falla f{sentencia, error};
  fallas_ << f;
  if (sumidero_) sumidero_(f);
}

bool CargadorEsquema::ejecutaSentencia(const QSqlDatabase& db, const QString& sentencia) {
  QSqlDatabase d = db;
  if (!d.transaction()) {
    reporta(sentencia, d.lastError().text());
    return false;
  }
  QSqlQuery q(d);
  if (!q.exec(sentencia)) {
    const QString error = q.lastError().text();
    q.finish();
    d.rollback();
    reporta(sentencia, error);
    return false;
  }
  q.finish();
  if (!d.commit()) {
    const QString error = d.lastError().text();
    d.rollback();
    reporta(sentencia, error);
    return false;
  }
  return true;
}

int CargadorEsquema::ejecuta(const QSqlDatabase& db, const QStringList& sentencias) {
  int fallidas = 0;
  for (const QString& s : sentencias) {
    if (!ejecutaSentencia(db, s)) ++fallidas;
  }
  return fallidas;
}

int CargadorEsquema::cargaEsquema(const QSqlDatabase& db) {
  const QString texto = textoEsquema();
  if (texto.isEmpty()) {
    reporta(QString::fromLatin1(kRecurso), QStringLiteral("No se encontró el script de creación"));
    return 1;
  }
  return ejecuta(db, divide(texto));
}

int CargadorEsquema::creaBaseDeDatos(const ParametrosDB& p, const Paso& despues, bool escrituraForzada) {
  QString error;
  if (!CreaBaseDeDatos(p, &error)) {
    reporta(QStringLiteral("CREATE DATABASE '%1'").arg(p.baseDatos), error);
    return 1;
  }
  Conexion c(QStringLiteral("CargadorEsquema"));
  if (!c.abre(p, &error)) {
    reporta(QStringLiteral("CONNECT '%1'").arg(p.baseDatos), error);
    return 1;
  }
  int fallidas = cargaEsquema(c.db());
  if (despues) {
    fallidas += despues(c.db(), [this](const Falla& f) { reporta(f.sentencia, f.error); });
  }
  c.cierra();
  if (escrituraForzada && !EscrituraForzada(p, true, &error)) {
    reporta(QStringLiteral("FORCED WRITES '%1'").arg(p.baseDatos), error);
    ++fallidas;
  }
  return fallidas;
}

QString CargadorEsquema::resumen() const {
  QStringList partes;
  for (const Falla& f : fallas_)
    partes << (f.sentencia.isEmpty() ? f.error : f.sentencia + QLatin1Char('\n') + f.error);
  return partes.join(QStringLiteral("\n\n"));
}

}  // namespace tornix::db
