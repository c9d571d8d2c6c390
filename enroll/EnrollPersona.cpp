/*
 * Builds the person, personal profile and group profile pages, fills them from the row focused in
 * the users grid and writes edits back to the database. The list is read through LeeDB; its reply
 * goes to PonPersonas, which restores the focus and ends in CargaPersona, and that fills the other
 * widgets. Zone, group and department look-ups go straight to fr().db(), while saves go through
 * EscribeDB and change the grid row only once the reply reports success. lblID holds the id of the
 * person shown and later saves take it from there. NumZH tells TraeZH which zone row to fill, so
 * it must be set before each call.
 */
#include "EnrollPersona.h"

#include "Enroll.h"
#include "Foto.h"
#include "Navegador.h"
#include "terminales/widgets/Estaciones.h"
#include "shared/widgets/GridKit.h"
#include "shared/widgets/Mensajes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace tornix::enroll {

using namespace textos_enroll;

namespace {

// The grid's columns, in order.
QVector<ModeloLista<PersonaEnroll>::Columna> columnasPersonas() {
  using P = PersonaEnroll;
  // Each column pairs its heading with the function that gets the cell's value from a person.
  // zonas is counted from 0, so "Clave ZH1" shows zonas[0].
  return {{QStringLiteral("ID"), [](const P& p) { return QVariant(p.id); }},
          {QStringLiteral("Nombre"), [](const P& p) { return QVariant(p.nombre); }},
          // The stored password stays out of sight.
          {QStringLiteral("Password"), [](const P& p) { return QVariant(MascaraClave(p.password)); }},
          {QStringLiteral("RFID"), [](const P& p) { return QVariant(p.rfid); }},
          {QStringLiteral("Clave Rol"), [](const P& p) { return QVariant(p.rol); }},
          {QStringLiteral("Descripción Rol"), [](const P& p) { return QVariant(p.descripcionRol); }},
          {QStringLiteral("Clave Departamento"), [](const P& p) { return QVariant(p.departamento); }},
          {QStringLiteral("Descripción Departamento"), [](const P& p) { return QVariant(p.descripcionDepartamento); }},
          {QStringLiteral("Clave Grupo"), [](const P& p) { return QVariant(p.grupo); }},
          {QStringLiteral("Descripción Grupo"), [](const P& p) { return QVariant(p.descripcionGrupo); }},
          {QStringLiteral("Clave ZH1"), [](const P& p) { return QVariant(p.zonas[0]); }},
          {QStringLiteral("Clave ZH2"), [](const P& p) { return QVariant(p.zonas[1]); }},
          {QStringLiteral("Clave ZH3"), [](const P& p) { return QVariant(p.zonas[2]); }},
          {QStringLiteral("Template Rostro"), [](const P& p) { return QVariant(p.rostro); }}};
}

}  // namespace

// The two profile models get dueno as their Qt parent, which deletes them. The widgets don't exist
// yet at this point: the Crea... methods make them, and must have run before any method that fills
// or reads them.
EnrollPersona::EnrollPersona(QObject* dueno)
    : modelo_(new ModeloLista<PersonaEnroll>(columnasPersonas(), dueno)),
      perfilPersonal_(new QStandardItemModel(dueno)),
      perfilGrupo_(new QStandardItemModel(dueno)) {}

// This part is a base of TfraEnroll, and the downcast has no run-time check: it holds only when
// the object really is a TfraEnroll. Don't call it from the constructor, where the derived frame
// isn't built yet.
TfraEnroll& EnrollPersona::fr() { return static_cast<TfraEnroll&>(*this); }
const TfraEnroll& EnrollPersona::fr() const { return static_cast<const TfraEnroll&>(*this); }
QWidget* EnrollPersona::ventana() { return &fr(); }

// Sorts the outcome of a guarded write: true only when the record was written. An error is
// reported through FallaDB, and any other Vigencia warns the user and reloads the list. On false
// the caller must stop and leave its row as it is, since the edit didn't reach the database.
bool EnrollPersona::RegistroEscrito(const QString& que, const Resultado<Vigencia>& r) {
  if (!r) {
    fr().FallaDB(que, r.error());
    return false;
  }
  if (*r == Vigencia::Escrita) return true;
  // Another workstation saved the user meanwhile: shown as it is now.
  mensajes::Advertencia(ventana(), kTornixServer, kRegistroCambiado);
  // Once the new list arrives, CargaPersona refills the fields, so what was typed gives way to the
  // stored values.
  RecargaUsuarios();
  return false;
}

// Linear search by id, -1 when the person isn't in the list. Replies from the worker use it
// instead of keeping a row number, because a reload may have moved or removed the row;
// CambiaPersona ignores the -1.
int EnrollPersona::FilaDe(int id) const {
  for (int r = 0; r < modelo_->rowCount(); ++r)
    if (modelo_->fila(r).id == id) return r;
  return -1;
}

