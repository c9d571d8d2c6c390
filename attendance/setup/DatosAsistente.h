#pragma once
#include "attendance/context/GeneradorFestivos.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

namespace tornix::db25 {

// The texts of a "¿Incluir?" cell.
inline const QString kSi = QStringLiteral("Si");
inline const QString kNo = QStringLiteral("No");

// "Si" becomes "No"; anything else "Si".
QString AlternaIncluir(const QString& incluir);

// A row of the set-up's lists: its text and its "¿Incluir?" cell. Only rows that
// read "Si" and have a text are written.
struct Fila {
  QString descripcion;
  QString incluir;
  bool cuenta() const { return incluir == kSi && !descripcion.trimmed().isEmpty(); }
};

// The texts of the rows that count, in their order.
QStringList Incluidas(const QVector<Fila>& filas);
// The default rows of a list, all "Si".
QVector<Fila> FilasIncluidas(const QStringList& textos);

const QStringList& DepartamentosPorOmision();
const QStringList& PuestosPorOmision();
const QStringList& SucursalesPorOmision();

// The six calendars the set-up offers, in their order; calendar n (from 1) has
// the day rows of DetallesCalendario(n).
struct CalendarioPorOmision {
  QString nombre;
  QString descripcion;
};
const QVector<CalendarioPorOmision>& CalendariosPorOmision();

// A holiday of the set-up's lists.
struct Festivo {
  QDate fecha;
  QString descripcion;
  QString incluir = kSi;
};

// The official holidays and the other holidays of the years desde..hasta, as
// the holiday generator gives them, all "Si".
QVector<Festivo> FestivosOficiales(int desde, int hasta);
QVector<Festivo> FestivosNoOficiales(int desde, int hasta);

// The payroll systems of the set-up, as item 0..3 of its choice.
const QStringList& SistemasNomina();

// The first login's name for a desktop user name: the name trimmed when it is
// made only of the letters A-Z and a-z and is no reserved name, else "Tornix".
QString NombreLoginInicial(const QString& usuarioDelSistema);
// The name of the user running the program.
QString UsuarioDelSistema();
// A new initial password for the first login, from the system's random source.
QString PasswordInicial();

}  // namespace tornix::db25
