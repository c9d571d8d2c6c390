/*
 * Shared base of the dialogs that send access profiles to terminals. LeeEntradas hands out a
 * function that reads the users and their zones from a given connection; AlCargarEntradas keeps
 * the zones and focuses the first user; from then on each change of row refilters the zones into
 * the lower grid. Derived dialogs supply the profile, the titles and the write for one user.
 */
#include "PropagarAcceso.h"

#include "ZH.h"
#include "shared/Tools.h"
#include "shared/widgets/GridKit.h"

#include <QItemSelectionModel>
#include <QTableView>
#include <QVBoxLayout>

namespace tornix::enroll {

namespace {
TfrmLoteAcceso::Textos textos(const QString& caption) {
  TfrmLoteAcceso::Textos t;
  // The caption doubles as the context under which read errors are logged.
  t.caption = t.contexto = caption;
  t.grid = QStringLiteral("gcUsuarios");
  t.check = QStringLiteral("cbSelZH");
  t.pregunta = QStringLiteral(
      "¡ Los datos de acceso de los empleados y las terminales seleccionadas serán sustituidas !\n¿Desea continuar?");
  t.sinEntradas = QStringLiteral("No hay usuarios en la DB");
  t.tituloSinEntradas = QStringLiteral("Tornix Enroll");
  t.errAbrir = QStringLiteral("Error al abrir la tabla de TSUsuarios");
  t.erroresCuentan = true;
  return t;
}
}  // namespace

TfrmPropagarAcceso::TfrmPropagarAcceso(QWidget* parent, const QString& caption, const Def& d)
    : TfrmLoteAcceso(parent, textos(caption)), d_(d) {
  QVector<ModeloLista<FilaCatalogo>::Columna> columnas;
  // Title c shows value c of the row, so the titles must follow the column order of the
  // ZonasPerfil query.
  for (int c = 0; c < d.titulosDetalle.size(); ++c)
    columnas.push_back({d.titulosDetalle[c], [c](const FilaCatalogo& f) { return f.value(c); }});
  zonas_ = new ModeloLista<FilaCatalogo>(columnas, this);
  gcZonasHorarias = new GridKit(this);
  gcZonasHorarias->setObjectName(QStringLiteral("gcZonasHorarias"));
  gcZonasHorarias->setModel(zonas_);
  gcZonasHorarias->setMaximumHeight(130);
  pnlArriba->addWidget(gcZonasHorarias);
}

TfrmLoteAcceso::LecturaEntradas TfrmPropagarAcceso::LeeEntradas() const {
  // Captures copies instead of the dialog, so the function can run without touching any widget,
  // and a later change of ID does not affect it.
  return [perfil = d_.perfil, titulosUsuario = d_.titulosUsuario, id = ID,
          contexto = t_.contexto](const QSqlDatabase& base) {
    ListaEntradas l;
    // These four titles match the first four columns of UsuariosPerfil; titulosUsuario names the
    // rest in query order.
    l.titulos = QStringList{QStringLiteral("ID"), QStringLiteral("Nombre"), QStringLiteral("ClaveDepartamento"),
                            QStringLiteral("Departamento")} +
                titulosUsuario;
    UsuariosDB db(base);
    const auto lista = db.UsuariosPerfil(perfil, id, contexto);
    // Success depends on the users alone. When the zones fail, the error is logged and the list
    // still loads with an empty detail.
    l.ok = lista.ok();
    if (lista) l.filas = *lista;
    const auto detalle = db.ZonasPerfil(perfil, contexto);
    if (detalle)
      l.detalle = *detalle;
    else
      Bitacora(contexto, QStringLiteral("Error al abrir la tabla de Zonas Horarias"));
    return l;
  };
}

void TfrmPropagarAcceso::AlCargarEntradas(const ListaEntradas& l) {
  detalle_ = l.detalle;
  // Connected before the first row is focused, so that row shows its zones at once. The unique
  // connection keeps repeated loads from stacking calls.
  connect(gcEntradas->tabla()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &TfrmPropagarAcceso::muestraDetalle, Qt::UniqueConnection);
  if (Entradas() > 0) gcEntradas->tabla()->setCurrentIndex(gcEntradas->proxy()->index(0, 1));
}

QVector<FilaCatalogo> TfrmPropagarAcceso::ZonasDe(int id) const {
  QVector<FilaCatalogo> out;
  // The outer join also yields zones that apply to no user; their ID is null and they are skipped.
  for (const FilaCatalogo& f : detalle_)
    if (!f.value(0).isNull() && f.value(0).toString() == QString::number(id)) out.push_back(f);
  return out;
}

void TfrmPropagarAcceso::muestraDetalle() {
  const int r = gcEntradas->filaActual();
  // Without a focused row the zone grid is emptied instead of keeping the previous user's zones.
  zonas_->ponFilas(r >= 0 ? ZonasDe(Entrada(r).value(0).toInt()) : QVector<FilaCatalogo>{});
  gcZonasHorarias->tabla()->resizeColumnsToContents();
}

void TfrmPropagarAcceso::Progreso(PasoLote& p, int id, int r, int n) {
  p.Status(QStringLiteral("Escribiendo datos de acceso del usuario: %1, estación %2 en %3 registro %4 de %5")
               .arg(id)
               .arg(p.estacion)
               .arg(p.ip)
               .arg(r)
               .arg(n - 1));
}

}  // namespace tornix::enroll
