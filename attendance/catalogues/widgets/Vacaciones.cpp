/*
 * Edits vacation calendars on a grid of 24 months and, after a save, regenerates the attendance of
 * the employees concerned on a worker. The state lives in meses_: loading, marking and unmarking
 * change it first, then pinta redraws the month grid and Fechas the list of dates. Saving passes
 * through Valida, takes the dates from Estado and ends in AlGuardar, which starts the regeneration
 * if the box is ticked. The save and delete buttons stay disabled until its outcome arrives.
 */
#include "Vacaciones.h"

#include "attendance/catalogues/Regeneracion.h"
#include "attendance/context/Avisos.h"
#include "attendance/context/LoginAparte.h"
#include "attendance/shell/Main.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSpinBox>
#include <QSplitter>
#include "attendance/catalogues/CalendarioFestivos.h"

#include <QSqlError>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tornix::db25 {
namespace {

const char* const kMeses[] = {"Ene", "Feb", "Mar", "Abr", "May", "Jun", "Jul", "Ago", "Sep", "Oct", "Nov", "Dic"};

// Shared by the calendar cells and the legend, so the two cannot drift apart. Ninguno leaves the
// switch and gets white.
QColor color(MesesVacaciones::Estado e) {
  switch (e) {
    case MesesVacaciones::Estado::Laborable: return QColor(0xC0, 0xC0, 0xC0);
    case MesesVacaciones::Estado::FinDeSemana: return QColor(0x80, 0x80, 0x80);
    case MesesVacaciones::Estado::Vacacion: return QColor(0x00, 0xFF, 0x00);
    case MesesVacaciones::Estado::VacacionFinDeSemana: return QColor(0x00, 0x80, 0x80);
    case MesesVacaciones::Estado::Festivo: return QColor(0xFF, 0x00, 0x00);
    case MesesVacaciones::Estado::FestivoSiguiente: return QColor(0x00, 0x80, 0x00);
    case MesesVacaciones::Estado::Ninguno: break;
  }
  return QColor(Qt::white);
}

// Builds a legend entry: four spaces on the given colour, then the text. For Festivo the
// background becomes #ff0000.
QLabel* muestra(QWidget* p, const QColor& c, const char* texto) {
  auto* l = new QLabel(QStringLiteral("<span style='background:%1'>&nbsp;&nbsp;&nbsp;&nbsp;</span> %2")
                           .arg(c.name(), QString::fromUtf8(texto)),
                       p);
  return l;
}

}  // namespace

