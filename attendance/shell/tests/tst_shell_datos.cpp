// The shell on a fresh company database: the dictionary editor hosted as a
// module, dictionary titles on a list grid, the grid exports, and the audit row
// of the window's close.
#include "attendance/context/ModeloConsulta.h"
#include "attendance/db/testsupport/TestDb.h"
#include "attendance/shell/Diccionario.h"
#include "attendance/shell/ExportaVista.h"
#include "attendance/shell/Main.h"
#include "attendance/shell/RegistroShell.h"
#include "shared/widgets/GridKit.h"
#include "shared/widgets/Mensajes.h"
#include "shared/Transaccion.h"
#include "testsupport/TestSupport.h"

#include <QFile>
#include <QHeaderView>
#include <QSqlQuery>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

using namespace tornix;
using namespace tornix::db25;

namespace {

// Each test builds one of these first and checks base.ok() and conectada itself, because a QVERIFY
// inside the constructor would only return from the constructor. The window is declared after the
// database and the message list it depends on, so it is destroyed before them.
struct Sesion {
  test::TestHome home;
  test::TestDb base;
  QStringList mensajes;
  std::unique_ptr<TMainForm> m;
  bool conectada = false;

  Sesion() {
    InstalaAvisos();
    // Each message is answered with Aceptar and its text kept in order. The lambda holds `this`,
    // so a Sesion must stay where it was built until its destructor removes the interceptor.
    mensajes::EstableceInterceptor([this](mensajes::Tipo, const QString&, const QString& t) {
      mensajes << t;
      return mensajes::Aceptar;
    });
    // The registrations belong to the class, not to a window, so they are cleared before
    // registering again; otherwise the second test's Sesion would add to the first one's.
    TMainForm::QuitaRegistros();
    registraShell();
    m = std::make_unique<TMainForm>();
    conectada = m->ctx().Conecta(base.parametros()).ok();
    m->ctx().gUserName = QStringLiteral("SYSDBA");
    m->InitAccesos();
    m->CreaMenus();
    m->PoneAccesos(AccesosAdministrador());
  }
  // The window goes while the interceptor is still set, so a message raised during its destruction
  // still lands in `mensajes`.
  ~Sesion() {
    m.reset();
    mensajes::EstableceInterceptor({});
  }
  // First column of the first row. A failed query and an empty result both give an invalid
  // QVariant, whose text is empty, so comparing it with a non-empty text fails in either case.
  QVariant valor(const QString& sql) {
    QSqlQuery q(m->ctx().db());
    return q.exec(sql) && q.next() ? q.value(0) : QVariant();
  }
  bool ejecuta(const QString& sql) { return ejecutaEnTransaccion(m->ctx().db(), sql).ok(); }
};

// The file is opened without QIODevice::Text, so its "\r\n" line ends survive for the test that
// splits on them. A file that cannot be opened reads as empty.
QString lee(const QString& archivo) {
  QFile f(archivo);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

}  // namespace

class TstShellDatos : public QObject {
  Q_OBJECT

