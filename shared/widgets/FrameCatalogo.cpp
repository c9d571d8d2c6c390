#include "FrameCatalogo.h"

#include <QAbstractButton>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSpinBox>

namespace tornix {

namespace {
QValidator* digitos(QObject* padre) {
  return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d{0,9}")), padre);
}
}  // namespace

TfraCatalogo::TfraCatalogo(const DisenoFrameCatalogo& diseno, QWidget* parent) : QWidget(parent), diseno_(diseno) {
  forma = new QFormLayout;
  filaClave = new QHBoxLayout;
  QWidget* clave;
  if (diseno_.clave == DisenoFrameCatalogo::Caja) {
    caja_ = new QSpinBox(this);
    caja_->setRange(-1, 999999999);
    caja_->setValue(0);
    caja_->installEventFilter(this);
    clave = caja_;
  } else {
    edit_ = new QLineEdit(this);
    edit_->setValidator(digitos(edit_));
    edit_->setMaximumWidth(90);
    connect(edit_, &QLineEdit::returnPressed, this, [this] { ClaveTecleada(); });
    clave = edit_;
  }
  clave->setObjectName(diseno_.nombreClave);
  lblClave = new QLabel(this);
  lblClave->setObjectName(diseno_.nombreEtiqueta);
  filaClave->addWidget(clave);
  filaClave->addWidget(lblClave);
  forma->addRow(diseno_.captionClave, filaClave);
  for (const CampoCatalogo& c : diseno_.campos) {
    QWidget* w;
    if (c.tipo == CampoCatalogo::Moneda) {
      auto* m = new QDoubleSpinBox(this);
      m->setRange(-999999999.99, 999999999.99);
      m->setDecimals(2);
      m->setPrefix(QStringLiteral("$"));
      m->setGroupSeparatorShown(true);
      m->setMaximumWidth(160);
      w = m;
    } else {
      auto* e = new QLineEdit(this);
      if (c.tipo == CampoCatalogo::Entero) {
        e->setValidator(digitos(e));
        e->setMaximumWidth(90);
      }
      if (c.largo > 0) e->setMaxLength(c.largo);
      w = e;
    }
    w->setObjectName(c.control);
    forma->addRow(c.caption, w);
  }
}

void TfraCatalogo::PonBotones(QAbstractButton* nuevo, QAbstractButton* guardar, QAbstractButton* suprimir) {
  connect(nuevo, &QAbstractButton::clicked, this, &TfraCatalogo::btnNuevoClick);
  connect(guardar, &QAbstractButton::clicked, this, &TfraCatalogo::btnGuardarClick);
  connect(suprimir, &QAbstractButton::clicked, this, &TfraCatalogo::btnSuprimirClick);
}

QLineEdit* TfraCatalogo::Edit(const QString& control) const { return findChild<QLineEdit*>(control); }
QDoubleSpinBox* TfraCatalogo::Moneda(const QString& control) const { return findChild<QDoubleSpinBox*>(control); }

int TfraCatalogo::ClaveEdit() const { return caja_ ? caja_->value() : ClaveDeTexto(edit_->text()); }

void TfraCatalogo::PonClaveEdit(int clave) {
  if (caja_) {
    caja_->setValue(clave);
  } else {
    edit_->setText(QString::number(clave));
  }
}

EstadoCatalogo TfraCatalogo::Estado() const {
  EstadoCatalogo e;
  e.nuevo = nuevo_;
  e.claveEdit = ClaveEdit();
  e.etiqueta = lblClave->text();
  for (const CampoCatalogo& c : diseno_.campos) {
    if (c.columna.isEmpty()) continue;
    if (c.tipo == CampoCatalogo::Moneda) {
      e.valores.insert(c.columna, Moneda(c.control)->value());
    } else if (c.tipo == CampoCatalogo::Entero) {
      e.valores.insert(c.columna, ClaveDeTexto(Edit(c.control)->text()));
    } else {
      e.valores.insert(c.columna, Edit(c.control)->text());
    }
  }
  return e;
}

void TfraCatalogo::Nuevo() {
  PonClaveEdit(0);
  lblClave->clear();
  for (const CampoCatalogo& c : diseno_.campos) {
    if (c.tipo == CampoCatalogo::Moneda) {
      Moneda(c.control)->setValue(0);
    } else {
      Edit(c.control)->setText(c.tipo == CampoCatalogo::Entero ? QStringLiteral("0") : QString());
    }
  }
}

void TfraCatalogo::UltimaClave() {
  const Resultado<int> r = Base().Siguiente();
  PonClaveEdit(r.valorO(0));
  if (!r) Muestra(AvisoDe(CatalogoDB::DesenlaceGuardado{CatalogoDB::Guardado::FallaLectura, 0, r.error()}));
}

void TfraCatalogo::btnNuevoClick() {
  Nuevo();
  nuevo_ = true;
  UltimaClave();
  if (diseno_.principal.isEmpty()) return;
  if (QWidget* w = findChild<QWidget*>(diseno_.principal)) w->setFocus();
}

void TfraCatalogo::btnGuardarClick() {
  const CatalogoDB catalogo = Base();
  const CatalogoDB::DesenlaceGuardado revision = catalogo.RevisaGuardado(Estado());
  if (revision.estado != CatalogoDB::Guardado::Listo) return Muestra(AvisoDe(revision));
  if (!Valida()) return;
  // The values as the member's check left them.
  const CatalogoDB::DesenlaceGuardado d = catalogo.Guarda(Estado());
  if (d.estado == CatalogoDB::Guardado::Insertado || d.estado == CatalogoDB::Guardado::Actualizado) AlGuardar(d);
  Muestra(AvisoDe(d));
}

void TfraCatalogo::btnSuprimirClick() {
  const EstadoCatalogo e = Estado();
  const CatalogoDB::DesenlaceSupresion revision = Base().RevisaSupresion(e);
  if (revision.estado != CatalogoDB::Supresion::Lista) return Muestra(AvisoDe(revision));
  if (!Pregunta(PreguntaSupresion())) return;
  const CatalogoDB::DesenlaceSupresion d = Base().Suprime(e);
  if (d.estado == CatalogoDB::Supresion::Suprimido) AlSuprimir(d);
  Muestra(AvisoDe(d));
}

void TfraCatalogo::AlGuardar(const CatalogoDB::DesenlaceGuardado& d) {
  lblClave->setText(QString::number(d.clave));
  if (nuevo_) PonClaveEdit(d.clave);
  nuevo_ = false;
}

void TfraCatalogo::AlSuprimir(const CatalogoDB::DesenlaceSupresion&) { Nuevo(); }

bool TfraCatalogo::eventFilter(QObject* o, QEvent* e) {
  if (o == caja_ && e->type() == QEvent::KeyPress) {
    const int k = static_cast<QKeyEvent*>(e)->key();
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
      ClaveTecleada();
      return true;
    }
  }
  return QWidget::eventFilter(o, e);
}

}  // namespace tornix
