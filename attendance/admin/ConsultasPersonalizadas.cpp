/*
 * Builds a window where users write, store and run their own SQL statements, then sort, export,
 * print or design a report from the rows. Two members say what is being edited: clave_ is the
 * record's key, 0 for none, and nueva_ tells an insert from an update. A run goes through
 * bbEjecutarClick, a CorridaConsulta object and Termina, which hands the rows to Muestra; the last
 * result stays in ultima_, from which the report source is built. Dictionary reads, file access
 * and writes go to workers, and their second lambda brings the result back to the widgets.
 */
#include "ConsultasPersonalizadas.h"

#include "shared/widgets/OrdenarEx.h"
#include "Selectores.h"
#include "EscrituraAparte.h"
#include "attendance/context/Avisos.h"
#include "reports/widgets/DisenadorReporte.h"
#include "reports/widgets/VistaPrevia.h"
#include "attendance/shell/ExportaVista.h"
#include "attendance/context/LecturaSegura.h"
#include "attendance/context/ModeloConsulta.h"
#include "attendance/shell/Main.h"
#include "shared/ArchivoPrivado.h"
#include "shared/widgets/Controles.h"
#include "shared/widgets/EditorSQL.h"
#include "shared/widgets/GridKit.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace tornix::db25 {

namespace {

// The preview and the designer must get the same name along with the source made by Fuente(), so
// both use this constant.
const QString kIncluida = QStringLiteral("consulta");

// Put before the database's own error text; the two line breaks leave a blank line between them.
const QString kError = QStringLiteral("Error al actualizar los datos \n\n");
// Shown when a file dialog gives back an empty path, which is also what cancelling it does.
const QString kArchivoInvalido = QStringLiteral("Seleccione un archivo válido");
const QString kFiltroSQL = QStringLiteral("sql (*.sql)");
// A larger file is not loaded into the editor.
constexpr qint64 kMaxBytesArchivo = 10 * 1024 * 1024;

// Groups the digits the Mexican way, so 12345 read rows appear as 12,345 in the progress text.
QString enteros(qint64 n) { return QLocale(QLocale::Spanish, QLocale::Mexico).toString(n); }

// What reading a statement file gave: its text, or the message that refuses it.
struct ArchivoLeido {
  // Meaningful only while error is empty: an empty file is a good read with an empty texto.
  QString texto;
  QString error;
};

// Runs on a worker, so it touches no widget and shows no message; a failure travels back as text
// for the window to show.
ArchivoLeido leeArchivo(const QString& ruta) {
  QFile f(ruta);
  if (!f.open(QIODevice::ReadOnly))
    return {{}, QStringLiteral("No se pudo abrir el archivo %1: %2").arg(ruta, f.errorString())};
  // Checked before reading, so an oversized file costs no memory. A file of exactly 10,485,760
  // bytes still passes.
  if (f.size() > kMaxBytesArchivo)
    return {{}, QStringLiteral("El archivo %1 es demasiado grande para el editor").arg(ruta)};
  // The read has its own bound, so a file that grows after the size check still brings in at most
  // one byte more than the limit.
  const QByteArray b = f.read(kMaxBytesArchivo + 1);
  // UTF-8 as this editor saves; otherwise Latin-1, as older tools wrote.
  const QString t = QString::fromUtf8(b);
  // Decoding as UTF-8 turns invalid bytes into U+FFFD, and that mark selects the second decoding.
  // For example "año" in Latin-1 is 61 F1 6F; F1 is not followed by a continuation byte, so the
  // text is decoded again as Latin-1.
  return {t.contains(QChar::ReplacementCharacter) ? QString::fromLatin1(b) : t, {}};
}

// Returns an empty string on success and the error text otherwise, the same convention as
// ArchivoLeido::error. It writes UTF-8, the encoding leeArchivo tries first.
QString escribeArchivo(const QString& ruta, const QString& texto) {
  const Resultado<> r = EscribePrivado(ruta, texto.toUtf8());
  return r ? QString() : r.error();
}

}  // namespace

