#pragma once
#include "shared/Conexion.h"
#include "terminales/TrabajoTerminales.h"
#include "shared/widgets/ModeloLista.h"
#include "SeleccionarEstaciones.h"

#include <QDialog>
#include <QString>

#include <atomic>
#include <memory>
#include <vector>

class QBoxLayout;
class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tornix {

class CZKEM;
class ColumnaSel;
class GridKit;
class SesionTerminal;

namespace lote {
// Result codes of the per-terminal routines.
enum Codigo { Ok = 0, SinConexion = 3, ClaveEscritura = 4, SinRegistros = 4, ClaveLectura = 6, Falla = -1 };
enum class Conjunto { Escritura, Lectura };
// "Status" text of a result code.
QString TextoResultado(Conjunto c, int codigo, int leidos = 0, int nuevos = 0);
// The communication key of a station as the number sent; 0 when the row is
// missing, the text is not a number or the read fails (logged under `contexto`).
int TraePassword(const Conexion& c, int estacion, const QString& contexto);
int TraePassword(const QSqlDatabase& db, int estacion, const QString& contexto);
// The four export buttons of a result grid (btnExportaExcel, btnExportaXLM,
// btnExportaTXT, btnExportaHTML), added to `barra`, exporting under `titulo`.
void BotonesExporta(QBoxLayout* barra, GridKit* grid, const QString& titulo);
// Stores a station's communication key (PasswordFB) as typed, in its own
// transaction; false after logging the failure under `contexto`.
bool UpdatePassword(const Conexion& c, int estacion, const QString& clave, const QString& contexto);
bool UpdatePassword(const QSqlDatabase& db, int estacion, const QString& clave, const QString& contexto);
}  // namespace lote

class TfrmTerminalesLote;

// One terminal's turn of a batch run, on the dialog's worker thread: what the
// per-terminal routine knows and may do. It touches no widget: texts and cells
// go to the dialog queued.
class PasoLote {
 public:
  PasoLote(PasoTerminal& p, const TfrmTerminalesLote& d);

  const QString ip;
  const int estacion;
  // Records read and stored (the reading set's counters).
  int leidos = 0, nuevos = 0;

  // The dialog's status line.
  void Status(const QString& texto);
  // A cell of a member's column (Columna index) in this terminal's row; an invalid value shows blank.
  void PonCelda(int columna, const QVariant& valor);
  // This row's model and serial as the terminal reported them (the grid only).
  void PonTerminal(const QString& modelo, const QString& serial);
  // "Cancelar" was pressed: a routine with items of its own may stop between them.
  bool Cancelado() const { return paso_.Cancelado(); }
  // The program ends (TfrmTerminalesLote::Interrumpe): a routine stops between
  // its items, leaving the rest for the next run.
  bool Interrumpido() const;
  // The run's own connection on this thread (invalid when it cannot be opened).
  QSqlDatabase db();
  // The station's communication key as the number sent (0 when missing or unreadable).
  int TraePassword();

  // The per-terminal connection protocol: the station's key, Connect_Net; on
  // failure the status line gets its text and the result is the set's code (3,
  // or the key-refused code). On success the session is open and its model and
  // serial read, the device not yet disabled.
  int ConectaTerminal(SesionTerminal& sesion, QString& modelo, QString& serial);
  // The same without reading model and serial.
  int ConectaTerminal(SesionTerminal& sesion);

  PasoTerminal& paso() { return paso_; }

 private:
  PasoTerminal& paso_;
  const TfrmTerminalesLote& d_;
};

// A modal dialog that applies one operation to every ticked station of its grid,
// one after another, with a cancel test between stations and a result text each.
// Members give the caption, the action control, the texts and the per-terminal
// routine. The routine runs on the dialog's worker thread (TrabajoTerminales):
// the window keeps answering, shows each row's progress and result as they come
// and takes "Cancelar" at any time; the run stops before the next terminal.
class TfrmTerminalesLote : public QDialog {
  Q_OBJECT
 public:
  struct Config {
    QString caption;
    QString accion;       // objectName of the action control
    QString textoAccion;  // its caption
    QString contexto;     // log context
    lote::Conjunto conjunto = lote::Conjunto::Escritura;
    QString textoInicio;             // status text when a run starts
    QString textoProgreso;           // "Status" text while a terminal is handled (empty: none)
    bool avisaSinSeleccion = false;  // end text "... No se seleccionaron terminales"
    // The record's progress text comes before the cancel test (else after it).
    bool cancelaTrasProgreso = false;
    QString textoCancelado = QStringLiteral("Proceso cancelado por el usuario");
    QString contextoTabla;  // context of the line of a list that cannot be opened (empty: contexto)
    // Columns a member adds after "Serial": caption and the name a run finds it by.
    struct Columna {
      QString caption, nombre;
    };
    QVector<Columna> columnas;
    bool sinUSB = false;  // stations whose IP contains "USB" are not listed
    QString errorTabla = QStringLiteral("Error al abrir la tabla de Terminales");  // log line of a list not read
  };
  TfrmTerminalesLote(QWidget* parent, const Config& cfg);
  ~TfrmTerminalesLote() override;

