/*
 * Imports the exchange file in two passes over the same open file. The first applies the database
 * rules to each line as it is read and notes only the place of the rows with terminal work; the
 * second rereads those lines, station by station, and passes them to the terminal session. Both
 * passes report through one callback and share one cancel flag, which ends the line loop and every
 * station still pending.
 */
#include "ImportacionKerdo.h"

#include <algorithm>
#include <limits>

namespace tornix::server {

using kerdo::Entero;
using kerdo::Recorta;

namespace {

// A row kept for the terminal pass: its line's offset above its length in bytes
// (at most kLargoMaximoLinea units of four bytes).
constexpr int kBitsLargo = 17;
constexpr quint64 kMascaraLargo = (quint64(1) << kBitsLargo) - 1;
// A longer length would spill into the offset bits that share the number.
static_assert(kerdo::kLargoMaximoLinea * 4 <= qint64(kMascaraLargo));

bool esTipoValido(const QString& t) {
  return t == QLatin1String("A") || t == QLatin1String("B") || t == QLatin1String("M") || t == QLatin1String("AE") ||
         t == QLatin1String("BE");
}

}  // namespace

// The log is built before the rules and the rules before the terminal, since each is handed to the
// next; the order of the member declarations decides this.
ImportacionKerdo::ImportacionKerdo(Variante variante, const QString& conexion)
    : variante_(variante),
      bitacora_(variante, bHuboErrores),
      reglas_(variante, conexion, bitacora_),
      terminal_(reglas_, bitacora_) {}

ImportacionKerdo::~ImportacionKerdo() = default;

// Once cancelled, the callback is not asked again, so the cancellation is logged once. Without a
// callback the run goes on.
bool ImportacionKerdo::Sigue(const Avance& a) {
  if (!cancelado && avance && !avance(a)) {
    cancelado = true;
    bitacora_.Log(QStringLiteral("Importación cancelada por el usuario"));
  }
  return !cancelado;
}

// Clears what the previous run left except bHuboErrores. True means only that the file could be
// opened: a later read failure or a cancellation shows in the flags.
bool ImportacionKerdo::LeeArchivo(const QString& Archivo) {
  cds.clear();
  filasLeidas = 0;
  cancelado = false;
  estaciones_.clear();
  indiceEstacion_.clear();
  porEstacion_.clear();
  renglonesTerminal_ = 0;
  terminal_.Reinicia();
  ArchivoKerdo archivo;
  const auto fallaLectura = [&] {
    bitacora_.Log(QStringLiteral("Error al leer el archivo de altas"), archivo.ErrorTexto());
    bHuboErrores = true;
  };
  if (!archivo.Abre(Archivo)) {
    fallaLectura();
    return false;
  }
  ArchivoKerdo::Linea linea;
  while (archivo.Siguiente(linea)) {
    ProcesaLinea(linea);
    if (!Sigue({false, archivo.Posicion(), archivo.Tamano()})) break;
  }
  // A read that fails midway is logged, and the rows noted before it still get their terminal
  // work.
  if (archivo.Fallo()) fallaLectura();

  // The terminal work in station order (the file's among equal stations), one connection per station.
  QVector<qint32> orden(estaciones_.size());
  // Indexes are sorted instead of the lists, so each station stays paired with its rows. The order
  // is that of text: "10" comes before "2".
  for (qint32 i = 0; i < orden.size(); ++i) orden[i] = i;
  std::sort(orden.begin(), orden.end(), [&](qint32 a, qint32 b) { return estaciones_[a] < estaciones_[b]; });
  qint64 hechos = 0;
  for (const qint32 e : orden) {
    for (const quint64 renglon : porEstacion_[e]) {
      if (cancelado) break;
      const std::optional<QString> texto =
          archivo.Relee(qint64(renglon >> kBitsLargo), qint64(renglon & kMascaraLargo));
      if (!texto) {
        fallaLectura();
        cancelado = true;  // nothing more can be read
        break;
      }
      FilaKerdo f;
      if (kerdo::Divide(*texto, f) == kerdo::Estructura::Ok) ProcesaTerminal(f);
      Sigue({true, ++hechos, renglonesTerminal_});
    }
    // Frees each station's places as soon as they are done; after a cancellation the outer loop
    // still passes here.
    porEstacion_[e] = {};
  }
  terminal_.DesconectaEstacion();
  porEstacion_ = {};
  // Stable, so rows of one station keep the file's order.
  std::stable_sort(cds.begin(), cds.end(),
                   [](const FilaKerdo& a, const FilaKerdo& b) { return Recorta(a.Estacion) < Recorta(b.Estacion); });
  return true;
}

void ImportacionKerdo::ProcesaLinea(const ArchivoKerdo::Linea& l) {
  // Blank lines are skipped silently, but an overlong line is reported even if its text is empty.
  if (l.texto.isEmpty() && !l.larga) return;
  const auto falla = [&](const QString& mensaje) {
    bitacora_.Falla(mensaje + QLatin1Char('|') + kerdo::TextoEnBitacora(l.texto, l.larga));
  };
  if (l.larga) return falla(QStringLiteral("Error registro mal estructurado (renglón demasiado largo)"));
  FilaKerdo f;
  switch (kerdo::Divide(l.texto, f)) {
    case kerdo::Estructura::Separadores: return falla(QStringLiteral("Error registro mal estructurado (Num. Col.)"));
    case kerdo::Estructura::Campos: return falla(QStringLiteral("Error registro mal estructurado"));
    case kerdo::Estructura::Ok: break;
  }
  const QString tipo = kerdo::TipoDe(f);
  // A row with an unknown type is logged yet still counted and shown; it reaches no rule and no
  // terminal.
  if (!esTipoValido(tipo)) falla(QStringLiteral("Error orden no válida: ") + tipo);
  // Counts sound rows from 0, not lines of the file, and stays at the largest int beyond it.
  f.linea = int(qMin<qint64>(filasLeidas, std::numeric_limits<int>::max()));
  ++filasLeidas;
  if (cds.size() < filasEnTabla) cds.push_back(f);

  // The database rules in the file's order, so that a hire comes before the
  // same employee's change or termination; only the terminal work follows the
  // station order.
  bool terminal = false;
  if (tipo == QLatin1String("A")) {
    if (reglas_.ValidaAlta(f)) {
      reglas_.ProcesaAlta(f);
      terminal = variante_ == Variante::Manual || Entero(f.Estacion) > 0;
    }
  } else if (tipo == QLatin1String("M")) {
    if (reglas_.ValidaModificacion(f)) reglas_.ProcesaModificacion(f);
  } else if (tipo == QLatin1String("B")) {
    if (reglas_.ValidaBaja(f)) reglas_.ProcesaBaja(f);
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
  // For example, offset 1000 and length 80 give 1000 * 131072 + 80 = 131072080; the shift and the
  // mask in LeeArchivo take them apart again.
  porEstacion_[*it].push_back(quint64(l.inicio) << kBitsLargo | quint64(l.bytes));
  ++renglonesTerminal_;
}

void ImportacionKerdo::ProcesaTerminal(const FilaKerdo& f) {
  const QString tipo = kerdo::TipoDe(f);
  if (tipo == QLatin1String("A") || tipo == QLatin1String("AE")) {
    if (terminal_.ValidaAltaEstacion(f)) terminal_.ProcesaAltaEstacion(f);
  } else if (tipo == QLatin1String("BE")) {
    if (terminal_.ValidaBajaEstacion(f)) terminal_.ProcesaBajaEstacion(f);
  }
}

}  // namespace tornix::server
