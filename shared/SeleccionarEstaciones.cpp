/*
 * Shows the stations in a grid and hands the one chosen by double click to the window that asked
 * for it. The constructor builds the model and grid, connects, and loads the rows through
 * OpenData; a failure is logged and leaves the dialog without rows. EntregaFila rebuilds a
 * DatosEstacion from the row and picks the receiver by Opcion, so Opcion and ptr_Form or ptr_Frame
 * must be set before a row is chosen. Clear passwords stay in claves_, filled together with the
 * rows, and the grid shows only a mask.
 */
#include "SeleccionarEstaciones.h"

#include "Estaciones.h"
#include "GridKit.h"
#include "Mensajes.h"
#include "Tools.h"

#include <QLabel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace tornix {

namespace {
const QString kContexto = QStringLiteral("Seleccionar Estaciones");
}

// Labels are found by object name, so a window may carry just some of them; those it lacks are
// skipped.
void LlenaEtiquetasEstacion(QWidget* ventana, const DatosEstacion& e) {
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
  // Created before OpenData runs, which writes into it. The column order is the one that OpenData
  // fills and EntregaFila reads back by number, so the three must change together.
  modelo_ = new QStandardItemModel(0, 6, this);
  modelo_->setHorizontalHeaderLabels({QStringLiteral("Estación"), QStringLiteral("Descripción"), QStringLiteral("IP"),
                                      QStringLiteral("Modelo"), QStringLiteral("Serial"), QStringLiteral("Password")});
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
  QVector<DatosEstacion> lista;
  QString error;
  // Rows and passwords are cleared together before reading, so a failed read leaves an empty grid
  // and not the stations of an earlier load.
  modelo_->setRowCount(0);
  claves_.clear();
  if (!EstacionesDB(conexion_, kContexto).Lista(lista, &error)) {
    Bitacora(kContexto, QStringLiteral("Error al leer la tabla|Error: "), error);
    return false;
  }
  for (const DatosEstacion& e : lista) {
    QList<QStandardItem*> fila;
    auto* num = new QStandardItem;
    // Stored as a number and not as text, so the model orders 9 before 10 and EntregaFila gets the
    // integer back.
    num->setData(e.estacion, Qt::DisplayRole);
    fila << num << new QStandardItem(e.descripcion) << new QStandardItem(e.ip) << new QStandardItem(e.modelo)
         << new QStandardItem(e.serial) << new QStandardItem(MascaraClave(e.password));
    for (QStandardItem* it : fila) it->setEditable(false);
    modelo_->appendRow(fila);
    // Keyed by station number and not by row, so the password found does not depend on the order
    // of the rows.
    claves_.insert(e.estacion, e.password);
  }
  if (gcTerminales->tabla()) gcTerminales->tabla()->resizeColumnsToContents();
  return true;
}

// Same delivery as the grid's own signal, for the current row.
void TfrmSeleccionarEstaciones::gcTerminalesDBTableViewDblClick() { EntregaFila(gcTerminales->filaActual()); }

void TfrmSeleccionarEstaciones::EntregaFila(int fila) {
  // The row must exist, since the item pointers below are used without a check.
  if (fila < 0 || fila >= modelo_->rowCount()) return;
  DatosEstacion e;
  e.estacion = modelo_->item(fila, 0)->data(Qt::DisplayRole).toInt();
  e.descripcion = modelo_->item(fila, 1)->text();
  e.ip = modelo_->item(fila, 2)->text();
  e.modelo = modelo_->item(fila, 3)->text();
  e.serial = modelo_->item(fila, 4)->text();
  // This is the one option that hands over the clear password; the others that use RecibeEstacion
  // leave that field unset.
  if (Opcion == QLatin1String("Estaciones")) {
    e.password = claves_.value(e.estacion);
    if (ptr_Form) ptr_Form->RecibeEstacion(Opcion, e);
  } else if (Opcion == QLatin1String("Enroll")) {
    // The frame gets the station number alone.
    if (ptr_Frame) ptr_Frame->TraeEstacion(e.estacion);
  } else if (Opcion == QLatin1String("UsuariosTerminal") || Opcion == QLatin1String("LeerUserInfo") ||
             Opcion == QLatin1String("LeerZonasHorarias") || Opcion == QLatin1String("LeerGrupos")) {
    if (ptr_Form) ptr_Form->RecibeEstacion(Opcion, e);
  }
  // Reached for every valid row, so the dialog closes as accepted even when no receiver is set.
  accept();
}

}  // namespace tornix
