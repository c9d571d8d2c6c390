// The payroll imports from fixture sources: a second Firebird database standing
// in for NOI 5's, Paradox tables written with pxlib, an ODBC source (the SQLite
// ODBC driver: no SQL Server runs here), and pasted spreadsheet cells.
#include "ParadoxPrueba.h"
#include "attendance/context/tests/BaseContexto.h"
#include "attendance/payroll/ConexionContpaq.h"
#include "attendance/payroll/ImportaCatalogos.h"
#include "attendance/payroll/ImportaPegado.h"
#include "attendance/payroll/TablaParadox.h"
#include "testsupport/JpegBarridos.h"
#include "testsupport/TestSupport.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QImage>
#include <QSqlRecord>
#include <QtTest>

using namespace tornix::nomina;
using tornix::db25::test::BaseContexto;

namespace {

// Runs one query with values bound by position and returns its first row, one value per selected
// column. A statement that fails and a query that finds no row both give an empty list, so the
// tests use isEmpty() to prove that a record was not written.
QVariantList fila(const BaseContexto& b, const QString& sql, const QVariantList& valores = {}) {
  QSqlQuery q(b.ctx.db());
  q.prepare(sql);
  for (int i = 0; i < valores.size(); ++i) q.bindValue(i, valores[i]);
  QVariantList r;
  if (!q.exec() || !q.next()) return r;
  for (int i = 0; i < q.record().count(); ++i) r << q.value(i);
  return r;
}

// Builds a source table in memory, for the imports that need no file behind them. The cells of
// each row stand in the same order as the column names.
TablaOrigen tabla(QStringList columnas, QVector<QVector<QVariant>> filas) { return {columnas, filas}; }

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// test of the same name. The class has no fields: each test builds its databases, directories and
// tables as locals. QVERIFY and QCOMPARE return from the slot on failure, so the lines after them
// may rely on what they checked.
class TstImportaNomina : public QObject {
  Q_OBJECT

 private slots:
  // Follows a NOI 5 import from end to end: tables are created and filled in a second database,
  // their names are classified, each is read by its discovered name, and the rows are imported
  // into the context's own database.
  void noi5DesdeSuBaseDeDatos() {
    BaseContexto b;
    QVERIFY(b.ok);
    tornix::test::TestDb otra;
    QVERIFY(otra.ok());
    auto noi = tornix::test::conecta(otra.parametros());
    QVERIFY(noi);
    // Each statement goes through its own call because Firebird lets a new table be filled only
    // once the transaction that created it has committed. TBLIBRES1 and TBCONCEPTOS are decoys:
    // they share the TB prefix of the employee table and must not be classified as one.
    for (const char* ddl :
         {"Create Table TB01 (CLAVE Integer, STATUS Char(1), FECH_ALTA Timestamp, DEPTO Integer, PUESTO Integer, "
          "R_F_C_ VarChar(20), CURP VarChar(20), IMSS VarChar(20), NOMBRE VarChar(40), AP_PAT_ VarChar(20), "
          "AP_MAT_ VarChar(20), SEXO Char(1), CALLE VarChar(20), COLONIA VarChar(20), CD_POBLAC VarChar(20), "
          "LOCALI_NOM VarChar(20), COD_POST VarChar(10), TELEFONO VarChar(20), TELEFONO2 VarChar(20), EMAIL "
          "VarChar(20))",
          "Create Table TBLIBRES1 (CLAVE Integer)", "Create Table TBCONCEPTOS (CLAVE Integer)",
          "Create Table FT01 (CLAVEFALTA VarChar(5), DESCRIP VarChar(40), AFESEPTDIA Char(1), AFECDIAPTU Char(1), "
          "AFEDIAINFO Char(1), AFEDIAIMSS Char(1))",
          "Create Table DEPTOS01 (CLAVE Integer, NOMBRE VarChar(40), CUENTA_COI VarChar(20))"})
      QVERIFY2(tornix::ejecutaEnTransaccion(noi->db(), QString::fromLatin1(ddl), {}).ok(), ddl);
    const auto tablas = TablasDeUsuario(noi->db());
    QVERIFY(tablas.ok());
    const TablasNoi5 t = ClasificaTablasNoi5(*tablas);
    QVERIFY(t.empleados.contains(QStringLiteral("TB01")));
    QVERIFY(!t.empleados.contains(QStringLiteral("TBLIBRES1")));
    QVERIFY(!t.empleados.contains(QStringLiteral("TBCONCEPTOS")));
    QCOMPARE(t.faltas, QStringList{QStringLiteral("FT01")});
    QVERIFY(t.departamentos.contains(QStringLiteral("DEPTOS01")));
    // Names alone are enough to classify, so no database is needed here. The prefix is taken as
    // TB, tb or Tb, but letter case counts after it: Tbc1 is accepted and TbC1 is not. The
    // tblibres name is left out in small letters, as TBLIBRES1 was in capitals.
    QCOMPARE(ClasificaTablasNoi5({"tbnomina", "Tbc1", "TbC1", "tblibres"}).empleados,
             (QStringList{"tbnomina", "Tbc1"}));
    // Only a discovered name is read.
    QVERIFY(!LeeTablaDescubierta(noi->db(), QStringLiteral("TB01 Where 1=0"), t.empleados).ok());

    const QString nombreLargo = QStringLiteral("Maximiliano Alejandro de la Cruz");  // 32 characters
    // Each list holds key, status, name and department; v[3] is bound before v[2] because the
    // Insert names DEPTO before NOMBRE. The rows cover three cases: 1 is active and new, 2 has
    // status B and is unknown to the catalogue, 3 has status B but is already stored.
    for (const QVariantList& v : QList<QVariantList>{{1, "A", "Ana", 3}, {2, "B", "Beto", 0}, {3, "B", nombreLargo, 0}})
      QVERIFY(
          tornix::ejecutaEnTransaccion(noi->db(),
                                       "Insert Into TB01 (CLAVE, STATUS, FECH_ALTA, DEPTO, PUESTO, NOMBRE, AP_PAT_, "
                                       "AP_MAT_, R_F_C_) Values (?, ?, '2020-01-02 00:00', ?, Null, ?, 'P', 'M', 'X')",
                                       {v[0], v[1], v[3], v[2]})
              .ok());
    // Storing employee 3 beforehand sends its source row down the update path, although its status
    // B would keep a new employee out.
    QVERIFY(b.ejecuta("Insert Into Empleados (ClaveEmpleado, Nombre, Status) Values (3, 'Antes', 1)").isEmpty());
    QStringList espejo;
    // The read comes after the inserts because the result holds the rows as they were at that
    // moment; the import below works from it and not from the NOI connection.
    const auto emp = LeeTablaDescubierta(noi->db(), QStringLiteral("TB01"), t.empleados);
    QVERIFY(emp.ok());
    // The callback notes what it is told of each employee: key, full name and department. Only
    // employee 1 reaches it, as "1 Ana P M 3", so an update such as that of employee 3 does not
    // call it.
    const auto r = ImportaEmpleadosNoi(
        b.ctx.db(), *emp, Paquete::Noi5, QStringLiteral("A"), {},
        [&](int k, const QString& n, int d) { espejo << QStringLiteral("%1 %2 %3").arg(k).arg(n).arg(d); });
    QVERIFY2(r.ok(), qPrintable(r.error));
    // The list of inserted keys leaves out employee 3, which was updated, and employee 2, which
    // was skipped without making the import fail.
    QCOMPARE(r.insertadas, QVector<int>{1});
    QCOMPARE(espejo, QStringList{"1 Ana P M 3"});
    QVERIFY(fila(b, "Select ClaveEmpleado From Empleados Where ClaveEmpleado=2").isEmpty());
    // The existing employee is updated, its name cut to the column like an insert.
    QCOMPARE(fila(b, "Select Nombre, Referencia, RFC From Empleados Where ClaveEmpleado=3"),
             (QVariantList{nombreLargo.left(30), "3", "X"}));

    // The absence key is text in the source but a number in the catalogue. Of the three, "X" is
    // not a number and "0" is not a usable key, so both are passed over without an error and only
    // 3 is imported.
    for (const QVariantList& v : QList<QVariantList>{{"X"}, {"0"}, {"3"}})
      QVERIFY(tornix::ejecutaEnTransaccion(noi->db(),
                                           "Insert Into FT01 (CLAVEFALTA, DESCRIP, AFESEPTDIA, AFECDIAPTU, AFEDIAINFO, "
                                           "AFEDIAIMSS) Values (?, 'Falta', 'S', 'N', 'S', 'N')",
                                           v)
                  .ok());
    const auto faltas = ImportaFaltasNoi5(b.ctx.db(), *LeeTablaDescubierta(noi->db(), "FT01", t.faltas));
    QVERIFY(faltas.ok());
    QCOMPARE(faltas.insertadas, QVector<int>{3});
    // The source flags alternate S, N, S, N. Both flags compared here must come out as S, so an
    // import that took the column next to the right one would show an N.
    QCOMPARE(fila(b, "Select EsFalta, Dia7, INFONAVIT From CatalogoIncidencias Where ClaveIncidencia=3"),
             (QVariantList{1, "S", "S"}));

    // A refused write stops the import at its row; the rows before it stay.
    for (const QVariantList& v : QList<QVariantList>{{1, "Uno"}, {70000, "Fuera"}, {2, "Dos"}})
      QVERIFY(tornix::ejecutaEnTransaccion(noi->db(), "Insert Into DEPTOS01 (CLAVE, NOMBRE) Values (?, ?)", v).ok());
    // Holds the last row number the import announced, to show how far it got before it stopped.
    int vistas = 0;
    const auto d = ImportaDepartamentosNoi(b.ctx.db(), *LeeTablaDescubierta(noi->db(), "DEPTOS01", t.departamentos),
                                           [&](int n, int total) {
                                             vistas = n;
                                             // Inside a lambda a failed QCOMPARE marks the test as
                                             // failed but returns from the lambda only, so the
                                             // import would still run on to its end.
                                             QCOMPARE(total, 3);
                                           });
    QVERIFY2(d.error.startsWith(QStringLiteral("Error al actualizar los datos.\r\r")), qPrintable(d.error));
    // The callback was told of row 2, whose key 70000 is the refused one, but not of row 3. A row
    // is therefore announced even when its write fails.
    QCOMPARE(vistas, 2);
    QCOMPARE(d.insertadas, QVector<int>{1});
    // Department 2 would be valid by itself; it is missing because the import never went past the
    // refused row before it.
    QVERIFY(fila(b, "Select ClaveDepartamento From Departamentos Where ClaveDepartamento=2").isEmpty());
  }

