/*
 * Builds the company settings dialog and carries one company row from the database to the widgets
 * and back. The constructor creates the pages and calls LeeDatos, which keeps the row as read in
 * leidos_ and fills the editors. On a save Datos lays the edited values over that row, the checks
 * run, and a task writes it through a database context of its own. MuestraGuardado then receives
 * the outcome and, if the row was written, renews leidos_ and the running program's settings. The
 * dialog closes as accepted only after a written save.
 */
#include "Configuracion.h"

#include "Selectores.h"
#include "attendance/context/Avisos.h"
#include "attendance/context/LoginAparte.h"
#include "attendance/shell/DerechoModificar.h"
#include "attendance/shell/Main.h"
#include "shared/Conflicto.h"
#include "shared/widgets/Controles.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace tornix::db25 {

namespace {

// "before" [edit] "after" on one row.
QWidget* renglon(QWidget* padre, const QString& antes, QWidget* control, const QString& despues) {
  // Adding the control to this layout makes the new row widget its parent, whatever parent it was
  // created with. An empty text adds no label, so the control may be the first item in the row.
  auto* w = new QWidget(padre);
  auto* h = new QHBoxLayout(w);
  h->setContentsMargins(0, 0, 0, 0);
  if (!antes.isEmpty()) h->addWidget(new QLabel(antes, w));
  h->addWidget(control);
  if (!despues.isEmpty()) h->addWidget(new QLabel(despues, w));
  h->addStretch();
  return w;
}

}  // namespace

