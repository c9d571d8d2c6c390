#include "TablaParadox.h"

#include <QDateTime>
#include <QFile>

// The library's header declares no C linkage of its own.
extern "C" {
#include <paradox.h>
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

Resultado<TablaOrigen> LeeParadox(const QString& archivo) {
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
  for (int r = 0; r < registros && error.isEmpty(); ++r) {
    pxval_t** datos = PX_retrieve_record(px, r);
    if (!datos) {
      error = QStringLiteral("No se pudo leer el registro %1 de %2").arg(r + 1).arg(archivo);
      break;
    }
    QVector<QVariant> fila(campos);
    for (int i = 0; i < campos; ++i) {
      fila[i] = valor(datos[i], utf8);
      if (!datos[i]->isnull && esTexto(datos[i]->type) && datos[i]->value.str.val)
        px->free(px, datos[i]->value.str.val);
      px->free(px, datos[i]);
    }
    px->free(px, datos);
    t.filas << fila;
  }
  PX_close(px);
  PX_delete(px);
  if (!error.isEmpty()) return Error{error};
  return t;
}

}  // namespace tornix::nomina
