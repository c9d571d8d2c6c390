/*
 * Builds and runs the employee screen: a header with the key and name over eight tabs, saved as
 * one record. Typed or picked catalogue keys go through the Trae methods, which put accepted keys
 * in labels; Guardado reads those labels, not the edits. TraeEmpleado fills the widgets from a
 * record, Guardado turns them back into plain values, and actGuardarExecute hands these to a job
 * whose outcome muestraGuardado shows. The schedule boxes, the radio buttons and the attendance
 * calendar restrict one another through signals, so the order of assignments matters throughout.
 */
#include "Empleados.h"

#include "attendance/context/Avisos.h"
#include "attendance/context/Herramientas.h"
#include "attendance/context/LoginAparte.h"
#include "CapturaImagen.h"
#include "attendance/catalogues/Catalogo.h"
#include "FrameCatalogo.h"
#include "Seleccionar.h"
#include "reports/widgets/DisenadorReporte.h"
#include "reports/FuenteDatos.h"
#include "reports/widgets/VistaPrevia.h"
#include "attendance/shell/Main.h"

#include <QBuffer>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QRadioButton>
#include <QShortcut>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tornix::db25 {
namespace {

// Columns of the calendar grid: heading, name (the hint of row 1), group of row 0.
struct ColumnaCalendario {
  // UTF-8 text, since it holds accents; the space in "Tole- rancia" lets the cell wrap it over two
  // lines.
  const char* titulo;
  // ActualizaHoras finds its columns by this name, so a name changed here must change there too.
  // An unknown name is skipped without a message, leaving the column blank.
  const char* nombre;
  // Set only on the first column of a group; construyeAsistencia stretches that cell over the rest
  // of the group.
  const char* grupo;
};
// Exactly 19 entries, one for each grid column. The column count, the heading loop and the spans
// in construyeAsistencia are written as numbers, so adding or moving an entry means changing them
// as well.
const ColumnaCalendario kColumnas[] = {
    {"", "", ""},
    {"Tipo", "Tipo", ""},
    {"Día", "Dia", "Entrada"},
    {"Hora", "Entrada", ""},
    {"Horas", "Horas", ""},
    {"Min", "Minutos", ""},
    {"Tole- rancia", "EntradaTolerancia", ""},
    {"Día", "DiaSalida", "Salida"},
    {"Hora", "Salida", ""},
    {"Tole- rancia", "SalidaTolerancia", ""},
    {"Día", "DiaEntradaComida", "Comida (Inicio)"},
    {"Hora", "EntradaComida", ""},
    {"Horas", "HorasComida", ""},
    {"Min", "MinutosComida", ""},
    {"Tole- rancia", "EntradaComidaTolerancia", ""},
    {"Día", "DiaSalidaComida", "Comida (Fin)"},
    {"Hora", "SalidaComida", ""},
    {"Tole- rancia", "SalidaComidaTolerancia", ""},
    {"Horas Efectivas", "HorasEfectivas", ""},
};

// Every helper here names its widget after the member that holds it and gives it a parent, so Qt
// deletes it with the screen.
QLineEdit* edit(QWidget* p, const char* nombre, bool numero = false) {
  auto* e = new QLineEdit(p);
  e->setObjectName(QString::fromLatin1(nombre));
  if (numero) {
    // Nine digits at most, so the largest value, 999999999, still fits an int. The empty text also
    // matches, so Enter on an empty edit does emit returnPressed. The validator limits typing
    // only; setText passes it by.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d{0,9}")), e));
    e->setMaximumWidth(80);
  }
  return e;
}
QLabel* etiqueta(QWidget* p, const char* nombre) {
  auto* l = new QLabel(p);
  l->setObjectName(QString::fromLatin1(nombre));
  return l;
}
QToolButton* boton(QWidget* p, const char* nombre, const char* hint, const char* texto = "...") {
  auto* b = new QToolButton(p);
  b->setObjectName(QString::fromLatin1(nombre));
  b->setToolTip(QString::fromUtf8(hint));
  b->setText(QString::fromUtf8(texto));
  return b;
}
QCheckBox* casilla(QWidget* p, const char* nombre, const char* texto) {
  auto* c = new QCheckBox(QString::fromUtf8(texto), p);
  c->setObjectName(QString::fromLatin1(nombre));
  return c;
}
// The range goes in before the value, because a spin box clamps setValue to the range in force,
// which starts as 0 to 99.
QSpinBox* giro(QWidget* p, const char* nombre, int de, int a, int valor) {
  auto* s = new QSpinBox(p);
  s->setObjectName(QString::fromLatin1(nombre));
  s->setRange(de, a);
  s->setValue(valor);
  return s;
}
QComboBox* lista(QWidget* p, const char* nombre, const QStringList& items) {
  auto* c = new QComboBox(p);
  c->setObjectName(QString::fromLatin1(nombre));
  c->addItems(items);
  return c;
}
QDateEdit* fecha(QWidget* p, const char* nombre) {
  auto* d = new QDateEdit(p);
  d->setObjectName(QString::fromLatin1(nombre));
  d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  d->setCalendarPopup(true);
  return d;
}
// The range has to be set explicitly: a QDoubleSpinBox starts with a maximum of 99.99 and would
// cut a salary down to it. Negative amounts are accepted.
QDoubleSpinBox* moneda(QWidget* p, const char* nombre) {
  auto* m = new QDoubleSpinBox(p);
  m->setObjectName(QString::fromLatin1(nombre));
  m->setRange(-99999999.99, 99999999.99);
  m->setDecimals(2);
  m->setPrefix(QStringLiteral("$"));
  m->setGroupSeparatorShown(true);
  return m;
}
// Lines the widgets up in a container of their own, which becomes their parent through the layout.
// Hiding the container therefore hides the whole line, as ActTipoHorario does with
// lnLimiteParaChecar and lnHorarioGeneralComida. The final stretch keeps the widgets to the left.
QWidget* fila(QWidget* p, std::initializer_list<QWidget*> ws) {
  auto* w = new QWidget(p);
  auto* h = new QHBoxLayout(w);
  h->setContentsMargins(0, 0, 0, 0);
  for (QWidget* x : ws) h->addWidget(x);
  h->addStretch();
  return w;
}
// The placeholder has the size of imgFoto's minimum, 180 by 220, so an empty photo fills the label
// exactly.
QPixmap fondoFoto() {
  QPixmap p(180, 220);
  p.fill(QColor(0xE8, 0xE8, 0xE8));
  QPainter g(&p);
  g.setPen(QColor(0x90, 0x90, 0x90));
  // A one-pixel pen draws the right and bottom edges at x + width and y + height, so 179 and 219
  // land on the last column and row of the pixmap.
  g.drawRect(0, 0, 179, 219);
  g.drawText(p.rect(), Qt::AlignCenter, QStringLiteral("Foto"));
  return p;
}
// Labels hold keys that a lookup has accepted, and edits hold whatever was typed. Use numero for
// what is saved or printed and entero for what is still to be looked up. The callers take 0 as "no
// key".
int numero(const QLabel* l) { return ClaveDeTexto(l->text()); }
int entero(const QLineEdit* e) { return ClaveDeTexto(e->text()); }

}  // namespace

TfrmEmpleados::TfrmEmpleados(TMainForm& main, QWidget* parent) : QWidget(parent), main_(main) {
  setObjectName(QStringLiteral("frmEmpleados"));
  // Set before any date can change, because CalculaAntiguedad and CalculaEdad call it from the
  // dateChanged signals. Both take today's date from the server through it, not from this
  // computer's clock.
  Reloj = [this] { return main_.FechaServidor(); };
  construye();
  // Designing the card and restoring the original are open to level 1 only; printing stays open to
  // everyone who reaches the screen.
  mnuDisenarReporte->setEnabled(main_.ctx().gNivel == 1);
  mnuReporteOriginal->setEnabled(main_.ctx().gNivel == 1);
  // The first new record starts from the schema's defaults; later ones from
  // the options of the employee shown before.
  opcionesPorOmision();
  // Nuevo leaves the schedule options untouched, so it can follow opcionesPorOmision without
  // undoing it.
  Nuevo();
  sPageControl->setCurrentIndex(0);
}

// The order matters. The tab widget must exist before pagina adds to it, and every page must be
// built before conecta, which dereferences their widgets. Because conecta comes late, the starting
// values given by the builders run none of its handlers. The order of the pages also fixes the tab
// indexes that atajos uses.
void TfrmEmpleados::construye() {
  auto* v = new QVBoxLayout(this);
  construyeBarra(v);
  construyeCabeza(v);
  sPageControl = new QTabWidget(this);
  sPageControl->setObjectName(QStringLiteral("sPageControl"));
  v->addWidget(sPageControl, 1);
  construyeGenerales(pagina("tsDatosGenerales", "Generales"));
  construyeFoto(pagina("tsFoto", "Foto"));
  construyeAsistencia(pagina("tsAsistencia", "Asistencia"));
  construyeVacaciones(pagina("tsVacaciones", "Vacaciones"));
  construyeDireccion(pagina("tsDireccion", "Dirección"));
  construyeTelefonos(pagina("tsTelefonos", "Teléfonos"));
  construyeConfiguracion(pagina("tsConfiguracion", "Configuración"));
  construyeOpciones(pagina("tsOpciones", "Opciones"));
  conecta();
  atajos();
  // Nothing has clicked a radio button yet, so the panels are matched to the starting type,
  // Normal, by hand.
  ActTipoHorario();
}

// The page is created without a parent because addTab takes it over. The object name is the
// Latin-1 identifier and the title is UTF-8 for its accents.
QWidget* TfrmEmpleados::pagina(const char* nombre, const char* titulo) {
  auto* w = new QWidget;
  w->setObjectName(QString::fromLatin1(nombre));
  sPageControl->addTab(w, QString::fromUtf8(titulo));
  return w;
}

// The top bar with its print menu.
void TfrmEmpleados::construyeBarra(QVBoxLayout* v) {
  btnImprimir = BotonBarra(this, "btnImprimir", QStringLiteral("Imprimir"), QStyle::SP_FileDialogDetailedView);
  // Must run before spnlTop is used a few lines below: nothing in this method assigns spnlTop
  // directly.
  PonBarra(this, CreaBarraFrame(this, {btnImprimir}));
  spnlTop->setToolTip(
      QStringLiteral("Ctrl-1=Generales\n\rCtrl-2=Foto\n\rCtrl-3=Huella\n\rCtrl-4=Asistencia\n\r"
                     "Ctrl-5=Vacaciones\n\rCtrl-6=Dirección\n\rCtrl-7=Teléfonos\n\rCtrl-8=Configuración"));
  PopupMenuImprimir = new QMenu(btnImprimir);
  PopupMenuImprimir->setObjectName(QStringLiteral("PopupMenuImprimir"));
  mnuImprimir = PopupMenuImprimir->addAction(QStringLiteral("Imprimir"));
  mnuImprimir->setObjectName(QStringLiteral("mnuImprimir"));
  mnuDisenarReporte = PopupMenuImprimir->addAction(QStringLiteral("Diseñar"));
  mnuDisenarReporte->setObjectName(QStringLiteral("mnuDisenarReporte"));
  mnuReporteOriginal = PopupMenuImprimir->addAction(QStringLiteral("Original"));
  mnuReporteOriginal->setObjectName(QStringLiteral("mnuReporteOriginal"));
  btnImprimir->setMenu(PopupMenuImprimir);
  // The button has no action of its own, so a click opens the menu at once.
  btnImprimir->setPopupMode(QToolButton::InstantPopup);
  v->addWidget(spnlTop);
}

// The key, its lookup and searches, and the name above the tabs.
void TfrmEmpleados::construyeCabeza(QVBoxLayout* v) {
  auto* cabeza = new QGridLayout;
  edClaveEmpleado = edit(this, "edClaveEmpleado", true);
  lblClaveEmpleado = etiqueta(this, "lblClaveEmpleado");
  lblClaveEmpleado->setMinimumWidth(50);
  sbSeleccionaEmpleado = boton(this, "sbSeleccionaEmpleado", "Seleccionar Empleado Ctrl-B");
  cbClaves = new QComboBox(this);
  cbClaves->setObjectName(QStringLiteral("cbClaves"));
  cbClaves->setEditable(true);
  cbClaves->setMinimumWidth(160);
  tbBusquedaPorRFC = boton(this, "tbBusquedaPorRFC", "Buscar por RFC", "RFC");
  tbBusquedaPorCURP = boton(this, "tbBusquedaPorCURP", "Buscar por CURP", "CURP");
  tbBusquedaPorReferencia = boton(this, "tbBusquedaPorReferencia", "Buscar por Referencia", "Ref");
  // The buttons stay down to show which kind of search is active. They are not in an exclusive
  // group, because having all three up is allowed and means no search; tbBusquedaClick raises the
  // other two.
  for (QToolButton* t : {tbBusquedaPorRFC, tbBusquedaPorCURP, tbBusquedaPorReferencia}) t->setCheckable(true);
  edNombre = edit(this, "edNombre");
  edApellidoPaterno = edit(this, "edApellidoPaterno");
  edApellidoMaterno = edit(this, "edApellidoMaterno");
  cabeza->addWidget(new QLabel(QStringLiteral("Clave *"), this), 0, 0);
  cabeza->addWidget(fila(this, {edClaveEmpleado, sbSeleccionaEmpleado, lblClaveEmpleado}), 0, 1);
  cabeza->addWidget(fila(this, {cbClaves, tbBusquedaPorRFC, tbBusquedaPorCURP, tbBusquedaPorReferencia}), 0, 2, 1, 2);
  cabeza->addWidget(new QLabel(QStringLiteral("Nombre *"), this), 1, 0);
  cabeza->addWidget(edNombre, 1, 1);
  cabeza->addWidget(edApellidoPaterno, 1, 2);
  cabeza->addWidget(edApellidoMaterno, 1, 3);
  v->addLayout(cabeza);
}

