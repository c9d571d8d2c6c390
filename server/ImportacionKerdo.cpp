#include "ImportacionKerdo.h"
#include "shared/EstacionesDB.h"

#include "shared/Tools.h"
#include "shared/Transaccion.h"
#include "zkem/sdk/SesionTerminal.h"

#include <QDateTime>
#include <QFile>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringConverter>
#include <QVariant>

#include <algorithm>
#include <limits>

namespace tornix::server {

namespace kerdo {

namespace {
// Windows-1252 between 0x80 and 0x9F; the five positions it leaves undefined
// keep their C1 control, as the system's own conversion does.
constexpr char16_t kCp1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
}  // namespace

Codificacion CodificacionDe(const QByteArray& inicio) {
  Codificacion c;
  c.marca = QStringConverter::encodingForData(inicio);
  if (!c.marca) return c;
  switch (*c.marca) {
    case QStringConverter::Utf16LE:
    case QStringConverter::Utf16BE:
      c.bytesMarca = 2;
      c.unidad = {2, *c.marca == QStringConverter::Utf16BE};
      break;
    case QStringConverter::Utf32LE:
    case QStringConverter::Utf32BE:
      c.bytesMarca = 4;
      c.unidad = {4, *c.marca == QStringConverter::Utf32BE};
      break;
    default: c.bytesMarca = 3;  // UTF-8
  }
  return c;
}

QString Decodifica(const QByteArray& linea, const Codificacion& c) {
  if (c.marca) {
    // The file's mark is skipped already: one at a line's start is a character.
    QStringDecoder d(*c.marca, QStringConverter::Flag::ConvertInitialBom);
    return d(linea);
  }
  QString s;
  s.reserve(linea.size());
  for (const char ch : linea) {
    const auto b = static_cast<unsigned char>(ch);
    s.append(b >= 0x80 && b <= 0x9F ? QChar(kCp1252[b - 0x80]) : QChar(char16_t(b)));
  }
  return s;
}

QString TextoEnBitacora(const QString& linea, bool cortada) {
  if (!cortada && linea.size() <= kLargoEnBitacora) return linea;
  return linea.left(kLargoEnBitacora) + QStringLiteral("...");
}

QString Recorta(const QString& s) {
  qsizetype a = 0, b = s.size();
  while (a < b && s[a].unicode() <= u' ') ++a;
  while (b > a && s[b - 1].unicode() <= u' ') --b;
  return s.mid(a, b - a);
}

int Entero(const QString& s) {
  bool ok = false;
  const int n = Recorta(s).toInt(&ok);
  return ok ? n : 0;
}

QStringList DivideCampos(const QString& linea) {
  QStringList out;
  const qsizetype n = linea.size();
  qsizetype i = 0;
  for (;;) {
    QString campo;
    if (i < n && linea[i] == u'"') {
      for (++i; i < n; ++i) {
        if (linea[i] != u'"') {
          campo += linea[i];
        } else if (i + 1 < n && linea[i + 1] == u'"') {
          campo += u'"';
          ++i;
        } else {
          ++i;
          break;
        }
      }
    }
    while (i < n && linea[i] != u'|') campo += linea[i++];
    out << campo;
    if (i >= n) break;
    ++i;  // the separator
  }
  return out;
}

NombreCompleto DivideNombre(const QString& campo) {
  NombreCompleto r;
  const qsizetype coma = campo.indexOf(u',');
  if (coma <= 0) {
    r.nombres = campo;
  } else {
    r.nombres = campo.left(coma);
    const QString resto = Recorta(campo.mid(coma + 1));
    const qsizetype espacio = resto.indexOf(u' ');
    if (espacio < 0) {
      r.paterno = resto;
    } else {
      r.paterno = resto.left(espacio);
      r.materno = Recorta(resto.mid(espacio + 1));
    }
  }
  r.nombres.truncate(29);
  r.paterno.truncate(19);
  r.materno.truncate(19);
  return r;
}

bool ValidaFecha(const QString& texto) {
  const qsizetype a = texto.indexOf(u'/');
  if (a < 0) return false;
  const QString resto = texto.mid(a + 1);
  const qsizetype b = resto.indexOf(u'/');
  if (b < 0) return false;
  const int dia = Entero(texto.left(a)), mes = Entero(resto.left(b)), anio = Entero(resto.mid(b + 1));
  return anio > 1910 && QDate::isValid(anio, mes, dia);
}

int CodigoTipoNomina(const QString& letra) {
  static const QString kLetras = QStringLiteral("SQMCE");
  const QString l = Recorta(letra).toUpper();
  return l.size() == 1 && kLetras.contains(l) ? int(kLetras.indexOf(l)) : 0;
}

}  // namespace kerdo

using kerdo::Entero;
using kerdo::Recorta;

namespace {

const QString kCadena = QStringLiteral("|Cadena Original: ");

// A row kept for the terminal pass: its line's offset above its length in bytes
// (at most kLargoMaximoLinea units of four bytes).
constexpr int kBitsLargo = 17;
constexpr quint64 kMascaraLargo = (quint64(1) << kBitsLargo) - 1;
static_assert(kerdo::kLargoMaximoLinea * 4 <= qint64(kMascaraLargo));

bool esTipoValido(const QString& t) {
  return t == QLatin1String("A") || t == QLatin1String("B") || t == QLatin1String("M") || t == QLatin1String("AE") ||
         t == QLatin1String("BE");
}

QString tipoDe(const FilaKerdo& f) { return Recorta(f.TipoMovimiento).toUpper(); }

// The catalogue of each look-up kind: a fixed table, so that no table or
// column name ever comes from the file.
struct TablaCatalogo {
  const char* tabla;
  const char* descripcion;  // the short description compared
  const char* clave;
};
TablaCatalogo tablaCatalogo(ImportacionKerdo::Catalogo c) {
  using C = ImportacionKerdo::Catalogo;
  switch (c) {
    case C::PT: return {"Proyectos", "DescripcionProyectoCorta", "ClaveProyecto"};
    case C::UN: return {"CentrosDeCosto", "DescripcionCorta", "ClaveCentroDeCosto"};
    case C::Ubicacion: return {"Sucursales", "DescripcionSucursalCorta", "ClaveSucursal"};
    case C::DTO: return {"Departamentos", "DescripcionDepartamentoCorta", "ClaveDepartamento"};
    case C::PTO: return {"Puestos", "DescripcionPuestoCorta", "ClavePuesto"};
  }
  return {"Proyectos", "DescripcionProyectoCorta", "ClaveProyecto"};
}
// `columnas` of the catalogue rows whose short description is the bound value.
QString sqlCatalogo(ImportacionKerdo::Catalogo c, const char* columnas) {
  const TablaCatalogo t = tablaCatalogo(c);
  return QStringLiteral("SELECT %1 FROM %2 WHERE %3 = CAST(? AS VARCHAR(30))")
      .arg(QLatin1String(columnas), QLatin1String(t.tabla), QLatin1String(t.descripcion));
}

const char* sqlExiste(ImportacionKerdo::Existe e) {
  using E = ImportacionKerdo::Existe;
  switch (e) {
    case E::NumEmpleado: return "SELECT COUNT(*) FROM Empleados WHERE ClaveEmpleado = ?";
    case E::ID: return "SELECT COUNT(*) FROM TSUsuarios WHERE ID = ?";
    case E::ClaveCalendario: return "SELECT COUNT(*) FROM CalendarioMaestro WHERE ClaveCalendario = ?";
    case E::Estacion: return nullptr;  // estacionesdb::Existe
    case E::Baja: return "SELECT COUNT(*) FROM Empleados WHERE ClaveEmpleado = ? AND Status = 2";
  }
  return nullptr;
}

// The catalogue fields of a row with the lines of a hire's existence checks.
struct CampoCatalogo {
  ImportacionKerdo::Catalogo tipo;
  QString FilaKerdo::*campo;
  const char* noExiste;
};
const CampoCatalogo kCatalogos[] = {
    {ImportacionKerdo::Catalogo::PT, &FilaKerdo::PT, "Error el Projecto no ha sido dada de alta en la DB de Tornix: "},
    {ImportacionKerdo::Catalogo::UN, &FilaKerdo::UN,
     "Error el Centro de Costo no ha sido dada de alta en la DB de Tornix: "},
    {ImportacionKerdo::Catalogo::DTO, &FilaKerdo::DTO,
     "Error el Departamento no ha sido dada de alta en la DB de Tornix: "},
    {ImportacionKerdo::Catalogo::PTO, &FilaKerdo::PTO, "Error el Puesto no ha sido dada de alta en la DB de Tornix: "},
    {ImportacionKerdo::Catalogo::Ubicacion, &FilaKerdo::Ubicacion,
     "Error la Sucursal no ha sido dada de alta en la DB de Tornix: "},
};

// Name of the terminal user: given names and both surnames, at most 99 characters.
QString nombreUsuario(const FilaKerdo& f) {
  return (f.Nombre + QLatin1Char(' ') + f.ApellidoPaterno + QLatin1Char(' ') + f.ApellidoMaterno).left(99);
}

// A value, or null (the column keeps its value) when `cambia` is false.
QVariant oNulo(bool cambia, const QVariant& v) { return cambia ? v : QVariant(v.metaType()); }

}  // namespace

ImportacionKerdo::ImportacionKerdo(Variante variante, const QString& conexion)
    : variante_(variante),
      conexion_(conexion),
      ctx_(variante == Variante::Manual ? QStringLiteral("Kerdo lectura manual")
                                        : QStringLiteral("Kerdo lectura automática")) {}

ImportacionKerdo::~ImportacionKerdo() { DesconectaEstacion(); }

QSqlDatabase ImportacionKerdo::db() const { return QSqlDatabase::database(conexion_, false); }

void ImportacionKerdo::Log(const QString& mensaje, const QString& error) const { Bitacora(ctx_, mensaje, error); }

QString ImportacionKerdo::Cadena(const FilaKerdo& f) const { return kCadena + Recorta(f.CadenaOriginal); }

bool ImportacionKerdo::ValidaSeparadores(const QString& Cadena) {
  const qsizetype n = Cadena.count(u'|');
  return n == 16 || n == 17;
}

ImportacionKerdo::Estructura ImportacionKerdo::Divide(const QString& linea, FilaKerdo& f) {
  if (!ValidaSeparadores(linea)) return Estructura::Separadores;
  const QStringList c = kerdo::DivideCampos(Recorta(linea));
  if (c.size() != 18) return Estructura::Campos;
  const kerdo::NombreCompleto nombre = kerdo::DivideNombre(c[2]);
  f.NumEmpleado = Entero(c[0]);
  f.RFC = c[1].left(30);
  f.Nombre = nombre.nombres;
  f.ApellidoPaterno = nombre.paterno;
  f.ApellidoMaterno = nombre.materno;
  QString* resto[] = {&f.FechaAlta,
                      &f.FechaBaja,
                      &f.Referencia,
                      &f.TipoNomina,
                      &f.HorarioAbierto,
                      &f.Estacion,
                      &f.PT,
                      &f.ClaveCalendario,
                      &f.UN,
                      &f.EF,
                      &f.DTO,
                      &f.PTO,
                      &f.Ubicacion,
                      &f.TipoMovimiento};
  for (int i = 0; i < 14; ++i) *resto[i] = c[3 + i].left(30);
  f.CadenaOriginal = linea.left(kerdo::kLargoEnBitacora);
  return Estructura::Ok;
}

bool ImportacionKerdo::Sigue(const Avance& a) {
  if (!cancelado && avance && !avance(a)) {
    cancelado = true;
    Log(QStringLiteral("Importación cancelada por el usuario"));
  }
  return !cancelado;
}

bool ImportacionKerdo::LeeArchivo(const QString& Archivo) {
  cds.clear();
  filasLeidas = 0;
  cancelado = false;
  estaciones_.clear();
  indiceEstacion_.clear();
  porEstacion_.clear();
  renglonesTerminal_ = 0;
  fallidas_.clear();
  QFile archivo(Archivo);
  const auto fallaLectura = [&] {
    Log(QStringLiteral("Error al leer el archivo de altas"), archivo.errorString());
    bHuboErrores = true;
  };
  if (!archivo.open(QIODevice::ReadOnly)) {
    fallaLectura();
    return false;
  }
  const kerdo::Codificacion cod = kerdo::CodificacionDe(archivo.peek(4));
  const qint64 total = archivo.size();
  archivo.seek(cod.bytesMarca);
  LectorLineas lector(archivo, kerdo::kLargoMaximoLinea, LectorLineas::Fin::CRoLF, cod.unidad);
  QByteArray bytes;
  while (lector.Siguiente(bytes)) {
    ProcesaLinea(kerdo::Decodifica(bytes, cod), lector.Larga(), lector.Inicio(), lector.Bytes());
    if (!Sigue({false, lector.Posicion(), total})) break;
  }
  if (lector.Error()) fallaLectura();

  // The terminal work in station order (the file's among equal stations), one connection per station.
  QVector<qint32> orden(estaciones_.size());
  for (qint32 i = 0; i < orden.size(); ++i) orden[i] = i;
  std::sort(orden.begin(), orden.end(), [&](qint32 a, qint32 b) { return estaciones_[a] < estaciones_[b]; });
  qint64 hechos = 0;
  for (const qint32 e : orden) {
    for (const quint64 renglon : porEstacion_[e]) {
      if (cancelado) break;
      const qint64 largo = qint64(renglon & kMascaraLargo);
      if (!archivo.seek(qint64(renglon >> kBitsLargo)) || (bytes = archivo.read(largo)).size() != largo) {
        fallaLectura();
        cancelado = true;  // nothing more can be read
        break;
      }
      FilaKerdo f;
      if (Divide(kerdo::Decodifica(bytes, cod), f) == Estructura::Ok) ProcesaTerminal(f);
      Sigue({true, ++hechos, renglonesTerminal_});
    }
    porEstacion_[e] = {};
  }
  DesconectaEstacion();
  porEstacion_ = {};
  std::stable_sort(cds.begin(), cds.end(),
                   [](const FilaKerdo& a, const FilaKerdo& b) { return Recorta(a.Estacion) < Recorta(b.Estacion); });
  return true;
}

void ImportacionKerdo::ProcesaLinea(const QString& linea, bool larga, qint64 posicion, qint64 bytes) {
  if (linea.isEmpty() && !larga) return;
  const auto falla = [&](const QString& mensaje) {
    Log(mensaje + QLatin1Char('|') + kerdo::TextoEnBitacora(linea, larga));
    bHuboErrores = true;
  };
  if (larga) return falla(QStringLiteral("Error registro mal estructurado (renglón demasiado largo)"));
  FilaKerdo f;
  switch (Divide(linea, f)) {
    case Estructura::Separadores: return falla(QStringLiteral("Error registro mal estructurado (Num. Col.)"));
    case Estructura::Campos: return falla(QStringLiteral("Error registro mal estructurado"));
    case Estructura::Ok: break;
  }
  const QString tipo = tipoDe(f);
  if (!esTipoValido(tipo)) falla(QStringLiteral("Error orden no válida: ") + tipo);
  f.linea = int(qMin<qint64>(filasLeidas, std::numeric_limits<int>::max()));
  ++filasLeidas;
  if (cds.size() < filasEnTabla) cds.push_back(f);

  // The database rules in the file's order, so that a hire comes before the
  // same employee's change or termination; only the terminal work follows the
  // station order.
  bool terminal = false;
  if (tipo == QLatin1String("A")) {
    if (ValidaAlta(f)) {
      ProcesaAlta(f);
      terminal = variante_ == Variante::Manual || Entero(f.Estacion) > 0;
    }
  } else if (tipo == QLatin1String("M")) {
    if (ValidaModificacion(f)) ProcesaModificacion(f);
  } else if (tipo == QLatin1String("B")) {
    if (ValidaBaja(f)) ProcesaBaja(f);
  } else {
    terminal = tipo == QLatin1String("AE") || tipo == QLatin1String("BE");
  }
  if (!terminal) return;
  const QString estacion = Recorta(f.Estacion);
  auto it = indiceEstacion_.constFind(estacion);
  if (it == indiceEstacion_.cend()) {
    it = indiceEstacion_.insert(estacion, qint32(estaciones_.size()));
    estaciones_ << estacion;
    porEstacion_.push_back({});
  }
  porEstacion_[*it].push_back(quint64(posicion) << kBitsLargo | quint64(bytes));
  ++renglonesTerminal_;
}

void ImportacionKerdo::ProcesaTerminal(const FilaKerdo& f) {
  const QString tipo = tipoDe(f);
  if (tipo == QLatin1String("A") || tipo == QLatin1String("AE")) {
    if (ValidaAltaEstacion(f)) ProcesaAltaEstacion(f);
  } else if (tipo == QLatin1String("BE")) {
    if (ValidaBajaEstacion(f)) ProcesaBajaEstacion(f);
  }
}

// One validation of a row: every failed check logs its line followed by the
// row's text; a validation that failed fails the run.
class ImportacionKerdo::Chequeo {
 public:
  Chequeo(ImportacionKerdo& imp, const FilaKerdo& f, QString inicio = {})
      : imp_(imp), cadena_(imp.Cadena(f)), inicio_(std::move(inicio)) {}
  void falla(const QString& mensaje) {
    aviso(mensaje);
    ok_ = false;
  }
  // A line that does not fail the row.
  void aviso(const QString& mensaje) { imp_.Log(inicio_ + mensaje + cadena_); }
  bool fin() {
    if (!ok_) imp_.bHuboErrores = true;
    return ok_;
  }

