/*
 * Makes the absence and overtime workbooks and imports absences, employees, departments and
 * positions from a Firebird database. The mode combo switches between the two sets of tabs. To
 * export, bbCalcularClick fills the grid and btnGuardarClick turns that grid into an .xls file. To
 * import, btnConectarClick opens the database, sorts its tables by page and loads the first of
 * each; eligeTabla loads another, and importa writes the loaded one. The connection sits in noi_,
 * and the tasks sent to trabajo() open it, read from it and finally close it.
 */
#include "NOI5.h"

#include "attendance/context/Avisos.h"
#include "attendance/shell/DerechoModificar.h"
#include "attendance/shell/Main.h"
#include "shared/Conexion.h"
#include "shared/Instalacion.h"
#include "shared/xls/LibroXls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace tornix::nomina {

namespace {

// DataBase reads the connection settings under this key and btnConectarClick writes them there, so
// both must use the same one.
const QString kClave = QStringLiteral("Tornix");
// Indexed by import page, with absences at 0 and employees at 1. The rows of nombres, the listas
// arrays in btnConectarClick and the switch in importa follow this order.
const CatalogoDestino kListas[4] = {CatalogoDestino::Incidencias, CatalogoDestino::Empleados, CatalogoDestino::Departamentos, CatalogoDestino::Puestos};

// Sets the range before the value, since a new QSpinBox would cut anything above 99.
QSpinBox* entero(const char* nombre, int valor) {
  auto* s = Nombrado(new QSpinBox, nombre);
  s->setRange(0, 9999);
  s->setValue(valor);
  return s;
}

}  // namespace

// Holds the connection apart from the frame. Queued tasks share it through a shared_ptr, so it
// stays alive for them even when the frame is already gone.
struct TfrmNOI5::ConexionNoi {
  std::unique_ptr<Conexion> c;
  // Made at first use, on the worker.
  Conexion& conexion() {
    // Created here and not in the constructor because a Qt SQL connection must be used from the
    // thread that made it. Later calls return the same object, so connecting again reuses it.
    if (!c) c = std::make_unique<Conexion>(QStringLiteral("NOI5"));
    return *c;
  }
  // Before the first connection this gives an invalid QSqlDatabase instead of following a null
  // pointer.
  QSqlDatabase db() const { return c ? c->db() : QSqlDatabase(); }
};

