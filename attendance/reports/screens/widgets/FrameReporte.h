#pragma once
#include "attendance/reports/screens/ConsultaReporte.h"
#include "attendance/reports/screens/ProtocoloPlantilla.h"
#include "attendance/reports/screens/SentenciasReportes.h"
#include "shared/widgets/FrameConsulta.h"

#include <functional>
#include <memory>

class QAbstractItemModel;
class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QLineEdit;
class QListWidget;
class QMenu;
class QToolButton;

namespace tornix {
class GridKit;
class TrabajoTerminales;
}
namespace tornix::reportes {
class FuenteDatos;
}

namespace tornix::db25 {

class Contexto;
class TMainForm;

// What tells one report frame from another: its report number and built-in
// template, export title, help topic, first sort list, and the names of its
// filter panel and grid view.
struct DefinicionReporte {
  int numero = 0;
  QString plantilla;
  QString tituloExporta;
  QString temaAyuda;
  QString orden = QStringLiteral("Nombre");
  QString panel = QStringLiteral("pnlTop");
  QString vista = QStringLiteral("cxViewEmpleados");
  bool abreEmpleado = true;
  bool rango = false;  // the user dataset also answers Rango (the period in words)
  bool disenoParaTodos = false;  // "Diseñar" and "Original" for every user, not only level 1
};

// The report frame: a search list whose top panel holds the member's filters;
// the action bar on the left is disabled until a search returns rows. A search
// builds the member's statement on the window's thread, reads its rows on the
// frame's worker (a context of its own, of the window's login) and, queued,
// puts them into the grid's model and rebuilds the grid; a newer search
// supersedes one still running, and the action bar waits for the rows. The rows
// that pass the grid's filters feed the report template (print, design,
// original) and the exports.
class TfrmReporte : public TfraListaBusqueda {
  Q_OBJECT
 public:
  TfrmReporte(TMainForm& main, DefinicionReporte d, QWidget* parent = nullptr);
  ~TfrmReporte() override;

  TMainForm& main() { return main_; }
  const DefinicionReporte& definicion() const { return def_; }
  ProtocoloPlantilla& plantilla() { return plantilla_; }
  const TablaReporte& resultado() const;
  // The statement of the last search that ran.
  const Sentencia& ultimaSentencia() const { return ultima_; }
  // A search was asked for and its rows have not reached the grid yet.
  bool Buscando() const { return buscando_; }
  // The frame's worker: its searches and the member's own work, one at a time.
  TrabajoTerminales& trabajo() { return *trabajo_; }
  // The printed rows: the query's own rows that pass the grid's filters, in the
  // grid's order (shared with the model, not copied), with the user dataset.
  std::unique_ptr<reportes::FuenteDatos> Fuente() const;
  // The rows a template of the frame prints (Fuente() unless the member adds to them).
  virtual std::unique_ptr<reportes::FuenteDatos> FuenteDe(const ProtocoloPlantilla& p) const;
  // The model the grid shows (modelo unless the member gives its own).
  QAbstractItemModel* datos() const { return datos_; }
  // A field of the grid's focused row; invalid when no row is focused.
  QVariant ValorActual(const QString& campo) const;
  virtual QVariant Variable(const QString& nombre) const;
  virtual QStringList Variables() const;

  QString OrdenarPor;

  QWidget* pnlMenosTop;  // the search panel
  QMenu* PopupMenuImprimir;
  QAction* mnuImprimir;
  QAction* mnuDisenarReporte;
  QAction* mnuReporteOriginal;
  // Asks for a template file to store ("Archivo"); empty: none chosen.
  std::function<QString()> PideArchivoPlantilla;
  ModeloReporte* modelo;
  // The grid's pop-up menu (members that have it call CreaMenuGrid).
  QMenu* PopupMenu = nullptr;
  QAction* mnuSumario = nullptr;
  QAction* mnuSumarioGrupo = nullptr;
  QAction* mnuOculltarMostrarElementos = nullptr;

  // The common filters, when the member has them (CreaFiltros*).
  QLineEdit* edNombre = nullptr;
  QDateEdit* dtFechaINI = nullptr;
  QDateEdit* dtFechaFIN = nullptr;
  QLineEdit* edClaveEmpleadoINI = nullptr;
  QLineEdit* edClaveEmpleadoFIN = nullptr;

