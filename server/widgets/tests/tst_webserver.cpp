// The push server's frame driven through its boxes, with terminals pushing over
// loopback: the memo lines, the photo view and a listener that cannot start.
#include "Entorno.h"
#include "server/widgets/WebServer.h"
#include "server/tests/TerminalPush.h"
#include "shared/Tools.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSettings>
#include <QSpinBox>
#include <QTextBlock>

using namespace tornix;

namespace {
QString ip(int n) { return test::IpLoopback(n); }

void direccion(const test::Entorno& e, const QString& ip) {
  QSettings ini(e.home.ruta(QStringLiteral("Tornix.ini")), QSettings::IniFormat);
  ini.setValue(QStringLiteral("WebServer/IP"), ip);
  ini.sync();
}

QByteArray jpeg(QRgb color) { return test::JpegDePrueba(40, color); }

QByteArray pide(const QString& origen, const QByteArray& datos) { return test::PidePush(origen, ip(1), datos); }

QByteArray subida(const QByteArray& foto, const QByteArray& imagen) {
  return test::Subida("ABC123", foto, test::CuerpoFoto(foto, imagen));
}

// A click on a box's own square.
void marca(QCheckBox* c) { QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(8, c->height() / 2)); }

QString primera(const TfraWebServer& f) { return f.mmInfo->document()->firstBlock().text(); }
}  // namespace

class TstWebServer : public QObject {
  Q_OBJECT
 private slots:
  void recibeYMuestra() {
    test::Entorno e;
    QVERIFY(e.ok());
    direccion(e, ip(1));
    QVERIFY(e.ejecuta(
        QStringLiteral("INSERT INTO TSTerminales (Estacion, IP, Serial) VALUES (4, '%1', 'ABC123')").arg(ip(2))));
    TfraWebServer f;
    QCOMPARE(f.edIP->text(), ip(1));
    QCOMPARE(f.sSpinEdit1->value(), 8181);
    QVERIFY(!f.cbActivar->isChecked() && !f.cbMonitor->isChecked() && !f.cbRotar->isChecked());
    QVERIFY(f.RotateImage->isHidden());

    marca(f.cbActivar);
    QVERIFY2(f.cbActivar->isChecked(), qPrintable(primera(f)));
    QVERIFY(primera(f).endsWith(QStringLiteral(": Servidor iniciado")));
    QVERIFY(pide(ip(2), "GET /iclock/cdata?SN=ABC123&options=all HTTP/1.1\r\n\r\n").startsWith("HTTP/1.0 200 OK\r\n"));
    QTRY_VERIFY(primera(f).endsWith(QStringLiteral(": iClock en %1 activa, Serial: ABC123").arg(ip(2))));

    // Without "Monitor" an upload leaves no line of its own.
    const int antes = f.mmInfo->document()->blockCount();
    QCOMPARE(pide(ip(2), subida("20240131081500-25", jpeg(0xff0000ff))), QByteArray("OK\r\n"));
    QTRY_COMPARE(e.entero(QStringLiteral("SELECT COUNT(*) FROM RegFotoHuella")), 1);
    QCoreApplication::processEvents();
    QCOMPARE(f.mmInfo->document()->blockCount(), antes);

    marca(f.cbMonitor);
    QVERIFY(!f.RotateImage->isHidden());
    QCOMPARE(pide(ip(2), subida("20240131081600-26", jpeg(0xff00ff00))), QByteArray("OK\r\n"));
    const QString fecha = QStringLiteral("31/01/2024 08:16");
    QTRY_COMPARE(primera(f), QStringLiteral("De la Terminal iClock en %1, ID: = 26, Fecha: %2").arg(ip(2), fecha));
    QTRY_VERIFY(!f.RotateImage->imagen().isNull());
    QCOMPARE(f.RotateImage->imagen().size(), QSize(40, 30));
    QCOMPARE(f.RotateImage->angulo(), 0);

    // The angle is set by a photo received with "Rotar" and then stays.
    marca(f.cbRotar);
    pide(ip(2), subida("20240131081700-27", jpeg(0xffff0000)));
    QTRY_COMPARE(f.RotateImage->angulo(), -90);
    marca(f.cbRotar);
    pide(ip(2), subida("20240131081800-28", jpeg(0xff000000)));
    QTRY_COMPARE(e.entero(QStringLiteral("SELECT COUNT(*) FROM RegFotoHuella")), 4);
    QCoreApplication::processEvents();
    QCOMPARE(f.RotateImage->angulo(), -90);
    QCOMPARE(e.entero(QStringLiteral("SELECT COUNT(*) FROM TSChecadas WHERE Estacion = 4")), 4);

    marca(f.cbActivar);
    QVERIFY(primera(f).endsWith(QStringLiteral(": Servidor detenido")));
    QVERIFY(!f.servidor().escuchando());
  }

