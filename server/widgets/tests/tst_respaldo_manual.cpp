// The manual backup window driven through its controls: the settings it proposes
// and stores, the stored password never shown back, the checks before a backup
// and a backup with its messages, run off the window's thread.
#include "Entorno.h"
#include "server/widgets/RespaldoManual.h"
#include "server/tests/ArchivoRespaldo.h"
#include "shared/Secretos.h"
#include "testsupport/PausaEventos.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

using namespace tornix;

namespace {
// Hidden files are listed too, so a leftover whose name starts with a dot would make the
// comparisons fail.
QStringList archivos(const QString& carpeta) {
  return QDir(carpeta).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}
}  // namespace

class TstRespaldoManual : public QObject {
  Q_OBJECT
 private slots:
  // Without Tornix.ini the edits stay empty and nothing is stored.
  void sinTornixIni() {
    test::TestHome home;
    TfrmRespaldoManual w;
    QVERIFY(w.feArchivoFuente->text().isEmpty());
    QVERIFY(w.deCarpetaRespaldo->text().isEmpty());
    QTest::mouseClick(w.btnGuardarConfiguracion, Qt::LeftButton);
    QVERIFY(!QFile::exists(home.ruta(QStringLiteral("Tornix.ini"))));
    const QStringList log = home.bitacora();
    // The log is read after both the construction and the click, and the two together must leave
    // exactly two lines, each with the same error.
    QCOMPARE(log.size(), 2);
    for (const QString& l : log)
      QVERIFY(l.endsWith(QStringLiteral("|Respaldo Manual|Error abrir el archivo Tornix.ini")));
  }

  // The proposed settings, a stored password that is used but never shown, and a
  // backup that leaves the archive alone in the folder.
  void respaldo() {
    test::Entorno e;
    QVERIFY(e.ok());
    {
      // This window lives in its own block so that it is gone before the second one opens. The
      // second can then know the password only from Tornix.ini.
      TfrmRespaldoManual w;
      QCOMPARE(w.feArchivoFuente->text(), e.db.archivo());
      QCOMPARE(w.deCarpetaRespaldo->text(), e.home.ruta(QStringLiteral("Respaldos")));
      // The proposed folder already exists once the window is open, before any backup has been
      // asked for.
      QVERIFY(QDir(w.deCarpetaRespaldo->text()).exists());
      QVERIFY(w.edPassword->text().isEmpty());
      QCOMPARE(w.edPassword->echoMode(), QLineEdit::Password);
      QTest::mouseClick(w.cbMostrarPassword, Qt::LeftButton);
      QCOMPARE(w.edPassword->echoMode(), QLineEdit::Normal);
      QTest::keyClicks(w.edPassword, QStringLiteral("clave"));
      QTest::mouseClick(w.btnGuardarConfiguracion, Qt::LeftButton);
      QVERIFY(w.mmInfo->toPlainText().contains(
          QStringLiteral("Se guardo el Password y la carpeta de respaldo por default:")));
      QVERIFY(w.edPassword->text().isEmpty());
    }
    QSettings ini(e.home.ruta(QStringLiteral("Tornix.ini")), QSettings::IniFormat);
    // The password typed as "clave" must be in the ini in its protected form, not as plain text.
    QVERIFY(secretos::EsProtegido(ini.value(QStringLiteral("Respaldo/Password")).toString()));

    TfrmRespaldoManual w;
    QVERIFY(w.edPassword->text().isEmpty());  // shown again, even with "Mostrar" ticked
    QTest::mouseClick(w.cbMostrarPassword, Qt::LeftButton);
    QVERIFY(w.edPassword->text().isEmpty());
    QVERIFY(w.usaPasswordGuardado());
    // Created before the click so that it covers the whole backup. Its longest pause is checked
    // afterwards and shows whether the window's thread was held up.
    test::PausaEventos pausa;
    QTest::mouseClick(w.btnRespaldosManual, Qt::LeftButton);
    // The click returns with the backup still under way, and the disabled button keeps a second
    // one from being started meanwhile.
    QVERIFY(w.Respaldando());
    QVERIFY(!w.btnRespaldosManual->isEnabled());
    // The wait keeps events running, which the window needs to learn that the work has ended. It
    // gives up after 30 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!w.Respaldando(), 30000);
    QVERIFY2(pausa.mayor() < test::kPausaTolerada, qPrintable(QString::number(pausa.mayor())));
    QVERIFY(w.btnRespaldosManual->isEnabled());
    const QStringList info = w.mmInfo->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(info.size(), 3);
    QCOMPARE(info[0], QStringLiteral("Respaldando DB..."));
    QCOMPARE(info[1], QStringLiteral("Archivo fuente: ") + e.db.archivo());
    QVERIFY(info[2].startsWith(QStringLiteral("Se creó el archivo ")));
    // "Se creó el archivo " is 19 characters long, with its last space, so what follows is the
    // path of the archive.
    const QString zip = info[2].mid(19);
    // The archive must be the only file in the folder: no intermediate file of the backup may stay
    // behind.
    QCOMPARE(archivos(w.deCarpetaRespaldo->text()), QStringList{QFileInfo(zip).fileName()});
    // The password edit was empty during this backup, so an archive that opens with "clave" proves
    // that the stored password was used. The second read shows that another password is turned
    // down.
    QCOMPARE(server::pruebas::LeeZip(zip, QStringLiteral("clave")).error, ZIP_ER_OK);
    QCOMPARE(server::pruebas::LeeZip(zip, QStringLiteral("otra")).error, ZIP_ER_WRONGPASSWD);
    QVERIFY(e.mensajes.isEmpty());
    QVERIFY(!w.AbProgressBar->isVisible());
  }

