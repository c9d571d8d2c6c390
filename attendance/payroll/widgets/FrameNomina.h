#pragma once
#include "attendance/payroll/FilasNomina.h"
#include "attendance/payroll/ImportaCatalogos.h"
#include "attendance/payroll/Importacion.h"
#include "attendance/context/LoginAparte.h"
#include "terminales/TrabajoTerminales.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QBoxLayout;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class QTableWidget;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace tornix {
class GridKit;
}
namespace tornix::db25 {
class TMainForm;
class LecturaLista;
class ModeloFilasConsulta;
enum class TipoExporta;
}  // namespace tornix::db25

namespace tornix::nomina {

struct PaginaImportacion;

// `enHilo(ctx, paso)` on `trabajo`'s thread over a context of its own of the
// login of `ctx`, made and freed there; `alTerminar` gets its Resultado on
// `ventana`'s thread, or why the context did not open. False while another run
// is in progress.
template <class F, class G>
bool EnContextoAparte(TrabajoTerminales& trabajo, const db25::Contexto& ctx, QObject* ventana, F enHilo, G alTerminar) {
  return trabajo.Tarea(
      [login = db25::LoginAparte::De(ctx), enHilo = std::move(enHilo)](PasoTerminal& p) mutable {
        using R = std::decay_t<std::invoke_result_t<F&, db25::Contexto&, PasoTerminal&>>;
        auto aparte = login.Abre();
        if (!aparte) return R(Error{aparte.error(), aparte.codigo()});
        return R(enHilo(**aparte, p));
      },
      ventana, std::move(alTerminar));
}

// What tells the payroll frames apart in the parts they share.
struct DefFrameNomina {
  QString modo;             // the lookup dialogs' mode ("NOI5", "NomiPAQ", ...)
  QString tituloImpresion;  // page header of the printed selection
  const char* imprimir;     // name of the tool bar's print button
  QString ayuda;            // help topic
};

// What the payroll frames share: the top bar, the page control with the
// employee selection page (four key filters with their lookups, name, key range,
// the preview list and its tool bar: sort, print, the four grid exports, help),
// and the spreadsheet-like result grids.
class FrameNomina : public QWidget {
  Q_OBJECT
 public:
  FrameNomina(db25::TMainForm& main, DefFrameNomina def, QWidget* parent);

  // The keys in force (the labels a lookup or Enter filled) and the other filters.
  FiltroEmpleados Filtro() const;
  // A calculation, a file's write or an import is running on the frame's worker.
  bool Corriendo() const { return trabajo_.Corriendo(); }
  // The employee list's rows are on their way (read on a worker of the list's
  // own, on a context of its own of the window's login).
  bool Buscando() const;

  QTabWidget* sPageControl;
  QWidget* tsEmpleados;
  QPushButton *btnNuevo, *btnGuardar;
  QLabel* lblArchivo;
  QSpinBox *edClaveDepartamento, *edClaveCalendario, *edClavePuesto, *edClaveSucursal;
  QLabel *lblClaveDepartamento, *lblClaveCalendario, *lblClavePuesto, *lblClaveSucursal;
  QLabel *lblDescripcionDepartamento, *lblDescripcionCalendario, *lblDescripcionPuesto, *lblDescripcionSucursal;
  QLineEdit* edNombre;
  QSpinBox *edClaveEmpleadoINI, *edClaveEmpleadoFIN;
  QPushButton* bbBuscar;
  GridKit* DBGEmpleados;
  QWidget* spnlBarraIzquierda;
  QToolButton *btnOrdenar, *btnImprimir, *btnExportaExcel, *btnAyuda, *btnOpciones;
  QPushButton* btnAyudaTop;  // "Ayuda (F1)" of the top bar

 public slots:
  void bbBuscarClick();
  void btnOrdenarClick();
  // The selection as a table under its page header, in the preview.
  void btnImprimirClick();
  void btnExportaExcelClick();
  void mnuExportaHTMLClick();
  void mnuExportaXMLClick();
  void mnuExportaTXTClick();
  void btnAyudaClick();
  virtual void Nuevo();