// Builds the data page and returns it without a parent, so the caller has to place it. The widgets
// added to its layouts become children of the page and are deleted with it.
QWidget* EnrollPersona::CreaDatos() {
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("tsDatos"));
  auto* g = new QGridLayout(w);
  auto nombre = [](QWidget* c, const char* n) {
    c->setObjectName(QString::fromLatin1(n));
    return c;
  };
  btnGuardar = new QPushButton(QStringLiteral("Guardar"));
  nombre(btnGuardar, "btnGuardar");
  edID = new QLineEdit;
  nombre(edID, "edID");
  edID->setValidator(new QIntValidator(0, 2147483647, edID));
  edID->setReadOnly(true);
  // More than a display: IDActual reads the id back from this label, so it must hold the plain
  // number and nothing else.
  lblID = new QLabel;
  nombre(lblID, "lblID");
  edNombre = new QLineEdit;
  nombre(edNombre, "edNombre");
  edNombre->setMaxLength(100);
  edPassword = new QLineEdit;
  nombre(edPassword, "edPassword");
  edPassword->setEchoMode(QLineEdit::Password);
  // Terminals keep passwords of up to eight characters.
  edPassword->setMaxLength(8);
  cbMostrar = new QCheckBox(QStringLiteral("Mostrar"));
  nombre(cbMostrar, "cbMostrar");
  cbRol = new QComboBox;
  nombre(cbRol, "cbRol");
  // The position in this list is the stored role: CargaPersona selects by p.rol and
  // btnGuardarClick saves currentIndex(). Reordering the entries would change the meaning of saved
  // roles.
  cbRol->addItems(usuarios::Roles());
  edClaveDepartamento = new QLineEdit;
  nombre(edClaveDepartamento, "edClaveDepartamento");
  // The upper limit is the largest signed 16-bit value. The validator limits typing only; setText
  // from code isn't checked.
  edClaveDepartamento->setValidator(new QIntValidator(0, 32767, edClaveDepartamento));
  btnSeleccionaDepartamento = new QPushButton(QStringLiteral("..."));
  nombre(btnSeleccionaDepartamento, "btnSeleccionaDepartamento");
  btnSeleccionaDepartamento->setFixedWidth(28);
  lblClaveDepartamento = new QLabel;
  nombre(lblClaveDepartamento, "lblClaveDepartamento");
  lblDescripcionDepartamento = new QLabel;
  nombre(lblDescripcionDepartamento, "lblDescripcionDepartamento");
  edRFID = new QLineEdit;
  nombre(edRFID, "edRFID");
  edRFID->setReadOnly(true);
  btnSuprimeRFID = new QPushButton(QStringLiteral("X"));
  nombre(btnSuprimeRFID, "btnSuprimeRFID");
  btnSuprimeRFID->setFixedWidth(28);
  btnSuprimeRFID->setToolTip(QStringLiteral("Suprime de la DB el RFID"));
  cbModoLecturaRF = new QCheckBox(QStringLiteral("Modo de lectura de Tarjeta RF"));
  nombre(cbModoLecturaRF, "cbModoLecturaRF");
  cbModoLecturaRF->hide();
  imgFotoDatos = new Foto;
  nombre(imgFotoDatos, "imgFotoDatos");
  imgFotoDatos->setFixedSize(96, 120);
  gbTerminal = new QGroupBox(QStringLiteral("Terminal"));
  nombre(gbTerminal, "gbTerminal");
  auto* t = new QHBoxLayout(gbTerminal);
  btnEscribeTerminal = new QPushButton(QStringLiteral("Escribir"));
  nombre(btnEscribeTerminal, "btnEscribeTerminal");
  btnEscribeTerminal->setToolTip(
      QStringLiteral("Esta opción registra en la terminal la información de la DB, datos e información biométrica"));
  btnLeeTerminal = new QPushButton(QStringLiteral("Leer"));
  nombre(btnLeeTerminal, "btnLeeTerminal");
  btnLeeTerminal->setToolTip(
      QStringLiteral("Esta opción lee los datos y la información biométrica de la terminal y la registra en la DB"));
  btnSuprimeTerminal = new QPushButton(QStringLiteral("Suprimir"));
  nombre(btnSuprimeTerminal, "btnSuprimeTerminal");
  btnSuprimeTerminal->setToolTip(
      QStringLiteral("Esta opción suprime de la terminal la información de la DB, datos e información biométrica"));
  t->addWidget(btnEscribeTerminal);
  t->addWidget(btnLeeTerminal);
  t->addWidget(btnSuprimeTerminal);
  btnPropagar = new QPushButton(QStringLiteral("Propagar"));
  nombre(btnPropagar, "btnPropagar");

  // f is the current grid row, and the last widget placed in a row advances it with f++. A label
  // must therefore be added before its field: "Nombre" goes to row 2, column 0, then edNombre to
  // row 2, column 1, leaving f at 3.
  int f = 0;
  g->addWidget(btnGuardar, f++, 0, 1, 2, Qt::AlignLeft);
  g->addWidget(new QLabel(QStringLiteral("ID")), f, 0);
  auto* idFila = new QHBoxLayout;
  idFila->addWidget(edID);
  idFila->addWidget(lblID);
  g->addLayout(idFila, f++, 1);
  g->addWidget(new QLabel(QStringLiteral("Nombre")), f, 0);
  g->addWidget(edNombre, f++, 1);
  g->addWidget(new QLabel(QStringLiteral("Password")), f, 0);
  auto* pw = new QHBoxLayout;
  pw->addWidget(edPassword);
  pw->addWidget(cbMostrar);
  g->addLayout(pw, f++, 1);
  g->addWidget(new QLabel(QStringLiteral("Rol")), f, 0);
  g->addWidget(cbRol, f++, 1);
  g->addWidget(new QLabel(QStringLiteral("Departamento")), f, 0);
  auto* dep = new QHBoxLayout;
  dep->addWidget(edClaveDepartamento);
  dep->addWidget(btnSeleccionaDepartamento);
  dep->addWidget(lblClaveDepartamento);
  dep->addWidget(lblDescripcionDepartamento, 1);
  g->addLayout(dep, f++, 1);
  g->addWidget(new QLabel(QStringLiteral("RFID")), f, 0);
  auto* rf = new QHBoxLayout;
  rf->addWidget(edRFID);
  rf->addWidget(btnSuprimeRFID);
  g->addLayout(rf, f++, 1);
  g->addWidget(cbModoLecturaRF, f++, 1);
  g->addWidget(gbTerminal, f, 0, 1, 2);
  // The photo sits beside rows 1 to 6, from ID to RFID. These numbers are fixed, unlike f, so
  // adding or removing a row above means adjusting them.
  g->addWidget(imgFotoDatos, 1, 2, 6, 1, Qt::AlignTop);
  g->addWidget(btnPropagar, f++, 2);
  // f is now one past the last used row; this empty row takes the spare height and keeps the
  // fields together at the top.
  g->setRowStretch(f, 1);

  // Asked once, while the page is built: a selector that becomes available later doesn't enable
  // the button by itself.
  btnSeleccionaDepartamento->setEnabled(TfraEnroll::HaySelector(SelectorEnroll::Departamento));
  return w;
}

