// TornixMonitor against emulated terminals: live identifications with name and
// photo, sessions kept by station, a dropped terminal shown and picked up again.
#include "companions/monitor/MainTornixMonitor.h"
#include "server/widgets/tests/Entorno.h"
#include "testsupport/JpegBarridos.h"
#include "testsupport/PausaEventos.h"
#include "testsupport/Ventanas.h"
#include "shared/widgets/GridKit.h"
#include "testsupport/TerminalEmulada.h"
#include "zkem/sdk/CZKEM.h"

#include <QBuffer>
#include <QHostAddress>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardItemModel>

#include <memory>

using namespace tornix;
using monitor::TfrmMainTornixMonitor;
using test::TerminalEmulada;

namespace {

QString ip(int n) { return test::IpLoopback(n); }

QByteArray jpeg(const QColor& color) {
  QImage img(60, 80, QImage::Format_RGB32);
  img.fill(color);
  QByteArray b;
  QBuffer buf(&b);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "JPG");
  return b;
}

bool usuario(test::Entorno& e, int id, const QString& nombre, int activa, const QString& columna,
             const QByteArray& foto) {
  const Resultado<> r = ejecutaEnTransaccion(
      e.c->db(),
      QStringLiteral("INSERT INTO TSUsuarios (ID, Nombre, ClaveDepartamento, FotoActiva, %1) VALUES (?, ?, 1, ?, ?)")
          .arg(columna),
      {id, nombre, activa, foto.isNull() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(foto)});
  if (!r) qWarning() << r.error();
  return r.ok();
}

// The row of a station in the terminal list, -1 when absent.
int filaDe(monitor::TfraTerminalesMonitor* t, int estacion) {
  const int c = t->Columna(QStringLiteral("Estacion"));
  for (int f = 0; f < t->Registros(); ++f)
    if (t->Celda(f, c).toInt() == estacion) return f;
  return -1;
}

QString status(monitor::TfraTerminalesMonitor* t, int estacion) { return t->StatusDe(filaDe(t, estacion)); }

QRgb centro(const QLabel* l) {
  const QImage i = l->pixmap().toImage();
  return i.pixel(i.width() / 2, i.height() / 2);
}

constexpr int kEspera = 10000;

}  // namespace

