#pragma once
// Writes small Paradox tables (code page 1252) for the import tests; with a
// password the table is encrypted.
#include <QDate>
#include <QFile>
#include <QString>
#include <QVariant>
#include <QVector>

// The library's header declares no C linkage of its own.
extern "C" {
#include <paradox.h>
}

#include <cstring>
#include <vector>

namespace prueba {

struct Campo {
  const char* nombre;
  char tipo;  // pxfAlpha, pxfLong, pxfDate
  int largo;
};

inline bool EscribeParadox(const QString& archivo, const QVector<Campo>& campos,
                           const QVector<QVector<QVariant>>& filas, const char* clave = nullptr) {
  pxdoc_t* px = PX_new();
  // The document owns the field list and the names once created.
  auto* f = static_cast<pxfield_t*>(px->malloc(px, sizeof(pxfield_t) * campos.size(), "campos"));
  for (int i = 0; i < campos.size(); ++i) {
    const size_t largo = std::strlen(campos[i].nombre) + 1;
    f[i].px_fname = static_cast<char*>(px->malloc(px, largo, "nombre"));
    std::memcpy(f[i].px_fname, campos[i].nombre, largo);
    f[i].px_ftype = campos[i].tipo;
    f[i].px_flen = campos[i].largo;
    f[i].px_fdc = 0;
  }
  if (PX_create_file(px, f, int(campos.size()), QFile::encodeName(archivo).constData(), pxfFileTypNonIndexDB) < 0) {
    PX_delete(px);
    return false;
  }
  bool ok = !clave || PX_set_parameter(px, "password", clave) == 0;
  for (const auto& fila : filas) {
    std::vector<pxval_t*> valores(campos.size());
    std::vector<QByteArray> textos(campos.size());
    for (int i = 0; i < campos.size(); ++i) {
      MAKE_PXVAL(px, valores[i]);
      valores[i]->type = campos[i].tipo;
      const QVariant& v = fila.value(i);
      if (v.isNull()) {
        valores[i]->isnull = 1;
      } else if (campos[i].tipo == pxfAlpha) {
        textos[i] = v.toString().toLatin1();  // the tables hold Windows-1252 text
        valores[i]->value.str.val = textos[i].data();
        valores[i]->value.str.len = int(textos[i].size());
      } else if (campos[i].tipo == pxfDate) {
        const QDate d = v.toDate();
        valores[i]->value.lval = PX_GregorianToSdn(d.year(), d.month(), d.day()) - 1721425;
      } else {
        valores[i]->value.lval = v.toInt();
      }
    }
    ok = ok && PX_insert_record(px, valores.data()) >= 0;
    for (pxval_t* v : valores) px->free(px, v);
  }
  PX_close(px);
  PX_delete(px);
  return ok;
}

}  // namespace prueba