// Builds the controls, then connects them, then loads. The last two calls need the finished
// widgets: TraeEstructura fills TreeView and Nuevo clears the description and the editor. The tree
// is still empty when the constructor returns, since its content arrives later from the worker.
TfrmConsultasPersonalizadas::TfrmConsultasPersonalizadas(TMainForm& main, QWidget* parent)
    : QWidget(parent), main_(main) {
  setObjectName(QStringLiteral("frmConsultasPersonalizadas"));
  auto* v = new QVBoxLayout(this);
  auto* barra = new QHBoxLayout;
  btnNuevo = BotonTexto(this, "btnNuevo", QStringLiteral("Nuevo"), QStringLiteral("Nuevo (Ctrl+U)"));
  btnGuardar = BotonTexto(this, "btnGuardar", QStringLiteral("Guardar"), QStringLiteral("Guardar (Ctrl+G)"));
  btnSuprimir = BotonTexto(this, "btnSuprimir", QStringLiteral("Suprimir"), QStringLiteral("Suprimir (Ctrl+Supr)"));
  sbSeleccionaConsultas =
      BotonTexto(this, "sbSeleccionaConsultas", QStringLiteral("..."), QStringLiteral("Seleccionar Consultas"));
  // The name must match the one passed to Selecciona in sbSeleccionaConsultasClick; with no
  // selector under it the button stays disabled.
  sbSeleccionaConsultas->setEnabled(HaySelector(QStringLiteral("TfrmSeleccionarConsultas")));
  edDescripcionConsulta = new QLineEdit(this);
  edDescripcionConsulta->setObjectName(QStringLiteral("edDescripcionConsulta"));
  // The limit holds for setText as well as for typing, so a longer stored description is cut to
  // 100 characters when it is loaded.
  edDescripcionConsulta->setMaxLength(100);
  bbEjecutar = BotonTexto(this, "bbEjecutar", QStringLiteral("Ejecutar"), QStringLiteral("Ejecutar"));
  for (QWidget* w : std::initializer_list<QWidget*>{btnNuevo, btnGuardar, btnSuprimir, sbSeleccionaConsultas})
    barra->addWidget(w);
  barra->addWidget(edDescripcionConsulta, 1);
  barra->addWidget(bbEjecutar);
  v->addLayout(barra);

  auto* arriba = new QSplitter(Qt::Horizontal, this);
  auto* panelArbol = new QWidget(arriba);
  auto* va = new QVBoxLayout(panelArbol);
  va->setContentsMargins(0, 0, 0, 0);
  TreeView = new QTreeWidget(panelArbol);
  TreeView->setObjectName(QStringLiteral("TreeView"));
  TreeView->setHeaderHidden(true);
  btnSeleccionaTablasYCampos = BotonTexto(panelArbol, "btnSeleccionaTablasYCampos", QStringLiteral("Seleccionar"),
                                          QStringLiteral("Selecciona Tablas y Campos"));
  va->addWidget(TreeView);
  va->addWidget(btnSeleccionaTablasYCampos);
  mmSQL = new EditorSQL(arriba);
  mmSQL->setObjectName(QStringLiteral("mmSQL"));
  PopupMenuEditor = new QMenu(mmSQL);
  PopupMenuEditor->setObjectName(QStringLiteral("PopupMenuEditor"));
  // One row per entry of the editor's menu: object name, visible text and the slot to call. The
  // text goes through fromUtf8, so it may hold accents; the object name goes through fromLatin1
  // and should stay plain ASCII.
  const struct {
    const char* nombre;
    const char* texto;
    void (TfrmConsultasPersonalizadas::*accion)();
  } kMenuEditor[] = {
      {"mnuFuente", "Fuente...", &TfrmConsultasPersonalizadas::mnuFuenteClick},
      {"mnuColor", "Color Fondo...", &TfrmConsultasPersonalizadas::mnuColorClick},
      {"mnuColorComandos", "Color Comandos...", &TfrmConsultasPersonalizadas::mnuColorComandosClick},
      {"mnuColorCadenas", "Color Cadenas...", &TfrmConsultasPersonalizadas::mnuColorCadenasClick},
      {"mnuColorTexto", "Color Texto...", &TfrmConsultasPersonalizadas::mnuColorTextoClick},
      {"mnuColorComentarios", "Color Comentarios...", &TfrmConsultasPersonalizadas::mnuColorComentariosClick},
      {"mnuAbrir", "Abrir...", &TfrmConsultasPersonalizadas::mnuAbrirClick},
      {"mnuGuardarComo", "Guardar como...", &TfrmConsultasPersonalizadas::mnuGuardarComoClick},
  };
  for (const auto& m : kMenuEditor) {
    // The separator is tied to the slot and not to a position, so it stays between the six
    // appearance entries and the two file entries if rows are added above.
    if (m.accion == &TfrmConsultasPersonalizadas::mnuAbrirClick) PopupMenuEditor->addSeparator();
    QAction* a = PopupMenuEditor->addAction(QString::fromUtf8(m.texto), this, m.accion);
    a->setObjectName(QString::fromLatin1(m.nombre));
  }
  // The custom policy replaces the editor's standard menu with PopupMenuEditor. The requested
  // point is relative to the viewport, hence the mapping through viewport() and not through the
  // editor itself.
  mmSQL->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(mmSQL, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopupMenuEditor->popup(mmSQL->viewport()->mapToGlobal(p)); });
  arriba->addWidget(panelArbol);
  arriba->addWidget(mmSQL);
  arriba->setStretchFactor(1, 3);

  auto* abajo = new QWidget(this);
  auto* ha = new QHBoxLayout(abajo);
  ha->setContentsMargins(0, 0, 0, 0);
  spnlBarraIzquierda = new QWidget(abajo);
  spnlBarraIzquierda->setObjectName(QStringLiteral("spnlBarraIzquierda"));
  auto* vb = new QVBoxLayout(spnlBarraIzquierda);
  btnOrdenar = BotonTexto(spnlBarraIzquierda, "btnOrdenar", QStringLiteral("Ordenar"), QStringLiteral("Ordenar"));
  sbFiltro = BotonTexto(spnlBarraIzquierda, "sbFiltro", QStringLiteral("Filtrar"),
                        QStringLiteral("Agrupar, filtrar y ordenar"));
  btnImprimir = BotonTexto(spnlBarraIzquierda, "btnImprimir", QStringLiteral("Imprimir"), QStringLiteral("Imprimir"));
  btnExportaExcel =
      BotonTexto(spnlBarraIzquierda, "btnExportaExcel", QStringLiteral("Excel"), QStringLiteral("Exportar a Excel"));
  auto* menuImprimir = new QMenu(btnImprimir);
  menuImprimir->addAction(QStringLiteral("Imprimir"), this, &TfrmConsultasPersonalizadas::mnuImprimirClick);
  menuImprimir->addAction(QStringLiteral("Diseñar"), this, &TfrmConsultasPersonalizadas::mnuDisenarReporteClick);
  menuImprimir->addAction(QStringLiteral("Original"), this, &TfrmConsultasPersonalizadas::mnuReporteOriginalClick);
  btnImprimir->setMenu(menuImprimir);
  // In this mode a click on the button proper emits clicked, which prints directly, and only the
  // arrow opens the menu. The Excel button below works the same way.
  btnImprimir->setPopupMode(QToolButton::MenuButtonPopup);
  auto* menuExporta = new QMenu(btnExportaExcel);
  menuExporta->addAction(QStringLiteral("Exportar a HTML"), this,
                         [this] { ExportaVistaHTML(cxViewConsulta, edDescripcionConsulta->text()); });
  menuExporta->addAction(QStringLiteral("Exportar a XML"), this,
                         [this] { ExportaVistaXML(cxViewConsulta, edDescripcionConsulta->text()); });
  menuExporta->addAction(QStringLiteral("Exportar a TXT"), this,
                         [this] { ExportaVistaTXT(cxViewConsulta, edDescripcionConsulta->text()); });
  btnExportaExcel->setMenu(menuExporta);
  btnExportaExcel->setPopupMode(QToolButton::MenuButtonPopup);
  for (QToolButton* b : {btnOrdenar, sbFiltro, btnImprimir, btnExportaExcel}) vb->addWidget(b);
  vb->addStretch();
  cxViewConsulta = new GridKit(abajo);
  cxViewConsulta->setObjectName(QStringLiteral("cxViewConsulta"));
  // An empty model from the start means Muestra can always swap and delete the previous one
  // without a special case for the first result.
  modelo = new Filas({}, this);
  cxViewConsulta->setModel(modelo);
  ha->addWidget(spnlBarraIzquierda);
  ha->addWidget(cxViewConsulta, 1);

  auto* divisor = new QSplitter(Qt::Vertical, this);
  divisor->addWidget(arriba);
  divisor->addWidget(abajo);
  v->addWidget(divisor, 1);
  pnlProgreso = new QWidget(this);
  pnlProgreso->setObjectName(QStringLiteral("pnlProgreso"));
  auto* hp = new QHBoxLayout(pnlProgreso);
  hp->setContentsMargins(0, 0, 0, 0);
  lblProgreso = new QLabel(pnlProgreso);
  lblProgreso->setObjectName(QStringLiteral("lblProgreso"));
  btnCancelar = new QPushButton(QStringLiteral("Cancelar"), pnlProgreso);
  btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
  hp->addWidget(lblProgreso, 1);
  hp->addWidget(btnCancelar);
  v->addWidget(pnlProgreso);
  pnlProgreso->hide();
  // Sorting, filtering, printing and exporting need rows, so the bar stays disabled until Muestra
  // receives some.
  spnlBarraIzquierda->setEnabled(false);

  connect(btnNuevo, &QToolButton::clicked, this, &TfrmConsultasPersonalizadas::btnNuevoClick);
  connect(btnGuardar, &QToolButton::clicked, this, &TfrmConsultasPersonalizadas::btnGuardarClick);
  connect(btnSuprimir, &QToolButton::clicked, this, &TfrmConsultasPersonalizadas::btnSuprimirClick);
  connect(bbEjecutar, &QToolButton::clicked, this, &TfrmConsultasPersonalizadas::bbEjecutarClick);
  connect(sbSeleccionaConsultas, &QToolButton::clicked, this, &TfrmConsultasPersonalizadas::sbSeleccionaConsultasClick);
  connect(btnSeleccionaTablasYCampos, &QToolButton::clicked, this,
          &TfrmConsultasPersonalizadas::btnSeleccionaTablasYCamposClick);
  connect(TreeView, &QTreeWidget::itemDoubleClicked, this, &TfrmConsultasPersonalizadas::TreeViewDblClick);
  connect(TreeView, &QTreeWidget::itemExpanded, this, &TfrmConsultasPersonalizadas::PonImagen);
  connect(TreeView, &QTreeWidget::itemCollapsed, this, &TfrmConsultasPersonalizadas::PonImagen);
  connect(btnImprimir, &QToolButton::clicked, this, &TfrmConsultasPersonalizadas::mnuImprimirClick);
  connect(btnExportaExcel, &QToolButton::clicked, this,
          [this] { ExportaVistaExcel(cxViewConsulta, edDescripcionConsulta->text()); });
  connect(btnOrdenar, &QToolButton::clicked, this, &TfrmConsultasPersonalizadas::btnOrdenarClick);
  connect(sbFiltro, &QToolButton::clicked, this, &TfrmConsultasPersonalizadas::sbFiltroClick);
  connect(btnCancelar, &QPushButton::clicked, this, &TfrmConsultasPersonalizadas::btnCancelarClick);
  AtajoDeFrame(this, QKeySequence(QStringLiteral("Ctrl+U")), btnNuevo);
  AtajoDeFrame(this, QKeySequence(QStringLiteral("Ctrl+G")), btnGuardar);
  AtajoDeFrame(this, QKeySequence(QStringLiteral("Ctrl+Del")), btnSuprimir);

  TraeEstructura();
  Nuevo();
}

