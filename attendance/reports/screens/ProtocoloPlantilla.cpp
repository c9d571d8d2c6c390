/*
 * Keeps the template of one report number, starting from the included text and switching to the
 * stored one when Carga obtains it. The three writing calls check the design right first and then
 * store through the context. An error from that store goes to avisos::MuestraError and not into
 * the result, so a successful result does not prove that the template was saved.
 */
#include "ProtocoloPlantilla.h"

#include "attendance/context/Avisos.h"
#include "attendance/context/Contexto.h"
#include "reports/PlantillasIncluidas.h"

#include <QFile>
#include <QLocale>

namespace tornix::db25 {

ProtocoloPlantilla::ProtocoloPlantilla(Contexto& ctx, int numero, const QString& incluida, bool paraTodos)
    : ctx_(ctx),
      paraTodos_(paraTodos),
      numero_(numero),
      incluida_(incluida),
      actual_(reportes::TextoIncluido(incluida)) {}

bool ProtocoloPlantilla::PuedeDisenar() const { return paraTodos_ || ctx_.gNivel == 1; }

Resultado<> ProtocoloPlantilla::nivel() const {
  if (!PuedeDisenar()) return Error{QStringLiteral("Usted no tiene derechos para esta opción")};
  return {};
}

// Returns a reference to the member, whose content a later Carga may replace. Guarda and the other
// writers do not touch it, so a change is seen only after loading again.
const QByteArray& ProtocoloPlantilla::Carga() {
  if (const auto guardada = avisos::ValorO(ctx_.TraeReporte(numero_), {})) actual_ = *guardada;
  return actual_;
}

Resultado<> ProtocoloPlantilla::Guarda(const QByteArray& texto) {
  if (auto r = nivel(); !r) return r;
  avisos::MuestraError(ctx_.ActualizaReporte(numero_, texto));
  return {};
}

Resultado<> ProtocoloPlantilla::Original() {
  if (auto r = nivel(); !r) return r;
  avisos::MuestraError(ctx_.ActualizaReporte(numero_, QByteArray()));
  return {};
}

// A blank name and an unreadable file get the same message. The bytes are stored as read, without
// looking at their content.
Resultado<> ProtocoloPlantilla::GuardaArchivo(const QString& archivo) {
  if (auto r = nivel(); !r) return r;
  QFile f(archivo);
  if (archivo.trimmed().isEmpty() || !f.open(QIODevice::ReadOnly))
    return Error{QStringLiteral("Seleccione un archivo válido")};
  avisos::MuestraError(ctx_.ActualizaReporte(numero_, f.readAll()));
  return {};
}

// Names not listed here give a null variant.
QVariant ValorUsuario(const Contexto& ctx, const QString& nombre) {
  if (nombre == QLatin1String("Empresa")) return ctx.gRFC + QLatin1Char(' ') + ctx.gEmpresa.RazonSocial;
  if (nombre == QLatin1String("Version")) return kVersionPrograma;
  if (nombre == QLatin1String("DataBaseName")) return ctx.db().databaseName();
  if (nombre == QLatin1String("UserName")) return ctx.gUserName;
  if (nombre == QLatin1String("Password")) return QString();
  return {};
}

QString TextoRango(const QDate& inicio, const QDate& fin) {
  const QLocale es(QLocale::Spanish, QLocale::Mexico);
  return QStringLiteral("del ") + es.toString(inicio, QLocale::LongFormat) + QStringLiteral(" al ") +
         es.toString(fin, QLocale::LongFormat);
}

}  // namespace tornix::db25