// noi_ starts as an empty holder, so opening this page contacts no NOI server; that waits for
// btnConectarClick.
TfrmNOI5::TfrmNOI5(db25::TMainForm& main, QWidget* parent)
    : FrameNomina(main,
                  {QStringLiteral("NOI5"), QStringLiteral("Empleados Seleccinados NOI"), "sbImprimir",
                   QStringLiteral("NOI 5.0")},
                  parent),
      noi_(std::make_shared<ConexionNoi>()) {
  setObjectName(QStringLiteral("TfrmNOI5"));
  BarraDeModo(&cbExportaImporta, &lblDBConexion);

  QVBoxLayout* cuerpo = nullptr;
  tsExportar = pagina("tsExportar", QStringLiteral("Exportar incidencias"), &cuerpo);
  auto* ajustes = new QHBoxLayout;
  cuerpo->addLayout(ajustes);
  rgRedondeo = NuevoRedondeo(this, QStringLiteral("Redondeo Horas Extras"), 0, ajustes);
  auto* f = new QFormLayout;
  ajustes->addLayout(f);
  edAusentismo = entero("edAusentismo", 2);
  cbReferencia = Nombrado(new QCheckBox(QStringLiteral("Usar referencia")), "cbReferencia");
  edDiasPorSemana = entero("edDiasPorSemana", 3);
  edHorasPorDia = entero("edHorasPorDia", 3);
  f->addRow(QStringLiteral("Clave Ausentismo por default:"), edAusentismo);
  f->addRow(cbReferencia);
  f->addRow(QStringLiteral("Días por semana:"), edDiasPorSemana);
  f->addRow(QStringLiteral("Horas por día:"), edHorasPorDia);
  auto* f2 = new QFormLayout;
  ajustes->addLayout(f2);
  dtFechaINI = NuevaFecha("dtFechaINI");
  dtFechaFIN = NuevaFecha("dtFechaFIN");
  f2->addRow(QStringLiteral("Período del"), dtFechaINI);
  f2->addRow(QStringLiteral("al"), dtFechaFIN);
  cbTipoExportacion = Nombrado(new QComboBox, "cbTipoExportacion");
  // Index 0 means absences: bbCalcularClick and btnGuardarClick compare currentIndex() with 0, so
  // the order of these texts matters.
  cbTipoExportacion->addItems({QStringLiteral("Faltas"), QStringLiteral("Horas Extra")});
  f2->addRow(cbTipoExportacion);
  bbCalcular = Nombrado(new QPushButton(QStringLiteral("Calcular")), "bbCalcular");
  f2->addRow(bbCalcular);
  ajustes->addStretch();
  pgIncidencias = NuevaRejilla("pgIncidencias", this);
  cuerpo->addWidget(pgIncidencias, 1);

  // pagina points cuerpo at the new page, so what is added from here on lands on the database tab
  // and no longer on the export tab.
  tsDB = pagina("tsDB", QStringLiteral("Base de Datos"), &cuerpo);
  auto* fdb = new QFormLayout;
  cuerpo->addLayout(fdb);
  edServidor = Nombrado(new QLineEdit, "edServidor");
  edDataBase = Nombrado(new QLineEdit, "edDataBase");
  edUsuario = Nombrado(new QLineEdit, "edUsuario");
  edClave = Nombrado(new QLineEdit, "edClave");
  // The password is neither stored by btnConectarClick nor filled in by DataBase, so it has to be
  // typed again in each new frame.
  edClave->setEchoMode(QLineEdit::Password);
  auto* bbDataBase = Nombrado(new QToolButton, "bbDataBase");
  bbDataBase->setText(QStringLiteral("..."));
  auto* fila = new QHBoxLayout;
  fila->addWidget(edDataBase, 1);
  fila->addWidget(bbDataBase);
  fdb->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
  for (QLineEdit* e : {edServidor, edDataBase, edUsuario, edClave}) e->setMinimumWidth(320);
  fdb->addRow(QStringLiteral("Servidor"), edServidor);
  fdb->addRow(QStringLiteral("Base de Datos"), fila);
  fdb->addRow(QStringLiteral("Usuario"), edUsuario);
  fdb->addRow(QStringLiteral("Clave"), edClave);
  auto* btnConectar = Nombrado(new QPushButton(QStringLiteral("Conectar")), "btnConectar");
  fdb->addRow(btnConectar);
  cuerpo->addStretch();
  connect(btnConectar, &QPushButton::clicked, this, &TfrmNOI5::btnConectarClick);
  // Enter in any of the four fields does the same as the Conectar button.
  for (QLineEdit* e : {edServidor, edDataBase, edUsuario, edClave})
    connect(e, &QLineEdit::returnPressed, this, &TfrmNOI5::btnConectarClick);
  // The dialog opens at the path already entered, and cancelling leaves that path as it was.
  connect(bbDataBase, &QToolButton::clicked, this, [this] {
    const QString a = QFileDialog::getOpenFileName(this, QString(), edDataBase->text(), QStringLiteral("fdb (*.fdb)"));
    if (!a.isEmpty()) edDataBase->setText(a);
  });

  // One row per page. The columns are the object names of page, table combo, label, import button
  // and progress bar, then the tab title, which is why column 5 is passed second in the call
  // below.
  const char* nombres[4][6] = {{"tsImportarFaltas", "cbTablasFaltas", "lblTablaFaltas", "btnImportaFaltas",
                                "ProgressBarFaltas", "Importar Faltas"},
                               {"tsImportaEmpleados", "cbTablasEmpleados", "lblTablaEmpleados", "sbImportaEmpleados",
                                "ProgressBarEmpleados", "Importar empleados"},
                               {"tsImportaDepartamentos", "cbDepartamentos", "lblTablaDepartamentos",
                                "sbImportaDepartamentos", "ProgressBarDepartamentos", "Importar departamentos"},
                               {"tsImportaPuestos", "cbPuestos", "lblTablaPuestos", "sbImportaPuestos",
                                "ProgressBarPuestos", "Importar puestos"}};
  for (int p = 0; p < 4; ++p) {
    paginas_[p] = NuevaPaginaImportacion(sPageControl, nombres[p][0], QString::fromUtf8(nombres[p][5]), "",
                                         nombres[p][2], nombres[p][3], nombres[p][4]);
    // Tables are picked from the combo here, so the page's button for opening a file is not
    // needed.
    paginas_[p].abrir->hide();
    combos[p] = Nombrado(new QComboBox, nombres[p][1]);
    // Depends on the layout built by NuevaPaginaImportacion: the first item of the page's layout
    // has to be a box layout, because static_cast does not check it. The combo goes in front at
    // index 0.
    static_cast<QBoxLayout*>(paginas_[p].pagina->layout()->itemAt(0)->layout())->insertWidget(0, combos[p], 1);
    MuestraDestino(paginas_[p].destino, main_.ctx().db(), kListas[p]);
    // textActivated fires on a user's choice and not on clear or addItems, so refilling the combos
    // after connecting does not start extra reads.
    connect(combos[p], &QComboBox::textActivated, this, [this, p] { eligeTabla(p); });
    connect(paginas_[p].importar, &QPushButton::clicked, this, [this, p] { importa(p); });
  }
  edStatusEmpleado = Nombrado(new QLineEdit(QStringLiteral("A")), "edStatusEmpleado");
  // The status is a single character, and importa passes it on for the employees page.
  edStatusEmpleado->setMaxLength(1);
  // Runs after the loop because page 1 must exist. Its combo is already at index 0, so the label
  // goes to 1 and the edit box to 2.
  static_cast<QBoxLayout*>(paginas_[1].pagina->layout()->itemAt(0)->layout())
      ->insertWidget(1, new QLabel(QStringLiteral("Solo empleados con Status:")));
  static_cast<QBoxLayout*>(paginas_[1].pagina->layout()->itemAt(0)->layout())->insertWidget(2, edStatusEmpleado);

  connect(cbExportaImporta, &QComboBox::currentIndexChanged, this, &TfrmNOI5::cbExportaImportaChange);
  // A new start date moves the end date to the same day. For a longer period the start has to be
  // chosen first and the end afterwards.
  connect(dtFechaINI, &QDateEdit::dateChanged, dtFechaFIN, &QDateEdit::setDate);
  connect(bbCalcular, &QPushButton::clicked, this, &TfrmNOI5::bbCalcularClick);
  connect(btnGuardar, &QPushButton::clicked, this, &TfrmNOI5::btnGuardarClick);
  // The saved connection fields are loaded, then the dates and grid are reset. The mode handler is
  // called by hand because its signal has not fired yet and the tabs need their first visibility.
  DataBase();
  Nuevo();
  cbExportaImportaChange();
}

