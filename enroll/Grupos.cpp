/*
 * Adds to the catalogue tab what a group needs: three time zone slots, a grid with the daily
 * profile of those zones, and the window that sends groups to terminals. Each slot has a box for
 * typing and a label with the accepted key, and only the labels are saved. Focusing a row starts a
 * read of its zones on the worker lector_, while picking or checking a typed key reads at once on
 * the frame's connection. vuelta_ and elegida_ keep late worker results from overwriting a newer
 * row or choice.
 */
#include "Grupos.h"

#include "Enroll.h"
#include "EscribirGrupos.h"
#include "Navegador.h"
#include "SeleccionarCatalogo.h"
#include "UsuariosDB.h"
#include "ZH.h"
#include "shared/widgets/GridKit.h"
#include "shared/widgets/Mensajes.h"
#include "shared/Tools.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace tornix::enroll {

namespace {
const QString kContexto = QStringLiteral("Grupos");

TfraCatalogoEnroll::Textos textos() {
  TfraCatalogoEnroll::Textos t;
  t.contextoAbrir = QStringLiteral("Error al abrir la tabla de Grupos");
  t.clave = QStringLiteral("ClaveGrupo");
  t.descripcion = QStringLiteral("edDescripcionGrupo");
  t.grid = QStringLiteral("gcGrupos");
  t.pideNuevo = QStringLiteral("Para registrar un nuevo Grupo oprima el botón Nuevo");
  t.errModificar = QStringLiteral("Error al modificar el Grupo, consulte la bitácora");
  t.errAnadir = QStringLiteral("Error al añadir el Grupo, consulte la bitácora");
  t.pideClaveSuprimir = QStringLiteral("Seleccione el Grupo que desea suprimir");
  t.noExiste = QStringLiteral("El Grupo ya ha sido suprimido o no existe");
  t.suprimido = QStringLiteral("¡Se suprimió el Grupo de la DB!");
  t.errSuprimir = QStringLiteral("Error al suprimir el Grupo, consulte la bitácora");
  t.navegador = true;
  t.tituloExporta = QStringLiteral("Tornix Grupos");
  return t;
}
}  // namespace

TfraGrupos::TfraGrupos(QWidget* owner)
    : TfraCatalogoEnroll(owner, DefGrupos(), textos()),
      lector_(std::make_unique<TrabajoTerminales>(QStringLiteral("Grupos"))) {
  for (int n = 0; n < 3; ++n) {
    auto* fila = new QHBoxLayout;
    edClaveZH[n] = new QSpinBox;
    edClaveZH[n]->setObjectName(QStringLiteral("edClaveZH%1").arg(n + 1));
    edClaveZH[n]->setRange(0, 999999999);
    btnBuscaZH[n] = new QPushButton(QStringLiteral("..."));
    btnBuscaZH[n]->setObjectName(QStringLiteral("btnBuscaZH%1").arg(n + 1));
    btnBuscaZH[n]->setFixedWidth(32);
    lblClaveZH[n] = new QLabel;
    lblClaveZH[n]->setObjectName(QStringLiteral("lblClaveZH%1").arg(n + 1));
    lblClaveZH[n]->setMinimumWidth(30);
    lblDescripcionZH[n] = new QLabel;
    lblDescripcionZH[n]->setObjectName(QStringLiteral("lblDescripcionZH%1").arg(n + 1));
    fila->addWidget(edClaveZH[n]);
    fila->addWidget(btnBuscaZH[n]);
    fila->addWidget(lblClaveZH[n]);
    fila->addWidget(lblDescripcionZH[n], 1);
    editor->addRow(QStringLiteral("Zona Horaria %1").arg(n + 1), fila);
    connect(btnBuscaZH[n], &QPushButton::clicked, this, [this, n] { btnBuscaZHClick(n + 1); });
  }
  btnPropagaGrupo = new QPushButton(QStringLiteral("Propagar"));
  btnPropagaGrupo->setObjectName(QStringLiteral("btnPropagaGrupo"));
  btnPropagaGrupo->setToolTip(QStringLiteral("Propagar Grupo"));
  // Position 3 puts the button behind Nuevo, Guardar and Suprimir and before the stretch.
  botones->insertWidget(3, btnPropagaGrupo);
  btnVerPerfilDeAccesoPersonal = new QPushButton(QStringLiteral("Ver Perfil de Acceso"));
  btnVerPerfilDeAccesoPersonal->setObjectName(QStringLiteral("btnVerPerfilDeAccesoPersonal"));
  bajoGrid->addWidget(btnVerPerfilDeAccesoPersonal);
  QVector<ModeloLista<FilaCatalogo>::Columna> columnas;
  const QStringList titulos = QStringList{QStringLiteral("ClaveZH")} + zh::NombresDias();
  for (int c = 0; c < titulos.size(); ++c)
    columnas.push_back({titulos[c], [c](const FilaCatalogo& f) { return f.value(c); }});
  perfil_ = new ModeloLista<FilaCatalogo>(columnas, this);
  cxPerfil = new GridKit(this);
  cxPerfil->setObjectName(QStringLiteral("cxPerfil"));
  cxPerfil->setModel(perfil_);
  bajoGrid->addWidget(cxPerfil);
  bajoGrid->addWidget(NavegadorRegistros(cxPerfil, this));
  connect(btnPropagaGrupo, &QPushButton::clicked, this, &TfraGrupos::btnPropagaGrupoClick);
  connect(btnVerPerfilDeAccesoPersonal, &QPushButton::clicked, this, &TfraGrupos::btnVerPerfilDeAccesoPersonalClick);

  // An empty editor; the next key is proposed by "Nuevo", once connected.
  lblClave->clear();
  edDescripcion->clear();
  AlNuevo();
  edClave->setValue(0);
  // The rows arrive through a queued call, so the editor stays empty until then, and CargaFila
  // runs on the finished object.
  if (ConnectDB()) OpenData();
  NumZH = 1;
}