TfrmConfiguracion::TfrmConfiguracion(TMainForm& main, QWidget* parent) : QDialog(parent), main_(main) {
  setObjectName(QStringLiteral("frmConfiguracion"));
  setWindowTitle(QStringLiteral("Configuración General"));
  auto* v = new QVBoxLayout(this);

  auto* barra = new QHBoxLayout;
  btnGuardar = new QToolButton(this);
  btnGuardar->setObjectName(QStringLiteral("btnGuardar"));
  btnGuardar->setText(QStringLiteral("Guardar"));
  btnGuardar->setToolTip(QStringLiteral("Guardar (Ctrl+G)"));
  // A button's shortcut does not fire while the button is disabled, so Ctrl+G is off during a save
  // and after a failed read.
  btnGuardar->setShortcut(QKeySequence(QStringLiteral("Ctrl+G")));
  btnAyuda = new QToolButton(this);
  btnAyuda->setObjectName(QStringLiteral("btnAyuda"));
  btnAyuda->setText(QStringLiteral("Ayuda"));
  btnAyuda->setToolTip(QStringLiteral("Ayuda (F1)"));
  btnAyuda->setShortcut(QKeySequence(Qt::Key_F1));
  barra->addWidget(btnGuardar);
  barra->addWidget(btnAyuda);
  barra->addStretch();
  v->addLayout(barra);

  auto* top = new QFormLayout;
  lblClaveEmpresa = new QLabel(this);
  lblClaveEmpresa->setObjectName(QStringLiteral("lblClaveEmpresa"));
  lblRazonSocial = new QLabel(this);
  lblRazonSocial->setObjectName(QStringLiteral("lblRazonSocial"));
  lblRazonSocial->setWordWrap(true);  // a long company name wraps instead of being cut
  top->addRow(QStringLiteral("Clave Empresa"), lblClaveEmpresa);
  top->addRow(QStringLiteral("Razón Social"), lblRazonSocial);
  v->addLayout(top);

  PageControl = new QTabWidget(this);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  v->addWidget(PageControl);
  // Takes the page member by reference and fills it in, then returns the page's form layout, whose
  // parentWidget() gives the page back to the edit lambda.
  auto pagina = [&](QWidget*& w, const char* nombre, const QString& titulo) {
    w = new QWidget(PageControl);
    w->setObjectName(QString::fromLatin1(nombre));
    PageControl->addTab(w, titulo);
    return new QFormLayout(w);
  };
  // Builds one text editor from its column definition and files it in edits under the column name;
  // LeeDatos and Datos walk that map, so a text column added here is read and collected with no
  // further code. RFC, for example, becomes edRFC, limited to that column's length.
  auto edit = [&](QFormLayout* f, const ColumnaTexto& c, const QString& etiqueta) {
    auto* e = new QLineEdit(f->parentWidget());
    e->setObjectName(QStringLiteral("ed") + QString::fromLatin1(c.columna));
    e->setMaxLength(c.longitud);
    edits.insert(QString::fromLatin1(c.columna), e);
    f->addRow(etiqueta, e);
  };
  const auto& cols = ColumnasTextoEmpresa();
  // Looks a column up by its exact name, case included. An unknown name falls back to the first
  // column, so the names passed below have to match those in ColumnasTextoEmpresa.
  auto col = [&](const char* n) -> const ColumnaTexto& {
    for (const ColumnaTexto& c : cols)
      if (qstrcmp(c.columna, n) == 0) return c;
    return cols.first();
  };

  QFormLayout* fe = pagina(tsEmpresa, "tsEmpresa", QStringLiteral("Empresa"));
  edit(fe, col("RazonSocial"), QStringLiteral("Razón Social"));
  edit(fe, col("RFC"), QStringLiteral("RFC"));
  edit(fe, col("CURP"), QStringLiteral("CURP"));
  edFechaInicioOperaciones = new QDateEdit(tsEmpresa);
  edFechaInicioOperaciones->setObjectName(QStringLiteral("edFechaInicioOperaciones"));
  edFechaInicioOperaciones->setCalendarPopup(true);
  edFechaInicioOperaciones->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  fe->addRow(QStringLiteral("Fecha de inicio de operaciones"), edFechaInicioOperaciones);

  QFormLayout* fd = pagina(tsDireccion, "tsDireccion", QStringLiteral("Dirección"));
  edit(fd, col("Calle"), QStringLiteral("Calle"));
  edit(fd, col("NumeroExterior"), QStringLiteral("Número Exterior"));
  edit(fd, col("NumeroInterior"), QStringLiteral("Número Interior"));
  edit(fd, col("Colonia"), QStringLiteral("Colonia"));
  edit(fd, col("CP"), QStringLiteral("C.P."));
  edit(fd, col("Localidad"), QStringLiteral("Localidad"));
  edit(fd, col("Municipio"), QStringLiteral("Municipio"));
  edit(fd, col("Entidad"), QStringLiteral("Entidad"));
  edit(fd, col("Ciudad"), QStringLiteral("Ciudad"));
  sbSeleccionaEstado = new QToolButton(tsDireccion);
  sbSeleccionaEstado->setObjectName(QStringLiteral("sbSeleccionaEstado"));
  sbSeleccionaEstado->setText(QStringLiteral("..."));
  sbSeleccionaEstado->setToolTip(QStringLiteral("Seleccionar un Estado"));
  lblEstado = new QLabel(tsDireccion);
  lblEstado->setObjectName(QStringLiteral("lblEstado"));
  fd->addRow(QStringLiteral("Estado"), renglon(tsDireccion, {}, sbSeleccionaEstado, {}));
  // With both texts empty the row holds the button and then the stretch, so index 1 places the
  // label between them.
  qobject_cast<QHBoxLayout*>(sbSeleccionaEstado->parentWidget()->layout())->insertWidget(1, lblEstado);

  QFormLayout* fc = pagina(tsContacto, "tsContacto", QStringLiteral("Contacto"));
  edit(fc, col("Lada"), QStringLiteral("Lada"));
  edit(fc, col("Telefono1"), QStringLiteral("Teléfono 1"));
  edit(fc, col("Telefono2"), QStringLiteral("Teléfono 2"));
  edit(fc, col("Telefono3"), QStringLiteral("Teléfono 3"));
  edit(fc, col("Telefono4"), QStringLiteral("Teléfono 4"));
  edit(fc, col("Fax"), QStringLiteral("Fax"));
  edit(fc, col("EMail"), QStringLiteral("E-Mail"));

  QFormLayout* fp = pagina(tsParametros, "tsParametros", QStringLiteral("Parámetros"));
  edToleranciaEntrada = Spin(tsParametros, "edToleranciaEntrada", 15, 540);
  fp->addRow(renglon(tsParametros, QStringLiteral("Tolerancia a la entrada de"), edToleranciaEntrada,
                     QStringLiteral("minutos antes de la hora")));
  edMinutosHorarioAbierto = Spin(tsParametros, "edMinutosHorarioAbierto", 1, 720);
  fp->addRow(renglon(tsParametros, QStringLiteral("Mínimo de estancia en horario abierto de"), edMinutosHorarioAbierto,
                     QStringLiteral("minutos")));
  auto* gbRetardos = new QGroupBox(QStringLiteral("Control de Retardos"), tsParametros);
  gbRetardos->setObjectName(QStringLiteral("gbControlDeRetardos"));
  auto* fr = new QFormLayout(gbRetardos);
  cbControlDeRetardos = new QCheckBox(QStringLiteral("Activar Control de Retardos"), gbRetardos);
  cbControlDeRetardos->setObjectName(QStringLiteral("cbControlDeRetardos"));
  fr->addRow(cbControlDeRetardos);
  edRetardos = Spin(gbRetardos, "edRetardos", 2, 999);
  fr->addRow(renglon(gbRetardos, {}, edRetardos, QStringLiteral("retardos hacen una falta")));
  cbPeriodo = new QComboBox(gbRetardos);
  cbPeriodo->setObjectName(QStringLiteral("cbPeriodo"));
  cbPeriodo->addItems({QStringLiteral("Semanal"), QStringLiteral("Quincenal"), QStringLiteral("Mensual")});
  fr->addRow(QStringLiteral("Período "), cbPeriodo);
  fp->addRow(gbRetardos);
  cbBitacora = new QCheckBox(QStringLiteral("Registrar Bitácora"), tsParametros);
  cbBitacora->setObjectName(QStringLiteral("cbBitacora"));
  fp->addRow(cbBitacora);
  edValorTicketComida = new QDoubleSpinBox(tsParametros);
  edValorTicketComida->setObjectName(QStringLiteral("edValorTicketComida"));
  // Values are rounded to four decimals when set, so 12.34567 is shown and saved as 12.3457.
  edValorTicketComida->setDecimals(4);
  edValorTicketComida->setRange(0, 99999999.9999);
  fp->addRow(QStringLiteral("Valor del Ticket de Comida"), edValorTicketComida);
  auto* gbNomina = new QGroupBox(QStringLiteral("Sistema de Nómina"), tsParametros);
  gbNomina->setObjectName(QStringLiteral("rgTipoNomina"));
  gbNomina->setToolTip(QStringLiteral("El cambio estará disponible hasta reiniciar el sistema"));
  auto* vn = new QVBoxLayout(gbNomina);
  rgTipoNomina = new QButtonGroup(this);
  const QStringList nominas{QStringLiteral("NOI 5"), QStringLiteral("NOI 3.5, 4.0 y 4.5"),
                            QStringLiteral("ContPAQ iNominas y NomiPAQ"), QStringLiteral("Sin sistema de nómina")};
  // The index becomes the button's id and is the number stored as TipoNomina, from 0 for the first
  // choice to 3 for no payroll system. Reordering the list would change the meaning of rows
  // already saved.
  for (int i = 0; i < nominas.size(); ++i) {
    auto* r = new QRadioButton(nominas[i], gbNomina);
    r->setObjectName(QStringLiteral("rbTipoNomina%1").arg(i));
    rgTipoNomina->addButton(r, i);
    vn->addWidget(r);
  }
  fp->addRow(gbNomina);
  cbEntradaSalidaManual =
      new QCheckBox(QStringLiteral("Seleccionar manualmente Entrada o Salida en las terminales"), tsParametros);
  cbEntradaSalidaManual->setObjectName(QStringLiteral("cbEntradaSalidaManual"));
  fp->addRow(cbEntradaSalidaManual);
  edEstanciaMinima = Spin(tsParametros, "edEstanciaMinima", 1, 720);
  lblEstanciaMinima = new QLabel(QStringLiteral("minutos de estancia mínima"), tsParametros);
  lblEstanciaMinima->setObjectName(QStringLiteral("lblEstanciaMinima"));
  fp->addRow(lblEstanciaMinima, edEstanciaMinima);
  // Has no row in the form and stays hidden; LeeDatos fills it, but Datos does not read it.
  edMinutosRetardo = Spin(tsParametros, "edMinutosRetardo", 0, 9999);
  edMinutosRetardo->hide();

  QFormLayout* fs =
      pagina(tsConfiguracionEspecial, "tsConfiguracionEspecial", QStringLiteral("Configuración Especial"));
  edToleranciaSalida = Spin(tsConfiguracionEspecial, "edToleranciaSalida", 0, 9999);
  fs->addRow(renglon(tsConfiguracionEspecial, QStringLiteral("Tolerancia a la salida de"), edToleranciaSalida,
                     QStringLiteral("minutos después de la hora")));
  edToleranciaEntradaComida = Spin(tsConfiguracionEspecial, "edToleranciaEntradaComida", 0, 9999);
  fs->addRow(renglon(tsConfiguracionEspecial, QStringLiteral("Tolerancia al entrar a comer de"),
                     edToleranciaEntradaComida, QStringLiteral("minutos después de la hora")));
  edToleranciaSalidaComida = Spin(tsConfiguracionEspecial, "edToleranciaSalidaComida", 0, 9999);
  fs->addRow(renglon(tsConfiguracionEspecial, QStringLiteral("Tolerancia al salir de comer de"),
                     edToleranciaSalidaComida, QStringLiteral("minutos antes de la hora")));
  gbHorarioComida =
      new QGroupBox(QStringLiteral("Horario General de Entrada y Salida a Comer"), tsConfiguracionEspecial);
  gbHorarioComida->setObjectName(QStringLiteral("gbHorarioComida"));
  auto* fh = new QFormLayout(gbHorarioComida);
  edEntradaComida = new QTimeEdit(gbHorarioComida);
  edEntradaComida->setObjectName(QStringLiteral("edEntradaComida"));
  edSalidaComida = new QTimeEdit(gbHorarioComida);
  edSalidaComida->setObjectName(QStringLiteral("edSalidaComida"));
  fh->addRow(QStringLiteral("Entrada"), edEntradaComida);
  fh->addRow(QStringLiteral("Salida"), edSalidaComida);
  fs->addRow(gbHorarioComida);
  gbHorarioComida->hide();
  // The page starts hidden and ConfiguracionEspecial shows it. Its three tolerances are read by
  // Datos even while it is hidden, so LeeDatos has to load them like the visible ones.
  PageControl->setTabVisible(PageControl->indexOf(tsConfiguracionEspecial), false);

  auto* atajo = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+A")), this);
  connect(atajo, &QShortcut::activated, this, &TfrmConfiguracion::ConfiguracionEspecial);
  connect(btnGuardar, &QToolButton::clicked, this, &TfrmConfiguracion::btnGuardarClick);
  connect(btnAyuda, &QToolButton::clicked, this, &TfrmConfiguracion::btnAyudaClick);
  connect(sbSeleccionaEstado, &QToolButton::clicked, this, &TfrmConfiguracion::sbSeleccionaEstadoClick);
  sbSeleccionaEstado->setEnabled(HaySelector(QStringLiteral("TfrmSeleccionarEstados")));

  LeeDatos();
  cbEntradaSalidaManual->hide();
  edEstanciaMinima->hide();
  lblEstanciaMinima->hide();
  PageControl->setCurrentWidget(tsEmpresa);
  setResult(QDialog::Rejected);
}

