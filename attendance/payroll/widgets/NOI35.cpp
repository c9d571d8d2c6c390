/*
 * Builds the payroll page that turns attendance data into a movement file and can import
 * employees, departments and positions from Paradox tables. For the export, bbCalcularClick
 * gathers the options and fills the pgIncidencias grid through Calcula; btnGuardarClick then reads
 * that grid back and writes the file, so a calculation has to come first. An import also takes two
 * steps: abre loads a table into tablas_ and sets its flag in abiertas_, then importa sends that
 * table to the database. The import arrays share one page index, 0 to 2, and Corriendo() keeps a
 * calculation, a save and an import from overlapping.
 */
#include "NOI35.h"

#include "attendance/context/Avisos.h"
#include "attendance/payroll/ExportaNoi35.h"
#include "attendance/payroll/ImportaCatalogos.h"
#include "AbreParadox.h"
#include "attendance/shell/DerechoModificar.h"
#include "attendance/shell/Main.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace tornix::nomina {

namespace {

// Indexed by import page. The same order is assumed by nombres and titulos in the constructor, by
// patrones in abre and by the branches in importa: page 1 shows the Departamentos list, filters on
// deptos*.db and calls ImportaDepartamentosNoi.
const CatalogoDestino kListas[3] = {CatalogoDestino::Empleados, CatalogoDestino::Departamentos, CatalogoDestino::Puestos};

}  // namespace

