/*
 * Adds a tab widget to the form that FrameCatalogo builds: flags, limits with permitted weekdays,
 * and five rule texts. A stored record goes through TraeIncidencia() into the controls, and
 * Estado() takes the controls back into values named after the columns. The click handlers keep
 * the flags consistent, above all the rule that a type acting on the whole day has no late-entry
 * or early-exit permission.
 */
#include "CatalogoDeIncidencias.h"

#include "attendance/context/Avisos.h"
#include "attendance/catalogues/TiposIncidencia.h"
#include "attendance/shell/Main.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tornix::db25 {
namespace {
const char* const kDias[] = {"Lunes", "Martes", "Miercoles", "Jueves", "Viernes", "Sabado", "Domingo"};
// Runs parallel to kDias: position i names the column of item i in cbDiasPermitidos. Both arrays
// must keep the same order and length, because loading and saving pair them by index.
const char* const kColumnasDias[] = {"AplicaLunes",   "AplicaMartes", "AplicaMiercoles", "AplicaJueves",
                                     "AplicaViernes", "AplicaSabado", "AplicaDomingo"};
}  // namespace

// The base receives the form as data and makes the key and description fields from it; the body
// adds what is special to incidences. The names given here are the ones Edit() is asked for later,
// so a renamed field must be changed in both places.
TfrmCatalogoDeIncidencias::TfrmCatalogoDeIncidencias(TMainForm& main, QWidget* parent)
    : FrameCatalogo(main, DefIncidencias(),
                    {QStringLiteral("Incidencia"),
                     QStringLiteral("Clave *"),
                     {{QStringLiteral("edDescripcionIncidencia"), QStringLiteral("Descripción *"),
                       QStringLiteral("DescripcionIncidencia")},
                      {QStringLiteral("edDescripcionCorta"), QStringLiteral("Descripción Corta"),
                       QStringLiteral("DescripcionCorta")}},
                     QStringLiteral("edDescripcionIncidencia"),
                     QStringLiteral("sbSeleccionaIncidencias"),
                     QStringLiteral("Seleccionar incidencias (Ctrl+B)"),
                     QStringLiteral("TfrmSeleccionarIncidencias"),
                     QStringLiteral("ModificarIncidencias"),
                     QKeySequence(Qt::CTRL | Qt::Key_B),
                     QStringLiteral("Catálogo de Incidencias")},
                    GanchosIncidencias(main.ctx()), parent) {
  setObjectName(QStringLiteral("frmCatalogoDeIncidencias"));
  sPageControl = new QTabWidget(this);
  sPageControl->setObjectName(QStringLiteral("sPageControl"));
  auto* inc = new QWidget;
  inc->setObjectName(QStringLiteral("tsIncidencia"));
  auto* vi = new QVBoxLayout(inc);
  // The boxes appear on the tab in the order of these calls.
  const auto casilla = [inc, vi](const char* nombre, const char* texto) {
    auto* c = new QCheckBox(QString::fromUtf8(texto), inc);
    c->setObjectName(QString::fromLatin1(nombre));
    vi->addWidget(c);
    return c;
  };
  cbAfectarDia = casilla("cbAfectarDia", "Se aplica al Día");
  cbConGoceDeSueldo = casilla("cbConGoceDeSueldo", "Con goce de Sueldo");
  cbSancion = casilla("cbSancion", "Es una sanción o castigo");
  cbEntrarTarde = casilla("cbEntrarTarde", "Justificante de entrada o permiso para llegar tarde");
  cbSalirTemprano = casilla("cbSalirTemprano", "Justificante de salida o permiso para salir temprano");
  cbEsFalta = casilla("cbEsFalta", "Es Falta");
  vi->addStretch();
  sPageControl->addTab(inc, QStringLiteral("Incidencia"));

  auto* gen = new QWidget;
  gen->setObjectName(QStringLiteral("tsGenerales"));
  auto* gl = new QGridLayout(gen);
  // The spin box keeps its value between 0 and 365, also when a record is loaded: a stored 400
  // would be shown as 365, and Estado() would then return 365.
  const auto limite = [gen, gl](const char* nombre, const char* texto, int fila) {
    auto* s = new QSpinBox(gen);
    s->setObjectName(QString::fromLatin1(nombre));
    s->setRange(0, 365);
    gl->addWidget(new QLabel(QStringLiteral("Máximo"), gen), fila, 0);
    gl->addWidget(s, fila, 1);
    gl->addWidget(new QLabel(QString::fromUtf8(texto), gen), fila, 2);
    return s;
  };
  seMaxAnual = limite("seMaxAnual", "incidencias al año", 0);
  seMaxMensual = limite("seMaxMensual", "incidencias al mes", 1);
  seMaxQuincenal = limite("seMaxQuincenal", "incidencias a la quincena", 2);
  seMaxSemanal = limite("seMaxSemanal", "incidencias a la semana", 3);
  seMaxConsecutivos = limite("seMaxConsecutivos", "incidencias consecutivas", 4);
  gl->addWidget(new QLabel(QStringLiteral("Días permitidos"), gen), 0, 3);
  cbDiasPermitidos = new QListWidget(gen);
  cbDiasPermitidos->setObjectName(QStringLiteral("cbDiasPermitidos"));
  for (const char* d : kDias) {
    auto* it = new QListWidgetItem(QString::fromLatin1(d), cbDiasPermitidos);
    it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
    it->setCheckState(Qt::Checked);
  }
  // Starts under its caption in row 0 and spans five rows, beside the limits.
  gl->addWidget(cbDiasPermitidos, 1, 3, 5, 1);
  sPageControl->addTab(gen, QStringLiteral("Reglas Generales"));
  // Tabs, editors and columns count from 1 while the array counts from 0: mmSQL[0] is "mmSQL1" on
  // the tab "Regla 1" and holds SQLRegla1.
  for (int i = 0; i < 5; ++i) {
    auto* t = new QWidget;
    t->setObjectName(QStringLiteral("tsRegla%1").arg(i + 1));
    auto* vt = new QVBoxLayout(t);
    mmSQL[i] = new QPlainTextEdit(t);
    mmSQL[i]->setObjectName(QStringLiteral("mmSQL%1").arg(i + 1));
    mmSQL[i]->setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 10));
    vt->addWidget(mmSQL[i]);
    sPageControl->addTab(t, QStringLiteral("Regla %1").arg(i + 1));
  }
  // Relies on the base frame having a QVBoxLayout. The tabs go in just before its last item, and
  // the stretch of 1 gives them the spare height.
  auto* v = static_cast<QVBoxLayout*>(layout());
  v->insertWidget(v->count() - 1, sPageControl, 1);
  // clicked is sent for the user's clicks and not for setChecked(). TraeIncidencia() can therefore
  // set stored flags without the handlers changing them, and code that wants the effect calls the
  // handler itself.
  connect(cbAfectarDia, &QCheckBox::clicked, this, &TfrmCatalogoDeIncidencias::cbAfectarDiaClick);
  connect(cbSancion, &QCheckBox::clicked, this, &TfrmCatalogoDeIncidencias::cbSancionClick);
  connect(cbEsFalta, &QCheckBox::clicked, this, &TfrmCatalogoDeIncidencias::cbEsFaltaClick);
  cbAfectarDia->setChecked(true);
  cbEntrarTarde->setChecked(true);
  // Comes last because it uses the controls made above. Inside this constructor the call reaches
  // the version of this class.
  Nuevo();
}

