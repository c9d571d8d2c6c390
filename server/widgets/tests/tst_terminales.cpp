// The terminal list frame against emulated terminals: description, key change,
// photo and the device report.
#include "Entorno.h"
#include "server/widgets/InformeTerminal.h"
#include "server/widgets/Terminales.h"
#include "terminales/widgets/Estaciones.h"
#include "shared/widgets/GridKit.h"
#include "testsupport/TerminalEmulada.h"
#include "zkem/protocol/Protocolo.h"
#include "zkem/sdk/SesionTerminal.h"
#include "testsupport/JpegBarridos.h"
#include "testsupport/PausaEventos.h"

#include <QAction>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace tornix;
using test::TerminalEmulada;

namespace {

// The tests take different numbers, so no two of them put a terminal or station on the same
// address.
QString ip(int n) { return test::IpLoopback(n); }

// The size of 40 by 30 is what the photo checks later compare with. The buffer writes straight
// into b and has to be opened before the image is saved.
QByteArray jpeg(const QColor& color) {
  QImage img(40, 30, QImage::Format_RGB32);
  img.fill(color);
  QByteArray b;
  QBuffer buf(&b);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "JPG");
  return b;
}

// The report with the two clock values blanked (they change from run to run).
QString sinHoras(const QStringList& lineas) {
  // Works on a copy, as the lines come in by const reference. In a line that starts with "Fecha y
  // hora" the text up to the last ". " stays and the rest becomes <hora>. The line break added at
  // the end matches a fixture text that ends in one.
  QStringList r = lineas;
  for (QString& l : r)
    if (l.startsWith(QStringLiteral("Fecha y hora")))
      l = l.left(int(l.lastIndexOf(QStringLiteral(". ")) + 2)) + "<hora>";
  return r.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

}  // namespace

// Most tests here follow one course: stations go into the database, the frame is built and focuses
// the first of them, and a button starts work that ends later. esperaFin has to come before the
// results are checked, since the click returns at once.
class TstTerminales : public QObject {
  Q_OBJECT
 private slots:
  // The focused station fills the labels; a saved description shows in the list
  // at once; focusing a station without photo clears the image.
  void descripcionYFoto() {
    test::Entorno e;
    QVERIFY(e.ok());
    QVERIFY(e.estacion(1, ip(1)));
    QVERIFY(e.estacion(2, ip(2)));
    QLabel mensaje;
    TfraTerminales f(nullptr);
    f.pnlMensaje = &mensaje;
    QCOMPARE(f.Registros(), 2);
    QCOMPARE(f.lblEstacion->text(), QStringLiteral("1"));
    QCOMPARE(f.lblIP->text(), ip(1));
    QCOMPARE(f.lblModelo->text(), QStringLiteral("Mod1"));
    // The key edit opens empty and masked, so the stored key of a station is not put on screen.
    QVERIFY(f.edPassword->text().isEmpty());
    QCOMPARE(f.edPassword->echoMode(), QLineEdit::Password);

    f.edDescripcion->setText(QStringLiteral("Acceso principal"));
    QTest::mouseClick(f.btnGuardarDescripcion, Qt::LeftButton);
    QCOMPARE(f.Celda(0, 1), QStringLiteral("Acceso principal"));
    QCOMPARE(e.valor(QStringLiteral("SELECT Descripcion FROM TSTerminales WHERE Estacion = 1")),
             QStringLiteral("Acceso principal"));

    QTemporaryDir dir;
    const QString archivo = dir.filePath(QStringLiteral("foto.jpg"));
    QFile out(archivo);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(jpeg(Qt::red));
    // Closing flushes the bytes to disk; UpdateFoto gets only the path and needs the complete file
    // there.
    out.close();
    QVERIFY(f.UpdateFoto(1, archivo));
    // A file that does not exist is reported by the return value, and station 2 stays without a
    // photo, which the next step relies on.
    QVERIFY(!f.UpdateFoto(2, dir.filePath(QStringLiteral("no-existe.jpg"))));
    f.EnfocaFila(1);
    QCOMPARE(f.lblEstacion->text(), QStringLiteral("2"));
    QVERIFY(f.imgFoto->imagen().isNull());
    // The photo is decoded off the window's thread: it shows once it arrives.
    f.EnfocaFila(0);
    // The image must be null right after the focus changes. This shows that the loading is still
    // pending, and it makes sure the wait below sees a newly loaded photo.
    QVERIFY(f.imgFoto->imagen().isNull());
    QTRY_COMPARE(f.imgFoto->imagen().size(), QSize(40, 30));
    QVERIFY(!QDir(QDir::currentPath()).exists(QStringLiteral("tmp.jpg")));
    // A stored picture past the decoder's bounds: refused later, in the log.
    const QString bomba = dir.filePath(QStringLiteral("bomba.jpg"));
    QFile b(bomba);
    QVERIFY(b.open(QIODevice::WriteOnly));
    b.write(test::JpegDeBarridos(2040, 2040, 60000));
    b.close();
    // UpdateFoto accepts this file, as storing it does not bring up the refusal. That comes only
    // when the photo is loaded for display.
    QVERIFY(f.UpdateFoto(2, bomba));
    // Counts the refusals in the log each time it is called, so the same lambda serves for the
    // check before and the wait after.
    const auto rechazo = [&e] {
      return e.home.bitacora().filter(QStringLiteral("La foto guardada no es una imagen JPEG válida")).size();
    };
    f.EnfocaFila(1);
    QVERIFY(f.imgFoto->imagen().isNull());
    // Still no refusal directly after the focus change: the decoding has not reported back yet.
    // Exactly one line must follow, with the image left empty.
    QCOMPARE(rechazo(), 0);
    QTRY_COMPARE(rechazo(), 1);
    QVERIFY(f.imgFoto->imagen().isNull());
    // Going back to station 1 shows that a refused picture does not stop later photos from
    // loading.
    f.EnfocaFila(0);
    QTRY_COMPARE(f.imgFoto->imagen().size(), QSize(40, 30));

    // Removing the photo clears the display at once and leaves NULL in the column, not an empty
    // value.
    f.mnuBorrarFoto->trigger();
    QVERIFY(f.imgFoto->imagen().isNull());
    QCOMPARE(e.valor(QStringLiteral("SELECT COUNT(*) FROM TSTerminales WHERE Estacion = 1 AND FotoTerminal IS NULL")),
             QStringLiteral("1"));
  }

