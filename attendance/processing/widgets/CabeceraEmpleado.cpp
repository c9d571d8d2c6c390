/*
 * Builds the row that picks an employee by key, or by RFC, CURP or reference, and shows who was
 * picked. Both ways of asking end in the signal `pedido`; the header looks nothing up itself, and
 * its owner answers by passing a record to Muestra. In the search, a pressed toggle sends a read
 * to the worker, and the values come back through a queued call that fills the list on the
 * object's own thread.
 */
#include "CabeceraEmpleado.h"

#include "attendance/catalogues/Empleado.h"
#include "attendance/context/Avisos.h"
#include "attendance/context/LoginAparte.h"
#include "terminales/TrabajoTerminales.h"
#include "shared/widgets/Controles.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>
#include <QSqlRecord>
#include <QToolButton>

namespace tornix::db25 {

// The three parts are trimmed one by one, but the spaces between them are fixed, so an empty
// surname still leaves its space.
QString NombreCompleto(const QSqlRecord& e) {
  return e.value(QStringLiteral("Nombre")).toString().trimmed() + QLatin1Char(' ') +
         e.value(QStringLiteral("ApellidoPaterno")).toString().trimmed() + QLatin1Char(' ') +
         e.value(QStringLiteral("ApellidoMaterno")).toString().trimmed();
}

BusquedaPorClave::BusquedaPorClave(Contexto& ctx, TrabajoTerminales& trabajo, QWidget* padre, QGridLayout* g,
                                   int fila, const char* const nombres[3], bool conservaSinValores)
    : QObject(padre), ctx_(ctx), trabajo_(trabajo), conserva_(conservaSinValores) {
  const char* const textos[] = {"RFC", "CURP", "Ref"};
  const char* const hints[] = {"Busqueda por RFC", "Busqueda por CURP", "Busqueda por Referencia"};
  for (int i = 0; i < 3; ++i) {
    botones[i] = BotonIcono(padre, nombres[i], QString::fromLatin1(hints[i]), QStyle::SP_ArrowRight);
    botones[i]->setText(QString::fromLatin1(textos[i]));
    botones[i]->setToolButtonStyle(Qt::ToolButtonTextOnly);
    botones[i]->setCheckable(true);
    g->addWidget(botones[i], fila, i);
    connect(botones[i], &QToolButton::clicked, this, [this, i] { Pulsado(i); });
  }
  cbClaves = new QComboBox(padre);
  cbClaves->setObjectName(QStringLiteral("cbClaves"));
  cbClaves->setEditable(true);
  cbClaves->setMinimumWidth(160);
  g->addWidget(cbClaves, fila, 3);
  // `activated` comes only from the user, so filling the list from code asks for nobody. The
  // toggle's index plus 1 is the tipo: CURP at index 1 gives 2.
  connect(cbClaves, &QComboBox::activated, this, [this] {
    for (int i = 0; i < 3; ++i)
      if (botones[i]->isChecked()) emit elegido(cbClaves->currentText().trimmed(), i + 1);
  });
}

// Pressing the toggle that is down releases it and reads nothing. The others are released by hand,
// which allows all three to be up; setChecked does not emit `clicked`, so this does not call
// itself again.
void BusquedaPorClave::Pulsado(int i) {
  if (!botones[i]->isChecked()) return;
  for (int k = 0; k < 3; ++k)
    if (k != i) botones[k]->setChecked(false);
  // The worker ends before the window's children go: the answer finds this object.
  trabajo_.Envia([this, i, login = LoginAparte::De(ctx_)] {
    // This runs on the worker, with the login captured beforehand on the caller's side; widgets
    // are touched only in the queued call below.
    auto v = login.Con([i](Contexto& c) { return ValoresBusqueda(c, BusquedaEmpleado(i + 1)); });
    QMetaObject::invokeMethod(
        this,
        [this, i, v = std::move(v)] {
          if (!v)
            avisos::Error(TextoSinConexion(v.error()));
          else
            MuestraValores(i, *v);
        },
        Qt::QueuedConnection);
  });
}

void BusquedaPorClave::MuestraValores(int i, const QStringList& valores) {
  // A late answer is dropped: if RFC is pressed and then CURP, the RFC values arrive with their
  // toggle up and must not replace the CURP list.
  if (!botones[i]->isChecked()) return;
  if (valores.isEmpty() && conserva_) return;
  cbClaves->clear();
  cbClaves->addItems(valores);
  // Adding items to an empty combo box selects the first one; -1 undoes that, so no value looks
  // chosen before the user picks it.
  cbClaves->setCurrentIndex(-1);
}

CabeceraEmpleado::CabeceraEmpleado(Contexto& ctx, const QString& hintSeleccion, std::optional<Busqueda> b,
                                   QWidget* padre)
    : QWidget(padre) {
  rejilla = new QGridLayout(this);
  rejilla->setContentsMargins(0, 0, 0, 0);
  edClaveEmpleado = Spin(this, "edClaveEmpleado", 0, 999999999);
  sbSeleccionaEmpleado = BotonIcono(this, "sbSeleccionaEmpleado", hintSeleccion, QStyle::SP_FileDialogContentsView);
  rejilla->addWidget(new QLabel(QStringLiteral("Clave Empleado"), this), 0, 0);
  rejilla->addWidget(edClaveEmpleado, 0, 1);
  rejilla->addWidget(sbSeleccionaEmpleado, 0, 2);
  // Enter asks for the typed key; editingFinished also comes when the focus
  // leaves the box, and by then the box no longer has it.
  connect(edClaveEmpleado, &QSpinBox::editingFinished, this, [this] {
    if (edClaveEmpleado->hasFocus()) emit pedido(edClaveEmpleado->value(), QString(), 0);
  });
  // Without the search the three value labels and `busqueda` stay null, which is why Muestra and
  // Limpia test their labels before use.
  if (!b) {
    lblClaveEmpleado = Etiqueta(this, "lblClaveEmpleado", 160);
    lblNombre = Etiqueta(this, "lblNombre", 160);
    rejilla->addWidget(lblClaveEmpleado, 0, 3);
    rejilla->addWidget(lblNombre, 1, 0, 1, 4);
    return;
  }
  lblClaveEmpleado = Etiqueta(this, "lblClaveEmpleado");
  lblNombre = Etiqueta(this, "lblNombre", 240);
  rejilla->addWidget(lblClaveEmpleado, 0, 3);
  rejilla->addWidget(lblNombre, 0, 4, 1, 6);
  busqueda = new BusquedaPorClave(ctx, *b->trabajo, this, rejilla, 1, b->nombres, b->conservaSinValores);
  connect(busqueda, &BusquedaPorClave::elegido, this,
          [this](const QString& texto, int tipo) { emit pedido(0, texto, tipo); });
  lblRFC = Etiqueta(this, "lblRFC");
  lblCURP = Etiqueta(this, "lblCURP");
  lblReferencia = Etiqueta(this, "lblReferencia");
  const struct {
    const char* titulo;
    QLabel* valor;
  } valores[] = {{"RFC:", lblRFC}, {"CURP:", lblCURP}, {"Ref.:", lblReferencia}};
  for (int i = 0; i < 3; ++i) {
    // Captions and values alternate from column 4, after the toggles and the list: CURP, with i =
    // 1, has its caption in column 6 and its value in 7.
    rejilla->addWidget(new QLabel(QString::fromLatin1(valores[i].titulo), this), 1, 4 + 2 * i);
    rejilla->addWidget(valores[i].valor, 1, 5 + 2 * i);
  }
  rejilla->setColumnStretch(10, 1);
}

void CabeceraEmpleado::Muestra(const QSqlRecord& e) {
  const int clave = e.value(QStringLiteral("ClaveEmpleado")).toInt();
  // setValue does not emit editingFinished, so showing an employee does not ask for one again.
  edClaveEmpleado->setValue(clave);
  lblClaveEmpleado->setText(QString::number(clave));
  lblNombre->setText(NombreCompleto(e));
  const struct {
    QLabel* l;
    const char* campo;
  } valores[] = {{lblRFC, "RFC"}, {lblCURP, "CURP"}, {lblReferencia, "Referencia"}};
  for (const auto& v : valores)
    if (v.l) v.l->setText(e.value(QString::fromLatin1(v.campo)).toString().trimmed());
}

void CabeceraEmpleado::Limpia() {
  for (QLabel* l : {lblClaveEmpleado, lblNombre, lblRFC, lblCURP, lblReferencia})
    if (l) l->clear();
}

}  // namespace tornix::db25