void TfrmCatalogoDeIncidencias::Nuevo() {
  edClave->setText(QStringLiteral("0"));
  lblClave->clear();
  Edit(QStringLiteral("edDescripcionIncidencia"))->clear();
  Edit(QStringLiteral("edDescripcionCorta"))->clear();
  // setChecked() does not run the click handler, so it is called by hand to untick and disable the
  // two permission boxes.
  if (!cbAfectarDia->isChecked()) {
    cbAfectarDia->setChecked(true);
    cbAfectarDiaClick();
  }
  cbConGoceDeSueldo->setChecked(false);
  // Also needed when cbAfectarDia was ticked already and the branch above was skipped.
  cbEntrarTarde->setEnabled(false);
  cbSalirTemprano->setEnabled(false);
  for (int i = 0; i < cbDiasPermitidos->count(); ++i) cbDiasPermitidos->item(i)->setCheckState(Qt::Checked);
}

void TfrmCatalogoDeIncidencias::TraeIncidencia(int clave) {
  // When the key is not found, the descriptions and the key label are emptied, and edClave keeps
  // what it had.
  const auto r = Lee(clave);
  if (!r) {
    avisos::Informacion(QStringLiteral("La clave de la Incidencia %1 no ha sido registrada").arg(clave));
    lblClave->clear();
    Edit(QStringLiteral("edDescripcionIncidencia"))->clear();
    Edit(QStringLiteral("edDescripcionCorta"))->clear();
    cbAfectarDia->setChecked(true);
    cbConGoceDeSueldo->setChecked(false);
    cbEntrarTarde->setEnabled(false);
    cbSalirTemprano->setEnabled(false);
    avisos::Simple(QStringLiteral("Esta clave no ha sido registrada"));
    return;
  }
  // A null column gives 0, so it reads as an unticked flag or a limit of 0.
  const auto n = [&r](const char* c) { return r->value(QLatin1String(c)).toInt(); };
  edClave->setText(QString::number(clave));
  lblClave->setText(QString::number(clave));
  Edit(QStringLiteral("edDescripcionIncidencia"))
      ->setText(r->value(QStringLiteral("DescripcionIncidencia")).toString());
  Edit(QStringLiteral("edDescripcionCorta"))->setText(r->value(QStringLiteral("DescripcionCorta")).toString());
  // A box is ticked only for the value 1. The first pair is spelled out so that the compiler can
  // work out the type of the list.
  for (auto [c, col] : {std::pair{cbAfectarDia, "AfectarDia"},
                        {cbConGoceDeSueldo, "ConGoceDeSueldo"},
                        {cbSancion, "Sancion"},
                        {cbEntrarTarde, "EntrarTarde"},
                        {cbSalirTemprano, "SalirTemprano"},
                        {cbEsFalta, "EsFalta"}})
    c->setChecked(n(col) == 1);
  // Same rule as in cbAfectarDiaClick(), but the ticks stay as stored: this only decides whether
  // the user may change them.
  cbEntrarTarde->setEnabled(n("AfectarDia") != 1);
  cbSalirTemprano->setEnabled(n("AfectarDia") != 1);
  for (auto [s, col] : {std::pair{seMaxAnual, "MaxAnual"},
                        {seMaxMensual, "MaxMensual"},
                        {seMaxQuincenal, "MaxQuincenal"},
                        {seMaxSemanal, "MaxSemanal"},
                        {seMaxConsecutivos, "MaxConsecutivos"}})
    s->setValue(n(col));
  for (int i = 0; i < 7; ++i)
    cbDiasPermitidos->item(i)->setCheckState(n(kColumnasDias[i]) == 1 ? Qt::Checked : Qt::Unchecked);
  // The editor works with single line feeds, while the stored text uses carriage return and line
  // feed. Estado() turns them back, so a rule loaded and saved unchanged keeps its line ends.
  for (int i = 0; i < 5; ++i)
    mmSQL[i]->setPlainText(r->value(QStringLiteral("SQLRegla%1").arg(i + 1))
                               .toString()
                               .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

// Starts from the values the base collects and adds the fields the base does not know. The keys
// must be the column names that TraeIncidencia() reads.
EstadoCatalogo TfrmCatalogoDeIncidencias::Estado() const {
  EstadoCatalogo e = FrameCatalogo::Estado();
  const auto b = [](const QCheckBox* c) { return c->isChecked() ? 1 : 0; };
  const bool dia = cbAfectarDia->isChecked();
  e.valores.insert(QStringLiteral("Sancion"), b(cbSancion));
  e.valores.insert(QStringLiteral("EsFalta"), b(cbEsFalta));
  e.valores.insert(QStringLiteral("ConGoceDeSueldo"), b(cbConGoceDeSueldo));
  e.valores.insert(QStringLiteral("AfectarDia"), b(cbAfectarDia));
  // A type that acts on the whole day gets 0 here whatever the box shows. A record loaded with
  // AfectarDia 1 and EntrarTarde 1 shows the tick but returns EntrarTarde 0.
  e.valores.insert(QStringLiteral("EntrarTarde"), dia ? 0 : b(cbEntrarTarde));
  e.valores.insert(QStringLiteral("SalirTemprano"), dia ? 0 : b(cbSalirTemprano));
  e.valores.insert(QStringLiteral("MaxAnual"), seMaxAnual->value());
  e.valores.insert(QStringLiteral("MaxMensual"), seMaxMensual->value());
  e.valores.insert(QStringLiteral("MaxQuincenal"), seMaxQuincenal->value());
  e.valores.insert(QStringLiteral("MaxSemanal"), seMaxSemanal->value());
  e.valores.insert(QStringLiteral("MaxConsecutivos"), seMaxConsecutivos->value());
  for (int i = 0; i < 7; ++i)
    e.valores.insert(QLatin1String(kColumnasDias[i]), cbDiasPermitidos->item(i)->checkState() == Qt::Checked ? 1 : 0);
  for (int i = 0; i < 5; ++i) {
    QString t = mmSQL[i]->toPlainText();
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    e.valores.insert(QStringLiteral("SQLRegla%1").arg(i + 1), t);
  }
  return e;
}

// Ticking clears both permissions as well as disabling them; unticking enables them again but does
// not bring back earlier ticks.
void TfrmCatalogoDeIncidencias::cbAfectarDiaClick() {
  const bool dia = cbAfectarDia->isChecked();
  cbEntrarTarde->setEnabled(!dia);
  cbSalirTemprano->setEnabled(!dia);
  if (dia) {
    cbEntrarTarde->setChecked(false);
    cbSalirTemprano->setChecked(false);
  }
}

// A sanction acts on the whole day and is without pay. Unticking it changes nothing else, so the
// flags it set stay as they are.
void TfrmCatalogoDeIncidencias::cbSancionClick() {
  if (!cbSancion->isChecked()) return;
  cbAfectarDia->setChecked(true);
  cbAfectarDiaClick();
  cbConGoceDeSueldo->setChecked(false);
}

// Does not look at its own box, so ticking and unticking have the same effect: the day is
// affected, both permissions are cleared, and pay and sanction are unticked.
void TfrmCatalogoDeIncidencias::cbEsFaltaClick() {
  cbEntrarTarde->setEnabled(false);
  cbSalirTemprano->setEnabled(false);
  cbAfectarDia->setChecked(true);
  cbAfectarDiaClick();
  cbConGoceDeSueldo->setChecked(false);
  cbSancion->setChecked(false);
}

}  // namespace tornix::db25
