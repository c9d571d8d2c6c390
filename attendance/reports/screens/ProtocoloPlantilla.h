#pragma once
#include "shared/Resultado.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVariant>

namespace tornix::db25 {

class Contexto;

// The template of one report number as a report screen holds it: it starts as
// the screen's built-in template; a print or design of a stored template
// replaces it, and a design changes it whether or not it is stored. Storing,
// restoring the original and storing a chosen file need the administrator's
// level (1) and nothing else, unless the screen opens them to every user who
// can open it (`paraTodos`).
class ProtocoloPlantilla {
 public:
  ProtocoloPlantilla(Contexto& ctx, int numero, const QString& incluida, bool paraTodos = false);

  int numero() const { return numero_; }
  const QString& incluida() const { return incluida_; }
  // The template held now (the built-in one's text until another is loaded).
  const QByteArray& actual() const { return actual_; }

  bool PuedeDisenar() const;
  // Print and design first load the stored template of the number, when there
  // is one, in place of the held one; the result is what to print or design.
  const QByteArray& Carga();
  // The designer's result, kept whether or not it is stored.
  void Disenado(const QByteArray& texto) { actual_ = texto; }
  // Stores a template under the number.
  Resultado<> Guarda(const QByteArray& texto);
  // Removes the stored template: later prints fall back to the held one.
  Resultado<> Original();
  // Stores the content of a template file chosen by the user.
  Resultado<> GuardaArchivo(const QString& archivo);

 private:
  Resultado<> nivel() const;
  Contexto& ctx_;
  bool paraTodos_;
  int numero_;
  QString incluida_;
  QByteArray actual_;
};

// The values of the user dataset the report templates ask for by name:
// Empresa, Version, DataBaseName, UserName, Password (always empty); an unknown
// name gives no value.
QVariant ValorUsuario(const Contexto& ctx, const QString& nombre);
inline const QStringList kVariablesUsuario = {QStringLiteral("Empresa"), QStringLiteral("Version"),
                                              QStringLiteral("DataBaseName"), QStringLiteral("UserName"),
                                              QStringLiteral("Password")};
// "del " + start + " al " + end, both in the long date format.
QString TextoRango(const QDate& inicio, const QDate& fin);

}  // namespace tornix::db25
