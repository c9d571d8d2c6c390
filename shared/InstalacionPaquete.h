#pragma once
// The suite as its package installs it: the programs in a folder their users
// cannot write (/opt/tornix/bin), beside the engine folder "firebird" and the
// file kMarcaPaquete. There every user keeps an installation folder of their own
// (carpetaInstalacion: $TORNIX_HOME when set, else $XDG_DATA_HOME/Tornix, by
// default ~/.local/share/Tornix) with an engine folder of its own made from the
// package's, which stays read-only.
#include "Resultado.h"

#include <QString>

namespace tornix::paquete {

// The file beside the programs that marks an installation of the package.
inline const QString kMarcaPaquete = QStringLiteral("InstalacionPorUsuario");

// Whether a folder of programs is a package's (holds kMarcaPaquete).
bool EsDePaquete(const QString& carpetaProgramas);

// The user's installation folder of the package's programs in
// `carpetaProgramas`: $XDG_DATA_HOME/Tornix, or ~/.local/share/Tornix without
// it, prepared (PreparaCarpeta) on the first call of the process.
QString CarpetaDeUsuario(const QString& carpetaProgramas);

// Makes the folder `carpeta` when missing, readable by its owner only, with the
// link "Skins" to the package's skins beside the programs.
Resultado<> PreparaCarpeta(const QString& carpetaProgramas, const QString& carpeta);

// Makes or brings up to date the engine folder `destino` from the package's
// `origen`: firebird.conf copied (replaced when the package's changed), the
// engine's files and folders linked, the character-set module copied into a real
// intl folder, and the folder "lock" for the engine's lock files. The security
// database and the engine's log are then written in `destino`. An error in
// Spanish when a part cannot be made.
Resultado<> PreparaMotor(const QString& origen, const QString& destino);

}  // namespace tornix::paquete