// The task carries its own copy of the shared pointer, which keeps the holder alive until the
// connection has been reset, even though the member noi_ goes away with the frame.
TfrmNOI5::~TfrmNOI5() {
  // Closed on its thread, after the run in progress.
  trabajo().Envia([noi = noi_] { noi->c.reset(); });
}

// Restores server, database and user from the last connection attempt. A server that is missing or
// just spaces falls back to the one in the main context.
void TfrmNOI5::DataBase() {
  const auto r = registro(kClave);
  edServidor->setText(r->value(QStringLiteral("ServidorNOI")).toString());
  edDataBase->setText(r->value(QStringLiteral("DataBaseNOI")).toString());
  edUsuario->setText(r->value(QStringLiteral("UsuarioNOI")).toString());
  if (edServidor->text().trimmed().isEmpty()) edServidor->setText(main_.ctx().gServidor);
}

// Starts with the absence layout; bbCalcularClick puts in the layout of the chosen type when it
// runs.
void TfrmNOI5::Nuevo() {
  FrameNomina::Nuevo();
  dtFechaINI->setDate(QDate::currentDate());
  dtFechaFIN->setDate(QDate::currentDate());
  MuestraRejilla(pgIncidencias, noi5::RejillaFaltas());
  formatoRejilla(true);
}

