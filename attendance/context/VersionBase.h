#pragma once
#include <QString>

namespace tornix::db25 {

// Level 0..100 of a version text: 53 for "2.5.53"; texts below 2.5, beyond
// 2.5.100 or of another series have level 0.
int NivelVersion(const QString& version);

// What a login does with the database's version.
enum class DecisionVersion {
  Vigente,       // same version: no upgrade
  Actualizar,    // older or other version, administrator: full upgrade
  PideSysdba,    // upgrade due, another user: refused
  BaseMasNueva,  // database newer than the program: refused, never downgraded
};

// The gate for a program version, the database's version and the user name as typed.
DecisionVersion RevisaVersion(const QString& programa, const QString& base, const QString& usuario);

// The refusal texts of the gate.
QString MensajeBaseMasNueva(const QString& programa, const QString& base);
QString MensajePideSysdba();

}  // namespace tornix::db25
