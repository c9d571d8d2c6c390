#pragma once
#include "ArchivoPrivado.h"

#include <QSettings>
#include <QString>
#include <memory>

namespace tornix {

// The installation folder: $TORNIX_HOME when set, else the folder of the program
// file; for the package's programs, the user's own folder (InstalacionPaquete.h).
QString carpetaInstalacion();

// A path inside the installation folder.
QString rutaInstalacion(const QString& relativa);

// Path of Tornix.ini in the installation folder.
QString rutaTornixIni();

// Registry stand-in: one INI file per key under <installation>/registro.
// Keys used by the programs: "TornixServer" and "Tornix".
std::unique_ptr<QSettings> registro(const QString& clave);

// Creates a folder of the installation folder when missing; returns its path or
// an empty string when it cannot be created.
QString aseguraCarpeta(const QString& relativa);

}  // namespace tornix
