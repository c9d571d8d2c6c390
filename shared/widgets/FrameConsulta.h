#pragma once
#include "shared/Conexion.h"

#include <QFrame>

#include <functional>

class QBoxLayout;
class QPushButton;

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
  // its left with none (a list inside a window's page), its controls on top.
  enum class Barra { Arriba, Izquierda };
  TfraConsulta(QWidget* padre, Barra barra, const QString& nombreGrid, std::function<QString()> titulo);
  // Writes the grid in `formato`, asking for the file first: the grid kit's exports.
  virtual void Exporta(Exportacion formato);

  QWidget* panelBarra_;
  QBoxLayout* barra_;  // the bar's controls, in order
  GridKit* grid_;

 private:
  std::function<QString()> titulo_;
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