// Builds three equal zone rows and the weekly profile grid below them. The arrays count from 0 but
// object names and captions from 1: i = 0 makes edZH1 in layout row 0, and TraeZH, EnterZH and
// GuardaZH likewise take 1 to 3.
QWidget* EnrollPersona::CreaPerfilPersonal() {
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("tsPerfilPersonal"));
  auto* v = new QVBoxLayout(w);
  auto* g = new QGridLayout;
  for (int i = 0; i < 3; ++i) {
    const int n = i + 1;
    edZH[i] = new QLineEdit;
    edZH[i]->setObjectName(QStringLiteral("edZH%1").arg(n));
    edZH[i]->setValidator(new QIntValidator(0, 2147483647, edZH[i]));
    edZH[i]->setMaximumWidth(70);
    btnSeleccionaZH[i] = new QPushButton(QStringLiteral("..."));
    btnSeleccionaZH[i]->setObjectName(QStringLiteral("btnSeleccionaZH%1").arg(n));
    btnSeleccionaZH[i]->setFixedWidth(28);
    btnSeleccionaZH[i]->setEnabled(TfraEnroll::HaySelector(SelectorEnroll::ZonaHoraria));
    lblClaveZH[i] = new QLabel;
    lblClaveZH[i]->setObjectName(QStringLiteral("lblClaveZH%1").arg(n));
    lblClaveZH[i]->setMinimumWidth(30);
    lblDescripcionZH[i] = new QLabel;
    lblDescripcionZH[i]->setObjectName(QStringLiteral("lblDescripcionZH%1").arg(n));
    g->addWidget(new QLabel(QStringLiteral("Zona Horaria %1").arg(n)), i, 0);
    g->addWidget(edZH[i], i, 1);
    g->addWidget(btnSeleccionaZH[i], i, 2);
    g->addWidget(lblClaveZH[i], i, 3);
    g->addWidget(lblDescripcionZH[i], i, 4);
    g->setColumnStretch(4, 1);
  }
  v->addLayout(g);
  auto* barra = new QHBoxLayout;
  btnVerPerfilPersonal = new QPushButton(QStringLiteral("Ver Perfil de Acceso Personal"));
  btnVerPerfilPersonal->setObjectName(QStringLiteral("btnVerPerfilPersonal"));
  btnPropagarPersonal = new QPushButton(QStringLiteral("Propagar"));
  btnPropagarPersonal->setObjectName(QStringLiteral("btnPropagarPersonal"));
  btnPropagarPersonal->setEnabled(TfraEnroll::HaySelector(SelectorEnroll::PropagarPersonal));
  barra->addWidget(btnVerPerfilPersonal);
  barra->addWidget(btnPropagarPersonal);
  barra->addStretch(1);
  v->addLayout(barra);
  gcPerfilPersonal = new GridKit;
  gcPerfilPersonal->setObjectName(QStringLiteral("gcPerfilPersonal"));
  // The grid stays attached to this one model for good; LlenaPerfil and LimpiaPerfiles change its
  // contents and never replace it.
  gcPerfilPersonal->setModel(perfilPersonal_);
  v->addWidget(gcPerfilPersonal, 1);
  return w;
}

