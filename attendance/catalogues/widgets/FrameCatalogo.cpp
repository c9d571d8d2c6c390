/*
 * Lays out the catalogue frames and their shared tool bar, and ties the buttons to a Catalogo
 * built on the main form's context. The constructor puts the bar on top, then the key row with its
 * lookup button and the fields, and hands the save and delete work of the catalogue to the worker
 * escritor_. Reads go through the catalogue's own base, with errors shown to the user. A lookup
 * runs as a modal dialog that writes its pick straight into this frame.
 */
#include "FrameCatalogo.h"

#include "attendance/context/Avisos.h"
#include "Seleccionar.h"
#include "attendance/shell/Main.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace tornix::db25 {

QToolButton* BotonBarra(QWidget* padre, const char* nombre, const QString& hint, QStyle::StandardPixmap icono) {
  auto* b = new QToolButton(padre);
  b->setObjectName(QString::fromLatin1(nombre));
  b->setToolTip(hint);
  b->setIcon(padre->style()->standardIcon(icono));
  // The text is the hint up to its first space, so "Guardar (Ctrl+G)" shows as "Guardar".
  b->setText(hint.section(QLatin1Char(' '), 0, 0));
  b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  return b;
}

BarraFrame CreaBarraFrame(QWidget* frame, std::initializer_list<QToolButton*> extra) {
  BarraFrame b;
  b.spnlTop = new QWidget(frame);
  b.spnlTop->setObjectName(QStringLiteral("spnlTop"));
  auto* h = new QHBoxLayout(b.spnlTop);
  h->setContentsMargins(0, 0, 0, 0);
  b.btnNuevo = BotonBarra(b.spnlTop, "btnNuevo", QStringLiteral("Nuevo (Ctrl+U)"), QStyle::SP_FileIcon);
  b.btnGuardar = BotonBarra(b.spnlTop, "btnGuardar", QStringLiteral("Guardar (Ctrl+G)"), QStyle::SP_DialogSaveButton);
  b.btnSuprimir = BotonBarra(b.spnlTop, "btnSuprimir", QStringLiteral("Suprimir (Ctrl+Supr)"), QStyle::SP_TrashIcon);
  b.btnAyuda = BotonBarra(b.spnlTop, "btnAyuda", QStringLiteral("Ayuda (F1)"), QStyle::SP_DialogHelpButton);
  h->addWidget(b.btnNuevo);
  h->addWidget(b.btnGuardar);
  h->addWidget(b.btnSuprimir);
  for (QToolButton* x : extra) {
    x->setParent(b.spnlTop);
    h->addWidget(x);
  }
  // The stretch comes after the extra buttons, which keeps the help button at the far right.
  h->addStretch();
  h->addWidget(b.btnAyuda);
  return b;
}

namespace {

DisenoFrameCatalogo disenoFrame(const DisenoCatalogo& d) {
  DisenoFrameCatalogo f;
  f.clave = DisenoFrameCatalogo::Edit;
  f.nombreClave = QStringLiteral("edClave") + d.nombre;
  f.nombreEtiqueta = QStringLiteral("lblClave") + d.nombre;
  f.captionClave = d.captionClave;
  f.campos = d.campos;
  f.principal = d.principal;
  return f;
}

}  // namespace

// The base is built from the parameter `diseno`, because the member diseno_ does not exist yet at
// that point.
FrameCatalogo::FrameCatalogo(TMainForm& main, const DefCatalogo& def, const DisenoCatalogo& diseno,
                             Catalogo::Ganchos ganchos, QWidget* parent)
    : TfraCatalogo(disenoFrame(diseno), parent),
      main_(main),
      catalogo_(main.ctx(), def, std::move(ganchos)),
      diseno_(diseno) {
  auto* v = new QVBoxLayout(this);
  PonBarra(this, CreaBarraFrame(this));
  v->addWidget(spnlTop);

  auto* cuerpo = new QWidget(this);
  edClave = EditClave();
  sbSelecciona = new QToolButton(cuerpo);
  sbSelecciona->setObjectName(diseno_.botonSeleccion);
  sbSelecciona->setText(QStringLiteral("..."));
  sbSelecciona->setToolTip(diseno_.hintSeleccion);
  lblClave->setMinimumWidth(60);
  filaClave->insertWidget(1, sbSelecciona);
  filaClave->addStretch();
  cuerpo->setLayout(forma);
  v->addWidget(cuerpo);
  v->addStretch();

  PonBotones(btnNuevo, btnGuardar, btnSuprimir);
  catalogo_.PonEjecutor([this](std::function<void()> enHilo, QObject* contexto, std::function<void()> alTerminar) {
    // The task reports true in every case and the ending drops its bool: the outcome travels
    // inside the two callbacks themselves.
    return escritor_.Tarea(
        [enHilo = std::move(enHilo)](PasoTerminal&) {
          enHilo();
          return true;
        },
        contexto, [alTerminar = std::move(alTerminar)](bool) { alTerminar(); });
  });
  connect(btnAyuda, &QToolButton::clicked, this, &FrameCatalogo::btnAyudaClick);
  connect(sbSelecciona, &QToolButton::clicked, this, &FrameCatalogo::sbSeleccionaClick);
  // An empty key sequence, as TfrmProyectos passes, gets no shortcut here.
  if (!diseno_.teclaSeleccion.isEmpty()) AtajoDeFrame(this, diseno_.teclaSeleccion, sbSelecciona);
}

// Two levels are unwrapped: a database error is shown and becomes nothing, while a missing key is
// already nothing in `*r`. Callers see the same empty result for both.
std::optional<QSqlRecord> FrameCatalogo::Lee(int clave) const {
  const auto r = catalogo_.base().Lee(clave);
  if (!r) {
    avisos::Error(r.error());
    return std::nullopt;
  }
  return *r;
}

bool FrameCatalogo::Pregunta(const QString& texto) { return avisos::Pregunta(texto); }

void FrameCatalogo::btnAyudaClick() { main_.AyudaTema(diseno_.ayuda); }

void FrameCatalogo::sbSeleccionaClick() {
  TfrmSeleccionar::Abre(main_, diseno_.seleccion, diseno_.modo, this, sbSelecciona);
  // Abre returns once the dialog is closed. A positive key in the label means a record is loaded,
  // so the frame stops counting as new.
  if (ClaveDeTexto(lblClave->text()) > 0) ponNuevo(false);
}

}  // namespace tornix::db25
