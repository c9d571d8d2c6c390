// The ZK attendance-file import driven through its dialog, on a fresh test
// database: a file of good and bad lines, the same file again within a range,
// cancelling, the messages that stop it before it starts, and a line of 200 MB
// read within a memory bound.
#include "Entorno.h"
#include "server/ArchivoZK.h"
#include "server/ThreadRegistros.h"
#include "server/widgets/LecturaArchivoZK.h"
#include "testsupport/Memoria.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMutexLocker>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace tornix;

namespace {
QString archivo(const test::Entorno& e, const QString& nombre, const QByteArray& texto) {
  const QString ruta = e.home.ruta(nombre);
  QFile f(ruta);
  f.open(QIODevice::WriteOnly);
  f.write(texto);
  return ruta;
}

// Starts the import once the dialog's opening read is back and waits for its
// end, as the user does.
void inicia(TfrmLecturaArchivoZK& d) {
  QVERIFY(test::esperaFin(d));
  QTest::mouseClick(d.btnIniciarProceso, Qt::LeftButton);
  QVERIFY(test::esperaFin(d));
}

QStringList lineasZK(const test::Entorno& e) {
  QStringList r;
  for (const QString& l : e.home.bitacora())
    if (l.contains(QStringLiteral("Archivo ZK|"))) r << l.section(QLatin1Char('|'), 1);
  return r;
}

const QByteArray kArchivo =
    "25\t2024-01-31 08:15:00\t1\t0\t1\t0\r\n"               // 1 good
    "25\t2024-01-31\r\n"                                    // 2 short
    "26\t31-01-2024 08:15:00\t1\t0\t1\t0\r\n"               // 3 date in another layout
    "27\t2024-01-31 09:00:00\t2\t1\t15\t3\textra\tmas\r\n"  // 4 extra fields
    "\r\n"                                                  // 5 blank
    "  28\t2024/01/31T10:00:00\t 3\t0\t1\t0\r\n"            // 6 other separators; " 3" is not a number
    "x\t2024-02-01 07:00:00\t1\t1\t1\t0\r\n"                // 7 employee 0
    "29\t9999-12-31 23:59:59\t1\t0\t1\t0\r\n"               // 8 refused by the engine
    "31\t2024-01-31 00:00:00\t1\t0\t1\t0\r\n"               // 9 the midnight that starts the day
    "30\t2024-01-31 11:00:00\t4\t0\t1\t0\n"                 // 10 last six-field line
    "\n";                                                   // 11 the file ends with an empty line
}  // namespace

class TstLecturaArchivoZK : public QObject {
  Q_OBJECT
 private slots:
  void lineas_data() {
    QTest::addColumn<QString>("linea");
    QTest::addColumn<int>("resultado");
    QTest::addColumn<QString>("registro");  // empleado@instante@estacion/inout/verify/workcode
    using L = server::LineaZK;
    QTest::newRow("buena") << "25\t2024-01-31 08:15:00\t1\t0\t1\t0" << int(L::Ok) << "25@2024-01-31T08:15:00@1/0/1/0";
    QTest::newRow("recortada") << " \t25\t2024-01-31 08:15:00\t1\t0\t1\t0\t " << int(L::Ok)
                               << "25@2024-01-31T08:15:00@1/0/1/0";
    QTest::newRow("extra") << "7\t2024-01-31 08:15:00\t2\t1\t15\t3\tx\ty" << int(L::Ok)
                           << "7@2024-01-31T08:15:00@2/1/15/3";
    QTest::newRow("sin segundos") << "7\t2024-01-31 08:15\t1\t0\t1\t0" << int(L::Ok) << "7@2024-01-31T08:15:00@1/0/1/0";
    QTest::newRow("blancos en campos") << "7\t2024-01-31 08:15:00\t 1\t0 \t1\tz" << int(L::Ok)
                                       << "7@2024-01-31T08:15:00@0/0/1/0";
    QTest::newRow("vacia") << "  \t " << int(L::Vacia) << "";
    QTest::newRow("corta") << "7\t2024-01-31 08:15:00\t1\t0\t1" << int(L::Estructura) << "";
    QTest::newRow("dia primero") << "7\t31-01-2024 08:15:00\t1\t0\t1\t0" << int(L::Fecha) << "";
    QTest::newRow("mes 13") << "7\t2024-13-01 08:15:00\t1\t0\t1\t0" << int(L::Fecha) << "";
    QTest::newRow("hora 24") << "7\t2024-01-01 24:00:00\t1\t0\t1\t0" << int(L::Fecha) << "";
  }
  void lineas() {
    QFETCH(QString, linea);
    QFETCH(int, resultado);
    QFETCH(QString, registro);
    server::RegistroZK r;
    QCOMPARE(int(server::LeeLineaZK(linea, r)), resultado);
    if (resultado == int(server::LineaZK::Ok))
      QCOMPARE(QStringLiteral("%1@%2@%3/%4/%5/%6")
                   .arg(r.Empleado)
                   .arg(r.Instante.toString(Qt::ISODate))
                   .arg(r.Estacion)
                   .arg(r.InOut)
                   .arg(r.Verify)
                   .arg(r.WorkCode),
               registro);
  }