 private:
  ImportacionKerdo& imp_;
  QString cadena_, inicio_;
  bool ok_ = true;
};

bool ImportacionKerdo::ValidaAlta(const FilaKerdo& f) {
  Chequeo c(*this, f);
  if (f.NumEmpleado <= 0) c.falla(QStringLiteral("Error en el número de empleado"));
  if (Recorta(f.RFC).isEmpty()) c.falla(QStringLiteral("Error en el RFC"));
  if (Recorta(f.Nombre).isEmpty() && Recorta(f.ApellidoPaterno).isEmpty() && Recorta(f.ApellidoMaterno).isEmpty())
    c.falla(QStringLiteral("Error en el Nombre"));
  const QString fechaAlta = Recorta(f.FechaAlta);
  if (fechaAlta.isEmpty())
    c.falla(QStringLiteral("Error Fecha de Alta vacía"));
  else if (!kerdo::ValidaFecha(fechaAlta))
    c.falla(QStringLiteral("Error Fecha de Alta mal estructurada"));
  if (!Recorta(f.FechaBaja).isEmpty()) c.falla(QStringLiteral("Error Fecha de Baja no esta vacía"));
  if (Recorta(f.Referencia).isEmpty()) c.falla(QStringLiteral("Error en la Referencia"));
  const QString nomina = Recorta(f.TipoNomina);
  if (nomina.isEmpty()) c.falla(QStringLiteral("Error en el Tipo Nómina"));
  if (nomina.size() != 1 || !QStringLiteral("SQMCE").contains(nomina))
    c.falla(QStringLiteral("Error Tipo Nómina no definido"));
  const QString abierto = Recorta(f.HorarioAbierto).toUpper();
  if (abierto != QLatin1String("S") && abierto != QLatin1String("N"))
    c.falla(QStringLiteral("Error Horario Abierto no definido"));
  const int estacion = Entero(f.Estacion);
  if (variante_ == Variante::Manual && estacion == 0)
    c.aviso(QStringLiteral("Error Estación no definida: %1").arg(estacion));
  if (Recorta(f.PT).isEmpty()) c.falla(QStringLiteral("Error Projecto no definido: ") + Recorta(f.PT));
  if (Entero(f.ClaveCalendario) == 0)
    c.falla(QStringLiteral("Error Calendario de Asistencia no definido: ") + f.ClaveCalendario);
  if (Recorta(f.UN).isEmpty()) c.falla(QStringLiteral("Error Centro de Costo no definido: ") + Recorta(f.UN));
  if (Recorta(f.DTO).isEmpty()) c.falla(QStringLiteral("Error Departamento no definido: ") + Recorta(f.DTO));
  if (Recorta(f.PTO).isEmpty()) c.falla(QStringLiteral("Error Puesto no definido: ") + Recorta(f.PTO));
  if (Recorta(f.Ubicacion).isEmpty())
    c.falla(QStringLiteral("Error Ubicacion o Sucursal no definida: ") + Recorta(f.Ubicacion));
  if (ExisteInteger(Existe::NumEmpleado, f.NumEmpleado))
    c.falla(
        QStringLiteral("Error Alta no procede ya que el empleado ya existe en la DB de Tornix: %1").arg(f.NumEmpleado));
  if (!ExisteInteger(Existe::ClaveCalendario, Entero(f.ClaveCalendario)))
    c.falla(QStringLiteral("Error el Calendario no ha sido dado de alta en la DB de Tornix: ") +
            Recorta(f.ClaveCalendario));
  if (variante_ == Variante::Manual && !ExisteInteger(Existe::Estacion, estacion))
    c.aviso(QStringLiteral("Error la Estacion no ha sido dada de alta en la DB de Tornix: ") + f.Estacion);
  for (const CampoCatalogo& k : kCatalogos) {
    const QString valor = Recorta(f.*k.campo);
    if (!ExisteString(k.tipo, valor)) c.falla(QString::fromUtf8(k.noExiste) + valor);
  }
  return c.fin();
}

bool ImportacionKerdo::ValidaModificacion(const FilaKerdo& f) {
  Chequeo c(*this, f);
  if (f.NumEmpleado <= 0) c.falla(QStringLiteral("Error en el número de empleado"));
  if (!Recorta(f.FechaAlta).isEmpty()) c.falla(QStringLiteral("Error Fecha de Alta no esta vacía (Según regla Kerdo)"));
  if (!Recorta(f.FechaBaja).isEmpty()) c.falla(QStringLiteral("Error Fecha de Baja no esta vacía (Según regla Kerdo)"));
  bool hayDatos =
      !Recorta(f.Nombre).isEmpty() || !Recorta(f.ApellidoPaterno).isEmpty() || !Recorta(f.ApellidoMaterno).isEmpty();
  for (const CampoCatalogo& k : kCatalogos) hayDatos = hayDatos || !Recorta(f.*k.campo).isEmpty();
  if (!hayDatos) c.falla(QStringLiteral("Error no hay datos a modificar"));
  if (!ExisteInteger(Existe::NumEmpleado, f.NumEmpleado))
    c.falla(QStringLiteral("Error la modificación no procede ya que el empleado no existe en la DB de Tornix: %1")
                .arg(f.NumEmpleado));
  for (const CampoCatalogo& k : kCatalogos) {
    const QString valor = Recorta(f.*k.campo);
    if (!valor.isEmpty() && !ExisteString(k.tipo, valor)) c.falla(QString::fromUtf8(k.noExiste) + valor);
  }
  return c.fin();
}

bool ImportacionKerdo::ValidaBaja(const FilaKerdo& f) {
  Chequeo c(*this, f);
  if (f.NumEmpleado <= 0) c.falla(QStringLiteral("Error en el número de empleado"));
  if (!ExisteInteger(Existe::NumEmpleado, f.NumEmpleado))
    c.falla(QStringLiteral("Error la modificación no procede ya que el empleado no existe en la DB de Tornix: %1")
                .arg(f.NumEmpleado));
  if (ExisteInteger(Existe::Baja, f.NumEmpleado))
    c.falla(QStringLiteral("Error la baja no procede ya que el empleado ya esta dado de baja en la DB de Tornix: %1")
                .arg(f.NumEmpleado));
  return c.fin();
}

bool ImportacionKerdo::Escribe(const QString& sql, const QVariantList& valores, const QString& mensaje) {
  const Resultado<> r = ejecutaEnTransaccion(db(), sql, valores);
  if (r) return true;
  Log(mensaje + r.error());
  bHuboErrores = true;  // a write that failed fails the run
  return false;
}

bool ImportacionKerdo::EscribeUsuario(const FilaKerdo& f, int departamento, bool esAlta) {
  const QString nombre = nombreUsuario(f);
  const QString mensaje = QStringLiteral("Error al dar de alta al usuario|Error: ");
  if (!ExisteInteger(Existe::ID, f.NumEmpleado))
    return Escribe(QStringLiteral("INSERT INTO TSUsuarios (ID, Nombre, PasswordFB, ClaveRol, ClaveDepartamento, "
                                  "FotoActiva) VALUES (?, ?, '', 0, ?, 1)"),
                   {f.NumEmpleado, nombre, departamento}, mensaje);
  if (esAlta)
    return Escribe(QStringLiteral("UPDATE TSUsuarios SET Nombre = ?, PasswordFB = '', ClaveRol = 0, "
                                  "ClaveDepartamento = ? WHERE ID = ?"),
                   {nombre, departamento, f.NumEmpleado}, mensaje);
  return Escribe(QStringLiteral("UPDATE TSUsuarios SET Nombre = COALESCE(?, Nombre), "
                                "ClaveDepartamento = COALESCE(?, ClaveDepartamento) WHERE ID = ?"),
                 {oNulo(!Recorta(nombre).isEmpty(), nombre), oNulo(departamento > 0, departamento), f.NumEmpleado},
                 mensaje);
}

ImportacionKerdo::Claves ImportacionKerdo::TraeClavesFila(const FilaKerdo& f) {
  return {TraeClaves(Catalogo::PT, Recorta(f.PT)), TraeClaves(Catalogo::UN, Recorta(f.UN)),
          TraeClaves(Catalogo::Ubicacion, Recorta(f.Ubicacion)), TraeClaves(Catalogo::DTO, Recorta(f.DTO)),
          TraeClaves(Catalogo::PTO, Recorta(f.PTO))};
}

void ImportacionKerdo::ProcesaAlta(const FilaKerdo& f) {
  const int nomina = kerdo::CodigoTipoNomina(f.TipoNomina);
  const bool abierto = Recorta(f.HorarioAbierto).toUpper() == QLatin1String("S");
  const Claves k = TraeClavesFila(f);
  const QDateTime ahora = QDateTime::currentDateTime();
  if (!Escribe(QStringLiteral("INSERT INTO Empleados (ClaveEmpleado, Nombre, ApellidoPaterno, ApellidoMaterno, RFC, "
                              "Referencia, FechaCalendario, NumDia, Semana, ClaveCalendario, TipoNomina, "
                              "HorarioAbierto, ControlDeAsistencia, ClaveProyecto, ClaveCentroDeCosto, ClaveSucursal, "
                              "ClaveDepartamento, ClavePuesto) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, 0, ?, ?, ?, ?, "
                              "?, ?)"),
               {f.NumEmpleado, f.Nombre, f.ApellidoPaterno, f.ApellidoMaterno, f.RFC, f.Referencia, ahora,
                ahora.date().dayOfWeek(), Entero(f.ClaveCalendario), nomina, abierto ? 1 : 0, k.proyecto, k.centro,
                k.sucursal, k.departamento, k.puesto},
               QStringLiteral("Error al dar de alta al empleado|Error: ")))
    return;
  if (!GeneraDias(f.NumEmpleado)) return;
  EscribeUsuario(f, k.departamento, true);
}

bool ImportacionKerdo::GeneraDias(int numEmpleado) {
  // The new employee's next 15 days, committed.
  const QString mensaje = QStringLiteral("Error al añadir dias al calendario");
  auto falla = [&](const QString& error) {
    Log(error.isEmpty() ? mensaje : mensaje + QStringLiteral("|Error: ") + error);
    bHuboErrores = true;
    return false;
  };
  Transaccion t(db());
  if (!t.iniciada()) return falla(t.error());
  QSqlQuery q(t.db());
  q.prepare(QStringLiteral("SELECT DiasAgregados FROM P_INIT_DIA(?, 15)"));
  q.bindValue(0, numEmpleado);
  if (!q.exec()) return falla(q.lastError().text());
  const Resultado<bool> fila = siguienteFila(q);
  q.finish();
  if (!fila) return falla(fila.error());
  if (const Resultado<> r = t.confirma(); !r) return falla(r.error());
  return *fila || falla(QStringLiteral("P_INIT_DIA no devolvió resultado"));
}

void ImportacionKerdo::ProcesaModificacion(const FilaKerdo& f) {
  const Claves k = TraeClavesFila(f);
  // A blank name part and a key not above 0 leave their column as it is.
  if (!Escribe(QStringLiteral("UPDATE Empleados SET Nombre = COALESCE(?, Nombre), "
                              "ApellidoPaterno = COALESCE(?, ApellidoPaterno), "
                              "ApellidoMaterno = COALESCE(?, ApellidoMaterno), "
                              "ClaveProyecto = COALESCE(?, ClaveProyecto), "
                              "ClaveCentroDeCosto = COALESCE(?, ClaveCentroDeCosto), "
                              "ClaveSucursal = COALESCE(?, ClaveSucursal), "
                              "ClaveDepartamento = COALESCE(?, ClaveDepartamento), "
                              "ClavePuesto = COALESCE(?, ClavePuesto) WHERE ClaveEmpleado = ?"),
               {oNulo(!Recorta(f.Nombre).isEmpty(), f.Nombre),
                oNulo(!Recorta(f.ApellidoPaterno).isEmpty(), f.ApellidoPaterno),
                oNulo(!Recorta(f.ApellidoMaterno).isEmpty(), f.ApellidoMaterno), oNulo(k.proyecto > 0, k.proyecto),
                oNulo(k.centro > 0, k.centro), oNulo(k.sucursal > 0, k.sucursal),
                oNulo(k.departamento > 0, k.departamento), oNulo(k.puesto > 0, k.puesto), f.NumEmpleado},
               QStringLiteral("Error al dar de alta al empleado|Error: ")))
    return;
  EscribeUsuario(f, k.departamento, false);
}

void ImportacionKerdo::ProcesaBaja(const FilaKerdo& f) {
  Escribe(QStringLiteral("UPDATE Empleados SET Status = 2 WHERE ClaveEmpleado = ?"), {f.NumEmpleado},
          QStringLiteral("Error al dar de alta al empleado|Error: "));
}

bool ImportacionKerdo::ValidaAltaEstacion(const FilaKerdo& f) { return ValidaEstacion(f, QStringLiteral("Alta")); }

bool ImportacionKerdo::ValidaBajaEstacion(const FilaKerdo& f) { return ValidaEstacion(f, QStringLiteral("Baja")); }

bool ImportacionKerdo::ValidaEstacion(const FilaKerdo& f, const QString& tipo) {
  Chequeo c(*this, f, QStringLiteral("Error %1 en Terminal no procede").arg(tipo));
  const int estacion = Entero(f.Estacion);
  if (f.NumEmpleado <= 0) c.falla(QStringLiteral(" error en el número de empleado"));
  if (estacion == 0) c.falla(QStringLiteral(" error en el número de estación"));
  if (!ExisteInteger(Existe::NumEmpleado, f.NumEmpleado))
    c.falla(QStringLiteral(" ya que el empleado no existe en la DB de Tornix: %1").arg(f.NumEmpleado));
  if (estacion > 0 && !ExisteInteger(Existe::Estacion, estacion))
    c.falla(QStringLiteral(", la estación no se encuentra en la DB de Tornix: ") + f.Estacion);
  return c.fin();
}

bool ImportacionKerdo::AbreEstacion(const FilaKerdo& f) {
  const int estacion = Entero(f.Estacion);
  if (const auto falla = fallidas_.constFind(estacion); falla != fallidas_.cend()) {
    // Not tried again in this run: the row fails with the station's first reason.
    Log(*falla + Cadena(f));
    bHuboErrores = true;
    return false;
  }
  if (estacion != EstacionActiva) {
    DesconectaEstacion();
    motivo_.clear();
    ConectaEstacion(estacion, f);
  }
  if (!IsConnected) {
    fallidas_.insert(estacion, motivo_);
    bHuboErrores = true;  // a station that cannot be reached fails the run (the reason is logged)
  }
  return IsConnected;
}

void ImportacionKerdo::FallaConexion(const FilaKerdo& f, const QString& motivo, bool conCadena) {
  motivo_ = motivo;
  Log(conCadena ? motivo + Cadena(f) : motivo);
}

void ImportacionKerdo::FallaFila(const FilaKerdo& f, const QString& mensaje) {
  Log(mensaje + Cadena(f));
  bHuboErrores = true;
}

QString ImportacionKerdo::IdEnEstacion(const FilaKerdo& f) const {
  return QStringLiteral("%1, Estación: %2, IP: %3").arg(f.NumEmpleado).arg(EstacionActiva).arg(IP);
}

void ImportacionKerdo::ProcesaAltaEstacion(const FilaKerdo& f) {
  if (!AbreEstacion(f)) return;
  if (ExisteUsuarioEnTerminal(f.NumEmpleado)) {
    return FallaFila(f, QStringLiteral("Error Ya existe en la terminal un empleado con este ID: ") + IdEnEstacion(f));
  }
  const QString nombre =
      Recorta(f.Nombre + QLatin1Char(' ') + f.ApellidoPaterno + QLatin1Char(' ') + f.ApellidoMaterno).left(99);
  CZKEM& zk = sesion_->zk();
  const bool ok = IsTFTMachine ? zk.SSR_SetUserInfo(1, QString::number(f.NumEmpleado), nombre, QString(), 0, true)
                               : zk.SetUserInfo(1, f.NumEmpleado, nombre, QString(), 0, true);
  if (!ok) {
    int codigo = 0;  // read, not reported
    zk.GetLastError(codigo);
    FallaFila(f, QStringLiteral("Error al dar de alta en la terminal|Estación: %1").arg(EstacionActiva));
  }
}

void ImportacionKerdo::ProcesaBajaEstacion(const FilaKerdo& f) {
  if (!AbreEstacion(f)) return;
  if (!ExisteUsuarioEnTerminal(f.NumEmpleado)) {
    return FallaFila(f, QStringLiteral("Error Baja en Terminal no porcede no existe en la terminal un empleado con "
                                       "este ID: ") +
                            IdEnEstacion(f));
  }
  CZKEM& zk = sesion_->zk();
  const bool ok = IsTFTMachine ? zk.SSR_DeleteEnrollData(1, QString::number(f.NumEmpleado), 12)
                               : zk.DeleteEnrollData(1, f.NumEmpleado, 1, 12);
  if (!ok) {
    int codigo = 0;  // read, not reported
    zk.GetLastError(codigo);
    FallaFila(f, QStringLiteral("Error al dar de baja en la terminal|Estación: %1").arg(EstacionActiva));
  }
}

bool ImportacionKerdo::ExisteUsuarioEnTerminal(int numEmpleado) {
  if (!sesion_ || !IsConnected) return false;
  QString nombre, password;
  int privilegio = 0;
  bool habilitado = false;
  CZKEM& zk = sesion_->zk();
  return IsTFTMachine ? zk.SSR_GetUserInfo(1, QString::number(numEmpleado), nombre, password, privilegio, habilitado)
                      : zk.GetUserInfo(1, numEmpleado, nombre, password, privilegio, habilitado);
}

void ImportacionKerdo::ConectaEstacion(int estacion, const FilaKerdo& f) {
  if (IsConnected && EstacionActiva == estacion) return;
  DesconectaEstacion();
  sesion_ = std::make_unique<SesionTerminal>();  // a new terminal object for every connection
  if (!TraeDatosEstacion(estacion, f)) return;
  if (Recorta(IP).isEmpty()) {
    return FallaConexion(f, QStringLiteral("Error la Estación: %1 no tiene IP en la DB de Tornix").arg(estacion));
  }
  switch (sesion_->Conecta(IP, Password)) {
    case SesionTerminal::Resultado::Conectada:
      IsConnected = true;
      IsTFTMachine = sesion_->zk().IsTFTMachine(1);
      EstacionActiva = estacion;
      break;
    case SesionTerminal::Resultado::ClaveRechazada:
      FallaConexion(f, QStringLiteral("Error Terminal protegida por password de seguridad, IP ") + IP);
      break;
    case SesionTerminal::Resultado::SinConexion:
      FallaConexion(f, QStringLiteral("No se pudo establecer la conexión con la terminal Código de Error: %1, IP ")
                               .arg(sesion_->CodigoError()) +
                           IP);
      break;
  }
}

void ImportacionKerdo::DesconectaEstacion() {
  if (IsConnected && sesion_) sesion_->Cierra();
  sesion_.reset();
  IsConnected = false;
  EstacionActiva = 0;
}

bool ImportacionKerdo::TraeDatosEstacion(int estacion, const FilaKerdo& f) {
  IP.clear();
  Password = 0;
  const Resultado<std::optional<DatosEstacion>> r = estacionesdb::Trae(db(), estacion);
  if (!r) {
    FallaConexion(f, QStringLiteral("Error al leer los datos de la terminal|Error: ") + r.error(), false);
    return false;
  }
  if (!*r) {
    FallaConexion(f, QStringLiteral("Error la Estación: %1 no se encuentra en la DB de Tornix").arg(estacion));
    return false;
  }
  Password = SesionTerminal::ClaveDeTexto((*r)->password);
  IP = Recorta((*r)->ip);
  return true;
}

int ImportacionKerdo::TraeClaves(Catalogo tipo, const QString& Value) {
  QSqlQuery q(db());
  q.prepare(sqlCatalogo(tipo, tablaCatalogo(tipo).clave));
  q.bindValue(0, Value);
  if (!q.exec()) {
    Log(QStringLiteral("Error al leer la tabla|Error: "), q.lastError().text());
    return 0;
  }
  return q.next() ? q.value(0).toInt() : 0;
}

bool ImportacionKerdo::ExisteString(Catalogo tipo, const QString& valor) {
  QSqlQuery q(db());
  q.prepare(sqlCatalogo(tipo, "COUNT(*)"));
  q.bindValue(0, valor);
  if (!q.exec() || !q.next()) {
    Log(QStringLiteral("Error al leer la tabla|Error: "), q.lastError().text());
    return false;
  }
  return q.value(0).toInt() > 0;
}

bool ImportacionKerdo::ExisteInteger(Existe tipo, int valor) {
  if (tipo == Existe::Estacion) {
    const Resultado<bool> r = estacionesdb::Existe(db(), valor);
    if (!r) Log(QStringLiteral("Error al leer la tabla|Error: "), r.error());
    return r.valorO(false);
  }
  QSqlQuery q(db());
  q.prepare(QString::fromLatin1(sqlExiste(tipo)));
  q.bindValue(0, valor);
  if (!q.exec() || !q.next()) {
    Log(QStringLiteral("Error al leer la tabla|Error: "), q.lastError().text());
    return false;
  }
  return q.value(0).toInt() > 0;
}

}  // namespace tornix::server