// "Generales": identity, dates, salary and the catalogue keys with their lookups.
void TfrmEmpleados::construyeGenerales(QWidget* g) {
  auto* fg = new QFormLayout(g);
  edReferencia = edit(g, "edReferencia");
  edRFC = edit(g, "edRFC");
  edCURP = edit(g, "edCURP");
  dtFechaDeContratacion = fecha(g, "dtFechaDeContratacion");
  lblAntiguedad = etiqueta(g, "lblAntiguedad");
  dtFechaDeNacimiento = fecha(g, "dtFechaDeNacimiento");
  lblEdad = etiqueta(g, "lblEdad");
  edSeguroSocial = edit(g, "edSeguroSocial");
  edSalario = moneda(g, "edSalario");
  // Index 0 must stay "Femenino": TraeEmpleado selects by index, and Guardado compares this very
  // text to choose between F and M.
  cbSexo = lista(g, "cbSexo", {QStringLiteral("Femenino"), QStringLiteral("Masculino")});
  // For this list, the next one, cbStatus and cbTipoNomina the index itself is stored in the
  // record. Append new entries at the end; reordering would change the meaning of saved employees.
  cbTipoContrato = lista(g, "cbTipoContrato", {"Base", "Eventual", "Honorarios", "Otro"});
  cbTipoRelacion = lista(g, "cbTipoRelacion", {"Sindicalizado", "Confianza", "Externo", "Otro"});
  cbSupervisor = casilla(g, "cbSupervisor", "Supervisor");
  edNombreTerminal = edit(g, "edNombreTerminal");
  fg->addRow(QStringLiteral("Referencia"), edReferencia);
  fg->addRow(QStringLiteral("RFC"), fila(g, {edRFC, new QLabel(QStringLiteral("CURP"), g), edCURP}));
  fg->addRow(QStringLiteral("Fecha de Contratación"), fila(g, {dtFechaDeContratacion, lblAntiguedad}));
  fg->addRow(QStringLiteral("Fecha de Nacimiento"), fila(g, {dtFechaDeNacimiento, lblEdad}));
  fg->addRow(QStringLiteral("Seguro Social"),
             fila(g, {edSeguroSocial, new QLabel(QStringLiteral("Salario"), g), edSalario}));
  fg->addRow(QStringLiteral("Sexo"), fila(g, {cbSexo, cbTipoContrato, cbTipoRelacion, cbSupervisor}));
  // Builds one catalogue row and stores its four widgets through the pointer references. The edit
  // takes the typed key, the button opens the picker, the first label holds the accepted key and
  // the second its description. Only the first label is saved, so a key typed without Enter does
  // not reach the record.
  const auto catalogo = [&](const char* caption, QLineEdit*& e, const char* ne, QToolButton*& b, const char* nb,
                            QLabel*& k, const char* nk, QLabel*& d, const char* nd) {
    e = edit(g, ne, true);
    b = boton(g, nb, caption);
    k = etiqueta(g, nk);
    k->setMinimumWidth(40);
    d = etiqueta(g, nd);
    fg->addRow(QString::fromUtf8(caption), fila(g, {e, b, k, d}));
  };
  catalogo("Departamento", edClaveDepartamento, "edClaveDepartamento", sbSeleccionaDepartamentos,
           "sbSeleccionaDepartamentos", lblClaveDepartamento, "lblClaveDepartamento", lblDescripcionDepartamento,
           "lblDescripcionDepartamento");
  catalogo("Puesto", edClavePuesto, "edClavePuesto", sbSeleccionaPuestos, "sbSeleccionaPuestos", lblClavePuesto,
           "lblClavePuesto", lblDescripcionPuesto, "lblDescripcionPuesto");
  catalogo("Sucursal", edClaveSucursal, "edClaveSucursal", sbSeleccionaSucursales, "sbSeleccionaSucursales",
           lblClaveSucursal, "lblClaveSucursal", lblDescripcionSucursal, "lblDescripcionSucursal");
  catalogo("Centro de Costo", edClaveCentroDeCosto, "edClaveCentroDeCosto", sbSeleccionaCentrosDeCosto,
           "sbSeleccionaCentrosDeCosto", lblClaveCentroDeCosto, "lblClaveCentroDeCosto", lblDescripcionCentroDeCosto,
           "lblDescripcionCentroDeCosto");
  catalogo("Proyecto", edClaveProyecto, "edClaveProyecto", sbSeleccionaProyectos, "sbSeleccionaProyectos",
           lblClaveProyecto, "lblClaveProyecto", lblDescripcionProyecto, "lblDescripcionProyecto");
  catalogo("Supervisor", edClaveSupervisor, "edClaveSupervisor", sbSeleccionaEmpleadoSupervisor,
           "sbSeleccionaEmpleadoSupervisor", lblClaveSupervisor, "lblClaveSupervisor", lblNombreSupervisor,
           "lblNombreSupervisor");
  fg->addRow(QStringLiteral("Nombre para Terminales"), edNombreTerminal);
}

// "Foto": the picture with its pop-up menu and the image sources.
void TfrmEmpleados::construyeFoto(QWidget* f) {
  auto* vf = new QVBoxLayout(f);
  pnlFoto = new QWidget(f);
  pnlFoto->setObjectName(QStringLiteral("pnlFoto"));
  auto* vp = new QVBoxLayout(pnlFoto);
  imgFoto = etiqueta(pnlFoto, "imgFoto");
  imgFoto->setAlignment(Qt::AlignCenter);
  imgFoto->setMinimumSize(180, 220);
  imgFoto->setContextMenuPolicy(Qt::CustomContextMenu);
  vp->addWidget(imgFoto, 1);
  SourceList = lista(f, "SourceList", {});
  sbActivarCamara = boton(f, "sbActivarCamara", "Leer dispositivos", "Leer dispositivos");
  sbAcquire = boton(f, "sbAcquire", "Tomar la foto", "Tomar la foto");
  lblArchivoFotoEmpleado = etiqueta(f, "lblArchivoFotoEmpleado");
  vf->addWidget(fila(f, {SourceList, sbActivarCamara, sbAcquire}));
  vf->addWidget(pnlFoto, 1);
  vf->addWidget(lblArchivoFotoEmpleado);
  PopupMenuFoto = new QMenu(this);
  // The defaults are set here, before the toggled connections below exist, so building the menu
  // does not ask for a photo to be drawn.
  const auto opcion = [this](const char* nombre, const char* texto, bool marca, bool marcada) {
    QAction* a = PopupMenuFoto->addAction(QString::fromUtf8(texto));
    a->setObjectName(QString::fromLatin1(nombre));
    a->setCheckable(marca);
    a->setChecked(marcada);
    return a;
  };
  mnuEstirar = opcion("mnuEstirar", "Estirar", true, false);
  mnuCentrar = opcion("mnuCentrar", "Centrar", true, true);
  mnuProporcional = opcion("mnuProporcional", "Proporcional", true, true);
  mnuTamanoAutomatico = opcion("mnuTamanoAutomatico", "Tamaño automático", true, true);
  PopupMenuFoto->addSeparator();
  mnuCopiar = opcion("mnuCopiar", "Copiar", false, false);
  mnuCopiar->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  mnuAbrirFoto = opcion("mnuAbrirFoto", "Abrir", false, false);
  mnuGuardarFoto = opcion("mnuGuardarFoto", "Guardar como...", false, false);
  mnuBorrarFoto = opcion("mnuBorrarFoto", "Borrar Foto", false, false);
  // Any change of the display options draws again from the bytes in foto_, not from the pixmap on
  // the label, which may already have been shrunk.
  for (QAction* a : {mnuEstirar, mnuCentrar, mnuProporcional, mnuTamanoAutomatico})
    connect(a, &QAction::toggled, this, [this] { muestraFoto(); });
  // The point arrives in the label's coordinates, while popup wants screen coordinates.
  connect(imgFoto, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopupMenuFoto->popup(imgFoto->mapToGlobal(p)); });
}

// "Asistencia": the attendance calendar, the starting position and the calendar grid.
void TfrmEmpleados::construyeAsistencia(QWidget* a) {
  auto* va = new QVBoxLayout(a);
  edClaveCalendario = edit(a, "edClaveCalendario", true);
  btnSeleccionarCalendarioDeAsistencia = boton(a, "btnSeleccionarCalendarioDeAsistencia", "Seleccionar Calendario");
  lblClaveCalendario = etiqueta(a, "lblClaveCalendario");
  lblClaveCalendario->setMinimumWidth(40);
  lblDescripcionCalendario = etiqueta(a, "lblDescripcionCalendario");
  // The 999 is only a starting limit; TraeCalendarioDeAsistencia lowers it to the number of days
  // in the calendar it loads.
  seNumDia = giro(a, "seNumDia", 1, 999, 1);
  va->addWidget(fila(
      a, {new QLabel(QStringLiteral("Calendario"), a), edClaveCalendario, btnSeleccionarCalendarioDeAsistencia,
          lblClaveCalendario, lblDescripcionCalendario, new QLabel(QStringLiteral("Día de inicio"), a), seNumDia}));
  // Rows 0 and 1 are headings made of ordinary cells, because a header view cannot show the two
  // levels with merged groups. Days therefore begin at row 2, and limpiaCalendario cuts the grid
  // back to these two rows.
  sgCalendario = new QTableWidget(2, 19, a);
  sgCalendario->setObjectName(QStringLiteral("sgCalendario"));
  sgCalendario->horizontalHeader()->hide();
  sgCalendario->verticalHeader()->hide();
  sgCalendario->setEditTriggers(QAbstractItemView::NoEditTriggers);
  sgCalendario->setColumnWidth(0, 32);
  for (int c = 1; c < 19; ++c) sgCalendario->setColumnWidth(c, c == 18 ? 70 : 48);
  sgCalendario->setRowHeight(0, 22);
  sgCalendario->setRowHeight(1, 38);
  va->addWidget(sgCalendario, 1);

  // Calendar grid headings: row 0 the groups, row 1 the columns with their names as hints.
  for (int col = 0; col < 19; ++col) {
    auto* g0 = new QTableWidgetItem(QString::fromUtf8(kColumnas[col].grupo));
    auto* g1 = new QTableWidgetItem(QString::fromUtf8(kColumnas[col].titulo));
    g1->setToolTip(QString::fromLatin1(kColumnas[col].nombre));
    for (QTableWidgetItem* it : {g0, g1}) {
      it->setTextAlignment(Qt::AlignCenter);
      it->setBackground(QColor(0xD4, 0xD0, 0xC8));
    }
    // Columns 6, 9, 14 and 17 carry the two-line "Tole- rancia" and get a smaller font to fit
    // their 48 pixels.
    if (QString::fromUtf8(kColumnas[col].titulo).startsWith(QLatin1String("Tole"))) {
      QFont fuente = g1->font();
      fuente.setPointSize(8);
      g1->setFont(fuente);
    }
    sgCalendario->setItem(0, col, g0);
    sgCalendario->setItem(1, col, g1);
  }
  // The groups cover columns 2 to 6, 7 to 9, 10 to 14 and 15 to 17. Each span starts at the column
  // whose entry in kColumnas has the group text, since a span shows only its first cell.
  sgCalendario->setSpan(0, 2, 1, 5);
  sgCalendario->setSpan(0, 7, 1, 3);
  sgCalendario->setSpan(0, 10, 1, 5);
  sgCalendario->setSpan(0, 15, 1, 3);
}