TfrmVacaciones::TfrmVacaciones(TMainForm& main, QWidget* parent)
    : FrameCatalogo(main, DefVacaciones(),
                    {QStringLiteral("Vacaciones"),
                     QStringLiteral("Clave *"),
                     {{QStringLiteral("edDescripcionVacaciones"), QStringLiteral("Descripción *"),
                       QStringLiteral("DescripcionVacaciones")}},
                     QStringLiteral("edDescripcionVacaciones"),
                     QStringLiteral("sbSeleccionaCalendario"),
                     QStringLiteral("Seleccionar un Calendario de Vacaciones del Cátalogo (Ctrl+B)"),
                     QStringLiteral("TfrmSeleccionarVacaciones"),
                     QStringLiteral("ModificarVacaciones"),
                     QKeySequence(Qt::CTRL | Qt::Key_B),
                     QStringLiteral("Calendario de Vacaciones")},
                    GanchosVacaciones(),
                    parent) {
  setObjectName(QStringLiteral("frmVacaciones"));
  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("pnlTop"));
  auto* h = new QHBoxLayout(panel);
  h->setContentsMargins(0, 0, 0, 0);
  cbAplicarCambiosAEmpleados = new QCheckBox(QStringLiteral("Aplicar los cambios a todos los empleados"), panel);
  cbAplicarCambiosAEmpleados->setObjectName(QStringLiteral("cbAplicarCambiosAEmpleados"));
  cbAplicarCambiosAEmpleados->setToolTip(
      QStringLiteral("Aplica los cambios a todos los empleados que tengan asignado este calendario"));
  cbAplicarCambiosAEmpleados->setChecked(true);
  seAnio = new QSpinBox(panel);
  seAnio->setObjectName(QStringLiteral("seAnio"));
  // The range comes before the value because a spin box starts with a maximum of 99 and would cut
  // the current year down to it.
  seAnio->setRange(1958, 2200);
  seAnio->setValue(QDate::currentDate().year());
  btnMarcar = BotonBarra(panel, "btnMarcar", QStringLiteral("Agregar los días seleccionados"), QStyle::SP_ArrowRight);
  btnDesmarcar =
      BotonBarra(panel, "btnDesmarcar", QStringLiteral("Quitar los días seleccionados"), QStyle::SP_ArrowLeft);
  btnMarcar->setText(QStringLiteral("Marcar"));
  btnDesmarcar->setText(QStringLiteral("Desmarcar"));
  h->addWidget(cbAplicarCambiosAEmpleados);
  h->addWidget(muestra(panel, color(MesesVacaciones::Estado::Festivo), "Días festivos"));
  h->addWidget(muestra(panel, color(MesesVacaciones::Estado::FinDeSemana), "Sabados y Domingos"));
  h->addWidget(muestra(panel, color(MesesVacaciones::Estado::Laborable), "Laborables"));
  h->addWidget(muestra(panel, color(MesesVacaciones::Estado::Vacacion), "Vacaciones"));
  h->addWidget(new QLabel(QStringLiteral("Año"), panel));
  h->addWidget(seAnio);
  h->addWidget(btnMarcar);
  h->addWidget(btnDesmarcar);
  h->addStretch();
  ProgressBar = new QProgressBar(this);
  ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  ProgressBar->setValue(0);
  auto* division = new QSplitter(this);
  sgFechas = new QTableWidget(1, 2, division);
  sgFechas->setObjectName(QStringLiteral("sgFechas"));
  sgFechas->horizontalHeader()->hide();
  sgFechas->verticalHeader()->hide();
  sgFechas->setEditTriggers(QAbstractItemView::NoEditTriggers);
  sgFechas->setColumnWidth(1, 240);
  // Row 0 holds the day numbers and column 0 the month names, so 24 months and 31 days need 25 by
  // 32 cells, and a cell's row and column are its month and day.
  sgCalendario = new QTableWidget(25, 32, division);
  sgCalendario->setObjectName(QStringLiteral("sgCalendario"));
  sgCalendario->horizontalHeader()->hide();
  sgCalendario->verticalHeader()->hide();
  sgCalendario->setEditTriggers(QAbstractItemView::NoEditTriggers);
  sgCalendario->setColumnWidth(0, 46);
  for (int c = 1; c <= 31; ++c) sgCalendario->setColumnWidth(c, 22);
  for (int r = 0; r < 25; ++r) sgCalendario->setRowHeight(r, 20);
  division->setStretchFactor(1, 1);
  // The cast relies on the base having installed a QVBoxLayout. Each insert goes just before the
  // layout's last item, which stays at the bottom, so the panel, the bar and the grids appear in
  // the order of these calls.
  auto* v = static_cast<QVBoxLayout*>(layout());
  v->insertWidget(v->count() - 1, panel);
  v->insertWidget(v->count() - 1, ProgressBar);
  v->insertWidget(v->count() - 1, division, 1);
  connect(btnMarcar, &QToolButton::clicked, this, &TfrmVacaciones::btnMarcarClick);
  connect(btnDesmarcar, &QToolButton::clicked, this, &TfrmVacaciones::btnDesmarcarClick);
  connect(seAnio, &QSpinBox::valueChanged, this, &TfrmVacaciones::seAnioChange);
  // The regeneration's progress: the employees done of the total.
  connect(&trabajo_, &TrabajoTerminales::Dato, this, [this](int, int hecho, const QVariant& total) {
    // The range starts at 1 and its end is kept at 1 or more, so a total of 0 gives 1 to 1. With
    // 40 employees and 10 done, the bar stands at 10 in a range of 1 to 40.
    ProgressBar->setRange(1, qMax(1, total.toInt()));
    ProgressBar->setValue(hecho);
  });
  // Must come last: it writes to the bar and both tables, which have to exist by then.
  Nuevo();
}

