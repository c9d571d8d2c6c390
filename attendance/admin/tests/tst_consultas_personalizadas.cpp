// Custom queries on a fresh company database: the plain-text check, statements
// that try to write (refused with nothing changed, for every kind of login), the
// stored queries' keys, a run that the user cancels while the window answers, the
// row cap, and the editor's pop-up menu.
#include "attendance/admin/ConsultasPersonalizadas.h"
#include "attendance/admin/DatosConsultas.h"
#include "attendance/context/Avisos.h"
#include "attendance/context/LecturaSegura.h"
#include "attendance/context/Roles.h"
#include "attendance/shell/Main.h"
#include "shared/widgets/EditorSQL.h"
#include "shared/widgets/GridKit.h"
#include "attendance/db/testsupport/TestDb.h"
#include "shared/Transaccion.h"
#include "testsupport/TestSupport.h"
#include "testsupport/Ventanas.h"

#include <QColorDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>
#include <QToolButton>
#include <QClipboard>
#include <QTextCursor>
#include <QTreeWidget>
#include <QtTest>

using namespace tornix;
using namespace tornix::db25;

namespace {
// RevisaSQL answers with the first two texts as they stand. The third opens a refusal made when
// the statement is run, and the reason follows it, so it is compared with startsWith.
const QString kValido = QStringLiteral("Escriba un comando SQL válido. Ejemplo: Select * From Empleados");
const QString kNoPermitido = QStringLiteral("Este comando no esta permitido");
const QString kNoPermitidoRazon = QStringLiteral("Este comando no esta permitido:\n\n");

// Every generator's value and the row counts of the tables a write would touch.
QString estado(const QSqlDatabase& db) {
  // Firebird generators are not undone by a rollback. A write that was rolled back would leave the
  // row counts equal and still move a generator, so both are compared.
  return tornix::test::GeneradoresYFilas(db, {"Checadas", "TSChecadas", "Bitacora", "Asistencia"});
}

// A module on a main window whose connection is the given login's.
struct Modulo {
  test::TestHome home;
  TMainForm m;
  std::unique_ptr<TfrmConsultasPersonalizadas> f;
  QStringList avisos;

  // The receiver is set before the connection and the window exist, so notices from the start are
  // collected too. They are cleared at the end, and a case sees just what its own steps cause.
  explicit Modulo(const ParametrosDB& p) {
    avisos::EstableceReceptor([this](avisos::Tipo, const QString& t) {
      avisos << t;
      return true;
    });
    TMainForm::QuitaRegistros();
    ok = m.ctx().Conecta(p).ok();
    m.ctx().gUserName = p.usuario;
    f = std::make_unique<TfrmConsultasPersonalizadas>(m);
    // The wait runs the event loop until the database structure has been read, for at most 30
    // seconds. Its result is not checked here; the case that needs the tree looks for the table
    // itself.
    QSignalSpy leida(f.get(), &TfrmConsultasPersonalizadas::EstructuraLeida);
    leida.wait(30000);
    avisos.clear();
  }
  ~Modulo() {
    // The window goes first, while the receiver and the list it writes to still exist. The
    // receiver holds a pointer to this object, so it must be replaced before the members are
    // destroyed.
    f.reset();
    avisos::EstableceReceptor({});
  }
  // Runs a statement and waits for its end.
  void corre(const QString& sql) {
    f->mmSQL->setPlainText(sql);
    f->bbEjecutarClick();
    QTRY_VERIFY_WITH_TIMEOUT(!f->Ejecutando(), 30000);
  }
  bool ok = false;
};

}  // namespace

// The cases work at two levels. The text check, the execution and the store are called directly as
// functions; the others go through Modulo, which adds the window, its worker and its notices.
class TstConsultas : public QObject {
  Q_OBJECT

