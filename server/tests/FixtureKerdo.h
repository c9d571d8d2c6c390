#pragma once
// Pieces of the hires-and-terminations tests: the company catalogues a hire
// names, lines of the exchange file and the log read without its time stamps.
#include "attendance/db/testsupport/TestDb.h"
#include "shared/Transaccion.h"
#include "testsupport/TestSupport.h"

#include <QDebug>
#include <QFile>
#include <QMap>
#include <QStringList>

#include <memory>

namespace tornix::test::kerdo {

// Catalogues with one short description each (departments two), and calendar 1
// of seven working days.
inline bool catalogos(const QSqlDatabase& db) {
  const char* sentencias[] = {
      "INSERT INTO Proyectos (ClaveProyecto, DescripcionProyectoCorta) VALUES (3, 'PT1')",
      "INSERT INTO CentrosDeCosto (ClaveCentroDeCosto, DescripcionCorta) VALUES (4, 'UN1')",
      "INSERT INTO Sucursales (ClaveSucursal, DescripcionSucursalCorta) VALUES (5, 'SUC1')",
      "INSERT INTO Departamentos (ClaveDepartamento, DescripcionDepartamentoCorta) VALUES (6, 'DTO1')",
      "INSERT INTO Departamentos (ClaveDepartamento, DescripcionDepartamentoCorta) VALUES (8, 'DTO2')",
      "INSERT INTO Puestos (ClavePuesto, DescripcionPuestoCorta) VALUES (7, 'PTO1')",
      "INSERT INTO CalendarioMaestro (ClaveCalendario, DescripcionCalendario) VALUES (1, 'General')",
  };
  for (const char* s : sentencias) {
    const Resultado<> r = ejecutaEnTransaccion(db, QString::fromLatin1(s));
    if (!r) {
      qWarning() << s << r.error();
      return false;
    }
  }
  for (int dia = 1; dia <= 7; ++dia) {
    const Resultado<> r = ejecutaEnTransaccion(
        db,
        QStringLiteral("INSERT INTO CalendarioDetalle (ClaveCalendario, NumDia, Semana, Tipo, Entrada, Salida) "
                       "VALUES (1, ?, 1, 0, '08:00', '17:00')"),
        {dia});
    if (!r) {
      qWarning() << r.error();
      return false;
    }
  }
  return true;
}

// A fresh installation folder and company database with the catalogues above,
// Tornix.ini pointing at it and a connection of the test.
struct Empresa {
  TestHome home;
  TestDb base;
  std::unique_ptr<Conexion> con;
  QString error;

  Empresa() {
    if (!base.ok()) {
      error = base.error();
      return;
    }
    home.escribeTornixIni(base.parametros());
    con = conecta(base.parametros(), &error);
    if (con && !catalogos(con->db())) error = QStringLiteral("catálogos");
  }
  bool ok() const { return con && error.isEmpty(); }
  QSqlDatabase db() const { return con->db(); }
};

// A station whose terminal is at `ip`, with that key text.
inline bool estacion(const QSqlDatabase& db, int numero, const QString& ip, const QString& clave = {}) {
  const Resultado<> r = ejecutaEnTransaccion(
      db, QStringLiteral("INSERT INTO TSTerminales (Estacion, Descripcion, IP, PasswordFB) VALUES (?, 'T', ?, ?)"),
      {numero, ip, clave});
  if (!r) qWarning() << r.error();
  return r.ok();
}

// A line of the exchange file: a valid hire of employee `num` with the given
// fields (1-based position -> text) changed.
inline QString linea(int num, const QMap<int, QString>& cambios = {}) {
  QStringList f = {QString::number(num),
                   QStringLiteral("PEPJ800101AB1"),
                   QStringLiteral("JUAN CARLOS, PEREZ LOPEZ"),
                   QStringLiteral("31/12/2015"),
                   QString(),
                   QStringLiteral("REF%1").arg(num),
                   QStringLiteral("S"),
                   QStringLiteral("N"),
                   QString(),
                   QStringLiteral("PT1"),
                   QStringLiteral("1"),
                   QStringLiteral("UN1"),
                   QStringLiteral("EF"),
                   QStringLiteral("DTO1"),
                   QStringLiteral("PTO1"),
                   QStringLiteral("SUC1"),
                   QStringLiteral("A"),
                   QString()};
  for (auto c = cambios.cbegin(); c != cambios.cend(); ++c) f[c.key() - 1] = c.value();
  return f.join(QLatin1Char('|'));
}

// A change or a removal record: only the number, the station and the kind (and
// the given fields) set.
inline QString registro(int num, const QString& tipo, const QMap<int, QString>& campos = {}) {
  QStringList f(18);
  f[0] = QString::number(num);
  f[16] = tipo;
  for (auto c = campos.cbegin(); c != campos.cend(); ++c) f[c.key() - 1] = c.value();
  return f.join(QLatin1Char('|'));
}

inline bool escribe(const QString& ruta, const QByteArray& datos) {
  QFile f(ruta);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(datos) == datos.size();
}

// Log lines without their time stamp ("yyyy/MM/dd HH:mm:ss|").
inline QStringList sinSello(const QStringList& lineas) {
  QStringList out;
  for (const QString& l : lineas) out << l.mid(20);
  return out;
}

}  // namespace tornix::test::kerdo