  // Writes a NOI 4 employee table in Paradox format, reads it back and imports it. The statuses A,
  // R and B show which rows count as employees to bring in.
  void noi4DesdeParadox() {
    BaseContexto b;
    QVERIFY(b.ok);
    tornix::test::TestHome home;
    const QString archivo = home.ruta(QStringLiteral("tb01.db"));
    // Each entry gives a field's name, its Paradox type and its size in bytes. These five come
    // first and the fifteen text fields of the loop follow, which makes the twenty cells that the
    // empleado lambda must fill in the same order.
    QVector<prueba::Campo> campos{{"CLAVE", pxfLong, 4},
                                  {"STATUS", pxfAlpha, 1},
                                  {"FECH_ALTA", pxfDate, 4},
                                  {"DEPTO", pxfLong, 4},
                                  {"PUESTO", pxfLong, 4}};
    for (const char* c : {"R_F_C_", "CURP", "IMSS", "NOMBRE", "AP_PAT_", "AP_MAT_", "SEXO", "CALLE", "COLONIA",
                          "CD_POBLAC", "LOCALI_NOM", "COD_POST", "TELEFONO", "TELEFONO2", "EMAIL"})
      campos.push_back({c, pxfAlpha, 40});
    // Builds one row for the fields above. Growing the list to 20 leaves the cells not set as null
    // values, and index 8 is NOMBRE: five leading fields, then R_F_C_, CURP and IMSS before it.
    auto empleado = [](int clave, const char* status, const QDate& alta, const QVariant& depto, const char* nombre) {
      QVector<QVariant> v{clave, status, alta, depto, 0};
      v.resize(20);
      v[8] = QString::fromUtf8(nombre);
      return v;
    };
    // The accented name checks that text survives the trip through the table's character encoding,
    // and the null department checks that an empty number field does not stop the import.
    QVERIFY(prueba::EscribeParadox(
        archivo, campos,
        {empleado(1, "A", QDate(2021, 5, 6), 2, "Núñez"), empleado(2, "R", QDate(2021, 5, 7), QVariant(), "Reingreso"),
         empleado(3, "B", QDate(2021, 5, 8), 1, "Baja")}));
    const auto t = LeeParadox(archivo);
    QVERIFY2(t.ok(), qPrintable(t.error()));
    QCOMPARE(t->filas.size(), 3);
    // The column is asked for in small letters although the table spells it FECH_ALTA, so looking
    // up a column must ignore letter case.
    QCOMPARE(t->valor(0, QStringLiteral("fech_alta")).toDate(), QDate(2021, 5, 6));
    // Statuses A and R stay and B is dropped, leaving two of the three rows. The import below is
    // given the unfiltered table and still inserts only 1 and 2, so it applies the same selection
    // itself.
    QCOMPARE(FiltraOrigen(*t, Paquete::Noi4).filas.size(), 2);
    const auto r = ImportaEmpleadosNoi(b.ctx.db(), *t, Paquete::Noi4, {});
    QVERIFY(r.ok());
    QCOMPARE(r.insertadas, (QVector<int>{1, 2}));
    // A Paradox date has no time of day, so the timestamp column receives midnight of that day.
    QCOMPARE(fila(b, "Select Nombre, ClaveDepartamento, FechaAlta From Empleados Where ClaveEmpleado=1"),
             (QVariantList{QStringLiteral("Núñez"), 2, QDateTime(QDate(2021, 5, 6), QTime(0, 0))}));
    QVERIFY(!LeeParadox(home.ruta(QStringLiteral("no.db"))).ok());
  }