// Only the group key can be edited here. The group's three zones are plain labels filled by
// TraeGrupo, placed in rows 1 to 3 because row 0 holds the group, and in columns 3 and 4 so they
// line up under its key and description.
QWidget* EnrollPersona::CreaPerfilGrupo() {
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("tsPerfilGrupo"));
  auto* v = new QVBoxLayout(w);
  auto* g = new QGridLayout;
  edGrupo = new QLineEdit;
  edGrupo->setObjectName(QStringLiteral("edGrupo"));
  edGrupo->setValidator(new QIntValidator(0, 2147483647, edGrupo));
  edGrupo->setMaximumWidth(70);
  btnSeleccionaGrupo = new QPushButton(QStringLiteral("..."));
  btnSeleccionaGrupo->setObjectName(QStringLiteral("btnSeleccionaGrupo"));
  btnSeleccionaGrupo->setFixedWidth(28);
  btnSeleccionaGrupo->setEnabled(TfraEnroll::HaySelector(SelectorEnroll::Grupo));
  lblClaveGrupo = new QLabel;
  lblClaveGrupo->setObjectName(QStringLiteral("lblClaveGrupo"));
  lblClaveGrupo->setMinimumWidth(30);
  lblDescripcionGrupo = new QLabel;
  lblDescripcionGrupo->setObjectName(QStringLiteral("lblDescripcionGrupo"));
  g->addWidget(new QLabel(QStringLiteral("Grupo")), 0, 0);
  g->addWidget(edGrupo, 0, 1);
  g->addWidget(btnSeleccionaGrupo, 0, 2);
  g->addWidget(lblClaveGrupo, 0, 3);
  g->addWidget(lblDescripcionGrupo, 0, 4);
  for (int i = 0; i < 3; ++i) {
    lblClaveZHGrupo[i] = new QLabel;
    lblClaveZHGrupo[i]->setObjectName(QStringLiteral("lblClaveZHGrupo%1").arg(i + 1));
    lblDescripcionZHGrupo[i] = new QLabel;
    lblDescripcionZHGrupo[i]->setObjectName(QStringLiteral("lblDescripcionZHGrupo%1").arg(i + 1));
    g->addWidget(new QLabel(QStringLiteral("Zona Horaria %1").arg(i + 1)), i + 1, 0);
    g->addWidget(lblClaveZHGrupo[i], i + 1, 3);
    g->addWidget(lblDescripcionZHGrupo[i], i + 1, 4);
  }
  g->setColumnStretch(4, 1);
  v->addLayout(g);
  auto* barra = new QHBoxLayout;
  btnVerPerfilGrupo = new QPushButton(QStringLiteral("Ver Perfil de Acceso Personal"));
  btnVerPerfilGrupo->setObjectName(QStringLiteral("btnVerPerfilGrupo"));
  btnPropagarGrupo = new QPushButton(QStringLiteral("Propagar"));
  btnPropagarGrupo->setObjectName(QStringLiteral("btnPropagarGrupo"));
  btnPropagarGrupo->setEnabled(TfraEnroll::HaySelector(SelectorEnroll::PropagarGrupo));
  barra->addWidget(btnVerPerfilGrupo);
  barra->addWidget(btnPropagarGrupo);
  barra->addStretch(1);
  v->addLayout(barra);
  gcPerfilGrupo = new GridKit;
  gcPerfilGrupo->setObjectName(QStringLiteral("gcPerfilGrupo"));
  gcPerfilGrupo->setModel(perfilGrupo_);
  v->addWidget(gcPerfilGrupo, 1);
  return w;
}

// Does nothing without a database connection or during an enrollment. It returns before the list
// has been read: the rows change later, in the reply. primera only adds a second log entry when
// the read fails.
void EnrollPersona::RecargaUsuarios(bool primera) {
  if (!fr().conectadoDB_ || fr().enrolando_) return;
  // Read on the worker after the writes queued there; shown unless an
  // enrollment started meanwhile.
  ++recargas_;
  fr().LeeDB([](UsuariosDB& db) { return LeePersonas(db.base()); },
             [this, primera](const Resultado<QVector<PersonaEnroll>>& r) {
               // Lowered before anything else, so the count balances even when the answer is an
               // error or is dropped because of an enrollment.
               --recargas_;
               if (!fr().enrolando_) PonPersonas(r);
               if (primera && !r) Bitacora(kTornixEnroll, QStringLiteral("Error al abrir la tabla de TSUsuarios"));
             });
}

// Replaces the rows and puts the focus back on the person shown before, found by id since row
// numbers may have changed. If that person is gone the first row is focused. A failed read is
// logged and leaves the old rows and fields in place.
void EnrollPersona::PonPersonas(const Resultado<QVector<PersonaEnroll>>& r) {
  const int id = IDActual();
  if (!r) {
    Bitacora(kEnroll, QStringLiteral("Error al leer la tabla|Error: "), r.error());
    return;
  }
  // bEditing is true just while code replaces rows or moves the focus. It's set back to false, not
  // to its earlier value, so these stretches must not be nested.
  bEditing = true;
  modelo_->ponFilas(*r);
  bEditing = false;
  gcUsuarios->tabla()->resizeColumnsToContents();
  // The search walks the view's own model, because the focus needs an index of that model and its
  // order may differ from modelo_. filaFuente turns each view row into a row of modelo_, and a
  // negative answer is skipped.
  QAbstractItemModel* vista = gcUsuarios->tabla()->model();
  bool enfocada = false;
  for (int v = 0; v < vista->rowCount() && !enfocada; ++v) {
    const QModelIndex i = vista->index(v, 0);
    const int f = gcUsuarios->filaFuente(i);
    if (f >= 0 && modelo_->fila(f).id == id) {
      bEditing = true;
      gcUsuarios->tabla()->setCurrentIndex(i);
      bEditing = false;
      enfocada = true;
    }
  }
  if (!enfocada) EnfocaPrimeraFila(gcUsuarios);
  CargaPersona();
}