// "Vacaciones": the vacation calendar and its dates.
void TfrmEmpleados::construyeVacaciones(QWidget* vc) {
  auto* vv = new QVBoxLayout(vc);
  edClaveVacaciones = edit(vc, "edClaveVacaciones", true);
  btnSeleccionarCalendarioDeVacaciones = boton(vc, "btnSeleccionarCalendarioDeVacaciones", "Seleccionar Calendario");
  lblClaveVacaciones = etiqueta(vc, "lblClaveVacaciones");
  lblClaveVacaciones->setMinimumWidth(40);
  lbDescripcionVacaciones = etiqueta(vc, "lbDescripcionVacaciones");
  vv->addWidget(fila(vc, {new QLabel(QStringLiteral("Calendario"), vc), edClaveVacaciones,
                          btnSeleccionarCalendarioDeVacaciones, lblClaveVacaciones, lbDescripcionVacaciones}));
  // Row 0 serves as the heading, with the number of dates and the word "Fechas"; the dates follow
  // from row 1.
  sgVacaciones = new QTableWidget(1, 2, vc);
  sgVacaciones->setObjectName(QStringLiteral("sgVacaciones"));
  sgVacaciones->horizontalHeader()->hide();
  sgVacaciones->verticalHeader()->hide();
  sgVacaciones->setEditTriggers(QAbstractItemView::NoEditTriggers);
  sgVacaciones->setColumnWidth(1, 320);
  vv->addWidget(sgVacaciones, 1);
}

// "Dirección": the address and the state.
void TfrmEmpleados::construyeDireccion(QWidget* d) {
  auto* fd = new QFormLayout(d);
  edCalle = edit(d, "edCalle");
  edNumeroExterior = edit(d, "edNumeroExterior");
  edNumeroInterior = edit(d, "edNumeroInterior");
  edColonia = edit(d, "edColonia");
  edCP = edit(d, "edCP");
  edLocalidad = edit(d, "edLocalidad");
  edMunicipio = edit(d, "edMunicipio");
  edEntidad = edit(d, "edEntidad");
  edCiudad = edit(d, "edCiudad");
  // The state has no key edit. This label holds key, name and abbreviation in one text, and
  // Guardado cuts the key out of it again, so its format is part of the saved data.
  lblEstado = etiqueta(d, "lblEstado");
  sbBuscaEstado = boton(d, "sbBuscaEstado", "Seleccionar un Estado del Cátalogo");
  fd->addRow(QStringLiteral("Calle"), edCalle);
  fd->addRow(QStringLiteral("Número Exterior"),
             fila(d, {edNumeroExterior, new QLabel(QStringLiteral("Interior"), d), edNumeroInterior}));
  fd->addRow(QStringLiteral("Colonia"), edColonia);
  fd->addRow(QStringLiteral("C.P."), edCP);
  fd->addRow(QStringLiteral("Localidad"), edLocalidad);
  fd->addRow(QStringLiteral("Municipio"), edMunicipio);
  fd->addRow(QStringLiteral("Entidad"), edEntidad);
  fd->addRow(QStringLiteral("Ciudad"), edCiudad);
  fd->addRow(QStringLiteral("Estado"), fila(d, {sbBuscaEstado, lblEstado}));
}

// "Teléfonos": telephones and e-mail.
void TfrmEmpleados::construyeTelefonos(QWidget* t) {
  auto* ft = new QFormLayout(t);
  // Like the address edits, these five are loaded and saved only through textosDeFila. A further
  // text edit needs an entry there and one in Nuevo's list, or it would be lost on saving or keep
  // the previous employee's text.
  edTelefonoCasa = edit(t, "edTelefonoCasa");
  edTelefonoTrabajo = edit(t, "edTelefonoTrabajo");
  edTelefonoCelular = edit(t, "edTelefonoCelular");
  edTelefonoOtro = edit(t, "edTelefonoOtro");
  edEMail = edit(t, "edEMail");
  ft->addRow(QStringLiteral("Casa"), edTelefonoCasa);
  ft->addRow(QStringLiteral("Trabajo"), edTelefonoTrabajo);
  ft->addRow(QStringLiteral("Celular"), edTelefonoCelular);
  ft->addRow(QStringLiteral("Otro"), edTelefonoOtro);
  ft->addRow(QStringLiteral("E-Mail"), edEMail);
}

// "Configuración": status, payroll kind, days to generate and the schedule options.
void TfrmEmpleados::construyeConfiguracion(QWidget* c) {
  auto* vcfg = new QVBoxLayout(c);
  rgTipoHorario = new QGroupBox(QStringLiteral("Tipo Horario"), c);
  rgTipoHorario->setObjectName(QStringLiteral("rgTipoHorario"));
  tiposHorario = new QButtonGroup(rgTipoHorario);
  auto* hr = new QHBoxLayout(rgTipoHorario);
  int i = 0;
  // The button ids follow this order: 0 normal, 1 open, 2 open with attendance control.
  // ActTipoHorario switches on these numbers and muestraOpciones computes them, so the order
  // cannot change alone.
  for (const char* texto : {"Normal", "Abierto", "Abierto con Control de Asistencia"}) {
    auto* r = new QRadioButton(QString::fromUtf8(texto), rgTipoHorario);
    tiposHorario->addButton(r, i++);
    hr->addWidget(r);
  }
  tiposHorario->button(0)->setChecked(true);
  // These two boxes stay hidden and hold the flags that are stored. The radio buttons set them
  // through ActTipoHorario, and their toggled signals run the schedule rules for loads as well.
  cbHorarioAbierto = casilla(c, "cbHorarioAbierto", "Horario Abierto");
  cbControlDeAsistencia = casilla(c, "cbControlDeAsistencia", "Control de Asistencia");
  cbHorarioAbierto->hide();
  cbControlDeAsistencia->hide();
  gbNormal = new QGroupBox(QStringLiteral("Horario Normal"), c);
  gbNormal->setObjectName(QStringLiteral("gbNormal"));
  auto* vn = new QVBoxLayout(gbNormal);
  cbDescontarComida = casilla(gbNormal, "cbDescontarComida", "Descontar Comida");
  cbSalidaAutomaticaNormal = casilla(gbNormal, "cbSalidaAutomaticaNormal", "Salida Automática");
  cbHorarioEntradaAbierto = casilla(gbNormal, "cbHorarioEntradaAbierto", "Horario de Entrada Abierto");
  edLimiteParaChecar = edit(gbNormal, "edLimiteParaChecar", true);
  // Kept as one container so that ActTipoHorario can show or hide the edit with both of its
  // captions.
  lnLimiteParaChecar = fila(gbNormal, {new QLabel(QStringLiteral("Podrá checar hasta "), gbNormal), edLimiteParaChecar,
                                       new QLabel(QStringLiteral("minutos después de su hora de entrada"), gbNormal)});
  cbHorarioGeneralComida = casilla(gbNormal, "cbHorarioGeneralComida", "Horario General de Comida después de ");
  // With 1 to 4 hours and 0 to 59 minutes the pair covers 60 to 299 minutes. A stored 0 is raised
  // to 1 hour by the range, which does no harm while the box beside it is off, because Guardado
  // then writes 0.
  seHorasHorarioGeneralDeComida = giro(gbNormal, "seHorasHorarioGeneralDeComida", 1, 4, 1);
  seMinutosHorarioGeneralDeComida = giro(gbNormal, "seMinutosHorarioGeneralDeComida", 0, 59, 0);
  lnHorarioGeneralComida = fila(
      gbNormal, {cbHorarioGeneralComida, seHorasHorarioGeneralDeComida, new QLabel(QStringLiteral("Horas"), gbNormal),
                 seMinutosHorarioGeneralDeComida, new QLabel(QStringLiteral("Minutos"), gbNormal),
                 new QLabel(QStringLiteral("de la hora de entrada"), gbNormal)});
  cbPrimeraUltima = casilla(gbNormal, "cbPrimeraUltima", "Primera checada Entrada, última checada Salida");
  gbTiempoExtra = new QGroupBox(QStringLiteral("Tiempo extra"), gbNormal);
  gbTiempoExtra->setObjectName(QStringLiteral("gbTiempoExtra"));
  auto* vte = new QVBoxLayout(gbTiempoExtra);
  cbTiempoExtraAntes = casilla(gbTiempoExtra, "cbTiempoExtraAntes", "Antes de entrar");
  cbTiempoExtraDespues = casilla(gbTiempoExtra, "cbTiempoExtraDespues", "Después de salir");
  cbTiempoExtraEnCualquierDia =
      casilla(gbTiempoExtra, "cbTiempoExtraEnCualquierDia", "En descansos, vacaciones y festivos");
  cbTiempoExtraAutomatico = casilla(gbTiempoExtra, "cbTiempoExtraAutomatico", "Se autoriza automáticamente");
  cbTiempoExtraDiscontinuo = casilla(gbTiempoExtra, "cbTiempoExtraDiscontinuo", "Tiempo extra discontinuo");
  for (QCheckBox* x : {cbTiempoExtraAntes, cbTiempoExtraDespues, cbTiempoExtraEnCualquierDia, cbTiempoExtraAutomatico,
                       cbTiempoExtraDiscontinuo})
    vte->addWidget(x);
  cbTiempoExtraDespues->setChecked(true);
  cbTiempoExtraEnCualquierDia->setChecked(true);
  cbTiempoExtraAutomatico->setChecked(true);
  // The list type is spelled out because the elements have different pointer types, from which a
  // plain braced list could not be deduced.
  for (QWidget* x :
       std::initializer_list<QWidget*>{cbDescontarComida, cbSalidaAutomaticaNormal, cbHorarioEntradaAbierto,
                                       lnLimiteParaChecar, lnHorarioGeneralComida, cbPrimeraUltima, gbTiempoExtra})
    vn->addWidget(x);
  gbHorarioAbierto = new QGroupBox(QStringLiteral("Horario Abierto"), c);
  gbHorarioAbierto->setObjectName(QStringLiteral("gbHorarioAbierto"));
  auto* vha = new QHBoxLayout(gbHorarioAbierto);
  cbSalidaAutomatica = casilla(gbHorarioAbierto, "cbSalidaAutomatica", "Generar Salida Automática después de ");
  // The lowest length is 1 hour, so the pair runs from 60 to 1499 minutes and starts at 480. That
  // is why opcionesPorOmision leaves out a default of 0.
  seHorasSalidaAutomatica = giro(gbHorarioAbierto, "seHorasSalidaAutomatica", 1, 24, 8);
  seMinutosSalidaAutomatica = giro(gbHorarioAbierto, "seMinutosSalidaAutomatica", 0, 59, 0);
  for (QWidget* x : std::initializer_list<QWidget*>{
           cbSalidaAutomatica, seHorasSalidaAutomatica, new QLabel(QStringLiteral("Horas"), gbHorarioAbierto),
           seMinutosSalidaAutomatica, new QLabel(QStringLiteral("Minutos"), gbHorarioAbierto),
           new QLabel(QStringLiteral("del registro de entrada"), gbHorarioAbierto)})
    vha->addWidget(x);
  vha->addStretch();
  cbStatus = lista(c, "cbStatus", {QStringLiteral("Alta"), QStringLiteral("Baja Temporal"), QStringLiteral("Baja")});
  dtFechaDeFinDeLabores = fecha(c, "dtFechaDeFinDeLabores");
  cbTipoNomina = lista(c, "cbTipoNomina", {"Semanal", "Quincenal", "Mensual", "Catorcenal", "Especial"});
  seDiasPorGenerar = giro(c, "seDiasPorGenerar", 30, 999, 90);
  vcfg->addWidget(
      fila(c, {new QLabel(QStringLiteral("Estatus"), c), cbStatus, dtFechaDeFinDeLabores,
               new QLabel(QStringLiteral("Tipo Nómina"), c), cbTipoNomina, new QLabel(QStringLiteral("Generar"), c),
               seDiasPorGenerar, new QLabel(QStringLiteral("días de calendario"), c)}));
  vcfg->addWidget(rgTipoHorario);
  vcfg->addWidget(cbHorarioAbierto);
  vcfg->addWidget(cbControlDeAsistencia);
  vcfg->addWidget(gbNormal);
  vcfg->addWidget(gbHorarioAbierto);
  vcfg->addStretch();
}

