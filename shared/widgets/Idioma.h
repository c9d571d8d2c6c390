#pragma once
#include <QString>

namespace tornix {

// Dates as the programs show them: four-digit years (the Spanish locales' short
// formats have two).
inline const QString kFormatoFecha = QStringLiteral("dd/MM/yyyy");
inline const QString kFormatoFechaHora = QStringLiteral("dd/MM/yyyy HH:mm");

// Installs Qt's own Spanish translations (standard dialogs, buttons and context
// menus) on the running application. Call once after the application object
// exists; false when the translation files are not installed.
bool InstalaTraduccionesQt();

// The language of a program whatever the system's locale: Mexican Spanish as the
// default locale (month and day names, "." decimals, "," thousands), Qt's Spanish
// translations, and every date edit of the application shown with a four-digit
// year. Call once after the application object exists.
void InstalaIdioma();

}  // namespace tornix
