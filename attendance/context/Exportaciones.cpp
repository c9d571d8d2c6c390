/*
 * Turns a table held in memory into HTML, XML, fixed-width text or an Excel workbook, in two
 * layouts: the data grid and the grid view. Each writer first asks which columns its layout shows,
 * then walks the rows and picks the cells by those column indexes. The three text formats return a
 * string and leave the saving to the caller, while the workbook is written to disk through a
 * private path. Most output uses the display texts; only the workbook of a grid view reads the raw
 * values, so that its cells keep their types.
 */
#include "Exportaciones.h"

#include "Herramientas.h"
#include "shared/ArchivoPrivado.h"

#include <QFile>
#include <QTextStream>
#include <QXmlStreamWriter>

#include <xlsxwriter.h>

namespace tornix::db25 {
namespace {

QString fechaHora(const QDateTime& d) { return d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")); }

// Columns each layout writes: the data grids their visible ones (the workbook
// all), the grid views all of theirs (the workbook the visible ones).
QVector<int> columnas(const TablaExporta& t, Formato f, bool excel) {
  // The result holds positions in t.columnas, not copies. The same position picks the cell in
  // textos and valores, so it must not be confused with the output column, which is closed up when
  // hidden columns are skipped.
  const bool soloVisibles = f == Formato::Grid ? !excel : excel;
  QVector<int> r;
  for (int c = 0; c < t.columnas.size(); ++c)
    if (!soloVisibles || t.columnas[c].visible) r << c;
  return r;
}

// Dates and times do not count as numbers, so the data grid aligns them left and its workbook
// stores them as text.
bool esNumero(TipoCampo t) { return t == TipoCampo::Entero || t == TipoCampo::EnteroCorto || t == TipoCampo::Flotante; }

// Cell alignment: a data grid aligns numbers right; a grid view centres integers
// and dates and aligns floating-point numbers right.
QString alineacion(TipoCampo t, Formato f) {
  if (f == Formato::Grid) return esNumero(t) ? QStringLiteral("right") : QStringLiteral("left");
  switch (t) {
    case TipoCampo::EnteroCorto:
    case TipoCampo::Entero:
    case TipoCampo::Fecha:
    case TipoCampo::Hora:
    case TipoCampo::FechaHora: return QStringLiteral("center");
    case TipoCampo::Flotante: return QStringLiteral("right");
    default: return QStringLiteral("left");
  }
}

// A row or column out of range gives an empty string instead of failing. The HTML data grid relies
// on this for its blank row when the table is empty.
QString texto(const TablaExporta& t, int fila, int c) { return t.textos.value(fila).value(c); }

QString nombreXML(const QString& campo) {
  // Element names that stay well-formed whatever the field is called.
  QString n = NormalizarTexto(campo, true);
  // Characters outside letters, digits, "_", "-" and "." become "_", so a blank or slash left
  // inside the name cannot break the tag.
  QString r;
  for (const QChar ch : n.trimmed())
    r += ch.isLetterOrNumber() || ch == QLatin1Char('_') || ch == QLatin1Char('-') || ch == QLatin1Char('.')
             ? ch
             : QChar(u'_');
  // An XML name may not begin with a digit, "-" or ".": "1a" becomes "_1a", and an empty name
  // becomes "_".
  if (r.isEmpty() || !(r[0].isLetter() || r[0] == QLatin1Char('_'))) r.prepend(QLatin1Char('_'));
  return r;
}

}  // namespace

QString ExportaHTML(const TablaExporta& t, Formato f, const QDateTime& ahora) {
  const bool grid = f == Formato::Grid;
  QString s;
  QTextStream o(&s);
  // Writes one full-width coloured table with a row for each text. The texts are escaped here, so
  // callers pass them plain.
  const auto banda = [&o](const char* fondo, const QStringList& filas, int tamano, const char* alinea) {
    o << "  <table align=\"center\" width=\"100%\" bgcolor=\"" << fondo << "\">\n";
    for (const QString& fila : filas) {
      o << "    <tr>\n";
      o << "      <td align=\"" << alinea << "\"><font size=\"" << tamano << "\">" << fila.toHtmlEscaped()
        << "</font></td>\n";
      o << "    </tr>\n";
    }
    o << "  </table>\n";
  };
  o << "<html>\n";
  o << " <head>\n";
  o << "  <meta charset=\"utf-8\">\n";
  o << "  <title>" << (grid ? "Nerva Ver. 1" : "Tornix 2.5") << "</title>\n";
  o << " </head>\n";
  o << " <body bgcolor=\"#C0C0C0\">\n";
  banda(grid ? "#008080" : "#C0C0C0", {grid ? QStringLiteral("Tornix Ver. 2") : QStringLiteral("Tornix Ver. 2.5")}, 2,
        "left");
  const QString marca = QStringLiteral("Fecha y Hora ") + fechaHora(ahora);
  banda("#C8FFC8", grid ? QStringList{QStringLiteral("Tornix"), marca} : QStringList{marca}, 4, "left");
  banda("#FFFF92", {QStringLiteral("     ") + t.titulo + QStringLiteral("     ")}, 5, "center");
  o << "  <table align=\"center\" border=\"1\" width=\"100%\" bgcolor=\"#FFFFFF\">\n";
  const QVector<int> cols = columnas(t, f, false);
  o << "    <tr>\n";
  for (int c : cols)
    o << "      <th align=\"center\" bgcolor=\"#92C8FF\"><font size=\"3\">" << t.columnas[c].titulo.toHtmlEscaped()
      << "</font></th>\n";
  o << "    </tr>\n";
  // The data grid's walk reads its current record before testing the end, so an
  // empty grid still gives one row of blank cells.
  const int filas = grid ? qMax(1, int(t.textos.size())) : int(t.textos.size());
  // Walks filas and not the size of textos, because an empty data grid still has to pass through
  // once.
  for (int r = 0; r < filas; ++r) {
    o << "    <tr>\n";
    for (int c : cols) {
      const QString x = texto(t, r, c);
      // Blank cells get a non-breaking space so that they have content and older browsers draw
      // their border.
      if (x.trimmed().isEmpty()) {
        o << "      <td>&nbsp;</td>\n";
      } else if (grid) {
        o << "      <td align=\"" << alineacion(t.columnas[c].tipo, f) << "\"><font>" << x.toHtmlEscaped()
          << "</font></td>\n";
      } else {
        o << "      <td align=\"" << alineacion(t.columnas[c].tipo, f) << "\">" << x.toHtmlEscaped() << "</td>\n";
      }
    }
    o << "    </tr>\n";
  }
  o << "  </table>\n";
  o << " </body>\n";
  o << "</html>\n";
  o.flush();
  return s;
}

// The writer escapes the texts itself, so they must not be escaped beforehand. A table without
// rows gives an empty Registros element in both layouts, unlike the HTML data grid with its blank
// row.
QString ExportaXML(const TablaExporta& t, Formato f) {
  QString s;
  QXmlStreamWriter w(&s);
  w.setAutoFormatting(true);
  w.writeStartDocument();
  w.writeStartElement(QStringLiteral("Tornix"));
  w.writeTextElement(QStringLiteral("Titulo"), t.titulo);
  w.writeStartElement(QStringLiteral("Registros"));
  const QVector<int> cols = columnas(t, f, false);
  for (int r = 0; r < t.textos.size(); ++r) {
    w.writeStartElement(QStringLiteral("Registro"));
    for (int c : cols) {
      const QString x = texto(t, r, c);
      // The data grid's text goes out as it is; the grid view's passes through the same
      // normalisation as the element names.
      w.writeTextElement(nombreXML(t.columnas[c].campo), f == Formato::Grid ? x : NormalizarTexto(x, true));
    }
    w.writeEndElement();
  }
  // Closes Registros, and the next call closes the root element.
  w.writeEndElement();
  w.writeEndElement();
  w.writeEndDocument();
  return s;
}

// The width comes from the column's type, size and name and not from its data, so the heading and
// every row get the same one. A string of size 20 named "Nombre" gives 20 + 1 + 10 = 31. An
// integer named "ClaveEmpleado" starts at 4, is raised to the 13 letters of the name and ends at
// 23. The final 10 separates the columns.
int AnchoTXT(const ColumnaExporta& c) {
  int w = 0;
  switch (c.tipo) {
    case TipoCampo::Cadena: w = c.tamano + 1; break;
    case TipoCampo::Entero: w = 4; break;
    case TipoCampo::EnteroCorto: w = 2; break;
    case TipoCampo::Flotante: w = 8; break;
    case TipoCampo::FechaHora: w = 8 + 7; break;
    case TipoCampo::Fecha:
    case TipoCampo::Hora: w = 4; break;
    default: w = c.tamano; break;
  }
  const int nombre = int(c.campo.trimmed().size());
  if (nombre > w) w = nombre;
  return w + 10;
}

QString ExportaTXT(const TablaExporta& t, Formato f, const QDateTime& ahora) {
  QString s;
  QTextStream o(&s);
  // Lines end in CR LF on every platform, since the text is returned as a string and not passed
  // through a text-mode file.
  const char* fin = "\r\n";
  if (f == Formato::Grid) {
    o << "Tornix Ver. 2" << fin << "(Tornix)" << fin;
  } else {
    o << "Tornix Ver. 2.5" << fin;
  }
  o << "Fecha y Hora: " << fechaHora(ahora) << fin << t.titulo << fin << fin;
  const QVector<int> cols = columnas(t, f, false);
  QString linea;
  // The heading shows the field name and not the title, because AnchoTXT makes room for the name.
  for (int c : cols) linea += t.columnas[c].campo.leftJustified(AnchoTXT(t.columnas[c]), QLatin1Char(' '));
  o << linea << fin;
  for (int r = 0; r < t.textos.size(); ++r) {
    linea.clear();
    // leftJustified pads but does not cut: a text longer than its width is written whole and moves
    // the rest of that line to the right.
    for (int c : cols) linea += texto(t, r, c).leftJustified(AnchoTXT(t.columnas[c]), QLatin1Char(' '));
    o << linea << fin;
  }
  o << fin;
  o.flush();
  return s;
}

namespace {

// A sheet name Excel accepts: at most 31 characters, none of []:*?/\.
QString nombreHoja(const QString& titulo) {
  QString n;
  // A title such as "Faltas 01/05" becomes "Faltas 01_05".
  for (const QChar c : titulo) n += QStringLiteral("[]:*?/\\").contains(c) ? QChar(u'_') : c;
  // Trimmed before cutting, so that leading blanks do not use up the 31 characters. A title with
  // nothing left takes the fixed name below.
  n = n.trimmed().left(31);
  return n.isEmpty() ? QStringLiteral("Hoja1") : n;
}

// The library takes C strings in UTF-8. The returned array lives until the end of the full call
// expression, so constData() may be used within that call but not stored.
QByteArray u8(const QString& s) { return s.toUtf8(); }

lxw_datetime fechaExcel(const QDateTime& d) {
  // Seconds are a floating-point field, so milliseconds are carried as a fraction: 30 s and 250 ms
  // give 30.25.
  return lxw_datetime{d.date().year(), d.date().month(),  d.date().day(),
                      d.time().hour(), d.time().minute(), d.time().second() + d.time().msec() / 1000.0};
}

}  // namespace

namespace {

// Writes to hecho; archivo serves only for the error text, so that the user sees the name they
// chose and not the working path.
Resultado<> excelEn(const TablaExporta& t, Formato f, const QDateTime& ahora, const QString& hecho,
                    const QString& archivo, const std::function<void()>& cadaMil) {
  const QByteArray ruta = QFile::encodeName(hecho);
  lxw_workbook* libro = workbook_new(ruta.constData());
  if (!libro) return Error{QStringLiteral("No se pudo crear el archivo ") + archivo};
  const QVector<int> cols = columnas(t, f, true);
  lxw_worksheet* hoja =
      workbook_add_worksheet(libro, f == Formato::Vista ? u8(nombreHoja(t.titulo)).constData() : nullptr);
  if (f == Formato::Grid) {
    worksheet_set_header(hoja, "&C(Tornix)");
    worksheet_set_footer(hoja, "&C&N &P");
    lxw_format* borde = workbook_add_format(libro);
    format_set_border(borde, LXW_BORDER_THIN);
    worksheet_write_string(hoja, 0, 0, u8(QStringLiteral("(Tornix) - ") + t.titulo).constData(), nullptr);
    worksheet_write_string(hoja, 1, 0, u8(QStringLiteral("Emitido el ") + fechaHora(ahora)).constData(), nullptr);
    for (int i = 0; i < cols.size(); ++i) {
      const ColumnaExporta& c = t.columnas[cols[i]];
      // Scales the grid's width to Excel's character units with a ceiling: 100 gives 18, while 300
      // would give 54 and is held at 40.
      worksheet_set_column(hoja, lxw_col_t(i), lxw_col_t(i), qMin(40, int(c.ancho * 0.18)), nullptr);
      worksheet_write_string(hoja, 2, lxw_col_t(i), u8(c.titulo).constData(), borde);
    }
    for (int r = 0; r < t.textos.size(); ++r) {
      for (int i = 0; i < cols.size(); ++i) {
        const QString x = texto(t, r, cols[i]);
        // The data grid supplies only display texts, so numeric columns are turned back into
        // numbers for Excel to calculate with. Rows start at r + 3, below the title, the issue
        // date and the headings.
        if (esNumero(t.columnas[cols[i]].tipo)) {
          worksheet_write_number(hoja, lxw_row_t(r + 3), lxw_col_t(i), TextoANumero(x), nullptr);
        } else {
          worksheet_write_string(hoja, lxw_row_t(r + 3), lxw_col_t(i), u8(x).constData(), nullptr);
        }
      }
      // Calls back after rows 1000, 2000 and so on; an empty function is allowed and skipped.
      if ((r + 1) % 1000 == 0 && cadaMil) cadaMil();
    }
  } else {
    lxw_format* fecha = workbook_add_format(libro);
    format_set_num_format(fecha, "dd/mm/yyyy hh:mm:ss");
    worksheet_set_landscape(hoja);
    // One page wide and as many pages long as the rows need.
    worksheet_fit_to_pages(hoja, 1, 0);
    for (int i = 0; i < cols.size(); ++i) {
      const ColumnaExporta& c = t.columnas[cols[i]];
      // Integer division, so narrow columns would come out as 0; the lower bound keeps them at 1.
      // A width of 100 gives 14.
      worksheet_set_column(hoja, lxw_col_t(i), lxw_col_t(i), qMax(1, c.ancho / 7), nullptr);
      worksheet_write_string(hoja, 0, lxw_col_t(i), u8(c.titulo).constData(), nullptr);
    }
    for (int r = 0; r < t.valores.size(); ++r) {
      for (int i = 0; i < cols.size(); ++i) {
        const QVariant v = t.valores[r].value(cols[i]);
        // A null, or a value missing from the row, leaves the cell unwritten, so it stays empty
        // instead of showing 0 or a blank text.
        if (v.isNull()) continue;
        const auto fila = lxw_row_t(r + 1);
        const auto col = lxw_col_t(i);
        switch (t.columnas[cols[i]].tipo) {
          case TipoCampo::Cadena: worksheet_write_string(hoja, fila, col, u8(v.toString()).constData(), nullptr); break;
          case TipoCampo::EnteroCorto:
          case TipoCampo::Entero:
          case TipoCampo::Flotante: worksheet_write_number(hoja, fila, col, v.toDouble(), nullptr); break;
          case TipoCampo::FechaHora: {
            lxw_datetime d = fechaExcel(v.toDateTime());
            // Excel stores a date as a number, so the cell needs the date format to be shown as
            // one.
            worksheet_write_datetime(hoja, fila, col, &d, fecha);
            break;
          }
          // Binary and memo columns keep their heading, but their cells stay empty.
          case TipoCampo::Bytes:
          case TipoCampo::Memo: break;
          // The remaining kinds, dates and times on their own among them, are written as their
          // display text.
          default: worksheet_write_string(hoja, fila, col, u8(texto(t, r, cols[i])).constData(), nullptr); break;
        }
      }
      if ((r + 1) % 1000 == 0 && cadaMil) cadaMil();
    }
  }
  // The library writes the file at this point, so a full disk or an unwritable path shows up here
  // and not in the cell calls. Closing also frees the workbook, so libro, hoja and the formats
  // must not be used afterwards.
  const lxw_error e = workbook_close(libro);
  if (e != LXW_NO_ERROR) return Error{QString::fromUtf8(lxw_strerror(e))};
  return {};
}

}  // namespace

// The lambda captures by reference and receives the path to write from EscribePrivadoPorRuta; an
// error from excelEn comes back through that call's result.
Resultado<> ExportaExcel(const TablaExporta& t, Formato f, const QDateTime& ahora, const QString& archivo,
                         const std::function<void()>& cadaMil) {
  // The library writes by name: into a folder of this user's only, then in place.
  return EscribePrivadoPorRuta(archivo,
                               [&](const QString& hecho) { return excelEn(t, f, ahora, hecho, archivo, cadaMil); });
}

}  // namespace tornix::db25
