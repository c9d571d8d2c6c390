/*
 * Builds a record form from a list of field descriptions and runs its new, save and delete
 * operations on a CatalogoDB. The object names given in the design tie it together: the
 * constructor sets them, and reading and clearing find the controls by them. A save or delete is
 * checked first, then handed to escribeAparte, whose second callback shows the outcome. While a
 * write is out, escribiendo_ turns away another one. The buttons belong to the program and do
 * nothing here until PonBotones connects them.
 */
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

#include <memory>

namespace tornix {

namespace {
// Takes an optional minus and up to nine digits, so the number fits an int: 999999999 passes, a
// tenth digit is refused. Empty text and a lone "-" pass too, so the edits are read through
// ClaveDeTexto.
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
    // QSpinBox has no returnPressed signal, so eventFilter catches Enter for it.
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
      // Applies to Entero edits as well, since they share this branch.
      if (c.largo > 0) e->setMaxLength(c.largo);
      w = e;
    }
    // Edit() and Moneda() look the control up by this name, so each field needs a name of its own
    // within the frame.
    w->setObjectName(c.control);
    forma->addRow(c.caption, w);
  }
}

void TfraCatalogo::PonBotones(QAbstractButton* nuevo, QAbstractButton* guardar, QAbstractButton* suprimir) {
  connect(nuevo, &QAbstractButton::clicked, this, &TfraCatalogo::btnNuevoClick);
  connect(guardar, &QAbstractButton::clicked, this, &TfraCatalogo::btnGuardarClick);
  connect(suprimir, &QAbstractButton::clicked, this, &TfraCatalogo::btnSuprimirClick);
  guardar_ = guardar;
  suprimir_ = suprimir;
}

// Saves each button's enabled state before disabling it, so a Suprimir that was already off stays
// off afterwards. The early return protects those saved states: a second pass would record both
// buttons as disabled, and terminaEscritura would leave them so.
bool TfraCatalogo::empiezaEscritura() {
  if (escribiendo_) return false;
  escribiendo_ = true;
  if (guardar_) {
    guardarActivo_ = guardar_->isEnabled();
    guardar_->setEnabled(false);
  }
  if (suprimir_) {
    suprimirActivo_ = suprimir_->isEnabled();
    suprimir_->setEnabled(false);
  }
  return true;
}

void TfraCatalogo::terminaEscritura() {
  escribiendo_ = false;
  if (guardar_) guardar_->setEnabled(guardarActivo_);
  if (suprimir_) suprimir_->setEnabled(suprimirActivo_);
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

// The choice by type has to match the constructor's, because Moneda() and Edit() search by class
// as well as by name and give null for the wrong kind.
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

// Leaves nuevo_ as it is: btnNuevoClick sets the mode after this call, and AlGuardar ends it.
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
  // A failed read leaves 0 in the key control, and the notice follows.
  PonClaveEdit(r.valorO(0));
  if (!r) Muestra(AvisoDe(CatalogoDB::DesenlaceGuardado{CatalogoDB::Guardado::FallaLectura, 0, r.error()}));
}

void TfraCatalogo::btnNuevoClick() {
  Nuevo();
  nuevo_ = true;
  // Has to come after Nuevo(), which sets the key control to 0 and would wipe the next key.
  UltimaClave();
  if (diseno_.principal.isEmpty()) return;
  if (QWidget* w = findChild<QWidget*>(diseno_.principal)) w->setFocus();
}

void TfraCatalogo::escribeAparte(const CatalogoDB& catalogo, std::function<void(const CatalogoDB&)> escribe,
                                 std::function<void()> muestra) {
  // Shared by the two callbacks: the first stores the reason here when it is handed no catalogue,
  // and the second then shows that reason instead of calling `muestra`.
  auto sinConexion = std::make_shared<QString>();
  empiezaEscritura();
  const bool iniciada = catalogo.Aparte(
      [escribe = std::move(escribe), sinConexion](const CatalogoDB* c, const QString& razon) {
        if (c)
          escribe(*c);
        else
          *sinConexion = razon;
      },
      this,
      [this, muestra = std::move(muestra), sinConexion] {
        // Comes before the outcome is shown, so that button states set by AlGuardar or AlSuprimir
        // are not overwritten by the restored ones.
        terminaEscritura();
        if (sinConexion->isEmpty())
          muestra();
        else
          Muestra(Aviso::Error(*sinConexion));
        emit Escrito();
      });
  // A write that did not start must still give the buttons back.
  if (!iniciada) terminaEscritura();
}

void TfraCatalogo::btnGuardarClick() {
  if (escribiendo_) return;
  const CatalogoDB catalogo = Base();
  const CatalogoDB::DesenlaceGuardado revision = catalogo.RevisaGuardado(Estado());
  if (revision.estado != CatalogoDB::Guardado::Listo) return Muestra(AvisoDe(revision));
  if (!Valida()) return;
  // The values as the member's check left them.
  auto d = std::make_shared<CatalogoDB::DesenlaceGuardado>(revision);
  // `d` brings the checked key into the write, is then overwritten with the outcome, and is read
  // by the second callback. The state is captured by value, so typing during the write does not
  // change what is saved.
  escribeAparte(
      catalogo, [e = Estado(), d](const CatalogoDB& c) { *d = c.EscribeGuardado(e, d->clave); },
      [this, d] {
        // This text is shown in addition to the outcome, not in its place.
        if (!d->bitacora.isEmpty()) Muestra(Aviso::Error(d->bitacora));
        if (d->estado == CatalogoDB::Guardado::Insertado || d->estado == CatalogoDB::Guardado::Actualizado)
          AlGuardar(*d);
        Muestra(AvisoDe(*d));
      });
}

void TfraCatalogo::btnSuprimirClick() {
  if (escribiendo_) return;
  // Read once, before the question, so the check and the delete work on the same values.
  const EstadoCatalogo e = Estado();
  const CatalogoDB catalogo = Base();
  const CatalogoDB::DesenlaceSupresion revision = catalogo.RevisaSupresion(e);
  if (revision.estado != CatalogoDB::Supresion::Lista) return Muestra(AvisoDe(revision));
  if (!Pregunta(PreguntaSupresion())) return;
  auto d = std::make_shared<CatalogoDB::DesenlaceSupresion>(revision);
  escribeAparte(
      catalogo, [e, d](const CatalogoDB& c) { *d = c.EscribeSupresion(e, d->clave); },
      [this, d] {
        if (!d->bitacora.isEmpty()) Muestra(Aviso::Error(d->bitacora));
        if (d->estado == CatalogoDB::Supresion::Suprimido) AlSuprimir(*d);
        Muestra(AvisoDe(*d));
      });
}

void TfraCatalogo::AlGuardar(const CatalogoDB::DesenlaceGuardado& d) {
  lblClave->setText(QString::number(d.clave));
  // Tests the mode before the next line ends it.
  if (nuevo_) PonClaveEdit(d.clave);
  nuevo_ = false;
}

void TfraCatalogo::AlSuprimir(const CatalogoDB::DesenlaceSupresion&) { Nuevo(); }

// Takes both the main Return and the keypad Enter. Returning true consumes the key, so neither the
// spin box nor a dialog's default button reacts to it. With a line edit as key control caja_ is
// null and nothing matches.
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
