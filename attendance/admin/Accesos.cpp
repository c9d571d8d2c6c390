/*
 * Shows and edits the rights of one application user in a grid. TraeUsuario reads the user and
 * hands the rights text to derechos_, the table that holds the state; PintaGrid only copies that
 * table into the cells, so a change goes to derechos_ first and is painted afterwards. lblLogin
 * holds the login last found in the database and decides whether cells can be toggled and saved,
 * whatever has been typed in edLogin. A save turns the table back into a text and writes it in a
 * background task.
 */
#include "Accesos.h"

#include "Selectores.h"
#include "DatosUsuarios.h"
#include "attendance/context/Avisos.h"
#include "EscrituraAparte.h"
#include "attendance/shell/Main.h"
#include "shared/widgets/Controles.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tornix::db25 {

TfrmAccesos::TfrmAccesos(TMainForm& main, QWidget* parent) : QWidget(parent), main_(main) {
  setObjectName(QStringLiteral("frmAccesos"));
  auto* v = new QVBoxLayout(this);
  auto* barra = new QHBoxLayout;
  btnNuevo = BotonTexto(this, "btnNuevo", QStringLiteral("Nuevo"), QStringLiteral("Nuevo (Ctrl+U)"));
  btnGuardar = BotonTexto(this, "btnGuardar", QStringLiteral("Guardar"), QStringLiteral("Guardar (Ctrl+G)"));
  btnAyuda = BotonTexto(this, "btnAyuda", QStringLiteral("Ayuda"), QStringLiteral("Ayuda (F1)"));
  for (QToolButton* b : {btnNuevo, btnGuardar, btnAyuda}) barra->addWidget(b);
  barra->addStretch();
  v->addLayout(barra);

  auto* datos = new QFormLayout;
  auto* fila = new QHBoxLayout;
  edLogin = new QLineEdit(this);
  edLogin->setObjectName(QStringLiteral("edLogin"));
  edLogin->setMaxLength(20);
  sbSeleccionaUsuarios = BotonTexto(this, "sbSeleccionaUsuarios", QStringLiteral("..."),
                                    QStringLiteral("Seleccionar un Usuario del sistema (Ctrl+B)"));
  lblLogin = new QLabel(this);
  lblLogin->setObjectName(QStringLiteral("lblLogin"));
  fila->addWidget(edLogin);
  fila->addWidget(sbSeleccionaUsuarios);
  fila->addWidget(lblLogin);
  fila->addStretch();
  datos->addRow(QStringLiteral("Login"), fila);
  lblNombre = new QLabel(this);
  lblNombre->setObjectName(QStringLiteral("lblNombre"));
  lblNivel = new QLabel(this);
  lblNivel->setObjectName(QStringLiteral("lblNivel"));
  datos->addRow(QStringLiteral("Nombre"), lblNombre);
  datos->addRow(QStringLiteral("Nivel"), lblNivel);
  v->addLayout(datos);

  sgAccesos = new QTableWidget(this);
  sgAccesos->setObjectName(QStringLiteral("sgAccesos"));
  sgAccesos->setToolTip(QStringLiteral("De doble clic en la celda para cambiar su selección"));
  sgAccesos->setColumnCount(7);
  // These labels have to stay in the order of the TablaDerechos column constants, because
  // PintaGrid places the rights by those constants and only columns 0 and 1 by plain number.
  sgAccesos->setHorizontalHeaderLabels({QString(), QStringLiteral("Opción"), QStringLiteral("Acceso"),
                                        QStringLiteral("Añadir"), QStringLiteral("Modificar"),
                                        QStringLiteral("Suprimir"), QStringLiteral("Grupo")});
  sgAccesos->verticalHeader()->hide();
  // Turns off Qt's cell editors, since a double click here has to reach sgAccesosDblClick and
  // toggle a right instead of opening a text editor.
  sgAccesos->setEditTriggers(QAbstractItemView::NoEditTriggers);
  sgAccesos->setSelectionMode(QAbstractItemView::SingleSelection);
  sgAccesos->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  sgAccesos->horizontalHeader()->setSectionResizeMode(TablaDerechos::Grupo, QHeaderView::ResizeToContents);
  v->addWidget(sgAccesos, 1);

  connect(btnNuevo, &QToolButton::clicked, this, &TfrmAccesos::btnNuevoClick);
  connect(btnGuardar, &QToolButton::clicked, this, &TfrmAccesos::btnGuardarClick);
  connect(btnAyuda, &QToolButton::clicked, this, &TfrmAccesos::btnAyudaClick);
  connect(sbSeleccionaUsuarios, &QToolButton::clicked, this, &TfrmAccesos::sbSeleccionaUsuariosClick);
  connect(edLogin, &QLineEdit::returnPressed, this, [this] { TraeUsuario(edLogin->text()); });
  connect(sgAccesos, &QTableWidget::cellDoubleClicked, this, &TfrmAccesos::sgAccesosDblClick);
  AtajoDeFrame(this, QKeySequence(QStringLiteral("Ctrl+U")), btnNuevo);
  AtajoDeFrame(this, QKeySequence(QStringLiteral("Ctrl+G")), btnGuardar);
  AtajoDeFrame(this, QKeySequence(QStringLiteral("Ctrl+B")), sbSeleccionaUsuarios);
  AtajoDeFrame(this, QKeySequence(Qt::Key_F1), btnAyuda);
  auto* modificar = new QShortcut(QKeySequence(QStringLiteral("Ctrl+A")), this);
  // Limits Ctrl+A to the time when the focus is in this frame or one of its children, so that
  // other widgets of the window can use the keys for themselves.
  modificar->setContext(Qt::WidgetWithChildrenShortcut);
  connect(modificar, &QShortcut::activated, this, &TfrmAccesos::mnuModificarClick);
  Nuevo();
}

