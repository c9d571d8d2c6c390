#pragma once
// The batch writers of access data and messages: a grid of ticked entries (zones,
// groups or users) above the terminal batch grid; every ticked entry goes to
// every ticked terminal, one terminal at a time, each connected by the
// enrollment family's convention and always enabled again and disconnected.
// The entries ticked when the run starts go to the run's worker; "Cancelar"
// also stops between the entries of a terminal. The entry list is read on
// the dialog's reader, on a connection of its own; the grid fills when the
// rows arrive and the action waits for them.

#include "CatalogoEnroll.h"
#include "ConexionTerminal.h"
#include "terminales/TrabajoTerminales.h"
#include "terminales/widgets/TerminalesLote.h"

#include <functional>

class QCheckBox;

namespace tornix {
class ColumnaSelClic;
}

namespace tornix::enroll {

class TfrmLoteAcceso : public TfrmTerminalesLote {
  Q_OBJECT
 public:
  struct Textos {
    QString caption, contexto, accion = QStringLiteral("btnActualizarTerminales");
    QString textoAccion = QStringLiteral("Actualizar terminales");
    QString grid, check;  // entry grid and its "Sel" box ("gcZonasHorarias", "cbSelZH")
    QString pregunta;     // the confirmation before a run
    QString sinEntradas;  // no entry rows
    QString tituloSinEntradas = QStringLiteral("Tornix Server");
    QString errAbrir;             // log line of an entry list that cannot be opened
    bool controlAcceso = true;    // terminals without access control (GetACFun 0) get nothing
    bool erroresCuentan = false;  // a refused entry ends the terminal "with errors"
  };
  TfrmLoteAcceso(QWidget* parent, const Textos& t);
  ~TfrmLoteAcceso() override;

  // The entry list's read and the terminals' started.
  void InitDatos();
  // The entry list or the terminal list is on its way.
  bool Leyendo() const { return lector_.Corriendo() || LeyendoTerminales(); }

  // Entry rows and their ticks.
  int Entradas() const;
  const FilaCatalogo& Entrada(int r) const;
  bool EntradaMarcada(int r) const;
  void MarcaEntrada(int r, bool si);

  GridKit* gcEntradas;
  QCheckBox* cbSelEntradas;

 public slots:
  void cbSelEntradasClick();

 protected:
  // The entry list as read: column titles, rows (`ok` false when it cannot be
  // read, logged by the reader) and a member's own rows read with them.
  struct ListaEntradas {
    QStringList titulos;
    QVector<FilaCatalogo> filas;
    bool ok = false;
    QVector<FilaCatalogo> detalle;
  };
  using LecturaEntradas = std::function<ListaEntradas(const QSqlDatabase&)>;
  // The entry list's read: taken on the window (what it needs copied in), run
  // on the reader's thread; it touches no control.
  virtual LecturaEntradas LeeEntradas() const = 0;
  // The read of a catalogue's list (`def`'s titles and rows) under this dialog's log context.
  LecturaEntradas LecturaCatalogo(DefCatalogo def) const;
  // After the entry grid was filled, with what was read.
  virtual void AlCargarEntradas(const ListaEntradas&) {}
  // On the run's worker, before the entries of a connected terminal; false ends
  // the terminal with an error.
  virtual bool AntesDeEntradas(PasoLote&, CZKEM&, const HechosTerminal&) { return true; }
  // Whether the entry loop runs on this terminal (from what was fixed before the run).
  virtual bool RecorreEntradas() const { return true; }
  // On the run's worker: one ticked entry `f` (row `r` of `n`); false when the
  // terminal did not take it.
  virtual bool EscribeEntrada(PasoLote& p, CZKEM& zk, const HechosTerminal& h, const FilaCatalogo& f, int r,
                              int n) = 0;

  int ProcesaTerminal(PasoLote& p) override;
  bool AntesDeEjecutar() override;
  QString TextoStatus(int codigo, int leidos, int nuevos) const override;
  void Log(const QString& mensaje, const QString& error = {}) const;

  Textos t_;

 private:
  // The ticked entries of the run (row and values) and the number of rows.
  QVector<std::pair<int, FilaCatalogo>> marcadas_;
  int totalEntradas_ = 0;
  ModeloLista<FilaCatalogo>* entradas_ = nullptr;
  ColumnaSelClic* selEntradas_;
  void MuestraEntradas(const ListaEntradas& l);
  TrabajoTerminales lector_{QStringLiteral("EntradasLote")};
};

}  // namespace tornix::enroll