// "Opciones": tickets, sizes, quinquennia and the break.
void TfrmEmpleados::construyeOpciones(QWidget* o) {
  auto* fo = new QFormLayout(o);
  cbEmiteTickets = casilla(o, "cbEmiteTickets", "Emite Tickets");
  cbAutorizaTickets = casilla(o, "cbAutorizaTickets", "Autoriza Tickets");
  edTallaPantalon = edit(o, "edTallaPantalon");
  edTallaCamisa = edit(o, "edTallaCamisa");
  edTallaZapatos = edit(o, "edTallaZapatos");
  // The top of 4 also limits the count that CalculaAntiguedad works out from the years of service.
  seQuinquenios = giro(o, "seQuinquenios", 0, 4, 0);
  edValorQuinquenio = moneda(o, "edValorQuinquenio");
  cbReceso = casilla(o, "cbReceso", "Receso");
  // Only the time is edited; Guardado adds the current date to get the date-time it stores.
  dtRecesoHora = new QTimeEdit(o);
  dtRecesoHora->setObjectName(QStringLiteral("dtRecesoHora"));
  dtRecesoHora->setDisplayFormat(QStringLiteral("HH:mm"));
  seRecesoDuracion = giro(o, "seRecesoDuracion", 1, 120, 15);
  fo->addRow(QStringLiteral("Tickets"), fila(o, {cbEmiteTickets, cbAutorizaTickets}));
  fo->addRow(QStringLiteral("Tallas"), fila(o, {edTallaPantalon, edTallaCamisa, edTallaZapatos}));
  fo->addRow(QStringLiteral("Número de Quinquenios"), seQuinquenios);
  fo->addRow(QStringLiteral("Valor del Quinquenio"), edValorQuinquenio);
  fo->addRow(QStringLiteral("Receso"), fila(o, {cbReceso, dtRecesoHora, seRecesoDuracion}));
}

// The handlers of the buttons, edits and boxes of every tab.
void TfrmEmpleados::conecta() {
  connect(btnNuevo, &QToolButton::clicked, this, &TfrmEmpleados::actNuevoExecute);
  connect(btnGuardar, &QToolButton::clicked, this, &TfrmEmpleados::actGuardarExecute);
  connect(btnSuprimir, &QToolButton::clicked, this, &TfrmEmpleados::actSuprimirExecute);
  connect(btnAyuda, &QToolButton::clicked, this, &TfrmEmpleados::btnAyudaClick);
  connect(mnuImprimir, &QAction::triggered, this, &TfrmEmpleados::mnuImprimirClick);
  connect(mnuDisenarReporte, &QAction::triggered, this, &TfrmEmpleados::mnuDisenarReporteClick);
  connect(mnuReporteOriginal, &QAction::triggered, this, &TfrmEmpleados::mnuReporteOriginalClick);
  connect(mnuAbrirFoto, &QAction::triggered, this, &TfrmEmpleados::mnuAbrirFotoClick);
  connect(mnuGuardarFoto, &QAction::triggered, this, &TfrmEmpleados::mnuGuardarFotoClick);
  connect(mnuBorrarFoto, &QAction::triggered, this, &TfrmEmpleados::mnuBorrarFotoClick);
  connect(mnuCopiar, &QAction::triggered, this, &TfrmEmpleados::mnuCopiarClick);
  connect(sbActivarCamara, &QToolButton::clicked, this, &TfrmEmpleados::sbActivarCamaraClick);
  connect(sbAcquire, &QToolButton::clicked, this, &TfrmEmpleados::sbAcquireClick);
  // muestraOpciones refreshes the panels only when the schedule type changes, so the explicit
  // ActTipoHorario makes them match after every load by Enter, including one that finds nobody.
  connect(edClaveEmpleado, &QLineEdit::returnPressed, this, [this] {
    TraeEmpleado(entero(edClaveEmpleado), QString(), 0);
    ActTipoHorario();
  });
  for (QToolButton* b : {tbBusquedaPorRFC, tbBusquedaPorCURP, tbBusquedaPorReferencia})
    connect(b, &QToolButton::clicked, this, [this, b] { tbBusquedaClick(b); });
  // activated fires for the user's choice only, so tbBusquedaClick can clear and refill the list
  // without loading employees.
  connect(cbClaves, &QComboBox::activated, this, [this] { cbClavesSeleccion(); });
  // The end date matters only for the two leaving states, indexes 1 and 2. No signal comes when
  // the index stays the same, which is why Nuevo and TraeEmpleado also set the visibility
  // themselves.
  connect(cbStatus, &QComboBox::currentIndexChanged, this, [this](int i) { dtFechaDeFinDeLabores->setVisible(i > 0); });
  connect(dtFechaDeContratacion, &QDateEdit::dateChanged, this, [this] { CalculaAntiguedad(); });
  connect(dtFechaDeNacimiento, &QDateEdit::dateChanged, this, [this] { CalculaEdad(); });
  // The edit and the method pointer are captured by value, because the connection outlives this
  // local helper and its parameters.
  const auto enter = [this](QLineEdit* e, void (TfrmEmpleados::*trae)(int)) {
    connect(e, &QLineEdit::returnPressed, this, [this, e, trae] { (this->*trae)(entero(e)); });
  };
  enter(edClaveDepartamento, &TfrmEmpleados::TraeDepartamento);
  enter(edClavePuesto, &TfrmEmpleados::TraePuesto);
  enter(edClaveSucursal, &TfrmEmpleados::TraeSucursal);
  enter(edClaveCentroDeCosto, &TfrmEmpleados::TraeCentroDeCosto);
  enter(edClaveProyecto, &TfrmEmpleados::TraeProyecto);
  enter(edClaveSupervisor, &TfrmEmpleados::TraeSupervisor);
  enter(edClaveVacaciones, &TfrmEmpleados::TraeCalendarioDeVacaciones);
  // Enter loads the calendar typed; leaving the edit (Tab) after typing one too.
  connect(edClaveCalendario, &QLineEdit::returnPressed, this, [this] {
    edClaveCalendario->setModified(false);
    edClaveCalendarioEnter();
  });
  connect(edClaveCalendario, &QLineEdit::editingFinished, this, [this] {
    // editingFinished also comes when the focus merely passes through; without typed changes the
    // calendar in use, and its start day, stay as they are.
    if (!edClaveCalendario->isModified()) return;
    edClaveCalendario->setModified(false);
    edClaveCalendarioEnter();
  });
  // The class and mode names are captured as bare pointers, which is sound only because every
  // caller passes a string literal.
  const auto busca = [this](QToolButton* b, const char* clase, const char* modo) {
    connect(b, &QToolButton::clicked, this, [this, b, clase, modo] {
      TfrmSeleccionar::Abre(main_, QString::fromLatin1(clase), QString::fromLatin1(modo), this, b);
    });
  };
  busca(sbSeleccionaEmpleado, "TfrmSeleccionarEmpleados", "ModificarEmpleados");
  busca(sbSeleccionaDepartamentos, "TfrmSeleccionarDepartamentos", "ModificarEmpleados");
  busca(sbSeleccionaPuestos, "TfrmSeleccionarPuestos", "ModificarEmpleados");
  busca(sbSeleccionaSucursales, "TfrmSeleccionarSucursales", "ModificarEmpleados");
  busca(sbSeleccionaCentrosDeCosto, "TfrmSeleccionarCentrosDeCosto", "ModificarEmpleados");
  busca(sbSeleccionaProyectos, "TfrmSeleccionarProyectos", "ModificarEmpleados");
  busca(sbSeleccionaEmpleadoSupervisor, "TfrmSeleccionarSupervisores", "Empleados");
  busca(btnSeleccionarCalendarioDeVacaciones, "TfrmSeleccionarVacaciones", "Empleados");
  // This picker does not use busca because it has to compare the calendar before and after. If
  // there was none and one was chosen, the schedule becomes Normal, as in edClaveCalendarioEnter.
  connect(btnSeleccionarCalendarioDeAsistencia, &QToolButton::clicked, this, [this] {
    const bool sinCalendario = numero(lblClaveCalendario) == 0;
    TfrmSeleccionar::Abre(main_, QStringLiteral("TfrmSeleccionarCalendarioDeAsistencia"),
                          QStringLiteral("ModificarEmpleados"), this, btnSeleccionarCalendarioDeAsistencia);
    if (sinCalendario && numero(lblClaveCalendario) > 0) {
      tiposHorario->button(0)->setChecked(true);
      ActTipoHorario();
    }
  });
  // The state picker belongs to the configuration screens; the employee screen
  // opens it when the program registered it.
  connect(sbBuscaEstado, &QToolButton::clicked, this, [this] {
    // An empty class in the definition means that no state picker is registered, and the click
    // then does nothing.
    if (DefSeleccionar(QStringLiteral("TfrmSeleccionarEstados")).clase.isEmpty()) return;
    TfrmSeleccionar::Abre(main_, QStringLiteral("TfrmSeleccionarEstados"), QStringLiteral("ModificarEmpleado"), this,
                          sbBuscaEstado);
  });

  // Schedule rules: a box that becomes checked, by the user or by a load.
  connect(cbHorarioAbierto, &QCheckBox::toggled, this, [this](bool si) {
    if (si) reglaHorarioAbierto();
  });
  // Attendance control and the plain open schedule exclude each other; when both are set, the one
  // checked last wins.
  connect(cbControlDeAsistencia, &QCheckBox::toggled, this, [this](bool si) {
    if (si) cbHorarioAbierto->setChecked(false);
  });
  connect(cbHorarioEntradaAbierto, &QCheckBox::toggled, this, [this](bool si) {
    if (si) reglaEntradaAbierto();
  });
  connect(cbSalidaAutomatica, &QCheckBox::toggled, this, [this](bool si) {
    if (si) reglaSalidaAutomatica();
  });
  // clicked comes from the user only, so loading these boxes does not run the rule again. The rule
  // runs whether the click set or cleared the box, and it removes the calendar if the schedule is
  // open.
  for (QCheckBox* x : {cbSalidaAutomaticaNormal, cbReceso})
    connect(x, &QCheckBox::clicked, this, [this] {
      if (cbHorarioAbierto->isChecked()) reglaHorarioAbierto();
    });
  connect(cbDescontarComida, &QCheckBox::clicked, this, [this] {
    if (cbHorarioEntradaAbierto->isChecked()) reglaEntradaAbierto();
  });
  connect(cbPrimeraUltima, &QCheckBox::clicked, this, [this] {
    if (cbSalidaAutomatica->isChecked()) reglaSalidaAutomatica();
  });
  connect(cbHorarioGeneralComida, &QCheckBox::toggled, this, [this](bool si) {
    seHorasHorarioGeneralDeComida->setEnabled(si);
    seMinutosHorarioGeneralDeComida->setEnabled(si);
  });
  // The box starts unchecked and has emitted nothing yet, so its two spin boxes are disabled by
  // hand.
  seHorasHorarioGeneralDeComida->setEnabled(false);
  seMinutosHorarioGeneralDeComida->setEnabled(false);
  // idClicked does not fire for setChecked. Code that selects a radio button itself must call
  // ActTipoHorario afterwards, as the calendar handlers and muestraOpciones do.
  connect(tiposHorario, &QButtonGroup::idClicked, this, [this] { ActTipoHorario(); });
  // Moves the coloured row of the grid along with the starting position.
  connect(seNumDia, &QSpinBox::valueChanged, this, [this] { pintaPosicion(); });
  connect(seDiasPorGenerar, &QSpinBox::valueChanged, this, [this] { pintaPosicion(); });
}

// The tab shortcuts, the lookup and the help key.
void TfrmEmpleados::atajos() {
  const auto tab = [this](int tecla, int indice) {
    auto* s = new QShortcut(QKeySequence(Qt::CTRL | tecla), this);
    // The shortcut works only while the focus is inside this screen, which lets other frames in
    // the same window use the same keys.
    s->setContext(Qt::WidgetWithChildrenShortcut);
    connect(s, &QShortcut::activated, this, [this, indice] { sPageControl->setCurrentIndex(indice); });
  };
  tab(Qt::Key_1, 0);
  tab(Qt::Key_2, 1);
  // From here on the tab index is the digit minus 2: Ctrl-4 opens index 2, Asistencia, and Ctrl-8
  // opens index 6, Configuración.
  tab(Qt::Key_4, 2);
  tab(Qt::Key_5, 3);
  tab(Qt::Key_6, 4);
  tab(Qt::Key_7, 5);
  tab(Qt::Key_8, 6);
  AtajoDeFrame(this, QKeySequence(Qt::CTRL | Qt::Key_B), sbSeleccionaEmpleado);
  AtajoDeFrame(this, QKeySequence(Qt::Key_F1), btnAyuda);
}

// ---------------------------------------------------------------- clearing