// What the save on the worker hands back.
struct TfrmConfiguracion::Salida {
  QString conexion;  // why the context of its own did not open (nothing done)
  // Kept apart from r because a failed log entry is reported but does not turn a completed save
  // into a failure.
  Resultado<> bitacora;
  // Starts as Escrita, so it says nothing when conexion is set; the reader has to look at conexion
  // first, or a save that never ran would pass for a written one.
  Resultado<Vigencia> r = Vigencia::Escrita;
  DatosEmpresa d;  // as saved, its reading of the row stored now
};

namespace {
const QString kSinLectura =
    QStringLiteral("No se pudieron leer los datos de la empresa; la configuración no se puede guardar.");
}  // namespace

void TfrmConfiguracion::LeeDatos() {
  const auto r = LeeEmpresa(main_.ctx().db());
  // Without a good reading the editors do not show the stored row, so saving is blocked here and
  // again in btnGuardarClick.
  leido_ = r.ok();
  btnGuardar->setEnabled(leido_);
  if (!r.ok()) {
    avisos::Error(kSinLectura + QStringLiteral("\n\n") + r.error());
    return;
  }
  existe_ = r->has_value();
  // A table without a company row is not an error: the editors are filled from a default
  // DatosEmpresa, and existe_ later tells GuardaEmpresa that there was no row.
  leidos_ = existe_ ? **r : DatosEmpresa();
  const DatosEmpresa& d = leidos_;
  for (auto it = edits.cbegin(); it != edits.cend(); ++it) it.value()->setText(d.texto(it.key()));
  // With no row or no valid date today is proposed, and Datos collects it for the save unless the
  // user picks another.
  edFechaInicioOperaciones->setDate(existe_ && d.FechaInicioOperaciones.isValid() ? d.FechaInicioOperaciones
                                                                                  : QDate::currentDate());
  lblClaveEmpresa->setText(existe_ ? QString::number(d.ClaveEmpresa) : QString());
  lblRazonSocial->setText(d.texto(QStringLiteral("RazonSocial")));
  // This label is also where the state's key is kept: Datos parses it back with
  // ClaveDeEtiquetaEstado, so its text has to come from EtiquetaEstado or be empty.
  lblEstado->setText(d.ClaveEstado > 0 ? EtiquetaEstado(d.ClaveEstado, d.Estado, d.EstadoAbreviado) : QString());
  // Without a row the numeric and option editors keep the values they already have.
  if (!existe_) return;
  edToleranciaEntrada->setValue(d.ToleranciaEntrada);
  edToleranciaSalida->setValue(d.ToleranciaSalida);
  edToleranciaEntradaComida->setValue(d.ToleranciaEntradaComida);
  edToleranciaSalidaComida->setValue(d.ToleranciaSalidaComida);
  edMinutosHorarioAbierto->setValue(d.MinutosHorarioAbierto);
  cbControlDeRetardos->setChecked(d.ControlDeRetardos == 1);
  edRetardos->setValue(d.Retardos);
  cbPeriodo->setCurrentIndex(IndicePeriodo(d.PeriodoRetardos));
  cbBitacora->setChecked(d.Bitacora == 1);
  edValorTicketComida->setValue(d.ValorTicketComida);
  // A stored number with no button checks nothing. With 7 on the first load, checkedId() gives -1
  // and Datos carries the 7 on instead of replacing it.
  if (QAbstractButton* b = rgTipoNomina->button(d.TipoNomina)) b->setChecked(true);
  cbEntradaSalidaManual->setChecked(d.EntradaSalidaManual == 1);
  edEstanciaMinima->setValue(d.EstanciaMinima);
  edMinutosRetardo->setValue(d.MinutosRetardo);
  edEntradaComida->setTime(d.EntradaComida);
  edSalidaComida->setTime(d.SalidaComida);
}