  // One byte changed in each header field a read depends on, and in the first
  // data block's head: each file is refused with a sentence that names it and
  // what does not hold, before the library opens it. The sound table reads.
  void paradoxDanada_data() {
    QTest::addColumn<int>("posicion");  // in the header; 1000 and up: in the first block's head
    QTest::addColumn<int>("valor");     // the byte written there; -1: the byte plus one
    QTest::addColumn<QString>("motivo");
    // The value -2 leaves the file as written. This is the control row: its empty motivo tells
    // paradoxDanada to expect a full read, which proves that the refusals below come from the
    // changed byte alone.
    QTest::newRow("intacta") << 0 << -2 << "";
    // Numbers in the header are stored low byte first. The fixture's record takes 4 + 20 + 4 = 28
    // bytes, so one more in byte 0 gives 29, and 0x10 in byte 1 gives 0x101c = 4124.
    QTest::newRow("registro") << 0x00 << -1 << "el tamaño del registro (29) no es la suma de sus campos (28)";
    QTest::newRow("registro grande") << 0x01 << 0x10 << "el tamaño del registro (4124) no es la suma";
    // Bytes 2 and 3 hold the header size, 0x0800 = 2048. A high byte of 0x00 gives 0 and 0x70
    // gives 28672. With 0x09 the size is 2304, a shift of the data start by 256 bytes, and the row
    // asks only for the common opening of the message because it does not fix which check trips.
    QTest::newRow("cabecera corta") << 0x03 << 0x00 << "tamaño de cabecera no válido (0 bytes";
    QTest::newRow("cabecera larga") << 0x03 << 0x70 << "tamaño de cabecera no válido (28672 bytes";
    QTest::newRow("cabecera movida") << 0x03 << 0x09 << "está dañada: ";
    QTest::newRow("tipo de archivo") << 0x04 << 0x01 << "no es una tabla de datos (tipo de archivo 1)";
    QTest::newRow("bloque") << 0x05 << 0x05 << "tamaño de bloque no válido (5 KB)";
    // A block of 32 KB passes as a size, unlike the 5 KB of the row above, but the file has only 2
    // KB after its header, so the check against the file's length must catch it.
    QTest::newRow("bloque grande") << 0x05 << 0x20 << "sus 1 bloques de datos no caben en el archivo";
    // The record count takes four bytes from 0x06. One more makes 4 against the 3 that the blocks
    // hold; a top byte of 0x7f gives 0x7f000003 = 2130706435, and 0x80 sets the sign bit and gives
    // -2147483645.
    QTest::newRow("registros") << 0x06 << -1 << "sus bloques guardan 3 registros y la cabecera dice 4";
    QTest::newRow("registros muchos") << 0x09 << 0x7f << "el número de registros (2130706435) no cabe";
    QTest::newRow("registros negativos") << 0x09 << 0x80 << "el número de registros (-2147483645) no cabe";
    // The block count starts at 0x0c and is 1. Two blocks would already run past the end of the
    // file, 0x7f in the high byte asks for thousands, and with none there is no room for the 3
    // records.
    QTest::newRow("bloques") << 0x0c << -1 << "sus 2 bloques de datos no caben en el archivo";
    QTest::newRow("bloques muchos") << 0x0d << 0x7f << "bloques de datos no caben en el archivo";
    QTest::newRow("bloques ninguno") << 0x0c << 0x00 << "el número de registros (3) no cabe";
    // With a single block, both the first and the last block number must be 1. These rows set the
    // first to 2 and the last to 0, and the message shows the pair as read.
    QTest::newRow("primer bloque") << 0x0e << 0x02 << "el primer o el último bloque de datos (2, 1)";
    QTest::newRow("ultimo bloque") << 0x10 << 0x00 << "el primer o el último bloque de datos (1, 0)";
    // The field count, 3, starts at 0x21. A count of 4 takes in bytes that describe no field, so
    // the reason is left open; 0x10 in the high byte gives 0x1003 = 4099, and 0x80 gives -32765.
    QTest::newRow("campos") << 0x21 << -1 << "está dañada: ";
    QTest::newRow("campos ninguno") << 0x21 << 0x00 << "número de campos no válido (0)";
    QTest::newRow("campos muchos") << 0x22 << 0x10 << "los 4099 campos no caben en la cabecera";
    QTest::newRow("campos negativos") << 0x22 << 0x80 << "número de campos no válido (-32765)";
    QTest::newRow("version") << 0x39 << 0x02 << "versión de archivo desconocida (2)";
    QTest::newRow("version nueva") << 0x39 << 0x0d << "versión de archivo desconocida (13)";
    // From 0x78 each field has two bytes, its type and its size. The first field is at 0x78 and
    // 0x79, with type 4 and size 4, and the second at 0x7a and 0x7b.
    QTest::newRow("tipo de campo") << 0x78 << 0x07 << "el campo 1 tiene un tipo (7) o tamaño (4) no válido";
    QTest::newRow("tamano de campo") << 0x79 << 0x05 << "el campo 1 tiene un tipo (4) o tamaño (5) no válido";
    // A text of 21 bytes is valid by itself, so only the sum gives it away: 4 + 21 + 4 = 29
    // against the 28 in the header. In the next row the text field becomes type 2, a date, which
    // cannot have size 20.
    QTest::newRow("tamano de texto") << 0x7b << 0x15 << "el tamaño del registro (28) no es la suma de sus campos (29)";
    QTest::newRow("texto en fecha") << 0x7a << 0x02 << "el campo 2 tiene un tipo (2) o tamaño (20) no válido";
    // These two rows change bytes of the encryption key, which paradoxCifrada finds at 0x5c. The
    // block head is then decrypted with a key it was not written with, so the reason may vary and
    // only the opening of the message is asked for.
    QTest::newRow("cifrada") << 0x5c << -1 << "está dañada: ";
    QTest::newRow("cifrada alta") << 0x5f << 0x80 << "está dañada: ";
    // The first two bytes of a block's head name the next block. The table has one block, so 5
    // points to a block that does not exist and 1 points back to the block itself, which would
    // make a reader that just follows the chain go round for ever.
    QTest::newRow("siguiente bloque") << 1000 << 0x05 << "la cadena de bloques de datos está rota en el bloque 1";
    QTest::newRow("bucle") << 1000 << 0x01 << "la cadena de bloques de datos está rota en el bloque 1";
    // Bytes 4 and 5 of the block's head tell how many bytes its records take up. One more is no
    // longer a whole number of 28-byte records, and 0x7f in the high byte goes far beyond the 2 KB
    // block.
    QTest::newRow("registros del bloque") << 1004 << -1 << "el bloque 1 dice tener un número de registros no válido";
    QTest::newRow("bloque lleno de mas") << 1005 << 0x7f << "el bloque 1 dice tener un número de registros no válido";
  }
  // Writes the same small table for every row of data, changes at most one byte in it and reads
  // it. A refusal must come back as an error with its reason, not as a partial table.
  void paradoxDanada() {
    QFETCH(int, posicion);
    QFETCH(int, valor);
    QFETCH(QString, motivo);
    tornix::test::TestHome home;
    const QString archivo = home.ruta(QStringLiteral("deptos01.db"));
    QVERIFY(prueba::EscribeParadox(archivo, {{"CLAVE", pxfLong, 4}, {"NOMBRE", pxfAlpha, 20}, {"ALTA", pxfDate, 4}},
                                   {{1, "Uno", QDate(2020, 1, 2)}, {2, "Dos", QVariant()}, {3, "Tres", QDate(2021, 3, 4)}}));
    QFile f(archivo);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QByteArray b = f.readAll();
    QCOMPARE(b.size(), 0x800 + 2048);  // one header of 2 KB, one block of 2 KB: the layout the rows assume
    // Positions from 1000 up count from the start of the first data block, which follows the 0x800
    // header bytes: 1004 becomes 0x800 + 4 = 2052.
    const int i = posicion >= 1000 ? 0x800 + posicion - 1000 : posicion;
    // The increment is done on an unsigned byte, so a byte of 0x80 or more is not taken as
    // negative; the cast then keeps the low eight bits.
    if (valor != -2) b[i] = char(valor == -1 ? uchar(b[i]) + 1 : valor);
    // The content keeps its length, so writing from position 0 replaces the whole file and leaves
    // no old bytes at the end.
    QVERIFY(f.seek(0) && f.write(b) == b.size());
    // Closing flushes the changed bytes to disk; LeeParadox opens the file by its path and could
    // otherwise read the old ones.
    f.close();
    const auto t = LeeParadox(archivo);
    if (motivo.isEmpty()) {
      QVERIFY2(t.ok(), qPrintable(t.error()));
      QCOMPARE(t->columnas, (QStringList{"CLAVE", "NOMBRE", "ALTA"}));
      QCOMPARE(t->filas.size(), 3);
      QCOMPARE(t->filas[2].value(0).toInt(), 3);
      QCOMPARE(t->filas[2].value(1).toString(), QStringLiteral("Tres"));
      QCOMPARE(t->filas[2].value(2).toDate(), QDate(2021, 3, 4));
      return;
    }
    QVERIFY(!t.ok());
    QVERIFY2(t.error().startsWith(QStringLiteral("La tabla ") + archivo + QStringLiteral(" está dañada: ")),
             qPrintable(t.error()));
    // The reason is searched for anywhere in the message because several rows give only a piece of
    // it, such as the text before a closing parenthesis.
    QVERIFY2(t.error().contains(motivo), qPrintable(t.error()));
  }