// The database is asked about other regenerations only when this save would start one itself; if
// that query fails, the answer counts as no.
bool TfrmVacaciones::Valida() {
  // A regeneration of this frame or of another workstation holds the database.
  if (Actualizando() ||
      (cbAplicarCambiosAEmpleados->isChecked() && Regeneracion::EnCurso(main().ctx().db()).valorO(false))) {
    avisos::Informacion(Regeneracion::kEnCurso);
    return false;
  }
  return true;
}

// Adds the first year and the marked dates to the base's state, as they live in meses_ and not in
// an edit.
EstadoCatalogo TfrmVacaciones::Estado() const {
  EstadoCatalogo e = FrameCatalogo::Estado();
  e.extra = QVariant::fromValue(DatosVacaciones{meses_.anio(), meses_.Fechas()});
  return e;
}

void TfrmVacaciones::AlGuardar(const CatalogoDB::DesenlaceGuardado& d) {
  FrameCatalogo::AlGuardar(d);
  // Uses the key from the save's outcome, so it does not depend on what the key edit holds.
  if (cbAplicarCambiosAEmpleados->isChecked()) ActualizaAsistencia(d.clave);
}

void TfrmVacaciones::ActualizaAsistencia(int clave) {
  if (trabajo_.Corriendo()) return;
  btnGuardar->setEnabled(false);
  btnSuprimir->setEnabled(false);
  // The login is taken here, before the task starts, and the task opens its own context from it,
  // because a Qt SQL connection may only be used in the thread that created it. A failed opening
  // comes back as an error through the same outcome handler as a failed regeneration.
  trabajo_.Tarea(
      [login = LoginAparte::De(main().ctx()), clave](PasoTerminal& p) -> Resultado<int> {
        const auto ctx = login.Abre();
        if (!ctx) return Error{ctx.error()};
        return Regeneracion::Regenera((*ctx)->db(), clave, [&p](int hecho, int total) { p.Dato(hecho, total); });
      },
      this, [this](const Resultado<int>& r) {
        // After progress has set the range to start at 1, a value of 0 would be ignored by the
        // bar, hence its own minimum.
        ProgressBar->setValue(ProgressBar->minimum());
        btnGuardar->setEnabled(true);
        btnSuprimir->setEnabled(true);
        if (!r) avisos::Error(TextoErrorActualizar(r.error()));
      });
}

// The months are built for the chosen year before Festivos puts the holidays on them and paints;
// Fechas then lists what is marked. The key edit is not touched.
void TfrmVacaciones::Nuevo() {
  Edit(QStringLiteral("edDescripcionVacaciones"))->clear();
  lblClave->clear();
  ProgressBar->setValue(0);
  meses_.Construye(seAnio->value());
  Festivos();
  Fechas();
}

void TfrmVacaciones::Festivos() {
  QVector<QPair<QDate, QString>> festivos;
  // A failed read counts as an empty list, so the calendar is still drawn, only without holidays.
  for (const Festivo& f : LeeFestivos(main().ctx().db()).valorO({})) festivos.push_back({f.fecha, f.descripcion});
  meses_.PonFestivos(festivos);
  pinta();
}