// Empties lblLogin along with the table, so after it neither a double click nor a save is accepted
// until TraeUsuario finds a user. The constructor also ends with it to paint the first grid.
void TfrmAccesos::Nuevo() {
  derechos_.Nuevo();
  accesos_.clear();
  edLogin->clear();
  lblLogin->clear();
  lblNombre->clear();
  lblNivel->clear();
  PintaGrid();
}

void TfrmAccesos::PintaGrid() {
  const auto& filas = derechos_.filas();
  sgAccesos->setRowCount(filas.size());
  for (int r = 0; r < filas.size(); ++r) {
    // Creates the item the first time a cell is painted and reuses it later; alignment is
    // therefore set once, while the text is set on each call. In the rights columns "Si" is green
    // and other text is red.
    auto celda = [&](int c, const QString& t) {
      auto* it = sgAccesos->item(r, c);
      if (!it) {
        it = new QTableWidgetItem;
        const bool texto = c == 1 || c == TablaDerechos::Grupo;
        it->setTextAlignment(texto ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        sgAccesos->setItem(r, c, it);
      }
      it->setText(t);
      if (c >= TablaDerechos::Acceso && c <= TablaDerechos::Suprimir)
        it->setForeground(t == QLatin1String("Si") ? QColor(Qt::darkGreen) : QColor(Qt::red));
    };
    celda(0, QString::number(filas[r].posicion));
    celda(1, filas[r].opcion);
    sgAccesos->item(r, 1)->setToolTip(filas[r].nota);
    for (int c = TablaDerechos::Acceso; c <= TablaDerechos::Suprimir; ++c) celda(c, derechos_.Celda(r, c));
    celda(TablaDerechos::Grupo, filas[r].grupo);
  }
}

// Two layers of result are told apart: an error means the read failed and leaves the labels as
// they were, whereas an empty value means the read worked and no such login exists, which clears
// them.
void TfrmAccesos::TraeUsuario(const QString& login) {
  const auto r = LeeUsuario(main_.ctx().db(), login);
  if (!r) {
    avisos::Error(QStringLiteral("Error: ") + r.error());
    return;
  }
  if (!*r) {
    lblLogin->clear();
    lblNivel->clear();
    lblNombre->clear();
    avisos::Simple(QStringLiteral("Este login no ha sido registrado"));
    return;
  }
  const DatosUsuario& u = **r;
  lblLogin->setText(u.login);
  edLogin->setText(u.login);
  lblNombre->setText(QStringList{u.nombre, u.apellidoPaterno, u.apellidoMaterno}.join(QLatin1Char(' ')));
  lblNivel->setText(u.nivel != 0 ? QStringLiteral("Administrador") : QStringLiteral("Normal"));
  accesos_ = u.accesos;
  PoneAccesos();
}

void TfrmAccesos::PoneAccesos() {
  if (derechos_.PoneAccesos(accesos_)) PintaGrid();
}

void TfrmAccesos::sgAccesosDblClick() {
  if (lblLogin->text().isEmpty()) {
    avisos::Informacion(QStringLiteral("Seleccione un usuario del sistema válido"));
    return;
  }
  if (derechos_.Alterna(sgAccesos->currentRow(), sgAccesos->currentColumn())) PintaGrid();
}

// Refuses in order: no right to modify the option, no user found, a save still running. The login
// and the rights text are taken here and the writing goes to the worker, so the window stays
// usable meanwhile.
void TfrmAccesos::btnGuardarClick() {
  if (!main_.TraeAcceso(QStringLiteral("mnuAccesos")).Modificar) {
    main_.SinAcceso();
    return;
  }
  if (lblLogin->text().isEmpty()) {
    avisos::Informacion(QStringLiteral("Seleccione un usuario del sistema válido"));
    return;
  }
  if (Guardando()) return;
  // Kept so that the end of the save restores the state the button had; forcing it on would undo a
  // button that mnuModificarClick had disabled.
  const bool activo = btnGuardar->isEnabled();
  btnGuardar->setEnabled(false);
  // The login, user and rights text are copied into the task before it starts, so it reads no
  // widgets from another thread and later changes in the grid do not alter what is being written.
  trabajo_.Tarea(
      [login = LoginAparte::De(main_.ctx()), usuario = lblLogin->text(), accesos = CreaStrAcceso()](PasoTerminal&) {
        return EscribeConBitacora(login, QStringLiteral("Accesos. Modificó: ") + usuario,
                                  [&](Contexto& c) { return GuardaAccesos(c.db(), usuario, accesos); });
      },
      this, [this, activo](const SalidaEscritura& s) {
        btnGuardar->setEnabled(activo);
        if (MuestraEscritura(s, QStringLiteral("Error al actualizar los datos \n\n")))
          avisos::Informacion(QStringLiteral("Los derechos del usuario han sido actualizados"));
        // Sent for a failed save as well as a good one, after the notice, so a listener learns
        // only that the outcome has been shown.
        emit GuardadoMostrado();
      });
}

void TfrmAccesos::btnAyudaClick() { main_.AyudaTema(QStringLiteral("Accesos")); }

void TfrmAccesos::sbSeleccionaUsuariosClick() {
  Selecciona(QStringLiteral("TfrmSeleccionarUsuarios"), this, sbSeleccionaUsuarios, QStringLiteral("Accesos"));
}

void TfrmAccesos::mnuModificarClick() {
  edicion_ = !edicion_;
  for (QToolButton* b : {btnGuardar, btnNuevo}) {
    b->setVisible(edicion_);
    b->setEnabled(edicion_);
  }
}

}  // namespace tornix::db25