void TfrmEmpleados::Nuevo() {
  // Forgets the employee as read, so that a later save does not carry the previous one's values.
  // EsNuevo is not touched here: actNuevoExecute sets it, and TraeEmpleado clears it once a record
  // was found.
  leida_ = {};
  nombreTerminalLeido_.clear();
  for (QLineEdit* e : {edNombre,
                       edApellidoPaterno,
                       edApellidoMaterno,
                       edReferencia,
                       edCURP,
                       edRFC,
                       edSeguroSocial,
                       edTallaPantalon,
                       edTallaCamisa,
                       edTallaZapatos,
                       edCalle,
                       edNumeroExterior,
                       edNumeroInterior,
                       edColonia,
                       edCP,
                       edLocalidad,
                       edMunicipio,
                       edEntidad,
                       edCiudad,
                       edTelefonoCasa,
                       edTelefonoTrabajo,
                       edTelefonoCelular,
                       edTelefonoOtro,
                       edEMail,
                       edNombreTerminal})
    e->clear();
  // Emptying the key labels, not only the edits, is what makes these catalogue keys 0 in the next
  // save.
  for (QLabel* l :
       {lblClaveEmpleado, lblEstado, lblArchivoFotoEmpleado, lblAntiguedad, lblEdad, lblClaveDepartamento,
        lblDescripcionDepartamento, lblClavePuesto, lblDescripcionPuesto, lblClaveSucursal, lblDescripcionSucursal,
        lblClaveCentroDeCosto, lblDescripcionCentroDeCosto, lblClaveProyecto, lblDescripcionProyecto,
        lblClaveSupervisor, lblNombreSupervisor, lblClaveCalendario, lblDescripcionCalendario})
    l->clear();
  // Lives to the end of the method and keeps dateChanged from running CalculaAntiguedad, which
  // would fill the seniority label just cleared above.
  const QSignalBlocker b1(dtFechaDeContratacion);
  dtFechaDeContratacion->setDate(QDate::currentDate());
  edSalario->setValue(0);
  seQuinquenios->setValue(0);
  edValorQuinquenio->setValue(0);
  cbSexo->setCurrentIndex(0);
  cbSupervisor->setChecked(false);
  for (QLineEdit* e : {edClaveDepartamento, edClavePuesto, edClaveSucursal, edClaveCentroDeCosto, edClaveProyecto,
                       edClaveSupervisor, edClaveCalendario})
    e->setText(QStringLiteral("0"));
  // Qt counts Monday as 1 and Sunday as 7, so a new record starts at today's weekday, within the
  // spin box's current maximum.
  seNumDia->setValue(QDate::currentDate().dayOfWeek());
  sgVacaciones->setRowCount(1);
  sgVacaciones->setItem(0, 0, new QTableWidgetItem(QStringLiteral("0")));
  sgVacaciones->setItem(0, 1, new QTableWidgetItem(QStringLiteral("Fechas")));
  limpiaCalendario();
  cbStatus->setCurrentIndex(0);
  cbTipoNomina->setCurrentIndex(0);
  // If the status already was 0, setCurrentIndex emitted nothing, so the date is hidden
  // explicitly.
  dtFechaDeFinDeLabores->setVisible(false);
  foto_.clear();
  // Goes together with clearing foto_, here and in mnuBorrarFotoClick: muestraFoto gets its pixmap
  // later through a callback, and the photo asked for earlier no longer belongs on the screen.
  fotoAparte_.Olvida();
  imgFoto->setPixmap(fondoFoto());
  // Marks that the label shows the placeholder; muestraFoto sets it back to false when it puts in
  // a real picture.
  imgFoto->setProperty("fondo", true);
}

int TfrmEmpleados::UltimaClave() { return UltimaClaveEmpleado(main_.ctx().db()); }

// The number from UltimaClave goes into the edit only. The label stays empty until muestraGuardado
// fills it, so printing and deleting have no employee to act on before the first save.
void TfrmEmpleados::actNuevoExecute() {
  Nuevo();
  EsNuevo = true;
  FotoBorrada = false;
  edClaveEmpleado->setText(QString::number(UltimaClave()));
  edNombre->setFocus();
}

// ---------------------------------------------------------------- loading

void TfrmEmpleados::TraeEmpleado(int clave, const QString& texto, int tipo) {
  // Searches by key when tipo is 0, and by the text for 1 RFC, 2 CURP and 3 reference, the numbers
  // that cbClavesSeleccion produces. Other numbers are pulled into that range, so 7 searches as 3.
  FotoBorrada = false;
  const auto fila = LeeEmpleado(main_.ctx(), clave, texto, BusquedaEmpleado(qBound(0, tipo, 3)));
  MuestraAviso(fila.aviso);
  // The screen is cleared even when nobody was found, so no data of the previous employee remains
  // beside the message.
  Nuevo();
  if (!fila) return;
  EsNuevo = false;
  const QSqlRecord& r = *fila;
  const auto t = [&r](const char* c) { return r.value(QLatin1String(c)).toString(); };
  const auto n = [&r](const char* c) { return r.value(QLatin1String(c)).toInt(); };
  const auto si = [&n](const char* c) { return n(c) == 1; };
  const int k = n("ClaveEmpleado");
  edClaveEmpleado->setText(QString::number(k));
  // The label names the employee actually loaded. Deleting and printing go by it, so typing
  // another number in the edit does not redirect them.
  lblClaveEmpleado->setText(QString::number(k));
  {
    // The signal is held back and the calculation called once below, since an unchanged date would
    // emit nothing and leave the seniority label empty. A null date is invalid and ignored by the
    // edit, so today's date from Nuevo stays.
    const QSignalBlocker b(dtFechaDeContratacion);
    dtFechaDeContratacion->setDate(r.value(QStringLiteral("FechaDeContratacion")).toDate());
  }
  CalculaAntiguedad();
  {
    const QSignalBlocker b(dtFechaDeNacimiento);
    dtFechaDeNacimiento->setDate(r.value(QStringLiteral("FechaDeNacimiento")).toDate());
  }
  CalculaEdad();
  edSalario->setValue(r.value(QStringLiteral("Salario")).toDouble());
  // Any value other than F, an empty one included, shows as Masculino.
  cbSexo->setCurrentIndex(t("Sexo") == QLatin1String("F") ? 0 : 1);
  cbTipoContrato->setCurrentIndex(n("TipoContrato"));
  cbTipoRelacion->setCurrentIndex(n("TipoRelacion"));
  edClaveDepartamento->setText(QString::number(n("ClaveDepartamento")));
  edClavePuesto->setText(QString::number(n("ClavePuesto")));
  edClaveSucursal->setText(QString::number(n("ClaveSucursal")));
  edClaveCentroDeCosto->setText(QString::number(n("ClaveCentroDeCosto")));
  edClaveProyecto->setText(QString::number(n("ClaveProyecto")));
  edClaveSupervisor->setText(QString::number(n("ClaveEmpleadoSupervisor")));
  edClaveCalendario->setText(QString::number(n("ClaveCalendario")));
  edClaveVacaciones->setText(QString::number(n("ClaveVacaciones")));
  // The same table serves Guardado, so each text goes back to the column it came from.
  for (const auto& [e, c] : textosDeFila()) e->setText(t(c));
  cbStatus->setCurrentIndex(n("Status"));
  dtFechaDeFinDeLabores->setDate(r.value(QStringLiteral("FechaDeFinDeLabores")).toDate());
  cbTipoNomina->setCurrentIndex(n("TipoNomina"));
  // Must come before the catalogue lookups: an open schedule sets the calendar to 0, and a
  // calendar found later fills its key in again and unchecks the open schedule.
  muestraOpciones([&r](const char* c) { return r.value(QLatin1String(c)); });
  cbSupervisor->setChecked(si("Supervisor"));
  // Comes after CalculaAntiguedad, which has already put a count worked out from the years into
  // this box; the stored number replaces it.
  seQuinquenios->setValue(n("Quinquenios"));
  edValorQuinquenio->setValue(r.value(QStringLiteral("ValorQuinquenio")).toDouble());
  const QString estado = t("Estado");
  // For key 14 the label reads like "(14) Jalisco (JAL)". Guardado takes the 14 from between the
  // first parentheses, so keep the key in front.
  if (n("ClaveEstado") > 0 || !estado.isEmpty())
    lblEstado->setText(QStringLiteral("(%1) %2 (%3)").arg(n("ClaveEstado")).arg(estado, t("EstadoAbreviado")));
  dtFechaDeFinDeLabores->setVisible(n("Status") > 0);
  // An employee without a photo gets an empty label, not the placeholder that Nuevo had put in.
  imgFoto->clear();
  imgFoto->setProperty("fondo", false);
  fotoAparte_.Olvida();
  if (!r.value(QStringLiteral("FotoEmpleado")).isNull()) {
    foto_ = r.value(QStringLiteral("FotoEmpleado")).toByteArray();
    muestraFoto();
  }
  // Each lookup turns a stored key into an accepted label and its description. Keys of 0 are
  // skipped, because most of these methods would answer them with a message.
  const QVector<std::pair<void (TfrmEmpleados::*)(int), int>> catalogos = {
      {&TfrmEmpleados::TraeDepartamento, n("ClaveDepartamento")},
      {&TfrmEmpleados::TraePuesto, n("ClavePuesto")},
      {&TfrmEmpleados::TraeCentroDeCosto, n("ClaveCentroDeCosto")},
      {&TfrmEmpleados::TraeSucursal, n("ClaveSucursal")},
      {&TfrmEmpleados::TraeCalendarioDeAsistencia, n("ClaveCalendario")},
      {&TfrmEmpleados::TraeCalendarioDeVacaciones, n("ClaveVacaciones")},
      {&TfrmEmpleados::TraeSupervisor, n("ClaveEmpleadoSupervisor")},
      {&TfrmEmpleados::TraeProyecto, n("ClaveProyecto")}};
  for (const auto& [trae, clave2] : catalogos)
    if (clave2 > 0) (this->*trae)(clave2);
  edNombreTerminal->setText(main_.ctx().TraeNombreTerminal(k));
  // Set last, after Nuevo cleared it, as the state this screen started from; Guardado sends it
  // with the save.
  leida_ = LecturaEmpleado(r);
  // Taken back from the edit rather than from the database, so the two texts compared later have
  // both passed through the same widget.
  nombreTerminalLeido_ = edNombreTerminal->text();
}

// Serves both a stored employee and the schema's defaults: the caller supplies the function that
// returns a column's value.
void TfrmEmpleados::muestraOpciones(const std::function<QVariant(const char*)>& valor) {
  // In this order; each box that becomes checked applies its rule. A column
  // without a value leaves its control as it is.
  const auto marca = [&valor](QCheckBox* c, const char* columna) {
    if (const QVariant x = valor(columna); x.isValid()) c->setChecked(x.toInt() == 1);
  };
  // Splits stored minutes over two boxes: 485 becomes 8 hours and 5 minutes. Guardado joins them
  // again as 8 * 60 + 5.
  const auto minutos = [&valor](const char* columna, QSpinBox* horas, QSpinBox* mins) {
    if (const QVariant x = valor(columna); x.isValid()) {
      horas->setValue(x.toInt() / 60);
      mins->setValue(x.toInt() % 60);
    }
  };
  marca(cbHorarioAbierto, "HorarioAbierto");
  marca(cbHorarioEntradaAbierto, "HorarioEntradaAbierto");
  marca(cbSalidaAutomatica, "SalidaAutomatica");
  marca(cbSalidaAutomaticaNormal, "SalidaAutomaticaNormal");
  minutos("MinutosSalidaAutomatica", seHorasSalidaAutomatica, seMinutosSalidaAutomatica);
  marca(cbPrimeraUltima, "PrimeraUltima");
  marca(cbReceso, "Receso");
  if (const QVariant x = valor("RecesoHora"); x.isValid()) dtRecesoHora->setTime(x.toDateTime().time());
  if (const QVariant x = valor("RecesoDuracion"); x.isValid()) seRecesoDuracion->setValue(x.toInt());
  marca(cbDescontarComida, "DescontarComida");
  marca(cbAutorizaTickets, "AutorizaTickets");
  marca(cbEmiteTickets, "EmiteTickets");
  marca(cbControlDeAsistencia, "ControlDeAsistencia");
  const QVariant control = valor("ControlDeAsistencia"), abierto = valor("HorarioAbierto");
  if (control.isValid() && abierto.isValid()) {
    // Attendance control wins over the open flag: control 1 gives type 2, otherwise open 1 gives
    // type 1, and neither gives 0.
    const int tipoHorario = control.toInt() == 1 ? 2 : abierto.toInt() == 1 ? 1 : 0;
    // Skipped when the type is already right. Selecting by code emits no idClicked, so
    // ActTipoHorario is called here.
    if (tiposHorario->checkedId() != tipoHorario) {
      tiposHorario->button(tipoHorario)->setChecked(true);
      ActTipoHorario();
    }
  }
  marca(cbTiempoExtraAntes, "TiempoExtraAntes");
  marca(cbTiempoExtraDespues, "TiempoExtraDespues");
  marca(cbTiempoExtraEnCualquierDia, "TiempoExtraEnCualquierDia");
  marca(cbTiempoExtraAutomatico, "TiempoExtraAutomatico");
  marca(cbTiempoExtraDiscontinuo, "TiempoExtraDiscontinuo");
  if (const QVariant x = valor("LimiteParaChecar"); x.isValid())
    edLimiteParaChecar->setText(QString::number(x.toInt()));
  marca(cbHorarioGeneralComida, "HorarioGeneralComida");
  minutos("MinutosGeneralComida", seHorasHorarioGeneralDeComida, seMinutosHorarioGeneralDeComida);
}

