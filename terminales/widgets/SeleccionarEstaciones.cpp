/*
 * Shows the stored stations in a grid and hands the one double-clicked to the window that opened
 * the picker. The constructor opens a connection and fills the grid; the opener then sets Opcion
 * and the matching target pointer before showing the dialog, because EntregaFila reads them to
 * choose the receiver. Keys are masked in the grid and travel in clear only in the "Estaciones"
 * mode.
 */
#include "SeleccionarEstaciones.h"

#include "Estaciones.h"
#include "shared/widgets/GridKit.h"
#include "shared/widgets/Mensajes.h"
#include "shared/Tools.h"

#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace tornix {

namespace {
const QString kContexto = QStringLiteral("Seleccionar Estaciones");
}

void LlenaEtiquetasEstacion(QWidget* ventana, const DatosEstacion& e) {
  // A null window is accepted and ignored. Labels are looked up by object name and missing ones
  // skipped, so a window may have just some of them.
  if (!ventana) return;
  const std::pair<const char*, QString> valores[] = {
      {"lblEstacion", QString::number(e.estacion)},
      {"lblDescripcion", e.descripcion},
      {"lblIP", e.ip},
      {"lblModelo", e.modelo},
      {"lblSerial", e.serial},
  };
  for (const auto& [nombre, texto] : valores)
    if (auto* l = ventana->findChild<QLabel*>(QString::fromLatin1(nombre))) l->setText(texto);
}

TfrmSeleccionarEstaciones::TfrmSeleccionarEstaciones(QWidget* parent)
    : QDialog(parent), conexion_(QStringLiteral("SeleccionarEstaciones")) {
  setObjectName(QStringLiteral("frmSeleccionarEstaciones"));
  setWindowTitle(QStringLiteral("Seleccionar Estaciones"));
  auto* raiz = new QVBoxLayout(this);
  modelo_ = new ModeloLista<DatosEstacion>(
      {{QStringLiteral("Estación"), [](const DatosEstacion& e) { return QVariant(e.estacion); }},
       {QStringLiteral("Descripción"), [](const DatosEstacion& e) { return QVariant(e.descripcion); }},
       {QStringLiteral("IP"), [](const DatosEstacion& e) { return QVariant(e.ip); }},
       {QStringLiteral("Modelo"), [](const DatosEstacion& e) { return QVariant(e.modelo); }},
       {QStringLiteral("Serial"), [](const DatosEstacion& e) { return QVariant(e.serial); }},
       {QStringLiteral("Password"), [](const DatosEstacion& e) { return QVariant(MascaraClave(e.password)); }}},
      this);
  gcTerminales = new GridKit(this);
  gcTerminales->setObjectName(QStringLiteral("gcTerminales"));
  gcTerminales->setModel(modelo_);
  raiz->addWidget(gcTerminales);
  resize(640, 360);
  connect(gcTerminales, &GridKit::filaDobleClic, this, [this](int fila) { EntregaFila(fila); });

  // FormCreate
  if (ConnectDB() && !OpenData()) Bitacora(kContexto, QStringLiteral("Error al abrir la tabla de Estaciones"));
}

TfrmSeleccionarEstaciones::~TfrmSeleccionarEstaciones() = default;

bool TfrmSeleccionarEstaciones::ConnectDB() {
  conectado_ = ConectaVentanaEstaciones(conexion_, kContexto, this);
  return conectado_;
}

bool TfrmSeleccionarEstaciones::OpenData() {
  Resultado<QVector<DatosEstacion>> lista = EstacionesDB(conexion_, kContexto).Lista();
  // A failed read puts an empty list in the grid, so no rows from an earlier read stay there to be
  // picked.
  modelo_->ponFilas(lista.valorO({}));
  if (!lista) {
    Bitacora(kContexto, QStringLiteral("Error al leer la tabla|Error: "), lista.error());
    return false;
  }
  if (gcTerminales->tabla()) gcTerminales->tabla()->resizeColumnsToContents();
  return true;
}

void TfrmSeleccionarEstaciones::gcTerminalesDBTableViewDblClick() { EntregaFila(gcTerminales->filaActual()); }

void TfrmSeleccionarEstaciones::EntregaFila(int fila) {
  // Filters out a call without a valid row, such as a negative index, before the model is asked
  // for it.
  if (fila < 0 || fila >= modelo_->rowCount()) return;
  // A copy, so clearing the key below leaves the model's row intact.
  DatosEstacion e = modelo_->fila(fila);
  if (Opcion != QLatin1String("Estaciones")) e.password.clear();  // the key goes only to the station editor
  if (Opcion == QLatin1String("Estaciones")) {
    if (ptr_Form) ptr_Form->RecibeEstacion(Opcion, e);
  } else if (Opcion == QLatin1String("Enroll")) {
    // This mode passes just the number, and the frame loads the station itself.
    if (ptr_Frame) ptr_Frame->TraeEstacion(e.estacion);
  } else if (Opcion == QLatin1String("UsuariosTerminal") || Opcion == QLatin1String("LeerUserInfo") ||
             Opcion == QLatin1String("LeerZonasHorarias") || Opcion == QLatin1String("LeerGrupos")) {
    if (ptr_Form) ptr_Form->RecibeEstacion(Opcion, e);
  }
  // Reached for an unknown Opcion or a null target too: the dialog closes without handing anything
  // over.
  accept();
}

}  // namespace tornix
