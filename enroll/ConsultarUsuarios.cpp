/*
 * Shows the user list in a grid: a query run as a task of lector_ returns rows, Muestra turns them
 * into items of modelo_, and fotos_ stands between that model and the grid to serve the photo
 * column. The constructor builds this chain first and then, if ConnectDB succeeds, starts the
 * first read. OpenDataRegistros is the common entry for later reads, and requests made during a
 * read are merged into a single further one.
 */
#include "ConsultarUsuarios.h"

#include "BaseDatos.h"
#include "Navegador.h"
#include "PersonaEnroll.h"
#include "UsuariosDB.h"
#include "shared/widgets/GridKit.h"
#include "shared/imagenes/FotosPorClave.h"
#include "shared/Tools.h"

#include <QHeaderView>
#include <QLayout>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

#include <utility>

namespace tornix::enroll {

namespace {
const QString kContexto = QStringLiteral("Consultar Usuarios");
const QString kTitulo = QStringLiteral("Tornix Server Usuarios");
// Position of "Foto" in kColumnas. The proxy and Muestra both go by this index, so it has to move
// with the heading.
constexpr int kColumnaFoto = 3;
constexpr int kLadoFoto = 38;  // the photo's height in its row

// Muestra picks the conversion of a cell from its position here: even positions hold numeric keys,
// except 2, which stays text. Inserting a heading in the middle shifts that rule for the columns
// after it.
const char* const kColumnas[] = {"ID",
                                 "Nombre",
                                 "RFID",
                                 "Foto",
                                 "Clave Rol",
                                 "Descripción Rol",
                                 "Clave Departamento",
                                 "Descripción Departamento",
                                 "Clave Grupo",
                                 "Descripción Grupo",
                                 "Clave ZH1",
                                 "Descripción ZH1",
                                 "Clave ZH2",
                                 "Descripción ZH2",
                                 "Clave ZH3",
                                 "Descripción ZH3"};
}  // namespace

TfraConsultarUsuarios::TfraConsultarUsuarios(QWidget* parent)
    : TfraConsultaConexion(parent, Config{QStringLiteral("ConsultarUsuarios"),
                                          QStringLiteral("gcUsuarios"),
                                          kTitulo,
                                          kContexto,
                                          {},
                                          QStringLiteral("Refrescar"),
                                          {QStringLiteral("Exporta a Excel"), QStringLiteral("Exporta a XLM"),
                                           QStringLiteral("Exporta a TXT"), QStringLiteral("Exporta a HTML")},
                                          {}}) {
  setObjectName(QStringLiteral("fraConsultarUsuarios"));
  modelo_ = new QStandardItemModel(this);
  fotos_ = new imagenes::ModeloConFotos({kColumnaFoto}, QSize(kLadoFoto * 2, kLadoFoto), this);
  fotos_->setSourceModel(modelo_);
  gcUsuarios = grid_;
  gcUsuarios->setModel(fotos_);
  gcUsuarios->tabla()->verticalHeader()->setDefaultSectionSize(40);
  layout()->addWidget(NavegadorRegistros(gcUsuarios, this));

  // Users another window wrote show without a refresh.
  connect(&AvisoUsuarios::Instancia(), &AvisoUsuarios::Cambiaron, this, [this] {
    if (conexion_.abierta()) OpenDataRegistros();
  });

  if (ConnectDB()) OpenDataRegistros();
}

bool TfraConsultarUsuarios::OpenDataRegistros() {
  // A second read is not started alongside the first. Three requests during one read set the same
  // flag and cost one extra read, not three.
  if (lector_.Corriendo()) {
    otraLectura_ = true;
    return true;
  }
  Botones(false);
  // The photo stays as bytes, decoded by the grid's model when its cell shows.
  return lector_.Tarea(
      [](PasoTerminal& p) { return UsuariosDB(p.BaseDatos(kContexto)).ConsultaUsuarios(); }, this,
      [this](const Resultado<QVector<QVariantList>>& r) {
        Botones(true);
        if (r)
          Muestra(*r);
        else
          Bitacora(kContexto, QStringLiteral("Error al leer la tabla|Error: "), r.error());
        // The flag is cleared before the new read begins, so a request that arrives during that
        // read can set it again.
        if (std::exchange(otraLectura_, false)) OpenDataRegistros();
      });
}

void TfraConsultarUsuarios::Botones(bool activos) {
  for (QPushButton* b : {btnRefresh, btnExportaExcel, btnExportaXLM, btnExportaTXT, btnExportaHTML})
    b->setEnabled(activos);
}

void TfraConsultarUsuarios::Muestra(const QVector<QVariantList>& filas) {
  QStringList cabeceras;
  for (const char* c : kColumnas) cabeceras << QString::fromUtf8(c);
  // Carries the ID from column 0 to the photo cell of the same row, which relies on cells being
  // visited from left to right.
  int id = 0;
  LlenaModelo(filas, cabeceras, modelo_, [&id](int c, const QVariant& v, QStandardItem* it) {
    if (c == 0) id = v.toInt();
    if (c == kColumnaFoto) {
      if (v.isNull() || v.toByteArray().isEmpty()) return;
      it->setData(v.toByteArray(), imagenes::ModeloConFotos::kRolBytes);
      it->setData(id, imagenes::ModeloConFotos::kRolClave);
    } else if (c % 2 == 0 && c != 2) {
      // Keys are stored as numbers, so column 4 holds an int while its description in column 5 is
      // text. A null key becomes 0.
      it->setData(v.toInt(), Qt::DisplayRole);
    } else {
      it->setText(v.toString());
    }
  });
  // The photo column is not measured: that would ask for the photos of rows not on screen.
  QTableView* t = gcUsuarios->tabla();
  for (int c = 0; c < modelo_->columnCount(); ++c)
    if (c != kColumnaFoto) t->resizeColumnToContents(c);
  // The photo column gets a fixed width instead: the larger of its heading's size hint and 38 * 4
  // / 3 = 50 pixels.
  t->setColumnWidth(kColumnaFoto, qMax(t->horizontalHeader()->sectionSizeHint(kColumnaFoto), kLadoFoto * 4 / 3));
}

}  // namespace tornix::enroll