  // An encrypted table is checked as the library reads it, its block heads
  // decrypted: it reads whole.
  void paradoxCifrada() {
    tornix::test::TestHome home;
    const QString archivo = home.ruta(QStringLiteral("puestos01.db"));
    // The last argument is the password. LeeParadox is given none below and still has to read the
    // table, since the key it needs is kept in the header.
    QVERIFY(prueba::EscribeParadox(archivo, {{"CLAVE", pxfLong, 4}, {"NOMBRE", pxfAlpha, 20}},
                                   {{1, "Uno"}, {2, "Dos"}, {3, "Tres"}}, "secreto"));
    QFile f(archivo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().mid(0x5c, 4) != QByteArray(4, '\0'));  // the key is there
    const auto t = LeeParadox(archivo);
    QVERIFY2(t.ok(), qPrintable(t.error()));
    QCOMPARE(t->filas.size(), 3);
    QCOMPARE(t->filas[2].value(1).toString(), QStringLiteral("Tres"));
  }

  // Every byte of the header and of the block's head changed two ways: each
  // table reads whole or is refused with a sentence, none holds the reader.
  void paradoxCadaByte() {
    tornix::test::TestHome home;
    const QString archivo = home.ruta(QStringLiteral("t.db"));
    QVERIFY(prueba::EscribeParadox(archivo, {{"CLAVE", pxfLong, 4}, {"NOMBRE", pxfAlpha, 20}},
                                   {{1, "Uno"}, {2, "Dos"}, {3, "Tres"}}));
    QFile f(archivo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray original = f.readAll();
    f.close();
    // The unchanged table must read first; otherwise a faulty fixture would make every change look
    // like a proper refusal.
    const auto bien = LeeParadox(archivo);
    QVERIFY(bien.ok());
    // The sweep covers the first 0x180 = 384 bytes of the header and the 6 bytes of the block's
    // head, 390 positions with two changes each, so 780 tables are read.
    QVector<int> posiciones;
    for (int i = 0; i < 0x180; ++i) posiciones << i;
    for (int i = 0; i < 6; ++i) posiciones << 0x800 + i;
    int refusadas = 0;
    for (const int i : posiciones)
      for (const int cambio : {1, 0xff}) {
        // Each round starts again from the original bytes, so only one byte differs at a time and
        // a failure can be tied to it.
        QByteArray b = original;
        // One change is a small step and the other flips all eight bits: 0x03 becomes 0x04 and
        // then 0xfc. The first tends to give values that are nearly right, the second values far
        // out of range.
        b[i] = char(cambio == 1 ? uchar(b[i]) + 1 : uchar(b[i]) ^ 0xff);
        QFile g(archivo);
        QVERIFY(g.open(QIODevice::WriteOnly | QIODevice::Truncate) && g.write(b) == b.size());
        g.close();
        const auto t = LeeParadox(archivo);
        // Some changed bytes do not matter to the read, so acceptance is allowed, but then all
        // three rows must be there: losing rows in silence counts as a failure.
        if (t.ok()) {
          QCOMPARE(t->filas.size(), 3);
        } else {
          // Two openings are accepted: "La tabla" for a table found damaged and "No se" for one
          // that could not be opened or read.
          QVERIFY2(t.error().startsWith(QStringLiteral("La tabla ")) || t.error().startsWith(QStringLiteral("No se")),
                   qPrintable(t.error()));
          ++refusadas;
        }
      }
    // Without this the test would also pass with a reader that accepted every changed table.
    QVERIFY(refusadas > 0);
  }

  // A table past the bounds in records or bytes is refused with a sentence:
  // from its header before any record is read, or once the values read pass the
  // bytes; within them it reads whole.
  void paradoxGrande_data() {
    QTest::addColumn<int>("registros");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("motivo");  // empty: read whole
    QTest::addColumn<bool>("leyo");       // records were read before the refusal
    // The table has 3000 records against a limit of 2999. The limit of 1 byte is exceeded as well,
    // so this row also fixes the order: the record count is checked and reported first.
    QTest::newRow("registros") << 2999 << qint64(1) << "tiene 3,000 registros y se leen a lo más 2,999" << false;
    // Each value counts at least 16 bytes, so the header alone announces 3000 × 2 × 16 = 96,000. A
    // limit one byte lower is refused without reading a record.
    QTest::newRow("bytes de la cabecera")
        << 3000 << qint64(3000 * 2 * 16 - 1) << "sus datos pasan de 95,999 bytes" << false;
    // The limit is 100 bytes above that minimum, so the header passes and the refusal comes during
    // the read, once the names have used up the margin.
    QTest::newRow("bytes de los textos") << 3000 << qint64(3000 * 2 * 16 + 100) << "sus datos pasan de 96,100 bytes"
                                         << true;
    // The record limit equals the number of records, which shows that the limit itself is still
    // allowed.
    QTest::newRow("dentro") << 3000 << (qint64(1) << 20) << "" << true;
  }
  void paradoxGrande() {
    QFETCH(int, registros);
    QFETCH(qint64, bytes);
    QFETCH(QString, motivo);
    QFETCH(bool, leyo);
    tornix::test::TestHome home;
    const QString archivo = home.ruta(QStringLiteral("muchos.db"));
    QVector<QVector<QVariant>> filas;
    for (int i = 1; i <= 3000; ++i) filas.push_back({i, QStringLiteral("N%1").arg(i)});
    QVERIFY(prueba::EscribeParadox(archivo, {{"CLAVE", pxfLong, 4}, {"NOMBRE", pxfAlpha, 20}}, filas));
    int leidos = 0;
    // The callback keeps the latest progress and returns true so that the read goes on. If the
    // header is enough for a refusal it is not called with a record read, and leidos stays at 0.
    const auto t = LeeParadox(
        archivo, [&](int n, int) { return leidos = n, true; }, LimitesParadox{registros, bytes});
    if (motivo.isEmpty()) {
      QVERIFY2(t.ok(), qPrintable(t.error()));
      QCOMPARE(t->filas.size(), 3000);
      return;
    }
    QVERIFY(!t.ok());
    // The whole sentence is compared here, not a piece of it, so each motivo must be the complete
    // end of the message, with its thousands separators.
    QCOMPARE(t.error(), QStringLiteral("La tabla %1 es demasiado grande para importarla: %2").arg(archivo, motivo));
    QCOMPARE(leidos > 0, leyo);
  }

  // The read runs on a thread of its own: its progress and its end come back
  // queued; a read that returns false stops before its next record; an object
  // destroyed mid-read stops it and waits for it.
  void paradoxEnHilo() {
    tornix::test::TestHome home;
    const QString archivo = home.ruta(QStringLiteral("muchos.db"));
    QVector<QVector<QVariant>> filas;
    for (int i = 1; i <= 3000; ++i) filas.push_back({i, QStringLiteral("N%1").arg(i)});
    QVERIFY(prueba::EscribeParadox(archivo, {{"CLAVE", pxfLong, 4}, {"NOMBRE", pxfAlpha, 20}}, filas));

    int llamadas = 0;
    // The callback is asked before each record with the number already read. It agrees for 0 to 9
    // and refuses at 10, which makes 11 calls. A wrong total would refuse at the first call and
    // show up in the same count.
    const auto cancelada = LeeParadox(archivo, [&](int leidos, int total) {
      ++llamadas;
      return leidos < 10 && total == 3000;
    });
    QCOMPARE(cancelada.error(), QStringLiteral("Lectura cancelada"));
    QCOMPARE(llamadas, 11);

    LecturaParadox l(archivo);
    QVERIFY(l.Corriendo());
    // The read has started in the constructor, before the spies exist, yet no signal is lost: they
    // arrive queued and are delivered only when this thread runs its event loop, inside
    // fin.wait().
    QSignalSpy avance(&l, &LecturaParadox::Avance), fin(&l, &LecturaParadox::Terminada);
    QVERIFY(fin.wait(60000));
    QVERIFY(!l.Corriendo());
    QVERIFY2(l.Tabla().ok(), qPrintable(l.Tabla().error()));
    QCOMPARE(l.Tabla()->filas.size(), 3000);
    QCOMPARE(l.Tabla()->filas.last().value(1).toString(), QStringLiteral("N3000"));
    QVERIFY(!avance.isEmpty());
    // The last progress must report the end, 3000 of 3000, so that a progress display does not
    // stop short of full.
    QCOMPARE(avance.last(), (QVariantList{3000, 3000}));

    auto otra = std::make_unique<LecturaParadox>(archivo);
    otra.reset();  // returns once the read has stopped
    LecturaParadox danada(home.ruta(QStringLiteral("no.db")));
    // A file that cannot be opened also ends with Terminada, and its error is then found in
    // Tabla(); whoever waits for the signal is not left waiting.
    QVERIFY(QSignalSpy(&danada, &LecturaParadox::Terminada).wait(60000));
    QCOMPARE(danada.Tabla().error(), QStringLiteral("No se pudo abrir la tabla ") + home.ruta(QStringLiteral("no.db")));
  }

  void nomipaqDesdeParadox() {
    BaseContexto b;
    QVERIFY(b.ok);
    // Fills the columns that the import is expected to empty or keep, so that each of the two
    // outcomes can be told from a column that never had a value.
    QVERIFY(b.ejecuta("Insert Into Empleados (ClaveEmpleado, Nombre, Colonia, Municipio, Localidad, EMail, "
                      "FechaDeNacimiento) Values (5, 'Antes', 'Centro', 'Toluca', 'Metepec', 'a@b.mx', "
                      "'1980-04-05 00:00')")
                .isEmpty());
    tornix::test::TestHome home;
    const QString archivo = home.ruta(QStringLiteral("NOM10001.db"));
    QVector<prueba::Campo> campos{{"IdEmpleado", pxfLong, 4},     {"EstadoEmpleado", pxfAlpha, 1},
                                  {"IdDepartamento", pxfLong, 4}, {"IdPuesto", pxfLong, 4},
                                  {"FechaAlta", pxfDate, 4},      {"FechaNacimiento", pxfDate, 4}};
    for (const char* c : {"CodigoEmpleado", "RFC", "CURPI", "NumeroSeguroSocial", "Nombre", "ApellidoPaterno",
                          "ApellidoMaterno", "Sexo", "Direccion", "CodigoPostal", "Telefono"})
      campos.push_back({c, pxfAlpha, 40});
    // Builds one row of 17 cells: the six leading fields, then the eleven texts. CodigoEmpleado is
    // therefore index 6, Nombre 10 and Telefono 16, and the birth date is left null on purpose.
    auto empleado = [](int clave, const char* estado, const char* codigo, const char* nombre, const char* tel) {
      QVector<QVariant> v{clave, estado, 0, 0, QDate(2020, 1, 1), QVariant(), codigo};
      v.resize(17);
      v[10] = nombre;
      v[16] = tel;
      return v;
    };
    QVERIFY(prueba::EscribeParadox(archivo, campos,
                                   {empleado(5, "A", "E05", "Eva", "555"), empleado(6, "B", "E06", "Baja", "")}));
    // Employee 6 has state B and is dropped, which leaves one row; the import below applies the
    // same rule and reports one row written.
    QCOMPARE(FiltraOrigen(*LeeParadox(archivo), Paquete::NomiPaq).filas.size(), 1);
    const auto r = ImportaEmpleadosNomiPaq(b.ctx.db(), *LeeParadox(archivo), Paquete::NomiPaq);
    QVERIFY2(r.ok(), qPrintable(r.error));
    QCOMPARE(r.escritas, 1);
    // The columns the package has no source for are emptied; a birth date it
    // does not give leaves the stored one (not today's date in its place).
    QCOMPARE(fila(b,
                  "Select Nombre, Referencia, Colonia, Municipio, Localidad, EMail, TelefonoCasa, "
                  "TelefonoTrabajo, FechaDeNacimiento From Empleados Where ClaveEmpleado=5"),
             (QVariantList{"Eva", "E05", "", "", "", "", "555", "555", QDateTime(QDate(1980, 4, 5), QTime(0, 0))}));
    // A source without its key column stops before any write.
    QVERIFY(!ImportaEmpleadosNomiPaq(b.ctx.db(), tabla({"Nombre"}, {{"x"}}), Paquete::NomiPaq).ok());

    // The two rows differ in the letter case of their mnemonic and type, and case matters: CAST
    // with D gives a sanction that affects the day, while cast with d gives no sanction and a late
    // arrival. DerechoSueldo passes to ConGoceDeSueldo as 1 or 0.
    const auto inc = ImportaIncidenciasNomiPaq(
        b.ctx.db(), tabla({"IDTIPOINCIDENCIA", "Descripcion", "Mnemonico", "TipoIncidencia", "DerechoSueldo"},
                          {{11, "Castigo", "CAST", "D", true}, {12, "Otro", "cast", "d", false}}));
    QVERIFY(inc.ok());
    QCOMPARE(fila(b,
                  "Select DescripcionCorta, Sancion, AfectarDia, ConGoceDeSueldo, EntrarTarde, SalirTemprano "
                  "From CatalogoIncidencias Where ClaveIncidencia=11"),
             (QVariantList{"CAST", 1, 1, 1, 0, 0}));
    QCOMPARE(fila(b,
                  "Select Sancion, AfectarDia, ConGoceDeSueldo, EntrarTarde From CatalogoIncidencias Where "
                  "ClaveIncidencia=12"),
             (QVariantList{0, 0, 0, 1}));
  }

  // The rows try user names and passwords with characters that mean something in an ODBC
  // connection string. Each value must reach the driver as a value and not as further settings.
  void textoDeConexion_data() {
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("clave");
    QTest::addColumn<QString>("usuarioEsperado");
    QTest::newRow("plain") << "sa"
                           << "secreto"
                           << "UID={sa}";
    // Inside braces a semicolon is plain text, so the Database setting in the user name cannot
    // replace the real one.
    QTest::newRow("separator") << "sa;Database=master"
                               << "x"
                               << "UID={sa;Database=master}";
    // A closing brace would end the value early, so it is doubled: a}b is written as {a}}b}.
    QTest::newRow("brace") << "a}b"
                           << "c}"
                           << "UID={a}}b}";
    QTest::newRow("quotes") << "'a\""
                            << "p;w=d"
                            << "UID={'a\"}";
  }
  void textoDeConexion() {
    QFETCH(QString, usuario);
    QFETCH(QString, clave);
    QFETCH(QString, usuarioEsperado);
    contpaq::DatosConexion d{QStringLiteral("FreeTDS"), QStringLiteral(" 10.0.0.5 "), QStringLiteral("ctNomina"),
                             usuario, clave};
    const QString texto = contpaq::TextoConexion(d);
    // The first three parts can be cut at semicolons because their values contain none. The server
    // is given with spaces around it and must come out trimmed.
    QCOMPARE(texto.section(QLatin1Char(';'), 0, 2),
             QStringLiteral("Driver={FreeTDS};Server={10.0.0.5};Database={ctNomina}"));
    QVERIFY(texto.contains(usuarioEsperado));
    // The password has to be the last part, in braces and with its closing braces doubled: c} ends
    // the text as PWD={c}}}.
    QVERIFY(texto.endsWith(QStringLiteral("PWD={") + QString(clave).replace("}", "}}") + "}"));
    // This text is meant to be shown, so the password must not appear in it, and the mask has
    // eight asterisks whatever the password's length.
    const QString visible = contpaq::TextoVisible(d);
    QVERIFY(!visible.contains(clave));
    QVERIFY(visible.endsWith(QStringLiteral("PWD=********")));
  }

  void faltantes() {
    QCOMPARE(contpaq::Faltantes({}),
             (QStringList{"Falta definir el Servidor", "Falta definir la base de datos", "Falta el usuario"}));
    // The password is empty here and nothing is reported: an empty password is accepted, unlike an
    // empty server, database or user.
    QVERIFY(contpaq::Faltantes({contpaq::kControlador, "s", "b", "u", ""}).isEmpty());
  }

  // The CONTPAQ i tables through ODBC (here the SQLite driver), named as identifiers.
  void contpaqPorOdbc() {
    BaseContexto b;
    QVERIFY(b.ok);
    tornix::test::TestHome home;
    QSqlDatabase odbc = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), QStringLiteral("contpaq"));
    {
      // This driver reads no braced values.
      const auto c =
          contpaq::Conecta(odbc, QStringLiteral("Driver=SQLite3;Database=") + home.ruta(QStringLiteral("ct.sqlite")));
      QVERIFY2(c.ok(), qPrintable(c.error()));
      QSqlQuery q(odbc);
      // 35 characters, more than the 30 that the employee name keeps, so that both the insert and
      // the update have to cut it.
      const QString largo(35, QLatin1Char('n'));
      QVERIFY(
          q.exec("Create Table NOM10001 (idempleado Integer, codigoempleado Text, iddepartamento Integer, "
                 "idpuesto Integer, rfc Text, curpi Text, numerosegurosocial Text, fechaalta Text, "
                 "fechanacimiento Text, nombre Text, apellidopaterno Text, apellidomaterno Text, sexo Text, "
                 "direccion Text, codigopostal Text, telefono Text, causabaja Text)"));
      // The empty causabaja marks an active employee. The one inserted next has R there, and
      // LeeTabla must leave it out, which is why a single row is expected.
      QVERIFY(q.exec("Insert Into NOM10001 (idempleado, codigoempleado, nombre, causabaja) Values (8, 'C8', '" + largo +
                     "', '')"));
      QVERIFY(
          q.exec("Insert Into NOM10001 (idempleado, codigoempleado, nombre, causabaja) Values (9, 'C9', 'Baja', "
                 "'R')"));
      const auto t = contpaq::LeeTabla(odbc, contpaq::Tabla::Empleados);
      QVERIFY2(t.ok(), qPrintable(t.error()));
      QCOMPARE(t->filas.size(), 1);
      QVERIFY(ImportaEmpleadosNomiPaq(b.ctx.db(), *t, Paquete::ContPaq).ok());
      // The second import takes the update path, cut like the insert: no failure.
      QVERIFY(ImportaEmpleadosNomiPaq(b.ctx.db(), *t, Paquete::ContPaq).ok());
      QCOMPARE(fila(b, "Select Nombre, Referencia From Empleados Where ClaveEmpleado=8"),
               (QVariantList{largo.left(30), "C8"}));
      // No table of positions was created in this database, so the read must return an error and
      // not an empty table.
      QVERIFY(!contpaq::LeeTabla(odbc, contpaq::Tabla::Puestos).ok());
      odbc.close();
    }
    // Qt wants no handle or query left on a connection when it is removed. The inner block has
    // already destroyed the query, and this assignment lets go of the last handle.
    odbc = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("contpaq"));
  }

  void celdasPegadas() {
    // Covers the rules of pasted text: tabs separate cells, quotes keep a tab or line break inside
    // one, a doubled quote stands for one, an apostrophe becomes a space, and the final line end
    // adds no empty row.
    const auto c = pegado::Celdas(QStringLiteral("1\tO'Brien\t\"a\tb\"\r\n\"x\"\"y\"\t\"dos\nlineas\"\r\n"));
    QCOMPARE(c, (QVector<QStringList>{{"1", "O Brien", "a\tb"}, {"x\"y", "dos\nlineas"}}));
    // Two tabs in a row hold an empty cell between them; dropping it would move the later cells
    // into the wrong columns.
    QCOMPARE(pegado::Celdas(QStringLiteral("a\t\tb")), (QVector<QStringList>{{"a", "", "b"}}));
  }

  void catalogoPegado() {
    BaseContexto b;
    QVERIFY(b.ok);
    pegado::RejillaTexto r;
    // Sizes the grid for four data rows, used here as r[1] to r[4]. Their cells are the row
    // number, the key, the description and the alternate key.
    pegado::Dimensiona(r, 4, pegado::TitulosCatalogo(pegado::Catalogo::Departamentos));
    r[1] = QStringList{"1", "7", "Siete", "S7"};
    r[2] = QStringList{"2", "", "Admin", "ADM"};
    r[3] = QStringList{"3", "x", "Admin bis", "ADM"};
    r[4] = QStringList{"4", "", "Sin clave", " "};
    // The import writes the keys it settles on back into the grid, which is why r is checked
    // afterwards. Matching by alternate key makes row 3 the same department as row 2, so it
    // overwrites that description.
    QVERIFY(
        pegado::ImportaCatalogo(b.ctx.db(), pegado::Catalogo::Departamentos, r, pegado::NoRepetir::ClaveAlfanumerica)
            .errores.isEmpty());
    QCOMPARE(r[2][1], QStringLiteral("8"));  // the next key after 7
    QCOMPARE(r[3][1], QStringLiteral("8"));  // found by its alternate key
    // With no key and only a space as alternate key, row 4 cannot be identified. It is left out
    // without an error, and the count of departments stays at 2.
    QCOMPARE(r[4][1], QString());
    QCOMPARE(fila(b, "Select DescripcionDepartamento From Departamentos Where ClaveDepartamento=8"),
             QVariantList{"Admin bis"});
    QCOMPARE(fila(b, "Select Count(*) From Departamentos"), QVariantList{2});
    // Fills the key still empty with 4, the row's own number, and not with 9, which would follow
    // the highest key in use.
    pegado::GeneraClaves(r);
    QCOMPARE(r[4][1], QStringLiteral("4"));
  }

  void empleadosPegados() {
    BaseContexto b;
    QVERIFY(b.ok);
    QVERIFY(b.ejecuta("Insert Into Empleados (ClaveEmpleado, Nombre, RFC, CURP) Values (40, 'Ya', 'RFC40', 'CURP40')")
                .isEmpty());
    pegado::RejillaTexto r;
    pegado::Dimensiona(r, 4, pegado::TitulosEmpleados());
    // Fills row f with 21 cells, empty except for its number in cell 0 and the given pairs of
    // column and text. In the rows below column 1 is the key, 3 the CURP, 4 the name, 16 the birth
    // date and 19 the salary.
    auto pon = [&](int f, std::initializer_list<std::pair<int, const char*>> v) {
      r[f] = QStringList(21);
      r[f][0] = QString::number(f);
      for (const auto& [c, x] : v) r[f][c] = QString::fromUtf8(x);
    };
    pon(1, {{1, "10"}, {4, "Diez"}, {19, "$1,250.50"}});
    // This row has no key and is matched by its CURP to the stored employee 40. The parentheses
    // mean a negative amount, -300, and the date is read day first, as 5 April 1990.
    pon(2, {{3, "CURP40"}, {4, "Por CURP"}, {19, "(300)"}, {16, "05/04/1990"}});
    pon(3, {{1, "11"}, {4, "Imposible"}, {15, "31/02/2015"}});
    pon(4, {{1, "12"}, {4, "Sigue"}});
    const auto inf = pegado::ImportaEmpleados(b.ctx.db(), r, pegado::NoRepetir::Descripcion);
    QCOMPARE(inf.errores.size(), 1);  // the impossible date; the next row is still imported
    // Salario is a decimal column: compared as a number.
    const QVariantList diez =
        fila(b, "Select Salario, TipoSalario, Status, FechaDeContratacion From Empleados Where ClaveEmpleado=10");
    QCOMPARE(diez.value(0).toDouble(), 1250.5);
    // Row 1 gives none of these three values, so they are the import's defaults: salary type 4,
    // status 0 and a hiring date of 1 January 1910.
    QCOMPARE(diez.mid(1), (QVariantList{4, 0, QDateTime(QDate(1910, 1, 1), QTime(0, 0))}));
    QCOMPARE(r[1][19], QStringLiteral("$1,250.50"));
    QCOMPARE(r[2][1], QStringLiteral("40"));  // found by CURP
    const QVariantList cuarenta =
        fila(b, "Select Nombre, Salario, FechaDeNacimiento From Empleados Where ClaveEmpleado=40");
    QCOMPARE(cuarenta.value(0), QVariant("Por CURP"));
    QCOMPARE(cuarenta.value(1).toDouble(), -300.0);
    QCOMPARE(cuarenta.value(2), QVariant(QDateTime(QDate(1990, 4, 5), QTime(0, 0))));
    // The impossible date refuses the whole row, not just that cell: employee 11 is not stored
    // with the rest of its data.
    QVERIFY(fila(b, "Select 1 From Empleados Where ClaveEmpleado=11").isEmpty());
    QCOMPARE(fila(b, "Select Salario From Empleados Where ClaveEmpleado=12").value(0).toDouble(), 0.0);
    // An empty salary is stored as 0 and written back to the grid as "0", while the amount in row
    // 1 keeps the text that was pasted.
    QCOMPARE(r[4][19], QStringLiteral("0"));
  }

  void copiaATerminales() {
    BaseContexto b;
    QVERIFY(b.ok);
    tornix::test::TestHome home;
    b.ctx.gDirectorio = home.ruta() + QLatin1Char('/');
    // A small real picture is encoded in memory, so that one employee has a JPEG that can be
    // decoded. The buffer has to be open for writing before save() can use it.
    QImage foto(4, 4, QImage::Format_RGB32);
    foto.fill(Qt::red);
    QByteArray jpeg;
    QBuffer buf(&jpeg);
    buf.open(QIODevice::WriteOnly);
    QVERIFY(foto.save(&buf, "JPG"));
    QVERIFY(b.ejecuta("Insert Into Empleados (ClaveEmpleado, Nombre, ApellidoPaterno, ApellidoMaterno, FotoEmpleado) "
                      "Values (1, 'A', 'B', 'C', ?)",
                      {jpeg})
                .isEmpty());
    // These bytes are not a picture at all, and employee 3 below has none. The first must count as
    // incompatible, the second must not.
    QVERIFY(b.ejecuta("Insert Into Empleados (ClaveEmpleado, Nombre, FotoEmpleado) Values (2, 'D', ?)",
                      {QByteArray("no es imagen")})
                .isEmpty());
    QVERIFY(b.ejecuta("Insert Into Empleados (ClaveEmpleado, Nombre) Values (3, 'E')").isEmpty());
    // A picture past the decoder's bounds is incompatible too (and refused at once).
    QVERIFY(b.ejecuta("Insert Into Empleados (ClaveEmpleado, Nombre, FotoEmpleado) Values (4, 'F', ?)",
                      {tornix::test::JpegDeBarridos(2040, 2040, 60000)})
                .isEmpty());
    // The result is the number of incompatible pictures, those of employees 2 and 4, and not the
    // number of employees copied. All four are still copied; the two lose only their picture.
    QCOMPARE(pegado::CopiaATerminales(b.ctx), 2);
    QCOMPARE(fila(b, "Select Count(*) From TSUsuarios"), QVariantList{4});
    QVERIFY(fila(b, "Select Foto1 From TSUsuarios Where ID=4").value(0).isNull());
    // The three parts of the name are joined with single spaces. Trimming before the comparison
    // leaves out any padding the column adds.
    QCOMPARE(fila(b, "Select Nombre From TSUsuarios Where ID=1").value(0).toString().trimmed(),
             QStringLiteral("A B C"));
    QVERIFY(!fila(b, "Select Foto1 From TSUsuarios Where ID=1").value(0).isNull());
    QVERIFY(fila(b, "Select Foto1 From TSUsuarios Where ID=2").value(0).isNull());
  }
};

// Supplies main() with an application object, which the queued signals in paradoxEnHilo need to be
// delivered. The .moc include has to follow because the Q_OBJECT class is declared in a .cpp file,
// not in a header.
QTEST_MAIN(TstImportaNomina)
#include "tst_importa_nomina.moc"
