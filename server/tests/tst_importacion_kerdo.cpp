// The hires-and-terminations import on a fresh test database: the reading of
// the exchange file (encodings, line ends, structure, quotes, the name split,
// the date rule), the checks of hires, changes and terminations with their log
// lines and writes, and the terminal records against emulated units of both
// generations over loopback.
#include "FixtureKerdo.h"
#include "server/ImportacionKerdo.h"
#include "testsupport/Memoria.h"
#include "testsupport/TerminalEmulada.h"
#include "zkem/sdk/CZKEM.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringEncoder>
#include <QTest>

using namespace tornix;
using namespace tornix::server;
using namespace tornix::test::kerdo;
using Variante = ImportacionKerdo::Variante;

namespace {
// Maps a character up to U+00FF to the byte of the same value and any other to '?'. That agrees
// with Windows-1252 for ASCII and for the accented letters used here: Ñ is U+00D1 and becomes D1.
// It does not hold for characters such as € (U+20AC), which would become '?', so lectura() writes
// those bytes by hand.
QByteArray cp1252(const QString& s) {
  QByteArray b;
  for (const QChar c : s) b.append(char(c.unicode() <= 0xFF ? c.unicode() : '?'));
  return b;
}
}  // namespace

// Apart from the three parser tests, the tests here build exchange lines, write them to a file in
// the test home, run ImportacionKerdo on it and compare the log lines, the tables and the emulated
// units. init() gives each test, and each data row of it, a new Empresa, so nothing stored carries
// over. importa() and importaBytes() cover the plain runs; tests that need the importer's own
// fields, its progress callback or its row table create the object themselves.
class TstImportacionKerdo : public QObject {
  Q_OBJECT

  std::unique_ptr<Empresa> empresa;
  // Outcome of the last run made through importaBytes(). Tests that create their own
  // ImportacionKerdo read bHuboErrores from that object, as this field does not follow it.
  bool errores = false;

  QSqlDatabase db() const { return empresa->db(); }
  // home and con point into empresa and own nothing. init() sets them again for each new Empresa,
  // and they must not be used once cleanup() has destroyed it.
  test::TestHome* home = nullptr;
  Conexion* con = nullptr;

  // First column of the first row. A failed query and an empty result both give an invalid
  // QVariant, which toInt() turns into 0.
  QVariant valor(const QString& sql) {
    Transaccion t(db());
    QSqlQuery q(t.db());
    if (!q.exec(sql) || !q.next()) return {};
    return q.value(0);
  }
  // Every row of a query, columns joined by "|".
  QStringList filas(const QString& sql) {
    Transaccion t(db());
    QSqlQuery q(t.db());
    QStringList out;
    // A failed query gives one row that matches no expected data, so it cannot pass for an empty
    // table.
    if (!q.exec(sql)) return {QStringLiteral("ERROR")};
    while (q.next()) {
      QStringList c;
      // toString() gives an empty string for NULL, so NULL and '' look the same in the joined row.
      for (int i = 0; i < q.record().count(); ++i) c << q.value(i).toString();
      out << c.join(QLatin1Char('|'));
    }
    return out;
  }

  // Log lines of the import's context, without time stamps, since the last call.
  QStringList nuevas(const QString& ctx) {
    // Reads the whole log again and starts at the first line not yet seen. Only lines that begin
    // with the context and a "|" are returned, with that prefix cut off.
    const QStringList todas = sinSello(home->bitacora());
    QStringList out;
    for (qsizetype i = leidas_; i < todas.size(); ++i)
      if (todas[i].startsWith(ctx + QLatin1Char('|'))) out << todas[i].mid(ctx.size() + 1);
    // Lines of other contexts count as read too, so a later call with another context will not
    // return them.
    leidas_ = todas.size();
    return out;
  }
  // Index into the log, not a count of returned lines. It goes back to 0 in init() because the log
  // belongs to the home of the new Empresa.
  qsizetype leidas_ = 0;

