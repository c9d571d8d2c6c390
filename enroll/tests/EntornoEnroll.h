#pragma once
// Fixture of the enrollment tests: the server frames' environment (installation
// folder, fresh company database, Tornix.ini, message boxes answered), with the
// rows the enrollment windows work on and emulated terminals of each kind.
#include "server/widgets/tests/Entorno.h"
#include "terminales/CeldaBiometrica.h"
#include "terminales/UsuarioTerminal.h"
#include "testsupport/TerminalEmulada.h"
#include "zkem/protocol/Biometria.h"

namespace tornix::test {

struct EntornoEnroll : Entorno {
  bool estacion(int n, const QString& ip, const QString& serial, const QString& clave = {}) {
    return ejecutaEnTransaccion(c->db(),
                                QStringLiteral("INSERT INTO TSTerminales (Estacion, Descripcion, IP, Modelo, Serial, "
                                               "PasswordFB) VALUES (?, ?, ?, 'M', ?, ?)"),
                                {n, QStringLiteral("Terminal %1").arg(n), ip, serial, clave})
        .ok();
  }
  bool departamento(int clave, const QString& descripcion) {
    return ejecutaEnTransaccion(
               c->db(),
               QStringLiteral("INSERT INTO Departamentos (ClaveDepartamento, DescripcionDepartamento) VALUES (?, ?)"),
               {clave, descripcion})
        .ok();
  }
  bool empleado(int id, int depto) {
    return ejecutaEnTransaccion(
               c->db(),
               QStringLiteral("INSERT INTO Empleados (ClaveEmpleado, Nombre, ClaveDepartamento) VALUES (?, ?, ?)"),
               {id, QStringLiteral("Empleado %1").arg(id), depto})
        .ok();
  }
  // A terminal user with its employee; `password` as stored.
  bool usuario(int id, const QString& nombre, int depto, const QString& password = {}, int rol = 0,
               const QString& rfid = {}) {
    return empleado(id, depto) &&
           ejecutaEnTransaccion(c->db(),
                                QStringLiteral("INSERT INTO TSUsuarios (ID, Nombre, ClaveDepartamento, PasswordFB, "
                                               "ClaveRol, RFID) VALUES (?, ?, ?, ?, ?, ?)"),
                                {id, nombre, depto, password, rol, rfid})
               .ok();
  }
  bool ponCelda(int id, const QString& columna, const QString& celda) {
    return ejecutaEnTransaccion(c->db(), QStringLiteral("UPDATE TSUsuarios SET %1 = ? WHERE ID = ?").arg(columna),
                                {celda, id})
        .ok();
  }
  bool ponRostro(int id, const QString& celda) {
    return ejecutaEnTransaccion(
               c->db(), QStringLiteral("UPDATE TSUsuarios SET TemplateRostro = ?, TemplateFace = ? WHERE ID = ?"),
               {celda::ABlob(celda), celda.left(1000), id})
        .ok();
  }
  QString celdaDe(int id, const QString& columna) {
    return valor(QStringLiteral("SELECT %1 FROM TSUsuarios WHERE ID = %2").arg(columna).arg(id));
  }
};

// A terminal of a generation and algorithm, face-capable or not, with a serial.
inline zk::EstadoTerminal unidad(zk::Generacion g, int algoritmo, bool rostros, const QString& serial) {
  zk::EstadoTerminal e = zk::EstadoTerminal::nuevo(g);
  e.opciones["~ZKFPVersion"] = QByteArray::number(algoritmo);
  e.opciones["~SerialNumber"] = serial.toLatin1();
  e.rostros = rostros;
  if (rostros) e.capRostros = 100;
  return e;
}

// A template of an algorithm as the programs hold it.
inline QString plantilla(int algoritmo, uint32_t semilla) {
  return zk::textoBiometrico(zk::plantillaSintetica(algoritmo, semilla));
}

// A face set as the programs hold it.
inline QString rostro(char relleno) {
  QByteArray juego;
  zk::anexaRostro(juego, zk::Rostro{0, 0, 1, 0, 0, QByteArray(zk::kDatosRostro, relleno)});
  return zk::textoBiometrico(juego);
}

// The face data of a face set's first record (the records carry the unit's own slot number).
inline QByteArray datosRostro(const QString& texto) {
  QByteArray raw;
  QVector<zk::Rostro> rs;
  if (!zk::biometricoDeTexto(texto, raw) || !zk::decodificaRostros(raw, rs) || rs.isEmpty()) return {};
  return rs[0].datos;
}

inline const celda::Encabezado kEncabezadoDB{"M", "Ver 1", "S", "6.0"};

}  // namespace tornix::test