DatosEmpresa TfrmConfiguracion::Datos() const {
  // Starts from the row as read, so columns whose hidden editors are not collected below keep
  // their stored values: the manual entry or exit choice, the minimum stay, the late minutes and
  // the meal times.
  DatosEmpresa d = leidos_;
  if (!existe_) d.ClaveEmpresa = 1;
  for (auto it = edits.cbegin(); it != edits.cend(); ++it) d.textos[it.key()] = it.value()->text();
  d.FechaInicioOperaciones = edFechaInicioOperaciones->date();
  d.ClaveEstado = ClaveDeEtiquetaEstado(lblEstado->text());
  d.ToleranciaEntrada = edToleranciaEntrada->value();
  d.ToleranciaSalida = edToleranciaSalida->value();
  d.ToleranciaEntradaComida = edToleranciaEntradaComida->value();
  d.ToleranciaSalidaComida = edToleranciaSalidaComida->value();
  d.MinutosHorarioAbierto = edMinutosHorarioAbierto->value();
  d.ControlDeRetardos = cbControlDeRetardos->isChecked() ? 1 : 0;
  d.Retardos = edRetardos->value();
  d.PeriodoRetardos = PeriodoDeIndice(cbPeriodo->currentIndex());
  d.Bitacora = cbBitacora->isChecked() ? 1 : 0;
  d.ValorTicketComida = edValorTicketComida->value();
  d.TipoNomina = rgTipoNomina->checkedId() < 0 ? leidos_.TipoNomina : rgTipoNomina->checkedId();
  return d;
}

