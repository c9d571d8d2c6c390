#pragma once
// The biometric cell of TSUsuarios: every fingerprint column (Template90..99,
// Template100..109) and the face columns hold five lines joined by CR LF:
// the terminal's model, its firmware text, its serial number, the SDK version
// and the template text exactly as the terminal gave it.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tornix::celda {

// Lines 1 to 4: the facts of the terminal the template was read from.
struct Encabezado {
  QString modelo, firmware, serial, sdk;
};

// The four header lines, each ended by CR LF.
QString TextoEncabezado(const Encabezado& e);
// Header followed by the template as received; empty text when the template is blank.
QString Construye(const Encabezado& e, const QString& plantilla);

// Whether a cell holds no template (blank after trimming).
bool Vacia(const QString& celda);
// The template of a cell: the fifth LF-separated piece, trimmed. Empty for a
// blank cell or one of fewer than five pieces.
QString Plantilla(const QString& celda);
// The device information: pieces 1 to 4, each trimmed (fewer when the cell has fewer).
QStringList Informacion(const QString& celda);

// The fingerprint column of a finger: "Template10" + finger for algorithm 10,
// "Template9" + finger for any other.
QString Columna(int algoritmo, int dedo);
// 10 for algorithm 10, 9 for every other value.
int Generacion(int algoritmo);

// The face cell as the TemplateRostro blob holds it: 8-bit text, every line ended by CR LF.
QByteArray ABlob(const QString& celda);
QString DeBlob(const QByteArray& blob);

}  // namespace tornix::celda
