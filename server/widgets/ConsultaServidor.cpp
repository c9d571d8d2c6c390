/*
 * Fills in the shared query frame's settings for the server: caption of the refresh button, four
 * export formats with their captions, and the names the caller passes. A derived frame may then
 * add a date range to the bar.
 */
#include "ConsultaServidor.h"

#include "shared/widgets/GridKit.h"

#include <QBoxLayout>
#include <QDateEdit>
#include <QLabel>
#include <QTableView>

namespace tornix {

TfraConsultaServidor::TfraConsultaServidor(QWidget* owner, const QString& conexion, const QString& grid,
                                           const QString& tituloExporta, const QString& contextoConexion)
    : TfraConsultaConexion(
          owner, Config{conexion,
                        grid,
                        tituloExporta,
                        QStringLiteral("TornixServer"),
                        contextoConexion,
                        QStringLiteral("Actualizar"),
                        {QStringLiteral("Excel"), QStringLiteral("XML"), QStringLiteral("TXT"), QStringLiteral("HTML")},
                        {QStringLiteral("Exporta a Excel"), QStringLiteral("Exporta a XLM"),
                         QStringLiteral("Exporta a TXT"), QStringLiteral("Exporta a HTML")}}) {
  // The table's name derives from the grid's: "grid1" gives "grid1DBTableView".
  grid_->tabla()->setObjectName(grid + QStringLiteral("DBTableView"));
}

// Both pointers are outputs, overwritten with new editors owned by this frame.
void TfraConsultaServidor::PonRangoFechas(QDateEdit*& inicio, QDateEdit*& fin) {
  auto fecha = [this](const char* nombre) {
    auto* d = new QDateEdit(QDate::currentDate(), this);
    d->setObjectName(QString::fromLatin1(nombre));
    d->setCalendarPopup(true);
    return d;
  };
  inicio = fecha("dtFechaINI");
  fin = fecha("dtFechaFIN");
  // Inserting at 0 to 3 in this order pushes whatever the bar already holds to the right.
  barra_->insertWidget(0, new QLabel(QStringLiteral("Del"), this));
  barra_->insertWidget(1, inicio);
  barra_->insertWidget(2, new QLabel(QStringLiteral("al"), this));
  barra_->insertWidget(3, fin);
}

}  // namespace tornix