  // Every line of the file is read; bad ones are logged with their number and
  // the rest goes on; the import with failed lines closes its process row
  // failed. The same file again within a range adds nothing.
  void archivoConErrores() {
    test::Entorno e;
    QVERIFY(e.ok());
    // An employee on a calendar: the engine cannot look 15 days past the last date there is.
    QVERIFY(e.ejecuta(
        QStringLiteral("INSERT INTO Empresa (ClaveEmpresa, RazonSocial, Version) VALUES (1, 'E', '2.5.53')")));
    QVERIFY(
        e.ejecuta(QStringLiteral("INSERT INTO Empleados (ClaveEmpleado, Nombre, ApellidoPaterno, ApellidoMaterno, "
                                 "ClaveDepartamento, ClaveCalendario, FechaCalendario, NumDia, Semana) "
                                 "VALUES (29, 'Ana', 'Lopez', 'Diaz', 1, 1, '2024-01-01', 1, 1)")));
    const QString ruta = archivo(e, QStringLiteral("1_attlog.dat"), kArchivo);
    TfrmLecturaArchivoZK d;
    QCOMPARE(d.windowTitle(), QStringLiteral("Lectura de Archivo ZK"));
    QCOMPARE(d.dtFechaFIN->date(), QDate::currentDate());
    QCOMPARE(d.dtFechaINI->date(), QDateTime::currentDateTime().addSecs(-240 * 3600).date());
    QVERIFY(d.mmProcedimientos->isHidden());
    // The procedure list is read on the worker; "Iniciar proceso" waits for it.
    QVERIFY(d.Corriendo());
    QVERIFY(!d.btnIniciarProceso->isEnabled());
    QVERIFY(test::esperaFin(d));
    QVERIFY(d.btnIniciarProceso->isEnabled());
    QVERIFY(d.mmProcedimientos->toPlainText().split(QLatin1Char('\n')).contains(QStringLiteral("P_R_ASISTENCIA")));
    QVERIFY(e.mensajes.isEmpty());
    QVERIFY(d.lblTiempo->text().isEmpty());
    d.FilenameEdit->setText(ruta);
    d.cbLeerTodos->setChecked(true);
    d.dtFechaINI->setDate(QDate(2030, 1, 1));  // ignored with every record read
    inicia(d);
    QVERIFY(e.mensajes.isEmpty());
    QCOMPARE(d.pnlStatus->text(), QStringLiteral("Leídos 11 de 11 con errores. Procesados 7. Nuevos 6"));
    QVERIFY(d.lblTiempo->text().startsWith(QStringLiteral("Inicio: ")));
    QVERIFY(d.lblTiempo->text().contains(QStringLiteral(" - Fin: ")));
    QVERIFY(d.lblTiempo->text().contains(QStringLiteral("\t Tiempo transcurrido (minutos:segundos): 0:")));
    QVERIFY(d.btnIniciarProceso->isEnabled());

    const QStringList log = lineasZK(e);
    QCOMPARE(log.size(), 5);
    QCOMPARE(log[0], QStringLiteral("Lectura Archivo ZK|Error en la estructura del archivo|Línea: 2"));
    QCOMPARE(log[1], QStringLiteral("Lectura Archivo ZK|Error en la estructura de la fecha|Línea: 3"));
    QCOMPARE(log[2], QStringLiteral("Lectura Archivo ZK|Error en la estructura del archivo (cadena vacía)|Línea: 5"));
    QVERIFY2(log[3].startsWith(QStringLiteral("Lectura de Archivo ZK|Error al actualizar el Programa|Error: |")) &&
                 log[3].endsWith(QStringLiteral("|Línea: 8")),
             qPrintable(log[3]));
    QCOMPARE(log[4], QStringLiteral("Lectura Archivo ZK|Error en la estructura del archivo (cadena vacía)|Línea: 11"));

    const int proceso = e.entero(QStringLiteral("SELECT MAX(ID_Proceso) FROM TSProcesos"));
    QCOMPARE(e.valor(QStringLiteral("SELECT ID_Programa || '|' || ID_ProgramaDia || '|' || TipoProceso || '|' || "
                                    "TipoEjecucion || '|' || Intentos || '|' || Status || '|' || Estacion || '|' || IP "
                                    "|| '|' || Modelo || '|' || Serial FROM TSProcesos")),
             QStringLiteral("0|0|6|0|1|2|4|Archivo ZK Dat|Archivo ZK Dat|Archivo ZK Dat"));
    QCOMPARE(e.valor(QStringLiteral("SELECT LIST(ID || '@' || Fecha || '@' || Estacion || '/' || TipoChecada || '/' || "
                                    "Verificacion || '/' || WorkCode, ' ') FROM (SELECT * FROM TSChecadas WHERE "
                                    "ID_Proceso = %1 AND Serial = 'Archivo ZK Dat' AND IP = 'Archivo ZK Dat' ORDER BY "
                                    "Fecha)")
                         .arg(proceso)),
             QStringLiteral("31@2024-01-31 00:00:00.0000@1/0/1/0 25@2024-01-31 08:15:00.0000@1/0/1/0 "
                            "27@2024-01-31 09:00:00.0000@2/1/15/3 28@2024-01-31 10:00:00.0000@0/0/1/0 "
                            "30@2024-01-31 11:00:00.0000@4/0/1/0 0@2024-02-01 07:00:00.0000@1/1/1/0"));

    // Again, for 31 January only: the midnight starting it and 1 February stay out.
    d.cbLeerTodos->setChecked(false);
    d.dtFechaINI->setDate(QDate(2024, 1, 31));
    d.dtFechaFIN->setDate(QDate(2024, 1, 31));
    inicia(d);
    QCOMPARE(d.pnlStatus->text(), QStringLiteral("Leídos 11 de 11 con errores. Procesados 4. Nuevos 0"));
    QCOMPARE(e.entero(QStringLiteral("SELECT COUNT(*) FROM TSChecadas")), 6);
    QCOMPARE(e.entero(QStringLiteral("SELECT COUNT(*) FROM TSProcesos WHERE TipoProceso = 6")), 2);
  }