// Empties the record being edited but leaves nueva_, the grid and a running statement alone.
// Callers that change between inserting and updating must set nueva_ themselves.
void TfrmConsultasPersonalizadas::Nuevo() {
  clave_ = 0;
  edDescripcionConsulta->clear();
  mmSQL->clear();
}

// Picks the image number from the item's role and state. Role 0 is a table: 7 expanded, 5
// collapsed. Anything else is a column: one with children, or with "(+" in its text, gives 3
// expanded and 0 collapsed, and a plain one gives 1.
int TfrmConsultasPersonalizadas::ImagenNodo(const QTreeWidgetItem* nodo) {
  const bool expandido = nodo->isExpanded();
  if (nodo->data(0, Qt::UserRole).toInt() == 0) return expandido ? 7 : 5;
  if (nodo->childCount() > 0 || nodo->text(0).contains(QLatin1String("(+"))) return expandido ? 3 : 0;
  return 1;
}

// Called once for each item after the tree is filled, and again whenever an item expands or
// collapses, because the number depends on that state. The number is also kept on the item under
// kRolImagen.
void TfrmConsultasPersonalizadas::PonImagen(QTreeWidgetItem* nodo) {
  // The tree's image list: folders for tables, open folders with links for
  // columns that branch, a file for a plain column.
  static const QHash<int, QStyle::StandardPixmap> kImagenes{{0, QStyle::SP_DirLinkIcon},
                                                            {1, QStyle::SP_FileIcon},
                                                            {3, QStyle::SP_DirLinkOpenIcon},
                                                            {5, QStyle::SP_DirClosedIcon},
                                                            {7, QStyle::SP_DirOpenIcon}};
  const int imagen = ImagenNodo(nodo);
  nodo->setData(0, kRolImagen, imagen);
  nodo->setIcon(0, style()->standardIcon(kImagenes.value(imagen, QStyle::SP_FileIcon)));
}