void TfrmVacaciones::pinta() {
  const int a = meses_.anio();
  // Two-digit years padded with zeros: 2025 gives 25-26 and 1999 gives 99-00.
  auto* esquina = new QTableWidgetItem(
      QStringLiteral("%1-%2").arg(a % 100, 2, 10, QLatin1Char('0')).arg((a + 1) % 100, 2, 10, QLatin1Char('0')));
  esquina->setTextAlignment(Qt::AlignCenter);
  sgCalendario->setItem(0, 0, esquina);
  for (int d = 1; d <= 31; ++d) {
    auto* it = new QTableWidgetItem(QString::number(d));
    it->setTextAlignment(Qt::AlignCenter);
    sgCalendario->setItem(0, d, it);
  }
  for (int m = 1; m <= 24; ++m) {
    // Months run from 1 to 24 over both years, so 13 gives index 0, Ene again, with the second
    // year's darker background.
    auto* mes = new QTableWidgetItem(QString::fromLatin1(kMeses[(m - 1) % 12]));
    mes->setBackground(m <= 12 ? QColor(0xC4, 0xDA, 0xFA) : QColor(0x76, 0x9C, 0xD8));
    sgCalendario->setItem(m, 0, mes);
    for (int d = 1; d <= 31; ++d) {
      auto* it = new QTableWidgetItem;
      const QDate f = meses_.fecha(m, d);
      // Days a month lacks, such as 31 in Feb, keep an empty cell with no date, hint or colour.
      if (f.isValid()) {
        it->setData(Qt::UserRole, f);
        it->setToolTip(meses_.hint(m, d));
        it->setBackground(color(meses_.estado(m, d)));
      }
      // The table owns its items and deletes the one replaced, so repainting does not pile them
      // up.
      sgCalendario->setItem(m, d, it);
    }
  }
}

void TfrmVacaciones::TraeCalendario(int clave) {
  Nuevo();
  const auto r = Lee(clave);
  if (!r) {
    avisos::Simple(QStringLiteral("La clave %1 no ha sido registrada").arg(clave));
    // Resets the screen again after the notice, leaving an empty calendar for the chosen year.
    Nuevo();
    return;
  }
  edClave->setText(QString::number(clave));
  lblClave->setText(QString::number(clave));
  Edit(QStringLiteral("edDescripcionVacaciones"))
      ->setText(r->value(QStringLiteral("DescripcionVacaciones")).toString());
  // Reads just the two years on the grid: with 2025 chosen, 2025 and 2026.
  const auto fechas = LeeFechasVacaciones(main().ctx().db(), clave, meses_.anio(), meses_.anio() + 1);
  if (!fechas) return avisos::Error(fechas.error());
  meses_.MarcaFechas(*fechas);
  pinta();
  Fechas();
}

void TfrmVacaciones::Fechas() {
  const QVector<QDate> f = meses_.Fechas();
  // One row more than the dates, for the heading with their count: 3 dates take 4 rows, the first
  // date in row 1.
  sgFechas->setRowCount(int(f.size()) + 1);
  sgFechas->setItem(0, 0, new QTableWidgetItem(QString::number(f.size())));
  sgFechas->setItem(0, 1, new QTableWidgetItem(QStringLiteral("Fechas")));
  for (int i = 0; i < f.size(); ++i) {
    sgFechas->setItem(i + 1, 0, new QTableWidgetItem(QString::number(i + 1)));
    sgFechas->setItem(i + 1, 1, new QTableWidgetItem(FechaLarga(f[i])));
  }
}

void TfrmVacaciones::btnMarcarClick() {
  // Selections may consist of several blocks. Their rows and columns go to meses_ unchanged, as
  // they already match its month and day numbers.
  for (const QTableWidgetSelectionRange& r : sgCalendario->selectedRanges())
    meses_.Marca(r.topRow(), r.leftColumn(), r.bottomRow(), r.rightColumn());
  pinta();
  Fechas();
}

void TfrmVacaciones::btnDesmarcarClick() {
  for (const QTableWidgetSelectionRange& r : sgCalendario->selectedRanges())
    meses_.Desmarca(r.topRow(), r.leftColumn(), r.bottomRow(), r.rightColumn());
  pinta();
  Fechas();
}

void TfrmVacaciones::seAnioChange() {
  // Read before anything else, since Nuevo clears the label. A loaded calendar is fetched again
  // for the new pair of years; with key 0 an empty one is built.
  const int k = ClaveDeTexto(lblClave->text());
  if (k != 0) {
    TraeCalendario(k);
  } else {
    Nuevo();
  }
}

}  // namespace tornix::db25
