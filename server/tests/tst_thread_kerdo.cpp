// The scheduled hires-and-terminations worker on a fresh test database: the
// exchange file moved through EnProceso to Procesados, the run's day row and
// process row for each outcome, an error escaping the import, two workers on
// one file, and a run started by the main window's scheduler.
#include "FixtureKerdo.h"
#include "server/ImportacionKerdo.h"
#include "server/widgets/MainServer.h"
#include "server/ProgramaDia.h"
#include "server/ThreadKerdo.h"
#include "server/ThreadRegistros.h"
#include "shared/Instalacion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTest>

#include <stdexcept>

using namespace tornix;
using namespace tornix::server;
using namespace tornix::test::kerdo;

namespace {

// An import that fails with an error nothing catches.
class KerdoQueFalla : public TKerdoThread {
 protected:
  // Replaces only the import step, so the exception is thrown after the file has gone to EnProceso
  // and the run's process row exists.
  void Importa(ImportacionKerdo&) override { throw std::runtime_error("falla inesperada"); }
};

}  // namespace

class TstThreadKerdo : public QObject {
  Q_OBJECT

  std::unique_ptr<Empresa> empresa;
  // Points into `empresa`, so it is valid only between init() and cleanup().
  test::TestHome* home = nullptr;
  QString carpeta;  // the exchange folder

  QSqlDatabase db() const { return empresa->db(); }
  // Each read opens its own transaction rather than keeping one open across a worker's run. A
  // failed query, an empty result and a NULL all come back as an empty string.
  QString valor(const QString& sql) {
    Transaccion t(db());
    QSqlQuery q(t.db());
    return q.exec(sql) && q.next() ? q.value(0).toString() : QString();
  }
  // A missing row also reads as 0, because toInt() turns the empty string into 0.
  int statusDia() { return valor(QStringLiteral("SELECT Status FROM TSProgramaDia WHERE ID_ProgramaDia = 1")).toInt(); }
  // Joins the columns of the process row into one string for a single comparison. There is no
  // WHERE, so it suits tests that leave one row. A NULL in any column makes the whole
  // concatenation NULL, and the result is then empty.
  QString proceso() {
    return valor(
        QStringLiteral("SELECT Status || '|' || ID_Programa || '|' || ID_ProgramaDia || '|' || TipoProceso "
                       "|| '|' || TipoEjecucion || '|' || Intentos || '|' || Estacion || '|' || IP || '|' || "
                       "Modelo || '|' || Serial FROM TSProcesos"));
  }
  // The temporary QSettings is destroyed at the end of the statement, which writes the value to
  // disk before a worker can read it.
  void ponCarpeta(const QString& c) {
    QSettings(rutaTornixIni(), QSettings::IniFormat).setValue(QStringLiteral("KERDO/CARPETAKERDO"), c);
  }
  QString altas() const { return QDir(carpeta).filePath(QStringLiteral("altas.txt")); }
  // Lists plain files only. A path that is missing or is not a folder gives an empty list.
  QStringList en(const QString& sub) const { return QDir(home->ruta(sub)).entryList(QDir::Files); }
  // The worker's lines without time stamps and with its thread id as "<tid>".
  QStringList log() {
    QStringList out;
    const QString ctx = QStringLiteral("Kerdo lectura automática|");
    for (QString l : sinSello(home->bitacora())) {
      if (!l.startsWith(ctx)) continue;
      out << l.mid(ctx.size()).replace(QRegularExpression(QStringLiteral("TR:\\d+")), QStringLiteral("TR:<tid>"));
    }
    return out;
  }

  // The ids are set before start() because the new thread may read them at once. On a timeout
  // qFatal ends the program; returning would let the caller destroy a QThread that is still
  // running.
  static void corre(TKerdoThread& h) {
    h.FIDPrograma = 1;
    h.FIDProgramaDia = 1;
    h.start();
    if (!h.wait(120000)) qFatal("el hilo no terminó");
  }

 private slots:
  // Only enElHorario depends on this registration; the other tests construct the worker
  // themselves.
  void initTestCase() { TfrmMainServer::RegistraArrancador(kKerdo, &TKerdoThread::Arrancador); }

  // Qt Test calls this before every test function and every data row, so a Tornix.ini deleted or
  // changed by one case is rebuilt for the next.
  void init() {
    empresa = std::make_unique<Empresa>();
    QVERIFY2(empresa->ok(), qPrintable(empresa->error));
    home = &empresa->home;
    // This is the day row that corre() names: id 1 of programme 1, with Status still 0.
    QVERIFY(ejecutaEnTransaccion(db(), QStringLiteral("INSERT INTO TSProgramaDia (ID_ProgramaDia, ID_Programa, "
                                                      "TipoProceso, Status) VALUES (1, 1, 100, 0)"))
                .ok());
    // Set again each time because the "carpeta ausente" row changes the member.
    carpeta = home->ruta(QStringLiteral("intercambio"));
    QVERIFY(QDir().mkpath(carpeta));
    ponCarpeta(carpeta);
  }
  void cleanup() { empresa.reset(); }