void TfrmConfiguracion::btnGuardarClick() {
  // Company-wide settings: saved only with the right to modify the option.
  if (!PuedeModificar(main_, QStringLiteral("mnuConfiguracion"))) return;
  if (!leido_) {
    avisos::Informacion(kSinLectura);
    return;
  }
  DatosEmpresa d = Datos();
  const QStringList faltan = DatosFaltantes(d);
  if (!faltan.isEmpty()) {
    avisos::Simple(QStringLiteral("Faltan los siguientes datos:\n") + faltan.join(QLatin1Char('\n')) +
                   QStringLiteral("\n\n¡¡La Operación no podrá completarse!!"));
    return;
  }
  const QString fuera = ValorFueraDeRango(d);
  if (!fuera.isEmpty()) {
    avisos::Informacion(fuera);
    return;
  }
  if (Guardando()) return;
  btnGuardar->setEnabled(false);
  // The task owns its copy of the data and works through a login taken from the main context
  // beforehand, so it touches neither the widgets nor that context. It is mutable because d is
  // moved into the result at the end, once the lambda that uses it by reference has finished.
  trabajo_.Tarea(
      [login = LoginAparte::De(main_.ctx()), d = std::move(d), existe = existe_](PasoTerminal&) mutable {
        Salida s;
        // Two failures arrive separately: hecho is an error when the context could not be opened,
        // and otherwise holds GuardaEmpresa's own result, which may itself be an error.
        const auto hecho = login.Con([&](Contexto& c) {
          s.bitacora = c.RegistraBitacora(QStringLiteral("Configuración General modificada"));
          return GuardaEmpresa(c.db(), d, existe, c.gUserName, QDateTime::currentDateTime());
        });
        if (hecho)
          s.r = *hecho;
        else
          s.conexion = hecho.error();
        s.d = std::move(d);
        return s;
      },
      this, [this](const Salida& s) { MuestraGuardado(s); });
}

