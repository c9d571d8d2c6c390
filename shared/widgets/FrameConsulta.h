#pragma once
#include "shared/Conexion.h"

#include <QFrame>

#include <functional>

class QAction;
class QBoxLayout;
class QHBoxLayout;
class QMenu;
class QPushButton;
class QToolButton;

namespace tornix {

class GridKit;

// The read-only lists of every program: a bar of controls beside one grid kit
// grid, and the grid's exports in four formats under the list's title.
class TfraConsulta : public QFrame {
  Q_OBJECT
 public:
  enum class Exportacion { Excel, XML, TXT, HTML };

  // The title of the exports (and of a printed list).
  QString Titulo() const { return titulo_(); }

 public slots:
  void btnExportaExcelClick();
  void btnExportaXLMClick();
  void btnExportaTXTClick();
  void btnExportaHTMLClick();

 protected:
  // The bar above the grid, in a frame of its own with the usual margins, or at
  // its left with none (a list inside a window's page), its controls on top; or
  // at its left under a panel of the list's own controls (panelSuperior_).
  enum class Barra { Arriba, Izquierda, IzquierdaBajoPanel };
  TfraConsulta(QWidget* padre, Barra barra, const QString& nombreGrid, std::function<QString()> titulo);
  // Writes the grid in `formato`, asking for the file first: the grid kit's exports.
  virtual void Exporta(Exportacion formato);

  QWidget* panelSuperior_ = nullptr;
  QWidget* panelBarra_;
  QBoxLayout* barra_;  // the bar's controls, in order
  GridKit* grid_;

 private:
  std::function<QString()> titulo_;
};

// A list that a search fills: a panel of the search's controls on top ending in
// "Buscar", and at the grid's left the bar "Ordenar", "Filtrar" (the grid's
// group, filter and sort row), "Imprimir", "Excel", "Ayuda" and a button with
// the other exports (HTML, XML, TXT), disabled until a search returns rows. The
// exports are the frame's; the list gives the search, the sort, the print and
// the help.
class TfraListaBusqueda : public TfraConsulta {
  Q_OBJECT
 public:
  // `opciones` is the caption of the other exports' button.
  TfraListaBusqueda(QWidget* padre, const QString& nombreGrid, std::function<QString()> titulo,
                    const QString& opciones);

  QWidget* panelBusqueda;  // the search's controls, filaBusqueda() first
  QToolButton* bbBuscar;
  QWidget* spnlBarraIzquierda;
  QToolButton* btnOrdenar;
  QToolButton* sbFiltro;
  QToolButton* btnImprimir;
  QToolButton* btnExportaExcel;
  QToolButton* btnAyuda;
  QToolButton* JvNavIconButton;
  QMenu* PopupMenuExportaciones;
  QAction* mnuExportaHTML;
  QAction* mnuExportaXML;
  QAction* mnuExportaTXT;
  GridKit* cxView;

  // The first row of the search panel; "Buscar" ends it.
  QHBoxLayout* filaBusqueda() const { return filaBusqueda_; }
  // The grid's group, filter and sort row is shown.
  bool Filtros() const { return filtros_; }

 public slots:
  // Shows or hides the grid's group, filter and sort row.
  virtual void sbFiltroClick();
  void mnuExportaHTMLClick();
  void mnuExportaXMLClick();
  void mnuExportaTXTClick();

 private:
  QHBoxLayout* filaBusqueda_;
  bool filtros_ = false;
};

// A list of the server family read over the frame's own connection from
// Tornix.ini: the refresh button, then at the bar's end the four export buttons.
class TfraConsultaConexion : public TfraConsulta {
  Q_OBJECT
 public:
  ~TfraConsultaConexion() override;

  QPushButton* btnRefresh;
  QPushButton* btnExportaExcel;
  QPushButton* btnExportaXLM;
  QPushButton* btnExportaTXT;
  QPushButton* btnExportaHTML;

  // Opens the frame's connection; a refused one is shown and logged.
  bool ConnectDB();

 public slots:
  // Reconnects and reads the grid again.
  void btnRefreshClick();

 protected:
  struct Config {
    QString conexion;          // prefix of the connection's name
    QString grid;              // the grid's name
    QString titulo;            // title of the exports
    QString contexto;          // log context of the connection
    QString contextoConexion;  // log context of a refused connection, when another
    QString refresco;          // the refresh button's caption
    QString exporta[4];        // captions of the Excel, XML, TXT and HTML buttons
    QString hints[4];          // and their tooltips (none when empty)
  };
  TfraConsultaConexion(QWidget* padre, const Config& cfg);
  // Reads the grid; false after logging a failure (the grid keeps what it showed).
  virtual bool AbreDatos() = 0;

  Conexion conexion_;

 private:
  QString contexto_;
  QString contextoConexion_;
};

}  // namespace tornix