  void resultados_data() {
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("mensaje");  // {C}: the folder, {A}: the exchange file
    QTest::addColumn<int>("dia");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("archivo");  // where the file ends: "intercambio", "Procesados" or nothing
    QTest::newRow("sin carpeta") << "sin carpeta"
                                 << "Error la carpeta de intercambio de datos no ha sido definida" << 3 << 2
                                 << "intercambio";
    QTest::newRow("carpeta ausente") << "carpeta ausente"
                                     << "Error la carpeta de intercambio de datos no se encuentra: {C}" << 3 << 2 << "";
    QTest::newRow("sin archivo") << "sin archivo"
                                 << "Error el archivo de intercambio de datos no se encuentra: {A}" << 3 << 2 << "";
    QTest::newRow("limpio") << "limpio"
                            << "Proceso finalizado {A}" << 2 << 1 << "Procesados";
    // One bad line fails the run (day 3, process 2), yet the file still ends in Procesados and its
    // good line stays imported.
    QTest::newRow("linea mala") << "linea mala"
                                << "Proceso finalizado con errores {A}" << 3 << 2 << "Procesados";
    QTest::newRow("sin EnProceso") << "sin EnProceso"
                                   << "Error al copiar el archivo: {A}" << 3 << 2 << "intercambio";
  }
  void resultados() {
    QFETCH(QString, caso);
    QFETCH(QString, mensaje);
    QFETCH(int, dia);
    QFETCH(int, status);
    QFETCH(QString, archivo);
    // Blanks alone must count as no folder defined.
    if (caso == QLatin1String("sin carpeta")) ponCarpeta(QStringLiteral("  "));
    if (caso == QLatin1String("carpeta ausente")) {
      // The member changes along with the setting, so altas() and the {C} in the expected message
      // follow the missing folder.
      carpeta = home->ruta(QStringLiteral("no-existe"));
      ponCarpeta(carpeta);
    }
    // Three columns are too few for a record. The line follows a valid one, so the later count of
    // 1 in Empleados shows that the good record was kept.
    const QString malas = caso == QLatin1String("linea mala") ? QStringLiteral("1|2|3\r\n") : QString();
    if (caso != QLatin1String("sin archivo") && caso != QLatin1String("carpeta ausente"))
      QVERIFY(escribe(altas(), (linea(101) + QStringLiteral("\r\n") + malas).toLatin1()));
    // A plain file under the folder's name makes the copy into EnProceso fail, and altas.txt must
    // then stay in the exchange folder.
    if (caso == QLatin1String("sin EnProceso")) {
      QDir(home->ruta(QStringLiteral("EnProceso"))).removeRecursively();
      QVERIFY(escribe(home->ruta(QStringLiteral("EnProceso")), "no es carpeta"));
    }
    TKerdoThread h;
    corre(h);

    const QStringList l = log();
    QCOMPARE(l.first(), QStringLiteral("TR:<tid>|INICIO"));
    QCOMPARE(l.last(), QStringLiteral("TR:<tid>|FIN"));
    QVERIFY2(l.contains(QString(mensaje).replace("{C}", carpeta).replace("{A}", altas()) + "|TR:<tid>"),
             qPrintable(l.join('\n')));
    QCOMPARE(h.IDProceso, 1);
    QCOMPARE(statusDia(), dia);
    // For the clean run this is "1|1|1|2|1|1|0|Mov.|KERDO|": the process row has TipoProceso 2
    // although the day row has 100, and the closing bar means Serial is empty, not NULL.
    QCOMPARE(proceso(), QStringLiteral("%1|1|1|2|1|1|0|Mov.|KERDO|").arg(status));
    QCOMPARE(QFileInfo::exists(altas()), archivo == QLatin1String("intercambio"));
    const QStringList procesados = en(QStringLiteral("Procesados"));
    if (archivo == QLatin1String("Procesados")) {
      QCOMPARE(procesados.size(), 1);
      // The processed file gains a prefix of eight and six digits, as in
      // 20261214_103005_altas.txt.
      QVERIFY2(QRegularExpression(QStringLiteral("^\\d{8}_\\d{6}_altas\\.txt$")).match(procesados[0]).hasMatch(),
               qPrintable(procesados[0]));
      // The worker's field must name the file's final place, not the one it was read from.
      QCOMPARE(h.ArchivoPorProcesar, home->ruta(QStringLiteral("Procesados/")) + procesados[0]);
      QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM Empleados")), QStringLiteral("1"));
    } else {
      QVERIFY(procesados.isEmpty());
      QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM Empleados")), QStringLiteral("0"));
    }
    // Also holds in the "sin EnProceso" row, where the path is a file and en() lists nothing.
    QVERIFY(en(QStringLiteral("EnProceso")).isEmpty());
    if (caso == QLatin1String("linea mala"))
      QVERIFY(l.contains(QStringLiteral("Error registro mal estructurado (Num. Col.)|1|2|3")));
  }