// Empties the tree at once and refills it when the worker answers. The login is captured while the
// lambda is created, on the window's thread, so the worker does not use main_. A failed login or
// read becomes an empty list and ends in the same message as an empty dictionary; EstructuraLeida
// is emitted in either case.
void TfrmConsultasPersonalizadas::TraeEstructura() {
  TreeView->clear();
  lecturas_.Tarea(
      [login = LoginAparte::De(main_.ctx())](PasoTerminal&) {
        const auto r = login.Con([](Contexto& c) { return EstructuraDiccionario(c.db()); });
        return r ? r->valorO({}) : QVector<TablaDiccionario>();
      },
      this, [this](const QVector<TablaDiccionario>& tablas) {
        // Columns are counted apart from tables, because tables without a single column are
        // reported just like no tables at all.
        int campos = 0;
        for (const TablaDiccionario& t : tablas) {
          auto* it = new QTreeWidgetItem(TreeView, {t.tabla});
          it->setData(0, Qt::UserRole, 0);
          for (const QString& c : t.campos) {
            auto* campo = new QTreeWidgetItem(it, {c});
            campo->setData(0, Qt::UserRole, 1);
            ++campos;
          }
        }
        // Visits tables and columns alike. New items are collapsed, so tables get image 5 and
        // columns get 1, or 0 when their text contains "(+".
        for (QTreeWidgetItemIterator it(TreeView); *it; ++it) PonImagen(*it);
        if (tablas.isEmpty() || campos == 0)
          avisos::Error(QStringLiteral("Error: ¡El diccionario ha sido suprimido!"));
        emit EstructuraLeida();
      });
}