// The focused row as an index into modelo_. With no focus it falls back to row 0, and -1 means the
// list is empty.
int EnrollPersona::FilaFocal() const {
  const int f = gcUsuarios->filaActual();
  if (f >= 0) return f;
  return modelo_->rowCount() > 0 ? 0 : -1;
}

// Works on a copy and hands it to the model through cambiaFila, so the model takes part in the
// change. A row out of range is ignored, which lets callers pass the result of FilaDe unchecked.
void EnrollPersona::CambiaPersona(int fila, const std::function<void(PersonaEnroll&)>& cambio) {
  if (fila < 0 || fila >= modelo_->rowCount()) return;
  PersonaEnroll p = modelo_->fila(fila);
  cambio(p);
  bEditing = true;
  modelo_->cambiaFila(fila, std::move(p));
  bEditing = false;
}

// The person whose data the fields show, taken from lblID and not from the grid's focus, so a save
// goes to the person the user is looking at.
int EnrollPersona::IDActual() const { return Entero(lblID->text()); }

// Fills the fields, profiles and biometrics from the focused row. With an empty list it returns at
// once and the fields keep their contents.
void EnrollPersona::CargaPersona() {
  const int fila = FilaFocal();
  if (fila < 0) return;
  const PersonaEnroll& p = modelo_->fila(fila);
  const QString id = QString::number(p.id);
  edID->setText(id);
  lblID->setText(id);
  edNombre->setText(p.nombre);
  // Read only: a value of an earlier version is moved on the worker.
  const auto clara = fr().db().ClaroDePassword(p.password);
  // A password that can't be read is logged and left as stored. Only one that was read, and that
  // PasswordPorMover picks out, is queued for moving.
  if (!clara)
    Bitacora(kEnroll, QStringLiteral("Error al leer el password del usuario %1|Error: ").arg(id), clara.error());
  else if (usuarios::PasswordPorMover(p.password))
    MuevePassword(p.id, p.password);
  // btnGuardarClick needs this flag to tell an empty field caused by a failed read from one the
  // user emptied. The placeholder tells the user why nothing is shown.
  passwordIlegible_ = !clara;
  edPassword->setText(clara.valorO(QString()));
  edPassword->setPlaceholderText(passwordIlegible_ ? QStringLiteral("No se pudo leer el password guardado")
                                                   : QString());
  edClaveDepartamento->setText(QString::number(p.departamento));
  lblClaveDepartamento->setText(QString::number(p.departamento));
  lblDescripcionDepartamento->setText(p.descripcionDepartamento);
  // A stored role outside the range is shown as the nearest end: 9 selects entry 3 and -1 selects
  // entry 0.
  cbRol->setCurrentIndex(std::clamp(p.rol, 0, 3));
  edRFID->setText(p.rfid);

  // Must come before the look-ups: TraeZH and TraeGrupo leave the labels alone when a read fails,
  // and the previous person's zones would then stay on show.
  LimpiaPerfiles();
  // A copy: the look-ups below may change the row.
  const PersonaEnroll persona = p;
  // NumZH has to be set before each call, as TraeZH takes its target row from it: n = 2 sends
  // zonas[1] to the second personal row.
  for (int n = 1; n <= 3; ++n) {
    NumZH = n;
    TraeZH(persona.zonas[n - 1]);
  }
  TraeGrupo(persona.grupo);

  // The biometric widgets are refreshed only for an id above 0. The marks go back to the free
  // colour before this person's fingerprints are fetched and marked. TemplateFace must be set
  // before MuestraRostro; it comes from the grid row, without another read.
  if (persona.id > 0) {
    fr().TraeFoto(persona.id);
    fr().MarcasTodas(kColorDedoLibre);
    fr().TraeHuellas(persona.id);
    fr().MuestraDedo();
    fr().MarcasConTemplate();
    fr().TemplateFace = persona.rostro;
    fr().MuestraRostro();
  }
}

// Queues the move of a stored password to its newer form. guardado is the text found in the row;
// it goes along so that the reply can tell whether the row still holds it.
void EnrollPersona::MuevePassword(int id, const QString& guardado) {
  // Not told on the status line: the password stays readable here and the next read tries again.
  fr().EscribeDB(
      QStringLiteral("Error al mover el password del usuario"),
      [id, guardado](UsuariosDB& db) { return db.MuevePassword(id, guardado); },
      [this, id, guardado](const Resultado<std::optional<QString>>& r) {
        if (!r) {
          Bitacora(kEnroll, QStringLiteral("Error al mover el password del usuario %1|Error: ").arg(id), r.error());
          return;
        }
        // Success without a value: there is no new text to put in the row.
        if (!*r) return;
        CambiaPersona(FilaDe(id), [&](PersonaEnroll& p) {
          // The row may have been reloaded or saved while the move was queued. The new text
          // replaces only the exact text it was made from, so a password saved meanwhile isn't
          // overwritten in the grid.
          if (p.password == guardado) p.password = **r;
        });
      });
}

void EnrollPersona::LimpiaPerfiles() {
  // clear() removes the column headings as well as the rows, which is why LlenaPerfil sets the
  // headings each time.
  perfilPersonal_->clear();
  perfilGrupo_->clear();
  for (int i = 0; i < 3; ++i) {
    edZH[i]->setText(QStringLiteral("0"));
    lblClaveZH[i]->clear();
    lblDescripcionZH[i]->clear();
    lblClaveZHGrupo[i]->clear();
    lblDescripcionZHGrupo[i]->clear();
  }
  edGrupo->setText(QStringLiteral("0"));
  lblClaveGrupo->clear();
  lblDescripcionGrupo->clear();
}