void TfraGrupos::vaciaSlot(int n) {
  edClaveZH[n]->setValue(0);
  lblClaveZH[n]->clear();
  lblDescripcionZH[n]->clear();
}

void TfraGrupos::AlNuevo() {
  for (int n = 0; n < 3; ++n) vaciaSlot(n);
}

// Runs lee on the worker and hands its result to muestra on the frame's thread. The vuelta_ of the
// moment of the call goes along, and a result is dropped if another row was loaded since. When no
// connection can be had the reason is logged and muestra is not called, but lecturas_ is still
// counted down.
template <class F, class G>
void TfraGrupos::Lee(F lee, G muestra) {
  ++lecturas_;
  // The frame outlives its reader: the destructor ends the reader first.
  lector_->Envia([this, vuelta = vuelta_, lee = std::move(lee), muestra = std::move(muestra)]() mutable {
    QString falla;
    auto leido = TfraEnroll::EnConexion(QStringLiteral("GruposLectura"), lee, falla);
    if (!leido) Bitacora(kContexto, falla);
    QMetaObject::invokeMethod(
        this,
        [this, vuelta, leido = std::move(leido), muestra = std::move(muestra)]() mutable {
          --lecturas_;
          if (leido && vuelta == vuelta_) muestra(std::move(*leido));
        },
        Qt::QueuedConnection);
  });
}

// Fills the slot named by NumZH, which callers set beforehand. Marking the slot in elegida_ first
// makes a zone read still pending from CargaFila leave it alone.
void TfraGrupos::TraeZH(int claveZH) {
  if (NumZH >= 1 && NumZH <= 3) elegida_[NumZH - 1] = true;
  PonZona(NumZH, claveZH, UsuariosDB(conexion_.db()).TraeZH(claveZH));
}

// Slots count from 1 and the arrays from 0. A failed read leaves the slot as it was, a missing
// zone empties it, and a found one fills box and label together so that they agree.
void TfraGrupos::PonZona(int slot, int claveZH, const Resultado<std::optional<ZonaHoraria>>& r) {
  if (!r) {
    Bitacora(kContexto, QStringLiteral("Error al leer la tabla TSZonasHorarias|Error: "), r.error());
    return;
  }
  const int n = slot - 1;
  if (!*r) {
    Bitacora(kContexto, QStringLiteral("La Zona Horaria %1 no existe").arg(claveZH));
    if (n >= 0 && n < 3) vaciaSlot(n);
    return;
  }
  if (n < 0 || n >= 3) return;
  edClaveZH[n]->setValue((*r)->clave);
  lblClaveZH[n]->setText(QString::number((*r)->clave));
  lblDescripcionZH[n]->setText((*r)->descripcion);
}

// Ended in the destructor's body, while the members and the base frame its tasks refer to still
// exist.
TfraGrupos::~TfraGrupos() { lector_.reset(); }

// Raising vuelta_ before Lee discards zone and profile reads still under way for the previous row.
// Clearing elegida_ opens the three slots to the new result, and the old profile is removed
// because it belongs to other zones.
void TfraGrupos::CargaFila(const FilaCatalogo& f) {
  ++vuelta_;
  elegida_ = {};
  perfil_->ponFilas({});
  using Zonas = std::array<Resultado<std::optional<ZonaHoraria>>, 3>;
  // Column 0 is the key and 1 the description, so the zones are in 2 to 4, the same order that
  // Valores gives after the key.
  const std::array<int, 3> claves{f.value(2).toInt(), f.value(3).toInt(), f.value(4).toInt()};
  Lee(
      [claves](UsuariosDB& db) {
        return Zonas{db.TraeZH(claves[0]), db.TraeZH(claves[1]), db.TraeZH(claves[2])};
      },
      [this, claves](const Zonas& zonas) {
        for (int n = 1; n <= 3; ++n)
          if (!elegida_[n - 1]) PonZona(n, claves[n - 1], zonas[n - 1]);
      });
}