  // Without Tornix.ini the run ends at once and touches no row.
  void sinConfiguracion() {
    QVERIFY(QFile::remove(rutaTornixIni()));
    QVERIFY(escribe(altas(), linea(101).toLatin1()));
    TKerdoThread h;
    corre(h);
    // The whole log is compared: no INICIO line is written, but FIN still is.
    QCOMPARE(log(), (QStringList{"Error al abrir el archivo Tornix.ini|TR:<tid>", "TR:<tid>|FIN"}));
    QCOMPARE(statusDia(), 0);
    QCOMPARE(proceso(), QString());
    QVERIFY(QFileInfo::exists(altas()));
  }

  // An error that escapes the import releases the punch-write lock and closes the run as failed.
  void errorQueEscapa() {
    QVERIFY(escribe(altas(), linea(101).toLatin1()));
    KerdoQueFalla h;
    corre(h);
    // PR:1 shows that the process row had its id before the error came.
    QVERIFY(log().contains(QStringLiteral("Error al ejecutar el proceso|PR:1|TR:<tid>|falla inesperada")));
    QCOMPARE(statusDia(), 3);
    QVERIFY(proceso().startsWith(QStringLiteral("2|")));
    // tryLock() runs on the test's thread, so it succeeds only if the worker gave the lock back.
    // It is released at once so that later runs can take it.
    QVERIFY(CandadoChecadas().tryLock());
    CandadoChecadas().unlock();
    QCOMPARE(en(QStringLiteral("EnProceso")).size(), 1);  // left where it was when the import failed
  }

  // Two workers at once: one imports the file, the other finds none.
  void dosTrabajadores() {
    // init() made day row 1; the second worker needs a row of its own to close.
    QVERIFY(ejecutaEnTransaccion(db(), QStringLiteral("INSERT INTO TSProgramaDia (ID_ProgramaDia, ID_Programa, "
                                                      "TipoProceso, Status) VALUES (2, 2, 100, 0)"))
                .ok());
    QVERIFY(escribe(altas(), linea(101).toLatin1()));
    TKerdoThread a, b;
    a.FIDPrograma = 1;
    a.FIDProgramaDia = 1;
    b.FIDPrograma = 2;
    b.FIDProgramaDia = 2;
    a.start();
    b.start();
    QVERIFY(a.wait(120000) && b.wait(120000));
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM Empleados")), QStringLiteral("1"));
    // Either worker may win the file, so the statuses are sorted before they are joined: one 2 and
    // one 3, in no fixed owner.
    QCOMPARE(valor(QStringLiteral("SELECT LIST(Status) FROM (SELECT Status FROM TSProgramaDia ORDER BY Status)")),
             QStringLiteral("2,3"));
    QCOMPARE(en(QStringLiteral("Procesados")).size(), 1);
    const QStringList l = log();
    QCOMPARE(l.filter(QStringLiteral("Error el archivo de intercambio de datos no se encuentra: ") + altas()).size(),
             1);
    // The loser must find no file at all; a failed copy would log "Error al copiar". The expected
    // "Error el archivo" line does not match this filter.
    QVERIFY(l.filter(QStringLiteral("Error al")).isEmpty());
  }

  // The scheduler's tick of kind 100 starts the worker, which ends counted off.
  void enElHorario() {
    // Removes the row from init(), so the day row checked below can only come from the scheduler.
    QVERIFY(ejecutaEnTransaccion(db(), QStringLiteral("DELETE FROM TSProgramaDia")).ok());
    // Five seconds past the programme's 10:30, on its day 1. The window gets this fixed time as
    // its clock.
    const QDateTime ahora(QDate(2026, 12, 14), QTime(10, 30, 5));  // a Monday
    QVERIFY(ejecutaEnTransaccion(db(), QStringLiteral("INSERT INTO TSProgramas (ID_Programa, TipoProceso, Dia, Hora) "
                                                      "VALUES (7, 100, 1, '10:30')"))
                .ok());
    QVERIFY(escribe(altas(), linea(101).toLatin1()));
    TfrmMainServer w([ahora] { return ahora; });
    // No event loop has run yet, so the worker must have been started within the window's
    // constructor.
    QCOMPARE(w.statusBar()->currentMessage(),
             QStringLiteral("Proceso iniciado. Ejecutando lectura de archivo Kerdo..."));
    // The macro keeps processing events while it waits, so work queued to the main thread can
    // still run. A count of 0 alone would not prove a start; the rows checked next do.
    QTRY_COMPARE_WITH_TIMEOUT(w.nucleo().Procesos, 0, 120000);
    QCOMPARE(valor(QStringLiteral("SELECT Status FROM TSProgramaDia WHERE ID_Programa = 7")), QStringLiteral("2"));
    QVERIFY(proceso().startsWith(QStringLiteral("1|7|")));
    QCOMPARE(en(QStringLiteral("Procesados")).size(), 1);
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM TSUsuarios WHERE ID = 101")), QStringLiteral("1"));
  }
};

QTEST_MAIN(TstThreadKerdo)
#include "tst_thread_kerdo.moc"
