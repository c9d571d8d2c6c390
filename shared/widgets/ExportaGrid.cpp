/*
 * Exports a table or tree model to HTML, XML, text or Excel. The public functions hand a writer to
 * exportaConDialogo, which asks for the file name, runs the writer, reports an error or opens the
 * result. The writers share encabezados for the headings and recorre for the rows, so a tree comes
 * out as a flat list with children below their parent. The three text formats are built whole in
 * memory before being written as UTF-8.
 */
#include "ExportaGrid.h"

#include "shared/Instalacion.h"
#include "Mensajes.h"

#include <QAbstractItemModel>
#include <QDate>
#include <QDateTime>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QTextStream>
#include <QUrl>

#include <xlsxwriter.h>

#include <functional>

namespace tornix {
namespace {

QStringList encabezados(const QAbstractItemModel& m) {
  QStringList h;
  for (int c = 0; c < m.columnCount(); ++c) h << m.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
  return h;
}

// Visits every row depth-first, children after their parent.
void recorre(const QAbstractItemModel& m, const QModelIndex& padre, const std::function<void(const QModelIndex&)>& f) {
  const int filas = m.rowCount(padre);
  for (int r = 0; r < filas; ++r) {
    // Children are looked up under column 0, as is the custom for Qt tree models.
    const QModelIndex i = m.index(r, 0, padre);
    f(i);
    if (m.hasChildren(i)) recorre(m, i, f);
  }
}

// Takes any index of the row and builds the cell from its row and parent, so it also works for
// nested rows.
QString texto(const QAbstractItemModel& m, const QModelIndex& fila, int c) {
  return m.index(fila.row(), c, fila.parent()).data(Qt::DisplayRole).toString();
}

Resultado<> escribeTexto(const QString& archivo, const QString& contenido) {
  return EscribePrivado(archivo, contenido.toUtf8());
}

}  // namespace

namespace exporta {

QString NombreElementoXML(const QString& t) {
  QString n;
  for (QChar ch : t.trimmed()) {
    if (ch.isLetterOrNumber() || ch == QLatin1Char('_') || ch == QLatin1Char('-') || ch == QLatin1Char('.')) {
      n += ch;
    } else {
      n += QLatin1Char('_');
    }
  }
  // A name that is empty, starts with something other than a letter or "_", or starts with "xml"
  // gets a "_" in front. "2 Año%" becomes "2_Año_" and then "_2_Año_"; an empty heading becomes
  // "_".
  if (n.isEmpty() || !(n[0].isLetter() || n[0] == QLatin1Char('_')) ||
      n.startsWith(QStringLiteral("xml"), Qt::CaseInsensitive)) {
    n.prepend(QLatin1Char('_'));
  }
  return n;
}

Resultado<> HTML(const QAbstractItemModel& m, const QString& archivo) {
  QString s;
  QTextStream o(&s);
  o << "<!DOCTYPE html>\n<html>\n<head><meta charset=\"utf-8\"></head>\n<body>\n<table border=\"1\">\n<tr>";
  for (const QString& h : encabezados(m)) o << "<th>" << h.toHtmlEscaped() << "</th>";
  o << "</tr>\n";
  recorre(m, {}, [&](const QModelIndex& fila) {
    o << "<tr>";
    for (int c = 0; c < m.columnCount(fila.parent()); ++c) o << "<td>" << texto(m, fila, c).toHtmlEscaped() << "</td>";
    o << "</tr>\n";
  });
  o << "</table>\n</body>\n</html>\n";
  // The stream may still hold text in its buffer; s is complete after the flush.
  o.flush();
  return escribeTexto(archivo, s);
}

Resultado<> XML(const QAbstractItemModel& m, const QString& archivo) {
  QStringList nombres;
  for (const QString& h : encabezados(m)) nombres << NombreElementoXML(h);
  QString s;
  QTextStream o(&s);
  o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Datos>\n";
  recorre(m, {}, [&](const QModelIndex& fila) {
    o << "  <Registro>";
    // The loop is bounded by the names, so no cell lacks its element. The four characters
    // toHtmlEscaped replaces become entities that XML also defines.
    for (int c = 0; c < nombres.size(); ++c) {
      o << '<' << nombres[c] << '>' << texto(m, fila, c).toHtmlEscaped() << "</" << nombres[c] << '>';
    }
    o << "</Registro>\n";
  });
  o << "</Datos>\n";
  o.flush();
  return escribeTexto(archivo, s);
}

Resultado<> TXT(const QAbstractItemModel& m, const QString& archivo) {
  QString s;
  QTextStream o(&s);
  o << encabezados(m).join(QLatin1Char('\t')) << "\r\n";
  recorre(m, {}, [&](const QModelIndex& fila) {
    QStringList celdas;
    for (int c = 0; c < m.columnCount(fila.parent()); ++c) {
      // A tab or line feed inside a cell would read as a new column or row.
      celdas << texto(m, fila, c)
                    .replace(QLatin1Char('\t'), QLatin1Char(' '))
                    .replace(QLatin1Char('\n'), QLatin1Char(' '));
    }
    o << celdas.join(QLatin1Char('\t')) << "\r\n";
  });
  o.flush();
  return escribeTexto(archivo, s);
}

namespace {

// hecho is the path really written; archivo is the user's choice and serves for the error message.
Resultado<> excelEn(const QAbstractItemModel& m, const QString& hecho, const QString& archivo) {
  const QByteArray ruta = QFile::encodeName(hecho);
  lxw_workbook* libro = workbook_new(ruta.constData());
  if (!libro) return Error{QStringLiteral("No se pudo crear el archivo %1").arg(archivo)};
  lxw_worksheet* hoja = workbook_add_worksheet(libro, nullptr);
  // The formats belong to the workbook and are freed with it.
  lxw_format* negrita = workbook_add_format(libro);
  format_set_bold(negrita);
  lxw_format* fecha = workbook_add_format(libro);
  format_set_num_format(fecha, "dd/mm/yyyy hh:mm");
  const QStringList h = encabezados(m);
  for (int c = 0; c < h.size(); ++c) worksheet_write_string(hoja, 0, lxw_col_t(c), h[c].toUtf8().constData(), negrita);
  // Row 0 holds the headings. The count runs across the whole tree, since fila.row() starts again
  // at 0 under each parent.
  lxw_row_t r = 1;
  recorre(m, {}, [&](const QModelIndex& fila) {
    for (int c = 0; c < m.columnCount(fila.parent()); ++c) {
      // The raw value is kept, not its text, so that numbers and dates reach the sheet as such and
      // can be summed or sorted.
      const QVariant v = m.index(fila.row(), c, fila.parent()).data(Qt::DisplayRole);
      switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float: worksheet_write_number(hoja, r, lxw_col_t(c), v.toDouble(), nullptr); break;
        case QMetaType::QDateTime:
        case QMetaType::QDate: {
          // A plain date becomes midnight, so 5 March 2024 shows as "05/03/2024 00:00".
          const QDateTime dt = v.toDateTime();
          lxw_datetime x{dt.date().year(), dt.date().month(),  dt.date().day(),
                         dt.time().hour(), dt.time().minute(), double(dt.time().second())};
          worksheet_write_datetime(hoja, r, lxw_col_t(c), &x, fecha);
          break;
        }
        default: worksheet_write_string(hoja, r, lxw_col_t(c), v.toString().toUtf8().constData(), nullptr);
      }
    }
    ++r;
  });
  // The file is written here and the workbook freed, even on an error, so libro must not be used
  // afterwards.
  const lxw_error e = workbook_close(libro);
  if (e != LXW_NO_ERROR) return Error{QString::fromUtf8(lxw_strerror(e))};
  return {};
}

}  // namespace

Resultado<> Excel(const QAbstractItemModel& m, const QString& archivo) {
  // The library writes by name: into a folder of this user's only, then in place.
  return EscribePrivadoPorRuta(archivo, [&m, &archivo](const QString& hecho) { return excelEn(m, hecho, archivo); });
}

}  // namespace exporta