// Columns count from 1, so a width is found at anchos[c - 1]. For absences, columns 4 and 10 are
// left-aligned, and column 4 takes anchos[3], which is 120.
void TfrmNOI5::formatoRejilla(bool faltas) {
  QVector<FormatoColumna> f;
  if (faltas) {
    const int anchos[] = {100, 80, 80, 120, 100, 100, 100, 100, 100, 200};
    for (int c = 1; c <= 10; ++c)
      f << FormatoColumna{c, c == 4 || c == 10 ? Qt::AlignLeft : Qt::AlignRight, c == 3 || c == 5 || c == 7 ? 0 : -1,
                          false, anchos[c - 1]};
  } else {
    // Overtime shows no decimals when rounding to whole hours and two otherwise, in columns 3 to
    // 11; the remaining columns get -1. The rounding choice is read when the grid is formatted.
    const int decimales = rgRedondeo->checkedId() == int(Redondeo::HorasCompletas) ? 0 : 2;
    for (int c = 1; c <= 12; ++c)
      f << FormatoColumna{c, c == 12 ? Qt::AlignLeft : Qt::AlignRight, c >= 3 && c <= 11 ? decimales : -1, false,
                          c == 12            ? 200
                          : c == 1 || c == 4 ? 100
                                             : 80};
  }
  FormateaRejilla(pgIncidencias, f);
}

// Index 0 is export. The tabs are shown or hidden first and the current one is chosen last, since
// the target may have been hidden until then. The connection label belongs to import mode.
void TfrmNOI5::cbExportaImportaChange() {
  const bool exporta = cbExportaImporta->currentIndex() == 0;
  for (QWidget* p : {tsEmpleados, tsExportar}) sPageControl->setTabVisible(sPageControl->indexOf(p), exporta);
  sPageControl->setTabVisible(sPageControl->indexOf(tsDB), !exporta);
  for (const auto& p : paginas_) sPageControl->setTabVisible(sPageControl->indexOf(p.pagina), !exporta);
  sPageControl->setCurrentWidget(exporta ? tsEmpleados : tsDB);
  lblDBConexion->setVisible(!exporta);
}

// Takes a snapshot of the widgets, so tasks get plain values and need not reach into the user
// interface.
noi5::Opciones TfrmNOI5::opciones() const {
  noi5::Opciones o;
  o.usarReferencia = cbReferencia->isChecked();
  o.ausentismo = edAusentismo->value();
  o.redondeo = Redondeo(rgRedondeo->checkedId());
  o.diasPorSemana = edDiasPorSemana->value();
  o.horasPorDia = edHorasPorDia->value();
  o.fechaIni = dtFechaINI->date();
  o.fechaFin = dtFechaFIN->date();
  return o;
}

// The chosen type decides the check, the headings, the statement and the calculation. It is read
// once into faltas and captured, so changing the combo during the run cannot mix the two.
void TfrmNOI5::bbCalcularClick() {
  const bool faltas = cbTipoExportacion->currentIndex() == 0;
  // The period check applies to overtime; absences go on to the query without it.
  if (!faltas) {
    const QString refusal = noi5::ValidaPeriodoHorasExtra(dtFechaINI->date(), dtFechaFIN->date());
    if (!refusal.isEmpty()) {
      db25::avisos::Advertencia(refusal);
      return;
    }
  }
  if (Corriendo()) return;
  MuestraRejilla(pgIncidencias, faltas ? noi5::RejillaFaltas() : noi5::RejillaHorasExtra());
  formatoRejilla(faltas);
  const noi5::Opciones o = opciones();
  const Sentencia s = faltas ? noi5::SentenciaFaltas(Filtro(), o.fechaIni, o.fechaFin)
                             : noi5::SentenciaHorasExtra(Filtro(), o.fechaIni, o.fechaFin);
  Calcula(pgIncidencias, QStringLiteral("No hay registros que procesar"),
          [s, o, faltas](db25::Contexto& ctx) -> Resultado<std::optional<Rejilla>> {
            const auto filas = LeeFilas(ctx.db(), s);
            if (!filas.ok()) return Error{filas.error()};
            // An empty optional means that the query worked but found nothing, which keeps that
            // case apart from an error.
            if (filas->isEmpty()) return std::optional<Rejilla>();
            return std::optional<Rejilla>(faltas ? noi5::CalculaFaltas(*filas, o) : noi5::CalculaHorasExtra(*filas, o));
          });
}