  void sinEstaciones() {
    test::Entorno e;
    QVERIFY(e.ok());
    TfraTerminales f(nullptr);
    // With no station to act on, each of the three actions must answer with its own message. The
    // texts are listed in the order of the clicks.
    QCOMPARE(f.Registros(), 0);
    QTest::mouseClick(f.btnGuardarDescripcion, Qt::LeftButton);
    f.mnuBorrarFoto->trigger();
    QTest::mouseClick(f.btnGuardaPassword, Qt::LeftButton);
    QCOMPARE(e.mensajes,
             (QStringList{"El ID es inválido", "La estación no es válida", "Error en el número de estación"}));
  }

  // The terminal is reached with the stored key and the new key stored only once
  // the terminal took it; a refused stored key or a key the terminal cannot hold
  // changes nothing.
  void cambioDeClave() {
    test::Entorno e;
    QVERIFY(e.ok());
    TerminalEmulada t(ip(3), zk::Generacion::BW, 11, QStringLiteral("S3"), QStringLiteral("M3"));
    TerminalEmulada otra(ip(4), zk::Generacion::TFT, 21, QStringLiteral("S4"), QStringLiteral("M4"));
    QVERIFY(t.ok() && otra.ok());
    // Station 1 is stored with key 11, the one its terminal has. Station 2 is stored with 20 while
    // its terminal has 21, so the connection with the stored key must be refused.
    QVERIFY(e.estacion(1, ip(3), QStringLiteral("11")));
    QVERIFY(e.estacion(2, ip(4), QStringLiteral("20")));
    QLabel mensaje;
    TfraTerminales f(nullptr);
    f.pnlMensaje = &mensaje;

    f.edPassword->setText(QStringLiteral("808"));
    QTest::mouseClick(f.btnGuardaPassword, Qt::LeftButton);
    // Checked before any wait: the progress text and the disabled button are set within the click
    // itself, so the change cannot be started twice.
    QCOMPARE(mensaje.text(), QStringLiteral("Actualizando la db con la clave..."));
    QVERIFY(!f.btnGuardaPassword->isEnabled());
    QVERIFY(test::esperaFin(f));
    QCOMPARE(mensaje.text(), QStringLiteral("DB y Terminal actualizadas"));
    QVERIFY(f.btnGuardaPassword->isEnabled());
    // Terminal and database must both hold 808. If only one had changed, the next connection with
    // the stored key would fail.
    QCOMPARE(t.emu.estado().clave(), 808u);
    QCOMPARE(e.clave(1), QStringLiteral("808"));
    SesionTerminal s;
    // A separate session confirms that the terminal really lets a client in with the new key.
    QCOMPARE(s.Conecta(ip(3), 808), SesionTerminal::Resultado::Conectada);
    s.Cierra();

    f.edPassword->setText(QStringLiteral("12a"));
    QTest::mouseClick(f.btnGuardaPassword, Qt::LeftButton);
    // No wait is needed here: "12a" is not a number and is turned down within the click, so the
    // terminal keeps 808.
    QCOMPARE(e.mensajes, QStringList{kMsgClaveInvalida});
    QCOMPARE(t.emu.estado().clave(), 808u);

    f.EnfocaFila(1);
    f.edPassword->setText(QStringLiteral("5"));
    QTest::mouseClick(f.btnGuardaPassword, Qt::LeftButton);
    QVERIFY(test::esperaFin(f));
    QCOMPARE(mensaje.text(), QStringLiteral("Terminal protegida con código o clave de acceso: la terminal rechazó la "
                                            "clave de comunicación (Código de Error: -6)"));
    // The refused connection leaves both sides as they were, 21 in the terminal and 20 in the
    // database. The key 5 must not be stored for a terminal that never took it.
    QCOMPARE(otra.emu.estado().clave(), 21u);
    QCOMPARE(e.clave(2), QStringLiteral("20"));
  }