  // Imports a file of these bytes; the log lines of the run.
  QStringList importaBytes(const QByteArray& datos, Variante v = Variante::Automatica) {
    const QString ruta = home->ruta(QStringLiteral("altas.txt"));
    // qFatal ends the program here because QVERIFY returns without a value and so cannot be used
    // in a function that returns a list.
    if (!escribe(ruta, datos)) qFatal("no se pudo escribir %s", qPrintable(ruta));
    // A new importer for each call, so no state of one run reaches the next. Its context is also
    // the filter that picks this run's lines out of the log.
    ImportacionKerdo imp(v, con->nombre());
    imp.LeeArchivo(ruta);
    errores = imp.bHuboErrores;
    return nuevas(imp.contexto());
  }
  // Joins the lines with CR LF and ends the last one too: two lines a and b become "a", CR LF,
  // "b", CR LF. The text goes out in Windows-1252 without a mark.
  QStringList importa(const QStringList& lineas, Variante v = Variante::Automatica) {
    return importaBytes(cp1252(lineas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")), v);
  }

  // The column order is the key to the expected strings of the tests. In "101|0|JUAN
  // CARLOS|PEREZ|LOPEZ|PEPJ800101AB1|REF101|1|0|1|1|3|4|5|6|7" the eighth to tenth values are
  // TipoNomina 1, HorarioAbierto 0 and ControlDeAsistencia 1, and the last two are department 6
  // and position 7. A column added or moved here changes those strings as well.
  QString empleados() {
    return filas(QStringLiteral("SELECT ClaveEmpleado, Status, Nombre, ApellidoPaterno, ApellidoMaterno, RFC, "
                                "Referencia, TipoNomina, HorarioAbierto, ControlDeAsistencia, ClaveCalendario, "
                                "ClaveProyecto, ClaveCentroDeCosto, ClaveSucursal, ClaveDepartamento, ClavePuesto "
                                "FROM Empleados ORDER BY ClaveEmpleado"))
        .join(QLatin1Char('\n'));
  }
  // The third column, PasswordFB, is empty in the rows the tests expect, hence the "||" after the
  // name; role, department and photo flag follow.
  QString usuarios() {
    return filas(QStringLiteral("SELECT ID, Nombre, PasswordFB, ClaveRol, ClaveDepartamento, FotoActiva FROM "
                                "TSUsuarios ORDER BY ID"))
        .join(QLatin1Char('\n'));
  }
  int dias(int num) {
    return valor(QStringLiteral("SELECT COUNT(*) FROM Asistencia WHERE ClaveEmpleado = %1").arg(num)).toInt();
  }

  // The number n fixes the loopback address as well as the SN and M texts, so units alive at the
  // same time need different numbers. The caller owns the unit, which stops existing with the
  // pointer at the end of the test.
  std::unique_ptr<test::TerminalEmulada> terminal(int n, zk::Generacion g, uint32_t clave = 0) {
    auto t = std::make_unique<test::TerminalEmulada>(test::IpLoopback(n), g, clave, QStringLiteral("SN%1").arg(n),
                                                     QStringLiteral("M%1").arg(n));
    if (!t->ok()) qFatal("emulador: %s", qPrintable(t->error()));
    return t;
  }

 private slots:
  // A station nobody answers gives up within a second.
  void initTestCase() { CZKEM::TiemposPorOmision(1000, 5000, 20000, 30000); }
  // Qt Test calls this before each data row, not just before each test function, so a row can
  // count on empty employee tables whatever the row before it stored.
  void init() {
    empresa = std::make_unique<Empresa>();
    QVERIFY2(empresa->ok(), qPrintable(empresa->error));
    home = &empresa->home;
    con = empresa->con.get();
    leidas_ = 0;
    // With an empty context this only moves the read position past whatever the set-up has logged;
    // the result is dropped.
    nuevas(QString());
  }
  void cleanup() { empresa.reset(); }

  // The comma parts given names from surnames. The first word after it is the paternal surname and
  // the rest the maternal one, so "JUAN, DE LA CRUZ" gives DE and LA CRUZ. Blanks around the parts
  // go.
  void nombres_data() {
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QStringList>("partes");
    QTest::newRow("dos apellidos") << "JUAN CARLOS, PEREZ LOPEZ" << QStringList{"JUAN CARLOS", "PEREZ", "LOPEZ"};
    QTest::newRow("sin coma") << "PEREZ LOPEZ JUAN" << QStringList{"PEREZ LOPEZ JUAN", "", ""};
    // A comma in first place does not split: the whole text, comma included, stays in the given
    // names, as it does when there is no comma at all.
    QTest::newRow("coma al principio") << ", PEREZ" << QStringList{", PEREZ", "", ""};
    QTest::newRow("apellido compuesto") << "JUAN, DE LA CRUZ" << QStringList{"JUAN", "DE", "LA CRUZ"};
    QTest::newRow("un apellido") << "JUAN,  PEREZ " << QStringList{"JUAN", "PEREZ", ""};
    // Parts that are too long are cut without an error: 35 letters of given name come back as 29,
    // and 25 of surname as 19.
    QTest::newRow("largos") << QString(35, QLatin1Char('N')) + ", " + QString(25, QLatin1Char('P'))
                            << QStringList{QString(29, QLatin1Char('N')), QString(19, QLatin1Char('P')), ""};
  }
  void nombres() {
    QFETCH(QString, campo);
    QFETCH(QStringList, partes);
    const kerdo::NombreCompleto n = kerdo::DivideNombre(campo);
    // The outer parentheses keep the commas inside the braces from being taken as separate
    // arguments of the macro.
    QCOMPARE((QStringList{n.nombres, n.paterno, n.materno}), partes);
  }

  // The accepted form is day/month/year with slashes, and single digits will do. The date must
  // exist, so 29/02/2001 fails because 2001 is no leap year, and 15/13/2020 fails because there is
  // no month 13. 1/1/1911 passes while 1/1/1910 does not.
  void fechas_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("valida");
    QTest::newRow("31/12/2015") << "31/12/2015" << true;
    QTest::newRow("1/1/1911") << "1/1/1911" << true;
    QTest::newRow("iso") << "2015-12-31" << false;
    QTest::newRow("29/02/2001") << "29/02/2001" << false;
    QTest::newRow("1/1/1910") << "1/1/1910" << false;
    QTest::newRow("15/13/2020") << "15/13/2020" << false;
    QTest::newRow("una barra") << "31/12" << false;
  }
  void fechas() {
    QFETCH(QString, texto);
    QFETCH(bool, valida);
    QCOMPARE(kerdo::ValidaFecha(texto), valida);
  }

  // Byte-order marks (skipped), Windows-1252 without one, quotes.
  void lectura() {
    const kerdo::Codificacion sinMarca = kerdo::CodificacionDe("12|x");
    QVERIFY(!sinMarca.marca);
    // The bytes 80 and 8A tell Windows-1252 from Latin-1: they are € and Š in the first and
    // control characters in the second. D1 and E1 are the same letters in both.
    QCOMPARE(kerdo::Decodifica(QByteArray("\x80 \x8a \xd1\xe1"), sinMarca), QStringLiteral("€ Š Ñá"));
    const struct {
      // The first bytes of a file, mark included. Entries with zero bytes carry an explicit
      // length, since a QByteArray built from a plain literal would end at the first zero.
      QByteArray inicio;
      int bytesMarca, unidad;
      bool big;
      QByteArray linea;
    } marcas[] = {{"\xef\xbb\xbf\xc3", 3, 1, false, "\xc3\x91"},
                  {QByteArray("\xff\xfe\xd1\x00", 4), 2, 2, false, QByteArray("\xd1\x00", 2)},
                  {QByteArray("\xfe\xff\x00\xd1", 4), 2, 2, true, QByteArray("\x00\xd1", 2)},
                  {QByteArray("\xff\xfe\x00\x00", 4), 4, 4, false, QByteArray("\xd1\x00\x00\x00", 4)}};
    // The UTF-32 mark FF FE 00 00 begins with the UTF-16 mark FF FE, so detection has to look at
    // four bytes before it settles for two. The last two entries of little-endian text guard that
    // order.
    for (const auto& m : marcas) {
      const kerdo::Codificacion c = kerdo::CodificacionDe(m.inicio);
      QVERIFY(c.marca);
      QCOMPARE(c.bytesMarca, m.bytesMarca);
      QCOMPARE(c.unidad.bytes, m.unidad);
      QCOMPARE(c.unidad.bigEndian, m.big);
      // The line is passed without its mark: Decodifica() works on single lines, and the caller is
      // the one to skip bytesMarca bytes.
      QCOMPARE(kerdo::Decodifica(m.linea, c), QStringLiteral("Ñ"));
    }
    // Unescaped, the input is "A|B"|"C""D"x||. A separator inside quotes does not split, a doubled
    // quote stands for one, text after the closing quote is kept, and the two final separators
    // leave two empty fields.
    QCOMPARE(kerdo::DivideCampos(QStringLiteral("\"A|B\"|\"C\"\"D\"x||")), (QStringList{"A|B", "C\"Dx", "", ""}));
  }

  // One file line each: the log lines of the hire checks and whether the employee was stored.
  void altas_data() {
    QTest::addColumn<QString>("linea");
    QTest::addColumn<QStringList>("lineas");  // "{L}" stands for the trimmed line, a final "*" for any rest
    QTest::addColumn<bool>("alta");
    const QString c = QStringLiteral("|Cadena Original: {L}");
    QTest::newRow("valida") << linea(101) << QStringList{} << true;
    QTest::newRow("numero") << linea(101, {{1, "x1"}}) << QStringList{"Error en el número de empleado" + c} << false;
    QTest::newRow("rfc") << linea(101, {{2, " "}}) << QStringList{"Error en el RFC" + c} << false;
    QTest::newRow("nombre") << linea(101, {{3, " , "}}) << QStringList{"Error en el Nombre" + c} << false;
    QTest::newRow("fecha vacia") << linea(101, {{4, " "}}) << QStringList{"Error Fecha de Alta vacía" + c} << false;
    QTest::newRow("fecha iso") << linea(101, {{4, "2015-12-31"}})
                               << QStringList{"Error Fecha de Alta mal estructurada" + c} << false;
    QTest::newRow("fecha de baja") << linea(101, {{5, "01/01/2020"}})
                                   << QStringList{"Error Fecha de Baja no esta vacía" + c} << false;
    QTest::newRow("referencia") << linea(101, {{6, ""}}) << QStringList{"Error en la Referencia" + c} << false;
    // The check for an empty value does not end the checks: the empty text then fails the list of
    // known payroll types too, which gives two lines for one fault.
    QTest::newRow("nomina vacia") << linea(101, {{7, ""}})
                                  << QStringList{"Error en el Tipo Nómina" + c, "Error Tipo Nómina no definido" + c}
                                  << false;
    // Payroll letters are case-sensitive, unlike the open-schedule flag, where the row "horario
    // minuscula" stores the employee.
    QTest::newRow("nomina minuscula") << linea(101, {{7, "s"}}) << QStringList{"Error Tipo Nómina no definido" + c}
                                      << false;
    QTest::newRow("horario") << linea(101, {{8, "X"}}) << QStringList{"Error Horario Abierto no definido" + c} << false;
    QTest::newRow("horario minuscula") << linea(101, {{8, "s"}}) << QStringList{} << true;
    QTest::newRow("proyecto vacio") << linea(101, {{10, ""}})
                                    << QStringList{"Error Projecto no definido: " + c,
                                                   "Error el Projecto no ha sido dada de alta en la DB de Tornix: " + c}
                                    << false;
    // Calendar 0 counts as undefined and is looked up all the same, so it logs twice. Calendar 9
    // in the next row is a proper number that is not in the table and logs once.
    QTest::newRow("calendario 0") << linea(101, {{11, "0"}})
                                  << QStringList{"Error Calendario de Asistencia no definido: 0" + c,
                                                 "Error el Calendario no ha sido dado de alta en la DB de Tornix: 0" +
                                                     c}
                                  << false;
    QTest::newRow("calendario ausente")
        << linea(101, {{11, "9"}})
        << QStringList{"Error el Calendario no ha sido dado de alta en la DB de Tornix: 9" + c} << false;
    // One line with four unknown catalogue keys gives four log lines: a failed lookup does not
    // stop the ones after it. The list also fixes their order.
    QTest::newRow("catalogos ausentes")
        << linea(101, {{12, "X"}, {14, "X"}, {15, "X"}, {16, "X"}})
        << QStringList{"Error el Centro de Costo no ha sido dada de alta en la DB de Tornix: X" + c,
                       "Error el Departamento no ha sido dada de alta en la DB de Tornix: X" + c,
                       "Error el Puesto no ha sido dada de alta en la DB de Tornix: X" + c,
                       "Error la Sucursal no ha sido dada de alta en la DB de Tornix: X" + c}
        << false;
    // A 25-character RFC passes the checks of the line and fails when the employee is written. The
    // text after "Error: " is left open by the final "*".
    QTest::newRow("rfc demasiado largo") << linea(101, {{2, QString(25, QLatin1Char('R'))}})
                                         << QStringList{"Error al dar de alta al empleado|Error: *"} << false;
  }
  void altas() {
    QFETCH(QString, linea);
    QFETCH(QStringList, lineas);
    QFETCH(bool, alta);
    const QStringList log = importa({linea});
    // Compared first because the loop below indexes log by the length of lineas; a mismatch leaves
    // the test here.
    QCOMPARE(log.size(), lineas.size());
    for (int i = 0; i < lineas.size(); ++i) {
      QString esperada = lineas[i];
      esperada.replace(QStringLiteral("{L}"), linea.trimmed());
      if (esperada.endsWith(QLatin1Char('*')))
        QVERIFY2(log[i].startsWith(esperada.chopped(1)), qPrintable(log[i]));
      else
        QCOMPARE(log[i], esperada);
    }
    QCOMPARE(errores, !lineas.isEmpty());  // a failed write fails the run too
    // One count for each table: a refused hire must leave neither an employee nor a terminal user
    // behind, whichever step refused it.
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM Empleados")).toInt(), alta ? 1 : 0);
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM TSUsuarios")).toInt(), alta ? 1 : 0);
  }

  // What a hire stores: the employee, 15 days, the terminal user; the
  // open-schedule flag s in lower case sets attendance control.
  void loQueGuardaUnAlta() {
    // Payroll Q is stored as 1 and E as 4. Employee 102 has a name without a comma, so both
    // surnames stay empty.
    QVERIFY(importa({linea(101, {{7, "Q"}, {8, "s"}}), linea(102, {{3, "ANA"}, {7, "E"}, {14, "DTO2"}})}).isEmpty());
    QVERIFY(!errores);
    QCOMPARE(empleados(), QStringLiteral("101|0|JUAN CARLOS|PEREZ|LOPEZ|PEPJ800101AB1|REF101|1|0|1|1|3|4|5|6|7\n"
                                         "102|0|ANA|||PEPJ800101AB1|REF102|4|0|0|1|3|4|5|8|7"));
    // The terminal user's name is the three name parts joined by blanks, even when parts are
    // empty: ANA with two empty surnames becomes "ANA" and two blanks.
    QCOMPARE(usuarios(), QStringLiteral("101|JUAN CARLOS PEREZ LOPEZ||0|6|1\n102|ANA  ||0|8|1"));
    QCOMPARE(dias(101), 15);
    // FechaCalendario holds the current date plus 15, in step with the 15 attendance rows counted
    // above.
    QCOMPARE(
        valor(QStringLiteral("SELECT CAST(FechaCalendario AS DATE) FROM Empleados WHERE ClaveEmpleado = 101")).toDate(),
        QDate::currentDate().addDays(15));
  }

  // A good line has 17 separators, the last of them after the order letter. Cutting one character
  // removes that final separator and leaves 16, which has a message of its own; cutting three
  // removes the letter and both separators around it and leaves 15. cargadas counts rows that
  // passed the structure check, altas those that became employees.
  void estructura_data() {
    QTest::addColumn<QString>("linea");
    QTest::addColumn<QString>("mensaje");  // "{L}": the line as read
    QTest::addColumn<int>("cargadas");
    QTest::addColumn<int>("altas");
    QTest::newRow("16 separadores") << linea(101).chopped(1) << "Error registro mal estructurado|{L}" << 0 << 0;
    QTest::newRow("15 separadores") << linea(101).chopped(3) << "Error registro mal estructurado (Num. Col.)|{L}" << 0
                                    << 0;
    QTest::newRow("18 separadores") << linea(101) + "|"
                                    << "Error registro mal estructurado (Num. Col.)|{L}" << 0 << 0;
    // A line of blanks is a record with no separators and is refused, while the empty line of the
    // next row is skipped without a word.
    QTest::newRow("blancos") << "   "
                             << "Error registro mal estructurado (Num. Col.)|{L}" << 0 << 0;
    QTest::newRow("vacia") << ""
                           << "" << 0 << 0;
    // Text after the seventeenth separator is ignored: the line loads and the hire goes through.
    QTest::newRow("campo 18 lleno") << linea(101) + "x"
                                    << "" << 1 << 1;
    // An unknown order passes the structure check, so the row is loaded, and is refused only when
    // its order is looked at. The message shows the letter in upper case; the row below shows that
    // blanks around a valid one do no harm.
    QTest::newRow("tipo x") << linea(101, {{17, "x"}}) << "Error orden no válida: X|{L}" << 1 << 0;
    QTest::newRow("tipo a con blancos") << linea(101, {{17, " a "}}) << "" << 1 << 1;
    QTest::newRow("comillas") << linea(101, {{3, "\"JUAN CARLOS, PEREZ LOPEZ\""}, {6, "\"R\"\"1\""}}) << "" << 1 << 1;
  }
  void estructura() {
    QFETCH(QString, linea);
    QFETCH(QString, mensaje);
    QFETCH(int, cargadas);
    QFETCH(int, altas);
    const QString ruta = home->ruta(QStringLiteral("altas.txt"));
    // The line under test follows an empty one, so each row also shows that an empty line is
    // passed over without a log entry.
    QVERIFY(escribe(ruta, cp1252(QStringLiteral("\r\n") + linea + QStringLiteral("\r\n"))));
    ImportacionKerdo imp(Variante::Automatica, con->nombre());
    // Makes room for the loaded row in cds, whose size is compared below.
    imp.filasEnTabla = 10;
    // The return value tells that the file was read, not that its lines were good: it is true for
    // the refused lines as well, and bHuboErrores carries their result.
    QVERIFY(imp.LeeArchivo(ruta));
    const QStringList log = nuevas(imp.contexto());
    // Here {L} is the line untrimmed, so the row "blancos" expects its three blanks in the log.
    // The checks in altas() log the trimmed line instead.
    QCOMPARE(log, mensaje.isEmpty() ? QStringList{} : QStringList{QString(mensaje).replace("{L}", linea)});
    QCOMPARE(imp.bHuboErrores, !mensaje.isEmpty());
    QCOMPARE(imp.cds.size(), cargadas);
    QCOMPARE(imp.filasLeidas, cargadas);
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM Empleados")).toInt(), altas);
    // Only this row has quoted fields. The reference is written "R""1" in the file and must be
    // stored as R"1, and the quoted name must still split at its comma.
    if (QByteArray(QTest::currentDataTag()) == "comillas")
      QCOMPARE(valor(QStringLiteral("SELECT Nombre || '/' || ApellidoMaterno || '/' || Referencia FROM Empleados"))
                   .toString(),
               QStringLiteral("JUAN CARLOS/LOPEZ/R\"1"));
  }

  // The database rules follow the file, whatever the stations: a hire is in
  // before its change and its termination; the rows shown are in station
  // order, at most the first filasEnTabla of them, every row counted. Lines
  // end in CR LF, LF or CR.
  void ordenDelArchivo() {
    ImportacionKerdo imp(Variante::Automatica, con->nombre());
    imp.filasEnTabla = 4;
    const QString ruta = home->ruta(QStringLiteral("altas.txt"));
    // Four kinds of line end in one file: CR LF, a lone CR, a lone LF, and CR CR LF, which leaves
    // an empty line in between that is skipped. The last line has no end at all and still counts.
    QVERIFY(escribe(ruta, cp1252(linea(101, {{9, "9"}}) + "\r\n" + registro(101, "M", {{14, "DTO2"}, {9, "10"}}) + "\r" +
                                 registro(101, "B", {{9, " "}}) + "\n" + linea(102, {{9, "10"}}) + "\r\r\n" +
                                 registro(103, "B"))));
    QVERIFY(imp.LeeArchivo(ruta));
    QStringList estaciones;
    for (const FilaKerdo& f : imp.cds) estaciones << f.Estacion.trimmed();
    // The first four rows of the file are kept and then sorted by station as text, which puts "10"
    // before "9". The fifth row, the termination of 103, is past the limit and only counted.
    QCOMPARE(estaciones, (QStringList{"", "10", "10", "9"}));
    QCOMPARE(imp.filasLeidas, 5);
    // Stations 9 and 10 are no stations of the database: only the hires' terminal steps fail.
    QCOMPARE(filas(QStringLiteral("SELECT ClaveEmpleado, Status, ClaveDepartamento FROM Empleados ORDER BY 1")),
             (QStringList{"101|2|8", "102|0|6"}));
    // The change reached the terminal user as well, and the later termination left that row in
    // place.
    QCOMPARE(valor(QStringLiteral("SELECT ClaveDepartamento FROM TSUsuarios WHERE ID = 101")).toInt(), 8);
  }

  void modificaciones_data() {
    QTest::addColumn<QString>("linea");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<QString>("empleado");
    QTest::addColumn<QString>("usuario");
    // What the hire at the start of modificaciones() stores. Rows with a message expect exactly
    // this afterwards, as a refused change must write to neither table.
    const QString antes = QStringLiteral("101|0|JUAN CARLOS|PEREZ|LOPEZ|PEPJ800101AB1|REF101|0|0|0|1|3|4|5|6|7");
    const QString usuarioAntes = QStringLiteral("101|JUAN CARLOS PEREZ LOPEZ||0|6|1");
    QTest::newRow("solo departamento") << registro(101, "M", {{14, "DTO2"}}) << ""
                                       << "101|0|JUAN CARLOS|PEREZ|LOPEZ|PEPJ800101AB1|REF101|0|0|0|1|3|4|5|8|7"
                                       << "101|JUAN CARLOS PEREZ LOPEZ||0|8|1";
    // An empty maternal surname means no change for the employee, who keeps LOPEZ. The terminal
    // user's name is built from the parts in the line alone, so it loses LOPEZ and ends in a
    // blank.
    QTest::newRow("solo paterno") << registro(101, "M", {{3, "x, GARCIA"}}) << ""
                                  << "101|0|x|GARCIA|LOPEZ|PEPJ800101AB1|REF101|0|0|0|1|3|4|5|6|7"
                                  << "101|x GARCIA ||0|6|1";
    QTest::newRow("sin datos") << registro(101, "M") << "Error no hay datos a modificar" << antes << usuarioAntes;
    // The department in this line is valid and would pass alone, but the hire date refuses the
    // whole line, so the department stays at 6.
    QTest::newRow("con fecha de alta") << registro(101, "M", {{4, "1/1/2020"}, {14, "DTO2"}})
                                       << "Error Fecha de Alta no esta vacía (Según regla Kerdo)" << antes
                                       << usuarioAntes;
    QTest::newRow("departamento ausente")
        << registro(101, "M", {{14, "DTO9"}})
        << "Error el Departamento no ha sido dada de alta en la DB de Tornix: DTO9" << antes << usuarioAntes;
    QTest::newRow("empleado ausente")
        << registro(105, "M", {{14, "DTO2"}})
        << "Error la modificación no procede ya que el empleado no existe en la DB de Tornix: 105" << antes
        << usuarioAntes;
  }
  void modificaciones() {
    QFETCH(QString, linea);
    QFETCH(QString, mensaje);
    QFETCH(QString, empleado);
    QFETCH(QString, usuario);
    // Fully qualified because the fetched variable linea hides the function of that name in this
    // scope.
    QVERIFY(importa({::tornix::test::kerdo::linea(101)}).isEmpty());
    const QStringList log = importa({linea});
    QCOMPARE(log, mensaje.isEmpty() ? QStringList{}
                                    : QStringList{mensaje + QStringLiteral("|Cadena Original: ") + linea.trimmed()});
    QCOMPARE(errores, !mensaje.isEmpty());
    QCOMPARE(empleados(), empleado);
    QCOMPARE(usuarios(), usuario);
  }

  // A termination sets status 2 once; a second one is refused; neither touches the terminal user.
  void bajas() {
    QVERIFY(importa({linea(101)}).isEmpty());
    QVERIFY(importa({registro(101, "B")}).isEmpty());
    QCOMPARE(valor(QStringLiteral("SELECT Status FROM Empleados WHERE ClaveEmpleado = 101")).toInt(), 2);
    // An employee who does not exist gets the same wording for a termination as for a change; only
    // one already terminated has a message of its own.
    QCOMPARE(importa({registro(101, "B"), registro(7, "B")}),
             (QStringList{"Error la baja no procede ya que el empleado ya esta dado de baja en la DB de Tornix: 101"
                          "|Cadena Original: " +
                              registro(101, "B"),
                          "Error la modificación no procede ya que el empleado no existe en la DB de Tornix: 7"
                          "|Cadena Original: " +
                              registro(7, "B")}));
    QVERIFY(errores);
    QCOMPARE(usuarios(), QStringLiteral("101|JUAN CARLOS PEREZ LOPEZ||0|6|1"));
  }

  // The same file with a byte-order mark (UTF-8, UTF-16) and in Windows-1252
  // gives the same rows, accents and Ñ intact; importing it again changes nothing.
  void codificacionesYRepeticion() {
    // A hire and a change of the same employee, then a hire and a termination of another, so the
    // comparison covers all three orders. The change turns NÚÑEZ into PEÑA, which puts an Ñ
    // through the update as well as the insert.
    const QString texto =
        QStringList{linea(101, {{3, "JOSÉ ÁNGEL, MUÑOZ NÚÑEZ"}}), registro(101, "M", {{3, "JOSÉ ÁNGEL, MUÑOZ PEÑA"}}),
                    linea(102), registro(102, "B")}
            .join(QStringLiteral("\n"));
    // The encoder writes the mark at the start of its first output only, so it serves for one
    // text.
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    const QByteArray archivos[] = {cp1252(texto), "\xef\xbb\xbf" + texto.toUtf8(), utf16(texto)};
    QString primero;
    for (const QByteArray& datos : archivos) {
      // From the second encoding on, the tables are emptied first; otherwise the hires would be
      // refused as already present. The first pass finds them empty from init().
      if (!primero.isEmpty()) {
        QVERIFY(ejecutaEnTransaccion(db(), QStringLiteral("DELETE FROM Empleados")).ok());
        QVERIFY(ejecutaEnTransaccion(db(), QStringLiteral("DELETE FROM TSUsuarios")).ok());
        QVERIFY(ejecutaEnTransaccion(db(), QStringLiteral("DELETE FROM Asistencia")).ok());
      }
      QVERIFY(importaBytes(datos).isEmpty());
      const QString actual = empleados() + QLatin1Char('\n') + usuarios();
      // The first encoding sets the reference and is compared with itself; the real comparison
      // starts with the second. The contains() checks after the loop make sure the reference
      // itself is right.
      if (primero.isEmpty()) primero = actual;
      QCOMPARE(actual, primero);
    }
    QVERIFY(primero.contains(QStringLiteral("101|0|JOSÉ ÁNGEL|MUÑOZ|PEÑA|")));
    QVERIFY(primero.contains(QStringLiteral("101|JOSÉ ÁNGEL MUÑOZ PEÑA|")));
    const int asistencia = valor(QStringLiteral("SELECT COUNT(*) FROM Asistencia")).toInt();
    // Two hires of 15 days each. The termination of 102 does not take its days away.
    QCOMPARE(asistencia, 30);

    importaBytes(archivos[0]);  // again: the hires and the termination are refused, the change is the same
    QVERIFY(errores);
    QCOMPARE(empleados() + QLatin1Char('\n') + usuarios(), primero);
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM Asistencia")).toInt(), asistencia);
  }

  // Hires, enrolments and removals on units of both generations; a user the
  // unit holds already or lacks is an error of the run.
  void registrosEnTerminal_data() {
    QTest::addColumn<int>("generacion");
    QTest::newRow("TFT") << int(zk::Generacion::TFT);
    QTest::newRow("BW") << int(zk::Generacion::BW);
  }
  void registrosEnTerminal() {
    QFETCH(int, generacion);
    auto t = terminal(2, zk::Generacion(generacion));
    // Station 1 of the database leads to the emulated unit, so field 9 set to "1" sends a row
    // there.
    QVERIFY(estacion(db(), 1, t->ip));
    const QString alta = linea(101, {{9, "1"}});
    QVERIFY(importa({alta, linea(102)}).isEmpty());
    QVERIFY(!errores);
    const zk::Usuario* u = nullptr;
    // Kept in a local variable because u is a pointer obtained from this state and is read in the
    // lines below.
    zk::EstadoTerminal e = t->emu.estado();
    u = e.usuarioPorId(QStringLiteral("101"));
    QVERIFY(u);
    // A unit may hold a shortened name, so a prefix of the full one is enough. The test for an
    // empty name is needed because any text starts with the empty one.
    QVERIFY(!u->nombre.isEmpty() && QByteArray("JUAN CARLOS PEREZ LOPEZ").startsWith(u->nombre));
    QCOMPARE(u->privilegio, 0);
    QVERIFY(!e.usuarioPorId(QStringLiteral("102")));  // the worker leaves a hire without station off the terminals

    // 102 was hired without a station and is new to the unit, while 101 came with its hire. Only
    // the second enrolment may fail, and the first must be on the unit in spite of it.
    const QString ae = registro(102, "AE", {{9, "1"}}), ae2 = registro(101, "AE", {{9, "1"}});
    QCOMPARE(importa({ae, ae2}),
             QStringList{"Error Ya existe en la terminal un empleado con este ID: 101, Estación: 1, IP: " + t->ip +
                         "|Cadena Original: " + ae2});
    QVERIFY(errores);
    QVERIFY(t->emu.estado().usuarioPorId(QStringLiteral("102")));

    const QString be = registro(101, "BE", {{9, "1"}});
    QVERIFY(importa({be}).isEmpty());
    QVERIFY(!errores);
    QVERIFY(!t->emu.estado().usuarioPorId(QStringLiteral("101")));
    // The same removal again: the user is gone by now, so it is reported as an error.
    QCOMPARE(importa({be}),
             QStringList{"Error Baja en Terminal no porcede no existe en la terminal un empleado con este ID: 101, "
                         "Estación: 1, IP: " +
                         t->ip + "|Cadena Original: " + be});
    QVERIFY(errores);
  }

  // Rows of one station share one connection, closed with refresh, enable and disconnect.
  void unaConexionPorEstacion() {
    auto t3 = terminal(3, zk::Generacion::TFT), t5 = terminal(5, zk::Generacion::BW);
    QVERIFY(estacion(db(), 3, t3->ip) && estacion(db(), 5, t5->ip));
    // Hires without a station touch no unit, so the connection counts below belong to the next
    // import alone.
    QVERIFY(importa({linea(101), linea(102), linea(103)}).isEmpty());
    // Puts users 101 and 102 on the second unit directly, so that the removals have something to
    // remove without an earlier connection.
    t5->emu.modifica([](zk::EstadoTerminal& e) { e.generaUsuarios(2, 101); });
    QStringList lineas;
    for (int n : {101, 102, 103}) lineas << registro(n, "AE", {{9, "3"}});
    for (int n : {101, 102}) lineas << registro(n, "BE", {{9, "5"}});
    QVERIFY(importa(lineas).isEmpty());
    QVERIFY(!errores);
    // Three rows went to one unit and two to the other, yet each command of the session is counted
    // once per unit. DISABLEDEVICE at 0 means the units are never locked during the run.
    for (auto* t : {t3.get(), t5.get()}) {
      QCOMPARE(t->emu.cuenta(zk::cmd::CONNECT), 1);
      QCOMPARE(t->emu.cuenta(zk::cmd::REFRESHDATA), 1);
      QCOMPARE(t->emu.cuenta(zk::cmd::ENABLEDEVICE), 1);
      QCOMPARE(t->emu.cuenta(zk::cmd::EXIT), 1);
      QCOMPARE(t->emu.cuenta(zk::cmd::DISABLEDEVICE), 0);
    }
    QCOMPARE(t3->emu.estado().usuarios.size(), size_t(3));
    QVERIFY(t5->emu.estado().usuarios.empty());
  }

  // Keys and stations that keep the row off its terminal: the first row of the
  // station logs why and fails the run; the station is not tried again in the
  // run, its other rows fail with the same reason.
  void estacionesInalcanzables_data() {
    QTest::addColumn<QString>("clave");  // the station's stored key (the unit's is 123)
    QTest::addColumn<int>("estacion");   // the rows' station
    QTest::addColumn<bool>("mudo");      // the unit leaves the key unanswered
    QTest::addColumn<QString>("mensaje");
    // Blanks around the stored key are dropped before it is used, so " 123 " opens the unit.
    QTest::newRow("clave con blancos") << " 123 " << 1 << false << "";
    QTest::newRow("clave rechazada") << "77" << 1 << false
                                     << "Error Terminal protegida por password de seguridad, IP {IP}";
    // A key that is not a number ends the same way as a wrong one: the unit stays closed and the
    // log asks for its password.
    QTest::newRow("sin clave") << "abc" << 1 << false << "Error Terminal protegida por password de seguridad, IP {IP}";
    QTest::newRow("no contesta") << "123" << 1 << true
                                 << "No se pudo establecer la conexión con la terminal Código de Error: {COD}, IP {IP}";
    QTest::newRow("nadie escucha")
        << "123" << 2 << false << "No se pudo establecer la conexión con la terminal Código de Error: {COD}, IP {IP}";
    QTest::newRow("estacion negativa") << "123" << -3 << false
                                       << "Error la Estación: -3 no se encuentra en la DB de Tornix";
  }
  void estacionesInalcanzables() {
    QFETCH(QString, clave);
    QFETCH(int, estacion);
    QFETCH(bool, mudo);
    QFETCH(QString, mensaje);
    auto t = terminal(4, zk::Generacion::TFT, 123);
    QVERIFY(::tornix::test::kerdo::estacion(db(), 1, t->ip, clave));
    // Station 2 has an address at which no emulator was started, for the row "nadie escucha".
    QVERIFY(::tornix::test::kerdo::estacion(db(), 2, test::IpLoopback(9), clave));
    QVERIFY(importa({linea(101), linea(102), linea(103)}).isEmpty());
    // Set after the hires, which have no station, so it affects only the enrolments under test.
    if (mudo) t->emu.rechazaComando(zk::cmd::AUTH, -1);
    QStringList lineas;
    for (int n : {101, 102, 103}) lineas << registro(n, "AE", {{9, QString::number(estacion)}});
    const QStringList log = importa(lineas);
    QCOMPARE(errores, !mensaje.isEmpty());
    if (mensaje.isEmpty()) {
      QVERIFY(log.isEmpty());
      QCOMPARE(t->emu.estado().usuarios.size(), size_t(3));
      return;
    }
    QCOMPARE(log.size(), 3);
    // The error code is taken from the first line and put into the expected text of all three, so
    // its value is free but must be the same in each. Where the message has no {COD}, the
    // replacement changes nothing.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Código de Error: (-?\\d+),")).match(log[0]);
    QString esperada = QString(mensaje).replace(QStringLiteral("{IP}"), estacion == 1 ? t->ip : test::IpLoopback(9));
    esperada.replace(QStringLiteral("{COD}"), m.captured(1));
    // The reason is shared, but each log line ends with the text of its own row.
    for (int i = 0; i < 3; ++i) QCOMPARE(log[i], esperada + QStringLiteral("|Cadena Original: ") + lineas[i]);
    QVERIFY(t->emu.estado().usuarios.empty());
    if (estacion == 1) QCOMPARE(t->emu.cuenta(zk::cmd::CONNECT), 1);  // one attempt for the three rows
  }

  // A line past kLargoMaximoLinea is refused unread, one shorter but bad is
  // refused too; the log holds either cut to its first 1000 characters. A file
  // of good lines and one line of 200 MB without an end is read within a
  // small memory bound whatever its size, the good lines imported.
  void lineasLargas() {
    QVERIFY(importa({linea(101)}).isEmpty());  // the engine's caches are in place before the measure
    const QString ruta = home->ruta(QStringLiteral("enorme.txt"));
    {
      QFile f(ruta);
      QVERIFY(f.open(QIODevice::WriteOnly));
      // The 5000 letters y stay below the length limit and fail for their missing separators. This
      // line stands between two good ones, so both must survive it.
      f.write(cp1252(linea(102) + "\r\n" + QString(5000, QLatin1Char('y')) + "\r\n" + linea(103) + "\n"));
      // More than the 1000 characters the log keeps, so the expected entry is made of x alone and
      // no zero from the hole gets into it.
      f.write(QByteArray(2000, 'x'));
      QVERIFY(f.resize(200 * 1024 * 1024));  // the rest of the line is a hole, read as zeros
    }
    constexpr qint64 kCota = 32 * 1024 * 1024;
    // The peak is reset before the resident size is taken, so the difference below covers this
    // import and not earlier work of the process.
    QVERIFY(test::ReiniciaPicoMemoria());
    const qint64 antes = test::MemoriaResidente();
    ImportacionKerdo imp(Variante::Automatica, con->nombre());
    QVERIFY(imp.LeeArchivo(ruta));
    const qint64 pico = test::PicoMemoria() - antes;
    QVERIFY2(pico < kCota, qPrintable(QStringLiteral("%1 MB").arg(pico >> 20)));
    QVERIFY(imp.bHuboErrores);
    // Only 102 and 103 count as read rows; neither refused line does. With 101 from the first
    // import, the table ends with three employees.
    QCOMPARE(imp.filasLeidas, 2);
    QCOMPARE(nuevas(imp.contexto()),
             (QStringList{"Error registro mal estructurado (Num. Col.)|" + QString(1000, QLatin1Char('y')) + "...",
                          "Error registro mal estructurado (renglón demasiado largo)|" +
                              QString(1000, QLatin1Char('x')) + "..."}));
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM Empleados")).toInt(), 3);
  }

  // "Cancelar" stops the run after the line or the terminal row it is in: what
  // was done stays, the rest is not touched, the log says so.
  void cancelada() {
    auto t = terminal(6, zk::Generacion::TFT);
    QVERIFY(estacion(db(), 1, t->ip));
    const QString ruta = home->ruta(QStringLiteral("altas.txt"));
    QVERIFY(escribe(ruta, cp1252(QStringList{linea(101), linea(102), linea(103)}.join("\n"))));
    ImportacionKerdo imp(Variante::Automatica, con->nombre());
    // A callback that returns false asks for the stop. It is called after a line is done, so 101
    // is stored and 102 is never reached.
    imp.avance = [](const ImportacionKerdo::Avance&) { return false; };
    // A cancelled run still returns true; the flag cancelado is what tells it from a complete one.
    QVERIFY(imp.LeeArchivo(ruta));
    QVERIFY(imp.cancelado);
    QCOMPARE(nuevas(imp.contexto()), QStringList{"Importación cancelada por el usuario"});
    QCOMPARE(filas(QStringLiteral("SELECT ClaveEmpleado FROM Empleados")), QStringList{"101"});

    // Hires the two employees the cancelled run left out, before the enrolments of all three.
    QVERIFY(importa({linea(102), linea(103)}).isEmpty());
    QStringList lineas;
    for (int n : {101, 102, 103}) lineas << registro(n, "AE", {{9, "1"}});
    QVERIFY(escribe(ruta, cp1252(lineas.join("\n"))));
    QVector<ImportacionKerdo::Avance> pasos;
    // Lets the file phase run to its end and stops at the first report of the terminal phase.
    imp.avance = [&](const ImportacionKerdo::Avance& a) {
      pasos << a;
      return !a.terminales;
    };
    QVERIFY(imp.LeeArchivo(ruta));
    QVERIFY(imp.cancelado);
    // Three reports for the lines of the file and one for the first terminal row. In the last one
    // hecho and total count rows, 1 of 3.
    QCOMPARE(pasos.size(), 4);
    QCOMPARE(pasos.last().terminales, true);
    QCOMPARE(pasos.last().hecho, 1);
    QCOMPARE(pasos.last().total, 3);
    // During the file phase hecho counts bytes, so after the third and last line it equals the
    // file size.
    QCOMPARE(pasos[2].hecho, QFileInfo(ruta).size());
    QCOMPARE(t->emu.estado().usuarios.size(), size_t(1));
    QCOMPARE(t->emu.cuenta(zk::cmd::EXIT), 1);  // the session closed all the same
  }

  // By hand a hire without a station is imported with a warning, and its terminal step fails.
  void altaManualSinEstacion() {
    const QString alta = linea(101);
    const QString c = QStringLiteral("|Cadena Original: ") + alta;
    // The same line passes without a word in the automatic variant, as loQueGuardaUnAlta() and
    // others rely on. By hand the empty station is logged as 0, then as missing from the table,
    // and once more when the terminal step is refused.
    QCOMPARE(importa({alta}, Variante::Manual),
             (QStringList{"Error Estación no definida: 0" + c,
                          "Error la Estacion no ha sido dada de alta en la DB de Tornix: " + c,
                          "Error Alta en Terminal no procede error en el número de estación" + c}));
    QVERIFY(errores);
    // The employee is stored although the run counts as failed: the station messages do not block
    // the database part of a hire.
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM Empleados")).toInt(), 1);
  }
};

QTEST_GUILESS_MAIN(TstImportacionKerdo)
#include "tst_importacion_kerdo.moc"
