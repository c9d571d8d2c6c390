/*
 * Colours SQL as it is typed. The editor owns a highlighter through its document; Qt calls
 * highlightBlock for one line at a time, and the block state carries an open comment or literal to
 * the next line. Colours and fonts live in the highlighter's public formats, so a change to them
 * shows after rehighlight(), which ponColor and ponFuente call.
 */
#include "EditorSQL.h"

#include <QRegularExpression>
#include <QSet>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

namespace tornix {

class ResaltadorSQL : public QSyntaxHighlighter {
 public:
  explicit ResaltadorSQL(QTextDocument* d) : QSyntaxHighlighter(d) {
    comandos.setForeground(QColor(0, 0, 160));
    comandos.setFontWeight(QFont::Bold);
    cadenas.setForeground(QColor(160, 0, 0));
    comentarios.setForeground(QColor(0, 128, 0));
    comentarios.setFontItalic(true);
  }

  QTextCharFormat comandos, cadenas, comentarios, texto;

 protected:
  // States between lines: 1 inside a block comment, 2 inside a string literal.
  void highlightBlock(const QString& linea) override {
    // Built once, at the first line highlighted. The words are in capitals because the lookup
    // converts to capitals first.
    static const QSet<QString> kPalabras = [] {
      QSet<QString> s;
      for (const char* p :
           {"ADD",       "ALL",      "ALTER",    "AND",      "ANY",        "AS",         "ASC",       "AVG",
            "BEGIN",     "BETWEEN",  "BLOB",     "BLOCK",    "BY",         "CASE",       "CAST",      "CHAR",
            "COALESCE",  "COLLATE",  "CONTAINING", "COUNT",  "CREATE",     "CROSS",      "CURRENT_DATE",
            "CURRENT_TIME", "CURRENT_TIMESTAMP", "DATE", "DECIMAL", "DECLARE", "DEFAULT", "DELETE", "DESC",
            "DISTINCT",  "DO",       "DOUBLE",   "DROP",     "ELSE",       "END",        "ESCAPE",    "EXECUTE",
            "EXISTS",    "EXTRACT",  "FIRST",    "FLOAT",    "FOR",        "FROM",       "FULL",      "GROUP",
            "HAVING",    "IF",       "IIF",      "IN",       "INNER",      "INSERT",     "INTEGER",   "INTO",
            "IS",        "JOIN",     "LEFT",     "LIKE",     "LIST",       "MAX",        "MIN",       "NOT",
            "NULL",      "NULLIF",   "NUMERIC",  "ON",       "OR",         "ORDER",      "OUTER",     "PROCEDURE",
            "RETURNS",   "RIGHT",    "ROWS",     "SELECT",   "SET",        "SKIP",       "SMALLINT",  "SOME",
            "STARTING",  "SUBSTRING", "SUM",     "SUSPEND",  "TABLE",      "THEN",       "TIME",      "TIMESTAMP",
            "TRIM",      "UNION",    "UPDATE",   "UPPER",    "USING",      "VALUES",     "VARCHAR",   "VIEW",
            "WHEN",      "WHERE",    "WITH"})
        s << QString::fromLatin1(p);
      return s;
    }();
    const int n = int(linea.size());
    int i = 0;
    // Start from "nothing open"; otherwise the state left by an earlier pass over this line would
    // remain and colour the lines below.
    setCurrentBlockState(0);
    // Colours from i through the closing mark and moves i past it; without a closing mark it
    // colours to the end of the line and stores estado. For "'ab' x", i is 0 and the search starts
    // at 1: the quote is found at 3, four characters are coloured and i becomes 4.
    const auto fin = [&](int desde, const QString& cierre, int estado, const QTextCharFormat& f) {
      const int j = int(linea.indexOf(cierre, desde));
      const int hasta = j < 0 ? n : j + int(cierre.size());
      setFormat(i, hasta - i, f);
      if (j < 0) setCurrentBlockState(estado);
      i = hasta;
    };
    // Finish what the line above left open before scanning. An empty line finds no closing mark,
    // so the state passes on through it.
    if (previousBlockState() == 1) fin(0, QStringLiteral("*/"), 1, comentarios);
    if (previousBlockState() == 2) fin(0, QStringLiteral("'"), 2, cadenas);
    while (i < n) {
      const QChar c = linea[i];
      if (c == QLatin1Char('-') && i + 1 < n && linea[i + 1] == QLatin1Char('-')) {
        setFormat(i, n - i, comentarios);
        break;
      }
      if (c == QLatin1Char('/') && i + 1 < n && linea[i + 1] == QLatin1Char('*')) {
        fin(i + 2, QStringLiteral("*/"), 1, comentarios);
      } else if (c == QLatin1Char('\'')) {
        // A doubled quote needs no case of its own: 'it''s' is coloured as two literals side by
        // side.
        fin(i + 1, QStringLiteral("'"), 2, cadenas);
      } else if (c.isLetter() || c == QLatin1Char('_')) {
        int j = i;
        // Digits and "$" continue a word but do not start one, so RDB$NAME is looked up whole.
        while (j < n && (linea[j].isLetterOrNumber() || linea[j] == QLatin1Char('_') || linea[j] == QLatin1Char('$')))
          ++j;
        setFormat(i, j - i, kPalabras.contains(linea.mid(i, j - i).toUpper()) ? comandos : texto);
        i = j;
      } else {
        setFormat(i, 1, texto);
        ++i;
      }
    }
  }
};

// The highlighter must exist before the body runs, since ponFuente and ponColor write to its
// formats.
EditorSQL::EditorSQL(QWidget* parent) : QPlainTextEdit(parent), resaltador_(new ResaltadorSQL(document())) {
  setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont f(QStringLiteral("Monospace"));
  f.setStyleHint(QFont::TypeWriter);
  ponFuente(f);
  ponColor(Parte::Fondo, Qt::white);
  ponColor(Parte::Texto, Qt::black);
}

QColor EditorSQL::color(Parte p) const {
  switch (p) {
    case Parte::Fondo: return palette().color(QPalette::Base);
    case Parte::Comandos: return resaltador_->comandos.foreground().color();
    case Parte::Cadenas: return resaltador_->cadenas.foreground().color();
    case Parte::Texto: return resaltador_->texto.foreground().color();
    case Parte::Comentarios: return resaltador_->comentarios.foreground().color();
  }
  return {};
}

void EditorSQL::ponColor(Parte p, const QColor& c) {
  QPalette pal = palette();
  switch (p) {
    case Parte::Fondo:
      pal.setColor(QPalette::Base, c);
      setPalette(pal);
      // The background is in the palette and not in the formats, so no rehighlight is needed.
      return;
    case Parte::Texto:
      pal.setColor(QPalette::Text, c);
      setPalette(pal);
      resaltador_->texto.setForeground(c);
      break;
    case Parte::Comandos: resaltador_->comandos.setForeground(c); break;
    case Parte::Cadenas: resaltador_->cadenas.setForeground(c); break;
    case Parte::Comentarios: resaltador_->comentarios.setForeground(c); break;
  }
  resaltador_->rehighlight();
}

void EditorSQL::ponFuente(const QFont& f) {
  setFont(f);
  for (QTextCharFormat* t :
       {&resaltador_->comandos, &resaltador_->cadenas, &resaltador_->texto, &resaltador_->comentarios}) {
    t->setFontFamilies({f.family()});
    // pointSizeF() is -1 for a font sized in pixels; the formats then take 10 points.
    t->setFontPointSize(f.pointSizeF() > 0 ? f.pointSizeF() : 10);
  }
  resaltador_->rehighlight();
}

}  // namespace tornix
