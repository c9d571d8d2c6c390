#include "ConsultaAsistencia.h"

#include "TextoHoras.h"
#include "attendance/context/Herramientas.h"
#include "shared/MemoriaGrande.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <optional>
#include <thread>
#include <vector>

namespace tornix::db25 {

namespace {

struct DefColumna {
  const char* nombre;
  const char* expresion;  // empty: the view's column of that name
};

// HorasTrabajadas and MinutosTrabajados are filled in by Construye.
const DefColumna kColumnas[kColumnasAsistencia] = {
    {"ClaveEmpleado", ""},
    {"Nombre", ""},
    {"StatusAsistencia", "Trim(StatusAsistencia)"},
    {"Entrada", ""},
    {"HorasTrabajadas", nullptr},
    {"HorasDeComida", ""},
    {"HorasExtra", ""},
    {"RegistroEntrada", ""},
    {"RegistroSalida", ""},
    {"RegistroEntradaComida", ""},
    {"RegistroSalidaComida", ""},
    {"RetardoEntrada", "case when StatusEntrada='S' then RetardoEntrada else 0 end"},
    {"EntradaTolerancia", ""},
    {"Núm. de Retardo", "NumRetardo"},
    {"DescripcionTipoDia", ""},
    {"ClaveIncidencia", ""},
    {"DescripcionIncidencia", ""},
    {"AfectarDia", ""},
    {"EntrarTarde", ""},
    {"SalirTemprano", ""},
    {"DescripcionCorta", ""},
    {"Salida", ""},
    {"Minutos entre checadas", "MinutosTrabajados"},
    {"EntradaComida", ""},
    {"SalidaComida", ""},
    {"HorarioAbierto", ""},
    {"MinutosTrabajados", nullptr},
    {"MinutosDeComida", ""},
    {"MinutosPorTrabajar", ""},
    {"MinutosParaComida", ""},
    {"MinutosTrabajadosSinComida", ""},
    {"Minutos de Receso", "MinutosDeReceso"},
    {"Inicio Receso", "InicioReceso"},
    {"Fin Receso", "FinReceso"},
    {"Referencia", ""},
    {"ClavePuesto", ""},
    {"DescripcionPuesto", ""},
    {"ClaveDepartamento", ""},
    {"DescripcionDepartamentoCorta", ""},
    {"DescripcionDepartamento", ""},
    {"ClaveCalendario", ""},
    {"DescripcionCalendario", ""},
    {"ClaveSucursal", ""},
    {"DescripcionSucursal", ""},
    {"ClaveCentroDeCosto", ""},
    {"DescripcionCentroDeCosto", ""},
    {"StatusEntrada", ""},
    {"StatusSalida", ""},
    {"StatusEntradaComida", ""},
    {"StatusSalidaComida", ""},
    {"SalidaTolerancia", ""},
    {"EntradaComidaTolerancia", ""},
    {"SalidaComidaTolerancia", ""},
    {"NumAsistencia", ""},
    {"TiempoExtraAntes", ""},
    {"TiempoExtraDespues", ""},
    {"TiempoExtraAutorizado", ""},
    {"MinutosExtra", ""},
    {"TiempoExtraAutomatico", ""},
    {"TipoDia", ""},
    {"NumDia", ""},
    {"TipoNomina", ""},
    {"MinutosEntreChecadas", ""},
    {"Status", ""},
    {"DescontarComida", ""},
    {"LimiteParaChecar", ""},
    {"MinutosSalirTemprano", ""},
    {"ConGoceDeSueldo", ""},
    {"Sancion", ""},
    {"FotoEmpleado", ""},
};

// The worked minutes of a row: lateness beyond the tolerance is discounted
// when asked; a worked day off counts as the time card counts it.
QString minutos(bool descontar) {
  return MinutosLaboradosVista(
      descontar ? QStringLiteral("case when RetardoEntrada<=EntradaTolerancia then "
                                 "MinutosSinDescontarRetardos when RetardoEntrada>EntradaTolerancia then "
                                 "MinutosDescontandoRetardos end")
                : QStringLiteral("MinutosSinDescontarRetardos"));
}

// The logged-in user's department and project, when set.
void ConAlcance(SentenciaAsistencia& s, const AlcanceUsuario& a) {
  if (a.departamento > 0) {
    s.sql += QStringLiteral("and ClaveDepartamento = :ClaveDepartamento ");
    s.valores.append({QStringLiteral("ClaveDepartamento"), a.departamento});
  }
  if (a.proyecto > 0) {
    s.sql += QStringLiteral("and ClaveProyecto = :ClaveProyecto ");
    s.valores.append({QStringLiteral("ClaveProyecto"), a.proyecto});
  }
}

// The filter's key range, when both bounds are set and in order.
void ConClaves(SentenciaAsistencia& s, const FiltroAsistencia& f) {
  if (f.claveIni > 0 && f.claveFin > 0 && f.claveIni <= f.claveFin) {
    s.sql += QStringLiteral("and ClaveEmpleado Between :ClaveEmpleadoINI and :ClaveEmpleadoFIN ");
    s.valores.append({QStringLiteral("ClaveEmpleadoINI"), f.claveIni});
    s.valores.append({QStringLiteral("ClaveEmpleadoFIN"), f.claveFin});
  }
}

}  // namespace

QString NombreColumna(Col c) { return QString::fromUtf8(kColumnas[int(c)].nombre); }

QVariant SentenciaAsistencia::valor(const QString& nombre) const {
  for (const auto& [n, v] : valores)
    if (n == nombre) return v;
  return {};
}

bool SentenciaAsistencia::tiene(const QString& nombre) const {
  for (const auto& p : valores)
    if (p.first == nombre) return true;
  return false;
}

Resultado<SentenciaAsistencia> ConsultaAsistencia::Construye(const FiltroAsistencia& f, const AlcanceUsuario& a) {
  static const QRegularExpression kOrden(QStringLiteral("^\\s*\\d+(\\s+Desc)?(\\s*,\\s*\\d+(\\s+Desc)?)*\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
  const QString orden = f.ordenarPor.trimmed();
  if (!orden.isEmpty() && !kOrden.match(orden).hasMatch()) return Error{QStringLiteral("Orden no válido: ") + orden};

  QStringList campos;
  for (int c = 0; c < kColumnasAsistencia; ++c) {
    const DefColumna& d = kColumnas[c];
    const QString nombre = QString::fromUtf8(d.nombre);
    const bool citado = nombre.contains(QLatin1Char(' ')) || nombre.contains(QLatin1Char('.'));
    const QString alias = citado ? QLatin1Char('"') + nombre + QLatin1Char('"') : nombre;
    if (Col(c) == Col::HorasTrabajadas) {
      campos << minutos(f.descontarRetardos) + QStringLiteral(" as HorasTrabajadas");
    } else if (Col(c) == Col::MinutosTrabajados) {
      const QString m = minutos(f.descontarRetardos);
      campos << QStringLiteral("case when %1<0 then 0 else %1 end as MinutosTrabajados").arg(m);
    } else if (*d.expresion) {
      campos << QString::fromUtf8(d.expresion) + QStringLiteral(" as ") + alias;
    } else {
      campos << nombre;
    }
  }
  SentenciaAsistencia s;
  s.sql = QStringLiteral("Select ") + campos.join(QStringLiteral(", ")) +
          QStringLiteral(
              " From V_GENERAL_DE_ASISTENCIA Where Entrada >= :FechaINI and Entrada < :FechaFIN "
              "and StatusValue = :StatusValue ");
  // The end instant is inclusive to the millisecond: the window closes just after it.
  s.valores = {{QStringLiteral("FechaINI"), QDateTime(f.fechaIni, f.horaIni)},
               {QStringLiteral("FechaFIN"), QDateTime(f.fechaFin, f.horaFin).addMSecs(1)},
               {QStringLiteral("StatusValue"), f.status}};
  ConAlcance(s, a);
  if (!f.incluirDiasVarios) s.sql += QStringLiteral("and TipoDia=1 ");
  s.sql += QStringLiteral("and Upper(Nombre) Like :Nombre ");
  s.valores.append({QStringLiteral("Nombre"), f.nombre.toUpper() + QLatin1Char('%')});
  ConClaves(s, f);
  if (!orden.isEmpty()) s.sql += QStringLiteral(" Order By ") + orden;
  return s;
}

namespace {

// Employee keys above desde (when set) up to hasta (when set).
struct Parte {
  std::optional<int> desde, hasta;
};

// Below this many rows a search is read in one statement.
constexpr qint64 kFilasPorParte = 4000;
constexpr int kMaxPartes = 4;

// The search's conditions on the part's keys, before its ORDER BY.
SentenciaAsistencia EnParte(SentenciaAsistencia s, const Parte& p) {
  QString condicion;
  if (p.desde) {
    condicion += QStringLiteral("and ClaveEmpleado > :ParteINI ");
    s.valores.append({QStringLiteral("ParteINI"), *p.desde});
  }
  if (p.hasta) {
    condicion += QStringLiteral("and ClaveEmpleado <= :ParteFIN ");
    s.valores.append({QStringLiteral("ParteFIN"), *p.hasta});
  }
  const qsizetype orden = s.sql.indexOf(QStringLiteral(" Order By "));
  s.sql.insert(orden < 0 ? s.sql.size() : orden, condicion);
  return s;
}

QSqlQuery Prepara(const QSqlDatabase& db, const SentenciaAsistencia& s, QString& error) {
  QSqlQuery q(db);
  q.setForwardOnly(true);
  if (!q.prepare(s.sql)) {
    error = q.lastError().text();
    return q;
  }
  for (const auto& [nombre, valor] : s.valores) q.bindValue(QLatin1Char(':') + nombre, valor);
  return q;
}

// How many day rows the part's window holds: a bound of the rows it shows.
Resultado<qsizetype> Cuenta(const QSqlDatabase& db, const SentenciaAsistencia& busqueda, const Parte& p) {
  QString error;
  const SentenciaAsistencia cuenta =
      EnParte({QStringLiteral("Select Count(*) From Asistencia Where Entrada >= :FechaINI and Entrada < :FechaFIN "),
               {{QStringLiteral("FechaINI"), busqueda.valor(QStringLiteral("FechaINI"))},
                {QStringLiteral("FechaFIN"), busqueda.valor(QStringLiteral("FechaFIN"))}}},
              p);
  QSqlQuery c = Prepara(db, cuenta, error);
  if (!error.isEmpty()) return Error{error};
  if (!c.exec() || !c.next()) return Error{c.lastError().text(), c.lastError().nativeErrorCode()};
  return qsizetype(c.value(0).toLongLong());
}

// Where a part's rows go: the slots [siguiente, fin) of the list of every part,
// then a list of its own (rows stored after the part was counted).
struct Destino {
  FilaAsistencia* siguiente = nullptr;
  FilaAsistencia* fin = nullptr;
  qsizetype enRanuras = 0;
  QVector<FilaAsistencia> demas;
  FilaAsistencia& nueva() {
    if (siguiente == fin) return demas.emplace_back();
    ++enRanuras;
    return *siguiente++;
  }
};

// Reads the part's rows into d.
Resultado<> Lee(const QSqlDatabase& db, const SentenciaAsistencia& busqueda, const Parte& p, Destino& d) {
  QString error;
  QSqlQuery q = Prepara(db, EnParte(busqueda, p), error);
  if (!error.isEmpty()) return Error{error};
  if (!q.exec()) return Error{q.lastError().text(), q.lastError().nativeErrorCode()};
  while (q.next()) {
    FilaAsistencia& r = d.nueva();
    for (int c = 0; c < kColumnasAsistencia; ++c) r.v[size_t(c)] = q.value(c);
    r[Col::HorasTrabajadas] = HorasCelda(r[Col::HorasTrabajadas].toInt());
    for (Col c : {Col::StatusAsistencia, Col::StatusEntrada, Col::StatusSalida, Col::StatusEntradaComida,
                  Col::StatusSalidaComida})
      r[c] = r.texto(c);
  }
  if (q.lastError().isValid()) return Error{q.lastError().text(), q.lastError().nativeErrorCode()};
  return {};
}

// Whether rows joined part after part keep the search's order: none, or one led
// by the employee key (column 1). *inverso: descending, the parts go last first.
bool OrdenPorEmpleado(const QString& orden, bool* inverso) {
  *inverso = false;
  const QString t = orden.trimmed();
  if (t.isEmpty()) return true;
  const QStringList primera = t.section(QLatin1Char(','), 0, 0).simplified().split(QLatin1Char(' '));
  if (primera.value(0) != QLatin1String("1")) return false;
  *inverso = primera.size() > 1;  // "1 Desc": the order's pattern allows nothing else
  return true;
}

// The parts of a search: ranges of the keys of the employees it may show, of
// equal employee counts.
QVector<Parte> Partes(const QSqlDatabase& db, const FiltroAsistencia& f, const AlcanceUsuario& a, int partes) {
  bool inverso = false;
  if (partes == 1 || !OrdenPorEmpleado(f.ordenarPor, &inverso)) return {Parte{}};
  SentenciaAsistencia s{QStringLiteral("Select ClaveEmpleado From Empleados Where Status = :Status "),
                        {{QStringLiteral("Status"), f.status}}};
  ConAlcance(s, a);
  ConClaves(s, f);
  s.sql += QStringLiteral("Order By 1");
  QString error;
  QSqlQuery q = Prepara(db, s, error);
  QVector<int> claves;
  if (error.isEmpty() && q.exec())
    while (q.next()) claves.append(q.value(0).toInt());
  if (partes == 0) {
    const qint64 filas = qint64(claves.size()) * (f.fechaIni.daysTo(f.fechaFin) + 1);
    const qint64 procesadores = qBound(1, QThread::idealThreadCount(), kMaxPartes);
    partes = int(qBound<qint64>(1, filas / kFilasPorParte, procesadores));
  }
  partes = int(qMin<qsizetype>(partes, claves.size()));
  if (partes <= 1) return {Parte{}};
  QVector<Parte> r;
  const qsizetype n = claves.size();
  for (int i = 0; i < partes; ++i) {
    Parte p;
    if (i > 0) p.desde = claves[i * n / partes - 1];
    if (i < partes - 1) p.hasta = claves[(i + 1) * n / partes - 1];
    r.append(p);
  }
  if (inverso) std::reverse(r.begin(), r.end());
  return r;
}

}  // namespace

Resultado<QVector<FilaAsistencia>> ConsultaAsistencia::Filas(const QSqlDatabase& db, const FiltroAsistencia& f,
                                                             const AlcanceUsuario& a, int partes) {
  const auto s = Construye(f, a);
  if (!s) return Error{s.error()};
  const QVector<Parte> ps = Partes(db, f, a, partes);
  const size_t n = size_t(ps.size());
  // The rows fill a list reserved for the day rows of the window, without
  // growing it; each part has its range of it.
  std::vector<qsizetype> cotas(n);
  qsizetype total = 0;
  for (size_t i = 0; i < n; ++i) {
    const auto c = Cuenta(db, *s, ps[qsizetype(i)]);
    if (!c) return Error{c.error(), c.codigo()};
    total += cotas[i] = *c;
  }
  std::vector<Destino> destinos(n);
  if (n == 1) {
    ReservaGrande(destinos[0].demas, total);
    if (const auto r = Lee(db, *s, ps[0], destinos[0]); !r) return Error{r.error(), r.codigo()};
    return std::move(destinos[0].demas);
  }
  QVector<FilaAsistencia> filas;
  ReservaGrande(filas, total);
  filas.resize(total);
  FilaAsistencia* ranura = filas.data();
  for (size_t i = 0; i < n; ++i) {
    destinos[i].siguiente = ranura;
    destinos[i].fin = ranura += cotas[i];
  }

  // The first part is read here on db, the others on threads of their own,
  // each on a connection cloned from db; a part whose connection does not open
  // is read here after the first.
  static std::atomic<int> serie{0};
  std::vector<std::optional<Resultado<>>> leidas(n);
  std::vector<std::thread> hilos;
  const QString base = db.connectionName();
  for (size_t i = 1; i < n; ++i)
    hilos.emplace_back([&, i] {
      const QString nombre = QStringLiteral("%1#parte%2").arg(base).arg(++serie);
      {
        QSqlDatabase c = QSqlDatabase::cloneDatabase(base, nombre);
        if (c.open()) leidas[i] = Lee(c, *s, ps[qsizetype(i)], destinos[i]);
        c.close();
      }
      QSqlDatabase::removeDatabase(nombre);
    });
  leidas[0] = Lee(db, *s, ps[0], destinos[0]);
  for (std::thread& h : hilos) h.join();
  bool demas = false;
  for (size_t i = 0; i < n; ++i) {
    if (!leidas[i]) leidas[i] = Lee(db, *s, ps[qsizetype(i)], destinos[i]);
    if (!*leidas[i]) return Error{leidas[i]->error(), leidas[i]->codigo()};
    demas = demas || !destinos[i].demas.isEmpty();
  }

  // The parts' rows close up in order.
  if (!demas) {
    qsizetype escritas = 0, inicio = 0;
    for (size_t i = 0; i < n; ++i) {
      if (inicio != escritas)
        std::move(filas.begin() + inicio, filas.begin() + inicio + destinos[i].enRanuras, filas.begin() + escritas);
      escritas += destinos[i].enRanuras;
      inicio += cotas[i];
    }
    filas.resize(escritas);
    return filas;
  }
  QVector<FilaAsistencia> juntas;
  qsizetype cuantas = 0;
  for (const Destino& d : destinos) cuantas += d.enRanuras + d.demas.size();
  ReservaGrande(juntas, cuantas);
  qsizetype inicio = 0;
  for (size_t i = 0; i < n; ++i) {
    std::move(filas.begin() + inicio, filas.begin() + inicio + destinos[i].enRanuras, std::back_inserter(juntas));
    std::move(destinos[i].demas.begin(), destinos[i].demas.end(), std::back_inserter(juntas));
    inicio += cotas[i];
  }
  return juntas;
}

}  // namespace tornix::db25