void TfrmConsultasPersonalizadas::TreeViewDblClick() {
  QTreeWidgetItem* it = TreeView->currentItem();
  // Role 1 marks a column. A double click on a table inserts nothing and leaves the tree's own
  // expanding to act.
  if (!it || it->data(0, Qt::UserRole).toInt() != 1) return;
  // Through the clipboard, pasted at the editor's cursor.
  QGuiApplication::clipboard()->setText(it->text(0) + QStringLiteral(", "));
  mmSQL->paste();
}

// The button's effect depends on the current item: a column is inserted at the cursor as with a
// double click, while a table replaces the whole text of the editor with the statement from
// ConsultaDeTabla.
void TfrmConsultasPersonalizadas::btnSeleccionaTablasYCamposClick() {
  QTreeWidgetItem* it = TreeView->currentItem();
  if (!it) return;
  if (it->data(0, Qt::UserRole).toInt() == 1)
    TreeViewDblClick();
  else
    mmSQL->setPlainText(ConsultaDeTabla(it->text(0)));
}

// Starts a run and returns without waiting for it; Termina takes over when the run ends. It may
// also return without starting one, when RevisaSQL refuses the text, so a caller that needs to
// know must ask Ejecutando() afterwards, as btnOrdenarClick does.
void TfrmConsultasPersonalizadas::bbEjecutarClick() {
  if (Ejecutando()) return;
  const QString texto = mmSQL->toPlainText();
  const QString refusal = RevisaSQL(texto);
  if (!refusal.isEmpty()) {
    avisos::Informacion(refusal);
    return;
  }
  // The run gets connection parameters and not the window's connection, and at most
  // kMaxFilasConsulta as its row limit. The window is its parent, so closing the window also
  // destroys a run that Termina has not released.
  corrida_ = new CorridaConsulta(ParametrosLectura(main_.ctx().db()), texto, kMaxFilasConsulta, this);
  connect(corrida_, &CorridaConsulta::Avance, this, [this](int filas) {
    // Progress may still arrive after a cancel request. The disabled button marks that state and
    // keeps the count from overwriting the cancelling message.
    if (btnCancelar->isEnabled())
      lblProgreso->setText(QStringLiteral("Ejecutando la consulta... %1 filas leídas").arg(enteros(filas)));
  });
  connect(corrida_, &CorridaConsulta::Terminada, this, &TfrmConsultasPersonalizadas::Termina);
  lblProgreso->setText(QStringLiteral("Ejecutando la consulta..."));
  btnCancelar->setEnabled(true);
  btnCancelar->show();
  pnlProgreso->show();
  bbEjecutar->setEnabled(false);
}

// Only asks the run to stop. corrida_ stays set and Ejecutar stays disabled until Terminada
// arrives, so a second run cannot overlap the one being cancelled.
void TfrmConsultasPersonalizadas::btnCancelarClick() {
  if (!Ejecutando()) return;
  corrida_->Cancela();
  btnCancelar->setEnabled(false);
  lblProgreso->setText(QStringLiteral("Cancelando la consulta..."));
}

void TfrmConsultasPersonalizadas::Termina() {
  // Copied out first, because the object is released on the next line and the result is needed to
  // the end of the method.
  const EjecucionConsulta e = corrida_->Ejecucion();
  // This slot is called from the run's own signal, so deleting it directly would destroy the
  // sender while it is still emitting.
  corrida_->deleteLater();
  corrida_ = nullptr;
  bbEjecutar->setEnabled(true);
  btnCancelar->hide();
  // Taken out before the early returns, so a cancelled or failed run also discards the requested
  // order and a later run cannot inherit it.
  const auto orden = std::exchange(ordenPendiente_, std::nullopt);
  // A cancellation is the user's own choice, so its message stays in the progress panel and no
  // dialog opens. The grid and ultima_ are emptied.
  if (e.lectura.estado == nativo::Lectura::Estado::Cancelada) {
    lblProgreso->setText(e.mensaje);
    Muestra(nativo::Lectura());
    return;
  }
  // The panel remains visible only to hold a notice about the result; otherwise it disappears with
  // the run.
  pnlProgreso->setVisible(!e.aviso.isEmpty());
  lblProgreso->setText(e.aviso);
  if (!e.mensaje.isEmpty()) {
    if (e.lectura.estado == nativo::Lectura::Estado::Error)
      avisos::Error(e.mensaje);
    else
      avisos::Informacion(e.mensaje);
    Muestra(nativo::Lectura());
    return;
  }
  Muestra(e.lectura);
  // Needs the new model that Muestra has just set. With keys (2 ascending, 0 descending) it sorts
  // by column 0 first and by column 2 last; rows equal in column 2 then keep their order by column
  // 0, which makes column 2 the main key.
  if (orden)
    for (auto k = orden->crbegin(); k != orden->crend(); ++k)
      cxViewConsulta->proxy()->sort(k->first, k->second ? Qt::DescendingOrder : Qt::AscendingOrder);
  if (!e.aviso.isEmpty()) avisos::Informacion(e.aviso);
}