 private slots:
  void revision_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("select") << "Select Nombre From Empleados"
                            << "";
    QTest::newRow("empty") << "   " << kValido;
    // This text has no Select anywhere in it. An Execute Block with a Select inside passes the
    // same check, as ejecucion shows, so passing does not mean that a statement begins with
    // Select.
    QTest::newRow("execute procedure") << "Execute Procedure P_INIT_DIA" << kValido;
    // The check looks at plain text and knows nothing of SQL: update inside a column name is
    // enough for a refusal, as are insert and create inside a literal in the next rows.
    QTest::newRow("column named like update") << "Select FechaUpdate From Empleados" << kNoPermitido;
    QTest::newRow("insert in a literal") << "Select 'insert' From Estados" << kNoPermitido;
    QTest::newRow("create") << "Select ClaveEstado From Estados Where Estado='CREATE'" << kNoPermitido;
    // Into is refused when it follows Select after a single space. With other words between them,
    // or a line break instead of the space, the text passes, and it is left to the execution to
    // refuse it.
    QTest::newRow("select into") << "Select Into X From Estados" << kNoPermitido;
    QTest::newRow("select, text, into") << "Select Count(*) From Estados Into :n"
                                        << "";
    QTest::newRow("select, line break, into") << "Select\ninto From Estados"
                                              << "";
  }
  void revision() {
    QFETCH(QString, sql);
    QFETCH(QString, mensaje);
    QCOMPARE(RevisaSQL(sql), mensaje);
  }

  void ejecucion() {
    test::TestHome home;
    test::TestDb base;
    QVERIFY(base.ok());
    auto cx = test::conecta(base.parametros());
    QVERIFY(cx && cx->abierta());
    const QSqlDatabase db = cx->db();
    // A failed count gives -1, which cannot be mistaken for a number of rows.
    auto estados = [&] {
      QSqlQuery q(db);
      return q.exec("Select Count(*) From Estados") && q.next() ? q.value(0).toInt() : -1;
    };
    const int antes = estados();
    QCOMPARE(antes, 32);
    const ParametrosDB lectura = ParametrosLectura(db);

    EjecucionConsulta e = EjecutaConsulta(lectura, "Select ClaveEstado, Estado From Estados Order By 1");
    QVERIFY(e.mensaje.isEmpty());
    QCOMPARE(e.lectura.filas.size(), 32);
    QCOMPARE(e.lectura.columnas.size(), 2);
    // A query without rows is reported through mensaje, the same field that carries errors, and
    // not through aviso, which tells of a result that was cut.
    QCOMPARE(EjecutaConsulta(lectura, "Select Nombre From Empleados").mensaje,
             QStringLiteral("Su consulta no tiene resultados"));

    // Writing through a statement that passes the text check.
    QVERIFY(ejecutaEnTransaccion(db,
                                 "CREATE PROCEDURE P_PRUEBA_ESCRITURA RETURNS (N INTEGER) AS BEGIN "
                                 "INSERT INTO Estados VALUES (99, 'X', 'X'); N = 1; SUSPEND; END")
                .ok());
    const QString kErrorDatos = QStringLiteral("Error al actualizar los datos \n\n");
    const struct {
      const char* sql;
      // A reference, so each entry must name a string that outlives the array: kNoPermitidoRazon
      // lives as long as the program and kErrorDatos until the end of this case.
      const QString& mensaje;  // how the message starts; the reason follows
    } intentos[] = {
        {"Select * From P_PRUEBA_ESCRITURA", kNoPermitidoRazon},
        {"Execute Block Returns (N Integer) As Begin Select Count(*) From Estados Into :N; Suspend; End",
         kNoPermitidoRazon},
        {"Select ClaveEstado From Estados Where ClaveEstado = :Clave", kNoPermitidoRazon},
        {"Select 1 From RDB$DATABASE; Select 2 From RDB$DATABASE", kErrorDatos},
        {"Select NoExiste From Estados", kErrorDatos},
    };
    for (const auto& i : intentos) {
      // The text check must let the statement through first. This proves that the refusal below
      // comes from EjecutaConsulta and not from the words of the statement.
      QVERIFY2(RevisaSQL(i.sql).isEmpty(), i.sql);
      const EjecucionConsulta r = EjecutaConsulta(lectura, i.sql);
      // The message must be longer than its opening, so a refusal that gives no reason fails here.
      QVERIFY2(r.mensaje.startsWith(i.mensaje) && r.mensaje.size() > i.mensaje.size(),
               qPrintable(QString::fromLatin1(i.sql) + " -> " + r.mensaje));
      QVERIFY(r.lectura.filas.isEmpty());
    }
    // P_PRUEBA_ESCRITURA inserts a state before it returns its row. Had the select on it been
    // kept, the count would be 33.
    QCOMPARE(estados(), antes);
    // At most the cap, and a notice of the rest.
    e = EjecutaConsulta(lectura, "Select ClaveEstado From Estados", 10);
    QCOMPARE(e.lectura.filas.size(), 10);
    QCOMPARE(e.aviso, QStringLiteral("La consulta tiene más de 10 filas: se muestran las primeras 10"));
    // With the cap equal to the 32 rows there is no notice: it takes one row beyond the cap, not
    // just reaching it.
    e = EjecutaConsulta(lectura, "Select ClaveEstado From Estados", 32);
    QCOMPARE(e.lectura.filas.size(), 32);
    QVERIFY(e.aviso.isEmpty());
    // The bound on bytes too: rows of 8 000 characters (16 KB and a little held),
    // of a text blob of 16 000, and one text blob of 2 160 000, past a bound of 1 MB.
    const struct {
      const char* sql;
      int filas;
    } grandes[] = {
        {"Select Cast(LPad('', 8000, 'x') As Varchar(8000)) From Estados A, Estados B", 65},
        {"Select Cast(LPad('', 8000, 'x') As Blob Sub_Type Text) || LPad('', 8000, 'y') From Estados A, Estados B", 32},
        {"Select List(LPad('', 8000, 'z'), '') From (Select First 270 1 As N From RDB$TYPES A, RDB$TYPES B)", 0},
    };
    for (const auto& g : grandes) {
      // The row cap stays at its full value, far above the 1,024 rows that the join of Estados
      // with itself can give, so the bound on bytes is what stops the reading.
      e = EjecutaConsulta(lectura, QString::fromLatin1(g.sql), kMaxFilasConsulta, nullptr, {}, qint64(1) << 20);
      QVERIFY2(e.mensaje.isEmpty(), qPrintable(QString::fromLatin1(g.sql) + " -> " + e.mensaje));
      QCOMPARE(e.lectura.filas.size(), g.filas);
      QCOMPARE(e.aviso, QStringLiteral("La consulta pasa de 1 MB: se muestran las primeras %1 filas").arg(g.filas));
    }
  }

  // Each way to write through a SELECT, typed in the module by an
  // administrator's login, a normal login and SYSDBA: refused with the reason,
  // every generator and row as it was.
  void escrituras_data() {
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("rol");
    QTest::newRow("administrador") << "ANA" << kRolAdministrador;
    QTest::newRow("normal") << "JUAN" << kRolNormal;
    QTest::newRow("sysdba") << "SYSDBA" << QString();
  }
  void escrituras() {
    QFETCH(QString, usuario);
    QFETCH(QString, rol);
    test::TestDb base;
    QVERIFY(base.ok());
    auto sysdba = test::conecta(base.parametros());
    QVERIFY(sysdba);
    const QSqlDatabase db = sysdba->db();
    // P_LEE has no write of its own but calls P_ESCRIBE, which puts the write one level below the
    // procedure selected from. The TSUsuarios row gives the password query something it could
    // return.
    for (const char* sql :
         {"CREATE PROCEDURE P_ESCRIBE AS BEGIN INSERT INTO Bitacora (NumBitacora, UserName, Referencia, Opcion) "
          "VALUES (GEN_ID(NumBitacora, 1), 'x', 'y', 0); END",
          "CREATE PROCEDURE P_LEE RETURNS (N INTEGER) AS BEGIN EXECUTE PROCEDURE P_ESCRIBE; N = 1; SUSPEND; END",
          "INSERT INTO TSUsuarios (ID, Nombre, PasswordFB, ClaveDepartamento) VALUES (7, 'Otro', 'secreto', 1)"})
      QVERIFY(ejecutaEnTransaccion(db, sql).ok());
    QVERIFY(PreparaRoles(db).ok());
    ParametrosDB p = base.parametros();
    // SYSDBA keeps the parameters of the test database and no role. The other two logins get their
    // role from the level, 1 for an administrator and 0 for a normal user, and then connect with
    // it.
    if (usuario != QLatin1String("SYSDBA")) {
      QVERIFY(AsignaRol(db, usuario, rol == kRolAdministrador ? 1 : 0).ok());
      p.usuario = usuario;
      p.rol = rol;
    }
    Modulo mod(p);
    QVERIFY(mod.ok);
    // Taken after the module has started, so whatever the start itself writes is already counted.
    const QString antes = estado(db);
    // The first statement would reset a generator: with a value of 40, GEN_ID(NumChecada, 0) reads
    // 40 and the outer call adds -40, leaving 0. The last one writes nothing; it is refused for
    // reading the password column.
    for (const char* sql : {"SELECT GEN_ID(NumChecada, -GEN_ID(NumChecada, 0)) FROM RDB$DATABASE",
                            "SELECT NEXT VALUE FOR NumTSChecada FROM RDB$DATABASE",
                            "SELECT * FROM P_REGISTRA_ASISTENCIA(1, CURRENT_TIMESTAMP, NULL, NULL, 2, 1, 0)",
                            "select n from p_lee", "SELECT ID, PasswordFB FROM TSUsuarios"}) {
      mod.avisos.clear();
      mod.corre(QString::fromLatin1(sql));
      QCOMPARE(mod.avisos.size(), 1);
      QVERIFY2(mod.avisos[0].startsWith(kNoPermitidoRazon), qPrintable(mod.avisos[0]));
      QCOMPARE(mod.f->modelo->rowCount(), 0);
    }
    QCOMPARE(estado(db), antes);
    mod.avisos.clear();
    // A plain count must still run after the refusals. This shows that they came from the
    // statements and not from a login that cannot read at all.
    mod.corre(QStringLiteral("Select Count(*) From Estados"));
    QVERIFY2(mod.avisos.isEmpty(), qPrintable(mod.avisos.join('|')));
    QCOMPARE(mod.f->modelo->rowCount(), 1);
  }

  // A cross join that would run for minutes: the window's loop answers while it
  // runs, and "Cancelar" stops the engine's work within moments.
  void cancelacion() {
    test::TestDb base;
    QVERIFY(base.ok());
    Modulo mod(base.parametros());
    QVERIFY(mod.ok);
    TfrmConsultasPersonalizadas& f = *mod.f;
    f.mmSQL->setPlainText(
        "Select Count(*) From RDB$FIELDS A, RDB$FIELDS B, RDB$FIELDS C, RDB$RELATION_FIELDS D");
    QElapsedTimer reloj;
    qint64 ultimo = 0, mayor = 0;
    // The timer should tick every 10 ms, and mayor keeps the longest gap between two ticks. If
    // something held the event loop for 800 ms, the next tick would record about 800 and fail the
    // 500 ms limit below.
    QTimer latido;
    latido.setInterval(10);
    QObject::connect(&latido, &QTimer::timeout, [&] {
      mayor = qMax(mayor, reloj.elapsed() - ultimo);
      ultimo = reloj.elapsed();
    });
    reloj.start();
    latido.start();
    f.bbEjecutarClick();
    QVERIFY(f.Ejecutando());
    // The window is never shown in this case, so isVisible() would be false whatever the panel's
    // state. isVisibleTo asks whether the panel would appear if the window did.
    QVERIFY(f.pnlProgreso->isVisibleTo(&f));
    QVERIFY(!f.bbEjecutar->isEnabled());
    QCOMPARE(f.lblProgreso->text(), QStringLiteral("Ejecutando la consulta..."));
    // The window keeps answering while the engine works.
    QTRY_VERIFY_WITH_TIMEOUT(reloj.elapsed() > 1500, 10000);
    // The statement must still be running after a second and a half; otherwise the cancel below
    // would have nothing to stop.
    QVERIFY(f.Ejecutando());
    QElapsedTimer cancelada;
    cancelada.start();
    QTest::mouseClick(f.btnCancelar, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!f.Ejecutando(), 10000);
    const qint64 ms = cancelada.elapsed();
    latido.stop();
    QVERIFY2(ms < 2000, qPrintable(QString::number(ms)));
    QVERIFY2(mayor < 500, qPrintable(QString::number(mayor)));
    QCOMPARE(f.lblProgreso->text(), QStringLiteral("Consulta cancelada"));
    // A cancel is the user's own choice, so it is told on the progress label alone and raises no
    // notice.
    QVERIFY(mod.avisos.isEmpty());
    QVERIFY(f.bbEjecutar->isEnabled());
    QCOMPARE(f.modelo->rowCount(), 0);
    // The next run goes on as usual.
    mod.corre(QStringLiteral("Select ClaveEstado From Estados"));
    QCOMPARE(f.modelo->rowCount(), 32);
    QVERIFY(f.pnlProgreso->isHidden());
    // Closing the module stops a statement that runs.
    f.mmSQL->setPlainText(
        "Select Count(*) From RDB$FIELDS A, RDB$FIELDS B, RDB$FIELDS C, RDB$RELATION_FIELDS D");
    f.bbEjecutarClick();
    QVERIFY(f.Ejecutando());
    cancelada.restart();
    // The destructor has to stop the statement, and the time it takes is what is measured. From
    // here on f refers to a destroyed window and must not be used.
    mod.f.reset();
    QVERIFY2(cancelada.elapsed() < 2000, qPrintable(QString::number(cancelada.elapsed())));
  }

  // A result past the cap stops there, with its notice.
  void tope() {
    test::TestDb base;
    QVERIFY(base.ok());
    Modulo mod(base.parametros());
    QVERIFY(mod.ok);
    // The join gives the square of the number of rows in RDB$FIELDS, so 448 of them are enough to
    // pass the cap: 448 x 448 = 200,704.
    mod.corre(QStringLiteral("Select A.RDB$FIELD_NAME, B.RDB$FIELD_NAME From RDB$FIELDS A, RDB$FIELDS B"));
    const QString aviso = QStringLiteral("La consulta tiene más de 200,000 filas: se muestran las primeras 200,000");
    QCOMPARE(mod.avisos, QStringList{aviso});
    QCOMPARE(mod.f->modelo->rowCount(), kMaxFilasConsulta);
    QCOMPARE(mod.f->lblProgreso->text(), aviso);
    // The panel stays open because its label holds the notice. After a run that was not cut it is
    // hidden, as cancelacion and modulo check.
    QVERIFY(mod.f->pnlProgreso->isVisibleTo(mod.f.get()));
  }

  void almacen() {
    test::TestHome home;
    test::TestDb base;
    QVERIFY(base.ok());
    auto cx = test::conecta(base.parametros());
    QVERIFY(cx && cx->abierta());
    const QSqlDatabase db = cx->db();
    // Despite its name, the function gives the key for the next query: 1 on the empty table, and 2
    // once key 1 is stored.
    QCOMPARE(*UltimaClaveConsulta(db), 1);
    Consulta c{1, "Estados", "SYSDBA", {}, "Select * From Estados"};
    // The last argument chooses between adding a row (true) and updating the one with that key
    // (false). The date is left empty in c, yet the query reads back with today's, so the save
    // sets it.
    QVERIFY(GuardaConsulta(db, c, true).ok());
    QCOMPARE(*UltimaClaveConsulta(db), 2);
    QVERIFY(GuardaConsulta(db, Consulta{2, "Dos", "SYSDBA", {}, "Select 2 From RDB$DATABASE"}, true).ok());
    c.SQL = QStringLiteral("Select Estado From Estados -- ñ");
    QVERIFY(GuardaConsulta(db, c, false).ok());
    const auto t = TraeConsulta(db, 1);
    QVERIFY(t.ok() && t->has_value());
    QCOMPARE((*t)->SQL, c.SQL);
    QCOMPARE((*t)->Fecha, QDate::currentDate());
    QVERIFY(SuprimeConsulta(db, 1).ok());
    QVERIFY(!*ExisteClaveConsulta(db, 1));
    QVERIFY(*ExisteClaveConsulta(db, 2));
    // A missing key is a successful read that holds no query, so callers have to test two things:
    // that the read went well, and that it found something.
    QVERIFY(!TraeConsulta(db, 1)->has_value());
  }
  // The module: a run fills the grid and enables its tools, a refused one
  // clears them; keys of new queries; a save and a delete of a query deleted
  // meanwhile; the report variables.
  void modulo() {
    test::TestDb base;
    QVERIFY(base.ok());
    Modulo mod(base.parametros());
    QVERIFY(mod.ok);
    TfrmConsultasPersonalizadas& f = *mod.f;
    QStringList& avisos = mod.avisos;
    mod.corre("Select ClaveEstado, Estado From Estados");
    QVERIFY(avisos.isEmpty());
    QCOMPARE(f.modelo->rowCount(), 32);
    QVERIFY(f.spnlBarraIzquierda->isEnabled());
    QVERIFY(f.pnlProgreso->isHidden());
    // Decimal columns show their scale (no float noise, no exponent); the value
    // stays the number, and the filter row reads the text shown.
    mod.corre(
        "Select Cast(1234567.25 as Numeric(15,2)) as Importe, Cast(1.2345 as Decimal(12,4)) as Tasa "
        "From RDB$DATABASE");
    QCOMPARE(f.modelo->index(0, 0).data().toString(), QStringLiteral("1234567.25"));
    QCOMPARE(f.modelo->index(0, 1).data().toString(), QStringLiteral("1.2345"));
    QCOMPARE(f.modelo->index(0, 1).data(Qt::EditRole).toDouble(), 1.2345);
    f.cxViewConsulta->setFiltro(0, QStringLiteral("567.25"));
    QCOMPARE(f.cxViewConsulta->proxy()->rowCount(), 1);
    // The general format for doubles would show this amount as 1.23457e+06. The filter on e+06
    // must find nothing, which proves that it reads the decimal text on screen.
    f.cxViewConsulta->setFiltro(0, QStringLiteral("e+06"));
    QCOMPARE(f.cxViewConsulta->proxy()->rowCount(), 0);
    f.cxViewConsulta->setFiltro(0, QString());
    // The failed run must empty the grid and disable the side bar that the earlier runs enabled,
    // so the tools cannot act on rows of another query.
    mod.corre("Select 1 From RDB$DATABASE; Select 2 From RDB$DATABASE");
    QCOMPARE(avisos.size(), 1);
    QVERIFY(avisos[0].startsWith(QStringLiteral("Error al actualizar los datos \n\n")));
    QCOMPARE(f.modelo->rowCount(), 0);
    QVERIFY(!f.spnlBarraIzquierda->isEnabled());

    avisos.clear();
    // Three saves in a row: with no query open, with a new one that lacks a description, and with
    // a complete one. The first two are refused before any write, and the notices are compared
    // together further down.
    f.btnGuardarClick();
    f.btnNuevoClick();
    QCOMPARE(f.Clave(), 1);
    f.btnGuardarClick();
    f.edDescripcionConsulta->setText("Estados");
    f.mmSQL->setPlainText("Select * From Estados");
    // Made just before the third save, the one that reaches the worker. The outcome arrives
    // through the event loop, so Guardando() is still true right after the click.
    QSignalSpy guardado(&f, &TfrmConsultasPersonalizadas::GuardadoMostrado);
    f.btnGuardarClick();
    QVERIFY(f.Guardando());
    QVERIFY(guardado.wait(30000));
    QCOMPARE(avisos, (QStringList{"Seleccione el Registro que desea Modificar", "Falta la descripción",
                                  "El registro ha sido Añadido"}));
    QVERIFY(!f.EsNueva());
    f.btnNuevoClick();
    QCOMPARE(f.Clave(), 2);

    f.TraeConsulta(1);
    QCOMPARE(f.mmSQL->toPlainText(), QStringLiteral("Select * From Estados"));
    QCOMPARE(f.Variable("Password"), QVariant(QString()));
    QCOMPARE(f.Variable("DescripcionConsulta").toString(), QStringLiteral("Estados"));
    // The row is deleted behind the window's back while it still shows query 1. Its own delete
    // must then notice that the row is gone and not report a success.
    QVERIFY(SuprimeConsulta(mod.m.ctx().db(), 1).ok());
    avisos.clear();
    f.btnSuprimirClick();
    QCOMPARE(avisos, QStringList{"La consulta ha sido suprimida por otro medio"});
  }

  // The tree's images by node kind and state, following expansion; a double
  // click on a column goes through the clipboard to the editor's cursor, one on
  // a table does nothing.
  void arbol() {
    {
      QTreeWidget t;
      auto* tabla = new QTreeWidgetItem(&t, {QStringLiteral("Empleados")});
      tabla->setData(0, Qt::UserRole, 0);
      // This node has no children but is expected to carry the image of a branch, while the
      // childless Nombre gets that of a column. The difference between them is the (+) in the
      // text.
      auto* rama = new QTreeWidgetItem(tabla, {QStringLiteral("Foto (+)")});
      auto* conHijos = new QTreeWidgetItem(tabla, {QStringLiteral("Domicilio")});
      new QTreeWidgetItem(conHijos, {QStringLiteral("Calle")});
      auto* campo = new QTreeWidgetItem(tabla, {QStringLiteral("Nombre")});
      // The images depend on this role, with 0 on the table and 1 on the nodes below it, so it is
      // set before any image is asked for.
      for (QTreeWidgetItem* c : {rama, conHijos, campo}) c->setData(0, Qt::UserRole, 1);
      const auto imagen = &TfrmConsultasPersonalizadas::ImagenNodo;
      QCOMPARE(imagen(tabla), 5);
      tabla->setExpanded(true);
      QCOMPARE(imagen(tabla), 7);
      QCOMPARE(imagen(rama), 0);
      QCOMPARE(imagen(conHijos), 0);
      conHijos->setExpanded(true);
      QCOMPARE(imagen(conHijos), 3);
      QCOMPARE(imagen(campo), 1);
    }
    test::TestDb base;
    QVERIFY(base.ok());
    Modulo mod(base.parametros());
    QVERIFY(mod.ok);
    TfrmConsultasPersonalizadas& f = *mod.f;
    // Without the recursive flag, findItems looks at top-level nodes alone, so a column with the
    // same name as the table would not be counted.
    const QList<QTreeWidgetItem*> tablas = f.TreeView->findItems(QStringLiteral("Empleados"), Qt::MatchExactly);
    QCOMPARE(tablas.size(), 1);
    QTreeWidgetItem* tabla = tablas.first();
    QCOMPARE(tabla->data(0, TfrmConsultasPersonalizadas::kRolImagen).toInt(), 5);
    QVERIFY(!tabla->icon(0).isNull());
    tabla->setExpanded(true);
    QCOMPARE(tabla->data(0, TfrmConsultasPersonalizadas::kRolImagen).toInt(), 7);
    tabla->setExpanded(false);
    QCOMPARE(tabla->data(0, TfrmConsultasPersonalizadas::kRolImagen).toInt(), 5);
    QTreeWidgetItem* nombre = nullptr;
    for (int i = 0; i < tabla->childCount() && !nombre; ++i)
      if (tabla->child(i)->text(0) == QLatin1String("Nombre")) nombre = tabla->child(i);
    QVERIFY(nombre);
    QCOMPARE(nombre->data(0, TfrmConsultasPersonalizadas::kRolImagen).toInt(), 1);

    f.mmSQL->setPlainText(QStringLiteral("Select  From Empleados"));
    QTextCursor cursor = f.mmSQL->textCursor();
    // Position 7 lies between the two spaces after Select. The inserted text brings its own comma
    // and space, and the old second space follows it, hence the two spaces before From in the
    // result.
    cursor.setPosition(7);
    f.mmSQL->setTextCursor(cursor);
    f.TreeView->setCurrentItem(nombre);
    f.TreeViewDblClick();
    QCOMPARE(f.mmSQL->toPlainText(), QStringLiteral("Select Nombre,  From Empleados"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Nombre, "));
    f.TreeView->setCurrentItem(tabla);
    f.TreeViewDblClick();
    QCOMPARE(f.mmSQL->toPlainText(), QStringLiteral("Select Nombre,  From Empleados"));
  }

  // The editor's pop-up menu: its items, the font and the five colours, a
  // statement saved to a .sql file and opened again, and a dialog closed
  // without a file.
  void menuEditor() {
    test::TestDb base;
    QVERIFY(base.ok());
    Modulo mod(base.parametros());
    QVERIFY(mod.ok);
    TfrmConsultasPersonalizadas& f = *mod.f;
    QStringList textos;
    // Separators are left out, and each entry joins the object name with the caption. The names
    // matter because accion() finds the actions by them.
    for (QAction* a : f.PopupMenuEditor->actions())
      if (!a->isSeparator()) textos << a->objectName() + QLatin1Char('=') + a->text();
    QCOMPARE(textos, (QStringList{"mnuFuente=Fuente...", "mnuColor=Color Fondo...",
                                  "mnuColorComandos=Color Comandos...", "mnuColorCadenas=Color Cadenas...",
                                  "mnuColorTexto=Color Texto...", "mnuColorComentarios=Color Comentarios...",
                                  "mnuAbrir=Abrir...", "mnuGuardarComo=Guardar como..."}));
    const auto accion = [&](const char* nombre) {
      return f.PopupMenuEditor->findChild<QAction*>(QString::fromLatin1(nombre));
    };

    QFont fuente(QStringLiteral("Serif"), 17);
    // The answer to the dialog is arranged before the action is triggered: trigger() opens a modal
    // dialog and does not return until it is closed.
    test::enElModal<QFontDialog>([&](QFontDialog* d) {
      d->setCurrentFont(fuente);
      d->accept();
    });
    accion("mnuFuente")->trigger();
    QCOMPARE(f.mmSQL->font().pointSize(), 17);

    using P = EditorSQL::Parte;
    // Five different colours, so an action that painted the wrong part of the editor would leave
    // its own part with a colour that does not match.
    const struct {
      const char* nombre;
      P parte;
      QColor color;
    } kColores[] = {{"mnuColor", P::Fondo, QColor(10, 20, 30)},
                    {"mnuColorComandos", P::Comandos, QColor(200, 0, 10)},
                    {"mnuColorCadenas", P::Cadenas, QColor(0, 200, 10)},
                    {"mnuColorTexto", P::Texto, QColor(30, 30, 200)},
                    {"mnuColorComentarios", P::Comentarios, QColor(90, 90, 9)}};
    for (const auto& c : kColores) {
      test::enElModal<QColorDialog>([&](QColorDialog* d) {
        d->setCurrentColor(c.color);
        d->accept();
      });
      accion(c.nombre)->trigger();
      QCOMPARE(f.mmSQL->color(c.parte), c.color);
    }
    // A colour dialog closed without a choice changes nothing.
    test::enElModal<QColorDialog>([](QColorDialog* d) { d->reject(); });
    accion("mnuColorCadenas")->trigger();
    QCOMPARE(f.mmSQL->color(P::Cadenas), QColor(0, 200, 10));

    const QString texto = QStringLiteral("Select Estado From Estados -- ñ\nWhere ClaveEstado = 1");
    f.mmSQL->setPlainText(texto);
    // The name has no extension. The save has to add .sql, and the file is looked for under that
    // name.
    const QString archivo = mod.home.ruta(QStringLiteral("estados"));
    test::enElModal<QFileDialog>([&](QFileDialog* d) {
      // The typed name: the dialog's folder list loads later.
      d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(archivo);
      // Called by name because accept() is protected in QFileDialog.
      QMetaObject::invokeMethod(d, "accept");
    });
    accion("mnuGuardarComo")->trigger();
    QTRY_VERIFY2(QFile::exists(archivo + QStringLiteral(".sql")), qPrintable(mod.avisos.join("|")));
    QFile guardado(archivo + QStringLiteral(".sql"));
    QVERIFY(guardado.open(QIODevice::ReadOnly));
    // The text has an ñ and a line break, so this checks that the file is written as UTF-8 and
    // keeps its lines.
    QCOMPARE(QString::fromUtf8(guardado.readAll()), texto);

    // The editor is emptied first, so the text compared below can have come from nowhere but the
    // file.
    f.mmSQL->clear();
    test::enElModal<QFileDialog>([&](QFileDialog* d) {
      d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(archivo + QStringLiteral(".sql"));
      QMetaObject::invokeMethod(d, "accept");
    });
    accion("mnuAbrir")->trigger();
    QTRY_COMPARE(f.mmSQL->toPlainText(), texto);

    // Closing either dialog without a file gives the same notice and leaves the statement in the
    // editor as it was.
    for (const char* nombre : {"mnuAbrir", "mnuGuardarComo"}) {
      mod.avisos.clear();
      test::enElModal<QFileDialog>([](QFileDialog* d) { d->reject(); });
      accion(nombre)->trigger();
      QCOMPARE(mod.avisos, QStringList{"Seleccione un archivo válido"});
      QCOMPARE(f.mmSQL->toPlainText(), texto);
    }
  }
};

QTEST_MAIN(TstConsultas)
#include "tst_consultas_personalizadas.moc"
