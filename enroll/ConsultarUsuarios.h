#pragma once
// The read-only list of every terminal user with the descriptions of its role,
// department, group and zones and its active photo, refreshed on request and
// exported in four formats.

#include "shared/Conexion.h"

#include <QWidget>

class QPushButton;
class QStandardItemModel;

namespace tornix {
class GridKit;
}

namespace tornix::enroll {

class TfraConsultarUsuarios : public QWidget {
  Q_OBJECT
 public:
  explicit TfraConsultarUsuarios(QWidget* parent = nullptr);
  ~TfraConsultarUsuarios() override;

  bool ConnectDB();
  bool OpenDataRegistros();

  GridKit* gcUsuarios;
  QPushButton *btnRefresh, *btnExportaExcel, *btnExportaXLM, *btnExportaTXT, *btnExportaHTML;

 public slots:
  void btnRefreshClick();
  void btnExportaExcelClick();
  void btnExportaXLMClick();
  void btnExportaTXTClick();
  void btnExportaHTMLClick();

 private:
  Conexion conexion_;
  QStandardItemModel* modelo_;
};

}  // namespace tornix::enroll
