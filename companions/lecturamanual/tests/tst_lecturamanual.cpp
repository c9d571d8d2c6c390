// TornixLecturaManual (offscreen): the hosted frames and every dialog of its menus.
#include "companions/lecturamanual/MainLecturaManual.h"
#include "server/widgets/Terminales.h"
#include "server/widgets/tests/Entorno.h"
#include "shared/Instalacion.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

using namespace tornix;
using lecturamanual::TfrmMainLecturaManual;

namespace {

// Triggers a menu item and returns the class and caption of the modal dialog it
// opened ("" when none), closing it.
QString abre(QAction* a) {
  QString abierto;
  QTimer::singleShot(0, [&abierto] {
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      abierto = QString::fromLatin1(d->metaObject()->className()) + QLatin1Char('|') + d->windowTitle();
      d->reject();
    }
  });
  a->trigger();
  return abierto;
}

}  // namespace

class TstLecturaManual : public QObject {
  Q_OBJECT
 private slots:
  // Start: the folder ArchivosZK, the terminal list first and read-only, the punch
  // query beside it; a stored tab position applies but the first tab stays current.
  void inicio() {
    test::Entorno e;
    QVERIFY(e.ok());
    QVERIFY(e.estacion(1, test::IpLoopback(1)));
    QVERIFY(QDir().mkpath(e.home.ruta(QStringLiteral("Skins"))));
    registro(QStringLiteral("TornixServer"))->setValue(QStringLiteral("Tab"), QStringLiteral("Bottom"));
    TfrmMainLecturaManual w;
    QVERIFY(QFileInfo(e.home.ruta(QStringLiteral("ArchivosZK"))).isDir());
    QVERIFY(w.windowTitle().startsWith(QStringLiteral("Tornix Lectura Manual de Registros")));
    QCOMPARE(w.PageControl->count(), 3);
    QCOMPARE(w.PageControl->currentIndex(), 0);
    QCOMPARE(w.PageControl->tabPosition(), QTabWidget::South);
    QCOMPARE(w.PageControl->widget(0)->objectName(), QStringLiteral("tsTerminales"));
    QCOMPARE(w.PageControl->tabText(0), QStringLiteral("Terminales"));
    QCOMPARE(w.PageControl->widget(1)->objectName(), QStringLiteral("tsConsultarRegistros"));
    QCOMPARE(w.PageControl->tabText(1), QStringLiteral("Consultar Registros"));
    QCOMPARE(w.PageControl->widget(2)->objectName(), QStringLiteral("tsConsultarBitacora"));
    QCOMPARE(w.PageControl->tabText(2), QStringLiteral("Bitácora del Sistema"));
    QVERIFY(w.ConsultarBitacora());

    TfraTerminales* t = w.Terminales();
    QVERIFY(t);
    QCOMPARE(t->Registros(), 1);
    QCOMPARE(t->pnlMensaje, w.pnlMensaje);
    for (QWidget* c : std::initializer_list<QWidget*>{t->btnGuardarDescripcion, t->btnGuardaPassword, t->edPassword,
                                                      t->lblLeyendaClave, t->cbMostrarPassword})
      QVERIFY2(c->isHidden(), qPrintable(c->objectName()));
    QVERIFY(!t->edDescripcion->isEnabled());
    QVERIFY(t->btnLeerInformacion->isVisibleTo(&w));

    // Asking for a hosted frame again shows the one there is.
    w.PageControl->setCurrentIndex(1);
    w.TabTerminales();
    QCOMPARE(w.Terminales(), t);
    QCOMPARE(w.PageControl->count(), 3);
    QCOMPARE(w.PageControl->currentIndex(), 0);
  }

  // Every item of "Archivo" and "Terminales" opens its dialog modally; the clock
  // synchronisation is one dialog kept for the window's life.
  void dialogos() {
    test::Entorno e;
    QVERIFY(e.ok());
    TfrmMainLecturaManual w;
    auto accion = [&w](const char* nombre) { return w.findChild<QAction*>(QString::fromLatin1(nombre)); };
    const std::pair<const char*, const char*> casos[] = {
        {"mnuEstaciones", "tornix::TfrmEstaciones|Estaciones"},
        {"mnuLecturaDeRegistros", "tornix::TfrmRregistrosManual|Lectura Manual de Registros"},
        {"mnuLecturadeArchivoZK", "tornix::TfrmLecturaArchivoZK|"},
        {"mnuMantenimiento", "tornix::TfrmMantenimiento|Mantenimiento"},
        {"mnuEstablecerClaves", "tornix::TfrmClavesTerminales|Establece claves para las terminales"},
        {"mnuInformacionBasica", "tornix::TfrmInformacion|Leer información básica de las terminales"},
        {"mnuBitacora", "tornix::TfrmLogs|Lectura de registros de configuración (Bitácora de las Terminales)"},
        {"mnuSincronizar", "tornix::TfrmSincronizarManual|Sincronizar"},
    };
    for (const auto& [nombre, esperado] : casos) {
      QAction* a = accion(nombre);
      QVERIFY2(a, nombre);
      const QString abierto = abre(a);
      const QString esp = QString::fromUtf8(esperado);
      if (esp.endsWith(QLatin1Char('|')))
        QVERIFY2(abierto.startsWith(esp), qPrintable(abierto));
      else
        QCOMPARE(abierto, esp);
    }
    QCOMPARE(int(w.findChildren<QDialog*>().size()), 1);  // only the kept synchronisation dialog outlives its showing
    QCOMPARE(abre(accion("mnuSincronizar")), QStringLiteral("tornix::TfrmSincronizarManual|Sincronizar"));
    QCOMPARE(int(w.findChildren<QDialog*>().size()), 1);
  }
};

QTEST_MAIN(TstLecturaManual)
#include "tst_lecturamanual.moc"
