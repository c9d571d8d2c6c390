/*
 * Modal pickers that show one catalogue in a grid and pass the chosen key to the frame that opened
 * them. The constructor connects and loads the list at once; a double click then runs DblClick,
 * EntregaFila and the derived Entrega, and closes the dialog. The caller has to set Opcion and
 * ptr_Frame before a row is chosen, since Entrega uses them to find the receiver.
 */
#include "SeleccionarCatalogo.h"

#include "BaseDatos.h"
#include "Enroll.h"
#include "Grupos.h"
#include "shared/widgets/GridKit.h"
#include "shared/widgets/Mensajes.h"
#include "shared/Tools.h"

#include <QTableView>
#include <QVBoxLayout>

namespace tornix::enroll {

TfrmSeleccionarCatalogo::TfrmSeleccionarCatalogo(QWidget* parent, const QString& caption, const QString& nombreGrid,
                                                 const DefCatalogo& def)
    : QDialog(parent), conexion_(QStringLiteral("Sel") + def.tabla), def_(def) {
  setWindowTitle(caption);
  setModal(true);
  // The copy of the definition gets this dialog's caption, so errors are reported under the picker
  // and not under the catalogue it was taken from.
  def_.contexto = caption;
  def_.errLista = QStringLiteral("Error al leer la tabla");
  auto* raiz = new QVBoxLayout(this);
  grid = new GridKit(this);
  grid->setObjectName(nombreGrid);
  raiz->addWidget(grid);
  QVector<ModeloLista<FilaCatalogo>::Columna> columnas;
  // One column per title, each reading the value at the same position, so fewer titles show fewer
  // columns.
  for (int c = 0; c < def.titulos.size(); ++c)
    columnas.push_back({def.titulos[c], [c](const FilaCatalogo& f) { return f.value(c); }});
  modelo_ = new ModeloLista<FilaCatalogo>(columnas, this);
  grid->setModel(modelo_);
  // The row passed by the signal is not used; DblClick takes the grid's current row.
  connect(grid, &GridKit::filaDobleClic, this, [this](int) { DblClick(); });
  resize(640, 400);
  // The list is read only after a successful connection. The log text drops the caption's first
  // word: "Seleccionar Grupos" gives "Error al abrir la tabla de Grupos".
  if (ConnectDB() && !OpenData())
    Bitacora(caption,
             QStringLiteral("Error al abrir la tabla de ") + caption.mid(QStringLiteral("Seleccionar ").size()));
}

bool TfrmSeleccionarCatalogo::ConnectDB() { return ConectaDB(conexion_, def_.contexto, this); }

bool TfrmSeleccionarCatalogo::OpenData() {
  const auto lista = CatalogoDB(conexion_.db(), def_).Lista();
  // A failed read leaves the rows already shown in place.
  if (!lista) return false;
  modelo_->ponFilas(*lista);
  grid->tabla()->resizeColumnsToContents();
  if (Filas() > 0) grid->tabla()->setCurrentIndex(grid->proxy()->index(0, 0));
  return true;
}

int TfrmSeleccionarCatalogo::Filas() const { return modelo_->rowCount(); }

void TfrmSeleccionarCatalogo::DblClick() { EntregaFila(grid->filaActual()); }

void TfrmSeleccionarCatalogo::EntregaFila(int fila) {
  if (fila < 0 || fila >= Filas()) return;
  // Value 0 of the row must be the key. It is handed over before the dialog closes.
  Entrega(modelo_->fila(fila).value(0).toInt());
  accept();
}

TfrmSeleccionarZonasHorarias::TfrmSeleccionarZonasHorarias(QWidget* parent)
    : TfrmSeleccionarCatalogo(parent, QStringLiteral("Seleccionar Zonas Horarias"), QStringLiteral("gcZonasHorarias"),
                              DefZonasHorarias()) {}

void TfrmSeleccionarZonasHorarias::Entrega(int clave) {
  if (Opcion == QLatin1String("Grupos")) {
    // The cast gives null for a null frame or one of another class, and then nothing is delivered,
    // though EntregaFila still closes the dialog.
    if (auto* g = qobject_cast<TfraGrupos*>(ptr_Frame)) g->TraeZH(clave);
  } else if (Opcion == QLatin1String("Enroll")) {
    if (auto* e = qobject_cast<TfraEnroll*>(ptr_Frame)) e->TraeZH(clave);
  }
}

TfrmSeleccionarGrupos::TfrmSeleccionarGrupos(QWidget* parent)
    : TfrmSeleccionarCatalogo(parent, QStringLiteral("Seleccionar Grupos"), QStringLiteral("gcGrupos"), DefGrupos()) {}

void TfrmSeleccionarGrupos::Entrega(int clave) {
  if (Opcion == QLatin1String("Enroll"))
    if (auto* e = qobject_cast<TfraEnroll*>(ptr_Frame)) e->TraeGrupo(clave);
}

TfrmSeleccionarDepartamentos::TfrmSeleccionarDepartamentos(QWidget* parent)
    : TfrmSeleccionarCatalogo(parent, QStringLiteral("Seleccionar Departamentos"), QStringLiteral("gcDepartamentos"),
                              [] {
                                // The definition is changed in a lambda because the base
                                // constructor needs it complete; the two titles limit the grid to
                                // the first two values.
                                DefCatalogo d = DefDepartamentos();
                                d.titulos = QStringList{QStringLiteral("Clave"), QStringLiteral("Descripción")};
                                return d;
                              }()) {}

void TfrmSeleccionarDepartamentos::Entrega(int clave) {
  if (Opcion == QLatin1String("Enroll"))
    if (auto* e = qobject_cast<TfraEnroll*>(ptr_Frame)) e->TraeDepartamento(clave);
}

}  // namespace tornix::enroll