 signals:
  // The last search asked for ended: its rows are in the grid, or the user was told why not.
  void Buscado();

 public slots:
  void bbBuscarClick();
  void btnOrdenarClick();
  // Hiding the grid's group, filter and sort row also ends its grouping.
  void sbFiltroClick() override;
  virtual void mnuImprimirClick();
  void mnuDisenarReporteClick();
  void mnuReporteOriginalClick();
  void btnAyudaClick();
  void cxViewEmpleadosDblClick();

 protected:
  // The exports of the list screens, under the frame's export title.
  void Exporta(Exportacion formato) override;
  // The member's statement; an error text is shown in a plain box and nothing runs.
  virtual Resultado<Sentencia> Construye() = 0;
  // What a search's read brings back: puts its rows into the grid's model, on
  // the window's thread.
  using PonFilas = std::function<void()>;
  // A search's read, on the frame's worker, on a context of its own.
  using Lectura = std::function<Resultado<PonFilas>(Contexto&)>;
  // The member's read, built on the window's thread from the filters as set
  // now; an error text is shown in a plain box and nothing runs. By default the
  // statement of Construye into modelo.
  virtual Resultado<Lectura> Busca();
  // The grid's model emptied after a failed read.
  virtual void SinFilas();
  // Run after each grid rebuild (summaries and the like).
  virtual void DespuesDeBuscar() {}
  // The grid shows a model of the member's in place of modelo.
  void UsaModelo(ModeloFilas* m);
  // The grid over the frame's model: the field dictionary's titles first, then
  // the columns fitted to them and to the rows.
  void MuestraModelo();

  // Filter controls in the top panel: a label and a control, in order.
  void AgregaFiltro(const QString& etiqueta, QWidget* control);
  // A control placed right after another one of the top panel.
  void AgregaFiltroTras(QWidget* ancla, QWidget* control);
  // Later filters go to a new row of the top panel.
  void NuevaFilaFiltros();
  friend void CreaFiltrosEstatus(TfrmReporte&, QComboBox*&, QComboBox*&);
  // Name, period ("Período del" .. "al") and key range ("Clave de" .. "a");
  // Enter in the name and key edits searches.
  void CreaFiltrosEmpleados(bool periodo, bool claves = true, bool nombre = true, bool enterEnClaves = true,
                            bool enterEnNombre = true);
  // The name and key filters, the period and the user's scope as set now.
  FiltroPeriodo Filtro() const;
  // The grid's pop-up menu: "Sumario", "Sumario por grupo", "Mostrar elementos del grupo".
  void CreaMenuGrid();
  // Column of a field of the grid's model (case-insensitive), -1 when absent.
  int Columna(const QString& campo) const;
  // Count summary of a column of the result ("######"), or a money sum.
  void Cuenta(const QString& campo);
  void Suma(const QString& campo);
  // Enter in an edit runs the search.
  void BuscaConEnter(QLineEdit* edit);
  // Print, design and original entries replaced by one direct print.
  void ImprimeDirecto();
  // The template protocol on a template of the frame.
  virtual void Imprime(ProtocoloPlantilla& p);
  void Disena(ProtocoloPlantilla& p);
  void Original(ProtocoloPlantilla& p);
  // Stores a template file chosen by the user under the report number.
  void Archivo(ProtocoloPlantilla& p);
  // A print group of a further template: "Imprimir", "Diseñar", "Original" and
  // "Archivo", the last three for level 1 only; object names end in `sufijo`.
  void AgregaGrupoPlantilla(QMenu* menu, ProtocoloPlantilla& p, const QString& sufijo);

  TMainForm& main_;

 private:
  DefinicionReporte def_;
  ProtocoloPlantilla plantilla_;
  void LanzaBusqueda();
  void Recibe(int numero, Resultado<PonFilas> r);

  Sentencia ultima_;
  ModeloFilas* datos_;
  TrabajoTerminales* trabajo_;
  Lectura pendiente_;  // the read of the last search asked for, until it starts
  int numero_ = 0;     // the last search asked for; older ones' rows are dropped
  bool buscando_ = false;
  bool barra_ = false;  // the action bar's state before the search
  QHBoxLayout* filtros_;  // the row filters are added to
  QVector<QHBoxLayout*> filasFiltros_;
};

}  // namespace tornix::db25