class TstMonitor : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { CZKEM::TiemposPorOmision(1000, 2000, 2000, 5000); }

  void monitor() {
    test::Entorno e;
    QVERIFY(e.ok());
    QVERIFY(e.estacion(10, ip(1)));
    QVERIFY(e.estacion(20, ip(2), QStringLiteral("55")));
    QVERIFY(e.estacion(30, ip(3)));  // its unit asks for a key the station does not store
    QVERIFY(usuario(e, 7, QStringLiteral("Ana Pérez"), 2, QStringLiteral("Foto2"), jpeg(Qt::red)));
    QVERIFY(usuario(e, 8, QStringLiteral("Beto"), 5, QStringLiteral("Foto2"), jpeg(Qt::green)));
    TerminalEmulada a(ip(1), zk::Generacion::TFT, 0, QStringLiteral("S1"), QStringLiteral("M1"));
    TerminalEmulada b(ip(2), zk::Generacion::TFT, 55, QStringLiteral("S2"), QStringLiteral("M2"));
    TerminalEmulada c(ip(3), zk::Generacion::TFT, 999, QStringLiteral("S3"), QStringLiteral("M3"));
    for (auto* t : {&a, &b, &c}) QVERIFY2(t->ok(), qPrintable(t->error()));

    auto ventana = std::make_unique<TfrmMainTornixMonitor>();
    TfrmMainTornixMonitor& w = *ventana;
    auto* t = w.Terminales;
    QVERIFY(test::esperaTerminales(*t));
    QCOMPARE(t->Registros(), 3);
    const QImage fondo = w.imgFotoFondo.toImage();
    for (int f = 0; f < 3; ++f) t->PonSel(f, true);
    t->btnConectar->click();
    QVERIFY(test::esperaFin(*t));
    QCOMPARE(status(t, 10), QStringLiteral("Conectada"));
    QCOMPARE(status(t, 20), QStringLiteral("Conectada"));
    QCOMPARE(status(t, 30), QStringLiteral("Protegida por password"));
    QCOMPARE(t->Sesiones(), 2);
    QVERIFY(!a->deshabilitado());  // the terminal keeps working for its users

    // A person with a photo, one whose active photo column is empty, and an unknown number.
    a->emiteChecada(QStringLiteral("7"));
    QTRY_COMPARE_WITH_TIMEOUT(w.cds->rowCount(), 1, kEspera);
    QCOMPARE(w.cds->item(0, 0)->data(Qt::DisplayRole).toInt(), 7);
    QCOMPARE(w.cds->item(0, 1)->text(), QStringLiteral("Ana Pérez"));
    QVERIFY(w.cds->item(0, 2)->data(Qt::DisplayRole).toDateTime().isValid());
    QCOMPARE(w.pnlNombre->text(), QStringLiteral("ID: 7 Nombre: Ana Pérez"));
    QTRY_VERIFY(qRed(centro(w.imgFoto)) > 200 && qGreen(centro(w.imgFoto)) < 60);

    b->emiteChecada(QStringLiteral("8"));
    QTRY_COMPARE_WITH_TIMEOUT(w.cds->rowCount(), 2, kEspera);
    QCOMPARE(w.cds->item(0, 1)->text(), QStringLiteral("Beto"));
    QCOMPARE(w.imgFoto->pixmap().toImage(), fondo);  // FotoActiva 5 takes Foto1, which is empty

    a->emiteChecada(QStringLiteral("9"));
    QTRY_COMPARE_WITH_TIMEOUT(w.cds->rowCount(), 3, kEspera);
    QCOMPARE(w.cds->item(0, 0)->data(Qt::DisplayRole).toInt(), 9);
    QCOMPARE(w.cds->item(0, 1)->text(), QStringLiteral("?"));
    QCOMPARE(w.pnlNombre->text(), QStringLiteral("ID: 9 Nombre: ? "));
    QCOMPARE(w.imgFoto->pixmap().toImage(), fondo);
    QCOMPARE(w.cds->item(2, 0)->data(Qt::DisplayRole).toInt(), 7);  // newest first

    // A station listed ahead of the others moves every row; the sessions stay with
    // their stations, and a disconnect acts on the ticked station's own session.
    QVERIFY(e.estacion(5, QStringLiteral("")));
    t->btnRefresh->click();
    QVERIFY(test::esperaTerminales(*t));
    QCOMPARE(t->Registros(), 4);
    QCOMPARE(filaDe(t, 20), 2);
    QCOMPARE(status(t, 20), QStringLiteral("Conectada"));
    b->emiteChecada(QStringLiteral("7"));
    QTRY_COMPARE_WITH_TIMEOUT(w.cds->rowCount(), 4, kEspera);
    t->PonSel(filaDe(t, 20), true);
    t->PonSel(filaDe(t, 5), true);
    t->btnDesconectar->click();
    QVERIFY(test::esperaFin(*t));
    QCOMPARE(status(t, 20), QStringLiteral("Desconectada"));
    QCOMPARE(status(t, 5), QStringLiteral("Desconectada"));
    QTRY_COMPARE_WITH_TIMEOUT(b->sesiones(), 0, kEspera);
    QCOMPARE(a->sesiones(), 1);
    QVERIFY(t->SesionActiva(10));
    // Connecting a row without address leaves it alone.
    t->PonSel(filaDe(t, 20), false);
    t->btnConectar->click();
    QVERIFY(test::esperaFin(*t));
    QCOMPARE(status(t, 5), QStringLiteral("IP no válida"));

    // The terminal drops away: shown in its row, connected again once it is back.
    a->detiene();
    t->RevisaConexiones();
    QTRY_COMPARE_WITH_TIMEOUT(status(t, 10), QStringLiteral("Conexión perdida, reconectando..."), kEspera);
    QVERIFY(!t->SesionActiva(10));
    // Back over TCP alone: a check that was waiting on UDP meanwhile leaves no session behind.
    QVERIFY(a->inicia(QHostAddress(a.ip), zk::kPuerto, false));
    // Checks until it is back (a check still running is not repeated).
    QTRY_VERIFY_WITH_TIMEOUT((t->RevisaConexiones(), t->SesionActiva(10)), kEspera);
    QCOMPARE(status(t, 10), QStringLiteral("Conectada"));
    a->emiteChecada(QStringLiteral("8"));
    QTRY_COMPARE_WITH_TIMEOUT(w.cds->rowCount(), 5, kEspera);
    QCOMPARE(w.cds->item(0, 0)->data(Qt::DisplayRole).toInt(), 8);

    // Closing releases the ticked rows' terminals, as "Desconectar terminales"
    // does; the other sessions end with the window.
    t->PonSel(filaDe(t, 5), false);
    t->PonSel(filaDe(t, 20), true);
    t->btnConectar->click();
    QVERIFY(test::esperaFin(*t));
    QCOMPARE(status(t, 20), QStringLiteral("Conectada"));
    QTRY_COMPARE_WITH_TIMEOUT(b->sesiones(), 1, kEspera);
    w.close();
    QCOMPARE(status(t, 20), QStringLiteral("Desconectada"));
    QTRY_COMPARE_WITH_TIMEOUT(b->sesiones(), 0, kEspera);
    QVERIFY(t->SesionActiva(10));
    QCOMPARE(a->sesiones(), 1);
    ventana.reset();
    QTRY_COMPARE_WITH_TIMEOUT(a->sesiones(), 0, kEspera);
  }

  // The person of an identification is read on the window's worker and the
  // photo decoded off the window's thread: the name shows first, then the
  // photo, or for a picture past the decoder's bounds the log line; the next
  // identification drops a photo still coming.
  void fotoAparte() {
    test::Entorno e;
    QVERIFY(e.ok());
    QVERIFY(usuario(e, 7, QStringLiteral("Ana"), 1, QStringLiteral("Foto1"), jpeg(Qt::red)));
    QVERIFY(usuario(e, 8, QStringLiteral("Beto"), 1, QStringLiteral("Foto1"), test::JpegDeBarridos(2040, 2040, 60000)));
    TfrmMainTornixMonitor w;
    const QImage fondo = w.imgFotoFondo.toImage();
    const auto rechazo = [&e] {
      return e.home.bitacora().filter(QStringLiteral("Formato de foto no soportado. Use JPG|ID: 8|")).size();
    };
    w.TraeID(7);
    QTRY_VERIFY(!w.Leyendo());
    QCOMPARE(w.pnlNombre->text(), QStringLiteral("ID: 7 Nombre: Ana"));
    QTRY_VERIFY(qRed(centro(w.imgFoto)) > 200 && qGreen(centro(w.imgFoto)) < 60);
    w.TraeID(8);
    QTRY_VERIFY(!w.Leyendo());
    QCOMPARE(w.pnlNombre->text(), QStringLiteral("ID: 8 Nombre: Beto"));
    QTRY_COMPARE(rechazo(), 1);
    QCOMPARE(w.imgFoto->pixmap().toImage(), fondo);
    w.TraeID(7);
    w.TraeID(8);
    QTRY_VERIFY(!w.Leyendo() && w.Foto().Pendientes() == 0);
    QCOMPARE(w.imgFoto->pixmap().toImage(), fondo);
  }

  // A terminal that never answers holds neither the window nor the other
  // sessions: not while a pass tries to connect it, not while a check waits on it.
  void terminalMuda() {
    test::Entorno e;
    QVERIFY(e.ok());
    QVERIFY(e.estacion(10, ip(4)));
    QVERIFY(e.estacion(20, ip(5)));
    QVERIFY(e.estacion(30, ip(6)));
    QVERIFY(usuario(e, 7, QStringLiteral("Ana"), 1, QStringLiteral("Foto1"), QByteArray()));
    TerminalEmulada a(ip(4), zk::Generacion::TFT, 0, QStringLiteral("S4"), QStringLiteral("M4"));
    TerminalEmulada muda(ip(5), zk::Generacion::TFT, 0, QStringLiteral("S5"), QStringLiteral("M5"));
    TerminalEmulada b(ip(6), zk::Generacion::BW, 0, QStringLiteral("S6"), QStringLiteral("M6"));
    for (auto* x : {&a, &muda, &b}) QVERIFY2(x->ok(), qPrintable(x->error()));
    muda->ponRetardo(60000);

    TfrmMainTornixMonitor w;
    auto* t = w.Terminales;
    QVERIFY(test::esperaTerminales(*t));
    for (int f = 0; f < 3; ++f) t->PonSel(f, true);
    test::PausaEventos pausa;
    t->btnConectar->click();
    QTRY_COMPARE_WITH_TIMEOUT(status(t, 20), QStringLiteral("Conectando..."), kEspera);
    a->emiteChecada(QStringLiteral("7"));
    QTRY_COMPARE_WITH_TIMEOUT(w.cds->rowCount(), 1, kEspera);
    QVERIFY(t->Corriendo());  // identified while the pass still waits on the mute terminal
    QVERIFY(test::esperaFin(*t));
    QCOMPARE(status(t, 10), QStringLiteral("Conectada"));
    QCOMPARE(status(t, 20), QStringLiteral("Error al conectarse"));
    QCOMPARE(status(t, 30), QStringLiteral("Conectada"));
    QCOMPARE(t->Sesiones(), 2);

    // The second terminal stops answering: its check waits on its own thread.
    b->ponRetardo(60000);
    t->RevisaConexiones();
    a->emiteChecada(QStringLiteral("7"));
    QTRY_COMPARE_WITH_TIMEOUT(w.cds->rowCount(), 2, kEspera);
    QCOMPARE(status(t, 30), QStringLiteral("Conectada"));  // its command has not timed out yet
    QTRY_COMPARE_WITH_TIMEOUT(status(t, 30), QStringLiteral("Conexión perdida, reconectando..."), kEspera);
    QVERIFY(t->SesionActiva(10));
    QVERIFY2(pausa.mayor() < test::kPausaTolerada, qPrintable(QString::number(pausa.mayor())));
    w.close();
    QTRY_COMPARE_WITH_TIMEOUT(a->sesiones(), 0, kEspera);
  }

  // A refused connection at start-up: the window's check runs on its worker,
  // the window built meanwhile, and is told once the answer comes (the
  // terminals tab tells its own).
  void sinConexion() {
    test::TestHome home;
    home.escribeTornixIni(test::TestDb::embebida(home.ruta(QStringLiteral("no-existe.fdb"))));
    const QString propio = kMsgConexionDB + QStringLiteral(" \n\n");
    QStringList mensajes;
    mensajes::EstableceInterceptor([&](mensajes::Tipo, const QString&, const QString& texto) {
      if (texto.startsWith(propio)) mensajes << texto;
      return mensajes::Aceptar;
    });
    const auto quita = qScopeGuard([] { mensajes::EstableceInterceptor({}); });
    TfrmMainTornixMonitor w;
    QVERIFY(mensajes.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(mensajes.size(), 1, kEspera);
    QVERIFY2(mensajes[0].contains(QStringLiteral("no-existe.fdb")), qPrintable(mensajes[0]));
  }
};

QTEST_MAIN(TstMonitor)
#include "tst_monitor.moc"
