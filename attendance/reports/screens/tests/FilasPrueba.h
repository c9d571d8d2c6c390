#pragma once
#include "attendance/reports/screens/ConsultaAsistencia.h"

#include <QFile>

#include <initializer_list>
#include <utility>

namespace tornix::db25::test {

// A report row of a labour day with both punches registered, scheduled 8:00
// to 17:00 on the entry's date, overridden by `otros`.
inline FilaAsistencia Fila(int clave, const QDateTime& entrada,
                           std::initializer_list<std::pair<Col, QVariant>> otros = {}) {
  FilaAsistencia r;
  r[Col::ClaveEmpleado] = clave;
  r[Col::Nombre] = QStringLiteral("EMPLEADO %1").arg(clave);
  r[Col::Entrada] = entrada;
  r[Col::Salida] = entrada.addSecs(9 * 3600);
  r[Col::RegistroEntrada] = entrada;
  r[Col::RegistroSalida] = entrada.addSecs(9 * 3600);
  r[Col::StatusEntrada] = QStringLiteral("S");
  r[Col::StatusSalida] = QStringLiteral("S");
  r[Col::StatusAsistencia] = QStringLiteral("Asistencia");
  r[Col::TipoDia] = 1;
  r[Col::ClaveIncidencia] = 0;
  r[Col::LimiteParaChecar] = 60;
  r[Col::MinutosPorTrabajar] = 480;
  r[Col::MinutosTrabajados] = 480;
  for (const auto& [c, v] : otros) r[c] = v;
  return r;
}

inline QDateTime En(int anio, int mes, int dia, int h = 8, int m = 0) {
  return QDateTime(QDate(anio, mes, dia), QTime(h, m));
}

// The system's Python, whose packages read workbooks and dBase files back.
inline QString Python() {
  return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                           : QStringLiteral("python3");
}

}  // namespace tornix::db25::test
