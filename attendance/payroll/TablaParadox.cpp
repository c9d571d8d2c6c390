#include "TablaParadox.h"

#include "attendance/context/Nativo.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>

// The library's header declares no C linkage of its own.
extern "C" {
#include <paradox.h>
// The library's own decryption of a data block (exported, not in its header):
// the check below sees the block heads as the library will.
void px_decrypt_db_block(unsigned char* src, unsigned char* dest, unsigned long encryption, unsigned long blocksize,
                         unsigned long blockno);
}

namespace tornix::nomina {

namespace {

// Paradox counts days from 1 January of year 1; the library's day numbers from
// the Julian epoch.
constexpr long kDesfaseDias = 1721425;

QDate fechaParadox(long dias) {
  int a = 0, m = 0, d = 0;
  PX_SdnToGregorian(dias + kDesfaseDias, &a, &m, &d);
  return QDate(a, m, d);
}

// Types the library hands over as strings it allocated.
bool esTexto(int tipo) {
  switch (tipo) {
    case pxfShort:
    case pxfLong:
    case pxfAutoInc:
    case pxfLogical:
    case pxfDate:
    case pxfTime:
    case pxfTimestamp:
    case pxfNumber:
    case pxfCurrency: return false;
    default: return true;
  }
}

QVariant valor(const pxval_t* v, bool utf8) {
  if (v->isnull) return {};
  switch (v->type) {
    case pxfAlpha:
      return utf8 ? QString::fromUtf8(v->value.str.val, v->value.str.len)
                  : QString::fromLatin1(v->value.str.val, v->value.str.len);
    case pxfShort:
    case pxfLong:
    case pxfAutoInc: return qlonglong(v->value.lval);
    case pxfLogical: return v->value.lval != 0;
    case pxfDate:
      // An empty date is stored as zero, which the library hands over as the lowest number.
      if (v->value.lval == 0 || v->value.lval == -2147483648L) return {};
      return fechaParadox(v->value.lval);
    case pxfTime: return QTime(0, 0).addMSecs(int(v->value.lval));
    case pxfTimestamp: {
      const double ms = v->value.dval;
      const long dias = long(ms / 86400000.0);
      return QDateTime(fechaParadox(dias), QTime(0, 0).addMSecs(int(ms - double(dias) * 86400000.0)));
    }
    case pxfNumber:
    case pxfCurrency: return v->value.dval;
    default: return QByteArray(v->value.str.val, v->value.str.len);
  }
}

}  // namespace

namespace {

quint32 u16(const QByteArray& b, int i) { return quint32(uchar(b[i])) | quint32(uchar(b[i + 1])) << 8; }
qint32 i32(const QByteArray& b, int i) { return qint32(u16(b, i) | u16(b, i + 2) << 16); }

// Bytes a field takes in the record, by type and its stored size; 0 when the
// type is unknown or the size is not one the type can have.
int largoEnRegistro(int tipo, int tamano) {
  switch (tipo) {
    case pxfAlpha:
    case pxfBytes: return tamano >= 1 ? tamano : 0;
    case pxfDate:
    case pxfLong:
    case pxfTime:
    case pxfAutoInc: return tamano == 4 ? 4 : 0;
    case pxfShort: return tamano == 2 ? 2 : 0;
    case pxfCurrency:
    case pxfNumber:
    case pxfTimestamp: return tamano == 8 ? 8 : 0;
    case pxfLogical: return tamano == 1 ? 1 : 0;
    case pxfMemoBLOb:
    case pxfBLOb:
    case pxfFmtMemoBLOb:
    case pxfOLE:
    case pxfGraphic: return tamano >= 10 ? tamano : 0;  // the blob's pointer and its leader
    case pxfBCD: return tamano <= 32 ? 17 : 0;           // the size is the number of decimals
    default: return 0;
  }
}

}  // namespace

Resultado<CabeceraParadox> RevisaParadox(const QString& archivo) {
  const auto danada = [&](const QString& motivo) {
    return Error{QStringLiteral("La tabla %1 está dañada: %2").arg(archivo, motivo)};
  };
  QFile f(archivo);
  if (!f.open(QIODevice::ReadOnly)) return Error{QStringLiteral("No se pudo abrir la tabla %1").arg(archivo)};
  const qint64 tamanoArchivo = f.size();
  constexpr int kFija = 0x58;  // the header every Paradox file begins with
  QByteArray h = f.read(kFija);
  if (h.size() < kFija) return danada(QStringLiteral("el archivo es demasiado corto para una tabla Paradox"));

  CabeceraParadox c;
  const int tipoArchivo = uchar(h[0x04]);
  if (tipoArchivo != pxfFileTypIndexDB && tipoArchivo != pxfFileTypNonIndexDB)
    return danada(QStringLiteral("no es una tabla de datos (tipo de archivo %1)").arg(tipoArchivo));
  const int version = uchar(h[0x39]);
  if (version < 3 || version > 12) return danada(QStringLiteral("versión de archivo desconocida (%1)").arg(version));
  const int kb = uchar(h[0x05]);
  if (kb != 1 && kb != 2 && kb != 3 && kb != 4 && kb != 8 && kb != 16 && kb != 32)
    return danada(QStringLiteral("tamaño de bloque no válido (%1 KB)").arg(kb));
  c.tamanoBloque = kb * 1024;
  c.tamanoRegistro = int(u16(h, 0x00));
  c.tamanoCabecera = int(u16(h, 0x02));
  c.registros = i32(h, 0x06);
  c.bloques = int(u16(h, 0x0C));
  const int primero = int(u16(h, 0x0E)), ultimo = int(u16(h, 0x10));
  const int numCampos = qint16(u16(h, 0x21));
  if (c.tamanoCabecera < kFija || c.tamanoCabecera > tamanoArchivo)
    return danada(QStringLiteral("tamaño de cabecera no válido (%1 bytes en un archivo de %2)")
                      .arg(c.tamanoCabecera)
                      .arg(tamanoArchivo));
  if (numCampos < 1) return danada(QStringLiteral("número de campos no válido (%1)").arg(numCampos));

  // Past the fixed part: the data header (version 4 and later), the fields'
  // types and sizes, the pointers, the table's name, the fields' names; all of
  // it inside the header.
  h += f.read(c.tamanoCabecera - kFija);
  if (h.size() != c.tamanoCabecera) return danada(QStringLiteral("la cabecera no se puede leer"));
  int pos = version >= 5 ? 0x78 : kFija;
  const int nombreTabla = version == 12 ? 261 : 79;
  const qint64 finPunteros = qint64(pos) + qint64(numCampos) * (2 + 4) + 4 + nombreTabla;
  if (finPunteros > c.tamanoCabecera)
    return danada(QStringLiteral("los %1 campos no caben en la cabecera").arg(numCampos));
  int suma = 0;
  c.campos.resize(numCampos);
  for (int i = 0; i < numCampos; ++i, pos += 2) {
    CabeceraParadox::Campo& campo = c.campos[i];
    campo.tipo = uchar(h[pos]);
    campo.largo = uchar(h[pos + 1]);
    const int enRegistro = largoEnRegistro(campo.tipo, campo.largo);
    if (enRegistro == 0)
      return danada(QStringLiteral("el campo %1 tiene un tipo (%2) o tamaño (%3) no válido")
                        .arg(i + 1)
                        .arg(campo.tipo)
                        .arg(campo.largo));
    suma += enRegistro;
  }
  pos = int(finPunteros);
  for (int i = 0; i < numCampos; ++i) {
    const qsizetype fin = h.indexOf('\0', pos);
    if (fin < 0) return danada(QStringLiteral("los nombres de los campos no caben en la cabecera"));
    c.campos[i].nombre = QString::fromLatin1(h.constData() + pos, int(fin - pos));
    pos = int(fin) + 1;
  }
  // The key of an encrypted table, as the library takes it: the first word, or
  // the data header's when the first says so (only tables of version 4 and
  // later have one).
  quint32 cifrado = quint32(i32(h, 0x25));
  if (cifrado == 0xFF00FF00u) {
    if (version < 5) return danada(QStringLiteral("la clave de cifrado no es válida"));
    cifrado = quint32(i32(h, 0x5C));
  }
  if (c.tamanoRegistro != suma)
    return danada(QStringLiteral("el tamaño del registro (%1) no es la suma de sus campos (%2)")
                      .arg(c.tamanoRegistro)
                      .arg(suma));
  const int porBloque = (c.tamanoBloque - 6) / c.tamanoRegistro;
  if (porBloque < 1) return danada(QStringLiteral("el registro no cabe en un bloque"));

  // The data blocks: inside the file, the chain from the first to the last
  // without a loop, each with no more records than fit, adding up to the count.
  if (qint64(c.tamanoCabecera) + qint64(c.bloques) * c.tamanoBloque > tamanoArchivo)
    return danada(QStringLiteral("sus %1 bloques de datos no caben en el archivo").arg(c.bloques));
  if (c.registros < 0 || qint64(c.registros) > qint64(c.bloques) * porBloque)
    return danada(QStringLiteral("el número de registros (%1) no cabe en sus bloques de datos").arg(c.registros));
  if (c.bloques == 0 ? primero != 0 : primero < 1 || primero > c.bloques || ultimo < 1 || ultimo > c.bloques)
    return danada(QStringLiteral("el primer o el último bloque de datos (%1, %2) no es uno de sus %3 bloques")
                      .arg(primero)
                      .arg(ultimo)
                      .arg(c.bloques));
  QVector<bool> visto(c.bloques + 1, false);
  qint64 suma_registros = 0;
  int anterior = 0;
  for (int b = primero; b != 0;) {
    if (b > c.bloques || visto[b])
      return danada(QStringLiteral("la cadena de bloques de datos está rota en el bloque %1").arg(anterior));
    visto[b] = true;
    if (!f.seek(qint64(c.tamanoCabecera) + qint64(b - 1) * c.tamanoBloque))
      return danada(QStringLiteral("el bloque %1 no se puede leer").arg(b));
    // The first 256 bytes: the unit the library decrypts.
    QByteArray cabeza = f.read(256);
    if (cabeza.size() != 256) return danada(QStringLiteral("el bloque %1 no se puede leer").arg(b));
    if (cifrado != 0) {
      auto* bytes = reinterpret_cast<unsigned char*>(cabeza.data());
      px_decrypt_db_block(bytes, bytes, cifrado, 256, ulong(b));
    }
    // (records - 1) * record size; an empty block holds minus one record.
    const int datos = qint16(u16(cabeza, 4));
    if (datos < -c.tamanoRegistro || (datos + c.tamanoRegistro) % c.tamanoRegistro != 0 ||
        (datos + c.tamanoRegistro) / c.tamanoRegistro > porBloque)
      return danada(QStringLiteral("el bloque %1 dice tener un número de registros no válido").arg(b));
    suma_registros += (datos + c.tamanoRegistro) / c.tamanoRegistro;
    anterior = b;
    b = int(u16(cabeza, 0));
  }
  if (anterior != ultimo)
    return danada(QStringLiteral("la cadena de bloques termina en el bloque %1 y no en el %2").arg(anterior).arg(ultimo));
  if (suma_registros != c.registros)
    return danada(QStringLiteral("sus bloques guardan %1 registros y la cabecera dice %2")
                      .arg(suma_registros)
                      .arg(c.registros));
  return c;
}

Resultado<TablaOrigen> LeeParadox(const QString& archivo, const AvanceParadox& avance, const LimitesParadox& limites) {
  const Resultado<CabeceraParadox> cabecera = RevisaParadox(archivo);
  if (!cabecera) return Error{cabecera.error()};
  const QLocale mx(QLocale::Spanish, QLocale::Mexico);
  const QString grande = QStringLiteral("La tabla %1 es demasiado grande para importarla: %2");
  if (cabecera->registros > limites.registros)
    return Error{grande.arg(archivo, QStringLiteral("tiene %1 registros y se leen a lo más %2")
                                         .arg(mx.toString(cabecera->registros), mx.toString(limites.registros)))};
  // Each value held costs at least its fixed part.
  const qint64 minimo =
      qint64(cabecera->registros) * qint64(cabecera->campos.size()) * db25::nativo::BytesDeValor(QVariant());
  const QString pasa = limites.bytes >= (qint64(1) << 20)
                           ? QStringLiteral("sus datos pasan de %1 MB").arg(mx.toString(limites.bytes >> 20))
                           : QStringLiteral("sus datos pasan de %1 bytes").arg(mx.toString(limites.bytes));
  if (minimo > limites.bytes) return Error{grande.arg(archivo, pasa)};
  pxdoc_t* px = PX_new();
  if (!px) return Error{QStringLiteral("No se pudo leer la tabla %1").arg(archivo)};
  if (PX_open_file(px, QFile::encodeName(archivo).constData()) < 0) {
    PX_delete(px);
    return Error{QStringLiteral("No se pudo abrir la tabla %1").arg(archivo)};
  }
  const bool utf8 = PX_set_targetencoding(px, "UTF-8") == 0;
  TablaOrigen t;
  const int campos = PX_get_num_fields(px);
  pxfield_t* f = PX_get_fields(px);
  for (int i = 0; i < campos; ++i) t.columnas << QString::fromLatin1(f[i].px_fname);
  const int registros = PX_get_num_records(px);
  QString error;
  qint64 bytes = 0;
  for (int r = 0; r < registros && error.isEmpty(); ++r) {
    if (avance && !avance(r, registros)) {
      error = QStringLiteral("Lectura cancelada");
      break;
    }
    pxval_t** datos = PX_retrieve_record(px, r);
    if (!datos) {
      error = QStringLiteral("No se pudo leer el registro %1 de %2").arg(r + 1).arg(archivo);
      break;
    }
    QVector<QVariant> fila(campos);
    for (int i = 0; i < campos; ++i) {
      fila[i] = valor(datos[i], utf8);
      bytes += db25::nativo::BytesDeValor(fila[i]);
      if (!datos[i]->isnull && esTexto(datos[i]->type) && datos[i]->value.str.val)
        px->free(px, datos[i]->value.str.val);
      px->free(px, datos[i]);
    }
    px->free(px, datos);
    if (bytes > limites.bytes) {
      error = grande.arg(archivo, pasa);
      break;
    }
    t.filas << fila;
  }
  PX_close(px);
  PX_delete(px);
  if (!error.isEmpty()) return Error{error};
  if (avance) avance(registros, registros);
  return t;
}

LecturaParadox::LecturaParadox(const QString& archivo, QObject* parent)
    : QObject(parent), estado_(std::make_shared<Estado>()), tabla_(Error{QStringLiteral("Lectura en curso")}) {
  hilo_ = std::thread([this, archivo, e = estado_] {
    auto t = std::make_shared<Resultado<TablaOrigen>>(LeeParadox(archivo, [&](int leidos, int total) {
      e->leidos = leidos;
      e->total = total;
      // One step in the owner's queue at a time; it shows the latest figures.
      if (!e->pendiente.exchange(true))
        QMetaObject::invokeMethod(
            this,
            [this, e] {
              e->pendiente = false;
              emit Avance(e->leidos, e->total);
            },
            Qt::QueuedConnection);
      return !e->cancelar;
    }));
    QMetaObject::invokeMethod(
        this,
        [this, t] {
          tabla_ = std::move(*t);
          corriendo_ = false;
          emit Terminada();
        },
        Qt::QueuedConnection);
  });
}

LecturaParadox::~LecturaParadox() {
  Cancela();
  if (hilo_.joinable()) hilo_.join();
}

}  // namespace tornix::nomina