  // A clean file closes its process row done. The import runs on the dialog's
  // worker: held at the punch-write lock on its first line, it is cancelled
  // there; it stops before the second line and closes its row failed.
  void limpioYCancelado() {
    test::Entorno e;
    QVERIFY(e.ok());
    QByteArray texto;
    for (int i = 1; i <= 6; ++i)
      texto += QByteArray::number(i) + "\t2024-01-31 08:1" + QByteArray::number(i) + ":00\t1\t0\t1\t0\n";
    const QString ruta = archivo(e, QStringLiteral("a.dat"), texto);
    TfrmLecturaArchivoZK d;
    d.FilenameEdit->setText(ruta);
    d.cbLeerTodos->setChecked(true);
    inicia(d);
    QCOMPARE(d.pnlStatus->text(), QStringLiteral("Leídos 6 de 6. Procesados 6. Nuevos 6"));
    QCOMPARE(e.valor(QStringLiteral("SELECT Status || '|' || Estacion FROM TSProcesos")), QStringLiteral("1|1"));

    QMutexLocker candado(&server::CandadoChecadas());
    QTest::mouseClick(d.btnIniciarProceso, Qt::LeftButton);
    QVERIFY(!d.btnIniciarProceso->isEnabled());
    QTRY_COMPARE(d.pnlStatus->text(), QStringLiteral("Registro 1 / 6"));
    QVERIFY(d.lblTiempo->text().startsWith(QStringLiteral("Inicio: ")));
    QTest::mouseClick(d.btnCancelar, Qt::LeftButton);
    candado.unlock();
    QVERIFY(test::esperaFin(d));
    QCOMPARE(d.pnlStatus->text(), QStringLiteral("Leídos 2 de 6. Procesados 1. Nuevos 0"));
    QCOMPARE(e.valor(QStringLiteral("SELECT Status FROM TSProcesos WHERE ID_Proceso = 2")), QStringLiteral("2"));
    QVERIFY(d.btnIniciarProceso->isEnabled());
  }