// Shows a result by building a new model, as the columns differ from one statement to the next.
// The result is kept in ultima_ for reports. An empty Lectura clears the grid, its columns and the
// report data together.
void TfrmConsultasPersonalizadas::Muestra(const nativo::Lectura& l) {
  ultima_ = l;
  QVector<Filas::Columna> columnas;
  for (int c = 0; c < l.columnas.size(); ++c) {
    const TDic d = main_.ctx().Diccionario.Busca(l.columnas[c]);
    // value() gives 0 for a column without a listed scale, where indexing would go out of range.
    const int escala = l.escalas.value(c);
    // The heading is the dictionary's title, or the column's own name if that title is blank. The
    // lambdas take c by value because they outlive the loop: the first gives the raw value, the
    // second the text shown with the column's scale.
    columnas.append({d.Titulo.trimmed().isEmpty() ? l.columnas[c] : d.Titulo,
                     [c](const QVector<QVariant>& fila) { return fila.value(c); },
                     [c, escala](const QVector<QVariant>& fila) { return TextoNumerico(fila.value(c), escala); }});
  }
  auto* nuevo = new Filas(std::move(columnas), this);
  nuevo->ponFilas(l.filas);
  cxViewConsulta->setModel(nuevo);
  // The old model is deleted only after the grid has received the new one, so the view never
  // points at a destroyed model.
  delete std::exchange(modelo, nuevo);
  spnlBarraIzquierda->setEnabled(!l.filas.isEmpty());
}

// Nothing is stored here: the key is only read in advance, and nueva_ makes the next Guardar
// insert the record.
void TfrmConsultasPersonalizadas::btnNuevoClick() {
  Nuevo();
  nueva_ = true;
  const auto k = UltimaClaveConsulta(main_.ctx().db());
  if (!k.ok()) {
    avisos::Error(kError + k.error());
    return;
  }
  clave_ = *k;
  edDescripcionConsulta->setFocus();
}

// Loads a stored statement. Key 0 just leaves the window cleared. clave_ is set only once the row
// has been found, so after a failure or a missing row the report actions and Suprimir see no
// record.
void TfrmConsultasPersonalizadas::TraeConsulta(int clave) {
  Nuevo();
  if (clave == 0) return;
  // The namespace is needed because this method has the same name and would hide the free
  // function.
  const auto r = db25::TraeConsulta(main_.ctx().db(), clave);
  if (!r.ok()) {
    avisos::Error(kError + r.error());
    return;
  }
  // Two levels of answer: the outer result says whether the read worked, the inner optional
  // whether the row exists.
  if (!r->has_value()) {
    avisos::Informacion(QStringLiteral("Esta Consulta no ha sido registrada"));
    return;
  }
  clave_ = (*r)->ClaveConsulta;
  edDescripcionConsulta->setText((*r)->DescripcionConsulta);
  mmSQL->setPlainText((*r)->SQL);
}

void TfrmConsultasPersonalizadas::btnGuardarClick() {
  if (clave_ == 0 && !nueva_) {
    avisos::Informacion(QStringLiteral("Seleccione el Registro que desea Modificar"));
    return;
  }
  if (edDescripcionConsulta->text().trimmed().isEmpty()) {
    avisos::Advertencia(QStringLiteral("Falta la descripción"));
    return;
  }
  // A new record has no row to look for. For an existing one only a definite "not there" stops the
  // save; if the check itself fails, the write goes ahead and gives its own outcome.
  if (!nueva_) {
    const auto e = ExisteClaveConsulta(main_.ctx().db(), clave_);
    if (e.ok() && !*e) {
      avisos::Informacion(QStringLiteral("La consulta ha sido suprimida por otro medio"));
      return;
    }
  }
  const bool nueva = nueva_;
  // The record is gathered here, on the window's thread, because the worker must not read widgets.
  // What is typed after the click is not part of this save.
  const Consulta c{clave_, edDescripcionConsulta->text(), main_.ctx().gUserName, QDate::currentDate(),
                   mmSQL->toPlainText()};
  escribe(
      (nueva ? QStringLiteral("Consultas Personalizada. Añadió: ") : QStringLiteral("Consultas Personalizada. Modificó: ")) +
          QString::number(clave_),
      [c, nueva](Contexto& x) { return GuardaConsulta(x.db(), c, nueva); },
      [this, nueva] {
        avisos::Informacion(nueva ? QStringLiteral("El registro ha sido Añadido")
                                  : QStringLiteral("El registro ha sido Modificado"));
        nueva_ = false;
      });
}