// Widgets are made first, signals are connected next and Nuevo() runs last, because it writes to
// the date fields and the grid, which must exist by then.
TfrmNOI35::TfrmNOI35(db25::TMainForm& main, QWidget* parent)
    : FrameNomina(main, {QStringLiteral("NOI35"), QStringLiteral("Empleados Seleccinados NOI"), "sbImprimir", {}},
                  parent) {
  setObjectName(QStringLiteral("TfrmNOI35"));
  QVBoxLayout* cuerpo = nullptr;
  // pagina hands back the layout of the new page through cuerpo, which is null until this call.
  pagina("tsExportar", QStringLiteral("Exportar incidencias"), &cuerpo);
  auto* ajustes = new QHBoxLayout;
  cuerpo->addLayout(ajustes);
  auto* f = new QFormLayout;
  ajustes->addLayout(f);
  dtFechaINI = NuevaFecha("dtFechaINI");
  dtFechaFIN = NuevaFecha("dtFechaFIN");
  f->addRow(QStringLiteral("Período del"), dtFechaINI);
  f->addRow(QStringLiteral("al"), dtFechaFIN);
  cbDesplazar = Nombrado(new QCheckBox(QStringLiteral("Desplazar período")), "cbDesplazar");
  seDias = Nombrado(new QSpinBox, "seDias");
  // This range also limits what cbTipoNominaChange can write, since QSpinBox pulls a value such as
  // 40 down to 31.
  seDias->setRange(0, 31);
  f->addRow(cbDesplazar, seDias);
  cbTipoNomina = Nombrado(new QComboBox, "cbTipoNomina");
  cbTipoNomina->addItems({QStringLiteral("Todos"), QStringLiteral("Semanal"), QStringLiteral("Quincenal"),
                          QStringLiteral("Mensual"), QStringLiteral("Catorcenal"), QStringLiteral("Especial")});
  f->addRow(QStringLiteral("Tipo Nómina"), cbTipoNomina);
  // These codes are starting values that the user may overwrite; bbCalcularClick takes the text
  // present when it runs.
  edClaveSueldo = Nombrado(new QLineEdit(QStringLiteral("P001")), "edClaveSueldo");
  edClaveTiempoExtraDoble = Nombrado(new QLineEdit(QStringLiteral("P003")), "edClaveTiempoExtraDoble");
  edClaveTiempoExtraTriple = Nombrado(new QLineEdit(QStringLiteral("P005")), "edClaveTiempoExtraTriple");
  edAusentismo = Nombrado(new QLineEdit(QStringLiteral("2")), "edAusentismo");
  f->addRow(QStringLiteral("Sueldo:"), edClaveSueldo);
  f->addRow(QStringLiteral("Horas extras dobles:"), edClaveTiempoExtraDoble);
  f->addRow(QStringLiteral("Hoeras extras triples:"), edClaveTiempoExtraTriple);
  f->addRow(QStringLiteral("Ausentismo:"), edAusentismo);
  auto* v2 = new QVBoxLayout;
  ajustes->addLayout(v2);
  rgRedondeo = NuevoRedondeo(this, QStringLiteral("Redondeo"), 2, v2);
  cbExportarFaltasPorAusentismo =
      Nombrado(new QCheckBox(QStringLiteral("Faltas por ausentismo")), "cbExportarFaltasPorAusentismo");
  cbExportarHorasExtrasDobles =
      Nombrado(new QCheckBox(QStringLiteral("Horas extras dobles")), "cbExportarHorasExtrasDobles");
  cbExportarHorasExtrasTriples =
      Nombrado(new QCheckBox(QStringLiteral("Horas extras triples")), "cbExportarHorasExtrasTriples");
  // The ticks are set before EnlazaDoblesTriples is called further down, so the starting state
  // does not pass through that link.
  for (QCheckBox* c : {cbExportarFaltasPorAusentismo, cbExportarHorasExtrasDobles, cbExportarHorasExtrasTriples}) {
    c->setChecked(true);
    v2->addWidget(c);
  }
  auto* f3 = new QFormLayout;
  ajustes->addLayout(f3);
  edIncapacidadP = Nombrado(new QSpinBox, "edIncapacidadP");
  edIncapacidadQ = Nombrado(new QSpinBox, "edIncapacidadQ");
  edIncapacidadR = Nombrado(new QSpinBox, "edIncapacidadR");
  // Paired by position with the boxes in the loop: P starts at 100, Q at 50 and R at 100. They are
  // read when the file is saved, not when the grid is calculated.
  const int porCiento[3] = {100, 50, 100};
  int i = 0;
  for (QSpinBox* s : {edIncapacidadP, edIncapacidadQ, edIncapacidadR}) {
    // The range has to come before the value: a new QSpinBox stops at 99, so setting 100 first
    // would leave 99.
    s->setRange(0, 100);
    s->setValue(porCiento[i++]);
  }
  f3->addRow(QStringLiteral("Temporal (p)"), edIncapacidadP);
  f3->addRow(QStringLiteral("Permanente parcial (q)"), edIncapacidadQ);
  f3->addRow(QStringLiteral("Permanente total (r)"), edIncapacidadR);
  cbReferencia = Nombrado(new QCheckBox(QStringLiteral("Usar referencia")), "cbReferencia");
  cbReferenciaALaIzquierda =
      Nombrado(new QCheckBox(QStringLiteral("Referencia alineada a la Izquierda")), "cbReferenciaALaIzquierda");
  cbAplicaDestajo = Nombrado(new QCheckBox(QStringLiteral("Se aplica Destajo")), "cbAplicaDestajo");
  f3->addRow(cbReferencia);
  f3->addRow(cbReferenciaALaIzquierda);
  f3->addRow(cbAplicaDestajo);
  bbCalcular = Nombrado(new QPushButton(QStringLiteral("Calcular")), "bbCalcular");
  f3->addRow(bbCalcular);
  ajustes->addStretch();
  pgIncidencias = NuevaRejilla("pgIncidencias", this);
  FormateaRejilla(pgIncidencias, FormatoMovimientos(8));
  cuerpo->addWidget(pgIncidencias, 1);

  // One row per page, in the order of kListas. The columns are the object names of the page, its
  // open button, its file label, its import button and its progress bar.
  const char* nombres[3][5] = {
      {"tsImportaEmpleados", "sbSeleccionaEmpleadosNOI", "lblArchivoEmpleados", "sbImportaEmpleados",
       "ProgressBarEmpleados"},
      {"tsImportaDepartamentos", "sbSeleccionaDepartamentosNOI", "lblArchivoDepartamentos", "sbImportaDepartamentos",
       "ProgressBarDepartamentos"},
      {"tsImportaPuestos", "sbSeleccionaPuestosNOI", "lblArchivoPuestos", "sbImportaPuestos", "ProgressBarPuestos"}};
  const QString titulos[3] = {QStringLiteral("Importar empleados"), QStringLiteral("Importar departamentos"),
                              QStringLiteral("Importar puestos")};
  for (int p = 0; p < 3; ++p) {
    paginas_[p] = NuevaPaginaImportacion(sPageControl, nombres[p][0], titulos[p], nombres[p][1], nombres[p][2],
                                         nombres[p][3], nombres[p][4]);
    // This list is read through the main window's own connection, while an import works with the
    // connection of the context handed to its lambda.
    MuestraDestino(paginas_[p].destino, main_.ctx().db(), kListas[p]);
    // p is captured by value, so each button keeps its own page number once the loop has ended.
    connect(paginas_[p].abrir, &QPushButton::clicked, this, [this, p] { abre(p); });
    connect(paginas_[p].importar, &QPushButton::clicked, this, [this, p] { importa(p); });
  }

  // Connected after the combo was filled on purpose: adding items to an empty combo moves its
  // index from -1 to 0 and emits this signal, which would run the handler during construction.
  connect(cbTipoNomina, &QComboBox::currentIndexChanged, this, &TfrmNOI35::cbTipoNominaChange);
  // clicked reports a user's action; a setChecked from code would not run the handler.
  connect(cbDesplazar, &QCheckBox::clicked, this, &TfrmNOI35::cbDesplazarClick);
  EnlazaDoblesTriples(cbExportarHorasExtrasDobles, cbExportarHorasExtrasTriples);
  connect(bbCalcular, &QPushButton::clicked, this, &TfrmNOI35::bbCalcularClick);
  connect(btnGuardar, &QPushButton::clicked, this, &TfrmNOI35::btnGuardarClick);
  Nuevo();
}

