/*
 * Joins the terminal's four facts and a template into one CR LF text, takes such a text apart
 * again by position, and converts it to and from the 8-bit blob form.
 */
#include "CeldaBiometrica.h"

namespace tornix::celda {

namespace {
const QString kFinLinea = QStringLiteral("\r\n");

// Pieces of a cell split on LF, each trimmed; none for a blank cell.
QStringList piezas(const QString& celda) {
  const QString t = celda.trimmed();
  // Splitting an empty text would give one empty piece, not none.
  if (t.isEmpty()) return {};
  QStringList p = t.split(QLatin1Char('\n'));
  for (QString& s : p) s = s.trimmed();
  return p;
}
}  // namespace

QString TextoEncabezado(const Encabezado& e) {
  return e.modelo + kFinLinea + e.firmware + kFinLinea + e.serial + kFinLinea + e.sdk + kFinLinea;
}

QString Construye(const Encabezado& e, const QString& plantilla) {
  if (plantilla.trimmed().isEmpty()) return {};
  return TextoEncabezado(e) + plantilla;
}

bool Vacia(const QString& celda) { return celda.trimmed().isEmpty(); }

QString Plantilla(const QString& celda) {
  const QStringList p = piezas(celda);
  // Index 4 follows the four header lines; further pieces are ignored.
  return p.size() >= 5 ? p.at(4) : QString();
}

QStringList Informacion(const QString& celda) { return piezas(celda).mid(0, 4); }

int Generacion(int algoritmo) { return algoritmo == 10 ? 10 : 9; }

QString Columna(int algoritmo, int dedo) { return QStringLiteral("Template%1%2").arg(Generacion(algoritmo)).arg(dedo); }

QByteArray ABlob(const QString& celda) {
  // An empty cell stays empty instead of becoming a lone line end, and an existing final CR LF is
  // not doubled.
  if (celda.isEmpty() || celda.endsWith(kFinLinea)) return celda.toLatin1();
  return (celda + kFinLinea).toLatin1();
}

QString DeBlob(const QByteArray& blob) { return QString::fromLatin1(blob); }

}  // namespace tornix::celda
