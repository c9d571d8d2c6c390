/*
 * Exports a grid in two halves: TablaDeGrid copies columns and rows out of the widget, then
 * EscribeTabla formats that copy and writes it. The split lets the writing run on a worker, which
 * never touches the grid or its model. The format entry points at the end share one local function
 * that asks for the file name, copies, writes on the worker and shows the outcome.
 * EscribeExportacion does both halves in one blocking call.
 */
#include "ExportaVista.h"

#include "attendance/context/Avisos.h"
#include "shared/ArchivoPrivado.h"
#include "terminales/TrabajoTerminales.h"
#include "shared/widgets/GridKit.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QHeaderView>
#include <QTableView>
#include <QUrl>

namespace tornix::db25 {

// Reads the widget and its model, so it must run on their thread. A grid without a model gives the
// title with no columns or rows.
TablaExporta TablaDeGrid(const GridKit& g, Formato f, const QString& titulo) {
  TablaExporta t;
  t.titulo = titulo;
  const QAbstractItemModel* m = g.modelo();
  if (!m) return t;
  QVector<int> filas;
  if (f == Formato::Vista) {
    filas = g.filasFiltradas();
  } else {
    for (int r = 0; r < m->rowCount(); ++r) filas << r;
  }
  for (int c = 0; c < m->columnCount(); ++c) {
    ColumnaExporta col;
    col.titulo = m->headerData(c, Qt::Horizontal).toString();
    const QVariant campo = m->headerData(c, Qt::Horizontal, RolNombreCampo);
    col.campo = campo.isValid() ? campo.toString() : col.titulo;
    const QVariant tipo = m->headerData(c, Qt::Horizontal, RolTipoCampo);
    const QVariant tamano = m->headerData(c, Qt::Horizontal, RolTamanoCampo);
    // A field's type comes with its size; a header without a size gives 0.
    if (tipo.isValid()) {
      col.tipo = TipoCampo(tipo.toInt());
      col.tamano = tamano.toInt();
    } else {
      // A model without fields: the kind of its first value, the longest text.
      const QVariant v = m->rowCount() ? m->index(0, c).data(Qt::EditRole) : QVariant();
      col.tipo = v.isValid() ? TipoDeCampo(v.metaType().id(), 0, 0) : TipoCampo::Cadena;
      // Texts of 3, 11 and 7 characters give 11; just the rows being exported are measured.
      for (int r : filas) col.tamano = qMax(col.tamano, int(m->index(r, c).data().toString().size()));
    }
    // Hidden columns are copied too and only marked, so position c means the same column in
    // columnas, valores and textos.
    col.visible = !g.columnaOculta(c);
    // A hidden column measures 0 in the view and takes the default width instead.
    col.ancho =
        g.tabla()->columnWidth(c) > 0 ? g.tabla()->columnWidth(c) : g.tabla()->horizontalHeader()->defaultSectionSize();
    t.columnas << col;
  }
  for (int r : filas) {
    QVector<QVariant> valores;
    QVector<QString> textos;
    for (int c = 0; c < m->columnCount(); ++c) {
      const QModelIndex i = m->index(r, c);
      valores << i.data(Qt::EditRole);
      textos << i.data(Qt::DisplayRole).toString();
    }
    t.valores << valores;
    t.textos << textos;
  }
  return t;
}

Resultado<> EscribeTabla(const TablaExporta& t, Formato f, TipoExporta tipo, const QString& archivo) {
  const QDateTime ahora = QDateTime::currentDateTime();
  // Excel leaves here because its writer takes the path itself; the other formats build a text
  // that is saved below as UTF-8.
  if (tipo == TipoExporta::Excel) return ExportaExcel(t, f, ahora, archivo);
  QString texto;
  switch (tipo) {
    case TipoExporta::HTML: texto = ExportaHTML(t, f, ahora); break;
    case TipoExporta::XML: texto = ExportaXML(t, f); break;
    default: texto = ExportaTXT(t, f, ahora); break;
  }
  return EscribePrivado(archivo, texto.toUtf8());
}

Resultado<> EscribeExportacion(const GridKit& g, Formato f, TipoExporta tipo, const QString& titulo,
                               const QString& archivo) {
  return EscribeTabla(TablaDeGrid(g, f, titulo), f, tipo, archivo);
}

QString ArchivoExportacion(QWidget* padre, TipoExporta tipo) {
  // Indexed by TipoExporta, so the order must match the enum: XML is 1 and gives "xml".
  static const char* const kExt[] = {"html", "xml", "txt", "xlsx"};
  const QString ext = QString::fromLatin1(kExt[int(tipo)]);
  const QString filtro =
      tipo == TipoExporta::Excel ? QStringLiteral("Excel (*.xlsx)") : QStringLiteral(" (*.%1)").arg(ext);
  QString archivo = QFileDialog::getSaveFileName(padre, QString(), QStringLiteral("*.") + ext, filtro).trimmed();
  if (archivo.isEmpty()) {
    if (tipo != TipoExporta::Excel) avisos::Simple(QStringLiteral("Seleccione un Nombre de Archivo"));
    return {};
  }
  // For XML, "lista" becomes "lista.xml", "lista.XML" stays, and "lista.txt" becomes
  // "lista.txt.xml".
  if (!archivo.endsWith(QLatin1Char('.') + ext, Qt::CaseInsensitive)) archivo += QLatin1Char('.') + ext;
  return archivo;
}

void MuestraExportacion(const Resultado<>& r, const QString& archivo) {
  if (!r) {
    avisos::Error(r.error());
    return;
  }
  if (QGuiApplication::platformName() != QLatin1String("offscreen"))
    QDesktopServices::openUrl(QUrl::fromLocalFile(archivo));
}

namespace {

// The export of a frame without a worker: the rows are read from the grid here,
// the file is written on a worker of the export's own, a child of the grid, and
// the outcome comes back queued. A grid closed meanwhile waits in its end for
// the file and shows nothing.
void exporta(GridKit* g, Formato f, TipoExporta tipo, const QString& titulo) {
  if (!g) return;
  const QString archivo = ArchivoExportacion(g, tipo);
  if (archivo.isEmpty()) return;
  auto* trabajo = new TrabajoTerminales(QStringLiteral("Exportación"), g);
  trabajo->setObjectName(QStringLiteral("trabajoExportacion"));
  // TablaDeGrid runs while the capture is being built, still on the grid's thread; the worker
  // receives the finished copy.
  trabajo->Tarea(
      [t = TablaDeGrid(*g, f, titulo), f, tipo, archivo](PasoTerminal&) { return EscribeTabla(t, f, tipo, archivo); },
      trabajo,
      [trabajo, archivo](const Resultado<>& r) {
        // Deferred because this callback is run for trabajo itself, which must outlive the call.
        trabajo->deleteLater();
        MuestraExportacion(r, archivo);
      });
}

}  // namespace

void ExportaVistaHTML(GridKit* v, const QString& t) { exporta(v, Formato::Vista, TipoExporta::HTML, t); }
void ExportaVistaXML(GridKit* v, const QString& t) { exporta(v, Formato::Vista, TipoExporta::XML, t); }
void ExportaVistaTXT(GridKit* v, const QString& t) { exporta(v, Formato::Vista, TipoExporta::TXT, t); }
void ExportaVistaExcel(GridKit* v, const QString& t) { exporta(v, Formato::Vista, TipoExporta::Excel, t); }
void ExportaVista(GridKit* v, TfraConsulta::Exportacion formato, const QString& t) {
  using E = TfraConsulta::Exportacion;
  // A value other than Excel, XML or TXT is exported as HTML.
  const TipoExporta tipo = formato == E::Excel ? TipoExporta::Excel
                           : formato == E::XML ? TipoExporta::XML
                           : formato == E::TXT ? TipoExporta::TXT
                                               : TipoExporta::HTML;
  exporta(v, Formato::Vista, tipo, t);
}

}  // namespace tornix::db25
