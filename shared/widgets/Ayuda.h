#pragma once
// The programs' help: HTML pages in Spanish, one per help topic, carried as
// resources under :/tornix/ayuda/<program>/ and opened in the browser from the
// installation folder (Ayuda/<program>/, written out when missing or changed).
#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

namespace tornix::ayuda {

// The page file of a topic: accents dropped, lower case, words joined by "-"
// ("Catálogo de Terminales" -> "catalogo-de-terminales.html"); the empty topic
// is the program's contents page "index.html".
QString ArchivoDeTema(const QString& tema);
// Whether the program carries a page for the topic.
bool HayPagina(const QString& programa, const QString& tema);
// The page written out into the installation folder with the program's other
// pages; empty when there is no such page or the folder cannot be written.
QString Pagina(const QString& programa, const QString& tema);

// Opens the topic's page. Without a page, or when it cannot be written out, a
// message box says so and the answer is false.
bool Abre(QWidget* padre, const QString& programa, const QString& tema);

// Where an opened page goes: the browser by default, nowhere under the
// offscreen platform. Tests take the pages here.
using Visor = std::function<void(const QUrl&)>;
void EstableceVisor(Visor v);

}  // namespace tornix::ayuda