// Common path of saving and deleting. One write runs at a time: a call during another returns
// without doing anything, and both buttons stay disabled until the outcome arrives. The write and
// its log text go together to EscribeConBitacora on a separate login.
void TfrmConsultasPersonalizadas::escribe(const QString& bitacora, std::function<Resultado<>(Contexto&)> escritura,
                                          std::function<void()> hecho) {
  if (Guardando()) return;
  for (QWidget* b : {static_cast<QWidget*>(btnGuardar), static_cast<QWidget*>(btnSuprimir)}) b->setEnabled(false);
  trabajo_.Tarea(
      [login = LoginAparte::De(main_.ctx()), bitacora, escritura = std::move(escritura)](PasoTerminal&) {
        return EscribeConBitacora(login, bitacora, escritura);
      },
      this, [this, hecho = std::move(hecho)](const SalidaEscritura& s) {
        for (QWidget* b : {static_cast<QWidget*>(btnGuardar), static_cast<QWidget*>(btnSuprimir)}) b->setEnabled(true);
        // hecho runs only if MuestraEscritura returns true, so after a failure the window keeps
        // its state and the user can try again. GuardadoMostrado follows in both cases.
        if (MuestraEscritura(s, kError)) hecho();
        emit GuardadoMostrado();
      });
}

void TfrmConsultasPersonalizadas::btnSuprimirClick() {
  if (clave_ == 0) {
    avisos::Informacion(QStringLiteral("Seleccione el Registro que desea Suprimir"));
    return;
  }
  const auto e = ExisteClaveConsulta(main_.ctx().db(), clave_);
  if (e.ok() && !*e) {
    avisos::Informacion(QStringLiteral("La consulta ha sido suprimida por otro medio"));
    return;
  }
  // A write in progress is tested before asking, so the user does not confirm a deletion that
  // escribe would then drop.
  if (Guardando() || !avisos::Pregunta(QStringLiteral("¿Esta seguro de suprimir este registro?"))) return;
  // The worker uses this copy, since clave_ may change while the deletion runs.
  const int clave = clave_;
  escribe(
      QStringLiteral("Consultas Personalizada. Suprimió: ") + QString::number(clave),
      [clave](Contexto& x) { return SuprimeConsulta(x.db(), clave); },
      [this] {
        avisos::Informacion(QStringLiteral("El registro ha sido Suprimido"));
        // Nuevo() does not touch nueva_, so it is reset here. With clave_ at 0 and nueva_ false,
        // Guardar then asks for a record to be selected.
        nueva_ = false;
        Nuevo();
      });
}

void TfrmConsultasPersonalizadas::sbSeleccionaConsultasClick() {
  Selecciona(QStringLiteral("TfrmSeleccionarConsultas"), this, sbSeleccionaConsultas,
             QStringLiteral("ConsultasPersonalizadas"));
  // A positive key makes the next Guardar an update, with its check that the record still exists.
  if (clave_ > 0) nueva_ = false;
}

// Answers the names listed in Fuente(), so a new variable has to be added in both places. An
// unknown name gives an invalid QVariant.
QVariant TfrmConsultasPersonalizadas::Variable(const QString& nombre) const {
  const Contexto& c = const_cast<TMainForm&>(main_).ctx();
  if (nombre == QLatin1String("Empresa")) return c.gRFC + QLatin1Char(' ') + c.gEmpresa.RazonSocial;
  if (nombre == QLatin1String("Version")) return kVersionPrograma;
  if (nombre == QLatin1String("DataBaseName")) return c.db().hostName() + QLatin1Char(':') + c.db().databaseName();
  if (nombre == QLatin1String("UserName")) return c.gUserName;
  if (nombre == QLatin1String("Password")) return QString();
  if (nombre == QLatin1String("DescripcionConsulta")) return edDescripcionConsulta->text();
  return {};
}

// Copies the rows of ultima_ in the order they were read; the statement is not run again, and the
// grid's sorting and filters do not carry over. The variable lambda holds this, so the source must
// not be asked for variables after the window is gone.
std::unique_ptr<reportes::FuenteTabla> TfrmConsultasPersonalizadas::Fuente() const {
  auto f = std::make_unique<reportes::FuenteTabla>(ultima_.columnas);
  for (const auto& fila : ultima_.filas) f->agregaFila(fila);
  f->estableceVariables({QStringLiteral("Empresa"), QStringLiteral("Version"), QStringLiteral("DataBaseName"),
                         QStringLiteral("UserName"), QStringLiteral("Password"), QStringLiteral("DescripcionConsulta")},
                        [this](const QString& n) { return Variable(n); });
  return f;
}

void TfrmConsultasPersonalizadas::mnuImprimirClick() {
  if (clave_ == 0) return;
  auto f = Fuente();
  // A stored layout wins; without one the rows print as a plain table titled with the description.
  // The source is moved inside the branch, which returns, so it is still whole for the table
  // below.
  if (const auto guardada = avisos::ValorO(main_.ctx().TraeReporte(clave_), {})) {
    reportes::MuestraReporte(this, *guardada, kIncluida, std::move(f));
    return;
  }
  reportes::OpcionesTabla o;
  o.titulo = edDescripcionConsulta->text();
  reportes::MuestraTabla(this, std::move(f), o);
}

void TfrmConsultasPersonalizadas::mnuDisenarReporteClick() {
  if (clave_ == 0) return;
  const auto f = Fuente();
  QByteArray nueva;
  // The designer opens with the stored layout, or with an empty one if there is none, and the new
  // layout is written only when DisenaReporte returns true.
  if (reportes::DisenaReporte(this, avisos::ValorO(main_.ctx().TraeReporte(clave_), {}).value_or(QByteArray()),
                              kIncluida, *f, &nueva))
    avisos::MuestraError(main_.ctx().ActualizaReporte(clave_, nueva));
}

