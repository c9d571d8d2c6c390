#pragma once
#include "attendance/payroll/ConexionContpaq.h"
#include "FrameNomina.h"

#include <optional>

class QCheckBox;
class QDateEdit;
class QButtonGroup;

namespace tornix::nomina {

// The movement and vacation files of NomiPAQ and CONTPAQ i, and the imports
// from their tables (Paradox files for NomiPAQ, SQL Server for CONTPAQ i). The
// SQL Server connection is opened and read on the frame's worker.
class FrameNomiPaq : public FrameNomina {
  Q_OBJECT
 public:
  FrameNomiPaq(db25::TMainForm& main, bool contpaq, QWidget* parent);
  ~FrameNomiPaq() override;

  QDateEdit *dtFechaINI, *dtFechaFIN, *dtFechaINIVacaciones, *dtFechaFINVacaciones;
  QComboBox* cbTipoDeNomina;
  QSpinBox *edPeriodo, *edHorasExtras;
  QCheckBox *cbExportarFaltasPorAusentismo, *cbExportarRetardos, *cbExportarDiasTrabajados,
      *cbExportarHorasExtrasDobles, *cbExportarHorasExtrasTriples, *cbFraccionesDecimales, *cbExportarIncidenciasVarias,
      *cbReferencia, *cbReferenciaVacaciones;
  QLineEdit *edAusentismo, *edRetardos, *edDiasTrabajados, *edClaveTiempoExtraDoble, *edClaveTiempoExtraTriple;
  QButtonGroup* rgRedondeo;
  QPushButton *bbCalcular, *btnVacaciones;
  QTableWidget *pgIncidencias, *pgVacaciones;
  QWidget *tsExportar, *tsVacaciones;
  // CONTPAQ i only.
  QComboBox* cbExportaImporta = nullptr;
  QLabel* lblDBConexion = nullptr;
  QLineEdit *edServidor = nullptr, *edDataBase = nullptr, *edUsuario = nullptr, *edClave = nullptr;

 public slots:
  void Nuevo() override;
  void bbCalcularClick();
  void btnVacacionesClick();
  void btnGuardarClick();
  // The four values become the kept connection, then Conectar.
  void btnConectarClick();
  // Opens the kept connection on the worker; what is missing is told first, and
  // a refusal shows the server's text once it comes back.
  void Conectar();
  // Closes the connection and edits the kept one; confirmed, Conectar.
  void btnGenerarConexionClick();
  void cbExportaImportaChange();
  // CONTPAQ i: any change of page opens again the attendance lists that are closed.
  void sPageControlChange();

 private:
  void cierraConexion();
  void abre(int pagina);
  void importa(int pagina);
  bool contpaq_;
  PaginaImportacion paginas_[4];
  TablaOrigen tablas_[4];
  bool abiertas_[4] = {false, false, false, false};
  QWidget* tsDBContpaq_ = nullptr;
  QString odbc_;  // the name of the ODBC connection, which lives on the worker's thread
  bool conectado_ = false;
  std::optional<contpaq::DatosConexion> conexion_;  // in memory only, for the frame's life
};

class TfrmNomiPAQ : public FrameNomiPaq {
  Q_OBJECT
 public:
  explicit TfrmNomiPAQ(db25::TMainForm& main, QWidget* parent = nullptr);
};

class TfrmContPAQiNominas : public FrameNomiPaq {
  Q_OBJECT
 public:
  explicit TfrmContPAQiNominas(db25::TMainForm& main, QWidget* parent = nullptr);
};

}  // namespace tornix::nomina
