#pragma once
#include "attendance/db/testsupport/TestDb.h"
#include "testsupport/TestSupport.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QTime>
#include <QVariant>
#include <QVariantList>

#include <memory>

namespace tornix::test {
class ServidorFirebird;
}

namespace tornix::motor::test {

// A company for engine tests: a fresh database from the creation script (with
// the engine), the company row (all tolerances 10, lateness control off) and
// the calendar kCalendario: Monday to Friday 08:00 for 540 minutes, meal 13:00
// to 14:00, day tolerances 10, Saturday and Sunday rest days.
class FixtureEmpresa {
 public:
  static constexpr int kCalendario = 1;

  // Through `servidor` when one is given (the database then is the server's
  // alone: a test opens its own connections with parametros()), else embedded.
  explicit FixtureEmpresa(const tornix::test::ServidorFirebird* servidor = nullptr);
  bool ok() const { return ok_; }
  const QString& error() const { return error_; }
  QSqlDatabase db() const;
  const tornix::test::TestDb& base() const { return base_; }
  const ParametrosDB& parametros() const { return parametros_; }

  // A calendar with one shift per weekday, for `semanas` weeks (the same
  // shift each week); without a meal when comidaMinutos is 0. descanso: add
  // Saturday and Sunday as rest rows (otherwise they have no row at all).
  bool agregaCalendario(int clave, QTime entrada, int minutos, QTime inicioComida, int comidaMinutos,
                        int tolerancia = 10, bool descanso = true);
  // An active employee on a calendar whose generation starts at `desde`
  // (weekday taken from the date, week 1); LimiteParaChecar 0 so the entry
  // window is the day's tolerance.
  bool agregaEmpleado(int clave, const QDate& desde, int calendario = kCalendario);

  // One statement in its own transaction; returns the error text (empty = ok).
  QString ejecuta(const QString& sql, const QVariantList& valores = {}) const;
  // First column of the first row (an invalid value when no row or error), in
  // a committed transaction.
  QVariant valor(const QString& sql, const QVariantList& valores = {}) const;

  // P_R_ASISTENCIA in its own transaction; returns the error text.
  QString checa(int clave, const QDateTime& instante, const QString& serial = QStringLiteral("SER1"),
                const QString& modelo = QStringLiteral("MOD1")) const;

  struct Veredicto {
    QString error;  // empty when the call went through
    QString nombre;
    int mensaje = -1;
    int minutos = 0;
    int retardos = 0;
    QString aviso;
  };
  // P_REGISTRA_ASISTENCIA in its own transaction (a manual punch by default).
  Veredicto registra(int clave, const QDateTime& instante, int origen = 1, int estacion = 1, int numChecada = 0) const;
  // The verdict stored in TSChecadas for this punch (mensaje -1 when absent).
  Veredicto veredictoTerminal(int clave, const QDateTime& instante) const;
  // Engine type of the stored punch (-1 when there is none).
  int tipoChecada(int clave, const QDateTime& instante) const;
  // The employee's first day row whose entry date is `fecha` (empty when none).
  QSqlRecord dia(int clave, const QDate& fecha) const;
  int cuenta(const QString& tabla) const;

  // Instant on a date; hh:mm or hh:mm:ss.
  static QDateTime en(const QDate& fecha, const QString& hora);

 private:
  tornix::test::TestDb base_;
  ParametrosDB parametros_;
  std::unique_ptr<Conexion> conexion_;
  bool ok_ = false;
  QString error_;
};

}  // namespace tornix::motor::test