// Looking at page 0 is enough because MuestraImportaciones shows or hides the import pages
// together.
QString TfrmNOI35::TemaAyuda() const {
  return sPageControl->isTabVisible(sPageControl->indexOf(paginas_[0].pagina)) ? QStringLiteral("NOI 4")
                                                                               : QStringLiteral("NOI 3.5");
}

// Hiding a tab leaves its contents alone: tablas_ and abiertas_ keep their values, and the page
// comes back as it was.
void TfrmNOI35::MuestraImportaciones(bool visibles) {
  for (const auto& p : paginas_) sPageControl->setTabVisible(sPageControl->indexOf(p.pagina), visibles);
}

// Puts both dates on today and replaces the results grid, so earlier figures are no longer there
// to be saved. This override does not touch the codes, percentages or check boxes.
void TfrmNOI35::Nuevo() {
  FrameNomina::Nuevo();
  dtFechaINI->setDate(QDate::currentDate());
  dtFechaFIN->setDate(QDate::currentDate());
  MuestraRejilla(pgIncidencias, noi35::RejillaMovimientos());
}

// The days already in seDias are passed in with the payroll type, so the new shift may depend on
// both. cbDesplazarClick calls this too when the box is ticked.
void TfrmNOI35::cbTipoNominaChange() {
  seDias->setValue(noi35::DiasDeDesplazamiento(cbTipoNomina->currentIndex(), seDias->value()));
}

void TfrmNOI35::cbDesplazarClick() {
  if (cbDesplazar->isChecked())
    cbTipoNominaChange();
  else
    seDias->setValue(0);
}

// All widget values are copied into o and s before Calcula starts. The lambda works on those
// copies, so editing a field during the run does not alter the result.
void TfrmNOI35::bbCalcularClick() {
  const QString refusal = noi35::ValidaPeriodo(dtFechaINI->date(), dtFechaFIN->date());
  // A non-empty text is the reason for refusing the period. It is tested before Corriendo(), so
  // the user is told of a bad period even while a task is running.
  if (!refusal.isEmpty()) {
    db25::avisos::Advertencia(refusal);
    return;
  }
  if (Corriendo()) return;
  // The old figures go before the query starts, so a query that fails does not leave them looking
  // like the new result.
  MuestraRejilla(pgIncidencias, noi35::RejillaMovimientos());
  noi35::Opciones o;
  o.fechaIni = dtFechaINI->date();
  o.fechaFin = dtFechaFIN->date();
  // The payroll type sets the shift whether or not "Desplazar período" is
  // ticked; unticking it sets the shift to 0.
  o.desplazamiento = seDias->value();
  o.destajo = cbAplicaDestajo->isChecked();
  o.faltas = cbExportarFaltasPorAusentismo->isChecked();
  o.dobles = cbExportarHorasExtrasDobles->isChecked();
  o.triples = cbExportarHorasExtrasTriples->isChecked();
  o.claveSueldo = edClaveSueldo->text();
  o.claveDoble = edClaveTiempoExtraDoble->text();
  o.claveTriple = edClaveTiempoExtraTriple->text();
  o.ausentismo = edAusentismo->text();
  // The ids of the radio buttons are cast straight to Redondeo, so the button order and the enum
  // values must stay in step.
  o.redondeo = Redondeo(rgRedondeo->checkedId());
  // The dates come from o, so the query and the calculation work on the same period.
  const Sentencia s = noi35::SentenciaMovimientos(Filtro(), cbTipoNomina->currentIndex(), o.fechaIni, o.fechaFin);
  // A failed read returns its error. A read with no rows is not singled out: it still goes to
  // CalculaMovimientos, and the message argument is left empty.
  Calcula(pgIncidencias, {}, [s, o](db25::Contexto& ctx) -> Resultado<std::optional<Rejilla>> {
    const auto filas = LeeFilas(ctx.db(), s);
    if (!filas.ok()) return Error{filas.error()};
    return std::optional<Rejilla>(noi35::CalculaMovimientos(*filas, o));
  });
}