  // The whole report of a terminal, compared with its fixture text (a unit
  // without faces shows 0 for them).
  void informeCompleto() {
    test::Entorno e;
    QVERIFY(e.ok());
    // The terminal has key 0 and the station is registered without one, so the report does not
    // depend on a key.
    TerminalEmulada t(ip(5), zk::Generacion::TFT, 0, QStringLiteral("OIN7030067011100154"), QStringLiteral("iFace302"));
    QVERIFY(t.ok());
    // The options are changed before the frame connects. Each one leads to a special case of the
    // report: a line left out, a value past the table, a named speed and an option that gets no
    // answer.
    t.emu.modifica([](zk::EstadoTerminal& s) {
      s.generaUsuarios(3);
      s.opciones["Language"] = "4";       // no language line
      s.opciones["RS232BaudRate"] = "7";  // beyond the table: 115200
      s.opciones["HiSpeedNet"] = "2";     // 10M-H
      s.opciones.remove("WGSiteCode");    // not answered: blank
    });
    t.checadas({"1 2024-03-04 08:00:00"});
    QVERIFY(e.estacion(1, ip(5)));
    QLabel mensaje;
    TfraTerminales f(nullptr);
    f.pnlMensaje = &mensaje;
    QTest::mouseClick(f.btnLeerInformacion, Qt::LeftButton);
    QCOMPARE(mensaje.text(), QStringLiteral("Leyendo de la Terminal..."));
    QVERIFY(test::esperaFin(f));
    QCOMPARE(mensaje.text(), QStringLiteral("Operación concluida"));
    QVERIFY(f.btnLeerInformacion->isEnabled());
    // Once the report is done, the terminal must not be left disabled, or it could not go on
    // serving its users.
    QVERIFY(!t.emu.deshabilitado());
    QString sdk;
    // The version is asked for at run time and put into the fixture, so a new version number does
    // not break the comparison.
    CZKEM().GetSDKVersion(sdk);
    const QString informe = sinHoras(f.mmInfo->toPlainText().split(QLatin1Char('\n')));
    QFile fixture(QStringLiteral(TORNIX_DATOS_PRUEBA "/informe_terminal.txt"));
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    // The fixture has placeholders for what varies: address, firmware and library version. The
    // clock values are blanked on the report's side by sinHoras.
    const QString esperado = QString::fromUtf8(fixture.readAll())
                                 .replace(QStringLiteral("<ip>"), ip(5))
                                 .replace(QStringLiteral("<firmware>"), QString::fromLatin1(t.emu.estado().firmware))
                                 .replace(QStringLiteral("<sdk>"), sdk);
    // Comparing line by line makes the failure show the first line that differs instead of two
    // whole reports. value(i) gives an empty string past the end, so texts of different length can
    // be compared as well.
    if (informe != esperado) {
      const QStringList a = informe.split(QLatin1Char('\n')), b = esperado.split(QLatin1Char('\n'));
      for (int i = 0; i < qMax(a.size(), b.size()); ++i) QCOMPARE(a.value(i), b.value(i));
    }
  }

