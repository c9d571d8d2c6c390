#include "FrameCatalogo.h"

#include "attendance/context/Avisos.h"
#include "Seleccionar.h"
#include "attendance/shell/Main.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace tornix::db25 {

QToolButton* BotonBarra(QWidget* padre, const char* nombre, const QString& hint, QStyle::StandardPixmap icono) {
  auto* b = new QToolButton(padre);
  b->setObjectName(QString::fromLatin1(nombre));
  b->setToolTip(hint);
  b->setIcon(padre->style()->standardIcon(icono));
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
  h->addStretch();
  h->addWidget(b.btnAyuda);
  return b;
}

FrameCatalogo::FrameCatalogo(TMainForm& main, const DefCatalogo& def, DisenoCatalogo diseno, Catalogo::Ganchos ganchos,
                             QWidget* parent)
    : QWidget(parent), main_(main), catalogo_(main.ctx(), def, std::move(ganchos)), diseno_(std::move(diseno)) {
  auto* v = new QVBoxLayout(this);
  PonBarra(this, CreaBarraFrame(this));
  v->addWidget(spnlTop);

  auto* cuerpo = new QWidget(this);
  forma = new QFormLayout(cuerpo);
  auto* filaClave = new QHBoxLayout;
  edClave = new QLineEdit(cuerpo);
  edClave->setObjectName(QStringLiteral("edClave") + diseno_.nombre);
  edClave->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d{0,9}")), edClave));
  edClave->setMaximumWidth(90);
  sbSelecciona = new QToolButton(cuerpo);
  sbSelecciona->setObjectName(diseno_.botonSeleccion);
  sbSelecciona->setText(QStringLiteral("..."));
  sbSelecciona->setToolTip(diseno_.hintSeleccion);
  lblClave = new QLabel(cuerpo);
  lblClave->setObjectName(QStringLiteral("lblClave") + diseno_.nombre);
  lblClave->setMinimumWidth(60);
  filaClave->addWidget(edClave);
  filaClave->addWidget(sbSelecciona);
  filaClave->addWidget(lblClave);
  filaClave->addStretch();
  forma->addRow(diseno_.captionClave, filaClave);
  for (const DisenoCatalogo::Campo& c : diseno_.campos) {
    QWidget* w;
    if (c.tipo == DisenoCatalogo::Moneda) {
      auto* m = new QDoubleSpinBox(cuerpo);
      m->setRange(-999999999.99, 999999999.99);
      m->setDecimals(2);
      m->setPrefix(QStringLiteral("$"));
      m->setGroupSeparatorShown(true);
      m->setMaximumWidth(160);
      w = m;
    } else {
      auto* e = new QLineEdit(cuerpo);
      if (c.tipo == DisenoCatalogo::Entero) {
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d{0,9}")), e));
        e->setMaximumWidth(90);
      }
      w = e;
    }
    w->setObjectName(c.control);
    forma->addRow(c.caption, w);
  }
  v->addWidget(cuerpo);
  v->addStretch();

  connect(btnNuevo, &QToolButton::clicked, this, &FrameCatalogo::btnNuevoClick);
  connect(btnGuardar, &QToolButton::clicked, this, &FrameCatalogo::btnGuardarClick);
  connect(btnSuprimir, &QToolButton::clicked, this, &FrameCatalogo::btnSuprimirClick);
  connect(btnAyuda, &QToolButton::clicked, this, &FrameCatalogo::btnAyudaClick);
  connect(sbSelecciona, &QToolButton::clicked, this, &FrameCatalogo::sbSeleccionaClick);
  connect(edClave, &QLineEdit::returnPressed, this, [this] { TraeClave(ClaveEdit()); });
  if (!diseno_.teclaSeleccion.isEmpty()) AtajoDeFrame(this, diseno_.teclaSeleccion, sbSelecciona);
}

QLineEdit* FrameCatalogo::Edit(const QString& control) const { return findChild<QLineEdit*>(control); }
QDoubleSpinBox* FrameCatalogo::Moneda(const QString& control) const { return findChild<QDoubleSpinBox*>(control); }

int FrameCatalogo::ClaveEdit() const { return ClaveDeTexto(edClave->text()); }

EstadoCatalogo FrameCatalogo::Estado() const {
  EstadoCatalogo e;
  e.nuevo = nuevo_;
  e.claveEdit = ClaveEdit();
  e.etiqueta = lblClave->text();
  for (const DisenoCatalogo::Campo& c : diseno_.campos) {
    if (c.columna.isEmpty()) continue;
    if (c.tipo == DisenoCatalogo::Moneda) {
      e.valores.insert(c.columna, Moneda(c.control)->value());
    } else if (c.tipo == DisenoCatalogo::Entero) {
      e.valores.insert(c.columna, ClaveDeTexto(Edit(c.control)->text()));
    } else {
      e.valores.insert(c.columna, Edit(c.control)->text());
    }
  }
  return e;
}

void FrameCatalogo::Nuevo() {
  edClave->setText(QStringLiteral("0"));
  lblClave->clear();
  for (const DisenoCatalogo::Campo& c : diseno_.campos) {
    if (c.tipo == DisenoCatalogo::Moneda) {
      Moneda(c.control)->setValue(0);
    } else {
      Edit(c.control)->setText(c.tipo == DisenoCatalogo::Entero ? QStringLiteral("0") : QString());
    }
  }
}

void FrameCatalogo::UltimaClave() { edClave->setText(QString::number(catalogo_.UltimaClave())); }

void FrameCatalogo::btnNuevoClick() {
  Nuevo();
  nuevo_ = true;
  UltimaClave();
  if (QWidget* w = findChild<QWidget*>(diseno_.principal)) w->setFocus();
}

void FrameCatalogo::btnGuardarClick() {
  const auto clave = catalogo_.Guarda(Estado());
  if (!clave) return;
  lblClave->setText(QString::number(*clave));
  if (nuevo_) edClave->setText(QString::number(*clave));
  nuevo_ = false;
}

void FrameCatalogo::btnSuprimirClick() {
  if (catalogo_.Suprime(Estado())) Nuevo();
}

void FrameCatalogo::btnAyudaClick() { main_.AyudaTema(diseno_.ayuda); }

void FrameCatalogo::sbSeleccionaClick() {
  TfrmSeleccionar::Abre(main_, diseno_.seleccion, diseno_.modo, this, sbSelecciona);
  if (ClaveDeTexto(lblClave->text()) > 0) nuevo_ = false;
}

}  // namespace tornix::db25
