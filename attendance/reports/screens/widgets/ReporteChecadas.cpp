/*
 * Searches punches between two instants, optionally of one type, and exports the filtered rows to
 * a punch file. Construye adds the hours and the type to the common filters from Filtro(). The
 * export copies the rows out of the last result, then lets the worker write them while escribe_
 * blocks a second export. The worker's outcome comes back to the frame, which clears the flag and
 * tells the user.
 */
#include "ReporteChecadas.h"

#include "attendance/context/Avisos.h"
#include "attendance/processing/RegistroManual.h"
#include "attendance/shell/Main.h"
#include "shared/widgets/GridKit.h"
#include "terminales/TrabajoTerminales.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QMenu>
#include <QTimeEdit>

namespace tornix::db25 {

TfrmReporteChecadas::TfrmReporteChecadas(TMainForm& main, QWidget* parent)
    : TfrmReporte(
          main,
          {-9, QStringLiteral("checadas"), QStringLiteral("Reporte de checadas"), QStringLiteral("Reporte de Checadas"),
           QStringLiteral("1"), QStringLiteral("pnlTop"), QStringLiteral("cxViewChecadas")},
          parent) {
  setObjectName(QStringLiteral("frmReporteChecadas"));
  CreaFiltrosEmpleados(true);
  dtHoraINI = new QTimeEdit(QTime(0, 0), pnlMenosTop);
  dtHoraINI->setObjectName(QStringLiteral("dtHoraINI"));
  dtHoraFIN = new QTimeEdit(QTime(0, 0), pnlMenosTop);
  dtHoraFIN->setObjectName(QStringLiteral("dtHoraFIN"));
  for (QTimeEdit* t : {dtHoraINI, dtHoraFIN}) t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
  AgregaFiltro(QStringLiteral("Hora"), dtHoraINI);
  AgregaFiltro(QStringLiteral("Hora"), dtHoraFIN);
  cbTipoChecada = new QComboBox(pnlMenosTop);
  cbTipoChecada->setObjectName(QStringLiteral("cbTipoChecada"));
  AgregaFiltro(QStringLiteral("Tipo checada"), cbTipoChecada);
  mnuExportaChecadas = PopupMenuExportaciones->addAction(QStringLiteral("Exportar a DAT (Uno interno)"));
  mnuExportaChecadas->setObjectName(QStringLiteral("mnuExportaChecadas"));
  mnuExportaChecadas->setToolTip(
      QStringLiteral("Exporta los registros de checas par ser integradas en otra base de datos"));
  connect(mnuExportaChecadas, &QAction::triggered, this, &TfrmReporteChecadas::mnuExportaChecadasClick);
  CreaMenuGrid();
  // Runs last because it fills cbTipoChecada, which must exist by then.
  TraeTipos();
}

void TfrmReporteChecadas::TraeTipos() {
  const QStringList tipos = TiposChecada(main_.ctx().db());
  if (tipos.isEmpty()) {
    avisos::Informacion(QStringLiteral("Error: Se han suprido los tipos de checada"));
    return;
  }
  cbTipoChecada->clear();
  cbTipoChecada->addItems(tipos);
  cbTipoChecada->addItem(QStringLiteral("Todos"));
  cbTipoChecada->setCurrentIndex(cbTipoChecada->count() - 1);
}

Resultado<Sentencia> TfrmReporteChecadas::Construye() {
  const FiltroPeriodo p = Filtro();
  FiltroChecadas f;
  f.empleados = p.empleados;
  // Date and time are joined into one instant at each end: 1 March 08:00 to 3 March 10:00 is
  // passed as a single span, not as a daily window.
  f.desde = QDateTime(dtFechaINI->date(), dtHoraINI->time());
  f.hasta = QDateTime(dtFechaFIN->date(), dtHoraFIN->time());
  if (cbTipoChecada->count() > 0 && cbTipoChecada->currentIndex() != cbTipoChecada->count() - 1)
    f.tipo = TipoDeElemento(cbTipoChecada->currentText());
  f.departamentoUsuario = p.departamentoUsuario;
  f.proyectoUsuario = p.proyectoUsuario;
  f.orden = p.orden;
  return SentenciaChecadas(f);
}

void TfrmReporteChecadas::DespuesDeBuscar() { Cuenta(QStringLiteral("NumChecada")); }

// The rows are taken from the grid here; the file is written on the worker (a
// click while one is written is ignored).
void TfrmReporteChecadas::mnuExportaChecadasClick() {
  if (Corriendo()) return;
  const QVector<int> filas = cxView->filasFiltradas();
  if (filas.isEmpty()) {
    avisos::Informacion(QStringLiteral("Seleccione un conjunto de checadas"));
    return;
  }
  // The name carries the time to the second: 5 March 2024, 14:07:09 gives
  // 240305140709_Checadas.dat. The member is set before the write starts, so ultimoArchivo()
  // already names the file while Corriendo() is true.
  archivo_ = main_.ctx().gDirectorio + QStringLiteral("Checadas/") +
             QDateTime::currentDateTime().toString(QStringLiteral("yyMMddHHmmss")) + QStringLiteral("_Checadas.dat");
  const TablaReporte& t = resultado();
  QVector<LineaChecada> lineas;
  // The values are copied out here so that the task holds its own lines and reads neither the grid
  // nor the result table, which a later search may replace.
  lineas.reserve(filas.size());
  for (int r : filas)
    lineas.push_back({t.valor(r, QStringLiteral("ClaveEmpleado")).toInt(),
                      t.valor(r, QStringLiteral("Estacion")).toInt(), t.valor(r, QStringLiteral("Fecha")).toDateTime(),
                      t.valor(r, QStringLiteral("NumOrigen")).toInt()});
  escribe_ = trabajo().Tarea(
      [archivo = archivo_, lineas = std::move(lineas)](PasoTerminal&) { return AnexaArchivoChecadas(archivo, lineas); },
      this,
      [this, archivo = archivo_](const Resultado<>& r) {
        // Cleared before the outcome is looked at, so a failed write also lets the next export
        // start.
        escribe_ = false;
        if (!r) {
          avisos::Error(r.error());
          return;
        }
        avisos::Informacion(QStringLiteral("Se generó el archivo: ") + QDir::toNativeSeparators(archivo));
      });
}

}  // namespace tornix::db25