void TfrmNOI5::btnGuardarClick() {
  if (Corriendo()) return;
  const bool faltas = cbTipoExportacion->currentIndex() == 0;
  // The sheet dates its week by the period's start at saving time.
  if (!faltas) {
    const QString refusal = noi5::ValidaPeriodoHorasExtra(dtFechaINI->date(), dtFechaFIN->date());
    if (!refusal.isEmpty()) {
      db25::avisos::Advertencia(refusal);
      return;
    }
  }
  QFileDialog d(this);
  d.setAcceptMode(QFileDialog::AcceptSave);
  // Completes a name typed without an extension: "Faltas" becomes "Faltas.xls".
  d.setDefaultSuffix(QStringLiteral("xls"));
  d.setNameFilter(QStringLiteral("Excel (*.xls)"));
  d.selectFile(faltas ? QStringLiteral("Faltas.xls") : QStringLiteral("HorasExtras.xls"));
  if (d.exec() != QDialog::Accepted) return;
  // value(0) gives an empty text when the list is empty, so that case ends in the message below.
  const QString archivo = d.selectedFiles().value(0).trimmed();
  if (archivo.isEmpty()) {
    db25::avisos::Simple(QStringLiteral("Seleccione un Nombre de Archivo"));
    return;
  }
  // The grid and options are read while the captures are made, before the save runs. The first
  // lambda builds the workbook and writes it; the second opens the finished file in the system's
  // own program.
  Guarda([r = LeeRejilla(pgIncidencias), o = opciones(), faltas,
          archivo] { return xls::Guarda(faltas ? noi5::LibroFaltas(r) : noi5::LibroHorasExtras(r, o), archivo); },
         [archivo] { QDesktopServices::openUrl(QUrl::fromLocalFile(archivo)); });
}

// Saves the connection fields, then connects, lists the tables and reads the first table of each
// page in one task. The last lambda fills the combos and grids from what that task returns.
void TfrmNOI5::btnConectarClick() {
  if (Corriendo()) return;
  // Set before the attempt, so a failed connection leaves the label correct without further work.
  lblDBConexion->setText(QStringLiteral("Sin conexión"));
  {
    // The block ends the life of the settings object before the connection starts.
    const auto r = registro(kClave);
    r->setValue(QStringLiteral("ServidorNOI"), edServidor->text().trimmed());
    r->setValue(QStringLiteral("DataBaseNOI"), edDataBase->text().trimmed());
    r->setValue(QStringLiteral("UsuarioNOI"), edUsuario->text().trimmed());
  }
  // Tables loaded earlier may belong to another database. Clearing the flags makes importa refuse
  // a page until a table from the new connection has arrived.
  for (bool& a : abiertas_) a = false;
  ParametrosDB p;
  p.servidor = edServidor->text().trimmed();
  p.baseDatos = edDataBase->text().trimmed();
  p.usuario = edUsuario->text();
  p.password = edClave->text();
  // What the worker brings back: the refusal of the connection or of its table
  // list, else the tables found and the first one of each page read.
  struct Conectado {
    // The two flags separate three outcomes: abierta false is a failed connection, abierta alone
    // is a connection whose table list failed, and both true means that tablas is filled.
    bool abierta = false, listada = false;
    QString error;
    TablasNoi5 tablas;
    std::optional<Resultado<TablaOrigen>> primeras[4];
  };
  // The first lambda captures the shared holder and the parameters but not the frame, so it cannot
  // touch widgets. The second has this as its receiver and does the work on the user interface.
  trabajo().Tarea(
      [noi = noi_, p](PasoTerminal&) {
        Conectado r;
        const auto c = noi->conexion().abre(p);
        if (!c.ok()) {
          r.error = c.error();
          return r;
        }
        r.abierta = true;
        const auto tablas = TablasDeUsuario(noi->db());
        if (!tablas.ok()) {
          r.error = tablas.error();
          return r;
        }
        r.listada = true;
        r.tablas = ClasificaTablasNoi5(*tablas);
        const QStringList todas = r.tablas.faltas + r.tablas.empleados + r.tablas.departamentos + r.tablas.puestos;
        // Pointers in page order, so k selects the same category here, in combos and in primeras.
        const QStringList* listas[4] = {&r.tablas.faltas, &r.tablas.empleados, &r.tablas.departamentos,
                                        &r.tablas.puestos};
        // A category without tables leaves primeras[k] empty, which is different from a read that
        // failed; the receiving side skips it.
        for (int k = 0; k < 4; ++k)
          if (!listas[k]->isEmpty() && !listas[k]->first().trimmed().isEmpty())
            r.primeras[k] = LeeTablaDescubierta(noi->db(), listas[k]->first(), todas);
        return r;
      },
      this,
      [this](const Conectado& r) {
        if (!r.abierta) {
          db25::avisos::Error(QStringLiteral("Error en el acceso al sistema \r\r") + r.error);
          return;
        }
        // Placed before the test of listada because the connection is open even when the table
        // list could not be read.
        lblDBConexion->setText(QStringLiteral("Conectado"));
        if (!r.listada) {
          db25::avisos::Error(r.error);
          return;
        }
        // Kept for eligeTabla, which needs the full set of names for each later read.
        descubiertas_ = r.tablas;
        const QStringList* listas[4] = {&descubiertas_.faltas, &descubiertas_.empleados, &descubiertas_.departamentos,
                                        &descubiertas_.puestos};
        for (int k = 0; k < 4; ++k) {
          combos[k]->clear();
          // Filling the empty combo selects its first item, which is the table already read into
          // primeras[k].
          combos[k]->addItems(*listas[k]);
          if (r.primeras[k]) muestraTabla(k, *r.primeras[k]);
        }
      });
}