void TfrmConfiguracion::MuestraGuardado(const Salida& s) {
  btnGuardar->setEnabled(leido_);
  // Emits the signal on each way out of the method, after the notices. The guard needs its name:
  // an unnamed one would be destroyed at once and emit before anything was shown.
  const auto fin = qScopeGuard([this] { emit GuardadoMostrado(); });
  if (!s.conexion.isEmpty()) {
    avisos::Error(TextoSinConexion(s.conexion));
    return;
  }
  avisos::MuestraError(s.bitacora);
  if (!s.r.ok()) {
    // Another workstation's locks or changes are told as such, with what to do.
    if (EsConflicto(s.r))
      avisos::Advertencia(s.r.error());
    else
      avisos::Error(QStringLiteral("Error al actualizar los datos.\n\n") + s.r.error());
    return;
  }
  // The row was not written. Reading it again replaces what the user typed with the stored values,
  // and the next save starts from that reading.
  if (*s.r != Vigencia::Escrita) {
    avisos::Advertencia(kRegistroCambiado);
    LeeDatos();
    return;
  }
  const DatosEmpresa& d = s.d;
  // The running program takes the new settings from here at once, without a restart. TipoNomina is
  // not among them: as the option's tooltip says, that change waits until the system is started
  // again.
  Contexto& c = main_.ctx();
  // From here the saved row counts as the dialog's reading, so a second save without closing
  // starts from what is stored now and no longer as a first row.
  existe_ = true;
  leidos_ = d;
  c.gRFC = d.texto(QStringLiteral("RFC"));
  c.gCURP = d.texto(QStringLiteral("CURP"));
  TEmpresa& e = c.gEmpresa;
  e.RazonSocial = d.texto(QStringLiteral("RazonSocial"));
  e.ControlDeRetardos = d.ControlDeRetardos;
  e.MinutosRetardo = d.MinutosRetardo;
  e.Retardos = d.Retardos;
  e.PeriodoRetardos = d.PeriodoRetardos;
  e.ToleranciaEntrada = d.ToleranciaEntrada;
  e.ToleranciaSalida = d.ToleranciaSalida;
  e.ToleranciaEntradaComida = d.ToleranciaEntradaComida;
  e.ToleranciaSalidaComida = d.ToleranciaSalidaComida;
  c.CalculaPeriodos(QDateTime::currentDateTime());
  c.gEntradaSalidaManual = d.EntradaSalidaManual;
  c.gBitacora = d.Bitacora;
  c.gValorTicketComida = d.ValorTicketComida;
  main_.PonCaption();
  lblClaveEmpresa->setText(QString::number(d.ClaveEmpresa));
  lblRazonSocial->setText(e.RazonSocial);
  avisos::Informacion(QStringLiteral("Los datos han sido actualizados"));
  // setResult does not close the dialog, and the user may go on editing; guardado_ remembers the
  // save so that reject can still finish as Accepted.
  guardado_ = true;
  setResult(QDialog::Accepted);
}

// Esc and the window's close button both come through here, so closing returns Accepted once a
// save has succeeded, even if a later one failed, and Rejected otherwise.
void TfrmConfiguracion::reject() {
  // The save's outcome is for this dialog: it stays open until it is shown.
  if (Guardando()) return;
  done(guardado_ ? QDialog::Accepted : QDialog::Rejected);
}

void TfrmConfiguracion::btnAyudaClick() { main_.AyudaTema(QStringLiteral("Configuración General")); }

void TfrmConfiguracion::sbSeleccionaEstadoClick() {
  Selecciona(QStringLiteral("TfrmSeleccionarEstados"), this, sbSeleccionaEstado, QStringLiteral("Configuracion"));
}

// Works as a switch: the first Ctrl+Alt+A shows the page and brings it to the front, the next
// hides it and leaves its values unchanged.
void TfrmConfiguracion::ConfiguracionEspecial() {
  const int i = PageControl->indexOf(tsConfiguracionEspecial);
  const bool ver = !PageControl->isTabVisible(i);
  PageControl->setTabVisible(i, ver);
  if (ver) PageControl->setCurrentIndex(i);
}

}  // namespace tornix::db25
