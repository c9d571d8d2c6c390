#include "Avisos.h"

#include <QDebug>

namespace tornix::db25::avisos {
namespace {

Receptor& receptor() {
  static Receptor r;
  return r;
}

bool muestra(Tipo tipo, const QString& texto) {
  if (receptor()) return receptor()(tipo, texto);
  qWarning().noquote() << "Tornix:" << texto;
  return false;
}

}  // namespace

void EstableceReceptor(Receptor r) { receptor() = std::move(r); }

void Informacion(const QString& texto) { muestra(Tipo::Informacion, texto); }
void Advertencia(const QString& texto) { muestra(Tipo::Advertencia, texto); }
void Error(const QString& texto) { muestra(Tipo::Error, texto); }
void Simple(const QString& texto) { muestra(Tipo::Simple, texto); }
bool Pregunta(const QString& texto) { return muestra(Tipo::Pregunta, texto); }

void Muestra(const Aviso& a) { muestra(a.tipo, a.texto); }

void Muestra(const QVector<Aviso>& avisos) {
  for (const Aviso& a : avisos) Muestra(a);
}

bool Muestra(const Respuesta& r) {
  Muestra(r.avisos);
  return r.ok;
}

}  // namespace tornix::db25::avisos