  // Good lines around one of 200 MB without an end: the long one is an error of
  // structure, the others are imported, and memory stays within a small bound.
  void lineaEnorme() {
    test::Entorno e;
    QVERIFY(e.ok());
    const QString ruta = e.home.ruta(QStringLiteral("enorme.dat"));
    {
      QFile f(ruta);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("1\t2024-01-31 08:10:00\t1\t0\t1\t0\n2\t2024-01-31 08:11:00\t1\t0\t1\t0\n");
      f.write("3\t2024-01-31 08:12:00\t1\t0\t1\t0\t");
      QVERIFY(f.resize(200 * 1024 * 1024));  // the rest of the third line is a hole, read as zeros
    }
    server::ImportacionZK importacion(e.c->nombre());
    server::ImportacionZK::Rango todos;
    todos.todos = true;
    // The engine's caches are in place before the measure.
    importacion.Importa(archivo(e, QStringLiteral("w.dat"), "9\t2024-01-30 08:00:00\t1\t0\t1\t0\n"), todos, {});
    constexpr qint64 kCota = 32 * 1024 * 1024;
    QVERIFY(test::ReiniciaPicoMemoria());
    const qint64 antes = test::MemoriaResidente();
    const auto r = importacion.Importa(ruta, todos, {});
    const qint64 pico = test::PicoMemoria() - antes;
    QVERIFY2(pico < kCota, qPrintable(QStringLiteral("%1 MB").arg(pico >> 20)));
    QCOMPARE(r.leidos, 3);
    QCOMPARE(r.procesados, 2);
    QCOMPARE(r.nuevos, 2);
    QVERIFY(r.errores);
    QCOMPARE(lineasZK(e).last(),
             QStringLiteral("Lectura Archivo ZK|Error en la estructura del archivo (renglón de más de 1024 "
                            "caracteres)|Línea: 3"));
  }

  // What stops the import before it starts leaves no row behind.
  void antesDeEmpezar() {
    test::Entorno e;
    QVERIFY(e.ok());
    TfrmLecturaArchivoZK d;
    inicia(d);
    d.FilenameEdit->setText(e.home.ruta(QStringLiteral("no.dat")));
    inicia(d);
    d.FilenameEdit->setText(archivo(e, QStringLiteral("b.dat"), "1\t2024-01-31 08:15:00\t1\t0\t1\t0\n"));
    d.dtFechaINI->setDate(QDate(2024, 2, 1));
    d.dtFechaFIN->setDate(QDate(2024, 1, 31));
    inicia(d);
    d.FilenameEdit->setText(archivo(e, QStringLiteral("c.dat"), ""));
    d.cbLeerTodos->setChecked(true);
    inicia(d);
    QCOMPARE(e.mensajes, (QStringList{QStringLiteral("Seleccione un archivo"), QStringLiteral("El archivo no existe"),
                                      QStringLiteral("Error en el rango de fechas"),
                                      QStringLiteral("No hay registros por procesar")}));
    QCOMPARE(e.entero(QStringLiteral("SELECT COUNT(*) FROM TSProcesos")), 0);
  }

  // Without a database the dialog closes as soon as it is shown.
  void sinBaseDeDatos() {
    test::TestHome home;
    TfrmLecturaArchivoZK d;
    QVERIFY(!d.conectado());
    QCOMPARE(d.exec(), int(QDialog::Rejected));
    QVERIFY(
        home.bitacora().constFirst().endsWith(QStringLiteral("|Lectura Archivo ZK|Error abrir el archivo Tornix.ini")));
  }
};

QTEST_MAIN(TstLecturaArchivoZK)
#include "tst_lectura_archivo_zk.moc"