// Saves what the grid holds rather than calculating again. The reference and incapacity settings
// are read here, so they can be changed after a calculation and still take effect.
void TfrmNOI35::btnGuardarClick() {
  if (Corriendo()) return;
  const Rejilla r = LeeRejilla(pgIncidencias);
  // The first row does not count as data: a grid of size 1 is treated as not calculated yet, and 2
  // is the smallest that is saved.
  if (r.size() <= 1) {
    db25::avisos::Error(QStringLiteral("Calcule primero las incidencias para preparar la exportación"));
    return;
  }
  const QString archivo =
      NombreParaGuardar(this, QStringLiteral("*.dat"), QStringLiteral("dat"), QStringLiteral(" (*.dat)"));
  if (archivo.isEmpty()) {
    db25::avisos::Error(QStringLiteral("Seleccione un Nombre de Archivo"));
    return;
  }
  noi35::OpcionesArchivo o;
  o.usarReferencia = cbReferencia->isChecked();
  o.referenciaIzquierda = cbReferenciaALaIzquierda->isChecked();
  o.destajo = cbAplicaDestajo->isChecked();
  o.incapacidadP = edIncapacidadP->value();
  o.incapacidadQ = edIncapacidadQ->value();
  o.incapacidadR = edIncapacidadR->value();
  // The first lambda builds and writes the file from copies and touches no widget; the second
  // reports the result and updates lblArchivo.
  Guarda(
      [r, o, archivo] {
        // The contents are built completely before anything is written. If that fails, its error
        // is returned and GuardaArchivo is not called.
        const auto bytes = noi35::Archivo(r, o);
        return bytes.ok() ? GuardaArchivo(archivo, *bytes) : Resultado<>(Error{bytes.error()});
      },
      [this, archivo] {
        db25::avisos::Informacion(QStringLiteral("Se generó el Archivo de datos:\n\r") + archivo);
        lblArchivo->setText(archivo);
      });
}

// Lets the user pick the Paradox file for page p. The table arrives in the callback, which keeps a
// copy for importa and shows it in the source grid.
void TfrmNOI35::abre(int p) {
  paginas_[p].archivo->clear();
  const char* patrones[3] = {"tb*.db", "deptos*.db", "puestos*.db"};
  // The pattern serves as both label and filter: for page 1 the text is "deptos*.db (deptos*.db)",
  // and Qt filters by the part in parentheses.
  const QString archivo = QFileDialog::getOpenFileName(
      this, QString(), QString(),
      QString::fromLatin1(patrones[p]) + QStringLiteral(" (") + QString::fromLatin1(patrones[p]) + QLatin1Char(')'));
  if (archivo.isEmpty()) return;
  AbreParadox(this, archivo, [this, p, archivo](const Resultado<TablaOrigen>& t) {
    if (!t.ok()) {
      db25::avisos::Error(t.error());
      return;
    }
    // Employees go through FiltraOrigen, the other pages are kept whole. The grid and the import
    // both use this stored result, so the user sees the rows that will be sent.
    tablas_[p] = p == 0 ? FiltraOrigen(*t, Paquete::Noi4) : *t;
    // Set after the table is stored, because importa takes the flag as proof that tablas_[p] is
    // filled.
    abiertas_[p] = true;
    paginas_[p].archivo->setText(archivo);
    MuestraOrigen(paginas_[p].origen, tablas_[p]);
  });
}

// Does nothing until a table has been loaded for the page. The right to modify is checked last, so
// it is not asked for while another task runs.
void TfrmNOI35::importa(int p) {
  if (!abiertas_[p]) return;
  // The import pages are shown for NOI 4 alone.
  if (Corriendo() || !PuedeModificar(main_, QStringLiteral("mnuNOI4"))) return;
  // t is a reference here, but the lambda below captures it by value and so owns a copy; loading
  // another table later does not change the rows being imported.
  const TablaOrigen& t = tablas_[p];
  Importa(paginas_[p], int(t.filas.size()), kListas[p],
          [p, t](db25::Contexto& ctx, const Avance& avance, QStringList&) {
            const QSqlDatabase db = ctx.db();
            return p == 0   ? ImportaEmpleadosNoi(db, t, Paquete::Noi4, {}, avance)
                   : p == 1 ? ImportaDepartamentosNoi(db, t, avance)
                            : ImportaPuestosNoi(db, t, avance);
          });
}

}  // namespace tornix::nomina