void TfrmEmpleados::opcionesPorOmision() {
  const auto v = ValoresPorOmisionEmpleado(main_.ctx().db());
  if (!v) return;  // the controls keep their own
  muestraOpciones([&v](const char* c) -> QVariant {
    // The automatic exit keeps its control's 8 hours: the schema's 0 is no
    // length the control offers, and the option itself starts off.
    if (qstrcmp(c, "MinutosSalidaAutomatica") == 0) return {};
    // The defaults are looked up in capitals. A column without one gives an invalid value, which
    // muestraOpciones takes as "leave the control alone".
    return v->value(QString::fromLatin1(c).toUpper());
  });
}

// Accepts a key only if the catalogue has it. Success writes key and description to the labels; a
// failed read or a missing key clears both, so the record would be saved with key 0. A failed read
// shows its own error first and then the "not registered" text as well. The edit is optional: with
// a null pointer it keeps what it shows.
void TfrmEmpleados::traeCatalogo(const DefCatalogo& def, int clave, const QString& noRegistrada, bool simple,
                                 QLineEdit* edicion, QLabel* etiqueta, QLabel* descripcion, const char* columna) {
  const auto r = Catalogo(main_.ctx(), def).base().Lee(clave);
  if (!r) avisos::Error(r.error());
  if (!r || !*r) {
    simple ? avisos::Simple(noRegistrada.arg(clave)) : avisos::Informacion(noRegistrada.arg(clave));
    etiqueta->clear();
    descripcion->clear();
    return;
  }
  if (edicion) edicion->setText(QString::number(clave));
  etiqueta->setText(QString::number(clave));
  descripcion->setText((*r)->value(QLatin1String(columna)).toString());
}

// Key 0 is refused by every catalogue lookup of the screen but the supervisor's.
static bool claveCero(int clave) {
  // A refused 0 leaves the labels as they are, so the key accepted before remains the one to be
  // saved.
  if (clave != 0) return false;
  avisos::Informacion(QStringLiteral("La clave no puede ser cero"));
  return true;
}

void TfrmEmpleados::TraeDepartamento(int clave) {
  if (claveCero(clave)) return;
  traeCatalogo(DefDepartamentos(), clave, QStringLiteral("La clave de departamento %1 no ha sido registrada"), true,
               nullptr, lblClaveDepartamento, lblDescripcionDepartamento, "DescripcionDepartamento");
}

void TfrmEmpleados::TraePuesto(int clave) {
  if (claveCero(clave)) return;
  traeCatalogo(DefPuestos(), clave, QStringLiteral("La clave de puesto %1 no ha sido registrada"), true, nullptr,
               lblClavePuesto, lblDescripcionPuesto, "DescripcionPuesto");
}

void TfrmEmpleados::TraeSucursal(int clave) {
  if (claveCero(clave)) return;
  traeCatalogo(DefSucursales(), clave, QStringLiteral("La clave de sucursal %1 no ha sido registrada"), true, nullptr,
               lblClaveSucursal, lblDescripcionSucursal, "DescripcionSucursal");
}

void TfrmEmpleados::TraeCentroDeCosto(int clave) {
  if (claveCero(clave)) return;
  traeCatalogo(DefCentrosDeCosto(), clave, QStringLiteral("La clave de centro de costo %1 no ha sido registrada"), true,
               nullptr, lblClaveCentroDeCosto, lblDescripcionCentroDeCosto, "DescripcionCentroDeCosto");
}

void TfrmEmpleados::TraeProyecto(int clave) {
  if (claveCero(clave)) return;
  traeCatalogo(DefProyectos(), clave, QStringLiteral("La clave del proyecto %1 no ha sido registrada"), true,
               edClaveProyecto, lblClaveProyecto, lblDescripcionProyecto, "DescripcionProyecto");
}

// Key 0 returns without a message and without clearing the labels. The description here is the
// person's name, and a missing key is reported with Informacion instead of Simple.
void TfrmEmpleados::TraeSupervisor(int clave) {
  if (clave == 0) return;
  traeCatalogo(DefSupervisores(), clave, QStringLiteral("La clave del Supervisor %1 no ha sido registrada"), false,
               edClaveSupervisor, lblClaveSupervisor, lblNombreSupervisor, "Nombre");
}

// ---------------------------------------------------------------- searches

void TfrmEmpleados::tbBusquedaClick(QToolButton* boton) {
  // The button has already changed state when this runs. Raising it only ends the search mode: the
  // values stay in the list, but cbClavesSeleccion ignores them until a button is down again.
  if (!boton->isChecked()) return;
  // setChecked emits no clicked signal, so raising the other buttons does not call this method
  // again.
  for (QToolButton* b : {tbBusquedaPorRFC, tbBusquedaPorCURP, tbBusquedaPorReferencia})
    if (b != boton) b->setChecked(false);
  const BusquedaEmpleado tipo = boton == tbBusquedaPorRFC    ? BusquedaEmpleado::RFC
                                : boton == tbBusquedaPorCURP ? BusquedaEmpleado::CURP
                                                             : BusquedaEmpleado::Referencia;
  const QStringList valores = ValoresBusqueda(main_.ctx(), tipo);
  if (valores.isEmpty()) return;
  cbClaves->clear();
  cbClaves->addItems(valores);
}

void TfrmEmpleados::cbClavesSeleccion() {
  const int tipo = tbBusquedaPorRFC->isChecked()          ? 1
                   : tbBusquedaPorCURP->isChecked()       ? 2
                   : tbBusquedaPorReferencia->isChecked() ? 3
                                                          : 0;
  if (tipo == 0) return;
  // The key is passed as 0 because the text is what is searched for.
  TraeEmpleado(0, cbClaves->currentText().trimmed(), tipo);
}

// ------------------------------------------------------- seniority and age

void TfrmEmpleados::CalculaAntiguedad() {
  // Runs after each change of the hiring date and after a load. The outer function is written with
  // its namespace because the member of the same name hides it; the last argument is false for
  // seniority and true for age.
  const QDateTime hoy = Reloj();
  const Antiguedad a =
      tornix::db25::CalculaAntiguedad(hoy, QDateTime(dtFechaDeContratacion->date(), QTime(0, 0)), false);
  if (a.futura) {
    // A future date is set back to today. Without the blocker this would emit dateChanged and
    // enter the method again.
    const QSignalBlocker b(dtFechaDeContratacion);
    dtFechaDeContratacion->setDate(hoy.date());
  } else {
    // One quinquennium for five full years: 12 years give 2. For 27 years the result is 5, which
    // the spin box limits to 4.
    seQuinquenios->setValue(a.anios / 5);
  }
  lblAntiguedad->setText(a.texto);
}

void TfrmEmpleados::CalculaEdad() {
  const QDateTime hoy = Reloj();
  const Antiguedad a = tornix::db25::CalculaAntiguedad(hoy, QDateTime(dtFechaDeNacimiento->date(), QTime(0, 0)), true);
  if (a.futura) {
    const QSignalBlocker b(dtFechaDeNacimiento);
    dtFechaDeNacimiento->setDate(hoy.date());
  }
  lblEdad->setText(a.texto);
}

// ------------------------------------------------------- schedule options

void TfrmEmpleados::reglaHorarioAbierto() {
  // An open schedule has no calendar. The edit is set to 0 separately, because
  // TraeCalendarioDeAsistencia clears only the labels and the grid for key 0.
  edClaveCalendario->setText(QStringLiteral("0"));
  TraeCalendarioDeAsistencia(0);
  cbHorarioEntradaAbierto->setChecked(false);
  cbControlDeAsistencia->setChecked(false);
}

void TfrmEmpleados::reglaEntradaAbierto() {
  // An open entry excludes the open schedule and both kinds of automatic exit, but it keeps the
  // calendar.
  cbHorarioAbierto->setChecked(false);
  cbSalidaAutomatica->setChecked(false);
  cbSalidaAutomaticaNormal->setChecked(false);
}

void TfrmEmpleados::reglaSalidaAutomatica() {
  edClaveCalendario->setText(QStringLiteral("0"));
  TraeCalendarioDeAsistencia(0);
  cbHorarioEntradaAbierto->setChecked(false);
  cbControlDeAsistencia->setChecked(false);
  // An automatic exit after some hours belongs to the open schedule, so that one is checked too.
  // This runs reglaHorarioAbierto, which repeats the steps above with nothing left to change.
  cbHorarioAbierto->setChecked(true);
}

// Brings the hidden flags and the visible groups in line with the chosen radio button. Boxes that
// get hidden keep their state and are still saved by Guardado.
void TfrmEmpleados::ActTipoHorario() {
  // checkedId is -1 when no button is selected; that counts as Normal.
  const int tipo = qMax(0, tiposHorario->checkedId());
  switch (tipo) {
    case 0:
      cbHorarioAbierto->setChecked(false);
      cbControlDeAsistencia->setChecked(false);
      for (QWidget* w : {static_cast<QWidget*>(cbSalidaAutomaticaNormal),
                         static_cast<QWidget*>(cbHorarioEntradaAbierto), lnLimiteParaChecar, lnHorarioGeneralComida,
                         static_cast<QWidget*>(gbTiempoExtra), static_cast<QWidget*>(gbNormal)})
        w->show();
      gbNormal->setTitle(QStringLiteral("Horario Normal"));
      gbNormal->setMinimumHeight(205);
      gbHorarioAbierto->hide();
      cbPrimeraUltima->hide();
      break;
    case 1:
      // Choosing the open type discards the calendar at once, and returning to Normal does not
      // bring it back.
      edClaveCalendario->setText(QStringLiteral("0"));
      TraeCalendarioDeAsistencia(0);
      cbHorarioEntradaAbierto->setChecked(false);
      cbControlDeAsistencia->setChecked(false);
      cbHorarioAbierto->setChecked(true);
      gbNormal->hide();
      gbTiempoExtra->hide();
      gbHorarioAbierto->show();
      cbPrimeraUltima->hide();
      break;
    default:
      cbHorarioAbierto->setChecked(false);
      // Type 2 reuses the normal group with less in it: only the meal deduction and the
      // first-and-last rule remain visible, hence its own title and the lower height. The calendar
      // is left alone.
      cbControlDeAsistencia->setChecked(true);
      gbHorarioAbierto->hide();
      gbTiempoExtra->hide();
      for (QWidget* w : {static_cast<QWidget*>(cbSalidaAutomaticaNormal),
                         static_cast<QWidget*>(cbHorarioEntradaAbierto), lnLimiteParaChecar, lnHorarioGeneralComida})
        w->hide();
      cbPrimeraUltima->show();
      gbNormal->setTitle(QStringLiteral("Abierto con Control de Asistencia"));
      gbNormal->setMinimumHeight(100);
      gbNormal->show();
  }
}

// ------------------------------------------------------------- calendars

void TfrmEmpleados::limpiaCalendario() {
  // The two heading rows stay. dias_ is emptied along with the grid because Guardado sends its
  // days with the record.
  sgCalendario->setRowCount(2);
  dias_.clear();
}

void TfrmEmpleados::edClaveCalendarioEnter() {
  // Noted before the lookup, since only the step from no calendar to one switches the type to
  // Normal. Replacing one calendar by another keeps the type.
  const bool sinCalendario = numero(lblClaveCalendario) == 0;
  TraeCalendarioDeAsistencia(entero(edClaveCalendario));
  if (sinCalendario && numero(lblClaveCalendario) > 0) {
    tiposHorario->button(0)->setChecked(true);
    ActTipoHorario();
  }
}

// Key 0 means "no calendar" and clears without a message, which the schedule rules rely on. An
// unknown key, or a calendar without days, is reported and leaves the key label empty, so the
// employee would be saved with calendar 0.
void TfrmEmpleados::TraeCalendarioDeAsistencia(int clave) {
  const auto vacia = [this] {
    lblClaveCalendario->clear();
    lblDescripcionCalendario->clear();
  };
  if (clave == 0) {
    vacia();
    limpiaCalendario();
    return;
  }
  const auto descripcion = DescripcionCalendario(main_.ctx().db(), clave);
  if (!descripcion || !*descripcion) {
    avisos::Simple(QStringLiteral("El calendario de asistencia con clave %1 no ha sido registrado").arg(clave));
    vacia();
    limpiaCalendario();
    return;
  }
  edClaveCalendario->setText(QString::number(clave));
  lblClaveCalendario->setText(QString::number(clave));
  lblDescripcionCalendario->setText(**descripcion);
  const auto leidos = LeeDiasCalendario(main_.ctx().db(), clave);
  if (!leidos || leidos->isEmpty()) {
    avisos::Simple(QStringLiteral("Error: La clave %1 no tiene días asignados").arg(clave));
    vacia();
    return;
  }
  // A calendar and the open schedule exclude each other. Only the hidden flag changes here; the
  // radio button is up to the callers.
  cbHorarioAbierto->setChecked(false);
  dias_ = *leidos;
  sgCalendario->setRowCount(int(dias_.size()) + 2);
  // The starting position has to lie within the calendar. On a Sunday, 7, a calendar of five days
  // starts at 5, and on a Wednesday one of 14 days starts at 3.
  seNumDia->setMaximum(int(dias_.size()));
  seNumDia->setValue(QDate::currentDate().dayOfWeek());
  ActualizaHoras();
}