// Looks up a zone and shows it in the row named by NumZH: 1 to 3 are the personal rows, 11 to 13
// the group's, and other values show nothing. A failed read is logged and changes no label; a zone
// that doesn't exist blanks its row.
void EnrollPersona::TraeZH(int claveZH) {
  const auto r = fr().db().TraeZH(claveZH);
  if (!r) {
    Bitacora(kTornixEnroll, QStringLiteral("Error al leer la tabla TSZonasHorarias|Error: "), r.error());
    return;
  }
  const bool personal = NumZH >= 1 && NumZH <= 3;
  const bool grupo = NumZH >= 11 && NumZH <= 13;
  // Index into the label arrays: NumZH 3 gives 2, and 12 gives 1. For a value in neither range the
  // result is meaningless, so the return below must stay ahead of its first use.
  const int i = personal ? NumZH - 1 : NumZH - 11;
  if (!personal && !grupo) return;
  if (*r) {
    const QString clave = QString::number((*r)->clave);
    if (personal) {
      edZH[i]->setText(clave);
      lblClaveZH[i]->setText(clave);
      lblDescripcionZH[i]->setText((*r)->descripcion);
    } else {
      lblClaveZHGrupo[i]->setText(clave);
      lblDescripcionZHGrupo[i]->setText((*r)->descripcion);
    }
  } else if (personal) {
    edZH[i]->setText(QStringLiteral("0"));
    lblClaveZH[i]->clear();
    lblDescripcionZH[i]->clear();
  } else {
    lblClaveZHGrupo[i]->clear();
    lblDescripcionZHGrupo[i]->clear();
  }
}

// Shows a group and, through TraeZH, its three zones. The outer result tells whether the read
// worked, the inner optional whether the group exists.
void EnrollPersona::TraeGrupo(int claveGrupo) {
  const auto r = fr().db().TraeGrupo(claveGrupo);
  if (!r) {
    Bitacora(kTornixEnroll, QStringLiteral("Error al leer la tabla TSZonasHorarias|Error: "), r.error());
    return;
  }
  if (!*r) {
    edGrupo->setText(QStringLiteral("0"));
    lblClaveGrupo->clear();
    lblDescripcionGrupo->clear();
    return;
  }
  edGrupo->setText(QString::number(claveGrupo));
  lblClaveGrupo->setText(QString::number(claveGrupo));
  lblDescripcionGrupo->setText((*r)->descripcion);
  // Sends zonas[0] to zonas[2] to targets 11 to 13. NumZH is left at 13, so code that wants a
  // personal row afterwards must set it again, as EnterZH does.
  for (int i = 0; i < 3; ++i) {
    NumZH = 11 + i;
    TraeZH((*r)->zonas[i]);
  }
}

// Shows a department by key, or 0 and blank labels when there is none. btnGuardarClick saves the
// key from lblClaveDepartamento, so a key typed in the edit counts only after it has reached that
// label.
void EnrollPersona::TraeDepartamento(int claveDepartamento) {
  const auto r = fr().db().TraeDepartamento(claveDepartamento);
  if (!r) {
    Bitacora(kEnroll, QStringLiteral("Error al leer la tabla de Departamentos|Error: "), r.error());
    return;
  }
  if (*r) {
    edClaveDepartamento->setText(QString::number(claveDepartamento));
    lblClaveDepartamento->setText(QString::number(claveDepartamento));
    lblDescripcionDepartamento->setText(**r);
  } else {
    edClaveDepartamento->setText(QStringLiteral("0"));
    lblClaveDepartamento->clear();
    lblDescripcionDepartamento->clear();
  }
}

// Accepts the key typed in personal zone row n, from 1 to 3: checks that it exists, shows it, then
// saves it. The order matters because GuardaZH saves what TraeZH left in the label.
void EnrollPersona::EnterZH(int n) {
  const int tecleada = Entero(edZH[n - 1]->text());
  // A typed key that names no zone is refused, not saved as 0.
  if (tecleada != 0) {
    // Looked up here first because TraeZH would blank the row for an unknown key, losing the last
    // accepted value that is put back below.
    const auto r = fr().db().TraeZH(tecleada);
    if (!r) {
      Bitacora(kTornixEnroll, QStringLiteral("Error al leer la tabla TSZonasHorarias|Error: "), r.error());
      return;
    }
    if (!*r) {
      mensajes::Informacion(ventana(), kTornix, QStringLiteral("La Zona Horaria %1 no existe").arg(tecleada));
      // The label still holds the last accepted key: with 4 in the label and an unknown 99 typed,
      // the edit goes back to 4.
      edZH[n - 1]->setText(lblClaveZH[n - 1]->text().isEmpty() ? QStringLiteral("0") : lblClaveZH[n - 1]->text());
      return;
    }
  }
  NumZH = n;
  TraeZH(tecleada);
  GuardaZH(n);
}

