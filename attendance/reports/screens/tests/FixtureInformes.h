#pragma once
#include "attendance/db/testsupport/TestDb.h"
#include "shared/Conexion.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <memory>

namespace tornix::db25::test {

// One Asistencia row to insert: scheduled times on the entry's date (8:00 to
// 17:00 by default), punches when given (invalid: not registered).
struct DiaPrueba {
  int empleado = 1;
  QDateTime entrada;
  int tipoDia = 1;
  QDateTime registroEntrada, registroSalida;
  int minutosTrabajados = 0;
  int minutosPorTrabajar = 540;
  int retardo = 0;
  int tolerancia = 10;
  int extraAutorizado = 0;
  int incidencia = 0;
  int minutosSalida = 540;  // scheduled exit, minutes after the entry
  int minutosDeComida = 0;
};

// A fresh company database from the creation script with helpers that write
// catalogue, employee, day and ticket rows directly.
class FixtureInformes {
 public:
  FixtureInformes();
  bool ok() const { return ok_; }
  const QString& error() const { return error_; }
  QSqlDatabase db() const;
  const tornix::test::TestDb& base() const { return base_; }

  // Returns the error text (empty = ok).
  QString ejecuta(const QString& sql, const QVariantList& valores = {}) const;
  QString empleado(int clave, const QString& nombre, const QString& paterno, int departamento = 1, int status = 0,
                   const QString& referencia = {}, int sucursal = 0, int limiteParaChecar = 60, int proyecto = 0) const;
  QString departamento(int clave, const QString& descripcion) const;
  QString sucursal(int clave, const QString& corta, const QString& descripcion) const;
  QString incidencia(int clave, const QString& descripcion, const QString& corta, int conGoce, int sancion,
                     int afectarDia = 0, int entrarTarde = 0, int salirTemprano = 0) const;
  QString dia(const DiaPrueba& d) const;
  QString ticket(int numero, int empleado, const QDateTime& emision, int status = 0) const;

 private:
  tornix::test::TestDb base_;
  std::unique_ptr<Conexion> conexion_;
  bool ok_ = false;
  QString error_;
};

}  // namespace tornix::db25::test