void TfrmEmpleados::ActualizaHoras() {
  // Comes first, because the cells below are written from dias_ as this call leaves it.
  ActualizaHorasEmpleado(dias_);
  TColumnNameOne columnas(sgCalendario->model());
  // Finds the column by name, so the calls below do not depend on the column order. The table owns
  // each new item and deletes the one it replaces.
  const auto pon = [&](int fila, const char* nombre, const QString& texto) {
    const int c = columnas.IndexOf(QString::fromLatin1(nombre));
    if (c < 0) return;
    auto* it = new QTableWidgetItem(texto);
    it->setTextAlignment(Qt::AlignCenter);
    sgCalendario->setItem(fila, c, it);
  };
  const auto hora = [](const QTime& t) { return t.toString(QStringLiteral("HH:mm")); };
  for (const DiaCalendarioEmpleado& d : dias_) {
    // Position 1 goes to row 2, below the headings; with seven days the last one is row 8 of 9. A
    // position outside the rows is skipped.
    const int f = d.posicion + 1;
    if (f < 2 || f >= sgCalendario->rowCount()) continue;
    // Column 0 has no name, so it is written by index. pintaPosicion reads the day's position back
    // from it.
    auto* p = new QTableWidgetItem(QString::number(d.posicion));
    p->setTextAlignment(Qt::AlignCenter);
    sgCalendario->setItem(f, 0, p);
    pon(f, "Tipo", d.descanso ? QStringLiteral("Descanso") : QStringLiteral("Labor"));
    pon(f, "Dia", QString::number(d.dia));
    pon(f, "Entrada", hora(d.entrada));
    pon(f, "Horas", QString::number(d.horas));
    pon(f, "Minutos", QString::number(d.minutos));
    pon(f, "EntradaTolerancia", QString::number(d.entradaTolerancia));
    pon(f, "DiaSalida", QString::number(d.diaSalida));
    pon(f, "Salida", hora(d.salida));
    pon(f, "SalidaTolerancia", QString::number(d.salidaTolerancia));
    pon(f, "DiaEntradaComida", QString::number(d.diaEntradaComida));
    pon(f, "EntradaComida", hora(d.entradaComida));
    pon(f, "HorasComida", QString::number(d.horasComida));
    pon(f, "MinutosComida", QString::number(d.minutosComida));
    pon(f, "EntradaComidaTolerancia", QString::number(d.entradaComidaTolerancia));
    pon(f, "DiaSalidaComida", QString::number(d.diaSalidaComida));
    pon(f, "SalidaComida", hora(d.salidaComida));
    pon(f, "SalidaComidaTolerancia", QString::number(d.salidaComidaTolerancia));
    pon(f, "HorasEfectivas", QString::number(d.horasEfectivas, 'f', 2));
  }
  // "Descanso" whole in the day-type column.
  if (const int tipo = columnas.IndexOf(QStringLiteral("Tipo")); tipo >= 0)
    sgCalendario->setColumnWidth(
        tipo, std::max(48, sgCalendario->fontMetrics().horizontalAdvance(QStringLiteral("Descanso")) + 12));
  // The new cells have no background yet, so the painting comes after they are all in place.
  pintaPosicion();
}

void TfrmEmpleados::pintaPosicion() {
  const QColor elegido(0x89, 0xA9, 0xE2), resto(Qt::lightGray);
  for (int f = 2; f < sgCalendario->rowCount(); ++f) {
    // The spin box can change while a calendar is loading, before its rows have items, so missing
    // cells are passed over. Column 0 is read but not coloured.
    const QTableWidgetItem* n = sgCalendario->item(f, 0);
    const bool es = n && n->text().toInt() == seNumDia->value();
    for (int c = 1; c < sgCalendario->columnCount(); ++c)
      if (QTableWidgetItem* it = sgCalendario->item(f, c)) it->setBackground(es ? elegido : resto);
  }
}

void TfrmEmpleados::TraeCalendarioDeVacaciones(int clave) {
  const auto calendario = CatalogoDB(main_.ctx().db(), DefVacaciones()).Lee(clave);
  if (!calendario || !*calendario) {
    // The empty key label makes Guardado store 0 as the vacation calendar.
    avisos::Simple(QStringLiteral("El calendario de vacaciones con clave %1 no ha sido registrado").arg(clave));
    sgVacaciones->setRowCount(1);
    lblClaveVacaciones->clear();
    lbDescripcionVacaciones->clear();
    return;
  }
  lblClaveVacaciones->setText(QString::number(clave));
  lbDescripcionVacaciones->setText((*calendario)->value(QStringLiteral("DescripcionVacaciones")).toString());
  const auto leidas = LeeFechasVacaciones(main_.ctx().db(), clave, QDate::currentDate().year(), 9999);
  if (!leidas) return avisos::Error(leidas.error());
  const QVector<QDate>& fechas = *leidas;
  if (fechas.isEmpty()) return;
  // One row more than there are dates: three dates make four rows, with the count 3 in row 0 and
  // the dates numbered 1 to 3 below it.
  sgVacaciones->setRowCount(int(fechas.size()) + 1);
  sgVacaciones->setItem(0, 0, new QTableWidgetItem(QString::number(fechas.size())));
  for (int i = 0; i < fechas.size(); ++i) {
    sgVacaciones->setItem(i + 1, 0, new QTableWidgetItem(QString::number(i + 1)));
    sgVacaciones->setItem(i + 1, 1, new QTableWidgetItem(FechaLarga(fechas[i])));
  }
}

// ---------------------------------------------------------------- saving

QVector<std::pair<QLineEdit*, const char*>> TfrmEmpleados::textosDeFila() const {
  // Pairs each plain text edit with its column, for loading and saving alike. The terminal name is
  // missing on purpose of the data: it is read through TraeNombreTerminal, not from the employee's
  // row.
  return {{edReferencia, "Referencia"},
          {edRFC, "RFC"},
          {edCURP, "CURP"},
          {edTallaPantalon, "TallaPantalon"},
          {edTallaCamisa, "TallaCamisa"},
          {edTallaZapatos, "TallaZapatos"},
          {edSeguroSocial, "SeguroSocial"},
          {edNombre, "Nombre"},
          {edApellidoPaterno, "ApellidoPaterno"},
          {edApellidoMaterno, "ApellidoMaterno"},
          {edCalle, "Calle"},
          {edNumeroExterior, "NumeroExterior"},
          {edNumeroInterior, "NumeroInterior"},
          {edColonia, "Colonia"},
          {edCP, "CP"},
          {edLocalidad, "Localidad"},
          {edMunicipio, "Municipio"},
          {edEntidad, "Entidad"},
          {edCiudad, "Ciudad"},
          {edTelefonoCasa, "TelefonoCasa"},
          {edTelefonoTrabajo, "TelefonoTrabajo"},
          {edTelefonoCelular, "TelefonoCelular"},
          {edTelefonoOtro, "TelefonoOtro"},
          {edEMail, "EMail"}};
}

// Copies the whole screen into a plain value, so that the saving job works without touching a
// widget. It changes nothing and checks nothing; the catalogue keys come from the labels that the
// lookups filled.
GuardadoEmpleado TfrmEmpleados::Guardado() const {
  GuardadoEmpleado g;
  g.nuevo = EsNuevo;
  g.claveEdit = entero(edClaveEmpleado);
  // Both the typed key and the label go along; for an employee not saved yet the label is empty.
  g.etiqueta = lblClaveEmpleado->text();
  g.etiquetaCalendario = lblClaveCalendario->text();
  g.numDia = seNumDia->value();
  for (const DiaCalendarioEmpleado& d : dias_) g.diasCalendario << d.dia;
  g.diasPorGenerar = seDiasPorGenerar->value();
  g.fotoBorrada = FotoBorrada;
  g.nombreTerminal = edNombreTerminal->text();
  g.departamento = numero(lblClaveDepartamento);
  g.leida = leida_;
  g.nombreTerminalLeido = nombreTerminalLeido_;
  // The photo bytes already held, left out when the photo was deleted. A newly chosen file travels
  // separately in fotoNueva.
  if (!FotoBorrada && !foto_.isEmpty()) g.fotoTerminal = foto_;
  QVariantMap& v = g.valores;
  const auto b = [](const QCheckBox* c) { return c->isChecked() ? 1 : 0; };
  for (const auto& [e, c] : textosDeFila()) v.insert(QLatin1String(c), e->text());
  v.insert(QStringLiteral("Status"), cbStatus->currentIndex());
  v.insert(QStringLiteral("TipoNomina"), cbTipoNomina->currentIndex());
  v.insert(QStringLiteral("TipoContrato"), cbTipoContrato->currentIndex());
  v.insert(QStringLiteral("TipoRelacion"), cbTipoRelacion->currentIndex());
  v.insert(QStringLiteral("FechaDeContratacion"), QDateTime(dtFechaDeContratacion->date(), QTime(0, 0)));
  v.insert(QStringLiteral("FechaDeNacimiento"), QDateTime(dtFechaDeNacimiento->date(), QTime(0, 0)));
  v.insert(QStringLiteral("FechaDeFinDeLabores"), QDateTime(dtFechaDeFinDeLabores->date(), QTime(0, 0)));
  for (auto [l, c] : {std::pair{lblClaveDepartamento, "ClaveDepartamento"},
                      {lblClavePuesto, "ClavePuesto"},
                      {lblClaveCentroDeCosto, "ClaveCentroDeCosto"},
                      {lblClaveSucursal, "ClaveSucursal"},
                      {lblClaveCalendario, "ClaveCalendario"},
                      {lblClaveVacaciones, "ClaveVacaciones"},
                      {lblClaveProyecto, "ClaveProyecto"},
                      {lblClaveSupervisor, "ClaveEmpleadoSupervisor"}})
    v.insert(QLatin1String(c), numero(l));
  for (auto [x, c] : {std::pair{cbHorarioAbierto, "HorarioAbierto"},
                      {cbHorarioEntradaAbierto, "HorarioEntradaAbierto"},
                      {cbSalidaAutomatica, "SalidaAutomatica"},
                      {cbSalidaAutomaticaNormal, "SalidaAutomaticaNormal"},
                      {cbPrimeraUltima, "PrimeraUltima"},
                      {cbReceso, "Receso"},
                      {cbControlDeAsistencia, "ControlDeAsistencia"},
                      {cbEmiteTickets, "EmiteTickets"},
                      {cbAutorizaTickets, "AutorizaTickets"},
                      {cbTiempoExtraAntes, "TiempoExtraAntes"},
                      {cbTiempoExtraDespues, "TiempoExtraDespues"},
                      {cbTiempoExtraEnCualquierDia, "TiempoExtraEnCualquierDia"},
                      {cbTiempoExtraAutomatico, "TiempoExtraAutomatico"},
                      {cbTiempoExtraDiscontinuo, "TiempoExtraDiscontinuo"},
                      {cbSupervisor, "Supervisor"},
                      {cbDescontarComida, "DescontarComida"}})
    v.insert(QLatin1String(c), b(x));
  const bool general = cbHorarioGeneralComida->isChecked();
  v.insert(QStringLiteral("HorarioGeneralComida"), general ? 1 : 0);
  // With the option off the length is stored as 0, whatever the disabled boxes show; with 2 hours
  // and 30 minutes it is 150.
  v.insert(QStringLiteral("MinutosGeneralComida"),
           general ? seHorasHorarioGeneralDeComida->value() * 60 + seMinutosHorarioGeneralDeComida->value() : 0);
  // Unlike the meal above, this length is stored even when the automatic exit is off.
  v.insert(QStringLiteral("MinutosSalidaAutomatica"),
           seHorasSalidaAutomatica->value() * 60 + seMinutosSalidaAutomatica->value());
  v.insert(QStringLiteral("RecesoHora"), QDateTime(QDate::currentDate(), dtRecesoHora->time()));
  v.insert(QStringLiteral("RecesoDuracion"), seRecesoDuracion->value());
  v.insert(QStringLiteral("LimiteParaChecar"), entero(edLimiteParaChecar));
  v.insert(QStringLiteral("Quinquenios"), seQuinquenios->value());
  v.insert(QStringLiteral("ValorQuinquenio"), edValorQuinquenio->value());
  v.insert(QStringLiteral("Salario"), edSalario->value());
  v.insert(QStringLiteral("Sexo"),
           cbSexo->currentText() == QLatin1String("Femenino") ? QStringLiteral("F") : QStringLiteral("M"));
  const QString estado = lblEstado->text().trimmed();
  v.insert(QStringLiteral("ClaveEstado"),
           estado.isEmpty() ? 0 : ClaveDeTexto(estado.section(QLatin1Char(')'), 0, 0).section(QLatin1Char('('), 1)));
  return g;
}