// Saves the key in the label, not the text in the edit. id, n and clave are captured by value, so
// the reply changes the right person's row even if another one has been focused since.
void EnrollPersona::GuardaZH(int n) {
  const int id = IDActual();
  const int clave = Entero(lblClaveZH[n - 1]->text());
  const QString que = QStringLiteral("Error al actualizar la ZonaHoraria del usuario");
  fr().EscribeDB(
      que, [id, n, clave](UsuariosDB& db) { return db.UpdateZH(id, n, clave); },
      [this, que, id, n, clave](const Resultado<>& r) {
        if (!r) return fr().FallaDB(que, r.error());
        CambiaPersona(FilaDe(id), [&](PersonaEnroll& p) { p.zonas[n - 1] = clave; });
      });
}

// The group counterpart of EnterZH: an unknown key is refused and the edit restored from the
// label. An accepted one also brings in the group's zones through TraeGrupo before it is saved.
void EnrollPersona::EnterGrupo() {
  const int tecleado = Entero(edGrupo->text());
  // A typed key that names no group is refused, not saved as 0.
  if (tecleado != 0) {
    const auto r = fr().db().TraeGrupo(tecleado);
    if (!r) {
      Bitacora(kTornixEnroll, QStringLiteral("Error al leer la tabla TSGrupos|Error: "), r.error());
      return;
    }
    if (!*r) {
      mensajes::Informacion(ventana(), kTornix, QStringLiteral("El Grupo %1 no existe").arg(tecleado));
      edGrupo->setText(lblClaveGrupo->text().isEmpty() ? QStringLiteral("0") : lblClaveGrupo->text());
      return;
    }
  }
  TraeGrupo(tecleado);
  GuardaGrupo();
}

// The description is copied from the label when the write is queued, since by the time of the
// reply the label may belong to another person.
void EnrollPersona::GuardaGrupo() {
  const int id = IDActual();
  const int clave = Entero(lblClaveGrupo->text());
  const QString que = QStringLiteral("Error al actualizar el Grupo del usuario");
  fr().EscribeDB(
      que, [id, clave](UsuariosDB& db) { return db.UpdateGrupo(id, clave); },
      [this, que, id, clave, descripcion = lblDescripcionGrupo->text()](const Resultado<>& r) {
        if (!r) return fr().FallaDB(que, r.error());
        CambiaPersona(FilaDe(id), [&](PersonaEnroll& p) {
          p.grupo = clave;
          p.descripcionGrupo = descripcion;
        });
      });
}

// Runs a selector as a modal dialog: exec() returns only when it is closed, and the dialog is then
// deleted here. If CreaSelector gives none, nothing opens.
void EnrollPersona::AbreSelector(SelectorEnroll s, QWidget* boton) {
  QDialog* d = fr().CreaSelector(s, boton);
  if (!d) return;
  d->exec();
  delete d;
}

// Rebuilds a weekly profile table from the three zone keys. The headings are set before the read,
// so a failed read leaves an empty table with its headings and a log entry.
void EnrollPersona::LlenaPerfil(GridKit* grid, QStandardItemModel* modelo, const std::array<int, 3>& claves) {
  modelo->clear();
  modelo->setHorizontalHeaderLabels({QStringLiteral("ClaveZH"), QStringLiteral("Domingo"), QStringLiteral("Lunes"),
                                     QStringLiteral("Martes"), QStringLiteral("Miercoles"), QStringLiteral("Jueves"),
                                     QStringLiteral("Viernes"), QStringLiteral("Sabado")});
  const auto r = fr().db().PerfilZonas(claves);
  if (!r) {
    Bitacora(kEnroll, QStringLiteral("Error al leer la tabla de Zonas Horarias|Error: "), r.error());
    return;
  }
  for (const auto& [claveZH, zh] : *r) {
    QList<QStandardItem*> fila;
    auto* clave = new QStandardItem;
    // Stored as a number through setData; the text constructor of QStandardItem would make it a
    // string, which sorts 10 before 9.
    clave->setData(claveZH, Qt::DisplayRole);
    fila << clave;
    // zh packs the week as seven blocks of eight characters, Sunday first, each with a start and
    // an end time. For d = 1, Monday, characters 8 to 15 are taken: "08001730" becomes
    // "08:00-17:30" in column 2. mid() past the end gives empty text, so a missing block shows as
    // ":-:".
    for (int d = 0; d < 7; ++d) {
      const QString b = zh.mid(d * 8, 8);
      fila << new QStandardItem(b.mid(0, 2) + QLatin1Char(':') + b.mid(2, 2) + QLatin1Char('-') + b.mid(4, 2) +
                                QLatin1Char(':') + b.mid(6, 2));
    }
    for (QStandardItem* it : fila) it->setEditable(false);
    // The model takes ownership of the items here, so they must not be deleted or added again.
    modelo->appendRow(fila);
  }
  grid->tabla()->resizeColumnsToContents();
}

// Uses the keys in the labels, so a key typed but not yet accepted doesn't count.
void EnrollPersona::btnVerPerfilPersonalClick() {
  LlenaPerfil(gcPerfilPersonal, perfilPersonal_,
              {Entero(lblClaveZH[0]->text()), Entero(lblClaveZH[1]->text()), Entero(lblClaveZH[2]->text())});
}

void EnrollPersona::btnVerPerfilGrupoClick() {
  LlenaPerfil(
      gcPerfilGrupo, perfilGrupo_,
      {Entero(lblClaveZHGrupo[0]->text()), Entero(lblClaveZHGrupo[1]->text()), Entero(lblClaveZHGrupo[2]->text())});
}

