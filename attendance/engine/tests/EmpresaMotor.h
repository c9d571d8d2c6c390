#pragma once
// The engine tests' company with the few helpers the scenario tests add:
// several rows of a query, employees with their own settings and days
// generated ahead.
#include "FixtureEmpresa.h"

#include <QList>

namespace tornix::motor::test {

class EmpresaMotor : public FixtureEmpresa {
 public:
  // One statement in its own transaction; false and ultimoError() on failure.
  bool hace(const QString& sql, const QVariantList& valores = {});
  // Every row of a query in a committed transaction (a selectable procedure
  // may write); empty and ultimoError() on failure.
  QList<QVariantList> filas(const QString& sql, const QVariantList& valores = {});
  QVariantList fila(const QString& sql, const QVariantList& valores = {});
  int entero(const QString& sql, const QVariantList& valores = {});

  // An employee of the company's calendar from `desde`, with extra Empleados
  // assignments ("Receso = 1, ..."), and 45 days generated.
  bool empleado(int clave, const QDate& desde, const QString& ajustes = {});
  // A manual punch at an ISO date and time.
  Veredicto checa(int clave, const QString& instante) const {
    return registra(clave, QDateTime::fromString(instante, Qt::ISODate));
  }

  const QString& ultimoError() const { return ultimo_; }

 private:
  QString ultimo_;
};

}  // namespace tornix::motor::test
