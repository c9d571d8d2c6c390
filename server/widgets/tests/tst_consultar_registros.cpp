// The punch query frames on a small fixture: the range, the columns and their
// texts, the photo column and an export; a long list read off the window's
// thread, and its cancel.
#include "Entorno.h"
#include "server/widgets/ConsultarRegistros.h"
#include "server/widgets/ConsultarRegistrosConFoto.h"
#include "server/tests/TerminalPush.h"
#include "testsupport/JpegBarridos.h"
#include "testsupport/PausaEventos.h"
#include "shared/widgets/GridKit.h"

#include <QApplication>
#include <QDateEdit>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>

using namespace tornix;

namespace {
// The same colour must give the same bytes each time: the tests compare a cell's bytes with a
// fresh call instead of keeping the stored picture.
QByteArray jpeg(QRgb color) { return test::JpegDePrueba(20, color); }

// Separate from Entorno::ejecuta because that takes only a text and the picture has to be bound.
// The statement needs exactly one placeholder. The commit matters: the frames read through their
// own connection and would not see an open transaction.
bool guardaFoto(test::Entorno& e, const QString& sql, const QByteArray& foto) {
  QSqlDatabase d = e.c->db();
  d.transaction();
  QSqlQuery q(d);
  q.prepare(sql);
  q.addBindValue(foto);
  if (!q.exec()) return false;
  return d.commit();
}

// People, a scheduled run and punches around Sunday 28 January 2024.
bool fixture(test::Entorno& e) {
  // Ana's active photo is number 2 and lies in Foto2. Luis has bytes in Foto1 but FotoActiva 0, so
  // his rows must show none.
  const QByteArray a = jpeg(0xff0000ff);
  // The chain stops at the first statement that fails, and its order counts: an UPDATE before the
  // person's INSERT would touch no row and still succeed. Punches 1 and 2 sit on the edges of the
  // Sunday, 3 is on Saturday, 4 came by push, 5 has no person and unknown kinds, and 6 is a plain
  // one.
  return e.ejecuta(QStringLiteral(
             "INSERT INTO Departamentos (ClaveDepartamento, DescripcionDepartamento) VALUES (2, 'Ventas')")) &&
         e.ejecuta(
             QStringLiteral("INSERT INTO TSUsuarios (ID, Nombre, ClaveRol, ClaveDepartamento, ClaveZH1, ClaveZH2, "
                            "ClaveZH3, FotoActiva) VALUES (25, 'Ana Lopez', 1, 2, 1, 2, 0, 2)")) &&
         e.ejecuta(QStringLiteral(
             "INSERT INTO TSUsuarios (ID, Nombre, ClaveDepartamento, FotoActiva) VALUES (26, 'Luis', 2, 0)")) &&
         guardaFoto(e, QStringLiteral("UPDATE TSUsuarios SET Foto2 = ? WHERE ID = 25"), a) &&
         guardaFoto(e, QStringLiteral("UPDATE TSUsuarios SET Foto1 = ? WHERE ID = 26"), a) &&
         e.ejecuta(QStringLiteral(
             "INSERT INTO TSProgramas (ID_Programa, TipoProceso, Dia, Hora) VALUES (5, 2, 7, '23:00')")) &&
         e.ejecuta(QStringLiteral("INSERT INTO TSProcesos (ID_Proceso, ID_Programa, ID_ProgramaDia, TipoProceso, "
                                  "TipoEjecucion, FechaINI, FechaFIN, Status) VALUES (9, 5, 3, 2, 1, "
                                  "'2024-01-28 23:00:00', '2024-01-28 23:05:00', 1)")) &&
         e.ejecuta(
             QStringLiteral("INSERT INTO TSChecadas (NumChecada, ID, Fecha, TipoChecada, Verificacion, WorkCode, "
                            "ID_Programa, ID_ProgramaDia, ID_Proceso, TipoEnvio, Serial, Modelo, IP, Estacion) VALUES "
                            "(1, 25, '2024-01-28 23:59:59', 1, 1, 4, 5, 3, 9, 2, 'SN1', 'M1', '10.0.0.5', 1)")) &&
         e.ejecuta(QStringLiteral("INSERT INTO TSChecadas (NumChecada, ID, Fecha, Serial, Modelo, IP) VALUES "
                                  "(2, 26, '2024-01-28 00:00:00', 'S', 'M', 'I')")) &&
         e.ejecuta(
             QStringLiteral("INSERT INTO TSChecadas (NumChecada, ID, Fecha) VALUES (3, 26, '2024-01-27 12:00:00')")) &&
         e.ejecuta(QStringLiteral("INSERT INTO TSChecadas (NumChecada, ID, Fecha, Serial, Modelo, IP, Estacion) VALUES "
                                  "(4, 25, '2024-01-28 10:00:00', 'Web Server', 'Web Server', 'Web Server', 1)")) &&
         e.ejecuta(QStringLiteral("INSERT INTO TSChecadas (NumChecada, ID, Fecha, TipoChecada, TipoEnvio) VALUES "
                                  "(5, 99, '2024-01-28 11:00:00', 9, 7)")) &&
         e.ejecuta(
             QStringLiteral("INSERT INTO TSChecadas (NumChecada, ID, Fecha) VALUES (6, 26, '2024-01-28 12:00:00')"));
}

QString celda(const TfraConsultaPorFechas& f, int fila, int columna) {
  return f.gcRegistros->modelo()->index(fila, columna).data().toString();
}
// Both ends are included: columns 0 to 3 give four texts.
QStringList fila(const TfraConsultaPorFechas& f, int n, int desde, int hasta) {
  QStringList r;
  for (int c = desde; c <= hasta; ++c) r << celda(f, n, c);
  return r;
}
// The list read on the frame's worker, shown once it arrives.
void espera(TfraConsultaPorFechas& f) { QTRY_VERIFY_WITH_TIMEOUT(!f.Leyendo(), 20000); }
// Takes the way a user does, dates and then the button, and returns once the read has ended. It
// accepts a range whose end is before its start, which one test needs.
void rango(TfraConsultaPorFechas& f, const QDate& a, const QDate& b) {
  f.dtFechaINI->setDate(a);
  f.dtFechaFIN->setDate(b);
  QTest::mouseClick(f.btnRefresh, Qt::LeftButton);
  espera(f);
}
}  // namespace