 private slots:
  // The editor opens as option 50, saves each row under its own table and field
  // and reloads the window's dictionary; a grid opened afterwards shows the new title.
  void editorDelDiccionario() {
    Sesion s;
    QVERIFY(s.base.ok() && s.conectada);
    QVERIFY(s.ejecuta("Delete From Diccionario"));
    QVERIFY(
        s.ejecuta("Insert Into Diccionario (Tabla,Campo,Titulo,Descripcion,Alineacion) "
                  "Values ('Asistencia','ClaveEmpleado','Empleado','d','C')"));
    // The same field under a second table: a save keyed by Campo alone would change both titles,
    // which the two title checks after the first save would show.
    QVERIFY(
        s.ejecuta("Insert Into Diccionario (Tabla,Campo,Titulo,Descripcion,Alineacion) "
                  "Values ('Empleados','ClaveEmpleado','Clave','d','C')"));
    QVERIFY(s.m->ctx().TraeDiccionario().ok());
    s.m->ctx().gBitacora = 1;
    auto* editor = qobject_cast<TfrmDiccionario*>(s.m->AbreOpcion(50));
    QVERIFY(editor);
    QCOMPARE(s.m->sPageControl->widget(0)->objectName(), QStringLiteral("tsDiccionario"));
    QTableWidget* g = editor->sgDiccionario;
    QCOMPARE(g->rowCount(), 2);
    // Rows come ordered by table, Asistencia at 0 and Empleados at 1; the edits below rely on that
    // order.
    QCOMPARE(g->item(1, TfrmDiccionario::Tabla)->text(), QStringLiteral("Empleados"));
    QVERIFY(!(g->item(0, TfrmDiccionario::Campo)->flags() & Qt::ItemIsEditable));
    g->item(1, TfrmDiccionario::Titulo)->setText(QStringLiteral("Clave del empleado"));
    editor->btnGuardar->click();
    // The whole list is compared, so any extra message, such as an error, fails here too.
    QCOMPARE(s.mensajes, QStringList{QStringLiteral("Los datos del Diccionario han sido actualizados")});
    QCOMPARE(s.valor("Select Titulo From Diccionario Where Tabla='Empleados'").toString(),
             QStringLiteral("Clave del empleado"));
    QCOMPARE(s.valor("Select Titulo From Diccionario Where Tabla='Asistencia'").toString(), QStringLiteral("Empleado"));
    QCOMPARE(s.valor("Select Referencia From Bitacora").toString(), QStringLiteral("Diccionario. Modificó"));

    // Changes row 0 behind the open editor, whose grid still says "Empleado". The next save puts
    // that text back over "Num. empleado", although only row 1 was edited.
    QVERIFY(s.ejecuta("Update Diccionario Set Titulo='Num. empleado' Where Tabla='Asistencia'"));
    g->item(1, TfrmDiccionario::Titulo)->setText(QStringLiteral("Empleado (alta)"));
    editor->btnGuardar->click();
    ModeloConsulta modelo;
    // rdb$database is Firebird's one-row system table, so the column comes from no company table
    // and its title has to be found by field name alone. Firebird returns the unquoted alias in
    // capitals, so the match must also ignore case.
    modelo.setQuery(QStringLiteral("Select 7 as ClaveEmpleado From rdb$database"), s.m->ctx().db());
    GridKit grid;
    grid.setModel(&modelo);
    s.m->ctx().Diccionario.AplicaTitulos(modelo);
    // The save wrote back the grid's own texts: the alphabetically first table wins.
    QCOMPARE(grid.tabla()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Empleado"));
  }

  // A grid view exports the rows that pass its filter in the query's order, with
  // every column; a data grid every row and its visible columns.
  void exportaciones() {
    Sesion s;
    QVERIFY(s.base.ok() && s.conectada);
    // The filter "ventas" keeps rows 1 and 3 and drops 2, whose accent also tests the encoding of
    // the HTML export.
    for (const char* fila : {"(1,'Ventas','VTA')", "(2,'Almacén','ALM')", "(3,'Ventas Norte','VTN')"})
      QVERIFY(s.ejecuta(QStringLiteral("Insert Into Departamentos (ClaveDepartamento,DescripcionDepartamento,"
                                       "DescripcionDepartamentoCorta) Values %1")
                            .arg(QString::fromUtf8(fila))));
    ModeloConsulta modelo;
    modelo.setQuery(QStringLiteral("Select ClaveDepartamento, DescripcionDepartamento, DescripcionDepartamentoCorta "
                                   "From Departamentos Order By ClaveDepartamento"),
                    s.m->ctx().db());
    GridKit grid;
    grid.setModel(&modelo);
    // On screen the rows now run 3, 1. The text export must still give 1, 3, so a file written in
    // the view's order fails below.
    grid.tabla()->sortByColumn(0, Qt::DescendingOrder);
    grid.setFiltro(1, QStringLiteral("ventas"));
    grid.ocultaColumna(2, true);
    const QString txt = s.home.ruta(QStringLiteral("deptos.txt"));
    QVERIFY(EscribeExportacion(grid, Formato::Vista, TipoExporta::TXT, QStringLiteral("Departamentos"), txt));
    const QStringList lineas = lee(txt).split(QStringLiteral("\r\n"));
    // simplified() collapses the padding, so this checks names and order only. The third name is
    // there although its column is hidden.
    QCOMPARE(lineas[4].simplified(),
             QStringLiteral("CLAVEDEPARTAMENTO DESCRIPCIONDEPARTAMENTO DESCRIPCIONDEPARTAMENTOCORTA"));
    // The second column starts at offset 27, so the first 12 characters hold nothing but the
    // number and its padding.
    QCOMPARE(lineas[5].left(12).trimmed(), QStringLiteral("1"));
    QVERIFY(lineas[6].startsWith(QStringLiteral("3")));
    QCOMPARE(lineas.size(), 9);  // header, two rows, a final empty line
    // Widths: a small integer field named longer than its size, a text of 100 characters.
    QCOMPARE(lineas[5].indexOf(QStringLiteral("Ventas")), 27);

    const QString html = s.home.ruta(QStringLiteral("deptos.html"));
    QVERIFY(EscribeExportacion(grid, Formato::Grid, TipoExporta::HTML, QStringLiteral("Departamentos"), html));
    const QString h = lee(html);
    // Almacén does not pass the filter, so finding it shows that this format ignores the filter.
    // It also proves the file was read, without which the next check would pass on an empty text.
    QVERIFY(h.contains(QStringLiteral("Almacén")));
    QVERIFY(!h.contains(QStringLiteral("VTA")));  // hidden column
    const QString xlsx = s.home.ruta(QStringLiteral("deptos.xlsx"));
    QVERIFY(EscribeExportacion(grid, Formato::Vista, TipoExporta::Excel, QStringLiteral("Departamentos"), xlsx));
    QVERIFY(QFileInfo(xlsx).size() > 0);
    // The folder does not exist, so the export has to report failure through its result.
    QVERIFY(!EscribeExportacion(grid, Formato::Vista, TipoExporta::HTML, QStringLiteral("x"),
                                s.home.ruta(QStringLiteral("no/existe/x.html"))));
  }

  // The audit row is read through the closed window's own context, so close() must leave the
  // window alive and its connection usable.
  void cierreConBitacora() {
    Sesion s;
    QVERIFY(s.base.ok() && s.conectada);
    s.m->ctx().gBitacora = 1;
    s.m->close();
    QCOMPARE(s.valor("Select Referencia From Bitacora").toString(), QStringLiteral("Salió del sistema"));
  }
};

QTEST_MAIN(TstShellDatos)
#include "tst_shell_datos.moc"
