/*
 * Ties the life of a Paradox reading to its progress dialog: the reading is the dialog's child,
 * its signals drive the bar, and its end delivers the table and disposes of both.
 */
#include "AbreParadox.h"

#include "attendance/payroll/TablaParadox.h"

#include <QFileInfo>
#include <QProgressDialog>

namespace tornix::nomina {

void AbreParadox(QWidget* padre, const QString& archivo,
                 std::function<void(const Resultado<TablaOrigen>&)> alTerminar) {
  auto* d = new QProgressDialog(QStringLiteral("Leyendo la tabla %1").arg(QFileInfo(archivo).fileName()),
                                QStringLiteral("Cancelar"), 0, 0, padre);
  d->setObjectName(QStringLiteral("dlgLecturaParadox"));
  d->setWindowModality(Qt::WindowModal);
  d->setMinimumDuration(500);
  // QProgressDialog would otherwise reset and hide itself as soon as the value reaches the
  // maximum.
  d->setAutoReset(false);
  d->setAutoClose(false);
  auto* lectura = new LecturaParadox(archivo, d);
  QObject::connect(lectura, &LecturaParadox::Avance, d, [d](int leidos, int total) {
    d->setMaximum(total);
    d->setValue(leidos);
  });
  QObject::connect(d, &QProgressDialog::canceled, lectura, &LecturaParadox::Cancela);
  QObject::connect(lectura, &LecturaParadox::Terminada, d, [d, lectura, alTerminar = std::move(alTerminar)] {
    d->hide();
    alTerminar(lectura->Tabla());
    // Comes after alTerminar because deleting the dialog deletes its child lectura too.
    d->deleteLater();
  });
}

}  // namespace tornix::nomina