// A frame starts a read as soon as it is built, so each test that reaches the database waits for
// that one before setting its own dates. The grid's model is fetched once and used across
// refreshes: a new list has to fill the same model object, not replace it.
class TstConsultarRegistros : public QObject {
  Q_OBJECT
 private slots:
  void registros() {
    test::Entorno e;
    QVERIFY(e.ok());
    QVERIFY(fixture(e));
    TfraConsultarRegistros f;
    espera(f);
    // The frame opens on today, and the fixture's punches are from 2024, so the first list is
    // empty.
    QCOMPARE(f.dtFechaINI->date(), QDate::currentDate());
    QCOMPARE(f.gcRegistros->modelo()->rowCount(), 0);
    const QAbstractItemModel* m = f.gcRegistros->modelo();
    QCOMPARE(m->columnCount(), 36);
    QCOMPARE(m->headerData(11, Qt::Horizontal).toString(), QStringLiteral("Foto"));
    QCOMPARE(m->headerData(35, Qt::Horizontal).toString(), QStringLiteral("Tipo Ejecución"));

    // Sunday only: its first midnight is out, its last second in.
    const QDate domingo(2024, 1, 28);
    rango(f, domingo, domingo);
    // Punches 4, 5, 6 and 1 in order of time, from 10:00 to 23:59:59. Number 2, at exactly
    // 00:00:00, falls outside because the start of the range is exclusive.
    QCOMPARE(m->rowCount(), 4);
    QCOMPARE(fila(f, 0, 0, 3), (QStringList{"25", "Ana Lopez", "2024-01-28T10:00:00.000", "Entrada"}));
    // Weekdays count from Monday as 1, so Sunday is 7. Column 11, the photo, has no text of its
    // own.
    QCOMPARE(fila(f, 3, 0, 11), (QStringList{"25", "Ana Lopez", "2024-01-28T23:59:59.000", "Salida", "2024", "01 Enero",
                                             "28", "7 Domingo", "28", "FP", "4", ""}));
    // The last six are the person's three zones, each as key and description. The third has key 0
    // and so an empty description.
    QCOMPARE(fila(f, 3, 12, 24), (QStringList{"1", "Enrolador", "2", "Ventas", "SN1", "M1", "10.0.0.5", "1",
                                              "Libre toda la semana", "2", "Libre de lunes a viernes", "0", ""}));
    QCOMPARE(fila(f, 3, 27, 35), (QStringList{"Por Archivo", "5", "3", "9", "2024-01-28T23:00:00.000",
                                              "2024-01-28T23:05:00.000", "2", "Lectura de Registros", "Programada"}));
    // The person's active photo, drawn in its cell.
    QCOMPARE(m->index(3, 11).data(DelegadoFoto::kRolBytes).toByteArray(), jpeg(0xff0000ff));
    QVERIFY(qobject_cast<DelegadoFoto*>(f.gcRegistros->tabla()->itemDelegateForColumn(11)));
    // A pushed punch: its texts, no run.
    QCOMPARE(fila(f, 0, 16, 18), (QStringList{"Web Server", "Web Server", "Web Server"}));
    // Without a run the numeric keys read 0 while the dates and texts stay empty.
    QCOMPARE(fila(f, 0, 28, 35), (QStringList{"0", "0", "0", "", "", "", "", ""}));
    // Nobody behind the number, unknown kinds; a person without an active photo.
    QCOMPARE(fila(f, 1, 0, 3), (QStringList{"99", "", "2024-01-28T11:00:00.000", ""}));
    // An unknown way of sending (7) shows "?", unlike the unknown kind of punch (9) just above,
    // which shows nothing.
    QCOMPARE(celda(f, 1, 27), QStringLiteral("?"));
    QCOMPARE(celda(f, 2, 1), QStringLiteral("Luis"));
    // The cell holds no value at all, although Luis has bytes in Foto1: his FotoActiva of 0
    // decides.
    QVERIFY(!m->index(2, 11).data(DelegadoFoto::kRolBytes).isValid());

    // Two days; then an end before the start gives nothing and says nothing.
    rango(f, domingo.addDays(-1), domingo);
    // The 4 of Sunday, plus Saturday's noon punch and the one at Sunday's midnight, which is now
    // inside the range: 6.
    QCOMPARE(m->rowCount(), 6);
    QCOMPARE(fila(f, 0, 4, 8), (QStringList{"2024", "01 Enero", "27", "6 Sabado", "27"}));
    rango(f, domingo, domingo.addDays(-1));
    QCOMPARE(m->rowCount(), 0);
    QVERIFY(e.mensajes.isEmpty());

    // The export writes what the grid shows, under the grid's title.
    rango(f, domingo, domingo);
    const QString archivo = e.home.ruta(QStringLiteral("Exportaciones/registros.txt"));
    QString titulo;
    // The file dialog is modal and keeps the click below from returning until it closes. This step
    // must therefore be queued before the click; it runs inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
      auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      QVERIFY(d);
      titulo = d->windowTitle();
      d->selectFile(archivo);
      // Invoked by name because accept is protected in QFileDialog.
      QMetaObject::invokeMethod(d, "accept");
    });
    QTest::mouseClick(f.btnExportaTXT, Qt::LeftButton);
    QCOMPARE(titulo, QStringLiteral("Tornix Server Registros"));
    QFile txt(archivo);
    QVERIFY(txt.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(txt.readAll());
    // One text comes from a heading and the other from a cell, so both parts of the grid are seen
    // to reach the file.
    QVERIFY(texto.contains(QStringLiteral("Día Semana")) && texto.contains(QStringLiteral("Lectura de Registros")));
  }

  // The pushed photos, the ninth column drawn as a picture; a failed query is
  // logged and leaves the grid as it was.
  void conFoto() {
    test::Entorno e;
    QVERIFY(e.ok());
    QVERIFY(fixture(e));
    // Two colours, so that pictures swapped between the rows would be noticed.
    const QByteArray a = jpeg(0xff00ff00), b = jpeg(0xffff0000);
    QVERIFY(guardaFoto(
        e,
        QStringLiteral("INSERT INTO RegFotoHuella (NumReg, ID, Fecha, Foto) VALUES (1, 25, '2024-01-28 09:00:00', ?)"),
        a));
    QVERIFY(guardaFoto(
        e,
        QStringLiteral("INSERT INTO RegFotoHuella (NumReg, ID, Fecha, Foto) VALUES (2, 77, '2024-01-29 09:30:00', ?)"),
        b));
    TfraConsultarRegistrosConFoto f;
    espera(f);
    rango(f, QDate(2024, 1, 28), QDate(2024, 1, 29));
    const QAbstractItemModel* m = f.gcRegistros->modelo();
    QCOMPARE(m->columnCount(), 11);
    QCOMPARE(m->rowCount(), 2);
    QCOMPARE(m->headerData(8, Qt::Horizontal).toString(), QStringLiteral("Foto"));
    QCOMPARE(fila(f, 0, 0, 10), (QStringList{"25", "Ana Lopez", "2024-01-28T09:00:00.000", "2024", "01 Enero", "28",
                                             "7 Domingo", "28", "", "2", "Ventas"}));
    // Nobody has the number 77: the name stays empty and the row is still listed with its date and
    // photo.
    QCOMPARE(fila(f, 1, 0, 7),
             (QStringList{"77", "", "2024-01-29T09:30:00.000", "2024", "01 Enero", "29", "1 Lunes", "29"}));
    QCOMPARE(m->index(0, 8).data(DelegadoFoto::kRolBytes).toByteArray(), a);
    QCOMPARE(m->index(1, 8).data(DelegadoFoto::kRolBytes).toByteArray(), b);
    // The picture is decoded apart and arrives later, so the check retries; the raw bytes above
    // are there at once.
    QTRY_COMPARE(m->index(1, 8).data(Qt::DecorationRole).value<QImage>().size(), QSize(20, 15));
    QVERIFY(qobject_cast<DelegadoFoto*>(f.gcRegistros->tabla()->itemDelegateForColumn(8)));

    // Dropping the table is what makes the next read fail. The range that follows is wider than
    // before, so the 2 rows still shown are the old list.
    QVERIFY(e.ejecuta(QStringLiteral("DROP TABLE RegFotoHuella")));
    rango(f, QDate(2024, 1, 1), QDate(2024, 12, 31));
    QCOMPARE(m->rowCount(), 2);
    QStringList log;
    for (const QString& l : e.home.bitacora())
      if (l.contains(QStringLiteral("|TornixServer|Error al leer la tabla|Error: |"))) log << l;
    // Exactly one line: the failure is neither silent nor logged twice. If the check fails, the
    // whole log is printed.
    QVERIFY2(log.size() == 1, qPrintable(e.home.bitacora().join("\n")));
  }

  // Many punches of few people, one of them with a picture past the decoder's
  // bounds: reading the list decodes no photo; drawing it asks only for the
  // pictures on screen, each once however many rows show it, and decodes them
  // off the window's thread: a cell answers at once with no picture, then the
  // model tells of each picture as it arrives (none for the refused one).
  void fotosAlMostrarse() {
    test::Entorno e;
    QVERIFY(e.ok());
    QVERIFY(fixture(e));
    QVERIFY(e.ejecuta(QStringLiteral("INSERT INTO TSUsuarios (ID, Nombre, ClaveDepartamento, FotoActiva) VALUES (30, 'Eva', 2, 1)")));
    QVERIFY(e.ejecuta(
        QStringLiteral("INSERT INTO TSUsuarios (ID, Nombre, ClaveDepartamento, FotoActiva) VALUES (31, 'Bea', 2, 1)")));
    QVERIFY(guardaFoto(e, QStringLiteral("UPDATE TSUsuarios SET Foto1 = ? WHERE ID = 30"), jpeg(0xff00ff00)));
    // Bea's picture is the one the decoder has to refuse; the other two are small and valid.
    QVERIFY(guardaFoto(e, QStringLiteral("UPDATE TSUsuarios SET Foto1 = ? WHERE ID = 31"),
                       test::JpegDeBarridos(2040, 2040, 60000)));
    QVERIFY(e.ejecuta(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 600) DO BEGIN "
        "INSERT INTO TSChecadas (NumChecada, ID, Fecha) VALUES (100 + :I, DECODE(MOD(:I, 3), 0, 30, 1, 25, 31), "
        "DATEADD(:I SECOND TO TIMESTAMP '2024-02-01 08:00:00')); I = I + 1; END END")));
    TfraConsultarRegistros f;
    espera(f);
    f.resize(900, 500);
    rango(f, QDate(2024, 2, 1), QDate(2024, 2, 1));
    const imagenes::ModeloConFotos* m = f.Fotos();
    const imagenes::FotosPorClave& fotos = m->Fotos();
    QCOMPARE(m->rowCount(), 600);
    // 600 rows have been read and no picture decoded, because nothing has been painted yet.
    QCOMPARE(fotos.Decodificadas(), 0);
    f.show();
    // Painting is what asks for the pictures, so the window must really be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QTableView* t = f.gcRegistros->tabla();
    t->scrollTo(t->model()->index(0, 11));  // the photo column in view
    // Set before the repaint, so that no arrival goes uncounted.
    QSignalSpy cambios(m, &QAbstractItemModel::dataChanged);
    // repaint draws at once, without going through the event loop. The requests are then made, but
    // no finished picture can have been delivered when the next lines look at the cells.
    t->viewport()->repaint();
    for (int fila = 0; fila < 3; ++fila) QVERIFY(!m->index(fila, 11).data(Qt::DecorationRole).isValid());
    QVERIFY(fotos.Pendientes() > 0);
    QTRY_COMPARE(fotos.Pendientes(), 0);
    // One per person and not per visible row. Bea's refused picture counts too, which makes 3.
    QCOMPARE(fotos.Decodificadas(), 3);
    QVERIFY(cambios.size() >= 3);
    // JPEG loses detail, so the pixel is compared with that of the same bytes decoded by Qt and
    // not with the pure colour. The point (10, 7) is in the middle of the 20 x 15 picture.
    QCOMPARE(m->index(0, 11).data(Qt::DecorationRole).value<QImage>().pixel(10, 7),
             QImage::fromData(jpeg(0xff00ff00)).pixel(10, 7));  // Eva
    QVERIFY(fotos.Rechazada(31));
    QVERIFY(!m->index(2, 11).data(Qt::DecorationRole).isValid());
    t->scrollTo(t->model()->index(599, 11));
    t->viewport()->repaint();
    // The last rows show the same three people, so painting them asks for nothing new. Bea's
    // refusal is remembered as well and not tried again.
    QCOMPARE(fotos.Decodificadas(), 3);
    QCOMPARE(fotos.Pendientes(), 0);
    // 598 mod 3 is 1, which is Ana.
    QCOMPARE(m->index(598, 11).data(Qt::DecorationRole).value<QImage>().pixel(10, 7),
             QImage::fromData(jpeg(0xff0000ff)).pixel(10, 7));  // Ana
    // A new list is another set of pictures.
    QTest::mouseClick(f.btnRefresh, Qt::LeftButton);
    espera(f);
    t->scrollTo(t->model()->index(0, 11));
    // The counter keeps adding across lists: the 3 of the first and 3 more, since the refresh
    // forgot the earlier pictures and the refusal.
    QTRY_COMPARE(fotos.Decodificadas(), 6);
  }

  // A long list is read with the window's thread free, the rows counted on the
  // bar beside "Cancelar"; a read cancelled leaves the grid as it was and logs nothing.
  void listaLargaAparte() {
    test::Entorno e;
    QVERIFY(e.ok());
    QVERIFY(fixture(e));
    constexpr int n = 20000;
    // Even numbers are Ana's (25) and odd ones Luis's (26). 20000 seconds from 06:00:00 end at
    // 11:33:19, so the list fits in one day.
    QVERIFY(e.ejecuta(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
        "INSERT INTO TSChecadas (NumChecada, ID, Fecha, Serial, Modelo, IP) VALUES (100 + :I, MOD(:I, 2) + 25, "
        "DATEADD(:I SECOND TO TIMESTAMP '2024-03-01 06:00:00'), 'SN1', 'M1', '10.0.0.5'); I = I + 1; END END")
                          .arg(n)));
    TfraConsultarRegistros f;
    espera(f);
    // Created after the opening read has ended, so it counts only the two reads below.
    QSignalSpy leidos(&f, &TfraConsultaPorFechas::Leido);
    QStringList avances;
    QTimer vigia;
    // Samples the progress label and keeps each different text once. The frame is never shown
    // here, so isVisible would be false throughout; isVisibleTo tells whether the label would be
    // seen if the frame were.
    connect(&vigia, &QTimer::timeout, &f, [&] {
      if (f.lblAvance->isVisibleTo(&f) && !avances.contains(f.lblAvance->text())) avances << f.lblAvance->text();
    });
    vigia.start(1);
    test::PausaEventos pausa;
    f.dtFechaINI->setDate(QDate(2024, 3, 1));
    f.dtFechaFIN->setDate(QDate(2024, 3, 1));
    QTest::mouseClick(f.btnRefresh, Qt::LeftButton);
    // The click has returned and the read is still going. With the button disabled meanwhile, a
    // second click cannot start another read over it.
    QVERIFY(f.Leyendo());
    QVERIFY(f.btnCancelar->isVisibleTo(&f));
    QVERIFY(!f.btnRefresh->isEnabled());
    espera(f);
    // Taken as soon as the read ends, so that the checks below do not add to the measured pause.
    const qint64 mayor = pausa.mayor();
    QVERIFY2(mayor < test::kPausaTolerada, qPrintable(QString::number(mayor)));
    QCOMPARE(leidos.size(), 1);
    QCOMPARE(leidos[0][0].toBool(), true);
    QCOMPARE(f.gcRegistros->modelo()->rowCount(), n);
    // Row 19999 is odd, so it is Luis's: the list arrived whole and in order up to its end.
    QCOMPARE(celda(f, n - 1, 1), QStringLiteral("Luis"));
    // More than one text means that the count was seen to move, not just to appear.
    QVERIFY2(avances.size() > 1, qPrintable(avances.join('|')));
    QVERIFY(!f.btnCancelar->isVisibleTo(&f) && f.btnRefresh->isEnabled());

    f.dtFechaINI->setDate(QDate(2024, 1, 28));
    f.dtFechaFIN->setDate(QDate(2024, 1, 28));
    QTest::mouseClick(f.btnRefresh, Qt::LeftButton);
    // Clicked right after the refresh, with no wait between them, so that the cancel meets the
    // read still under way.
    QTest::mouseClick(f.btnCancelar, Qt::LeftButton);
    espera(f);
    QCOMPARE(leidos.size(), 2);
    QCOMPARE(leidos[1][0].toBool(), false);
    // The grid still has the 20000 rows and not the 4 of the Sunday asked for.
    QCOMPARE(f.gcRegistros->modelo()->rowCount(), n);
    // Cancelling is the user's choice and not a failure, so no line of the log may mention an
    // error.
    for (const QString& l : e.home.bitacora()) QVERIFY2(!l.contains(QStringLiteral("Error")), qPrintable(l));
  }

  // A refused connection: the message, the log line, an empty grid.
  void sinConexion() {
    // Entorno is not used because it would bring a working database. The Tornix.ini written here
    // points to a file that does not exist.
    test::TestHome home;
    home.escribeTornixIni(test::TestDb::embebida(home.ruta(QStringLiteral("no-existe.fdb"))));
    QStringList mensajes;
    // Must be in place before the frame is built: the connection is tried in the constructor and
    // the message appears there.
    mensajes::EstableceInterceptor([&](mensajes::Tipo, const QString&, const QString& texto) {
      mensajes << texto;
      return mensajes::Aceptar;
    });
    TfraConsultarRegistros f;
    // Removed right after the construction and before any check can return early: the interceptor
    // refers to the local list, which must not be used once the test has ended.
    mensajes::EstableceInterceptor({});
    QCOMPARE(mensajes.size(), 1);
    // The text is compared letter by letter as the program shows it; the log line below has its
    // own, different wording.
    QVERIFY(mensajes[0].startsWith(QStringLiteral("Error al conextares con la DB \r\r")));
    QVERIFY(
        home.bitacora().constLast().contains(QStringLiteral("|Consultar Registros|Error al conectarse con la DB|")));
    QCOMPARE(f.gcRegistros->modelo()->rowCount(), 0);
  }
};

QTEST_MAIN(TstConsultarRegistros)
#include "tst_consultar_registros.moc"