// Reads the accepted key from the label, not the number in the box; an empty label counts as 0.
int TfraGrupos::ClaveSlot(int n) const { return lblClaveZH[n - 1]->text().trimmed().toInt(); }

// An empty optional means the table could not be read, which Valida must not take for a zone that
// does not exist.
std::optional<bool> TfraGrupos::ExisteZH(int claveZH) {
  const auto r = UsuariosDB(conexion_.db()).ExisteZH(claveZH);
  if (!r) {
    Bitacora(kContexto, QStringLiteral("Error al leer la tabla TSZonasHorarias|Error: "), r.error());
    return std::nullopt;
  }
  return *r;
}

// Brings the labels into line with the typed boxes before a save. With 2 in the label and 7 in the
// box, zone 7 is looked up and TraeZH puts it in the label, so Valores then gives 7. An unknown
// zone or a failed check returns false, and slots handled earlier in the loop keep their new
// content.
bool TfraGrupos::Valida() {
  // A pending read could still replace the slots, so nothing is checked until it is done.
  if (Leyendo()) {
    Mensaje(QStringLiteral("Espere a que termine la operación en curso y vuelva a guardar"));
    return false;
  }
  for (int n = 1; n <= 3; ++n) {
    const int tecleada = edClaveZH[n - 1]->value();
    if (tecleada == ClaveSlot(n)) continue;
    if (tecleada == 0) {
      vaciaSlot(n - 1);  // the slot emptied by hand
      continue;
    }
    const std::optional<bool> existe = ExisteZH(tecleada);
    if (!existe) return false;
    if (!*existe) {
      mensajes::Informacion(this, QStringLiteral("Tornix Server"),
                            QStringLiteral("La Zona Horaria %1 no existe").arg(tecleada));
      edClaveZH[n - 1]->setFocus();
      return false;
    }
    NumZH = n;
    TraeZH(tecleada);
    // Back to the first slot, the value the constructor also leaves.
    NumZH = 1;
  }
  return true;
}

QVariantList TfraGrupos::Valores() const { return {edDescripcion->text(), ClaveSlot(1), ClaveSlot(2), ClaveSlot(3)}; }

// Does not raise vuelta_, so loading another row while the profile is read makes its result be
// dropped.
void TfraGrupos::TraePerfilHorario(int claveZH1, int claveZH2, int claveZH3) {
  Lee([claves = std::array<int, 3>{claveZH1, claveZH2, claveZH3}](UsuariosDB& db) { return db.PerfilDias(claves); },
      [this](const Resultado<QVector<FilaCatalogo>>& r) {
        if (!r) {
          Bitacora(kContexto, QStringLiteral("Error al leer la tabla de Zonas Horarias|Error: "), r.error());
          return;
        }
        perfil_->ponFilas(*r);
        cxPerfil->tabla()->resizeColumnsToContents();
      });
}

int TfraGrupos::FilasPerfil() const { return perfil_->rowCount(); }
const FilaCatalogo& TfraGrupos::FilaPerfil(int r) const { return perfil_->fila(r); }

void TfraGrupos::btnBuscaZHClick(int n) {
  // Set before the picker opens, so that a TraeZH call made while it is open fills this slot.
  NumZH = n;
  TfrmSeleccionarZonasHorarias picker(this);
  QPushButton* b = btnBuscaZH[n - 1];
  // Places the picker just under the button's lower edge.
  picker.move(b->mapToGlobal(QPoint(1, b->height())));
  picker.Opcion = QStringLiteral("Grupos");
  picker.ptr_Frame = this;
  picker.exec();
}

// Works on the labels: a number typed but not yet accepted by Valida does not count in the
// profile.
void TfraGrupos::btnVerPerfilDeAccesoPersonalClick() { TraePerfilHorario(ClaveSlot(1), ClaveSlot(2), ClaveSlot(3)); }

void TfraGrupos::btnPropagaGrupoClick() {
  TfrmEscribirGrupos d(this);
  // Set before InitDatos so that the key is already there when the window loads its data; an empty
  // label gives 0.
  d.ClaveGrupo = lblClave->text().toInt();
  d.InitDatos();
  d.exec();
}

}  // namespace tornix::enroll