  bool bCancelar = false;

  // Reads the terminal list on the worker, on a connection of its own; the grid
  // fills when the rows arrive (ticks cleared) and the action and "Sel" wait
  // for them. Asked during a run or another read, it reads once that ends.
  void InitDatos();
  // A run was started and has not ended yet.
  bool Corriendo() const { return corrida_; }
  // The terminal list is on its way.
  bool LeyendoTerminales() const { return leyendo_; }
  const QString& Contexto() const { return cfg_.contexto; }
  lote::Conjunto Conjunto() const { return cfg_.conjunto; }

  // Grid items of a record, by the item numbers of the grid (0 "Sel", 1 "Status", 2 "Estación", ...).
  int Registros() const;
  bool Sel(int fila) const;
  void PonSel(int fila, bool si);
  QString StatusDe(int fila) const;
  void PonStatus(int fila, const QString& texto);
  // Grid column of a column name, ignoring case ("columnStatus", "Estacion",
  // "Descripcion", "IP", "Modelo", "Serial", then the member's); 0 when none.
  int Columna(const QString& nombre) const;
  // A cell as shown.
  QVariant Celda(int fila, int columna) const;

  GridKit* gcTerminales = nullptr;
  QCheckBox* cbSelTerminales = nullptr;
  QPushButton* btnCancelar = nullptr;
  QPushButton* btnAccion = nullptr;
  QLabel* pnlStatus = nullptr;

 public slots:
  void cbSelTerminalesClick();
  void btnCancelarClick();
  void gcTerminalesDBTableViewCellClick(const QModelIndex& celda);
  // The run: the action control's click. It returns at once; the end shows in
  // pnlStatus and in the signal Concluida.
  void Ejecuta();
  // A run in progress keeps the dialog open.
  void reject() override;
  // The program ends: the run stops as with "Cancelar", and the terminal in
  // progress between its items (PasoLote::Interrumpido).
  void Interrumpe();

 signals:
  // A run ended (also when cancelled), after its end texts.
  void Concluida();
  // The terminal list arrived and the grid shows it.
  void TerminalesLeidas();

 protected:
  // The member's operation for one terminal, on the worker thread: returns its
  // result code and, for the reading set, sets the records read and stored. It
  // reads only what the window fixed before the run (AntesDeEjecutar, AlIniciar).
  virtual int ProcesaTerminal(PasoLote& p) = 0;
  // Before the loop, on the window: false ends the run without touching a terminal.
  virtual bool AntesDeEjecutar() { return true; }
  // After the loop of a run that was not cancelled; `total` is the sum of the new records.
  virtual void AlConcluir(bool huboSeleccion, int total);
  // After the start texts, on the window, before the run goes to the worker.
  virtual void AlIniciar() {}
  // On the worker before the first terminal (no terminal: ip empty, station 0).
  virtual void PreparaCorrida(PasoLote&) {}
  // "Status" text of a result code (the set's texts).
  virtual QString TextoStatus(int codigo, int leidos, int nuevos) const;

  // The row being handled by the run (-1 outside a run).
  int FilaEnCurso() const { return filaEnCurso_; }
  // A row's model and serial as the terminal reported them (the grid only).
  void PonTerminal(int fila, const QString& modelo, const QString& serial);
  // A cell of a member's column (Columna index); an invalid value shows blank.
  void PonCelda(int fila, int columna, const QVariant& valor);
  // A member's destructor calls it first: the terminal in progress ends before
  // the member's fields go (its routine may still be using them).
  void TerminaCorrida();

  void Status(const QString& texto);
  QVBoxLayout* pnlArriba = nullptr;  // members put their own controls here
  QVBoxLayout* pnlAbajo = nullptr;   // below the terminal grid
  Config cfg_;
  QString carpeta_;

 private:
  // A terminal of the list and the status text of its last pass.
  struct FilaLote {
    QString status;
    DatosEstacion terminal;    // no key
    QVector<QVariant> extras;  // the member's columns
  };
  ModeloLista<FilaLote>* modelo_;
  ColumnaSel* sel_;
  bool selAlPresionar_ = false, presionado_ = false;
  int filaEnCurso_ = -1;
  QStringList nombres_;  // column names, in grid order
  // The run in progress: its rows, whether any was ticked, the new records so far.
  QVector<int> filasCorrida_;
  bool huboSeleccion_ = false;
  int total_ = 0;
  bool corrida_ = false;      // a run's end has not reached the window yet
  bool leyendo_ = false;      // the list's read is on the worker
  bool otraLectura_ = false;  // InitDatos came while the worker was busy
  struct ListaLeida;
  void MuestraTerminales(const ListaLeida& l);
  void AlIniciarTerminal(int indice);
  void AlDato(int indice, int clave, const QVariant& valor);
  void AlTerminarTerminal(int indice, const ResultadoPaso& r);
  void AlConcluirCorrida(bool cancelado);
  void ConcluyeCorrida(bool cancelado);
  std::unique_ptr<TrabajoTerminales> trabajo_;
  std::atomic<bool> interrumpida_{false};
  friend class PasoLote;
};

}  // namespace tornix