void TfrmEmpleados::actGuardarExecute() {
  // The values are taken now, on the window's side; what is typed while the job runs is not part
  // of this save.
  GuardadoEmpleado g = Guardado();
  const QString archivo = lblArchivoFotoEmpleado->text().trimmed();
  // A path stands here only after a photo was chosen or taken. The file is read again at this
  // point, so it must still exist; otherwise the save stops before anything was disabled.
  if (!archivo.isEmpty()) {
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly))
      return avisos::Error(TextoErrorActualizar(QStringLiteral("No se pudo leer la foto ") + archivo));
    g.fotoNueva = f.readAll();
  }
  // One save at a time: a second request is dropped while the first is running.
  if (Guardando()) return;
  btnGuardar->setEnabled(false);
  // The values travel back with the outcome, because muestraGuardado needs the flags and log text
  // that g holds after the save.
  struct Salida {
    Desenlace d;
    GuardadoEmpleado g;
  };
  trabajo_.Tarea(
      [login = LoginAparte::De(main_.ctx()), g = std::move(g)](PasoTerminal&) mutable {
        const auto ctx = login.Abre();
        // Without a connection the result is an ordinary failure with its message, so the button
        // is enabled again by the usual path.
        if (!ctx) return Salida{{false, 0, Aviso::Error(TextoSinConexion(ctx.error()))}, std::move(g)};
        Desenlace d = GuardaEmpleado(**ctx, g);
        return Salida{std::move(d), std::move(g)};
      },
      this, [this](const Salida& s) { muestraGuardado(s.d, s.g); });
}

void TfrmEmpleados::muestraGuardado(const Desenlace& d, const GuardadoEmpleado& g) {
  btnGuardar->setEnabled(true);
  avisos::MuestraError(g.bitacora);
  MuestraAviso(d.aviso);
  // Emits the signal on every way out below, after the screen has its final state.
  const auto fin = qScopeGuard([this] { emit GuardadoMostrado(); });
  // Another workstation's save is shown as it is now, for the clerk to redo his changes.
  if (g.cambiado) return TraeEmpleado(d.clave, QString(), int(BusquedaEmpleado::Clave));
  // A failed save leaves all entries on the screen, so the user can correct them and save again.
  if (!d) return;
  lblClaveEmpleado->setText(QString::number(d.clave));
  // Reads the record again so that leida_ matches what the database holds now. Keeping the older
  // reading would make this screen's own save look like a difference the next time.
  if (const auto fila = LeeEmpleado(main_.ctx(), d.clave, QString(), BusquedaEmpleado::Clave)) {
    leida_ = LecturaEmpleado(*fila);
    edNombreTerminal->setText(main_.ctx().TraeNombreTerminal(d.clave));
    nombreTerminalLeido_ = edNombreTerminal->text();
  }
  if (g.fotoNueva) foto_ = *g.fotoNueva;
  if (g.fotoBorrada) foto_.clear();
  // Clears the path so that the next save does not read and send the same file again.
  lblArchivoFotoEmpleado->clear();
  FotoBorrada = false;
  // From now on a save changes this employee instead of adding one.
  EsNuevo = false;
}

void TfrmEmpleados::actSuprimirExecute() {
  // Works on the loaded employee in the label, not on the typed key. The check comes before the
  // question, so the user is not asked about a deletion that would be refused.
  const QString etiqueta = lblClaveEmpleado->text();
  if (const Desenlace r = RevisaSupresionEmpleado(main_.ctx(), etiqueta); !r) return MuestraAviso(r.aviso);
  if (!avisos::Pregunta(kPreguntaSuprimeEmpleado)) return;
  const Desenlace d = SuprimeEmpleado(main_.ctx(), etiqueta);
  // The screen is cleared only if the deletion succeeded; the message is shown either way.
  if (d) Nuevo();
  MuestraAviso(d.aviso);
}

void TfrmEmpleados::btnAyudaClick() { main_.AyudaTema(QStringLiteral("Empleados")); }

// ------------------------------------------------------------------ photo

void TfrmEmpleados::muestraFoto() {
  // Asks for the bytes in foto_ to be decoded and draws when the callback delivers the image, so
  // the picture may appear after this method has returned. If decoding fails, the label keeps what
  // it shows.
  fotoAparte_.Pide(foto_, [this](const imagenes::Decodificada& d) {
    if (d.ok()) muestraFoto(QPixmap::fromImage(d.imagen));
  });
}

void TfrmEmpleados::muestraFoto(QPixmap p) {
  // Stretching leaves the scaling to the label, which ignores proportions, and so the proportional
  // option has no effect then.
  if (mnuEstirar->isChecked()) {
    imgFoto->setScaledContents(true);
  } else {
    imgFoto->setScaledContents(false);
    // Only shrinks: a photo that fits keeps its own size. One of 1200 by 1600 in a box of 180 by
    // 220 becomes 165 by 220. The box is never taken smaller than the minimum, even if the label
    // has not been laid out yet.
    if (mnuProporcional->isChecked() && (p.width() > imgFoto->width() || p.height() > imgFoto->height()))
      p = p.scaled(imgFoto->size().expandedTo(QSize(180, 220)), Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  imgFoto->setAlignment(mnuCentrar->isChecked() ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
  imgFoto->setPixmap(p);
  imgFoto->setProperty("fondo", false);
}

// Replaces the photo only after the file has passed the check, so a bad file leaves the current
// one in place. Returns false after reporting the reason.
bool TfrmEmpleados::CargaFoto(const QString& archivo) {
  QFile f(archivo);
  if (!f.open(QIODevice::ReadOnly)) {
    avisos::Error(QStringLiteral("No se pudo abrir el archivo ") + archivo);
    return false;
  }
  // The file is checked within the photos' bounds here and decoded off the
  // window's thread.
  const imagenes::LimitesImagen limites;
  // Reads one byte past the limit: a file that is too large then shows as such, without being
  // loaded whole.
  const QByteArray bytes = f.read(limites.bytes + 1);
  if (const imagenes::Decodificada d = imagenes::Revisa(bytes, limites); !d.ok()) {
    avisos::Error(d.falla == imagenes::Decodificada::Falla::Excede
                      ? QStringLiteral("No se carga la foto %1: %2").arg(archivo, d.motivo)
                      : QStringLiteral("El archivo no contiene una imagen válida: ") + archivo);
    return false;
  }
  foto_ = bytes;
  muestraFoto();
  // This path is more than a caption: actGuardarExecute reads the new photo from it. It is
  // absolute so that a change of the working directory does not matter.
  lblArchivoFotoEmpleado->setText(QFileInfo(archivo).absoluteFilePath());
  // A new photo takes back an earlier deletion that was not saved yet.
  FotoBorrada = false;
  return true;
}

void TfrmEmpleados::mnuAbrirFotoClick() {
  const QString archivo = QFileDialog::getOpenFileName(
      this, QStringLiteral("Abrir"), QString(), QStringLiteral("JPEG Image File (*.jpg);;JPEG Image File (*.jpeg)"));
  if (!archivo.isEmpty()) CargaFoto(archivo);
}

void TfrmEmpleados::mnuGuardarFotoClick() {
  QString archivo = QFileDialog::getSaveFileName(this, QStringLiteral("Guardar como..."), QString(),
                                                 QStringLiteral("JPEG Image File (*.jpg);;JPEG Image File (*.jpeg)"));
  if (archivo.isEmpty()) return;
  // A name typed without an extension gets one: "ana" becomes "ana.jpg". The content is JPEG in
  // any case, since the format is given explicitly.
  if (QFileInfo(archivo).suffix().isEmpty()) archivo += QStringLiteral(".jpg");
  if (!imgFoto->pixmap().save(archivo, "JPG")) avisos::Error(QStringLiteral("No se pudo guardar ") + archivo);
}

void TfrmEmpleados::mnuBorrarFotoClick() {
  // Only marks the deletion and clears the screen; the stored photo goes when the employee is
  // saved.
  FotoBorrada = true;
  lblArchivoFotoEmpleado->clear();
  foto_.clear();
  fotoAparte_.Olvida();
  imgFoto->setPixmap(fondoFoto());
  imgFoto->setProperty("fondo", true);
}

void TfrmEmpleados::mnuCopiarClick() { QGuiApplication::clipboard()->setPixmap(imgFoto->pixmap()); }

void TfrmEmpleados::sbActivarCamaraClick() {
  SourceList->clear();
  const QStringList fuentes = FuentesDeImagen();
  if (fuentes.isEmpty()) {
    // The message takes the place of a device in the list, so something is selected in either
    // case.
    SourceList->addItem(QStringLiteral("No se detectaron dispositivos"));
  } else {
    SourceList->addItems(fuentes);
    avisos::Simple(QStringLiteral("Se detectaron %1 disposítivos").arg(fuentes.size()));
  }
  SourceList->setCurrentIndex(0);
}

void TfrmEmpleados::sbAcquireClick() {
  const auto imagen = CapturaImagen(SourceList->currentText());
  if (!imagen) return avisos::Simple(QStringLiteral("¡La fuente de datos no se puede abrir!"));
  // gDirectorio must end with a separator, as the name is simply appended. Each capture overwrites
  // the same file.
  const QString archivo = main_.ctx().gDirectorio + QStringLiteral("Foto.jpg");
  if (!imagen->save(archivo, "JPG")) return avisos::Error(QStringLiteral("No se pudo guardar ") + archivo);
  // The shot goes through the same check as a chosen file and leaves its path for the save.
  CargaFoto(archivo);
}

// ------------------------------------------------------------- the card

std::optional<FichaEmpleado> TfrmEmpleados::consultaTarjeta() {
  // Reads the card's data from the database, so changes on the screen that are not saved do not
  // appear in it. Each failure shows a message and gives an empty result, which makes the callers
  // stop.
  if (numero(lblClaveEmpleado) == 0) {
    avisos::Informacion(QStringLiteral("Seleccione un Empleado"));
    return std::nullopt;
  }
  const auto r = LeeFichaEmpleado(main_.ctx().db(), numero(lblClaveEmpleado));
  if (!r) {
    avisos::Error(r.error());
    return std::nullopt;
  }
  if (!*r) avisos::Error(QStringLiteral("¡Este empleado no ha sido registrado!"));
  return *r;
}

namespace {
// A report source with a single row, the employee's, and one variable with the company's tax key
// and name. Names are compared without regard to case, and any other variable gets an empty value.
std::unique_ptr<reportes::FuenteTabla> fuenteTarjeta(Contexto& ctx, const FichaEmpleado& ficha) {
  auto f = std::make_unique<reportes::FuenteTabla>(ficha.campos);
  f->agregaFila(ficha.valores);
  const QString empresa = ctx.gRFC + QLatin1Char(' ') + ctx.gEmpresa.RazonSocial;
  // The text is captured by value because the function lives on in the source after this one has
  // returned.
  f->estableceVariables({QStringLiteral("Empresa")}, [empresa](const QString& n) {
    return n.compare(QLatin1String("Empresa"), Qt::CaseInsensitive) == 0 ? QVariant(empresa) : QVariant();
  });
  return f;
}
// Printing and designing both pass this name for the data, so a design saved by one finds its
// fields in the other.
const QString kTarjeta = QStringLiteral("empleado");
}  // namespace

void TfrmEmpleados::mnuImprimirClick() {
  const auto ficha = consultaTarjeta();
  if (!ficha) return;
  // Report number -1 is the employee card in all three menu actions. If no design can be had,
  // empty bytes are passed instead.
  reportes::MuestraReporte(this, avisos::ValorO(main_.ctx().TraeReporte(-1), {}).value_or(QByteArray()), kTarjeta,
                           fuenteTarjeta(main_.ctx(), *ficha));
}

void TfrmEmpleados::mnuDisenarReporteClick() {
  const auto ficha = consultaTarjeta();
  if (!ficha) return;
  // Kept in a variable because the designer only borrows the source, which must live until it
  // returns; the preview above takes it over.
  const auto fuente = fuenteTarjeta(main_.ctx(), *ficha);
  QByteArray nueva;
  // The new design is stored only when the designer returns true; otherwise the stored one stays.
  if (reportes::DisenaReporte(this, avisos::ValorO(main_.ctx().TraeReporte(-1), {}).value_or(QByteArray()), kTarjeta,
                              *fuente, &nueva))
    avisos::MuestraError(main_.ctx().ActualizaReporte(-1, nueva));
}

// Stores empty bytes as the design, the same value the two methods above fall back to when there
// is none.
void TfrmEmpleados::mnuReporteOriginalClick() { avisos::MuestraError(main_.ctx().ActualizaReporte(-1, QByteArray())); }

}  // namespace tornix::db25