 protected:
  // A page added to the page control, with a vertical layout.
  QWidget* pagina(const char* nombre, const QString& titulo, QVBoxLayout** cuerpo);
  // The mode box ("Exportaciones", "Importaciones") and the bold connection
  // label "Sin conexión" in the top bar.
  void BarraDeModo(QComboBox** modo, QLabel** conexion);
  // Triple overtime pulls in double; dropping double drops triple.
  static void EnlazaDoblesTriples(QCheckBox* dobles, QCheckBox* triples);
  virtual QString TemaAyuda() const { return def_.ayuda; }
  // A result grid calculated on the worker: `calcula(ctx)` on a context of its
  // own gives the grid, or nothing when there were no rows (then `sinFilas` in
  // the plain box), or the error; the grid shown in `destino`. Ignored while
  // another run is on.
  using Calculo = std::function<Resultado<std::optional<Rejilla>>(db25::Contexto&)>;
  void Calcula(QTableWidget* destino, const QString& sinFilas, Calculo calcula);
  // A file written on the worker by `escribe`; its error in the error box, else
  // `alGuardar` on the window.
  void Guarda(std::function<Resultado<>()> escribe, std::function<void()> alGuardar);
  // Runs an import of the page on the worker over a context of its own: the
  // progress bar shown while it runs; the errors `importa` gathers in error
  // boxes after it; a stop shows its message and leaves the bar; at the end the
  // bar hides and the attendance list is read again.
  using Importacion = std::function<ResultadoImportacion(db25::Contexto&, const Avance&, QStringList& errores)>;
  void Importa(const PaginaImportacion& p, int filas, CatalogoDestino lista, Importacion importa);
  // The frame's worker, for a member's own work there (its outside connections
  // live on its thread).
  TrabajoTerminales& trabajo() { return trabajo_; }
  db25::TMainForm& main_;
  QString ordenarPor_ = QStringLiteral("Nombre");
  bool conReferencia_ = true;  // the selection lists Referencia and RFC

 private:
  // The employee list's export: the file chosen, then written on the worker.
  void Exporta(db25::TipoExporta tipo);
  void claveIntro(QSpinBox* ed, QLabel* clave, QLabel* descripcion, const QString& que);
  QWidget* barra_;
  void MuestraEmpleados(Resultado<db25::FilasConsulta> r);
  db25::ModeloFilasConsulta* modeloEmpleados_;
  db25::LecturaLista* lecturaEmpleados_;
  DefFrameNomina def_;
  QPointer<QProgressBar> barraEnCurso_;  // the progress bar of the import in progress
  TrabajoTerminales trabajo_{QStringLiteral("Nomina")};
};

// A control with its name as objectName.
template <class W>
W* Nombrado(W* w, const char* nombre) {
  w->setObjectName(QLatin1String(nombre));
  return w;
}
// A date edit "dd/MM/yyyy" on today; the radio group "Redondeo" (ids 0 whole
// hours, 1 half hours, 2 fraction) added to the layout.
QDateEdit* NuevaFecha(const char* nombre);
QButtonGroup* NuevoRedondeo(QWidget* padre, const QString& titulo, int porDefecto, QBoxLayout* destino);

// Shows a result grid in a spreadsheet-like table whose cells the user may
// edit (row 0 in the fixed header, column 0 in the fixed row numbers); reads
// it back as it stands.
QTableWidget* NuevaRejilla(const char* nombre, QWidget* parent);
void MuestraRejilla(QTableWidget* t, const Rejilla& r);
Rejilla LeeRejilla(const QTableWidget* t);

// How a column of a result grid shows (columns counted as in the Rejilla):
// alignment, decimals of its numbers (-1: as they come; with thousands
// separators when `miles`), least width in pixels (else fitted to the content).
// Dates always show "dd/mm/yyyy".
struct FormatoColumna {
  int columna;
  Qt::Alignment alineacion = Qt::AlignLeft;
  int decimales = -1;
  bool miles = false;
  int ancho = 0;
};
void FormateaRejilla(QTableWidget* t, const QVector<FormatoColumna>& formatos);
// The movement grids' columns 1 to `columnas`: key, name, date, code,
// description, value (two decimals), end date or reference, reference.
QVector<FormatoColumna> FormatoMovimientos(int columnas);

// An import page: source and target grids, the import button, its progress bar.
struct PaginaImportacion {
  QWidget* pagina;
  QPushButton *abrir, *importar;
  QLabel* archivo;
  QProgressBar* progreso;
  QTableView *origen, *destino;
};
// Rows a page shows of its source at most; the rest are imported all the same.
constexpr int kMaxFilasOrigen = 10000;
// The source rows on the left of an import page (at most kMaxFilasOrigen, with a
// notice of the rest); the attendance table on the right.
void MuestraOrigen(QTableView* v, const TablaOrigen& t);
void MuestraDestino(QTableView* v, const QSqlDatabase& db, CatalogoDestino lista);
// Whether the attendance list of the view is open (read without error).
bool DestinoAbierto(const QTableView* v);
// A file name from a save dialog; empty when cancelled or blank.
QString NombreParaGuardar(QWidget* padre, const QString& propuesto, const QString& extension, const QString& filtro);
// Writes the bytes, replacing the file; the error text when it fails.
Resultado<> GuardaArchivo(const QString& archivo, const QByteArray& bytes);

PaginaImportacion NuevaPaginaImportacion(QTabWidget* control, const char* nombre, const QString& titulo,
                                         const char* abrir, const char* etiqueta, const char* importar,
                                         const char* progreso);

}  // namespace tornix::nomina
