#pragma once
// The suite as its package installs it, in the GNU layout under one prefix
// (/usr): the programs in bin, which their users cannot write, the package's
// data (the file kMarcaPaquete, the skins, the first Tornix.ini) in
// share/tornix and its engine folder "firebird" (firebird.conf and links to the
// system's engine) in lib/tornix, both found from the programs' folder. There
// every user keeps an installation folder of their own (carpetaInstalacion:
// $TORNIX_HOME when set, else $XDG_DATA_HOME/Tornix, by default
// ~/.local/share/Tornix) with an engine folder of its own made from the
// package's, which stays read-only.
#include "Resultado.h"

#include <QString>

namespace tornix::paquete {

// The file in the package's data folder that marks an installation of the package.
inline const QString kMarcaPaquete = QStringLiteral("InstalacionPorUsuario");

// The package's data folder and engine folder of the programs in `carpetaProgramas`.
QString CarpetaDatos(const QString& carpetaProgramas);
QString CarpetaMotor(const QString& carpetaProgramas);

// Whether a folder of programs is a package's (its data folder holds kMarcaPaquete).
bool EsDePaquete(const QString& carpetaProgramas);

// The user's installation folder of the package's programs in
// `carpetaProgramas`: $XDG_DATA_HOME/Tornix, or ~/.local/share/Tornix without
// it, prepared (PreparaCarpeta) on the first call of the process.
QString CarpetaDeUsuario(const QString& carpetaProgramas);

// Makes the folder `carpeta` when missing, readable by its owner only, with the
// link "Skins" to the skins of the package's data folder `datos` and, while it
// has none, the package's Tornix.ini (the embedded engine's settings), readable
// by its owner only.
Resultado<> PreparaCarpeta(const QString& datos, const QString& carpeta);

// Makes or brings up to date the engine folder `destino` from the package's
// `origen`: firebird.conf copied (replaced when the package's changed), the
// engine's files and folders linked, and the folder "lock" for the engine's
// lock files. The security database and the engine's log are then written in
// `destino`. An intl folder of an older version (the character-set module
// copied) is replaced by the link. An error in Spanish when a part cannot be made.
Resultado<> PreparaMotor(const QString& origen, const QString& destino);

// The engine loads its character-set module from <engine folder>/intl and takes
// it only when that path is the module's own, without links, unless the same file
// is loaded already by its own path. For an engine folder `motor` that reaches the
// module through a link, loads it so (once; it stays loaded).
void CargaJuegosDeCaracteres(const QString& motor);

}  // namespace tornix::paquete