  // Port taken or an address the machine does not have: the box goes back and
  // the reason is in the memo and the log.
  void noPuedeEscuchar() {
    test::Entorno e;
    QVERIFY(e.ok());
    direccion(e, ip(1));
    TfraWebServer a, b;
    marca(a.cbActivar);
    QVERIFY(a.cbActivar->isChecked());
    marca(b.cbActivar);
    QVERIFY(!b.cbActivar->isChecked());
    QVERIFY(primera(b).contains(QStringLiteral(": No se pudo iniciar el servidor en %1:8181 (").arg(ip(1))));
    b.edIP->setText(QStringLiteral("192.0.2.1"));
    marca(b.cbActivar);
    QVERIFY(!b.cbActivar->isChecked());
    QVERIFY(primera(b).contains(QStringLiteral("No se pudo iniciar el servidor en 192.0.2.1:8181")));
    QStringList lineas;
    for (const QString& l : e.home.bitacora())
      if (l.contains(QStringLiteral("|Web Server|No se pudo iniciar el servidor en "))) lineas << l;
    QCOMPARE(lineas.size(), 2);
    QVERIFY(a.servidor().escuchando());
  }

  // The boxes "IP" and "Puerto" are where the listener listens: kept in
  // Tornix.ini when changed while it is stopped, shown again by a new frame,
  // fixed while it listens; an upload refused for its address says why in the
  // memo as well as in the log.
  void direccionDeLasCajas() {
    test::Entorno e;
    QVERIFY(e.ok());
    QVERIFY(e.ejecuta(
        QStringLiteral("INSERT INTO TSTerminales (Estacion, IP, Serial) VALUES (4, '%1', 'ABC123')").arg(ip(2))));
    {
      TfraWebServer f;
      QCOMPARE(f.edIP->text(), TraeIPLocal());
      QCOMPARE(f.sSpinEdit1->value(), 8181);
      f.edIP->setText(ip(1));
      QTest::keyClick(f.edIP, Qt::Key_Return);
      f.sSpinEdit1->setValue(8182);
      QTest::keyClick(f.sSpinEdit1, Qt::Key_Return);
    }
    QSettings ini(e.home.ruta(QStringLiteral("Tornix.ini")), QSettings::IniFormat);
    QCOMPARE(ini.value(QStringLiteral("WebServer/IP")).toString(), ip(1));
    QCOMPARE(ini.value(QStringLiteral("WebServer/Puerto")).toString(), QStringLiteral("8182"));

    TfraWebServer f;
    QCOMPARE(f.edIP->text(), ip(1));
    QCOMPARE(f.sSpinEdit1->value(), 8182);
    marca(f.cbActivar);
    QVERIFY2(f.cbActivar->isChecked(), qPrintable(primera(f)));
    QVERIFY(!f.edIP->isEnabled() && !f.sSpinEdit1->isEnabled());
    QVERIFY(test::PidePush(ip(2), ip(1), "GET /iclock/cdata?SN=ABC123&options=all HTTP/1.1\r\n\r\n", 8182)
                .startsWith("HTTP/1.0 200 OK\r\n"));

    QCOMPARE(test::PidePush(ip(3), ip(1), subida("20240131081500-25", jpeg(0xff0000ff)), 8182),
             server::push::RespuestaOcupado());
    const QString motivo =
        QStringLiteral("El serial ABC123 es de la estación 4 con IP %1, la petición llegó de %2").arg(ip(2), ip(3));
    QTRY_VERIFY2(primera(f).endsWith(QStringLiteral(": Subida de %1 rechazada: ").arg(ip(3)) + motivo),
                 qPrintable(primera(f)));
    QCOMPARE(e.home.bitacora().filter(QStringLiteral("|Web Server|") + motivo).size(), 1);
    QCOMPARE(e.entero(QStringLiteral("SELECT COUNT(*) FROM TSChecadas")), 0);

    marca(f.cbActivar);
    QVERIFY(f.edIP->isEnabled() && f.sSpinEdit1->isEnabled());
  }

  // Without Tornix.ini the frame opens all the same and says why in the log.
  void sinBaseDeDatos() {
    test::TestHome home;
    TfraWebServer f;
    const QStringList log = home.bitacora();
    QCOMPARE(log.size(), 2);
    QVERIFY(log[0].endsWith(QStringLiteral("|Web Server|Error abrir el archivo Tornix.ini")));
    QVERIFY(log[1].endsWith(QStringLiteral("|Web Server|Error al conectarse a la DB")));
  }

  // The memo keeps the newest lines on top, up to its bound.
  void memoAcotado() {
    test::TestHome home;
    TfraWebServer f;
    for (int i = 1; i <= TfraWebServer::kLineasMemo + 5; ++i) f.Memo(QStringLiteral("linea %1").arg(i));
    QCOMPARE(f.mmInfo->document()->blockCount(), TfraWebServer::kLineasMemo);
    QCOMPARE(primera(f), QStringLiteral("linea %1").arg(TfraWebServer::kLineasMemo + 5));
    QCOMPARE(f.mmInfo->document()->lastBlock().text(), QStringLiteral("linea 6"));
  }
};

QTEST_MAIN(TstWebServer)
#include "tst_webserver.moc"
