// The hires-and-terminations frame: the manual import of a chosen file on the
// frame's worker with its rows on screen, its messages and "Cancelar", the
// exchange-folder setting, and "Nuevo" when no entry number can be read.
#include "Entorno.h"
#include "server/widgets/Kerdo.h"
#include "server/tests/FixtureKerdo.h"
#include "shared/Instalacion.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTableView>

using namespace tornix;
using namespace tornix::test::kerdo;

namespace {
QString carpetaGuardada() {
  return QSettings(rutaTornixIni(), QSettings::IniFormat).value(QStringLiteral("KERDO/CARPETAKERDO")).toString();
}
}  // namespace

class TstKerdo : public QObject {
  Q_OBJECT
 private slots:
  // A hire without a station is imported with the warning and the failed
  // terminal step; the grid shows every row, in station order.
  void importacionManual() {
    test::Entorno e;
    QVERIFY(e.ok());
    QVERIFY(catalogos(e.c->db()));
    const QString archivo = e.home.ruta(QStringLiteral("mis altas.txt"));
    QVERIFY(escribe(archivo, (QStringList{linea(101, {{9, "9"}}), linea(102, {{17, "X"}})}.join("\r\n")).toLatin1()));
    TfraKerdo f(nullptr);
    QString inicio;
    f.eligeArchivo = [&](const QString& carpeta) {
      inicio = carpeta;
      return archivo;
    };
    QTest::mouseClick(f.btnLecturaManual, Qt::LeftButton);
    QVERIFY(f.Corriendo());  // on the frame's worker
    QVERIFY(!f.btnLecturaManual->isEnabled());
    QVERIFY(test::esperaFin(f));
    QVERIFY(f.btnLecturaManual->isEnabled());
    QVERIFY(!f.btnCancelar->isEnabled());
    QVERIFY(f.lblAvance->text().isEmpty());
    QCOMPARE(inicio, carpetaInstalacion());
    QCOMPARE(e.mensajes, QStringList{QStringLiteral("Hubo errores en el proceso, consulte la bitácora")});
    QCOMPARE(f.lblArchivo->text(), archivo);
    QCOMPARE(e.entero(QStringLiteral("SELECT COUNT(*) FROM Empleados WHERE ClaveEmpleado = 101")), 1);
    QCOMPARE(f.cxAltasBajas->model()->rowCount(), 2);
    QCOMPARE(f.cxAltasBajas->model()->index(0, 0).data().toInt(), 102);  // "" before "9"
    QCOMPARE(f.cxAltasBajas->model()->columnCount(), 20);
    const QStringList log = sinSello(e.home.bitacora());
    const QString c = QStringLiteral("|Cadena Original: ") + linea(101, {{9, "9"}});
    for (const QString& l : {"Kerdo lectura manual|Error la Estacion no ha sido dada de alta en la DB de Tornix: 9" + c,
                             "Kerdo lectura manual|Error Alta en Terminal no procede, la estación no se encuentra en "
                             "la DB de Tornix: 9" +
                                 c})
      QVERIFY2(log.contains(l), qPrintable(log.join('\n')));
  }

  // "Cancelar" stops the import in progress: the rows after it are not read,
  // the frame says so and is ready for another file.
  void cancelar() {
    test::Entorno e;
    QVERIFY(e.ok());
    QStringList lineas;
    for (int n = 1; n <= 20000; ++n) lineas << registro(n, "M", {{14, "DTO2"}});  // employees that do not exist
    const QString archivo = e.home.ruta(QStringLiteral("altas.txt"));
    QVERIFY(escribe(archivo, lineas.join("\n").toLatin1()));
    TfraKerdo f(nullptr);
    f.eligeArchivo = [&](const QString&) { return archivo; };
    QTest::mouseClick(f.btnLecturaManual, Qt::LeftButton);
    QVERIFY(f.btnCancelar->isEnabled());
    QTest::mouseClick(f.btnCancelar, Qt::LeftButton);
    QVERIFY(test::esperaFin(f));
    QCOMPARE(e.mensajes, QStringList{QStringLiteral("Importación cancelada, consulte la bitácora")});
    // The frame tells how many rows were read: past the grid's, in its file label.
    static const QRegularExpression deTotal(QStringLiteral(" \\(se muestran \\d+ de (\\d+) registros\\)$"));
    const QRegularExpressionMatch total = deTotal.match(f.lblArchivo->text());
    const qint64 leidas = total.hasMatch() ? total.captured(1).toLongLong() : f.filas().rowCount();
    QVERIFY2(leidas < 20000, qPrintable(f.lblArchivo->text()));
    QVERIFY(sinSello(e.home.bitacora())
                .contains(QStringLiteral("Kerdo lectura manual|Importación cancelada por el usuario")));
    QVERIFY(f.btnLecturaManual->isEnabled());
  }

  void avisos() {
    test::Entorno e;
    QVERIFY(e.ok());
    TfraKerdo f(nullptr);
    f.deCarpetaKerdo->setText(QStringLiteral("  /tmp/kerdo  "));
    QString inicio;
    QString respuesta;
    f.eligeArchivo = [&](const QString& carpeta) {
      inicio = carpeta;
      return respuesta;
    };
    f.lblArchivo->setText(QStringLiteral("anterior"));
    f.btnLecturaManualClick();
    QCOMPARE(inicio, QStringLiteral("/tmp/kerdo"));
    respuesta = e.home.ruta(QStringLiteral("no-existe.txt"));
    f.btnLecturaManualClick();
    QCOMPARE(e.mensajes, (QStringList{QStringLiteral("Seleccione un nombre de archivo válido"),
                                      QStringLiteral("El archivo ") + respuesta + QStringLiteral(" no existe")}));
    QVERIFY(f.lblArchivo->text().isEmpty());
  }

  // The folder is read at creation and stored when the picker closes, chosen or cancelled.
  void carpeta() {
    test::Entorno e;
    QVERIFY(e.ok());
    QSettings(rutaTornixIni(), QSettings::IniFormat).setValue(QStringLiteral("KERDO/CARPETAKERDO"), "/srv/a");
    TfraKerdo f(nullptr);
    QCOMPARE(f.deCarpetaKerdo->text(), QStringLiteral("/srv/a"));
    QString elegida = QStringLiteral("/srv/b");
    f.eligeCarpeta = [&](const QString&) { return elegida; };
    f.sbCarpetaKerdoClick();
    QCOMPARE(carpetaGuardada(), QStringLiteral("/srv/b"));
    elegida.clear();
    f.sbCarpetaKerdoClick();
    QCOMPARE(carpetaGuardada(), QStringLiteral("/srv/b"));
    f.deCarpetaKerdo->setText(QStringLiteral("/srv/c"));  // typing stores nothing
    QCOMPARE(carpetaGuardada(), QStringLiteral("/srv/b"));
  }

  // "Nuevo" without an entry number stores nothing and says so.
  void nuevoSinNumero() {
    test::Entorno e;
    QVERIFY(e.ok());
    TfraKerdo f(nullptr);
    for (const QString& n : QSqlDatabase::connectionNames())
      if (n.startsWith(QStringLiteral("Programas100"))) QSqlDatabase::database(n, false).close();
    QTest::mouseClick(f.btnNuevo, Qt::LeftButton);
    QCOMPARE(e.mensajes, QStringList{QStringLiteral("Error al actualizar los datos, consulte la bitacora")});
    QCOMPARE(e.entero(QStringLiteral("SELECT COUNT(*) FROM TSProgramas")), 0);
  }
};

QTEST_MAIN(TstKerdo)
#include "tst_kerdo.moc"