namespace {

using Escritor = Resultado<> (*)(const QAbstractItemModel&, const QString&);

void exportaConDialogo(const QAbstractItemModel* modelo, const QString& titulo, QWidget* padre, const QString& ext,
                       const QString& filtro, bool silencioAlCancelar, Escritor escribe) {
  if (!modelo) return;
  const QString carpeta = aseguraCarpeta(QStringLiteral("Exportaciones"));
  const QString nombre = QFileDialog::getSaveFileName(padre, titulo, carpeta + QStringLiteral("/*.") + ext, filtro);
  // Cancelling gives a null name. Without silencioAlCancelar it falls through to the message
  // below, since a null name is also empty.
  if (nombre.isNull() && silencioAlCancelar) return;
  if (nombre.trimmed().isEmpty()) {
    mensajes::Informacion(padre, QString(), QStringLiteral("Seleccione un Nombre de Archivo"));
    return;
  }
  QString archivo = nombre.trimmed();
  // For "html", "ventas" becomes "ventas.html", "ventas.HTML" stays, and "ventas.txt" becomes
  // "ventas.txt.html".
  if (!archivo.endsWith(QLatin1Char('.') + ext, Qt::CaseInsensitive)) archivo += QLatin1Char('.') + ext;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  const Resultado<> r = escribe(*modelo, archivo);
  // Undo the wait cursor before any message box opens, so the user does not face it with a busy
  // pointer.
  QGuiApplication::restoreOverrideCursor();
  if (!r) {
    mensajes::Error(padre, QString(), r.error());
    return;
  }
  if (QGuiApplication::platformName() != QStringLiteral("offscreen"))
    QDesktopServices::openUrl(QUrl::fromLocalFile(archivo));
}

}  // namespace

void ExportaHTML(const QAbstractItemModel* m, const QString& t, QWidget* p) {
  exportaConDialogo(m, t, p, QStringLiteral("html"), QStringLiteral(" (*.html)"), false, &exporta::HTML);
}
void ExportaXML(const QAbstractItemModel* m, const QString& t, QWidget* p) {
  exportaConDialogo(m, t, p, QStringLiteral("xml"), QStringLiteral(" (*.xml)"), false, &exporta::XML);
}
void ExportaTXT(const QAbstractItemModel* m, const QString& t, QWidget* p) {
  exportaConDialogo(m, t, p, QStringLiteral("txt"), QStringLiteral(" (*.txt)"), false, &exporta::TXT);
}
// Unlike the other three, this export ends silently when the dialog is cancelled.
void ExportaExcel(const QAbstractItemModel* m, const QString& t, QWidget* p) {
  exportaConDialogo(m, t, p, QStringLiteral("xlsx"), QStringLiteral("Excel (*.xlsx)"), true, &exporta::Excel);
}

}  // namespace tornix
