/*
 * Builds the time-zone tab on top of the shared catalogue frame, adding a grid of fourteen time
 * edits and the overrides that save and show a row. The week travels as one text: Valores composes
 * it from the edits for saving, FilaGuardada puts it in the grid row, and CargaFila sends a row's
 * text back to the edits by way of lblTZ. The day buttons change the edits and store nothing
 * themselves.
 */
#include "ZonasHorarias.h"

#include "EscribirZonasHorarias.h"
#include "shared/Tools.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>

namespace tornix::enroll {

namespace {

TfraCatalogoEnroll::Textos textos() {
  TfraCatalogoEnroll::Textos t;
  t.contextoAbrir = QStringLiteral("Error al abrir la tabla de Zonas Horarias");
  t.clave = QStringLiteral("ClaveZH");
  t.descripcion = QStringLiteral("edDescripcionZH");
  t.grid = QStringLiteral("gcZonasHorarias");
  t.pideNuevo = QStringLiteral("Para registrar una nueva Zona Horaria oprima el botón Nuevo");
  t.errModificar = QStringLiteral("Error al modificar la Zona Horaria, consulte la bitácora");
  t.errAnadir = QStringLiteral("Error al añadir la Zona Horaria, consulte la bitácora");
  t.pideClaveSuprimir = QStringLiteral("Seleccione la Zona Horaria que desea suprimir");
  t.noExiste = QStringLiteral("La Zona Horaria ya ha sido suprimida o no existe");
  t.suprimido = QStringLiteral("¡Se suprimió la Zona Horaria de la DB!");
  t.errSuprimir = QStringLiteral("Error al suprimir la Zona Horaria, consulte la bitácora");
  t.navegador = true;
  t.tituloExporta = QStringLiteral("Tornix Zonas Horarias");
  return t;
}

// Parts of the widgets' object names, such as btnBloqueaDom, by which the tests find the buttons.
// Same order as NombresDias, Sunday first.
const char* const kAbrev[] = {"Dom", "Lun", "Mar", "Mie", "Jue", "Vie", "Sab"};

}  // namespace

TfraZonasHorarias::TfraZonasHorarias(QWidget* owner) : TfraCatalogoEnroll(owner, DefZonasHorarias(), textos()) {
  auto* caja = new QGroupBox(QStringLiteral("Zona Horaria"));
  auto* dias = new QGridLayout(caja);
  for (int d = 0; d < 7; ++d) {
    dias->addWidget(new QLabel(zh::NombresDias()[d]), d, 0);
    for (int k = 0; k < 2; ++k) {
      auto* e = new QTimeEdit(k == 0 ? QTime(0, 0) : QTime(23, 59));
      e->setDisplayFormat(QStringLiteral("HH:mm"));
      e->setObjectName(QStringLiteral("dt%1%2").arg(QLatin1String(kAbrev[d]), QLatin1String(k == 0 ? "INI" : "FIN")));
      // Same index order as zh::Horas, which lets Horas() and PonHoras() copy entry by entry:
      // Sunday's start is 0, Saturday's end 2 * 6 + 1 = 13.
      horas_[size_t(2 * d + k)] = e;
      dias->addWidget(e, d, 1 + k);
    }
    auto* p = new QPushButton(QStringLiteral("P"));
    p->setToolTip(QStringLiteral("Permite el acceso todo el día"));
    // The day as PonDia counts it, 1 for Sunday; Dia reads it back from the sender, so seven
    // buttons can share one slot.
    p->setProperty("Tag", d + 1);
    p->setObjectName(QStringLiteral("btnPermite%1").arg(QLatin1String(kAbrev[d])));
    auto* b = new QPushButton(QStringLiteral("B"));
    b->setToolTip(QStringLiteral("Bloquea el acceso todo el día"));
    b->setProperty("Tag", d + 1);
    b->setObjectName(QStringLiteral("btnBloquea%1").arg(QLatin1String(kAbrev[d])));
    p->setFixedWidth(28);
    b->setFixedWidth(28);
    dias->addWidget(p, d, 3);
    dias->addWidget(b, d, 4);
    connect(p, &QPushButton::clicked, this, &TfraZonasHorarias::btnPermiteDomClick);
    connect(b, &QPushButton::clicked, this, &TfraZonasHorarias::btnBloqueaDomClick);
  }
  editor->addRow(caja);
  lblTZ = new QLabel(this);
  lblTZ->setObjectName(QStringLiteral("lblTZ"));
  // Hidden because it serves as the text buffer between ZHToStr and StrToZH, not as a display.
  lblTZ->hide();
  btnPropagaZH = new QPushButton(QStringLiteral("Propagar"));
  btnPropagaZH->setObjectName(QStringLiteral("btnPropagaZH"));
  btnPropagaZH->setToolTip(QStringLiteral("Propagar Zona Horaria"));
  botones->insertWidget(3, btnPropagaZH);
  connect(btnPropagaZH, &QPushButton::clicked, this, &TfraZonasHorarias::btnPropagaZHClick);

  // Comes last: loading a row makes CargaFila write to lblTZ and the time edits, which must exist
  // by then.
  if (ConnectDB()) OpenData();
}

zh::Horas TfraZonasHorarias::Horas() const {
  zh::Horas h;
  for (size_t i = 0; i < h.size(); ++i) h[i] = horas_[i]->time();
  return h;
}

void TfraZonasHorarias::PonHoras(const zh::Horas& h) {
  for (size_t i = 0; i < h.size(); ++i) horas_[i]->setTime(h[i]);
}

void TfraZonasHorarias::ZHToStr() { lblTZ->setText(zh::ZHDeHoras(Horas())); }

void TfraZonasHorarias::StrToZH() {
  // An empty text gives no times and leaves the edits as they are.
  if (const auto h = zh::HorasDeZH(lblTZ->text())) PonHoras(*h);
}

void TfraZonasHorarias::Dia(bool permite) {
  // Called directly, without a sender, the day is 0 and PonDia changes nothing.
  const int dia = sender() ? sender()->property("Tag").toInt() : 0;
  zh::Horas h = Horas();
  zh::PonDia(h, dia, permite);
  PonHoras(h);
}

void TfraZonasHorarias::btnPermiteDomClick() { Dia(true); }
void TfraZonasHorarias::btnBloqueaDomClick() { Dia(false); }

// Taken from the edits and not from lblTZ, which may still hold the week as it was loaded.
QVariantList TfraZonasHorarias::Valores() const { return {edDescripcion->text(), zh::ZHDeHoras(Horas())}; }

FilaCatalogo TfraZonasHorarias::FilaGuardada(int clave) {
  // Refreshes lblTZ first, since the last column of the row is copied from it.
  ZHToStr();
  FilaCatalogo f{clave, edDescripcion->text()};
  // Columns must match the list's: 0 key, 1 description, 2 to 8 the days from Sunday, 9 the week
  // text that CargaFila reads. The edits' HH:mm format gives the same "23:57-23:56" form as the
  // list.
  for (int d = 0; d < 7; ++d) f << horas_[size_t(2 * d)]->text() + QLatin1Char('-') + horas_[size_t(2 * d + 1)]->text();
  f << lblTZ->text();
  return f;
}

void TfraZonasHorarias::CargaFila(const FilaCatalogo& f) {
  lblTZ->setText(f.value(9).toString());
  StrToZH();
}

void TfraZonasHorarias::btnPropagaZHClick() {
  TfrmEscribirZonasHorarias d(this);
  // Set before InitDatos so that it can use the key. With a new record in the editor the label is
  // empty and the key becomes 0.
  d.ClaveZH = lblClave->text().toInt();
  d.InitDatos();
  d.exec();
}

}  // namespace tornix::enroll