  // Each check stops the backup with its message; nothing is written.
  void validaciones_data() {
    QTest::addColumn<QString>("archivo");  // "=" the database
    QTest::addColumn<QString>("carpeta");  // "=" a folder that exists
    QTest::addColumn<QString>("mensaje");
    // Blank text counts as undefined, not as a path that does not exist. Every row spoils one
    // field and keeps the other good, so its message can come from one check only.
    QTest::newRow("sin archivo") << "  "
                                 << "="
                                 << "¡ Debe definir el archivo de Base de Datos !";
    QTest::newRow("sin carpeta") << "="
                                 << " "
                                 << "¡ Debe definir la carpeta de destino !";
    QTest::newRow("archivo") << "/no/hay.fdb"
                             << "="
                             << "¡ El archivo de Base de Datos seleccionado no existe !";
    QTest::newRow("carpeta") << "="
                             << "/no/hay"
                             << "¡ La carpeta destino no existe !";
  }
  void validaciones() {
    QFETCH(QString, archivo);
    QFETCH(QString, carpeta);
    QFETCH(QString, mensaje);
    test::Entorno e;
    QVERIFY(e.ok());
    QTemporaryDir destino;
    TfrmRespaldoManual w;
    // The rows are written before the database and the temporary folder exist, so "=" is replaced
    // by the real path here.
    w.feArchivoFuente->setText(archivo == QLatin1String("=") ? e.db.archivo() : archivo);
    w.deCarpetaRespaldo->setText(carpeta == QLatin1String("=") ? destino.path() : carpeta);
    QTest::mouseClick(w.btnRespaldosManual, Qt::LeftButton);
    // The list is compared whole: a check that failed must stop the run before a second message
    // appears.
    QCOMPARE(e.mensajes, QStringList{mensaje});
    QVERIFY(w.mmInfo->toPlainText().isEmpty());
    QCOMPARE(archivos(destino.path()), QStringList());
  }
};

QTEST_MAIN(TstRespaldoManual)
#include "tst_respaldo_manual.moc"