// Stores an empty layout under the statement's key in place of the designed one.
void TfrmConsultasPersonalizadas::mnuReporteOriginalClick() {
  if (clave_ == 0) return;
  avisos::MuestraError(main_.ctx().ActualizaReporte(clave_, QByteArray()));
}

void TfrmConsultasPersonalizadas::btnOrdenarClick() {
  // The statement is the user's own text: the answer orders the grid's rows once
  // the statement has run again, keys applied last to first on the stable sort
  // of the view.
  if (Ejecutando()) return;
  const auto o = TfrmOrdenarEx::Ejecuta(this, cxViewConsulta);
  if (!o) return;
  QList<QPair<int, bool>> claves;
  // The dialog counts columns from 1 and the proxy from 0, so column 3 becomes index 2.
  for (const auto& k : *o) claves.append({k.columna - 1, k.descendente});
  bbEjecutarClick();
  // The keys wait for Termina only if a run really started. After a refused statement they are
  // dropped, so they cannot reorder some later run.
  if (Ejecutando()) ordenPendiente_ = claves;
}

// The filters and sorting by header click are switched on and off together, with filtros_ holding
// the current state.
void TfrmConsultasPersonalizadas::sbFiltroClick() {
  filtros_ = !filtros_;
  cxViewConsulta->muestraFiltros(filtros_);
  cxViewConsulta->tabla()->setSortingEnabled(filtros_);
}

void TfrmConsultasPersonalizadas::mnuFuenteClick() {
  bool ok = false;
  const QFont f = QFontDialog::getFont(&ok, mmSQL->font(), this, QStringLiteral("Fuente"));
  if (ok) mmSQL->ponFuente(f);
}

// Opens with the part's present colour. Cancelling the dialog gives an invalid colour, which
// leaves the editor unchanged.
void TfrmConsultasPersonalizadas::EligeColor(int parte) {
  const auto p = EditorSQL::Parte(parte);
  const QColor c = QColorDialog::getColor(mmSQL->color(p), this, QStringLiteral("Color"));
  if (c.isValid()) mmSQL->ponColor(p, c);
}

// The menu table holds slots without arguments, so each part needs its own small method to pass
// its value to EligeColor.
void TfrmConsultasPersonalizadas::mnuColorClick() { EligeColor(int(EditorSQL::Parte::Fondo)); }
void TfrmConsultasPersonalizadas::mnuColorComandosClick() { EligeColor(int(EditorSQL::Parte::Comandos)); }
void TfrmConsultasPersonalizadas::mnuColorCadenasClick() { EligeColor(int(EditorSQL::Parte::Cadenas)); }
void TfrmConsultasPersonalizadas::mnuColorTextoClick() { EligeColor(int(EditorSQL::Parte::Texto)); }
void TfrmConsultasPersonalizadas::mnuColorComentariosClick() { EligeColor(int(EditorSQL::Parte::Comentarios)); }

void TfrmConsultasPersonalizadas::mnuAbrirClick() {
  const QString ruta = QFileDialog::getOpenFileName(this, QStringLiteral("Abrir"), main_.ctx().gDirectorio, kFiltroSQL);
  if (ruta.isEmpty()) {
    avisos::Simple(kArchivoInvalido);
    return;
  }
  // The file is read on the window's worker; the editor takes it when it arrives.
  lecturas_.Tarea([ruta](PasoTerminal&) { return leeArchivo(ruta); }, this, [this](const ArchivoLeido& a) {
    // On an error the editor keeps the text it had.
    if (!a.error.isEmpty()) {
      avisos::Error(a.error);
      return;
    }
    // Only the text changes: clave_ and the description stay, so a later Guardar stores the file's
    // text under the current record.
    mmSQL->setPlainText(a.texto);
  });
}

void TfrmConsultasPersonalizadas::mnuGuardarComoClick() {
  QString ruta =
      QFileDialog::getSaveFileName(this, QStringLiteral("Guardar como"), main_.ctx().gDirectorio, kFiltroSQL);
  if (ruta.isEmpty()) {
    avisos::Simple(kArchivoInvalido);
    return;
  }
  // The extension is added only if there is none: "ventas" becomes "ventas.sql", while
  // "ventas.txt" stays as typed.
  if (QFileInfo(ruta).suffix().isEmpty()) ruta += QStringLiteral(".sql");
  // The text is captured before the task starts, as the worker must not read the editor. A
  // successful write shows no message.
  lecturas_.Tarea([ruta, texto = mmSQL->toPlainText()](PasoTerminal&) { return escribeArchivo(ruta, texto); }, this,
                  [](const QString& error) {
                    if (!error.isEmpty()) avisos::Error(error);
                  });
}

}  // namespace tornix::db25
