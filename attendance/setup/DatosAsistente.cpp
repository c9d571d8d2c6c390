#include "DatosAsistente.h"

#include <QRandomGenerator>

#include <pwd.h>
#include <unistd.h>

namespace tornix::db25 {

QString AlternaIncluir(const QString& incluir) { return incluir == kSi ? kNo : kSi; }

QStringList Incluidas(const QVector<Fila>& filas) {
  QStringList textos;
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

QDate NesimoDiaDelMes(int anio, int mes, int diaSemana, int n) {
  const QDate primero(anio, mes, 1);
  int vistos = 0;
  for (QDate d = primero; d.month() == mes; d = d.addDays(1)) {
    if (d.dayOfWeek() == diaSemana && ++vistos == n) return d;
  }
  return primero;
}

QVector<Festivo> FestivosOficiales(int desde, int hasta) {
  QVector<Festivo> lista;
  for (int y = desde; y <= hasta; ++y) {
    const bool reforma = y >= 2006;
    lista.push_back({QDate(y, 1, 1), QStringLiteral("Inicio de año")});
    lista.push_back(
        {reforma ? NesimoDiaDelMes(y, 2, Qt::Monday, 1) : QDate(y, 2, 5), QStringLiteral("Día de la Constitución")});
    lista.push_back({y > 2006 ? NesimoDiaDelMes(y, 3, Qt::Monday, 3) : QDate(y, 3, 21),
                     QStringLiteral("Natalicio de Don Benito Juárez (Inicia la Primavera)")});
    lista.push_back({QDate(y, 5, 1), QStringLiteral("Día del Trabajo")});
    lista.push_back({QDate(y, 9, 16), QStringLiteral("Inicio del Movimiento de Independencia")});
    lista.push_back({reforma ? NesimoDiaDelMes(y, 11, Qt::Monday, 3) : QDate(y, 11, 20),
                     QStringLiteral("Inicio de la Revolución Mexicana")});
    if ((y - 1958) % 6 == 0)
      lista.push_back({QDate(y, 12, 1), QStringLiteral("Transmisión del Poder Ejecutivo Federal")});
    lista.push_back({QDate(y, 12, 25), QStringLiteral("Navidad")});
  }
  return lista;
}

QVector<Festivo> FestivosNoOficiales(int desde, int hasta) {
  QVector<Festivo> lista;
  for (int y = desde; y <= hasta; ++y) {
    lista.push_back({QDate(y, 1, 6), QStringLiteral("Día de Reyes")});
    lista.push_back({QDate(y, 2, 2), QStringLiteral("Día de la Candelaria")});
    lista.push_back({QDate(y, 2, 14), QStringLiteral("Día del amor y la amistad")});
    lista.push_back({QDate(y, 2, 24), QStringLiteral("Día de la bandera")});
    lista.push_back({QDate(y, 3, 18), QStringLiteral("Expropiación Petrolera")});
    lista.push_back({QDate(y, 4, 30), QStringLiteral("Día del niño")});
    lista.push_back({QDate(y, 5, 5), QStringLiteral("Batalla de Puebla")});
    lista.push_back({QDate(y, 5, 10), QStringLiteral("Día de la Madre")});
    lista.push_back({QDate(y, 5, 15), QStringLiteral("Día del Maestro")});
    lista.push_back({NesimoDiaDelMes(y, 6, Qt::Sunday, 2), QStringLiteral("Día del Padre")});
    lista.push_back({QDate(y, 10, 12), QStringLiteral("Descubrimiento de América")});
    lista.push_back({QDate(y, 11, 1), QStringLiteral("Día de Muertos")});
    lista.push_back({QDate(y, 11, 2), QStringLiteral("Día de Muertos")});
    lista.push_back({QDate(y, 12, 12), QStringLiteral("Día de la Virgen de Guadalupe")});
  }
  return lista;
}

const QStringList& SistemasNomina() {
  static const QStringList lista{
      QStringLiteral("NOI 5"),
      QStringLiteral("NOI 3.5, 4.0 y 4.5"),
      QStringLiteral("ContPAQ iNominas y NomiPAQ"),
      QStringLiteral("Mi sistema no es ninguno de los anteriores o no tengo sistema de nómina"),
  };
  return lista;
}

QString NombreLoginInicial(const QString& usuarioDelSistema) {
  static const QString kPorOmision = QStringLiteral("Tornix");
  static const QStringList reservados{QStringLiteral("user"),   QStringLiteral("sysdba"),
                                      QStringLiteral("admin"),  QStringLiteral("administrador"),
                                      QStringLiteral("normal"), QStringLiteral("supervisor")};
  const QString nombre = usuarioDelSistema.trimmed();
  if (nombre.isEmpty() || reservados.contains(nombre.toLower())) return kPorOmision;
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
  if (const passwd* pw = ::getpwuid(::getuid())) return QString::fromLocal8Bit(pw->pw_name);
  return {};
}

QString PasswordInicial() {
  // No letters or digits that read alike.
  static const QString alfabeto = QStringLiteral("abcdefghjkmnpqrstuvwxyz23456789");
  QString password;
  for (int i = 0; i < 10; ++i) password += alfabeto[int(QRandomGenerator::system()->bounded(quint32(alfabeto.size())))];
  return password;
}

}  // namespace tornix::db25
