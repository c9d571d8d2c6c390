#pragma once
#include <QColor>
#include <QFont>
#include <QPlainTextEdit>

namespace tornix {

class ResaltadorSQL;

// A plain-text editor of SQL statements that colours keywords, string literals
// and comments; the background, each colour and the font can be set.
class EditorSQL : public QPlainTextEdit {
  Q_OBJECT
 public:
  enum class Parte { Fondo, Comandos, Cadenas, Texto, Comentarios };

  explicit EditorSQL(QWidget* parent = nullptr);

  QColor color(Parte p) const;
  void ponColor(Parte p, const QColor& c);
  // The editor's font; its family and size also go to the four text styles.
  void ponFuente(const QFont& f);

 private:
  ResaltadorSQL* resaltador_;
};

}  // namespace tornix