// Loads the table picked for page p. The combos stay empty until a connection has succeeded, so
// before that the name is blank and nothing is read.
void TfrmNOI5::eligeTabla(int p) {
  const QString nombre = combos[p]->currentText();
  if (nombre.trimmed().isEmpty() || Corriendo()) return;
  const QStringList todas =
      descubiertas_.faltas + descubiertas_.empleados + descubiertas_.departamentos + descubiertas_.puestos;
  trabajo().Tarea([noi = noi_, nombre, todas](PasoTerminal&) { return LeeTablaDescubierta(noi->db(), nombre, todas); },
                  this, [this, p](const Resultado<TablaOrigen>& t) { muestraTabla(p, t); });
}

// Both routes end here: the first tables read on connecting and those picked later. A failure
// clears the page's flag, so importa will not send a table that the user did not get to see.
void TfrmNOI5::muestraTabla(int p, const Resultado<TablaOrigen>& t) {
  if (!t.ok()) {
    db25::avisos::Error(t.error());
    abiertas_[p] = false;
    return;
  }
  tablas_[p] = *t;
  abiertas_[p] = true;
  MuestraOrigen(paginas_[p].origen, tablas_[p]);
}

void TfrmNOI5::importa(int p) {
  if (!abiertas_[p]) return;
  if (Corriendo() || !PuedeModificar(main_, QStringLiteral("mnuNOI5"))) return;
  const TablaOrigen& t = tablas_[p];
  // Read here because the lambda must not touch widgets. It is used for page 1, the employees.
  const QString status = edStatusEmpleado->text();
  // t is captured by value, so the import owns its rows even if another table is loaded for the
  // page meanwhile.
  Importa(paginas_[p], int(t.filas.size()), kListas[p],
          [p, t, status](db25::Contexto& ctx, const Avance& avance, QStringList& errores) {
            const QSqlDatabase db = ctx.db();
            switch (p) {
              case 0: return ImportaFaltasNoi5(db, t, avance);
              case 1:
                // The callback hands its values to ActualizaTSUsuario. A refusal is added to
                // errores and cannot stop the import, because the callback returns nothing.
                return ImportaEmpleadosNoi(db, t, Paquete::Noi5, status, avance, [&](int k, const QString& n, int d) {
                  const auto r = ctx.ActualizaTSUsuario(k, n, d, QString());
                  if (!r) errores << r.error();
                });
              case 2: return ImportaDepartamentosNoi(db, t, avance);
              // Stands for page 3, the positions; default also gives the lambda a return on each
              // path.
              default: return ImportaPuestosNoi(db, t, avance);
            }
          });
}

}  // namespace tornix::nomina