// Saves the data page in three steps: copy the fields, write on the worker, then update the grid
// row from the reply. Id 0 is refused because this page only changes existing people.
void EnrollPersona::btnGuardarClick() {
  const int id = IDActual();
  if (id == 0) {
    mensajes::Informacion(
        ventana(), kTornixServer,
        QStringLiteral("Para registrar un nuevo Empleado necesitará ejecutar el Administrador de Tornix"));
    return;
  }
  // Refused, not queued, while an operation is running; the user has to save again, and the fields
  // keep what was typed.
  if (fr().Corriendo()) {
    fr().Status(QStringLiteral("Espere a que termine la operación en curso y vuelva a guardar"));
    return;
  }
  // A copy of the fields as they were when Guardar was pressed. Widgets may be used only on the
  // GUI thread, so the worker gets these values, and the reply puts the same ones in the row
  // whatever was typed since.
  struct Datos {
    int depto = 0;
    QString descripcionDepto;
    int privilegio = 0;
    QString descripcionRol;
    QString rfid;
    QString nombre;
    // An unreadable stored password is kept unless a new one is typed.
    std::optional<QString> password;
  };
  Datos d;
  d.depto = Entero(lblClaveDepartamento->text());
  d.descripcionDepto = lblDescripcionDepartamento->text();
  d.privilegio = cbRol->currentIndex();
  d.descripcionRol = cbRol->currentText();
  d.rfid = edRFID->text();
  d.nombre = edNombre->text();
  // Left without a value only when the stored password was unreadable and the field is still
  // empty. If it had been readable, an emptied field counts as a change and goes on as an empty
  // text.
  if (!(passwordIlegible_ && edPassword->text().isEmpty())) d.password = edPassword->text();
  // What the worker hands back. When llave has text the write was never tried and r keeps its
  // initial Escrita, so the reply must look at llave first.
  struct Guardado {
    QString llave;  // why the password could not be protected (nothing written)
    Resultado<Vigencia> r = Vigencia::Escrita;
    FilaLeida leida;
  };
  const QString que = QStringLiteral("Error al actualizar los datos del usuario");
  // leida is built from the focused row now, before the worker starts, and gives UpdateDatos the
  // record as this window knew it. The lambda is mutable so that leida can be changed and moved
  // out.
  fr().EscribeDB(
      que,
      [leida = FilaDePersona(Persona(FilaFocal())), d](UsuariosDB& db) mutable {
        Guardado g;
        if (d.password)
          if (const auto protegido = db.ProtegePassword(*d.password); !protegido) {
            g.llave = protegido.error();
            return g;
          }
        g.r = db.UpdateDatos(leida, d.depto, d.privilegio, d.rfid, d.password, d.nombre);
        // Moved only after UpdateDatos is done with it; the reply takes the stored form of the
        // password from this record.
        g.leida = std::move(leida);
        return g;
      },
      [this, que, id, d](const Guardado& g) {
        if (!g.llave.isEmpty()) {
          Bitacora(kEnroll, QStringLiteral("Error al actualizar los datos del usuario|Error: "), g.llave);
          fr().Status(QStringLiteral("Error al actualizar los datos: ") + g.llave);
          return;
        }
        // On false the user has already been told, so neither the row nor the status line is
        // touched.
        if (!RegistroEscrito(que, g.r)) return;
        CambiaPersona(FilaDe(id), [&](PersonaEnroll& p) {
          p.departamento = d.depto;
          p.descripcionDepartamento = d.descripcionDepto;
          p.nombre = d.nombre;
          // The row keeps the password in its stored form, never the typed text, because
          // CargaPersona passes it through ClaroDePassword.
          p.password = g.leida.valores.value(QStringLiteral("PASSWORDFB")).toString();
          p.rfid = d.rfid;
          p.rol = d.privilegio;
          p.descripcionRol = d.descripcionRol;
        });
        // Cleared only if a password was written and that person is still on show; otherwise the
        // flag describes somebody else's password.
        if (d.password && IDActual() == id) passwordIlegible_ = false;
        fr().Status(QStringLiteral("Se actualizaron los datos en la DB"));
      });
}

// Changes only how the text is drawn; the password in the field stays the same.
void EnrollPersona::cbMostrarClick() {
  edPassword->setEchoMode(cbMostrar->isChecked() ? QLineEdit::Normal : QLineEdit::Password);
}

// Goes on only with a Yes and an id other than 0. The id is taken before the question and carried
// to the reply, so the deletion stays tied to the person the question names.
void EnrollPersona::btnSuprimeRFIDClick() {
  const int id = IDActual();
  if (mensajes::Pregunta(ventana(), kTornixServer,
                         QStringLiteral("¿Desea suprimir el RDID del usuario %1 de la DB?").arg(lblID->text())) !=
          mensajes::Si ||
      id == 0)
    return;
  const QString que = QStringLiteral("Error al suprimir el RFID del usuario");
  fr().EscribeDB(
      que, [id](UsuariosDB& db) { return db.SuprimeRFID(id); },
      [this, que, id](const Resultado<>& r) {
        if (!r) return fr().FallaDB(que, r.error());
        // The field is emptied only if the same person is still shown, while the grid row is found
        // by id and updated in either case.
        if (IDActual() == id) edRFID->clear();
        CambiaPersona(FilaDe(id), [](PersonaEnroll& p) { p.rfid.clear(); });
      });
}

}  // namespace tornix::enroll
