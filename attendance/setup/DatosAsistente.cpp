/*
 * Supplies what the set-up starts from: default catalogue rows, calendars, holidays, payroll
 * choices, and a name and password for the first login. The fixed lists are built on first use and
 * handed out by reference, while holidays are generated for the years asked. Default texts become
 * rows marked kSi, AlternaIncluir flips a mark, and Incluidas turns the rows back into the texts
 * that count. Order matters in these lists, because calendars and payroll systems are identified
 * by their position.
 */
#include "DatosAsistente.h"

#include <QRandomGenerator>

#include <pwd.h>
#include <unistd.h>

namespace tornix::db25 {

// An empty cell counts as not included, so its first toggle gives kSi and the second kNo.
QString AlternaIncluir(const QString& incluir) { return incluir == kSi ? kNo : kSi; }

QStringList Incluidas(const QVector<Fila>& filas) {
  QStringList textos;
  // cuenta() trims only to test for blanks; the text itself is passed on as typed, outer spaces
  // included. Skipped rows leave no gap, so positions in the result can differ from those in
  // filas.
  for (const Fila& f : filas)
    if (f.cuenta()) textos << f.descripcion;
  return textos;
}

QVector<Fila> FilasIncluidas(const QStringList& textos) {
  QVector<Fila> filas;
  for (const QString& t : textos) filas.push_back({t, kSi});
  return filas;
}

const QStringList& DepartamentosPorOmision() {
  static const QStringList lista{
      QStringLiteral("Dirección"),
      QStringLiteral("Ventas"),
      QStringLiteral("Compras"),
      QStringLiteral("Almacén"),
      QStringLiteral("Producción"),
      QStringLiteral("Contabilidad"),
      QStringLiteral("Cobranza"),
      QStringLiteral("Vigilancia"),
      QStringLiteral("Distribución y Embarque"),
      QStringLiteral("Sistemas"),
      QStringLiteral("Almacén de Materia Prima"),
      QStringLiteral("Almacén de Producto Terminado"),
      QStringLiteral("Mantenimiento"),
  };
  return lista;
}

// "Vigilante" stands at positions 13 and 26. Nothing here removes duplicates, so both become rows
// and the list has 26 entries.
const QStringList& PuestosPorOmision() {
  static const QStringList lista{
      QStringLiteral("Director General"),
      QStringLiteral("Director de Operaciones"),
      QStringLiteral("Director de Mercadotecnía"),
      QStringLiteral("Contantador General"),
      QStringLiteral("Secretaria Bilingüe"),
      QStringLiteral("Secretaria"),
      QStringLiteral("Gerente de Ventas"),
      QStringLiteral("Gerente de Compras"),
      QStringLiteral("Gerente de Almacén"),
      QStringLiteral("Gerente de Producción"),
      QStringLiteral("Jefe de Mantenimiento"),
      QStringLiteral("Gerente de Sistemas"),
      QStringLiteral("Vigilante"),
      QStringLiteral("Ayudante General"),
      QStringLiteral("Almacenista"),
      QStringLiteral("Auxiliar de Contabilidad"),
      QStringLiteral("Oficial administrativo"),
      QStringLiteral("Electricista"),
      QStringLiteral("Mecánico"),
      QStringLiteral("Tornero"),
      QStringLiteral("Chofer"),
      QStringLiteral("Operador de Montacargas"),
      QStringLiteral("Intendencia"),
      QStringLiteral("Peón"),
      QStringLiteral("Jardinero"),
      QStringLiteral("Vigilante"),
  };
  return lista;
}

const QStringList& SucursalesPorOmision() {
  static const QStringList lista{
      QStringLiteral("Matriz"),           QStringLiteral("Sucursal Norte"),
      QStringLiteral("Sucursal Sur"),     QStringLiteral("Sucursal Poniente"),
      QStringLiteral("Sucursal Oriente"), QStringLiteral("Sucursal Centro"),
  };
  return lista;
}

// The order is part of the contract: the entry at index 4, "Roll de Turnos", belongs to
// DetallesCalendario(5). Moving an entry here without moving its day rows there would pair a name
// with the wrong hours.
const QVector<CalendarioPorOmision>& CalendariosPorOmision() {
  static const QVector<CalendarioPorOmision> lista{
      {QStringLiteral("Horario Normal de Oficina"),
       QStringLiteral("En este horario los empleados entran a las 8:30 hrs. y salen a las 19:00 hrs. de lunes a "
                      "viernes y su horario de comida es de 14:00 hrs. a 15:00 hrs.")},
      {QStringLiteral("Horario Diurno"),
       QStringLiteral("En este horario los empleados entran a las 6:00 hrs. y salen a las 14:00 hrs. de lunes a "
                      "sabado y su horario de comida es de 12:00 hrs. a 13:00 hrs.")},
      {QStringLiteral("Horario Vespertino"),
       QStringLiteral("En este horario los empleados entran a las 14:00 hrs. y salen a las 21:30 hrs. de lunes a "
                      "sabado y su horario de comida es de 18:00 hrs. a 19:00 hrs.")},
      {QStringLiteral("Horario Nocturno"),
       QStringLiteral("En este horario los empleados entran a las 21:30 hrs. y salen a las 6:00 hrs. de lunes a "
                      "sabado y su horario de comida es de 1:00 hrs. a 2:00 hrs.")},
      {QStringLiteral("Roll de Turnos"),
       QStringLiteral("En este horario los empleados entran de 6:00 a 14:00 hrs. la primera semana, de 14:00 a "
                      "21:00 hrs. la segunda semana y de 21:00 a 6:00 hrs. la tercer semana, y sus horarios de "
                      "comida de una hora son a las 12:00, 18:00 y 1:00 respectivamente.")},
      {QStringLiteral("Vigilancia"), QStringLiteral("Horario de 24 por 24")},
  };
  return lista;
}

namespace {
// Copies the generator's days into set-up rows in the order they come, each marked kSi so that the
// user drops holidays rather than picks them.
QVector<Festivo> propuestos(TipoFestivo tipo, int desde, int hasta) {
  QVector<Festivo> lista;
  for (const DiaFestivo& d : GeneraFestivos(tipo, desde, hasta)) lista.push_back({d.fecha, d.descripcion, kSi});
  return lista;
}
}  // namespace

QVector<Festivo> FestivosOficiales(int desde, int hasta) { return propuestos(TipoFestivo::Oficial, desde, hasta); }

QVector<Festivo> FestivosNoOficiales(int desde, int hasta) { return propuestos(TipoFestivo::NoOficial, desde, hasta); }

// The index is the value kept in sistemaNomina and passed to IncidenciasNomina, so new texts
// cannot be inserted between these without shifting the choices.
const QStringList& SistemasNomina() {
  static const QStringList lista{
      QStringLiteral("NOI 5"),
      QStringLiteral("NOI 3.5, 4.0 y 4.5"),
      QStringLiteral("ContPAQ iNominas y NomiPAQ"),
      QStringLiteral("Mi sistema no es ninguno de los anteriores o no tengo sistema de nómina"),
  };
  return lista;
}

// For example " Ana " gives "Ana", while "ana2", "SysDBA" and an empty name all give "Tornix". The
// reserved names are listed in lower case because the comparison lowers the name first.
QString NombreLoginInicial(const QString& usuarioDelSistema) {
  static const QString kPorOmision = QStringLiteral("Tornix");
  static const QStringList reservados{QStringLiteral("user"),   QStringLiteral("sysdba"),
                                      QStringLiteral("admin"),  QStringLiteral("administrador"),
                                      QStringLiteral("normal"), QStringLiteral("supervisor")};
  const QString nombre = usuarioDelSistema.trimmed();
  if (nombre.isEmpty() || reservados.contains(nombre.toLower())) return kPorOmision;
  // Compares against plain ASCII ranges because QChar::isLetter would also accept letters such as
  // ñ or á.
  for (const QChar c : nombre) {
    const bool letra =
        (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
    if (!letra) return kPorOmision;
  }
  return nombre;
}

QString UsuarioDelSistema() {
  const QString env = qEnvironmentVariable("USER");
  if (!env.isEmpty()) return env;
  // getpwuid returns null when the user id has no entry; the result is then empty, which
  // NombreLoginInicial turns into its default name.
  if (const passwd* pw = ::getpwuid(::getuid())) return QString::fromLocal8Bit(pw->pw_name);
  return {};
}

QString PasswordInicial() {
  // No letters or digits that read alike.
  static const QString alfabeto = QStringLiteral("abcdefghjkmnpqrstuvwxyz23456789");
  QString password;
  // bounded(31) yields 0 to 30, so the index stays inside the 31 characters of the alphabet.
  for (int i = 0; i < 10; ++i) password += alfabeto[int(QRandomGenerator::system()->bounded(quint32(alfabeto.size())))];
  return password;
}

}  // namespace tornix::db25