  void informeSinConexion() {
    test::Entorno e;
    QVERIFY(e.ok());
    TerminalEmulada t(ip(6), zk::Generacion::BW, 3, QStringLiteral("S6"), QStringLiteral("M6"));
    QVERIFY(t.ok());
    // The stored key 4 does not match the terminal's 3, which gives the password message. Station
    // 2 has no address and must fail on that alone. Both outcomes are written to the report area.
    QVERIFY(e.estacion(1, ip(6), QStringLiteral("4")));
    QVERIFY(e.estacion(2, QString()));
    TfraTerminales f(nullptr);
    QTest::mouseClick(f.btnLeerInformacion, Qt::LeftButton);
    QVERIFY(test::esperaFin(f));
    QCOMPARE(f.mmInfo->toPlainText(), QStringLiteral("Terminal protegida por password de seguridad"));
    f.EnfocaFila(1);
    QTest::mouseClick(f.btnLeerInformacion, Qt::LeftButton);
    QVERIFY(test::esperaFin(f));
    QCOMPARE(f.mmInfo->toPlainText(), QStringLiteral("La IP no es válida"));
  }

  // Stations added while the tab lives show at once when the station window
  // saved them, and when the tab comes back into view for those added elsewhere;
  // the focus stays on the station it was on.
  void estacionesNuevasSinCerrar() {
    test::Entorno e;
    QVERIFY(e.ok());
    QVERIFY(e.estacion(5, ip(9)));
    TerminalEmulada t(ip(8), zk::Generacion::TFT, 0, QStringLiteral("S8"), QStringLiteral("M8"));
    QVERIFY(t.ok());
    QWidget anfitrion;
    // The host widget owns the frame, so it is not deleted here. The frame needs a parent to be
    // shown in, since part of the test depends on it being visible.
    auto* f = new TfraTerminales(&anfitrion);
    anfitrion.show();
    QCOMPARE(f->Registros(), 1);
    {
      TfrmEstaciones d;
      d.findChild<QPushButton*>(QStringLiteral("btnNuevo"))->click();
      d.findChild<QLineEdit*>(QStringLiteral("edDescripcion"))->setText(QStringLiteral("Nueva"));
      d.findChild<QLineEdit*>(QStringLiteral("edIP"))->setText(ip(8));
      d.findChild<QPushButton*>(QStringLiteral("btnLeerDatosTerminal"))->click();
      // Reading the terminal ends later, and the save must wait for it. The save itself also
      // finishes later, hence the second wait before the window closes.
      QVERIFY(test::esperaFin(d));
      d.findChild<QPushButton*>(QStringLiteral("btnGuardar"))->click();
      QVERIFY(test::esperaFin(d));
    }
    // The frame was neither hidden nor rebuilt, so the second row can only come from the save in
    // the station window.
    QCOMPARE(f->Registros(), 2);
    QCOMPARE(f->Celda(1, 1), QStringLiteral("Nueva"));
    // The reload must not move the focus: station 5 is still the one in the labels.
    QCOMPARE(f->lblEstacion->text(), QStringLiteral("5"));

    // A station another program registered: seen when the tab shows again.
    QVERIFY(e.estacion(7, ip(10)));
    f->hide();
    f->show();
    QCOMPARE(f->Registros(), 3);
    QCOMPARE(f->Celda(2, 0), QStringLiteral("7"));
  }

  // A terminal that never answers: the frame keeps answering, then says why.
  void informeDeTerminalMuda() {
    test::Entorno e;
    QVERIFY(e.ok());
    // Shorter default times let the connection fail soon. The call is static and made before the
    // frame connects; it is not undone, so it also holds for a test run after this one.
    CZKEM::TiemposPorOmision(500, 1000, 1000, 3000);
    TerminalEmulada t(ip(11), zk::Generacion::TFT, 0, QStringLiteral("S11"), QStringLiteral("M11"));
    QVERIFY(t.ok());
    // The delay of 60000 is far above the largest limit of 3000, so the connection gives up before
    // an answer could arrive.
    t->ponRetardo(60000);
    QVERIFY(e.estacion(1, ip(11)));
    TfraTerminales f(nullptr);
    test::PausaEventos pausa;
    QTest::mouseClick(f.btnLeerInformacion, Qt::LeftButton);
    QVERIFY(test::esperaFin(f));
    // The wait for the silent terminal must not be spent on the window's thread: the longest pause
    // between events has to stay below the tolerated one.
    QVERIFY2(pausa.mayor() < test::kPausaTolerada, qPrintable(QString::number(pausa.mayor())));
    QCOMPARE(f.mmInfo->toPlainText(), QStringLiteral("No se pudo establecer la conexión con la terminal: la terminal "
                                                     "no contesta en esa dirección (Código de Error: -7)"));
  }
};

QTEST_MAIN(TstTerminales)
#include "tst_terminales.moc"
