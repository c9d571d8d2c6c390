/*
 * Serves two payroll programs with one frame, and contpaq_ selects the differences between them.
 * Both export movements and vacations: a calculation fills a grid, and btnGuardarClick writes the
 * grid of the current tab to a text file. Both import employees, departments, positions and
 * incidents through abre and then importa, but one reads Paradox files while the other reads
 * tables over ODBC and must connect first. conexion_ keeps the connection data, conectado_ tells
 * whether tables can be read, and abiertas_ marks the pages with a table ready. The ODBC
 * connection is known by the name in odbc_ and is used inside tasks sent to trabajo().
 */
#include "NomiPAQ.h"

#include "attendance/context/Avisos.h"
#include "attendance/payroll/ExportaNomiPaq.h"
#include "GenerarConexion.h"
#include "attendance/payroll/ImportaCatalogos.h"
#include "AbreParadox.h"
#include "attendance/shell/DerechoModificar.h"
#include "attendance/shell/Main.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QTabWidget>
#include <QTableWidget>
#include <QUuid>
#include <QVBoxLayout>

namespace tornix::nomina {

namespace {

// Indexed by import page, with incidents last at 3. kArchivos, nombres, titulos, hints and the
// switch in importa share this order, and abre casts the same number to contpaq::Tabla, so that
// enum has to match as well.
const CatalogoDestino kListas[4] = {CatalogoDestino::Empleados, CatalogoDestino::Departamentos, CatalogoDestino::Puestos, CatalogoDestino::Incidencias};
// The Paradox table that belongs to each page. abre uses the name for both the filter and the
// preselected file; the ODBC variant does not need it.
const char* kArchivos[4] = {"NOM10001.db", "NOM10003.db", "NOM10006.db", "NOM10022.db"};

// The ODBC connection `nombre` of the calling thread (the frame's worker), made at first use.
QSqlDatabase odbcDelHilo(const QString& nombre) {
  // Must be called inside a task: Qt ties a connection to the thread that adds it, so making it on
  // the user interface thread would leave the worker unable to use it.
  if (!QSqlDatabase::contains(nombre)) return QSqlDatabase::addDatabase(QStringLiteral("QODBC"), nombre);
  // false returns the connection without trying to open it; the default would open it with
  // whatever settings it still has.
  return QSqlDatabase::database(nombre, false);
}

}  // namespace

// Builds the tabs common to both variants and adds the database tab and mode bar for contpaq. The
// signals that need finished widgets are connected towards the end, followed by the first Nuevo().
FrameNomiPaq::FrameNomiPaq(db25::TMainForm& main, bool contpaq, QWidget* parent)
    : FrameNomina(main,
                  {contpaq ? QStringLiteral("ContPAQiNominas") : QStringLiteral("NomiPAQ"),
                   contpaq ? QStringLiteral("Empleados Seleccinados ComPAQ iNominas")
                           : QStringLiteral("Empleados Seleccinados NomiPAQ"),
                   contpaq ? "btnImprimir" : "sSpeedButton3", QStringLiteral("NomiPAQ")},
                  parent),
      contpaq_(contpaq) {
  conReferencia_ = false;
  if (contpaq) sPageControl->setTabText(0, QStringLiteral("Seleccionar Empleados"));
  QVBoxLayout* cuerpo = nullptr;
  tsExportar = pagina(
      "tsExportar", contpaq ? QStringLiteral("Exportar Incidencias") : QStringLiteral("Exportar incidencias"), &cuerpo);
  auto* ajustes = new QGridLayout;
  cuerpo->addLayout(ajustes);
  dtFechaINI = NuevaFecha("dtFechaINI");
  dtFechaFIN = NuevaFecha("dtFechaFIN");
  ajustes->addWidget(new QLabel(QStringLiteral("Período del")), 0, 0);
  ajustes->addWidget(dtFechaINI, 0, 1);
  ajustes->addWidget(new QLabel(QStringLiteral("al")), 0, 2);
  ajustes->addWidget(dtFechaFIN, 0, 3);
  cbTipoDeNomina = Nombrado(new QComboBox, "cbTipoDeNomina");
  // The user may type a payroll type that is not listed, which is why btnGuardarClick reads the
  // text and not the index.
  cbTipoDeNomina->setEditable(true);
  cbTipoDeNomina->addItems({QStringLiteral("Semanal"), QStringLiteral("Decenal"), QStringLiteral("Quincenal"),
                            QStringLiteral("Catorcenal")});
  edPeriodo = Nombrado(new QSpinBox, "edPeriodo");
  edPeriodo->setRange(0, 999);
  // The period number goes into the file options and also into the suggested file name.
  edPeriodo->setValue(1);
  ajustes->addWidget(new QLabel(QStringLiteral("Tipo de Nómina")), 1, 0);
  ajustes->addWidget(cbTipoDeNomina, 1, 1);
  ajustes->addWidget(new QLabel(QStringLiteral("Período")), 1, 2);
  ajustes->addWidget(edPeriodo, 1, 3);
  // cb and ed hold the addresses of member pointers, so the loop below can create a pair of
  // widgets and store them in the class in one go.
  struct Mov {
    const char *caja, *titulo, *edicion, *codigo;
    bool marcado;
    QCheckBox** cb;
    QLineEdit** ed;
  };
  // One row per movement: check box name, title, edit name, default code, starting tick and the
  // two members to fill. "Días Trabajados" is the one that starts unticked. A new movement also
  // needs its line in bbCalcularClick, or its widgets would have no effect.
  const Mov movs[] = {
      {"cbExportarFaltasPorAusentismo", "Faltas por ausentismo", "edAusentismo", "FINJ", true,
       &cbExportarFaltasPorAusentismo, &edAusentismo},
      {"cbExportarRetardos", "Retardos", "edRetardos", "RET", true, &cbExportarRetardos, &edRetardos},
      {"cbExportarDiasTrabajados", "Días Trabajados", "edDiasTrabajados", "TRAB", false, &cbExportarDiasTrabajados,
       &edDiasTrabajados},
      {"cbExportarHorasExtrasDobles", "Horas extras dobles", "edClaveTiempoExtraDoble", "HE1", true,
       &cbExportarHorasExtrasDobles, &edClaveTiempoExtraDoble},
      {"cbExportarHorasExtrasTriples", "Horas extras triples", "edClaveTiempoExtraTriple", "HE2", true,
       &cbExportarHorasExtrasTriples, &edClaveTiempoExtraTriple},
  };
  // Rows 0 and 1 hold the dates and the payroll type. The five movements take rows 2 to 6, so fila
  // leaves the loop as 7, the row of the triple overtime limit.
  int fila = 2;
  for (const Mov& m : movs) {
    *m.cb = Nombrado(new QCheckBox(QString::fromUtf8(m.titulo)), m.caja);
    (*m.cb)->setChecked(m.marcado);
    *m.ed = Nombrado(new QLineEdit(QString::fromLatin1(m.codigo)), m.edicion);
    ajustes->addWidget(*m.cb, fila, 0);
    ajustes->addWidget(*m.ed, fila, 1);
    ++fila;
  }
  edHorasExtras = Nombrado(new QSpinBox, "edHorasExtras");
  // The range is widened before the value is set. bbCalcularClick passes the number on as
  // horasExtras.
  edHorasExtras->setRange(0, 999);
  edHorasExtras->setValue(9);
  ajustes->addWidget(new QLabel(QStringLiteral("Después de ")), fila, 0);
  ajustes->addWidget(edHorasExtras, fila, 1);
  ajustes->addWidget(new QLabel(QStringLiteral("horas extras en el periodo son triples ")), fila, 2, 1, 2);
  auto* columna = new QVBoxLayout;
  rgRedondeo = NuevoRedondeo(this, QStringLiteral("Redondeo"), 2, columna);
  // Starts at row 2, column 2 and spans four rows and two columns, so it sits beside the first
  // four movements and ends above row 7, where a label uses the same columns.
  ajustes->addLayout(columna, 2, 2, 4, 2);
  cbFraccionesDecimales = Nombrado(new QCheckBox(QStringLiteral("Fracciones Decimales")), "cbFraccionesDecimales");
  cbExportarIncidenciasVarias =
      Nombrado(new QCheckBox(QStringLiteral("Exportar incidencias varias")), "cbExportarIncidenciasVarias");
  cbReferencia = Nombrado(new QCheckBox(QStringLiteral("Usar Referencia como clave")), "cbReferencia");
  cbReferencia->setChecked(true);
  bbCalcular = Nombrado(new QPushButton(QStringLiteral("Calcular")), "bbCalcular");
  bbCalcular->setToolTip(QStringLiteral("Calcula las incidencias para preparar la exportación"));
  // Moves from row 7 to row 8, which takes the remaining options and the Calcular button.
  ++fila;
  ajustes->addWidget(cbFraccionesDecimales, fila, 0);
  ajustes->addWidget(cbExportarIncidenciasVarias, fila, 1);
  ajustes->addWidget(cbReferencia, fila, 2);
  ajustes->addWidget(bbCalcular, fila, 3);
  // Column 4 is empty and takes up the spare width, which keeps the fields together on the left.
  ajustes->setColumnStretch(4, 1);
  pgIncidencias = NuevaRejilla("pgIncidencias", this);
  FormateaRejilla(pgIncidencias, FormatoMovimientos(7));
  cuerpo->addWidget(pgIncidencias, 1);

  // cuerpo now points to the vacations page, so the widgets that follow are placed there.
  tsVacaciones = pagina("tsVacaciones", QStringLiteral("Exportar Vacaciones"), &cuerpo);
  auto* hv = new QHBoxLayout;
  cuerpo->addLayout(hv);
  dtFechaINIVacaciones = NuevaFecha("dtFechaINIVacaciones");
  dtFechaFINVacaciones = NuevaFecha("dtFechaFINVacaciones");
  // Vacations have a reference box of their own; cbReferencia affects the movement file and this
  // one the vacations file.
  cbReferenciaVacaciones =
      Nombrado(new QCheckBox(QStringLiteral("Usar Referencia como clave")), "cbReferenciaVacaciones");
  cbReferenciaVacaciones->setChecked(true);
  btnVacaciones = Nombrado(new QPushButton(QStringLiteral("Calcular")), "btnVacaciones");
  btnVacaciones->setToolTip(QStringLiteral("Calcula las Vacaciones para preparar la exportación"));
  hv->addWidget(new QLabel(QStringLiteral("Período del")));
  hv->addWidget(dtFechaINIVacaciones);
  hv->addWidget(new QLabel(QStringLiteral("al")));
  hv->addWidget(dtFechaFINVacaciones);
  hv->addWidget(cbReferenciaVacaciones);
  hv->addWidget(btnVacaciones);
  hv->addStretch();
  pgVacaciones = NuevaRejilla("pgVacaciones", this);
  FormateaRejilla(pgVacaciones, {{1, Qt::AlignHCenter}, {3, Qt::AlignHCenter}});
  cuerpo->addWidget(pgVacaciones, 1);

  // The connection fields, the mode combo and its label are created in this block alone. Code that
  // uses them must test contpaq_ or be reached from the widgets made here.
  if (contpaq) {
    tsDBContpaq_ = pagina("tsDBContpaq", QStringLiteral("Base de Datos"), &cuerpo);
    auto* f = new QFormLayout;
    cuerpo->addLayout(f);
    edServidor = Nombrado(new QLineEdit, "edServidor");
    edDataBase = Nombrado(new QLineEdit, "edDataBase");
    edUsuario = Nombrado(new QLineEdit, "edUsuario");
    edClave = Nombrado(new QLineEdit, "edClave");
    edClave->setEchoMode(QLineEdit::Password);
    f->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    for (QLineEdit* e : {edServidor, edDataBase, edUsuario, edClave}) e->setMinimumWidth(320);
    f->addRow(QStringLiteral("Dirección IP (Servidor)"), edServidor);
    f->addRow(QStringLiteral("Base de Datos"), edDataBase);
    f->addRow(QStringLiteral("Usuario"), edUsuario);
    f->addRow(QStringLiteral("Clave"), edClave);
    auto* btnConectar = Nombrado(new QPushButton(QStringLiteral("Conectar")), "btnConectar");
    auto* btnGenerarConexion = Nombrado(new QPushButton(QStringLiteral("Generar Conexión")), "btnGenerarConexion");
    auto* hb = new QHBoxLayout;
    hb->addWidget(btnConectar);
    hb->addWidget(btnGenerarConexion);
    hb->addStretch();
    f->addRow(hb);
    cuerpo->addStretch();
    connect(btnConectar, &QPushButton::clicked, this, &FrameNomiPaq::btnConectarClick);
    connect(btnGenerarConexion, &QPushButton::clicked, this, &FrameNomiPaq::btnGenerarConexionClick);
    BarraDeModo(&cbExportaImporta, &lblDBConexion);
    connect(cbExportaImporta, &QComboBox::currentIndexChanged, this, &FrameNomiPaq::cbExportaImportaChange);
    // Qt keeps connection names for the whole process, and adding a name twice replaces the first
    // connection. The random part keeps two frames of this kind from disturbing each other.
    odbc_ = QStringLiteral("contpaq-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
  }
  // One row per page, holding the object names of the page, its open button, its file label, its
  // import button and its progress bar.
  const char* nombres[4][5] = {
      {"tsImportaEmpleados", "sbSeleccionaEmpleadosNOI", "lblArchivoEmpleados", "sbImportaEmpleados",
       "ProgressBarEmpleados"},
      {"tsImportaDepartamentos", "sbSeleccionaDepartamentosNOI", "lblArchivoDepartamentos", "sbImportaDepartamentos",
       "ProgressBarDepartamentos"},
      {"tsImportaPuestos", "sbSeleccionaPuestosNomiPAQ", "lblArchivoPuestos", "sbImportaPuestos", "ProgressBarPuestos"},
      {"tsIncidencias", "sbSeleccionaIncidenciasNomiPAQ", "lblArchivoIncidencias", "sbImportaIncidencias",
       "ProgressBarIncidencias"}};
  const QString titulos[4] = {
      contpaq ? QStringLiteral("Importar Empleados") : QStringLiteral("Importar empleados"),
      contpaq ? QStringLiteral("Importar Departamentos") : QStringLiteral("Importar departamentos"),
      contpaq ? QStringLiteral("Importar Puestos") : QStringLiteral("Importar puestos"), QStringLiteral("Incidencias")};
  const char* hints[4] = {"empleados", "departamentos", "puestos", "Incidencias"};
  for (int p = 0; p < 4; ++p) {
    paginas_[p] = NuevaPaginaImportacion(sPageControl, nombres[p][0], titulos[p], nombres[p][1], nombres[p][2],
                                         nombres[p][3], nombres[p][4]);
    paginas_[p].abrir->setToolTip(QStringLiteral("Abre la tabla de %1 de NomiPAQ").arg(QLatin1String(hints[p])));
    paginas_[p].importar->setToolTip(
        QStringLiteral("Integra la tabla de %1 de NomiPAQ a Tornix").arg(QLatin1String(hints[p])));
    // Fills the destination list through the main window's connection. If a list is not open later
    // on, sPageControlChange tries again.
    MuestraDestino(paginas_[p].destino, main_.ctx().db(), kListas[p]);
    connect(paginas_[p].abrir, &QPushButton::clicked, this, [this, p] { abre(p); });
    connect(paginas_[p].importar, &QPushButton::clicked, this, [this, p] { importa(p); });
  }
  // Called after the loop above has set the starting ticks, so those do not pass through the link.
  EnlazaDoblesTriples(cbExportarHorasExtrasDobles, cbExportarHorasExtrasTriples);
  connect(bbCalcular, &QPushButton::clicked, this, &FrameNomiPaq::bbCalcularClick);
  connect(btnVacaciones, &QPushButton::clicked, this, &FrameNomiPaq::btnVacacionesClick);
  connect(btnGuardar, &QPushButton::clicked, this, &FrameNomiPaq::btnGuardarClick);
  // Done here because Nuevo() resets the movement grid but not this one.
  MuestraRejilla(pgVacaciones, nomipaq::RejillaVacaciones());
  Nuevo();
  // The mode handler needs tsDBContpaq_, which exists for contpaq alone. currentChanged is
  // connected after it, so choosing the first tab does not run sPageControlChange during
  // construction.
  if (contpaq) {
    cbExportaImportaChange();
    connect(sPageControl, &QTabWidget::currentChanged, this, &FrameNomiPaq::sPageControlChange);
  }
}

// Each change of tab gives the destination lists another chance to load. Lists that are already
// open are skipped, so moving between tabs does not reload them.
void FrameNomiPaq::sPageControlChange() {
  for (int p = 0; p < 4; ++p)
    if (!DestinoAbierto(paginas_[p].destino))
      MuestraDestino(paginas_[p].destino, main_.ctx().db(), kListas[p]);
}

// odbc_ gets its name for contpaq alone, so the other variant has nothing to close. The name is
// copied into the task, which then needs nothing from the frame.
FrameNomiPaq::~FrameNomiPaq() {
  if (!contpaq_) return;
  // Closed and dropped on its thread, after the run in progress.
  trabajo().Envia([nombre = odbc_] {
    // The connection is made by the first attempt to connect, so a frame that was closed without
    // one ends here.
    if (!QSqlDatabase::contains(nombre)) return;
    // The temporary object is gone at the end of this statement. That matters for the next one,
    // because removeDatabase expects that no QSqlDatabase for the name is still in use.
    QSqlDatabase::database(nombre, false).close();
    QSqlDatabase::removeDatabase(nombre);
  });
}

// Sets the dates of both export tabs to today and clears the calculated movements. It also runs at
// the end of construction, when all four date fields exist.
void FrameNomiPaq::Nuevo() {
  FrameNomina::Nuevo();
  for (QDateEdit* d : {dtFechaINI, dtFechaFIN, dtFechaINIVacaciones, dtFechaFINVacaciones})
    d->setDate(QDate::currentDate());
  MuestraRejilla(pgIncidencias, nomipaq::RejillaMovimientos());
}

// Index 0 is export and shows the employee, movement and vacation tabs; otherwise the database and
// import tabs appear. The current tab is set after the visibility, since it may have been hidden
// before.
void FrameNomiPaq::cbExportaImportaChange() {
  const bool exporta = cbExportaImporta->currentIndex() == 0;
  for (QWidget* p : {tsEmpleados, tsExportar, tsVacaciones})
    sPageControl->setTabVisible(sPageControl->indexOf(p), exporta);
  sPageControl->setTabVisible(sPageControl->indexOf(tsDBContpaq_), !exporta);
  for (const auto& p : paginas_) sPageControl->setTabVisible(sPageControl->indexOf(p.pagina), !exporta);
  sPageControl->setCurrentWidget(exporta ? tsEmpleados : tsDBContpaq_);
  lblDBConexion->setVisible(!exporta);
}

// Collects the statement and options from the widgets and leaves the rest to the lambda, which
// reads the rows and turns them into the grid.
void FrameNomiPaq::bbCalcularClick() {
  if (Corriendo()) return;
  // Clears the previous result first, so a query that fails or finds nothing leaves no old figures
  // to be saved.
  MuestraRejilla(pgIncidencias, nomipaq::RejillaMovimientos());
  const Sentencia s = nomipaq::SentenciaMovimientos(Filtro(), dtFechaINI->date(), dtFechaFIN->date());
  nomipaq::Opciones o;
  // Each movement travels as its tick and its code together. With the starting values, faltas is
  // true with "FINJ" and diasTrabajados is false with "TRAB".
  o.faltas = {cbExportarFaltasPorAusentismo->isChecked(), edAusentismo->text()};
  o.retardos = {cbExportarRetardos->isChecked(), edRetardos->text()};
  o.diasTrabajados = {cbExportarDiasTrabajados->isChecked(), edDiasTrabajados->text()};
  o.dobles = {cbExportarHorasExtrasDobles->isChecked(), edClaveTiempoExtraDoble->text()};
  o.triples = {cbExportarHorasExtrasTriples->isChecked(), edClaveTiempoExtraTriple->text()};
  o.horasExtras = edHorasExtras->value();
  // The id of the checked button becomes the enum value, so the two have to be numbered alike.
  o.redondeo = Redondeo(rgRedondeo->checkedId());
  o.fraccionesDecimales = cbFraccionesDecimales->isChecked();
  o.incidenciasVarias = cbExportarIncidenciasVarias->isChecked();
  Calcula(pgIncidencias, QStringLiteral("¡No hay registros que procesar!"),
          [s, o](db25::Contexto& ctx) -> Resultado<std::optional<Rejilla>> {
            const QSqlDatabase db = ctx.db();
            const auto filas = LeeFilas(db, s);
            if (!filas.ok()) return Error{filas.error()};
            // No rows is reported as an empty optional and not as an error, so it can be told
            // apart from a failed query.
            if (filas->isEmpty()) return std::optional<Rejilla>();
            // The calculation looks up incidents while it works, using the same connection as the
            // query. Capturing db by reference is sound because the inner lambda is used within
            // this call, while db still exists.
            return std::optional<Rejilla>(nomipaq::CalculaMovimientos(
                *filas, o, [&](const QString& c) { return nomipaq::TraeIncidencia(db, c); }));
          });
}

// Follows the same path as bbCalcularClick with its own dates and grid, but its calculation needs
// nothing besides the rows.
void FrameNomiPaq::btnVacacionesClick() {
  if (Corriendo()) return;
  MuestraRejilla(pgVacaciones, nomipaq::RejillaVacaciones());
  const Sentencia s =
      nomipaq::SentenciaVacaciones(Filtro(), dtFechaINIVacaciones->date(), dtFechaFINVacaciones->date());
  Calcula(pgVacaciones, QStringLiteral("¡No hay registros que procesar!"),
          [s](db25::Contexto& ctx) -> Resultado<std::optional<Rejilla>> {
            const auto filas = LeeFilas(ctx.db(), s);
            if (!filas.ok()) return Error{filas.error()};
            if (filas->isEmpty()) return std::optional<Rejilla>();
            return std::optional<Rejilla>(nomipaq::CalculaVacaciones(*filas));
          });
}

// The tab in front decides what is saved: movements or vacations. On another tab the button does
// nothing.
void FrameNomiPaq::btnGuardarClick() {
  if (Corriendo()) return;
  const bool movimientos = sPageControl->currentWidget() == tsExportar;
  if (!movimientos && sPageControl->currentWidget() != tsVacaciones) return;
  const Rejilla r = LeeRejilla(movimientos ? pgIncidencias : pgVacaciones);
  // The first row is not data, so a grid of size 1 counts as empty. The message names the step to
  // do first for the current tab.
  if (r.size() <= 1) {
    db25::avisos::Error(movimientos ? QStringLiteral("Calcule primero las incidencias para preparar la exportación")
                                    : QStringLiteral("Seleccione primero las vacaciones para preparar la exportación"));
    return;
  }
  // Movements get a suggested name made from the period number; vacations start from a fixed one.
  const QString archivo = NombreParaGuardar(
      this, movimientos ? nomipaq::NombreArchivoMovimientos(edPeriodo->value()) : QStringLiteral("Vacaciones.txt"),
      QStringLiteral("txt"), QStringLiteral(" (*.txt)"));
  if (archivo.isEmpty()) {
    db25::avisos::Error(QStringLiteral("Seleccione un Nombre de Archivo"));
    return;
  }
  nomipaq::OpcionesArchivo o;
  o.tipoNomina = cbTipoDeNomina->currentText();
  o.periodo = edPeriodo->value();
  o.usarReferencia = cbReferencia->isChecked();
  // Both kinds of options are captured, but each file uses its own: o for movements and referencia
  // for vacations. The tick is read while capturing, so the lambda needs no access to the frame.
  Guarda(
      [r, o, movimientos, referencia = cbReferenciaVacaciones->isChecked(), archivo] {
        const auto bytes = movimientos ? nomipaq::ArchivoMovimientos(r, o) : nomipaq::ArchivoVacaciones(r, referencia);
        // If the contents cannot be built, the error is passed on and nothing is written to the
        // chosen file.
        return bytes.ok() ? GuardaArchivo(archivo, *bytes) : Resultado<>(Error{bytes.error()});
      },
      [this, archivo] {
        db25::avisos::Informacion(QStringLiteral("Se generó el Archivo de datos:\n\r") + archivo);
        lblArchivo->setText(archivo);
      });
}

// Takes server, database, user and password from the fields but keeps the driver of the previous
// connection data, if there is any. A driver chosen under "Generar Conexión" therefore survives a
// later change of server here.
void FrameNomiPaq::btnConectarClick() {
  if (Corriendo()) return;
  conexion_ = contpaq::DatosConexion{conexion_ ? conexion_->controlador : contpaq::kControlador, edServidor->text(),
                                     edDataBase->text(), edUsuario->text(), edClave->text()};
  Conectar();
}

// The label and flags change at once, while the closing is sent to the thread that owns the
// connection. The name stays registered, so odbcDelHilo can use it again; the destructor is what
// removes it.
void FrameNomiPaq::cierraConexion() {
  lblDBConexion->setText(QStringLiteral("Sin conexión"));
  for (bool& a : abiertas_) a = false;
  conectado_ = false;
  trabajo().Envia([nombre = odbc_] {
    // Nothing has been registered before the first attempt to connect, and then there is nothing
    // to close.
    if (QSqlDatabase::contains(nombre)) QSqlDatabase::database(nombre, false).close();
  });
}

// Closes the current connection before the dialog opens, so cancelling the dialog leaves the page
// disconnected.
void FrameNomiPaq::btnGenerarConexionClick() {
  if (Corriendo()) return;
  cierraConexion();
  // The dialog starts from the last connection data used, or from the fields and the default
  // driver when there is none yet.
  const contpaq::DatosConexion actual =
      conexion_ ? *conexion_
                : contpaq::DatosConexion{contpaq::kControlador, edServidor->text(), edDataBase->text(),
                                         edUsuario->text(), edClave->text()};
  const auto editada = TfrmGenerarConexion::Edita(this, actual);
  // An empty result ends here, leaving conexion_ and the fields as they were.
  if (!editada) return;
  conexion_ = *editada;
  // The fields are brought into line with the dialog, because btnConectarClick builds its data
  // from them.
  edServidor->setText(editada->servidor);
  edDataBase->setText(editada->baseDatos);
  edUsuario->setText(editada->usuario);
  edClave->setText(editada->clave);
  Conectar();
}

// Shared last step of both buttons, which set conexion_ beforehand. The state changes to connected
// in the final lambda, when the server's answer has arrived.
void FrameNomiPaq::Conectar() {
  if (!conexion_ || Corriendo()) return;
  // What is missing is told; the connection is tried all the same, so that the
  // user sees the server's own refusal.
  for (const QString& f : contpaq::Faltantes(*conexion_)) db25::avisos::Simple(f);
  // Also clears abiertas_, so tables read over the earlier connection can no longer be imported.
  cierraConexion();
  trabajo().Tarea(
      [nombre = odbc_, texto = contpaq::TextoConexion(*conexion_)](PasoTerminal&) {
        // Fetched inside the task, so the connection is created on the same thread that later
        // reads and closes it.
        QSqlDatabase db = odbcDelHilo(nombre);
        return contpaq::Conecta(db, texto);
      },
      this,
      [this](const Resultado<>& c) {
        if (!c.ok()) {
          db25::avisos::Error(QStringLiteral("¡ Error al conectarse !\r\r") + c.error());
          return;
        }
        // This flag lets abre read tables; until it is set, abre tells the user that there is no
        // connection.
        conectado_ = true;
        lblDBConexion->setText(QStringLiteral("Conectado"));
      });
}

// Loads the table of page p from one of two sources: over the open ODBC connection, or from a
// Paradox file the user picks. Both end with the table in tablas_, the flag set and the rows shown
// in the source grid.
void FrameNomiPaq::abre(int p) {
  if (contpaq_) {
    if (!conectado_) {
      db25::avisos::Simple(QStringLiteral("No se ha establecido una conexión"));
      return;
    }
    if (Corriendo()) return;
    // The page number is used directly as the enum value, so contpaq::Tabla must list its tables
    // in page order.
    const contpaq::Tabla tabla = contpaq::Tabla(p);
    // The connection can be fetched by name because conectado_ is set after a task has created and
    // opened it.
    trabajo().Tarea([nombre = odbc_,
                     tabla](PasoTerminal&) { return contpaq::LeeTabla(QSqlDatabase::database(nombre, false), tabla); },
                    this,
                    [this, p, tabla](const Resultado<TablaOrigen>& t) {
                      if (!t.ok()) {
                        db25::avisos::Error(t.error());
                        return;
                      }
                      // Rows read over ODBC are kept as they come, without the FiltraOrigen step
                      // that the Paradox employees go through.
                      tablas_[p] = *t;
                      paginas_[p].archivo->setText(QStringLiteral("Tabla ") + contpaq::NombreTabla(tabla));
                      abiertas_[p] = true;
                      MuestraOrigen(paginas_[p].origen, tablas_[p]);
                    });
  } else {
    paginas_[p].archivo->clear();
    const QString nombre = QString::fromLatin1(kArchivos[p]);
    QFileDialog dialogo(this);
    // For page 0 the filter reads "NOM10001.db (NOM10001.db)"; the part in parentheses limits the
    // dialog to that one file name.
    dialogo.setNameFilter(nombre + QStringLiteral(" (") + nombre + QLatin1Char(')'));
    dialogo.setDefaultSuffix(QStringLiteral("db"));
    dialogo.selectFile(nombre);
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty()) return;
    const QString archivo = dialogo.selectedFiles().first();
    AbreParadox(this, archivo, [this, p, archivo](const Resultado<TablaOrigen>& t) {
      if (!t.ok()) {
        db25::avisos::Error(t.error());
        // Without the flag importa does nothing, so a failed read cannot be followed by an import
        // of the table loaded before it.
        abiertas_[p] = false;
        return;
      }
      // Page 0, the employees, is filtered for this package and the other pages are stored whole.
      // The grid shows the stored table, which is also what importa sends.
      tablas_[p] = p == 0 ? FiltraOrigen(*t, Paquete::NomiPaq) : *t;
      paginas_[p].archivo->setText(archivo);
      abiertas_[p] = true;
      MuestraOrigen(paginas_[p].origen, tablas_[p]);
    });
  }
}

// Does nothing until the page has a table. The permission asked for depends on the variant, and it
// is checked after Corriendo(), so it is not asked for during another task.
void FrameNomiPaq::importa(int p) {
  if (!abiertas_[p]) return;
  if (Corriendo() ||
      !PuedeModificar(main_, contpaq_ ? QStringLiteral("mnuContpaqINominas") : QStringLiteral("mnuNomiPAQ")))
    return;
  const TablaOrigen& t = tablas_[p];
  // Just the employee import needs to know the package; the other three treat both variants alike.
  const Paquete paquete = contpaq_ ? Paquete::ContPaq : Paquete::NomiPaq;
  // The lambda owns copies of the table and the package, so the run does not depend on what
  // happens to the page meanwhile.
  Importa(paginas_[p], int(t.filas.size()), kListas[p],
          [p, t, paquete](db25::Contexto& ctx, const Avance& avance, QStringList&) {
            const QSqlDatabase db = ctx.db();
            switch (p) {
              case 0: return ImportaEmpleadosNomiPaq(db, t, paquete, avance);
              case 1: return ImportaDepartamentosNomiPaq(db, t, avance);
              case 2: return ImportaPuestosNomiPaq(db, t, avance);
              // Page 3, the incidents; default also makes sure that a value is returned for each
              // p.
              default: return ImportaIncidenciasNomiPaq(db, t, avance);
            }
          });
}

// The Paradox variant: with false the base makes no database tab, mode combo or ODBC name, so its
// export and import tabs are not switched by mode.
TfrmNomiPAQ::TfrmNomiPAQ(db25::TMainForm& main, QWidget* parent) : FrameNomiPaq(main, false, parent) {
  setObjectName(QStringLiteral("TfrmNomiPAQ"));
}

// The ODBC variant: true adds the database tab and the export/import switch, and abre then
// requires a connection.
TfrmContPAQiNominas::TfrmContPAQiNominas(db25::TMainForm& main, QWidget* parent) : FrameNomiPaq(main, true, parent) {
  setObjectName(QStringLiteral("TfrmContPAQiNominas"));
}

}  // namespace tornix::nomina
