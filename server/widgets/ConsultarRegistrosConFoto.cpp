/*
 * Supplies the titles and cells for the list of pushed photos, while reading, cancelling and
 * display stay in TfraConsultaPorFechas. The constructor sets the row height before starting the
 * first read, because Muestra derives the photo column's width from it.
 */
#include "ConsultarRegistrosConFoto.h"

#include "shared/widgets/GridKit.h"

#include <QHeaderView>
#include <QStandardItem>
#include <QTableView>

namespace tornix {

TfraConsultarRegistrosConFoto* TfraConsultarRegistrosConFoto::Instancia = nullptr;

TfraConsultarRegistrosConFoto::TfraConsultarRegistrosConFoto(QWidget* owner) : TfraConsultaPorFechas(owner) {
  Instancia = this;
  setObjectName(QStringLiteral("fraConsultarRegistrosConFoto"));
  // Rows tall enough to see the photos; the user may resize them.
  gcRegistros->tabla()->verticalHeader()->setDefaultSectionSize(64);
  // Comes last, as it can start a read that calls this class's own virtual methods.
  InitDatos();
}

TfraConsultarRegistrosConFoto::~TfraConsultarRegistrosConFoto() {
  if (Instancia == this) Instancia = nullptr;
}

QStringList TfraConsultarRegistrosConFoto::Titulos() const {
  // Eleven titles for the eleven cells of Fila: three values, five date parts, the photo at index
  // 8 and two more values.
  return {QStringLiteral("ID"),
          QStringLiteral("Nombre"),
          QStringLiteral("Fecha"),
          QStringLiteral("Año"),
          QStringLiteral("Mes"),
          QStringLiteral("Día Mes"),
          QStringLiteral("Día Semana"),
          QStringLiteral("Día Año"),
          QStringLiteral("Foto"),
          QStringLiteral("Clave Departamento"),
          QStringLiteral("Descripción Departamento")};
}

TfraConsultaPorFechas::HazFila TfraConsultarRegistrosConFoto::Fila() const {
  // Here l.fila serves as the photo's key; it differs for each row of a read, so no two cells
  // share a picture.
  return [](const server::FilaValores& q, Lectura& l) -> QList<QStandardItem*> {
    QList<QStandardItem*> f{Celda(q.value(0)), Celda(q.value(1)), Celda(q.value(2))};
    f << CeldasFecha(q.value(2).toDateTime());
    // Every pushed photo is its own picture.
    f << DelegadoFoto::Celda(q.value(3).toByteArray(), l.fila) << Celda(q.value(4)) << Celda(q.value(5));
    return f;
  };
}

}  // namespace tornix
