#pragma once
#include "shared/Conexion.h"

#include <QFrame>

class QHBoxLayout;
class QPushButton;

namespace tornix {

class GridKit;

// The read-only query frames of the server: a bar with the refresh and the four
// export buttons, one grid and the frame's own connection.
class TfraConsultaServidor : public QFrame {
  Q_OBJECT
 public:
  ~TfraConsultaServidor() override;

  QPushButton* btnRefresh;
  QPushButton* btnExportaExcel;
  QPushButton* btnExportaXLM;
  QPushButton* btnExportaTXT;
  QPushButton* btnExportaHTML;

  // The frame's connection from Tornix.ini; a refused connection is shown and logged.
  bool ConnectDB();

 public slots:
  // Reconnects and reads the grid again.
  void btnRefreshClick();
  void btnExportaExcelClick();
  void btnExportaXLMClick();
  void btnExportaTXTClick();
  void btnExportaHTMLClick();

 protected:
  struct Config {
    QString conexion;          // prefix of the connection's name
    QString grid;              // the grid's name
    QString tituloExporta;     // title of the export dialogs
    QString contextoConexion;  // log context of a refused connection, when not "TornixServer"
  };
  TfraConsultaServidor(QWidget* owner, const Config& cfg);
  // Reads the grid; false after logging a failure (the grid keeps what it showed).
  virtual bool AbreDatos() = 0;

  // The bar: controls of the frame go before the refresh button.
  QHBoxLayout* barra_;
  GridKit* grid_;
  Conexion conexion_;

 private:
  Config cfg_;
};

}  // namespace tornix
