/*
 * Ranks version texts by their last number within 2.5 and turns two versions and a user name into
 * the login's decision. RevisaVersion takes both levels from NivelVersion before comparing texts,
 * so a newer database is refused even to SYSDBA.
 */
#include "VersionBase.h"

namespace tornix::db25 {

int NivelVersion(const QString& version) {
  const QString texto = version.trimmed();
  if (texto.isEmpty()) return 0;
  qsizetype en = texto.indexOf(QStringLiteral("2."));
  if (en < 0) en = texto.indexOf(QStringLiteral("1."));
  if (en < 0) return 0;
  bool ok = false;
  // Three characters from the match give the series: "2.5.53" yields 2.5 and passes, "1.9.4"
  // yields 1.9 and gets level 0.
  const double serie = texto.mid(en, 3).toDouble(&ok);
  if (!ok || serie < 2.5) return 0;
  for (int i = 0; i <= 100; ++i)
    if (texto == QStringLiteral("2.5.") + QString::number(i)) return i;
  return 0;
}

DecisionVersion RevisaVersion(const QString& programa, const QString& base, const QString& usuario) {
  if (NivelVersion(programa) < NivelVersion(base)) return DecisionVersion::BaseMasNueva;
  if (base.trimmed() == programa.trimmed()) return DecisionVersion::Vigente;
  return usuario.trimmed().toLower() == QStringLiteral("sysdba") ? DecisionVersion::Actualizar
                                                                 : DecisionVersion::PideSysdba;
}

QString MensajeBaseMasNueva(const QString& programa, const QString& base) {
  return QStringLiteral(
             "¡La base de datos ya ha sido actualizada!\n\ra una versión más nueva\n\r"
             "Versión del Programa:%1\n\rVersión de la base de datos:%2")
      .arg(programa, base);
}

QString MensajePideSysdba() {
  return QStringLiteral(
      "¡Se detectó una nueva versión!\nPara actualizar la versión, ingrese\n"
      "con la clave de supervisor (SYSDBA)");
}

}  // namespace tornix::db25
