#pragma once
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

// Files that hold data or secrets are readable by their owner only: creates the
// file empty with mode 0600 when missing, and takes the group's and others'
// rights from one this user owns. Call it before the first write; writers that
// replace the file (QSettings, QSaveFile) keep those rights. False when the
// file cannot be created.
bool ArchivoPrivado(const QString& ruta);

}  // namespace tornix
